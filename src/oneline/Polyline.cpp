/*
 * Keeps a polyline as an ordered list of world-coordinate vertices and derives the rest from it:
 * the hit box, the pixel points, the flow symbols along the path, the edge markers and the saved
 * records. The first vertex is also the object's position, so code that changes the vertices has
 * to bring position and box back in step, usually through SetPokeRegion. While the mode is
 * resizing, mouse presses and moves lay new vertices; afterwards they grab, insert or delete them
 * and leave undo records. Two derived lines reuse this drawing, one to measure a distance and one
 * to select what it encloses.
 */
#include "oneline/Polyline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/TextToNumber.h"
#include "foundation/StringClass.h"
#include "objects/BasicObj.h"
#include "oneline/UndoStack.h"
#include "oneline/Canvas.h"
#include "oneline/DashedDrawing.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/RegionSelection.h"
#include "oneline/SelectionGroup.h"
#include "options/SolutionOptionBlock.h"
#include "oneline/ScreenLayer.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Records below this version have no flow kind and carry extra 16-bit values after the count and
// before each vertex, which ReadRecord has to step over.
constexpr std::int32_t kFlowKindFrom = OnelineVersionFromDate(1996, 1, 1);    // 35744
// From this version on the vertex count has 32 bits and the coordinates are doubles; before it
// they are a 16-bit count and singles.
constexpr std::int32_t kLongCountFrom = OnelineVersionFromDate(2006, 7, 26);  // 39675
// The writer's counterpart of kLongCountFrom: it picks the layout by format index, not by version
// code, so the two have to describe the same change of layout.
constexpr int kLongCountIndex = 81;
// A drag while drawing adds no vertex this soon after the last press (seconds).
constexpr double kDrawnVertexDelaySeconds = 0.15;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t PolylineRound(double v) { return RoundHalfEvenToInt32(v); }

std::string Trim(std::string_view text) { return std::string(TrimBlankView(text)); }

const char* const kProjectionNames[] = {"Simple Conic", "Albers Conic", "Mercator", "x,y"};

// A coordinate of a vertex block: the whole text a finite number (no "nan" or "inf").
std::optional<double> Coordinate(std::string_view text) {
  const std::optional<double> v = WholeTextToReal(text);
  return v && std::isfinite(*v) ? v : std::nullopt;
}

// The message is the text of key:1, the type name, the text of key:2 and then the extra text.
// Without a log nothing is reported, but the caller's result stays the same.
void Warn(IKyLogSink* log, const char* key, const std::string& typeName, const std::string& extra = {}) {
  if (log == nullptr) return;
  const std::string k = key;
  WideString text = GetLogText("GraphObj", k + ":1");
  text += UTF8ToWide(typeName);
  text += GetLogText("GraphObj", k + ":2");
  text += UTF8ToWide(extra);
  log->AddLine(text, false);
}

// The static lives inside the function, so it exists at its first use, even when the opener is
// registered during static initialization.
TKyLineOptionsOpener& LineOptionsOpener() {
  static TKyLineOptionsOpener opener;
  return opener;
}

}  // namespace

// The class record is built once, on the first call, and asking for the parent's record inside the
// initializer makes sure that one is built first. The mask works out as the screen object's format
// kinds without the lowest four and without size, width, orientation and anchoring.
const TKyObjectClass& TLine::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TLine";
        spec.Parent = &TGraphicObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{((KyScreenObjectFormatKinds & ~0xFu) | (1u << KyFormatWidth)) &
                                 ~((1u << KyFormatSize) | (1u << KyFormatWidth) |
                                   (1u << KyFormatOrientation) | (1u << KyFormatAnchored)),
                             nullptr, "Line", true});
  return cls;
}

const TKyObjectClass& TLine::Class() const { return StaticClass(); }

void SetKyLineOptionsOpener(TKyLineOptionsOpener opener) { LineOptionsOpener() = std::move(opener); }

// The opener is tested before it is called, so a program that registered none gets false here.
bool TLine::SetDisplayOptions(std::uint32_t /*shift*/) { return LineOptionsOpener() && LineOptionsOpener()(*this); }

// The line starts without vertices, at position 0, 0; the first AddPoint gives it a real position.
// The background stack level is set here and not left to the base.
TLine::TLine(TNWin* window, int mode, std::int32_t deviceNumber, std::int16_t thickness, std::int32_t colour)
    : TGraphicObject(window, mode, deviceNumber, 0, 0, 0, 0, thickness, 6) {
  Color = colour;
  SetFlowSymbols(KyFlowNone, 1, 1, 0);
  StackLevel = KyStackLevelBackground;
}

std::unique_ptr<TScreenObject> TLine::CreateCopy() const {
  auto copy = std::unique_ptr<TLine>(new TLine(*this));
  // The marks belong to the source's part in a group move, so the copy starts with none.
  copy->GroupMoveMarks = 0;
  return copy;
}

// Adds the vertices' heap storage to the object's own size, counting the vertices in use and not
// the vector's spare capacity.
std::int64_t TLine::GetInstanceSize() const {
  return static_cast<std::int64_t>(sizeof(TLine) + Vertices.size() * sizeof(TLinePoint));
}

std::uint32_t TLine::SupportedFormatKinds() const { return ScreenClass().FormatKinds(); }

// ---- Vertices ----

bool TLine::GetVertex(int index, double& x, double& y) const {
  // An index out of range leaves x and y as the caller set them, so the result has to be checked
  // before they are used.
  if (index < 0 || index >= VertexCount()) return false;
  x = Vertices[static_cast<std::size_t>(index)].X;
  y = Vertices[static_cast<std::size_t>(index)].Y;
  return true;
}

// The third argument of the undo record is its action, as used in this class: 0 for an inserted
// vertex, 1 for a deleted one, 2 for a moved one and 3 for a move of the whole line. A grabbed
// vertex is recorded with its own coordinates; otherwise the line's position is enough, since all
// vertices shift by the same amount.
std::unique_ptr<TUndoFormatGeneric> TLine::CreateMoveUndo() const {
  if (ActiveHandle == 1 && GrabbedVertex >= 0 && GrabbedVertex < VertexCount()) {
    const TLinePoint& v = Vertices[static_cast<std::size_t>(GrabbedVertex)];
    return std::make_unique<TUndoFormatMoveResizeLine>(Window, GrabbedVertex, 2, v.X, v.Y);
  }
  return std::make_unique<TUndoFormatMoveResizeLine>(Window, 0, 3, X, Y);
}

// The returned reference points into the vector and is valid only until the vertices are next
// added to, erased or replaced.
TLinePoint& TLine::AddPoint(double x, double y) {
  if (Vertices.empty()) {
    X = x;
    Y = y;
  }
  Vertices.push_back({x, y});
  SetPokeRegion();
  return Vertices.back();
}

TLinePoint& TLine::InsertPoint(int index, double x, double y) {
  // Clamping turns a bad index into an end: with three vertices, 9 appends and -2 inserts at the
  // front.
  index = std::clamp(index, 0, VertexCount());
  Vertices.insert(Vertices.begin() + index, TLinePoint{x, y});
  if (index == 0) {
    X = x;
    Y = y;
  }
  SetPokeRegion();
  return Vertices[static_cast<std::size_t>(index)];
}

// The box stays valid because the set of points is the same, but the position has to follow the
// new first vertex.
void TLine::ReverseVertices() {
  std::reverse(Vertices.begin(), Vertices.end());
  if (!Vertices.empty()) {
    X = Vertices.front().X;
    Y = Vertices.front().Y;
  }
}

// Compares neighbours only and keeps the last vertex of a run. A, A, A, B keeps the vertices 2 and
// 3 and answers 0 and 1; A, B, A stays whole. The answered indices refer to the list before the
// removal.
std::vector<int> TLine::RemoveDuplicateVertices() {
  std::vector<int> removed;
  std::vector<TLinePoint> kept;
  for (std::size_t i = 0; i < Vertices.size(); ++i) {
    if (i + 1 < Vertices.size() && Vertices[i] == Vertices[i + 1])
      removed.push_back(static_cast<int>(i));
    else
      kept.push_back(Vertices[i]);
  }
  Vertices = std::move(kept);
  return removed;
}

// ---- Geometry ----

