// The result containers and the PV scenario results: shift-level look-ups, the critical
// reasons and their texts, base-case merging, the counts the stop rule reads, and the
// node monitors and value look-ups of the framework.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/pv/PVResults.h"
#include "analysis/pv/PVTestCases.h"
#include "analysis/pv/ResultContainers.h"
#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace pv_results_test {

// A container with points at the given nominal shifts (MW).
std::unique_ptr<TKyPVResultListContainer> WithPoints(const std::vector<float>& nominal) {
  auto c = std::make_unique<TKyPVResultListContainer>(nullptr);
  for (float n : nominal) c->AppendPoint(n, n, n);
  return c;
}

struct TShiftRow {
  float Tolerance;
  float Value;
  int Index;
  bool Found;
};

TEST(PVShiftLevels, FindShiftLevelGivesTheIndexOrTheInsertionPlace) {
  const auto c = WithPoints({10, 20, 30, 40});
  const TShiftRow rows[] = {
      {1, 25, 2, false}, {1, 35, 3, false}, {1, 40, 3, true}, {5, 50, 4, false}, {5, 42, 3, true},
      {2, 9, 0, true},   {1, 5, 0, false},  {1, 20, 1, true}, {1, 20.5F, 1, true}, {1, 29.5F, 2, true},
  };
  for (const TShiftRow& r : rows) {
    bool found = false;
    EXPECT_EQ(c->FindShiftLevel(r.Tolerance, r.Value, found), r.Index) << r.Value << " within " << r.Tolerance;
    EXPECT_EQ(found, r.Found) << r.Value << " within " << r.Tolerance;
  }
  bool found = true;
  EXPECT_EQ(WithPoints({})->FindShiftLevel(1, 5, found), 0);
  EXPECT_FALSE(found);
}

struct TReasonRow {
  const char* Text;
  std::uint8_t Kind;
  const char* Detail;
  const char* Shown;
};

TEST(PVCriticalReasons, ParseAndTextAreInverses) {
  const TReasonRow rows[] = {
      {"Reached Nose", 1, "old", "Reached Nose"},
      {"inadequate voltage at Bus 7 0.812", 2, "at Bus 7 0.812", "Inadequate Voltage at Bus 7 0.812"},
      {" SOURCE MAXED ", 3, "old", "Source Maxed"},
      {"Sink Maxed", 4, "old", "Sink Maxed"},
      // Keeps the old detail, which then shows.
      {"Solvable Reverse Transfer", 5, "old", "SRT - old"},
      {"SRT - Reached Nose", 5, "Reached Nose", "SRT - Reached Nose"},
      {"rt source maxed - Was Nose", 6, "Was Nose", "RT Source Maxed - Was Nose"},
      {"RT Sink Maxed - x", 7, "x", "RT Sink Maxed - x"},
      {"Reached Nose in Base Case", 8, "old", "Reached Nose in Base Case"},
      // Matches no rule once trimmed: nothing changes.
      {"SRT - ", 4, "old", "Sink Maxed"},
      {"nonsense", 4, "old", "Sink Maxed"},
  };
  for (const TReasonRow& r : rows) {
    TKyPVCriticalInfo info;
    info.Kind = 4;
    info.Detail = "old";
    info.ParseReason(r.Text);
    EXPECT_EQ(info.Kind, r.Kind) << r.Text;
    EXPECT_EQ(info.Detail, r.Detail) << r.Text;
    EXPECT_EQ(info.ReasonText(), r.Shown) << r.Text;
    TKyPVCriticalInfo back;
    back.ParseReason(info.ReasonText());
    EXPECT_EQ(back.Kind, info.Kind) << r.Text;
  }
  TKyPVCriticalInfo none;
  EXPECT_EQ(none.ReasonText(), "");
  none.Kind = 6;
  EXPECT_EQ(none.ReasonText(), "RT Source Maxed");
}

class PVMerging : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = set_.AddScenario(nullptr);
    for (float n : {0.0F, 20.0F, 40.0F}) {
      base_->StorePoint(true, n, n, n);
      base_->StoreBaseCasePoint(markers_, 5, n / 100, 100);
    }
  }
  TKyPVResultListContainerSet set_{nullptr, 5};
  TKyPVResultListContainer* base_ = nullptr;
  std::vector<bool> markers_;
  pv_test_cases::TOptionsGuard options_;
};

