#include "mapedit/map_fingerprint.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "bsp/bsp_file.h"
#include "bsp/shader_record.h"
#include "bsp/textures_lump.h"
#include "common/text.h"

namespace tarvo {
namespace {

// How many records one read takes at most.
constexpr std::int64_t kRecordsPerRead = 4096;

}  // namespace

MapFingerprint FingerprintOf(File& map) {
  MapFingerprint print;
  print.identity = map.Identity();
  print.size = map.Size();
  print.modified = map.ModificationTime();
  LumpDirectory directory{};
  map.Seek(0);
  if (ReadBspHeader(map, directory) != kBspLoaded) return print;
  const LumpEntry& lump = directory[kTexturesLump];
  CheckTexturesLump(lump, print.size, map.path());
  map.Seek(lump.offset);
  const std::int64_t count = RecordCount(lump);
  print.flags.reserve(static_cast<std::size_t>(count));
  const auto block = static_cast<std::size_t>(
      std::min<std::int64_t>(std::max<std::int64_t>(count, 1), kRecordsPerRead) *
      static_cast<std::int64_t>(kShaderRecordSize));
  std::unique_ptr<char[]> buffer(new char[block]);
  ReadRecordBlocks(map, count, buffer.get(), block, [&](char* records, std::size_t n) {
    for (std::size_t r = 0; r < n; ++r) {
      print.flags.push_back(
          LE4ToInt(std::string_view(records + r * kShaderRecordSize + kShaderNameSize, 4)));
    }
  });
  return print;
}

}  // namespace tarvo
