#include "wizard/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>

#include "wizard/ansi_text.h"
#include "wizard/project_info.h"

namespace tarvo {

namespace {

// The widest a message's lines may be: what leaves room on the screen for
// the box's icon and margins, and no wider than a line is easily read.
int MessageWidth(QWidget* parent) {
  constexpr int kReadableWidth = 560;
  constexpr int kIconAndMargins = 120;
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return kReadableWidth;
  return std::clamp(screen->availableGeometry().width() - kIconAndMargins, 200, kReadableWidth);
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) {
  // As rich text whose blanks and line breaks are kept, so that an indented
  // line stays so, and whose long lines wrap.
  QString lines;
  for (const QString& line : text.split(QLatin1Char('\r'))) {
    if (!lines.isEmpty()) lines += "<br>";
    lines += line.toHtmlEscaped();
  }
  auto box = std::make_unique<QMessageBox>(icon, QString::fromLatin1(kApplicationTitle),
                                           "<p style=\"white-space: pre-wrap\">" + lines + "</p>",
                                           buttons, parent);
  box->setTextFormat(Qt::RichText);
  if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setMaximumWidth(MessageWidth(parent));
  }
  return box;
}

std::optional<std::string> QtDialogs::OpenFile(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dialog(parent, QString::fromStdString(request.title), PathToQt(request.folder));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(QString::fromStdString(request.filter));
  // Without a default extension, the name chosen is taken as it is.
  dialog.setDefaultSuffix(QString::fromStdString(request.default_extension));
  if (!request.proposed_name.empty()) {
    dialog.selectFile(PathToQt(request.proposed_name));
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QtToPath(chosen.first());
}

bool QtDialogs::Confirm(QWidget* parent, const QString& text) {
  std::unique_ptr<QMessageBox> box =
      MakeMessageBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(QMessageBox::Yes);
  return box->exec() == QMessageBox::Yes;
}

int QtDialogs::Choose(QWidget* parent, const QString& text, const std::vector<QString>& answers) {
  std::unique_ptr<QMessageBox> box =
      MakeMessageBox(parent, QMessageBox::Question, text, QMessageBox::NoButton);
  std::vector<QAbstractButton*> buttons;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const bool last = i + 1 == answers.size();
    buttons.push_back(
        box->addButton(answers[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  }
  if (buttons.empty()) return -1;
  box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
  box->setEscapeButton(buttons.back());
  box->exec();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (box->clickedButton() == buttons[i]) return static_cast<int>(i);
  }
  return static_cast<int>(buttons.size()) - 1;
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  MakeMessageBox(parent, QMessageBox::Critical, text, QMessageBox::Ok)->exec();
}

void QtDialogs::Beep(BeepKind) { QApplication::beep(); }

}  // namespace tarvo
