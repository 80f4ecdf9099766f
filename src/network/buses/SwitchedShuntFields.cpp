// The field protocol of a switched shunt: offered fields, captions, values by view, texts,
// entry, toggles, applicability and limit marks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "network/ge/GEDeviceRecords.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ElementFieldRow.h"
#include "network/FaultFieldValues.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/BasicObj.h"
#include "network/ElementFieldText.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "objects/StatusText.h"

namespace ky {

namespace {

// Drives a switched shunt through numbered fields: which ones are offered, what they show, and
// what typing or toggling does. A field is a number plus a location; OwnHighest tells whether it
// is the shunt's own, and other numbers go to the GE records, the bus or the base class. Stored
// power is divided by GetDisplaySBase, so reading multiplies by it and PutDataText divides again.
// View 1 shows the base-case record and view 2 the difference from it, while entry writes to the
// present shunt. Toggle reuses PutDataText for some fields, and accepted edits normally end in
// MarkModified.
constexpr std::string_view kShuntType = "Shunt";

namespace switched_shunt_field {
// Latitude and Longitude are kept out of SwitchedShuntFieldsIsBusField: their captions come from
// the base class, while SGGetValue and SGGetFieldText still read them from the bus.
constexpr std::uint16_t BusNum = 1, BusName = 2, BusPUVolt = 3, BusKVVolt = 4, BusNomVolt = 5,
                        OwnerNum = 304, OwnerName = 305, IslandNumber = 435, SubNum = 453,
                        SubName = 454, SubID = 455, BusNameNomVolt = 980, Latitude = 1526,
                        Longitude = 1527;
// Three groups are tested by range further down: SSStatus to SSDEV, UseContinuousElement to
// ContinuousElementSusceptance, and PVMonFirst to PVMonLast. A constant added with a number inside
// one of them is caught by those tests. Own numbers must also stay below 3000, where
// SwitchedShuntFieldRows stops looking.
constexpr std::uint16_t SSStatus = 81, SSCMode = 82, SSAMVR = 83, SSNMVR = 84, SSVHigh = 85,
                        SSVLow = 86, SSRegVolt = 87, SSRegNum = 88, SSRegName = 89, SSDEV = 90,
                        SSMaxMVR = 283, SSMinMVR = 284, SSGenericSensQ = 285, SSVRange = 359,
                        BusPout = 361, BusObjectOnline = 362, SSBlockNumSteps = 443,
                        SSBlockMVarPerStep = 444, ABCSShuntI = 555, ABCSShuntAngle = 556,
                        ShuntID = 957, SSAMW = 958, SSNMW = 959, SSRegulates = 974,
                        UseContinuousElement = 1053, FullCapacitySwitch = 1054,
                        DesiredVoltage = 1055, ContinuousElementSusceptance = 1056,
                        UseVdesiredHigh = 1139, PVMonFirst = 1341, PVMonLast = 1346,
                        PVTrackLimits = 1617, QVTrackLimits = 1618, SSInnerPFLoop = 1644,
                        SSSeqBlockMvarPerStep = 2671;
// The bus field a shunt's sensitivity is scaled from.
constexpr std::uint16_t BusgenericSensQ = 271;
}  // namespace switched_shunt_field

// These fields exist at location 0 only. The set shares no number with OwnHighest, so a field is
// either the bus's or the shunt's.
bool SwitchedShuntFieldsIsBusField(std::uint16_t t) {
  switch (t) {
    case switched_shunt_field::BusNum: case switched_shunt_field::BusName: case switched_shunt_field::BusPUVolt: case switched_shunt_field::BusKVVolt: case switched_shunt_field::BusNomVolt:
    case switched_shunt_field::OwnerNum: case switched_shunt_field::OwnerName: case switched_shunt_field::IslandNumber: case switched_shunt_field::SubNum: case switched_shunt_field::SubName:
    case switched_shunt_field::SubID: case switched_shunt_field::BusNameNomVolt:
      return true;
    default:
      return false;
  }
}

// The six numbers stand for monitor flags 1 to 6, found by subtracting PVMonFirst and adding 1:
// field 1343 is flag 3.
bool IsPVMon(std::uint16_t t) { return t >= switched_shunt_field::PVMonFirst && t <= switched_shunt_field::PVMonLast; }

// Highest location of an own field; -1 when the field is not the shunt's own.
int OwnHighest(std::uint16_t t) {
  // The result is an index, not a count: 9 means ten blocks, 2 means the three phases, 7 means
  // eight sequence blocks.
  switch (t) {
    case switched_shunt_field::SSBlockNumSteps: case switched_shunt_field::SSBlockMVarPerStep: return 9;
    case switched_shunt_field::ABCSShuntI: case switched_shunt_field::ABCSShuntAngle: return 2;
    case switched_shunt_field::DesiredVoltage: case switched_shunt_field::ContinuousElementSusceptance: return 1;
    case switched_shunt_field::SSSeqBlockMvarPerStep: return 7;
    // For these two fields a location is a point of a run, which can go past 0. SGGetColHeader and
    // SGGetFieldText therefore handle them before they reach code that relies on this number.
    case switched_shunt_field::PVTrackLimits: case switched_shunt_field::QVTrackLimits: return 0;
    default: break;
  }
  // The range covers the ten numbers 81 to 90; everything in this test has a single value at
  // location 0.
  if ((t >= switched_shunt_field::SSStatus && t <= switched_shunt_field::SSDEV) || t == switched_shunt_field::SSMaxMVR || t == switched_shunt_field::SSMinMVR ||
      t == switched_shunt_field::SSGenericSensQ || t == switched_shunt_field::SSVRange || t == switched_shunt_field::BusPout ||
      t == switched_shunt_field::BusObjectOnline || t == switched_shunt_field::ShuntID || t == switched_shunt_field::SSAMW || t == switched_shunt_field::SSNMW ||
      t == switched_shunt_field::SSRegulates || t == switched_shunt_field::UseContinuousElement || t == switched_shunt_field::FullCapacitySwitch ||
      t == switched_shunt_field::UseVdesiredHigh || t == switched_shunt_field::SSInnerPFLoop || IsPVMon(t))
    return 0;
  // Callers take a negative answer as the sign to pass the field on to the base class.
  return -1;
}

// Decides the authority given in the field rows and by EnterAuthorityLevel. BusNum and SSAMVR are
// not listed, so they are reported as never editable, though PutDataText has a branch for each.
bool IsEnterable(std::uint16_t t) {
  switch (t) {
    case switched_shunt_field::SSStatus: case switched_shunt_field::SSCMode: case switched_shunt_field::SSNMVR: case switched_shunt_field::SSVHigh: case switched_shunt_field::SSVLow:
    case switched_shunt_field::SSRegNum: case switched_shunt_field::SSBlockNumSteps: case switched_shunt_field::SSBlockMVarPerStep: case switched_shunt_field::SSNMW:
    case switched_shunt_field::SSRegulates: case switched_shunt_field::UseContinuousElement: case switched_shunt_field::FullCapacitySwitch:
    case switched_shunt_field::DesiredVoltage: case switched_shunt_field::ContinuousElementSusceptance: case switched_shunt_field::UseVdesiredHigh:
    case switched_shunt_field::SSInnerPFLoop: case switched_shunt_field::SSSeqBlockMvarPerStep:
      return true;
    default:
      return IsPVMon(t);
  }
}

// The variable name of the field is the key under which its stored texts are looked up, together
// with kShuntType.
std::string SwitchedShuntFieldsVar(std::uint16_t t) { return std::string(KyFieldCapRec(t).VariableName); }
// The column header of an own field: the stored text, else the field table's caption.
std::u16string SwitchedShuntFieldsOwnHeader(std::uint16_t t) { return StoredFieldTextOr(1, kShuntType, SwitchedShuntFieldsVar(t), FieldTypeCaption(t)); }
// The callers use kind 0 for the caption and kind 2 for the description; the column header above
// is kind 1. A field without a stored text falls back to its field table caption.
std::u16string SwitchedShuntFieldsOwnText(int kind, std::uint16_t t) {
  return StoredFieldTextOr(kind, kShuntType, SwitchedShuntFieldsVar(t), FieldTypeCaption(t));
}

// Tells apart the columns of a field with several locations. Blocks count from 1 for the reader,
// so location 2 of SSBlockNumSteps ends in " 3".
std::u16string LocationSuffix(std::uint16_t t, int location) {
  switch (t) {
    case switched_shunt_field::SSBlockNumSteps: case switched_shunt_field::SSBlockMVarPerStep: case switched_shunt_field::SSSeqBlockMvarPerStep:
      return u" " + UTF8ToWide(std::to_string(location + 1));
    case switched_shunt_field::ABCSShuntI: case switched_shunt_field::ABCSShuntAngle: {
      static const char16_t* const s[] = {u" A", u" B", u" C"};
      return location >= 0 && location <= 2 ? s[location] : u"";
    }
    case switched_shunt_field::DesiredVoltage: case switched_shunt_field::ContinuousElementSusceptance:
      // Location 0 keeps the plain caption and location 1 gets ":1", unlike the blocks, which
      // number their first location too.
      return location > 0 ? u":" + UTF8ToWide(std::to_string(location)) : u"";
    default:
      return {};
  }
}

// The wind flag matters only when the shunt does not regulate voltage. PutDataText compares these
// words in upper case, so the letter case may differ between the places that spell them, but the
// words may not.
std::string RegulatesText(std::uint8_t kind, bool wind) {
  if (kind == KySSRegulatesVolt) return "Volt";
  return wind ? "Wind MVar" : "Gen MVAr";
}

// Null means "show the present value": the view is neither 1 nor 2, or the shunt has no base-case
// record of the switched shunt type. Callers test the pointer instead of testing the view again.
const TBCSwitchedSHunt* RecordForView(const TSwitchedSHunt& s, int view) {
  if (view != 1 && view != 2) return nullptr;
  return dynamic_cast<const TBCSwitchedSHunt*>(s.GetBaseCaseRecord());
}

// The texts of the fields that compare with the base case, for a view: the base-case text,
// or in the difference view the present text, "|" and the base-case text when they
// differ. Empty for other fields.
std::string KeyTextOfView(const TSwitchedSHunt& s, std::uint16_t t, int view) {
  const TBCSwitchedSHunt* bc = RecordForView(s, view);
  // In view 2 a shunt now open and closed in the base case reads "Open|Closed"; when both are open
  // it reads just "Open". Without a record the present text is used in any view.
  auto byView = [&](const std::string& present, const std::string& base) {
    if (!bc) return present;
    if (view == 1) return base;
    return present == base ? present : present + "|" + base;
  };
  auto flag = [&](bool present, bool base) {
    if (!bc) return KyBooleanToYesNo(present);
    return view == 1 ? KyBooleanToYesNo(base) : KyBooleansToYesNo(present, base);
  };
  switch (t) {
    case switched_shunt_field::SSStatus:
      // Both arguments are built before byView looks at bc, so the base text has to guard against
      // a null record itself.
      return byView(s.GetStatusByte() == 1 ? "Closed" : "Open", bc && bc->Closed ? "Closed" : "Open");
    case switched_shunt_field::SSCMode:
      return byView(TSwitchedSHunt::ControlModeText(s.GetControlMode()),
                    bc ? TSwitchedSHunt::ControlModeText(bc->ControlMode) : std::string());
    case switched_shunt_field::SSRegulates:
      return byView(RegulatesText(s.GetRegulates(), s.GetWind()),
                    bc ? RegulatesText(bc->Regulates, bc->Wind) : std::string());
    case switched_shunt_field::UseContinuousElement:
      return flag(s.GetUseContinuousElement(), bc && bc->UseContinuousElement);
    case switched_shunt_field::FullCapacitySwitch:
      return flag(s.GetFullCapacitySwitch(), bc && bc->FullCapacitySwitch);
    default:
      // PutDataText relies on this empty text to tell that a field must be compared as a number
      // instead.
      return {};
  }
}

}  // namespace

// A status code not listed here gives an empty text.
std::string TBCSwitchedSHunt::GetLinkStatusText() const {
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 1: return "No Bus";
    case 2: return "No Shunt with ID";
    case 100: return "No Label";
    default: return {};
  }
}

