#include "wizard/application.h"

#include <QApplication>

#include "wizard/focus_frame_style.h"
#include "wizard/project_info.h"

namespace tarvo {

void SetUpApplication() {
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setStyle(new FocusFrameStyle);
}

}  // namespace tarvo
