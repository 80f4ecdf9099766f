// The PV curve calculator on the two-bus case whose curve is known in closed form: the nose,
// the recorded voltages, the step cutting, the stop rules, the refusals, the stop hook and
// the state the case and the options are left in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <vector>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/pv/PVResultFields.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/PVTestCases.h"
#include "foundation/NumberFormat.h"
#include "objects/SubDataLineSource.h"
#include "support/TestTempPath.h"
#include "case/CTGSet.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "case/contingency/CTGRecords.h"
#include "options/CTGOptions.h"

namespace ky {
namespace pv_calculator_test {

using pv_test_cases::TTwoBus;

class TwoBusPV : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    pv_test_cases::PlainSolutionOptions();
    ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  }
  void TearDown() override { SetKyLogSink(savedLog_); }
  std::unique_ptr<TKyPVCurveCalculator> Calculator() { return Calculator(c_); }
  // A calculator of the transfer of another two-bus case, solved first.
  static std::unique_ptr<TKyPVCurveCalculator> Calculator(TTwoBus& twoBus) {
    EXPECT_TRUE(pv_test_cases::Solve(twoBus.ps));
    auto calc = std::make_unique<TKyPVCurveCalculator>("study", &twoBus.ps);
    calc->SetSource(twoBus.Source);
    calc->SetSink(twoBus.Sink);
    return calc;
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  pv_test_cases::TOptionsGuard options_;
  TTwoBus c_;
};

TEST_F(TwoBusPV, TheBaseCaseReachesTheAnalyticNoseAndEveryVoltageLiesOnTheCurve) {
  auto calc = Calculator();
  const int status = calc->Run();
  EXPECT_EQ(status, KyPVBaseNotSolved) << PVCStatusText(status);
  const TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(base->IsCritical());
  EXPECT_EQ(base->Critical()->ReasonText(), "Reached Nose");
  // The largest mismatch of the solution that failed: at the load bus.
  EXPECT_EQ(base->Critical()->PBus, c_.Bus2);
  EXPECT_GT(std::fabs(base->Critical()->MWMismatch), 0.0F);
  ASSERT_TRUE(base->MaxShift().has_value());
  // The nose lies at 100 MW of load: 90 MW of transfer above the 10 MW start. The run finds
  // it to within an eighth of its minimum step.
  const float resolutionMW = calc->NoseResolution() * GetSBase();
  EXPECT_LT(base->MaxShift()->Nominal, 90.0F);
  EXPECT_GE(base->MaxShift()->Nominal, 90.0F - resolutionMW);
  EXPECT_NEAR(base->PointValue(KyPVColImport, base->PointCount() - 1), 90.0, resolutionMW);
  const TKyPVResultObject* v = base->FindResultObject(c_.Bus2, 3, 0);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->ValueCount(), base->PointCount());
  ASSERT_GE(base->PointCount(), 3);
  for (int i = 0; i < base->PointCount(); ++i) {
    const double p = 0.1 + base->PointValue(KyPVColImport, i) / GetSBase();
    EXPECT_NEAR(base->PointValue(KyPVColImport, i), base->PointValue(KyPVColExport, i), 1e-3) << i;
    EXPECT_NEAR(v->Values()[static_cast<std::size_t>(i)], TTwoBus::Voltage(p), 1e-5) << "point " << i;
  }
}

TEST_F(TwoBusPV, StepsAreCutByTheReduceFactorDownToTheMinimumThenTheSinkStepsToTheNose) {
  // 94 MW of load: every step of at least 0.1 pu passes the nose, 6 MW away. From the last
  // solved level the sink then takes half the minimum step (5 MW), and no smaller step down to
  // an eighth of the minimum (1.25 MW) solves beyond it: the lossless line's nose lies at
  // 99 MW of load to within that eighth.
  TTwoBus nearNose(0.94F);
  ASSERT_TRUE(pv_test_cases::Solve(nearNose.ps));
  TKyPVCurveCalculator calc("study", &nearNose.ps);
  calc.SetSource(nearNose.Source);
  calc.SetSink(nearNose.Sink);
  EXPECT_EQ(calc.Run(), KyPVBaseNotSolved);
  EXPECT_TRUE(calc.ReachedNose());
  EXPECT_EQ(calc.RequestedSteps(), (std::vector<float>{1.0F, 0.5F, 0.25F, 0.125F, 0.1F}));
  const TKyPVResultListContainer* base = calc.GetResults()->BaseCase();
  ASSERT_TRUE(base->IsCritical());
  EXPECT_EQ(base->Critical()->Kind, KyPVReachedNose);
  EXPECT_NEAR(base->MaxShift()->Nominal, 5.0F, 1e-3F);
  EXPECT_NEAR(base->PointValue(KyPVColImport, base->PointCount() - 1), 5.0, 1e-3);
}

