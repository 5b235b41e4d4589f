#include "mapedit/map_updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::MapBuilder;
using testing::Record;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21, kBit22 = 1 << 22;
constexpr std::int32_t kManaged = kBit20 | kBit21 | kBit22;

SurfaceParms Parms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152", "4194304"};
  for (auto [name, value] :
       {std::pair{"None", "0"}, {"Metal", "1"}, {"Wood", "2"}, {"Glass", "4"}}) {
    p.MaterialList.SetValue(name, value);
  }
  return p;
}

StringList Library(std::initializer_list<const char*> entries) {
  StringList list;
  for (const char* e : entries) list.Add(e);
  return list;
}

class MapUpdaterTest : public ::testing::Test {
 protected:
  std::string Map() const { return dir_.File("m.bsp"); }
  void WriteMap(const std::string& bytes) { testing::WriteFile(Map(), bytes); }
  std::string ReadMap() const { return testing::ReadFile(Map()); }

  testing::TempDir dir_;
  SurfaceParms parms_ = Parms();
};

TEST_F(MapUpdaterTest, LibraryFormRewritesOnlyTheFlagsOfNamedRecords) {
  MapBuilder builder;
  builder
      .Texture("Textures/Base/Wall", kBit20 | 0x40)  // any case matches
      .Texture("textures/base/floor", kBit22)
      .Texture("textures/base/wall", 0, 0)  // every record of the name
      .Texture("textures/base/other", kBit21 | 1)
      .Texture(std::string("textures/base/glass") + '\0' + "stale", 0)
      .TexturesTail("tail bytes")
      .CompilerMarker("compiler marker")
      .Order({0, 16, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
      .Gap(5);
  const std::string before = builder.Build();
  WriteMap(before);

  std::vector<std::string> seen;
  std::int32_t count =
      UpdateMapFlags(Env::Default(), Map(),
                     Library({"textures/base/WALL=wood", "textures/base/floor=Unknown",
                              "textures/base/glass=Glass", "unused=Metal"}),
                     parms_, [&](std::string_view key, bool updated) {
                       seen.push_back(std::string(key) + (updated ? " *" : ""));
                     });

  EXPECT_EQ(count, 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"Textures/Base/Wall *", "textures/base/floor *",
                                            "textures/base/wall *", "textures/base/other",
                                            "textures/base/glass *"}));
  std::string expected = before;
  const std::size_t t = builder.TexturesOffset();
  auto flags_at = [&](int record, std::int32_t flags) {
    testing::SetRecordFlags(expected, t, record, flags);
  };
  flags_at(0, kBit21 | 0x40);
  flags_at(1, 0);  // a name no material has: the undefined material
  flags_at(2, kBit21);
  flags_at(4, kBit22);
  EXPECT_EQ(ReadMap(), expected);
  EXPECT_EQ(testing::NamesIn(dir_.path()).size(), 1u);
}

TEST_F(MapUpdaterTest, NothingMatchedStillGivesTheSameBytes) {
  const std::string before = MapBuilder().Texture("a", kManaged).Texture("b", 7).Build();
  WriteMap(before);
  EXPECT_EQ(UpdateMapFlags(Env::Default(), Map(), Library({"c=Metal", "a="}), parms_, {}), 0);
  EXPECT_EQ(ReadMap(), before);
}

TEST_F(MapUpdaterTest, RecordsBeyondOneCopyBlockAreEachUpdated) {
  // 1 MiB holds 14,563 records: 30,000 make three batches, the last one
  // partial, with bytes on both sides of the lump.
  constexpr int kRecords = 30000;
  MapBuilder builder;
  builder.Lump(0, testing::PseudoRandomBytes(5000, 1)).Lump(2, testing::PseudoRandomBytes(3000, 2));
  for (int i = 0; i < kRecords; ++i) {
    builder.Texture("tex/" + std::to_string(i), kManaged | i, i % 2);
  }
  const std::string before = builder.Build();
  WriteMap(before);
  StringList library;
  for (int i = 0; i < kRecords; i += 3) library.Add("TEX/" + std::to_string(i) + "=Wood");
  std::int64_t seen = 0;
  EXPECT_EQ(UpdateMapFlags(Env::Default(), Map(), library, parms_,
                           [&](std::string_view key, bool updated) {
                             EXPECT_EQ(key, "tex/" + std::to_string(seen));
                             EXPECT_EQ(updated, seen % 3 == 0);
                             ++seen;
                           }),
            kRecords / 3);
  EXPECT_EQ(seen, kRecords);
  std::string expected = before;
  const std::size_t t = builder.TexturesOffset();
  for (int i = 0; i < kRecords; i += 3) {
    testing::SetRecordFlags(expected, t, i, kBit21 | i);
  }
  EXPECT_TRUE(ReadMap() == expected);
}

