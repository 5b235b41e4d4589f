#include "platform/file_copy.h"

#include <memory>
#include <vector>

#include "platform/aligned_buffer.h"
#include "platform/file_fill.h"
#include "platform/file_replacement.h"
#include "platform/io_error.h"
#include "platform/paths.h"

namespace tarvo {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

}  // namespace

void CopyFileWhole(Env& env, const std::string& from, const std::string& to) {
  std::unique_ptr<File> source = env.Open(from, OpenMode::kRead);
  const std::string name = FileNamePart(to);
  if (name.empty()) throw IoError("copy to", to, "no file name");
  std::unique_ptr<Folder> folder = env.OpenFolder(FolderPart(to), FolderLinks::kOwnOrRoot);
  // Folder::Open refuses a link at the name.
  std::unique_ptr<File> existing = folder->Open(name, OpenMode::kRead);
  // What killed copies left: a live writer holds its copy until its rename
  // is over, so that only orphans go.
  RemoveLeftoverTemporaries(*folder, name);
  FileReplacement copy(env, *folder, name, existing.get());
  if (existing) existing->Close();
  if (FillByFileSystem(*source, copy.file(), source->Size()) == CopyWay::kStream) {
    AlignedBuffer block(kBlockSize);
    while (std::size_t n = source->Read(block.data(), block.size())) {
      WriteAll(copy.file(), block.data(), n);
    }
  }
  // The copy is the target's file (its owner, group and extended attributes
  // stay) with the permission bits of `from`, but never its set-user-id or
  // set-group-id.
  FileAttributes attributes = copy.attributes();
  attributes.mode = source->Mode() & 0777;
  source->Close();
  copy.Commit(attributes);
}

}  // namespace tarvo
