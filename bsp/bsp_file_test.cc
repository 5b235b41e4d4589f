#include "bsp/bsp_file.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::Le32;
using testing::MapBuilder;

std::int32_t StatusOf(const std::string& bytes, BspState& state) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("m.bsp"), bytes);
  LoadBSP(Env::Default(), dir.File("m.bsp"), state);
  return state.BspStatus;
}

std::int32_t StatusOf(const std::string& bytes) {
  BspState state;
  return StatusOf(bytes, state);
}

std::string HeaderOnly(const std::string& magic, std::string version) {
  return magic + version + std::string(136, '\0');
}

TEST(BspFileTest, HeaderChecks) {
  EXPECT_EQ(StatusOf(""), kBspTooShort);
  EXPECT_EQ(StatusOf(std::string(143, 'x')), kBspTooShort);
  EXPECT_EQ(StatusOf(HeaderOnly("IBSP", Le32(46))), kBspLoaded);
  EXPECT_EQ(StatusOf(HeaderOnly("ibsp", Le32(46))), kBspNoIdString);
  EXPECT_EQ(StatusOf(HeaderOnly("IBSQ", Le32(46))), kBspNoIdString);
  EXPECT_EQ(StatusOf(HeaderOnly("IBSP", Le32(47))), kBspWrongVersion);
  EXPECT_EQ(StatusOf(HeaderOnly("IBSP", std::string("\0\0\0\x2E", 4))), kBspWrongVersion);
}

TEST(BspFileTest, StatusTextsAndLumpNames) {
  EXPECT_STREQ(BspStatusText(-1), "No .bsp file loaded");
  EXPECT_STREQ(BspStatusText(0), "BSP loaded successfully");
  EXPECT_STREQ(BspStatusText(1), "Invalid .BSP file (size<144)");
  EXPECT_STREQ(BspStatusText(2), "Invalid .bsp file (id string not found)");
  EXPECT_STREQ(BspStatusText(3), "Invalid .bsp file (wrong version)");
  EXPECT_STREQ(LumpNames[1], "Textures");
  EXPECT_STREQ(LumpNames[16], "Visdata");
}

TEST(BspFileTest, DirectoryIsReadAsItStandsEvenFromCompilerShapedHeaders) {
  MapBuilder builder;
  builder.Texture("textures/base/wall", 0)
      .CompilerMarker("made by a compiler")
      .Order({16, 15, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
      .Gap(3);
  std::string bytes = builder.Build();
  // Offsets and lengths with the top bit set come out negative.
  bytes.replace(8 + 8 * 5, 8, Le32(-5) + Le32(-2147483647 - 1));
  BspState state;
  ASSERT_EQ(StatusOf(bytes, state), kBspLoaded);
  EXPECT_EQ(state.Directory[1].offset, static_cast<std::int32_t>(builder.TexturesOffset()));
  EXPECT_EQ(state.Directory[1].length, 72);
  EXPECT_EQ(state.Directory[5].offset, -5);
  EXPECT_EQ(state.Directory[5].length, -2147483647 - 1);
  EXPECT_LT(state.Directory[16].offset, state.Directory[1].offset);
}

TEST(BspFileTest, FailedLoadKeepsTheEarlierDirectory) {
  BspState state;
  ASSERT_EQ(StatusOf(MapBuilder().Texture("a", 0).Build(), state), kBspLoaded);
  LumpDirectory before = state.Directory;
  EXPECT_EQ(StatusOf("short", state), kBspTooShort);
  EXPECT_EQ(state.Directory[1].offset, before[1].offset);
  EXPECT_EQ(state.Directory[1].length, 72);
}

TEST(BspFileTest, MissingFileIsAnIoErrorAndKeepsTheStatus) {
  testing::TempDir dir;
  BspState state;
  EXPECT_THROW(LoadBSP(Env::Default(), dir.File("none.bsp"), state), IoError);
  EXPECT_EQ(state.BspStatus, kBspNotLoaded);
}

}  // namespace
}  // namespace tarvo
