// Solving time points on the nine-bus case (AC single solutions): what a point writes into
// the case, how its scripts, schedules and stored solutions come in, and its failures; then
// the run commands over ranges of points, skipped points and the reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/TimeStepRun.h"
#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/DateTime.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "script/ScriptCommands.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace solve_point_test {

const double kDay = *TryEncodeDate(2026, 6, 1);

class SolvePointTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    RegisterScriptCommands();
    RegisterContingencyEngine();
  }
  void SetUp() override {
    previous_ = SetKyLogSink(&log_);
    scope_.Values().DCPFMode = false;
    scope_.Values().ChkAreaInt = false;
    int warnings = 0;
    std::string error;
    test::TRecordingLog readLog;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case9_v33.raw", nullptr, 0,
                                   ps_, &readLog, warnings, error))
        << error;
    InstallPowerFlowServices(ps_);
    list_ = &KyCaseTimePoints(ps_);
    load5_ = static_cast<TBusLoad*>(ps_.GetLoadByBusAndID(5, "1"));
    gen2_ = ps_.GetGenByBusAndID(2, "1");
  }
  void TearDown() override { SetKyLogSink(previous_); }
  TKyOPFTimePoint& Point(int hour) {
    bool added = false;
    return *list_->AddTimePoint(kDay + hour / 24.0, added);
  }
  bool Solve(TKyOPFTimePoint& p) { return SolvePoint(p, message_); }
  static double MW(const TBusLoad* l) { return l->GetPartOf(0, 0) * GetSBase(); }

  TSolutionOptionsScope scope_;
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
  TOPFSystem ps_{"Nine"};
  TKyOPFTimePointList* list_ = nullptr;
  TBusLoad* load5_ = nullptr;
  TGen* gen2_ = nullptr;
  std::string message_;
};

// A point names one of two loads at bus 5: the other is zero after the point is applied.
TEST_F(SolvePointTest, ALoadTheBusDoesNotNameIsZero) {
  auto* second = new TBusLoad("2", 1, load5_->GetBus(), 1, 1, 0.2F, 0.1F, 0, 0, 0, 0, 1, 1);
  load5_->GetBus()->AddLoad(second, false);
  TKyOPFTimePoint& p = Point(0);
  p.Loads.AddTwoSingles(load5_, true, 0.1F, 0.8F);
  ASSERT_TRUE(ApplyToCase(p, true, true, false));
  EXPECT_NEAR(MW(load5_), 80, 1e-4);
  EXPECT_EQ(second->GetPartOf(0, 0), 0);
  EXPECT_EQ(second->GetPartOf(0, 1), 0);
}

// Maximum-output codes, branch statuses and (with "Use Stored Values") the stored unit MW and
// Mvar; the next point starts again from the units' own maxima.
TEST_F(SolvePointTest, MaximaStatusesAndStoredValuesAreApplied) {
  TGen* gen3 = ps_.GetGenByBusAndID(3, "1");
  TGen* gen1 = ps_.GetGenByBusAndID(1, "1");
  const float max2 = gen2_->GetMWMax(), max3 = gen3->GetMWMax(), max1 = gen1->GetMWMax();
  TTRLine* line = ps_.FindBranch(4, 5, "");
  TKyOPFTimePoint& p = Point(20);
  p.GenOutputs.AddSingle(gen2_, true, 1.2F);
  p.GenMaxMW.AddSingle(gen2_, true, KyGenMaxAsGenerated);
  p.GenMaxMW.AddSingle(gen3, true, -4443.5F);
  p.GenMaxMW.AddSingle(gen1, true, 1.5F);
  p.BranchStatuses.AddInteger(line, 0, true);
  p.TieFlowMode = 2;
  gen3->ChangeStatus(0);
  p.StoredGenMW.AddSingle(gen3, true, 0.7F);
  p.StoredGenMvar.AddSingle(gen3, true, 0.2F);
  ASSERT_TRUE(ApplyToCase(p, true, true, false));
  EXPECT_FLOAT_EQ(gen2_->GetMWMax(), 1.2F);
  EXPECT_FLOAT_EQ(gen3->GetMWMax(), 0.5F * max3);
  EXPECT_FLOAT_EQ(gen1->GetMWMax(), 1.5F);
  EXPECT_FALSE(line->GetStatus());
  EXPECT_TRUE(gen3->IsOnline(false));
  EXPECT_FLOAT_EQ(static_cast<float>(gen3->GetMW(false)), 0.7F);
  EXPECT_FLOAT_EQ(gen3->GetMvar(), 0.2F);
  TKyOPFTimePoint& q = Point(21);
  q.BranchStatuses.AddInteger(line, 1, true);
  ASSERT_TRUE(ApplyToCase(q, true, true, false));
  EXPECT_EQ(gen2_->GetMWMax(), max2);
  EXPECT_EQ(gen3->GetMWMax(), max3);
  EXPECT_EQ(gen1->GetMWMax(), max1);
  EXPECT_TRUE(line->GetStatus());
}

