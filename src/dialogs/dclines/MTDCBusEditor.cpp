/*
 * Loads a DC bus of a multi-terminal record into dialog texts and saves edited texts back. Loading
 * fills the fields from the bus, or with defaults and the next number when there is none. Saving
 * parses and checks the entries in turn, each refusal leaving through the port, and writes only
 * after the last check, so a refused save changes nothing. The number typed decides between
 * editing a bus and making one, and the list is sorted after each addition because the choice of
 * the next number reads its last element as the highest.
 */
#include "dialogs/dclines/MTDCBusEditor.h"

#include <memory>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

constexpr const char* kMTDCBusEditorUnit = "MTDCBusDlg";
// Numbers are narrowed to std::int16_t when a bus is made; this limit keeps that cast lossless.
constexpr int kMaxDCBusNumber = 32766;

std::u16string MTDCBusEditorMsg(std::string_view key) { return GetMsgText(kMTDCBusEditorUnit, key); }

// A group number: the typed number when given, else the group the name names, else the AC
// bus's; a garbled number is refused (none).
template <class TFindByName>
std::optional<int> GroupNumber(const std::string& numberText, const std::string& nameText, TFindByName byName,
                               int ofACBus) {
  // A typed number wins even when a name is given too. A negative answer from byName means no
  // match and falls through to the AC bus's group, so an unknown name is not refused.
  if (!TrimBlank(numberText).empty()) return ReadEntryInteger(numberText);
  if (const int named = byName(TrimBlank(nameText)); named >= 0) return named;
  return ofACBus;
}

}  // namespace

// Needs the buses in ascending number order. With a last bus of 12 the answer is 13.
int NextMTDCBusNumber(const TMultiTerminalDC& record) {
  const TMTDCBusList& buses = record.Buses();
  if (buses.Count() == 0) return 1;
  const int last = buses.GetItem(buses.Count() - 1)->GetNumber() + 1;
  if (last <= kMaxDCBusNumber) return last;
  // With buses 5, 6, 9 and 32766, one above the last is out of range; 6 follows 5, but 9 does not
  // follow 6, so the answer is 7.
  for (int i = 0; i + 1 < buses.Count(); ++i)
    if (buses.GetItem(i + 1)->GetNumber() != buses.GetItem(i)->GetNumber() + 1)
      return buses.GetItem(i)->GetNumber() + 1;
  // No gap between the buses: below the first, when there is room.
  return buses.GetItem(0)->GetNumber() > 1 ? buses.GetItem(0)->GetNumber() - 1 : 0;
}

// The first match in list order wins. A blank text matches a bus whose name is blank.
TMTDCBus* FindMTDCBusByName(const TMultiTerminalDC& record, const std::string& text) {
  const std::string wanted = AsciiLowerText(TrimBlank(text));
  for (const auto& bus : record.Buses())
    if (AsciiLowerText(TrimBlank(bus->GetName())) == wanted) return bus.get();
  return nullptr;
}

TMTDCBusEntries LoadMTDCBusEntries(const TPowerSystem& ps, const TMultiTerminalDC& record, const TMTDCBus* bus) {
  TMTDCBusEntries e;
  if (!bus) {
    const int number = NextMTDCBusNumber(record);
    e.Number = e.Name = std::to_string(number);
    e.GroundR = EntryText(8, 4, 9999);
    e.DCVolt = EntryText(8, 4, 0);
    return e;
  }
  e.Number = std::to_string(bus->GetNumber());
  e.Name = bus->GetName();
  // 0 stands for no AC bus, and the save turns it back into a null pointer.
  e.ACBus = std::to_string(bus->GetACBus() ? bus->GetACBus()->GetBusNum() : 0);
  e.AreaNum = std::to_string(bus->GetAreaNum());
  const TArea* area = ps.GetAreaByNumber(bus->GetAreaNum());
  // An area number without an area object shows the number in place of the name; zones do the same
  // below.
  e.AreaName = area ? area->GetName() : e.AreaNum;
  e.ZoneNum = std::to_string(bus->GetZoneNum());
  const TZone* zone = ps.GetZoneByNumber(bus->GetZoneNum());
  e.ZoneName = zone ? zone->GetName() : e.ZoneNum;
  e.GroundR = EntryText(8, 4, bus->GetGroundResistance());
  e.DCVolt = EntryText(8, 4, bus->GetVoltage());
  return e;
}