// Builds the row table with the bus fields first and then the own fields in rising number order.
// The authority in each row comes from IsEnterable, so a field made enterable there becomes
// editable here as well.
std::vector<TKyFieldDef> SwitchedShuntFieldRows() {
  std::vector<TKyFieldDef> rows;
  auto add = [&](std::uint16_t t, TKyFieldValueType type, int highest) {
    rows.push_back(ElementFieldRow(t, type, highest,
                                   IsEnterable(t) ? KyAuthorityEditable : KyAuthorityNever));
  };
  using V = TKyFieldValueType;
  for (std::uint16_t t : {switched_shunt_field::BusNum, switched_shunt_field::BusPUVolt, switched_shunt_field::BusKVVolt, switched_shunt_field::BusNomVolt, switched_shunt_field::OwnerNum,
                          switched_shunt_field::IslandNumber, switched_shunt_field::SubNum})
    add(t, V::Real, 0);
  for (std::uint16_t t : {switched_shunt_field::BusName, switched_shunt_field::OwnerName, switched_shunt_field::SubName, switched_shunt_field::SubID, switched_shunt_field::BusNameNomVolt})
    add(t, V::Text, 0);
  // Walks all numbers and lets OwnHighest pick, so an own field needs no second list here. The
  // bound has to stay above the largest own number, now 2671.
  for (std::uint16_t t = 1; t < 3000; ++t) {
    const int highest = OwnHighest(t);
    if (highest < 0) continue;
    // Fields shown as words must be named here, or they get a numeric row although SGGetValue
    // reports no valid number for them. The rest, bus numbers and step counts included, are typed
    // as Real.
    const bool text = t == switched_shunt_field::SSStatus || t == switched_shunt_field::SSCMode || t == switched_shunt_field::SSRegName ||
                      t == switched_shunt_field::BusPout || t == switched_shunt_field::BusObjectOnline || t == switched_shunt_field::ShuntID ||
                      t == switched_shunt_field::SSRegulates || t == switched_shunt_field::UseContinuousElement ||
                      t == switched_shunt_field::FullCapacitySwitch || t == switched_shunt_field::UseVdesiredHigh ||
                      t == switched_shunt_field::SSInnerPFLoop || IsPVMon(t) || t == switched_shunt_field::PVTrackLimits ||
                      t == switched_shunt_field::QVTrackLimits;
    add(t, text ? V::Text : V::Real, highest);
  }
  return rows;
}

