// The Misc page: locating the game and the map compiler, the switches and
// the links.
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>
#include <set>

#include "effects/fade.h"
#include "testing/game_fixtures.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using ::testing::ElementsAre;

#ifdef _WIN32
constexpr char kPrograms[] = "Windows executable (*.exe)";
constexpr char kProgramExtension[] = "exe";
constexpr char kProposedGame[] = "quake3.exe";
#else
constexpr char kPrograms[] = "Programs (*);;All files (*)";
constexpr char kProgramExtension[] = "";
constexpr char kProposedGame[] = "quake3";
#endif

class MiscPageTest : public WizardTest {
 protected:
  void StartOnMisc() {
    Start();
    Click(Control<SkinLabel>("ToOptions"));
  }

  std::vector<std::string> Mods() const {
    std::vector<std::string> mods;
    for (int i = 0; i < Control<QComboBox>("cmbModList")->count(); ++i) {
      mods.push_back(Control<QComboBox>("cmbModList")->itemText(i).toStdString());
    }
    return mods;
  }
};

TEST_F(MiscPageTest, LocatingTheGameProposesQuake3WhenNoneIsSet) {
  StartOnMisc();
  Click(Control<SpeedButton>("btnLocateQ3"));
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  const OpenFileRequest& r = dialogs.file_requests[0];
  EXPECT_EQ(r.title, "Locate Quake 3...");
  EXPECT_EQ(r.filter, kPrograms);
  EXPECT_EQ(r.default_extension, kProgramExtension);
  EXPECT_EQ(r.proposed_name, kProposedGame);
  EXPECT_EQ(r.folder, "");
  // Cancelled: nothing changes.
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text(), "[Click Browse...]");
  EXPECT_TRUE(dialogs.beeps.empty());
  EXPECT_EQ(Control<QComboBox>("cmbModList")->count(), 0);
}

TEST_F(MiscPageTest, ChoosingAGameFillsTheModList) {
  StartOnMisc();
  const std::string game = MakeGameInstallation(dir.File("game/"));
  dialogs.file_answers.push_back(game);
  Click(Control<SpeedButton>("btnLocateQ3"));
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text().toStdString(), game);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  EXPECT_THAT(Mods(), ElementsAre("Standard Q3", "Tarvo Surfaces"));
  // The next dialog opens in the game's folder and proposes the game.
  Click(Control<SpeedButton>("btnLocateQ3"));
  ASSERT_EQ(dialogs.file_requests.size(), 2u);
  EXPECT_EQ(dialogs.file_requests[1].proposed_name, game);
  EXPECT_EQ(dialogs.file_requests[1].folder, dir.File("game"));
}

TEST_F(MiscPageTest, ChoosingAgainLeavesTheModsOfTheLastGameOnce) {
  StartOnMisc();
  const std::string first = MakeGameInstallation(dir.File("one/"));
  const std::string second = MakeGameInstallation(dir.File("two/"));
  std::filesystem::create_directories(dir.File("two/extra"));
  WriteFile(dir.File("two/extra/x.pk3"), "PK");
  dialogs.file_answers = {first, first, second};
  for (int i = 0; i < 3; ++i) Click(Control<SpeedButton>("btnLocateQ3"));
  EXPECT_THAT(Mods(), ElementsAre("extra", "Standard Q3", "Tarvo Surfaces"));
  EXPECT_THAT(form->Model().mods().items(),
              ElementsAre("extra=extra", "Standard Q3=baseq3", "Tarvo Surfaces=tarvo"));
}

struct RejectedCase {
  const char* name;
  const char* path;  // relative to the test folder unless absolute
  const char* shown;
};

