// What Next on Step 3 does once the map is written, without a widget:
// rebuilding the map's .aas file with the map compiler, then starting the
// game on the map in the chosen mod, one press each, then back to Step 1.
// The game is never handed a name its console would cut up, and a map it
// would not find in the mod is offered to be copied where it looks first.
#ifndef TARVOSE_WIZARD_UPDATE_FOLLOW_UPS_H_
#define TARVOSE_WIZARD_UPDATE_FOLLOW_UPS_H_

#include <string>

#include "platform/env.h"
#include "wizard/dialogs.h"
#include "wizard/launch_command.h"
#include "wizard/launcher.h"
#include "wizard/wizard_model.h"

class QWidget;

namespace tarvo {

// What the page is to do after a follow-up.
enum class FollowUpOutcome {
  kDone,             // a program was started, or refused with a message
  kCompilerMissing,  // the compiler's path names no file: the user is to choose it
  kAllDone,          // nothing was pending: the list is emptied, back to Step 1
};

// The parts a follow-up uses; `parent` is the window the questions and
// messages belong to.
struct FollowUpTools {
  Env& env;
  Dialogs& dialogs;
  ProgramLauncher& launcher;
  QWidget* parent = nullptr;
};

// Carries out the model's next launch (WizardModel::NextLaunch) and marks
// it done in the model. A bot file is built for the map the game will
// load: when the game is to start after it, the copy of the map is offered
// first and the bot file built beside the copy.
FollowUpOutcome CarryOutNextLaunch(WizardModel& model, const FollowUpTools& tools);

// Starts the game on the map in the chosen mod. A map the game would not
// find there is offered to be copied where it looks first. The start
// counts as done also when it fails or is refused.
void StartGame(WizardModel& model, const FollowUpTools& tools);

// Why the game cannot be given the mod folder or the map name; empty
// when it can.
std::string NameProblem(const std::string& folder, const std::string& map_name);

// The copy of the map that the game will load in the chosen mod: a map
// the game would not find there is offered to be copied where it looks
// first, once for each mod (OfferToPlaceMap). Empty when the game loads the
// map itself, is not to be given it, or the copy was declined.
std::string MapForGame(WizardModel& model, const FollowUpTools& tools, bool rebuild_aas);

// Asks whether to copy `map` into the maps folder of the mod `folder`
// where the game looks first, and copies it there (making the folders that
// are missing, with the user's usual permissions) on Yes, together with
// its bot file (the .aas beside it) when it has one, unless `rebuild_aas`:
// then the bot file is to be built for the copy. Returns the copy's path;
// empty on No.
std::string OfferToPlaceMap(WizardModel& model, const FollowUpTools& tools,
                            const std::string& folder, const std::string& map, bool rebuild_aas);

// Starts the program of `command` and logs the result; an unsafe command
// is refused instead, and logged as such.
void Launch(WizardModel& model, ProgramLauncher& launcher, const LaunchCommand& command, bool safe);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_UPDATE_FOLLOW_UPS_H_
