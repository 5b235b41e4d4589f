#include "wizard/qt_dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "testing/temp_dir.h"

namespace tarvo {
namespace {

// The library question's second line begins with five blanks: the box keeps
// them and shows its lines from the left.
TEST(MessageBoxTest, LinesShowAsWrittenFromTheLeft) {
  const QString text =
      "Are you sure you want to update the library ?\r"
      "     (This will overwrite existing settings)";
  std::unique_ptr<QMessageBox> box =
      MakeMessageBox(nullptr, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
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
  box = MakeMessageBox(nullptr, QMessageBox::Critical, "open /maps/<a>&b.bsp", QMessageBox::Ok);
  shown.setHtml(box->findChild<QLabel*>("qt_msgbox_label")->text());
  EXPECT_EQ(shown.toPlainText(), "open /maps/<a>&b.bsp");
}

// A line longer than the screen is wide wraps inside the screen; the line
// breaks, the blank line and the indentation of the text stay.
TEST(MessageBoxTest, LongLinesWrapWithinTheScreen) {
  const QString text =
      "The game looks for the map aggressor only in the maps folder of the mod: "
      "/home/mapper/.openarena/baseoa/maps or /usr/share/games/openarena/baseoa/maps.\r"
      "\r"
      "     Copy aggressor.bsp into /home/mapper/.openarena/baseoa/maps before the game starts?";
  std::unique_ptr<QMessageBox> box =
      MakeMessageBox(nullptr, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
  box->show();
  QApplication::processEvents();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(box->frameGeometry().width(), screen.width());
  auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  ASSERT_NE(label, nullptr);
  EXPECT_LE(label->width(), screen.width());
  // Wrapped: the label is taller than its three lines would be.
  EXPECT_GT(label->height(), 3 * label->fontMetrics().lineSpacing());
  QTextDocument shown;
  shown.setHtml(label->text());
  const QStringList lines =
      shown.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(lines[2].startsWith("     Copy aggressor.bsp"));
  EXPECT_TRUE(label->text().contains("white-space: pre-wrap"));
  box->hide();
}

// Shows Qt's own file dialog for `request` and runs `act` on it once it is
// up; the dialog's answer.
std::optional<std::string> ChooseWith(const OpenFileRequest& request,
                                      const std::function<void(QFileDialog&)>& act) {
  bool acted = false;
  std::function<void()> wait;
  wait = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      QTimer::singleShot(10, wait);
      return;
    }
    acted = true;
    act(*dialog);
    // Whatever `act` did, the dialog ends.
    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
  };
  QTimer::singleShot(0, wait);
  QtDialogs dialogs;
  std::optional<std::string> chosen = dialogs.OpenFile(nullptr, request);
  EXPECT_TRUE(acted);
  return chosen;
}

// A program is chosen by its name as it is: the game proposed by its whole
// path is taken with Enter, a compiler typed by its name too, and no
// extension is added to either.
TEST(FileDialogTest, ProgramsAreChosenByTheirNames) {
  testing::TempDir dir;
  for (const char* name : {"openarena", "mbspc"}) {
    testing::WriteFile(dir.File(name), "#!/bin/sh\n");
    ::chmod(dir.File(name).c_str(), 0755);
  }
  OpenFileRequest request;
  request.title = "Locate Quake 3...";
  request.filter = "Programs (*);;All files (*)";
  request.folder = dir.File("");
  request.proposed_name = dir.File("openarena");
  std::optional<std::string> chosen = ChooseWith(request, [](QFileDialog& dialog) {
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Programs (*)", "All files (*)"}));
    EXPECT_EQ(dialog.defaultSuffix(), "");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "openarena");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(chosen, dir.File("openarena"));

  request.title = "Locate bspc.exe...";
  request.proposed_name = "bspc";
  chosen = ChooseWith(request, [](QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, "mbspc");
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(chosen, dir.File("mbspc"));
}

}  // namespace
}  // namespace tarvo
