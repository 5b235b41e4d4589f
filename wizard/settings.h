// The wizard's settings file tarvose2.ini, section "General".
#ifndef TARVOSE_WIZARD_SETTINGS_H_
#define TARVOSE_WIZARD_SETTINGS_H_

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace tarvo {

// What an empty path field shows; stored and read back like a path.
constexpr const char* kClickBrowse = "[Click Browse...]";
// The game path of a settings file without the key "PathToQuake3".
constexpr const char* kDefaultQuake3Path = "C:\\Program Files\\Quake III Arena\\quake3.exe";

// The values in force when there is no settings file.
struct WizardSettings {
  std::string PathToQuake3 = kClickBrowse;
  std::string PathToBspc = kClickBrowse;
  // Switches handed to the map compiler before "-bsp2aas", blank-separated.
  std::string BspcOptions;
  std::string LastMap = kClickBrowse;
  bool LoadMap = true;
  bool UpdateAAS = false;
  bool EnableFading = true;
  bool SaveUndefinedToLib = false;
  bool LoadUndefinedFromLib = false;

  bool operator==(const WizardSettings&) const = default;
};

// The values of a settings file that exists. Absent keys and unreadable
// numbers take their key's default; a switch is on only for the value 1.
WizardSettings ReadSettings(const IniFile& ini);

// The whole file, line for line, in the order the reader expects.
std::vector<std::string> SettingsLines(const WizardSettings& settings);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_SETTINGS_H_
