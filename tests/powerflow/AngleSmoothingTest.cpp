// Start values after branches close or buses come back, the joining of smoothing paths
// across series buses, and the shift of island angles that drifted past 160 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Island.h"
#include "options/SolutionOptions.h"
#include "powerflow/AngleSmoothing.h"
#include "powerflow/PowerFlowTestCases.h"
#include "support/EdgeCases.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace angle_smoothing_test {

constexpr double kDeg = std::numbers::pi / 180;

// A triangle 1-5-6 (slack bus 1) with a side path 1-2-3-5 and a spur 5-4, all closed; the
// caller marks what was just closed. Buses 2, 3 and 4 hold stale angles.
class AngleSmoothingTest : public ::testing::Test {
 public:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    const double angle[] = {0, 40, -50, 70, -4, -6};
    for (int n = 1; n <= 6; ++n)
      test::AddTestBus(ps_, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad).AtVoltage(1.0, angle[n - 1]));
    test::AddRegulatingGen(ps_, Bus(1), nullptr, 1.0F, 1.0F);
    test::AddZipLoad(Bus(6), 0.5F, 0.1F, 0, 0, 0, 0);
    test::AddZipLoad(Bus(4), 0.1F, 0.02F, 0, 0, 0, 0);
    for (const auto& l : {std::pair{1, 5}, {5, 6}, {6, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 5}})
      Line(l.first, l.second) = test::AddTestLine(ps_, Bus(l.first), Bus(l.second), 0.01, 0.1, 0.0);
    ps_.DetermineIslands(true, true);
    ps_.ClearChangeMarks();
    ps_.BuildYBus(true);
    ASSERT_TRUE(ps_.BuildJacobianStructure());
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TTRLine*& Line(int from, int to) { return lines_[from * 10 + to]; }
  double Degrees(int n) { return Bus(n)->GetAngleRad() / kDeg; }
  bool Logged(const std::string& text) const { return log_.Has(text); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Smoothing"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TTRLine* lines_[100] = {};
};

struct TSmoothingRow {
  const char* Name;
  void (*Check)(AngleSmoothingTest& t);
};

void PrintTo(const TSmoothingRow& row, std::ostream* out) { *out << row.Name; }

class SmoothingTable : public AngleSmoothingTest, public ::testing::WithParamInterface<TSmoothingRow> {};

