#include "dialogs/branches/TransformerEditors.h"

#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/XFCorrection.h"

namespace ky {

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

void CorrectionPointsFromTexts(const std::vector<TCorrectionPointTexts>& columns, std::vector<float>& values,
                               std::vector<float>& factors) {
  values.clear();
  factors.clear();
  for (const TCorrectionPointTexts& c : columns) {
    if (TrimBlankView(c.Value).empty() || TrimBlankView(c.Factor).empty()) continue;
    const auto value = static_cast<float>(ReadEntryNumberDef(c.Value, 0));
    const auto factor = static_cast<float>(ReadEntryNumberDef(c.Factor, 0));
    if (factor == 0.0F) continue;
    if (values.empty() || value > values.back()) {
      values.push_back(value);
      factors.push_back(factor);
    } else if (value < values.back()) {
      const auto at = std::upper_bound(values.begin(), values.end(), value);
      if (at != values.begin() && *(at - 1) == value) continue;  // already stored
      factors.insert(factors.begin() + (at - values.begin()), factor);
      values.insert(at, value);
    }
  }
}

int CorrectionValueDecimals(const std::vector<float>& values) {
  return (!values.empty() && values.front() >= 0.5F && values.back() <= 1.5F) ? 5 : 3;
}

int NewCorrectionTableNumber(const TPowerSystem& ps, int given) {
  if (given > 0) return given;
  TXFCorrectionList& tables = const_cast<TPowerSystem&>(ps).XFCorrections();
  int number = 1;
  while (tables.FindByNumber(number)) ++number;
  return number;
}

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
    if (tables.FindByNumber(number)) {
      result.Kept = GetMsgText("XFCorOpt", "KYS_Msg_TableNumberAlreadyUsed");
    } else if (values.size() < 2) {
      result.Kept = GetMsgText("XFCorOpt", "KYS_Msg_TableNeedsTwoPoints");
    } else if (owned.get() == table) {
      std::string error;
      TXFCorrection* added = tables.Add(std::move(owned), &error);
      if (added) {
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

double XFImpedanceFactor(const TXFBases& b, double systemBase) {
  if (b.MVABase == 0 || b.BusKVTo == 0) return 1;
  const double ratio = b.FixedTapTo * b.NominalKVTo / b.BusKVTo;
  return ratio * ratio * systemBase / b.MVABase;
}

double XFAdmittanceFactor(const TXFBases& b, double systemBase) {
  if (b.MVABase == 0 || systemBase == 0) return 1;
  return b.MVABase / systemBase;
}

double XFTapToTransformerBase(const TXFBases& b, bool isStep, double tap) {
  if (b.BusKVTo == 0 || b.NominalKVFrom == 0) return tap;
  const double k = b.FixedTapTo * b.NominalKVTo / b.BusKVTo * b.BusKVFrom / b.NominalKVFrom;
  return isStep ? k * tap : k * tap - b.FixedTapFrom + 1;
}

double XFTapToSystemBase(const TXFBases& b, bool isStep, double tap) {
  const double denominator = b.FixedTapTo * b.NominalKVTo * b.BusKVFrom;
  if (denominator == 0) return tap;
  const double h = b.BusKVTo / denominator * b.NominalKVFrom;
  return isStep ? h * tap : h * (tap + b.FixedTapFrom - 1);
}

const char* XFBaseFieldCaption(int field) {
  static const char* const captions[kBaseFields] = {
      "R", "X", "B", "G", "Magnetizing B", "Magnetizing G", "Current Tap Ratio", "Minimum Tap Ratio",
      "Maximum Tap Ratio", "Step Size", "Fixed Tap From Bus", "Fixed Tap To Bus", "Nominal kV From Bus",
      "Nominal kV To Bus", "MVA Base:"};
  return field >= 0 && field < kBaseFields ? captions[field] : "";
}

std::u16string CheckXFBaseTexts(const TXFBaseTexts& texts, bool phaseShifter) {
  std::array<double, kBaseFields> v{};
  auto isTap = [](int f) { return f >= kBaseTap && f <= kBaseTapStep; };
  for (int f = 0; f < kBaseFields; ++f) {
    if (phaseShifter && isTap(f)) {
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
