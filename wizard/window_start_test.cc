// Start-up of the window: the definitions, the outline and the pictures,
// the layout of every control, the mods and the first page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "effects/fade.h"
#include "effects/outline.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> ComboItems(const QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

TEST_F(WizardTest, StartsOnStep1WhenTheGameIsUsable) {
  InstallGame();
  WizardWindow& f = Start();
  // The focus is on the page's first control; Enter there is Next.
  EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtMapName"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_FALSE(Control<QPushButton>("btnBack")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  // The tab of Step 1 fades in.
  EXPECT_TRUE(Control<QTimer>("Fade_Timer2")->isActive());
  EXPECT_EQ(form->Fades().Slot(2).control, Control<SkinLabel>("ToStep1"));
  EXPECT_THAT(f.Model().mods().items(), ElementsAre("Standard Q3=baseq3", "Tarvo Surfaces=tarvo"));
  EXPECT_THAT(ComboItems(Control<QComboBox>("cmbModList")),
              ElementsAre("Standard Q3", "Tarvo Surfaces"));
  EXPECT_FALSE(f.Model().progress().list_changed);
  EXPECT_FALSE(f.Model().progress().game_started);
  EXPECT_FALSE(f.Model().progress().aas_built);
  EXPECT_EQ(f.Model().sort().texture_direction, 1);
  EXPECT_EQ(f.Model().sort().material_direction, -1);
  EXPECT_EQ(f.Model().sort().column, 0);
}

// Reading the game program fails in a way nothing below it expects (as a
// wrapper script whose values outgrow what can be held would): the error
// box says so, and the window starts all the same, on the Misc page.
TEST_F(WizardTest, AGameProgramThatCannotBeReadLeavesTheStartGoingOn) {
  const std::string game = InstallGame();
  env.SetOnOpen([&game](const std::string& path, OpenMode) {
    if (path == game) throw std::length_error("the script's values grow too long");
  });
  WizardWindow& f = Start();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "the script's values grow too long");
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Invalid quake3 path");
  EXPECT_FALSE(f.Model().game().usable());
  EXPECT_EQ(f.Model().settings().PathToQuake3, game);
  EXPECT_EQ(Control<SkinLabel>("GameInstallation")->text(), "Not usable: cannot be read");
}

struct UnusableGameCase {
  const char* name;
  const char* settings;  // nullptr: no settings file
  const char* shown_path;
};

class UnusableGameTest : public WizardTest,
                         public ::testing::WithParamInterface<UnusableGameCase> {};

