#include "wizard/focus_frame_style.h"

#include <QStyleFactory>
#include <QStyleOption>

namespace tarvo {

namespace {

// While it lives, an option of a control with the focus says that the
// keyboard moved it there; the caller's option is as before afterwards.
class KeyboardFocusMark {
 public:
  explicit KeyboardFocusMark(const QStyleOption* option)
      : option_(const_cast<QStyleOption*>(option)),
        before_(option != nullptr ? option->state : QStyle::State()) {
    if (option_ != nullptr && (before_ & QStyle::State_HasFocus)) {
      option_->state |= QStyle::State_KeyboardFocusChange;
    }
  }
  ~KeyboardFocusMark() {
    if (option_ != nullptr) option_->state = before_;
  }
  KeyboardFocusMark(const KeyboardFocusMark&) = delete;
  KeyboardFocusMark& operator=(const KeyboardFocusMark&) = delete;

 private:
  QStyleOption* option_;
  QStyle::State before_;
};

}  // namespace

FocusFrameStyle::FocusFrameStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
  KeyboardFocusMark mark(option);
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  KeyboardFocusMark mark(option);
  QProxyStyle::drawControl(element, option, painter, widget);
  // Fusion shows a focused push button only by the outline it also gives
  // the default button (Next): the frame inside says which has the focus.
  if (element == CE_PushButton && option != nullptr && (option->state & State_HasFocus)) {
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(*option);
    frame.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
    proxy()->drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
  }
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
  KeyboardFocusMark mark(option);
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace tarvo
