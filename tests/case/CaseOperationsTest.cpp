// Case-wide element operations: branch splits, bus merges and the combination of switched
// shunts for writers that allow one per bus.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/MSLine.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "foundation/StringClass.h"

namespace ky {
namespace case_operations_test {

// One split of a line between buses 1 and 2 at bus 3. The made field is both the expected return
// value and the switch that decides whether the two parts are examined.
struct TSplitRow {
  const char* name;
  double percent;
  bool transformer;
  bool made;
};

// At 0 or 100 percent one part would have no impedance at all, so the split is refused, as it is
// for a transformer at an otherwise good percentage.
const TSplitRow kSplitRows[] = {
    {"AtFortyPercent", 40, false, true},
    {"AtZeroNothing", 0, false, false},
    {"AtHundredNothing", 100, false, false},
    {"TransformerNothing", 40, true, false},
};

class Split : public ::testing::TestWithParam<TSplitRow> {};

TEST_P(Split, SharesTheImpedanceByThePercentage) {
  TOPFSystem ps("Split");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  TTRLine* line = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.02);
  // The tap of 1.05 is all that sets the transformer row apart from the first row.
  if (GetParam().transformer) line->SetTap(1.05);
  TTRLine* a = nullptr;
  TTRLine* b = nullptr;
  // A refused split must leave the case as it was, so the count is taken before the call.
  const int before = ps.BranchCount();
  EXPECT_EQ(ps.SplitBranch(line, 1, a, b, ps.GetBusByNumber(3), GetParam().percent), GetParam().made);
  if (!GetParam().made) {
    EXPECT_EQ(ps.BranchCount(), before);
    return;
  }
  ASSERT_TRUE(a && b);
  // The percentage is measured from the from bus: at 40, part a gets 0.4 x 0.01 = 0.004 of R and
  // 0.4 x 0.1 = 0.04 of X, and part b gets the remaining 0.006 and 0.06.
  EXPECT_NEAR(a->GetR(), 0.004, 1e-8);
  EXPECT_NEAR(a->GetX(), 0.04, 1e-7);
  EXPECT_NEAR(b->GetR(), 0.006, 1e-8);
  EXPECT_NEAR(b->GetX(), 0.06, 1e-7);
  // The parts keep the direction of the line, 1 to 3 and then 3 to 2, so the new bus is the to end
  // of a and the from end of b.
  EXPECT_EQ(a->GetToBus(), ps.GetBusByNumber(3));
  EXPECT_EQ(b->GetFromBus(), ps.GetBusByNumber(3));
  EXPECT_EQ(ps.GetLastSplitBus(), 3);
}

INSTANTIATE_TEST_SUITE_P(Rows, Split, ::testing::ValuesIn(kSplitRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Both parts keep the line shunts of their own end; mode 1 shares the charging, other modes
// give each part half of it as a line shunt at the new bus.
struct TChargingRow {
  const char* name;
  int mode;
  double chargingA, chargingB;  // the parts' own B
  float newBusShunt;             // B of the line shunt at each part's new-bus end (0: none)
};

// The line has a charging of 0.02. Mode 1 splits it at 40 percent into 0.008 and 0.012; mode 0
// leaves the parts none of their own and puts 0.02 / 2 = 0.01 on each at bus 3, whatever the
// percentage.
const TChargingRow kChargingRows[] = {
    {"ModeOneSharesTheCharging", 1, 0.008, 0.012, 0.0F},
    {"OtherModesPutHalfAtTheNewBus", 0, 0.0, 0.0, 0.01F},
};

class SplitCharging : public ::testing::TestWithParam<TChargingRow> {};

TEST_P(SplitCharging, KeepsEachEndsLineShunts) {
  TOPFSystem ps("Split");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  TTRLine* line = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.02);
  // The boolean picks the end, true for the from bus. The two values differ so that a shunt
  // carried to the wrong part or the wrong end is noticed.
  SetLineShunt(*line, "1", true, 1, 0.1F, 0.0F);
  SetLineShunt(*line, "1", false, 1, 0.2F, 0.0F);
  TTRLine* a = nullptr;
  TTRLine* b = nullptr;
  ASSERT_TRUE(ps.SplitBranch(line, GetParam().mode, a, b, ps.GetBusByNumber(3), 40));
  EXPECT_NEAR(a->GetB(), GetParam().chargingA, 1e-9);
  EXPECT_NEAR(b->GetB(), GetParam().chargingB, 1e-9);
  EXPECT_FLOAT_EQ(static_cast<float>(GetFromLineShuntB(*a)), 0.1F);
  EXPECT_FLOAT_EQ(static_cast<float>(GetToLineShuntB(*b)), 0.2F);
  // These are the two ends that meet at bus 3. In mode 1 they carry no line shunt, since the
  // charging stays inside the parts.
  EXPECT_FLOAT_EQ(static_cast<float>(GetToLineShuntB(*a)), GetParam().newBusShunt);
  EXPECT_FLOAT_EQ(static_cast<float>(GetFromLineShuntB(*b)), GetParam().newBusShunt);
  // The given branch keeps its own.
  EXPECT_EQ(line->LineShunts().size(), 2U);
  // The check answers a list of texts, empty when every rule holds; comparing it with an empty
  // list prints the broken rules when the test fails.
  EXPECT_EQ(CheckCaseInvariants(ps), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitCharging, ::testing::ValuesIn(kChargingRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Branch end values computed for every branch, marked computed, and the case's mark.
TEST(BranchEndValuesTest, EveryBranchComputesItsEndFlowsAndTheCaseMarksThemValid) {
  TOPFSystem ps("Flows");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  // Different voltages at the buses make power flow on both lines; the check for a nonzero flow
  // below depends on this.
  ps.GetBusByNumber(2)->SetVoltPolar(0.98, -0.05);
  ps.GetBusByNumber(3)->SetVoltPolar(1.01, 0.02);
  TTRLine* l12 = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.02);
  TTRLine* l23 = test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.02, 0.2, 0.0);
  EXPECT_FALSE(ps.GetBranchFlowsValid());
  ps.CalculateBranchEndValues(false);
  EXPECT_TRUE(ps.GetBranchFlowsValid());
  for (TTRLine* b : {l12, l23}) {
    EXPECT_TRUE(b->GetFlowsCurrent());
    double p = 0;
    double q = 0;
    b->GetFlowAtBus(b->GetFromBus(), p, false, false, q);
    // The flow is worked out afresh at the from bus and must equal stored value 0 exactly, not
    // just closely. The nonzero check then rules out two untouched zeros agreeing with each other.
    EXPECT_EQ(b->GetStoredFlow(0), p);
    EXPECT_NE(p, 0);
  }
}

// A switched shunt regulating generators' Mvar marks the buses whose generators regulate its
// regulated bus, or its own bus when none do; a voltage shunt marks nothing.
TEST(ShuntRegulatedBusesTest, MarkTheRegulatingBusesOrTheShuntsOwnAndClear) {
  TOPFSystem ps("Shunts");
  for (int n : {1, 2, 3, 4, 5}) test::AddTestBus(ps, n);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(3), ps.GetBusByNumber(4), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(4), ps.GetBusByNumber(5), 0.1);
  ps.GetBusByNumber(1)->SetBusType(KyBusTypeSlack);
  TGen* remote = test::AddTestGen(ps, ps.GetBusByNumber(2), "1", 0.2F);
  // The unit stands at bus 2 but holds the voltage of bus 3, so a shunt at bus 3 has to lead to a
  // mark on bus 2.
  remote->SetRegBus(ps.GetBusByNumber(3));
  const std::array<float, 10> mvar{0.1F};
  const std::array<std::int16_t, 10> steps{1};
  // Adds a shunt with one block of a single 0.1 step. No regulated bus is given, and the expected
  // marks treat the shunt as regulating the bus it stands on.
  auto addShunt = [&](int at, std::uint8_t regulates) {
    TBus* bus = ps.GetBusByNumber(at);
    bus->SwitchedShuntList().push_back(new TSwitchedSHunt(bus, nullptr, 1, KySSModeDiscrete, 1, 1.06F, 0.94F, 0.0F,
                                                          mvar, steps, false, "1", regulates, 0.0F, 0.0F, 0.0F));
  };
  addShunt(3, KySSRegulatesGenMvar);  // bus 3 is regulated by bus 2's unit
  addShunt(4, KySSRegulatesGenMvar);  // nobody regulates bus 4
  addShunt(5, KySSRegulatesVolt);
  // Must run once the generators are in place and before the marks are collected: it fills the
  // lists of regulating buses through which bus 3 leads to bus 2.
  ps.BuildRemoteRegulation(false, true);
  ASSERT_FALSE(ps.GetBusByNumber(3)->RegulatingBuses().empty());
  EXPECT_TRUE(ps.CollectShuntRegulatedBuses());
  std::vector<int> marked;
  for (const TBus* bus : ps.ShuntRegulatedBuses()) marked.push_back(bus->GetBusNum());
  // Bus 2 comes from the shunt at 3, bus 4 from its own shunt because no unit regulates it, and
  // the voltage shunt at 5 adds nothing.
  EXPECT_EQ(marked, (std::vector<int>{2, 4}));
  for (int n : {1, 3, 5}) EXPECT_FALSE(ps.GetBusByNumber(n)->GetShuntRegulatedMark()) << n;
  EXPECT_TRUE(ps.GetBusByNumber(2)->GetShuntRegulatedMark());
  // Clearing has to undo both records of a mark, the case's list and the flag on each bus; the
  // checks below look at both.
  ps.ClearShuntRegulatedBusMarks();
  EXPECT_TRUE(ps.ShuntRegulatedBuses().empty());
  for (int n : {2, 4}) EXPECT_FALSE(ps.GetBusByNumber(n)->GetShuntRegulatedMark());
  // Deleting a marked bus leaves no dangling entry.
  EXPECT_TRUE(ps.CollectShuntRegulatedBuses());
  // The list holds plain pointers, so deletion must also take the bus off it; the loop below reads
  // the number of every entry left.
  ps.DeleteBus(ps.GetBusByNumber(4));
  marked.clear();
  for (const TBus* bus : ps.ShuntRegulatedBuses()) marked.push_back(bus->GetBusNum());
  EXPECT_EQ(marked, (std::vector<int>{2}));
}

// A multi-section line 1-2-3 (dummy bus 2) beside a plain line 1-3, and a spare bus 4.
class CompositeSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2, 3, 4}) test::AddTestBus(ps_, n);
    section_ = test::AddTestLine(ps_, Bus(1), Bus(2), 0.01, 0.1, 0.02);
    test::AddTestLine(ps_, Bus(2), Bus(3), 0.1);
    plain_ = test::AddTestLine(ps_, Bus(1), Bus(3), 0.2);
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Ridge");
    line->SetFromBus(Bus(1));
    line->SetToBus(Bus(3));
    line->SetBus(1, Bus(2));
    // The case takes over ownership here, and the returned pointer is the one to use afterwards.
    line_ = ps_.AddMSLine(std::move(line));
    // The sections are looked up among branches that are already in the case, so both lines and
    // the bus sequence have to be set up first.
    ASSERT_TRUE(line_->LinkSections());
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  std::vector<int> SequenceOf(const TMSLine& line) {
    std::vector<int> out;
    // Position 0 is the from bus and position count + 1 the to bus, with the dummy buses between
    // them. For the fixture's line this gives 1, 2, 3.
    for (int k = 0; k <= line.GetDummyBusCount() + 1; ++k) out.push_back(line.GetSequenceBus(k)->GetBusNum());
    return out;
  }

  TOPFSystem ps_{"Composite"};
  TTRLine* section_ = nullptr;
  TTRLine* plain_ = nullptr;
  TMSLine* line_ = nullptr;
};

