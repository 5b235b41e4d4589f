// The two kinds of control that the skinned window draws itself: captions
// that lie on the background picture, and flat speed buttons.
#ifndef TARVOSE_WIZARD_CONTROLS_H_
#define TARVOSE_WIZARD_CONTROLS_H_

#include <QAbstractButton>
#include <QAccessible>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <functional>

namespace tarvo {

// A transparent caption in its font colour (SetFontColor, effects/fade.h). An "&" marks the
// accelerator letter, which is underlined whether or not the label has a focus target (its buddy).
// A label with a click handler acts as a link or a tab.
class SkinLabel : public QLabel {
 public:
  SkinLabel(const QString& caption, QWidget* parent);

  // `role` is what a screen reader calls the label then: a link, or a tab
  // (QAccessible::PageTab); it can press it.
  void SetOnClick(std::function<void()> handler, QAccessible::Role role = QAccessible::Link);
  bool Clickable() const { return static_cast<bool>(on_click_); }
  QAccessible::Role ClickRole() const { return click_role_; }
  // What a click does.
  void Click() {
    if (on_click_) on_click_();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> on_click_;
  QAccessible::Role click_role_ = QAccessible::Link;
  bool pressed_ = false;
};

// The accessible interface of a label with a click handler: a link or a
// tab that a screen reader can press. For QAccessible::installFactory.
QAccessibleInterface* AccessibleClickableLabel(const QString& class_name, QObject* object);

// A flat button in its font colour (SetFontColor): its caption (with an accelerator) and an
// optional glyph on the background, a raised edge while the mouse is over it and a sunken one while
// it is held down. Tab and a repeated accelerator give it the focus, which shows as a dotted frame;
// Space presses it then (Enter stays the window's Next).
class SpeedButton : public QAbstractButton {
 public:
  enum class GlyphSide { kLeft, kRight };

  SpeedButton(const QString& caption, QWidget* parent);

  // A null pixmap shows no glyph.
  void SetGlyph(const QPixmap& glyph);
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyphLayout(GlyphSide side, int margin);
  // Makes the button a toggle that is on or off, shown by `glyph` and read
  // by screen readers as its checked state.
  void ShowToggle(bool on, const QPixmap& glyph);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap glyph_;
  GlyphSide side_ = GlyphSide::kLeft;
  // Space between the edge and the glyph; -1 centres glyph and caption.
  int margin_ = -1;
  bool hover_ = false;
};

// A lowered line along the bottom edge of its rectangle: a dark line with
// a light one under it.
class BevelLine : public QFrame {
 public:
  explicit BevelLine(QWidget* parent) : QFrame(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_CONTROLS_H_
