// The field texts the base-case records answer for themselves (grids, auxiliary output and
// the topology comparison read them): stored values formatted as the present elements format
// theirs, power values times the display base.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "foundation/NumberFormat.h"
#include "network/BCKeptValues.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// A name the table doesn't know yields 0 instead of failing, so a misspelled variable name
// compiles and runs, and its member simply holds 0.
std::uint16_t BaseCaseRecordFieldsFieldOf(std::string_view variable) {
  const std::optional<std::uint16_t> id = FindFieldTypeByVariableName(variable);
  return id ? *id : 0;
}

// The field ids the records answer, looked up once.
struct TRecordFieldIds {
  // The default initializers do the lookups, one table search per member, when an object is
  // constructed. A new answered field needs a member here and a comparison in the record's
  // SGGetFieldText; without the comparison the request goes on to the base class.
  std::uint16_t BusNum = BaseCaseRecordFieldsFieldOf("BusNum"), BusName = BaseCaseRecordFieldsFieldOf("BusName"),
                BusNomVolt = BaseCaseRecordFieldsFieldOf("BusNomVolt"), BusPUVolt = BaseCaseRecordFieldsFieldOf("BusPUVolt"),
                BusAngle = BaseCaseRecordFieldsFieldOf("BusAngle"), BusNameNomVolt = BaseCaseRecordFieldsFieldOf("BusName_NomVolt"),
                AreaNum = BaseCaseRecordFieldsFieldOf("AreaNum"), AreaName = BaseCaseRecordFieldsFieldOf("AreaName"),
                ZoneNum = BaseCaseRecordFieldsFieldOf("ZoneNum"), ZoneName = BaseCaseRecordFieldsFieldOf("ZoneName"),
                BusG = BaseCaseRecordFieldsFieldOf("BusG"), BusB = BaseCaseRecordFieldsFieldOf("BusB"), LineMW = BaseCaseRecordFieldsFieldOf("LineMW"),
                LineMVR = BaseCaseRecordFieldsFieldOf("LineMVR"), LineStatus = BaseCaseRecordFieldsFieldOf("LineStatus"),
                LineR = BaseCaseRecordFieldsFieldOf("LineR"), LineX = BaseCaseRecordFieldsFieldOf("LineX"), LineC = BaseCaseRecordFieldsFieldOf("LineC"),
                LineG = BaseCaseRecordFieldsFieldOf("LineG"), LineTap = BaseCaseRecordFieldsFieldOf("LineTap"),
                LinePhase = BaseCaseRecordFieldsFieldOf("LinePhase"), LineLossMW = BaseCaseRecordFieldsFieldOf("LineLossMW"),
                LineLossMVR = BaseCaseRecordFieldsFieldOf("LineLossMVR"), LineAMVA = BaseCaseRecordFieldsFieldOf("LineAMVA"),
                DCLMode = BaseCaseRecordFieldsFieldOf("DCLMode"), DCLSetPoint = BaseCaseRecordFieldsFieldOf("DCLSetPoint"),
                DCLSetPointMag = BaseCaseRecordFieldsFieldOf("DCLSetPointMag"), DCLMW = BaseCaseRecordFieldsFieldOf("DCLMW"),
                DCLMVR = BaseCaseRecordFieldsFieldOf("DCLMVR");
};

// The function-local static is built on the first call and then shared, so the field type table
// has to be filled before any record is asked for a text. Ids are not looked up again afterwards.
const TRecordFieldIds& Ids() {
  static const TRecordFieldIds ids;
  return ids;
}

// Takes the value first, while FormatRealWithDecimals takes it last; keep the order in mind when
// calling either one directly.
std::string BaseCaseRecordFieldsReal(double value, int width, int decimals) {
  return FormatRealWithDecimals(width, decimals, value);
}

