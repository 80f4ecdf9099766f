// The case's own limit violation list: the violations of the present solution, built after
// each contingency solution and in the security-constrained OPF, screened in contingency
// analysis against the reference values the contingency set keeps, and carried by the
// native case file.
#include <array>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "case/contingency/ContingencyRankIndices.h"
#include "case/contingency/LimitViol.h"
#include "foundation/KyStream.h"
#include "network/LimitDataStamp.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"

namespace ky {

struct TCaseViolationList {
  TLimitViolChain Chain;
  // The time of the last build (seconds) and two words cleared with it.
  double BuildTime = 0;
  std::uint16_t Reserved[2]{};
  std::vector<TBus*> LowVoltageSuspects;
};

namespace {

constexpr int kContingencyAnalysis = 4;

// Threshold rows of the base-case options.
constexpr int kFlows = 0, kLowVolt = 1, kHighVolt = 2, kInterfaces = 3;

const TLimitSet* EnabledSet(const TPowerSystem& ps, int group) {
  if (group <= 0) return nullptr;
  const TLimitSet* set = ps.GetLimitSet(group);
  return set && !set->GetDisabled() ? set : nullptr;
}

// The area and zone tests of a monitored bus without the energized one: both report limits
// and hold its nominal kV in their ranges, and it is not radial when radial buses are left
// out.
bool GroupsReportBus(const TBus& bus, bool ignoreRadial) {
  const TArea* area = bus.GetArea();
  const TZone* zone = bus.GetZone();
  const double kv = bus.GetNomVolt();
  if (area && (!area->GetReportLimits() || kv < area->GetReportLimMinKV() || kv > area->GetReportLimMaxKV()))
    return false;
  if (zone && (!zone->GetReportLimits() || kv < zone->GetReportMinKV() || kv > zone->GetReportMaxKV()))
    return false;
  return !(ignoreRadial && bus.IsRadial());
}

// The contingency set's reference values by element (only in contingency analysis, once
// they are stored).
// The reference state's values, stored by the contingency set in the order of the bus table
// (the removed buses after it), of the branch list (the removed branches after it) and of
// the interfaces: the buses and branches of the table are looked up by their place in those
// walks.
struct TReferenceValues {
  const std::vector<float>* Voltages = nullptr;
  const std::vector<float>* Flows = nullptr;
  std::unordered_map<const TInterface*, float> InterfaceFlows;

