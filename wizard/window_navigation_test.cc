// Moving between pages (tabs, keys, Back and Next), dragging, minimising
// and closing the window.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "effects/fade.h"
#include "testing/map_builder.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using ::testing::ElementsAre;

constexpr char kRefused[] = "You must select a map and process it first";

class NavigationTest : public WizardTest {
 protected:
  void SetUp() override {
    InstallGame();
    Start();
  }

  std::string SampleMap(const std::string& path) {
    MapBuilder map;
    map.Texture("textures/base/wall", 0).Texture("textures/base/floor", 1 << 20);
    return WriteMapFile(path, map.Build());
  }
};

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers more;
  Page page;           // the page shown afterwards
  const char* status;  // the status line afterwards
  bool beep;
};

class AltKeyTest : public NavigationTest, public ::testing::WithParamInterface<KeyCase> {};

// Before any map was processed: from the Misc page, each shortcut.
TEST_P(AltKeyTest, SwitchesPagesOnKeyRelease) {
  const KeyCase& c = GetParam();
  Click(Control<SkinLabel>("ToOptions"));
  ASSERT_EQ(ShownPage(), Page::kMisc);
  AltKey(c.key, c.more);
  EXPECT_EQ(ShownPage(), c.page);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), c.status);
  EXPECT_EQ(dialogs.beeps.size(), c.beep ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AltKeyTest,
    ::testing::Values(
        KeyCase{"Alt1", Qt::Key_1, Qt::NoModifier, Page::kImport, "", false},
        KeyCase{"CtrlAlt1", Qt::Key_1, Qt::ControlModifier, Page::kImport, "", false},
        KeyCase{"ShiftAlt1", Qt::Key_1, Qt::ShiftModifier, Page::kImport, "", false},
        KeyCase{"Alt2Refused", Qt::Key_2, Qt::NoModifier, Page::kMisc, kRefused, true},
        KeyCase{"Alt3Refused", Qt::Key_3, Qt::NoModifier, Page::kMisc, kRefused, true},
        KeyCase{"Alt4", Qt::Key_4, Qt::NoModifier, Page::kMisc, "", false},
        KeyCase{"AltM", Qt::Key_M, Qt::NoModifier, Page::kMisc, "", false},
        KeyCase{"AltX", Qt::Key_X, Qt::NoModifier, Page::kMisc, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// With Shift, the digit keys type other characters ("@" for 2 on many
// layouts); the page keys go by the key itself, as their captions promise.
TEST_F(NavigationTest, ShiftAlt2ShowsStep2) {
  ProcessMap(SampleMap(dir.File("m1.bsp")));
  ASSERT_EQ(ShownPage(), Page::kImport);
  QWidget* target =
      QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get();
  const Qt::KeyboardModifiers held = Qt::AltModifier | Qt::ShiftModifier;
  // The key "2" of the main keyboard: its keyboard code 11, its symbol "@".
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_At, held, 11, 0x40, 0, "@");
    QApplication::sendEvent(target, &key);
  }
  EXPECT_EQ(ShownPage(), Page::kEdit);
}

TEST_F(NavigationTest, KeysWithoutAltDoNothing) {
  QTest::keyClick(form.get(), Qt::Key_4);
  QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(ShownPage(), Page::kImport);
}

TEST_F(NavigationTest, AltKeysReachTheWindowFromAFocusedControl) {
  Click(Control<SkinLabel>("ToOptions"));
  Control<QLineEdit>("txtQuake3Exe")->setFocus();
  QTest::keyClick(Control<QLineEdit>("txtQuake3Exe"), Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(ShownPage(), Page::kImport);
}

TEST_F(NavigationTest, ARefusedPageChangesNothing) {
  Click(Control<SkinLabel>("ToOptions"));
  FinishFades();
  Click(Control<SkinLabel>("ToStep2"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), kRefused);
  EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::kInformation));
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_TRUE(Control<QPushButton>("btnBack")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("btnNext")->isEnabled());
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToOptions")), kWhite);
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep2")), kBlack);
  EXPECT_FALSE(Control<QTimer>("Fade_Timer2")->isActive());
}

