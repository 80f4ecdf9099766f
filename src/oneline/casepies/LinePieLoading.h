// The loading of an AC branch as a pie chart or a branch gauge shows it: the quantity a pie
// style stands for (total, real or reactive power, current or transformer power, the
// contingency loading or the PTDF), the end that counts, the limit it is compared with and
// the texts that go with the style. The branch is described by a plain snapshot so that the
// rules can be used by any symbol bound to a case branch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ky {

struct TDisplayFieldChoice;

// Pie styles of branch pies and gauges; 255 follows the window's option.
inline constexpr std::uint8_t KyPieStyleMVA = 0;
inline constexpr std::uint8_t KyPieStyleMW = 1;
inline constexpr std::uint8_t KyPieStyleMvar = 2;
inline constexpr std::uint8_t KyPieStyleAmpMVA = 3;
inline constexpr std::uint8_t KyPieStyleCTG = 4;
inline constexpr std::uint8_t KyPieStylePTDF = 5;
inline constexpr std::uint8_t KyPieStyleDefault = 255;

struct TPieStyleField {
  std::uint16_t FieldType = 0;
  int Location = 0;
};
// 139 at locations 0-2 for styles 0-2, 145 for 3, 402 for 4, 442 for 5, 490 for any other.
TPieStyleField PieStyleToField(std::uint8_t style);
std::uint8_t FieldToPieStyle(std::uint16_t fieldType, int location);
// "MVA", "MW", "MVar", "Amp/MVA", "CTG", "PTDF", "Default".
std::string PieStyleName(std::uint8_t style);
// The fields of branch pies and gauges: the style fields, each by its style's name.
const TDisplayFieldChoice& LinePieFieldChoice();
// Parses a style name by its first letters (without case); nothing for an unknown name.
std::optional<std::uint8_t> ParsePieStyleName(const std::string& text);
// The style after this one in the toggle cycle MVA, MW, Mvar, Amp/MVA, CTG, PTDF, Default.
std::uint8_t NextPieStyle(std::uint8_t style);
// The own style, or the window's when the own one is 255.
inline std::uint8_t ResolvePieStyle(std::uint8_t own, std::uint8_t window) {
  return own == KyPieStyleDefault ? window : own;
}

// Which end of a branch its limit group monitors.
inline constexpr std::uint8_t KyLimitingEndHigher = 0;
inline constexpr std::uint8_t KyLimitingEndLower = 1;

// What the loading rules read of a branch, for the value kind on display. Flows are per unit
// at each end, currents in amps, ratings per unit of the system base.
struct TBranchLoadingSnapshot {
  bool Transformer = false;
  double FromNominalKV = 0;
  double ToNominalKV = 0;
  // The object stands at the branch's from bus.
  bool NearIsFrom = true;
  double FromMW = 0, FromMvar = 0, ToMW = 0, ToMvar = 0;
  double FromAmps = 0, ToAmps = 0;
  // The rating that the limit group selects (per unit) and its index 1..8 (A..H).
  double LimitMVA = 0;
  int RatingIndex = 1;
  double SystemBase = 100;
  bool HasLimitGroup = false;
  std::uint8_t LimitingEnd = KyLimitingEndHigher;
  bool LimitGroupDisabled = false;
  double MaxPercentContingency = 0;
  double FromPTDF = 0, ToPTDF = 0;
  bool Energized = true;
  bool Closed = true;
};

// A line (not a transformer) whose terminal buses have the same positive nominal kV is
// limited in amps.
bool UsesAmpLimit(const TBranchLoadingSnapshot& branch);
// The amp rating of a per-unit rating at the from bus's nominal kV (0 without one).
double AmpRating(const TBranchLoadingSnapshot& branch, double ratingPerUnit);

// The quantity at the near end, or at the end the limit group monitors when the limiting
// flow is asked for: per-unit MW, Mvar or MVA, or amps for style 3 on an amp-limited line.
double BranchFlowQuantity(const TBranchLoadingSnapshot& branch, bool useLimitingFlow, std::uint8_t style);
// As above; a branch gauge keeps the near end for style 3 on a branch limited in MVA.
double BranchFlowQuantity(const TBranchLoadingSnapshot& branch, bool useLimitingFlow, std::uint8_t style,
                          bool limitingEndForStyle3Power);
// The absolute loading fraction a pie draws (1.0 = 100 %); 0 without a positive limit for
// styles 0-3, 0 for the PTDF of a branch that is not energized and for unknown styles.
double LinePieFraction(const TBranchLoadingSnapshot* branch, bool alwaysUseLimitingFlow, std::uint8_t style);
// Whether a pie of the resolved style has anything to show.
bool HasPieData(const TBranchLoadingSnapshot* branch, std::uint8_t style);

struct TPieRunModeOptions {
  bool RunMode = false;
  bool ShowInRunMode = true;
  bool OnlyWithRelevantData = false;
};
bool IsPieHiddenInRunMode(const TPieRunModeOptions& options, bool hasPieData);

// The unit written below a branch pie: "MVA"/"kVA", "MW"/"kW", "Mvar"/"kvar", "Amps" for an
// amp-limited line in style 3, "CTG", "PTDF".
std::string BranchPieUnitText(const TBranchLoadingSnapshot* branch, std::uint8_t style, bool kiloUnits);
// The letter of the limit group's rating set above a pie of styles 0-3 ("A".."H"); empty for
// other styles and unlinked pies.
std::string BranchPieLimitLetter(const TBranchLoadingSnapshot* branch, std::uint8_t style);

}  // namespace ky
