// Fast limit monitoring: which buses, branches and interfaces it watches, the checks at the
// limits, the run flags of contingencies, and the linear screening's monitored branches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/interfaces/InterfaceCase.h"

namespace ky::test {
namespace fast_monitoring_test {

// Each test calls Evaluate first and then looks its elements up. FindLine, FindBus and
// FindInterface answer from the lists that an evaluation builds.
class FastMonitoringTest : public InterfaceCaseTest {
 protected:
  TFastMonitoring& Monitoring() { return ps_.FastMonitoring(); }
  static TFastMonitoring::TBuildOptions Options() { return {}; }
};

// One bus state and the verdict it should give. CountDisconnected goes to the limit set, the
// voltage and the status go to the bus.
struct TBusRow {
  double Voltage;
  bool Connected;
  bool CountDisconnected;
  bool Violating;
};

// Both limits are inclusive: 1.05 and 0.95 violate, 1.0499 and 0.9501 do not. A disconnected bus
// at 0.95 violates only while the limit set counts disconnected buses as low.
TEST_F(FastMonitoringTest, BusesAtTheirLimits) {
  TLimitSet* set = ps_.GetLimitSet(1);
  set->SetPULimits(0.95F, 1.05F);
  Monitoring().Evaluate(Options(), true);
  // The entry is looked up once and read after every later Evaluate, so those calls must update it
  // in place. A rebuild inside the loop could leave this pointer dangling.
  TFastMonBus* entry = Monitoring().FindBus(B(3));
  ASSERT_NE(entry, nullptr);
  // The limits are floats and the voltages doubles. 0.95F lies slightly below 0.95 and 1.05F
  // slightly below 1.05, so a plain double comparison would miss the low limit in the third row.
  const std::vector<TBusRow> rows{
      {1.05, true, false, true},   {1.0499, true, false, false}, {0.95, true, false, true},
      {0.95, false, false, false}, {0.95, false, true, true},    {0.9501, true, false, false},
  };
  for (const TBusRow& row : rows) {
    set->SetLowVoltIncludesDisconnected(row.CountDisconnected);
    B(3)->SetVoltPolar(row.Voltage, 0.04);
    B(3)->SetBusStatus(row.Connected ? 1 : 0);
    Monitoring().Evaluate(Options(), true);
    EXPECT_EQ(entry->Violating, row.Violating) << row.Voltage << " " << row.Connected;
  }
  B(3)->SetBusStatus(1);
  // One bus above 1.05 and one below 0.95, both in area 2. The case-wide counts keep high and low
  // apart, while the area's count adds them to 2.
  B(3)->SetVoltPolar(1.07, 0.04);
  B(4)->SetVoltPolar(0.90, 0.0);
  Monitoring().Evaluate(Options(), true);
  EXPECT_EQ(Monitoring().HighVoltageCount(), 1);
  EXPECT_EQ(Monitoring().LowVoltageCount(), 1);
  EXPECT_EQ(Monitoring().CountViolatingBuses(Area(2)), 2);
  EXPECT_EQ(Monitoring().CountViolatingBuses(Area(1)), 0);
  // A group's limit count field: location 1 the buses, 2 the branches, 3 the interfaces,
  // 0 their sum.
  using groupfield::fBGLimCount;
  bool valid = false;
  EXPECT_EQ(Area(2)->SGGetValue(fBGLimCount, 1, 0, valid), 2);
  EXPECT_TRUE(valid);
  EXPECT_EQ(Area(1)->SGGetValue(fBGLimCount, 1, 0, valid), 0);
  // The expected branch and interface counts are asked of the monitoring itself, so the field
  // checks hold whatever flows the base network has. Only the bus count of 2 is fixed by this
  // test.
  const int lines = Monitoring().CountViolatingLines(Area(2));
  const int faces = Monitoring().CountViolatingInterfaces(Area(2));
  EXPECT_EQ(Area(2)->SGGetValue(fBGLimCount, 2, 0, valid), lines);
  EXPECT_EQ(Area(2)->SGGetValue(fBGLimCount, 3, 0, valid), faces);
  EXPECT_EQ(Area(2)->SGGetValue(fBGLimCount, 0, 0, valid), 2 + lines + faces);
}

TEST_F(FastMonitoringTest, BranchesAndInterfaces) {
  l12_->SetRatingMVA(1, 0.0);
  // With a rating this small an ordinary flow on the branch is over its limit, so the test needs
  // no exact flow.
  l23_->SetRatingMVA(1, 0.01);
  TInterface* i = Add("Watched");
  i->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  i->SetLimit(1, 0.001);
  i->SetMonitorDirection(true);
  TInterface* excluded = Add("Excluded");
  excluded->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  // A negative limit group keeps the interface out of the lists altogether. FindInterface then
  // gives null, not an entry that is merely not violating.
  excluded->SetLimitGroup(-1);
  Monitoring().Evaluate(Options(), true);
  // A branch without a rating is never violating.
  ASSERT_NE(Monitoring().FindLine(l12_), nullptr);
  EXPECT_FALSE(Monitoring().FindLine(l12_)->Violating);
  EXPECT_TRUE(Monitoring().FindLine(l23_)->Violating);
  EXPECT_TRUE(Monitoring().FindInterface(i)->Violating);
  EXPECT_EQ(Monitoring().FindInterface(excluded), nullptr);
  EXPECT_EQ(Monitoring().CountViolatingInterfaces(nullptr), 1);
  // Excluding everything: signs first, then the groups themselves.
  Monitoring().ExcludeAllFromMonitoring(true, true, false, true);
  // With the third argument false the groups end at -1, which is negative but still holds a
  // number. The second call passes true and leaves 0. Elements in either state are left out of the
  // lists.
  EXPECT_EQ(i->GetLimitGroup(), -1);
  EXPECT_EQ(l23_->GetLimitGroup(), -1);
  EXPECT_TRUE(Monitoring().NeedsRebuild());
  Monitoring().ExcludeAllFromMonitoring(true, true, true, true);
  EXPECT_EQ(i->GetLimitGroup(), 0);
  EXPECT_EQ(B(1)->GetLimitGroup(), 0);
  Monitoring().Evaluate(Options(), true);
  EXPECT_TRUE(Monitoring().Lines().empty());
  EXPECT_TRUE(Monitoring().Interfaces().empty());
}

// Asking for a count evaluates by itself when a rebuild is pending, as it is on a fresh case, and
// clears the pending state. Otherwise it answers from the last check.
TEST_F(FastMonitoringTest, CountsEvaluateOnlyWhenARebuildIsPending) {
  l23_->SetRatingMVA(1, 0.01);
  EXPECT_TRUE(Monitoring().NeedsRebuild());
  EXPECT_EQ(Monitoring().CountViolatingLines(nullptr), 1);
  EXPECT_FALSE(Monitoring().NeedsRebuild());
  // The counts reflect the last check until the lists are rebuilt.
  l23_->SetRatingMVA(1, 10.0);
  // The branch is now far below its rating of 10, yet the count stays at 1, because a new rating
  // does not request a rebuild. Whoever changes limits and wants fresh counts has to call
  // SetNeedsRebuild.
  EXPECT_EQ(Monitoring().CountViolatingLines(nullptr), 1);
  Monitoring().SetNeedsRebuild(true);
  EXPECT_EQ(Monitoring().CountViolatingLines(nullptr), 0);
}

// Each entry holds an initial flag and a run flag. A contingency's list changes only the run flag,
// so restoring means copying the initial one back.
TEST_F(FastMonitoringTest, RunFlagsOfAContingencyReturnToTheInitialOnes) {
  l23_->SetRatingMVA(1, 0.01);
  TInterface* i = Add("I");
  i->SetLimit(1, 1.0);
  i->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  Monitoring().Evaluate(Options(), true);
  TSpecialMonitoringList list;
  // The second value is the new state in reverse: 1 switches the element's monitoring off, 0
  // switches it on.
  list.Entries.push_back({l23_, 1});
  list.Entries.push_back({B(2), 1});
  list.Entries.push_back({l45_, 0});
  l45_->SetLimitGroup(-1);  // not monitored at first: added by the list
  TFastMonitoring::TBuildOptions options;
  options.Mode = 2;
  options.Special = &list;
  options.StorePointers = true;
  // The lists already exist from the first evaluation, made while l45_ was still monitored.
  // Without this request they would stand, and the new limit group and the special list would not
  // be taken up.
  Monitoring().SetNeedsRebuild(true);
  Monitoring().Evaluate(options, true);
  // StorePointers makes the evaluation write each element's entry back into the list. The checks
  // here read l45_ through that pointer.
  ASSERT_NE(list.Entries[2].FastEntry, nullptr);
  EXPECT_FALSE(list.Entries[2].FastEntry->InitialMonitorStatus);
  // Mode 2 switches everything off first; the list turns its elements on and off.
  EXPECT_FALSE(Monitoring().FindLine(l23_)->RunMonitorStatus);
  EXPECT_FALSE(Monitoring().FindBus(B(2))->RunMonitorStatus);
  EXPECT_TRUE(Monitoring().FindLine(l45_)->RunMonitorStatus);
  EXPECT_FALSE(Monitoring().FindInterface(i)->RunMonitorStatus);
  Monitoring().RestoreRunFlags(nullptr);
  for (const auto& e : Monitoring().Lines()) EXPECT_EQ(e->RunMonitorStatus, e->InitialMonitorStatus);
  for (const auto& e : Monitoring().Buses()) EXPECT_EQ(e->RunMonitorStatus, e->InitialMonitorStatus);
  for (const auto& e : Monitoring().Interfaces()) EXPECT_EQ(e->RunMonitorStatus, e->InitialMonitorStatus);
  // The same list is applied again to restored flags, this time to undo it through the list
  // itself. l23_ goes on, off, on, and l45_ goes off, on, off, so each ends at its initial flag.
  Monitoring().ApplySpecialMonitoring(list, false);
  EXPECT_FALSE(Monitoring().FindLine(l23_)->RunMonitorStatus);
  Monitoring().RestoreRunFlags(&list);
  EXPECT_TRUE(Monitoring().FindLine(l23_)->RunMonitorStatus);
  EXPECT_FALSE(Monitoring().FindLine(l45_)->RunMonitorStatus);
}

// A branch can be watched for several reasons at once: for its own limit, as part of an interface,
// or as a contingency branch. It gets a single entry whose flags combine those reasons.
TEST_F(FastMonitoringTest, TheLinearScreeningMonitorsEachBranchOnce) {
  TInterface* i = Add("I");
  i->SetLimit(1, 1.0);
  i->AddElement(KyIntElemBranch, l23_, nullptr, false, true, 1.0F);
  i->AddElement(KyIntElemBranch, l45_, nullptr, false, true, 1.0F);
  l45_->SetLimitGroup(-1);
  // This monitor is separate from the case's own, so its options and lists do not disturb that
  // one. It is evaluated before the screening is built from it.
  TFastMonitoring source(&ps_);
  TFastMonitoring::TBuildOptions options;
  options.Application = 4;
  options.Buses = false;
  source.Evaluate(options, false);
  TDCFastMonitoring dc(&ps_, 4, 1, {l34_, l23_}, &source);
  const auto& lines = dc.DCMonLines();
  // Returns the first entry of a branch, so it cannot reveal a duplicate. The count over all lines
  // further down does that.
  auto entry = [&](const TTRLine* b) -> const TDCFastMonLine* {
    for (const auto& l : lines)
      if (l->Branch == b) return l.get();
    return nullptr;
  };
  ASSERT_NE(entry(l23_), nullptr);
  EXPECT_EQ(entry(l23_)->InitialFlags, KyDCMonDirect | KyDCMonInterface | KyDCMonContingency);
  // l45_ is excluded by its limit group but is an element of the interface, whose flow needs it.
  // It is therefore listed with the interface flag alone and not checked against its own limit.
  EXPECT_EQ(entry(l45_)->InitialFlags, KyDCMonInterface);
  EXPECT_FALSE(entry(l45_)->MonitoredDirectly);
  EXPECT_EQ(entry(l34_)->InitialFlags, KyDCMonDirect | KyDCMonContingency);
  int count = 0;
  for (const auto& l : lines) count += l->Branch == l23_ ? 1 : 0;
  EXPECT_EQ(count, 1);
  // The index stored on the branch is its position in this list, so reordering the list without
  // renumbering the branches would break the lookup.
  EXPECT_EQ(lines[static_cast<std::size_t>(l45_->GetLODFIndex())]->Branch, l45_);
  EXPECT_GT(dc.DCMonLinesCode(), 0.0);
  // Contingency lists change the run flags; restoring undoes all of them.
  TSpecialMonitoringList list;
  list.Entries.push_back({l23_, 1});
  list.Entries.push_back({i, 1});
  dc.SetSpecMonPointers({&list});
  ASSERT_NE(list.Entries[1].DCInterface, nullptr);
  dc.SetRunMonitorStatus(list, true);
  // The list switches off both l23_ and the interface that contains it, so the direct and the
  // interface reason both go. The contingency reason stays, since the list does not touch it.
  EXPECT_EQ(entry(l23_)->RunFlags, KyDCMonContingency);
  EXPECT_EQ(dc.DCMonInterfaces().front()->RunFlags, 0);
  dc.RestoreRunMonitorStatusToInitialStatus(nullptr);
  for (const auto& l : lines) EXPECT_EQ(l->RunFlags, l->InitialFlags);
  EXPECT_EQ(dc.DCMonInterfaces().front()->RunFlags, dc.DCMonInterfaces().front()->InitialFlags);
}

}  // namespace fast_monitoring_test
}  // namespace ky::test