// An own field asked for outside its locations gets an empty caption. The GE records are asked
// first, then the bus fields, the own fields and last the base class.
std::u16string TSwitchedSHuntClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                    int& highestLocation,
                                                    const IKyObjectDataModel* model) const {
  // GE EPC fields: from the device's GE records.
  if (IsGERecordField(TGESwitchedShunt::Prototype(), fieldType))
    return GEFieldAvail(TGESwitchedShunt::Prototype(), fieldType, location, highestLocation);
  if (IsGERecordField(TGEShunt::Prototype(), fieldType))
    return GEFieldAvail(TGEShunt::Prototype(), fieldType, location, highestLocation);
  // Set before the branches because the bus fields and a refused location return without touching
  // it.
  highestLocation = 0;
  if (SwitchedShuntFieldsIsBusField(fieldType)) return BusFieldCaption(fieldType, location, model);
  const int highest = OwnHighest(fieldType);
  if (highest >= 0) {
    if (fieldType == switched_shunt_field::PVTrackLimits || fieldType == switched_shunt_field::QVTrackLimits) {
      if (location != 0) return {};
      return SwitchedShuntFieldsOwnText(0, fieldType);
    }
    // The caller still sees highestLocation 0 when the location is refused; the true highest is
    // set only for a location that exists.
    if (location < 0 || location > highest) return {};
    highestLocation = highest;
    return SwitchedShuntFieldsOwnText(0, fieldType) + LocationSuffix(fieldType, location);
  }
  // The base class may overwrite the 0 set above with its own highest location.
  std::u16string caption =
      TPSShuntObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  return caption;
}

std::u16string TSwitchedSHuntClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                   const IKyObjectDataModel* model) const {
  if (IsGERecordField(TGESwitchedShunt::Prototype(), fieldType)) return TGESwitchedShunt::Prototype().ColHeader(fieldType, location);
  if (IsGERecordField(TGEShunt::Prototype(), fieldType)) return TGEShunt::Prototype().ColHeader(fieldType, location);
  if (SwitchedShuntFieldsIsBusField(fieldType)) return BusFieldColHeader(fieldType, model);
  // Must come before the OwnHighest branch, which would accept these fields too and give every run
  // point the same header, as they have no location suffix.
  if (fieldType == switched_shunt_field::PVTrackLimits || fieldType == switched_shunt_field::QVTrackLimits) {
    // Location k: the k-th step value of the last PV (QV) run.
    if (location < 1) return SwitchedShuntFieldsOwnHeader(fieldType);
    float step = 0;
    // A location past the points of the last run has no step value and gets an empty header.
    if (!RunParameterAt(fieldType == switched_shunt_field::PVTrackLimits, location, step)) return {};
    return UTF8ToWide(FormatRealWithDecimals(5, 2, step));
  }
  if (OwnHighest(fieldType) >= 0)
    return SwitchedShuntFieldsOwnHeader(fieldType) + LocationSuffix(fieldType, location);
  return TPSShuntObjectClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TSwitchedSHuntClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                          int location) const {
  if (IsGERecordField(TGESwitchedShunt::Prototype(), fieldType)) return TGESwitchedShunt::Prototype().Description(fieldType, location);
  if (IsGERecordField(TGEShunt::Prototype(), fieldType)) return TGEShunt::Prototype().Description(fieldType, location);
  if (SwitchedShuntFieldsIsBusField(fieldType)) return BusFieldDescription(fieldType);
  // The track-limit fields pass through here at any location with the same description, since
  // LocationSuffix adds nothing for them.
  if (OwnHighest(fieldType) >= 0)
    return SwitchedShuntFieldsOwnText(2, fieldType) + LocationSuffix(fieldType, location);
  return TPSShuntObjectClass::sgGetFieldDescription(fieldType, location);
}