const TSmoothingRow kSmoothingRows[] = {
    // Without a changed branch or an energised bus nothing happens and nothing is logged.
    {"NothingChanged",
     [](AngleSmoothingTest& t) {
       const double before = t.Degrees(2);
       EXPECT_FALSE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       EXPECT_TRUE(t.log_.lines.empty());
       EXPECT_EQ(t.Degrees(2), before);
     }},
    // Three lines closed in a row between junction buses 1 and 5: one series path of four
    // buses; the voltages move so that its angles fit, and its inner buses lie between its
    // ends.
    {"ChainOfThreeJustClosedLines",
     [](AngleSmoothingTest& t) {
       for (auto l : {std::pair{1, 2}, {2, 3}, {3, 5}}) t.Line(l.first, l.second)->SetStatusChangedMark(true);
       EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       EXPECT_TRUE(t.Logged("Performing angle smoothing across lines recently closed"));
       EXPECT_EQ(t.log_.Count("Smoothing across a series of 3 lines from"), 1);
       EXPECT_EQ(t.log_.Count("Smoothing across a line"), 0);
       EXPECT_TRUE(t.Logged("Finished angle smoothing"));
       for (auto l : {std::pair{1, 2}, {2, 3}, {3, 5}}) EXPECT_FALSE(t.Line(l.first, l.second)->GetStatusChangedMark());
       const double a1 = t.Degrees(1);
       const double a5 = t.Degrees(5);
       for (int n : {2, 3}) {
         EXPECT_LE(t.Degrees(n), std::max(a1, a5) + 0.5) << n;
         EXPECT_GE(t.Degrees(n), std::min(a1, a5) - 0.5) << n;
       }
     }},
    // The spur 5-4 just closed: bus 4 hangs on it alone, so no correction of the others;
    // bus 4 alone is estimated with bus 5 fixed.
    {"JustClosedSpurIsEstimatedAlone",
     [](AngleSmoothingTest& t) {
       t.Line(4, 5)->SetStatusChangedMark(true);
       std::vector<double> before;
       for (int n = 1; n <= 6; ++n) before.push_back(t.Degrees(n));
       EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       EXPECT_EQ(t.log_.Count("Smoothing across a line from"), 1);
       for (int n : {1, 2, 3, 5, 6}) EXPECT_EQ(t.Degrees(n), before[static_cast<std::size_t>(n - 1)]) << n;
       // 10 MW over 0.1 pu of reactance: about half a degree below bus 5.
       EXPECT_NEAR(t.Degrees(4), t.Degrees(5) - 0.6, 0.3);
     }},
    // A branch just bypassed is smoothed like a just-closed one, though no branch was just
    // closed; a branch just opened asks for nothing.
    {"JustBypassedSpurIsEstimated",
     [](AngleSmoothingTest& t) {
       t.Line(4, 5)->SetNotBypassed(false);
       t.Line(4, 5)->SetBypassChangedMark(true);
       EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       EXPECT_EQ(t.log_.Count("Smoothing across a line from"), 1);
       EXPECT_NEAR(t.Degrees(4), t.Degrees(5) - 0.6, 0.3);
     }},
    {"JustOpenedBranchAsksForNothing",
     [](AngleSmoothingTest& t) {
       t.Line(2, 3)->SetStatus(KyBranchStatusOpen);
       t.Line(2, 3)->SetStatusChangedMark(true);
       const double before = t.Degrees(2);
       EXPECT_FALSE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       EXPECT_TRUE(t.log_.lines.empty());
       EXPECT_EQ(t.Degrees(2), before);
     }},
    // A bus just energised gets its voltage from the linear estimate and a log line.
    {"JustEnergisedBus",
     [](AngleSmoothingTest& t) {
       t.Bus(4)->SetNewlyEnergized(true);
       EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       EXPECT_TRUE(t.Logged("Estimated voltages and angles at buses that have just been energized"));
       EXPECT_EQ(t.log_.Count(" set to "), 1);
       EXPECT_NEAR(t.Degrees(4), t.Degrees(5) - 0.6, 0.3);
     }},
    // Under the DC approximation nothing is done.
    {"DCApproximation",
     [](AngleSmoothingTest& t) {
       t.Line(4, 5)->SetStatusChangedMark(true);
       t.ps_.SetUseDCApprox(true, false);
       EXPECT_FALSE(EstimateNewlyEnergizedBusVoltages(t.ps_));
       t.ps_.SetUseDCApprox(false, false);
       EXPECT_TRUE(t.log_.lines.empty());
     }},
};

TEST_P(SmoothingTable, Estimate) { GetParam().Check(*this); }

INSTANTIATE_TEST_SUITE_P(Edges, SmoothingTable, ::testing::ValuesIn(kSmoothingRows),
                         [](const ::testing::TestParamInfo<TSmoothingRow>& row) { return std::string(row.param.Name); });

// Closing a line switched into the solution: the status change marks it, and the next
// estimate smooths across it, once: a second estimate for the same marks (a caller's, then
// the solve driver's) changes nothing; a new mark or cleared marks allow the next.
TEST_F(AngleSmoothingTest, ClosingABranchMarksItForOneEstimate) {
  TTRLine* spur = Line(4, 5);
  spur->ChangeLineStatus(ps_.GetYBus(), true, KyBranchStatusOpen, false);
  spur->SetStatusChangedMark(false);
  spur->ChangeLineStatus(ps_.GetYBus(), true, KyBranchStatusClosed, false);
  EXPECT_TRUE(spur->GetStatusChangedMark());
  EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(ps_));
  const double estimated = Degrees(4);
  Bus(4)->SetVoltPolar(1.0, 20 * kDeg);
  EXPECT_FALSE(EstimateNewlyEnergizedBusVoltages(ps_));
  EXPECT_NEAR(Degrees(4), 20, 1e-9);
  spur->ChangeLineStatus(ps_.GetYBus(), true, KyBranchStatusOpen, false);
  spur->ChangeLineStatus(ps_.GetYBus(), true, KyBranchStatusClosed, false);
  EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(ps_));
  EXPECT_NEAR(Degrees(4), estimated, 1e-6);
  ps_.ClearChangeMarks();
  EXPECT_FALSE(spur->GetStatusChangedMark());
  EXPECT_FALSE(ps_.GetStartValuesEstimated());
}

