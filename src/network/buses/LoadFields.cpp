// The field protocol of a load: the fields it offers, their captions, values and texts by
// value kind, which can be entered or toggled, how entered texts are taken, and why a field
// does not apply.
#include <cmath>
#include <cstdint>
#include <string>

#include "network/ge/GEDeviceRecords.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/ElementFieldRow.h"
#include "network/FaultFieldValues.h"
#include "network/buses/GenBid.h"
#include "network/buses/LinearModelLists.h"
#include "network/groups/OwnerObject.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/BasicObj.h"
#include "network/ElementFieldText.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "objects/StatusText.h"

namespace ky {

namespace {

// Names the object type under which the stored captions, column headers and descriptions of the
// load's own fields are looked up.
constexpr std::string_view kLoadType = "Load";

namespace load_fields {
// These fields belong to the bus. Latitude and Longitude are not part of LoadFieldsIsBusField:
// their values and texts come from the bus, but their captions are left to the base class.
constexpr std::uint16_t BusNum = 1, BusName = 2, BusPUVolt = 3, BusKVVolt = 4, BusNomVolt = 5,
                        BusMCMW = 29, IslandNumber = 435, SubNum = 453, SubName = 454,
                        SubID = 455, BusNameNomVolt = 980, Latitude = 1526, Longitude = 1527;
// The numbers from LoadSMW (75) to LoadZMVR (80) must stay consecutive, because the code loops
// over them and turns them into part indexes by subtraction.
constexpr std::uint16_t LoadID = 70, LoadMW = 71, LoadMVR = 72, LoadMVA = 73, LoadStatus = 74,
                        LoadSMW = 75, LoadZMVR = 80, GenMWMin = 94, GenMWMax = 95,
                        GenAGCAble = 101, GenProdCost = 108, GenICost = 109,
                        GenFixedCost = 115, GenBidMW = 116, GenBidMWHR = 117,
                        GenCostCurvePoints = 251, GenLPOrgMW = 255, GenLPDeltaMW = 256,
                        OwnerNum = 304, OwnerName = 305, BusPout = 361, BusObjectOnline = 362,
                        ABCLoadI = 553, ABCLoadAngle = 554, GenLMPProfitUnscaled = 649,
                        GenLPOrgCost = 936, GenLPDeltaCost = 937, PowerFactor = 1177,
                        LoadBenefitModel = 1233, GenExtraOMCost = 1249,
                        GenCostMultiplier = 1251, DevOwnerDefault = 1260,
                        GenLMPProfitScaled = 1397, IsOPFControl = 1420;
}  // namespace load_fields

// Tells which fields are passed to the bus for captions, values and texts. They are never entered
// through a load, so EnterAuthorityLevel answers KyAuthorityNever for them.
bool LoadFieldsIsBusField(std::uint16_t t) {
  switch (t) {
    case load_fields::BusNum: case load_fields::BusName: case load_fields::BusPUVolt: case load_fields::BusKVVolt: case load_fields::BusNomVolt:
    case load_fields::BusMCMW: case load_fields::IslandNumber: case load_fields::SubNum: case load_fields::SubName: case load_fields::SubID:
    case load_fields::BusNameNomVolt:
      return true;
    default:
      return false;
  }
}

// Matches the six parts of the load by range. The part index is t - LoadSMW, so LoadSMW gives 0
// and LoadZMVR (80 - 75) gives 5, the index used by GetPart, SetPart and the base-case record.
bool IsPartField(std::uint16_t t) { return t >= load_fields::LoadSMW && t <= load_fields::LoadZMVR; }
bool IsBidField(std::uint16_t t) { return t == load_fields::GenBidMW || t == load_fields::GenBidMWHR; }
bool IsPhaseField(std::uint16_t t) { return t == load_fields::ABCLoadI || t == load_fields::ABCLoadAngle; }

// Decides whether the load answers a field itself or hands it to the base class. SGGetValue and
// SGGetFieldText test this before their switches, so a new field needs an entry here as well as a
// case there; without it the case is never reached.
bool LoadFieldsIsOwnField(std::uint16_t t) {
  switch (t) {
    case load_fields::LoadID: case load_fields::LoadMW: case load_fields::LoadMVR: case load_fields::LoadMVA: case load_fields::LoadStatus:
    case load_fields::GenMWMin: case load_fields::GenMWMax: case load_fields::GenAGCAble: case load_fields::GenProdCost:
    case load_fields::GenICost: case load_fields::GenFixedCost: case load_fields::GenCostCurvePoints: case load_fields::GenLPOrgMW:
    case load_fields::GenLPDeltaMW: case load_fields::OwnerNum: case load_fields::OwnerName: case load_fields::BusObjectOnline:
    case load_fields::GenLMPProfitUnscaled: case load_fields::GenLPOrgCost: case load_fields::GenLPDeltaCost:
    case load_fields::PowerFactor: case load_fields::LoadBenefitModel: case load_fields::GenExtraOMCost:
    case load_fields::GenCostMultiplier: case load_fields::DevOwnerDefault: case load_fields::GenLMPProfitScaled:
    case load_fields::IsOPFControl:
      return true;
    default:
      return IsPartField(t) || IsBidField(t) || IsPhaseField(t) || t == load_fields::BusPout;
  }
}

std::string LoadFieldsVar(std::uint16_t t) { return std::string(KyFieldCapRec(t).VariableName); }
// The column header of an own field: the stored text, else the field table's caption.
std::u16string OwnHeader(std::uint16_t t) { return StoredFieldTextOr(1, kLoadType, LoadFieldsVar(t), FieldTypeCaption(t)); }
// The caption (kind 0) or description (2) of an own field; a secondary text (":1") the store
// lacks stays empty.
std::u16string LoadFieldsOwnText(int kind, std::uint16_t t, bool secondary = false) {
  return secondary ? StoredFieldTextOr(kind, kLoadType, LoadFieldsVar(t) + ":1", u"")
                   : StoredFieldTextOr(kind, kLoadType, LoadFieldsVar(t), FieldTypeCaption(t));
}

// Locations 0, 1 and 2 are phases A, B and C. Any other location gives no suffix, so a header
// built for it is just the plain field text.
std::u16string PhaseSuffix(int location) {
  static const char16_t* const suffix[] = {u" A", u" B", u" C"};
  return location >= 0 && location <= 2 ? suffix[location] : u"";
}

// Turns a 0-based location into the 1-based point number shown to the user. Padded numbers fill
// two places, so location 0 gives " 1" and location 50 gives "51", which keeps captions aligned in
// a list.
std::u16string PointNumber(int location, bool padded) {
  std::string n = std::to_string(location + 1);
  if (padded && n.size() < 2) n.insert(0, 2 - n.size(), ' ');
  return UTF8ToWide(n);
}

// Builds the table row of one field. The bid fields are marked Restricted here, and
// SGGetFieldAvail applies the matching condition when it decides whether to offer them.
TKyFieldDef Row(std::uint16_t t, TKyFieldValueType type, int level, int highest = 0) {
  TKyFieldDef d = ElementFieldRow(t, type, highest, level);
  d.Restricted = IsBidField(t);
  return d;
}

std::string Num(double value, std::uint8_t width, std::uint8_t decimals) {
  return FormatRealWithDecimalsDot(width, decimals, value);
}

// The factor between the per-unit values the load stores and the MW and Mvar shown to the user:
// multiply when reading, divide when storing an entry.
double Base() { return GetDisplaySBase(); }

// A model other than piecewise linear reads "None". PutDataText goes by the first letter, so both
// texts can be entered back and give the same model.
std::string BenefitModelText(std::uint8_t model) {
  return model == KyLoadBenefitPiecewiseLinear ? "Piecewise Linear" : "None";
}

}  // namespace

// Lists the fields with their value kind, highest location and entry level. The levels repeat what
// EnterAuthorityLevel answers, so a change to one has to be made in the other. BusPout gets no
// row, in line with SGGetFieldAvail, which does not offer it.
std::vector<TKyFieldDef> LoadFieldRows() {
  using V = TKyFieldValueType;
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t t : {load_fields::BusNum, load_fields::BusPUVolt, load_fields::BusKVVolt, load_fields::BusNomVolt, load_fields::BusMCMW,
                          load_fields::IslandNumber, load_fields::SubNum})
    rows.push_back(Row(t, V::Real, N));
  for (std::uint16_t t : {load_fields::BusName, load_fields::SubName, load_fields::SubID, load_fields::BusNameNomVolt})
    rows.push_back(Row(t, V::Text, N));
  rows.push_back(Row(load_fields::LoadID, V::Text, N));
  for (std::uint16_t t : {load_fields::LoadMW, load_fields::LoadMVR, load_fields::GenMWMin, load_fields::GenMWMax, load_fields::GenFixedCost,
                          load_fields::GenExtraOMCost, load_fields::GenCostMultiplier})
    rows.push_back(Row(t, V::Real, E));
  for (std::uint16_t t = load_fields::LoadSMW; t <= load_fields::LoadZMVR; ++t) rows.push_back(Row(t, V::Real, E));
  for (std::uint16_t t : {load_fields::LoadMVA, load_fields::GenProdCost, load_fields::GenICost, load_fields::GenLPOrgMW,
                          load_fields::GenLPDeltaMW, load_fields::GenLMPProfitUnscaled, load_fields::GenLPOrgCost,
                          load_fields::GenLPDeltaCost, load_fields::PowerFactor, load_fields::GenLMPProfitScaled})
    rows.push_back(Row(t, V::Real, N));
  rows.push_back(Row(load_fields::GenCostCurvePoints, V::Integer, N));
  for (std::uint16_t t : {load_fields::LoadStatus, load_fields::GenAGCAble, load_fields::LoadBenefitModel})
    rows.push_back(Row(t, V::Text, E));
  rows.push_back(Row(load_fields::OwnerNum, V::Integer, E));
  rows.push_back(Row(load_fields::OwnerName, V::Text, N));
  for (std::uint16_t t : {load_fields::BusObjectOnline, load_fields::DevOwnerDefault, load_fields::IsOPFControl})
    rows.push_back(Row(t, V::Text, N));
  // The highest location is 50, which makes 51 points counted from 0. SGGetFieldAvail,
  // EnterAuthorityLevel and PutDataText test the same bound, so all of them must change together.
  rows.push_back(Row(load_fields::GenBidMW, V::Real, E, 50));
  rows.push_back(Row(load_fields::GenBidMWHR, V::Real, E, 50));
  rows.push_back(Row(load_fields::ABCLoadI, V::Real, N, 2));
  rows.push_back(Row(load_fields::ABCLoadAngle, V::Real, N, 2));
  return rows;
}