double TLine::GetLength() const {
  // Measures the open path: the closing side of a filled line isn't included. Fewer than two
  // vertices give 0.
  double length = 0;
  for (std::size_t i = 1; i < Vertices.size(); ++i)
    length += std::hypot(Vertices[i].X - Vertices[i - 1].X, Vertices[i].Y - Vertices[i - 1].Y);
  return length;
}

TLine::TNearest TLine::GetNearestPoint(double x, double y) const {
  TNearest best;
  const std::size_t n = Vertices.size();
  // Has to come before the segment count, because n - 1 on an unsigned zero would wrap to a huge
  // number.
  if (n == 0) return best;
  const double total = GetLength();
  // A filled line is also hit on the side from its last vertex back to the first, which becomes
  // segment n - 1; the modulo below fetches its end.
  const bool closed = GetFillColor() >= 0 && n > 2;
  const std::size_t segments = n - 1 + (closed ? 1 : 0);
  double before = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const TLinePoint& a = Vertices[i];
    const TLinePoint& b = Vertices[(i + 1) % n];
    double fx = 0, fy = 0, t = 0;
    bool atEnd = false;
    const double d = PointToSegmentDistance(fx, fy, t, x, y, a.X, a.Y, b.X, b.Y, atEnd);
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    // The strict comparison lets the earlier segment win a tie, so a point nearest to a shared
    // vertex is counted to the segment that ends there.
    if (d < best.Distance) {
      // The fraction is the length walked so far over GetLength. On (0,0), (10,0), (10,10) the
      // place (10,5) lies on segment 1 with t = 0.5, which gives (10 + 5) / 20 = 0.75.
      best = {fx, fy, static_cast<int>(i), total > 0 ? (before + t * len) / total : 0, t, d};
    }
    before += len;
  }
  // With one vertex the loop has no segment to look at, so the vertex itself is answered, with
  // segment -1.
  if (n == 1) best = {Vertices[0].X, Vertices[0].Y, -1, 0, 0, std::hypot(x - Vertices[0].X, y - Vertices[0].Y)};
  return best;
}

// Answers the place and a unit direction. Between the ends and at the start the direction runs
// along the line; from fraction 1 on it runs back from the last vertex, so at both ends it points
// into the line.
void TLine::GetPointAtFraction(double fraction, double& x, double& y, double& dx, double& dy) const {
  dx = 1;
  dy = 0;
  if (Vertices.empty()) {
    x = X;
    y = Y;
    return;
  }
  const double length = GetLength();
  x = Vertices.front().X;
  y = Vertices.front().Y;
  // A line without length keeps its first vertex and the default direction (1, 0), which also
  // avoids the divisions by the length below.
  if (length <= 0 || Vertices.size() < 2) return;
  if (fraction > 0 && fraction < 1) {
    double before = 0;
    for (std::size_t i = 1; i < Vertices.size(); ++i) {
      const TLinePoint& a = Vertices[i - 1];
      const TLinePoint& b = Vertices[i];
      const double seg = std::hypot(b.X - a.X, b.Y - a.Y);
      if (fraction < (before + seg) / length) {
        // Turns the fraction of the line into a fraction of this segment. For (0,0), (10,0),
        // (10,10) and 0.75 it is (0.75 - 0.5) / 0.5 = 0.5, so the place is (10,5) with direction
        // (0,1).
        const double t = seg > 0 ? (fraction - before / length) / (seg / length) : 0;
        x = a.X + (b.X - a.X) * t;
        y = a.Y + (b.Y - a.Y) * t;
        dx = b.X - a.X;
        dy = b.Y - a.Y;
        break;
      }
      before += seg;
    }
  } else if (fraction >= 1) {
    const TLinePoint& last = Vertices.back();
    const TLinePoint& prev = Vertices[Vertices.size() - 2];
    x = last.X;
    y = last.Y;
    dx = prev.X - last.X;
    dy = prev.Y - last.Y;
  } else {
    dx = Vertices[1].X - Vertices[0].X;
    dy = Vertices[1].Y - Vertices[0].Y;
  }
  const double norm = std::hypot(dx, dy);
  if (norm > 0) {
    dx /= norm;
    dy /= norm;
  }
}

// Converts the vertices to pixels and leaves out those that can't affect what the view shows. A
// vertex goes when it, the last kept point and the next vertex all lie beyond the same edge: with
// a right edge at 100, x values of 200, 300 and 400 drop the middle one. Fewer than two vertices,
// or no window, give an empty list.
std::vector<TIntPoint> TLine::BuildPixelPoints(const TIntRect& view, int& splitIndex) const {
  std::vector<TIntPoint> points;
  const std::size_t n = Vertices.size();
  if (n < 2 || !Window) return points;
  std::vector<TIntPoint> p(n);
  for (std::size_t i = 0; i < n; ++i) p[i] = {Window->XToPixel(Vertices[i].X), Window->YToPixel(Vertices[i].Y)};
  points.push_back(p[0]);
  for (std::size_t i = 1; i < n; ++i) {
    const TIntPoint prev = points.back();
    // The last vertex takes the first one as its neighbour, which matters when the points are
    // drawn as a polygon.
    const TIntPoint next = p[(i + 1) % n];
    const TIntPoint three[3] = {prev, p[i], next};
    // While printing, every vertex is kept, including those that fall on the same pixel.
    bool keep = Window->Printing;
    if (!keep) {
      bool xGe = false, xLe = false, yGe = false, yLe = false;
      for (const TIntPoint& q : three) {
        xGe = xGe || q.X >= view.Left;
        xLe = xLe || q.X <= view.Right;
        yGe = yGe || q.Y >= view.Top;
        yLe = yLe || q.Y <= view.Bottom;
      }
      // The first four conditions ask whether the box of the three points meets the view. The last
      // one drops a vertex on the same pixel as the point kept before it.
      keep = xGe && xLe && yGe && yLe && !(p[i] == prev);
    }
    if (keep)
      points.push_back(p[i]);
    else if (static_cast<int>(i) <= splitIndex)
      --splitIndex;
  }
  return points;
}

// Rebuilds the box around the vertices, widened by the pick tolerance, and sets the position to
// the first vertex. The tolerance is in pixels, so the margin depends on the zoom at the time of
// the call: 4 pixels at 0.5 units each give 2 units. A line without vertices keeps its old box and
// position.
void TLine::SetPokeRegion() {
  if (Vertices.empty()) return;
  const int m = GetPickTolerance();
  const double mx = Window ? m * Window->XUnitsPerPixel() : 0;
  const double my = Window ? m * Window->YUnitsPerPixel() : 0;
  XMIN = XMAX = Vertices.front().X;
  YMIN = YMAX = Vertices.front().Y;
  for (const TLinePoint& v : Vertices) {
    // Value() hands std::min two plain doubles; the hit field's own type wouldn't match the other
    // argument.
    XMIN = std::min(XMIN.Value(), v.X - mx);
    XMAX = std::max(XMAX.Value(), v.X + mx);
    YMIN = std::min(YMIN.Value(), v.Y - my);
    YMAX = std::max(YMAX.Value(), v.Y + my);
  }
  X = Vertices.front().X;
  Y = Vertices.front().Y;
}

// Besides the answer it leaves the segment under the point in SegmentUnderPointer, which MouseDown
// reads to insert a vertex. The index stays -1 when the hit comes from the fill or an end marker.
bool TLine::ContainsPoint(double x, double y) const {
  SegmentUnderPointer = -1;
  if (Vertices.empty() || !Window) return false;
  bool atStart = false;
  // A marker sits on the view's edge and may reach past the line's box.
  if (!TPokeObject::ContainsPoint(x, y)) return HitLinkSymbol(x, y, atStart);
  const int m = GetPickTolerance();
  const TNearest near = GetNearestPoint(x, y);
  // The tolerance is tested for each axis on its own, so the catching area is a rectangle around
  // the nearest place and not a circle.
  if (std::abs(x - near.X) < m * Window->XUnitsPerPixel() && std::abs(y - near.Y) < m * Window->YUnitsPerPixel()) {
    SegmentUnderPointer = near.Segment;
    return true;
  }
  if (GetFillColor() >= 0) {
    const int px = Window->XToPixel(x);
    const int py = Window->YToPixel(y);
    int split = -1;
    // The view passed here is the single pixel under test, so a vertex that lies with both its
    // neighbours on one side of that pixel is left out of the region.
    const TKyRegion region(BuildPixelPoints({px, py, px, py}, split));
    if (region.ContainsPoint(px, py)) return true;
  }
  return HitLinkSymbol(x, y, atStart);
}

