// What the library form of the map update would change in a map, found by
// reading the map only, so that a run can look without writing and an
// update that would change nothing can leave the map alone.
#ifndef TARVOSE_MAPEDIT_FLAG_CHANGES_H_
#define TARVOSE_MAPEDIT_FLAG_CHANGES_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_list.h"
#include "library/library_lookup.h"
#include "platform/env.h"
#include "platform/string_list.h"
#include "surface/surface_parms.h"

namespace tarvo {

// The material that `library` gives the record key `key`: the value of the
// first entry of that name in any case; none when there is no such entry or
// its value is empty. A value that names no material stands for the
// undefined one, which ApplyMaterial takes care of.
std::optional<std::string_view> LibraryMaterialOf(const StringList& library, std::string_view key);
// The same with a library as read from its file.
std::optional<std::string_view> LibraryMaterialOf(const LibraryList& library, std::string_view key);
std::optional<std::string_view> LibraryMaterialOf(const LibraryLookup& library,
                                                  std::string_view key);

// The counts of FindFlagChanges.
struct FlagChanges {
  // Records that get a material: what UpdateMapFlags would return.
  std::int32_t chosen = 0;
  // Of those, the records whose surface-flag word would become another.
  std::int32_t changed = 0;
};

// Told about every record in file order: its key, whether it gets a
// material, its flags word and the word it would get (the same when it
// gets none or its material sets the bits it has).
using FlagChangeObserver = std::function<void(std::string_view key, bool chosen,
                                              std::int32_t old_flags, std::int32_t new_flags)>;

// Reads the header and the textures records of the map at `path` (opened
// for reading only, its lock not taken, nothing written) and finds what
// UpdateMapFlags with `library` would do to each record. A header that is
// no valid map's, or a textures lump that runs past the end of the file, is
// an IoError, as in the update. `observer` may be empty.
FlagChanges FindFlagChanges(Env& env, const std::string& path, const StringList& library,
                            const SurfaceParms& parms, const FlagChangeObserver& observer = {});
FlagChanges FindFlagChanges(Env& env, const std::string& path, const LibraryList& library,
                            const SurfaceParms& parms, const FlagChangeObserver& observer = {});
FlagChanges FindFlagChanges(Env& env, const std::string& path, const LibraryLookup& library,
                            const SurfaceParms& parms, const FlagChangeObserver& observer = {});

// The keys of the map's texture records, in file order, read as
// FindFlagChanges reads them (the same errors): what a library must answer
// for an update of the map.
std::vector<std::string> MapTextureKeys(Env& env, const std::string& path);

}  // namespace tarvo

#endif  // TARVOSE_MAPEDIT_FLAG_CHANGES_H_
