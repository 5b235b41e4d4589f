// The one way the programs rewrite a file (a map, the library, the
// settings, the log, a map copied into the game): never in place, never
// through a name that someone else could have prepared, never through a
// name looked up a second time.
#ifndef TARVOSE_PLATFORM_FILE_REPLACEMENT_H_
#define TARVOSE_PLATFORM_FILE_REPLACEMENT_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace tarvo {

// A file to rewrite, found once: the folder of the file that its path names
// once links are followed, held open, and the file's name in it.
struct FileLocation {
  std::unique_ptr<Folder> folder;
  std::string name;
};
FileLocation LocateFile(Env& env, const std::string& path, FolderLinks links = FolderLinks::kAny);

// A new content for a file, written into a temporary file that then takes
// the old file's place in one rename:
// - the file replaced is the one found when the replacement began (its
//   folder held open, the file opened in it); a name that no longer leads
//   to that file just before the rename (it was moved, replaced, or made a
//   link) fails the replacement with nothing written, and a file that had
//   none must still have none;
// - the temporary file is created new in that folder (Folder::
//   CreateTemporary: nameless until it is complete where the system allows
//   it, otherwise under a name nobody has chosen before), readable by its
//   owner only while it is written, held (Folder::RemoveOrphan passes it
//   over) until its rename is over, and no killed run leaves it behind
//   except in the moment between its naming and the rename, whose leftover
//   RemoveLeftoverTemporaries removes;
// - Commit gives it the old file's attributes (File::SetAttributes: owner
//   and group where the process may set them, mode, extended attributes,
//   all read from the open old file), flushes it, renames it over the old
//   file in the folder and flushes the folder;
// - until Commit's rename, every failure leaves the old file as it was, and
//   the temporary file is removed (unless removing it fails too).
class FileReplacement {
 public:
  // Replaces the file `path` names once its links are followed, or makes
  // it where there is none.
  FileReplacement(Env& env, const std::string& path);
  // Replaces `original`, the file `name` opened in `folder` (null: there is
  // no file of that name yet), whose identity and attributes are read now.
  FileReplacement(Env& env, Folder& folder, std::string name, File* original);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The path of the file that Commit replaces.
  std::string target() const { return folder_->path() + name_; }
  // Where the new content goes.
  File& file() { return *file_; }
  // The attributes Commit gives the new file: the old file's, or those of
  // a file made now.
  const FileAttributes& attributes() const { return attributes_; }
  // The old file's attributes go to the new one. `open_target`, when
  // given, is an open handle of the file being replaced whose lock must
  // last until the new file is in place: it is closed right after the
  // rename, or, on a system that refuses to replace a file that is open
  // (Windows), right before it.
  void Commit(File* open_target = nullptr);
  // The same with `attributes` in place of the old file's.
  void Commit(const FileAttributes& attributes, File* open_target = nullptr);

 private:
  void CreateTemporary();
  // Closes and removes the temporary file, silently.
  void Discard();
  // Throws unless the name still leads to the file that was opened.
  void CheckNameStillLeadsToOriginal();

  // Reads the identity and the attributes of the file replaced.
  void Remember(File* original);

  std::unique_ptr<Folder> owned_folder_;
  Folder* folder_;
  std::string name_;
  std::optional<FileIdentity> identity_;  // none: there was no file
  FileAttributes attributes_;
  std::string temp_;
  bool named_ = false;  // the temporary file has the name temp_
  std::unique_ptr<File> file_;
  bool committed_ = false;
};

// True when `candidate` is a name that FileReplacement gives the temporary
// files of the file `target_name` (".<name>.<ten letters or digits>.tmp");
// never for a name longer than the part of it that goes into those names,
// which other names share.
bool IsTemporaryNameOf(std::string_view candidate, const std::string& target_name);

// Removes from `folder` what killed replacements of the file `name` left
// behind: the files of exactly its temporary names that Folder::RemoveOrphan
// takes for orphans (regular, of the running user, held by nobody: a live
// replacement holds its file until its rename is over, so that only files
// of programs that ended go). Returns how many went. Silent: a failure
// leaves the file for the next time.
int RemoveLeftoverTemporaries(Folder& folder, const std::string& name);

// Replaces the content of the file `path` by `content`, as above.
void ReplaceFileContent(Env& env, const std::string& path, std::string_view content);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_FILE_REPLACEMENT_H_
