/*
 * Keeps a diagram window's history of removals, additions and format changes, and puts old state
 * back. Push appends entries at the new end of a deque and adds their estimated size to a running
 * total, while Trim drops whole groups from the old end once that total passes the limit. Pop
 * hands the newest entry to the caller, who then calls Undo on its payload, if it has one. Each
 * record's Undo checks that it has something to work on, restores the stored values through the
 * object's own setters or fields, and refreshes derived geometry where there is any. Entries of
 * one group must stay adjacent, because popping, counting and trimming walk runs of equal group
 * ids.
 */
#include "oneline/UndoStack.h"

#include <algorithm>

#include "foundation/NumericHelpers.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::int64_t kMegabyte = 1 << 20;

// Adds a fifth to a byte count as an allowance over the bare size, rounded to a whole number: 100
// bytes count as 120, and 104 give 124.8, so 125.
std::int64_t Weighted(std::int64_t bytes) {
  return static_cast<std::int64_t>(RoundHalfEven(1.2 * static_cast<double>(bytes)));
}

// Returns false so that a record can set the reason and fail in one return statement.
bool NoObject(std::string& error) {
  error = "No object to undo";
  return false;
}

// Runs the window's recording switch off for a scope.
class TRecordingOff {
 public:
  // A null window is accepted and makes both ends of the scope do nothing. The earlier value is
  // saved rather than assumed true, so nested scopes leave recording off until the outermost one
  // ends.
  explicit TRecordingOff(TNWin* window) : window_(window) {
    if (window_) {
      saved_ = window_->UndoRecording;
      window_->UndoRecording = false;
    }
  }
  ~TRecordingOff() {
    if (window_) window_->UndoRecording = saved_;
  }
  // A copy would write the saved value back a second time, possibly after the switch had been
  // changed again.
  TRecordingOff(const TRecordingOff&) = delete;
  TRecordingOff& operator=(const TRecordingOff&) = delete;

 private:
  TNWin* window_;
  bool saved_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Records

template <class V>
bool TUndoFormatValue<V>::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  // The setter is chosen at compile time from V, and whatever is not one of the four tested types
  // falls through to the wide string setter. Note the argument order: the double setter takes the
  // kind first, the others take it last.
  if constexpr (std::is_same_v<V, std::int32_t>)
    object->SetFormatInteger(OldValue, Kind);
  else if constexpr (std::is_same_v<V, bool>)
    object->SetFormatBoolean(OldValue, Kind);
  else if constexpr (std::is_same_v<V, double>)
    object->SetFormatDouble(Kind, OldValue);
  else if constexpr (std::is_same_v<V, std::string>)
    object->SetFormatString(OldValue, Kind);
  else
    object->SetFormatWideString(OldValue, Kind);
  return true;
}

template <class V>
std::int64_t TUndoFormatValue<V>::GetMemorySize() const {
  if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::u16string>)
    return static_cast<std::int64_t>(sizeof(*this) + OldValue.size());
  else
    return sizeof(*this);
}

// The member definitions above are visible only in this source file, so each value type in use has
// to be instantiated here. A record of a new type needs a line here and, unless it is a wide
// string, a branch in Undo.
template class TUndoFormatValue<std::int32_t>;
template class TUndoFormatValue<bool>;
template class TUndoFormatValue<double>;
template class TUndoFormatValue<std::string>;
template class TUndoFormatValue<std::u16string>;

bool TUndoFormatFontName::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  object->ApplyFontName(OldName);
  return true;
}

bool TUndoFormatFontHeight::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  object->ApplyFontSize(OldHeight);
  return true;
}

bool TUndoFormatFontStyle::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  // The second argument names all four attributes, so those absent from OldStyle are covered as
  // well as those present. With an old style of 0 and a text that is now bold, a mask built from
  // OldStyle would be empty and would leave the bold untouched.
  object->ApplyFontStyle(OldStyle, KyFontBold | KyFontItalic | KyFontUnderline | KyFontStrikeout);
  return true;
}

bool TUndoFormatFontColor::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  object->ApplyFontColor(OldColor);
  return true;
}

bool TUndoFormatFieldTypeBusLoc::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  object->SetSGFieldTypeAndBusloc(FieldType, Location);
  return true;
}