// Has to agree with ContainsPoint: a shown marker can be hit outside the box, so the box can't
// serve as the limit while one is visible.
THitBound TLine::HitBound() const {
  const TLineLinkSymbol* marker = linkSymbol_.Symbol.get();
  return marker && (marker->StartShown || marker->EndShown) ? THitBound::Anywhere() : TPokeObject::HitBound();
}

void TLine::MoveTo(bool /*redrawFollowers*/, bool force, double x, double y) {
  const double dx = x - X;
  const double dy = y - Y;
  // A move by nothing ends here, before the immobilized test, so it brings up no hint.
  if (dx == 0 && dy == 0) return;
  if (Immobilized && !force) {
    if (Window)
      Window->ShowHintAt(u"Immobilized. To move this object, you must change its \"Immobilized\" property to false.",
                         Window->XToPixel(X), Window->YToPixel(Y));
    return;
  }
  for (TLinePoint& v : Vertices) {
    v.X += dx;
    v.Y += dy;
  }
  // SetPokeRegion sets the position again from the first vertex; the assignment here counts for a
  // line without vertices, where it returns early.
  X = x;
  Y = y;
  SetPokeRegion();
  // The followers are collected into a list of their own before the first one is told. They get
  // the distance moved and not a target, so each can keep its offset to the line.
  const std::vector<TScreenObject*> followers = GetAnchoredList();
  for (TScreenObject* o : followers) o->AnchorMoved(this, false, dx, dy);
}

// ActiveHandle only says whether a vertex was caught; GrabbedVertex says which. Both are reset
// first, so a miss leaves no earlier grab behind.
int TLine::FindVertexHandleAt(int px, int py) {
  ActiveHandle = 0;
  GrabbedVertex = -1;
  if (!Window) return 0;
  const int m = GetPickTolerance();
  for (int i = 0; i < VertexCount(); ++i) {
    const int vx = Window->XToPixel(Vertices[static_cast<std::size_t>(i)].X);
    const int vy = Window->YToPixel(Vertices[static_cast<std::size_t>(i)].Y);
    // The range is half open: with a tolerance of 4 a vertex at pixel 100 catches 96 to 103. The
    // loop goes on after a hit, so of overlapping vertices the last one wins.
    if (px >= vx - m && px < vx + m && py >= vy - m && py < vy + m) {
      ActiveHandle = 1;
      GrabbedVertex = i;
    }
  }
  Window->SetCursor(ActiveHandle != 0 ? TOnelineCursor::Cross : TOnelineCursor::Default);
  return ActiveHandle;
}

// While drawing, the press goes to the base. A left press with Ctrl in Edit mode deletes the
// vertex under it, or else inserts one into the segment under it, and goes no further even when it
// hits neither. After that comes a press on an end marker, and the rest is an ordinary press.
void TLine::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (Mode == KyObjectModeResizing) {
    TGraphicObject::MouseDown(button, shift, px, py);
    return;
  }
  if (Window && button == TKyMouseButton::Left && (shift & KyCtrlKey) != 0 && IsEditMode()) {
    FindVertexHandleAt(px, py);
    if (GrabbedVertex >= 0) {
      // A line keeps at least two vertices.
      if (VertexCount() >= 3) {
        const int k = GrabbedVertex;
        const TLinePoint gone = Vertices[static_cast<std::size_t>(k)];
        // The undo record keeps the index and the coordinates, which are gone from the list once
        // the vertex is erased.
        Window->AddUndoRecord(this, KyUndoFormat, std::make_unique<TUndoFormatMoveResizeLine>(Window, k, 1, gone.X, gone.Y));
        // Called while the vertex is still in the list, so the indices seen by the notification
        // are the old ones. For an insertion the notification comes after the list has changed.
        NotifyVertexDeleted(k);
        Vertices.erase(Vertices.begin() + k);
        Window->Modified = true;
        SetPokeRegion();
      }
    } else {
      // Called for its side effect on SegmentUnderPointer; the answer itself isn't needed.
      ContainsPoint(Window->PixelToX(px), Window->PixelToY(py));
      if (SegmentUnderPointer >= 0) {
        double x = Window->PixelToX(px);
        double y = Window->PixelToY(py);
        SnapPoint(x, y);
        // Segment i joins the vertices i and i + 1, so the new vertex belongs at i + 1. On the
        // closing side of a filled line with n vertices this is n, which appends it.
        const int k = SegmentUnderPointer + 1;
        Vertices.insert(Vertices.begin() + k, TLinePoint{x, y});
        Window->AddUndoRecord(this, KyUndoFormat, std::make_unique<TUndoFormatMoveResizeLine>(Window, k, 0, x, y));
        NotifyVertexInserted(k);
        Window->Modified = true;
        SetPokeRegion();
      }
    }
    // The vertex was grabbed only to find it; without the reset a later drag could take an index
    // that has shifted or gone.
    ActiveHandle = 0;
    GrabbedVertex = -1;
    return;
  }
  bool atStart = false;
  if (Window && HitLinkSymbol(Window->PixelToX(px), Window->PixelToY(py), atStart)) {
    // A click on an end marker glides the view to that end of the line.
    const std::uint8_t mode = Mode;
    // The base handles this press as it would in Run mode, and the real mode is put back right
    // after.
    Mode = KyOnelineRunMode;
    TGraphicObject::MouseDown(button, shift, px, py);
    Mode = mode;
    const TLinePoint& target = atStart ? Vertices.front() : Vertices.back();
    Window->FlyTo(Window->MarkerGlideMs, false, Window->ViewCenterX(), Window->ViewCenterY(), target.X, target.Y, 0);
    return;
  }
  TGraphicObject::MouseDown(button, shift, px, py);
}

// The first press starts the line afresh with one vertex. Each later press inside the client area
// fixes the rubber end as the next vertex.
void TLine::MouseDownResize(std::uint32_t shift, int px, int py) {
  if (!Window) return;
  if (!DrawingInProgress) {
    double x = Window->PixelToX(px);
    double y = Window->PixelToY(py);
    SnapPoint(x, y);
    Vertices.clear();
    AddPoint(x, y);
    RubberEnd = TLinePoint{x, y};
    DrawingInProgress = true;
    SetPokeRegion();
    return;
  }
  // A press outside the client area adds no vertex and only shows how to finish the line.
  if (px < 0 || py < 0 || px > Window->GetScaledClientWidth() || py > Window->GetScaledClientHeight()) {
    Window->ShowHintAt(u"Double click on the display to end line drawing", px, py);
    return;
  }
  // Brings the rubber end to the pressed pixel first, so the vertex gets the same Shift lock and
  // snapping as the preview.
  MouseMove(shift, px, py);
  // The second press of a double click on the same spot finds the vertex already there and adds
  // none.
  if (Vertices.empty() || !(Vertices.back() == RubberEnd)) AddPoint(RubberEnd.X, RubberEnd.Y);
  Window->Modified = true;
  SetPokeRegion();
}

void TLine::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // Releasing the button doesn't end the drawing, so the base isn't told about it in this mode.
  if (Mode == KyObjectModeResizing) return;
  TGraphicObject::MouseUp(button, shift, px, py);
}

void TLine::MouseMove(std::uint32_t shift, int px, int py) {
  if (!Window || Mode != KyObjectModeResizing || !DrawingInProgress || Vertices.empty()) return;
  if (px < -12000 || px > 11999 || py < -5999 || py > 7999) return;
  if (CapturesMouse) Window->CaptureMouse(true);
  double x = Window->PixelToX(px);
  double y = Window->PixelToY(py);
  // Shift locks the new segment to the axis of the larger offset: from (0,0) a pointer at (8,3)
  // gives (8,0). Equal offsets go horizontal. Snapping comes after the lock and has the last word
  // on the point.
  if ((shift & KyShiftKey) != 0) {
    const TLinePoint& last = Vertices.back();
    if (std::abs(x - last.X) >= std::abs(y - last.Y))
      y = last.Y;
    else
      x = last.X;
  }
  SnapPoint(x, y);
  RubberEnd = TLinePoint{x, y};
}

