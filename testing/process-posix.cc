// Test support on POSIX: fork and exec, pipes for the output.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "testing/process.h"

namespace tarvo::testing {
namespace {

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartChild(const std::string& program, char** argv, int in_fd, int out_fd,
                             const ProcessOptions& options) {
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(out_fd, 2);
  // The program decides itself what to do about these.
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGXFSZ, SIG_DFL);
  if (options.file_size_limit) {
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.file_size_limit);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
  if (options.user) {
    gid_t group = static_cast<gid_t>(*options.user);
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 ||
        setuid(static_cast<uid_t>(*options.user)) != 0) {
      _exit(126);
    }
  }
  execv(program.c_str(), argv);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ProcessOptions& options) {
  // Close-on-exec, so that programs started side by side do not hold each
  // other's pipes open.
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    throw std::runtime_error("pipe");
  }
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) StartChild(program, argv.data(), in_pipe[0], out_pipe[1], options);
  close(in_pipe[0]);
  close(out_pipe[1]);
  output_ = out_pipe[0];
  // The input is small; a program that does not read it gets a broken pipe.
  std::signal(SIGPIPE, SIG_IGN);
  if (!options.input.empty()) {
    ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  close(in_pipe[1]);
}

ChildProcess::~ChildProcess() {
  if (waited_) return;
  Signal(kKillSignal);
  Wait();
}

void ChildProcess::Signal(int signal) {
  if (!waited_) kill(pid_, signal);
}

ProcessResult ChildProcess::Wait() {
  ProcessResult result;
  if (waited_) return result;
  char buffer[4096];
  for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(output_);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
  return result;
}

int RunAsUser(UserId user, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    gid_t group = static_cast<gid_t>(user);
    if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
        setresuid(static_cast<uid_t>(user), static_cast<uid_t>(user), static_cast<uid_t>(user)) !=
            0) {
      _exit(255);
    }
    int code = 254;
    try {
      code = body();
    } catch (...) {
      code = 254;
    }
    _exit(code & 0xff);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return -3;
  int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code == 254 ? -2 : code;
}

std::optional<UserId> UnprivilegedUser() {
  if (geteuid() != 0) return std::nullopt;
  return UserId{65534};
}

}  // namespace tarvo::testing
