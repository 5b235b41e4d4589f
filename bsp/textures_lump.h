// Where the records of the textures lump lie, checked against the file.
#ifndef TARVOSE_BSP_TEXTURES_LUMP_H_
#define TARVOSE_BSP_TEXTURES_LUMP_H_

#include <cstdint>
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

}  // namespace tarvo

#endif  // TARVOSE_BSP_TEXTURES_LUMP_H_
