// The options dialogs of the bus voltage gauge and the branch gauge as plain values: what
// they show of a gauge, the checks of OK with their messages, the spin steps, and the gauge
// after the values are applied.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casepies/GaugeDialogValues.h"
#include "oneline/casepies/LinePieDialogValues.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Drives the gauge and branch pie dialogs as plain structs of texts and flags, with no form on
// screen. The check functions return a message, or an empty one for success, and rewrite the texts
// they accept. The apply functions then write the values to a gauge or pie in the window, where a
// single undo takes one apply back. The fixture gives its tests buses 1 (North) and 2 (South),
// circuit "1" between them and a window on that case. The spin step tests at the end work on texts
// alone and need no case.
class GaugeDialogValues : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    const casepies_test::TTwoBusLine c = casepies_test::AddTwoBusLine(ps_, {"North", "South"});
    line_ = c.Line;
    // AddTwoBusLine returns a null line when the case refuses the branch. The fatal assertion then
    // keeps the test body from running, so no later check compares against a null line_.
    ASSERT_NE(line_, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Declared before window_ so that it is destroyed after it: the window is built with a pointer
  // to this case.
  TPowerSystem ps_{"Gauge dialogs"};
  // Not deleted by the fixture. It is kept to check that a gauge links to this very branch.
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

// The check edits the struct it is given, so each row lists the texts expected afterwards as well
// as the message.
TEST_F(GaugeDialogValues, VoltageGaugeChecksItsBusAndOrdersItsLevelsOnlyWithoutLimitMonitoring) {
  struct TCase {
    const char* Name;
    std::string Number, BusName;
    bool Monitoring;
    std::string Min, Target, Max;
    std::string Message, Number2, Min2, Target2, Max2;
  };
  // In the first row 1.05, 0.95, 1.00 are sorted to 0.95, 1.00, 1.05, while limit monitoring
  // leaves the same three where they were typed. Number 77 matches no bus, so the name North
  // decides and the number text becomes "1". Accepted values come back with two decimals (0.9 as
  // "0.90"), but a row that ends in a message keeps its limit texts as typed, the valid ones too.
  const TCase cases[] = {
      {"ordered", "2", "", false, "1.05", "0.95", "1.00", "", "2", "0.95", "1.00", "1.05"},
      {"kept as typed with monitoring", "2", "", true, "1.05", "0.95", "1.00", "", "2", "1.05", "0.95", "1.00"},
      {"taken by name", "77", "North", false, "0.9", "1", "1.1", "", "1", "0.90", "1.00", "1.10"},
      {"no bus", "77", "Nowhere", false, "0.9", "1", "1.1", "You have not chosen a valid bus.", "77", "0.9", "1",
       "1.1"},
      {"minimum", "1", "", false, "low", "1", "1.1", "The minimum voltage must be specified as a number.", "1", "low",
       "1", "1.1"},
      {"target", "1", "", false, "0.9", "", "1.1", "The target voltage must be specified as a number.", "1", "0.9", "",
       "1.1"},
      {"maximum", "1", "", false, "0.9", "1", "x", "The maximum voltage must be specified as a number.", "1", "0.9",
       "1", "x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVoltageGaugeDialogValues v;
    v.BusNumber = c.Number;
    v.BusName = c.BusName;
    v.UseLimitMonitoring = c.Monitoring;
    v.Minimum = c.Min;
    v.Target = c.Target;
    v.Maximum = c.Max;
    // Must run before the expectations below, which read the texts it has rewritten in v.
    EXPECT_EQ(CheckVoltageGaugeDialogValues(&ps_, v), c.Message);
    EXPECT_EQ(v.BusNumber, c.Number2);
    EXPECT_EQ(v.Minimum, c.Min2);
    EXPECT_EQ(v.Target, c.Target2);
    EXPECT_EQ(v.Maximum, c.Max2);
  }
}

TEST_F(GaugeDialogValues, VoltageGaugeShowsAndTakesBackItsSettings) {
  // Bus 1 and size 4 are the state that the second undo at the end has to bring back.
  TBusGauge gauge(window_.get(), 1, 10, 20, 4, 1);
  gauge.UseDeviceLimits = false;
  gauge.SetLowLimit(0.92);
  gauge.SetHighLimit(1.08);
  gauge.SetTarget(1.01);
  ASSERT_TRUE(gauge.LinkObject());
  TVoltageGaugeDialogValues v = VoltageGaugeDialogValues(gauge);
  EXPECT_EQ(v.BusNumber, "1");
  EXPECT_EQ(v.BusName, "North");
  EXPECT_FALSE(v.UseLimitMonitoring);
  EXPECT_EQ(v.Minimum, "0.92");
  EXPECT_EQ(v.Target, "1.01");
  EXPECT_EQ(v.Maximum, "1.08");
  EXPECT_DOUBLE_EQ(v.DisplaySize, 4);

  // The apply is called without the check here, so these texts are already in order and valid.
  v.BusNumber = "2";
  v.Minimum = "0.95";
  v.Target = "1.00";
  v.Maximum = "1.05";
  v.FillColor = 0x00FF00;
  v.Anchored = true;
  v.DisplaySize = 6;
  v.DisplayWidth = 2;
  ApplyVoltageGaugeDialogValues(gauge, v);
  EXPECT_EQ(gauge.DeviceNumber, 2);
  EXPECT_EQ(gauge.LinkedBus(), ps_.GetBusByNumber(2));
  // The tolerance leaves room for a limit held in single precision: 0.95F differs from 0.95 by
  // about 1e-8.
  EXPECT_NEAR(gauge.GetLowLimit(), 0.95, 1e-6);
  EXPECT_NEAR(gauge.GetTarget(), 1.00, 1e-6);
  EXPECT_NEAR(gauge.GetHighLimit(), 1.05, 1e-6);
  EXPECT_EQ(gauge.FillColor, 0x00FF00);
  EXPECT_DOUBLE_EQ(gauge.GetSize(), 6);
  EXPECT_DOUBLE_EQ(gauge.GetWidth(), 2);
  EXPECT_FALSE(gauge.Anchored);  // the window has no symbol of the bus to hang on
  // A number box that holds no number leaves the gauge unlinked.
  v.BusNumber = "two";
  ApplyVoltageGaugeDialogValues(gauge, v);
  EXPECT_EQ(gauge.DeviceNumber, 0);
  EXPECT_EQ(gauge.GetLinkedObject(), nullptr);
  // Each OK is one undo step.
  window_->UndoLastGroup();
  EXPECT_EQ(gauge.DeviceNumber, 2);
  // The first undo took back only the apply that unlinked the gauge, which returned it to bus 2.
  // This one takes back the earlier apply, and the limits, target and size return along with the
  // bus.
  window_->UndoLastGroup();
  EXPECT_EQ(gauge.DeviceNumber, 1);
  EXPECT_FLOAT_EQ(gauge.LowLimit, 0.92F);
  EXPECT_FLOAT_EQ(gauge.Target, 1.01F);
  EXPECT_FALSE(gauge.UseDeviceLimits);
  EXPECT_DOUBLE_EQ(gauge.GetSize(), 4);
}

TEST_F(GaugeDialogValues, LineGaugeChecksItsBranchAndSwapsLimitsInTheWrongOrder) {
  struct TCase {
    const char* Name;
    std::string From, FromName, To, Circuit, Min, Max;
    std::string Message, Min2, Max2;
  };
  // Limits 20 and 10 are swapped to "10.00" and "20.00". From number 9 matches no bus, so North
  // supplies bus 1; with an empty name the same number is refused. Circuit 7 fails although both
  // buses exist. With both limits unreadable the message is about the maximum, so that text is
  // tested before the minimum.
  const TCase cases[] = {
      {"swapped", "1", "", "2", "1", "20", "10", "", "10.00", "20.00"},
      {"from bus by name", "9", "North", "2", "1", "0", "100", "", "0.00", "100.00"},
      {"no from bus", "9", "", "2", "1", "0", "1", "You have not chosen a valid From bus.", "0", "1"},
      {"no to bus", "1", "", "9", "1", "0", "1", "You have not chosen a valid To bus.", "0", "1"},
      {"no branch", "1", "", "2", "7", "0", "1", "You have not chosen a valid transmission line.", "0", "1"},
      {"maximum first", "1", "", "2", "1", "x", "y", "The maximum voltage must be specified as a number.", "x", "y"},
      {"minimum", "1", "", "2", "1", "x", "1", "The minimum voltage must be specified as a number.", "x", "1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLineGaugeDialogValues v;
    v.FromNumber = c.From;
    v.FromName = c.FromName;
    v.ToNumber = c.To;
    v.Circuit = c.Circuit;
    v.Minimum = c.Min;
    v.Maximum = c.Max;
    EXPECT_EQ(CheckLineGaugeDialogValues(&ps_, v), c.Message);
    EXPECT_EQ(v.Minimum, c.Min2);
    EXPECT_EQ(v.Maximum, c.Max2);
  }
}

TEST_F(GaugeDialogValues, LineGaugeShowsItsLimitsInItsStylesUnitsAndTakesBackItsSettings) {
  // Near bus 2: each name stays beside its own number although the branch runs 1 to 2.
  TLineGaugeObject gauge(window_.get(), 0, 0, 4, 1, 2, 1, "1");
  gauge.Style = KyPieStyleMW;
  gauge.UseDeviceLimits = false;
  gauge.SetLowLimit(10);
  gauge.SetHighLimit(150);
  ASSERT_TRUE(gauge.LinkObject());
  TLineGaugeDialogValues v = LineGaugeDialogValues(gauge);
  EXPECT_EQ(v.FromNumber, "2");
  EXPECT_EQ(v.FromName, "South");
  EXPECT_EQ(v.ToName, "North");
  EXPECT_EQ(v.Minimum, "10.00");
  EXPECT_EQ(v.Maximum, "150.00");
  // Item 0 of the style list stands for the default style, so every real style sits one item above
  // its own value.
  EXPECT_EQ(v.StyleItem, KyPieStyleMW + 1);

  v.FromNumber = "1";
  v.ToNumber = "2";
  v.Minimum = "0";
  v.Maximum = "80";
  v.StyleItem = 0;
  v.UseLimitMonitoring = true;
  v.Anchored = true;
  // A non-zero target makes it visible that the apply resets it, which the last expectation
  // checks.
  gauge.SetTarget(5);
  // The branch's symbol, which the gauge hangs on once anchored.
  auto* symbol = new TACTransmissionLineObject(window_.get(), 0, 0, 1, 2, "1");
  symbol->GetLineBody()->AddPoint(0, 0);
  symbol->GetLineBody()->AddPoint(10, 0);
  symbol->LinkObject();
  // Anchoring needs a symbol of the branch among the window's objects. The voltage gauge test has
  // none for its bus, and its gauge stays unanchored although the dialog asks for it.
  window_->Objects().Add(symbol, false);
  ApplyLineGaugeDialogValues(gauge, v);
  EXPECT_TRUE(gauge.Anchored);
  EXPECT_EQ(gauge.AnchorObject, symbol);
  EXPECT_EQ(gauge.NearBus, 1);
  window_->UndoLastGroup();
  EXPECT_EQ(gauge.NearBus, 2);
  EXPECT_EQ(gauge.Style, KyPieStyleMW);
  EXPECT_FLOAT_EQ(gauge.HighLimit, 150);
  // Applying the same values again after the undo must give the full result, so the undo may not
  // leave anything behind that blocks a second apply.
  ApplyLineGaugeDialogValues(gauge, v);
  EXPECT_EQ(gauge.NearBus, 1);
  EXPECT_EQ(gauge.FarBus, 2);
  EXPECT_EQ(gauge.LinkedBranch(), line_);
  EXPECT_EQ(gauge.Style, KyPieStyleDefault);
  EXPECT_TRUE(gauge.UseDeviceLimits);
  // The typed limit is stored even though device limits are now in use.
  EXPECT_FLOAT_EQ(gauge.HighLimit, 80);
  EXPECT_FLOAT_EQ(gauge.Target, 0);
}

TEST_F(GaugeDialogValues, OneOkOfTheBranchPieDialogIsOneUndoStep) {
  TLinePieChartObject pie(window_.get(), 0, 0, 1, 2, "1", 10);
  ASSERT_TRUE(pie.LinkObject());
  TLinePieDialogValues v = LinePieDialogValues(pie);
  v.StyleItem = KyPieStyleMW + 1;
  v.Size = "25";
  v.AlwaysShowValue = true;
  // The assertion guards the undo below: without a successful apply there would be no step of this
  // dialog to take back.
  ASSERT_TRUE(ApplyLinePieDialogValues(pie, v));
  EXPECT_EQ(pie.PieStyle, KyPieStyleMW);
  EXPECT_FLOAT_EQ(pie.Size, 25);
  window_->UndoLastGroup();
  // One undo has to restore style, size and the value flag together. If each change were its own
  // step, some of these three would keep their new value.
  EXPECT_EQ(pie.PieStyle, KyPieStyleDefault);
  EXPECT_FLOAT_EQ(pie.Size, 10);
  EXPECT_FALSE(pie.NumericFieldAlwaysShowValue);
}

TEST(GaugeDialogSteps, StepsStayWithinZeroAndTwo) {
  struct TCase {
    std::string Text;
    int Direction;
    std::string After;
  };
  // 1.995 plus 0.01 would be 2.005 and is capped at 2.00, and a step down from 0.00 stays there.
  // Text that is no number gives an empty text instead of a step from zero.
  const TCase cases[] = {{"1.995", 1, "2.00"}, {"0.00", -1, "0.00"}, {"1", 1, "1.01"}, {"abc", 1, ""}};
  for (const TCase& c : cases) EXPECT_EQ(StepGaugeDialogValue(c.Text, c.Direction), c.After) << c.Text;
}

// A line gauge's limits are in the units of its style: a step of 0.01 capped at 2 would make
// a 150 MW limit 2.00 at the first click.
TEST(GaugeSpinSteps, LineGaugeLimitsStepByTheirStyle) {
  struct TCase {
    int StyleItem;
    std::uint8_t WindowStyle;
    const char* Text;
    int Direction;
    const char* After;
  };
  // The step is 1 in every row, and the style sets the range: 0.5 - 1 stops at 0.00, 999.5 + 1 at
  // 1000.00 and -99.5 - 1 at -100.00. The window's style counts only for item 0. Item 2 goes below
  // zero although the window is in style 3, while item 0 does so because the window is in style 1.
  const TCase cases[] = {
      {1, 3, "150", 1, "151.00"},      // total power
      {2, 3, "-20", -1, "-21.00"},     // real power either way
      {4, 3, "0.5", -1, "0.00"},       // amps or MVA stay at or above 0
      {5, 3, "999.5", 1, "1000.00"},   // percent loading under contingency
      {6, 3, "-99.5", -1, "-100.00"},  // PTDF in percent
      {0, 1, "-5", -1, "-6.00"},       // the window's style: real power
      {0, 3, "150", 1, "151.00"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(StepGaugeDialogValue(c.Text, c.Direction, LineGaugeSpinStep(c.StyleItem, c.WindowStyle)), c.After)
        << c.StyleItem << " " << c.Text;
}

}  // namespace
}  // namespace ky
