// Console on POSIX: the arguments and standard output as they are.
#include <iostream>

#include "platform/console.h"

namespace tarvo {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::ostream& ConsoleOutput() { return std::cout; }

}  // namespace tarvo
