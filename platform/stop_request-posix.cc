#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/stop_request.h"

namespace tarvo {
namespace {

int stop_pipe[2] = {-1, -1};

// Only what is safe inside a signal handler: one write to the pipe.
void OnStopSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(stop_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int CatchStopRequests() {
  if (stop_pipe[0] >= 0) return stop_pipe[0];
  if (::pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  return stop_pipe[0];
}

void ClearStopRequests() {
  char bytes[64];
  while (stop_pipe[0] >= 0 && ::read(stop_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace tarvo
