/*
 * Sums the reserves that a bus group's generators and loads offer or have cleared, and derives
 * costs, benefits and shortfalls from them. A figure for one device is added up over the group's
 * generator or load list, and the public methods combine these sums. The lists belong to the group
 * and are shared, so a refresh flag decides whether a sum rebuilds its list or takes it as it
 * stands. The requirement record also reads, writes and copies itself and owns its three bid
 * curves. The last part turns the marginal cost reference into text and back and checks a typed
 * reference against the case.
 */
#include "network/groups/BusGroupReserves.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Streams from this version on carry StoredLimit at the end of the record. Reader and writer must
// use the same test, or whatever follows in the stream is read from the wrong place.
constexpr int kVersionStoredLimit = 190;

// Reserve kinds of a device offer (the location of its reserve fields).
constexpr int kRegulating = 0;
constexpr int kSpinning = 1;
constexpr int kSupplemental = 2;

// What a device offers or cleared of one reserve direction.
enum class TAmount { RegUp, RegDown, Spin, Supp };

// A kind that the device does not make available counts as 0, whatever amounts it holds.
// Regulating up and down share one availability setting but have separate amounts. With max set
// the offered maximum is returned, otherwise the cleared amount.
double DeviceAmount(const TPSShuntObjectWithOPFReserve& d, TAmount what, int valueKind, bool max) {
  switch (what) {
    case TAmount::RegUp:
      if (!d.GetReserveAvailableOf(kRegulating, valueKind)) return 0;
      return max ? d.GetReserveMaxOf(kRegulating, valueKind) : d.GetReserveMWOf(kRegulating, valueKind);
    case TAmount::RegDown:
      if (!d.GetReserveAvailableOf(kRegulating, valueKind)) return 0;
      return max ? d.GetRegReserveMaxDownOf(valueKind) : d.GetRegReserveMWDownOf(valueKind);
    case TAmount::Spin:
      if (!d.GetReserveAvailableOf(kSpinning, valueKind)) return 0;
      return max ? d.GetReserveMaxOf(kSpinning, valueKind) : d.GetReserveMWOf(kSpinning, valueKind);
    case TAmount::Supp:
      if (!d.GetReserveAvailableOf(kSupplemental, valueKind)) return 0;
      return max ? d.GetReserveMaxOf(kSupplemental, valueKind)
                 : d.GetReserveMWOf(kSupplemental, valueKind);
  }
  // Reached only by a value outside the enum.
  return 0;
}

// Priced on the cleared amount, not on the maximum. Amounts are per unit, so the base turns them
// into MW first: 0.2 on a 100 MVA base at a price of 5 costs 100. Regulating up and down use the
// same regulating price.
double DeviceCost(const TPSShuntObjectWithOPFReserve& d, TAmount what, int valueKind) {
  const int kind = what == TAmount::Spin ? kSpinning : what == TAmount::Supp ? kSupplemental : kRegulating;
  return DeviceAmount(d, what, valueKind, false) * GetSBase() * d.GetReservePriceOf(kind, valueKind);
}

// Without refresh the sum runs over the list as last built, which saves work when several sums
// follow each other. An empty list gives 0.
template <typename F>
double OverGens(TBusGroup& group, bool refresh, F f) {
  if (refresh) group.RefreshGenList(false, false, false);
  double total = 0;
  for (const TGen* gen : group.GenList()) total += f(*gen);
  return total;
}

template <typename F>
double OverLoads(TBusGroup& group, bool refresh, F f) {
  if (refresh) group.RefreshLoadList();
  double total = 0;
  for (const TBusLoad* load : group.LoadList()) total += f(*load);
  return total;
}

double Amount(TBusGroup& g, bool gens, TAmount what, int valueKind, bool max, bool refresh) {
  // Takes the base class that generators and loads share, so one function serves both lists.
  auto f = [&](const TPSShuntObjectWithOPFReserve& d) { return DeviceAmount(d, what, valueKind, max); };
  return gens ? OverGens(g, refresh, f) : OverLoads(g, refresh, f);
}

