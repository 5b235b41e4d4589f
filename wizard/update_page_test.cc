// Step 3 through the real widgets: writing the map, then the follow-up
// starts of the map compiler and the game, and the return to Step 1.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "mapedit/map_updater.h"
#include "platform/paths.h"
#include "surface/surface_parms.h"
#include "testing/game_fixtures.h"
#include "testing/map_builder.h"
#include "wizard/launch_command.h"
#include "wizard/texture_list_view.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::int32_t kMetal = 1 << 20, kWood = 1 << 21, kStone = 1 << 22;

// The fixture map, with the flags of its records as given.
std::string MapBytes(std::int32_t wall, std::int32_t floor, std::int32_t hidden_wall,
                     std::size_t gap = 0) {
  MapBuilder map;
  map.Texture("textures/a/wall", wall)
      .Texture("textures/a/floor", floor)
      .Texture("noshader", kMetal, 0)
      .Texture("textures/a/wall", hidden_wall, 2)
      .Texture("textures/a/sky", kStone | 4, 0)
      .Lump(0, "{ \"classname\" \"worldspawn\" }")
      .Gap(gap);
  return map.Build();
}

const char kGameText[] = "Your map has been updated. Click Next to run \"%s\"...";
const char kNoneText[] =
    "Your map has been updated to include the new surface flags. Click Next...";

QString GameText(const char* mod) { return QString(kGameText).replace("%s", mod); }

// A descriptor of `path` opened for reading only, holding the lock that
// any reader of the file may take (a game holding the map open may).
class ReadersLock {
 public:
  explicit ReadersLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0) << path;
  }
  ~ReadersLock() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Runs `look` on the window's thread as soon as `ready` holds, polled while
// the window handles its events.
void WhenTrue(QTimer& poll, std::function<bool()> ready, std::function<void()> look) {
  QObject::connect(&poll, &QTimer::timeout,
                   [&poll, ready = std::move(ready), look = std::move(look)] {
                     if (!ready()) return;
                     poll.stop();
                     look();
                   });
  poll.start(1);
}

class UpdatePageTest : public WizardTest {
 protected:
  struct Options {
    bool update_aas = false;
    bool load_map = true;
    bool compiler = true;  // a file at the compiler's path
    bool game_usable = true;
    std::string map_folder = "game/tarvo/maps/";
    std::string map_name = "m1.bsp";
  };

  void StartWith(const Options& o) {
    game = MakeGameInstallation(dir.File("game/"));
    std::filesystem::create_directories(dir.File("tools"));
    compiler = dir.File("tools/bspc");
    if (o.compiler) WriteFile(compiler, "#!/bin/sh\n");
    std::filesystem::create_directories(dir.File(o.map_folder));
    map = WriteMapFile(dir.File(o.map_folder + o.map_name), MapBytes(0, kMetal | 1, kWood));
    WriteFile(Bin("tarvose2.ini"), SettingsText(o.game_usable ? game : dir.File("nowhere/quake3"),
                                                compiler, map, o.update_aas, o.load_map));
    arguments = {"/DEBUG"};
    Start();
    if (!o.game_usable) Click(Control<SkinLabel>("ToStep1"));
    Click(Control<SpeedButton>("btnProcess"));
    ASSERT_FALSE(Control<SkinLabel>("EndStep1")->isHidden());
    FinishFades();
  }

  // On Step 2: the wall becomes Stone through the box, the floor Wood
  // through the menu; then on to Step 3.
  void EditAndGoToStep3() {
    Click(Control<QPushButton>("btnNext"));
    ASSERT_EQ(ShownPage(), Page::kEdit);
    const int floor = 0, wall = 1;
    ASSERT_EQ(RowTexture(TextureList(), wall), "textures/a/wall");
    PickMaterial(wall, 3);
    ClickAt(TextureList()->viewport(), RowRect(floor).center());
    emit TextureList()->customContextMenuRequested(RowRect(floor).center());
    ASSERT_TRUE(Control<QMenu>("MatMenu")->isVisible());
    Control<QMenu>("MatMenu")->actions()[2]->trigger();
    Control<QMenu>("MatMenu")->hide();
    ASSERT_EQ(RowMaterial(TextureList(), floor), "Wood");
    Click(Control<QPushButton>("btnNext"));
    ASSERT_EQ(ShownPage(), Page::kUpdate);
  }

  std::string Written() const { return MapBytes(kStone, kWood | 1, kStone); }

  std::vector<std::string> LogFrom(const std::string& first) const {
    auto at = std::find_if(form->Model().log().lines.begin(), form->Model().log().lines.end(),
                           [&](const std::string& line) { return line.rfind(first, 0) == 0; });
    return std::vector<std::string>(at, form->Model().log().lines.end());
  }

  std::string game;
  std::string compiler;
  std::string map;
};

