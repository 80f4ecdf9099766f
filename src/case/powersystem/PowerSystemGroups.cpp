// Areas, zones, substations and super areas of the case: finding, adding, deleting and
// ordering them, moving buses between them, and relinking buses, devices and tie elements
// after a case was read or its groups changed.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Keeps the case's area, zone, substation and super area tables, together with the links between
// them and the buses. Finding goes through shared templates that turn a number or name into a slot
// counted from 1, with 0 for a miss, and the slot into a pointer. Adding takes ownership of the
// group passed in and may free it at once, so callers must go on with the returned pointer. Moving
// a bus changes both its own link and the member lists. A relink starts from the numbers stored on
// buses and devices, sets the pointers, then collects the tie elements.
constexpr std::string_view kCaptionSection = "PowerSystem";

// Remembered answers to the emptied-substation question.
constexpr std::uint8_t kAnswerNone = 0;
// Both remembered answers end the asking: with yes the emptied substation is deleted without a
// question, with no it is kept.
constexpr std::uint8_t kAnswerAlwaysYes = 1;
constexpr std::uint8_t kAnswerAlwaysNo = 2;

// A table has reached its capacity: an error box (no box without a user). The case stays
// as it is and the caller refuses the new group.
void ReportCapacity(std::string_view key) {
  KyMessageDlg(GetMsgText(kCaptionSection, key), KyDlgError, KyBtnOK, 0, KyResultOK, true);
}

std::string NumberText(int number) { return std::to_string(number); }

// Visits the devices of a bus that may belong to an area and zone of their own: generators,
// loads and switched shunts, in that order, straight from the bus's lists (the relinks visit
// every bus of the case, and gathering each bus's devices first cost an allocation a bus).
template <class TVisit>
void ForEachBusDevice(const TBus* bus, TVisit&& visit) {
  // The casts to the shared base let one visitor serve all three device kinds. The visitor runs
  // while the bus's own lists are being walked, so it must not add devices to the bus or take them
  // away.
  for (TGen* gen : bus->Generators()) visit(static_cast<TPSShuntObject*>(gen));
  for (TBusLoad* load : bus->Loads()) visit(static_cast<TPSShuntObject*>(load));
  for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) visit(static_cast<TPSShuntObject*>(shunt));
}

// The name of a new group: the given name, or the number as text when it is blank.
std::string NewGroupName(std::string_view name, int number) {
  // Trimming only decides whether the name is blank. A name such as " North " is passed on with
  // its blanks, while "   " for group 12 becomes "12".
  return TrimCopy(name).empty() ? NumberText(number) : std::string(name);
}

// Slots count from 1, so slot 3 is table entry 2. Slot 0, which the finders return for a miss,
// gives null here, and that is why a find can be passed straight into a get without a test between
// them.
template <class TGroup>
TGroup* GroupAtSlot(const std::vector<TGroup*>& table, int slot) {
  if (slot < 1 || slot > static_cast<int>(table.size())) return nullptr;
  return table[static_cast<std::size_t>(slot - 1)];
}

// Slot of the group of that number: binary search (the table may be unsorted), then a scan.
template <class TGroup>
int FindGroupSlot(const std::vector<TGroup*>& table, int number, bool scanOnMiss) {
  // With numbers 5, 30, 10 and a search for 10, the middle entry 30 sends the search left, 5 sends
  // it right, and it ends without a hit. The scan then finds entry 2 and returns slot 3. In an
  // ordered table the scan runs only for numbers that are absent.
  if (table.empty()) return 0;
  std::size_t lo = 0;
  std::size_t hi = table.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int n = table[mid]->GetNumber();
    if (n == number) return static_cast<int>(mid) + 1;
    if (n < number)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (scanOnMiss)
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i]->GetNumber() == number) return static_cast<int>(i) + 1;
  return 0;
}

// The group of a number, looked up again only when the number or the table's length
// changed since the last question (groups are only added while a relink runs, never
// removed); a miss is always asked again.
template <class TGroup, class TFind>
class TGroupLookUp {
 public:
  TGroupLookUp(const std::vector<TGroup*>& table, TFind find) : table_(table), find_(std::move(find)) {}
  TGroup* operator()(int number) {
    // For a run of buses that all name area 7 the table is searched once. Adding a group changes
    // the length, so the next question searches again. Because a null answer is not reused, a
    // group created after a miss is found the next time its number comes up.
    if (last_ && number == lastNumber_ && table_.size() == lastSize_) return last_;
    last_ = find_(number);
    lastNumber_ = number;
    lastSize_ = table_.size();
    return last_;
  }

 private:
  // A reference, not a copy, so that groups added during the relink show up in the length test.
  // The table must outlive the look-up.
  const std::vector<TGroup*>& table_;
  TFind find_;
  TGroup* last_ = nullptr;
  int lastNumber_ = 0;
  std::size_t lastSize_ = 0;
};

// Gives each group the slot GroupAtSlot would find it under. It has to run after every insertion,
// removal or reordering, or the stored index points to another group.
template <class TGroup>
void IndexGroups(std::vector<TGroup*>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) table[i]->SetTableIndex(static_cast<int>(i) + 1);
}

// Looks for a neighbouring pair that is out of order, such as 3, 2 in 1, 3, 2, and returns false
// without touching the table when there is none. Otherwise it sorts, numbers the slots again and
// returns true. The stable sort leaves groups of equal number in their earlier order.
template <class TGroup>
bool SortGroupsByNumber(std::vector<TGroup*>& table) {
  const bool unordered = std::adjacent_find(table.begin(), table.end(), [](TGroup* a, TGroup* b) {
                           return b->GetNumber() < a->GetNumber();
                         }) != table.end();
  if (!unordered) return false;
  std::stable_sort(table.begin(), table.end(),
                   [](TGroup* a, TGroup* b) { return a->GetNumber() < b->GetNumber(); });
  IndexGroups(table);
  return true;
}

