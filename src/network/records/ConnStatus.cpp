// Monitored elements, connection status records and the OPF block names (see ConnStatus.h).
#include "network/records/ConnStatus.h"

#include <charconv>

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

namespace field {
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t BusName = 2;
inline constexpr std::uint16_t LineCircuit = 118;
inline constexpr std::uint16_t ObjDesc = 871;
inline constexpr std::uint16_t Plot = 928;
inline constexpr std::uint16_t ConnStatusNum = 1174;
inline constexpr std::uint16_t ConnStatusStatus = 1175;
inline constexpr std::uint16_t ConnBranchVpu = 1310;
inline constexpr std::uint16_t ConnBranchFlow = 1311;
}  // namespace field

std::string ConnStatusNumberText(std::int32_t number, int width) { return IntToStrWidth(number, width); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Monitored elements

const TKyObjectClass& TMonitoredElement::StaticClass() {
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TMonitoredElement";
    spec.Fields = {ElementFieldRow(field::ObjDesc, TKyFieldValueType::Text, 0, KyAuthorityNever),
                   ElementFieldRow(field::Plot, TKyFieldValueType::Text, 0, KyAuthorityEditable)};
    return spec;
  }(), "MonitoredElement", u"Monitored Element", u"Results");
  return cls;
}

const TKyObjectClass& TMonitoredElement::Class() const { return StaticClass(); }

TMonitoredElement::TMonitoredElement(TKyObject* element, std::uint16_t fieldType, std::int32_t location)
    : element_(element), location_(location), fieldType_(fieldType) {}

// Field type 0 asks whether the element is plotted at all; another type must also be the one this
// element monitors.
bool TMonitoredElement::IsPlotSelected(std::uint16_t fieldType) const {
  if (fieldType == 0) return plot_;
  return plot_ && fieldType == fieldType_;
}

// Without an element the text is the field's caption alone. Otherwise a monitored location of 0
// asks the element for one direction of its name and any other location for the opposite one.
std::string TMonitoredElement::Describe() const {
  std::string text(KyFieldCapRec(fieldType_).Caption);
  if (element_) text += ": " + element_->whoAmIDirected(location_ == 0, 7, 0);
  return text;
}

// A record without an element meets no filter, whatever the flag.
bool TMonitoredElement::MeetsFilter(const TKyObject* filter, bool flag) const {
  return element_ && element_->MeetsFilter(filter, flag);
}

std::string TMonitoredElement::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  // location is the place asked for in this record's field, while location_ is the monitored place
  // on the element; the direction of the name depends on the second.
  if (location == 0 && fieldType == field::ObjDesc)
    return element_ ? element_->whoAmIDirected(location_ == 0, 6, 0) : std::string();
  // The blank after NO gives both answers the same length of three characters.
  if (location == 0 && fieldType == field::Plot) return plot_ ? "YES" : "NO ";
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Plot is the one field set here, and it reports success for every text, however TextToBoolean
// reads it. Other fields go to the base class.
bool TMonitoredElement::PutDataText(std::uint16_t fieldType, const std::string& value,
                                    const std::string& extraText, int location) {
  if (location == 0 && fieldType == field::Plot) {
    plot_ = TextToBoolean(TrimCopy(value));
    return true;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Connection status records

const TKyObjectClass& TConnStatus::StaticClass() {
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TConnStatus";
    spec.Fields = {ElementFieldRow(field::BusNum, TKyFieldValueType::Integer, 1, KyAuthorityNever),
                   ElementFieldRow(field::BusName, TKyFieldValueType::Text, 1, KyAuthorityNever),
                   ElementFieldRow(field::LineCircuit, TKyFieldValueType::Text, 0, KyAuthorityNever),
                   ElementFieldRow(field::ConnStatusNum, TKyFieldValueType::Integer, 0, KyAuthorityNever),
                   ElementFieldRow(field::ConnStatusStatus, TKyFieldValueType::Text, 0, KyAuthorityNever),
                   ElementFieldRow(field::ConnBranchVpu, TKyFieldValueType::Real, 0, KyAuthorityNever),
                   ElementFieldRow(field::ConnBranchFlow, TKyFieldValueType::Real, 0, KyAuthorityNever)};
    // The record's number is its key, the same number that CompareTo orders by and
    // FindByDescription looks up in the case.
    spec.PrimaryKeyFields = {{field::ConnStatusNum, 0}};
    return spec;
  }(), "ConnStatus", u"Connection Status", u"Network");
  return cls;
}

