// The reserve offer of bus devices. See PSShuntObjectWithOPFReserve.h.

#include "network/buses/PSShuntObjectWithOPFReserve.h"

#include <cmath>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"

namespace ky {

namespace {

// These two fields hold one value per device rather than one per reserve kind. PutDataText
// therefore stores them at location 0 only, and OfferValue reads them without looking at the
// location or the value kind.
constexpr std::uint16_t kFieldOperResMax = 2548;
constexpr std::uint16_t kFieldOperResMin = 2549;

// A null errorText means the caller wants no message; the stream methods still report the failure
// through their result.
void PSShuntObjectWithOPFReserveSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

// Fields backed by the stored offer record. Every protocol method below uses this test to decide
// what it handles itself, so a new offer field has to be added here as well as in the class's
// field rows and in OfferValue.
bool IsOfferField(std::uint16_t t) {
  return t == KyFieldOPFReserveAvailable || t == KyFieldOPFReservePrice ||
         t == KyFieldOPFReserveMaxUp || t == KyFieldOPFReserveMaxDown ||
         t == KyFieldOPFReserveMWUp || t == KyFieldOPFReserveMWDown || t == kFieldOperResMax ||
         t == kFieldOperResMin;
}

// Fields computed from the offer and the device's MW range. They are readable only: SGGetValue and
// SGGetFieldText answer them here, while PutDataText and EnterAuthorityLevel pass them on to the
// base class.
bool IsSummaryField(std::uint16_t t) {
  return t == KyFieldOPFReserveMax || t == KyFieldOPFReserveMin;
}

// Clamps any number to the three reserve kinds: 0 regulating, 1 spinning, 2 supplemental. For
// example -1 becomes 0 and 7 becomes 2, so callers for whom an outside location means "no value"
// must test the location before clamping.
int Kind(int location) { return location < 0 ? 0 : (location > 2 ? 2 : location); }

// The value of a value kind from the present and base-case values.
double ByValueKind(double present, const double* base, int valueKind) {
  // Kind 1 answers the base-case value and kind 2 the change since then: present 5 with base 3
  // gives 5, 3 and 2 for kinds 0, 1 and 2. Without a base-case value, or with a kind outside 1 and
  // 2, the present value is answered, also where a difference was asked for.
  if (!base || valueKind <= 0 || valueKind > 2) return present;
  return valueKind == 1 ? *base : present - *base;
}

// "NO " is padded to the width of "YES", so both texts take three characters.
std::string YesNo3(bool flag) { return flag ? "YES" : "NO "; }

}  // namespace

// The values a device without an offer record answers. Only the two operating resource limits are
// set apart from the struct's own defaults. A record made later by EnsureOffer starts from the
// struct's defaults instead of from these.
TOPFReserveMarketBid KyReserveValuesWithoutRecord() {
  TOPFReserveMarketBid values;
  values.OperResMax = 1.0F;
  values.OperResMin = 0.1F;
  return values;
}

// ---------------------------------------------------------------------------------------
// Construction

const TPSShuntObjectWithOPFReserveClass& TPSShuntObjectWithOPFReserve::StaticClass() {
  // The function-local static builds the descriptor once, on first use. Asking for the parent's
  // StaticClass inside the lambda makes sure the parent descriptor exists before this one refers
  // to it.
  static const TPSShuntObjectWithOPFReserveClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TPSShuntObjectWithOPFReserve";
    s.Parent = &TPSShuntObject::StaticClass();
    using V = TKyFieldValueType;
    constexpr int E = KyAuthorityEditable;
    constexpr int N = KyAuthorityNever;
    // The 2 or 0 in each row agrees with the locations PutDataText accepts: 0 to 2 for values kept
    // per reserve kind, 0 alone for the down amounts and the operating resource limits. The
    // authority in each row must agree with EnterAuthorityLevel, which answers the same question
    // per device.
    s.Fields.push_back(ElementFieldRow(KyFieldOPFReserveAvailable, V::Boolean, 2, E));
    s.Fields.push_back(ElementFieldRow(KyFieldOPFReservePrice, V::Real, 2, E));
    s.Fields.push_back(ElementFieldRow(KyFieldOPFReserveMaxUp, V::Real, 2, E));
    s.Fields.push_back(ElementFieldRow(KyFieldOPFReserveMaxDown, V::Real, 0, E));
    s.Fields.push_back(ElementFieldRow(KyFieldOPFReserveMWUp, V::Real, 2, N));
    s.Fields.push_back(ElementFieldRow(KyFieldOPFReserveMWDown, V::Real, 0, N));
    s.Fields.push_back(ElementFieldRow(kFieldOperResMax, V::Real, 0, E));
    s.Fields.push_back(ElementFieldRow(kFieldOperResMin, V::Real, 0, E));
    return s;
  }());
  return cls;
}

