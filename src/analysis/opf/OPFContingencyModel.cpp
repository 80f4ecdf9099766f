// The OPF's LP model as contingency violations read it: whether it holds variables, the
// coefficients of a violated branch's or interface's flow and the order of its controls (see
// OPFEntry.h).
#include "analysis/opf/OPFEntry.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionSupport.h"

namespace ky {

// A missing control list and an empty one both answer false, so true also means that Controls can
// be dereferenced.
bool TKyOPFCaseState::HasLPVariables() const { return Controls && Controls->Count() > 0; }

// Entries keep their order, but one whose element is not found in inCase is left out, so the
// result can be shorter than MustInclude and its positions need not match.
std::vector<TCTGMustInclude> TKyOPFCaseState::MustIncludeEntries(TPowerSystem& inCase) const {
  std::vector<TCTGMustInclude> out;
  for (int i = 0; i < MustInclude.Count(); ++i) {
    const TSCOPFMustInclude& e = MustInclude.Entry(i);
    if (TKyObject* element = e.FindElement(inCase))
      out.push_back({e.ContingencyName, element, e.Category, e.Direction});
  }
  return out;
}

bool TKyOPFCaseState::PrepareSensitivities(TPowerSystem& ps) {
  bool acReady = false;
  return PrepareSensitivityMatrix(ps, false, acReady, false, SolutionWorkspace());
}

// An interface ignores both reference and megawatts, which matter to branches only. An element of
// another type, or a missing control list, returns false before anything is computed.
bool TKyOPFCaseState::ComputeFlowCoefficients(TPowerSystem& ps, TKyObject& element, const TBus* reference,
                                              bool megawatts) {
  if (!Controls) return false;
  if (dynamic_cast<TInterface*>(&element))
    return KyOPFComputeSensitivities(*Controls, ps, KyOPFRowInterface, &element, nullptr, false);
  if (!dynamic_cast<TTRLine*>(&element)) return false;
  return KyOPFComputeSensitivities(*Controls, ps, megawatts ? KyOPFRowBranchMW : KyOPFRowBranchMVA, &element,
                                   const_cast<TBus*>(reference), false);
}

std::vector<double> TKyOPFCaseState::LPCoefficients() const {
  std::vector<double> values;
  if (!Controls) return values;
  // Variables count from 1 and the vector from 0, so the coefficient of variable 3 lands in
  // values[2].
  for (int i = 1; i <= Controls->Count(); ++i) values.push_back(Controls->Get(i)->RowCoefficient());
  return values;
}

std::vector<int> TKyOPFCaseState::ControlIndices() const {
  std::vector<int> indices;
  if (!Controls) return indices;
  // Variables that are not TKyLPControl are skipped here but not in LPCoefficients, so the two
  // vectors line up only when the list holds nothing but such controls.
  for (int i = 1; i <= Controls->Count(); ++i)
    if (const TKyLPControl* control = Controls->Control(i)) indices.push_back(control->Index());
  return indices;
}

bool TKyOPFCaseState::BranchFlowsInMW() const { return TOPFOptions::getOPFBranchUseMW(); }

}  // namespace ky
