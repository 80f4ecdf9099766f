/*
 * Implements the common behaviour of sized diagram objects: geometry, mouse resizing, moving,
 * canvas set-up and the versioned record. Orientation decides what X and Y mean (edge middle,
 * centre, corner or first end point), and SetPokeRegion derives the bounding box from it together
 * with the scaled size. Code that changes position, size or orientation directly must therefore
 * call SetPokeRegion afterwards, as HandleDrag and ReadRecord do. Height and Width are stored
 * without the size factor, which the scaled setters divide out. WriteToStream and ReadRecord must
 * keep the same order of fields and the same version tests.
 */
#include "oneline/GraphicObject.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

#include "foundation/NumericHelpers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"
#include "oneline/UndoStack.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

// First version codes of each record layout. The tests are "less than", so a record coded exactly
// 39132 already holds double sizes while 39131 still holds singles.
constexpr std::int32_t kWidthFrom = OnelineVersionFromDate(1996, 1, 1);      // 35744
constexpr std::int32_t kStackLevelFrom = OnelineVersionFromDate(1996, 3, 14);
constexpr std::int32_t kByteStyleFrom = OnelineVersionFromDate(2005, 1, 6);  // 39097
constexpr std::int32_t kDoubleSizesFrom = OnelineVersionFromDate(2005, 2, 10);  // 39132
constexpr std::int32_t kLinkFrom = OnelineVersionFromDate(2006, 8, 31);     // 39711

// Codes 1 and 3 extend from X to the right and left, 2 and 4 from Y towards larger and smaller Y.
// Code 5 is centred on the point, 6 has it at the XMIN, YMAX corner, and 8 runs between two
// points.
bool Horizontal(int code) { return code == 1 || code == 3; }
bool GraphicObjectHasDirection(int code) { return code >= 1 && code <= 6; }
bool Vertical(int code) { return code == 2 || code == 4; }

std::string Trimmed(const std::string& text) {
  const auto b = text.find_first_not_of(" \t\r\n");
  // A text of blanks alone gives an empty string; without this test substr would be called with
  // npos and throw.
  if (b == std::string::npos) return {};
  const auto e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

// Identifiers, texts, field and symbol settings of other object types: a graphic object
// offers them only where a descendant declares its own.
std::vector<std::uint16_t> GraphicWithdrawnFields() {
  std::vector<std::uint16_t> fields = {38, 233, 234, 235, 469, 489, 1158, 1274, 1275, 1613, 1662, 1697,
                                       1705, 1706, 1707, 1748, 1757, 1758, 1784, 1789, 2598};
  // The loops include both ends, so this one adds 1482, 1483, 1484 and 1485.
  for (std::uint16_t f = 1482; f <= 1485; ++f) fields.push_back(f);
  for (std::uint16_t f = 1657; f <= 1660; ++f) fields.push_back(f);
  for (std::uint16_t f = 1711; f <= 1713; ++f) fields.push_back(f);
  for (std::uint16_t f = 1751; f <= 1755; ++f) fields.push_back(f);
  return fields;
}

}  // namespace

bool LinkToSupplementalData(TScreenObject& object, std::string_view classification, std::string_view name) {
  const std::string_view c = TrimBlankView(classification);
  const std::string_view n = TrimBlankView(name);
  auto* model = dynamic_cast<TKyDataModel*>(object.GetDataModel());
  // A record is looked up only when both keys are non-blank and the data model is a TKyDataModel.
  // Otherwise the link is set to null, so a failed lookup also removes an earlier link.
  TKySupplementalData* record = !c.empty() && !n.empty() && model ? model->FindSupplementalData(c, n) : nullptr;
  object.SetLinkedObject(record);
  return record != nullptr;
}

