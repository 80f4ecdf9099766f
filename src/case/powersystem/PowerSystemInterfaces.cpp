// The case's interfaces, nomograms and transfer directions: the name-ordered interface list
// with its look-ups, additions, renames and deletions, the case-wide passes over every
// interface, the nomogram and direction lists, and the fast limit monitoring.
#include <algorithm>

#include "case/Direction.h"
#include "case/FastMonitoring.h"
#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"

namespace ky {

// Owns the objects behind the interface, nomogram and direction calls of one case. Members are
// destroyed in reverse order, so the interfaces outlive the nomograms and the monitoring even when
// the lists were not emptied first.
struct TInterfaceData {
  explicit TInterfaceData(TPowerSystem* ps) : Monitoring(ps) {}
  // Ordered by upper-cased trimmed name.
  std::vector<std::unique_ptr<TInterface>> Interfaces;
  // Kept in the order of adding, unlike the interfaces, so look-ups by name walk the list.
  std::vector<std::unique_ptr<TNomogram>> Nomograms;
  std::vector<std::unique_ptr<TDirection>> Directions;
  TFastMonitoring Monitoring;
  // Null until SetDCFastMonitoring hands one over.
  std::unique_ptr<TDCFastMonitoring> DCMonitoring;
  // While set, UseContingentInterfaceElements answers no under the settings that leave the choice
  // to it.
  bool ContingencyApplied = false;
  // When false, AddInterface leaves the list positions alone, which spares a walk of the list for
  // each addition in a batch.
  bool RenumberOnAdd = true;
};

namespace {

// The one key for ordering and finding: " East " and "EAST" both give "EAST". Sorting by one form
// and searching by another would make the binary search miss entries.
std::string PowerSystemInterfacesKey(std::string_view name) { return UpperTrim(name); }

// The first position whose interface's key is not below the key.
std::size_t LowerBound(const std::vector<std::unique_ptr<TInterface>>& list, const std::string& key) {
  // Needs the list sorted by the same key. With EAST and WEST in it, NORTH and WEST both give 1
  // and ZONE gives 2, the list's size, so the result alone does not tell a hit from a place to
  // insert.
  return static_cast<std::size_t>(
      std::lower_bound(list.begin(), list.end(), key,
                       [](const std::unique_ptr<TInterface>& i, const std::string& k) {
                         return PowerSystemInterfacesKey(i->GetName()) < k;
                       }) -
      list.begin());
}

}  // namespace

// Makes the data on first use, even from a const method. Most look-ups test interfaceData_
// themselves, so that asking about a case without interfaces does not create it.
TInterfaceData& TPowerSystem::InterfaceData() const {
  if (!interfaceData_)
    const_cast<TPowerSystem*>(this)->interfaceData_ =
        std::make_shared<TInterfaceData>(const_cast<TPowerSystem*>(this));
  return *interfaceData_;
}

// ---------------------------------------------------------------------------------------
// Interfaces

int TPowerSystem::InterfaceCount() const {
  return interfaceData_ ? static_cast<int>(interfaceData_->Interfaces.size()) : 0;
}

// An index of -1 gives null, which lets FindInterfaceByName pass a failed search straight on.
// Without data the count is 0, so the pointer is not touched.
TInterface* TPowerSystem::GetInterfaceByIndex(int index) const {
  if (index < 0 || index >= InterfaceCount()) return nullptr;
  return interfaceData_->Interfaces[static_cast<std::size_t>(index)].get();
}

const std::vector<std::unique_ptr<TInterface>>& TPowerSystem::Interfaces() const {
  return InterfaceData().Interfaces;
}

int TPowerSystem::IndexOfInterfaceName(std::string_view name) const {
  if (!interfaceData_) return -1;
  const auto& list = interfaceData_->Interfaces;
  const std::string key = PowerSystemInterfacesKey(name);
  const std::size_t at = LowerBound(list, key);
  // The position is also given for a name that is absent, so the key found there has to be
  // compared.
  if (at < list.size() && PowerSystemInterfacesKey(list[at]->GetName()) == key) return static_cast<int>(at);
  return -1;
}

TInterface* TPowerSystem::FindInterfaceByName(std::string_view name) const {
  return GetInterfaceByIndex(IndexOfInterfaceName(name));
}

// The list is ordered by name, so this is a plain walk; if two interfaces share a number, the
// first by name is returned.
TInterface* TPowerSystem::FindInterfaceByNumber(int number) const {
  if (!interfaceData_) return nullptr;
  for (const auto& i : interfaceData_->Interfaces)
    if (i->GetNumber() == number) return i.get();
  return nullptr;
}

// Matches on the nomogram's name and the segment number, not on the interface's own name, so the
// name order is of no help and the whole list may be walked. A segment interface without a
// nomogram is passed over.
TInterface* TPowerSystem::FindNomogramInterface(std::string_view nomogramName, int segment) const {
  if (!interfaceData_) return nullptr;
  const std::string key = PowerSystemInterfacesKey(nomogramName);
  for (const auto& i : interfaceData_->Interfaces)
    if (const auto* s = dynamic_cast<const TNomogramInterface*>(i.get());
        s && s->GetNomogram() && PowerSystemInterfacesKey(s->GetNomogram()->GetName()) == key &&
        s->GetSegmentNumber() == static_cast<std::int16_t>(segment))
      return i.get();
  return nullptr;
}

// Takes ownership. If the name is already in use, the existing interface is assigned the new one's
// data and the new one is freed on return, so callers must go on with the returned pointer and not
// with the one they gave.
TInterface* TPowerSystem::AddInterface(std::unique_ptr<TInterface> interface) {
  if (!interface) return nullptr;
  if (TInterface* existing = FindInterfaceByName(interface->GetName())) {
    existing->AssignData(*interface);
    return existing;
  }
  // The name is trimmed and the case set before the interface enters the list, since its place
  // follows from the name.
  interface->SetName(TrimCopy(interface->GetName()));
  interface->SetCase(this);
  auto& list = InterfaceData().Interfaces;
  const std::size_t at = LowerBound(list, PowerSystemInterfacesKey(interface->GetName()));
  TInterface* added = interface.get();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(interface));
  // Has to follow the insertion, because the relinking walks the list and would pass over an
  // interface that is not in it yet.
  RelinkInterfaceElements(added);
  // An insertion moves every later entry up by one, so their stored positions would be out of
  // step.
  if (interfaceData_->RenumberOnAdd) RenumberInterfaces();
  return added;
}

