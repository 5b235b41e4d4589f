// Map files of any content through the header check, the texture listing
// and both forms of the update (and the look at what the library form would
// change), on a file kept in memory. The expectations
// come from a plain reading of the layout written here: a valid header and
// a textures lump inside the file give the listed rows and a map that
// differs only in the surface-flag words of the named records; anything
// else fails with an IoError that leaves the file byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bsp/bsp_file.h"
#include "fuzz/fuzz_check.h"
#include "mapedit/flag_changes.h"
#include "mapedit/map_updater.h"
#include "mapedit/texture_listing.h"
#include "platform/io_error.h"
#include "platform/text_compare.h"
#include "surface/material_map.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

const char* const kMap = "/maps/m.bsp";
const char* const kMaterials[] = {"None", "Metal", "Wood", "Stone", "Hollow"};

SurfaceParms MakeParms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152", "4194304"};
  const char* values[] = {"0", "1", "2", "4", "3"};
  for (int i = 0; i < 5; ++i) p.MaterialList.SetValue(kMaterials[i], values[i]);
  return p;
}

std::int32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return static_cast<std::int32_t>(v);
}

std::string Le32Bytes(std::int32_t value) {
  std::uint32_t v = static_cast<std::uint32_t>(value);
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  return out;
}

// The name a record goes by: up to its first NUL, cut at "//", without
// spaces at either end.
std::string KeyOf(std::string_view name_bytes) {
  std::string_view key = name_bytes.substr(0, name_bytes.find('\0'));
  key = key.substr(0, key.find("//"));
  std::size_t begin = key.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  return std::string(key.substr(begin, key.find_last_not_of(' ') - begin + 1));
}

struct Layout {
  std::int32_t status = kBspNotLoaded;
  std::int32_t offset = 0, length = 0;
  std::int64_t records = 0;
  bool lump_inside = false;
};

Layout ReadLayout(const std::string& map) {
  Layout l;
  if (map.size() < 144) {
    l.status = kBspTooShort;
  } else if (map.compare(0, 4, "IBSP") != 0) {
    l.status = kBspNoIdString;
  } else if (Le32(map, 4) != 46) {
    l.status = kBspWrongVersion;
  } else {
    l.status = kBspLoaded;
    l.offset = Le32(map, 16);
    l.length = Le32(map, 20);
    l.records = l.length < 72 ? 0 : l.length / 72;
    l.lump_inside =
        l.offset >= 0 && l.offset + 72 * l.records <= static_cast<std::int64_t>(map.size());
  }
  return l;
}

struct Record {
  std::string key;
  std::int32_t flags, contents;
  std::size_t flags_at;  // where its flags word is in the file
};

std::vector<Record> RecordsOf(const std::string& map, const Layout& l) {
  std::vector<Record> records;
  records.reserve(static_cast<std::size_t>(l.records));
  for (std::int64_t i = 0; i < l.records; ++i) {
    std::size_t at = static_cast<std::size_t>(l.offset + 72 * i);
    records.push_back({KeyOf(std::string_view(map).substr(at, 64)), Le32(map, at + 64),
                       Le32(map, at + 68), at + 64});
  }
  return records;
}

// The file must be `expected`, and nothing else may be left in the folder.
void CheckFiles(MemoryEnv& env, const std::string& expected) {
  FUZZ_CHECK(env.GetFile(kMap) == expected);
  FUZZ_CHECK(env.FilePaths() == std::vector<std::string>{kMap});
}

