#include "wizard/shortened_path.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(ShortenedPathTest, KeepsTheStartAndTheLastFolders) {
  struct Case {
    const char* path;
    const char* shown;
  } cases[] = {
      {"C:\\Games\\Quake III Arena\\quake4.exe", "C:\\...\\quake4.exe"},
      {"D:\\q3\\game.exe", "D:\\q3\\game.exe"},
      {"C:\\averyveryverylongfilename.exe", "C:\\...rylongfilename.exe"},
      {"123456789012345678", "123456789012345678"},
      {"/home/someone/games/quake4", "/ho.../games/quake4"},
      {"/opt/a/b/c/d/e/f/g/h/i/j/k", "/op.../c/d/e/f/g/h/i/j/k"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenedPath(c.path), c.shown) << c.path;
}

}  // namespace
}  // namespace tarvo
