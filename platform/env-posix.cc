// Env on POSIX: plain file descriptors, flock for locks, the extended
// attribute calls of the C library for extended attributes and ACLs.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/env.h"
#include "platform/io_error.h"
#include "platform/paths.h"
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

// The names of a file's extended attributes, through flistxattr. None
// where the file system has none; any other failure is an IoError.
std::vector<std::string> AttributeNames(int fd, const std::string& path) {
  std::vector<char> names;
  for (;;) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return {};
      ThrowSystemError("read the extended attributes of", path, errno);
    }
    if (size == 0) return {};
    names.resize(static_cast<std::size_t>(size));
    size = ::flistxattr(fd, names.data(), names.size());
    if (size >= 0) {
      names.resize(static_cast<std::size_t>(size));
      break;
    }
    // The list grew meanwhile: again.
    if (errno != ERANGE) ThrowSystemError("read the extended attributes of", path, errno);
  }
  std::vector<std::string> result;
  for (std::size_t at = 0; at < names.size();) {
    std::string name(names.data() + at);
    at += name.size() + 1;
    if (!name.empty()) result.push_back(std::move(name));
  }
  return result;
}

// The value of one extended attribute; none when it went away since it was
// listed. Any other failure is an IoError.
std::optional<std::string> AttributeValue(int fd, const std::string& key, const std::string& path) {
  for (;;) {
    ssize_t size = ::fgetxattr(fd, key.c_str(), nullptr, 0);
    if (size < 0) {
      if (errno == ENODATA) return std::nullopt;
      ThrowSystemError("read the extended attribute " + key + " of", path, errno);
    }
    std::string value(static_cast<std::size_t>(size), '\0');
    size = ::fgetxattr(fd, key.c_str(), value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      return value;
    }
    if (errno == ENODATA) return std::nullopt;
    if (errno != ERANGE) {
      ThrowSystemError("read the extended attribute " + key + " of", path, errno);
    }
  }
}

// True for the attributes that only a privileged process may set: the
// security and trusted ones (capabilities, security labels). The rights of
// a process that cannot set them never pass to its file.
bool IsPrivilegedAttribute(const std::string& name) {
  return name.rfind("security.", 0) == 0 || name.rfind("trusted.", 0) == 0;
}

// Makes `fd` block again after an open with O_NONBLOCK, which kept a FIFO
// from being waited for; closes it on failure.
void ClearNonBlocking(int fd, const std::string& path) {
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    int err = errno;
    ::close(fd);
    ThrowSystemError("open", path, err);
  }
}

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Takes the flock lock that marks a temporary file as held (Folder::
// RemoveOrphan passes it over); false when somebody else holds it. A file
// system without flock locks leaves the file unheld, and RemoveOrphan
// there removes nothing.
bool HoldTemporary(int fd, const std::string& path) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
    if (errno != EINTR) ThrowSystemError("lock", path, errno);
  }
  return true;
}

