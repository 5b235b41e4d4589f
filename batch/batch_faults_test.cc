// The failures a user of tarvose_mini meets: a file call failing anywhere
// in a run, a full disk, a map or folder that may not be written, and the
// program killed in the middle of an update. None may lose or mix a map.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "batch/batch_run.h"
#include "mapedit/flag_changes.h"
#include "testing/fault_env.h"
#include "testing/fixtures.h"
#include "testing/map_builder.h"
#ifndef _WIN32
#include "testing/loop_file_system.h"
#endif
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::kDefinitions;
using testing::Le32;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

const char* const kLibrary = "tex/wall = Wood\r\nTEX/FLOOR = Metal\r\n";

// A map with `filler` bytes before and after its textures, and the map
// that the library makes of it.
struct TestMap {
  std::string original, updated;
};

TestMap MakeMap(std::size_t filler) {
  MapBuilder builder;
  builder.Lump(0, testing::PseudoRandomBytes(filler / 2, 7))
      .Texture("tex/wall", kBit20 | 4)
      .Texture("tex/floor", 0)
      .Texture("tex/sky", kBit21, 0)
      .Lump(13, testing::PseudoRandomBytes(filler - filler / 2, 8));
  TestMap map;
  map.original = builder.Build();
  map.updated = map.original;
  const std::size_t t = builder.TexturesOffset();
  testing::SetRecordFlags(map.updated, t, 0, kBit21 | 4);
  testing::SetRecordFlags(map.updated, t, 1, kBit20);
  return map;
}

// A folder with a copy of the program beside its definitions and library.
class BatchFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(TARVOSE_MINI_PATH, Program());
    testing::WriteFile(dir_.File("surfaceflags.ini"), kDefinitions);
    testing::WriteFile(dir_.File("tarvose.lib"), kLibrary);
    std::filesystem::create_directory(dir_.File("maps"));
  }

  // Named as built ("tarvose_mini.exe" on Windows).
  std::string Program() const {
    return dir_.File(std::filesystem::path(TARVOSE_MINI_PATH).filename().string());
  }
  std::string Map() const { return dir_.File("maps/m1.bsp"); }
  // What the maps folder holds besides the map: temporary files.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("maps"))) {
      std::string name = entry.path().filename().string();
      if (name != "m1.bsp" && !testing::IsMapLockFile(name)) names.push_back(name);
    }
    return names;
  }
  std::string ReadMap() const { return testing::ReadFile(Map()); }

  testing::ProcessResult Run(testing::ProcessOptions options = {}) {
    options.cwd = dir_.path();
    return testing::RunProcess(Program(), {"maps/m1"}, options);
  }

  // Lets a user who is not root into the folder (tests run as root drop to
  // that user for what root may always do).
  void OpenFolderToEveryone() {
    for (const std::string& path : {dir_.path(), dir_.File("maps")}) {
      ::chmod(path.c_str(), 0777);
    }
  }

  testing::TempDir dir_;
};

// An unfailed run, in process, for the sweep below: exit code and output.
int RunInProcess(Env& env, const std::vector<std::string>& args, std::string* output) {
  std::ostringstream out;
  std::istringstream in;
  int code = RunBatch(env, args, out, in);
  *output = out.str();
  return code;
}

TEST_F(BatchFaultsTest, EveryCallOfARunFailingInTurnLeavesTheMapWhole) {
  const TestMap map = MakeMap(30000);
  const std::vector<std::string> args = {Map(), "/lib:" + dir_.File("tarvose.lib"),
                                         "/surf:" + dir_.File("surfaceflags.ini")};
  FaultEnv env(Env::Default());
  std::string output;
  testing::WriteFile(Map(), map.original);
  ASSERT_EQ(RunInProcess(env, args, &output), 0) << output;
  ASSERT_TRUE(ReadMap() == map.updated);
  std::array<int, kFaultPointCount> calls;
  for (int p = 0; p < kFaultPointCount; ++p) calls[p] = env.Calls(static_cast<FaultPoint>(p));
  // The definitions, the library, the header check, the update and its
  // temporary file: an open each.
  ASSERT_GE(calls[static_cast<int>(FaultPoint::kOpen)], 5);

  const std::string unfailed_output = output;
  // The run reads the map's record keys ahead, for the library; it can do
  // without them (the whole library answers), so a fault there alone leaves
  // the run as it was without one. Those are the calls of MapTextureKeys.
  std::array<int, kFaultPointCount> read_ahead;
  {
    FaultEnv alone(Env::Default());
    MapTextureKeys(alone, Map());
    for (int p = 0; p < kFaultPointCount; ++p)
      read_ahead[p] = alone.Calls(static_cast<FaultPoint>(p));
  }

  for (int p = 0; p < kFaultPointCount; ++p) {
    const FaultPoint point = static_cast<FaultPoint>(p);
    int tolerated = 0;
    for (int n = 1; n <= calls[p]; ++n) {
      SCOPED_TRACE(std::string(FaultPointName(point)) + " call " + std::to_string(n));
      testing::WriteFile(Map(), map.original);
      env.Reset();
      env.FailAt(point, n);
      const int code = RunInProcess(env, args, &output);
      if (code == 0 && output == unfailed_output) {
        ++tolerated;
        EXPECT_TRUE(ReadMap() == map.updated);
        EXPECT_TRUE(Leftovers().empty());
        continue;
      }
      EXPECT_EQ(code, 1) << output;
      EXPECT_NE(output.find("\n*** Failure: "), std::string::npos) << output;
      EXPECT_NE(output.find("injected fault"), std::string::npos) << output;
      EXPECT_EQ(output.find("Usage"), std::string::npos) << output;
      const bool replaced = env.Done(FaultPoint::kRename) == 1;
      EXPECT_TRUE(ReadMap() == (replaced ? map.updated : map.original)) << output;
      EXPECT_TRUE(Leftovers().empty());

      env.Reset();
      EXPECT_EQ(RunInProcess(env, args, &output), 0) << output;
      EXPECT_TRUE(ReadMap() == map.updated);
    }
    EXPECT_EQ(tolerated, read_ahead[p]) << FaultPointName(point);
  }
}

