// The window's style: Fusion, with the focus frame drawn on whichever
// control has the focus, however it got it. Fusion draws it only after the
// keyboard moved the focus, so a control focused by a page switch or a
// click would not show that Enter or Space acts on it.
#ifndef TARVOSE_WIZARD_FOCUS_FRAME_STYLE_H_
#define TARVOSE_WIZARD_FOCUS_FRAME_STYLE_H_

#include <QProxyStyle>

namespace tarvo {

class FocusFrameStyle : public QProxyStyle {
 public:
  FocusFrameStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_FOCUS_FRAME_STYLE_H_