// Leaves the drawing mode, refreshes the box and releases the mouse before the base ends the edit,
// so the base finds the line already idle.
void TLine::EndEdit() {
  if (Mode == KyObjectModeResizing) {
    Mode = KyObjectModeIdle;
    DrawingInProgress = false;
    SetPokeRegion();
    if (Window) Window->CaptureMouse(false);
  }
  TGraphicObject::EndEdit();
}

// Three cases: a drag during drawing lays vertices, a drag of a grabbed vertex moves that vertex,
// and anything else moves the object through the base. redraw becomes true for a vertex only when
// it really changed place.
void TLine::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  redraw = false;
  if (!Window) return;
  if (Mode == KyObjectModeResizing) {
    // Dragging while drawing lays vertices along the pointer's way, none just after a click.
    if (DrawingInProgress && ActiveHandle == 0 && Window->Now() - Window->LastClickTime > kDrawnVertexDelaySeconds) {
      const TLinePoint point{Window->PixelToX(px), Window->PixelToY(py)};
      if (Vertices.empty() || !(Vertices.back() == point)) AddPoint(point.X, point.Y);
    }
    return;
  }
  if (IsDraggingVertex()) {
    if (Immobilized) {
      Window->ShowHintAt(
          u"Immobilized. To move or resize this object, you must change its \"Immobilized\" property to false.",
          px, py);
      ActiveHandle = 0;
      return;
    }
    double x = Window->PixelToX(px);
    double y = Window->PixelToY(py);
    SnapPoint(x, y);
    const auto k = static_cast<std::size_t>(GrabbedVertex);
    const TLinePoint target{x, y};
    // A target on a neighbouring vertex is refused, since it would leave a segment of length zero.
    const bool onNeighbour = (k + 1 < Vertices.size() && Vertices[k + 1] == target) || (k > 0 && Vertices[k - 1] == target);
    if (!onNeighbour && !(Vertices[k] == target)) {
      // Has to run before the vertex is changed, because it reads the start coordinates from the
      // list. ObjectsMoved limits it to the first change of a drag.
      if (!Window->ObjectsMoved) RecordVertexDragStart();
      Window->ObjectsMoved = true;
      Vertices[k] = target;
      Window->Modified = true;
      redraw = true;
      SetPokeRegion();
    }
    return;
  }
  TPokeObject::MouseDrag(shift, px, py, redraw);
}

void TLine::RecordVertexDragStart() {
  // The press recorded the selection's move before it knew which vertex the drag takes: that
  // record of this line (the press's, the newest group) becomes the grabbed vertex's start.
  const auto& entries = Window->UndoStack().Entries();
  if (entries.empty()) return;
  const std::int32_t group = entries.back().GroupId;
  // Searches backwards and stops where the group number changes, so records of earlier actions
  // can't be altered.
  for (auto e = entries.rbegin(); e != entries.rend() && e->GroupId == group; ++e) {
    auto* record = dynamic_cast<TUndoFormatMoveResizeLine*>(e->Payload.get());
    if (e->Object != this || !record || record->Action != 3) continue;
    const TLinePoint& start = Vertices[static_cast<std::size_t>(GrabbedVertex)];
    // The record is rewritten in place and not added to, so one undo puts the vertex back and the
    // whole-line move doesn't remain beside it.
    record->Index = GrabbedVertex;
    record->Action = 2;
    record->X = start.X;
    record->Y = start.Y;
    return;
  }
}

// The vertices hold their own y values apart from the position and box, so they have to be visited
// as well or the line would stay behind when the diagram is stretched.
void TLine::ForEachStretchedY(const std::function<void(double&)>& visit) {
  TGraphicObject::ForEachStretchedY(visit);
  for (TLinePoint& v : Vertices) visit(v.Y);
}

// ---- Flow symbols ----

void TLine::SetFlowSymbols(std::int16_t kind, float spacing, float startSize, std::int32_t arrowColour) {
  FlowKind = kind;
  FlowStartSize = startSize;
  FlowSpacing = spacing;
  ArrowColor = arrowColour;
  ArrowFillColor = -1;
  UpdateSizes();
  ArrowPenWidth = 1;
  FixedCount = false;
  SymbolCount = 1;
}

// The two phases lie half a spacing apart: a spacing of 5 gives 0.5 and 3.
void TLine::UpdateSizes() {
  FirstPhase = FlowSpacing * 0.1f;
  SecondPhase = FlowSpacing * 0.6f;
}

void TLine::ResetAnimatedFlowOffsets() {
  UpdateSizes();
  PhaseFrame = 0;
}

float TLine::GetEffectiveSpacing() const { return ScalePhase(FlowSpacing); }

// Above the high zoom level world distances shrink as the zoom grows, so the symbols keep their
// distance on the screen. With a level of 100 and a zoom of 2, a value of 10 becomes 5.
float TLine::ScalePhase(float value) const {
  const double z = GetEffectiveZoom();
  if (MaintainDensityAboveHighZoom && z > HighZoomLevel / 100.0)
    return static_cast<float>(value * HighZoomLevel / (z * 100.0));
  return value;
}

