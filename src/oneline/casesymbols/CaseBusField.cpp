#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseFieldSupport.h"

#include <algorithm>
#include <complex>
#include <numbers>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "foundation/CaptionLookup.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Field types of the bus field codes.
constexpr int kBusName = 2;
constexpr int kBusPUVolt = 3;
constexpr int kBusKVVolt = 4;
constexpr int kBusAngle = 6;
constexpr int kBusLossSensMW = 10;
constexpr int kBusMCMW = 29;
constexpr int kBusMCMvar = 30;

constexpr TBusFieldCode kCodes[] = {
    {-2, 0, 0, kBusName},       {-1, 0, 0, KyFieldTypeBusNum}, {0, 0, 0, kBusPUVolt},
    {10, 0, 0, kBusMCMW},       {11, 0, 0, kBusMCMvar},        {12, 0, 0, kBusAngle},
    {13, 0, 0, kBusLossSensMW}, {1, 2, 0, 71},                 {2, 2, 0, 72},
    {3, 3, 0, 83},              {4, 1, 0, 93},                 {6, 1, 0, 93},
    {9, 1, 0, 93},              {5, 1, 0, 96},                 {7, 1, 1, 101},
    {8, 1, 1, 102},             {14, 1, 0, 100},
};

// A value of the case's value kind: present, base case or present minus base case (the
// present value when the case holds no base case).
template <class T>
double OfKind(int kind, double present, const TBCBus* base, T TBCBus::*member) {
  if (!base || (kind != 1 && kind != 2)) return present;
  return kind == 1 ? base->*member : present - base->*member;
}

// ElementID: the device ID of the codes that carry one (empty for the others), written for
// those codes only (the first two characters of a text that is not blank; the field relinks).
TKyFieldDef ElementIDField() {
  TKyFieldDef d;
  d.FieldType = KyFieldTypeElementID;
  d.GetText = [](const TKyObject& o, int) {
    const auto& field = static_cast<const TBusAnaObject&>(o);
    return TBusAnaObject::CarriesElementID(field.ANATYPE) ? field.DeviceID : std::string();
  };
  d.SetText = [](TKyObject& o, int, const std::string& text) {
    auto& field = static_cast<TBusAnaObject&>(o);
    if (field.Window) field.Window->ClearUndo();
    const std::string_view id = TrimBlankView(text);
    if (id.empty() || !TBusAnaObject::CarriesElementID(field.ANATYPE)) return;
    field.DeviceID = std::string(id.substr(0, 2));
    field.DeviceID.resize(2, ' ');
    field.LinkObject();
  };
  return d;
}

}  // namespace

const TBusFieldCode* FindBusFieldCode(int code) {
  for (const TBusFieldCode& entry : kCodes)
    if (entry.Code == code) return &entry;
  return nullptr;
}

const TKyObjectClass& TBusAnaObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TBusAnaObject", TBusAnaGenericObject::StaticClass(), TBus::StaticClass(),
                     {LinkedRecordTextField(KyFieldTypeBusNameNomVolt), ElementIDField()});
  return cls;
}
const TKyObjectClass& TBusAnaObject::Class() const { return StaticClass(); }

bool TBusAnaObject::CarriesElementID(int code) { return (code >= 1 && code <= 5) || code == 7 || code == 8 || code == 14; }

int TBusAnaObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType == KyFieldTypeElementID && !CarriesElementID(ANATYPE)) {
    reason = "Field type does not require element ID";
    return 0;
  }
  return TBusAnaGenericObject::CheckValidity(mode, fieldType, location, reason);
}

TBusAnaObject::TBusAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, std::int16_t code,
                             std::int16_t digits, std::int16_t decimals, float step)
    : TBusAnaGenericObject(window, x, y, "", digits, decimals, step) {
  DeviceNumber = busNumber;
  ANATYPE = code;
  SetStep(step);
}

std::unique_ptr<TScreenObject> TBusAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TBusAnaObject(*this));
}

bool TBusAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TBus* bus = system ? system->GetBusByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(bus);
  return bus != nullptr;
}

TBus* TBusAnaObject::LinkedBus() const { return dynamic_cast<TBus*>(GetLinkedObject()); }

bool TBusAnaObject::ShowsKV() const {
  const auto* window = dynamic_cast<const TKyFormGeneric*>(Window);
  return window && window->Display.VoltsInKV != 0;
}

