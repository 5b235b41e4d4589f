#include "effects/outline.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/region.h"

namespace tarvo {
namespace {

QRegion Triangle(FillRule rule = FillRule::kAlternate) {
  return PolygonRegion(QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(100, 100)}), rule);
}

QRegion Star(FillRule rule) {
  return PolygonRegion(
      QPolygon({QPoint(50, 0), QPoint(79, 90), QPoint(2, 35), QPoint(98, 35), QPoint(21, 90)}),
      rule);
}

// The region of `text`, failing the test when there is none.
QRegion RegionOf(const std::string& text) {
  std::optional<QRegion> region = MakeRegion(text);
  EXPECT_TRUE(region.has_value()) << text;
  return region.value_or(QRegion());
}

TEST(CountOfTest, CutsEachOccurrenceOutBeforeTheNextSearch) {
  EXPECT_EQ(CountOf("(", "a(b(c)"), 2u);
  EXPECT_EQ(CountOf(",", "1,2,,3"), 3u);
  EXPECT_EQ(CountOf("ab", "aabb"), 2u);  // "a[ab]b" leaves "ab"
  EXPECT_EQ(CountOf("aa", "aaa"), 1u);
  EXPECT_EQ(CountOf("x", ""), 0u);
  EXPECT_EQ(CountOf("", "abc"), 0u);
}

TEST(RemoveSpacesTest, RemovesOnlyTheSpaceCharacter) {
  EXPECT_EQ(RemoveSpaces(" a b\tc\n "), "ab\tc\n");
  EXPECT_EQ(RemoveSpaces("   "), "");
}

TEST(MakeRegionTest, RefusedTexts) {
  for (const char* text : {
           "",
           "Ellipse(0,0,9,9)",           // 16 characters
           "(Rectangle(0,0,10,10)",      // starts with "("
           ")Rectangle(0,0,10,10)(",     // starts with ")"
           "Rectangle(0,0,10,10))",      // one ")" too many
           "Rectangle((0,0,10,10)",      // one "(" too many
           "no shape in this text",      // no "(" at all
           "Circle(1,2,3) Star(4,5,6)",  // no shape that is known
           "Ellipse (0,0,100,100)",      // no name before "("
       }) {
    EXPECT_FALSE(MakeRegion(text).has_value()) << text;
  }
}

TEST(MakeRegionTest, SingleShapes) {
  QRegion e = RegionOf("Ellipse(0,0,10,10)");  // 18 characters
  EXPECT_EQ(e, EllipticRegion(0, 0, 10, 10));

  EXPECT_EQ(RegionOf("Rectangle(10,20,30,40)"), RectRegion(10, 20, 30, 40));
  EXPECT_EQ(RegionOf("rEcTaNgLe( 10,+20,$1E, 40)"), RectRegion(10, 20, 30, 40));
  EXPECT_EQ(RegionOf("Rectangle(-5,-5,10,10)").boundingRect(), QRect(-5, -5, 15, 15));
  EXPECT_EQ(RegionOf("RoundRect(0,0,100,60,20,20)"), RoundRectRegion(0, 0, 100, 60, 20, 20));
  // Text before the first shape is ignored.
  EXPECT_EQ(RegionOf("AND = Rectangle(0,0,10,10)"), RectRegion(0, 0, 10, 10));
}

TEST(MakeRegionTest, NamesAndOperatorsIgnoreCase) {
  QRegion r = RegionOf("ellipse(0,0,100,100) or rectangle(50,0,150,100)");
  EXPECT_EQ(r, EllipticRegion(0, 0, 100, 100) + RectRegion(50, 0, 150, 100));
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 150, 100));
  EXPECT_TRUE(r.contains(QPoint(140, 2)));
  EXPECT_FALSE(r.contains(QPoint(2, 2)));
}

