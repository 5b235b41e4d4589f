#include "preview/texture_previews.h"

#include <QCoreApplication>
#include <climits>
#include <optional>
#include <utility>

#include "game/archive_cache.h"
#include "game/game_file.h"
#include "game/picture_lookup.h"
#include "game/texture_name.h"
#include "preview/thumbnail.h"

namespace tarvo {
namespace {

// The index build and one decode at a time beside it.
constexpr int kWorkerThreads = 2;

// The event that tells the object's thread that work has finished.
const QEvent::Type kWorkFinished = static_cast<QEvent::Type>(QEvent::registerEventType());

// Qt's event queue hands an event over under a lock ThreadSanitizer cannot
// see; these mark the hand-over so that it knows what the worker did before
// posting happened before the object's thread reads it. Nothing elsewhere.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
void MarkPosted(void* address) { __tsan_release(address); }
void MarkReceived(void* address) { __tsan_acquire(address); }
#else
void MarkPosted(void*) {}
void MarkReceived(void*) {}
#endif

QImage LoadThumbnail(Env& env, ArchiveCache& archives, const TextureIndex& index,
                     const std::string& name) {
  const std::optional<PictureFile> picture = FindPicture(env, index, name);
  if (!picture) return {};
  const std::optional<std::string> bytes =
      ReadGameFile(env, archives, picture->file, kMaxPictureFileBytes);
  if (!bytes) return {};
  return DecodeThumbnail(QByteArray::fromStdString(*bytes), picture->name);
}

}  // namespace

TexturePreviews::TexturePreviews(Env& env, std::size_t cache_bytes, QObject* parent)
    : QObject(parent), env_(env), cache_(cache_bytes), workers_(kWorkerThreads) {}

TexturePreviews::~TexturePreviews() {
  if (stop_build_) stop_build_->store(true);
  workers_.Clear();
}

void TexturePreviews::Finish(std::function<void()> done) {
  bool first;
  {
    std::lock_guard<std::mutex> lock(finished_mutex_);
    first = finished_.empty();
    finished_.push_back(std::move(done));
  }
  // One event drains everything finished until it is handled.
  if (!first) return;
  auto* event = new QEvent(kWorkFinished);
  MarkPosted(event);
  QCoreApplication::postEvent(this, event);
}

bool TexturePreviews::event(QEvent* event) {
  MarkReceived(event);
  if (event->type() != kWorkFinished) return QObject::event(event);
  std::vector<std::function<void()>> finished;
  {
    std::lock_guard<std::mutex> lock(finished_mutex_);
    finished.swap(finished_);
  }
  for (std::function<void()>& done : finished) done();
  return true;
}

void TexturePreviews::SetSearchFolders(std::vector<std::string> search_folders) {
  if (stop_build_) stop_build_->store(true);
  workers_.Clear();
  stop_build_ = std::make_shared<std::atomic<bool>>(false);
  const int generation = ++generation_;
  index_.reset();
  archives_ = std::make_shared<ArchiveCache>(env_);
  cache_.Clear();
  std::shared_ptr<std::atomic<bool>> stop = stop_build_;
  workers_.Start(
      [this, generation, stop, folders = std::move(search_folders)] {
        auto index =
            std::make_shared<const TextureIndex>(BuildTextureIndex(env_, folders, stop.get()));
        Finish([this, generation, index] { IndexBuilt(generation, index); });
      },
      INT_MAX);
}

TexturePreviews::Preview TexturePreviews::Find(const std::string& name) {
  const std::string key = NameKey(name);
  if (const QImage* thumbnail = cache_.Find(key)) {
    return {thumbnail->isNull() ? State::kNoPicture : State::kPicture, *thumbnail};
  }
  if (waiting_.emplace(key, name).second && index_) StartLookup(key, name);
  return {};
}

void TexturePreviews::StartLookup(const std::string& key, const std::string& name) {
  const int generation = generation_;
  std::shared_ptr<const TextureIndex> index = index_;
  std::shared_ptr<ArchiveCache> archives = archives_;
  if (next_priority_ < INT_MAX - 1) ++next_priority_;
  workers_.Start(
      [this, generation, index, archives, key, name] {
        QImage thumbnail = LoadThumbnail(env_, *archives, *index, name);
        Finish([this, generation, key, name, thumbnail = std::move(thumbnail)] {
          PictureDecoded(generation, key, name, thumbnail);
        });
      },
      next_priority_);
}

void TexturePreviews::IndexBuilt(int generation, std::shared_ptr<const TextureIndex> index) {
  if (generation != generation_) return;
  index_ = std::move(index);
  if (on_index_ready_) on_index_ready_();
  for (const auto& [key, name] : waiting_) StartLookup(key, name);
}

void TexturePreviews::PictureDecoded(int generation, const std::string& key,
                                     const std::string& name, QImage thumbnail) {
  if (generation != generation_) return;
  waiting_.erase(key);
  cache_.Insert(key, std::move(thumbnail));
  if (on_picture_ready_) on_picture_ready_(name);
}

}  // namespace tarvo
