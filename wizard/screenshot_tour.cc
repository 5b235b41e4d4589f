// screenshot_tour: photographs the wizard's pages for the documentation.
//
//   screenshot_tour FOLDER
//
// Opens the wizard as tarvose2 does (its files beside this program), shows
// a plain backdrop behind it so that its outline shows, then walks through
// the pages with the window's own controls: Step 1, the processed map,
// Step 2 with a row selected and with the material menu open, Step 3, the
// written map, and the Misc page. Each picture is a grab of the screen
// around the window, saved as a PNG in FOLDER; the program ends after the
// last one.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/env.h"
#include "wizard/application.h"
#include "wizard/desktop_launcher.h"
#include "wizard/project_info.h"
#include "wizard/qt_dialogs.h"
#include "wizard/wizard_window.h"

namespace tarvo {

namespace {

// The window's control named `name`, found as a user's tool would.
template <typename T>
T* Control(WizardWindow& form, const char* name) {
  return form.findChild<T*>(QString::fromLatin1(name));
}

// A click of the left button in the middle of `control`.
void ClickOn(QWidget* control) {
  const QPointF at = QRectF(control->rect()).center();
  const QPointF global = control->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(control, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(control, &release);
}

// Long enough for the tab and the end-of-step fades to finish.
constexpr int kSettleMs = 900;

class Backdrop : public QWidget {
 public:
  Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setGeometry(QGuiApplication::primaryScreen()->geometry());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(58, 110, 165));
    sky.setColorAt(1, QColor(24, 60, 98));
    p.fillRect(rect(), sky);
  }
};

struct Step {
  std::function<void()> action;
  QString file;
};

class Tour {
 public:
  Tour(WizardWindow& form, const QString& folder) : form_(form), folder_(folder) {}

  void Add(std::function<void()> action, const QString& file) {
    steps_.push_back({std::move(action), file});
  }

  void Run(std::size_t index) {
    if (index == steps_.size()) {
      QApplication::quit();
      return;
    }
    steps_[index].action();
    QTimer::singleShot(kSettleMs, &form_, [this, index] {
      Capture(steps_[index].file);
      Run(index + 1);
    });
  }

 private:
  void Capture(const QString& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect around = form_.frameGeometry().adjusted(-16, -16, 16, 16);
    QPixmap shot = screen->grabWindow(0, around.x(), around.y(), around.width(), around.height());
    shot.save(QDir(folder_).filePath(file), "PNG");
  }

  WizardWindow& form_;
  QString folder_;
  std::vector<Step> steps_;
};

void StartScreenshotTour(WizardWindow& form, const QString& folder) {
  // The tour begins once the window's start is done: the pages that its
  // first frame does not show are made after it.
  const QDeadlineTimer deadline(10000);
  while (!form.Started() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QDir().mkpath(folder);
  auto* backdrop = new Backdrop();
  backdrop->show();
  form.raise();

  auto* tour = new Tour(form, folder);
  tour->Add([] {}, "step1.png");
  auto* next = Control<QPushButton>(form, "btnNext");
  auto* list = Control<QTreeView>(form, "TexList");
  auto* menu = Control<QMenu>(form, "MatMenu");
  auto* process = Control<QAbstractButton>(form, "btnProcess");
  auto* misc_tab = Control<QWidget>(form, "ToOptions");
  if (next == nullptr || list == nullptr || menu == nullptr || process == nullptr ||
      misc_tab == nullptr) {
    // Ends the event loop as soon as it runs.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return;
  }
  tour->Add([process] { process->click(); }, "step1-processed.png");
  tour->Add(
      [next, list] {
        next->click();
        if (list->model()->rowCount() > 2) list->setCurrentIndex(list->model()->index(2, 0));
      },
      "step2.png");
  tour->Add(
      [list] {
        const QModelIndex row = list->currentIndex();
        if (!row.isValid()) return;
        // The row across both columns.
        const QRect cell =
            list->visualRect(row.siblingAtColumn(0)) | list->visualRect(row.siblingAtColumn(1));
        emit list->customContextMenuRequested(cell.center());
      },
      "step2-menu.png");
  tour->Add(
      [menu, next] {
        menu->hide();
        next->click();
      },
      "step3.png");
  tour->Add([next] { next->click(); }, "step3-updated.png");
  tour->Add([misc_tab] { ClickOn(misc_tab); }, "misc.png");
  QTimer::singleShot(kSettleMs, &form, [tour] { tour->Run(0); });
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: screenshot_tour FOLDER\n", stderr);
    return 2;
  }
  QApplication app(argc, argv);
  tarvo::SetUpApplication();
  tarvo::Env& env = tarvo::Env::Default();
  tarvo::QtDialogs dialogs;
  tarvo::DesktopLauncher launcher;
  tarvo::WizardContext context{env, env.ExecutablePath(),         {}, dialogs, launcher, {},
                               {},  tarvo::UserFoldersOfProcess()};
  tarvo::WizardWindow form(context);
  form.show();
  if (form.TerminateRequested()) return 1;
  tarvo::StartScreenshotTour(form, QString::fromLocal8Bit(argv[1]));
  return QApplication::exec();
}
