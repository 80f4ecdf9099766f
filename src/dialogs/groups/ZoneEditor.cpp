/*
 * Loads a zone and its buses as ready-to-show texts, writes a zone's name back and moves chosen
 * buses into another zone. Each of the three functions is given a zone number and looks the zone
 * up afresh, so no zone pointer lives between calls. The two writing functions stop unless
 * DialogWritesCase agrees, and they mark the case modified only when a name differs or a bus has
 * moved.
 */
#include "dialogs/groups/ZoneEditor.h"

#include <algorithm>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

constexpr const char* kZoneEditorUnit = "ZoneOpt";
// The largest number that fits the three characters LoadZoneEntries pads zone numbers to.
constexpr int kMaxDestinationZone = 999;

std::u16string ZoneEditorMsg(std::string_view key) { return GetMsgText(kZoneEditorUnit, key); }

}  // namespace

TZoneEntries LoadZoneEntries(TPowerSystem& ps, int number) {
  TZoneEntries e;
  TZone* zone = ps.GetZoneByNumber(number);
  if (!zone) return e;
  const int kind = ps.GetModelMode();
  e.Number = RightJustifyText(std::to_string(zone->GetNumber()), 3);
  e.Name = zone->GetName();
  // A local copy is sorted, so the zone's own bus order stays as it is.
  std::vector<TBus*> buses = zone->GetBusList();
  std::sort(buses.begin(), buses.end(), [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
  for (const TBus* bus : buses) {
    TZoneBusRow row;
    row.Number = RightJustifyText(std::to_string(bus->GetBusNum()), 5);
    row.Name = bus->GetName();
    // Per unit times nominal voltage: 1.02 on a 138 kV bus is 140.76 kV before formatting.
    row.KV = EntryText(7, 1, bus->GetVoltPUOf(kind) * bus->GetNomVolt());
    row.AreaNumber = RightJustifyText(std::to_string(bus->GetAreaNum()), 3);
    row.AreaName = bus->GetArea() ? bus->GetArea()->GetName() : std::string();
    e.Buses.push_back(row);
  }
  if (e.Buses.empty()) e.Buses.push_back({"None", "", "", "", ""});
  // Assigns the base part only; Number, Name and Buses filled above are kept.
  static_cast<TGroupTotalTexts&>(e) = GroupTotalTexts(ps, *zone);
  return e;
}

bool SaveZoneName(TPowerSystem& ps, int number, const std::string& name) {
  TZone* zone = ps.GetZoneByNumber(number);
  if (!zone || !DialogWritesCase(ps)) return false;
  // An unchanged name still answers true but leaves the modified flag alone.
  if (zone->GetName() != name) {
    zone->SetName(name);
    ps.SetModified(true);
  }
  return true;
}

TZoneMoveResult MoveBusesToZone(TPowerSystem& ps, int shown, const std::vector<std::string>& rowNumbers,
                                const std::string& destinationText, const std::string& destinationName,
                                IObjectDialogPort& port) {
  TZoneMoveResult result;
  result.Shown = shown;
  if (!DialogWritesCase(ps)) return result;
  // Text that is no number becomes 0 and so gets the same message as a number out of range.
  const int destination = ReadEntryInteger(destinationText).value_or(0);
  if (destination < 1 || destination > kMaxDestinationZone) {
    port.ShowMessage(ZoneEditorMsg("KYS_Msg_Youmustenteradestinationzonenumberbetweenand"));
    return result;
  }
  if (rowNumbers.empty()) {
    port.ShowMessage(ZoneEditorMsg("KYS_Msg_Youmustfirstselectsomebuses"));
    return result;
  }
  const bool exists = ps.GetZoneByNumber(destination) != nullptr;
  const std::u16string question = ZoneEditorMsg("KYS_Msg_MoveselectedbusestoexistingzonenumberedMoveselecte:1") +
                                  UTF8ToWide(std::to_string(rowNumbers.size())) +
                                  ZoneEditorMsg(exists ? "KYS_Msg_MoveselectedbusestoexistingzonenumberedMoveselecte:2"
                                             : "KYS_Msg_MoveselectedbusestoexistingzonenumberedMoveselecte:3") +
                                  UTF8ToWide(std::to_string(destination)) + u"?";
  if (!port.Confirm(question)) return result;
  // A blank name falls back to the number: destination 12 is then named "12".
  const std::string name = TrimBlank(destinationName).empty() ? std::to_string(destination) : TrimBlank(destinationName);
  for (const std::string& row : rowNumbers) {
    const std::optional<int> number = ReadEntryInteger(row);
    TBus* bus = number ? ps.GetBusByNumber(*number) : nullptr;
    if (!bus) continue;  // the "None" row, or a bus gone since the list was filled
    if (ps.SetBusZone(bus, destination, true, name)) result.Moved = true;
  }
  if (result.Moved) ps.SetModified(true);
  // Looked up again because the moves may have created the zone; if it still does not exist, the
  // dialog stays on the zone it showed.
  if (ps.GetZoneByNumber(destination)) result.Shown = destination;
  return result;
}

}  // namespace ky