// Walks along the line from symbol to symbol and draws each one turned along the path. The size
// runs evenly from the start size to the end size, and its sign is the direction: a negative size
// points back toward the start. Where the sign changes, the two directions meet and the spacing is
// restarted from the other side.
void TLine::DrawFlowSymbols(TKyCanvas& canvas, float phase) {
  if (!Window) return;
  const double b = ScalePhase(phase);
  const int d = PolylineRound(ScaledPixelSize(MinimumSymbolPixels, FlowStartSize, HighZoomLevel));
  const int f = PolylineRound(ScaledPixelSize(MinimumSymbolPixels, FlowEndSize, HighZoomLevel));
  const double length = GetLength();
  bool meetingAhead = false;
  double meet = 2 * length;
  // The product is taken in 64 bits so that two large sizes can't overflow it.
  if (static_cast<long long>(d) * f < 0 || (d == 0 && f < 0) || (d >= 1 && f == 0)) {
    // The place where the size passes through zero: sizes 6 and -2 on a length of 80 meet at 6 / 8
    // * 80 = 60. The condition above holds only if one size isn't zero, so the divisor isn't
    // either.
    meet = static_cast<double>(std::abs(d)) / (std::abs(d) + std::abs(f)) * length;
    meetingAhead = true;
  }
  if (d == 0 && f == 0) return;
  const TKyBrush savedBrush = canvas.Brush();
  if (ArrowFillColor >= 0) canvas.SetBrush({ArrowFillColor, false});
  canvas.SetPen({ArrowColor, ArrowPenWidth, KyPenSolid, false});
  const std::size_t n = Vertices.size();
  if (n >= 2) {
    const double delta = GetEffectiveSpacing();
    std::size_t segment = 1;
    double cx = Vertices[0].X, cy = Vertices[0].Y;
    // A fixed count divides the line into count + 1 parts: three symbols on a length of 80 stand
    // at 20, 40 and 60. Otherwise the first step is the phase, mirrored when the start size is
    // negative, so that a growing phase moves those symbols backwards.
    double step = FixedCount && SymbolCount >= 1 ? length / (SymbolCount + 1) : (d >= 0 ? b : delta - b);
    double position = step;
    int drawn = 0;
    const double wpp = Window->XUnitsPerPixel();
    for (;;) {
      // Walk the step along the line.
      double rest = step;
      for (;;) {
        const TLinePoint& e = Vertices[segment];
        double px = cx, py = cy;
        // When the step ends on this segment the place is found; otherwise the part used up is
        // taken off and the walk goes on from the next vertex.
        if (PointAlongSegment(px, py, cx, cy, e.X, e.Y, rest)) {
          cx = px;
          cy = py;
          break;
        }
        rest -= std::hypot(e.X - cx, e.Y - cy);
        cx = e.X;
        cy = e.Y;
        // Past the last vertex the whole drawing ends; the goto leaves both loops and still
        // reaches the brush reset.
        if (++segment >= n) goto done;
      }
      if (FixedCount && drawn >= SymbolCount) break;
      {
        int s = d;
        if (length > 0) {
          // Linear between the two ends: from 6 to -2 over 80, a symbol at 20 gets 20 / 80 * -8 +
          // 6 = 4.
          const float interpolated = static_cast<float>(position / length * (f - d) + d);
          s = PolylineRound(interpolated);
          // A symbol that would be too small is raised to the minimum but keeps its direction,
          // even where the rounded size is 0.
          if (MinimumSymbolPixels >= 1 && std::abs(s) < MinimumSymbolPixels)
            s = interpolated < 0 ? -MinimumSymbolPixels : MinimumSymbolPixels;
        }
        const bool skip = b >= meet && delta >= length;
        if (s != 0 && !skip) {
          const TIntPoint q{Window->XToPixel(cx), Window->YToPixel(cy)};
          if (FlowKind == KyFlowCircle) {
            canvas.Ellipse({q.X - s, q.Y - s, q.X + s, q.Y + s});
          } else if (FlowKind == KyFlowSquare) {
            canvas.Rectangle({q.X - s, q.Y - s, q.X + s, q.Y + s});
          } else if (FlowKind == KyFlowArrow || FlowKind == KyFlowTriangle) {
            // Direction: toward the segment end, turning half-way toward the neighbouring
            // segment near a vertex.
            const TLinePoint& a = Vertices[segment - 1];
            const TLinePoint& e = Vertices[segment];
            const double r = std::hypot(cx - a.X, cy - a.Y);
            // The size of the symbol in world units, to compare with its distance from the
            // vertices.
            const double w = std::abs(s) * wpp;
            const double ab = std::hypot(e.X - a.X, e.Y - a.Y);
            auto unit = [](const TLinePoint& p1, const TLinePoint& p2, double& ux, double& uy) {
              const double l = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
              ux = l > 0 ? (p2.X - p1.X) / l : 0;
              uy = l > 0 ? (p2.Y - p1.Y) / l : 0;
            };
            double u1x = 0, u1y = 0;
            unit(a, e, u1x, u1y);
            TIntPoint target{Window->XToPixel(e.X), Window->YToPixel(e.Y)};
            if (r >= w || segment == 1) {
              if (ab - r < w && segment + 1 < n) {
                double u2x = 0, u2y = 0;
                unit(e, Vertices[segment + 1], u2x, u2y);
                // The turn grows from 0, when the symbol just reaches the vertex, to 0.5 on the
                // vertex itself. The mirrored case below does the same after a vertex, so the two
                // meet half-way and an arrow doesn't jump at a corner.
                const double k = 0.5 * (w - (ab - r)) / w;
                target = {Window->XToPixel(cx + u1x + (u2x - u1x) * k), Window->YToPixel(cy + u1y + (u2y - u1y) * k)};
              }
            } else {
              double u0x = 0, u0y = 0;
              unit(Vertices[segment - 2], a, u0x, u0y);
              const double k = 0.5 * (w - r) / w;
              target = {Window->XToPixel(cx + u1x + (u0x - u1x) * k), Window->YToPixel(cy + u1y + (u0y - u1y) * k)};
            }
            const double tx = target.X - q.X;
            const double ty = target.Y - q.Y;
            const double tl = std::hypot(tx, ty);
            if (tl > 0) {
              double u = tx / tl, v = ty / tl;
              if (s < 0) {
                u = -u;
                v = -v;
              }
              const double sa = std::abs(s);
              // The corners follow from the unit direction. For size 4 pointing right, relative to
              // the centre, the tip is (4,0), the back corners are (-4,4) and (-4,-4), and the
              // notch that sets the arrow apart from the triangle is (-1,0).
              const TIntPoint tip{q.X + PolylineRound(sa * u), q.Y + PolylineRound(sa * v)};
              const TIntPoint left{q.X + PolylineRound(-sa * (u + v)), q.Y + PolylineRound(sa * (u - v))};
              const TIntPoint right{q.X + PolylineRound(-sa * (u - v)), q.Y + PolylineRound(-sa * (u + v))};
              const TIntPoint notch{q.X - PolylineRound(0.25 * sa * u), q.Y - PolylineRound(0.25 * sa * v)};
              if (FlowKind == KyFlowTriangle)
                canvas.Polygon({tip, left, right});
              else
                canvas.Polygon({tip, left, notch, right});
            }
          }
        }
      }
      ++drawn;
      step = FixedCount ? length / (SymbolCount + 1) : delta;
      // The first symbol past the meeting place gets a mirrored phase. With spacing 10 and phase 3
      // the symbols stand at 3, 13, 23; if they meet at 30 and the end size is negative, the step
      // becomes 4, then 14, and they go on at 37 and 47. A growing phase moves the two rows toward
      // each other.
      if (meetingAhead && step + position > meet) {
        step = f >= 0 ? 2 * b - delta : delta - 2 * b;
        while (step + position < meet) step += delta;
        meetingAhead = false;
      }
      if (step <= 0) break;  // a spacing of 0 would never move on
      position += step;
    }
  done:
    if (ArrowFillColor >= 0) canvas.SetBrush({Window->BackgroundColor, false});
  }
  (void)savedBrush;
}

// ---- Drawing ----

void TLine::DrawPath(TKyCanvas& canvas, const std::vector<TIntPoint>& points, bool polygon) const {
  const bool printing = Window && Window->Printing;
  if (NeedsDashedDrawing(canvas.Pen(), printing)) {
    if (polygon) {
      // The dashed routine gets its ring with the first point repeated at the end, so the closing
      // side is passed explicitly; the canvas polygon gets the points as they are.
      std::vector<TIntPoint> closed = points;
      if (!closed.empty()) closed.push_back(closed.front());
      DrawDashedPolygon(canvas, closed);
    } else {
      DrawDashedPolyline(canvas, points);
    }
  } else if (polygon) {
    canvas.Polygon(points);
  } else {
    canvas.Polyline(points);
  }
}

// Lines with fewer than two vertices aren't drawn. Blinking and erasing use a solid pen two units
// wider than the line, so they cover it fully at the edges.
void TLine::Draw(TKyCanvas& canvas, bool erase) {
  if (Vertices.size() < 2 || !Window) return;
  const std::int32_t thickness = GetDisplayThickness();
  if (Window->PaintingBlinkColors && Blinking) {
    canvas.SetPen({BlinkColor, thickness + 2, KyPenSolid, false});
  } else if (erase) {
    canvas.SetPen({Window->BackgroundColor, thickness + 2, KyPenSolid, false});
  } else {
    canvas.SetPen({GetDisplayColor(), thickness, static_cast<std::uint8_t>(GetDisplayPenStyle()), InvertingDraw});
  }
  const std::int32_t fill = GetEffectiveFillColor();
  // Short unfilled lines in Run mode skip the clipping and brush work and draw their vertices
  // directly. A split line is excluded because it needs two colours.
  const bool plain = Vertices.size() <= 10 && !erase && fill < 0 && !Window->Printing && !Window->IsEditMode() &&
                     SplitVertex == -1;
  if (plain) {
    std::vector<TIntPoint> points;
    for (const TLinePoint& v : Vertices) points.push_back({Window->XToPixel(v.X), Window->YToPixel(v.Y)});
    DrawPath(canvas, points, false);
  } else {
    const bool clearBrush = Mode == KyObjectModeResizing || (!erase && PenStyle != KyPenSolid && fill < 0);
    canvas.SetBrush({erase ? Window->BackgroundColor : std::max(fill, 0), clearBrush || (!erase && fill < 0)});
    const TIntRect view{Window->XToPixel(Window->XMin()), Window->YToPixel(Window->YMax()),
                        Window->XToPixel(Window->XMax()), Window->YToPixel(Window->GetViewYMin())};
    // The number of points in the first part, with the split vertex included. BuildPixelPoints
    // takes it by reference and lowers it for vertices it leaves out.
    int split = SplitVertex + 1;
    const std::vector<TIntPoint> points = BuildPixelPoints(view, split);
    // A branch body whose symbol found no record lies on its polyline in the highlight style.
    if (UnlinkedHighlight && !erase && Mode == KyObjectModeIdle && Window->IsEditMode()) {
      const TKyUnlinkedHighlight highlight = KyUnlinkedHighlight();
      if (highlight.On) {
        // The wider highlight is drawn first and the pen put back, so the line itself lies on top
        // of it.
        const TKyPen pen = canvas.Pen();
        canvas.SetPen({highlight.Color, pen.Width + highlight.ExtraLineWidth, KyPenSolid, false});
        canvas.Polyline(points);
        canvas.SetPen(pen);
      }
    }
    if (fill < 0 || Mode == KyObjectModeResizing) {
      if (SplitVertex < 1 || split < 0) {
        DrawPath(canvas, points, false);
      } else {
        TKyPen pen = canvas.Pen();
        const std::int32_t first = pen.Color;
        // The whole line is drawn in the second colour and its first part then painted over in the
        // first. With SplitVertex 2 the first three points are painted again.
        pen.Color = GetDisplaySecondColor();
        canvas.SetPen(pen);
        DrawPath(canvas, points, false);
        pen.Color = first;
        canvas.SetPen(pen);
        // The range would run past the end of the list if fewer points than this were left.
        if (static_cast<int>(points.size()) >= split)
          DrawPath(canvas, std::vector<TIntPoint>(points.begin(), points.begin() + split), false);
      }
    } else {
      DrawPath(canvas, points, true);
    }
    // Inverting is switched off again and the brush reset, so that later drawing on the same
    // canvas isn't affected.
    TKyPen pen = canvas.Pen();
    pen.Inverting = false;
    canvas.SetPen(pen);
    canvas.SetBrush({Window->BackgroundColor, false});
  }
  // The spacing has to be positive here because the walk in DrawFlowSymbols advances by it.
  if (!erase && FlowKind > 0 && GetEffectiveSpacing() > 0) DrawFlowSymbols(canvas, FirstPhase);
  // Which ends are out of sight depends on the view, so the markers are worked out anew with each
  // drawing; DrawLinkSymbol paints them.
  UpdateLinkSymbol();
}

void TLine::CreateLinkSymbol() {
  // A second call keeps the existing marker object and its state.
  if (linkSymbol_.Symbol) return;
  linkSymbol_.Symbol = std::make_unique<TLineLinkSymbol>(*this);
  // The marker reaches past the line's box.
  NoteOnelineHitChange();
}

bool TLine::HitLinkSymbol(double x, double y, bool& atStart) const {
  return linkSymbol_.Symbol && linkSymbol_.Symbol->HitMarker(x, y, atStart);
}

// Shows a marker for each end of the line that lies outside the view, on the segment where the
// line comes into sight. It changes nothing while printing, dragging or drawing, or when the
// window's marker size isn't positive.
void TLine::UpdateLinkSymbol() {
  TLineLinkSymbol* symbol = linkSymbol_.Symbol.get();
  if (!symbol || !Window || Window->GetLinkSymbolSize() <= 0 || Window->Printing || Vertices.size() < 2 ||
      Mode == KyObjectModeDragging || Mode == KyObjectModeResizing)
    return;
  const double m = symbol->RadiusPixels();
  const double mx = m * Window->XUnitsPerPixel();
  const double my = m * Window->YUnitsPerPixel();
  // The view is reduced by the marker's radius, so a marker on this edge still fits into the
  // window as a whole.
  const TKyWorldRect inner{Window->XMin() + mx, Window->GetViewYMin() + my, Window->XMax() - mx, Window->YMax() - my};
  const auto segment = [this](std::size_t i) {
    return TKyWorldSegment{{Vertices[i].X, Vertices[i].Y}, {Vertices[i + 1].X, Vertices[i + 1].Y}};
  };
  TKyWorldPoint unused;
  // Hidden before the test, so an end that has come back into view loses its marker.
  symbol->HideMarker(true);
  if (!PointInRectangle(Vertices.front().X, Vertices.front().Y, inner)) {
    for (std::size_t i = 0; i + 1 < Vertices.size(); ++i) {
      if (RectangleCrossing(inner, segment(i), true, unused)) {
        symbol->UpdateMarker(true, inner, segment(i));
        break;
      }
    }
  }
  symbol->HideMarker(false);
  if (!PointInRectangle(Vertices.back().X, Vertices.back().Y, inner)) {
    // Searches from the last segment back to the first, so the crossing found is the one nearest
    // to this end. With four vertices it visits the segments 2, 1 and 0.
    for (std::size_t i = Vertices.size() - 1; i-- > 0;) {
      if (RectangleCrossing(inner, segment(i), false, unused)) {
        symbol->UpdateMarker(false, inner, segment(i));
        break;
      }
    }
  }
  std::vector<TScreenObject*>& shown = Window->LinkSymbols;
  // The window's list gets the line once, however often it is drawn; the line doesn't take itself
  // out again here.
  if ((symbol->StartShown || symbol->EndShown) && std::find(shown.begin(), shown.end(), this) == shown.end())
    shown.push_back(this);
}

void TLine::DrawLinkSymbol(TKyCanvas& canvas, bool erase) const {
  if (!linkSymbol_.Symbol || erase) return;
  linkSymbol_.Symbol->Draw(canvas);
}

// ---- Record ----

void TLine::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TGraphicObject::WriteToStream(writer, formatIndex);
  writer.Int16(FlowKind);
  // A negative index takes the current layout, with a 32-bit count and double coordinates.
  const bool longForm = formatIndex >= kLongCountIndex || formatIndex < 0;
  if (longForm) {
    writer.Int32(VertexCount());
    for (const TLinePoint& v : Vertices) {
      writer.Double(v.X);
      writer.Double(v.Y);
    }
    return;
  }
  // The older layout has a 16-bit count, so vertices beyond the limit are left out and the log
  // tells how many the line had. The coordinates are also narrowed to singles.
  const std::int32_t n = std::min(VertexCount(), KyLineShortCountLimit);
  if (n < VertexCount()) {
    WideString text = GetLogText("GraphObj", "KYS_Log_LineVerticesCutForOlderFormat:1");
    text += UTF8ToWide(std::to_string(VertexCount()));
    text += GetLogText("GraphObj", "KYS_Log_LineVerticesCutForOlderFormat:2");
    AddMessageToLog(text, false);
  }
  writer.Int16(static_cast<std::int16_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    writer.Single(static_cast<float>(Vertices[static_cast<std::size_t>(i)].X));
    writer.Single(static_cast<float>(Vertices[static_cast<std::size_t>(i)].Y));
  }
}

namespace {

// The vertices an export record carries: at most as many as its 16-bit count holds.
std::size_t ExportedVertexCount(const std::vector<TLinePoint>& vertices) {
  return std::min<std::size_t>(vertices.size(), KyLineShortCountLimit);
}

// Copies the value's bytes in the machine's own order, unlike the big-endian helpers, so T has to
// be a plain value without pointers.
template <class T>
void WriteNative(TKyStream& stream, T value) {
  stream.Write(&value, sizeof value);
}

}  // namespace

// Writes the numbers in big-endian order and the coordinates as singles, while Write3DStream keeps
// them as doubles in native order.
void TLine::WriteJavaStream(TKyStream& stream) const {
  const std::size_t n = ExportedVertexCount(Vertices);
  KyWriteInt16BigEndian(stream, Thickness);
  KyWriteInt32BigEndian(stream, Color);
  KyWriteInt32BigEndian(stream, FillColor);
  KyWriteByte(stream, FillColor >= 0 ? 1 : 0);
  KyWriteInt16BigEndian(stream, static_cast<std::int16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    // The bit cast sends the single's bit pattern unchanged through a writer of 32-bit integers; a
    // numeric conversion would lose the fraction.
    KyWritePointerBigEndian(stream, std::bit_cast<std::uint32_t>(static_cast<float>(Vertices[i].X)));
    KyWritePointerBigEndian(stream, std::bit_cast<std::uint32_t>(static_cast<float>(Vertices[i].Y)));
  }
}

void TLine::Write3DStream(TKyStream& stream) const {
  const std::size_t n = ExportedVertexCount(Vertices);
  WriteNative(stream, Thickness);
  WriteNative(stream, Color);
  WriteNative(stream, FillColor);
  WriteNative(stream, static_cast<std::uint8_t>(FillColor >= 0 ? 1 : 0));
  // The count goes out twice, as a native 32-bit number and then as a big-endian 16-bit one; both
  // are part of the layout.
  WriteNative(stream, static_cast<std::int32_t>(n));
  KyWriteInt16BigEndian(stream, static_cast<std::int16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    WriteNative(stream, Vertices[i].X);
    WriteNative(stream, Vertices[i].Y);
  }
}

