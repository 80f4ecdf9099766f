/*
 * Keeps the objects selected in a diagram window as a linked list and carries out on all of them
 * what is asked of the selection: moving, aligning, mouse events, reading and setting formats,
 * grouping and ungrouping. Moves run between BeginMove and EndMove, which share the repaint
 * rectangle, the suspended grid snap and the marks on anchored objects. Format queries reduce the
 * members' answers to one value plus a sign of whether they agree. The window may be null, so code
 * that needs it tests for it first. Loops whose calls can change the list work on a copy of the
 * members.
 */
#include "oneline/SelectionGroup.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr int kBoundsClamp = 15000;
constexpr int kHandleMargin = 7;

// Extends the rectangle by another by its edges: a line (a rectangle without width or height)
// counts too, which a plain union of rectangles would drop.
void MergeRect(TIntRect& into, const TIntRect& r) {
  into.Left = std::min(into.Left, r.Left);
  into.Top = std::min(into.Top, r.Top);
  into.Right = std::max(into.Right, r.Right);
  into.Bottom = std::max(into.Bottom, r.Bottom);
}

// The grid point nearest to a value (selection moves snap regardless of the window switch,
// which a move of several objects holds off meanwhile).
double SnapToSpacing(double v, float spacing) {
  // A spacing of zero returns the value unchanged, which also avoids the division. Halves go to
  // the even multiple under the default rounding mode: with a spacing of 10, 25 becomes 20 and 35
  // becomes 40.
  return spacing > 0 ? std::nearbyint(v / spacing) * spacing : v;
}

// Red is in the low byte. Lightness is the mean of the largest and smallest channel on a scale of
// 0 to 1: 0x808080 gives 256 / 510 = 0.502 and is light, 0x7F7F7F gives 254 / 510 = 0.498 and is
// dark.
bool IsLight(std::int32_t colour) {
  const int r = colour & 0xFF;
  const int g = (colour >> 8) & 0xFF;
  const int b = (colour >> 16) & 0xFF;
  return (std::max({r, g, b}) + std::min({r, g, b})) / 510.0 >= 0.5;
}

}  // namespace

// The window is not told about a selection that is going away. Clear still writes to each member,
// so the members must be alive when the group is destroyed.
TGroup::~TGroup() {
  const bool notify = NotifyMainWindow;
  NotifyMainWindow = false;
  TGroup::Clear();
  NotifyMainWindow = notify;
}

void TGroup::Notify() const {
  if (NotifyMainWindow && window_) window_->NotifySelectionChanged(3);
}

void TGroup::Clear() {
  for (TScreenLListRec* r = first_; r; r = r->Next) {
    TScreenObject* object = r->Item;
    if (!object) continue;
    // An object in run mode keeps that mode; any other mode, such as dragging, goes back to idle.
    if (object->Mode != KyOnelineRunMode) object->Mode = KyObjectModeIdle;
    object->HandlesDrawn = false;
  }
  // The members are reset before this, because afterwards there are no links left to reach them
  // by.
  FreeLinks();
  current_ = nullptr;
  Notify();
}

// Returns the 0-based position of the new member, or -1 for null and for an object that unique
// keeps from being added twice. Such a duplicate still becomes the current object.
int TGroup::Add(TScreenObject* object, bool unique) {
  if (!object) return -1;
  bool recording = false;
  // Undo recording is held off while the object is linked in and put back below to what it was, so
  // a caller that had it off does not find it on.
  if (window_) {
    recording = window_->UndoRecording;
    window_->UndoRecording = false;
  }
  int position = -1;
  // The count is taken before this object is added, so the flag is first set for the fifth member.
  object->SkipOverlapCheck = count_ > 3;
  if (!(unique && PositionOf(object) >= 0)) {
    TScreenLListRec* link = NewLink(object);
    LinkAtEnd(link);
    ++count_;
    if (useBackPointers_) object->ListRecord = link;
    // The count has already gone up, so the first member gets position 0. Keeping the index
    // current here lets AddAnchoredObjects add members while it relies on ListPosition.
    if (indexValid_) object->ListPosition = count_ - 1;
    position = count_ - 1;
  }
  current_ = object;
  if (window_) window_->UndoRecording = recording;
  // Only the step from an empty selection to one member is reported; further additions are silent.
  if (position >= 0 && count_ == 1) Notify();
  return position;
}