// Total cleared reserve (generators plus loads) of the present case.
double Total(TBusGroup& g, TAmount what, int valueKind = KyValuePresent) {
  // Both lists are refreshed on each call, so the caller has nothing to prepare. The price is that
  // adding three kinds rebuilds the lists three times.
  return Amount(g, true, what, valueKind, false, true) + Amount(g, false, what, valueKind, false, true);
}

bool ReadSingle(TKyStream& stream, float& value) { return stream.ReadValue(value); }

}  // namespace

// The record owns its curves; a chain must not be shared with another record, or it would be freed
// twice.
TOPFReserveMarketConstraint::~TOPFReserveMarketConstraint() {
  TGenBid::FreeGenBidList(OperatingCurve);
  TGenBid::FreeGenBidList(RegulatingCurve);
  TGenBid::FreeGenBidList(ContingencyCurve);
}

// Returns the record to its defaults and frees the curves it holds. ReadFromStream starts with
// this, so nothing of an earlier record shows through.
void TOPFReserveMarketConstraint::Reset() {
  TGenBid::FreeGenBidList(OperatingCurve);
  TGenBid::FreeGenBidList(RegulatingCurve);
  TGenBid::FreeGenBidList(ContingencyCurve);
  OperatingRequirement = RegUpRequirement = RegDownRequirement = ContingencyRequirement = 0;
  SpinPercentRequirement = 0;
  OperatingPrice = RegUpPrice = RegDownPrice = ContingencyPrice = SpinPercentPrice = 0;
  EnforceOperating = EnforceRegulating = EnforceContingency = EnforceSpinPercent = false;
  SpinFraction = 0.4F;
  // Remains in force after reading a stream older than kVersionStoredLimit, which has no value for
  // it.
  StoredLimit = 1000.0F;
  RunFlags.fill(0);
}

// Reads ten numbers, four flags, three curves, the spin fraction and, in newer streams, the stored
// limit. On failure the record may be partly filled, so the caller has to go by the return value.
bool TOPFReserveMarketConstraint::ReadFromStream(TKyStream& stream, int version, TKyObject* owner,
                                                 std::string* errorText) {
  Reset();
  // The order here is the order in the stream and must match the array in SaveToStream.
  float* singles[] = {&OperatingRequirement, &RegUpRequirement, &RegDownRequirement,
                      &ContingencyRequirement, &SpinPercentRequirement, &OperatingPrice,
                      &RegUpPrice, &RegDownPrice, &ContingencyPrice, &SpinPercentPrice};
  bool ok = true;
  // After the first failed read the rest are skipped, and their fields keep the values from Reset.
  for (float* v : singles) ok = ok && ReadSingle(stream, *v);
  bool* flags[] = {&EnforceOperating, &EnforceRegulating, &EnforceContingency, &EnforceSpinPercent};
  for (bool* f : flags) {
    // Starting from 0 makes the flag false when the read fails; a byte other than 0 reads as true.
    std::uint8_t b = 0;
    ok = ok && stream.ReadValue(b);
    *f = b != 0;
  }
  // Checked before the curves, so that no chain is read from a stream that has already run out.
  if (!ok) {
    if (errorText) *errorText = "The reserve requirement record ends early.";
    return false;
  }
  // ReadChain is given errorText itself, so no message is added here. The chains follow one
  // another in the stream, so their order is fixed.
  if (!TGenBid::ReadChain(stream, owner, OperatingCurve, version, errorText) ||
      !TGenBid::ReadChain(stream, owner, RegulatingCurve, version, errorText) ||
      !TGenBid::ReadChain(stream, owner, ContingencyCurve, version, errorText))
    return false;
  ok = ReadSingle(stream, SpinFraction);
  if (ok && version >= kVersionStoredLimit) ok = ReadSingle(stream, StoredLimit);
  if (!ok && errorText) *errorText = "The reserve requirement record ends early.";
  return ok;
}

