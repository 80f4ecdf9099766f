/*
 * Implements a rectangular screen object that can carry a device number and a fill colour, and can
 * be hit, dragged, resized and anchored to a line. The box XMIN..XMAX, YMIN..YMAX is kept in world
 * units beside the position X, Y, so moves have to shift both. Mouse presses set Mode and the drag
 * offsets, drags use them and the release clears them. Drawing the selection handles decides their
 * rows and columns, which the later handle search relies on. Format setters record undo entries,
 * while the text field protocol clears the undo list instead.
 */
#include "oneline/PokeObject.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/UndoStack.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// From this version code on, the object's own part of a record starts with a flag byte. Writer and
// reader test the same constant, because a disagreement would shift every byte that follows.
constexpr std::int32_t kFlagsFrom = 36978;
constexpr std::int32_t kFillFrom = 35744;
constexpr std::int32_t kImmobileFrom = 38602;
// Below this version code the four bounds are stored in single precision, so coordinates can lose
// digits on the way through an older record.
constexpr std::int32_t kDoublesFrom = 39132;

// Bits of the flag byte: a record with a device and stored bounds but no fill has 1 + 4 = 5.
constexpr std::uint8_t kHasDevice = 1;
constexpr std::uint8_t kHasFill = 2;
constexpr std::uint8_t kHasBounds = 4;

constexpr std::int32_t kPokeObjectWhite = 0xFFFFFF;

}  // namespace

// The rows hold getters only. Writing goes through PutDataText and the right to edit through
// EnterAuthorityLevel, so a new editable field needs an entry in all three places.
const TKyObjectClass& TPokeObject::StaticClass() {
  static const TScreenObjectClass cls([] {
    using T = TPokeObject;
    TKyObjectClassSpec spec;
    spec.ClassName = "TPokeObject";
    spec.Parent = &TScreenObject::StaticClass();
    TKyFieldDef size;
    size.FieldType = KyFieldTypeSOSize;
    size.ValueType = TKyFieldValueType::Real;
    size.GetReal = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetSize(); };
    spec.Fields.push_back(std::move(size));
    TKyFieldDef width;
    width.FieldType = KyFieldTypeSOWidth;
    width.ValueType = TKyFieldValueType::Real;
    width.GetReal = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetWidth(); };
    spec.Fields.push_back(std::move(width));
    TKyFieldDef device;
    device.FieldType = KyFieldTypeSOID1;
    device.ValueType = TKyFieldValueType::Text;
    device.AuthorityLevel = KyAuthorityNever;
    device.GetText = [](const TKyObject& o, int) {
      const std::int32_t n = static_cast<const T&>(o).DeviceNumber;
      // Zero stands for no device and shows as an empty text rather than "0".
      return n == 0 ? std::string() : std::to_string(n);
    };
    spec.Fields.push_back(std::move(device));
    TKyFieldDef fill;
    fill.FieldType = KyFieldTypeSOFillColor;
    fill.ValueType = TKyFieldValueType::Integer;
    fill.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(static_cast<const T&>(o).GetFillColor());
    };
    spec.Fields.push_back(std::move(fill));
    TKyFieldDef useFill;
    useFill.FieldType = KyFieldTypeSOUseFillColor;
    useFill.ValueType = TKyFieldValueType::Text;
    useFill.AuthorityLevel = KyAuthorityNever;
    useFill.GetText = [](const TKyObject& o, int) {
      // Not stored on its own but derived from the fill colour, where a negative value such as -1
      // means no fill.
      return KyBooleanToYesNo(static_cast<const T&>(o).GetFillColor() >= 0);
    };
    spec.Fields.push_back(std::move(useFill));
    TKyFieldDef immobile;
    immobile.FieldType = KyFieldTypeSOImmobile;
    immobile.ValueType = TKyFieldValueType::Boolean;
    immobile.GetBoolean = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetImmobilized(); };
    spec.Fields.push_back(std::move(immobile));
    return spec;
  }(), TScreenObjectClassSpec{KyScreenObjectFormatKinds, nullptr, {}});
  return cls;
}

const TKyObjectClass& TPokeObject::Class() const { return StaticClass(); }

// The object starts as a box of no size at the given point. SetPokeRegion runs last, when all four
// bounds have their first values.
TPokeObject::TPokeObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y)
    : TScreenObject(window, mode, x, y), DeviceNumber(deviceNumber), XMIN(x), YMIN(y), XMAX(x), YMAX(y) {
  SetPokeRegion();
}

