// The POSIX start: fork, a new session, a second fork, exec.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/detached_process.h"

namespace tarvo {

namespace {

// What the grandchild reports through the pipe when it cannot run the
// program; nothing arrives when the program runs.
struct Failure {
  int in_working_folder;
  int err;
};

[[noreturn]] void Fail(int fd, bool in_working_folder, int err) {
  Failure failure{in_working_folder ? 1 : 0, err};
  ssize_t ignored = ::write(fd, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

// Runs in the grandchild, between fork and exec: only calls that are safe
// there.
[[noreturn]] void RunProgram(int fd, const char* program, char* const* argv, const char* folder) {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (folder[0] != '\0' && ::chdir(folder) != 0) Fail(fd, true, errno);
  ::execv(program, argv);
  Fail(fd, false, errno);
}

}  // namespace

int StartErrorOf(int err, bool in_working_folder) {
  if (in_working_folder) {
    return err == EACCES ? kStartAccessDenied : kStartPathNotFound;
  }
  switch (err) {
    case ENOENT:
      return kStartFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kStartPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kStartAccessDenied;
    case ENOEXEC:
      return kStartBadFormat;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kStartOutOfMemory;
    default:
      return kStartGeneralFailure;
  }
}

int StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_folder) {
  // Everything the children need is built before the fork.
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return StartErrorOf(errno, false);

  pid_t child = ::fork();
  if (child < 0) {
    int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return StartErrorOf(err, false);
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild < 0) Fail(fds[1], false, errno);
    if (grandchild > 0) ::_exit(0);
    RunProgram(fds[1], program.c_str(), argv.data(), working_folder.c_str());
  }

  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Failure failure{};
  std::size_t got = 0;
  char* bytes = reinterpret_cast<char*>(&failure);
  while (got < sizeof failure) {
    ssize_t n = ::read(fds[0], bytes + got, sizeof failure - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  if (got == sizeof failure) {
    return StartErrorOf(failure.err, failure.in_working_folder != 0);
  }
  // The intermediate child ends at once; if it did not end normally the
  // grandchild may never have been made.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return kStartGeneralFailure;
  }
  return kStartOk;
}

}  // namespace tarvo
