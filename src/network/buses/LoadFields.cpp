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
#include "objects/SGFieldList.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "objects/StatusText.h"

namespace ky {

namespace {

constexpr std::string_view kLoadType = "Load";

namespace f {
constexpr std::uint16_t BusNum = 1, BusName = 2, BusPUVolt = 3, BusKVVolt = 4, BusNomVolt = 5,
                        BusMCMW = 29, IslandNumber = 435, SubNum = 453, SubName = 454,
                        SubID = 455, BusNameNomVolt = 980, Latitude = 1526, Longitude = 1527;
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
}  // namespace f

bool IsBusField(std::uint16_t t) {
  switch (t) {
    case f::BusNum: case f::BusName: case f::BusPUVolt: case f::BusKVVolt: case f::BusNomVolt:
    case f::BusMCMW: case f::IslandNumber: case f::SubNum: case f::SubName: case f::SubID:
    case f::BusNameNomVolt:
      return true;
    default:
      return false;
  }
}

bool IsPartField(std::uint16_t t) { return t >= f::LoadSMW && t <= f::LoadZMVR; }
bool IsBidField(std::uint16_t t) { return t == f::GenBidMW || t == f::GenBidMWHR; }
bool IsPhaseField(std::uint16_t t) { return t == f::ABCLoadI || t == f::ABCLoadAngle; }

bool IsOwnField(std::uint16_t t) {
  switch (t) {
    case f::LoadID: case f::LoadMW: case f::LoadMVR: case f::LoadMVA: case f::LoadStatus:
    case f::GenMWMin: case f::GenMWMax: case f::GenAGCAble: case f::GenProdCost:
    case f::GenICost: case f::GenFixedCost: case f::GenCostCurvePoints: case f::GenLPOrgMW:
    case f::GenLPDeltaMW: case f::OwnerNum: case f::OwnerName: case f::BusObjectOnline:
    case f::GenLMPProfitUnscaled: case f::GenLPOrgCost: case f::GenLPDeltaCost:
    case f::PowerFactor: case f::LoadBenefitModel: case f::GenExtraOMCost:
    case f::GenCostMultiplier: case f::DevOwnerDefault: case f::GenLMPProfitScaled:
    case f::IsOPFControl:
      return true;
    default:
      return IsPartField(t) || IsBidField(t) || IsPhaseField(t) || t == f::BusPout;
  }
}

std::string Var(std::uint16_t t) { return std::string(KyFieldCapRec(t).VariableName); }
// The column header of an own field: the stored text, else the field table's caption.
std::u16string OwnHeader(std::uint16_t t) { return StoredFieldTextOr(1, kLoadType, Var(t), FieldTypeCaption(t)); }

std::u16string PhaseSuffix(int location) {
  static const char16_t* const suffix[] = {u" A", u" B", u" C"};
  return location >= 0 && location <= 2 ? suffix[location] : u"";
}

std::u16string PointNumber(int location, bool padded) {
  std::string n = std::to_string(location + 1);
  if (padded && n.size() < 2) n.insert(0, 2 - n.size(), ' ');
  return UTF8ToWide(n);
}

TKyFieldDef Row(std::uint16_t t, TKyFieldValueType type, int level, int highest = 0) {
  TKyFieldDef d = ElementFieldRow(t, type, highest, level);
  d.Restricted = IsBidField(t);
  return d;
}

std::string Num(double value, std::uint8_t width, std::uint8_t decimals) {
  return FormatRealWithDecimalsDot(width, decimals, value);
}

double Base() { return GetDisplaySBase(); }

std::string BenefitModelText(std::uint8_t model) {
  return model == KyLoadBenefitPiecewiseLinear ? "Piecewise Linear" : "None";
}

}  // namespace

std::vector<TKyFieldDef> LoadFieldRows() {
  using V = TKyFieldValueType;
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t t : {f::BusNum, f::BusPUVolt, f::BusKVVolt, f::BusNomVolt, f::BusMCMW,
                          f::IslandNumber, f::SubNum})
    rows.push_back(Row(t, V::Real, N));
  for (std::uint16_t t : {f::BusName, f::SubName, f::SubID, f::BusNameNomVolt})
    rows.push_back(Row(t, V::Text, N));
  rows.push_back(Row(f::LoadID, V::Text, N));
  for (std::uint16_t t : {f::LoadMW, f::LoadMVR, f::GenMWMin, f::GenMWMax, f::GenFixedCost,
                          f::GenExtraOMCost, f::GenCostMultiplier})
    rows.push_back(Row(t, V::Real, E));
  for (std::uint16_t t = f::LoadSMW; t <= f::LoadZMVR; ++t) rows.push_back(Row(t, V::Real, E));
  for (std::uint16_t t : {f::LoadMVA, f::GenProdCost, f::GenICost, f::GenLPOrgMW,
                          f::GenLPDeltaMW, f::GenLMPProfitUnscaled, f::GenLPOrgCost,
                          f::GenLPDeltaCost, f::PowerFactor, f::GenLMPProfitScaled})
    rows.push_back(Row(t, V::Real, N));
  rows.push_back(Row(f::GenCostCurvePoints, V::Integer, N));
  for (std::uint16_t t : {f::LoadStatus, f::GenAGCAble, f::LoadBenefitModel})
    rows.push_back(Row(t, V::Text, E));
  rows.push_back(Row(f::OwnerNum, V::Integer, E));
  rows.push_back(Row(f::OwnerName, V::Text, N));
  for (std::uint16_t t : {f::BusObjectOnline, f::DevOwnerDefault, f::IsOPFControl})
    rows.push_back(Row(t, V::Text, N));
  rows.push_back(Row(f::GenBidMW, V::Real, E, 50));
  rows.push_back(Row(f::GenBidMWHR, V::Real, E, 50));
  rows.push_back(Row(f::ABCLoadI, V::Real, N, 2));
  rows.push_back(Row(f::ABCLoadAngle, V::Real, N, 2));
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
  highestLocation = 0;
  if (IsBusField(fieldType)) return BusFieldCaption(fieldType, location, model);
  if (IsBidField(fieldType)) {
    if ((!KyOfferRestrictedFields() && KyOpenLinearModelLists() == 0) || location < 0 || location > 50) return {};
    highestLocation = 50;
    return GetFieldCaption(kLoadType, Var(fieldType)) + PointNumber(location, true) + u" " +
           GetFieldCaption(kLoadType, Var(fieldType) + ":1");
  }
  if (IsPhaseField(fieldType)) {
    if (location < 0 || location > 2) return {};
    highestLocation = 2;
    return GetFieldCaption(kLoadType, Var(fieldType)) + PhaseSuffix(location);
  }
  if (fieldType == f::BusPout) return {};  // answered, but not offered
  if (IsOwnField(fieldType)) {
    if (location != 0) return {};
    return GetFieldCaption(kLoadType, Var(fieldType));
  }
  return TPSShuntObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TBusLoadClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                             const IKyObjectDataModel* model) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return TGELoad::Prototype().ColHeader(fieldType, location);
  if (IsBusField(fieldType)) return BusFieldColHeader(fieldType, model);
  if (IsBidField(fieldType))
    return OwnHeader(fieldType) + PointNumber(location, true);
  if (IsPhaseField(fieldType))
    return OwnHeader(fieldType) + PhaseSuffix(location);
  if (IsOwnField(fieldType)) return OwnHeader(fieldType);
  return TPSShuntObjectClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TBusLoadClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                    int location) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return TGELoad::Prototype().Description(fieldType, location);
  if (IsBusField(fieldType)) return BusFieldDescription(fieldType);
  if (IsBidField(fieldType))
    return GetFieldDescription(kLoadType, Var(fieldType)) + PointNumber(location, false) +
           GetFieldDescription(kLoadType, Var(fieldType) + ":1");
  if (IsPhaseField(fieldType))
    return GetFieldDescription(kLoadType, Var(fieldType)) + PhaseSuffix(location) +
           GetFieldDescription(kLoadType, Var(fieldType) + ":1");
  if (IsOwnField(fieldType)) return GetFieldDescription(kLoadType, Var(fieldType));
  return TPSShuntObjectClass::sgGetFieldDescription(fieldType, location);
}

void TBusLoadClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TPSShuntObjectClass::GetListOfCommonlyUsedFieldTypes(list);
  list.AddField(f::LoadMW, 0);
  list.AddField(f::LoadMVR, 0);
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// The kind a text uses: the case's display mode.
int DisplayKind(const TBusLoad& load) { return load.GetModelMode(); }

double MWOf(const TBusLoad& load, int kind) {
  return load.GetPowerOf(kind, 1, TPowerSystem::UseDCApprox());
}
double MvarOf(const TBusLoad& load, int kind) {
  return load.GetPowerOf(kind, 2, TPowerSystem::UseDCApprox());
}

double PowerFactorOf(double p, double q) {
  if (p == 0) return 0;
  return std::cos(std::atan2(q, p));
}

}  // namespace

double TBusLoad::BusPowerFactor(const TBus& bus, int location, int kind, bool dc, bool& valid) {
  double p = 0;
  double q = 0;
  bool hasLoads = false;
  for (const TBusLoad* load : bus.Loads()) {
    if (!load) continue;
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
      q -= shunt->GetPower(2, false, kind);
    }
    const double v2 = bus.GetVoltPUOf(kind) * bus.GetVoltPUOf(kind);
    p += bus.GetShuntG() * v2;
    q -= dc ? 0.0 : bus.GetShuntB() * v2;
    valid = hasLoads || hasShunts || bus.GetShuntG() != 0 || bus.GetShuntB() != 0;
  }
  return PowerFactorOf(p, q);
}

