// Writes text files: every line ends with a carriage return and a line feed.
#ifndef TARVOSE_PLATFORM_TEXT_FILE_H_
#define TARVOSE_PLATFORM_TEXT_FILE_H_

#include <string>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Replaces the content of the file `path` (the file behind its links) by
// the lines, each ended by CR LF, through a FileReplacement: a failure part
// way leaves the old file as it was.
void WriteTextFile(Env& env, const std::string& path,
                   const std::vector<std::string>& lines);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_TEXT_FILE_H_
