// Post-contingency rows of the OPF.

#include "analysis/opf/OPFContingency.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFControlKeys.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LinearScreening.h"
#include "analysis/sensitivity/LinearActions.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"

namespace ky {

bool TKyLPOPFCTGViolList::Holds(const TKyOPFCTGViolation* v) const {
  return std::any_of(begin(), end(), [v](const auto& held) { return held.get() == v; });
}

double KyOPFPercentOfLimit(const TKyOPFCTGViolation& v) {
  return v.Limit > 0 ? std::abs(v.Value) / v.Limit : 0.0;
}

double KyOPFViolationAmount(const TKyOPFCTGViolation& v) {
  const double amount = v.Signed && v.Value < 0 ? -(v.Limit + v.Value) : v.Value - v.Limit;
  return std::max(amount, 0.0);
}

std::vector<std::unique_ptr<TKyOPFCTGViolation>> KyOPFContingencyViolations(TPowerSystem& ps) {
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> out;
  KyOPFRebuildContingencyViolations(ps, out, true);
  return out;
}

namespace {

// The violation of a contingency's last solution on an element, of a candidate's kinds
// (branch loading 0 and 1, bus voltage 2 and 3, interface flow 4); null when none.
const TLimitViol* ContingencyViolationOf(const TCtgRec& record, const TKyObject* element, int category) {
  for (const TLimitViol* viol : record.ViolationIndex)
    if (viol && viol->Element == element && viol->Kind == category) return viol;
  return nullptr;
}

// The element's own list of its contingency violations (branches, buses, interfaces).
TContingencyObjectViolList* ElementViolationList(TKyObject* element) {
  if (auto* branch = dynamic_cast<TTRLine*>(element)) return &branch->GetViolationList();
  if (auto* bus = dynamic_cast<TBus*>(element)) return &bus->GetViolationList();
  if (auto* face = dynamic_cast<TInterface*>(element)) return &face->GetViolationList();
  return nullptr;
}

// The present value and limit of the violation (per unit); a signed candidate's value signed
// by the flow's direction (negative from the to end towards the from end).
void LoadValues(TKyOPFCTGViolation& v, const TLimitViol& viol) {
  v.Value = viol.GetValuePU(v.Signed, v.Signed);
  v.Limit = viol.GetLimitPU();
}

// In AC with MW branch limits the contingency run's sensitivities are those of the branch's
// MW flow at the violation's bus: the candidate's value becomes that flow, signed (its row is
// a MW row, whose limit holds for the flow's magnitude).
void LoadMWFlow(TKyOPFCTGViolation& v, TContingencyObjectViolList* own) {
  if (!own || !v.Contingency || TPowerSystem::UseDCApprox() || !TOPFOptions::getOPFBranchUseMW() ||
      !dynamic_cast<const TTRLine*>(v.Element))
    return;
  const TViolationCTG* entry = own->FindByContingency(v.Contingency);
  if (!entry || !entry->HasLPFlowMW) return;
  v.Value = entry->LPFlowMW;
  v.Signed = true;
}

}  // namespace

TKyOPFCTGViolation* TSCOPFObjectViolList::Offer(int maximum, TKyOPFCTGViolation* v) {
  const auto percent = static_cast<float>(KyOPFPercentOfLimit(*v));
  if (Count() < maximum) {
    entries_.push_back(v);
    percents_.push_back(percent);
    if (least_ == 0 || percent < percents_[static_cast<std::size_t>(least_ - 1)]) least_ = Count();
    return nullptr;
  }
  if (least_ == 0 || percent < percents_[static_cast<std::size_t>(least_ - 1)]) return v;
  const auto at = static_cast<std::size_t>(least_ - 1);
  TKyOPFCTGViolation* replaced = entries_[at];
  entries_[at] = v;
  percents_[at] = percent;
  least_ = 1;
  for (int i = 2; i <= Count(); ++i)
    if (percents_[static_cast<std::size_t>(i - 1)] < percents_[static_cast<std::size_t>(least_ - 1)]) least_ = i;
  return replaced;
}

TKyOPFCTGViolation* TSCOPFObjectViolList::FindByContingency(const TCtgRec* contingency) const {
  for (TKyOPFCTGViolation* v : entries_)
    if (v->Contingency == contingency) return v;
  return nullptr;
}

void TSCOPFObjectViolList::Reset() {
  entries_.clear();
  percents_.clear();
  least_ = 0;
}

TSCOPFObjectViolList& TSCOPFObjectViolLists::Of(TKyObject* element) {
  auto& list = lists_[element];
  if (!list) list = std::make_unique<TSCOPFObjectViolList>(element);
  return *list;
}

void TSCOPFObjectViolLists::Reset() {
  for (auto& [element, list] : lists_) list->Reset();
}

void KyOPFRefreshViolations(std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, int maximum,
                            TSCOPFObjectViolLists& lists) {
  lists.Reset();
  for (auto& v : list) {
    if (!v->Element) continue;
    if (const TLimitViol* viol = v->Contingency ? ContingencyViolationOf(*v->Contingency, v->Element, v->Category)
                                                : nullptr) {
      LoadValues(*v, *viol);
      LoadMWFlow(*v, ElementViolationList(v->Element));
    } else {
      v->LimitIndex = 1;
    }
    lists.Of(v->Element).Offer(maximum, v.get());
  }
}

bool KyOPFRebuildContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& out,
                                       bool clear, const TKyLPVariableKeyList* keys) {
  if (clear) out.clear();
  if (!ps.HasCTGSet()) return false;
  const int maximum = std::max(TOPFOptions::getSCOPFMaxElementCTGViol(), 1);
  TSCOPFObjectViolLists lists;
  KyOPFRefreshViolations(out, maximum, lists);
  const bool dc = TPowerSystem::UseDCApprox();
  bool added = false;
  std::vector<const TKyOPFCTGViolation*> made, marked;
  std::set<std::pair<const TKyObject*, const TCtgRec*>> known;
  for (const auto& v : out)
    if (v->Element) known.insert({v->Element, v->Contingency});
  for (const auto& record : ps.CTGSet().Records()) {
    if (!record) continue;
    for (const TLimitViol* viol : record->ViolationIndex) {
      // Branch loading (the amp and MVA kinds) and interface flows.
      if (!viol || (viol->Kind != 0 && viol->Kind != 1 && viol->Kind != 4)) continue;
      TKyObject* element = viol->Kind == 4 ? static_cast<TKyObject*>(dynamic_cast<TInterface*>(viol->Element))
                                           : static_cast<TKyObject*>(dynamic_cast<TTRLine*>(viol->Element));
      // A branch or interface that has a candidate for the contingency gets no second one
      // (whether or not its worst list holds it).
      if (element && !known.insert({element, record.get()}).second) continue;
      auto v = std::make_unique<TKyOPFCTGViolation>();
      v->Contingency = record.get();
      v->ContingencyName = record->GetName();
      v->Element = element;
      v->Category = viol->Kind;
      v->Signed = viol->Kind != 4 && dc;
      LoadValues(*v, *viol);
      v->OriginalValue = v->Value;
      v->ReferenceBus = viol->ViolBus;
      LoadMWFlow(*v, ElementViolationList(element));
      // The control sensitivities the contingency run kept with the violation (one per
      // control it had) move to the candidate, one per key of those controls.
      if (TContingencyObjectViolList* own = keys ? ElementViolationList(element) : nullptr)
        if (TViolationCTG* entry = own->FindByContingency(record.get()); entry && entry->LPValues) {
          std::vector<double> byPosition;
          for (int k = 1; k <= entry->LPValues->Count(); ++k) byPosition.push_back(entry->LPValues->Get(k));
          v->ControlSense = keys->ByKey(byPosition);
          entry->LPValues.reset();
        }
      TKyOPFCTGViolation* fresh = v.get();
      made.push_back(fresh);
      out.push_back(std::move(v));
      added = true;
      // An element keeps its candidates furthest beyond their limits; one that has a row stays.
      if (!element) continue;
      if (TKyOPFCTGViolation* outside = lists.Of(element).Offer(maximum, fresh); outside && outside->RowNumber == 0)
        marked.push_back(outside);
    }
  }
  if (!marked.empty()) {
    const auto isMarked = [&](const TKyOPFCTGViolation* v) {
      return std::find(marked.begin(), marked.end(), v) != marked.end();
    };
    // A candidate that was made only to give way again adds nothing.
    added = std::any_of(made.begin(), made.end(), [&](const TKyOPFCTGViolation* v) { return !isMarked(v); });
    std::erase_if(out, [&](const auto& v) { return isMarked(v.get()); });
  }
  KyOPFSortContingencyViolations(ps, out);
  return added;
}

void KyOPFSortContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list) {
  // Element key: a branch's place in the branch list (from 1), an interface's index plus
  // 10000000, a bus's number plus 20000000; then the contingency's place in the set (from 1).
  std::unordered_map<const TKyObject*, long long> elementKey;
  long long n = 0;
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) elementKey[branch] = ++n;
  long long k = 0;
  for (const auto& face : ps.Interfaces()) elementKey[face.get()] = 10000000LL + k++;
  for (const TBus* bus : ps.Buses()) elementKey[bus] = 20000000LL + bus->GetBusNum();
  std::unordered_map<const TCtgRec*, long long> contingencyKey;
  if (ps.HasCTGSet()) {
    long long c = 0;
    for (const auto& record : ps.CTGSet().Records()) contingencyKey[record.get()] = ++c;
  }
  const auto key = [&](const TKyOPFCTGViolation& v) {
    const auto e = elementKey.find(v.Element);
    const auto c = contingencyKey.find(v.Contingency);
    return std::pair{e == elementKey.end() ? 0LL : e->second, c == contingencyKey.end() ? 0LL : c->second};
  };
  std::stable_sort(list.begin(), list.end(),
                   [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
}

TKyOPFCTGViolation* KyOPFPickWorstViolation(std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list) {
  TKyOPFCTGViolation* best = nullptr;
  double bestPercent = 0;
  for (auto& v : list) {
    if (!v->Element || v->InTableau || v->Skip || v->Unenforceable || v->NoRow || std::abs(v->Value) <= v->Limit)
      continue;
    // Bus candidates make no row.
    if (v->Category != 0 && v->Category != 1 && v->Category != 4) continue;
    const double percent = KyOPFPercentOfLimit(*v);
    if (percent <= bestPercent) continue;
    // A row of the same element under another contingency does not hold this one: the
    // candidate is not passed over (each contingency moves the element's flow its own way).
    best = v.get();
    bestPercent = percent;
  }
  return best;
}

TKySCOPFSensitivityCache::TKySCOPFSensitivityCache() = default;
TKySCOPFSensitivityCache::~TKySCOPFSensitivityCache() = default;

TKySCOPFSensitivityCache* KyOPFSensitivityCache(TPowerSystem& ps) {
  auto* state = dynamic_cast<TKyOPFCaseState*>(ps.OPFState().get());
  return state && state->SCOPF.Sensitivities.Active ? &state->SCOPF.Sensitivities : nullptr;
}

void KyOPFFreeSensitivityCaches(TKySCOPFSensitivityCache& cache, bool controlCaches, bool busCaches) {
  if (controlCaches) {
    cache.ControlSense.clear();
    cache.Controls = nullptr;
    cache.ControlCount = 0;
  }
  if (busCaches) cache.BusSense.clear();
  if (controlCaches || busCaches) {
    cache.Terms.clear();
    cache.Switched.clear();
  }
}

namespace {

// A branch's DC flow sensitivities (at its from bus) to every control, from the cache or
// computed into it; null when they cannot be computed.
const std::vector<double>* ControlSensitivities(TPowerSystem& ps, TLPVariables& controls, TTRLine& branch,
                                                TKySCOPFSensitivityCache* cache) {
  static thread_local std::vector<double> scratch;
  const int n = controls.Count();
  // Rows added since append their slacks, whose coefficients are 0 (read as such beyond a
  // cached vector's end); another array or a shorter one makes the caches void.
  if (cache && (cache->Controls != &controls || cache->ControlCount > n)) {
    KyOPFFreeSensitivityCaches(*cache, true, false);
    cache->Controls = &controls;
    cache->ControlCount = n;
  }
  if (cache) {
    if (const auto it = cache->ControlSense.find(&branch); it != cache->ControlSense.end()) {
      ++cache->Hits;
      return &it->second;
    }
    ++cache->Misses;
  }
  auto& array = static_cast<TKyLPControlArray&>(controls);
  if (!KyOPFComputeSensitivities(array, ps, KyOPFRowBranchMVA, &branch, branch.GetFromBus(), true)) return nullptr;
  std::vector<double>& out = cache ? cache->ControlSense[&branch] : scratch;
  out.resize(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) out[static_cast<std::size_t>(j - 1)] = controls.Get(j)->RowCoefficient();
  return &out;
}

// A branch's DC flow sensitivities (at its from bus) to the injection at every bus.
const std::vector<double>* BusSensitivities(TPowerSystem& ps, TTRLine& branch, TKySCOPFSensitivityCache* cache) {
  static thread_local std::vector<double> scratch;
  if (cache) {
    if (const auto it = cache->BusSense.find(&branch); it != cache->BusSense.end()) {
      ++cache->Hits;
      return &it->second;
    }
    ++cache->Misses;
  }
  std::vector<double>& out = cache ? cache->BusSense[&branch] : scratch;
  if (!KyOPFBranchSensitivitiesDC(ps, branch, branch.GetFromBus(), out)) {
    if (cache) cache->BusSense.erase(&branch);
    return nullptr;
  }
  return &out;
}

// The branches a contingency switches (kept while the run keeps its caches).
std::vector<TTRLine*> SwitchedBranches(TPowerSystem& ps, const TCtgRec& contingency) {
  TKySCOPFSensitivityCache* cache = KyOPFSensitivityCache(ps);
  if (cache)
    if (const auto it = cache->Switched.find(&contingency); it != cache->Switched.end()) return it->second;
  TLinearContingency lin;
  BuildLinearActions(ps, contingency, lin);
  if (cache) cache->Switched[&contingency] = lin.SwitchedBranches;
  return lin.SwitchedBranches;
}

// The branches whose sensitivities a candidate's row needs: its own (or its interface's) and
// those its contingency opens.
std::vector<TTRLine*> RowBranches(TPowerSystem& ps, const TKyObject* element, const TCtgRec* contingency) {
  std::vector<TTRLine*> out;
  if (auto* branch = dynamic_cast<TTRLine*>(const_cast<TKyObject*>(element))) out.push_back(branch);
  if (const auto* face = dynamic_cast<const TInterface*>(element))
    for (const auto& e : face->Elements())
      if (TTRLine* b = e->GetElementType() == KyIntElemBranch ? e->GetBranch() : nullptr) out.push_back(b);
  if (contingency)
    for (TTRLine* k : SwitchedBranches(ps, *contingency))
      if (k) out.push_back(k);
  return out;
}

}  // namespace

void KyOPFCacheControlSensitivitiesDC(TPowerSystem& ps, TLPVariables& controls,
                                      const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                      TKySCOPFSensitivityCache& cache) {
  KyOPFFreeSensitivityCaches(cache, true, false);
  for (const auto& v : list) {
    if (!v->Element) continue;
    for (TTRLine* branch : RowBranches(ps, v->Element, v->Contingency))
      if (branch->IsClosed()) ControlSensitivities(ps, controls, *branch, &cache);
  }
}

void KyOPFCacheBusSensitivities(TPowerSystem& ps, const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                bool onlyIncluded, TKySCOPFSensitivityCache& cache) {
  cache.BusSense.clear();
  for (const auto& v : list) {
    if (!v->Element || (onlyIncluded && !v->InTableau)) continue;
    if (!dynamic_cast<const TTRLine*>(v->Element) && !dynamic_cast<const TInterface*>(v->Element)) continue;
    for (TTRLine* branch : RowBranches(ps, v->Element, v->Contingency))
      if (branch->IsClosed()) BusSensitivities(ps, *branch, &cache);
  }
}

namespace {

// The post-contingency make-up of a violation's flow in DC: each branch of it (the branch, or
// an interface's branches with their signed weights, those the contingency opens left out)
// and each branch the contingency opens with its outage factor on that branch, each term's
// flow measured at its from bus. False without an element or a contingency, or when a factor
// cannot be made.
// Generators and loads that are elements of an interface add their own MW (weighted, in the
// interface's direction) to its post-contingency flow: Injections receives them.
using TInjectionTerms = std::vector<std::pair<const TInterfaceElement*, double>>;

bool ComputeTermsDC(TPowerSystem& ps, const TKyOPFCTGViolation& v, std::vector<std::pair<TTRLine*, double>>& terms,
                    TInjectionTerms* injections, TLODFCalculator* prepared) {
  terms.clear();
  if (injections) injections->clear();
  if (!v.Element || !v.Contingency) return false;
  const std::vector<TTRLine*> switched = SwitchedBranches(ps, *v.Contingency);
  const auto opened = [&switched](const TTRLine* b) {
    return std::find(switched.begin(), switched.end(), b) != switched.end();
  };
  std::vector<std::pair<TTRLine*, double>> monitored;
  if (auto* branch = dynamic_cast<TTRLine*>(v.Element)) {
    if (!branch->IsClosed()) return false;
    monitored.emplace_back(branch, 1.0);
  } else if (const auto* face = dynamic_cast<const TInterface*>(v.Element)) {
    const double direction = face->IsFromToDirection() ? 1.0 : -1.0;
    for (const auto& e : face->Elements()) {
      if ((e->GetElementType() == KyIntElemGen || e->GetElementType() == KyIntElemLoad) && injections) {
        injections->emplace_back(e.get(), direction);
        continue;
      }
      TTRLine* b = e->GetElementType() == KyIntElemBranch ? e->GetBranch() : nullptr;
      if (!b || !b->IsClosed() || opened(b)) continue;
      // The flow at the measuring end (the far end's sign turned), as the interface sums it.
      const double atFrom = e->GetMeasuringBus() == b->GetToBus() ? -1.0 : 1.0;
      monitored.emplace_back(b, direction * e->GetWeight() * (e->GetMeasureFarEnd() ? -1.0 : 1.0) * atFrom);
    }
  } else {
    return false;
  }
  TLODFCalculator own;
  if (!prepared && !own.Prepare(ps, false, false)) return false;
  TLODFCalculator& calc = prepared ? *prepared : own;
  terms = monitored;
  // The outages taken together: each opened branch's factor on the monitored flow (l) and on
  // the other opened branches (M), combined as l (I - M)^-1, so that branches that interact
  // (parallel lines, breakers in series with a line) are not counted each on its own.
  std::vector<TTRLine*> outages;
  for (TTRLine* k : switched) {
    if (!k || !k->IsClosed() || std::find(outages.begin(), outages.end(), k) != outages.end()) continue;
    bool counted = false;
    for (const auto& [b, w] : monitored) counted = counted || b == k;
    if (!counted) outages.push_back(k);
  }
  std::vector<double> weights;
  std::vector<std::vector<double>> onOutages;
  for (TTRLine* k : outages) {
    if (!calc.ComputeOutageAngles(k, KyLODFOutage)) return false;
    bool all = true;
    const auto factorOn = [&calc, &all](const TTRLine& b) {
      bool ok = true;
      const double f = calc.LODFValue(b, ok);
      all = all && ok;
      return f;
    };
    double factor = 0;
    for (const auto& [b, w] : monitored) factor += w * factorOn(*b);
    std::vector<double> onOthers;
    for (TTRLine* other : outages) onOthers.push_back(other == k ? 0.0 : factorOn(*other));
    if (!all) return false;
    weights.push_back(factor);
    onOutages.push_back(std::move(onOthers));
  }
  CombinedOutageWeights(onOutages, weights);
  for (std::size_t i = 0; i < outages.size(); ++i)
    if (weights[i] != 0) terms.emplace_back(outages[i], weights[i]);
  return true;
}

// The same, kept for the candidate while a run keeps its caches.
bool ContingentTermsDC(TPowerSystem& ps, const TKyOPFCTGViolation& v, std::vector<std::pair<TTRLine*, double>>& terms,
                       TInjectionTerms* injections = nullptr, TLODFCalculator* prepared = nullptr) {
  TKySCOPFSensitivityCache* cache = KyOPFSensitivityCache(ps);
  if (!cache) return ComputeTermsDC(ps, v, terms, injections, prepared);
  auto it = cache->Terms.find(&v);
  if (it == cache->Terms.end()) {
    ++cache->Misses;
    TKySCOPFSensitivityCache::TTerms made;
    made.Ok = ComputeTermsDC(ps, v, made.Branches, &made.Injections, prepared);
    it = cache->Terms.emplace(&v, std::move(made)).first;
  } else {
    ++cache->Hits;
  }
  terms = it->second.Branches;
  if (injections) *injections = it->second.Injections;
  return it->second.Ok;
}

// The post-contingency flow of the terms (measured at each branch's from bus): the DC flows,
// or in AC the present MW flows moved by the outage factors.
double ContingentFlowDC(const std::vector<std::pair<TTRLine*, double>>& terms, bool dc = true,
                        const TInjectionTerms& injections = {}) {
  double flow = 0;
  for (const auto& [branch, weight] : terms) flow += weight * branch->GetMWFlowAtBusAnyStatus(branch->GetFromBus(), dc);
  for (const auto& [element, direction] : injections) flow += direction * element->GetFlow(0, false, KyFlowMW, dc);
  return flow;
}

}  // namespace

bool KyOPFContingentRowDC(TKyLPControlArray& controls, TPowerSystem& ps, const TKyOPFCTGViolation& v,
                          double& flow, bool& reversed) {
  flow = 0;
  reversed = false;
  std::vector<std::pair<TTRLine*, double>> terms;
  TInjectionTerms injections;
  if (!ContingentTermsDC(ps, v, terms, &injections)) return false;
  const int n = controls.Count();
  std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
  TKySCOPFSensitivityCache* cache = KyOPFSensitivityCache(ps);
  for (const auto& [branch, weight] : terms) {
    const std::vector<double>* s = ControlSensitivities(ps, controls, *branch, cache);
    if (!s) return false;
    const int m = std::min(n, static_cast<int>(s->size()));
    for (int j = 1; j <= m; ++j) sum[static_cast<std::size_t>(j)] += weight * (*s)[static_cast<std::size_t>(j - 1)];
  }
  // A unit's or load's own control moves its share one for one (a load's MW counts negative).
  for (const auto& [element, direction] : injections) {
    const double w = direction * element->GetWeight();
    for (int j = 1; j <= n; ++j) {
      const TLPVariable* c = controls.Get(j);
      if (c->Element() != element->GetElement()) continue;
      if (c->Kind() == KyOPFControlGenMW) sum[static_cast<std::size_t>(j)] += w;
      if (c->Kind() == KyOPFControlLoadMW) sum[static_cast<std::size_t>(j)] -= w;
    }
  }
  flow = ContingentFlowDC(terms, true, injections);
  // A branch is held in the direction its flow takes after the contingency; an interface in
  // its own direction.
  reversed = flow < 0 && dynamic_cast<const TTRLine*>(v.Element) != nullptr;
  const double sign = reversed ? -1.0 : 1.0;
  flow *= sign;
  for (int j = 1; j <= n; ++j)
    controls.Get(j)->SetRowCoefficient(static_cast<float>(sign * sum[static_cast<std::size_t>(j)]));
  return true;
}

bool KyOPFContingentFlow(TPowerSystem& ps, const TKyOPFCTGViolation& v, bool dc, double& flow,
                         TLODFCalculator* prepared) {
  flow = 0;
  std::vector<std::pair<TTRLine*, double>> terms;
  TInjectionTerms injections;
  if (!ContingentTermsDC(ps, v, terms, &injections, prepared)) return false;
  flow = ContingentFlowDC(terms, dc, injections);
  return true;
}

bool KyOPFContingentBusSensitivitiesDC(TPowerSystem& ps, const TKyOPFCTGViolation& v, std::vector<double>& byBus) {
  byBus.clear();
  std::vector<std::pair<TTRLine*, double>> terms;
  if (!ContingentTermsDC(ps, v, terms)) return false;
  TKySCOPFSensitivityCache* cache = KyOPFSensitivityCache(ps);
  for (const auto& [branch, weight] : terms) {
    const std::vector<double>* one = BusSensitivities(ps, *branch, cache);
    if (!one) return false;
    if (byBus.size() < one->size()) byBus.resize(one->size(), 0.0);
    for (std::size_t b = 0; b < one->size(); ++b) byBus[b] += weight * (*one)[b];
  }
  // Measured in the direction the flow takes after the contingency, as the row is.
  if (ContingentFlowDC(terms) < 0 && dynamic_cast<const TTRLine*>(v.Element))
    for (double& x : byBus) x = -x;
  return true;
}

bool KyOPFHasStoredSensitivities(const TKyOPFCTGViolation& v, const TKyLPVariableKeyList* keys) {
  return keys && keys->Count() > 0 && v.ControlSense.size() == static_cast<std::size_t>(keys->Count());
}

void TKySCOPFRunRecord::TakeControlKeys(std::unique_ptr<TKyLPVariableKeyList> keys) {
  if (ControlKeys && keys && !ControlKeys->SameKeys(*keys))
    for (auto& v : Candidates)
      if (KyOPFHasStoredSensitivities(*v, ControlKeys.get())) v->ControlSense = keys->Remap(*ControlKeys, v->ControlSense);
  ControlKeys = std::move(keys);
}

bool KyOPFSetContingentCoefficients(TPowerSystem& ps, TKyLPControlArray& controls, const TKyOPFCTGViolation& v,
                                    bool dc, const TKyLPVariableKeyList* keys) {
  if (!dc && KyOPFHasStoredSensitivities(v, keys)) {
    for (int j = 1; j <= controls.Count(); ++j) controls.Get(j)->SetRowCoefficient(0);
    keys->ApplyValues(controls, v.ControlSense);
    return true;
  }
  double flow = 0;
  bool reversed = false;
  return KyOPFContingentRowDC(controls, ps, v, flow, reversed);
}

void KyOPFRefreshViolationsAC(TKyLPOPFTableau& tableau, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                              const TKyLPVariableKeyList& keys, const std::vector<double>& applied) {
  TKyLPControlArray& controls = *tableau.GetControls();
  std::unordered_map<const void*, TLPTabRow*> rows;
  for (int i = 1; i <= tableau.RowCount(); ++i)
    if (TLPTabRow* row = tableau.GetRow(i); row && row->Constraint() && row->Constraint()->ContingencyViolation())
      rows[row->Constraint()->ContingencyViolation()] = row;
  const std::vector<int> positions = keys.Positions(controls);
  for (auto& v : list) {
    if (!KyOPFHasStoredSensitivities(*v, &keys)) continue;
    v->Value += TKyLPVariableKeyList::WeightedSum(positions, v->ControlSense, applied);
    if (const auto it = rows.find(v.get()); it != rows.end() && v->StoredSenseRow)
      it->second->SetRightHandSide(v->Limit - v->Value);
  }
}

TKyLPTabRow* TKyLPOPFTableau::AddContingencyRow(TKyOPFCTGViolation& v, bool dc) {
  // A violation whose element the case no longer holds (or a skipped one, or one already in)
  // makes no row; nor do categories other than branch loading and interface flow.
  if (!v.Element || v.Skip || v.InTableau) return nullptr;
  if (v.Category != 0 && v.Category != 1 && v.Category != 4) return nullptr;
  auto* branch = dynamic_cast<TTRLine*>(v.Element);
  const auto* state = dynamic_cast<const TKyOPFCaseState*>(GetCase()->OPFState().get());
  const TKyLPVariableKeyList* keys = state ? state->SCOPF.ControlKeys.get() : nullptr;
  double flow = 0;
  bool reversed = false;
  TKyRowSpec spec;
  if (!dc && KyOPFHasStoredSensitivities(v, keys)) {
    // In AC the row takes the sensitivities the contingency run stored with the violation
    // (the post-contingency flow's, at the post-contingency operating point); its value is
    // the post-contingency flow, moved by them as the controls move.
    KyOPFSetContingentCoefficients(*GetCase(), *GetControls(), v, dc, keys);
    flow = v.Value;
    spec.Type = branch && TOPFOptions::getOPFBranchUseMW() ? KyOPFRowBranchMW
                : branch                                  ? KyOPFRowBranchMVA
                                                          : KyOPFRowInterface;
    spec.Reference = branch ? const_cast<TBus*>(v.ReferenceBus ? v.ReferenceBus : branch->GetFromBus()) : nullptr;
    v.StoredSenseRow = true;
  } else {
    if (!KyOPFContingentRowDC(*GetControls(), *GetCase(), v, flow, reversed)) return nullptr;
    // In AC without stored sensitivities the row's coefficients stay the DC ones; its value
    // starts from the present AC flows.
    if (!dc) {
      double acFlow = 0;
      if (!KyOPFContingentFlow(*GetCase(), v, false, acFlow)) return nullptr;
      flow = reversed ? -acFlow : acFlow;
    }
    spec.Type = branch ? KyOPFRowBranchMVA : KyOPFRowInterface;
    spec.Reference = branch ? (reversed ? branch->GetToBus() : branch->GetFromBus()) : nullptr;
    v.StoredSenseRow = false;
  }
  spec.Element = v.Element;
  spec.Contingency = &v;
  spec.InitialSlack = v.Limit - flow;
  spec.BandUpper = 2 * v.Limit;
  spec.LimitCostScale = v.Limit;
  spec.DC = dc;
  TKyLPTabRow* row = AddConstraintRow(spec);
  if (!row) return nullptr;
  v.InTableau = true;
  v.RowNumber = row->RowNumber();
  return row;
}

}  // namespace ky
