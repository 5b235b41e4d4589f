#include "game/texture_name.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(CleanTextureNameTest, KeepsSafeNamesAndRefusesTheRest) {
  struct Case {
    std::string name;
    std::optional<std::string> clean;
  };
  const Case cases[] = {
      {"textures/base_wall/metal1", "textures/base_wall/metal1"},
      {"textures\\gothic_block\\blocks15", "textures/gothic_block/blocks15"},
      {"Textures/Base/A b.TGA", "Textures/Base/A b.TGA"},
      {"textures/../../../etc/passwd", std::nullopt},
      {"textures/a..b", std::nullopt},
      {"..", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"\\etc\\passwd", std::nullopt},
      {"c:textures/a", std::nullopt},
      {std::string("textures/a\0b", 12), std::nullopt},
      {"textures/a\nb", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanTextureName(c.name), c.clean) << c.name;
  }
}

TEST(NameKeyTest, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(NameKey("Textures/GOTHIC_Block/Blocks15.TGA"), "textures/gothic_block/blocks15.tga");
  EXPECT_EQ(NameKey("\xC4pfel"), "\xC4pfel");
  EXPECT_EQ(NameKey("a"), NameKey("A"));
}

TEST(PictureFileNamesTest, TheNameAsWrittenThenEachEnding) {
  struct Case {
    std::string name;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"textures/a/b", {"textures/a/b.tga", "textures/a/b.jpg", "textures/a/b.png"}},
      {"textures/a/b.tga", {"textures/a/b.tga", "textures/a/b.jpg", "textures/a/b.png"}},
      {"textures/a/b.jpg", {"textures/a/b.jpg", "textures/a/b.tga", "textures/a/b.png"}},
      {"textures/a/b.PNG", {"textures/a/b.PNG", "textures/a/b.tga", "textures/a/b.jpg"}},
      {"textures/a/b.wal",
       {"textures/a/b.wal.tga", "textures/a/b.wal.jpg", "textures/a/b.wal.png"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureFileNames(c.name), c.files) << c.name;
}

}  // namespace
}  // namespace tarvo