// "Apply Timepoint" leaves the case ready for sensitivities: in AC its Jacobian, emptied
// before, is built and factored at the point's loads; under the DC approximation it is not
// touched. The point's stored results stay either way.
TEST_F(SolvePointTest, ApplyingAPointFactorsTheJacobianOnlyInAC) {
  int hour = 2;
  for (const bool dc : {false, true}) {
    SCOPED_TRACE(dc);
    scope_.Values().DCPFMode = dc;
    ps_.Jacobian().Reset(ps_.BusCount());
    ASSERT_FALSE(ps_.Jacobian().Factored());
    TKyOPFTimePoint& p = Point(hour++);
    p.Loads.AddTwoSingles(load5_, true, 0.1F, 0.7F);
    p.FinalCost = 1234;
    p.FinalGenMW.AddSingle(gen2_, false, 1.1F);
    ASSERT_TRUE(ApplyTimePointToCase(p));
    EXPECT_NEAR(MW(load5_), 70, 1e-4);
    EXPECT_EQ(ps_.Jacobian().Factored(), !dc);
    EXPECT_EQ(ps_.Jacobian().StructureBuilt(), !dc);
    EXPECT_EQ(p.FinalCost, 1234);
    EXPECT_EQ(p.FinalGenMW.Count(), 1);
  }
}

// What a security-constrained point tells the host of the run: its OPF starting, then each
// pass with the outer loop it belongs to, in that order.
TEST_F(SolvePointTest, ASecurityConstrainedPointTellsTheHostOfItsStartAndOuterLoops) {
  struct TRecordingHost : ITimeStepHost {
    std::vector<std::string> told;
    void ScopfStarting() override { told.push_back("start"); }
    void ScopfOuterLoop(int loop) override { told.push_back("loop " + std::to_string(loop)); }
  } host;
  // Costed units and the area on OPF control (the OPF options are put back at the end).
  const int costModel = TOPFOptions::getOPF_GenCostModel();
  const float perSegment = TOPFOptions::getOPF_MWPerSegment();
  TKyGenericDataModel* model = &ps_;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(R"(DATA (Gen, [BusNum GenID GenCostModel GenIOA GenIOB GenIOC GenIOD GenFuelCost GenLPMW])
{
1 "1" "Cubic" 150 5 0.11 0 1 "Yes"
2 "1" "Cubic" 600 1.2 0.085 0 1 "Yes"
3 "1" "Cubic" 335 1 0.1225 0 1 "Yes"
}
DATA (Area, [AreaNum BGAGC])
{
1 "OPF"
}
DATA (OPF_Options, [OPF_GenCostModel OPF_MWPerSegment])
{
2 1
}
)",
                              model, error, &log_))
      << error;
  ITimeStepHost* before = SetTimeStepHost(&host);
  TKyOPFTimePoint& p = Point(3);
  p.SolutionType = 3;
  Solve(p);
  SetTimeStepHost(before);
  std::string ignored;
  TOPFOptions::setOPF_GenCostModel(costModel, ignored);
  TOPFOptions::setOPF_MWPerSegment(perSegment, ignored);
  ASSERT_FALSE(host.told.empty());
  EXPECT_EQ(host.told.front(), "start");
  ASSERT_GE(host.told.size(), 2U) << message_;
  EXPECT_EQ(host.told[1], "loop 1");
}

// A generator MW of 0 opens the unit, through the solve and through the grids' apply alike.
TEST_F(SolvePointTest, ZeroOutputOpensTheUnit) {
  for (const bool solve : {true, false}) {
    SCOPED_TRACE(solve);
    gen2_->ChangeStatus(1);
    TKyOPFTimePoint& p = Point(solve ? 1 : 2);
    p.GenOutputs.AddSingle(gen2_, true, 0);
    if (solve) {
      EXPECT_TRUE(Solve(p)) << message_;
    } else {
      EXPECT_TRUE(ApplyToCase(p, true, true, false));
    }
    EXPECT_FALSE(gen2_->IsOnline(false));
  }
}

