// Test support for the wizard window: dialogs and a launcher that tests
// answer and inspect, a file system with faults on demand, fixture files,
// and a fixture that starts the window in a fresh folder.
#ifndef TARVOSE_WIZARD_WIZARD_TEST_SUPPORT_H_
#define TARVOSE_WIZARD_WIZARD_TEST_SUPPORT_H_

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"
#include "testing/fault_env.h"
#include "testing/memory_env.h"
#include "testing/temp_dir.h"
#include "wizard/controls.h"
#include "wizard/dialogs.h"
#include "wizard/launcher.h"
#include "wizard/wizard_window.h"

class QTreeView;
class QWidget;

namespace tarvo::testing {

// Answers the window's questions from queues and records what was asked.
// An open-file request without a queued answer is cancelled; a question
// without one is answered No, a choice with its last answer.
class FakeDialogs : public Dialogs {
 public:
  std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
  bool Confirm(QWidget* parent, const QString& text) override;
  int Choose(QWidget* parent, const QString& text, const std::vector<QString>& answers) override;
  void Error(QWidget* parent, const QString& text) override;
  void Beep(BeepKind kind) override;

  std::deque<std::optional<std::string>> file_answers;
  std::deque<bool> confirm_answers;
  // Positions of answers to Choose; without one, the last answer.
  std::deque<int> choice_answers;
  // The answers each Choose offered (its text goes to `questions`).
  std::vector<std::vector<QString>> choices;
  // Every question, file dialog and beep fails with an IoError, or as an
  // allocation that finds no memory; error messages still show.
  bool fail = false;
  bool out_of_memory = false;

  std::vector<OpenFileRequest> file_requests;
  std::vector<QString> questions;
  std::vector<QString> errors;
  std::vector<BeepKind> beeps;
};

// Records every start and address; starts succeed unless a result is
// queued.
class FakeLauncher : public ProgramLauncher {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string working_folder;
  };

  int Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& working_folder) override;
  void OpenAddress(const std::string& address) override;

  std::deque<int> results;
  // Every start and address fails with an IoError, or as an allocation
  // that finds no memory.
  bool fail = false;
  bool out_of_memory = false;
  std::vector<struct Start> starts;
  std::vector<std::string> addresses;
};

// The real file system, with the faults of FaultEnv (paths whose opening or
// renaming fails, files that cannot be made) and two additions for tests:
// paths that count as existing files although they are not on disk, and a
// current folder of its own.
class TestEnv : public FaultEnv {
 public:
  TestEnv() : FaultEnv(Env::Default()) {}

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  bool FileExists(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override;
  std::string CurrentFolder() override {
    return current_folder.empty() ? FaultEnv::CurrentFolder() : current_folder;
  }

  // Paths that count as existing files (empty programs anyone may run):
  // the window's threads ask for files while a test sets them.
  void SetImaginedFiles(std::set<std::string> paths) {
    std::lock_guard<std::mutex> hold(imagined_lock_);
    imagined_files_ = std::move(paths);
  }

  // The process's current folder as the window sees it; empty for the
  // real one.
  std::string current_folder;
  // Told about every file opened, before it is, and every rename, before
  // it is tried, on whichever thread does it (the picture index opens
  // archives on its own): set them behind the lock, and let them keep what
  // they note in atomics.
  using OpenHook = std::function<void(const std::string& path, OpenMode mode)>;
  using RenameHook = std::function<void(const std::string& from, const std::string& to)>;
  void SetOnOpen(OpenHook hook) {
    std::lock_guard<std::mutex> hold(hooks_lock_);
    on_open_ = std::move(hook);
  }
  void SetOnRename(RenameHook hook) {
    std::lock_guard<std::mutex> hold(hooks_lock_);
    on_rename_ = std::move(hook);
  }
  void TellOpen(const std::string& path, OpenMode mode) const {
    OpenHook hook;
    {
      std::lock_guard<std::mutex> hold(hooks_lock_);
      hook = on_open_;
    }
    if (hook) hook(path, mode);
  }
  void TellRename(const std::string& from, const std::string& to) const {
    RenameHook hook;
    {
      std::lock_guard<std::mutex> hold(hooks_lock_);
      hook = on_rename_;
    }
    if (hook) hook(from, to);
  }

 private:
  bool Imagined(const std::string& path) const {
    std::lock_guard<std::mutex> hold(imagined_lock_);
    return imagined_files_.count(path) != 0;
  }

  mutable std::mutex hooks_lock_;
  OpenHook on_open_;
  RenameHook on_rename_;
  mutable std::mutex imagined_lock_;
  std::set<std::string> imagined_files_;
  MemoryEnv imagined_env_;  // under imagined_lock_
};

// A small definitions file: three flags (bits 20 to 22) and the materials
// Undefined (0), Metal (1), Wood (2), Stone (4) and Glass (3).
extern const char kDefinitions[];

// A game installation in `folder`: "quake3" with "baseq3/pak0.pk3", the mod
// "tarvo" (a .pk3 and a description.txt with colour codes) and a folder
// without archives. Returns the path of the game executable.
std::string MakeGameInstallation(const std::string& folder);

// A program (a shell script) that writes one line into `record`: the
// folder it runs in, then each argument in brackets.
void MakeRecordingProgram(const std::string& path, const std::string& record);

// Writes `map` (see testing/map_builder.h) to `path`; returns `path`.
std::string WriteMapFile(const std::string& path, const std::string& bytes);

// The settings file's lines with these values.
std::string SettingsText(const std::string& game, const std::string& compiler,
                         const std::string& map, bool update_aas = false, bool load_map = true);

// Holds the write's thread at one point (a call of the file system it
// makes) until the window's thread has looked at the window and acted on
// it: what the window does while it waits for the disk.
class WriteGate {
 public:
  ~WriteGate() { Open(); }

