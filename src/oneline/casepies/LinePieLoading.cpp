/*
 * Computes what a branch pie or gauge shows from a branch snapshot: the flow quantity, its limit,
 * the loading fraction and the texts beside it. BranchFlowQuantity picks the end and the quantity,
 * and LinePieFraction divides it by a limit in the same unit. UsesAmpLimit decides between amps
 * and per-unit power for style 3, and the quantity, the fraction and the unit text all ask it, so
 * they agree. The other functions convert styles to and from display fields, names and the toggle
 * order.
 */
#include "oneline/casepies/LinePieLoading.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/StringClass.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {
std::optional<std::u16string> LinePieStyleCaption(std::uint16_t fieldType, int location) {
  // A field type that is not known still gets a caption, since FieldToPieStyle falls back to
  // Amp/MVA.
  return UTF8ToWide(PieStyleName(FieldToPieStyle(fieldType, location)));
}
}  // namespace

const TDisplayFieldChoice& LinePieFieldChoice() {
  // Built on the first call and kept, so the returned reference stays valid for callers.
  static const TDisplayFieldChoice choice = [] {
    TDisplayFieldChoice c;
    c.Common = {{490, 0}, {139, 0}, {139, 1}, {139, 2}, {145, 0}, {402, 0}, {442, 0}};
    c.LinkAllowed = false;
    // Copied after Common is filled; an earlier copy would be empty.
    c.Allowed = c.Common;
    c.Caption = LinePieStyleCaption;
    return c;
  }();
  return choice;
}

TPieStyleField PieStyleToField(std::uint8_t style) {
  switch (style) {
    case KyPieStyleMVA:
    case KyPieStyleMW:
    case KyPieStyleMvar:
      // The location is the style number itself, 0 to 2, which FieldToPieStyle reads back.
      return {139, static_cast<int>(style)};
    case KyPieStyleAmpMVA:
      return {145, 0};
    case KyPieStyleCTG:
      return {402, 0};
    case KyPieStylePTDF:
      return {442, 0};
    default:
      return {490, 0};
  }
}

std::uint8_t FieldToPieStyle(std::uint16_t fieldType, int location) {
  switch (fieldType) {
    case 139:
      return location == 1 ? KyPieStyleMW : location == 2 ? KyPieStyleMvar : KyPieStyleMVA;
    case 402:
      return KyPieStyleCTG;
    case 442:
      return KyPieStylePTDF;
    case 490:
      return KyPieStyleDefault;
    default:
      // Field 145 arrives here together with unknown types, whereas PieStyleToField sends unknown
      // styles to the default field 490.
      return KyPieStyleAmpMVA;
  }
}

std::string PieStyleName(std::uint8_t style) {
  switch (style) {
    case KyPieStyleMVA:
      return "MVA";
    case KyPieStyleMW:
      return "MW";
    case KyPieStyleMvar:
      return "MVar";
    case KyPieStyleAmpMVA:
      return "Amp/MVA";
    case KyPieStyleCTG:
      return "CTG";
    case KyPieStylePTDF:
      return "PTDF";
    default:
      return "Default";
  }
}

std::optional<std::uint8_t> ParsePieStyleName(const std::string& text) {
  std::string t;
  // The cast to unsigned char matters: toupper is undefined for negative char values, which
  // non-ASCII text can contain.
  for (char c : text) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto first = t.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  t = t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
  switch (t[0]) {
    case 'A':
      return KyPieStyleAmpMVA;
    case 'C':
      return KyPieStyleCTG;
    case 'D':
      return KyPieStyleDefault;
    case 'P':
      return KyPieStylePTDF;
    case 'M':
      if (t.size() > 1 && t[1] == 'W') return KyPieStyleMW;
      // The length separates "MVAR" from "MVA", which share their first three letters; "MVA" and a
      // lone "M" go on to the MVA style.
      if (t.size() >= 4 && t[1] == 'V') return KyPieStyleMvar;
      return KyPieStyleMVA;
    default:
      return std::nullopt;
  }
}

std::uint8_t NextPieStyle(std::uint8_t style) {
  if (style < KyPieStylePTDF) return static_cast<std::uint8_t>(style + 1);
  if (style == KyPieStylePTDF) return KyPieStyleDefault;
  // Reached from Default, which closes the cycle, and from any unknown style above 5.
  return KyPieStyleMVA;
}

bool UsesAmpLimit(const TBranchLoadingSnapshot& branch) {
  return !branch.Transformer && branch.FromNominalKV > 0 && branch.FromNominalKV == branch.ToNominalKV;
}

double AmpRating(const TBranchLoadingSnapshot& branch, double ratingPerUnit) {
  if (branch.FromNominalKV <= 0) return 0;
  // MVA over kV gives kiloamps, hence the factor 1000. A rating of 1.0 on a base of 100 at 138 kV
  // is about 418.4 amps.
  return ratingPerUnit * branch.SystemBase / (branch.FromNominalKV * 1.732051) * 1000.0;
}

namespace {

struct TEndFlow {
  double P = 0;
  double Q = 0;
  double Amps = 0;
  // The square is enough to compare two ends and saves the root until the result is needed.
  double S2() const { return P * P + Q * Q; }
};

TEndFlow EndFlow(const TBranchLoadingSnapshot& b, bool atFrom) {
  return atFrom ? TEndFlow{b.FromMW, b.FromMvar, std::fabs(b.FromAmps)} : TEndFlow{b.ToMW, b.ToMvar, std::fabs(b.ToAmps)};
}

// Picks the end the limit group monitors: the larger or the smaller measure; any other
// choice keeps the near end.
bool FarEndCounts(std::uint8_t end, double nearMeasure, double farMeasure) {
  // The comparisons are strict, so equal ends keep the near one.
  if (end == KyLimitingEndHigher) return farMeasure > nearMeasure;
  if (end == KyLimitingEndLower) return farMeasure < nearMeasure;
  return false;
}

}  // namespace

