// Branch charts next to branch symbols: branch pie chart gauges and line gauges dropped there
// ask to move their near end; pies, arrows and gauges anchor to their branch's symbol, and
// arrows take the angle of its line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TAnsweringSink;
using casesymbols_test::TCaseWindow;
using TKind = TElementPieChartGaugeObject::TKind;

class BranchPieDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    for (int number : {1, 2, 3})
      buses_[number - 1] = ps_.GetBus(
          ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                        true));
    first_ = AddBranch(0, 1);   // 1 to 2, drawn along y = 0
    second_ = AddBranch(1, 2);  // 2 to 3, drawn along y = 5
    window_ = std::make_unique<TCaseWindow>(&ps_);
    symbols_[0] = Symbol(0, 1, 0.0);
    symbols_[1] = Symbol(1, 2, 5.0);
    before_ = GetKyMessageSink();
    SetIgnoreOverlappingObject(false);
  }
  void TearDown() override {
    SetIgnoreOverlappingObject(false);
    SetKyMessageSink(before_);
  }
  TTRLine* AddBranch(int from, int to) {
    auto* line = new TTRLine(buses_[from], buses_[to], "1", 1, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  // A line symbol from x 0 to 10 at height y between the buses.
  TScreenObject* Symbol(int from, int to, double y) {
    auto* symbol = new TACTransmissionLineObject(window_.get(), 0, y, from + 1, to + 1, "1");
    symbol->GetLineBody()->AddPoint(0, y);
    symbol->GetLineBody()->AddPoint(10, y);
    symbol->LinkObject();
    symbol->FromBusRef = buses_[from];
    symbol->ToBusRef = buses_[to];
    window_->Objects().Add(symbol, false);
    return symbol;
  }
  // A branch pie at the point with near bus 1 and far bus 2 (or the far bus given).
  std::unique_ptr<TCaseElementPie> Pie(double x, double y, std::int32_t far = 2) {
    auto pie = std::make_unique<TCaseElementPie>(TKind::Line, window_.get(), x, y, 10);
    pie->FromBus = 1;
    pie->ToBus = far;
    pie->Circuit = "1";
    pie->LinkObject();
    return pie;
  }

  TPowerSystem ps_{"Drops"};
  TBus* buses_[3] = {};
  TTRLine* first_ = nullptr;
  TTRLine* second_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
  TScreenObject* symbols_[2] = {};
  IKyMessageSink* before_ = nullptr;
};

TEST_F(BranchPieDrop, AsksOnlyAwayFromTheMiddleAndTheNearEndOfItsBranch) {
  struct TCase {
    double X, Y;
    std::int32_t Far;  // 9: no such bus, the pie is unlinked
    int Answer;
    int Questions;
    std::int32_t NearAfter, FarAfter;
    TTRLine* LinkAfter;
    bool SkipAfter, IgnoreAfter;
  };
  const TCase cases[] = {
      {5.0, 0, 2, KyResultYes, 0, 1, 2, first_, false, false},    // the middle of its own branch
      {4.0, 0, 2, KyResultYes, 0, 1, 2, first_, false, false},    // 0.4 still counts as the middle
      {1.0, 0, 2, KyResultYes, 0, 1, 2, first_, false, false},    // beside its own near end
      {8.0, 0, 2, KyResultYes, 1, 2, 1, first_, false, false},    // nearer the far end: moves there
      {2.0, 5, 2, KyResultYes, 1, 2, 3, second_, false, false},   // another branch
      {2.0, 5, 2, KyResultNo, 1, 1, 2, first_, true, false},      // No keeps it and stops asking
      {2.0, 5, 2, KyResultNoToAll, 1, 1, 2, first_, true, true},  // No to All stops every object
      {8.0, 0, 9, KyResultYes, 0, 1, 9, nullptr, false, false},   // an unlinked pie never moves
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y) + " answer " + std::to_string(c.Answer));
    SetIgnoreOverlappingObject(false);
    TAnsweringSink sink(c.Answer);
    SetKyMessageSink(&sink);
    auto pie = Pie(c.X, c.Y, c.Far);
    pie->VerifyOverlappingObject();
    EXPECT_EQ(sink.Questions, c.Questions);
    EXPECT_EQ(pie->FromBus, c.NearAfter);
    EXPECT_EQ(pie->ToBus, c.FarAfter);
    EXPECT_EQ(TrimBlank(pie->Circuit), "1");
    EXPECT_EQ(pie->GetLinkedObject(), c.LinkAfter);
    EXPECT_EQ(pie->SkipOverlapCheck, c.SkipAfter);
    EXPECT_EQ(IgnoreOverlappingObject(), c.IgnoreAfter);
    // A second look asks nothing more: the pie was moved, stopped asking or stays.
    pie->VerifyOverlappingObject();
    EXPECT_EQ(sink.Questions, c.Questions);
  }
}

