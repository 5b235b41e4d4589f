// The requests both programs answer before doing anything else: "--help"
// (or "-h") and "--version".
#ifndef TARVOSE_COMMON_INFO_REQUEST_H_
#define TARVOSE_COMMON_INFO_REQUEST_H_

#include <string>
#include <vector>

namespace tarvo {

enum class InfoRequest {
  kNone,
  kHelp,     // "--help" or "-h": print the usage, exit 0
  kVersion,  // "--version": print the program's name and version, exit 0
};

// The first argument that is exactly one of the request words decides;
// kNone when there is none.
InfoRequest FindInfoRequest(const std::vector<std::string>& args);

}  // namespace tarvo

#endif  // TARVOSE_COMMON_INFO_REQUEST_H_
