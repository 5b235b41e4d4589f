// Which textures of a map get a picture, and from where: for every solid
// texture of each map (as the wizard's rows list them), the picture found
// in the game installation (its file, the archive holding it, and whether
// a shader led to it) or why there is none; then a summary per map and for
// all maps together.
//
//   picture_report <base path> <base game> [--home <home path>] [--mod <mod>]
//                  (<map.bsp> | <map name> | --all-maps)...
//
// A map is a .bsp file, or the name of a map of the installation
// ("maps/<name>.bsp" in its folders, loose or archived); --all-maps takes
// every map the folders hold. Example on Debian's OpenArena:
//
//   picture_report /usr/share/games/openarena baseoa --all-maps
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bsp/shader_record.h"
#include "game/archive_cache.h"
#include "game/game_file.h"
#include "game/game_installation.h"
#include "game/loose_files.h"
#include "game/picture_lookup.h"
#include "game/search_folders.h"
#include "game/texture_index.h"
#include "game/texture_name.h"
#include "platform/env.h"
#include "platform/text_compare.h"
#include "platform/time_zone.h"
#include "preview/thumbnail.h"

namespace tarvo {
namespace {

constexpr std::size_t kMaxMapBytes = 256 << 20;

std::uint32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The solid textures of the map in `bytes` (each name once, in the order of
// the textures lump), as the wizard lists them; none when it is no map.
std::optional<std::vector<std::string>> SolidTextures(const std::string& bytes) {
  if (bytes.size() < 8 + 17 * 8 || bytes.compare(0, 4, "IBSP") != 0 || Le32(bytes, 4) != 46) {
    return std::nullopt;
  }
  const std::uint64_t offset = Le32(bytes, 8 + 8), length = Le32(bytes, 8 + 8 + 4);
  if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (std::uint64_t at = offset; at + kShaderRecordSize <= offset + length;
       at += kShaderRecordSize) {
    const ShaderRecord record =
        ShaderRecord::Decode(std::string_view(bytes).substr(at, kShaderRecordSize));
    const std::string key = ShaderKey(record.name);
    if (SameTextAscii(key, "NOSHADER") || (record.contents & kContentsSolid) == 0) continue;
    if (seen.insert(UpperAscii(key)).second) names.push_back(key);
  }
  return names;
}

struct Totals {
  int maps = 0, textures = 0, pictures = 0, through_shaders = 0, undecoded = 0, missing = 0;
};

class Reporter {
 public:
  Reporter(Env& env, const TextureIndex& index) : env_(env), index_(index), archives_(env) {}

  // The maps of the installation: "maps/*.bsp" of every folder.
  std::vector<GameFile> AllMaps() const {
    std::map<std::string, GameFile> maps;  // by key, the first place searched
    LooseFiles loose(env_);
    for (const GameFolderIndex& folder : index_.folders) {
      for (const std::string& path : loose.FilesEndingWith(folder.folder, "maps", ".bsp")) {
        maps.try_emplace("maps/" + NameKey(path.substr(path.rfind('/') + 1)), GameFile{path, ""});
      }
      for (const auto& [key, file] : folder.files) {
        if (key.rfind("maps/", 0) == 0 && key.find('/', 5) == std::string::npos && key.size() > 9 &&
            key.compare(key.size() - 4, 4, ".bsp") == 0) {
          maps.try_emplace(key, GameFile{folder.archives[file.archive], file.name});
        }
      }
    }
    std::vector<GameFile> files;
    for (const auto& [key, file] : maps) files.push_back(file);
    return files;
  }

  // The map named `name` (a file, or a map of the installation).
  std::optional<GameFile> MapNamed(const std::string& name) const {
    if (env_.FileExists(name)) return GameFile{name, ""};
    std::string wanted = NameKey(name);
    if (wanted.size() < 4 || wanted.compare(wanted.size() - 4, 4, ".bsp") != 0) wanted += ".bsp";
    for (const GameFile& file : AllMaps()) {
      const std::string& path = file.archived.empty() ? file.path : file.archived;
      if (NameKey(path.substr(path.rfind('/') + 1)) == wanted) return file;
    }
    return std::nullopt;
  }

  void Report(const GameFile& map) {
    const std::string where = map.archived.empty() ? map.path : map.archived + " in " + map.path;
    const std::optional<std::string> bytes = ReadGameFile(env_, archives_, map, kMaxMapBytes);
    const std::optional<std::vector<std::string>> textures =
        bytes ? SolidTextures(*bytes) : std::nullopt;
    if (!textures) {
      std::printf("%s: not a readable map\n", where.c_str());
      return;
    }
    std::printf("%s\n", where.c_str());
    Totals map_totals;
    map_totals.maps = 1;
    for (const std::string& texture : *textures) {
      ++map_totals.textures;
      const std::optional<PictureFile> found = FindPicture(env_, index_, texture);
      if (!found) {
        ++map_totals.missing;
        std::printf("  none      %s: no picture file in the installation\n", texture.c_str());
        continue;
      }
      const std::string file = found->file.archived.empty()
                                   ? found->file.path
                                   : found->file.archived + " in " + found->file.path;
      const std::optional<std::string> picture =
          ReadGameFile(env_, archives_, found->file, kMaxPictureFileBytes);
      const bool decoded =
          picture && !DecodeThumbnail(QByteArray::fromStdString(*picture), found->name).isNull();
      // Through its shader when the picture has another name than the
      // texture's own (whatever the ending).
      auto stem = [](const std::string& name) {
        const std::string key = NameKey(name);
        const std::size_t dot = key.rfind('.');
        return dot == std::string::npos || key.find('/', dot) != std::string::npos
                   ? key
                   : key.substr(0, dot);
      };
      const std::optional<std::string> clean = CleanTextureName(texture);
      const bool shader = clean && stem(found->name) != stem(*clean);
      if (!decoded) {
        ++map_totals.undecoded;
        std::printf("  none      %s: %s does not decode\n", texture.c_str(), file.c_str());
        continue;
      }
      ++map_totals.pictures;
      if (shader) ++map_totals.through_shaders;
      std::printf("  picture   %s <- %s%s\n", texture.c_str(), file.c_str(),
                  shader ? " (through its shader)" : "");
    }
    Print("  summary:", map_totals);
    Add(map_totals);
  }

  static void Print(const char* what, const Totals& t) {
    std::printf(
        "%s %d solid textures, %d with a picture (%d through a shader), %d without: "
        "%d with no picture file, %d whose file does not decode\n",
        what, t.textures, t.pictures, t.through_shaders, t.missing + t.undecoded, t.missing,
        t.undecoded);
  }
  const Totals& totals() const { return totals_; }

 private:
  void Add(const Totals& t) {
    totals_.maps += t.maps;
    totals_.textures += t.textures;
    totals_.pictures += t.pictures;
    totals_.through_shaders += t.through_shaders;
    totals_.undecoded += t.undecoded;
    totals_.missing += t.missing;
  }

  Env& env_;
  const TextureIndex& index_;
  ArchiveCache archives_;
  Totals totals_;
};

int Usage() {
  std::fprintf(stderr,
               "usage: picture_report <base path> <base game> [--home <home path>] "
               "[--mod <mod>] (<map.bsp> | <map name> | --all-maps)...\n");
  return 2;
}

int Run(int argc, char** argv) {
  if (argc < 4) return Usage();
  GameInstallation installation;
  installation.base_path = argv[1];
  installation.base_game = argv[2];
  std::string mod;
  std::vector<std::string> maps;
  bool all = false;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--home" || arg == "--mod") && i + 1 < argc) {
      (arg == "--home" ? installation.home_path : mod) = argv[++i];
    } else if (arg == "--all-maps") {
      all = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      maps.push_back(arg);
    }
  }
  Env& env = Env::Default();
  const TextureIndex index = BuildTextureIndex(env, SearchFolders(installation, mod));
  for (const std::string& note : index.notes) std::printf("%s\n", note.c_str());
  std::size_t archives = 0;
  for (const GameFolderIndex& folder : index.folders) archives += folder.archives.size();
  std::printf("installation: %zu folders, %zu archives, %zu archived files, %zu shaders\n",
              index.folders.size(), archives, index.ArchivedFileCount(), index.shaders.size());
  Reporter reporter(env, index);
  std::vector<GameFile> files;
  if (all) files = reporter.AllMaps();
  for (const std::string& name : maps) {
    if (std::optional<GameFile> file = reporter.MapNamed(name)) {
      files.push_back(*file);
    } else {
      std::printf("%s: no such map\n", name.c_str());
    }
  }
  for (const GameFile& file : files) reporter.Report(file);
  std::printf("all %d maps:", reporter.totals().maps);
  Reporter::Print("", reporter.totals());
  return 0;
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  tarvo::SettleTimeZone();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return tarvo::Run(argc, argv);
}
