#include "preview/thumbnail_cache.h"

namespace tarvo {

std::size_t ThumbnailCache::CostOf(const QImage& thumbnail) {
  return kEntryBytes + static_cast<std::size_t>(thumbnail.sizeInBytes());
}

const QImage* ThumbnailCache::Find(const std::string& key) {
  auto it = by_key_.find(key);
  if (it == by_key_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, it->second);
  return &it->second->thumbnail;
}

void ThumbnailCache::Insert(const std::string& key, QImage thumbnail) {
  auto it = by_key_.find(key);
  if (it != by_key_.end()) {
    bytes_ -= it->second->bytes;
    entries_.erase(it->second);
    by_key_.erase(it);
  }
  const std::size_t cost = CostOf(thumbnail);
  entries_.push_front(Entry{key, std::move(thumbnail), cost});
  by_key_[key] = entries_.begin();
  bytes_ += cost;
  while (bytes_ > max_bytes_ && entries_.size() > 1) {
    bytes_ -= entries_.back().bytes;
    by_key_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

void ThumbnailCache::Clear() {
  entries_.clear();
  by_key_.clear();
  bytes_ = 0;
}

}  // namespace tarvo
