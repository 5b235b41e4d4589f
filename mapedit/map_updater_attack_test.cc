// Map updates against what others may have prepared beside the map, and
// against others holding the map's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/planted_files.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

// Both forms: the row form gives "a" Metal, the library form Wood.
void UpdateByRows(const std::string& map) {
  TextureMaterials rows;
  rows.Append("a", "Metal");
  UpdateMapFlags(Env::Default(), map, rows, MetalAndWoodParms());
}

void UpdateByLibrary(const std::string& map) {
  StringList library;
  library.Add("a=Wood");
  UpdateMapFlags(Env::Default(), map, library, MetalAndWoodParms(), {});
}

// A descriptor of `path` opened for reading only, holding the lock that
// any reader of the file may take.
class ReadersLock {
 public:
  explicit ReadersLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0) << path;
  }
  ~ReadersLock() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The fixed names the temporary files once had, each taken by every kind
// of plant in turn (by another user, in a sticky folder, where the tests
// run as root).
TEST(MapUpdaterAttackTest, PlantsAtTheOldTemporaryNamesAreNeverOpened) {
  for (const testing::Plant& plant : testing::kPlants) {
    SCOPED_TRACE(plant.what);
    testing::PlantingGround ground;
    const std::string map = ground.dir.File("m.bsp");
    testing::WriteFile(map, MapBuilder().Texture("a", 0).Build());
    for (const char* name : {"$tarvose$.tmp", "$tarvose2$.tmp"}) {
      ASSERT_TRUE(testing::MakePlant(plant, ground.dir.File(name), ground.victim));
    }
    UpdateByRows(map);
    EXPECT_EQ(testing::ReadFile(map), MapBuilder().Texture("a", kBit20).Build());
    UpdateByLibrary(map);
    EXPECT_EQ(testing::ReadFile(map), MapBuilder().Texture("a", kBit21).Build());
    EXPECT_TRUE(ground.VictimUntouched());
    for (const char* name : {"$tarvose$.tmp", "$tarvose2$.tmp"}) {
      EXPECT_TRUE(plant.StillThere(ground.dir.File(name))) << name;
    }
    EXPECT_EQ(testing::NamesIn(ground.dir.path()).size(),
              4u);  // the map, the plants, the victim's folder
  }
}

// Anyone who may read a file may lock it. A lock on a stale copy is no
// lock of the map; a lock on the map itself is waited for, a few seconds.
TEST(MapUpdaterAttackTest, ALockOnAStaleCopyIsNoObstacle) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  testing::WriteFile(map, MapBuilder().Texture("a", 0).Build());
  testing::WriteFile(dir.File("$tarvose$.tmp"), "stale");
  testing::WriteFile(dir.File("$tarvose2$.tmp"), "stale");
  ReadersLock batch_copy(dir.File("$tarvose$.tmp"));
  ReadersLock wizard_copy(dir.File("$tarvose2$.tmp"));
  UpdateByLibrary(map);
  UpdateByRows(map);
  EXPECT_EQ(testing::ReadFile(map), MapBuilder().Texture("a", kBit20).Build());
}

TEST(MapUpdaterAttackTest, AMapLockedAllTheTimeIsGivenUpWithItsName) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  const std::string bytes = MapBuilder().Texture("a", 0).Build();
  testing::WriteFile(map, bytes);
  ReadersLock lock(map);
  try {
    UpdateByLibrary(map);
    FAIL() << "updated a locked map";
  } catch (const IoError& e) {
    EXPECT_EQ(e.path(), map);
    EXPECT_NE(e.message().find("locked by another program"), std::string::npos) << e.what();
  }
  EXPECT_EQ(testing::ReadFile(map), bytes);
  EXPECT_EQ(testing::NamesIn(dir.path()).size(), 1u);
  lock.Release();
  UpdateByLibrary(map);
  EXPECT_EQ(testing::ReadFile(map), MapBuilder().Texture("a", kBit21).Build());
}

TEST(MapUpdaterAttackTest, ALockReleasedWithinTheWaitLetsTheUpdateGoOn) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  testing::WriteFile(map, MapBuilder().Texture("a", 0).Build());
  ReadersLock lock(map);
  std::thread release([&lock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.Release();
  });
  UpdateByRows(map);
  release.join();
  EXPECT_EQ(testing::ReadFile(map), MapBuilder().Texture("a", kBit20).Build());
}

// The hooks of a program with a user in front of it: the wait for a lock
// has no limit of its own and is told how long it has waited, so that the
// user can stop it; stopping it leaves the map as it was and nothing
// beside it.
TEST(MapUpdaterAttackTest, AWaitTheHookStopsLeavesTheMapAsItWas) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  const std::string bytes = MapBuilder().Texture("a", 0).Build();
  testing::WriteFile(map, bytes);
  ReadersLock lock(map);
  struct Stopped {};
  std::vector<std::chrono::milliseconds> told;
  MapWriteHooks hooks;
  hooks.lock_wait = [&told](std::chrono::milliseconds waited) {
    told.push_back(waited);
    if (told.size() == 4) throw Stopped{};
  };
  TextureMaterials rows;
  rows.Append("a", "Metal");
  EXPECT_THROW(UpdateMapFlags(Env::Default(), map, rows, MetalAndWoodParms(), hooks), Stopped);
  ASSERT_EQ(told.size(), 4u);
  EXPECT_LT(told.front(), told.back());
  EXPECT_EQ(testing::ReadFile(map), bytes);
  EXPECT_EQ(testing::NamesIn(dir.path()).size(), 1u);
}

TEST(MapUpdaterAttackTest, AWaitWithAHookGoesOnAsLongAsTheHookLetsIt) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  testing::WriteFile(map, MapBuilder().Texture("a", 0).Build());
  ReadersLock lock(map);
  std::chrono::milliseconds longest{0};
  MapWriteHooks hooks;
  hooks.lock_wait = [&](std::chrono::milliseconds waited) {
    longest = waited;
    // Released once the update has waited a while.
    if (waited >= std::chrono::milliseconds(200)) lock.Release();
  };
  TextureMaterials rows;
  rows.Append("a", "Metal");
  UpdateMapFlags(Env::Default(), map, rows, MetalAndWoodParms(), hooks);
  EXPECT_GE(longest, std::chrono::milliseconds(200));
  EXPECT_EQ(testing::ReadFile(map), MapBuilder().Texture("a", kBit20).Build());
}

// The last look at the map comes with the map locked, so that nobody can
// change it between the look and the copy; a look that stops the update
// leaves nothing written.
TEST(MapUpdaterAttackTest, TheLastLookAtTheMapHoldsItsLockAndMayStopTheUpdate) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  const std::string bytes = MapBuilder().Texture("a", 0).Build();
  testing::WriteFile(map, bytes);
  struct Stopped {};
  bool others_locked_out = false;
  std::int64_t size_seen = -1;
  MapWriteHooks hooks;
  hooks.check_map = [&](File& opened) {
    size_seen = opened.Size();
    const int fd = ::open(map.c_str(), O_RDONLY);
    others_locked_out = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    throw Stopped{};
  };
  TextureMaterials rows;
  rows.Append("a", "Metal");
  EXPECT_THROW(UpdateMapFlags(Env::Default(), map, rows, MetalAndWoodParms(), hooks), Stopped);
  EXPECT_TRUE(others_locked_out);
  EXPECT_EQ(size_seen, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(testing::ReadFile(map), bytes);
  EXPECT_EQ(testing::NamesIn(dir.path()).size(), 1u);
}

}  // namespace
}  // namespace tarvo
