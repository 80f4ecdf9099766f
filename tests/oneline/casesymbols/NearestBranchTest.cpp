// The branch symbol nearest a point: texts without a candidate, ties, the half-way point and
// an end that is not attached.
#include <gtest/gtest.h>

#include <memory>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/NearestBranch.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Searches for the branch symbol nearest a point, over a case of three buses whose only branch is
// circuit "1" from bus 1 to bus 2. Each test draws the line symbols it needs with Line, queries
// the window with FindNearestBranch and checks the symbol, position and bus texts that come back.
// With no line drawn, the window stays empty.
class NearestBranchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int number : {1, 2, 3})
      buses_[number - 1] = ps_.GetBus(
          ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                        true));
    line_ = new TTRLine(buses_[0], buses_[1], "1", 1, KyBranchDeviceLine);
    ASSERT_TRUE(ps_.InsertBranch(line_));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }
  // A line symbol from (x0, y) to (x1, y) between the buses (null ends are not attached).
  TACTransmissionLineObject& Line(double x0, double x1, double y, TBus* from, TBus* to, const char* circuit = "1") {
    auto* symbol = new TACTransmissionLineObject(window_.get(), x0, y, 1, 2, circuit);
    symbol->GetLineBody()->AddPoint(x0, y);
    symbol->GetLineBody()->AddPoint(x1, y);
    symbol->LinkObject();
    // Assigned after LinkObject, so the ends a test passes, null included, are what the search
    // sees, whatever linking did to them.
    symbol->FromBusRef = from;
    symbol->ToBusRef = to;
    window_->Objects().Add(symbol, false);
    return *symbol;
  }

  TPowerSystem ps_{"Branches"};
  TBus* buses_[3] = {};
  TTRLine* line_ = nullptr;
  // Declared after ps_ so that it is destroyed first, while the case it was built on still exists.
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(NearestBranchTest, WithoutASymbolThePositionIsZeroAndTheTextsAreBlankZeros) {
  const TKyNearestBranch found = FindNearestBranch(*window_, 5, 5);
  EXPECT_EQ(found.Symbol, nullptr);
  EXPECT_EQ(found.Branch, nullptr);
  EXPECT_EQ(found.Position, 0);
  // Bus numbers are right-aligned to six characters and the circuit to three; the circuit falls
  // back to 1, not 0.
  EXPECT_EQ(found.NearBusText, "     0");
  EXPECT_EQ(found.FarBusText, "     0");
  EXPECT_EQ(found.CircuitText, "  1");
}

TEST_F(NearestBranchTest, TiesTakeTheEarlierAndHalfWayIsTheFromEnd) {
  TACTransmissionLineObject& first = Line(0, 10, 1, buses_[0], buses_[1]);
  // Lies as far below y = 0 as the first line lies above it, with swapped ends, so choosing it
  // would also change the texts.
  Line(0, 10, -1, buses_[1], buses_[0], " 2");
  struct Row {
    double X;
    const char* Near;
    const char* Far;
    double Position;
  };
  // Position is the fraction of the way from the from end: x = 8 on a line from 0 to 10 gives 0.8,
  // so bus 2 is near. Exactly 0.5 still counts as the from end.
  const Row rows[] = {{5, "     1", "     2", 0.5}, {8, "     2", "     1", 0.8}, {1, "     1", "     2", 0.1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.X);
    const TKyNearestBranch found = FindNearestBranch(*window_, row.X, 0);
    EXPECT_EQ(found.Symbol, &first);
    EXPECT_EQ(found.Branch, line_);
    EXPECT_NEAR(found.Position, row.Position, 1e-12);
    EXPECT_EQ(found.NearBusText, row.Near);
    EXPECT_EQ(found.FarBusText, row.Far);
    EXPECT_EQ(found.NearBus, row.Position > 0.5 ? buses_[1] : buses_[0]);
  }
  // Only transformers: none of the lines is one.
  TKyNearestBranchQuery transformers;
  transformers.OnlyTransformers = true;
  EXPECT_EQ(FindNearestBranch(*window_, 5, 0, transformers).Symbol, nullptr);
}

TEST_F(NearestBranchTest, AnUnattachedToEndShowsTheBranchsOtherTerminal) {
  Line(0, 10, 0, buses_[0], nullptr);
  const TKyNearestBranch nearFrom = FindNearestBranch(*window_, 2, 0);
  EXPECT_EQ(nearFrom.NearBusText, "     1");
  EXPECT_EQ(nearFrom.FarBusText, "     2");
  const TKyNearestBranch nearTo = FindNearestBranch(*window_, 9, 0);
  // At x = 9 the near end is the unattached one: the bus pointer stays null, while the text takes
  // number 2 from the linked branch.
  EXPECT_EQ(nearTo.NearBus, nullptr);
  EXPECT_EQ(nearTo.NearBusText, "     2");
  EXPECT_EQ(nearTo.FarBusText, "     1");
}

}  // namespace
}  // namespace ky
