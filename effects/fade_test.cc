#include "effects/fade.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvo {
namespace {

constexpr Color kGrey127 = 0x7F7F7F;

// Every test starts from fresh slots, fades on, on a 32-bit screen.
class FadeTest : public ::testing::Test {
 protected:
  void Reset() {
    fader_ = std::make_unique<Fader>([this] { return enabled_; }, [this] { return depth_; });
    enabled_ = true;
  }
  void SetDepth(int depth) { depth_ = depth; }

  // A label showing `text` in black.
  static std::unique_ptr<QLabel> Label(const char* text) {
    auto label = std::make_unique<QLabel>(text);
    SetFontColor(label.get(), kBlack);
    return label;
  }

  // Ticks `slot` until its timer stops (at most 100 times); the colours
  // shown, one per tick.
  std::vector<Color> RunOut(int slot, QTimer& timer, QWidget* shown) {
    std::vector<Color> colours;
    while (timer.isActive() && colours.size() < 100) {
      fader_->Tick(slot, &timer);
      colours.push_back(FontColor(shown));
    }
    return colours;
  }

  QTimer timer1_, timer2_;
  bool enabled_ = true;
  int depth_ = 32;
  std::unique_ptr<Fader> fader_ =
      std::make_unique<Fader>([this] { return enabled_; }, [this] { return depth_; });
};

TEST_F(FadeTest, ColourTargetIsThePaletteTextColour) {
  QLabel label;
  SetFontColor(&label, 0x0000FF);  // red in the low byte
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(FontColor(&label), 0x0000FFu);
  EXPECT_EQ(ToQColor(0x563412), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
  SetFontColor(nullptr, kWhite);  // left alone
}

TEST_F(FadeTest, ColorDepthReadsTheScreenUnlessTold) {
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  Fader on_the_screen([] { return true; });
  EXPECT_EQ(on_the_screen.ColorDepth(), QGuiApplication::primaryScreen()->depth());
  EXPECT_EQ(ScreenColorDepth(), QGuiApplication::primaryScreen()->depth());
  SetDepth(15);
  EXPECT_EQ(fader_->ColorDepth(), 15);
}

TEST_F(FadeTest, StartWaitsForTheFirstTick) {
  auto label = Label("old");
  fader_->Start(label.get(), label.get(), "Next", 10, 40, kBlack, kWhite, &timer2_, 2);
  EXPECT_TRUE(timer2_.isActive());
  EXPECT_EQ(timer2_.interval(), 40);
  EXPECT_EQ(label->text(), "old");
  const CaptionFade& slot = fader_->Slot(2);
  EXPECT_EQ(slot.control, label.get());
  EXPECT_EQ(slot.text, "Next");
  EXPECT_EQ(slot.step, 0);
  EXPECT_EQ(slot.steps, 10);
  EXPECT_FALSE(timer1_.isActive());
}

TEST_F(FadeTest, TenStepsTakeElevenTicks) {
  auto label = Label("Step 1");
  fader_->Start(label.get(), label.get(), "Step 1", 10, 25, kBlack, kWhite, &timer2_, 2);
  std::vector<Color> colours = RunOut(2, timer2_, label.get());
  ASSERT_EQ(colours.size(), 11u);
  EXPECT_EQ(colours.front(), kBlack);
  EXPECT_EQ(colours[5], kGrey127);
  EXPECT_EQ(colours.back(), kWhite);
  for (std::size_t i = 1; i < colours.size(); ++i) {
    EXPECT_GT(colours[i] & 0xFF, colours[i - 1] & 0xFF) << i;
  }
  EXPECT_EQ(fader_->Slot(2).step, 10);
}

TEST_F(FadeTest, TimerDrivesTheFadeToItsEnd) {
  auto label = Label("");
  int ticks = 0;
  QEventLoop loop;
  QObject::connect(&timer1_, &QTimer::timeout, [&] {
    fader_->Tick(1, &timer1_);
    ++ticks;
    if (!timer1_.isActive()) loop.quit();
  });
  // Ends a broken fade instead of hanging; the count below shows it.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  fader_->Start(label.get(), label.get(), "Click Next", 10, 1, BackgroundColor, kWhite, &timer1_,
                1);
  loop.exec();
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(label->text(), "Click Next");
  EXPECT_EQ(FontColor(label.get()), kWhite);
}

TEST_F(FadeTest, NewFadeFinishesTheRunningOneAtOnce) {
  auto first = Label("");
  auto second = Label("");
  fader_->Start(first.get(), first.get(), "Step 1", 10, 25, kBlack, kWhite, &timer2_, 2);
  ASSERT_EQ(first->text(), "");

  fader_->Start(second.get(), second.get(), "Step 2", 10, 25, kBlack, kWhite, &timer2_, 2);
  EXPECT_EQ(FontColor(first.get()), kWhite);
  EXPECT_EQ(first->text(), "Step 1");
  EXPECT_EQ(second->text(), "");  // shown by the next tick
  EXPECT_EQ(FontColor(second.get()), kBlack);
  EXPECT_TRUE(timer2_.isActive());

  std::vector<Color> colours = RunOut(2, timer2_, second.get());
  EXPECT_EQ(colours.size(), 11u);
  EXPECT_EQ(second->text(), "Step 2");
  EXPECT_EQ(FontColor(first.get()), kWhite);
}

TEST_F(FadeTest, NewFadeFinishesAHalfDoneOne) {
  auto first = Label("");
  auto second = Label("");
  fader_->Start(first.get(), first.get(), "Step 1", 10, 25, kBlack, kWhite, &timer2_, 2);
  fader_->Tick(2, &timer2_);
  fader_->Tick(2, &timer2_);
  ASSERT_EQ(FontColor(first.get()), BlendColor(kBlack, kWhite, 1, 10));
  fader_->Start(second.get(), second.get(), "Step 2", 10, 25, kBlack, kWhite, &timer2_, 2);
  EXPECT_EQ(FontColor(first.get()), kWhite);
}

TEST_F(FadeTest, FinishedFadeIsNotShownAgain) {
  auto first = Label("");
  auto second = Label("");
  fader_->Start(first.get(), first.get(), "Step 1", 2, 25, kBlack, kWhite, &timer2_, 2);
  RunOut(2, timer2_, first.get());
  SetFontColor(first.get(), kBlack);  // as a deactivated tab
  fader_->Start(second.get(), second.get(), "Step 2", 2, 25, kBlack, kWhite, &timer2_, 2);
  EXPECT_EQ(FontColor(first.get()), kBlack);
}

TEST_F(FadeTest, WithoutFadesTheEndShowsAtOnce) {
  struct Case {
    int depth;
    bool enabled;
    bool fades;
  } cases[] = {
      {32, true, true}, {24, true, true},   {16, true, true},   {15, true, false},
      {8, true, false}, {32, false, false}, {16, false, false}, {15, false, false},
  };
  for (const Case& c : cases) {
    Reset();
    SetDepth(c.depth);
    enabled_ = c.enabled;
    auto label = Label("old");
    QTimer timer;
    timer.setInterval(1000);
    fader_->Start(label.get(), label.get(), "new", 20, 25, BackgroundColor, kWhite, &timer, 1);
    SCOPED_TRACE(testing::Message() << c.depth << " bits, fades " << c.enabled);
    EXPECT_EQ(timer.isActive(), c.fades);
    EXPECT_EQ(timer.interval(), c.fades ? 25 : 1000);
    EXPECT_EQ(label->text(), c.fades ? "old" : "new");
    EXPECT_EQ(FontColor(label.get()), c.fades ? kBlack : kWhite);
    EXPECT_EQ(fader_->Slot(1).step, c.fades ? 0 : 20);
  }
}

TEST_F(FadeTest, WithoutFadesARunningTimerIsLeftAlone) {
  auto label = Label("");
  timer1_.start(1000);
  enabled_ = false;
  fader_->Start(label.get(), label.get(), "new", 20, 25, kBlack, kWhite, &timer1_, 1);
  EXPECT_TRUE(timer1_.isActive());
  EXPECT_EQ(timer1_.interval(), 1000);
}

TEST_F(FadeTest, ZeroStepsShowTheEndColourOnTheFirstTick) {
  auto label = Label("");
  fader_->Start(label.get(), label.get(), "Done", 0, 25, kBlack, 0x123456, &timer1_, 1);
  EXPECT_TRUE(timer1_.isActive());
  EXPECT_EQ(RunOut(1, timer1_, label.get()), std::vector<Color>{0x123456});
  EXPECT_EQ(label->text(), "Done");
}

TEST_F(FadeTest, TheTwoSlotsRunSideBySide) {
  auto tab = Label("");
  auto caption = Label("");
  fader_->Start(tab.get(), tab.get(), "Step 2", 10, 25, kBlack, kWhite, &timer2_, 2);
  fader_->Start(caption.get(), caption.get(), "Click Next", 20, 25, BackgroundColor, kWhite,
                &timer1_, 1);
  EXPECT_EQ(RunOut(1, timer1_, caption.get()).size(), 21u);
  EXPECT_TRUE(timer2_.isActive());
  EXPECT_EQ(tab->text(), "");
  EXPECT_EQ(RunOut(2, timer2_, tab.get()).size(), 11u);
  EXPECT_EQ(FontColor(caption.get()), kWhite);
}

TEST_F(FadeTest, ColourCanGoToAnotherWidget) {
  auto label = Label("");
  auto target = Label("");
  fader_->Start(label.get(), target.get(), "x", 1, 25, kBlack, kWhite, &timer1_, 1);
  RunOut(1, timer1_, target.get());
  EXPECT_EQ(FontColor(target.get()), kWhite);
  EXPECT_EQ(FontColor(label.get()), kBlack);
  EXPECT_EQ(label->text(), "x");
}

TEST_F(FadeTest, DestroyedWidgetsAreSkipped) {
  auto label = Label("");
  fader_->Start(label.get(), label.get(), "gone", 10, 25, kBlack, kWhite, &timer2_, 2);
  label.reset();
  fader_->Tick(2, &timer2_);  // must not touch the destroyed label
  auto next = Label("");
  fader_->Start(next.get(), next.get(), "next", 10, 25, kBlack, kWhite, &timer2_, 2);
  EXPECT_EQ(RunOut(2, timer2_, next.get()).size(), 11u);
}

TEST_F(FadeTest, SlotsAreNumberedOneAndTwo) {
  EXPECT_NE(&fader_->Slot(1), &fader_->Slot(2));
  EXPECT_EQ(fader_->Slot(1).steps, 0);
  EXPECT_EQ(fader_->Slot(2).step, 0);
  EXPECT_THROW(fader_->Slot(0), std::out_of_range);
  EXPECT_THROW(fader_->Slot(3), std::out_of_range);
}

// Each window has slots of its own: a fade of one leaves the other alone.
TEST_F(FadeTest, TwoFadersDoNotShareTheirSlots) {
  Fader other([] { return true; }, [] { return 32; });
  auto label = Label("");
  fader_->Start(label.get(), label.get(), "mine", 10, 25, kBlack, kWhite, &timer2_, 2);
  EXPECT_EQ(fader_->Slot(2).steps, 10);
  EXPECT_EQ(other.Slot(2).steps, 0);
  EXPECT_EQ(other.Slot(2).control, nullptr);
}

TEST_F(FadeTest, SetCaptionChangesLabelsAndPanelsOnly) {
  QLabel label("old");
  QLabel panel("old");
  panel.setFrameStyle(QFrame::Panel | QFrame::Raised);
  SetCaption(&label, "new");
  SetCaption(&panel, "new");
  EXPECT_EQ(label.text(), "new");
  EXPECT_EQ(panel.text(), "new");

  QPushButton button("old");
  QLineEdit edit("old");
  QTextEdit memo("old");  // a frame too, but an edit
  QFrame frame;
  frame.setWindowTitle("old");
  for (QWidget* w : std::initializer_list<QWidget*>{&button, &edit, &memo, &frame}) {
    SetCaption(w, "new");
  }
  EXPECT_EQ(button.text(), "old");
  EXPECT_EQ(edit.text(), "old");
  EXPECT_EQ(memo.toPlainText(), "old");
  EXPECT_EQ(frame.windowTitle(), "old");
  SetCaption(nullptr, "new");
}

TEST_F(FadeTest, FadeOnAButtonColoursButLeavesItsText) {
  QPushButton button("old");
  fader_->Start(&button, &button, "new", 1, 25, kBlack, kWhite, &timer1_, 1);
  RunOut(1, timer1_, &button);
  EXPECT_EQ(button.text(), "old");
  EXPECT_EQ(FontColor(&button), kWhite);
}

}  // namespace
}  // namespace tarvo
