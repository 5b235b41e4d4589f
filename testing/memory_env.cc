#include "testing/memory_env.h"

#include <cerrno>
#include <functional>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/wildcard.h"

namespace tarvo {

struct MemoryEnv::Node {
  std::string data;
  std::uint32_t mode = 0644;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::vector<std::pair<std::string, std::string>> extended;
  std::uint64_t inode = 0;
  // Counts the changes of the content, as a clock that never stands still.
  std::int64_t modified = 0;
  const File* locked_by = nullptr;
};

namespace {

constexpr std::uint64_t kDevice = 1;

class MemoryFile : public File {
 public:
  MemoryFile(std::string path, std::shared_ptr<MemoryEnv::Node> node, bool readable, bool writable)
      : File(std::move(path)), node_(std::move(node)), readable_(readable), writable_(writable) {}
  ~MemoryFile() override { Release(); }

  std::size_t Read(char* data, std::size_t n) override {
    Check();
    if (!readable_) ThrowSystemError("read", path(), EBADF);
    const std::string& bytes = node_->data;
    if (position_ >= bytes.size()) return 0;
    std::size_t got = std::min(n, bytes.size() - position_);
    bytes.copy(data, got, position_);
    position_ += got;
    return got;
  }

  std::size_t Write(const char* data, std::size_t n) override {
    Check();
    if (!writable_) ThrowSystemError("write", path(), EBADF);
    std::string& bytes = node_->data;
    if (bytes.size() < position_ + n) bytes.resize(position_ + n, '\0');
    bytes.replace(position_, n, data, n);
    position_ += n;
    ++node_->modified;
    return n;
  }

  void Seek(std::int64_t offset) override {
    Check();
    if (offset < 0) ThrowSystemError("seek", path(), EINVAL);
    position_ = static_cast<std::size_t>(offset);
  }

  std::int64_t Size() override {
    Check();
    return static_cast<std::int64_t>(node_->data.size());
  }

  void Truncate(std::int64_t size) override {
    Check();
    if (!writable_) ThrowSystemError("truncate", path(), EBADF);
    if (size < 0) ThrowSystemError("truncate", path(), EINVAL);
    node_->data.resize(static_cast<std::size_t>(size), '\0');
    ++node_->modified;
  }

  void Sync() override { Check(); }

  bool TryLockExclusive() override {
    Check();
    if (node_->locked_by != nullptr && node_->locked_by != this) return false;
    node_->locked_by = this;
    return true;
  }

  FileIdentity Identity() override {
    Check();
    return {kDevice, node_->inode};
  }

  std::int64_t ModificationTime() override {
    Check();
    return node_->modified;
  }

  std::uint32_t Mode() override {
    Check();
    return node_->mode;
  }

  void SetMode(std::uint32_t mode) override {
    Check();
    node_->mode = mode & 07777;
  }

  // As for the owner of every file: everything is kept.
  void SetAttributes(const FileAttributes& attributes) override {
    Check();
    node_->mode = attributes.mode & 07777;
    if (!attributes.exists) return;
    node_->owner = attributes.owner;
    node_->group = attributes.group;
    node_->extended = attributes.extended;
  }

  FileAttributes Attributes() override {
    Check();
    FileAttributes attributes;
    attributes.exists = true;
    attributes.mode = node_->mode;
    attributes.owner = node_->owner;
    attributes.group = node_->group;
    attributes.extended = node_->extended;
    return attributes;
  }

  void Close() override {
    Check();
    Release();
  }

 private:
  void Check() const {
    if (!node_) ThrowSystemError("use", path(), EBADF);
  }

  void Release() {
    if (node_ && node_->locked_by == this) node_->locked_by = nullptr;
    node_.reset();
  }

  std::shared_ptr<MemoryEnv::Node> node_;
  bool readable_;
  bool writable_;
  std::size_t position_ = 0;
};

}  // namespace

MemoryEnv::MemoryEnv() {
  folders_.insert("");
  folders_.insert("/");
}

MemoryEnv::~MemoryEnv() = default;

bool MemoryEnv::HasFolder(const std::string& folder) const { return folders_.count(folder) != 0; }

void MemoryEnv::AddFolder(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  while (!folder.empty() && folders_.insert(folder).second) {
    folder = FolderOf(folder);
  }
}

void MemoryEnv::PutFile(const std::string& path, const std::string& bytes, std::uint32_t mode) {
  AddFolder(FolderOf(path));
  auto node = std::make_shared<Node>();
  node->data = bytes;
  node->mode = mode;
  node->inode = next_inode_++;
  files_[path] = std::move(node);
}

std::optional<std::string> MemoryEnv::GetFile(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second->data;
}

std::vector<std::string> MemoryEnv::FilePaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, node] : files_) paths.push_back(path);
  return paths;
}

bool MemoryEnv::RemoveUnopened(const std::string& path) {
  auto it = files_.find(path);
  if (it == files_.end() || it->second.use_count() != 1) return false;
  files_.erase(it);
  return true;
}

std::unique_ptr<File> MemoryEnv::Open(const std::string& path, OpenMode mode) {
  if (HasFolder(path)) throw IoError("open", path, "not a regular file (a folder)");
  auto it = files_.find(path);
  if (it == files_.end()) {
    if (mode == OpenMode::kRead || mode == OpenMode::kReadWrite ||
        mode == OpenMode::kReadBeforeReplace) {
      ThrowSystemError("open", path, ENOENT);
    }
    if (!HasFolder(FolderOf(path))) ThrowSystemError("open", path, ENOENT);
    auto node = std::make_shared<Node>();
    node->inode = next_inode_++;
    it = files_.emplace(path, std::move(node)).first;
  } else if (mode != OpenMode::kRead && (it->second->mode & 0222) == 0) {
    ThrowSystemError("open", path, EACCES);
  }
  if (mode == OpenMode::kTruncate) it->second->data.clear();
  return std::make_unique<MemoryFile>(
      path, it->second, mode != OpenMode::kTruncate,
      mode != OpenMode::kRead && mode != OpenMode::kReadBeforeReplace);
}