// The fields are listed by hand, so a field added to the class does not reach copies until it is
// added here as well.
TPokeObject::TPokeObject(const TPokeObject& source)
    : TScreenObject(source),
      FillColor(source.FillColor),
      Immobilized(source.Immobilized),
      DeviceNumber(source.DeviceNumber),
      DragOffsetX(source.DragOffsetX),
      DragOffsetY(source.DragOffsetY),
      CapturesMouse(source.CapturesMouse),
      XMIN(source.XMIN),
      YMIN(source.YMIN),
      XMAX(source.XMAX),
      YMAX(source.YMAX),
      Resizable(source.Resizable),
      Orientation(source.Orientation) {}

// Makes exactly a TPokeObject: a derived class that does not override this would be cut down to
// this class's part when copied.
std::unique_ptr<TScreenObject> TPokeObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TPokeObject(*this));
}

// ---- Record ----

void TPokeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TScreenObject::WriteToStream(writer, formatIndex);
  // The version code decides (the format index maps onto it; an index outside the table
  // writes the newest record).
  const std::int32_t c = VersionCode;
  // Records without a flag byte hold all the items, since nothing in them could tell a reader that
  // one was left out.
  const bool allItems = c < kFlagsFrom;
  const auto flags = static_cast<std::uint8_t>((DeviceNumber != 0 ? kHasDevice : 0) |
                                               (FillColor != -1 ? kHasFill : 0) |
                                               (StoresBounds() ? kHasBounds : 0));
  if (!allItems) writer.Byte(flags);
  if (allItems || (flags & kHasDevice) != 0) writer.Int32(DeviceNumber);
  if (allItems || (flags & kHasBounds) != 0) {
    // Both x bounds come before both y bounds, and the fill colour follows them although its flag
    // bit is the lower one. ReadRecord takes the items in this same order.
    for (double v : {XMIN, XMAX, YMIN, YMAX}) {
      if (c < kDoublesFrom)
        writer.Single(static_cast<float>(v));
      else
        writer.Double(v);
    }
  }
  if (allItems || (flags & kHasFill) != 0) writer.Int32(FillColor);
  if (c >= kImmobileFrom) writer.Byte(Immobilized ? 1 : 0);
}