// Adds the classification field first and the name field second. The access callback returns a
// reference to the string, so one callback serves reading and writing; the getter needs the
// const_cast for that but only copies the text.
void AddSupplementalLinkFields(TKyObjectClassSpec& spec, TKyLinkTextAccess access) {
  for (const bool name : {false, true}) {
    TKyFieldDef def;
    def.FieldType = name ? KyFieldTypeSDName : KyFieldTypeSDClassification;
    def.ValueType = TKyFieldValueType::Text;
    def.GetText = [access, name](const TKyObject& o, int) { return access(const_cast<TKyObject&>(o), name); };
    def.SetText = [access, name](TKyObject& o, int, const std::string& value) {
      access(o, name) = std::string(TrimBlankView(value));
      auto& screen = static_cast<TScreenObject&>(o);
      // Relinking waits for the window's RelinkEnabled. The link may briefly be looked up with a
      // new classification and the old name, since the two texts are set one at a time.
      if (screen.Window && screen.Window->RelinkEnabled) screen.LinkObject();
    };
    spec.Fields.push_back(std::move(def));
  }
}

const TKyObjectClass& TGraphicObject::StaticClass() {
  // The four lowest format kinds are cleared before the width bit is set, so width stays supported
  // whatever its position in the mask.
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TGraphicObject";
        spec.Parent = &TPokeObject::StaticClass();
        AddSupplementalLinkFields(spec, [](TKyObject& o, bool name) -> std::string& {
          auto& g = static_cast<TGraphicObject&>(o);
          return name ? g.LinkName : g.LinkClassification;
        });
        return spec;
      }(),
      TScreenObjectClassSpec{(KyScreenObjectFormatKinds & ~0xFu) | (1u << KyFormatWidth),
                             nullptr,
                             {},
                             false,
                             {},
                             GraphicWithdrawnFields(),
                             u"Background"});
  return cls;
}

const TKyObjectClass& TGraphicObject::Class() const { return StaticClass(); }

// The region is computed last because it needs the orientation, which is assigned in the body
// after the base constructor has run.
TGraphicObject::TGraphicObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y,
                               double height, double width, std::int16_t thickness,
                               std::int16_t orientation)
    : TPokeObject(window, mode, deviceNumber, x, y), Height(height), Width(width) {
  Thickness = thickness;
  Orientation = orientation;
  FillColor = -1;
  StackLevel = KyStackLevelMiddle;
  SetPokeRegion();
}

std::unique_ptr<TScreenObject> TGraphicObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGraphicObject(*this));
}

// Takes a size in scaled units and stores it without the factor: 30 with a factor of 2 stores 15.
// A factor of 0 would divide by zero, so the value is then stored as given.
void TGraphicObject::SetScaledWidth(double w) {
  const double f = GetSizeFactor();
  Width = f != 0 ? w / f : w;
}

void TGraphicObject::SetScaledHeight(double h) {
  const double f = GetSizeFactor();
  Height = f != 0 ? h / f : h;
}

// A class that does not support the width format kind reports its scaled height as its width.
double TGraphicObject::GetWidth() const {
  return ((SupportedFormatKinds() >> KyFormatWidth) & 1u) != 0 ? GetScaledWidth() : GetScaledHeight();
}

// The undo record takes the stored Width and Height, not the scaled ones, so a later change of the
// size factor does not distort them.
std::unique_ptr<TUndoFormatGeneric> TGraphicObject::CreateMoveUndo() const {
  return std::make_unique<TUndoFormatMoveResizeGraphic>(Window, X, Y, Orientation, Width, Height);
}

// Along means the X axis for codes 1 and 3 and the Y axis for 2, 4, 5 and 6. Other codes,
// including the two-point 8, have no extent here, and SetLength and SetBreadth ignore them.
double TGraphicObject::GetExtentAlong() const {
  if (!GraphicObjectHasDirection(Orientation)) return 0;
  return Horizontal(Orientation) ? GetScaledWidth() : GetScaledHeight();
}

double TGraphicObject::GetExtentAcross() const {
  if (!GraphicObjectHasDirection(Orientation)) return 0;
  return Horizontal(Orientation) ? GetScaledHeight() : GetScaledWidth();
}

