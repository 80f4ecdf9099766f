// TScreenLList: the ordered list of a window's screen objects. The order is the drawing
// order (first drawn first, at the back) and the file order, and objects refer to each other
// in files by position in it. For that the list can build a position index: at most 2000
// bucket starts spread evenly over the list and each object's cached ListPosition, so that
// the object at a position and the position of an object need neither a walk from the front
// nor a search.
//
// The window's list owns its objects; the selection (TGroup) derives from this class and
// never frees them. Links are owned by the list in both cases. ListPosition is one field of
// the object shared by every list that holds it: only one list at a time may hold a valid
// index (checked).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ky {

class TNWin;
class TScreenObject;
class TScreenLayer;

class TScreenLListRec {
 public:
  TScreenObject* Item = nullptr;
  TScreenLListRec* Next = nullptr;
  TScreenLListRec* Prev = nullptr;
};

class TScreenLList {
 public:
  static constexpr int kMaxBuckets = 2000;

  explicit TScreenLList(TNWin* window) : window_(window) {}
  virtual ~TScreenLList();
  TScreenLList(const TScreenLList&) = delete;
  TScreenLList& operator=(const TScreenLList&) = delete;

  TScreenLListRec* First() const { return first_; }
  TScreenLListRec* Last() const { return last_; }
  int Count() const { return count_; }
  bool IsEmpty() const { return first_ == nullptr; }
  TNWin* Window() const { return window_; }
  void SetWindow(TNWin* window) { window_ = window; }
  bool IndexValid() const { return indexValid_; }
  int BucketCount() const { return bucketCount_; }
  float BucketStep() const { return bucketStep_; }
  bool UsesBackPointers() const { return useBackPointers_; }
  // Counts the changes of the links other than appends (removals, insertions not at the
  // end, moves): what filed the objects in list order and saw this count still holds.
  std::uint64_t Revision() const { return revision_; }
  // On while the window reads a file into the list.
  bool Loading = false;

  // Frees every object (marked Detached first, so it paints nothing) and every link.
  virtual void Clear();
  // Appends; records an addition (undo kind 2) while the window has an undo group open.
  // Answers the new position. Unique is for the selection.
  virtual int Add(TScreenObject* object, bool unique);
  virtual int AddFirst(TScreenObject* object);
  // Unlinks the object (not freed); the link that followed, or null.
  virtual TScreenLListRec* Remove(TScreenObject* object, bool notify);

  // A new link directly after the link; null (no change) for a null object or link.
  TScreenLListRec* InsertAfter(TScreenObject* object, TScreenLListRec* link);
  TScreenLListRec* FindRecord(const TScreenObject* object) const;
  // Removes the link without freeing its object; the link that followed.
  TScreenLListRec* UnlinkRecord(TScreenLListRec* link);

  // Removes every object on the layer and answers how many. With the window recording
  // undo each goes to the undo stack in the window's undo group, moved to "Default Layer";
  // otherwise (or when the stack keeps nothing) it is freed.
  int DeleteObjectsOnLayer(const TScreenLayer* layer);

  // With a valid index the cached position (no membership test); else a walk, -1 absent.
  int PositionOf(const TScreenObject* object) const;
  TScreenObject* ItemAt(int position) const;
  void BringToFront(TScreenObject* object);
  void SendToBack(TScreenObject* object);
  // Objects whose ListPosition is 0 or above go to the front in ascending order of it
  // (equal ones keep their order); the others keep their order behind them.
  void MoveNumberedToFront();

  void BuildPositionIndex();
  void ResetPositionIndex();
  void EnableRecordBackPointers();
  void DisableRecordBackPointers();

  // Copies the window and every object (Add with unique) into the destination after
  // clearing it.
  void AssignTo(TScreenLList& destination) const;

  // The objects in order, kept between changes of the links: where the links lie apart in
  // memory a walk waits on each, and a paint of many objects reads them as an array.
  const std::vector<TScreenObject*>& Items() const;

  // Walks the objects in order.
  template <class F>
  void ForEach(F&& f) const {
    for (TScreenLListRec* r = first_; r; r = r->Next) f(r->Item);
  }

 protected:
  // Empties the links without touching the objects.
  void FreeLinks();
  TScreenLListRec* NewLink(TScreenObject* object);
  void LinkAtEnd(TScreenLListRec* link);
  void LinkAtFront(TScreenLListRec* link);
  void Detach(TScreenLListRec* link);

  TScreenLListRec* first_ = nullptr;
  TScreenLListRec* last_ = nullptr;
  int count_ = 0;
  bool indexValid_ = false;
  std::array<TScreenLListRec*, kMaxBuckets> bucketRecords_{};
  std::array<std::int32_t, kMaxBuckets> bucketPositions_{};
  int bucketCount_ = 0;
  float bucketStep_ = 1.0F;
  TNWin* window_ = nullptr;
  bool useBackPointers_ = false;
  std::uint64_t revision_ = 0;
  // What Items answers: the objects up to the last link read, at the revision then.
  mutable std::vector<TScreenObject*> items_;
  mutable const TScreenLListRec* itemsLast_ = nullptr;
  mutable std::uint64_t itemsRevision_ = 0;
  mutable bool itemsKept_ = false;
};

}  // namespace ky
