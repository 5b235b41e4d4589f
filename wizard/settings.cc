#include "wizard/settings.h"

#include "wizard/project_info.h"

namespace tarvo {

namespace {

constexpr const char* kSection = "General";

bool ReadSwitch(const IniFile& ini, const char* key, bool fallback) {
  return ini.ReadInteger(kSection, key, fallback ? 1 : 0) == 1;
}

std::string SwitchLine(const char* key, bool on) { return std::string(key) + (on ? "=1" : "=0"); }

}  // namespace

WizardSettings ReadSettings(const IniFile& ini) {
  WizardSettings s;
  s.PathToQuake3 = ini.ReadString(kSection, "PathToQuake3", kDefaultQuake3Path);
  s.LastMap = ini.ReadString(kSection, "LastMap", kClickBrowse);
  s.PathToBspc = ini.ReadString(kSection, "PathToBspc", kClickBrowse);
  s.BspcOptions = ini.ReadString(kSection, "BspcOptions", "");
  s.LoadMap = ReadSwitch(ini, "LoadMap", true);
  s.LoadUndefinedFromLib = ReadSwitch(ini, "LoadUndefinedFromLib", false);
  s.SaveUndefinedToLib = ReadSwitch(ini, "SaveUndefinedToLib", false);
  s.UpdateAAS = ReadSwitch(ini, "UpdateAAS", false);
  s.EnableFading = ReadSwitch(ini, "EnableFading", true);
  return s;
}

std::vector<std::string> SettingsLines(const WizardSettings& s) {
  return {
      std::string(";Configuration file for ") + kApplicationTitle,
      std::string(";") + kCreditLine,
      std::string(";Contact: ") + kContactAddress,
      "",
      "[General]",
      "",
      "PathToQuake3=" + s.PathToQuake3,
      "PathToBspc=" + s.PathToBspc,
      "BspcOptions=" + s.BspcOptions,
      "LastMap=" + s.LastMap,
      SwitchLine("EnableFading", s.EnableFading),
      SwitchLine("UpdateAAS", s.UpdateAAS),
      SwitchLine("LoadMap", s.LoadMap),
      SwitchLine("SaveUndefinedToLib", s.SaveUndefinedToLib),
      SwitchLine("LoadUndefinedFromLib", s.LoadUndefinedFromLib),
  };
}

}  // namespace tarvo
