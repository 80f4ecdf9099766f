#include "oneline/fieldoptions/FieldOptionTables.h"

#include <array>
#include <cctype>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/GroupGrids.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/SGFieldList.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr int kSelect = -10000;  // "Select a Field:" in the tables (its code is the chosen field's)
constexpr int kNotFound = -999;
constexpr int kNone = -1000;

using K = TFieldDialogKind;
using I = TFieldDialogIdentity;
using D = TFieldDeltaRule;

const std::array<TFieldDialogInfo, KyFieldDialogKindCount>& FieldOptionTablesAll() {
  static const std::array<TFieldDialogInfo, KyFieldDialogKindCount> all{{
      {K::Bus, "Bus Field Options", 1203, true, I::Bus, D::BusDevice,
       {{"Bus Name", -2}, {"Bus Number", -1}, {"Bus Voltage", 0}, {"Bus Angle (degrees)", 12},
        {"MW Marginal Cost", 10}, {"Mvar Marginal Cost", 11}, {"MW Loss Sensitivity", 13},
        {"Select a Field:", kSelect}},
       "TBus", 14, kNone},
      {K::Generator, "Generator Field Options", 1207, true, I::Device, D::BusDevice,
       {{"Gen ppp Output", 0}, {"Gen qqq Output", 1}, {"Gen AGC Status", 2}, {"Gen AVR Status", 3},
        {"Gen Setpoint Voltage", 4}, {"Select a Field:", kSelect}},
       "TGen", 4, 4},
      {K::Load, "Load Field Options", 1218, true, I::Device, D::BusDevice,
       {{"Load ppp", 0}, {"Load qqq", 1}, {"Select a Field:", kSelect}}, "TBusLoad", kNone, kNone},
      {K::Shunt, "Switched Shunt Field Options", 1248, true, I::Device, D::BusDevice,
       {{"Switched Shunt qqq", 0}, {"Select a Field:", kSelect}}, "TSwitchedSHunt", 14, kNone},
      {K::Line, "Line Field Options", 1227, true, I::Branch, D::Never,
       {{"MW Flow", 0}, {"Mvar Flow", 1}, {"MVA Flow", 2}, {"Amp Flow", 3}, {"MW Losses", 4}, {"Mvar Losses", 5},
        {"MVA Limit", 8}, {"Select a Field:", kSelect}},
       "TTRLine", kNone, kNone, 2, 7, true},
      {K::MSLine, "Multi-Section Line Field Options", 1227, true, I::Branch, D::Never,
       {{"Name", 0}, {"MW Flow", 1}, {"Mvar Flow", 2}, {"MVA Flow", 3}, {"Amp Flow", 4}, {"Select a Field:", kSelect}},
       "TMSLine", kNone, kNone, 2, 7, true},
      {K::DCLine, "DC Line Field Options", 1227, true, I::Branch, D::Never,
       {{"Control Mode", 0}, {"Setpoint Magnitude", 1}, {"Setpoint Location", 2}, {"Set Voltage", 3},
        {"MW Flow", 4}, {"Mvar Flow", 5}, {"Select a Field:", kSelect}},
       "TDCLine", kNone, kNone, 2, 7, true},
      {K::Transformer, "Transformer Field Options", 1245, false, I::Branch, D::Transformer,
       {{"Off-nominal Tap Ratio", 0}, {"Phase Shift Angle", 1}, {"Off-nominal Tap Position", 2},
        {"Automatic Control Status", 3}},
       "", kNone, kNone, 5, 8},
      {K::SeriesCap, "Series Capacitor Field Options", 1228, false, I::Branch, D::None,
       {{"Status", 0}, {"Series Capacitance", 1}}, "", kNone, kNone},
      {K::Area, "Area Field Options", 1266, true, I::AreaGroup, D::Group,
       {{"Name", -2}, {"Number", -1}, {"ppp Load ", 0}, {"qqq Load", 1}, {"ppp Generation", 2},
        {"qqq Generation", 3}, {"ppp Losses", 4}, {"qqq Losses ", 5}, {"ACE (ppp)", 6},
        {"Hourly Cost ($$$/hr)", 7}, {"Total Cost ($$$)", 8}, {"ppp Flow to Other Area", 9},
        {"qqq Flow to Other Area", 10}, {"Sched. Flow to Other Area", 11},
        {"Load Schedule Multiplier (ppp only)", 12}, {"AGC Status", 13}, {"Select a Field:", kSelect}},
       "TArea", kNone, kNone},
      {K::Zone, "Zone Field Options", 116, true, I::ZoneGroup, D::Group,
       {{"Name", 0}, {"Number", 1}, {"ppp Load ", 2}, {"qqq Load", 3}, {"ppp Generation", 4},
        {"qqq Generation", 5}, {"ppp Shunts", 6}, {"qqq Shunts", 7}, {"ppp Flow to Other Zone", 8},
        {"qqq Flow to Other Zone", 9}, {"ppp Losses", 10}, {"qqq Losses ", 11}, {"Load Schedule Multiplier", 12},
        {"Select a Field:", kSelect}},
       "TZone", kNone, kNone},
      {K::SuperArea, "Super Area Field Options", 1268, true, I::NamedGroup, D::None,
       {{"Name", 0}, {"ppp Load ", 1}, {"qqq Load", 2}, {"ppp Generation", 3}, {"qqq Generation", 4},
        {"ppp Losses", 5}, {"qqq Losses ", 6}, {"ACE (ppp)", 7}, {"ppp Exports", 8}, {"Hourly Cost ($$$/hr)", 9},
        {"AGC Status", 10}, {"MW Marginal Cost ($$$/MWhr)", 11}, {"Select a Field:", kSelect}},
       "TSuperArea", kNone, kNone},
      {K::Owner, "Owner Field Options", 117, false, I::Owner, D::None,
       {{"Name", 0}, {"Number", 1}, {"ppp Load ", 2}, {"qqq Load", 3}, {"ppp Generation", 4},
        {"qqq Generation", 5}, {"Select a Field:", kSelect}},
       "TOwnerObject", kNone, kNone},
      {K::Substation, "Substation Field Options", 159, true, I::Substation, D::None,
       {{"Substation Name", 0}, {"Substation Number", 1}, {"Substation ID", 2}, {"Max Nominal Voltage", 3},
        {"Substation Load ppp", 4}, {"Substation Load qqq", 5}, {"Substation Gen ppp", 6},
        {"Substation Gen qqq", 7}, {"Select a Field:", kSelect}},
       "TSubstation", kNone, kNone},
      {K::Interface, "Interface Field Options", 1271, true, I::NamedGroup, D::None,
       {{"Name", 0}, {"MW Flow", 1}, {"MW Limit", 2}, {"Percent", 3}, {"Select a field:", kSelect}},
       "TInterface", kNone, kNone},
  }};
  return all;
}