// ---------------------------------------------------------------------------------------
// Captions

std::u16string TBusLoadClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                              int& highestLocation,
                                              const IKyObjectDataModel* model) const {
  // GE EPC fields: from the device's GE records.
  if (IsGERecordField(TGELoad::Prototype(), fieldType))
    return GEFieldAvail(TGELoad::Prototype(), fieldType, location, highestLocation);
  // Set before the branches so that every later return leaves a defined value. The bid and phase
  // branches raise it once they know that the location is valid.
  highestLocation = 0;
  if (LoadFieldsIsBusField(fieldType)) return BusFieldCaption(fieldType, location, model);
  if (IsBidField(fieldType)) {
    // An empty caption means that the field is not offered. Bid fields appear when restricted
    // fields are offered or while at least one linear model window is open; either condition is
    // enough.
    if ((!KyOfferRestrictedFields() && KyOpenLinearModelLists() == 0) || location < 0 || location > 50) return {};
    highestLocation = 50;
    // The caption is the main text, the padded point number, a blank and the secondary text. When
    // the store has no secondary text the caption ends in that blank.
    return LoadFieldsOwnText(0, fieldType) + PointNumber(location, true) + u" " +
           LoadFieldsOwnText(0, fieldType, true);
  }
  if (IsPhaseField(fieldType)) {
    if (location < 0 || location > 2) return {};
    highestLocation = 2;
    return LoadFieldsOwnText(0, fieldType) + PhaseSuffix(location);
  }
  if (fieldType == load_fields::BusPout) return {};  // answered, but not offered
  // An own field that is neither a bid nor a phase field has a single location, so any location
  // but 0 gets no caption.
  if (LoadFieldsIsOwnField(fieldType)) {
    if (location != 0) return {};
    return LoadFieldsOwnText(0, fieldType);
  }
  return TPSShuntObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

// Unlike SGGetFieldAvail, this tests neither the location nor whether bid fields are on offer. A
// column already shown therefore keeps its header after the last linear model window closes.
std::u16string TBusLoadClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                             const IKyObjectDataModel* model) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return TGELoad::Prototype().ColHeader(fieldType, location);
  if (LoadFieldsIsBusField(fieldType)) return BusFieldColHeader(fieldType, model);
  if (IsBidField(fieldType))
    return OwnHeader(fieldType) + PointNumber(location, true);
  if (IsPhaseField(fieldType))
    return OwnHeader(fieldType) + PhaseSuffix(location);
  if (LoadFieldsIsOwnField(fieldType)) return OwnHeader(fieldType);
  return TPSShuntObjectClass::SGGetColHeader(fieldType, location, model);
}