// The actual Mvar is added after the fields the base class lists.
void TSwitchedSHuntClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TPSShuntObjectClass::GetListOfCommonlyUsedFieldTypes(list);
  list.AddField(switched_shunt_field::SSAMVR, 0);
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// Limits, regulated value and desired values are voltages or Mvar, depending on what the shunt
// regulates. With a base of 100, a stored 0.5 shows as 50 when regulating Mvar, while a voltage of
// 1.05 shows unchanged. The present setting decides, also for values read from the base-case
// record.
double BandScale(const TSwitchedSHunt& s) {
  return s.GetRegulates() == KySSRegulatesVolt ? 1.0 : GetDisplaySBase();
}

// Takes a const shunt because only the case is marked. A shunt that belongs to no case is passed
// over.
void MarkModified(const TSwitchedSHunt& s) {
  if (TPowerSystem* ps = s.GetCase()) {
    ps->SetModified(true);
    ps->MarkCaseModified();
  }
}

}  // namespace

long double TSwitchedSHunt::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                       bool& valid) const {
  // Starts false so that each early return below means "no value", whatever number it gives back.
  valid = false;
  TBus* bus = GetBus();
  if (SwitchedShuntFieldsIsBusField(fieldType) || fieldType == switched_shunt_field::Latitude || fieldType == switched_shunt_field::Longitude) {
    // Only the true bus fields insist on location 0; Latitude and Longitude are read from the bus
    // at 0 whatever location is asked.
    if (SwitchedShuntFieldsIsBusField(fieldType) && location != 0) return 0;
    return bus ? bus->SGGetValue(fieldType, 0, mode, valid) : 0.0L;
  }
  const int highest = OwnHighest(fieldType);
  if (highest < 0) return TPSShuntObject::SGGetValue(fieldType, location, mode, valid);
  // From here on the location is known to fit the field, which the indexing further down depends
  // on.
  if (location < 0 || location > highest) return 0;
  const double base = GetDisplaySBase();
  const double band = BandScale(*this);
  // Values the base case keeps read its record in views 1 and 2.
  const TBCSwitchedSHunt* bc = RecordForView(*this, mode);
  // With a present limit of 1.05 and 1.02 in the record, mode 1 gives 1.02 and mode 2 gives 0.03.
  // Scaling comes after the subtraction, so both sides use the same factor.
  auto ofView = [&](double present, double baseValue) {
    if (!bc) return present;
    return mode == 1 ? baseValue : present - baseValue;
  };
  // Worked out for every field, block locations up to 9 included, so it is held to 0 or 1 to stay
  // inside the two desired values.
  const auto loc = static_cast<std::size_t>(location == 1 ? 1 : 0);
  if (fieldType == switched_shunt_field::ABCSShuntI || fieldType == switched_shunt_field::ABCSShuntAngle) {
    // The shunt's share of the bus's fault current.
    double v = 0;
    // Without a bus a null case is handed over and the callback answers false as well. The solver
    // counts phases from 1, hence location + 1 in the callback.
    valid = FaultFieldValue(bus ? bus->GetCase() : nullptr, fieldType == switched_shunt_field::ABCSShuntAngle, true,
                            bus ? bus->GetKnownNomVolt() : 0,
                            [&](const IKyFaultSolver& s, std::complex<double>& z) {
                              return bus && s.ShuntFaultCurrent(*bus, this, location + 1, z);
                            },
                            v);
    return v;
  }
  if (fieldType == switched_shunt_field::SSSeqBlockMvarPerStep) {
    // The zero-sequence Mvar per step of the block, when the bus keeps zero-sequence data
    // for the block.
    const TSShuntSeqData* d = bus ? bus->GetFaultShuntData() : nullptr;
    // The block must exist both in this shunt and in the bus's data, which is shared and may hold
    // a different count. The null test has to come first, as the later ones read d.
    valid = d && location < blockCount_ && location < d->BlockCount && location < 8;
    return valid ? d->BlockB0[static_cast<std::size_t>(location)] * base : 0.0;
  }
  // Assumes success for the cases below. A case that breaks out, or a field without a case,
  // reaches the end, where this is taken back.
  valid = true;
  switch (fieldType) {
    // The first argument picks Mvar (2) or MW (1), the second the nominal instead of the actual
    // output. GetPower is given the mode itself, so these results do not go through ofView.
    case switched_shunt_field::SSAMVR: return GetPower(2, false, mode) * base;
    case switched_shunt_field::SSNMVR: return GetPower(2, true, mode) * base;
    case switched_shunt_field::SSAMW: return GetPower(1, false, mode) * base;
    case switched_shunt_field::SSNMW: return GetPower(1, true, mode) * base;
    case switched_shunt_field::SSVHigh: return ofView(vHigh_, bc ? bc->VHigh : 0) * band;
    case switched_shunt_field::SSVLow: return ofView(vLow_, bc ? bc->VLow : 0) * band;
    case switched_shunt_field::SSVRange: {
      // The difference of the limits as given, without the binary digits of their singles.
      const auto range = [](double high, double low) {
        // As singles, 1.05 and 1.02 differ by 0.02999997; taking the shortest decimal of each
        // first gives 0.03.
        return DoubleOfShortestSingle(static_cast<float>(high)) - DoubleOfShortestSingle(static_cast<float>(low));
      };
      return ofView(range(vHigh_, vLow_), bc ? range(bc->VHigh, bc->VLow) : 0) * band;
    }
    case switched_shunt_field::SSRegVolt: return ofView(GetRegulatedValue(), bc ? bc->RegulatedValue : 0) * band;
    case switched_shunt_field::SSDEV: return GetDeviationOf(mode) * band;
    // A shunt without a regulated bus of its own setting reports the number of the bus it is
    // connected to. The number is the present one in every view, as a difference of bus numbers
    // would mean nothing.
    case switched_shunt_field::SSRegNum: return regBus_ ? regBus_->GetBusNum() : GetBusNumber();
    case switched_shunt_field::SSMaxMVR: return ofView(GetMaxMvar(false), bc ? bc->MaxMvar : 0) * base;
    case switched_shunt_field::SSMinMVR: return ofView(GetMinMvar(false), bc ? bc->MinMvar : 0) * base;
    case switched_shunt_field::SSGenericSensQ: {
      // The last sensitivity per Mvar of the shunt's nominal output: the bus's per Mvar
      // injected (where the bus has one) times V squared.
      if (!bus) break;
      // The bus call sets valid again, so a bus without a sensitivity turns this field invalid
      // too.
      const long double perMvar = bus->SGGetValue(switched_shunt_field::BusgenericSensQ, 0, mode, valid);
      const double v = bus->GetVoltPU();
      // One nominal Mvar injects V squared Mvar. At 1.02 per unit a bus sensitivity of 0.5 becomes
      // 0.5 * 1.0404 = 0.5202.
      return valid ? perMvar * v * v : 0.0L;
    }
    case switched_shunt_field::SSBlockNumSteps:
      // A location past the last block is a valid 0, not a missing value. Steps and Mvar per step
      // come from the present blocks in every view.
      return location < blockCount_ ? blocks_[static_cast<std::size_t>(location)].Steps : 0;
    case switched_shunt_field::SSBlockMVarPerStep:
      return location < blockCount_
                 ? blocks_[static_cast<std::size_t>(location)].MvarPerStep * base
                 : 0.0;
    case switched_shunt_field::DesiredVoltage: return ofView(desired_[loc], bc ? bc->Desired[loc] : 0) * band;
    // Neither base nor band is applied here; PutDataText stores the typed number unscaled to
    // match.
    case switched_shunt_field::ContinuousElementSusceptance:
      return location == 0 ? ofView(continuousMin_, bc ? bc->ContinuousMin : 0)
                           : ofView(continuousMax_, bc ? bc->ContinuousMax : 0);
    default: break;
  }
  // Texts, and results of analyses the case does not hold (sensitivity, fault).
  valid = false;
  return 0;
}