long double TBusLoad::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                 bool& valid) const {
  valid = false;
  const double base = Base();
  TBus* bus = GetBus();
  if (IsBusField(fieldType) || fieldType == f::Latitude || fieldType == f::Longitude) {
    if (IsBusField(fieldType) && location != 0) return 0;
    return bus ? bus->SGGetValue(fieldType, 0, mode, valid) : 0.0L;
  }
  if (!IsOwnField(fieldType))
    return TPSShuntObjectWithOPFReserve::SGGetValue(fieldType, location, mode, valid);
  const bool dc = TPowerSystem::UseDCApprox();
  const TBCBusLoad* record = baseCase_;
  auto kinded = [&](double present, double baseValue) {
    if (!record) return present;
    if (mode == 1) return baseValue;
    if (mode == 2) return present - baseValue;
    return present;
  };
  if (IsPhaseField(fieldType)) {
    // The load's share of the bus's fault current.
    if (location < 0 || location > 2) return 0;
    double v = 0;
    valid = FaultFieldValue(bus ? bus->GetCase() : nullptr, fieldType == f::ABCLoadAngle, true,
                            bus ? bus->GetNomVolt() : 0,
                            [&](const IKyFaultSolver& s, std::complex<double>& z) {
                              return bus && s.LoadFaultCurrent(*bus, this, location + 1, z);
                            },
                            v);
    return v;
  }
  valid = true;
  switch (fieldType) {
    case f::LoadMW: return MWOf(*this, mode) * base;
    case f::LoadMVR: return MvarOf(*this, mode) * base;
    case f::LoadMVA: return std::hypot(MWOf(*this, mode), MvarOf(*this, mode)) * base;
    case f::GenMWMin: return genMWMin_ * base;
    case f::GenMWMax: return genMWMax_ * base;
    case f::GenProdCost:
      return kinded(Benefit(true, GetMW(dc)), record ? Benefit(true, record->MW) : 0.0);
    case f::GenICost:
      return kinded(IncrementalBenefit(true, false, true, GetMW(dc)),
                    record ? IncrementalBenefit(true, false, true, record->MW) : 0.0);
    case f::GenFixedCost: return genFixedCost_;
    case f::GenExtraOMCost: return genExtraOMCost_;
    case f::GenCostMultiplier: return genCostMultiplier_;
    case f::GenCostCurvePoints: return GetCostCurvePoints();
    case f::GenLPOrgMW: return MWOf(*this, DisplayKind(*this)) * base;
    case f::GenLPDeltaMW: return (MWOf(*this, mode) - MWOf(*this, DisplayKind(*this))) * base;
    case f::GenLPOrgCost: return Benefit(true, GetMW(dc));
    case f::GenLPDeltaCost: return 0.0L;
    case f::GenLMPProfitUnscaled:
    case f::GenLMPProfitScaled: {
      const bool scaled = fieldType == f::GenLMPProfitScaled;
      double baseProfit = 0;
      if (record && bus) {
        // The base case: the record's MW at the bus's base-case marginal cost.
        bool ok = false;
        const double mc = static_cast<double>(bus->SGGetValue(f::BusMCMW, 0, 1, ok));
        baseProfit = Benefit(scaled, record->MW) - GetSBase() * record->MW * mc;
      }
      return kinded(LMPProfit(scaled, GetMW(dc)), baseProfit);
    }
    case f::PowerFactor: return PowerFactorOf(MWOf(*this, mode), MvarOf(*this, mode));
    case f::OwnerNum:
      if (record && mode == 2) break;
      return GetOwnerNumber();
    case f::GenBidMW:
    case f::GenBidMWHR: {
      const TGenBidViewValue v =
          fieldType == f::GenBidMW
              ? TGenBid::GetNthMWByView(record ? mode : 0, location + 1, benefitCurve_, nullptr)
              : TGenBid::GetNthPriceByView(record ? mode : 0, location + 1, benefitCurve_,
                                           nullptr);
      valid = v.Available;
      return fieldType == f::GenBidMW ? v.Value * base : v.Value;
    }
    default:
      if (IsPartField(fieldType)) {
        const int index = fieldType - f::LoadSMW;
        return kinded(GetPart(index), record ? record->Parts[index] : 0.0) * base;
      }
      break;
  }
  // Texts only, or fault results (none are held by the case yet).
  valid = false;
  return 0;
}

