/*
 * Answers the fields of a motor kept on a bus, for display and editing, and carries the motor to
 * and from the native case file. Field calls split three ways: bus number, name and nominal
 * voltage go to the bus, types that Describe knows are handled here, and the rest go to the
 * General part. The class object splits captions and descriptions the same way, without needing a
 * motor. Write and CreateFromStream form a pair and must keep the same order of members.
 */
#include "network/ge/GEMotor.h"

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/PutDataRefusals.h"

namespace ky {

using namespace gefield;

namespace {

constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusName = 2;
constexpr std::uint16_t kBusNomVolt = 5;

// Tested ahead of Describe in the field methods, so these three types reach neither the motor's
// own table nor General.
bool IsBusField(std::uint16_t t) { return t == kBusNum || t == kBusName || t == kBusNomVolt; }

// One field of the motor: its caption (empty: the field type's caption), its kind and the
// value's place; Highest the field's last location.
struct TMotorField {
  std::u16string Caption;
  char Kind = 0;  // 'i' int32, 'b' byte, 'r' single, 't' text, 0 none
  int Highest = 0;
  std::size_t Value = 0;  // index into Values for reals
};

// The kind depends on the type alone, so a caller may test it for any location. Caption and Value
// mean something only for locations 0 to Highest; callers check that range before they index
// Values.
TMotorField Describe(std::uint16_t t, int l) {
  static const char16_t* const load[] = {u"- a0", u"- a1", u"- b1", u"- a2", u"- b2"};
  // For fields with two locations. Location 0 takes the first caption and index, and everything
  // else takes the second index: fGEMotorZppRX at location 1 leads to Values[15], but so does
  // location 7, which is why the range check must come first.
  auto two = [l](const char16_t* a, const char16_t* b, std::size_t ia, std::size_t ib) {
    return TMotorField{l == 0 ? a : (l == 1 ? b : u""), 'r', 1, l == 0 ? ia : ib};
  };
  switch (t) {
    // Fields that are not reals leave Value at 0, which is also the index of kBase. They must be
    // told apart by kind or by their own case before Values is touched.
    case fGENormStatus: return {u"", 'b', 0, 0};
    case fGEStatus: return {u"", 'b', 0, 0};
    case fGECircuitID: return {u"", 't', 0, 0};
    case fGEMotorPowerFactor: return {u"", 'r', 0, TGEMotor::kPowerFactor};
    case fGEMotorSyncX: return {u"", 'r', 0, TGEMotor::kSyncX};
    case fGEMotorRA: return {u"", 'r', 0, TGEMotor::kRA};
    case fGEMotorInertia: return {u"", 'r', 0, TGEMotor::kInertia};
    case fGEMotorShuntCapB: return {u"", 'r', 0, TGEMotor::kShuntB};
    case fGEMotorBase: return {u"", 'r', 0, TGEMotor::kBase};
    case fGEType: return {u"GE Motor Type", 't', 0, 0};
    case fGEFlag: return {u"GE Motor Flag", 'b', 0, 0};
    case fGEAreaZoneOwner:
      return {l == 0 ? u"GE Area" : (l == 1 ? u"GE Zone" : (l == 2 ? u"GE Owner" : u"")), 'i', 2, 0};
    case fGETimeConstant:
      return two(u"GE Time Constant - Transient", u"GE Time Constant - Subtransient", TGEMotor::kTransientT,
                 TGEMotor::kSubtransientT);
    case fGEMotorX:
      return two(u"GE Motor Reactance - Transient", u"GE Motor Reactance - Subtransient", TGEMotor::kTransientX,
                 TGEMotor::kSubtransientX);
    case fGEMotorTransformerRX:
      return two(u"GE Motor Transformer Resistance", u"GE Motor Transformer Reactance", TGEMotor::kXfmrR,
                 TGEMotor::kXfmrX);
    case fGEMotorZppRX:
      return two(u"GE Motor Zpp Resistance", u"GE Motor Zpp Reactance", TGEMotor::kZppR, TGEMotor::kZppX);
    case fGEPowerPQ: return two(u"GE Real Power MW", u"GE Reactive Power MVAR", TGEMotor::kPElec, TGEMotor::kQElec);
    case fGEMotorLoadParameter:
      // The five parameters lie side by side in Values in the order of the load words. Location 3
      // gives the word "- a2" and index 16 + 3 = 19. A location outside 0 to 4 falls back to index
      // 16, so that neither array is read past its end.
      return {l >= 0 && l <= 4 ? std::u16string(u"GE Motor Load Parameter ") + load[l] : std::u16string(), 'r', 4,
              TGEMotor::kLoadA0 + static_cast<std::size_t>(l >= 0 && l <= 4 ? l : 0)};
    // Kind 0 tells the caller that the motor has no such field and that General should be asked.
    default: return {};
  }
}

// Sets highest only for the motor's own types; an empty result sends the class methods on to
// General.
std::u16string CaptionOf(std::uint16_t t, int l, int& highest) {
  const TMotorField f = Describe(t, l);
  if (!f.Kind) return {};
  highest = f.Highest;
  // A location out of range still gets the plain caption of the type, because an empty one would
  // be taken for a field the motor does not hold.
  if (l < 0 || l > f.Highest) return FieldTypeCaption(t);
  return f.Caption.empty() ? FieldTypeCaption(t) : f.Caption;
}

}  // namespace

// ---- Class ----

std::string TGEMotorClass::objectName() const { return "GEMotor"; }
std::u16string TGEMotorClass::objectNamePretty() const { return u"GE Motor"; }
std::u16string TGEMotorClass::objectPathPretty() const { return u"Network"; }

std::vector<TKyFieldAddress> TGEMotorClass::GetPrimaryKeyFields() const {
  return {TKyFieldAddress{kBusNum, 0}, TKyFieldAddress{fGECircuitID, 0}};
}

std::u16string TGEMotorClass::SGGetFieldAvail(std::uint16_t t, int l, int& highestLocation,
                                              const IKyObjectDataModel* model) const {
  if (IsBusField(t)) return TBus::StaticClass().SGGetFieldAvail(t, l, highestLocation, model);
  int highest = 0;
  std::u16string caption = CaptionOf(t, l, highest);
  // highestLocation is left alone until a caption is found; otherwise it is up to General to set
  // it.
  if (!caption.empty()) {
    highestLocation = highest;
    return caption;
  }
  // No motor exists at class level, so a temporary General part with default values answers.
  return TGEMotorGeneral().FieldAvail(t, l, highestLocation);
}

std::u16string TGEMotorClass::SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel* model) const {
  int highest = 0;
  if (IsBusField(t)) return TBus::StaticClass().SGGetColHeader(t, l, model);
  return SGGetFieldAvail(t, l, highest, model);
}