// A run whose first step fails down to the nose resolution with no level beyond the start
// solved has found no nose: it fails (the base case's power flow could not be traced past its
// start) and says so, and its end line says what stopped it.
TEST_F(TwoBusPV, AFirstStepThatNeverSolvesIsNoNose) {
  TTwoBus atNose(0.999F);
  const std::unique_ptr<TKyPVCurveCalculator> made = Calculator(atNose);
  TKyPVCurveCalculator& calc = *made;
  const int status = calc.Run();
  const TKyPVResultListContainer* base = calc.GetResults()->BaseCase();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->PointCount(), 1);
  EXPECT_EQ(status, KyPVBaseNotTraced);
  EXPECT_FALSE(calc.ReachedNose());
  EXPECT_TRUE(calc.RunFailed(status));
  EXPECT_EQ(calc.RunEndText(status), "PV curve for the base case could not be traced");
  const std::vector<std::string>& lines = calc.ActivityLog();
  const auto summary = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("PV analysis: "); });
  ASSERT_NE(summary, lines.end());
  EXPECT_EQ(summary->find("nose"), std::string::npos) << *summary;
  EXPECT_NE(summary->find("stopped by: PV curve for the base case could not be traced"), std::string::npos) << *summary;
}

TEST_F(TwoBusPV, CutStepAndTheMinimumTestsFollowTheTable) {
  auto calc = Calculator();
  // 1.0 -> 0.5 -> 0.25 -> 0.125 -> 0.1 (clamped) -> 0.05 (a step at the minimum is divided once more).
  std::vector<float> steps{1.0F};
  while (!calc->StepBelowMinimum(steps.back())) steps.push_back(calc->CutStep(steps.back()));
  EXPECT_EQ(steps, (std::vector<float>{1.0F, 0.5F, 0.25F, 0.125F, 0.1F, 0.05F}));
  EXPECT_TRUE(calc->StepAtMinimum(0.1F));
  EXPECT_FALSE(calc->StepBelowMinimum(0.1F));
  EXPECT_FALSE(calc->StepAtMinimum(0.1001F));
}

TEST_F(TwoBusPV, ACappedMaximumLandsExactly) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  auto calc = Calculator();
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  const TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  EXPECT_FALSE(base->IsCritical());
  EXPECT_NEAR(base->PointValue(KyPVColNominal, base->PointCount() - 1), 35.0F, 1e-4);
  // 0 and 35 MW: the one step was shortened from 100 to 35 MW.
  EXPECT_EQ(base->PointCount(), 2);
}

TEST_F(TwoBusPV, ASinkAtItsLimitEndsWithSinkMaxed) {
  // The sink is a generator at bus 2 that can only come down by 30 MW.
  auto* gen2 = new TGen("2", c_.Bus2, nullptr, 1, 0.1F, 1.0F, -9.0F, 9.0F, 1.0F, 0.0F, 0.4F);
  TGen* g = c_.ps.GetGen(c_.ps.InsertGen(gen2));
  BusAddGen(*c_.Bus2, g);
  g->SetAVR(false);
  c_.Load->SetParts(0.5F, 0, 0, 0, 0, 0);
  c_.Gen->SetMW(0.1F);
  ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  TInjectionGroup* sink = pv_test_cases::AddGroup(c_.ps, "GENSINK");
  sink->AddOrUpdatePoint(g, KyPointGen, false, KyPFSpecified, 1.0);
  TPVOptions::setPVCEnforceGenMWLimits(true);
  auto calc = Calculator();
  calc->SetSink(sink);
  // The transfer step ends with 12; the critical base case then ends the run by the
  // count of limiting cases.
  EXPECT_EQ(calc->Run(), KyPVNoMoreLimitingCases);
  const TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  ASSERT_TRUE(base->IsCritical());
  EXPECT_EQ(base->Critical()->ReasonText(), "Sink Maxed");
  EXPECT_NEAR(base->MaxShift()->Nominal, 30.0F, 0.5F);
}

