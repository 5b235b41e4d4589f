#include "bsp/textures_lump.h"

#include <algorithm>

#include "bsp/shader_record.h"
#include "platform/io_error.h"

namespace tarvo {

std::int64_t RecordCount(const LumpEntry& lump) {
  return lump.length < static_cast<std::int32_t>(kShaderRecordSize)
             ? 0
             : lump.length / static_cast<std::int32_t>(kShaderRecordSize);
}

void CheckTexturesLump(const LumpEntry& lump, std::int64_t file_size,
                       const std::string& path) {
  if (lump.offset < 0) {
    throw IoError("read textures of", path,
                  "the textures lump has a negative offset (" +
                      std::to_string(lump.offset) + ")");
  }
  std::int64_t end = static_cast<std::int64_t>(lump.offset) +
                     RecordCount(lump) * static_cast<std::int64_t>(kShaderRecordSize);
  if (end > file_size) {
    throw IoError("read textures of", path,
                  "the textures lump (" + std::to_string(RecordCount(lump)) +
                      " records from offset " + std::to_string(lump.offset) +
                      ") runs past the end of the file (" +
                      std::to_string(file_size) + " bytes)");
  }
}

void ReadRecordBlocks(File& file, std::int64_t count, char* buffer, std::size_t size,
                      const RecordBlockVisitor& visit) {
  const auto per_block = static_cast<std::int64_t>(size / kShaderRecordSize);
  for (std::int64_t left = count; left > 0;) {
    const auto block = static_cast<std::size_t>(std::min(left, per_block));
    ReadExactly(file, buffer, block * kShaderRecordSize);
    visit(buffer, block);
    left -= static_cast<std::int64_t>(block);
  }
}

}  // namespace tarvo
