#include "wizard/model_settings.h"

#include "platform/ini_file.h"
#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "wizard/command_line.h"
#include "wizard/project_info.h"

namespace tarvo {

void LoadSettings(Env& env, const std::string& settings_path, const StartCommand& command,
                  WizardModel& model) {
  model.StartLog(DebugRequested(command.arguments));
  // The start values; the map field keeps what it shows.
  WizardSettings start;
  start.LastMap = model.settings().LastMap;
  model.UseSettings(start);
  std::optional<std::string> map;
  if (!command.arguments.empty()) {
    map = CommandLineMap(env, command.arguments[0], command.current_folder);
  }
  if (map) {
    start.LastMap = *map;
    model.UseSettings(start);
  }
  model.Log(std::string("> Log file for ") + kApplicationTitle);
  model.Log("  Started at " + command.time_text);
  if (!env.FileExists(settings_path)) return;

  model.Log("> Loading settings...");
  WizardSettings read;
  try {
    read = ReadSettings(IniFile::Load(env, settings_path));
  } catch (const IoError&) {
    model.MarkSettingsUnreadable();
    throw;
  }
  // Relative program paths mean the folder the file lies in, whatever the
  // current folder is when they are used: they are made absolute once.
  const std::string folder = FolderPart(AbsolutePathIn(command.current_folder, settings_path));
  for (std::string* program : {&read.PathToQuake3, &read.PathToBspc}) {
    if (*program != kClickBrowse && *program != kDefaultQuake3Path) {
      *program = AbsolutePathIn(folder, *program);
    }
  }
  // The map the user asked for ("Open with" a file manager) is the one to
  // work on, not the one of the last run.
  if (map) read.LastMap = *map;
  model.UseSettings(std::move(read));
}

void LoadGame(Env& env, WizardModel& model) {
  const std::string program = model.settings().PathToQuake3;
  // Until the program is read, the game is one that cannot be used: a read
  // that fails leaves it so.
  GameInstallation unread;
  unread.program = program;
  unread.refusal = "cannot be read";
  model.UseGame(env, std::move(unread));
  model.UseGame(env, model.FindGame(env, program));
}

void MarkGameUnread(Env& env, WizardModel& model) {
  GameInstallation unread;
  unread.program = model.settings().PathToQuake3;
  unread.refusal = "not read yet";
  model.UseGame(env, std::move(unread));
}

std::string StartFolder(Env& env) {
  try {
    return WithFinalSeparator(env.CurrentFolder());
  } catch (const IoError&) {
    // A current folder that no longer exists: relative maps are not found.
    return std::string();
  }
}

void SaveSettings(Env& env, const std::string& settings_path, WizardModel& model) {
  if (model.settings_unreadable()) {
    model.Log("> Settings not saved: " + settings_path + " could not be read at start");
    throw IoError("save settings to", settings_path,
                  "the file could not be read at start, so it is kept as it is "
                  "rather than replaced by the start values");
  }
  model.Log("> Saving settings...");
  WriteTextFile(env, settings_path, SettingsLines(model.settings()));
}

void SaveSettings(Env& env, const FileLocations& files, WizardModel& model) {
  files.MakeFolderFor(files.Settings());
  SaveSettings(env, files.Settings(), model);
}

void CloseRunLog(Env& env, const FileLocations& files, const std::string& time_text,
                 WizardModel& model) {
  model.Log("> Closing log at " + time_text);
  if (!model.log().debug) return;
  files.MakeFolderFor(files.Log());
  WriteTextFile(env, files.Log(), model.log().lines);
}

}  // namespace tarvo
