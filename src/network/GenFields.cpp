// The field protocol of a generator: offered fields and captions, values and texts,
// entry, toggles and applicability.
#include <cmath>
#include <cstdint>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/Area.h"
#include "network/Bus.h"
#include "network/Gen.h"
#include "network/GenBid.h"
#include "network/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Captions, headers and descriptions are looked up under a type name. The generator's own fields
// use this one, while the bus fields it passes on take their "OfBus" suffix from kDeviceType.
constexpr std::string_view kGenType = "Gen";
constexpr std::string_view kDeviceType = "PSShuntObject";

namespace f {
constexpr std::uint16_t BusNum = 1, BusName = 2, BusPUVolt = 3, BusKVVolt = 4, BusNomVolt = 5,
                        BusMCMW = 29, SAName = 68, IslandNumber = 435, SubNum = 453,
                        SubName = 454, SubID = 455, BusNameNomVolt = 980;
// Some of these numbers carry arithmetic as well as identity. GenZR to GenStepTap (473 to 477)
// index impedance_ by their distance from GenZR, and 103 to 106 index the IO coefficients by their
// distance from 103. Both runs must stay consecutive and in this order.
constexpr std::uint16_t GenID = 91, GenStatus = 92, GenMW = 93, GenMWMin = 94, GenMWMax = 95,
                        GenMVR = 96, GenMVRMin = 97, GenMVRMax = 98, GenParFac = 99,
                        GenVoltSet = 100, GenAGCAble = 101, GenAVRAble = 102, GenIOA = 103,
                        GenIOD = 106, GenFuelCost = 107, GenEnforceMWLimits = 113,
                        GenCostModel = 114, GenFixedCost = 115, GenBidMW = 116,
                        GenBidMWHR = 117, GenCostCurvePoints = 251, GenLPMW = 254,
                        GenRegNum = 298, GenRegName = 299, GenRegPUVolt = 300,
                        GenRegKVVolt = 301, GenRegError = 302, GenRMPCT = 303,
                        GenAVRRange = 360, BusPout = 361, BusObjectOnline = 362, GenZR = 473,
                        GenZX = 474, GenStepR = 475, GenStepX = 476, GenStepTap = 477,
                        GenMVABase = 478, GenMVA = 561, CTGMakeUpGen = 809,
                        GenUseCapCurve = 810, GenXLDCRCC = 946, GenUseLDCRCC = 947,
                        GenVariableOM = 1116, GenExtraOMCost = 1249, GenExtraFuelCost = 1250,
                        GenCostMultiplier = 1251, DevOwnerDefault = 1260,
                        GenPostCTGPreventAGC = 1368, GenQPRatio = 2538,
                        GenMWRampLimit = 2576, GenWindControlMode = 2984,
                        GenWindPowerFactor = 2985;
}  // namespace f

// Decides which fields a generator answers on behalf of its bus. Every protocol method that calls
// this does so before looking in OwnRows, so a number listed here would hide an own row with the
// same number.
bool IsBusField(std::uint16_t t) {
  switch (t) {
    case f::BusNum: case f::BusName: case f::BusPUVolt: case f::BusKVVolt: case f::BusNomVolt:
    case f::BusMCMW: case f::SAName: case f::IslandNumber: case f::SubNum: case f::SubName:
    case f::SubID: case f::BusNameNomVolt:
      return true;
    default:
      return false;
  }
}

// The two bid fields stand apart from the other own fields: their location picks a point on the
// cost curve, their caption is built around a point number, and they are offered only when
// restricted fields are.
bool IsBid(std::uint16_t t) { return t == f::GenBidMW || t == f::GenBidMWHR; }

// One row per own field. Highest is the last location allowed, inclusive, so 0 means a single
// value and 50 means locations 0 to 50. Level is the default entry authority, which
// EnterAuthorityLevel may replace according to the generator's state. A row with Offered false is
// left out of the field list but can still be read and, if its level permits, entered.
struct TGenRow {
  std::uint16_t Type;
  TKyFieldValueType Value;
  int Highest;
  int Level;
  bool Offered;
};

constexpr int E = KyAuthorityEditable;
constexpr int N = KyAuthorityNever;
using V = TKyFieldValueType;

