#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/io_error.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

// Reads the file line by line with LineReader (copies and views of its
// buffer) and, whole, with TextLines: all must give the same lines.
std::vector<std::string> LinesOfFile(const std::string& path) {
  LineReader reader(Env::Default(), path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(&line)) lines.push_back(line);
  reader.Close();

  LineReader in_place(Env::Default(), path);
  std::vector<std::string> views_of_buffer;
  std::string_view in_buffer;
  while (in_place.Next(&in_buffer)) views_of_buffer.emplace_back(in_buffer);
  EXPECT_EQ(views_of_buffer, lines);

  const std::string text = ReadWholeText(Env::Default(), path);
  // Whole lines at a time: together the text, each but the last ending
  // with a line end.
  LineReader by_stretch(Env::Default(), path);
  std::string stretches;
  std::string_view stretch;
  while (by_stretch.NextLines(&stretch)) {
    EXPECT_FALSE(stretch.empty());
    EXPECT_TRUE(stretches.empty() || stretches.back() == '\r' || stretches.back() == '\n');
    stretches += stretch;
  }
  EXPECT_FALSE(by_stretch.LongLine());
  EXPECT_EQ(stretches, text);

  TextLines whole(text, path);
  std::vector<std::string> views;
  std::string_view view;
  while (whole.Next(&view)) views.emplace_back(view);
  EXPECT_EQ(views, lines);
  return lines;
}

std::vector<std::string> Lines(const std::string& bytes) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("t.txt"), bytes);
  return LinesOfFile(dir.File("t.txt"));
}

using V = std::vector<std::string>;

TEST(LineReaderTest, EveryLineEndAndTheEndOfTextMarker) {
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("a"), V{"a"});
  EXPECT_EQ(Lines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(Lines("a\nb\rc\r\n\r\nd"), (V{"a", "b", "c", "", "d"}));
  EXPECT_EQ(Lines("a\n\rb"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines("a\r\nb\x1A"
                  "c\r\nd"),
            (V{"a", "b"}));
  EXPECT_EQ(Lines(std::string("n\0l\r\n", 5)), V{std::string("n\0l", 3)});
  EXPECT_EQ(Lines("\r\n"), V{""});
  EXPECT_EQ(Lines("\x1A"
                  "a"),
            V{});
  EXPECT_EQ(Lines("a\r\r\n\n"), (V{"a", "", ""}));
  // Other control characters, some of them right after a line end.
  const std::string controls =
      "\x01\x02\x03\x04\x05\x06\x07\x08\t\x0B\x0C\x0E\x0E\x0E"
      "y";
  EXPECT_EQ(Lines(controls + "\r\n\x0E\x0E\t\rz\x0E"), (V{controls, "\x0E\x0E\t", "z\x0E"}));
}

// A lone line end of the other kind far into the text still ends its line.
TEST(LineReaderTest, TextLinesFindsALoneLineEndOfTheOtherKind) {
  std::string text;
  V expected;
  for (int i = 0; i < 1000; ++i) {
    expected.push_back("l");
    expected.back() += std::to_string(i);
    text += expected.back();
    text += i == 500 ? '\r' : '\n';
  }
  TextLines lines(text, "t.txt");
  V got;
  std::string_view line;
  while (lines.Next(&line)) got.emplace_back(line);
  EXPECT_EQ(got, expected);
}

TEST(LineReaderTest, LongLinesCrossBufferBoundaries) {
  std::string longline(100000, 'x');
  EXPECT_EQ(Lines(longline + "\r\nend"), (V{longline, "end"}));
}

TEST(LineReaderTest, LineEndsAndTheMarkerAtTheEdgeOfABlock) {
  // The file is read in blocks of 65,536 bytes; a line that a block cuts
  // is carried to the front of the buffer, wherever in the block it began.
  constexpr std::size_t kBlock = 65536;
  for (const std::string& before :
       {std::string(), std::string("first\r\n"), std::string(5000, 'p') + "\n"}) {
    SCOPED_TRACE(before.size());
    V lead;
    if (!before.empty()) lead.push_back(before.substr(0, before.find_first_of("\r\n")));
    auto with = [&lead](V rest) {
      V all = lead;
      all.insert(all.end(), rest.begin(), rest.end());
      return all;
    };
    const std::string a(kBlock - 1 - before.size(), 'a'), b(kBlock - before.size(), 'b');
    EXPECT_EQ(Lines(before + a + "\r\nz"), with({a, "z"}));  // the pair split by the edge
    EXPECT_EQ(Lines(before + a + "\rz"), with({a, "z"}));
    EXPECT_EQ(Lines(before + a + "\r\r\nz"), with({a, "", "z"}));
    EXPECT_EQ(Lines(before + b + "\r\nz"), with({b, "z"}));  // the line end right after it
    EXPECT_EQ(Lines(before + b + "\x1Az"), with({b}));       // the marker right after it
    EXPECT_EQ(Lines(before + a + "\x1Az"), with({a}));
    EXPECT_EQ(Lines(before + b + b + b), with({b + b + b}));
    EXPECT_EQ(Lines(before + b + "\r"), with({b}));
  }
}

// What follows the limits is refused with the file's name; the limits
// themselves are read.
TEST(LineReaderTest, OversizedFilesAndLinesAreRefusedWithTheFilesName) {
  testing::TempDir dir;
  const std::string at_limit(kMaxLineBytes, 'x');
  EXPECT_EQ(Lines("a\r\n" + at_limit + "\r\nb"), (V{"a", at_limit, "b"}));
  const std::string path = dir.File("t.txt");
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {"long line", [&] { testing::WriteFile(path, "a\r\nb\r\n" + at_limit + "y\r\n"); },
       "line 3 is longer than 4 MiB"},
      {"large file",
       [&] {
         testing::WriteFile(path, "a\r\n");
         std::filesystem::resize_file(path, kMaxTextFileBytes + 1);  // sparse
       },
       "larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    try {
      const std::string text = ReadWholeText(Env::Default(), path);
      TextLines lines(text, path);
      std::string_view line;
      while (lines.Next(&line)) {
      }
      ADD_FAILURE() << "read the whole text to the end";
    } catch (const IoError& e) {
      EXPECT_EQ(e.path(), path);
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
    }
    if (std::string(c.what) == "long line") {
      LineReader reader(Env::Default(), path);
      std::string_view lines;
      std::string read;
      while (reader.NextLines(&lines)) read += lines;
      EXPECT_TRUE(reader.LongLine());
      EXPECT_EQ(read, "a\r\nb\r\n");
    }
    try {
      LineReader reader(Env::Default(), path);
      std::string line;
      while (reader.Next(&line)) {
      }
      ADD_FAILURE() << "read to the end";
    } catch (const IoError& e) {
      EXPECT_EQ(e.path(), path);
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(LineReaderTest, MissingFileIsAnIoError) {
  testing::TempDir dir;
  EXPECT_THROW(LineReader(Env::Default(), dir.File("none")), IoError);
  EXPECT_THROW(ReadWholeText(Env::Default(), dir.File("none")), IoError);
}

}  // namespace
}  // namespace tarvo
