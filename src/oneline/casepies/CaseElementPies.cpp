#include "oneline/casepies/CaseElementPies.h"

#include <array>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/PSElement.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/fields/PieChartOptionsSource.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieClass.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/OnelineWindow.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using TKind = TElementPieChartGaugeObject::TKind;

struct TKindNames {
  const char* ClassName;
  const char* ObjectName;
  const char16_t* Pretty;
};

const TKindNames& NamesOf(TKind kind, bool transformer) {
  static const std::array<TKindNames, 10> names{{
      {"TAreaPieChartGaugeObject", "DisplayAreaPie", u"Pie Chart (Area)"},
      {"TBusPieChartGaugeObject", "DisplayBusPie", u"Pie Chart (Bus)"},
      {"TGenPieChartGaugeObject", "DisplayGenPie", u"Pie Chart (Generator)"},
      {"TInjectionGroupPieChartGaugeObject", "DisplayInjectionGroupPie", u"Pie Chart (Injection Group)"},
      {"TLinePieChartGaugeObject", "DisplayLinePie", u"Pie Chart (Line/Transformer)"},
      {"TOwnerPieChartGaugeObject", "DisplayOwnerPie", u"Pie Chart (Owner)"},
      {"TSubstationPieChartGaugeObject", "DisplaySubstationPie", u"Pie Chart (Substation)"},
      {"TSuperAreaPieChartGaugeObject", "DisplaySuperAreaPie", u"Pie Chart (Super Area)"},
      {"TSwitchedShuntPieChartGaugeObject", "DisplayShuntPie", u"Pie Chart (Switched Shunt)"},
      {"TZonePieChartGaugeObject", "DisplayZonePie", u"Pie Chart (Zone)"},
  }};
  static const TKindNames transformerNames{"TTransformerPieChartGaugeObject", "DisplayTransformerPie",
                                           u"Pie Chart (Transformer)"};
  return transformer ? transformerNames : names[kind];
}

const TKyObjectClass& RecordClassOf(TKind kind) {
  switch (kind) {
    case TKind::Area: return TArea::StaticClass();
    case TKind::Bus: return TBus::StaticClass();
    case TKind::Generator: return TGen::StaticClass();
    case TKind::InjectionGroup: return TInjectionGroup::StaticClass();
    case TKind::Line: return TTRLine::StaticClass();
    case TKind::Owner: return TOwnerObject::StaticClass();
    case TKind::Substation: return TSubstation::StaticClass();
    case TKind::SuperArea: return TSuperArea::StaticClass();
    case TKind::SwitchedShunt: return TSwitchedSHunt::StaticClass();
    case TKind::Zone: return TZone::StaticClass();
  }
  return TBus::StaticClass();
}

// A field of the record class by its variable name (0 when the class has none).
std::uint16_t FieldOf(TKind kind, const char* variable) {
  const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(RecordClassOf(kind), variable);
  return parsed.Ok ? parsed.FieldType : 0;
}

struct TDeviceLimitName {
  const char* Field;
  const char* Upper;  // null: the bus's voltage limits
  const char* Lower;  // null: the low limit stays (unless Upper is null too)
  int Location;
};

struct TFieldLabelName {
  const char* Field;
  const char* Text;  // ppp, qqq and sss stand for the power units
};

constexpr TDeviceLimitName kBusLimits[] = {{"BusPUVolt", nullptr, nullptr, 0},
                                           {"BusGenMW", "GenMWMax", "GenMWMin", 1},
                                           {"BusGenMVR", "GenMVRMax", "GenMVRMin", 1},
                                           {"BusSS", "SSMaxMVR", "SSMinMVR", 0}};
constexpr TDeviceLimitName kGroupLimits[] = {{"BGGenMW", "GenMWMax", "GenMWMin", 0},
                                             {"BGGenMVR", "GenMVRMax", "GenMVRMin", 0},
                                             {"BGShuntMVR", "SSMaxMVR", "SSMinMVR", 0}};
constexpr TDeviceLimitName kGenLimits[] = {{"GenMW", "GenMWMax", "GenMWMin", 0},
                                           {"GenMVR", "GenMVRMax", "GenMVRMin", 0},
                                           {"GenMVA", "GenMVABase", nullptr, 0}};
constexpr TDeviceLimitName kOwnerLimits[] = {{"GenMW", "GenMWMax", "GenMWMin", 0},
                                             {"GenMVR", "GenMVRMax", "GenMVRMin", 0}};
constexpr TDeviceLimitName kInjectionLimits[] = {{"PVInjGrpGenMW", "GenMWMax", "GenMWMin", 0},
                                                 {"PVInjGrpGenMVR", "GenMVRMax", "GenMVRMin", 0}};
constexpr TDeviceLimitName kShuntLimits[] = {{"SSAMVR", "SSMaxMVR", "SSMinMVR", 0}};
// An empty name is a fixed limit: 100 and 0 for the percent fields, 0 below a flow.
constexpr TDeviceLimitName kLineLimits[] = {{"LineTap", "XFTapMax", "XFTapMin", 0},
                                            {"LinePhase", "XFTapMax", "XFTapMin", 0},
                                            {"LinePercent", "", "", 0},
                                            {"LineMaxPercent", "", "", 0},
                                            {"LineLimitPercent", "", "", 0},
                                            {"LineLimitFlow", "LineLimitValue", "", 0}};

constexpr TFieldLabelName kBusLabels[] = {{"BusPUVolt", "Volt (pu)"}, {"BusAngle", "Degrees"},
                                          {"BusGenMW", "Gen ppp"},    {"BusGenMVR", "Gen qqq"},
                                          {"BusSS", "SS qqq"},        {"BusMCMW", "$/MWh"}};
constexpr TFieldLabelName kGroupLabels[] = {
    {"BGGenMW", "Gen ppp"}, {"BGGenMVR", "Gen qqq"}, {"BGShuntMVR", "SS qqq"}, {"BGMinPUVolt", "Min PU"}};
constexpr TFieldLabelName kOwnerLabels[] = {{"GenMW", "Gen ppp"}, {"GenMVR", "Gen qqq"}};
constexpr TFieldLabelName kGenLabels[] = {{"GenMW", "ppp"}, {"GenMVR", "qqq"}, {"GenMVA", "sss"}, {"GenVoltSet", "pu"}};
constexpr TFieldLabelName kInjectionLabels[] = {{"PVInjGrpGenMW", "ppp"}, {"PVInjGrpGenMVR", "qqq"}};
constexpr TFieldLabelName kShuntLabels[] = {{"SSAMVR", "qqq"}};
constexpr TFieldLabelName kLineLabels[] = {{"LineTap", "Tap"}, {"LinePhase", "Phase"}};

// A device limit with its fields resolved.
struct TDeviceLimit {
  std::uint16_t Field = 0;
  std::uint16_t Upper = 0;
  std::uint16_t Lower = 0;
  int Location = 0;
  bool BusVoltage = false;    // the bus's voltage limits
  bool FixedPercent = false;  // 100 above, 0 below
  bool HasLower = true;
  bool FixedLower = false;  // 0 below
};

struct TFieldLabel {
  std::uint16_t Field = 0;
  const char* Text = "";
};

struct TKindTable {
  std::vector<TDeviceLimit> Limits;
  std::vector<TFieldLabel> Labels;
};

std::span<const TDeviceLimitName> DeviceLimitNamesOf(TKind kind) {
  switch (kind) {
    case TKind::Bus: return kBusLimits;
    case TKind::Area:
    case TKind::Zone:
    case TKind::SuperArea:
    case TKind::Substation: return kGroupLimits;
    case TKind::Generator: return kGenLimits;
    case TKind::Owner: return kOwnerLimits;
    case TKind::InjectionGroup: return kInjectionLimits;
    case TKind::SwitchedShunt: return kShuntLimits;
    case TKind::Line: return kLineLimits;
  }
  return {};
}

TKindTable ResolveKindTable(TKind kind) {
  std::span<const TDeviceLimitName> limits;
  std::span<const TFieldLabelName> labels;
  switch (kind) {
    case TKind::Bus: limits = kBusLimits; labels = kBusLabels; break;
    case TKind::Area:
    case TKind::Zone:
    case TKind::SuperArea:
    case TKind::Substation: limits = kGroupLimits; labels = kGroupLabels; break;
    case TKind::Generator: limits = kGenLimits; labels = kGenLabels; break;
    case TKind::Owner: limits = kOwnerLimits; labels = kOwnerLabels; break;
    case TKind::InjectionGroup: limits = kInjectionLimits; labels = kInjectionLabels; break;
    case TKind::SwitchedShunt: limits = kShuntLimits; labels = kShuntLabels; break;
    case TKind::Line: limits = kLineLimits; labels = kLineLabels; break;
  }
  const auto field = [kind](const char* name) { return FieldOf(kind, name); };
  TKindTable table;
  for (const TDeviceLimitName& n : limits) {
    TDeviceLimit d;
    d.Field = field(n.Field);
    d.Location = n.Location;
    if (!n.Upper) {
      d.BusVoltage = true;
    } else {
      d.FixedPercent = *n.Upper == '\0';
      if (!d.FixedPercent) d.Upper = field(n.Upper);
      d.HasLower = n.Lower != nullptr;
      d.FixedLower = d.HasLower && *n.Lower == '\0';
      if (d.HasLower && !d.FixedLower) d.Lower = field(n.Lower);
    }
    table.Limits.push_back(d);
  }
  for (const TFieldLabelName& n : labels) table.Labels.push_back({field(n.Field), n.Text});
  return table;
}

// The device limits and unit labels of a kind, their field names resolved at first use.
const TKindTable& KindTableOf(TKind kind) {
  static std::array<std::once_flag, 10> once;
  static std::array<TKindTable, 10> tables;
  const auto slot = static_cast<std::size_t>(kind);
  std::call_once(once[slot], [&] { tables[slot] = ResolveKindTable(kind); });
  return tables[slot];
}

double RecordValue(const TKyObject& record, std::uint16_t field, int location, int mode) {
  bool valid = false;
  return static_cast<double>(record.SGGetValue(field, location, mode, valid));
}

constexpr std::uint16_t kGenIDField = 91, kShuntIDField = 957, kAreaNumField = 33, kAreaNameField = 34,
                        kZoneNumField = 36, kZoneNameField = 37, kSANameField = 68, kSubNumField = 453,
                        kOwnerNumField = 304, kInjGrpNameField = 289, kBusNameNomVoltField = 980;

// Key fields as the pie answers them; written through PutData only (never in grids).
TKyFieldDef NumberKeyRow(std::uint16_t fieldType) {
  TKyFieldDef d = KyIntegerField<TPokeObject>(fieldType, &TPokeObject::DeviceNumber);
  d.AuthorityLevel = KyAuthorityNever;
  return d;
}
TKyFieldDef TextKeyRow(std::uint16_t fieldType, std::string TCaseElementPie::*text) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetText = [text](const TKyObject& o, int) { return static_cast<const TCaseElementPie&>(o).*text; };
  return d;
}

// The fields a member offers, in order (the branch member: its records' fields).
std::vector<const char*> OfferedFieldNamesOf(TKind kind) {
  switch (kind) {
    case TKind::Bus: return {"BusGenMW", "BusGenMVR", "BusSS", "BusPUVolt", "BusAngle", "BusMCMW"};
    case TKind::Generator: return {"GenMW", "GenMVR", "GenMVA", "GenVoltSet"};
    case TKind::SwitchedShunt: return {"SSAMVR"};
    case TKind::Area:
    case TKind::Zone:
    case TKind::SuperArea: return {"BGGenMW", "BGGenMVR", "BGShuntMVR"};
    case TKind::Substation: return {"BGGenMW", "BGGenMVR", "BGShuntMVR", "BGMinPUVolt"};
    case TKind::Owner: return {"GenMW", "GenMVR"};
    case TKind::InjectionGroup: return {"PVInjGrpGenMW", "PVInjGrpGenMVR"};
    case TKind::Line: return {};
  }
  return {};
}

