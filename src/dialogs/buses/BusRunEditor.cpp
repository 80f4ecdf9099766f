#include "dialogs/buses/BusRunEditor.h"

#include <algorithm>
#include <numbers>

#include "case/PowerSystem.h"
#include "dialogs/buses/BusEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

constexpr const char* kUnit = "BusROpt";
constexpr double kDegree = std::numbers::pi / 180;

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

std::u16string NotFound(std::string_view key, const std::string& typed) {
  const std::string k(key);
  return Msg(k + ":1") + UTF8ToWide(TrimBlank(typed)) + Msg(k + ":2");
}

int SlotOf(const TPowerSystem& ps, int number) {
  const TBus* bus = ps.GetBusByNumber(number);
  return bus ? bus->GetTableIndex() : 0;
}

}  // namespace

const std::string& TBusRunEntries::Text(const std::string& control) const {
  static const std::string empty;
  const auto it = std::find_if(Texts.begin(), Texts.end(), [&](const auto& t) { return t.first == control; });
  return it == Texts.end() ? empty : it->second;
}

TBusRunEntries LoadBusRunEntries(const TPowerSystem& ps, int number, TLoadedTexts& loaded) {
  TBusRunEntries e;
  loaded.Clear();
  const TBus* bus = ps.GetBusByNumber(number);
  if (!bus) return e;
  e.Shown = true;
  auto put = [&](const char* control, std::string text) {
    loaded.Remember(control, text);
    e.Texts.emplace_back(control, std::move(text));
  };
  auto field = [&](const char* control, std::string_view variable, int width, int decimals, int location = 0) {
    put(control, ObjectFieldText(*bus, variable, location, width, decimals));
  };
  put("BusNumber", std::to_string(bus->GetBusNum()));
  put("BusName", TrimBlank(bus->GetName()));
  field("AreaNumber", "AreaNum", 4, 0);
  field("areaname", "AreaName", 12, 0);
  field("ZoneNumber", "ZoneNum", 4, 0);
  field("ZoneName", "ZoneName", 12, 0);
  field("OwnerNumber", "OwnerNum", 4, 0);
  field("OwnerName", "OwnerName", 12, 0);
  e.HasSubstation = bus->GetSubstation() != nullptr;
  put("SubNumber", e.HasSubstation ? ObjectFieldText(*bus, "SubNum", 0, 5, 0) : std::string());
  put("SubName", e.HasSubstation ? ObjectFieldText(*bus, "SubName", 0, 12, 0) : std::string());
  field("voltpu", "BusPUVolt", 6, 4);
  field("NominalVoltage", "BusNomVolt", 7, 2);
  field("voltkv", "BusKVVolt", 7, 2);
  field("voltangle", "BusAngle", 8, 3);
  field("VoltAngleRad", "BusRad", 8, 5);
  e.Connected = bus->IsConnected();
  e.Slack = bus->GetBusTypeCode() == 3;
  e.Editable = !IsRunMode() && DialogWritesCase(ps);
  e.HasLoads = !bus->Loads().empty();
  e.HasGens = bus->HasGens();
  e.HasShunts = bus->HasSwitchedShunts();
  e.FaultPageShown = e.HasLoads;
  put("ActMW", e.HasLoads ? ObjectFieldText(*bus, "BusLoadMW", 0, 7, 1) : std::string());
  put("ActMvr", e.HasLoads ? ObjectFieldText(*bus, "BusLoadMVR", 0, 7, 1) : std::string());
  put("fGenMW", e.HasGens ? ObjectFieldText(*bus, "BusGenMW", 0, 7, 1) : std::string());
  put("fGenMVR", e.HasGens ? ObjectFieldText(*bus, "BusGenMVR", 0, 7, 1) : std::string());
  put("SwitchedShuntG", e.HasShunts ? ObjectFieldText(*bus, "BusSSMW", 0, 7, 3) : std::string());
  put("SwitchedShuntB", e.HasShunts ? ObjectFieldText(*bus, "BusSS", 0, 7, 3) : std::string());
  field("shuntg", "BusG", 7, 3);
  field("shuntb", "BusB", 7, 3);
  field("MCMW", "BusMCMW", 9, 2);
  field("MCMWEnergy", "BusMWMCEnergy", 9, 2);
  field("MCMWCongestion", "BusMWMCCongestion", 9, 2);
  field("MCMWLosses", "BusMWMCLosses", 9, 2);
  field("MCMvar", "BusMCMVAR", 9, 2);
  field("MCMvarCongestion", "BusMvarMCCongestion", 9, 2);
  field("MCMvarLosses", "BusMvarMCLosses", 9, 2);
  field("MCMWLossSens", "BusLossSensMW", 8, 3);
  return e;
}

std::optional<int> FindBusByNumberText(const TPowerSystem& ps, const std::string& text, IObjectDialogPort& port) {
  const int number = ReadEntryInteger(text).value_or(0);
  if (number > 0 && ps.GetBusByNumber(number)) return number;
  port.ShowMessage(NotFound("KYS_Msg_BusnumberdoesnotexistError", text));
  return std::nullopt;
}

std::optional<int> FindBusByNameText(TPowerSystem& ps, const std::string& text, IObjectDialogPort& port) {
  if (const TBus* bus = TrimBlank(text).empty() ? nullptr : ps.GetBusByName(TrimBlank(text))) return bus->GetBusNum();
  port.ShowMessage(NotFound("KYS_Msg_AbusnameddoesnotexistError", text));
  return std::nullopt;
}

int StepBus(const TPowerSystem& ps, int number, int step) {
  const int slot = SlotOf(ps, number) + step;
  const int count = static_cast<int>(ps.Buses().size());
  if (slot < 1 || slot > count) return number;
  return ps.Buses()[static_cast<std::size_t>(slot - 1)]->GetBusNum();
}

bool SaveBusRunEntries(TPowerSystem& ps, int number, const TBusRunEdits& edits, const TLoadedTexts& loaded) {
  TBus* bus = ps.GetBusByNumber(number);
  if (!bus || IsRunMode() || !DialogWritesCase(ps)) return false;
  bool changed = false;
  const bool magnitudeEdited = loaded.Edited("voltpu", edits.VoltPU);
  const bool angleEdited = loaded.Edited("voltangle", edits.Angle);
  if (magnitudeEdited || angleEdited) {
    const double magnitude = magnitudeEdited ? ReadEntryNumberDef(edits.VoltPU, bus->GetVoltPU()) : bus->GetVoltPU();
    double angle = bus->GetAngleRad();
    if (angleEdited) {
      const double change = ReadEntryNumberDef(edits.Angle, 0.0) * kDegree - angle;
      angle += change;
      if (bus->GetBusType() == 3)
        for (TBus* member : BusIslandMembers(bus))
          member->SetVoltPolar(member->GetVoltPU(), member->GetAngleRad() + change);
    }
    bus->SetVoltPolar(magnitude, angle);
    changed = true;
  }
  if (edits.Connected != bus->IsConnected()) {
    if (edits.Connected)
      bus->ReconnectBus(nullptr);
    else
      bus->DisconnectBus(nullptr);
    ps.SetIslandRecheckNeeded(true);
    changed = true;
  }
  if (changed) ps.SetModified(true);
  return changed;
}

}  // namespace ky
