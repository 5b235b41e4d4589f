#include "mapedit/map_fingerprint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "common/text.h"
#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "mapedit/texture_listing.h"
#include "platform/paths.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

MapFingerprint FingerprintAt(const std::string& path) {
  std::unique_ptr<File> map = Env::Default().Open(path, OpenMode::kRead);
  return FingerprintOf(*map);
}

// Writes `bytes` at `offset` of the file in place, keeping its file and,
// when `keep_time`, its modification time.
void WriteInPlace(const std::string& path, std::int64_t offset, const std::string& bytes,
                  bool keep_time) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::unique_ptr<File> map = Env::Default().Open(path, OpenMode::kReadWrite);
  map->Seek(offset);
  WriteAll(*map, bytes.data(), bytes.size());
  map->Close();
  if (keep_time) {
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
}

TEST(MapFingerprintTest, TheListingsFingerprintIsTheMapsAndHoldsEveryRecordsFlags) {
  testing::TempDir dir;
  const std::string map = dir.File("m.bsp");
  testing::WriteFile(map, MapBuilder()
                              .Texture("a", kBit20)
                              .Texture("water", kBit21 | 4, 32)  // not solid: no row
                              .Texture("b", 0)
                              .Build());
  BspState state;
  TextureMaterials rows;
  MapFingerprint listed;
  ListMapTextures(Env::Default(), map, MetalAndWoodParms(), state, rows, &listed);
  EXPECT_EQ(listed.flags, (std::vector<std::int32_t>{kBit20, kBit21 | 4, 0}));
  EXPECT_EQ(listed.identity, Env::Default().IdentityOf(map));
  EXPECT_EQ(listed.size, static_cast<std::int64_t>(testing::ReadFile(map).size()));
  EXPECT_EQ(listed, FingerprintAt(map));
}

// Every change another program may make between the listing and the write
// tells: a batch update (another file), a flag word changed in place with
// the old time put back (the flags), a touch (the time), a file cut short
// (the size).
TEST(MapFingerprintTest, EveryChangeOfAnotherProgramTells) {
  MapBuilder builder;
  builder.Texture("a", kBit20).Texture("b", 0);
  const std::string bytes = builder.Build();
  // The first record's flags word lies behind its name.
  const auto flags_at = static_cast<std::int64_t>(builder.TexturesOffset() + 64);
  struct Case {
    const char* what;
    std::function<void(const std::string& map)> change;
    bool same_file;
  } cases[] = {
      {"batch update",
       [](const std::string& map) {
         StringList library;
         library.Add("a=Wood");
         UpdateMapFlags(Env::Default(), map, library, MetalAndWoodParms(), {});
       },
       false},
      {"flags changed in place, time kept",
       [&](const std::string& map) {
         WriteInPlace(map, flags_at, IntToLE4(kBit21), /*keep_time=*/true);
       },
       true},
      {"touched",
       [](const std::string& map) {
         const timespec times[2] = {{0, UTIME_NOW}, {12345, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, map.c_str(), times, 0), 0);
       },
       true},
      {"cut short, time kept",
       [](const std::string& map) {
         struct stat before {};
         ASSERT_EQ(::stat(map.c_str(), &before), 0);
         ASSERT_EQ(::truncate(map.c_str(), before.st_size - 1), 0);
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, map.c_str(), times, 0), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string map = dir.File("m.bsp");
    testing::WriteFile(map, bytes);
    const MapFingerprint before = FingerprintAt(map);
    c.change(map);
    const MapFingerprint after = FingerprintAt(map);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.identity == before.identity, c.same_file);
  }
}

TEST(MapFingerprintTest, AFileThatIsNoMapHasNoFlags) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("m.bsp"), "IBSP but not a map");
  const MapFingerprint print = FingerprintAt(dir.File("m.bsp"));
  EXPECT_TRUE(print.flags.empty());
  EXPECT_EQ(print.size, 18);
}

}  // namespace
}  // namespace tarvo