const TKyObjectClass& TPSShuntObjectWithOPFReserve::Class() const { return StaticClass(); }

TPSShuntObjectWithOPFReserve::TPSShuntObjectWithOPFReserve() = default;

// A new device starts without an offer record, so its getters answer the WithoutRecord values
// until a setter or ReadReservePart makes one.
TPSShuntObjectWithOPFReserve::TPSShuntObjectWithOPFReserve(TBus* bus, std::string_view id,
                                                           std::int32_t areaNum,
                                                           std::int32_t zoneNum)
    : TPSShuntObject(bus, id, areaNum, zoneNum) {}

TPSShuntObjectWithOPFReserve::~TPSShuntObjectWithOPFReserve() = default;

// ---------------------------------------------------------------------------------------
// The offer

namespace {

// One constant set shared by all devices. Since the getters read from it, asking a device for its
// reserve values never allocates a record.
const TOPFReserveMarketBid& WithoutRecord() {
  static const TOPFReserveMarketBid values = KyReserveValuesWithoutRecord();
  return values;
}

}  // namespace

// Makes the record on first need, filled with the struct's defaults. Once it exists, every getter
// reads from it, including for values that nobody has set.
TOPFReserveMarketBid& TPSShuntObjectWithOPFReserve::EnsureOffer() {
  if (!offer_) offer_ = std::make_unique<TOPFReserveMarketBid>();
  return *offer_;
}

TOPFReserveMarketBid* TPSShuntObjectWithOPFReserve::OfferFor(float value, float withoutRecord) {
  if (!offer_ && std::fabs(static_cast<double>(value) - withoutRecord) > 0.01) EnsureOffer();
  return offer_.get();
}

float TPSShuntObjectWithOPFReserve::GetReserveSpare() const {
  // Both operands are const lvalues of the same type or convert to one by reference, so no record
  // is copied; the same form is used by the getters below.
  return (offer_ ? *offer_ : WithoutRecord()).SpareAmount;
}

bool TPSShuntObjectWithOPFReserve::GetReserveAvailable(int kind) const {
  const TOPFReserveMarketBid& o = offer_ ? *offer_ : WithoutRecord();
  switch (Kind(kind)) {
    case 0: return o.RegAvailable;
    case 1: return o.SpinAvailable;
    default: return o.SuppAvailable;
  }
}

float TPSShuntObjectWithOPFReserve::GetReservePrice(int kind) const {
  const TOPFReserveMarketBid& o = offer_ ? *offer_ : WithoutRecord();
  switch (Kind(kind)) {
    case 0: return o.RegPrice;
    case 1: return o.SpinPrice;
    default: return o.SuppPrice;
  }
}

// For regulating reserve this is the upward maximum; its downward one is kept separately and read
// through GetRegReserveMaxDown. The spinning and supplemental kinds have one maximum each.
float TPSShuntObjectWithOPFReserve::GetReserveMax(int kind) const {
  const TOPFReserveMarketBid& o = offer_ ? *offer_ : WithoutRecord();
  switch (Kind(kind)) {
    case 0: return o.RegMaxUp;
    case 1: return o.SpinMax;
    default: return o.SuppMax;
  }
}

