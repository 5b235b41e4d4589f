#include "common/text.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

TEST(TextTest, LittleEndianCodec) {
  EXPECT_EQ(LE4ToInt(Bytes({0, 1, 0, 0})), 256);
  EXPECT_EQ(LE4ToInt(Bytes({1, 2, 0, 0})), 513);
  EXPECT_EQ(LE4ToInt(Bytes({0xFF, 0xFF, 0xFF, 0x7F})), 2147483647);
  EXPECT_EQ(LE4ToInt(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), -1);
  EXPECT_EQ(LE4ToInt(Bytes({9, 1, 0, 0, 0})), 1);  // only the last four
  EXPECT_EQ(LE4ToInt(Bytes({2})), 2 << 24);
  EXPECT_EQ(LE4ToInt(Bytes({1, 2})), (1 << 16) + (2 << 24));
  EXPECT_EQ(LE4ToInt(""), 0);
  EXPECT_EQ(IntToLE4(-1), Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(IntToLE4(256), Bytes({0, 1, 0, 0}));
  EXPECT_EQ(IntToLE4(0), std::string(4, '\0'));
  for (std::int32_t v : {0, 1, -1, 46, 2147483647, -2147483647 - 1, 0x12345678}) {
    EXPECT_EQ(LE4ToInt(IntToLE4(v)), v);
  }
}

TEST(TextTest, NumberSyntax) {
  EXPECT_EQ(StrToNum("$100000"), 1048576);
  EXPECT_EQ(StrToNum("$F"), 15);
  EXPECT_EQ(StrToNum("$"), 0);
  EXPECT_EQ(StrToNum("$ff"), 255);
  EXPECT_EQ(StrToNum("$FFFFFFFF"), -1);
  EXPECT_EQ(StrToNum("-17"), -17);
  EXPECT_EQ(StrToNum(" 42"), 42);
  EXPECT_EQ(StrToNum(""), 0);
  EXPECT_EQ(BaseToInt("FFFFFFFF", 16), -1);
  EXPECT_EQ(BaseToInt("100000000", 16), 0);
  EXPECT_EQ(BaseToInt("G", 16), 16);
  EXPECT_EQ(BaseToInt("z", 16), 35);
  EXPECT_EQ(BaseToInt("", 16), 0);
  EXPECT_EQ(BaseToInt("1/", 16), 15);  // "/" counts -1

  struct Case {
    const char* text;
    bool hex, number;
  } cases[] = {
      {"$ff", true, false},  {"$", true, false},          {"", true, false},
      {"12 ", true, false},  {"2147483648", true, false}, {"-2147483648", true, false},
      {"$FF", true, true},   {" 12", true, true},         {"-2147483647", true, true},
      {"$FF", false, false}, {"$1F//x", true, true},      {"$//", true, true},
      {"abc", true, false},  {" $ff", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumber(c.text, c.hex), c.number) << "'" << c.text << "'";
  }
}

TEST(TextTest, TrimReplaceAndExtensions) {
  EXPECT_EQ(TrimChars("  name // note ", " "), "name");
  EXPECT_EQ(TrimChars("a//b", ""), "a");
  EXPECT_EQ(TrimChars("xxaxx", "x"), "a");
  EXPECT_EQ(TrimChars("xxxx", "x"), "");
  EXPECT_EQ(TrimChars(std::string("\0 a b \0", 7), std::string(" \0", 2)), "a b");

  EXPECT_EQ(ReplaceAll("%mapname%.bsp", "%mapname%", "q3dm1"), "q3dm1.bsp");
  EXPECT_EQ(ReplaceAll("%a%", "%a%", "%a%%a%"), "%a%%a%");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("Mixed %MAPNAME%", "%mapname%", "x"), "Mixed %MAPNAME%");

  EXPECT_EQ(StripColorCodes("abc^"), "abc");
  EXPECT_EQ(StripColorCodes("^^1A"), "1A");
  EXPECT_EQ(StripColorCodes("^1Red ^7Mod"), "Red Mod");
  EXPECT_EQ(StripColorCodes("plain"), "plain");
  EXPECT_EQ(StripColorCodes("^^^^1^"), "1");
  // A megabyte of "^" and of "^^x" (a quadratic removal took seconds).
  EXPECT_EQ(StripColorCodes(std::string(1 << 20, '^')), "");
  std::string codes;
  for (int i = 0; i < (1 << 18); ++i) codes += "^1x";
  EXPECT_EQ(StripColorCodes(codes), std::string(1 << 18, 'x'));
}

}  // namespace
}  // namespace tarvo
