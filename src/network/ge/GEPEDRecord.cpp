/*
 * Answers, edits and stores the GE values kept beside a power electronic device. Highest decides
 * who handles a field: a type with a highest location of 0 or more is answered here, and any other
 * goes to TGEGeneral. The caption arrays, Value and Put each list the members of a field by
 * location, so their orders must agree. Write and Read share a different order, that of the
 * stream, and leave out two members.
 */
#include "network/ge/GEPEDRecord.h"

#include <array>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

using namespace gefield;

namespace {

// The same number as fGEStatus of the motors in GEMotor.h.
constexpr std::uint16_t kStatus = 2090;
constexpr std::uint16_t kVI = 2092;
constexpr std::uint16_t kAccel = 2093;
constexpr std::u16string_view kInformationOnly = u" (information only)";

constexpr std::array<const char16_t*, 2> kAreaZone = {u"GE Area", u"GE Zone"};
constexpr std::array<const char16_t*, 3> kSeriesRXC = {u"Series Resistance", u"Series Reactance",
                                                       u"Series Capacitance"};
// The leading blank joins each word to "GE Power": location 2 reads "GE Power Actual MW".
constexpr std::array<const char16_t*, 4> kPowers = {u" Setpoint MW", u" Setpoint MVAR", u" Actual MW",
                                                    u" Actual MVAR"};
constexpr std::array<const char16_t*, 8> kVoltages = {
    u"Series Voltage Magnitude", u"Series Voltage Angle", u"Series Voltage Base",        u"Series Current Base",
    u"Shunt Voltage Base",       u"Shunt Current Base",   u"Max Series Internal Voltage", u"Max Shunt Internal Voltage"};

// The highest location of a field the record answers itself (-1: not its own).
int Highest(std::uint16_t t) {
  // A type added here also needs a case in Value and Put. Without one it falls into their default
  // branch, which reads and writes the voltage and current members. An integer type must be listed
  // in IsIntegerField as well.
  switch (t) {
    case fGEaLoss:
    case fGENormStatus:
    case fGEType:
    case fGESection:
    case kStatus:
    case kAccel: return 0;
    case fGEAreaZoneOwner: return 1;
    case fGELineSectionRXC: return 2;
    case fGEPowerPQ: return 3;
    case kVI: return 7;
    default: return -1;
  }
}

bool IsIntegerField(std::uint16_t t) {
  // Lists the types whose members are bytes or 32-bit integers; FieldText shows the others with
  // decimals.
  return t == fGENormStatus || t == fGEType || t == fGESection || t == fGEAreaZoneOwner || t == kStatus;
}

template <std::size_t N>
std::u16string At(const std::array<const char16_t*, N>& texts, int location) {
  // A location outside the array gives an empty text. The test for a negative one must come first,
  // as the cast would turn it into a huge index.
  return location >= 0 && static_cast<std::size_t>(location) < N ? texts[static_cast<std::size_t>(location)] : u"";
}

}  // namespace

// One shared record with default values, for questions about fields when no device is at hand;
// being const, it can be cloned but not edited.
const TGEPED& TGEPED::Prototype() {
  static const TGEPED prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEPED::Clone() const { return std::make_unique<TGEPED>(*this); }

// Goes by type alone. Area, zone and owner at location 2 therefore still counts as own, though
// only 0 and 1 exist here: it gets an empty caption and reads 0, and TGEGeneral is not asked.
bool TGEPED::IsOwnField(std::uint16_t fieldType) { return Highest(fieldType) >= 0; }

std::u16string TGEPED::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  const int highest = Highest(t);
  if (highest < 0) return TGEGeneral::FieldAvail(t, location, highestLocation);
  // Set before the location is looked at, so a caller learns the range even when it asked for a
  // location outside it.
  highestLocation = highest;
  switch (t) {
    case fGEAreaZoneOwner: return At(kAreaZone, location);
    case fGELineSectionRXC: return At(kSeriesRXC, location);
    case fGEPowerPQ: return u"GE Power" + At(kPowers, location);
    case kVI: return At(kVoltages, location);
    default: return FieldTypeCaption(t);
  }
}

std::u16string TGEPED::ColHeader(std::uint16_t t, int location) const {
  if (!IsOwnField(t)) return TGEGeneral::ColHeader(t, location);
  int highest = 0;
  // The header is the caption itself; the highest location is dropped.
  return FieldAvail(t, location, highest);
}

std::u16string TGEPED::Description(std::uint16_t t, int location) const {
  if (!IsOwnField(t)) return TGEGeneral::Description(t, location);
  int highest = 0;
  return FieldAvail(t, location, highest) + std::u16string(kInformationOnly);
}

long double TGEPED::Value(std::uint16_t t, int location, bool& valid) const {
  if (!IsOwnField(t)) return TGEGeneral::Value(t, location, valid);
  // Stays true for a location out of range, which reads as 0. The check below also guards the
  // array lookups further down.
  valid = true;
  if (location < 0 || location > Highest(t)) return 0;
  switch (t) {
    case fGEaLoss: return LossFactor;
    case fGENormStatus: return NormalStatus;
    case fGEType: return EPCType;
    case fGESection: return Section;
    case kStatus: return Status;
    case kAccel: return AccelFactor;
    case fGEAreaZoneOwner: return location == 0 ? Area : Zone;
    case fGELineSectionRXC: return std::array<float, 3>{SeriesR, SeriesX, SeriesC}[static_cast<std::size_t>(location)];
    case fGEPowerPQ:
      return std::array<float, 4>{SetpointMW, SetpointMvar, ActualMW, ActualMvar}[static_cast<std::size_t>(location)];
    // Only kVI is left at this point. Location 3 is the series current base, which sits between
    // the series and shunt voltage bases in the fields but is absent from the stream.
    default:
      return std::array<float, 8>{SeriesVMag,  SeriesVAngle, SeriesVBase,        SeriesIBase,
                                  ShuntVBase,  ShuntIBase,   MaxSeriesVInternal, MaxShuntVInternal}
          [static_cast<std::size_t>(location)];
  }
}

