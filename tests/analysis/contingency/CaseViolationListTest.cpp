// The case's own violation list on the solved IEEE 14-bus example with tight limits: it
// lists what an independent scan finds over the limit set's limits, screens against the
// reference values by the base-case options, travels in the case file by version; and the
// states the case keeps beside the present one (contingency reference, comparison copy,
// automation state).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/contingency/LimitViol.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace case_violation_list_test {

// (element, kind, direction) of a record.
using TEntry = std::tuple<const TKyObject*, int, int>;

std::set<TEntry> Entries(const TPowerSystem& ps) {
  std::set<TEntry> out;
  for (const TLimitViol* r = ps.FirstViolation(); r; r = r->Next) out.insert({r->Element, r->Kind, r->Direction});
  return out;
}

class CaseViolationListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
    limits_ = ps_.GetLimitSetByIndex(0);
    ASSERT_NE(limits_, nullptr);
    limits_->SetPULimits(1.02F, 1.06F);
    limits_->SetCtgPULimits(1.03F, 1.05F);
    limits_->SetLinePercent(1.0F);
    for (TBus* bus : ps_.Buses()) bus->SetLimitGroup(1);
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) b->SetLimitGroup(1);
    AddInterfaces(ps_);
  }
  // An interface over its limit and one well inside it, both over the first branch.
  static void AddInterfaces(TPowerSystem& ps) {
    for (auto [number, limit] : {std::pair{1, 0.05F}, std::pair{2, 50.0F}}) {
      auto i = std::make_unique<TInterface>(&ps, number, "Tie " + std::to_string(number),
                                            std::array<float, 8>{limit, limit, limit, limit, limit, limit, limit, limit});
      TInterface* added = ps.AddInterface(std::move(i));
      added->AddElement(KyIntElemBranch, ps.FirstBranch(), nullptr, false, true, 1.0F);
    }
  }
  void TearDown() override {
    const TCTGDefaults& f = CTGFactorySettings;
    std::string message;
    TCTGOptions::setCTG_WhatToDoWithBC(f.CTG_WhatToDoWithBC, message);
    for (int location = 1; location <= 3; ++location) TCTGOptions::setCTG_WhatToDoWithBCFlag(location, false);
    for (int t = 0; t < KyCtgThresholdCount; ++t) {
      TCTGOptions::setCTG_BCThreshold(t, 0, f.CTG_BCThresholds[static_cast<std::size_t>(t)], message);
      TCTGOptions::setCTG_BCThreshold(t, 1, f.CTG_BCNeverLessBounds[static_cast<std::size_t>(t)], message);
      TCTGOptions::setCTG_BCThreshold(t, 2, f.CTG_BCAlwaysMoreBounds[static_cast<std::size_t>(t)], message);
    }
    TCTGOptions::setCTG_BCDiscBusReporting(false);
  }

  // What the limits say, found without the list: every monitored branch over its rating at
  // either end, every bus outside its limits, every interface over its limit.
  std::set<TEntry> Scan(bool contingency) {
    std::set<TEntry> out;
    const bool radial = TLimMonOptions::getLMS_IgnoreRadial();
    const int application = contingency ? 4 : 1;
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
      if (!b->IsMonitored(application, radial, false, false)) continue;
      const double flow = std::max(b->GetMVAFlowAtBus(b->GetFromBus(), false), b->GetMVAFlowAtBus(b->GetToBus(), false));
      const double rating = b->GetRatingMVA(limits_->GetLineRateSet(contingency ? 1 : 0));
      if (rating > 0 && flow > rating * limits_->GetLinePercent())
        out.insert({b, lv_kind::BranchMVA, b->GetMWFlowAtBus(b->GetFromBus(), false) >= 0 ? 1 : -1});
    }
    const double low = contingency ? limits_->GetCtgPULow() : limits_->GetPULow();
    const double high = contingency ? limits_->GetCtgPUHigh() : limits_->GetPUHigh();
    for (TBus* bus : ps_.Buses()) {
      if (!bus->IsMonitored(application, radial)) continue;
      if (bus->GetVoltPU() < low) out.insert({bus, lv_kind::VoltLow, 1});
      if (bus->GetVoltPU() > high) out.insert({bus, lv_kind::VoltHigh, 1});
    }
    for (const auto& i : ps_.Interfaces()) {
      const double flow = i->GetFlow(0, false, nullptr, KyFlowMW, false, 2);
      if (std::fabs(flow) > i->GetLimit(1) * i->GetLimitGroupPercent() / 100.0)
        out.insert({i.get(), lv_kind::Interface, flow >= 0 ? 1 : -1});
    }
    return out;
  }
  int Build(int application, TPowerSystem::TViolationCounts& counts, TSpecialMonitoringList* special = nullptr,
            int mode = 1) {
    return ps_.BuildViolationList(application, 0, mode, special, counts, false);
  }

  test::TProgramCaptions captions_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  TLimitSet* limits_ = nullptr;
};

