// The QV engine on the bus fed through X = 0.5 pu from a 1.0 pu infinite bus: the curve
// against its closed form, the steps of the two passes, the retries and stops, the
// make-solvable search, and the state the case, the options and the selection are left in on
// every way out.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "analysis/pv/ControlLocks.h"
#include "analysis/pv/PVResultFields.h"
#include "analysis/qv/QVTestCases.h"
#include "case/CTGSet.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace qv_engine_test {

using qv_test_cases::TTwoBus;

class TwoBusQV : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    qv_test_cases::SetTwoBusRunOptions();
    ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
    c_.Bus2->SetSelected(true);
  }
  void TearDown() override { SetKyLogSink(savedLog_); }

  // A load of 4 pu at bus 2 and a strong second line, and the contingency that opens it: the
  // weak line alone cannot carry the load at any voltage up to 1.2 pu.
  TCtgRec* AddUnsolvableOutage() {
    c_.AddLoadAndStrongLine(4.0F, 0.1);
    EXPECT_TRUE(qv_test_cases::Solve(c_.ps));
    TCtgRec* r = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("LineOut", &c_.ps));
    r->AddBranchAction(*c_.StrongLine, true);
    return r;
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  qv_test_cases::TOptionsGuard options_;
  TTwoBus c_;
};

TEST_F(TwoBusQV, EveryPointLiesOnTheAnalyticCurveFromHighToLowVoltage) {
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  EXPECT_FALSE(curve->Diverged());
  // 10 upward steps, the three base points, 90 downward steps.
  ASSERT_EQ(curve->PointCount(), 103);
  for (int i = 0; i < curve->PointCount(); ++i) {
    const double v = curve->PointV(i);
    EXPECT_NEAR(curve->PointQsync(i) / 100.0, TTwoBus::QSync(v), 1e-4) << "point " << i << " at " << v;
    // Without load or shunts the bus injects what the condenser gives.
    EXPECT_NEAR(curve->PointQtot(i), curve->PointQsync(i), 1e-3);
    if (i > 0) {
      EXPECT_LE(v, curve->PointV(i - 1) + 1e-6) << "point " << i;
    }
  }
  // Ten single-precision steps of 0.01 from 1.0 end at 1.0999999, within 1e-5 of vMax.
  float target = 1.0F;
  for (int k = 0; k < 10; ++k) target = std::min(target + 0.01F, 1.1F);
  EXPECT_NEAR(target, 1.0999999F, 1e-7F);
  EXPECT_LE(std::fabs(1.1F - target), 1e-5F);
  EXPECT_NEAR(curve->PointV(0), target, 1e-6);
  EXPECT_NEAR(curve->PointV(curve->PointCount() - 1), 0.1, 1e-5);
  // The summary values: the lowest condenser output lies at V = E/2.
  bool missing = false;
  EXPECT_NEAR(curve->GetVital(qvfield::VQmin, missing), 0.5, 1e-5);
  EXPECT_NEAR(curve->GetVital(qvfield::Qmin, missing), -50.0, 1e-2);
  EXPECT_NEAR(curve->GetVital(qvfield::VQ0, missing), 1.0, 1e-6);
  EXPECT_NEAR(curve->GetVital(qvfield::Vmin, missing), 0.1, 1e-5);
  EXPECT_FALSE(missing);
  // The run's mirror holds the voltages of the same points.
  ASSERT_NE(QVResultSet(), nullptr);
  const TKyQVResultListContainer* mirror = QVResultSet()->FindContainer(nullptr, c_.Bus2);
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->PointCount(), 101);
  EXPECT_EQ(PVResultFieldText(*mirror, 1556, 0), c_.Bus2->whoAmI(2, 0));
}

