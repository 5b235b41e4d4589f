#include "game/wrapper_script.h"

#include <gtest/gtest.h>

#include "testing/game_fixtures.h"

namespace tarvo {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

const std::map<std::string, std::string> kVariables = {{"HOME", "/home/mapper"},
                                                       {"0", "/usr/games/game"}};

// The settings that decide where the engine looks; the wrappers hand over
// more (protocol, master server), which the engine reads the same way.
TEST(ReadWrapperScriptTest, TheWrappersOfTheDistribution) {
  struct Case {
    const char* name;
    std::string text;
    const char* engine;
    const char* base_game;
    const char* base_path;
    const char* home_path_name;
  } cases[] = {
      {"openarena", testing::DebianOpenArenaWrapper("ioquake3", "/usr/lib/openarena"),
       "/usr/lib/ioquake3/ioquake3", "baseoa", "/usr/lib/openarena", ".openarena"},
      {"openarena-server", testing::DebianOpenArenaWrapper("ioq3ded", "/usr/lib/openarena-server"),
       "/usr/lib/ioquake3/ioq3ded", "baseoa", "/usr/lib/openarena-server", ".openarena"},
      {"quake3", testing::DebianQuake3Wrapper("/usr/share/games/quake3"),
       "/usr/lib/ioquake3/ioquake3", "", "/usr/share/games/quake3", ""},
  };
  for (const Case& c : cases) {
    WrapperScript script = ReadWrapperScript(c.text, kVariables);
    EXPECT_EQ(script.engine, c.engine) << c.name;
    EXPECT_EQ(script.Setting("com_basegame"), c.base_game) << c.name;
    EXPECT_EQ(script.Setting("fs_basepath"), c.base_path) << c.name;
    EXPECT_EQ(script.Setting("com_homepath"), c.home_path_name) << c.name;
    EXPECT_EQ(script.Setting("sv_master1"),
              std::string_view(c.name).starts_with("openarena") ? "dpmaster.deathmask.net" : "")
        << c.name;
    EXPECT_EQ(script.folder, "") << c.name;
  }
}

TEST(ReadWrapperScriptTest, ShellForms) {
  struct Case {
    const char* name;
    const char* text;
    const char* engine;
    Settings settings;
    const char* folder = "";
  } cases[] = {
      {"plain exec",
       "#!/bin/sh\nexec /opt/q3/ioquake3.x86_64 +set fs_game x \"$@\"\n",
       "/opt/q3/ioquake3.x86_64",
       {{"fs_game", "x"}}},
      {"quotes and a continuation",
       "#!/bin/sh\nexec '/opt/my games/openarena.x86_64' \\\n"
       "  +set \"fs_homepath\" \"$HOME/.my game\" +seta com_basegame 'base oa'\n",
       "/opt/my games/openarena.x86_64",
       {{"fs_homepath", "/home/mapper/.my game"}, {"com_basegame", "base oa"}}},
      {"defaults and exports",
       "#!/bin/sh\nexport BASE=${GAME_BASE:-/srv/q3}\n: ${ENGINE:=/usr/lib/ioquake3/ioquake3}\n"
       "exec \"$ENGINE\" +set fs_basepath \"$BASE\" ${EXTRA:++set x y} \"$@\"\n",
       "/usr/lib/ioquake3/ioquake3",
       {{"fs_basepath", "/srv/q3"}}},
      {"a test of the engine comes before the start",
       "#!/bin/sh\nif [ -x /opt/q3/ioquake3 ]; then\n"
       "  test -x /opt/q3/ioquake3 && cd /opt/q3\nfi\n"
       "exec ./ioquake3 +set fs_basepath . # comment +set a b\n",
       "./ioquake3",
       {{"fs_basepath", "."}},
       "/opt/q3"},
      {"started without exec, with command substitutions",
       "#!/bin/bash\nDIR=$(dirname \"$0\")\nD2=`pwd`\n"
       "\"$DIR/quake3\" +set fs_basepath \"$D2\" +set com_homepath .q3x\n",
       "/quake3",
       {{"fs_basepath", ""}, {"com_homepath", ".q3x"}}},
      {"later assignments win",
       "#!/bin/sh\nE=/a/ioquake3\nE=/b/ioquake3\nexec $E\n",
       "/b/ioquake3",
       {}},
      {"no engine",
       "#!/bin/sh\nlog=\"$(dirname \"$0\")/launches.log\"\necho \"$@\" >> \"$log\"\n",
       "",
       {}},
      {"an engine named in a comment or an echo only",
       "#!/bin/sh\n# runs /usr/lib/ioquake3/ioquake3\necho /usr/lib/ioquake3/ioquake3\n",
       "",
       {}},
  };
  for (const Case& c : cases) {
    WrapperScript script = ReadWrapperScript(c.text, kVariables);
    EXPECT_EQ(script.engine, c.engine) << c.name;
    EXPECT_EQ(script.settings, c.settings) << c.name;
    EXPECT_EQ(script.folder, c.folder) << c.name;
  }
}

TEST(ReadWrapperScriptTest, SettingIsTheLastValueOfItsNameInAnyCase) {
  WrapperScript script = ReadWrapperScript(
      "exec /q/ioquake3 +set FS_BasePath /one +set fs_basepath /two +set x\n", kVariables);
  EXPECT_EQ(script.Setting("fs_basepath"), "/two");
  EXPECT_EQ(script.Setting("x"), "");  // a "+set" without its value
  EXPECT_EQ(script.Setting("com_homepath"), "");
}

// Values that grow line by line: within the limits the script reads as
// the shell runs it; beyond them it is not understood, whichever way the
// value grew, and reading it stays cheap.
TEST(ReadWrapperScriptTest, GrowingValuesAreBounded) {
  const std::string engine = "exec /usr/lib/ioquake3/ioquake3 +set v \"$a\"\n";
  auto doubling = [](int lines, std::string_view line) {
    std::string text = "#!/bin/sh\na=xxxxxxxx\n";
    for (int i = 0; i < lines; ++i) text += line;
    return text;
  };
  std::string many_expansions = "#!/bin/sh\n";
  for (std::size_t i = 0; i <= kMaxWrapperExpansions; ++i) many_expansions += "$b";
  std::string many_variables = "#!/bin/sh\nv=" + std::string(60000, 'v') + "\n";
  for (int i = 0; i < 20; ++i) many_variables.append("v").append(std::to_string(i)).append("=$v\n");
  struct Case {
    const char* name;
    std::string text;
    bool understood;
    std::size_t value_bytes;  // of the setting v, when understood
  } cases[] = {
      {"doubled to 32 KiB", doubling(12, "a=$a$a\n") + engine, true, 32768},
      {"doubled past 64 KiB", doubling(14, "a=$a$a\n") + engine, false, 0},
      {"doubled 50 times", doubling(50, "a=$a$a\n") + engine, false, 0},
      {"doubled in quotes", doubling(50, "a=\"$a$a\"\n") + engine, false, 0},
      {"doubled through braces", doubling(50, "a=${a}${a:-}\n") + engine, false, 0},
      {"doubled through a default", doubling(50, ": ${b:=$a$a}\na=$b\nb=\n") + engine, false, 0},
      {"doubled as words", doubling(50, "a=\"$a $a\"\necho $a $a\n") + engine, false, 0},
      {"too many expansions", many_expansions + "\n" + engine, false, 0},
      {"too much in all variables", many_variables + engine, false, 0},
  };
  for (const Case& c : cases) {
    const WrapperScript script = ReadWrapperScript(c.text, kVariables);
    EXPECT_EQ(script.understood, c.understood) << c.name;
    EXPECT_EQ(script.engine, c.understood ? "/usr/lib/ioquake3/ioquake3" : "") << c.name;
    EXPECT_EQ(script.Setting("v").size(), c.value_bytes) << c.name;
  }
}

}  // namespace
}  // namespace tarvo