// Returns a neighbour to go on with: from A, B, C, deleting B gives A, deleting A gives B, and
// deleting a sole entry gives null. The caller's pointer is set to null on success; an interface
// that is not in the list is left as it is.
TInterface* TPowerSystem::DeleteInterface(TInterface*& interface, bool log) {
  if (!interface || !interfaceData_) return nullptr;
  auto& list = interfaceData_->Interfaces;
  const auto it = std::find_if(list.begin(), list.end(),
                               [interface](const auto& i) { return i.get() == interface; });
  if (it == list.end()) return nullptr;
  const std::size_t at = static_cast<std::size_t>(it - list.begin());
  TInterface* next = at > 0 ? list[at - 1].get() : (list.size() > 1 ? list[1].get() : nullptr);
  // Held here until the end: it must leave the list before the others are walked, and still exist
  // while its name is logged and its address is compared with their elements.
  std::unique_ptr<TInterface> gone = std::move(*it);
  list.erase(it);
  if (log)
    AddMessageToLog(WideToUTF8(GetLogText("PwrSys", "KYS_Log_DeletingInterface")) + gone->GetName(),
                    true);
  // Other interfaces drop their elements that name it.
  for (const auto& i : list) i->RemoveElementsOf(gone.get());
  gone.reset();
  interface = nullptr;
  return next;
}

// A listed interface is taken out, renamed and inserted again, because a new name in the old place
// would break the order that the binary search needs. The object itself does not move, so pointers
// to it hold. One outside the list just gets the name.
void TPowerSystem::RenameInterface(TInterface* interface, std::string_view name) {
  if (!interface || !interfaceData_) return;
  auto& list = interfaceData_->Interfaces;
  const auto it = std::find_if(list.begin(), list.end(),
                               [interface](const auto& i) { return i.get() == interface; });
  if (it == list.end()) {
    interface->SetName(name);
    return;
  }
  std::unique_ptr<TInterface> held = std::move(*it);
  list.erase(it);
  held->SetName(TrimCopy(name));
  const std::size_t at = LowerBound(list, PowerSystemInterfacesKey(held->GetName()));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(held));
}