const TKyObjectClass& TConnStatus::Class() const { return StaticClass(); }

// The base class has the first try. After that the whole trimmed text must be a decimal number: 12
// is looked up, while 12a, +12 or a number too large for 32 bits gives null and leaves found as
// the base call left it.
TKyObject* TConnStatus::FindByDescription(std::string& text, TKyObject*& found, IKyObjectDataModel* model) const {
  if (TKyObject* hit = TKyObject::FindByDescription(text, found, model)) return hit;
  std::int32_t number = 0;
  const std::string trimmed = TrimCopy(text);
  // The blanks have to be trimmed beforehand because from_chars doesn't skip them.
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || !case_) return nullptr;
  found = case_->GetConnStatus(number);
  return found;
}

// The circuit is cut to two characters, ABC to AB, because the stored record has room for no more.
// With a case the record is linked at once; without one it keeps the numbers and needs LinkBranch
// later.
TConnStatus::TConnStatus(TPowerSystem* ownerCase, std::int32_t number, std::int32_t fromBus,
                         std::int32_t toBus, std::string_view circuit)
    : case_(ownerCase), number_(number), fromNumber_(fromBus), toNumber_(toBus),
      circuit_(circuit.substr(0, 2)) {
  if (case_) LinkBranch(*case_);
}

// Either linked bus will do; a record with neither has no data model.
IKyObjectDataModel* TConnStatus::GetDataModel() const {
  if (fromBus_) return fromBus_->GetDataModel();
  if (toBus_) return toBus_->GetDataModel();
  return nullptr;
}

void TConnStatus::ForgetObject(const TKyObject* object) {
  // A null object would otherwise equal an unset branch_ and drop the links to both buses.
  if (!object) return;
  if (object == fromBus_ || object == toBus_ || object == branch_) {
    // Losing one of the three drops all of them, so no link is left to an object that is going
    // away. The bus numbers and the circuit stay, and LinkBranch can find the objects again from
    // them.
    fromBus_ = toBus_ = nullptr;
    branch_ = nullptr;
  }
}

// Looks everything up afresh from the stored numbers, so it can be repeated after the case
// changes. The branch needs both buses, but a bus that is found stays linked even if the other is
// not.
void TConnStatus::LinkBranch(TPowerSystem& ownerCase) {
  fromBus_ = ownerCase.GetBusByNumber(fromNumber_);
  toBus_ = ownerCase.GetBusByNumber(toNumber_);
  branch_ = fromBus_ && toBus_ ? fromBus_->FindBranch(toBus_, circuit_) : nullptr;
  // The direction counts: a record from bus 1 to bus 2 doesn't take a branch that runs from 2 to
  // 1, though both buses stay linked.
  if (branch_ && branch_->GetFromBus() != fromBus_) branch_ = nullptr;
}

void TConnStatus::WriteToStream(TKyStream& stream) const {
  stream.WriteValue(number_);
  stream.WriteValue(fromNumber_);
  stream.WriteValue(toNumber_);
  // The circuit takes three bytes: its length, then two characters filled up with blanks, so
  // circuit 1 is written as the length 1, the character 1 and a blank. A circuit longer than two
  // would overrun the array, which the cut in the constructor prevents.
  std::array<char, 3> text{static_cast<char>(circuit_.size()), ' ', ' '};
  for (std::size_t k = 0; k < circuit_.size(); ++k) text[k + 1] = circuit_[k];
  stream.WriteExact(text.data(), text.size());
}

// Reads the fields in the order WriteToStream writes them. The constructor links the record, so
// the buses and branches must already be in the case for the links to be found here.
std::unique_ptr<TConnStatus> TConnStatus::CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                           std::string* errorText) {
  std::int32_t number = 0, from = 0, to = 0;
  std::array<char, 3> text{};
  if (!stream.ReadValue(number) || !stream.ReadValue(from) || !stream.ReadValue(to) ||
      !stream.ReadExact(text.data(), text.size())) {
    if (errorText) *errorText = "a connection status record ends early";
    return nullptr;
  }
  // The length byte is limited to the two characters that follow it; a stored 200 is taken as 2.
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(text[0]), 2);
  return std::make_unique<TConnStatus>(ownerCase, number, from, to, std::string_view(text.data() + 1, length));
}

