// Caption fades: a caption's text colour moves from one colour to another
// in timed steps. Two process-wide slots, numbered 1 and 2, each driven by
// its own timer, let two fades run side by side.
//
// Fades run only when the screen has more than 15 bits per pixel and
// FadesEnabled is on; otherwise a caption gets its final colour and text at
// once.
#ifndef TARVOSE_EFFECTS_FADE_H_
#define TARVOSE_EFFECTS_FADE_H_

#include <array>
#include <cstdint>
#include <functional>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "effects/color.h"

namespace tarvo {

// The window's background colour; end-of-step captions fade in from it.
inline constexpr Color BackgroundColor = kBlack;

// One running or finished fade. The widgets are not owned; one that is
// destroyed while the slot still names it is skipped.
struct TFX_FadeInfo {
  // The label or panel whose caption is shown.
  QPointer<QWidget> Control;
  // The caption to show.
  QString Text;
  Color FromColor = 0;  // at step 0
  Color ToColor = 0;    // at the last step
  // The widget whose text colour (its palette's WindowText) is animated,
  // normally Control itself.
  QPointer<QWidget> Font;
  // The step the next tick shows, from 0 up to Steps.
  std::int32_t Step = 0;
  // The fade shows Steps + 1 colours. Unfinished while Step < Steps.
  std::int32_t Steps = 0;
};

// Slots 1 and 2 are FadeSlots[0] and FadeSlots[1]; both start finished.
extern std::array<TFX_FadeInfo, 2> FadeSlots;
// The slot numbered `slot` (1 or 2); std::out_of_range for other numbers.
TFX_FadeInfo& FadeSlot(int slot);

// The fade switch; on at start.
extern bool FadesEnabled;

// Bits per pixel of the primary screen (0 without a screen).
int ColorDepth();
// Makes ColorDepth() answer with `source` (tests); an empty function brings
// back the screen's depth.
void SetColorDepthSource(std::function<int()> source);

// Sets the caption of a label or a panel (in this window both are QLabel,
// a panel being a framed label); any other widget is left alone.
void SetCaption(QWidget* control, const QString& text);

// The text colour of `widget`: its palette's WindowText. A null widget is
// left alone (and reads as black).
void SetFontColor(QWidget* widget, Color color);
Color FontColor(const QWidget* widget);

QColor ToQColor(Color color);
Color FromQColor(const QColor& color);

// Starts a fade of `steps` steps on `slot` (1 or 2), driven by that slot's
// own `timer` at `interval` milliseconds; an unfinished fade of the slot is
// finished at once first. When fades are not possible the caption and its
// final colour are shown now and the timer is left alone.
void StartFade(QWidget* control, QWidget* font, const QString& text,
               std::int32_t steps, int interval, Color from_color,
               Color to_color, QTimer* timer, int slot);

// One tick of `slot`'s fade: shows the caption in the colour of the current
// step, then moves to the next step, or stops `timer` after the last one.
// Bind each slot's timer to it.
void FadeTick(int slot, QTimer* timer);

}  // namespace tarvo

#endif  // TARVOSE_EFFECTS_FADE_H_
