/*
 * Keeps a line of text on a diagram: its font, rotation, bounds, selection handles and record.
 * Geometry flows from the text's pixel extent through PlaceBox, called by MeasureBox or after
 * painting, into the bounds and, for a turned text, into Corners, which hit testing, the frame and
 * the handles use. Handle work has an order: DrawSelectionHandles sets the size classes,
 * FindTextHandleAt uses them to pick ActiveHandle, and MouseDrag then turns or scales the text by
 * it. The record's layout depends on VersionCode, and the reader and writer must agree on each
 * threshold.
 */
#include "oneline/TextObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"
#include "oneline/UndoStack.h"
#include "oneline/DashedDrawing.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GraphicObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// These codes are compared with the object's VersionCode to decide which fields a record holds and
// how they are encoded. Changing one shifts the reading of every following byte for the versions
// in between.
constexpr std::int32_t kFixedTextBefore = OnelineVersionFromDate(1998, 3, 19);  // 36568
constexpr std::int32_t kStackCodeFrom = OnelineVersionFromDate(1996, 1, 1);     // 35744
constexpr std::int32_t kZeroStackHasFontFrom = 36979;                           // above 36978
constexpr std::int32_t kTextObjectScaledSizeFrom = OnelineVersionFromDate(2004, 6, 22);   // 38896
constexpr std::int32_t kRotationFrom = OnelineVersionFromDate(2003, 6, 28);     // 38530
constexpr std::int32_t kFontFlagsFrom = OnelineVersionFromDate(1999, 4, 25);    // 36977
constexpr std::int32_t kTextObjectLinkFrom = OnelineVersionFromDate(2006, 8, 31);         // 39711
constexpr std::int32_t kTextObjectUtf8From = OnelineVersionFromDate(2007, 1, 10);         // 39845

// An int16 n, a length byte and n Windows-1252 characters.
void WriteAnsiShort(TOnelineWriter& writer, const std::string& text) {
  std::string bytes = Utf8ToWindows1252(text);
  // The length also has to fit the single length byte, so longer text is cut at 255 characters of
  // the converted form.
  if (bytes.size() > 255) bytes.resize(255);
  writer.Int16(static_cast<std::int16_t>(bytes.size()));
  writer.Byte(static_cast<std::uint8_t>(bytes.size()));
  for (char c : bytes) writer.Byte(static_cast<std::uint8_t>(c));
}

std::string ReadAnsiShort(TOnelineReader& reader) {
  const std::int16_t n = reader.Int16();
  // The count covers the n characters plus the length byte in front of them. A negative or refused
  // count gives an empty text.
  if (n < 0 || !reader.CheckCount(n + 1, 1, "text")) return {};
  const std::uint8_t length = reader.Byte();
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(reader.Byte()));
  // All n characters are consumed to keep the reader in place, and only then is the text cut to
  // the length byte if that is smaller.
  bytes.resize(std::min<std::size_t>(bytes.size(), length));
  return Windows1252ToUtf8(bytes);
}

// A length byte and 31 characters (32 bytes).
void WriteFontName(TOnelineWriter& writer, const std::string& name) {
  std::string bytes = Utf8ToWindows1252(name);
  if (bytes.size() > 31) bytes.resize(31);
  writer.Byte(static_cast<std::uint8_t>(bytes.size()));
  // The rest is filled with zeros, so the field takes 32 bytes whatever the name's length.
  for (std::size_t i = 0; i < 31; ++i) writer.Byte(i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0);
}

std::string ReadFontName(TOnelineReader& reader) {
  const std::uint8_t n = reader.Byte();
  std::string bytes;
  for (int i = 0; i < 31; ++i) bytes.push_back(static_cast<char>(reader.Byte()));
  // All 31 characters have been read by now; a length byte above 31 is limited to what was there.
  bytes.resize(std::min<std::size_t>(n, 31));
  return Windows1252ToUtf8(bytes);
}

}  // namespace

