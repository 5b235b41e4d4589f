#include "effects/region.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tarvo {
namespace {

int Clamped(int v) { return std::clamp(v, -kRegionCoordinateLimit, kRegionCoordinateLimit); }

// The rectangle with its corners in order: left < right, top < bottom,
// right and bottom left out.
QRect Normalized(int x1, int y1, int x2, int y2) {
  x1 = Clamped(x1);
  y1 = Clamped(y1);
  x2 = Clamped(x2);
  y2 = Clamped(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return QRect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace

QRegion RectRegion(int x1, int y1, int x2, int y2) { return QRegion(Normalized(x1, y1, x2, y2)); }

QRegion EllipticRegion(int x1, int y1, int x2, int y2) {
  QRect r = Normalized(x1, y1, x2, y2);
  return RoundRectRegion(x1, y1, x2, y2, r.width(), r.height());
}

QRegion RoundRectRegion(int x1, int y1, int x2, int y2, int w, int h) {
  QRect r = Normalized(x1, y1, x2, y2);
  if (r.isEmpty()) return QRegion();
  w = std::min(std::abs(Clamped(w)), r.width());
  h = std::min(std::abs(Clamped(h)), r.height());
  if (w < 2 || h < 2) return QRegion(r);
  if (w == r.width() && h == r.height()) return QRegion(r, QRegion::Ellipse);

  // Two bands through the middle, and a quarter of the corner ellipse in
  // each corner.
  int left = r.left(), top = r.top();
  int right = left + r.width(), bottom = top + r.height();
  QRegion result(QRect(left + w / 2, top, r.width() - 2 * (w / 2), r.height()));
  result += QRect(left, top + h / 2, r.width(), r.height() - 2 * (h / 2));
  result += QRegion(QRect(left, top, w, h), QRegion::Ellipse);
  result += QRegion(QRect(right - w, top, w, h), QRegion::Ellipse);
  result += QRegion(QRect(left, bottom - h, w, h), QRegion::Ellipse);
  result += QRegion(QRect(right - w, bottom - h, w, h), QRegion::Ellipse);
  return result;
}

QRegion PolygonRegion(const QPolygon& points, FillRule rule) {
  QPolygon clamped = points;
  for (QPoint& p : clamped) p = QPoint(Clamped(p.x()), Clamped(p.y()));
  return QRegion(clamped, rule == FillRule::kAlternate ? Qt::OddEvenFill : Qt::WindingFill);
}

QRegion CombineRegions(const QRegion& a, const QRegion& b, CombineMode mode) {
  switch (mode) {
    case CombineMode::kAnd:
      return a.intersected(b);
    case CombineMode::kOr:
      return a.united(b);
    case CombineMode::kDiff:
      return a.subtracted(b);
    case CombineMode::kXor:
      return a.xored(b);
  }
  return a;
}

}  // namespace tarvo
