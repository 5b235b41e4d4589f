// Test support: a file system of a chosen type in an image file, mounted
// through a loop device for the length of a test (root and the mkfs tool
// needed; otherwise it says why not).
#ifndef TARVOSE_TESTING_LOOP_FILE_SYSTEM_H_
#define TARVOSE_TESTING_LOOP_FILE_SYSTEM_H_

#include <string>

#include "testing/temp_dir.h"

namespace tarvo::testing {

class LoopFileSystem {
 public:
  // `type` "xfs" (made with reflink) or "btrfs", of `megabytes`.
  LoopFileSystem(const std::string& type, int megabytes);
  ~LoopFileSystem();
  LoopFileSystem(const LoopFileSystem&) = delete;
  LoopFileSystem& operator=(const LoopFileSystem&) = delete;

  // Empty when mounted; otherwise why it is not (not root, no mkfs tool,
  // the mount refused).
  const std::string& why_not() const { return why_not_; }
  // The mounted folder, with its final "/".
  const std::string& path() const { return mount_; }

 private:
  TempDir dir_;
  std::string mount_;
  std::string why_not_;
  bool mounted_ = false;
};

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_LOOP_FILE_SYSTEM_H_
