/*
 * Pastes copied diagram objects into a window and, when a stream of case records comes with them,
 * first brings those records into the window's power system. The records take two passes: the
 * whole list is read into owned objects, and only when that succeeds are they inserted, so a
 * damaged list ends the paste before anything is placed. The second pass settles which bus and ID
 * each device ends up with and notes the change from the copied ones. The paste of the symbols
 * needs these changes and therefore comes last.
 */
#include "oneline/insert/PasteRecords.h"

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/KyDataObject.h"
#include "objects/KyObjectText.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Each record in the stream opens with one of these 16-bit codes. Reading and applying both switch
// on them, so a new kind needs a case in both; the apply step passes over a code it does not know.
constexpr std::int16_t kPasteBus = 15000, kPasteArea = 15005, kPasteZone = 15010, kPasteLoad = 15020,
                       kPasteShunt = 15040, kPasteGen = 15060, kPasteBranch = 15100;

// One record of the copy, read but not yet in the case.
struct TPasteRecord {
  std::int16_t Code = 0;
  // At most one of these pointers is set, the one that fits Code. The record owns its object until
  // the apply step releases it to the case; an object that is left out is freed with the list.
  std::unique_ptr<TBus> Bus;
  std::unique_ptr<TArea> Area;
  std::unique_ptr<TZone> Zone;
  std::unique_ptr<TBusLoad> Load;
  std::unique_ptr<TSwitchedSHunt> Shunt;
  std::unique_ptr<TGen> Gen;
  std::unique_ptr<TTRLine> Branch;
  // Buses are held as numbers because they may enter the case only while the list is applied. A
  // RegBus of 0 means that a device regulates its own bus.
  std::int32_t BusNumber = 0, RegBus = 0, FromBus = 0, ToBus = 0;
  // The ID as it was copied. The device may get another one at its new bus, and the symbols are
  // matched from this one to that.
  std::string ID;
};

// Moves past the labels that follow a record, which the paste does not use. They are a 4-byte
// length and that many bytes: with the length at byte 100 and a value of 12, reading goes on at
// byte 116. A negative length, or one beyond the end of the stream, fails instead of moving the
// position.
bool PasteRecordsSkipLabels(const TKyDataObject& object, TKyStream& stream, int version) {
  if (!object.KeepsLabels(&stream, version)) return true;
  std::int32_t length = 0;
  if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) return false;
  stream.SetPosition(stream.Position() + length);
  return true;
}

// Reads the whole list; false with the reason (nothing read is kept then).
bool ReadPasteRecords(TKyStream& stream, TPowerSystem& ps, std::int32_t& busCount, std::vector<TPasteRecord>& list,
                      std::string& error) {
  const int version = KyCaseFileVersion;
  if (!stream.ReadValue(busCount) || busCount < 0) {
    error = "the count of copied bus symbols is missing";
    return false;
  }
  // The record readers fill in the same error text, so a general message is used only when the
  // reader gave none.
  const auto fail = [&](const std::string& what) {
    if (error.empty()) error = what;
    return false;
  };
  for (;;) {
    // Taken ahead of the code, so that the message points to the start of the damaged record.
    const std::int64_t at = stream.Position();
    std::int16_t code = 0;
    if (!stream.ReadValue(code)) return fail("the list of copied records has no end");
    // The zero code is the only good end of the list; even an empty list must have it.
    if (code == 0) return true;
    TPasteRecord r;
    r.Code = code;
    const auto where = [&] { return " (record " + std::to_string(code) + " at byte " + std::to_string(at) + ")"; };
    switch (code) {
      case kPasteBus:
        r.Bus = TBus::CreateFromStream(stream, &ps, version, &error);
        if (!r.Bus || !PasteRecordsSkipLabels(*r.Bus, stream, version)) return fail("a bus record is damaged" + where());
        break;
      case kPasteArea:
        // The area's reader takes its labels itself (as the zone's does).
        r.Area = TArea::CreateFromStream(stream, version, &ps, r.BusNumber, &error);
        if (!r.Area) return fail("an area record is damaged" + where());
        break;
      case kPasteZone:
        r.Zone = TZone::CreateFromStream(stream, version, &ps, &error);
        if (!r.Zone) return fail("a zone record is damaged" + where());
        break;
      case kPasteLoad:
      case kPasteShunt:
      case kPasteGen: {
        // Two ID bytes are stored whatever the length says: length 1 with the bytes "2" and blank
        // gives the ID "2". A length above 2 is refused because the assignment below would read
        // past the array.
        std::uint8_t length = 0;
        char id[2] = {' ', ' '};
        if (!stream.ReadValue(r.BusNumber) || !stream.ReadValue(length) || !stream.ReadExact(id, 2) || length > 2)
          return fail("a device's bus and ID are damaged" + where());
        r.ID.assign(id, length);
        // The bus number inside the device record is read but dropped; the one stored ahead of it
        // counts.
        std::int32_t bus = 0;
        TKyDataObject* device = nullptr;
        if (code == kPasteLoad) device = (r.Load = TBusLoad::CreateFromStream(stream, &ps, bus, version, &error)).get();
        if (code == kPasteShunt)
          device = (r.Shunt = TSwitchedSHunt::CreateFromStream(stream, version, bus, r.RegBus, &error)).get();
        if (code == kPasteGen) device = (r.Gen = TGen::CreateFromStream(stream, version, bus, r.RegBus, &error)).get();
        if (!device || !PasteRecordsSkipLabels(*device, stream, version)) return fail("a device record is damaged" + where());
        break;
      }
      case kPasteBranch:
        r.Branch = TTRLine::CreateFromStream(stream, &ps, version, r.RegBus, r.ToBus, r.FromBus, &error);
        if (!r.Branch || !PasteRecordsSkipLabels(*r.Branch, stream, version))
          return fail("a branch record is damaged" + where());
        break;
      // Nothing is read after these codes, so the next code follows at once. Their entries hold no
      // object.
      case 15150:
      case 15200:
      case 15250:
        break;
      default:
        return fail("the copied records hold an unknown code" + where());
    }
    list.push_back(std::move(r));
  }
}

