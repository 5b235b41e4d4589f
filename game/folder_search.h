// Looking up names in a folder without regard to ASCII case, as the game
// engine does for its archives and descriptions on every system.
#ifndef TARVOSE_GAME_FOLDER_SEARCH_H_
#define TARVOSE_GAME_FOLDER_SEARCH_H_

#include <string>
#include <string_view>

#include "platform/env.h"

namespace tarvo {

// The name, as the file system spells it, of a file (not a folder) in
// `folder` called `name` in any case; empty when there is none. A name
// spelled exactly as asked wins over other spellings.
std::string FindFileNoCase(Env& env, std::string_view folder, std::string_view name);

// True when `folder` directly holds a file whose name ends with
// `extension` (such as ".pk3") in any case.
bool HoldsFileWithExtension(Env& env, std::string_view folder, std::string_view extension);

}  // namespace tarvo

#endif  // TARVOSE_GAME_FOLDER_SEARCH_H_
