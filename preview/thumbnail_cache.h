// Thumbnails by name, the least recently used dropped beyond a memory
// limit. Not thread-safe: one thread (the window's) uses it.
#ifndef TARVOSE_PREVIEW_THUMBNAIL_CACHE_H_
#define TARVOSE_PREVIEW_THUMBNAIL_CACHE_H_

#include <QImage>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace tarvo {

class ThumbnailCache {
 public:
  // What an entry without a picture (a null image) counts for.
  static constexpr std::size_t kEntryBytes = 64;

  explicit ThumbnailCache(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // The thumbnail kept for `key` (a null image: known to have no
  // picture), now the most recently used; nullptr when none is kept.
  const QImage* Find(const std::string& key);
  // Keeps `thumbnail` for `key`, replacing what was kept, then drops the
  // least recently used entries until the total fits the limit (the new
  // entry stays even when it alone is larger).
  void Insert(const std::string& key, QImage thumbnail);
  void Clear();

  // Bytes of the kept pixels plus kEntryBytes per entry.
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    QImage thumbnail;
    std::size_t bytes;
  };
  static std::size_t CostOf(const QImage& thumbnail);

  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
  std::list<Entry> entries_;  // the most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> by_key_;
};

}  // namespace tarvo

#endif  // TARVOSE_PREVIEW_THUMBNAIL_CACHE_H_