// Area loads: 0 leaves the individual loads; a value scales the area's loads (only their MW
// with reactive scaling 1); an area without energized load changes nothing.
TEST_F(SolvePointTest, AreaLoadsScaleTheAreasLoads) {
  struct TRow {
    float AreaMW;
    std::uint8_t Reactive;
  };
  const TRow rows[] = {{0, 0}, {6.3F, 0}, {6.3F, 1}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.AreaMW);
    list_->ReactiveScaling = row.Reactive;
    TKyOPFTimePoint& p = Point(3);
    p.Loads.AddTwoSingles(load5_, true, 0.1F, 0.8F);
    p.Loads.AddTwoSingles(ps_.GetLoadByBusAndID(7, "1"), true, 0.35F, 1.0F);
    p.Loads.AddTwoSingles(ps_.GetLoadByBusAndID(9, "1"), true, 0.5F, 1.25F);
    p.AreaLoads.FreeItems();
    p.AreaLoads.AddSingle(ps_.GetAreaByNumber(1), true, row.AreaMW);
    ASSERT_TRUE(ApplyToCase(p, true, true, false));
    // The nine-bus case's other loads: 100 and 125 MW; 80 + 225 = 305 scaled to 630.
    const double u = row.AreaMW > 0 ? 630.0 / 305.0 : 1.0;
    EXPECT_NEAR(MW(load5_), 80 * u, 1e-3);
    EXPECT_NEAR(load5_->GetPartOf(0, 1) * GetSBase(), row.Reactive == 1 ? 10 : 10 * u, 1e-3);
  }
  // An area whose loads are all out of service.
  for (TBus* bus : ps_.Buses())
    for (TBusLoad* l : bus->Loads()) l->SetParts(0, 0, 0, 0, 0, 0);
  TKyOPFTimePoint& p = Point(4);
  p.AreaLoads.AddSingle(ps_.GetAreaByNumber(1), true, 3);
  ASSERT_TRUE(ApplyToCase(p, false, true, false));
  EXPECT_EQ(MW(load5_), 0);
}

// The outcomes of a point, as a table: the message, ok, the solved state and the processed
// mark; a failed point leaves the case as it was before it and keeps no custom results (a
// solved one keeps its own).
TEST_F(SolvePointTest, OutcomesOfAPoint) {
  struct TRow {
    const char* What;
    std::function<void(TKyOPFTimePoint&)> Prepare;
    bool Ok;
    const char* Message;
    int SolvedState;
    bool Processed;
  };
  TKyCustomResultDefinition& buses = list_->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  buses.Objects = {ps_.GetBusByNumber(4)};
  buses.FieldTypes = {TKyObject::ParseFieldVariable(TBus::StaticClass(), "BusPUVolt").FieldType};
  buses.FieldLocations = {0};
  const TRow rows[] = {
      {"solved", [](TKyOPFTimePoint&) {}, true, "", 2, true},
      {"data error: an entry that names no load",
       [this](TKyOPFTimePoint& p) {
         p.GenOutputs.AddSingle(gen2_, true, 1.0F);
         p.Loads.AddTwoSingles(gen2_, true, 0, 1);
       },
       false, "Data Error: Some values were not applied", 0, false},
      {"a stored solution without kept voltages: solved", [this](TKyOPFTimePoint&) { list_->SetApplyStoredSolution(true); },
       true, "", 2, true},
      {"no tie-flow controls",
       [this](TKyOPFTimePoint& p) {
         p.TieFlowMode = 1;
         p.TieFlows.AddWithSecondObject(ps_.FindBranch(4, 5, ""), ps_.GetBusByNumber(4), true, 0, true, 0.1F);
       },
       false, "You Must First Define Tie Flow Controls", 1, false},
      {"security constraints without OPF areas: the driver's tableau error",
       [](TKyOPFTimePoint& p) { p.SolutionType = 3; }, false, "No area/superarea constraints set", 2, false},
      {"power flow fails",
       [this](TKyOPFTimePoint& p) { p.Loads.AddTwoSingles(load5_, true, 0, 90); }, false,
       "Initial Power Flow Did Not Converge", 0, false},
  };
  int hour = 5;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    list_->SetApplyStoredSolution(false);
    TKyOPFTimePoint& p = Point(hour++);
    p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)] = {0.5F};  // a result of an earlier run
    row.Prepare(p);
    const double mw = gen2_->GetMW(false);
    EXPECT_EQ(Solve(p), row.Ok);
    const std::vector<float>& kept = p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
    if (row.Processed) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_NEAR(kept[0], ps_.GetBusByNumber(4)->GetVoltPU(), 1e-6);
    } else {
      EXPECT_TRUE(kept.empty());
    }
    EXPECT_EQ(message_, row.Message);
    EXPECT_EQ(p.SolvedState, row.SolvedState);
    EXPECT_EQ(p.Processed, row.Processed);
    if (std::string(row.What).rfind("data error", 0) == 0) {
      EXPECT_EQ(gen2_->GetMW(false), mw);
    }
  }
}

