// Test support: runs a program and captures what it prints.
#ifndef TARVOSE_TESTING_PROCESS_H_
#define TARVOSE_TESTING_PROCESS_H_

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::testing {

struct ProcessResult {
  int exit_code = -1;   // -1 when the program did not exit normally
  int term_signal = 0;  // the signal that ended it, or 0
  std::string output;   // standard output and standard error together
};

// How the program is started.
struct ProcessOptions {
  std::string input;  // fed to its standard input
  std::string cwd;    // its current folder; the current one when empty
  // RLIMIT_FSIZE of the program in bytes: a write past it fails as on a
  // full disk.
  std::optional<std::uint64_t> file_size_limit;
  // Runs the program as this user (and the group of the same number);
  // only root can do that.
  std::optional<uid_t> user;
};

// Runs `program` with `args`, feeding `input` to its standard input, in the
// folder `cwd` (the current one when empty), and waits for it.
ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& args,
                         const std::string& input = "",
                         const std::string& cwd = "");
ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& args,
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

  void Signal(int signal);
  // Reads all the program prints and waits for its end.
  ProcessResult Wait();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool waited_ = false;
};

// The user that tests take for "someone who is not root", when they run
// as root: nobody. None when the tests do not run as root.
std::optional<uid_t> UnprivilegedUser();

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_PROCESS_H_
