// The game folders the engine searches for a file, best first.
#ifndef TARVOSE_PREVIEW_SEARCH_FOLDERS_H_
#define TARVOSE_PREVIEW_SEARCH_FOLDERS_H_

#include <string>
#include <vector>

namespace tarvo {

// Where the game's files lie: the installation and the mod of the map.
struct PictureFolders {
  std::string base_path;  // the folder that holds the base game folder
  std::string home_path;  // the user's own game folder; may be empty
  std::string base_game;  // "baseq3", "baseoa"
  std::string mod;        // the map's mod folder; empty for the base game
};

// The mod folder before the base game folder, each first in the home path,
// then in the base path: each folder once, each ending with "/". Empty
// paths and folder names are left out.
std::vector<std::string> SearchFolders(const PictureFolders& folders);

}  // namespace tarvo

#endif  // TARVOSE_PREVIEW_SEARCH_FOLDERS_H_
