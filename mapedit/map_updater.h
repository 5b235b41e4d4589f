// Writes new surface flags into a map without recompiling it.
#ifndef TARVOSE_MAPEDIT_MAP_UPDATER_H_
#define TARVOSE_MAPEDIT_MAP_UPDATER_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "library/library_list.h"
#include "library/library_lookup.h"
#include "platform/env.h"
#include "platform/file_fill.h"
#include "platform/string_list.h"
#include "surface/surface_parms.h"
#include "surface/texture_materials.h"

namespace tarvo {

// Both forms rewrite the file the path names once its links are followed,
// through a FileReplacement (platform/file_replacement.h), holding the
// map's lock: an update that finds the map locked by another one waits for
// it, at most 5 seconds, then fails with an IoError saying that a program
// holding the map open blocks it. Concurrent
// updates of one map, by either form in any program, thus apply one after
// the other. A failure leaves the map as it was. Holding the lock, an
// update first removes the copies that killed runs left beside the map
// (RemoveLeftoverTemporaries). The copy is filled the
// fastest way the file system offers (FillByFileSystem: a clone of the open,
// locked map, else a copy in the kernel), after which only the flags words
// that change are written into it; else it is read and written. The result
// is the same bytes whichever way is taken.

// Told about every record in file order: its key and whether it got a
// material.
using RecordObserver = std::function<void(std::string_view key, bool updated)>;

// Told how far the copy of a map has come: the bytes written so far and
// the map's size. Called after every block of the copy (once, with the
// whole size, for a clone), the last time with both equal; the copy is then
// flushed and takes the map's place.
using CopyProgress = std::function<void(std::int64_t copied, std::int64_t total)>;

// What a program with a user in front of it adds to an update. Each part
// may be empty; each is called on the thread the update runs on.
struct MapWriteHooks {
  CopyProgress progress;
  // Told, about every 50 ms, while another program holds the map's lock,
  // how long the update has waited; it may throw to stop waiting, which
  // ends the update with that exception and the map as it was. With it the
  // wait has no limit of its own: the user decides how long to wait.
  std::function<void(std::chrono::milliseconds waited)> lock_wait;
  // Given the map opened and locked, before anything is written: it may
  // throw to stop the update (the map left as it was), so that what it
  // checks cannot change before the copy.
  std::function<void(File& map)> check_map;
};

// The material of the first row whose texture equals the record's key (any
// case) is applied; records without a row keep their flags. `progress` may
// be empty.
void UpdateMapFlags(Env& env, const std::string& path, const TextureMaterials& rows,
                    const SurfaceParms& parms, const CopyProgress& progress = {});
// The same with the hooks of `hooks`.
void UpdateMapFlags(Env& env, const std::string& path, const TextureMaterials& rows,
                    const SurfaceParms& parms, const MapWriteHooks& hooks);

// The material that `library` gives the record's key is applied (a name
// that no material has gives the undefined one); returns how many records
// got one. `observer` may be empty.
std::int32_t UpdateMapFlags(Env& env, const std::string& path, const StringList& library,
                            const SurfaceParms& parms, const RecordObserver& observer,
                            CopyWay* way = nullptr);
// The same with a library as read from its file. `way`, when given, is
// told how the copy was made (platform/file_fill.h).
std::int32_t UpdateMapFlags(Env& env, const std::string& path, const LibraryList& library,
                            const SurfaceParms& parms, const RecordObserver& observer,
                            CopyWay* way = nullptr);
// The same with the part of a library that a run looked up; a key it was
// not read for makes it read the whole library.
std::int32_t UpdateMapFlags(Env& env, const std::string& path, const LibraryLookup& library,
                            const SurfaceParms& parms, const RecordObserver& observer,
                            CopyWay* way = nullptr);

}  // namespace tarvo

#endif  // TARVOSE_MAPEDIT_MAP_UPDATER_H_