const TDisplayFieldChoice* OfferedFieldChoiceOf(TKind kind) {
  if (kind == TKind::Line) return nullptr;
  static std::array<TDisplayFieldChoice, 10> choices;
  TDisplayFieldChoice& c = choices[static_cast<std::size_t>(kind)];
  c.Common.clear();
  for (const char* name : OfferedFieldNamesOf(kind))
    if (const std::uint16_t field = FieldOf(kind, name)) c.Common.push_back({field, 0});
  c.LinkAllowed = false;
  c.Allowed = c.Common;
  return &c;
}

TCasePieFields KeyFieldsOf(TKind kind) {
  using P = TCaseElementPie;
  TCasePieFields f;
  switch (kind) {
    case TKind::Line:
      f.Rows = {BranchEndBusField<TElementPieChartGaugeObject>(&P::FromBus, &P::ToBus),
                LinkedRecordTextField(kBusNameNomVoltField, 1),
                TextKeyRow(KyFieldTypeLineCircuit, &P::Circuit)};
      break;
    case TKind::Bus:
      f.Rows = {NumberKeyRow(KyFieldTypeBusNum), LinkedRecordTextField(kBusNameNomVoltField)};
      break;
    case TKind::Generator:
    case TKind::SwitchedShunt:
      f.Rows = {NumberKeyRow(KyFieldTypeBusNum),
                TextKeyRow(kind == TKind::Generator ? kGenIDField : kShuntIDField, &P::DeviceID),
                LinkedRecordTextField(kBusNameNomVoltField)};
      break;
    case TKind::Area: f.Rows = {NumberKeyRow(kAreaNumField), LinkedRecordTextField(kAreaNameField)}; break;
    case TKind::Zone: f.Rows = {NumberKeyRow(kZoneNumField), LinkedRecordTextField(kZoneNameField)}; break;
    case TKind::Substation: f.Rows = {NumberKeyRow(kSubNumField)}; break;
    case TKind::Owner: f.Rows = {NumberKeyRow(kOwnerNumField)}; break;
    case TKind::SuperArea: f.Rows = {TextKeyRow(kSANameField, &P::Text)}; break;
    case TKind::InjectionGroup: f.Rows = {TextKeyRow(kInjGrpNameField, &P::Text)}; break;
  }
  f.Choice = OfferedFieldChoiceOf(kind);
  return f;
}

}  // namespace

const TKyObjectClass& CasePieRecordClass(TKind kind) { return RecordClassOf(kind); }

bool CasePieDeviceLimitNames(TKind kind, std::string_view field, std::string& upper, std::string& lower) {
  for (const TDeviceLimitName& n : DeviceLimitNamesOf(kind)) {
    if (field != n.Field) continue;
    if (!n.Upper) {
      upper = lower = "voltage";
    } else {
      upper = *n.Upper ? n.Upper : "100";
      lower = !n.Lower ? "" : (*n.Lower ? n.Lower : "0");
    }
    return true;
  }
  return false;
}

const char* InitialPieField(TKind kind) {
  switch (kind) {
    case TKind::Bus: return "BusGenMVR";
    case TKind::Generator:
    case TKind::Owner: return "GenMVR";
    case TKind::SwitchedShunt: return "SSAMVR";
    case TKind::InjectionGroup: return "PVInjGrpGenMVR";
    case TKind::Line: return "LineTap";
    default: return "BGGenMVR";
  }
}

std::string_view InitialPieStyle(TKind kind) {
  switch (kind) {
    case TKind::SwitchedShunt: return KyDefaultSwitchedShuntStyleName;
    case TKind::Line: return KyDefaultLTCStyleName;
    default: return KyDefaultGenStyleName;
  }
}

