// Copies a file as a whole or not at all.
#ifndef TARVOSE_PLATFORM_FILE_COPY_H_
#define TARVOSE_PLATFORM_FILE_COPY_H_

#include <string>

#include "platform/env.h"

namespace tarvo {

// Copies the file `from` to `to` (the file behind its links), with the
// permission bits of `from`, through a FileReplacement: `to` is either as it
// was or a complete copy. A failure is an IoError, after which no copy is
// left behind.
void CopyFileWhole(Env& env, const std::string& from, const std::string& to);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_FILE_COPY_H_
