/*
 * Turns the violations kept in the contingency records into four tables of numbers. Process first
 * picks the contingencies, then the violated elements, and finally fills each crossing of the two
 * through ViolationMatrixCell. Names and pointers are gathered in parallel lists, so an index
 * means the same contingency or element in the heads and in the cells. Crossings without a
 * violation hold KyViolationMatrixNoValue, which ViolationMatrixCellText turns into empty text.
 */
#include "analysis/contingency/CTGViolationMatrices.h"

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/NumberFormat.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

// Buses identified by name and number in the element names.
constexpr int kNameStyle = 2;

// An element may have no violation list at all; that counts the same as an empty one.
template <typename T>
bool HasViolations(const T& element) {
  const TContingencyObjectViolList* list = element.ViolationList();
  return list && list->Count() > 0;
}

}  // namespace

double ViolationMatrixCell(const TCtgRec& contingency, const TKyObject* element, bool percentage) {
  for (const TLimitViol* v = contingency.ViolationChain.Head(); v; v = v->Next) {
    // An inactive violation is passed over and does not end the search, so a later active one on
    // the same element can still fill the cell.
    if (v->Element != element || lv_kind::IsInactive(v->Kind)) continue;
    // Buses leave here before the percentage is considered: a voltage of 0.93 is returned as 0.93
    // even with percentage on.
    if (lv_kind::IsBus(v->Kind) || !percentage) return v->GetValue();
    return v->GetPercent();
  }
  return KyViolationMatrixNoValue;
}

std::string ViolationMatrixCellText(double value, int decimals, int digits) {
  // The exact comparison of doubles works because the constant is handed through unchanged, never
  // calculated.
  if (value == KyViolationMatrixNoValue) return {};
  return FormatRealWithDecimals(digits, decimals, value);
}

void TCTGViolationMatrices::Clear() { *this = TCTGViolationMatrices(); }

void TCTGViolationMatrices::Process(TPowerSystem& ps, const TCTGViolationMatrixChoices& choices) {
  // Cleared ahead of the run check, so that a call during a parallel run does not leave the tables
  // of an earlier call standing.
  Clear();
  // While workers run, the records and the elements' violation lists are theirs: the
  // matrices stay empty until the run ends.
  if (ps.HasCTGSet() && ps.CTGSet().IsParallelRunActive()) return;
  std::vector<const TCtgRec*> rowContingencies, branchColumns, busColumns, interfaceColumns;
  for (const TCtgRec* c : ps.CTGSet().GetContingencyList()) {
    // A kind that is not chosen counts as having no violations. With Buses off, a contingency with
    // voltage violations only gets neither a row nor a column; with Buses on it gets a row and a
    // bus column, but no branch or interface column.
    const bool branches = choices.Branches && c->NBranchViol > 0;
    const bool buses = choices.Buses && c->NVoltViol > 0;
    const bool interfaces = choices.Interfaces && c->NInterfaceViol > 0;
    if (branches || buses || interfaces) rowContingencies.push_back(c);
    if (branches) {
      branchColumns.push_back(c);
      BranchContingencyNames.push_back(c->GetName());
    }
    if (interfaces) {
      interfaceColumns.push_back(c);
      InterfaceContingencyNames.push_back(c->GetName());
    }
    if (buses) {
      busColumns.push_back(c);
      BusContingencyNames.push_back(c->GetName());
    }
  }

  // Each pointer is stored together with its name, which keeps the two lists in step for the rows
  // below. A kind not chosen leaves its lists empty, and so its cells and rows too.
  std::vector<const TKyObject*> branches, buses, interfaces;
  if (choices.Branches)
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (HasViolations(*b)) {
        branches.push_back(b);
        BranchNames.push_back(b->GetDescription(kNameStyle, false));
      }
  if (choices.Buses)
    for (TBus* b : ps.Buses())
      if (b && HasViolations(*b)) {
        buses.push_back(b);
        BusNames.push_back(b->GetDescription(kNameStyle, false));
      }
  if (choices.Interfaces)
    for (const auto& face : ps.Interfaces())
      if (face && HasViolations(*face)) {
        interfaces.push_back(face.get());
        InterfaceNames.push_back(face->GetName());
      }

  const bool percentage = choices.Percentage;
  // Gives one cell per object, also for those the contingency does not violate: three branches
  // with only the second at 104 percent give -1, 104, -1. Every row therefore fits the column
  // heads.
  const auto cells = [percentage](const TCtgRec& c, const std::vector<const TKyObject*>& objects) {
    std::vector<double> values;
    values.reserve(objects.size());
    for (const TKyObject* o : objects) values.push_back(ViolationMatrixCell(c, o, percentage));
    return values;
  };
  for (const TCtgRec* c : rowContingencies)
    ContingencyRows.push_back({c->GetName(), cells(*c, branches), cells(*c, buses), cells(*c, interfaces)});
  // Reads names[i] as the name of objects[i], so both lists must have the same length and order.
  const auto elementRows = [percentage](const std::vector<const TKyObject*>& objects,
                                        const std::vector<std::string>& names,
                                        const std::vector<const TCtgRec*>& columns) {
    std::vector<TElementRow> rows;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      TElementRow row{names[i], {}};
      for (const TCtgRec* c : columns) row.Values.push_back(ViolationMatrixCell(*c, objects[i], percentage));
      rows.push_back(std::move(row));
    }
    return rows;
  };
  // The same cells as in the contingency table, turned round, but across only the contingencies
  // with violations of the kind.
  BranchRows = elementRows(branches, BranchNames, branchColumns);
  BusRows = elementRows(buses, BusNames, busColumns);
  InterfaceRows = elementRows(interfaces, InterfaceNames, interfaceColumns);
}

}  // namespace ky
