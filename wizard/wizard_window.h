// The wizard's one window: a borderless, skinned frame around four pages
// (Step 1 "Import", Step 2 "Edit", Step 3 "Update" and "Misc") behind four
// tab captions, with a status line and the Back, Next and Quit buttons.
//
// The window owns the navigation and nothing page-specific: the outline
// and background, the tabs and their fades, the buttons and keys, dragging,
// the start-up and the close. What Next and Back do on a page, the page
// says (wizard_page.h); the state lives in the model (wizard_model.h).
#ifndef TARVOSE_WIZARD_WIZARD_WINDOW_H_
#define TARVOSE_WIZARD_WIZARD_WINDOW_H_

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "effects/fade.h"
#include "wizard/wizard_context.h"
#include "wizard/wizard_model.h"
#include "wizard/wizard_page.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace tarvo {

class SkinLabel;
class SpeedButton;

class WizardWindow : public QWidget, private PageHost {
 public:
  explicit WizardWindow(const WizardContext& context, QWidget* parent = nullptr);
  ~WizardWindow() override;

  // Set when start-up found no definitions file: the program is to end as
  // soon as its event loop runs.
  bool TerminateRequested() const { return terminate_requested_; }
  // The start-up is done: the game program and its mods are read (which
  // waits until the window's first frame is on the screen).
  bool Started() const { return started_; }
  // Runs `work` once the window's first frame is on the screen (at once,
  // through the event loop, when it is already): work the first frame does
  // not need waits for it.
  void AfterFirstFrame(std::function<void()> work);
  const WizardModel& Model() const { return model_; }
  // The fades of the tabs and the end-of-step captions.
  const Fader& Fades() const { return fader_; }

  // What Back does on the page shown now (the Back button runs it).
  void Back();

  // Key preview: every key event of the window's controls comes here
  // before the control sees it. True when the key was used.
  bool PreviewKey(QObject* watched, QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // PageHost
  Env& Files() override { return env_; }
  Dialogs& Ask() override { return dialogs_; }
  ProgramLauncher& Programs() override { return launcher_; }
  std::string LibraryPath() override;
  void ShowPage(Page page) override;
  Page CurrentPage() const override;
  void SetStatus(const QString& text) override;
  std::optional<std::string> ChooseFile(OpenFileRequest request,
                                        const std::string& current_path) override;
  QPixmap ToggleGlyph(bool on) const override;
  int ColorDepth() const override { return fader_.ColorDepth(); }
  void FadeInCaption(SkinLabel* caption) override;
  void DragsWindow(QWidget* control) override;
  void RunAction(const std::function<void()>& action) override;
  DiskWork& Work() override { return disk_work_; }

  // The error boundary of RunAction, also for what runs while file work
  // does (the ticks of the fades).
  void RunInBoundary(const std::function<void()>& action);
  // An action asked for while file work runs: refused with a beep.
  void RefuseWhileWorking();

  void CreateFrame();
  // Makes the pages up to `last` that are not made yet, in their order, and
  // lays the Tab order over them.
  void MakePagesUpTo(Page last);
  // Puts the window's picture behind `page`, once the picture is painted.
  void ShowBackgroundOn(WizardPage& page);
  // The page shown now.
  WizardPage& Current() const;
  void Start();
  // The rest of the start once the window shows: the game program and its
  // mods, then the page the game asks for.
  void FinishStart();
  // The page the start opens on: Step 1 when the game can be used, the
  // Misc page otherwise.
  Page FirstPage() const;
  // The window's first expose: what waits for the first frame follows it.
  void ExposeSeen();
  void Next();
  // The focus goes to the first control of the page shown that takes it,
  // unless the page has given it to one of its controls.
  void FocusFirstControl();
  // Light up or darken the tab of `page`.
  void HighlightTab(Page page, bool activate, bool skip_if_current);
  // Every page shows the model.
  void ShowModel();
  // The close question; false keeps the window open.
  bool MayClose();

  Env& env_;
  FileLocations files_;
  std::vector<std::string> arguments_;
  Dialogs& dialogs_;
  ProgramLauncher& launcher_;
  WizardModel model_;
  Fader fader_;
  DiskWork disk_work_;

  QLabel* background_image_;
  // The background picture while it is being painted.
  std::future<QImage> background_;
  std::array<SkinLabel*, kPageCount> tabs_{};
  SpeedButton* minimize_button_;
  SpeedButton* close_button_;
  QLabel* glyph_on_;
  QLabel* glyph_off_;
  SkinLabel* status_line_;
  QPushButton* back_button_;
  QPushButton* next_button_;
  QPushButton* quit_button_;
  QStackedWidget* page_stack_;
  // The first made_pages_ pages are made; the rest are not yet.
  std::array<WizardPage*, kPageCount> pages_{};
  int made_pages_ = 0;
  // The window's start has brought the pages made so far up to the model.
  bool pages_started_ = false;
  // Fade slot 1 (end-of-step captions) and fade slot 2 (tabs).
  QTimer* caption_fade_timer_;
  QTimer* tab_fade_timer_;

  // The folder the file dialog opens in; kept from one showing to the next.
  std::string dialog_folder_;
  // Actions running now, one inside another; the pages show the model once
  // the outermost one ends.
  int running_actions_ = 0;
  bool dragging_ = false;
  QPoint drag_start_;
  bool terminate_requested_ = false;
  // The window was asked to close while file work ran: it closes (or asks
  // its close question) once the work has ended.
  bool close_after_work_ = false;
  bool started_ = false;
  bool first_frame_shown_ = false;
  std::vector<std::function<void()>> after_first_frame_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_WIZARD_WINDOW_H_
