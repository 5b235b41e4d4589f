#include "effects/region.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// A five-pointed star drawn in one line: its middle pentagon is wound
// twice, so the two fill rules disagree there.
QPolygon Star() {
  return QPolygon({QPoint(50, 0), QPoint(79, 90), QPoint(2, 35), QPoint(98, 35), QPoint(21, 90)});
}

TEST(RegionTest, RectangleLeavesOutItsRightAndBottomEdge) {
  QRegion r = RectRegion(10, 20, 30, 40);
  EXPECT_EQ(r.boundingRect(), QRect(10, 20, 20, 20));
  EXPECT_TRUE(r.contains(QPoint(10, 20)));
  EXPECT_TRUE(r.contains(QPoint(29, 39)));
  EXPECT_FALSE(r.contains(QPoint(30, 39)));
  EXPECT_FALSE(r.contains(QPoint(29, 40)));
  EXPECT_EQ(RectRegion(30, 40, 10, 20), r);  // corners in either order
  EXPECT_TRUE(RectRegion(5, 5, 5, 50).isEmpty());
}

TEST(RegionTest, EllipseIsInscribedInItsRectangle) {
  QRegion e = EllipticRegion(0, 0, 100, 50);
  QRect box = e.boundingRect();
  EXPECT_TRUE(QRect(0, 0, 100, 50).contains(box))
      << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
  EXPECT_GE(box.width(), 98);
  EXPECT_GE(box.height(), 48);
  EXPECT_TRUE(e.contains(QPoint(50, 25)));
  EXPECT_TRUE(e.contains(QPoint(2, 25)));
  EXPECT_TRUE(e.contains(QPoint(50, 2)));
  for (QPoint corner :
       {QPoint(0, 0), QPoint(99, 0), QPoint(0, 49), QPoint(99, 49), QPoint(10, 5)}) {
    EXPECT_FALSE(e.contains(corner)) << corner.x() << "," << corner.y();
  }
  EXPECT_EQ(EllipticRegion(100, 50, 0, 0), e);
  EXPECT_TRUE(EllipticRegion(0, 0, 0, 10).isEmpty());
}

TEST(RegionTest, RoundRectangleRoundsOnlyItsCorners) {
  QRegion r = RoundRectRegion(0, 0, 100, 60, 20, 20);
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 100, 60));
  for (QPoint in : {QPoint(50, 30), QPoint(50, 0), QPoint(0, 30), QPoint(99, 30), QPoint(50, 59),
                    QPoint(10, 10), QPoint(89, 49)}) {
    EXPECT_TRUE(r.contains(in)) << in.x() << "," << in.y();
  }
  for (QPoint out : {QPoint(0, 0), QPoint(1, 1), QPoint(99, 0), QPoint(0, 59), QPoint(99, 59),
                     QPoint(100, 30)}) {
    EXPECT_FALSE(r.contains(out)) << out.x() << "," << out.y();
  }
  // Tiny corners stay square; corners larger than the rectangle make it an
  // ellipse.
  EXPECT_EQ(RoundRectRegion(0, 0, 100, 60, 1, 20), RectRegion(0, 0, 100, 60));
  EXPECT_EQ(RoundRectRegion(0, 0, 100, 60, 500, -500), EllipticRegion(0, 0, 100, 60));
}

TEST(RegionTest, PolygonFillRules) {
  QRegion alternate = PolygonRegion(Star(), FillRule::kAlternate);
  QRegion winding = PolygonRegion(Star(), FillRule::kWinding);
  QPoint middle(50, 50), tip(50, 10);
  EXPECT_FALSE(alternate.contains(middle));
  EXPECT_TRUE(winding.contains(middle));
  EXPECT_TRUE(alternate.contains(tip));
  EXPECT_TRUE(winding.contains(tip));

  QRegion triangle = PolygonRegion(QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(100, 100)}),
                                   FillRule::kAlternate);
  EXPECT_EQ(triangle.boundingRect(), QRect(0, 0, 100, 100));
  EXPECT_TRUE(triangle.contains(QPoint(90, 10)));
  EXPECT_FALSE(triangle.contains(QPoint(10, 90)));
}

TEST(RegionTest, CombineModes) {
  QRegion left = RectRegion(0, 0, 100, 100);
  QRegion right = RectRegion(50, 0, 150, 100);
  QPoint only_left(25, 50), both(75, 50), only_right(125, 50);
  struct Case {
    CombineMode mode;
    bool left, both, right;
  } cases[] = {
      {CombineMode::kAnd, false, true, false},
      {CombineMode::kOr, true, true, true},
      {CombineMode::kDiff, true, false, false},
      {CombineMode::kXor, true, false, true},
  };
  for (const Case& c : cases) {
    QRegion r = CombineRegions(left, right, c.mode);
    EXPECT_EQ(r.contains(only_left), c.left) << int(c.mode);
    EXPECT_EQ(r.contains(both), c.both) << int(c.mode);
    EXPECT_EQ(r.contains(only_right), c.right) << int(c.mode);
  }
}

TEST(RegionTest, FarCoordinatesAreClampedNotOverflowed) {
  const int far = 2147483647, near = -2147483647 - 1;
  QRect rect = RectRegion(near, near, far, far).boundingRect();
  EXPECT_EQ(rect.left(), -kRegionCoordinateLimit);
  EXPECT_EQ(rect.right(), kRegionCoordinateLimit - 1);
  QRegion polygon =
      PolygonRegion(QPolygon({QPoint(0, 0), QPoint(far, 0), QPoint(0, far)}), FillRule::kWinding);
  EXPECT_TRUE(polygon.contains(QPoint(10, 10)));
  EXPECT_LE(polygon.boundingRect().right(), kRegionCoordinateLimit);
  EXPECT_FALSE(EllipticRegion(near, near, far, far).isEmpty());
  EXPECT_FALSE(RoundRectRegion(0, 0, far, 100, far, far).isEmpty());
}

}  // namespace
}  // namespace tarvo
