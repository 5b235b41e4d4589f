// Window regions with the rules of the desktop system's region calls, on
// top of QRegion.
//
// A rectangle (x1, y1, x2, y2) covers the pixels from x1 to x2 - 1 and from
// y1 to y2 - 1: its right and bottom edges are left out. Corners may be
// given in either order.
#ifndef TARVOSE_EFFECTS_REGION_H_
#define TARVOSE_EFFECTS_REGION_H_

#include <QPolygon>
#include <QRegion>

namespace tarvo {

// How a polygon's inside is found where its edges cross.
enum class FillRule {
  kAlternate,  // odd-even: inside where a ray crosses an odd number of edges
  kWinding,    // inside wherever the edges wind around the point
};

// How a shape is combined with the region built so far.
enum class CombineMode {
  kAnd,   // intersection
  kOr,    // union
  kDiff,  // the first without the second
  kXor,   // the parts in exactly one of the two
};

// Coordinates are clamped to +-kRegionCoordinateLimit: far beyond any
// window, and near enough that widths and heights cannot overflow and
// building a region stays quick.
inline constexpr int kRegionCoordinateLimit = 1 << 14;

QRegion RectRegion(int x1, int y1, int x2, int y2);
// The ellipse inscribed in the rectangle (x1, y1, x2, y2).
QRegion EllipticRegion(int x1, int y1, int x2, int y2);
// The rectangle with its corners rounded by an ellipse `w` wide and `h`
// high (clamped to the rectangle; below 2 the corners stay square).
QRegion RoundRectRegion(int x1, int y1, int x2, int y2, int w, int h);
QRegion PolygonRegion(const QPolygon& points, FillRule rule);

QRegion CombineRegions(const QRegion& a, const QRegion& b, CombineMode mode);

}  // namespace tarvo

#endif  // TARVOSE_EFFECTS_REGION_H_