// ---- Name lists, ordered by trimmed upper-cased name ----

template <class TGroup>
void SortByNameKey(std::vector<TGroup*>& list) {
  std::stable_sort(list.begin(), list.end(), [](TGroup* a, TGroup* b) {
    return UpperTrim(a->GetName()) < UpperTrim(b->GetName());
  });
}

// Inserts after the entries with an equal key, which is also where the stable sort would leave a
// group added last. The list must already be ordered by the same upper-cased, trimmed key.
template <class TGroup>
void InsertByNameKey(std::vector<TGroup*>& list, TGroup* group) {
  const std::string key = UpperTrim(group->GetName());
  auto at = std::upper_bound(list.begin(), list.end(), key, [](const std::string& k, TGroup* g) {
    return k < UpperTrim(g->GetName());
  });
  list.insert(at, group);
}

// Accepts a null list because the sorted name lists exist only once they have been built. It
// removes the pointer only and does not free the group.
template <class TGroup>
void EraseFromList(std::vector<TGroup*>* list, TGroup* group) {
  if (!list) return;
  list->erase(std::remove(list->begin(), list->end(), group), list->end());
}

// The group of that (upper-cased, trimmed) name in a name list: binary search, and a scan
// of the list when the search misses (a group renamed after the list was built is found
// under its new name).
template <class TGroup>
TGroup* FindInNameList(const std::vector<TGroup*>& list, const std::string& key) {
  auto at = std::lower_bound(list.begin(), list.end(), key, [](TGroup* g, const std::string& k) {
    return UpperTrim(g->GetName()) < k;
  });
  // lower_bound returns the first entry not below the key, which may be a different name or the
  // end of the list, so the key is compared again before the entry is taken.
  if (at != list.end() && UpperTrim((*at)->GetName()) == key) return *at;
  for (TGroup* g : list)
    if (UpperTrim(g->GetName()) == key) return g;
  return nullptr;
}

// Returns the slot for a name, or 0 for a blank or unknown one. With a sorted list the group is
// found there and its slot then worked out; without one the table is scanned, and the first of
// several equal names wins.
template <class TGroup>
int FindSlotByName(const std::vector<TGroup*>& table, const std::vector<TGroup*>* sorted,
                   std::string_view name) {
  const std::string key = UpperTrim(name);
  if (key.empty()) return 0;
  if (sorted) {
    TGroup* g = FindInNameList(*sorted, key);
    if (!g) return 0;
    const int slot = g->GetTableIndex();
    // The stored index is trusted only when the table really holds this group at that slot.
    // Otherwise the table is scanned for the pointer.
    if (GroupAtSlot(table, slot) == g) return slot;
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i] == g) return static_cast<int>(i) + 1;
    return 0;
  }
  for (std::size_t i = 0; i < table.size(); ++i)
    if (UpperTrim(table[i]->GetName()) == key) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

// =======================================================================================
// Areas

TArea* TPowerSystem::GetArea(int slot) const { return GroupAtSlot(areas_, slot); }

// Asks for the scan after a failed binary search because AddArea appends at the end, so the areas
// are in number order only after SortAreas or when they happened to be added that way.
int TPowerSystem::FindAreaIndex(int number) const { return FindGroupSlot(areas_, number, true); }

TArea* TPowerSystem::GetAreaByNumber(int number) const { return GetArea(FindAreaIndex(number)); }

int TPowerSystem::FindAreaIndexByName(std::string_view name) const {
  return FindSlotByName(areas_, sortedAreaNames_.get(), name);
}

TArea* TPowerSystem::GetAreaByName(std::string_view name) const {
  return GetArea(FindAreaIndexByName(name));
}

int TPowerSystem::GetAreaNumberByName(std::string_view name) const {
  const TArea* area = GetAreaByName(name);
  // An unknown area name gives -1, while the zone counterpart gives 0, so callers can't share one
  // test for a miss.
  return area ? area->GetNumber() : -1;
}

void TPowerSystem::BuildSortedAreaNameList() {
  // The list is a copy of the table's pointers and owns nothing. Adding and deleting areas keep it
  // in step for as long as it exists.
  sortedAreaNames_ = std::make_unique<std::vector<TArea*>>(areas_);
  SortByNameKey(*sortedAreaNames_);
}

void TPowerSystem::FreeSortedAreaNameList() { sortedAreaNames_.reset(); }

// Returns the area that already has this number, if there is one, and frees a different object
// passed in. On a full table the object passed in is freed too and null is returned. So after the
// call only the returned pointer may be used.
TArea* TPowerSystem::AddArea(TArea* area, int number, double aceTolerance, double interchange,
                             TBus* slackBus, std::uint8_t agcStatus, std::string_view name) {
  if (TArea* existing = GetAreaByNumber(number)) {
    if (area && area != existing) delete area;
    return existing;
  }
  if (AreaCount() >= KyMaxAreas) {
    ReportCapacity("KYS_Msg_ToomanyareasindatafileIncreasesizeofMXareainGlobal");
    delete area;
    return nullptr;
  }
  // An area passed in takes only the slack bus from the arguments. The tolerance, interchange, AGC
  // status and name apply only when the area is made here.
  if (area)
    area->SetSlackBus(slackBus);
  else
    area = new TArea(number, this, aceTolerance, interchange, slackBus, agcStatus, name);
  areas_.push_back(area);
  if (sortedAreaNames_) InsertByNameKey(*sortedAreaNames_, area);
  IndexAreas();
  return area;
}

