// The linear contingency run: its monitoring set-ups and the two screenings into the
// contingency records' violations, against DC power flows with the actions really applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LinearContingency.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/TLR.h"
#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"

namespace ky {
namespace linear_contingency_test {

// The contingency options a test changes, put back afterwards.
class TCTGOptionValues {
 public:
  // Reads the three values when the fixture is constructed, which gtest does before it calls
  // SetUp, so what is kept are the values from before the test's own settings.
  TCTGOptionValues()
      : store_(TCTGOptions::getCTGStoreLODFS()),
        method_(TCTGOptions::getCTG_CalculationMethod()),
        model_(TCTGOptions::getReactivePowerModel()) {}
  // Runs also when an ASSERT ends a test early, since gtest still destroys the fixture. The
  // setters' message argument is ignored here.
  ~TCTGOptionValues() {
    std::string m;
    TCTGOptions::setCTGStoreLODFS(store_, m);
    TCTGOptions::setCTG_CalculationMethod(method_, m);
    TCTGOptions::setReactivePowerModel(model_, m);
  }
  // A copy would write the kept values back a second time, at whatever moment it was destroyed.
  TCTGOptionValues(const TCTGOptionValues&) = delete;
  TCTGOptionValues& operator=(const TCTGOptionValues&) = delete;

 private:
  int store_;
  int method_;
  int model_;
};

class LinearContingencyTest : public ::testing::Test {
 protected:
  // The order matters: the options come first, then a solve, then the ratings, which are derived
  // from the solved flows. A test that changes a rating, a limit group or a status afterwards
  // departs from this starting point on purpose.
  void SetUp() override {
    solution_.Values().DCPFMode = true;  // the base flows are DC flows
    ps_ = sensitivity_test_case::ReadCase118();
    ASSERT_NE(ps_, nullptr);
    std::string m;
    TCTGOptions::setCTG_CalculationMethod(1, m);
    TCTGOptions::setCTGStoreLODFS(0, m);
    TCTGOptions::setReactivePowerModel(0, m);
    // Every branch monitored in contingencies at 60 % of its rating, so that outages violate.
    TLimitSet* set = ps_->GetLimitSet(1);
    ASSERT_NE(set, nullptr);
    set->SetLinePercent(0.6F);
    Solve();
    // Ratings a little above the base flows: outages overload their neighbours.
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
      b->SetLimitGroup(1);
      // A base flow of 1.00 per unit gives a rating of (1.05 + 0.01) / 0.6 = 1.767, so the
      // contingency limit is 1.06: five percent and 0.01 above the flow. The 0.01 keeps the limit
      // of a branch without flow above zero. Slot 1 is the one LimitMW reads.
      b->SetRatingMVA(1, (std::fabs(b->GetMWFlowAtBus(b->GetFromBus(), true)) * 1.05 + 0.01) / 0.6);
    }
  }

  // The reference flows and angles of these tests come from this solve, with the phase shifter
  // check switched off. Call it after every status change, or the flows read next still belong to
  // the former topology.
  void Solve() {
    TSolutionOptionsScope scope;
    scope.Values().ChkPhaseShifters = false;
    SolveDCPowerFlow(*ps_, false);
  }

  // Signed from-end flows in per unit. An open or de-energized branch is entered with 0 rather
  // than left out, so a lookup by any branch of the case succeeds.
  std::map<const TTRLine*, double> Flows() {
    std::map<const TTRLine*, double> flows;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      flows[b] = b->IsClosed() && b->IsEnergized() ? b->GetMWFlowAtBus(b->GetFromBus(), true) : 0.0;
    return flows;
  }

  // Parses the lines into actions and hands the record to the case's contingency set, which owns
  // it from then on. Create the records before preparing the monitoring, because that step also
  // numbers the branches their actions switch.
  TCtgRec& Record(const std::vector<std::string>& lines) {
    auto record = std::make_unique<TCtgRec>("c" + std::to_string(ps_->CTGSet().Count()), ps_.get());
    for (const std::string& line : lines) {
      std::string message;
      std::unique_ptr<TCTGElement> action;
      // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void. A
      // line that does not parse fails the test but is left out of the record.
      EXPECT_TRUE(ParseAction(TCTGElementClassKind::Contingency, *ps_, line, false, message, action)) << line << message;
      if (action) record->Actions().Append(std::move(action));
    }
    return *ps_->CTGSet().Add(std::move(record));
  }

