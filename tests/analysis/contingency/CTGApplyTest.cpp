// Applying contingency actions to the case: what each action and kind changes, reports and
// books to its area, and the order of the passes, stages, statuses and criteria.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "case/contingency/CTGApply.h"
#include "foundation/NumberFormat.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_apply_test {


// The criteria of the tests: any object stands for criteria met while Met is set.
bool gMet = true;
// The lambda captures nothing and reads gMet on every call, so a test can flip the flag after this
// table is installed and the next Apply sees the new answer. The object passed in is ignored.
const TKyCTGCriteriaServices kCriteria{
    nullptr, nullptr, [](const TKyObject*) { return gMet; }, nullptr};

// Bus 1 (slack) to 5 in a chain in area 1, bus 3 in area 2: bus 2 with units of 150 and 50
// MW, bus 3 with two units at 0 MW, bus 4 with a 1000 MW unit, bus 5 with an open 150 MW
// unit and a 40 MW load; buses 8 (area 1) and 9 (area 2) apart, joined by a DC line.
struct TApplyCase {
  // The angles grow with the square of the distance from bus 1: 0, -1, -4, -9 and -16 for buses 1
  // to 5. The differences along the chain are therefore 1, 3, 5 and 7, so with equal reactances
  // the flow entering bus 3 differs from the flow leaving it. Evenly spaced angles would cancel
  // there and leave the bus opening test nothing to measure.
  TApplyCase() {
    for (int n = 1; n <= 5; ++n)
      test::AddTestBus(ps_, n,
                       test::TTestBus().InArea(n == 3 ? 2 : 1).OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad)
                           .AtVoltage(1.0, -1.0 * (n - 1) * (n - 1)));
    // Powers are per unit on a base of 100: 1.5 here is the 150 MW that the result texts print.
    g2a_ = test::AddTestGen(ps_, Bus(2), "1", 1.5F);
    g2b_ = test::AddTestGen(ps_, Bus(2), "2", 0.5F);
    g3a_ = test::AddTestGen(ps_, Bus(3), "1", 0.0F);
    g3b_ = test::AddTestGen(ps_, Bus(3), "2", 0.0F);
    big_ = test::AddTestGen(ps_, Bus(4), "1", 10.0F);
    open_ = test::AddTestGen(ps_, Bus(5), "1", 1.5F, 0);
    // AGC is switched on so that the tests can see an action switch it off. The open unit at bus 5
    // is left out.
    for (TGen* g : {g2a_, g2b_, g3a_, g3b_, big_}) g->SetAGC(true);
    load_ = new TBusLoad("1", 1, Bus(5), 1, 0, 0.4F, 0.1F, 0, 0, 0, 0, 1.0F, 1.0F);
    Bus(5)->AddLoad(load_, false);
    // Element n joins bus n to bus n + 1, and element 0 stays null so that the indices match the
    // bus numbers.
    for (int n = 1; n < 5; ++n) line_[n] = test::AddTestLine(ps_, Bus(n), Bus(n + 1), 0.1);
    test::AddTestBus(ps_, 8, test::TTestBus().InArea(1));
    test::AddTestBus(ps_, 9, test::TTestBus().InArea(2));
    dc_ = new TDCLine(Bus(8), '1', Bus(9));
    ps_.AddDCLine(dc_, true);
    dc_->SetStatus(1);
    dc_->SetMode(1);
    // 50 MW at the 500 kV scheduled below is 100 amps, the starting value that the amps row of the
    // action table expects.
    dc_->SetSignedSetpoint(50);
    dc_->SetScheduledVoltage(500);
    ps_.DetermineIslands(true, true);
    // The criteria table is program-wide, so the earlier one is kept for the destructor. gMet is
    // global too and is set again here because a previous test may have left it false.
    previous_ = SetCTGCriteriaServices(&kCriteria);
    gMet = true;
  }
  // Restoring the saved pointer lets these objects nest. The action table test builds one inside a
  // fixture that is itself one: the inner object puts back the fixture's table, and the fixture
  // later puts back what was there before both.
  ~TApplyCase() { SetCTGCriteriaServices(previous_); }
  // A copy would hold pointers into the other object's case and would restore the criteria table a
  // second time.
  TApplyCase(const TApplyCase&) = delete;
  TApplyCase& operator=(const TApplyCase&) = delete;

  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) const { return ps_.GetAreaByNumber(n); }
  TCtgRec& Contingency(std::initializer_list<const char*> lines) { return test::AddParsedContingency(ps_, lines); }
  // Stages are assigned through the expanded list before the record is applied; the list itself is
  // not passed on. Clearing the applied value first lets a test run the same record several times,
  // as the stage and status tests do. A stage of -1 singles out no stage.
  bool Apply(TCtgRec& record, int stage = -1, bool postCheck = false, int pass = 0) {
    TCTGExpandedActions x;
    record.ExpandActions(x, &ps_);
    AssignActionStages(x);
    record.SetApplied(0);
    return ApplyContingencyActions(record, ps_, &ps_, stage, postCheck, pass);
  }

  TOPFSystem ps_{"Apply"};
  TGen *g2a_, *g2b_, *g3a_, *g3b_, *big_, *open_;
  TBusLoad* load_;
  TTRLine* line_[5] = {};
  TDCLine* dc_;
  const TKyCTGCriteriaServices* previous_ = nullptr;
};