class PosixFile : public File {
 public:
  // `temporary`: made by Folder::CreateTemporary and held by its flock
  // lock. `unnamed_in`, when not negative, is the folder of a file made
  // without a name (O_TMPFILE), which Keep links into it; the folder is
  // held by its Folder, which outlives the file until then.
  PosixFile(std::string path, int fd, bool temporary = false, int unnamed_in = -1)
      : File(std::move(path)), fd_(fd), temporary_(temporary), unnamed_in_(unnamed_in) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (hold_ >= 0) ::close(hold_);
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
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  }

  std::int64_t ModificationTime() override {
    struct stat st = Stat();
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
      } else if (!group_kept && ::fchown(fd_, static_cast<uid_t>(-1), attributes.group) == 0) {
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
      if (::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) == 0) continue;
      const int err = errno;
      if ((err == EPERM || err == EACCES) && IsPrivilegedAttribute(name)) continue;
      ThrowSystemError("set the extended attribute " + name + " of", path(), err);
    }
  }

  FileAttributes Attributes() override {
    struct stat st = Stat();
    FileAttributes attributes;
    attributes.exists = true;
    attributes.mode = st.st_mode & 07777;
    attributes.owner = st.st_uid;
    attributes.group = st.st_gid;
    for (std::string& key : AttributeNames(fd_, path())) {
      std::optional<std::string> value = AttributeValue(fd_, key, path());
      if (value) attributes.extended.emplace_back(std::move(key), std::move(*value));
    }
    return attributes;
  }

  bool Keep(const std::string& name) override {
    if (!temporary_) return true;
    // A second descriptor of the same open file keeps its lock after
    // Close, through the rename that follows, until the file is destroyed.
    if (hold_ < 0) {
      hold_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
      if (hold_ < 0) ThrowSystemError("keep", path(), errno);
    }
    if (unnamed_in_ < 0) {
      temporary_ = false;
      return true;
    }
    // With the right to search every folder (root) the file links by its
    // descriptor; otherwise through its entry in /proc.
    int rc = ::linkat(fd_, "", unnamed_in_, name.c_str(), AT_EMPTY_PATH);
    if (rc != 0 && errno != EEXIST) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_);
      rc = ::linkat(AT_FDCWD, self.c_str(), unnamed_in_, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (rc != 0) {
      if (errno == EEXIST) return false;
      ThrowSystemError("give a name to", path(), errno);
    }
    unnamed_in_ = -1;
    temporary_ = false;
    return true;
  }

  bool CloneFrom(File& source) override {
    auto* from = dynamic_cast<PosixFile*>(&source.Real());
    if (from == nullptr) return false;
    if (::ioctl(fd_, FICLONE, from->fd_) == 0) return true;
    if (IsRefusal(errno)) return false;
    ThrowSystemError("clone '" + source.path() + "' into", path(), errno);
  }

  void Reserve(std::int64_t size) override {
    // The blocks are set aside as unwritten ones (read as zeros) past the
    // end of the file; a failure leaves the file as it was.
    if (size > 0) (void)::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size);
  }

  bool CopyInKernelFrom(File& source, std::int64_t size) override {
    auto* from = dynamic_cast<PosixFile*>(&source.Real());
    if (from == nullptr || !CopiesOnTheServer()) return false;
    loff_t in = 0, out = 0;
    while (in < size) {
      ssize_t n =
          ::copy_file_range(from->fd_, &in, fd_, &out, static_cast<std::size_t>(size - in), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int err = errno;
        if (n < 0 && !IsRefusal(err)) {
          ThrowSystemError("copy '" + source.path() + "' into", path(), err);
        }
        Truncate(0);  // refused or short: emptied for the next way
        return false;
      }
    }
    return true;
  }

  void Close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) ThrowSystemError("close", path(), errno);
  }

 private:
  // The answers of a file system that cannot clone or copy in the kernel.
  static bool IsRefusal(int err) {
    return err == EOPNOTSUPP || err == EXDEV || err == EINVAL || err == ENOTTY || err == ENOSYS;
  }

  // A network file system, where copy_file_range copies on the server and
  // the bytes never travel; on ext4 and tmpfs it was no faster than
  // reading and writing (256 MiB: 94-100 against 72-100 ms, flushed
  // 157-164 against 146-158 ms; tmpfs 240-245 against 236-242 ms).
  bool CopiesOnTheServer() {
    struct statfs fs;
    if (::fstatfs(fd_, &fs) != 0) return false;
    constexpr long kSmb2 = static_cast<long>(0xFE534D42u), kCifs = static_cast<long>(0xFF534D42u);
    const long type = static_cast<long>(fs.f_type);
    return type == NFS_SUPER_MAGIC || type == kSmb2 || type == kCifs;
  }

  struct stat Stat() {
    struct stat st;
    if (::fstat(fd_, &st) != 0) ThrowSystemError("examine", path(), errno);
    return st;
  }

  int fd_;
  bool temporary_;
  int unnamed_in_;
  int hold_ = -1;  // holds the lock of a kept temporary file after Close
};

// The file `fd` was opened as (with O_NONBLOCK, so that a FIFO was not
// waited for), once it is known to be a regular file; closes it and throws
// otherwise.
std::unique_ptr<File> RegularFileOf(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    ThrowSystemError("examine", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    ThrowNotRegular(path, st.st_mode);
  }
  ClearNonBlocking(fd, path);
  return std::make_unique<PosixFile>(path, fd);
}