double FieldOptionTablesBase(const TFieldDialogInfo& info) {
  return info.DeltaInSystemBase ? static_cast<double>(GetSBase()) : GetDisplaySBase();
}

}  // namespace

const TFieldDialogInfo& FieldDialogInfo(TFieldDialogKind kind) {
  return FieldOptionTablesAll()[static_cast<std::size_t>(kind)];
}

const TKyObjectClass* FieldDialogOtherClass(TFieldDialogKind kind) {
  switch (kind) {
    case K::Bus: return &TBus::StaticClass();
    case K::Generator: return &TGen::StaticClass();
    case K::Load: return &TBusLoad::StaticClass();
    case K::Shunt: return &TSwitchedSHunt::StaticClass();
    case K::Line: return &TTRLine::StaticClass();
    case K::MSLine: return &TMSLine::StaticClass();
    case K::DCLine: return &TDCLine::StaticClass();
    case K::Area: return &TArea::StaticClass();
    case K::Zone: return &TZone::StaticClass();
    case K::SuperArea: return &TSuperArea::StaticClass();
    case K::Owner: return &TOwnerObject::StaticClass();
    case K::Substation: return &TSubstation::StaticClass();
    case K::Interface: return &TInterface::StaticClass();
    case K::Transformer:
    case K::SeriesCap: return nullptr;
  }
  return nullptr;
}