std::string TGEPED::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (!IsOwnField(t)) return TGEGeneral::FieldText(t, location, width, decimals);
  bool valid = false;
  const long double value = Value(t, location, valid);
  // The integers took a detour through long double. A double holds every 32-bit integer exactly,
  // so the rounding changes nothing.
  if (IsIntegerField(t)) return IntToStrWidth(static_cast<std::int32_t>(std::lround(static_cast<double>(value))), width);
  return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
}

int TGEPED::Authority(std::uint16_t t) const {
  return IsOwnField(t) ? KyAuthorityEditable : TGEGeneral::Authority(t);
}

bool TGEPED::Put(std::uint16_t t, std::string_view text, int location) {
  if (!IsOwnField(t)) return TGEGeneral::Put(t, text, location);
  // A location that does not exist is accepted and ignored, not reported as a refusal.
  if (location < 0 || location > Highest(t)) return true;
  // Each helper passes the present value as the default for text that gives no number.
  auto real = [text](float& field) { field = static_cast<float>(ShortStrToRealDef(text, field)); };
  // Keeps the low eight bits: 257 is stored as 1 and -1 as 255.
  auto byte = [text](std::uint8_t& field) { field = static_cast<std::uint8_t>(ShortStrToIntDef(text, field) & 0xFF); };
  auto integer = [text](std::int32_t& field) { field = ShortStrToIntDef(text, field); };
  switch (t) {
    case fGEaLoss: real(LossFactor); break;
    case fGENormStatus: byte(NormalStatus); break;
    case fGEType: byte(EPCType); break;
    case fGESection: integer(Section); break;
    case kStatus: byte(Status); break;
    case kAccel: real(AccelFactor); break;
    // Both branches are members of the same type, so the choice yields a reference and the helper
    // changes the record itself.
    case fGEAreaZoneOwner: integer(location == 0 ? Area : Zone); break;
    case fGELineSectionRXC: real(*std::array<float*, 3>{&SeriesR, &SeriesX, &SeriesC}[static_cast<std::size_t>(location)]); break;
    case fGEPowerPQ:
      // The temporary array holds pointers to the members, and indexing binds before the star:
      // location 1 picks the address of SetpointMvar, which is then written through. An array of
      // plain floats would take the edit and lose it.
      real(*std::array<float*, 4>{&SetpointMW, &SetpointMvar, &ActualMW, &ActualMvar}[static_cast<std::size_t>(location)]);
      break;
    default:
      real(*std::array<float*, 8>{&SeriesVMag, &SeriesVAngle, &SeriesVBase, &SeriesIBase, &ShuntVBase, &ShuntIBase,
                                  &MaxSeriesVInternal, &MaxShuntVInternal}[static_cast<std::size_t>(location)]);
      break;
  }
  return true;
}

bool TGEPED::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  // The version affects the common part only; what follows has one form for all versions.
  if (!TGEGeneral::Write(w, version, reason)) return false;
  LongID.Write(w);
  // From here on the record takes 2 bytes, 15 singles, two integers, one more single and a last
  // byte: 2 + 60 + 8 + 4 + 1 = 75 bytes.
  w.PutByte(Status);
  w.PutByte(EPCType);
  // Stream order, not location order: the series voltage base follows the impedance, and the shunt
  // bases come right after it because the series current base is skipped. Read must list the same
  // 15 members in the same sequence.
  for (float v : {SetpointMW, SetpointMvar, ActualMW, ActualMvar, SeriesVMag, SeriesVAngle, SeriesR, SeriesX, SeriesC,
                  SeriesVBase, ShuntVBase, ShuntIBase, MaxSeriesVInternal, MaxShuntVInternal, LossFactor})
    w.Put(v);
  w.Put(Area);
  w.Put(Zone);
  w.Put(AccelFactor);
  w.PutByte(NormalStatus);
  return true;
}

bool TGEPED::Read(TElementRecordReader& r, int version) {
  // Fields are read straight into the record, so a failure part way leaves the earlier ones
  // already replaced. After false the record should not be used as if it were whole.
  if (!TGEGeneral::Read(r, version) || !LongID.Read(r, "GE device long identifier") || !r.Get(Status, "GE device") ||
      !r.Get(EPCType, "GE device"))
    return false;
  for (float* v : {&SetpointMW, &SetpointMvar, &ActualMW, &ActualMvar, &SeriesVMag, &SeriesVAngle, &SeriesR, &SeriesX,
                   &SeriesC, &SeriesVBase, &ShuntVBase, &ShuntIBase, &MaxSeriesVInternal, &MaxShuntVInternal,
                   &LossFactor})
    if (!r.Get(*v, "GE device")) return false;
  // Not in the stream.
  Section = 0;
  // A new record starts with 1 here, so even an untouched one comes back from the file with a
  // different value. The assignment also clears what the object held before the read.
  SeriesIBase = 0;
  // && keeps the stream order and stops at the first value that cannot be read.
  return r.Get(Area, "GE device") && r.Get(Zone, "GE device") && r.Get(AccelFactor, "GE device") &&
         r.Get(NormalStatus, "GE device");
}

}  // namespace ky
