// The pictures of the skinned window, painted when the window is made: the
// background scene and the two toggle glyphs.
#ifndef TARVOSE_WIZARD_SKIN_H_
#define TARVOSE_WIZARD_SKIN_H_

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QRegion>

namespace tarvo {

constexpr int kBackgroundWidth = 520;
constexpr int kBackgroundHeight = 290;

// Where the picture puts its features; the window places its controls on
// the same spots.
struct SkinLayout {
  // The x positions of the three notches between the four tabs.
  int tab_notches[3] = {113, 213, 315};
  // The tab row ends here; the body starts one pixel below.
  int tab_bottom = 27;
  QRect notebook{16, 40, 481, 201};
  QRect status_slot{62, 250, 213, 21};
  QRect button_plate{276, 245, 225, 32};
};

// A dark, grey-toned bevelled scene of kBackgroundWidth x kBackgroundHeight
// pixels: the four tab plates along the top, the sunken panel behind the
// notebook and the slots of the bottom row. Pixels outside `outline` are
// transparent; its edge carries the outer bevel, light at the top and left,
// dark at the bottom and right.
// A bevel of `depth` pixels just inside `rect`: `top_left` on the top and
// left edges, `bottom_right` on the others.
void Bevel(QPainter& p, const QRect& rect, int depth, const QColor& top_left,
           const QColor& bottom_right);

QImage PaintBackground(const QRegion& outline, const SkinLayout& layout = SkinLayout());

// 12 x 12 glyphs of the toggle buttons: a ticked and an empty check box.
QPixmap CheckGlyph(bool ticked);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_SKIN_H_