// Restores the position first and the orientation second. ActiveHandle is 0 while MoveTo runs and
// is put back afterwards, so the move is made as one of the whole object and the handle in use
// before the undo is kept.
bool TUndoFormatMoveResizeGeneric::Undo(TScreenObject*& object, std::string& error) {
  if (!object) return NoObject(error);
  const std::int16_t handle = object->ActiveHandle;
  object->ActiveHandle = 0;
  object->MoveTo(true, false, OldX, OldY);
  object->ActiveHandle = handle;
  if (auto* poke = dynamic_cast<TPokeObject*>(object)) {
    poke->Orientation = Orientation;
    // The region was last worked out with the newer orientation, so it is refreshed once the old
    // one is in place.
    poke->SetPokeRegion();
  }
  return true;
}

// The base step has already refreshed the region, but with the newer width and height, so it has
// to be done again after the stored size is back. An object that is not a TGraphicObject gets its
// position back and still counts as success.
bool TUndoFormatMoveResizeGraphic::Undo(TScreenObject*& object, std::string& error) {
  if (!TUndoFormatMoveResizeGeneric::Undo(object, error)) return false;
  if (auto* graphic = dynamic_cast<TGraphicObject*>(object)) {
    graphic->Width = OldWidth;
    graphic->Height = OldHeight;
    graphic->SetPokeRegion();
  }
  return true;
}

bool TUndoFormatMoveResizeText::Undo(TScreenObject*& object, std::string& error) {
  if (!TUndoFormatMoveResizeGeneric::Undo(object, error)) return false;
  if (auto* text = dynamic_cast<TTextObject*>(object)) {
    text->SetRotation(static_cast<std::int16_t>(OldRotation));
    text->SetTextSize(OldTextSize);
    // SetPokeRegion keeps a box that was measured before, so the one left by the base step still
    // fits the newer font size and angle. Measuring again gives the box for the restored values
    // without waiting for a paint.
    text->MeasureBox();
  }
  return true;
}

// Reverses one edit according to Action, then brings the line's position and region back in step
// with its vertices. A null object fails the cast too and reports the same error as one of another
// class.
bool TUndoFormatMoveResizeLine::Undo(TScreenObject*& object, std::string& error) {
  auto* line = dynamic_cast<TLine*>(object);
  if (!line) {
    error = "Invalid class type";
    return false;
  }
  const int count = line->VertexCount();
  switch (Action) {
    case 0:
      // An index outside the line leaves it unchanged and is reported as success, so the undo of
      // the rest of a group can go on.
      if (Index < 0 || Index >= count) return true;
      // The notice comes before the erase here and after the insert in the next case, so in both
      // the index refers to a vertex that exists while the line handles it.
      line->NotifyVertexDeleted(Index);
      line->Vertices.erase(line->Vertices.begin() + Index);
      break;
    case 1:
      // Index may equal count here, which appends. With three vertices, index 3 puts back a
      // deleted last vertex, whereas the other two vertex cases accept only 0 to 2.
      if (Index < 0 || Index > count) return true;
      line->Vertices.insert(line->Vertices.begin() + Index, TLinePoint{X, Y});
      line->NotifyVertexInserted(Index);
      break;
    case 2:
      if (Index < 0 || Index >= count) return true;
      line->Vertices[static_cast<std::size_t>(Index)] = TLinePoint{X, Y};
      break;
    default: {
      const std::int16_t handle = line->ActiveHandle;
      line->ActiveHandle = 0;
      line->MoveTo(true, false, X, Y);
      line->ActiveHandle = handle;
      break;
    }
  }
  // The line's own position mirrors its first vertex, so it must follow when vertex 0 is removed,
  // inserted or moved.
  if (!line->Vertices.empty()) {
    line->X = line->Vertices.front().X;
    line->Y = line->Vertices.front().Y;
  }
  line->SetPokeRegion();
  // The parent's region may depend on this line, so it is refreshed after the line's own. A null
  // parent, or one that is not a poke object, is skipped by the cast.
  if (auto* parent = dynamic_cast<TPokeObject*>(line->Parent)) parent->SetPokeRegion();
  return true;
}

// Deletes the group only while the record still owns it, that is, after an ungrouping that was not
// undone. The member list is emptied first because those objects are back in the window and must
// outlive the group.
TUndoFormatGroup::~TUndoFormatGroup() {
  if (OwnsGroup && Group) {
    Group->ClearMembers();
    Group->Detached = true;
    delete Group;
  }
}