// Null means either that the object was not a member or that no link follows it. The window is
// told only when the last member leaves and the caller asked for it.
TScreenLListRec* TGroup::Remove(TScreenObject* object, bool notify) {
  if (current_ == object) current_ = nullptr;
  TScreenLListRec* link = FindRecord(object);
  if (!link) return nullptr;
  TScreenLListRec* next = UnlinkRecord(link);
  if (!first_ && notify) Notify();
  return next;
}

// Writes a single zero whatever the group holds, so the selection itself is not stored.
void TGroup::WriteToStream(TOnelineWriter& writer) const { writer.Int16(0); }

// Clear runs silently and Add then reports the single new member, so a replaced selection gives
// the window one notification and not two.
void TGroup::SelectOnlyNoRedraw(TScreenObject* object) {
  const bool notify = NotifyMainWindow;
  NotifyMainWindow = false;
  Clear();
  NotifyMainWindow = notify;
  Add(object, true);
}

void TGroup::SelectOnly(TScreenObject* object) {
  // Must come before the list is replaced: the area to repaint is worked out from the old members.
  Redraw(false);
  SelectOnlyNoRedraw(object);
}

void TGroup::ClearAndRedraw() {
  ResetPositionIndex();
  Redraw(false);
  Clear();
}

void TGroup::AddAnchoredObjects(bool useIndex) {
  if (useIndex) BuildPositionIndex();
  // Add appends to the list, so the loop runs over a copy. Objects anchored to the newly added
  // ones are therefore not followed: only one level of anchoring is taken in.
  std::vector<TScreenObject*> members;
  ForEach([&members](TScreenObject* o) { members.push_back(o); });
  for (TScreenObject* member : members) {
    for (TScreenObject* anchored : member->GetAnchoredList()) {
      // With the index built, membership is a look at ListPosition instead of a search through the
      // list. Add updates that position, so an object met twice is still added only once.
      const bool isMember = useIndex ? anchored->ListPosition >= 0 : FindRecord(anchored) != nullptr;
      if (!isMember) Add(anchored, false);
    }
  }
  if (useIndex) ResetPositionIndex();
}

// ---- Geometry ----

bool TGroup::GetBounds(bool fresh, TIntRect& rect, bool withAnchored) const {
  // When fresh is false the caller's rectangle counts as a starting area and is extended, and the
  // answer is true even if no member has bounds.
  bool started = !fresh;
  int thickest = 0;
  auto take = [&](const TScreenObject* object) {
    TIntRect r;
    if (object->GetBoundsRect(r)) {
      if (!started)
        rect = r;
      else
        MergeRect(rect, r);
      started = true;
    }
    // Thickness counts even for an object that gave no rectangle.
    thickest = std::max<int>(thickest, object->Thickness);
  };
  for (TScreenLListRec* link = first_; link; link = link->Next) {
    take(link->Item);
    if (!withAnchored) continue;
    // Two levels of anchored objects are included, the same depth that BeginMove marks as moving
    // along.
    for (const TScreenObject* anchored : link->Item->GetAnchoredList()) {
      take(anchored);
      for (const TScreenObject* second : anchored->GetAnchoredList()) take(second);
    }
  }
  if (!started) return false;
  // The margin covers half-outside strokes and handles alike: a thickest line of 4 widens each
  // side by 11. The clamp comes after the widening, so no edge ends up beyond 15000 either way.
  const int grow = thickest + kHandleMargin;
  auto clamp = [](int v) { return std::clamp(v, -kBoundsClamp, kBoundsClamp); };
  rect.Left = clamp(rect.Left - grow);
  rect.Top = clamp(rect.Top - grow);
  rect.Right = clamp(rect.Right + grow);
  rect.Bottom = clamp(rect.Bottom + grow);
  return true;
}

// Includes the anchored objects, and does nothing when no object has bounds.
void TGroup::Redraw(bool flag) const {
  TIntRect rect;
  if (window_ && GetBounds(true, rect, true)) window_->RepaintRect(rect, flag);
}