  explicit TReferenceValues(TPowerSystem& ps) {
    if (!ps.HasCTGSet() || !ps.CTGSet().GetReferenceValuesStored()) return;
    const TCTGSet& set = ps.CTGSet();
    Voltages = &set.ReferenceVoltages();
    Flows = &set.ReferenceFlows();
    std::size_t k = 0;
    for (const auto& i : ps.Interfaces()) {
      if (k < set.ReferenceInterfaceFlows().size()) InterfaceFlows[i.get()] = set.ReferenceInterfaceFlows()[k];
      ++k;
    }
  }
  // The value at a place of the walk; null without stored values or past their end.
  static const float* At(const std::vector<float>* values, std::size_t place) {
    return values && place < values->size() ? &(*values)[place] : nullptr;
  }
  template <class M, class K>
  static const float* Find(const M& map, K key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  }
};

// The reference values are kept in single precision: the present value is taken at that
// precision too, so that an unchanged quantity has a change of exactly 0.
double ChangeAtReferencePrecision(double present, float reference) {
  return static_cast<double>(static_cast<float>(present)) - static_cast<double>(reference);
}

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

thread_local TContingencyRankScope* tRankScope = nullptr;

// The rating index the flow test takes of a limit set (its first line rating set, 1 when out
// of range).
int FastTestRatingIndex(const TLimitSet& limits) {
  const int rating = limits.GetLineRateSet(1);
  return rating < 1 || rating > 8 ? 1 : rating;
}

// Whether a branch of a contingency's scan cannot be reported, read from its larger end's
// flow alone: that flow, in MVA, within the limits' share of its rating and, when the flow
// rule reports a growth past a threshold, grown by less than that threshold. The test of
// each end (and the amperes of an ampere limit, and an end rule of its own) is left to the
// full check, and so is a value near a bound or one that is not a number: only a branch that
// the full check would pass is passed here.
// (MaxFlow answers the larger end's flow in MVA per unit.)
// (RatingMVA answers the branch's rating of an index, 1 to 8.)
template <class TRatingMVA, class TMaxFlow>
bool FlowCannotViolate(TRatingMVA&& ratingMVA, const TLimitSet& limits, TMaxFlow&& maxFlow, double displayBase,
                       const float* refFlow, const TBaseCaseRule& rule) {
  if (TLimitSet::EffectiveAmpMVA(&limits, false) == KyLimitAmpMVA) return false;
  const int endRule = limits.GetEndMonitor();
  if (endRule != 0 && endRule != 1) return false;
  const double limit = ratingMVA(FastTestRatingIndex(limits)) * displayBase;
  if (!(limit > 0)) return limit <= 0;  // never over a rating of 0; not a number: checked
  constexpr double kMargin = 1e-6;
  const double flow = maxFlow() * displayBase;
  if (!(flow <= static_cast<double>(limits.GetLinePercent()) * limit * (1 - kMargin))) return false;
  if (refFlow && rule.AlwaysMore) {
    const double reference = static_cast<double>(*refFlow) * displayBase;
    const double growth = (flow - reference) * 100.0 / limit;
    const double slack = kMargin * (flow + std::fabs(reference)) * 100.0 / limit;
    if (!(growth + slack <= rule.AlwaysMoreThreshold)) return false;
  }
  return true;
}

}  // namespace

namespace {

// The rating index of a branch's rank terms in its limit group (the group's set, or none).
int RankRatingIndex(const TLimitSet* set) { return set ? set->GetLineRateSet(1) : 1; }

// The rank terms of a branch (open, of limit group Group, with reactance X), its larger end's
// flow in MVA asked of MaxFlow and its rating of an index of RatingMVA when it counts.
template <class TRatingMVA, class TMaxFlow>
void AddRankTerms(const TPowerSystem& ps, bool open, int group, TRatingMVA&& ratingMVA, double x, TMaxFlow&& maxFlow,
                  double base, TContingencyRankSums& sums) {
  if (open || group < 0) return;
  const TLimitSet* set = ps.GetLimitSet(group);
  if (set && set->GetDisabled()) return;
  const double flow = maxFlow();
  const double limit = ratingMVA(RankRatingIndex(set)) * base;
  if (limit > 0) sums.Index0 += static_cast<float>((flow / limit) * (flow / limit));
  if (base > 0) sums.Index1 += static_cast<float>((flow / base) * (flow / base) * x);
}

template <class TMaxFlow>
void AddRankTermsOfFlow(const TPowerSystem& ps, TTRLine& branch, TMaxFlow&& maxFlow, double base,
                        TContingencyRankSums& sums) {
  AddRankTerms(
      ps, branch.IsOpen(), branch.GetLimitGroup(), [&branch](int index) { return branch.GetRatingMVA(index); },
      branch.GetX(), maxFlow, base, sums);
}

// What a contingency's scan reads of every branch and bus that only an edit changes, kept in
// compact arrays on the thread (made at the first scan of a case, and again after any write
// LimitDataStamp counts or a change of the tables or of a limit set's rating indexes): the
// branch's limit group, its ratings at its group's indexes and its reactance; the bus's
// limit group and own-limits flag.
struct TScanArrays {
  struct TBranch {
    double FastRating = 0;  // at FastTestRatingIndex of its group's enabled set
    double RankRating = 0;  // at RankRatingIndex of its group's set
    float X = 0;
    std::int16_t Group = 0;
  };
  struct TBusLimits {
    std::int16_t Group = 0;
    bool OwnLimits = false;
  };
  // The rating indexes the ratings were taken at, by limit group.
  struct TGroupIndexes {
    std::int16_t Group = 0;
    int Fast = 0;
    int Rank = 0;
    bool operator==(const TGroupIndexes&) const = default;
  };
  const TPowerSystem* Case = nullptr;
  std::uint64_t Stamp = 0;
  const void* BranchTable = nullptr;
  const void* BusTable = nullptr;
  std::vector<TBranch> Branches;
  std::vector<TBusLimits> Buses;
  std::vector<TGroupIndexes> Groups;
};
thread_local TScanArrays tScanArrays;

TScanArrays::TGroupIndexes GroupIndexes(const TPowerSystem& ps, std::int16_t group) {
  const TLimitSet* fast = EnabledSet(ps, group);
  return {group, fast ? FastTestRatingIndex(*fast) : 0, RankRatingIndex(group >= 0 ? ps.GetLimitSet(group) : nullptr)};
}

// The arrays of the case, made again when they no longer hold.
const TScanArrays& ScanArraysOf(const TPowerSystem& ps) {
  TScanArrays& a = tScanArrays;
  const std::vector<TTRLine*>& branches = ps.BranchesInListOrder();
  const std::vector<TBus*>& buses = ps.Buses();
  bool holds = a.Case == &ps && a.Stamp == LimitDataStamp() && a.BranchTable == branches.data() &&
               a.Branches.size() == branches.size() && a.BusTable == buses.data() && a.Buses.size() == buses.size();
  for (std::size_t k = 0; holds && k < a.Groups.size(); ++k) holds = GroupIndexes(ps, a.Groups[k].Group) == a.Groups[k];
  if (holds) return a;
  a.Case = &ps;
  a.Stamp = LimitDataStamp();
  a.BranchTable = branches.data();
  a.BusTable = buses.data();
  a.Groups.clear();
  auto indexesOf = [&](std::int16_t group) -> const TScanArrays::TGroupIndexes& {
    for (const TScanArrays::TGroupIndexes& g : a.Groups)
      if (g.Group == group) return g;
    return a.Groups.emplace_back(GroupIndexes(ps, group));
  };
  a.Branches.resize(branches.size());
  for (std::size_t k = 0; k < branches.size(); ++k) {
    const TTRLine& b = *branches[k];
    TScanArrays::TBranch& e = a.Branches[k];
    e.Group = b.GetLimitGroup();
    const TScanArrays::TGroupIndexes& g = indexesOf(e.Group);
    e.FastRating = g.Fast != 0 ? b.GetRatingMVA(g.Fast) : 0;
    e.RankRating = b.GetRatingMVA(g.Rank);
    e.X = static_cast<float>(b.GetX());
  }
  a.Buses.resize(buses.size());
  for (std::size_t i = 0; i < buses.size(); ++i) a.Buses[i] = {buses[i]->GetLimitGroup(), buses[i]->GetUseOwnLimits()};
  return a;
}

}  // namespace

void AddContingencyRankTerms(const TPowerSystem& ps, TTRLine& branch, bool dc, double base,
                             TContingencyRankSums& sums) {
  AddRankTermsOfFlow(ps, branch, [&branch, dc] { return branch.GetMaxMVAFlow(dc); }, base, sums);
}

TContingencyRankScope::TContingencyRankScope(const TPowerSystem& ps) : ps_(ps), previous_(tRankScope) {
  tRankScope = this;
}

TContingencyRankScope::~TContingencyRankScope() { tRankScope = previous_; }

TContingencyRankScope* TContingencyRankScope::Take(const TPowerSystem& ps) {
  TContingencyRankScope* scope = tRankScope;
  if (!scope || &scope->ps_ != &ps || scope->summed_) return nullptr;
  scope->summed_ = true;
  return scope;
}

TLimitViolChain& TPowerSystem::ViolationList() {
  if (!violationList_) violationList_ = std::make_shared<TCaseViolationList>();
  return violationList_->Chain;
}

TLimitViol* TPowerSystem::FirstViolation() const {
  return violationList_ ? violationList_->Chain.Head() : nullptr;
}

double TPowerSystem::ViolationListBuildTime() const {
  return violationList_ ? violationList_->BuildTime : 0;
}

void TPowerSystem::FreeViolationList() {
  if (!violationList_) return;
  violationList_->Chain.Clear();
  violationList_->BuildTime = 0;
  violationList_->Reserved[0] = violationList_->Reserved[1] = 0;
}

const std::vector<TBus*>& TPowerSystem::LowVoltageSuspects() const {
  static const std::vector<TBus*> none;
  return violationList_ ? violationList_->LowVoltageSuspects : none;
}

void TPowerSystem::ClearLowVoltageSuspects() {
  if (violationList_) violationList_->LowVoltageSuspects.clear();
}

void TPowerSystem::AddLowVoltageSuspect(TBus* bus) {
  ViolationList();
  violationList_->LowVoltageSuspects.push_back(bus);
}

bool TPowerSystem::AnyBusBelowLowVoltageCutoff(int application) const {
  const bool radial = TLimMonOptions::getLMS_IgnoreRadial();
  for (const TBus* bus : Buses()) {
    const TLimitSet* set = EnabledSet(*this, bus->GetLimitGroup());
    if (set && bus->IsMonitored(application, radial) && bus->GetVoltPU() < set->GetLowVSuspectCutoff())
      return true;
  }
  return false;
}

int TPowerSystem::BuildViolationList(int application, int solutionValue, int fastMonitoringMode,
                                     TSpecialMonitoringList* specialMonitoring,
                                     TViolationCounts& counts, bool contingencyRating) {
  counts = {};
  const bool ctg = application == kContingencyAnalysis;
  const bool dc = UseDCApprox();
  const bool radial = TLimMonOptions::getLMS_IgnoreRadial();
  const double multiplier = PowerUnitMultiplier();
  const double displayBase = GetDisplaySBase();

  // The monitoring verdicts decide when a special list is given or the mode asks for them
  // (and are made only then).
  const bool byVerdict = specialMonitoring != nullptr || fastMonitoringMode == 2;
  TFastMonitoring monitoring(this);
  if (byVerdict) {
    TFastMonitoring::TBuildOptions options;
    options.Application = application;
    options.Mode = fastMonitoringMode;
    options.Special = specialMonitoring;
    monitoring.Build(options);
  }
  auto verdict = [](const TFastMonObject* entry) { return entry && entry->RunMonitorStatus; };

  FreeViolationList();
  ClearLowVoltageSuspects();
  TLimitViolChain& chain = ViolationList();
  auto append = [&](TKyObject* element, TBus* terminal, std::int8_t direction, std::uint8_t kind,
                    double value, double limit) {
    return new TLimitViol(this, element, terminal, direction, kind, static_cast<float>(value),
                          static_cast<float>(limit), chain.Tail());
  };
  const TReferenceValues reference(*this);
  // The base-case rule of each threshold row, read from the options once per build.
  std::array<TBaseCaseRule, 4> rules;
  if (ctg)
    for (int row : {kFlows, kLowVolt, kHighVolt, kInterfaces})
      rules[static_cast<std::size_t>(row)] = ContingencyBaseCaseRule(row);
  auto rule = [&rules](int row) -> const TBaseCaseRule& { return rules[static_cast<std::size_t>(row)]; };

  // ---- Branches ----
  // The branch array in list order (the reference flows' order): each branch would wait on
  // its own fields, then on its ends' state, area, zone and connection list, one branch after
  // another. The walk asks for the lines of the branch a few places on (its status beside its
  // ratings, its terminals beside its circuit, its flows) and for its ends' half as far on.
  // Hints only: nothing read or computed changes.
  const std::vector<TTRLine*>& branches = BranchesInListOrder();
  // The ranking indices of a solved contingency read the same flows of the same branches in
  // the same order: added here when asked for. (Not with the voltage sensitivities, which
  // are worked out between this walk and the one the indices would have had of their own.)
  TContingencyRankScope* rankScope =
      ctg && !(TCTGOptions::getCTG_BCVoltSensReporting() && HasCTGSet()) ? TContingencyRankScope::Take(*this) : nullptr;
  // In a contingency's scan after a solution whose walk kept every branch's larger-end flow
  // (TLargerEndFlowsRequest), a branch is first looked at in compact arrays alone: that flow,
  // and its limit group, ratings and reactance as the thread keeps them (TScanArrays). Only a
  // branch the flow test cannot pass, or whose flow only it can answer, is read itself.
  const std::vector<double>* keptFlows = ctg && !dc && !byVerdict ? StandingLargerEndFlows(*this) : nullptr;
  const TScanArrays* arrays = keptFlows ? &ScanArraysOf(*this) : nullptr;
  constexpr std::size_t kBranchAhead = 8;
  // (An end's connection list is read only when radial branches are left out.)
  auto askForEnd = [radial](const TBus* bus) {
    if (!bus) return;
    __builtin_prefetch(bus);
    if (radial) __builtin_prefetch(&bus->Connections());
    bus->PrefetchVoltage();
  };
  for (std::size_t branchPlace = 0; branchPlace < branches.size(); ++branchPlace) {
    if (arrays) {
      // (The branches themselves are read only now and then.)
    } else if (branchPlace + kBranchAhead < branches.size()) {
      TTRLine& further = *branches[branchPlace + kBranchAhead];
      __builtin_prefetch(&std::as_const(further).GetRatings());
      __builtin_prefetch(&further.GetCircuit());
      __builtin_prefetch(&further.StoredFlows());
    }
    if (!arrays && branchPlace + kBranchAhead / 2 < branches.size()) {
      const TTRLine& nearer = *branches[branchPlace + kBranchAhead / 2];
      askForEnd(nearer.GetFromBus());
      askForEnd(nearer.GetToBus());
    }
    TTRLine* b = branches[branchPlace];
    // The larger end's flow (MVA per unit), worked out once for the rank terms and the flow test.
    double maxFlow = 0;
    bool maxFlowKnown = false;
    const TScanArrays::TBranch* kept = nullptr;
    bool keptOpen = false;
    if (arrays) {
      const double flow = (*keptFlows)[branchPlace];
      if (!std::isnan(flow)) {
        kept = &arrays->Branches[branchPlace];
        keptOpen = flow == TLargerEndFlowsRequest::kOpenBranch;
        maxFlow = keptOpen ? 0 : flow;
        maxFlowKnown = true;
      }
    }
    auto maxFlowOf = [&] {
      if (!maxFlowKnown) maxFlow = b->GetMaxMVAFlow(dc);
      maxFlowKnown = true;
      return maxFlow;
    };
    if (rankScope) {
      if (kept)
        AddRankTerms(
            *this, keptOpen, kept->Group, [kept](int) { return kept->RankRating; }, static_cast<double>(kept->X),
            maxFlowOf, displayBase, rankScope->SumsToAdd());
      else
        AddRankTermsOfFlow(*this, *b, maxFlowOf, displayBase, rankScope->SumsToAdd());
    }
    const TLimitSet* set = EnabledSet(*this, kept ? kept->Group : b->GetLimitGroup());
    if (!byVerdict && !set) continue;
    const TLimitSet* limits = set ? set : GetLimitSet(1);
    // Most branches of a contingency's scan are far from a report: passed on their flow.
    const float* refFlow = ctg ? TReferenceValues::At(reference.Flows, branchPlace) : nullptr;
    if (ctg && limits) {
      const bool passed =
          kept ? FlowCannotViolate([kept](int) { return kept->FastRating; }, *limits, maxFlowOf, displayBase, refFlow,
                                   rule(kFlows))
               : FlowCannotViolate([b](int index) { return b->GetRatingMVA(index); }, *limits, maxFlowOf, displayBase,
                                   refFlow, rule(kFlows));
      if (passed) continue;
    }
    const bool eligible = byVerdict ? verdict(monitoring.FindLine(b)) : b->IsMonitored(application, radial, false, false);
    if (!eligible) continue;
    const double percent = limits ? limits->GetLinePercent() : 1.0;
    int rating = limits ? limits->GetLineRateSet(ctg || contingencyRating ? 1 : 0) : 1;
    if (rating < 1 || rating > 8) rating = 1;
    const int endRule = limits ? limits->GetEndMonitor() : 0;
    const int ampMode = TLimitSet::EffectiveAmpMVA(limits, false) == KyLimitAmpMVA ? 0 : 1;
    TBus* terminal = nullptr;
    double limit = 0;
    double flow = 0;
    bool amps = false;
    bool violated =
        b->CheckFlowLimit(ampMode, dc, terminal, limit, flow, amps, percent, rating, endRule, solutionValue);
    flow = std::fabs(flow);
    // The reference in the unit of the test: display MVA, or amperes at the monitored end.
    const double refValue =
        refFlow ? *refFlow * (amps ? b->GetAmpsPerUnit(terminal ? terminal : b->GetFromBus()) : displayBase) : 0;
    bool increased = false;
    if (ctg && refFlow && !violated && limit > 0) {
      const bool refViolated = refValue > limit * percent;
      const double unit = refValue / *refFlow;
      TLimitViol::ApplyBaseCaseRule(violated, rule(kFlows), 100.0 / limit, refViolated,
                                    ChangeAtReferencePrecision(flow / unit, *refFlow) * unit, increased);
    }
    if (!violated) continue;
    const std::uint8_t kind = amps ? lv_kind::BranchAmp : lv_kind::BranchMVA;
    if (kind == lv_kind::BranchMVA && multiplier != 0) {
      limit /= multiplier;
      flow /= multiplier;
    }
    const std::int8_t direction = b->GetMWFlowAtBus(b->GetFromBus(), dc) >= 0 ? 1 : -1;
    TLimitViol* record = append(b, terminal, direction, kind, flow, limit * percent);
    record->SetFlag(TLimitViol::kIsChange, increased);
    if (refFlow) {
      record->BaseCaseValue = static_cast<float>(kind == lv_kind::BranchMVA && multiplier != 0 ? refValue / multiplier
                                                                                              : refValue);
      record->SetFlag(TLimitViol::kHasBaseCaseValue, true);
    }
    ++counts.Branches;
  }

  // ---- Buses ----
  const double voltScale = TCTGOptions::getCTG_WhatToDoWithBCFlag(3) ? 100.0 : 1.0;
  // (With the arrays a bus's limit group and own-limits flag are read there, and of the bus
  // only its voltage.)
  const std::vector<TScanArrays::TBusLimits>* busLimits = arrays ? &arrays->Buses : nullptr;
  for (std::size_t busPlace = 0; busPlace < Buses().size(); ++busPlace) {
    // The bus a few places on asked for ahead (its state, area and zone, its voltage).
    if (busPlace + TBus::kPrefetchAhead < Buses().size()) {
      const TBus* further = Buses()[busPlace + TBus::kPrefetchAhead];
      if (!busLimits) __builtin_prefetch(further);
      further->PrefetchVoltage();
    }
    TBus* bus = Buses()[busPlace];
    const TScanArrays::TBusLimits* limitsKept = busLimits ? &(*busLimits)[busPlace] : nullptr;
    const TLimitSet* set = EnabledSet(*this, limitsKept ? limitsKept->Group : bus->GetLimitGroup());
    if (!byVerdict && !set) continue;
    const double v = bus->GetVoltPU();
    const float* refV = ctg ? TReferenceValues::At(reference.Voltages, busPlace) : nullptr;
    // A bus of a contingency's scan on its set's limits that none of the tests below would
    // report (the same tests, in the same precision) is passed before its monitoring is asked.
    if (ctg && set && !(limitsKept ? limitsKept->OwnLimits : bus->GetUseOwnLimits())) {
      const double low = set->GetCtgPULow();
      const double high = set->GetCtgPUHigh();
      bool reported = v < low || v > high || v < set->GetLowVSuspectCutoff();
      if (!reported && refV) {
        const double change = ChangeAtReferencePrecision(v, *refV);
        const TBaseCaseRule& lowRule = rule(kLowVolt);
        const TBaseCaseRule& highRule = rule(kHighVolt);
        reported = (lowRule.AlwaysMore && -change * voltScale > lowRule.AlwaysMoreThreshold) ||
                   (highRule.AlwaysMore && change * voltScale > highRule.AlwaysMoreThreshold);
      }
      if (!reported) continue;
    }
    const bool eligible = byVerdict ? verdict(monitoring.FindBus(bus)) : bus->IsMonitored(application, radial);
    if (!eligible) continue;
    auto check = [&](bool low) {
      const double limit = low ? (ctg ? bus->GetCtgVoltLimitLow() : bus->GetVoltLimitLow())
                               : (ctg ? bus->GetCtgVoltLimitHigh() : bus->GetVoltLimitHigh());
      bool violated = low ? v < limit : v > limit;
      bool increased = false;
      if (ctg && refV) {
        const double change = (low ? -1 : 1) * ChangeAtReferencePrecision(v, *refV);
        const bool refViolated = low ? *refV < limit : *refV > limit;
        TLimitViol::ApplyBaseCaseRule(violated, rule(low ? kLowVolt : kHighVolt), voltScale, refViolated,
                                      change, increased);
      }
      if (!violated) return;
      TLimitViol* record = append(bus, bus, 1, low ? lv_kind::VoltLow : lv_kind::VoltHigh, v, limit);
      record->SetFlag(TLimitViol::kIsChange, increased);
      if (refV) {
        record->BaseCaseValue = *refV;
        record->SetFlag(TLimitViol::kHasBaseCaseValue, true);
      }
      ++counts.Buses;
    };
    check(true);
    check(false);
    const TLimitSet* cutoffSet = set ? set : GetLimitSet(1);
    if (cutoffSet && v < cutoffSet->GetLowVSuspectCutoff()) AddLowVoltageSuspect(bus);
  }

  // ---- Voltage sensitivities ----
  // The buses whose base-case dV/dQ the contingency set stored, at the present solution: a
  // negative dV/dQ, or one grown by the threshold's share of the reference.
  if (ctg && TCTGOptions::getCTG_BCVoltSensReporting() && HasCTGSet()) {
    const std::vector<TBus*>& monitored = CTGSet().VoltageSensitivityBuses();
    const TCTGVoltageSensitivityFunction present = GetCTGVoltageSensitivityFunction();
    if (!monitored.empty() && present && present(*this, monitored)) {
      const double threshold = TCTGOptions::getCTG_BCVoltSensThreshold();
      for (TBus* bus : monitored) {
        const double s = bus->GetVoltSens(4);
        const double r = bus->GetRefdVdQ();
        const bool negative = s < 0;
        const bool grown = !negative && std::fabs(r) > 0 && std::fabs(s) - std::fabs(r) >= std::fabs(r) * threshold;
        if (!negative && !grown) continue;
        TLimitViol* record = append(bus, bus, 1, negative ? lv_kind::NegDVDQ : lv_kind::DVDQ, s, threshold);
        record->BaseCaseValue = static_cast<float>(r);
        record->SetFlag(TLimitViol::kHasBaseCaseValue, true);
        record->SetFlag(TLimitViol::kIsChange, grown);
        ++counts.Buses;
      }
    }
  }

  // ---- Disconnected buses ----
  if (ctg && TCTGOptions::getCTG_BCDiscBusReporting()) {
    for (std::size_t busPlace = 0; busPlace < Buses().size(); ++busPlace) {
      TBus* bus = Buses()[busPlace];
      if (bus->IsConnected() || !EnabledSet(*this, bus->GetLimitGroup()) || !GroupsReportBus(*bus, radial)) continue;
      // Left disconnected by the contingency: energized in the reference.
      const float* refV = TReferenceValues::At(reference.Voltages, busPlace);
      if (refV && *refV <= 0) continue;
      append(bus, bus, 1, lv_kind::Disconnected, 0, 0);
      ++counts.DisconnectedBuses;
    }
  }

  // ---- Interfaces ----
  const bool contingent = UseContingentInterfaceElements(application);
  for (const auto& owned : Interfaces()) {
    TInterface* i = owned.get();
    const bool eligible = byVerdict ? verdict(monitoring.FindInterface(i)) : i->IsInMonitoredArea(application);
    if (!eligible) continue;
    const double flow = i->GetFlow(0, contingent, nullptr, KyFlowMW, dc, 2) * displayBase;
    double limit = 0;
    if (ctg) {
      for (int k = 1; k <= 8; ++k) limit = std::max(limit, static_cast<double>(i->GetLimit(k)));
    } else {
      const TLimitSet* set = GetLimitSet(i->GetLimitGroup() == 0 ? 1 : i->GetLimitGroup());
      int rating = set ? set->GetInterfaceRateSet(0) : 1;
      if (rating < 1 || rating > 8) rating = 1;
      limit = i->GetLimit(rating);
    }
    limit *= displayBase;
    if (!(limit > 0)) continue;
    const double compared = i->GetMonitorDirection() ? std::fabs(flow) : flow;
    const double percent = i->GetLimitGroupPercent();
    bool violated = compared > limit * percent / 100.0;
    bool increased = false;
    const float* refFlow = ctg ? TReferenceValues::Find(reference.InterfaceFlows, i) : nullptr;
    // The reference is kept in MW; compared in display units.
    const double refValue = refFlow ? *refFlow * multiplier : 0;
    if (ctg && refFlow) {
      const double refCompared = i->GetMonitorDirection() ? std::fabs(refValue) : refValue;
      const double m = multiplier != 0 ? multiplier : 1.0;
      TLimitViol::ApplyBaseCaseRule(violated, rule(kInterfaces), 100.0 / limit,
                                    refCompared > limit * percent / 100.0,
                                    ChangeAtReferencePrecision(compared / m, static_cast<float>(refCompared / m)) * m,
                                    increased);
    }
    if (!violated) continue;
    const double m = multiplier != 0 ? multiplier : 1.0;
    TLimitViol* record = append(i, nullptr, flow >= 0 ? 1 : -1, lv_kind::Interface, flow / m, limit * percent / 100.0 / m);
    record->SetFlag(TLimitViol::kIsChange, increased);
    if (refFlow) {
      record->BaseCaseValue = static_cast<float>(refValue);
      record->SetFlag(TLimitViol::kHasBaseCaseValue, true);
    }
    ++counts.Interfaces;
  }

  violationList_->BuildTime = NowSeconds();
  return counts.Buses + counts.Branches + counts.Interfaces;
}

bool TPowerSystem::CollectContingencyViolations(TPowerSystem& ps, TLimitViolChain& chain) {
  TViolationCounts counts;
  ps.BuildViolationList(kContingencyAnalysis, 0, 1, nullptr, counts, false);
  chain.Clear();
  chain.Adopt(ps.ViolationList().Release());
  return true;
}

TLimitViol* TPowerSystem::ReadViolations(TKyStream& stream, int fileVersion, std::string* errorText) {
  (void)fileVersion;  // every version's record has the one layout
  TLimitViolChain read;
  if (!read.LoadFromStream(stream, this, errorText)) return nullptr;
  TLimitViol* first = read.Release();
  if (!first) return nullptr;
  TLimitViolChain& chain = ViolationList();
  if (chain.Empty()) {
    chain.Adopt(first);
  } else {
    TLimitViol** tail = chain.Tail();
    (*tail)->Next = first;
  }
  return first;
}

void TPowerSystem::WriteViolations(TKyStream& stream, int fileVersion, const TLimitViol* first) const {
  // The chain writer leaves out what the version cannot hold; it writes from a chain head.
  TLimitViolChain view;
  view.Adopt(const_cast<TLimitViol*>(first));
  view.SaveToStream(stream, fileVersion);
  view.Release();
}

void TPowerSystem::NumberViolations(TLimitViol* first) {
  std::int32_t n = 0;
  for (TLimitViol* r = first; r; r = r->Next) r->SeqNumber = ++n;
}

void TPowerSystem::RelinkViolations(TLimitViol* first) {
  for (TLimitViol* r = first; r; r = r->Next) r->RelinkToCase(*this);
}

TLimitViol* TPowerSystem::FindViolationOfElement(const TKyObject* element, TLimitViol* first) {
  if (!element) return nullptr;
  for (TLimitViol* r = first; r; r = r->Next)
    if (r->ViolBus == element || r->Element == element) return r;
  return nullptr;
}

}  // namespace ky