void TPowerSystem::CheckInterfaceReferences() {
  if (!interfaceData_) return;
  for (const auto& i : interfaceData_->Interfaces) i->CheckCircularReference();
}

void TPowerSystem::FreeInterfaceList() {
  if (!interfaceData_) return;
  // Nomograms first: each takes its segment interfaces out of the list, so that none keeps
  // naming a freed interface. Then every other interface goes at once: none is left to drop
  // the elements that name another, and nothing monitors them any more.
  while (!interfaceData_->Nomograms.empty()) {
    // The nomogram leaves the list before it is freed at the end of the pass, so whatever its
    // destructor reaches finds a list without it.
    std::unique_ptr<TNomogram> gone = std::move(interfaceData_->Nomograms.back());
    interfaceData_->Nomograms.pop_back();
  }
  // Comes before the interfaces are freed, as the monitoring lists can name them.
  interfaceData_->Monitoring.Clear();
  interfaceData_->Interfaces.clear();
}

// Returns how many elements were linked, which AfterInterfaceFamilyLoad uses to decide on building
// segments. The object is handed on to each Relink, and null is a permitted value.
int TPowerSystem::RelinkInterfaceElements(const TKyObject* object) {
  if (!interfaceData_) return 0;
  int linked = 0;
  for (const auto& i : interfaceData_->Interfaces)
    if (i->HasUnlinkedElements()) linked += i->Relink(object);
  // A nomogram's own two interfaces are reached through it and not through the list, so they need
  // a pass of their own.
  for (const auto& n : interfaceData_->Nomograms) {
    if (n->InterfaceA().HasUnlinkedElements()) linked += n->InterfaceA().Relink(object);
    if (n->InterfaceB().HasUnlinkedElements()) linked += n->InterfaceB().Relink(object);
  }
  return linked;
}

bool TPowerSystem::HasUnlinkedInterfaceElements() const {
  if (!interfaceData_) return false;
  return std::any_of(interfaceData_->Interfaces.begin(), interfaceData_->Interfaces.end(),
                     [](const auto& i) { return i->HasUnlinkedElements(); });
}

// Call this while the object still exists: the casts below read its type, which a freed object no
// longer has.
void TPowerSystem::RemoveInterfaceReferencesTo(const TKyObject* object) {
  if (!interfaceData_ || !object) return;
  // The monitoring lists are made again only when they name the object or an interface
  // loses an element (a device that nothing monitors leaves them alone).
  TFastMonitoring& monitoring = interfaceData_->Monitoring;
  bool stale = false;
  if (const auto* bus = dynamic_cast<const TBus*>(object)) stale = monitoring.FindBus(bus) != nullptr;
  if (const auto* branch = dynamic_cast<const TTRLine*>(object)) stale = monitoring.FindLine(branch) != nullptr;
  if (const auto* i = dynamic_cast<const TInterface*>(object)) stale = monitoring.FindInterface(i) != nullptr;
  // An element can name the object in two ways, as its element or as the other group of a pair,
  // and either one counts.
  auto names = [object](const TInterface& i) {
    return std::any_of(i.Elements().begin(), i.Elements().end(), [object](const auto& e) {
      return e && (e->GetElement() == object || e->GetOtherGroup() == object);
    });
  };
  for (const auto& i : interfaceData_->Interfaces) {
    // Asked before the removal, since afterwards no element would name the object and the
    // monitoring would wrongly seem current.
    stale = stale || names(*i);
    i->RemoveElementsOf(object);
  }
  for (const auto& n : interfaceData_->Nomograms) {
    stale = stale || names(n->InterfaceA()) || names(n->InterfaceB());
    n->InterfaceA().RemoveElementsOf(object);
    n->InterfaceB().RemoveElementsOf(object);
  }
  for (const auto& d : interfaceData_->Directions) d->ForgetObject(object);
  // Cleared last and once, however many interfaces lost an element.
  if (stale) monitoring.Clear();
}

void TPowerSystem::InvalidateInterfaceFactors() {
  if (!interfaceData_) return;
  for (const auto& i : interfaceData_->Interfaces) i->SetContingentFlowsComputed(false);
}

