#include "bsp/textures_lump.h"

#include "bsp/shader_record.h"
#include "platform/io_error.h"

namespace tarvo {

std::int64_t RecordCount(const LumpEntry& lump) {
  return lump.length < static_cast<std::int32_t>(kShaderRecordSize)
             ? 0
             : lump.length / static_cast<std::int32_t>(kShaderRecordSize);
}

void CheckTexturesLump(const LumpEntry& lump, std::int64_t file_size, const std::string& path) {
  if (lump.offset < 0) {
    throw IoError("read textures of", path,
                  "the textures lump has a negative offset (" + std::to_string(lump.offset) + ")");
  }
  std::int64_t end = static_cast<std::int64_t>(lump.offset) +
                     RecordCount(lump) * static_cast<std::int64_t>(kShaderRecordSize);
  if (end > file_size) {
    throw IoError("read textures of", path,
                  "the textures lump (" + std::to_string(RecordCount(lump)) +
                      " records from offset " + std::to_string(lump.offset) +
                      ") runs past the end of the file (" + std::to_string(file_size) + " bytes)");
  }
}

}  // namespace tarvo
