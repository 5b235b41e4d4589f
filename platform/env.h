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
  kCreate,    // created when absent, content kept; reading and writing
  kTruncate,  // created when absent, emptied; writing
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
  // When the content was last changed, in nanoseconds since 1970 (as
  // precise as the file system keeps it).
  virtual std::int64_t ModificationTime() = 0;
  // Permission bits.
  virtual std::uint32_t Mode() = 0;
  virtual void SetMode(std::uint32_t mode) = 0;
  // Gives the file the owner and group of `attributes` where the process
  // may set them, then their mode, without set-user-id and set-group-id
  // when the owner could not be kept (without set-group-id when the group
  // could not), then each extended attribute. An attribute that the
  // process's rights keep it from setting (a security or trusted one of
  // another owner's file) is left out; any other failure, that of an access
  // list above all, is an IoError.
  virtual void SetAttributes(const FileAttributes& attributes) = 0;
  // The attributes of this open file: mode, owner, group and every extended
  // attribute the process may read. A failure to read one is an IoError.
  virtual FileAttributes Attributes() = 0;
  // Gives a file made by Folder::CreateTemporary its lasting name `name` in
  // that folder (the name it was made with, where it got one then). Until
  // then the system removes it when it is closed or the program ends.
  // From then on the file stays held (Folder::RemoveOrphan passes it over)
  // after Close, until it is destroyed: its rename comes after Close.
  // False when a file made without a name finds `name` taken: nothing has
  // changed, and another name may be tried. Any other file keeps its name.
  virtual bool Keep(const std::string& name) {
    (void)name;
    return true;
  }
  // Fills this file, which must be empty, with the whole of `source` by
  // sharing its blocks (a clone: FICLONE) where the file system can; false
  // when it refuses (the file is left empty). Writing into the clone
  // later never changes `source`. Any other failure is an IoError.
  virtual bool CloneFrom(File& source) {
    (void)source;
    return false;
  }
  // Fills this empty file with the first `size` bytes of `source` by a
  // copy the kernel makes (copy_file_range), where that is faster than
  // reading and writing: on file systems that copy on the server (NFS,
  // SMB); false where it is not (the local ones measured here gain
  // nothing), or when the call refuses or copies short (the file is
  // emptied again). Any other failure is an IoError.
  virtual bool CopyInKernelFrom(File& source, std::int64_t size) {
    (void)source;
    (void)size;
    return false;
  }
  // Sets aside room on the disk for the file to grow to `size` bytes
  // without changing its size, before it is written from its start: a copy
  // of a 64 or 256 MiB file into a new one, flushed, took 6 to 25 per cent
  // less time on ext4 here with its room set aside first (the flush need
  // not find the blocks). Only a hint: where the file system
  // cannot, or has no room, nothing changes, and the writes report what is
  // wrong.
  virtual void Reserve(std::int64_t size) { (void)size; }
  // The file that does the work, beneath the wrappers of test doubles.
  virtual File& Real() { return *this; }
  // Closes the file, reporting a failure; the destructor closes silently.
  virtual void Close() = 0;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A folder held open: its names are looked up in the folder that was
// opened, whatever its path names later, and a link at a name is never
// followed. The map, the library, the settings and the log are rewritten
// through the folder they were found in.
class Folder {
 public:
  explicit Folder(std::string path) : path_(std::move(path)) {}
  virtual ~Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The folder's path as it was opened, with its final separator (empty
  // for the current folder); a name's path is path() + name.
  const std::string& path() const { return path_; }

