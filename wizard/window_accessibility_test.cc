// What a screen reader learns of the window through Qt's accessibility
// interfaces: the names of its buttons and tabs, the tabs' press action and
// the status line's messages. (These are the interfaces the AT-SPI bridge
// of the desktop reads.)
#include <QAccessible>
#include <QPushButton>

#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

class AccessibilityTest : public WizardTest {
 protected:
  QAccessibleInterface* Reader(const char* name) {
    return QAccessible::queryAccessibleInterface(Control(name));
  }
};

TEST_F(AccessibilityTest, ControlsAreNamedForWhatTheyDo) {
  InstallGame();
  Start();
  const struct {
    const char* control;
    const char* name;
  } cases[] = {
      {"btnMini", "Minimize"},
      {"btnClose", "Close"},
      {"btnLocateQ3", "Browse for the game"},
      {"btnLocateBspc", "Browse for the map compiler"},
      {"ToStep1", "Step 1: Import"},
      {"ToOptions", "Misc"},
      {"GotoTarvo", "Tarvo"},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* reader = Reader(c.control);
    ASSERT_NE(reader, nullptr) << c.control;
    EXPECT_EQ(reader->text(QAccessible::Name), c.name) << c.control;
  }
}

// A tab is a page tab that a reader can press: pressing it shows its page.
TEST_F(AccessibilityTest, TabsArePressablePageTabs) {
  InstallGame();
  Start();
  for (const char* tab : {"ToStep1", "ToStep2", "ToStep3", "ToOptions"}) {
    QAccessibleInterface* reader = Reader(tab);
    ASSERT_NE(reader, nullptr) << tab;
    EXPECT_EQ(reader->role(), QAccessible::PageTab) << tab;
    ASSERT_NE(reader->actionInterface(), nullptr) << tab;
    EXPECT_EQ(reader->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()})
        << tab;
  }
  Reader("ToOptions")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_EQ(Reader("GotoTarvo")->role(), QAccessible::Link);
}

// Each message of the status line is its description, read with its name.
TEST_F(AccessibilityTest, StatusMessagesAreTheStatusLinesDescription) {
  InstallGame();
  Start();
  Click(Control<SkinLabel>("ToStep2"));
  QAccessibleInterface* reader = Reader("StatusBar");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->text(QAccessible::Name), "Status");
  EXPECT_EQ(reader->text(QAccessible::Description), "You must select a map and process it first");
  Click(Control<SkinLabel>("ToOptions"));
  EXPECT_EQ(reader->text(QAccessible::Description), "");
}

}  // namespace
}  // namespace tarvo::testing
