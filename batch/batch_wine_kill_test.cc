// tarvose_mini for Windows under Wine, killed from Linux with SIGKILL at
// random moments (a crash, a closed terminal, the system's own end of the
// program): like the runs that BatchWin32Test kills with TerminateProcess,
// each leaves the map, old or new, and the folder's lock file, nothing
// else (a kill inside the rename call aside, which leaves a complete copy
// until the next run removes it; after the kills one more run must leave
// the map and the lock alone). Run by tools/test-windows.sh, which has the Windows build and a
// Wine server running:
//   TARVOSE_WINDOWS_MINI=<tarvose_mini.exe> TARVOSE_WINE_RUN=tools/wine-run.sh
//   TARVOSE_WINE_PREFIX=<prefix> batch_wine_kill_test
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "testing/fixtures.h"
#include "testing/killed_runs.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

TEST(BatchWineKillTest, RunsKilledFromLinuxLeaveNothingButTheMapAndTheLock) {
  const std::string mini = Setting("TARVOSE_WINDOWS_MINI");
  const std::string wine_run = Setting("TARVOSE_WINE_RUN");
  const std::string prefix = Setting("TARVOSE_WINE_PREFIX");
  ASSERT_FALSE(mini.empty() || wine_run.empty() || prefix.empty());
  testing::TempDir dir;
  std::filesystem::copy_file(mini, dir.File("tarvose_mini.exe"));
  testing::WriteFile(dir.File("surfaceflags.ini"), testing::kDefinitions);
  testing::WriteFile(dir.File("tarvose.lib"), "tex/wall = Wood\r\n");
  std::filesystem::create_directory(dir.File("maps"));

  testing::MapBuilder builder;
  builder.Lump(0, testing::PseudoRandomBytes(8 << 20, 7))
      .Texture("tex/wall", 0)
      .Lump(13, testing::PseudoRandomBytes(8 << 20, 8));
  testing::KilledRuns runs;
  // tools/wine-run.sh and Wine's own script hand their process on with
  // exec: the signal reaches the Windows program itself.
  runs.program = wine_run;
  runs.args = {prefix, dir.File("tarvose_mini.exe"), "maps/m1"};
  runs.cwd = dir.path();
  runs.map = dir.File("maps/m1.bsp");
  runs.original = builder.Build();
  runs.kept = {".tarvose.lock"};
  const testing::ProcessResult r = testing::TimeOneRun(runs);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  ASSERT_FALSE(runs.updated == runs.original);

  runs.rounds = 50;
  runs.seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(runs.seed));
  const testing::KilledRunsReport report = testing::KillRuns(runs);
  EXPECT_EQ(report.faults, std::vector<std::string>{});
  EXPECT_LE(report.empty_copies + report.complete_copies, 4);
  std::printf(
      "%d runs under Wine killed by SIGKILL within %lld ms: %d before the copy, %d "
      "during it, %d after the rename; left: %d empty, %d complete copies\n",
      runs.rounds, static_cast<long long>(runs.longest.count() / 1000), report.before,
      report.during, report.after, report.empty_copies, report.complete_copies);
}

}  // namespace
}  // namespace tarvo
