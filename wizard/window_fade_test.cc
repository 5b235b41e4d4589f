// The caption fades of the window: the tabs and the end-of-step captions,
// driven tick by tick.
#include <QComboBox>
#include <QStackedWidget>
#include <QTimer>

#include "effects/color.h"
#include "effects/fade.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

// Runs the ticks of `timer` until it stops; the colours shown, one a tick.
std::vector<Color> RunFade(QTimer* timer, QWidget* caption) {
  std::vector<Color> shown;
  while (timer->isActive() && shown.size() < 100) {
    Tick(timer);
    shown.push_back(FontColor(caption));
  }
  return shown;
}

std::vector<Color> Expected(Color from, Color to, int steps) {
  std::vector<Color> colors;
  for (int i = 0; i <= steps; ++i) colors.push_back(BlendColor(from, to, i, steps));
  return colors;
}

TEST_F(WizardTest, ATabFadesFromBlackToWhiteInElevenTicks) {
  InstallGame();
  Start();
  RunFade(Control<QTimer>("Fade_Timer2"), Control<SkinLabel>("ToStep1"));
  Click(Control<SkinLabel>("ToOptions"));
  ASSERT_TRUE(Control<QTimer>("Fade_Timer2")->isActive());
  EXPECT_EQ(Control<QTimer>("Fade_Timer2")->interval(), 25);
  EXPECT_EQ(RunFade(Control<QTimer>("Fade_Timer2"), Control<SkinLabel>("ToOptions")),
            Expected(kBlack, kWhite, 10));
  EXPECT_EQ(Control<SkinLabel>("ToOptions")->text(), "&Misc");
}

TEST_F(WizardTest, AProcessedMapFadesItsCaptionInFromTheBackground) {
  InstallGame();
  Start();
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  ASSERT_FALSE(Control<SkinLabel>("EndStep1")->isHidden());
  // Invisible until the first tick.
  EXPECT_EQ(FontColor(Control<SkinLabel>("EndStep1")), BackgroundColor);
  ASSERT_TRUE(Control<QTimer>("Fade_Timer1")->isActive());
  EXPECT_EQ(RunFade(Control<QTimer>("Fade_Timer1"), Control<SkinLabel>("EndStep1")),
            Expected(BackgroundColor, kWhite, 20));
}

TEST_F(WizardTest, WithFadesOffCaptionsChangeAtOnce) {
  InstallGame();
  Start();
  Click(Control<SkinLabel>("ToOptions"));
  RunFade(Control<QTimer>("Fade_Timer2"), Control<SkinLabel>("ToOptions"));
  Click(Control<SpeedButton>("btnToggleFading"));
  EXPECT_FALSE(form->Model().settings().EnableFading);
  EXPECT_EQ(Control<SpeedButton>("btnToggleFading")->Glyph().toImage(),
            Control<QLabel>("img_off")->pixmap().toImage());
  Click(Control<SkinLabel>("ToStep1"));
  EXPECT_FALSE(Control<QTimer>("Fade_Timer2")->isActive());
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kWhite);
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToOptions")), kBlack);
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  EXPECT_FALSE(Control<QTimer>("Fade_Timer1")->isActive());
  EXPECT_EQ(FontColor(Control<SkinLabel>("EndStep1")), kWhite);
  // The switch is written at close.
  ASSERT_TRUE(CloseWindow());
  EXPECT_NE(ReadFile(Bin("tarvose2.ini")).find("EnableFading=0\r\n"), std::string::npos);
}

TEST_F(WizardTest, AScreenOfFifteenBitsHasNoFades) {
  color_depth = 15;
  InstallGame();
  Start();
  EXPECT_FALSE(Control<QTimer>("Fade_Timer2")->isActive());
  EXPECT_EQ(FontColor(Control<SkinLabel>("ToStep1")), kWhite);
  // Every way to the Misc page leaves the fade switch disabled.
  Click(Control<SkinLabel>("ToOptions"));
  EXPECT_FALSE(Control<SpeedButton>("btnToggleFading")->isEnabled());
  AltKey(Qt::Key_1);
  AltKey(Qt::Key_M);
  EXPECT_EQ(ShownPage(), Page::kMisc);
  EXPECT_FALSE(Control<SpeedButton>("btnToggleFading")->isEnabled());
  color_depth = 16;
  AltKey(Qt::Key_4);
  EXPECT_TRUE(Control<SpeedButton>("btnToggleFading")->isEnabled());
}

}  // namespace
}  // namespace tarvo::testing