TEST_F(UpdatePageTest, NextWritesTheChosenMaterialsIntoTheMap) {
  StartWith({});
  EditAndGoToStep3();
  ASSERT_TRUE(form->Model().progress().list_changed);
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ReadFile(map), Written());
  EXPECT_FALSE(std::filesystem::exists(dir.File("game/tarvo/maps/$tarvose2$.tmp")));
  EXPECT_TRUE(Control<SkinLabel>("EndStep1")->isHidden());
  EXPECT_FALSE(Control<SkinLabel>("EndStep3")->isHidden());
  EXPECT_FALSE(form->Model().progress().list_changed);
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), GameText("Tarvo Surfaces"));
  // The caption fades in from the background.
  EXPECT_TRUE(Control<QTimer>("Fade_Timer1")->isActive());
  std::vector<std::string> log = LogFrom("> Saving map file ");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_THAT(log[0], StartsWith("> Saving map file " + map + "... ["));
  EXPECT_THAT(log[1], StartsWith("  Done. ["));
  EXPECT_EQ(log[1].back(), ']');
  // Nothing is started by the write, and closing asks nothing.
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_TRUE(CloseWindow());
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(UpdatePageTest, TheWriteOfALargeMapShowsHowFarItHasCome) {
  StartWith({});
  // The same textures with 5 MiB between the lumps (from 4 MiB on, a
  // write shows its progress).
  const std::string large = MapBytes(0, kMetal | 1, kWood, std::size_t{5} << 20);
  WriteFile(map, large);
  Click(Control<SpeedButton>("btnProcess"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(ShownPage(), Page::kUpdate);
  // Every status the line shows during the write, and, as the finished
  // copy takes the map's place, the cursor.
  QStringList statuses;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QString now = Control<SkinLabel>("StatusBar")->text();
    if (statuses.isEmpty() || statuses.back() != now) statuses.push_back(now);
  });
  watch.start(0);
  WriteGate gate;
  env.SetOnRename([&](const std::string&, const std::string& to) {
    if (to == map) gate.Reached();
  });
  Qt::CursorShape cursor = Qt::ArrowCursor;
  QString at_rename;
  gate.WhenReached([&] {
    at_rename = Control<SkinLabel>("StatusBar")->text();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    cursor = QGuiApplication::overrideCursor()->shape();
  });
  Click(Control<QPushButton>("btnNext"));
  watch.stop();
  ASSERT_TRUE(gate.looked);
  EXPECT_EQ(at_rename, "Writing the map to disk...");
  // The shares of the copy, growing, then the flush.
  int last_percent = -1;
  bool on_disk = false;
  for (const QString& status : statuses) {
    if (status.isEmpty()) continue;
    if (status == "Writing the map to disk...") {
      on_disk = true;
      continue;
    }
    ASSERT_TRUE(status.startsWith("Writing the map... ")) << status.toStdString();
    EXPECT_FALSE(on_disk) << status.toStdString();
    const int percent = status.mid(19).chopped(1).toInt();
    EXPECT_GT(percent, last_percent);
    last_percent = percent;
  }
  EXPECT_EQ(cursor, Qt::WaitCursor);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(form->Model().progress().map, MapProgress::kWritten);
  EXPECT_EQ(ReadFile(map).size(), large.size());
}

TEST_F(UpdatePageTest, ASmallMapIsWrittenWithoutProgress) {
  StartWith({});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  // Only the flush and the rename are shown.
  QString status = "not renamed";
  WriteGate gate;
  env.SetOnRename([&](const std::string&, const std::string& to) {
    if (to == map) gate.Reached();
  });
  gate.WhenReached([&] { status = Control<SkinLabel>("StatusBar")->text(); });
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(status, "Writing the map to disk...");
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
}

TEST_F(UpdatePageTest, AnUnchangedListStillAppliesTheShownMaterials) {
  StartWith({});
  // The floor's flags (Metal and bit 0) make Metal; the wall is Undefined.
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ReadFile(map), MapBytes(0, kMetal | 1, 0));
}

TEST_F(UpdatePageTest, WithEverythingWantedNextRunsCompilerGameAndReturns) {
  StartWith({.update_aas = true});
  EditAndGoToStep3();
  Click(Control<QPushButton>("btnNext"));  // the map
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(),
            "Your map has been updated. Click Next to update the m1.aas file...");
  Click(Control<QPushButton>("btnNext"));  // the compiler
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, compiler);
  EXPECT_THAT(launcher.starts[0].arguments, ElementsAre("-bsp2aas", map));
  EXPECT_EQ(launcher.starts[0].working_folder, dir.File("tools"));
  EXPECT_TRUE(form->Model().progress().aas_built);
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), GameText("Tarvo Surfaces"));
  Click(Control<QPushButton>("btnNext"));  // the game
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[1].program, game);
  EXPECT_THAT(launcher.starts[1].arguments,
              ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", "tarvo", "+devmap", "m1"));
  EXPECT_EQ(launcher.starts[1].working_folder, dir.File("game"));
  EXPECT_TRUE(form->Model().progress().game_started);
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), kNoneText);
  Click(Control<QPushButton>("btnNext"));  // back to Step 1
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_EQ(ListRows(), 0);
  EXPECT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(ReadFile(map), Written());
  std::vector<std::string> log = LogFrom("> Running ");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "> Running \"bspc  -bsp2aas " + map + "\" in dir " + dir.File("tools") + "...");
  EXPECT_EQ(log[1], "  Result: ok (42)");
  EXPECT_EQ(log[2], "> Running \"quake3  +set sv_pure 0 +set fs_game tarvo +devmap m1\" in dir " +
                        dir.File("game") + "...");
  EXPECT_EQ(log[3], "  Result: ok (42)");
}

