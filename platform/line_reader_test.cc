#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("t.txt"), bytes);
  LineReader reader(Env::Default(), dir.File("t.txt"));
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(&line)) lines.push_back(line);
  reader.Close();
  return lines;
}

using V = std::vector<std::string>;

TEST(LineReaderTest, EveryLineEndAndTheEndOfTextMarker) {
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("a"), V{"a"});
  EXPECT_EQ(Lines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(Lines("a\nb\rc\r\n\r\nd"), (V{"a", "b", "c", "", "d"}));
  EXPECT_EQ(Lines("a\n\rb"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines("a\r\nb\x1A" "c\r\nd"), (V{"a", "b"}));
  EXPECT_EQ(Lines(std::string("n\0l\r\n", 5)), V{std::string("n\0l", 3)});
}

TEST(LineReaderTest, LongLinesCrossBufferBoundaries) {
  std::string longline(100000, 'x');
  EXPECT_EQ(Lines(longline + "\r\nend"), (V{longline, "end"}));
}

TEST(LineReaderTest, LineEndsAndTheMarkerAtTheEdgeOfABlock) {
  // The file is read in blocks of 16,384 bytes.
  const std::string a(16383, 'a'), b(16384, 'b');
  EXPECT_EQ(Lines(a + "\r\nz"), (V{a, "z"}));     // the pair split by the edge
  EXPECT_EQ(Lines(a + "\rz"), (V{a, "z"}));
  EXPECT_EQ(Lines(b + "\r\nz"), (V{b, "z"}));     // the line end right after it
  EXPECT_EQ(Lines(b + "\x1Az"), V{b});             // the marker right after it
  EXPECT_EQ(Lines(a + "\x1Az"), V{a});
  EXPECT_EQ(Lines(b + b), V{b + b});
}

TEST(LineReaderTest, MissingFileIsAnIoError) {
  testing::TempDir dir;
  EXPECT_THROW(LineReader(Env::Default(), dir.File("none")), IoError);
}

}  // namespace
}  // namespace tarvo