TEST_F(NavigationTest, TabsLightUpTheirPageAndDarkenTheOldOne) {
  FinishFades();
  ASSERT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kWhite);
  Click(Control<SkinLabel>("ToOptions"));
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kBlack);
  EXPECT_TRUE(Control<QTimer>("Fade_Timer2")->isActive());
  EXPECT_EQ(form->Fades().Slot(2).control, Control<SkinLabel>("ToOptions"));
  FinishFades();
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToOptions")), kWhite);
  for (SkinLabel* tab : Tabs()) EXPECT_TRUE(tab->font().bold());
}

TEST_F(NavigationTest, TheCurrentTabFadesInAgainAndNoTabDarkens) {
  FinishFades();
  Click(Control<SkinLabel>("ToStep1"));
  EXPECT_TRUE(Control<QTimer>("Fade_Timer2")->isActive());
  EXPECT_EQ(form->Fades().Slot(2).control, Control<SkinLabel>("ToStep1"));
  EXPECT_EQ(form->Fades().Slot(2).step, 0);
  // Still white until the first tick shows the start colour.
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kWhite);
  Tick(Control<QTimer>("Fade_Timer2"));
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kBlack);
  FinishFades();
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kWhite);
}

TEST_F(NavigationTest, PageButtonsFollowThePage) {
  Click(Control<SkinLabel>("ToOptions"));
  EXPECT_TRUE(Control<QPushButton>("btnBack")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("btnNext")->isEnabled());
  // Back on the Misc page without a pending launch returns to Step 1.
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_FALSE(Control<QPushButton>("btnBack")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
  // Back on Step 1 does nothing (the button is disabled as well).
  form->Back();
  EXPECT_EQ(ShownPage(), Page::kImport);
}

TEST_F(NavigationTest, NextOnStep1WithoutAMapOpensTheMapDialog) {
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title, "Select .bsp file to update...");
}

TEST_F(NavigationTest, EnterPressesNextAndEscapeQuits) {
  PressKey(Qt::Key_Return);
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  PressKey(Qt::Key_Enter);
  EXPECT_EQ(dialogs.file_requests.size(), 2u);
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(Bin("tarvose2.ini")));
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")).rfind(";Configuration file for", 0), 0u);
}