// Each row of the table of Step 3: the toggles, what Next starts and the
// captions on the way.
struct LaunchCase {
  const char* name;
  bool update_aas;
  bool load_map;
  std::vector<std::string> starts;  // the programs' file names, in order
  std::vector<QString> captions;    // after the write and after each start
};

class LaunchTableTest : public UpdatePageTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTableTest, NextWalksThroughThePendingActions) {
  const LaunchCase& c = GetParam();
  StartWith({.update_aas = c.update_aas, .load_map = c.load_map});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));  // the write
  for (std::size_t i = 0; i < c.captions.size(); ++i) {
    EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), c.captions[i]) << i;
    EXPECT_EQ(ShownPage(), Page::kUpdate);
    Click(Control<QPushButton>("btnNext"));
  }
  EXPECT_EQ(ShownPage(), Page::kImport);
  std::vector<std::string> started;
  for (const auto& s : launcher.starts) started.push_back(FileNamePart(s.program));
  EXPECT_EQ(started, c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    States, LaunchTableTest,
    ::testing::Values(
        LaunchCase{"Both",
                   true,
                   true,
                   {"bspc", "quake3"},
                   {"Your map has been updated. Click Next to update the m1.aas file...",
                    GameText("Tarvo Surfaces"), kNoneText}},
        LaunchCase{
            "CompilerOnly",
            true,
            false,
            {"bspc"},
            {"Your map has been updated. Click Next to update the m1.aas file...", kNoneText}},
        LaunchCase{"GameOnly", false, true, {"quake3"}, {GameText("Tarvo Surfaces"), kNoneText}},
        LaunchCase{"Neither", false, false, {}, {kNoneText}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdatePageTest, AMapOfBaseq3StartsTheStandardGame) {
  StartWith({.map_folder = "game/baseq3/maps/"});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Control<QComboBox>("cmbModList")->currentText(), "Standard Q3");
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), GameText("Standard Q3"));
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_THAT(launcher.starts[0].arguments,
              ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", "baseq3", "+devmap", "m1"));
}

// On POSIX ":" is a character of a name: "dm:17.bsp" is the map dm:17 of
// the mod it lies in.
TEST_F(UpdatePageTest, AMapNamedWithAColonStartsThatMapInItsMod) {
  StartWith({.map_name = "dm:17.bsp"});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Control<QComboBox>("cmbModList")->currentText(), "Tarvo Surfaces");
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_THAT(launcher.starts[0].arguments,
              ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", "tarvo", "+devmap", "dm:17"));
}

TEST_F(UpdatePageTest, AMapOutsideAnyModFallsBackToTheStandardGame) {
  StartWith({.map_folder = "elsewhere/maps/"});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Control<QComboBox>("cmbModList")->currentText(), "Standard Q3");
  // The mod list has the focus, as the run-game toggle is on.
  EXPECT_EQ(QApplication::focusWidget(), Control<QComboBox>("cmbModList"));
}

TEST_F(UpdatePageTest, TogglesAndTheModListChangeTheCaptionAtOnce) {
  StartWith({});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(Control<SkinLabel>("EndStep3")->text(), GameText("Tarvo Surfaces"));
  // Another mod.
  QTest::keyClick(Control<QComboBox>("cmbModList"), Qt::Key_Up);
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), GameText("Standard Q3"));
  Click(Control<SpeedButton>("btnToggleRunQ3"));
  EXPECT_FALSE(Control<QComboBox>("cmbModList")->isEnabled());
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), kNoneText);
  Click(Control<SpeedButton>("btnToggleRunBspc"));
  EXPECT_TRUE(form->Model().settings().UpdateAAS);
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(),
            "Your map has been updated. Click Next to update the m1.aas file...");
  EXPECT_EQ(Control<SpeedButton>("btnToggleRunBspc")->Glyph().toImage(),
            Control<QLabel>("img_on")->pixmap().toImage());
  Click(Control<SpeedButton>("btnToggleRunQ3"));
  Click(Control<SpeedButton>("btnToggleRunBspc"));
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), GameText("Standard Q3"));
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].arguments[5], "baseq3");
  // Switching off and on again does not repeat what was done.
  Click(Control<SpeedButton>("btnToggleRunQ3"));
  Click(Control<SpeedButton>("btnToggleRunQ3"));
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), kNoneText);
}

TEST_F(UpdatePageTest, WithoutModsTheGameIsNeverOffered) {
  StartWith({.game_usable = false});
  ASSERT_TRUE(form->Model().mods().empty());
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  EXPECT_TRUE(Control<QComboBox>("cmbModList")->isHidden());
  EXPECT_TRUE(Control<SpeedButton>("btnToggleRunQ3")->isHidden());
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Control<SkinLabel>("EndStep3")->text(), kNoneText);
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_TRUE(launcher.starts.empty());
}