// Settings 0 and 2 decide alone. Under any other, application 4 gets no, and so does the rest
// while a contingency is applied: application 1 gets true, then false after
// SetContingencyBeingApplied(true). A case without interface data counts as having none applied.
bool TPowerSystem::UseContingentInterfaceElements(int application) const {
  switch (TTesSolutionOptions::getContingentInterfaceEnforcement()) {
    case 0: return false;
    case 2: return true;
    default:
      return application != 4 && !(interfaceData_ && interfaceData_->ContingencyApplied);
  }
}

void TPowerSystem::SetContingencyBeingApplied(bool value) { InterfaceData().ContingencyApplied = value; }

// The name finds the place quickly and the pointer comparison confirms it, so a different
// interface with the same name gives -1.
int TPowerSystem::IndexOfInterfaceObject(const TInterface* interface) const {
  if (!interface) return -1;
  const int index = IndexOfInterfaceName(interface->GetName());
  return index >= 0 && GetInterfaceByIndex(index) == interface ? index : -1;
}

TInterface* TPowerSystem::FindInterfaceJoining(const TKyObject* a, const TKyObject* b) const {
  if (!interfaceData_) return nullptr;
  for (const auto& i : interfaceData_->Interfaces)
    if (i->HasGroupPair(a, b)) return i.get();
  return nullptr;
}

int TPowerSystem::DeleteInterfacesWithoutElements(bool log) {
  if (!interfaceData_) return 0;
  int count = 0;
  // Runs from the end because a deletion shifts only the entries behind it, so the indexes still
  // to come stay valid.
  for (int k = InterfaceCount() - 1; k >= 0; --k) {
    TInterface* interface = GetInterfaceByIndex(k);
    if (!interface || interface->ElementCount() != 0) continue;
    // Sets the local pointer to null; the loop goes on by index and does not need the neighbour
    // returned.
    DeleteInterface(interface, log);
    ++count;
  }
  // One summary and one notification for the whole pass, and neither when nothing was deleted.
  if (count > 0) {
    AddMessageToLog(WideToUTF8(GetLogText("PwrSys", "KYS_Log_Deletedinterfaceswithnoelements:1")) + std::to_string(count) +
                        WideToUTF8(GetLogText("PwrSys", "KYS_Log_Deletedinterfaceswithnoelements:2")),
                    false);
    NotifyInterfaceListChanged(*this);
  }
  return count;
}

void TPowerSystem::RenumberInterfaces() {
  if (!interfaceData_) return;
  std::int32_t position = 0;
  for (const auto& i : interfaceData_->Interfaces) i->SetListPosition(position++);
}

// Switch it off before a batch of additions and on after: switching on renumbers at once and so
// makes up for the additions in between.
void TPowerSystem::SetInterfaceRenumberOnAdd(bool value) {
  InterfaceData().RenumberOnAdd = value;
  if (value) RenumberInterfaces();
}

void TPowerSystem::ClearInterfaceMarks() {
  if (!interfaceData_) return;
  for (const auto& i : interfaceData_->Interfaces) i->SetVisitMark(0);
}

bool TPowerSystem::AnyInterfaceHasContingencyElements(bool reset) {
  if (!interfaceData_) return false;
  bool any = false;
  for (const auto& i : interfaceData_->Interfaces) {
    if (reset) {
      i->ClearContingentFlows();
      i->SetContingentFlowsComputed(false);
    }
    // The walk does not stop at the first hit, because with reset set each remaining interface
    // must still be cleared.
    if (i->CountContingencyElements(true) > 0) any = true;
  }
  return any;
}

void TPowerSystem::PrepareInterfaceContingencyElements(bool clearMarks) {
  if (!interfaceData_) return;
  if (clearMarks) ClearInterfaceMarks();
  for (const auto& i : interfaceData_->Interfaces) {
    i->ClearMatricesBuilt();
    i->SetContingentFlowsComputed(false);
  }
}

// ---------------------------------------------------------------------------------------
// Nomograms

int TPowerSystem::NomogramCount() const {
  return interfaceData_ ? static_cast<int>(interfaceData_->Nomograms.size()) : 0;
}

