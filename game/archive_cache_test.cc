#include "game/archive_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "testing/picture_fixtures.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

// Counts the files opened through it.
class CountingEnv : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    ++opened;
    return EnvWrapper::Open(path, mode);
  }
  std::atomic<int> opened = 0;
};

class ArchiveCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int a = 0; a < 3; ++a) {
      std::vector<testing::ZipEntry> entries;
      for (int e = 0; e < 4; ++e) entries.push_back({Name(e), Content(a, e)});
      testing::WriteZip(Path(a), entries);
    }
  }
  std::string Path(int a) const { return dir_.File("pak" + std::to_string(a) + ".pk3"); }
  static std::string Name(int e) { return "textures/t" + std::to_string(e) + ".tga"; }
  static std::string Content(int a, int e) {
    return "archive " + std::to_string(a) + " entry " + std::to_string(e);
  }
  testing::TempDir dir_;
  CountingEnv env_{Env::Default()};
};

TEST_F(ArchiveCacheTest, EachArchiveIsOpenedOnceForManyReads) {
  ArchiveCache cache(env_, 4);
  for (int round = 0; round < 5; ++round) {
    for (int a = 0; a < 3; ++a) {
      for (int e = 0; e < 4; ++e) EXPECT_EQ(cache.Read(Path(a), Name(e), 100), Content(a, e));
    }
  }
  EXPECT_EQ(env_.opened, 3);
  EXPECT_EQ(cache.opens(), 3u);
  EXPECT_EQ(cache.Read(Path(0), "textures/missing.tga", 100), std::nullopt);
  EXPECT_EQ(cache.Read(dir_.File("none.pk3"), Name(0), 100), std::nullopt);
}

TEST_F(ArchiveCacheTest, AtMostItsCapacityIsOpenTheLeastRecentlyUsedClosedFirst) {
  ArchiveCache cache(env_, 2);
  EXPECT_EQ(cache.Read(Path(0), Name(0), 100), Content(0, 0));
  EXPECT_EQ(cache.Read(Path(1), Name(0), 100), Content(1, 0));
  EXPECT_EQ(cache.Read(Path(0), Name(1), 100), Content(0, 1));  // 0 used last
  EXPECT_EQ(cache.Read(Path(2), Name(0), 100), Content(2, 0));  // closes 1
  EXPECT_EQ(cache.open_count(), 2u);
  EXPECT_EQ(cache.opens(), 3u);
  EXPECT_EQ(cache.Read(Path(0), Name(2), 100), Content(0, 2));  // still open
  EXPECT_EQ(cache.opens(), 3u);
  EXPECT_EQ(cache.Read(Path(1), Name(3), 100), Content(1, 3));  // opened again
  EXPECT_EQ(cache.opens(), 4u);
  EXPECT_EQ(cache.open_count(), 2u);
}

TEST_F(ArchiveCacheTest, ReadsFromSeveralThreadsAtOnce) {
  ArchiveCache cache(env_, 2);
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const int a = (i + t) % 3, e = (i * 7 + t) % 4;
        if (cache.Read(Path(a), Name(e), 100) != Content(a, e)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(cache.open_count(), 2u);
}

}  // namespace
}  // namespace tarvo
