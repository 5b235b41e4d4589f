// Starts programs as independent processes of their own session, and hands
// addresses to the desktop.
#ifndef TARVOSE_WIZARD_DETACHED_LAUNCHER_H_
#define TARVOSE_WIZARD_DETACHED_LAUNCHER_H_

#include "wizard/launcher.h"

namespace tarvo {

// The program runs as a grandchild in a new session, so it outlives the
// wizard and never has to be waited for. Its arguments reach it as given:
// no shell sees them. A start that fails before the program runs (no such
// file, no such working folder, no permission) gives an error code.
class DetachedLauncher : public ProgramLauncher {
 public:
  int Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& working_folder) override;
  void OpenAddress(const std::string& address) override;
};

// The start error code for a system error number.
int StartErrorOf(int err, bool in_working_folder);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_DETACHED_LAUNCHER_H_
