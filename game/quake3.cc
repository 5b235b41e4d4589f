#include "game/quake3.h"

#include <algorithm>
#include <set>
#include <vector>

#include "common/text.h"
#include "game/folder_search.h"
#include "platform/line_reader.h"
#include "platform/paths.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

// The first line of a text file, empty for an empty file.
std::string FirstLine(Env& env, const std::string& path) {
  LineReader reader(env, path);
  std::string line;
  reader.Next(&line);
  reader.Close();
  return line;
}

// The description of the mod `name` whose folders are `folders`: "Standard
// Q3" for baseq3, else the first line of the first description.txt (any
// case) among them without colour codes, else the name.
std::string ModDescription(Env& env, const std::vector<std::string>& folders,
                           const std::string& name) {
  if (UpperAscii(name) == "BASEQ3") return "Standard Q3";
  for (const std::string& folder : folders) {
    std::string file = FindFileNoCase(env, folder, "description.txt");
    if (!file.empty()) {
      return StripColorCodes(FirstLine(env, JoinPath(folder, file)));
    }
  }
  return name;
}

// Adds the mods found in the folders `roots`, each folder name once; a
// mod's folders are `mod_folders(name)`, and it counts when one of them
// holds an archive.
template <typename ModFolders>
void FillModListFrom(Env& env, const std::vector<std::string>& roots, ModFolders mod_folders,
                     StringList& list, bool with_descriptions) {
  std::set<std::string> seen;
  for (const std::string& root : roots) {
    for (const DirEntry& entry : env.Find(JoinPath(root, "*"))) {
      if (!entry.is_directory || entry.hidden) continue;
      if (seen.contains(entry.name)) continue;
      const std::vector<std::string> folders = mod_folders(entry.name);
      bool has_archive = false;
      for (const std::string& folder : folders) {
        if (HoldsFileWithExtension(env, folder, ".pk3")) has_archive = true;
      }
      if (!has_archive) continue;
      seen.insert(entry.name);
      if (with_descriptions) {
        list.Add(ModDescription(env, folders, entry.name) + "=" + entry.name);
      } else {
        list.Add(entry.name);
      }
    }
  }
}

}  // namespace

void FillModList(Env& env, const GameInstallation& installation, StringList& list,
                 bool with_descriptions) {
  std::vector<std::string> roots;
  for (const std::string& root : {installation.home_path, installation.base_path}) {
    if (!root.empty() && std::find(roots.begin(), roots.end(), root) == roots.end()) {
      roots.push_back(root);
    }
  }
  FillModListFrom(
      env, roots, [&](const std::string& name) { return installation.ModFolders(name); }, list,
      with_descriptions);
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

bool IsMapFileName(std::string_view file_name) {
  return UpperAscii(ExtensionOf(file_name)) == ".BSP";
}

}  // namespace tarvo
