// Starting outside programs and opening addresses. The program starts them
// for real; tests record what would have been started.
#ifndef TARVOSE_WIZARD_LAUNCHER_H_
#define TARVOSE_WIZARD_LAUNCHER_H_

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

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;

  // Starts `program` with `arguments`, each handed over whole, in
  // `working_folder`, and does not wait for it. Returns kStartOk, or an
  // error code of at most kStartFailedLimit.
  virtual int Start(const std::string& program,
                    const std::vector<std::string>& arguments,
                    const std::string& working_folder) = 0;
  // Opens a web or mail address with the desktop's own program for it.
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_LAUNCHER_H_
