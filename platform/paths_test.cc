#include "platform/paths.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

struct PathCase {
  const char* path;
  const char* folder_part;
  const char* file_name;
  const char* folder_of;
};

#ifndef _WIN32
// Only "/" separates: "\" and ":" are characters of a name.
constexpr PathCase kCases[] = {
    {"/q/Games/Quake3/quake3", "/q/Games/Quake3/", "quake3", "/q/Games/Quake3"},
    {"/q/quake3", "/q/", "quake3", "/q"},
    {"/q/Games/", "/q/Games/", "", "/q/Games"},  // the folder itself, not its parent
    {"/quake3", "/", "quake3", "/"},             // the root keeps its separator
    {"/", "/", "", "/"},
    {"maps/dm:17.bsp", "maps/", "dm:17.bsp", "maps"},
    {"dm:17.bsp", "", "dm:17.bsp", ""},
    {"C:\\Games\\quake3.exe", "", "C:\\Games\\quake3.exe", ""},
    {"a\\b/c\\d", "a\\b/", "c\\d", "a\\b"},
    {"quake3.exe", "", "quake3.exe", ""},
    {"[Click Browse...]", "", "[Click Browse...]", ""},
    {"", "", "", ""},
};
#else
constexpr PathCase kCases[] = {
    {"C:\\Games\\Quake3\\quake3.exe", "C:\\Games\\Quake3\\", "quake3.exe", "C:\\Games\\Quake3"},
    {"C:\\quake3.exe", "C:\\", "quake3.exe", "C:\\"},
    {"C:\\Games\\", "C:\\Games\\", "", "C:\\Games"},
    {"C:\\", "C:\\", "", "C:\\"},
    {"C:x", "C:", "x", "C:"},
    {"C:/Games/quake3.exe", "C:/Games/", "quake3.exe", "C:/Games"},
    {"\\\\server\\share\\q3\\quake3.exe", "\\\\server\\share\\q3\\", "quake3.exe",
     "\\\\server\\share\\q3"},
    {"\\\\server\\share\\quake3.exe", "\\\\server\\share\\", "quake3.exe", "\\\\server\\share\\"},
    {"maps\\m1.bsp", "maps\\", "m1.bsp", "maps"},
    {"quake3.exe", "", "quake3.exe", ""},
    {"", "", "", ""},
};
#endif

TEST(PathsTest, SplitsAtTheSeparatorsOfTheSystem) {
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPart(c.path), c.folder_part);
    EXPECT_EQ(FileNamePart(c.path), c.file_name);
    EXPECT_EQ(FolderOf(c.path), c.folder_of);
    EXPECT_EQ(FolderPart(c.path) + FileNamePart(c.path), c.path);
  }
}

TEST(PathsTest, FolderOfTwiceGivesTheModFolderOfAMap) {
  EXPECT_EQ(FileNamePart(FolderOf(FolderOf("/q/Quake3/mymod/maps/m1.bsp"))), "mymod");
}

TEST(PathsTest, ExtensionsBelongToTheFileNamePart) {
  EXPECT_EQ(ExtensionOf("q3dm1.bsp.bak"), ".bak");
  EXPECT_EQ(ExtensionOf("/x.bsp/readme"), "");
  EXPECT_EQ(ChangeFileExt("maps.old/m1", ".bsp"), "maps.old/m1.bsp");
  EXPECT_EQ(ChangeFileExt("./m1.BSP", ".bsp"), "./m1.bsp");
  EXPECT_EQ(ChangeFileExt("m1.bsp", ""), "m1");
  EXPECT_EQ(ChangeFileExt("/home/me/maps.old/m1", ".bsp"), "/home/me/maps.old/m1.bsp");
  EXPECT_EQ(ChangeFileExt("mymap.BSP", ".bsp"), "mymap.bsp");
#ifndef _WIN32
  EXPECT_EQ(ExtensionOf("dm:17.bsp"), ".bsp");
  EXPECT_EQ(ChangeFileExt("dm:17", ".bsp"), "dm:17.bsp");
  EXPECT_EQ(ExtensionOf("a.b\\c"), ".b\\c");
#else
  EXPECT_EQ(ExtensionOf("C:\\x.bsp\\readme"), "");
  EXPECT_EQ(ChangeFileExt("C:\\maps.old\\m1", ".bsp"), "C:\\maps.old\\m1.bsp");
#endif
}

TEST(PathsTest, RelativePathsAreReadInTheirFolder) {
#ifndef _WIN32
  EXPECT_TRUE(IsAbsolutePath("/usr/games/quake3"));
  EXPECT_FALSE(IsAbsolutePath("games/quake3"));
  EXPECT_FALSE(IsAbsolutePath("C:\\Games\\quake3.exe"));
  EXPECT_EQ(AbsolutePathIn("/home/me/bin", "q3/quake3"), "/home/me/bin/q3/quake3");
  EXPECT_EQ(AbsolutePathIn("/home/me/bin/", "./bspc"), "/home/me/bin/./bspc");
  EXPECT_EQ(AbsolutePathIn("/home/me/bin", "/usr/bin/bspc"), "/usr/bin/bspc");
#else
  EXPECT_TRUE(IsAbsolutePath("C:\\Games\\quake3.exe"));
  EXPECT_TRUE(IsAbsolutePath("\\\\server\\share\\quake3.exe"));
  EXPECT_FALSE(IsAbsolutePath("C:quake3.exe"));
  EXPECT_FALSE(IsAbsolutePath("Games\\quake3.exe"));
  EXPECT_EQ(AbsolutePathIn("C:\\bin", "q3\\quake3.exe"), "C:\\bin/q3\\quake3.exe");
  EXPECT_EQ(AbsolutePathIn("C:\\bin", "D:\\q3\\quake3.exe"), "D:\\q3\\quake3.exe");
#endif
  EXPECT_EQ(AbsolutePathIn("/home/me/bin", ""), "");  // nothing chosen stays nothing
  EXPECT_EQ(AbsolutePathIn("", "bspc"), "bspc");
}

TEST(PathsTest, JoinAndNormalPaths) {
  EXPECT_EQ(JoinPath("/opt/q3", "baseq3"), "/opt/q3/baseq3");
  EXPECT_EQ(JoinPath("/opt/q3/", "baseq3"), "/opt/q3/baseq3");
  EXPECT_EQ(JoinPath("", "baseq3"), "baseq3");
  EXPECT_EQ(WithFinalSeparator("/opt/q3"), "/opt/q3/");
  EXPECT_EQ(WithFinalSeparator("/opt/q3/"), "/opt/q3/");
  EXPECT_EQ(WithFinalSeparator("/"), "/");
  EXPECT_EQ(WithFinalSeparator(""), "");
  struct Case {
    const char* path;
    const char* normal;
  } cases[] = {
      {"/home//me/./.q3a/", "/home/me/.q3a"},
      {"/", "/"},
      {"//", "/"},
      {"./maps/m1.bsp", "maps/m1.bsp"},
      {".", "."},
      {"./", "."},
      {"a/../b", "a/../b"},
      {"", ""},
      {"/opt/q3", "/opt/q3"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalPath(c.path), c.normal) << c.path;
}

}  // namespace
}  // namespace tarvo