std::string TConnStatus::whoAmI(int style, int width) const {
  const std::string number = ConnStatusNumberText(number_, width);
  // The number in parentheses is written without regard to the width.
  if (style == 2 || style == 3) return number + " (" + std::to_string(number_) + ")";
  return number;
}

// The numbers are compared rather than subtracted, since a difference of two large numbers of
// opposite sign could overflow. Objects of other types are left to the base class.
int TConnStatus::CompareTo(const TKyObject& other) const {
  const auto* o = dynamic_cast<const TConnStatus*>(&other);
  if (!o) return TKyObject::CompareTo(other);
  return number_ < o->number_ ? -1 : (number_ > o->number_ ? 1 : 0);
}

std::string TConnStatus::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  // Location 1 is the to bus and every other location the from bus.
  const TBus* bus = location == 1 ? toBus_ : fromBus_;
  switch (fieldType) {
    // The number is the linked bus's present one, not the one stored in the record; an unlinked
    // bus gives 0 for its number and its name.
    case field::BusNum: return bus ? IntToStrWidth(bus->GetBusNum(), width) : "0";
    case field::BusName: return bus ? bus->GetName() : "0";
    case field::LineCircuit: return circuit_;
    case field::ConnStatusNum: return IntToStrWidth(number_, width);
    case field::ConnStatusStatus: {
      std::string reason;
      // Zero or more counts as closed and a negative result as open. The reason is demanded by the
      // call and not used here.
      return CheckValidity(0, 0, 0, reason) >= 0 ? "Closed" : "Open";
    }
    // The voltage field is read at the from bus whatever the location.
    case field::ConnBranchVpu: return fromBus_ ? fromBus_->SGGetField(field::ConnBranchVpu, 0, width, decimals) : "";
    case field::ConnBranchFlow:
      // The end of the branch that lies at fromBus_ is read. LinkBranch accepts a branch only if
      // it starts there, so this is end 0 unless the branch's from bus has changed since.
      return branch_ ? branch_->SGGetField(field::ConnBranchFlow, branch_->GetFromBus() == fromBus_ ? 0 : 1,
                                           width, decimals)
                     : "";
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Takes over the record, which must not be null. Among 1, 3, 3, 5 a new 3 goes in front of the 5.
// The returned pointer stays valid while later records shift the list, until the record is
// removed.
TConnStatus* TConnStatusList::Add(std::unique_ptr<TConnStatus> record) {
  // Behind every record of a number not above its own: equal numbers keep their order.
  auto at = std::upper_bound(records_.begin(), records_.end(), record->GetNumber(),
                             [](std::int32_t n, const auto& r) { return n < r->GetNumber(); });
  return records_.insert(at, std::move(record))->get();
}

// With equal numbers the record added first is found; null when there is none.
TConnStatus* TConnStatusList::FindByNumber(std::int32_t number) const {
  for (const auto& r : records_)
    if (r->GetNumber() == number) return r.get();
  return nullptr;
}

// Finds the record by its address, not its number, so a twin with the same number stays. Erasing
// destroys the record, and pointers to it must not be used afterwards.
bool TConnStatusList::Remove(const TConnStatus* record) {
  const auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.get() == record; });
  if (it == records_.end()) return false;
  records_.erase(it);
  return true;
}

TConnStatus* TConnStatusList::Get(int index) const {
  return index >= 0 && index < Count() ? records_[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------
// The OPF block names

namespace {

// A class description with a name and no fields of its own, shared by the three functions below.
// Each of them builds its class on the first call and returns the same object from then on.
TKyObjectClassSpec NameOnlySpec(const char* className) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  return spec;
}

}  // namespace

const TKyObjectClass& MWMarginalCostValuesClass() {
  static const TNamedObjectClass cls(NameOnlySpec("TMWMarginalCostValues"), "MWMarginalCostValues",
                                     u"MW Marginal Cost Values", u"OPF");
  return cls;
}

const TKyObjectClass& MvarMarginalCostValuesClass() {
  static const TNamedObjectClass cls(NameOnlySpec("TMvarMarginalCostValues"), "MvarMarginalCostValues",
                                     u"Mvar Marginal Cost Values", u"OPF");
  return cls;
}

const TKyObjectClass& LPOPFMarginalControlsClass() {
  static const TNamedObjectClass cls(NameOnlySpec("TLPOPFMarginalControls"), "LPOPFMarginalControls",
                                     u"LP OPF Marginal Controls", u"OPF");
  return cls;
}

}  // namespace ky