TEST_F(PVMerging, ABaseStepAtAnExistingLevelReplacesItsInadequateBuses) {
  TPVOptions::setPVCFlagInadequate(true);
  pv_test_cases::TTwoBus c;
  // A contingency level at 30 MW merged in: a point marked as not a base-case step.
  base_->StorePoint(true, 30, 30, 30);
  base_->MergePendingPointIntoBaseCase(markers_, 5, 0.3F, 100);
  ASSERT_EQ(base_->PointCount(), 4);
  EXPECT_EQ(markers_, (std::vector<bool>{true, true, false, true}));
  EXPECT_FLOAT_EQ(base_->PointValue(KyPVColNominal, 2), 30);
  // A base step at 31 MW lands on that point: its inadequate buses are replaced and it is
  // a base-case step now; nothing is added.
  base_->StorePoint(true, 31, 31, 31);
  base_->AddInadequateBus(true, c.Bus2, 31, 31, 31);
  base_->StoreBaseCasePoint(markers_, 5, 0.31F, 100);
  EXPECT_EQ(base_->PointCount(), 4);
  EXPECT_EQ(markers_, (std::vector<bool>{true, true, true, true}));
  EXPECT_FLOAT_EQ(base_->PointValue(KyPVColNominal, 2), 30);
  ASSERT_TRUE(base_->InadequatePerPoint()[2]);
  EXPECT_EQ(base_->InadequatePerPoint()[2]->size(), 1U);
  EXPECT_FLOAT_EQ(base_->InadequateShift(), 0.31F);
  EXPECT_EQ(base_->InadequateShiftBus(), c.Bus2);
  // The newly critical entries follow the points.
  ASSERT_NE(base_->NewlyCritical(), nullptr);
  EXPECT_EQ(base_->NewlyCritical()->size(), 4U);
  base_->AddNewlyCritical(5, "Out1 (Reached Nose)", 29);
  base_->AddNewlyCritical(5, "Out2 (Sink Maxed)", 31);
  EXPECT_EQ((*base_->NewlyCritical())[2], "Out1 (Reached Nose);Out2 (Sink Maxed)");
  int index = 0;
  EXPECT_FLOAT_EQ(set_.LastBaseCaseShift(index, 100), 0.0F);  // no markers bound to the set
  set_.Markers = &markers_;
  EXPECT_FLOAT_EQ(set_.LastBaseCaseShift(index, 100), 0.4F);
  EXPECT_EQ(index, 3);
}

TEST_F(PVMerging, CountsOfOpenAndCriticalScenarios) {
  TKyPVResultListContainer* ctg = set_.AddScenario(nullptr);
  base_->SetSolved(true);
  EXPECT_EQ(set_.CountOpenScenarios(false), 1);
  ctg->SetCriticalInfo(KyPVReachedNose, nullptr, "", 0, 0, nullptr);
  EXPECT_EQ(set_.CountOpenScenarios(false), 0);
  EXPECT_EQ(set_.CountCriticalScenarios(false), 1);
  EXPECT_FALSE(ctg->NeedsRetry(false));
  // The reverse transfer's list: a scenario with neither critical information nor its
  // solved flag does not count; an unsolved one critical at its nose does.
  TUnsolvableBaseCTGRLCList list;
  base_->SetSolved(false);
  list.Add(base_);
  EXPECT_FALSE(list.AnyUnsolvedNoseOrInadequate());
  list.Add(ctg);
  EXPECT_TRUE(list.AnyUnsolvedNoseOrInadequate());
  EXPECT_EQ(list.Items(2), nullptr);
  base_->SetSolved(false);
  EXPECT_TRUE(base_->NeedsRetry(false));
}

