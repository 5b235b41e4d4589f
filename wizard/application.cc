#include "wizard/application.h"

#include <QAccessible>
#include <QApplication>

#include "wizard/controls.h"
#include "wizard/focus_frame_style.h"
#include "wizard/project_info.h"

namespace tarvo {

void SetUpApplication() {
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setStyle(new FocusFrameStyle);
  QAccessible::removeFactory(AccessibleClickableLabel);
  QAccessible::installFactory(AccessibleClickableLabel);
}

}  // namespace tarvo
