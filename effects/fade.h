// Caption fades: a caption's text colour moves from one colour to another
// in timed steps. A window's two slots, each driven by its own timer, let
// two fades run side by side.
//
// Fades run only when the screen has more than 15 bits per pixel and the
// fade switch is on; otherwise a caption gets its final colour and text at
// once.
#ifndef TARVOSE_EFFECTS_FADE_H_
#define TARVOSE_EFFECTS_FADE_H_

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "effects/color.h"

namespace tarvo {

// The window's background colour; end-of-step captions fade in from it.
inline constexpr Color BackgroundColor = kBlack;

// One running or finished fade. The widgets are not owned; one that is
// destroyed while the slot still names it is skipped.
struct CaptionFade {
  // The label or panel whose caption is shown.
  QPointer<QWidget> control;
  // The caption to show.
  QString text;
  Color from_color = 0;  // at step 0
  Color to_color = 0;    // at the last step
  // The widget whose text colour (its palette's WindowText) is animated,
  // normally `control` itself.
  QPointer<QWidget> font;
  // The step the next tick shows, from 0 up to `steps`.
  std::int32_t step = 0;
  // The fade shows `steps` + 1 colours. Unfinished while step < steps.
  std::int32_t steps = 0;
};

// Bits per pixel of the primary screen (0 without a screen).
int ScreenColorDepth();

// Sets the caption of a label or a panel (in this window both are QLabel,
// a panel being a framed label); any other widget is left alone.
void SetCaption(QWidget* control, const QString& text);

// The grey a caption is drawn in while its control is disabled, whatever
// its colour.
inline constexpr Color kDisabledCaption = 0x808080;

// The text colour of `widget`: its palette's WindowText (captions) and
// ButtonText (buttons), set together, while it is enabled; disabled, it
// shows kDisabledCaption. A null widget is left alone (and reads as black).
void SetFontColor(QWidget* widget, Color color);
Color FontColor(const QWidget* widget);

QColor ToQColor(Color color);
Color FromQColor(const QColor& color);

// The two fade slots of a window, numbered 1 and 2, and when fades run.
// Slot 1 is driven by one timer of the window, slot 2 by another; the
// window binds each timer to Tick with its slot.
class Fader {
 public:
  // `enabled` is the fade switch; `color_depth` the screen's bits per
  // pixel (empty: the primary screen's).
  explicit Fader(std::function<bool()> enabled, std::function<int()> color_depth = {});

  // Bits per pixel of the screen the fades are shown on.
  int ColorDepth() const;

  // The slot numbered `slot` (1 or 2); std::out_of_range for other numbers.
  // Both start finished.
  CaptionFade& Slot(int slot);
  const CaptionFade& Slot(int slot) const;

  // Starts a fade of `steps` steps on `slot`, driven by that slot's own
  // `timer` at `interval` milliseconds; an unfinished fade of the slot is
  // finished at once first. When fades are not possible (the switch is off,
  // or the screen has 15 bits per pixel or fewer) the caption and its final
  // colour are shown now and the timer is left alone.
  void Start(QWidget* control, QWidget* font, const QString& text, std::int32_t steps, int interval,
             Color from_color, Color to_color, QTimer* timer, int slot);

  // One tick of `slot`'s fade: shows the caption in the colour of the
  // current step, then moves to the next step, or stops `timer` after the
  // last one.
  void Tick(int slot, QTimer* timer);

 private:
  bool FadesPossible() const;

  std::function<bool()> enabled_;
  std::function<int()> color_depth_;
  std::array<CaptionFade, 2> slots_;
};

}  // namespace tarvo

#endif  // TARVOSE_EFFECTS_FADE_H_
