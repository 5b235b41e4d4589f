#include "wizard/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "wizard/focus_frame_style.h"

namespace tarvo {
namespace {

// The desktop appends the display name to a window's title only when one
// was set; unset, it follows the application's name, as this shows.
TEST(SetUpApplicationTest, DialogTitlesShowAsGiven) {
  const QString before = QCoreApplication::applicationName();
  SetUpApplication();
  EXPECT_EQ(QCoreApplication::applicationName(), "Tarvo Surface Editor");
  auto* style = dynamic_cast<FocusFrameStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->baseStyle()->name().toLower(), "fusion");
  QCoreApplication::setApplicationName("probe");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
  QCoreApplication::setApplicationName(before);
}

}  // namespace
}  // namespace tarvo