TArea* TPowerSystem::SetBusArea(TBus* bus, int number, bool moveDevices, bool mergeInterchange,
                                std::string_view name) {
  TArea* area = GetAreaByNumber(number);
  const bool created = area == nullptr;
  if (created) {
    area = AddArea(nullptr, number, 0.01, 0, nullptr, 0, NewGroupName(name, number));
    // On a full table the bus keeps the area it had, since nothing has been moved yet.
    if (!area) return nullptr;
  }
  if (bus) MoveBusToArea(bus, area, true, moveDevices, mergeInterchange);
  // The move reports changed lists itself, but it isn't run for a null bus, so a newly made area
  // is reported here as well.
  if (created) ElementListsChanged();
  return area;
}

// Moves a bus between areas and keeps three things in step: the bus's pointer, its area number and
// the member lists. A null area takes the bus out of its old one and clears the pointer, but the
// bus keeps its stored number.
void TPowerSystem::MoveBusToArea(TBus* bus, TArea* area, bool removeFromOld, bool moveDevices,
                                 bool mergeInterchange) {
  if (!bus || bus->GetArea() == area) return;
  if (TArea* old = bus->GetArea()) {
    if (moveDevices && area)
      ForEachBusDevice(bus, [&](TPSShuntObject* device) {
        // Only devices that belonged to the old area follow the bus. When a bus goes from area 1
        // to area 2, a load that is assigned to area 3 stays in area 3.
        if (device->GetOwnArea() == old) device->SetArea(area, false);
      });
    if (removeFromOld) old->RemoveBus(bus);
    // What the area summed over its buses no longer holds once one has left it.
    MarkGroupSummariesStale(old);
    // The interchange is handed over only when the old area has no members left, so this test must
    // come after the bus has left the list. While other buses remain, the old area keeps its
    // transactions and its unspecified interchange.
    if (mergeInterchange && area && !old->HasMembers()) {
      for (TStudyTrans* t : old->StudyTransactions()) {
        // A transaction towards the new area itself has no counter-party left.
        if (t->GetImportingArea() == area) continue;
        area->AddStudyTransaction(t->GetImportingArea(), t->GetID(), t->GetStoredMW(), true);
      }
      // The unspecified amounts add up: with 20 in the new area and 50 in the old one, the new
      // area ends at 70 and the old one at 0. The old transactions are deleted only after they
      // have been copied.
      area->SetUnspecifiedInterchange(area->GetUnspecifiedInterchange() +
                                      old->GetUnspecifiedInterchange());
      old->DeleteAllStudyTransactions(true);
      old->SetUnspecifiedInterchange(0);
    }
  }
  bus->SetArea(area);
  if (area) {
    bus->SetAreaNum(area->GetNumber());
    area->AddBus(bus);
  }
  ElementListsChanged();
}

// Deletes an area only if it is in the table and has no members; otherwise nothing changes and
// false is returned. Its super area, the transactions and the interfaces let go of it first, since
// each could otherwise keep a pointer to freed memory.
bool TPowerSystem::DeleteArea(TArea* area) {
  auto it = std::find(areas_.begin(), areas_.end(), area);
  if (!area || it == areas_.end() || area->HasMembers()) return false;
  if (area->GetSuperArea()) area->GetSuperArea()->RemoveArea(area);
  area->DeleteAllStudyTransactions(true);
  area->SetUnspecifiedInterchange(0);
  ForgetAreaInTransactions(area);
  RemoveInterfaceReferencesTo(area);
  areas_.erase(it);
  IndexAreas();
  EraseFromList(sortedAreaNames_.get(), area);
  // The member test above asks the area, not the buses. This walk clears the link of a bus that
  // still points at the area, so that none outlives it.
  for (TBus* bus : buses_)
    if (bus->GetArea() == area) bus->SetArea(nullptr);
  delete area;
  ElementListsChanged();
  return true;
}

bool TPowerSystem::DeleteEmptyAreas() {
  std::vector<TArea*> kept;
  std::vector<TArea*> empty;
  // The conditional picks the vector to append to. Both vectors keep the table's order, so the
  // areas that stay need no sorting afterwards.
  for (TArea* area : areas_) (area->HasMembers() ? kept : empty).push_back(area);
  if (empty.empty()) return false;
  // A MW transaction sold or bought by an empty area goes; the others only lose their
  // wheeling through one.
  RemoveTransactionsOfEmptyAreas();
  // References to all the empty areas are dropped before any of them is freed in the later loop.
  // An empty area may still be named by another empty one, for example in a transaction.
  for (TArea* area : empty) {
    if (area->GetSuperArea()) area->GetSuperArea()->RemoveArea(area);
    area->DeleteAllStudyTransactions(true);
    ForgetAreaInTransactions(area);
    RemoveInterfaceReferencesTo(area);
    EraseFromList(sortedAreaNames_.get(), area);
  }
  areas_.swap(kept);
  for (TArea* area : empty) delete area;
  // The table holds only the kept areas by now, so looking each bus up by its number can't return
  // a freed one. A bus whose number names no kept area ends with a null link.
  for (TBus* bus : buses_) bus->SetArea(GetAreaByNumber(bus->GetAreaNum()));
  IndexAreas();
  ElementListsChanged();
  return true;
}

void TPowerSystem::IndexAreas() { IndexGroups(areas_); }

bool TPowerSystem::SortAreas() { return SortGroupsByNumber(areas_); }

void TPowerSystem::SortAreaTransactions() {
  for (TArea* area : areas_) area->SortStudyTransactions();
}