TEST_F(BranchPieDrop, ChartsAnchorToTheirBranchSymbolAndArrowsTakeItsAngle) {
  // The symbol of 2-3 is drawn from x 0 (bus 2) to 10 along y = 5: angle 0 from bus 2.
  struct TCase {
    std::int32_t Near, Far;
    bool AutoAngle;
    double Angle;
  };
  const TCase cases[] = {{2, 3, true, 0.0}, {3, 2, true, std::numbers::pi}, {2, 3, false, 1.0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Near) + (c.AutoAngle ? " auto" : ""));
    TLineFlowObject arrow(window_.get(), 3, 5.5, c.Near, c.Far, "1", 5);
    arrow.Flags.AutoAngle = c.AutoAngle;
    arrow.Angle = 1.0f;
    ASSERT_TRUE(arrow.LinkObject());
    arrow.SetAnchorFromList();
    ASSERT_TRUE(arrow.IsAnchored());
    EXPECT_EQ(arrow.GetAnchorObject(), symbols_[1]);
    // The same direction (pi and -pi alike).
    EXPECT_NEAR(std::cos(arrow.Angle), std::cos(c.Angle), 1e-6);
    EXPECT_NEAR(std::sin(arrow.Angle), std::sin(c.Angle), 1e-6);
  }
  // Pies and gauges anchor to the symbol of their own branch, whichever way round.
  TLinePieChartObject pie(window_.get(), 9, 1, 2, 1, "1", 10);
  pie.SetAnchorFromList();
  EXPECT_EQ(pie.GetAnchorObject(), symbols_[0]);
  TLineGaugeObject gauge(window_.get(), 9, 4, 4, 1, 3, 2, "1");
  gauge.SetAnchorFromList();
  EXPECT_EQ(gauge.GetAnchorObject(), symbols_[1]);
  EXPECT_TRUE(gauge.IsAnchored());
  TLineGaugeObject elsewhere(window_.get(), 9, 4, 4, 1, 1, 3, "1");
  elsewhere.SetAnchorFromList();
  EXPECT_EQ(elsewhere.GetAnchorObject(), nullptr);
}

TEST_F(BranchPieDrop, LineGaugesAskAsBranchPiesDo) {
  struct TCase {
    double X;
    int Answer;
    int Questions;
    std::int32_t NearAfter, FarAfter;
  };
  const TCase cases[] = {{5.0, KyResultYes, 0, 1, 2}, {8.0, KyResultYes, 1, 2, 1}, {8.0, KyResultNo, 1, 1, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + " answer " + std::to_string(c.Answer));
    TAnsweringSink sink(c.Answer);
    SetKyMessageSink(&sink);
    TLineGaugeObject gauge(window_.get(), c.X, 0, 4, 1, 1, 2, "1");
    ASSERT_TRUE(gauge.LinkObject());
    gauge.VerifyOverlappingObject();
    EXPECT_EQ(sink.Questions, c.Questions);
    EXPECT_EQ(gauge.NearBus, c.NearAfter);
    EXPECT_EQ(gauge.FarBus, c.FarAfter);
    EXPECT_EQ(gauge.LinkedBranch(), first_);
    EXPECT_EQ(gauge.SkipOverlapCheck, c.Answer == KyResultNo);
  }
}

}  // namespace
}  // namespace ky
