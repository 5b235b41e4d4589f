#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(IniFileTest, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
  IniFile ini = IniFile::Parse(
      "key=outside\r\n"
      "; comment=1\r\n"
      "  [Flags]  \r\n"
      "Count = 3 \r\n"
      "  flag1\t=\t$100000\r\n"
      "Path=C:\\Games\\100%\\quake3.exe\r\n"
      "Quoted=\" two words \"\r\n"
      "Empty=\r\n"
      "count=99\r\n"
      "[Other]\n"
      "Count=5\n"
      "[FLAGS]\n"
      "Late=1\n");
  EXPECT_EQ(ini.ReadString("flags", "COUNT", "x"), "3");
  EXPECT_EQ(ini.ReadString("Flags", "Flag1", "x"), "$100000");
  EXPECT_EQ(ini.ReadString("Flags", "Path", "x"), "C:\\Games\\100%\\quake3.exe");
  EXPECT_EQ(ini.ReadString("Flags", "Quoted", "x"), " two words ");
  EXPECT_EQ(ini.ReadString("Flags", "Empty", "x"), "");
  EXPECT_TRUE(ini.HasKey("Flags", "Empty"));
  EXPECT_EQ(ini.ReadString("Flags", "; comment", "x"), "x");
  EXPECT_EQ(ini.ReadString("Flags", "Late", "x"), "x");  // repeated section
  EXPECT_EQ(ini.ReadString("Other", "Count", "x"), "5");
  EXPECT_EQ(ini.ReadString("", "key", "x"), "x");
  EXPECT_EQ(ini.ReadString("Absent", "Count", "x"), "x");
  EXPECT_EQ(ini.Keys("flags"),
            (std::vector<std::string>{"Count", "flag1", "Path", "Quoted", "Empty"}));
}

TEST(IniFileTest, IntegersAreDecimalDollarHexOrZeroXHex) {
  IniFile ini =
      IniFile::Parse("[General]\nA=12\nB=$1F\nC=0x2\nD=two\nE=\nF=0x\nG=-3\nH=1 \nI=0X1f\n");
  struct Case {
    const char* key;
    std::int32_t value;
  } cases[] = {{"A", 12}, {"B", 31}, {"C", 2}, {"D", 7},  {"E", 7},
               {"F", 7},  {"G", -3}, {"H", 1}, {"I", 31}, {"Absent", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadInteger("General", c.key, 7), c.value) << c.key;
  }
}

}  // namespace
}  // namespace tarvo