TEST_F(UpdatePageTest, ACompilerInARootFolderRunsInThatRoot) {
  struct Case {
    const char* compiler;
    const char* program_file;
    const char* folder;
  } cases[] = {
      {"/bspc", "bspc", "/"},
      {"/Tools/bspc", "bspc", "/Tools"},
#ifdef _WIN32
      {"C:\\bspc.exe", "bspc.exe", "C:\\"},
      {"C:\\Tools\\bspc.exe", "bspc.exe", "C:\\Tools"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compiler);
    StartWith({.update_aas = true, .compiler = false});
    env.SetImaginedFiles({c.compiler});
    dialogs.file_answers.push_back(c.compiler);
    Click(Control<SkinLabel>("ToOptions"));
    Click(Control<SpeedButton>("btnLocateBspc"));
    Click(Control<SkinLabel>("ToStep1"));
    for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, c.compiler);
    EXPECT_EQ(launcher.starts[0].working_folder, c.folder);
    EXPECT_EQ(form->Model().log().lines[form->Model().log().lines.size() - 2],
              std::string("> Running \"") + c.program_file + "  -bsp2aas " + map + "\" in dir " +
                  c.folder + "...");
    form.reset();
    launcher.starts.clear();
  }
}

TEST_F(UpdatePageTest, AMissingCompilerSendsTheUserToTheMiscPageAndBack) {
  StartWith({.update_aas = true, .compiler = false});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  std::filesystem::create_directories(dir.File("other"));
  const std::string chosen = dir.File("other/bspc");
  WriteFile(chosen, "#!/bin/sh\n");
  ::chmod(chosen.c_str(), 0755);
  dialogs.file_answers.push_back(chosen);
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kMisc);
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title, "Locate bspc.exe...");
  EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text().toStdString(), chosen);
  EXPECT_FALSE(form->Model().progress().aas_built);
  EXPECT_TRUE(launcher.starts.empty());
  // Back returns to Step 3 while the launch is pending.
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, chosen);
  EXPECT_EQ(launcher.starts[0].working_folder, dir.File("other"));
}

TEST_F(UpdatePageTest, TheStatusOfAMissingCompilerStaysWhenTheDialogIsCancelled) {
  StartWith({.update_aas = true, .compiler = false});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Invalid path to bspc.exe");
  EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text().toStdString(), compiler);
}

TEST_F(UpdatePageTest, BackFromTheMiscPageGoesToStep1WhenNothingIsPending) {
  StartWith({});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));  // the write; the game is pending
  Click(Control<SkinLabel>("ToOptions"));
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  Click(Control<QPushButton>("btnNext"));  // the game
  Click(Control<SkinLabel>("ToOptions"));
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kImport);
}

TEST_F(UpdatePageTest, AfterTheWriteStep2IsClosed) {
  StartWith({});
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnNext"));
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "You must select a map and process it first");
  EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::kInformation));
  // Choosing another map keeps the written state.
  Click(Control<SkinLabel>("ToStep1"));
  dialogs.file_answers.push_back(dir.File("game/baseq3/maps/other.bsp"));
  Click(Control<SpeedButton>("btnLocateBSP"));
  EXPECT_TRUE(Control<SkinLabel>("EndStep1")->isHidden());
  EXPECT_FALSE(Control<SkinLabel>("EndStep3")->isHidden());
  Click(Control<SkinLabel>("ToStep3"));
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  EXPECT_EQ(Control<QComboBox>("cmbModList")->currentText(), "Standard Q3");
}

TEST_F(UpdatePageTest, AFailedStartIsReportedOnlyInTheLog) {
  StartWith({.update_aas = true});
  launcher.results = {kStartFileNotFound, kStartAccessDenied};
  for (int i = 0; i < 5; ++i) Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(launcher.starts.size(), 2u);
  EXPECT_TRUE(form->Model().progress().aas_built);
  EXPECT_TRUE(form->Model().progress().game_started);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  std::vector<std::string> log = LogFrom("> Running ");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "  Result: ERROR (2)");
  EXPECT_EQ(log[3], "  Result: ERROR (5)");
}

TEST_F(UpdatePageTest, AMapNameThatWouldCommandTheGameIsNotHandedOver) {
  StartWith({.map_name = "m1;quit.bsp"});
  for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_TRUE(form->Model().progress().game_started);
  EXPECT_THAT(
      dialogs.errors,
      ElementsAre("The game cannot be started on the map \"m1;quit\": it holds \";\", "
                  "which ends a console command.\rRename the map to start the game on it."));
  EXPECT_TRUE(dialogs.questions.empty());
  std::vector<std::string> log = LogFrom("> Running ");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_THAT(log[0], HasSubstr("+devmap m1;quit\""));
  EXPECT_EQ(log[1], "  Result: ERROR (13)");
  // The next Next goes back to Step 1.
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kImport);
}

TEST_F(UpdatePageTest, AModFolderThatWouldCommandTheGameIsNotHandedOver) {
  std::filesystem::create_directories(dir.File("game/x+devmap q3dm1/maps"));
  WriteFile(dir.File("game/x+devmap q3dm1/x.pk3"), "PK");
  StartWith({.map_folder = "game/x+devmap q3dm1/maps/"});
  for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_THAT(dialogs.errors,
              ElementsAre("The game cannot be started in the mod folder \"x+devmap q3dm1\": it "
                          "holds \"+\", which starts a new console command.\rChoose another mod."));
}

