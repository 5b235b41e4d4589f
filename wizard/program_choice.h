// Choosing a program in the file dialog: the game and the map compiler on
// the Misc page, and the compiler from Step 3 when its path names no file.
#ifndef TARVOSE_WIZARD_PROGRAM_CHOICE_H_
#define TARVOSE_WIZARD_PROGRAM_CHOICE_H_

#include <optional>
#include <string>

#include "wizard/wizard_model.h"
#include "wizard/wizard_page.h"

namespace tarvo {

// Shows the file dialog for a program, titled `title`, in the folder of
// `current` and proposing `proposed`; the chosen path, or nothing.
std::optional<std::string> ChooseProgram(PageHost& host, const std::string& title,
                                         const std::string& current, const std::string& proposed);

// The game program the dialog proposes: the one in use where it was found
// usable, else the system's usual name.
std::string ProposedGame(const WizardModel& model);

// Asks for the map compiler, proposing the current one where it can be
// one. A chosen file that can run becomes the compiler and clears the
// status line; one that cannot is refused, the status line saying why.
void ChooseCompiler(PageHost& host, WizardModel& model);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_PROGRAM_CHOICE_H_
