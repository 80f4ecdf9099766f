// The bus: construction, copies, keys and texts, voltage, the fixed shunt, flags and the
// record of the native case file.
//
// The record (after the element base record) holds, in this order, with the versions from
// which an item exists (see the KyBusVersion... constants):
//   number; name (a length byte and 8 characters before 60, a 16-bit length after);
//   flag bytes X and Y (68 on); two reserved bytes (156 on); the frequency deviation (209
//   on, Y bit 8); the type code (X bit 1 clear); nominal kV; area and zone (16-bit before
//   173); long name (30 on); magnitude and angle (extended reals in 0-1, singles in 2-5,
//   doubles from 6); the no-shunt byte (2 on) and G, B; the second bus number (88 on);
//   status (X bit 2 clear); limit group (28 on, X bit 3 clear, one signed byte); the marker
//   byte M (9 on) with the legacy values (before 24, M - 8), the DC loss multiplier (M & 4)
//   and the topology type (M & 1); the owner (12 on, X bit 4 clear); the contingency
//   violations (X bit 5); the marginal-cost group (24 on); the third flag byte and the own
//   limits (113 on); GE data (123 on, Y bits 3 and 4); latitude, longitude, datum (124 on,
//   Y bits 5 to 7); priority (218 on); the labels.
// Bits of X: 1 type 0, 2 status 1, 3 limit group 1, 4 owner 0, 5 violations, 6-8 the MW
// marginal-cost components not 0. Bits of Y: 1-2 the Mvar components not 0, 3 GE bus
// record, 4 GE motors, 5 latitude, 6 longitude, 7 datum, 8 frequency deviation.
// The writer masks X and Y to what the version's reader reads, so a record written for an
// older version reads back in that version.

#include "network/buses/Bus.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "case/PowerSystem.h"
#include "foundation/Geometry.h"
#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/BusDeviceListStamp.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/Area.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ContingencyObjectViolList.h"
#include "network/ElementRecordReader.h"
#include "network/ElementUnitHelpers.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/TSResultInput.h"
#include "network/groups/Zone.h"
#include "network/ge/GEMotor.h"
#include "objects/KyLabels.h"
#include "ui/MessageSink.h"

namespace ky {

// Defined here rather than in the class, because destroying the owned pointers needs the complete
// types of the violation list and the GE records, which this file includes.
TBusRareMembers::TBusRareMembers() = default;
TBusRareMembers::~TBusRareMembers() = default;

namespace {

constexpr double kPi = 3.1415926535897932385;

// Key fields of the bus (its rows are in BusFields.cpp).
constexpr std::uint16_t kFieldBusNum = 1;
constexpr std::uint16_t kFieldBusNameNomVolt = 980;

// A null errorText means the caller wants only the result, so the text is dropped. The text comes
// by value, so that a freshly built message is moved and not copied.
void BusSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

// Only a to z change. The bytes of a multi-byte UTF-8 character all lie above 0x7F and pass
// through, so an accented letter keeps its case.
std::string UpperText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The number in "general" form with up to 6 significant digits and at least 4 exponent
// digits in scientific notation, with the user's decimal separator.
std::string FormatGeneral6(double value) {
  // Infinities and NaN give "0" just as zero does, so the code below handles finite numbers only.
  // For example 13.8 gives "13.8", and 1234567 gives "1.23457e+06" from to_chars, which the steps
  // below turn into "1.23457E+0006".
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  std::string text(buffer, res.ptr);
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      sign = exponent[0];
      exponent.erase(0, 1);
    }
    // The sign was taken off first, so only digits are counted: "06" gets two zeros and becomes
    // "0006". An exponent that already has four digits or more gets none.
    std::string padded(exponent.size() < 4 ? 4 - exponent.size() : 0, '0');
    padded += exponent;
    std::string result = mantissa;
    result += 'E';
    result += sign;
    result += padded;
    text = result;
  }
  // to_chars writes a point whatever the locale, so the separator is exchanged last, over the
  // finished text.
  const char separator = LocaleFormatSettings().DecimalSeparator;
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}


// Quote characters inside the text doubled (and double quotes too when the quote is the
// single quote), the whole enclosed in the quote.
std::string QuoteText(const std::string& text, char quote) {
  // With a single quote, a'b"c becomes 'a''b""c'. With a double quote only double quotes are
  // doubled, so a'b becomes "a'b". An empty text gives just the two enclosing quotes.
  std::string out;
  out += quote;
  for (char c : text) {
    out += c;
    if (c == quote || (quote == '\'' && c == '"')) out += c;
  }
  out += quote;
  return out;
}

// ---- 80-bit extended reals (records of versions 0 and 1) ----

double ExtendedToDouble(const std::uint8_t bytes[10]) {
  // The ten bytes are little-endian: eight of mantissa, then fifteen bits of exponent and the sign
  // on top. The loop runs from byte 7 down, so that the highest byte is shifted in first.
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
  const int exponent = ((bytes[9] & 0x7F) << 8) | bytes[8];
  const bool negative = (bytes[9] & 0x80) != 0;
  double value = 0;
  if (exponent == 0 && mantissa == 0) {
    value = 0;
  } else if (exponent == 0x7FFF) {
    // The shift drops the top mantissa bit, which this format stores explicitly. What is left is
    // the fraction: zero means infinity, anything else NaN.
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else {
    // The mantissa is taken as a whole number, so 63 is subtracted besides the exponent bias of
    // 16383. For 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63 * 2^-63 = 1. The
    // cast rounds the 64 mantissa bits to the 53 of a double.
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  }
  return negative ? -value : value;
}

// The inverse of ExtendedToDouble, used for the oldest record versions. The sign is taken first
// and the rest works on the magnitude; for zero, mantissa and exponent stay 0 and only the sign
// bit may be set.
void DoubleToExtended(double value, std::uint8_t bytes[10]) {
  std::memset(bytes, 0, 10);
  const bool negative = std::signbit(value);
  value = std::fabs(value);
  std::uint64_t mantissa = 0;
  int exponent = 0;
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ULL;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ULL;
  } else if (value != 0) {
    int e = 0;
    const double fraction = std::frexp(value, &e);  // value = fraction * 2^e, 0.5 <= f < 1
    // A fraction from 0.5 up to but not including 1, times 2^64, lies from 2^63 to below 2^64. It
    // therefore fits in 64 bits with the top bit set, as the format wants. For 1.0 frexp gives 0.5
    // and e = 1, hence mantissa 2^63 and exponent 1 - 1 + 16383 = 16383.
    mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    exponent = e - 1 + 16383;
  }
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  bytes[8] = static_cast<std::uint8_t>(exponent & 0xFF);
  bytes[9] = static_cast<std::uint8_t>(((exponent >> 8) & 0x7F) | (negative ? 0x80 : 0));
}

// ---- Record writer: collects bytes, written at once so a refused record writes nothing ----

class TBusRecordWriter {
 public:
  // The width in the file is the width of the argument's type, in the machine's own byte order.
  // Callers therefore cast wherever the file's type differs from the field's. Changing the type of
  // a field that is passed without a cast changes the file format.
  template <class T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void PutBytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  // A 16-bit length and the text in Windows-1252; false when it is too long.
  bool PutText16(const std::string& utf8) {
    // The length is counted after the conversion, because the reader needs the number of bytes
    // stored and one UTF-8 character may take several bytes. On a refusal nothing of the text has
    // been added.
    const std::string text = Utf8ToWindows1252(utf8);
    if (text.size() > 0xFFFF) return false;
    Put(static_cast<std::uint16_t>(text.size()));
    PutBytes(text.data(), text.size());
    return true;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

bool InRange(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }

}  // namespace

bool TBus::HasVoltageDependentLoadInService() const {
  // The search stops at the first load that is in service and has such parts. A bus without loads
  // gives false.
  return std::any_of(loads_.begin(), loads_.end(),
                     [](const TBusLoad* load) { return load->GetStatus() && load->HasVoltageDependentParts(); });
}

float TBus::GetShuntGWithClosedSwitchedShuntMW() const {
  // The sum is kept in double and narrowed once at the end, so rounding does not pile up over many
  // shunts. Only shunts with status byte 1 count. WriteRecord uses this for versions whose shunt
  // records hold no MW.
  double g = g_;
  for (const TSwitchedSHunt* s : SwitchedShunts())
    if (s->GetStatusByte() == 1) g += s->GetNominalMW();
  return static_cast<float>(g);
}

std::string BusDefaultLongName(const std::string& name, float nomKV) {
  // For "North" at 138 kV this gives "North 138". Six significant digits hide the noise of a
  // float, so 13.8F reads "13.8" and not "13.80000019". The decimal separator is the user's, so
  // the text can differ between locales.
  return name + " " + FormatGeneral6(nomKV);
}

// The bus's field rows (BusFields.cpp).
std::vector<TKyFieldDef> BusFieldRows();

// ---------------------------------------------------------------------------------------
// Descriptor

const TTSResultInputClass* TBusClass::TSResultInputClass() const {
  return &TTSBusResultInputClass();
}

std::string TBusClass::objectName() const { return "Bus"; }

bool TBusClass::IsNetworkElement() const { return true; }

const TBusClass& TBus::StaticClass() {
  // Built on the first call and kept until the program ends, so references to it stay valid.
  // Asking for the parent here makes sure that its descriptor exists before this one is filled.
  static const TBusClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TBus";
    s.Parent = &TPSElement::StaticClass();
    s.Fields = BusFieldRows();
    s.PrimaryKeyFields = {{kFieldBusNum, 0}};
    s.SecondaryKeyFields = {{kFieldBusNameNomVolt, 0}};
    return s;
  }());
  return cls;
}

const TKyObjectClass& TBus::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Construction

TBus::TBus(TPowerSystem* ownerCase) : case_(ownerCase) { InitDefaults(); }

void TBus::InitDefaults() {
  // The setter works on flags3_, which is cleared as a whole further down. A flag meant to survive
  // this method has to be set after that line.
  SetVoltageEntered(false);
  topologyBusType_ = 0;
  SetPriority(0);
  // A bus that is in no group represents itself, so the pointer is not null for a new bus. The
  // destructor clears it.
  representative_ = this;
  ClearZBRMembers();
  SetSecondBusNum(0);
  substation_ = nullptr;
  busStatus_ = 1;
  NoteLoadGatherWrite();
  SetDCLossMultiplier(1.0F);
  mcFlags_ = 0;
  NoteLimitDataWrite();
  flags1_ = flags2_ = flags3_ = 0;
  FreeOwnVoltLimitsLow();
  FreeOwnVoltLimitsHigh();
  // Group 1 is also what ReadRecord assumes when the record leaves the group out, so the two
  // defaults have to change together. The same holds for status 1 and the DC loss multiplier 1.0.
  limitGroup_ = 1;
  flags4_ = 0;
  pvMonBusSensVP_ = false;
  ownerNum_ = 1;
  FreeGeography();
}

TBus::TBus(TPowerSystem* ownerCase, const std::string& name, std::int32_t number,
           std::int32_t areaNum, std::int32_t zoneNum, std::int16_t busType, double voltPU,
           double angleDeg, float nomKV, float g, float b)
    : case_(ownerCase) {
  // The defaults come first, because the lines below overwrite some of them, such as the status
  // and the voltage-dependent flags.
  InitDefaults();
  busNum_ = number;
  busType_ = busType;
  busStatus_ = 1;
  voltPU_ = voltPU;
  // The parameter is in degrees and the field in radians: 30 degrees is stored as about 0.5236.
  angleRad_ = angleDeg * kPi / 180.0;
  CalcRectVoltage();
  // NameFrom falls back on busNum_ for a blank name, so the number has to be assigned before this
  // line.
  busName_ = NameFrom(name);
  areaNum_ = areaNum;
  zoneNum_ = zoneNum;
  MarkGroupLinksStale();
  busNomVolt_ = nomKV;
  g_ = g;
  b_ = b;
  SetNewlyEnergized(false);
  SetUseOwnLimits(false);
  InitSolutionData(true);
  InitExtraData();
}

// A bus without a case belongs to no superbus and gives null; the same goes for the subnet below.
TSuperbus* TBus::SuperbusOfCase() const { return case_ ? case_->SuperbusOf(this) : nullptr; }

TSubnet* TBus::SubnetOfCase() const { return case_ ? case_->SubnetOf(this) : nullptr; }

void TBus::SetAreaNum(std::int32_t number) {
  // An unchanged number returns early, since marking the links stale makes the case drop its tie
  // lists for nothing.
  if (number == areaNum_) return;
  areaNum_ = number;
  MarkGroupLinksStale();
}

void TBus::SetZoneNum(std::int32_t number) {
  if (number == zoneNum_) return;
  zoneNum_ = number;
  MarkGroupLinksStale();
}

// Called whenever the area or zone number changes, also by code that writes the fields directly,
// as ReadRecord and AssignData do. It is const because it only sends notes and changes no field of
// the bus itself.
void TBus::MarkGroupLinksStale() const {
  // (A device list changed: the chain of loads among them, or of generators or shunts.)
  NoteLoadGatherWrite();
  NoteBusDeviceListWrite();
  if (case_) case_->InvalidateGroupTieLists();
}

TBus::~TBus() {
  BeforeDestruction();
  // Devices that still regulate this bus forget it, so that none is left pointing at it.
  DetachRegulators();
  // The bus owns its loads and switched shunts (the case owns the generators: the chain
  // only refers to them).
  FreeLoads();
  FreeSwitchedShunts();
  // Only the pointers go. The generators themselves live on in the case.
  generators_.clear();
  representative_ = nullptr;
  lists_.reset();
  ClearConnections();
  // The violation list was made with a pointer to this bus, so it is freed while the bus still has
  // all its members and not during the member cleanup afterwards.
  if (rare_) rare_->Violations.reset();
}

// Brings the values of a solution to their starting state. ReadRecord sets only magnitude and
// angle, so for a bus from a file this is the step that derives E and F. It also empties the list
// of regulating devices, so those must be registered again afterwards.
void TBus::InitSolutionData(bool createViolationList) {
  // The angle may still be pending, so it is settled before angleRad_ is read directly below.
  SettleAngle();
  NoteVoltageWrite();
  // An angle of exactly 0 needs no cosine or sine: 1.05 pu gives E = 1.05 and F = 0.
  if (angleRad_ == 0) {
    busE_ = voltPU_;
    busF_ = 0;
  } else {
    CalcRectVoltage();
  }
  // A fresh list is an empty one: the bus makes it when a violation is first written.
  if (createViolationList && rare_) rare_->Violations.reset();
  numRegControls_ = 0;
  SetBusScale(false);
  SetAutoInsertMark(false);
  SetHasOnlineGenMark(false);
  signFlipCount_ = 0;
  SetRegulationAllowed(true);
  if (lists_) lists_->RegulatingDevices.Clear();
}

int TBus::ViolationCount() const { return rare_ && rare_->Violations ? rare_->Violations->Count() : 0; }

// Creates the list on first use, together with the record of rare members that holds it. To ask
// only whether there are violations, use ViolationCount, which creates nothing and gives 0 when
// either is absent.
TContingencyObjectViolList& TBus::GetViolationList() {
  std::unique_ptr<TContingencyObjectViolList>& list = EditRare().Violations;
  if (!list) list = std::make_unique<TContingencyObjectViolList>(this);
  return *list;
}

// ---------------------------------------------------------------------------------------
// Case stream