TEST_F(CaseViolationListTest, ListsExactlyWhatAScanOfTheLimitsFinds) {
  for (int application : {1, 4}) {
    SCOPED_TRACE(application);
    TPowerSystem::TViolationCounts counts;
    const int total = Build(application, counts);
    const std::set<TEntry> expected = Scan(application == 4);
    EXPECT_EQ(Entries(ps_), expected);
    int branches = 0, buses = 0, interfaces = 0;
    for (const auto& [element, kind, direction] : expected)
      (lv_kind::IsBranch(static_cast<std::uint8_t>(kind))      ? branches
       : lv_kind::IsInterface(static_cast<std::uint8_t>(kind)) ? interfaces
                                                               : buses)++;
    EXPECT_GT(branches, 0);
    EXPECT_GT(buses, 0);
    EXPECT_EQ(interfaces, 1);
    EXPECT_EQ(counts.Branches, branches);
    EXPECT_EQ(counts.Buses, buses);
    EXPECT_EQ(counts.Interfaces, interfaces);
    EXPECT_EQ(total, branches + buses + interfaces);
    EXPECT_GT(ps_.ViolationListBuildTime(), 0);
  }
  // Branch records hold MVA at the monitored end and the limit; bus records the voltage.
  const TLimitViol* branch = nullptr;
  for (const TLimitViol* r = ps_.FirstViolation(); r && !branch; r = r->Next)
    if (r->Kind == lv_kind::BranchMVA) branch = r;
  ASSERT_NE(branch, nullptr);
  const auto* b = static_cast<const TTRLine*>(branch->Element);
  EXPECT_NEAR(branch->Limit, b->GetRatingMVA(1) * GetSBase(), 1e-3);
  EXPECT_EQ(TPowerSystem::FindViolationOfElement(branch->ViolBus, ps_.FirstViolation())->Element, branch->Element);
  EXPECT_EQ(TPowerSystem::FindViolationOfElement(ps_.Interfaces()[1].get(), ps_.FirstViolation()), nullptr);
}

// A special monitoring list decides for the elements it names: one branch monitored alone
// (mode 2 switches everything else off).
TEST_F(CaseViolationListTest, TheMonitoringVerdictsDecideWithASpecialList) {
  TPowerSystem::TViolationCounts counts;
  Build(1, counts);
  ASSERT_NE(ps_.FirstViolation(), nullptr);
  const TLimitViol& first = *ps_.FirstViolation();
  const TEntry entry{first.Element, first.Kind, first.Direction};
  TSpecialMonitoringList special;
  special.Entries.push_back({const_cast<TKyObject*>(std::get<0>(entry)), 0});
  Build(1, counts, &special, 2);
  EXPECT_EQ(Entries(ps_), std::set<TEntry>{entry});
  // Excluded instead: everything but it.
  special.Entries[0].Action = 1;
  Build(1, counts, &special, 3);
  std::set<TEntry> expected = Scan(false);
  expected.erase(entry);
  EXPECT_EQ(Entries(ps_), expected);
}