int FieldDialogSelectItem(TFieldDialogKind kind) {
  const auto& items = FieldDialogInfo(kind).Items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Code == kSelect) return static_cast<int>(i);
  return -1;
}

bool FieldDialogIsOtherFieldCode(TFieldDialogKind kind, int code) {
  const int select = FieldDialogSelectItem(kind);
  if (select < 0) return false;
  switch (kind) {
    case K::Interface:
    case K::Substation: return code >= 100;
    case K::Owner: return code >= select;
    default: return code > 100;
  }
}

int FieldDialogItemOfCode(TFieldDialogKind kind, int code) {
  if (FieldDialogIsOtherFieldCode(kind, code)) return FieldDialogSelectItem(kind);
  const auto& items = FieldDialogInfo(kind).Items;
  const int count = static_cast<int>(items.size());
  switch (kind) {
    case K::Bus:
    case K::Line:
      // Codes the table does not list: "Bus Name" and "MW Flow", the first items.
      for (int i = 0; i < count; ++i)
        if (items[static_cast<std::size_t>(i)].Code == code) return i;
      return 0;
    case K::Area: return code + 2 >= 0 && code + 2 < count ? code + 2 : 0;
    default: return code >= 0 && code < count ? code : 0;
  }
}

int FieldDialogCodeOfItem(TFieldDialogKind kind, int item) {
  const auto& items = FieldDialogInfo(kind).Items;
  if (item < 0 || item >= static_cast<int>(items.size())) return items.front().Code;
  return items[static_cast<std::size_t>(item)].Code;
}

std::string FieldDialogItemCaption(TFieldDialogKind kind, int item) {
  const auto& items = FieldDialogInfo(kind).Items;
  if (item < 0 || item >= static_cast<int>(items.size())) return {};
  return ExpandCaptionPlaceholdersAnsi(items[static_cast<std::size_t>(item)].Caption);
}

bool FieldDeltaEnabled(TFieldDialogKind kind, int item, bool editMode, bool enabled) {
  const TFieldDialogInfo& info = FieldDialogInfo(kind);
  const int code = FieldDialogCodeOfItem(kind, item);
  switch (info.Delta) {
    case D::None:
    case D::Never: return false;
    case D::Transformer: return code == 0 || code == 1;
    case D::Group:
      if (kind == K::Zone) return code == 12;
      return code == 11 || code == 12 || item == FieldDialogSelectItem(kind);
    case D::BusDevice:
      if (!editMode) return enabled;
      switch (kind) {
        case K::Generator: return item == 0 || item == 1 || item == 4;
        case K::Load: return item == 0 || item == 1;
        case K::Shunt: return item == 0;
        default: return false;
      }
  }
  return false;
}

bool FieldConstantPFEnabled(TFieldDialogKind kind, int item, bool editMode) {
  return kind == K::Load && editMode && item == 0;
}

std::u16string FieldDialogOtherCaption(TFieldDialogKind kind, int fieldType, int location, const TPowerSystem* ps) {
  const TKyObjectClass* cls = FieldDialogOtherClass(kind);
  if (!cls || fieldType < 0 || fieldType > 65535) return {};
  int highest = 0;
  return cls->SGGetFieldAvail(static_cast<std::uint16_t>(fieldType), location, highest, ps);
}

int FieldDialogOtherCode(TFieldDialogKind kind, const std::u16string& caption, const TPowerSystem* ps, int& location) {
  const TKyObjectClass* cls = FieldDialogOtherClass(kind);
  if (!cls) return 100 + kNotFound;
  const int fieldType = KyFieldTypeOfComboText(*cls, caption, ps);
  if (fieldType == kNotFound) {
    // The owner's list with no entry chosen gives 100.
    return kind == K::Owner ? 100 : 100 + kNotFound;
  }
  location = KyLocationOfComboText(*cls, caption, ps);
  return 100 + fieldType;
}

