// Starting outside programs and opening addresses. The program starts them
// for real; tests record what would have been started.
#ifndef TARVOSE_WIZARD_LAUNCHER_H_
#define TARVOSE_WIZARD_LAUNCHER_H_

#include <string>
#include <vector>

#include "platform/detached_process.h"

namespace tarvo {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;

  // Starts `program` with `arguments`, each handed over whole, in
  // `working_folder`, and does not wait for it. Returns kStartOk, or an
  // error code of at most kStartFailedLimit (platform/detached_process.h).
  virtual int Start(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& working_folder) = 0;
  // Opens a web or mail address with the desktop's own program for it.
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_LAUNCHER_H_