bool SaveMTDCBusEntries(TPowerSystem& ps, TMultiTerminalDC& record, int shown, const TMTDCBusEntries& entries,
                        IObjectDialogPort& port) {
  const std::optional<int> number = ReadEntryInteger(entries.Number);
  if (!number || *number < 1 || *number > kMaxDCBusNumber) {
    port.ShowMessage(InvalidFieldText(kMTDCBusEditorUnit, u"DC Bus Number"));
    return false;
  }
  // A null result here means a new bus is to be made; otherwise the found bus is edited, even when
  // the dialog showed a new one.
  TMTDCBus* bus = record.Buses().FindByNumber(*number);
  if (shown > 0 && *number != shown) {
    // Taking the typed number would make a second bus beside the shown one.
    port.ShowMessage(MTDCBusEditorMsg("KYS_Msg_DCbusnumberCannotChange"));
    return false;
  }
  const std::optional<int> acNumber =
      TrimBlank(entries.ACBus).empty() ? std::optional<int>(0) : ReadEntryInteger(entries.ACBus);
  if (!acNumber) {
    port.ShowMessage(InvalidFieldText(kMTDCBusEditorUnit, u"AC Bus Number"));
    return false;
  }
  TBus* acBus = *acNumber > 0 ? ps.GetBusByNumber(*acNumber) : nullptr;
  if (!bus && *acNumber != 0) {
    for (const auto& other : record.Buses())
      if (other->GetACBus() && other->GetACBus()->GetBusNum() == *acNumber) {
        port.ShowMessage(MTDCBusEditorMsg("KYS_Msg_ACbusnumberalreadyassociatedwithanotherDCbusACbusc:1") +
                         UTF8ToWide(TrimBlank(entries.ACBus)) +
                         MTDCBusEditorMsg("KYS_Msg_ACbusnumberalreadyassociatedwithanotherDCbusACbusc:2"));
        return false;
      }
  }
  // An empty name is never looked up, so blank number and name fields take the AC bus's area, or 0
  // without an AC bus.
  const std::optional<int> area = GroupNumber(
      entries.AreaNum, entries.AreaName,
      [&ps](const std::string& name) {
        const TArea* a = name.empty() ? nullptr : ps.GetAreaByName(name);
        return a ? a->GetNumber() : -1;
      },
      acBus ? acBus->GetAreaNum() : 0);
  const std::optional<int> zone = GroupNumber(
      entries.ZoneNum, entries.ZoneName,
      [&ps](const std::string& name) {
        const TZone* z = name.empty() ? nullptr : ps.GetZoneByName(name);
        return z ? z->GetNumber() : -1;
      },
      acBus ? acBus->GetZoneNum() : 0);
  if (!area || !zone) {
    port.ShowMessage(InvalidFieldText(kMTDCBusEditorUnit, area ? u"Zone Number" : u"Area Number"));
    return false;
  }
  // A blank text keeps the bus's present resistance, or 0 for a new bus.
  double groundR = bus ? bus->GetGroundResistance() : 0;
  if (!TrimBlank(entries.GroundR).empty()) {
    const std::optional<double> value = ReadEntryNumber(entries.GroundR);
    if (!value) {
      port.ShowMessage(InvalidFieldText(kMTDCBusEditorUnit, u"Ground Resistance"));
      return false;
    }
    groundR = *value;
  }
  const std::string name = TrimBlank(entries.Name).substr(0, KyMTDCBusNameLength);

  // Everything is read and checked: write.
  if (!bus) {
    auto made = std::make_unique<TMTDCBus>(&record, static_cast<std::int16_t>(*number), acBus, *area, *zone, name, 0,
                                           groundR, 1, 1.0, acBus ? acBus->GetNomVolt() : 0.0);
    record.AddBus(std::move(made));
    record.Buses().Sort(CompareMTDCBuses);
  } else {
    // The number is the key that found this bus and stays as it is, so no sort is needed here. The
    // DC voltage text is for display and is not read.
    bus->SetName(name);
    bus->SetACBus(acBus);
    bus->SetAreaNum(*area);
    bus->SetZoneNum(*zone);
    bus->SetGroundResistance(groundR);
  }
  ps.SetModified(true);
  return true;
}

}  // namespace ky
