// The undo stack of a diagram window and its records.
//
// The window pushes an entry for each object it removes (kind 1: the entry owns the object),
// each object it adds (kind 2) and each format change of an object (kind 3: the entry owns a
// small record that puts the old value back). Entries carry a group id so that one user
// action is undone as a whole. The stack limits itself by the memory its entries take,
// dropping whole groups from the old end; it trims only when a group is closed, so a group
// is never cut while it is being filled. The limit is the environment option
// UndoMemoryLimit (megabytes), read again at every push, pop and trim, and counted in 64
// bits (a limit of 2048 megabytes or more is a limit, not an overflow).
//
// Records are open for extension: a drawing class whose resize keeps more than a position
// adds its own TUndoFormatGeneric descendant.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>

#include "objects/KyObject.h"
#include "oneline/ScreenObject.h"

namespace ky {

class TNWin;
class TScreenObject;
class TMultiplePokeObject;

// Entry kinds.
inline constexpr std::uint8_t KyUndoRemoved = 1;
inline constexpr std::uint8_t KyUndoAdded = 2;
inline constexpr std::uint8_t KyUndoFormat = 3;

// ---- Records ----

class TUndoFormatGeneric {
 public:
  explicit TUndoFormatGeneric(TNWin* window) : Window(window) {}
  virtual ~TUndoFormatGeneric() = default;
  TUndoFormatGeneric(const TUndoFormatGeneric&) = delete;
  TUndoFormatGeneric& operator=(const TUndoFormatGeneric&) = delete;

  // Puts the old value back into the object (the object may change: a group record hands
  // back what it restored). False with the reason when it cannot.
  virtual bool Undo(TScreenObject*& object, std::string& error) = 0;
  // The bytes the record takes.
  virtual std::int64_t GetMemorySize() const { return sizeof(TUndoFormatGeneric); }

  TNWin* Window;
};

// A value of a format kind, put back through a selection group of the window holding the
// object (the group's setter of that type).
template <class V>
class TUndoFormatValue : public TUndoFormatGeneric {
 public:
  TUndoFormatValue(TNWin* window, int kind, V oldValue)
      : TUndoFormatGeneric(window), Kind(kind), OldValue(std::move(oldValue)) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override;

