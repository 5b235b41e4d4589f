// Test support: runs a program and captures what it prints.
#ifndef TARVOSE_TESTING_PROCESS_H_
#define TARVOSE_TESTING_PROCESS_H_

#include <string>
#include <vector>

namespace tarvo::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs `program` with `args`, feeding `input` to its standard input, in the
// folder `cwd` (the current one when empty), and waits for it.
ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& args,
                         const std::string& input = "",
                         const std::string& cwd = "");

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_PROCESS_H_