// Mirrors ReadFromStream field by field: a field added to one must be added at the same place in
// the other, under a version test if older streams lack it. Writing stops at the first failure.
bool TOPFReserveMarketConstraint::SaveToStream(TKyStream& stream, int version) const {
  const float singles[] = {OperatingRequirement, RegUpRequirement, RegDownRequirement,
                           ContingencyRequirement, SpinPercentRequirement, OperatingPrice,
                           RegUpPrice, RegDownPrice, ContingencyPrice, SpinPercentPrice};
  bool ok = true;
  for (float v : singles) ok = ok && stream.WriteValue(v);
  // Flags go out as one byte of 0 or 1, whatever size the platform gives a bool.
  for (bool f : {EnforceOperating, EnforceRegulating, EnforceContingency, EnforceSpinPercent})
    ok = ok && stream.WriteValue(static_cast<std::uint8_t>(f ? 1 : 0));
  ok = ok && TGenBid::WriteChain(OperatingCurve, stream, version, nullptr) &&
       TGenBid::WriteChain(RegulatingCurve, stream, version, nullptr) &&
       TGenBid::WriteChain(ContingencyCurve, stream, version, nullptr) &&
       stream.WriteValue(SpinFraction);
  if (ok && version >= kVersionStoredLimit) ok = stream.WriteValue(StoredLimit);
  return ok;
}

// Sets only the operating flag and curve and does not call Reset, so the other fields keep what
// they held.
bool TOPFReserveMarketConstraint::ReadLegacy(TKyStream& stream, TKyObject* owner,
                                             std::string* errorText) {
  std::uint8_t b = 0;
  if (!stream.ReadValue(b)) {
    if (errorText) *errorText = "The reserve requirement record ends early.";
    return false;
  }
  EnforceOperating = b != 0;
  // The legacy block precedes the reserve record version, so its curve has the older form
  // of the group's file version; the caller's version is not known here beyond the range.
  return TGenBid::ReadChain(stream, owner, OperatingCurve, 182, errorText);
}

// The curve version has to be the one ReadLegacy uses, or the block could not be read back.
bool TOPFReserveMarketConstraint::SaveLegacy(TKyStream& stream) const {
  return stream.WriteValue(static_cast<std::uint8_t>(EnforceOperating ? 1 : 0)) &&
         TGenBid::WriteChain(OperatingCurve, stream, 182, nullptr);
}

void TOPFReserveMarketConstraint::Assign(TKyObject* owner,
                                         const TOPFReserveMarketConstraint& source) {
  // Without this test, assigning a record to itself would free the curves below before they are
  // copied.
  if (&source == this) return;
  OperatingRequirement = source.OperatingRequirement;
  RegUpRequirement = source.RegUpRequirement;
  RegDownRequirement = source.RegDownRequirement;
  ContingencyRequirement = source.ContingencyRequirement;
  SpinPercentRequirement = source.SpinPercentRequirement;
  OperatingPrice = source.OperatingPrice;
  RegUpPrice = source.RegUpPrice;
  RegDownPrice = source.RegDownPrice;
  ContingencyPrice = source.ContingencyPrice;
  SpinPercentPrice = source.SpinPercentPrice;
  EnforceOperating = source.EnforceOperating;
  EnforceRegulating = source.EnforceRegulating;
  EnforceContingency = source.EnforceContingency;
  EnforceSpinPercent = source.EnforceSpinPercent;
  SpinFraction = source.SpinFraction;
  // The old chains are freed before the pointers are overwritten; after that nothing would refer
  // to them.
  TGenBid::FreeGenBidList(OperatingCurve);
  TGenBid::FreeGenBidList(RegulatingCurve);
  TGenBid::FreeGenBidList(ContingencyCurve);
  // The copies belong to the owner passed in, and each record ends up with chains of its own, as
  // the destructor requires.
  OperatingCurve = TGenBid::AppendCopies(owner, source.OperatingCurve, nullptr);
  RegulatingCurve = TGenBid::AppendCopies(owner, source.RegulatingCurve, nullptr);
  ContingencyCurve = TGenBid::AppendCopies(owner, source.ContingencyCurve, nullptr);
}

// ---- Amounts ----

#define KY_RESERVE_AMOUNT(Name, Gens, What)                                                \
  double TOPFReserveMarketConstraint::Name(TBusGroup& group, int valueKind, bool max,       \
                                           bool refresh) {                                  \
    return Amount(group, Gens, TAmount::What, valueKind, max, refresh);                     \
  }
