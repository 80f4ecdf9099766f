/*
 * Keeps grid layouts in two process-wide containers: one for grids known by a grid ID, one for
 * user-defined displays, each of which is paired with a registered node. The layouts come from an
 * installed factory or from the caller, and the containers own them. Displays that are removed are
 * announced through the installed notices before they are destroyed. Layouts with a grid ID have
 * to be created before a case is read, because their stored records only update existing ones,
 * while user-defined displays can be added by the read itself.
 */
#include "objects/GridLayoutContainer.h"

#include <algorithm>
#include <atomic>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

std::atomic<IKyGridLayoutFactory*> gFactory{nullptr};
std::atomic<IKyDisplayNotices*> gNotices{nullptr};

// A plain IKyDisplayNotices steps in while none is installed, so the code below can send a notice
// without testing for null. KyDisplayNotices() by contrast answers null in that case.
IKyDisplayNotices& Notices() {
  static IKyDisplayNotices neutral;
  IKyDisplayNotices* installed = gNotices.load();
  return installed ? *installed : neutral;
}

bool SameTrimmedName(std::string_view a, std::string_view b) {
  return UpperTrim(a) == UpperTrim(b);
}

bool WriteCount(TKyStream& stream, std::size_t count, const char* what, std::string* errorText) {
  // The count is stored as an int16, which holds 32767 at most; 32768 would turn into -32768, a
  // count that ReadCount refuses.
  if (count > 32767) {
    if (errorText) *errorText = std::string("Too many ") + what + " for the case file.";
    return false;
  }
  if (stream.WriteValue(static_cast<std::int16_t>(count))) return true;
  if (errorText) *errorText = std::string("The stream did not take the count of the ") + what + ".";
  return false;
}

// An int16 count of records, each of which takes at least one byte of the stream.
bool ReadCount(TKyStream& stream, std::int16_t& count, const char* what, std::string* errorText) {
  // A damaged count is stopped before any record is read: with 120 bytes left, 500 is refused, as
  // is a negative number.
  if (stream.ReadValue(count) && count >= 0 && count <= stream.Remaining()) return true;
  if (errorText) *errorText = std::string("The count of the ") + what + " is missing or too large.";
  return false;
}

}  // namespace

IKyGridLayoutFactory* KyGridLayoutFactory() { return gFactory.load(); }

IKyGridLayoutFactory* SetKyGridLayoutFactory(IKyGridLayoutFactory* factory) {
  return gFactory.exchange(factory);
}

IKyDisplayNotices* KyDisplayNotices() { return gNotices.load(); }

IKyDisplayNotices* SetKyDisplayNotices(IKyDisplayNotices* notices) {
  return gNotices.exchange(notices);
}

// ---------------------------------------------------------------------------------------
// Layout container

TKyStringGridCustContainer::TKyStringGridCustContainer() = default;
TKyStringGridCustContainer::~TKyStringGridCustContainer() = default;

IKyGridLayout* TKyStringGridCustContainer::CreateLayout(std::string_view name, int gridID,
                                                       const TKyObjectClass* recordClass) {
  IKyGridLayoutFactory* factory = KyGridLayoutFactory();
  if (!factory) return nullptr;
  std::unique_ptr<IKyGridLayout> layout = factory->NewLayout(name, gridID, recordClass);
  if (!layout) return nullptr;
  // The vector may move its elements when it grows, but the layout behind each unique_ptr stays
  // where it is, so pointers handed out earlier remain valid. Names and grid IDs are not checked
  // for repeats; the finds return the earliest match.
  layouts_.push_back(std::move(layout));
  return layouts_.back().get();
}

// Binary search over primaries_, which is kept sorted by upper-cased class name. The result is the
// entry's position when found is set, otherwise the place to insert it: with BUS and LOAD held,
// GEN gives 1 and found is false.
std::size_t TKyStringGridCustContainer::FindPrimary(const TKyObjectClass* objectClass,
                                                    bool& found) const {
  found = false;
  const std::string key = UpperTrim(objectClass ? objectClass->ClassName() : std::string());
  const auto at = std::lower_bound(primaries_.begin(), primaries_.end(), key,
                                   [](const TPrimary& p, const std::string& k) {
                                     return UpperTrim(p.Class->ClassName()) < k;
                                   });
  found = at != primaries_.end() && UpperTrim(at->Class->ClassName()) == key;
  return static_cast<std::size_t>(at - primaries_.begin());
}

void TKyStringGridCustContainer::SetPrimaryLayout(const TKyObjectClass* objectClass,
                                                  IKyGridLayout* layout) {
  if (!objectClass) return;
  bool found = false;
  const std::size_t at = FindPrimary(objectClass, found);
  // The first layout set for a type stays its primary one, and a later call changes nothing. The
  // entry is a plain pointer that owns nothing, so the layout has to live as long as the entry
  // does.
  if (found) return;
  primaries_.insert(primaries_.begin() + static_cast<std::ptrdiff_t>(at), {objectClass, layout});
}

