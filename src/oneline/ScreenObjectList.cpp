/*
 * Maintains a doubly linked list of screen objects whose position index and array copy are built
 * only on demand. Additions go through NewLink and, except for InsertAfter, a link helper;
 * removals go through Detach, which leaves count_ and the object's own fields to its caller.
 * Structural changes other than appends raise revision_, which tells Items when its array is
 * stale. The window's IndexedList names the list whose numbers currently stand in the objects'
 * ListPosition. With back pointers on, ListRecord replaces the search for an object's link.
 */
#include "oneline/ScreenObjectList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"

namespace ky {

TScreenLList::~TScreenLList() {
  // A derived list has emptied itself already; what is left here is the owning list's.
  if (window_ && window_->IndexedList == this) window_->IndexedList = nullptr;
  TScreenLList::Clear();
}

TScreenLListRec* TScreenLList::NewLink(TScreenObject* object) {
  auto* link = new TScreenLListRec;
  link->Item = object;
  return link;
}

// Every change of the links notes a hit change (the hit index keeps positions in the list).

void TScreenLList::LinkAtEnd(TScreenLListRec* link) {
  // An append leaves revision_ alone, so Items can extend its array instead of refilling it.
  // Callers that move an existing link here get the raise from Detach.
  NoteOnelineHitChange();
  link->Next = nullptr;
  link->Prev = last_;
  if (last_)
    last_->Next = link;
  else
    first_ = link;
  last_ = link;
}

void TScreenLList::LinkAtFront(TScreenLListRec* link) {
  NoteOnelineHitChange();
  ++revision_;
  link->Prev = nullptr;
  link->Next = first_;
  if (first_)
    first_->Prev = link;
  else
    last_ = link;
  first_ = link;
}

// Takes the link out but keeps it allocated and leaves count_ as it is: the move methods relink it
// at once, while UnlinkRecord lowers the count and deletes it.
void TScreenLList::Detach(TScreenLListRec* link) {
  NoteOnelineHitChange();
  ++revision_;
  if (link->Prev)
    link->Prev->Next = link->Next;
  else
    first_ = link->Next;
  if (link->Next)
    link->Next->Prev = link->Prev;
  else
    last_ = link->Prev;
  link->Next = link->Prev = nullptr;
}

void TScreenLList::FreeLinks() {
  NoteOnelineHitChange();
  ++revision_;
  TScreenLListRec* link = first_;
  while (link) {
    // Next is read before the link is deleted, since the walk could not go on from freed memory.
    TScreenLListRec* next = link->Next;
    // Positions of a list the objects leave must not pass for positions of another.
    if (indexValid_ && link->Item) link->Item->ListPosition = -1;
    if (useBackPointers_ && link->Item) link->Item->ListRecord = nullptr;
    delete link;
    link = next;
  }
  first_ = last_ = nullptr;
  count_ = 0;
  if (indexValid_) {
    indexValid_ = false;
    if (window_ && window_->IndexedList == this) window_->IndexedList = nullptr;
  }
}

void TScreenLList::Clear() {
  for (TScreenLListRec* link = first_; link; link = link->Next) {
    if (TScreenObject* object = link->Item) {
      // Detached and ListRecord are set before the delete, so the object's destructor already sees
      // them. Item is then nulled because FreeLinks walks the same links again and would otherwise
      // write to freed objects.
      object->Detached = true;
      object->ListRecord = nullptr;
      delete object;
      link->Item = nullptr;
    }
  }
  FreeLinks();
}

// This class ignores the unique argument and makes no test for duplicates, so adding an object
// twice gives it two links; with back pointers on, ListRecord then names the newer one.
int TScreenLList::Add(TScreenObject* object, bool /*unique*/) {
  TScreenLListRec* link = NewLink(object);
  LinkAtEnd(link);
  ++count_;
  if (useBackPointers_ && object) object->ListRecord = link;
  if (window_ && window_->IsUndoGroupOpen() && object)
    window_->AddUndoRecord(object, KyUndoAdded, nullptr);
  return count_ - 1;
}

int TScreenLList::AddFirst(TScreenObject* object) {
  TScreenLListRec* link = NewLink(object);
  LinkAtFront(link);
  ++count_;
  if (useBackPointers_ && object) object->ListRecord = link;
  if (window_ && window_->IsUndoGroupOpen() && object)
    window_->AddUndoRecord(object, KyUndoAdded, nullptr);
  return 0;
}

TScreenLListRec* TScreenLList::InsertAfter(TScreenObject* object, TScreenLListRec* link) {
  if (!object || !link) return nullptr;
  NoteOnelineHitChange();
  ++revision_;
  TScreenLListRec* added = NewLink(object);
  added->Prev = link;
  added->Next = link->Next;
  if (link->Next)
    link->Next->Prev = added;
  else
    last_ = added;
  link->Next = added;
  ++count_;
  if (useBackPointers_) object->ListRecord = added;
  return added;
}

TScreenLListRec* TScreenLList::FindRecord(const TScreenObject* object) const {
  if (!object) return nullptr;
  // With back pointers on, the answer is whatever record the object carries, without a check that
  // the record belongs to this list.
  if (useBackPointers_) return object->ListRecord;
  for (TScreenLListRec* r = first_; r; r = r->Next)
    if (r->Item == object) return r;
  return nullptr;
}

TScreenLListRec* TScreenLList::UnlinkRecord(TScreenLListRec* link) {
  if (!link) return nullptr;
  // Saved first because Detach clears the link's own Next and Prev.
  TScreenLListRec* next = link->Next;
  Detach(link);
  --count_;
  if (link->Item) {
    if (useBackPointers_) link->Item->ListRecord = nullptr;
    if (indexValid_) link->Item->ListPosition = -1;
  }
  delete link;
  return next;
}

TScreenLListRec* TScreenLList::Remove(TScreenObject* object, bool /*notify*/) {
  return UnlinkRecord(FindRecord(object));
}

int TScreenLList::DeleteObjectsOnLayer(const TScreenLayer* layer) {
  if (!layer) return 0;
  const bool ownList = window_ && &window_->Objects() == this;
  int removed = 0;
  TScreenLListRec* link = first_;
  while (link) {
    TScreenObject* object = link->Item;
    if (!object || !object->IsOnLayer(layer)) {
      link = link->Next;
      continue;
    }
    // UnlinkRecord hands back the following link, so the walk continues although the current link
    // is gone.
    link = UnlinkRecord(link);
    ++removed;
    // The selection never keeps an object that left the window.
    if (ownList) window_->Selection().Remove(object, true);
    bool kept = false;
    if (window_ && window_->UndoRecording) {
      // Cleared before the push so that a mark left from earlier cannot be mistaken for the
      // stack's answer, which is read from this same field afterwards.
      object->ListPosition = -1;
      if (TScreenLayer* fallback = window_->DefaultLayer()) {
        object->Layers.clear();
        object->Layers.push_back(fallback);
      }
      window_->UndoStack().Push(object, nullptr, KyUndoRemoved, nullptr, window_->UndoGroupId,
                                window_->UndoGroupText);
      // A stack that keeps nothing leaves the object to its remover.
      kept = object->ListPosition != KyListMarkNotKept;
    }
    if (!kept) {
      object->Detached = true;
      delete object;
    }
  }
  // Removals shift the objects behind them, so the cached numbers and bucket starts no longer hold
  // and the whole index is dropped.
  if (removed > 0 && indexValid_) ResetPositionIndex();
  return removed;
}

int TScreenLList::PositionOf(const TScreenObject* object) const {
  if (!object) return -1;
  if (indexValid_) return object->ListPosition;
  int p = 0;
  for (TScreenLListRec* r = first_; r; r = r->Next, ++p)
    if (r->Item == object) return p;
  return -1;
}

TScreenObject* TScreenLList::ItemAt(int position) const {
  if (position < 0 || position >= count_) return nullptr;
  TScreenLListRec* r = first_;
  int p = 0;
  if (indexValid_ && bucketCount_ > 0) {
    // Picks the bucket at or before the position. With 5000 objects and 2000 buckets the step is
    // 2.5: position 7 gives 2000 * 7 / 5000 = 2.8, so bucket 2, which starts at 5, and two steps
    // of the walk remain.
    const auto b = static_cast<int>(std::trunc(static_cast<double>(bucketCount_) * position / count_));
    if (b >= bucketCount_) return nullptr;
    // A bucket that starts beyond the position is not used, as links are followed forwards only;
    // the walk then begins at the first link.
    if (bucketPositions_[static_cast<std::size_t>(b)] <= position) {
      r = bucketRecords_[static_cast<std::size_t>(b)];
      p = bucketPositions_[static_cast<std::size_t>(b)];
    }
  }
  while (r && p < position) {
    r = r->Next;
    ++p;
  }
  return r ? r->Item : nullptr;
}

void TScreenLList::BringToFront(TScreenObject* object) {
  TScreenLListRec* link = FindRecord(object);
  if (!link || link == last_) return;
  Detach(link);
  LinkAtEnd(link);
}

void TScreenLList::SendToBack(TScreenObject* object) {
  TScreenLListRec* link = FindRecord(object);
  if (!link || link == first_) return;
  Detach(link);
  LinkAtFront(link);
}

// The links are collected before any is moved, because relinking during the walk would change the
// path it follows. With A, B, C numbered 5, -1, 2 the sorted links are C, A; A goes to the front,
// then C, which gives C, A, B.
void TScreenLList::MoveNumberedToFront() {
  std::vector<TScreenLListRec*> numbered;
  for (TScreenLListRec* r = first_; r; r = r->Next)
    if (r->Item && r->Item->ListPosition >= 0) numbered.push_back(r);
  std::stable_sort(numbered.begin(), numbered.end(), [](const TScreenLListRec* a, const TScreenLListRec* b) {
    return a->Item->ListPosition < b->Item->ListPosition;
  });
  // From the largest number down each goes to the front: the smallest ends first.
  for (auto it = numbered.rbegin(); it != numbered.rend(); ++it) {
    Detach(*it);
    LinkAtFront(*it);
  }
}

void TScreenLList::BuildPositionIndex() {
  // ListPosition is one field of each object: the list that held the index before loses it.
  if (window_ && window_->IndexedList && window_->IndexedList != this)
    window_->IndexedList->ResetPositionIndex();
  // Up to kMaxBuckets objects each get their own bucket and ItemAt needs no walk; beyond that the
  // step grows above 1 and the starts are rounded down. Every link must hold an object here, since
  // Item is used without a null test.
  if (count_ > kMaxBuckets) {
    bucketCount_ = kMaxBuckets;
    bucketStep_ = static_cast<float>(count_) / static_cast<float>(kMaxBuckets);
  } else {
    bucketCount_ = count_;
    bucketStep_ = 1.0F;
  }
  TScreenLListRec* r = first_;
  std::int32_t p = 0;
  for (int j = 0; j < bucketCount_ && r; ++j) {
    const auto start = static_cast<std::int32_t>(std::trunc(static_cast<double>(j) * bucketStep_));
    while (r && p < start) {
      r->Item->ListPosition = p++;
      r = r->Next;
    }
    if (!r) break;
    bucketRecords_[static_cast<std::size_t>(j)] = r;
    bucketPositions_[static_cast<std::size_t>(j)] = p;
    r->Item->ListPosition = p++;
    r = r->Next;
  }
  // Numbers the objects behind the last bucket start.
  for (; r; r = r->Next) r->Item->ListPosition = p++;
  indexValid_ = true;
  if (window_) window_->IndexedList = this;
}

void TScreenLList::ResetPositionIndex() {
  for (TScreenLListRec* r = first_; r; r = r->Next)
    if (r->Item) r->Item->ListPosition = -1;
  indexValid_ = false;
  if (window_ && window_->IndexedList == this) window_->IndexedList = nullptr;
}

void TScreenLList::EnableRecordBackPointers() {
  // Existing links are recorded in their objects because FindRecord stops searching once the flag
  // is on.
  for (TScreenLListRec* r = first_; r; r = r->Next)
    if (r->Item) r->Item->ListRecord = r;
  useBackPointers_ = true;
}

void TScreenLList::DisableRecordBackPointers() {
  for (TScreenLListRec* r = first_; r; r = r->Next)
    if (r->Item) r->Item->ListRecord = nullptr;
  useBackPointers_ = false;
}

const std::vector<TScreenObject*>& TScreenLList::Items() const {
  // Appends keep the revision: the links added follow the last one read.
  if (!itemsKept_ || itemsRevision_ != revision_) {
    items_.clear();
    itemsLast_ = nullptr;
    itemsRevision_ = revision_;
    itemsKept_ = true;
  }
  // After three objects were read and two appended, the walk starts behind the third and adds just
  // two. The reference returned is to the kept vector, whose contents a later call may change.
  if (items_.size() != static_cast<std::size_t>(count_))
    for (const TScreenLListRec* r = itemsLast_ ? itemsLast_->Next : first_; r; r = r->Next) {
      items_.push_back(r->Item);
      itemsLast_ = r;
    }
  return items_;
}

void TScreenLList::AssignTo(TScreenLList& destination) const {
  // Assigning a list to itself must stop here, or Clear would empty the source before it is
  // copied.
  if (&destination == this) return;
  destination.window_ = window_;
  destination.Clear();
  for (TScreenLListRec* r = first_; r; r = r->Next) destination.Add(r->Item, true);
}

}  // namespace ky
