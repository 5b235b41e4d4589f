#include "testing/fault_env.h"

#include <cerrno>

#include "platform/io_error.h"

namespace tarvo {
namespace {

// The operation words of the real Env's errors.
std::string OperationOf(FaultPoint point) {
  switch (point) {
    case FaultPoint::kOpen:
      return "open";
    case FaultPoint::kRead:
      return "read";
    case FaultPoint::kWrite:
      return "write";
    case FaultPoint::kSync:
      return "flush";
    case FaultPoint::kClose:
      return "close";
    case FaultPoint::kRename:
      return "rename";
    case FaultPoint::kRemove:
      return "delete";
    case FaultPoint::kSyncFolder:
      return "flush folder";
    case FaultPoint::kGetAttributes:
      return "read the extended attributes of";
    case FaultPoint::kSetAttributes:
      return "set the extended attributes of";
    case FaultPoint::kClone:
      return "clone";
    case FaultPoint::kKernelCopy:
      return "copy";
  }
  return "use";
}

class FaultFile : public File {
 public:
  FaultFile(FaultEnv& env, std::unique_ptr<File> base)
      : File(base->path()), env_(env), base_(std::move(base)) {}

  std::size_t Read(char* data, std::size_t n) override {
    bool short_call = env_.Enter(FaultPoint::kRead, path());
    std::size_t got = Base().Read(data, short_call ? n / 2 : n);
    env_.Leave(FaultPoint::kRead);
    return got;
  }

  std::size_t Write(const char* data, std::size_t n) override {
    bool short_call = env_.Enter(FaultPoint::kWrite, path());
    std::size_t stored = Base().Write(data, short_call ? n / 2 : n);
    env_.Leave(FaultPoint::kWrite);
    return stored;
  }

  void Sync() override {
    env_.Enter(FaultPoint::kSync, path());
    Base().Sync();
    env_.Leave(FaultPoint::kSync);
  }

  void Close() override {
    // A close that fails still releases the file, as close(2) does.
    try {
      env_.Enter(FaultPoint::kClose, path());
    } catch (...) {
      base_.reset();
      throw;
    }
    Base().Close();
    env_.Leave(FaultPoint::kClose);
  }

  void Seek(std::int64_t offset) override { Base().Seek(offset); }
  std::int64_t Size() override { return Base().Size(); }
  void Truncate(std::int64_t size) override { Base().Truncate(size); }
  bool TryLockExclusive() override { return Base().TryLockExclusive(); }
  FileIdentity Identity() override { return Base().Identity(); }
  std::int64_t ModificationTime() override { return Base().ModificationTime(); }
  std::uint32_t Mode() override { return Base().Mode(); }
  void SetMode(std::uint32_t mode) override { Base().SetMode(mode); }
  void SetAttributes(const FileAttributes& attributes) override {
    env_.Enter(FaultPoint::kSetAttributes, path());
    Base().SetAttributes(attributes);
    env_.Leave(FaultPoint::kSetAttributes);
  }
  FileAttributes Attributes() override {
    env_.Enter(FaultPoint::kGetAttributes, path());
    FileAttributes attributes = Base().Attributes();
    env_.Leave(FaultPoint::kGetAttributes);
    return attributes;
  }
  bool Keep(const std::string& name) override { return Base().Keep(name); }
  File& Real() override { return Base().Real(); }

  bool CloneFrom(File& source) override {
    if (env_.Enter(FaultPoint::kClone, path())) return false;  // refused
    bool done = Base().CloneFrom(source);
    if (!done && env_.emulates_clone()) done = Emulate(source, source.Size(), false);
    env_.Leave(FaultPoint::kClone);
    return done;
  }

  bool CopyInKernelFrom(File& source, std::int64_t size) override {
    const bool refused = env_.Enter(FaultPoint::kKernelCopy, path());
    if (refused) {
      // A short copy: half the bytes, then the refusal, the file emptied.
      if (env_.emulates_kernel_copy()) Emulate(source, size / 2, true);
      Base().Truncate(0);
      return false;
    }
    bool done = Base().CopyInKernelFrom(source, size);
    if (!done && env_.emulates_kernel_copy()) done = Emulate(source, size, false);
    env_.Leave(FaultPoint::kKernelCopy);
    return done;
  }

 private:
  // The copy the file system would make, by reading and writing through
  // the real files, positions kept.
  bool Emulate(File& source, std::int64_t size, bool partial) {
    File& from = source.Real();
    File& to = Base().Real();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    from.Seek(0);
    ReadExactly(from, bytes.data(), bytes.size());
    from.Seek(0);
    to.Seek(0);
    WriteAll(to, bytes.data(), bytes.size());
    to.Seek(0);
    return !partial;
  }

  // The real file; after a failed Close there is none, as after close(2).
  File& Base() {
    if (!base_) ThrowSystemError("use", path(), EBADF);
    return *base_;
  }

  FaultEnv& env_;
  std::unique_ptr<File> base_;
};

// A folder of the base Env whose calls count and fail as the Env's.
class FaultFolder : public FolderWrapper {
 public:
  FaultFolder(FaultEnv& env, std::unique_ptr<Folder> base)
      : FolderWrapper(std::move(base)), env_(env) {}

