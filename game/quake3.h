// What the wizard needs to know about the folders of a Quake III Arena
// installation: its mod folders, and tests on paths and file names.
//
// Every file-system call goes through `env`. Names are compared by folding
// only the ASCII letters a to z; the separators are "\", ":" and "/".
#ifndef TARVOSE_GAME_QUAKE3_H_
#define TARVOSE_GAME_QUAKE3_H_

#include <string>
#include <string_view>

#include "game/game_installation.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/string_list.h"

namespace tarvo {

// The mod folders of an installation: sorted, entries description=folder
// (or the bare folder), each entry held once.
class ModList : public StringList {
 public:
  ModList() : StringList(/*sorted=*/true) {}
};

// Adds to `list` the mod folders of `installation`: the sub-folders of its
// home path and its base path that hold a ".pk3" file (any case), merged (a
// folder name found in both is one mod, listed when either of its folders
// holds an archive). With `with_descriptions` each entry is
// description=folder, else the folder name. The description is
// "Standard Q3" for baseq3 (any case), else the first line of the folder's
// "description.txt" (any case, the home path's first) without colour codes,
// else the folder name. Hidden folders are skipped. A description.txt that
// cannot be read throws IoError; entries added before that stay.
void FillModList(Env& env, const GameInstallation& installation, StringList& list,
                 bool with_descriptions);

// True when a file search for `path` (wildcards allowed) finds an entry
// that is not hidden, file or folder. The empty text, "/" and a path
// ending with a separator give false.
bool PathExists(Env& env, std::string_view path);

// True when the extension of `file_name` is ".bsp" in any case.
bool IsMapFileName(std::string_view file_name);

}  // namespace tarvo

#endif  // TARVOSE_GAME_QUAKE3_H_
