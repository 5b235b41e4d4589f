// Where the focus goes as pages show, how a focused control shows it, and
// what Enter, Esc and Space do with it.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "testing/map_builder.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

class FocusTest : public WizardTest {
 public:
  // The tables' lambdas drive the window through these.
  using WizardTest::AltKey;
  using WizardTest::Click;
  using WizardTest::CloseWindow;
  using WizardTest::color_depth;
  using WizardTest::Control;
  using WizardTest::dialogs;
  using WizardTest::dir;
  using WizardTest::form;
  using WizardTest::InstallGame;
  using WizardTest::PickMaterialOfFirstRow;
  using WizardTest::ProcessMap;
  using WizardTest::ShownPage;
  using WizardTest::Start;
  using WizardTest::Tabs;
  using WizardTest::WriteSampleMap;

  // The game installed, the window started and the sample map processed.
  void StartProcessed() {
    InstallGame();
    Start();
    ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  }

  QWidget* Focused() const { return QApplication::focusWidget(); }
};

struct Road {
  const char* name;
  std::function<void(FocusTest&)> go;
  Page page;
  const char* focus;
};

class FocusRoadTest : public FocusTest, public ::testing::WithParamInterface<Road> {};

// Whichever road leads to a page, the focus lands on the page's first
// control that takes it (Step 2: the list, Step 3: the mod list), never on
// Quit or a disabled control.
TEST_P(FocusRoadTest, TheFocusGoesToThePagesFirstControl) {
  const Road& road = GetParam();
  road.go(*this);
  ASSERT_EQ(ShownPage(), road.page);
  QWidget* focused = Focused();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName().toStdString(), road.focus);
  EXPECT_TRUE(focused->isEnabled());
  EXPECT_TRUE(focused->isVisible());
}

using T = FocusTest;
const auto kStartWithGame = [](T& t) {
  t.InstallGame();
  t.Start();
};
const auto kToStep2 = [](T& t) {
  t.StartProcessed();
  t.Click(t.Control<QPushButton>("btnNext"));
};
const auto kToStep3 = [](T& t) {
  kToStep2(t);
  t.Click(t.Control<QPushButton>("btnNext"));
};

