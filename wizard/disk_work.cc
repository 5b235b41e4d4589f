#include "wizard/disk_work.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <thread>

namespace tarvo {

void DiskWork::Run(const std::function<void()>& work) {
  cancel_ = false;
  running_ = true;
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // The loop ends once it handles this, after what was posted before.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Every event: the window repaints, and keys and clicks reach it (the
  // window refuses actions meanwhile).
  loop.exec();
  worker.join();
  // Updates posted by the work run before the caller goes on.
  QCoreApplication::sendPostedEvents(&receiver_, QEvent::MetaCall);
  running_ = false;
  if (failure) std::rethrow_exception(failure);
}

void DiskWork::Post(std::function<void()> update) {
  QMetaObject::invokeMethod(&receiver_, std::move(update), Qt::QueuedConnection);
}

}  // namespace tarvo