// The point number is not padded here because it stands inside a sentence. The secondary text
// follows it directly, so a blank between them has to come from the stored text itself.
std::u16string TBusLoadClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                    int location) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return TGELoad::Prototype().Description(fieldType, location);
  if (LoadFieldsIsBusField(fieldType)) return BusFieldDescription(fieldType);
  if (IsBidField(fieldType))
    return LoadFieldsOwnText(2, fieldType) + PointNumber(location, false) +
           LoadFieldsOwnText(2, fieldType, true);
  if (IsPhaseField(fieldType))
    return LoadFieldsOwnText(2, fieldType) + PhaseSuffix(location) +
           LoadFieldsOwnText(2, fieldType, true);
  if (LoadFieldsIsOwnField(fieldType)) return LoadFieldsOwnText(2, fieldType);
  return TPSShuntObjectClass::sgGetFieldDescription(fieldType, location);
}

// The base class fills the list first, so MW and Mvar come after the fields it adds.
void TBusLoadClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TPSShuntObjectClass::GetListOfCommonlyUsedFieldTypes(list);
  list.AddField(load_fields::LoadMW, 0);
  list.AddField(load_fields::LoadMVR, 0);
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// The kind a text uses: the case's display mode.
int DisplayKind(const TBusLoad& load) { return load.GetModelMode(); }

// The second argument of GetPowerOf selects the quantity, 1 for MW here and 2 for Mvar in MvarOf.
// Both results are per unit, so callers multiply by Base() before showing them.
double MWOf(const TBusLoad& load, int kind) {
  return load.GetPowerOf(kind, 1, TPowerSystem::UseDCApprox());
}
double MvarOf(const TBusLoad& load, int kind) {
  return load.GetPowerOf(kind, 2, TPowerSystem::UseDCApprox());
}

