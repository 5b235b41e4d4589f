// One file of a game folder: a loose file, or an entry of an archive.
#ifndef TARVOSE_GAME_GAME_FILE_H_
#define TARVOSE_GAME_GAME_FILE_H_

#include <cstddef>
#include <optional>
#include <string>

#include "platform/env.h"

namespace tarvo {

struct GameFile {
  std::string path;      // the loose file, or the archive that holds it
  std::string archived;  // the name inside the archive; empty for a loose file
  bool operator==(const GameFile&) const = default;
};

// The bytes of `file`; none when it cannot be read (an IoError of `env`, a
// damaged archive or entry) or holds more than `max_bytes`.
std::optional<std::string> ReadGameFile(Env& env, const GameFile& file, std::size_t max_bytes);

class ArchiveCache;
// The same, an archived file read through `archives` (which holds its
// archive open for the next read).
std::optional<std::string> ReadGameFile(Env& env, ArchiveCache& archives, const GameFile& file,
                                        std::size_t max_bytes);

}  // namespace tarvo

#endif  // TARVOSE_GAME_GAME_FILE_H_