// Each line makes one method that hands its device list and amount kind to Amount. The shared
// signature stands once, in the macro, so a change there reaches all eight.
KY_RESERVE_AMOUNT(GetRegUpReserveGen, true, RegUp)
KY_RESERVE_AMOUNT(GetRegUpReserveLoad, false, RegUp)
KY_RESERVE_AMOUNT(GetRegDownReserveGen, true, RegDown)
KY_RESERVE_AMOUNT(GetRegDownReserveLoad, false, RegDown)
KY_RESERVE_AMOUNT(GetSpinReserveGen, true, Spin)
KY_RESERVE_AMOUNT(GetSpinReserveLoad, false, Spin)
KY_RESERVE_AMOUNT(GetSuppReserveGen, true, Supp)
KY_RESERVE_AMOUNT(GetSuppReserveLoad, false, Supp)
#undef KY_RESERVE_AMOUNT

double TOPFReserveMarketConstraint::GetContingencyReserveGen(TBusGroup& group, int valueKind,
                                                             bool max, bool refresh) {
  // Contingency reserve is spinning plus supplemental: 0.3 and 0.2 make 0.5.
  return GetSpinReserveGen(group, valueKind, max, refresh) +
         GetSuppReserveGen(group, valueKind, max, false);
}
double TOPFReserveMarketConstraint::GetContingencyReserveLoad(TBusGroup& group, int valueKind,
                                                              bool max, bool refresh) {
  return GetSpinReserveLoad(group, valueKind, max, refresh) +
         GetSuppReserveLoad(group, valueKind, max, false);
}
double TOPFReserveMarketConstraint::GetOperatingReserveGen(TBusGroup& group, int valueKind,
                                                           bool max, bool refresh) {
  // Operating reserve is regulating up plus contingency reserve. Regulating down is not part of
  // it.
  return GetRegUpReserveGen(group, valueKind, max, refresh) +
         GetContingencyReserveGen(group, valueKind, max, false);
}
double TOPFReserveMarketConstraint::GetOperatingReserveLoad(TBusGroup& group, int valueKind,
                                                            bool max, bool refresh) {
  return GetRegUpReserveLoad(group, valueKind, max, refresh) +
         GetContingencyReserveLoad(group, valueKind, max, false);
}

namespace {

// Reserve kinds 0 to 3 are the single amounts, 4 is the contingency sum and 5 the operating sum.
// Parts of a sum are priced one by one, since spinning, supplemental and regulating reserve have
// prices of their own. An unknown kind costs 0.
double CostOf(TBusGroup& group, bool gens, int reserveKind, int valueKind, bool refresh) {
  auto one = [&](TAmount what) {
    auto f = [&](const TPSShuntObjectWithOPFReserve& d) { return DeviceCost(d, what, valueKind); };
    return gens ? OverGens(group, false, f) : OverLoads(group, false, f);
  };
  // One refresh ahead of the switch serves up to three sums, which is why the lambda passes false.
  if (refresh) {
    if (gens)
      group.RefreshGenList(false, false, false);
    else
      group.RefreshLoadList();
  }
  switch (reserveKind) {
    case 0: return one(TAmount::RegUp);
    case 1: return one(TAmount::RegDown);
    case 2: return one(TAmount::Spin);
    case 3: return one(TAmount::Supp);
    case 4: return one(TAmount::Spin) + one(TAmount::Supp);
    case 5: return one(TAmount::RegUp) + one(TAmount::Spin) + one(TAmount::Supp);
    default: return 0;
  }
}

// Without a curve, or with the requirement not enforced, the reserve has no benefit, however much
// is cleared.
double Benefit(const TGenBid* curve, bool enforce, double total) {
  if (!curve || !enforce) return 0;
  return TGenBid::CostIntegral(false, curve, total);
}

}  // namespace

double TOPFReserveMarketConstraint::GetReserveCostGen(TBusGroup& group, int reserveKind,
                                                      int valueKind, bool refresh) {
  return CostOf(group, true, reserveKind, valueKind, refresh);
}
double TOPFReserveMarketConstraint::GetReserveCostLoad(TBusGroup& group, int reserveKind,
                                                       int valueKind, bool refresh) {
  return CostOf(group, false, reserveKind, valueKind, refresh);
}

