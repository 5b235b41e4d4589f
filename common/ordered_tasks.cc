#include "common/ordered_tasks.h"

#include <system_error>
#include <utility>

namespace tarvo {

OrderedTasks::OrderedTasks(int threads, std::function<void(std::size_t index)> run)
    : run_(std::move(run)) {
  // A thread the system refuses (a process at its limit) is done without:
  // with none at all the caller runs every task.
  try {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
  }
}

OrderedTasks::~OrderedTasks() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::size_t OrderedTasks::Start() {
  std::size_t index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    index = started_++;
    queue_.push_back(index);
    done_.push_back(false);
    errors_.emplace_back();
  }
  queued_.notify_one();
  return index;
}

std::size_t OrderedTasks::TakeOldest() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The caller runs tasks only when there is no thread to run them: one
  // that it ran would keep it from starting the next while the threads
  // wait for work.
  while (!done_.front()) {
    if (!threads_.empty() || !RunQueued(lock)) finished_.wait(lock);
  }
  done_.pop_front();
  const std::exception_ptr error = std::move(errors_.front());
  errors_.pop_front();
  const std::size_t index = taken_++;
  if (error) std::rethrow_exception(error);
  return index;
}

bool OrderedTasks::RunQueued(std::unique_lock<std::mutex>& lock) {
  if (queue_.empty()) return false;
  const std::size_t index = queue_.front();
  queue_.pop_front();
  lock.unlock();
  std::exception_ptr error;
  try {
    run_(index);
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  done_[index - taken_] = true;
  errors_[index - taken_] = std::move(error);
  finished_.notify_one();
  return true;
}

void OrderedTasks::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    RunQueued(lock);
  }
}

}  // namespace tarvo