TEST(MakeRegionTest, OperatorStandsBeforeTheName) {
  QRegion a = RectRegion(0, 0, 100, 100), b = RectRegion(50, 0, 150, 100);
  struct Case {
    const char* between;
    CombineMode mode;
  } cases[] = {
      {" AND ", CombineMode::kAnd},   {" and ", CombineMode::kAnd},
      {" OR ", CombineMode::kOr},     {" DIFF ", CombineMode::kDiff},
      {" xor ", CombineMode::kXor},   {" D I F F ", CombineMode::kDiff},
      {"DIFF ", CombineMode::kDiff},  {" DIFF\t", CombineMode::kDiff},
      {"  ", CombineMode::kOr},       {" ", CombineMode::kOr},
      {" MINUS ", CombineMode::kOr},  {", DIFF ", CombineMode::kOr},
      {" DIFF\t ", CombineMode::kOr}, {" DIFF;", CombineMode::kDiff},
  };
  for (const Case& c : cases) {
    std::string text =
        std::string("Rectangle(0,0,100,100)") + c.between + "Rectangle(50,0,150,100)";
    EXPECT_EQ(RegionOf(text), CombineRegions(a, b, c.mode)) << text;
  }
  // Without a separator the operator becomes part of the name.
  EXPECT_EQ(RegionOf("Rectangle(0,0,100,100) DIFFEllipse(10,10,50,50)"), a);
  // A space before "(" leaves the shape without a name.
  EXPECT_EQ(RegionOf("Rectangle(0,0,100,100) DIFF Ellipse (10,10,50,50)"), a);
}

TEST(MakeRegionTest, ShapesChainFromTheLeft) {
  QRegion r = RegionOf(
      "Rectangle(0,0,100,100) DIFF Ellipse(10,10,50,50) AND "
      "RoundRect(0,0,80,80,10,10)");
  EXPECT_EQ(r, RectRegion(0, 0, 100, 100)
                   .subtracted(EllipticRegion(10, 10, 50, 50))
                   .intersected(RoundRectRegion(0, 0, 80, 80, 10, 10)));
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 80, 80));
  EXPECT_FALSE(r.contains(QPoint(30, 30)));  // in the ellipse
  EXPECT_TRUE(r.contains(QPoint(5, 50)));
  EXPECT_TRUE(r.contains(QPoint(70, 70)));
  EXPECT_FALSE(r.contains(QPoint(90, 90)));  // outside the rounded one
  EXPECT_FALSE(r.contains(QPoint(0, 0)));    // its rounded corner
}

TEST(MakeRegionTest, UnknownShapesAreSkipped) {
  EXPECT_EQ(RegionOf("Circle(1,2,3) OR Rectangle(0,0,10,10)"), RectRegion(0, 0, 10, 10));
  // The first known shape takes no operator.
  EXPECT_EQ(RegionOf("Circle(1,2,3) AND Rectangle(0,0,10,10)"), RectRegion(0, 0, 10, 10));
  EXPECT_EQ(RegionOf("Rectangle(0,0,10,10) AND Circle(x) AND Star(,,)"), RectRegion(0, 0, 10, 10));
  // Only the counts of the parentheses are compared, not their nesting.
  EXPECT_EQ(RegionOf("Rectangle(0,0,10,10)) tail ("), RectRegion(0, 0, 10, 10));
}

TEST(MakeRegionTest, Polygons) {
  EXPECT_EQ(RegionOf("Polygon(0,0,100,0,100,100,Winding)"), Triangle(FillRule::kWinding));
  QRegion triangle = RegionOf("Polygon(0,0,100,0,100,100, alternate )");
  EXPECT_EQ(triangle, Triangle());
  EXPECT_EQ(triangle.boundingRect(), QRect(0, 0, 100, 100));
  // An odd last number has no partner.
  EXPECT_EQ(RegionOf("Polygon(0,0,100,0,100,100,50,Alternate)"), Triangle());
  // The operator after a polygon is read like any other.
  QRegion cut = RegionOf("Polygon(0,0,100,0,100,100,Alternate) DIFF Rectangle(70,10,90,30)");
  EXPECT_FALSE(cut.contains(QPoint(80, 20)));
  EXPECT_TRUE(cut.contains(QPoint(95, 5)));
  EXPECT_EQ(cut, Triangle().subtracted(RectRegion(70, 10, 90, 30)));
}

TEST(MakeRegionTest, PolygonFillWord) {
  const std::string star = "Polygon(50,0,79,90,2,35,98,35,21,90,";
  struct Case {
    const char* word;
    FillRule rule;
  } cases[] = {
      {"Alternate", FillRule::kAlternate}, {" ALTER NATE ", FillRule::kAlternate},
      {"Winding", FillRule::kWinding},     {"", FillRule::kWinding},
      {"Alternat", FillRule::kWinding},    {"odd", FillRule::kWinding},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionOf(star + c.word + ")"), Star(c.rule)) << c.word;
  }
}

