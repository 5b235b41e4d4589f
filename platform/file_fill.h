// The one way a rewrite that starts from an existing file fills its new
// file: the fastest the file system offers.
#ifndef TARVOSE_PLATFORM_FILE_FILL_H_
#define TARVOSE_PLATFORM_FILE_FILL_H_

#include <cstdint>

#include "platform/env.h"

namespace tarvo {

enum class CopyWay {
  kClone,       // the blocks shared with the old file (File::CloneFrom)
  kKernelCopy,  // copied by the kernel (File::CopyInKernelFrom)
  kStream,      // read and written by the program
};

// "cloned", "copied in the kernel", "read and written".
const char* CopyWayText(CopyWay way);

// Fills the empty file `out` with the `size` bytes of `source` (its whole
// content) by a clone, else by a copy in the kernel. kStream when the file
// system offers neither: `out` is then empty, at position 0, for the
// caller's own copy. A refusal passes on to the next way; any other failure
// is an IoError.
CopyWay FillByFileSystem(File& source, File& out, std::int64_t size);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_FILE_FILL_H_
