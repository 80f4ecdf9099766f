// Post-contingency rows of the OPF.

#include "analysis/opf/OPFContingency.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LinearActions.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"

namespace ky {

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

bool KyOPFRebuildContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& out,
                                       bool clear) {
  if (clear) out.clear();
  if (!ps.HasCTGSet()) return false;
  const std::size_t cap = static_cast<std::size_t>(std::max(TOPFOptions::getSCOPFMaxElementCTGViol(), 1));
  bool added = false;
  for (const auto& record : ps.CTGSet().Records()) {
    if (!record) continue;
    for (const TLimitViol* viol : record->ViolationIndex) {
      // Branch loading (the amp and MVA kinds) and interface flows.
      if (!viol || (viol->Kind != 0 && viol->Kind != 1 && viol->Kind != 4)) continue;
      TKyObject* element = viol->Kind == 4 ? static_cast<TKyObject*>(dynamic_cast<TInterface*>(viol->Element))
                                           : static_cast<TKyObject*>(dynamic_cast<TTRLine*>(viol->Element));
      bool known = false;
      for (const auto& v : out)
        if (v->Contingency == record.get() && v->Element == element && element) known = true;
      if (known) continue;
      auto v = std::make_unique<TKyOPFCTGViolation>();
      v->Contingency = record.get();
      v->ContingencyName = record->GetName();
      v->Element = element;
      v->Category = viol->Kind;
      v->Signed = viol->Kind != 4 && TPowerSystem::UseDCApprox();
      v->Value = viol->GetValuePU(false, false);
      v->OriginalValue = v->Value;
      v->Limit = viol->GetLimitPU();
      // An element keeps its candidates furthest beyond their limits; one that has a row stays.
      if (element) {
        std::vector<std::size_t> same;
        for (std::size_t k = 0; k < out.size(); ++k)
          if (out[k]->Element == element) same.push_back(k);
        if (same.size() >= cap) {
          std::size_t least = same.front();
          for (const std::size_t k : same)
            if (KyOPFPercentOfLimit(*out[k]) < KyOPFPercentOfLimit(*out[least])) least = k;
          if (KyOPFPercentOfLimit(*v) <= KyOPFPercentOfLimit(*out[least])) continue;
          if (out[least]->RowNumber == 0) out.erase(out.begin() + static_cast<std::ptrdiff_t>(least));
        }
      }
      out.push_back(std::move(v));
      added = true;
    }
  }
  KyOPFSortContingencyViolations(ps, out);
  return added;
}

void KyOPFSortContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list) {
  // Element key: a branch's place in the branch list (from 1), an interface's index plus
  // 10000000; then the contingency's place in the set (from 1).
  std::unordered_map<const TKyObject*, long long> elementKey;
  long long n = 0;
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) elementKey[branch] = ++n;
  long long k = 0;
  for (const auto& face : ps.Interfaces()) elementKey[face.get()] = 10000000LL + k++;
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
    if (!v->Element || v->InTableau || v->Skip || v->Unenforceable || std::abs(v->Value) <= v->Limit) continue;
    const double percent = KyOPFPercentOfLimit(*v);
    if (percent <= bestPercent) continue;
    // A row of the same element under another contingency does not hold this one: the
    // candidate is not passed over (each contingency moves the element's flow its own way).
    best = v.get();
    bestPercent = percent;
  }
  return best;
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

bool ContingentTermsDC(TPowerSystem& ps, const TKyOPFCTGViolation& v, std::vector<std::pair<TTRLine*, double>>& terms,
                       TInjectionTerms* injections = nullptr, TLODFCalculator* prepared = nullptr) {
  terms.clear();
  if (injections) injections->clear();
  if (!v.Element || !v.Contingency) return false;
  TLinearContingency lin;
  BuildLinearActions(ps, *v.Contingency, lin);
  const auto opened = [&lin](const TTRLine* b) {
    return std::find(lin.SwitchedBranches.begin(), lin.SwitchedBranches.end(), b) != lin.SwitchedBranches.end();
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
  for (TTRLine* k : lin.SwitchedBranches) {
    if (!k || !k->IsClosed()) continue;
    bool counted = false;
    for (const auto& [b, w] : monitored) counted = counted || b == k;
    if (counted || !calc.ComputeOutageAngles(k, KyLODFOutage)) continue;
    double factor = 0;
    for (const auto& [b, w] : monitored) {
      bool ok = true;
      factor += w * calc.LODFValue(*b, ok);
      if (!ok) return false;
    }
    terms.emplace_back(k, factor);
  }
  return true;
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
  for (const auto& [branch, weight] : terms) {
    if (!KyOPFComputeSensitivities(controls, ps, KyOPFRowBranchMVA, branch, branch->GetFromBus(), true)) return false;
    for (int j = 1; j <= n; ++j) sum[static_cast<std::size_t>(j)] += weight * controls.Get(j)->RowCoefficient();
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
  std::vector<double> one;
  for (const auto& [branch, weight] : terms) {
    if (!KyOPFBranchSensitivitiesDC(ps, *branch, branch->GetFromBus(), one)) return false;
    if (byBus.size() < one.size()) byBus.resize(one.size(), 0.0);
    for (std::size_t b = 0; b < one.size(); ++b) byBus[b] += weight * one[b];
  }
  // Measured in the direction the flow takes after the contingency, as the row is.
  if (ContingentFlowDC(terms) < 0 && dynamic_cast<const TTRLine*>(v.Element))
    for (double& x : byBus) x = -x;
  return true;
}

TKyLPTabRow* TKyLPOPFTableau::AddContingencyRow(TKyOPFCTGViolation& v, bool dc) {
  // A violation whose element the case no longer holds (or a skipped one, or one already in)
  // makes no row.
  if (!v.Element || v.Skip || v.InTableau) return nullptr;
  double flow = 0;
  bool reversed = false;
  if (!KyOPFContingentRowDC(*GetControls(), *GetCase(), v, flow, reversed)) return nullptr;
  // In AC the row's coefficients stay the DC ones; its value starts from the present AC flows.
  if (!dc) {
    double acFlow = 0;
    if (!KyOPFContingentFlow(*GetCase(), v, false, acFlow)) return nullptr;
    flow = reversed ? -acFlow : acFlow;
  }
  auto* branch = dynamic_cast<TTRLine*>(v.Element);
  TKyRowSpec spec;
  spec.Type = branch ? KyOPFRowBranchMVA : KyOPFRowInterface;
  spec.Element = v.Element;
  spec.Reference = branch ? (reversed ? branch->GetToBus() : branch->GetFromBus()) : nullptr;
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
