#include "game/loose_files.h"

#include <gtest/gtest.h>

#include "testing/memory_env.h"

namespace tarvo {
namespace {

class LooseFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.AddFolder("/q3/baseq3/Textures/Base_Wall");
    env_.AddFolder("/q3/baseq3/textures/gothic");
    env_.AddFolder("/q3/baseq3/SCRIPTS/sub.shader");
    env_.PutFile("/q3/baseq3/Textures/Base_Wall/Metal1.TGA", "m");
    env_.PutFile("/q3/baseq3/textures/gothic/blocks15.tga", "exact");
    env_.PutFile("/q3/baseq3/textures/gothic/BLOCKS15.tga", "other");
    env_.PutFile("/q3/baseq3/SCRIPTS/b.SHADER", "");
    env_.PutFile("/q3/baseq3/SCRIPTS/a.shader", "");
    env_.PutFile("/q3/baseq3/SCRIPTS/a.shader.txt", "");
  }
  MemoryEnv env_;
};

TEST_F(LooseFilesTest, FindsNamesInAnyCaseTheExactSpellingFirst) {
  LooseFiles files(env_);
  EXPECT_EQ(files.Find("/q3/baseq3/", "textures/base_wall/metal1.tga"),
            "/q3/baseq3/Textures/Base_Wall/Metal1.TGA");
  EXPECT_EQ(files.Find("/q3/baseq3/", "textures/gothic/blocks15.tga"),
            "/q3/baseq3/textures/gothic/blocks15.tga");
  EXPECT_EQ(files.Find("/q3/baseq3/", "textures/gothic/Blocks15.tga"),
            "/q3/baseq3/textures/gothic/BLOCKS15.tga");
  EXPECT_EQ(files.Find("/q3/baseq3/", "textures/gothic/blocks16.tga"), std::nullopt);
  EXPECT_EQ(files.Find("/q3/baseq3/", "textures/gothic"), std::nullopt);  // a folder
  EXPECT_EQ(files.Find("/q3/baseq3/", "textures//gothic/blocks15.tga"), std::nullopt);
  EXPECT_EQ(files.Find("/q3/missing/", "textures/gothic/blocks15.tga"), std::nullopt);
}

TEST_F(LooseFilesTest, ListsTheFilesOfAFolderByEnding) {
  LooseFiles files(env_);
  EXPECT_EQ(
      files.FilesEndingWith("/q3/baseq3/", "scripts", ".shader"),
      (std::vector<std::string>{"/q3/baseq3/SCRIPTS/a.shader", "/q3/baseq3/SCRIPTS/b.SHADER"}));
  EXPECT_EQ(files.FilesEndingWith("/q3/baseq3/", "maps", ".shader"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvo
