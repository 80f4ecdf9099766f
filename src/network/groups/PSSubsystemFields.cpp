// The field protocol of subsystems: their name, number and flags, their counts and totals
// (powers shown times the display MVA base, in the case's display mode), and the captions
// that name the summed device class.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/PSSubsystem.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The name has two uses that must stay in step: StaticClass registers the descriptor under it, and
// KeyText looks up the stored texts with it.
constexpr std::string_view kTypeName = "PSSubsystem";

// The third argument is the highest location a field offers. The shunt powers have 3, which gives
// the locations 0 to 3 that SGGetValue reads as total, switched, bus and line. Rows marked E are
// the name and the three flags, the same four fields that PutDataText stores.
std::vector<TKyFieldDef> SubsystemRows() {
  using K = TKyFieldValueType;
  constexpr int N = KyAuthorityNever;
  constexpr int E = KyAuthorityEditable;
  std::vector<TKyFieldDef> rows = {
      ElementFieldRow(KyFieldOwnerNum, K::Integer, 0, N),
      ElementFieldRow(KyFieldOwnerName, K::Text, 0, E),
      ElementFieldRow(KyFieldBGDisplayFilter, K::Text, 0, E),
      ElementFieldRow(KyFieldBGScale, K::Text, 0, E),
      ElementFieldRow(KyFieldTimeDomainSelected, K::Text, 0, E),
      ElementFieldRow(KyFieldBGMinBusNum, K::Integer, 0, N),
      ElementFieldRow(KyFieldBGMaxBusNum, K::Integer, 0, N),
      ElementFieldRow(KyFieldBGShuntMW, K::Real, 3, N),
      ElementFieldRow(KyFieldBGShuntMVR, K::Real, 3, N),
      ElementFieldRow(KyFieldBusMCMW, K::Real, 1, N),
  };
  // Counts, sums and costs are worked out on request, so they have one location and no editing.
  // The counts are Real rows too, which sends them through the decimal formatting in
  // SGGetFieldText instead of the integer one.
  for (std::uint16_t t : {KyFieldNumItemsOwned, KyFieldNumBusesOwned, KyFieldNumLoadsOwned,
                          KyFieldNumGensOwned, KyFieldNumLinesOwned, KyFieldLoadMW, KyFieldLoadMVR,
                          KyFieldGenMW, KyFieldGenMVR, KyFieldGenMWMax, KyFieldGenMWMin,
                          KyFieldGenMVRMax, KyFieldGenMVRMin, KyFieldLineLossMW, KyFieldLineLossMVR,
                          KyFieldSSMaxMVR, KyFieldSSMinMVR, KyFieldGenProdCost,
                          KyFieldGenProdCostUnscaled, KyFieldGenLMPProfitUnscaled,
                          KyFieldGenLMPProfitScaled})
    rows.push_back(ElementFieldRow(t, K::Real, 0, N));
  for (std::uint16_t t : {KyFieldBGLambdaAvg, KyFieldBGLambdaSD, KyFieldBGLambdaMax, KyFieldBGLambdaMin})
    rows.push_back(ElementFieldRow(t, K::Real, 2, N));
  return rows;
}

// Fields that SGGetValue multiplies by the display base. A new power field needs an entry here as
// well as a case there, or it would come out without the multiplication.
bool IsPowerField(std::uint16_t t) {
  switch (t) {
    case KyFieldLoadMW: case KyFieldLoadMVR: case KyFieldGenMW: case KyFieldGenMVR:
    case KyFieldGenMWMax: case KyFieldGenMWMin: case KyFieldGenMVRMax: case KyFieldGenMVRMin:
    case KyFieldLineLossMW: case KyFieldLineLossMVR: case KyFieldBGShuntMW: case KyFieldBGShuntMVR:
    case KyFieldSSMaxMVR: case KyFieldSSMinMVR: return true;
    default: return false;
  }
}

// These are the fields Toggle handles itself. Its last branch takes whatever is not one of the
// first two, so a flag added here also needs its own branch there, and its own cases in
// SGGetFieldText and PutDataText.
bool IsBooleanField(std::uint16_t t) {
  return t == KyFieldBGDisplayFilter || t == KyFieldBGScale || t == KyFieldTimeDomainSelected;
}

// The key whose text a summed device field puts before the device class's own text, and that
// class; none for other fields.
struct TSumPrefix {
  // Null means that the field has no prefix; SubsystemText tests this before it touches Device,
  // which is set whenever Key is.
  const char* Key = nullptr;
  const TKyObjectClass* Device = nullptr;
};

// Shunt and lambda fields are left to the default, because their captions vary by location and
// SubsystemText builds them separately.
TSumPrefix SumPrefixOf(std::uint16_t t) {
  switch (t) {
    case KyFieldLoadMW:
    case KyFieldLoadMVR: return {"SumOfLoad", &TBusLoad::StaticClass()};
    case KyFieldGenMW: case KyFieldGenMVR: case KyFieldGenMWMax: case KyFieldGenMWMin:
    case KyFieldGenMVRMax: case KyFieldGenMVRMin: case KyFieldGenProdCost:
    case KyFieldGenProdCostUnscaled: case KyFieldGenLMPProfitUnscaled:
    case KyFieldGenLMPProfitScaled: return {"SumOfGen", &TGen::StaticClass()};
    case KyFieldLineLossMW:
    case KyFieldLineLossMVR: return {"SumOfBranch", &TTRLine::StaticClass()};
    default: return {};
  }
}

// A subsystem's own text of a key (kind 0 caption, 1 header, 2 description).
std::u16string KeyText(int kind, std::string_view key) {
  return StoredFieldTextOr(kind, kTypeName, key, u"");
}

// Kind 0 caption, 1 header, 2 description of a field at a location; Base is the text the
// rows give (empty when the type does not offer the field).
std::u16string SubsystemText(int kind, std::uint16_t t, int location, std::u16string base) {
  // An empty base has to stay empty: adding a prefix would make a field or location that is not
  // offered look as if it were.
  if (base.empty()) return base;
  if (const TSumPrefix prefix = SumPrefixOf(t); prefix.Key) {
    std::u16string device;
    // The device class needs somewhere to write its highest location. The value is dropped, since
    // the caller's highest location comes from the subsystem's own inherited call.
    int highest = 0;
    if (kind == 0)
      device = prefix.Device->SGGetFieldAvail(t, 0, highest, nullptr);
    else if (kind == 1)
      device = prefix.Device->SGGetColHeader(t, 0, nullptr);
    else
      device = prefix.Device->sgGetFieldDescription(t, 0);
    // For KyFieldGenMW the result is the SumOfGen text followed by what the generator class calls
    // the same field. If that class has no text for it, the subsystem's own base text follows the
    // prefix instead.
    return KeyText(kind, prefix.Key) + (device.empty() ? base : device);
  }
  // Location 0 is the total and keeps the plain base text. Location 1 takes kParts[0], the
  // switched part, so the order here must match byLocation in SGGetValue.
  if ((t == KyFieldBGShuntMW || t == KyFieldBGShuntMVR) && location >= 1 && location <= 3) {
    static constexpr const char* kParts[] = {"Switched", "Bus", "Line"};
    return base + u" " + KeyText(kind, kParts[location - 1]);
  }
  // The range test covers the four lambda fields as long as KyFieldBGLambdaAvg has the lowest and
  // KyFieldBGLambdaMin the highest of their numbers.
  if (t >= KyFieldBGLambdaAvg && t <= KyFieldBGLambdaMin && location >= 0 && location <= 2) {
    static constexpr const char* kPlaces[] = {"Bus", "Load", "Gen"};
    return base + KeyText(kind, kPlaces[location]);
  }
  return base;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

std::u16string TPSSubsystemClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                  int& highestLocation,
                                                  const IKyObjectDataModel* model) const {
  return SubsystemText(
      0, fieldType, location,
      TNamedElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model));
}

std::u16string TPSSubsystemClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                 const IKyObjectDataModel* model) const {
  return SubsystemText(1, fieldType, location,
                       TNamedElementClass::SGGetColHeader(fieldType, location, model));
}

std::u16string TPSSubsystemClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                        int location) const {
  return SubsystemText(2, fieldType, location,
                       TNamedElementClass::sgGetFieldDescription(fieldType, location));
}

void TPSSubsystemClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TNamedElementClass::GetListOfCommonlyUsedFieldTypes(list);
  for (std::uint16_t t : {KyFieldOwnerNum, KyFieldOwnerName, KyFieldLoadMW, KyFieldLoadMVR,
                          KyFieldGenMW, KyFieldGenMVR})
    list.AddField(t, 0);
}

const TPSSubsystemClass& TPSSubsystem::StaticClass() {
  // Built once, on the first call. The lambda reaches the parent descriptor through its own
  // StaticClass, so the parent exists before this class is constructed, whatever the order of
  // static initialization.
  static const TPSSubsystemClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TPSSubsystem";
    spec.Parent = &TPSElement::StaticClass();
    spec.Fields = SubsystemRows();
    return spec;
  }(), std::string(kTypeName), u"Subsystem", u"Aggregations");
  return cls;
}

const TKyObjectClass& TPSSubsystem::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Values

long double TPSSubsystem::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                     bool& valid) const {
  valid = true;
  // For a subsystem the mode argument selects the kind that the count and sum methods work with;
  // SGGetFieldText passes DisplayKind() for it.
  const int kind = mode;
  // Cases that return leave the method unscaled: numbers, counts, costs, profits and lambdas.
  // Cases that set value and break go on to the base multiplication at the end.
  double value = 0;
  switch (fieldType) {
    case KyFieldOwnerNum: return number_;
    case KyFieldNumItemsOwned: return GetNumDevices(kind);
    case KyFieldNumBusesOwned: return GetNumBuses(kind);
    case KyFieldNumLoadsOwned: return GetNumLoads(kind);
    case KyFieldNumGensOwned: return GetNumGens(kind);
    case KyFieldNumLinesOwned: return GetNumLines(kind);
    case KyFieldBGMinBusNum: return GetMinBusNumber();
    case KyFieldBGMaxBusNum: return GetMaxBusNumber();
    // The first argument is 1 for MW and 2 for Mvar, here as in GetGenOf, GetLossOf and
    // GetShuntOf.
    case KyFieldLoadMW: value = GetLoadOf(1, kind); break;
    case KyFieldLoadMVR: value = GetLoadOf(2, kind); break;
    case KyFieldGenMW: value = GetGenOf(1, kind); break;
    case KyFieldGenMVR: value = GetGenOf(2, kind); break;
    case KyFieldGenMWMax: value = GetGenMWMaxOf(kind); break;
    case KyFieldGenMWMin: value = GetGenMWMinOf(kind); break;
    case KyFieldGenMVRMax: value = GetGenMvarMaxOf(kind); break;
    case KyFieldGenMVRMin: value = GetGenMvarMinOf(kind); break;
    case KyFieldLineLossMW: value = GetLossOf(1, kind); break;
    case KyFieldLineLossMVR: value = GetLossOf(2, kind); break;
    case KyFieldBGShuntMW:
    case KyFieldBGShuntMVR: {
      if (location < 0 || location > 3) {
        valid = false;
        return 0;
      }
      const TShuntParts parts = GetShuntOf(fieldType == KyFieldBGShuntMW ? 1 : 2, kind);
      const double byLocation[] = {parts.Total, parts.Switched, parts.Bus, parts.Line};
      value = byLocation[location];
      break;
    }
    case KyFieldSSMaxMVR: value = GetSwitchedShuntLimitSum(kind, true); break;
    case KyFieldSSMinMVR: value = GetSwitchedShuntLimitSum(kind, false); break;
    case KyFieldGenProdCost: return GetProductionCostOf(kind, true);
    case KyFieldGenProdCostUnscaled: return GetProductionCostOf(kind, false);
    case KyFieldGenLMPProfitUnscaled: return GetProfitOf(kind, false);
    case KyFieldGenLMPProfitScaled: return GetProfitOf(kind, true);
    case KyFieldBusMCMW: return GetWeightedMarginalCostOf(kind, location);
    case KyFieldBGLambdaAvg: return GetLambdaAvgOf(kind, location);
    case KyFieldBGLambdaSD: return GetLambdaSDOf(kind, location);
    case KyFieldBGLambdaMax: return GetLambdaMaxOf(kind, location);
    case KyFieldBGLambdaMin: return GetLambdaMinOf(kind, location);
    // valid is cleared before the parent is asked, so an unknown field stays invalid unless the
    // parent sets it.
    default: valid = false; return TPSElement::SGGetValue(fieldType, location, mode, valid);
  }
  // A load sum of 1.5 with a display base of 100 gives 150.
  return IsPowerField(fieldType) ? value * GetDisplaySBase() : value;
}

