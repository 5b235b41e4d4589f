// Archives held open between reads, so that a picture costs the read and
// the decoding of its entry only, not the opening of its archive and the
// reading of its directory again.
#ifndef TARVOSE_GAME_ARCHIVE_CACHE_H_
#define TARVOSE_GAME_ARCHIVE_CACHE_H_

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "game/pk3_archive.h"
#include "platform/env.h"

namespace tarvo {

// At most `capacity` archives of `env` open at once, the least recently
// used closed first. Safe to use from several threads at once: one read of
// an archive at a time, reads of different archives side by side. An
// archive stays as it was opened: a file replaced on disk later is read as
// the open one was until it is closed.
class ArchiveCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 16;

  explicit ArchiveCache(Env& env, std::size_t capacity = kDefaultCapacity)
      : env_(env), capacity_(capacity < 1 ? 1 : capacity) {}
  ArchiveCache(const ArchiveCache&) = delete;
  ArchiveCache& operator=(const ArchiveCache&) = delete;

  // The entry `name` of the archive `path`, as Pk3Archive::Read gives it;
  // none when the archive does not open.
  std::optional<std::string> Read(const std::string& path, const std::string& name,
                                  std::size_t max_bytes);

  // How many archives are open now; how many times one was opened.
  std::size_t open_count() const;
  std::size_t opens() const;

 private:
  struct Slot {
    std::string path;
    std::mutex reading;  // one read of the archive at a time
    std::unique_ptr<Pk3Archive> archive;
  };
  std::shared_ptr<Slot> SlotOf(const std::string& path);

  Env& env_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::list<std::shared_ptr<Slot>> slots_;  // the most recently used first
  std::size_t opens_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_GAME_ARCHIVE_CACHE_H_
