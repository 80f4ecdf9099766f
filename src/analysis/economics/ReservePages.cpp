/*
 * Carries reserve data between the network records and the plain value structures of the dialog
 * pages. Amounts in the records are scaled by the display power base: loading multiplies by it and
 * storing divides by it, so both directions must use the same factor. Requirement curves are
 * linked TGenBid lists in the record and row vectors on the page. Storing them, and asking
 * beforehand whether they would be refused, go through the same curve check. The results table is
 * read as text, through fields looked up by name.
 */
#include "analysis/economics/ReservePages.h"

#include "foundation/NumberFormat.h"
#include "network/buses/GenBid.h"
#include "network/buses/PSShuntObjectWithOPFReserve.h"
#include "network/buses/SpecificObjectBid.h"
#include "network/groups/BusGroupReserves.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

double ReservePagesDisplay() { return GetDisplaySBase(); }
// Scales before formatting: with a display base of 100, a stored 0.25 shows as 25.00.
std::string Result(double perUnit) { return FormatRealWithDecimals(0, 2, perUnit * ReservePagesDisplay()); }

// Keeps the order of the list; a null head gives no rows.
std::vector<TKyCurveRow> Rows(const TGenBid* head) {
  std::vector<TKyCurveRow> rows;
  for (const TGenBid* p = head; p; p = p->Next())
    rows.push_back({p->GetMW() * ReservePagesDisplay(), p->GetStoredPrice()});
  return rows;
}

// A chain of the rows (owned by the caller, freed with FreeGenBidList).
TGenBid* Chain(TKyObject* owner, const std::vector<TKyCurveRow>& rows) {
  TGenBid* head = nullptr;
  // Walking backwards lets each new node take the current head as its successor, so the list ends
  // up in row order: rows A, B, C create C, then B before C, then A before B. No rows give a null
  // head.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    head = new TGenBid(owner, static_cast<float>(it->MW / ReservePagesDisplay()), static_cast<float>(it->Price), head);
  return head;
}

// A name missing from the field table gives an empty cell rather than an error.
std::string FieldText(const TKyObject& element, const char* name) {
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(name);
  return field ? element.SGGetField(*field, 0, 0, 2) : std::string();
}

}  // namespace

TKyReserveOfferPageValues KyLoadReserveOfferPage(const TPSShuntObjectWithOPFReserve* e) {
  TKyReserveOfferPageValues v;
  // Without an element the page shows the defaults of the structure, and its result texts stay
  // empty.
  if (!e) return v;
  v.RegAvailable = e->GetReserveAvailable(KyReserveRegulating);
  v.SpinAvailable = e->GetReserveAvailable(KyReserveSpinning);
  v.SuppAvailable = e->GetReserveAvailable(KyReserveSupplemental);
  v.RegPrice = e->GetReservePrice(KyReserveRegulating);
  v.SpinPrice = e->GetReservePrice(KyReserveSpinning);
  v.SuppPrice = e->GetReservePrice(KyReserveSupplemental);
  v.RegMaxUp = e->GetReserveMax(KyReserveRegulating) * ReservePagesDisplay();
  v.RegMaxDown = e->GetRegReserveMaxDown() * ReservePagesDisplay();
  v.SpinMax = e->GetReserveMax(KyReserveSpinning) * ReservePagesDisplay();
  v.SuppMax = e->GetReserveMax(KyReserveSupplemental) * ReservePagesDisplay();
  v.RegUp = Result(e->GetReserveMW(KyReserveRegulating));
  v.RegDown = Result(e->GetRegReserveMWDown());
  v.Spin = Result(e->GetReserveMW(KyReserveSpinning));
  v.Supp = Result(e->GetReserveMW(KyReserveSupplemental));
  return v;
}

// The four result texts are not written back, as they are output of the solution and not part of
// the offer. Prices are stored unscaled, while the maxima go back through the display base.
void KyStoreReserveOfferPage(TPSShuntObjectWithOPFReserve* e, const TKyReserveOfferPageValues& v) {
  if (!e) return;
  e->SetReserveAvailable(KyReserveRegulating, v.RegAvailable);
  e->SetReserveAvailable(KyReserveSpinning, v.SpinAvailable);
  e->SetReserveAvailable(KyReserveSupplemental, v.SuppAvailable);
  e->SetReservePrice(KyReserveRegulating, static_cast<float>(v.RegPrice));
  e->SetReservePrice(KyReserveSpinning, static_cast<float>(v.SpinPrice));
  e->SetReservePrice(KyReserveSupplemental, static_cast<float>(v.SuppPrice));
  e->SetReserveMax(KyReserveRegulating, static_cast<float>(v.RegMaxUp / ReservePagesDisplay()));
  e->SetRegReserveMaxDown(static_cast<float>(v.RegMaxDown / ReservePagesDisplay()));
  e->SetReserveMax(KyReserveSpinning, static_cast<float>(v.SpinMax / ReservePagesDisplay()));
  e->SetReserveMax(KyReserveSupplemental, static_cast<float>(v.SuppMax / ReservePagesDisplay()));
}

