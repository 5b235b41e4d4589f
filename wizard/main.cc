// tarvose2: the wizard window.
//
//   tarvose2 [map.bsp] [/DEBUG]
//   tarvose2 --help | -h | --version
//   tarvose2 --screenshot-tour FOLDER   (captures each page, then ends)
#include <QApplication>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/env.h"
#include "wizard/command_line.h"
#include "wizard/desktop_launcher.h"
#include "wizard/project_info.h"
#include "wizard/qt_dialogs.h"
#include "wizard/screenshot_tour.h"
#include "wizard/wizard_window.h"

int main(int argc, char** argv) {
  // Answered without a window, so that they work without a display too.
  if (auto text = tarvo::InfoText(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(tarvo::kApplicationTitle);
  QApplication::setStyle("Fusion");

  // The command line as the system gave it, without our own switch.
  std::vector<std::string> arguments;
  QString tour_folder;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--screenshot-tour" && i + 1 < argc) {
      tour_folder = QString::fromLocal8Bit(argv[++i]);
      continue;
    }
    arguments.push_back(argument);
  }

  tarvo::Env& env = tarvo::Env::Default();
  tarvo::QtDialogs dialogs;
  tarvo::DesktopLauncher launcher;
  tarvo::WizardContext context{env,      env.ExecutablePath(), arguments,
                               dialogs,  launcher,             {},
                               {}};
  tarvo::WizardWindow form(context);
  form.show();
  if (!tour_folder.isEmpty() && !form.TerminateRequested()) {
    tarvo::StartScreenshotTour(form, tour_folder);
  }
  return QApplication::exec();
}