// The sign follows p and the sign of q is lost: p = 3, q = 4 gives 0.6, and p = -3, q = 4 gives
// -0.6. Without the test for zero, p = 0 and q = 0 would give cos(0) = 1, and a load that draws
// nothing would show a perfect power factor.
double PowerFactorOf(double p, double q) {
  if (p == 0) return 0;
  return std::cos(std::atan2(q, p));
}

}  // namespace

// Adds up MW and Mvar first and takes the factor of the sum, not an average of factors. Loads of
// 30 MW with 40 Mvar and 60 MW with 0 Mvar give 90 and 40, so about 0.91. Location 0 counts the
// loads alone; any other location adds the switched shunts and the bus's own shunt.
double TBusLoad::BusPowerFactor(const TBus& bus, int location, int kind, bool dc, bool& valid) {
  double p = 0;
  double q = 0;
  bool hasLoads = false;
  for (const TBusLoad* load : bus.Loads()) {
    if (!load) continue;
    // Validity depends on a load being present, not on its status or size. A bus whose loads add
    // up to 0 MW therefore answers a valid factor of 0.
    hasLoads = true;
    p += load->GetPowerOf(kind, 1, dc);
    q += load->GetPowerOf(kind, 2, dc);
  }
  if (location == 0) {
    valid = hasLoads;
  } else {
    bool hasShunts = false;
    for (const TSwitchedSHunt* shunt : bus.SwitchedShunts()) {
      if (!shunt) continue;
      hasShunts = true;
      p += shunt->GetPower(1, false, kind);
      // Shunt Mvar is subtracted because it counts as supplied, while load Mvar counts as drawn: a
      // load of 0.5 with a shunt of 0.2 leaves 0.3.
      q -= shunt->GetPower(2, false, kind);
    }
    // The bus shunt is given at nominal voltage and its power grows with the square of the
    // voltage. G = 0.2 at 1.05 per unit draws 0.2 x 1.1025 = 0.2205.
    const double v2 = bus.GetVoltPUOf(kind) * bus.GetVoltPUOf(kind);
    p += bus.GetShuntG() * v2;
    // The DC approximation has no reactive part for the bus shunt, so B is left out there while G
    // still counts.
    q -= dc ? 0.0 : bus.GetShuntB() * v2;
    valid = hasLoads || hasShunts || bus.GetShuntG() != 0 || bus.GetShuntB() != 0;
  }
  return PowerFactorOf(p, q);
}