// Finds words directly and sends the remaining own fields through SGGetValue, so the numeric text
// agrees with the value in the same view.
std::string TSwitchedSHunt::SGGetFieldText(std::uint16_t fieldType, int location,
                                           std::uint8_t width, std::uint8_t decimals,
                                           int reserved) const {
  // A shunt that carries no GE record shows empty GE fields.
  if (IsGERecordField(TGESwitchedShunt::Prototype(), fieldType))
    return geSwitchedShunt_ ? geSwitchedShunt_->FieldText(fieldType, location, width, decimals) : std::string();
  if (IsGERecordField(TGEShunt::Prototype(), fieldType))
    return geShunt_ ? geShunt_->FieldText(fieldType, location, width, decimals) : std::string();
  TBus* bus = GetBus();
  if (SwitchedShuntFieldsIsBusField(fieldType) || fieldType == switched_shunt_field::Latitude || fieldType == switched_shunt_field::Longitude) {
    if (SwitchedShuntFieldsIsBusField(fieldType) && location != 0) return {};
    return bus ? bus->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
  }
  // Has to precede the location check below, which would refuse each run point after the first.
  if (fieldType == switched_shunt_field::PVTrackLimits || fieldType == switched_shunt_field::QVTrackLimits) {
    // Location i: the state at the i-th point of the last PV (QV) run.
    const bool pv = fieldType == switched_shunt_field::PVTrackLimits;
    float step = 0;
    if (!RunParameterAt(pv, location, step)) return {};
    return GetTrackStateText(pv ? KyTrackKindPV : KyTrackKindQV, step);
  }
  const int highest = OwnHighest(fieldType);
  if (highest < 0)
    return TPSShuntObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  if (location < 0 || location > highest) return {};
  switch (fieldType) {
    case switched_shunt_field::SSStatus:
    case switched_shunt_field::SSCMode:
    case switched_shunt_field::SSRegulates:
    case switched_shunt_field::UseContinuousElement:
    case switched_shunt_field::FullCapacitySwitch:
      // The view is taken from the model mode, so these texts may hold the "present|base" form
      // that PutDataText recognises when it is written back.
      return KeyTextOfView(*this, fieldType, GetModelMode());
    case switched_shunt_field::SSRegName: {
      // Falls back to the shunt's own bus, as SSRegNum does, so that number and name describe the
      // same bus.
      const TBus* b = regBus_ ? regBus_ : bus;
      return b ? b->GetName() : std::string();
    }
    case switched_shunt_field::BusPout: return GetReportLine(TPowerSystem::UseDCApprox());
    case switched_shunt_field::BusObjectOnline: return KyBooleanToYesNo(IsInService());
    case switched_shunt_field::UseVdesiredHigh: return KyBooleanToYesNo(useVdesiredHigh_);
    case switched_shunt_field::SSInnerPFLoop: return KyBooleanToYesNo(innerPFLoop_);
    case switched_shunt_field::ShuntID: return GetID();
    default: break;
  }
  // Monitor flags are counted from 1, hence the + 1.
  if (IsPVMon(fieldType)) return KyBooleanToYesNo(GetMonitorFlag(fieldType - switched_shunt_field::PVMonFirst + 1));
  bool valid = false;
  const long double value = SGGetValue(fieldType, location, GetModelMode(), valid);
  // An invalid value is shown as an empty text, not as the 0 that comes with it.
  if (!valid) return {};
  // Bus numbers and step counts are whole, so the requested decimals are ignored for them.
  if (fieldType == switched_shunt_field::SSRegNum || fieldType == switched_shunt_field::SSBlockNumSteps)
    return IntToStrWidth(static_cast<std::int32_t>(value), width);
  // Writes a dot as the decimal sign; PutDataText counts decimals from that dot when it checks for
  // unchanged text.
  return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
}

// GE fields are judged by their own rule. An own field that can be entered is editable only at
// locations that exist, and read-only own fields and bus fields are never editable.
int TSwitchedSHunt::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (IsGERecordField(TGESwitchedShunt::Prototype(), fieldType) || IsGERecordField(TGEShunt::Prototype(), fieldType)) return GEAuthority(fieldType, location);
  if (IsEnterable(fieldType)) {
    const int highest = OwnHighest(fieldType);
    return location >= 0 && location <= highest ? KyAuthorityEditable : KyAuthorityNever;
  }
  if (OwnHighest(fieldType) >= 0 || SwitchedShuntFieldsIsBusField(fieldType)) return KyAuthorityNever;
  return TPSShuntObject::EnterAuthorityLevel(fieldType, location);
}

