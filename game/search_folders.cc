#include "game/search_folders.h"

#include <algorithm>

#include "platform/paths.h"

namespace tarvo {

std::vector<std::string> SearchFolders(const GameInstallation& installation, std::string_view mod) {
  std::vector<std::string> found;
  for (std::string_view game : {mod, std::string_view(installation.base_game)}) {
    if (game.empty()) continue;
    for (std::string folder : installation.ModFolders(game)) {
      folder = WithFinalSeparator(folder);
      if (std::find(found.begin(), found.end(), folder) == found.end()) {
        found.push_back(std::move(folder));
      }
    }
  }
  return found;
}

}  // namespace tarvo