  static std::string Text(const TTRLine* b) { return sensitivity_test_case::BranchText(b); }
  TTRLine* MeshBranch(int skip) const { return sensitivity_test_case::MeshBranch(*ps_, skip); }
  // The last online unit above 100 MW off the slack; the slack makes up what it loses.
  TGen* LostUnit() const {
    TGen* lost = nullptr;
    for (TGen* g : ps_->Gens()) {
      // A side effect the callers rely on: with the participation factors at zero no other unit
      // shares the make-up, so it falls to the slack as in the reference power flow. Call this
      // before screening.
      g->SetParFac(0, 0);
      if (g->IsOnline(false) && g->GetMW(false) > 1.0 && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack) lost = g;
    }
    return lost;
  }
  // The contingency limit (MW) of the branch: its rating times 60 %.
  static double LimitMW(const TTRLine* b) { return b->GetRatingMVA(1) * 0.6 * GetSBase(); }

  // The branch violations of the record by branch: value (MW).
  static std::map<const TKyObject*, const TLimitViol*> BranchViolations(const TCtgRec& record) {
    // The map points into the record's own chain, so it must not be used after the record is
    // screened again. Should a branch occur twice, the later entry stands.
    std::map<const TKyObject*, const TLimitViol*> found;
    for (const TLimitViol* v = record.ViolationChain.Head(); v; v = v->Next)
      if (lv_kind::IsBranch(v->Kind)) found[v->Element] = v;
    return found;
  }

  // The violations equal the DC power flow after Apply: every monitored closed branch at or
  // above its limit (Strict: above it) is there with its flow, no other.
  void ExpectViolationsOfThePowerFlow(const TCtgRec& record, const std::function<void()>& apply,
                                      const std::function<void()>& undo, bool strict) {
    // The record must have been screened already; this solve only supplies the flows to compare it
    // with.
    apply();
    Solve();
    const std::map<const TTRLine*, double> after = Flows();
    // The case is put back and solved before the first check, so an ASSERT below cannot leave the
    // outage in place, and the caller goes on with base-case flows.
    undo();
    Solve();
    const auto found = BranchViolations(record);
    int expected = 0;
    for (const auto& [b, flow] : after) {
      const double mw = std::fabs(flow) * GetSBase();
      const double limit = LimitMW(b);
      // The margin of 1e-6 MW decides flows at the limit. With a limit of 106 MW, a flow of
      // exactly 106 counts as violating when not strict and as within the limit when strict.
      const bool violating = limit > 0 && (strict ? mw > limit + 1e-6 : mw >= limit - 1e-6);
      const auto it = found.find(b);
      if (!violating) {
        // A flow within 1e-4 MW of its limit may fall on either side through rounding, so a report
        // of it is accepted here.
        EXPECT_TRUE(it == found.end() || std::fabs(mw - limit) < 1e-4) << Text(b) << mw << " " << limit;
        continue;
      }
      ++expected;
      ASSERT_TRUE(it != found.end()) << Text(b) << mw << " " << limit;
      // The tolerance is 0.001 MW up to 100 MW and grows in proportion above that, to 0.005 MW at
      // 500 MW.
      EXPECT_NEAR(it->second->Value, mw, 1e-3 * std::max(1.0, mw / 100.0)) << Text(b);
      EXPECT_NEAR(it->second->Limit, limit, 1e-3) << Text(b);
      EXPECT_EQ(it->second->Direction, flow >= 0 ? 1 : -1) << Text(b);
    }
    // Without a violation the loop would have compared nothing and the test would pass empty.
    EXPECT_GT(expected, 0);
    // The count also catches reports beyond those the loop looked up.
    EXPECT_EQ(record.NBranchViol, expected);
  }

