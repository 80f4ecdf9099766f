/*
 * Keeps, stores and draws the bar that stands for a bus, and gives the window its nearest-symbol
 * searches for buses, generators, loads and switched shunts. The bar hangs on an anchor X, Y at
 * one end, with orientation 1 running right, 2 up, 3 left and 4 down; 5 centres it on the anchor.
 * Position, size and orientation determine the region XMIN to YMAX that drawing and the older file
 * encoding work from, so SetPokeRegion has to follow a change to them. Reading converts older
 * records to the present encoding, and writing to an older format changes the fields for the call
 * and then puts them back.
 */
#include "oneline/symbols/BusSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "oneline/DashedDrawing.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

// Records with a version code below this go through the conversion in ReadRecord; newer ones are
// kept as read.
constexpr std::int32_t kOldBusBefore = OnelineVersionFromDate(2004, 12, 2);  // 39062
constexpr std::int32_t kWidthFrom = OnelineVersionFromDate(1996, 1, 1);      // 35744
// Format indexes 0 to 43 are written in the encoding that ReadRecord converts from; the two must
// stay inverse to each other.
constexpr int kLastOldEncodingIndex = 43;

// The bar takes the graphic formats without anchoring and with a shape style, since Style chooses
// between rectangle and ellipse.
constexpr std::uint32_t kBusKinds =
    (KyGraphicFormatKinds & ~(1u << KyFormatAnchored)) |
    (1u << KyFormatShapeStyle);

// How far the anchor moves, in lengths, when the bar turns (from, to in 1..4).
constexpr double kTurn[4][4][2] = {
    {{0, 0}, {0.5, -0.5}, {1, 0}, {0.5, 0.5}},
    {{-0.5, 0.5}, {0, 0}, {0.5, 0.5}, {0, 1}},
    {{-1, 0}, {-0.5, -0.5}, {0, 0}, {-0.5, 0.5}},
    {{-0.5, -0.5}, {0, -1}, {0.5, -0.5}, {0, 0}},
};

// Tells whether the canvas can draw the outline itself; otherwise the DrawDashed routines do it.
// The answer can differ between screen and printer, as it depends on Printing.
bool PlainPen(const TKyPen& pen, const TNWin& window) { return !NeedsDashedDrawing(pen, window.Printing); }

}  // namespace

const TKyObjectClass& TBusGenericObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewSymbolClass("TBusGenericObject", "BusGenericObject", TBasicPwrflowObject::StaticClass(), kBusKinds);
  return cls;
}
const TKyObjectClass& TBusGenericObject::Class() const { return StaticClass(); }

// A negative orientation code is taken by its absolute value, so -2 gives an upward bar. The
// region is computed last, once the geometry is set.
TBusGenericObject::TBusGenericObject(TNWin* window, int mode, std::int32_t busNumber, double x, double y,
                                     double height, double width, std::int16_t thickness, std::int16_t orientation,
                                     std::uint8_t shape)
    : TBasicPwrflowObject(window, mode, busNumber, x, y, height, width, thickness,
                          static_cast<std::int16_t>(std::abs(orientation))) {
  Style = shape;
  FillColor = 0;
  SetPokeRegion();
}

std::unique_ptr<TScreenObject> TBusGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TBusGenericObject(*this));
}