class RejectedGameTest : public MiscPageTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedGameTest, ReportsTheShortenedPath) {
  const RejectedCase& c = GetParam();
  InstallGame();
  StartOnMisc();
  const std::string before = Control<QLineEdit>("txtQuake3Exe")->text().toStdString();
  dialogs.file_answers.push_back(std::string(c.path));
  Click(Control<SpeedButton>("btnLocateQ3"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text().toStdString(),
            std::string("Invalid Q3 exe - ") + c.shown);
  EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::kInformation));
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text().toStdString(), before);
  EXPECT_THAT(Mods(), ElementsAre("Standard Q3", "Tarvo Surfaces"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RejectedGameTest,
    ::testing::Values(
        RejectedCase{"OtherName", "C:\\Games\\Quake III Arena\\quake4.exe", "C:\\...\\quake4.exe"},
        RejectedCase{"Short", "D:\\q3\\game.exe", "D:\\q3\\game.exe"},
        RejectedCase{"NoSeparatorInTail", "C:\\averyveryverylongfilename.exe",
                     "C:\\...rylongfilename.exe"},
        RejectedCase{"MissingFile", "/nowhere/q3/quake3", "/nowhere/q3/quake3"},
        RejectedCase{"PosixPath", "/home/someone/games/quake4", "/ho.../games/quake4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiscPageTest, AGameWithoutItsFirstArchiveIsRejected) {
  StartOnMisc();
  const std::string game = MakeGameInstallation(dir.File("game/"));
  std::filesystem::remove(dir.File("game/baseq3/pak0.pk3"));
  dialogs.file_answers.push_back(game);
  Click(Control<SpeedButton>("btnLocateQ3"));
  EXPECT_TRUE(Control<SkinLabel>("StatusBar")->text().startsWith("Invalid Q3 exe - "));
  EXPECT_EQ(Control<QComboBox>("cmbModList")->count(), 0);
}

// Each installation map makers have on Linux, installed below the test's
// folder, with the user's home folder of the layout.
TEST_F(MiscPageTest, TakesEveryLayoutWithTheModsOfBothPaths) {
  const std::string root = dir.File("root");
  struct Case {
    const char* layout;
    std::vector<std::string> mods;
    std::string found;
  } cases[] = {
      {"upstream ioquake3",
       {"My Mod", "Standard Q3"},
       "baseq3 in " + root + "/opt/quake3 and ~/.q3a"},
      {"debian ioquake3",
       {"Standard Q3", "tarvo"},
       "baseq3 in " + root + "/usr/lib/ioquake3 and ~/.q3a"},
      {"debian quake3",
       {"Standard Q3"},
       "baseq3 in " + root + "/usr/share/games/quake3 and ~/.q3a"},
      {"upstream openarena",
       {"baseoa", "missionpack"},
       "baseoa in " + root + "/opt/openarena and ~/.openarena"},
      {"debian openarena",
       {"baseoa", "missionpack", "Tarvo Surfaces"},
       "baseoa in " + root + "/usr/lib/openarena and ~/.openarena"},
      {"upper-case archives",
       {"Loud", "My Mod", "Standard Q3"},
       "baseq3 in " + root + "/opt/quake3 and ~/.q3a"},
      {"mod in home path",
       {"Home Copy", "homemod", "Standard Q3"},
       "baseq3 in " + root + "/opt/quake3 and ~/.q3a"},
  };
  home = root + "/home/mapper";
  StartOnMisc();
  for (const Case& c : cases) {
    // One installation at a time: several share their folders.
    std::filesystem::remove_all(root);
    const GameLayout layout = GameLayoutNamed(c.layout, root);
    InstallOnDisk(layout);
    dialogs.file_answers.push_back(layout.program);
    Click(Control<SpeedButton>("btnLocateQ3"));
    EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text().toStdString(), layout.program) << c.layout;
    EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "") << c.layout;
    EXPECT_EQ(Mods(), c.mods) << c.layout;
    EXPECT_EQ(Control<SkinLabel>("GameInstallation")->text().toStdString(), c.found) << c.layout;
  }
  EXPECT_TRUE(dialogs.beeps.empty());
}

TEST_F(MiscPageTest, SaysWhatARefusedGameLacks) {
  const std::string root = dir.File("root");
  for (const GameLayout& layout : GameLayouts(root)) InstallOnDisk(layout);
  std::filesystem::remove(root + "/usr/lib/openarena/baseoa/pak0.pk3");
  ::chmod((root + "/opt/quake3/ioquake3.x86_64").c_str(), 0644);
  WriteFile(root + "/opt/quake3/start.sh", "#!/bin/sh\necho \"$@\"\n");
  ::chmod((root + "/opt/quake3/start.sh").c_str(), 0755);
  const std::string game = InstallGame();
  struct Case {
    std::string program;
    std::string says;
  } cases[] = {
      {root + "/usr/games/openarena", "openarena: no baseoa/pak0.pk3 in " + root +
                                          "/usr/lib/openarena or " + Home() + "/.openarena"},
      {root + "/usr/lib/ioquake3/ioquake3",
       "ioquake3: no baseq3/pak0.pk3 in " + root + "/usr/lib/ioquake3 or " + Home() + "/.q3a"},
      {root + "/usr/games/openarena-server",
       "openarena-server: starts the dedicated server ioq3ded, not the game"},
      {root + "/opt/quake3/ioquake3.x86_64", "ioquake3.x86_64: not executable"},
      {root + "/opt/quake3/start.sh",
       "start.sh: neither a game engine nor a script that starts one"},
      {root + "/opt/quake3/missing", "missing: no such file"},
  };
  StartOnMisc();
  EXPECT_EQ(Control<SkinLabel>("GameInstallation")->text().toStdString(),
            "baseq3 in " + dir.File("game") + " and ~/.q3a");
  for (const Case& c : cases) {
    dialogs.file_answers.push_back(c.program);
    Click(Control<SpeedButton>("btnLocateQ3"));
    EXPECT_EQ(Control<SkinLabel>("GameInstallation")->text().toStdString(), c.says);
    EXPECT_TRUE(Control<SkinLabel>("StatusBar")->text().startsWith("Invalid Q3 exe - "));
    // The game in use stays.
    EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text().toStdString(), game);
    EXPECT_EQ(Mods(), (std::vector<std::string>{"Standard Q3", "Tarvo Surfaces"}));
  }
}

