#include "game/texture_index.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "game/archive_cache.h"
#include "game/game_file.h"
#include "game/loose_files.h"
#include "game/pk3_archive.h"
#include "game/texture_name.h"
#include "platform/io_error.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

bool EndsWithKey(const std::string& key, std::string_view ending) {
  return key.size() >= ending.size() &&
         key.compare(key.size() - ending.size(), ending.size(), ending) == 0;
}

// The ".pk3" files of `folder` in the engine's order: by their names
// compared byte by byte with letters folded to upper case, as the engine
// compares paths (so "_", "[" and "^" come after the letters, and "pak10"
// before "pak9"); names that compare equal so in their own byte order.
std::vector<std::string> ArchivesOf(Env& env, const std::string& folder) {
  std::vector<DirEntry> entries;
  try {
    entries = env.Find(folder + "*");
  } catch (const IoError&) {
    return {};
  }
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) {
    if (!entry.is_directory && EndsWithKey(NameKey(entry.name), ".pk3")) {
      names.push_back(entry.name);
    }
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ka = UpperAscii(a), kb = UpperAscii(b);
    return ka != kb ? ka < kb : a < b;
  });
  for (std::string& name : names) name = folder + name;
  return names;
}

// True for the key of "scripts/<name>.shader".
bool IsScriptKey(const std::string& key) {
  return key.rfind("scripts/", 0) == 0 && key.find('/', 8) == std::string::npos &&
         key.size() > 15 && EndsWithKey(key, ".shader");
}

// The shader scripts as the engine lists them: every "scripts/*.shader"
// of the folders searched, in search order, each name (any case) once,
// from the place searched first.
struct ScriptList {
  std::vector<GameFile> files;
  std::unordered_set<std::string> keys;
  void Add(const std::string& key, GameFile file) {
    if (keys.insert(key).second) files.push_back(std::move(file));
  }
};

// What the index may still take.
struct Budget {
  std::size_t files;
  std::size_t name_bytes;
  bool exhausted = false;
};

GameFolderIndex IndexFolder(Env& env, const std::string& folder, const std::atomic<bool>* stop,
                            ScriptList& scripts, Budget& budget) {
  GameFolderIndex index;
  index.folder = folder;
  index.archives = ArchivesOf(env, folder);
  // Loose scripts (in name order) come before the archives of their
  // folder, and an archive's in the order of its directory.
  LooseFiles loose(env);
  for (const std::string& path : loose.FilesEndingWith(folder, "scripts", ".shader")) {
    scripts.Add("scripts/" + NameKey(path.substr(path.rfind('/') + 1)), GameFile{path, ""});
  }
  // The latest archive first, so that try_emplace keeps the winner.
  for (std::size_t i = index.archives.size(); i-- > 0;) {
    if (Stopped(stop) || budget.exhausted) break;
    std::unique_ptr<Pk3Archive> archive = Pk3Archive::Open(env, index.archives[i]);
    if (!archive) {
      ++index.unreadable_archives;
      continue;
    }
    archive->VisitFileNames([&](std::string name) {
      if (Stopped(stop)) return false;
      if (budget.files == 0 || budget.name_bytes < 2 * name.size()) {
        budget.exhausted = true;
        return false;
      }
      const std::optional<std::string> clean = CleanTextureName(name);
      if (!clean) return true;
      std::string key = NameKey(*clean);
      if (IsScriptKey(key)) scripts.Add(key, GameFile{index.archives[i], name});
      const std::size_t bytes = key.size() + name.size();
      if (index.files
              .try_emplace(std::move(key),
                           ArchivedFile{static_cast<std::uint32_t>(i), std::move(name)})
              .second) {
        --budget.files;
        budget.name_bytes -= bytes;
      }
      return true;
    });
  }
  return index;
}

}  // namespace

std::size_t TextureIndex::ArchivedFileCount() const {
  std::size_t count = 0;
  for (const GameFolderIndex& folder : folders) count += folder.files.size();
  return count;
}

TextureIndex BuildTextureIndex(Env& env, const std::vector<std::string>& search_folders,
                               const std::atomic<bool>* stop, const IndexLimits& limits) {
  TextureIndex index;
  ScriptList scripts;
  Budget budget{limits.files, limits.name_bytes};
  for (const std::string& folder : search_folders) {
    if (Stopped(stop)) return index;
    const bool was_exhausted = budget.exhausted;
    index.folders.push_back(IndexFolder(env, folder, stop, scripts, budget));
    if (budget.exhausted && !was_exhausted) {
      index.notes.push_back("> Texture pictures: the index holds at most " +
                            std::to_string(limits.files) + " files and " +
                            std::to_string(limits.name_bytes >> 20) +
                            " MiB of names; it stopped in " + folder +
                            ": some of its files and those of the folders searched after it "
                            "are left out");
    }
  }
  // The engine joins the scripts into one text, the last listed first, and
  // takes the first definition of a name in that text: the script listed
  // last wins, and within one script its first definition.
  ArchiveCache archives(env, 4);  // an archive's scripts lie side by side in the list
  for (auto place = scripts.files.rbegin(); place != scripts.files.rend(); ++place) {
    if (Stopped(stop)) return index;
    const std::optional<std::string> text =
        ReadGameFile(env, archives, *place, kMaxShaderScriptBytes);
    if (!text) continue;
    for (ShaderPictures& shader : ReadShaderScript(*text)) {
      const std::optional<std::string> clean = CleanTextureName(shader.name);
      if (!clean) continue;
      index.shaders.try_emplace(NameKey(*clean), std::move(shader));
    }
  }
  return index;
}

}  // namespace tarvo
