// FACTS devices: construction, the shunt part, the native record and the field protocol.
#include "network/facts/FactsDevice.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEPEDRecord.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// These codes select a value throughout the field protocol. A new field needs a row in FactsRows
// and a place in the reading and writing methods, and one in IsDataField if a disabled device is
// to report it invalid.
constexpr std::uint16_t fFactsDeviceBusNum = 1;
constexpr std::uint16_t fFactsDeviceLineCircuit = 118;
constexpr std::uint16_t fOwnerNum = 304;
constexpr std::uint16_t fFACTSMode = 821;
constexpr std::uint16_t fFACTSTermPQ = 822;
constexpr std::uint16_t fFACTSVset = 823;
constexpr std::uint16_t fFACTSshmx = 824;
constexpr std::uint16_t fFACTStrmx = 825;
constexpr std::uint16_t fFACTSvt = 826;
constexpr std::uint16_t fFACTSvs = 827;
constexpr std::uint16_t fFACTSlinx = 828;
constexpr std::uint16_t fFACTSConst = 829;
constexpr std::uint16_t fFACTSNum = 830;
constexpr std::uint16_t fFACTSName = 2769;
constexpr std::uint16_t fFACTSRemoteBus = 2770;

// A bit of the record's flags byte: SaveToStream sets it when a GE record follows, and
// CreateFromStream tests this bit alone.
constexpr std::uint8_t kFlagGEData = 1;

const char* const kDisabled = "Control mode for FACTS device is set to disabled";

std::vector<TKyFieldDef> FactsRows() {
  using K = TKyFieldValueType;
  // The third argument is 1 for fields with two locations, such as the two buses or the minimum
  // and maximum voltage, and 0 for those with one. RealAt, WordsOf and addFileFormatFields must
  // agree with it.
  return {
      ElementFieldRow(fFACTSNum, K::Integer, 0, KyAuthorityKeyField),
      ElementFieldRow(fFACTSName, K::Text, 1, KyAuthorityEditable),
      ElementFieldRow(fFactsDeviceLineCircuit, K::Text, 0, KyAuthorityKeyField),
      ElementFieldRow(fFACTSMode, K::Integer, 0, KyAuthorityEditable),
      ElementFieldRow(fFactsDeviceBusNum, K::Integer, 1, KyAuthorityKeyField),
      ElementFieldRow(fFACTSTermPQ, K::Real, 1, KyAuthorityEditable),
      ElementFieldRow(fFACTSVset, K::Real, 0, KyAuthorityEditable),
      ElementFieldRow(fFACTSshmx, K::Real, 0, 100),
      ElementFieldRow(fFACTStrmx, K::Real, 0, 100),
      ElementFieldRow(fFACTSvt, K::Real, 1, 100),
      ElementFieldRow(fFACTSvs, K::Real, 1, 100),
      ElementFieldRow(fFACTSlinx, K::Real, 0, 100),
      ElementFieldRow(fFACTSConst, K::Real, 1, 100),
      ElementFieldRow(fOwnerNum, K::Integer, 0, KyAuthorityEditable),
      ElementFieldRow(fFACTSRemoteBus, K::Integer, 0, KyAuthorityNever),
  };
}

// The words a location adds to a field's caption: in front or behind.
struct TLocationWords {
  // Indexed by location, so there is room for locations 0 and 1; a caller must check the range
  // first.
  const char* Front[2] = {"", ""};
  const char* Behind[2] = {"", ""};
};
TLocationWords WordsOf(std::uint16_t t) {
  TLocationWords w;
  switch (t) {
    case fFACTSName: w.Front[1] = "Master "; break;
    case fFactsDeviceBusNum: w.Front[0] = "From Bus "; w.Front[1] = "To Bus "; break;
    case fFACTSTermPQ: w.Behind[0] = " MW"; w.Behind[1] = " MVAR"; break;
    case fFACTSvt: w.Behind[0] = " Min"; w.Behind[1] = " Max"; break;
    case fFACTSvs: w.Behind[0] = " Voltage"; w.Behind[1] = " Current"; break;
    case fFACTSConst: w.Behind[0] = " 1"; w.Behind[1] = " 2"; break;
    default: break;
  }
  return w;
}