TStudyTrans* TPowerSystem::FindStudyTransaction(const TArea* area, const TBusGroup* other,
                                                std::string_view name) const {
  if (!area || !other) return nullptr;
  return area->FindStudyTransactionByKey(other, name);
}

TStudyTrans* TPowerSystem::FindStudyTransactionByNumbers(int areaNumber, int otherNumber,
                                                         std::string_view name) const {
  // An unknown number gives a null area, which FindStudyTransaction answers with null, so the
  // numbers need no test here.
  return FindStudyTransaction(GetAreaByNumber(areaNumber), GetAreaByNumber(otherNumber), name);
}

// =======================================================================================
// Zones

TZone* TPowerSystem::GetZone(int slot) const { return GroupAtSlot(zones_, slot); }

// AddZone inserts by number, but the scan is still requested, so a zone is also found when the
// table is out of order.
int TPowerSystem::FindZoneIndex(int number) const { return FindGroupSlot(zones_, number, true); }

TZone* TPowerSystem::GetZoneByNumber(int number) const { return GetZone(FindZoneIndex(number)); }

int TPowerSystem::FindZoneIndexByName(std::string_view name) const {
  return FindSlotByName(zones_, sortedZoneNames_.get(), name);
}

TZone* TPowerSystem::GetZoneByName(std::string_view name) const {
  return GetZone(FindZoneIndexByName(name));
}

int TPowerSystem::GetZoneNumberByName(std::string_view name) const {
  const TZone* zone = GetZoneByName(name);
  return zone ? zone->GetNumber() : 0;
}

void TPowerSystem::BuildSortedZoneNameList() {
  sortedZoneNames_ = std::make_unique<std::vector<TZone*>>(zones_);
  SortByNameKey(*sortedZoneNames_);
}

void TPowerSystem::FreeSortedZoneNameList() { sortedZoneNames_.reset(); }

// Follows the ownership rule of AddArea: an object that isn't taken into the table is freed, and
// the returned pointer is the one to use. The rename flag matters only when the number already
// exists; a zone passed in or made here isn't renamed.
TZone* TPowerSystem::AddZone(TZone* zone, int number, bool rename, std::string_view name) {
  if (TZone* existing = GetZoneByNumber(number)) {
    if (zone && zone != existing) delete zone;
    if (rename) {
      existing->SetName(name);
      // A new name can move the zone anywhere in the sorted list, so an existing list is built
      // again as a whole.
      if (sortedZoneNames_) BuildSortedZoneNameList();
    }
    return existing;
  }
  if (ZoneCount() >= KyMaxZones) {
    ReportCapacity("KYS_Msg_ToomanyzonesindatafileIncreasesizeofMXZoneinGlobal");
    delete zone;
    return nullptr;
  }
  // Keeps the zones in ascending number order. With zones 1, 3 and 7, zone 9 goes straight to the
  // end, while zone 5 is placed before 7 by the binary search. The common case of zones arriving
  // in order needs no search.
  auto at = zones_.end();
  if (zones_.empty() || zones_.back()->GetNumber() >= number)
    at = std::lower_bound(zones_.begin(), zones_.end(), number,
                          [](const TZone* z, int n) { return z->GetNumber() < n; });
  if (!zone) zone = new TZone(number, this, name);
  zones_.insert(at, zone);
  if (sortedZoneNames_) InsertByNameKey(*sortedZoneNames_, zone);
  // An insertion in the middle shifts the slots of all later zones, so they are numbered again.
  IndexZones();
  return zone;
}

TZone* TPowerSystem::SetBusZone(TBus* bus, int number, bool moveDevices, std::string_view name) {
  TZone* zone = GetZoneByNumber(number);
  const bool created = zone == nullptr;
  if (created) {
    zone = AddZone(nullptr, number, false, NewGroupName(name, number));
    if (!zone) return nullptr;
  }
  if (bus) MoveBusToZone(bus, zone, moveDevices);
  if (created) ElementListsChanged();
  return zone;
}

// Moves a bus between zones as MoveBusToArea does between areas, but there is no interchange to
// hand over and the bus always leaves the old zone's list. Devices follow only if their own zone
// was the old one and a new zone is given.
void TPowerSystem::MoveBusToZone(TBus* bus, TZone* zone, bool moveDevices) {
  if (!bus || bus->GetZone() == zone) return;
  if (TZone* old = bus->GetZone()) {
    if (moveDevices && zone)
      ForEachBusDevice(bus, [&](TPSShuntObject* device) {
        if (device->GetOwnZone() == old) device->SetZone(zone, false);
      });
    old->RemoveBus(bus);
  }
  bus->SetZone(zone);
  if (zone) {
    bus->SetZoneNum(zone->GetNumber());
    zone->AddBus(bus);
  }
  ElementListsChanged();
}

// Refuses a null, unlisted or still populated zone. Interfaces, the name list and the buses let go
// of the zone before it is freed.
bool TPowerSystem::DeleteZone(TZone* zone) {
  auto it = std::find(zones_.begin(), zones_.end(), zone);
  if (!zone || it == zones_.end() || zone->HasMembers()) return false;
  RemoveInterfaceReferencesTo(zone);
  zones_.erase(it);
  IndexZones();
  EraseFromList(sortedZoneNames_.get(), zone);
  for (TBus* bus : buses_)
    if (bus->GetZone() == zone) bus->SetZone(nullptr);
  delete zone;
  ElementListsChanged();
  return true;
}

