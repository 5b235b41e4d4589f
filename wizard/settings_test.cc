#include "wizard/settings.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(ReadSettingsTest, AbsentKeysTakeTheirDefaults) {
  WizardSettings s = ReadSettings(IniFile::Parse("[General]\r\n"));
  EXPECT_EQ(s.PathToQuake3, "C:\\Program Files\\Quake III Arena\\quake3.exe");
  EXPECT_EQ(s.PathToBspc, "[Click Browse...]");
  EXPECT_EQ(s.BspcOptions, "");
  EXPECT_EQ(s.LastMap, "[Click Browse...]");
  EXPECT_TRUE(s.LoadMap);
  EXPECT_TRUE(s.EnableFading);
  EXPECT_FALSE(s.UpdateAAS);
  EXPECT_FALSE(s.SaveUndefinedToLib);
  EXPECT_FALSE(s.LoadUndefinedFromLib);
}

TEST(ReadSettingsTest, OtherSectionsDoNotCount) {
  WizardSettings s = ReadSettings(IniFile::Parse("[Other]\r\nUpdateAAS=1\r\nLoadMap=0\r\n"));
  EXPECT_FALSE(s.UpdateAAS);
  EXPECT_TRUE(s.LoadMap);
}

TEST(SettingsLinesTest, WriteThenReadRestoresEveryValue) {
  WizardSettings s;
  s.PathToQuake3 = "/games/q3/quake3";
  s.PathToBspc = "[Click Browse...]";
  s.BspcOptions = "-forcesidesvisible -optimize";
  s.LastMap = "C:\\maps\\100% done;really.bsp";
  s.LoadMap = false;
  s.UpdateAAS = true;
  s.EnableFading = false;
  s.SaveUndefinedToLib = true;
  s.LoadUndefinedFromLib = false;
  std::string text;
  for (const std::string& line : SettingsLines(s)) text += line + "\r\n";
  EXPECT_EQ(ReadSettings(IniFile::Parse(text)), s);
  EXPECT_EQ(SettingsLines(s).size(), 15u);
  EXPECT_EQ(SettingsLines(s)[8], "BspcOptions=-forcesidesvisible -optimize");
  EXPECT_EQ(SettingsLines(s)[0], ";Configuration file for Tarvo Surface Editor");
  EXPECT_EQ(SettingsLines(s)[12], "LoadMap=0");
}

}  // namespace
}  // namespace tarvo
