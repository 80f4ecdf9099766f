/*
 * Converts between the texts of the transformer dialogs and the numbers behind them, in three
 * groups: control options, impedance correction tables, and parameters on the transformer's own
 * base. Control options and base parameters each have a writing and a reading function that must
 * stay inverse to each other, in units as well as in field order. The base dialog's texts are
 * meant to pass CheckXFBaseTexts before ReadXFBaseTexts, since the reader turns unreadable entries
 * into 0. Correction tables are stored through StoreCorrectionTable, which also hands a new table
 * over to the case.
 */
#include "dialogs/branches/TransformerEditors.h"

#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/BranchEditor.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"

namespace ky {

// Items 1 and 2 share the tap limits and step and differ only in the regulation range. Item 3
// starts from the phase text instead of the tap text, with limits and step sized for an angle. Any
// other item has no defaults, and the empty result tells the caller so.
std::optional<TControlTypeDefaults> ControlTypeDefaults(int item, const std::string& tapText,
                                                        const std::string& phaseText) {
  switch (item) {
    case 1:
      return TControlTypeDefaults{tapText, EntryText(6, 4, 0.9), EntryText(6, 4, 1.1), EntryText(7, 5, 0.00625),
                                  EntryText(6, 4, 0.99), EntryText(6, 4, 1.01)};
    case 2:
      return TControlTypeDefaults{tapText, EntryText(6, 4, 0.9), EntryText(6, 4, 1.1), EntryText(7, 5, 0.00625),
                                  EntryText(6, 4, -10), EntryText(6, 4, 10)};
    case 3:
      return TControlTypeDefaults{phaseText, EntryText(6, 4, -30), EntryText(6, 4, 30), EntryText(7, 5, 2),
                                  EntryText(6, 4, -10), EntryText(6, 4, 10)};
    default:
      return std::nullopt;
  }
}

// Builds two parallel lists with strictly ascending values, whatever the column order. Values
// entered as 1.0, 0.9, 1.0 end as 0.9, 1.0, and the factor of the first 1.0 is kept. Columns with
// a blank value or factor are skipped.
void CorrectionPointsFromTexts(const std::vector<TCorrectionPointTexts>& columns, std::vector<float>& values,
                               std::vector<float>& factors) {
  values.clear();
  factors.clear();
  for (const TCorrectionPointTexts& c : columns) {
    if (TrimBlankView(c.Value).empty() || TrimBlankView(c.Factor).empty()) continue;
    const auto value = static_cast<float>(ReadEntryNumberDef(c.Value, 0));
    const auto factor = static_cast<float>(ReadEntryNumberDef(c.Factor, 0));
    // An unreadable factor also arrives here as 0 through the default, so its point is dropped
    // too.
    if (factor == 0.0F) continue;
    if (values.empty() || value > values.back()) {
      values.push_back(value);
      factors.push_back(factor);
    } else if (value < values.back()) {
      // The search finds the first stored value greater than the new one, so an equal value can
      // only sit directly before it.
      const auto at = std::upper_bound(values.begin(), values.end(), value);
      if (at != values.begin() && *(at - 1) == value) continue;  // already stored
      // The factor goes in first because inserting into the values invalidates the iterator from
      // which the position is computed.
      factors.insert(factors.begin() + (at - values.begin()), factor);
      values.insert(at, value);
    }
  }
}

int CorrectionValueDecimals(const std::vector<float>& values) {
  // Relies on ascending values, so the two ends bound the whole range. A table from 0.9 to 1.1
  // gets 5 decimals, one from -30 to 30 gets 3.
  return (!values.empty() && values.front() >= 0.5F && values.back() <= 1.5F) ? 5 : 3;
}

int NewCorrectionTableNumber(const TPowerSystem& ps, int given) {
  if (given > 0) return given;
  // The cast only serves to reach the list; nothing in it is changed here.
  TXFCorrectionList& tables = const_cast<TPowerSystem&>(ps).XFCorrections();
  int number = 1;
  while (tables.FindByNumber(number)) ++number;
  // The lowest gap is taken: with tables 1, 2 and 4 present the answer is 3.
  return number;
}

// Points and name are written to the table before any check, so a refused table still holds the
// user's entries. Kept carries the reason a new table did not enter the case and stays empty on
// success. Ownership leaves the caller's pointer only when both the number and the point checks
// pass.
TCorrectionStoreResult StoreCorrectionTable(TPowerSystem& ps, TXFCorrection* table,
                                            std::unique_ptr<TXFCorrection>& owned,
                                            const std::vector<TCorrectionPointTexts>& columns,
                                            const std::string& name, const std::string& numberText) {
  TCorrectionStoreResult result;
  result.Table = table;
  if (!table) return result;
  std::vector<float> values, factors;
  CorrectionPointsFromTexts(columns, values, factors);
  table->SetPoints(&values, &factors);
  table->SetName(name);
  const int number = ReadEntryInteger(numberText).value_or(0);
  TXFCorrectionList& tables = ps.XFCorrections();
  // A case table keeps its number (the number edit is read-only for it).
  if (tables.IndexOf(table) < 0) {
    table->SetNumber(number);
    // The table itself is not in the list yet, so a match is always a different table.
    if (tables.FindByNumber(number)) {
      result.Kept = GetMsgText("XFCorOpt", "KYS_Msg_TableNumberAlreadyUsed");
    } else if (values.size() < 2) {
      result.Kept = GetMsgText("XFCorOpt", "KYS_Msg_TableNeedsTwoPoints");
    } else if (owned.get() == table) {
      std::string error;
      TXFCorrection* added = tables.Add(std::move(owned), &error);
      if (added) {
        // After the move the caller's pointer no longer owns the table, so the result takes the
        // one Add answers, or null on failure.
        result.Table = added;
        tables.Relink();
      } else {
        result.Table = nullptr;
        result.Kept = UTF8ToWide(error);
      }
    }
  }
  ps.FreeSolutionStructures(true, true);
  return result;
}

// Multiplying by this factor takes an impedance from the transformer base to the system base. With
// nominal and bus kV equal, fixed tap 1, 50 MVA and a system base of 100, it is 2, so 0.01 becomes
// 0.02. A zero MVA base or bus kV gives 1, which leaves the value unchanged.
double XFImpedanceFactor(const TXFBases& b, double systemBase) {
  if (b.MVABase == 0 || b.BusKVTo == 0) return 1;
  const double ratio = b.FixedTapTo * b.NominalKVTo / b.BusKVTo;
  return ratio * ratio * systemBase / b.MVABase;
}

// Used the same way for admittances: 50 MVA on a system base of 100 gives 0.5, so 0.04 becomes
// 0.02.
double XFAdmittanceFactor(const TXFBases& b, double systemBase) {
  if (b.MVABase == 0 || systemBase == 0) return 1;
  return b.MVABase / systemBase;
}

double XFTapToTransformerBase(const TXFBases& b, bool isStep, double tap) {
  if (b.BusKVTo == 0 || b.NominalKVFrom == 0) return tap;
  const double k = b.FixedTapTo * b.NominalKVTo / b.BusKVTo * b.BusKVFrom / b.NominalKVFrom;
  // A step is a difference between two taps, so the fixed tap offset cancels and only the scale
  // applies. With k = 1.04545 and a from-side fixed tap of 1.05, a tap of 1 becomes 0.99545.
  return isStep ? k * tap : k * tap - b.FixedTapFrom + 1;
}

// Undoes XFTapToTransformerBase when the kV values and the to-side fixed tap are nonzero, because
// h is then 1 / k. The offset is added back before scaling: 0.99545 + 1.05 - 1 = 1.04545, times
// 0.95652 gives 1 again.
double XFTapToSystemBase(const TXFBases& b, bool isStep, double tap) {
  const double denominator = b.FixedTapTo * b.NominalKVTo * b.BusKVFrom;
  if (denominator == 0) return tap;
  const double h = b.BusKVTo / denominator * b.NominalKVFrom;
  return isStep ? h * tap : h * (tap + b.FixedTapFrom - 1);
}

const char* XFBaseFieldCaption(int field) {
  // Indexed by the kBase constants, so the order here must follow theirs.
  static const char* const captions[kBaseFields] = {
      "R", "X", "B", "G", "Magnetizing B", "Magnetizing G", "Current Tap Ratio", "Minimum Tap Ratio",
      "Maximum Tap Ratio", "Step Size", "Fixed Tap From Bus", "Fixed Tap To Bus", "Nominal kV From Bus",
      "Nominal kV To Bus", "MVA Base:"};
  return field >= 0 && field < kBaseFields ? captions[field] : "";
}

// Returns the message for the first faulty entry, or an empty text when all pass. Every entry is
// parsed before any sign is tested, so an unreadable text is reported ahead of a value that is not
// positive. Impedances and admittances may be zero or negative.
std::u16string CheckXFBaseTexts(const TXFBaseTexts& texts, bool phaseShifter) {
  std::array<double, kBaseFields> v{};
  // Depends on the four tap constants being consecutive.
  auto isTap = [](int f) { return f >= kBaseTap && f <= kBaseTapStep; };
  for (int f = 0; f < kBaseFields; ++f) {
    if (phaseShifter && isTap(f)) {
      // A phase shifter shows words in its tap fields; the 1 lets them pass the positive test
      // below.
      v[static_cast<std::size_t>(f)] = 1;
      continue;
    }
    const std::optional<double> value = ReadEntryNumber(texts[static_cast<std::size_t>(f)]);
    if (!value) return InvalidFieldText("XFBaseParam", UTF8ToWide(XFBaseFieldCaption(f)));
    v[static_cast<std::size_t>(f)] = *value;
  }
  for (const int f : {kBaseTap, kBaseTapMin, kBaseTapMax, kBaseTapStep, kBaseFTapFrom, kBaseFTapTo, kBaseNomKVFrom,
                      kBaseNomKVTo, kBaseMVA})
    if (!(v[static_cast<std::size_t>(f)] > 0))
      return UTF8ToWide(XFBaseFieldCaption(f)) + GetMsgText("XFBaseParam", "KYS_Msg_MustBeGreaterThanZero");
  return {};
}

}  // namespace ky