class CTGApplyTest : public ::testing::Test, public TApplyCase {
 protected:
  test::TProgramCaptions captions_;
};

TEST_F(CTGApplyTest, EachActionChangesTheCaseReportsAndBooksToItsArea) {
  struct TRow {
    const char* line;
    const char* result;
    bool changed;
    double area1, area2;  // MW booked
  };
  // Bookings are positive when an area gains net power. More generation or less load counts up:
  // opening the 40 MW load books +40, adding 10 MW of load books -10. The DC row goes from 100 to
  // 500 amps at 500 kV, which is 50 to 250 MW, so the sending area loses 200 and the receiving one
  // gains 200.
  const TRow rows[] = {
      {"GEN 2 CHANGE_P_BY 10 PERCENT", "Bus Output changed from 200.00 to 220.00 MW", true, 20, 0},
      {"GEN 3 SET_P_TO 30 MW", "Bus Output changed from   0.00 to  30.00 MW", true, 0, 30},
      {"GEN 4 CHANGE_P_BY 0.5 MW", "", false, 0, 0},
      {"GEN 5 1 CLOSE", "Closed 150.00 MW", true, 150, 0},
      {"GEN 2 1 OPEN", "Opened 150.00 MW", true, -150, 0},
      {"LOAD 5 1 CLOSE", "was already closed", true, 0, 0},
      {"LOAD 5 1 OPEN", "Opened  40.00 MW", true, 40, 0},
      {"LOAD 5 CHANGE_P_BY 10 MW", "Bus changed from  40.00MW and  10.00Mvar by  10.00MW and   0.00Mvar", true, -10, 0},
      {"BRANCH 1 2 1 CLOSE", "was already closed", false, 0, 0},
      {"DCLINE 8 9 1 SET_I_TO 500 AMPS", "Setpoint changed from 100.00 to 500.00 amps", true, -200, 200},
  };
  for (const TRow& row : rows) {
    // A new case for each row keeps the area bookings and the changed outputs from adding up
    // across rows.
    TApplyCase c;
    TOPFSystem& ps = c.ps_;
    // This hides the fixture's own Area, which would read the fixture's untouched case instead of
    // the row's.
    auto Area = [&](int n) { return c.Area(n); };
    TCtgRec& record = c.Contingency({row.line});
    TCTGElement* action = record.Actions().Items(0);
    // The action is applied directly here, not through ApplyContingencyActions, so its starting
    // values are stored by hand while the case is still unchanged.
    action->StorePreValues();
    bool changed = false;
    std::string message;
    EXPECT_TRUE(action->Apply(nullptr, true, changed, 1, message, ps)) << row.line;
    EXPECT_EQ(action->ResultText, row.result) << row.line;
    EXPECT_EQ(changed, row.changed) << row.line;
    EXPECT_NEAR(Area(1)->ContingencyMWChange * 100, row.area1, 1e-3) << row.line;
    EXPECT_NEAR(Area(2)->ContingencyMWChange * 100, row.area2, 1e-3) << row.line;
    // Applied and changed are separate answers: the rows that change nothing, such as 0.5 MW on
    // the 1000 MW unit, still count as applied.
    EXPECT_TRUE(action->Applied) << row.line;
  }
}