// A run that ends at the nose leaves the case there, the last solved transfer, until the
// study's initial state is restored; a stop, a start over and an error leave the case as it
// was; the options are put back every time.
TEST_F(TwoBusPV, ARunLeavesTheCaseAtItsLastSolvedLevelAndEveryOtherWayOutAsItWas) {
  const std::string caseBefore = pv_test_cases::CaseDump(c_.ps);
  const std::string optionsBefore = pv_test_cases::OptionsDump();
  auto check = [&](const char* what) {
    EXPECT_EQ(pv_test_cases::CaseDump(c_.ps), caseBefore) << what;
    EXPECT_EQ(pv_test_cases::OptionsDump(), optionsBefore) << what;
  };
  auto calc = Calculator();
  calc->Run();
  EXPECT_TRUE(calc->ReachedNose());
  EXPECT_EQ(pv_test_cases::OptionsDump(), optionsBefore);
  const TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  const double import = base->PointValue(KyPVColImport, base->PointCount() - 1);
  EXPECT_NEAR(c_.Load->GetMW(false) * GetSBase(), 10.0 + import, 1e-3);
  EXPECT_NEAR(c_.Bus2->GetVoltPU(), TTwoBus::Voltage(c_.Load->GetMW(false)), 1e-5);
  EXPECT_NEAR(calc->GetNominalShift() * GetSBase(), base->PointValue(KyPVColNominal, base->PointCount() - 1), 1e-3);
  calc->RestoreInitialState();
  check("after a run, its initial state restored");
  int passes = 0;
  calc->SetProgressHook([&passes](const TPVProgress& p) { return p.Scenario.empty() ? ++passes < 2 : true; });
  EXPECT_EQ(calc->Run(), KyPVAborted);
  check("after a stop");
  calc->SetProgressHook({});
  calc->StartOver();
  check("after start over");
  // An error: the base case cannot be solved with the PV options (the sink is not in the
  // island of any slack once the load is gone).
  c_.Load->SetParts(9.0F, 0, 0, 0, 0, 0);
  const std::string heavy = pv_test_cases::CaseDump(c_.ps);
  EXPECT_EQ(calc->Run(), KyPVBaseNotSolved);
  EXPECT_EQ(pv_test_cases::CaseDump(c_.ps), heavy);
  EXPECT_EQ(pv_test_cases::OptionsDump(), optionsBefore);
}

TEST_F(TwoBusPV, RestoreBeforeAnyRunKeepsTheOptions) {
  const std::string before = pv_test_cases::OptionsDump();
  auto calc = Calculator();
  calc->RestoreInitialState();
  EXPECT_EQ(pv_test_cases::OptionsDump(), before);
  EXPECT_GT(TTesSolutionOptions::getConvergenceTol(0), 0);
}

TEST_F(TwoBusPV, TrackedLineLimitsFollowTheCommittedLevels) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  TPVOptions::setPVTrackLimitsFlag(6, true);
  TTRLine* line = c_.ps.FirstBranch();
  for (int r = 1; r <= 3; ++r) line->SetRatingMVA(r, 0.3);
  auto calc = Calculator();
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  EXPECT_EQ(PVRunParameters(), (std::vector<float>{0.0F, 35.0F}));
  EXPECT_EQ(line->SGGetField(1625, 1, 0, 0), "Within Limits");
  EXPECT_EQ(line->SGGetField(1625, 2, 0, 0), "At Max");
  EXPECT_EQ(line->SGGetField(1625, 3, 0, 0), "");
  // A level closer than the minimum step over the reduce factor to a recorded one is not
  // recorded again.
  calc->RecordTrackedLimits(39.0F);
  calc->RecordTrackedLimits(41.0F);
  EXPECT_EQ(PVRunParameters(), (std::vector<float>{0.0F, 35.0F, 41.0F}));
  calc->ClearResults();
  EXPECT_TRUE(PVRunParameters().empty());
}

