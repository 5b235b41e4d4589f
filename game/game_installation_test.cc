#include "game/game_installation.h"

#include <gtest/gtest.h>

#include "game/quake3.h"
#include "platform/paths.h"
#include "testing/game_fixtures.h"
#include "testing/memory_env.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::GameLayout;
using testing::GameLayoutNamed;

void Install(MemoryEnv& env, const GameLayout& layout) {
  for (const testing::FixtureFile& file : layout.files) {
    env.AddFolder(NormalPath(FolderPart(file.path)));
    env.PutFile(file.path, file.content, file.mode);
  }
  env.AddFolder(layout.home);
}

using Mods = std::vector<std::string>;

struct LayoutCase {
  const char* layout;
  const char* engine;
  const char* base_game;
  const char* base_path;
  const char* home_path;
  Mods mods;
};

const LayoutCase kLayoutCases[] = {
    {"upstream ioquake3",
     "/opt/quake3/ioquake3.x86_64",
     "baseq3",
     "/opt/quake3",
     "/home/mapper/.q3a",
     {"My Mod=mymod", "Standard Q3=baseq3"}},
    {"debian ioquake3",
     "/usr/lib/ioquake3/ioquake3",
     "baseq3",
     "/usr/lib/ioquake3",
     "/home/mapper/.q3a",
     {"Standard Q3=baseq3", "tarvo=tarvo"}},
    {"debian quake3",
     "/usr/lib/ioquake3/ioquake3",
     "baseq3",
     "/usr/share/games/quake3",
     "/home/mapper/.q3a",
     {"Standard Q3=baseq3"}},
    {"upstream openarena",
     "/opt/openarena/openarena.x86_64",
     "baseoa",
     "/opt/openarena",
     "/home/mapper/.openarena",
     {"baseoa=baseoa", "missionpack=missionpack"}},
    {"debian openarena",
     "/usr/lib/ioquake3/ioquake3",
     "baseoa",
     "/usr/lib/openarena",
     "/home/mapper/.openarena",
     {"baseoa=baseoa", "missionpack=missionpack", "Tarvo Surfaces=tarvo"}},
    {"upper-case archives",
     "/opt/quake3/ioquake3.x86_64",
     "baseq3",
     "/opt/quake3",
     "/home/mapper/.q3a",
     {"Loud=loud", "My Mod=mymod", "Standard Q3=baseq3"}},
    {"mod in home path",
     "/opt/quake3/ioquake3.x86_64",
     "baseq3",
     "/opt/quake3",
     "/home/mapper/.q3a",
     {"Home Copy=mymod", "homemod=homemod", "Standard Q3=baseq3"}},
};

// Checks the installation found for the layout `c` installed below `root`.
void ExpectLayout(Env& env, const LayoutCase& c, const std::string& root) {
  GameLayout layout = GameLayoutNamed(c.layout, root);
  GameInstallation installation = FindGameInstallation(env, layout.program, layout.home);
  EXPECT_EQ(installation.refusal, "") << c.layout;
  EXPECT_TRUE(installation.usable()) << c.layout;
  EXPECT_EQ(installation.program, layout.program) << c.layout;
  EXPECT_EQ(installation.wrapper, installation.engine != layout.program) << c.layout;
  EXPECT_EQ(installation.engine, root + c.engine) << c.layout;
  EXPECT_EQ(installation.base_game, c.base_game) << c.layout;
  EXPECT_EQ(installation.base_path, root + c.base_path) << c.layout;
  EXPECT_EQ(installation.home_path, root + c.home_path) << c.layout;
  ModList list;
  FillModList(env, installation, list, /*with_descriptions=*/true);
  EXPECT_EQ(list.items(), c.mods) << c.layout;
}

TEST(FindGameInstallationTest, EveryLayoutIsFoundAsTheEngineFindsIt) {
  for (const LayoutCase& c : kLayoutCases) {
    MemoryEnv env;
    Install(env, GameLayoutNamed(c.layout));
    ExpectLayout(env, c, "");
  }
}

#ifndef _WIN32  // POSIX layouts: wrapper scripts and executable bits
TEST(FindGameInstallationTest, EveryLayoutOnDisk) {
  for (const LayoutCase& c : kLayoutCases) {
    testing::TempDir dir;
    const std::string root = NormalPath(dir.path());
    testing::InstallOnDisk(GameLayoutNamed(c.layout, root));
    ExpectLayout(Env::Default(), c, root);
  }
}
#endif

