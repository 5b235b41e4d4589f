// tarvose_mini: applies the texture library to one map, for map-compiling
// scripts.
#include <csignal>
#include <iostream>

#include "batch/batch_run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // Past a file-size limit a write should fail with an error we report,
  // not end the process before the map is known to be safe.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return tarvo::RunBatch(tarvo::Env::Default(), tarvo::ProgramArguments(argc, argv),
                         tarvo::ConsoleOutput(), std::cin);
}
