// The window's look-ups over its object list: objects by identifier, key, auxiliary ID,
// class and linked record, the insertable background classes, list numbering and reorder,
// and the walks that relink or reconnect every object and move anchored objects along.
#include <algorithm>

#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "oneline/DocumentLink.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Picture.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/TextBox.h"
#include "oneline/TextObject.h"
#include "oneline/ValueField.h"

namespace ky {

namespace {

// Both sides of a comparison must pass through here: " bus 1 " and "Bus 1" both become "BUS 1".
// Blank texts become an empty key, and two empty keys count as equal.
std::string KeyOf(std::string_view text) { return AsciiUpperText(TrimCopy(text)); }

// Visits the objects of the list in order; with IntoGroups a group's members follow it
// (at any depth, only through groups that list their objects when OnlyOpenGroups), and
// Visit answers false to stop.
template <class F>
bool VisitObjects(TScreenObject* o, bool intoGroups, bool onlyOpenGroups, F& visit) {
  // The object is visited before the group test, so a group comes ahead of its members. A false
  // answer travels up through every level of the recursion and ends the whole walk.
  if (!visit(o)) return false;
  const auto* group = dynamic_cast<const TMultiplePokeObject*>(o);
  // A group that fails the open test has still been visited itself; only its members are skipped,
  // and true lets the walk go on to the next object.
  if (!intoGroups || !group || (onlyOpenGroups && !group->ListObjectsInGroup)) return true;
  for (TScreenObject* m : group->Members())
    if (!VisitObjects(m, intoGroups, onlyOpenGroups, visit)) return false;
  return true;
}

// The callback given to ForEach returns nothing and so cannot end the loop. After a visitor
// answers false, the flag turns the remaining rounds into no-ops.
template <class L, class F>
void WalkList(const L& list, bool intoGroups, bool onlyOpenGroups, F&& visit) {
  bool going = true;
  list.ForEach([&](TScreenObject* o) {
    if (going) going = VisitObjects(o, intoGroups, onlyOpenGroups, visit);
  });
}

// The first object (a group with IntoGroups is searched inside, not compared) whose text
// of the kind equals the text.
template <class T>
TScreenObject* FindFirstByText(const TScreenLList& list, std::string_view text, bool intoGroups, T textOf) {
  // Normalised once here, since the same wanted key is compared with every object visited.
  const std::string wanted = KeyOf(text);
  TScreenObject* found = nullptr;
  WalkList(list, intoGroups, false, [&](TScreenObject* o) {
    // True rather than false, because false would end the search before the group's members are
    // reached. Without intoGroups the group is compared like any other object.
    if (intoGroups && dynamic_cast<const TMultiplePokeObject*>(o)) return true;
    // With duplicates the first in list order wins. A blank search text is not refused: it finds
    // the first object whose own text is blank.
    if (KeyOf(textOf(*o)) == wanted) found = o;
    return found == nullptr;
  });
  return found;
}

// A null class admits every object. Otherwise the class descriptors are compared by address, so an
// object of a derived class does not match its base.
bool IsOfClass(const TScreenObject& o, const TKyObjectClass* cls) { return !cls || &o.Class() == cls; }

}  // namespace

TScreenObject* TNWin::FindObjectByIdentifier(std::string_view text, bool intoGroups) const {
  return FindFirstByText(*objects_, text, intoGroups, [](const TScreenObject& o) { return o.GetIdentifierText(); });
}

TScreenObject* TNWin::FindObjectByKey(std::string_view text, bool intoGroups) const {
  return FindFirstByText(*objects_, text, intoGroups, [](const TScreenObject& o) { return o.GetKeyText(); });
}

// Appends to the caller's list without clearing or sorting it. The stored keys are normalised by
// KeyOf, so a text looked up in the list must be trimmed and upper-cased the same way. Objects
// with equal identifiers each get their own entry.
void TNWin::IndexObjectsByIdentifier(const TKyObjectClass* cls,
                                     std::vector<std::pair<std::string, TScreenObject*>>& list,
                                     bool intoGroups) const {
  WalkList(*objects_, intoGroups, false, [&](TScreenObject* o) {
    if (IsOfClass(*o, cls)) list.emplace_back(KeyOf(o->GetIdentifierText()), o);
    return true;
  });
}

// Here the class is required and must match exactly. Objects with a blank auxiliary ID are listed
// too, under an empty key.
void TNWin::ObjectsByAuxId(const TKyObjectClass& cls, std::vector<std::pair<std::string, TScreenObject*>>& list,
                           bool intoGroups) const {
  WalkList(*objects_, intoGroups, false, [&](TScreenObject* o) {
    if (&o->Class() == &cls) list.emplace_back(KeyOf(o->AuxiliaryID), o);
    return true;
  });
}

// A linkFilter of 1 keeps only labelled objects, 2 only unlabelled ones, and any other value keeps
// both. Results are appended in list order, a group ahead of its members.
void TNWin::CollectObjects(const TKyObjectClass* cls, std::vector<TScreenObject*>& list, bool intoGroups,
                           bool onlyOpenGroups, bool fromSelection, int linkFilter) const {
  const TScreenLList& source = fromSelection ? static_cast<const TScreenLList&>(*selection_) : *objects_;
  WalkList(source, intoGroups, onlyOpenGroups, [&](TScreenObject* o) {
    if (!IsOfClass(*o, cls)) return true;
    // The label is read only when the filter asks about it.
    if (linkFilter == 1 || linkFilter == 2) {
      const bool labelled = !o->SGGetField(KyFieldTypeLabel, 0, 0, 0).empty();
      // With filter 2 a labelled object gives true != false and is skipped, while an unlabelled
      // one gives false != false and stays.
      if (labelled != (linkFilter == 1)) return true;
    }
    list.push_back(o);
    return true;
  });
}

// Works on the caller's vector instead of the window's lists. Nothing removes duplicates: when
// source holds both a group and one of its members, intoGroups makes that member appear twice in
// target.
void TNWin::FilterObjectsOfClass(const TKyObjectClass* cls, const std::vector<TScreenObject*>& source,
                                 std::vector<TScreenObject*>& target, bool intoGroups, bool onlyOpenGroups) {
  auto keep = [&](TScreenObject* o) {
    if (IsOfClass(*o, cls)) target.push_back(o);
    return true;
  };
  for (TScreenObject* o : source)
    if (o) VisitObjects(o, intoGroups, onlyOpenGroups, keep);
}

// The list receives the other objects of the same class with the same key. The result tells
// whether one of them shares the identifier as well, so false can come with a filled list. Key and
// identifier are parameters, not read from the object, so they may differ from what it currently
// holds.
bool TNWin::FindDuplicateObjects(std::string_view identifier, std::string_view key, const TScreenObject* object,
                                 std::vector<TScreenObject*>& list, bool intoGroups) const {
  if (!object) return false;
  const std::string wantedKey = KeyOf(key);
  const std::string wantedIdentifier = KeyOf(identifier);
  bool sameIdentifier = false;
  WalkList(*objects_, intoGroups, false, [&](TScreenObject* o) {
    if (o != object && &o->Class() == &object->Class() && KeyOf(o->GetKeyText()) == wantedKey) {
      list.push_back(o);
      if (KeyOf(o->GetIdentifierText()) == wantedIdentifier) sameIdentifier = true;
    }
    return true;
  });
  return sameIdentifier;
}

TScreenObject* TNWin::FindObjectOfClassLinkedTo(const TKyObjectClass& cls, const TKyObject* record, bool any) const {
  // The any flag matters only without a record: it then accepts the first object of the class,
  // whatever its link or layer. When a record is given, the flag changes nothing.
  if (!record && !any) return nullptr;
  TScreenObject* found = nullptr;
  WalkList(*objects_, false, false, [&](TScreenObject* o) {
    // Derived classes count here, unlike in the look-ups that go through IsOfClass.
    if (!o->InheritsFromClass(cls)) return true;
    if (!record || (o->GetLinkedObject() == record && o->IsLayerVisible())) found = o;
    return found == nullptr;
  });
  return found;
}

void TNWin::ObjectsLinkedTo(const TKyObject* record, std::vector<TScreenObject*>& list) const {
  // Without this test a null record would match the objects whose GetLinkedObject answers null.
  if (!record) return;
  objects_->ForEach([&](TScreenObject* o) {
    if (o->GetLinkedObject() == record) list.push_back(o);
  });
}

// Replaces the selection even when nothing is linked, so a null record empties it and gives 0.
// Only objects directly in the window's list are selected, not members inside groups.
int TNWin::SelectLinkedTo(const TKyObject* record) {
  std::vector<TScreenObject*> linked;
  ObjectsLinkedTo(record, linked);
  selection_->Clear();
  for (TScreenObject* o : linked) selection_->Add(o, true);
  NotifySelectionChanged(0);
  RequestRepaint();
  return static_cast<int>(linked.size());
}

const std::vector<const TKyObjectClass*>& TNWin::ListInsertableClasses() {
  static const std::vector<const TKyObjectClass*> classes = {
      &TTextBoxObject::StaticClass(), &TRectangleObject::StaticClass(), &TEllipseObject::StaticClass(),
      &TLine::StaticClass(),          &TImageObject::StaticClass(),     &TTextObject::StaticClass(),
      &THTMLLinkObject::StaticClass(), &TKySupplementalDataFieldObject::StaticClass()};
  return classes;
}

// The name is matched against objectName of the insertable classes alone, ignoring case and outer
// blanks; any other class name gives null.
const TKyObjectClass* TNWin::FindInsertableClass(std::string_view name) {
  const std::string wanted = KeyOf(name);
  for (const TKyObjectClass* cls : ListInsertableClasses())
    if (KeyOf(cls->objectName()) == wanted) return cls;
  return nullptr;
}

void TNWin::NumberFromEnd() {
  // The numbers take the place of a position index the list may have held.
  objects_->ResetPositionIndex();
  // Counts down from the front: in a list of three the first object gets 3 and the last gets 1.
  std::int32_t n = objects_->Count();
  for (TScreenLListRec* r = objects_->First(); r; r = r->Next) r->Item->ListPosition = n--;
}

void TNWin::ReorderByNumbers() { objects_->MoveNumberedToFront(); }

void TNWin::RelinkObjectsOfClass(const TKyObjectClass& cls) {
  // The members of groups hold links as well: none may keep a record the class dropped.
  Relinking = true;
  WalkList(*objects_, true, false, [&cls](TScreenObject* o) {
    // LinkObject runs between raising Relinking and the single EndRelink call, so code reached
    // from it can tell a bulk relink from a lone one. Objects that link to other classes are left
    // alone.
    if (o->GetLinkObjectClass() == &cls) o->LinkObject();
    return true;
  });
  EndRelink();
}

// Counts objects, not ends: a line with both ends reconnected adds one.
int TNWin::CountReconnected() {
  int count = 0;
  objects_->ForEach([&count](TScreenObject* o) {
    if (o->ReconnectEnds() > 0) ++count;
  });
  return count;
}

void TNWin::UpdateAllSizes() {
  objects_->ForEach([](TScreenObject* o) { o->UpdateSizes(); });
}

int TNWin::UpdateAllStyles() {
  int count = 0;
  objects_->ForEach([&count](TScreenObject* o) {
    if (o->UpdateStyle()) ++count;
  });
  return count;
}

// Looks only at the top level of the chosen list, which is enough because a nested group always
// sits inside an outer one. Once found is true the cast is no longer tried.
bool TNWin::HasGroupObjects(bool inSelection) const {
  const TScreenLList& list = inSelection ? static_cast<const TScreenLList&>(*selection_) : *objects_;
  bool found = false;
  list.ForEach([&found](TScreenObject* o) { found = found || dynamic_cast<const TMultiplePokeObject*>(o); });
  return found;
}

// Members of groups are not asked, only the objects directly in the list.
bool TNWin::HasGeoDataViewObjects() const {
  bool found = false;
  objects_->ForEach([&found](TScreenObject* o) { found = found || o->IsGeoDataView(); });
  return found;
}

void TNWin::NotifyAnchoredMoved(TScreenObject* object, bool redraw, double dx, double dy) {
  if (!object) return;
  // Held in a local vector, so the loop keeps its own list even if AnchorMoved changes which
  // objects are anchored.
  const std::vector<TScreenObject*> followers = object->GetAnchoredList();
  for (TScreenObject* follower : followers) follower->AnchorMoved(object, redraw, dx, dy);
}

}  // namespace ky
