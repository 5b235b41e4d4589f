#include "effects/fade.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

namespace tarvo {

int ScreenColorDepth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->depth() : 0;
}

Fader::Fader(std::function<bool()> enabled, std::function<int()> color_depth)
    : enabled_(std::move(enabled)), color_depth_(std::move(color_depth)) {}

int Fader::ColorDepth() const { return color_depth_ ? color_depth_() : ScreenColorDepth(); }

CaptionFade& Fader::Slot(int slot) { return slots_.at(static_cast<std::size_t>(slot - 1)); }

const CaptionFade& Fader::Slot(int slot) const {
  return slots_.at(static_cast<std::size_t>(slot - 1));
}

bool Fader::FadesPossible() const { return ColorDepth() > 15 && enabled_(); }

void SetCaption(QWidget* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
}

void SetFontColor(QWidget* widget, Color color) {
  if (widget == nullptr) return;
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
    palette.setColor(role, ToQColor(color));
    palette.setColor(QPalette::Disabled, role, ToQColor(kDisabledCaption));
  }
  widget->setPalette(palette);
}

Color FontColor(const QWidget* widget) {
  if (widget == nullptr) return kBlack;
  return FromQColor(widget->palette().color(QPalette::Active, QPalette::WindowText));
}

QColor ToQColor(Color color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

Color FromQColor(const QColor& color) { return PackRGB(color.red(), color.green(), color.blue()); }

void Fader::Start(QWidget* control, QWidget* font, const QString& text, std::int32_t steps,
                  int interval, Color from_color, Color to_color, QTimer* timer, int slot) {
  CaptionFade& fade = Slot(slot);
  if (fade.step < fade.steps) {
    SetFontColor(fade.font, fade.to_color);
    SetCaption(fade.control, fade.text);
  }
  fade.control = control;
  fade.font = font;
  fade.text = text;
  fade.from_color = from_color;
  fade.to_color = to_color;
  fade.steps = steps;
  if (FadesPossible()) {
    fade.step = 0;
    timer->start(interval);
  } else {
    fade.step = fade.steps;
    SetFontColor(font, to_color);
    SetCaption(control, text);
  }
}

void Fader::Tick(int slot, QTimer* timer) {
  CaptionFade& fade = Slot(slot);
  SetCaption(fade.control, fade.text);
  SetFontColor(fade.font, BlendColor(fade.from_color, fade.to_color, fade.step, fade.steps));
  if (fade.step < fade.steps) {
    ++fade.step;
  } else {
    timer->stop();
  }
}

}  // namespace tarvo
