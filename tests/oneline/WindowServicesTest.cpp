// Window services: the world box of a managed form through a zoom, the blink rules with and
// without settings, and the animation clock.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/Canvas.h"
#include "oneline/WindowServices.h"
#include "options/EnvironmentOptions.h"

namespace ky::window_services_test {

using namespace ky::oneline_test;

// A 200 x 200 pixel view of world 0..200, one unit a pixel.
std::unique_ptr<TNWin> SquareWindow() {
  auto window = NewWindow();
  window->SetXMax(200);
  window->SetYMax(200);
  window->SetDrawWidth(200);
  window->SetDrawHeight(200);
  window->SetYPixelOffset(200);
  return window;
}

TEST(WindowServicesTest, AManagedBoxStaysOverItsWorldPointThroughAZoom) {
  auto window = SquareWindow();
  const TOnelineWorldBox box = TOnelineWorldBox::FromPixels(*window, 100, 50, 40, 20);
  const TIntRect before = box.PixelRect(*window);
  EXPECT_EQ((std::array<int, 4>{before.Left, before.Top, before.Right, before.Bottom}),
            (std::array<int, 4>{100, 50, 140, 70}));
  window->ZoomBy(false, false, 0.5, false);  // in, about the centre (100, 100)
  const TIntRect after = box.PixelRect(*window);
  EXPECT_EQ((std::array<int, 4>{after.Left, after.Top, after.Right, after.Bottom}),
            (std::array<int, 4>{100, 0, 180, 40}));
}

// A box whose fill follows a conditional colour, as blinking elements do.
class TBlinkingBox : public TPokeObject {
 public:
  explicit TBlinkingBox(TNWin* window) : TPokeObject(window, KyObjectModeIdle, 0, 10, 10) {}
  bool HasDynamicFillColor() const override { return true; }
  void Draw(TKyCanvas& /*canvas*/, bool erase) override { draws.push_back(erase); }
  std::vector<bool> draws;
};

TEST(WindowServicesTest, BlinkingNeedsSettingsAndATogglingTick) {
  auto window = NewWindow();
  window->BlinkingOn = true;
  auto* box = window->AddObject(std::make_unique<TBlinkingBox>(window.get()));
  TKyRecordingCanvas canvas;

  TOnelineBlinker none(*window, nullptr);
  EXPECT_EQ(none.BlinkInterval(), 1000);
  EXPECT_EQ(none.BlinkColor(), 0);
  EXPECT_FALSE(none.IsBlinkingConfigured());
  std::int32_t interval = 0, colour = 0;
  GetOnelineBlinkSettings(nullptr, interval, colour);
  EXPECT_EQ(interval, 1000);
  EXPECT_EQ(colour, 0xFFFFFF);

  TKyOutageBlinkingInfo settings;
  settings.BlinkingOn = true;
  settings.Interval = 250;
  settings.Colour = 0xFF;
  TOnelineBlinker blinker(*window, &settings);
  EXPECT_TRUE(blinker.IsBlinkingConfigured());
  std::int32_t told = 0;
  blinker.IntervalChanged = [&](std::int32_t ms) { told = ms; };
  blinker.SetBlinkInterval(400);
  EXPECT_EQ(told, 400);
  EXPECT_EQ(blinker.BlinkInterval(), 400);

  EXPECT_EQ(blinker.Blink(canvas, false), 0);
  EXPECT_TRUE(box->draws.empty());
  EXPECT_EQ(blinker.Blink(canvas, true), 1);
  EXPECT_TRUE(blinker.BlinkPhase);
  EXPECT_EQ(box->draws, (std::vector<bool>{true, false}));  // erased, then drawn
  window->BlinkingOn = false;
  EXPECT_EQ(blinker.Blink(canvas, true), 0);
  EXPECT_TRUE(blinker.BlinkPhase);
}

// The blink timer runs for outage blinking or blinking formatting sets, never at an interval
// of 0 (the timer would tick without pause).
TEST(WindowServicesTest, TheBlinkTimerRunsOnlyForABlinkAndAnIntervalAboveZero) {
  auto window = NewWindow();
  TKyOutageBlinkingInfo settings;
  TOnelineBlinker blinker(*window, &settings);
  TOnelineBlinker none(*window, nullptr);
  const struct {
    bool Outages;
    bool Conditional;
    std::int32_t Interval;
    bool Wanted;
  } cases[] = {{false, false, 500, false}, {true, false, 500, true}, {false, true, 500, true},
               {false, true, 0, false},    {true, true, 0, false},   {false, true, -5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Outages << c.Conditional << c.Interval);
    settings.BlinkingOn = c.Outages;
    settings.Interval = c.Interval;
    window->SetConditionalBlinkActive(c.Conditional);
    EXPECT_EQ(blinker.WantsBlinkTimer(), c.Wanted);
    // Without settings the default interval serves the formatting sets.
    EXPECT_EQ(none.WantsBlinkTimer(), c.Conditional);
  }
}

TEST(WindowServicesTest, AnimationClockStepsAndTotals) {
  TOnelineAnimationClock clock;
  EXPECT_FALSE(clock.Start(0));
  clock.SetInterval(100);
  ASSERT_TRUE(clock.Start(1000));
  clock.Tick(1120);
  clock.Tick(1210);
  EXPECT_DOUBLE_EQ(clock.StepSeconds(), 0.09);
  EXPECT_EQ(clock.TotalMs(), 200);
  clock.SetInterval(50);
  EXPECT_FALSE(clock.Running());
  EXPECT_EQ(clock.TotalMs(), 0);
}

}  // namespace ky::window_services_test