// A stored solution is shown only as a solution of the point's state: the kept voltages of a
// solved point, written back over another state, need no iteration and the point keeps its
// results; kept voltages that no longer fit the point's data are solved from.
TEST_F(SolvePointTest, AStoredSolutionIsShownOnlyAsASolutionOfThePointsState) {
  TKyCustomResultDefinition& buses = list_->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  for (TBus* bus : ps_.Buses()) buses.Objects.push_back(bus);
  buses.FieldTypes = {TKyObject::ParseFieldVariable(TBus::StaticClass(), "BusPUVolt").FieldType,
                      TKyObject::ParseFieldVariable(TBus::StaticClass(), "BusAngle").FieldType};
  buses.FieldLocations = {0, 0};
  TKyOPFTimePoint& p = Point(3);
  p.Loads.AddTwoSingles(load5_, true, 1.1F, 0.3F);
  ASSERT_TRUE(Solve(p));
  const std::vector<float> kept = p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  const double flow = ps_.FindBranch(4, 5, "1")->GetMWFlowAtBus(ps_.GetBusByNumber(4), false);

  // Another state in between, then the stored solution of the point.
  TKyOPFTimePoint& other = Point(4);
  other.Loads.AddTwoSingles(load5_, true, 0.6F, 0.1F);
  ASSERT_TRUE(Solve(other));
  list_->SetApplyStoredSolution(true);
  ASSERT_TRUE(Solve(p));
  EXPECT_EQ(message_, KyTSStoredSolutionText);
  EXPECT_EQ(p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)], kept);
  EXPECT_NEAR(ps_.FindBranch(4, 5, "1")->GetMWFlowAtBus(ps_.GetBusByNumber(4), false), flow, 1e-5);
  for (std::size_t k = 0; k < buses.Objects.size(); ++k)
    EXPECT_NEAR(static_cast<TBus*>(buses.Objects[k])->GetVoltPU(), kept[2 * k], 1e-6);

  // The point's load changed since: its kept voltages are no solution of it any more.
  p.Loads.AddTwoSingles(load5_, true, 1.4F, 0.3F);
  ASSERT_TRUE(Solve(p));
  EXPECT_EQ(message_, "");
  EXPECT_TRUE(p.Processed);
  EXPECT_NE(p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)], kept);
  EXPECT_GE(log_.Count(KyTSStoredSolutionNotHeldText), 1);
}

// Scripts: a skipped point with the pre-script first runs that script and nothing else; an
// empty script leaves the script globals alone, a script puts them back.
TEST_F(SolvePointTest, ScriptsOfAPoint) {
  list_->PreScriptPosition = 0;
  TKyOPFTimePoint& p = Point(10);
  p.Skip = true;
  p.PreScript = "LogAdd(\"before the point\");";
  p.Loads.AddTwoSingles(load5_, true, 0.1F, 0.8F);
  const double before = MW(load5_);
  SetScriptRunMode(KyScriptRunInteractive);
  EXPECT_TRUE(Solve(p));
  EXPECT_EQ(message_, "");
  EXPECT_GE(log_.Count("before the point"), 1);
  EXPECT_EQ(MW(load5_), before);
  EXPECT_EQ(p.SolvedState, 0);
  EXPECT_EQ(GetScriptRunMode(), KyScriptRunInteractive);
  TKyOPFTimePoint& q = Point(11);
  SetScriptRunMode(KyScriptRunNone);
  SetScriptAbortState(KyScriptAbortRequested);
  EXPECT_TRUE(Solve(q));
  EXPECT_EQ(GetScriptAbortState(), KyScriptAbortRequested);
  SetScriptAbortState(KyScriptIdle);
}

// Two schedule points inside one point's window: the earliest is applied.
TEST_F(SolvePointTest, TheEarliestSchedulePointOfTheWindowApplies) {
  TKyGenericDataModel* model = &ps_;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(R"(DATA (TSSchedule, [SchedName, SchedSuffix, SchedType, SchedPeriodic, SchedInterpolate], AUXDEF)
{
"AreaLoad" "" "Numeric" "NO" "NO"
   <SUBDATA SchedPoint>
   "2026-06-01 13:20:00" "0" 300 "NO" "" ""
   "2026-06-01 13:40:00" "0" 350 "NO" "" ""
   </SUBDATA>
}
DATA (SchedSubscription, [SchedSubscName, ObjectType, SOID1, SOID2, SOIDString, SchedField, SchedName, SchedActive], AUXDEF)
{
"daily" "Area" 1 0 "" "OPFBGLoadMW" "AreaLoad" "YES"
}
)",
                              model, error, &log_))
      << error;
  Point(13);
  TKyOPFTimePoint& p = Point(14);
  EXPECT_TRUE(Solve(p)) << message_;
  EXPECT_NEAR(ps_.GetAreaByNumber(1)->GetTotalLoad(1, true) * GetSBase(), 300, 1e-3);
}

