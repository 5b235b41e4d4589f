// Env on POSIX: plain file descriptors, flock for locks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/env.h"
#include "platform/io_error.h"
#include "platform/wildcard.h"

namespace tarvo {
namespace {

class PosixFile : public File {
 public:
  PosixFile(std::string path, int fd) : File(std::move(path)), fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::size_t Read(char* data, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::read(fd_, data + done, n - done);
      if (r < 0) {
        if (errno == EINTR) continue;
        ThrowSystemError("read", path(), errno);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return done;
  }

  std::size_t Write(const char* data, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::write(fd_, data + done, n - done);
      if (r < 0) {
        if (errno == EINTR) continue;
        // A write that stored part of the data reports that part; the
        // next one reports the error itself.
        if (done > 0) break;
        ThrowSystemError("write", path(), errno);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return done;
  }

  void Seek(std::int64_t offset) override {
    if (::lseek(fd_, offset, SEEK_SET) < 0) {
      ThrowSystemError("seek", path(), errno);
    }
  }

  std::int64_t Size() override { return Stat().st_size; }

  void Truncate(std::int64_t size) override {
    if (::ftruncate(fd_, size) != 0) ThrowSystemError("truncate", path(), errno);
  }

  void Sync() override {
    if (::fsync(fd_) != 0) ThrowSystemError("flush", path(), errno);
  }

  void LockExclusive() override {
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) ThrowSystemError("lock", path(), errno);
    }
  }

  FileIdentity Identity() override {
    struct stat st = Stat();
    return {static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino)};
  }

  std::uint32_t Mode() override { return Stat().st_mode & 07777; }

  void SetMode(std::uint32_t mode) override {
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
      ThrowSystemError("change mode of", path(), errno);
    }
  }

  void Close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) ThrowSystemError("close", path(), errno);
  }

 private:
  struct stat Stat() {
    struct stat st;
    if (::fstat(fd_, &st) != 0) ThrowSystemError("examine", path(), errno);
    return st;
  }

  int fd_;
};

// Splits a pattern at its last "/" into folder (with the "/") and name.
void SplitPattern(const std::string& pattern, std::string* folder,
                  std::string* name) {
  std::size_t slash = pattern.rfind('/');
  if (slash == std::string::npos) {
    folder->clear();
    *name = pattern;
  } else {
    *folder = pattern.substr(0, slash + 1);
    *name = pattern.substr(slash + 1);
  }
}

class PosixEnv : public Env {
 public:
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kReadWrite: flags |= O_RDWR; break;
      case OpenMode::kCreate: flags |= O_RDWR | O_CREAT; break;
      case OpenMode::kTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowSystemError("open", path, errno);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      ThrowSystemError("open", path, EISDIR);
    }
    return std::make_unique<PosixFile>(path, fd);
  }

  bool FileExists(const std::string& path) override {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
           !S_ISDIR(st.st_mode);
  }

  bool DirectoryExists(const std::string& path) override {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
  }

  void Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) ThrowSystemError("delete", path, errno);
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      ThrowSystemError("rename '" + from + "' to", to, errno);
    }
  }

  void SyncFolder(const std::string& folder) override {
    std::string name = folder.empty() ? "." : folder;
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) ThrowSystemError("open folder", name, errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; that is no failure of ours.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) {
      ThrowSystemError("flush folder", name, err);
    }
  }

  void CreateFolder(const std::string& path) override {
    if (::mkdir(path.c_str(), 0700) == 0) return;
    const int err = errno;
    if (err == EEXIST && DirectoryExists(path)) return;
    ThrowSystemError("create folder", path, err);
  }

  std::vector<DirEntry> Find(const std::string& pattern) override {
    std::vector<DirEntry> found;
    std::string folder, name;
    SplitPattern(pattern, &folder, &name);
    if (name.empty()) return found;
    if (!HasWildcard(name)) {
      struct stat st;
      if (name != "." && name != ".." &&
          ::stat(pattern.c_str(), &st) == 0) {
        found.push_back({name, S_ISDIR(st.st_mode), name[0] == '.'});
      }
      return found;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return found;
    while (struct dirent* entry = ::readdir(dir)) {
      std::string entry_name = entry->d_name;
      if (entry_name == "." || entry_name == "..") continue;
      if (!MatchesWildcard(name, entry_name)) continue;
      struct stat st;
      if (::stat((folder + entry_name).c_str(), &st) != 0) continue;
      found.push_back({entry_name, S_ISDIR(st.st_mode), entry_name[0] == '.'});
    }
    ::closedir(dir);
    return found;
  }

  std::string ResolveLinks(const std::string& path) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
  }

  std::string CurrentFolder() override {
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) ThrowSystemError("find", "the current folder", errno);
      buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
  }

  std::string ExecutablePath() override {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n < 0) ThrowSystemError("find", "/proc/self/exe", errno);
    return std::string(buffer, static_cast<std::size_t>(n));
  }
};

}  // namespace

Env& Env::Default() {
  static PosixEnv env;
  return env;
}

}  // namespace tarvo
