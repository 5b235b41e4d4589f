#include "wizard/application.h"

#include <QApplication>

#include "wizard/project_info.h"

namespace tarvo {

void SetUpApplication() {
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setStyle("Fusion");
}

}  // namespace tarvo