TEST_F(CTGApplyTest, GenerationChangesFollowTheUnitsAndSwitchOffTheirAGC) {
  Apply(Contingency({"GEN 2 CHANGE_P_BY 10 PERCENT", "GEN 3 SET_P_TO 30 MW"}));
  // Ten percent of 200 MW is 20 MW, split 150 to 50: the units gain 15 and 5 MW.
  EXPECT_NEAR(g2a_->GetGenMW(), 1.65, 1e-6);  // in proportion to the output
  EXPECT_NEAR(g2b_->GetGenMW(), 0.55, 1e-6);
  EXPECT_NEAR(g3a_->GetGenMW(), 0.15, 1e-6);  // equal shares from 0 MW
  EXPECT_NEAR(g3b_->GetGenMW(), 0.15, 1e-6);
  for (TGen* g : {g2a_, g2b_, g3a_, g3b_}) EXPECT_FALSE(g->GetAGC());
  EXPECT_TRUE(big_->GetAGC());
  // A change too small to move the unit must leave its AGC on as well; the switch-off goes with a
  // real change of output.
  Apply(Contingency({"GEN 4 CHANGE_P_BY 0.5 MW"}));
  EXPECT_FLOAT_EQ(big_->GetGenMW(), 10.0F);
  EXPECT_TRUE(big_->GetAGC());
}

TEST_F(CTGApplyTest, OpeningABusReportsTheNetPowerThatFlowedOut) {
  // The flows are summed before the action, since the opened branches carry none afterwards.
  double out = 0;
  for (TTRLine* b : {line_[2], line_[3]}) out += b->GetMWFlowAtBus(Bus(3), false);
  // Without a clear net flow the comparisons below would hold even if nothing were reported or
  // booked.
  ASSERT_GT(std::fabs(out), 0.01);
  TCtgRec& record = Contingency({"BUS 3 OPEN"});
  EXPECT_TRUE(Apply(record));
  EXPECT_TRUE(line_[2]->IsOpen());
  EXPECT_TRUE(line_[3]->IsOpen());
  // The report and the booking carry the opposite sign of the flow out: isolating a bus that sends
  // power out takes that power from its area.
  EXPECT_EQ(record.Actions().Items(0)->ResultText, "Opened " + FormatRealWithDecimals(6, 2, -out * 100) + " MW");
  EXPECT_NEAR(Area(2)->ContingencyMWChange, -out, 1e-6);
}

TEST_F(CTGApplyTest, ClosingsComeFirstAndOpeningsLastWhateverTheListOrder) {
  // The same branch opened first and closed second in the list: closed, then opened.
  Apply(Contingency({"BRANCH 1 2 1 OPEN", "BRANCH 1 2 1 CLOSE"}));
  // Applied in list order, the closing would have come last and left the branch closed.
  EXPECT_TRUE(line_[1]->IsOpen());
  // A generator opened and the load at the same bus closed: the load comes first.
  load_->SetStatus(0);
  TCtgRec& loadFirst = Contingency({"GEN 5 1 OPEN", "LOAD 5 1 CLOSE"});
  Apply(loadFirst);
  EXPECT_TRUE(load_->GetStatus());
  // A setting on a unit the contingency closes sees it in service.
  TCtgRec& setFirst = Contingency({"GEN 5 SET_P_TO 100 MW", "GEN 5 1 CLOSE"});
  Apply(setFirst);
  // The old value of 150 MW in the text shows that the unit was already closed when the setting
  // ran, although the setting stands first in the list.
  EXPECT_EQ(setFirst.Actions().Items(0)->ResultText, "Bus Output changed from 150.00 to 100.00 MW") << setFirst.Actions().Items(0)->GetFileText(0);
  EXPECT_TRUE(open_->GetStatus());
  EXPECT_NEAR(open_->GetGenMW(), 1.0, 1e-6);
}

TEST_F(CTGApplyTest, StagesApplyOnlyTheirOwnActions) {
  // Each SOLVEPOWERFLOW ends a stage, and stages count from 0: branch 1-2 is in stage 0, 2-3 in
  // stage 1 and 3-4 in stage 2.
  TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN", "SOLVEPOWERFLOW", "BRANCH 2 3 1 OPEN", "SOLVEPOWERFLOW",
                                 "BRANCH 3 4 1 OPEN"});
  Apply(record, 1);
  EXPECT_FALSE(line_[1]->IsOpen());
  EXPECT_TRUE(line_[2]->IsOpen());
  EXPECT_FALSE(line_[3]->IsOpen());
  // The case is not reset between the two calls, so this run adds the opening of stage 0 to that
  // of stage 1. Stage 2 is never asked for, and its branch stays closed.
  Apply(record, 0);
  EXPECT_TRUE(line_[1]->IsOpen());
  EXPECT_FALSE(line_[3]->IsOpen());
}