  int Kind;
  V OldValue;
};
using TUndoFormatInteger = TUndoFormatValue<std::int32_t>;
using TUndoFormatBoolean = TUndoFormatValue<bool>;
using TUndoFormatDouble = TUndoFormatValue<double>;
using TUndoFormatString = TUndoFormatValue<std::string>;
using TUndoFormatWideString = TUndoFormatValue<std::u16string>;

// The four font attributes, put back through the group's font setters.
class TUndoFormatFontName : public TUndoFormatGeneric {
 public:
  TUndoFormatFontName(TNWin* window, std::string oldName)
      : TUndoFormatGeneric(window), OldName(std::move(oldName)) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  std::string OldName;
};
class TUndoFormatFontHeight : public TUndoFormatGeneric {
 public:
  TUndoFormatFontHeight(TNWin* window, std::int16_t oldHeight)
      : TUndoFormatGeneric(window), OldHeight(oldHeight) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  std::int16_t OldHeight;
};
class TUndoFormatFontStyle : public TUndoFormatGeneric {
 public:
  TUndoFormatFontStyle(TNWin* window, std::uint8_t oldStyle)
      : TUndoFormatGeneric(window), OldStyle(oldStyle) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  std::uint8_t OldStyle;
};
class TUndoFormatFontColor : public TUndoFormatGeneric {
 public:
  TUndoFormatFontColor(TNWin* window, std::int32_t oldColor)
      : TUndoFormatGeneric(window), OldColor(oldColor) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  std::int32_t OldColor;
};

// The field (type and location) a field object shows.
class TUndoFormatFieldTypeBusLoc : public TUndoFormatGeneric {
 public:
  TUndoFormatFieldTypeBusLoc(TNWin* window, std::uint16_t fieldType, int location)
      : TUndoFormatGeneric(window), FieldType(fieldType), Location(location) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  std::uint16_t FieldType;
  int Location;
};

// A move: the old position (and a poke object's orientation).
class TUndoFormatMoveResizeGeneric : public TUndoFormatGeneric {
 public:
  TUndoFormatMoveResizeGeneric(TNWin* window, double oldX, double oldY, std::int16_t orientation)
      : TUndoFormatGeneric(window), OldX(oldX), OldY(oldY), Orientation(orientation) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  double OldX;
  double OldY;
  std::int16_t Orientation;
};

// A move or resize of a sized object: the position, then its width and height (kept as
// stored, so an undo after a zoom restores them exactly).
class TUndoFormatMoveResizeGraphic : public TUndoFormatMoveResizeGeneric {
 public:
  TUndoFormatMoveResizeGraphic(TNWin* window, double oldX, double oldY, std::int16_t orientation, double width,
                               double height)
      : TUndoFormatMoveResizeGeneric(window, oldX, oldY, orientation), OldWidth(width), OldHeight(height) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  double OldWidth;
  double OldHeight;
};

// A move, turn or scaling of a text: the position, then its rotation and text size.
class TUndoFormatMoveResizeText : public TUndoFormatMoveResizeGeneric {
 public:
  TUndoFormatMoveResizeText(TNWin* window, double oldX, double oldY, std::int16_t orientation,
                            std::int32_t rotation, std::int32_t textSize)
      : TUndoFormatMoveResizeGeneric(window, oldX, oldY, orientation), OldRotation(rotation), OldTextSize(textSize) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  std::int32_t OldRotation;
  std::int32_t OldTextSize;
};

// An edit of a polyline: a vertex inserted at the index (action 0), deleted there (1, the
// record holds where it was), moved (2, from where) or the whole line moved (3, from where).
class TUndoFormatMoveResizeLine : public TUndoFormatGeneric {
 public:
  TUndoFormatMoveResizeLine(TNWin* window, int index, int action, double x, double y)
      : TUndoFormatGeneric(window), Index(index), Action(action), X(x), Y(y) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this); }
  int Index;
  int Action;
  double X;
  double Y;
};

// One named field of one class, restored typed: the record refuses an object of another
// class ("Invalid class type"). Its size is the class's instance size plus the value's.
template <class T, class V>
class TUndoFieldValue : public TUndoFormatGeneric {
 public:
  TUndoFieldValue(TNWin* window, const T& object, V T::*field)
      : TUndoFormatGeneric(window),
        ObjectClass(&object.Class()),
        InstanceSize(object.GetInstanceSize()),
        Field(field),
        OldValue(object.*field) {}
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override;

  const TKyObjectClass* ObjectClass;
  std::int64_t InstanceSize;
  V T::*Field;
  V OldValue;
};
// Any field of plain value (the former record of raw bytes), a text field and a wide text
// field.
template <class T, class V>
using TUndoFormatGenericNonChar = TUndoFieldValue<T, V>;
template <class T>
using TUndoFormatStringNonChar = TUndoFieldValue<T, std::string>;
template <class T>
using TUndoFormatWideStringNonChar = TUndoFieldValue<T, std::u16string>;

// A grouping (Action not 0) or an ungrouping (Action 0) of a group object.
// The record of an ungrouping owns the dissolved group object (its members are back in the
// window) until it is undone; the record of a grouping refers to the group in the window.
class TUndoFormatGroup : public TUndoFormatGeneric {
 public:
  TUndoFormatGroup(TNWin* window, int action, TMultiplePokeObject* group)
      : TUndoFormatGeneric(window), Action(action), Group(group), OwnsGroup(action == 0) {}
  ~TUndoFormatGroup() override;
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override { return sizeof(*this) + 4; }
  int Action;
  TMultiplePokeObject* Group;