std::u16string TGEMotorClass::sgGetFieldDescription(std::uint16_t t, int l) const {
  if (IsBusField(t)) return TBus::StaticClass().sgGetFieldDescription(t, l);
  int highest = 0;
  const std::u16string caption = CaptionOf(t, l, highest);
  if (!caption.empty()) return caption + u" (information only)";
  return TGEMotorGeneral().Description(t, l);
}

// Built on the first call and shared from then on, so the class can be compared by address.
const TGEMotorClass& TGEMotor::StaticClass() {
  static const TGEMotorClass cls(TKyObjectClassSpec{"TGEMotor", nullptr, {}, {}, {}});
  return cls;
}

const TKyObjectClass& TGEMotor::Class() const { return StaticClass(); }

TGEMotor::TGEMotor(TBus* bus, std::string_view id) : Bus(bus) {
  // Only the first two characters are kept: "12A" and "12B" both become "12" and would then share
  // a key on the same bus.
  ID.Set(id.substr(0, std::min<std::size_t>(2, id.size())));
  // The other values start at 0. CreateFromStream overwrites this one with the stored base.
  Values[kBase] = 100.0F;
}

// Members are copied one by one, so a member added to the class must be added here as well or the
// copy silently gets its default. The bus is the one exception: it comes from the argument.
std::unique_ptr<TGEMotor> TGEMotor::Copy(TBus* bus) const {
  auto motor = std::make_unique<TGEMotor>(bus, "");
  motor->General = General;
  motor->ID = ID;
  motor->Status = Status;
  motor->Area = Area;
  motor->Zone = Zone;
  motor->Owner = Owner;
  motor->MotorType = MotorType;
  motor->Flag = Flag;
  motor->Values = Values;
  motor->NormalStatus = NormalStatus;
  return motor;
}

// ---- Fields ----

long double TGEMotor::SGGetValue(std::uint16_t t, int l, int mode, bool& valid) const {
  if (IsBusField(t)) {
    // Set first, because without a bus nothing else would set it.
    valid = false;
    return Bus ? Bus->SGGetValue(t, l, mode, valid) : 0;
  }
  const TMotorField f = Describe(t, l);
  if (!f.Kind) return General.Value(t, l, valid);
  // Texts have no number, so they report invalid. A numeric field stays valid even at a location
  // out of range: location 3 of area, zone and owner gives 0 with valid true.
  valid = f.Kind != 't';
  if (l < 0 || l > f.Highest) return 0;
  switch (t) {
    case fGENormStatus: return NormalStatus;
    case fGEStatus: return Status;
    case fGEFlag: return Flag;
    case fGEAreaZoneOwner: return l == 0 ? Area : (l == 1 ? Zone : Owner);
    // Text fields end here too, and the test of the kind keeps them from returning the base.
    default: return f.Kind == 'r' ? Values[f.Value] : 0;
  }
}

