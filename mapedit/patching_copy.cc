#include "mapedit/patching_copy.h"

#include <algorithm>

#include "bsp/shader_record.h"
#include "platform/aligned_buffer.h"

namespace tarvo {

void CopyPatchingRecords(File& from, File& to, const RecordSpan& records, std::size_t block,
                         const std::function<void(char* record)>& patch,
                         const std::function<void(std::size_t bytes)>& wrote) {
  constexpr std::size_t kRecord = kShaderRecordSize;
  block = std::max(block, kRecord);
  // Room for a block and the rest of a record that runs past its end.
  AlignedBuffer buffer(block + kRecord);
  char* const data = buffer.data();
  const std::int64_t records_end =
      records.offset + records.count * static_cast<std::int64_t>(kRecord);
  std::int64_t next = records.offset;  // the first record not yet patched
  // The patched bytes of the last record that lie in the next block: a
  // record is shorter than a block, so they never fill it.
  char carry[kRecord];
  std::size_t carried = 0;

  from.Seek(0);
  for (std::int64_t at = 0;; at += static_cast<std::int64_t>(block)) {
    const std::size_t got = from.Read(data, block);
    if (got == 0) break;
    // Fewer bytes than carried only where the file shrank under the copy,
    // which the caller's check of the sizes finds.
    std::copy_n(carry, std::min(carried, got), data);
    carried = 0;
    for (; next < records_end && next < at + static_cast<std::int64_t>(got);
         next += static_cast<std::int64_t>(kRecord)) {
      const auto in_block = static_cast<std::size_t>(next - at);
      if (in_block + kRecord <= got) {
        patch(data + in_block);
        continue;
      }
      // The record runs into the next block: its rest is read now, and the
      // file goes back to where that block starts.
      carried = in_block + kRecord - got;
      ReadExactly(from, data + got, carried);
      from.Seek(at + static_cast<std::int64_t>(got));
      patch(data + in_block);
      std::copy_n(data + got, carried, carry);
    }
    WriteAll(to, data, got);
    if (wrote) wrote(got);
    // A read gives fewer bytes than asked only at the end of the file.
    if (got < block) break;
  }
}

}  // namespace tarvo
