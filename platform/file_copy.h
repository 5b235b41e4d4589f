// Copies a file as a whole or not at all.
#ifndef TARVOSE_PLATFORM_FILE_COPY_H_
#define TARVOSE_PLATFORM_FILE_COPY_H_

#include <string>

#include "platform/env.h"

namespace tarvo {

// Copies the file `from` to `to`, with the permission bits of `from`,
// through a FileReplacement: `to` is either as it was or a complete copy. A
// copy into a folder that others may share (a game's maps folder) is never
// made through a link: a link at `to` is refused, and so is a folder above
// it reached through a link of another user (a link of root or of the
// process's own user is followed); a new file is made exclusively, an
// existing one replaced, never written through. A failure is an IoError,
// saying why, after which no copy is left behind.
void CopyFileWhole(Env& env, const std::string& from, const std::string& to);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_FILE_COPY_H_
