#include "testing/process.h"

namespace tarvo::testing {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  return ChildProcess(program, args, options).Wait();
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& cwd) {
  ProcessOptions options;
  options.input = input;
  options.cwd = cwd;
  return RunProcess(program, args, options);
}

}  // namespace tarvo::testing