// The order of the reads is the file format. Each field depends on the version code, and a value
// that is no longer used still has to be read to keep the position in the record.
bool TLine::ReadRecord(TOnelineReader& reader) {
  if (!TGraphicObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  FlowKind = c >= kFlowKindFrom ? reader.Int16() : static_cast<std::int16_t>(0);
  if (FlowKind == 0) SetFlowSymbols(KyFlowNone, 1, 1, 0);
  const bool longForm = c >= kLongCountFrom;
  const std::int32_t n = longForm ? reader.Int32() : reader.Int16();
  if (n < 0) {
    reader.Fail("negative vertex count");
    return false;
  }
  if (c < kFlowKindFrom) {
    reader.Int16();
    reader.Int16();
    Mode = KyObjectModeIdle;
  }
  // The bytes one vertex takes: 16 with doubles, 8 with singles and 2 more in the oldest records,
  // so 1000 of the oldest vertices need 10000. The count is tested before memory is reserved for
  // it.
  const std::int64_t perVertex = (longForm ? 16 : 8) + (c < kFlowKindFrom ? 2 : 0);
  if (!reader.CheckCount(n, perVertex, "line vertices")) return false;
  // From here on the former vertices are gone, even if the reader fails further down.
  Vertices.clear();
  Vertices.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    if (c < kFlowKindFrom) reader.Int16();
    const double x = longForm ? reader.Double() : reader.Single();
    const double y = longForm ? reader.Double() : reader.Single();
    Vertices.push_back({x, y});
  }
  if (reader.Failed()) return false;
  // The box is worked out from the vertices just read, so it also has the pick margin of the
  // current window.
  SetPokeRegion();
  DrawingInProgress = false;
  DragNeighbourVertex = true;
  SplitVertex = -1;
  GroupMoveMarks = 0;
  return true;
}

void TLine::WriteText(std::vector<std::string>& lines) const {
  TGraphicObject::WriteText(lines);
  lines.push_back(OnelineTextLine("NUMPOINTS: ", IntToStrWidth(VertexCount(), 4)));
  for (const TLinePoint& v : Vertices) {
    lines.push_back(OnelineTextLine("X: ", FormatRealWithDecimalsDot(9, 4, v.X)));
    lines.push_back(OnelineTextLine("Y: ", FormatRealWithDecimalsDot(9, 4, v.Y)));
  }
}

// ---- SUBDATA vertex block ----

void TLine::WriteVertexBlock(std::vector<std::string>& lines, char delimiter, int indent) const {
  const std::string in(static_cast<std::size_t>(std::max(0, indent)), ' ');
  const int projection = Window ? Window->MapProjection : 3;
  const bool geographic = projection != 3;
  lines.push_back(in + "<SUBDATA Line>");
  lines.push_back(in + "// Coordinates are " +
                  std::string(geographic && projection >= 0 && projection < 3 ? kProjectionNames[projection] : "x,y"));
  std::string line = in;
  bool first = true;
  for (const TLinePoint& v : Vertices) {
    double a = v.X, b = v.Y;
    if (geographic) {
      double lat = 0, lon = 0;
      MapXYToLatLon(lat, lon, projection, v.X, v.Y);
      a = lon;
      b = lat;
    }
    const std::string pair = "[" + FormatRealRoundTrip(a) + std::string(1, delimiter) + " " + FormatRealRoundTrip(b) + "]";
    std::string piece = first ? pair : std::string(1, delimiter) + " " + pair;
    // Lines break between pairs, never inside one. The separator is put at the end of the full
    // line after the test, so a line can reach 81 characters.
    if (!first && line.size() + piece.size() > 80) {
      lines.push_back(line + std::string(1, delimiter));
      line = in;
      piece = pair;
    }
    line += piece;
    first = false;
  }
  if (!first) lines.push_back(line);
  lines.push_back(in + "</SUBDATA>");
}

// Accepts either bracketed pairs or a bare list of numbers. The vertices are replaced only at the
// end, so an early return leaves the line as it was. In the bare form a pair that can't be
// converted is skipped and the result is false, but the other points are still taken.
bool TLine::ReadVertexBlock(const std::vector<std::string>& lines, std::string delimiters, IKyLogSink* log) {
  // A blank and a comma separate numbers whatever delimiters the caller passes.
  if (delimiters.find(' ') == std::string::npos) delimiters += ' ';
  if (delimiters.find(',') == std::string::npos) delimiters += ',';
  const std::string typeName = "Line";
  const int projection = Window ? Window->MapProjection : 3;
  const bool geographic = projection != 3;
  std::vector<std::string> body;
  for (const std::string& raw : lines) {
    const std::string t = Trim(raw);
    if (t.empty() || t.rfind("//", 0) == 0) continue;
    // The closing tag is exactly ten characters long, so this compares the start of the line in
    // any case and ignores what follows the tag.
    std::string head = t.substr(0, 10);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (head == "</SUBDATA>") break;
    body.push_back(t);
  }
  std::vector<TLinePoint> points;
  bool ok = true;
  auto toXY = [&](double first, double second, TLinePoint& p) {
    if (!geographic) {
      p = {first, second};
      return true;
    }
    // The text has longitude first while the conversion takes latitude first, hence the swapped
    // arguments.
    return LatLonToMapXY(p.X, p.Y, projection, second, first);
  };
  // The first line with content decides the form for the whole block.
  if (!body.empty() && body.front().find('[') != std::string::npos) {
    // These are kept across lines, so a pair may begin on one line and end on the next.
    bool inPair = false;
    bool separator = false;
    std::string pair;
    for (const std::string& full : body) {
      const std::string line = full.substr(0, full.find("//"));
      for (const char ch : line) {
        if (ch == '[') {
          if (inPair) {
            Warn(log, "KYS_Log_WarningforSUBDATAOpenbracketfoundinsideopenbracket", typeName);
            return false;
          }
          inPair = true;
          pair.clear();
        } else if (ch == ']') {
          if (!inPair) {
            Warn(log, "KYS_Log_WarningforSUBDATAClosedbracketfoundbeforeopenbrack", typeName);
            return false;
          }
          inPair = false;
          separator = false;
          const std::vector<std::string> tokens = SplitOptionItems(pair, delimiters);
          if (tokens.size() != 2) {
            Warn(log, "KYS_Log_WarningforSUBDATAInvalidcoordinatesfound", typeName);
            return false;
          }
          const std::optional<double> a = Coordinate(tokens[0]);
          if (!a) {
            Warn(log, "KYS_Log_WarningforSUBDATAInvalidxcoordinatefound", typeName);
            return false;
          }
          const std::optional<double> b = Coordinate(tokens[1]);
          if (!b) {
            Warn(log, "KYS_Log_WarningforSUBDATAInvalidycoordinatefound", typeName);
            return false;
          }
          TLinePoint p;
          if (!toXY(*a, *b, p)) {
            Warn(log, "KYS_Log_WarningforSUBDATACannotconvertinputcoordinatestoxy", typeName);
            return false;
          }
          points.push_back(p);
        } else if (inPair) {
          pair += ch;
        } else if (delimiters.find(ch) != std::string::npos) {
          // Blanks may repeat, but two commas in a row between pairs, as in "[1, 2],, [3, 4]", are
          // refused.
          if (ch != ' ' && separator) {
            Warn(log, "KYS_Log_WarningforSUBDATAInvaliddelimeterfoundbetweencoord", typeName);
            return false;
          }
          separator = true;
        } else {
          Warn(log, "KYS_Log_WarningforSUBDATAInvaliddelimeterfoundbetweencoord", typeName);
          return false;
        }
      }
    }
  } else {
    // Line ends mean nothing in this form: the numbers are gathered from all lines and then paired
    // in order.
    std::vector<double> numbers;
    for (const std::string& line : body) {
      for (const std::string& token : SplitOptionItems(line, delimiters)) {
        const std::optional<double> v = Coordinate(token);
        if (!v) {
          Warn(log, "KYS_Log_WarningforSUBDATANonnumericcoordinatevaluefoundonl", typeName, line);
          return false;
        }
        numbers.push_back(*v);
      }
    }
    if (numbers.size() == 1) {
      Warn(log, "KYS_Log_WarningforSUBDATAOnlyonecoordinatespecifiedAtleast", typeName);
      return false;
    }
    // An odd count is only warned about and the last number dropped: five numbers give two
    // vertices. No numbers at all leave the line empty and count as success.
    if (numbers.size() % 2 != 0) Warn(log, "KYS_Log_WarningforSUBDATAAnoddnumberofcoordinatesspecified", typeName);
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
      TLinePoint p;
      if (toXY(numbers[i], numbers[i + 1], p))
        points.push_back(p);
      else
        ok = false;
    }
  }
  Vertices = std::move(points);
  if (!Vertices.empty()) SetPokeRegion();
  return ok;
}