TEST_F(TwoBusPV, CriticalStatesAndResultsGoOnlyWhereTheOptionsSendThem) {
  const std::filesystem::path dir = test::UniqueTempPath("pv_archive");
  std::filesystem::create_directories(dir);
  std::string m;
  ASSERT_TRUE(TPVOptions::setPVCStoreStatesWhere(dir.string(), m)) << m;
  ASSERT_TRUE(TPVOptions::setPVCStateArchivePrefix("run1_", m)) << m;
  TPVOptions::setPVCArchiveStateFormat(0);
  // Archiving off: the critical base case writes nothing, here or in the working folder.
  auto calc = Calculator();
  calc->Run();
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_FALSE(std::filesystem::exists("critical_base_state_base case.aux"));
  EXPECT_TRUE(calc->GetResults()->BaseCase()->CriticalStateFile().empty());
  // Critical states archived: the file and its name in the container.
  TPVOptions::setPVCArchiveState(1);
  TPVOptions::setPVCSaveToFile(true);
  ASSERT_TRUE(TPVOptions::setPVCOutFile((dir / "pv.csv").string(), m)) << m;
  calc->StartOver();
  calc->Run();
  const std::string critical = (dir / "run1_critical_base_state_base case.aux").string();
  EXPECT_TRUE(std::filesystem::exists(critical));
  EXPECT_EQ(calc->GetResults()->BaseCase()->CriticalStateFile(), critical);
  // Only the binary form: the container keeps no name (the QV hand-off reads only ".aux").
  TPVOptions::setPVCArchiveStateFormat(1);
  calc->StartOver();
  calc->Run();
  EXPECT_TRUE(std::filesystem::exists(dir / "run1_critical_base_state_base case.kyb"));
  EXPECT_TRUE(calc->GetResults()->BaseCase()->CriticalStateFile().empty());
  std::ifstream results(dir / "pv.csv");
  std::string first, second;
  std::getline(results, first);
  std::getline(results, second);
  EXPECT_EQ(first, "RESULTS FOR PV STUDY \"STUDY\"\r");
  EXPECT_EQ(second, "**Scenario** \"base case\"\r");
  std::filesystem::remove_all(dir);
}

TEST_F(TwoBusPV, TrackedPTDFsAreComputedAtEveryPoint) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  TTRLine* line = c_.ps.FirstBranch();
  ASSERT_TRUE(line->PutData(1051, "FROM-TO"));
  auto calc = Calculator();
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  const TKyPVResultObject* ptdf = calc->GetResults()->BaseCase()->FindResultObject(line, 149, 0);
  ASSERT_NE(ptdf, nullptr);
  ASSERT_EQ(ptdf->ValueCount(), 2);
  // The only path: the whole transfer flows on the line (lossless).
  for (double v : ptdf->Values()) EXPECT_NEAR(v, 100.0, 1e-3);
}

// Records what a run shows in its window.
class TRecordingDisplay : public TPVDisplay {
 public:
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowNominalShift(double mw) override { shifts.push_back(mw); }
  void ShowStepSize(double) override {}
  void RefreshAllResults() override { ++refreshes; }
  void RefreshOptionControl(std::uint16_t field) override { fields.push_back(field); }
  void RefreshPlot() override { ++plots; }
  void RunFinished() override { ++finished; }
  std::vector<std::string> statuses;
  std::vector<double> shifts;
  std::vector<std::uint16_t> fields;
  int refreshes = 0, plots = 0, finished = 0;
};

TEST_F(TwoBusPV, ARunShowsItsProgressInItsWindow) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  TTesSolutionOptions::setConvergenceTol(1, 0.5, m);  // tightened by the run: the control is refreshed
  TRecordingDisplay display;
  auto calc = Calculator();
  calc->SetDisplay(&display);
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  EXPECT_EQ(display.shifts, (std::vector<double>{0.0, 35.0}));
  EXPECT_EQ(display.fields, std::vector<std::uint16_t>{600});
  EXPECT_EQ(display.plots, 1);
  EXPECT_EQ(display.finished, 1);
  ASSERT_FALSE(display.statuses.empty());
  EXPECT_EQ(display.statuses.back(), PVCStatusText(KyPVMaxShiftReached));
}

