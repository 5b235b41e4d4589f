#include "preview/search_folders.h"

#include <algorithm>

namespace tarvo {
namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::vector<std::string> SearchFolders(const PictureFolders& folders) {
  std::vector<std::string> found;
  for (const std::string& game : {folders.mod, folders.base_game}) {
    if (game.empty()) continue;
    for (const std::string& root : {folders.home_path, folders.base_path}) {
      if (root.empty()) continue;
      std::string folder = WithSlash(WithSlash(root) + game);
      if (std::find(found.begin(), found.end(), folder) == found.end()) {
        found.push_back(std::move(folder));
      }
    }
  }
  return found;
}

}  // namespace tarvo