bool TBusGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TBasicPwrflowObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  if (c >= kOldBusBefore) return true;
  // Before kWidthFrom the bar's length came from the other dimension: orientation 1 with width 5
  // becomes a downward bar of height 10, and any other orientation a rightward one as wide as the
  // stored height.
  if (c < kWidthFrom) {
    if (Orientation == 1) {
      Orientation = 4;
      SetScaledHeight(2 * GetScaledWidth());
    } else {
      Orientation = 1;
      SetScaledWidth(GetScaledHeight());
    }
  }
  // Signs go first, because the anchor moves below add these sizes and a negative one would shift
  // the bar the wrong way.
  SetScaledWidth(std::abs(GetScaledWidth()));
  SetScaledHeight(std::abs(GetScaledHeight()));
  // Leftward and upward bars are re-anchored at their other end without moving on the diagram: X
  // 100 with width 40 and orientation 3 becomes X 60 with orientation 1.
  if (Orientation == 3) {
    Orientation = 1;
    X -= GetScaledWidth();
  } else if (Orientation == 2) {
    Orientation = 4;
    Y += GetScaledHeight();
  }
  // An old bar was a line whose thickness counted tenths of a unit. It becomes a filled rectangle
  // with an outline of 1: thickness 25 gives a cross size of 2.5. Thickness must be read before it
  // is reset.
  if (Orientation < 5) {
    FillColor = Color;
    if (Orientation == 1)
      SetScaledHeight(0.1 * Thickness);
    else
      SetScaledWidth(0.1 * Thickness);
    Thickness = 1;
  } else if (Orientation == 5) {
    // A centred symbol gets its anchor at the left or lower end of its longer side, so its centre
    // stays put: X 100 with width 40 becomes X 80, running right.
    if (GetScaledWidth() >= GetScaledHeight()) {
      X -= GetScaledWidth() / 2;
      Orientation = 1;
    } else {
      Y -= GetScaledHeight() / 2;
      Orientation = 2;
    }
    // Style has opposite meanings in the two encodings: for a centred symbol 0 is the ellipse, for
    // a bar 1 is, as Draw shows. The swap keeps the shape the same.
    Style = Style == 0 ? 1 : 0;
  }
  SetPokeRegion();
  return true;
}

void TBusGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  if (formatIndex < 0 || formatIndex > kLastOldEncodingIndex) {
    TBasicPwrflowObject::WriteToStream(writer, formatIndex);
    return;
  }
  // These fields are borrowed for the older encoding and restored after the base class has written
  // them. Sizes and colours are not touched, so they need no copy.
  const std::int16_t orientation = Orientation;
  const std::uint8_t shape = Style;
  const double x = X, y = Y;
  const std::int16_t thickness = Thickness;
  // The centre is taken from the region, which must therefore be current before any branch below
  // runs.
  SetPokeRegion();
  const auto centre = [&] {
    X = (XMIN + XMAX) / 2;
    Y = (YMIN + YMAX) / 2;
    Orientation = 5;
  };
  const bool alongX = Orientation == 1 || Orientation == 3;
  // Only a bar less than 10 units across can go out as a line, which keeps the thickness in tenths
  // at 100 or less.
  const bool thin = Orientation >= 1 && Orientation <= 4 &&
                    (alongX ? GetScaledHeight() < 10 : GetScaledWidth() < 10);
  // An ellipse goes out centred with style 0, which ReadRecord turns back into style 1.
  if (Style == 1) {
    centre();
    // The old line form has one colour and no separate fill, so a bar that is thick, of another
    // style or filled in a colour other than its own goes out as a centred shape of style 1.
    Style = 0;
  } else if (Style != 0 || FillColor != Color || !thin) {
    centre();
    Style = 1;
  } else {
    // The old line form runs right from its left end or down from its top end, so the anchors of
    // leftward and upward bars move there first. A height of 2.5 is written as thickness 25, the
    // reverse of the factor 0.1 used in reading.
    if (Orientation == 3) X -= GetScaledWidth();
    if (Orientation == 2) Y += GetScaledHeight();
    if (GetScaledWidth() > GetScaledHeight()) {
      Orientation = 1;
      Thickness = static_cast<std::int16_t>(RoundHalfEvenToInt32(GetScaledHeight() * 10));
    } else {
      Orientation = 4;
      Thickness = static_cast<std::int16_t>(RoundHalfEvenToInt32(GetScaledWidth() * 10));
    }
  }
  TBasicPwrflowObject::WriteToStream(writer, formatIndex);
  Orientation = orientation;
  Style = shape;
  X = x;
  Y = y;
  Thickness = thickness;
  SetPokeRegion();
}

// A hit is confirmed against a freshly computed region, so one left over from earlier geometry
// cannot claim the point. A miss is answered at once, without recomputing.
bool TBusGenericObject::ContainsPoint(double x, double y) const {
  if (!TBasicPwrflowObject::ContainsPoint(x, y)) return false;
  const_cast<TBusGenericObject*>(this)->SetPokeRegion();
  return TBasicPwrflowObject::ContainsPoint(x, y);
}