namespace ky {

TControlOptionTexts ControlOptionTextsOf(const TXFWorkingData& xf, const std::string& tapText,
                                         const std::string& phaseText, double displaySBase) {
  TControlOptionTexts t;
  t.RegBusNum = IntToStrWidth(xf.RegBus, 5);
  t.Table = IntToStrWidth(xf.TableNumber, 3);
  t.TargetMaxMin = xf.TargetType == 1;
  t.LDCX = EntryText(7, 5, xf.XLDC);
  t.LDCR = EntryText(7, 5, xf.RLDC);
  t.UseLDC = xf.UseLDC;
  // Per type: the item, the ratio text, the (width, decimals) of the tap limits and of the
  // step, and of the regulation range with its scale.
  struct TLayout {
    int item;
    bool phase;
    int tapWidth, tapDecimals, stepWidth, stepDecimals, regWidth, regDecimals;
    // Voltage ranges are shown as stored, while flow ranges are multiplied by the display base: a
    // stored 0.1 with base 100 shows as 10.0.
    double regScale;
  };
  // Control types 2, 3 and 4 map to items 1, 2 and 3; ReadControlOptionTexts holds the reverse
  // mapping, so both must change together.
  const TLayout layout = xf.ControlType == 2   ? TLayout{1, false, 6, 4, 7, 5, 6, 4, 1}
                         : xf.ControlType == 3 ? TLayout{2, false, 6, 4, 7, 5, 7, 1, displaySBase}
                         : xf.ControlType == 4 ? TLayout{3, true, 6, 1, 6, 1, 6, 1, displaySBase}
                                               : TLayout{0, false, 6, 4, 7, 5, 6, 4, 1};
  // Without a control type the factory values are shown.
  const bool none = layout.item == 0;
  t.Item = layout.item;
  t.TapRatio = layout.phase ? phaseText : tapText;
  t.TapMin = EntryText(layout.tapWidth, layout.tapDecimals, none ? 0.9 : xf.TapMin);
  t.TapMax = EntryText(layout.tapWidth, layout.tapDecimals, none ? 1.1 : xf.TapMax);
  t.StepSize = EntryText(layout.stepWidth, layout.stepDecimals, none ? 0.00625 : xf.Step);
  t.RegLow = EntryText(layout.regWidth, layout.regDecimals, none ? 0.99 : xf.RegMin * layout.regScale);
  t.RegHigh = EntryText(layout.regWidth, layout.regDecimals, none ? 1.01 : xf.RegMax * layout.regScale);
  return t;
}

// Fills only the regulated value and its error. Both texts keep their earlier content when the
// branch has no transformer data, the control type is another one, or voltage control has no
// regulated bus.
void SolvedControlTexts(TTRLine& branch, int controlType, double displaySBase, TControlOptionTexts& texts) {
  const TXFormer* xf = branch.XFData();
  if (!xf) return;
  switch (controlType) {
    case 2:
      if (!xf->GetRegBus()) return;
      texts.RegValue = EntryText(7, 5, xf->GetRegulatedValueOf(0));
      texts.RegError = EntryText(7, 5, xf->GetRegulationErrorOf(0));
      return;
    case 3:
    case 4: {
      // Type 3 reports the Mvar flow and type 4 the MW flow, both taken at the from bus and scaled
      // to display units below.
      const double flow = controlType == 3 ? branch.GetMvarFlowAtBus(branch.GetFromBus(), false)
                                           : branch.GetMWFlowAtBus(branch.GetFromBus(), false);
      texts.RegValue = EntryText(7, 1, flow * displaySBase);
      texts.RegError = EntryText(7, 1, xf->GetRegulationErrorOf(0) * displaySBase);
      return;
    }
    default:
      return;
  }
}

// Writes back only what the chosen item uses. The ratio entry goes to tapText for items 1 and 2
// and to phaseText for item 3, and the other text keeps its value.
void ReadControlOptionTexts(const TControlOptionTexts& t, double displaySBase, TXFWorkingData& xf,
                            std::string& tapText, std::string& phaseText) {
  auto num = [](const std::string& text, double def) { return static_cast<float>(ReadEntryNumberDef(text, def)); };
  // Protects the divisions below from a zero display base.
  const double base = displaySBase != 0 ? displaySBase : 1;
  xf.TargetType = t.TargetMaxMin ? 1 : 0;
  auto readCommon = [&] {
    xf.TableNumber = ShortStrToIntDef(t.Table, 0);
    xf.XLDC = num(t.LDCX, 0.0001);
    xf.RLDC = num(t.LDCR, 0);
    xf.UseLDC = t.UseLDC;
  };
  auto readRegBus = [&] {
    // A blank, unreadable or non-positive number leaves the present regulated bus in place.
    if (const auto bus = ReadEntryInteger(t.RegBusNum); bus && *bus > 0) xf.RegBus = *bus;
  };
  switch (t.Item) {
    case 1:
      xf.ControlType = 2;
      tapText = t.TapRatio;
      xf.TapMin = num(t.TapMin, 0.9);
      xf.TapMax = num(t.TapMax, 1.1);
      xf.Step = num(t.StepSize, 0.00625);
      xf.RegMin = num(t.RegLow, 0.99);
      xf.RegMax = num(t.RegHigh, 1.01);
      readCommon();
      readRegBus();
      break;
    case 2:
      xf.ControlType = 3;
      tapText = t.TapRatio;
      xf.TapMin = num(t.TapMin, 0.9);
      xf.TapMax = num(t.TapMax, 1.1);
      xf.Step = num(t.StepSize, 0.00625);
      // Back to per unit: -10 with a display base of 100 is stored as -0.1.
      xf.RegMin = static_cast<float>(num(t.RegLow, -10) / base);
      xf.RegMax = static_cast<float>(num(t.RegHigh, 10) / base);
      readCommon();
      break;
    case 3:
      xf.ControlType = 4;
      phaseText = t.TapRatio;
      xf.TapMin = num(t.TapMin, -30);
      xf.TapMax = num(t.TapMax, 30);
      xf.Step = num(t.StepSize, 2);
      xf.RegMin = static_cast<float>(num(t.RegLow, 0) / base);
      xf.RegMax = static_cast<float>(num(t.RegHigh, 0) / base);
      readCommon();
      readRegBus();
      break;
    default:
      // Limits, step, range and table stay as they were, so only the type and the target flag
      // change.
      xf.ControlType = 0;
      break;
  }
}

namespace {
TXFBases BasesOf(const TXFWorkingData& xf, const TXFSystemValues& v) {
  return {xf.FixedTapFrom, xf.FixedTapTo, xf.NominalKVFrom, xf.NominalKVTo, xf.MVABase, v.BusKVFrom, v.BusKVTo};
}
}  // namespace

// Divides by the factors with which ReadXFBaseTexts multiplies, so unedited texts return the same
// values up to the rounding of the display.
TXFBaseTexts XFBaseTextsFor(const TXFSystemValues& v, const TXFWorkingData& xf, double systemBase,
                            int powerUnitMultiplier, bool phaseShifter) {
  const TXFBases b = BasesOf(xf, v);
  const double zf = XFImpedanceFactor(b, systemBase);
  const double yf = XFAdmittanceFactor(b, systemBase);
  TXFBaseTexts t;
  t[kBaseR] = EntryText(9, 6, v.R / zf);
  t[kBaseX] = EntryText(9, 6, v.X / zf);
  t[kBaseB] = EntryText(9, 6, v.B / yf);
  t[kBaseG] = EntryText(9, 6, v.G / yf);
  t[kBaseBmag] = EntryText(9, 6, v.MagB / yf);
  t[kBaseGmag] = EntryText(9, 6, v.MagG / yf);
  if (phaseShifter) {
    // These words are never parsed: the check and the reader both skip the tap fields of a phase
    // shifter.
    t[kBaseTap] = t[kBaseTapMin] = t[kBaseTapMax] = t[kBaseTapStep] = "phase angle";
  } else {
    t[kBaseTap] = EntryText(9, 6, XFTapToTransformerBase(b, false, v.Tap));
    t[kBaseTapMin] = EntryText(9, 6, XFTapToTransformerBase(b, false, xf.TapMin));
    t[kBaseTapMax] = EntryText(9, 6, XFTapToTransformerBase(b, false, xf.TapMax));
    t[kBaseTapStep] = EntryText(9, 6, XFTapToTransformerBase(b, true, xf.Step));
  }
  t[kBaseFTapFrom] = EntryText(9, 6, xf.FixedTapFrom);
  t[kBaseFTapTo] = EntryText(9, 6, xf.FixedTapTo);
  t[kBaseNomKVFrom] = EntryText(9, 2, xf.NominalKVFrom);
  t[kBaseNomKVTo] = EntryText(9, 2, xf.NominalKVTo);
  t[kBaseMVA] = EntryText(9, 2, xf.MVABase * powerUnitMultiplier);
  return t;
}

void ReadXFBaseTexts(const TXFBaseTexts& t, double systemBase, int powerUnitMultiplier, bool phaseShifter,
                     TXFWorkingData& xf, TXFSystemValues& v) {
  auto num = [&](int f) { return ReadEntryNumberDef(t[static_cast<std::size_t>(f)], 0); };
  // Rounds to single precision while keeping the double type, so the system values carry no more
  // digits than the float fields beside them.
  auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
  xf.FixedTapFrom = static_cast<float>(num(kBaseFTapFrom));
  xf.FixedTapTo = static_cast<float>(num(kBaseFTapTo));
  xf.NominalKVFrom = static_cast<float>(num(kBaseNomKVFrom));
  xf.NominalKVTo = static_cast<float>(num(kBaseNomKVTo));
  // The entry is in display units: with a multiplier of 1000, 50000 is stored as 50.
  xf.MVABase = static_cast<float>(num(kBaseMVA) / (powerUnitMultiplier != 0 ? powerUnitMultiplier : 1));
  // Must follow the five assignments above, since the factors and tap conversions have to use the
  // newly entered bases and not the previous ones.
  const TXFBases b = BasesOf(xf, v);
  const double zf = XFImpedanceFactor(b, systemBase);
  const double yf = XFAdmittanceFactor(b, systemBase);
  v.R = single(num(kBaseR) * zf);
  v.X = single(num(kBaseX) * zf);
  v.B = single(num(kBaseB) * yf);
  v.G = single(num(kBaseG) * yf);
  v.MagB = single(num(kBaseBmag) * yf);
  v.MagG = single(num(kBaseGmag) * yf);
  // For a phase shifter the tap, its limits and the step stay untouched.
  if (!phaseShifter) {
    v.Tap = single(XFTapToSystemBase(b, false, num(kBaseTap)));
    xf.TapMax = static_cast<float>(XFTapToSystemBase(b, false, num(kBaseTapMax)));
    xf.TapMin = static_cast<float>(XFTapToSystemBase(b, false, num(kBaseTapMin)));
    xf.Step = static_cast<float>(XFTapToSystemBase(b, true, num(kBaseTapStep)));
  }
}

}  // namespace ky