TEST_F(TwoBusQV, EveryWayOutLeavesTheCaseTheOptionsAndTheSelectionAsTheyWere) {
  TQVOptions::setQVMakeSolvable(false);
  TCtgRec* outage = AddUnsolvableOutage();
  outage->Skip = true;
  c_.ps.GetBusByNumber(1)->SetSelected(false);
  const std::string caseBefore = qv_test_cases::CaseDump(c_.ps);
  const std::string optionsBefore = qv_test_cases::OptionsDump();
  const int gensBefore = c_.ps.GenCount();
  struct TWay {
    const char* Name;
    std::function<void()> Arrange;
  };
  int calls = 0;
  const std::vector<TWay> ways = {
      {"normal end", [] {}},
      {"stop", [&] { SetQVProgressHook([&calls](const TQVProgress&) { return ++calls < 5; }); }},
      {"failing scenario",
       [&] {
         TQVOptions::setqvDoCTGs(true);
         outage->Skip = false;
       }},
      {"exception",
       [&] {
         SetQVProgressHook([&calls](const TQVProgress&) -> bool {
           if (++calls == 7) throw std::runtime_error("injected");
           return true;
         });
       }},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    calls = 0;
    way.Arrange();
    RunQVAnalysis(c_.ps, nullptr, false);
    SetQVProgressHook(nullptr);
    TQVOptions::setqvDoCTGs(false);
    EXPECT_FALSE(IsQVRunning());
    EXPECT_EQ(c_.ps.GenCount(), gensBefore);
    EXPECT_EQ(c_.Bus2->Generators().size(), 0U);
    EXPECT_EQ(qv_test_cases::CaseDump(c_.ps), caseBefore);
    EXPECT_EQ(qv_test_cases::OptionsDump(), optionsBefore);
  }
}

TEST_F(TwoBusQV, AStopEndsThePassFinishesTheCurveAndSkipsTheDownwardPass) {
  int calls = 0;
  SetQVProgressHook([&calls](const TQVProgress& p) { return p.Target == 0 || ++calls < 4; });
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  EXPECT_FALSE(curve->Diverged());
  // Three upward steps, then the base points; nothing below the base voltage.
  ASSERT_EQ(curve->PointCount(), 6);
  EXPECT_NEAR(curve->PointV(0), 1.03, 1e-5);
  EXPECT_NEAR(curve->PointV(5), 1.0, 1e-6);
}

// The edge cases of the passes, one row each.
struct TPassRow {
  const char* Name;
  float VMax;
  float VMin;
  bool UseInitialVAsVMax;
  int Points;       // of the curve
  float FirstV;     // the highest voltage
  float LastV;      // the lowest voltage
};

class QVPasses : public TwoBusQV, public ::testing::WithParamInterface<TPassRow> {};

TEST_P(QVPasses, PointsAndEnds) {
  const TPassRow& row = GetParam();
  std::string m;
  TQVOptions::setqvMaxVolt(row.VMax, m);
  TQVOptions::setqvMinVolt(row.VMin, m);
  TQVOptions::setQVUseInitialVAsVMax(row.UseInitialVAsVMax);
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->PointCount(), row.Points);
  EXPECT_NEAR(curve->PointV(0), row.FirstV, 1e-5);
  EXPECT_NEAR(curve->PointV(curve->PointCount() - 1), row.LastV, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, QVPasses,
    ::testing::Values(
        // Solved voltage above vMax: no upward step, the downward pass starts at vMax.
        TPassRow{"VoltageAboveVMax", 0.95F, 0.9F, false, 3 + 5, 1.0F, 0.9F},
        // vMin at zero is raised to 0.001 (the last step lands there).
        TPassRow{"VMinRaised", 1.02F, 0.0F, false, 3 + 2 + 100, 1.02F, 0.001F},
        // The initial voltage as vMax: the upward pass is empty.
        TPassRow{"InitialVAsVMax", 1.1F, 0.95F, true, 3 + 5, 1.0F, 0.95F}),
    [](const ::testing::TestParamInfo<TPassRow>& row) { return std::string(row.param.Name); });