// The estimate reads the marked objects from the case's list of them when it has one and
// walks every branch and bus when it does not: each row marks a case of each kind the same
// way, and both come out the same, bus by bus (and something was estimated). A bus marked
// twice and buses marked out of table order are taken once each in table order; a
// zero-impedance group that joins buses sends the estimate over every bus for its dead
// members.
TEST(AngleSmoothingMarksTest, ListedMarksEstimateAsAWalkOfEveryObject) {
  struct TTwinCase : AngleSmoothingTest {
    void TestBody() override {}
  };
  struct Row {
    const char* name;
    void (*mark)(AngleSmoothingTest& t);
  };
  const Row rows[] = {
      {"a bus energised", [](AngleSmoothingTest& t) { t.Bus(4)->SetNewlyEnergized(true); }},
      {"two buses energised out of table order, one twice",
       [](AngleSmoothingTest& t) {
         t.Bus(4)->SetNewlyEnergized(true);
         t.Bus(2)->SetNewlyEnergized(true);
         t.Bus(2)->SetNewlyEnergized(false);
         t.Bus(2)->SetNewlyEnergized(true);
       }},
      {"a spur closed beside a bus energised",
       [](AngleSmoothingTest& t) {
         t.Line(4, 5)->SetStatusChangedMark(true);
         t.Bus(3)->SetNewlyEnergized(true);
       }},
      {"a dead bus in a zero-impedance group",
       [](AngleSmoothingTest& t) {
         t.Line(2, 3)->SetR(0);
         t.Line(2, 3)->SetX(0);
         t.ps_.BuildZBRGroups();
         t.Bus(3)->SetVoltPolar(0, 0);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TTwinCase listed;
    TTwinCase walked;
    listed.SetUp();
    walked.SetUp();
    row.mark(listed);
    row.mark(walked);
    // A note without an object: the next reader of the marks walks every object.
    walked.ps_.NoteChangeMark();
    ASSERT_TRUE(listed.ps_.ChangeMarksListed());
    ASSERT_FALSE(walked.ps_.ChangeMarksListed());
    EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(listed.ps_));
    EXPECT_TRUE(EstimateNewlyEnergizedBusVoltages(walked.ps_));
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(listed.Bus(n)->GetVoltPU(), walked.Bus(n)->GetVoltPU()) << n;
      EXPECT_EQ(listed.Bus(n)->GetAngleRad(), walked.Bus(n)->GetAngleRad()) << n;
    }
    walked.TearDown();
    listed.TearDown();
  }
}

// Every writer of a change mark leaves a note in its case, so the next clear visits the
// marked objects (or walks them all) and leaves no mark behind; the clear takes the note
// away. Each row sets marks its own way on the cleared triangle and answers the case it
// marked.
struct TMarkWriterRow {
  const char* Name;
  TPowerSystem& (*Write)(AngleSmoothingTest& t);
};

void PrintTo(const TMarkWriterRow& row, std::ostream* out) { *out << row.Name; }

class MarkWriterTable : public AngleSmoothingTest, public ::testing::WithParamInterface<TMarkWriterRow> {
 public:
  TOPFSystem copy_{"Copy"};
};

const TMarkWriterRow kMarkWriterRows[] = {
    {"LineClosed",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(4, 5)->ChangeLineStatus(t.ps_.GetYBus(), true, KyBranchStatusOpen, false);
       t.ps_.ClearChangeMarks();
       t.Line(4, 5)->ChangeLineStatus(t.ps_.GetYBus(), true, KyBranchStatusClosed, false);
       return t.ps_;
     }},
    {"LineBypassed",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(4, 5)->ChangeBypassStatus(t.ps_.GetYBus(), false);
       return t.ps_;
     }},
    {"StatusMarkSet",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(2, 3)->SetStatusChangedMark(true);
       return t.ps_;
     }},
    {"BypassMarkSet",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(2, 3)->SetBypassChangedMark(true);
       return t.ps_;
     }},
    {"BusEnergised",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Bus(4)->SetNewlyEnergized(true);
       return t.ps_;
     }},
    {"BusAssignedFromAMarkedOne",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       TOPFSystem other{"Other"};
       TBus* source = test::AddTestBus(other, 40);
       source->SetNewlyEnergized(true);
       t.Bus(6)->AssignData(*source);
       return t.ps_;
     }},
    {"StatusSwitchedFlagSet",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(2, 3)->SetStateFlag(KyBranchStateStatusSwitched, true);
       return t.ps_;
     }},
    // A state snapshot's restore puts the flags back whole.
    {"StateFlagsPutBack",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(2, 3)->SetStateFlags(t.Line(2, 3)->GetStateFlags() | KyBranchStateStatusSwitched);
       return t.ps_;
     }},
    // The clear visits the marked objects alone while each is where it was marked; a branch
    // or bus that left the case, or a bus that moved in the table, sends it over every object.
    {"MarkedBranchRemoved",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Line(2, 3)->SetStatusChangedMark(true);
       t.Line(4, 5)->SetBypassChangedMark(true);
       EXPECT_TRUE(t.ps_.RemoveBranch(t.Line(2, 3)));
       t.Line(2, 3) = nullptr;
       return t.ps_;
     }},
    {"MarkedBusDeleted",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       t.Bus(4)->SetNewlyEnergized(true);
       t.Bus(6)->SetNewlyEnergized(true);
       t.Line(5, 6)->SetStatusChangedMark(true);
       t.ps_.DeleteBus(t.Bus(4));
       return t.ps_;
     }},
    // Past a few entries the list gives way to a walk of every object.
    {"OneBranchMarkedOverAndOver",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       for (int k = 0; k < 200; ++k) {
         t.Line(1, 5)->SetStatusChangedMark(false);
         t.Line(1, 5)->SetStatusChangedMark(true);
       }
       t.Bus(3)->SetNewlyEnergized(true);
       return t.ps_;
     }},
    {"CaseCopiedWithAMarkedBus",
     [](AngleSmoothingTest& t) -> TPowerSystem& {
       auto& table = static_cast<MarkWriterTable&>(t);
       table.copy_.ClearChangeMarks();
       t.Bus(2)->SetNewlyEnergized(true);
       t.Line(1, 2)->SetStatusChangedMark(true);
       t.ps_.CopyCaseTo(table.copy_, false, false, false);
       EXPECT_TRUE(table.copy_.GetBusByNumber(2)->GetNewlyEnergized());
       return table.copy_;
     }},
};