  // Members are built in this order and destroyed in reverse: the option values are read first and
  // written back last, after the case is gone.
  TCTGOptionValues options_;
  TSolutionOptionsScope solution_;
  std::unique_ptr<TPowerSystem> ps_;
};

TEST_F(LinearContingencyTest, TheDCFastMonitoringNumbersMonitoredAndSwitchedBranches) {
  TTRLine* a = MeshBranch(3);
  TTRLine* c = MeshBranch(10);
  ASSERT_TRUE(a && c);
  // This has to come before the preparation below, which derives the flags from the limit groups
  // and from the contingencies' actions.
  c->SetLimitGroup(0);  // not monitored, but switched by a contingency
  Record({Text(a) + "OPEN", Text(c) + "OPEN"});
  PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, false);
  TDCFastMonitoring* dc = ps_->DCFastMonitoring();
  ASSERT_NE(dc, nullptr);
  int direct = 0;
  for (std::size_t i = 0; i < dc->DCMonLines().size(); ++i) {
    const TDCFastMonLine& line = *dc->DCMonLines()[i];
    // A branch's LODF index is its position in the list, which is what lets the checks below go
    // from a branch straight to its line.
    EXPECT_EQ(line.Branch->GetLODFIndex(), static_cast<std::int32_t>(i));
    if (line.InitialFlags & KyDCMonDirect) ++direct;
  }
  EXPECT_GT(direct, 100);
  const TDCFastMonLine& switchedOnly = *dc->DCMonLines()[static_cast<std::size_t>(c->GetLODFIndex())];
  EXPECT_EQ(switchedOnly.Branch, c);
  // Compared for equality and not as a bit test: the direct flag must be absent as well.
  EXPECT_EQ(switchedOnly.InitialFlags, KyDCMonContingency);
  EXPECT_EQ(dc->DCMonLines()[static_cast<std::size_t>(a->GetLODFIndex())]->InitialFlags,
            KyDCMonDirect | KyDCMonContingency);

  // The LODF monitored-line list has the same roles.
  BuildLODFMonitoredLines(*ps_, ps_->CTGSet());
  const auto& list = ps_->CTGSet().LODFMonitoredLines();
  // A branch outside the list would have a negative index, which the cast to size_t would turn
  // into a huge subscript.
  ASSERT_GE(c->GetLODFIndex(), 0);
  EXPECT_EQ(list[static_cast<std::size_t>(c->GetLODFIndex())]->RunFlags, KyDCMonContingency);
  EXPECT_EQ(list[static_cast<std::size_t>(a->GetLODFIndex())]->RunFlags, KyDCMonDirect | KyDCMonContingency);
}