std::string FieldDialogNumberText(std::int32_t value, int width) { return IntToStrWidth(value, width); }

std::optional<std::int32_t> FieldDialogInteger(const std::string& text) { return WholeTextToInt(TrimBlank(text)); }

std::optional<std::int32_t> FieldDialogFirstInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])) &&
         !(text[i] == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
    ++i;
  if (i == text.size()) return std::nullopt;
  std::size_t end = i + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return WholeTextToInt(text.substr(i, end - i));
}

std::string FieldDialogDeltaText(TFieldDialogKind kind, int code, float delta) {
  const TFieldDialogInfo& info = FieldDialogInfo(kind);
  // The transformer's tap ratio and phase angle keep their own step.
  if (info.Delta == D::Transformer) return FormatRealWithDecimals(info.DeltaWidth, info.DeltaDecimals, delta);
  if (code == info.UnscaledShownCode) return FormatRealWithDecimals(info.DeltaWidth, 4, delta);
  return FormatRealWithDecimals(info.DeltaWidth, info.DeltaDecimals, delta * FieldOptionTablesBase(info));
}

TFieldDialogState FieldSpecificationToState(TFieldDialogKind kind, const TFieldSpecification& spec,
                                            const TPowerSystem* ps) {
  TFieldDialogState state;
  state.Width = FieldDialogNumberText(spec.TotalDigits, 4);
  state.Digits = FieldDialogNumberText(spec.Decimals, 4);
  state.Delta = FieldDialogDeltaText(kind, spec.Code, spec.Delta);
  state.IncludeSuffix = spec.IncludeSuffix;
  state.Prefix = spec.Prefix;
  state.Item = FieldDialogItemOfCode(kind, spec.Code);
  if (state.Item == FieldDialogSelectItem(kind))
    state.OtherField = FieldDialogOtherCaption(kind, spec.Code - 100, spec.Location, ps);
  state.DeltaEnabled = FieldDeltaEnabled(kind, state.Item, KyIsEditMode(ps, true), true);
  return state;
}

int FieldDialogStateCode(TFieldDialogKind kind, const TFieldDialogState& state, const TPowerSystem* ps,
                         int& location) {
  if (state.Item == FieldDialogSelectItem(kind)) return FieldDialogOtherCode(kind, state.OtherField, ps, location);
  return FieldDialogCodeOfItem(kind, state.Item);
}

void FieldStateToSpecification(TFieldDialogKind kind, const TFieldDialogState& state, const TPowerSystem* ps,
                               TFieldSpecification& spec) {
  const TFieldDialogInfo& info = FieldDialogInfo(kind);
  int location = spec.Location;
  spec.Code = static_cast<std::int16_t>(FieldDialogStateCode(kind, state, ps, location));
  spec.Location = location;
  if (const auto width = FieldDialogInteger(state.Width); width && *width > 0) spec.TotalDigits = *width;
  if (const auto digits = FieldDialogInteger(state.Digits); digits && *digits >= 0) spec.Decimals = *digits;
  const bool readsDelta = info.Delta == D::BusDevice || info.Delta == D::Group || info.Delta == D::Transformer;
  if (!readsDelta || !state.DeltaEnabled) {
    spec.Delta = 0;
  } else if (state.DeltaEdited) {
    const double base = FieldOptionTablesBase(info);
    const bool unscaled = spec.Code == info.UnscaledReadCode || info.Delta == D::Transformer;
    bool ok = false;
    const double typed = ShortStrToRealCheck(state.Delta, ok, 0);
    if (unscaled)
      spec.Delta = ok ? static_cast<float>(typed) : spec.Delta;
    else if (ok && base != 0)
      spec.Delta = static_cast<float>(typed / base);
  }
  spec.IncludeSuffix = state.IncludeSuffix;
  spec.Prefix = state.Prefix;
}

}  // namespace ky
