// Runs numbered tasks on a few threads while the caller makes more, and
// hands them back in the order they were started: for work cut into pieces
// whose results must be joined in order (the stretches of a file).
#ifndef TARVOSE_COMMON_ORDERED_TASKS_H_
#define TARVOSE_COMMON_ORDERED_TASKS_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvo {

// Every member is called from one thread, the one that made the tasks;
// `run` is called on the tasks' own threads, or, where they have none, on
// the caller's, in TakeOldest.
class OrderedTasks {
 public:
  // `run(index)` does the task of that index (0, 1, 2, ... in the order of
  // Start); an exception it throws comes out of TakeOldest for that task.
  // Makes up to `threads` threads: fewer where the system refuses more.
  OrderedTasks(int threads, std::function<void(std::size_t index)> run);
  // Drops the tasks not started yet and waits for those that run.
  ~OrderedTasks();
  OrderedTasks(const OrderedTasks&) = delete;
  OrderedTasks& operator=(const OrderedTasks&) = delete;

  // The index that the next Start gives.
  std::size_t NextIndex() const { return started_; }
  // Queues the task of NextIndex() and returns that index.
  std::size_t Start();
  // Waits until the oldest task started and not taken yet has returned,
  // and returns its index: what it wrote may be read from then on. At
  // least one task must be pending.
  std::size_t TakeOldest();
  // How many tasks were started and not taken yet.
  std::size_t Pending() const { return started_ - taken_; }

 private:
  // Runs the first queued task with `lock` released meanwhile; false when
  // none is queued.
  bool RunQueued(std::unique_lock<std::mutex>& lock);
  void Work();

  std::function<void(std::size_t)> run_;
  std::mutex mutex_;
  std::condition_variable queued_;    // a task was queued, or the end came
  std::condition_variable finished_;  // a task returned
  std::deque<std::size_t> queue_;
  // Whether each task from taken_ to started_ has returned, and what it threw.
  std::deque<bool> done_;
  std::deque<std::exception_ptr> errors_;
  std::size_t started_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tarvo

#endif  // TARVOSE_COMMON_ORDERED_TASKS_H_