TEST_F(UpdatePageTest, AMapTheGameWouldNotFindIsCopiedWhereItLooksOnlyOnYes) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    std::filesystem::remove_all(Home());
    std::filesystem::create_directories(Home());
    launcher.starts.clear();
    dialogs.questions.clear();
    dialogs.confirm_answers = {yes};
    StartWith({.map_folder = "work/maps/"});
    for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
    const std::string target = Home() + "/.q3a/baseq3/maps/m1.bsp";
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].toStdString(),
              "The game looks for the map m1 only in the maps folder of the mod: " + Home() +
                  "/.q3a/baseq3/maps or " + dir.File("game/baseq3/maps") + ".\rCopy m1.bsp into " +
                  Home() +
                  "/.q3a/baseq3/maps before the game starts?\rNo starts the game without "
                  "copying.");
    EXPECT_EQ(std::filesystem::exists(target), yes);
    if (yes) {
      EXPECT_EQ(ReadFile(target), ReadFile(map));
    }
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_THAT(launcher.starts[0].arguments,
                ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", "baseq3", "+devmap", "m1"));
    EXPECT_TRUE(dialogs.errors.empty());
  }
  // A copy already there is named in the question, and replaced on Yes.
  WriteFile(map, MapBytes(kWood, 0, 0));
  dialogs.questions.clear();
  dialogs.confirm_answers = {true};
  StartWith({.map_folder = "work/maps/"});
  for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_THAT(dialogs.questions[0].toStdString(),
              HasSubstr("maps (replacing the one there) before"));
  EXPECT_EQ(ReadFile(Home() + "/.q3a/baseq3/maps/m1.bsp"), ReadFile(map));
}

// Yes to the copy through the window: the bot file beside the map goes
// with it, or is built for the copy when it is to be rebuilt; the folders
// made for it have the user's usual permissions.
TEST_F(UpdatePageTest, TheCopiedMapTakesItsBotFileOrHasItBuiltThere) {
  struct Case {
    const char* name;
    bool update_aas;
    mode_t umask;
  } cases[] = {{"taken along", false, 022}, {"built for the copy", true, 027}};
  const mode_t saved = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Home());
    std::filesystem::create_directories(Home());
    ::umask(c.umask);
    launcher.starts.clear();
    dialogs.questions.clear();
    dialogs.confirm_answers = {true};
    StartWith({.update_aas = c.update_aas, .map_folder = "work/maps/"});
    const std::string aas = dir.File("work/maps/m1.aas");
    WriteFile(aas, "EAAS");
    for (int i = 0; i < (c.update_aas ? 5 : 4); ++i) Click(Control<QPushButton>("btnNext"));
    ::umask(saved);
    const std::string maps = Home() + "/.q3a/baseq3/maps";
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_THAT(dialogs.questions[0].toStdString(),
                HasSubstr(c.update_aas ? "Copy m1.bsp into " + maps +
                                             " and build its bot file "
                                             "m1.aas there before the game starts?"
                                       : "Copy m1.bsp and its bot file m1.aas into " + maps +
                                             " before the game starts?"));
    EXPECT_EQ(ReadFile(maps + "/m1.bsp"), ReadFile(map));
    for (const std::string& made : {Home() + "/.q3a", Home() + "/.q3a/baseq3", maps}) {
      struct stat st;
      ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
      EXPECT_EQ(st.st_mode & 0777, 0777u & ~c.umask) << made;
    }
    if (c.update_aas) {
      // The compiler writes the bot file beside the copy the game loads;
      // the old one is not copied.
      ASSERT_EQ(launcher.starts.size(), 2u);
      EXPECT_EQ(launcher.starts[0].program, compiler);
      EXPECT_EQ(launcher.starts[0].arguments.back(), maps + "/m1.bsp");
      EXPECT_FALSE(std::filesystem::exists(maps + "/m1.aas"));
    } else {
      ASSERT_EQ(launcher.starts.size(), 1u);
      EXPECT_EQ(ReadFile(maps + "/m1.aas"), "EAAS");
    }
    EXPECT_EQ(launcher.starts.back().arguments.back(), "m1");
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

TEST_F(UpdatePageTest, AMapWhereTheGameLooksIsStartedWithoutAQuestion) {
  StartWith({});
  for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(launcher.starts.size(), 1u);
}

