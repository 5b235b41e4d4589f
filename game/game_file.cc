#include "game/game_file.h"

#include <cstdint>
#include <memory>

#include "game/archive_cache.h"
#include "game/pk3_archive.h"
#include "platform/io_error.h"

namespace tarvo {

namespace {

std::optional<std::string> ReadLooseFile(Env& env, const GameFile& file, std::size_t max_bytes) {
  try {
    std::unique_ptr<File> in = env.Open(file.path, OpenMode::kRead);
    const std::int64_t size = in->Size();
    if (size < 0 || static_cast<std::uint64_t>(size) > max_bytes) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ReadExactly(*in, bytes.data(), bytes.size());
    return bytes;
  } catch (const IoError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> ReadGameFile(Env& env, const GameFile& file, std::size_t max_bytes) {
  if (!file.archived.empty()) {
    std::unique_ptr<Pk3Archive> archive = Pk3Archive::Open(env, file.path);
    if (!archive) return std::nullopt;
    return archive->Read(file.archived, max_bytes);
  }
  return ReadLooseFile(env, file, max_bytes);
}

std::optional<std::string> ReadGameFile(Env& env, ArchiveCache& archives, const GameFile& file,
                                        std::size_t max_bytes) {
  if (!file.archived.empty()) return archives.Read(file.path, file.archived, max_bytes);
  return ReadLooseFile(env, file, max_bytes);
}

}  // namespace tarvo