// The real field at a location; null for a field that is not one.
float* RealAt(TFactsDeviceData& d, std::uint16_t t, int location) {
  // Reading, text output and text input share this mapping, so a real field is tied to its member
  // in one place. The pointer refers into the given data and is valid as long as that is.
  const bool first = location == 0;
  if (location != 0 && location != 1) return nullptr;
  switch (t) {
    case fFACTSTermPQ: return first ? &d.TerminalMW : &d.TerminalMvar;
    case fFACTSvt: return first ? &d.TerminalVoltageMin : &d.TerminalVoltageMax;
    case fFACTSvs: return first ? &d.SeriesVoltageMax : &d.SeriesCurrentMax;
    case fFACTSConst: return first ? &d.Constant1 : &d.Constant2;
    default: break;
  }
  // The remaining real fields have a single value, so location 1 of, say, the voltage setpoint
  // gives null.
  if (!first) return nullptr;
  switch (t) {
    case fFACTSVset: return &d.VoltageSetpoint;
    case fFACTSshmx: return &d.ShuntCurrentMax;
    case fFACTStrmx: return &d.TransferMWMax;
    case fFACTSlinx: return &d.SeriesReactance;
    default: return nullptr;
  }
}

// The fields that a disabled device reports invalid.
bool IsDataField(std::uint16_t t) {
  // The device number and the control mode are left out: they stay valid in a disabled device.
  switch (t) {
    case fFactsDeviceBusNum: case fFactsDeviceLineCircuit: case fOwnerNum: case fFACTSTermPQ: case fFACTSVset:
    case fFACTSshmx: case fFACTStrmx: case fFACTSvt: case fFACTSvs: case fFACTSlinx:
    case fFACTSConst: case fFACTSName: case fFACTSRemoteBus: return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

std::u16string TFactsDeviceClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                  int& highestLocation,
                                                  const IKyObjectDataModel* model) const {
  // The plain caption is asked for at location 0, because the words for the location are added
  // below; the call also supplies the highest location that the range check uses.
  std::u16string caption =
      TNamedElementClass::SGGetFieldAvail(fieldType, 0, highestLocation, model);
  if (caption.empty() || FieldDeclaringClass(fieldType) != this) {
    // An empty caption for a field of this class means it is not available, and neither the second
    // question nor the GE record is tried.
    if (FieldDeclaringClass(fieldType) == this) return caption;
    // A field that this class does not declare gets no added words, so it is asked for again with
    // the caller's location.
    caption = TNamedElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    // The fields of the GE record, at the top level (no folder), with the option on.
    if (caption.empty() && GetShowGEDataInGrids())
      caption = TGEPED::Prototype().FieldAvail(fieldType, location, highestLocation);
    return caption;
  }
  // This check must come before the words are indexed, as they exist for two locations.
  if (location < 0 || location > highestLocation) return {};
  const TLocationWords w = WordsOf(fieldType);
  // For the terminal voltage limit, location 1 puts " Max" behind the caption; for the name,
  // location 1 puts "Master " in front.
  return UTF8ToWide(w.Front[location]) + caption + UTF8ToWide(w.Behind[location]);
}

std::u16string TFactsDeviceClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  // A field that no class in this line declares may belong to the GE record, whose description is
  // used if it has one; otherwise the base class answers.
  if (!FieldDeclaringClass(fieldType)) {
    std::u16string description = TGEPED::Prototype().Description(fieldType, location);
    if (!description.empty()) return description;
  }
  return TNamedElementClass::sgGetFieldDescription(fieldType, location);
}

// Fields with one value are listed first, then those with two, each at locations 0 and 1. The name
// is listed at location 0, so the master name is not in the list, and neither is the remote bus.
void TFactsDeviceClass::addFileFormatFields(TSGFieldList& list) const {
  for (std::uint16_t t : {fFACTSNum, fFACTSName, fFactsDeviceLineCircuit, fFACTSMode, fFACTSVset, fFACTSshmx,
                          fFACTStrmx, fFACTSlinx, fOwnerNum})
    list.AddField(t, 0);
  for (std::uint16_t t : {fFactsDeviceBusNum, fFACTSTermPQ, fFACTSvt, fFACTSvs, fFACTSConst}) {
    list.AddField(t, 0);
    list.AddField(t, 1);
  }
}

