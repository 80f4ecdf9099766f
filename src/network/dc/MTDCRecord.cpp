// The records of multi-terminal DC in the native case file: the record's own fields, then
// its DC buses, converters and DC lines, each part followed by its labels, then the
// record's labels.
//
// Bus numbers of the record and its parts are kept in the 16-byte memory form of an OLE
// variant (type code, six zero bytes, value, four zero bytes), written here as raw
// little-endian bytes. The GE EPC record of a part (flagged from version 123) follows its flag
// byte; a part that announces one and ends before it is refused, since the rest of the record cannot be
// found without reading it.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"
#include "objects/KyLabels.h"

namespace ky {

namespace {

// From this version each DC bus, converter and line keeps its custom fields and memo (the
// element part, before its labels).
constexpr int kVersionPartUserData = 231;

// Variant type codes.
constexpr std::uint16_t kVariantI2 = 2;
constexpr std::uint16_t kVariantI4 = 3;
constexpr std::uint16_t kVariantI1 = 16;
constexpr std::uint16_t kVariantUI1 = 17;
constexpr std::uint16_t kVariantUI2 = 18;
constexpr std::uint16_t kVariantUI4 = 19;
constexpr std::uint16_t kVariantI8 = 20;
constexpr std::uint16_t kVariantUI8 = 21;
constexpr std::uint16_t kVariantInt = 22;
constexpr std::uint16_t kVariantUInt = 23;
// Two bytes of type code, six zeros, four of value and four zeros, as PutVariant writes them.
constexpr std::size_t kVariantBytes = 16;

// The smallest record of each part, to bound the counts before anything is made.
constexpr std::int64_t kMinBusBytes = 2 + 16 + 8 + 9 + 2 + 4 + 8;
// Adds up to 99 bytes: the variant, the plain AC bus number, the bridges, 14 floats, the code, the
// type byte and four result floats. Fields that depend on the version are left out, so it holds as
// a lower bound for them all.
constexpr std::int64_t kMinConverterBytes = 16 + 4 + 2 + 4 * 14 + 4 + 1 + 4 * 4;
constexpr std::int64_t kMinLineBytes = 2 + 2 + 1 + 4 + 4 + 1;

// Bits of the flag byte, which can be combined. Converters use only the first, buses the first two
// and lines all three.
constexpr std::uint8_t kFlagGERecord = 1;
constexpr std::uint8_t kFlagGE = 2;
constexpr std::uint8_t kFlagMeteredAtTo = 4;

// The stored name is a length byte and this many bytes of text, hence the 9 in kMinBusBytes.
constexpr std::size_t kDCBusNameBytes = 8;

void PutVariant(TElementRecordWriter& w, std::uint16_t type, std::int32_t value) {
  w.Put(type);
  for (int k = 0; k < 6; ++k) w.PutByte(0);
  w.Put(value);
  w.Put(std::int32_t{0});
}

// The integer of a variant of any integer type; 0 for other types.
bool GetVariant(TElementRecordReader& in, std::int32_t& value, const char* what) {
  // All 16 bytes are consumed whatever the type code, so the next field is read from the right
  // place even when the type is not one handled below.
  std::array<std::uint8_t, kVariantBytes> raw{};
  if (!in.GetBytes(raw.data(), raw.size(), what)) return false;
  std::uint16_t type = 0;
  std::memcpy(&type, raw.data(), sizeof type);
  // The value follows the two-byte type code and the six zero bytes.
  const std::uint8_t* data = raw.data() + 8;
  // Copies as many bytes as the sample's type has, which keeps its sign rule: the bytes FF FF give
  // -1 as kVariantI2 and 65535 as kVariantUI2.
  auto read = [data](auto sample) {
    decltype(sample) v{};
    std::memcpy(&v, data, sizeof v);
    return v;
  };
  switch (type) {
    case kVariantI1: value = read(std::int8_t{}); break;
    case kVariantUI1: value = read(std::uint8_t{}); break;
    case kVariantI2: value = read(std::int16_t{}); break;
    case kVariantUI2: value = read(std::uint16_t{}); break;
    case kVariantI4: case kVariantInt: value = read(std::int32_t{}); break;
    case kVariantUI4: case kVariantUInt: value = static_cast<std::int32_t>(read(std::uint32_t{})); break;
    // Eight-byte values are cut down to 32 bits, the width of the bus numbers used here.
    case kVariantI8: case kVariantUI8: value = static_cast<std::int32_t>(read(std::int64_t{})); break;
    default: value = 0; break;
  }
  return true;
}

// Number 0 means no bus, which covers both the empty variant that a DC bus writes and a type
// GetVariant does not handle. The lookup happens while the record is read, so the AC buses have to
// be in the case already.
TBus* CaseBus(const TMultiTerminalDC* record, std::int32_t number) {
  TPowerSystem* ps = record ? record->GetCase() : nullptr;
  return ps && number != 0 ? ps->GetBusByNumber(number) : nullptr;
}

// Removes from the case's labels those of the record and every part read with it.
void ForgetLabels(TMultiTerminalDC& record, TPowerSystem& ownerCase) {
  // Labels are removed by object pointer, so this has to run while the record and its parts still
  // exist. It reaches only parts already added to the record, which is why ReadRecord adds each
  // part before reading its labels.
  TKyLabelObjectManager* labels = ownerCase.LabelManager();
  if (!labels) return;
  for (const auto& bus : record.Buses()) labels->RemoveLabels(bus.get());
  for (const auto& converter : record.Converters()) labels->RemoveLabels(converter.get());
  for (const auto& line : record.Lines()) labels->RemoveLabels(line.get());
  labels->RemoveLabels(&record);
}

std::string RecordSubject(const TMultiTerminalDC& record) {
  return "Multi-terminal DC record " + std::to_string(record.GetNumber());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DC bus

bool TMTDCBus::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // The part is built in memory first, so a failure in any step before WriteBufferedRecord leaves
  // the caller's stream untouched. The field order and version tests must stay matched with
  // CreateFromStream.
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, "Multi-terminal DC bus " + std::to_string(number_));
  w.Put(number_);
  if (acBus_)
    PutVariant(w, kVariantI4, acBus_->GetBusNum());
  else
    PutVariant(w, kVariantUI1, 0);
  w.Put(areaNum_);
  w.Put(zoneNum_);
  std::string name = Utf8ToWindows1252(name_);
  // Cutting after the conversion is what makes the limit one of stored bytes; Windows-1252 uses
  // one byte a character, so no character is split.
  if (name.size() > kDCBusNameBytes) name.resize(kDCBusNameBytes);
  w.PutFixedText(name, kDCBusNameBytes);
  w.Put(secondNumber_);
  w.Put(groundResistance_);
  w.Put(voltage_);
  if (version >= KyMTDCVersionOwner) w.Put(ownerNum_);
  if (version >= KyMTDCVersionGEFlags) {
    // The flag byte announces the GE record, so it has to be written before it and agree with
    // whether one follows.
    w.PutByte((geFlag_ != 0 ? kFlagGE : 0) | (geRecord_ ? kFlagGERecord : 0));
    if (geRecord_ && !geRecord_->Write(w, version, errorText)) return false;
  }
  if (version >= kVersionPartUserData && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  // Labels close the part. CreateFromStream does not read them; ReadRecord does, once the part
  // belongs to the record.
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText,
                             "Multi-terminal DC bus " + std::to_string(number_));
}

std::unique_ptr<TMTDCBus> TMTDCBus::CreateFromStream(TKyStream& stream, TMultiTerminalDC* record,
                                                     int version, std::string* errorText) {
  // Returns null as soon as a field cannot be read. On success the stream stands at the part's
  // labels.
  TElementRecordReader in(stream, errorText, "Multi-terminal DC bus record");
  std::int16_t number = 0;
  std::int32_t acNumber = 0;
  std::int32_t area = 0;
  std::int32_t zone = 0;
  std::uint8_t nameBytes[kDCBusNameBytes + 1] = {};
  std::int16_t second = 0;
  float ground = 0;
  double voltage = 0;
  if (!in.Get(number, "number") || !GetVariant(in, acNumber, "AC bus") ||
      !in.Get(area, "area number") || !in.Get(zone, "zone number") ||
      !in.GetBytes(nameBytes, sizeof nameBytes, "name") || !in.Get(second, "second number") ||
      !in.Get(ground, "ground resistance") || !in.GetState(voltage, "voltage"))
    return nullptr;
  // Records from before the owner field get owner 1.
  std::int32_t owner = 1;
  if (version >= KyMTDCVersionOwner && !in.Get(owner, "owner number")) return nullptr;
  // Records without a flag byte are taken as having the GE flag set and no GE record.
  std::uint8_t flags = kFlagGE;
  if (version >= KyMTDCVersionGEFlags && !in.Get(flags, "flags")) return nullptr;
  std::unique_ptr<TGEDCBus> ge;
  if ((flags & kFlagGERecord) != 0 && !(ge = ReadGERecord<TGEDCBus>(in, version))) return nullptr;
  // The length byte comes from the file and is capped at the 8 bytes present: a stored 200 gives
  // 8.
  const std::size_t length = std::min<std::size_t>(nameBytes[0], kDCBusNameBytes);
  const std::string name =
      Windows1252ToUtf8(std::string(reinterpret_cast<const char*>(nameBytes + 1), length));
  auto bus = std::make_unique<TMTDCBus>(record, number, CaseBus(record, acNumber), area, zone,
                                        name, second, ground, owner, voltage, 1.0);
  bus->SetGEFlag((flags & kFlagGE) != 0 ? 1 : 0);
  bus->SetGERecord(std::move(ge));
  // The custom fields and memo are read into the finished bus, from the same stream position where
  // the reader stopped.
  if (version >= kVersionPartUserData && !bus->ReadBaseRecord(stream, version, errorText))
    return nullptr;
  return bus;
}

// ---------------------------------------------------------------------------------------
// Converter

bool TMTDCConverter::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Multi-terminal DC converter at " + DescribeACBus(false);
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, subject);
  const std::int32_t acNumber = acBus_ ? acBus_->GetBusNum() : 0;
  // The AC bus number is stored twice, as a variant and as a plain integer; the reader skips over
  // the first and uses the second. Without an AC bus both hold 0.
  PutVariant(w, kVariantI4, acNumber);
  w.Put(acNumber);
  w.Put(bridges_);
  // These 14 floats are read back by position as v[0] to v[13], so their order is part of the
  // format. The entered setpoint is v[10] and the scheduled voltage v[11], which the reader needs
  // to tell apart.
  for (float v : {angleMax_, angleMin_, rc_, xc_, baseAC_, ratio_, tap_, tapMax_, tapMin_, tapStep_,
                  enteredSetpoint_, static_cast<float>(scheduledVoltage_), participationFactor_,
                  margin_})
    w.Put(v);
  w.Put(code_);
  w.PutByte(static_cast<unsigned char>(type_));
  // Results are kept as doubles but stored as floats, so a saved and reloaded value can differ in
  // its last digits.
  for (double v : {idc_, angle_, p_, q_}) w.Put(static_cast<float>(v));
  if (version >= KyMTDCVersionOwner) {
    w.Put(maxCurrent_);
    w.Put(fixedACTap_);
  }
  if (version >= KyMTDCVersionConverterStatus) w.PutByte(status_);
  if (version >= KyMTDCVersionModeSwitch) w.Put(modeSwitchVoltage_);
  if (version >= KyMTDCVersionGEFlags) {
    w.PutByte(geRecord_ ? kFlagGERecord : 0);
    if (geRecord_ && !geRecord_->Write(w, version, errorText)) return false;
  }
  if (version >= kVersionPartUserData && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

std::unique_ptr<TMTDCConverter> TMTDCConverter::CreateFromStream(TKyStream& stream,
                                                                 TMultiTerminalDC* record,
                                                                 int version,
                                                                 std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Multi-terminal DC converter record");
  // Receives the variant copy of the AC bus number, which is read only to move past it.
  std::int32_t ignored = 0;
  std::int32_t acNumber = 0;
  std::int16_t bridges = 0;
  std::array<float, 14> v{};
  std::int32_t code = 0;
  std::uint8_t type = KyMTDCRectifier;
  std::array<float, 4> results{};
  if (!GetVariant(in, ignored, "AC bus") || !in.Get(acNumber, "AC bus number") ||
      !in.Get(bridges, "bridges"))
    return nullptr;
  for (float& value : v)
    if (!in.Get(value, "converter data")) return nullptr;
  if (!in.Get(code, "converter code") || !in.Get(type, "type")) return nullptr;
  for (float& value : results)
    if (!in.GetState(value, "results")) return nullptr;
  // Defaults for versions without these fields: no maximum current given, a fixed tap of 1, status
  // 1 and a mode switch voltage of 0.
  float maxCurrent = 0;
  float fixedTap = 1;
  if (version >= KyMTDCVersionOwner &&
      (!in.Get(maxCurrent, "maximum current") || !in.Get(fixedTap, "fixed AC tap")))
    return nullptr;
  std::uint8_t status = 1;
  if (version >= KyMTDCVersionConverterStatus && !in.Get(status, "status")) return nullptr;
  float modeSwitch = 0;
  if (version >= KyMTDCVersionModeSwitch && !in.Get(modeSwitch, "mode switch voltage"))
    return nullptr;
  // Unlike for buses and lines the default is 0, as a converter's flag byte carries only the GE
  // record bit.
  std::uint8_t flags = 0;
  if (version >= KyMTDCVersionGEFlags && !in.Get(flags, "flags")) return nullptr;
  std::unique_ptr<TGEDCConverter> ge;
  if ((flags & kFlagGERecord) != 0 && !(ge = ReadGERecord<TGEDCConverter>(in, version))) return nullptr;

  TMTDCConverterData d;
  d.ACBus = CaseBus(record, acNumber);
  d.Bridges = bridges;
  d.AngleMax = v[0];
  d.AngleMin = v[1];
  d.Rc = v[2];
  d.Xc = v[3];
  d.BaseAC = v[4];
  d.Ratio = v[5];
  d.Tap = v[6];
  d.TapMax = v[7];
  d.TapMin = v[8];
  d.TapStep = v[9];
  d.ScheduledVoltage = v[11];
  // A setpoint of 0 stands for the scheduled DC voltage.
  d.Setpoint = v[10] == 0 ? v[11] : v[10];
  d.ParticipationFactor = v[12];
  // A margin above 1 is in setpoint units: it becomes a fraction of the setpoint. Without a
  // setpoint it cannot be converted and is taken as the whole setpoint.
  d.Margin = v[13];
  // Needs the setpoint settled above. With a setpoint of 500, a margin of 50 becomes 0.1, while
  // 0.1 is kept as it is; with a setpoint of 0, the 50 becomes 1.
  if (d.Margin > 1) d.Margin = d.Setpoint != 0 ? d.Margin / d.Setpoint : 1.0;
  d.Code = code;
  d.Type = static_cast<char>(type);
  d.MaxCurrent = maxCurrent;
  d.FixedACTap = fixedTap;
  d.Status = status;
  d.ModeSwitchVoltage = modeSwitch;
  auto converter = std::make_unique<TMTDCConverter>(record, d);
  // The four results come back in the order they were saved: current, angle, then the two power
  // values.
  converter->SetDCCurrent(results[0]);
  converter->SetAngle(results[1]);
  converter->SetPQ(results[2], results[3]);
  // No field of the converter's record holds a DC bus number, so it starts at 0.
  converter->SetDCBusNumber(0);
  converter->SetInactive(false);
  converter->SetGERecord(std::move(ge));
  if (version >= kVersionPartUserData && !converter->ReadBaseRecord(stream, version, errorText))
    return nullptr;
  return converter;
}

// ---------------------------------------------------------------------------------------
// DC line

bool TMTDCLine::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Multi-terminal DC line " + whoAmI(1, 0);
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, subject);
  // Lines name their ends by DC bus number within the record, as plain 16-bit integers and not as
  // variants.
  w.Put(fromBus_);
  w.Put(toBus_);
  w.PutByte(static_cast<unsigned char>(circuit_));
  w.Put(static_cast<float>(GetR()));
  w.Put(inductance_);
  w.PutByte(GetStatusByte());
  if (version >= KyMTDCVersionGEFlags) {
    unsigned flags = geFlag_ != 0 ? kFlagGE : 0;
    // The bit is set for a metered end of 0, the opposite sense of the field; CreateFromStream
    // turns it back.
    if (meteredEnd_ == 0) flags |= kFlagMeteredAtTo;
    if (geRecord_) flags |= kFlagGERecord;
    w.PutByte(flags);
    if (geRecord_ && !geRecord_->Write(w, version, errorText)) return false;
  }
  if (version >= kVersionPartUserData && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

std::unique_ptr<TMTDCLine> TMTDCLine::CreateFromStream(TKyStream& stream, TMultiTerminalDC* record,
                                                       int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Multi-terminal DC line record");
  std::int16_t from = 0;
  std::int16_t to = 0;
  std::uint8_t circuit = '1';
  float r = 0;
  float inductance = 0;
  std::uint8_t status = 1;
  if (!in.Get(from, "from bus") || !in.Get(to, "to bus") || !in.Get(circuit, "circuit") ||
      !in.Get(r, "resistance") || !in.Get(inductance, "inductance") || !in.Get(status, "status"))
    return nullptr;
  // Without a flag byte the GE flag is set and the metered bit is clear, which gives a metered end
  // of 1 below.
  std::uint8_t flags = kFlagGE;
  if (version >= KyMTDCVersionGEFlags && !in.Get(flags, "flags")) return nullptr;
  std::unique_ptr<TGEDCLine> ge;
  // The bit promises a GE record, so failing to read one rejects the line: the position of what
  // follows would be unknown.
  if ((flags & kFlagGERecord) != 0 && !(ge = ReadGERecord<TGEDCLine>(in, version))) return nullptr;
  auto line = std::make_unique<TMTDCLine>(record, from, to, static_cast<char>(circuit), r,
                                          inductance, status);
  line->SetGERecord(std::move(ge));
  line->SetGEFlag((flags & kFlagGE) != 0 ? 1 : 0);
  line->SetMeteredEnd((flags & kFlagMeteredAtTo) != 0 ? 0 : 1);
  // Runs last because it fills in a line that must exist first; a failure here discards that line.
  if (version >= kVersionPartUserData && !line->ReadBaseRecord(stream, version, errorText))
    return nullptr;
  return line;
}

// ---------------------------------------------------------------------------------------
// The record

bool TMultiTerminalDC::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  TKyMemoryStream buffer;
  // The element part comes first in the buffer, ahead of the number, and CreateFromStream reads it
  // before calling ReadRecord.
  if (version >= KyMTDCVersionElement && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  TElementRecordWriter w(buffer, errorText, RecordSubject(*this));
  w.Put(number_);
  if (version >= KyMTDCVersionName) {
    if (!w.PutText16(name_)) return w.Fail("the name is too long");
  } else if (version >= KyMTDCVersionNameBytes) {
    // Versions between the two name formats have four bytes here; they are written as zeros and
    // skipped on reading, so the name is not kept.
    w.Put(std::int32_t{0});
  }
  // The counts go converters, buses, lines, but the parts themselves follow as buses, converters,
  // lines. Each count must fit a signed 16-bit field, so at most 32767 of a kind can be saved.
  for (int count : {converters_.Count(), buses_.Count(), lines_.Count()}) {
    if (count > INT16_MAX) return w.Fail("it holds more parts than the record can count");
    w.Put(static_cast<std::int16_t>(count));
  }
  w.PutByte(mode_);
  PutVariant(w, kVariantI4, GetControlBusNumber(false));
  PutVariant(w, kVariantI4, altControlBusNumber_);
  w.Put(modeSwitchVoltage_);
  w.PutByte(status_);
  // The reader takes this byte and the spare byte after it into a variable it does not use, but
  // both must be present to keep the later fields in place.
  w.PutByte('R');
  if (version >= KyMTDCVersionSpareByte) w.PutByte(0);
  for (const auto& bus : buses_)
    if (!bus->SaveToStream(buffer, version, errorText)) return false;
  for (const auto& converter : converters_)
    if (!converter->SaveToStream(buffer, version, errorText)) return false;
  for (const auto& line : lines_)
    if (!line->SaveToStream(buffer, version, errorText)) return false;
  // The record's own labels come after all its parts; ReadIntoCase reads them, not ReadRecord.
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, RecordSubject(*this));
}

