// The copy of a map that the program reads and writes itself, its
// textures records changed on the way.
#ifndef TARVOSE_MAPEDIT_PATCHING_COPY_H_
#define TARVOSE_MAPEDIT_PATCHING_COPY_H_

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/env.h"

namespace tarvo {

// Where the textures records lie: `count` records of kShaderRecordSize
// bytes from `offset` on.
struct RecordSpan {
  std::int64_t offset = 0;
  std::int64_t count = 0;
};

// Copies `from`, from its start to its end, into the empty `to` in blocks
// of `block` bytes (one record at least) that lie at the same offsets in
// both files: block k holds the bytes [k * block, (k + 1) * block), so
// every read and write of a block starts at a multiple of its size, where
// the kernel copies between the page cache and the buffer fastest. Each
// record of `records` is handed whole, in file order, to `patch`, which may
// change its bytes, before any of them is written. A record that runs past
// the end of a block is read whole with that block; its bytes beyond it
// are read again with the next block and give way to the patched ones, so
// every byte written comes from one read. `wrote` is told of every block
// written. A file that ends inside a record is an IoError (ReadExactly's).
void CopyPatchingRecords(File& from, File& to, const RecordSpan& records, std::size_t block,
                         const std::function<void(char* record)>& patch,
                         const std::function<void(std::size_t bytes)>& wrote);

}  // namespace tarvo

#endif  // TARVOSE_MAPEDIT_PATCHING_COPY_H_