bool TBus::WriteRecord(TKyStream& stream, int version, std::string* errorText) const {
  // Every refusal ends the method through this helper. The bytes so far sit in the writer w and
  // not in the stream, so returning is enough to leave the stream as it was.
  auto refuse = [&](const std::string& reason) {
    BusSetError(errorText, "Bus " + std::to_string(busNum_) + " cannot be saved: " + reason);
    return false;
  };
  // The limit group travels in one signed byte (the setters refuse what it cannot hold;
  // this guards the file against any other way in).
  if (version >= KyBusVersionLimitGroup && !IsStorableLimitGroup(limitGroup_))
    return refuse("its limit group number " + std::to_string(limitGroup_) +
                  " lies outside -128 to 127, which the case file can hold");
  // Without this test the cast further down would wrap silently: area 40000 would be stored as
  // 40000 - 65536 = -25536 and read back as another area.
  if (version < KyBusVersionAreaZone32 &&
      (!InRange(areaNum_, std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max()) ||
       !InRange(zoneNum_, std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max())))
    return refuse("its area or zone number does not fit the 16 bits of file version " +
                  std::to_string(version));

  const std::int16_t typeCode = GetBusTypeCode();
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  // In older versions x and y stay 0, so the tests below write type, status, limit group and owner
  // in full. A bit set here tells the reader that a default was left out. A bus of type 0 with
  // status 1, limit group 1 and a nonzero owner gives x = 1 + 2 + 4 = 7.
  if (version >= KyBusVersionFlagBytes) {
    SetFlagBit(x, 1, typeCode == 0);
    SetFlagBit(x, 2, busStatus_ == 1);
    SetFlagBit(x, 3, limitGroup_ == 1);
    SetFlagBit(x, 4, ownerNum_ == 0);
    // The contingency violations are not written: the contingency records rebuild them.
    SetFlagBit(x, 5, false);
    const TBusAnalysisValues& values = Analysis();
    SetFlagBit(x, 6, values.MWMCEnergy != 0);
    SetFlagBit(x, 7, values.MWMCCongestion != 0);
    SetFlagBit(x, 8, values.MWMCLosses != 0);
    SetFlagBit(y, 1, values.MvarMCCongestion != 0);
    SetFlagBit(y, 2, values.MvarMCLosses != 0);
    // Bit 3: the GE bus record; bit 4: GE motors.
    if (version >= KyGERecordsVersion) SetFlagBit(y, 3, GetGEBus() != nullptr);
    if (version >= KyGERecordsVersion) SetFlagBit(y, 4, !GEMotors().empty());
    // The bits of y are set only for versions that know the item. The later tests of y therefore
    // need no version check of their own; an item added without this condition would get into
    // older records.
    if (version >= KyBusVersionGeography) {
      SetFlagBit(y, 5, HasValidLatitude());
      SetFlagBit(y, 6, HasValidLongitude());
      SetFlagBit(y, 7, !GetDatum().empty());
    }
    if (version >= KyBusVersionFrequency) SetFlagBit(y, 8, freqDeviation_ != 0);
  }

  const TBusAnalysisValues& values = Analysis();
  TBusRecordWriter w;
  w.Put(busNum_);
  if (version >= KyBusVersionLongBusName) {
    if (!w.PutText16(busName_)) return refuse("its name is longer than 65535 bytes");
  } else {
    // The name is cut after the conversion, when each character is one byte, so the cut cannot
    // split a character. "SUBSTATION" is stored as length 8 and "SUBSTATI"; a shorter name is
    // filled up with zero bytes, since all eight are written.
    std::string name = Utf8ToWindows1252(busName_);
    if (name.size() > 8) name.resize(8);
    char chars[8] = {};
    std::memcpy(chars, name.data(), name.size());
    w.Put(static_cast<std::uint8_t>(name.size()));
    w.PutBytes(chars, 8);
  }
  if (version >= KyBusVersionFlagBytes) {
    w.Put(x);
    w.Put(y);
  }
  if (version >= KyBusVersionReservedBytes) w.Put(static_cast<std::uint16_t>(0));
  if (FlagBit(y, 8)) w.Put(freqDeviation_);
  if (!FlagBit(x, 1)) w.Put(typeCode);
  w.Put(busNomVolt_);
  if (version >= KyBusVersionAreaZone32) {
    w.Put(areaNum_);
    w.Put(zoneNum_);
  } else {
    w.Put(static_cast<std::int16_t>(areaNum_));
    w.Put(static_cast<std::int16_t>(zoneNum_));
  }
  if (version >= KyBusVersionLongName && !w.PutText16(GetLongName()))
    return refuse("its long name is longer than 65535 bytes");
  // The angle is fetched through GetAngleRad and not from the field, because the field may be out
  // of date while the angle is pending.
  if (version >= KyBusVersionDoubleVoltage) {
    w.Put(voltPU_);
    w.Put(GetAngleRad());
  } else if (version >= 2) {
    w.Put(static_cast<float>(voltPU_));
    w.Put(static_cast<float>(GetAngleRad()));
  } else {
    std::uint8_t ext[10];
    DoubleToExtended(voltPU_, ext);
    w.PutBytes(ext, 10);
    DoubleToExtended(GetAngleRad(), ext);
    w.PutBytes(ext, 10);
  }
  // A version whose shunt records hold no nominal MW keeps the conductance of the bus's
  // closed switched shunts in the bus's shunt, where it is solved the same.
  const float g = version < KySSVersionIDAndMW ? GetShuntGWithClosedSwitchedShuntMW() : g_;
  // The test uses g and not g_. A bus with no shunt of its own but a closed switched shunt of 5 MW
  // has g = 5 in such a version, so the byte is 0 and the pair 5 and b_ is written.
  const bool noShunt = g == 0 && b_ == 0;
  if (version >= KyBusVersionNoShuntByte) w.Put(static_cast<std::uint8_t>(noShunt ? 1 : 0));
  if (version < KyBusVersionNoShuntByte || !noShunt) {
    w.Put(g);
    w.Put(b_);
  }
  if (version >= KyBusVersionSecondBus) w.Put(GetSecondBusNum());
  if (!FlagBit(x, 2)) w.Put(busStatus_);
  if (version >= KyBusVersionLimitGroup && !FlagBit(x, 3))
    w.Put(static_cast<std::int8_t>(limitGroup_));
  if (version >= KyBusVersionMarker) {
    // The marker is the sum of the parts that follow: 13 = 8 + 4 + 1 announces the legacy values,
    // the multiplier and the topology type, and 5 = 4 + 1 the last two. In the newer form the
    // legacy values follow the cost flags instead. The parts have to be written in this order,
    // highest first.
    if (version < KyBusVersionMarginalCosts) {
      w.Put(static_cast<std::uint8_t>(13));
      w.Put(values.Legacy1);
      w.Put(values.Legacy2);
    } else {
      w.Put(static_cast<std::uint8_t>(5));
    }
    w.Put(GetDCLossMultiplier());
    w.Put(topologyBusType_);
  }
  if (version >= KyBusVersionOwner && !FlagBit(x, 4)) w.Put(ownerNum_);
  // X bit 5 (violations) is never set: refused above.
  if (version >= KyBusVersionMarginalCosts) {
    // Bits 1 and 2 are taken over from mcFlags_, so they decide whether the MW and Mvar costs are
    // written. Bits 3, 5 and 6 follow from the values, and bit 7 announces the flags2_ byte. The
    // result is stored back, so even this const method updates the member.
    std::uint8_t mc = mcFlags_;
    SetFlagBit(mc, 3, values.MCVolt != 0);
    SetFlagBit(mc, 5, values.Legacy1 != 0);
    SetFlagBit(mc, 6, values.Legacy2 != 0);
    SetFlagBit(mc, 7, true);
    mcFlags_ = mc;
    w.Put(mc);
    if (FlagBit(mc, 1)) w.Put(static_cast<float>(values.MCMW));
    if (FlagBit(mc, 2)) w.Put(static_cast<float>(values.MCMvar));
    if (FlagBit(mc, 3)) w.Put(static_cast<float>(values.MCVolt));
    if (FlagBit(mc, 5)) w.Put(values.Legacy1);
    if (FlagBit(mc, 6)) w.Put(values.Legacy2);
    w.Put(flags2_);
    // When either of the two low bits is set, the format has two single-precision numbers here.
    // They are constants, and ReadRecord skips their 8 bytes without using them, but leaving them
    // out would shift everything behind them.
    if ((flags2_ & 0x03) != 0) {
      w.Put(0.9F);
      w.Put(1.1F);
    }
    if (FlagBit(x, 6)) w.Put(values.MWMCEnergy);
    if (FlagBit(x, 7)) w.Put(values.MWMCCongestion);
    if (FlagBit(x, 8)) w.Put(values.MWMCLosses);
    if (FlagBit(y, 1)) w.Put(values.MvarMCCongestion);
    if (FlagBit(y, 2)) w.Put(values.MvarMCLosses);
  }
  if (version >= KyBusVersionOwnLimits) {
    w.Put(flags3_);
    // The low set comes first, then the high one. Each is a count byte followed by that many
    // singles: 4 and the four limits, or 0 alone when the bus has no own limits.
    for (const auto* limits : {&GetOwnLowLimits(), &GetOwnHighLimits()}) {
      if (*limits) {
        w.Put(static_cast<std::uint8_t>(4));
        for (float v : **limits) w.Put(v);
      } else {
        w.Put(static_cast<std::uint8_t>(0));
      }
    }
  }
  if (FlagBit(y, 3)) {
    // The GE record is written into a stream of its own, since its writer needs a stream while
    // this record is collected as bytes. If it fails, its reason becomes the reason for refusing
    // the whole bus.
    TKyMemoryStream ge;
    TElementRecordWriter gw(ge, nullptr, "");
    std::string reason;
    if (!GetGEBus()->Write(gw, version, &reason)) return refuse(reason);
    w.PutBytes(ge.Memory(), static_cast<std::size_t>(ge.Size()));
  }
  if (FlagBit(y, 4)) {
    // The count is one byte: more motors would come back as a different list.
    if (GEMotors().size() > static_cast<std::size_t>(KyGEMaxMotorsPerBus))
      return refuse("it holds " + std::to_string(GEMotors().size()) + " GE motors (at most " +
                    std::to_string(KyGEMaxMotorsPerBus) + ")");
    TKyMemoryStream ge;
    TElementRecordWriter gw(ge, nullptr, "");
    gw.PutByte(static_cast<unsigned>(GEMotors().size()));
    std::string reason;
    for (const auto& motor : GEMotors())
      if (!motor->Write(gw, version, &reason)) return refuse(reason);
    w.PutBytes(ge.Memory(), static_cast<std::size_t>(ge.Size()));
  }
  if (FlagBit(y, 5)) w.Put(GetLatitude());
  if (FlagBit(y, 6)) w.Put(GetLongitude());
  if (FlagBit(y, 7) && !w.PutText16(GetDatum())) return refuse("its datum is longer than 65535 bytes");
  if (version >= KyBusVersionPriority) w.Put(GetPriority());

  // The only write to the stream in this method. All refusals lie above it.
  if (!stream.WriteExact(w.Bytes().data(), w.Bytes().size())) {
    BusSetError(errorText, "The stream did not take the record of bus " + std::to_string(busNum_));
    return false;
  }
  return true;
}

bool TBus::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // Write into memory first: a refused bus leaves nothing in the stream.
  TKyMemoryStream buffer;
  // The order is base record, bus record, labels, and reading takes the same order in
  // CreateFromStream and CreateFromCaseStream. No part carries a mark of its own here, so the
  // order must not change on one side only.
  if (!TPSElement::SaveToStream(buffer, version, errorText)) return false;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  if (!stream.WriteExact(buffer.Memory(), buffer.Bytes().size())) {
    BusSetError(errorText, "The stream did not take the record of bus " + std::to_string(busNum_));
    return false;
  }
  return true;
}

// Values go straight into the bus as they are read. A false return therefore leaves it partly
// filled, and the caller has to discard it, as CreateFromStream does. The rectangular voltage is
// not set here.
bool TBus::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader r(stream, errorText, "Bus record");
  if (!r.Get(busNum_, "bus number")) return false;
  if (busNum_ != 0) r.SetSubject("Bus record of bus " + std::to_string(busNum_));

  std::string name;
  if (version >= KyBusVersionLongBusName) {
    if (!r.GetText16(name, "name")) return false;
  } else {
    std::uint8_t length = 0;
    char chars[8];
    if (!r.Get(length, "name") || !r.GetBytes(chars, 8, "name")) return false;
    // The length is limited to 8, so a damaged length byte such as 200 does not read past the
    // array. All eight characters have been taken from the stream in any case.
    name = Windows1252ToUtf8(std::string(chars, std::min<std::size_t>(length, 8)));
  }
  // (The long name is read below.)
  busName_ = NameFrom(name);

  // Zero flags mean that nothing was left out, which is right for versions that have no flag
  // bytes: type, status and the other optional items are then read in full.
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  if (version >= KyBusVersionFlagBytes && (!r.Get(x, "flag bytes") || !r.Get(y, "flag bytes")))
    return false;
  if (version >= KyBusVersionReservedBytes && !r.Skip(2, "reserved bytes")) return false;
  freqDeviation_ = 0;
  if (version >= KyBusVersionFrequency && FlagBit(y, 8) &&
      !r.GetState(freqDeviation_, "frequency deviation"))
    return false;
  busType_ = 0;
  if (!FlagBit(x, 1)) {
    std::int16_t code = 0;
    if (!r.Get(code, "bus type")) return false;
    // A code outside this set becomes 0, so the rest of the program meets only the known types. A
    // stored 1, for example, turns into 0.
    busType_ = (code == 0 || code == 2 || code == 3 || code == 4) ? code : 0;
  }
  if (!r.Get(busNomVolt_, "nominal voltage")) return false;
  if (version >= KyBusVersionAreaZone32) {
    if (!r.Get(areaNum_, "area number") || !r.Get(zoneNum_, "zone number")) return false;
  } else {
    std::int16_t area = 0;
    std::int16_t zone = 0;
    if (!r.Get(area, "area number") || !r.Get(zone, "zone number")) return false;
    areaNum_ = area;
    zoneNum_ = zone;
  }
  // The numbers were written to the fields without their setters, so the note that the setters
  // would send is sent here.
  MarkGroupLinksStale();
  if (version >= KyBusVersionLongName) {
    std::string longName;
    if (!r.GetText16(longName, "long name")) return false;
    // The setter compares the text with the default built from name and nominal voltage. Both have
    // to be in place by now, or a default text would be kept as a long name of its own.
    SetLongName(longName);
  } else {
    longName_.reset();
  }
  if (version >= KyBusVersionDoubleVoltage) {
    if (!r.GetState(voltPU_, "voltage") || !r.GetState(angleRad_, "voltage")) return false;
  } else if (version >= 2) {
    float v = 0;
    float a = 0;
    if (!r.GetState(v, "voltage") || !r.GetState(a, "voltage")) return false;
    voltPU_ = v;
    angleRad_ = a;
  } else {
    std::uint8_t ext[10];
    if (!r.GetBytes(ext, 10, "voltage")) return false;
    voltPU_ = ExtendedToDouble(ext);
    if (!r.GetBytes(ext, 10, "voltage")) return false;
    angleRad_ = ExtendedToDouble(ext);
  }
  // The angle just read is the valid one. A flag left over from before would have it replaced by
  // one worked out from E and F, which do not belong to this record yet.
  anglePending_ = false;
  std::uint8_t noShunt = 0;
  if (version >= KyBusVersionNoShuntByte && !r.Get(noShunt, "shunt")) return false;
  g_ = b_ = 0;
  if (noShunt == 0 && (!r.Get(g_, "shunt") || !r.Get(b_, "shunt"))) return false;
  std::int32_t secondBus = 0;
  if (version >= KyBusVersionSecondBus && !r.Get(secondBus, "second bus number")) return false;
  SetSecondBusNum(secondBus);
  busStatus_ = 1;
  NoteLoadGatherWrite();
  if (!FlagBit(x, 2) && !r.Get(busStatus_, "status")) return false;
  // Type and status must agree on whether the bus is connected; where they do not, the voltage
  // decides. A disconnected type with status 1 and 1.02 pu becomes a load bus with status 1. Type
  // 0 with status 0 and 0 pu becomes a disconnected bus with status 0.
  if ((busType_ < KyBusTypeDisconnected && busStatus_ == 0) ||
      (busType_ == KyBusTypeDisconnected && busStatus_ == 1)) {
    if (voltPU_ != 0) {
      busStatus_ = 1;
      if (busType_ == KyBusTypeDisconnected) busType_ = KyBusTypeLoad;
    } else {
      busStatus_ = 0;
      busType_ = KyBusTypeDisconnected;
    }
  }
  NoteLimitDataWrite();
  limitGroup_ = 1;
  if (version >= KyBusVersionLimitGroup && !FlagBit(x, 3)) {
    std::int8_t group = 0;
    if (!r.Get(group, "limit group")) return false;
    limitGroup_ = group;
  }
  // The marginal costs and legacy values start at 0 again (the record holds what it gives).
  if (analysis_) {
    TBusAnalysisValues& values = *analysis_;
    values.Legacy1 = values.Legacy2 = 0;
    values.MCMW = values.MCMvar = values.MCVolt = 0;
    values.MWMCEnergy = values.MWMCCongestion = values.MWMCLosses = values.MvarMCCongestion =
        values.MvarMCLosses = 0;
  }
  // A value read is stored through its setter, so that a bus given none makes no record.
  const auto readValue = [&](float TBusAnalysisValues::*member, const char* what) {
    float value = 0;
    if (!r.GetState(value, what)) return false;
    SetAnalysisValue(member, value);
    return true;
  };
  float dcLossMultiplier = 1.0F;
  topologyBusType_ = 0;
  if (version >= KyBusVersionMarker) {
    std::uint8_t marker = 0;
    if (!r.Get(marker, "marker")) return false;
    // Parts are taken off from the highest down, and what is left counts unknown bytes to skip. In
    // an old version 13 gives 13 - 8 = 5, 5 - 4 = 1 and 1 - 1 = 0, so nothing is skipped. A marker
    // of 7 gives 3, then 2, and two bytes are skipped after the known parts.
    int m = marker;
    if (version < KyBusVersionMarginalCosts && m >= 8) {
      m -= 8;
      if (!readValue(&TBusAnalysisValues::Legacy1, "legacy values") ||
          !readValue(&TBusAnalysisValues::Legacy2, "legacy values"))
        return false;
    }
    if (m >= 4) {
      m -= 4;
      if (!r.Get(dcLossMultiplier, "DC loss multiplier")) return false;
    }
    if (m >= 1) {
      m -= 1;
      if (!r.Get(topologyBusType_, "topology bus type")) return false;
    }
    if (!r.Skip(m, "marker bytes")) return false;
  }
  SetDCLossMultiplier(dcLossMultiplier);
  TDeviceOwnerList::NoteOwnershipChanged();
  ownerNum_ = 1;
  if (version >= KyBusVersionOwner && !FlagBit(x, 4)) {
    if (!r.Get(ownerNum_, "owner number")) return false;
    // Owner 0 is stored as a flag bit with no number, and a 0 in the number itself is treated
    // alike: both read back as owner 1.
    if (ownerNum_ == 0) ownerNum_ = 1;
  }
  if (version >= KyBusVersionFlagBytes && FlagBit(x, 5)) {
    // Read and dropped: the contingency records enter their violations again.
    TContingencyObjectViolList stored(this);
    std::string reason;
    if (!stored.LoadFromStream(r.Stream(), &reason)) return r.Fail(reason);
  }
  mcFlags_ = 0;
  flags2_ = 0;
  if (version >= KyBusVersionMarginalCosts) {
    std::uint8_t mc = 0;
    if (!r.Get(mc, "marginal cost flags")) return false;
    float value = 0;
    if (FlagBit(mc, 1)) {
      if (!r.GetState(value, "marginal costs")) return false;
      SetAnalysisValue(&TBusAnalysisValues::MCMW, static_cast<double>(value));
    }
    if (FlagBit(mc, 2)) {
      if (!r.GetState(value, "marginal costs")) return false;
      SetAnalysisValue(&TBusAnalysisValues::MCMvar, static_cast<double>(value));
    }
    if (FlagBit(mc, 3)) {
      if (!r.GetState(value, "marginal costs")) return false;
      SetAnalysisValue(&TBusAnalysisValues::MCVolt, static_cast<double>(value));
      // Bit 2 was already tested above, so setting it does not change what is read here. It goes
      // into mcFlags_, and the next WriteRecord then writes the Mvar cost together with the
      // voltage cost.
      SetFlagBit(mc, 2, true);
    }
    if (FlagBit(mc, 5) && !readValue(&TBusAnalysisValues::Legacy1, "legacy values")) return false;
    if (FlagBit(mc, 6) && !readValue(&TBusAnalysisValues::Legacy2, "legacy values")) return false;
    // Without bit 7 there is no second flag byte in the record, and flags2_ keeps the 0 given
    // above. Bit 8 of the byte is dropped whatever the file says.
    if (FlagBit(mc, 7)) {
      if (!r.Get(flags2_, "second flag byte")) return false;
      SetFlagBit(flags2_, 8, false);
      if ((flags2_ & 0x03) != 0 && !r.Skip(8, "legacy limits")) return false;
    }
    mcFlags_ = mc;
    if (FlagBit(x, 6) && !readValue(&TBusAnalysisValues::MWMCEnergy, "marginal cost components"))
      return false;
    if (FlagBit(x, 7) && !readValue(&TBusAnalysisValues::MWMCCongestion, "marginal cost components"))
      return false;
    if (FlagBit(x, 8) && !readValue(&TBusAnalysisValues::MWMCLosses, "marginal cost components"))
      return false;
    if (FlagBit(y, 1) && !readValue(&TBusAnalysisValues::MvarMCCongestion, "marginal cost components"))
      return false;
    if (FlagBit(y, 2) && !readValue(&TBusAnalysisValues::MvarMCLosses, "marginal cost components"))
      return false;
  }
  NoteLimitDataWrite();
  flags3_ = 0;
  FreeOwnVoltLimitsLow();
  FreeOwnVoltLimitsHigh();
  if (version >= KyBusVersionOwnLimits) {
    if (!r.Get(flags3_, "third flag byte")) return false;
    // flags3_ was filled as a whole, past SetNewlyEnergized, so the case has to be told separately
    // if the byte carries that mark.
    NoteNewlyEnergizedMark();
    for (int which = 0; which < 2; ++which) {
      std::uint8_t count = 0;
      if (!r.Get(count, "own voltage limits")) return false;
      // The count comes from the file, so the room is checked before the loop. Up to four values
      // are kept and further ones read and dropped. With fewer, the setters fill the rest: two low
      // limits 0.95 and 0.92 give 0.95, 0.92, 0.9, 0.9. A count of 0 leaves the bus without own
      // limits.
      if (static_cast<std::int64_t>(count) * 4 > r.Remaining())
        return r.Fail("the record ends inside the own voltage limits");
      for (int i = 1; i <= count; ++i) {
        float v = 0;
        if (!r.Get(v, "own voltage limits")) return false;
        if (i <= 4) {
          if (which == 0)
            SetOwnLowLimit(i, v);
          else
            SetOwnHighLimit(i, v);
        }
      }
    }
  }
  if (rare_) {
    rare_->GEBus.reset();
    rare_->GEMotors.clear();
  }
  if (version >= KyBusVersionGERecords && FlagBit(y, 3) && !(EditRare().GEBus = ReadGERecord<TGEBus>(r, version)))
    return false;
  if (version >= KyBusVersionGERecords && FlagBit(y, 4)) {
    std::uint8_t count = 0;
    // The smallest motor record holds 150 bytes.
    if (!r.Get(count, "GE motor count") || !r.Room(count, 150, "GE motor count")) return false;
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<TGEMotor> motor = TGEMotor::CreateFromStream(r, version);
      if (!motor) return false;
      // The motor points back to its bus, so it is tied to this object before the bus takes
      // ownership of it.
      motor->Bus = this;
      EditRare().GEMotors.push_back(std::move(motor));
    }
  }
  FreeGeography();
  if (version >= KyBusVersionGeography) {
    // A coordinate whose bit is clear keeps its "none" constant. The setters run only after all
    // three items have been read, so a record that ends in between leaves the geography cleared.
    double latitude = KyBusNoLatitude;
    double longitude = KyBusNoLongitude;
    std::string datum;
    if (FlagBit(y, 5) && !r.Get(latitude, "latitude")) return false;
    if (FlagBit(y, 6) && !r.Get(longitude, "longitude")) return false;
    if (FlagBit(y, 7) && !r.GetText16(datum, "datum")) return false;
    SetLatitude(latitude);
    SetLongitude(longitude);
    SetDatum(datum);
  }
  std::int32_t priority = 0;
  if (version >= KyBusVersionPriority && !r.Get(priority, "priority")) return false;
  SetPriority(priority);
  return true;
}