std::string TGEMotor::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width, std::uint8_t decimals,
                                     int) const {
  if (IsBusField(t)) return Bus ? Bus->SGGetField(t, l, width, decimals) : std::string();
  const TMotorField f = Describe(t, l);
  if (!f.Kind) return General.FieldText(t, l, width, decimals);
  // The two texts leave before SGGetValue, which has no number for them; their location is not
  // looked at.
  if (t == fGECircuitID) return ID.Text();
  if (t == fGEType) return MotorType.Text();
  bool valid = false;
  const long double value = SGGetValue(t, l, 0, valid);
  if (f.Kind == 'r') return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
  return IntToStrWidth(static_cast<std::int32_t>(value), width);
}

int TGEMotor::EnterAuthorityLevel(std::uint16_t t, int l) const {
  if (IsBusField(t)) return Bus ? Bus->EnterAuthorityLevel(t, l) : KyAuthorityNever;
  // The location plays no part: one out of range also counts as editable, and PutDataText then
  // ignores the edit.
  if (Describe(t, l).Kind) return KyAuthorityEditable;
  return General.Authority(t);
}

bool TGEMotor::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText, int l) {
  // Without a bus the edit counts as accepted but changes nothing.
  if (IsBusField(t)) return Bus ? Bus->PutData(t, value, extraText, l) : true;
  const TMotorField f = Describe(t, l);
  if (!f.Kind) return General.Put(t, value, l);
  if (l < 0 || l > f.Highest) return true;
  // The current value goes along as the default for text that gives no integer.
  auto integer = [&](std::int32_t current) { return ShortStrToIntDef(value, current); };
  switch (t) {
    // Trimming comes before the cut: " 1A" gives "1A", while cutting first would leave " 1".
    case fGECircuitID: ID.Set(std::string(TrimBlankView(value)).substr(0, 2)); return true;
    case fGEType: MotorType.Set(value); return true;
    case fGENormStatus: NormalStatus = KyByteFieldValue(integer(NormalStatus)); return true;
    case fGEStatus: Status = KyByteFieldValue(integer(Status)); return true;
    case fGEFlag: Flag = KyByteFieldValue(integer(Flag)); return true;
    case fGEAreaZoneOwner: {
      std::int32_t& target = l == 0 ? Area : (l == 1 ? Zone : Owner);
      target = integer(target);
      return true;
    }
    // Only reals arrive here, since each integer, byte and text field has its own case above. A
    // new field of another kind needs a case too, or it would overwrite an entry of Values.
    default:
      Values[f.Value] = static_cast<float>(ShortStrToRealDef(value, Values[f.Value]));
      return true;
  }
}

std::string TGEMotor::whoAmI(int style, int width) const {
  return (Bus ? Bus->whoAmI(style, width) : std::string()) + " #" + std::string(TrimBlankView(ID.Text()));
}

IKyObjectDataModel* TGEMotor::GetDataModel() const { return Bus ? Bus->GetCase() : nullptr; }

// A motor without a bus has no area or zone filter to fail, so it passes.
bool TGEMotor::MeetsAreaZoneFilter() const { return Bus ? Bus->MeetsAreaZoneFilter() : true; }

// ---- Native case file ----

bool TGEMotor::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  // The version matters to the General part only; the motor's own members are written alike for
  // every version. A refusal there stops the record before any of them is written.
  if (!General.Write(w, version, reason)) return false;
  ID.Write(w);
  General.LongID.Write(w);
  w.Put(Status);
  w.Put(Area);
  w.Put(Zone);
  w.Put(Owner);
  MotorType.Write(w);
  w.Put(Flag);
  // All 21 values go out in array order, so moving an index in the enum changes the file format.
  for (float v : Values) w.Put(v);
  w.Put(NormalStatus);
  return true;
}

std::unique_ptr<TGEMotor> TGEMotor::CreateFromStream(TElementRecordReader& r, int version) {
  // The motor comes back with a null bus. Until one is set, its bus fields read as invalid 0 and
  // empty text.
  auto motor = std::make_unique<TGEMotor>(nullptr, "");
  // The || chain runs left to right and stops at the first failure, so it reads in exactly the
  // order Write used. On failure the half-read motor is destroyed and the caller gets null.
  if (!motor->General.Read(r, version) || !motor->ID.Read(r, "GE motor ID") ||
      !motor->General.LongID.Read(r, "GE motor long ID") || !r.Get(motor->Status, "GE motor status") ||
      !r.Get(motor->Area, "GE motor area") || !r.Get(motor->Zone, "GE motor zone") ||
      !r.Get(motor->Owner, "GE motor owner") || !motor->MotorType.Read(r, "GE motor type") ||
      !r.Get(motor->Flag, "GE motor flag"))
    return nullptr;
  for (float& v : motor->Values)
    if (!r.Get(v, "GE motor values")) return nullptr;
  if (!r.Get(motor->NormalStatus, "GE motor normal status")) return nullptr;
  return motor;
}

}  // namespace ky
