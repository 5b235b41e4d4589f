#include "wizard/wizard_test_support.h"

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <new>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "testing/map_builder.h"
#include "wizard/ansi_text.h"
#include "wizard/application.h"
#include "wizard/focus_frame_style.h"

namespace tarvo::testing {

const char kDefinitions[] =
    "[Flags]\r\n"
    "Count=3\r\n"
    "\r\n"
    "[Materials]\r\n"
    "Count=5\r\n"
    "Material1.Name=Undefined\r\n"
    "Material1.Value=0\r\n"
    "Material2.Name=Metal\r\n"
    "Material2.Value=1\r\n"
    "Material3.Name=Wood\r\n"
    "Material3.Value=2\r\n"
    "Material4.Name=Stone\r\n"
    "Material4.Value=4\r\n"
    "Material5.Name=Glass\r\n"
    "Material5.Value=3\r\n";

namespace {

// An IoError, or the std::bad_alloc of an allocation that found no memory.
void FailIf(bool fail, bool out_of_memory, const char* what) {
  if (fail) throw IoError("show", what, "injected failure");
  if (out_of_memory) throw std::bad_alloc();
}

}  // namespace

std::optional<std::string> FakeDialogs::OpenFile(QWidget*, const OpenFileRequest& request) {
  FailIf(fail, out_of_memory, "the file dialog");
  file_requests.push_back(request);
  if (file_answers.empty()) return std::nullopt;
  std::optional<std::string> answer = file_answers.front();
  file_answers.pop_front();
  return answer;
}

bool FakeDialogs::Confirm(QWidget*, const QString& text) {
  FailIf(fail, out_of_memory, "the question");
  questions.push_back(text);
  if (confirm_answers.empty()) return false;
  bool answer = confirm_answers.front();
  confirm_answers.pop_front();
  return answer;
}

int FakeDialogs::Choose(QWidget*, const QString& text, const std::vector<QString>& answers) {
  FailIf(fail, out_of_memory, "the question");
  questions.push_back(text);
  choices.push_back(answers);
  if (choice_answers.empty()) return static_cast<int>(answers.size()) - 1;
  const int answer = choice_answers.front();
  choice_answers.pop_front();
  return answer;
}

void FakeDialogs::Error(QWidget*, const QString& text) { errors.push_back(text); }

void FakeDialogs::Beep(BeepKind kind) {
  FailIf(fail, out_of_memory, "the beep");
  beeps.push_back(kind);
}

void FakeLauncher::OpenAddress(const std::string& address) {
  FailIf(fail, out_of_memory, address.c_str());
  addresses.push_back(address);
}

int FakeLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& working_folder) {
  FailIf(fail, out_of_memory, program.c_str());
  starts.push_back({program, arguments, working_folder});
  if (results.empty()) return kStartOk;
  int result = results.front();
  results.pop_front();
  return result;
}

std::unique_ptr<File> TestEnv::Open(const std::string& path, OpenMode mode) {
  TellOpen(path, mode);
  if (Imagined(path) && !EnvWrapper::FileExists(path)) {
    // An empty program anyone may run.
    std::lock_guard<std::mutex> hold(imagined_lock_);
    std::string folder = FolderPart(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty()) imagined_env_.AddFolder(folder);
    if (!imagined_env_.FileExists(path)) imagined_env_.PutFile(path, "", 0755);
    return imagined_env_.Open(path, mode);
  }
  return FaultEnv::Open(path, mode);
}

bool TestEnv::FileExists(const std::string& path) {
  return Imagined(path) || FaultEnv::FileExists(path);
}

void TestEnv::Rename(const std::string& from, const std::string& to) {
  TellRename(from, to);
  FaultEnv::Rename(from, to);
}

namespace {

// A folder of the fault Env that tells the test of its opens and renames.
class TestFolder : public FolderWrapper {
 public:
  TestFolder(TestEnv& env, std::unique_ptr<Folder> base)
      : FolderWrapper(std::move(base)), env_(env) {}

  std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
    env_.TellOpen(path() + name, mode);
    return FolderWrapper::Open(name, mode);
  }
  void Rename(const std::string& from, const std::string& to) override {
    env_.TellRename(path() + from, path() + to);
    FolderWrapper::Rename(from, to);
  }

 private:
  TestEnv& env_;
};

}  // namespace

std::unique_ptr<Folder> TestEnv::OpenFolder(const std::string& path, FolderLinks links) {
  return std::make_unique<TestFolder>(*this, FaultEnv::OpenFolder(path, links));
}

std::string MakeGameInstallation(const std::string& folder) {
  std::filesystem::create_directories(folder + "baseq3/maps");
  std::filesystem::create_directories(folder + "tarvo/maps");
  std::filesystem::create_directories(folder + "maps");
  WriteFile(folder + "quake3", "#!/bin/sh\n");
  ::chmod((folder + "quake3").c_str(), 0755);
  WriteFile(folder + "baseq3/pak0.pk3", "PK");
  WriteFile(folder + "tarvo/tarvo.pk3", "PK");
  WriteFile(folder + "tarvo/description.txt", "^1Tarvo ^7Surfaces\r\nsecond line\r\n");
  return folder + "quake3";
}