std::unique_ptr<TMultiTerminalDC> TMultiTerminalDC::CreateFromStream(TKyStream& stream,
                                                                     TPowerSystem& ownerCase,
                                                                     int version,
                                                                     std::string* errorText) {
  // The constructor arguments are placeholders: ReadRecord replaces the number, mode and control
  // bus with those of the file.
  auto record = std::make_unique<TMultiTerminalDC>(&ownerCase, 1, 0, 0, 0, KyMTDCModeBlocked, 0);
  if ((version >= KyMTDCVersionElement && !record->ReadBaseRecord(stream, version, errorText)) ||
      !record->ReadRecord(stream, version, errorText)) {
    // Parts read before the failure may already have labels in the case, so these are removed
    // before the record is destroyed on return.
    ForgetLabels(*record, ownerCase);
    return nullptr;
  }
  // The caller owns the record, which is not yet in the case and whose own labels are still
  // unread.
  return record;
}

bool TMultiTerminalDC::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Multi-terminal DC record");
  if (!in.Get(number_, "number")) return false;
  // From here on, error messages name the record by the number just read.
  in.SetSubject(RecordSubject(*this));
  name_.clear();
  if (version >= KyMTDCVersionName) {
    std::string name;
    if (!in.GetText16(name, "name")) return false;
    name_ = name;
  } else if (version >= KyMTDCVersionNameBytes && !in.Skip(4, "name bytes")) {
    return false;
  }
  std::int16_t converters = 0;
  std::int16_t buses = 0;
  std::int16_t lines = 0;
  std::int32_t control = 0;
  std::int32_t alternate = 0;
  std::uint8_t ignored = 0;
  if (!in.Get(converters, "converter count") || !in.Get(buses, "DC bus count") ||
      !in.Get(lines, "DC line count") || !in.Get(mode_, "mode") ||
      !GetVariant(in, control, "control bus") || !GetVariant(in, alternate, "alternate control bus") ||
      !in.Get(modeSwitchVoltage_, "mode switch voltage") || !in.Get(status_, "status") ||
      !in.Get(ignored, "type byte"))
    return false;
  if (version >= KyMTDCVersionSpareByte && !in.Get(ignored, "spare byte")) return false;
  // Set before any part is read, so the control bus is known when buses and converters are added.
  SetControlBusNumber(control);
  altControlBusNumber_ = alternate;
  // Every part takes at least its smallest record: counts beyond the bytes left are refused
  // before anything is made.
  const std::int64_t needed = std::max<std::int64_t>(buses, 0) * kMinBusBytes +
                              std::max<std::int64_t>(converters, 0) * kMinConverterBytes +
                              std::max<std::int64_t>(lines, 0) * kMinLineBytes;
  // Four parts of each kind need at least 4 * 49 + 4 * 99 + 4 * 14 = 648 bytes. A negative count
  // adds nothing here and its loop below does not run. Passing this test does not promise a
  // complete record, so each part still checks its own reads.
  if (needed > in.Remaining())
    return in.Fail("the part counts (" + std::to_string(converters) + ", " +
                   std::to_string(buses) + ", " + std::to_string(lines) +
                   ") run past the end of the record");
  auto labels = [&](TPSElement& part) { return part.ReadLabels(stream, version, case_, errorText); };
  for (int k = 0; k < buses; ++k) {
    std::unique_ptr<TMTDCBus> bus = TMTDCBus::CreateFromStream(stream, this, version, errorText);
    if (!bus) return false;
    // Ownership moves to the record before the labels are read, and the returned pointer is used
    // for the rest. If the labels fail, the bus is already in the list that ForgetLabels goes
    // through.
    TMTDCBus* added = AddBus(std::move(bus));
    if (!labels(*added)) return false;
  }
  for (int k = 0; k < converters; ++k) {
    std::unique_ptr<TMTDCConverter> converter =
        TMTDCConverter::CreateFromStream(stream, this, version, errorText);
    if (!converter) return false;
    // Same order as for buses: added first, labels second.
    TMTDCConverter* added = AddConverter(std::move(converter));
    if (!labels(*added)) return false;
  }
  for (int k = 0; k < lines; ++k) {
    std::unique_ptr<TMTDCLine> line = TMTDCLine::CreateFromStream(stream, this, version, errorText);
    if (!line) return false;
    // The lines come last, when all buses and converters of the record are in place.
    TMTDCLine* added = AddLine(std::move(line));
    if (!labels(*added)) return false;
  }
  return true;
}

TMultiTerminalDC* TMultiTerminalDC::ReadIntoCase(TKyStream& stream, int version,
                                                 TPowerSystem& ownerCase, std::string* errorText) {
  // CreateFromStream has already cleaned up its labels when it returns null, so nothing is left to
  // undo here.
  std::unique_ptr<TMultiTerminalDC> record = CreateFromStream(stream, ownerCase, version, errorText);
  if (!record) return nullptr;
  // These labels stand at the very end of the record. If they cannot be read, the labels of all
  // the parts are taken back too.
  if (!record->ReadLabels(stream, version, &ownerCase, errorText)) {
    ForgetLabels(*record, ownerCase);
    return nullptr;
  }
  // The record joins the case only once everything has been read, so a failed read adds no record.
  // The case takes ownership, and the returned pointer is for the caller's use only.
  return ownerCase.AddMTDC(std::move(record));
}

}  // namespace ky