 private:
  bool OwnsGroup;
};

template <class T, class V>
bool TUndoFieldValue<T, V>::Undo(TScreenObject*& object, std::string& error) {
  if (!object || &object->Class() != ObjectClass) {
    error = "Invalid class type";
    return false;
  }
  static_cast<T*>(object)->*Field = OldValue;
  return true;
}

template <class T, class V>
std::int64_t TUndoFieldValue<T, V>::GetMemorySize() const {
  if constexpr (std::is_same_v<V, std::string>)
    return InstanceSize + static_cast<std::int64_t>(OldValue.size());
  else if constexpr (std::is_same_v<V, std::u16string>)
    return InstanceSize + 2 * static_cast<std::int64_t>(OldValue.size());
  else
    return InstanceSize + static_cast<std::int64_t>(sizeof(V));
}

// ---- The stack ----

struct TUndoStackRec {
  TScreenObject* Object = nullptr;
  std::uint8_t Kind = 0;
  std::int32_t GroupId = -1;
  std::unique_ptr<TUndoFormatGeneric> Payload;
  std::int64_t Size = 0;
  std::u16string Description;
};

class TUndoStack {
 public:
  // The capacity is kept, not used.
  TUndoStack(int capacity, bool disabled) : capacity_(capacity), disabled_(disabled) {}
  ~TUndoStack();
  TUndoStack(const TUndoStack&) = delete;
  TUndoStack& operator=(const TUndoStack&) = delete;

  // Pushes an entry and answers its group id; -1 when nothing was stored (stack disabled,
  // limit below one byte, no object). Not stored: a removed object gets ListPosition 999 for
  // its remover to free, a payload is freed. GroupId -1 opens a new group (and trims). With
  // a replaced object (a removed object replaced by its copy) every reference to it moves
  // to the object: entries, anchors and anchored lists.
  std::int32_t Push(TScreenObject* object, TScreenObject* replaced, std::uint8_t kind,
                    std::unique_ptr<TUndoFormatGeneric> payload, std::int32_t groupId,
                    const std::u16string& description);
  // Takes the newest entry when it belongs to the group (any group for -1, which then
  // becomes the entry's); the object and payload pass to the caller. 0 with a null object
  // when the stack is empty or the newest entry belongs to another group.
  std::uint8_t Pop(TScreenObject*& object, std::int32_t& groupId,
                   std::unique_ptr<TUndoFormatGeneric>& payload);
  TUndoFormatGeneric* PeekPayload() const;
  std::uint8_t TopKind() const;
  std::u16string TopDescription() const;
  bool IsEmpty() const { return entries_.empty(); }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  std::int32_t NewGroupId() { return nextGroupId_++; }
  // Inspection, for tests and diagnostics: entries from the newest on that share its group id.
  int TopGroupSize() const;
  // Drops whole groups from the old end while the total exceeds the limit.
  void Trim();
  void Disable() { disabled_ = true; }
  bool IsDisabled() const { return disabled_; }
  // Frees every entry (kind-1 objects detached first).
  void Clear();
  // Drops the entries that refer to an object its window frees outside the history (a
  // symbol deleted without undo): undoing them would reach a freed object.
  void Forget(const TScreenObject* object);

  // The limit in bytes: UndoMemoryLimit megabytes (read now).
  std::int64_t GetMemoryLimit() const;
  std::int64_t TotalSize() const { return totalSize_; }
  int Capacity() const { return capacity_; }
  const std::deque<TUndoStackRec>& Entries() const { return entries_; }

 private:
  static void FreeEntry(TUndoStackRec& entry);
  void Rewire(TScreenObject* replaced, TScreenObject* object);

  std::deque<TUndoStackRec> entries_;  // oldest first
  std::int32_t nextGroupId_ = 0;
  std::int64_t totalSize_ = 0;
  int capacity_;
  bool disabled_;
};

}  // namespace ky
