#include "wizard/launch_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wizard/launcher.h"

namespace tarvo {
namespace {

using ::testing::ElementsAre;

TEST(WorkingFolderOfTest, DropsTheLastSeparatorOfADeeperFolder) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
#ifdef _WIN32
      {"C:\\Games\\Quake3\\bspc.exe", "C:\\Games\\Quake3"},
      {"C:\\bspc.exe", "C:\\"},
#else
      {"C:\\Games\\bspc.exe", ""},  // one name on POSIX
#endif
      {"/bspc", "/"},
      {"/q/bspc", "/q/"},
      {"/opt/q3/bspc", "/opt/q3"},
      {"bspc", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WorkingFolderOf(c.path), c.folder) << c.path;
}

TEST(CompilerCommandTest, HandsTheMapPathOverWhole) {
  LaunchCommand c = CompilerCommand("/opt/q3 tools/bspc", "", "/home/me/my maps/m1.bsp");
  EXPECT_EQ(c.program, "/opt/q3 tools/bspc");
  EXPECT_EQ(c.program_file, "bspc");
  EXPECT_THAT(c.arguments, ElementsAre("-bsp2aas", "/home/me/my maps/m1.bsp"));
  EXPECT_EQ(c.working_folder, "/opt/q3 tools");
  EXPECT_EQ(RunningLogLine(c),
            "> Running \"bspc  -bsp2aas /home/me/my maps/m1.bsp\" in dir /opt/q3 tools...");
}

TEST(CompilerCommandTest, TheOptionsComeFirstOneArgumentPerWord) {
  struct Case {
    const char* options;
    std::vector<std::string> arguments;
  } cases[] = {
      {"-forcesidesvisible -optimize",
       {"-forcesidesvisible", "-optimize", "-bsp2aas", "/m/m1.bsp"}},
      {"  -optimize\t -threads 4 ", {"-optimize", "-threads", "4", "-bsp2aas", "/m/m1.bsp"}},
      {" \t ", {"-bsp2aas", "/m/m1.bsp"}},
      {"-a;b \"c d\"", {"-a;b", "\"c", "d\"", "-bsp2aas", "/m/m1.bsp"}},  // no shell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompilerCommand("/q3/bspc", c.options, "/m/m1.bsp").arguments, c.arguments)
        << c.options;
  }
  EXPECT_EQ(CompilerCommand("/q3/bspc", "-optimize", "/m/m1.bsp").parameters,
            " -optimize -bsp2aas /m/m1.bsp");
}

TEST(GameCommandTest, SetsTheModAndStartsTheMap) {
  LaunchCommand c = GameCommand("/games/q3/quake3.exe", "tarvo", "m1");
  EXPECT_EQ(c.program_file, "quake3.exe");
  EXPECT_THAT(c.arguments,
              ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", "tarvo", "+devmap", "m1"));
  EXPECT_EQ(c.parameters, " +set sv_pure 0 +set fs_game tarvo +devmap m1");
  EXPECT_EQ(RunningLogLine(c),
            "> Running \"quake3.exe  +set sv_pure 0 +set fs_game tarvo +devmap m1\" in "
            "dir /games/q3...");
}

// On POSIX ":" and "\" are characters of a map's name.
TEST(GameCommandTest, AMapNameWithAColonStartsThatMapInTheChosenMod) {
  LaunchCommand c = GameCommand("/q3/quake3", "tarvo", MapNameOf("/q3/tarvo/maps/dm:17.bsp"));
  EXPECT_THAT(c.arguments,
              ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", "tarvo", "+devmap", "dm:17"));
  EXPECT_EQ(MapNameOf("/q3/tarvo/maps/dm\\17.bsp"), "dm\\17");
}

TEST(GameCommandTest, AnEmptyModIsAnEmptyArgument) {
  LaunchCommand c = GameCommand("/q3/quake3", "", "m1");
  EXPECT_EQ(c.arguments.size(), 8u);
  EXPECT_EQ(c.arguments[5], "");
  EXPECT_EQ(c.parameters, " +set sv_pure 0 +set fs_game  +devmap m1");
}

TEST(ResultLogLineTest, AboveThirtyTwoIsSuccess) {
  EXPECT_EQ(ResultLogLine(kStartOk), "  Result: ok (42)");
  EXPECT_EQ(ResultLogLine(33), "  Result: ok (33)");
  EXPECT_EQ(ResultLogLine(32), "  Result: ERROR (32)");
  EXPECT_EQ(ResultLogLine(kStartFileNotFound), "  Result: ERROR (2)");
  EXPECT_EQ(ResultLogLine(0), "  Result: ERROR (0)");
}

TEST(MapNameOfTest, IsTheFileNameWithoutExtension) {
#ifdef _WIN32
  EXPECT_EQ(MapNameOf("C:\\maps\\q3dm1.bsp"), "q3dm1");
#endif
  EXPECT_EQ(MapNameOf("/maps/q3dm1.bsp"), "q3dm1");
  EXPECT_EQ(MapNameOf("/home/me/maps.old/m1"), "m1");
  EXPECT_EQ(MapNameOf("/home/me/m1.v2.bsp"), "m1.v2");
  EXPECT_EQ(MapNameOf("[Click Browse...]"), "[Click Browse..");
}

}  // namespace
}  // namespace tarvo
