#include "effects/color.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb Channels(Color c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

TEST(ColorTest, PackRgbTakesEachValueModulo256) {
  EXPECT_EQ(PackRGB(0, 0, 0), 0u);
  EXPECT_EQ(PackRGB(255, 255, 255), kWhite);
  EXPECT_EQ(PackRGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(PackRGB(256, 257, 511), 0xFF0100u);
  EXPECT_EQ(PackRGB(-1, 0, -256), 0x0000FFu);
}

TEST(ColorTest, BlendColorPerChannel) {
  constexpr Color kRed = 0x0000FF, kBlue = 0xFF0000;
  struct Case {
    Color from, to;
    std::int32_t step, steps;
    Rgb expected;
  } cases[] = {
      {kBlack, kWhite, 5, 10, {127, 127, 127}},
      {kWhite, kBlack, 1, 3, {170, 170, 170}},
      // The negative difference truncates toward zero.
      {kRed, kBlue, 1, 2, {128, 0, 127}},
      {PackRGB(10, 20, 30), PackRGB(200, 100, 0), 0, 7, {10, 20, 30}},
      {PackRGB(10, 20, 30), PackRGB(200, 100, 0), 7, 7, {200, 100, 0}},
      {PackRGB(10, 20, 30), PackRGB(200, 100, 0), 3, 7, {91, 54, 18}},
      // Beyond the last step the channels run on and wrap modulo 256.
      {kBlack, kWhite, 2, 1, {254, 254, 254}},
      {kWhite, kBlack, 1, -1, {254, 254, 254}},
  };
  for (const Case& c : cases) {
    Rgb got = Channels(BlendColor(c.from, c.to, c.step, c.steps));
    EXPECT_EQ(got.r, c.expected.r) << c.step << "/" << c.steps;
    EXPECT_EQ(got.g, c.expected.g) << c.step << "/" << c.steps;
    EXPECT_EQ(got.b, c.expected.b) << c.step << "/" << c.steps;
  }
}

TEST(ColorTest, BlendColorClearsTheHighByteExceptWithoutSteps) {
  EXPECT_EQ(BlendColor(0xAB000000, 0xCD0000FF, 1, 1), 0x0000FFu);
  // Without steps the end colour comes back whole, whatever the step.
  for (std::int32_t step : {0, 1, -3, 100}) {
    EXPECT_EQ(BlendColor(0x12345678, 0xCD0000FF, step, 0), 0xCD0000FFu);
  }
}

TEST(ColorTest, BlendColorMultipliesIn32Bits) {
  // 255 * 16777217 wraps to -16776961 before the division: -5592320 is 0
  // modulo 256, where the unwrapped product would give 85.
  EXPECT_EQ(BlendColor(kBlack, kWhite, 16777217, 3), 0u);
  // -2^31 / -1 does not trap.
  EXPECT_EQ(BlendColor(kBlack, 0x000001, -2147483647 - 1, -1), 0u);
}

}  // namespace
}  // namespace tarvo