// As with the maximum, kind 0 answers the upward regulating amount only. OfferValue adds the three
// kinds to get the total upward reserve.
float TPSShuntObjectWithOPFReserve::GetReserveMW(int kind) const {
  const TOPFReserveMarketBid& o = offer_ ? *offer_ : WithoutRecord();
  switch (Kind(kind)) {
    case 0: return o.RegMWUp;
    case 1: return o.SpinMW;
    default: return o.SuppMW;
  }
}

float TPSShuntObjectWithOPFReserve::GetRegReserveMaxDown() const {
  return (offer_ ? *offer_ : WithoutRecord()).RegMaxDown;
}

float TPSShuntObjectWithOPFReserve::GetRegReserveMWDown() const {
  return (offer_ ? *offer_ : WithoutRecord()).RegMWDown;
}

// Answers the stored number as it is. A value of 0 or less has a special meaning that is resolved
// in OfferValue, where the device's own MW maximum takes its place.
float TPSShuntObjectWithOPFReserve::GetOperatingResourceMax() const {
  return (offer_ ? *offer_ : WithoutRecord()).OperResMax;
}

float TPSShuntObjectWithOPFReserve::GetOperatingResourceMin() const {
  return (offer_ ? *offer_ : WithoutRecord()).OperResMin;
}

void TPSShuntObjectWithOPFReserve::SetReserveSpare(float value) {
  // The test is exact here, unlike the 0.01 tolerance of OfferFor: any nonzero spare amount makes
  // a record, and 0 is written only into one that already exists.
  if (!offer_ && value != 0) EnsureOffer();
  if (offer_) offer_->SpareAmount = value;
}

void TPSShuntObjectWithOPFReserve::SetReserveAvailable(int kind, bool value) {
  // Turning a kind off on a device without a record makes none; turning one on does.
  if (!offer_ && value) EnsureOffer();
  if (!offer_) return;
  switch (Kind(kind)) {
    case 0: offer_->RegAvailable = value; break;
    case 1: offer_->SpinAvailable = value; break;
    default: offer_->SuppAvailable = value; break;
  }
}

// The value given to OfferFor must be the WithoutRecord value of the very field assigned below,
// since the tolerance compares the two. Both selections therefore use the same clamped kind;
// change them together. The setters for the maximum and the MW follow the same pattern.
void TPSShuntObjectWithOPFReserve::SetReservePrice(int kind, float value) {
  const int k = Kind(kind);
  const TOPFReserveMarketBid& d = WithoutRecord();
  TOPFReserveMarketBid* o =
      OfferFor(value, k == 0 ? d.RegPrice : k == 1 ? d.SpinPrice : d.SuppPrice);
  if (!o) return;
  (k == 0 ? o->RegPrice : k == 1 ? o->SpinPrice : o->SuppPrice) = value;
}

void TPSShuntObjectWithOPFReserve::SetReserveMax(int kind, float value) {
  const int k = Kind(kind);
  const TOPFReserveMarketBid& d = WithoutRecord();
  TOPFReserveMarketBid* o = OfferFor(value, k == 0 ? d.RegMaxUp : k == 1 ? d.SpinMax : d.SuppMax);
  if (!o) return;
  (k == 0 ? o->RegMaxUp : k == 1 ? o->SpinMax : o->SuppMax) = value;
}

void TPSShuntObjectWithOPFReserve::SetReserveMW(int kind, float value) {
  const int k = Kind(kind);
  const TOPFReserveMarketBid& d = WithoutRecord();
  TOPFReserveMarketBid* o = OfferFor(value, k == 0 ? d.RegMWUp : k == 1 ? d.SpinMW : d.SuppMW);
  if (!o) return;
  (k == 0 ? o->RegMWUp : k == 1 ? o->SpinMW : o->SuppMW) = value;
}

void TPSShuntObjectWithOPFReserve::SetRegReserveMaxDown(float value) {
  // The pointer is null when there is no record and the value is within the tolerance; the write
  // is then skipped and the getter goes on answering the shared value.
  if (TOPFReserveMarketBid* o = OfferFor(value, WithoutRecord().RegMaxDown)) o->RegMaxDown = value;
}

void TPSShuntObjectWithOPFReserve::SetRegReserveMWDown(float value) {
  if (TOPFReserveMarketBid* o = OfferFor(value, WithoutRecord().RegMWDown)) o->RegMWDown = value;
}

