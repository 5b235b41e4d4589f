// What the wizard needs to know about a Quake III Arena installation: the
// game executable, its mod folders, and a few tests on paths and file names.
//
// Every file-system call goes through `env`. Names are compared by folding
// only the ASCII letters a to z; the separators are "\", ":" and "/".
#ifndef TARVOSE_COMMON_QUAKE3_H_
#define TARVOSE_COMMON_QUAKE3_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/game_installation.h"
#include "common/paths.h"
#include "platform/env.h"
#include "platform/string_list.h"

namespace tarvo {

// A set of file kinds, tested by IsFileKind.
using FileKinds = std::uint8_t;
inline constexpr FileKinds FileKindImage = 1;    // ".TGA" or ".JPG"
inline constexpr FileKinds FileKindTGA = 2;      // ".TGA"
inline constexpr FileKinds FileKindJPG = 4;      // ".JPG"
inline constexpr FileKinds FileKindShader = 8;   // ".SHADER"
inline constexpr FileKinds FileKindWAV = 16;     // ".WAV"
inline constexpr FileKinds FileKindBSP = 32;     // ".BSP"

// The mod folders of an installation: sorted, entries description=folder
// (or the bare folder), each entry held once.
class ModList : public StringList {
 public:
  ModList() : StringList(/*sorted=*/true) {}
};

// True when `path` names an existing file called "quake3.exe" (or, the
// engine's names on this system, "quake3", "ioquake3", or "ioquake3."
// followed by an architecture such as "x86_64"; any case) whose folder part
// is at least 5 characters long and holds "baseq3/pak0.pk3".
bool IsQuake3Exe(Env& env, std::string_view path);

// Adds to `list` one entry per visible sub-folder of the folder of
// `game_exe` that directly holds a ".pk3" file (any case): description=folder when
// `with_descriptions`, else the folder name. The description is
// "Standard Q3" for baseq3 (any case), else the first line of the folder's
// "description.txt" (any case) without colour codes, else the folder name.
// A description.txt that cannot be read throws IoError; entries added
// before that stay.
void FillModList(Env& env, std::string_view game_exe, StringList& list,
                 bool with_descriptions);
// The same for an installation: the mod folders of its home path and its
// base path, merged (a folder name found in both is one mod, listed when
// either of its folders holds an archive, its description taken from the
// home path first). Archive and description names match in any case.
void FillModList(Env& env, const GameInstallation& installation,
                 StringList& list, bool with_descriptions);

// True when a file search for `path` (wildcards allowed) finds an entry
// that is not hidden, file or folder. The empty text, "/" and a path
// ending with a separator give false.
bool PathExists(Env& env, std::string_view path);

// True when the extension of `file_name` (upper-cased) is one of the kinds
// in `kinds`.
bool IsFileKind(FileKinds kinds, std::string_view file_name);

}  // namespace tarvo

#endif  // TARVOSE_COMMON_QUAKE3_H_