TEST_F(LinearContingencyTest, DCScreeningRecordsTheViolationsOfTheDCPowerFlow) {
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(40);
  TGen* lost = LostUnit();
  ASSERT_TRUE(a && b && lost);
  TCtgRec& one = Record({Text(a) + "OPEN"});
  TCtgRec& two = Record({Text(a) + "OPEN", Text(b) + "OPEN"});
  TCtgRec& gen = Record({"GEN " + std::to_string(lost->GetBus()->GetBusNum()) + " " + lost->GetID() + " OPEN",
                         Text(b) + "OPEN"});
  // Prepared once the three records exist, so that the branches they open are among the numbered
  // lines.
  PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, false);
  TLinearContingencyScreening screening(*ps_);
  // Passed by reference: true asks the first screening to factorize, and the flag comes back
  // false, so the two later records work with the same factors.
  bool refactor = true;
  for (TCtgRec* r : {&one, &two, &gen}) ASSERT_TRUE(screening.ScreenContingencyDC(*r, refactor, false));
  EXPECT_FALSE(refactor);
  EXPECT_EQ(ps_->CTGSet().GetViolationTotal(), one.NBranchViol + two.NBranchViol + gen.NBranchViol);
  EXPECT_GT(one.RankValue0, 0.0F);

  // The DC screening counts a flow exactly at its limit as a violation, hence the non-strict
  // comparison.
  ExpectViolationsOfThePowerFlow(one, [&] { a->SetStatus(0); }, [&] { a->SetStatus(1); }, false);
  ExpectViolationsOfThePowerFlow(two, [&] { a->SetStatus(0); b->SetStatus(0); },
                                 [&] { a->SetStatus(1); b->SetStatus(1); }, false);
  ExpectViolationsOfThePowerFlow(gen, [&] { lost->SetStatus(0); b->SetStatus(0); },
                                 [&] { lost->SetStatus(1); b->SetStatus(1); }, false);

  // Every violation of one outage carries its outage factor as its sensitivity row; with two
  // outages a row of two.
  TLODFCalculator calc;
  // The calculator needs the base case, which the comparisons above have restored. The outage
  // angles of the branch must be computed before its factors can be read.
  ASSERT_TRUE(calc.Prepare(*ps_, false, false));
  ASSERT_TRUE(calc.ComputeOutageAngles(a, KyLODFOutage));
  for (const auto& [element, v] : BranchViolations(one)) {
    const auto* d = dynamic_cast<const TDCCALimitViol*>(v);
    ASSERT_TRUE(d && d->Sensitivities);
    bool ok = true;
    // The sensitivity row counts from 1. With a single outage its one entry is the factor of the
    // opened branch on the violated one.
    EXPECT_NEAR(d->Sensitivities->Get(1), calc.LODFValue(*static_cast<const TTRLine*>(element), ok), 1e-12);
  }
  for (const auto& [element, v] : BranchViolations(two))
    EXPECT_EQ(dynamic_cast<const TDCCALimitViol*>(v)->Sensitivities->Count(), 2);

  // The record keeps the flow change of its injection changes on each monitored line (the
  // lost unit's, the slack taking it up); outages alone leave none.
  EXPECT_EQ(one.InjectionChangeFlows, nullptr);
  ASSERT_NE(gen.InjectionChangeFlows, nullptr);
  const auto& lines = ps_->DCFastMonitoring()->DCMonLines();
  ASSERT_EQ(gen.InjectionChangeFlows->size(), lines.size());
  const std::map<const TTRLine*, double> before = Flows();
  // Only the unit is taken off here although the record also opens a branch: the stored changes
  // cover the injections alone and leave the outage out.
  lost->SetStatus(0);
  Solve();
  const std::map<const TTRLine*, double> after = Flows();
  lost->SetStatus(1);
  Solve();
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TTRLine* line = lines[l]->Branch;
    // Lines that are only switched by a contingency, or are open, get no stored change and must
    // read as exactly zero.
    if ((lines[l]->RunFlags & (KyDCMonDirect | KyDCMonInterface)) == 0 || !line->IsClosed()) {
      EXPECT_EQ(InjectionChangeFlow(gen, static_cast<int>(l)), 0.0) << Text(line);
      continue;
    }
    EXPECT_NEAR(InjectionChangeFlow(gen, static_cast<int>(l)), after.at(line) - before.at(line), 1e-5) << Text(line);
  }
  // An index one past the end reads as zero, and so does any index once the flows have been freed.
  EXPECT_EQ(InjectionChangeFlow(gen, static_cast<int>(lines.size())), 0.0);
  FreeInjectionChangeFlows(gen);
  EXPECT_EQ(InjectionChangeFlow(gen, 0), 0.0);
}

TEST_F(LinearContingencyTest, TheAngleUpdateLeavesThePostContingencyAngles) {
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(40);
  TGen* lost = LostUnit();
  ASSERT_TRUE(a && b && lost);
  TCtgRec& record = Record({Text(a) + "OPEN", Text(b) + "OPEN",
                            "GEN " + std::to_string(lost->GetBus()->GetBusNum()) + " " + lost->GetID() + " OPEN"});
  record.SetSkip(true);  // the angle update screens it all the same
  PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, true);
  // The reference angles come from a real solve with the three actions applied. The statuses are
  // then put back and the case solved again, because the screening has to start from the base
  // case.
  a->SetStatus(0);
  b->SetStatus(0);
  lost->SetStatus(0);
  Solve();
  std::vector<double> expected;
  for (TBus* bus : ps_->Buses()) expected.push_back(bus->GetAngleRad());
  a->SetStatus(1);
  b->SetStatus(1);
  lost->SetStatus(1);
  Solve();
  TLinearContingencyScreening screening(*ps_);
  bool refactor = true;
  // Without the angle update a skipped record is turned down and the call returns false; with it
  // the same record is screened.
  EXPECT_FALSE(screening.ScreenContingencyDC(record, refactor, false));
  ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, true));
  std::size_t k = 0;
  // The counter relies on the buses being walked in the same order as when the expected angles
  // were collected.
  for (TBus* bus : ps_->Buses()) EXPECT_NEAR(bus->GetAngleRad(), expected[k++], 1e-8) << bus->GetBusNum();
}