double BranchFlowQuantity(const TBranchLoadingSnapshot& b, bool useLimitingFlow, std::uint8_t style,
                          bool limitingEndForStyle3Power) {
  const bool amps = style == KyPieStyleAmpMVA && UsesAmpLimit(b);
  TEndFlow pick = EndFlow(b, b.NearIsFrom);
  const bool style3Power = style == KyPieStyleAmpMVA && !amps;
  // Style 3 on a branch without an amp limit moves to the limiting end only if the caller allows
  // it; branch gauges pass false, pies true.
  if (useLimitingFlow && (!style3Power || limitingEndForStyle3Power)) {
    const TEndFlow far = EndFlow(b, !b.NearIsFrom);
    // Without a limit group the higher end counts.
    const std::uint8_t end = b.HasLimitGroup ? b.LimitingEnd : KyLimitingEndHigher;
    // The ends are compared by the quantity the style shows, so styles can pick different ends.
    // With a near end of P 1.0, Q 0.5 and a far end of P -0.98, Q 0.7, the higher end is the near
    // one for MW (1.0) but the far one for MVA (about 1.20).
    double nearMeasure = pick.S2(), farMeasure = far.S2();
    if (amps) {
      nearMeasure = pick.Amps;
      farMeasure = far.Amps;
    } else if (style == KyPieStyleMW) {
      nearMeasure = std::fabs(pick.P);
      farMeasure = std::fabs(far.P);
    } else if (style == KyPieStyleMvar) {
      nearMeasure = std::fabs(pick.Q);
      farMeasure = std::fabs(far.Q);
    }
    if (FarEndCounts(end, nearMeasure, farMeasure)) pick = far;
  }
  if (amps) return pick.Amps;
  // MW and Mvar keep their sign; LinePieFraction takes the absolute value afterwards.
  if (style == KyPieStyleMW) return pick.P;
  if (style == KyPieStyleMvar) return pick.Q;
  return std::sqrt(pick.S2());
}

double BranchFlowQuantity(const TBranchLoadingSnapshot& b, bool useLimitingFlow, std::uint8_t style) {
  return BranchFlowQuantity(b, useLimitingFlow, style, true);
}

double LinePieFraction(const TBranchLoadingSnapshot* b, bool alwaysUseLimitingFlow, std::uint8_t style) {
  if (b == nullptr) return 0;
  switch (style) {
    case KyPieStyleCTG:
      return std::fabs(b->MaxPercentContingency / 100.0);
    case KyPieStylePTDF:
      if (!b->Energized) return 0;
      return std::fabs(b->NearIsFrom ? b->FromPTDF : b->ToPTDF);
    case KyPieStyleMVA:
    case KyPieStyleMW:
    case KyPieStyleMvar:
    case KyPieStyleAmpMVA: {
      if (b->LimitMVA <= 0) return 0;
      const double q = BranchFlowQuantity(*b, alwaysUseLimitingFlow, style);
      if (style == KyPieStyleAmpMVA && UsesAmpLimit(*b)) {
        // The flow is in amps here, so the limit must be too. A flow of 209.2 against a rating of
        // 418.4 gives 0.5.
        const double rating = AmpRating(*b, b->LimitMVA);
        return rating > 0 ? std::fabs(q / rating) : 0;
      }
      return std::fabs(q / b->LimitMVA);
    }
    default:
      return 0;
  }
}

bool HasPieData(const TBranchLoadingSnapshot* b, std::uint8_t style) {
  if (b == nullptr) return false;
  if (style <= KyPieStyleAmpMVA) return b->LimitMVA > 0;
  if (style == KyPieStyleCTG) return b->MaxPercentContingency / 100.0 > 0;
  // PTDF counts as data for any linked branch, even at zero; the default style 255 has none until
  // it is resolved.
  return style == KyPieStylePTDF;
}

bool IsPieHiddenInRunMode(const TPieRunModeOptions& o, bool hasPieData) {
  // Outside run mode the pie stays visible whatever the other options say.
  if (!o.RunMode) return false;
  return !o.ShowInRunMode || (o.OnlyWithRelevantData && !hasPieData);
}

std::string BranchPieUnitText(const TBranchLoadingSnapshot* b, std::uint8_t style, bool kiloUnits) {
  switch (style) {
    case KyPieStyleMW:
      return kiloUnits ? "kW" : "MW";
    case KyPieStyleMvar:
      return kiloUnits ? "kvar" : "Mvar";
    case KyPieStyleAmpMVA:
      // Amps have no kilo form, and an unlinked pie falls through to the power unit.
      if (b != nullptr && UsesAmpLimit(*b)) return "Amps";
      return kiloUnits ? "kVA" : "MVA";
    case KyPieStyleCTG:
      return "CTG";
    case KyPieStylePTDF:
      return "PTDF";
    default:
      return kiloUnits ? "kVA" : "MVA";
  }
}

std::string BranchPieLimitLetter(const TBranchLoadingSnapshot* b, std::uint8_t style) {
  if (b == nullptr || style > KyPieStyleAmpMVA) return {};
  // The clamp keeps the letter within A to H: index 0 gives "A" and index 9 gives "H".
  const int set = std::clamp(b->RatingIndex, 1, 8);
  return std::string(1, static_cast<char>(64 + set));
}

}  // namespace ky
