#include "mapedit/map_updater.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "bsp/bsp_file.h"
#include "bsp/shader_record.h"
#include "bsp/textures_lump.h"
#include "common/text.h"
#include "mapedit/flag_changes.h"
#include "mapedit/patching_copy.h"
#include "platform/aligned_buffer.h"
#include "platform/file_fill.h"
#include "platform/file_replacement.h"
#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/text_compare.h"
#include "surface/material_map.h"

namespace tarvo {
namespace {

// The map that the program copies itself goes in blocks of this size, at
// offsets that are multiples of it, through one buffer: large enough that
// the update runs as fast as a plain copy of the file (8 KiB blocks made
// it almost twice as slow), small enough that memory does not grow with
// the map.
constexpr std::size_t kCopyBlock = 1 << 20;
// The block of a file system that shares blocks between files (4 KiB on
// XFS and btrfs as made by default): the unit that a write into a clone
// makes its own.
constexpr std::size_t kFileSystemBlock = 4096;

// The material of a record's key, found in any case; the first entry of a
// name counts. None leaves the record alone.
class MaterialTable {
 public:
  virtual ~MaterialTable() = default;
  virtual std::optional<std::string_view> Find(std::string_view key) const = 0;
};

// The wizard's rows: every row has a material. The table points into the
// rows, which outlive it.
class RowTable : public MaterialTable {
 public:
  explicit RowTable(const TextureMaterials& rows) {
    table_.reserve(rows.Count());
    for (const TextureMaterial& row : rows.All()) table_.try_emplace(row.texture, row.material);
  }
  std::optional<std::string_view> Find(std::string_view key) const override {
    auto found = table_.find(key);
    if (found == table_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<std::string_view, std::string_view, TextAnsiHash, SameTextAnsiEqual> table_;
};

// A library (a StringList, a LibraryList or a LibraryLookup) through its
// own index, as FindFlagChanges reads it.
template <typename Library>
class LibraryTable : public MaterialTable {
 public:
  explicit LibraryTable(const Library& library) : library_(library) {}
  std::optional<std::string_view> Find(std::string_view key) const override {
    return LibraryMaterialOf(library_, key);
  }

 private:
  const Library& library_;
};

// How long a run waits for another one updating the same map.
constexpr std::chrono::seconds kLockWait(5);
// How often a wait without a limit tells its hook how long it has waited.
constexpr std::chrono::milliseconds kLockWaitReport(50);

// Takes the exclusive lock of `lock` within the wait allowed: 5 seconds,
// or, with `waiting`, as long as `waiting` does not throw.
bool TakeLock(File& lock, std::chrono::steady_clock::time_point end,
              const std::function<void(std::chrono::milliseconds)>& waiting) {
  using Clock = std::chrono::steady_clock;
  if (!waiting) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return LockExclusiveWithin(lock, std::max(left, std::chrono::milliseconds(0)));
  }
  const Clock::time_point start = Clock::now();
  while (!LockExclusiveWithin(lock, kLockWaitReport)) {
    waiting(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
  }
  return true;
}

// Takes the map's lock: every update of the map, from either program,
// holds it from reading the map until the new content has replaced it, so
// that concurrent updates apply one after the other and none is lost. A
// run that waited may hold the lock of a file that the rename has just
// replaced: it must take the lock of the new file of that name.
std::unique_ptr<File> LockMap(Folder& folder, const std::string& name,
                              const std::function<void(std::chrono::milliseconds)>& waiting) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + kLockWait;
  for (;;) {
    std::unique_ptr<File> lock = folder.OpenLockOf(name);
    if (!TakeLock(*lock, end, waiting)) {
      // Any program may lock the map through a handle it holds open, a
      // reader too; the lock then lasts while it keeps the map open.
      throw IoError("update", folder.path() + name,
                    "the map is locked by another program, one that holds it open "
                    "(tried for " +
                        std::to_string(kLockWait.count()) + " seconds)");
    }
    if (folder.IdentityOf(FileNamePart(lock->path())) == lock->Identity()) return lock;
  }
}

// Counts the bytes written to the copy and tells `progress` of them.
class CopyCounter {
 public:
  CopyCounter(const CopyProgress& progress, std::int64_t total)
      : progress_(progress), total_(total) {}
  void Wrote(std::size_t bytes) {
    copied_ += static_cast<std::int64_t>(bytes);
    if (progress_) progress_(copied_, total_);
  }

