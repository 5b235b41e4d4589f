#include "mapedit/texture_listing.h"

#include <algorithm>
#include <memory>

#include "bsp/shader_record.h"
#include "bsp/textures_lump.h"
#include "platform/text_compare.h"
#include "surface/material_map.h"

namespace tarvo {
namespace {

// How many records one read takes at most.
constexpr std::int64_t kRecordsPerRead = 4096;

}  // namespace

void ListMapTextures(Env& env, const std::string& path, const SurfaceParms& parms, BspState& state,
                     TextureMaterials& rows, MapFingerprint* fingerprint) {
  // Opened once for the header and the records.
  std::unique_ptr<File> map = env.Open(path, OpenMode::kReadBeforeReplace);
  LoadBSP(*map, state);
  if (state.BspStatus != kBspLoaded) {
    map->Close();
    return;
  }
  const LumpEntry& lump = state.Directory[kTexturesLump];
  CheckTexturesLump(lump, map->Size(), path);
  map->Seek(lump.offset);

  rows.Clear();
  const std::size_t materials = parms.MaterialList.size();
  // One buffer for up to kRecordsPerRead records, no larger than the lump.
  const std::size_t block = static_cast<std::size_t>(
      std::min<std::int64_t>(std::max<std::int64_t>(RecordCount(lump), 1), kRecordsPerRead) *
      static_cast<std::int64_t>(kShaderRecordSize));
  std::unique_ptr<char[]> buffer(new char[block]);
  ReadRecordBlocks(
      *map, RecordCount(lump), buffer.get(), block, [&](char* records, std::size_t count) {
        for (std::size_t r = 0; r < count; ++r) {
          ShaderRecord record = ShaderRecord::Decode(
              std::string_view(records + r * kShaderRecordSize, kShaderRecordSize));
          std::string key = ShaderKey(record.name);
          if (SameTextAscii(key, "NOSHADER")) continue;
          if ((record.contents & kContentsSolid) == 0) continue;
          std::size_t index = MaterialFromFlags(parms, record.surface_flags);
          rows.Append(key, index < materials ? parms.MaterialList.Name(index) : std::string());
        }
      });
  if (fingerprint != nullptr) *fingerprint = FingerprintOf(*map);
  map->Close();
}

}  // namespace tarvo