TEST_F(LinearContingencyTest, StoredFactorsServeTheNextRunWhileNothingChanged) {
  std::string m;
  TCTGOptions::setCTGStoreLODFS(1, m);
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(40);
  ASSERT_TRUE(a && b);
  TCtgRec& record = Record({Text(a) + "OPEN", Text(b) + "OPEN"});
  // Each run makes a new screening object, so factors can be reused only if they were kept outside
  // it, on the branches. The values are copied out because the next run replaces the record's
  // violations.
  auto run = [&](int expectedComputed) {
    PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, false);
    TLinearContingencyScreening screening(*ps_);
    bool refactor = true;
    EXPECT_TRUE(screening.ScreenContingencyDC(record, refactor, false));
    EXPECT_EQ(screening.ComputedFactorVectors(), expectedComputed);
    std::map<const TKyObject*, double> values;
    for (const auto& [element, v] : BranchViolations(record)) values[element] = v->Value;
    return values;
  };
  // Two opened branches need two factor vectors. The second run finds both stored and computes
  // none.
  const auto first = run(2);
  EXPECT_EQ(a->StoredLODFs().size(), ps_->DCFastMonitoring()->DCMonLines().size());
  const auto second = run(0);
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [element, value] : first) EXPECT_NEAR(second.at(element), value, 1e-3);
  // A changed case computes them again; without the option nothing is kept.
  TTRLine* c = MeshBranch(20);
  // Opening a third branch changes the topology, so the stored factors no longer fit and both
  // vectors are computed again.
  c->SetStatus(0);
  Solve();
  run(2);
  c->SetStatus(1);
  Solve();
  // With the option off the run computes both vectors itself, and it also drops what earlier runs
  // had stored.
  TCTGOptions::setCTGStoreLODFS(0, m);
  run(2);
  EXPECT_TRUE(a->StoredLODFs().empty());
  EXPECT_FALSE(ps_->CTGSet().GetLODFStored());
}

TEST_F(LinearContingencyTest, ContingencyOverloadsAreTheFlowgatesOfTheMultipleTLR) {
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(40);
  ASSERT_TRUE(a && b);
  TCtgRec& record = Record({Text(a) + "OPEN", Text(b) + "OPEN"});
  // Nothing has been screened yet, so there are no overloads to turn into flowgates.
  EXPECT_TRUE(CollectTLRFlowgates(*ps_, KyTLRScopeBoth, KyTLRCtgOverload).empty());
  PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, false);
  TLinearContingencyScreening screening(*ps_);
  bool refactor = true;
  ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, false));
  const auto violated = BranchViolations(record);
  const std::vector<TKyObject*> flowgates = CollectTLRFlowgates(*ps_, KyTLRScopeBoth, KyTLRCtgOverload);
  // Equal sizes together with the membership check below tie the flowgates to the violated
  // branches. The interface scope must leave these branches out.
  ASSERT_EQ(flowgates.size(), violated.size());
  for (TKyObject* f : flowgates) EXPECT_EQ(violated.count(f), 1U);
  EXPECT_TRUE(CollectTLRFlowgates(*ps_, KyTLRScopeInterfaces, KyTLRCtgOverload).empty());

  // ETLR: the flowgates' TLR signed by the direction of their overloads.
  std::string error;
  ASSERT_TRUE(CalculateMultipleTLR(*ps_, true, KyTLRScopeBranches, error, nullptr, false, KyTLRCtgOverload,
                                   KyLinearMethodDC)) << error;
  std::vector<double> expected(static_cast<std::size_t>(ps_->BusCount()), 0.0);
  for (TKyObject* f : flowgates) {
    std::vector<double> values;
    ASSERT_TRUE(CalculateTLR(*ps_, false, nullptr, &values, true, error, true, f, KyLinearMethodDC)) << error;
    // An overload against the branch's from-to direction counts negatively: a bus sensitivity of
    // 0.2 then adds -0.2 to the sum.
    const double sign = violated.at(f)->Direction;
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] += sign * values[i];
  }
  // Buses are numbered from 1 and the summed vector from 0, hence the shift by one.
  for (int i = 1; i <= ps_->BusCount(); ++i)
    EXPECT_NEAR(ps_->GetBus(i)->GetETLR(), expected[static_cast<std::size_t>(i - 1)], 1e-5) << i;
}

struct TExceptionRow {
  const char* Name;
  std::uint8_t Mode;      // 0 Use, 1 Ignore, 2 Only
  std::uint8_t Status;    // of the exception on the worst violated branch
  bool WorstReported;
  bool OthersReported;
};

