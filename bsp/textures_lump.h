// Where the records of the textures lump lie, checked against the file.
#ifndef TARVOSE_BSP_TEXTURES_LUMP_H_
#define TARVOSE_BSP_TEXTURES_LUMP_H_

#include <algorithm>
#include <cstdint>
#include <string>

#include "bsp/bsp_file.h"
#include "bsp/shader_record.h"
#include "platform/env.h"

namespace tarvo {

// Number of whole records of a lump of `length` bytes (none when it is
// below one record).
std::int64_t RecordCount(const LumpEntry& lump);

// Throws an IoError, naming `path`, when the lump's offset is negative or
// its records run past the end of a file of `file_size` bytes.
void CheckTexturesLump(const LumpEntry& lump, std::int64_t file_size, const std::string& path);

// Reads `count` records from the file's position on, as many at a time as
// the `size` bytes at `buffer` hold (at least one record), and hands each
// block to `visit(char* records, std::size_t n)`, which may change their
// bytes. A file that ends early is an IoError.
template <typename Visit>
void ReadRecordBlocks(File& file, std::int64_t count, char* buffer, std::size_t size,
                      Visit&& visit) {
  const auto per_block = static_cast<std::int64_t>(size / kShaderRecordSize);
  for (std::int64_t left = count; left > 0;) {
    const auto block = static_cast<std::size_t>(std::min(left, per_block));
    ReadExactly(file, buffer, block * kShaderRecordSize);
    visit(buffer, block);
    left -= static_cast<std::int64_t>(block);
  }
}

}  // namespace tarvo

#endif  // TARVOSE_BSP_TEXTURES_LUMP_H_
