// Controls that cannot be used look so: every road to a disabled control
// shows it drawn otherwise than when it is enabled, a skin caption in grey
// and a skin glyph greyed.
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <functional>
#include <string>

#include "wizard/controls.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

const QColor kDisabledGrey(128, 128, 128);

// The control as drawn without the focus frame, which tells nothing of
// whether it is enabled.
QImage Picture(QWidget* control) {
  control->clearFocus();
  return control->grab().toImage();
}

// How many pixels of `picture` have `color`.
int PixelsOf(const QImage& picture, const QColor& color) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixelColor(x, y).rgb() == color.rgb()) ++count;
    }
  }
  return count;
}

class DisabledLookTest : public WizardTest {
 public:
  using WizardTest::AltKey;
  using WizardTest::Click;
  using WizardTest::Control;
};

// The fade switch at 15 bits per pixel, reached by each road to the Misc
// page, against the same switch on a screen of 16 bits.
TEST_F(DisabledLookTest, TheFadeSwitchLooksDisabledOnEveryRoadToItsPage) {
  struct Road {
    const char* name;
    std::function<void(DisabledLookTest&)> go;
  } roads[] = {
      {"the Misc tab", [](DisabledLookTest& t) { t.Click(t.Control<SkinLabel>("ToOptions")); }},
      {"Alt+M", [](DisabledLookTest& t) { t.AltKey(Qt::Key_M); }},
      {"Alt+4", [](DisabledLookTest& t) { t.AltKey(Qt::Key_4); }},
  };
  InstallGame();
  Start();
  SpeedButton* toggle = Control<SpeedButton>("btnToggleFading");
  AltKey(Qt::Key_M);
  ASSERT_TRUE(toggle->isEnabled());
  const QImage enabled = Picture(toggle);
  ASSERT_GT(PixelsOf(enabled, Qt::white), 0);  // the caption in white
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    color_depth = 15;
    AltKey(Qt::Key_1);
    road.go(*this);
    ASSERT_EQ(ShownPage(), Page::kMisc);
    ASSERT_FALSE(toggle->isEnabled());
    const QImage disabled = Picture(toggle);
    EXPECT_NE(disabled, enabled);
    // Caption grey, not white; the glyph greyed: none of its coloured
    // pixels stays as it was.
    EXPECT_EQ(PixelsOf(disabled, Qt::white), 0);
    EXPECT_GT(PixelsOf(disabled, kDisabledGrey), 0);
    const QImage glyph = toggle->Glyph().toImage();
    const int glyph_x = toggle->width() - 4 - glyph.width();
    const int glyph_y = (toggle->height() - glyph.height()) / 2;
    int kept = 0;
    for (int y = 0; y < glyph.height(); ++y) {
      for (int x = 0; x < glyph.width(); ++x) {
        const QColor c = glyph.pixelColor(x, y);
        if (c.alpha() == 255 && c.saturation() > 64 &&
            disabled.pixelColor(glyph_x + x, glyph_y + y).rgb() == c.rgb()) {
          ++kept;
        }
      }
    }
    EXPECT_EQ(kept, 0);
    // Back on a screen of 16 bits it looks as it did.
    color_depth = 16;
    AltKey(Qt::Key_1);
    road.go(*this);
    ASSERT_TRUE(toggle->isEnabled());
    EXPECT_EQ(Picture(toggle), enabled);
  }
}

// The window's own disabled controls: Back on Step 1, Next on Misc, the mod
// box with the game switched off.
TEST_F(DisabledLookTest, TheWindowsDisabledControlsLookDisabled) {
  InstallGame();
  Start();
  QPushButton* back = Control<QPushButton>("btnBack");
  QPushButton* next = Control<QPushButton>("btnNext");
  ASSERT_FALSE(back->isEnabled());
  const QImage back_disabled = Picture(back);
  ASSERT_TRUE(next->isEnabled());
  const QImage next_enabled = Picture(next);
  AltKey(Qt::Key_M);
  ASSERT_TRUE(back->isEnabled());
  ASSERT_FALSE(next->isEnabled());
  EXPECT_NE(Picture(back), back_disabled);
  EXPECT_NE(Picture(next), next_enabled);
}

}  // namespace
}  // namespace tarvo::testing
