#include "wizard/controls.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "wizard/skin.h"

namespace tarvo {

namespace {

class ClickableLabelInterface : public QAccessibleWidget {
 public:
  explicit ClickableLabelInterface(SkinLabel* label)
      : QAccessibleWidget(label, label->ClickRole()), label_(label) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && label_->accessibleName().isEmpty()) {
      QString plain = label_->text();
      return plain.remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) label_->Click();
  }

 private:
  SkinLabel* label_;
};

}  // namespace

QAccessibleInterface* AccessibleClickableLabel(const QString& class_name, QObject* object) {
  auto* label = dynamic_cast<SkinLabel*>(object);
  if (class_name != QLatin1String("QLabel") || label == nullptr || !label->Clickable()) {
    return nullptr;
  }
  return new ClickableLabelInterface(label);
}

SkinLabel::SkinLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

void SkinLabel::SetOnClick(std::function<void()> handler, QAccessible::Role role) {
  on_click_ = std::move(handler);
  click_role_ = role;
  // An interface made before is a plain label's; the next one is asked for
  // anew.
  if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(this)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
  }
}

void SkinLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic;
  if (wordWrap()) flags |= Qt::TextWordWrap;
  p.drawText(contentsRect(), flags, text());
}

void SkinLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void SkinLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click && on_click_) on_click_();
}

SpeedButton::SpeedButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  // Tab and a repeated accelerator reach it; a click does not take the
  // focus from where the user works.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
}

void SpeedButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

void SpeedButton::ShowToggle(bool on, const QPixmap& glyph) {
  setCheckable(true);
  setChecked(on);
  SetGlyph(glyph);
}

void SpeedButton::SetGlyphLayout(GlyphSide side, int margin) {
  side_ = side;
  margin_ = margin;
  update();
}

QSize SpeedButton::sizeHint() const {
  QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
  int glyph = glyph_.isNull() ? 0 : glyph_.width() + 4;
  return QSize(text.width() + glyph + 8, std::max(text.height(), 12) + 6);
}

void SpeedButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SpeedButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  const bool down = isDown();
  if (down) {
    Bevel(p, r, 1, QColor(10, 10, 12), QColor(150, 154, 160));
  } else if (hover_ && isEnabled()) {
    Bevel(p, r, 1, QColor(170, 174, 180), QColor(10, 10, 12));
  }
  const int shift = down ? 1 : 0;

  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.setFont(font());
  const int glyph_w = glyph_.isNull() ? 0 : glyph_.width();
  const int spacing = glyph_.isNull() ? 0 : 4;
  const int room = std::max(1, width() - 2 * std::max(margin_, 1) - glyph_w - spacing);
  const int natural = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
  // A face wider than the one the window was laid out for is narrowed, so
  // that a caption still fits its button.
  const int text_w = std::min(natural, room);
  const int block = glyph_w + spacing + text_w;

  // Where glyph and caption go: from the glyph's side edge by the margin,
  // or centred as one block.
  int glyph_x;
  int text_x;
  if (margin_ < 0 || glyph_.isNull()) {
    int left = (width() - block) / 2;
    glyph_x = side_ == GlyphSide::kLeft ? left : left + text_w + spacing;
    text_x = side_ == GlyphSide::kLeft ? left + glyph_w + spacing : left;
  } else if (side_ == GlyphSide::kLeft) {
    glyph_x = margin_;
    text_x = margin_ + glyph_w + spacing;
  } else {
    glyph_x = width() - margin_ - glyph_w;
    text_x = glyph_x - spacing - text_w;
  }
  if (!glyph_.isNull()) {
    // A disabled button shows its glyph greyed, as the desktop's own
    // buttons show their icons.
    QPixmap shown = glyph_;
    if (!isEnabled()) {
      QStyleOption option;
      option.initFrom(this);
      shown = style()->generatedIconPixmap(QIcon::Disabled, glyph_, &option);
    }
    p.drawPixmap(glyph_x + shift, (height() - shown.height()) / 2 + shift, shown);
  }
  if (hasFocus()) {
    // The focus mark: a dotted frame just inside the edge.
    p.save();
    QPen dots(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    p.setPen(dots);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.restore();
  }
  p.translate(text_x + shift, shift);
  if (natural > text_w) p.scale(static_cast<qreal>(text_w) / natural, 1.0);
  p.drawText(QRect(0, 0, natural + 1, height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

void BevelLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(16, 17, 19));
  p.drawLine(0, height() - 2, width() - 1, height() - 2);
  p.setPen(QColor(150, 154, 160));
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

}  // namespace tarvo
