#include "preview/work_queue.h"

#include <utility>

namespace tarvo {

WorkQueue::WorkQueue(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkQueue::Start(std::function<void()> task, int priority) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.emplace(priority, std::move(task));
  }
  wake_.notify_one();
}

void WorkQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.clear();
}

void WorkQueue::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      auto first = tasks_.begin();
      task = std::move(first->second);
      tasks_.erase(first);
    }
    task();
  }
}

}  // namespace tarvo
