#include "wizard/wizard_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <new>

#include "common/text.h"
#include "effects/fade.h"
#include "effects/outline.h"
#include "platform/environment.h"
#include "platform/io_error.h"
#include "platform/paths.h"
#include "wizard/ansi_text.h"
#include "wizard/controls.h"
#include "wizard/edit_page.h"
#include "wizard/font_warm_up.h"
#include "wizard/import_page.h"
#include "wizard/launch_command.h"
#include "wizard/make_controls.h"
#include "wizard/misc_page.h"
#include "wizard/model_settings.h"
#include "wizard/project_info.h"
#include "wizard/settings.h"
#include "wizard/skin.h"
#include "wizard/texture_list_view.h"
#include "wizard/time_text.h"
#include "wizard/update_page.h"

namespace tarvo {

namespace {

// Shows the window every key of its controls first.
class KeyPreview : public QObject {
 public:
  explicit KeyPreview(WizardWindow* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      return window_->PreviewKey(watched, event);
    }
    return false;
  }

 private:
  WizardWindow* window_;
};

// The index of the page that `key` selects together with Alt, or -1: the keys 1 to 4 of
// the main keyboard and M. Shift makes the digit keys type other characters
// ("!" for 1 on many layouts), so the key's own code counts as well: the
// virtual key (0x31 to 0x34 for 1 to 4 on Windows), and where XKB describes
// the keyboard (X11, Wayland) the key code (10 to 13).
int PageOfKey(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_1:
      return IndexOf(Page::kImport);
    case Qt::Key_2:
      return IndexOf(Page::kEdit);
    case Qt::Key_3:
      return IndexOf(Page::kUpdate);
    case Qt::Key_4:
    case Qt::Key_M:
      return IndexOf(Page::kMisc);
    default:
      break;
  }
  if (!(key.modifiers() & Qt::ShiftModifier)) return -1;
  const quint32 virtual_key = key.nativeVirtualKey();
  if (virtual_key >= 0x31 && virtual_key <= 0x34) return static_cast<int>(virtual_key - 0x31);
  const QString platform = QGuiApplication::platformName();
  const bool xkb_codes = !platform.startsWith("windows") && platform != "cocoa";
  const quint32 code = key.nativeScanCode();
  if (xkb_codes && code >= 10 && code <= 13) return static_cast<int>(code - 10);
  return -1;
}

std::optional<QRegion> WindowRegion() {
  try {
    return MakeRegion(WindowOutline);
  } catch (const OutlineError&) {
    // A window without an outline keeps its rectangular shape.
    return std::nullopt;
  }
}

}  // namespace

WizardWindow::WizardWindow(const WizardContext& context, QWidget* parent)
    : QWidget(parent),
      env_(context.env),
      files_(context.env, context.executable_path, context.user_folders),
      arguments_(context.arguments),
      dialogs_(context.dialogs),
      launcher_(context.launcher),
      model_(CollateAnsi, RankAnsi),
      fader_([this] { return model_.settings().EnableFading; }, context.color_depth) {
  model_.SetHomeFolder(context.home_folder.empty() ? HomeFolder() : context.home_folder);
  CreateFrame();
  // A mouse event goes to the control under the mouse only, never on to
  // the control's parent: only the controls that drag the window do. (The
  // pages' controls get the same as each page is made.)
  for (QWidget* control : findChildren<QWidget*>()) {
    control->setAttribute(Qt::WA_NoMousePropagation);
  }
  // The window sees every key before the focused control does.
  qApp->installEventFilter(new KeyPreview(this));
  Start();
}

WizardWindow::~WizardWindow() {
  // The pages, and the list views among them, go before the model they
  // show; the rest of the window goes with it.
  for (WizardPage*& page : pages_) {
    delete page;
    page = nullptr;
  }
}