// Members that are not TPokeObject are passed over. If there is none at all the four results are
// left untouched, so the caller must look at the return value.
bool TGroup::GetPokeExtent(double& xMin, double& xMax, double& yMax, double& yMin) const {
  bool found = false;
  for (TScreenLListRec* link = first_; link; link = link->Next) {
    const auto* poke = dynamic_cast<const TPokeObject*>(link->Item);
    if (!poke) continue;
    if (!found) {
      xMin = poke->XMIN;
      xMax = poke->XMAX;
      yMax = poke->YMAX;
      yMin = poke->YMIN;
      found = true;
    } else {
      xMin = std::min(xMin, poke->XMIN.Value());
      xMax = std::max(xMax, poke->XMAX.Value());
      yMax = std::max(yMax, poke->YMAX.Value());
      yMin = std::min(yMin, poke->YMIN.Value());
    }
  }
  return found;
}

std::vector<TOnelineHandleSquare> TGroup::DrawSelectionHandles() const {
  std::vector<TOnelineHandleSquare> squares;
  if (!first_ || !window_) return squares;
  // The window's handle colours are chosen anew on each call, before any member is asked for its
  // squares, so that handles stand out from the background.
  if (IsLight(window_->BackgroundColor))
    window_->HandleColors = {0xC0C0C0, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x00FF00};
  else
    window_->HandleColors = {0x808080, 0x000000, 0xFFFFFF, 0x000000, 0x008000};
  for (TScreenLListRec* link = first_; link; link = link->Next) {
    TScreenObject* object = link->Item;
    // Handles are given only to members that are idle or being dragged; those that are hidden,
    // unselectable through their layer, not drawn, or out of view when only the view is drawn are
    // skipped.
    const bool editing = object->Mode == KyObjectModeIdle || object->Mode == KyObjectModeDragging;
    if (!editing || !object->IsLayerVisible() || !object->IsSelectableByLayer() ||
        !object->DrawEnabled || (window_->DrawOnlyInView && !object->IsInView()))
      continue;
    std::vector<TOnelineHandleSquare> own = object->RedrawSelectionHandles(false);
    squares.insert(squares.end(), own.begin(), own.end());
  }
  return squares;
}

// ---- Moving ----

void TGroup::BeginMove(TIntRect& rect, bool markLineEnds) {
  // With several members, each snapping by itself would change their distances from one another.
  // SnapSuspended records that the switch was on, so EndMove does not turn on a snap the user had
  // off.
  if (count_ > 1 && window_ && window_->SnapToGrid) {
    window_->SnapToGrid = false;
    SnapSuspended = true;
  }
  // The area before the move; EndMove joins it with the area afterwards, so the caller has to pass
  // the same rectangle to both.
  GetBounds(true, rect, true);
  // Clearing is a pass of its own. If A and B are both selected and B is anchored to A, a single
  // pass would mark B while handling A and wipe the mark when B's turn came.
  ForEach([](TScreenObject* o) { o->SetMovedWithAnchor(false); });
  ForEach([](TScreenObject* o) {
    for (TScreenObject* anchored : o->GetAnchoredList()) {
      // Marked objects travel with their anchor. The move loops skip them, since otherwise they
      // would be shifted twice.
      anchored->SetMovedWithAnchor(true);
      for (TScreenObject* second : anchored->GetAnchoredList()) second->SetMovedWithAnchor(true);
    }
  });
  ForEach([markLineEnds](TScreenObject* o) {
    // Flag 1 marks a line that is itself selected. Below, 2 and 4 tell an anchored line which of
    // its two anchors is moving; a line with both ends on the same object gets both.
    if (o->GetFormatSource()->IsLine()) o->GetFormatSource()->AddLineMoveFlags(1);
    if (!markLineEnds) return;
    for (TScreenObject* anchored : o->GetAnchoredList()) {
      if (!anchored->IsLine()) continue;
      if (anchored->GetAnchorObject() == o) anchored->AddLineMoveFlags(2);
      if (anchored->GetSecondAnchorObject() == o) anchored->AddLineMoveFlags(4);
    }
  });
}

