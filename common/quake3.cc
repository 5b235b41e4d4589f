#include "common/quake3.h"

#include "common/paths.h"
#include "common/text.h"
#include "platform/line_reader.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

// The folder part of the game executable must be longer than a drive's
// root folder ("C:\").
constexpr std::size_t kMinGameFolderLength = 5;

// An architecture suffix of the engine's POSIX builds: letters, digits and
// "_" ("x86_64", "arm64").
bool IsArchitecture(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// `name` is upper-cased already.
bool IsGameFileName(std::string_view name) {
  if (name == "QUAKE3.EXE" || name == "QUAKE3" || name == "IOQUAKE3") {
    return true;
  }
  constexpr std::string_view kEngine = "IOQUAKE3.";
  return name.starts_with(kEngine) &&
         IsArchitecture(name.substr(kEngine.size()));
}

bool HoldsPk3File(Env& env, const std::string& folder) {
  for (const DirEntry& entry : env.Find(folder + "/*.pk3")) {
    if (!entry.is_directory) return true;
  }
  return false;
}

// The first line of a text file, empty for an empty file.
std::string FirstLine(Env& env, const std::string& path) {
  LineReader reader(env, path);
  std::string line;
  reader.Next(&line);
  reader.Close();
  return line;
}

std::string ModDescription(Env& env, const std::string& folder,
                           const std::string& name) {
  if (UpperAscii(name) == "BASEQ3") return "Standard Q3";
  std::string description_file = folder + name + "/description.txt";
  if (!env.FileExists(description_file)) return name;
  return StripColorCodes(FirstLine(env, description_file));
}

}  // namespace

bool IsQuake3Exe(Env& env, std::string_view path) {
  if (!IsGameFileName(UpperAscii(FileNamePart(path)))) return false;
  std::string folder = FolderPart(path);
  if (folder.size() < kMinGameFolderLength) return false;
  if (!env.FileExists(std::string(path))) return false;
  return env.FileExists(folder + "baseq3/pak0.pk3");
}

void FillModList(Env& env, std::string_view game_exe, StringList& list,
                 bool with_descriptions) {
  std::string folder = FolderPart(game_exe);
  for (const DirEntry& entry : env.Find(folder + "*.*")) {
    if (!entry.is_directory || entry.hidden) continue;
    if (!HoldsPk3File(env, folder + entry.name)) continue;
    if (with_descriptions) {
      list.Add(ModDescription(env, folder, entry.name) + "=" + entry.name);
    } else {
      list.Add(entry.name);
    }
  }
}

std::string FolderOf(std::string_view path) {
  std::string result(path);
  if (result.size() > 3) result = FolderPart(result);
  if (result.size() > 3 && (result.back() == '\\' || result.back() == '/')) {
    result.pop_back();
  }
  return result;
}

bool PathExists(Env& env, std::string_view path) {
  // The file search finds nothing for a name that ends with a separator,
  // which covers the root folder too.
  if (path.empty() || IsPathSeparator(path.back())) return false;
  for (const DirEntry& entry : env.Find(std::string(path))) {
    if (!entry.hidden) return true;
  }
  return false;
}

bool IsFileKind(FileKinds kinds, std::string_view file_name) {
  struct Kind {
    FileKinds bit;
    std::string_view extension;
  };
  static constexpr Kind kKinds[] = {
      {FileKindImage, ".TGA"},   {FileKindImage, ".JPG"},
      {FileKindTGA, ".TGA"},     {FileKindJPG, ".JPG"},
      {FileKindShader, ".SHADER"}, {FileKindWAV, ".WAV"},
      {FileKindBSP, ".BSP"},
  };
  std::string extension = UpperAscii(ExtensionOf(file_name));
  for (const Kind& kind : kKinds) {
    if ((kinds & kind.bit) != 0 && extension == kind.extension) return true;
  }
  return false;
}

}  // namespace tarvo