TEST(FindGameInstallationTest, SaysWhatIsMissing) {
  struct Case {
    const char* name;
    const char* layout;
    const char* program;
    const char* refusal;
    void (*change)(MemoryEnv&) = nullptr;
  } cases[] = {
      {"no such file", "upstream ioquake3", "/opt/quake3/quake3.x86_64", "no such file"},
      {"a folder", "upstream ioquake3", "/opt/quake3/baseq3", "a folder, not a program"},
      {"not executable", "upstream ioquake3", "/opt/quake3/ioquake3.x86_64", "not executable",
       [](MemoryEnv& env) {
         env.PutFile("/opt/quake3/ioquake3.x86_64",
                     "\x7f"
                     "ELF",
                     0644);
       }},
      {"a program without its execute bits", "upstream ioquake3", "/opt/quake3/ioquake3.exe.bak",
       "not executable",
       [](MemoryEnv& env) { env.PutFile("/opt/quake3/ioquake3.exe.bak", "MZ", 0644); }},
      {"another program", "upstream ioquake3", "/opt/quake3/q3.bin",
       "neither a game engine nor a script that starts one",
       [](MemoryEnv& env) {
         env.PutFile("/opt/quake3/q3.bin",
                     "\x7f"
                     "ELF",
                     0755);
       }},
      {"a script that starts no engine", "upstream ioquake3", "/opt/quake3/start.sh",
       "neither a game engine nor a script that starts one",
       [](MemoryEnv& env) { env.PutFile("/opt/quake3/start.sh", "#!/bin/sh\necho hi\n", 0755); }},
      {"a script whose value doubles at each line", "debian openarena", "/usr/games/openarena",
       "a script that is not understood (its values grow beyond what a game's script needs)",
       [](MemoryEnv& env) {
         std::string text = "#!/bin/sh\na=x\n";
         for (int i = 0; i < 50; ++i) text += "a=$a$a\n";
         env.PutFile("/usr/games/openarena", text + "exec /usr/lib/ioquake3/ioquake3\n", 0755);
       }},
      {"the dedicated server", "upstream ioquake3", "/opt/quake3/ioq3ded.x86_64",
       "starts the dedicated server ioq3ded.x86_64, not the game"},
      {"a wrapper of the dedicated server", "debian openarena", "/usr/games/openarena-server",
       "starts the dedicated server ioq3ded, not the game"},
      {"the wrapper's engine is missing", "debian openarena", "/usr/games/openarena",
       "its engine /usr/lib/ioquake3/ioquake3 is missing",
       [](MemoryEnv& env) { env.Remove("/usr/lib/ioquake3/ioquake3"); }},
      {"the wrapper's engine cannot run", "debian openarena", "/usr/games/openarena",
       "its engine /usr/lib/ioquake3/ioquake3 is not executable",
       [](MemoryEnv& env) {
         env.PutFile("/usr/lib/ioquake3/ioquake3",
                     "\x7f"
                     "ELF",
                     0644);
       }},
      {"no data in either path", "debian ioquake3", "/usr/lib/ioquake3/ioquake3",
       "no baseq3/pak0.pk3 in /usr/lib/ioquake3 or /home/mapper/.q3a",
       [](MemoryEnv& env) { env.Remove("/home/mapper/.q3a/baseq3/pak0.pk3"); }},
      {"no data of the base game", "debian openarena", "/usr/games/openarena",
       "no baseoa/pak0.pk3 in /usr/lib/openarena or /home/mapper/.openarena",
       [](MemoryEnv& env) { env.Remove("/usr/lib/openarena/baseoa/pak0.pk3"); }},
      {"a root folder", "upstream ioquake3", "/q/ioquake3", "lies in a root folder",
       [](MemoryEnv& env) {
         env.AddFolder("/q/baseq3");
         env.PutFile("/q/ioquake3",
                     "\x7f"
                     "ELF",
                     0755);
         env.PutFile("/q/baseq3/pak0.pk3", "");
       }},
      {"nothing chosen", "upstream ioquake3", "", "no game program chosen"},
  };
  for (const Case& c : cases) {
    MemoryEnv env;
    GameLayout layout = GameLayoutNamed(c.layout);
    Install(env, layout);
    if (c.change != nullptr) c.change(env);
    GameInstallation installation = FindGameInstallation(env, c.program, layout.home);
    EXPECT_EQ(installation.refusal, c.refusal) << c.name;
    EXPECT_FALSE(installation.usable()) << c.name;
  }
}

TEST(FindGameInstallationTest, BaseGameDataMatchesInAnyCaseAndInTheHomePathOnly) {
  MemoryEnv env;
  Install(env, GameLayoutNamed("debian ioquake3"));
  env.Remove("/home/mapper/.q3a/baseq3/pak0.pk3");
  env.PutFile("/home/mapper/.q3a/baseq3/PAK0.PK3", "");
  EXPECT_TRUE(FindGameInstallation(env, "/usr/lib/ioquake3/ioquake3", "/home/mapper").usable());
  // Without a home folder the engine has no home path.
  GameInstallation no_home = FindGameInstallation(env, "/usr/lib/ioquake3/ioquake3", "");
  EXPECT_EQ(no_home.home_path, "");
  EXPECT_EQ(no_home.refusal, "no baseq3/pak0.pk3 in /usr/lib/ioquake3");
}

TEST(FindGameInstallationTest, AWindowsProgramRunsByItsName) {
  MemoryEnv env;
  env.AddFolder("/Games/Quake3/baseq3");
  env.PutFile("/Games/Quake3/Quake3.EXE", "MZ", 0644);
  env.PutFile("/Games/Quake3/baseq3/pak0.pk3", "");
  GameInstallation installation = FindGameInstallation(env, "/Games/Quake3/Quake3.EXE", "");
  EXPECT_TRUE(installation.usable()) << installation.refusal;
  EXPECT_EQ(installation.base_path, "/Games/Quake3");
  EXPECT_EQ(installation.base_game, "baseq3");
}

