#include "common/ordered_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "testing/process.h"

namespace tarvo {
namespace {

// Tasks of uneven length, started faster than they finish, come back in
// the order they were started, each having run once, whatever the number
// of threads (none: the caller runs them all).
TEST(OrderedTasksTest, TasksComeBackInTheOrderTheyWereStarted) {
  for (int threads : {0, 1, 3}) {
    SCOPED_TRACE(threads);
    constexpr std::size_t kTasks = 200, kRing = 4;
    std::vector<std::atomic<int>> runs(kTasks);
    std::size_t results[kRing] = {};
    OrderedTasks tasks(threads, [&](std::size_t index) {
      // Some busy work, longer for some tasks than for others.
      volatile std::size_t sum = 0;
      for (std::size_t i = 0; i < (index % 7) * 2000; ++i) sum = sum + i;
      results[index % kRing] = index * 3;
      ++runs[index];
    });
    std::vector<std::size_t> taken;
    auto take = [&] {
      const std::size_t index = tasks.TakeOldest();
      EXPECT_EQ(results[index % kRing], index * 3);
      taken.push_back(index);
    };
    for (std::size_t i = 0; i < kTasks; ++i) {
      if (tasks.Pending() == kRing) take();
      EXPECT_EQ(tasks.NextIndex(), i);
      EXPECT_EQ(tasks.Start(), i);
    }
    while (tasks.Pending() > 0) take();
    ASSERT_EQ(taken.size(), kTasks);
    for (std::size_t i = 0; i < kTasks; ++i) {
      EXPECT_EQ(taken[i], i);
      EXPECT_EQ(runs[i], 1);
    }
  }
}

// A task's exception comes out when that task is taken; the others are
// taken as before.
TEST(OrderedTasksTest, ATasksExceptionComesOutWhereItIsTaken) {
  for (int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    OrderedTasks tasks(threads, [](std::size_t index) {
      if (index == 1) throw std::runtime_error("task 1");
    });
    for (int i = 0; i < 3; ++i) tasks.Start();
    EXPECT_EQ(tasks.TakeOldest(), 0u);
    try {
      tasks.TakeOldest();
      ADD_FAILURE() << "task 1 threw nothing";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "task 1");
    }
    EXPECT_EQ(tasks.TakeOldest(), 2u);
  }
}

// Tasks never taken are dropped or waited for when the tasks go: nothing
// runs after that.
TEST(OrderedTasksTest, TasksLeftOverWhenTheyGoDoNotOutliveThem) {
  std::atomic<int> running{0};
  std::atomic<bool> ran_after{false};
  std::atomic<bool> gone{false};
  {
    OrderedTasks tasks(2, [&](std::size_t) {
      ++running;
      volatile int sum = 0;
      for (int i = 0; i < 100000; ++i) sum = sum + i;
      if (gone) ran_after = true;
      --running;
    });
    for (int i = 0; i < 50; ++i) tasks.Start();
  }
  gone = true;
  EXPECT_EQ(running, 0);
  EXPECT_FALSE(ran_after);
}

#ifndef _WIN32
// Where the system refuses every thread (a user at its limit of
// processes), the caller runs the tasks itself, in order.
TEST(OrderedTasksTest, ThreadsTheSystemRefusesAreDoneWithout) {
  auto body = [] {
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) return 10;
    std::vector<int> runs(20);
    OrderedTasks tasks(3, [&runs](std::size_t index) { ++runs[index]; });
    for (std::size_t i = 0; i < runs.size(); ++i) tasks.Start();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (tasks.TakeOldest() != i || runs[i] != 1) return 11;
    }
    return 0;
  };
  int result;
  if (const std::optional<testing::UserId> user = testing::UnprivilegedUser()) {
    // Root may make processes beyond any limit.
    result = testing::RunAsUser(*user, body);
  } else {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    result = WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  }
  EXPECT_EQ(result, 0);
}
#endif

}  // namespace
}  // namespace tarvo