INSTANTIATE_TEST_SUITE_P(
    Roads, FocusRoadTest,
    ::testing::Values(Road{"Start", kStartWithGame, Page::kImport, "txtMapName"},
                      Road{"Step1ByTab",
                           [](T& t) {
                             kStartWithGame(t);
                             t.Click(t.Control<SkinLabel>("ToOptions"));
                             t.Click(t.Control<SkinLabel>("ToStep1"));
                           },
                           Page::kImport, "txtMapName"},
                      Road{"Step1ByAlt1",
                           [](T& t) {
                             kStartWithGame(t);
                             t.AltKey(Qt::Key_M);
                             t.AltKey(Qt::Key_1);
                           },
                           Page::kImport, "txtMapName"},
                      Road{"Step1ByBackFromMisc",
                           [](T& t) {
                             kStartWithGame(t);
                             t.AltKey(Qt::Key_M);
                             t.Click(t.Control<QPushButton>("btnBack"));
                           },
                           Page::kImport, "txtMapName"},
                      Road{"Step1ByBackFromStep2",
                           [](T& t) {
                             kToStep2(t);
                             t.Click(t.Control<QPushButton>("btnBack"));
                           },
                           Page::kImport, "txtMapName"},
                      Road{"Step2ByNext", kToStep2, Page::kEdit, "TexList"},
                      Road{"Step2ByTab",
                           [](T& t) {
                             t.StartProcessed();
                             t.Click(t.Control<SkinLabel>("ToStep2"));
                           },
                           Page::kEdit, "TexList"},
                      Road{"Step2ByAlt2",
                           [](T& t) {
                             t.StartProcessed();
                             t.AltKey(Qt::Key_2);
                           },
                           Page::kEdit, "TexList"},
                      Road{"Step2ByBack",
                           [](T& t) {
                             kToStep3(t);
                             t.Click(t.Control<QPushButton>("btnBack"));
                           },
                           Page::kEdit, "TexList"},
                      Road{"Step3ByNext", kToStep3, Page::kUpdate, "cmbModList"},
                      Road{"Step3ByTab",
                           [](T& t) {
                             t.StartProcessed();
                             t.Click(t.Control<SkinLabel>("ToStep3"));
                           },
                           Page::kUpdate, "cmbModList"},
                      Road{"Step3ByAlt3",
                           [](T& t) {
                             t.StartProcessed();
                             t.AltKey(Qt::Key_3);
                           },
                           Page::kUpdate, "cmbModList"},
                      Road{"Step3ByTheCloseQuestion",
                           [](T& t) {
                             t.StartProcessed();
                             t.PickMaterialOfFirstRow(2);
                             t.Click(t.Control<SkinLabel>("ToStep1"));
                             t.dialogs.confirm_answers.push_back(true);
                             t.CloseWindow();
                           },
                           Page::kUpdate, "cmbModList"},
                      Road{"Step3WithoutTheGame",
                           [](T& t) {
                             t.InstallGame();
                             t.Start();
                             t.ProcessMap(t.WriteSampleMap(t.dir.File("m1.bsp")));
                             t.Click(t.Control<SpeedButton>("btnToggleRunQ3"));
                             t.Click(t.Control<SkinLabel>("ToStep1"));
                             t.Click(t.Control<SkinLabel>("ToStep3"));
                           },
                           Page::kUpdate, "btnToggleRunBspc"},
                      Road{"MiscAtStart", [](T& t) { t.Start(); }, Page::kMisc, "btnToggleFading"},
                      Road{"MiscByTab",
                           [](T& t) {
                             kStartWithGame(t);
                             t.Click(t.Control<SkinLabel>("ToOptions"));
                           },
                           Page::kMisc, "btnToggleFading"},
                      Road{"MiscByAltM",
                           [](T& t) {
                             kStartWithGame(t);
                             t.AltKey(Qt::Key_M);
                           },
                           Page::kMisc, "btnToggleFading"},
                      Road{"MiscByAlt4",
                           [](T& t) {
                             kStartWithGame(t);
                             t.AltKey(Qt::Key_4);
                           },
                           Page::kMisc, "btnToggleFading"},
                      // The fade switch is disabled on such a screen.
                      Road{"MiscAt15Bits",
                           [](T& t) {
                             t.color_depth = 15;
                             kStartWithGame(t);
                             t.AltKey(Qt::Key_M);
                           },
                           Page::kMisc, "btnTglSaveNone"},
                      Road{"MiscFromStep2",
                           [](T& t) {
                             kToStep2(t);
                             t.AltKey(Qt::Key_4);
                           },
                           Page::kMisc, "btnToggleFading"}),
    [](const auto& info) { return std::string(info.param.name); });