[[noreturn]] void ThrowLink(const std::string& path) {
  throw IoError("open", path, "a symbolic link, which is not followed here");
}

// Opens the entry `name` of the folder `dir` as a regular file, without
// following a link at it; null when there is no such entry.
std::unique_ptr<File> OpenEntry(int dir, const std::string& path, const std::string& name,
                                int flags) {
  int fd;
  do {
    fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return nullptr;
    if (errno == ELOOP) ThrowLink(path);
    ThrowSystemError("open", path, errno);
  }
  return RegularFileOf(fd, path);
}

class PosixFolder : public Folder {
 public:
  PosixFolder(std::string path, int fd) : Folder(std::move(path)), fd_(fd) {}
  ~PosixFolder() override { ::close(fd_); }

  std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
    // A FIFO or a link is refused by its entry, before anything is opened.
    const std::string full = path() + name;
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(st.st_mode)) ThrowLink(full);
      if (!S_ISREG(st.st_mode)) ThrowNotRegular(full, st.st_mode);
    }
    return OpenEntry(fd_, full, name, mode == OpenMode::kRead ? O_RDONLY : O_RDWR);
  }

  std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
    const std::string full = path() + name;
    int fd;
    do {
      fd = ::openat(fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      named = false;
      auto file = std::make_unique<PosixFile>(full, fd, true, fd_);
      // Nobody else can have a file without a name.
      if (!HoldTemporary(fd, full)) ThrowSystemError("lock", full, EWOULDBLOCK);
      return file;
    }
    // A file system or kernel without nameless files: an exclusive name.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
      ThrowSystemError("create", full, errno);
    }
    do {
      fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) return nullptr;
      ThrowSystemError("create", full, errno);
    }
    auto file = std::make_unique<PosixFile>(full, fd, true);
    // A program removing leftovers that opened the new file first takes
    // it for one: the name counts as taken.
    if (!HoldTemporary(fd, full)) return nullptr;
    named = true;
    return file;
  }

  std::unique_ptr<File> OpenLockOf(const std::string& name) override {
    std::unique_ptr<File> file = Open(name, OpenMode::kRead);
    if (!file) ThrowSystemError("open", path() + name, ENOENT);
    return file;
  }

  std::optional<FileIdentity> IdentityOf(const std::string& name) override {
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return std::nullopt;
      ThrowSystemError("examine", path() + name, errno);
    }
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
  }

  void Remove(const std::string& name) override {
    if (::unlinkat(fd_, name.c_str(), 0) != 0) ThrowSystemError("delete", path() + name, errno);
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) {
      ThrowSystemError("rename '" + path() + from + "' to", path() + to, errno);
    }
  }

  void Sync() override {
    // Some file systems cannot flush a folder; that is no failure of ours.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP) {
      ThrowSystemError("flush folder", path().empty() ? "." : path(), errno);
    }
  }

  std::vector<std::string> Names() override {
    const std::string shown = path().empty() ? "." : path();
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) ThrowSystemError("list folder", shown, errno);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      const int err = errno;
      ::close(fd);
      ThrowSystemError("list folder", shown, err);
    }
    std::vector<std::string> names;
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
  }

  bool RemoveOrphan(const std::string& name) override {
    // Looked at by its entry first, so that nothing but a regular file is
    // ever opened (opening a device may act on it).
    struct stat entry;
    if (::fstatat(fd_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!IsOwnOrphanCandidate(entry)) return false;
    Descriptor file(::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return false;
    struct stat opened;
    if (::fstat(file.get(), &opened) != 0 || !IsOwnOrphanCandidate(opened) ||
        opened.st_dev != entry.st_dev || opened.st_ino != entry.st_ino) {
      return false;
    }
    // Held by a program still writing or renaming it.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // The name must still be the file locked.
    struct stat now;
    if (::fstatat(fd_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) {
      return false;
    }
    if (::unlinkat(fd_, name.c_str(), 0) != 0) {
      if (errno == ENOENT) return false;
      ThrowSystemError("delete", path() + name, errno);
    }
    return true;
  }

 private:
  // A regular file of the running user with one name.
  static bool IsOwnOrphanCandidate(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
  }

  int fd_;
};

// The components of `path` between its separators, "." left out.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(at, end - at);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = end + 1;
  }
  return parts;
}