const TKyObjectClass& TCaseElementPie::ClassOfKind(TKind kind, bool transformer) {
  static std::array<const TKyObjectClass*, 11> classes{};
  const std::size_t slot = transformer ? 10 : static_cast<std::size_t>(kind);
  if (!classes[slot]) {
    const TKindNames& n = NamesOf(kind, transformer);
    const TKyObjectClass& parent = transformer ? ClassOfKind(TKind::Line) : TGenericPiechartGaugeObject::StaticClass();
    classes[slot] = &CasePieClass(n.ClassName, parent, RecordClassOf(kind), n.ObjectName, n.Pretty, u"Pie Charts",
                                  static_cast<const TScreenObjectClass&>(TGenericPiechartGaugeObject::StaticClass())
                                      .FormatKinds(),
                                  transformer ? TCasePieFields{} : KeyFieldsOf(kind));
  }
  return *classes[slot];
}

TCaseElementPie::TCaseElementPie(TKind kind, TNWin* window, double x, double y, double size, bool transformer)
    : TElementPieChartGaugeObject(kind, window, x, y, size), Transformer(transformer && kind == TKind::Line) {
  if (const std::uint16_t field = FieldOf(kind, InitialPieField(kind))) SetSGFieldTypeAndBusloc(field, 0);
  // The window's list always holds the default styles the new charts start with.
  if (TKyPieChartGaugeStyleVector* styles = PieChartStylesOf(window)) styles->EnsureDefaultStyles();
  Style = FindWindowStyle(std::string(InitialPieStyle(kind)));
}

const TKyObjectClass& TCaseElementPie::Class() const { return ClassOfKind(Kind, Transformer); }

std::unique_ptr<TScreenObject> TCaseElementPie::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TCaseElementPie(*this));
}

TPowerSystem* TCaseElementPie::Case() const { return Window ? CaseOfSymbolWindow(*this) : nullptr; }

bool TCaseElementPie::LinkObject() {
  TPowerSystem* system = Case();
  TKyObject* record = nullptr;
  if (system) {
    switch (Kind) {
      case TKind::Bus: record = system->GetBusByNumber(DeviceNumber); break;
      case TKind::Generator: record = system->GetGenByBusAndID(DeviceNumber, TrimBlankView(DeviceID)); break;
      case TKind::SwitchedShunt: {
        // A blank ID takes the bus's first switched shunt.
        const TBus* bus = system->GetBusByNumber(DeviceNumber);
        if (bus && TrimBlankView(DeviceID).empty())
          record = bus->SwitchedShunts().empty() ? nullptr : bus->SwitchedShunts().front();
        else if (bus)
          record = system->GetSwitchedShuntByBusAndID(DeviceNumber, TrimBlankView(DeviceID));
        break;
      }
      case TKind::Area: record = system->GetAreaByNumber(DeviceNumber); break;
      case TKind::Zone: record = system->GetZoneByNumber(DeviceNumber); break;
      case TKind::SuperArea: {
        int index = 0;
        record = system->FindSuperAreaByName(TrimBlankView(Text), index);
        break;
      }
      case TKind::Substation: {
        int index = 0;
        record = system->GetSubstationByNumber(DeviceNumber, index);
        break;
      }
      // The owner list holds its numbers as unsigned 16-bit values.
      case TKind::Owner: record = system->GetOwnerByNumber(static_cast<std::uint16_t>(DeviceNumber)); break;
      case TKind::InjectionGroup: record = system->FindInjectionGroupByName(TrimBlankView(Text)); break;
      case TKind::Line:
        record = FindCaseBranch(system, FromBus, ToBus, Circuit);
        break;
    }
  }
  SetLinkedObject(record);
  return record != nullptr;
}

bool TCaseElementPie::HasValidLink() const {
  if ((Kind == TKind::Area || Kind == TKind::Zone) && DeviceNumber == 0) return true;
  return LinkedObject != nullptr;
}

