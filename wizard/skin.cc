#include "wizard/skin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvo {

namespace {

// A fixed pseudo-random sequence, so the picture is the same every run.
class Grain {
 public:
  int Next(int spread) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(2 * spread + 1)) - spread;
  }

 private:
  std::uint32_t state_ = 20250611u;
};

QRgb Shade(int grey, int offset) {
  int v = std::clamp(grey + offset, 0, 255);
  // A faint blue cast keeps the greys from looking brown.
  return qRgb(v, v, std::min(255, v + 4));
}

// Fills `rect` of the 32-bit `image` with a vertical grey gradient
// roughened by grain. The pixels are written straight into the lines: the
// window paints this picture before it first shows.
void FillGrainy(QImage& image, const QRect& rect, int top_grey, int bottom_grey, int grain,
                Grain& random) {
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    int span = std::max(1, rect.height() - 1);
    int grey = top_grey + (bottom_grey - top_grey) * (y - rect.top()) / span;
    // Brushed look: every third line a shade darker.
    int brush = (y % 3 == 0) ? -2 : 0;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      line[x] = Shade(grey, brush + random.Next(grain));
    }
  }
}

void Rivet(QPainter& p, int x, int y) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 9, 11));
  p.drawEllipse(QPoint(x + 1, y + 1), 3, 3);
  QRadialGradient head(x - 1, y - 1, 4);
  head.setColorAt(0, QColor(170, 175, 182));
  head.setColorAt(1, QColor(58, 61, 66));
  p.setBrush(head);
  p.drawEllipse(QPoint(x, y), 3, 3);
}

// The tab plates: the part of the outline above the body, split at the
// notches, each a lighter grey plate with a groove between neighbours.
void PaintTabs(QImage& image, const QRegion& outline, const SkinLayout& layout, Grain& random) {
  const int bottom = layout.tab_bottom;
  int edges[5] = {0, layout.tab_notches[0], layout.tab_notches[1], layout.tab_notches[2], 430};
  auto plate = [&](int t) { return QRect(edges[t], 0, edges[t + 1] - edges[t], bottom + 1); };
  // The plates' pixels go straight into the picture, those outside the
  // outline too (they are cleared at the end).
  for (int t = 0; t < 4; ++t) FillGrainy(image, plate(t), 134, 80, 3, random);
  QPainter p(&image);
  for (int t = 0; t < 4; ++t) {
    p.setClipRegion(outline.intersected(plate(t)));
    // A highlight along the top and a shadow at the bottom of the plate.
    p.setPen(QColor(205, 209, 214));
    p.drawLine(plate(t).left(), 1, plate(t).right(), 1);
    p.setPen(QColor(36, 38, 42));
    p.drawLine(plate(t).left(), bottom, plate(t).right(), bottom);
    p.setClipping(false);
  }
  // Grooves that run down from the notches.
  for (int notch : layout.tab_notches) {
    p.setPen(QColor(20, 21, 24));
    p.drawLine(notch, 5, notch, bottom);
    p.setPen(QColor(178, 182, 188));
    p.drawLine(notch + 1, 6, notch + 1, bottom - 1);
  }
}

// The outer bevel, worked out from the outline itself so that it follows
// every notch and corner of the window's shape; outside the outline the
// picture is made transparent.
void PaintOuterBevel(QImage& image, const QRegion& outline) {
  const int w = image.width();
  const int h = image.height();
  // Whether each pixel lies inside the outline, with a margin of two
  // pixels outside the picture on every side, which count as outside.
  constexpr int kMargin = 2;
  const int stride = w + 2 * kMargin;
  std::vector<std::uint8_t> inside_map(static_cast<std::size_t>(stride * (h + 2 * kMargin)), 0);
  for (const QRect& rect : outline) {
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint8_t* row = &inside_map[static_cast<std::size_t>((y + kMargin) * stride + kMargin)];
      std::fill(row + r.left(), row + r.right() + 1, std::uint8_t{1});
    }
  }
  auto inside = [&](int x, int y) {
    return inside_map[static_cast<std::size_t>((y + kMargin) * stride + x + kMargin)] != 0;
  };
  // Each pixel changes by its own colour and the outline around it alone,
  // so the picture changes in place.
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (!inside(x, y)) {
        // Whatever a painting step left outside the outline goes.
        line[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      for (int d = 1; d <= 2; ++d) {
        bool lit = !inside(x - d, y) || !inside(x, y - d) || !inside(x - d, y - d);
        bool dark = !inside(x + d, y) || !inside(x, y + d) || !inside(x + d, y + d);
        if (!lit && !dark) continue;
        QColor c = QColor::fromRgba(line[x]);
        if (dark) {
          c = d == 1 ? QColor(4, 4, 5) : c.darker(190);
        } else {
          c = d == 1 ? QColor(196, 200, 206) : c.lighter(150);
        }
        line[x] = c.rgba();
        break;
      }
    }
  }
}

