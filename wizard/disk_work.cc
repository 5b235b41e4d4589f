#include "wizard/disk_work.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <thread>
#include <utility>

namespace tarvo {

void DiskWork::Run(const std::function<void()>& work) {
  cancel_ = false;
  running_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = false;
  }
  QEventLoop loop;
  waiting_ = &loop;
  // The work wakes the window's thread, which then looks for what was
  // handed over: no object of the work's thread crosses in Qt's queue.
  dispatcher_ = QAbstractEventDispatcher::instance(QThread::currentThread());
  const QMetaObject::Connection awake = QObject::connect(
      dispatcher_, &QAbstractEventDispatcher::awake, &receiver_, [this] { RunHanded(); });
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    Hand({}, true);
  });
  // Every event: the window repaints, and keys and clicks reach it (the
  // window refuses actions meanwhile). The loop ends once the work has
  // finished and everything it handed over before has run.
  loop.exec();
  worker.join();
  QObject::disconnect(awake);
  waiting_ = nullptr;
  RunHanded();
  running_ = false;
  if (failure) std::rethrow_exception(failure);
}

void DiskWork::Post(std::function<void()> update) { Hand(std::move(update), false); }

void DiskWork::Hand(std::function<void()> update, bool finished) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (update) handed_.push_back(std::move(update));
    if (finished) finished_ = true;
  }
  dispatcher_->wakeUp();
}

void DiskWork::RunHanded() {
  std::vector<std::function<void()>> handed;
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handed.swap(handed_);
    finished = finished_;
  }
  for (std::function<void()>& update : handed) update();
  if (finished && waiting_ != nullptr) waiting_->quit();
}

}  // namespace tarvo