 private:
  const CopyProgress& progress_;
  const std::int64_t total_;
  std::int64_t copied_ = 0;
};

// The buffer for copying or reading `bytes` bytes: kCopyBlock, or less
// where they are fewer, and room for one record at least.
std::size_t CopyBlockFor(std::int64_t bytes) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(
      bytes, static_cast<std::int64_t>(kShaderRecordSize), static_cast<std::int64_t>(kCopyBlock)));
}

// Gives the record at `bytes` the material that the table names for its
// key, changing only its flags word; true when it got one.
bool UpdateRecord(char* bytes, const MaterialTable& table, const SurfaceParms& parms,
                  const RecordObserver& observer) {
  std::string key = ShaderKey(std::string_view(bytes, kShaderNameSize));
  std::optional<std::string_view> chosen = table.Find(key);
  bool updated = chosen.has_value();
  if (updated) {
    char* flags_word = bytes + kShaderNameSize;
    std::int32_t flags = LE4ToInt(std::string_view(flags_word, 4));
    std::string changed = IntToLE4(ApplyMaterial(parms, flags, *chosen));
    std::copy(changed.begin(), changed.end(), flags_word);
  }
  if (observer) observer(key, updated);
  return updated;
}

// Copies the open map into `out`, rewriting the flags of every record whose
// key the table names. Returns how many records got a material.
std::int32_t CopyWithNewFlags(File& map, File& out, const MaterialTable& table,
                              const SurfaceParms& parms, const RecordObserver& observer,
                              const CopyProgress& progress, CopyWay* way) {
  LumpDirectory directory{};
  std::int32_t status = ReadBspHeader(map, directory);
  if (status != kBspLoaded) {
    throw IoError("update", map.path(),
                  std::string("the file is no valid map (any more): ") + BspStatusText(status));
  }
  const std::int64_t size = map.Size();
  const LumpEntry& lump = directory[kTexturesLump];
  CheckTexturesLump(lump, size, map.path());

  CopyCounter counter(progress, size);
  std::int32_t count = 0;

  *way = FillByFileSystem(map, out, size);
  if (*way == CopyWay::kStream) {
    // Blocks no larger than the map needs: a small map does not pay for a
    // block it never fills.
    const std::size_t block = CopyBlockFor(size);
    // Room for the whole copy first, so that the file system need not
    // find it block by block as the copy is flushed.
    out.Reserve(size);
    CopyPatchingRecords(
        map, out, RecordSpan{lump.offset, RecordCount(lump)}, block,
        [&](char* record) {
          if (UpdateRecord(record, table, parms, observer)) ++count;
        },
        [&](std::size_t bytes) { counter.Wrote(bytes); });
  } else {
    // The copy is whole already: only the flags words that change are
    // written into it, at their offsets. Words closer together than a
    // block of the file system go in one write with the bytes between
    // them, as they are: a write touches no block that holds no changed
    // word, and a lump of changes costs a few calls, not two per record.
    // The records are read through one buffer, no larger than they need.
    const std::size_t block = CopyBlockFor(lump.length);
    AlignedBuffer buffer(block);
    counter.Wrote(static_cast<std::size_t>(size));
    map.Seek(lump.offset);
    std::int64_t records_at = lump.offset;
    ReadRecordBlocks(map, RecordCount(lump), buffer.data(), block,
                     [&](char* records, std::size_t n) {
                       std::size_t run_begin = 0, run_end = 0;  // a run of changed words
                       auto write_run = [&] {
                         if (run_end == run_begin) return;
                         out.Seek(records_at + static_cast<std::int64_t>(run_begin));
                         WriteAll(out, records + run_begin, run_end - run_begin);
                         run_begin = run_end = 0;
                       };
                       for (std::size_t r = 0; r < n; ++r) {
                         char* record = records + r * kShaderRecordSize;
                         char old_word[4];
                         std::copy_n(record + kShaderNameSize, 4, old_word);
                         if (UpdateRecord(record, table, parms, observer)) ++count;
                         if (std::equal(old_word, old_word + 4, record + kShaderNameSize)) {
                           continue;
                         }
                         const std::size_t word = r * kShaderRecordSize + kShaderNameSize;
                         if (run_end != run_begin && word - run_end >= kFileSystemBlock) {
                           write_run();
                         }
                         if (run_end == run_begin) run_begin = word;
                         run_end = word + 4;
                       }
                       write_run();
                       records_at += static_cast<std::int64_t>(n * kShaderRecordSize);
                     });
  }

  if (out.Size() != size || map.Size() != size) {
    throw IoError("update", map.path(), "the map changed while it was being updated");
  }
  return count;
}

// Rewrites the map (the file behind its links) through a FileReplacement,
// holding the map's lock. The links are followed once, to find the map's
// folder, which is held open from then on; the map is opened in it, and
// the new map replaces the file that was opened or nothing. On any failure
// the map stays as it was.
std::int32_t RewriteMap(Env& env, const std::string& map_path, const MaterialTable& table,
                        const SurfaceParms& parms, const RecordObserver& observer,
                        const MapWriteHooks& hooks, CopyWay* way = nullptr) {
  CopyWay unused;
  if (way == nullptr) way = &unused;
  FileLocation location = LocateFile(env, map_path);
  Folder& folder = *location.folder;
  std::unique_ptr<File> lock = LockMap(folder, location.name, hooks.lock_wait);
  // What killed updates of this map left: with the lock held no other
  // update of it is between naming its copy and the rename, and any other
  // writer holds its copy until its rename is over, so that only orphans go.
  RemoveLeftoverTemporaries(folder, location.name);
  std::unique_ptr<File> map = folder.Open(location.name, OpenMode::kReadBeforeReplace);
  if (!map) ThrowSystemError("open", folder.path() + location.name, ENOENT);
  if (hooks.check_map) hooks.check_map(*map);
  FileReplacement replacement(env, folder, location.name, map.get());
  std::int32_t count =
      CopyWithNewFlags(*map, replacement.file(), table, parms, observer, hooks.progress, way);
  replacement.Commit(map.get());
  // The lock goes once the new map is in place.
  lock->Close();
  return count;
}

}  // namespace

