// One page of the wizard and what it may ask of the window around it.
//
// The window (WizardWindow) owns the navigation: the tabs, Back, Next and
// Quit, the keys, the status line and the fades. Each page owns its
// widgets and its handlers; it says what Next and Back do on it and what
// happens as it opens, and it shows the model's state. Pages talk to each
// other only through the model and the window.
#ifndef TARVOSE_WIZARD_WIZARD_PAGE_H_
#define TARVOSE_WIZARD_WIZARD_PAGE_H_

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "wizard/dialogs.h"
#include "wizard/disk_work.h"
#include "wizard/launcher.h"
#include "wizard/wizard_model.h"

class QLabel;

namespace tarvo {

class SkinLabel;
class SpeedButton;

// What a page may ask of the window.
class PageHost {
 public:
  virtual ~PageHost() = default;

  virtual Env& Files() = 0;
  virtual Dialogs& Ask() = 0;
  virtual ProgramLauncher& Programs() = 0;
  // The library to read and update, ready for its first use (an IoError
  // when it cannot be made ready).
  virtual std::string LibraryPath() = 0;

  // Switches to `page` when the model allows it; otherwise says why.
  virtual void ShowPage(Page page) = 0;
  virtual Page CurrentPage() const = 0;
  virtual void SetStatus(const QString& text) = 0;
  // Shows the file dialog, opening it in the folder of `current_path` when
  // that folder exists (otherwise where it was last).
  virtual std::optional<std::string> ChooseFile(OpenFileRequest request,
                                                const std::string& current_path) = 0;
  // The glyph of a toggle button that is on or off.
  virtual QPixmap ToggleGlyph(bool on) const = 0;
  // Bits per pixel of the screen the window is on.
  virtual int ColorDepth() const = 0;
  // Fades an end-of-step caption in from the background (fade slot 1).
  virtual void FadeInCaption(SkinLabel* caption) = 0;
  // Mouse presses on `control` drag the window.
  virtual void DragsWindow(QWidget* control) = 0;
  // Runs a user's action: an error ends it with an error box, and the
  // pages show the model afterwards. While file work runs off the window's
  // thread (Work()), every other action is refused.
  virtual void RunAction(const std::function<void()>& action) = 0;
  // Runs file work off the window's thread, the window answering meanwhile.
  virtual DiskWork& Work() = 0;
};

class WizardPage : public QWidget {
 public:
  // `background_name` is the layout name of the page's background picture.
  WizardPage(PageHost& host, WizardModel& model, const char* page_name,
             const char* background_name);

  QLabel* Background() const { return background_; }

  // The window has read the definitions and the settings.
  virtual void Start() {}
  // What Next does while this page is shown; nothing unless a page says.
  virtual void Next() {}
  // What Back does while this page is shown.
  virtual void Back() {}
  // The page switch has just shown this page.
  virtual void Opened() {}
  // Brings every widget of the page up to the model.
  virtual void ShowModel() = 0;
  // The controls that take the focus, in the order Tab visits them.
  virtual std::vector<QWidget*> FocusOrder() const = 0;

 protected:
  // Connects `signal` of `sender` to `action`, through the window's error
  // boundary.
  template <typename Sender, typename Signal>
  void Wire(Sender* sender, Signal signal, std::function<void()> action) {
    QObject::connect(sender, signal, this,
                     [this, action = std::move(action)] { host_.RunAction(action); });
  }

  // Shows `toggle` on or off with the window's glyph for it.
  void ShowToggle(SpeedButton* toggle, bool on) const;

  PageHost& host_;
  WizardModel& model_;

 private:
  QLabel* background_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_WIZARD_PAGE_H_