// Interpolating the shift at which a bus's voltage crossed its threshold between two steps.
class PVInterpolation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string m;
    TPVOptions::setPVCFlagInadequate(true);
    TPVOptions::setPVCInterpolateInadequate(true);
    TPVOptions::setPVCInadequateVoltType(2, m);
    TPVOptions::setPVCInadequateVoltLimitSet(1, m);
    for (int n = 3; n <= 5; ++n) bus_[n] = test::AddTestBus(two_.ps, n);
    bus_[3]->SetOwnVoltLimitLow(1, 0.9F);
    bus_[4]->SetOwnVoltLimitLow(1, 0.88F);
    bus_[5]->SetOwnVoltLimitLow(1, 0.9F);
    c_ = set_.AddScenario(nullptr);
  }
  void Inadequate(int bus, float v) {
    TKyPVInadequateBusRecord r;
    r.Bus = bus_[bus];
    r.Voltage = v;
    if (!c_->PendingInadequate()) c_->AddInadequateBus(true, two_.Bus2, 0, 0, 0);  // makes the list
    c_->PendingInadequate()->push_back(r);
  }
  pv_test_cases::TOptionsGuard options_;
  pv_test_cases::TTwoBus two_;
  TBus* bus_[6] = {};
  TKyPVResultListContainerSet set_{&two_.ps, 5};
  TKyPVResultListContainer* c_ = nullptr;
};

TEST_F(PVInterpolation, TheCrossingLiesOnTheLineThroughBothSteps) {
  // Step 0: every bus adequate; its voltages become the previous candidates.
  c_->Candidates() = {{bus_[5], 0.97F}, {bus_[3], 0.95F}, {bus_[4], 0.93F}};
  c_->UpdateInadequateShift(0.0F, true);
  float w = 0;
  ASSERT_TRUE(c_->PreviousStepVoltage(bus_[4], w));
  EXPECT_FLOAT_EQ(w, 0.93F);
  // Step 0.2: bus 3 falls from 0.95 to 0.85 under 0.9 (crossing at 0.1); bus 4 from 0.93
  // to 0.83 under 0.88 (also at 0.1, with the lower threshold); bus 2 is inadequate but
  // was no candidate at the previous step: it moves nothing.
  Inadequate(3, 0.85F);
  Inadequate(4, 0.83F);
  c_->PendingInadequate()->front().Voltage = 0.5F;  // bus 2: the lowest, first seen now
  c_->UpdateInadequateShift(0.2F, true);
  EXPECT_FLOAT_EQ(c_->InadequateShift(), 0.2F);
  EXPECT_EQ(c_->InadequateShiftBus(), two_.Bus2);
  EXPECT_NEAR(c_->InterpolatedShift(), 0.1F, 1e-6);
  EXPECT_EQ(c_->InterpolatedBus(), bus_[4]);
  EXPECT_FLOAT_EQ(c_->InterpolatedThreshold(), 0.88F);
}

TEST_F(PVInterpolation, AtZeroShiftTheInadequateShiftIsTaken) {
  Inadequate(3, 0.85F);
  c_->UpdateInadequateShift(0.0F, true);
  EXPECT_FLOAT_EQ(c_->InterpolatedShift(), 0.0F);
  // The lowest of the pending list (bus 2 stands at its start voltage).
  EXPECT_EQ(c_->InterpolatedBus(), bus_[3]);
  EXPECT_FLOAT_EQ(c_->InterpolatedThreshold(), 0.85F);
}

