// File work that runs off the window's thread. The flush and the rename of
// a map or of the library can take seconds on a busy disk, and the wait for
// a map that another program holds locked has no end of its own: the
// window goes on repainting and answering keys meanwhile.
#ifndef TARVOSE_WIZARD_DISK_WORK_H_
#define TARVOSE_WIZARD_DISK_WORK_H_

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class QAbstractEventDispatcher;
class QEventLoop;

namespace tarvo {

// Thrown by work that stopped because the user asked it to.
struct WorkCancelled {};

class DiskWork {
 public:
  DiskWork() = default;
  DiskWork(const DiskWork&) = delete;
  DiskWork& operator=(const DiskWork&) = delete;

  // Runs `work` on a thread of its own and returns once it has ended, the
  // window's events handled meanwhile, and every update it posted shown.
  // An exception of `work` is thrown here. `work` touches no widget and
  // nothing that the window's thread may change meanwhile; the window
  // starts no other action until it has ended. Called on the window's
  // thread, never while another work runs. The window's thread makes no
  // file-system call of its own while it waits, so the window's Env is used
  // by one thread at a time.
  void Run(const std::function<void()>& work);
  bool Running() const { return running_; }

  // Asks the work running to stop where it can: CancelRequested() is true
  // until the next Run.
  void Cancel() { cancel_ = true; }
  bool CancelRequested() const { return cancel_; }

  // Runs `update` on the window's thread as soon as it handles its events;
  // called by the work, on its thread.
  void Post(std::function<void()> update);

 private:
  // Lives on the window's thread: what is posted runs there.
  QObject receiver_;
  // Hands `update` (none: only that the work has `finished`) to the
  // window's thread; called on the work's thread.
  void Hand(std::function<void()> update, bool finished);
  // On the window's thread: runs what was handed over, and ends the wait
  // once the work has finished.
  void RunHanded();

  // What the work handed over, under a lock of our own, so that what it
  // did before is seen by the window's thread (also by tools that cannot
  // see the locks inside Qt's event queue).
  std::mutex mutex_;
  std::vector<std::function<void()>> handed_;
  bool finished_ = false;
  QEventLoop* waiting_ = nullptr;                   // the loop Run waits in
  QAbstractEventDispatcher* dispatcher_ = nullptr;  // the window's thread's
  std::atomic<bool> running_ = false;
  std::atomic<bool> cancel_ = false;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_DISK_WORK_H_
