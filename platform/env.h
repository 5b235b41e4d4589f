// Every file-system call of the program goes through Env, so that tests can
// put a fault-injecting Env in place of the real one.
#ifndef TARVOSE_PLATFORM_ENV_H_
#define TARVOSE_PLATFORM_ENV_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

enum class OpenMode {
  kRead,       // an existing file, for reading
  kReadWrite,  // an existing file, for reading and writing
  // An existing file that is read and then replaced by a new one: refused,
  // as kReadWrite is, where this process may not write it, yet opened so
  // that it keeps nobody else from the file. On POSIX it is opened for
  // reading and writing (that one check covers the mode, the owner, access
  // lists and read-only mounts, which a rename over it would not); on
  // Windows for reading only, refused when it has the read-only attribute,
  // so that a program holding it open without sharing writing does not
  // stop the update.
  kReadBeforeReplace,
  kCreate,     // created when absent, content kept; reading and writing
  kTruncate,   // created when absent, emptied; writing
};

// Tells two names of the same file apart from names of different files.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a rewritten file takes over from the file it replaces, besides its
// content.
struct FileAttributes {
  bool exists = false;     // false: the attributes a file created now gets
  std::uint32_t mode = 0;  // permission bits, set-user-id and set-group-id
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // Name and value of every extended attribute the process may read; on
  // file systems with access control lists these include the lists.
  std::vector<std::pair<std::string, std::string>> extended;
};

// An open file of bytes. Every failure is an IoError naming the file.
class File {
 public:
  explicit File(std::string path) : path_(std::move(path)) {}
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to `n` bytes from the current position; fewer only at the end.
  virtual std::size_t Read(char* data, std::size_t n) = 0;
  // Writes `n` bytes; returns how many the system stored. Fewer than `n`
  // means the system took no more (a full disk, a size limit).
  virtual std::size_t Write(const char* data, std::size_t n) = 0;
  virtual void Seek(std::int64_t offset) = 0;
  virtual std::int64_t Size() = 0;
  virtual void Truncate(std::int64_t size) = 0;
  // Puts the content on the disk.
  virtual void Sync() = 0;
  // Takes an exclusive lock on the file if nobody else holds one (any open
  // handle of any process can); false at once otherwise. The lock lasts
  // until Close.
  virtual bool TryLockExclusive() = 0;
  virtual FileIdentity Identity() = 0;
  // Permission bits.
  virtual std::uint32_t Mode() = 0;
  virtual void SetMode(std::uint32_t mode) = 0;
  // Gives the file the owner and group of `attributes` where the process
  // may set them, then their mode, without set-user-id and set-group-id
  // when the owner could not be kept (without set-group-id when the group
  // could not), then each extended attribute the file system and the
  // process allow. Only a failure to set the mode is an error.
  virtual void SetAttributes(const FileAttributes& attributes) = 0;
  // Closes the file, reporting a failure; the destructor closes silently.
  virtual void Close() = 0;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One entry found by Env::Find.
struct DirEntry {
  std::string name;  // as the file system spells it, without folder
  bool is_directory = false;
  bool hidden = false;  // the name starts with "."
};

class Env {
 public:
  virtual ~Env() = default;

  // The real file system of this machine.
  static Env& Default();