void TPSShuntObjectWithOPFReserve::SetOperatingResourceMax(float value) {
  if (TOPFReserveMarketBid* o = OfferFor(value, WithoutRecord().OperResMax)) o->OperResMax = value;
}

void TPSShuntObjectWithOPFReserve::SetOperatingResourceMin(float value) {
  if (TOPFReserveMarketBid* o = OfferFor(value, WithoutRecord().OperResMin)) o->OperResMin = value;
}

namespace {

// The base-case offer, owned by the base-case record and only borrowed here. The cast gives null
// both when the device has no such record and when the record is of another type, and callers then
// fall back to present values.
const TOPFReserveMarketBid* BaseOffer(const TPSShuntObjectWithOPFReserve& device) {
  const auto* bc = dynamic_cast<const TBCPSShuntObjectWithOPFReserve*>(device.GetBaseCaseRecord());
  return bc ? &bc->Reserve : nullptr;
}

}  // namespace

double TPSShuntObjectWithOPFReserve::GetReservePriceOf(int kind, int valueKind) const {
  const TOPFReserveMarketBid* b = BaseOffer(*this);
  const int k = Kind(kind);
  // The 0 is a mere placeholder when there is no base-case offer: ByValueKind gets a null pointer
  // in that case and never sees it. The other value-kind getters below work the same way.
  const double base = !b ? 0 : k == 0 ? b->RegPrice : k == 1 ? b->SpinPrice : b->SuppPrice;
  return ByValueKind(GetReservePrice(kind), b ? &base : nullptr, valueKind);
}

double TPSShuntObjectWithOPFReserve::GetReserveMaxOf(int kind, int valueKind) const {
  const TOPFReserveMarketBid* b = BaseOffer(*this);
  const int k = Kind(kind);
  const double base = !b ? 0 : k == 0 ? b->RegMaxUp : k == 1 ? b->SpinMax : b->SuppMax;
  return ByValueKind(GetReserveMax(kind), b ? &base : nullptr, valueKind);
}

double TPSShuntObjectWithOPFReserve::GetReserveMWOf(int kind, int valueKind) const {
  const TOPFReserveMarketBid* b = BaseOffer(*this);
  const int k = Kind(kind);
  const double base = !b ? 0 : k == 0 ? b->RegMWUp : k == 1 ? b->SpinMW : b->SuppMW;
  return ByValueKind(GetReserveMW(kind), b ? &base : nullptr, valueKind);
}

double TPSShuntObjectWithOPFReserve::GetRegReserveMaxDownOf(int valueKind) const {
  const TOPFReserveMarketBid* b = BaseOffer(*this);
  const double base = b ? b->RegMaxDown : 0;
  return ByValueKind(GetRegReserveMaxDown(), b ? &base : nullptr, valueKind);
}

double TPSShuntObjectWithOPFReserve::GetRegReserveMWDownOf(int valueKind) const {
  const TOPFReserveMarketBid* b = BaseOffer(*this);
  const double base = b ? b->RegMWDown : 0;
  return ByValueKind(GetRegReserveMWDown(), b ? &base : nullptr, valueKind);
}

bool TPSShuntObjectWithOPFReserve::GetReserveAvailableOf(int kind, int valueKind) const {
  const TOPFReserveMarketBid* b = BaseOffer(*this);
  // A yes/no value has no difference, so only kind 1 reads the base case and kind 2 answers the
  // present flag. SGGetFieldText shows both flags itself when they differ.
  if (!b || valueKind != 1) return GetReserveAvailable(kind);
  const int k = Kind(kind);
  return k == 0 ? b->RegAvailable : k == 1 ? b->SpinAvailable : b->SuppAvailable;
}

