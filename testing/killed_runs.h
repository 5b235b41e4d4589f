// Test support: updates of a map killed at random moments, and what each
// left behind.
#ifndef TARVOSE_TESTING_KILLED_RUNS_H_
#define TARVOSE_TESTING_KILLED_RUNS_H_

#include <chrono>
#include <string>
#include <vector>

#include "testing/process.h"

namespace tarvo::testing {

struct KilledRuns {
  std::string program;
  std::vector<std::string> args;
  std::string cwd;  // the program's current folder
  // The map as this process names it, its content before and after an
  // update, and the other names its folder may hold (a lock file).
  std::string map, original, updated;
  std::vector<std::string> kept;
  int rounds = 100;
  // Each run is killed after a random time from none to this.
  std::chrono::microseconds longest{0};
  unsigned seed = 0;
};

struct KilledRunsReport {
  // Killed before its temporary file was seen, while it was there, and
  // after the rename (the map is new).
  int before = 0, during = 0, after = 0;
  // Rounds that left one file beside the old map in one of the two moments
  // that no system call closes: an empty file (killed between the copy's
  // creation and its mark for deletion, on Windows) or a complete copy of
  // the new map (between the copy's naming and the rename). The next run
  // removes it.
  int empty_copies = 0, complete_copies = 0;
  // One line for every round that left something wrong: a map that is
  // neither the old nor the new one, any other file beside it, a run that
  // ended otherwise than killed or successful.
  std::vector<std::string> faults;
};

// Writes the original map, starts the program, looks into the map's folder
// and kills the program after a random time, `rounds` times. A killed
// program's files may outlive it for a moment (the system closes them
// after its end): each round gives them up to 5 seconds to go. What a
// round leaves stays for the later runs; after the rounds one more run,
// not killed, must leave the new map and nothing else (a fault otherwise).
KilledRunsReport KillRuns(const KilledRuns& runs);

// Writes the original map and runs the program on it once, not killed: sets
// `updated` to the map it leaves and `longest` to one and a half times the
// run's length, so that the kills spread over the whole update and some come
// after the rename. Returns the run's result for the caller to check.
ProcessResult TimeOneRun(KilledRuns& runs);

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_KILLED_RUNS_H_