// Splits the zones into kept and empty ones, clears the references to the empty ones, swaps the
// table and only then frees them. The buses are linked again by zone number against the kept
// table. Returns false, with nothing changed, when no zone is empty.
bool TPowerSystem::DeleteEmptyZones() {
  std::vector<TZone*> kept;
  std::vector<TZone*> empty;
  for (TZone* zone : zones_) (zone->HasMembers() ? kept : empty).push_back(zone);
  if (empty.empty()) return false;
  for (TZone* zone : empty) {
    RemoveInterfaceReferencesTo(zone);
    EraseFromList(sortedZoneNames_.get(), zone);
  }
  zones_.swap(kept);
  for (TZone* zone : empty) delete zone;
  for (TBus* bus : buses_) bus->SetZone(GetZoneByNumber(bus->GetZoneNum()));
  IndexZones();
  ElementListsChanged();
  return true;
}

void TPowerSystem::IndexZones() { IndexGroups(zones_); }

bool TPowerSystem::SortZones() { return SortGroupsByNumber(zones_); }

// =======================================================================================
// Relinking and tie lists

namespace {

// Links a bus to the area its number names, and each of its devices to its own area when it
// has one (else the bus's); with create a missing area is made. Neighbouring buses mostly
// share an area: the look-up's last answer stands while the table is the same.
template <class TLookUp>
void LinkBusArea(TPowerSystem& ps, TLookUp& lookUp, TBus* bus, bool create) {
  const int number = bus->GetAreaNum();
  TArea* area = lookUp(number);
  // No area is made for number 0 or below; such a bus is left without an area. The new area is
  // named after its number.
  if (!area && create && number > 0) area = ps.AddArea(nullptr, number, 0.01, 0, nullptr, 0, NumberText(number));
  bus->SetArea(area);
  // For a bus in area 5, a device numbered 0 or 5 gets the bus's area and one numbered 8 gets area
  // 8, made if allowed. If area 8 can't be had, the device falls back to the bus's area. The
  // search goes past the look-up, so its remembered answer stays that of the bus.
  auto ownArea = [&](int own) -> TArea* {
    if (own == 0 || own == number) return area;
    TArea* found = ps.GetAreaByNumber(own);
    if (!found && create) found = ps.AddArea(nullptr, own, 0.01, 0, nullptr, 2, NumberText(own));
    return found ? found : area;
  };
  ForEachBusDevice(bus, [&](TPSShuntObject* device) { device->SetArea(ownArea(device->GetAreaNum()), false); });
}

// The same for zones.
template <class TLookUp>
void LinkBusZone(TPowerSystem& ps, TLookUp& lookUp, TBus* bus, bool create) {
  const int number = bus->GetZoneNum();
  TZone* zone = lookUp(number);
  if (!zone && create && number > 0) zone = ps.AddZone(nullptr, number, false, NumberText(number));
  bus->SetZone(zone);
  ForEachBusDevice(bus, [&](TPSShuntObject* device) {
    const int own = device->GetZoneNum();
    TZone* found = (own == 0 || own == number) ? zone : ps.GetZoneByNumber(own);
    // A device that follows a bus without zone makes no zone 0.
    if (!found && create && own > 0) found = ps.AddZone(nullptr, own, false, NumberText(own));
    // When no zone of its own was found or made, the device takes the bus's zone, which may itself
    // be null.
    device->SetZone(found ? found : zone, false);
  });
}

}  // namespace

void TPowerSystem::RelinkBusAreas(bool create) {
  TGroupLookUp lookUp(areas_, [this](int n) { return GetAreaByNumber(n); });
  for (TBus* bus : buses_) LinkBusArea(*this, lookUp, bus, create);
}

void TPowerSystem::RelinkBusZones(bool create) {
  TGroupLookUp lookUp(zones_, [this](int n) { return GetZoneByNumber(n); });
  for (TBus* bus : buses_) LinkBusZone(*this, lookUp, bus, create);
}

// Rebuilds the member lists from the area and zone pointers on the buses, so those must be right
// before the call. Buses without a group are left out.
void TPowerSystem::RebuildGroupBusLists() {
  for (TArea* area : areas_) area->ClearBuses();
  for (TZone* zone : zones_) zone->ClearBuses();
  // Prepending from the last slot leaves each list in ascending slot order.
  for (auto it = buses_.rbegin(); it != buses_.rend(); ++it) {
    if ((*it)->GetArea()) (*it)->GetArea()->AddBus(*it);
    if ((*it)->GetZone()) (*it)->GetZone()->AddBus(*it);
  }
}