#ifndef _WIN32  // a file-size limit, other users and mode bits are POSIX's
TEST_F(BatchFaultsTest, AFullDiskEndsTheRunAndKeepsTheMap) {
  const TestMap map = MakeMap(1 << 20);
  const std::uint64_t size = map.original.size();
  // The limit is the room left for the copy: none, a little, half of it,
  // all but its last byte.
  for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{4096}, size / 2, size - 1}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    testing::WriteFile(Map(), map.original);
    testing::ProcessOptions options;
    options.file_size_limit = limit;
    testing::ProcessResult r = Run(options);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_EQ(r.term_signal, 0) << "the size limit killed the program";
    EXPECT_NE(r.output.find("> Updating map... \n*** Failure: "), std::string::npos) << r.output;
    EXPECT_TRUE(ReadMap() == map.original);
    // Its space is given back.
    EXPECT_TRUE(Leftovers().empty());
  }
  // Room for exactly the copy is enough.
  testing::ProcessOptions options;
  options.file_size_limit = size;
  testing::ProcessResult r = Run(options);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(ReadMap() == map.updated);
}

TEST_F(BatchFaultsTest, WhatTheUserMayNotWriteIsRefusedAndKept) {
  const TestMap map = MakeMap(5000);
  OpenFolderToEveryone();
  struct Case {
    const char* what;
    mode_t map_mode;
    mode_t folder_mode;
  } cases[] = {
      {"read-only map", 0444, 0777},
      {"map of another user", 0644, 0777},
      {"read-only folder", 0666, 0555},
  };
  testing::ProcessOptions options;
  options.user = testing::UnprivilegedUser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(dir_.File("maps").c_str(), 0777);
    // A fresh map: the last case's may be read-only even to its owner.
    std::filesystem::remove(Map());
    testing::WriteFile(Map(), map.original);
    ::chmod(Map().c_str(), c.map_mode);
    ::chmod(dir_.File("maps").c_str(), c.folder_mode);
    if (!options.user && c.map_mode == 0644) continue;  // the tests own the map
    testing::ProcessResult r = Run(options);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("*** Failure: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Permission denied"), std::string::npos) << r.output;
    EXPECT_TRUE(ReadMap() == map.original);
    EXPECT_TRUE(Leftovers().empty());
    struct stat st;
    ASSERT_EQ(::stat(Map().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.map_mode);
  }
  // The same user may update the map once it is writable.
  ::chmod(dir_.File("maps").c_str(), 0777);
  ::chmod(Map().c_str(), 0666);
  testing::ProcessResult r = Run(options);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(ReadMap() == map.updated);
}
#endif

TEST_F(BatchFaultsTest, AKilledUpdateLeavesTheOldMapOrTheNewOne) {
  const TestMap map = MakeMap(24 << 20);
  // How long an update takes here: the kills are spread over that time and
  // a little beyond, so that some come after the rename.
  testing::WriteFile(Map(), map.original);
  auto start = std::chrono::steady_clock::now();
  testing::ProcessResult r = Run();
  auto duration = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(r.exit_code, 0) << r.output;
  ASSERT_TRUE(ReadMap() == map.updated);

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> delay_us(
      0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count() * 3 / 2);
  // Outcomes: killed before it began the copy, during the update (its copy
  // is left behind), or after the rename.
  int before = 0, during = 0, after = 0;
  for (int round = 0; round < 8; ++round) {
    testing::WriteFile(Map(), map.original);
    testing::ProcessOptions options;
    options.cwd = dir_.path();
    testing::ChildProcess child(Program(), {"maps/m1"}, options);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    child.Signal(testing::kKillSignal);
    r = child.Wait();
    EXPECT_TRUE(r.term_signal == testing::kKillSignal || r.exit_code == 0) << r.output;
    const std::string now = ReadMap();
    EXPECT_TRUE(now == map.original || now == map.updated)
        << "round " << round << ": a map of " << now.size() << " bytes that is neither";
    if (now == map.updated) {
      ++after;
    } else {
      (Leftovers().empty() ? before : during) += 1;
    }
    for (const std::string& leftover : Leftovers()) {
      std::filesystem::remove(dir_.File("maps/" + leftover));
    }
  }
  std::printf("killed runs: %d before the update, %d during it, %d after the rename\n", before,
              during, after);
  // A copy left behind by a killed run is no obstacle to the next one,
  // which removes it; a temporary name of another map stays.
  testing::WriteFile(dir_.File("maps/.m1.bsp.0123456789.tmp"), "stale");
  testing::WriteFile(dir_.File("maps/.m2.bsp.0123456789.tmp"), "another map's");
  testing::WriteFile(Map(), map.original);
  r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(ReadMap() == map.updated);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{".m2.bsp.0123456789.tmp"});
}

