// Taking elements and objects out of the case: buses with everything attached to them,
// generators, loads, branches (three-winding windings with their transformer), line shunts,
// and the data model's delete operations for every kind of object the case holds. What
// other records keep of a deleted object is cleared by ObjectDeleted
// (PowerSystemReferences.cpp), which every element's destruction reaches.
#include <algorithm>
#include <string>
#include <vector>

#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "case/CTGSet.h"
#include "case/CaseObjectTypes.h"
#include "case/contingency/CTGApply.h"
#include "case/Direction.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SpecificObjectBid.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PartPoint.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"

namespace ky {

namespace {

// Tests the object's registered class rather than its C++ type. A null object is of no class, so
// callers need no check of their own.
template <class T>
bool Is(const TKyObject* object) {
  return object && object->Class().InheritsFrom(T::StaticClass());
}

// A user-visible device ID compared as keys compare it.
bool SameID(std::string_view a, std::string_view b) {
  return NormalizeDeviceID(a) == NormalizeDeviceID(b);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buses

void TPowerSystem::RenumberBus(TBus* bus, int number, const std::string* name) {
  const int slot = bus ? bus->GetTableIndex() : 0;
  if (!bus || GetBus(slot) != bus) return;
  // Groups still to be made take their places by the numbers they were formed with.
  MakeLoneTopologyGroups();
  FreeSolutionStructures(false, false);
  buses_.erase(buses_.begin() + (slot - 1));
  IndexBuses(slot);
  // A name whose UpperTrim form equals the present one is no rename: neither the name nor the
  // sorted name list is touched.
  const bool rename = name && UpperTrim(*name) != UpperTrim(bus->GetName());
  // The bus has to leave the sorted list while it still carries the old name; it goes back in
  // under the new one further down.
  if (rename) RemoveFromSortedBusNameList(bus);
  bus->SetBusNum(number);
  // The binary search relies on ascending numbers, which is why the bus was erased first: left in
  // place with its new number it could break the order. With buses 1, 5 and 9, renumbering 5 to 12
  // leaves 1 and 9, the search ends past 9 and newSlot is 3.
  const auto at = std::lower_bound(
      buses_.begin(), buses_.end(), number,
      [](const TBus* b, std::int32_t n) { return b->GetBusNum() < n; });
  const int newSlot = static_cast<int>(at - buses_.begin()) + 1;
  buses_.insert(at, bus);
  // Buses between the old and the new place have shifted by one, so indexing restarts at the lower
  // of the two. Moving from slot 2 to 3 starts at 2, and so does moving from 3 to 2.
  IndexBuses(std::min(slot, newSlot));
  if (rename) {
    bus->SetName(*name);
    AddToSortedBusNameList(bus);
  }
  // Generators are put in order again because the number of a bus has changed under them.
  SortGenerators();
  InvalidateGroupTieLists();
}

// A null bus counts as bare, so a caller about to delete on a true result must test the pointer
// itself.
bool TPowerSystem::IsBusBare(const TBus* bus) {
  return !bus || (!bus->HasGens() && !bus->HasSwitchedShunts() && !bus->HasLoad() &&
                  bus->Connections().empty());
}

// Strips the bus down to nothing while it stays in the table. DeleteBusAt runs this first, so that
// no branch, DC record, generator, load or shunt is left pointing at a destroyed bus. Each kind
// goes through its own deletion, which also clears the far end.
void TPowerSystem::RemoveBusAttachments(TBus* bus) {
  if (!bus) return;
  InvalidateGroupTieLists();
  // Multi-terminal converters at the bus, last record first.
  if (mtdc_) {
    for (int r = mtdc_->Count() - 1; r >= 0; --r) {
      TMultiTerminalDC* record = mtdc_->GetItem(r);
      if (!record) continue;
      // Walking from the end keeps the remaining indices valid while DeleteObject takes converters
      // out of the list.
      for (int c = record->Converters().Count() - 1; c >= 0; --c) {
        TMTDCConverter* converter = record->Converters().GetItem(c);
        if (converter && converter->GetACBus() == bus) DeleteObject(converter);
      }
      // A DC record needs two converters to exist. One with three, of which one stood at this bus,
      // keeps two and stays; one with two falls to a single converter and is deleted whole.
      if (record->Converters().Count() < 2) DeleteMTDC(record);
    }
  }
  // The front connection is taken afresh on each pass instead of iterating, because one deletion
  // can remove several connections: a winding takes its transformer's other windings along.
  while (!bus->Connections().empty()) {
    // This is a copy on purpose: the deletion below removes the entry from the bus's list, and a
    // reference into that list would dangle.
    const TConnection c = bus->Connections().front();
    if (c.FarBus) c.FarBus->SetDeviceChangedMark(true);
    bool removed = false;
    if (auto* branch = dynamic_cast<TTRLine*>(c.Element); branch && c.Kind == KyConnectionACBranch)
      removed = RemoveBranch(branch);
    else if (auto* line = dynamic_cast<TDCLine*>(c.Element))
      removed = DeleteDCLine(line, 0);
    else if (auto* record = dynamic_cast<TMultiTerminalDC*>(c.Element))
      removed = DeleteMTDC(record);
    // A connection no deletion took away would loop forever.
    if (!removed) bus->RemoveConnection(c.Element);
  }
  while (bus->HasGens()) {
    TGen* gen = bus->Generators().front();
    const int slot = GetGenIndex(gen);
    if (slot > 0)
      DeleteGenAt(slot, false);
    else
      bus->UnlinkGen(gen);  // not in the table: only the chain held it
  }
  // The solution structures are built on the shunts, so they are dropped before the shunts are
  // freed, and kept when the bus has none.
  if (bus->HasSwitchedShunts()) FreeSolutionStructures(false, false);
  bus->FreeLoads();
  bus->FreeSwitchedShunts();
  SetOwnersChanged(true);
}

// The bus must be the one the table holds at its index. A pointer to a bus outside the table does
// nothing, instead of deleting whichever bus sits at that slot.
void TPowerSystem::DeleteBus(TBus* bus) {
  if (!bus || GetBus(bus->GetTableIndex()) != bus) return;
  DeleteBusAt(bus->GetTableIndex(), true);
}

// Takes the bus out of each structure that holds it and then destroys it. The order matters:
// attachments, groups, slack and name list are all cleared while the bus can still be asked for
// its area, type and name. With compact false the later buses keep their old indices, and the
// caller has to index the table again before relying on GetTableIndex.
void TPowerSystem::DeleteBusAt(int slot, bool compact) {
  TBus* bus = GetBus(slot);
  if (!bus) return;
  FreeSolutionStructures(false, false);
  RemoveBusAttachments(bus);
  // A bulk deletion rebuilds the groups' bus lists once at its end.
  if (!bulkDeletion_) {
    if (TArea* area = bus->GetArea()) area->RemoveBus(bus);
    if (TZone* zone = bus->GetZone()) zone->RemoveBus(bus);
    if (bus->GetSubstation()) RemoveBusFromSubstation(bus, KyEmptiedSubstationKeep);
  }
  RemoveSlackBus(bus);
  if (TIsland* island = bus->GetIsland()) {
    if (island->SlackBus == bus) {
      // The bus type is saved before the link is cut, since the bus is about to be destroyed and
      // the island could no longer read it.
      island->SlackBusOrigType = bus->GetBusType();
      island->SlackBus = nullptr;
    }
  }
  // Devices that regulate the bus from elsewhere regulate their own terminal.
  bus->ReleaseRegulatingDevices();
  RemoveFromSortedBusNameList(bus);
  buses_.erase(buses_.begin() + (slot - 1));
  if (compact) IndexBuses(slot);
  delete bus;  // ObjectDeleted clears what other records keep of it
  InvalidateGroupTieLists();
  SetOwnersChanged(true);
  CleanUpAfterDelete();
}

// ---------------------------------------------------------------------------------------
// Devices

void TPowerSystem::DeleteGen(TGen* gen, bool notifyDiagrams) {
  // A generator outside the table has no valid index, and DeleteGenAt then finds nothing at that
  // slot and returns.
  DeleteGenAt(GetGenIndex(gen), notifyDiagrams);
}

void TPowerSystem::DeleteGenAt(int slot, bool /*notifyDiagrams*/) {
  TGen* gen = GetGen(slot);
  if (!gen) return;
  // Open diagrams unlink their symbols when the generator is destroyed.
  if (TBus* bus = gen->GetBus()) bus->UnlinkGen(gen);
  gens_.erase(gens_.begin() + (slot - 1));
  delete gen;
  SetOwnersChanged(true);
  SetTopologyChanged(true);
  CleanUpAfterDelete();
}

// The deletion is left to the load's bus. The change flags are set and the cleanup runs even for a
// load that has no bus; a null load does nothing.
void TPowerSystem::DeleteLoad(TBusLoad* load) {
  if (!load) return;
  if (TBus* bus = load->GetBus()) bus->DeleteLoad(load);
  SetTopologyChanged(true);
  SetOwnersChanged(true);
  CleanUpAfterDelete();
}

// The flags are raised whether or not the deletion succeeded, and for a null object too. The
// result of DeleteObject is not passed on, so a caller that needs it must call that directly.
void TPowerSystem::DeleteObjectAndMark(TKyObject* object) {
  if (object) DeleteObject(object);
  SetTopologyChanged(true);
  SetOwnersChanged(true);
}

// ---------------------------------------------------------------------------------------
// Branches

namespace {

// Takes the branch out of the case's doubly linked list.
void UnlinkFromList(TTRLine* branch, TTRLine*& head, TTRLine*& tail) {
  TTRLine* prev = branch->PrevBranch();
  TTRLine* next = branch->NextBranch();
  if (prev) prev->SetNextBranch(next);
  if (next) next->SetPrevBranch(prev);
  if (head == branch) head = next;
  if (tail == branch) tail = prev;
  branch->SetPrevBranch(nullptr);
  branch->SetNextBranch(nullptr);
}

// A branch of no removed list is in the case's list when it heads it or follows another
// (one taken out of every list has neither link), found without walking the list.
bool InList(const TTRLine* branch, const TTRLine* head) {
  return branch == head || branch->PrevBranch() != nullptr;
}

}  // namespace

// Destroys the branch, or the whole transformer when the branch is a three-winding winding. The
// result is false for a null branch or when the transformer record could not be deleted; an
// ordinary branch gives true.
bool TPowerSystem::RemoveBranch(TTRLine* branch) {
  if (!branch) return false;
  FreeSolutionStructures(false, false);
  bool result = true;
  std::vector<TTRLine*> gone;
  if (T3WXFormer* xf = branch->GetThreeWindingXF()) {
    // The windings are collected before the record is deleted, because afterwards there is no
    // record left to ask for them. Missing windings are skipped.
    for (int i = 0; i < 3; ++i)
      if (TTRLine* w = xf->GetWinding(i)) gone.push_back(w);
    // The record leaves the case first, so that no winding still names it.
    result = DeleteThreeWindingXF(xf);
  } else {
    gone.push_back(branch);
  }
  for (TTRLine* b : gone) {
    if (b->GetRemovedListCode() != KyRemovedListNone || !InList(b, branchHead_)) {
      // A branch outside the list (taken out by consolidation) only leaves its terminals.
      if (b->GetRemovedListCode() == KyRemovedListNone) continue;
      TTRLine*& head = removedBranchHeads_[b->GetRemovedListCode() == KyRemovedListFirst ? 0 : 1];
      // Removed lists store no tail, so it is found by walking from the head. The head is a
      // reference into removedBranchHeads_, so unlinking the first branch updates the stored head,
      // while the tail is a throwaway local.
      TTRLine* tail = head;
      while (tail && tail->NextBranch()) tail = tail->NextBranch();
      UnlinkFromList(b, head, tail);
    } else {
      BranchListChanged();
      UnlinkFromList(b, branchHead_, branchTail_);
    }
    // A multi-section line cannot outlive one of its sections, so it goes before the section does.
    // DeleteObjectWithParts has to allow for this.
    if (TMSLine* line = b->GetMSLine()) DeleteMSLine(line);
    // Both terminals drop the connection before the delete. RemoveBusAttachments also depends on
    // it: its loop ends when the bus's connection list is empty.
    if (TBus* from = b->GetFromBus()) from->RemoveConnection(b);
    if (TBus* to = b->GetToBus()) to->RemoveConnection(b);
    delete b;  // ObjectDeleted: tie lists, interfaces, owners, monitoring
  }
  InvalidateGroupTieLists();
  SetOwnersChanged(true);
  CleanUpAfterDelete();
  return result;
}

bool TPowerSystem::DeleteBranch(TTRLine* branch) {
  if (!branch) return false;
  // The terminals and the circuit are read here because RemoveBranch frees the branch. The return
  // value then says that there was a branch to delete, not what RemoveBranch reported.
  RemoveBranchConnections(branch->GetFromBus(), branch->GetToBus(), branch->GetCircuit());
  RemoveBranch(branch);
  return true;
}

// The shunt is matched by ID and end, not by address, so the argument serves as a key. Shunts with
// ID 1 at the from end and at the to end are different entries. The result is false when the shunt
// names no branch or the branch has no such entry.
bool TPowerSystem::RemoveLineShunt(TLineShunts* shunt) {
  TTRLine* branch = shunt ? shunt->GetBranch() : nullptr;
  if (!branch) return false;
  auto& list = branch->LineShunts();
  const auto it = std::find_if(list.begin(), list.end(), [shunt](const auto& s) {
    return s && s->GetID() == shunt->GetID() && s->IsAtFromEnd() == shunt->IsAtFromEnd();
  });
  if (it == list.end()) return false;
  // The Y-bus follows the branch's terms: it is rebuilt.
  FreeSolutionStructures(false, false);
  list.erase(it);
  return true;
}

// Steps the pair of slot and ID to the following shunt, first within the bus and then to the next
// bus that has shunts. At a bus with shunts 1 and 2, ID 1 gives ID 2 at the same slot, and ID 2
// gives the first shunt of a later bus. Past the last shunt both arguments stay as they were,
// which is how a caller notices the end.
void TPowerSystem::NextSwitchedShunt(int& slot, std::string& id) const {
  if (slot >= 1) {
    if (const TBus* bus = GetBus(slot)) {
      const auto& shunts = bus->SwitchedShunts();
      // Writing i + 1 < size, not i < size - 1, matters for a bus without shunts, where the
      // unsigned subtraction would wrap round. The last shunt is left out because it has no
      // follower here.
      for (std::size_t i = 0; i + 1 < shunts.size(); ++i)
        if (SameID(shunts[i]->GetID(), id)) {
          id = shunts[i + 1]->GetID();
          return;
        }
    }
  }
  for (int s = std::max(slot + 1, 1); s <= BusCount(); ++s)
    if (const TBus* bus = GetBus(s); bus->HasSwitchedShunts()) {
      slot = s;
      id = bus->SwitchedShunts().front()->GetID();
      return;
    }
}

// The mirror image of NextSwitchedShunt, entering an earlier bus at its last shunt. A slot of 0 or
// less means no position yet and yields the first shunt of the case. At the first shunt the
// arguments are left unchanged.
void TPowerSystem::PreviousSwitchedShunt(int& slot, std::string& id) const {
  if (slot <= 0) {
    NextSwitchedShunt(slot, id);
    return;
  }
  if (const TBus* bus = GetBus(slot)) {
    const auto& shunts = bus->SwitchedShunts();
    for (std::size_t i = 1; i < shunts.size(); ++i)
      if (SameID(shunts[i]->GetID(), id)) {
        id = shunts[i - 1]->GetID();
        return;
      }
  }
  // The start is clamped to the table: slot 500 in a case of 100 buses begins the search at 100.
  for (int s = std::min(slot - 1, BusCount()); s >= 1; --s)
    if (const TBus* bus = GetBus(s); bus->HasSwitchedShunts()) {
      slot = s;
      id = bus->SwitchedShunts().back()->GetID();
      return;
    }
}

// ---------------------------------------------------------------------------------------
// The data model's deletions

bool TPowerSystem::DeleteExpandedObject(TKyObject* object) {
  if (!object) return false;
  std::vector<TKyObject*> parts;
  if (const auto* line = dynamic_cast<const TMSLine*>(object)) line->CollectExpandedElements(parts);
  bool all = true;
  // DeleteObject stands left of the && so that one refusal does not stop the remaining parts from
  // being tried.
  for (TKyObject* part : parts) all = DeleteObject(part) && all;
  return all;
}

// The base data model gets the first try; what it does not take is checked for authority and then
// sorted by type. The first matching branch decides, so where an object could match two types the
// order of the tests is part of the behaviour. False means the object was refused or not found
// where it should be.
bool TPowerSystem::DeleteObject(TKyObject* object) {
  if (TKyDataModel::DeleteObject(object)) return true;
  if (!object) return false;
  if (GetClassAuthorityLevel(object->Class()) < GetMaxAuthorityLevel()) return false;

  // Renumbering lists: a record leaves its list (and is freed there).
  if (auto* swap = dynamic_cast<TBusNumberSwap*>(object)) return BusSwapList().Remove(swap);
  if (auto* entry = dynamic_cast<TBusGroupSwapRec*>(object)) return BusGroupSwapList().Remove(entry);
  // A contingency action leaves the list that holds it.
  if (auto* action = dynamic_cast<TCTGElement*>(object)) {
    if (!action->Owner || !action->Owner->Remove(action)) return false;
    SetModified(true);
    return true;
  }
  // A line of what occurred during a contingency leaves its log.
  if (auto* line = dynamic_cast<TWhatOccurredDuringCTGRec*>(object))
    return TWhatOccurredDuringCTGRecList::RemoveEntry(line);
  if (auto* area = dynamic_cast<TArea*>(object)) return DeleteArea(area);
  if (auto* study = dynamic_cast<TStudyTrans*>(object)) {
    TArea* from = study->GetExportingArea();
    return from && from->DeleteStudyTransaction(study->GetID(), study->GetImportingArea());
  }
  if (auto* transaction = dynamic_cast<TMWTransaction*>(object))
    return DeleteTransaction(transaction) == 1;
  if (auto* bus = dynamic_cast<TBus*>(object)) {
    if (GetBus(bus->GetTableIndex()) != bus) return false;
    DeleteBus(bus);
    SetModified(true);
    return true;
  }
  if (auto* load = dynamic_cast<TBusLoad*>(object)) {
    TBus* bus = load->GetBus();
    if (!bus) return false;
    const bool done = bus->DeleteLoad(load);
    if (done) CleanUpAfterDelete();
    return done;
  }
  if (auto* gen = dynamic_cast<TGen*>(object)) {
    if (GetGenIndex(gen) < 1) return false;
    DeleteGen(gen, true);
    SetModified(true);
    return true;
  }
  if (auto* point = dynamic_cast<TGenVarLim*>(object)) {
    TGen* gen = point->GetGenerator();
    TGenVarLimList* curve = gen ? gen->GetCapabilityCurve() : nullptr;
    if (!curve || curve->Remove(point) < 0) return false;
    // A capability curve without points cannot limit anything, so removing the last point also
    // drops the curve and switches its use off.
    if (curve->Empty()) {
      gen->ClearCapabilityCurve();
      gen->SetUseCapCurve(false);
    }
    return true;
  }
  if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(object)) {
    TBus* bus = shunt->GetBus();
    if (!bus) return false;
    FreeSolutionStructures(false, false);
    auto& list = bus->SwitchedShuntList();
    const auto it = std::find(list.begin(), list.end(), shunt);
    if (it == list.end()) return false;
    list.erase(it);
    delete shunt;  // still naming its bus, so that the case hears of it
    CleanUpAfterDelete();
    return true;
  }
  if (auto* branch = dynamic_cast<TTRLine*>(object)) return DeleteBranch(branch);
  if (Is<TXFormer>(object)) return false;
  if (auto* dcLine = dynamic_cast<TDCLine*>(object)) return DeleteDCLine(dcLine, 0);
  if (auto* substation = dynamic_cast<TSubstation*>(object)) {
    DeleteSubstation(substation);
    return true;
  }
  if (auto* zone = dynamic_cast<TZone*>(object)) return DeleteZone(zone);
  if (auto* superArea = dynamic_cast<TSuperArea*>(object)) return DeleteSuperArea(superArea);
  if (Is<TTieLine>(object)) return false;
  // This refusal has to stay ahead of the TInterface test, or an object that matches both would be
  // deleted there.
  if (Is<TNomogramInterface>(object)) return false;
  if (auto* interface = dynamic_cast<TInterface*>(object)) {
    TInterface* held = interface;
    DeleteInterface(held, false);
    return true;
  }
  if (auto* element = dynamic_cast<TInterfaceElement*>(object)) {
    TInterface* owner = element->GetInterface();
    if (!owner) return false;
    return owner->RemoveElement(element);
  }
  if (auto* nomogram = dynamic_cast<TNomogram*>(object)) return DeleteNomogram(nomogram);
  if (auto* table = dynamic_cast<TXFCorrection*>(object)) {
    const int index = XFCorrections().IndexOf(table);
    return index >= 0 && XFCorrections().Delete(index, true);
  }
  if (auto* owner = dynamic_cast<TOwnerObject*>(object)) {
    // Only an owner that owns nothing goes.
    const int number = owner->GetNumber();
    Owners().DeleteEmptyOwners(owner);
    return Owners().FindOwner(number) == nullptr;
  }
  if (auto* line = dynamic_cast<TMSLine*>(object)) return DeleteMSLine(line);
  if (auto* record = dynamic_cast<TMultiTerminalDC*>(object)) return DeleteMTDC(record);
  if (auto* dcBus = dynamic_cast<TMTDCBus*>(object)) {
    TMultiTerminalDC* record = dcBus->GetRecord();
    if (!record) return false;
    // A DC bus takes its converter and its DC lines with it. The bus itself is extracted last,
    // since the line search still reads its number.
    if (TMTDCConverter* converter = record->Converters().FindByACBus(dcBus->GetACBus()))
      DeleteObject(converter);
    // Counting down keeps the indices right as lines are extracted. A line goes when either of its
    // ends is this DC bus.
    for (int i = record->Lines().Count() - 1; i >= 0; --i) {
      const TMTDCLine* l = record->Lines().GetItem(i);
      if (l && (l->GetFromBusNumber() == dcBus->GetNumber() ||
                l->GetToBusNumber() == dcBus->GetNumber()))
        record->Lines().Extract(l).reset();
    }
    record->Buses().Extract(dcBus).reset();
    ClearGroupTieLists(true, true);
    return true;
  }
  if (auto* converter = dynamic_cast<TMTDCConverter*>(object)) {
    TMultiTerminalDC* record = converter->GetRecord();
    if (!record) return false;
    if (record->GetControlBus(false) == converter->GetACBus()) record->SetControlBus(nullptr);
    if (TBus* bus = converter->GetACBus()) {
      // The converter's AC bus keeps a connection to the record only while another
      // converter of it remains there.
      bool other = false;
      for (const auto& c : record->Converters())
        if (c.get() != converter && c->GetACBus() == bus) other = true;
      if (!other) bus->RemoveConnection(record);
    }
    record->Converters().Extract(converter).reset();
    ClearGroupTieLists(true, true);
    return true;
  }
  if (auto* mtdcLine = dynamic_cast<TMTDCLine*>(object)) {
    TMultiTerminalDC* record = mtdcLine->GetRecord();
    if (!record) return false;
    record->Lines().Extract(mtdcLine).reset();
    ClearGroupTieLists(true, true);
    return true;
  }
  if (auto* xf3 = dynamic_cast<T3WXFormer*>(object)) {
    // The star bus and the far end of the tertiary are worked out now, because the transformer and
    // its windings are gone once the deletion below has run.
    TBus* star = xf3->GetStarBus();
    TTRLine* tertiary = xf3->GetTertiary();
    TBus* tertiaryBus = tertiary ? (tertiary->GetFromBus() == star ? tertiary->GetToBus()
                                                                   : tertiary->GetFromBus())
                                 : nullptr;
    // Deleting a winding takes the transformer and the other windings with it.
    bool done = false;
    // The first winding present is used: primary, then secondary, then tertiary. A transformer
    // without windings is deleted as a bare record.
    if (TTRLine* w = xf3->GetPrimary() ? xf3->GetPrimary()
                                       : (xf3->GetSecondary() ? xf3->GetSecondary() : tertiary))
      done = DeleteBranch(w);
    else
      done = DeleteThreeWindingXF(xf3);
    if (star) DeleteBus(star);
    // The tertiary bus goes only if the transformer was all it had. The test comes after the
    // deletion because until then the winding itself counts as a connection.
    if (tertiaryBus && IsBusBare(tertiaryBus)) DeleteBus(tertiaryBus);
    SetModified(true);
    FreeStateSnapshots();
    return done;
  }
  if (auto* group = dynamic_cast<TInjectionGroup*>(object)) {
    int index = -1;
    return DeleteInjectionGroup(group, index);
  }
  if (auto* point = dynamic_cast<TPartPoint*>(object)) {
    TInjectionGroup* group = point->GetGroup();
    TPartPoint* held = point;
    return group && group->RemovePoint(held, true, true);
  }
  if (auto* direction = dynamic_cast<TDirection*>(object)) return DeleteDirection(direction);
  if (auto* set = dynamic_cast<TLimitSet*>(object)) return DeleteLimitSet(set);
  if (auto* facts = dynamic_cast<TFactsDevice*>(object)) return DeleteFactsDevice(facts);
  if (auto* lineShunt = dynamic_cast<TLineShunts*>(object)) return RemoveLineShunt(lineShunt);
  // A point of a curve leaves its owner's chain: a generator's bid curve, a load's or a
  // study transaction's, a group's reserve requirement curves.
  if (auto* bid = dynamic_cast<TGenBid*>(object)) {
    if (auto* gen = dynamic_cast<TGen*>(bid->GetOwner())) return gen->RemoveBidPoint(bid);
    return KyDeleteObjectBid(bid);
  }
  // The object types that libraries above the case add delete their own objects.
  if (const ICaseObjectTypeProvider* provider = FindCaseObjectTypeProvider(object->Class()))
    return provider->DeleteObject(*this, *object);
  return false;
}

// Handles multi-section lines and returns false for other kinds. Sections and dummy buses are
// gathered first, because the line may be freed as soon as its first section goes.
bool TPowerSystem::DeleteObjectWithParts(TKyObject* object) {
  if (!object || GetClassAuthorityLevel(object->Class()) < GetMaxAuthorityLevel()) return false;
  auto* line = dynamic_cast<TMSLine*>(object);
  if (!line) return false;
  std::vector<TKyObject*> parts;
  for (int i = 1; i <= line->GetSectionCount(); ++i)
    if (TTRLine* section = line->GetSection(i)) parts.push_back(section);
  for (int i = 1; i <= line->GetDummyBusCount(); ++i)
    if (TBus* bus = line->GetBus(i)) parts.push_back(bus);
  // The dummy buses are deleted inside this call, and sections touching them leave the list with
  // them. For A, d1, d2, B the three sections all touch d1 or d2, so nothing remains for the loop
  // below; a line of one section without dummy buses keeps that section for it.
  DeleteObjectList(parts);
  bool all = true;
  // The sections' deletions already took the line.
  for (TKyObject* part : parts) all = DeleteObject(part) && all;
  // The line may already be freed, so its pointer is compared with the case's list and not
  // dereferenced.
  bool lineLeft = false;
  for (TMSLine* l = msLineHead_; l; l = l->NextMSLine()) lineLeft = lineLeft || l == line;
  if (lineLeft) all = DeleteMSLine(line) && all;
  return all;
}

// Deletes the listed buses and three-winding transformers and strips from the list what disappears
// with them. What is still listed on return has not been deleted by the direct calls here and is
// left to the caller. A list with neither buses nor such windings is returned unchanged.
void TPowerSystem::DeleteObjectList(std::vector<TKyObject*>& list) {
  // Marks: 1 listed, 2 a star bus gathered.
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(BusCount()) + 1, 0);
  auto markOf = [&](const TBus* bus) -> std::uint8_t& {
    const int slot = bus && GetBus(bus->GetTableIndex()) == bus ? bus->GetTableIndex() : 0;
    return marks[static_cast<std::size_t>(slot)];
  };
  bool any = false;
  // Going backwards lets entries be erased without skipping one. Testing i and then decrementing
  // keeps the unsigned index from wrapping at the front.
  for (std::size_t i = list.size(); i-- > 0;) {
    TKyObject* object = list[i];
    if (auto* branch = dynamic_cast<TTRLine*>(object); branch && branch->GetThreeWindingXF()) {
      if (TBus* star = branch->GetThreeWindingXF()->GetStarBus()) markOf(star) = 1;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      any = true;
    } else if (auto* bus = dynamic_cast<TBus*>(object)) {
      markOf(bus) = 1;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      any = true;
    }
  }
  marks[0] = 0;
  if (!any) return;
  std::vector<TBus*> gathered;
  // A transformer is gathered through its star bus when the star itself is marked or when a
  // winding ends at a listed bus. Mark 2 keeps a star from being gathered twice, here and in the
  // slot loop below.
  for (const auto& xf : threeWindingXFs_) {
    TBus* star = xf->GetStarBus();
    if (!star || markOf(star) == 2) continue;
    bool touched = markOf(star) == 1;
    for (int w = 0; w < 3 && !touched; ++w)
      if (const TTRLine* winding = xf->GetWinding(w))
        touched = (winding->GetFromBus() != star && markOf(winding->GetFromBus()) == 1) ||
                  (winding->GetToBus() != star && markOf(winding->GetToBus()) == 1);
    if (!touched) continue;
    markOf(star) = 2;
    gathered.push_back(star);
  }
  marks[0] = 0;
  for (int slot = 1; slot <= BusCount(); ++slot)
    if (marks[static_cast<std::size_t>(slot)] == 1) gathered.push_back(GetBus(slot));
  // What goes with a bus leaves the list: branches and devices at gathered buses.
  auto gone = [&](const TKyObject* object) {
    auto at = [&](const TBus* bus) {
      return bus && std::find(gathered.begin(), gathered.end(), bus) != gathered.end();
    };
    if (auto* branch = dynamic_cast<const TTRLine*>(object))
      return at(branch->GetFromBus()) || at(branch->GetToBus());
    if (auto* gen = dynamic_cast<const TGen*>(object)) return at(gen->GetBus());
    if (auto* load = dynamic_cast<const TBusLoad*>(object)) return at(load->GetBus());
    if (auto* shunt = dynamic_cast<const TSwitchedSHunt*>(object)) return at(shunt->GetBus());
    if (auto* line = dynamic_cast<const TDCLine*>(object))
      return at(line->GetRectifierBus()) || at(line->GetInverterBus());
    return false;
  };
  // The filter runs before the first deletion because it reads the buses of the listed objects.
  // Afterwards some of those pointers would refer to freed branches, generators or loads.
  std::erase_if(list, gone);
  for (TBus* bus : gathered) DeleteObject(bus);
}

}  // namespace ky
