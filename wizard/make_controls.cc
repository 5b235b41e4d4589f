#include "wizard/make_controls.h"

#include <algorithm>

#include "wizard/ansi_text.h"
#include "wizard/settings.h"

namespace tarvo {

QFont WizardFont() {
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                    "Arial", "DejaVu Sans Condensed", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

SkinLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption,
                     const QRect& place, const QColor& color, Sizing sizing) {
  auto* label = new SkinLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->SetFontColor(color);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (sizing == Sizing::kAuto) {
    QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, caption);
    label->resize(std::max(text.width() + 1, 1), place.height());
  }
  return label;
}

SpeedButton* MakeSpeedButton(QWidget* parent, const char* name,
                             const QString& caption, const QRect& place,
                             const QColor& color) {
  auto* button = new SpeedButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  button->SetFontColor(color);
  return button;
}

QPushButton* MakePushButton(QWidget* parent, const char* name,
                            const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  return button;
}

QLineEdit* MakePathEdit(QWidget* parent, const char* name, const QRect& place) {
  auto* edit = new QLineEdit(QString::fromLatin1(kClickBrowse), parent);
  edit->setObjectName(name);
  edit->setGeometry(place);
  edit->setReadOnly(true);
  edit->setCursorPosition(0);
  return edit;
}

QComboBox* MakeDropDown(QWidget* parent, const char* name, const QRect& place) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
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
  edit->setCursorPosition(0);
}

}  // namespace tarvo
