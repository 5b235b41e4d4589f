// Making the window's controls as the layout places them: the wizard's
// face and colours, captions, flat and push buttons, path fields,
// drop-down lists and page backgrounds. Each control gets its layout name
// as objectName, by which tests and tools find it.
#ifndef TARVOSE_WIZARD_MAKE_CONTROLS_H_
#define TARVOSE_WIZARD_MAKE_CONTROLS_H_

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>

#include "effects/color.h"
#include "wizard/controls.h"

namespace tarvo {

// The colours of the captions (effects/color.h: red in the low byte).
inline constexpr Color kSilverText = 0xC0C0C0;
inline constexpr Color kAquaText = 0xFFFF00;
inline constexpr Color kWhiteText = kWhite;
inline constexpr Color kBlackText = kBlack;

// "MS Sans Serif" at 8 points (11 pixels), or the nearest sans-serif face
// this system has.
QFont WizardFont();

// A caption without its accelerator mark ("Bro&wse..." is "Browse..."),
// as screen readers say it.
QString WithoutAccelerator(const QString& caption);

enum class Sizing { kFixed, kAuto };

// A caption; an automatically sized one is as wide as its text.
SkinLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                     Color color, Sizing sizing = Sizing::kAuto);
SpeedButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption,
                             const QRect& place, Color color);
QPushButton* MakePushButton(QWidget* parent, const char* name, const QString& caption,
                            const QRect& place);
// A read-only path field showing "[Click Browse...]", the focus target of
// `label`, which also names it.
QLineEdit* MakePathEdit(QWidget* parent, const char* name, const QRect& place, SkinLabel* label);
QComboBox* MakeDropDown(QWidget* parent, const char* name, const QRect& place,
                        const QString& accessible_name);
// A page's background, laid out small; the window gives it its picture.
QLabel* MakePageBackground(QWidget* page, const char* name);

// The text of a path field as a path, and a path into it, shown to its
// end: a path too long for the field shows its file name.
std::string PathIn(const QLineEdit* edit);
void ShowPath(QLineEdit* edit, const std::string& path);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_MAKE_CONTROLS_H_
