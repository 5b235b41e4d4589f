#include "mapedit/flag_changes.h"

#include <algorithm>
#include <memory>

#include "bsp/bsp_file.h"
#include "bsp/shader_record.h"
#include "bsp/textures_lump.h"
#include "common/text.h"
#include "platform/io_error.h"
#include "surface/material_map.h"

namespace tarvo {
namespace {

// The records are read in blocks of at most this many bytes: a large lump
// costs few reads, and memory does not grow with it.
constexpr std::size_t kRecordBlock = 1 << 16;

}  // namespace

std::optional<std::string_view> LibraryMaterialOf(const StringList& library, std::string_view key) {
  int found = library.IndexOfName(key);
  if (found < 0) return std::nullopt;
  std::string_view value = StringList::ValueOf(library[static_cast<std::size_t>(found)]);
  if (value.empty()) return std::nullopt;
  return value;
}

namespace {

template <typename Library>
std::optional<std::string_view> ValueAsMaterial(const Library& library, std::string_view key) {
  std::string_view value = library.Value(key);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string_view> LibraryMaterialOf(const LibraryList& library,
                                                  std::string_view key) {
  return ValueAsMaterial(library, key);
}

std::optional<std::string_view> LibraryMaterialOf(const LibraryLookup& library,
                                                  std::string_view key) {
  return ValueAsMaterial(library, key);
}

namespace {

// Reads the header and the textures records of the map at `path` (for
// reading only) and calls visit(key, flags) for each record in file order.
template <typename Visit>
void VisitRecords(Env& env, const std::string& path, Visit&& visit) {
  std::unique_ptr<File> map = env.Open(path, OpenMode::kRead);
  LumpDirectory directory{};
  std::int32_t status = ReadBspHeader(*map, directory);
  if (status != kBspLoaded) {
    throw IoError("check", path,
                  std::string("the file is no valid map (any more): ") + BspStatusText(status));
  }
  const LumpEntry& lump = directory[kTexturesLump];
  CheckTexturesLump(lump, map->Size(), path);
  const std::int64_t count = RecordCount(lump);

  const auto block = static_cast<std::size_t>(std::clamp<std::int64_t>(
      count * static_cast<std::int64_t>(kShaderRecordSize),
      static_cast<std::int64_t>(kShaderRecordSize), static_cast<std::int64_t>(kRecordBlock)));
  std::unique_ptr<char[]> buffer(new char[block]);
  map->Seek(lump.offset);
  ReadRecordBlocks(*map, count, buffer.get(), block, [&](char* records, std::size_t n) {
    for (std::size_t r = 0; r < n; ++r) {
      const char* record = records + r * kShaderRecordSize;
      visit(ShaderKey(std::string_view(record, kShaderNameSize)),
            LE4ToInt(std::string_view(record + kShaderNameSize, 4)));
    }
  });
  map->Close();
}

// FindFlagChanges with any kind of library.
template <typename Library>
FlagChanges FindChanges(Env& env, const std::string& path, const Library& library,
                        const SurfaceParms& parms, const FlagChangeObserver& observer) {
  FlagChanges changes;
  VisitRecords(env, path, [&](const std::string& key, std::int32_t old_flags) {
    std::int32_t new_flags = old_flags;
    const std::optional<std::string_view> material = LibraryMaterialOf(library, key);
    if (material) {
      new_flags = ApplyMaterial(parms, old_flags, *material);
      ++changes.chosen;
      if (new_flags != old_flags) ++changes.changed;
    }
    if (observer) observer(key, material.has_value(), old_flags, new_flags);
  });
  return changes;
}

}  // namespace

FlagChanges FindFlagChanges(Env& env, const std::string& path, const StringList& library,
                            const SurfaceParms& parms, const FlagChangeObserver& observer) {
  return FindChanges(env, path, library, parms, observer);
}

FlagChanges FindFlagChanges(Env& env, const std::string& path, const LibraryList& library,
                            const SurfaceParms& parms, const FlagChangeObserver& observer) {
  return FindChanges(env, path, library, parms, observer);
}

FlagChanges FindFlagChanges(Env& env, const std::string& path, const LibraryLookup& library,
                            const SurfaceParms& parms, const FlagChangeObserver& observer) {
  return FindChanges(env, path, library, parms, observer);
}

std::vector<std::string> MapTextureKeys(Env& env, const std::string& path) {
  std::vector<std::string> keys;
  VisitRecords(env, path,
               [&keys](std::string key, std::int32_t) { keys.push_back(std::move(key)); });
  return keys;
}

}  // namespace tarvo