TEST_F(TwoBusPV, ExtraMonitorsRecordTheirFlowAtEveryPoint) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  TPVOptions::setPVCIncludeATCExtraMonitor(true);
  TTRLine* line = c_.ps.FirstBranch();
  GetATCExtraMonitors().FindOrAddFlowMonitor(line);
  auto calc = Calculator();
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  const TKyPVResultObject* flow = base->FindResultObject(line, 132, 0);
  ASSERT_NE(flow, nullptr);
  EXPECT_TRUE(flow->ExtraMonitor);
  ASSERT_EQ(flow->ValueCount(), 2);
  // The flow follows the load: 10 MW at the start, 45 MW at the end (as the line reports it).
  EXPECT_LT(flow->Values()[0], flow->Values()[1]);
  // The monitor's value at the critical shift.
  EXPECT_EQ(PVResultFieldText(*base, 724, 0), "");
  base->SetCriticalInfo(KyPVReachedNose, nullptr, "", 0, 0, nullptr);
  EXPECT_EQ(PVResultFieldText(*base, 724, 0), FormatRealStr(0, 4, flow->Values()[1]));
  EXPECT_EQ(PVResultFieldText(*base, 724, 1), "");
  base->SetInadequateShift(0.35F);
  EXPECT_EQ(PVResultFieldText(*base, 3226, 0), FormatRealStr(0, 4, flow->Values()[1]));
  // Through SUBDATA and back: the monitor's line names it as one.
  const std::vector<std::string> lines = WritePVSubData(*base, KyPVSubResultObject, ' ', 0);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_NE(lines[lines.size() - 2].find("ATC Mon: "), std::string::npos);
  TKyPVResultListContainerSet other(&c_.ps, 5);
  TKyPVResultListContainer* back = other.AddScenario(nullptr);
  std::vector<std::string> body(lines.begin() + 1, lines.end());
  TSubDataLineList source(body);
  ASSERT_TRUE(ReadPVSubData(*back, KyPVSubResultObject, source, ' ', nullptr));
  EXPECT_EQ(WritePVSubData(*back, KyPVSubResultObject, ' ', 0), lines);
  // Without the monitor in the program's list the line is not taken.
  GetATCExtraMonitors().Clear();
  TKyPVResultListContainer* none = other.AddScenario(nullptr);
  TSubDataLineList again(body);
  ASSERT_TRUE(ReadPVSubData(*none, KyPVSubResultObject, again, ' ', nullptr));
  EXPECT_EQ(none->FindResultObject(line, 132, 0), nullptr);
}

// The two-bus case with a second line beside the first and the contingency that opens it:
// the base case's nose lies at 200 MW of load, the contingency's at 100 MW.
class TwoBusWithOutage : public TwoBusPV {
 protected:
  void SetUp() override {
    TwoBusPV::SetUp();
    std::string m;
    ctgMakeUp_ = TCTGOptions::getUseAreaPartsMakeUpPower();
    TCTGOptions::setUseAreaPartsMakeUpPower(2, m);
    auto* second = new TTRLine(c_.ps.GetBusByNumber(1), c_.Bus2, "2", 1, KyBranchDeviceLine);
    second->SetX(0.5);
    ASSERT_TRUE(c_.ps.InsertBranch(second));
    c_.ps.DetermineIslands(true, true);
    c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Open line 2", &c_.ps))->AddBranchAction(*second, true);
  }
  void TearDown() override {
    std::string m;
    TCTGOptions::setUseAreaPartsMakeUpPower(ctgMakeUp_, m);
    TwoBusPV::TearDown();
  }
  const TKyPVResultListContainer* Scenario(const TKyPVCurveCalculator& calc, int i) {
    return calc.GetResults()->Container(i);
  }
  int ctgMakeUp_ = 0;
};