bool TUndoFormatGroup::Undo(TScreenObject*& object, std::string& error) {
  if (!Window || !Group) {
    error = "No group to undo";
    return false;
  }
  // Keeps the list and selection changes below from being recorded as new edits. The scope
  // restores the switch on the early returns as well.
  TRecordingOff off(Window);
  TScreenLList& objects = Window->Objects();
  // A copy, because the group's own list is cleared below while the members are still needed.
  const std::vector<TScreenObject*> members = Group->Members();
  if (Action != 0) {
    // Undo a grouping: the members go back in the group's place, the group goes.
    TScreenLListRec* link = objects.FindRecord(Group);
    if (!link) {
      error = "The group is no longer in the window";
      return false;
    }
    // Each member goes in after the one before it, which keeps their order. A list A, G, B with
    // members m1 and m2 becomes A, G, m1, m2, B, and then A, m1, m2, B once the group is taken
    // out.
    TScreenLListRec* previous = link;
    for (TScreenObject* member : members) {
      member->GroupOwner = nullptr;
      previous = objects.InsertAfter(member, previous);
    }
    Window->Selection().Remove(Group, false);
    objects.Remove(Group, false);
    Group->ClearMembers();
    Group->Detached = true;
    delete Group;
    // The group is gone, so both the record and the caller's pointer are cleared. A second Undo of
    // this record then stops at the check at the top.
    Group = nullptr;
    object = nullptr;
    return true;
  }
  // Undo an ungrouping: the group takes its members back, in the place of the first.
  TScreenLListRec* first = members.empty() ? nullptr : objects.FindRecord(members.front());
  // The group is inserted while the first member is still listed, since that member's link marks
  // the place. If there are no members, or the first is not in the list, the group is simply
  // added.
  if (first)
    objects.InsertAfter(Group, first);
  else
    objects.Add(Group, false);
  for (TScreenObject* member : members) {
    Window->Selection().Remove(member, false);
    objects.Remove(member, false);
    member->GroupOwner = Group;
  }
  Group->Detached = false;
  // The window's list holds the group again, so destroying this record must no longer delete it.
  OwnsGroup = false;
  object = Group;
  return true;
}

// ---------------------------------------------------------------------------------------
// Stack

TUndoStack::~TUndoStack() { Clear(); }

std::int64_t TUndoStack::GetMemoryLimit() const {
  // Widened to 64 bits before the multiplication: 2048 megabytes are 2147483648 bytes, one more
  // than a signed 32-bit integer holds.
  return static_cast<std::int64_t>(TTesEnvironmentOptions::getUndoMemLimit()) * kMegabyte;
}

// Deletes the object only for a removed entry, as in the other kinds the entry merely refers to
// it. It leaves totalSize_ alone, so callers must adjust the total themselves.
void TUndoStack::FreeEntry(TUndoStackRec& entry) {
  if (entry.Kind == KyUndoRemoved && entry.Object) {
    entry.Object->Detached = true;
    delete entry.Object;
  }
  entry.Object = nullptr;
  entry.Payload.reset();
}

std::int32_t TUndoStack::Push(TScreenObject* object, TScreenObject* replaced, std::uint8_t kind,
                              std::unique_ptr<TUndoFormatGeneric> payload, std::int32_t groupId,
                              const std::u16string& description) {
  const std::int64_t limit = GetMemoryLimit();
  if (disabled_ || limit < 1) {
    if (object && kind == KyUndoRemoved) object->ListPosition = KyListMarkNotKept;
    return -1;
  }
  if (!object) return -1;
  const bool opened = groupId == -1;
  if (opened) groupId = nextGroupId_++;
  TUndoStackRec entry;
  entry.Object = object;
  entry.Kind = kind;
  entry.GroupId = groupId;
  entry.Description = description;
  // The size is fixed here and stored with the entry, so Pop, Trim and Forget subtract exactly
  // what was added even if the object changes later. The payload has to be measured before it is
  // moved into the entry.
  entry.Size = static_cast<std::int64_t>(sizeof(TUndoStackRec) + description.size());
  if (kind == KyUndoRemoved) entry.Size += Weighted(object->GetInstanceSize());
  if (kind == KyUndoFormat && payload) entry.Size += Weighted(payload->GetMemorySize());
  entry.Payload = std::move(payload);
  totalSize_ += entry.Size;
  entries_.push_back(std::move(entry));
  if (kind == KyUndoRemoved && replaced && replaced != object) Rewire(replaced, object);
  // Entries pushed with an existing group id do not trim, so the total may stand above the limit
  // until the next group is opened or Trim is called directly.
  if (opened) Trim();
  return groupId;
}

