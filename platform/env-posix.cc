// Env on POSIX: plain file descriptors, flock for locks, the extended
// attribute calls of the C library for extended attributes and ACLs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/paths.h"
#include "platform/env.h"
#include "platform/io_error.h"
#include "platform/wildcard.h"

namespace tarvo {
namespace {

// What a name is when it is no regular file, for the error refusing it.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no ordinary file";
}

[[noreturn]] void ThrowNotRegular(const std::string& path, mode_t mode) {
  throw IoError("open", path, std::string("not a regular file (") + KindOf(mode) + ")");
}

// The permission bits the process's umask takes from new files. Reading
// the umask with umask(2) would change it for every thread for a moment.
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  return 022;
}

// The names of a file's extended attributes; `list` is listxattr or
// flistxattr bound to the file. None where the file system has none.
template <typename List>
std::vector<std::string> AttributeNames(List list) {
  std::vector<char> names;
  for (;;) {
    ssize_t size = list(nullptr, 0);
    if (size <= 0) return {};
    names.resize(static_cast<std::size_t>(size));
    size = list(names.data(), names.size());
    if (size >= 0) {
      names.resize(static_cast<std::size_t>(size));
      break;
    }
    if (errno != ERANGE) return {};  // the list grew meanwhile: again
  }
  std::vector<std::string> result;
  for (std::size_t at = 0; at < names.size();) {
    std::string name(names.data() + at);
    at += name.size() + 1;
    if (!name.empty()) result.push_back(std::move(name));
  }
  return result;
}

// The value of one extended attribute; none when it cannot be read.
template <typename Get>
std::optional<std::string> AttributeValue(Get get) {
  for (;;) {
    ssize_t size = get(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    size = get(value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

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

  bool TryLockExclusive() override {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return false;
      if (errno != EINTR) ThrowSystemError("lock", path(), errno);
    }
    return true;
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

  void SetAttributes(const FileAttributes& attributes) override {
    if (!attributes.exists) {
      SetMode(attributes.mode & 0777);
      return;
    }
    struct stat st = Stat();
    bool owner_kept = st.st_uid == attributes.owner;
    bool group_kept = st.st_gid == attributes.group;
    if (!owner_kept || !group_kept) {
      // Only root may give a file away; its owner may give it any of his
      // groups.
      if (::fchown(fd_, attributes.owner, attributes.group) == 0) {
        owner_kept = group_kept = true;
      } else if (!group_kept &&
                 ::fchown(fd_, static_cast<uid_t>(-1), attributes.group) == 0) {
        group_kept = true;
      }
    }
    std::uint32_t mode = attributes.mode & 07777;
    // The rights of a set-user-id or set-group-id program belong to the
    // owner or group it had: they never pass to whoever rewrote it.
    if (!owner_kept) mode &= ~static_cast<std::uint32_t>(S_ISUID | S_ISGID);
    if (!group_kept) mode &= ~static_cast<std::uint32_t>(S_ISGID);
    SetMode(mode);
    for (const auto& [name, value] : attributes.extended) {
      // What the file system or the process's rights refuse is left out.
      (void)::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0);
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

class PosixEnv : public Env {
 public:
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    // Without O_NONBLOCK opening a FIFO waits for its other end; a name
    // that is no regular file is refused before and after opening it.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      ThrowNotRegular(path, st.st_mode);
    }
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kReadWrite:
      case OpenMode::kReadBeforeReplace: flags |= O_RDWR; break;
      case OpenMode::kCreate: flags |= O_RDWR | O_CREAT; break;
      case OpenMode::kTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowSystemError("open", path, errno);
    if (::fstat(fd, &st) != 0) {
      int err = errno;
      ::close(fd);
      ThrowSystemError("examine", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      ThrowNotRegular(path, st.st_mode);
    }
    int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
      int err = errno;
      ::close(fd);
      ThrowSystemError("open", path, err);
    }
    return std::make_unique<PosixFile>(path, fd);
  }

  std::unique_ptr<File> CreateNew(const std::string& path) override {
    // O_EXCL fails on every existing name, a link too (it is never
    // followed); O_NOFOLLOW says so once more.
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) return nullptr;
      ThrowSystemError("create", path, errno);
    }
    return std::make_unique<PosixFile>(path, fd);
  }

  std::unique_ptr<File> OpenLockOf(const std::string& path) override {
    return Open(path, OpenMode::kRead);
  }

  FileAttributes AttributesOf(const std::string& path) override {
    FileAttributes attributes;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) ThrowSystemError("examine", path, errno);
      attributes.mode = 0666 & ~ProcessUmask();
      return attributes;
    }
    attributes.exists = true;
    attributes.mode = st.st_mode & 07777;
    attributes.owner = st.st_uid;
    attributes.group = st.st_gid;
    const char* name = path.c_str();
    for (std::string& key : AttributeNames([name](char* list, std::size_t size) {
           return ::listxattr(name, list, size);
         })) {
      std::optional<std::string> value =
          AttributeValue([name, &key](void* data, std::size_t size) {
            return ::getxattr(name, key.c_str(), data, size);
          });
      if (value) attributes.extended.emplace_back(std::move(key), std::move(*value));
    }
    return attributes;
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
    const std::string folder = FolderPart(pattern);
    const std::string name = FileNamePart(pattern);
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
