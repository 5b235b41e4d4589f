#include "wizard/update_follow_ups.h"

#include <vector>

#include "game/console_words.h"
#include "game/game_installation.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "wizard/ansi_text.h"
#include "wizard/pending_action.h"

namespace tarvo {

namespace {

// The game is started after the current follow-up.
bool GameToStart(const WizardModel& model) {
  return model.GameUsable() && !model.progress().game_started;
}

}  // namespace

FollowUpOutcome CarryOutNextLaunch(WizardModel& model, const FollowUpTools& tools) {
  const std::string map = model.settings().LastMap;
  switch (model.NextLaunch()) {
    case PendingAction::kRebuildAas: {
      const std::string compiler = model.settings().PathToBspc;
      if (!tools.env.FileExists(compiler)) return FollowUpOutcome::kCompilerMissing;
      // The compiler writes the bot file beside the map it is given: the
      // copy the game will load, when there is one.
      std::string target = GameToStart(model) ? MapForGame(model, tools, true) : std::string();
      if (target.empty()) target = map;
      Launch(model, tools.launcher, CompilerCommand(compiler, model.settings().BspcOptions, target),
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
  MapForGame(model, tools, false);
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

std::string MapForGame(WizardModel& model, const FollowUpTools& tools, bool rebuild_aas) {
  const std::string map = model.settings().LastMap;
  const std::string folder = model.ChosenModFolder();
  if (!NameProblem(folder, MapNameOf(map)).empty()) return {};
  if (MapIsWhereGameLooks(model.game(), folder, map)) return {};
  if (model.copy_offer().mod_folder == folder) return model.copy_offer().copy;
  const std::string copy = OfferToPlaceMap(model, tools, folder, map, rebuild_aas);
  model.MarkCopyOffered(folder, copy);
  return copy;
}

std::string OfferToPlaceMap(WizardModel& model, const FollowUpTools& tools,
                            const std::string& folder, const std::string& map, bool rebuild_aas) {
  const std::vector<std::string> looked_in = model.game().ModFolders(folder);
  std::string where;
  for (const std::string& mod_folder : looked_in) {
    if (!where.empty()) where += " or ";
    where += JoinPath(mod_folder, "maps");
  }
  const std::string target_folder = MapFolderFor(model.game(), folder);
  const std::string target = JoinPath(target_folder, FileNamePart(map));
  const std::string aas = ChangeFileExt(map, ".aas");
  const std::string aas_target = ChangeFileExt(target, ".aas");
  // A bot file to be built for the copy is not copied: the one beside the
  // map was made for the map as it was before it was written.
  const bool with_aas = !rebuild_aas && tools.env.FileExists(aas);
  const bool map_there = tools.env.FileExists(target);
  std::string question = "The game looks for the map " + MapNameOf(map) +
                         " only in the maps folder of the mod: " + where + ".\r" + "Copy " +
                         FileNamePart(map);
  if (with_aas) question += " and its bot file " + FileNamePart(aas);
  question += " into " + target_folder;
  if (with_aas && tools.env.FileExists(aas_target)) {
    question += map_there ? " (replacing the ones there)" : " (replacing the bot file there)";
  } else if (map_there) {
    question += with_aas ? " (replacing the map there)" : " (replacing the one there)";
  }
  if (rebuild_aas) {
    question += " and build its bot file " + FileNamePart(aas_target) + " there";
  }
  question += " before the game starts?\rNo starts the game without copying";
  question += rebuild_aas ? ", its bot file built beside " + FileNamePart(map) + "." : ".";
  if (!tools.dialogs.Confirm(tools.parent, PathToQt(question))) return {};
  // A server run by another user loads the maps from there.
  CreateFolders(tools.env, target_folder, FolderAccess::kUsual);
  model.Log("> Copying " + map + " to " + target + "...");
  CopyFileWhole(tools.env, map, target);
  if (with_aas) {
    model.Log("> Copying " + aas + " to " + aas_target + "...");
    CopyFileWhole(tools.env, aas, aas_target);
  }
  return target;
}

void Launch(WizardModel& model, ProgramLauncher& launcher, const LaunchCommand& command,
            bool safe) {
  model.Log(RunningLogLine(command));
  // A word that the game would read as a command of its own is never
  // handed over.
  const int result =
      safe ? launcher.Start(command.program, command.arguments, command.working_folder)
           : kStartInvalidData;
  model.Log(ResultLogLine(result));
}

}  // namespace tarvo