// Mode 0 asks for the present value, 1 for the base case and 2 for the difference. The result
// means something only when valid comes back true, because a 0 is also returned for fields and
// locations without a value.
long double TBusLoad::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                 bool& valid) const {
  valid = false;
  const double base = Base();
  TBus* bus = GetBus();
  if (LoadFieldsIsBusField(fieldType) || fieldType == load_fields::Latitude || fieldType == load_fields::Longitude) {
    // Bus fields exist at location 0 only. Latitude and Longitude skip this test, and the bus is
    // asked at location 0 whatever the caller passed.
    if (LoadFieldsIsBusField(fieldType) && location != 0) return 0;
    return bus ? bus->SGGetValue(fieldType, 0, mode, valid) : 0.0L;
  }
  if (!LoadFieldsIsOwnField(fieldType))
    return TPSShuntObjectWithOPFReserve::SGGetValue(fieldType, location, mode, valid);
  const bool dc = TPowerSystem::UseDCApprox();
  const TBCBusLoad* record = baseCase_;
  // Chooses by mode between two values worked out beforehand. With 50 now and 40 in the base case,
  // modes 0, 1 and 2 give 50, 40 and 10. Without a base-case record the present value is returned
  // in every mode.
  auto kinded = [&](double present, double baseValue) {
    if (!record) return present;
    if (mode == 1) return baseValue;
    if (mode == 2) return present - baseValue;
    return present;
  };
  if (IsPhaseField(fieldType)) {
    // The load's share of the bus's fault current.
    if (location < 0 || location > 2) return 0;
    // The solver counts phases from 1, so location 0 asks for phase 1. The callback answers false
    // without a bus, and FaultFieldValue decides whether the result is valid.
    double v = 0;
    valid = FaultFieldValue(bus ? bus->GetCase() : nullptr, fieldType == load_fields::ABCLoadAngle, true,
                            bus ? bus->GetKnownNomVolt() : 0,
                            [&](const IKyFaultSolver& s, std::complex<double>& z) {
                              return bus && s.LoadFaultCurrent(*bus, this, location + 1, z);
                            },
                            v);
    return v;
  }
  // The cases below count as valid unless they say otherwise. A case that breaks out of the
  // switch, or a field with no case such as LoadID, reaches the end, where valid is set back to
  // false.
  valid = true;
  switch (fieldType) {
    case load_fields::LoadMW: return MWOf(*this, mode) * base;
    case load_fields::LoadMVR: return MvarOf(*this, mode) * base;
    case load_fields::LoadMVA: return std::hypot(MWOf(*this, mode), MvarOf(*this, mode)) * base;
    // The limits and the cost constants have no base-case copy, so mode makes no difference to
    // them.
    case load_fields::GenMWMin: return genMWMin_ * base;
    case load_fields::GenMWMax: return genMWMax_ * base;
    // Both arguments are evaluated before kinded looks at the record, so each call has to test
    // record itself before reading its MW.
    case load_fields::GenProdCost:
      return kinded(Benefit(true, GetMW(dc)), record ? Benefit(true, record->MW) : 0.0);
    case load_fields::GenICost:
      return kinded(IncrementalBenefit(true, false, true, GetMW(dc)),
                    record ? IncrementalBenefit(true, false, true, record->MW) : 0.0);
    case load_fields::GenFixedCost: return genFixedCost_;
    case load_fields::GenExtraOMCost: return genExtraOMCost_;
    case load_fields::GenCostMultiplier: return genCostMultiplier_;
    case load_fields::GenCostCurvePoints: return GetCostCurvePoints();
    case load_fields::GenLPOrgMW: return MWOf(*this, DisplayKind(*this)) * base;
    // Measured from the MW in the case's display mode, so the answer is 0 whenever mode is that
    // same mode.
    case load_fields::GenLPDeltaMW: return (MWOf(*this, mode) - MWOf(*this, DisplayKind(*this))) * base;
    case load_fields::GenLPOrgCost: return Benefit(true, GetMW(dc));
    case load_fields::GenLPDeltaCost: return 0.0L;
    case load_fields::GenLMPProfitUnscaled:
    case load_fields::GenLMPProfitScaled: {
      const bool scaled = fieldType == load_fields::GenLMPProfitScaled;
      // Stays 0 when there is no base-case record or no bus.
      double baseProfit = 0;
      if (record && bus) {
        // The base case: the record's MW at the bus's base-case marginal cost.
        bool ok = false;
        const double mc = static_cast<double>(bus->SGGetValue(load_fields::BusMCMW, 0, 1, ok));
        // Profit is the benefit less what the energy costs at the bus. With 0.4 per unit on a base
        // of 100 and a marginal cost of 20, the cost is 40 x 20 = 800, so a benefit of 1000 leaves
        // 200.
        baseProfit = Benefit(scaled, record->MW) - GetSBase() * record->MW * mc;
      }
      return kinded(LMPProfit(scaled, GetMW(dc)), baseProfit);
    }
    case load_fields::PowerFactor: return PowerFactorOf(MWOf(*this, mode), MvarOf(*this, mode));
    case load_fields::OwnerNum:
      // A difference between two owner numbers has no meaning, so it is reported as not valid.
      if (record && mode == 2) break;
      return GetOwnerNumber();
    case load_fields::GenBidMW:
    case load_fields::GenBidMWHR: {
      // Without a base-case record the present view is used for every mode. Points are counted
      // from 1 in TGenBid, so location 0 is point 1.
      const TGenBidViewValue v =
          fieldType == load_fields::GenBidMW
              ? TGenBid::GetNthMWByView(record ? mode : 0, location + 1, benefitCurve_, nullptr)
              : TGenBid::GetNthPriceByView(record ? mode : 0, location + 1, benefitCurve_,
                                           nullptr);
      valid = v.Available;
      // Point MW is stored per unit and needs the base; the price is shown as stored.
      return fieldType == load_fields::GenBidMW ? v.Value * base : v.Value;
    }
    default:
      if (IsPartField(fieldType)) {
        // The present and base-case parts are both per unit, so the base is applied once, after
        // kinded has chosen or subtracted.
        const int index = fieldType - load_fields::LoadSMW;
        return kinded(GetPart(index), record ? record->Parts[index] : 0.0) * base;
      }
      break;
  }
  // Texts only, or fault results (none are held by the case yet).
  valid = false;
  return 0;
}

// Builds a fixed-column line: 6 characters of label, 2 for the ID and 18 blanks put the MW column
// after 26 characters. Under the DC approximation the line stops after MW, since Mvar and MVA are
// left out.
std::string TBusLoad::ReportLine(int kind, bool dc) const {
  const double base = Base();
  std::string line = " LOAD " + LeftJustifyText(GetID(), 2) + std::string(18, ' ');
  line += Num(MWOf(*this, kind) * base, 8, 2);
  if (!dc) {
    line += Num(MvarOf(*this, kind) * base, 8, 2);
    line += Num(std::hypot(MWOf(*this, kind), MvarOf(*this, kind)) * base, 8, 1);
  }
  std::string reason;
  // Uses the same test as the LoadStatus text, so a line marked "(OPEN)" and a status of "Open"
  // agree for the same mode.
  if (CheckValidity(kind, load_fields::LoadStatus, 0, reason) <= 0) line += " (OPEN)";
  return line;
}

