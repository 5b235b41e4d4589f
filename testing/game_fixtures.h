// Test support: game installations as map makers have them on Linux, built
// from the layouts of the upstream archives and of the distribution's
// packages, reduced to the files that tell them apart. The tests need none
// of those packages.
#ifndef TARVOSE_TESTING_GAME_FIXTURES_H_
#define TARVOSE_TESTING_GAME_FIXTURES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::testing {

// The wrapper /usr/games/openarena (or openarena-server, for the binary
// "ioq3ded") of the distribution: variables, an argument loop, a debugger
// branch and "exec ${DEBUGGER} ${ENGINE} ${CVARS} "$@"". `engine_folder`
// holds the engine, by default /usr/lib/ioquake3.
std::string DebianOpenArenaWrapper(std::string_view binary, std::string_view base_path,
                                   std::string_view engine_folder = "/usr/lib/ioquake3");

// A quake3 wrapper in the same style that sets only fs_basepath.
std::string DebianQuake3Wrapper(std::string_view base_path,
                                std::string_view engine_folder = "/usr/lib/ioquake3");

struct FixtureFile {
  std::string path;  // absolute
  std::string content;
  std::uint32_t mode = 0644;
};

inline constexpr std::uint32_t kProgramMode = 0755;
// The first bytes of a program that is no script.
inline constexpr std::string_view kElfHeader =
    "\x7f"
    "ELF\x02\x01\x01";

// One installation: the program a map maker would choose, the home folder
// of the user, and the files.
struct GameLayout {
  std::string name;
  std::string program;
  std::string home;
  std::vector<FixtureFile> files;
};

// Every layout below `root` ("" or a folder without "/" at its end), the
// user's home folder being root + "/home/mapper":
//   "upstream ioquake3"   /opt/quake3/ioquake3.x86_64, baseq3 and the mod
//                         "mymod" (description "^1My ^7Mod") beside it
//   "debian ioquake3"     /usr/lib/ioquake3/ioquake3 (cgame libraries only
//                         beside it), the game data and the mod "tarvo" in
//                         ~/.q3a
//   "debian quake3"       /usr/games/quake3 starting that engine with
//                         fs_basepath /usr/share/games/quake3 (baseq3)
//   "upstream openarena"  /opt/openarena/openarena.x86_64, baseoa and
//                         missionpack beside it
//   "debian openarena"    /usr/games/openarena, data in /usr/lib/openarena,
//                         the mod "tarvo" only in ~/.openarena
//   "upper-case archives" the upstream layout with the mod "loud" holding
//                         only "ZZ_LOUD.PK3" and "Description.TXT" ("Loud")
//   "mod in home path"    the upstream layout with the mod "homemod" only in
//                         ~/.q3a, and "mymod" in both paths
std::vector<GameLayout> GameLayouts(std::string_view root = "");

// The layout called `name`.
GameLayout GameLayoutNamed(std::string_view name, std::string_view root = "");

// Writes the layout's files to the disk, making the folders on the way.
void InstallOnDisk(const GameLayout& layout);

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_GAME_FIXTURES_H_
