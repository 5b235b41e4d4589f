#include "bsp/texture_listing.h"

#include "bsp/shader_record.h"
#include "bsp/textures_lump.h"
#include "platform/text_compare.h"
#include "surface/material_map.h"

namespace tarvo {

void ListMapTextures(Env& env, const std::string& path,
                     const SurfaceParms& parms, BspState& state, RowList& rows) {
  LoadBSP(env, path, state);
  if (state.BspStatus != kBspLoaded) return;

  std::unique_ptr<File> map = env.Open(path, OpenMode::kReadWrite);
  const LumpEntry& lump = state.Directory[kTexturesLump];
  CheckTexturesLump(lump, map->Size(), path);
  map->Seek(lump.offset);

  rows.Clear();
  const std::size_t materials = parms.MaterialList.size();
  for (std::int64_t i = 0; i < RecordCount(lump); ++i) {
    ShaderRecord record = ShaderRecord::Decode(ReadChars(*map, kShaderRecordSize));
    std::string key = ShaderKey(record.name);
    if (UpperAscii(key) == "NOSHADER") continue;
    if ((record.contents & kContentsSolid) == 0) continue;
    std::size_t index = MaterialFromFlags(parms, record.surface_flags);
    rows.Append(key, index < materials ? parms.MaterialList.Name(index) : std::string());
  }
  map->Close();
}

}  // namespace tarvo
