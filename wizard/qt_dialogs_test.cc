#include "wizard/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>

namespace tarvo {
namespace {

// The library question's second line begins with five blanks: the box keeps
// them and shows its lines from the left.
TEST(MessageBoxTest, LinesShowAsWrittenFromTheLeft) {
  const QString text =
      "Are you sure you want to update the library ?\r"
      "     (This will overwrite existing settings)";
  std::unique_ptr<QMessageBox> box =
      MakeMessageBox(nullptr, QMessageBox::Question, text,
                     QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box->windowTitle(), "Tarvo Surface Editor");
  auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
  QTextDocument shown;
  shown.setHtml(label->text());
  EXPECT_EQ(shown.toPlainText().replace(QChar::LineSeparator, '\n'),
            "Are you sure you want to update the library ?\n"
            "     (This will overwrite existing settings)");
  // Text is text, never markup.
  box = MakeMessageBox(nullptr, QMessageBox::Critical, "open /maps/<a>&b.bsp",
                       QMessageBox::Ok);
  shown.setHtml(box->findChild<QLabel*>("qt_msgbox_label")->text());
  EXPECT_EQ(shown.toPlainText(), "open /maps/<a>&b.bsp");
}

}  // namespace
}  // namespace tarvo