void TGraphicObject::SetLength(double length) {
  if (!GraphicObjectHasDirection(Orientation)) return;
  if (Horizontal(Orientation))
    SetScaledWidth(length);
  else
    SetScaledHeight(length);
}

void TGraphicObject::SetBreadth(double breadth) {
  if (!GraphicObjectHasDirection(Orientation)) return;
  if (Horizontal(Orientation))
    SetScaledHeight(breadth);
  else
    SetScaledWidth(breadth);
}

double TGraphicObject::GetCappedZoom(float referencePercent) const {
  return std::min(GetEffectiveZoom(), static_cast<double>(referencePercent) / 100.0);
}

void TGraphicObject::SetOrientation(std::int16_t code) {
  // Only a change between horizontal and vertical swaps the sizes, so that the length stays along
  // the direction: 40 wide by 10 high with code 1 becomes 10 by 40 with code 2. Both sizes are
  // read before either is set, as the first setter would overwrite a value still needed. The
  // region is left to the caller.
  if ((Horizontal(Orientation) && Vertical(code)) || (Vertical(Orientation) && Horizontal(code))) {
    const double w = GetScaledWidth();
    const double h = GetScaledHeight();
    SetScaledWidth(h);
    SetScaledHeight(w);
  }
  Orientation = code;
}

bool TGraphicObject::EnforceMinimumSize() {
  if (!Window) return false;
  bool enlarged = false;
  // The minimum is 1/500 of the visible range on each axis: a view 1000 units wide requires a
  // width of 2. It thus depends on the current view. The caller refreshes the region when this
  // returns true.
  const double minW = (Window->XMax() - Window->XMin()) / 500;
  const double minH = (Window->YMax() - Window->GetViewYMin()) / 500;
  if (GetScaledWidth() < minW) {
    SetScaledWidth(minW);
    enlarged = true;
  }
  if (GetScaledHeight() < minH) {
    SetScaledHeight(minH);
    enlarged = true;
  }
  return enlarged;
}

void TGraphicObject::NormalizeNegativeSize() {
  // Dragging an edge past its opposite makes the size negative. The sign is flipped and the active
  // handle moves to the other side (1 to 6, 2 to 7, 3 to 8 and back), so the drag continues with
  // the edge under the cursor. The direction turns round with it.
  if (GetScaledWidth() <= 0) {
    SetScaledWidth(-GetScaledWidth());
    if (ActiveHandle >= 1 && ActiveHandle <= 3)
      ActiveHandle = static_cast<std::int16_t>(ActiveHandle + 5);
    else if (ActiveHandle >= 6 && ActiveHandle <= 8)
      ActiveHandle = static_cast<std::int16_t>(ActiveHandle - 5);
    if (Orientation == 1)
      Orientation = 3;
    else if (Orientation == 3)
      Orientation = 1;
  }
  if (GetScaledHeight() <= 0) {
    SetScaledHeight(-GetScaledHeight());
    // Indexed by handle: 1 and 3, 4 and 5, 6 and 8 change places, while 2 and 7 lie at mid-height
    // and stay. Entry 0 only fills the unused index.
    static constexpr std::int16_t mirror[] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    if (ActiveHandle >= 1 && ActiveHandle <= 8) ActiveHandle = mirror[ActiveHandle];
    if (Orientation == 2)
      Orientation = 4;
    else if (Orientation == 4)
      Orientation = 2;
  }
}

// The size and width fields trade sources with the direction: horizontal objects take the size
// from GetWidth and the width from GetSize, the others the reverse. The two setters mirror this,
// so a value written goes to the place it is read from. Codes outside 1 to 6 read 0 and ignore
// writes.
double TGraphicObject::GetSizeField() const {
  if (Horizontal(Orientation)) return GetWidth();
  if (Orientation == 2 || Orientation == 4 || Orientation == 5 || Orientation == 6) return GetSize();
  return 0;
}

