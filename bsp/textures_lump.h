// Where the records of the textures lump lie, checked against the file.
#ifndef TARVOSE_BSP_TEXTURES_LUMP_H_
#define TARVOSE_BSP_TEXTURES_LUMP_H_

#include <cstdint>
#include <functional>
#include <string>

#include "bsp/bsp_file.h"

namespace tarvo {

// Number of whole records of a lump of `length` bytes (none when it is
// below one record).
std::int64_t RecordCount(const LumpEntry& lump);

// Throws an IoError, naming `path`, when the lump's offset is negative or
// its records run past the end of a file of `file_size` bytes.
void CheckTexturesLump(const LumpEntry& lump, std::int64_t file_size,
                       const std::string& path);

// Told about a block of `count` whole records that lie one after another
// at `records`; it may change their bytes.
using RecordBlockVisitor = std::function<void(char* records, std::size_t count)>;

// Reads `count` records from the file's position on, as many at a time as
// the `size` bytes at `buffer` hold (at least one record), and hands each
// block to `visit`. A file that ends early is an IoError.
void ReadRecordBlocks(File& file, std::int64_t count, char* buffer, std::size_t size,
                      const RecordBlockVisitor& visit);

}  // namespace tarvo

#endif  // TARVOSE_BSP_TEXTURES_LUMP_H_