bool TPokeObject::ReadRecord(TOnelineReader& reader) {
  if (!TScreenObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  // Where there is no flag byte, 7 sets all three bits, so each item counts as present.
  const std::uint8_t flags = c >= kFlagsFrom ? reader.Byte() : 7;
  DeviceNumber = (flags & kHasDevice) != 0 ? reader.Int32() : 0;
  // The bounds bit is the highest of the three, so 4 to 7 are the values that contain it. Without
  // stored bounds the box keeps the values it had before the read.
  if (flags >= kHasBounds) {
    THitField<double>* box[] = {&XMIN, &XMAX, &YMIN, &YMAX};
    for (THitField<double>* v : box) *v = c < kDoublesFrom ? reader.Single() : reader.Double();
  }
  // Among 0 to 7 these are exactly the values with the fill bit: 2, 3, 6 and 7.
  const bool hasFill = flags == 2 || flags == 3 || flags >= 6;
  FillColor = c >= kFillFrom && hasFill ? reader.Int32() : -1;
  // The version test comes first, so that no byte is consumed from a record that does not hold
  // this one.
  Immobilized = c >= kImmobileFrom && reader.Byte() != 0;
  Resizable = true;
  // Failure is checked once at the end, so the fields may already have changed when this answers
  // false.
  return !reader.Failed();
}

// The text form carries the same six items whatever VersionCode says, and a missing fill appears
// as -1.
void TPokeObject::WriteText(std::vector<std::string>& lines) const {
  TScreenObject::WriteText(lines);
  lines.push_back(OnelineTextLine("DEVNUM: ", IntToStrWidth(DeviceNumber, 6)));
  lines.push_back(OnelineTextLine("XMIN: ", FormatRealWithDecimalsDot(9, 4, XMIN)));
  lines.push_back(OnelineTextLine("XMAX: ", FormatRealWithDecimalsDot(9, 4, XMAX)));
  lines.push_back(OnelineTextLine("YMIN: ", FormatRealWithDecimalsDot(9, 4, YMIN)));
  lines.push_back(OnelineTextLine("YMAX: ", FormatRealWithDecimalsDot(9, 4, YMAX)));
  lines.push_back(OnelineTextLine("FILLCOLOR: ", IntToStrWidth(FillColor, 8)));
}

void TPokeObject::ForEachStretchedY(const std::function<void(double&)>& visit) {
  TScreenObject::ForEachStretchedY(visit);
  // The bounds are THitField values rather than plain doubles, so the visitor works on copies and
  // the results are assigned back.
  double low = YMIN;
  double high = YMAX;
  visit(low);
  visit(high);
  YMIN = low;
  YMAX = high;
}

// ---- Slots ----

void TPokeObject::NormalizeBounds() {
  // The hit tests and IntersectSegment take the lower bound to be the smaller one. A box turned
  // inside out, say XMIN 9 and XMAX 4, becomes 4 to 9 here.
  if (XMIN > XMAX) std::swap(XMIN, XMAX);
  if (YMIN > YMAX) std::swap(YMIN, YMAX);
}

void TPokeObject::SetDeviceNumber(std::int32_t number) {
  DeviceNumber = number;
  // Comes after the assignment, so that the linking sees the new number.
  LinkObject();
}

// A conditional format wins over the object's own fill even when it gives a negative colour,
// whereas GetDisplayFillColor accepts only zero and above.
std::int32_t TPokeObject::GetEffectiveFillColor() const {
  int colour = -1;
  if (ConditionalFormatAttribute(TKyFormatAttribute::FillColor, colour)) return colour;
  return GetFillColor();
}

std::int32_t TPokeObject::GetDisplayFillColor() const {
  // The colour a conditional format gives through a colour map first.
  int colour = -1;
  if (ConditionalFormatAttribute(TKyFormatAttribute::FillColor, colour) && colour >= 0) return colour;
  // A nested object asks its parent, up to the first one whose parent is not a TPokeObject. Only
  // that one goes on to the outage blinking colour and then to white.
  if (const auto* parent = dynamic_cast<const TPokeObject*>(Parent)) return parent->GetDisplayFillColor();
  if (const TKyOutageBlinkingInfo* blinking = GetOutageBlinkingInfo()) return blinking->Colour;
  return kPokeObjectWhite;
}

// ---- Hit tests ----

bool TPokeObject::ContainsPoint(double x, double y) const {
  // In run mode an object that is not clickable is never hit, wherever the point lies.
  if (!IsEditMode() && !ClickableInRunMode()) return false;
  // One pixel of slack on each side, converted to world units, keeps a very thin box reachable at
  // any zoom. At 0.5 units per pixel, a box from 10 to 10 is hit from 9.5 to 10.5. Without a
  // window the test is exact.
  const double tx = Window ? Window->XUnitsPerPixel() : 0;
  const double ty = Window ? Window->YUnitsPerPixel() : 0;
  return XMIN - tx <= x && x <= XMAX + tx && YMIN - ty <= y && y <= YMAX + ty;
}

THitBound TPokeObject::HitBound() const { return THitBound::Box(XMIN, YMIN, XMAX, YMAX, 1); }

// Pixels exist only through a window, so without one this answers false and leaves rect untouched.
bool TPokeObject::GetScreenRect(TIntRect& rect) const {
  if (!Window) return false;
  rect = Window->WorldToPixelRect(XMIN, YMIN, XMAX, YMAX);
  return true;
}

bool TPokeObject::GetBoundsRect(TIntRect& rect) const { return GetScreenRect(rect); }

bool TPokeObject::IntersectsRect(const TIntRect& rect) const {
  TIntRect own;
  if (!GetScreenRect(own)) return false;
  // One pixel of slack on each side: a box ending at pixel 50 meets a rectangle that starts at 51,
  // but not one that starts at 52.
  return own.Left - 1 <= rect.Right && rect.Left <= own.Right + 1 && own.Top - 1 <= rect.Bottom &&
         rect.Top <= own.Bottom + 1;
}

// Picks one point for the stretch of the segment inside the box. The value is b at (x1, y1), a at
// (x2, y2) and linear in between; the point lies at the middle of the values found at the
// crossings. For a box with x 4 to 6 around a segment from (0, 0) to (10, 0) with b = 0 and a =
// 100, the crossings give 40 and 60, so the target is 50 and x is 5.
bool TPokeObject::IntersectSegment(double x1, double y1, double b, double x2, double y2, double a,
                                   double& x, double& y, bool& oneEndInside) const {
  oneEndInside = false;
  // Both ends beyond the same side cannot meet the box. Ends beyond different sides may still miss
  // it, which the edge tests below find out.
  if ((x1 < XMIN && x2 < XMIN) || (x1 > XMAX && x2 > XMAX) || (y1 < YMIN && y2 < YMIN) ||
      (y1 > YMAX && y2 > YMAX))
    return false;
  double least = 1e20;
  double most = -1e20;
  int crossings = 0;
  double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
  auto scalarAt = [&](double px, double py) {
    // The fraction along the segment comes from x, or from y when the segment is vertical. A
    // segment of no length gives 0 instead of a division by zero.
    const double f = x1 != x2 ? (px - x1) / (x2 - x1) : (y2 != y1 ? (py - y1) / (y2 - y1) : 0);
    return b + (a - b) * f;
  };
  auto cross = [&](double px, double py) {
    const double s = scalarAt(px, py);
    least = std::min(least, s);
    most = std::max(most, s);
    if (crossings == 0) {
      firstX = px;
      firstY = py;
    }
    lastX = px;
    lastY = py;
    ++crossings;
  };
  auto horizontalEdge = [&](double e) {
    // A segment parallel to the edge would divide by zero. If it runs through the box, the other
    // pair of edges supplies the crossings.
    if (y1 == y2) return;
    const double t = (e - y1) / (y2 - y1);
    if (t < 0 || t > 1) return;
    const double px = x1 + t * (x2 - x1);
    if (px >= XMIN && px <= XMAX) cross(px, e);
  };
  auto verticalEdge = [&](double e) {
    if (x1 == x2) return;
    const double t = (e - x1) / (x2 - x1);
    if (t < 0 || t > 1) return;
    const double py = y1 + t * (y2 - y1);
    if (py >= YMIN && py <= YMAX) cross(e, py);
  };
  // A line through a corner is counted by both edges that meet there, so a full diagonal gives
  // four crossings. The smallest and largest values are not affected by such repeats.
  horizontalEdge(YMIN);
  verticalEdge(XMAX);
  horizontalEdge(YMAX);
  verticalEdge(XMIN);
  if (crossings == 1) oneEndInside = true;
  // No crossing means that the segment lies wholly inside or misses the box. Only the first case
  // goes on, with the whole segment as the stretch to measure.
  if (crossings == 0) {
    auto inside = [&](double px, double py) { return px >= XMIN && px <= XMAX && py >= YMIN && py <= YMAX; };
    if (!inside(x1, y1) || !inside(x2, y2)) return false;
    least = std::min(a, b);
    most = std::max(a, b);
    firstX = x1;
    firstY = y1;
    lastX = x2;
    lastY = y2;
  }
  if (a != b) {
    // With a single crossing the point is placed where the value passes through zero, not at the
    // middle.
    const double target = oneEndInside ? 0 : (least + most) / 2;
    const double f = (target - b) / (a - b);
    x = x1 + f * (x2 - x1);
    y = y1 + f * (y2 - y1);
  } else {
    // Equal values at both ends cannot place a point, and a - b would be a zero divisor. The
    // midpoint between the first and last crossing is used instead.
    x = (firstX + lastX) / 2;
    y = (firstY + lastY) / 2;
  }
  return true;
}

// ---- Moving and the mouse ----

void TPokeObject::MoveTo(bool redrawFollowers, bool force, double x, double y) {
  // The box is shifted by the distance the base class really moved X and Y, not by the one
  // requested, so box and position stay together even if the two differ.
  const double oldX = X;
  const double oldY = Y;
  TScreenObject::MoveTo(redrawFollowers, force, x, y);
  const double dx = X - oldX;
  const double dy = Y - oldY;
  XMIN += dx;
  XMAX += dx;
  YMIN += dy;
  YMAX += dy;
}

void TPokeObject::MoveBy(double dx, double dy) {
  TScreenObject::MoveBy(dx, dy);
  XMIN += dx;
  XMAX += dx;
  YMIN += dy;
  YMAX += dy;
}

void TPokeObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (CapturesMouse && Window) Window->CaptureMouse(true);
  TScreenObject::MouseDown(button, shift, px, py);
  if (!Window) return;
  switch (Mode) {
    case KyObjectModeIdle:
      Mode = KyObjectModeDragging;
      // The grab point is kept relative to the position: a press at world x 103 on an object at
      // 100 stores 3, so a drag to 110 asks for 107 and the object does not jump to the pointer.
      DragOffsetX = Window->PixelToX(px) - X;
      DragOffsetY = Window->PixelToY(py) - Y;
      if (!HandlesDrawn) RedrawSelectionHandles(false);
      break;
    case KyObjectModeDragging:
      MoveTo(false, false, Window->PixelToX(px) - DragOffsetX, Window->PixelToY(py) - DragOffsetY);
      break;
    case KyObjectModeResizing:
      MouseDownResize(shift, px, py);
      break;
    default:
      break;
  }
}