std::unique_ptr<File> MemoryEnv::CreateNew(const std::string& path) {
  if (HasFolder(path) || files_.count(path) != 0) return nullptr;
  if (!HasFolder(FolderOf(path))) ThrowSystemError("create", path, ENOENT);
  auto node = std::make_shared<Node>();
  node->inode = next_inode_++;
  node->mode = 0600;
  files_.emplace(path, node);
  return std::make_unique<MemoryFile>(path, std::move(node), true, true);
}

FileAttributes MemoryEnv::NewFileAttributes() {
  FileAttributes attributes;
  attributes.mode = 0644;
  return attributes;
}

namespace {

// A folder of a MemoryEnv: its names joined to its path. Temporary files
// get their name when they are made.
class MemoryFolder : public Folder {
 public:
  MemoryFolder(MemoryEnv& env, std::string path) : Folder(std::move(path)), env_(env) {}

  std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
    if (!env_.FileExists(path() + name)) {
      if (env_.DirectoryExists(path() + name)) {
        throw IoError("open", path() + name, "not a regular file (a folder)");
      }
      return nullptr;
    }
    return env_.Open(path() + name, mode);
  }
  std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
    named = true;
    return env_.CreateNew(path() + name);
  }
  std::unique_ptr<File> OpenLockOf(const std::string& name) override {
    return env_.Open(path() + name, OpenMode::kRead);
  }
  std::optional<FileIdentity> IdentityOf(const std::string& name) override {
    return env_.IdentityOf(path() + name);
  }
  void Remove(const std::string& name) override { env_.Remove(path() + name); }
  void Rename(const std::string& from, const std::string& to) override {
    env_.Rename(path() + from, path() + to);
  }
  void Sync() override { env_.SyncFolder(path()); }
  std::vector<std::string> Names() override {
    std::vector<std::string> names;
    for (DirEntry& entry : env_.Find(path() + "*")) names.push_back(std::move(entry.name));
    return names;
  }
  bool RemoveOrphan(const std::string& name) override { return env_.RemoveUnopened(path() + name); }

 private:
  MemoryEnv& env_;
};

}  // namespace

std::unique_ptr<Folder> MemoryEnv::OpenFolder(const std::string& path, FolderLinks) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (!HasFolder(name)) {
    ThrowSystemError("open folder", path.empty() ? "." : path,
                     files_.count(name) != 0 ? ENOTDIR : ENOENT);
  }
  if (!name.empty() && name.back() != '/') name += '/';
  return std::make_unique<MemoryFolder>(*this, name);
}

bool MemoryEnv::FileExists(const std::string& path) { return files_.count(path) != 0; }

bool MemoryEnv::DirectoryExists(const std::string& path) {
  return !path.empty() && HasFolder(path);
}

std::optional<FileIdentity> MemoryEnv::IdentityOf(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return FileIdentity{kDevice, it->second->inode};
  // A folder: one identity per folder name (with or without final "/").
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!HasFolder(folder)) return std::nullopt;
  return FileIdentity{kDevice + 1, std::hash<std::string>{}(folder)};
}

void MemoryEnv::Remove(const std::string& path) {
  if (files_.erase(path) == 0) ThrowSystemError("delete", path, ENOENT);
}

void MemoryEnv::Rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) ThrowSystemError("rename '" + from + "' to", to, ENOENT);
  if (HasFolder(to) || !HasFolder(FolderOf(to))) {
    ThrowSystemError("rename '" + from + "' to", to, HasFolder(to) ? EISDIR : ENOENT);
  }
  if (from == to) return;
  std::shared_ptr<Node> node = it->second;
  files_.erase(it);
  files_[to] = std::move(node);
}

void MemoryEnv::SyncFolder(const std::string& folder) {
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (!HasFolder(name)) ThrowSystemError("open folder", folder, ENOENT);
}

void MemoryEnv::CreateFolder(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (HasFolder(name)) return;
  if (files_.count(name) != 0) ThrowSystemError("create folder", path, EEXIST);
  if (!HasFolder(FolderOf(name))) ThrowSystemError("create folder", path, ENOENT);
  folders_.insert(name);
}

void MemoryEnv::CreateSharedFolder(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (HasFolder(name)) return;
  CreateFolder(name);
  shared_folders_.insert(name);
}

std::vector<DirEntry> MemoryEnv::Find(const std::string& pattern) {
  std::vector<DirEntry> found;
  const std::string name = FileNamePart(pattern);
  if (name.empty() || name == "." || name == "..") return found;
  const std::string folder = FolderOf(pattern);
  const std::string prefix = FolderPart(pattern);
  auto consider = [&](const std::string& path, bool is_directory) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return;
    std::string entry = path.substr(prefix.size());
    if (entry.find('/') != std::string::npos) return;
    if (!MatchesWildcard(name, entry)) return;
    found.push_back({entry, is_directory, entry[0] == '.'});
  };
  if (!HasFolder(folder)) return found;
  for (const std::string& f : folders_) consider(f, true);
  for (const auto& [path, node] : files_) consider(path, false);
  return found;
}

}  // namespace tarvo
