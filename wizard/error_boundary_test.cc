// Every kind of user action runs through the window's error boundary: an
// input/output error ends the action with an error box, and the window
// goes on.
#include <QPushButton>
#include <functional>

#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

enum class Action { kPushButton, kEnterKey, kFlatButton, kTab, kPageKey, kLink, kClose };

struct ActionCase {
  const char* name;
  Action action;
};

class ErrorBoundaryTest : public WizardTest, public ::testing::WithParamInterface<ActionCase> {
 protected:
  // Brings the window where the action can be taken.
  void Prepare(Action action) {
    if (action == Action::kFlatButton || action == Action::kLink) {
      Click(Control<SkinLabel>("ToOptions"));
    }
    if (action == Action::kClose) {
      // A changed list: closing asks first.
      ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
      PickMaterialOfFirstRow(1);
    }
  }

  void Take(Action action) {
    switch (action) {
      case Action::kPushButton:
        return Click(Control<QPushButton>("btnNext"));  // the map dialog
      case Action::kEnterKey:
        return PressKey(Qt::Key_Return);
      case Action::kFlatButton:
        return Click(Control<SpeedButton>("btnLocateQ3"));
      case Action::kTab:
        return Click(Control<SkinLabel>("ToStep2"));  // refused with a beep
      case Action::kPageKey:
        return AltKey(Qt::Key_3);
      case Action::kLink:
        return Click(Control<SkinLabel>("GotoTarvo"));
      case Action::kClose:
        return Click(Control<QPushButton>("btnQuit"));  // the question
    }
  }

  void ExpectTheErrorBoxAndTheWindowGoesOn(const std::function<void(bool)>& fail,
                                           const QString& message);
};

// The action fails as `fail` makes every dialog and start fail (true) or
// work again (false): it ends with one error box that says `message`,
// and the window stays open where it was.
void ErrorBoundaryTest::ExpectTheErrorBoxAndTheWindowGoesOn(const std::function<void(bool)>& fail,
                                                            const QString& message) {
  InstallGame();
  Start();
  Prepare(GetParam().action);
  const Page page = ShownPage();
  fail(true);
  Take(GetParam().action);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains(message)) << dialogs.errors[0].toStdString();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ShownPage(), page);
  fail(false);
  Click(Control<SkinLabel>("ToOptions"));
  EXPECT_EQ(ShownPage(), Page::kMisc);
}

TEST_P(ErrorBoundaryTest, AnIoErrorShowsTheErrorBoxAndTheWindowGoesOn) {
  ExpectTheErrorBoxAndTheWindowGoesOn([this](bool on) { dialogs.fail = launcher.fail = on; },
                                      "injected failure");
}

// Memory that runs out in the middle of an action (a huge list, a huge
// file) ends the action the same way, never the program.
TEST_P(ErrorBoundaryTest, RunningOutOfMemoryShowsTheErrorBoxAndTheWindowGoesOn) {
  ExpectTheErrorBoxAndTheWindowGoesOn(
      [this](bool on) { dialogs.out_of_memory = launcher.out_of_memory = on; },
      "Not enough memory");
}

INSTANTIATE_TEST_SUITE_P(Actions, ErrorBoundaryTest,
                         ::testing::Values(ActionCase{"PushButton", Action::kPushButton},
                                           ActionCase{"EnterKey", Action::kEnterKey},
                                           ActionCase{"FlatButton", Action::kFlatButton},
                                           ActionCase{"Tab", Action::kTab},
                                           ActionCase{"PageKey", Action::kPageKey},
                                           ActionCase{"Link", Action::kLink},
                                           ActionCase{"Close", Action::kClose}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