// Undoes what BeginMove set, and must follow it on every path, or the grid snap would stay off and
// line flags would carry over into the next move.
void TGroup::EndMove(TIntRect& rect, bool redraw) {
  ForEach([](TScreenObject* o) {
    if (o->GetFormatSource()->IsLine()) o->GetFormatSource()->ClearLineMoveFlags();
    for (TScreenObject* anchored : o->GetAnchoredList())
      if (anchored->IsLine()) anchored->ClearLineMoveFlags();
  });
  if (SnapSuspended) {
    if (window_) window_->SnapToGrid = true;
    SnapSuspended = false;
  }
  if (redraw && window_) {
    TIntRect after;
    // Joining the old and the new area makes one repaint both erase the objects where they were
    // and draw them where they are.
    if (GetBounds(true, after, true)) MergeRect(rect, after);
    window_->RepaintRect(rect, false);
  }
}

void TGroup::MoveBy(bool snap, double dx, double dy) {
  if (!first_ || (dx == 0 && dy == 0)) return;
  TIntRect rect;
  BeginMove(rect, true);
  // Without a window the spacing is 0, which SnapToSpacing treats as no grid.
  const float gridX = window_ ? window_->GridX : 0;
  const float gridY = window_ ? window_->GridY : 0;
  const bool many = count_ > 3;
  ForEach([&](TScreenObject* o) {
    if (o->GetMovedWithAnchor()) return;
    double x = o->GetX() + dx;
    double y = o->GetY() + dy;
    if (snap) {
      // The resulting position is snapped, not the distance: x = 12 moved by 5 on a grid of 10
      // gives 17 and lands on 20.
      x = SnapToSpacing(x, gridX);
      y = SnapToSpacing(y, gridY);
    }
    o->SkipOverlapCheck = many;
    o->MoveTo(true, false, x, y);
  });
  EndMove(rect, true);
}

// One step of dragging with the mouse. Each object works out its own move from the pointer
// position and reports through own whether it needs a repaint; one such answer is enough to
// repaint the whole area.
void TGroup::DragStep(std::uint32_t shift, int px, int py) {
  TIntRect rect;
  BeginMove(rect, false);
  bool redraw = false;
  const bool few = count_ < 4;
  ForEach([&](TScreenObject* o) {
    if (o->GetMovedWithAnchor()) return;
    bool own = false;
    o->MouseDrag(shift, px, py, own);
    redraw = redraw || own;
    // Add sets this flag according to the count at that time, so a selection of fewer than four
    // clears it again.
    if (few) o->SkipOverlapCheck = false;
  });
  EndMove(rect, redraw);
}