// The bus fields a record answers from a bus record of the snapshot: number, name, nominal
// kV, name with kV, and (Groups) the area and zone.
bool IsEndBusField(std::uint16_t t, bool groups) {
  // With groups false, area and zone fields are not claimed here, and the caller's own fallback
  // handles them.
  const TRecordFieldIds& f = Ids();
  if (t == f.BusNum || t == f.BusName || t == f.BusNomVolt || t == f.BusNameNomVolt) return true;
  return groups && (t == f.AreaNum || t == f.AreaName || t == f.ZoneNum || t == f.ZoneName);
}

// The end's bus field at location 0 of its bus record; empty without a record or at a
// location beyond the two ends.
std::string EndBusText(const TBCKyDataObject* from, const TBCKyDataObject* to, std::uint16_t t,
                       int location, std::uint8_t width, std::uint8_t decimals) {
  // The location picks the end, and the bus record is then asked at its location 0, because a bus
  // answers its own fields only there. For example, BusNum at location 1 of a branch becomes
  // BusNum at location 0 of the to bus, and location 2 gives an empty text.
  const TBCKyDataObject* bus = location == 0 ? from : location == 1 ? to : nullptr;
  return bus ? bus->SGGetField(t, 0, width, decimals) : std::string();
}

}  // namespace