  // On the write's thread: waits until the gate opens.
  void Reached() {
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = true;
    opened_.wait(lock, [this] { return open_; });
  }
  // Runs `look` on the window's thread once the write waits at the gate,
  // with what the write posted before shown, then opens the gate.
  void WhenReached(std::function<void()> look) {
    QObject::connect(&poll_, &QTimer::timeout, [this, look = std::move(look)] {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!reached_) return;
      }
      poll_.stop();
      // A turn of the event loop runs what the write handed over before.
      QCoreApplication::processEvents();
      look();
      looked = true;
      Open();
    });
    poll_.start(1);
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

  bool looked = false;

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool reached_ = false;
  bool open_ = false;
  QTimer poll_;
};

// The control of `window` named `name` (its objectName); a test that asks
// for a control the window does not have fails.
template <typename T = QWidget>
T* Find(const QObject* window, const char* name) {
  T* control = window != nullptr ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  if (control == nullptr) ADD_FAILURE() << "no control " << name;
  return control;
}

// Runs the event loop until the window's start-up is done (the game is
// read once its first frame is on the screen); a window that does not get
// there within seconds fails the test.
void WaitForStart(WizardWindow& window);

// One tick of a fade timer, as if its interval had passed.
void Tick(QTimer* timer);

// Starts the window in a fresh folder: the executable's folder "bin/"
// holds the definitions unless a test removes them before Start().
class WizardTest : public ::testing::Test {
 protected:
  WizardTest();

  // What the window is made with: the test's files, arguments, dialogs,
  // launcher, colour depth and home.
  WizardContext Context();
  // Creates and shows the window and waits until its start-up is done.
  WizardWindow& Start();
  // The window closes when the close question allows it.
  bool CloseWindow();

  std::string Bin(const std::string& name) const { return dir.File("bin/" + name); }
  // The user's home folder the window is given: `home`, by default the
  // empty folder "home/" of the test.
  std::string Home() const { return home; }
  // A game installation in "game/" and settings that point at it.
  std::string InstallGame(bool update_aas = false, const std::string& map = "");

  // Chooses `map` in the Step 1 dialog and presses Process.
  void ProcessMap(const std::string& map);
  // A map of a few solid textures, one of them with a material's bits.
  std::string WriteSampleMap(const std::string& path);
  // On Step 2, the first row gets the material at `index` through the box,
  // as the user picks it; the window then returns to the page it was on.
  void PickMaterialOfFirstRow(int index);
  // Selects `row` with a click and picks the material at `index` in the box.
  void PickMaterial(int row, int index);
  // Lets every running fade finish at once, tick by tick.
  void FinishFades();

  // The window's control named `name`.
  template <typename T = QWidget>
  T* Control(const char* name) const {
    return Find<T>(form.get(), name);
  }
  // The texture list of Step 2, the rows it shows, where row `row` lies in
  // its viewport (across its columns) and the text of a cell.
  QTreeView* TextureList() const;
  int ListRows() const;
  QRect RowRect(int row) const;
  QString CellText(int row, int column) const;
  // The four tabs, Step 1 to Misc.
  std::array<SkinLabel*, 4> Tabs() const;
  // The page the notebook shows.
  Page ShownPage() const;

  // The user's actions.
  void Click(QWidget* control);
  void ClickAt(QWidget* control, QPoint at);
  void AltKey(int key, Qt::KeyboardModifiers more = Qt::NoModifier);
  void PressKey(int key);
  void Drag(QWidget* control, QPoint from, QPoint to);

  TempDir dir;
  std::string home = dir.File("home");
  TestEnv env;
  FakeDialogs dialogs;
  FakeLauncher launcher;
  int color_depth = 32;
  std::vector<std::string> arguments;
  // None: the program is portable, its files beside it in bin/.
  UserFolders user_folders;
  std::unique_ptr<WizardWindow> form;
};

}  // namespace tarvo::testing

#endif  // TARVOSE_WIZARD_WIZARD_TEST_SUPPORT_H_