TEST_P(UnusableGameTest, StartsOnTheMiscPage) {
  const UnusableGameCase& c = GetParam();
  MakeGameInstallation(dir.File("game/"));
  if (c.settings != nullptr) WriteFile(Bin("tarvose2.ini"), c.settings);
  WizardWindow& f = Start();
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Invalid quake3 path");
  EXPECT_EQ(form->Fades().Slot(2).control, Control<SkinLabel>("ToOptions"));
  // The buttons keep their laid-out states; Next does nothing here.
  EXPECT_FALSE(Control<QPushButton>("btnBack")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_TRUE(f.Model().mods().empty());
  EXPECT_EQ(Control<QComboBox>("cmbModList")->count(), 0);
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text(), c.shown_path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableGameTest,
    ::testing::Values(UnusableGameCase{"NoSettingsFile", nullptr, "[Click Browse...]"},
                      UnusableGameCase{"NoGameKey", "[General]\r\nLastMap=x\r\n",
                                       "C:\\Program Files\\Quake III Arena\\quake3.exe"},
                      UnusableGameCase{"NotTheGame", "[General]\r\nPathToQuake3=/usr/bin/env\r\n",
                                       "/usr/bin/env"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, DefinitionsFillTheMaterialMenuAndBox) {
  InstallGame();
  Start();
  EXPECT_THAT(ComboItems(Control<QComboBox>("MatCombo")),
              ElementsAre("Undefined", "Metal", "Wood", "Stone", "Glass"));
  EXPECT_EQ(Control<QComboBox>("MatCombo")->currentIndex(), 0);
  std::vector<std::string> items;
  for (QAction* item : Control<QMenu>("MatMenu")->actions()) {
    items.push_back(item->text().toStdString());
    EXPECT_TRUE(item->isCheckable());
  }
  EXPECT_THAT(items, ElementsAre("Undefined", "Metal", "Wood", "Stone", "Glass"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WizardTest, MissingDefinitionsAreFatal) {
  InstallGame();
  std::filesystem::remove(Bin("surfaceflags.ini"));
  WizardWindow& f = Start();
  EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::kError));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0],
            "Fatal: surface flags definition file not found\r"
            "(surfaceflags.ini). You need to reinstall this program.");
  EXPECT_TRUE(f.TerminateRequested());
  // The rest of the start-up still ran, with empty material controls.
  EXPECT_EQ(Control<QComboBox>("MatCombo")->count(), 0);
  EXPECT_TRUE(Control<QMenu>("MatMenu")->actions().isEmpty());
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_FALSE(f.mask().isEmpty());
  // Ending without a close writes no settings.
  form.reset();
  EXPECT_FALSE(std::filesystem::exists(Bin("tarvose2.ini.new")));
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")).find("[General]\r\nPathToQuake3"), 0u);
}

TEST_F(WizardTest, WindowIsCutToItsOutline) {
  InstallGame();
  WizardWindow& f = Start();
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.windowTitle(), "Tarvo Surface Editor");
  EXPECT_EQ(f.size(), QSize(520, 290));
  std::optional<QRegion> outline = MakeRegion(WindowOutline);
  ASSERT_TRUE(outline.has_value());
  EXPECT_EQ(f.mask(), *outline);
  // The corners and the notches between the tabs are cut away.
  for (QPoint outside : {QPoint(0, 0), QPoint(519, 289), QPoint(113, 1), QPoint(213, 1),
                         QPoint(315, 1), QPoint(470, 5), QPoint(519, 150), QPoint(180, 288)}) {
    EXPECT_FALSE(f.mask().contains(outside)) << outside.x() << "," << outside.y();
  }
  for (QPoint inside : {QPoint(60, 10), QPoint(260, 150), QPoint(510, 60)}) {
    EXPECT_TRUE(f.mask().contains(inside)) << inside.x() << "," << inside.y();
  }
  // In the middle of the screen.
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((f.frameGeometry().center() - centre).manhattanLength(), 2);
}

TEST_F(WizardTest, UnreadableFilesAtStartAreReportedAndTheStartGoesOn) {
  InstallGame();
  env.FailPath(FaultPoint::kOpen, Bin("tarvose2.ini"), OpenMode::kRead);
  env.FailPath(FaultPoint::kOpen, dir.File("game/tarvo/description.txt"), OpenMode::kRead);
  Start();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(Bin("tarvose2.ini"))));
  // The start values stay; without a game the Misc page opens.
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text(), "[Click Browse...]");
  EXPECT_EQ(ShownPage(), Page::kMisc);
  form.reset();
  dialogs.errors.clear();
  env.Reset();
  env.FailPath(FaultPoint::kOpen, dir.File("game/tarvo/description.txt"), OpenMode::kRead);
  WizardWindow& g = Start();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains("description.txt"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  // The box holds what was found before the failure.
  EXPECT_EQ(Control<QComboBox>("cmbModList")->count(), static_cast<int>(g.Model().mods().size()));
  EXPECT_LE(g.Model().mods().size(), 1u);
}

// The start values must not take the place of settings the wizard could not
// read: the close says why it keeps the file.
TEST_F(WizardTest, AnUnreadableSettingsFileIsKeptAtClose) {
  InstallGame();
  const std::string before = ReadFile(Bin("tarvose2.ini"));
  env.FailPath(FaultPoint::kOpen, Bin("tarvose2.ini"), OpenMode::kRead);
  Start();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(CloseWindow());
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_TRUE(dialogs.errors[1].contains(QString::fromStdString(Bin("tarvose2.ini"))));
  EXPECT_TRUE(dialogs.errors[1].contains("could not be read at start, so it is kept as it is"))
      << dialogs.errors[1].toStdString();
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")), before);
}