TEST_F(MiscPageTest, AtStartAnUnusableGameIsExplainedOnTheMiscPage) {
  const std::string game = MakeGameInstallation(dir.File("game/"));
  std::filesystem::remove(dir.File("game/baseq3/pak0.pk3"));
  WriteFile(Bin("tarvose2.ini"), SettingsText(game, "", ""));
  Start();
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Invalid quake3 path");
  const SkinLabel* found = Control<SkinLabel>("GameInstallation");
  EXPECT_EQ(found->text().toStdString(),
            "Not usable: no baseq3/pak0.pk3 in " + dir.File("game") + " or " + Home() + "/.q3a");
  // Such a text takes two lines: they fit the label, which ends above the
  // compiler's caption, and the tooltip holds the whole text.
  EXPECT_LE(2 * found->fontMetrics().lineSpacing(), found->height());
  EXPECT_LT(found->geometry().bottom(), Control<SkinLabel>("Label9")->geometry().top());
  EXPECT_EQ(found->toolTip(), found->text());
}

#ifdef _WIN32
TEST_F(MiscPageTest, LocatingTheCompilerProposesItsPathOnlyWhenItEndsInExe) {
  StartOnMisc();
  std::filesystem::create_directories(dir.File("tools"));
  WriteFile(dir.File("tools/BSPC.EXE"), "MZ");
  WriteFile(dir.File("tools/bspc"), "MZ");
  dialogs.file_answers.push_back(dir.File("tools/BSPC.EXE"));
  Click(Control<SpeedButton>("btnLocateBspc"));
  EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text().toStdString(), dir.File("tools/BSPC.EXE"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  dialogs.file_answers.push_back(dir.File("tools/bspc"));
  Click(Control<SpeedButton>("btnLocateBspc"));
  Click(Control<SpeedButton>("btnLocateBspc"));
  ASSERT_EQ(dialogs.file_requests.size(), 3u);
  const OpenFileRequest& first = dialogs.file_requests[0];
  EXPECT_EQ(first.title, "Locate bspc.exe...");
  EXPECT_EQ(first.filter, kPrograms);
  EXPECT_EQ(first.default_extension, "exe");
  EXPECT_EQ(first.proposed_name, "bspc.exe");
  EXPECT_EQ(dialogs.file_requests[1].proposed_name, dir.File("tools/BSPC.EXE"));
  EXPECT_EQ(dialogs.file_requests[1].folder, dir.File("tools"));
  EXPECT_EQ(dialogs.file_requests[2].proposed_name, "bspc.exe");
}
#else
// Any program can be the compiler, by any name; the dialog proposes the one
// in use, or "bspc" while there is none.
TEST_F(MiscPageTest, LocatingTheCompilerProposesTheOneInUse) {
  StartOnMisc();
  std::filesystem::create_directories(dir.File("tools"));
  WriteFile(dir.File("tools/mbspc"), "#!/bin/sh\n");
  ::chmod(dir.File("tools/mbspc").c_str(), 0755);
  dialogs.file_answers.push_back(dir.File("tools/mbspc"));
  Click(Control<SpeedButton>("btnLocateBspc"));
  EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text().toStdString(), dir.File("tools/mbspc"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  Click(Control<SpeedButton>("btnLocateBspc"));
  ASSERT_EQ(dialogs.file_requests.size(), 2u);
  const OpenFileRequest& first = dialogs.file_requests[0];
  EXPECT_EQ(first.title, "Locate bspc.exe...");
  EXPECT_EQ(first.filter, kPrograms);
  EXPECT_EQ(first.default_extension, "");
  EXPECT_EQ(first.proposed_name, "bspc");
  EXPECT_EQ(dialogs.file_requests[1].proposed_name, dir.File("tools/mbspc"));
  EXPECT_EQ(dialogs.file_requests[1].folder, dir.File("tools"));
}

// A file that cannot be run is refused with the reason; the compiler in
// use stays.
TEST_F(MiscPageTest, ACompilerThatCannotRunIsRefusedWithTheReason) {
  std::filesystem::create_directories(dir.File("tools/folder"));
  WriteFile(dir.File("tools/bspc"), "#!/bin/sh\n");
  ::chmod(dir.File("tools/bspc").c_str(), 0755);
  WriteFile(dir.File("tools/bspc.txt"), "notes");
  ::chmod(dir.File("tools/bspc.txt").c_str(), 0644);
  StartOnMisc();
  dialogs.file_answers.push_back(dir.File("tools/bspc"));
  Click(Control<SpeedButton>("btnLocateBspc"));
  const struct {
    const char* name;
    const char* says;
  } cases[] = {
      {"bspc.txt", "bspc.txt: not executable"},
      {"missing", "missing: no such file"},
      {"folder", "folder: a folder, not a program"},
  };
  for (const auto& c : cases) {
    dialogs.beeps.clear();
    dialogs.file_answers.push_back(dir.File(std::string("tools/") + c.name));
    Click(Control<SpeedButton>("btnLocateBspc"));
    EXPECT_EQ(Control<SkinLabel>("StatusBar")->text().toStdString(), c.says);
    EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::kInformation)) << c.name;
    EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text().toStdString(), dir.File("tools/bspc"));
  }
}