// The screening against the reference, with the reference equal to the present state (every
// change 0): branches violated in both are reported whatever the options; buses and
// interfaces follow the base-case rule and the never-less switch; the always-more switch
// reports a bus whose voltage rose past the threshold, flagged as increased.
TEST_F(CaseViolationListTest, ScreeningAgainstTheReferenceFollowsTheBaseCaseOptions) {
  ps_.CTGSet().PrepareReferenceValues();
  const std::set<TEntry> scan = Scan(true);
  std::set<TEntry> branchesOnly;
  for (const TEntry& e : scan)
    if (lv_kind::IsBranch(static_cast<std::uint8_t>(std::get<1>(e)))) branchesOnly.insert(e);
  struct TRow {
    const char* Name;
    int WhatToDo;
    double BaseCaseThreshold;
    bool NeverLess;
    double NeverLessThreshold;
    bool AllReported;
  };
  const TRow rows[] = {
      {"ignore base-case violations", 0, 0, false, 0, false},
      {"report them all", 1, 0, false, 0, true},
      {"report when the change reaches the threshold (0)", 2, 0, false, 0, true},
      {"report when the change reaches the threshold (1)", 2, 1, false, 0, false},
      {"never when less than 1", 1, 0, true, 1, false},
      {"never when less than 0", 1, 0, true, 0, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string message;
    ASSERT_TRUE(TCTGOptions::setCTG_WhatToDoWithBC(row.WhatToDo, message)) << message;
    TCTGOptions::setCTG_WhatToDoWithBCFlag(1, row.NeverLess);
    for (int t = 0; t < KyCtgThresholdCount; ++t) {
      TCTGOptions::setCTG_BCThreshold(t, 0, row.BaseCaseThreshold, message);
      TCTGOptions::setCTG_BCThreshold(t, 1, row.NeverLessThreshold, message);
    }
    TPowerSystem::TViolationCounts counts;
    Build(4, counts);
    EXPECT_EQ(Entries(ps_), row.AllReported ? scan : branchesOnly);
    for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next) {
      EXPECT_TRUE(r->HasBaseCaseValue());
      EXPECT_FALSE(r->IsChange());
    }
  }
  // Always more: a bus inside its limits whose voltage rose by 0.005 pu past a threshold of
  // 0.001; no other bus changed.
  TBus* risen = nullptr;
  for (TBus* bus : ps_.Buses())
    if (bus->GetVoltPU() > 1.03 && bus->GetVoltPU() < 1.044 && bus->GetBusTypeCode() == 0) risen = bus;
  ASSERT_NE(risen, nullptr);
  risen->SetVoltPolar(risen->GetVoltPU() + 0.005, risen->GetAngleRad());
  std::string message;
  TCTGOptions::setCTG_WhatToDoWithBC(1, message);
  TCTGOptions::setCTG_WhatToDoWithBCFlag(1, false);
  TCTGOptions::setCTG_WhatToDoWithBCFlag(2, true);
  for (int t = 0; t < KyCtgThresholdCount; ++t) TCTGOptions::setCTG_BCThreshold(t, 2, 0.001, message);
  TPowerSystem::TViolationCounts counts;
  Build(4, counts);
  std::vector<const TLimitViol*> increasedBuses;
  for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next)
    if (r->IsChange() && lv_kind::IsBus(r->Kind)) increasedBuses.push_back(r);
  ASSERT_EQ(increasedBuses.size(), 1U);
  EXPECT_EQ(increasedBuses[0]->Element, risen);
  EXPECT_EQ(increasedBuses[0]->Kind, lv_kind::VoltHigh);
  EXPECT_NEAR(increasedBuses[0]->Value - increasedBuses[0]->BaseCaseValue, 0.005, 1e-6);
}

