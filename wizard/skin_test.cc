#include "wizard/skin.h"

#include <gtest/gtest.h>

#include <QColor>

#include "effects/outline.h"

namespace tarvo {
namespace {

double Brightness(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3.0; }

// Mean brightness and the largest channel spread of the opaque pixels.
struct Tone {
  double mean = 0;
  int spread = 0;
};

Tone ToneOf(const QImage& image, const QRect& area) {
  Tone tone;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      QRgb c = image.pixel(x, y);
      if (qAlpha(c) != 255) continue;
      tone.mean += Brightness(c);
      tone.spread = std::max(tone.spread, std::max({qRed(c), qGreen(c), qBlue(c)}) -
                                              std::min({qRed(c), qGreen(c), qBlue(c)}));
      ++count;
    }
  }
  if (count > 0) tone.mean /= count;
  return tone;
}

class BackgroundTest : public ::testing::Test {
 protected:
  QRegion outline = *MakeRegion(WindowOutline);
  QImage image = PaintBackground(outline);
};

TEST_F(BackgroundTest, CoversExactlyTheOutline) {
  ASSERT_EQ(image.size(), QSize(kBackgroundWidth, kBackgroundHeight));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool inside = outline.contains(QPoint(x, y));
      ASSERT_EQ(qAlpha(image.pixel(x, y)), inside ? 255 : 0) << x << "," << y;
    }
  }
}

TEST_F(BackgroundTest, IsADarkGreyScene) {
  Tone body = ToneOf(image, QRect(0, 30, 520, 260));
  EXPECT_LT(body.mean, 70);
  EXPECT_GT(body.mean, 15);
  EXPECT_LE(body.spread, 40) << "grey-toned, not coloured";
}

TEST_F(BackgroundTest, TabPlatesAreLighterThanTheBody) {
  const SkinLayout layout;
  Tone body = ToneOf(image, layout.notebook);
  // The middle of each tab, under its caption.
  for (QRect tab : {QRect(30, 6, 60, 16), QRect(130, 6, 60, 16), QRect(230, 6, 70, 16),
                    QRect(330, 6, 60, 16)}) {
    EXPECT_GT(ToneOf(image, tab).mean, body.mean + 40) << tab.x();
  }
}

TEST_F(BackgroundTest, TheEdgeIsBevelled) {
  // Light along the top edge, dark along the bottom edge.
  EXPECT_GT(Brightness(image.pixel(60, 0)), Brightness(image.pixel(60, 12)));
  EXPECT_LT(Brightness(image.pixel(200, 285)), Brightness(image.pixel(200, 280)));
  EXPECT_GT(Brightness(image.pixel(0, 150)), Brightness(image.pixel(10, 150)));
  EXPECT_LT(Brightness(image.pixel(515, 150)), Brightness(image.pixel(505, 150)));
}

TEST(CheckGlyphTest, TickedAndEmptyBoxes) {
  QImage on = CheckGlyph(true).toImage();
  QImage off = CheckGlyph(false).toImage();
  ASSERT_EQ(on.size(), QSize(12, 12));
  ASSERT_EQ(off.size(), QSize(12, 12));
  // Both have the same frame; only the ticked one has a mark inside.
  int marked = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool frame = x == 0 || y == 0 || x == 11 || y == 11;
      if (frame) {
        EXPECT_EQ(on.pixel(x, y), off.pixel(x, y));
      } else {
        EXPECT_EQ(off.pixel(x, y), qRgb(0, 0, 0));
        if (on.pixel(x, y) != off.pixel(x, y)) ++marked;
      }
    }
  }
  EXPECT_GT(marked, 8);
}

}  // namespace
}  // namespace tarvo
