// Starting another program as a process of its own, which this program
// neither waits for nor watches.
#ifndef TARVOSE_PLATFORM_DETACHED_PROCESS_H_
#define TARVOSE_PLATFORM_DETACHED_PROCESS_H_

#include <string>
#include <vector>

namespace tarvo {

// Start results above this value mean success; the others are error codes.
constexpr int kStartFailedLimit = 32;

// Error codes of a failed start, by what went wrong.
enum StartError : int {
  kStartFileNotFound = 2,
  kStartPathNotFound = 3,
  kStartAccessDenied = 5,
  kStartOutOfMemory = 8,
  kStartBadFormat = 11,
  // The start was refused: an argument was not fit to be handed over.
  kStartInvalidData = 13,
  kStartGeneralFailure = 31,
};
// The result of a start that succeeded.
constexpr int kStartOk = 42;

// Runs `program` (a path, never looked up in a search path) with
// `arguments`, each reaching it whole and as given: no shell sees them. It
// runs in `working_folder` (the current folder when empty), in a session
// of its own, so it outlives this program and never has to be waited for.
// Returns kStartOk, or the error code of a start that failed before the
// program ran (no such file, no such working folder, no permission).
int StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_folder);

// The start error code for a system error number; `in_working_folder` when
// the error came from entering the working folder.
int StartErrorOf(int err, bool in_working_folder);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_DETACHED_PROCESS_H_