const TKyObjectClass& TTextObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TTextObject";
        spec.Parent = &TPokeObject::StaticClass();
        // The text as shown (without the marks of empty texts); a blank value keeps the text.
        TKyFieldDef full;
        full.FieldType = KyFieldTypeTextObjectFullText;
        full.ValueType = TKyFieldValueType::Text;
        full.GetText = [](const TKyObject& o, int) {
          const auto& t = static_cast<const TTextObject&>(o);
          // The suffix and field text are left out when Text is empty, and the "{no text}" mark of
          // GetDisplayText does not appear here.
          return t.GetPrefixText() + (t.Text.empty() ? std::string() : t.FieldTextPlusSuffixText());
        };
        full.SetText = [](TKyObject& o, int, const std::string& value) {
          if (value.empty()) return;
          auto& text = static_cast<TTextObject&>(o);
          text.Text = value;
          // The extent depends on the text, so the bounds are brought up to date at once instead
          // of at the next paint.
          text.MeasureBox();
        };
        spec.Fields.push_back(std::move(full));
        TKyFieldDef rotation;
        rotation.FieldType = KyFieldTypeTextObjectRotationAngle;
        rotation.ValueType = TKyFieldValueType::Integer;
        rotation.GetInteger = [](const TKyObject& o, int) { return std::int64_t{static_cast<const TTextObject&>(o).Rotation}; };
        rotation.SetInteger = [](TKyObject& o, int, std::int64_t v) {
          // Clamped before narrowing, so a large value ends at the limit of 16 bits and does not
          // wrap round to an unrelated angle.
          static_cast<TTextObject&>(o).SetRotation(static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)));
        };
        spec.Fields.push_back(std::move(rotation));
        // One accessor serves both link fields: true selects the name, false the classification.
        AddSupplementalLinkFields(spec, [](TKyObject& o, bool name) -> std::string& {
          auto& t = static_cast<TTextObject&>(o);
          return name ? t.LinkName : t.LinkClassification;
        });
        return spec;
      }(),
      TScreenObjectClassSpec{(KyScreenObjectFormatKinds & ~0x3C00u) | (1u << 8) | (1u << 9) | (1u << 21) |
                                 (1u << 22) | (1u << 25),
                             nullptr, "Text", false, {KyFieldTypeTextObjectFullText}});
  return cls;
}

const TKyObjectClass& TTextObject::Class() const { return StaticClass(); }

TTextObject::TTextObject(TNWin* window, int mode, double x, double y, const std::string& text)
    : TPokeObject(window, mode, 0, x, y), Text(text) {
  if (window) {
    FontName = window->DefaultFontName;
    FontStyle = window->DefaultFontStyle;
    FontSize = window->DefaultFontSize;
    FontColor = window->DefaultFontColor;
    Color = window->DefaultFontColor;
  }
  Thickness = 0;
  Resizable = true;
}

std::unique_ptr<TScreenObject> TTextObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TTextObject(*this));
}

std::unique_ptr<TUndoFormatGeneric> TTextObject::CreateMoveUndo() const {
  // A handle drag can change the rotation and the font size as well as the position, so the undo
  // step takes all of them together.
  return std::make_unique<TUndoFormatMoveResizeText>(Window, X, Y, Orientation, Rotation, GetTextSize());
}

void TTextObject::SetRotation(std::int16_t angle) {
  Rotation = angle;
  // Corners exists exactly while the angle is not 0. New corners start as zeros and get real
  // values when PlaceBox next runs, from measuring or painting.
  if (angle != 0 && !Corners) Corners = std::array<double, 8>{};
  if (angle == 0) Corners.reset();
}

std::string TTextObject::GetDisplayText() const {
  const std::string text = GetPrefixText() + FieldTextPlusSuffixText();
  // A blank text would leave nothing to see or click in Edit mode, so a mark stands in for it
  // there; in other modes it shows as empty.
  if (TrimBlankView(text).empty()) return IsEditMode() ? "{no text}" : "";
  return text;
}

bool TTextObject::GetTextFontName(std::string& name) const {
  name = FontName;
  return true;
}
bool TTextObject::GetTextFontSize(std::int16_t& height) const {
  height = static_cast<std::int16_t>(FontSize);
  return true;
}
bool TTextObject::GetTextFontStyle(std::uint8_t& style) const {
  style = FontStyle;
  return true;
}
bool TTextObject::GetTextFontColor(std::int32_t& colour) const {
  colour = FontColor;
  return true;
}
void TTextObject::SetTextFontStyle(std::uint8_t style, std::uint8_t change) {
  // Only the bits set in change are taken from style. With FontStyle 5, change 3 and style 2, the
  // kept part is 4 and the result is 6.
  FontStyle = static_cast<std::uint8_t>((FontStyle & ~change) | (style & change));
}

// ---- Geometry ----

