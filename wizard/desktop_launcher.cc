#include "wizard/desktop_launcher.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/detached_process.h"

namespace tarvo {

int DesktopLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& working_folder) {
  return StartDetached(program, arguments, working_folder);
}

void DesktopLauncher::OpenAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace tarvo
