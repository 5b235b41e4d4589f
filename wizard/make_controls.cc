#include "wizard/make_controls.h"

#include <algorithm>

#include "effects/fade.h"
#include "wizard/ansi_text.h"
#include "wizard/settings.h"

namespace tarvo {

QString WithoutAccelerator(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

QFont WizardFont() {
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial",
                    "DejaVu Sans Condensed", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

SkinLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                     Color color, Sizing sizing) {
  auto* label = new SkinLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  SetFontColor(label, color);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A reader says a caption as it stands, accelerator mark and all; the
  // captions with one keep their text, so they get it as their name.
  if (caption.contains(QLatin1Char('&'))) label->setAccessibleName(WithoutAccelerator(caption));
  if (sizing == Sizing::kAuto) {
    QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, caption);
    label->resize(std::max(text.width() + 1, 1), place.height());
  }
  return label;
}

SpeedButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption,
                             const QRect& place, Color color) {
  auto* button = new SpeedButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(WithoutAccelerator(caption));
  button->setGeometry(place);
  SetFontColor(button, color);
  return button;
}

QPushButton* MakePushButton(QWidget* parent, const char* name, const QString& caption,
                            const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(WithoutAccelerator(caption));
  button->setGeometry(place);
  return button;
}

QLineEdit* MakePathEdit(QWidget* parent, const char* name, const QRect& place, SkinLabel* label) {
  auto* edit = new QLineEdit(QString::fromLatin1(kClickBrowse), parent);
  edit->setObjectName(name);
  // Named as its label says, without the colon.
  QString title = WithoutAccelerator(label->text());
  if (title.endsWith(QLatin1Char(':'))) title.chop(1);
  edit->setAccessibleName(title);
  label->setBuddy(edit);
  edit->setGeometry(place);
  edit->setReadOnly(true);
  edit->setCursorPosition(0);
  return edit;
}

QComboBox* MakeDropDown(QWidget* parent, const char* name, const QRect& place,
                        const QString& accessible_name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setAccessibleName(accessible_name);
  combo->setGeometry(place);
  combo->setEditable(false);
  return combo;
}

QLabel* MakePageBackground(QWidget* page, const char* name) {
  auto* back = new QLabel(page);
  back->setObjectName(name);
  back->setGeometry(472, 16, 41, 33);
  return back;
}

std::string PathIn(const QLineEdit* edit) { return QtToPath(edit->text()); }

void ShowPath(QLineEdit* edit, const std::string& path) {
  const QString text = PathToQt(path);
  if (edit->text() == text) return;
  edit->setText(text);
  edit->setCursorPosition(static_cast<int>(text.size()));
}

}  // namespace tarvo
