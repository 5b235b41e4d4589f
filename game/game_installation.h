// A game installation as the engine sees it: which engine a chosen game
// program runs, where that engine reads its data from, and where a map must
// lie for the engine to find it.
//
// The engine reads a mod's files from two places: the base path (the
// engine's "fs_basepath", by default the folder of the engine program) and
// the home path ("fs_homepath", by default the user's home folder followed
// by "/.q3a", or by "/" and the engine's "com_homepath"). The base game
// folder is "baseq3" ("baseoa" for OpenArena's engine), or the engine's
// "com_basegame".
//
// The game program may be the engine itself, or a shell script that starts
// it with such settings, as distributions install in /usr/games. A script
// is read as text (see wrapper_script.h), never run. A script that starts
// no engine it names stands for the engine itself.
//
// Every file-system call goes through `env`.
#ifndef TARVOSE_GAME_GAME_INSTALLATION_H_
#define TARVOSE_GAME_GAME_INSTALLATION_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace tarvo {

struct GameInstallation {
  // The program the user chose, which the wizard starts.
  std::string program;
  // The engine program it runs: `program` itself, or the engine that the
  // wrapper script `program` starts.
  std::string engine;
  bool wrapper = false;
  // "baseq3", "baseoa", or the wrapper's com_basegame.
  std::string base_game;
  // Both without a separator at the end; `home_path` is empty when the
  // user's home folder is not known.
  std::string base_path;
  std::string home_path;
  // Empty when the installation is usable; otherwise what is missing or
  // wrong, as one sentence for the user.
  std::string refusal;

  bool usable() const { return refusal.empty(); }
  // The folders the engine reads the mod `mod` from, home path first (the
  // engine prefers it); without separators at the end.
  std::vector<std::string> ModFolders(std::string_view mod) const;
};

// Why `program` cannot be run: "a folder, not a program", "no such file",
// "cannot be read" or "not executable"; empty when it can. A name ending in
// ".exe" counts as executable whatever its mode bits, as on Windows.
std::string ProgramRefusal(Env& env, const std::string& program);

// Works out the installation of `program`. `home_folder` is the user's home
// folder ("" when unknown), where the engine keeps the home path. The
// program is refused when it is no file, cannot be read, is not executable,
// is neither an engine (by its file name, see engine_names.h) nor a script
// that starts one, starts a dedicated server, starts an engine that is
// missing, lies in a folder shorter than 5 characters, or when neither the
// base path nor the home path holds the base game's "pak0.pk3" (file names
// compared without regard to case).
GameInstallation FindGameInstallation(Env& env, std::string_view program,
                                      std::string_view home_folder);

// True when the map file `map_path` lies directly in the "maps" folder of
// one of the installation's folders for `mod`, where the engine looks for
// it ("." and repeated separators in the paths do not count).
bool MapIsWhereGameLooks(const GameInstallation& installation, std::string_view mod,
                         std::string_view map_path);

// The folder in which a map for `mod` should go: "<home path>/<mod>/maps",
// or "<base path>/<mod>/maps" when the home path is not known.
std::string MapFolderFor(const GameInstallation& installation, std::string_view mod);

}  // namespace tarvo

#endif  // TARVOSE_GAME_GAME_INSTALLATION_H_