void TPokeObject::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  redraw = false;
  if (!Window) return;
  // With a handle active or Shift held, the drag is not a move of the whole object and this method
  // leaves the position alone. An immobilized object then drops its handle and shows the hint.
  const bool plainMove = Mode == KyObjectModeDragging && ActiveHandle == 0 && (shift & KyShiftKey) == 0;
  if (!plainMove) {
    if (Immobilized) {
      ActiveHandle = 0;
      Window->ShowHintAt(
          u"Immobilized. To move or resize this object, you must change its \"Immobilized\" "
          u"property to false.",
          px, py);
    }
    return;
  }
  double x = Window->PixelToX(px) - DragOffsetX;
  double y = Window->PixelToY(py) - DragOffsetY;
  SnapPoint(x, y);
  // The comparison has to come before MoveTo, which changes X and Y. A drag that snaps back to the
  // present place asks for no redraw and does not mark the window's objects as moved.
  if ((x != X || y != Y) && !Immobilized) {
    Window->ObjectsMoved = true;
    redraw = true;
  }
  MoveTo(false, false, x, y);
}

void TPokeObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TScreenObject::MouseUp(button, shift, px, py);
  if (CapturesMouse && Window) Window->CaptureMouse(false);
  // Ends a move or a resize and clears the offsets, which the next press measures afresh. Other
  // modes stay as they are, but the active handle is dropped in every case.
  if (Mode == KyObjectModeDragging || Mode == KyObjectModeResizing) {
    Mode = KyObjectModeIdle;
    DragOffsetX = 0;
    DragOffsetY = 0;
  }
  ActiveHandle = 0;
  if (Window) Window->SetCursor(TOnelineCursor::Default);
}

void TPokeObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t shift, int px, int py) {
  if (CapturesMouse && Window) Window->CaptureMouse(false);
  if (!Window) return;
  if (Mode == KyObjectModeIdle || Mode == 9) {
    Window->SetCursor(TOnelineCursor::Default);
    Window->LastDownX = Window->PixelToX(px);
    Window->LastDownY = Window->PixelToY(py);
    // The click position is stored before the menu is tried. If the menu answers true the click is
    // finished, otherwise the display options open.
    if (Window->IsEditMode() && ShowOnelineObjectMenu(*Window, *this, px, py)) return;
    // The dialog may free this object (a group ungrouped there): only the window is used after it.
    TNWin* window = Window;
    SetDisplayOptions(shift);
    window->Refresh();
    window->NotifySelectionChanged(0);
  } else if (Mode == KyOnelineRunMode) {
    Window->SetCursor(TOnelineCursor::Default);
    Window->LastDownX = Window->PixelToX(px);
    Window->LastDownY = Window->PixelToY(py);
    // In run mode the menu is tried without asking for edit mode, and RunModeRightClick takes the
    // click when the menu answers false.
    if (ShowOnelineObjectMenu(*Window, *this, px, py)) return;
    RunModeRightClick(shift);
  }
}

// ---- Formats ----

bool TPokeObject::GetFormatInteger(int kind, std::int32_t& value) const {
  // A kind the object does not support is refused before the base class is asked, and value stays
  // untouched.
  if (!SupportsFormatKind(kind)) return false;
  if (kind == KyFormatFillColor) {
    value = GetFillColor();
    return true;
  }
  if (kind == KyFormatOrientation) {
    value = Orientation;
    return true;
  }
  return TScreenObject::GetFormatInteger(kind, value);
}

bool TPokeObject::GetFormatDouble(int kind, double& value) const {
  if (!SupportsFormatKind(kind)) return false;
  if (kind == KyFormatSize) {
    value = GetSize();
    return true;
  }
  if (kind == KyFormatWidth) {
    value = GetWidth();
    return true;
  }
  return TScreenObject::GetFormatDouble(kind, value);
}

