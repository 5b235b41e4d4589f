// The index of a game installation's archives and shader scripts: built
// once per installation (file names only, no picture read), then read by
// any number of lookups at once.
#ifndef TARVOSE_GAME_TEXTURE_INDEX_H_
#define TARVOSE_GAME_TEXTURE_INDEX_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/shader_script.h"
#include "platform/env.h"

namespace tarvo {

// The largest shader script read; a larger one is passed over.
inline constexpr std::size_t kMaxShaderScriptBytes = 8 << 20;

// One file inside one of a game folder's archives.
struct ArchivedFile {
  std::uint32_t archive = 0;  // index into GameFolderIndex::archives
  std::string name;           // as the archive spells it
};

struct GameFolderIndex {
  std::string folder;  // ending with "/"
  // The ".pk3" files of the folder (any case), in the engine's order: by
  // name, letters folded to upper case; a later archive wins over an
  // earlier one.
  std::vector<std::string> archives;
  // Every file of the archives by NameKey: the one of the latest archive
  // holding that name (within one archive, its first entry of the name).
  std::unordered_map<std::string, ArchivedFile> files;
  // Archives that could not be read as zip files (damaged, truncated).
  std::size_t unreadable_archives = 0;
};

// How large an index may grow: the files of all archives together, and the
// bytes of their names. Far beyond real installations (OpenArena's base
// game: 4,541 files); an installation beyond them is indexed up to them.
struct IndexLimits {
  std::size_t files = 500000;
  std::size_t name_bytes = 32 << 20;
};

struct TextureIndex {
  std::vector<GameFolderIndex> folders;  // in search order, best first
  // The shaders of every "scripts/*.shader" of the folders, loose or
  // archived, by NameKey of the shader's (clean) name. A script name that
  // several places hold is read from the place searched first. A shader
  // defined twice keeps the definition the engine uses: the engine lists
  // the scripts in search order (the folders best first; in a folder its
  // loose scripts, here in name order, then its archives, the latest
  // first, each in the order of its directory) and takes the definition
  // of the script listed last, within one script its first one.
  std::unordered_map<std::string, ShaderPictures> shaders;

  // Lines for the log: what the build left out and why (a limit reached).
  std::vector<std::string> notes;

  std::size_t ArchivedFileCount() const;
};

// Indexes the game folders `search_folders` (best first, each ending with
// "/") through `env`. Folders and archives that cannot be read count as
// empty. When `*stop` becomes true the build ends early with what it has,
// within an archive's entry. Past `limits` no more files are indexed (the
// note says so); shader scripts already found are still read.
TextureIndex BuildTextureIndex(Env& env, const std::vector<std::string>& search_folders,
                               const std::atomic<bool>* stop = nullptr,
                               const IndexLimits& limits = {});

}  // namespace tarvo

#endif  // TARVOSE_GAME_TEXTURE_INDEX_H_