TEST(MakeRegionTest, PolygonUsesAtMost32Points) {
  // 32 points on the edges of a 100 x 100 square, then a 33rd far away.
  std::string text = "Polygon(";
  QPolygon square;
  for (int i = 0; i < 8; ++i) square << QPoint(i * 12, 0);
  for (int i = 0; i < 8; ++i) square << QPoint(100, i * 12);
  for (int i = 0; i < 8; ++i) square << QPoint(100 - i * 12, 100);
  for (int i = 0; i < 8; ++i) square << QPoint(0, 100 - i * 12);
  for (const QPoint& p : square) {
    text += std::to_string(p.x()) + "," + std::to_string(p.y()) + ",";
  }
  ASSERT_EQ(square.size(), 32);
  EXPECT_EQ(RegionOf(text + "Alternate)"), PolygonRegion(square, FillRule::kAlternate));
  QRegion r = RegionOf(text + "1000,1000,Alternate)");
  EXPECT_EQ(r, PolygonRegion(square, FillRule::kAlternate));
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 100, 100));
  // Numbers beyond the 32nd point are still checked.
  EXPECT_THROW(MakeRegion(text + "1000,x,Alternate)"), OutlineError);
}

TEST(MakeRegionTest, PolygonWithoutNumbersContributesNothing) {
  EXPECT_FALSE(MakeRegion("Polygon(Alternate)   ").has_value());
  EXPECT_EQ(RegionOf("Rectangle(0,0,10,10) AND Polygon(Alternate)"), RectRegion(0, 0, 10, 10));
  EXPECT_EQ(RegionOf("Rectangle(0,0,10,10) AND Polygon(5,Alternate)"), RectRegion(0, 0, 10, 10));
  // It does not count as the first shape either.
  EXPECT_EQ(RegionOf("Polygon(Winding) DIFF Rectangle(0,0,10,10)"), RectRegion(0, 0, 10, 10));
}

TEST(MakeRegionTest, BadNumbersThrowNamingTheItem) {
  struct Case {
    const char* text;
    const char* item;
  } cases[] = {
      {"Rectangle(0,0,10 ,10)", "10 "},
      {"Rectangle(0,0,,10) more", ""},
      {"Ellipse(0,0,10,1O)    ", "1O"},
      {"RoundRect(0,0,10,10,5)", "5)"},  // no "," left for the fifth item
      {"Polygon(0,0,x,0,100,100,Alternate)", "x"},
      {"Rectangle(0,0,2147483648,1)", "2147483648"},
      // Too few items swallow the text of the next shape.
      {"Rectangle(0,0,10) OR Ellipse(1,2,3,4)", "10) OR Ellipse(1"},
  };
  for (const Case& c : cases) {
    try {
      MakeRegion(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const OutlineError& e) {
      EXPECT_EQ(e.item(), c.item) << c.text;
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(c.item) + "' is not a valid integer value");
    }
  }
}

TEST(MakeRegionTest, WindowOutline) {
  // 60 numbers and the fill word: 30 points.
  EXPECT_EQ(CountOf(",", WindowOutline), 60u);
  QRegion r = RegionOf(WindowOutline);
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 520, 290));
  EXPECT_TRUE(r.contains(QPoint(260, 145)));  // the middle
  for (QPoint notch :
       {QPoint(113, 2), QPoint(213, 2), QPoint(315, 2), QPoint(0, 0), QPoint(519, 289),
        QPoint(518, 150), QPoint(415, 10), QPoint(440, 10), QPoint(92, 289)}) {
    EXPECT_FALSE(r.contains(notch)) << notch.x() << "," << notch.y();
  }
  for (QPoint inside : {QPoint(60, 3), QPoint(100, 2), QPoint(300, 280), QPoint(514, 150),
                        QPoint(470, 30), QPoint(2, 100)}) {
    EXPECT_TRUE(r.contains(inside)) << inside.x() << "," << inside.y();
  }
}

}  // namespace
}  // namespace tarvo
