// The values that the optimal power flow and the transfer sensitivities keep with a
// contingency violation record (see ContingencyObjectViolList.h).
#include "case/PowerSystem.h"
#include "case/contingency/CTGViolationServices.h"
#include "case/contingency/LimitViol.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

std::unique_ptr<TKyDVector> VectorOf(const std::vector<double>& values) {
  auto v = std::make_unique<TKyDVector>(static_cast<int>(values.size()));
  for (double x : values) v->Add(x);
  return v;
}

}  // namespace

// LPValues is replaced on each call. Without a model it becomes an empty vector rather than null,
// so a reader can tell "no coefficients" from "not stored yet" by the pointer.
void TViolationCTG::StoreLPValues(TPowerSystem& ps, bool flag) {
  HasSensitivities = flag;
  const IKyCTGOPFModel* model = CTGOPFModel(ps);
  LPValues = VectorOf(model ? model->LPCoefficients() : std::vector<double>());
}

void TViolationCTG::StoreControlValues(TPowerSystem& ps, const std::vector<std::array<double, 2>>& table) {
  const IKyCTGOPFModel* model = CTGOPFModel(ps);
  std::vector<double> first, second;
  if (model)
    for (int index : model->ControlIndices()) {
      // An index outside the table stores 0 in place of being skipped, so both vectors keep one
      // entry per control index in the model's order. With a table of 5 rows, indices 2 and 9 give
      // row 2's value followed by 0.
      const bool inTable = index >= 0 && static_cast<std::size_t>(index) < table.size();
      first.push_back(inTable ? table[static_cast<std::size_t>(index)][0] : 0.0);
      second.push_back(inTable ? table[static_cast<std::size_t>(index)][1] : 0.0);
    }
  ControlValues1 = VectorOf(first);
  ControlValues2 = VectorOf(second);
}

void TViolationCTG::UpdateSensitivityFlows(TPowerSystem& ps) {
  if (!Contingency || !Violation) return;
  TLimitViol& v = *Violation;
  // Cleared before the checks below, so an unsupported element or a failed calculation leaves
  // zeros and not an earlier result.
  v.PTDF = v.OTDF = 0;
  const bool branch = dynamic_cast<const TTRLine*>(v.Element) && v.Direction != 0;
  if (!branch && !dynamic_cast<const TInterface*>(v.Element)) return;
  double ptdf = 0;
  double otdf = 0;
  if (!CalculateViolationSensitivity(ps, Contingency, v.Element, ptdf, otdf)) return;
  // Only a branch with a negative Direction turns the sign; an interface keeps the calculated one.
  // A PTDF of 0.3 is then stored as -0.3.
  const double sign = branch && v.Direction < 0 ? -1.0 : 1.0;
  v.PTDF = static_cast<float>(sign * ptdf);
  v.OTDF = static_cast<float>(sign * otdf);
  v.SetFlag(TLimitViol::kHasPTDF, true);
}

void TContingencyObjectViolList::UpdateSensitivityFlows(TPowerSystem& ps) {
  for (const auto& r : items_) r->UpdateSensitivityFlows(ps);
}

}  // namespace ky