IKyGridLayout* TKyStringGridCustContainer::GetPrimaryLayout(
    const TKyObjectClass* objectClass) const {
  if (!objectClass) return nullptr;
  bool found = false;
  const std::size_t at = FindPrimary(objectClass, found);
  return found ? primaries_[at].Layout : nullptr;
}

IKyGridLayout* TKyStringGridCustContainer::FindLayoutByName(std::string_view name) const {
  for (const auto& layout : layouts_)
    if (SameTrimmedName(layout->LayoutName(), name)) return layout.get();
  return nullptr;
}

IKyGridLayout* TKyStringGridCustContainer::FindLayoutByGridID(int gridID) const {
  for (const auto& layout : layouts_)
    if (layout->GridTypeID() == gridID) return layout.get();
  return nullptr;
}

IKyGridLayout* TKyStringGridCustContainer::GetLayout(int index) const {
  if (index < 0 || index >= LayoutCount()) return nullptr;
  return layouts_[static_cast<std::size_t>(index)].get();
}

// User-defined displays can use the filter as well, so both containers are walked although the
// call is made on this one.
void TKyStringGridCustContainer::DropRemovedFilter(const TKyObject* filter) {
  if (!filter) return;
  for (const auto& layout : layouts_) layout->DropFilter(filter);
  for (int i = 0; i < KyUserDefinedDisplays().UserDefinedCount(); ++i)
    if (IKyGridLayout* layout = KyUserDefinedDisplays().GetUserDefined(i)) layout->DropFilter(filter);
}

void TKyStringGridCustContainer::ClearCaseReferences() {
  for (const auto& layout : layouts_) layout->ClearCaseReferences();
}

void TKyStringGridCustContainer::ResetLayouts() {
  for (const auto& layout : layouts_) layout->Reset();
}

// Layouts refer to their bound object by plain pointer, so an object about to be destroyed has to
// be unbound in both containers first. Layouts bound to another object keep it.
void TKyStringGridCustContainer::ClearBoundObject(const TKyObject* object) {
  if (!object) return;
  for (const auto& layout : layouts_)
    if (layout->BoundObject() == object) layout->SetBoundObject(nullptr);
  for (int i = 0; i < KyUserDefinedDisplays().UserDefinedCount(); ++i) {
    IKyGridLayout* layout = KyUserDefinedDisplays().GetUserDefined(i);
    if (layout->BoundObject() == object) layout->SetBoundObject(nullptr);
  }
}

bool TKyStringGridCustContainer::WriteToStream(TKyStream& stream, int version,
                                               std::string* errorText) const {
  if (!WriteCount(stream, layouts_.size(), "grid layouts", errorText)) return false;
  for (const auto& layout : layouts_)
    if (!layout->SaveToStream(stream, version, errorText)) return false;
  return true;
}

