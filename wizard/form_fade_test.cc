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
std::vector<Color> RunFade(TForm1& f, QTimer* timer, QWidget* caption) {
  std::vector<Color> shown;
  while (timer->isActive() && shown.size() < 100) {
    if (timer == f.Fade_Timer1) {
      f.Fade_Timer1Timer();
    } else {
      f.Fade_Timer2Timer();
    }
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
  TForm1& f = Start();
  RunFade(f, f.Fade_Timer2, f.ToStep1);
  Click(f.ToOptions);
  ASSERT_TRUE(f.Fade_Timer2->isActive());
  EXPECT_EQ(f.Fade_Timer2->interval(), 25);
  EXPECT_EQ(RunFade(f, f.Fade_Timer2, f.ToOptions), Expected(kBlack, kWhite, 10));
  EXPECT_EQ(f.ToOptions->text(), "&Misc");
}

TEST_F(WizardTest, AProcessedMapFadesItsCaptionInFromTheBackground) {
  InstallGame();
  TForm1& f = Start();
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  ASSERT_FALSE(f.EndStep1->isHidden());
  // Invisible until the first tick.
  EXPECT_EQ(FontColor(f.EndStep1), BackgroundColor);
  ASSERT_TRUE(f.Fade_Timer1->isActive());
  EXPECT_EQ(RunFade(f, f.Fade_Timer1, f.EndStep1), Expected(BackgroundColor, kWhite, 20));
}

TEST_F(WizardTest, WithFadesOffCaptionsChangeAtOnce) {
  InstallGame();
  TForm1& f = Start();
  Click(f.ToOptions);
  RunFade(f, f.Fade_Timer2, f.ToOptions);
  Click(f.btnToggleFading);
  EXPECT_FALSE(FadesEnabled);
  EXPECT_EQ(f.btnToggleFading->Glyph().toImage(), f.img_off->pixmap().toImage());
  Click(f.ToStep1);
  EXPECT_FALSE(f.Fade_Timer2->isActive());
  EXPECT_EQ(FontColor(f.ToStep1), kWhite);
  EXPECT_EQ(FontColor(f.ToOptions), kBlack);
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  EXPECT_FALSE(f.Fade_Timer1->isActive());
  EXPECT_EQ(FontColor(f.EndStep1), kWhite);
  // The switch is written at close.
  ASSERT_TRUE(CloseWindow());
  EXPECT_NE(ReadFile(Bin("tarvose2.ini")).find("EnableFading=0\r\n"), std::string::npos);
}

TEST_F(WizardTest, AScreenOfFifteenBitsHasNoFades) {
  color_depth = 15;
  InstallGame();
  TForm1& f = Start();
  EXPECT_FALSE(f.Fade_Timer2->isActive());
  EXPECT_EQ(FontColor(f.ToStep1), kWhite);
  // Every way to the Misc page leaves the fade switch disabled.
  Click(f.ToOptions);
  EXPECT_FALSE(f.btnToggleFading->isEnabled());
  AltKey(Qt::Key_1);
  AltKey(Qt::Key_M);
  EXPECT_EQ(f.Note1->currentIndex(), kPageOptions);
  EXPECT_FALSE(f.btnToggleFading->isEnabled());
  color_depth = 16;
  AltKey(Qt::Key_4);
  EXPECT_TRUE(f.btnToggleFading->isEnabled());
}

}  // namespace
}  // namespace tarvo::testing