TNomogram* TPowerSystem::GetNomogram(int index) const {
  if (index < 0 || index >= NomogramCount()) return nullptr;
  return interfaceData_->Nomograms[static_cast<std::size_t>(index)].get();
}

const std::vector<std::unique_ptr<TNomogram>>& TPowerSystem::Nomograms() const {
  return InterfaceData().Nomograms;
}

// Appends without looking for the same name, so a caller that wants names to be unique asks
// FindNomogramByName first. The pointer returned stays valid as the list grows, since the list
// holds owning pointers and not the objects.
TNomogram* TPowerSystem::AddNomogram(std::unique_ptr<TNomogram> nomogram) {
  if (!nomogram) return nullptr;
  InterfaceData().Nomograms.push_back(std::move(nomogram));
  return interfaceData_->Nomograms.back().get();
}

TNomogram* TPowerSystem::FindNomogramByName(std::string_view name) const {
  if (!interfaceData_) return nullptr;
  const std::string key = PowerSystemInterfacesKey(name);
  for (const auto& n : interfaceData_->Nomograms)
    if (PowerSystemInterfacesKey(n->GetName()) == key) return n.get();
  return nullptr;
}

bool TPowerSystem::DeleteNomogram(TNomogram* nomogram) {
  if (!interfaceData_) return false;
  auto& list = interfaceData_->Nomograms;
  const auto it = std::find_if(list.begin(), list.end(),
                               [nomogram](const auto& n) { return n.get() == nomogram; });
  if (it == list.end()) return false;
  // Moved out first, so the list is whole again before the nomogram is destroyed on return.
  std::unique_ptr<TNomogram> gone = std::move(*it);
  list.erase(it);
  return true;
}

// ---------------------------------------------------------------------------------------
// Directions

int TPowerSystem::DirectionCount() const {
  return interfaceData_ ? static_cast<int>(interfaceData_->Directions.size()) : 0;
}

TDirection* TPowerSystem::GetDirection(int index) const {
  if (index < 0 || index >= DirectionCount()) return nullptr;
  return interfaceData_->Directions[static_cast<std::size_t>(index)].get();
}

const std::vector<std::unique_ptr<TDirection>>& TPowerSystem::Directions() const {
  return InterfaceData().Directions;
}

// A pair of ends has one direction whichever way round it is: adding B to A deletes an existing A
// to B, and pointers to that one become invalid.
TDirection* TPowerSystem::AddDirection(std::unique_ptr<TDirection> direction) {
  if (!direction) return nullptr;
  if (TDirection* same = FindDirectionByEnds(direction->GetSource(), direction->GetSink()))
    DeleteDirection(same);
  direction->SetCase(this);
  InterfaceData().Directions.push_back(std::move(direction));
  return interfaceData_->Directions.back().get();
}

// Exact comparison, with case and blanks counting. On failure the index is the number of
// directions, one past the last, and not -1.
TDirection* TPowerSystem::FindDirectionByName(std::string_view name, int& index) const {
  index = DirectionCount();
  for (int i = 0; i < DirectionCount(); ++i)
    if (interfaceData_->Directions[static_cast<std::size_t>(i)]->GetName() == name) {
      index = i;
      return interfaceData_->Directions[static_cast<std::size_t>(i)].get();
    }
  return nullptr;
}

TDirection* TPowerSystem::FindDirectionByEnds(const TKyObject* a, const TKyObject* b) const {
  if (!interfaceData_) return nullptr;
  for (const auto& d : interfaceData_->Directions)
    if ((d->GetSource() == a && d->GetSink() == b) || (d->GetSource() == b && d->GetSink() == a))
      return d.get();
  return nullptr;
}

bool TPowerSystem::DeleteDirection(TDirection* direction) {
  if (!interfaceData_) return false;
  auto& list = interfaceData_->Directions;
  const auto it = std::find_if(list.begin(), list.end(),
                               [direction](const auto& d) { return d.get() == direction; });
  if (it == list.end()) return false;
  std::unique_ptr<TDirection> gone = std::move(*it);
  list.erase(it);
  // Branches and interfaces drop their results for the direction while it still exists, so none is
  // left holding results for a freed one.
  ForgetDirectionResults(gone.get());
  gone->SetBeingFreed(true);
  return true;
}