void TBusAnaObject::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  if (anaType > 100) {
    TBusAnaGenericObject::DecodeAnaType(anaType, flag, location, fieldType);
    location = BUSLOC;
    return;
  }
  const TBusFieldCode* entry = FindBusFieldCode(anaType);
  location = entry ? entry->Location : 0;
  fieldType = entry ? entry->FieldType : 0;
  if (anaType == 0 && ShowsKV()) fieldType = kBusKVVolt;
}

void TBusAnaObject::UpdateUnitSuffix() {
  switch (ANATYPE) {
    case -2:
    case -1: Text.clear(); break;
    case 0: Text = ShowsKV() ? "kV" : "pu"; break;
    case 10: Text = ExpandCaptionPlaceholdersAnsi("$$$") + "/MWh"; break;
    case 11: Text = ExpandCaptionPlaceholdersAnsi("$$$") + "/MVh"; break;
    case 12: Text = "Deg"; break;
    case 13: Text.clear(); break;
    case 14: Text = "pu"; break;
    default: TBusAnaGenericObject::UpdateUnitSuffix(); break;
  }
}

void TBusAnaObject::UpdateValue() {
  const TBus* bus = LinkedBus();
  if (!bus) {
    Value = 0;
    return;
  }
  const int kind = CaseFieldValueKind(*this);
  const auto* base = dynamic_cast<const TBCBus*>(bus->GetBaseCaseRecord());
  switch (ANATYPE) {
    case 0: {
      const double pu = bus->GetVoltPUOf(kind);
      Value = static_cast<float>(ShowsKV() ? pu * bus->GetNomVolt() : pu);
      break;
    }
    case 10: Value = static_cast<float>(OfKind(kind, bus->GetMCMW(), base, &TBCBus::MCMW)); break;
    case 11: Value = static_cast<float>(OfKind(kind, bus->GetMCMvar(), base, &TBCBus::MCMvar)); break;
    case 12: Value = static_cast<float>(bus->GetVoltAngleOf(kind) * 180.0 / std::numbers::pi); break;
    case 13: Value = static_cast<float>(OfKind(kind, bus->GetLossSensMW(), base, &TBCBus::LossSensMW)); break;
    default: break;
  }
}

std::string TBusAnaObject::FieldTextPlusSuffixText() const {
  const TBus* bus = LinkedBus();
  if (!bus) return "?????";
  switch (ANATYPE) {
    case -2: return std::string(TrimBlankView(bus->GetName()));
    case -1: return std::to_string(bus->GetBusNum());
    case 0:
    case 10:
    case 11:
    case 12:
    case 13: return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, Value));
    default: break;
  }
  if (ANATYPE > 100) {
    const int type = AnaTypeToTableFieldType(ANATYPE);
    if (type < 0) return "?????";
    const auto width = static_cast<std::uint8_t>(std::clamp<int>(Digits, 0, 255));
    const auto decimals = static_cast<std::uint8_t>(std::clamp<int>(Decimals, 0, 255));
    return CaseFieldWithSuffix(*this, bus->SGGetField(static_cast<std::uint16_t>(type), BUSLOC, width, decimals));
  }
  return "?????";
}

bool TBusAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  if (ANATYPE > 100) return TBusAnaGenericObject::GetSGFieldTypeAndBusloc(fieldType, location);
  bool flag = false;
  int field = 0;
  DecodeAnaType(ANATYPE, flag, location, field);
  location = 0;
  fieldType = static_cast<std::uint16_t>(field);
  return FindBusFieldCode(ANATYPE) != nullptr;
}

void TBusAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  if (location == 0) {
    static constexpr std::pair<int, int> kIds[] = {{1, -1},  {2, -2},  {6, 12},  {10, 13}, {29, 10},
                                                   {30, 11}, {71, 1},  {72, 2},  {83, 3},  {93, 4},
                                                   {96, 5},  {100, 14}, {101, 7}, {102, 8}};
    for (const auto& [id, code] : kIds) {
      if (id == fieldType) {
        ANATYPE = static_cast<std::int16_t>(code);
        UpdateUnitSuffix();
        return;
      }
    }
    if ((fieldType == kBusPUVolt && !ShowsKV()) || (fieldType == kBusKVVolt && ShowsKV())) {
      ANATYPE = 0;
      UpdateUnitSuffix();
      return;
    }
  }
  TBusAnaGenericObject::SetSGFieldTypeAndBusloc(fieldType, location);
}