void TPokeObject::SetFormatInteger(std::int32_t value, int kind) {
  if (!SupportsFormatKind(kind)) return;
  if (kind == KyFormatFillColor) {
    // The undo entry is made before the assignment because it has to hold the old colour.
    RecordFormatUndo(std::make_unique<TUndoFormatInteger>(Window, kind, FillColor));
    FillColor = value;
  } else if (kind == KyFormatOrientation) {
    RecordFormatUndo(std::make_unique<TUndoFormatInteger>(Window, kind, Orientation));
    Orientation = static_cast<std::int16_t>(value);
    // Runs after the assignment, so that the region is set with the new orientation.
    SetPokeRegion();
  } else {
    TScreenObject::SetFormatInteger(value, kind);
  }
}

void TPokeObject::SetFormatDouble(int kind, double value) {
  if (!SupportsFormatKind(kind)) return;
  if (kind == KyFormatSize) {
    // GetSize is read here, before SetSize, so the undo entry holds the old size. The width below
    // follows the same order.
    RecordFormatUndo(std::make_unique<TUndoFormatDouble>(Window, kind, GetSize()));
    SetSize(value);
    SetPokeRegion();
  } else if (kind == KyFormatWidth) {
    RecordFormatUndo(std::make_unique<TUndoFormatDouble>(Window, kind, GetWidth()));
    SetWidth(value);
    SetPokeRegion();
  } else {
    TScreenObject::SetFormatDouble(kind, value);
  }
}

std::unique_ptr<TUndoFormatGeneric> TPokeObject::CreateMoveUndo() const {
  return std::make_unique<TUndoFormatMoveResizeGeneric>(Window, X, Y, Orientation);
}

// ---- Place along an anchor line ----

void TPokeObject::RecomputeLinePosition() {
  // Expresses the object's centre relative to the nearest segment of its line: t is the fraction
  // along it and d the signed distance from it. For a segment from (0, 0) to (10, 0) and a centre
  // at (4, 3), d is 30 / 10 = 3, r is 5, and t is sqrt(25 - 9) / 10 = 0.4.
  TScreenObject* line = GetAnchorObject();
  if (!line || !IsAnchored() || !line->IsLine() || line->SuspendAnchoredUpdate || !AnchorPositionStale)
    return;
  // Cleared before the work, so the early returns below also count as done and are not tried again
  // until the flag is set anew.
  AnchorPositionStale = false;
  const double px = GetCenterX();
  const double py = GetCenterY();
  const int n = line->VertexCount();
  if (n == 0) {
    DetachAnchors();
    return;
  }
  // One vertex gives no segment: the stored place stays.
  if (n < 2) return;
  int best = 0;
  double bestDistance = 1e20;
  for (int i = 0; i + 1 < n; ++i) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!line->GetVertex(i, x1, y1) || !line->GetVertex(i + 1, x2, y2)) continue;
    double fx = 0, fy = 0, fraction = 0;
    bool atEnd = false;
    const double d = PointToSegmentDistance(fx, fy, fraction, px, py, x1, y1, x2, y2, atEnd);
    // Strictly less, so of two segments equally near, as at a shared vertex, the earlier one is
    // kept.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  line->GetVertex(best, x1, y1);
  line->GetVertex(best + 1, x2, y2);
  // A segment of no length is given a length of 1 along x, since both results are divided by the
  // length.
  if (x1 == x2 && y1 == y2) x2 = x1 + 1;
  const long double length = std::sqrt(static_cast<long double>(x2 - x1) * (x2 - x1) +
                                       static_cast<long double>(y2 - y1) * (y2 - y1));
  long double d = ((y1 - y2) * static_cast<long double>(px) + (x2 - x1) * static_cast<long double>(py) +
                   (static_cast<long double>(x1) * y2 - static_cast<long double>(y1) * x2)) /
                  length;
  const long double r = std::sqrt(static_cast<long double>(x1 - px) * (x1 - px) +
                                  static_cast<long double>(y1 - py) * (y1 - py));
  // In exact arithmetic d cannot exceed r in size, but rounding can make the difference negative
  // when the centre lies square to the segment's start.
  if (r * r - d * d < 0) d = r;
  const long double dot = static_cast<long double>(x2 - x1) * (px - x1) + static_cast<long double>(y2 - y1) * (py - y1);
  const int sign = dot > 0 ? 1 : (dot < 0 ? -1 : 0);
  // The square root gives the distance along the line without a direction. The sign of the dot
  // product restores it, so a centre that lies before the first vertex gets a negative t.
  const long double t = sign * std::sqrt(std::max(0.0L, r * r - d * d)) / length;
  SetLinePosition(TLinePosition{best, n, t, d});
}