// The choices for each axis are 0 leave alone, 1 low side, 2 centre, 3 high side and 4 spread the
// centres evenly. Only TPokeObject members take part, and at least two are needed.
void TGroup::Align(int horizontal, int vertical, bool snapX, bool snapY) {
  std::vector<TPokeObject*> pokes;
  ForEach([&pokes](TScreenObject* o) {
    if (auto* p = dynamic_cast<TPokeObject*>(o)) pokes.push_back(p);
  });
  if (pokes.size() < 2 || (horizontal == 0 && vertical == 0)) return;
  TIntRect rect;
  BeginMove(rect, true);

  // The edge or centre of a member along an axis by the choice (1 low side, 2 centre, 3 high
  // side).
  auto edge = [](const TPokeObject* p, int choice, bool xAxis) {
    const double low = xAxis ? p->XMIN : p->YMAX;   // left, top
    const double high = xAxis ? p->XMAX : p->YMIN;  // right, bottom
    if (choice == 1) return low;
    if (choice == 3) return high;
    return xAxis ? p->GetCenterX() : p->GetCenterY();
  };
  auto targets = [&](int choice, bool xAxis) {
    std::vector<double> target(pokes.size(), 0);
    if (choice == 0) return target;
    // The outermost centres keep their place and the others are spaced between them: centres 0, 10
    // and 40 give a spacing of 20 and targets 0, 20 and 40. The sort works on indexes so that each
    // target can be written back at its member's own place, and equal centres keep the selection
    // order.
    if (choice == 4) {
      std::vector<std::size_t> order(pokes.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return edge(pokes[a], 2, xAxis) < edge(pokes[b], 2, xAxis);
      });
      const double first = edge(pokes[order.front()], 2, xAxis);
      const double last = edge(pokes[order.back()], 2, xAxis);
      const double spacing = (last - first) / static_cast<double>(pokes.size() - 1);
      for (std::size_t rank = 0; rank < order.size(); ++rank)
        target[order[rank]] = first + static_cast<double>(rank) * spacing;
      return target;
    }
    // The common line is the mean of the members' edges: left edges at 10, 20 and 60 align at 30.
    // Members carried by an anchor do not count, as they are not placed here.
    double sum = 0;
    int n = 0;
    for (const TPokeObject* p : pokes) {
      if (p->GetMovedWithAnchor()) continue;
      sum += edge(p, choice, xAxis);
      ++n;
    }
    // If every member is carried by an anchor there is nothing to average; the 0 is then never
    // used, because the loop below skips them all.
    std::fill(target.begin(), target.end(), n > 0 ? sum / n : 0);
    return target;
  };
  // Both sets of targets are worked out before the first MoveTo, so moving one member cannot shift
  // the line for the next.
  const std::vector<double> tx = targets(horizontal, true);
  const std::vector<double> ty = targets(vertical, false);
  for (std::size_t i = 0; i < pokes.size(); ++i) {
    TPokeObject* p = pokes[i];
    if (p->GetMovedWithAnchor()) continue;
    // Spreading is a matter of centres, so choice 4 measures its offset from the centre.
    const int hChoice = horizontal == 4 ? 2 : horizontal;
    const int vChoice = vertical == 4 ? 2 : vertical;
    // The offset from edge to target is added to X and Y, so it does not matter where in the
    // object that point lies.
    const double ox = horizontal != 0 ? tx[i] - edge(p, hChoice, true) : 0;
    const double oy = vertical != 0 ? ty[i] - edge(p, vChoice, false) : 0;
    double x = p->X + ox;
    double y = p->Y + oy;
    // Snapping acts on the object's position after the offset, also on an axis whose choice is 0,
    // so edges may end up slightly off the common line.
    if (snapX && window_) x = SnapToSpacing(x, window_->GridX);
    if (snapY && window_) y = SnapToSpacing(y, window_->GridY);
    p->MoveTo(true, false, x, y);
  }
  EndMove(rect, true);
}

// ---- Events ----

void TGroup::DispatchEvent(int code, std::uint32_t shift, int px, int py) {
  // The handlers may change the selection, so the walk goes over a copy and not over the live
  // links.
  std::vector<TScreenObject*> members;
  ForEach([&members](TScreenObject* o) { members.push_back(o); });
  for (TScreenObject* o : members) {
    switch (code) {
      case 0: o->MouseDown(TKyMouseButton::Left, shift, px, py); break;
      case 1: o->MouseUp(TKyMouseButton::Left, shift, px, py); break;
      // These codes share one handler, which is told which of them it was. Codes not listed, such
      // as 3, are ignored.
      case 2:
      case 4:
      case 5: o->DragTick(code, shift, px, py); break;
      case 6: o->DoubleClick(shift, px, py); break;
      case 7: o->MouseMove(shift, px, py); break;
      default: break;
    }
  }
}

// A single member handles the press itself. For several, the window shows its selection menu,
// unless Shift is held or the common edit state is at or above run mode.
void TGroup::RightButtonDown(std::uint32_t shift, int px, int py) {
  if (count_ == 1) {
    first_->Item->RightButtonDown(TKyMouseButton::Right, shift, px, py);
    return;
  }
  if (count_ == 0 || (shift & KyShiftKey) != 0 || CommonEditState() >= KyOnelineRunMode) return;
  if (window_) window_->PopupSelectionMenu(px, py);
}

void TGroup::RightButtonUp(std::uint32_t shift, int px, int py) {
  if (count_ == 1) first_->Item->RightButtonUp(TKyMouseButton::Right, shift, px, py);
}

// Returns the mode all members share, or 255 when the selection is empty or the modes differ.
int TGroup::CommonEditState() const {
  if (!first_) return 255;
  const int mode = first_->Item->Mode;
  for (TScreenLListRec* link = first_->Next; link; link = link->Next)
    if (link->Item->Mode != mode) return 255;
  return mode;
}

// ---- Queries ----