double TCaseElementPie::GetFieldValue(int mode) const {
  if (!LinkedObject) return 0;
  std::uint16_t field = 0;
  int location = 0;
  GetSGFieldTypeAndBusloc(field, location);
  return RecordValue(*LinkedObject, field, location, mode);
}

TPieLimits TCaseElementPie::GetLimits(int mode, bool repair) const {
  TPieLimits l = TGenericPiechartGaugeObject::GetLimits(mode, false);
  l.UsesDeviceLimits = false;
  if (LinkedObject && !(UseStyleLimits && Style)) {
    std::uint16_t field = 0;
    int location = 0;
    GetSGFieldTypeAndBusloc(field, location);
    const int kind = mode == 2 ? 0 : mode;  // differences read the present case's limits
    for (const TDeviceLimit& d : KindTableOf(Kind).Limits) {
      if (d.Field != field) continue;
      l.UsesDeviceLimits = true;
      double upper = 0, lower = 0;
      if (d.BusVoltage) {
        const auto* bus = dynamic_cast<const TBus*>(LinkedObject);
        upper = bus ? bus->GetVoltLimitHigh() : 0;
        lower = bus ? bus->GetVoltLimitLow() : 0;
      } else {
        upper = d.FixedPercent ? 100.0 : RecordValue(*LinkedObject, d.Upper, d.Location, kind);
        lower = !d.HasLower || d.FixedLower ? 0.0 : RecordValue(*LinkedObject, d.Lower, d.Location, kind);
      }
      if (UseDeviceHighLimit) l.High = upper;
      if (UseDeviceLowLimit && d.HasLower) l.Low = lower;
      break;
    }
  }
  if (repair) l.Repaired = RepairLimits(l.High, l.DeadbandHigh, l.DeadbandLow, l.Low);
  return l;
}

bool TCaseElementPie::IsInService() const {
  if (!LinkedObject) return true;
  // While base-case values show, devices with a base-case copy answer the copy's state.
  const TPowerSystem* system = Case();
  const int mode = system ? system->GetModelMode() : 0;
  if (const auto* branch = dynamic_cast<const TTRLine*>(LinkedObject)) return branch->GetStatusOf(mode);
  if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(LinkedObject)) return shunt->IsOnline(mode);
  if (const auto* gen = dynamic_cast<const TGen*>(LinkedObject); gen && mode == 1)
    if (const auto* copy = dynamic_cast<const TBCGen*>(gen->GetBaseCaseRecord())) return copy->Online;
  const auto* element = dynamic_cast<const TPSElement*>(LinkedObject);
  return !element || element->GetStatus();
}

std::string TCaseElementPie::GetFieldUnitText() const {
  std::uint16_t field = 0;
  int location = 0;
  GetSGFieldTypeAndBusloc(field, location);
  for (const TFieldLabel& label : KindTableOf(Kind).Labels)
    if (label.Field == field) return TrimBlank(ExpandCaptionPlaceholdersAnsi(label.Text));
  return TGenericPiechartGaugeObject::GetFieldUnitText();
}

void TCaseElementPie::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TElementPieChartGaugeObject::MouseUp(button, shift, px, py);
  if (IsEditMode()) VerifyOverlappingObject();
}

void TCaseElementPie::VerifyOverlappingObject() {
  if (Kind != TKind::Line) return;
  const auto* linked = dynamic_cast<const TTRLine*>(GetLinkedObject());
  if (const std::optional<TBranchKeys> keys = AskBranchRelinkAfterDrop(*this, linked, FromBus, "KYS_Msg_ChangeLine:5")) {
    FromBus = keys->NearBus;
    ToBus = keys->FarBus;
    Circuit = keys->Circuit;
    LinkObject();
  }
}

void TCaseElementPie::UpdateUnitSuffix() {
  if (Kind != TKind::SuperArea && Kind != TKind::InjectionGroup) TElementPieChartGaugeObject::UpdateUnitSuffix();
}

