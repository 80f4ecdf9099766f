// Bus data keys (see BusDataKey.h).
#include "network/records/BusDataKey.h"

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"

namespace ky {

namespace {

inline constexpr std::uint16_t kOPFCNAin = 260;
inline constexpr std::uint16_t kWhoAmI = 499;

// A connected bus of an area that the OPF controls.
bool IsOPFBus(const TBus& bus) {
  return bus.IsConnected() && bus.GetArea() && bus.GetArea()->HasOPFControllingGroup();
}

}  // namespace

const TKyObjectClass& TBusDataKey::StaticClass() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TBusDataKey";
    spec.Fields = {ElementFieldRow(kOPFCNAin, TKyFieldValueType::Real, 1, KyAuthorityNever),
                   ElementFieldRow(kWhoAmI, TKyFieldValueType::Text, 0, KyAuthorityNever)};
    return spec;
  }(), "BusDataKey", u"Bus Data Key", u"OPF");
  return cls;
}

const TKyObjectClass& TBusDataKey::Class() const { return StaticClass(); }

TBusDataKey::TBusDataKey(TBusDataKeyList* list, TBus* bus, std::int32_t busNumber, std::int32_t index)
    : list_(list), index_(index), busNumber_(busNumber), bus_(bus) {}

std::string TBusDataKey::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  // The value is looked up by the key's stored index, which after TakeKeys or a read need not be
  // its position in the list.
  if (fieldType == kOPFCNAin) {
    // The second value means something only at buses whose control code is 1.
    if (location == 1 && !(bus_ && bus_->GetLPOPFConstraint() == 1)) return std::string();
    return FormatRealWithDecimalsDot(width, decimals, list_ ? list_->GetValue(index_, location) : 0);
  }
  // The key answers this field through its own base class; passed on to the bus, it would describe
  // the bus instead.
  if (fieldType == kWhoAmI) return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  return bus_ ? bus_->SGGetField(fieldType, location, width, decimals, reserved) : std::string();
}

TBusDataKey* TBusDataKeyList::GetKey(int index) const {
  return index >= 0 && index < Count() ? keys_[static_cast<std::size_t>(index)].get() : nullptr;
}

TBusDataKey* TBusDataKeyList::AddKey(std::int32_t busNumber, std::int32_t index) {
  // The key starts unlinked. It is held by pointer, so the returned address survives later growth
  // of the list.
  keys_.push_back(std::make_unique<TBusDataKey>(this, nullptr, busNumber, index));
  return keys_.back().get();
}

void TBusDataKeyList::FillFromCaseBuses(bool all) {
  keys_.clear();
  for (TBus* bus : case_.Buses()) {
    if (!all && !IsOPFBus(*bus)) continue;
    // Count() is taken before the key is added, so the first key gets index 0. The keys follow the
    // order of the bus table, which Relink relies on.
    AddKey(bus->GetBusNum(), Count())->SetBus(bus);
  }
}

void TBusDataKeyList::CopyKeys(const TBusDataKeyList& source) {
  // The source must be another list, because the keys are cleared before it is read. Indexes 5 and
  // 9 there become 0 and 1 here.
  keys_.clear();
  for (const auto& key : source.keys_) AddKey(key->GetBusNumber(), Count());
}

void TBusDataKeyList::TakeKeys(const TBusDataKeyList& source) {
  keys_.clear();
  // The indexes are kept, but the value vectors are not copied.
  for (const auto& key : source.keys_) AddKey(key->GetBusNumber(), key->GetIndex());
  Relink();
}

float TBusDataKeyList::GetValue(int index, int location) const {
  const std::vector<double>& values = location == 1 ? values1_ : values0_;
  if (index < 0 || index >= Count()) return 0;
  // Element 0 of the vector is skipped: index 2 reads element 3, so the vector needs at least four
  // elements.
  const auto at = static_cast<std::size_t>(index) + 1;
  return at < values.size() ? static_cast<float>(values[at]) : 0.0F;
}

// One pass over both lists, in which p never moves back, so the keys must ascend by bus number.
// With buses 3, 5 and 7, keys 3, 4 and 7 link to the first and last bus; key 4 stays null and
// makes the result false.
bool TBusDataKeyList::Relink() {
  const std::vector<TBus*>& buses = case_.Buses();
  std::size_t p = 0;
  bool all = true;
  for (const auto& key : keys_) {
    // Cleared first, so that a key whose bus is gone doesn't keep the old pointer.
    key->SetBus(nullptr);
    while (p < buses.size() && buses[p]->GetBusNum() < key->GetBusNumber()) ++p;
    // A linked bus is not passed: two keys of one number both link to it.
    if (p < buses.size() && buses[p]->GetBusNum() == key->GetBusNumber())
      key->SetBus(buses[p]);
    else
      all = false;
  }
  return all;
}

void TBusDataKeyList::WriteToStream(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(keys_.size()));
  for (const auto& key : keys_) {
    stream.WriteValue(key->GetIndex());
    stream.WriteValue(key->GetBusNumber());
  }
}

bool TBusDataKeyList::ReadFromStream(TKyStream& stream, std::string* errorText) {
  std::int32_t count = 0;
  // Each key takes 8 bytes, so a count of 10 needs 80 bytes left. A count refused here leaves the
  // present keys untouched.
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / 8) {
    if (errorText) *errorText = "the bus data key list names more keys than the file holds";
    return false;
  }
  keys_.clear();
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t index = 0, number = 0;
    // A failure here leaves the keys read so far in the list, unlinked.
    if (!stream.ReadValue(index) || !stream.ReadValue(number)) {
      if (errorText) *errorText = "a bus data key ends early";
      return false;
    }
    AddKey(number, index);
  }
  // A key without a bus in the case doesn't fail the read; it stays in the list with a null bus.
  Relink();
  return true;
}

}  // namespace ky