// Narrows the base class's answer: a result of 0 or below is final, and only a positive one goes
// on to the in-service and control-mode tests.
int TSwitchedSHunt::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                  std::string& reason) const {
  int answer = TPSShuntObject::CheckValidity(mode, fieldType, location, reason);
  if (answer <= 0) return answer;
  const TBCSwitchedSHunt* record = baseCase_;
  // Mode 1 asks whether the shunt was online in the base-case record; other modes, or a shunt
  // without a record, look at the present status.
  answer = (mode == 1 && record ? record->Online : status_ == 1) ? 1 : 0;
  if (fieldType == switched_shunt_field::SSCMode) {
    const TArea* area = GetArea();
    // The control mode counts as -1 even for a closed shunt when its area has automatic shunt
    // control off or the solution option for shunts is off.
    if ((area && area->GetAutoSS() == 0) || !TTesSolutionOptions::getChkShunts()) answer = -1;
  }
  // Turns a plain "not in service" 0 into the stronger -1 for this field.
  if (fieldType == switched_shunt_field::SSInnerPFLoop && answer <= 0) answer = -1;
  if (answer <= 0) {
    reason = "Switched shunt is not in-service";
    return answer;
  }
  // A bus shunt is treated like a fixed one: neither has an output that control moves.
  const bool fixedValue =
      controlMode_ == KySSModeFixed || controlMode_ == KySSModeBusShunt;
  // The first range covers SSVHigh to SSDEV, the second the continuous-element and desired-voltage
  // fields. SSNMVR and SSNMW are left out, so the output of a fixed shunt itself stays valid.
  const bool controlField =
      (fieldType >= switched_shunt_field::SSVHigh && fieldType <= switched_shunt_field::SSDEV) || fieldType == switched_shunt_field::SSMaxMVR ||
      fieldType == switched_shunt_field::SSMinMVR || fieldType == switched_shunt_field::SSGenericSensQ || fieldType == switched_shunt_field::SSVRange ||
      fieldType == switched_shunt_field::SSBlockNumSteps || fieldType == switched_shunt_field::SSBlockMVarPerStep ||
      (fieldType >= switched_shunt_field::UseContinuousElement && fieldType <= switched_shunt_field::ContinuousElementSusceptance) ||
      fieldType == switched_shunt_field::UseVdesiredHigh || fieldType == switched_shunt_field::SSInnerPFLoop ||
      fieldType == switched_shunt_field::SSSeqBlockMvarPerStep;
  if (fixedValue && controlField) {
    reason = "Switched shunt has a fixed value";
    return -1;
  }
  // Clears any text the caller or the base class left, so a positive answer carries no reason.
  reason.clear();
  return answer;
}

// Only the discrete and continuous modes have limits to reach; other modes leave the question to
// the base class.
bool TSwitchedSHunt::IsFieldAtLimit(std::uint16_t fieldType, int location) const {
  if (controlMode_ != KySSModeDiscrete && controlMode_ != KySSModeContinuous)
    return TPSShuntObject::IsFieldAtLimit(fieldType, location);
  // Compared with stored Mvar, which is divided by the system base, so no scaling is needed.
  const double tol = static_cast<double>(TTesSolutionOptions::getConvergenceTol());
  switch (fieldType) {
    // The regulated value must be strictly outside the band to be marked, without the tolerance
    // used for the Mvar limits.
    case switched_shunt_field::SSVHigh: return GetRegulatedValue() > vHigh_;
    case switched_shunt_field::SSVLow: return GetRegulatedValue() < vLow_;
    // With a maximum of 0.5, an output of 0.4995 and a tolerance of 0.001, the gap of 0.0005 marks
    // the limit. An output above the maximum gives a negative gap and is marked too.
    case switched_shunt_field::SSMaxMVR: return GetMaxMvar(false) - nominalMvar_ <= tol;
    case switched_shunt_field::SSMinMVR: return nominalMvar_ - GetMinMvar(false) <= tol;
    default: return TPSShuntObject::IsFieldAtLimit(fieldType, location);
  }
}

// A block's steps and Mvar arrive as separate writes addressed by location. Sorting between them
// could send the second to another block, so it waits until all values are in.
void TSwitchedSHunt::AfterValuesApplied() { SortBlocks(); }