const TFactsDeviceClass& TFactsDevice::StaticClass() {
  // The class object is built once, on the first call. Taking the parent through its own
  // StaticClass makes sure that the parent is built before it.
  static const TFactsDeviceClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TFactsDevice";
        spec.Parent = &TPSElement::StaticClass();
        spec.Fields = FactsRows();
        spec.PrimaryKeyFields = {{fFACTSNum, 0}};
        return spec;
      }(),
      "FactsDevice", u"FactsDevice", u"Network");
  return cls;
}

const TKyObjectClass& TFactsDevice::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Life

TFactsDevice::TFactsDevice(TPowerSystem* ownerCase, const TFactsDeviceData& data)
    : case_(ownerCase), data_(data), name_("FACTS" + std::to_string(data.Number)) {
  // With a null case both links stay null, and the number fields then answer with the stored bus
  // numbers.
  LinkBuses();
}

// Called here, while the members of this class still exist; by the time a base destructor runs
// they are gone and virtual calls no longer reach this class.
TFactsDevice::~TFactsDevice() { BeforeDestruction(); }

// The device takes ownership and frees the record it had. A null argument removes the record, and
// the device is then saved without GE data.
void TFactsDevice::SetGEPED(std::unique_ptr<TGEPED> record) { gePED_ = std::move(record); }

IKyObjectDataModel* TFactsDevice::GetDataModel() const { return case_; }

// Drops the links to an object by comparing addresses, without using the object itself. After a
// bus is forgotten, its number comes from the stored data again.
void TFactsDevice::ForgetObject(const TKyObject* object) {
  if (!object) return;
  if (object == sending_) sending_ = nullptr;
  if (object == terminal_) terminal_ = nullptr;
  if (object == shuntPart_) shuntPart_ = nullptr;
}

// Looks up both buses again from the stored numbers, replacing the earlier links. It has to be
// called again after the case is attached to a device that was built without one.
void TFactsDevice::LinkBuses() {
  sending_ = case_ ? case_->GetBusByNumber(data_.SendingBus) : nullptr;
  terminal_ = case_ ? case_->GetBusByNumber(data_.TerminalBus) : nullptr;
}

std::string TFactsDevice::whoAmI(int /*style*/, int /*width*/) const {
  return "FACTS " + std::to_string(data_.Number);
}

// Sets the shunt's nominal Mvar so that it covers the reactive mismatch at the sending bus, within
// the shunt's limits. Without a shunt part, a case or a sending bus nothing changes.
void TFactsDevice::InitShuntPart() {
  if (!shuntPart_ || !case_ || !sending_) return;
  const double maximum = shuntPart_->GetMaxMvar(true);
  const double minimum = shuntPart_->GetMinMvar(true);
  // The reactive mismatch of the sending bus: its generation less what the bus takes.
  const bool dc = TPowerSystem::UseDCApprox();
  // A negative result means that the bus needs more reactive power than its generation gives. In
  // the DC approximation the value is 0, so the next check ends the method.
  const double q = dc ? 0.0 : sending_->GetGenMvar(false) -
                                  sending_->GetRequiredInjection(case_->GetYBus(), false).Q;
  const double v = sending_->GetVoltPU();
  // A mismatch this small leaves the shunt as it is, and a zero voltage would divide by zero
  // below.
  if (std::fabs(q) <= 0.001 || v == 0) return;
  // A shunt's output grows with the square of the voltage, so the need is divided by it: 40.5 Mvar
  // short at 0.9 per unit asks for 40.5 / 0.81 = 50 nominal. std::clamp requires a lower bound
  // that is not above the upper one, which the inner std::min guarantees.
  const double b = std::clamp(-q / (v * v), std::min(minimum, maximum), maximum);
  shuntPart_->SetNominalMvar(static_cast<float>(b), &case_->SwitchedShuntTotals(),
                             case_->GetKeepShuntTotals());
}

// Devices are taken in list order, and those without the needed links are passed over. The list
// must not hold null entries.
void TFactsDevice::InitShuntParts(const std::vector<std::unique_ptr<TFactsDevice>>& list) {
  for (const auto& device : list) device->InitShuntPart();
}

// ---------------------------------------------------------------------------------------
// Native case file