TEST_F(LinearContingencyTest, MonitoringExceptionsOfTheContingencyDecideWhatIsChecked) {
  TTRLine* a = MeshBranch(3);
  ASSERT_NE(a, nullptr);
  TCtgRec& record = Record({Text(a) + "OPEN"});
  PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, false);
  TLinearContingencyScreening screening(*ps_);
  bool refactor = true;
  ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, false));
  // (Values copied: the record's next screening frees its violations.)
  std::map<const TKyObject*, double> all;
  TTRLine* worst = nullptr;
  double ratio = 0;
  for (const auto& [element, v] : BranchViolations(record)) {
    all[element] = v->Value;
    // The worst branch is the one with the largest flow relative to its own limit, not the one
    // with the largest flow.
    if (v->Value / v->Limit > ratio) {
      ratio = v->Value / v->Limit;
      worst = static_cast<TTRLine*>(const_cast<TKyObject*>(element));
    }
  }
  // With a single violation there would be no other branch on which to see the effect of an
  // exception.
  ASSERT_GE(all.size(), 2U);
  const std::vector<TExceptionRow> rows{
      {"use, excluded", 0, ctg_monitor::Exclude, false, true},
      {"use, default", 0, ctg_monitor::Default, true, true},
      {"ignore", 1, ctg_monitor::Exclude, true, true},
      {"only, included", 2, ctg_monitor::Include, true, false},
      {"only, excluded", 2, ctg_monitor::Exclude, false, false},
  };
  for (const TExceptionRow& row : rows) {
    // The previous row's exception has to go first, as the rows share one record.
    record.MonitoringExceptions().Clear();
    record.MonitoringExceptions().SetException(&record, worst, "", row.Status);
    record.UseMonitoringExceptions = row.Mode;
    ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, false)) << row.Name;
    const auto found = BranchViolations(record);
    EXPECT_EQ(found.count(worst) == 1, row.WorstReported) << row.Name;
    // Counts the violations other than the worst. If five were found at first, "use, excluded"
    // must leave 4 - 0 = 4 and "only, included" must leave 1 - 1 = 0.
    EXPECT_EQ(found.size() - found.count(worst), row.OthersReported ? all.size() - 1 : 0U) << row.Name;
    // The flags are back for the next contingency.
    for (const auto& line : ps_->DCFastMonitoring()->DCMonLines()) ASSERT_EQ(line->RunFlags, line->InitialFlags);
  }
  // An element listed by the optimal power flow is reported just below its limit.
  record.MonitoringExceptions().Clear();
  TTRLine* listed = worst;
  const double flow = all.at(worst);
  // Puts the limit at flow / 1.0001, just under the flow: for 106 MW about 105.99 MW. The margin
  // of one in ten thousand is far wider than the rounding of the cast to float.
  listed->SetRatingMVA(1, static_cast<float>(flow / 0.6 / GetSBase() / 1.0001));
  ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, false));
  EXPECT_EQ(BranchViolations(record).count(listed), 1U);  // at 1.0001 of the limit: violating
  listed->SetRatingMVA(1, static_cast<float>(flow / 0.6 / GetSBase() * 1.0001));
  // The limit now lies just above the flow, and the monitoring is prepared again before the
  // screening that must find no violation.
  PrepareDCFastMonitoring(*ps_, ps_->CTGSet(), 4, false);
  ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, false));
  EXPECT_EQ(BranchViolations(record).count(listed), 0U);
  // The flow is still below its limit; only this callback brings the branch back into the report,
  // marked to be kept always.
  screening.ListedNearLimit = [&](const TCtgRec&, const TKyObject& element) { return &element == listed; };
  ASSERT_TRUE(screening.ScreenContingencyDC(record, refactor, false));
  ASSERT_EQ(BranchViolations(record).count(listed), 1U);
  EXPECT_TRUE(BranchViolations(record).at(listed)->IncludeAlways());
}