// False means the text was refused or the field cannot be written. Cases that break go on to
// MarkModified at the end, while those that return true themselves leave the case unmarked here.
bool TSwitchedSHunt::PutDataText(std::uint16_t fieldType, const std::string& value,
                                 const std::string& extraText, int location) {
  // (A field text may write any restored field, several at once.)
  NoteRestorableWrite();
  if (IsGERecordField(TGESwitchedShunt::Prototype(), fieldType)) return GEPutData(geSwitchedShunt_, fieldType, value, location);
  if (IsGERecordField(TGEShunt::Prototype(), fieldType)) return GEPutData(geShunt_, fieldType, value, location);
  const double base = GetDisplaySBase();
  const double band = BandScale(*this);
  // The present value, in display units, is the fallback for text that is no number, so such text
  // stores what was there. With a base of 100 and 0.25 stored, the fallback is 25, and "30" stores
  // 0.3.
  auto number = [&](double present) { return DotOrLocaleStrToRealDef(value, present); };
  TPowerSystem* ps = GetCase();
  // In the base-case and difference views a text that the grid shows and writes back
  // unchanged (a base-case value, a difference, "present|base") changes nothing; numbers
  // compare at the decimals the text carries.
  const int view = GetModelMode();
  // Does nothing in the present view, where RecordForView gives null. Without it, writing back a
  // shown difference of 0.03 would make 0.03 the new limit.
  if (RecordForView(*this, view) && EnterAuthorityLevel(fieldType, location) >= 0) {
    const std::string trimmed = TrimCopy(value);
    const std::string keyText = KeyTextOfView(*this, fieldType, view);
    if (!keyText.empty()) {
      if (trimmed == TrimCopy(keyText)) return true;
    } else if (!trimmed.empty() && OwnHighest(fieldType) >= 0) {
      bool valid = false;
      const long double shown = SGGetValue(fieldType, location, view, valid);
      const std::size_t dot = trimmed.find('.');
      // The shown value is formatted again at the precision of the text: "0.030" has three
      // decimals, so a difference of 0.03 becomes "0.030" and counts as unchanged.
      const std::size_t decimals = dot == std::string::npos ? 0 : trimmed.size() - dot - 1;
      if (valid && decimals <= 15 &&
          TrimCopy(FormatRealWithDecimalsDot(0, static_cast<int>(decimals),
                                             static_cast<double>(shown))) == trimmed)
        return true;
    }
  }
  switch (fieldType) {
    case switched_shunt_field::BusNum: {
      const std::int32_t n = ShortStrToIntDef(value, 0);
      // Text that is no number gives 0, and 0, the present number or a number no bus has leaves
      // the shunt where it is.
      if (n != 0 && n != GetBusNumber() && ps)
        if (TBus* b = ps->GetBusByNumber(n)) {
          // (Moved between buses: the next restore walks every shunt.)
          ps->NoteEveryObjectWritten();
          SetBus(b);
        }
      return true;
    }
    case switched_shunt_field::SSStatus:
      // Checked before conversion, because StatusTextIsClosed gives a yes or no and could not
      // signal an unknown word.
      if (!ps || !TakesStatusText(value)) return false;
      ChangeStatus(StatusTextIsClosed(value) ? 1 : 0);
      break;
    case switched_shunt_field::SSCMode: {
      // Only the first character counts, as a digit or as the first letter of the mode's name.
      // Other text leaves the mode alone.
      const std::string t = UpperTrim(value);
      const char c = t.empty() ? '\0' : t[0];
      if (c == '0' || c == 'F') SetControlMode(KySSModeFixed, true);
      else if (c == '1' || c == 'D') SetControlMode(KySSModeDiscrete, true);
      else if (c == '2' || c == 'C') SetControlMode(KySSModeContinuous, true);
      else if (c == '3' || c == 'B') SetControlMode(KySSModeBusShunt, true);
      break;
    }
    case switched_shunt_field::SSAMVR: {
      const TBus* b = GetBus();
      const double v = b ? b->GetVoltPU() : 0.0;
      // The actual output is the nominal one times V squared, so the entry is divided by it: 50
      // Mvar at 1.05 per unit and a base of 100 stores 0.5 / 1.1025, about 0.4535. At zero voltage
      // the entry is skipped to avoid dividing by zero.
      if (v != 0)
        SetNominalMvar(static_cast<float>(number(GetActualMvar() * base) / base / (v * v)));
      break;
    }
    case switched_shunt_field::SSNMVR: SetNominalMvar(static_cast<float>(number(nominalMvar_ * base) / base)); break;
    case switched_shunt_field::SSNMW: SetNominalMW(static_cast<float>(number(nominalMW_ * base) / base)); break;
    // Divides by the same band factor that reading multiplies by, so a limit survives being read
    // and written whichever quantity is regulated.
    case switched_shunt_field::SSVHigh: vHigh_ = static_cast<float>(number(vHigh_ * band) / band); break;
    case switched_shunt_field::SSVLow: vLow_ = static_cast<float>(number(vLow_ * band) / band); break;
    case switched_shunt_field::SSRegNum: {
      const std::int32_t n = ShortStrToIntDef(value, 0);
      // Here 0 stands for no regulated bus set, although the field then shows the shunt's own bus
      // number. Typing that own number therefore does call SetRegBus.
      const std::int32_t present = regBus_ ? regBus_->GetBusNum() : 0;
      TBus* b = n > 0 && n != present && ps ? ps->GetBusByNumber(n) : nullptr;
      // A number that finds no bus leaves the present one in place and records a reason; retyping
      // the present number does neither.
      if (b) SetRegBus(b);
      else if (n != present) NoteKyValueRefusal(KyNoBusNumberedReason(n));
      break;
    }
    case switched_shunt_field::SSBlockNumSteps: {
      if (location < 0 || location >= KySSMaxBlocks) return false;
      const auto k = static_cast<std::size_t>(location);
      const double present = location < blockCount_ ? blocks_[k].Steps : 0;
      // Rounds to the nearest whole step, so 2.6 becomes 3.
      const long given = std::lround(number(present));
      // Recording the reason does not stop the entry: -3 goes on as 0 and 40000 as 32767, the most
      // an int16 can hold.
      if (given < 0 || given > 32767)
        NoteKyValueRefusal("a block's steps are a whole number from 0 to 32767; a negative one is taken as 0");
      const long steps = std::max(0L, given);
      const auto s = static_cast<std::int16_t>(std::min(steps, 32767L));
      // Writing past the last block creates it and any block skipped. With two blocks, an entry at
      // location 4 clears locations 2 to 4, in case they hold old data, and sets the count to 5.
      if (location >= blockCount_) {
        for (int i = blockCount_; i <= location; ++i) blocks_[static_cast<std::size_t>(i)] = {};
        blockCount_ = location + 1;
        blocks_[k].MvarPerStep = 0;
      }
      if (blocks_[k].Steps != s) {
        blocks_[k].Steps = s;
        // The two marks were made for the old amount of switchable Mvar and no longer hold once it
        // changes.
        atHigh_ = atLow_ = false;
      }
      break;
    }
    case switched_shunt_field::SSBlockMVarPerStep: {
      if (location < 0 || location >= KySSMaxBlocks) return false;
      const auto k = static_cast<std::size_t>(location);
      if (location >= blockCount_) {
        for (int i = blockCount_; i <= location; ++i) blocks_[static_cast<std::size_t>(i)] = {};
        blockCount_ = location + 1;
        // A block created by its Mvar gets one step, so that its size counts at once; one created
        // by its steps starts with 0 Mvar.
        blocks_[k].Steps = 1;
      }
      const double x = number(blocks_[k].MvarPerStep * base) / base;
      // A change of no more than 0.001 Mvar in display units is ignored, so rounding in the text
      // neither alters the block nor clears the limit marks.
      if (std::fabs(x - blocks_[k].MvarPerStep) > 0.001 / base) {
        blocks_[k].MvarPerStep = static_cast<float>(x);
        atHigh_ = atLow_ = false;
      }
      break;
    }
    case switched_shunt_field::SSRegulates: {
      const std::string t = UpperTrim(value);
      // Compared in upper case, which lets "Gen MVAr" and "Gen MVar" through alike. Text other
      // than the two Mvar choices selects voltage, and wind_ is set in each branch so that the
      // pair stays consistent.
      if (t == "GEN MVAR") {
        regulates_ = KySSRegulatesGenMvar;
        wind_ = false;
      } else if (t == "WIND MVAR") {
        regulates_ = KySSRegulatesGenMvar;
        wind_ = true;
      } else {
        regulates_ = KySSRegulatesVolt;
        wind_ = false;
      }
      break;
    }
    case switched_shunt_field::UseContinuousElement:
    case switched_shunt_field::FullCapacitySwitch: {
      const std::string t = UpperTrim(value);
      // Only a text starting with Y or N changes the flag, so a blank cell leaves it alone.
      if (t.empty() || (t[0] != 'Y' && t[0] != 'N')) break;
      (fieldType == switched_shunt_field::UseContinuousElement ? useContinuous_ : fullCapacitySwitch_) = t[0] == 'Y';
      break;
    }
    case switched_shunt_field::DesiredVoltage:
      if (location < 0 || location > 1) return false;
      desired_[static_cast<std::size_t>(location)] = static_cast<float>(
          number(desired_[static_cast<std::size_t>(location)] * band) / band);
      break;
    // Location 0 is the minimum and 1 the maximum, both stored exactly as typed.
    case switched_shunt_field::ContinuousElementSusceptance:
      if (location < 0 || location > 1) return false;
      (location == 0 ? continuousMin_ : continuousMax_) =
          static_cast<float>(number(location == 0 ? continuousMin_ : continuousMax_));
      break;
    case switched_shunt_field::UseVdesiredHigh:
      // Blank text keeps the flag; without this test it would be handed to TextToBoolean and
      // stored as a choice.
      if (!TrimCopy(value).empty()) useVdesiredHigh_ = TextToBoolean(value);
      break;
    case switched_shunt_field::SSInnerPFLoop:
      if (!TrimCopy(value).empty()) innerPFLoop_ = TextToBoolean(value);
      break;
    default:
      if (IsPVMon(fieldType)) {
        if (!TrimCopy(value).empty()) {
          SetMonitorFlag(fieldType - switched_shunt_field::PVMonFirst + 1, TextToBoolean(value));
        }
        break;
      }
      if (fieldType == switched_shunt_field::SSSeqBlockMvarPerStep) {
        // Kept per bus for all of its switched shunts; a value of 0 everywhere drops them.
        TBus* bus = GetBus();
        // The block has to exist in this shunt first, so its steps or Mvar must be entered before
        // its zero-sequence value.
        if (!bus || location < 0 || location >= 8 || location >= blockCount_) return false;
        bool ok = false;
        // Unlike number() above, text that cannot be read is refused here instead of falling back
        // to the present value.
        const double mvar = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, 0);
        if (!ok) return false;
        // Works on a copy of the bus's data, so the values of the other blocks are kept when the
        // whole set is handed back.
        TSShuntSeqData d = bus->GetFaultShuntData() ? *bus->GetFaultShuntData() : TSShuntSeqData{};
        d.BlockB0[static_cast<std::size_t>(location)] = static_cast<float>(mvar / GetDisplaySBase());
        // The count grows but never shrinks here: with 2 blocks kept, an entry at location 4
        // raises it to 5, and an entry at location 0 leaves it at 2.
        d.BlockCount = static_cast<std::uint8_t>(std::max<int>(d.BlockCount, location + 1));
        bus->SetFaultShuntData(&d);
        break;
      }
      if (OwnHighest(fieldType) >= 0) return false;  // read-only own fields
      return TPSShuntObject::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified(*this);
  return true;
}