TEST_F(TwoBusWithOutage, OneLimitingCaseEndsTheRunUnlessTheBaseCaseRunsToCompletion) {
  TPVOptions::setPVCNumLimitCases(1);
  auto calc = Calculator();
  ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  EXPECT_EQ(calc->Run(), KyPVNoMoreLimitingCases);
  ASSERT_EQ(calc->GetResults()->Count(), 2);
  EXPECT_FALSE(Scenario(*calc, 0)->IsCritical());
  ASSERT_TRUE(Scenario(*calc, 1)->IsCritical());
  EXPECT_EQ(Scenario(*calc, 1)->Critical()->ReasonText(), "Reached Nose");
  const float minStepMW = TPVOptions::getPVCMinStep() * GetSBase();
  EXPECT_LT(Scenario(*calc, 1)->MaxShift()->Nominal, 90.0F);
  EXPECT_GT(Scenario(*calc, 1)->MaxShift()->Nominal, 90.0F - minStepMW);

  TPVOptions::setPVCRunBaseToCompletion(true);
  calc->StartOver();
  calc->Run();
  ASSERT_TRUE(Scenario(*calc, 0)->IsCritical());
  EXPECT_LT(Scenario(*calc, 0)->MaxShift()->Nominal, 190.0F);
  EXPECT_GT(Scenario(*calc, 0)->MaxShift()->Nominal, 190.0F - minStepMW);
  EXPECT_GT(Scenario(*calc, 1)->MaxShift()->Nominal, 90.0F - minStepMW);
}

TEST_F(TwoBusWithOutage, AScenarioUnsolvableAtTheStartIsCriticalAtOnceOrSolvedByAReverseTransfer) {
  c_.Load->SetParts(1.5F, 0, 0, 0, 0, 0);
  c_.Gen->SetMW(1.5F);
  ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  TPVOptions::setPVCNumLimitCases(2);
  auto calc = Calculator();
  calc->Run();
  const TKyPVResultListContainer* outage = Scenario(*calc, 1);
  ASSERT_TRUE(outage->IsCritical());
  EXPECT_EQ(outage->Critical()->ReasonText(), "Reached Nose");
  EXPECT_EQ(outage->PointCount(), 0);
  EXPECT_FLOAT_EQ(outage->MaxShift()->Nominal, 0.0F);

  // The reverse transfer: the load must come down below 100 MW before the outage solves.
  TPVOptions::setPVCApplyReverseTransfer(true);
  calc->StartOver();
  calc->Run();
  outage = Scenario(*calc, 1);
  ASSERT_TRUE(outage->IsCritical());
  EXPECT_EQ(outage->Critical()->ReasonText(), "SRT - Reached Nose");
  const float minStepMW = TPVOptions::getPVCMinStep() * GetSBase();
  EXPECT_LT(outage->MaxShift()->Nominal, -50.0F);
  EXPECT_GT(outage->MaxShift()->Nominal, -50.0F - minStepMW);
}

TEST_F(TwoBusWithOutage, SkippingContingenciesLeavesTheBaseCaseAlone) {
  TPVOptions::setPVCSkipCtg(true);
  auto calc = Calculator();
  calc->Run();
  ASSERT_EQ(calc->GetResults()->Count(), 1);
  EXPECT_TRUE(calc->GetResults()->Container(0)->IsBaseCase());
  // The source holds the system slack: its bus is the reference.
  EXPECT_EQ(calc->ReferenceSlackBus(), c_.ps.GetBusByNumber(1));
}

// The refusals that come before anything is changed.
struct TRefusalRow {
  const char* Name;
  int Status;
  void (*Arrange)(TTwoBus& c, TKyPVCurveCalculator& calc);
  // What the run's end says, where the status says less.
  const char* Said = nullptr;
};

void PrintTo(const TRefusalRow& row, std::ostream* out) { *out << row.Name; }