void WizardWindow::CreateFrame() {
  setObjectName("Form1");
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setFont(WizardFont());
  // Laid out at this size; the start sizes the window to its picture.
  resize(591, 358);

  background_image_ = new QLabel(this);
  background_image_->setObjectName("MainBackImg");
  background_image_->move(0, 0);
  // The picture is painted on a thread of its own while the controls are
  // made (Start takes it): it is the longest step before the first frame.
  const QRegion shape = WindowRegion().value_or(QRegion(0, 0, kBackgroundWidth, kBackgroundHeight));
  background_ = std::async(std::launch::async, [shape] { return PaintBackground(shape); });

  struct Tab {
    const char* name;
    const char* caption;
    QRect place;
  };
  const Tab tabs[kPageCount] = {
      {"ToStep1", "Step &1: Import", {16, 0, 89, 25}},
      {"ToStep2", "Step &2: Edit", {120, 0, 81, 25}},
      {"ToStep3", "Step &3: Update", {216, 0, 97, 25}},
      {"ToOptions", "&Misc", {320, 0, 81, 25}},
  };
  for (int page = 0; page < kPageCount; ++page) {
    const Tab& t = tabs[page];
    SkinLabel* tab = MakeLabel(this, t.name, t.caption, t.place, kBlackText, Sizing::kFixed);
    QFont bold = tab->font();
    bold.setBold(true);
    tab->setFont(bold);
    tab->setAlignment(Qt::AlignCenter);
    tab->setCursor(Qt::PointingHandCursor);
    tab->SetOnClick([this, page] { RunAction([this, page] { ShowPage(PageAt(page)); }); },
                    QAccessible::PageTab);
    tabs_[static_cast<std::size_t>(page)] = tab;
  }

  minimize_button_ = MakeSpeedButton(this, "btnMini", "_", {24, 248, 17, 17}, kWhiteText);
  minimize_button_->setToolTip("Minimize");
  minimize_button_->setAccessibleName("Minimize");
  connect(minimize_button_, &QAbstractButton::clicked, this,
          [this] { RunInBoundary([this] { showMinimized(); }); });
  close_button_ = MakeSpeedButton(this, "btnClose", "X", {40, 256, 17, 17}, kWhiteText);
  close_button_->setToolTip("Close (Alt+F4)");
  close_button_->setAccessibleName("Close");
  connect(close_button_, &QAbstractButton::clicked, this,
          [this] { RunInBoundary([this] { close(); }); });

  glyph_on_ = new QLabel(this);
  glyph_on_->setObjectName("img_on");
  glyph_on_->setGeometry(24, 304, 17, 17);
  glyph_on_->setPixmap(CheckGlyph(true));
  glyph_on_->hide();
  glyph_off_ = new QLabel(this);
  glyph_off_->setObjectName("img_off");
  glyph_off_->setGeometry(40, 304, 17, 17);
  glyph_off_->setPixmap(CheckGlyph(false));
  glyph_off_->hide();

  status_line_ = MakeLabel(this, "StatusBar", "", {64, 252, 209, 17}, kSilverText, Sizing::kFixed);
  status_line_->setAlignment(Qt::AlignCenter);
  status_line_->setAccessibleName("Status");

  back_button_ = MakePushButton(this, "btnBack", "&< Back", {280, 248, 73, 25});
  back_button_->setEnabled(false);
  connect(back_button_, &QPushButton::clicked, this, [this] { RunAction([this] { Back(); }); });
  next_button_ = MakePushButton(this, "btnNext", "Next &>", {352, 248, 73, 25});
  next_button_->setDefault(true);
  connect(next_button_, &QPushButton::clicked, this, [this] { RunAction([this] { Next(); }); });
  quit_button_ = MakePushButton(this, "btnQuit", "&Quit...", {424, 248, 73, 25});
  connect(quit_button_, &QPushButton::clicked, this,
          [this] { RunInBoundary([this] { close(); }); });

  page_stack_ = new QStackedWidget(this);
  page_stack_->setObjectName("Note1");
  page_stack_->setGeometry(16, 40, 481, 201);
  page_stack_->setFrameShape(QFrame::NoFrame);

  caption_fade_timer_ = new QTimer(this);
  caption_fade_timer_->setObjectName("Fade_Timer1");
  connect(caption_fade_timer_, &QTimer::timeout, this,
          [this] { RunInBoundary([this] { fader_.Tick(1, caption_fade_timer_); }); });
  tab_fade_timer_ = new QTimer(this);
  tab_fade_timer_->setObjectName("Fade_Timer2");
  connect(tab_fade_timer_, &QTimer::timeout, this,
          [this] { RunInBoundary([this] { fader_.Tick(2, tab_fade_timer_); }); });

  for (QWidget* control :
       {static_cast<QWidget*>(this), static_cast<QWidget*>(background_image_),
        static_cast<QWidget*>(status_line_), static_cast<QWidget*>(page_stack_)}) {
    DragsWindow(control);
  }
}