TEST_F(MapUpdaterTest, RecordsAcrossThe1MiBBlockBoundaryAreEachUpdated) {
  // The map is copied in 1 MiB blocks at multiples of 1 MiB: the sixth
  // record has this many of its bytes before the first boundary (1 and 30
  // split its name, 65 to 67 its flags word).
  for (std::size_t before_boundary : {1, 30, 64, 65, 66, 67, 71}) {
    SCOPED_TRACE(before_boundary);
    constexpr int kRecords = 12;
    const std::size_t start = MapBuilder().Lump(0, "").TexturesOffset();
    const std::size_t padding = (1 << 20) - before_boundary - 5 * 72 - start;
    MapBuilder builder;
    builder.Lump(0, testing::PseudoRandomBytes(padding, 1))
        .Lump(2, testing::PseudoRandomBytes(5000, 2));
    for (int i = 0; i < kRecords; ++i) builder.Texture("tex/" + std::to_string(i), kManaged | i);
    const std::size_t t = builder.TexturesOffset();
    ASSERT_EQ(t + 5 * 72 + before_boundary, std::size_t{1} << 20);
    const std::string before = builder.Build();
    WriteMap(before);
    StringList library;
    for (int i = 0; i < kRecords; i += 2) library.Add("tex/" + std::to_string(i) + "=Wood");
    std::vector<std::string> seen;
    EXPECT_EQ(UpdateMapFlags(Env::Default(), Map(), library, parms_,
                             [&](std::string_view key, bool) { seen.emplace_back(key); }),
              kRecords / 2);
    ASSERT_EQ(seen.size(), std::size_t{kRecords});
    EXPECT_EQ(seen[5], "tex/5");
    std::string expected = before;
    for (int i = 0; i < kRecords; i += 2) testing::SetRecordFlags(expected, t, i, kBit21 | i);
    EXPECT_TRUE(ReadMap() == expected);
  }
}

TEST_F(MapUpdaterTest, RowFormTellsHowFarTheCopyHasCome) {
  // 3 MiB of other lumps on either side of the records: several blocks.
  MapBuilder builder;
  builder.Lump(0, testing::PseudoRandomBytes(3 << 20, 1))
      .Texture("tex/a", kBit20)
      .Lump(2, testing::PseudoRandomBytes(3 << 20, 2));
  WriteMap(builder.Build());
  const auto size = static_cast<std::int64_t>(builder.Build().size());
  TextureMaterials rows;
  rows.Append("tex/a", "Wood");
  std::vector<std::int64_t> copied;
  UpdateMapFlags(Env::Default(), Map(), rows, parms_, [&](std::int64_t done, std::int64_t total) {
    EXPECT_EQ(total, size);
    copied.push_back(done);
  });
  ASSERT_GE(copied.size(), 7u);
  EXPECT_TRUE(std::is_sorted(copied.begin(), copied.end()));
  EXPECT_EQ(std::adjacent_find(copied.begin(), copied.end()), copied.end());
  EXPECT_EQ(copied.back(), size);
  EXPECT_EQ(ReadMap().size(), static_cast<std::size_t>(size));
}

TEST_F(MapUpdaterTest, RowFormTakesTheTopmostRowOfAName) {
  MapBuilder builder;
  builder.Texture("tex/a", kBit20)
      .Texture("tex/a", kBit21, 0)  // not listed, yet named by a row
      .Texture("tex/b", kManaged | 8)
      .Texture("tex/c", kBit22);
  WriteMap(builder.Build());
  TextureMaterials rows;
  rows.Append("TEX/A", "Glass");
  rows.Append("tex/a", "Metal");
  rows.Append("tex/b", "None");  // unchanged rows still apply their material
  UpdateMapFlags(Env::Default(), Map(), rows, parms_);

  std::string expected = builder.Build();
  const std::size_t t = builder.TexturesOffset();
  testing::SetRecordFlags(expected, t, 0, kBit22);
  testing::SetRecordFlags(expected, t, 1, kBit22);
  testing::SetRecordFlags(expected, t, 2, 8);
  EXPECT_EQ(ReadMap(), expected);
}

