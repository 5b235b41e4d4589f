// The game folders the engine searches for a file, best first.
#ifndef TARVOSE_GAME_SEARCH_FOLDERS_H_
#define TARVOSE_GAME_SEARCH_FOLDERS_H_

#include <string>
#include <string_view>
#include <vector>

#include "game/game_installation.h"

namespace tarvo {

// The folders of the mod `mod`, then those of the base game, each in the
// home path before the base path (GameInstallation::ModFolders): each
// folder once, each ending with "/". An empty `mod` stands for the base
// game.
std::vector<std::string> SearchFolders(const GameInstallation& installation, std::string_view mod);

}  // namespace tarvo

#endif  // TARVOSE_GAME_SEARCH_FOLDERS_H_
