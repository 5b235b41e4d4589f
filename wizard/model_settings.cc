#include "wizard/model_settings.h"

#include "platform/ini_file.h"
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
  model.settings = ReadSettings(IniFile::Load(env, settings_path));
  // The map the user asked for ("Open with" a file manager) is the one to
  // work on, not the one of the last run.
  if (map) model.settings.LastMap = *map;
}

void SaveSettings(Env& env, const std::string& settings_path, WizardModel& model) {
  model.log.Add("> Saving settings...");
  WriteTextFile(env, settings_path, SettingsLines(model.settings));
}

}  // namespace tarvo
