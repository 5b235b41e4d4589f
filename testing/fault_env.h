// An Env that passes every call to another one and makes chosen calls
// fail, so that tests can check what each failure leaves behind.
#ifndef TARVOSE_TESTING_FAULT_ENV_H_
#define TARVOSE_TESTING_FAULT_ENV_H_

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// The calls that can be made to fail. Open counts Env::Open; the file
// calls count on every file that the Env opened; the calls of the folders
// it opens count as those of the Env (Folder::Open and CreateTemporary as
// Open, Folder::Sync as SyncFolder).
enum class FaultPoint {
  kOpen,
  kRead,
  kWrite,
  kSync,   // File::Sync, the flush of a file to the disk
  kClose,  // File::Close
  kRename,
  kRemove,
  kSyncFolder,
  kGetAttributes,  // File::Attributes: mode, owner, extended attributes, access lists
  kSetAttributes,  // File::SetAttributes
  kClone,          // File::CloneFrom
  kKernelCopy,     // File::CopyInKernelFrom
};
constexpr int kFaultPointCount = 12;

// What the chosen call does instead of its work.
enum class FaultKind {
  kError,  // throws an IoError, as the real call does when the system fails
  kShort,  // Read and Write: moves half the bytes and says so, as at the
           // end of a file that shrank, or on a disk that filled up; Clone
           // and KernelCopy: the file system refuses (a kernel copy after
           // half the bytes, as a short copy)
};

const char* FaultPointName(FaultPoint point);

class FaultEnv : public EnvWrapper {
 public:
  explicit FaultEnv(Env& base) : EnvWrapper(base) {}

  // Makes the `n`-th call (from 1, counted from the last Reset) of `point`
  // fail. Several faults may be armed at once.
  void FailAt(FaultPoint point, int n, FaultKind kind = FaultKind::kError);
  // Makes every call of `point` on `path` fail with an IoError until the
  // next Reset; for kOpen only the opens for `mode` when one is given. A
  // rename counts on the name it gives.
  void FailPath(FaultPoint point, const std::string& path,
                std::optional<OpenMode> mode = std::nullopt);
  // While `fail`, every file to be made new (CreateNew, and the temporary
  // files of the folders the Env opens) fails with an IoError.
  void FailCreate(bool fail) {
    std::lock_guard<std::mutex> hold(lock_);
    fail_create_ = fail;
  }
  // Disarms every fault and sets every count back to 0.
  void Reset();
  // Where the base file system refuses to clone or to copy in the kernel,
  // File::CloneFrom (or CopyInKernelFrom) of this Env's files does it by
  // reading and writing instead, so that what follows a clone is tested
  // on any file system. Stays across Reset.
  void EmulateClone(bool on) { emulate_clone_ = on; }
  void EmulateKernelCopy(bool on) { emulate_kernel_copy_ = on; }
  bool emulates_clone() const { return emulate_clone_; }
  bool emulates_kernel_copy() const { return emulate_kernel_copy_; }
  // Calls of `point` since the last Reset, the failed one included.
  int Calls(FaultPoint point) const {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_[Index(point)];
  }
  // Calls of `point` that went through to the base Env.
  int Done(FaultPoint point) const {
    std::lock_guard<std::mutex> hold(lock_);
    return done_[Index(point)];
  }
  // How many armed faults have fired.
  int Fired() const {
    std::lock_guard<std::mutex> hold(lock_);
    return fired_;
  }

  // Open counts CreateNew as well.
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  std::unique_ptr<File> CreateNew(const std::string& path) override;
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void SyncFolder(const std::string& folder) override;
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override;
  // A file of the base Env whose calls count and fail as this Env's.
  std::unique_ptr<File> Watch(std::unique_ptr<File> file);

  // Counts a call of `point` on `path` and throws the IoError of a failing
  // call of kind kError; true when the call is to be short. Leave counts
  // the call as done. Used by the files that the Env opens, too.
  bool Enter(FaultPoint point, const std::string& path);
  // As Enter, then fails a call that a path fault (FailPath) names; `mode`
  // is the mode of an open.
  bool Enter(FaultPoint point, const std::string& path, std::optional<OpenMode> mode);
  // Fails while FailCreate is on; `path` names the file to be made.
  void EnterCreate(const std::string& path);
  void Leave(FaultPoint point) {
    std::lock_guard<std::mutex> hold(lock_);
    ++done_[Index(point)];
  }

 private:
  struct Fault {
    FaultPoint point;
    int n;
    FaultKind kind;
  };

  static std::size_t Index(FaultPoint point) { return static_cast<std::size_t>(point); }

  struct PathFault {
    FaultPoint point;
    std::string path;
    std::optional<OpenMode> mode;
  };

  // Several threads may call the Env when its base allows it (the texture
  // pictures are read on worker threads): the faults and counts are kept
  // under this lock.
  mutable std::mutex lock_;
  std::vector<Fault> faults_;
  std::vector<PathFault> path_faults_;
  bool fail_create_ = false;
  std::array<int, kFaultPointCount> calls_{};
  std::array<int, kFaultPointCount> done_{};
  int fired_ = 0;
  bool emulate_clone_ = false;
  bool emulate_kernel_copy_ = false;
};

}  // namespace tarvo

#endif  // TARVOSE_TESTING_FAULT_ENV_H_