TEST_F(WizardTest, AcceleratorsPressButtonsAndFocusEdits) {
  InstallGame();
  WizardWindow& f = Start();
  // A button's accelerator presses it at once (the click follows as the
  // button comes up again).
  QTest::keyClick(&f, Qt::Key_P, Qt::AltModifier);
  EXPECT_TRUE(Control<SpeedButton>("btnProcess")->isDown());
  QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtMapName"));
  Click(Control<SkinLabel>("ToOptions"));
  QTest::keyClick(&f, Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtQuake3Exe"));
  QTest::keyClick(&f, Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtBspcExe"));
  // On this page Alt+F belongs to the fade switch alone.
  QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(Control<SpeedButton>("btnToggleFading")->isDown());
  QTest::keyClick(&f, Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(Control<SpeedButton>("btnTglLoadNone")->isDown());
  EXPECT_EQ(Control<QPushButton>("btnNext")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Greater));
  EXPECT_EQ(Control<QPushButton>("btnQuit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Q));
}

// The lists of the run belong to the window's model and end with it.
TEST_F(WizardTest, TheModelHoldsTheListsOfTheRun) {
  arguments = {"/DEBUG"};
  InstallGame();
  WizardWindow& f = Start();
  EXPECT_EQ(f.Model().mods().size(), 2u);
  EXPECT_EQ(f.Model().log().lines.size(), 3u);
  EXPECT_EQ(f.Model().parms().MaterialList.size(), 5u);
  EXPECT_EQ(f.Model().parms().FlagList.size(), 3u);
}

TEST_F(WizardTest, PagesShowThePictureBehindTheNotebook) {
  InstallGame();
  WizardWindow& f = Start();
  const QImage picture = Control<QLabel>("MainBackImg")->pixmap().toImage();
  EXPECT_EQ(picture.size(), QSize(520, 290));
  for (QLabel* back : {Control<QLabel>("Back0"), Control<QLabel>("Back1"), Control<QLabel>("Back2"),
                       Control<QLabel>("Back3")}) {
    EXPECT_EQ(back->geometry(), QRect(-16, -40, 520, 290)) << back->objectName().toStdString();
    EXPECT_EQ(back->pixmap().toImage(), picture);
    // Behind every other control of its page.
    EXPECT_EQ(back->parentWidget()->children().first(), back);
  }
  // Outside the outline the picture is transparent, inside it is opaque.
  const QRegion outline = f.mask();
  for (int y = 0; y < 290; y += 7) {
    for (int x = 0; x < 520; x += 7) {
      EXPECT_EQ(qAlpha(picture.pixel(x, y)) == 255, outline.contains(QPoint(x, y)))
          << x << "," << y << " alpha " << qAlpha(picture.pixel(x, y));
    }
  }
}

// Where a control sits, its caption and its font colour.
struct Placement {
  const char* name;
  QRect place;
  const char* caption;
  QColor color;
  bool autosized;  // only the left and top edges are fixed
};

const QColor kSilver(192, 192, 192), kAqua(0, 255, 255), kWhite(255, 255, 255), kBlack(0, 0, 0);

const Placement kPlacements[] = {
    {"ToStep1", {16, 0, 89, 25}, "Step &1: Import", kBlack, false},
    {"ToStep2", {120, 0, 81, 25}, "Step &2: Edit", kBlack, false},
    {"ToStep3", {216, 0, 97, 25}, "Step &3: Update", kBlack, false},
    {"ToOptions", {320, 0, 81, 25}, "&Misc", kBlack, false},
    {"btnMini", {24, 248, 17, 17}, "_", kWhite, false},
    {"btnClose", {40, 256, 17, 17}, "X", kWhite, false},
    {"StatusBar", {64, 252, 209, 17}, nullptr, kSilver, false},
    {"btnBack", {280, 248, 73, 25}, "&< Back", QColor(), false},
    {"btnNext", {352, 248, 73, 25}, "Next &>", QColor(), false},
    {"btnQuit", {424, 248, 73, 25}, "&Quit...", QColor(), false},
    {"Note1", {16, 40, 481, 201}, nullptr, QColor(), false},
    {"Label1", {16, 32, 92, 13}, "BSP &file to process:", kSilver, true},
    {"EndStep1",
     {16, 128, 220, 13},
     "The map file has been processed. Click Next...",
     kWhite,
     true},
    {"btnLocateBSP", {264, 56, 81, 25}, "Bro&wse...", kWhite, false},
    {"btnProcess", {352, 56, 81, 25}, "&Process", kWhite, false},
    {"txtMapName", {16, 56, 241, 21}, "[Click Browse...]", QColor(), false},
    {"DisplayTexName", {16, 16, 249, 17}, "", kWhite, false},
    {"btnLoadFromLib", {400, 16, 73, 25}, "From librar&y", kWhite, false},
    {"btnUpdateLib", {400, 160, 73, 25}, "&Update library", kWhite, false},
    {"TexList", {16, 48, 377, 137}, nullptr, QColor(), false},
    {"MatCombo", {272, 16, 121, 21}, nullptr, QColor(), false},
    {"Label6", {16, 32, 151, 13}, "Click Next to update your map...", kWhite, true},
    {"btnToggleRunBspc",
     {32, 56, 345, 17},
     "&Also update .aas (bot navigation) file",
     kAqua,
     false},
    {"btnToggleRunQ3", {32, 88, 201, 17}, "When done updating load &the map in", kAqua, false},
    {"cmbModList", {240, 88, 137, 21}, nullptr, QColor(), false},
    {"EndStep3", {16, 144, 449, 13}, nullptr, kWhite, false},
    {"GotoTarvo", {16, 8, 84, 13}, "Tarvo", kAqua, true},
    {"Label3", {104, 8, 31, 13}, "Beta 2", kWhite, true},
    {"Label4", {16, 24, 123, 13}, "Surface Editor Version 2.5", kWhite, true},
    {"Bevel1", {8, 40, 465, 9}, nullptr, QColor(), false},
    {"Label8", {16, 64, 68, 13}, "Visual options:", kAqua, true},
    {"btnToggleFading", {16, 84, 145, 17}, "Enable &fade effects", kWhite, false},
    {"Label7", {16, 120, 71, 13}, "Library options:", kAqua, true},
    {"btnTglSaveNone", {16, 140, 145, 17}, "Sa&ve undefined entries", kWhite, false},
    {"btnTglLoadNone", {16, 164, 145, 17}, "&Load undefined entries", kWhite, false},
    {"Label2", {200, 64, 81, 13}, "Qua&ke3 location:", kSilver, true},
    {"txtQuake3Exe", {200, 88, 177, 21}, nullptr, QColor(), false},
    {"btnLocateQ3", {384, 88, 81, 25}, "B&rowse...", kWhite, false},
    {"Label9", {200, 136, 87, 13}, "Bspc.&exe location:", kSilver, true},
    {"txtBspcExe", {200, 160, 177, 21}, "[Click Browse...]", QColor(), false},
    {"btnLocateBspc", {384, 160, 81, 25}, "B&rowse...", kWhite, false},
};

TEST_F(WizardTest, EveryControlSitsAtItsPlace) {
  WizardWindow& f = Start();
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.name);
    auto* control = f.findChild<QWidget*>(p.name);
    ASSERT_NE(control, nullptr);
    const QRect at = control->geometry();
    if (p.autosized) {
      EXPECT_EQ(at.topLeft(), p.place.topLeft());
      EXPECT_EQ(at.height(), p.place.height());
      EXPECT_GT(at.width(), 10);
    } else {
      EXPECT_EQ(at, p.place);
    }
    if (p.caption != nullptr) {
      QString caption;
      if (auto* label = qobject_cast<QLabel*>(control)) caption = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
      if (auto* edit = qobject_cast<QLineEdit*>(control)) caption = edit->text();
      EXPECT_EQ(caption, p.caption);
    }
    if (p.color.isValid()) {
      const QPalette::ColorRole role =
          qobject_cast<QAbstractButton*>(control) ? QPalette::ButtonText : QPalette::WindowText;
      EXPECT_EQ(control->palette().color(role), p.color);
    }
    // Every face is 8 points at the window's resolution.
    EXPECT_EQ(control->font().pixelSize(), 11);
  }
  // The credit line is right-aligned at its right edge.
  EXPECT_EQ(Control<SkinLabel>("Label5")->geometry().right(), 296 + 171 - 1);
  EXPECT_EQ(Control<SkinLabel>("Label5")->text(), "Made by the Tarvo mapping team");
  for (SkinLabel* tab : Tabs()) {
    EXPECT_TRUE(tab->font().bold());
    EXPECT_EQ(tab->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(tab->alignment(), Qt::AlignCenter);
  }
  // Hidden at start: the two end captions and the two glyph pictures.
  for (QWidget* hidden : {static_cast<QWidget*>(Control<SkinLabel>("EndStep1")),
                          static_cast<QWidget*>(Control<SkinLabel>("EndStep3")),
                          static_cast<QWidget*>(Control<QLabel>("img_on")),
                          static_cast<QWidget*>(Control<QLabel>("img_off"))}) {
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  }
  EXPECT_EQ(Control<QLabel>("img_on")->geometry(), QRect(24, 304, 17, 17));
  EXPECT_EQ(Control<QLabel>("img_off")->geometry(), QRect(40, 304, 17, 17));
  EXPECT_EQ(Control<QLabel>("img_on")->pixmap().size(), QSize(12, 12));
  EXPECT_NE(Control<QLabel>("img_on")->pixmap().toImage(),
            Control<QLabel>("img_off")->pixmap().toImage());
  // The edits are read-only and the labels lead to them.
  for (QLineEdit* edit : {Control<QLineEdit>("txtMapName"), Control<QLineEdit>("txtQuake3Exe"),
                          Control<QLineEdit>("txtBspcExe")}) {
    EXPECT_TRUE(edit->isReadOnly());
  }
  EXPECT_EQ(Control<SkinLabel>("Label1")->buddy(), Control<QLineEdit>("txtMapName"));
  EXPECT_EQ(Control<SkinLabel>("Label2")->buddy(), Control<QLineEdit>("txtQuake3Exe"));
  EXPECT_EQ(Control<SkinLabel>("Label9")->buddy(), Control<QLineEdit>("txtBspcExe"));
  EXPECT_TRUE(Control<QPushButton>("btnNext")->isDefault());
  EXPECT_EQ(Control<SpeedButton>("btnMini")->toolTip(), "Minimize");
  EXPECT_EQ(Control<SpeedButton>("btnClose")->toolTip(), "Close (Alt+F4)");
  EXPECT_EQ(Control<SkinLabel>("GotoTarvo")->toolTip(), "https://tarvo.example.org");
  EXPECT_EQ(Control<SkinLabel>("Label5")->toolTip(), "surface-editor@tarvo.example.org");
}

// The game program, its mods and the picture index wait until the window
// is on the screen: what the window shows meanwhile, and that the page,
// the status line and the messages come out as they did when the game
// was read before the window showed.
struct LaterGameCase {
  const char* name;
  // The program in the settings; empty: the generated installation.
  const char* program;
  bool unreadable;
  Page page;
  const char* status;
  const char* focused;
  std::size_t errors;
};

class LaterGameTest : public WizardTest, public ::testing::WithParamInterface<LaterGameCase> {};

TEST_P(LaterGameTest, TheWindowShowsBeforeTheGameIsRead) {
  const LaterGameCase& c = GetParam();
  std::string game = InstallGame();
  if (c.program != nullptr) {
    game = c.program;
    WriteFile(Bin("tarvose2.ini"), SettingsText(game, "[Click Browse...]", "[Click Browse...]"));
  }
  struct Seen {
    bool exposed, started;
    Page page;
    QString status;
    std::size_t mods, errors;
  };
  std::vector<Seen> seen;
  env.SetOnOpen([&](const std::string& path, OpenMode) {
    if (path != game) return;
    // The window exists only once its constructor has returned.
    ASSERT_NE(form, nullptr) << "the game was read before the window was made";
    seen.push_back({form->windowHandle() != nullptr && form->windowHandle()->isExposed(),
                    form->Started(), ShownPage(), Control<SkinLabel>("StatusBar")->text(),
                    form->Model().mods().size(), dialogs.errors.size()});
    if (c.unreadable) throw std::length_error("the script's values grow too long");
  });
  WizardWindow& f = Start();
  ASSERT_FALSE(seen.empty());
  // Meanwhile: on the screen, Step 1, no message, no mods, no error box.
  EXPECT_TRUE(seen[0].exposed);
  EXPECT_FALSE(seen[0].started);
  EXPECT_EQ(seen[0].page, Page::kImport);
  EXPECT_EQ(seen[0].status, "");
  EXPECT_EQ(seen[0].mods, 0u);
  EXPECT_EQ(seen[0].errors, 0u);
  // Once read: the page, the message, the fading tab and the focus of the
  // start as it always was.
  EXPECT_TRUE(f.Started());
  EXPECT_EQ(ShownPage(), c.page);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), c.status);
  EXPECT_EQ(form->Fades().Slot(2).control, Tabs()[static_cast<std::size_t>(IndexOf(c.page))]);
  EXPECT_EQ(QApplication::focusWidget(), Control(c.focused));
  EXPECT_EQ(dialogs.errors.size(), c.errors);
  EXPECT_EQ(f.Model().game().usable(), c.page == Page::kImport);
  EXPECT_EQ(f.Model().mods().empty(), c.page != Page::kImport);
  EXPECT_FALSE(Control<QPushButton>("btnBack")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterGameTest,
    ::testing::Values(LaterGameCase{"Usable", nullptr, false, Page::kImport, "", "txtMapName", 0},
                      LaterGameCase{"NotTheGame", "/usr/bin/env", false, Page::kMisc,
                                    "Invalid quake3 path", "btnToggleFading", 0},
                      LaterGameCase{"Unreadable", nullptr, true, Page::kMisc, "Invalid quake3 path",
                                    "btnToggleFading", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A game program that does not exist has nothing to read: the window is
// on the Misc page, its start-up done, before it is ever shown.
TEST_F(WizardTest, AGameProgramThatDoesNotExistIsKnownBeforeTheWindowShows) {
  WriteFile(Bin("tarvose2.ini"),
            SettingsText(dir.File("no-game"), "[Click Browse...]", "[Click Browse...]"));
  const WizardContext context = Context();
  WizardWindow f(context);
  EXPECT_TRUE(f.Started());
  EXPECT_EQ(Find<QStackedWidget>(&f, "Note1")->currentIndex(), IndexOf(Page::kMisc));
  EXPECT_EQ(Find<SkinLabel>(&f, "StatusBar")->text(), "Invalid quake3 path");
  EXPECT_FALSE(f.Model().game().usable());
}

// The pages the first frame does not show are made after it; a user's
// action that comes first finds them whole: a tab clicked before the event
// loop has run opens the Misc page with its settings, its focus and its Tab
// order, and the start then goes on on that page.
TEST_F(WizardTest, AClickBeforeTheFirstFrameFindsThePageWhole) {
  const std::string game = InstallGame();
  std::atomic<bool> game_read = false;
  env.SetOnOpen([&](const std::string& path, OpenMode) {
    if (path == game) game_read = true;
  });
  const WizardContext context = Context();
  form = std::make_unique<WizardWindow>(context);
  form->show();
  Click(Control<SkinLabel>("ToOptions"));
  EXPECT_FALSE(game_read);
  EXPECT_FALSE(form->Started());
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text().toStdString(), game);
  EXPECT_EQ(form->focusWidget(), Control("btnToggleFading"));
  QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form->focusWidget(), Control("btnTglSaveNone"));

  WaitForStart(*form);
  EXPECT_TRUE(game_read);
  EXPECT_EQ(ShownPage(), Page::kMisc);
  for (const char* page : {"Step1", "Step2", "Step3", "Options"}) {
    EXPECT_EQ(form->findChildren<QWidget*>(page).size(), 1) << page;
  }
}

// A window that is never shown never reads its game, and its close keeps
// the settings it read.
TEST_F(WizardTest, AWindowClosedBeforeItShowsKeepsItsSettings) {
  const std::string game = InstallGame();
  std::atomic<bool> game_read = false;
  env.SetOnOpen([&](const std::string& path, OpenMode) {
    if (path == game) game_read = true;
  });
  const WizardContext context = Context();
  {
    WizardWindow f(context);
    EXPECT_FALSE(f.Started());
    ASSERT_TRUE(f.close());
  }
  EXPECT_FALSE(game_read);
  EXPECT_THAT(ReadFile(Bin("tarvose2.ini")), ::testing::HasSubstr("PathToQuake3=" + game + "\r\n"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WizardTest, TheListIsAReportWithTwoColumns) {
  Start();
  EXPECT_EQ(TextureList()->model()->columnCount(), 2);
  EXPECT_EQ(TextureList()->model()->headerData(0, Qt::Horizontal).toString(), "Texture name >");
  EXPECT_EQ(TextureList()->model()->headerData(1, Qt::Horizontal).toString(), "Material");
  EXPECT_EQ(TextureList()->columnWidth(0), 256);
  EXPECT_EQ(TextureList()->columnWidth(1), 100);
  EXPECT_FALSE(TextureList()->rootIsDecorated());
  EXPECT_EQ(TextureList()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(TextureList()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(Control<QStackedWidget>("Note1")->count(), 4);
  const char* pages[] = {"Step1", "Step2", "Step3", "Options"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Control<QStackedWidget>("Note1")->widget(i)->objectName(), pages[i]);
}

}  // namespace
}  // namespace tarvo::testing
