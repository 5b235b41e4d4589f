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

int Fader::ColorDepth() const {
  return color_depth_ ? color_depth_() : ScreenColorDepth();
}

TFX_FadeInfo& Fader::Slot(int slot) {
  return slots_.at(static_cast<std::size_t>(slot - 1));
}

const TFX_FadeInfo& Fader::Slot(int slot) const {
  return slots_.at(static_cast<std::size_t>(slot - 1));
}

bool Fader::FadesPossible() const { return ColorDepth() > 15 && enabled_(); }

void SetCaption(QWidget* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
}

void SetFontColor(QWidget* widget, Color color) {
  if (widget == nullptr) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  widget->setPalette(palette);
}

Color FontColor(const QWidget* widget) {
  if (widget == nullptr) return kBlack;
  return FromQColor(widget->palette().color(QPalette::WindowText));
}

QColor ToQColor(Color color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

Color FromQColor(const QColor& color) {
  return PackRGB(color.red(), color.green(), color.blue());
}

void Fader::Start(QWidget* control, QWidget* font, const QString& text,
                  std::int32_t steps, int interval, Color from_color,
                  Color to_color, QTimer* timer, int slot) {
  TFX_FadeInfo& fade = Slot(slot);
  if (fade.Step < fade.Steps) {
    SetFontColor(fade.Font, fade.ToColor);
    SetCaption(fade.Control, fade.Text);
  }
  fade.Control = control;
  fade.Font = font;
  fade.Text = text;
  fade.FromColor = from_color;
  fade.ToColor = to_color;
  fade.Steps = steps;
  if (FadesPossible()) {
    fade.Step = 0;
    timer->start(interval);
  } else {
    fade.Step = fade.Steps;
    SetFontColor(font, to_color);
    SetCaption(control, text);
  }
}

void Fader::Tick(int slot, QTimer* timer) {
  TFX_FadeInfo& fade = Slot(slot);
  SetCaption(fade.Control, fade.Text);
  SetFontColor(fade.Font,
               BlendColor(fade.FromColor, fade.ToColor, fade.Step, fade.Steps));
  if (fade.Step < fade.Steps) {
    ++fade.Step;
  } else {
    timer->stop();
  }
}

}  // namespace tarvo
