// The transformer dialogs' data without Qt: the control options' type defaults, the points
// of an impedance correction table as typed, and the transformer base parameters.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TTRLine;
struct TXFWorkingData;
class TXFCorrection;

// ---- Control options ----

// The texts a change of the control type writes (radio item 1 voltage, 2 reactive power, 3
// phase shift); none for item 0 (nothing is written).
struct TControlTypeDefaults {
  std::string TapRatio, TapMin, TapMax, StepSize, RegLow, RegHigh;
};
std::optional<TControlTypeDefaults> ControlTypeDefaults(int item, const std::string& tapText,
                                                        const std::string& phaseText);

// ---- Impedance correction tables ----

// One point column of the table grid as typed.
struct TCorrectionPointTexts {
  std::string Value, Factor;
};
// The points stored from the columns, left to right: a column with an empty cell is
// skipped, a factor of 0 drops the point, the values come out ascending (a value equal to
// the last stored one is skipped).
void CorrectionPointsFromTexts(const std::vector<TCorrectionPointTexts>& columns, std::vector<float>& values,
                               std::vector<float>& factors);
// The decimals of the independent values: 5 for a tap-ratio table (first value at least
// 0.5 and last at most 1.5), else 3.
int CorrectionValueDecimals(const std::vector<float>& values);

// Stores the grid into Table (a case table, or a new one not yet in the case) and, when
// the case has no table of the number and the table has two points or more, adds it to the
// case. Answers the table now shown: the case's table, or Table itself when it stayed
// outside the case (Kept then says why, for the user: a number already taken, a table of one
// point). Owned holds the table while it is outside the case.
struct TCorrectionStoreResult {
  TXFCorrection* Table = nullptr;
  std::u16string Kept;
};
TCorrectionStoreResult StoreCorrectionTable(TPowerSystem& ps, TXFCorrection* table,
                                            std::unique_ptr<TXFCorrection>& owned,
                                            const std::vector<TCorrectionPointTexts>& columns,
                                            const std::string& name, const std::string& numberText);
// The number a new table takes: the number given when positive, else 1, or the smallest
// positive number no table of the case uses.
int NewCorrectionTableNumber(const TPowerSystem& ps, int given);

// ---- Transformer bases ----

// Conversions between the transformer's own bases and the system bases. Every factor is 1
// (or the value passes unchanged) where a base it needs is 0, so nothing divides by zero.
struct TXFBases {
  double FixedTapFrom = 1, FixedTapTo = 1, NominalKVFrom = 0, NominalKVTo = 0, MVABase = 0;
  double BusKVFrom = 0, BusKVTo = 0;
};
double XFImpedanceFactor(const TXFBases& b, double systemBase);
double XFAdmittanceFactor(const TXFBases& b, double systemBase);
double XFTapToTransformerBase(const TXFBases& b, bool isStep, double tap);
double XFTapToSystemBase(const TXFBases& b, bool isStep, double tap);

// The texts of the base parameters dialog, in the order they are checked.
enum TXFBaseField { kBaseR, kBaseX, kBaseB, kBaseG, kBaseBmag, kBaseGmag, kBaseTap, kBaseTapMin, kBaseTapMax,
                    kBaseTapStep, kBaseFTapFrom, kBaseFTapTo, kBaseNomKVFrom, kBaseNomKVTo, kBaseMVA, kBaseFields };
using TXFBaseTexts = std::array<std::string, kBaseFields>;
// The caption of each field's label.
const char* XFBaseFieldCaption(int field);
// Checks the texts: the first that is no number, then the first of the taps, step, fixed
// taps, nominal kV and MVA base that is not above 0; the message for the user, empty when
// all pass. A phase shifter's four tap texts count as 1.
std::u16string CheckXFBaseTexts(const TXFBaseTexts& texts, bool phaseShifter);


// ---- The control options dialog's texts, filled from and read back into the branch
//      dialog's transformer data ----
struct TControlOptionTexts {
  int Item = 0;  // 0 none, 1 voltage, 2 reactive power, 3 phase shift
  std::string RegBusNum, RegLow, RegHigh, TapMin, TapMax, StepSize, Table, TapRatio, LDCX, LDCR;
  std::string RegValue, RegError;  // shown only: the solved regulated value and its error
  std::string Sensitivity;         // shown only: of the regulated quantity to the tap or phase
  bool UseLDC = false;
  bool TargetMaxMin = false;
};
// The solved regulated value and regulation error of the transformer for the control type
// (2 voltage: with a regulated bus, per unit; 3 reactive and 4 real power: the flow at the
// from bus, in the display power base); nothing for another type or without transformer data.
void SolvedControlTexts(TTRLine& branch, int controlType, double displaySBase, TControlOptionTexts& texts);
// The texts for the data, the tap and phase texts of the branch dialog and the display
// power base (the reactive and real power ranges are shown in it).
TControlOptionTexts ControlOptionTextsOf(const TXFWorkingData& xf, const std::string& tapText,
                                         const std::string& phaseText, double displaySBase);
// The data after OK; the tap or phase text of the branch dialog takes the dialog's ratio
// text. Numbers that do not read take the defaults of the type.
void ReadControlOptionTexts(const TControlOptionTexts& texts, double displaySBase, TXFWorkingData& xf,
                            std::string& tapText, std::string& phaseText);

// ---- The transformer bases command of the branch dialog ----
// The system-base values of the branch dialog's edits and the terminal buses' nominal kV.
struct TXFSystemValues {
  double R = 0, X = 0, B = 0, G = 0, MagG = 0, MagB = 0, Tap = 1;
  double BusKVFrom = 0, BusKVTo = 0;
};
// The texts the base parameters dialog opens with: every value on the transformer's bases.
TXFBaseTexts XFBaseTextsFor(const TXFSystemValues& v, const TXFWorkingData& xf, double systemBase,
                            int powerUnitMultiplier, bool phaseShifter);
// The dialog's checked texts back: the bases into the transformer data, the values on the
// system bases into V (the tap, limits and step only when not a phase shifter).
void ReadXFBaseTexts(const TXFBaseTexts& texts, double systemBase, int powerUnitMultiplier, bool phaseShifter,
                     TXFWorkingData& xf, TXFSystemValues& v);

}  // namespace ky
