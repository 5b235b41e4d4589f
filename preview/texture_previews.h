// The pictures of the textures of one game installation, for the window.
// The archives are indexed once in the background; each picture is found,
// read (its archive held open for the next) and decoded on demand, off the
// window's thread, and its thumbnail kept by name. No call waits for any of that work.
//
// Every function is called on the thread that made the object (the
// window's); the callbacks run there too.
#ifndef TARVOSE_PREVIEW_TEXTURE_PREVIEWS_H_
#define TARVOSE_PREVIEW_TEXTURE_PREVIEWS_H_

#include <QEvent>
#include <QImage>
#include <QObject>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/archive_cache.h"
#include "game/texture_index.h"
#include "platform/env.h"
#include "preview/thumbnail_cache.h"
#include "preview/work_queue.h"

namespace tarvo {

// A QObject so that finished work can be handed back to its thread.
class TexturePreviews : public QObject {
 public:
  // Memory of the thumbnails kept (about 500 thumbnails of 128 x 128).
  static constexpr std::size_t kDefaultCacheBytes = 32 << 20;

  enum class State {
    kPending,    // being looked for; the picture-ready callback follows
    kPicture,    // `thumbnail` shows it
    kNoPicture,  // none found, or it did not decode
  };
  struct Preview {
    State state = State::kPending;
    QImage thumbnail;  // fits a square of kThumbnailSize
  };

  // `env` must outlive the object and allow calls from several threads at
  // once (see Env's thread contract; Env::Default() does).
  explicit TexturePreviews(Env& env, std::size_t cache_bytes = kDefaultCacheBytes,
                           QObject* parent = nullptr);
  // Waits for the work under way (a stopped index build ends early).
  ~TexturePreviews() override;

  // Looks for pictures in `search_folders` (best first, each ending with
  // "/") from now on: their index is built in the background, and what was
  // known of the previous folders is forgotten.
  void SetSearchFolders(std::vector<std::string> search_folders);

  // The preview of the texture `name` (as the map spells it): from the
  // cache, or kPending when its picture is looked for now (or as soon as
  // the index is ready).
  Preview Find(const std::string& name);

  // Called when the index of the folders is ready.
  void SetOnIndexReady(std::function<void()> callback) { on_index_ready_ = std::move(callback); }
  // Called with the name given to Find once its preview is in the cache.
  void SetOnPictureReady(std::function<void(const std::string&)> callback) {
    on_picture_ready_ = std::move(callback);
  }

  bool IndexReady() const { return index_ != nullptr; }
  bool event(QEvent* event) override;
  // The index, once it is ready; for figures and tests.
  std::shared_ptr<const TextureIndex> index() const { return index_; }
  const ThumbnailCache& cache() const { return cache_; }

 private:
  // Hands `done` to the object's thread, where it runs at the next turn of
  // its event loop. Called on the worker threads.
  void Finish(std::function<void()> done);
  void StartLookup(const std::string& key, const std::string& name);
  void IndexBuilt(int generation, std::shared_ptr<const TextureIndex> index);
  void PictureDecoded(int generation, const std::string& key, const std::string& name,
                      QImage thumbnail);

  Env& env_;
  // What the workers finished, waiting for the object's thread.
  std::mutex finished_mutex_;
  std::vector<std::function<void()>> finished_;
  int generation_ = 0;  // counts the SetSearchFolders calls
  std::shared_ptr<std::atomic<bool>> stop_build_;
  std::shared_ptr<const TextureIndex> index_;
  // The archives of the current folders, held open between pictures.
  std::shared_ptr<ArchiveCache> archives_;
  ThumbnailCache cache_;
  // Names asked for and not decoded yet, by NameKey.
  std::unordered_map<std::string, std::string> waiting_;
  int next_priority_ = 0;  // later requests first
  std::function<void()> on_index_ready_;
  std::function<void(const std::string&)> on_picture_ready_;
  // Last, so that it ends first: its end waits for the running work, which
  // may still hand results over.
  WorkQueue workers_;
};

}  // namespace tarvo

#endif  // TARVOSE_PREVIEW_TEXTURE_PREVIEWS_H_