// What the user chose is what the settings keep, as the system's own file
// dialogs (GTK's, KDE's) give it back: never with ".exe" added.
TEST_F(MiscPageTest, TheSettingsKeepEachProgramAsChosen) {
  const std::string root = dir.File("root");
  const GameLayout layout = GameLayoutNamed("debian openarena", root);
  InstallOnDisk(layout);
  std::filesystem::create_directories(dir.File("tools"));
  for (const char* name : {"bspc", "mbspc", "bspc.x86_64"}) {
    WriteFile(dir.File(std::string("tools/") + name), "#!/bin/sh\n");
    ::chmod(dir.File(std::string("tools/") + name).c_str(), 0755);
  }
  for (const char* compiler : {"bspc", "mbspc", "bspc.x86_64"}) {
    SCOPED_TRACE(compiler);
    form.reset();
    StartOnMisc();
    dialogs.file_answers = {layout.program, dir.File(std::string("tools/") + compiler)};
    Click(Control<SpeedButton>("btnLocateQ3"));
    Click(Control<SpeedButton>("btnLocateBspc"));
    ASSERT_TRUE(CloseWindow());
    const std::string settings = ReadFile(Bin("tarvose2.ini"));
    EXPECT_NE(settings.find("PathToQuake3=" + layout.program + "\r\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("PathToBspc=" + dir.File(std::string("tools/") + compiler) + "\r\n"),
              std::string::npos)
        << settings;
    EXPECT_EQ(settings.find(".exe"), std::string::npos) << settings;
  }
}
#endif

TEST_F(MiscPageTest, BrowseDoesNothingUnlessTheMiscPageIsShown) {
  InstallGame();
  Start();
  ASSERT_EQ(ShownPage(), Page::kImport);
  // The buttons of a page that is not shown, pressed all the same.
  Control<SpeedButton>("btnLocateQ3")->click();
  Control<SpeedButton>("btnLocateBspc")->click();
  EXPECT_TRUE(dialogs.file_requests.empty());
}

TEST_F(MiscPageTest, TogglesSwitchTheirGlyphAndTheirSetting) {
  StartOnMisc();
  const QImage on = Control<QLabel>("img_on")->pixmap().toImage();
  const QImage off = Control<QLabel>("img_off")->pixmap().toImage();
  struct Toggle {
    SpeedButton* button;
    std::function<bool()> state;
  } toggles[] = {
      {Control<SpeedButton>("btnToggleFading"),
       [this] { return form->Model().settings().EnableFading; }},
      {Control<SpeedButton>("btnTglSaveNone"),
       [this] { return form->Model().settings().SaveUndefinedToLib; }},
      {Control<SpeedButton>("btnTglLoadNone"),
       [this] { return form->Model().settings().LoadUndefinedFromLib; }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.button->objectName().toStdString());
    const bool before = t.state();
    EXPECT_EQ(t.button->Glyph().toImage(), before ? on : off);
    Click(t.button);
    EXPECT_EQ(t.state(), !before);
    EXPECT_EQ(t.button->Glyph().toImage(), before ? off : on);
  }
  ASSERT_TRUE(CloseWindow());
  const std::string settings = ReadFile(Bin("tarvose2.ini"));
  for (const char* line :
       {"EnableFading=0\r\n", "SaveUndefinedToLib=1\r\n", "LoadUndefinedFromLib=1\r\n"}) {
    EXPECT_NE(settings.find(line), std::string::npos) << line;
  }
}

// Both Browse buttons carry Alt+R: each press of it moves the focus to the
// other one, and Space presses the focused one.
TEST_F(MiscPageTest, AltRTwiceReachesBothBrowseButtons) {
  StartOnMisc();
  QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
  QWidget* first = QApplication::focusWidget();
  QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
  QWidget* second = QApplication::focusWidget();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  const std::set<QWidget*> reached = {first, second};
  EXPECT_EQ(reached, (std::set<QWidget*>{Control<SpeedButton>("btnLocateQ3"),
                                         Control<SpeedButton>("btnLocateBspc")}));
  // Space presses the focused button: its dialog opens.
  QTest::keyClick(second, Qt::Key_Space);
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title,
            second->objectName() == "btnLocateQ3" ? "Locate Quake 3..." : "Locate bspc.exe...");
}