// Makes the links and tie lists again for the kinds asked for. The old ties go first, or each
// relink would enter the same elements twice. Buses must be linked before the branches are walked,
// since a branch tie is entered in the areas and zones its end buses point to.
void TPowerSystem::RelinkAreasAndZones(bool areas, bool zones, bool includeDC) {
  ClearGroupTieLists(areas, zones);
  groupRelinkInProgress_ = true;
  // One walk of the buses links each bus and its devices to their groups and enters the
  // devices whose own group differs from their bus's as ties of the two groups. A bus's ties
  // depend on its own links only, and groups are only added meanwhile, so the walk leaves
  // what linking every bus first and then walking for the ties leaves, in each group's order.
  TGroupLookUp areaLookUp(areas_, [this](int n) { return GetAreaByNumber(n); });
  TGroupLookUp zoneLookUp(zones_, [this](int n) { return GetZoneByNumber(n); });
  for (TBus* bus : buses_) {
    if (areas) LinkBusArea(*this, areaLookUp, bus, true);
    if (zones) LinkBusZone(*this, zoneLookUp, bus, true);
    ForEachBusDevice(bus, [&](TPSShuntObject* device) {
      const int kind = device->GetDeviceTypeCode();
      // Groups are compared by pointer, because a device numbered 0 follows its bus: comparing 0
      // with the bus's 5 would make a tie of it. A load of area 2 at a bus of area 1 is entered in
      // both areas, each time with that bus.
      if (areas && device->GetArea() != bus->GetArea()) {
        AddGroupTieElement(device->GetArea(), kind, device, bus);
        AddGroupTieElement(bus->GetArea(), kind, device, bus);
      }
      if (zones && device->GetZone() != bus->GetZone()) {
        AddGroupTieElement(device->GetZone(), kind, device, bus);
        AddGroupTieElement(bus->GetZone(), kind, device, bus);
      }
    });
  }
  for (TTRLine* branch = branchHead_; branch; branch = branch->NextBranch()) {
    TBus* from = branch->GetFromBus();
    TBus* to = branch->GetToBus();
    if (!from || !to) continue;
    // Branch ends are compared by their stored numbers. A branch from area 1 to area 2 is entered
    // once in each, with the end bus that lies in that area, so every area sees its own side of
    // the tie.
    if (areas && from->GetAreaNum() != to->GetAreaNum()) {
      AddGroupTieElement(from->GetArea(), KyTieKindACBranch, branch, from);
      AddGroupTieElement(to->GetArea(), KyTieKindACBranch, branch, to);
    }
    if (zones && from->GetZoneNum() != to->GetZoneNum()) {
      AddGroupTieElement(from->GetZone(), KyTieKindACBranch, branch, from);
      AddGroupTieElement(to->GetZone(), KyTieKindACBranch, branch, to);
    }
  }
  if (includeDC) RelinkDCTies(areas, zones);
  groupRelinkInProgress_ = false;
  // Sorting waits until the bus devices, the branches and the DC ties are all entered.
  if (areas)
    for (TArea* area : areas_) area->SortTieLines();
  if (zones)
    for (TZone* zone : zones_) zone->SortTieLines();
  // Links of one kind only leave the others as they were: they stand for the whole case
  // only when every kind was linked.
  groupTieListsValid_ = areas && zones && includeDC;
}

// Relinks only when the tie lists aren't marked as complete, so it can be called before each use
// of them at little cost.
void TPowerSystem::EnsureGroupsLinked() {
  if (!groupTieListsValid_) RelinkAreasAndZones(true, true, true);
}

void TPowerSystem::ClearGroupTieLists(bool areas, bool zones) {
  ElementListsChanged();
  if (areas)
    for (TArea* area : areas_) area->ClearTieLines();
  if (zones)
    for (TZone* zone : zones_) zone->ClearTieLines();
}

void TPowerSystem::AddGroupTieElement(TBusGroup* group, int kind, TPSElement* element,
                                      TBus* bus, TPSElement* dcTerminal) {
  // A bus or device may have no area or zone. The null test is made here so that the relink can
  // pass either side of a tie without checking it.
  if (group) group->AddTieLine(kind, element, bus, dcTerminal);
}

void TPowerSystem::RemoveGroupTieElement(TBusGroup* group, const TPSElement* element) {
  if (group) group->RemoveTieLine(element);
}

// =======================================================================================
// Substations

int TPowerSystem::SubstationCount() const { return substations_ ? substations_->Count() : 0; }

TSubstation* TPowerSystem::GetSubstation(int index) const {
  return substations_ ? substations_->GetSubstation(index) : nullptr;
}

// Makes the list on first use. The read-only questions test the pointer instead and treat a
// missing list as no substations, so asking never creates it.
TSubstationList& TPowerSystem::Substations() {
  if (!substations_) substations_ = new TSubstationList();
  return *substations_;
}

TSubstation* TPowerSystem::GetSubstationByNumber(int number, int& index) const {
  index = 0;
  if (!substations_) return nullptr;
  TSubstation* found = substations_->FindByNumber(number, index);
  // The search by number found nothing, so the index is filled by a second call. The caller gets
  // null for the substation but still has an index set.
  if (!found) substations_->FindIndexByNumber(number, index);
  return found;
}

TSubstation* TPowerSystem::FindSubstationByName(std::string_view name) {
  const std::string key = UpperTrim(name);
  if (key.empty() || !substations_) return nullptr;
  // With name lists enabled, the sorted list is built if needed and its answer is final, a miss
  // included. The scan below serves only the case where the lists are turned off.
  if (const std::vector<TSubstation*>* sorted = GetSortedSubstationNameList())
    return FindInNameList(*sorted, key);
  for (int i = 0; i < substations_->Count(); ++i)
    if (UpperTrim(substations_->GetSubstation(i)->GetName()) == key)
      return substations_->GetSubstation(i);
  return nullptr;
}

TSubstation* TPowerSystem::FindSubstationByID(std::string_view id) const {
  if (!substations_) return nullptr;
  const std::string key = UpperTrim(id);
  for (int i = 0; i < substations_->Count(); ++i)
    if (UpperTrim(substations_->GetSubstation(i)->GetSubID()) == key)
      return substations_->GetSubstation(i);
  return nullptr;
}

// Returns the substation that already has the number, or else adds the one passed in or a new one.
// An object that isn't kept, because the number is taken or the list refuses it, is freed here.
TSubstation* TPowerSystem::AddSubstation(TSubstation* substation, int number, std::string_view id,
                                         std::string_view name) {
  int index = 0;
  if (TSubstation* existing = GetSubstationByNumber(number, index)) {
    if (substation && substation != existing) delete substation;
    return existing;
  }
  if (!substation) substation = new TSubstation(number, this, id, name);
  if (!Substations().Add(substation)) {
    delete substation;
    return nullptr;
  }
  if (sortedSubstationNames_) InsertByNameKey(*sortedSubstationNames_, substation);
  return substation;
}

