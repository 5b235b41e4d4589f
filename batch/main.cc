// tarvose_mini: applies the texture library to one map, for map-compiling
// scripts.
#include <csignal>
#include <iostream>

#include "batch/batch_run.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write should fail with an error we report,
  // not end the process before the map is known to be safe.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return tarvo::RunBatch(tarvo::Env::Default(), args, std::cout, std::cin);
}
