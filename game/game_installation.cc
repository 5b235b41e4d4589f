#include "game/game_installation.h"

#include <algorithm>
#include <map>
#include <memory>

#include "game/engine_names.h"
#include "game/folder_search.h"
#include "game/wrapper_script.h"
#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

// The folder part of the game program must be longer than a drive's root
// folder ("C:\").
constexpr std::size_t kMinGameFolderLength = 5;
// Wrapper scripts are a few kilobytes; what lies beyond this is not read.
constexpr std::size_t kMaxScriptBytes = 64 * 1024;
constexpr std::uint32_t kAnyExecuteBit = 0111;

// The start of a program file and whether it may be run, or why it cannot
// be looked at.
struct ProgramFile {
  std::string head;  // the first kMaxScriptBytes bytes
  bool executable = false;
  std::string problem;
};

ProgramFile ReadProgramFile(Env& env, const std::string& path) {
  ProgramFile program;
  if (env.DirectoryExists(path)) {
    program.problem = "a folder, not a program";
    return program;
  }
  if (!env.FileExists(path)) {
    program.problem = "no such file";
    return program;
  }
  try {
    std::unique_ptr<File> file = env.Open(path, OpenMode::kRead);
    // A ".exe" runs by its name, as on Windows, where no mode bit says so.
    program.executable =
        (file->Mode() & kAnyExecuteBit) != 0 || UpperAscii(ExtensionOf(path)) == ".EXE";
    program.head.resize(kMaxScriptBytes);
    program.head.resize(file->Read(program.head.data(), program.head.size()));
    file->Close();
  } catch (const IoError&) {
    program.problem = "cannot be read";
  }
  return program;
}

bool IsScript(const ProgramFile& program) { return program.head.starts_with("#!"); }

std::string DefaultBaseGame(EngineKind kind) {
  return kind == EngineKind::kOpenArena ? "baseoa" : "baseq3";
}

std::string DefaultHomePathName(EngineKind kind) {
  return kind == EngineKind::kOpenArena ? ".openarena" : ".q3a";
}

// The engine path of a wrapper, made absolute against the folder it is
// taken from.
std::string EnginePath(const WrapperScript& script, const std::string& program) {
  if (script.engine.starts_with("/")) return NormalPath(script.engine);
  std::string folder = FolderPart(program);
  if (script.folder.starts_with("/")) {
    folder = script.folder;
  } else if (!script.folder.empty()) {
    folder = JoinPath(folder, script.folder);
  }
  return NormalPath(JoinPath(folder, script.engine));
}

// Fills in the paths of an installation whose engine is known, and refuses
// it when neither path holds the base game's first archive.
void FindPaths(Env& env, const WrapperScript& script, EngineKind kind, std::string_view home_folder,
               GameInstallation& installation) {
  installation.base_game = script.Setting("com_basegame");
  if (installation.base_game.empty()) installation.base_game = DefaultBaseGame(kind);

  installation.base_path = script.Setting("fs_basepath");
  if (installation.base_path.empty()) installation.base_path = FolderPart(installation.engine);
  installation.base_path = NormalPath(installation.base_path);

  installation.home_path = script.Setting("fs_homepath");
  if (installation.home_path.empty() && !home_folder.empty()) {
    std::string name = script.Setting("com_homepath");
    if (name.empty()) name = DefaultHomePathName(kind);
    installation.home_path = JoinPath(home_folder, name);
  }
  installation.home_path = NormalPath(installation.home_path);

  for (const std::string& root : {installation.base_path, installation.home_path}) {
    if (root.empty()) continue;
    std::string folder = JoinPath(root, installation.base_game);
    if (!FindFileNoCase(env, folder, "pak0.pk3").empty()) return;
  }
  std::string where = installation.base_path;
  if (!installation.home_path.empty()) where += " or " + installation.home_path;
  installation.refusal = "no " + installation.base_game + "/pak0.pk3 in " + where;
}

}  // namespace

std::vector<std::string> GameInstallation::ModFolders(std::string_view mod) const {
  std::vector<std::string> folders;
  for (const std::string& root : {home_path, base_path}) {
    if (root.empty()) continue;
    std::string folder = JoinPath(root, mod);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

std::string ProgramRefusal(Env& env, const std::string& program) {
  ProgramFile file = ReadProgramFile(env, program);
  if (!file.problem.empty()) return file.problem;
  return file.executable ? std::string() : std::string("not executable");
}

GameInstallation FindGameInstallation(Env& env, std::string_view program,
                                      std::string_view home_folder) {
  GameInstallation installation;
  installation.program = std::string(program);
  installation.engine = installation.program;
  if (program.empty()) {
    installation.refusal = "no game program chosen";
    return installation;
  }
  ProgramFile file = ReadProgramFile(env, installation.program);
  if (!file.problem.empty()) {
    installation.refusal = file.problem;
    return installation;
  }
  if (!file.executable) {
    installation.refusal = "not executable";
    return installation;
  }
  WrapperScript script;
  if (IsScript(file)) {
    std::map<std::string, std::string> variables = {{"HOME", std::string(home_folder)},
                                                    {"0", installation.program}};
    script = ReadWrapperScript(file.head, variables);
    if (!script.understood) {
      installation.refusal =
          "a script that is not understood (its values grow beyond what a game's script needs)";
      return installation;
    }
  }
  if (!script.engine.empty()) {
    installation.wrapper = true;
    installation.engine = EnginePath(script, installation.program);
  }
  const EngineKind kind = EngineKindOf(FileNamePart(installation.engine));
  if (kind == EngineKind::kNone) {
    installation.refusal = "neither a game engine nor a script that starts one";
    return installation;
  }
  if (kind == EngineKind::kDedicatedServer) {
    installation.refusal =
        "starts the dedicated server " + FileNamePart(installation.engine) + ", not the game";
    return installation;
  }
  if (installation.wrapper) {
    ProgramFile engine = ReadProgramFile(env, installation.engine);
    if (!engine.problem.empty() || !engine.executable) {
      installation.refusal = "its engine " + installation.engine +
                             (engine.problem.empty() ? " is not executable" : " is missing");
      return installation;
    }
  }
  if (FolderPart(program).size() < kMinGameFolderLength) {
    installation.refusal = "lies in a root folder";
    return installation;
  }
  FindPaths(env, script, kind, home_folder, installation);
  return installation;
}

bool MapIsWhereGameLooks(const GameInstallation& installation, std::string_view mod,
                         std::string_view map_path) {
  if (mod.empty()) return false;
  const std::string map_folder = NormalPath(FolderPart(NormalPath(map_path)));
  for (const std::string& folder : installation.ModFolders(mod)) {
    if (NormalPath(JoinPath(folder, "maps")) == map_folder) return true;
  }
  return false;
}

std::string MapFolderFor(const GameInstallation& installation, std::string_view mod) {
  std::vector<std::string> folders = installation.ModFolders(mod);
  return folders.empty() ? std::string() : JoinPath(folders.front(), "maps");
}

}  // namespace tarvo