// Keeps the MW amounts unchanged when the per-unit base changes: 0.5 on a base of 100 is 50 MW and
// becomes 0.25 on a base of 200. A new base of 0 is ignored to avoid the division, and a device
// without a record keeps answering the fixed WithoutRecord values.
void TPSShuntObjectWithOPFReserve::RescaleReserveToBase(double oldBase, double newBase) {
  if (!offer_ || newBase == 0) return;
  const double f = oldBase / newBase;
  TOPFReserveMarketBid& o = *offer_;
  // Every per-unit power member of the record must be in this list. Prices and availability flags
  // stay out because they are not scaled by the base.
  for (float* v : {&o.SpareAmount, &o.RegMaxUp, &o.RegMaxDown, &o.RegMWUp, &o.RegMWDown,
                   &o.SpinMax, &o.SpinMW, &o.SuppMax, &o.SuppMW, &o.OperResMax, &o.OperResMin})
    *v = static_cast<float>(*v * f);
}

// With 0 from all three, the summary fields at location 1 reduce to minus the total upward reserve
// and plus the downward reserve, and an operating resource maximum of 0 or less shows as 0.
double TPSShuntObjectWithOPFReserve::GetReserveDeviceMWMax() const { return 0; }
double TPSShuntObjectWithOPFReserve::GetReserveDeviceMWMin() const { return 0; }
double TPSShuntObjectWithOPFReserve::GetReserveDevicePresentMW() const { return 0; }

// ---------------------------------------------------------------------------------------
// Case stream

bool TPSShuntObjectWithOPFReserve::WriteReservePart(TKyStream& stream, int version,
                                                    std::string* errorText) const {
  // For versions before the reserve offer not even the presence byte is written, and
  // ReadReservePart expects none. The two version tests must stay alike, or everything after this
  // part would be read from the wrong position.
  if (version < KyVersionReserveOffer) return true;
  // The presence byte lets a device without an offer cost a single byte, and keeps it without a
  // record after reading.
  const std::uint8_t present = offer_ ? 1 : 0;
  bool ok = stream.WriteValue(present);
  if (ok && offer_) {
    const TOPFReserveMarketBid& o = *offer_;
    auto flag = [&](bool v) { return stream.WriteValue(static_cast<std::uint8_t>(v ? 1 : 0)); };
    auto single = [&](float v) { return stream.WriteValue(v); };
    // The order of this chain is the stream layout and must match ReadReservePart value by value.
    // The && stops at the first write that fails, so nothing more is written after it.
    ok = flag(o.RegAvailable) && single(o.RegPrice) && single(o.RegMaxUp) &&
         single(o.RegMaxDown) && single(o.RegMWUp) && single(o.RegMWDown) &&
         flag(o.SpinAvailable) && single(o.SpinPrice) && single(o.SpinMax) && single(o.SpinMW);
    // The supplemental kind and the operating resource limits come after the older values and only
    // in later versions, which leaves the layout of the earlier ones unchanged.
    if (ok && version >= KyVersionReserveSupplemental)
      ok = flag(o.SuppAvailable) && single(o.SuppPrice) && single(o.SuppMax) &&
           single(o.SuppMW) && single(o.OperResMax) && single(o.OperResMin);
  }
  if (!ok) PSShuntObjectWithOPFReserveSetError(errorText, "The stream did not take the reserve offer");
  return ok;
}

