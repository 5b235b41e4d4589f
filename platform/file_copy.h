// Copies a file as a whole or not at all.
#ifndef TARVOSE_PLATFORM_FILE_COPY_H_
#define TARVOSE_PLATFORM_FILE_COPY_H_

#include <string>

#include "platform/env.h"

namespace tarvo {

// Copies the file `from` to `to`, with the permission bits of `from`. The
// bytes go to "<to>.new" beside `to`, are flushed to the disk and then
// renamed over `to`, so `to` is either as it was or a complete copy. A
// failure is an IoError, after which "<to>.new" is removed.
void CopyFileWhole(Env& env, const std::string& from, const std::string& to);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_FILE_COPY_H_