const TRefusalRow kRefusals[] = {
    {"DCMode", KyPVDCMode, [](TTwoBus&, TKyPVCurveCalculator&) { TTesSolutionOptions::setDCPFMode(true); }},
    {"ResultsFolder", KyPVBadResultsFolder,
     [](TTwoBus&, TKyPVCurveCalculator&) {
       // A folder below a regular file can be neither found nor made.
       std::string m;
       TPVOptions::setPVCSaveToFile(true);
       EXPECT_TRUE(TPVOptions::setPVCOutFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/README.md/sub/pv.csv", m)) << m;
     }},
    {"MissingPostContingencyFile", KyPVMissingPostCtgFile,
     [](TTwoBus& c, TKyPVCurveCalculator&) {
       c.ps.CTGSet().Add(std::make_unique<TCtgRec>("With file", &c.ps))->CtgFileName = "no_such_post_file.aux";
     }},
    {"SlackInBoth", KyPVSlackInBoth,
     [](TTwoBus& c, TKyPVCurveCalculator& calc) {
       TInjectionGroup* both = pv_test_cases::AddGroup(c.ps, "BOTH");
       both->AddOrUpdatePoint(c.Gen, KyPointGen, false, KyPFSpecified, 1.0);
       calc.SetSink(both);
     }},
    {"NoSlack", KyPVNoSystemSlack,
     [](TTwoBus& c, TKyPVCurveCalculator& calc) {
       // Neither group holds the slack and the source's one point is on a bus of no island
       // with a slack.
       TBus* lone = test::AddTestBus(c.ps, 3);
       auto* load = new TBusLoad("1", 1, lone, 1, 1, 0.05F, 0, 0, 0, 0, 0, 1, 1);
       lone->LoadChain().push_back(load);
       c.ps.DetermineIslands(true, true);
       TInjectionGroup* far = pv_test_cases::AddGroup(c.ps, "FAR");
       far->AddOrUpdatePoint(load, KyPointLoad, false, KyPFSpecified, 1.0);
       calc.SetSource(far);
     }},
    // A side without a point that names an element moves nothing: refused as not given,
    // naming the group.
    {"EmptySource", 14,
     [](TTwoBus& c, TKyPVCurveCalculator& calc) { calc.SetSource(pv_test_cases::AddGroup(c.ps, "EMPTY")); },
     "The source injection group \"EMPTY\" has no participation point that names an element of the case: the "
     "transfer has nothing to take power from."},
    {"EmptySink", 14,
     [](TTwoBus& c, TKyPVCurveCalculator& calc) { calc.SetSink(pv_test_cases::AddGroup(c.ps, "NOTHING")); },
     "The sink injection group \"NOTHING\" has no participation point that names an element of the case: the "
     "transfer has nothing to give power to."},
};

class PVRefusals : public TwoBusPV, public ::testing::WithParamInterface<TRefusalRow> {};

TEST_P(PVRefusals, LeaveTheCaseAsItWas) {
  auto calc = Calculator();
  GetParam().Arrange(c_, *calc);
  const std::string before = pv_test_cases::CaseDump(c_.ps);
  const std::string options = pv_test_cases::OptionsDump();
  const int status = calc->Run();
  EXPECT_EQ(status, GetParam().Status);
  EXPECT_TRUE(PVCStatusIsError(GetParam().Status));
  EXPECT_EQ(calc->RunEndText(status), GetParam().Said ? GetParam().Said : PVCStatusText(GetParam().Status));
  EXPECT_EQ(pv_test_cases::CaseDump(c_.ps), before);
  EXPECT_EQ(pv_test_cases::OptionsDump(), options);
  EXPECT_EQ(calc->SolveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PVRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<TRefusalRow>& row) { return std::string(row.param.Name); });

TEST(PVStatusTable, TextsAndErrorFlags) {
  EXPECT_EQ(PVCStatusText(40), "Successful.");
  EXPECT_FALSE(PVCStatusIsError(40));
  EXPECT_EQ(PVCStatusText(61),
            "Base case could not be solved after switching to Island-Based AGC dispatch using an injection group.");
  EXPECT_TRUE(PVCStatusIsError(61));
  EXPECT_EQ(PVCStatusText(43), "There are no more limiting cases left to find.");
  int errors = 0;
  for (int code = 0; code < KyPVStatusCount; ++code) errors += PVCStatusIsError(code) ? 1 : 0;
  EXPECT_EQ(errors, 42);
  EXPECT_EQ(PVCStatusText(99), "No message");
}

TEST(PVCOISplit, TheTargetIsTheSmallerOfTheShareAndTheMaximum) {
  EXPECT_NEAR(TKyPVCurveCalculator::COIPDCITarget(20.0F, 0.6458F, 3100.0F, 100.0F), 12.916F, 1e-4);
  EXPECT_NEAR(TKyPVCurveCalculator::COIPDCITarget(60.0F, 0.6458F, 3100.0F, 100.0F), 31.0F, 1e-4);
}

}  // namespace pv_calculator_test
}  // namespace ky