// The generator's own fields (those this file answers).
const std::vector<TGenRow>& OwnRows() {
  // Built on the first call and constant afterwards, so the pointers FindOwn hands out stay valid
  // for the rest of the program. Adding a field takes more than a row here: the value, text and
  // entry switches below each need a case for it wherever their default does not fit.
  static const std::vector<TGenRow> rows = {
      {f::GenID, V::Text, 0, N, true},           {f::GenStatus, V::Text, 0, E, true},
      {f::GenMW, V::Real, 0, E, true},           {f::GenMWMin, V::Real, 0, E, true},
      {f::GenMWMax, V::Real, 0, E, true},        {f::GenMVR, V::Real, 0, E, true},
      {f::GenMVRMin, V::Real, 0, E, true},       {f::GenMVRMax, V::Real, 0, E, true},
      {f::GenParFac, V::Real, 1, E, true},       {f::GenVoltSet, V::Real, 0, E, true},
      {f::GenAGCAble, V::Text, 1, E, true},      {f::GenAVRAble, V::Text, 1, E, true},
      {103, V::Real, 0, E, true},                {104, V::Real, 0, E, true},
      {105, V::Real, 0, E, true},                {106, V::Real, 0, E, true},
      {f::GenFuelCost, V::Real, 0, E, true},     {f::GenEnforceMWLimits, V::Text, 0, E, true},
      {f::GenCostModel, V::Text, 0, E, true},    {f::GenFixedCost, V::Real, 0, E, true},
      {f::GenBidMW, V::Real, 50, E, true},       {f::GenBidMWHR, V::Real, 50, E, true},
      {f::GenCostCurvePoints, V::Integer, 0, E, true},
      {f::GenLPMW, V::Text, 0, E, true},         {f::GenRegNum, V::Integer, 1, E, true},
      {f::GenRegName, V::Text, 0, N, true},      {f::GenRegPUVolt, V::Real, 0, N, true},
      {f::GenRegKVVolt, V::Real, 0, N, true},    {f::GenRegError, V::Real, 0, N, true},
      {f::GenRMPCT, V::Real, 0, E, true},        {f::GenAVRRange, V::Real, 0, N, true},
      {f::BusPout, V::Text, 0, N, false},        {f::BusObjectOnline, V::Text, 0, N, true},
      {f::GenZR, V::Real, 0, E, true},           {f::GenZX, V::Real, 0, E, true},
      {f::GenStepR, V::Real, 0, E, true},        {f::GenStepX, V::Real, 0, E, true},
      {f::GenStepTap, V::Real, 0, E, true},      {f::GenMVABase, V::Real, 0, E, true},
      {f::GenMVA, V::Real, 0, N, true},          {f::CTGMakeUpGen, V::Real, 1, E, true},
      {f::GenUseCapCurve, V::Text, 0, E, true},  {f::GenXLDCRCC, V::Real, 0, E, true},
      {f::GenUseLDCRCC, V::Text, 0, E, true},    {f::GenVariableOM, V::Real, 0, E, true},
      {f::GenExtraOMCost, V::Real, 0, E, true},  {f::GenExtraFuelCost, V::Real, 0, E, true},
      {f::GenCostMultiplier, V::Real, 0, E, true}, {f::DevOwnerDefault, V::Text, 0, N, true},
      {f::GenPostCTGPreventAGC, V::Text, 0, E, true}, {f::GenQPRatio, V::Real, 0, N, true},
      {f::GenMWRampLimit, V::Real, 1, E, false}, {f::GenWindControlMode, V::Text, 0, E, true},
      {f::GenWindPowerFactor, V::Real, 0, E, true},
  };
  return rows;
}

// Null means the field is not the generator's own, and callers then pass the request to the base
// class. The scan is linear and stops at the first match, so a second row with the same number
// would never be reached.
const TGenRow* FindOwn(std::uint16_t t) {
  for (const TGenRow& r : OwnRows())
    if (r.Type == t) return &r;
  return nullptr;
}

std::string Var(std::uint16_t t) { return std::string(KyFieldCapRec(t).VariableName); }

// Turns a zero-based location into a one-based point number at least two characters wide: location
// 0 gives " 1" and location 9 gives "10". The padding keeps the captions of successive points the
// same length up to point 99.
std::u16string PointNumber(int location) {
  std::string n = std::to_string(location + 1);
  if (n.size() < 2) n.insert(0, 1, ' ');
  return UTF8ToWide(n);
}

// These tables are indexed by the stored state, so their order is part of the data's meaning. The
// entry code recognises a value by its first letter, which is why the texts within one table must
// start with different letters.
const char* const kCostModelText[] = {"Cubic", "Piecewise Linear", "None"};
const char* const kLPMWText[] = {"No", "If Agcable", "Yes"};
const char* const kLDCText[] = {"NO", "YES", "PostCTG"};
const char* const kPreventAGCText[] = {"NO", "YES", "RESPOND"};
const char* const kWindText[] = {"None", "Boundary Power Factor", "Constant Power Factor",
                                 "Follow Min Mvar Capability"};

// Gives the upper-case first letter, so callers need to compare with capitals only. Blank text
// gives '\0', which some fields take as "leave unchanged" and others as "clear the value".
char FirstLetter(const std::string& text) {
  const std::string t = UpperTrim(text);
  return t.empty() ? '\0' : t[0];
}

// A generator that belongs to no case has nothing to mark, and the call then does nothing.
void MarkModified(const TGen& gen) {
  if (TPowerSystem* ps = gen.GetCase()) {
    ps->SetModified(true);
    ps->MarkCaseModified();
  }
}

}  // namespace

// Bus fields come first and are all read-only here, since bus data is not entered through a
// generator. Own rows follow, skipping those not offered. The bid rows are flagged Restricted, and
// SGGetFieldAvail keeps them hidden until restricted fields are allowed.
std::vector<TKyFieldDef> GenFieldRows() {
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t t : {f::BusNum, f::BusPUVolt, f::BusKVVolt, f::BusNomVolt, f::BusMCMW,
                          f::IslandNumber, f::SubNum, f::BusName, f::SAName, f::SubName,
                          f::SubID, f::BusNameNomVolt}) {
    TKyFieldDef d;
    d.FieldType = t;
    d.ValueType = t == f::BusName || t == f::SAName || t == f::SubName || t == f::SubID ||
                          t == f::BusNameNomVolt
                      ? V::Text
                      : V::Real;
    d.AuthorityLevel = N;
    rows.push_back(d);
  }
  for (const TGenRow& r : OwnRows()) {
    if (!r.Offered) continue;
    TKyFieldDef d;
    d.FieldType = r.Type;
    d.ValueType = r.Value;
    d.HighestLocation = r.Highest;
    d.AuthorityLevel = r.Level;
    d.Restricted = IsBid(r.Type);
    rows.push_back(d);
  }
  return rows;
}

// ---------------------------------------------------------------------------------------
// Captions

