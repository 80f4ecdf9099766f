/*
 * Turns a load, or the defaults for a new one, into form texts and writes the entered texts back
 * to the case. A fill yields the texts, the shown key and a remembered bus number, and records the
 * shown texts in a TLoadedTexts. The save needs that same fill and record: the key tells new from
 * existing, and the text comparison tells edited from untouched. The place helpers change only
 * texts in between. The save goes through curve, numbers, bus and key before writing, so a refusal
 * returns before the case is touched.
 */
#include "dialogs/loads/LoadEditor.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PSSubsystem.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr const char* kUnit = "LoadDOpt";
std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// The checkbox is remembered and compared as text, so the fill and the save must both spell it
// this way, or an untouched box would count as edited.
const char* FlagText(bool b) { return b ? "1" : "0"; }

}  // namespace

// With this cut "1" becomes "1 " and "ABC" becomes "AB". The save compares old and new IDs only
// after both have passed through here, so padding alone is not taken for a changed key.
std::string EnteredLoadID(const std::string& text) { return LeftJustifyText(text, 2).substr(0, 2); }

TLoadEditFill LoadLoadEditEntries(const TPowerSystem& ps, const TBusLoad* load, int newBus, const std::string& newID,
                                  bool drawnSymbol, TLoadedTexts& loaded) {
  // The record may still hold the texts of the load shown before, which would make the edited test
  // compare against the wrong load.
  loaded.Clear();
  TLoadEditFill fill;
  TLoadEditEntries& e = fill.Entries;
  // A given load decides its own bus and newBus is then ignored; without a load, a newBus below 1
  // means no bus.
  const TBus* bus = load ? load->GetBus() : (newBus >= 1 ? ps.GetBusByNumber(newBus) : nullptr);
  if (!load && bus) load = bus->FindLoad(newID.substr(0, std::min<std::size_t>(newID.size(), 2)));
  if (load && bus) {
    fill.Shown = {bus->GetBusNum(), TrimBlank(load->GetID())};
    fill.RememberedBus = bus->GetBusNum();
    e.Number = std::to_string(bus->GetBusNum());
    e.BusName = bus->GetName();
    e.ID = load->GetID();
    ShowLoadPlace(bus, load, e);
    // The stored present values, whatever the case's view.
    LoadLoadModelEntries(*load, KyModelModePresent, e, loaded);
  } else {
    // Shown keeps its Bus 0 in this branch. FindLoadOfKey answers null for that key, which is how
    // the save recognises a new load.
    fill.RememberedBus = bus ? bus->GetBusNum() : 0;
    e.Number = bus ? std::to_string(bus->GetBusNum()) : "0";
    e.BusName = bus ? bus->GetName() : std::string();
    ShowLoadPlace(bus, nullptr, e);
    e.ID = newID.substr(0, std::min<std::size_t>(newID.size(), 2));
    e.Status = 1;
    for (auto& p : e.Parts) p = EntryText(8, 3, 0);
    // A blank is no number, and for a new load each entry counts as edited, so the save refuses
    // until a constant power has been typed.
    if (drawnSymbol) e.Parts[0].clear();
    e.BenefitModel = 0;
    e.MinMW = e.MaxMW = e.FixedCost = EntryText(0, 0, 0);
    e.AGC = true;
    FillBidCurveGrid({}, e.Bids, KyLoadDefaultBenefitPrice);
    RememberLoadModelEntries(e, loaded);
  }
  // Both branches remember their place texts. The save writes a place field only when it differs
  // from these, so a new load with untouched fields keeps the area and zone its constructor took
  // from the bus.
  loaded.Remember("AreaNumber", e.AreaNumber);
  loaded.Remember("ZoneNumber", e.ZoneNumber);
  loaded.Remember("OwnerNumber", e.OwnerNumber);
  loaded.Remember("DefaultOwner", FlagText(e.DefaultOwner));
  return fill;
}