TEST_F(TwoBusQV, ATargetMissedDownToTolerance1e6EndsTheUpwardPassAndSkipsTheDownwardPass) {
  // Through X = 0.001 pu the condenser needs 110 pu at 1.1 pu, beyond its 99.999 pu: it misses
  // the last upward target, which is tried again with the tolerance cut by ten down to 1e-6.
  TTwoBus stiff(0.001);
  ASSERT_TRUE(qv_test_cases::Solve(stiff.ps));
  stiff.Bus2->SetSelected(true);
  std::string m;
  TTesSolutionOptions::setConvergenceTol(0, 1e-3L, m);
  std::vector<long double> tolerances;
  SetQVProgressHook([&tolerances](const TQVProgress& p) {
    if (p.Target > 1.085F) tolerances.push_back(TTesSolutionOptions::getConvergenceTol(0));
    return true;
  });
  ASSERT_EQ(RunQVAnalysis(stiff.ps, nullptr, false), "");
  ASSERT_EQ(tolerances.size(), 4U);
  EXPECT_NEAR(static_cast<double>(tolerances[0]), 1e-3, 1e-12);
  EXPECT_NEAR(static_cast<double>(tolerances[1]), 1e-4, 1e-12);
  EXPECT_NEAR(static_cast<double>(tolerances[2]), 1e-5, 1e-12);
  EXPECT_NEAR(static_cast<double>(tolerances[3]), 1e-6, 1e-12);
  const TQVResultListContainer* curve = FindQVResult(*stiff.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->PointCount(), 9 + 3);
  EXPECT_NEAR(curve->PointV(0), 1.09, 1e-5);
  for (int i = 0; i < curve->PointCount(); ++i) EXPECT_GE(curve->PointV(i), 1.0 - 1e-6);
  EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), 1e-3, 1e-12);
}

TEST_F(TwoBusQV, AnEmptyScenarioListStillStudiesTheBaseCase) {
  TSystemState reference(c_.ps, false);
  reference.Capture(false, false);
  std::string error;
  EXPECT_TRUE(RunQVScenarios(c_.ps, nullptr, TQVRunSettings(), {}, reference, error)) << error;
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->PointCount(), 103);
}

TEST_F(TwoBusQV, AutomaticallyChosenBusesGetCurvesAndTheUserSelectionComesBack) {
  c_.Bus2->SetSelected(false);
  TQVOptions::setqvAutoIDBusV(1);
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  // Bus 2 has the lowest voltage that nothing regulates (bus 1 is the slack).
  ASSERT_NE(FindQVResult(*c_.Bus2, nullptr), nullptr);
  EXPECT_EQ(FindQVResult(*c_.ps.GetBusByNumber(1), nullptr), nullptr);
  EXPECT_FALSE(c_.Bus2->GetSelected());
  EXPECT_FALSE(c_.ps.GetBusByNumber(1)->GetSelected());
}

TEST_F(TwoBusQV, ANodeOfTheSelectionGetsACopyOfItsRepresentativesCurve) {
  // Bus 3 hangs on bus 2 by a closed breaker: consolidated, bus 2 stands for it.
  TBus* node = test::AddTestBus(c_.ps, 3);
  auto* breaker = new TTRLine(c_.Bus2, node, "1", 1, KyBranchDeviceBreaker);
  breaker->SetX(0.0001);
  ASSERT_TRUE(c_.ps.InsertBranch(breaker));
  c_.ps.DetermineIslands(true, true);
  ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
  c_.Bus2->SetSelected(false);
  node->SetSelected(true);
  TTesSolutionOptions::setSEOUseConsolidation(true);
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  EXPECT_EQ(c_.ps.GetConsolidationState(), 0);
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  const TQVResultListContainer* copy = FindQVResult(*node, nullptr);
  ASSERT_NE(curve, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->PointCount(), curve->PointCount());
  EXPECT_EQ(copy->PointCount(), 103);
  EXPECT_TRUE(node->GetSelected());
  EXPECT_FALSE(c_.Bus2->GetSelected());
}

TEST_F(TwoBusQV, TrackedGeneratorsRecordTheirVarLimitStateAlongTheCurve) {
  // The infinite bus's unit reaches its 0.5 pu maximum once bus 2 falls below 0.75 pu.
  c_.Gen->SetMvarMax(0.5F);
  c_.Gen->SetMvarMin(-0.5F);
  TQVOptions::setQVTrackLimitsFlag(0, true);
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  EXPECT_EQ(QVRunParameters().size(), 101U);
  EXPECT_TRUE(c_.Gen->TrackHasPoints(KyTrackKindQV, true));
  EXPECT_EQ(c_.Gen->TrackState(KyTrackKindQV, 1.0), KyTrackWithinRange);
  EXPECT_EQ(c_.Gen->TrackState(KyTrackKindQV, 0.3), KyTrackAtMax);
}