// ---- Selection handles ----

std::vector<TOnelineHandleSquare> TPokeObject::DrawSelectionHandles(bool erase, int n) {
  // Works out the handle squares in pixels for the caller to draw. HandleColumns and HandleRows
  // are set on the way, also when erasing, and FindHandleAt reads them later.
  HandlesDrawn = !erase;
  std::vector<TOnelineHandleSquare> squares;
  if (!Window) return squares;
  const int left = Window->XToPixel(XMIN);
  const int right = Window->XToPixel(XMAX);
  // Pixel y grows downward while world y grows upward, so the top comes from YMAX.
  const int top = Window->YToPixel(YMAX);
  const int bottom = Window->YToPixel(YMIN);
  const double w = XMAX - XMIN;
  const double h = YMAX - YMIN;
  const double unitsPerPixel = Window->XUnitsPerPixel();
  double size = n * unitsPerPixel;
  // Handles shrink to fit half the box, but not below 5 pixels. At one unit per pixel, a box 12
  // wide and much taller brings n from 8 down to 6.
  while (n > 5 && (w / 2 < size || h / 2 < size)) {
    --n;
    size = n * unitsPerPixel;
  }
  auto count = [size](double extent) -> std::int16_t {
    // Compares the handle with one side of the box: a handle of 5 units gives one place on a side
    // of 3, two on a side of 8 and three on a side of 10 or more.
    if (size > extent) return 1;
    return size <= extent / 2 ? 3 : 2;
  };
  HandleColumns = count(w);
  HandleRows = count(h);
  // A bar with two handles along a side would crowd its narrow direction, so that direction is cut
  // to a single row or column.
  if (IsBarShaped() && (HandleColumns == 2 || HandleRows == 2)) {
    if (w > h)
      HandleRows = 1;
    else
      HandleColumns = 1;
  }
  if (erase) {
    // The repainted area reaches beyond the box by the handle size or the line thickness,
    // whichever is larger, so nothing drawn across the edge is left behind.
    const int grow = std::max<int>(Thickness, n);
    DrawEnabled = false;
    Window->RepaintRect({left - grow, top - grow, right + grow, bottom + grow}, true);
    DrawEnabled = true;
    return squares;
  }
  if (IsGraphicObject() && Orientation == 8) return squares;
  std::vector<int> xs;
  std::vector<int> ys;
  if (HandleColumns == 1) xs = {(left + right - n) / 2};
  if (HandleColumns == 2) xs = {left - n / 2, right - n / 2};
  if (HandleColumns == 3) xs = {left - n / 2, (left + right - n) / 2, right - n / 2};
  if (HandleRows == 1) ys = {(top + bottom - n) / 2};
  if (HandleRows == 2) ys = {top - n / 2, bottom - n / 2};
  if (HandleRows == 3) ys = {top - n / 2, (top + bottom - n) / 2, bottom - n / 2};
  const std::int32_t pen = Resizable ? Window->HandleColors[0] : Window->HandleColors[2];
  const std::int32_t brush = Resizable ? Window->HandleColors[1] : Window->HandleColors[3];
  for (std::size_t i = 0; i < xs.size(); ++i) {
    for (std::size_t j = 0; j < ys.size(); ++j) {
      // The middle square of a full 3 by 3 layout is left out, which leaves eight handles.
      if (xs.size() == 3 && ys.size() == 3 && i == 1 && j == 1) continue;
      squares.push_back({{xs[i], ys[j], xs[i] + n, ys[j] + n}, pen, brush});
    }
  }
  return squares;
}