std::u16string TGenClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                          int& highestLocation,
                                          const IKyObjectDataModel* model) const {
  // Set before any early return, so a refused location or a hidden bid field reports 0 as its
  // highest location along with an empty caption.
  highestLocation = 0;
  if (IsBusField(fieldType)) {
    if (location != 0) return {};
    int h = 0;
    const std::u16string caption = TBus::StaticClass().SGGetFieldAvail(fieldType, 0, h, model);
    // An empty caption means the bus does not offer the field. It has to stay empty, because
    // adding the suffix would make the field look available.
    return caption.empty() ? caption : caption + GetFieldCaption(kDeviceType, "OfBus");
  }
  // An own row that is not offered falls through to the base class, which then decides whether the
  // field is available.
  if (const TGenRow* r = FindOwn(fieldType); r && r->Offered) {
    if (location < 0 || location > r->Highest) return {};
    if (IsBid(fieldType) && !KyOfferRestrictedFields()) return {};
    highestLocation = r->Highest;
    // A bid caption is the field's base text, the point number, a space and the text stored under
    // the name with ":1" added. Location 2 therefore puts " 3" between the two texts.
    if (IsBid(fieldType))
      return GetFieldCaption(kGenType, Var(fieldType)) + PointNumber(location) + u" " +
             GetFieldCaption(kGenType, Var(fieldType) + ":1");
    return GetFieldCaption(kGenType, KyObjectFieldVariableName(fieldType, location));
  }
  return TPSShuntObjectWithOPFReserveClass::SGGetFieldAvail(fieldType, location,
                                                            highestLocation, model);
}

// Follows the same three routes as SGGetFieldAvail (bus, own, base class) but does not test the
// location or whether the field is offered. Fields left out of the list, such as GenMWRampLimit,
// therefore still get a header.
std::u16string TGenClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                         const IKyObjectDataModel* model) const {
  if (IsBusField(fieldType))
    return TBus::StaticClass().SGGetColHeader(fieldType, 0, model) +
           GetFieldHeader(kDeviceType, "OfBus");
  if (FindOwn(fieldType)) {
    if (IsBid(fieldType))
      return GetFieldHeader(kGenType, Var(fieldType)) + PointNumber(location) + u" " +
             GetFieldHeader(kGenType, Var(fieldType) + ":1");
    return GetFieldHeader(kGenType, KyObjectFieldVariableName(fieldType, location));
  }
  return TPSShuntObjectWithOPFReserveClass::SGGetColHeader(fieldType, location, model);
}

// Builds descriptions the way SGGetColHeader builds headers, including the point number for bid
// fields. The two need to change together if the naming of bid points changes.
std::u16string TGenClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (IsBusField(fieldType))
    return TBus::StaticClass().sgGetFieldDescription(fieldType, 0) +
           GetFieldDescription(kDeviceType, "OfBus");
  if (FindOwn(fieldType)) {
    if (IsBid(fieldType))
      return GetFieldDescription(kGenType, Var(fieldType)) + PointNumber(location) + u" " +
             GetFieldDescription(kGenType, Var(fieldType) + ":1");
    return GetFieldDescription(kGenType, KyObjectFieldVariableName(fieldType, location));
  }
  return TPSShuntObjectWithOPFReserveClass::sgGetFieldDescription(fieldType, location);
}

void TGenClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  // The base class fills the list first, so its fields come ahead of the generator's.
  TPSShuntObjectWithOPFReserveClass::GetListOfCommonlyUsedFieldTypes(list);
  for (std::uint16_t t : {f::GenMW, f::GenMVR, f::GenAGCAble, f::GenAVRAble, f::GenVoltSet})
    list.AddField(t, 0);
}

// ---------------------------------------------------------------------------------------
// Values (the case holds no base-case record of generators: every kind reads as present)

long double TGen::SGGetValue(std::uint16_t fieldType, int location, int mode,
                             bool& valid) const {
  // Callers must look at valid before using the result, because an unavailable value also returns
  // 0. For bus fields the flag is left to the bus and stays false when the generator has no bus.
  valid = false;
  TBus* bus = GetBus();
  if (IsBusField(fieldType)) {
    if (location != 0) return 0;
    return bus ? bus->SGGetValue(fieldType, 0, mode, valid) : 0.0L;
  }
  const TGenRow* r = FindOwn(fieldType);
  if (!r) return TPSShuntObjectWithOPFReserve::SGGetValue(fieldType, location, mode, valid);
  if (location < 0 || location > r->Highest) return 0;
  // Powers are stored per unit and shown multiplied by this base: with a base of 100, a stored
  // mwMax_ of 2.0 reads as 200. Prices, impedances and voltages are returned without scaling.
  const double base = GetDisplaySBase();
  // From here on, a case that returns has a value unless it sets the flag itself, while a case
  // that breaks ends at the bottom, where the flag is cleared. A new case without a value should
  // break rather than return 0.
  valid = true;
  switch (fieldType) {
    case f::GenStatus: return status_;
    case f::GenMW: return GetMW(false) * base;
    case f::GenMWMin: return mwMin_ * base;
    case f::GenMWMax: return mwMax_ * base;
    case f::GenMVR: return GetMvar(false) * base;
    case f::GenMVRMin: return mvarMin_ * base;
    case f::GenMVRMax: return mvarMax_ * base;
    case f::GenMVA: return std::hypot(GetMW(false), GetMvar(false)) * base;
    case f::GenParFac: return GetParFac(location);
    case f::GenVoltSet: return voltSet_;
    case f::GenFuelCost: return fuelCost_;
    case f::GenFixedCost: return fixedCost_;
    case f::GenVariableOM: return variableOM_;
    case f::GenExtraOMCost: return extraOMCost_;
    case f::GenExtraFuelCost: return extraFuelCost_;
    case f::GenCostMultiplier: return costMultiplier_;
    // The five impedance fields are numbered consecutively from GenZR, so the difference is the
    // array index: GenStepX, 476, reads impedance_[3].
    case f::GenZR: case f::GenZX: case f::GenStepR: case f::GenStepX: case f::GenStepTap:
      return impedance_[static_cast<std::size_t>(fieldType - f::GenZR)];
    case f::GenMVABase: return mvaBase_;
    case f::GenBidMW:
    // Locations count from 0 and curve points from 1, hence the + 1. Whether the point exists is
    // taken from the view's own flag, and only the MW field is scaled by the base, as prices are
    // not per unit.
    case f::GenBidMWHR: {
      const TGenBidViewValue v = fieldType == f::GenBidMW
                                     ? TGenBid::GetNthMWByView(0, location + 1, bid_, nullptr)
                                     : TGenBid::GetNthPriceByView(0, location + 1, bid_, nullptr);
      valid = v.Available;
      return fieldType == f::GenBidMW ? v.Value * base : v.Value;
    }
    case f::GenCostCurvePoints: return TGenBid::ChainCount(bid_);
    case f::GenRegNum: {
      // With no regulated bus set, the generator regulates its own bus. The value is invalid only
      // when neither bus exists. The other regulation fields use the same choice.
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      return reg ? reg->GetBusNum() : 0;
    }
    case f::GenRegPUVolt: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      return reg ? reg->GetVoltPUOf(mode) : 0.0;
    }
    case f::GenRegKVVolt: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      return reg ? reg->GetVoltPUOf(mode) * reg->GetNomVolt() : 0.0;
    }
    case f::GenRegError: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      // The error is actual minus setpoint, so a regulated voltage of 1.01 against a setpoint of
      // 1.03 reads as -0.02.
      return reg ? reg->GetVoltPUOf(mode) - voltSet_ : 0.0;
    }
    // The floor keeps the reported percentage above zero even if zero or a negative number is
    // stored. The stored value is not changed.
    case f::GenRMPCT: return std::max(rmpct_, 0.00001F);
    case f::GenAVRRange: return (mvarMax_ - mvarMin_) * base;
    case f::CTGMakeUpGen:
      // A negative amount means none is set, and the value reads as invalid. Location 0 gives the
      // amount in MW and location 1 the same amount as a percentage of maximum MW. With a base of
      // 100, a stored 0.5 and mwMax_ of 2.0 read as 50 and 25. The tests in the percentage line
      // also prevent a division by zero.
      if (ctgMakeUpGen_ < 0) break;
      if (location == 0) return ctgMakeUpGen_ * base;
      return ctgMakeUpGen_ > 0 && mwMax_ > 0 ? ctgMakeUpGen_ / mwMax_ * 100.0 : 0.0;
    case f::GenXLDCRCC: return xLDCRCC_;
    case f::GenQPRatio:
      // The ratio is undefined at zero MW, so it is reported as invalid instead of being divided
      // out.
      if (GetMW(false) == 0) break;
      return GetMvar(false) / GetMW(false);
    case f::GenMWRampLimit: return GetMWRampLimit(location);
    case f::GenWindPowerFactor: return windPF_;
    default: break;
  }
  valid = false;
  return 0;
}

