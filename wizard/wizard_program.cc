#include "wizard/wizard_program.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/stop_request.h"
#include "platform/time_zone.h"
#include "wizard/application.h"
#include "wizard/command_line.h"
#include "wizard/desktop_launcher.h"
#include "wizard/font_warm_up.h"
#include "wizard/project_info.h"
#include "wizard/qt_dialogs.h"
#include "wizard/wizard_window.h"

namespace tarvo {

int RunWizard(int argc, char** argv, const std::function<void(WizardWindow&)>& shown) {
  // Answered without a window, so that they work without a display too.
  if (auto text = InfoText(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  // Before any thread starts (it sets TZ where it is unset).
  SettleTimeZone();
  // Caught from the start, so that none comes too early to be answered.
  const int stop_requests = CatchStopRequests();
  // The font configuration is read meanwhile (the window waits for it
  // before its first control measures a text).
  StartFontWarmUp();
  QApplication app(argc, argv);
  SetUpApplication();
  // The desktop entry's name and icon, so that docks and task bars show the
  // window under the entry (on X11 its WM_CLASS matches the entry's
  // StartupWMClass; on Wayland the name is the window's app id). The icon
  // comes from the icon theme as installed, or from the copy built into the
  // program where the theme has none (the build tree, a portable folder).
  // The name goes with the window as it is made; the icon, a look-up in the
  // icon theme and the decoding of its sizes, follows the first frame.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tarvo.tarvose2"));

  const std::vector<std::string> arguments(argv + 1, argv + argc);

  Env& env = Env::Default();
  QtDialogs dialogs;
  DesktopLauncher launcher;
  WizardContext context{env, env.ExecutablePath(),  arguments, dialogs, launcher, {},
                        {},  UserFoldersOfProcess()};
  WizardWindow form(context);
  form.show();
  form.AfterFirstFrame([] {
    QIcon bundled_icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
      bundled_icon.addFile(QStringLiteral(":/icons/tarvose2-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.example.tarvo.tarvose2"), bundled_icon));
  });
  // The system asks the program to end (logout, shutdown, kill, Ctrl+C):
  // the same close as the Quit button, which writes the settings.
  // A close the user declines (unsaved changes) keeps the program running.
  if (stop_requests >= 0) {
    auto* stop = new QSocketNotifier(stop_requests, QSocketNotifier::Read, &form);
    QObject::connect(stop, &QSocketNotifier::activated, &form, [&form] {
      ClearStopRequests();
      form.close();
    });
  }
  if (shown) shown(form);
  return QApplication::exec();
}

}  // namespace tarvo