void FuzzOne(const std::string& map) {
  static const SurfaceParms parms = MakeParms();
  MemoryEnv env;
  env.PutFile(kMap, map);
  const Layout layout = ReadLayout(map);
  const bool updatable = layout.status == kBspLoaded && layout.lump_inside;

  BspState state;
  LoadBSP(env, kMap, state);
  FUZZ_CHECK(state.BspStatus == layout.status);
  if (layout.status == kBspLoaded) {
    FUZZ_CHECK(state.Directory[kTexturesLump].offset == layout.offset);
    FUZZ_CHECK(state.Directory[kTexturesLump].length == layout.length);
  }

  // The listing: one row per solid record not named "noshader".
  TextureMaterials rows;
  rows.Append("untouched", "None");
  bool listed = false;
  try {
    ListMapTextures(env, kMap, parms, state, rows);
    listed = true;
  } catch (const IoError&) {
  }
  FUZZ_CHECK(listed == (layout.status != kBspLoaded || layout.lump_inside));
  const std::vector<Record> records = updatable ? RecordsOf(map, layout) : std::vector<Record>{};
  if (layout.status != kBspLoaded) {
    FUZZ_CHECK(rows.Count() == 1 && rows.Texture(0) == "untouched");
  } else if (updatable) {
    std::size_t row = 0;
    for (const Record& r : records) {
      if ((r.contents & 1) == 0 || UpperAscii(r.key) == "NOSHADER") continue;
      FUZZ_CHECK(row < rows.Count());
      FUZZ_CHECK(rows.Texture(row) == r.key);
      FUZZ_CHECK(parms.MaterialList.IndexOfName(rows.Material(row)) >= 0);
      ++row;
    }
    FUZZ_CHECK(row == rows.Count());
  }
  // Neither the header check nor the listing changed a byte.
  CheckFiles(env, map);

  // The wizard's form: every listed row gets a material of its own.
  for (std::size_t i = 0; i < rows.Count(); ++i) rows.SetMaterial(i, kMaterials[i % 5]);
  std::string expected = map;
  // The first row of a name, by the name in lower case.
  std::unordered_map<std::string, std::size_t> first_row;
  for (std::size_t i = 0; i < rows.Count(); ++i)
    first_row.try_emplace(LowerAnsi(rows.Texture(i)), i);
  for (const Record& r : records) {
    auto row = first_row.find(LowerAnsi(r.key));
    if (row == first_row.end()) continue;
    expected.replace(r.flags_at, 4,
                     Le32Bytes(ApplyMaterial(parms, r.flags, rows.Material(row->second))));
  }
  bool updated = false;
  try {
    UpdateMapFlags(env, kMap, rows, parms);
    updated = true;
  } catch (const IoError&) {
  }
  FUZZ_CHECK(updated == updatable);
  CheckFiles(env, updated ? expected : map);

  // The batch form, on the result: a library naming every other listed
  // texture, some with a material that does not exist.
  const std::string before = updated ? expected : map;
  StringList library;
  for (std::size_t i = 0; i < rows.Count(); i += 2) {
    library.SetValue(rows.Texture(i), i % 3 == 0 ? "NoSuchMaterial" : kMaterials[(i + 1) % 5]);
  }
  library.SetValue("textures/base/wall", "Stone");
  expected = before;
  std::vector<std::string> seen, expected_seen;
  std::int32_t expected_count = 0;
  for (const Record& r : records) {
    std::string value = library.Value(r.key);
    if (!value.empty()) {
      std::int32_t flags = Le32(before, r.flags_at);
      expected.replace(r.flags_at, 4, Le32Bytes(ApplyMaterial(parms, flags, value)));
      ++expected_count;
    }
    expected_seen.push_back(r.key + (value.empty() ? "" : " *"));
  }
  env.PutFile(kMap, before);
  // The look without a write finds what the update then does, and leaves
  // the file alone.
  std::int32_t expected_changed = 0;
  for (const Record& r : records) {
    if (Le32(expected, r.flags_at) != Le32(before, r.flags_at)) ++expected_changed;
  }
  bool looked = false;
  try {
    const FlagChanges changes = FindFlagChanges(env, kMap, library, parms);
    looked = true;
    FUZZ_CHECK(changes.chosen == expected_count);
    FUZZ_CHECK(changes.changed == expected_changed);
  } catch (const IoError&) {
  }
  FUZZ_CHECK(looked == updatable);
  CheckFiles(env, before);
  std::int32_t count = -1;
  try {
    count =
        UpdateMapFlags(env, kMap, library, parms, [&](std::string_view key, bool updated_record) {
          seen.push_back(std::string(key) + (updated_record ? " *" : ""));
        });
  } catch (const IoError&) {
  }
  FUZZ_CHECK((count >= 0) == updatable);
  if (updatable) {
    FUZZ_CHECK(count == expected_count);
    FUZZ_CHECK(seen == expected_seen);
  }
  CheckFiles(env, updatable ? expected : before);
  // Whatever happened, the length is kept.
  FUZZ_CHECK(env.GetFile(kMap)->size() == map.size());
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
