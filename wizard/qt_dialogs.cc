#include "wizard/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "wizard/ansi_text.h"
#include "wizard/project_info.h"

namespace tarvo {

namespace {

// Message texts separate their lines by a carriage return.
QString Lines(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

}  // namespace

std::optional<std::string> QtDialogs::OpenFile(QWidget* parent,
                                               const OpenFileRequest& request) {
  QFileDialog dialog(parent, QString::fromStdString(request.title),
                     PathToQt(request.folder));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(QString::fromStdString(request.filter));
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
  return QMessageBox::question(parent, QString::fromLatin1(kApplicationTitle),
                               Lines(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QString::fromLatin1(kApplicationTitle),
                        Lines(text), QMessageBox::Ok);
}

void QtDialogs::Beep(BeepKind) { QApplication::beep(); }

}  // namespace tarvo
