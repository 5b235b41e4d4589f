// The program's own launcher: programs start detached (platform/), and
// addresses go to the desktop's program for them.
#ifndef TARVOSE_WIZARD_DESKTOP_LAUNCHER_H_
#define TARVOSE_WIZARD_DESKTOP_LAUNCHER_H_

#include "wizard/launcher.h"

namespace tarvo {

class DesktopLauncher : public ProgramLauncher {
 public:
  int Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& working_folder) override;
  void OpenAddress(const std::string& address) override;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_DESKTOP_LAUNCHER_H_