bool TGroup::ContainsCaseBoundObject() const {
  for (TScreenLListRec* link = first_; link; link = link->Next)
    if (link->Item->IsCaseBound()) return true;
  return false;
}

// Compares class objects by address, so an object of a derived class is not counted.
int TGroup::CountOfClass(const TKyObjectClass& cls) const {
  int n = 0;
  for (TScreenLListRec* link = first_; link; link = link->Next)
    if (&link->Item->Class() == &cls) ++n;
  return n;
}

// Each class appears once, in the order its first member was selected; the list passed in is
// emptied first.
void TGroup::CollectFieldObjectClasses(std::vector<const TKyObjectClass*>& classes) const {
  classes.clear();
  for (TScreenLListRec* link = first_; link; link = link->Next) {
    if (!link->Item->OffersFieldTypeBusLocs()) continue;
    const TKyObjectClass* cls = &link->Item->Class();
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
  }
}

std::int32_t TGroup::MinThickness() const {
  // The search starts at 1, so the result is never above 1: members can only lower it.
  std::int32_t least = 1;
  for (TScreenLListRec* link = first_; link; link = link->Next)
    if (link->Item->SupportsFormatKind(KyFormatThickness))
      least = std::min(least, link->Item->GetMinThickness());
  return least;
}

// Keeps only the shapes every member allows: 0x00F and 0x03C leave 0x00C. All members narrow the
// mask, also those without a shape style, but if none supports that kind the answer is 0.
std::uint32_t TGroup::CommonShapeMask() const {
  bool any = false;
  std::uint32_t mask = 0xFFF;
  for (TScreenLListRec* link = first_; link; link = link->Next) {
    if (link->Item->SupportsFormatKind(KyFormatShapeStyle)) any = true;
    mask &= link->Item->GetKindMask();
  }
  return any ? mask : 0;
}

// ---- Formats ----

bool TGroup::SupportsKind(int kind) const {
  for (TScreenLListRec* r = first_; r; r = r->Next)
    if (r->Item->SupportsFormatKind(kind)) return true;
  return false;
}

namespace {

template <class V, class Get>
bool CommonValue(const TScreenLList& list, V& value, Get get) {
  // The first answer is written to value even when later ones differ: 3, 3, 5 gives value 3 and
  // returns false. If no member answers, value keeps what the caller put there and the result is
  // also false.
  bool answered = false;
  bool same = true;
  V first = value;
  list.ForEach([&](const TScreenObject* o) {
    // A member the kind does not apply to answers without touching the value.
    V v = first;
    if (!get(o, v)) return;
    if (!answered) {
      first = v;
      answered = true;
    } else if (!(v == first)) {
      same = false;
    }
  });
  if (answered) value = first;
  return answered && same;
}

}  // namespace

// The kind is checked before the getter is called, so a member that does not support it has no say
// in whether the values agree.
bool TGroup::CommonInteger(int kind, std::int32_t& value) const {
  return CommonValue(*this, value, [kind](const TScreenObject* o, std::int32_t& v) {
    return o->SupportsFormatKind(kind) && o->GetFormatInteger(kind, v);
  });
}

bool TGroup::CommonDouble(int kind, double& value) const {
  return CommonValue(*this, value, [kind](const TScreenObject* o, double& v) {
    return o->SupportsFormatKind(kind) && o->GetFormatDouble(kind, v);
  });
}

bool TGroup::CommonBoolean(int kind, bool& value) const {
  return CommonValue(*this, value, [kind](const TScreenObject* o, bool& v) {
    return o->SupportsFormatKind(kind) && o->GetFormatBoolean(kind, v);
  });
}

bool TGroup::CommonText(int kind, std::string& value) const {
  // Cleared so that the caller gets empty text, not its old one, when no member answers.
  value.clear();
  return CommonValue(*this, value, [kind](const TScreenObject* o, std::string& v) {
    return o->SupportsFormatKind(kind) && o->GetFormatString(kind, v);
  });
}

bool TGroup::CommonWideText(int kind, std::u16string& value) const {
  value.clear();
  return CommonValue(*this, value, [kind](const TScreenObject* o, std::u16string& v) {
    return o->SupportsFormatKind(kind) && o->GetFormatWideString(kind, v);
  });
}