bool TFactsDevice::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "FACTS device record " + std::to_string(data_.Number);
  // What the record of an older version cannot keep is one counted line of the case's save.
  TKyMemoryStream buffer;
  // The record is built in the buffer and handed to the stream in the last step, so an early
  // return has put nothing of it into the stream. CreateFromStream reads the same fields in the
  // same order under the same version tests; the two must be changed together.
  TElementRecordWriter w(buffer, errorText, subject);
  w.Put(data_.Number);
  if (version >= KyFactsVersionSpareWord) w.Put(std::int32_t{0});
  // The linked bus's current number is preferred, so a bus that was renumbered after linking is
  // written under its new number.
  w.Put(sending_ ? sending_->GetBusNum() : data_.SendingBus);
  w.Put(terminal_ ? terminal_->GetBusNum() : data_.TerminalBus);
  w.PutFixedText(std::string(1, id_), 2);
  w.Put(keptInteger_);
  w.PutByte(data_.Mode);
  // The order of these nine reals is the file layout and must match the list in CreateFromStream.
  for (float v : {data_.TerminalMW, data_.TerminalMvar, data_.VoltageSetpoint, data_.ShuntCurrentMax,
                  data_.TerminalVoltageMin, data_.TerminalVoltageMax, data_.SeriesVoltageMax,
                  data_.SeriesCurrentMax, data_.SeriesReactance})
    w.Put(v);
  w.Put(data_.Owner);
  w.Put(data_.Constant1);
  w.Put(data_.Constant2);
  w.Put(data_.TransferMWMax);
  w.PutByte(data_.ReferenceCode);
  if (version >= KyFactsVersionRemotePercent) w.Put(remotePercent_);
  if (version >= KyFactsVersionGEFlags) {
    // The flag tells the reader whether a GE record follows. If the two disagreed, the fields
    // behind them would be read from the wrong place.
    w.PutByte(gePED_ ? kFlagGEData : 0);
    if (gePED_ && !gePED_->Write(w, version, errorText)) return false;
  }
  if (version >= KyFactsVersionNames) {
    // A name that does not fit ends the save with an error instead of being cut.
    if (!w.PutText16(name_) || !w.PutText16(masterName_)) {
      if (errorText) *errorText = subject + ": a name is too long for the file";
      return false;
    }
    w.Put(data_.RemoteBus);
    // Custom fields and the memo.
    if (!TPSElement::SaveToStream(buffer, version, errorText)) return false;
  }
  // Labels come last; they are not read by CreateFromStream but by ReadIntoCase after it.
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

// Reads one record up to its labels and returns null at the first part that cannot be read. Values
// that the file's version does not have keep their defaults. The device knows its case but its
// buses are not linked yet; ReadIntoCase does that.
std::unique_ptr<TFactsDevice> TFactsDevice::CreateFromStream(TKyStream& stream,
                                                             TPowerSystem* ownerCase, int version,
                                                             std::string* errorText) {
  TElementRecordReader in(stream, errorText, "FACTS device record");
  TFactsDeviceData d;
  // The number is read first so that later error texts can name the record.
  if (!in.Get(d.Number, "number")) return nullptr;
  in.SetSubject("FACTS device record " + std::to_string(d.Number));
  if (version >= KyFactsVersionSpareWord && !in.Skip(4, "spare word")) return nullptr;
  // One length byte followed by two characters.
  std::uint8_t idBytes[3] = {};
  std::int32_t kept = 1;
  if (!in.Get(d.SendingBus, "sending bus") || !in.Get(d.TerminalBus, "terminal bus") ||
      !in.GetBytes(idBytes, sizeof idBytes, "ID") || !in.Get(kept, "record") ||
      !in.Get(d.Mode, "control mode"))
    return nullptr;
  for (float* v : {&d.TerminalMW, &d.TerminalMvar, &d.VoltageSetpoint, &d.ShuntCurrentMax,
                   &d.TerminalVoltageMin, &d.TerminalVoltageMax, &d.SeriesVoltageMax,
                   &d.SeriesCurrentMax, &d.SeriesReactance})
    if (!in.Get(*v, "control data")) return nullptr;
  if (!in.Get(d.Owner, "owner number") || !in.Get(d.Constant1, "constants") ||
      !in.Get(d.Constant2, "constants") || !in.Get(d.TransferMWMax, "maximum transfer") ||
      !in.Get(d.ReferenceCode, "reference code"))
    return nullptr;
  float percent = 0;
  if (version >= KyFactsVersionRemotePercent && !in.Get(percent, "remote percentage")) return nullptr;
  std::uint8_t flags = 0;
  if (version >= KyFactsVersionGEFlags && !in.Get(flags, "flags")) return nullptr;
  std::unique_ptr<TGEPED> ped;
  // For versions without the flags byte, flags is still 0 and no GE record is looked for.
  if ((flags & kFlagGEData) != 0 && !(ped = ReadGERecord<TGEPED>(in, version))) return nullptr;
  std::string name;
  std::string masterName;
  if (version >= KyFactsVersionNames &&
      (!in.GetText16(name, "name") || !in.GetText16(masterName, "master name") ||
       !in.Get(d.RemoteBus, "remote regulation bus")))
    return nullptr;
  // The device is built without a case, so the constructor's bus lookup leaves both links null;
  // the case is attached two lines further down.
  auto device = std::make_unique<TFactsDevice>(nullptr, d);
  device->gePED_ = std::move(ped);
  device->case_ = ownerCase;
  device->name_ = std::move(name);
  device->masterName_ = std::move(masterName);
  // The length byte comes from the file, so it is limited to the two characters that were read.
  // The device keeps one character: a stored "AB" gives 'A', and an empty ID gives '1'.
  const std::size_t length = std::min<std::size_t>(idBytes[0], 2);
  device->id_ = length > 0 ? static_cast<char>(idBytes[1]) : '1';
  device->keptInteger_ = kept;
  device->remotePercent_ = percent;
  if (version >= KyFactsVersionNames && !device->ReadBaseRecord(stream, version, errorText))
    return nullptr;
  return device;
}