// Gives a bus that refers to the case but is not in it yet, owned by the caller. The labels behind
// the record are not read. On failure the partly read bus is freed here and null returned.
std::unique_ptr<TBus> TBus::CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                             int version, std::string* errorText) {
  std::unique_ptr<TBus> bus(new TBus(ownerCase));
  bus->InitExtraData();
  if (!bus->ReadBaseRecord(stream, version, errorText)) return nullptr;
  if (!bus->ReadRecord(stream, version, errorText)) return nullptr;
  // Runs after the record, because E and F are worked out from the magnitude and angle just read.
  bus->InitSolutionData(true);
  return bus;
}

TGEBus& TBus::EnsureGEBus() {
  std::unique_ptr<TGEBus>& record = EditRare().GEBus;
  if (!record) record = std::make_unique<TGEBus>();
  return *record;
}

// Reads a bus with its labels and puts it in the case, which then owns it; the returned pointer is
// only a reference. On success the stream stands behind the labels, whether the bus is new or an
// existing one was returned.
TBus* TBus::CreateFromCaseStream(TKyStream& stream, int version, bool returnExisting,
                                 TPowerSystem& ownerCase, std::string* errorText) {
  std::unique_ptr<TBus> bus = CreateFromStream(stream, &ownerCase, version, errorText);
  if (!bus) return nullptr;
  // Check the labels record before the case is touched; it is applied once the bus is in.
  const std::int64_t labelsAt = stream.Position();
  const bool keepsLabels = bus->KeepsLabels(&stream, version);
  if (keepsLabels) {
    std::int32_t length = 0;
    // The length is tested against what the stream still holds before it is used to step over the
    // labels. A negative or too large length ends the call while the case is still unchanged.
    if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) {
      BusSetError(errorText,
               "Bus record of bus " + std::to_string(bus->GetBusNum()) + ": the labels are damaged");
      return nullptr;
    }
    stream.SetPosition(stream.Position() + length);
  }
  const std::int64_t endAt = stream.Position();
  if (returnExisting) {
    // The bus just read is freed by its unique_ptr on this return, and the existing one keeps its
    // data.
    if (TBus* existing = ownerCase.GetBusByNumber(bus->GetBusNum())) return existing;
  }
  // The number is saved first, because the bus may be gone by the time the message needs it.
  const std::int32_t number = bus->GetBusNum();
  TBus* raw = bus.release();
  if (ownerCase.InsertBus(raw, true) == 0) {
    // The case refused (and freed) the bus.
    BusSetError(errorText, "Bus " + std::to_string(number) +
                            " was not read: the case holds the most buses it can (" +
                            std::to_string(KyMaxBuses) + ")");
    return nullptr;
  }
  if (keepsLabels) {
    stream.SetPosition(labelsAt);
    raw->ReadLabels(stream, version, &ownerCase, nullptr);
    // Goes to the end found earlier, however much ReadLabels took, so the next record starts at
    // the right place.
    stream.SetPosition(endAt);
  }
  return raw;
}

TBus* TBus::CreateCopy(TPowerSystem& targetCase, std::string* errorText) const {
  TKyMemoryStream buffer;
  // The copy goes through the record of the current version, so it has what a saved and reopened
  // bus would have. What the record leaves out, such as the contingency violations, is not in the
  // copy. The target case owns the result.
  if (!SaveToStream(buffer, KyCaseFileVersion, errorText)) return nullptr;
  buffer.SetPosition(0);
  return CreateFromCaseStream(buffer, KyCaseFileVersion, false, targetCase, errorText);
}

void TBus::AssignData(const TKyObject& source) {
  const auto* s = dynamic_cast<const TBus*>(&source);
  // A source that is no bus, or the bus itself, is ignored. For the bus itself the steps below
  // would clear the geography and the GE motors before copying them.
  if (!s || s == this) return;
  b_ = s->b_;
  SetFaultB(s->GetFaultB());
  SetBusNum(s->busNum_);
  busType_ = s->busType_;
  if (busStatus_ != s->busStatus_) NoteLoadGatherWrite();
  busStatus_ = s->busStatus_;
  voltPU_ = s->voltPU_;
  // Takes the source's angle through its getter, which covers a pending angle, and so this bus's
  // own pending flag can be cleared.
  angleRad_ = s->GetAngleRad();
  anglePending_ = false;
  NoteVoltageWrite();
  busE_ = s->busE_;
  busF_ = s->busF_;
  busName_ = s->busName_;
  SetExternal(s->IsExternal());
  longName_ = s->longName_ ? std::make_unique<std::string>(*s->longName_) : nullptr;
  FreeGeography();
  // Writes through EditGeography, so this bus gets a geography record of its own. One is made only
  // when the source holds one; otherwise this bus is left without.
  if (s->HoldsGeography()) EditGeography() = *s->rareValues_->Geography;
  ownerNum_ = s->ownerNum_;
  SetSkipLoadToShunt(s->GetSkipLoadToShunt());
  g_ = s->g_;
  busNomVolt_ = s->busNomVolt_;
  nomVoltGiven_ = s->nomVoltGiven_;
  // Compared before the two assignments below, since afterwards the numbers would be equal and the
  // change would go unnoticed.
  if (areaNum_ != s->areaNum_ || zoneNum_ != s->zoneNum_) MarkGroupLinksStale();
  areaNum_ = s->areaNum_;
  zoneNum_ = s->zoneNum_;
  SetHasOnlineGenMark(s->GetHasOnlineGenMark());
  SetMarginalCosts(s->GetMCMW(), s->GetMCMvar(), s->GetMCVolt());
  SetMarginalCostComponents(s->GetMWMCEnergy(), s->GetMWMCCongestion(), s->GetMWMCLosses(),
                            s->GetMvarMCCongestion(), s->GetMvarMCLosses());
  mcFlags_ = s->mcFlags_;
  flags2_ = s->flags2_;
  NoteLimitDataWrite();
  flags3_ = s->flags3_;
  NoteNewlyEnergizedMark();
  limitGroup_ = s->limitGroup_;
  // When neither bus has rare members, none are created. Limits are copied by value, and the GE
  // objects are made anew, so the two buses share nothing. A source without GE records clears
  // those of this bus.
  if (rare_ || s->rare_) {
    TBusRareMembers& own = EditRare();
    const TBusRareMembers& other = s->Rare();
    own.OwnLow = other.OwnLow;
    own.OwnHigh = other.OwnHigh;
    own.GEBus = other.GEBus ? std::make_unique<TGEBus>(*other.GEBus) : nullptr;
    own.GEMotors.clear();
    for (const auto& motor : other.GEMotors) own.GEMotors.push_back(motor->Copy(this));
  }
  // The bus joins the substation of the same number in its own case.
  if (s->substation_ && case_) {
    int index = 0;
    // The substation is looked up by number, since the source may belong to another case and its
    // pointer would lead there. If this case has no such number, the bus stays where it was.
    if (TSubstation* sub = case_->GetSubstationByNumber(s->substation_->GetNumber(), index))
      case_->SetBusSubstation(this, sub, TPowerSystem::KyEmptiedSubstationKeep);
  }
  // Branches and generators are linked by their own copies.
  ClearConnections();
  generators_.clear();
  TPSElement::AssignData(source);
}