TEST_F(UpdatePageTest, SaysWhenTheBotFileBesideTheMapIsOutOfDate) {
  struct Case {
    const char* name;
    bool update_aas;
    bool aas_file;
    const char* before_write;  // empty: the note is hidden
    const char* after_write;
  } cases[] = {
      {"stale", false, true,
       "m1.aas will be out of date: switch on the .aas update above to rebuild it.",
       "m1.aas is out of date now: switch on the .aas update above to rebuild it."},
      {"rebuilt", true, true, "", ""},
      {"none", false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(dir.File("game/tarvo/maps"));
    std::filesystem::remove(dir.File("game/tarvo/maps/m1.aas"));
    if (c.aas_file) WriteFile(dir.File("game/tarvo/maps/m1.aas"), "EAAS");
    StartWith({.update_aas = c.update_aas});
    SkinLabel* note = Control<SkinLabel>("StaleAasNote");
    Click(Control<QPushButton>("btnNext"));
    Click(Control<QPushButton>("btnNext"));
    ASSERT_EQ(ShownPage(), Page::kUpdate);
    EXPECT_EQ(note->isHidden(), std::string(c.before_write).empty());
    if (!note->isHidden()) {
      EXPECT_EQ(note->text().toStdString(), c.before_write);
    }
    Click(Control<QPushButton>("btnNext"));
    EXPECT_EQ(note->isHidden(), std::string(c.after_write).empty());
    if (!note->isHidden()) {
      EXPECT_EQ(note->text().toStdString(), c.after_write);
    }
    if (c.aas_file && !c.update_aas) {
      // Switching the rebuild on hides the note; off again shows it.
      Click(Control<SpeedButton>("btnToggleRunBspc"));
      EXPECT_TRUE(note->isHidden());
      Click(Control<SpeedButton>("btnToggleRunBspc"));
      EXPECT_FALSE(note->isHidden());
    }
  }
}

TEST_F(UpdatePageTest, TheCompilerOptionsComeBeforeTheSwitch) {
  StartWith({.update_aas = true});
  ASSERT_TRUE(CloseWindow());
  std::string settings = ReadFile(Bin("tarvose2.ini"));
  settings.replace(settings.find("BspcOptions=\r\n"), 14,
                   "BspcOptions=-forcesidesvisible -optimize\r\n");
  WriteFile(Bin("tarvose2.ini"), settings);
  launcher.starts.clear();
  Start();
  Click(Control<SpeedButton>("btnProcess"));
  for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));
  ASSERT_GE(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, compiler);
  EXPECT_THAT(launcher.starts[0].arguments,
              ElementsAre("-forcesidesvisible", "-optimize", "-bsp2aas", map));
}

// The game started for a map in a mod of each installation map makers
// have: the program chosen (a wrapper, not the engine behind it), the mod's
// folder and the map, in the program's folder, without a question.
TEST_F(UpdatePageTest, TheGameStartsInEveryLayout) {
  const std::string root = dir.File("root");
  struct Case {
    const char* layout;
    const char* mod;
    const char* mod_description;
    std::string maps;  // where the map lies
  } cases[] = {
      {"upstream ioquake3", "mymod", "My Mod", "/opt/quake3/mymod/maps/"},
      {"debian ioquake3", "tarvo", "tarvo", "/home/mapper/.q3a/tarvo/maps/"},
      {"debian quake3", "baseq3", "Standard Q3", "/home/mapper/.q3a/baseq3/maps/"},
      {"upstream openarena", "missionpack", "missionpack", "/opt/openarena/missionpack/maps/"},
      {"debian openarena", "tarvo", "Tarvo Surfaces", "/home/mapper/.openarena/tarvo/maps/"},
      {"upper-case archives", "loud", "Loud", "/opt/quake3/loud/maps/"},
      {"mod in home path", "homemod", "homemod", "/home/mapper/.q3a/homemod/maps/"},
  };
  home = root + "/home/mapper";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    std::filesystem::remove_all(root);
    const GameLayout layout = GameLayoutNamed(c.layout, root);
    InstallOnDisk(layout);
    std::filesystem::create_directories(root + c.maps);
    const std::string map_path = WriteMapFile(root + c.maps + "m1.bsp", MapBytes(0, kMetal, 0));
    WriteFile(Bin("tarvose2.ini"), SettingsText(layout.program, "", map_path));
    launcher.starts.clear();
    Start();
    ASSERT_EQ(ShownPage(), Page::kImport);
    Click(Control<SpeedButton>("btnProcess"));
    for (int i = 0; i < 3; ++i) Click(Control<QPushButton>("btnNext"));
    EXPECT_EQ(Control<QComboBox>("cmbModList")->currentText().toStdString(), c.mod_description);
    Click(Control<QPushButton>("btnNext"));
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, layout.program);
    EXPECT_THAT(launcher.starts[0].arguments,
                ElementsAre("+set", "sv_pure", "0", "+set", "fs_game", c.mod, "+devmap", "m1"));
    EXPECT_EQ(launcher.starts[0].working_folder, WorkingFolderOf(layout.program));
  }
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(UpdatePageTest, AFailedWriteLeavesTheMapAndTriesAgain) {
  StartWith({});
  EditAndGoToStep3();
  env.FailCreate(true);
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(dir.File("game/tarvo/maps/"))));
  EXPECT_EQ(ReadFile(map), MapBytes(0, kMetal | 1, kWood));
  EXPECT_FALSE(Control<SkinLabel>("EndStep1")->isHidden());
  EXPECT_TRUE(Control<SkinLabel>("EndStep3")->isHidden());
  EXPECT_TRUE(form->Model().progress().list_changed);
  EXPECT_TRUE(LogFrom("  Done.").empty());
  env.FailCreate(false);
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ReadFile(map), Written());
  EXPECT_FALSE(Control<SkinLabel>("EndStep3")->isHidden());
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(UpdatePageTest, AFailedRenameLeavesTheMap) {
  StartWith({});
  EditAndGoToStep3();
  env.FailPath(FaultPoint::kRename, map);
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(ReadFile(map), MapBytes(0, kMetal | 1, kWood));
  EXPECT_TRUE(Control<SkinLabel>("EndStep3")->isHidden());
}

