// The one way the programs rewrite a file (a map, the library, the
// settings, the log): never in place, never through a name that someone
// else could have prepared.
#ifndef TARVOSE_PLATFORM_FILE_REPLACEMENT_H_
#define TARVOSE_PLATFORM_FILE_REPLACEMENT_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace tarvo {

// A new content for the file `path`, written into a temporary file that
// then takes the old file's place in one rename:
// - the file replaced is the one `path` names once its links are followed,
//   so a link stays a link and the file behind it gets the new content;
// - the temporary file is created new in that file's folder under a name
//   nobody has chosen before (Env::CreateNew: an existing name, a link, a
//   FIFO or another user's file there is never opened, and never stops the
//   replacement), readable by its owner only while it is written;
// - Commit gives it the old file's attributes (File::SetAttributes: owner
//   and group where the process may set them, mode, extended attributes),
//   flushes it, renames it over the old file and flushes the folder;
// - until Commit's rename, every failure leaves the old file as it was, and
//   the temporary file is removed (unless removing it fails too).
class FileReplacement {
 public:
  FileReplacement(Env& env, const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The real file, which Commit replaces.
  const std::string& target() const { return target_; }
  // Where the new content goes.
  File& file() { return *file_; }
  // `open_target`, when given, is an open handle of the file being
  // replaced whose lock must last until the new file is in place: it is
  // closed right after the rename, or, on a system that refuses to replace
  // a file that is open (Windows), right before it.
  void Commit(File* open_target = nullptr);
  // The same with `attributes` in place of the old file's.
  void Commit(const FileAttributes& attributes, File* open_target = nullptr);

 private:
  // Closes and removes the temporary file, silently.
  void Discard();

  Env& env_;
  std::string target_;
  std::string folder_;
  std::string temp_;
  std::unique_ptr<File> file_;
  bool committed_ = false;
};

// Replaces the content of the file `path` by `content`, as above.
void ReplaceFileContent(Env& env, const std::string& path, std::string_view content);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_FILE_REPLACEMENT_H_