double TOPFReserveMarketConstraint::GetOperatingBenefit(TBusGroup& group, int valueKind) const {
  // Benefit makes the same test, but testing here first avoids three totals, each of which
  // refreshes both device lists.
  if (!OperatingCurve || !EnforceOperating) return 0;
  const double total = Total(group, TAmount::RegUp, valueKind) + Total(group, TAmount::Spin, valueKind) +
                       Total(group, TAmount::Supp, valueKind);
  return Benefit(OperatingCurve, EnforceOperating, total);
}
double TOPFReserveMarketConstraint::GetRegUpBenefit(TBusGroup& group, int valueKind) const {
  // The regulating curve and its flag serve both directions: this method values the up total on
  // it, and GetRegDownBenefit the down total.
  if (!RegulatingCurve || !EnforceRegulating) return 0;
  return Benefit(RegulatingCurve, EnforceRegulating, Total(group, TAmount::RegUp, valueKind));
}
double TOPFReserveMarketConstraint::GetRegDownBenefit(TBusGroup& group, int valueKind) const {
  if (!RegulatingCurve || !EnforceRegulating) return 0;
  return Benefit(RegulatingCurve, EnforceRegulating, Total(group, TAmount::RegDown, valueKind));
}
double TOPFReserveMarketConstraint::GetContingencyBenefit(TBusGroup& group, int valueKind) const {
  if (!ContingencyCurve || !EnforceContingency) return 0;
  // Spinning and supplemental are added before the curve is applied. Valuing them apart would
  // start both at the beginning of the curve.
  return Benefit(ContingencyCurve, EnforceContingency,
                 Total(group, TAmount::Spin, valueKind) + Total(group, TAmount::Supp, valueKind));
}

// ---- Shortfalls ----

double TOPFReserveMarketConstraint::GetOperatingShortfall(TBusGroup& group) const {
  // The result is total less requirement, so it is negative when reserve is missing: a total of
  // 1.2 against 1.5 gives -0.3, and a surplus is positive. The regulating and contingency methods
  // follow the same sign.
  return Total(group, TAmount::RegUp) + Total(group, TAmount::Spin) + Total(group, TAmount::Supp) -
         OperatingRequirement;
}
double TOPFReserveMarketConstraint::GetRegUpShortfall(TBusGroup& group) const {
  return Total(group, TAmount::RegUp) - RegUpRequirement;
}
double TOPFReserveMarketConstraint::GetRegDownShortfall(TBusGroup& group) const {
  return Total(group, TAmount::RegDown) - RegDownRequirement;
}
double TOPFReserveMarketConstraint::GetContingencyShortfall(TBusGroup& group) const {
  return Total(group, TAmount::Spin) + Total(group, TAmount::Supp) - ContingencyRequirement;
}
double TOPFReserveMarketConstraint::SpinPercentShortfall(double spinFraction, double spinning,
                                                         double supplemental) {
  const double value = spinFraction * supplemental - (1 - spinFraction) * spinning;
  // NaN needs its own test because NaN < 0 is false. A surplus is reported as 0, not as a negative
  // number.
  return std::isnan(value) || value < 0 ? 0 : value;
}
double TOPFReserveMarketConstraint::GetSpinPercentShortfall(TBusGroup& group) const {
  return SpinPercentShortfall(SpinFraction, Total(group, TAmount::Spin), Total(group, TAmount::Supp));
}
double TOPFReserveMarketConstraint::SpinningTotal(TBusGroup& group) { return Total(group, TAmount::Spin); }
double TOPFReserveMarketConstraint::SupplementalTotal(TBusGroup& group) { return Total(group, TAmount::Supp); }
// The codes form two runs of five with the same answers, so 31 and 36 agree, as do 35 and 40. An
// unknown code gives 0, the same number as a requirement met exactly.
double TOPFReserveMarketConstraint::GetReserveShortfall(TBusGroup& group, int code) const {
  switch (code) {
    case 31: case 36: return GetOperatingShortfall(group);
    case 32: case 37: return GetRegUpShortfall(group);
    case 33: case 38: return GetRegDownShortfall(group);
    case 34: case 39: return GetContingencyShortfall(group);
    case 35: case 40: return GetSpinPercentShortfall(group);
    default: return 0;
  }
}