// ---------------------------------------------------------------------------------------
// Measure lines

namespace {

constexpr std::int32_t kMeasureLineColour = 0x00FFFF;
constexpr int kPlainProjection = 3;
constexpr double kMilesPerKilometre = 0.621371192;

std::string MeasureDistanceCaption(int index) {
  return WideToUTF8(GetBmcText("GraphObj", "KYS_BMC_DistanceString:" + std::to_string(index)));
}

}  // namespace

// Takes over the line's format kinds and removes the layer, so a measure line's layer isn't among
// its supported formats.
const TKyObjectClass& TMeasureLine::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TMeasureLine";
        spec.Parent = &TLine::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TLine::StaticClass()).FormatKinds() &
                                 ~(1u << KyFormatLayer),
                             nullptr, "Line", true});
  return cls;
}

const TKyObjectClass& TMeasureLine::Class() const { return StaticClass(); }

// Starts in the resizing mode, so the next press begins the drawing. Without a window the layer
// isn't set.
TMeasureLine::TMeasureLine(TNWin* window, bool onMeasurementLayer)
    : TLine(window, KyObjectModeResizing, 0, 4, kMeasureLineColour) {
  if (window && onMeasurementLayer) SetLayer(0, window->FindLayer(KyMeasurementLayerName, true));
}

std::unique_ptr<TScreenObject> TMeasureLine::CreateCopy() const {
  // Has its own override because the line's version would make a plain TLine, without the
  // measuring methods.
  auto copy = std::unique_ptr<TMeasureLine>(new TMeasureLine(*this));
  copy->GroupMoveMarks = 0;
  return copy;
}

std::uint32_t TMeasureLine::SupportedFormatKinds() const { return ScreenClass().FormatKinds(); }

// Adds up the segments: straight distances on a plain diagram, great-circle distances between the
// ends on a projected one.
double TMeasureLine::GetMeasuredLength() const {
  const int projection = Window ? Window->MapProjection : kPlainProjection;
  double length = 0;
  for (std::size_t i = 1; i < Vertices.size(); ++i) {
    const TLinePoint& a = Vertices[i - 1];
    const TLinePoint& b = Vertices[i];
    if (projection == kPlainProjection) {
      // Both coordinates are narrowed to singles before the subtraction, so the result can differ
      // slightly from GetLength.
      const double dx = static_cast<double>(static_cast<float>(b.X)) - static_cast<float>(a.X);
      const double dy = static_cast<double>(static_cast<float>(b.Y)) - static_cast<float>(a.Y);
      length += std::sqrt(dx * dx + dy * dy);
      continue;
    }
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    MapXYToLatLon(lat1, lon1, projection, a.X, a.Y);
    MapXYToLatLon(lat2, lon2, projection, b.X, b.Y);
    length += GreatCircleDistance(false, lon1, lat1, lon2, lat2);
  }
  return length;
}

// The length is rounded to four significant digits first, and the miles come from the rounded
// value: 123.456 becomes 123.5, which gives 76.74.
std::string TMeasureLine::GetLengthText() const {
  const double length = RoundToSignificantDigits(4, GetMeasuredLength());
  std::string text = MeasureDistanceCaption(1) + "\n" + FormatRealRoundTrip(length);
  if (Window && Window->MapProjection != kPlainProjection)
    return text + MeasureDistanceCaption(3) + "\n" +
           FormatRealRoundTrip(RoundToSignificantDigits(4, length * kMilesPerKilometre)) + MeasureDistanceCaption(2);
  return text + MeasureDistanceCaption(4);
}

// Makes the measurement layer visible, if there is one, before the message appears, so the line
// can be seen along with its length.
bool TMeasureLine::SetDisplayOptions(std::uint32_t /*shift*/) {
  if (Window)
    if (TScreenLayer* layer = Window->FindLayer(KyMeasurementLayerName, false)) layer->Shown = true;
  KyShowMessage(UTF8ToWide(GetLengthText()), false);
  return true;
}

void TMeasureLine::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (CapturesMouse && Window) Window->CaptureMouse(false);
  // The mouse has been released by now, but no menu opens while the line is still being drawn.
  if (!Window || Mode == KyObjectModeResizing) return;
  ActiveHandle = 0;
  Window->PopupObjectMenu(Window->MeasureMenu(), px, py);
}

// ---- The polygon selection line ----

std::unique_ptr<TScreenObject> TSelectingObjectsLine::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSelectingObjectsLine(*this));
}

// Uses the drawn line as a polygon that selects objects. The former selection is replaced, and the
// answer is false even when objects were taken.
bool TSelectingObjectsLine::SetDisplayOptions(std::uint32_t /*shift*/) {
  if (!Window || Vertices.size() < 2) return false;
  std::vector<TIntPoint> polygon;
  for (const auto& v : Vertices) polygon.push_back({Window->XToPixel(v.X), Window->YToPixel(v.Y)});
  // A line without an area (two points, or every segment on one slope) is widened into a
  // band as wide as the pick tolerance, so that it encloses what it runs over.
  bool flat = true;
  const double dx0 = polygon[1].X - polygon[0].X, dy0 = polygon[1].Y - polygon[0].Y;
  // Compares slopes by cross products, which needs no division and so works for vertical segments.
  // For (0,0), (10,0), (30,0) both sides are 0 and the line counts as flat.
  for (std::size_t i = 2; i < polygon.size() && flat; ++i)
    flat = dx0 * (polygon[i].Y - polygon[i - 1].Y) == dy0 * (polygon[i].X - polygon[i - 1].X);
  if (flat) {
    const TIntPoint last = polygon.back(), before = polygon[polygon.size() - 2];
    const double length = std::hypot(last.X - before.X, last.Y - before.Y);
    const double width = 3;
    // The offset is at right angles to the last segment: from (0,0) to (10,0) it is (0,3), which
    // adds the corners (10,3) and (0,3). The last point's copy goes in before the first one's, so
    // the outline runs around the band without crossing itself.
    const int ox = length > 0 ? static_cast<int>(std::lround(-(last.Y - before.Y) / length * width)) : 0;
    const int oy = length > 0 ? static_cast<int>(std::lround((last.X - before.X) / length * width)) : 0;
    const TIntPoint first = polygon.front();
    polygon.push_back({last.X + ox, last.Y + oy});
    polygon.push_back({first.X + ox, first.Y + oy});
  }
  const bool inside = KyRegionSelection().SelectInside;
  TGroup& selection = Window->Selection();
  selection.Clear();
  Window->Objects().ForEach([&](TScreenObject* o) {
    TIntRect b;
    // The line itself is left out, as are objects without a box and those whose layer is hidden or
    // not selectable.
    if (o == this || !o->IsLayerVisible() || !o->IsSelectableByLayer() || !o->GetBoundsRect(b)) return;
    const double corners[4][2] = {{1.0 * b.Left, 1.0 * b.Top}, {1.0 * b.Right, 1.0 * b.Top},
                                  {1.0 * b.Left, 1.0 * b.Bottom}, {1.0 * b.Right, 1.0 * b.Bottom}};
    int in = 0;
    for (const auto& c : corners) in += PolygonContainsPoint(polygon, c[0], c[1]) ? 1 : 0;
    // With SelectInside all four corners of the object's box have to lie in the polygon; otherwise
    // one is enough.
    bool take = inside ? in == 4 : in > 0;
    // A small polygon drawn inside a large object contains none of its corners, so a polygon point
    // within the box counts as well.
    if (!inside && !take)
      for (const TIntPoint& p : polygon)
        take = take || (p.X >= b.Left && p.X <= b.Right && p.Y >= b.Top && p.Y <= b.Bottom);
    if (take) selection.Add(o, true);
  });

  // Told once, after the whole selection has been built.
  Window->NotifySelectionChanged(3);
  return false;
}

}  // namespace ky