// Enter is Next wherever Next is enabled and the focus is on no push
// button, and does nothing where Next is disabled.
class EnterAfterMiscTest : public NavigationTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(EnterAfterMiscTest, EnterIsNextAgainOnStep1) {
  const std::string road = GetParam();
  if (road == "AltM") AltKey(Qt::Key_M);
  if (road == "Alt4") AltKey(Qt::Key_4);
  if (road == "Tab") Click(Control<SkinLabel>("ToOptions"));
  ASSERT_EQ(ShownPage(), Page::kMisc);
  PressKey(Qt::Key_Return);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_TRUE(dialogs.file_requests.empty());
  AltKey(Qt::Key_1);
  ASSERT_EQ(ShownPage(), Page::kImport);
  PressKey(Qt::Key_Return);
  EXPECT_TRUE(form->isVisible());
  // Next on Step 1 without a map: the map dialog.
  EXPECT_EQ(dialogs.file_requests.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Roads, EnterAfterMiscTest, ::testing::Values("AltM", "Alt4", "Tab"));

// Enter presses a focused push button, as on every desktop: on Quit it
// quits (window_focus_test.cc has every button).
TEST_F(NavigationTest, EnterPressesTheFocusedPushButton) {
  Click(Control<SkinLabel>("ToOptions"));
  Click(Control<QPushButton>("btnBack"));
  Control<QPushButton>("btnQuit")->setFocus();
  PressKey(Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.file_requests.empty());
}

TEST_F(NavigationTest, StepsFollowTheMapThroughProcessing) {
  ProcessMap(SampleMap(dir.File("m1.bsp")));
  ASSERT_FALSE(Control<SkinLabel>("EndStep1")->isHidden());
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kEdit);
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kEdit);
  Click(Control<QPushButton>("btnBack"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  AltKey(Qt::Key_3);
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  AltKey(Qt::Key_2);
  EXPECT_EQ(ShownPage(), Page::kEdit);
  EXPECT_TRUE(dialogs.beeps.empty());
}

struct DragCase {
  const char* control;
  Page page;
  bool moves;
};

class DragTest : public NavigationTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, TheWindowFollowsTheMouse) {
  const DragCase& c = GetParam();
  Control<QStackedWidget>("Note1")->setCurrentIndex(IndexOf(c.page));
  auto* control = form->findChild<QWidget*>(c.control);
  ASSERT_NE(control, nullptr);
  const QPoint before = form->pos();
  Drag(control, QPoint(3, 4), QPoint(23, 34));
  EXPECT_EQ(form->pos(), c.moves ? before + QPoint(20, 30) : before);
  // Once the button is up, the mouse moves alone.
  const QPoint after = form->pos();
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), control->mapToGlobal(QPointF(50, 50)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(control, &move);
  EXPECT_EQ(form->pos(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DragTest,
    ::testing::Values(
        DragCase{"MainBackImg", Page::kImport, true}, DragCase{"Back0", Page::kImport, true},
        DragCase{"Back3", Page::kMisc, true}, DragCase{"StatusBar", Page::kImport, true},
        DragCase{"Label1", Page::kImport, true}, DragCase{"Label6", Page::kUpdate, true},
        DragCase{"Label9", Page::kMisc, true}, DragCase{"btnNext", Page::kImport, false},
        DragCase{"btnProcess", Page::kImport, false}, DragCase{"btnLocateQ3", Page::kMisc, false},
        DragCase{"txtMapName", Page::kImport, false}, DragCase{"ToStep2", Page::kImport, false},
        DragCase{"GotoTarvo", Page::kMisc, false}),
    [](const auto& info) { return std::string(info.param.control); });

TEST_F(NavigationTest, OnlyTheLeftButtonDrags) {
  const QPoint before = form->pos();
  QTest::mousePress(Control<QLabel>("MainBackImg"), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 40),
                   Control<QLabel>("MainBackImg")->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(Control<QLabel>("MainBackImg"), &move);
  EXPECT_EQ(form->pos(), before);
}

TEST_F(NavigationTest, TheMinimiseButtonMinimises) {
  Click(Control<SpeedButton>("btnMini"));
  EXPECT_TRUE(form->isMinimized());
}

class CloseQuestionTest : public NavigationTest {
 protected:
  // A processed map whose list was changed through the material box.
  void ChangeTheList() {
    ProcessMap(SampleMap(dir.File("m1.bsp")));
    PickMaterialOfFirstRow(1);
    ASSERT_TRUE(form->Model().progress().list_changed);
  }
};

TEST_F(CloseQuestionTest, YesKeepsTheWindowOnStep3AndWritesNothing) {
  ChangeTheList();
  dialogs.confirm_answers.push_back(true);
  Click(Control<QPushButton>("btnQuit"));
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            "Texture list for m1.bsp has changed\rDo you want to save the changes ?");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")).rfind("[General]", 0), 0u);
}

TEST_F(CloseQuestionTest, NoClosesAndWritesTheSettings) {
  ChangeTheList();
  dialogs.confirm_answers.push_back(false);
  Click(Control<SpeedButton>("btnClose"));
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_FALSE(form->isVisible());
  const std::string settings = ReadFile(Bin("tarvose2.ini"));
  EXPECT_NE(settings.find("LastMap=" + dir.File("m1.bsp") + "\r\n"), std::string::npos);
}

TEST_F(CloseQuestionTest, AnUnchangedListClosesWithoutAsking) {
  ProcessMap(SampleMap(dir.File("m1.bsp")));
  EXPECT_TRUE(CloseWindow());
  EXPECT_TRUE(dialogs.questions.empty());
}

}  // namespace
}  // namespace tarvo::testing
