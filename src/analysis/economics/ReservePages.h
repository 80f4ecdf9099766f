// What the reserve pages of the element dialogs show and store: the reserve offer of a
// generator or load (regulating, spinning and supplemental reserve) and the reserve
// requirement of an area, zone or super area with its OPF reserve results.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ky {

class TGenBid;
class TKyObject;
class TOPFReserveMarketConstraint;
class TPSShuntObjectWithOPFReserve;

// MW amounts in the display power unit.
struct TKyReserveOfferPageValues {
  bool RegAvailable = false;
  bool SpinAvailable = false;
  bool SuppAvailable = false;
  double RegPrice = 5;
  double SpinPrice = 4;
  double SuppPrice = 4;
  double RegMaxUp = 10;
  double RegMaxDown = 10;
  double SpinMax = 10;
  double SuppMax = 10;
  // The results with 2 decimals; empty without an element.
  std::string RegUp, RegDown, Spin, Supp;
  bool operator==(const TKyReserveOfferPageValues&) const = default;
};
// The element's offer, or the defaults without one.
TKyReserveOfferPageValues KyLoadReserveOfferPage(const TPSShuntObjectWithOPFReserve* element);
// Writes the flags, prices and maxima back (nothing without an element).
void KyStoreReserveOfferPage(TPSShuntObjectWithOPFReserve* element, const TKyReserveOfferPageValues& values);

// One curve point of a requirement page (MW in the display power unit).
struct TKyCurveRow {
  double MW = 0;
  double Price = 0;
};
struct TKyReserveRequirementPageValues {
  bool EnforceOperating = false;
  bool EnforceRegulating = false;
  bool EnforceContingency = false;
  bool EnforceSpinPercent = false;
  double SpinPercent = 40;
  std::vector<TKyCurveRow> Operating, Regulating, Contingency;
};
TKyReserveRequirementPageValues KyLoadReserveRequirementPage(const TOPFReserveMarketConstraint& record);
// Writes the flags and the percentage, then each curve (regulating, operating, contingency)
// that does not rise in price; a rising curve is not stored and its refusal is added to
// Messages.
void KyStoreReserveRequirementPage(TOPFReserveMarketConstraint& record, TKyObject* owner,
                                   const TKyReserveRequirementPageValues& values,
                                   std::vector<std::string>& messages);
// The refusals the store would give (one per curve whose price rises with the MW), with
// nothing written: a dialog asks this before it writes anything of its element.
std::vector<std::string> KyReserveRequirementPageRefusals(TKyObject* owner,
                                                          const TKyReserveRequirementPageValues& values);

// The results table of a group: six rows ("REG +", "REG--", "SPN", "SUP", "CTG", "OPR") of
// enforce, cleared MW, maximum, cost, price and benefit texts (2 decimals; "NO " and empty
// cells where a row has none).
std::vector<std::array<std::string, 7>> KyReserveResultRows(const TKyObject& element);

}  // namespace ky