bool TGroup::CommonFontName(std::string& name, bool& allEqual) const {
  bool first = true;
  allEqual = true;
  bool any = false;
  // The call stands to the left of || so that every member is asked; the other way round the walk
  // would stop comparing after the first yes. The variable first is shared by all calls.
  ForEach([&](const TScreenObject* o) { any = o->CollectFontName(first, name, allEqual) || any; });
  return any;
}

bool TGroup::CommonFontSize(std::int16_t& pixelHeight, int& points, bool& pointsEqual,
                            bool& pixelsEqual) const {
  bool first = true;
  pointsEqual = true;
  pixelsEqual = true;
  bool any = false;
  ForEach([&](const TScreenObject* o) {
    // CollectFontSize takes the pixel flag before the point flag, the reverse of this method's own
    // parameters; both are bool, so a mix-up would compile.
    any = o->CollectFontSize(first, pixelHeight, points, pixelsEqual, pointsEqual) || any;
  });
  return any;
}

bool TGroup::CommonFontStyle(std::uint8_t& style, std::uint8_t& equalMask) const {
  bool first = true;
  // All four styles start out as equal, and the members get the mask to update.
  equalMask = KyFontBold | KyFontItalic | KyFontUnderline | KyFontStrikeout;
  bool any = false;
  ForEach([&](const TScreenObject* o) { any = o->CollectFontStyle(first, style, equalMask) || any; });
  return any;
}

bool TGroup::CommonFontColor(std::int32_t& colour, bool& allEqual) const {
  bool first = true;
  allEqual = true;
  bool any = false;
  ForEach([&](const TScreenObject* o) { any = o->CollectFontColor(first, colour, allEqual) || any; });
  return any;
}

bool TGroup::CommonFieldTypeAndBusLoc(const TKyObjectClass& cls, std::uint16_t& fieldType,
                                      int& location) const {
  bool answered = false;
  bool same = true;
  ForEach([&](const TScreenObject* o) {
    // Only members of exactly this class that offer a variable name are compared.
    if (&o->Class() != &cls || !o->SupportsFormatKind(KyFormatVariableName)) return;
    std::uint16_t ft = 0;
    int loc = 0;
    o->GetSGFieldTypeAndBusloc(ft, loc);
    if (!answered) {
      fieldType = ft;
      location = loc;
      answered = true;
    } else if (ft != fieldType || loc != location) {
      same = false;
    }
  });
  return answered && same;
}

void TGroup::SetFormatInteger(std::int32_t value, int kind) {
  ForEach([&](TScreenObject* o) { o->SetFormatInteger(value, kind); });
}
void TGroup::SetFormatDouble(int kind, double value) {
  ForEach([&](TScreenObject* o) { o->SetFormatDouble(kind, value); });
}
void TGroup::SetFormatBoolean(bool value, int kind) {
  // Many objects anchoring at once look their anchors up together, once, afterwards.
  const bool bulk = kind == KyFormatAnchored && value && count_ > 20 && window_;
  const bool anchoring = bulk && window_->AutomaticAnchoring;
  if (bulk) window_->AutomaticAnchoring = false;
  ForEach([&](TScreenObject* o) { o->SetFormatBoolean(value, kind); });
  if (bulk) {
    // The switch gets its old state back before the lookup, and the lookup is done only if it was
    // on.
    window_->AutomaticAnchoring = anchoring;
    if (anchoring)
      ForEach([](TScreenObject* o) {
        if (o->IsAnchored()) o->SetAnchorFromList();
      });
    window_->Refresh();
  }
}
void TGroup::SetFormatString(const std::string& value, int kind) {
  ForEach([&](TScreenObject* o) { o->SetFormatString(value, kind); });
}
void TGroup::SetFormatWideString(const std::u16string& value, int kind) {
  ForEach([&](TScreenObject* o) { o->SetFormatWideString(value, kind); });
}
void TGroup::ApplyFontName(const std::string& name) {
  ForEach([&](TScreenObject* o) { o->ApplyFontName(name); });
}
void TGroup::ApplyFontSize(std::int16_t height) {
  ForEach([&](TScreenObject* o) { o->ApplyFontSize(height); });
}
void TGroup::ApplyFontStyle(std::uint8_t style, std::uint8_t change) {
  ForEach([&](TScreenObject* o) { o->ApplyFontStyle(style, change); });
}
void TGroup::ApplyFontColor(std::int32_t colour) {
  ForEach([&](TScreenObject* o) { o->ApplyFontColor(colour); });
}
void TGroup::SetFieldTypeAndBusLoc(const TKyObjectClass& cls, std::uint16_t fieldType, int location) {
  ForEach([&](TScreenObject* o) {
    if (&o->Class() != &cls || !o->SupportsFormatKind(KyFormatVariableName)) return;
    // The old field and location are read and recorded before the new ones are set, as they cannot
    // be recovered later. Each changed member gets its own undo record.
    if (window_ && window_->UndoRecording) {
      std::uint16_t oldType = 0;
      int oldLocation = 0;
      o->GetSGFieldTypeAndBusloc(oldType, oldLocation);
      window_->AddUndoRecord(o, KyUndoFormat,
                             std::make_unique<TUndoFormatFieldTypeBusLoc>(window_, oldType, oldLocation));
    }
    o->SetSGFieldTypeAndBusloc(fieldType, location);
  });
}

