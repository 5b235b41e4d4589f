#include "wizard/update_follow_ups.h"

#include <vector>

#include "game/console_words.h"
#include "game/game_installation.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "wizard/ansi_text.h"
#include "wizard/pending_action.h"

namespace tarvo {


FollowUpOutcome CarryOutNextLaunch(WizardModel& model, const FollowUpTools& tools) {
  const std::string map = model.settings().LastMap;
  switch (model.NextLaunch()) {
    case PendingAction::kRebuildAas: {
      const std::string compiler = model.settings().PathToBspc;
      if (!tools.env.FileExists(compiler)) return FollowUpOutcome::kCompilerMissing;
      Launch(model, tools.launcher, CompilerCommand(compiler, model.settings().BspcOptions, map),
             true);
      model.MarkCompilerStarted();
      return FollowUpOutcome::kDone;
    }
    case PendingAction::kStartGame:
      StartGame(model, tools);
      return FollowUpOutcome::kDone;
    case PendingAction::kNone:
      break;
  }
  model.ClearRows();
  return FollowUpOutcome::kAllDone;
}

void StartGame(WizardModel& model, const FollowUpTools& tools) {
  const std::string map = model.settings().LastMap;
  const std::string folder = model.ChosenModFolder();
  const std::string map_name = MapNameOf(map);
  const LaunchCommand command = GameCommand(model.settings().PathToQuake3, folder, map_name);
  // A name the game's console would cut up is never handed over; the
  // start counts as done, as a failed one does.
  const std::string problem = NameProblem(folder, map_name);
  if (!problem.empty()) {
    Launch(model, tools.launcher, command, false);
    tools.dialogs.Error(tools.parent, PathToQt(problem));
    model.MarkGameStarted();
    return;
  }
  if (!MapIsWhereGameLooks(model.game(), folder, map)) OfferToPlaceMap(model, tools, folder, map);
  Launch(model, tools.launcher, command, true);
  model.MarkGameStarted();
}

std::string NameProblem(const std::string& folder, const std::string& map_name) {
  if (std::string problem = ConsoleWordProblem(map_name); !problem.empty()) {
    return "The game cannot be started on the map \"" + map_name + "\": " + problem +
           ".\rRename the map to start the game on it.";
  }
  if (std::string problem = ConsoleWordProblem(folder); !problem.empty()) {
    return "The game cannot be started in the mod folder \"" + folder + "\": " + problem +
           ".\rChoose another mod.";
  }
  return {};
}

void OfferToPlaceMap(WizardModel& model, const FollowUpTools& tools, const std::string& folder,
                     const std::string& map) {
  const std::vector<std::string> looked_in = model.game().ModFolders(folder);
  std::string where;
  for (const std::string& mod_folder : looked_in) {
    if (!where.empty()) where += " or ";
    where += JoinPath(mod_folder, "maps");
  }
  const std::string target_folder = MapFolderFor(model.game(), folder);
  const std::string target = JoinPath(target_folder, FileNamePart(map));
  std::string question = "The game looks for the map " + MapNameOf(map) +
                         " only in the maps folder of the mod: " + where + ".\r" +
                         "Copy " + FileNamePart(map) + " into " + target_folder;
  if (tools.env.FileExists(target)) question += " (replacing the one there)";
  question += " before the game starts?\rNo starts the game without copying.";
  if (!tools.dialogs.Confirm(tools.parent, PathToQt(question))) return;
  model.Log("> Copying " + map + " to " + target + "...");
  CreateFolders(tools.env, target_folder);
  CopyFileWhole(tools.env, map, target);
}

void Launch(WizardModel& model, ProgramLauncher& launcher, const LaunchCommand& command,
            bool safe) {
  model.Log(RunningLogLine(command));
  // A word that the game would read as a command of its own is never
  // handed over.
  const int result = safe ? launcher.Start(command.program, command.arguments,
                                           command.working_folder)
                          : kStartInvalidData;
  model.Log(ResultLogLine(result));
}

}  // namespace tarvo