std::string TBusLoad::ReportLine(int kind, bool dc) const {
  const double base = Base();
  std::string line = " LOAD " + LeftJustifyText(GetID(), 2) + std::string(18, ' ');
  line += Num(MWOf(*this, kind) * base, 8, 2);
  if (!dc) {
    line += Num(MvarOf(*this, kind) * base, 8, 2);
    line += Num(std::hypot(MWOf(*this, kind), MvarOf(*this, kind)) * base, 8, 1);
  }
  std::string reason;
  if (CheckValidity(kind, f::LoadStatus, 0, reason) <= 0) line += " (OPEN)";
  return line;
}

std::string TBusLoad::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType))
    return geLoad_ ? geLoad_->FieldText(fieldType, location, width, decimals) : std::string();
  TBus* bus = GetBus();
  const int kind = DisplayKind(*this);
  if (IsBusField(fieldType) || fieldType == f::Latitude || fieldType == f::Longitude) {
    if (IsBusField(fieldType) && location != 0) return {};
    return bus ? bus->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
  }
  if (!IsOwnField(fieldType)) {
    std::string text = TPSShuntObjectWithOPFReserve::SGGetFieldText(fieldType, location, width,
                                                                    decimals, reserved);
    return text;
  }
  std::string reason;
  switch (fieldType) {
    case f::LoadID: return GetID();
    case f::LoadStatus:
      return CheckValidity(kind, f::LoadStatus, 0, reason) > 0 ? "Closed" : "Open";
    case f::GenAGCAble: return KyBooleanToYesNo(GetAGC());
    case f::IsOPFControl: return KyBooleanToYesNo(GetOPFControl());
    case f::DevOwnerDefault: return KyBooleanToYesNo(ownerNum_ == 0);
    case f::BusObjectOnline: return KyBooleanToYesNo(IsInService());
    case f::LoadBenefitModel: return BenefitModelText(benefitModel_);
    case f::BusPout: return ReportLine(kind, TPowerSystem::UseDCApprox());
    case f::GenCostCurvePoints: return std::to_string(GetCostCurvePoints());
    case f::OwnerNum: return std::to_string(GetOwnerNumber());
    case f::OwnerName: {
      const TOwnerObject* owner = GetOwner();
      if (!owner)
        if (const TPowerSystem* ps = GetCase()) owner = ps->GetOwnerByNumber(GetOwnerNumber());
      return owner ? owner->GetName() : std::string();
    }
    default: break;
  }
  bool valid = false;
  const long double value = SGGetValue(fieldType, location, kind, valid);
  if (!valid) return {};
  return Num(static_cast<double>(value), width, decimals);
}

