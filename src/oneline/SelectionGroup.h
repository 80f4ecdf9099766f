// TGroup: the selection of a diagram window, an ordered set of references to objects of the
// window's object list (it never owns them). It fans Edit-mode actions out to its members
// (mouse events, moves, alignment, formats), computes the pixel rectangle that covers the
// selection, lays out the members' selection handles, tells the window's observers when the
// selection becomes empty or non-empty, and turns a selection into one group object and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "oneline/ScreenObject.h"
#include "oneline/ScreenObjectList.h"

namespace ky {

class TKyObjectClass;
class TOnelineWriter;

class TGroup : public TScreenLList {
 public:
  explicit TGroup(TNWin* window) : TScreenLList(window) {}
  ~TGroup() override;

  // Members in Edit mode go back to idle, their handles count as not drawn; the links go,
  // not the objects; then the selection-changed notice.
  void Clear() override;
  // Appends unless Unique and already a member (with undo recording off meanwhile); the
  // first member sends the selection-changed notice. -1 when nothing was appended.
  int Add(TScreenObject* object, bool unique) override;
  // The notice goes out when the group runs empty and Notify is set.
  TScreenLListRec* Remove(TScreenObject* object, bool notify) override;
  // The empty group record of the file: one int16 0.
  virtual void WriteToStream(TOnelineWriter& writer) const;

  TScreenObject* Current() const { return current_; }
  bool NotifyMainWindow = true;
  bool SnapSuspended = false;

  // Clears (without a notice) and adds the object: exactly one notice for the new selection.
  // The area of the old selection is repainted first.
  void SelectOnly(TScreenObject* object);
  void SelectOnlyNoRedraw(TScreenObject* object);
  void ClearAndRedraw();
  // Adds every object anchored to a member.
  void AddAnchoredObjects(bool useIndex);

  // ---- Geometry ----
  // The pixel rectangle of the members (and with WithAnchored their anchored objects and
  // theirs), inflated by the largest thickness plus 7 and clamped to +-15000. With Fresh the
  // result starts anew; false when nothing gave a rectangle then.
  bool GetBounds(bool fresh, TIntRect& rect, bool withAnchored) const;
  // Has the window repaint the covering rectangle.
  void Redraw(bool flag) const;
  // The union of the poke members' world boxes; false when there is none.
  bool GetPokeExtent(double& xMin, double& xMax, double& yMax, double& yMin) const;
  // Sets the window's handle colours by its background and answers the handle squares of
  // every member that shows handles.
  std::vector<TOnelineHandleSquare> DrawSelectionHandles() const;

  // ---- Moving ----
  void BeginMove(TIntRect& rect, bool markLineEnds);
  void EndMove(TIntRect& rect, bool redraw);
  void MoveBy(bool snap, double dx, double dy);
  void DragStep(std::uint32_t shift, int px, int py);
  // Horizontal: 0 none, 1 left sides, 2 centres, 3 right sides, 4 space equally; vertical the
  // same with tops and bottoms.
  void Align(int horizontal, int vertical, bool snapX, bool snapY);

  // ---- Events ----
  // Codes: 0 mouse down, 1 mouse up, 2 and 4 periodic drag events, 5 mouse move in a
  // right-button drag, 6 double click, 7 mouse move.
  void DispatchEvent(int code, std::uint32_t shift, int px, int py);
  void RightButtonDown(std::uint32_t shift, int px, int py);
  void RightButtonUp(std::uint32_t shift, int px, int py);
  // The edit state all members share; 255 when they differ or the group is empty.
  int CommonEditState() const;

  // ---- Queries ----
  bool ContainsCaseBoundObject() const;
  int CountOfClass(const TKyObjectClass& cls) const;
  bool HasMemberOfClass(const TKyObjectClass& cls) const { return CountOfClass(cls) > 0; }
  void CollectFieldObjectClasses(std::vector<const TKyObjectClass*>& classes) const;
  std::int32_t MinThickness() const;
  std::uint32_t CommonShapeMask() const;

  // ---- Formats over the members ----
  void SetFormatInteger(std::int32_t value, int kind);
  void SetFormatDouble(int kind, double value);
  void SetFormatBoolean(bool value, int kind);
  void SetFormatString(const std::string& value, int kind);
  void SetFormatWideString(const std::u16string& value, int kind);
  void ApplyFontName(const std::string& name);
  void ApplyFontSize(std::int16_t height);
  void ApplyFontStyle(std::uint8_t style, std::uint8_t change);
  void ApplyFontColor(std::int32_t colour);
  void SetFieldTypeAndBusLoc(std::uint16_t fieldType, int location);

  // ---- Grouping ----
  // Two or more members become one group object in the first member's place; refused (with
  // the message) when a member is bound to a case record. True when grouped.
  bool GroupSelection();
  // Dissolves every group object of the selection into its members.
  void UngroupSelection();

 private:
  void Notify() const;

  TScreenObject* current_ = nullptr;
};

}  // namespace ky