double TGraphicObject::GetWidthField() const {
  if (Horizontal(Orientation)) return GetSize();
  if (Orientation == 2 || Orientation == 4 || Orientation == 5 || Orientation == 6) return GetWidth();
  return 0;
}

void TGraphicObject::SetSizeField(double value) {
  if (Horizontal(Orientation))
    SetWidth(value);
  else if (Orientation == 2 || Orientation == 4 || Orientation == 5 || Orientation == 6)
    SetSize(value);
}

void TGraphicObject::SetWidthField(double value) {
  if (Horizontal(Orientation))
    SetSize(value);
  else if (Orientation == 2 || Orientation == 4 || Orientation == 5 || Orientation == 6)
    SetWidth(value);
}

// ---- Geometry ----

void TGraphicObject::GetTwoPointSidePoints(double& ax, double& ay, double& bx, double& by) const {
  // Turns the line's angle by a quarter and steps half the width to each side of the midpoint. For
  // ends (0,0) and (10,0) with width 4 the points are (5,2) and (5,-2).
  const double a = std::atan2(SecondY - Y, SecondX - X) + std::numbers::pi / 2;
  const double mx = (X + SecondX) / 2;
  const double my = (Y + SecondY) / 2;
  const double w = GetScaledWidth() / 2;
  ax = mx + std::cos(a) * w;
  ay = my + std::sin(a) * w;
  bx = mx - std::cos(a) * w;
  by = my - std::sin(a) * w;
}

void TGraphicObject::SetPokeRegion() {
  // With Direction -1 the far edge falls below the near one: code 3 with X 100 and width 20 gives
  // XMIN 100 and XMAX 80. NormalizeBounds therefore has to follow the switch.
  Direction = (Orientation == 1 || Orientation == 2) ? 1 : -1;
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  switch (Orientation) {
    case 1:
    case 3:
      XMIN = X;
      XMAX = X + w * Direction;
      YMIN = Y - h / 2;
      YMAX = Y + h / 2;
      break;
    case 2:
    case 4:
      XMIN = X - w / 2;
      XMAX = X + w / 2;
      YMIN = Y;
      YMAX = Y + h * Direction;
      break;
    case 5:
      XMIN = X - w / 2;
      XMAX = X + w / 2;
      YMIN = Y - h / 2;
      YMAX = Y + h / 2;
      break;
    case 6:
      XMIN = X;
      XMAX = X + w;
      YMIN = Y - h;
      YMAX = Y;
      break;
    case 8: {
      XMIN = std::min(X, SecondX);
      XMAX = std::max(X, SecondX);
      YMIN = std::min(Y, SecondY);
      YMAX = std::max(Y, SecondY);
      // The end points alone give a level line a box without height, so the side points are
      // included to cover its width.
      double ax = 0, ay = 0, bx = 0, by = 0;
      GetTwoPointSidePoints(ax, ay, bx, by);
      XMIN = std::min({XMIN.Value(), ax, bx});
      XMAX = std::max({XMAX.Value(), ax, bx});
      YMIN = std::min({YMIN.Value(), ay, by});
      YMAX = std::max({YMAX.Value(), ay, by});
      if (Window) {
        // Pads by 3.5 pixels, half of the 7-pixel handle square that FindTwoPointHandleAt tests,
        // so handles at the ends lie inside the box.
        XMIN -= 3.5 * Window->XUnitsPerPixel();
        XMAX += 3.5 * Window->XUnitsPerPixel();
        YMIN -= 3.5 * Window->YUnitsPerPixel();
        YMAX += 3.5 * Window->YUnitsPerPixel();
      }
      break;
    }
    // Any other code leaves the bounds as they were.
    default:
      break;
  }
  NormalizeBounds();
}

double TGraphicObject::GetCenterX() const {
  switch (Orientation) {
    case 1:
    case 6:
      return X + GetScaledWidth() / 2;
    case 3:
      return X - GetScaledWidth() / 2;
    case 8:
      return (X + SecondX) / 2;
    default:
      return X;
  }
}

