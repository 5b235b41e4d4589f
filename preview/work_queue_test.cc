#include "preview/work_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace tarvo {
namespace {

TEST(WorkQueueTest, RunsTheMostUrgentWaitingTaskFirst) {
  std::vector<int> order;
  std::mutex order_mutex;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  {
    WorkQueue queue(1);
    std::promise<void> blocking;
    queue.Start(
        [&] {
          blocking.set_value();
          opened.wait();
        },
        0);
    blocking.get_future().wait();  // the one thread is busy from here on
    for (int priority : {1, 5, 3, 5}) {
      queue.Start(
          [&, priority] {
            std::lock_guard<std::mutex> lock(order_mutex);
            order.push_back(priority);
          },
          priority);
    }
    std::promise<void> last;
    queue.Start([&] { last.set_value(); }, -1);
    gate.set_value();
    last.get_future().wait();
  }
  EXPECT_EQ(order, (std::vector<int>{5, 5, 3, 1}));
}

TEST(WorkQueueTest, ClearDropsWaitingTasksAndLetsRunningOnesFinish) {
  bool dropped_ran = false;
  bool running_finished = false;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  WorkQueue queue(1);
  std::promise<void> started;
  queue.Start(
      [&] {
        started.set_value();
        opened.wait();
        running_finished = true;
      },
      0);
  started.get_future().wait();
  queue.Start([&] { dropped_ran = true; }, 9);
  queue.Clear();
  gate.set_value();
  std::promise<void> after;
  queue.Start([&] { after.set_value(); }, 0);
  after.get_future().wait();
  EXPECT_TRUE(running_finished);
  EXPECT_FALSE(dropped_ran);
}

}  // namespace
}  // namespace tarvo