TEST_F(UpdatePageTest, AMapThatChangedOnDiskIsPatchedWhereItsRecordsAreNow) {
  StartWith({});
  EditAndGoToStep3();
  // Another program rewrote the map meanwhile, its lumps further back; the
  // user writes it anyway.
  WriteFile(map, MapBytes(0, kMetal | 1, kWood, 40));
  dialogs.choice_answers = {1};
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(dialogs.choices.size(), 1u);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(ReadFile(map), MapBytes(kStone, kWood | 1, kStone, 40));
}

TEST_F(UpdatePageTest, AMapThatIsNoMapAnyMoreIsLeftAlone) {
  StartWith({});
  EditAndGoToStep3();
  WriteFile(map, std::string(200, 'x'));
  // Written anyway, it is still refused.
  dialogs.choice_answers = {1};
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(dialogs.choices.size(), 1u);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(ReadFile(map), std::string(200, 'x'));
  EXPECT_TRUE(Control<SkinLabel>("EndStep3")->isHidden());
}

TEST_F(UpdatePageTest, ProcessingAgainResetsTheFollowUps) {
  StartWith({.update_aas = true});
  for (int i = 0; i < 5; ++i) Click(Control<QPushButton>("btnNext"));  // write, compiler, game
  ASSERT_TRUE(form->Model().progress().game_started);
  Click(Control<SkinLabel>("ToStep1"));
  Click(Control<SpeedButton>("btnProcess"));
  EXPECT_FALSE(form->Model().progress().aas_built);
  EXPECT_FALSE(form->Model().progress().game_started);
  EXPECT_TRUE(Control<SkinLabel>("EndStep3")->isHidden());
  for (int i = 0; i < 5; ++i) Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(launcher.starts.size(), 4u);
}

// A batch update between Process and the write would be undone by the
// write without a word: the write asks first, and each answer does what it
// says.
TEST_F(UpdatePageTest, AMapChangedByAnotherProgramSinceItWasProcessedIsWrittenOnlyWhenTheUserSays) {
  // The batch gives the wall Glass (bits 20 and 21), as tarvose_mini would.
  const std::string batch_written = MapBytes(kMetal | kWood, kMetal | 1, kMetal | kWood);
  struct Case {
    const char* what;
    int answer;
    std::string map_after;
    Page page_after;
    MapProgress progress_after;
    QString status;
  } cases[] = {
      {"process again", 0, batch_written, Page::kEdit, MapProgress::kProcessed,
       "The map was processed again"},
      {"write anyway", 1, Written(), Page::kUpdate, MapProgress::kWritten, ""},
      {"cancel", 2, batch_written, Page::kUpdate, MapProgress::kProcessed,
       "The map was not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith({});
    EditAndGoToStep3();
    SurfaceParms parms;
    LoadSurfaceParms(Env::Default(), Bin("surfaceflags.ini"), parms);
    StringList library;
    library.Add("textures/a/wall=Glass");
    ASSERT_EQ(UpdateMapFlags(Env::Default(), map, library, parms, {}), 2);
    ASSERT_EQ(ReadFile(map), batch_written);
    dialogs.choice_answers = {c.answer};
    Click(Control<QPushButton>("btnNext"));
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_THAT(dialogs.choices[0], ElementsAre("&Process again", "&Write anyway", "Cancel"));
    EXPECT_EQ(dialogs.questions.back(),
              "m1.bsp has changed since it was processed: another program wrote it.\r"
              "Writing the texture list now would undo that program's changes.");
    EXPECT_EQ(ReadFile(map), c.map_after);
    EXPECT_EQ(ShownPage(), c.page_after);
    EXPECT_EQ(form->Model().progress().map, c.progress_after);
    EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), c.status);
    EXPECT_TRUE(dialogs.errors.empty());
    if (c.answer == 0) {
      // The list shows the map as the batch left it.
      QTreeView* list = TextureList();
      std::string wall;
      for (int i = 0; i < list->model()->rowCount(); ++i) {
        if (RowTexture(list, i) == "textures/a/wall") wall = RowMaterial(list, i);
      }
      EXPECT_EQ(wall, "Glass");
      // Written now, without a question: it is the map processed.
      Click(Control<QPushButton>("btnNext"));
      Click(Control<QPushButton>("btnNext"));
      EXPECT_EQ(form->Model().progress().map, MapProgress::kWritten);
      EXPECT_EQ(dialogs.choices.size(), 1u);
    }
    if (c.answer == 2) {
      // Next asks again.
      Click(Control<QPushButton>("btnNext"));
      EXPECT_EQ(dialogs.choices.size(), 2u);
      EXPECT_EQ(ReadFile(map), batch_written);
    }
    form.reset();
    dialogs = FakeDialogs();
  }
}