// A bus below both its low limit and the suspect cutoff gives one low-voltage record and
// enters the suspect list; one the contingency left disconnected is reported when asked,
// counted apart; the list travels by version (163 without the disconnected kinds).
TEST_F(CaseViolationListTest, SuspectsDisconnectedBusesAndTheFileVersions) {
  ps_.CTGSet().PrepareReferenceValues();
  TBus* low = ps_.Buses()[3];
  limits_->SetLowVSuspectCutoff(static_cast<float>(low->GetVoltPU() + 0.001));
  TBus* gone = nullptr;
  for (TBus* bus : ps_.Buses())
    if (bus->GetBusTypeCode() == 0 && bus != low) gone = bus;
  gone->SetDisconnectedState();
  TCTGOptions::setCTG_BCDiscBusReporting(true);
  TPowerSystem::TViolationCounts counts;
  const int total = Build(4, counts);
  EXPECT_EQ(counts.DisconnectedBuses, 1);
  EXPECT_EQ(total, counts.Buses + counts.Branches + counts.Interfaces);
  EXPECT_TRUE(Entries(ps_).count({gone, lv_kind::Disconnected, 1}));
  EXPECT_TRUE(std::find(ps_.LowVoltageSuspects().begin(), ps_.LowVoltageSuspects().end(), low) !=
              ps_.LowVoltageSuspects().end());
  EXPECT_TRUE(ps_.AnyBusBelowLowVoltageCutoff(4));
  limits_->SetLowVSuspectCutoff(0.3F);
  EXPECT_FALSE(ps_.AnyBusBelowLowVoltageCutoff(4));

  std::vector<std::string> lines;
  for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next) lines.push_back(r->GetRecordLine(0));
  for (int version : {163, 164}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    ps_.WriteViolations(stream, version, ps_.FirstViolation());
    stream.SetPosition(0);
    TOPFSystem other{"IEEE 14"};
    test::LoadIEEE14(other);
    AddInterfaces(other);
    std::string error;
    TLimitViol* first = other.ReadViolations(stream, version, &error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(stream.Remaining(), 0);
    std::vector<std::string> back;
    for (const TLimitViol* r = first; r; r = r->Next) back.push_back(r->GetRecordLine(0));
    std::vector<std::string> expected;
    for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next)
      if (version > 163 || r->Kind != lv_kind::Disconnected) expected.push_back(r->GetRecordLine(0));
    EXPECT_EQ(back, expected);
    EXPECT_EQ(expected.size() + (version == 163 ? 1 : 0), lines.size());
    TPowerSystem::NumberViolations(first);
    EXPECT_EQ(other.ViolationList().Items().back()->SeqNumber, static_cast<int>(expected.size()));
  }
  // As a collector the list hands its records over.
  TLimitViolChain collected;
  ASSERT_TRUE(TPowerSystem::CollectContingencyViolations(ps_, collected));
  EXPECT_EQ(collected.Count(), static_cast<int>(lines.size()));
  EXPECT_EQ(ps_.FirstViolation(), nullptr);
  Build(4, counts);
  // A deleted element never stays in the list.
  ps_.CleanUpAfterDelete();
  EXPECT_EQ(ps_.FirstViolation(), nullptr);
}

// The dV/dQ a fake sensitivity calculation answers for a bus (by bus number; 0 for others).
std::map<int, float>& FakedVdQ() {
  static std::map<int, float> values;
  return values;
}

bool FakeVoltageSensitivities(TPowerSystem&, const std::vector<TBus*>& buses) {
  for (TBus* bus : buses) {
    const auto found = FakedVdQ().find(bus->GetBusNum());
    bus->SetVoltSens(4, found == FakedVdQ().end() ? 0.0F : found->second);
  }
  return true;
}

TEST_F(CaseViolationListTest, VoltageSensitivitiesNegativeOrGrownByTheThresholdAreViolations) {
  struct TRow {
    const char* what;
    float reference, present;
    int kind;  // -1: no record
  };
  const TRow rows[] = {
      {"negative", 0.05F, -0.01F, lv_kind::NegDVDQ},
      {"grown past the threshold's share", 0.05F, 0.07F, lv_kind::DVDQ},
      {"grown less", 0.05F, 0.055F, -1},
      {"a negative reference grown in size", -0.05F, 0.07F, lv_kind::DVDQ},
      {"no reference", 0.0F, 0.5F, -1},
  };
  std::string message;
  ASSERT_TRUE(TCTGOptions::setCTG_BCVoltSensThreshold(0.2, message)) << message;
  TCTGOptions::setCTG_BCVoltSensReporting(true);
  const TCTGVoltageSensitivityFunction previous = SetCTGVoltageSensitivityFunction(&FakeVoltageSensitivities);
  FakedVdQ().clear();
  for (std::size_t k = 0; k < std::size(rows); ++k) FakedVdQ()[ps_.Buses()[k]->GetBusNum()] = rows[k].reference;
  ps_.CTGSet().PrepareReferenceValues();
  for (std::size_t k = 0; k < std::size(rows); ++k) FakedVdQ()[ps_.Buses()[k]->GetBusNum()] = rows[k].present;
  TPowerSystem::TViolationCounts counts;
  Build(4, counts);
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    SCOPED_TRACE(rows[k].what);
    const TBus* bus = ps_.Buses()[k];
    const TLimitViol* found = nullptr;
    for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next)
      if (r->Element == bus && (r->Kind == lv_kind::DVDQ || r->Kind == lv_kind::NegDVDQ)) found = r;
    if (rows[k].kind < 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Kind, rows[k].kind);
    EXPECT_FLOAT_EQ(found->Value, rows[k].present);
    EXPECT_FLOAT_EQ(found->Limit, 0.2F);
    EXPECT_FLOAT_EQ(found->BaseCaseValue, rows[k].reference);
    EXPECT_EQ(found->IsChange(), rows[k].kind == lv_kind::DVDQ);
  }
  // Without a calculation there is no present dV/dQ, and no such record.
  SetCTGVoltageSensitivityFunction(nullptr);
  Build(4, counts);
  for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next)
    EXPECT_TRUE(r->Kind != lv_kind::DVDQ && r->Kind != lv_kind::NegDVDQ);
  SetCTGVoltageSensitivityFunction(previous);
  TCTGOptions::setCTG_BCVoltSensReporting(false);
  TCTGOptions::setCTG_BCVoltSensThreshold(CTGFactorySettings.CTG_BCVoltSensThreshold, message);
}