void EngravedText(QPainter& p, const QRect& rect, const QString& text, int pixel_size) {
  QFont font;
  font.setFamilies({"DejaVu Sans", "Liberation Sans", "Arial"});
  font.setPixelSize(pixel_size);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(font);
  p.setPen(QColor(84, 88, 94));
  p.drawText(rect.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(QColor(14, 15, 17));
  p.drawText(rect, Qt::AlignCenter, text);
}

}  // namespace

void Bevel(QPainter& p, const QRect& rect, int depth, const QColor& top_left,
           const QColor& bottom_right) {
  for (int i = 0; i < depth; ++i) {
    QRect r = rect.adjusted(i, i, -i, -i);
    p.setPen(top_left);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottom_right);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
}

QImage PaintBackground(const QRegion& outline, const SkinLayout& layout) {
  // Every step may paint past the outline; PaintOuterBevel makes what
  // lies outside it transparent, and reads only what lies inside.
  QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_ARGB32);
  Grain random;

  // The body: a dark grey plate, lighter at the top.
  FillGrainy(image, image.rect(), 64, 30, 4, random);
  {
    QPainter p(&image);
    p.setClipRegion(outline);
    // The seam between the tab row and the body.
    p.setPen(QColor(12, 13, 15));
    p.drawLine(0, layout.tab_bottom + 1, kBackgroundWidth, layout.tab_bottom + 1);
    p.setPen(QColor(104, 108, 114));
    p.drawLine(0, layout.tab_bottom + 2, kBackgroundWidth, layout.tab_bottom + 2);
  }
  PaintTabs(image, outline, layout, random);

  // The sunken panel behind the notebook, with a groove around it.
  const QRect panel = layout.notebook;
  {
    QPainter p(&image);
    p.setClipRegion(outline);
    p.setRenderHint(QPainter::Antialiasing, false);
    Bevel(p, panel.adjusted(-3, -3, 3, 3), 1, QColor(18, 19, 22), QColor(118, 122, 128));
  }
  FillGrainy(image, panel, 40, 24, 3, random);
  {
    QPainter p(&image);
    p.setClipRegion(outline);
    p.setRenderHint(QPainter::Antialiasing, false);
    Bevel(p, panel, 2, QColor(8, 9, 10), QColor(96, 100, 106));

    // A slot for the status line and a raised plate under the buttons.
    Bevel(p, layout.status_slot, 1, QColor(10, 11, 12), QColor(100, 104, 110));
    p.fillRect(layout.status_slot.adjusted(1, 1, -1, -1), QColor(18, 19, 22));
    Bevel(p, layout.button_plate, 1, QColor(112, 116, 122), QColor(12, 13, 15));

    // The maker's mark in the corner plate right of the tabs.
    EngravedText(p, QRect(426, 30, 78, 15), QStringLiteral("TARVO"), 10);

    // Rivets in the margins.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (QPoint at :
         {QPoint(8, 52), QPoint(8, 230), QPoint(506, 60), QPoint(506, 234), QPoint(440, 14)}) {
      Rivet(p, at.x(), at.y());
    }
  }

  PaintOuterBevel(image, outline);
  return image;
}

QPixmap CheckGlyph(bool ticked) {
  QImage image(12, 12, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRect(1, 1, 10, 10), QColor(0, 0, 0));
  Bevel(p, QRect(0, 0, 12, 12), 1, QColor(128, 128, 128), QColor(255, 255, 255));
  if (ticked) {
    p.setPen(QPen(QColor(0, 255, 0), 1));
    const QPoint tick[] = {QPoint(3, 5), QPoint(5, 7), QPoint(9, 3)};
    for (int dy = 0; dy < 2; ++dy) {
      p.drawLine(tick[0] + QPoint(0, dy), tick[1] + QPoint(0, dy));
      p.drawLine(tick[1] + QPoint(0, dy), tick[2] + QPoint(0, dy));
    }
  }
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace tarvo