// Tries the GE record, then the bus, then the base class, and then the load's own texts. What is
// left is a number: it is read through SGGetValue in the case's display mode and formatted with
// the caller's width and decimals.
std::string TBusLoad::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType))
    return geLoad_ ? geLoad_->FieldText(fieldType, location, width, decimals) : std::string();
  TBus* bus = GetBus();
  const int kind = DisplayKind(*this);
  if (LoadFieldsIsBusField(fieldType) || fieldType == load_fields::Latitude || fieldType == load_fields::Longitude) {
    if (LoadFieldsIsBusField(fieldType) && location != 0) return {};
    return bus ? bus->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
  }
  if (!LoadFieldsIsOwnField(fieldType)) {
    std::string text = TPSShuntObjectWithOPFReserve::SGGetFieldText(fieldType, location, width,
                                                                    decimals, reserved);
    return text;
  }
  std::string reason;
  switch (fieldType) {
    case load_fields::LoadID: return GetID();
    case load_fields::LoadStatus:
      // The text comes from CheckValidity and not from status_ alone, so a load whose own status
      // is closed still reads "Open" when the base class check refuses it. Toggle, in contrast,
      // works on status_.
      return CheckValidity(kind, load_fields::LoadStatus, 0, reason) > 0 ? "Closed" : "Open";
    case load_fields::GenAGCAble: return KyBooleanToYesNo(GetAGC());
    case load_fields::IsOPFControl: return KyBooleanToYesNo(GetOPFControl());
    case load_fields::DevOwnerDefault: return KyBooleanToYesNo(ownerNum_ == 0);
    case load_fields::BusObjectOnline: return KyBooleanToYesNo(IsInService());
    case load_fields::LoadBenefitModel: return BenefitModelText(benefitModel_);
    case load_fields::BusPout: return ReportLine(kind, TPowerSystem::UseDCApprox());
    case load_fields::GenCostCurvePoints: return std::to_string(GetCostCurvePoints());
    case load_fields::OwnerNum: return std::to_string(GetOwnerNumber());
    case load_fields::OwnerName: {
      // The load may have an owner number without a linked owner object; the case is then searched
      // by number. The name stays empty when that finds nothing either.
      const TOwnerObject* owner = GetOwner();
      if (!owner)
        if (const TPowerSystem* ps = GetCase()) owner = ps->GetOwnerByNumber(GetOwnerNumber());
      return owner ? owner->GetName() : std::string();
    }
    default: break;
  }
  bool valid = false;
  // A value that is not valid becomes an empty text, so it cannot be mistaken for a real zero.
  const long double value = SGGetValue(fieldType, location, kind, valid);
  if (!valid) return {};
  return Num(static_cast<double>(value), width, decimals);
}

// A positive answer means that the field applies; 0 or less means that it does not, with the
// explanation in reason. A refusal from the base class is returned unchanged, before the load's
// own tests.
int TBusLoad::CheckValidity(int mode, std::uint16_t fieldType, int location,
                            std::string& reason) const {
  int answer = TPSShuntObjectWithOPFReserve::CheckValidity(mode, fieldType, location, reason);
  if (answer <= 0) return answer;
  // Tested before the benefit model, so an open load answers 0 with this reason for its bid fields
  // too, whether or not a model is defined. Modes above 2 do not depend on the load's status.
  if (mode <= 2 && status_ != 1) {
    reason = "Load is not in-service";
    return 0;
  }
  // Fixed cost and bid points have a meaning only with the piecewise linear model. For them the
  // answer is 1 with an emptied reason, or -1 without the model.
  if (fieldType == load_fields::GenFixedCost || IsBidField(fieldType)) {
    if (benefitModel_ == KyLoadBenefitPiecewiseLinear) {
      reason.clear();
      return 1;
    }
    reason = "There is no benefit model defined for the load";
    return -1;
  }
  return answer;
}

int TBusLoad::FieldLocationKind(std::uint16_t fieldType) const {
  if (IsBidField(fieldType)) return 2;
  return TPSShuntObjectWithOPFReserve::FieldLocationKind(fieldType);
}

// Says which fields can be entered. A field made editable here also needs a branch in PutDataText
// to take the text and the same level in LoadFieldRows.
int TBusLoad::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return GEAuthority(fieldType, location);
  switch (fieldType) {
    case load_fields::LoadMW: case load_fields::LoadMVR: case load_fields::LoadStatus: case load_fields::GenMWMin: case load_fields::GenMWMax:
    case load_fields::GenAGCAble: case load_fields::GenFixedCost: case load_fields::OwnerNum: case load_fields::LoadBenefitModel:
    case load_fields::GenExtraOMCost: case load_fields::GenCostMultiplier:
      return KyAuthorityEditable;
    case load_fields::GenBidMW: case load_fields::GenBidMWHR:
      // Keeps points beyond the curve's 51 locations from being opened for entry; PutDataText
      // refuses the same locations.
      return location >= 0 && location <= 50 ? KyAuthorityEditable : KyAuthorityNever;
    case load_fields::OwnerName:
      return KyAuthorityNever;
    default:
      // The parts also count as own fields, so this test must come before the next one, which
      // would make them read-only.
      if (IsPartField(fieldType)) return KyAuthorityEditable;
      if (LoadFieldsIsBusField(fieldType) || LoadFieldsIsOwnField(fieldType)) return KyAuthorityNever;
      return TPSShuntObjectWithOPFReserve::EnterAuthorityLevel(fieldType, location);
  }
}

