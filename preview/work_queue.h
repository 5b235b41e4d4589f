// A fixed set of threads that run queued tasks, the most urgent first (the
// highest priority; tasks of one priority in the order they came).
//
// Every member is called from one thread, the one that made the queue; the
// tasks run on the queue's own threads. Built on the standard library's
// threads, mutex and condition variable only, so that ThreadSanitizer sees
// every hand-over.
#ifndef TARVOSE_PREVIEW_WORK_QUEUE_H_
#define TARVOSE_PREVIEW_WORK_QUEUE_H_

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvo {

class WorkQueue {
 public:
  explicit WorkQueue(int threads);
  // Drops the tasks not started yet and waits for those that run.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void Start(std::function<void()> task, int priority);
  // Drops the tasks not started yet; those that run go on.
  void Clear();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<int, std::function<void()>, std::greater<int>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tarvo

#endif  // TARVOSE_PREVIEW_WORK_QUEUE_H_
