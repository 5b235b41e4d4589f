#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo {
namespace {

RunSettings Parse(const std::vector<std::string>& args, std::string* printed = nullptr) {
  std::ostringstream out;
  RunSettings s = ParseCommandLine(args, {"/opt/tarvo/tarvose.lib", "/opt/tarvo/surfaceflags.ini"},
                                   out);
  if (printed) *printed = out.str();
  return s;
}

TEST(CommandLineTest, BannerThenDefaults) {
  std::string printed;
  RunSettings s = Parse({}, &printed);
  EXPECT_EQ(printed,
            "\nTarvo Surface Editor Extension v1.3\n"
            "Batch surface flag updater for map-compiling scripts\n"
            "(surface-editor@tarvo.example.org)\n\n\n");
  EXPECT_EQ(s.MapFile, "");
  EXPECT_EQ(s.LibraryFile, "/opt/tarvo/tarvose.lib");
  EXPECT_EQ(s.SurfaceParmFile, "/opt/tarvo/surfaceflags.ini");
  EXPECT_FALSE(s.DebugMode);
  EXPECT_FALSE(s.PauseAtEnd);
}

TEST(CommandLineTest, Arguments) {
  struct Case {
    std::vector<std::string> args;
    std::string map, lib, surf;
  } cases[] = {
      {{"mymap"}, "mymap.bsp", "", ""},
      {{"mymap.BSP"}, "mymap.bsp", "", ""},
      {{"first", "", "second.map"}, "second.bsp", "", ""},
      {{"maps.old/m1"}, "maps.old/m1.bsp", "", ""},
      {{"/LIB:a.lib"}, "", "a.lib", ""},
      {{"/lib:a.lib", "/Lib:b.lib"}, "", "b.lib", ""},
      {{"/lib:"}, "", "", ""},
      {{"/lib:/abs/x:y.lib"}, "", "/abs/x:y.lib", ""},
      {{"/surf:C:\\defs\\s.ini"}, "", "", "C:\\defs\\s.ini"},
      {{"/SURF:/etc/s.ini", "m"}, "m.bsp", "", "/etc/s.ini"},
      {{"/other:x", "/unknown", "/", "/:x"}, "", "", ""},
  };
  for (const Case& c : cases) {
    RunSettings s = Parse(c.args);
    EXPECT_EQ(s.MapFile, c.map) << c.args[0];
    EXPECT_EQ(s.LibraryFile, c.lib.empty() ? "/opt/tarvo/tarvose.lib" : c.lib) << c.args[0];
    EXPECT_EQ(s.SurfaceParmFile, c.surf.empty() ? "/opt/tarvo/surfaceflags.ini" : c.surf)
        << c.args[0];
  }
}

// Where a map path may begin with "/" and where "/" always starts a switch.
TEST(CommandLineTest, PathRulesOfTheSystem) {
  struct Case {
    std::string arg, map;
  } cases[] = {
#ifdef _WIN32
      {"/home/me/maps/m1", ""},
      {"/maps/m1:x", ""},
      {"C:\\maps\\m1", "C:\\maps\\m1.bsp"},
      {"C:/maps/m1.BSP", "C:/maps/m1.bsp"},
      {"D:m1", "D:m1.bsp"},
      {"\\\\server\\maps\\m1", "\\\\server\\maps\\m1.bsp"},
      {"\\maps.old\\m1", "\\maps.old\\m1.bsp"},
      {"maps.old/m1", "maps.old/m1.bsp"},
#else
      {"/home/me/maps/m1", "/home/me/maps/m1.bsp"},
      {"/maps/m1:x", "/maps/m1:x.bsp"},
      {"/a:b/m1", ""},
#endif
  };
  for (const Case& c : cases) {
    RunSettings s = Parse({c.arg});
    EXPECT_EQ(s.MapFile, c.map) << c.arg;
    EXPECT_EQ(IsAbsoluteMapPath(c.arg), c.arg[0] == '/' && !c.map.empty()) << c.arg;
  }
}

TEST(CommandLineTest, SwitchesAndTheDebugLine) {
  std::string printed;
  RunSettings s = Parse({"/debug", "/PAUSE", "/Debug"}, &printed);
  EXPECT_TRUE(s.DebugMode);
  EXPECT_TRUE(s.PauseAtEnd);
  const std::string debug_lines = "\n\n* Debugging mode on\n* Debugging mode on\n";
  ASSERT_GT(printed.size(), debug_lines.size());
  EXPECT_EQ(printed.substr(printed.size() - debug_lines.size()), debug_lines);
  EXPECT_FALSE(Parse({"/debugx", "/pause:"}).DebugMode);
  EXPECT_FALSE(Parse({"/pause:"}).PauseAtEnd);
}

}  // namespace
}  // namespace tarvo