void TBusGenericObject::SetOrientation(std::int16_t code) {
  if (Orientation >= 1 && Orientation <= 4 && code >= 1 && code <= 4) {
    // The length along the bar and the anchor's move depend on the orientation before the turn, so
    // both come before the base class changes it. The moves in kTurn hold the centre still: a bar
    // of length 40 at 100, 50 turned from 1 to 2 gets its anchor at 120, 30, and its centre stays
    // 120, 50. Turns from or to 5 leave the anchor alone.
    const double length = Orientation == 2 || Orientation == 4 ? GetScaledHeight() : GetScaledWidth();
    const double* move = kTurn[Orientation - 1][code - 1];
    X += move[0] * length;
    Y += move[1] * length;
  }
  TBasicPwrflowObject::SetOrientation(code);
  SetPokeRegion();
}

double TBusGenericObject::GetCenterX() const {
  switch (Orientation) {
    case 2:
    case 4:
    case 5:
      return X;
    case 3:
      return X - GetScaledWidth() / 2;
    default:
      return X + GetScaledWidth() / 2;
  }
}

// Y grows upward here, so an upward bar has its centre above the anchor and a downward one below
// it.
double TBusGenericObject::GetCenterY() const {
  switch (Orientation) {
    case 2:
      return Y + GetScaledHeight() / 2;
    case 4:
      return Y - GetScaledHeight() / 2;
    default:
      return Y;
  }
}

void TBusGenericObject::DrawHighlightArea(TKyCanvas& canvas) const {
  if (!Window) return;
  // The radius is one and a half times the longer side in diagram units, converted for each axis
  // separately: a width of 40 gives 60 units, or 120 pixels at half a unit per pixel. An axis
  // without a positive scale gets radius 0.
  const double radius = 1.5 * std::max(GetScaledWidth(), GetScaledHeight());
  const double xu = Window->XUnitsPerPixel();
  const double yu = Window->YUnitsPerPixel();
  const int rx = xu > 0 ? RoundHalfEvenToInt32(radius / xu) : 0;
  const int ry = yu > 0 ? RoundHalfEvenToInt32(radius / yu) : 0;
  const int cx = Window->XToPixel(GetCenterX());
  const int cy = Window->YToPixel(GetCenterY());
  canvas.Ellipse({cx - rx, cy - ry, cx + rx, cy + ry});
}

void TBusGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  SetPokeRegion();
  if (!erase) DrawUnlinkedMark(*this, canvas);
  // The blink colour is tested before erasing, so it wins when both apply.
  if (Blinking && Window->PaintingBlinkColors) {
    canvas.SetPen(TKyPen{BlinkColor, 1, KyPenSolid, false});
  } else if (erase) {
    canvas.SetPen(TKyPen{Window->BackgroundColor, 1, KyPenSolid, false});
  } else {
    canvas.SetPen(TKyPen{GetDisplayColor(), 1, static_cast<std::uint8_t>(GetDisplayPenStyle()), false});
    if (GetDisplayThickness() > 1) {
      TKyBrush brush = canvas.Brush();
      brush.Clear = false;
      if (Color != brush.Color) brush.Color = GetDisplayColor();
      canvas.SetBrush(brush);
    }
  }
  const int left = Window->XToPixel(XMIN);
  // Pixel rows count downward, so the top row comes from YMAX.
  const int top = Window->YToPixel(YMAX);
  const double xu = Window->XUnitsPerPixel();
  const double yu = Window->YUnitsPerPixel();
  // At least one pixel each way, so a bar stays visible however far the window is zoomed out.
  const int w = std::max(1, xu > 0 ? RoundHalfEvenToInt32(std::abs(XMAX - XMIN) / xu) : 1);
  const int h = std::max(1, yu > 0 ? RoundHalfEvenToInt32(std::abs(YMAX - YMIN) / yu) : 1);
  if (Orientation >= 1 && Orientation <= 4) {
    // A bar one pixel across has no interior to fill and is drawn as a single line.
    if (w < 2 || h < 2) {
      if (GetDisplayThickness() > 1) {
        // The pen chosen above is put back after PrepareCanvas, so the line keeps its colour and
        // style whatever that call sets.
        const TKyPen pen = canvas.Pen();
        PrepareCanvas(canvas, erase);
        canvas.SetPen(pen);
      }
      if (PlainPen(canvas.Pen(), *Window)) {
        if (w == 1)
          canvas.Polyline({{left, top}, {left, top + h}});
        else
          canvas.Polyline({{left, top}, {left + w, top}});
      } else {
        DrawDashedLine(canvas, left, top, left + w, top + h);
      }
      return;
    }
    PrepareCanvas(canvas, erase);
    // Asked after PrepareCanvas, because the outline is drawn with the pen in force from then on.
    const bool plain = PlainPen(canvas.Pen(), *Window);
    if (Style == 1) {
      if (plain)
        canvas.Ellipse({left, top, left + w, top + h});
      else
        DrawDashedEllipse(canvas, left, top, left + w, top + h);
    } else {
      if (plain)
        canvas.Rectangle({left, top, left + w, top + h});
      else
        DrawDashedRectangle(canvas, left, top, left + w, top + h);
    }
    return;
  }
  if (Orientation == 5) {
    PrepareCanvas(canvas, erase);
    const TIntRect r = Window->WorldToPixelRect(XMIN, YMIN, XMAX, YMAX);
    // Centred symbols read Style the other way round from the bars above: 0 is the ellipse.
    if (Style == 0)
      canvas.Ellipse(r);
    else
      canvas.Rectangle(r);
  }
}