// Starts from 0, so an empty list gives 0.
int TPowerSystem::MaxDirectionNumber() const {
  int highest = 0;
  if (interfaceData_)
    for (const auto& d : interfaceData_->Directions) highest = std::max(highest, d->GetNumber());
  return highest;
}

// The number decides first and the name only between equal numbers: 2 "B" comes before 10 "A". The
// result is brought to -1, 0 or 1, because a string comparison may return any negative or positive
// value.
int TPowerSystem::CompareDirections(const TDirection& a, const TDirection& b) {
  if (a.GetNumber() != b.GetNumber()) return a.GetNumber() < b.GetNumber() ? -1 : 1;
  const int c = a.GetName().compare(b.GetName());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Every AC branch that can hold direction results: the branch list and the two lists of the
// branches consolidation took out (empty while the case is expanded).
template <class F>
void ForEachDirectionResultBranch(const TPowerSystem& ps, F f) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) f(*b);
  for (int list = 1; list <= 2; ++list)
    for (TTRLine* b = ps.FirstRemovedBranch(list); b; b = b->NextBranch()) f(*b);
}

}  // namespace

void TPowerSystem::ForgetDirectionResults(const TDirection* direction) {
  ForEachDirectionResultBranch(*this, [direction](TTRLine& b) { b.ForgetDirection(direction); });
  if (interfaceData_)
    for (const auto& i : interfaceData_->Interfaces) i->ForgetDirection(direction);
}

void TPowerSystem::FreeDirections() {
  // Done before the test for interface data, so the branches are cleared even in a case that has
  // none. All results go before the directions themselves are freed.
  ForEachDirectionResultBranch(*this, [](TTRLine& b) { b.ClearDirectionResults(false); });
  if (!interfaceData_) return;
  for (const auto& i : interfaceData_->Interfaces) i->ClearDirectionResults(false);
  auto& list = interfaceData_->Directions;
  for (auto& d : list) {
    // Each direction is flagged before its destruction, as in DeleteDirection. The emptied slots
    // stay in the list until it is cleared below.
    d->SetBeingFreed(true);
    d.reset();
  }
  list.clear();
}

// Keeps the directions and only sets them back to unprocessed, along with the results held by
// branches and interfaces.
void TPowerSystem::ResetDirectionResults() {
  if (interfaceData_)
    for (const auto& d : interfaceData_->Directions) d->SetProcessed(false);
  ForEachDirectionResultBranch(*this, [](TTRLine& b) { b.ClearDirectionResults(true); });
  if (interfaceData_)
    for (const auto& i : interfaceData_->Interfaces) i->ClearDirectionResults(true);
}

std::vector<std::string> TPowerSystem::DirectionNames(const TDirection* direction, int& selected) const {
  std::vector<std::string> names;
  selected = -1;
  for (int k = 0; k < DirectionCount(); ++k) names.push_back(GetDirection(k)->GetName());
  if (direction) {
    int index = -1;
    // The name alone is not enough: selected stays -1 unless the first direction of that name is
    // this very object.
    if (FindDirectionByName(direction->GetName(), index) == direction) selected = index;
  }
  return names;
}

// ---------------------------------------------------------------------------------------
// Fast monitoring and freeing

TFastMonitoring& TPowerSystem::FastMonitoring() { return InterfaceData().Monitoring; }

// Does not create the interface data, so null means either no data or no DC monitoring set.
TDCFastMonitoring* TPowerSystem::DCFastMonitoring() { return interfaceData_ ? interfaceData_->DCMonitoring.get() : nullptr; }

// Takes ownership; a monitoring set earlier is freed by the assignment, and passing null just
// drops it.
void TPowerSystem::SetDCFastMonitoring(std::unique_ptr<TDCFastMonitoring> monitoring) {
  InterfaceData().DCMonitoring = std::move(monitoring);
}

// The data object goes last because the steps before it still work through interfaceData_. A later
// call of InterfaceData starts with a new, empty one.
void TPowerSystem::FreeInterfaceData() {
  if (!interfaceData_) return;
  FreeInterfaceList();
  interfaceData_->DCMonitoring.reset();
  FreeDirections();
  interfaceData_.reset();
}

}  // namespace ky
