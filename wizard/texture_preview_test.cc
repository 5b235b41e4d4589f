// The picture of the selected texture on Step 2, through the real window:
// pictures of the game installation of the Misc page, the "no picture"
// mark, the tooltips of the rows, and the window as it was.
#include "wizard/texture_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <filesystem>

#include "preview/thumbnail.h"
#include "testing/map_builder.h"
#include "testing/picture_fixtures.h"
#include "wizard/controls.h"
#include "wizard/texture_list_view.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using State = TexturePreviews::State;

// Runs the event loop until `done` or 10 s have passed.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

class TexturePreviewTest : public WizardTest {
 protected:
  void SetUp() override {
    InstallGame();
    const std::string game = dir.File("game/");
    WriteZip(game + "baseq3/pics.pk3", {{"textures/base/wall.tga", PictureBytes(wall_, "tga")},
                                        {"textures/base/floor.tga", PictureBytes(floor_, "tga")}});
    std::filesystem::create_directories(game + "tarvo/textures/base");
    // The mod's own picture hides the base game's.
    WriteFile(game + "tarvo/textures/base/floor.tga", PictureBytes(mod_floor_, "tga"));
    MapBuilder map;
    map.Texture("textures/base/wall", 0)
        .Texture("textures/base/floor", 0)
        .Texture("textures/base/missing", 0);
    map_ = WriteMapFile(game + "tarvo/maps/m1.bsp", map.Build());
    Start();
    window_size_ = form->size();
    ProcessMap(map_);
    Click(Control<SkinLabel>("ToStep2"));
    preview_ = Control<TexturePreview>("TexturePreview");
  }

  int Row(const std::string& texture) const {
    for (int i = 0; i < ListRows(); ++i) {
      if (RowTexture(TextureList(), i) == texture) return i;
    }
    ADD_FAILURE() << "no row " << texture;
    return -1;
  }

  void Select(const std::string& texture) {
    ClickAt(TextureList()->viewport(), RowRect(Row(texture)).center());
  }

  // What the area shows where the picture lies, against `source` scaled as
  // the cache and then the area scale it.
  void ExpectShows(const QImage& source) {
    const QRect inside = preview_->rect().adjusted(1, 1, -1, -1);
    const QImage expected =
        ScaleToBox(ScaleToBox(source, {kThumbnailSize, kThumbnailSize}), inside.size());
    const QRect at = preview_->PictureRect();
    ASSERT_EQ(at.size(), expected.size());
    EXPECT_TRUE(inside.contains(at));
    const QImage grabbed = preview_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        differing += grabbed.pixel(at.x() + x, at.y() + y) != (expected.pixel(x, y) | 0xFF000000);
      }
    }
    EXPECT_EQ(differing, 0);
  }

  const QImage wall_ = TestPicture(96, 64, 4);
  const QImage floor_ = TestPicture(64, 64, 5);
  const QImage mod_floor_ = TestPicture(32, 64, 6);
  std::string map_;
  QSize window_size_;
  TexturePreview* preview_ = nullptr;
};

TEST_F(TexturePreviewTest, SelectingARowShowsItsPicture) {
  ASSERT_EQ(ShownPage(), Page::kEdit);
  Select("textures/base/wall");
  EXPECT_EQ(Control<SkinLabel>("DisplayTexName")->text(), "textures/base/wall");
  ASSERT_TRUE(WaitFor([&] { return preview_->state() == State::kPicture; }));
  ExpectShows(wall_);

  // From the mod's folder, loose, before the base game's archive.
  Select("textures/base/floor");
  ASSERT_TRUE(WaitFor([&] { return preview_->state() == State::kPicture; }));
  ExpectShows(mod_floor_);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TexturePreviewTest, ATextureWithoutPictureShowsTheMarkAndNoError) {
  Select("textures/base/missing");
  ASSERT_TRUE(WaitFor([&] { return preview_->state() == State::kNoPicture; }));
  EXPECT_TRUE(preview_->shown().isNull());
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  // The mark: some of the area is drawn in its grey.
  const QImage grabbed = preview_->grab().toImage();
  bool marked = false;
  for (int x = 8; x < grabbed.width() - 8 && !marked; ++x) {
    marked = grabbed.pixelColor(x, x * grabbed.height() / grabbed.width()) == QColor(128, 128, 128);
  }
  EXPECT_TRUE(marked);
}

TEST_F(TexturePreviewTest, ThePageKeepsItsPlacesAndTheWindowItsSize) {
  EXPECT_EQ(form->size(), window_size_);
  const QRect preview = preview_->geometry();
  for (const char* name :
       {"TexList", "MatCombo", "DisplayTexName", "btnLoadFromLib", "btnUpdateLib"}) {
    EXPECT_FALSE(preview.intersects(Control(name)->geometry())) << name;
  }
  EXPECT_TRUE(preview_->parentWidget()->rect().contains(preview));
  // Keys move the selection at once, whatever the pictures do.
  Select("textures/base/floor");
  PressKey(Qt::Key_Down);
  EXPECT_EQ(Control<SkinLabel>("DisplayTexName")->text(), "textures/base/missing");
}

TEST_F(TexturePreviewTest, EachRowHasItsThumbnailAsTooltip) {
  QTreeView* list = TextureList();
  auto hover = [&](const std::string& texture) {
    const QPoint at = RowRect(Row(texture)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
  };
  // The tooltip shows the name at once and the picture when it is there.
  hover("textures/base/wall");
  EXPECT_TRUE(preview_->tip_text().contains("textures/base/wall"));
  ASSERT_TRUE(WaitFor([&] { return preview_->tip_text().contains("<img"); }));
  EXPECT_TRUE(preview_->tip_text().contains("textures/base/wall"));
  // The cached thumbnail, larger than the area's picture.
  EXPECT_TRUE(preview_->tip_text().contains(QString("width=\"%1\"").arg(kThumbnailSize)));

  hover("textures/base/missing");
  ASSERT_TRUE(WaitFor([&] { return preview_->tip_text().contains("no picture"); }));
  EXPECT_FALSE(preview_->tip_text().contains("<img"));
  QToolTip::hideText();
}

}  // namespace
}  // namespace tarvo::testing