TEST_F(TwoBusQV, OnlyTheDevicesThatPassTheirKindsFilterTrackTheirLimits) {
  auto atBus = [](const char* name, int bus) {
    TFilter* f = KyFilterList().Add(std::make_unique<TFilter>(&TGen::StaticClass(), name));
    f->AddCondition(std::make_unique<TCondition>(f, 1, KyOpEqual, 1, 0, 0.0F, 0.0F, bus, 0, "", "", 0));
  };
  atBus("At bus 1", 1);
  atBus("At bus 3", 3);
  TQVOptions::setQVTrackLimitsFlag(0, true);
  // Row: the generators' filter name; whether the infinite bus's unit records.
  struct TRow {
    const char* Filter;
    bool Records;
  };
  for (const TRow& row : {TRow{"at bus 3", false}, TRow{"At bus 1", true}, TRow{"", true}, TRow{"No Such", true}}) {
    TQVOptions::setQVTrackLimitsFilter(1, row.Filter);
    ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "") << row.Filter;
    EXPECT_EQ(QVRunParameters().size(), 101U) << row.Filter;
    EXPECT_EQ(c_.Gen->TrackHasPoints(KyTrackKindQV, false), row.Records) << row.Filter;
  }
  KyFilterList().Clear();
}

TEST_F(TwoBusQV, WithTheBaseCaseSkippedAndNoContingenciesNothingIsComputed) {
  TQVOptions::setQVSkipBaseCase(true);
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  EXPECT_EQ(FindQVResult(*c_.Bus2, nullptr), nullptr);
  EXPECT_EQ(QVSolveCount(), 1);  // the reference solution only
}

TEST_F(TwoBusQV, AnUnsolvableScenarioGivesADivergedCurveWhoseSummaryReadsDiverged) {
  TQVOptions::setqvDoCTGs(true);
  TQVOptions::setQVMakeSolvable(false);
  TCtgRec* outage = AddUnsolvableOutage();
  RunQVAnalysis(c_.ps, nullptr, false);
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, outage);
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->Diverged());
  EXPECT_EQ(curve->PointCount(), 0);
  EXPECT_EQ(curve->FieldText(qvfield::Qmin, 0, 9, 2), "DIVERGED");
  EXPECT_EQ(curve->FieldText(qvfield::QRes, 1, 9, 2), "DIVERGED");
  EXPECT_FALSE(curve->FieldValue(qvfield::Vmax, 0).has_value());
  EXPECT_EQ(curve->GetCaseName(), "LINEOUT");
  // The curve outlives its record.
  c_.ps.CTGSet().Remove(outage).reset();
  EXPECT_EQ(curve->GetCaseName(), "LINEOUT");
  EXPECT_EQ(curve->Description(2), c_.Bus2->whoAmI(2, 0) + ", LineOut");
  // The base case still has its curve.
  const TQVResultListContainer* base = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->Diverged());
}

TEST_F(TwoBusQV, AnUnsolvableScenarioIsSearchedDownThenUp) {
  // No set point of the condenser up to 1.2 pu makes the outage solvable, so the search walks
  // down to 0.001 and then up to its ceiling, one application per step.
  TQVOptions::setqvDoCTGs(true);
  TQVOptions::setQVSkipBaseCase(true);
  TQVOptions::setQVMakeSolvable(true);
  AddUnsolvableOutage();
  const auto v0 = static_cast<float>(c_.Bus2->GetVoltPU());
  std::vector<float> tries;
  SetQVProgressHook([&tries](const TQVProgress& p) {
    if (p.Contingency) tries.push_back(p.Target);
    return true;
  });
  RunQVAnalysis(c_.ps, nullptr, false);
  ASSERT_FALSE(tries.empty());
  // Down from the solved voltage in steps of 0.01 to 0.001, then up from it to the ceiling
  // max(1.2, v0 + 20 x 0.01).
  std::vector<float> expected;
  for (float v = v0; v > 0.001F;) {
    expected.push_back(v);
    v = std::max(v - 0.01F, 0.001F);
  }
  const float ceiling = std::max(1.2F, v0 + 20 * 0.01F);
  for (float v = v0; v < ceiling;) {
    expected.push_back(v);
    v = std::min(v + 0.01F, ceiling);
  }
  ASSERT_EQ(tries.size(), expected.size());
  for (std::size_t i = 0; i < tries.size(); ++i) EXPECT_NEAR(tries[i], expected[i], 1e-5) << i;
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, c_.ps.CTGSet().Records().front().get());
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->Diverged());
}