// OPF points without the unconstrained dispatch keep its cost 0; points of types 1 and 2
// that ran their contingencies keep no contingency counts.
TEST_F(SolvePointTest, OPFPointsOfTypesOneAndTwo) {
  list_->SolveUnconstrainedCase = false;
  for (const int type : {2, 1}) {
    SCOPED_TRACE(type);
    TKyOPFTimePoint& p = Point(15 + type);
    p.SolutionType = static_cast<std::uint8_t>(type);
    p.RunContingencies = true;
    Solve(p);
    EXPECT_EQ(p.CtgsWithViolations, 0);
    if (type == 2) {
      EXPECT_EQ(p.UnconstrainedCost, 0);
    }
    EXPECT_EQ(p.SolvedState, 2);
  }
}

// The run commands over the points of hours 0, 2, 4 and 6 (hour 4 skipped).
TEST_F(SolvePointTest, RunCommandsChooseTheirPoints) {
  struct TRow {
    const char* What;
    double Start, End;
    bool Whole;
    const char* Solved;  // one mark per point
    int Next;
  };
  const TRow rows[] = {
      {"start and end between points", 1, 5, false, "-x-x", 4},
      {"end after the last point", 5, 30, false, "---x", 4},
      {"a skipped point is passed over", 0, 6, false, "xx-x", 4},
      {"no times: the whole list", 0, 0, true, "xx-x", 4},
  };
  for (const int h : {0, 2, 4, 6}) Point(h);
  list_->TimePointAt(3)->Skip = true;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    ScriptResetRun(ps_);
    EXPECT_TRUE(ScriptRunRange(ps_, message_, kDay + row.End / 24, kDay + row.Start / 24, row.Whole)) << message_;
    std::string marks;
    for (int i = 1; i <= list_->Count(); ++i) marks += list_->TimePointAt(i)->Processed ? 'x' : '-';
    EXPECT_EQ(marks, row.Solved);
    EXPECT_EQ(list_->NextIndex, row.Next);
    EXPECT_EQ(list_->RunState, 0);
  }
  // One point: between two points the later, the first point itself, nothing after the last.
  ScriptResetRun(ps_);
  struct TSingle {
    double Hour;
    const char* Solved;
  };
  for (const TSingle s : {TSingle{1, "-x--"}, TSingle{0, "xx--"}, TSingle{7, "xx--"}}) {
    SCOPED_TRACE(s.Hour);
    ScriptSolveSinglePoint(ps_, message_, kDay + s.Hour / 24);
    std::string marks;
    for (int i = 1; i <= list_->Count(); ++i) marks += list_->TimePointAt(i)->Processed ? 'x' : '-';
    EXPECT_EQ(marks, s.Solved);
  }
  // The reset keeps the marks of skipped points.
  list_->TimePointAt(3)->Processed = true;
  list_->TimePointAt(3)->SolvedState = 2;
  ScriptResetRun(ps_);
  EXPECT_TRUE(list_->TimePointAt(3)->Processed);
  EXPECT_EQ(list_->TimePointAt(3)->SolvedState, 2);
  EXPECT_FALSE(list_->TimePointAt(1)->Processed);
  // A run asked for while one is in progress asks it to pause; an empty list changes nothing.
  list_->RunState = 1;
  ScriptRunRange(ps_, message_, 0, 0, true);
  EXPECT_EQ(list_->RunState, 2);
  TOPFSystem empty("Empty");
  KyCaseTimePoints(empty).RunState = 2;
  ScriptRunRange(empty, message_, 0, 0, true);
  EXPECT_EQ(KyCaseTimePoints(empty).RunState, 2);
  // A save clears the modified mark.
  list_->SetModified(true);
  std::string error;
  const std::string file = (test::UniqueTempPath("solvepoint") += ".tsb").string();
  ASSERT_TRUE(ScriptSaveTSB(file, ps_, error)) << error;
  EXPECT_FALSE(list_->Modified());
  std::remove(file.c_str());
}

}  // namespace solve_point_test
}  // namespace ky