// Builds one fixed-width report line. In the DC case the Mvar, the state letter and the MVA are
// left out together, so the line is shorter and the columns after MW do not apply. The "(OPEN)"
// mark comes from CheckValidity, not from the status flag alone.
std::string TGen::ReportLine(int kind, bool dc) const {
  (void)kind;
  const double base = GetDisplaySBase();
  std::string line = " GENERATOR " + LeftJustifyText(GetID(), 2) + std::string(13, ' ');
  line += FormatRealWithDecimalsDot(8, 2, GetMW(false) * base);
  if (!dc) {
    line += FormatRealWithDecimalsDot(8, 2, GetMvar(false) * base);
    const double tol = static_cast<double>(TTesSolutionOptions::getConvergenceTol());
    char state = ' ';
    const TBus* reg = regBus_ ? regBus_ : GetBus();
    // The tests run in priority order and the first match wins: offline is blank, then N for AVR
    // off, R for regulating another bus, H and L for the Mvar limits. A remote regulator at its
    // limit therefore shows R, not H. The tolerance widens the limits: with a maximum of 0.5 and a
    // tolerance of 0.001, 0.4995 already shows H.
    if (!IsOnline(false)) state = ' ';
    else if (!GetAVR()) state = 'N';
    else if (reg && reg != GetBus()) state = 'R';
    else if (mvar_ >= mvarMax_ - tol) state = 'H';
    else if (mvar_ <= mvarMin_ + tol) state = 'L';
    line += state;
    line += FormatRealWithDecimalsDot(7, 1, std::hypot(GetMW(false), GetMvar(false)) * base);
  }
  std::string reason;
  if (CheckValidity(GetModelMode(), f::GenStatus, 0, reason) <= 0) line += " (OPEN)";
  return line;
}