// ---------------------------------------------------------------------------------------
// Keys and texts

std::string TBus::NameFrom(const std::string& name) const {
  // A blank name becomes the bus number, so bus 12 with the name "  " is called "12". The number
  // must therefore be known before the name is set.
  std::string trimmed = TrimBlank(name);
  return trimmed.empty() ? std::to_string(busNum_) : trimmed;
}

void TBus::SetName(const std::string& name) {
  std::string next = NameFrom(name);
  // Called while busName_ still holds the old name, because the default long name is built from
  // it. After the assignment the old text could no longer be worked out.
  if (next != busName_) KeepLongName();
  busName_ = std::move(next);
}

void TBus::SetLongName(const std::string& name) {
  // A long name equal to the default is not stored, which saves a string for each ordinary bus.
  // With "North" at 138 kV, the text "North 138" leaves longName_ empty.
  if (name == BusDefaultLongName(busName_, busNomVolt_))
    longName_.reset();
  else
    longName_ = std::make_unique<std::string>(name);
}

namespace {

std::string KVText(float kv) { return FormatRealWithDecimals(5, 1, kv); }

}  // namespace

// Styles 0 to 3 are the forms that FindByDescription can take back with the same style number.
// Styles 4 to 7 add the nominal voltage and have no case there. The width affects the number only,
// and an unknown style gives the name.
std::string TBus::whoAmI(int style, int width) const {
  const std::string number = IntToStrWidth(busNum_, width);
  switch (style) {
    case 0: return busName_;
    case 1: return number;
    case 2: return busName_ + " (" + number + ")";
    case 3: return number + " (" + busName_ + ")";
    case 4: return busName_ + "_" + KVText(busNomVolt_);
    case 5: return number + "_" + KVText(busNomVolt_);
    case 6: return busName_ + "_" + KVText(busNomVolt_) + " (" + number + ")";
    case 7: return number + " (" + busName_ + "_" + KVText(busNomVolt_) + ")";
    default: return busName_;
  }
}

// Tries the given style first, then the whole text as a number, then as a name. The style changes
// only when one of the last two finds the bus, so the caller can use it for the next text. The
// text itself is left in upper case, even when nothing is found.
TBus* TBus::FindByDescription(std::string& text, int& style, TPowerSystem* inCase) {
  text = UpperText(text);
  if (!inCase) return nullptr;
  TBus* bus = nullptr;
  const std::string trimmed = TrimBlank(text);
  const std::size_t open = trimmed.find('(');
  switch (style) {
    case 0: bus = inCase->GetBusByName(trimmed); break;
    case 1: bus = inCase->GetBusByNumber(ShortStrToIntDef(trimmed, 0)); break;
    case 2:
      if (open != std::string::npos) {
        const std::size_t close = trimmed.find(')');
        // For "NORTH (12)" the parentheses are at 6 and 9, so the two characters from 7 on are
        // taken: "12". With no closing parenthesis after the opening one, the text is taken up to
        // its end, so "NORTH (12" also finds bus 12.
        const std::size_t end = (close == std::string::npos || close < open) ? trimmed.size() : close;
        bus = inCase->GetBusByNumber(ShortStrToIntDef(trimmed.substr(open + 1, end - open - 1), 0));
      }
      break;
    case 3:
      if (open != std::string::npos)
        bus = inCase->GetBusByNumber(ShortStrToIntDef(trimmed.substr(0, open), 0));
      break;
    default: break;
  }
  if (bus) return bus;
  // The number goes before the name, so with a bus numbered 12 and another one named "12" the text
  // "12" finds the first.
  if ((bus = inCase->GetBusByNumber(ShortStrToIntDef(trimmed, 0))) != nullptr) {
    style = 1;
    return bus;
  }
  if ((bus = inCase->GetBusByName(trimmed)) != nullptr) {
    style = 0;
    return bus;
  }
  return nullptr;
}

TKyObject* TBus::FindByDescription(std::string& text, TKyObject*& found,
                                   IKyObjectDataModel* model) const {
  // Without a style: "name (number)" and "number (name)" by their shape, else a number or a
  // name.
  const std::string trimmed = TrimBlank(text);
  int style = 1;
  // A text with a parenthesis that starts with a digit is taken as "number (name)", as in "12
  // (North)"; otherwise it is "name (number)". This is only a first guess, since the search falls
  // back on the whole text.
  if (const std::size_t open = trimmed.find('('); open != std::string::npos)
    style = (open > 0 && trimmed[0] >= '0' && trimmed[0] <= '9') ? 3 : 2;
  // A model that is no power system becomes null in the cast, and the search then gives null.
  found = FindByDescription(text, style, dynamic_cast<TPowerSystem*>(model));
  return found;
}

int TBus::CompareTo(const TKyObject& other) const {
  // Objects of different kinds are ordered by their object names, which keeps the kinds together
  // in a sorted list. Only buses among themselves are ordered by number, and by comparison instead
  // of subtraction, which could overflow.
  const std::string mine = objectName();
  const std::string theirs = other.objectName();
  if (mine != theirs) return mine < theirs ? -1 : 1;
  const auto* bus = dynamic_cast<const TBus*>(&other);
  if (!bus || bus->busNum_ == busNum_) return 0;
  return busNum_ < bus->busNum_ ? -1 : 1;
}

std::string TBus::GetNameNomVoltText() const {
  return TrimBlank(busName_) + "_" + FormatRealWithDecimalsDot(6, 2, busNomVolt_);
}

// Kind 1 gives the quoted name with its voltage and kind 2 a quoted label. Every other kind gives
// the plain number, and so does kind 2 when there is no label manager or the label is empty, so
// the result always identifies the bus in some way.
std::string TBus::GetIdentifierKeyText(int kind, char quote) const {
  if (kind == 1) return QuoteText(GetNameNomVoltText(), quote);
  if (kind == 2) {
    if (TKyLabelObjectManager* labels = GetLabelManager()) {
      const std::string label = labels->GetLabelText(this, std::nullopt, false);
      if (!label.empty()) return QuoteText(label, quote);
    }
  }
  return std::to_string(busNum_);
}

std::string TBus::DescribeWithKV(bool withArea, bool numberFirst, bool withKV) const {
  const std::string kv = withKV ? " KV=" + FormatRealWithDecimals(4, 1, busNomVolt_) : "";
  const std::string number = std::to_string(busNum_);
  std::string text;
  if (numberFirst)
    text = (number.size() > 5 ? number : FitTextToWidth(number, 5, false)) + " (" + busName_ +
           kv + ")";
  else
    text = LeftJustifyText(busName_, 8) + kv + " (" +
           (number.size() > 5 ? number : IntToStrWidth(busNum_, 5)) + ")";
  if (withArea) {
    // Uses the linked area if there is one, else looks the number up in the case. If that finds
    // nothing either, the number stands in for the name.
    const TArea* area = area_ ? area_ : (case_ ? case_->GetAreaByNumber(areaNum_) : nullptr);
    text += " in area " + (area ? area->GetName() : std::to_string(areaNum_));
  }
  return text;
}

std::string TBus::GetNameWithKV(bool withKV) const {
  if (!withKV) return busName_;
  return busName_ + " KV=" + FormatRealWithDecimals(4, 1, busNomVolt_);
}

// ---------------------------------------------------------------------------------------
// Grouping, type and status

void TBus::SetOwnerNumber(std::int16_t number) {
  // Owner 0 gives a beep but is stored all the same. The ownership note is sent only on a real
  // change, and before the field is written.
  if (number == 0) MessageBeep();
  if (number != ownerNum_) TDeviceOwnerList::NoteOwnershipChanged();
  ownerNum_ = number;
}

