// What the wizard window is given from outside: the file system, where the
// program lives, its command line, and the parts that talk to the user and
// to other programs. The program passes the real ones; tests their own.
#ifndef TARVOSE_WIZARD_WIZARD_CONTEXT_H_
#define TARVOSE_WIZARD_WIZARD_CONTEXT_H_

#include <functional>
#include <string>
#include <vector>

#include "common/file_locations.h"
#include "platform/env.h"
#include "wizard/dialogs.h"
#include "wizard/launcher.h"

namespace tarvo {

struct WizardContext {
  Env& env;
  // The program's own path: where the definitions, the library, the
  // settings and the log lie follows from it (common/file_locations.h).
  std::string executable_path;
  // The command line without the program's name.
  std::vector<std::string> arguments;
  Dialogs& dialogs;
  ProgramLauncher& launcher;
  // Bits per pixel of the screen; empty for the real screen's.
  std::function<int()> color_depth;
  // The user's home folder, below which the game keeps its home path
  // (~/.q3a); empty for the one HOME names.
  std::string home_folder;
  // The user's own folders, where an installed program keeps the user's
  // files; empty ones keep them beside the program.
  UserFolders user_folders;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_WIZARD_CONTEXT_H_