// Fields whose text is not a plain number are answered in the switch. A case that breaks goes on
// to SGGetValue and is formatted with the caller's width and decimals. A field with no valid value
// gives an empty string, so it cannot be mistaken for zero.
std::string TGen::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                 std::uint8_t decimals, int reserved) const {
  TBus* bus = GetBus();
  if (IsBusField(fieldType)) {
    if (location != 0) return {};
    return bus ? bus->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
  }
  const TGenRow* r = FindOwn(fieldType);
  if (!r)
    return TPSShuntObjectWithOPFReserve::SGGetFieldText(fieldType, location, width, decimals,
                                                        reserved);
  if (location < 0 || location > r->Highest) return {};
  std::string reason;
  switch (fieldType) {
    case f::GenID: return GetID();
    case f::GenStatus:
      // Takes the status from CheckValidity, so a generator whose own status is 1 still reads
      // "Open" when the base class does not accept it. SGGetValue returns the raw status flag, and
      // the two can differ.
      return CheckValidity(GetModelMode(), f::GenStatus, 0, reason) > 0 ? "Closed" : "Open";
    case f::GenAGCAble:
      return location == 1 ? (GetAGC() ? "AGC ON" : "AGC OFF") : KyBooleanToYesNo(GetAGC());
    case f::GenAVRAble:
      // Location 1 is the descriptive form and tells apart a regulating generator that has reached
      // a Mvar limit. Location 0 gives a plain yes or no.
      if (location == 1) return GetAVR() ? (GetAtVarLimit() ? "AVR LIM" : "AVR ON") : "AVR OFF";
      return KyBooleanToYesNo(GetAVR());
    case f::GenEnforceMWLimits: return KyBooleanToYesNo(GetEnforceMWLimits());
    // The range test guards the table index. A state outside the table gives empty text instead of
    // reading past its end, and the other state fields do the same with their own limits.
    case f::GenCostModel: return costModel_ <= 2 ? kCostModelText[costModel_] : "";
    case f::GenLPMW: return lpMW_ <= 2 ? kLPMWText[lpMW_] : "";
    case f::GenRegName: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      return reg ? reg->GetName() : std::string();
    }
    case f::GenRegNum: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      return reg ? std::to_string(reg->GetBusNum()) : std::string();
    }
    case f::BusPout: return ReportLine(GetModelMode(), TPowerSystem::UseDCApprox());
    case f::BusObjectOnline: return KyBooleanToYesNo(IsOnline(false));
    case f::GenUseCapCurve: return KyBooleanToYesNo(GetUseCapCurve());
    case f::GenUseLDCRCC: return useLDCRCC_ <= 2 ? kLDCText[useLDCRCC_] : "";
    case f::DevOwnerDefault: return KyBooleanToYesNo(HasDefaultOwner());
    case f::GenPostCTGPreventAGC:
      return postCTGPreventAGC_ <= 2 ? kPreventAGCText[postCTGPreventAGC_] : "";
    case f::GenWindControlMode: return windMode_ <= 3 ? kWindText[windMode_] : "";
    case f::GenParFac:
      // A negative second factor is the mark for "same", so it is shown as a word. Entry accepts
      // this word back, since text starting with S stores -1.
      if (location == 1 && parFac2_ < 0) return "same";
      break;
    case f::GenCostCurvePoints: return std::to_string(TGenBid::ChainCount(bid_));
    default: break;
  }
  bool valid = false;
  const long double value = SGGetValue(fieldType, location, GetModelMode(), valid);
  if (!valid) return {};
  return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
}

// Starts from the level in OwnRows and adjusts it where the generator's state or the location
// matters. Bus fields and locations outside the row's range can never be entered.
int TGen::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (IsBusField(fieldType)) return N;
  const TGenRow* r = FindOwn(fieldType);
  if (!r) return TPSShuntObjectWithOPFReserve::EnterAuthorityLevel(fieldType, location);
  if (location < 0 || location > r->Highest) return N;
  switch (fieldType) {
    // The Mvar output gets a different level while the AVR is on, and returns to plain editable
    // when it is off.
    case f::GenMVR: return GetAVR() ? KyAuthorityKeyField : E;
    case f::GenMVRMin:
    case f::GenMVRMax:
      // The Mvar limits change level when something else determines them: a wind control mode or a
      // capability curve. CheckValidity refuses the same two situations with a reason.
      return windMode_ != KyGenWindNone || GetUseCapCurve() ? KyAuthorityKeyField : E;
    case f::GenRegNum: return location == 0 ? E : N;
    default: return r->Level;
  }
}

// Answers whether a field has an effect at present: positive for yes, 0 or negative for no, with
// the cause in reason. The base class is asked first and its refusal stands. An out-of-service
// generator answers 0 for every field, and only then are the rules for single fields tested, which
// mostly answer -1.
int TGen::CheckValidity(int mode, std::uint16_t fieldType, int location,
                        std::string& reason) const {
  int answer = TPSShuntObjectWithOPFReserve::CheckValidity(mode, fieldType, location, reason);
  if (answer <= 0) return answer;
  if (status_ != 1) {
    reason = "Generator is not in-service";
    return 0;
  }
  auto refuse = [&](const char* text) {
    reason = text;
    return -1;
  };
  const TArea* area = GetArea();
  // A generator without an area counts as if its area enforced limits, so a missing area never
  // causes a refusal.
  const bool areaEnforces = !area || area->GetEnforceGenMWLimits() != 0;
  const bool caseEnforces = TTesSolutionOptions::getEnforceGenMWLimits();
  switch (fieldType) {
    case f::GenMWMin:
    case f::GenMWMax:
      // MW limits count only if the generator, its area and the case all enforce them. The tests
      // go from the narrowest setting to the widest, so reason names the first one that has to
      // change.
      if (!GetEnforceMWLimits())
        return refuse("Generator Field Enforce MW Limit is set to NO");
      if (!areaEnforces) return refuse("Area Generator Limit Enforcement is set to NO");
      if (!caseEnforces)
        return refuse("Case Power Flow Solution Options are set to not enforce MW limits");
      break;
    case f::GenMVRMin:
    case f::GenMVRMax:
      if (TTesSolutionOptions::getDisableGenMVRCheck())
        return refuse("Case Power Flow Solution Options are set to not enforce of generator "
                      "reactive power limits");
      if (windMode_ != KyGenWindNone) return refuse("Wind Control Mode determines the limits");
      if (GetUseCapCurve())
        return refuse(
            "Reactive power limits are modeled using a user-defined capability curve");
      break;
    case f::GenParFac:
      // A participation factor matters only while the generator is on AGC.
      if (!GetAGC()) return refuse("Generator is not on AGC");
      return 1;
    case f::GenFixedCost:
      return 1;
    case 103: case 104: case 105: case 106: case f::GenVariableOM: case f::GenExtraOMCost:
    case f::GenExtraFuelCost: case f::GenCostMultiplier:
      // These coefficients belong to the cubic cost model. The two refusals keep "no cost at all"
      // apart from "the other cost model", so the user can see which it is. The bid fields below
      // apply the mirror image of this rule.
      if (costModel_ == KyGenCostNone) return refuse("There is no cost defined for the generator");
      if (costModel_ == KyGenCostPiecewiseLinear)
        return refuse("Cost for generator is modeled using a piece-wise linear cost function");
      return 1;
    case f::GenBidMW:
    case f::GenBidMWHR:
      if (costModel_ == KyGenCostNone) return refuse("There is no cost defined for the generator");
      if (costModel_ == KyGenCostCubic)
        return refuse("Cost for generator is modeled using a cubic cost function");
      return 1;
    case f::GenEnforceMWLimits:
      // This switch on the generator has no effect if its area or the case turns enforcement off.
      // The three tests do not overlap, so each combination gets its own message, and with both on
      // the base answer stands.
      if (areaEnforces && !caseEnforces)
        return refuse("Enforcement of generator MW limits is disabled for the case");
      if (!areaEnforces && caseEnforces)
        return refuse("Enforcement of generator MW limits is disabled for the generator's area");
      if (!areaEnforces && !caseEnforces)
        return refuse("Enforcement of generator MW limits is disabled for the generator's area "
                      "and for the case");
      break;
    case f::GenRMPCT:
      if (TTesSolutionOptions::getSEORemoteRegVarAlloc() == 1) {
        reason = "User-Specified solution option does not use Regulation Percentages to "
                 "allocate Vars.  Vars are being allocated using the [min..max] var range "
                 "instead.";
        return 0;
      }
      break;
    case f::GenXLDCRCC:
      if ((useLDCRCC_ != 0 && GetAVR()) || useLDCRCC_ == 0) return 1;
      return refuse(GetAVR() ? "Generator is not on line drop compensation control"
                             : "Generator is not on AVR control");
    case f::GenUseLDCRCC:
      if (GetAVR()) return 1;
      return refuse("Generator is not on AVR control");
    case f::GenWindPowerFactor:
      // Only the boundary and constant power factor modes use this number; the other modes refuse
      // it.
      if (windMode_ == KyGenWindBoundaryPF || windMode_ == KyGenWindConstantPF) break;
      return refuse("Wind Control Mode does not use the power factor");
    default:
      break;
  }
  return answer;
}