// The case file keeps the group in one signed byte, so -128 and 127 pass while 128 and 200 do not.
// SetLimitGroup and WriteRecord both ask here, which keeps the two in step.
bool TBus::IsStorableLimitGroup(std::int16_t group) {
  return group >= std::numeric_limits<std::int8_t>::min() &&
         group <= std::numeric_limits<std::int8_t>::max();
}

bool TBus::SetLimitGroup(std::int16_t group) {
  // A refused number leaves the old group in place, and no change is reported.
  if (!IsStorableLimitGroup(group)) return false;
  NoteLimitDataWrite();
  limitGroup_ = group;
  return true;
}

bool TBus::SetLimitGroupWithBranches(std::int16_t group) {
  // The AC branches of the connection list take the number once branches carry limit
  // groups.
  return SetLimitGroup(group);
}

namespace {

// True when the group pointer and the object name the same object.
template <class Group>
bool SameObject(const Group* group, const TKyObject* object) {
  // A dynamic_cast to const void* gives the address of the complete object, whichever base class
  // the pointer came through. A null group matches nothing.
  return group && static_cast<const void*>(group) == dynamic_cast<const void*>(object);
}

}  // namespace

bool TBus::IsRelatedGroup(const TKyObject* object) const {
  if (!object) return false;
  if (SameObject(area_, object) || SameObject(zone_, object) ||
      SameObject(substation_, object) || SameObject(owner_, object))
    return true;
  // The super area is reached only through the linked area, so a bus without that link is related
  // to none.
  return area_ && SameObject(area_->GetSuperArea(), object);
}

std::int16_t TBus::GetBusTypeCode() const { return busType_; }

// Sets status, type and voltage together, in the state ReadRecord also gives a bus without
// voltage. Changing only one of them would leave a mix that reading has to repair. The pending
// flag is cleared so that the angle stays 0.
void TBus::SetDisconnectedState() {
  if (busStatus_ != 0) NoteLoadGatherWrite();
  busStatus_ = 0;
  voltPU_ = 0;
  angleRad_ = 0;
  anglePending_ = false;
  NoteVoltageWrite();
  busE_ = 0;
  busF_ = 0;
  busType_ = KyBusTypeDisconnected;
}

// ---------------------------------------------------------------------------------------
// Voltage

// Kinds 1 and 2 read the base-case record; the base-case rectangular parts come from its
// magnitude and angle.
double TBus::GetVoltPUOf(int kind) const {
  // Kind 1 is the base case, kind 2 the change from it, anything else the present value. With 1.02
  // now and 1.00 in the base case, kind 1 gives 1.00 and kind 2 gives 0.02. Without a base case
  // every kind gives the present value, so kind 2 is then 1.02 and not 0.
  if (!baseCase_ || (kind != 1 && kind != 2)) return voltPU_;
  return kind == 1 ? baseCase_->VoltPU : voltPU_ - baseCase_->VoltPU;
}
double TBus::GetVoltAngleOf(int kind) const {
  if (!baseCase_ || (kind != 1 && kind != 2)) return GetAngleRad();
  return kind == 1 ? baseCase_->Angle : GetAngleRad() - baseCase_->Angle;
}
double TBus::GetVoltEOf(int kind) const {
  if (!baseCase_ || (kind != 1 && kind != 2)) return busE_;
  const double e = baseCase_->VoltPU * std::cos(baseCase_->Angle);
  return kind == 1 ? e : busE_ - e;
}
double TBus::GetVoltFOf(int kind) const {
  if (!baseCase_ || (kind != 1 && kind != 2)) return busF_;
  const double f = baseCase_->VoltPU * std::sin(baseCase_->Angle);
  return kind == 1 ? f : busF_ - f;
}

// ---------------------------------------------------------------------------------------
// Device totals by value kind

double TBus::GetSwitchedShuntTotalOf(int kind, int which, bool nominal) const {
  double mw = 0, mvar = 0;
  for (const TSwitchedSHunt* s : switchedShunts_) {
    mw += nominal ? s->GetNominalMW() : s->GetActualMW();
    mvar += nominal ? s->GetNominalMvar() : s->GetActualMvar();
  }
  if (baseCase_ && (kind == 1 || kind == 2)) {
    const double baseMW = nominal ? baseCase_->SwitchedNominalMW : baseCase_->SwitchedMW;
    const double baseMvar = nominal ? baseCase_->SwitchedNominalMvar : baseCase_->SwitchedMvar;
    if (which == 0) {
      // For the magnitude, the change is the difference of two magnitudes and not the magnitude of
      // the change. Going from 5 Mvar to -5 Mvar with no MW gives 5 - 5 = 0, although the Mvar
      // alone change by -10.
      const double base = std::hypot(baseMW, baseMvar);
      return kind == 1 ? base : std::hypot(mw, mvar) - base;
    }
    mw = kind == 1 ? baseMW : mw - baseMW;
    mvar = kind == 1 ? baseMvar : mvar - baseMvar;
  }
  return which == 1 ? mw : which == 2 ? mvar : std::hypot(mw, mvar);
}

double TBus::GetSwitchedShuntLimitTotalOf(int kind, int which, bool maximum) const {
  // These limits are in Mvar only, so the MW part is 0 for every kind. The other values of which
  // all give the Mvar sum.
  if (which == 1) return 0;
  double present = 0;
  for (const TSwitchedSHunt* s : switchedShunts_) present += maximum ? s->GetMaxMvar(false) : s->GetMinMvar(false);
  if (!baseCase_ || (kind != 1 && kind != 2)) return present;
  const double base = maximum ? baseCase_->SwitchedMaxMvar : baseCase_->SwitchedMinMvar;
  return kind == 1 ? base : present - base;
}

double TBus::SumGenLimitOf(int which, int kind, bool onlineOnly) const {
  double sum = 0;
  for (const TGen* gen : generators_) {
    // The kind goes to the generators for the online test as well as for the limit, so the sum for
    // a kind counts those that are online in that same kind.
    if (onlineOnly && !gen->IsOnlineOf(kind)) continue;
    switch (which) {
      case 0: sum += gen->GetMWMaxOf(kind); break;
      case 1: sum += gen->GetMWMinOf(kind); break;
      case 2: sum += gen->GetMvarMaxOf(kind); break;
      default: sum += gen->GetMvarMinOf(kind); break;
    }
  }
  return sum;
}

void TBus::CalcRectVoltage() {
  // A pending angle is settled first, because the parts are computed from angleRad_. For 1.0 pu at
  // 30 degrees this gives E = 0.866 and F = 0.5.
  SettleAngle();
  NoteVoltageWrite();
  busE_ = voltPU_ * std::cos(angleRad_);
  busF_ = voltPU_ * std::sin(angleRad_);
}

// Works from E and F alone and overwrites both magnitude and angle, so the angle is no longer
// pending. Parts of 0.6 and 0.8 give a magnitude of 1.0.
void TBus::CalcPolarVoltage() {
  voltPU_ = std::sqrt(busE_ * busE_ + busF_ * busF_);
  angleRad_ = AngleOfParts();
  anglePending_ = false;
}

void TBus::SetVoltPolar(double magnitude, double angle) {
  voltPU_ = magnitude;
  angleRad_ = angle;
  // Must be cleared before CalcRectVoltage, which settles a pending angle first and could replace
  // the one just given.
  anglePending_ = false;
  CalcRectVoltage();
}

void TBus::SetVoltRect(double e, double f) {
  NoteVoltageWrite();
  busE_ = e;
  busF_ = f;
  CalcPolarVoltage();
}

void TBus::SetVoltageOfGroupMembers(double magnitude, double angle) {
  for (TBus* member : ZBRMembers())
    if (member) member->SetVoltPolar(magnitude, angle);
}

// ---------------------------------------------------------------------------------------
// Fixed shunt

void TBus::SetShunt(int index, std::vector<std::array<double, 2>>* totals, float b, float g,
                    bool adjustTotals) {
  // The totals get the difference from the old shunt, so this has to happen before the fields
  // change: with b going from 10 to 15, the B total grows by 5. In each pair B comes first and G
  // second. An index outside the list leaves the totals alone.
  if (adjustTotals && totals && index >= 0 && static_cast<std::size_t>(index) < totals->size()) {
    (*totals)[static_cast<std::size_t>(index)][0] += static_cast<double>(b) - b_;
    (*totals)[static_cast<std::size_t>(index)][1] += static_cast<double>(g) - g_;
  }
  b_ = b;
  g_ = g;
}

double TBus::GetShuntPower(int which, bool nominal) const {
  // At the bus voltage the shunt carries an applied fault as well, so that the bus's powers
  // balance with the network solution's. (Read only where the B part is asked: the MW alone
  // has no use for the bus's rare values, which lie apart from what the MW totals read.)
  const auto susceptance = [&] { return nominal ? static_cast<double>(b_) : b_ + GetFaultB(); };
  double value = 0;
  switch (which) {
    case 0: {
      const double b = susceptance();
      value = std::sqrt(static_cast<double>(g_) * g_ + b * b);
      break;
    }
    case 1: value = g_; break;
    case 2: value = susceptance(); break;
    default: return 0;
  }
  if (nominal) return value;
  // Only the value at bus voltage becomes 0 for a bus that is not connected; the nominal value is
  // returned before this test. At 1.02 pu a nominal 50 gives 50 * 1.0404 = 52.02.
  if (!IsConnected()) return 0;
  return value * voltPU_ * voltPU_;
}