void TTextObject::SetPokeRegion() {
  XMIN = X;
  YMAX = Y;
  // A zero or reversed far edge counts as not set and collapses onto the position, which the test
  // further down recognises as a box still to be measured.
  if (XMAX == 0 || XMAX < XMIN) XMAX = X;
  if (YMIN == 0 || YMIN > YMAX) YMIN = Y;
  // A box still collapsed onto the position (never measured nor painted) takes the text's.
  if (XMAX == XMIN && YMIN == YMAX) {
    MeasureBox();
    return;
  }
  NormalizeBounds();
}

void TTextObject::MeasureBox() {
  XMIN = X;
  YMAX = Y;
  const int height = std::abs(TextPixelHeight());
  // With no window or no visible height there is nothing to measure by, so a usable far edge is
  // kept and an unusable one collapses onto the position.
  if (!Window || height < 1) {
    if (XMAX == 0 || XMAX < XMIN) XMAX = X;
    if (YMIN == 0 || YMIN > YMAX) YMIN = Y;
    NormalizeBounds();
    return;
  }
  // Measured as the painter measures it, once per text, font and height.
  TKyFont font;
  font.Name = FontName;
  font.Height = height;
  font.Style = FontStyle;
  const std::string shown = GetDisplayText();
  // The key joins everything the pixel extent depends on: shown text, font name, height and style.
  // The separator character keeps neighbouring parts from running together. A new property that
  // changes the extent must be added here, or a stale extent will be reused.
  std::string key = shown;
  key += '\x1f';
  key += FontName;
  key += '\x1f';
  key += std::to_string(height);
  key += '\x1f';
  key += std::to_string(FontStyle);
  if (key != measuredFor_) {
    measuredExtent_ = MeasureTextExtent(font, shown);
    measuredFor_ = std::move(key);
  }
  // Only the pixel extent is remembered; the conversion to world units is done on each call with
  // the window's present scale.
  PlaceBox(measuredExtent_.X * Window->XUnitsPerPixel(), measuredExtent_.Y * Window->YUnitsPerPixel());
}

void TTextObject::PlaceBox(double w, double h) {
  if (Rotation == 0) {
    Corners.reset();
    XMIN = X;
    YMAX = Y;
    XMAX = X + w;
    YMIN = Y - h;
    NormalizeBounds();
    return;
  }
  const double a = Rotation * std::numbers::pi / 180.0;
  // The corners are stored as top-left, bottom-left, bottom-right, top-right, in x, y pairs,
  // turning counter-clockwise about the position. With position (0, 0), w 10, h 2 and 90 degrees
  // they are (0, 0), (2, 0), (2, 10) and (0, 10), so the bounds run from 0 to 2 across and 0 to 10
  // up.
  const double blx = X + h * std::sin(a), bly = Y - h * std::cos(a);
  const std::array<double, 8> c = {X, Y, blx, bly, blx + w * std::cos(a), bly + w * std::sin(a),
                                   X + w * std::cos(a), Y + w * std::sin(a)};
  Corners = c;
  XMIN = std::min({c[0], c[2], c[4], c[6]});
  XMAX = std::max({c[0], c[2], c[4], c[6]});
  YMIN = std::min({c[1], c[3], c[5], c[7]});
  YMAX = std::max({c[1], c[3], c[5], c[7]});
}

void TTextObject::AfterDrawText(TKyCanvas& canvas, bool /*erase*/) {
  if (Rotation == 0 || !Window) {
    Corners.reset();
    NormalizeBounds();
    return;
  }
  // The canvas still has the font that Draw selected, so the extent is that of the painted font.
  const TIntPoint extent = canvas.TextExtent(GetDisplayText());
  PlaceBox(extent.X * Window->XUnitsPerPixel(), extent.Y * Window->YUnitsPerPixel());
}

bool TTextObject::ContainsPoint(double x, double y) const {
  if (!IsRotated() || !Corners || !Window) return TPokeObject::ContainsPoint(x, y);
  if (!IsEditMode() && !ClickableInRunMode()) return false;
  const std::array<double, 8>& c = *Corners;
  // The point is turned back by the text's angle about the top-left corner and then tested against
  // a level box, with one pixel of slack on each side. For a text at (0, 0), w 10, h 2, turned by
  // 90 degrees, the point (1, 5) becomes (5, -1), which lies inside 0 to 10 and -2 to 0.
  const double a = -Rotation * std::numbers::pi / 180.0;
  const double dx = x - c[0], dy = y - c[1];
  const double rx = c[0] + dx * std::cos(a) - dy * std::sin(a);
  const double ry = c[1] + dx * std::sin(a) + dy * std::cos(a);
  const double w = std::hypot(c[6] - c[0], c[7] - c[1]);
  const double h = std::hypot(c[2] - c[0], c[3] - c[1]);
  const double p = Window->XUnitsPerPixel(), q = Window->YUnitsPerPixel();
  return rx >= c[0] - p && rx <= c[0] + w + p && ry >= c[1] - h - q && ry <= c[1] + q;
}