void TPowerSystem::SubstationNumberChanged(TSubstation* substation) {
  if (!substations_) return;
  int index = -1;
  for (int i = 0; i < substations_->Count(); ++i)
    if (substations_->GetSubstation(i) == substation) index = i;
  if (index < 0) return;
  // Only this substation's number has changed, so in a list that was in order just its two
  // neighbours can show a break. With 10, 20, 30 and 20 changed to 35, the next number 30 is
  // smaller and the list is sorted; a change to 25 leaves it alone.
  const TSubstation* previous = substations_->GetPrevious(index);
  const TSubstation* next = substations_->GetNext(index);
  if ((previous && previous->GetNumber() > substation->GetNumber()) ||
      (next && next->GetNumber() < substation->GetNumber()))
    substations_->EnsureSorted();
}

void TPowerSystem::RenameSubstation(TSubstation* substation, std::string_view name) {
  if (!substation) return;
  substation->SetName(name);
  // The sorted name list is made again on its next use.
  FreeSortedSubstationNameList();
}

TSubstation* TPowerSystem::SetBusSubstationByNumber(TBus* bus, int number, bool useBusName,
                                                    int whenEmptied, std::string_view id,
                                                    std::string_view name) {
  int index = 0;
  TSubstation* substation = GetSubstationByNumber(number, index);
  if (!substation) {
    std::string newName(name);
    // A name is chosen in this order: the given one, the bus's name if asked for and there is a
    // bus, and last the number, so that substation 12 becomes "Sub12". An existing substation
    // keeps its name.
    if (TrimCopy(newName).empty())
      newName = (useBusName && bus) ? bus->GetName() : "Sub" + NumberText(number);
    substation = AddSubstation(nullptr, number, id, newName);
  }
  SetBusSubstation(bus, substation, whenEmptied);
  return substation;
}

TSubstation* TPowerSystem::SetBusSubstationByName(TBus* bus, int number, int whenEmptied,
                                                  std::string_view id, std::string_view name) {
  TSubstation* substation = FindSubstationByName(name);
  if (!substation) {
    // A number below 1 means that one is to be picked: if the highest in use is 41, the new
    // substation gets 42. A number of 1 or more is used as given, and if it is already taken,
    // AddSubstation returns the substation that holds it.
    const int newNumber = number >= 1 ? number : SubstationHighestNumber() + 1;
    substation = AddSubstation(nullptr, newNumber, TrimCopy(id).empty() ? name : id, name);
  }
  SetBusSubstation(bus, substation, whenEmptied);
  return substation;
}

TSubstation* TPowerSystem::SetBusSubstationByID(TBus* bus, int number, int whenEmptied,
                                                std::string_view id, std::string_view name) {
  TSubstation* substation = FindSubstationByID(id);
  // Mirrors the search by name with the roles exchanged: the ID decides whether the substation
  // exists, and a blank name is replaced by the ID.
  if (!substation) {
    const int newNumber = number >= 1 ? number : SubstationHighestNumber() + 1;
    substation = AddSubstation(nullptr, newNumber, id, TrimCopy(name).empty() ? id : name);
  }
  SetBusSubstation(bus, substation, whenEmptied);
  return substation;
}

void TPowerSystem::SetBusSubstation(TBus* bus, TSubstation* substation, int whenEmptied) {
  if (!bus || bus->GetSubstation() == substation) return;
  // The old substation must let go of the bus before the new link is set, because the removal
  // clears the bus's pointer. It may also delete the old substation. With a null substation the
  // bus is simply taken out.
  RemoveBusFromSubstation(bus, whenEmptied);
  bus->SetSubstation(substation);
  if (substation) substation->AddBus(bus);
}

// Takes the bus out of its substation and then decides what happens to one left without buses. It
// may be freed before this returns, so a caller must not use a pointer to it afterwards.
void TPowerSystem::RemoveBusFromSubstation(TBus* bus, int whenEmptied) {
  TSubstation* substation = bus ? bus->GetSubstation() : nullptr;
  if (!substation) return;
  substation->RemoveBus(bus);
  bus->SetSubstation(nullptr);
  if (substation->HasMembers()) return;
  // Any setting other than delete or ask keeps the emptied substation.
  bool remove = whenEmptied == KyEmptiedSubstationDelete;
  if (whenEmptied == KyEmptiedSubstationAsk) {
    if (emptiedSubstationAnswer_ == kAnswerAlwaysYes) {
      remove = true;
    } else if (emptiedSubstationAnswer_ == kAnswerNone) {
      constexpr std::string_view key = "KYS_Msg_SubstationnolongerhasanybusesassignedtoitWouldyoul";
      const std::string k(key);
      const WideString text = GetMsgText(kCaptionSection, k + ":1") +
                              UTF8ToWide(TrimCopy(substation->GetName())) +
                              GetMsgText(kCaptionSection, k + ":2") + u"\r\n" +
                              GetMsgText(kCaptionSection, k + ":3") + u"\r\n" +
                              GetMsgText(kCaptionSection, k + ":4");
      const int answer = KyMessageDlg(text, KyDlgConfirmation,
                                      KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll, 0,
                                      KyResultYes, false);
      remove = answer == KyResultYes || answer == KyResultYesToAll;
      // An answer for all is stored in the case, so later emptied substations are handled without
      // the box. A plain yes or no counts for this substation only.
      if (answer == KyResultYesToAll) emptiedSubstationAnswer_ = kAnswerAlwaysYes;
      if (answer == KyResultNoToAll) emptiedSubstationAnswer_ = kAnswerAlwaysNo;
    }
  }
  if (remove) DeleteSubstation(substation);
}