// Tab walks the page's controls in reading order, the flat buttons
// among them, then Back, Next and Quit.
TEST_F(MiscPageTest, TabReachesBothBrowseButtonsInOrder) {
  StartOnMisc();
  Control<SpeedButton>("btnToggleFading")->setFocus();
  std::vector<std::string> order;
  for (int i = 0; i < 14; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    order.push_back(focused->objectName().toStdString());
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  EXPECT_THAT(std::vector<std::string>(order.begin(), order.begin() + 12),
              ElementsAre("btnToggleFading", "btnTglSaveNone", "btnTglLoadNone", "txtQuake3Exe",
                          "btnLocateQ3", "txtBspcExe", "btnLocateBspc", "btnBack", "btnQuit",
                          "btnMini", "btnClose", "btnToggleFading"));
}

// A screen reader reads each toggle's state, not only its picture, and a
// name for every control.
TEST_F(MiscPageTest, TogglesHaveACheckedStateAndControlsAName) {
  InstallGame();
  StartOnMisc();
  struct Toggle {
    const char* name;
    std::function<bool()> state;
  } toggles[] = {
      {"btnToggleFading", [this] { return form->Model().settings().EnableFading; }},
      {"btnTglSaveNone", [this] { return form->Model().settings().SaveUndefinedToLib; }},
      {"btnTglLoadNone", [this] { return form->Model().settings().LoadUndefinedFromLib; }},
      {"btnToggleRunBspc", [this] { return form->Model().settings().UpdateAAS; }},
      {"btnToggleRunQ3", [this] { return form->Model().settings().LoadMap; }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.name);
    QAccessibleInterface* reader =
        QAccessible::queryAccessibleInterface(Control<SpeedButton>(t.name));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->state().checkable);
    EXPECT_EQ(static_cast<bool>(reader->state().checked), t.state());
    Control<SpeedButton>(t.name)->click();
    EXPECT_EQ(static_cast<bool>(reader->state().checked), t.state());
  }
  for (const char* name :
       {"ToStep1",        "ToStep2",       "ToStep3",    "ToOptions",    "btnMini",
        "btnClose",       "btnBack",       "btnNext",    "btnQuit",      "StatusBar",
        "txtMapName",     "btnLocateBSP",  "btnProcess", "TexList",      "MatCombo",
        "btnLoadFromLib", "btnUpdateLib",  "cmbModList", "txtQuake3Exe", "btnLocateQ3",
        "txtBspcExe",     "btnLocateBspc", "GotoTarvo"}) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Control(name));
    ASSERT_NE(reader, nullptr) << name;
    EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty()) << name;
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Control("ToStep1"))->text(QAccessible::Name),
            "Step 1: Import");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Control("txtBspcExe"))->text(QAccessible::Name),
            "Bspc.exe location");
}

TEST_F(MiscPageTest, TheLinksOpenTheirAddresses) {
  StartOnMisc();
  Click(Control<SkinLabel>("GotoTarvo"));
  Click(Control<SkinLabel>("Label5"));
  EXPECT_THAT(launcher.addresses,
              ElementsAre("https://tarvo.example.org", "mailto:surface-editor@tarvo.example.org"));
  EXPECT_TRUE(launcher.starts.empty());
}

}  // namespace
}  // namespace tarvo::testing