  std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
    env_.Enter(FaultPoint::kOpen, path() + name, mode);
    std::unique_ptr<File> file = FolderWrapper::Open(name, mode);
    env_.Leave(FaultPoint::kOpen);
    return file ? env_.Watch(std::move(file)) : nullptr;
  }
  std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
    env_.EnterCreate(path() + name);
    env_.Enter(FaultPoint::kOpen, path() + name);
    std::unique_ptr<File> file = FolderWrapper::CreateTemporary(name, named);
    env_.Leave(FaultPoint::kOpen);
    return file ? env_.Watch(std::move(file)) : nullptr;
  }
  void Remove(const std::string& name) override {
    env_.Enter(FaultPoint::kRemove, path() + name);
    FolderWrapper::Remove(name);
    env_.Leave(FaultPoint::kRemove);
  }
  bool RemoveOrphan(const std::string& name) override {
    env_.Enter(FaultPoint::kRemove, path() + name);
    const bool removed = FolderWrapper::RemoveOrphan(name);
    env_.Leave(FaultPoint::kRemove);
    return removed;
  }
  void Rename(const std::string& from, const std::string& to) override {
    env_.Enter(FaultPoint::kRename, path() + to, std::nullopt);
    FolderWrapper::Rename(from, to);
    env_.Leave(FaultPoint::kRename);
  }
  void Sync() override {
    env_.Enter(FaultPoint::kSyncFolder, path());
    FolderWrapper::Sync();
    env_.Leave(FaultPoint::kSyncFolder);
  }

 private:
  FaultEnv& env_;
};

}  // namespace

std::unique_ptr<File> FaultEnv::Watch(std::unique_ptr<File> file) {
  return std::make_unique<FaultFile>(*this, std::move(file));
}

std::unique_ptr<Folder> FaultEnv::OpenFolder(const std::string& path, FolderLinks links) {
  return std::make_unique<FaultFolder>(*this, EnvWrapper::OpenFolder(path, links));
}

const char* FaultPointName(FaultPoint point) {
  switch (point) {
    case FaultPoint::kOpen:
      return "open";
    case FaultPoint::kRead:
      return "read";
    case FaultPoint::kWrite:
      return "write";
    case FaultPoint::kSync:
      return "sync";
    case FaultPoint::kClose:
      return "close";
    case FaultPoint::kRename:
      return "rename";
    case FaultPoint::kRemove:
      return "remove";
    case FaultPoint::kSyncFolder:
      return "sync folder";
    case FaultPoint::kGetAttributes:
      return "get attributes";
    case FaultPoint::kSetAttributes:
      return "set attributes";
    case FaultPoint::kClone:
      return "clone";
    case FaultPoint::kKernelCopy:
      return "kernel copy";
  }
  return "?";
}

void FaultEnv::FailAt(FaultPoint point, int n, FaultKind kind) {
  std::lock_guard<std::mutex> hold(lock_);
  faults_.push_back({point, n, kind});
}

void FaultEnv::FailPath(FaultPoint point, const std::string& path, std::optional<OpenMode> mode) {
  std::lock_guard<std::mutex> hold(lock_);
  path_faults_.push_back({point, path, mode});
}

void FaultEnv::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  faults_.clear();
  path_faults_.clear();
  fail_create_ = false;
  calls_.fill(0);
  done_.fill(0);
  fired_ = 0;
}

bool FaultEnv::Enter(FaultPoint point, const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  int call = ++calls_[Index(point)];
  for (const Fault& fault : faults_) {
    if (fault.point != point || fault.n != call) continue;
    ++fired_;
    if (fault.kind == FaultKind::kShort &&
        (point == FaultPoint::kRead || point == FaultPoint::kWrite)) {
      return true;
    }
    throw IoError(OperationOf(point), path,
                  "Input/output error (injected fault at " + std::string(FaultPointName(point)) +
                      " call " + std::to_string(call) + ")");
  }
  return false;
}

bool FaultEnv::Enter(FaultPoint point, const std::string& path, std::optional<OpenMode> mode) {
  const bool short_call = Enter(point, path);
  std::lock_guard<std::mutex> hold(lock_);
  for (const PathFault& fault : path_faults_) {
    if (fault.point != point || fault.path != path) continue;
    if (fault.mode && mode != fault.mode) continue;
    ++fired_;
    throw IoError(OperationOf(point), path, "Input/output error (injected fault on this path)");
  }
  return short_call;
}

void FaultEnv::EnterCreate(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!fail_create_) return;
  ++fired_;
  throw IoError("create", path, "Input/output error (injected fault on every new file)");
}

std::unique_ptr<File> FaultEnv::Open(const std::string& path, OpenMode mode) {
  Enter(FaultPoint::kOpen, path, mode);
  auto file = std::make_unique<FaultFile>(*this, EnvWrapper::Open(path, mode));
  Leave(FaultPoint::kOpen);
  return file;
}

std::unique_ptr<File> FaultEnv::CreateNew(const std::string& path) {
  EnterCreate(path);
  Enter(FaultPoint::kOpen, path);
  std::unique_ptr<File> base = EnvWrapper::CreateNew(path);
  Leave(FaultPoint::kOpen);
  if (!base) return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(base));
}

void FaultEnv::Remove(const std::string& path) {
  Enter(FaultPoint::kRemove, path);
  EnvWrapper::Remove(path);
  Leave(FaultPoint::kRemove);
}

void FaultEnv::Rename(const std::string& from, const std::string& to) {
  Enter(FaultPoint::kRename, to, std::nullopt);
  EnvWrapper::Rename(from, to);
  Leave(FaultPoint::kRename);
}

void FaultEnv::SyncFolder(const std::string& folder) {
  Enter(FaultPoint::kSyncFolder, folder);
  EnvWrapper::SyncFolder(folder);
  Leave(FaultPoint::kSyncFolder);
}

}  // namespace tarvo