// ---------------------------------------------------------------------------------------
// Entry

bool TGen::PutDataText(std::uint16_t fieldType, const std::string& value,
                       const std::string& extraText, int location) {
  const TGenRow* r = FindOwn(fieldType);
  // Read-only own fields, such as GenID, and locations out of range are handed to the base class
  // instead of being rejected here, so the base class decides the outcome.
  if (!r || r->Level == N || location < 0 || location > r->Highest)
    return TPSShuntObjectWithOPFReserve::PutDataText(fieldType, value, extraText, location);
  const double base = GetDisplaySBase();
  // The present value is passed along as the parser's default. Callers give it in displayed units
  // and divide the result by the base again where the field is stored per unit.
  auto number = [&](double present) { return DotOrLocaleStrToRealDef(value, present); };
  auto single = [&](double present) { return static_cast<float>(number(present)); };
  TPowerSystem* ps = GetCase();
  switch (fieldType) {
    case f::GenStatus:
      SetStatus(UpperTrim(value) == "CLOSED" ? 1 : 0);
      break;
    case f::GenMW: {
      // The old output must be read before SetMW, because the test below compares against it. When
      // the environment option is on, a real change takes the generator off AGC. With a base of
      // 100 and a tolerance of 0.001, going from 50 to 50.05 leaves AGC alone, while going to 51
      // turns it off.
      const double old = GetMW(false);
      const double x = number(old * base) / base;
      SetMW(static_cast<float>(x));
      if (TTesEnvironmentOptions::getGenAGCAble() &&
          std::fabs(x - old) * base >
              static_cast<double>(TTesSolutionOptions::getConvergenceTol()) * base)
        SetAGC(false);
      break;
    }
    case f::GenMWMin: SetMWMin(static_cast<float>(number(mwMin_ * base) / base)); break;
    case f::GenMWMax: SetMWMax(static_cast<float>(number(mwMax_ * base) / base)); break;
    case f::GenMVR: SetMvar(static_cast<float>(number(GetMvar(false) * base) / base)); break;
    case f::GenMVRMin: SetMvarMin(static_cast<float>(number(mvarMin_ * base) / base)); break;
    case f::GenMVRMax: SetMvarMax(static_cast<float>(number(mvarMax_ * base) / base)); break;
    case f::GenParFac:
      if (location == 0) {
        parFac_ = single(parFac_);
      } else {
        const char c = FirstLetter(value);
        // Blank text, or a word starting with N or S, stores -1, the mark for "same". Any negative
        // number is also turned into exactly -1, so that one value stands for the mark.
        if (c == '\0' || c == 'N' || c == 'S') parFac2_ = -1;
        else parFac2_ = std::max(-1.0F, single(parFac2_) < 0 ? -1.0F : single(parFac2_));
      }
      break;
    case f::GenVoltSet: {
      const double x = number(voltSet_);
      // Only a positive setpoint is accepted, and it is copied to the other generators on the bus
      // so that they all hold the same voltage target. A refusal returns before the case is marked
      // modified.
      if (x > 0) {
        SetVoltSetpoint(static_cast<float>(x));
        if (TBus* bus = GetBus())
          for (TGen* other : bus->Generators())
            if (other && other != this) other->SetVoltSetpoint(static_cast<float>(x));
      } else {
        // Refused: the value stays and the caller is told so.
        if (ShowPutDataMessages())
          KyShowMessageOK(GetMsgText(
              "Globals", "KYS_Msg_GeneratorVoltagesetpointsmustbeapositivevalueValue"));
        return false;
      }
      break;
    }
    case f::GenAGCAble: SetAGC(TextToBoolean(value)); break;
    case f::GenAVRAble: SetAVR(TextToBoolean(value)); break;
    case 103: case 104: case 105: case 106: {
      // Maps 103 to 106 onto coefficients 0 to 3, so 105 sets coefficient 2.
      const int k = fieldType - 103;
      SetIOCoefficient(k, single(GetIOCoefficient(k)));
      break;
    }
    case f::GenFuelCost: {
      const double x = number(fuelCost_);
      // Changes of 0.001 or less are ignored: going from 2.0 to 2.0005 does not call SetFuelCost,
      // while going to 2.01 does.
      if (std::fabs(x - fuelCost_) > 0.001) SetFuelCost(true, static_cast<float>(x));
      break;
    }
    case f::GenEnforceMWLimits: SetEnforceMWLimits(TextToBoolean(value)); break;
    case f::GenCostModel: {
      const char c = FirstLetter(value);
      // Only P and C select a cost model. Anything else, including blank text, sets the model to
      // none.
      SetCostModel(c == 'P' ? KyGenCostPiecewiseLinear : c == 'C' ? KyGenCostCubic : KyGenCostNone);
      break;
    }
    case f::GenFixedCost: fixedCost_ = single(fixedCost_); break;
    case f::GenVariableOM: variableOM_ = single(variableOM_); break;
    case f::GenExtraOMCost: extraOMCost_ = single(extraOMCost_); break;
    case f::GenExtraFuelCost: extraFuelCost_ = single(extraFuelCost_); break;
    case f::GenCostMultiplier: costMultiplier_ = single(costMultiplier_); break;
    case f::GenBidMW:
    case f::GenBidMWHR: {
      bool ok = false;
      const double x = DotOrLocaleStrToRealCheck(value, ok, 0);
      // Text that is not a number leaves the curve alone. It returns true, so the caller sees no
      // failure, and it returns before the case is marked modified.
      if (!ok) return true;
      // The MW is divided by the base because points are stored per unit, while the price is
      // stored as entered. The generator is passed along with the chain only when setting the MW.
      if (fieldType == f::GenBidMW) TGenBid::SetNthMW(this, bid_, x / base, location + 1);
      else TGenBid::SetNthPrice(bid_, location + 1, x);
      break;
    }
    case f::GenCostCurvePoints: {
      const int n = ShortStrToIntDef(value, TGenBid::ChainCount(bid_));
      if (n <= 0) {
        if (ShowPutDataMessages())
          KyShowMessageOK(GetMsgText(
              "Globals", "KYS_Msg_PiecewiseLinearcostcurvemusthaveatleastonepoint"));
        return false;  // refused: the curve stays
      }
      // The curve is resized only under the piecewise linear model; under another model a positive
      // count is accepted without touching the curve. When it grows, each new point starts at the
      // MW of the present last point, so two points ending at 0.8 and a count of 4 add points 3
      // and 4 at 0.8. When it shrinks, the loop does not run.
      if (costModel_ == KyGenCostPiecewiseLinear) {
        const int count = TGenBid::ChainCount(bid_);
        if (n < count) TGenBid::Truncate(bid_, n);
        double lastMW = 0;
        if (TGenBid* last = TGenBid::GetNthPoint(bid_, count)) lastMW = last->GetMW();
        for (int k = count + 1; k <= n; ++k) TGenBid::SetNthMW(this, bid_, lastMW, k);
      }
      break;
    }
    case f::GenLPMW: {
      const char c = FirstLetter(value);
      // Blank text keeps the setting. Otherwise N stores 0, Y stores 2 and any other letter stores
      // 1, the "If Agcable" state, so the index agrees with kLPMWText.
      if (c != '\0') lpMW_ = c == 'N' ? 0 : c == 'Y' ? 2 : 1;
      break;
    }
    case f::GenRegNum: {
      const std::int32_t n = ShortStrToIntDef(value, -1);
      // The regulated bus changes only if the number is positive and the case has a bus with that
      // number; otherwise the present one stays.
      if (ps && n > 0)
        if (TBus* b = ps->GetBusByNumber(n)) SetRegBus(b);
      break;
    }
    case f::GenRMPCT: {
      // Parsed once, before the loop, so every generator on the bus receives the same percentage.
      // The loop includes this generator too, and the call after it covers a generator without a
      // bus.
      const float x = single(rmpct_);
      if (TBus* bus = GetBus()) {
        for (TGen* other : bus->Generators())
          if (other) other->SetRMPCT(x);
      }
      SetRMPCT(x);
      break;
    }
    case f::GenZR: case f::GenZX: case f::GenStepR: case f::GenStepX: case f::GenStepTap: {
      const auto k = static_cast<std::size_t>(fieldType - f::GenZR);
      impedance_[k] = single(impedance_[k]);
      break;
    }
    case f::GenMVABase: mvaBase_ = single(mvaBase_); break;
    case f::CTGMakeUpGen: {
      const char c = FirstLetter(value);
      // Blank text or a word starting with N clears the amount by storing -1, the mark that
      // SGGetValue reads as not set.
      if (c == '\0' || c == 'N') {
        ctgMakeUpGen_ = -1;
        break;
      }
      if (location == 0) {
        const double x = number(ctgMakeUpGen_ * base) / base;
        ctgMakeUpGen_ = x < 0 ? -1.0F : static_cast<float>(x);
      } else {
        const double pct = number(ctgMakeUpGen_ > 0 && mwMax_ > 0
                                      ? ctgMakeUpGen_ / mwMax_ * 100.0
                                      : 0.0);
        // Location 1 is entered as a percentage of maximum MW and stored per unit: 40 with mwMax_
        // of 2.0 stores 0.8, which reads back as 80 MW with a base of 100. A negative percentage
        // clears the amount.
        ctgMakeUpGen_ = pct < 0 ? -1.0F : static_cast<float>(pct / 100.0 * mwMax_);
      }
      break;
    }
    case f::GenUseCapCurve: SetUseCapCurve(TextToBoolean(value)); break;
    case f::GenXLDCRCC: SetLDCX(single(xLDCRCC_)); break;
    case f::GenUseLDCRCC: {
      const char c = FirstLetter(value);
      // Stores NO as 0, YES as 1 and PostCTG as 2, matching kLDCText. Blank or unknown text
      // changes nothing.
      if (c == 'N') useLDCRCC_ = 0;
      else if (c == 'P') useLDCRCC_ = 2;
      else if (c == 'Y') useLDCRCC_ = 1;
      break;
    }
    case f::GenPostCTGPreventAGC: {
      const char c = FirstLetter(value);
      // R stores 2, Y stores 1 and any other letter stores 0, while blank text keeps the present
      // state.
      if (c != '\0') postCTGPreventAGC_ = c == 'R' ? 2 : c == 'Y' ? 1 : 0;
      break;
    }
    case f::GenMWRampLimit: SetMWRampLimit(location, single(GetMWRampLimit(location))); break;
    case f::GenWindControlMode: {
      const char c = FirstLetter(value);
      // Goes through the setter, and an unrecognised or blank entry leaves the mode as it was.
      if (c == 'B') SetWindControlMode(KyGenWindBoundaryPF);
      else if (c == 'C') SetWindControlMode(KyGenWindConstantPF);
      else if (c == 'F') SetWindControlMode(KyGenWindFollowMinMvar);
      else if (c == 'N') SetWindControlMode(KyGenWindNone);
      break;
    }
    case f::GenWindPowerFactor: SetWindPowerFactor(number(windPF_)); break;
    default:
      // Reached only by an editable own field without a case above. The base class then handles
      // the entry, and its result is returned without marking the case here.
      return TPSShuntObjectWithOPFReserve::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified(*this);
  return true;
}

// The base class gets the first chance, and if it handles the field nothing more happens here.
// Two-state fields are flipped or forced directly, while fields with more states go through cycle.
// A field that neither side knows returns false and leaves the case unmarked.
bool TGen::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                  std::u16string& yesCaption, std::u16string& noCaption,
                  const std::string& text) {
  if (TPSShuntObjectWithOPFReserve::Toggle(fieldType, location, forceOn, forceOff, ask,
                                           yesCaption, noCaption, text))
    return true;
  auto toggled = [&](bool v) { return KyToggledBoolean(v, forceOn, forceOff); };
  // A multi-state field: the next value's text as caption, then advance or apply the text.
  auto cycle = [&](const char* nextText, auto advance) {
    ask = true;
    yesCaption = UTF8ToWide(nextText);
    // Both force flags together mean a query: the caller gets the caption of the next state, and
    // the state itself is not changed. With forceOn alone the caller's text is applied through
    // PutDataText, and otherwise the field advances to the next state.
    if (forceOn && forceOff) return;
    if (forceOn) PutDataText(fieldType, text, std::string(), location);
    else advance();
  };
  switch (fieldType) {
    case f::GenAGCAble: SetAGC(toggled(GetAGC())); break;
    case f::GenAVRAble: SetAVR(toggled(GetAVR())); break;
    case f::GenEnforceMWLimits: SetEnforceMWLimits(toggled(GetEnforceMWLimits())); break;
    case f::GenUseCapCurve: SetUseCapCurve(toggled(GetUseCapCurve())); break;
    case f::GenStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      // The captions are set in every case, but the status changes only if the call is not a
      // query.
      if (!(forceOn && forceOff)) SetStatus(toggled(status_ == 1) ? 1 : 0);
      break;
    case f::GenCostModel: {
      // None -> Cubic -> Piecewise Linear -> None.
      const std::uint8_t next = costModel_ == KyGenCostNone ? KyGenCostCubic
                                : costModel_ == KyGenCostCubic ? KyGenCostPiecewiseLinear
                                                               : KyGenCostNone;
      cycle(kCostModelText[next], [&] { SetCostModel(next); });
      break;
    }
    case f::GenLPMW: {
      // Steps through the states in table order and wraps around: 0 to 1, 1 to 2 and 2 back to 0.
      const std::uint8_t next = static_cast<std::uint8_t>((lpMW_ + 1) % 3);
      cycle(kLPMWText[next], [&] { lpMW_ = next; });
      break;
    }
    case f::GenUseLDCRCC: {
      // NO -> PostCTG -> YES -> NO.
      const std::uint8_t next = useLDCRCC_ == 0 ? 2 : useLDCRCC_ == 2 ? 1 : 0;
      if (useLDCRCC_ == 0 && (forceOn || forceOff)) {
        ask = true;
        yesCaption = UTF8ToWide(kLDCText[next]);
        PutDataText(fieldType, text, std::string(), location);
        break;
      }
      cycle(kLDCText[next], [&] { useLDCRCC_ = next; });
      break;
    }
    case f::GenPostCTGPreventAGC: {
      const std::uint8_t next = static_cast<std::uint8_t>((postCTGPreventAGC_ + 1) % 3);
      cycle(kPreventAGCText[next], [&] { postCTGPreventAGC_ = next; });
      // Outside a query this field does not ask for confirmation, so the flag and caption that
      // cycle has just set are overwritten. This must therefore come after the cycle call.
      if (!(forceOn && forceOff)) {
        ask = false;
        yesCaption = u"&Yes";
      }
      break;
    }
    case f::GenWindControlMode: {
      // Four modes, so the step wraps from 3 back to 0, and next remains a valid index into
      // kWindText.
      const std::uint8_t next = static_cast<std::uint8_t>((windMode_ + 1) % 4);
      if (windMode_ == KyGenWindBoundaryPF && (forceOn || forceOff)) {
        ask = true;
        yesCaption = UTF8ToWide(kWindText[next]);
        PutDataText(fieldType, text, std::string(), location);
        break;
      }
      cycle(kWindText[next], [&] { SetWindControlMode(next); });
      break;
    }
    default:
      return false;
  }
  MarkModified(*this);
  return true;
}

}  // namespace ky