TEST(ResultFramework, FormatsLookUpsAndNodeMonitors) {
  TMonitoredResultObject loose(nullptr, nullptr, 3, 0, false);
  EXPECT_EQ(loose.FormatWidth(), 7);
  EXPECT_EQ(loose.FormatDecimals(), 4);

  TResultListContainer c;
  c.CreateValueLists(1);
  c.ValueList(0)->assign({1.0, 2.0, 3.0});
  EXPECT_EQ(c.FindIndexOfValue(0, 2.00005), 1);
  EXPECT_EQ(c.FindIndexOfValue(0, 2.0001), -1);
  EXPECT_EQ(c.FindIndexOfValue(3, 2.0), -1);
  double found = 0;
  EXPECT_EQ(c.FindFirstAtLeast(0, 1.5, found), 1);
  EXPECT_EQ(found, 2.0);
  EXPECT_EQ(c.ValueAt(0, 7), 0.0);

  TMonitoredResultObject values(nullptr, nullptr, 3, 0, false);
  values.AppendValue(9.5);
  values.AppendValue(10);
  values.AppendValue(-0.25);
  EXPECT_EQ(MonitoredValuesLine(values, 9, 3, "v=", ","), "v=9.500000E+0,   10.000,-2.500000E-1");
  TMonitoredResultObject empty(nullptr, nullptr, 3, 0, false);
  EXPECT_EQ(MonitoredValuesLine(empty, 9, 3, "v=", ","), "");
  AppendValuesFromLines(empty, {"1.5", "x", " 2 "});
  EXPECT_EQ(empty.Values(), (std::vector<double>{1.5, 2}));

  TPNodeMonitorObjectList list(true);
  TPNodeMonitorObject* thirty = list.FindOrAdd(30);
  list.FindOrAdd(10);
  list.FindOrAdd(20);
  EXPECT_EQ(list.FindOrAdd(30), thirty);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0)->Key, 10U);
  EXPECT_EQ(list.At(1)->Key, 20U);
  EXPECT_EQ(list.At(2)->Key, 30U);
  thirty->AddField(3, 0);
  thirty->AddField(3, 0);
  EXPECT_EQ(thirty->Fields.size(), 1U);
  int index = -1;
  EXPECT_EQ(list.Find(0, index), nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.Find(25, index), nullptr);
  EXPECT_EQ(index, 2);

  pv_test_cases::TTwoBus two;
  TResultListContainerSet set(&two.ps);
  EXPECT_EQ(set.Name(), "");
  EXPECT_EQ(set.Model(), &two.ps);
}

TEST(ResultFramework, HomogeneousFieldsAndPlotChecks) {
  THomogeneousResultListContainer c;
  c.AddResultField(3, 0);
  c.AddResultField(3, 0);
  c.AddResultField(4, 1);
  EXPECT_EQ(c.ResultFields().size(), 2U);
  EXPECT_EQ(c.IndexOfResultField(4, 1), 1);
  EXPECT_EQ(c.IndexOfResultField(4, 0), -1);
  EXPECT_FALSE(c.HasValue(3, 0, 0));  // no results yet
  std::string error;
  const int chart = 0;
  EXPECT_FALSE(c.PlotResults(3, 0, 4, 1, nullptr, error));
  EXPECT_EQ(error, "Logic error in TResultListContainer.plotResults: chartSeries parameter is nil. Please report this "
                   "error to Korvantine Corporation.");
  EXPECT_FALSE(c.PlotResults(5, 0, 4, 1, &chart, error));
  EXPECT_EQ(error.find("specified x field not included in list of result fields."), 49U);
  EXPECT_FALSE(c.PlotResults(3, 0, 4, 0, &chart, error));
  EXPECT_NE(error.find("specified y field"), std::string::npos);
  EXPECT_TRUE(c.PlotResults(3, 0, 4, 1, &chart, error));
  EXPECT_TRUE(error.empty());
  // Out-of-range indexes give nothing.
  TKyPVResultListContainerSet set(nullptr, 5);
  EXPECT_EQ(set.ContainerAt(0), nullptr);
  EXPECT_EQ(set.ContainerAt(-1), nullptr);
  EXPECT_EQ(c.ResultAt(3), nullptr);
}

