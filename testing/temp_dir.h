// Test support: a fresh folder per test, and whole-file reads and writes.
#ifndef TARVOSE_TESTING_TEMP_DIR_H_
#define TARVOSE_TESTING_TEMP_DIR_H_

#include <set>
#include <string>
#include <vector>

namespace tarvo::testing {

// A new empty folder, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  // In the folder `base` (with its final separator) instead of the
  // system's temporary folder: a test of many flushed writes makes its
  // files in memory ("/dev/shm/") where the system has such a folder.
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending with "/".
  const std::string& path() const { return path_; }
  // path() + name
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// "/dev/shm" where it is a folder this process may write in (a file system
// in memory, where a flush costs nothing), the system's temporary folder
// otherwise: the base for tests of many flushed writes.
std::string InMemoryTempBase();

// How a rewrite in `folder` fills its copy there (platform/file_fill.h):
// "cloned" on a file system that shares blocks, else "read and written"
// (or "copied in the kernel"), as the programs' debug output names it.
std::string CopyWayIn(const std::string& folder);

// Every path below `folder` (files and folders, at any depth), sorted.
std::set<std::string> PathsBelow(const std::string& folder);

void WriteFile(const std::string& path, const std::string& bytes);
// True for the name of the file that holds the locks of a folder's maps
// on Windows (Env::OpenLockOf), which stays once made; false on POSIX.
bool IsMapLockFile(const std::string& name);
// The names in the folder `folder`, sorted, without the file of Windows'
// map locks (IsMapLockFile).
std::vector<std::string> NamesIn(const std::string& folder);
std::string ReadFile(const std::string& path);

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_TEMP_DIR_H_
