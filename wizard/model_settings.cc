#include "wizard/model_settings.h"

#include "platform/paths.h"
#include "platform/ini_file.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "wizard/command_line.h"
#include "wizard/project_info.h"

namespace tarvo {

void LoadSettings(Env& env, const std::string& settings_path,
                  const StartCommand& command, WizardModel& model) {
  model.log = RunLog{};
  model.log.debug = DebugRequested(command.arguments);
  // The start values; the map field keeps what it shows.
  const std::string shown_map = model.settings.LastMap;
  model.settings = WizardSettings{};
  model.settings.LastMap = shown_map;
  std::optional<std::string> map;
  if (!command.arguments.empty()) {
    map = CommandLineMap(env, command.arguments[0], command.current_folder);
  }
  if (map) model.settings.LastMap = *map;
  model.log.Add(std::string("> Log file for ") + kApplicationTitle);
  model.log.Add("  Started at " + command.time_text);
  if (!env.FileExists(settings_path)) return;

  model.log.Add("> Loading settings...");
  try {
    model.settings = ReadSettings(IniFile::Load(env, settings_path));
  } catch (const IoError&) {
    model.settings_unreadable = true;
    throw;
  }
  // Relative program paths mean the folder the file lies in, whatever the
  // current folder is when they are used: they are made absolute once.
  const std::string folder =
      FolderPart(AbsolutePathIn(command.current_folder, settings_path));
  for (std::string* program : {&model.settings.PathToQuake3, &model.settings.PathToBspc}) {
    if (*program != kClickBrowse && *program != kDefaultQuake3Path) {
      *program = AbsolutePathIn(folder, *program);
    }
  }
  // The map the user asked for ("Open with" a file manager) is the one to
  // work on, not the one of the last run.
  if (map) model.settings.LastMap = *map;
}

void SaveSettings(Env& env, const std::string& settings_path, WizardModel& model) {
  if (model.settings_unreadable) {
    model.log.Add("> Settings not saved: " + settings_path + " could not be read at start");
    throw IoError("save settings to", settings_path,
                  "the file could not be read at start, so it is kept as it is "
                  "rather than replaced by the start values");
  }
  model.log.Add("> Saving settings...");
  WriteTextFile(env, settings_path, SettingsLines(model.settings));
}

}  // namespace tarvo