bool TCaseElementPie::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                  int location) {
  const auto refuse = [](const char* key) {
    if (TKyObject::EnableUnknownValueMessages())
      KyMessageDlg(GetMsgText("PowerOb2", key), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  };
  const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(value));
  const auto clearUndo = [this] {
    if (Window) Window->ClearUndo();
  };
  switch (Kind) {
    case TKind::Line:
      if (fieldType == KyFieldTypeBusNum) {
        clearUndo();
        if ((location == 0 || location == 1) && number && *number > 0) {
          (location == 0 ? FromBus : ToBus) = *number;
          return true;
        }
        refuse("KYS_Msg_AlinepiechartmusthaveabusnumbersgreaterthanzeroTry");
        return location == 0 || location == 1;
      }
      if (fieldType == KyFieldTypeLineCircuit) {
        clearUndo();
        if (const std::string c = TrimBlank(value); !c.empty()) Circuit = c.substr(0, 2);
        return true;
      }
      break;
    case TKind::Bus:
    case TKind::Generator:
    case TKind::SwitchedShunt:
      if (fieldType == KyFieldTypeBusNum) {
        clearUndo();
        if (Kind != TKind::SwitchedShunt) {
          if (number) DeviceNumber = *number;
        } else if (number && *number > 0) {
          DeviceNumber = *number;
        } else {
          refuse("KYS_Msg_AswitchedshuntmusthaveabusnumbergreaterthanzeroTry");
        }
        return true;
      }
      if ((Kind == TKind::Generator && fieldType == kGenIDField) || (Kind == TKind::SwitchedShunt && fieldType == kShuntIDField)) {
        clearUndo();
        if (const std::string id = TrimBlank(value); !id.empty()) DeviceID = id.substr(0, 2);
        return true;
      }
      break;
    case TKind::Area:
    case TKind::Zone:
    case TKind::Substation:
    case TKind::Owner:
      if ((Kind == TKind::Area && fieldType == kAreaNumField) || (Kind == TKind::Zone && fieldType == kZoneNumField) ||
          (Kind == TKind::Substation && fieldType == kSubNumField) || (Kind == TKind::Owner && fieldType == kOwnerNumField)) {
        clearUndo();
        const std::int32_t lowest = Kind == TKind::Area ? 0 : 1;
        if (number && *number >= lowest)
          DeviceNumber = *number;
        else if (Kind == TKind::Area)
          refuse("KYS_Msg_AnareamusthaveapositiveareanumberTryagain");
        else if (Kind == TKind::Zone)
          refuse("KYS_Msg_AzonemusthaveazonenumbergreaterthanzeroTryagain");
        return true;
      }
      break;
    case TKind::SuperArea:
    case TKind::InjectionGroup:
      if ((Kind == TKind::SuperArea && fieldType == kSANameField) || (Kind == TKind::InjectionGroup && fieldType == kInjGrpNameField)) {
        clearUndo();
        Text = TrimBlank(value);
        return true;
      }
      break;
  }
  return TElementPieChartGaugeObject::PutDataText(fieldType, value, extraText, location);
}

void RegisterCaseElementPieClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Case oneline files and display auxiliary files create them by their object type names, of
  // size 10 with the kind's initial field and style.
  const auto registerKind = [](TKind kind, bool transformer) {
    const TKyObjectClass& cls = TCaseElementPie::ClassOfKind(kind, transformer);
    const TDrawnDisplayMaker make = [kind, transformer](TNWin& window) -> std::unique_ptr<TScreenObject> {
      return std::make_unique<TCaseElementPie>(kind, &window, 0.0, 0.0, 10.0, transformer);
    };
    RegisterCaseDisplayClass(cls, make);
    RegisterDrawnDisplayClass(cls, make);
  };
  for (int k = 0; k <= static_cast<int>(TKind::Zone); ++k) registerKind(static_cast<TKind>(k), false);
  registerKind(TKind::Line, true);
}

void TCaseElementPie::RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!CasePieRightClick(*this, px, py)) TElementPieChartGaugeObject::RightButtonDown(button, shift, px, py);
}

}  // namespace ky
