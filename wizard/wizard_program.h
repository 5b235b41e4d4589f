// The program tarvose2 as a whole: the command line's answers without a
// window, the application and its icon, the window and the system's
// requests to end.
#ifndef TARVOSE_WIZARD_WIZARD_PROGRAM_H_
#define TARVOSE_WIZARD_WIZARD_PROGRAM_H_

#include <functional>

namespace tarvo {

class WizardWindow;

// Runs the program with the command line `argc`, `argv` until its window
// closes and returns its exit code. `shown`, when given, is called with the
// window once it is shown, before the event loop runs (the start-up
// benchmark watches the window's first paint through it).
int RunWizard(int argc, char** argv, const std::function<void(WizardWindow&)>& shown = {});

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_WIZARD_PROGRAM_H_
