#include "mapedit/texture_listing.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::MapBuilder;
using Rows = std::vector<TextureMaterial>;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

SurfaceParms Parms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152"};
  for (auto [name, value] : {std::pair{"None", "0"}, {"Metal", "1"}, {"Wood", "2"}}) {
    p.MaterialList.SetValue(name, value);
  }
  return p;
}

class TextureListingTest : public ::testing::Test {
 protected:
  Rows List(const std::string& bytes) {
    testing::WriteFile(dir_.File("m.bsp"), bytes);
    ListMapTextures(Env::Default(), dir_.File("m.bsp"), parms_, state_, rows_);
    return rows_.All();
  }

  testing::TempDir dir_;
  SurfaceParms parms_ = Parms();
  BspState state_;
  TextureMaterials rows_;
};

TEST_F(TextureListingTest, ListsEveryRecordOfALumpLargerThanOneRead) {
  // 4,096 records go in one read: 10,000 take three, the last one partial.
  MapBuilder builder;
  Rows expected;
  for (int i = 0; i < 10000; ++i) {
    std::string name = "tex/" + std::to_string(i);
    builder.Texture(name, i % 3 == 0 ? kBit21 : kBit20, i % 5 == 0 ? 0 : 1);
    if (i % 5 != 0) expected.push_back({name, i % 3 == 0 ? "Wood" : "Metal"});
  }
  EXPECT_EQ(List(builder.Build()), expected);
}

TEST_F(TextureListingTest, ListsSolidTexturesWithTheirMaterialInFileOrder) {
  std::string stale = std::string("textures/a/stale") + '\0' + "junk=\r\n\x1A";
  Rows rows = List(MapBuilder()
                       .Texture("textures/a/metal", kBit20 | 0x10)
                       .Texture("noshader", kBit20)
                       .Texture("NoShader", kBit20)
                       .Texture("textures/a/water", kBit21, 32)  // not solid
                       .Texture("textures/a/wood   ", kBit21, 3)
                       .Texture("textures/a/cut//comment", 0)
                       .Texture(stale, kBit21)
                       .Texture("textures/a/metal", kBit20 | kBit21)
                       .CompilerMarker("compiler marker")
                       .Order({2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
                       .Build());
  EXPECT_EQ(state_.BspStatus, kBspLoaded);
  EXPECT_EQ(rows, (Rows{{"textures/a/metal", "Metal"},
                        {"textures/a/wood", "Wood"},
                        {"textures/a/cut", "None"},
                        {"textures/a/stale", "Wood"},
                        {"textures/a/metal", "None"}}));  // mask 3 is no material's
}

TEST_F(TextureListingTest, EmptyOrTinyLumpsEmptyTheRows) {
  rows_.Append("old", "row");
  EXPECT_TRUE(List(MapBuilder().Build()).empty());
  rows_.Append("old", "row");
  EXPECT_TRUE(List(MapBuilder().TexturesTail(std::string(71, 'x')).Build()).empty());
}

TEST_F(TextureListingTest, ABadHeaderLeavesTheRowsAlone) {
  rows_.Append("old", "row");
  EXPECT_EQ(List("IBSP too short"), (Rows{{"old", "row"}}));
  EXPECT_EQ(state_.BspStatus, kBspTooShort);
}

TEST_F(TextureListingTest, LumpsOutsideTheFileAreIoErrors) {
  std::string bytes = MapBuilder()
                          .Texture("a", 0)
                          .Texture("b", 0)
                          .Order({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1})
                          .Build();
  std::string truncated = bytes.substr(0, bytes.size() - 80);
  rows_.Append("old", "row");
  EXPECT_THROW(List(truncated), IoError);
  std::string negative = bytes;
  negative.replace(16, 4, testing::Le32(-72));
  EXPECT_THROW(List(negative), IoError);
  EXPECT_EQ(rows_.All(), (Rows{{"old", "row"}}));
}

TEST_F(TextureListingTest, WithoutMaterialsRowsHaveAnEmptyMaterial) {
  parms_ = SurfaceParms();
  EXPECT_EQ(List(MapBuilder().Texture("a", kBit20).Build()), (Rows{{"a", ""}}));
}

}  // namespace
}  // namespace tarvo