// Makes object take the place of replaced throughout the history and the anchoring links. Earlier
// entries are redirected first, so a format change recorded for the replaced object will be undone
// on the new one.
void TUndoStack::Rewire(TScreenObject* replaced, TScreenObject* object) {
  for (TUndoStackRec& entry : entries_)
    if (entry.Object == replaced) entry.Object = object;
  TScreenObject* to = object->GetFormatSource();
  TScreenObject* from = replaced->GetFormatSource();
  // The anchors: the new object hangs where the replaced one hung.
  TScreenObject* anchors[] = {from->AnchorObject, from->SecondAnchorObject};
  // The new object is listed only with an anchor that really had the replaced one in its list,
  // which avoids adding it where it was not registered.
  for (TScreenObject* anchor : anchors)
    if (anchor && anchor->RemoveAnchored(replaced)) anchor->AddAnchored(object);
  to->AnchorObject = anchors[0];
  to->SecondAnchorObject = anchors[1];
  from->AnchorObject = nullptr;
  from->SecondAnchorObject = nullptr;
  // The followers: what hung on the replaced object hangs on the new one.
  std::vector<TScreenObject*> followers;
  // The swap empties the old list before the followers are attached elsewhere, so none stays
  // listed under both objects and the loop does not walk a list that is being changed.
  followers.swap(from->AnchoredList);
  for (auto it = followers.rbegin(); it != followers.rend(); ++it) {
    TScreenObject* follower = *it;
    object->AddAnchored(follower);
    TScreenObject* f = follower->GetFormatSource();
    if (f->AnchorObject == replaced) f->AnchorObject = object;
    if (f->SecondAnchorObject == replaced) f->SecondAnchorObject = object;
  }
}

// Passing the same groupId variable again undoes one action: start with -1, the first call fills
// in the newest entry's id, and later calls return entries until the id differs, then 0. Zero is
// free for this because the entry kinds start at 1. An object of a removed entry is not deleted
// here, so the caller takes it over.
std::uint8_t TUndoStack::Pop(TScreenObject*& object, std::int32_t& groupId,
                             std::unique_ptr<TUndoFormatGeneric>& payload) {
  object = nullptr;
  payload.reset();
  if (entries_.empty()) return 0;
  TUndoStackRec& top = entries_.back();
  if (groupId != -1 && top.GroupId != groupId) return 0;
  groupId = top.GroupId;
  object = top.Object;
  payload = std::move(top.Payload);
  const std::uint8_t kind = top.Kind;
  totalSize_ -= top.Size;
  entries_.pop_back();
  return kind;
}

TUndoFormatGeneric* TUndoStack::PeekPayload() const {
  return entries_.empty() ? nullptr : entries_.back().Payload.get();
}

std::uint8_t TUndoStack::TopKind() const { return entries_.empty() ? 0 : entries_.back().Kind; }

std::u16string TUndoStack::TopDescription() const {
  return entries_.empty() ? std::u16string() : entries_.back().Description;
}

int TUndoStack::TopGroupSize() const {
  if (entries_.empty()) return 0;
  const std::int32_t id = entries_.back().GroupId;
  int n = 0;
  for (auto it = entries_.rbegin(); it != entries_.rend() && it->GroupId == id; ++it) ++n;
  return n;
}

// Removes the oldest group entry by entry until its id no longer stands at the front, then
// compares again. With a limit of 1048576 bytes and two groups of 600000 and 500000, the total of
// 1100000 is too high, so the older group goes and 500000 remain. A total equal to the limit is
// kept.
void TUndoStack::Trim() {
  const std::int64_t limit = GetMemoryLimit();
  while (totalSize_ > limit && !entries_.empty()) {
    const std::int32_t id = entries_.front().GroupId;
    while (!entries_.empty() && entries_.front().GroupId == id) {
      totalSize_ -= entries_.front().Size;
      FreeEntry(entries_.front());
      entries_.pop_front();
    }
  }
}

// Entries are taken out wherever they stand, not only at the ends, and each one's size leaves the
// total with it. The object itself is not deleted, even for a removed entry.
void TUndoStack::Forget(const TScreenObject* object) {
  if (!object) return;
  std::erase_if(entries_, [&](TUndoStackRec& entry) {
    if (entry.Object != object) return false;
    totalSize_ -= entry.Size;
    entry.Object = nullptr;  // the window frees it
    entry.Payload.reset();
    return true;
  });
}

void TUndoStack::Clear() {
  while (!entries_.empty()) {
    FreeEntry(entries_.front());
    entries_.pop_front();
  }
  // FreeEntry does not touch the total, so it is reset once the deque is empty.
  totalSize_ = 0;
}

}  // namespace ky
