// The settings file tarvose2.ini and the run log of debug mode.
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <system_error>

#include "effects/fade.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "wizard/command_line.h"
#include "wizard/project_info.h"
#include "wizard/settings.h"
#include "wizard/tarvose2_un1.h"
#include "wizard/time_text.h"

namespace tarvo {

namespace {

// Moves the user's choices between the controls and flags of the form and an ini file, and gathers
// log lines in memory. LoadSettings settles DebugMode first, because Log drops lines while it is
// off, then applies start values and finally those of the file, if there is one. SaveSettings
// collects the same values again. When the current folder cannot be read, an empty string stands
// in for it.
std::string ProcessFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string() + "/";
}

}  // namespace

void TForm1::LoadSettings() {
  RunLog.clear();
  DebugMode = DebugRequested(arguments_);
  if (!arguments_.empty()) {
    const std::string folder =
        current_folder_.empty() ? ProcessFolder() : current_folder_;
    if (std::optional<std::string> map =
            CommandLineMap(env_, arguments_[0], folder)) {
      SetTextOf(txtMapName, *map);
    }
  }
  Log(std::string("> Log file for ") + kApplicationTitle);
  Log("  Started at " + LongTimeText());

  // The start values, in force when there is no settings file.
  WizardSettings settings;
  // LastMap is left out on purpose: applying the start values must not wipe the map taken from the
  // command line.
  auto apply = [this](const WizardSettings& s) {
    SetTextOf(txtQuake3Exe, s.PathToQuake3);
    SetTextOf(txtBspcExe, s.PathToBspc);
    cmbModList->setEnabled(s.LoadMap);
    LoadUndefinedFromLib = s.LoadUndefinedFromLib;
    SaveUndefinedToLib = s.SaveUndefinedToLib;
    UpdateAAS = s.UpdateAAS;
    FadesEnabled = s.EnableFading;
  };
  apply(settings);
  if (!env_.FileExists(SettingsPath())) return;

  Log("> Loading settings...");
  settings = ReadSettings(IniFile::Load(env_, SettingsPath()));
  // The last map replaces the one of the command line.
  SetTextOf(txtMapName, settings.LastMap);
  apply(settings);
}

void TForm1::SaveSettings() {
  Log("> Saving settings...");
  WizardSettings s;
  s.PathToQuake3 = TextOf(txtQuake3Exe);
  s.PathToBspc = TextOf(txtBspcExe);
  s.LastMap = TextOf(txtMapName);
  s.EnableFading = FadesEnabled;
  s.UpdateAAS = UpdateAAS;
  // isEnabled() is also false while a parent widget is disabled, so saving has to happen with the
  // page enabled.
  s.LoadMap = cmbModList->isEnabled();
  s.SaveUndefinedToLib = SaveUndefinedToLib;
  s.LoadUndefinedFromLib = LoadUndefinedFromLib;
  WriteTextFile(env_, SettingsPath(), SettingsLines(s));
}

void TForm1::Log(const std::string& line) {
  if (DebugMode) RunLog.push_back(line);
}

}  // namespace tarvo