THitBound TTextObject::HitBound() const {
  // A turned text gives no limiting box, which leaves the decision to the exact test in
  // ContainsPoint.
  return IsRotated() ? THitBound::Anywhere() : TPokeObject::HitBound();
}

// ---- Drawing ----

int TTextObject::TextPixelHeight() const {
  // The result may be negative, so callers that compare it take its absolute value; 0 means there
  // is no window to scale by.
  if (!Window) return 0;
  return RoundHalfEvenToInt32(Window->TextHeightPixels(this, GetTextScale(), FontSize));
}

bool TTextObject::PrepareTextCanvas(TKyCanvas& canvas, bool erase) const {
  if (!Window) return false;
  const int height = TextPixelHeight();
  // A false return makes Draw stop before it touches the bounds, so a text too small to show keeps
  // the box it had.
  if (Window->DrawingPicture && erase) return false;
  const double minimum =
      Window->DrawingPicture ? TTesEnvironmentOptions::getMinMetaFontSize() : TTesEnvironmentOptions::getMinScreenFontSize();
  if (std::abs(height) < minimum) return false;
  const bool blink = Blinking && Window->PaintingBlinkColors;
  TKyFont font;
  font.Name = FontName;
  font.Height = height;
  font.Style = FontStyle;
  // The blink colour wins over erasing, and erasing wins over the normal colour.
  font.Color = blink ? BlinkColor : erase ? Window->BackgroundColor : GetDisplayFontColor();
  // The escapement is in tenths of a degree, so 45 degrees becomes 450.
  font.Escapement = Rotation * 10;
  canvas.SetFont(font);
  // A blinking text keeps its own fill behind it (a fill in the blink colour would hide the
  // text, which is drawn in that colour).
  const std::int32_t fill = GetEffectiveFillColor();
  canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0 || erase});
  return true;
}

void TTextObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!PrepareTextCanvas(canvas, erase)) return;
  const std::string shown = GetDisplayText();
  XMIN = XMAX = X;
  YMIN = YMAX = Y;
  if (!Window->DrawingPicture) {
    const TIntPoint extent = canvas.TextExtent(shown);
    XMAX = X + extent.X * Window->XUnitsPerPixel();
    YMIN = Y - extent.Y * Window->YUnitsPerPixel();
  }
  NormalizeBounds();
  // BeforeDrawText may replace Text for this painting only. GetDisplayText is therefore called
  // again after it, and the kept text is put back before anything else uses it.
  const std::string kept = Text;
  BeforeDrawText();
  canvas.TextOut(Window->XToPixel(X), Window->YToPixel(Y), GetDisplayText());
  Text = kept;
  AfterDrawText(canvas, erase);
  const std::int32_t thickness = GetDisplayThickness();
  if (thickness > 0) {
    canvas.SetPen({erase ? Window->BackgroundColor : GetDisplayColor(), thickness,
                   static_cast<std::uint8_t>(GetDisplayPenStyle()), false});
    std::vector<TIntPoint> frame;
    if (Corners) {
      const std::array<double, 8>& c = *Corners;
      // Corners go round the box in order, so visiting 0 to 3 and then 0 again closes the frame.
      for (int i : {0, 1, 2, 3, 0})
        frame.push_back({Window->XToPixel(c[static_cast<std::size_t>(2 * i)]),
                         Window->YToPixel(c[static_cast<std::size_t>(2 * i + 1)])});
    } else {
      const TIntRect r = Window->WorldToPixelRect(XMIN, YMIN, XMAX, YMAX);
      frame = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}};
    }
    if (NeedsDashedDrawing(canvas.Pen(), Window->Printing))
      DrawDashedPolyline(canvas, frame);
    else
      canvas.Polyline(frame);
  }
}