// ---------------------------------------------------------------------------------------
// Entry

namespace {

// Called after an entry or toggle that took effect. A load that is not in a case has nothing to
// mark.
void MarkModified(const TBusLoad& load) {
  if (TPowerSystem* ps = load.GetCase()) {
    ps->SetModified(true);
    ps->MarkCaseModified();
  }
}

}  // namespace

// Owner entry by number or name. False (nothing changes) when no owner results: a number
// out of range, an owner the user chose not to create, or a name that names none.
bool TBusLoad::PutOwner(bool byNumber, const std::string& value) {
  TPowerSystem* ps = GetCase();
  TOwnerObject* owner = nullptr;
  if (byNumber) {
    // Text that is not a number falls back to the present owner number, so it ends at the next
    // test as an unchanged entry and not as an error.
    const std::int32_t number = ShortStrToIntDef(value, GetOwnerNumber());
    if (number == GetOwnerNumber()) return true;  // the present owner: nothing to change
    static constexpr const char* kLoadOwnerNumberReason = "an owner number is a whole number from 1 to 65535";
    if (number > 65535) {
      NoteKyValueRefusal(kLoadOwnerNumberReason);
      return false;
    }
    // A number below 1 skips both the search and the creation, which leaves owner null and leads
    // to the refusal below.
    if (number > 0 && ps) {
      owner = ps->GetOwnerByNumber(number);
      if (!owner) {
        // With messages switched off, a missing owner is created without asking. With messages on,
        // answering No leaves owner null and the entry is refused.
        bool create = true;
        if (ShowPutDataMessages()) {
          const std::u16string text =
              GetMsgText("Globals", "KYS_Msg_OwnernumberdoesnotexistWouldyouliketocreateanewown:1") +
              UTF8ToWide(std::to_string(number)) +
              GetMsgText("Globals", "KYS_Msg_OwnernumberdoesnotexistWouldyouliketocreateanewown:2");
          create = KyMessageDlgOnTop(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes,
                                     false) == KyResultYes;
        }
        if (create) owner = ps->FindOrAddOwner(number);
      }
    }
    if (!owner) {
      // Reached for a number below 1, for a declined creation and for a load without a case. The
      // reason separates a bad number from an owner that was not made, and so do the message texts
      // below.
      NoteKyValueRefusal(number < 1 ? kLoadOwnerNumberReason : "no owner " + std::to_string(number) + " was made");
      if (ShowPutDataMessages()) {
        const char* key = number < 1 ? "KYS_Msg_OwnerdoesnotexistPleasecreatethisownerfirstorenter:3"
                                     : "KYS_Msg_OwnerdoesnotexistPleasecreatethisownerfirstorenter:1";
        const char* tail = number < 1
                               ? "KYS_Msg_OwnerdoesnotexistPleasecreatethisownerfirstorenter:4"
                               : "KYS_Msg_OwnerdoesnotexistPleasecreatethisownerfirstorenter:2";
        KyShowMessageOK(GetMsgText("Globals", key) + UTF8ToWide(value) +
                        GetMsgText("Globals", tail));
      }
      return false;
    }
  } else {
    // A name never creates an owner. It must match an existing one or, failing that, can name the
    // present owner.
    const std::string name(TrimBlankView(value));
    if (name.empty()) return false;
    owner = ps ? ps->GetOwnerByName(name) : nullptr;
    if (!owner) {
      // An owner without a name of its own takes the entered one.
      TOwnerObject* present = GetOwner();
      // An owner counts as unnamed when its name is empty or just its number. Entering "North" on
      // a load of owner 7, itself named "7", renames that owner, so the other loads that share it
      // show the new name too.
      if (!present || !(present->GetName().empty() ||
                        present->GetName() == std::to_string(present->GetNumber())))
        return false;
      present->SetName(name);
      return true;
    }
  }
  if (owner == GetOwner()) return true;
  // The old owner must drop the load before SetOwner runs, because GetOwner answers the new one
  // afterwards and the old device list could no longer be reached from here.
  if (TOwnerObject* old = GetOwner()) old->RemoveDevice(this);
  SetOwner(owner);
  if (TOwnerObject* now = GetOwner()) now->AddDevice(this);
  return true;
}

