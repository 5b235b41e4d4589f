#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/fixtures.h"

namespace tarvo {
namespace {

const char* const kBanner = testing::kBatchBanner;

RunSettings Parse(const std::vector<std::string>& args, std::string* printed = nullptr) {
  std::ostringstream out;
  RunSettings s =
      ParseCommandLine(args, {"/opt/tarvo/tarvose.lib", "/opt/tarvo/surfaceflags.ini"}, out);
  if (printed) *printed = out.str();
  return s;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

TEST(CommandLineTest, BannerThenDefaults) {
  std::string printed;
  RunSettings s = Parse({}, &printed);
  EXPECT_EQ(printed, kBanner);
  EXPECT_EQ(s.MapFiles, std::vector<std::string>{});
  EXPECT_EQ(s.LibraryFile, "/opt/tarvo/tarvose.lib");
  EXPECT_EQ(s.SurfaceParmFile, "/opt/tarvo/surfaceflags.ini");
  EXPECT_FALSE(s.DebugMode);
  EXPECT_FALSE(s.PauseAtEnd);
  EXPECT_FALSE(s.DryRun);
  EXPECT_FALSE(s.CheckOnly);
  EXPECT_EQ(s.Mistakes, std::vector<std::string>{});
}

// Every spelling of every switch, the maps in their order, and what is a
// mistake. Each case's settings are compared whole.
TEST(CommandLineTest, Arguments) {
  using Maps = std::vector<std::string>;
  struct Case {
    std::vector<std::string> args;
    Maps maps;
    std::string lib, surf;  // empty: the default
    std::string flags;      // d(ebug), p(ause), r (dry run), c(heck)
    std::vector<std::string> mistakes;
  } cases[] = {
      {{"mymap"}, {"mymap.bsp"}, "", "", "", {}},
      {{"mymap.BSP"}, {"mymap.bsp"}, "", "", "", {}},
      {{"first", "", "second.map", "first"},
       {"first.bsp", "second.bsp", "first.bsp"},
       "",
       "",
       "",
       {}},
      {{"maps.old/m1"}, {"maps.old/m1.bsp"}, "", "", "", {}},
      {{"/LIB:a.lib"}, {}, "a.lib", "", "", {}},
      {{"/lib:a.lib", "/Lib:b.lib"}, {}, "b.lib", "", "", {}},
      {{"/lib:/abs/x:y.lib"}, {}, "/abs/x:y.lib", "", "", {}},
      {{"/surf:C:\\defs\\s.ini"}, {}, "", "C:\\defs\\s.ini", "", {}},
      {{"/SURF:/etc/s.ini", "m"}, {"m.bsp"}, "", "/etc/s.ini", "", {}},
      {{"/debug", "/Pause", "/DRYRUN", "/check"}, {}, "", "", "dprc", {}},
      // The GNU spellings.
      {{"--lib", "a.lib", "m"}, {"m.bsp"}, "a.lib", "", "", {}},
      {{"--lib=a.lib", "--surf=s=1.ini"}, {}, "a.lib", "s=1.ini", "", {}},
      {{"--surf", "--odd.ini", "--lib", "-x.lib"}, {}, "-x.lib", "--odd.ini", "", {}},
      {{"--debug", "--pause", "--dry-run", "--check"}, {}, "", "", "dprc", {}},
      {{"--", "-odd.bsp", "/debug", "--lib=x", "--"},
       {"-odd.bsp", "/debug.bsp", "--lib=x.bsp", "--.bsp"},
       "",
       "",
       "",
       {}},
      {{"a", "--check", "--", "b"}, {"a.bsp", "b.bsp"}, "", "", "c", {}},
      // Mistakes: each named, the rest still read.
      {{"aggressor", "--lib=my.lib", "--libb=x"},
       {"aggressor.bsp"},
       "my.lib",
       "",
       "",
       {"Unknown switch (--libb=x)"}},
      {{"/libb:x", "-x", "/other", "/", "/:x", "-", "---", "--DEBUG", "--debug=1"},
       {},
       "",
       "",
       "",
       {"Unknown switch (/libb:x)", "Unknown switch (-x)", "Unknown switch (/other)",
        "Unknown switch (/)", "Unknown switch (/:x)", "Unknown switch (-)", "Unknown switch (---)",
        "Unknown switch (--DEBUG)", "Unknown switch (--debug=1)"}},
      {{"/pause:x", "/debugx", "/dry-run"},
       {},
       "",
       "",
       "",
       {"Unknown switch (/pause:x)", "Unknown switch (/debugx)", "Unknown switch (/dry-run)"}},
      {{"/lib:", "/surf:", "--lib=", "--surf", ""},
       {},
       "",
       "",
       "",
       {"No file name after the switch (/lib:)", "No file name after the switch (/surf:)",
        "No file name after the switch (--lib=)", "No file name after the switch (--surf)"}},
      {{"m", "--lib"}, {"m.bsp"}, "", "", "", {"No file name after the switch (--lib)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    RunSettings s = Parse(c.args);
    EXPECT_EQ(s.MapFiles, c.maps);
    EXPECT_EQ(s.LibraryFile, c.lib.empty() ? "/opt/tarvo/tarvose.lib" : c.lib);
    EXPECT_EQ(s.SurfaceParmFile, c.surf.empty() ? "/opt/tarvo/surfaceflags.ini" : c.surf);
    EXPECT_EQ(s.DebugMode, c.flags.find('d') != std::string::npos);
    EXPECT_EQ(s.PauseAtEnd, c.flags.find('p') != std::string::npos);
    EXPECT_EQ(s.DryRun, c.flags.find('r') != std::string::npos);
    EXPECT_EQ(s.CheckOnly, c.flags.find('c') != std::string::npos);
    EXPECT_EQ(s.Mistakes, c.mistakes);
  }
}

// Where a map path may begin with "/" and where "/" always starts a switch.
TEST(CommandLineTest, PathRulesOfTheSystem) {
  struct Case {
    std::string arg, map;  // map empty: a switch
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
      {"/m1", ""},  // a switch, and no known one: "-- /m1" names the map
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    RunSettings s = Parse({c.arg});
    EXPECT_EQ(s.MapFiles,
              c.map.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.map});
    // What is no map is an unknown switch, named.
    EXPECT_EQ(s.Mistakes, c.map.empty() ? std::vector<std::string>{"Unknown switch (" + c.arg + ")"}
                                        : std::vector<std::string>{});
    EXPECT_EQ(IsAbsoluteMapPath(c.arg), c.arg[0] == '/' && !c.map.empty());
    // After "--" it is a map, whatever it looks like.
    EXPECT_EQ(Parse({"--", c.arg}).MapFiles.size(), 1u);
  }
}

TEST(CommandLineTest, TheBannerIsFollowedByALineForEachDebugAndDryRunSwitch) {
  struct Case {
    std::vector<std::string> args;
    std::string printed;
  } cases[] = {
      {{"/debug", "/PAUSE", "--debug"},
       std::string(kBanner) + "* Debugging mode on\n* Debugging mode on\n"},
      {{"--dry-run", "m", "/debug", "/DryRun"},
       std::string(kBanner) +
           "* Dry run: no map is written\n* Debugging mode on\n* Dry run: no map is written\n"},
      // --check is quiet: not even the banner...
      {{"--check", "m"}, ""},
      {{"/check", "-x"}, ""},
      // ... unless it lists.
      {{"--check", "--debug"}, std::string(kBanner) + "* Debugging mode on\n"},
      {{"--check", "--dry-run"}, std::string(kBanner) + "* Dry run: no map is written\n"},
      {{"/debugx", "/pause:"}, kBanner},
  };
  for (const Case& c : cases) {
    std::string printed;
    Parse(c.args, &printed);
    EXPECT_EQ(printed, c.printed) << Joined(c.args);
  }
}

TEST(CommandLineTest, TheRequestsCountOnlyInFrontOfTheEndOfTheSwitches) {
  EXPECT_EQ(SwitchArguments({"a", "--help", "--", "--version"}),
            (std::vector<std::string>{"a", "--help"}));
  EXPECT_EQ(SwitchArguments({"--", "--help"}), std::vector<std::string>{});
  EXPECT_EQ(SwitchArguments({"-h"}), std::vector<std::string>{"-h"});
}

TEST(CommandLineTest, HelpListsEverySwitch) {
  std::ostringstream out;
  PrintHelp("tarvose_mini", {"/opt/tarvo/tarvose.lib", "/opt/tarvo/surfaceflags.ini"}, out);
  for (const char* word : {"/lib:FILE",
                           "--lib FILE",
                           "--lib=FILE",
                           "/surf:FILE",
                           "--surf FILE",
                           "--surf=FILE",
                           "/pause",
                           "--pause",
                           "/debug",
                           "--debug",
                           "/dryrun",
                           "--dry-run",
                           "/check",
                           "--check",
                           "  --  ",
                           "--help",
                           "-h",
                           "--version",
                           "/opt/tarvo/tarvose.lib",
                           "/opt/tarvo/surfaceflags.ini",
                           "  3  --check"}) {
    EXPECT_NE(out.str().find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace tarvo