void TTextObject::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  TPokeObject::MouseDrag(shift, px, py, redraw);
  // Past this point a handle is being dragged; with ActiveHandle at 0 only the base class's drag
  // has taken place.
  if (!Window || !HandleDragEnabled || Mode != KyObjectModeDragging || ActiveHandle == 0 || Immobilized) return;
  Window->ObjectsMoved = true;
  // Handle 1 sits on the position, and the text turns to face the pointer: 10 right and 10 up
  // gives 45 degrees, 10 left and level gives 180. A pointer straight above or below is handled
  // apart, and one exactly on the position leaves the angle alone.
  if (ActiveHandle == 1) {
    double x = Window->PixelToX(px), y = Window->PixelToY(py);
    SnapPoint(x, y);
    const double dx = x - X, dy = y - Y;
    if (dx != 0)
      SetRotation(static_cast<std::int16_t>(RoundHalfEvenToInt32(std::atan2(dy, dx) * 180 / std::numbers::pi)));
    else if (dy > 0)
      SetRotation(90);
    else if (dy < 0)
      SetRotation(-90);
  } else {
    ScaleByHandle(px, py);
  }
  redraw = true;
  SetPokeRegion();
}

// ---- Selection handles ----

namespace {

// Points of a text's box that handles sit on.
enum TTextHandlePoint : std::uint8_t { kTL, kTR, kBL, kBR, kLeftMid, kRightMid, kTopMid, kBottomMid, kCentre };

// Markers only show the selection, while Resize points can be dragged to change the size. Anchor
// asks for the extra square on the top-left corner.
struct TTextHandleLayout {
  std::vector<TTextHandlePoint> Markers;
  std::vector<TTextHandlePoint> Resize;
  bool Anchor = false;
};

// By the class of the top side (rows) and of the left side (columns).
const TTextHandleLayout& TextHandleLayout(int widthClass, int heightClass) {
  static const TTextHandleLayout table[3][3] = {
      {{{kCentre}, {}, false}, {{kTopMid}, {kBottomMid}, false}, {{kCentre, kTopMid}, {kBottomMid}, false}},
      {{{kLeftMid}, {kRightMid}, false},
       {{kBL, kTR}, {kBR}, true},
       {{kLeftMid, kBL, kTR}, {kRightMid, kBR}, true}},
      {{{kCentre, kLeftMid}, {kRightMid}, false},
       {{kBL, kTopMid, kTR}, {kBottomMid, kBR}, true},
       {{kLeftMid, kBL, kTR, kTopMid}, {kBottomMid, kRightMid, kBR}, true}},
  };
  // The classes run from 1 to 3; the clamp turns anything else, such as a class not yet set, into
  // a valid index. A wide, flat text with classes 3 and 1 gets markers at the centre and left
  // middle and a resize point at the right middle.
  return table[std::clamp(widthClass, 1, 3) - 1][std::clamp(heightClass, 1, 3) - 1];
}

// The handles a pointer can grab (1 anchor, 5 bottom middle, 7 right middle, 8 bottom-right).
bool TextHandleGrabbable(int handle, int widthClass, int heightClass) {
  // These conditions repeat the table above: a handle can be grabbed exactly where its point is
  // listed under Resize or, for 1, where Anchor is set. Change both together, or squares will
  // appear that do not respond.
  switch (handle) {
    case 1:
    case 8: return widthClass >= 2 && heightClass >= 2;
    case 7: return widthClass >= 2 && heightClass != 2;
    case 5: return heightClass >= 2 && widthClass != 2;
    default: return false;
  }
}

TTextHandlePoint PointOfTextHandle(int handle) {
  switch (handle) {
    case 1: return kTL;
    case 5: return kBottomMid;
    case 7: return kRightMid;
    default: return kBR;
  }
}

std::array<std::array<double, 2>, 9> TextHandlePoints(const std::array<std::array<double, 2>, 4>& c) {
  auto mid = [](const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return std::array<double, 2>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
  };
  // The input order is top-left, top-right, bottom-left, bottom-right, and the result follows
  // TTextHandlePoint, whose values index it directly.
  return {c[kTL], c[kTR], c[kBL], c[kBR], mid(c[kTL], c[kBL]), mid(c[kTR], c[kBR]), mid(c[kTL], c[kTR]),
          mid(c[kBL], c[kBR]), mid(c[kTL], c[kBR])};
}

}  // namespace