// Reads a device together with its labels and hands it to the case. If either step fails, the
// device is freed on return and the case does not receive it.
TFactsDevice* TFactsDevice::ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                         std::string* errorText) {
  std::unique_ptr<TFactsDevice> device = CreateFromStream(stream, &ownerCase, version, errorText);
  if (!device || !device->ReadLabels(stream, version, &ownerCase, errorText)) return nullptr;
  // Links come after the whole record is read, and the lookups use the case's present contents, so
  // the buses and switched shunts must be in the case before the devices are read.
  device->LinkBuses();
  device->SetShuntPart(ownerCase.GetSwitchedShuntByBusAndID(device->data_.SendingBus, ""));
  return ownerCase.AddFactsDevice(std::move(device));
}

// ---------------------------------------------------------------------------------------
// Field protocol

long double TFactsDevice::SGGetValue(std::uint16_t t, int location, int mode, bool& valid) const {
  valid = true;
  // RealAt takes changeable data because PutDataText writes through it; here the pointer is just
  // read, so the cast does not change a const device.
  if (float* v = RealAt(const_cast<TFactsDeviceData&>(data_), t, location)) return *v;
  switch (t) {
    case fFACTSNum: if (location == 0) return data_.Number; break;
    case fFACTSMode: if (location == 0) return data_.Mode; break;
    case fOwnerNum: if (location == 0) return data_.Owner; break;
    case fFACTSRemoteBus: if (location == 0) return data_.RemoteBus; break;
    case fFactsDeviceBusNum: {
      if (location != 0 && location != 1) break;
      // The bus object's number; the stored number while no bus is looked up.
      const TBus* bus = location == 0 ? sending_ : terminal_;
      if (bus) return bus->GetBusNum();
      return location == 0 ? data_.SendingBus : data_.TerminalBus;
    }
    // The base class decides whether the field is valid, starting from false.
    default: valid = false; return TPSElement::SGGetValue(t, location, mode, valid);
  }
  // Reached when a field of this device is asked for at a location it does not have.
  valid = false;
  return 0;
}

std::string TFactsDevice::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  switch (t) {
    case fFACTSName:
      if (location == 0) return name_;
      if (location == 1) return masterName_;
      return {};
    case fFactsDeviceLineCircuit: return location == 0 ? std::string(1, id_) : std::string();
    case fFACTSNum: case fFACTSMode: case fOwnerNum: case fFACTSRemoteBus: case fFactsDeviceBusNum: {
      bool valid = false;
      const long double v = SGGetValue(t, location, 0, valid);
      // The value passes through a floating-point type, so it is rounded to the nearest whole
      // number before it is formatted.
      return valid ? IntToStrWidth(static_cast<std::int32_t>(std::lround(static_cast<double>(v))), width)
                   : std::string();
    }
    default: break;
  }
  if (const float* v = RealAt(const_cast<TFactsDeviceData&>(data_), t, location))
    return FormatRealWithDecimalsDot(width, decimals, *v);
  // A field of this class that has no value at the location gives an empty text; the base class
  // and the GE record are not asked about it.
  if (Class().FieldDeclaringClass(t) == &StaticClass()) return {};
  std::string text = TPSElement::SGGetFieldText(t, location, width, decimals, reserved);
  // The GE record answers when the base class has no text and the device has such a record.
  if (text.empty() && gePED_) text = gePED_->FieldText(t, location, width, decimals);
  return text;
}