// Opens the folder `path` one component at a time, each relative to the
// folder before it, so that no name is looked up twice: a link is read
// from its own entry (and refused when `links` does not allow its owner),
// and what it leads to is walked the same way.
int OpenFolderWalking(const std::string& path, FolderLinks links) {
  const std::string shown = path.empty() ? "." : path;
  Descriptor at(
      ::open(!path.empty() && path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.get() < 0) ThrowSystemError("open folder", shown, errno);
  std::vector<std::string> left = Components(path);
  std::reverse(left.begin(), left.end());
  int links_followed = 0;
  const uid_t self = ::geteuid();
  while (!left.empty()) {
    const std::string part = std::move(left.back());
    left.pop_back();
    Descriptor next(::openat(at.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) ThrowSystemError("open folder", shown, errno);
    struct stat st;
    if (::fstat(next.get(), &st) != 0) ThrowSystemError("open folder", shown, errno);
    if (S_ISDIR(st.st_mode)) {
      at.Reset(next.Release());
      continue;
    }
    if (!S_ISLNK(st.st_mode)) ThrowSystemError("open folder", shown, ENOTDIR);
    if (++links_followed > 40) ThrowSystemError("open folder", shown, ELOOP);
    if (links == FolderLinks::kNone) {
      throw IoError("open folder", shown,
                    "'" + part +
                        "' became a link after the links of the path were followed; "
                        "it is not followed");
    }
    if (links == FolderLinks::kOwnOrRoot && st.st_uid != self && st.st_uid != 0) {
      throw IoError("open folder", shown,
                    "it is reached through the link '" + part + "' of another user (" +
                        std::to_string(st.st_uid) + "), which is not followed");
    }
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlinkat(next.get(), "", target.data(), target.size());
    if (n < 0) ThrowSystemError("open folder", shown, errno);
    const std::string to(target.data(), static_cast<std::size_t>(n));
    if (!to.empty() && to[0] == '/') {
      at.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (at.get() < 0) ThrowSystemError("open folder", shown, errno);
    }
    std::vector<std::string> parts = Components(to);
    left.insert(left.end(), parts.rbegin(), parts.rend());
  }
  int fd = ::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowSystemError("open folder", shown, errno);
  return fd;
}

// Makes the folder `path` with `mode` less the umask; a folder already
// there is no error.
void MakeFolder(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) == 0) return;
  const int err = errno;
  struct stat st;
  if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  ThrowSystemError("create folder", path, err);
}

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
      case OpenMode::kRead:
        flags |= O_RDONLY;
        break;
      case OpenMode::kReadWrite:
      case OpenMode::kReadBeforeReplace:
        flags |= O_RDWR;
        break;
      case OpenMode::kCreate:
        flags |= O_RDWR | O_CREAT;
        break;
      case OpenMode::kTruncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowSystemError("open", path, errno);
    return RegularFileOf(fd, path);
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

  FileAttributes NewFileAttributes() override {
    FileAttributes attributes;
    attributes.mode = 0666 & ~ProcessUmask();
    return attributes;
  }

  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const int fd = OpenFolderWalking(folder, links);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return std::make_unique<PosixFolder>(folder, fd);
  }

  bool FileExists(const std::string& path) override {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }

  bool DirectoryExists(const std::string& path) override {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

  void CreateFolder(const std::string& path) override { MakeFolder(path, 0700); }

  // The umask takes from 0777 what the user keeps from others.
  void CreateSharedFolder(const std::string& path) override { MakeFolder(path, 0777); }

  std::vector<DirEntry> Find(const std::string& pattern) override {
    std::vector<DirEntry> found;
    const std::string folder = FolderPart(pattern);
    const std::string name = FileNamePart(pattern);
    if (name.empty()) return found;
    if (!HasWildcard(name)) {
      struct stat st;
      if (name != "." && name != ".." && ::stat(pattern.c_str(), &st) == 0) {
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