std::array<std::array<double, 2>, 4> TTextObject::HandleCorners() const {
  if (IsRotated() && Corners) {
    const std::array<double, 8>& c = *Corners;
    // Corners goes round the box while the handle order goes row by row, so the pairs are
    // rearranged here.
    return {{{c[0], c[1]}, {c[6], c[7]}, {c[2], c[3]}, {c[4], c[5]}}};
  }
  return {{{XMIN, YMAX}, {XMAX, YMAX}, {XMIN, YMIN}, {XMAX, YMIN}}};
}

std::vector<TOnelineHandleSquare> TTextObject::DrawSelectionHandles(bool erase, int n) {
  if (!Window || erase) return TPokeObject::DrawSelectionHandles(erase, n);
  HandlesDrawn = true;
  const auto c = HandleCorners();
  const double topDx = c[kTR][0] - c[kTL][0], topDy = c[kTR][1] - c[kTL][1];
  const double leftDx = c[kBL][0] - c[kTL][0], leftDy = c[kBL][1] - c[kTL][1];
  const double w = std::hypot(topDx, topDy), h = std::hypot(leftDx, leftDy);
  const double unitsPerPixel = Window->XUnitsPerPixel();
  double s = n * unitsPerPixel;
  // The squares shrink until one fits in half of each side, but not below 5 pixels when they
  // started larger. At one unit per pixel, a box of 20 by 12 brings 8 down to 6.
  while (n >= 6 && (w / 2 < s || h / 2 < s)) {
    --n;
    s = n * unitsPerPixel;
  }
  // A slanted side meets more of a square: the handle size is taken along the side.
  auto classOf = [&](double length, double dx, double dy) -> std::int16_t {
    double size = s;
    // A line crossing a square at an angle runs a longer way through it: at 30 degrees a size of 6
    // counts as about 6.9. Steep sides use the sine because they leave through the other pair of
    // edges, and a vertical side needs no correction.
    if (IsRotated() && dx != 0) {
      const double slope = std::atan(std::fabs(dy / dx));
      size /= slope < std::numbers::pi / 4 ? std::cos(slope) : std::sin(slope);
    }
    // Class 1 is shorter than one square, class 3 has room for two, class 2 lies between. With
    // size 5, a side of 8 is class 2 and one of 20 is class 3.
    if (length < size) return 1;
    return length / 2 >= size ? 3 : 2;
  };
  HandleColumns = classOf(w, topDx, topDy);
  HandleRows = classOf(h, leftDx, leftDy);
  const auto points = TextHandlePoints(c);
  auto square = [&](TTextHandlePoint point, std::int32_t pen, std::int32_t brush, bool round) {
    const int x = Window->XToPixel(points[point][0]) - n / 2;
    const int y = Window->YToPixel(points[point][1]) - n / 2;
    return TOnelineHandleSquare{{x, y, x + n, y + n}, pen, brush, round};
  };
  const TTextHandleLayout& layout = TextHandleLayout(HandleColumns, HandleRows);
  const auto& colours = Window->HandleColors;
  // The first two colours are pen and brush of resize squares, the next two those of plain
  // squares, and the fifth fills the round rotation handle. A text that cannot be resized shows
  // its resize points as plain squares.
  const std::int32_t plainPen = colours[2], plainBrush = colours[3];
  std::vector<TOnelineHandleSquare> squares;
  for (TTextHandlePoint p : layout.Markers) squares.push_back(square(p, plainPen, plainBrush, false));
  for (TTextHandlePoint p : layout.Resize)
    squares.push_back(Resizable ? square(p, colours[0], colours[1], false) : square(p, plainPen, plainBrush, false));
  // The anchor is the rotation handle of an object that can turn.
  if (layout.Anchor)
    squares.push_back(CanRotate() ? square(kTL, plainPen, colours[4], true) : square(kTL, plainPen, plainBrush, false));
  return squares;
}