  // Opens the regular file `name` for reading (kRead), for reading and
  // writing (kReadWrite), or to be read and replaced (kReadBeforeReplace);
  // null when nothing has that name. A link at the
  // name is refused ("a symbolic link"), as is what is no regular file.
  virtual std::unique_ptr<File> Open(const std::string& name, OpenMode mode) = 0;
  // A new file in this folder, for reading and writing, readable and
  // writable by its owner only, that no killed run leaves behind: on Linux
  // it has no name until File::Keep gives it one (O_TMPFILE); where the
  // file system cannot make such a file, it is created as `name`, which
  // nothing may have yet (as Env::CreateNew; null when taken), and on
  // Windows it is hidden and deleted when closed until kept. `named` tells
  // whether the file has a name now. It is held (RemoveOrphan passes it
  // over) from its creation until it is destroyed. The folder must outlive
  // the file until the file is kept or closed.
  virtual std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) = 0;
  // A handle whose exclusive lock (File::TryLockExclusive) is the lock of
  // the existing file `name`, the same for every program that asks. While
  // IdentityOf(FileNamePart(handle->path())) equals handle->Identity(), the
  // lock still stands for `name`. On POSIX the handle is the file itself,
  // opened for reading (a rename over it ends it). Windows cannot replace
  // a file that is held open, so there the handle is of the folder's
  // hidden lock file (".tarvose.lock", created when missing and left in
  // place), its lock is on the byte of that file numbered by the file's
  // identity, and it has no content of its own.
  virtual std::unique_ptr<File> OpenLockOf(const std::string& name) = 0;
  // What `name` is now, a link itself rather than what it leads to; none
  // when nothing has that name.
  virtual std::optional<FileIdentity> IdentityOf(const std::string& name) = 0;
  virtual void Remove(const std::string& name) = 0;
  // Gives `from` the name `to` in this folder, replacing what has that
  // name (a link too, never what it leads to) in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Puts the folder's entries on the disk.
  virtual void Sync() = 0;
  // The names of the entries of this folder, "." and ".." left out, in the
  // order the system lists them.
  virtual std::vector<std::string> Names() = 0;
  // Removes `name` when it is a file left over by a program that ended:
  // a regular file (never a link, which is not followed, a folder, a FIFO
  // or a device), of the running user, with no other name, that no program
  // holds. A temporary file is held by the program writing it from its
  // creation until its rename is over (POSIX: the file's own flock lock;
  // Windows: an open handle, so that a handle opened without sharing is
  // refused). False, with nothing changed, for anything else or when the
  // name went meanwhile; an IoError only when the removal itself fails.
  virtual bool RemoveOrphan(const std::string& name) = 0;

 private:
  std::string path_;
};

// Which links may lead to a folder that Env::OpenFolder opens.
enum class FolderLinks {
  kAny,
  // None: for a path whose links were followed already, where a link can
  // only be one put there since.
  kNone,
  // Only links of the process's own user or of root: a link planted by
  // another user (in a shared or sticky folder) is refused with its name.
  kOwnOrRoot,
};

// One entry found by Env::Find.
struct DirEntry {
  std::string name;  // as the file system spells it, without folder
  bool is_directory = false;
  bool hidden = false;  // the name starts with "."
};

// Threads: Env::Default() keeps no state of its own between calls, so any
// number of threads may call it at once (the texture pictures are read on
// worker threads through it). An EnvWrapper may be called from several
// threads only when its target may and it changes no state of its own in
// its calls, or keeps that state under a lock as the test double FaultEnv
// does; MemoryEnv holds its files without a lock and is for one thread at
// a time. A File or a Folder is used by one thread at a time.
class Env {
 public:
  virtual ~Env() = default;

  // The real file system of this machine.
  static Env& Default();

  // Opens a regular file: a folder, a FIFO, a device or a socket is refused
  // at once with an IoError ("not a regular file"), never waited for.
  virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
  // Creates the file `path` new, for reading and writing, readable and
  // writable by its owner only. When anything has that name already (a
  // file, a folder, a FIFO, a link, even one that points nowhere) nothing
  // is opened or followed and the result is null.
  virtual std::unique_ptr<File> CreateNew(const std::string& path) = 0;
  // The attributes a file created now gets (its mode from the umask).
  virtual FileAttributes NewFileAttributes() = 0;
  // Opens the folder `path` (a folder's path with or without its final
  // separator; empty for the current folder) and holds it. An IoError when
  // it is missing, no folder, or reached through a link that `links` does
  // not allow.
  virtual std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) = 0;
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
  // Makes the folder `path` as CreateFolder does, but with the permissions
  // the user gives new folders (what the umask leaves), for a folder that
  // other users' programs read: a game's maps folder, loaded by a server
  // that runs under another user.
  virtual void CreateSharedFolder(const std::string& path) = 0;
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
  FileAttributes NewFileAttributes() override { return target_.NewFileAttributes(); }
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override {
    return target_.OpenFolder(path, links);
  }
  bool FileExists(const std::string& path) override { return target_.FileExists(path); }
  bool DirectoryExists(const std::string& path) override { return target_.DirectoryExists(path); }
  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    return target_.IdentityOf(path);
  }
  void Remove(const std::string& path) override { target_.Remove(path); }
  void Rename(const std::string& from, const std::string& to) override { target_.Rename(from, to); }
  void SyncFolder(const std::string& folder) override { target_.SyncFolder(folder); }
  void CreateFolder(const std::string& path) override { target_.CreateFolder(path); }
  void CreateSharedFolder(const std::string& path) override { target_.CreateSharedFolder(path); }
  std::vector<DirEntry> Find(const std::string& pattern) override { return target_.Find(pattern); }
  std::string ExecutablePath() override { return target_.ExecutablePath(); }
  std::string CurrentFolder() override { return target_.CurrentFolder(); }
  std::string ResolveLinks(const std::string& path) override { return target_.ResolveLinks(path); }

 private:
  Env& target_;
};