void UpdateMapFlags(Env& env, const std::string& path, const TextureMaterials& rows,
                    const SurfaceParms& parms, const CopyProgress& progress) {
  MapWriteHooks hooks;
  hooks.progress = progress;
  RewriteMap(env, path, RowTable(rows), parms, {}, hooks);
}

void UpdateMapFlags(Env& env, const std::string& path, const TextureMaterials& rows,
                    const SurfaceParms& parms, const MapWriteHooks& hooks) {
  RewriteMap(env, path, RowTable(rows), parms, {}, hooks);
}

std::int32_t UpdateMapFlags(Env& env, const std::string& path, const StringList& library,
                            const SurfaceParms& parms, const RecordObserver& observer,
                            CopyWay* way) {
  return RewriteMap(env, path, LibraryTable(library), parms, observer, MapWriteHooks{}, way);
}

std::int32_t UpdateMapFlags(Env& env, const std::string& path, const LibraryList& library,
                            const SurfaceParms& parms, const RecordObserver& observer,
                            CopyWay* way) {
  return RewriteMap(env, path, LibraryTable(library), parms, observer, MapWriteHooks{}, way);
}

std::int32_t UpdateMapFlags(Env& env, const std::string& path, const LibraryLookup& library,
                            const SurfaceParms& parms, const RecordObserver& observer,
                            CopyWay* way) {
  return RewriteMap(env, path, LibraryTable(library), parms, observer, MapWriteHooks{}, way);
}

}  // namespace tarvo