TEST(ResultFramework, AssignCopiesTheResultsOfAnotherContainer) {
  pv_test_cases::TTwoBus two;
  THomogeneousResultListContainer source({{3, 0}, {4, 0}});
  auto* v = static_cast<TMonitoredResultObject*>(
      source.AddResult(std::make_unique<TMonitoredResultObject>(&source, two.Bus2, 3, 0, false)));
  v->AppendValue(1.0);
  v->AppendValue(0.9);
  auto* pv = static_cast<TKyPVResultObject*>(
      source.AddResult(std::make_unique<TKyPVResultObject>(&source, two.Bus2, 4, 0, true)));
  pv->AppendValue(-0.5);
  pv->Pending = 0.25F;
  pv->ExtraMonitor = true;

  THomogeneousResultListContainer copy;
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  const auto* v2 = dynamic_cast<const TMonitoredResultObject*>(copy.ResultAt(0));
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->Container(), &copy);
  EXPECT_EQ(v2->GetMonitoredObject(), two.Bus2);
  EXPECT_EQ(v2->Values(), (std::vector<double>{1.0, 0.9}));
  // The PV result keeps its kind, its manual and extra-monitor flags and its pending value.
  const auto* pv2 = dynamic_cast<const TKyPVResultObject*>(copy.ResultAt(1));
  ASSERT_NE(pv2, nullptr);
  EXPECT_TRUE(pv2->Manual());
  EXPECT_TRUE(pv2->ExtraMonitor);
  EXPECT_EQ(pv2->Pending, 0.25F);
  EXPECT_EQ(copy.ResultFields(), source.ResultFields());
  // The copies are the copy's own.
  v->AppendValue(0.8);
  EXPECT_EQ(v2->ValueCount(), 2);
  // Assigning again appends; assigning a container to itself changes nothing.
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 2);
  copy.Assign(source);
  EXPECT_EQ(copy.Count(), 4);
  // A homogeneous source without result fields leaves the copy's.
  THomogeneousResultListContainer bare;
  copy.Assign(bare);
  EXPECT_EQ(copy.ResultFields().size(), 2U);
}

TEST(PVMonitoredElements, TheTrackingFlagsChooseFieldAndEnd) {
  pv_test_cases::TTwoBus c;
  TTRLine* line = c.ps.FirstBranch();
  struct TRow {
    TKyObject* Object;
    std::uint16_t Toggle;
    const char* Value;
    std::uint16_t Field;
    int Location;
  };
  const TRow rows[] = {
      {line, 340, "TO-FROM", 132, 1},
      {line, 341, "FROM-TO", 133, 0},
      {line, 1051, "TO-FROM", 149, 1},
      {c.Gen, 337, "YES", 96, 0},
      {c.Sink, 339, "MVR-Min", 350, 0},
  };
  for (const TRow& r : rows) ASSERT_TRUE(r.Object->PutData(r.Toggle, r.Value)) << r.Toggle;
  TKyPVResultListContainerSet set(&c.ps, 5);
  set.BuildMonitoredElements(c.ps);
  auto has = [&set](const TKyObject* o, std::uint16_t f, int loc) {
    for (const TPVMonitoredElement& m : set.MonitoredElements())
      if (m.Element == o && m.Field == f && m.Location == loc) return true;
    return false;
  };
  for (const TRow& r : rows) EXPECT_TRUE(has(r.Object, r.Field, r.Location)) << r.Toggle;
  EXPECT_TRUE(has(c.Bus2, 3, 0));  // the fixture tracks bus 2's voltage
  EXPECT_FALSE(has(line, 132, 0));
  EXPECT_FALSE(has(c.Sink, 349, 0));
  // Result objects: buses, generators, injection groups, branches (then interfaces, shunts,
  // transformers).
  const std::vector<TPVMonitoredElement> order = set.ResultObjectOrder();
  ASSERT_EQ(order.size(), 6U);
  EXPECT_EQ(order[0].Element, c.Bus2);
  EXPECT_EQ(order[1].Element, c.Gen);
  EXPECT_EQ(order[2].Element, c.Sink);
  EXPECT_EQ(order[3].Element, line);
  // The transfer quantities come first, without an element.
  ASSERT_GE(set.MonitoredElements().size(), 3U);
  EXPECT_EQ(set.MonitoredElements()[0].Field, 925);
  EXPECT_EQ(set.MonitoredElements()[2].Field, 927);
}

