// Creating, closing and destroying the window, and the fade timers.
#include "wizard/tarvose2_un1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "common/paths.h"
#include "common/quake3.h"
#include "common/text.h"
#include "effects/fade.h"
#include "effects/outline.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "wizard/ansi_text.h"
#include "wizard/launch_command.h"
#include "wizard/settings.h"
#include "wizard/tex_list.h"
#include "wizard/time_text.h"

namespace tarvo {

namespace {

// Shows the window every key of its controls first.
class KeyPreview : public QObject {
 public:
  explicit KeyPreview(TForm1* form) : QObject(form), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      return form_->PreviewKey(watched, event);
    }
    return false;
  }

 private:
  TForm1* form_;
};

}  // namespace

TForm1::TForm1(const WizardContext& context, QWidget* parent)
    : QWidget(parent),
      env_(context.env),
      executable_path_(context.executable_path),
      arguments_(context.arguments),
      dialogs_(context.dialogs),
      launcher_(context.launcher),
      current_folder_(context.current_folder) {
  SetColorDepthSource(context.color_depth);
  CreateControls();
  // A mouse event goes to the control under the mouse only, never on to
  // the control's parent: only the controls that share the window's mouse
  // handlers drag the window.
  for (QWidget* control : findChildren<QWidget*>()) {
    control->setAttribute(Qt::WA_NoMousePropagation);
  }
  // The window sees every key before the focused control does.
  qApp->installEventFilter(new KeyPreview(this));
  FormCreate(this);
}

TForm1::~TForm1() {
  FormDestroy(this);
  SetColorDepthSource({});
}

void TForm1::FormCreate(QObject*) {
  // 1. The surface definitions, and the material menu and box.
  if (!env_.FileExists(DefinitionsPath())) {
    dialogs_.Beep(BeepKind::kError);
    dialogs_.Error(this,
                   "Fatal: surface flags definition file not found\r"
                   "(surfaceflags.ini). You need to reinstall this program.");
    // The rest of the start-up still runs; the program ends as soon as its
    // event loop takes up this request.
    terminate_requested_ = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  } else {
    RunAction([this] { LoadSurfaceParms(env_, DefinitionsPath(), Parms); });
  }
  FillMaterialControls();

  // 2. The tabs of the pages.
  TabLabels = {ToStep1, ToStep2, ToStep3, ToOptions};
  const std::array<QLabel*, 4> backgrounds = {Back0, Back1, Back2, Back3};

  // 3. The window's colour.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Note1)}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(BackgroundColor));
    w->setPalette(pal);
  }
  setAutoFillBackground(true);

  // 4. The window takes the size of its picture.
  MainBackImg->move(0, 0);
  resize(MainBackImg->size());
  setFixedSize(MainBackImg->size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  // 5. Each page shows the part of the picture that lies behind the
  // notebook.
  for (QLabel* back : backgrounds) {
    back->setPixmap(MainBackImg->pixmap());
    back->resize(MainBackImg->pixmap().size());
    back->move(-Note1->x(), -Note1->y());
    ShareMouseHandlers(back);
  }

  // 6. The window's outline.
  try {
    if (std::optional<QRegion> region = MakeRegion(WindowOutline)) {
      setMask(*region);
    }
  } catch (const OutlineError&) {
    // A window without an outline keeps its rectangular shape.
  }

  // 7.
  Dragging = false;
  DragStartX = 0;
  DragStartY = 0;

  // 8. The command line and the settings.
  RunAction([this] { LoadSettings(); });

  // 9. The mods of the game installation.
  ModList.Clear();
  const std::string game = TextOf(txtQuake3Exe);
  if (IsQuake3Exe(env_, game)) RunAction([this, &game] { RefillModList(game); });

  // 10.
  GameStarted = false;
  AasBuilt = false;
  TextureSortDir = +1;
  MaterialSortDir = -1;

  // 11. The toggles show their states.
  btnToggleFadingClick(this);
  btnToggleRunQ3Click(this);
  btnToggleRunBspcClick(this);
  btnTglSaveNoneClick(this);
  btnTglLoadNoneClick(this);

  // 12.
  ListChanged = false;

  // 13. The first page, set directly: the buttons keep their states.
  if (IsQuake3Exe(env_, TextOf(txtQuake3Exe))) {
    Note1->setCurrentIndex(kPageStep1);
    HighlightTab(kPageStep1, true, false);
  } else {
    Note1->setCurrentIndex(kPageOptions);
    HighlightTab(kPageOptions, true, false);
    SetStatus("Invalid quake3 path");
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool can_close = true;
  FormCloseQuery(this, can_close);
  if (can_close) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::FormCloseQuery(QObject*, bool& CanClose) {
  CanClose = true;
  if (ListChanged) {
    std::string text = ReplaceAll(
        "Texture list for %mapname%.bsp has changed\r"
        "Do you want to save the changes ?",
        "%mapname%", MapNameOf(TextOf(txtMapName)));
    CanClose = !dialogs_.Confirm(this, PathToQt(text));
  }
  if (CanClose) {
    // A file that cannot be written is reported, and the window closes all
    // the same: the user must always be able to end the program.
    RunAction([this] { SaveSettings(); });
    Log("> Closing log at " + LongTimeText());
    if (DebugMode) RunAction([this] { WriteTextFile(env_, LogPath(), RunLog); });
  } else if (CurrentPage() != kPageStep3) {
    ShowPage(kPageStep3);
  }
}

void TForm1::FormDestroy(QObject*) {
  if (destroyed_) return;
  destroyed_ = true;
  ModList.Clear();
  RunLog.clear();
  Parms.MaterialList.Clear();
  Parms.FlagList.clear();
}

void TForm1::Fade_Timer1Timer() { FadeTick(1, Fade_Timer1); }

void TForm1::Fade_Timer2Timer() { FadeTick(2, Fade_Timer2); }

int TForm1::TexListTag() const { return TexList->property("Tag").toInt(); }

void TForm1::SetTexListTag(int column) { TexList->setProperty("Tag", column); }

void TForm1::RunAction(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& error) {
    ShowIoError(error);
  }
}

void TForm1::ShowIoError(const IoError& error) {
  dialogs_.Error(this, PathToQt(error.what()));
}

void TForm1::SetStatus(const QString& text) { StatusBar->setText(text); }

int TForm1::CurrentPage() const { return Note1->currentIndex(); }

std::string TForm1::TextOf(const QLineEdit* edit) const {
  return QtToPath(edit->text());
}

void TForm1::SetTextOf(QLineEdit* edit, const std::string& path) {
  edit->setText(PathToQt(path));
  edit->setCursorPosition(0);
}

std::optional<std::string> TForm1::ChooseFile(OpenFileRequest request,
                                              const std::string& current_path) {
  const std::string folder = FolderOf(current_path);
  if (PathExists(env_, folder)) dialog_folder_ = folder;
  request.folder = dialog_folder_;
  return dialogs_.OpenFile(this, request);
}

std::string TForm1::SettingsPath() const {
  return executable_path_.substr(0, executable_path_.rfind('/') + 1) +
         kSettingsFileName;
}

std::string TForm1::LogPath() const {
  return ChangeFileExt(executable_path_, ".log");
}

std::string TForm1::DefinitionsPath() const {
  return executable_path_.substr(0, executable_path_.rfind('/') + 1) +
         "surfaceflags.ini";
}

std::string TForm1::LibraryPath() const {
  return executable_path_.substr(0, executable_path_.rfind('/') + 1) +
         "tarvose.lib";
}

}  // namespace tarvo