// ---- The states beside the present one ----

class TFirstSolveWatch {
 public:
  static bool Solve(TPowerSystem& ps, int method) {
    if (calls++ == 0) firstSawClosed = watched->IsClosed();
    return real->SolvePowerFlow(ps, method);
  }
  static inline const TKyContingencyEngine* real = nullptr;
  static inline const TTRLine* watched = nullptr;
  static inline int calls = 0;
  static inline bool firstSawClosed = false;
};

std::vector<double> Voltages(const TPowerSystem& ps) {
  std::vector<double> out;
  for (const TBus* bus : ps.Buses()) out.push_back(bus->GetVoltPU());
  return out;
}

TEST_F(CaseViolationListTest, TheReferenceIsRestoredAndSolvedAndTheNextRunStartsFromIt) {
  // Without a reference the present case is solved.
  std::string error = "old";
  EXPECT_TRUE(ps_.RestoreCTGReference(error));
  EXPECT_EQ(error, "");
  // After setting the reference the next run solves it before any contingency.
  TTRLine* branch = ps_.FirstBranch()->NextBranch();
  ps_.SetCTGReferenceState(false);
  EXPECT_FALSE(ps_.CTGSet().GetReferenceValuesStored());
  branch->SetStatus(0);
  test::AddLineOutages(ps_, 2);
  TFirstSolveWatch::real = GetContingencyEngine();
  TFirstSolveWatch::watched = branch;
  TFirstSolveWatch::calls = 0;
  const TKyContingencyEngine watch{&TFirstSolveWatch::Solve, TFirstSolveWatch::real->CopyCase};
  SetContingencyEngine(&watch);
  ps_.CTGSet().SetContinueRun(false);
  ps_.CTGSet().SetRunState(KyCTGRunRunning);
  RunContingencyAnalysis(ps_, nullptr, false);
  SetContingencyEngine(TFirstSolveWatch::real);
  EXPECT_TRUE(TFirstSolveWatch::firstSawClosed);
  EXPECT_GE(TFirstSolveWatch::calls, 3);
  EXPECT_TRUE(ps_.CTGSet().GetReferenceValuesStored());

  // The comparison copy: every contingency finds its namesake, every violation its partner.
  ps_.KeepContingencyComparisonCopy();
  ASSERT_NE(ps_.GetComparisonCTGSet(), nullptr);
  for (const auto& r : ps_.CTGSet().Records()) {
    ASSERT_NE(r->CompareRecord, nullptr);
    EXPECT_EQ(r->CompareRecord->GetName(), r->GetName());
    EXPECT_TRUE(r->NewInComparison.empty());
    for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) EXPECT_NE(v->ComparePartner, nullptr);
  }
  ps_.NumberContingencyViolations();
  EXPECT_EQ(ps_.CTGSet().Records().back()->GetNumber(), ps_.CTGSet().Count());
  ps_.SetComparisonCTGSet(nullptr);
  for (const auto& r : ps_.CTGSet().Records()) EXPECT_EQ(r->CompareRecord, nullptr);
}