// ---- Searches of the window ----

namespace {

// The type T keeps devices apart that share a bus and an identifier, such as a generator and a
// load both called 1. Identifiers are compared without surrounding blanks, so "1 " finds "1".
template <class T>
T* FindDevice(const TKyFormGeneric& window, std::int32_t bus, std::string_view id,
              const std::vector<TScreenObject*>* candidates, double x, double y, double& distance) {
  const std::string_view key = TrimBlankView(id);
  // A case diagram's symbols are of classes derived from the generic ones. Searched by the
  // object's own type: a group of such symbols answers InheritsFromClass for them.
  return static_cast<T*>(window.FindSymbolOfBusNear(
      bus, candidates,
      [&](const TScreenObject& o) {
        const auto* d = dynamic_cast<const T*>(&o);
        return d && d->DeviceNumber == bus && TrimBlankView(d->DeviceID) == key;
      },
      [&](const TScreenObject& o) {
        // The unchecked cast relies on the distance being asked only for symbols the first test
        // accepted.
        const auto& d = static_cast<const T&>(o);
        return DeviceStemDistance(d.X, d.Y, d.GetScaledWidth(), d.GetScaledHeight(), d.Orientation, x, y);
      },
      distance));
}

}  // namespace

// A bus is matched by its number alone, and nearness is measured to the bar from its anchor, size
// and orientation, not to the anchor point.
TBusGenericObject* TKyFormGeneric::FindBusSymbolNear(std::int32_t busNumber,
                                                     const std::vector<TScreenObject*>* candidates, double x, double y,
                                                     double& distance) const {
  return static_cast<TBusGenericObject*>(FindSymbolOfBusNear(
      busNumber, candidates,
      [&](const TScreenObject& o) {
        const auto* bus = dynamic_cast<const TBusGenericObject*>(&o);
        return bus && bus->DeviceNumber == busNumber;
      },
      [&](const TScreenObject& o) {
        const auto& b = static_cast<const TBusGenericObject&>(o);
        return BusBarDistance(b.X, b.Y, b.GetScaledWidth(), b.GetScaledHeight(), b.Orientation, x, y);
      },
      distance));
}

TGenGenericObject* TKyFormGeneric::FindGenSymbolNear(std::int32_t busNumber, std::string_view id,
                                                     const std::vector<TScreenObject*>* candidates, double x, double y,
                                                     double& distance) const {
  return FindDevice<TGenGenericObject>(*this, busNumber, id, candidates, x, y, distance);
}

TLoadGenericObject* TKyFormGeneric::FindLoadSymbolNear(std::int32_t busNumber, std::string_view id,
                                                       const std::vector<TScreenObject*>* candidates, double x,
                                                       double y, double& distance) const {
  return FindDevice<TLoadGenericObject>(*this, busNumber, id, candidates, x, y, distance);
}

TSwitchedShuntGenericObject* TKyFormGeneric::FindShuntSymbolNear(std::int32_t busNumber, std::string_view id,
                                                                 const std::vector<TScreenObject*>* candidates,
                                                                 double x, double y, double& distance) const {
  return FindDevice<TSwitchedShuntGenericObject>(*this, busNumber, id, candidates, x, y, distance);
}

}  // namespace ky