bool TPSShuntObjectWithOPFReserve::ReadReservePart(TKyStream& stream, int version,
                                                   std::string* errorText) {
  if (version < KyVersionReserveOffer) return true;
  std::uint8_t present = 0;
  if (!stream.ReadValue(present)) {
    PSShuntObjectWithOPFReserveSetError(errorText, "The device record ends before its reserve offer");
    return false;
  }
  // No offer was stored: the stream already stands at the end of this part, and no record is made.
  if (present == 0) return true;
  // The values are read into a local record and become the device's offer only after the last one
  // has arrived, so a stream that ends halfway leaves the device's offer as it was.
  TOPFReserveMarketBid o;
  std::uint8_t b = 0;
  auto flag = [&](bool& v) {
    if (!stream.ReadValue(b)) return false;
    // Any nonzero byte counts as true, although the writer stores only 0 and 1.
    v = b != 0;
    return true;
  };
  auto single = [&](float& v) { return stream.ReadValue(v); };
  bool ok = flag(o.RegAvailable) && single(o.RegPrice) && single(o.RegMaxUp) &&
            single(o.RegMaxDown) && single(o.RegMWUp) && single(o.RegMWDown) &&
            flag(o.SpinAvailable) && single(o.SpinPrice) && single(o.SpinMax) &&
            single(o.SpinMW);
  if (ok) {
    if (version >= KyVersionReserveSupplemental) {
      ok = flag(o.SuppAvailable) && single(o.SuppPrice) && single(o.SuppMax) &&
           single(o.SuppMW) && single(o.OperResMax) && single(o.OperResMin);
    } else {
      // The older layout has no such values, so they are set to 0 explicitly instead of keeping
      // the struct's defaults. An operating resource maximum of 0 then makes the field show the
      // device's own MW maximum.
      o.SuppAvailable = false;
      o.SuppPrice = o.SuppMax = o.SuppMW = o.OperResMax = o.OperResMin = 0;
    }
  }
  if (!ok) {
    PSShuntObjectWithOPFReserveSetError(errorText, "The device record ends inside its reserve offer");
    return false;
  }
  offer_ = std::make_unique<TOPFReserveMarketBid>(o);
  return true;
}

bool TPSShuntObjectWithOPFReserve::ReadElementAndReserveRecord(TKyStream& stream, int version,
                                                              std::string* errorText) {
  // The reserve part directly follows the element's record, so the order is fixed, and a failed
  // element read skips the reserve part. WriteElementAndReserveRecord writes the two in the same
  // order.
  return ReadBaseRecord(stream, version, errorText) &&
         ReadReservePart(stream, version, errorText);
}

bool TPSShuntObjectWithOPFReserve::WriteElementAndReserveRecord(TKyStream& stream, int version,
                                                               std::string* errorText) const {
  // The qualified name runs the element's own writer even where a derived class overrides it, so a
  // derived writer can call this method without calling itself again. The bus device base is
  // passed over because it adds nothing to the record.
  return TPSElement::SaveToStream(stream, version, errorText) &&
         WriteReservePart(stream, version, errorText);
}

// ---------------------------------------------------------------------------------------
// Field protocol