// With loads at buses 1, 5 and 9, going forward from the last load at 5 gives the first load at 9,
// and going back from the first load at 5 gives the last load at 1.
TBusLoad* NeighbourLoad(const TPowerSystem& ps, const TBusLoad& load, bool forward) {
  const TBus* bus = load.GetBus();
  if (!bus) return nullptr;
  const auto& chain = bus->Loads();
  const auto at = std::find(chain.begin(), chain.end(), &load);
  if (at == chain.end()) return nullptr;
  if (forward && at + 1 != chain.end()) return *(at + 1);
  if (!forward && at != chain.begin()) return *(at - 1);
  // The nearest bus by number beyond this one that has loads.
  const TBus* best = nullptr;
  // The whole bus list is scanned for the closest number, so the result does not depend on the
  // order in which the case keeps its buses.
  for (const TBus* b : ps.Buses()) {
    if (!b || b->Loads().empty()) continue;
    const bool beyond = forward ? b->GetBusNum() > bus->GetBusNum() : b->GetBusNum() < bus->GetBusNum();
    if (!beyond) continue;
    if (!best || (forward ? b->GetBusNum() < best->GetBusNum() : b->GetBusNum() > best->GetBusNum())) best = b;
  }
  if (!best) return nullptr;
  // A bus is entered at its first load going forward and at its last going back, so the two
  // directions walk the same sequence in reverse.
  return forward ? best->Loads().front() : best->Loads().back();
}

namespace {
TBusLoad* LoadOrFirstAtBus(const TBus* bus, const std::string& id, bool fromBusField) {
  if (!bus) return nullptr;
  TBusLoad* load = bus->FindLoad(EnteredLoadID(id));
  // The exact ID wins. The first load stands in only for a search from the bus field at a bus that
  // has loads; otherwise the null from FindLoad is returned.
  return load || !fromBusField || bus->Loads().empty() ? load : bus->Loads().front();
}
}  // namespace

TBusLoad* FindLoadByNumberEntry(const TPowerSystem& ps, const std::string& number, const std::string& id,
                                bool fromBusField) {
  // Text that is no number reads as 0, and zero or a negative number is never looked up; both end
  // in null.
  const int bus = ReadEntryInteger(number).value_or(0);
  return LoadOrFirstAtBus(bus > 0 ? ps.GetBusByNumber(bus) : nullptr, id, fromBusField);
}

TBusLoad* FindLoadByNameEntry(TPowerSystem& ps, const std::string& name, const std::string& id,
                              bool fromBusField) {
  return LoadOrFirstAtBus(ps.GetBusByName(name), id, fromBusField);
}

const TKyObjectClass& LoadPlaceClass(int kind) {
  switch (kind) {
    case 0: return TArea::StaticClass();
    case 1: return TZone::StaticClass();
    default: return TOwnerObject::StaticClass();
  }
}

namespace {
const TBus* PlaceBus(const TPowerSystem& ps, const std::string& busNumber, int rememberedBus) {
  // The remembered bus replaces only text that is no number: with 7 remembered, "abc" looks up bus
  // 7, while "12" looks up bus 12 even if no such bus exists.
  return ps.GetBusByNumber(ReadEntryInteger(busNumber).value_or(rememberedBus));
}
}  // namespace

void ChooseLoadPlace(const TPowerSystem& ps, const TKyObject* chosen, const std::string& busNumber, int rememberedBus,
                     TLoadPlaceEntries& e) {
  // A null choice fails each of the three casts, so a cancelled selection leaves the entries as
  // they are.
  if (const auto* area = dynamic_cast<const TArea*>(chosen)) {
    ShowGroupEntry(area, e.AreaNumber, e.AreaName);
  } else if (const auto* zone = dynamic_cast<const TZone*>(chosen)) {
    ShowGroupEntry(zone, e.ZoneNumber, e.ZoneName);
  } else if (const auto* owner = dynamic_cast<const TOwnerObject*>(chosen)) {
    ShowGroupEntry(owner, e.OwnerNumber, e.OwnerName);
    const TBus* bus = PlaceBus(ps, busNumber, rememberedBus);
    e.DefaultOwner = bus && bus->GetOwnerNum() == owner->GetNumber();
  }
}

void TakeBusOwner(const TPowerSystem& ps, const std::string& busNumber, int rememberedBus, TLoadPlaceEntries& e) {
  const TBus* bus = PlaceBus(ps, busNumber, rememberedBus);
  // With no bus to take an owner from, the owner texts and the tick stay unchanged.
  if (!bus) return;
  // Number and name are filled separately because a bus may carry an owner number without an owner
  // record; the name is then blank.
  e.OwnerNumber = bus->GetOwnerNum() > 0 ? IntToStrWidth(bus->GetOwnerNum(), 6) : std::string();
  e.OwnerName = bus->GetOwner() ? bus->GetOwner()->GetName() : std::string();
  e.DefaultOwner = true;
}