int TTextObject::FindTextHandleAt(int px, int py, TOnelineCursor* cursor) {
  // Reset first, so a miss or an early return does not leave an old handle for MouseDrag to act
  // on.
  ActiveHandle = 0;
  if (cursor) *cursor = TOnelineCursor::Default;
  if (!Resizable || !Window) return 0;
  const auto points = TextHandlePoints(HandleCorners());
  int found = 0;
  for (const int handle : {1, 8, 7, 5}) {
    // The classes are those of the last DrawSelectionHandles, so the handles that answer are the
    // ones last laid out.
    if (!TextHandleGrabbable(handle, HandleColumns, HandleRows)) continue;
    const auto& p = points[PointOfTextHandle(handle)];
    const double cx = Window->XToPixel(p[0]), cy = Window->YToPixel(p[1]);
    // The search goes on after a hit, so where handles overlap the later one in the list wins. The
    // reach is 3.5 pixels each way, whatever size the squares were drawn.
    if (std::fabs(px - cx) <= 3.5 && std::fabs(py - cy) <= 3.5) found = handle;
  }
  ActiveHandle = static_cast<std::int16_t>(found);
  // Near-level texts size as the screen does; steep ones with the directions swapped.
  const double a = Rotation * std::numbers::pi / 180.0;
  // The tangent folds the angle into -90 to 90 degrees, so upside-down texts count as level too:
  // 170 degrees folds to -10 and is level, while 80 stays 80 and is steep.
  const bool level = std::fabs(std::atan(std::tan(a))) < std::numbers::pi / 4;
  TOnelineCursor shape = TOnelineCursor::Default;
  switch (found) {
    case 1: shape = CanRotate() ? TOnelineCursor::Rotate : TOnelineCursor::Default; break;
    case 5: shape = level ? TOnelineCursor::SizeNS : TOnelineCursor::SizeWE; break;
    case 7: shape = level ? TOnelineCursor::SizeWE : TOnelineCursor::SizeNS; break;
    case 8: shape = level ? TOnelineCursor::SizeNWSE : TOnelineCursor::SizeNESW; break;
    default: break;
  }
  if (cursor) *cursor = shape;
  Window->SetCursor(shape);
  return found;
}

void TTextObject::ScaleByHandle(int px, int py) {
  const auto c = HandleCorners();
  const double upp = Window->XUnitsPerPixel();
  // The old size comes from the stored box, so the ratio is relative to the box as last measured
  // or painted.
  const double oldW = std::hypot(c[kTR][0] - c[kTL][0], c[kTR][1] - c[kTL][1]) / upp;
  const double oldH = std::hypot(c[kBL][0] - c[kTL][0], c[kBL][1] - c[kTL][1]) / upp;
  // The pointer on the text's own axes (pixels; y grows downward on the screen).
  const double a = Rotation * std::numbers::pi / 180.0;
  const double dx = px - Window->XToPixel(X), dy = py - Window->YToPixel(Y);
  const double newW = dx * std::cos(a) - dy * std::sin(a);
  const double newH = dx * std::sin(a) + dy * std::cos(a);
  // A side without length, or a pointer exactly on the axis, gives the neutral ratio 1, which
  // avoids a division by zero and a font size of 0.
  auto ratio = [](double now, double before) { return before > 0 && now != 0 ? std::fabs(now / before) : 1.0; };
  const double rw = ratio(newW, oldW), rh = ratio(newH, oldH);
  double r = 1;
  if (ActiveHandle == 5) r = rh;
  if (ActiveHandle == 7) r = rw;
  // Both growing or both shrinking take the larger ratio, one growing takes that one.
  if (ActiveHandle == 8 && rw != 1 && rh != 1) r = std::max(rw, rh);
  if (r == 1) return;
  // Rounded down: a box 100 pixels wide dragged to 150 takes size 12 to 18, while a ratio of 1.05
  // leaves it at 12. A result below 1 keeps the present size, and the upper limit is what 16 bits
  // can hold.
  const double size = std::floor(r * FontSize);
  if (size >= 1) FontSize = static_cast<std::uint16_t>(std::min(size, 65535.0));
}

// ---- Record ----

void TTextObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TPokeObject::WriteToStream(writer, formatIndex);
  const std::int32_t c = VersionCode;
  if (c < kTextObjectUtf8From)
    WriteAnsiShort(writer, Text);
  else
    writer.Utf8String(Text);
  writer.Int16(static_cast<std::int16_t>(StackLevel + 2 + (StackLevel < -5 ? 10 : 0)));
  writer.Int16(static_cast<std::int16_t>(FontSize));
  if (c >= kRotationFrom) {
    writer.Byte(Rotation != 0 ? 1 : 0);
    if (Rotation != 0) writer.Int16(Rotation);
  }
  // Versions without a flags byte carry both style and name, so 3 stands for "both present" there;
  // ReadRecord assumes the same value.
  std::uint8_t flags = 3;
  if (c >= kFontFlagsFrom) {
    const std::string defaultName = Window ? Window->DefaultFontName : "Arial";
    const std::uint8_t defaultStyle = Window ? Window->DefaultFontStyle : 0;
    flags = static_cast<std::uint8_t>((FontName != defaultName ? 1 : 0) | (FontStyle != defaultStyle ? 2 : 0));
    writer.Byte(flags);
  }
  if (flags >= 2) writer.Byte(FontStyle);
  if ((flags & 1) != 0) WriteFontName(writer, FontName);
  if (c >= kTextObjectLinkFrom) {
    // Blank links cost only a cleared bit in the flags byte. The classification comes before the
    // name, in the order ReadRecord expects.
    const std::string cls = TrimBlank(LinkClassification), name = TrimBlank(LinkName);
    writer.Byte(static_cast<std::uint8_t>((cls.empty() ? 0 : 1) | (name.empty() ? 0 : 2)));
    for (const std::string* s : {&cls, &name}) {
      if (s->empty()) continue;
      if (c < kTextObjectUtf8From)
        writer.ShortString(*s);
      else
        writer.Utf8String(*s);
    }
  }
}

