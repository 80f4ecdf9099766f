// The per-unit impedance calculator without Qt: a line's series impedance and shunt
// admittance per unit of length and its current ratings, converted to the per-unit values
// and apparent-power ratings of the whole line on the system bases, and back. With shunt
// admittance the exact long-line (distributed-parameter) pi equivalent is used.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/branches/BranchEditor.h"

namespace ky {

class TLineShunts;
class TPowerSystem;

struct TLineBases {
  double PowerBase = 100;  // MVA
  double VoltageBase = 0;  // kV
  // Both bases positive: otherwise no conversion is meaningful.
  bool Valid() const { return PowerBase > 0 && VoltageBase > 0; }
  double Impedance() const { return VoltageBase * VoltageBase / PowerBase; }  // ohms
  double Admittance() const { return 1 / Impedance(); }                    // mhos
};

// Per length unit: ohms, and micro-mhos for the shunt terms.
struct TPerLengthValues {
  double R = 0, X = 0, BMicro = 0, GMicro = 0;
};
struct TPerUnitLine {
  double R = 0, X = 0, B = 0, G = 0;
};

// None when the bases are not valid or the length is not above 0.
std::optional<TPerUnitLine> PerLengthToPerUnit(const TLineBases& bases, const TPerLengthValues& values, double length);
std::optional<TPerLengthValues> PerUnitToPerLength(const TLineBases& bases, const TPerUnitLine& pu, double length);

// MVA = A × √3 × kV / 1000, and back (0 for a voltage of 0).
double AmpsToMVA(double amps, double kV);
double MVAToAmps(double mva, double kV);

// The per-length values and the length after a change of the length unit (to kilometres
// when ToKm, else to miles); the per-unit values stay.
void ConvertLengthUnit(TPerLengthValues& values, double& length, bool toKm);

// The decimals the calculator shows a value with: 6 − ceil(log10 |v|) (1 for 0), not below 0.
int CalculatorDecimals(double value);

// ---- Line shunts of the branch dialog's working list ----

// The smallest ID "1", "2" ... that no shunt of the list at that end uses.
std::string ProposeLineShuntID(const std::vector<TLineShuntCopy>& copies, bool atFromEnd);

struct TLineShuntTexts {
  std::string ID, G, B;
  bool AtFromEnd = true;
  std::uint8_t Status = 1;
};
// Stores the texts into the list: the copy at Index, or a new copy (Index -1, then Index
// receives its position). The message for the user when refused (nothing changes then): G
// and B both 0 first, then an empty ID, then an ID taken at that end.
std::u16string SaveLineShuntCopy(std::vector<TLineShuntCopy>& copies, int& index, const TLineShuntTexts& texts);

// ---- Line shunts of the case ----

struct TLineShuntCaseTexts {
  TLineShuntTexts Shunt;
  std::string From, To, Circuit;  // the branch's bus numbers and circuit
};
// Stores the texts into the case: into Edited (its ID and end stay), or, with Edited null, as
// a new shunt of the branch the texts name, which then becomes Edited. The message for the
// user when refused (nothing changes then), with Focus the entry to correct ("g", "IDnum",
// "EfBusNum"): G and B both 0, an empty ID, no such branch, an ID taken at that end.
// Outside the present-case view nothing is checked or written.
std::u16string SaveLineShuntToCase(TPowerSystem& ps, TLineShunts*& edited, const TLineShuntCaseTexts& texts,
                                   std::string& focus);

}  // namespace ky
