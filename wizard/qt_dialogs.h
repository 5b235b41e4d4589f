// The window's dialogs as Qt shows them.
#ifndef TARVOSE_WIZARD_QT_DIALOGS_H_
#define TARVOSE_WIZARD_QT_DIALOGS_H_

#include "wizard/dialogs.h"

namespace tarvo {

class QtDialogs : public Dialogs {
 public:
  std::optional<std::string> OpenFile(QWidget* parent,
                                      const OpenFileRequest& request) override;
  bool Confirm(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void Beep(BeepKind kind) override;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_QT_DIALOGS_H_