TBusLoad* FindLoadByEntries(const TPowerSystem& ps, const std::string& number, const std::string& id) {
  const int bus = ReadEntryInteger(number).value_or(0);
  // Unlike the two finds above, this one has no fallback to the bus's first load.
  return bus > 0 ? ps.GetLoadByBusAndID(bus, EnteredLoadID(id)) : nullptr;
}

TLoadEditSaveResult SaveLoadEditEntries(TPowerSystem& ps, const TLoadEditFill& fill, TLoadEditEntries& e,
                                        const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TLoadEditSaveResult result;
  result.Shown = fill.Shown;
  // Accepted without a write lets the dialog close normally in a view whose values must not reach
  // the case.
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  // A key whose load no longer exists also gives null and is handled as a new load from here on.
  TBusLoad* load = FindLoadOfKey(ps, fill.Shown);
  const bool isNew = load == nullptr;
  auto edited = [&](std::string_view control, const std::string& text) {
    return isNew || loaded.Edited(control, text);
  };

  // 1. The benefit curve.
  const bool bidsEdited = edited("Bids", CurveCellsText(e.Bids));
  // The check sorts the grid in place, so the entries may come back reordered even when a later
  // step refuses the save.
  if (bidsEdited && !CheckAndSortBidCurveGrid(e.Bids, false)) {
    port.ShowMessage(Msg("KYS_Msg_OneormorepointsinthePiecewiseLinearCurveviolatesth"));
    return result;
  }

  // 2. Every entry is read before anything is written.
  const double base = GetDisplaySBase();
  // The constant power is tested ahead of the general reader because it has its own message and
  // sends the focus back to its field.
  if (edited(KyLoadPartControls[0], e.Parts[0]) && !ReadEntryNumber(e.Parts[0])) {
    port.ShowMessage(Msg("KYS_Msg_YouareinsertinganewloadNoConstantPowerhasbeenspeci:1") + RealPowerUnitText() +
                     u" Value" + Msg("KYS_Msg_YouareinsertinganewloadNoConstantPowerhasbeenspeci:2") +
                     u"\r\n\r\n" + Msg("KYS_Msg_YouareinsertinganewloadNoConstantPowerhasbeenspeci:3"));
    result.FocusSMW = true;
    return result;
  }
  // A new load has no stored values to fall back on, so its reader gets an empty record instead of
  // the filled texts.
  TLoadedTexts none;
  TEditedNumberReader numbers(isNew ? none : loaded, port, kUnit);
  auto read = [&](const char* control, const std::string& text, std::u16string_view caption, double stored,
                  double scale) {
    // Entered values are divided down to the stored scale: with a base of 100, "50" becomes 0.5.
    // The fallback is already at that scale and must not be divided again.
    const auto value = numbers.Read(control, text, caption);
    return value ? *value / scale : stored;
  };
  std::array<float, 6> parts{};
  for (int i = 0; i < 6; ++i)
    parts[static_cast<std::size_t>(i)] = static_cast<float>(read(
        KyLoadPartControls[i], e.Parts[static_cast<std::size_t>(i)], KyLoadPartCaptions[i], load ? load->GetPart(i) : 0, base));
  const double minMW = read("rseMinMW", e.MinMW, u"Min. MW Output", load ? load->GetMWMin() : 0, base);
  const double maxMW = read("rseMaxMW", e.MaxMW, u"Max. MW Output", load ? load->GetMWMax() : 0, base);
  const double fixed = read("rseFixedCost", e.FixedCost, u"Fixed Benefit", load ? load->GetFixedCost() : 0, 1);
  // Refusal is tested once after the last read; until then a refused entry merely yields its
  // stored value, which must not be written.
  if (numbers.Refused()) return result;
  result.EntriesRead = true;

  // 3. The bus and the key.
  const int busNumber = ReadEntryInteger(e.Number).value_or(fill.RememberedBus);
  TBus* bus = ps.GetBusByNumber(busNumber);
  if (!bus) {
    port.ShowMessage(Msg("KYS_Msg_Busnumberdoesnotexistyoucanonlyattachloadstoexisti"));
    return result;
  }
  // The cut ID is put back into the entries, so the form's text agrees with the key that is
  // checked and stored.
  e.ID = EnteredLoadID(e.ID);
  const std::string id = e.ID;
  auto newLoad = [&](int status) {
    auto* created = new TBusLoad(id, static_cast<std::uint8_t>(status), bus, bus->GetAreaNum(), bus->GetZoneNum(),
                                 parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 1.0F, 1.0F);
    bus->AddLoad(created, false);
    return created;
  };

  bool writeAll = true;
  if (!load) {
    // 4. A new key that names a load opens it; nothing is written over it.
    if (TBusLoad* found = bus->FindLoad(id)) {
      result.Found = result.Accepted = true;
      result.Shown = {bus->GetBusNum(), TrimBlank(found->GetID())};
      return result;
    }
    ps.SetModified(true);
    load = newLoad(e.Status == 1 ? 1 : 0);
    ps.SetTopologyChanged(true);
  } else if (busNumber != load->GetBusNumber() || EnteredLoadID(load->GetID()) != id) {
    // 6. A changed key: another load may not have it; then add a copy or move this one.
    if (ps.GetLoadByBusAndID(busNumber, id)) {
      port.ShowMessage(Msg("KYS_Msg_Aloadwiththatbusnumberidalreadyexistsyoumustdelete:1") +
                       Msg("KYS_Msg_Aloadwiththatbusnumberidalreadyexistsyoumustdelete:2"));
      return result;
    }
    const TKeyChoice choice = port.ChooseAddOrMove(
        Msg("KYS_Msg_Youvechangedthebusnumberandoridentifier:1") + u"\n" +
            Msg("KYS_Msg_Youvechangedthebusnumberandoridentifier:2"),
        Msg("KYS_Msg_AddaNewObject"), Msg("KYS_Msg_MoveExistingObject"));
    // Cancel leaves before the modified flags are set, so the case does not look changed.
    if (choice == TKeyChoice::Cancel) return result;
    ps.SetModified(true);
    ps.SetTopologyChanged(true);
    if (choice == TKeyChoice::Add) {
      load = newLoad(1);
      // The copy already received the six entered parts from its constructor; the model write
      // below is skipped for it, while the place edits still apply.
      writeAll = false;
    } else {
      // The new key is free: renamed first, the move cannot meet its own old ID.
      load->SetID(id);
      if (bus != load->GetBus()) load->MoveToBus(bus);
      // The open onelines re-key the load's symbols and fields to the new bus and ID.
      ps.NotifyOnelinesDeviceMoved(load, bus->GetBusNum(), load->GetID());
    }
  } else {
    ps.SetModified(true);
  }

  if (writeAll) WriteLoadModelEntries(*load, e, parts, minMW, maxMW, fixed, bidsEdited);
  // The place fields as the area, zone and owner choices left them.
  if (loaded.Edited("AreaNumber", e.AreaNumber) && !e.AreaNumber.empty()) load->PutData(KyFieldAreaNum, e.AreaNumber);
  if (loaded.Edited("ZoneNumber", e.ZoneNumber) && !e.ZoneNumber.empty()) load->PutData(KyFieldZoneNum, e.ZoneNumber);
  if (loaded.Edited("OwnerNumber", e.OwnerNumber) && !e.OwnerNumber.empty())
    load->PutData(KyFieldOwnerNum, e.OwnerNumber);
  // The tick goes last, after any owner number written above it.
  if (loaded.Edited("DefaultOwner", FlagText(e.DefaultOwner))) load->SetDefaultOwner(e.DefaultOwner);
  ps.MarkCaseModified();
  // The key is read back from the load, so after an add it names the copy and after a move the new
  // place.
  result.Shown = {load->GetBusNumber(), TrimBlank(load->GetID())};
  result.Accepted = true;
  return result;
}

std::optional<TLoadKey> DeleteLoadOfKey(TPowerSystem& ps, const TLoadKey& key, IObjectDialogPort& port,
                                        const std::function<void(TBusLoad&)>& beforeDelete) {
  TBusLoad* load = FindLoadOfKey(ps, key);
  // The order of the tests matters: the question appears only when there is a load and the view
  // allows writing.
  if (!load || !DialogWritesCase(ps) || !port.Confirm(Msg("KYS_Msg_Doyouwishtodeletethisload"))) return std::nullopt;
  // The neighbour is found from the load's position in its bus's list, so this has to happen
  // before the load is deleted.
  TBusLoad* next = NeighbourLoad(ps, *load, true);
  if (!next) next = NeighbourLoad(ps, *load, false);
  const TLoadKey after = next ? TLoadKey{next->GetBusNumber(), TrimBlank(next->GetID())} : TLoadKey{};
  if (beforeDelete) beforeDelete(*load);
  ps.DeleteLoad(load);
  ps.SetModified(true);
  ps.SetTopologyChanged(true);
  ps.MarkCaseModified();
  return after;
}

}  // namespace ky