// A program holding the map open and locked keeps the write waiting: the
// window says so and answers meanwhile, and the wait ends when the user
// stops it (Cancel, or Esc), when the program lets go, or when the window
// is closed (which then asks its close question).
TEST_F(UpdatePageTest, TheWaitForAMapAnotherProgramHoldsCanBeStoppedOrWaitedOut) {
  enum class End { kCancelButton, kEscape, kLetGo, kClose };
  struct Case {
    const char* what;
    End end;
  } cases[] = {{"Cancel", End::kCancelButton},
               {"Esc", End::kEscape},
               {"let go", End::kLetGo},
               {"close", End::kClose}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith({});
    EditAndGoToStep3();
    const std::string before = ReadFile(map);
    auto lock = std::make_unique<ReadersLock>(map);
    QTimer poll;
    bool looked = false;
    WhenTrue(
        poll, [&] { return Control<SkinLabel>("WaitNote")->isVisible(); },
        [&] {
          looked = true;
          EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Waiting for the map...");
          EXPECT_THAT(Control<SkinLabel>("WaitNote")->text().toStdString(),
                      HasSubstr("A program holding the map open blocks the write"));
          EXPECT_TRUE(Control<QPushButton>("btnCancelWait")->isVisible());
          // The window answers: another action is refused with a beep.
          const std::size_t beeps = dialogs.beeps.size();
          Click(Control<SkinLabel>("ToStep1"));
          EXPECT_EQ(ShownPage(), Page::kUpdate);
          EXPECT_EQ(dialogs.beeps.size(), beeps + 1);
          switch (c.end) {
            case End::kCancelButton:
              Click(Control<QPushButton>("btnCancelWait"));
              break;
            case End::kEscape:
              PressKey(Qt::Key_Escape);
              break;
            case End::kLetGo:
              lock->Release();
              break;
            case End::kClose:
              EXPECT_FALSE(form->close());
              break;
          }
        });
    Click(Control<QPushButton>("btnNext"));
    ASSERT_TRUE(looked);
    if (c.end == End::kClose) {
      // The close follows the stopped wait: the list is still unsaved, so it
      // asks first; the answer No closes the window, the map unchanged.
      EXPECT_TRUE(form->isVisible());
      QApplication::processEvents();
      EXPECT_FALSE(form->isVisible());
      ASSERT_EQ(dialogs.questions.size(), 1u);
      EXPECT_TRUE(dialogs.questions[0].startsWith("Texture list for m1.bsp has changed"));
      EXPECT_EQ(ReadFile(map), before);
      form.reset();
      dialogs = FakeDialogs();
      continue;
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Control<SkinLabel>("WaitNote")->isHidden());
    EXPECT_TRUE(Control<QPushButton>("btnCancelWait")->isHidden());
    EXPECT_TRUE(dialogs.errors.empty());
    if (c.end == End::kLetGo) {
      EXPECT_EQ(ReadFile(map), Written());
      EXPECT_EQ(form->Model().progress().map, MapProgress::kWritten);
      EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
    } else {
      EXPECT_EQ(ReadFile(map), before);
      EXPECT_EQ(form->Model().progress().map, MapProgress::kProcessed);
      EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(),
                "The map was not written: the wait for it was stopped");
      // Nothing is left beside the map.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("game/tarvo/maps")),
                              std::filesystem::directory_iterator()),
                1);
      // Once the program lets go, Next writes it.
      lock->Release();
      Click(Control<QPushButton>("btnNext"));
      EXPECT_EQ(ReadFile(map), Written());
    }
    form.reset();
    dialogs = FakeDialogs();
  }
}

// While the map is flushed and renamed the window repaints and answers
// keys, the status line says the map is being written to disk, nothing can
// start a second write, and a close waits until the write has ended.
TEST_F(UpdatePageTest, TheWindowAnswersWhileTheMapIsWrittenToDisk) {
  StartWith({});
  EditAndGoToStep3();
  int renames = 0;
  WriteGate gate;
  env.SetOnRename([&](const std::string&, const std::string& to) {
    if (to != map) return;
    ++renames;
    gate.Reached();
  });
  gate.WhenReached([&] {
    EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Writing the map to disk...");
    // It repaints.
    int paints = 0;
    struct PaintCounter : QObject {
      int& count;
      explicit PaintCounter(int& c) : count(c) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
      }
    } counter(paints);
    Control<SkinLabel>("StatusBar")->installEventFilter(&counter);
    Control<SkinLabel>("StatusBar")->update();
    QApplication::processEvents();
    Control<SkinLabel>("StatusBar")->removeEventFilter(&counter);
    EXPECT_GE(paints, 1);
    // Keys and buttons are answered, with a beep: no second write, no
    // page switch.
    const std::size_t beeps = dialogs.beeps.size();
    PressKey(Qt::Key_Return);
    Click(Control<QPushButton>("btnNext"));
    AltKey(Qt::Key_1);
    EXPECT_EQ(dialogs.beeps.size(), beeps + 3);
    EXPECT_EQ(ShownPage(), Page::kUpdate);
    // A close waits.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
  });
  Click(Control<QPushButton>("btnNext"));
  ASSERT_TRUE(gate.looked);
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(ReadFile(map), Written());
  // The close asked for during the write follows it: nothing is left to
  // save, so the window closes without a question.
  QApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.questions.empty());
}

}  // namespace
}  // namespace tarvo::testing