void MakeRecordingProgram(const std::string& path, const std::string& record) {
  WriteFile(path,
            "#!/bin/sh\n"
            "{ printf '%s' \"$(pwd)\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done;"
            " echo; } > '" +
                record + "'\n");
  ::chmod(path.c_str(), 0755);
}

std::string SettingsText(const std::string& game, const std::string& compiler,
                         const std::string& map, bool update_aas, bool load_map) {
  return "[General]\r\nPathToQuake3=" + game + "\r\nPathToBspc=" + compiler + "\r\nLastMap=" + map +
         "\r\nUpdateAAS=" + (update_aas ? "1" : "0") + "\r\nLoadMap=" + (load_map ? "1" : "0") +
         "\r\n";
}

WizardTest::WizardTest() {
  // The application as the program sets it up.
  if (dynamic_cast<FocusFrameStyle*>(QApplication::style()) == nullptr) SetUpApplication();
  // Relative maps on the command line are looked up in the test's folder.
  env.current_folder = dir.path().substr(0, dir.path().size() - 1);
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::create_directories(Home());
  WriteFile(Bin("surfaceflags.ini"), kDefinitions);
}

WizardContext WizardTest::Context() {
  return WizardContext{env,     Bin("tarvose2"), arguments,
                       dialogs, launcher,        [this] { return color_depth; },
                       Home(),  user_folders};
}

WizardWindow& WizardTest::Start() {
  form = std::make_unique<WizardWindow>(Context());
  form->show();
  // The window has the keyboard, as a window the user just opened.
  QApplication::setActiveWindow(form.get());
  WaitForStart(*form);
  return *form;
}

void WaitForStart(WizardWindow& window) {
  QDeadlineTimer deadline(10000);
  while (!window.Started() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  if (!window.Started()) ADD_FAILURE() << "the window's start-up did not end";
}

bool WizardTest::CloseWindow() { return form->close(); }

std::string WizardTest::InstallGame(bool update_aas, const std::string& map) {
  std::string game = MakeGameInstallation(dir.File("game/"));
  WriteFile(Bin("tarvose2.ini"), SettingsText(game, "[Click Browse...]",
                                              map.empty() ? "[Click Browse...]" : map, update_aas));
  return game;
}

std::string WriteMapFile(const std::string& path, const std::string& bytes) {
  WriteFile(path, bytes);
  return path;
}

void WizardTest::ProcessMap(const std::string& map) {
  Click(Control<SkinLabel>("ToStep1"));
  dialogs.file_answers.push_back(map);
  Click(Control<SpeedButton>("btnLocateBSP"));
  Click(Control<SpeedButton>("btnProcess"));
}

std::string WizardTest::WriteSampleMap(const std::string& path) {
  MapBuilder map;
  map.Texture("textures/base/wall", 0)
      .Texture("textures/base/floor", 1 << 20)
      .Texture("textures/base/water", 0, 32);
  return WriteMapFile(path, map.Build());
}

void WizardTest::PickMaterialOfFirstRow(int index) {
  const Page page = ShownPage();
  Click(Control<SkinLabel>("ToStep2"));
  PickMaterial(0, index);
  if (ShownPage() != page) {
    Click(Tabs()[static_cast<std::size_t>(IndexOf(page))]);
  }
}

QTreeView* WizardTest::TextureList() const { return Control<QTreeView>("TexList"); }

int WizardTest::ListRows() const { return TextureList()->model()->rowCount(); }

QRect WizardTest::RowRect(int row) const {
  const QAbstractItemModel* table = TextureList()->model();
  return TextureList()->visualRect(table->index(row, 0)) |
         TextureList()->visualRect(table->index(row, table->columnCount() - 1));
}

QString WizardTest::CellText(int row, int column) const {
  return TextureList()->model()->index(row, column).data().toString();
}

void WizardTest::PickMaterial(int row, int index) {
  ClickAt(TextureList()->viewport(), RowRect(row).center());
  QComboBox* box = Control<QComboBox>("MatCombo");
  if (box->currentIndex() == index) {
    // Picking the entry shown already.
    emit box->activated(index);
    return;
  }
  // The arrow keys pick the entries of a closed box one by one.
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

void WizardTest::FinishFades() {
  for (const char* name : {"Fade_Timer1", "Fade_Timer2"}) {
    QTimer* timer = Control<QTimer>(name);
    for (int guard = 0; timer->isActive() && guard < 1000; ++guard) Tick(timer);
  }
}

void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }

std::array<SkinLabel*, 4> WizardTest::Tabs() const {
  return {Control<SkinLabel>("ToStep1"), Control<SkinLabel>("ToStep2"),
          Control<SkinLabel>("ToStep3"), Control<SkinLabel>("ToOptions")};
}

Page WizardTest::ShownPage() const {
  return PageAt(Control<QStackedWidget>("Note1")->currentIndex());
}

void WizardTest::Click(QWidget* control) {
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

void WizardTest::ClickAt(QWidget* control, QPoint at) {
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

void WizardTest::AltKey(int key, Qt::KeyboardModifiers more) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != form.get()) target = form.get();
  QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::AltModifier | more);
}

void WizardTest::PressKey(int key) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != form.get()) target = form.get();
  QTest::keyClick(target, static_cast<Qt::Key>(key));
}

void WizardTest::Drag(QWidget* control, QPoint from, QPoint to) {
  QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), control->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &move);
  QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace tarvo::testing