// Numbers the handles column by column from the top: 1 to 3 on the left, 4 and 5 at the top and
// bottom middle, 6 to 8 on the right; 0 means none. The result is also kept in ActiveHandle, which
// MouseDrag consults.
int TPokeObject::FindHandleAt(int px, int py, TOnelineCursor* cursor) {
  ActiveHandle = 0;
  if (cursor) *cursor = TOnelineCursor::Default;
  if (!Resizable || !Window) return 0;
  const double left = Window->XToPixel(XMIN) - 3.5;
  const double right = Window->XToPixel(XMAX) - 3.5;
  const double top = Window->YToPixel(YMAX) - 3.5;
  const double bottom = Window->YToPixel(YMIN) - 3.5;
  // The corner of the target square is rounded half to even: an edge at pixel 100 gives 96.5 and
  // so 96, one at 101 gives 97.5 and so 98.
  const int cl = RoundHalfEvenToInt32(left);
  const int cr = RoundHalfEvenToInt32(right);
  const int cm = RoundHalfEvenToInt32((left + right) / 2);
  const int rt = RoundHalfEvenToInt32(top);
  const int rb = RoundHalfEvenToInt32(bottom);
  const int rm = RoundHalfEvenToInt32((top + bottom) / 2);
  const int cols = HandleColumns;
  const int rows = HandleRows;
  // The target is 9 pixels wide and high, both ends included, whatever size the squares were drawn
  // with. Where targets overlap, the test made last wins.
  auto hit = [px, py](int x0, int y0) { return px >= x0 && px <= x0 + 8 && py >= y0 && py <= y0 + 8; };
  // Only places that the layout really has are tested: 2 by 2 has corners alone, one column with
  // several rows has just the top and bottom handles, and 1 by 1 has none to grab.
  const bool corners = (cols == 2 || cols == 3) && (rows == 2 || rows == 3);
  const bool sides = (cols == 2 || cols == 3) && (rows == 1 || rows == 3);
  const bool ends = (cols == 1 || cols == 3) && (rows == 2 || rows == 3);
  int found = 0;
  if (corners) {
    if (hit(cl, rt)) found = 1;
    if (hit(cl, rb)) found = 3;
    if (hit(cr, rt)) found = 6;
    if (hit(cr, rb)) found = 8;
  }
  if (sides) {
    if (hit(cl, rm)) found = 2;
    if (hit(cr, rm)) found = 7;
  }
  if (ends) {
    if (hit(cm, rt)) found = 4;
    if (hit(cm, rb)) found = 5;
  }
  ActiveHandle = static_cast<std::int16_t>(found);
  TOnelineCursor shape = TOnelineCursor::Default;
  switch (found) {
    case 1:
    case 8: shape = TOnelineCursor::SizeNWSE; break;
    case 3:
    case 6: shape = TOnelineCursor::SizeNESW; break;
    case 2:
    case 7: shape = TOnelineCursor::SizeWE; break;
    case 4:
    case 5: shape = TOnelineCursor::SizeNS; break;
    default: break;
  }
  if (cursor) *cursor = shape;
  Window->SetCursor(shape);
  return found;
}

// ---- Field protocol ----

int TPokeObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Size and width can be edited only where the matching format kind is supported, the same
  // condition under which PutDataText accepts them.
  switch (fieldType) {
    case KyFieldTypeSOSize: return SupportsFormatKind(KyFormatSize) ? KyAuthorityEditable : KyAuthorityNever;
    case KyFieldTypeSOWidth: return SupportsFormatKind(KyFormatWidth) ? KyAuthorityEditable : KyAuthorityNever;
    case KyFieldTypeSOFillColor: return KyAuthorityEditable;
    case KyFieldTypeSOImmobile: return KyAuthorityEditable;
    default: return TScreenObject::EnterAuthorityLevel(fieldType, location);
  }
}

bool TPokeObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  switch (fieldType) {
    case KyFieldTypeSOSize:
    case KyFieldTypeSOWidth:
    case KyFieldTypeSOFillColor:
    case KyFieldTypeSOImmobile:
      // Values set through this path record no undo entry, so the window's undo list is cleared.
      // This happens before the support check below, hence also when the value is then refused.
      if (Window) Window->ClearUndo();
      break;
    default:
      return TScreenObject::PutDataText(fieldType, value, extraText, location);
  }
  switch (fieldType) {
    case KyFieldTypeSOSize:
      if (!SupportsFormatKind(KyFormatSize)) return false;
      // Text that is not a number falls back to the present size, and the call still answers true.
      SetSize(DotOrLocaleStrToRealDef(value, GetSize()));
      SetPokeRegion();
      return true;
    case KyFieldTypeSOWidth:
      if (!SupportsFormatKind(KyFormatWidth)) return false;
      SetWidth(DotOrLocaleStrToRealDef(value, GetWidth()));
      SetPokeRegion();
      return true;
    case KyFieldTypeSOFillColor:
      FillColor = ShortStrToIntDef(value, FillColor);
      return true;
    // Only KyFieldTypeSOImmobile can arrive here, because the first switch has sent all unlisted
    // fields to the base class.
    default:
      Immobilized = TextToBoolean(value);
      return true;
  }
}

}  // namespace ky
