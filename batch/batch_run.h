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

// Runs the program on `args` (without the program name) and returns its
// exit code: 0 after success and after every reported error, 1 after an
// unanticipated failure, which is reported on `out`.
int RunBatch(Env& env, const std::vector<std::string>& args, std::ostream& out,
             std::istream& in);

}  // namespace tarvo

#endif  // TARVOSE_BATCH_BATCH_RUN_H_
