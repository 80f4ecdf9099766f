// Post-contingency rows of the OPF.

#include "analysis/opf/OPFContingency.h"

#include <cmath>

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

namespace ky {

std::vector<std::unique_ptr<TKyOPFCTGViolation>> KyOPFContingencyViolations(TPowerSystem& ps) {
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> out;
  if (!ps.HasCTGSet()) return out;
  for (const auto& record : ps.CTGSet().Records()) {
    if (!record) continue;
    for (const TLimitViol* viol : record->ViolationIndex) {
      // Branch loading (the amp and MVA kinds).
      if (!viol || (viol->Kind != 0 && viol->Kind != 1)) continue;
      auto* branch = dynamic_cast<TTRLine*>(viol->Element);
      bool known = false;
      for (const auto& v : out)
        if (v->Contingency == record.get() && v->Element == branch && branch) known = true;
      if (known) continue;
      auto v = std::make_unique<TKyOPFCTGViolation>();
      v->Contingency = record.get();
      v->ContingencyName = record->GetName();
      v->Element = branch;
      v->Limit = viol->GetLimitPU();
      out.push_back(std::move(v));
    }
  }
  return out;
}

bool KyOPFContingentRowDC(TKyLPControlArray& controls, TPowerSystem& ps, const TKyOPFCTGViolation& v,
                          double& flow, bool& reversed) {
  flow = 0;
  reversed = false;
  auto* element = dynamic_cast<TTRLine*>(v.Element);
  if (!element || !v.Contingency || !element->IsClosed()) return false;
  TLinearContingency lin;
  BuildLinearActions(ps, *v.Contingency, lin);
  TLODFCalculator calc;
  if (!calc.Prepare(ps, false, false)) return false;
  // The outage factors of the opened branches on the element.
  std::vector<std::pair<TTRLine*, double>> outages;
  for (TTRLine* k : lin.SwitchedBranches) {
    if (!k || k == element || !k->IsClosed()) continue;
    if (!calc.ComputeOutageAngles(k, KyLODFOutage)) continue;
    bool ok = true;
    const double factor = calc.LODFValue(*element, ok);
    if (!ok) return false;
    outages.emplace_back(k, factor);
  }
  const int n = controls.Count();
  std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
  const auto add = [&](TTRLine& branch, double weight) {
    if (!KyOPFComputeSensitivities(controls, ps, KyOPFRowBranchMVA, &branch, branch.GetFromBus(), true)) return false;
    for (int j = 1; j <= n; ++j) sum[static_cast<std::size_t>(j)] += weight * controls.Get(j)->RowCoefficient();
    flow += weight * branch.GetMWFlowAtBusAnyStatus(branch.GetFromBus(), true);
    return true;
  };
  if (!add(*element, 1.0)) return false;
  for (const auto& [k, factor] : outages)
    if (!add(*k, factor)) return false;
  reversed = flow < 0;
  const double sign = reversed ? -1.0 : 1.0;
  flow *= sign;
  for (int j = 1; j <= n; ++j)
    controls.Get(j)->SetRowCoefficient(static_cast<float>(sign * sum[static_cast<std::size_t>(j)]));
  return true;
}

TKyLPTabRow* TKyLPOPFTableau::AddContingencyRow(TKyOPFCTGViolation& v, bool dc) {
  // A violation whose element the case no longer holds (or a skipped one, or one already in)
  // makes no row.
  if (!v.Element || v.Skip || v.InTableau || !dc) return nullptr;
  double flow = 0;
  bool reversed = false;
  if (!KyOPFContingentRowDC(*GetControls(), *GetCase(), v, flow, reversed)) return nullptr;
  auto* branch = static_cast<TTRLine*>(v.Element);
  TKyRowSpec spec;
  spec.Type = KyOPFRowBranchMVA;
  spec.Element = branch;
  spec.Reference = reversed ? branch->GetToBus() : branch->GetFromBus();
  spec.Contingency = &v;
  spec.InitialSlack = v.Limit - flow;
  spec.BandUpper = 2 * v.Limit;
  spec.LimitCostScale = v.Limit;
  spec.DC = true;
  TKyLPTabRow* row = AddConstraintRow(spec);
  if (!row) return nullptr;
  v.InTableau = true;
  v.RowNumber = row->RowNumber();
  return row;
}

}  // namespace ky