bool TFactsDevice::PutDataText(std::uint16_t t, const std::string& value,
                               const std::string& extraText, int location) {
  const std::string text = TrimCopy(value);
  // A text that is not a number keeps the current value.
  auto integer = [&text](std::int32_t current) { return ShortStrToIntDef(text, current); };
  if (float* v = RealAt(data_, t, location)) {
    *v = static_cast<float>(DotOrLocaleStrToRealDef(text, *v));
  } else {
    switch (t) {
      case fFACTSNum: if (location != 0) return false; data_.Number = integer(data_.Number); break;
      case fFACTSMode: {
        if (location != 0) return false;
        const std::int32_t mode = integer(data_.Mode);
        // The refusal is a note to the user and does not stop the change: -3 is stored as 0 and
        // 300 as 255, both with the note. Storing 0 disables the device, which makes its data
        // fields invalid in CheckValidity.
        if (mode < 0 || mode > 255)
          NoteKyValueRefusal("the control mode is a whole number from 0 (disabled) to 255; a negative one is taken "
                             "as 0");
        data_.Mode = static_cast<std::uint8_t>(std::clamp(mode, 0, 255));
        break;
      }
      case fOwnerNum: if (location != 0) return false; data_.Owner = integer(data_.Owner); break;
      case fFactsDeviceBusNum: {
        // The stored numbers only: the buses are looked up when the device is next made or
        // read.
        if (location != 0 && location != 1) return false;
        std::int32_t& stored = location == 0 ? data_.SendingBus : data_.TerminalBus;
        stored = integer(stored);
        // The field shows the bus the device is linked to.
        if (const TBus* linked = location == 0 ? sending_ : terminal_; linked && linked->GetBusNum() != stored)
          NoteKyValueRefusal(case_ && case_->GetBusByNumber(stored)
                                 ? std::string("the device is linked to its buses when it is made or read; the field "
                                               "shows the bus it is linked to")
                                 : KyNoBusNumberedReason(stored));
        break;
      }
      case fFactsDeviceLineCircuit:
        // An empty text keeps the ID.
        if (location != 0) return false;
        // One character is kept: "12" sets the ID to '1'.
        if (!text.empty()) id_ = text[0];
        break;
      case fFACTSName:
        // Names take the text as it was given, including spaces at its ends, unlike the other
        // fields here, which use the trimmed copy.
        if (location == 0) name_ = value;
        else if (location == 1) masterName_ = value;
        else return false;
        break;
      case fFACTSRemoteBus:
        if (location != 0) return false;
        // The member is a real number although the field is a whole one, so the current value is
        // converted to an integer for the fallback and the result is converted back.
        data_.RemoteBus = static_cast<float>(integer(static_cast<std::int32_t>(data_.RemoteBus)));
        break;
      default:
        if (TPSElement::PutDataText(t, value, extraText, location)) return true;
        // A field of the GE record, kept only by a device that has one.
        return gePED_ && gePED_->Put(t, value, location);
    }
  }
  if (case_) case_->SetModified(true);
  return true;
}

int TFactsDevice::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                std::string& reason) const {
  // Mode 0 is the disabled state. The number and the mode skip this test and go on to the base
  // class.
  if (data_.Mode == 0 && IsDataField(fieldType)) {
    reason = kDisabled;
    return -1;
  }
  return TPSElement::CheckValidity(mode, fieldType, location, reason);
}

int TFactsDevice::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // The name has a different authority at each location, which the single value in its row cannot
  // express, so it is answered before the base class is asked.
  if (fieldType == fFACTSName) return location == 0 ? KyAuthorityEditable : location == 1 ? 100 : KyAuthorityNever;
  const int level = TPSElement::EnterAuthorityLevel(fieldType, location);
  // A field that the base class would refuse may belong to the GE record, which then decides if
  // the device has one.
  if (level == KyAuthorityNever && gePED_) return gePED_->Authority(fieldType);
  return level;
}

}  // namespace ky