void TPowerSystem::DeleteSubstation(TSubstation* substation) {
  // Extract takes the substation out of the list without freeing it, which leaves the delete at
  // the end to do so. If the list doesn't hold it, nothing happens.
  if (!substation || !substations_ || !substations_->Extract(substation)) return;
  for (TBus* bus : buses_)
    if (bus->GetSubstation() == substation) bus->SetSubstation(nullptr);
  // Buses taken out of the bus table can still point at the substation, so their links are cleared
  // too.
  for (TBus* bus : RemovedBuses())
    if (bus->GetSubstation() == substation) bus->SetSubstation(nullptr);
  EraseFromList(sortedSubstationNames_.get(), substation);
  delete substation;
}

bool TPowerSystem::DeleteEmptySubstations() {
  bool any = false;
  // Runs from the last index down because a deletion shifts the later entries. When entry 3 of 0
  // to 4 goes, the former entry 4 moves to 3 but has already been visited.
  for (int i = SubstationCount() - 1; i >= 0; --i) {
    TSubstation* substation = GetSubstation(i);
    if (substation->HasMembers()) continue;
    DeleteSubstation(substation);
    any = true;
  }
  return any;
}

void TPowerSystem::RebuildSubstationBusLists() {
  // All lists are emptied first. The buses are then added from last to first, as in
  // RebuildGroupBusLists, so that both kinds of list come out in the same order.
  for (int i = 0; i < SubstationCount(); ++i) GetSubstation(i)->ClearBuses();
  for (auto it = buses_.rbegin(); it != buses_.rend(); ++it)
    if ((*it)->GetSubstation()) (*it)->GetSubstation()->AddBus(*it);
}

void TPowerSystem::BuildSortedSubstationNameList() {
  sortedSubstationNames_ = std::make_unique<std::vector<TSubstation*>>();
  for (int i = 0; i < SubstationCount(); ++i) sortedSubstationNames_->push_back(GetSubstation(i));
  SortByNameKey(*sortedSubstationNames_);
}

void TPowerSystem::FreeSortedSubstationNameList() { sortedSubstationNames_.reset(); }

const std::vector<TSubstation*>* TPowerSystem::GetSortedSubstationNameList() {
  // Null means that name lists are turned off, not that there are no substations; an enabled case
  // without any gets an empty list.
  if (!GetNameListsEnabled()) return nullptr;
  if (!sortedSubstationNames_) BuildSortedSubstationNameList();
  return sortedSubstationNames_.get();
}

int TPowerSystem::SubstationHighestNumber() const {
  return substations_ ? substations_->HighestNumber() : 0;
}

// =======================================================================================
// Super areas

TSuperArea* TPowerSystem::AddSuperArea(TSuperArea* superArea) {
  if (!superArea) return nullptr;
  superAreas_.push_back(superArea);
  // Super areas are indexed from 0, unlike the slots of areas and zones, so the new last entry has
  // the count less one.
  superArea->SetIndex(SuperAreaCount() - 1);
  return superArea;
}

TSuperArea* TPowerSystem::FindSuperAreaByName(std::string_view name, int& index) const {
  const std::string key = UpperTrim(name);
  for (std::size_t i = 0; i < superAreas_.size(); ++i) {
    if (UpperTrim(superAreas_[i]->GetName()) == key) {
      index = static_cast<int>(i);
      return superAreas_[i];
    }
  }
  // On a miss the index is the number of super areas, which is the place a newly added one would
  // take. The return value, not the index, tells whether the name was found.
  index = SuperAreaCount();
  return nullptr;
}

TSuperArea* TPowerSystem::GetSuperArea(int index) const {
  if (index < 0 || index >= SuperAreaCount()) return nullptr;
  return superAreas_[static_cast<std::size_t>(index)];
}

// Interfaces drop their references while the super area still exists, then it leaves the table and
// is freed. The remaining ones are indexed again because those behind it have moved up by one.
bool TPowerSystem::DeleteSuperArea(TSuperArea* superArea) {
  auto it = std::find(superAreas_.begin(), superAreas_.end(), superArea);
  if (!superArea || it == superAreas_.end()) return false;
  RemoveInterfaceReferencesTo(superArea);
  superAreas_.erase(it);
  delete superArea;
  IndexSuperAreas();
  return true;
}

void TPowerSystem::DeleteAllSuperAreas() {
  while (!superAreas_.empty()) {
    TSuperArea* last = superAreas_.back();
    // The entry leaves the table before the object is freed, so the table never holds a freed
    // pointer while a destructor runs.
    superAreas_.pop_back();
    delete last;
  }
}

void TPowerSystem::IndexSuperAreas() {
  for (std::size_t i = 0; i < superAreas_.size(); ++i)
    superAreas_[i]->SetIndex(static_cast<int>(i));
}

// =======================================================================================

void TPowerSystem::FreeGroups() {
  // The name lists hold plain pointers to the groups, so they go before the groups do.
  sortedAreaNames_.reset();
  sortedZoneNames_.reset();
  sortedSubstationNames_.reset();
  auto unlink = [](TBus* bus) {
    bus->SetArea(nullptr);
    bus->SetZone(nullptr);
    bus->SetSubstation(nullptr);
  };
  // Both the buses in the table and those taken out of it are unlinked first, since they stay
  // alive after their groups are freed.
  for (TBus* bus : buses_) unlink(bus);
  for (TBus* bus : RemovedBuses()) unlink(bus);
  // Super areas are freed while their areas still exist, and the areas follow.
  DeleteAllSuperAreas();
  for (TArea* area : areas_) delete area;
  areas_.clear();
  for (TZone* zone : zones_) delete zone;
  zones_.clear();
  delete substations_;
  // Resetting the pointer marks the case as having no substation list, and the next call of
  // Substations makes a fresh one.
  substations_ = nullptr;
}

}  // namespace ky