TEST_P(MarkWriterTable, TheClearFollowsTheNote) {
  ASSERT_FALSE(ps_.ChangeMarksNoted());
  TPowerSystem& marked = GetParam().Write(*this);
  EXPECT_TRUE(marked.ChangeMarksNoted());
  marked.ClearChangeMarks();
  EXPECT_FALSE(marked.ChangeMarksNoted());
  for (const TBus* bus : marked.Buses()) EXPECT_FALSE(bus->GetNewlyEnergized()) << bus->GetBusNum();
  for (const TTRLine* b = marked.FirstBranch(); b; b = b->NextBranch()) {
    EXPECT_FALSE(b->GetStatusChangedMark()) << b->GetFromBus()->GetBusNum() << "-" << b->GetToBus()->GetBusNum();
    EXPECT_FALSE(b->GetBypassChangedMark()) << b->GetFromBus()->GetBusNum() << "-" << b->GetToBus()->GetBusNum();
    EXPECT_FALSE(b->GetStateFlag(KyBranchStateStatusSwitched))
        << b->GetFromBus()->GetBusNum() << "-" << b->GetToBus()->GetBusNum();
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, MarkWriterTable, ::testing::ValuesIn(kMarkWriterRows),
                         [](const ::testing::TestParamInfo<TMarkWriterRow>& row) { return std::string(row.param.Name); });

// Paths joined across series buses: buses 1 and 4 are junctions, 2 and 3 hang between
// them on one branch each side; the chain 2-3 carries a 5-degree phase shift.
class JoinPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 10; ++n) test::AddTestBus(ps_, n);
    auto bus = [&](int n) { return ps_.GetBusByNumber(n); };
    for (const auto& l : {std::pair{1, 2}, {3, 4}, {1, 7}, {1, 8}, {4, 7}, {4, 8}})
      test::AddTestLine(ps_, bus(l.first), bus(l.second), 0.01, 0.1, 0.0);
    TTRLine* shifter = test::AddTestLine(ps_, bus(2), bus(3), 0.02, 0.2, 0.0);
    shifter->SetPhase(5);
    // A ring 5-6-9-10 of series buses.
    for (const auto& l : {std::pair{5, 6}, {6, 9}, {9, 10}, {10, 5}})
      test::AddTestLine(ps_, bus(l.first), bus(l.second), 0.01, 0.1, 0.0);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"Join"};
};