// A control that has the focus shows it, however the focus got there: a
// page switch or a click as much as Tab.
TEST_F(FocusTest, AFocusedControlShowsItsFocusFrame) {
  StartProcessed();
  Click(Control<SkinLabel>("ToStep3"));
  struct Case {
    const char* name;
    Page page;
  } cases[] = {
      {"btnNext", Page::kUpdate},
      {"btnBack", Page::kUpdate},
      {"btnQuit", Page::kUpdate},
      {"cmbModList", Page::kUpdate},
      {"btnToggleRunBspc", Page::kUpdate},
      {"btnLocateBSP", Page::kImport},
      {"TexList", Page::kEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(Tabs()[static_cast<std::size_t>(IndexOf(c.page))]);
    QWidget* control = Control(c.name);
    // A click elsewhere: Qt's own style then shows no frame on the next
    // control focused other than by the keyboard.
    ClickAt(Control("MainBackImg"), QPoint(5, 150));
    control->clearFocus();
    const QImage without = control->grab().toImage();
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_NE(control->grab().toImage(), without);
  }
}

struct KeyCase {
  const char* name;
  // Shows the page and focuses a control.
  std::function<void(FocusTest&)> focus;
  Qt::Key key;
  // What the key did.
  std::function<void(FocusTest&)> check;
};

class KeyOnFocusTest : public FocusTest, public ::testing::WithParamInterface<KeyCase> {};

// Enter presses the focused push button and is Next everywhere else; Space
// presses the focused button; Esc is Quit.
TEST_P(KeyOnFocusTest, TheKeyActsOnTheFocusedControl) {
  const KeyCase& c = GetParam();
  c.focus(*this);
  ASSERT_NE(Focused(), nullptr);
  QTest::keyClick(Focused(), c.key);
  c.check(*this);
}

using K = FocusTest;
// Step 2 or 3 after a processed map, `name` focused.
std::function<void(K&)> FocusOn(Page page, const char* name) {
  return [page, name](K& t) {
    t.StartProcessed();
    t.Click(t.Tabs()[static_cast<std::size_t>(IndexOf(page))]);
    t.Control(name)->setFocus(Qt::OtherFocusReason);
  };
}
const auto kOnMisc = [](const char* name) {
  return [name](K& t) {
    t.InstallGame();
    t.Start();
    t.Click(t.Control<SkinLabel>("ToOptions"));
    t.Control(name)->setFocus(Qt::OtherFocusReason);
  };
};
const auto kMapWritten = [](K& t) {
  EXPECT_EQ(t.ShownPage(), Page::kUpdate);
  EXPECT_FALSE(t.Control<SkinLabel>("EndStep3")->isHidden());
};

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOnFocusTest,
    ::testing::Values(
        KeyCase{"EnterOnBack", FocusOn(Page::kUpdate, "btnBack"), Qt::Key_Return,
                [](K& t) {
                  EXPECT_EQ(t.ShownPage(), Page::kEdit);
                  EXPECT_TRUE(t.Control<SkinLabel>("EndStep3")->isHidden());
                }},
        KeyCase{"EnterOnQuit", FocusOn(Page::kUpdate, "btnQuit"), Qt::Key_Enter,
                [](K& t) {
                  EXPECT_FALSE(t.form->isVisible());
                  EXPECT_TRUE(t.Control<SkinLabel>("EndStep3")->isHidden());
                }},
        KeyCase{"EnterOnBrowse", kOnMisc("btnLocateQ3"), Qt::Key_Return,
                [](K& t) {
                  ASSERT_EQ(t.dialogs.file_requests.size(), 1u);
                  EXPECT_EQ(t.dialogs.file_requests[0].title, "Locate Quake 3...");
                }},
        KeyCase{"EnterOnUpdateLibrary", FocusOn(Page::kEdit, "btnUpdateLib"), Qt::Key_Return,
                [](K& t) {
                  EXPECT_EQ(t.dialogs.questions.size(), 1u);
                  EXPECT_EQ(t.ShownPage(), Page::kEdit);
                }},
        KeyCase{"EnterOnFromLibrary", FocusOn(Page::kEdit, "btnLoadFromLib"), Qt::Key_Return,
                [](K& t) { EXPECT_EQ(t.ShownPage(), Page::kEdit); }},
        KeyCase{"EnterOnMinimise", FocusOn(Page::kEdit, "btnMini"), Qt::Key_Return,
                [](K& t) {
                  EXPECT_TRUE(t.form->isMinimized());
                  EXPECT_EQ(t.ShownPage(), Page::kEdit);
                }},
        KeyCase{"EnterOnTheList", FocusOn(Page::kEdit, "TexList"), Qt::Key_Return,
                [](K& t) { EXPECT_EQ(t.ShownPage(), Page::kUpdate); }},
        KeyCase{"EnterOnTheModList", FocusOn(Page::kUpdate, "cmbModList"), Qt::Key_Return,
                kMapWritten},
        KeyCase{"EnterOnAToggle", FocusOn(Page::kUpdate, "btnToggleRunBspc"), Qt::Key_Return,
                [](K& t) {
                  kMapWritten(t);
                  EXPECT_FALSE(t.form->Model().settings().UpdateAAS);
                }},
        KeyCase{"EnterOnNext", FocusOn(Page::kUpdate, "btnNext"), Qt::Key_Return, kMapWritten},
        KeyCase{"EnterOnMiscDoesNothing", kOnMisc("txtQuake3Exe"), Qt::Key_Return,
                [](K& t) {
                  EXPECT_EQ(t.ShownPage(), Page::kMisc);
                  EXPECT_TRUE(t.form->isVisible());
                  EXPECT_TRUE(t.dialogs.file_requests.empty());
                }},
        KeyCase{"SpaceOnBack", FocusOn(Page::kUpdate, "btnBack"), Qt::Key_Space,
                [](K& t) { EXPECT_EQ(t.ShownPage(), Page::kEdit); }},
        KeyCase{"SpaceOnAToggle", FocusOn(Page::kUpdate, "btnToggleRunBspc"), Qt::Key_Space,
                [](K& t) {
                  EXPECT_TRUE(t.form->Model().settings().UpdateAAS);
                  EXPECT_TRUE(t.Control<SkinLabel>("EndStep3")->isHidden());
                }},
        KeyCase{"EscOnBrowse", kOnMisc("btnLocateBspc"), Qt::Key_Escape,
                [](K& t) {
                  EXPECT_FALSE(t.form->isVisible());
                  EXPECT_TRUE(t.dialogs.file_requests.empty());
                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