bool TTextObject::ReadRecord(TOnelineReader& reader) {
  if (!TPokeObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  if (c < kFixedTextBefore) {
    const std::uint8_t n = reader.Byte();
    std::string bytes;
    // The oldest layout reserves 255 characters for any text, so all of them are read before the
    // cut to the real length.
    for (int i = 0; i < 255; ++i) bytes.push_back(static_cast<char>(reader.Byte()));
    bytes.resize(n);
    Text = Windows1252ToUtf8(bytes);
  } else if (c < kTextObjectUtf8From) {
    Text = ReadAnsiShort(reader);
  } else {
    Text = reader.Utf8String();
  }
  // Cut to 31 because a font name stored in a record holds no more than that.
  const std::string defaultName = Window ? Window->DefaultFontName.substr(0, 31) : "Arial";
  const std::uint8_t defaultStyle = Window ? Window->DefaultFontStyle : 0;
  FontName = defaultName;
  FontStyle = defaultStyle;
  bool fontFields = false;
  if (c < kStackCodeFrom) {
    Thickness = 0;
    if (Window) FontSize = Window->DefaultFontSize;
  } else {
    const std::int16_t s = reader.Int16();
    // The stack code also tells whether font fields follow. A code of 3 means level 1 with font
    // fields; -1 means level 0 without them, and the size then comes from the window. A code of 0
    // belongs to the first group only from the threshold version on.
    if (s > 0 || (s == 0 && c >= kZeroStackHasFontFrom)) {
      StackLevel = static_cast<std::int16_t>(s - 2);
      fontFields = true;
    } else {
      StackLevel = static_cast<std::int16_t>(s + 1);
      if (Window) FontSize = Window->DefaultFontSize;
    }
  }
  Rotation = 0;
  if (fontFields) {
    const std::int16_t size = reader.Int16();
    FontSize = static_cast<std::uint16_t>(
        c < kTextObjectScaledSizeFrom && Window ? RoundHalfEvenToInt32(size * Window->LegacyFontScale) : size);
    // The rotation flag precedes the angle, which is present only when the flag's lowest bit is
    // set; a level text takes one byte.
    if (c >= kRotationFrom && (reader.Byte() & 1) != 0) Rotation = reader.Int16();
    const std::uint8_t flags = c >= kFontFlagsFrom ? reader.Byte() : 3;
    if (flags >= 2) FontStyle = reader.Byte();
    if ((flags & 1) != 0) FontName = ReadFontName(reader);
  }
  LinkClassification.clear();
  LinkName.clear();
  if (c >= kTextObjectLinkFrom) {
    const std::uint8_t flags = reader.Byte();
    if ((flags & 1) != 0) LinkClassification = TrimBlank(c < kTextObjectUtf8From ? reader.ShortString() : reader.Utf8String());
    if ((flags & 2) != 0) LinkName = TrimBlank(c < kTextObjectUtf8From ? reader.ShortString() : reader.Utf8String());
  }
  // One check at the end covers all the reads above, so a failed record returns before its
  // rotation is applied to the corners.
  if (reader.Failed()) return false;
  HandleDragEnabled = true;
  // Assigns the same angle again for the sake of Corners, which has to exist for a turned text and
  // be absent for a level one.
  SetRotation(Rotation);
  return true;
}

void TTextObject::WriteText(std::vector<std::string>& lines) const {
  TPokeObject::WriteText(lines);
  // Writes the stored text without prefix, suffix or the mark of empty texts.
  lines.push_back("TEXT: " + Text);
}

}  // namespace ky
