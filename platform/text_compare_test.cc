#include "platform/text_compare.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace tarvo {
namespace {

TEST(TextCompareTest, AsciiFoldingLeavesAccentedLettersAlone) {
  EXPECT_EQ(UpperAscii("abz\xE9{"), "ABZ\xE9{");
  EXPECT_TRUE(SameTextAscii("Undefined", "UNDEFINED"));
  EXPECT_FALSE(SameTextAscii("\xE9", "\xC9"));
}

TEST(TextCompareTest, AnsiFoldingPairsEveryLetterOfTheCodePage) {
  EXPECT_TRUE(SameTextAnsi("\xC9T\xC9", "\xE9t\xE9"));  // ÉTÉ / été
  EXPECT_TRUE(SameTextAnsi("\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"));
  EXPECT_FALSE(SameTextAnsi("\xD7", "\xF7"));  // × and ÷ are no letters
  EXPECT_FALSE(SameTextAnsi("ab", "abc"));
  EXPECT_LT(CompareTextAnsi("ab", "abc"), 0);
  EXPECT_LT(CompareTextAnsi("A", "b"), 0);
  EXPECT_GT(CompareTextAnsi("b", "A"), 0);
}

// The comparison takes eight bytes at a time: its order is that of the
// texts folded byte by byte (unsigned), wherever in a word the first
// difference lies, the words ASCII or not, the lengths any.
TEST(TextCompareTest, AnsiOrderIsThatOfTheFoldedBytes) {
  const std::string alphabet = std::string("aAzZ@[`{=_/9\xC9\xE9\xD7\xF7\x8A\x9A\x80\xFF") + '\0';
  std::mt19937 random(7);
  auto text = [&](std::size_t size) {
    std::string t;
    for (std::size_t i = 0; i < size; ++i) t += alphabet[random() % alphabet.size()];
    return t;
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int round = 0; round < 20000; ++round) {
    // A shared beginning of any length, then anything.
    const std::string common = text(random() % 20);
    const std::string a = common + text(random() % 12), b = common + text(random() % 12);
    const std::string fa = LowerAnsi(a), fb = LowerAnsi(b);
    const int expected = fa < fb ? -1 : (fa == fb ? 0 : 1);
    ASSERT_EQ(sign(CompareTextAnsi(a, b)), expected) << a << " / " << b;
    ASSERT_EQ(SameTextAnsi(a, b), expected == 0);
  }
}

TEST(TextCompareTest, AnsiHashIsOneForTextsThatAreEqual) {
  EXPECT_EQ(HashTextAnsi("\xC9T\xC9 Wall"), HashTextAnsi("\xE9t\xE9 wALL"));
  EXPECT_EQ(HashTextAnsi("\x8A\x8C\x8E\x9F"), HashTextAnsi("\x9A\x9C\x9E\xFF"));
  EXPECT_EQ(HashTextAnsi(std::string_view("a\0b", 3)), HashTextAnsi(std::string_view("A\0B", 3)));
  // Texts that differ (× and ÷ are no letters) should rarely share one.
  EXPECT_NE(HashTextAnsi("\xD7"), HashTextAnsi("\xF7"));
  EXPECT_NE(HashTextAnsi("ab"), HashTextAnsi("ba"));
  // Eight bytes at a time, all of them ASCII or not, and a shorter rest.
  EXPECT_EQ(HashTextAnsi("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), HashTextAnsi("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(HashTextAnsi("TEXTURES/\xC9T\xC9/WALL"), HashTextAnsi("textures/\xE9t\xE9/wall"));
  // The neighbours of A and Z are no letters.
  EXPECT_NE(HashTextAnsi("@[@[@[@[@["), HashTextAnsi("`{`{`{`{`{"));
  EXPECT_NE(HashTextAnsi(""), HashTextAnsi(std::string_view("\0", 1)));
}

// Tables take a hash's low bits for their slots: names that differ only in
// a few digits spread over them as random numbers would.
TEST(TextCompareTest, AnsiHashSpreadsSimilarNamesOverTheLowBits) {
  std::set<std::size_t> buckets;
  for (int i = 0; i < 4096; ++i) {
    buckets.insert(HashTextAnsi("textures/base_wall/concrete" + std::to_string(i)) & 4095);
  }
  // Random numbers fill about 2,589 of the 4,096.
  EXPECT_GT(buckets.size(), 2450u);
}

}  // namespace
}  // namespace tarvo