bool TBus::HasFixedShunt() const { return std::fabs(g_) > 1e-4 || std::fabs(b_) > 1e-4; }

void TBus::ScaleShuntToBase(double oldBase, double newBase) {
  // A new base of 0 leaves the shunt unscaled instead of dividing by zero. Otherwise a value of
  // 0.2 going from base 100 to base 200 becomes 0.1.
  if (newBase == 0) return;
  const double ratio = oldBase / newBase;
  g_ = static_cast<float>(g_ * ratio);
  b_ = static_cast<float>(b_ * ratio);
}

// ---------------------------------------------------------------------------------------
// Marginal costs and stored values

void TBus::SetMarginalCosts(double mw, double mvar, double volt) {
  SetAnalysisValue(&TBusAnalysisValues::MCMW, mw);
  SetAnalysisValue(&TBusAnalysisValues::MCMvar, mvar);
  SetAnalysisValue(&TBusAnalysisValues::MCVolt, volt);
}

void TBus::SetMarginalCostComponents(float mwEnergy, float mwCongestion, float mwLosses,
                                     float mvarCongestion, float mvarLosses) {
  SetAnalysisValue(&TBusAnalysisValues::MWMCEnergy, mwEnergy);
  SetAnalysisValue(&TBusAnalysisValues::MWMCCongestion, mwCongestion);
  SetAnalysisValue(&TBusAnalysisValues::MWMCLosses, mwLosses);
  SetAnalysisValue(&TBusAnalysisValues::MvarMCCongestion, mvarCongestion);
  SetAnalysisValue(&TBusAnalysisValues::MvarMCLosses, mvarLosses);
}

// A NaN fails this comparison and so counts as not valid. WriteRecord stores a coordinate only
// when its test passes.
bool TBus::HasValidLatitude() const { return std::fabs(GetLatitude()) <= 90.0; }
bool TBus::HasValidLongitude() const { return std::fabs(GetLongitude()) <= 180.0; }

void TBus::SetOwnLowLimit(int index, float value) {
  if (index < 1 || index > 4) return;
  std::optional<std::array<float, 4>>& own = EditRare().OwnLow;
  // The first limit written creates all four, the others starting at 0.9, so a set is either
  // absent or complete. An index outside 1 to 4 is ignored before anything is created. The high
  // limits work alike with 1.1.
  if (!own) own = std::array<float, 4>{0.9F, 0.9F, 0.9F, 0.9F};
  (*own)[static_cast<std::size_t>(index - 1)] = value;
}

void TBus::SetOwnHighLimit(int index, float value) {
  if (index < 1 || index > 4) return;
  std::optional<std::array<float, 4>>& own = EditRare().OwnHigh;
  if (!own) own = std::array<float, 4>{1.1F, 1.1F, 1.1F, 1.1F};
  (*own)[static_cast<std::size_t>(index - 1)] = value;
}

void TBus::ClearOwnLimits() {
  FreeOwnVoltLimitsLow();
  FreeOwnVoltLimitsHigh();
}

// ---------------------------------------------------------------------------------------
// Flags

void TBus::SetFlagBit(std::uint8_t& flags, int bit, bool on) {
  // Bits count from 1, as in the record's description: bit 1 is mask 0x01 and bit 8 is 0x80.
  const auto mask = static_cast<std::uint8_t>(1U << (bit - 1));
  flags = on ? static_cast<std::uint8_t>(flags | mask) : static_cast<std::uint8_t>(flags & ~mask);
}

bool TBus::IsBetterPrimary(const TBus* current) const {
  if (!current) return true;
  // The priorities are compared as unsigned numbers, so a negative one outranks every positive
  // one: -1 becomes 4294967295. Equal priorities go to the higher node rank, and equal ranks to
  // the lower bus number.
  const auto pc = static_cast<std::uint32_t>(GetPriority());
  const auto pk = static_cast<std::uint32_t>(current->GetPriority());
  if (pc != pk) return pc > pk;
  if (nodeRank_ != current->nodeRank_) return nodeRank_ > current->nodeRank_;
  return busNum_ <= current->busNum_;
}

bool TBus::GetRegulationAllowed() const {
  // A slack bus counts as allowed whatever its flag says. The flag itself is not changed, so it
  // applies again once the bus gets another type.
  return busType_ == KyBusTypeSlack || FlagBit(flags1_, 5);
}

void TBus::SetLPOPFConstraint(int value) {
  if (value < 0 || value > 2) return;
  // The value takes two bits of flags2_, bits 5 and 6, and the mask clears both before the new
  // value goes in: 1 sets 0x10 and 2 sets 0x20. Values outside 0 to 2 change nothing.
  flags2_ = static_cast<std::uint8_t>((flags2_ & ~0x30) | (value << 4));
}

// With a voltage of 0 the flag is cleared even when on is true, so the voltage has to be set
// before this call.
void TBus::SetVoltageEntered(bool on) { SetFlagBit(flags3_, 4, on && voltPU_ != 0); }

void TBus::SetNewlyEnergized(bool on) {
  // The old state is read before the bit changes, so that the case is told only when the mark goes
  // from off to on.
  const bool had = GetNewlyEnergized();
  SetFlagBit(flags3_, 3, on);
  if (case_ && on && !had) case_->NoteBusChangeMark(this);
}

// For code that copies or reads flags3_ as a whole and so bypasses SetNewlyEnergized.
void TBus::NoteNewlyEnergizedMark() const {
  if (case_ && GetNewlyEnergized()) case_->NoteChangeMark();
}

bool TBus::GetPVMonitorFlag(int index) const {
  // Indexes 0 to 6 lie in bits 2 to 8, so bit 1 of flags4_ cannot be reached through here. Any
  // other index reads as false, and the setter ignores it.
  return index >= 0 && index <= 6 && FlagBit(flags4_, index + 2);
}

void TBus::SetPVMonitorFlag(int index, bool on) {
  if (index >= 0 && index <= 6) SetFlagBit(flags4_, index + 2, on);
}

// ---------------------------------------------------------------------------------------
// Regulation and connections

void TBus::AddRegulatingBus(TBus* bus) {
  if (!bus) return;
  std::vector<TBus*>& list = EditLists().RegulatingBuses;
  // The list is kept in order of bus number, and this finds the place for the new one.
  auto it = std::lower_bound(list.begin(), list.end(), bus,
                             [](const TBus* a, const TBus* b) { return a->busNum_ < b->busNum_; });
  if (it != list.end() && *it == bus) return;
  // The test above sees only the first bus with this number. The full search also finds the bus
  // behind another of equal number, or at an old place after its number changed, so it is not
  // entered twice.
  if (std::find(list.begin(), list.end(), bus) != list.end()) return;
  list.insert(it, bus);
}

void TBus::RegisterRegulator(TKyObject* device) {
  if (device) EditLists().RegulatingDevices.Add(device);
}

void TBus::UnregisterRegulator(TKyObject* device) {
  // Does not create the lists just to remove something from them: a bus without lists has no such
  // device.
  if (lists_) lists_->RegulatingDevices.Remove(device);
}

const TBus::TLists& TBus::NoLists() {
  // One empty set shared by all, so that a reference to lists can be given for a bus that has
  // none, without allocating them.
  static const TLists none;
  return none;
}

// ---------------------------------------------------------------------------------------
// Geography

TKyObject::TGeographicPosition TBus::GetGeographicPosition(int projectionKind,
                                                          const TKyObject* asking) const {
  if (HasValidLatitude() && HasValidLongitude()) {
    TGeographicPosition position;
    position.Found = LatLonToMapXY(position.X, position.Y, projectionKind, GetLatitude(), GetLongitude());
    position.Own = 1;
    // If the projection fails for the bus's own coordinates, the search goes on with the
    // substation and then the base class.
    if (position.Found) return position;
  }
  // A substation that is itself asking is not asked back, or bus and substation could call each
  // other without end. The bus passes itself as the asking object for the same reason.
  if (substation_ && !dynamic_cast<const TSubstation*>(asking)) {
    const TGeographicPosition position = substation_->GetGeographicPosition(projectionKind, this);
    if (position.Found) return position;
  }
  return TPSElement::GetGeographicPosition(projectionKind, asking);
}

TKyObject::TGeographicPosition TBus::GetCentroidPosition(int projectionKind,
                                                        const TKyObject* asking) const {
  if (HasValidLatitude() && HasValidLongitude()) {
    TGeographicPosition position;
    position.Found = true;
    position.Own = 1;
    // The coordinates are given in degrees, longitude as X and latitude as Y, without projecting
    // them. The projection kind matters only where the question is passed on.
    position.X = GetLongitude();
    position.Y = GetLatitude();
    return position;
  }
  if (substation_ && !dynamic_cast<const TSubstation*>(asking)) {
    const TGeographicPosition position = substation_->GetCentroidPosition(projectionKind, this);
    if (position.Found) return position;
  }
  return TPSElement::GetCentroidPosition(projectionKind, asking);
}

// ---------------------------------------------------------------------------------------
// Field protocol

IKyObjectDataModel* TBus::GetDataModel() const { return case_; }


}  // namespace ky
