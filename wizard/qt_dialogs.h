// The window's dialogs as Qt shows them.
#ifndef TARVOSE_WIZARD_QT_DIALOGS_H_
#define TARVOSE_WIZARD_QT_DIALOGS_H_

#include <QMessageBox>
#include <memory>

#include "wizard/dialogs.h"

namespace tarvo {

// A message box titled "Tarvo Surface Editor" showing `text` line for line
// ("\r" separates them) as written: left-aligned, blanks and line breaks
// kept, a line too long for the screen wrapped.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons);

class QtDialogs : public Dialogs {
 public:
  std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
  bool Confirm(QWidget* parent, const QString& text) override;
  int Choose(QWidget* parent, const QString& text, const std::vector<QString>& answers) override;
  void Error(QWidget* parent, const QString& text) override;
  void Beep(BeepKind kind) override;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_QT_DIALOGS_H_
