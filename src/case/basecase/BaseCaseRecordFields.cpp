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

std::uint16_t FieldOf(std::string_view variable) {
  const std::optional<std::uint16_t> id = FindFieldTypeByVariableName(variable);
  return id ? *id : 0;
}

// The field ids the records answer, looked up once.
struct TRecordFieldIds {
  std::uint16_t BusNum = FieldOf("BusNum"), BusName = FieldOf("BusName"),
                BusNomVolt = FieldOf("BusNomVolt"), BusPUVolt = FieldOf("BusPUVolt"),
                BusAngle = FieldOf("BusAngle"), BusNameNomVolt = FieldOf("BusName_NomVolt"),
                AreaNum = FieldOf("AreaNum"), AreaName = FieldOf("AreaName"),
                ZoneNum = FieldOf("ZoneNum"), ZoneName = FieldOf("ZoneName"),
                BusG = FieldOf("BusG"), BusB = FieldOf("BusB"), LineMW = FieldOf("LineMW"),
                LineMVR = FieldOf("LineMVR"), LineStatus = FieldOf("LineStatus"),
                LineR = FieldOf("LineR"), LineX = FieldOf("LineX"), LineC = FieldOf("LineC"),
                LineG = FieldOf("LineG"), LineTap = FieldOf("LineTap"),
                LinePhase = FieldOf("LinePhase"), LineLossMW = FieldOf("LineLossMW"),
                LineLossMVR = FieldOf("LineLossMVR"), LineAMVA = FieldOf("LineAMVA"),
                DCLMode = FieldOf("DCLMode"), DCLSetPoint = FieldOf("DCLSetPoint"),
                DCLSetPointMag = FieldOf("DCLSetPointMag"), DCLMW = FieldOf("DCLMW"),
                DCLMVR = FieldOf("DCLMVR");
};

const TRecordFieldIds& Ids() {
  static const TRecordFieldIds ids;
  return ids;
}

std::string Real(double value, int width, int decimals) {
  return FormatRealWithDecimals(width, decimals, value);
}

// The bus fields a record answers from a bus record of the snapshot: number, name, nominal
// kV, name with kV, and (Groups) the area and zone.
bool IsEndBusField(std::uint16_t t, bool groups) {
  const TRecordFieldIds& f = Ids();
  if (t == f.BusNum || t == f.BusName || t == f.BusNomVolt || t == f.BusNameNomVolt) return true;
  return groups && (t == f.AreaNum || t == f.AreaName || t == f.ZoneNum || t == f.ZoneName);
}

// The end's bus field at location 0 of its bus record; empty without a record or at a
// location beyond the two ends.
std::string EndBusText(const TBCKyDataObject* from, const TBCKyDataObject* to, std::uint16_t t,
                       int location, std::uint8_t width, std::uint8_t decimals) {
  const TBCKyDataObject* bus = location == 0 ? from : location == 1 ? to : nullptr;
  return bus ? bus->SGGetField(t, 0, width, decimals) : std::string();
}

}  // namespace

// "Name_ kV": the trimmed name, an underscore and the nominal kV in six characters with two
// decimals.
std::string TBCBus::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                   std::uint8_t decimals, int reserved) const {
  const TRecordFieldIds& f = Ids();
  const double sb = GetDisplaySBase();
  if (location == 0) {
    if (t == f.BusNum) return IntToStrWidth(BusNum, width);
    if (t == f.BusName) return Name;
    if (t == f.BusNomVolt) return Real(NomVolt, width, decimals);
    if (t == f.BusPUVolt) return Real(VoltPU, width, decimals);
    if (t == f.BusAngle) return Real(Angle * 180.0 / std::numbers::pi, width, decimals);
    if (t == f.BusNameNomVolt) return TrimCopy(Name) + "_" + Real(NomVolt, 6, 2);
    if (t == f.AreaNum) return IntToStrWidth(AreaNum, width);
    if (t == f.AreaName) return AreaName;
    if (t == f.ZoneNum) return IntToStrWidth(ZoneNum, width);
    if (t == f.ZoneName) return ZoneName;
    if (t == f.BusG) return Real(ShuntGActual * sb, width, decimals);
    if (t == f.BusB) return Real(ShuntBActual * sb, width, decimals);
    if (t == f.LineMW) return Real(LineMW * sb, width, decimals);
    if (t == f.LineMVR) return Real(LineMvar * sb, width, decimals);
  }
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

std::string TBCPSShuntObject::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  if (location == 0 && IsEndBusField(t, false))
    return BusRecord ? BusRecord->SGGetField(t, 0, width, decimals) : std::string();
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

std::string TBCXFormer::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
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
  if (IsEndBusField(t, true)) return EndBusText(FromRecord, ToRecord, t, location, width, decimals);
  if (t == f.LineAMVA) {
    if (location < 0 || location > 7) return {};
    return Real(Ratings[static_cast<std::size_t>(location)] * sb, width, decimals);
  }
  if (t == f.LineMW || t == f.LineMVR) {
    if (location < 0 || location > 1) return {};
    const double v = t == f.LineMW ? (location == 0 ? MWFrom : MWTo) : (location == 0 ? MvarFrom : MvarTo);
    return Real(v * sb, width, decimals);
  }
  if (location == 0) {
    if (t == f.LineStatus) return Closed ? "Closed" : "Open  ";
    if (t == f.LineR) return Real(R, width, decimals);
    if (t == f.LineX) return Real(X, width, decimals);
    if (t == f.LineC) return Real(B, width, decimals);
    if (t == f.LineG) return Real(G, width, decimals);
    if (t == f.LineTap) return Real(Tap, width, decimals);
    if (t == f.LinePhase) return Real(Phase, width, decimals);
    if (t == f.LineLossMW) return Real(LossMW * sb, width, decimals);
    if (t == f.LineLossMVR) return Real(LossMvar * sb, width, decimals);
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
    const double v = location == 0 ? Flows[mw ? KyDCFlowMWRectifier : KyDCFlowMvarRectifier]
                                   : Flows[mw ? KyDCFlowMWInverter : KyDCFlowMvarInverter];
    return Real(v * sb, width, decimals);
  }
  if (location == 0) {
    if (t == f.DCLSetPoint) return Real(GetSignedSetpoint(), width, decimals);
    if (t == f.DCLSetPointMag) return Real(SetpointMag, width, decimals);
    if (t == f.DCLMode)
      return Mode == KyDCLineModeBlocked ? "Blocked" : Mode == KyDCLineModeCurrent ? "Current (Amps)" : "Power (MW)";
  }
  return TBCKyDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

}  // namespace ky