double TGraphicObject::GetCenterY() const {
  switch (Orientation) {
    case 1:
    case 3:
    case 5:
      return Y;
    case 8:
      return (Y + SecondY) / 2;
    case 2:
      return Y + GetScaledHeight() / 2;
    // Codes 4 and 6 extend from Y towards smaller Y, hence the minus; an unlisted code also lands
    // here.
    default:
      return Y - GetScaledHeight() / 2;
  }
}

float TGraphicObject::ScaledPixelSize(int minimumPixels, double size, float referencePercent) const {
  if (!Window) return 0;
  // Sizes are relative to a drawing 640 pixels wide: 16 becomes 32 at a width of 1280, before the
  // capped zoom is applied. A zoom of zero or less is left out.
  double r = size * (Window->DrawWidth() / 640.0);
  if (GetEffectiveZoom() > 0) r *= GetCappedZoom(referencePercent);
  // The minimum applies to the magnitude and keeps the sign: a result of -0.5 with a minimum of 2
  // becomes -2.
  if (std::abs(r) < minimumPixels) r = size < 0 ? -minimumPixels : minimumPixels;
  return static_cast<float>(r);
}

int TGraphicObject::GetPickTolerance() const {
  const int screenHeight = Window ? Window->ScreenHeightPixels : 1080;
  // Two pixels per 480 of screen height, at most 5: a height of 1080 gives 4.5, which rounds half
  // to even to 4. A thick pen raises the result, so a thickness of 12 gives 6.
  const int m = std::min(5, RoundHalfEvenToInt32(screenHeight * 2.0 / 480.0));
  return std::max(m, RoundHalfEvenToInt32(Thickness / 2.0));
}

// Uses the full 5 pixels in place of the screen-dependent part, so it is at least as large as
// GetPickTolerance for any screen.
int TGraphicObject::PickToleranceBound() const { return std::max(5, RoundHalfEvenToInt32(Thickness / 2.0)); }

bool TGraphicObject::IsInView() const {
  if (!Window) return true;
  // Touching the edge of the view counts as visible.
  return XMAX >= Window->XMin() && XMIN <= Window->XMax() && YMAX >= Window->GetViewYMin() &&
         YMIN <= Window->YMax();
}

// ---- Mouse and moves ----

void TGraphicObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TPokeObject::MouseDown(button, shift, px, py);
}

int TGraphicObject::FindTwoPointHandleAt(int px, int py) {
  if (Orientation != 8) return FindHandleAt(px, py);
  ActiveHandle = 0;
  if (!Window || !Resizable) return 0;
  double ax = 0, ay = 0, bx = 0, by = 0;
  GetTwoPointSidePoints(ax, ay, bx, by);
  const double points[4][2] = {{X, Y}, {SecondX, SecondY}, {ax, ay}, {bx, by}};
  // Handles 11 and 12 are the end points, 13 and 14 the side points. The loop does not stop at a
  // hit, so where squares overlap the highest number wins.
  for (int i = 0; i < 4; ++i) {
    const double left = Window->XToPixel(points[i][0]) - 3.5;
    const double top = Window->YToPixel(points[i][1]) - 3.5;
    if (px >= left && px < left + 7 && py >= top && py < top + 7) ActiveHandle = static_cast<std::int16_t>(11 + i);
  }
  Window->SetCursor(ActiveHandle != 0 ? TOnelineCursor::SizeAll : TOnelineCursor::Default);
  return ActiveHandle;
}

