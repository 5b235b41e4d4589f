// One run of the batch updater: definitions, library, header check, the
// rewrite of the map and its summary.
#ifndef TARVOSE_BATCH_BATCH_RUN_H_
#define TARVOSE_BATCH_BATCH_RUN_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Exit codes of the program, for the scripts that call it. A run on
// several maps ends with the worst code of its maps: kExitReportedError,
// then kExitFailure, then kExitDrift, then kExitSuccess.
constexpr int kExitSuccess = 0;        // the maps were updated; --help, --version
constexpr int kExitFailure = 1;        // an unanticipated failure, map untouched
constexpr int kExitReportedError = 2;  // a reported error, then the usage text
constexpr int kExitDrift = 3;          // --check: a map would change

// Runs the program on `args` (without the program name) and returns its
// exit code. "--help", "-h" and "--version" in front of any "--" are
// answered before anything else; an unanticipated failure is reported on
// `out`.
int RunBatch(Env& env, const std::vector<std::string>& args, std::ostream& out, std::istream& in);

}  // namespace tarvo

#endif  // TARVOSE_BATCH_BATCH_RUN_H_