TEST_F(CompositeSplit, ASectionSplitInItsLineGetsTheNewBusAsADummyBusAndTheOldBranchGoes) {
  TTRLine* a = nullptr;
  TTRLine* b = nullptr;
  // The first flag asks for a new multi-section line and the second for removal of the given
  // branch. As the branch goes, section_ must not be used after this call.
  ASSERT_TRUE(ps_.SplitBranch(section_, false, 1, true, a, b, Bus(4), 50));
  EXPECT_EQ(SequenceOf(*line_), (std::vector<int>{1, 4, 2, 3}));
  EXPECT_EQ(line_->GetSection(1), a);
  EXPECT_EQ(line_->GetSection(2), b);
  EXPECT_EQ(a->GetMSLine(), line_);
  // Three branches, less the old section, plus its two parts.
  EXPECT_EQ(ps_.BranchCount(), 4);
  EXPECT_EQ(ps_.FindBranch(1, 2, "1"), nullptr);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(CompositeSplit, APlainLineBecomesANewMultiSectionLineWhenAsked) {
  TTRLine* a = nullptr;
  TTRLine* b = nullptr;
  ASSERT_TRUE(ps_.SplitBranch(plain_, true, 1, false, a, b, Bus(4), 25));
  ASSERT_EQ(ps_.MSLineCount(), 2);
  // Both lines now run from 1 to 3, so the look-up may give either. If it gives the fixture's
  // line, the new one is taken as its successor in the chain; otherwise it is expected at the
  // head.
  const TMSLine* made = ps_.FindMSLine(1, 3, "1") == line_ ? line_->NextMSLine() : ps_.FirstMSLine();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetName(), "t1-3");
  EXPECT_EQ(SequenceOf(*made), (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(made->GetSection(1), a);
  EXPECT_EQ(made->GetSection(2), b);
  // The given branch stays (not asked to go) and belongs to no line.
  EXPECT_EQ(plain_->GetMSLine(), nullptr);
  // The three branches of the fixture and the two parts.
  EXPECT_EQ(ps_.BranchCount(), 5);
}

TEST_F(CompositeSplit, MergingTheOnlyDummyBusAwayTakesTheLineWithIt) {
  test::AddTestGen(ps_, Bus(2), "1", 0.25F);
  test::AddTestGen(ps_, Bus(3), "1", 0.5F);
  // The last argument asks for the merged buses to be deleted, and the 0 before it names no bus
  // number to spare.
  ps_.MergeBuses({Bus(2)}, Bus(3), 0, true);
  EXPECT_EQ(Bus(2), nullptr);
  EXPECT_EQ(Bus(3)->Generators().size(), 2U);
  // A line of one section is no multi-section line: it went with its section 2-3.
  EXPECT_EQ(ps_.MSLineCount(), 0);
  // Section 1-2 outlives the merge because only its far end moved; it now joins 1 and 3 beside the
  // plain line.
  EXPECT_EQ(section_->GetToBus(), Bus(3));
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST(MergeBusesTest, MergingOneDummyBusIntoAnotherKeepsTheLineOverItsOtherSections) {
  TOPFSystem ps("Merge");
  for (int n : {1, 2, 3, 5}) test::AddTestBus(ps, n);
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  TTRLine* first = test::AddTestLine(ps, bus(1), bus(2), 0.1);
  test::AddTestLine(ps, bus(2), bus(3), 0.1);
  TTRLine* last = test::AddTestLine(ps, bus(3), bus(5), 0.1);
  auto made = std::make_unique<TMSLine>(&ps, nullptr, "1", "Ridge");
  made->SetFromBus(bus(1));
  made->SetToBus(bus(5));
  made->SetBus(1, bus(2));
  made->SetBus(2, bus(3));
  TMSLine* line = ps.AddMSLine(std::move(made));
  ASSERT_TRUE(line->LinkSections());
  // The line runs 1-2-3-5. Joining 2 to 3 removes section 2-3 and closes the gap, leaving 1-3-5
  // with one dummy bus and the outer two branches renumbered as sections 1 and 2.
  ps.MergeBuses({bus(2)}, bus(3), 0, true);
  EXPECT_EQ(bus(2), nullptr);
  ASSERT_EQ(ps.MSLineCount(), 1);
  ASSERT_EQ(line->GetDummyBusCount(), 1);
  EXPECT_EQ(line->GetBus(1), bus(3));
  EXPECT_EQ(line->GetSection(1), first);
  EXPECT_EQ(line->GetSection(2), last);
  EXPECT_EQ(first->GetMSLine(), line);
  EXPECT_EQ(first->GetToBus(), bus(3));
  EXPECT_EQ(CheckCaseInvariants(ps), std::vector<std::string>{});
}

TEST_F(CompositeSplit, TheBusOfTheKeptNumberIsNotDeleted) {
  // With 4 as the number to keep, bus 4 survives although deletion is asked for; the same call
  // with 0 then removes it.
  ps_.MergeBuses({Bus(4)}, Bus(1), 4, true);
  EXPECT_TRUE(Bus(4));
  ps_.MergeBuses({Bus(4)}, Bus(1), 0, true);
  EXPECT_EQ(Bus(4), nullptr);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

// Buses 1 and 2 external (area 1), bus 3 internal (area 2): a transformer 1-2 with
// correction table 3, a line 2-3, a DC line 2-3 and a generator at 2.
struct TExternalRow {
  const char* name;
  bool bothEnds;
  int branches;
  int dcLines;
};

const TExternalRow kExternalRows[] = {
    {"BothEndsExternal", true, 1, 0},
    {"AnyEndExternal", false, 2, 1},
};

class ExternalCounts : public ::testing::TestWithParam<TExternalRow> {};

TEST_P(ExternalCounts, FollowTheTerminalRule) {
  TOPFSystem ps("External");
  for (int n : {1, 2}) test::AddTestBus(ps, n)->SetExternal(true);
  test::AddTestBus(ps, 3, test::TTestBus().InArea(2).InZone(2));
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  TTRLine* xf = test::AddTestLine(ps, bus(1), bus(2), 0.1);
  xf->SetTap(1.05);
  xf->XFData()->SetCorrectionTable(3, nullptr);
  test::AddTestLine(ps, bus(2), bus(3), 0.1);
  ps.AddDCLine(new TDCLine(bus(2), '1', bus(3)), false);
  test::AddTestGen(ps, bus(2), "1", 0.5F);
  test::AddTestGen(ps, bus(3), "1", 0.5F);
  const TPowerSystem::TExternalCounts c = ps.CountExternalElements(GetParam().bothEnds, false);
  EXPECT_EQ(c.Branches, GetParam().branches);
  EXPECT_EQ(c.DCLines, GetParam().dcLines);
  // A generator has one bus, so the terminal rule does not alter this count: the unit at 2 counts
  // and the one at 3 does not. The remaining counts are also the same in both rows.
  EXPECT_EQ(c.Generators, 1);
  EXPECT_EQ(c.Areas, 1);
  EXPECT_EQ(c.Zones, 1);
  EXPECT_EQ(c.CorrectionTables, 1);
  EXPECT_EQ(ps.CountExternalBuses(), 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExternalCounts, ::testing::ValuesIn(kExternalRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct TWeightRow {
  const char* name;
  double x;          // of the line at the regulated bus
  bool regulatesFar; // the generator at 1 regulates bus 2
  bool withGen;
  double weight;
};

// The weight is 1 / X of the single line, held between 1 and 20: 1 / 0.1 = 10 and 1 / 0.25 = 4,
// while 1 / 0.01 = 100 is cut to 20 and 1 / 2000 = 0.0005 is raised to 1. Without a generator it
// is 1 whatever the line.
const TWeightRow kWeightRows[] = {
    {"OwnBusSusceptance", 0.1, false, true, 10},
    {"RemoteBusSusceptance", 0.25, true, true, 4},
    {"CappedAtTwenty", 0.01, false, true, 20},
    {"TinySusceptanceCountsOne", 2000, false, true, 1},
    {"NoGeneratorCountsOne", 0.1, false, false, 1},
};

class RegulationWeights : public ::testing::TestWithParam<TWeightRow> {};

TEST_P(RegulationWeights, AreTheRegulatedBusSusceptance) {
  const TWeightRow& row = GetParam();
  TOPFSystem ps("Weights");
  for (int n : {1, 2}) test::AddTestBus(ps, n);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), row.x);
  if (row.withGen) {
    TGen* gen = test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
    if (row.regulatesFar) gen->SetRegBus(ps.GetBusByNumber(2));
  }
  // The susceptances come from the admittance matrix, so it is built after the last network change
  // and before a weight is asked for.
  ASSERT_TRUE(ps.BuildYBus(false));
  EXPECT_NEAR(ps.RegulationWeight(ps.GetBusByNumber(1)), row.weight, 1e-6);  // X is kept in single precision
}

INSTANTIATE_TEST_SUITE_P(Rows, RegulationWeights, ::testing::ValuesIn(kWeightRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BranchDeviceTypesTest, FollowTheFirstCustomStringThatNamesOne) {
  TOPFSystem ps("Types");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  TTRLine* breaker = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  TTRLine* plain = test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.1);
  // The empty first string must be passed over, not end the search, and the blanks around the
  // second must not hinder the match. A text that names no device leaves the type at 0.
  breaker->SetCustomText(0, "");
  breaker->SetCustomText(1, " Breaker ");
  plain->SetCustomText(2, "unknown");
  ps.SetBranchDeviceTypesFromCustomStrings();
  EXPECT_EQ(breaker->GetBranchDeviceType(), 4);
  EXPECT_EQ(plain->GetBranchDeviceType(), 0);
}

TEST(MergeBusesTest, DevicesMoveWithFreeIDsAndTheBranchBetweenStays) {
  TOPFSystem ps("Merge");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
  TGen* moved = test::AddTestGen(ps, ps.GetBusByNumber(2), "1", 0.25F);
  TTRLine* between = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  TTRLine* outside = test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.1);
  ASSERT_TRUE(ps.CanMergeBuses({ps.GetBusByNumber(2)}));
  // With the last two arguments left out, bus 2 itself stays in the case, which is why the branch
  // between the buses can still end there.
  ps.MergeBuses({ps.GetBusByNumber(2)}, ps.GetBusByNumber(1));
  EXPECT_EQ(moved->GetBus(), ps.GetBusByNumber(1));
  // ID "1" is already taken by the unit at bus 1, so the arriving unit gets the next free one.
  EXPECT_EQ(NormalizeDeviceID(moved->GetID()), "2");
  EXPECT_EQ(ps.GetBusByNumber(1)->Generators().size(), 2U);
  EXPECT_EQ(between->GetToBus(), ps.GetBusByNumber(2));
  EXPECT_EQ(outside->GetFromBus(), ps.GetBusByNumber(1));
}

TEST(MergeBusesTest, ADCLineTerminalIsRefusedWithAMessage) {
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  TOPFSystem ps("Merge");
  for (int n : {1, 2}) test::AddTestBus(ps, n);
  ps.AddDCLine(new TDCLine(ps.GetBusByNumber(1), '1', ps.GetBusByNumber(2)), false);
  EXPECT_FALSE(ps.CanMergeBuses({ps.GetBusByNumber(2)}));
  // The sink is a local object, so it is unhooked before the first ASSERT, which could leave the
  // test early with the program still pointing at it.
  SetKyMessageSink(nullptr);
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("Bus 2 is a terminal bus of a DC line"), std::string::npos);
}

TEST(CombineSwitchedShuntsTest, ThreeShuntsAreWrittenAsOneAndComeBack) {
  TOPFSystem ps("Shunts");
  TBus* bus = test::AddTestBus(ps, 1);
  for (int k = 1; k <= 3; ++k) {
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    // Every shunt gets a block of its own, 1 x 0.1, 2 x 0.2 and 3 x 0.3, so each block of the
    // combined shunt can be traced to its source.
    mvar[0] = 0.1F * static_cast<float>(k);
    steps[0] = static_cast<std::int16_t>(k);
    TSwitchedShuntList(*bus).AddShunt(new TSwitchedSHunt(bus, bus, 1, 0, 1, 1.1F, 0.9F, 0, mvar, steps, false,
                                                          std::to_string(k), 0, 0, 0, 0));
  }
  // A copy of the pointers, since combining replaces the bus's list. The comparison after the way
  // back asks for the very same objects in the same order.
  const std::vector<TSwitchedSHunt*> original = bus->SwitchedShunts();
  int combined = 0;
  ASSERT_TRUE(ps.CombineSwitchedShunts(combined));
  // Counts the shunts that went into a combination, not the single one that comes out.
  EXPECT_EQ(combined, 3);
  ASSERT_EQ(bus->SwitchedShuntCount(), 1);
  const std::vector<TSwitchedShuntBlock> blocks = bus->SwitchedShunts().front()->GetBlocks();
  ASSERT_EQ(blocks.size(), 3U);
  // Blocks follow the order of the shunts, so the third one carries the 3 steps of shunt "3".
  EXPECT_EQ(blocks[2].Steps, 3);
  ps.UncombineSwitchedShunts();
  EXPECT_EQ(bus->SwitchedShunts(), original);
  // Blocks of no Mvar go.
  original[0]->SetBlocks({{2, 0.1F}, {3, 0.0F}, {1, 0.2F}});
  ps.RemoveZeroSwitchedShuntBlocks();
  EXPECT_EQ(original[0]->GetBlocks(), (std::vector<TSwitchedShuntBlock>{{2, 0.1F}, {1, 0.2F}}));
}

}  // namespace case_operations_test
}  // namespace ky