// ---- Marginal cost reference ----

std::string MargCostReferenceText(int kind) {
  // The first letters differ, and ParseMargCostReference relies on that to read the texts back.
  // Kind 0 and unknown kinds both give "Existing".
  switch (kind) {
    case 1: return "Load";
    case 2: return "Injection Group";
    case 3: return "Bus";
    default: return "Existing";
  }
}

// Looks at the first letter alone and ignores its case, so "bus" and "B" both give 3. Empty or
// unrecognised text leaves kind as the caller had it.
void ParseMargCostReference(const std::string& text, int& kind) {
  const std::string t = TrimCopy(text);
  if (t.empty()) return;
  // The cast matters because toupper is undefined for negative values, which a plain char can hold
  // for non-ASCII text.
  switch (std::toupper(static_cast<unsigned char>(t[0]))) {
    case 'B': kind = 3; break;
    case 'E': kind = 0; break;
    case 'I': kind = 2; break;
    case 'L': kind = 1; break;
    default: break;
  }
}

namespace {

constexpr std::string_view kReferenceUnit = "GlobalsGroup";

// The case keeps no injection groups by name yet: no text names one.
bool InjectionGroupNamed(const TPowerSystem* ownerCase, const std::string& text) {
  (void)ownerCase;
  (void)text;
  return false;
}

// Any answer but yes counts as no, so closing the dialog another way changes nothing.
bool AskYesNo(std::string_view key, const std::string& subject) {
  WideString question = GetMsgText(kReferenceUnit, key);
  question += UTF8ToWide(subject);
  question += u"?";
  return KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, true) ==
         KyResultYes;
}

void ShowNotFound(const std::string& text) {
  // The message comes in two parts so that the text searched for can stand between them.
  WideString message = GetMsgText(kReferenceUnit, "KYS_Msg_BusorInjectionGroupwasnotfound:1");
  message += UTF8ToWide(text);
  message += GetMsgText(kReferenceUnit, "KYS_Msg_BusorInjectionGroupwasnotfound:2");
  KyMessageDlg(message, KyDlgWarning, KyBtnOK, 0, KyResultOK, true);
}

}  // namespace

// On success, name gets the accepted text and kind may change; on a false return both are as the
// caller left them. Without interactive no dialog appears and nothing is looked up: the trimmed
// text becomes the name and kind stays.
bool ResolveMargCostReference(TPowerSystem* ownerCase, const std::string& text, int& kind,
                              std::string& name, bool interactive) {
  std::string accepted = TrimCopy(text);
  if (interactive) {
    const TBus* bus = ownerCase ? ownerCase->GetBusFromText(accepted) : nullptr;
    const bool group = InjectionGroupNamed(ownerCase, accepted);
    // Holds the new kind until the user has agreed, so that a refusal leaves the caller's value
    // alone.
    int newKind = kind;
    // Tested before the bus, so with kind 2 a text that names both a group and a bus keeps meaning
    // the group.
    if (kind == 2 && group) {
      // Accepted as it is.
    } else if (bus) {
      // The bus's own description replaces what was typed, so different ways of typing the same
      // bus are stored alike.
      accepted = TrimCopy(bus->GetDescription(2, false));
      // No question is asked when the reference is a bus already; the user confirms only a change
      // of kind.
      if (kind != 3) {
        if (!AskYesNo("KYS_Msg_WouldyouliketochangetoreferencetypeBusatbus", accepted))
          return false;
        newKind = 3;
      }
    } else if (group) {
      if (!AskYesNo("KYS_Msg_WouldyouliketochangetoreferencetypeInjectionGroupa", accepted))
        return false;
      newKind = 2;
    } else {
      ShowNotFound(accepted);
      return false;
    }
    kind = newKind;
  }
  name = accepted;
  return true;
}

}  // namespace ky
