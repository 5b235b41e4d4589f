#include "wizard/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

#include "wizard/ansi_text.h"
#include "wizard/project_info.h"

namespace tarvo {

namespace {

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) {
  // As rich text whose blanks are kept, so that an indented line stays so.
  QString lines;
  for (const QString& line : text.split(QLatin1Char('\r'))) {
    if (!lines.isEmpty()) lines += "<br>";
    lines += line.toHtmlEscaped();
  }
  auto box = std::make_unique<QMessageBox>(
      icon, QString::fromLatin1(kApplicationTitle),
      "<p style=\"white-space: pre\">" + lines + "</p>", buttons, parent);
  box->setTextFormat(Qt::RichText);
  if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return box;
}

std::optional<std::string> QtDialogs::OpenFile(QWidget* parent,
                                               const OpenFileRequest& request) {
  QFileDialog dialog(parent, QString::fromStdString(request.title),
                     PathToQt(request.folder));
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
  std::unique_ptr<QMessageBox> box = MakeMessageBox(
      parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(QMessageBox::Yes);
  return box->exec() == QMessageBox::Yes;
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  MakeMessageBox(parent, QMessageBox::Critical, text, QMessageBox::Ok)->exec();
}

void QtDialogs::Beep(BeepKind) { QApplication::beep(); }

}  // namespace tarvo