bool TKyStringGridCustContainer::ReadFromStream(TKyStream& stream, TKyGenericDataModel* model,
                                                int version, std::string* errorText) {
  std::int16_t count = 0;
  if (!ReadCount(stream, count, "grid layouts", errorText)) return false;
  IKyGridLayoutFactory* factory = KyGridLayoutFactory();
  if (count > 0 && !factory) {
    if (errorText) *errorText = "Grid layouts can not be read without the data grids.";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<IKyGridLayout> stored = factory->ReadLayout(stream, model, version, errorText);
    if (!stored) return false;
    // The record is read even when no layout has its grid ID, since reading it is what moves the
    // stream on to the next one; it is then dropped. Layouts updated before a later record fails
    // keep their new settings.
    if (IKyGridLayout* layout = FindLayoutByGridID(stored->GridTypeID()))
      layout->AssignStored(*stored);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// User-defined container

TKyStringGridUserDefinedContainer::TKyStringGridUserDefinedContainer() = default;
TKyStringGridUserDefinedContainer::~TKyStringGridUserDefinedContainer() = default;

// Ensures a layout and a node for the name and record type, and returns the node. A layout passed
// in must carry the same name and type, as later finds go by what the layout itself reports.
// Without one the factory makes it, and null comes back if it cannot.
TGUINodeObjectUserDefined* TKyStringGridUserDefinedContainer::AddUserDefinedDisplay(
    std::string_view name, const TKyObjectClass* objectClass,
    std::unique_ptr<IKyGridLayout> layout) {
  const std::u16string wideName = UTF8ToWide(name);
  if (IKyGridLayout* held = FindUserDefinedDisplay(name, objectClass)) {
    // The display exists already: its layout is kept, one passed in is discarded, and a node is
    // registered only if there is none.
    if (TGUINodeObjectUserDefined* node = FindUserDefinedNode(wideName, objectClass)) return node;
    return RegisterUserDefinedNode(wideName, openProc_, objectClass, &held->LayoutObject());
  }
  if (!layout) {
    IKyGridLayoutFactory* factory = KyGridLayoutFactory();
    if (!factory) return nullptr;
    layout = factory->NewUserDefinedLayout(name, objectClass);
    if (!layout) return nullptr;
  }
  // Stored before the node is registered, because the node is given the address of the object in
  // the held layout.
  layouts_.push_back(std::move(layout));
  return RegisterUserDefinedNode(wideName, openProc_, objectClass,
                                 &layouts_.back()->LayoutObject());
}

IKyGridLayout* TKyStringGridUserDefinedContainer::FindUserDefinedDisplay(
    std::string_view name, const TKyObjectClass* objectClass) const {
  for (const auto& layout : layouts_)
    if (layout->RecordClass() == objectClass && SameTrimmedName(layout->LayoutName(), name))
      return layout.get();
  return nullptr;
}

IKyGridLayout* TKyStringGridUserDefinedContainer::GetUserDefined(int index) const {
  if (index < 0 || index >= UserDefinedCount()) return nullptr;
  return layouts_[static_cast<std::size_t>(index)].get();
}

IKyGridLayout* TKyStringGridUserDefinedContainer::LayoutOf(const TKyObject* object) const {
  if (!object) return nullptr;
  for (const auto& layout : layouts_)
    if (&layout->LayoutObject() == object) return layout.get();
  return nullptr;
}

void TKyStringGridUserDefinedContainer::RemoveUserDefinedDisplayNode(TGUINodeObject* node) {
  if (!node) return;
  const TKyObject* linked = node->LinkedObject;
  // The notice goes out while the layout still exists, so a receiver can still look at it. A node
  // whose object is not held here is removed without this notice.
  if (LayoutOf(linked)) Notices().LayoutGoing(linked);
  layouts_.erase(std::remove_if(layouts_.begin(), layouts_.end(),
                                [linked](const auto& l) { return &l->LayoutObject() == linked; }),
                 layouts_.end());
  RemoveUserDefinedNode(node);
}

bool TKyStringGridUserDefinedContainer::RemoveUserDefinedDisplay(const TKyObject* layout) {
  if (!LayoutOf(layout)) return false;
  // The node is found through the layout, so it has to be looked up before the erase destroys the
  // layout. After the erase the pointer must not be followed any more. The branches are rebuilt
  // last, when both layout and node are gone.
  TGUINodeObjectUserDefined* node = FindUserDefinedNodeOf(layout);
  if (node) Notices().RemoveFromRecent(node);
  Notices().LayoutGoing(layout);
  layouts_.erase(std::remove_if(layouts_.begin(), layouts_.end(),
                                [layout](const auto& l) { return &l->LayoutObject() == layout; }),
                 layouts_.end());
  if (node) RemoveUserDefinedNode(node);
  Notices().RebuildUserDefinedBranches();
  return true;
}

void TKyStringGridUserDefinedContainer::ClearUserDefinedDisplays() {
  // All notices go out while every layout still exists; only then are the layouts and their nodes
  // cleared.
  for (const auto& layout : layouts_) {
    if (TGUINodeObjectUserDefined* node = FindUserDefinedNodeOf(&layout->LayoutObject()))
      Notices().RemoveFromRecent(node);
    Notices().LayoutGoing(&layout->LayoutObject());
  }
  layouts_.clear();
  ClearUserDefinedNodes();
}

bool TKyStringGridUserDefinedContainer::WriteToStream(TKyStream& stream, int version,
                                                      std::string* errorText) const {
  if (!WriteCount(stream, layouts_.size(), "user-defined displays", errorText)) return false;
  for (const auto& layout : layouts_)
    if (!layout->SaveToStream(stream, version, errorText)) return false;
  return true;
}

bool TKyStringGridUserDefinedContainer::ReadFromStream(TKyStream& stream,
                                                       TKyGenericDataModel* model, int version,
                                                       bool skipNew, std::string* errorText) {
  std::int16_t count = 0;
  if (!ReadCount(stream, count, "user-defined displays", errorText)) return false;
  IKyGridLayoutFactory* factory = KyGridLayoutFactory();
  if (count > 0 && !factory) {
    if (errorText) *errorText = "User-defined displays can not be read without the data grids.";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<IKyGridLayout> stored =
        factory->ReadUserDefinedLayout(stream, model, version, errorText);
    if (!stored) return false;
    // A display with the same name and type takes over the stored settings whatever skipNew says.
    // A new one is added only when skipNew is off and the record type is known; otherwise the
    // record is dropped after it was read.
    if (IKyGridLayout* existing = FindUserDefinedDisplay(stored->LayoutName(), stored->RecordClass()))
      existing->AssignStored(*stored);
    else if (!skipNew && stored->RecordClass()) {
      // Name and type are taken out first: the order in which a call's arguments are evaluated is
      // not fixed, so stored could already be empty when asked for them in the call that moves it.
      const std::string name = stored->LayoutName();
      const TKyObjectClass* type = stored->RecordClass();
      AddUserDefinedDisplay(name, type, std::move(stored));
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The process's containers

TKyStringGridCustContainer& KyGridLayouts() {
  // Built on the first call, which C++ makes thread-safe, and kept until the process ends. The
  // container's methods take no lock themselves.
  static TKyStringGridCustContainer container;
  return container;
}

TKyStringGridUserDefinedContainer& KyUserDefinedDisplays() {
  static TKyStringGridUserDefinedContainer container;
  return container;
}

}  // namespace ky