std::string TPSSubsystem::SGGetFieldText(std::uint16_t fieldType, int location,
                                         std::uint8_t width, std::uint8_t decimals,
                                         int reserved) const {
  // The name and the flags have no case in SGGetValue, so their text is answered before the
  // numeric path starts.
  switch (fieldType) {
    case KyFieldOwnerName: return name_;
    case KyFieldBGDisplayFilter: return KyBooleanToYesNo(GetShown());
    case KyFieldBGScale: return KyBooleanToYesNo(scale_);
    case KyFieldTimeDomainSelected: return KyBooleanToYesNo(timeDomainSelected_);
    default: break;
  }
  // Only fields declared by this class are formatted here; an inherited field goes to the parent,
  // even if FindFieldDef finds a row for it.
  const TKyFieldDef* def = StaticClass().FindFieldDef(fieldType);
  if (!def || StaticClass().FieldDeclaringClass(fieldType) != &StaticClass())
    return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  bool valid = false;
  const long double value = SGGetValue(fieldType, location, DisplayKind(), valid);
  // A shunt power at location 4, for example, gives an empty text rather than a zero.
  if (!valid) return {};
  // Integer rows are the subsystem number and the lowest and highest bus number; they ignore
  // decimals.
  if (def->ValueType == TKyFieldValueType::Integer)
    return IntToStrWidth(static_cast<std::int32_t>(std::lround(static_cast<double>(value))), width);
  return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
}

bool TPSSubsystem::PutDataText(std::uint16_t fieldType, const std::string& value,
                               const std::string& extraText, int location) {
  switch (fieldType) {
    case KyFieldOwnerName: name_ = value; break;
    case KyFieldBGDisplayFilter: SetShown(TextToBoolean(value)); break;
    case KyFieldBGScale: scale_ = TextToBoolean(value); break;
    case KyFieldTimeDomainSelected: timeDomainSelected_ = TextToBoolean(value); break;
    default: return TPSElement::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified();
  return true;
}

bool TPSSubsystem::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                          bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                          const std::string& text) {
  if (!IsBooleanField(fieldType))
    return TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                              text);
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  if (fieldType == KyFieldBGDisplayFilter)
    SetShown(KyToggledBoolean(GetShown(), forceOn, forceOff));
  else if (fieldType == KyFieldBGScale)
    scale_ = KyToggledBoolean(scale_, forceOn, forceOff);
  else
    timeDomainSelected_ = KyToggledBoolean(timeDomainSelected_, forceOn, forceOff);
  // A query only wants the captions, so it must not mark the case as changed.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified();
  return true;
}

}  // namespace ky