int TBusLoad::CheckValidity(int mode, std::uint16_t fieldType, int location,
                            std::string& reason) const {
  int answer = TPSShuntObjectWithOPFReserve::CheckValidity(mode, fieldType, location, reason);
  if (answer <= 0) return answer;
  if (mode <= 2 && status_ != 1) {
    reason = "Load is not in-service";
    return 0;
  }
  if (fieldType == f::GenFixedCost || IsBidField(fieldType)) {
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

int TBusLoad::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return GEAuthority(fieldType, location);
  switch (fieldType) {
    case f::LoadMW: case f::LoadMVR: case f::LoadStatus: case f::GenMWMin: case f::GenMWMax:
    case f::GenAGCAble: case f::GenFixedCost: case f::OwnerNum: case f::LoadBenefitModel:
    case f::GenExtraOMCost: case f::GenCostMultiplier:
      return KyAuthorityEditable;
    case f::GenBidMW: case f::GenBidMWHR:
      return location >= 0 && location <= 50 ? KyAuthorityEditable : KyAuthorityNever;
    case f::OwnerName:
      return KyAuthorityNever;
    default:
      if (IsPartField(fieldType)) return KyAuthorityEditable;
      if (IsBusField(fieldType) || IsOwnField(fieldType)) return KyAuthorityNever;
      return TPSShuntObjectWithOPFReserve::EnterAuthorityLevel(fieldType, location);
  }
}

// ---------------------------------------------------------------------------------------
// Entry

namespace {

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
    const std::int32_t number = ShortStrToIntDef(value, GetOwnerNumber());
    if (number == GetOwnerNumber()) return true;  // the present owner: nothing to change
    if (number > 65535) return false;
    if (number > 0 && ps) {
      owner = ps->GetOwnerByNumber(number);
      if (!owner) {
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
    const std::string name(TrimBlankView(value));
    if (name.empty()) return false;
    owner = ps ? ps->GetOwnerByName(name) : nullptr;
    if (!owner) {
      // An owner without a name of its own takes the entered one.
      TOwnerObject* present = GetOwner();
      if (!present || !(present->GetName().empty() ||
                        present->GetName() == std::to_string(present->GetNumber())))
        return false;
      present->SetName(name);
      return true;
    }
  }
  if (owner == GetOwner()) return true;
  if (TOwnerObject* old = GetOwner()) old->RemoveDevice(this);
  SetOwner(owner);
  if (TOwnerObject* now = GetOwner()) now->AddDevice(this);
  return true;
}

bool TBusLoad::PutDataText(std::uint16_t fieldType, const std::string& value,
                           const std::string& extraText, int location) {
  if (IsGERecordField(TGELoad::Prototype(), fieldType)) return GEPutData(geLoad_, fieldType, value, location);
  const double base = Base();
  const int kind = DisplayKind(*this);
  auto number = [&](double present) { return DotOrLocaleStrToRealDef(value, present); };
  bool handled = true;
  switch (fieldType) {
    case f::LoadMW:
      SetMW(false, number(MWOf(*this, kind) * base));
      break;
    case f::LoadMVR:
      SetMvar(false, number(MvarOf(*this, kind) * base));
      break;
    case f::LoadStatus:
      SetStatus(StatusTextIsClosed(value) ? 1 : 0);
      break;
    case f::GenMWMin:
      genMWMin_ = static_cast<float>(number(genMWMin_ * base) / base);
      break;
    case f::GenMWMax:
      genMWMax_ = static_cast<float>(number(genMWMax_ * base) / base);
      break;
    case f::GenAGCAble:
      SetAGC(TextToBoolean(value));
      break;
    case f::GenFixedCost:
      genFixedCost_ = static_cast<float>(number(genFixedCost_));
      break;
    case f::GenExtraOMCost:
      genExtraOMCost_ = static_cast<float>(number(genExtraOMCost_));
      break;
    case f::GenCostMultiplier:
      genCostMultiplier_ = static_cast<float>(number(genCostMultiplier_));
      break;
    case f::GenBidMW:
    case f::GenBidMWHR: {
      if (location < 0 || location > 50) return false;
      bool ok = false;
      const double x = DotOrLocaleStrToRealCheck(value, ok, 0);
      if (!ok) return true;
      if (fieldType == f::GenBidMW)
        TGenBid::SetNthMW(this, benefitCurve_, x / base, location + 1);
      else
        TGenBid::SetNthPrice(benefitCurve_, location + 1, x);
      break;
    }
    case f::LoadBenefitModel: {
      const std::string t = UpperTrim(value);
      benefitModel_ = !t.empty() && t[0] == 'P' ? KyLoadBenefitPiecewiseLinear
                                                 : KyLoadBenefitNone;
      break;
    }
    case f::OwnerNum:
    case f::OwnerName:
      if (!PutOwner(fieldType == f::OwnerNum, value)) return false;
      break;
    default:
      if (IsPartField(fieldType)) {
        const int index = fieldType - f::LoadSMW;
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

bool TBusLoad::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                      bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                      const std::string& text) {
  if (TPSShuntObjectWithOPFReserve::Toggle(fieldType, location, forceOn, forceOff, ask,
                                           yesCaption, noCaption, text))
    return true;
  switch (fieldType) {
    case f::LoadStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      if (!(forceOn && forceOff))
        SetStatus(KyToggledBoolean(status_ == 1, forceOn, forceOff) ? 1 : 0);
      break;
    case f::GenAGCAble:
      SetAGC(KyToggledBoolean(GetAGC(), forceOn, forceOff));
      break;
    case f::LoadBenefitModel:
      yesCaption = UTF8ToWide(BenefitModelText(benefitModel_ == KyLoadBenefitPiecewiseLinear
                                                   ? KyLoadBenefitNone
                                                   : KyLoadBenefitPiecewiseLinear));
      if (!(forceOn && forceOff)) {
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
  MarkModified(*this);
  return true;
}

}  // namespace ky