TEST_F(JoinPathsTest, SeriesBusesJoinPathsByTheirEnds) {
  struct TRow {
    const char* Name;
    int OtherFrom, OtherTo;
    double OtherPhase;
    double Phase;
  } rows[] = {
      // This path's to end meets the other's from end: this + chain + other.
      {"ToMeetsFrom", 3, 4, 2, 0 + 5 + 2},
      // ... or its to end: this + chain + other reversed.
      {"ToMeetsTo", 4, 3, 2, 0 + 5 - 2},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TSmoothAngleList list;
    AddSmoothAnglePath(list, nullptr, Bus(1), {Bus(1), Bus(2)}, 0, 0.1, 0.01, Bus(2));
    AddSmoothAnglePath(list, nullptr, Bus(row.OtherFrom), {Bus(row.OtherFrom), Bus(row.OtherTo)}, row.OtherPhase, 0.1,
                       0.01, Bus(row.OtherTo));
    JoinSmoothAnglePaths(list);
    ASSERT_EQ(list.size(), 1U);
    const TSmoothAnglePath& joined = *list[0];
    EXPECT_EQ(joined.Path, (std::vector<TBus*>{Bus(1), Bus(2), Bus(3), Bus(4)}));
    EXPECT_EQ(joined.From, Bus(1));
    EXPECT_EQ(joined.To, Bus(4));
    // Branch impedances are kept in single precision.
    EXPECT_NEAR(joined.XSum, 0.4, 1e-7);
    EXPECT_NEAR(joined.RSum, 0.04, 1e-7);
    EXPECT_NEAR(joined.PhaseShiftSum, row.Phase, 1e-12);
    EXPECT_EQ(joined.Branch, nullptr);
  }
}

// A path whose chain returns onto itself (round the ring) is dropped; the other stays.
TEST_F(JoinPathsTest, PathLoopingBackOntoItselfIsDropped) {
  TSmoothAngleList list;
  AddSmoothAnglePath(list, nullptr, Bus(5), {Bus(5), Bus(6)}, 0, 0.1, 0.01, Bus(6));
  AddSmoothAnglePath(list, nullptr, Bus(1), {Bus(1), Bus(7)}, 0, 0.1, 0.01, Bus(7));
  JoinSmoothAnglePaths(list);
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list[0]->From, Bus(1));
}

// Island angles past 160 degrees are shifted back, with the warning of their kind.
struct TRangeRow {
  const char* Name;
  std::vector<double> Degrees;
  // Expected angles after the check.
  std::vector<double> After;
  const char* Warning;
};

void PrintTo(const TRangeRow& row, std::ostream* out) { *out << row.Name; }

class AngleRangeTable : public ::testing::TestWithParam<TRangeRow> {};

const TRangeRow kRangeRows[] = {
    {"AllWithin", {0, 150, -150}, {0, 150, -150}, nullptr},
    // Minus the midpoint of 170 and 179; the sign shown is "+".
    {"Between170And179", {170, 179, 175}, {-4.5, 4.5, 0.5}, "have moved beyond + 160.0.  They are shifted by -174.5"},
    // Around 180 degrees: the negative angles get 360 first, then all shift by -180.
    {"Around180", {179, -179}, {-1, 1}, "have grouped around 180 degrees; they are rotated by -180.0"},
    {"BelowMinus160", {-170, -179}, {4.5, -4.5}, "have moved beyond - 160.0.  They are shifted by  174.5"},
};

TEST_P(AngleRangeTable, ShiftsDriftedIslands) {
  const TRangeRow& row = GetParam();
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TOPFSystem ps("Range");
  const int n = static_cast<int>(row.Degrees.size());
  for (int k = 1; k <= n; ++k)
    test::AddTestBus(ps, k, test::TTestBus().OfType(k == 1 ? KyBusTypeSlack : KyBusTypeLoad).AtVoltage(1.0, row.Degrees[static_cast<std::size_t>(k - 1)]));
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 0.0F);
  for (int k = 2; k <= n; ++k) test::AddTestLine(ps, ps.GetBusByNumber(k - 1), ps.GetBusByNumber(k), 0.01, 0.1, 0.0);
  ps.DetermineIslands(true, true);
  ps.CheckIslandAngleRange();
  SetKyLogSink(previous);
  for (int k = 1; k <= n; ++k)
    EXPECT_NEAR(ps.GetBusByNumber(k)->GetAngleRad() / kDeg, row.After[static_cast<std::size_t>(k - 1)], 1e-4) << k;
  if (!row.Warning) {
    EXPECT_TRUE(log.lines.empty());
  } else {
    ASSERT_EQ(log.lines.size(), 1U);
    EXPECT_NE(log.lines[0].find(row.Warning), std::string::npos) << log.lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, AngleRangeTable, ::testing::ValuesIn(kRangeRows),
                         [](const ::testing::TestParamInfo<TRangeRow>& row) { return std::string(row.param.Name); });

}  // namespace angle_smoothing_test
}  // namespace ky
