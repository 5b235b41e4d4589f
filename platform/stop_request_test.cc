#include "platform/stop_request.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace tarvo {
namespace {

bool Readable(int fd) {
  pollfd watched = {fd, POLLIN, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

TEST(StopRequestTest, EachStopSignalMakesTheDescriptorReadable) {
  const int fd = CatchStopRequests();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CatchStopRequests(), fd);  // once per process
  EXPECT_FALSE(Readable(fd));
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // The process goes on: the signal is only noted.
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_TRUE(Readable(fd)) << signal;
    ClearStopRequests();
    EXPECT_FALSE(Readable(fd));
  }
}

}  // namespace
}  // namespace tarvo