// "Name_ kV": the trimmed name, an underscore and the nominal kV in six characters with two
// decimals.
std::string TBCBus::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                   std::uint8_t decimals, int reserved) const {
  const TRecordFieldIds& f = Ids();
  // Read on each call rather than kept like the ids, so texts follow the current display base
  // while the stored values stay per unit.
  const double sb = GetDisplaySBase();
  // A bus has a single value per field, so other locations skip the whole block and reach the base
  // class.
  if (location == 0) {
    if (t == f.BusNum) return IntToStrWidth(BusNum, width);
    if (t == f.BusName) return Name;
    if (t == f.BusNomVolt) return BaseCaseRecordFieldsReal(NomVolt, width, decimals);
    if (t == f.BusPUVolt) return BaseCaseRecordFieldsReal(VoltPU, width, decimals);
    // The angle is stored in radians and shown in degrees: pi/6 becomes 30.
    if (t == f.BusAngle) return BaseCaseRecordFieldsReal(Angle * 180.0 / std::numbers::pi, width, decimals);
    // The caller's width and decimals are ignored here, so the text is the same in every column.
    // "North " at 138 kV gives "North_138.00"; BusName above returns the name untrimmed.
    if (t == f.BusNameNomVolt) return TrimCopy(Name) + "_" + BaseCaseRecordFieldsReal(NomVolt, 6, 2);
    if (t == f.AreaNum) return IntToStrWidth(AreaNum, width);
    if (t == f.AreaName) return AreaName;
    if (t == f.ZoneNum) return IntToStrWidth(ZoneNum, width);
    if (t == f.ZoneName) return ZoneName;
    // Per unit to display units: 0.5 on a base of 100 shows as 50.
    if (t == f.BusG) return BaseCaseRecordFieldsReal(ShuntGActual * sb, width, decimals);
    if (t == f.BusB) return BaseCaseRecordFieldsReal(ShuntBActual * sb, width, decimals);
    if (t == f.LineMW) return BaseCaseRecordFieldsReal(LineMW * sb, width, decimals);
    if (t == f.LineMVR) return BaseCaseRecordFieldsReal(LineMvar * sb, width, decimals);
  }
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

std::string TBCPSShuntObject::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  // A bus field without a bus record ends in an empty text and does not fall back to the base
  // class.
  if (location == 0 && IsEndBusField(t, false))
    return BusRecord ? BusRecord->SGGetField(t, 0, width, decimals) : std::string();
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

std::string TBCXFormer::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  // The transformer keeps no ends of its own; it borrows those of its branch record, so the
  // pointer must be tested before the ends are read.
  if (IsEndBusField(t, true)) {
    if (!Branch) return {};
    return EndBusText(Branch->FromRecord, Branch->ToRecord, t, location, width, decimals);
  }
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

std::string TBCTRLine::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  const TRecordFieldIds& f = Ids();
  const double sb = GetDisplaySBase();
  // Tested before any location check, since location 1 is valid here and means the to end.
  if (IsEndBusField(t, true)) return EndBusText(FromRecord, ToRecord, t, location, width, decimals);
  if (t == f.LineAMVA) {
    // The bound must come before the cast: a negative location turned into size_t would index far
    // outside the eight ratings.
    if (location < 0 || location > 7) return {};
    return BaseCaseRecordFieldsReal(Ratings[static_cast<std::size_t>(location)] * sb, width, decimals);
  }
  if (t == f.LineMW || t == f.LineMVR) {
    if (location < 0 || location > 1) return {};
    // Location 0 is the from end and 1 the to end, each with its own stored flow. An MWTo of 1.25
    // on a base of 100 shows as 125 for LineMW at location 1.
    const double v = t == f.LineMW ? (location == 0 ? MWFrom : MWTo) : (location == 0 ? MvarFrom : MvarTo);
    return BaseCaseRecordFieldsReal(v * sb, width, decimals);
  }
  if (location == 0) {
    // "Open" carries two trailing spaces to match the six characters of "Closed"; code comparing
    // this text has to allow for them.
    if (t == f.LineStatus) return Closed ? "Closed" : "Open  ";
    // Impedances, tap and phase go out as stored; only the losses below are multiplied by the
    // display base. LineC is answered from B.
    if (t == f.LineR) return BaseCaseRecordFieldsReal(R, width, decimals);
    if (t == f.LineX) return BaseCaseRecordFieldsReal(X, width, decimals);
    if (t == f.LineC) return BaseCaseRecordFieldsReal(B, width, decimals);
    if (t == f.LineG) return BaseCaseRecordFieldsReal(G, width, decimals);
    if (t == f.LineTap) return BaseCaseRecordFieldsReal(Tap, width, decimals);
    if (t == f.LinePhase) return BaseCaseRecordFieldsReal(Phase, width, decimals);
    if (t == f.LineLossMW) return BaseCaseRecordFieldsReal(LossMW * sb, width, decimals);
    if (t == f.LineLossMVR) return BaseCaseRecordFieldsReal(LossMvar * sb, width, decimals);
  }
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

// The setpoint is negative for a power order held at the inverter.
std::string TBCDCLine::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  const TRecordFieldIds& f = Ids();
  const double sb = GetDisplaySBase();
  if (IsEndBusField(t, true))
    return EndBusText(RectifierRecord, InverterRecord, t, location, width, decimals);
  if (t == f.DCLMW || t == f.DCLMVR) {
    if (location < 0 || location > 1) return {};
    const bool mw = t == f.DCLMW;
    // Two choices select one entry of Flows: the field decides MW or Mvar, the location decides
    // rectifier (0) or inverter (1).
    const double v = location == 0 ? Flows[mw ? KyDCFlowMWRectifier : KyDCFlowMvarRectifier]
                                   : Flows[mw ? KyDCFlowMWInverter : KyDCFlowMvarInverter];
    return BaseCaseRecordFieldsReal(v * sb, width, decimals);
  }
  if (location == 0) {
    // This field carries the sign, the next one only the stored magnitude; neither is scaled by
    // the display base.
    if (t == f.DCLSetPoint) return BaseCaseRecordFieldsReal(GetSignedSetpoint(), width, decimals);
    if (t == f.DCLSetPointMag) return BaseCaseRecordFieldsReal(SetpointMag, width, decimals);
    // Any mode other than blocked or current reads as "Power (MW)", so a new mode constant needs
    // its own case here.
    if (t == f.DCLMode)
      return Mode == KyDCLineModeBlocked ? "Blocked" : Mode == KyDCLineModeCurrent ? "Current (Amps)" : "Power (MW)";
  }
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

}  // namespace ky