  // Opens a regular file: a folder, a FIFO, a device or a socket is refused
  // at once with an IoError ("not a regular file"), never waited for.
  virtual std::unique_ptr<File> Open(const std::string& path,
                                     OpenMode mode) = 0;
  // Creates the file `path` new, for reading and writing, readable and
  // writable by its owner only. When anything has that name already (a
  // file, a folder, a FIFO, a link, even one that points nowhere) nothing
  // is opened or followed and the result is null.
  virtual std::unique_ptr<File> CreateNew(const std::string& path) = 0;
  // The attributes of the file `path` names, links followed; for a name
  // with nothing behind it, those a file created now would get.
  virtual FileAttributes AttributesOf(const std::string& path) = 0;
  // A handle whose exclusive lock (File::TryLockExclusive) is the lock of
  // the existing file `path`, the same for every program that asks. While
  // Env::IdentityOf(handle->path()) equals handle->Identity(), the lock
  // still stands for `path`. On POSIX the handle is `path` itself, opened
  // for reading (a rename over `path` ends it). Windows cannot replace a
  // file that is held open, so there the handle is of the folder's hidden
  // lock file (".tarvose.lock", created when missing and left in place),
  // its lock is on the byte of that file numbered by `path`'s identity,
  // and it has no content of its own.
  virtual std::unique_ptr<File> OpenLockOf(const std::string& path) = 0;
  // True when `path` names something that is not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  virtual std::optional<FileIdentity> IdentityOf(const std::string& path) = 0;
  virtual void Remove(const std::string& path) = 0;
  // Gives `from` the name `to`, replacing a file of that name in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Puts the folder's entries (names created, renamed) on the disk.
  virtual void SyncFolder(const std::string& folder) = 0;
  // Makes the folder `path`, open to its owner only; the folder above it
  // must exist. A folder already there is no error.
  virtual void CreateFolder(const std::string& path) = 0;
  // Entries matching `pattern`: a path whose last component may hold the
  // wildcards "*" and "?" ("*.*" matches every name). "." and ".." are
  // never returned. Order as the system lists them.
  virtual std::vector<DirEntry> Find(const std::string& pattern) = 0;
  // Full path of the running program.
  virtual std::string ExecutablePath() = 0;
  // The process's current folder as an absolute path, without a final
  // separator (except for the root folder itself).
  virtual std::string CurrentFolder() = 0;
  // The file that `path` names once symbolic links are followed; `path`
  // itself when it is no link (or names nothing).
  virtual std::string ResolveLinks(const std::string& path) = 0;
};

// An Env that passes every call to a target Env. A decorator derives from
// it and overrides only the calls it changes, so every call it does not
// change (those added later too) still reaches the target.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}

  Env& target() const { return target_; }

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    return target_.Open(path, mode);
  }
  std::unique_ptr<File> CreateNew(const std::string& path) override {
    return target_.CreateNew(path);
  }
  FileAttributes AttributesOf(const std::string& path) override {
    return target_.AttributesOf(path);
  }
  std::unique_ptr<File> OpenLockOf(const std::string& path) override {
    return target_.OpenLockOf(path);
  }
  bool FileExists(const std::string& path) override { return target_.FileExists(path); }
  bool DirectoryExists(const std::string& path) override {
    return target_.DirectoryExists(path);
  }
  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    return target_.IdentityOf(path);
  }
  void Remove(const std::string& path) override { target_.Remove(path); }
  void Rename(const std::string& from, const std::string& to) override {
    target_.Rename(from, to);
  }
  void SyncFolder(const std::string& folder) override { target_.SyncFolder(folder); }
  void CreateFolder(const std::string& path) override { target_.CreateFolder(path); }
  std::vector<DirEntry> Find(const std::string& pattern) override {
    return target_.Find(pattern);
  }
  std::string ExecutablePath() override { return target_.ExecutablePath(); }
  std::string CurrentFolder() override { return target_.CurrentFolder(); }
  std::string ResolveLinks(const std::string& path) override {
    return target_.ResolveLinks(path);
  }

 private:
  Env& target_;
};

// Takes the exclusive lock of `file`, trying again and again for at most
// `wait`; false when someone else held it all that time.
bool LockExclusiveWithin(File& file, std::chrono::milliseconds wait);

// Reads exactly `n` bytes or throws an IoError ("read beyond end of file").
void ReadExactly(File& file, char* data, std::size_t n);

// Writes all `n` bytes or throws an IoError ("disk full").
void WriteAll(File& file, const char* data, std::size_t n);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_ENV_H_