// ---- Grouping ----

bool TGroup::GroupSelection() {
  if (count_ < 2 || !window_) return false;
  // The selection is refused as a whole, with a message, before anything has been changed.
  if (ContainsCaseBoundObject()) {
    constexpr const char* key = "KYS_Msg_VersionofTessarinedoesnotallowgroupsthatpowersyste";
    KyMessageBoxNormalized(GetMsgText("BasicScreenObj", std::string(key) + ":1"),
                           GetMsgText("BasicScreenObj", std::string(key) + ":2"));
    return false;
  }
  // The copy is needed because the selection is replaced by the new group further down.
  std::vector<TScreenObject*> members;
  ForEach([&members](TScreenObject* o) { members.push_back(o); });
  TScreenLList& objects = window_->Objects();

  auto group = std::make_unique<TMultiplePokeObject>(window_, KyObjectModeIdle, 0, 0);
  group->Layers.clear();
  // The group takes over just the first layer of the first member.
  if (TScreenLayer* layer = members.front()->GetLayer(0)) group->Layers.push_back(layer);
  TMultiplePokeObject* raw = group.get();
  // The group goes in right behind the first member and so takes its place in the order of
  // objects. This has to happen before the members are removed, while that link still exists. The
  // list takes the pointer over; raw is used from here on.
  if (TScreenLListRec* firstLink = objects.FindRecord(members.front()))
    objects.InsertAfter(group.release(), firstLink);
  else
    objects.Add(group.release(), false);
  for (TScreenObject* member : members) {
    // A member the group does not accept stays in the window's own list.
    if (!raw->AddMember(member, false)) continue;
    objects.Remove(member, false);
  }
  raw->FlagStack = members.back()->FlagStack;
  SelectOnlyNoRedraw(raw);
  raw->SetPokeRegion();
  window_->Modified = true;
  Redraw(false);
  window_->BeginUndoGroup();
  // Recorded only now, when the group is filled and in the list.
  window_->AddUndoRecord(raw, KyUndoFormat, std::make_unique<TUndoFormatGroup>(window_, 1, raw));
  window_->EndUndoGroup();
  return true;
}

void TGroup::UngroupSelection() {
  if (!window_) return;
  // The bracket around the whole loop puts the ungrouping of several groups into one undo group.
  window_->BeginUndoGroup();
  // Collected first, because dissolving a group changes the selection being walked.
  std::vector<TMultiplePokeObject*> groups;
  ForEach([&groups](TScreenObject* o) {
    if (auto* g = dynamic_cast<TMultiplePokeObject*>(o)) groups.push_back(g);
  });
  for (TMultiplePokeObject* group : groups) {
    window_->Objects().ForEach([](TScreenObject* o) { o->PushFlagStack(); });
    // The last group's members are the ones Regroup puts together again.
    window_->RememberUngroupedMembers(group->Members());
    // Dissolve is given the group's link in this selection, so it has to be looked up while the
    // group is still a member.
    group->Dissolve(FindRecord(group));
  }
  Redraw(true);
  window_->EndUndoGroup();
  Notify();
}

}  // namespace ky