void WizardWindow::ShowBackgroundOn(WizardPage& page) {
  // The page shows the part of the picture that lies behind the notebook.
  QLabel* back = page.Background();
  back->setPixmap(background_image_->pixmap());
  back->resize(background_image_->pixmap().size());
  back->move(-page_stack_->x(), -page_stack_->y());
}

void WizardWindow::MakePagesUpTo(Page last) {
  if (made_pages_ > IndexOf(last)) return;
  for (; made_pages_ <= IndexOf(last); ++made_pages_) {
    WizardPage* page = nullptr;
    switch (PageAt(made_pages_)) {
      case Page::kImport:
        page = new ImportPage(*this, model_);
        break;
      case Page::kEdit:
        page = new EditPage(*this, model_);
        break;
      case Page::kUpdate:
        page = new UpdatePage(*this, model_);
        break;
      case Page::kMisc:
        page = new MiscPage(*this, model_);
        break;
    }
    pages_[static_cast<std::size_t>(made_pages_)] = page;
    page_stack_->addWidget(page);
    page->setAttribute(Qt::WA_NoMousePropagation);
    for (QWidget* control : page->findChildren<QWidget*>()) {
      control->setAttribute(Qt::WA_NoMousePropagation);
    }
    DragsWindow(page->Background());
    if (!background_.valid()) ShowBackgroundOn(*page);
    // A page made after the start catches up with it.
    if (pages_started_) {
      ++running_actions_;
      page->ShowModel();
      --running_actions_;
      page->Start();
    }
  }
  // Tab walks the page shown in reading order, then the buttons below it;
  // the controls of hidden pages are passed over.
  std::vector<QWidget*> order;
  for (int i = 0; i < made_pages_; ++i) {
    for (QWidget* control : pages_[static_cast<std::size_t>(i)]->FocusOrder()) {
      order.push_back(control);
    }
  }
  for (QWidget* button : std::initializer_list<QWidget*>{back_button_, next_button_, quit_button_,
                                                         minimize_button_, close_button_}) {
    order.push_back(button);
  }
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void WizardWindow::Start() {
  // The surface definitions.
  const std::string definitions = files_.Definitions();
  if (!env_.FileExists(definitions)) {
    dialogs_.Beep(BeepKind::kError);
    dialogs_.Error(this,
                   "Fatal: surface flags definition file not found\r"
                   "(surfaceflags.ini). You need to reinstall this program.");
    // The rest of the start-up still runs; the program ends as soon as its
    // event loop takes up this request.
    terminate_requested_ = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  } else {
    RunAction([this, &definitions] { model_.LoadDefinitions(env_, definitions); });
  }

  // The window's colour.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(page_stack_)}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(BackgroundColor));
    w->setPalette(pal);
  }
  setAutoFillBackground(true);

  // The window takes the size of its picture, in the middle of the screen;
  // the picture itself, still being painted, comes once the first page is
  // made.
  background_image_->resize(kBackgroundWidth, kBackgroundHeight);
  background_image_->move(0, 0);
  resize(background_image_->size());
  setFixedSize(background_image_->size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  if (std::optional<QRegion> region = WindowRegion()) setMask(*region);

  // The command line and the settings.
  RunAction([this] {
    LoadSettings(env_, files_.Settings(),
                 StartCommand{arguments_, StartFolder(env_), LongTimeText()}, model_);
  });
  // The game program, a wrapper script among them, its mods and with them
  // the picture index wait until the window is on the screen (FinishStart);
  // until then the game is one not read yet, and the window shows Step 1.
  // A program that does not exist has nothing to read: the window opens on
  // the Misc page at once.
  bool read_game_later = false;
  RunAction([this, &read_game_later] {
    read_game_later = env_.FileExists(model_.settings().PathToQuake3);
    if (read_game_later) {
      MarkGameUnread(env_, model_);
    } else {
      LoadGame(env_, model_);
    }
  });

  // Only the page the window opens on, and those before it, are made
  // before the first frame; the others follow it, or are made as soon as
  // something needs them.
  const Page first = read_game_later ? Page::kImport : FirstPage();
  // The first of the pages' controls to measure a text does so here.
  WaitForFontWarmUp();
  MakePagesUpTo(first);
  ShowModel();
  for (int i = 0; i < made_pages_; ++i) pages_[static_cast<std::size_t>(i)]->Start();
  pages_started_ = true;
  background_image_->setPixmap(QPixmap::fromImage(background_.get()));
  for (int i = 0; i < made_pages_; ++i) ShowBackgroundOn(*pages_[static_cast<std::size_t>(i)]);

  // The first page, set directly: the buttons keep their states.
  page_stack_->setCurrentIndex(IndexOf(first));
  HighlightTab(first, true, false);
  if (first == Page::kMisc) SetStatus("Invalid quake3 path");
  FocusFirstControl();
  if (made_pages_ < kPageCount) {
    AfterFirstFrame([this] { MakePagesUpTo(Page::kMisc); });
  }
  if (read_game_later) {
    AfterFirstFrame([this] { FinishStart(); });
  } else if (made_pages_ < kPageCount) {
    AfterFirstFrame([this] { started_ = true; });
  } else {
    started_ = true;
  }
}

void WizardWindow::FinishStart() {
  // A game program that cannot be read is reported like any other
  // failure, and the start goes on without it. (No user's action: nothing
  // refuses it.)
  RunInBoundary([this] { LoadGame(env_, model_); });
  started_ = true;
  // The page the game asks for, unless the user has left Step 1 already.
  const Page first = FirstPage();
  if (first != Page::kImport && CurrentPage() == Page::kImport) {
    MakePagesUpTo(first);
    page_stack_->setCurrentIndex(IndexOf(first));
    HighlightTab(first, true, false);
    HighlightTab(Page::kImport, false, true);
    SetStatus("Invalid quake3 path");
    FocusFirstControl();
  }
}

Page WizardWindow::FirstPage() const {
  return model_.game().usable() ? Page::kImport : Page::kMisc;
}

void WizardWindow::AfterFirstFrame(std::function<void()> work) {
  if (first_frame_shown_) {
    QTimer::singleShot(0, this, std::move(work));
    return;
  }
  after_first_frame_.push_back(std::move(work));
}

void WizardWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's first expose paints it and puts it on the screen; what
  // waits for that runs right after.
  if (!first_frame_shown_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

void WizardWindow::ExposeSeen() {
  if (first_frame_shown_ || !windowHandle()->isExposed()) return;
  first_frame_shown_ = true;
  windowHandle()->removeEventFilter(this);
  // Queued behind the expose, which paints the window before it returns.
  QTimer::singleShot(0, this, [this] {
    std::vector<std::function<void()>> work;
    work.swap(after_first_frame_);
    for (const std::function<void()>& step : work) step();
  });
}

void WizardWindow::ShowModel() {
  ++running_actions_;
  for (int i = 0; i < made_pages_; ++i) pages_[static_cast<std::size_t>(i)]->ShowModel();
  --running_actions_;
}

void WizardWindow::RunAction(const std::function<void()>& action) {
  // Nothing starts while the window waits for file work: not another
  // write, nor anything that changes what the work is writing.
  if (disk_work_.Running()) {
    RefuseWhileWorking();
    return;
  }
  RunInBoundary(action);
}

void WizardWindow::RefuseWhileWorking() { dialogs_.Beep(BeepKind::kInformation); }

void WizardWindow::RunInBoundary(const std::function<void()>& action) {
  ++running_actions_;
  try {
    action();
  } catch (const IoError& error) {
    dialogs_.Error(this, PathToQt(error.what()));
  } catch (const std::bad_alloc&) {
    // What the action had built is freed with it, so the error box has
    // memory again.
    dialogs_.Error(this, "Not enough memory for this action; it was abandoned.");
  } catch (const std::exception& error) {
    dialogs_.Error(this, QString::fromLocal8Bit(error.what()));
  }
  if (--running_actions_ == 0) {
    ShowModel();
    if (close_after_work_ && !disk_work_.Running()) {
      close_after_work_ = false;
      // Once this action has returned all the way.
      QTimer::singleShot(0, this, [this] { close(); });
    }
  }
}

void WizardWindow::ShowPage(Page page) {
  ShowModel();
  if (!model_.MayShow(page)) {
    SetStatus("You must select a map and process it first");
    dialogs_.Beep(BeepKind::kInformation);
    return;
  }
  back_button_->setEnabled(page != Page::kImport);
  next_button_->setEnabled(page != Page::kMisc);
  SetStatus("");
  const Page old_page = CurrentPage();
  // A page not made yet is made with all the others, in their order.
  MakePagesUpTo(Page::kMisc);
  HighlightTab(page, true, false);
  page_stack_->setCurrentIndex(IndexOf(page));
  HighlightTab(old_page, false, true);
  pages_[static_cast<std::size_t>(IndexOf(page))]->Opened();
  FocusFirstControl();
}

void WizardWindow::FocusFirstControl() {
  WizardPage* page = &Current();
  auto takes_focus = [page](QWidget* control) {
    return control != nullptr && control->isVisibleTo(page) && control->isEnabled();
  };
  // Next may have lost the focus to its neighbour as it was disabled.
  if (QWidget* focused = focusWidget(); page->isAncestorOf(focused) && takes_focus(focused)) {
    return;
  }
  for (QWidget* control : page->FocusOrder()) {
    if (takes_focus(control)) {
      control->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  (next_button_->isEnabled() ? next_button_ : back_button_)->setFocus(Qt::OtherFocusReason);
}

void WizardWindow::HighlightTab(Page page, bool activate, bool skip_if_current) {
  if (skip_if_current && page == CurrentPage()) return;
  SkinLabel* tab = tabs_[static_cast<std::size_t>(IndexOf(page))];
  QFont font = tab->font();
  font.setBold(true);
  tab->setFont(font);
  if (activate) {
    fader_.Start(tab, tab, tab->text(), 10, 25, kBlack, kWhite, tab_fade_timer_, 2);
  } else {
    SetFontColor(tab, kBlack);
  }
}

void WizardWindow::FadeInCaption(SkinLabel* caption) {
  fader_.Start(caption, caption, caption->text(), 20, 25, BackgroundColor, kWhite,
               caption_fade_timer_, 1);
}

Page WizardWindow::CurrentPage() const { return PageAt(page_stack_->currentIndex()); }

void WizardWindow::SetStatus(const QString& text) {
  if (status_line_->text() == text) return;
  status_line_->setText(text);
  // A screen reader reads the message as the status line's description and
  // is told of each new one.
  status_line_->setAccessibleDescription(text);
  if (!text.isEmpty()) {
    QAccessibleEvent news(status_line_, QAccessible::Alert);
    QAccessible::updateAccessibility(&news);
  }
}

void WizardWindow::Next() {
  SetStatus("");
  Current().Next();
}

void WizardWindow::Back() { Current().Back(); }

WizardPage& WizardWindow::Current() const {
  // The page shown is always made.
  return *pages_[static_cast<std::size_t>(IndexOf(CurrentPage()))];
}

QPixmap WizardWindow::ToggleGlyph(bool on) const {
  return on ? glyph_on_->pixmap() : glyph_off_->pixmap();
}

std::optional<std::string> WizardWindow::ChooseFile(OpenFileRequest request,
                                                    const std::string& current_path) {
  const std::string folder = FolderOf(current_path);
  if (PathExists(env_, folder)) dialog_folder_ = folder;
  request.folder = dialog_folder_;
  return dialogs_.OpenFile(this, request);
}

void WizardWindow::DragsWindow(QWidget* control) { control->installEventFilter(this); }

void WizardWindow::closeEvent(QCloseEvent* event) {
  // A close waits for the file work to end; a wait for a locked map ends
  // at once.
  if (disk_work_.Running()) {
    close_after_work_ = true;
    disk_work_.Cancel();
    event->ignore();
    return;
  }
  // A close whose question fails is abandoned like any other action.
  bool may_close = false;
  RunAction([this, &may_close] { may_close = MayClose(); });
  if (may_close) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool WizardWindow::MayClose() {
  if (model_.progress().list_changed) {
    const std::string text = ReplaceAll(
        "Texture list for %mapname%.bsp has changed\r"
        "Do you want to save the changes ?",
        "%mapname%", MapNameOf(model_.settings().LastMap));
    if (dialogs_.Confirm(this, PathToQt(text))) {
      // The map is still to be written: Next on Step 3 does it.
      if (CurrentPage() != Page::kUpdate) ShowPage(Page::kUpdate);
      return false;
    }
  }
  // A file that cannot be written is reported, and the window closes all
  // the same: the user must always be able to end the program.
  RunAction([this] { SaveSettings(env_, files_, model_); });
  const std::string time = LongTimeText();
  RunAction([this, &time] { CloseRunLog(env_, files_, time, model_); });
  return true;
}

bool WizardWindow::PreviewKey(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) {
    return false;
  }
  auto* key_event = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyRelease) {
    // The page keys act on the release of the key while Alt is held.
    if (key_event->isAutoRepeat() || (key_event->modifiers() & Qt::KeypadModifier) ||
        !(key_event->modifiers() & Qt::AltModifier)) {
      return false;
    }
    const int page = PageOfKey(*key_event);
    if (page < 0) return false;
    RunAction([this, page] { ShowPage(PageAt(page)); });
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    switch (key_event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Enter presses the focused button (Back, Quit, Browse, ...), as on
        // every desktop; elsewhere, a toggle included, it is Next, and does
        // nothing while Next is disabled. Space presses the focused button
        // too, and toggles a toggle.
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button != nullptr && button->window() == this && button->isEnabled() &&
            !button->isCheckable()) {
          button->click();
        } else if (next_button_->isEnabled()) {
          next_button_->click();
        }
        return true;
      }
      case Qt::Key_Escape:
        // While file work runs, Esc stops a wait for a locked map.
        if (disk_work_.Running()) {
          disk_work_.Cancel();
        } else {
          quit_button_->click();
        }
        return true;
      default:
        break;
    }
  }
  return false;
}

bool WizardWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    ExposeSeen();
    return false;
  }
  // The controls that drag the window.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      dragging_ = true;
      drag_start_ = mouse->position().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_ || !(mouse->buttons() & Qt::LeftButton)) break;
      // Where the system moves windows itself (Wayland ignores move()), it
      // takes the drag over at the first move with the button held. Asked at
      // the press, an X window manager that gets the request after a quick
      // click's release keeps moving the window with the mouse until the
      // next click.
      if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) {
        dragging_ = false;
        break;
      }
      move(pos() + mouse->position().toPoint() - drag_start_);
      break;
    }
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

std::string WizardWindow::LibraryPath() {
  files_.StartLibrary();
  // Without a bundled library to start from, "Update library" makes the
  // user's first one.
  files_.MakeFolderFor(files_.Library());
  return files_.Library();
}

}  // namespace tarvo
