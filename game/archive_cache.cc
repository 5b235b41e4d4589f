#include "game/archive_cache.h"

namespace tarvo {

std::shared_ptr<ArchiveCache::Slot> ArchiveCache::SlotOf(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = slots_.begin(); it != slots_.end(); ++it) {
    if ((*it)->path == path) {
      slots_.splice(slots_.begin(), slots_, it);
      return slots_.front();
    }
  }
  auto slot = std::make_shared<Slot>();
  slot->path = path;
  slots_.push_front(slot);
  // A slot dropped here closes its archive once the last read of it ends.
  while (slots_.size() > capacity_) slots_.pop_back();
  return slot;
}

std::optional<std::string> ArchiveCache::Read(const std::string& path, const std::string& name,
                                              std::size_t max_bytes) {
  const std::shared_ptr<Slot> slot = SlotOf(path);
  std::lock_guard<std::mutex> reading(slot->reading);
  if (!slot->archive) {
    // Opened by the first reader; one that does not open is tried again
    // by the next read.
    slot->archive = Pk3Archive::Open(env_, path);
    std::lock_guard<std::mutex> lock(mutex_);
    ++opens_;
  }
  if (!slot->archive) return std::nullopt;
  return slot->archive->Read(name, max_bytes);
}

std::size_t ArchiveCache::open_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return slots_.size();
}

std::size_t ArchiveCache::opens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opens_;
}

}  // namespace tarvo