void TBusAnaObject::ChangeBusNumber(std::int32_t oldNumber, std::int32_t newNumber) {
  if (DeviceNumber == oldNumber) DeviceNumber = newNumber;
}

bool TBusAnaObject::RunClick(int arrow, bool /*repeated*/) {
  if (!CaseFieldClicksAllowed(*this)) return false;
  if (ANATYPE == 0 && arrow != 0) UpdateValue();
  return true;
}

void TBusAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  CaseFieldMouseDown<TBusAnaGenericObject>(*this, button, shift, px, py);
}

// Codes 1 to 5 are left to the display filter alone.
void TBusAnaObject::ApplyDisplayFilters() {
  TBusAnaGenericObject::ApplyDisplayFilters();
  ApplyMinimalDetailRule(*this, !(ANATYPE >= 1 && ANATYPE <= 5));
}

bool TBusAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  // Codes 1 to 9 and 14 stand for devices the bus field no longer shows.
  const bool deviceCode = (ANATYPE >= 1 && ANATYPE <= 9) || ANATYPE == 14;
  const bool busCode = ANATYPE == -2 || ANATYPE == -1 || ANATYPE == 0 || (ANATYPE >= 10 && ANATYPE <= 13);
  ShowFieldRunModeMenu(*this, "PowerObj", "KYS_PMI_BusFieldInformationDialog",
                       busCode ? "KYS_PMI_BusDialog" : "KYS_PMI_ObjectDialog", !deviceCode);
  return true;
}

void TBusAnaObject::VerifyOverlappingBus(TBusGenericObject* busSymbol) {
  if (!busSymbol || busSymbol->DeviceNumber == DeviceNumber) return;
  const std::int32_t other = busSymbol->DeviceNumber;
  const std::u16string question = GetMsgText("PowerObj", "KYS_Msg_Changebusfieldlinkfrombustobus:1") +
                                  UTF8ToWide(IntToStrWidth(DeviceNumber, 5)) +
                                  GetMsgText("PowerObj", "KYS_Msg_Changebusfieldlinkfrombustobus:2") +
                                  UTF8ToWide(IntToStrWidth(other, 5)) + u" ?";
  if (!AskFieldRelink(*this, question)) return;
  DeviceNumber = other;
  LinkObject();
  if (IsAnchored())
    AttachToAnchor(busSymbol, true);
  else
    DetachAnchors();
}

void TBusAnaObject::VerifyOverlappingObject() {
  if (IgnoreOverlappingObject() || !IsOutsideSelectorMode()) return;
  VerifyOverlappingBus(dynamic_cast<TBusGenericObject*>(FindObjectUnder(
      *this, [](const TScreenObject& object) { return dynamic_cast<const TBusGenericObject*>(&object) != nullptr; })));
}

// Code 0: a voltage at or above the bus's high limit shows the high-limit colour, at or below
// its low limit the low-limit colour.
std::int32_t TBusAnaObject::GetFontColor() const {
  std::int32_t colour = TBusAnaGenericObject::GetFontColor();
  const TBus* bus = LinkedBus();
  if (!bus || ANATYPE != 0) return colour;
  const double v = bus->GetVoltPU();
  CaseFieldLimitColor(*this, bus->GetVoltLimitHigh() <= v, bus->GetVoltLimitLow() >= v, colour);
  return colour;
}

// While fault results show, codes 0 and 12 draw the bus's phase voltage magnitudes (pu) or
// angles (deg) when the solver has them; other codes of 0 and above draw nothing.
void TBusAnaObject::Draw(TKyCanvas& canvas, bool erase) {
  if (ANATYPE < 0 || !CaseFieldInFaultDisplay(*this)) {
    CaseFieldDrawValue<TBusAnaGenericObject>(*this, canvas, erase);
  } else if (ANATYPE == 0 || ANATYPE == 12) {
    int choice = 0;
    const IKyFaultSolver* solver = CaseFieldFaultResults(*this, choice);
    const TBus* bus = LinkedBus();
    double values[3] = {0, 0, 0};
    bool have = solver && bus;
    for (int k = 0; have && k < 3; ++k) {
      std::complex<double> v;
      have = solver->BusFaultVoltage(*bus, true, k + 1, v);
      values[k] = ANATYPE == 0 ? std::abs(v) : std::arg(v) * 180.0 / std::numbers::pi;
    }
    if (have) CaseFieldDrawPhases<TBusAnaGenericObject>(*this, canvas, erase, values, ANATYPE == 0 ? "pu" : "deg", choice);
  }
}

}  // namespace ky
