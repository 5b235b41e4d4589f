// Test support: runs a program and captures what it prints.
#ifndef TARVOSE_TESTING_PROCESS_H_
#define TARVOSE_TESTING_PROCESS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::testing {

// A user of the system by number (POSIX only: Windows tests run as whoever
// runs them).
using UserId = unsigned int;

struct ProcessResult {
  int exit_code = -1;   // -1 when the program did not exit normally
  int term_signal = 0;  // the signal that ended it, or 0
  // Standard output and standard error together; on Windows with each
  // CR LF turned into the LF of POSIX.
  std::string output;
};

// The signal that ends a program at once (SIGKILL; Windows has no such
// number, and ends a program at once whatever the signal).
constexpr int kKillSignal = 9;

// How the program is started.
struct ProcessOptions {
  std::string input;  // fed to its standard input
  std::string cwd;    // its current folder; the current one when empty
  // RLIMIT_FSIZE of the program in bytes: a write past it fails as on a
  // full disk.
  std::optional<std::uint64_t> file_size_limit;
  // Runs the program as this user (and the group of the same number);
  // only root can do that. Both limits are POSIX only.
  std::optional<UserId> user;
};

// Runs `program` with `args`, feeding `input` to its standard input, in the
// folder `cwd` (the current one when empty), and waits for it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::string& cwd = "");
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options);

// A started program, for tests that act on it while it runs.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const ProcessOptions& options = {});
  // Kills a program that still runs and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Sends `signal`; on Windows every signal ends the program at once,
  // as SIGKILL does.
  void Signal(int signal);
  // Reads all the program prints and waits for its end.
  ProcessResult Wait();

 private:
#ifdef _WIN32
  void* process_ = nullptr;  // HANDLE
  void* output_ = nullptr;   // HANDLE, the reading end of the output pipe
  int signalled_ = 0;        // the signal that Signal ended it with
#else
  int pid_ = -1;
  int output_ = -1;
#endif
  bool waited_ = false;
};

// The user that tests take for "someone who is not root", when they run
// as root: nobody. None when the tests do not run as root.
std::optional<UserId> UnprivilegedUser();

#ifndef _WIN32
// Runs `body` in a forked child that has become the user `user`, with the
// group of the same number and no other groups (only root can do that),
// and returns what `body` returned: -1 when the child could not become
// that user, -2 when an exception left `body`, -3 when it did not exit.
int RunAsUser(UserId user, const std::function<int()>& body);
#endif

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_PROCESS_H_
