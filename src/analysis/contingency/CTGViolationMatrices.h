// The contingency violation matrices: the results of the open contingency list turned into
// tables of which violated branch, bus or interface is violated in which contingency, and by
// how much. One table has a row per contingency and a column per violated element; the
// other three have a row per violated element of their kind and a column per contingency
// with violations of that kind. The matrices are a snapshot, made afresh on every Process.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TCtgRec;
class TKyObject;
class TPowerSystem;

// The choices of the matrices window.
struct TCTGViolationMatrixChoices {
  bool Percentage = true;  // branch and interface cells in percent, else in display units
  bool Branches = true;
  bool Buses = true;
  bool Interfaces = true;
};

// A cell with nothing to show.
inline constexpr double KyViolationMatrixNoValue = -1.0;

// The value of a cell: the first violation of the contingency on the element whose kind is
// active. Branches and interfaces give its percentage of the limit (absolute for interfaces)
// with Percentage, else its value in display units; buses always give the violation's value
// (the per-unit voltage for voltage violations). KyViolationMatrixNoValue when there is no
// such violation.
double ViolationMatrixCell(const TCtgRec& contingency, const TKyObject* element, bool percentage);

// The text of a cell: empty for KyViolationMatrixNoValue, else the value with the column's
// decimals in a field of Digits characters.
std::string ViolationMatrixCellText(double value, int decimals, int digits);

struct TCTGViolationMatrices {
  struct TContingencyRow {
    std::string Name;
    // One cell per violated branch, bus and interface, in the order of the name lists.
    std::vector<double> BranchValues, BusValues, InterfaceValues;
  };
  struct TElementRow {
    std::string Name;
    // One cell per contingency of the element kind's column list.
    std::vector<double> Values;
  };

  // Column heads: contingencies with branch, bus and interface violations (heads of the
  // branch, bus and interface tables) and the violated branches, buses and interfaces
  // (heads of the contingency table).
  std::vector<std::string> BranchContingencyNames, BusContingencyNames, InterfaceContingencyNames;
  std::vector<std::string> BranchNames, BusNames, InterfaceNames;
  std::vector<TContingencyRow> ContingencyRows;
  std::vector<TElementRow> BranchRows, BusRows, InterfaceRows;

  // Builds all four tables from the case's contingency list (without skipped contingencies,
  // or the selected subset when one is set). Branches are taken in list order, buses in bus
  // table order and interfaces in the interface list's order, each when some contingency
  // violates it; branches and buses are named by their descriptions with buses by name and
  // number, interfaces by their names.
  void Process(TPowerSystem& ps, const TCTGViolationMatrixChoices& choices);
  void Clear();
};

}  // namespace ky