void PasteRecordsLog(const char* key, std::int32_t bus, const std::string& id) {
  const std::string k(key);
  AddMessageToLog(GetLogText("KyBuild", k + ":1") + UTF8ToWide(BlankPadLeft(std::to_string(bus), 5)) +
                      GetLogText("KyBuild", k + ":2") + UTF8ToWide(TrimCopy(id)),
                  false);
}

void PasteRecordsNote(const std::string& text) { AddMessageToLog(UTF8ToWide(text), false); }

// Puts the records into the case; the device changes for the symbols.
void ApplyPasteRecords(TKyForm& window, TPowerSystem& ps, std::int32_t busCount, std::vector<TPasteRecord>& list,
                       std::vector<TOnelineKeyChange>& changes) {
  TBus* pasteBus = nullptr;
  // A copy without bus symbols sends its devices to the bus closest to the last press. Otherwise,
  // or when no bus is found, pasteBus stays null and each device goes to the bus of its own
  // number.
  if (busCount == 0) {
    TBusGenericObject* symbol = nullptr;
    double distance = 0;
    pasteBus = dynamic_cast<TBus*>(window.FindClosestBus(true, symbol, distance, window.LastDownX, window.LastDownY));
  }
  // Records are applied in stream order. Devices and branches look their buses up by number, so a
  // copied bus has to stand ahead of whatever connects to it.
  for (TPasteRecord& r : list) {
    switch (r.Code) {
      case kPasteBus: {
        const std::int32_t number = r.Bus->GetBusNum();
        if (ps.GetBusByNumber(number)) {
          PasteRecordsNote("Paste: bus " + std::to_string(number) + " is in the case already; its values are kept.");
        } else if (ps.BusCount() >= KyMaxBuses) {
          PasteRecordsNote("Paste: bus " + std::to_string(number) + " is left out; the case holds the most buses it can.");
        } else {
          ps.InsertBus(r.Bus.release(), false);
        }
        break;
      }
      case kPasteArea: {
        const int number = r.Area->GetNumber();
        if (ps.GetAreaByNumber(number))
          PasteRecordsNote("Paste: area " + std::to_string(number) + " is merged with the case's area of that number.");
        else
          ps.AddArea(r.Area.release(), number, 0, 0, nullptr, 0, {});
        break;
      }
      case kPasteZone: {
        const int number = r.Zone->GetNumber();
        if (ps.GetZoneByNumber(number))
          PasteRecordsNote("Paste: zone " + std::to_string(number) + " is merged with the case's zone of that number.");
        else
          ps.AddZone(r.Zone.release(), number, false, {});
        break;
      }
      case kPasteLoad:
      case kPasteShunt:
      case kPasteGen: {
        TBus* bus = pasteBus ? pasteBus : ps.GetBusByNumber(r.BusNumber);
        // This plain pointer outlives the release below, because the change entry for the symbols
        // names the device by it.
        TPSShuntObject* device = r.Load ? static_cast<TPSShuntObject*>(r.Load.get())
                                 : r.Shunt ? static_cast<TPSShuntObject*>(r.Shunt.get())
                                           : static_cast<TPSShuntObject*>(r.Gen.get());
        if (!bus) {
          PasteRecordsNote("Paste: a device of bus " + std::to_string(r.BusNumber) + " is left out; the bus is not in the case.");
          break;
        }
        std::string id = TrimCopy(device->GetID());
        // The ID is settled against the receiving bus before the device joins it. With a paste
        // bus, a shunt asks for "1" whatever ID it was copied with. An empty answer drops the
        // device.
        if (r.Code == kPasteLoad) id = bus->GetUniqueLoadID(id);
        else if (r.Code == kPasteShunt) id = bus->GetUniqueSwitchedShuntID(pasteBus ? "1" : id);
        else id = bus->GetUniqueGenID(id);
        if (id.empty()) {
          PasteRecordsNote("Paste: bus " + std::to_string(bus->GetBusNum()) + " has no free device ID left.");
          break;
        }
        // The device takes the area and zone of the bus that receives it, not those it was copied
        // with.
        device->SetAreaNum(bus->GetAreaNum());
        device->SetZoneNum(bus->GetZoneNum());
        if (r.Load) {
          r.Load->SetID(id);
          r.Load->SetBus(bus);
          bus->AddLoad(r.Load.release(), false);
          if (pasteBus) PasteRecordsLog("KYS_Log_Addingloadatbuswithid", bus->GetBusNum(), id);
        } else if (r.Shunt) {
          r.Shunt->SetIDText(id);
          r.Shunt->SetBus(bus);
          r.Shunt->SetRegBus(pasteBus ? bus : (r.RegBus ? ps.GetBusByNumber(r.RegBus) : bus));
          TSwitchedShuntList(*bus).AddShunt(r.Shunt.release());
          if (pasteBus) PasteRecordsLog("KYS_Log_Addingswitchedshuntatbuswithid", bus->GetBusNum(), id);
        } else {
          r.Gen->SetID(id);
          r.Gen->SetBus(bus);
          // The unit regulates its own bus when it goes to the paste bus, when RegBus is 0, or
          // when the case has no bus of that number.
          TBus* reg = r.RegBus && !pasteBus ? ps.GetBusByNumber(r.RegBus) : nullptr;
          r.Gen->SetRegBus(reg ? reg : bus);
          TGen* raw = r.Gen.release();
          // The case comes before the bus, so a refused unit never enters the bus's list. The
          // break also skips the change entry, which would otherwise hold a freed device.
          if (ps.InsertGen(raw) == 0) break;  // the case refused (and freed) the unit
          bus->AddGen(raw);
        }
        // The copied symbols and fields of the device follow it to its new bus and ID.
        changes.push_back({device, r.BusNumber, r.ID, bus->GetBusNum(), id});
        break;
      }
      case kPasteBranch: {
        TBus* from = ps.GetBusByNumber(r.FromBus);
        TBus* to = ps.GetBusByNumber(r.ToBus);
        if (!from || !to) {
          PasteRecordsNote("Paste: the branch from bus " + std::to_string(r.FromBus) + " to bus " +
                           std::to_string(r.ToBus) + " is left out; a bus is not in the case.");
        } else if (TTRLine* existing = FindConnectedBranch(from, to, r.Branch->GetCircuit())) {
          // The case's branch stays the same object and only takes over values; the pasted one is
          // freed with the list.
          existing->AssignData(*r.Branch);
          PasteRecordsNote("Paste: the branch from bus " + std::to_string(r.FromBus) + " to bus " +
                           std::to_string(r.ToBus) + " circuit " + TrimCopy(r.Branch->GetCircuit()) +
                           " takes the pasted values.");
        } else {
          r.Branch->SetFromBus(from);
          r.Branch->SetToBus(to);
          ps.InsertBranch(r.Branch.release());
        }
        break;
      }
      default: break;
    }
  }
  // Run once after the loop, when the buses, areas, zones and branches of the copy are all in.
  ps.CreateBusConnections();
  ps.RelinkBusAreas(false);
  ps.RelinkBusZones(false);
  ps.IndexAreas();
}

}  // namespace

// Without records, or without a power system behind the window, only the objects are pasted. The
// result is that of the object paste, or false when the records cannot be read.
bool PasteIntoOneline(TKyForm& window, TKyStream& objects, int count, TKyStream* records, bool absolute,
                      std::string* errorText) {
  TPowerSystem* ps = window.GetPowerSystem();
  std::vector<TOnelineKeyChange> changes;
  if (records && ps) {
    records->SetPosition(0);
    std::int32_t busCount = 0;
    std::vector<TPasteRecord> list;
    std::string error;
    if (!ReadPasteRecords(*records, *ps, busCount, list, error)) {
      if (errorText) *errorText = "The copied records cannot be pasted: " + error;
      return false;
    }
    if (!list.empty()) {
      ApplyPasteRecords(window, *ps, busCount, list, changes);
      ps->MarkCaseModified();
    }
  }
  objects.SetPosition(0);
  const bool pasted = window.PasteFromStream(objects, count, &changes, absolute, errorText);
  // Rewound again so that the same copy can be pasted once more.
  objects.SetPosition(0);
  window.RequestRepaint();
  return pasted;
}

}  // namespace ky