// The target is the cursor position less the drag offset, so dx and dy are the movement still to
// be applied. Window must be set, which MouseDrag checks before calling.
void TGraphicObject::HandleDrag(double tx, double ty) {
  const double dx = tx - X;
  const double dy = ty - Y;
  if ((dx != 0 || dy != 0) && !Immobilized) Window->Modified = true;
  const int h = ActiveHandle;
  const int o = Orientation;
  // When X or Y is the centre of an axis, the size must grow by twice the movement for the edge to
  // follow the cursor: a left edge pulled out by 3 turns width 40 into 46 for code 5, but 43 for
  // code 1.
  const bool twice2 = o == 2 || o == 4 || o == 5;
  const bool twice1 = o == 1 || o == 3 || o == 5;
  // Snapping stays off while the size across the direction changes (unless the class asks).
  auto snap = [&](double v, bool xAxis, bool cross) {
    if (cross && !SnapsCrossSize()) return v;
    return xAxis ? Window->SnapX(v) : Window->SnapY(v);
  };
  // Handles 1 to 3 are the left edge. If X lies on that edge (codes 1 and 6) the object moves with
  // it; otherwise X stays and the drag offset absorbs the step, so that the next mouse event does
  // not apply it again. The qualified MoveTo bypasses overrides. The other three edges work alike.
  if (h >= 1 && h <= 3) {
    const double w = GetScaledWidth();
    const double s = snap(w - dx, true, Vertical(o)) - w;
    SetScaledWidth(w + s * (twice2 ? 2 : 1));
    if (o == 1 || o == 6)
      TPokeObject::MoveTo(false, true, X - s, Y);
    else
      DragOffsetX -= s;
  } else if (h >= 6 && h <= 8) {
    const double w = GetScaledWidth();
    const double s = snap(w + dx, true, Vertical(o)) - w;
    SetScaledWidth(w + s * (twice2 ? 2 : 1));
    if (o == 3)
      TPokeObject::MoveTo(false, true, X + s, Y);
    else
      DragOffsetX += s;
  }
  if (h == 1 || h == 4 || h == 6) {
    const double ht = GetScaledHeight();
    const double s = snap(ht + dy, false, Horizontal(o)) - ht;
    SetScaledHeight(ht + s * (twice1 ? 2 : 1));
    if (o == 4 || o == 6)
      TPokeObject::MoveTo(false, true, X, Y + s);
    else
      DragOffsetY += s;
  } else if (h == 3 || h == 5 || h == 8) {
    const double ht = GetScaledHeight();
    const double s = snap(ht - dy, false, Horizontal(o)) - ht;
    SetScaledHeight(ht + s * (twice1 ? 2 : 1));
    if (o == 2)
      TPokeObject::MoveTo(false, true, X, Y - s);
    else
      DragOffsetY -= s;
  }
  if (h == 11) {
    X = tx;
    Y = ty;
  } else if (h >= 12 && h <= 14) {
    // Adding the offset restores the cursor position that MouseDrag reduced. The trip through
    // pixels puts the point on the pixel grid before snapping.
    double px = Window->PixelToX(Window->XToPixel(tx + DragOffsetX));
    double py = Window->PixelToY(Window->YToPixel(ty + DragOffsetY));
    SnapPoint(px, py);
    if (h == 12) {
      SecondX = px;
      SecondY = py;
    } else {
      double ax = 0, ay = 0, bx = 0, by = 0;
      GetTwoPointSidePoints(ax, ay, bx, by);
      // The new width is the distance from the cursor to the opposite side point, so 13 measures
      // from b and 14 from a.
      const double d = h == 13 ? std::hypot(px - bx, py - by) : std::hypot(px - ax, py - ay);
      SetScaledWidth(d);
    }
  }
  // This comes before the region update because it may change the sizes and the direction the box
  // is built from.
  NormalizeNegativeSize();
  SetPokeRegion();
}

void TGraphicObject::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  TPokeObject::MouseDrag(shift, px, py, redraw);
  if (!Window || Mode != KyObjectModeDragging || ActiveHandle == 0 || Immobilized) return;
  // The box and second point are saved to tell a real change from a drag event that changed
  // neither, for instance because snapping held the size.
  const double before[6] = {XMIN, YMIN, XMAX, YMAX, SecondX, SecondY};
  HandleDrag(Window->PixelToX(px) - DragOffsetX, Window->PixelToY(py) - DragOffsetY);
  const double after[6] = {XMIN, YMIN, XMAX, YMAX, SecondX, SecondY};
  // A handle drag that changed the box keeps the press's undo record as its own step.
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) Window->ObjectsMoved = true;
  redraw = true;
}

void TGraphicObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // The minimum size is enforced on release rather than during the drag, where an edge may still
  // cross its opposite. Without an active handle a small object keeps its size.
  if (ActiveHandle != 0 && EnforceMinimumSize()) SetPokeRegion();
  TPokeObject::MouseUp(button, shift, px, py);
}

void TGraphicObject::MoveTo(bool redrawFollowers, bool force, double x, double y) {
  const double oldX = X;
  const double oldY = Y;
  TPokeObject::MoveTo(redrawFollowers, force, x, y);
  if (Orientation == 8) {
    // The shift is taken from X and Y after the base call, so the second point follows the move
    // actually made, not the one requested.
    SecondX += X - oldX;
    SecondY += Y - oldY;
  }
}

void TGraphicObject::AnchorMoved(TScreenObject* anchor, bool redraw, double dx, double dy) {
  if (Orientation != 8) {
    TPokeObject::AnchorMoved(anchor, redraw, dx, dy);
    return;
  }
  // Each end of a two-point object follows its own anchor, so moving one anchor stretches or turns
  // the line instead of shifting it whole.
  if (anchor != nullptr && anchor == GetAnchorObject()) {
    X += dx;
    Y += dy;
  } else if (anchor != nullptr && anchor == GetSecondAnchorObject()) {
    SecondX += dx;
    SecondY += dy;
  }
  SetPokeRegion();
}

// The stored height is stretched itself (the scaled height is it times the size factor, so the
// two scale alike, and a size factor of 0 keeps the height).
void TGraphicObject::ForEachStretchedY(const std::function<void(double&)>& visit) {
  TPokeObject::ForEachStretchedY(visit);
  visit(Height);
  visit(SecondY);
}

// ---- Drawing ----

void TGraphicObject::PrepareCanvas(TKyCanvas& canvas, bool erase, bool keepFillWhileBlinking) const {
  const std::int32_t width = GetDisplayThickness();
  // Erasing redraws with the same pen width in the background colour, so the outline is covered in
  // full; without a window white is used.
  if (erase) {
    const std::int32_t bg = Window ? Window->BackgroundColor : 0xFFFFFF;
    canvas.SetPen({bg, width, KyPenSolid, false});
    canvas.SetBrush({bg, false});
    return;
  }
  if (Window && Window->PaintingBlinkColors && Blinking) {
    canvas.SetPen({BlinkColor, width, KyPenSolid, false});
    if (keepFillWhileBlinking) {
      const std::int32_t fill = GetEffectiveFillColor();
      canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0});
    } else {
      canvas.SetBrush({BlinkColor, false});
    }
    return;
  }
  canvas.SetPen({GetDisplayColor(), width, static_cast<std::uint8_t>(GetDisplayPenStyle()), false});
  const std::int32_t fill = GetEffectiveFillColor();
  // A negative fill colour, the constructor's default, means no fill: the brush gets colour 0 and
  // a set flag instead of the negative number.
  canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0});
}

// ---- Record ----

void TGraphicObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  // Brings the bounds up to date before the base class writes its part of the record.
  SetPokeRegion();
  TPokeObject::WriteToStream(writer, formatIndex);
  const std::int32_t c = VersionCode;
  // Records before the width field carry the thickness in its place as a 16-bit integer;
  // ReadRecord then derives the width from the height.
  if (c < kDoubleSizesFrom) {
    writer.Single(static_cast<float>(Height));
    if (c >= kWidthFrom)
      writer.Single(static_cast<float>(Width));
    else
      writer.Int16(Thickness);
  } else {
    writer.Double(Height);
    writer.Double(Width);
  }
  // The orientation must precede the second point, because the reader decides from it whether
  // those two values follow.
  writer.Int16(Orientation);
  if (Orientation == 8) {
    if (c < kDoubleSizesFrom) {
      writer.Single(static_cast<float>(SecondX));
      writer.Single(static_cast<float>(SecondY));
    } else {
      writer.Double(SecondX);
      writer.Double(SecondY);
    }
  }
  if (c < kByteStyleFrom)
    writer.Int16(Style);
  else
    writer.Byte(Style);
  if (c >= kStackLevelFrom) writer.Int16(StackLevel);
  if (c >= kLinkFrom) {
    const std::string cls = Trimmed(LinkClassification);
    const std::string name = Trimmed(LinkName);
    // Bit 0 announces the classification and bit 1 the name, and an empty text is not written.
    // With a name alone the byte is 2 and one string follows.
    writer.Byte(static_cast<std::uint8_t>((cls.empty() ? 0 : 1) | (name.empty() ? 0 : 2)));
    if (!cls.empty()) writer.ShortString(cls);
    if (!name.empty()) writer.ShortString(name);
  }
}

bool TGraphicObject::ReadRecord(TOnelineReader& reader) {
  if (!TPokeObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  // Older records have no link texts, so both are cleared first to keep the object from retaining
  // earlier ones.
  LinkClassification.clear();
  LinkName.clear();
  if (c < kDoubleSizesFrom) {
    Height = reader.Single();
    if (c >= kWidthFrom) {
      Width = reader.Single();
    } else {
      Thickness = reader.Int16();
      Width = Height * AspectFactor;
    }
  } else {
    Height = reader.Double();
    Width = reader.Double();
  }
  Orientation = reader.Int16();
  // A stored 0 is read as code 2, since 0 has no geometry in SetPokeRegion.
  if (Orientation == 0) Orientation = 2;
  if (Orientation == 8) {
    SecondX = c < kDoubleSizesFrom ? reader.Single() : reader.Double();
    SecondY = c < kDoubleSizesFrom ? reader.Single() : reader.Double();
  }
  if (c < kByteStyleFrom)
    Style = static_cast<std::uint8_t>(reader.Int16());
  else
    Style = reader.Byte();
  // The oldest horizontal records are reshaped, and Width must be set while Height still holds the
  // value read. With height 8 and an aspect factor of 0.5 the width becomes 6 and the height 5.33,
  // which keeps the product 32 of the original 8 by 4.
  if (c < kWidthFrom && Horizontal(Orientation)) {
    Style = 0;
    Width = Height * 0.75;
    Height = Height * AspectFactor / 0.75;
  }
  StackLevel = c >= kStackLevelFrom ? reader.Int16() : static_cast<std::int16_t>(KyStackLevelBackground);
  if (c >= kLinkFrom) {
    const std::uint8_t flags = reader.Byte();
    if ((flags & 1) != 0) LinkClassification = Trimmed(reader.ShortString());
    if ((flags & 2) != 0) LinkName = Trimmed(reader.ShortString());
  }
  // Failure is tested once, after all fields, so on false the object may already hold part of the
  // new values and its region is not recomputed.
  if (reader.Failed()) return false;
  SetPokeRegion();
  return true;
}

void TGraphicObject::WriteText(std::vector<std::string>& lines) const {
  TPokeObject::WriteText(lines);
  // The text gives the stored height, without the size factor.
  lines.push_back(OnelineTextLine("HEIGHT: ", FormatRealWithDecimalsDot(9, 3, Height)));
  lines.push_back(OnelineTextLine("WIDTH: ", FormatRealWithDecimalsDot(9, 3, TextWidth())));
  lines.push_back(OnelineTextLine("ORIENTATION: ", IntToStrWidth(Orientation, 3)));
  lines.push_back(OnelineTextLine("STYLE: ", IntToStrWidth(Style, 3)));
}

}  // namespace ky