// Takes the text of an entered field, in display units. False means that the entry was refused.
// Branches that break out of the switch end in MarkModified; those that return early do not mark
// the case from here.
bool TBusLoad::PutDataText(std::uint16_t fieldType, const std::string& value,
                           const std::string& extraText, int location) {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return GEPutData(geLoad_, fieldType, value, location);
  const double base = Base();
  const int kind = DisplayKind(*this);
  // Unreadable text gives the value passed in, so the callers pass the present value in display
  // units and a mistyped number writes back what was there.
  auto number = [&](double present) { return DotOrLocaleStrToRealDef(value, present); };
  bool handled = true;
  switch (fieldType) {
    case load_fields::LoadMW:
      // SetMW and SetMvar take display units, so nothing is divided here. The limits below are
      // stored per unit: on a base of 100, entering 50 passes 50 to SetMW but stores 0.5 in
      // genMWMax_.
      SetMW(false, number(MWOf(*this, kind) * base));
      break;
    case load_fields::LoadMVR:
      SetMvar(false, number(MvarOf(*this, kind) * base));
      break;
    case load_fields::LoadStatus:
      // Refuses unknown words first; otherwise they would still be turned into one of the two
      // statuses.
      if (!TakesStatusText(value)) return false;
      SetStatus(StatusTextIsClosed(value) ? 1 : 0);
      break;
    case load_fields::GenMWMin:
      // Runs before the assignment, while the member still holds its old value.
      NoteRestorableWrite();
      genMWMin_ = static_cast<float>(number(genMWMin_ * base) / base);
      break;
    case load_fields::GenMWMax:
      NoteRestorableWrite();
      genMWMax_ = static_cast<float>(number(genMWMax_ * base) / base);
      break;
    case load_fields::GenAGCAble:
      SetAGC(TextToBoolean(value));
      break;
    case load_fields::GenFixedCost:
      genFixedCost_ = static_cast<float>(number(genFixedCost_));
      break;
    case load_fields::GenExtraOMCost:
      genExtraOMCost_ = static_cast<float>(number(genExtraOMCost_));
      break;
    case load_fields::GenCostMultiplier:
      genCostMultiplier_ = static_cast<float>(number(genCostMultiplier_));
      break;
    case load_fields::GenBidMW:
    case load_fields::GenBidMWHR: {
      if (location < 0 || location > 50) return false;
      bool ok = false;
      // Here readability is checked instead of falling back to the present value. Unreadable text
      // counts as handled but changes nothing, and the case is not marked as modified.
      const double x = DotOrLocaleStrToRealCheck(value, ok, 0);
      if (!ok) return true;
      // Mirrors SGGetValue: MW is divided by the base, the price is stored as entered, and
      // location + 1 is the point number.
      if (fieldType == load_fields::GenBidMW)
        TGenBid::SetNthMW(this, benefitCurve_, x / base, location + 1);
      else
        TGenBid::SetNthPrice(benefitCurve_, location + 1, x);
      break;
    }
    case load_fields::LoadBenefitModel: {
      // The first letter decides, regardless of case and surrounding blanks: "piecewise" selects
      // the piecewise linear model, while any other text, an empty one included, selects none.
      const std::string t = UpperTrim(value);
      benefitModel_ = !t.empty() && t[0] == 'P' ? KyLoadBenefitPiecewiseLinear
                                                 : KyLoadBenefitNone;
      break;
    }
    case load_fields::OwnerNum:
    case load_fields::OwnerName:
      if (!PutOwner(fieldType == load_fields::OwnerNum, value)) return false;
      break;
    default:
      if (IsPartField(fieldType)) {
        const int index = fieldType - load_fields::LoadSMW;
        // SetPart takes a per-unit value, unlike SetMW, so the entry is divided by the base first.
        SetPart(index, static_cast<float>(number(GetPart(index) * base) / base));
        break;
      }
      handled = false;
      break;
  }
  if (!handled)
    return TPSShuntObjectWithOPFReserve::PutDataText(fieldType, value, extraText, location);
  MarkModified(*this);
  return true;
}

// Switches a field between its states and supplies the button captions for asking. With forceOn
// and forceOff both set the call is a query: status and benefit model then fill in their captions
// and change nothing.
bool TBusLoad::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                      bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                      const std::string& text) {
  // A field that the base class handles is finished here and does not reach the MarkModified call
  // below.
  if (TPSShuntObjectWithOPFReserve::Toggle(fieldType, location, forceOn, forceOff, ask,
                                           yesCaption, noCaption, text))
    return true;
  switch (fieldType) {
    case load_fields::LoadStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      if (!(forceOn && forceOff))
        SetStatus(KyToggledBoolean(status_ == 1, forceOn, forceOff) ? 1 : 0);
      break;
    case load_fields::GenAGCAble:
      SetAGC(KyToggledBoolean(GetAGC(), forceOn, forceOff));
      break;
    case load_fields::LoadBenefitModel:
      // The caption names the model the toggle would lead to, the opposite of the present one.
      yesCaption = UTF8ToWide(BenefitModelText(benefitModel_ == KyLoadBenefitPiecewiseLinear
                                                   ? KyLoadBenefitNone
                                                   : KyLoadBenefitPiecewiseLinear));
      if (!(forceOn && forceOff)) {
        // Without forceOn the model flips. With forceOn alone the given text decides, through
        // PutDataText, so a text starting with P sets piecewise linear even when it is already
        // set.
        if (!forceOn)
          benefitModel_ = benefitModel_ == KyLoadBenefitPiecewiseLinear
                              ? KyLoadBenefitNone
                              : KyLoadBenefitPiecewiseLinear;
        else
          PutDataText(fieldType, text, std::string(), location);
      }
      break;
    default:
      return false;
  }
  // A query must not leave the case marked as changed, so the mark is made for real toggles alone.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(*this);
  return true;
}

}  // namespace ky