TEST_F(CTGApplyTest, StatusAndCriteriaDecideWhetherAnActionApplies) {
  TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN", "BRANCH 2 3 1 OPEN", "BRANCH 3 4 1 OPEN"});
  TCTGElement* never = record.Actions().Items(0);
  TCTGElement* always = record.Actions().Items(1);
  TCTGElement* post = record.Actions().Items(2);
  never->ActionStatus = ctg_status::Never;
  always->ActionStatus = ctg_status::Always;
  post->ActionStatus = ctg_status::PostCheck;
  // All three actions get the same criteria object, so gMet decides for them together and the
  // differences below come from the statuses alone.
  for (TCTGElement* a : {never, always, post}) a->SetModelCriteria(Bus(1));
  gMet = false;
  Apply(record);
  EXPECT_FALSE(line_[1]->IsOpen());  // never
  EXPECT_TRUE(line_[2]->IsOpen());   // always, criteria not met
  EXPECT_FALSE(line_[3]->IsOpen());
  // Post-check: met before the contingency does not count; met after does.
  gMet = true;
  Apply(record);
  EXPECT_FALSE(line_[3]->IsOpen());
  gMet = false;
  // A post-check run does not suffice by itself: the criteria must also be met during that run.
  Apply(record, -1, true);
  EXPECT_FALSE(line_[3]->IsOpen());
  gMet = true;
  Apply(record, -1, true);
  EXPECT_TRUE(line_[3]->IsOpen());
  EXPECT_FALSE(line_[1]->IsOpen());
}

TEST_F(CTGApplyTest, AnAmountFieldThatNamesNoValueIsNotApplied) {
  // The amount may be a field name instead of a number. This one parses but yields no value, so
  // the unit keeps its 150 MW and the action is not marked applied, unlike a change that is merely
  // too small.
  TCtgRec& record = Contingency({"GEN 2 1 SET_P_TO NoSuchField MW"});
  Apply(record);
  EXPECT_FLOAT_EQ(g2a_->GetGenMW(), 1.5F);
  EXPECT_FALSE(record.Actions().Items(0)->Applied);
}

}  // namespace ctg_apply_test
}  // namespace ky

