// The file names of the game engines' programs, compared without regard to
// ASCII case.
#ifndef TARVOSE_GAME_ENGINE_NAMES_H_
#define TARVOSE_GAME_ENGINE_NAMES_H_

#include <string_view>

namespace tarvo {

enum class EngineKind {
  kNone,             // no engine's name
  kQuake3,           // "quake3.exe", "quake3", "ioquake3", "ioquake3.<arch>"
  kOpenArena,        // "openarena", "openarena.<arch>"
  kDedicatedServer,  // "ioq3ded", "oa_ded", each also with ".<arch>"
};

// The kind of engine a program of this file name (no folder) is. An
// architecture is a run of letters, digits and "_" ("x86_64", "exe").
EngineKind EngineKindOf(std::string_view file_name);

}  // namespace tarvo

#endif  // TARVOSE_GAME_ENGINE_NAMES_H_
