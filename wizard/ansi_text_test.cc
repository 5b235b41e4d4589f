#include "wizard/ansi_text.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(AnsiTextTest, EveryByteSurvivesTheWayThereAndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  QString text = AnsiToQt(all);
  EXPECT_EQ(text.size(), 256);
  EXPECT_EQ(QtToAnsi(text), all);
}

TEST(AnsiTextTest, TheCodePageLettersAreTheirCharacters) {
  EXPECT_EQ(AnsiToQt("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(AnsiToQt("\xe9t\xe9"), QString::fromUtf8("été"));
  EXPECT_EQ(QtToAnsi(QString::fromUtf8("Œuvre")), "\x8cuvre");
  EXPECT_EQ(QtToAnsi(QString::fromUtf8("日本")), "??");
}

TEST(AnsiTextTest, PathsUseTheFileSystemEncoding) {
  const std::string path = "/maps/\xc3\xa9t\xc3\xa9.bsp";  // UTF-8
  EXPECT_EQ(PathToQt(path), QString::fromUtf8("/maps/été.bsp"));
  EXPECT_EQ(QtToPath(PathToQt(path)), path);
}

}  // namespace
}  // namespace tarvo