TKyReserveRequirementPageValues KyLoadReserveRequirementPage(const TOPFReserveMarketConstraint& r) {
  TKyReserveRequirementPageValues v;
  v.EnforceOperating = r.EnforceOperating;
  v.EnforceRegulating = r.EnforceRegulating;
  v.EnforceContingency = r.EnforceContingency;
  v.EnforceSpinPercent = r.EnforceSpinPercent;
  // The record holds a fraction and the page a percentage: 0.4 shows as 40. The store divides by
  // 100 again.
  v.SpinPercent = r.SpinFraction * 100.0;
  v.Operating = Rows(r.OperatingCurve);
  v.Regulating = Rows(r.RegulatingCurve);
  v.Contingency = Rows(r.ContingencyCurve);
  return v;
}

namespace {

// Indexed by the same k as StoreOrder and the targets array in KyStoreReserveRequirementPage. All
// three must keep the order regulating, operating, contingency, or a refusal would name the wrong
// curve.
const char* const kCurveNames[] = {"regulating", "operating", "contingency"};

std::string CurveRefusal(std::size_t k) {
  return std::string("The ") + kCurveNames[k] + " reserve requirement curve was not stored: its price must not rise "
         "as the MW rise.";
}

// The rows of the curves in the order they are stored (regulating, operating, contingency).
std::array<const std::vector<TKyCurveRow>*, 3> StoreOrder(const TKyReserveRequirementPageValues& v) {
  return {&v.Regulating, &v.Operating, &v.Contingency};
}

}  // namespace

void KyStoreReserveRequirementPage(TOPFReserveMarketConstraint& r, TKyObject* owner,
                                   const TKyReserveRequirementPageValues& v,
                                   std::vector<std::string>& messages) {
  // The flags and the percentage are written before the curves are checked, so a refusal does not
  // undo them. A caller that wants all or nothing asks KyReserveRequirementPageRefusals first.
  r.EnforceRegulating = v.EnforceRegulating;
  r.EnforceOperating = v.EnforceOperating;
  r.EnforceContingency = v.EnforceContingency;
  r.EnforceSpinPercent = v.EnforceSpinPercent;
  r.SpinFraction = static_cast<float>(v.SpinPercent / 100.0);
  TGenBid** targets[] = {&r.RegulatingCurve, &r.OperatingCurve, &r.ContingencyCurve};
  const auto rows = StoreOrder(v);
  for (std::size_t k = 0; k < 3; ++k) {
    TGenBid* chain = Chain(owner, *rows[k]);
    std::string message;
    // A refused curve adds its message and the loop goes on, so the other curves can still be
    // stored.
    if (!KyStoreReserveRequirementCurve(owner, *targets[k], chain, message)) messages.push_back(CurveRefusal(k));
    // The temporary list is freed whether or not the curve was accepted; the record must not keep
    // pointers into it.
    TGenBid::FreeGenBidList(chain);
  }
}

std::vector<std::string> KyReserveRequirementPageRefusals(TKyObject* owner,
                                                          const TKyReserveRequirementPageValues& v) {
  std::vector<std::string> refusals;
  const auto rows = StoreOrder(v);
  for (std::size_t k = 0; k < 3; ++k) {
    // The store's own check, into a scratch curve.
    TGenBid* chain = Chain(owner, *rows[k]);
    // The check stores into this local head instead of the record. Both the scratch list and the
    // input list are freed on each pass, because neither is handed to the caller.
    TGenBid* scratch = nullptr;
    std::string message;
    if (!KyStoreReserveRequirementCurve(owner, scratch, chain, message)) refusals.push_back(CurveRefusal(k));
    TGenBid::FreeGenBidList(scratch);
    TGenBid::FreeGenBidList(chain);
  }
  return refusals;
}

std::vector<std::array<std::string, 7>> KyReserveResultRows(const TKyObject& e) {
  // Holds the element by reference, which is enough because the lambda is used only within this
  // call.
  auto f = [&e](const char* name) { return FieldText(e, name); };
  // Each row has a label and six cells. The two regulating rows share one enforce field but have
  // separate amounts for up and down, while the spinning and supplemental rows carry a fixed "NO "
  // and no price or benefit.
  return {
      {"REG +", f("OPFBGRReserveEnforce"), f("OPFBGRReserveMWUp"), f("OPFBGRReserveMaxUp"),
       f("OPFBGRReserveCostUp"), f("OPFBGRReserveMargPriceUp"), f("OPFBGRReserveBenefitUp")},
      {"REG--", f("OPFBGRReserveEnforce"), f("OPFBGRReserveMWDown"), f("OPFBGRReserveMaxDown"),
       f("OPFBGRReserveCostDown"), f("OPFBGRReserveMargPriceDown"), f("OPFBGRReserveBenefitDown")},
      {"SPN", "NO ", f("OPFBGSReserveMW"), f("OPFBGSReserveMax"), f("OPFBGSReserveCost"), "", ""},
      {"SUP", "NO ", f("OPFBGXReserveMW"), f("OPFBGXReserveMax"), f("OPFBGXReserveCost"), "", ""},
      {"CTG", f("OPFBGCReserveEnforce"), f("OPFBGCReserveMW"), f("OPFBGCReserveMax"), f("OPFBGCReserveCost"),
       f("OPFBGCReserveMargPrice"), f("OPFBGCReserveBenefit")},
      {"OPR", f("OPFBGOReserveEnforce"), f("OPFBGOReserveMW"), f("OPFBGOReserveMax"), f("OPFBGOReserveCost"),
       f("OPFBGOReserveMargPrice"), f("OPFBGOReserveBenefit")},
  };
}

}  // namespace ky