#ifndef _WIN32
// The copy has no name until it is complete, so a run killed at any moment
// leaves the map alone in its folder, old or new. The one exception is a
// kill in the moment between the naming of the complete copy and the
// rename (two system calls, which nothing can make one: the kernel cannot
// put a file without a name over an existing one): that copy stays,
// complete, until the next run removes it. A few-MiB map keeps the hundred
// runs to a few seconds.
// Kills `tarvose_mini` at random moments of 100 updates of `map`, a
// few-MiB map in `folder`, then runs it once more, which must leave the new
// map and nothing else; returns how many kills left a complete copy behind
// until the next run.
int KillHundredUpdates(const std::string& program, const std::string& cwd,
                       const std::string& folder) {
  const TestMap map = MakeMap(4 << 20);
  const std::string path = folder + "m1.bsp";
  testing::WriteFile(path, map.original);
  testing::ProcessOptions options;
  options.cwd = cwd;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(testing::RunProcess(program, {path}, options).exit_code, 0);
  auto duration = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(testing::ReadFile(path) == map.updated);

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> delay_us(
      0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count() * 5 / 4);
  auto others = [&] {
    std::vector<std::string> left;
    for (const std::string& name : testing::NamesIn(folder)) {
      if (name != "m1.bsp") left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    return left;
  };
  int old_map = 0, new_map = 0, named_copies = 0, removed = 0;
  for (int round = 0; round < 100; ++round) {
    // What earlier rounds left stays, for the next runs to remove.
    const std::vector<std::string> earlier = others();
    testing::WriteFile(path, map.original);
    testing::ChildProcess child(program, {path}, options);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    child.Signal(testing::kKillSignal);
    testing::ProcessResult r = child.Wait();
    EXPECT_TRUE(r.term_signal == testing::kKillSignal || r.exit_code == 0) << r.output;
    const std::string now = testing::ReadFile(path);
    EXPECT_TRUE(now == map.original || now == map.updated)
        << "round " << round << ": a map of " << now.size() << " bytes that is neither";
    (now == map.updated ? new_map : old_map) += 1;
    const std::vector<std::string> left = others();
    std::vector<std::string> added;
    std::set_difference(left.begin(), left.end(), earlier.begin(), earlier.end(),
                        std::back_inserter(added));
    removed += static_cast<int>(earlier.size() + added.size() - left.size());
    EXPECT_LE(added.size(), 1u) << "round " << round;
    for (const std::string& leftover : added) {
      EXPECT_TRUE(testing::ReadFile(folder + leftover) == map.updated)
          << "round " << round << ": " << leftover << " is no complete copy";
      ++named_copies;
    }
  }
  // The next run, not killed, removes what the kills left.
  testing::WriteFile(path, map.original);
  testing::ProcessResult r = testing::RunProcess(program, {path}, options);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(testing::ReadFile(path) == map.updated);
  EXPECT_EQ(others(), std::vector<std::string>{});
  std::printf(
      "100 killed runs: %d left the old map, %d the new one, %d a complete copy, of "
      "which the next runs removed %d (the last run the rest)\n",
      old_map, new_map, named_copies, removed);
  return named_copies;
}

TEST_F(BatchFaultsTest, AHundredKilledUpdatesLeaveNoFileButTheMap) {
  // Measured here: about 4 in 1000 kills land in that moment; the copy
  // lasts only until the next run.
  EXPECT_LE(KillHundredUpdates(Program(), dir_.path(), dir_.File("maps/")), 5);
}

// The same where the copy is a clone (XFS with reflink, in an image).
TEST_F(BatchFaultsTest, AHundredKilledUpdatesOnXfsLeaveNoFileButTheMap) {
  testing::LoopFileSystem xfs("xfs", 320);
  if (!xfs.why_not().empty()) GTEST_SKIP() << "no XFS: " << xfs.why_not();
  EXPECT_LE(KillHundredUpdates(Program(), dir_.path(), xfs.path()), 5);
}
#endif

}  // namespace
}  // namespace tarvo