// A map compiler is any program: only whether it can be run counts.
TEST(ProgramRefusalTest, SaysWhyAProgramCannotRun) {
  MemoryEnv env;
  env.AddFolder("/tools/sub");
  env.PutFile("/tools/mbspc",
              "\x7f"
              "ELF",
              0755);
  env.PutFile("/tools/owner-only",
              "\x7f"
              "ELF",
              0700);
  env.PutFile("/tools/bspc.txt", "notes", 0644);
  env.PutFile("/tools/BSPC.EXE", "MZ", 0644);
  const struct {
    const char* path;
    const char* refusal;
  } cases[] = {
      {"/tools/mbspc", ""},
      {"/tools/owner-only", ""},
      {"/tools/BSPC.EXE", ""},
      {"/tools/bspc.txt", "not executable"},
      {"/tools/missing", "no such file"},
      {"/tools/sub", "a folder, not a program"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramRefusal(env, c.path), c.refusal) << c.path;
  }
}

TEST(FindGameInstallationTest, AStandInScriptWithTheDataBesideItIsTheEngine) {
  // A script called like the engine that starts nothing it names (a
  // stand-in for trying the wizard out) is taken as the engine itself.
  MemoryEnv env;
  env.AddFolder("/games/q3/baseq3");
  env.PutFile("/games/q3/quake3", "#!/bin/sh\necho \"$@\" >> launches.log\n", 0755);
  env.PutFile("/games/q3/baseq3/pak0.pk3", "");
  GameInstallation installation = FindGameInstallation(env, "/games/q3/quake3", "/home/u");
  EXPECT_TRUE(installation.usable()) << installation.refusal;
  EXPECT_FALSE(installation.wrapper);
  EXPECT_EQ(installation.engine, "/games/q3/quake3");
  EXPECT_EQ(installation.base_path, "/games/q3");
  EXPECT_EQ(installation.home_path, "/home/u/.q3a");
}

TEST(FindGameInstallationTest, AWrapperSettingTheHomePathAndARelativeEngine) {
  MemoryEnv env;
  env.AddFolder("/opt/q3/baseq3");
  env.AddFolder("/opt/bin");
  env.PutFile("/opt/q3/ioquake3.x86_64",
              "\x7f"
              "ELF",
              0755);
  env.PutFile("/opt/bin/q3",
              "#!/bin/sh\ncd /opt/q3\nexec ./ioquake3.x86_64 +set fs_homepath \"$HOME/q3home\" "
              "+set com_basegame baseq3 \"$@\"\n",
              0755);
  env.AddFolder("/home/u/q3home/baseq3");
  env.PutFile("/home/u/q3home/baseq3/pak0.pk3", "");
  GameInstallation installation = FindGameInstallation(env, "/opt/bin/q3", "/home/u");
  EXPECT_TRUE(installation.usable()) << installation.refusal;
  EXPECT_EQ(installation.engine, "/opt/q3/ioquake3.x86_64");
  EXPECT_EQ(installation.base_path, "/opt/q3");
  EXPECT_EQ(installation.home_path, "/home/u/q3home");
}

TEST(MapIsWhereGameLooksTest, OnlyDirectlyInTheMapsFolderOfTheModInEitherPath) {
  GameInstallation installation;
  installation.base_path = "/usr/lib/openarena";
  installation.home_path = "/home/mapper/.openarena";
  struct Case {
    const char* mod;
    const char* map;
    bool where;
  } cases[] = {
      {"tarvo", "/home/mapper/.openarena/tarvo/maps/m1.bsp", true},
      {"tarvo", "/usr/lib/openarena/tarvo/maps/m1.bsp", true},
      {"tarvo", "/home/mapper//.openarena/./tarvo/maps/m1.bsp", true},
      {"tarvo", "/home/mapper/.openarena/tarvo/maps/sub/m1.bsp", false},
      {"tarvo", "/home/mapper/.openarena/tarvo/m1.bsp", false},
      {"tarvo", "/home/mapper/.openarena/tarvo/Maps/m1.bsp", false},
      {"baseoa", "/home/mapper/.openarena/tarvo/maps/m1.bsp", false},
      {"", "/home/mapper/.openarena/maps/m1.bsp", false},
      {"tarvo", "/home/mapper/maps/m1.bsp", false},
      {"tarvo", "m1.bsp", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapIsWhereGameLooks(installation, c.mod, c.map), c.where) << c.mod << " " << c.map;
  }
  EXPECT_EQ(MapFolderFor(installation, "tarvo"), "/home/mapper/.openarena/tarvo/maps");
  installation.home_path.clear();
  EXPECT_EQ(MapFolderFor(installation, "tarvo"), "/usr/lib/openarena/tarvo/maps");
  EXPECT_FALSE(
      MapIsWhereGameLooks(installation, "tarvo", "/home/mapper/.openarena/tarvo/maps/m1.bsp"));
}

}  // namespace
}  // namespace tarvo