TEST(PVVoltageChecks, ThePointAlwaysReportsItsLowestBusWhenAsked) {
  pv_test_cases::TOptionsGuard options;
  pv_test_cases::TTwoBus c;
  TPVOptions::setPVCFlagLowVolt(0, true);
  TPVOptions::setPVCFlagLowVolt(1, true);
  c.Bus2->SetVoltPolar(0.99, 0);
  TKyPVResultListContainerSet set(&c.ps, 5);
  TKyPVResultListContainer* base = set.AddScenario(nullptr);
  base->CheckBusVoltages(false, c.ps, 0, 0, 0);
  ASSERT_EQ(base->ViolationCount(), 1);
  EXPECT_EQ(base->WorstViolation()->ViolBus, c.Bus2);
  EXPECT_FLOAT_EQ(base->WorstViolation()->Value, 0.99F);
  TPVOptions::setPVCFlagLowVolt(1, false);
  base->CheckBusVoltages(false, c.ps, 0, 0, 0);
  EXPECT_EQ(base->ViolationCount(), 0);
  // Below the limit set's low-voltage solution cutoff (0.3 pu): listed, and kept by the commit.
  c.Bus2->SetVoltPolar(0.2, 0);
  base->CheckBusVoltages(true, c.ps, 0, 0, 0);
  ASSERT_NE(base->PendingLowVoltageBuses(), nullptr);
  EXPECT_EQ(*base->PendingLowVoltageBuses(), std::vector<TBus*>{c.Bus2});
  base->CommitLowVoltageBuses();
  EXPECT_EQ(base->PendingLowVoltageBuses(), nullptr);
  ASSERT_NE(base->LowVoltageBuses(), nullptr);
  EXPECT_EQ(base->LowVoltageBuses()->size(), 1U);

  // A contingency that excludes the bus from monitoring reports nothing for it.
  TCtgRec* ctg = c.ps.CTGSet().Add(std::make_unique<TCtgRec>("Quiet", &c.ps));
  ctg->UseMonitoringExceptions = 0;
  ctg->MonitoringExceptions().SetException(ctg, c.Bus2, "", ctg_monitor::Exclude);
  TKyPVResultListContainer* quiet = set.AddScenario(ctg);
  c.Bus2->SetVoltPolar(0.2, 0);
  quiet->CheckBusVoltages(false, c.ps, 0, 0, 0);
  EXPECT_EQ(quiet->ViolationCount(), 0);
  ctg->MonitoringExceptions().SetException(ctg, c.Bus2, "", ctg_monitor::Include);
  quiet->CheckBusVoltages(false, c.ps, 0, 0, 0);
  EXPECT_EQ(quiet->ViolationCount(), 1);
}

TEST(PVVoltageChecks, TheRunsFastMonitoringChoosesTheBusesOnceInBusNumberOrder) {
  pv_test_cases::TOptionsGuard options;
  pv_test_cases::TTwoBus c;
  TPVOptions::setPVCFlagLowVolt(0, true);
  TPVOptions::setPVCFlagLowVolt(1, false);
  c.ps.GetBusByNumber(1)->SetVoltPolar(0.5, 0);
  c.Bus2->SetVoltPolar(0.4, 0);
  TKyPVResultListContainerSet set(&c.ps, 5);
  TKyPVResultListContainer* base = set.AddScenario(nullptr);
  const TPVFastMonitoring all(c.ps);
  ASSERT_EQ(all.Buses.size(), 2U);
  EXPECT_EQ(all.Buses[0]->Bus->GetBusNum(), 1);
  base->CheckBusVoltages(false, c.ps, 0, 0, 0, false, &all);
  ASSERT_EQ(base->ViolationCount(), 2);
  EXPECT_EQ(base->Violations().Head()->ViolBus->GetBusNum(), 1);
  // Monitoring switched off for the run's start leaves the buses out for the whole run, even
  // when it comes back on meanwhile (the limit monitoring alone would check them again).
  TLimitSet* limits = c.ps.GetLimitSet(c.Bus2->GetLimitGroup());
  ASSERT_NE(limits, nullptr);
  limits->SetDisabled(true);
  const TPVFastMonitoring none(c.ps);
  limits->SetDisabled(false);
  EXPECT_TRUE(none.Buses.empty());
  base->CheckBusVoltages(false, c.ps, 0, 0, 0, false, &none);
  EXPECT_EQ(base->ViolationCount(), 0);
  base->CheckBusVoltages(false, c.ps, 0, 0, 0);
  EXPECT_EQ(base->ViolationCount(), 2);
}

}  // namespace pv_results_test
}  // namespace ky