TEST_F(CaseViolationListTest, TheAutomationStateComesBackAndNothingHappensWithoutOne) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  const std::vector<double> before = Voltages(ps_);
  ps_.Buses()[4]->SetVoltPolar(0.5, 0.1);
  ps_.RestoreAutomationState();  // nothing saved: nothing changes, nothing is logged
  EXPECT_DOUBLE_EQ(ps_.Buses()[4]->GetVoltPU(), 0.5);
  EXPECT_TRUE(log.lines.empty());
  ps_.Buses()[4]->SetVoltPolar(before[4], ps_.Buses()[4]->GetAngleRad());
  ps_.SaveAutomationState();
  ps_.Buses()[2]->SetVoltPolar(0.7, 0.2);
  ps_.FirstBranch()->SetStatus(0);
  ps_.RestoreAutomationState();
  SetKyLogSink(previous);
  EXPECT_EQ(Voltages(ps_), before);
  EXPECT_TRUE(ps_.FirstBranch()->IsClosed());
}

// A contingency's scan passes elements on their values before it asks whether they are
// monitored: each row puts one element just past one of the tests (or, as a control, just
// short of it) and the scan reports it exactly then. The reference is the present state until
// a row moves a voltage; the bus's contingency limits lie 0.008 pu either side of it.
TEST_F(CaseViolationListTest, AContingencysScanReportsWhatLiesJustPastEachTest) {
  ps_.CTGSet().PrepareReferenceValues();
  const int rating = limits_->GetLineRateSet(1);
  // A closed branch whose ends carry flows at least 2 % apart, and a bus inside the
  // contingency limits with room to move by 0.005 pu, on neither end of it.
  TTRLine* branch = nullptr;
  double nearEnd = 0, farEnd = 0;
  for (TTRLine* b = ps_.FirstBranch(); b && !branch; b = b->NextBranch()) {
    const double from = b->GetMVAFlowAtBus(b->GetFromBus(), false);
    const double to = b->GetMVAFlowAtBus(b->GetToBus(), false);
    if (b->IsClosed() && std::min(from, to) > 0.05 && std::fabs(from - to) > 0.02 * std::max(from, to)) {
      branch = b;
      nearEnd = std::min(from, to);
      farEnd = std::max(from, to);
    }
  }
  ASSERT_NE(branch, nullptr);
  TBus* bus = nullptr;
  for (TBus* b : ps_.Buses())
    if (!bus && b->GetBusTypeCode() == 0 && b != branch->GetFromBus() && b != branch->GetToBus()) bus = b;
  ASSERT_NE(bus, nullptr);
  const double v = bus->GetVoltPU();
  const double angle = bus->GetAngleRad();
  limits_->SetCtgPULimits(static_cast<float>(v - 0.008), static_cast<float>(v + 0.008));
  const TBranchRatings ratings = branch->GetRatings();
  // The branch's from end turned by 0.05 rad: its growth in percent of its rating.
  TBus* turned = branch->GetFromBus();
  const double turnedV = turned->GetVoltPU();
  const double turnedAngle = turned->GetAngleRad();
  auto grow = [&] {
    turned->SetVoltPolar(turnedV, turnedAngle + 0.05);
    const double now = std::max(branch->GetMVAFlowAtBus(branch->GetFromBus(), false),
                                branch->GetMVAFlowAtBus(branch->GetToBus(), false));
    const double growth = (now - farEnd) * 100 / branch->GetRatingMVA(rating);
    EXPECT_GT(growth, 0.1);
    return growth;
  };
  std::string message;
  auto alwaysMore = [&message](double threshold) {
    TCTGOptions::setCTG_WhatToDoWithBCFlag(2, true);
    for (int t = 0; t < KyCtgThresholdCount; ++t) TCTGOptions::setCTG_BCThreshold(t, 2, threshold, message);
  };
  struct TRow {
    const char* Name;
    std::function<void()> Setup;
    const TKyObject* Element;
    std::uint8_t Kind;
    bool Reported;
  };
  const TRow rows[] = {
      {"rating between the two ends' flows", [&] { branch->SetRatingMVA(rating, (nearEnd + farEnd) / 2); }, branch,
       lv_kind::BranchMVA, true},
      {"rating just over the larger end's flow", [&] { branch->SetRatingMVA(rating, farEnd * 1.0001); }, branch,
       lv_kind::BranchMVA, false},
      {"the lower end monitored, rating just under it",
       [&] {
         limits_->SetEndMonitor(1);
         branch->SetRatingMVA(rating, nearEnd * 0.999);
       },
       branch, lv_kind::BranchMVA, true},
      {"the lower end monitored, rating between the ends",
       [&] {
         limits_->SetEndMonitor(1);
         branch->SetRatingMVA(rating, (nearEnd + farEnd) / 2);
       },
       branch, lv_kind::BranchMVA, false},
      {"far under the rating, grown past the threshold",
       [&] {
         branch->SetRatingMVA(rating, farEnd * 10);
         alwaysMore(grow() / 2);
       },
       branch, lv_kind::BranchMVA, true},
      {"far under the rating, grown short of the threshold",
       [&] {
         branch->SetRatingMVA(rating, farEnd * 10);
         alwaysMore(grow() * 2);
       },
       branch, lv_kind::BranchMVA, false},
      {"a voltage fallen by 0.005 pu past a threshold of 0.001",
       [&] {
         bus->SetVoltPolar(v - 0.005, angle);
         alwaysMore(0.001);
       },
       bus, lv_kind::VoltLow, true},
      {"a voltage fallen by 0.005 pu short of a threshold of 0.01",
       [&] {
         bus->SetVoltPolar(v - 0.005, angle);
         alwaysMore(0.01);
       },
       bus, lv_kind::VoltLow, false},
      {"the bus's own low limit just over its voltage",
       [&] {
         bus->SetUseOwnVoltLimits(true);
         bus->SetOwnVoltLimitLow(limits_->GetCtgBusLowRateSet(), static_cast<float>(v + 0.001));
       },
       bus, lv_kind::VoltLow, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Setup();
    TPowerSystem::TViolationCounts counts;
    Build(4, counts);
    bool found = false;
    for (const TLimitViol* r = ps_.FirstViolation(); r; r = r->Next) found = found || (r->Element == row.Element && r->Kind == row.Kind);
    EXPECT_EQ(found, row.Reported);
    // Back to the fixture's state.
    branch->SetRatings(ratings);
    limits_->SetEndMonitor(0);
    bus->SetUseOwnLimits(false);
    bus->SetVoltPolar(v, angle);
    turned->SetVoltPolar(turnedV, turnedAngle);
    TCTGOptions::setCTG_WhatToDoWithBCFlag(2, false);
  }
  // A bus inside its limits just under the low-voltage suspect cutoff is a suspect; just over
  // it, not.
  for (const double offset : {0.0005, -0.0005}) {
    limits_->SetLowVSuspectCutoff(static_cast<float>(v + offset));
    TPowerSystem::TViolationCounts counts;
    Build(4, counts);
    const auto& suspects = ps_.LowVoltageSuspects();
    EXPECT_EQ(std::find(suspects.begin(), suspects.end(), bus) != suspects.end(), offset > 0) << offset;
  }
}

// The reference flows are the flows of the moment they were stored: branches at the from
// bus, interfaces by their elements; a later solution leaves them.
TEST_F(CaseViolationListTest, ReferenceFlowsKeepTheFlowsOfTheMomentTheyWereStored) {
  std::map<const TTRLine*, float> flows;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    flows[b] = static_cast<float>(b->GetMWFlowAtBus(b->GetFromBus(), false));
  const float tie = flows[ps_.FirstBranch()];
  ASSERT_GT(std::fabs(tie), 0.1F);
  ps_.StoreReferenceFlows();
  for (const auto& [b, flow] : flows) EXPECT_FLOAT_EQ(b->GetReferenceFlow(), flow);
  for (const auto& face : ps_.Interfaces()) EXPECT_NEAR(face->GetReferenceFlow(), tie, 1e-6);

  TGen* unit = ps_.GetBusByNumber(2)->Generators()[0];
  unit->SetMW(unit->GetMW(false) + 0.2);
  ASSERT_TRUE(GetContingencyEngine()->SolvePowerFlow(ps_, TTesSolutionOptions::getSolutionMethod()));
  EXPECT_GT(std::fabs(ps_.FirstBranch()->GetMWFlowAtBus(ps_.FirstBranch()->GetFromBus(), false) - tie), 1e-3);
  for (const auto& [b, flow] : flows) EXPECT_FLOAT_EQ(b->GetReferenceFlow(), flow);
  for (const auto& face : ps_.Interfaces()) EXPECT_NEAR(face->GetReferenceFlow(), tie, 1e-6);
}

}  // namespace case_violation_list_test
}  // namespace ky