namespace {

// The numeric value of an offer field for a value kind (display units for MW); false when
// the field has no value at the location.
bool OfferValue(const TPSShuntObjectWithOPFReserve& d, std::uint16_t fieldType, int location,
                int valueKind, double& value) {
  // Stored amounts are per unit; multiplying by the display base gives the shown number, so 0.5 on
  // a base of 100 shows as 50. Prices and flags are not multiplied.
  const double base = GetDisplaySBase();
  if (valueKind > 2) valueKind = 0;
  const int k = Kind(location);
  switch (fieldType) {
    case KyFieldOPFReserveAvailable:
      value = d.GetReserveAvailableOf(k, valueKind) ? 1 : 0;
      return true;
    case KyFieldOPFReservePrice:
      value = d.GetReservePriceOf(k, valueKind);
      return true;
    case KyFieldOPFReserveMaxUp:
      // The location is tested unclamped here: 3 or more gives 0, where the clamped kind would
      // repeat the supplemental maximum. Price, availability and upward MW do use the clamped
      // kind.
      value = location > 2 ? 0 : d.GetReserveMaxOf(k, valueKind) * base;
      return true;
    case KyFieldOPFReserveMaxDown:
      value = location != 0 ? 0 : d.GetRegReserveMaxDownOf(valueKind) * base;
      return true;
    case KyFieldOPFReserveMWUp:
      value = d.GetReserveMWOf(k, valueKind) * base;
      return true;
    case KyFieldOPFReserveMWDown:
      value = location != 0 ? 0 : d.GetRegReserveMWDownOf(valueKind) * base;
      return true;
    case kFieldOperResMax: {
      const double own = d.GetOperatingResourceMax();
      // An own limit of 0 or less means that none was set, and the device's MW maximum is shown
      // instead. The value kind plays no part, so base-case and difference modes show the present
      // value too.
      value = (own > 0 ? own : d.GetReserveDeviceMWMax()) * base;
      return true;
    }
    case kFieldOperResMin:
      value = d.GetOperatingResourceMin() * base;
      return true;
    case KyFieldOPFReserveMax: {
      // Present values whatever the value kind. Location 0 shows the total upward reserve,
      // location 1 the room left above output plus reserve: with a maximum of 2.0, an output of
      // 1.5 and 0.3 offered, 0.2 per unit remains, shown as 20 on a base of 100. Negative room
      // means the reserve does not fit.
      const double offered = d.GetReserveMW(0) + d.GetReserveMW(1) + d.GetReserveMW(2);
      if (location == 0)
        value = offered * base;
      else if (location == 1)
        value = (d.GetReserveDeviceMWMax() - (d.GetReserveDevicePresentMW() + offered)) * base;
      else
        value = 0;
      return true;
    }
    case KyFieldOPFReserveMin: {
      // With one shared control for both directions, the upward regulating amount also counts as
      // the downward one. Location 0 shows it negated. Location 1 shows minimum minus lowered
      // output: a minimum of 0.5, an output of 0.8 and 0.1 down give 0.5 - 0.7 = -0.2, so here a
      // negative number means that room is left.
      const double down = TOPFOptions::getUseSameRRControlForUpDown() ? d.GetReserveMW(0)
                                                                       : d.GetRegReserveMWDown();
      if (location == 0)
        value = -down * base;
      else if (location == 1)
        value = (d.GetReserveDeviceMWMin() - (d.GetReserveDevicePresentMW() - down)) * base;
      else
        value = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

long double TPSShuntObjectWithOPFReserve::SGGetValue(std::uint16_t fieldType, int location,
                                                     int mode, bool& valid) const {
  // The mode is handed on as the value kind, so 1 asks for the base case and 2 for the difference.
  if (IsOfferField(fieldType) || IsSummaryField(fieldType)) {
    double value = 0;
    valid = OfferValue(*this, fieldType, location, mode, value);
    return value;
  }
  return TPSShuntObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TPSShuntObjectWithOPFReserve::SGGetFieldText(std::uint16_t fieldType, int location,
                                                         std::uint8_t width,
                                                         std::uint8_t decimals,
                                                         int reserved) const {
  if (IsOfferField(fieldType) || IsSummaryField(fieldType)) {
    const int mode = GetModelMode();
    if (fieldType == KyFieldOPFReserveAvailable) {
      const int k = Kind(location);
      // Outside difference mode, or without a base-case offer, one text is enough. In difference
      // mode a changed flag shows present first and base second, as in "YES|NO "; an unchanged one
      // shows a single text.
      if (mode != 2 || !BaseOffer(*this)) return YesNo3(GetReserveAvailableOf(k, mode));
      const bool present = GetReserveAvailableOf(k, 0);
      const bool base = GetReserveAvailableOf(k, 1);
      return present == base ? YesNo3(present) : YesNo3(present) + "|" + YesNo3(base);
    }
    double value = 0;
    OfferValue(*this, fieldType, location, mode, value);
    return FormatRealWithDecimalsDot(width, decimals, value);
  }
  return TPSShuntObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TPSShuntObjectWithOPFReserve::EnterAuthorityLevel(std::uint16_t fieldType,
                                                      int location) const {
  if (IsOfferField(fieldType)) {
    // The MW amounts are closed to entry while their limits and prices are open. PutDataText does
    // not ask this level, so a caller that goes straight to it still stores them.
    if (fieldType == KyFieldOPFReserveMWUp || fieldType == KyFieldOPFReserveMWDown)
      return KyAuthorityNever;
    return KyAuthorityEditable;
  }
  return TPSShuntObject::EnterAuthorityLevel(fieldType, location);
}

int TPSShuntObjectWithOPFReserve::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                                std::string& reason) const {
  const int answer = TPSShuntObject::CheckValidity(mode, fieldType, location, reason);
  // Only a positive answer of the base class is refined; 0 or less is returned untouched, so this
  // override can withdraw validity but never grant it.
  if (answer <= 0) return answer;
  switch (fieldType) {
    case KyFieldOPFReservePrice:
    case KyFieldOPFReserveMaxUp:
    case KyFieldOPFReserveMaxDown:
    case KyFieldOPFReserveMWUp:
    case KyFieldOPFReserveMWDown:
      // Price and amounts count only while the reserve kind at that location is offered. Locations
      // outside 0 to 2 are not tested, because the getter would clamp them to a neighbouring kind.
      if (location >= 0 && location <= 2 && !GetReserveAvailable(location)) return -1;
      return answer;
    case kFieldOperResMax:
    case kFieldOperResMin:
      // The operating resource limits have no availability flag of their own and follow the
      // regulating kind.
      return GetReserveAvailable(KyReserveRegulating) ? answer : -1;
    default:
      return answer;
  }
}

bool TPSShuntObjectWithOPFReserve::PutDataText(std::uint16_t fieldType, const std::string& value,
                                               const std::string& extraText, int location) {
  // Summary fields fail this test as well and go to the base class, since they have no stored
  // value to write.
  if (!IsOfferField(fieldType))
    return TPSShuntObject::PutDataText(fieldType, value, extraText, location);
  // Down amounts take location 0 only, the others locations 0 to 2; the field answers
  // accepted either way.
  const bool downField =
      fieldType == KyFieldOPFReserveMaxDown || fieldType == KyFieldOPFReserveMWDown;
  const bool singleField = fieldType == kFieldOperResMax || fieldType == kFieldOperResMin;
  if (location < 0 || location > 2 || ((downField || singleField) && location != 0)) return true;
  if (fieldType == KyFieldOPFReserveAvailable) {
    SetReserveAvailable(location, TextToBoolean(TrimCopy(value)));
    return true;
  }
  if (fieldType == KyFieldOPFReservePrice) {
    SetReservePrice(location, static_cast<float>(
                                  DotOrLocaleStrToRealDef(TrimCopy(value), GetReservePrice(location))));
    return true;
  }
  // MW fields: entered in display units.
  const double base = GetDisplaySBase();
  // The present value serves as the fallback for text that is not a number. It is taken in display
  // units, like the entry, because both pass through the same division below; value kind 0 keeps
  // it from being a base-case or difference value.
  double present = 0;
  OfferValue(*this, fieldType, location, 0, present);
  const double entered = DotOrLocaleStrToRealDef(TrimCopy(value), present);
  // An entry of 50 on a display base of 100 is stored as 0.5. With a base of 0 the entry is stored
  // undivided.
  const auto pu = static_cast<float>(base != 0 ? entered / base : entered);
  // The note does not stop the write: the value is still stored below, and OfferValue then shows
  // the device's own maximum in its place.
  if (fieldType == kFieldOperResMax && pu <= 0)
    NoteKyValueRefusal("an operating resource maximum of 0 or less stands for the device's own MW maximum, which "
                       "the field shows");
  switch (fieldType) {
    case KyFieldOPFReserveMaxUp: SetReserveMax(location, pu); break;
    case KyFieldOPFReserveMaxDown: SetRegReserveMaxDown(pu); break;
    case KyFieldOPFReserveMWUp: SetReserveMW(location, pu); break;
    case KyFieldOPFReserveMWDown: SetRegReserveMWDown(pu); break;
    case kFieldOperResMax: SetOperatingResourceMax(pu); break;
    case kFieldOperResMin: SetOperatingResourceMin(pu); break;
    default: break;
  }
  return true;
}

bool TPSShuntObjectWithOPFReserve::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                          bool forceOff, bool& ask, std::u16string& yesCaption,
                                          std::u16string& noCaption, const std::string& text) {
  if (fieldType == KyFieldOPFReserveAvailable) {
    // The element base declines the offer fields (they have no Boolean accessors).
    ask = false;
    yesCaption = u"&Yes";
    noCaption = u"&No";
    const int k = Kind(location);
    // The new flag is worked out from the present one and the two force switches, then written
    // through the setter. A device without a record gets one only if the result is on.
    SetReserveAvailable(k, KyToggledBoolean(GetReserveAvailable(k), forceOn, forceOff));
    return true;
  }
  return TPSShuntObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                noCaption, text);
}

}  // namespace ky