TEST_F(TwoBusQV, ASecondEntryWhileRunningIsAStopRequest) {
  std::string inner = "unset";
  int calls = 0;
  SetQVProgressHook([&](const TQVProgress&) {
    if (++calls == 3) inner = RunQVAnalysis(c_.ps, nullptr, false);
    return true;
  });
  ASSERT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "");
  EXPECT_EQ(inner, "");
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  EXPECT_LT(curve->PointCount(), 10);
}

TEST_F(TwoBusQV, AMissingPostContingencyFileRefusesTheRun) {
  // A contingency whose post-contingency file is missing.
  TQVOptions::setqvDoCTGs(true);
  TCtgRec* r = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("WithFile", &c_.ps));
  r->AddBranchAction(*c_.Line, true);
  r->CtgFileName = "/no/such/folder/post.aux";
  EXPECT_EQ(RunQVAnalysis(c_.ps, nullptr, false), "At least one post-contingency auxiliary file does not exist.");
  EXPECT_EQ(FindQVResult(*c_.Bus2, nullptr), nullptr);
}


// The controls a hand-off scenario locks: off while its contingency and its curves are solved,
// never for the base case, and back as the user had them afterwards.
TEST_F(TwoBusQV, AScenarioLocksItsControlsOnlyForItsContingency) {
  struct TRow {
    std::uint8_t UserOff;  // checks the user had off before the run
    int Mask;
    std::uint8_t DuringContingency;
  };
  const TRow rows[] = {{0, 0, 0},
                       {0, KyLockSwitchedShunts, KyLockSwitchedShunts},
                       {0, KyLockLTCs | KyLockPhaseShifters, KyLockLTCs | KyLockPhaseShifters},
                       {0, 7, 7},
                       {KyLockLTCs, KyLockSwitchedShunts, KyLockLTCs | KyLockSwitchedShunts}};
  c_.AddLoadAndStrongLine(0.2F, 0.1);
  ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
  TCtgRec* outage = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("StrongOut", &c_.ps));
  outage->AddBranchAction(*c_.StrongLine, true);
  TQVOptions::setqvDoCTGs(true);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Mask);
    SetControlChecksOffMask(row.UserOff);
    std::set<int> base, contingency;
    SetQVProgressHook([&](const TQVProgress& p) {
      (p.Contingency ? contingency : base).insert(ControlChecksOffMask());
      return true;
    });
    TSystemState reference(c_.ps, false);
    reference.Capture(false, false);
    // The base case carries the mask too: a base case has no contingency to lock for.
    const std::vector<TQVScenario> scenarios{{nullptr, 7, nullptr}, {outage, row.Mask, nullptr}};
    std::string error;
    EXPECT_TRUE(RunQVScenarios(c_.ps, nullptr, TQVRunSettings(), scenarios, reference, error)) << error;
    EXPECT_EQ(base, std::set<int>{row.UserOff});
    EXPECT_EQ(contingency, std::set<int>{row.DuringContingency});
    ASSERT_NE(FindQVResult(*c_.Bus2, outage), nullptr);
    EXPECT_GT(FindQVResult(*c_.Bus2, outage)->PointCount(), 3);
    EXPECT_EQ(ControlChecksOffMask(), row.UserOff);
    SetQVProgressHook(nullptr);
  }
}

}  // namespace qv_engine_test
}  // namespace ky