namespace ky {
namespace ctg_apply_test {

// One action applied on its own, its values before stored first.
TCTGElement* ApplyOne(TPowerSystem& ps, const char* line) {
  // Each call adds one more contingency to the case and leaves its change in place, so successive
  // calls build on each other. The check on changed means that a line which alters nothing fails
  // here.
  TCtgRec& record = test::AddParsedContingency(ps, {line});
  TCTGElement* action = record.Actions().Items(0);
  action->StorePreValues();
  bool changed = false;
  std::string message;
  action->Apply(nullptr, true, changed, 1, message, ps);
  EXPECT_TRUE(changed) << line;
  return action;
}

TEST(CTGApplyKinds, SeriesCapacitorsShuntsAndPhaseShifters) {
  test::TProgramCaptions captions;
  test::TCTGActionCase c;
  // Searching backwards from position 0 can match just at the start, so this tests the opening
  // words and leaves the flow figure free.
  EXPECT_EQ(ApplyOne(c.ps, "SERIESCAP 2 3 1 BYPASS")->ResultText.rfind("Bypassed flow of ", 0), 0U);
  EXPECT_FALSE(c.cap23->GetNotBypassed());
  // The capacitor was bypassed by the call before; the return to service needs that order to have
  // something to change.
  EXPECT_EQ(ApplyOne(c.ps, "SERIESCAP 2 3 1 INSERVICE")->ResultText, "");
  EXPECT_TRUE(c.cap23->GetNotBypassed());
  ApplyOne(c.ps, "SERIESCAP 2 3 1 SET_X_TO 50 PERCENT");
  EXPECT_NEAR(c.cap23->GetX(), 0.05, 1e-9);
  EXPECT_EQ(ApplyOne(c.ps, "SHUNT 2 SET_Q_TO 30 MVR")->ResultText.rfind("Bus changed from ", 0), 0U);
  EXPECT_EQ(ApplyOne(c.ps, "GEN 7 SET_VOLT_TO 1.02 PU")->ResultText,
            "Voltage setpoint changed from 1.000000 to 1.020000");
  // The action names a bus and no unit, so the setpoint has to reach all generators there.
  for (TGen* g : c.Bus(7)->Generators()) EXPECT_FLOAT_EQ(g->GetVoltSetpoint(), 1.02F);

  ASSERT_NE(c.shifter34->XFData(), nullptr);
  // The range 0.1 to 0.3 has its midpoint at 0.2, or 20 MW. Adding 10 MW moves both limits by 0.1,
  // to 0.2 and 0.4, so the width stays the same. Automatic control starts switched off so that the
  // action's change of mode shows.
  c.shifter34->XFData()->SetRegMin(0.1F);
  c.shifter34->XFData()->SetRegMax(0.3F);
  c.shifter34->XFData()->SetXFAuto(0);
  const TCTGElement* shift = ApplyOne(c.ps, "PHASESHIFTER 3 4 1 CHANGE_P_BY 10 MW");
  EXPECT_EQ(shift->ResultText.rfind("Midpoint of control range changed from  20.00 to  30.00 MW; Also changed control mode from ", 0), 0U)
      << shift->ResultText;
  EXPECT_NEAR(c.shifter34->XFData()->GetRegMin(), 0.2, 1e-6);
  EXPECT_NEAR(c.shifter34->XFData()->GetRegMax(), 0.4, 1e-6);
  EXPECT_EQ(c.shifter34->XFData()->GetXFAuto(), 1);
}

TEST(CTGApplyKinds, ActionsMoveToACopyOfTheCaseAndBack) {
  test::TProgramCaptions captions;
  test::TCTGActionCase c;
  test::TCTGActionCase copy;
  TCtgRec& record = test::AddParsedContingency(
      c.ps, {"BRANCH 5 6 1 OPEN", "GEN 7 2 OPEN", "INTERFACE 'Tie ''A''' OPEN", "DCLINE 1 2 1 OPEN",
             "INJECTIONGROUP West OPEN", "3WXFORMER 1 2 3 7 OPEN", "GEN 7 MOVE_P_TO 5 40 MW", "CTGELEMENTBLOCK 'B1'"});
  // The original pointers are kept to prove that RestoreLinks returns to the very same objects,
  // not to equal ones.
  std::vector<TKyObject*> own;
  for (const auto& a : record.Actions().All()) own.push_back(a->TheObject);
  // The entries follow the order of the actions above, because the loop compares them by index.
  // Both cases are built alike, so each object has a counterpart in the copy at a different
  // address.
  const std::vector<TKyObject*> expected{copy.l56, copy.ps.GetGenByBusAndID(7, "2"), copy.tie, copy.dc,
                                         copy.west, copy.xf, copy.Bus(7), copy.b1};
  for (int k = 0; k < record.Actions().Count(); ++k) {
    TCTGElement* a = record.Actions().Items(k);
    EXPECT_TRUE(a->RelinkToCase(copy.ps)) << a->GetFileText(0);
    EXPECT_EQ(a->TheObject, expected[static_cast<std::size_t>(k)]) << k;
  }
  // Item 6 moves power from bus 7 to bus 5, so it has a second object that must be relinked and
  // restored along with the first.
  EXPECT_EQ(record.Actions().Items(6)->SecondObject, copy.Bus(5));
  for (int k = 0; k < record.Actions().Count(); ++k) {
    record.Actions().Items(k)->RestoreLinks();
    EXPECT_EQ(record.Actions().Items(k)->TheObject, own[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(record.Actions().Items(6)->SecondObject, c.Bus(5));
}


// The solution of a contingency sees what its actions changed: after each action the case's
// Y-bus holds what a build of the changed case would.
TEST(CTGApplyKinds, ShuntAndSeriesCapacitorActionsReachTheYBus) {
  test::TProgramCaptions captions;
  test::TCTGActionCase c;
  // This pointer is used after every action, so the actions must update this matrix itself; a
  // fresh one serves for comparison.
  TYBus* y = c.ps.BuildYBus(true);
  auto differences = [&]() {
    const std::unique_ptr<TYBus> built = TYBus::BuildFromCase(c.ps, false);
    std::vector<std::string> rows;
    for (int i = 1; i <= y->Size(); ++i) {
      const TYBusEntry* a = y->Row(i);
      const TYBusEntry* b = built->Row(i);
      // Both rows are walked in step. A mismatch breaks off with two entries in hand and a length
      // difference leaves one, so the row matches exactly when both pointers end null.
      for (; a && b; a = y->Next(*a), b = built->Next(*b))
        if (a->Column != b->Column || std::abs(a->G - b->G) > 1e-9 || std::abs(a->B - b->B) > 1e-9) break;
      if (a || b) rows.push_back("row " + std::to_string(i));
    }
    return rows;
  };
  // The order matters: the shunt is opened before it is closed, and the capacitor is bypassed
  // before it returns to service and gets its new reactance.
  for (const char* line : {"SHUNT 7 1 OPEN", "SHUNT 7 1 CLOSE", "SHUNT 2 SET_Q_TO 30 MVR",
                           "SERIESCAP 2 3 1 BYPASS", "SERIESCAP 2 3 1 INSERVICE", "SERIESCAP 2 3 1 SET_X_TO 50 PERCENT"}) {
    ApplyOne(c.ps, line);
    EXPECT_EQ(differences(), std::vector<std::string>{}) << line;
  }
}

}  // namespace ctg_apply_test
}  // namespace ky