// A File that passes every call to a target File, for doubles that change
// a few calls.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> target)
      : File(target->path()), target_(std::move(target)) {}

  File& target() const { return *target_; }

  std::size_t Read(char* data, std::size_t n) override { return target_->Read(data, n); }
  std::size_t Write(const char* data, std::size_t n) override { return target_->Write(data, n); }
  void Seek(std::int64_t offset) override { target_->Seek(offset); }
  std::int64_t Size() override { return target_->Size(); }
  void Truncate(std::int64_t size) override { target_->Truncate(size); }
  void Sync() override { target_->Sync(); }
  bool TryLockExclusive() override { return target_->TryLockExclusive(); }
  FileIdentity Identity() override { return target_->Identity(); }
  std::int64_t ModificationTime() override { return target_->ModificationTime(); }
  std::uint32_t Mode() override { return target_->Mode(); }
  void SetMode(std::uint32_t mode) override { target_->SetMode(mode); }
  void SetAttributes(const FileAttributes& attributes) override {
    target_->SetAttributes(attributes);
  }
  FileAttributes Attributes() override { return target_->Attributes(); }
  bool Keep(const std::string& name) override { return target_->Keep(name); }
  bool CloneFrom(File& source) override { return target_->CloneFrom(source); }
  bool CopyInKernelFrom(File& source, std::int64_t size) override {
    return target_->CopyInKernelFrom(source, size);
  }
  void Reserve(std::int64_t size) override { target_->Reserve(size); }
  File& Real() override { return target_->Real(); }
  void Close() override { target_->Close(); }

 private:
  std::unique_ptr<File> target_;
};

// A Folder that passes every call to a target Folder, for doubles that
// change a few calls.
class FolderWrapper : public Folder {
 public:
  explicit FolderWrapper(std::unique_ptr<Folder> target)
      : Folder(target->path()), target_(std::move(target)) {}

  Folder& target() const { return *target_; }

  std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
    return target_->Open(name, mode);
  }
  std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
    return target_->CreateTemporary(name, named);
  }
  std::unique_ptr<File> OpenLockOf(const std::string& name) override {
    return target_->OpenLockOf(name);
  }
  std::optional<FileIdentity> IdentityOf(const std::string& name) override {
    return target_->IdentityOf(name);
  }
  void Remove(const std::string& name) override { target_->Remove(name); }
  void Rename(const std::string& from, const std::string& to) override {
    target_->Rename(from, to);
  }
  void Sync() override { target_->Sync(); }
  std::vector<std::string> Names() override { return target_->Names(); }
  bool RemoveOrphan(const std::string& name) override { return target_->RemoveOrphan(name); }

 private:
  std::unique_ptr<Folder> target_;
};

// Takes the exclusive lock of `file`, trying again and again for at most
// `wait`; false when someone else held it all that time.
bool LockExclusiveWithin(File& file, std::chrono::milliseconds wait);

// Reads exactly `n` bytes or throws an IoError ("read beyond end of file").
void ReadExactly(File& file, char* data, std::size_t n);

// Writes all `n` bytes or throws an IoError ("disk full").
void WriteAll(File& file, const char* data, std::size_t n);

// Who may read a folder that CreateFolders makes.
enum class FolderAccess {
  kOwnerOnly,  // the user alone (Env::CreateFolder)
  kUsual,      // as the umask leaves it (Env::CreateSharedFolder)
};

// Makes the folder `folder` and the folders above it that are missing,
// from the first one that exists down, with `access`; nothing when
// `folder` is empty or exists. An IoError when one cannot be made.
void CreateFolders(Env& env, const std::string& folder,
                   FolderAccess access = FolderAccess::kOwnerOnly);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_ENV_H_