TEST_F(MapUpdaterTest, LeavesStaleTempFilesAloneAndKeepsPermissions) {
  WriteMap(MapBuilder().Texture("a", 0).Build());
  ::chmod(Map().c_str(), 0640);
  testing::WriteFile(dir_.File("$tarvose$.tmp"), std::string(100000, 'z'));
  UpdateMapFlags(Env::Default(), Map(), Library({"a=Metal"}), parms_, {});
#ifndef _WIN32  // Windows has no permission bits
  struct stat st;
  ASSERT_EQ(::stat(Map().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
  EXPECT_EQ(ReadMap(), MapBuilder().Texture("a", kBit20).Build());
  EXPECT_EQ(testing::ReadFile(dir_.File("$tarvose$.tmp")), std::string(100000, 'z'));
}

TEST_F(MapUpdaterTest, MapWithoutFolderPartUsesTheCurrentFolder) {
  WriteMap(MapBuilder().Texture("a", 0).Build());
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  std::int32_t count = UpdateMapFlags(Env::Default(), "m.bsp", Library({"a=Wood"}), parms_, {});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReadMap(), MapBuilder().Texture("a", kBit21).Build());
}

TEST_F(MapUpdaterTest, BrokenMapsAreRefusedAndLeftAsTheyWere) {
  const std::string good =
      MapBuilder()
          .Texture("a", 0)
          .Texture("b", 0)
          .Order({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1})  // textures last
          .Build();
  std::string negative = good;
  negative.replace(16, 4, testing::Le32(-1));
  std::string huge = good;
  huge.replace(20, 4, testing::Le32(2147483647));
  std::string not_a_map = good;
  not_a_map.replace(4, 4, testing::Le32(47));
  for (const std::string& bytes :
       {good.substr(0, good.size() - 10), negative, huge, not_a_map, std::string("IBSP")}) {
    WriteMap(bytes);
    EXPECT_THROW(UpdateMapFlags(Env::Default(), Map(), Library({"a=Wood"}), parms_, {}), IoError);
    EXPECT_EQ(ReadMap(), bytes);
    EXPECT_EQ(testing::NamesIn(dir_.path()).size(), 1u);
  }
}

TEST_F(MapUpdaterTest, UsesTheHeaderOfTheFileItRewrites) {
  // The map was rebuilt with another layout after it was listed: the
  // records are found where the file itself says.
  MapBuilder moved;
  moved.Texture("a", 0).Order({16, 15, 14, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}).Gap(9);
  WriteMap(moved.Build());
  TextureMaterials rows;
  rows.Append("a", "Metal");
  UpdateMapFlags(Env::Default(), Map(), rows, parms_);
  std::string expected = moved.Build();
  testing::SetRecordFlags(expected, moved.TexturesOffset(), 0, kBit20);
  EXPECT_EQ(ReadMap(), expected);
}

#ifndef _WIN32  // symbolic links on Windows need a privilege, MinGW makes none
TEST_F(MapUpdaterTest, AMapReachedThroughALinkIsUpdatedWhereItLies) {
  std::filesystem::create_directory(dir_.File("game"));
  WriteMap(MapBuilder().Texture("a", 0).Build());
  const std::string link = dir_.File("game/m.bsp");
  std::filesystem::create_symlink(Map(), link);
  EXPECT_EQ(UpdateMapFlags(Env::Default(), link, Library({"a=Wood"}), parms_, {}), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadMap(), MapBuilder().Texture("a", kBit21).Build());
  EXPECT_EQ(testing::NamesIn(dir_.File("game")).size(), 1u);
}
#endif

TEST_F(MapUpdaterTest, MissingMapIsAnIoError) {
  EXPECT_THROW(UpdateMapFlags(Env::Default(), Map(), Library({"a=Wood"}), parms_, {}), IoError);
}

}  // namespace
}  // namespace tarvo