// The base class goes first and may settle the field alone. Both force flags set together is a
// query: captions are filled in but nothing changes. False means the field cannot be toggled.
bool TSwitchedSHunt::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                            bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                            const std::string& text) {
  if (TPSShuntObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                             text))
    return true;
  auto flip = [&](bool& flag) {
    const bool next = KyToggledBoolean(flag, forceOn, forceOff);
    // Noted before the assignment and only for a real change, so a query or a repeated value
    // records no write.
    if (next != flag) NoteRestorableWrite();
    flag = next;
  };
  switch (fieldType) {
    case switched_shunt_field::SSStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      // Goes through ChangeStatus, as typed entry does, instead of setting status_ directly.
      if (!(forceOn && forceOff))
        ChangeStatus(KyToggledBoolean(status_ == 1, forceOn, forceOff) ? 1 : 0);
      break;
    case switched_shunt_field::SSCMode:
      ask = true;
      // The caption offers the mode that follows the present one, which is also the mode set below
      // when nothing is forced.
      yesCaption = UTF8ToWide(ControlModeText(NextControlMode(controlMode_)));
      if (!(forceOn && forceOff)) {
        // With forceOn the caller supplies the wanted mode as text, which is read by the same
        // first-character rule as typed entry.
        if (forceOn) PutDataText(fieldType, text, std::string(), location);
        else SetControlMode(NextControlMode(controlMode_), true);
      }
      break;
    case switched_shunt_field::SSRegulates: {
      ask = true;
      // The number is an index into texts, giving the cycle Volt, Gen MVAr, Wind MVAr and back to
      // Volt.
      const int next = regulates_ == KySSRegulatesVolt ? 1 : (wind_ ? 0 : 2);
      static const char* const texts[] = {"Volt", "Gen MVAr", "Wind MVAr"};
      yesCaption = UTF8ToWide(texts[next]);
      // Sent through PutDataText so that regulates_ and wind_ change together and the write is
      // noted for restoring.
      if (!(forceOn && forceOff)) PutDataText(fieldType, texts[next], std::string(), location);
      break;
    }
    case switched_shunt_field::UseContinuousElement: flip(useContinuous_); break;
    case switched_shunt_field::FullCapacitySwitch: flip(fullCapacitySwitch_); break;
    case switched_shunt_field::UseVdesiredHigh: flip(useVdesiredHigh_); break;
    case switched_shunt_field::SSInnerPFLoop: flip(innerPFLoop_); break;
    default:
      if (IsPVMon(fieldType)) {
        const int bit = fieldType - switched_shunt_field::PVMonFirst + 1;
        SetMonitorFlag(bit, KyToggledBoolean(GetMonitorFlag(bit), forceOn, forceOff));
        break;
      }
      return false;
  }
  // A query must not leave the case marked as changed.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(*this);
  return true;
}

}  // namespace ky
