// Full screen of a case diagram window, the relinking by keys of the symbol bases and the
// blinking of their elements out of service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oneline/Canvas.h"
#include "oneline/WindowServices.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/FormLocation.h"
#include "oneline/symbols/PwrflowObject.h"
#include "oneline/symbols/SymbolTestSupport.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace {

using symbols_test::NewCaseWindow;

// A window frame that behaves as a desktop does: a maximised window reports its normal
// bounds only after it is set back to normal.
class TFakeFrame : public IKyFormFrame {
 public:
  TOnelineBox Bounds() const override { return State == KyWindowStateMaximised ? Work : Normal; }
  std::uint8_t WindowState() const override { return State; }
  void SetWindowState(std::uint8_t state) override { State = state; }
  void SetBounds(const TOnelineBox& box) override {
    Normal = box;
    if (State == KyWindowStateMaximised) State = KyWindowStateNormal;
  }
  void SetFullScreenFrame(bool on) override { Borderless = on; }
  TOnelineBox MonitorWorkArea() const override { return Work; }

  TOnelineBox Normal{100, 80, 640, 480};
  TOnelineBox Work{0, 0, 1920, 1040};
  std::uint8_t State = KyWindowStateNormal;
  bool Borderless = false;
};

TEST(FormLocation, FullScreenAndBackRestoresPlacementAndState) {
  for (const std::uint8_t state : {KyWindowStateMaximised, KyWindowStateNormal}) {
    auto window = NewCaseWindow();
    TFakeFrame frame;
    frame.State = state;
    window->Frame = &frame;
    window->SetFullScreen(true);
    EXPECT_TRUE(window->FullScreen);
    EXPECT_TRUE(frame.Borderless);
    EXPECT_EQ(frame.Normal, frame.Work);
    EXPECT_EQ(frame.State, KyWindowStateNormal);
    window->SetFullScreen(true);  // already on: nothing happens
    EXPECT_TRUE(window->FullScreen);
    window->EscapeFullScreen();
    EXPECT_FALSE(window->FullScreen);
    EXPECT_FALSE(frame.Borderless);
    EXPECT_EQ(frame.Normal, (TOnelineBox{100, 80, 640, 480}));
    EXPECT_EQ(frame.State, state);
    window->EscapeFullScreen();  // not in full screen: stays as it is
    EXPECT_EQ(frame.State, state);
  }
}

TEST(FormLocation, WithoutFrameOnlyTheFlagToggles) {
  auto window = NewCaseWindow();
  window->ToggleFullScreen();
  EXPECT_TRUE(window->FullScreen);
  EXPECT_EQ(window->WindowLocation(), nullptr);
  window->ToggleFullScreen();
  EXPECT_FALSE(window->FullScreen);
}

TEST(FormLocation, RelinkingByKeysKeepsTwoCharacters) {
  auto window = NewCaseWindow();
  TBasicPwrflowObject symbol(window.get(), KyObjectModeIdle, 1, 0, 0, 1, 1, 1, 1);
  symbol.LinkByNumberAndID(7, "ABC");
  EXPECT_EQ(symbol.DeviceNumber, 7);
  EXPECT_EQ(symbol.DeviceID, "AB");
  TBranchObject branch(window.get(), KyObjectModeIdle, 0, 0, 1, 1, 1, 1, "1", 2, 1);
  branch.SetLinkKeys(4, 5, "XYZ");
  EXPECT_EQ(branch.FromBus, 4);
  EXPECT_EQ(branch.ToBus, 5);
  EXPECT_EQ(branch.Circuit, "XY");
  EXPECT_TRUE(symbol.ShouldVerifyOverlap());
}

// A symbol whose element is out of service or not, as the case says.
class TServiceSymbol : public TBasicPwrflowObject {
 public:
  TServiceSymbol(TNWin* window, bool inService)
      : TBasicPwrflowObject(window, KyObjectModeIdle, 1, 0, 0, 1, 1, 1, 1), inService_(inService) {}
  bool IsInService() const override { return inService_; }

 private:
  bool inService_;
};

// An element out of service is drawn again at each blink, and only while the window blinks.
TEST(FormLocation, OutOfServiceElementsBlinkWhileTheWindowBlinksOutages) {
  for (const bool blinking : {false, true}) {
    auto window = NewCaseWindow();
    window->BlinkingOn = blinking;
    auto* outage = new TServiceSymbol(window.get(), false);
    auto* inService = new TServiceSymbol(window.get(), true);
    window->Objects().Add(outage, false);
    window->Objects().Add(inService, false);
    EXPECT_EQ(outage->HasDynamicFillColor(), blinking);
    EXPECT_FALSE(inService->HasDynamicFillColor());
    TKyOutageBlinkingInfo settings;
    settings.BlinkingOn = true;
    TOnelineBlinker blinker(*window, &settings);
    TKyRecordingCanvas canvas;
    EXPECT_EQ(blinker.Blink(canvas, true), blinking ? 1 : 0);
  }
}

}  // namespace
}  // namespace ky