TEST_F(LinearContingencyTest, FastScreeningChecksTheFastMonitoringWithItsMeasure) {
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(40);
  ASSERT_TRUE(a && b);
  TCtgRec& record = Record({Text(a) + "OPEN", Text(b) + "OPEN"});
  // The fast screening works from the LODF monitored-line list, so this is built here in place of
  // the DC fast monitoring.
  BuildLODFMonitoredLines(*ps_, ps_->CTGSet());
  TLinearContingencyScreening screening(*ps_);
  bool refactor = true;
  ASSERT_TRUE(screening.ScreenContingencyFast(record, refactor));
  struct TEstimate {
    TTRLine* Branch;
    double MW;  // signed from-end estimate, per unit
  };
  std::vector<TEstimate> mw;
  // Turns each reported magnitude back into a signed per-unit flow, 106 MW with direction -1
  // becoming -1.06, and copies it, since the screenings below replace the violations.
  for (const auto& [element, v] : BranchViolations(record))
    mw.push_back({static_cast<TTRLine*>(const_cast<TKyObject*>(element)), v->Value / GetSBase() * v->Direction});

  // MVA: each end's MW estimate with its present Mvar; the larger end is reported.
  std::string m;
  TCTGOptions::setReactivePowerModel(2, m);
  ASSERT_TRUE(screening.ScreenContingencyFast(record, refactor));
  const auto mva = BranchViolations(record);
  ASSERT_FALSE(mw.empty());
  for (const TEstimate& e : mw) {
    // The MVA magnitude is never below the MW it contains, so a branch over its limit in MW must
    // be reported again.
    ASSERT_EQ(mva.count(e.Branch), 1U);
    const double from = std::hypot(e.MW, e.Branch->GetMvarFlowAtBus(e.Branch->GetFromBus(), false));
    const double to = std::hypot(e.MW, e.Branch->GetMvarFlowAtBus(e.Branch->GetToBus(), false));
    EXPECT_NEAR(mva.at(e.Branch)->Value, std::max(from, to) * GetSBase(), 1e-3 * std::max(1.0, from * 100));
    // When both ends carry the same MVA the from end is reported.
    EXPECT_EQ(mva.at(e.Branch)->ViolBus, from >= to ? e.Branch->GetFromBus() : e.Branch->GetToBus());
  }
  TCTGOptions::setReactivePowerModel(0, m);

  // Amps: lines rated in amps (the limit set's choice, the option allowing it) report amps at
  // the reported end's voltage.
  const bool allowAmps = TCTGOptions::getAllowAmpLimits();
  // The fixture's kept options do not include this one, so the test reads it beforehand and writes
  // it back itself.
  TCTGOptions::setAllowAmpLimits(true);
  ps_->GetLimitSet(1)->SetAmpMVA(0);
  // The list is built again after each change of the rating unit, here and when the limit set
  // returns to its former unit.
  BuildLODFMonitoredLines(*ps_, ps_->CTGSet());
  ASSERT_TRUE(screening.ScreenContingencyFast(record, refactor));
  TCTGOptions::setAllowAmpLimits(allowAmps);
  ps_->GetLimitSet(1)->SetAmpMVA(1);
  BuildLODFMonitoredLines(*ps_, ps_->CTGSet());
  int amps = 0;
  const auto found = BranchViolations(record);
  for (const TEstimate& e : mw) {
    // The record still holds the amp screening's violations, as nothing has been screened since.
    // Branches reported in another unit are passed over.
    if (!found.count(e.Branch) || found.at(e.Branch)->Kind != lv_kind::BranchAmp) continue;
    const TLimitViol& v = *found.at(e.Branch);
    const TBus& end = *v.ViolBus;
    // Amps are MW / (kV * sqrt 3) * 1000 at the end's actual voltage: 106 MW at 138 kV and 1.0 per
    // unit give about 443 A, and at 0.95 per unit about 467 A.
    EXPECT_NEAR(v.Value, std::fabs(e.MW) * GetSBase() / (end.GetNomVolt() * end.GetVoltPU()) / std::sqrt(3.0) * 1000.0,
                1e-2);
    // The limit is converted at the from bus's nominal voltage, so a low voltage raises the
    // reported amps but not the limit.
    EXPECT_NEAR(v.Limit, LimitMW(e.Branch) / e.Branch->GetFromBus()->GetNomVolt() / std::sqrt(3.0) * 1000.0, 1e-2);
    ++amps;
  }
  // Makes sure at least one branch was really compared in amps.
  EXPECT_GT(amps, 0);

  // Screened once more in MW, because the record still holds amps. The comparison is strict since
  // the fast screening reports only flows above their limit.
  ASSERT_TRUE(screening.ScreenContingencyFast(record, refactor));
  ExpectViolationsOfThePowerFlow(record, [&] { a->SetStatus(0); b->SetStatus(0); },
                                 [&] { a->SetStatus(1); b->SetStatus(1); }, true);
}

}  // namespace linear_contingency_test
}  // namespace ky
