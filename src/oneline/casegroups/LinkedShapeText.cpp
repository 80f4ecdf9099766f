/*
 * Draws a box, ellipse, pie, triangle or split diamond that stands for a linked record on a
 * diagram and fits the record's caption inside it, and reads, writes and edits that symbol. Draw
 * first derives the font size and the bounds from the scaled size, then turns the bounds into
 * pixels, paints the shape chosen by Style and hands the caption to DrawFittedText. Hit testing
 * reuses the bounds that SetPokeRegion left behind. ReadRecord and WriteToStream must keep the
 * same field order and matching version limits. The class objects built here can borrow their key
 * fields from the class of the linked record.
 */
#include "oneline/casegroups/LinkedShapeText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "oneline/Canvas.h"

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyObject.h"
#include "foundation/NumericHelpers.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/SymbolStreams.h"

namespace ky {

namespace {

// The bounds of the link name are exclusive at both ends: ReadRecord tests for later than this
// date and earlier than the next one. The other "From" date below includes its own day.
constexpr std::int32_t kLinkNameFrom = OnelineVersionFromDate(2000, 3, 13);
constexpr std::int32_t kLinkNameBefore = OnelineVersionFromDate(2006, 8, 31);
constexpr std::int32_t kShapeBefore = OnelineVersionFromDate(2005, 1, 10);
constexpr std::int32_t kFontFlagsFrom = OnelineVersionFromDate(1999, 4, 26);
constexpr std::int32_t kFontColourBefore = OnelineVersionFromDate(2004, 8, 17);
// One length byte followed by at most 31 characters; the block has this size in the record however
// short the name is.
constexpr std::size_t kFontNameBytes = 32;
// Stands in the stored shape byte for KyShapeSubstationLayout, so reader and writer both have to
// translate it.
constexpr std::uint8_t kStoredSubstationLayout = 255;

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Strips spaces only, not tabs or line ends; a text of nothing but spaces becomes empty.
std::string LinkedShapeTextTrimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Looks for "nu" and "na" anywhere in the text, ignoring case, so "Number/Name" gives 2, "Name" 0
// and "Number" 1. Without either, a leading digit 0 to 2 is taken as the code itself, and -1 tells
// the caller to keep its present kind.
int CaptionKindOfText(const std::string& text) {
  const std::string lower = Lower(text);
  const bool number = lower.find("nu") != std::string::npos;
  const bool name = lower.find("na") != std::string::npos;
  if (number && name) return 2;
  if (name) return 0;
  if (number) return 1;
  if (!text.empty() && text[0] >= '0' && text[0] <= '2') return text[0] - '0';
  return -1;
}

// Never fails: text that is neither ellipse nor rounded rectangle, empty text included, gives a
// rectangle. The digits 1 and 4 must be the whole text, while "el" and "ro" need only begin it.
std::uint8_t ShapeOfText(const std::string& text) {
  const std::string lower = Lower(text);
  if (lower == "1" || lower.starts_with("el")) return KyShapeEllipse;
  if (lower == "4" || lower.starts_with("ro")) return KyShapeRoundedRect;
  return KyShapeRectangle;
}

// Names just the three shapes that ShapeOfText can return, spelled so that it reads each back as
// the same shape; other shapes give empty text.
const char* ShapeName(std::uint8_t shape) {
  switch (shape) {
    case KyShapeRectangle: return "Rectangle";
    case KyShapeEllipse: return "Ellipse";
    case KyShapeRoundedRect: return "RoundedRect";
    default: return "";
  }
}

// Rounds to whole pixels first, so 0.9 of 101 pixels is 91, and an ellipse or pie then takes its
// share of that rounded width and rounds again.
int AllowedTextWidth(std::uint8_t shape, double widthFraction, int pixelWidth) {
  double allowed = std::round(widthFraction * pixelWidth);
  if (shape == KyShapeEllipse || shape == KyShapePie) allowed = std::round(allowed * KyEllipseTextWidthShare);
  return static_cast<int>(allowed);
}

// The lambda fills the specification inside the initializer list, because the base needs it before
// this constructor's body runs. keyRecord may be null; otherwise it is kept as a plain pointer and
// must outlive this class object.
TLinkedShapeClass::TLinkedShapeClass(const char* className, const char* objectName, std::u16string prettyName,
                                     const TKyObjectClass& parent, const TKyObjectClass* keyRecord)
    : TScreenObjectClass(
          [&] {
            TKyObjectClassSpec spec;
            spec.ClassName = className;
            spec.Parent = &parent;
            return spec;
          }(),
          TScreenObjectClassSpec{KyLinkedShapeFormatKinds, nullptr, objectName}),
      pretty_(std::move(prettyName)),
      keyRecord_(keyRecord) {}

std::vector<TKyFieldAddress> TLinkedShapeClass::GetPrimaryKeyFields() const {
  return keyRecord_ ? keyRecord_->GetPrimaryKeyFields() : TScreenObjectClass::GetPrimaryKeyFields();
}

// The symbol's own caption wins. The key record's class is asked only when there is none and the
// field and location are one of the key fields, so its other fields do not show up as fields of
// the symbol.
std::u16string TLinkedShapeClass::SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                                  const IKyObjectDataModel* model) const {
  std::u16string caption = TScreenObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  if (!caption.empty() || !keyRecord_) return caption;
  const auto isKey = [&](const std::vector<TKyFieldAddress>& keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const TKyFieldAddress& k) { return k.FieldType == fieldType && k.Location == location; });
  };
  if (isKey(GetPrimaryKeyFields()) || isKey(GetSecondaryKeyFields()))
    return keyRecord_->SGGetFieldAvail(fieldType, location, highestLocation, model);
  return caption;
}

// A record class without secondary keys offers its primary keys here, so the list is empty only
// when both are.
std::vector<TKyFieldAddress> TLinkedShapeClass::GetSecondaryKeyFields() const {
  if (!keyRecord_) return TScreenObjectClass::GetSecondaryKeyFields();
  std::vector<TKyFieldAddress> keys = keyRecord_->GetSecondaryKeyFields();
  return keys.empty() ? keyRecord_->GetPrimaryKeyFields() : keys;
}

// The caption is looked up at each call, so it follows the caption table; the name given at
// construction serves when the table has none.
std::u16string TLinkedShapeClass::objectNamePretty() const {
  const std::u16string caption = GetDisplayObjectNameCaption(objectName());
  return caption.empty() ? pretty_ : caption;
}

// The object is never freed, so the returned reference stays valid for the rest of the run. Each
// call makes a new class object, so callers should keep the reference instead of calling again.
const TKyObjectClass& NewGroupSymbolClass(const char* className, const char* objectName, const char16_t* prettyName,
                                          const TKyObjectClass& parent, const TKyObjectClass* keyRecord) {
  return *new TLinkedShapeClass(className, objectName, prettyName, parent, keyRecord);
}

// Drops the first letter of the class name: "TLinkedShapeTextObject" is registered as
// "LinkedShapeTextObject", leading to the present object name. The class name must not be empty,
// or substr throws.
void KeepClassNameAsFormerName(const TKyObjectClass& cls) {
  RegisterFormerObjectName(std::string_view(cls.ClassName()).substr(1), cls.objectName());
}

// The class object is made on the first call, which also makes the parent's first, so the order of
// static initialisation between source files does not matter.
const TKyObjectClass& TLinkedShapeTextObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TLinkedShapeTextObject", "LinkedShapeTextObject",
                                                    TBasicPwrflowObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TLinkedShapeTextObject::Class() const { return StaticClass(); }

// TakeWindowFont comes last and sets Color as well as the font, so an outline colour set before it
// would be lost; FillColor is not touched by it.
TLinkedShapeTextObject::TLinkedShapeTextObject(TNWin* window, std::int32_t key, double x, double y, double height,
                                               double width, std::uint8_t linkKind, std::uint8_t shape,
                                               std::uint8_t captionKind, std::int32_t fillColor)
    : TBasicPwrflowObject(window, KyObjectModeIdle, key, x, y, height, width, 1, 1),
      LinkKind(linkKind),
      CaptionKind(captionKind) {
  Style = shape;
  FillColor = fillColor;
  StackLevel = KyStackLevelTop;
  TakeWindowFont();
}

// Turns the own font on and copies the window's defaults into it, the symbol's Color included.
// Without a window only the name is set, and size, style and colours keep their values.
void TLinkedShapeTextObject::TakeWindowFont() {
  HasOwnFont = true;
  if (Window) {
    FontName = Window->DefaultFontName;
    FontStyle = Window->DefaultFontStyle;
    // The window's size is unsigned 16-bit; capping it at 32767 keeps a large one from turning
    // negative in the signed field.
    FontSize = static_cast<std::int16_t>(std::min<std::uint16_t>(Window->DefaultFontSize, 32767));
    Color = Window->DefaultFontColor;
    FontColor = Window->DefaultFontColor;
  } else {
    FontName = "Arial";
  }
}

std::unique_ptr<TScreenObject> TLinkedShapeTextObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLinkedShapeTextObject(*this));
}

// Returns false with the output arguments untouched for other fields, so a caller can go on to its
// own toggles. The undo list is cleared before the value changes.
bool TLinkedShapeTextObject::ToggleTypePrefix(std::uint16_t fieldType, bool forceOn, bool forceOff, bool& ask,
                                              std::u16string& yesCaption, std::u16string& noCaption) {
  if (fieldType != KyFieldTypeSOShowTypePrefix) return false;
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  if (Window) Window->ClearUndo();
  ShowTypePrefix = KyToggledBoolean(ShowTypePrefix, forceOn, forceOff);
  return true;
}

// The record's identification follows CaptionKind, so the hint names the record by number or name
// just as the symbol is set to; an unlinked symbol gives empty text.
std::string TLinkedShapeTextObject::LinkedRecordHint() const {
  const TKyObject* record = GetLinkedObject();
  if (!record) return {};
  return WideToUTF8(record->Class().objectNamePretty()) + ": " + record->whoAmI(CaptionKind, 0);
}

// ---- Geometry and drawing ----

void TLinkedShapeTextObject::SetPokeRegion() {
  // X, Y is the corner from which the width runs right and the height down, with Y growing
  // upwards. Min and max keep the bounds ordered for negative sizes: X 10 with width -4 gives 6 to
  // 10.
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  XMIN = std::min(X, X + w);
  XMAX = std::max(X, X + w);
  YMIN = std::min(Y, Y - h);
  YMAX = std::max(Y, Y - h);
}

// Relies on the bounds of the last SetPokeRegion, so that has to run again after the symbol moves
// or changes size.
THitBound TLinkedShapeTextObject::HitBound() const {
  return THitBound::Box(XMIN, YMIN, XMAX, YMAX, PickToleranceBound() + 1);
}

// Ellipses and pies are tested against the curve, so the empty corners of their box do not count
// as hits. The tolerance is turned from pixels into diagram units, and is 0 without a window.
bool TLinkedShapeTextObject::ContainsPoint(double x, double y) const {
  if (Style != KyShapeEllipse && Style != KyShapePie) return TBasicPwrflowObject::ContainsPoint(x, y);
  const double t = Window ? GetPickTolerance() * Window->XUnitsPerPixel() : 0.0;
  const double rx = (XMAX - XMIN) / 2;
  const double ry = (YMAX - YMIN) / 2;
  const double dx = x - (XMIN + XMAX) / 2;
  const double dy = y - (YMIN + YMAX) / 2;
  // Needed for more than speed: when ry is 0 the dx term below vanishes, and this test is then
  // what limits the hit in x.
  if (std::fabs(dx) > rx + t || std::fabs(dy) > ry + t) return false;
  // The ellipse equation multiplied out, so a flat ellipse causes no division by zero. With rx 10,
  // ry 5 and t 0, the offset (6, 3) gives 1800 against 2500 and is inside; (8, 4) gives 3200 and
  // is outside.
  return dx * dx * ry * ry + dy * dy * rx * rx < (rx + t / 2) * (rx + t / 2) * (ry + t / 2) * (ry + t / 2);
}

namespace {

void RoundedRectangle(TKyCanvas& canvas, const TIntRect& box, int radius) {
  if (radius <= 0) {
    canvas.Rectangle(box);
    return;
  }
  // A polygon that cuts each corner with a quarter circle in four steps.
  std::vector<TIntPoint> points;
  // Centre and start angle of each corner's arc. Pixel y grows downwards, so -90 degrees points up
  // and the arcs follow one another clockwise on the screen; another order would make the polygon
  // cross itself. With Right 100, Top 0 and radius 8, the first arc runs from (92, 0) to (100, 8).
  const double corners[4][3] = {{static_cast<double>(box.Right - radius), static_cast<double>(box.Top + radius), -90},
                                {static_cast<double>(box.Right - radius), static_cast<double>(box.Bottom - radius), 0},
                                {static_cast<double>(box.Left + radius), static_cast<double>(box.Bottom - radius), 90},
                                {static_cast<double>(box.Left + radius), static_cast<double>(box.Top + radius), 180}};
  for (const auto& corner : corners) {
    for (int step = 0; step <= 4; ++step) {
      const double a = (corner[2] + step * 22.5) * 3.14159265358979323846 / 180;
      points.push_back({static_cast<std::int32_t>(std::lround(corner[0] + radius * std::cos(a))),
                        static_cast<std::int32_t>(std::lround(corner[1] + radius * std::sin(a)))});
    }
  }
  canvas.Polygon(points);
}

}  // namespace

// Shrinks the canvas font to fit the height, then the width, and never enlarges it. y is the
// middle of the text, and x its middle or its left edge according to centred. Font and brush are
// put back afterwards.
void DrawBandText(TKyCanvas& canvas, const std::string& text, int x, int y, int heightLimit, int widthLimit,
                  bool centred) {
  if (text.empty()) return;
  TKyFont font = canvas.Font();
  const TKyFont before = font;
  TIntPoint extent = canvas.TextExtent(text);
  if (extent.Y > heightLimit && extent.Y > 0)
    font.Height = static_cast<std::int32_t>(std::floor(static_cast<double>(font.Height) * heightLimit / extent.Y));
  // The width has to be measured in the font already reduced for height, or the text would be
  // shrunk twice for the same excess. The added spaces leave a margin at both sides and are not
  // drawn.
  canvas.SetFont(font);
  const int wide = canvas.TextExtent(" " + text + " ").X;
  if (wide > widthLimit && wide > 0) {
    font.Height = static_cast<std::int32_t>(std::floor(static_cast<double>(font.Height) * widthLimit / wide));
    canvas.SetFont(font);
  }
  if (font.Height > 0) {
    extent = canvas.TextExtent(text);
    const TKyBrush brush = canvas.Brush();
    canvas.SetBrush({brush.Color, true});
    canvas.TextOut(centred ? x - extent.X / 2 : x, y - std::abs(font.Height) / 2, text);
    canvas.SetBrush(brush);
  }
  canvas.SetFont(before);
}

// Fits the caption to the height by scaling the font, then to the width by the text fit mode.
// Unlike DrawBandText it leaves its font on the canvas.
void TLinkedShapeTextObject::DrawFittedText(TKyCanvas& canvas, std::string text, int centreX, int centreY,
                                            int allowedHeight, int allowedWidth) const {
  TKyFont font = canvas.Font();
  TIntPoint extent = canvas.TextExtent(text);
  if (extent.Y > allowedHeight && extent.Y > 0) {
    font.Height = static_cast<std::int32_t>(std::floor(static_cast<double>(font.Height) * allowedHeight / extent.Y));
    canvas.SetFont(font);
  }
  // Mode 1 keeps the font size and drops characters from the end, stopping at one even if that is
  // still too wide. Other modes keep the text and scale the font: height 20 with a padded width of
  // 100 in 50 pixels becomes 10.
  if (GetTextFitMode() == 1) {
    while (text.size() > 1 && canvas.TextExtent(text).X > allowedWidth) text.pop_back();
  } else {
    const int wide = canvas.TextExtent(" " + text + " ").X;
    if (wide > allowedWidth && wide > 0) {
      font.Height = static_cast<std::int32_t>(std::floor(static_cast<double>(font.Height) * allowedWidth / wide));
      canvas.SetFont(font);
    }
  }
  // Trimmed only after fitting, since cutting can leave a space at the end ("AB CD" cut to "AB ")
  // that would push the centred text aside.
  text = LinkedShapeTextTrimmed(text);
  if (font.Height == 0 || text.empty()) return;
  const double angle = GetRotationAngle();
  const bool rotated = angle != 0 && Orientation == 5;
  // The angle is in radians and the escapement in tenths of a degree, so a quarter turn gives 900.
  font.Escapement = rotated ? static_cast<std::int32_t>(std::lround(angle * 1800 / 3.14159265358979323846)) : 0;
  canvas.SetFont(font);
  extent = canvas.TextExtent(text);
  const double half = std::fabs(font.Height / 2.0);
  int x = centreX;
  int y = centreY - static_cast<int>(std::lround(half));
  // The half-height step from the centre to the top of the text turns with the text: at a quarter
  // turn with half 10, x moves 10 pixels left and y stays.
  if (rotated) {
    x = centreX - static_cast<int>(std::lround(half * std::sin(angle)));
    y = centreY - static_cast<int>(std::lround(half * std::cos(angle)));
  }
  // Transparent, and centred on x (the canvas draws from the top-left corner).
  const TKyBrush brush = canvas.Brush();
  canvas.SetBrush({brush.Color, true});
  canvas.TextOut(x - extent.X / 2, y, text);
  canvas.SetBrush(brush);
}

void TLinkedShapeTextObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  // The stored font size is replaced at each drawing by one derived from the symbol's height, so
  // resizing or scaling the symbol resizes its text.
  const std::int16_t computedSize = FontSizeForHeight(GetScaledHeight());
  FontSize = computedSize;
  // The pixel box below is taken from these bounds, so they must be renewed first.
  SetPokeRegion();
  PrepareCanvas(canvas, erase);
  const int left = Window->XToPixel(XMIN);
  const int right = Window->XToPixel(XMAX);
  const int top = Window->YToPixel(YMAX);
  const int bottom = Window->YToPixel(YMIN);
  const bool flatX = left == right;
  const bool flatY = top == bottom;
  // A shape with no width or height, or of one pixel each way, is too small to fill. It becomes a
  // line or nothing, and its text is left out.
  if (flatX || flatY || (right - left == 1 && bottom - top == 1)) {
    if (!DrawCollapsedAsLine()) return;
    canvas.MoveTo(left, bottom);
    // Both ends would be the same point here, so the line is given one pixel of length.
    if (flatX && flatY)
      canvas.LineTo(right + 1, top);
    else if (flatX)
      canvas.LineTo(left, top);
    else
      canvas.LineTo(right, bottom);
    return;
  }
  const TIntRect box{left, top, right, bottom};
  // A quarter of the shorter side: a box of 100 by 40 pixels gets 10. A side of one pixel rounds
  // to 0, for which RoundedRectangle draws square corners.
  const int radius = static_cast<int>(std::lround(std::min(right - left, bottom - top) / 4.0));
  const int midX = (left + right) / 2;
  switch (Style) {
    case KyShapeEllipse: canvas.Ellipse(box); break;
    case KyShapePie: {
      const double fraction = GetPieFraction();
      const TKyBrush normal = canvas.Brush();
      // A full pie is one filled ellipse, because the two ends of a full sector would coincide.
      // Fractions of 0 or less, or above 1, leave the plain ellipse.
      if (fraction == 1) canvas.SetBrush({GetPieFillColor(), false});
      canvas.Ellipse(box);
      if (fraction > 0 && fraction < 1) {
        const double a = fraction * 2 * 3.14159265358979323846;
        const int cy = (top + bottom) / 2;
        canvas.SetBrush({GetPieFillColor(), false});
        // The sector runs from the right-hand middle to the point at the fraction's angle; cy
        // minus the sine puts positive angles above the centre. A fraction of 0.25 ends at the top
        // centre.
        canvas.Pie(box, {right, cy},
                   {midX + static_cast<int>(std::lround(std::cos(a) * (right - left) / 2.0)),
                    cy - static_cast<int>(std::lround(std::sin(a) * (bottom - top) / 2.0))});
      }
      canvas.SetBrush(normal);
      break;
    }
    case KyShapeTriangle: canvas.Polygon({{left, bottom}, {right, bottom}, {midX, top}}); break;
    case KyShapeSubstationLayout:
      if (SubstationLayoutRounded())
        RoundedRectangle(canvas, box, radius);
      else
        canvas.Rectangle(box);
      break;
    case KyShapeRoundedRect: RoundedRectangle(canvas, box, radius); break;
    case KyShapeSplitDiamond: {
      // SplitFraction counts from the bottom: 0.25 puts the dividing height a quarter of the way
      // up.
      const int split = Window->YToPixel(YMIN + (YMAX - YMIN) * SplitFraction);
      const TKyPen pen = canvas.Pen();
      const TKyBrush brush = canvas.Brush();
      // The halves are filled without an outline so that no line appears along the split; the
      // saved pen then draws the outer edge in one closed path.
      canvas.SetPen({pen.Color, 0, KyPenClear});
      canvas.Polygon({{right, split}, {midX, top}, {left, split}});
      canvas.SetBrush({GetSecondFillColor(), false});
      canvas.Polygon({{left, split}, {midX, bottom}, {right, split}});
      canvas.SetPen(pen);
      canvas.SetBrush(brush);
      canvas.Polyline({{right, split}, {midX, top}, {left, split}, {midX, bottom}, {right, split}});
      break;
    }
    default: canvas.Rectangle(box); break;
  }
  // The text.
  TKyFont font;
  font.Name = FontName;
  font.Style = FontStyle;
  font.Color = erase ? Window->BackgroundColor : GetDisplayFontColor();
  font.Height = RoundHalfEvenToInt32(Window->TextHeightPixels(this, 1.0, FontSize));
  if (font.Height > 0 && DrawsShapeText()) {
    canvas.SetFont(font);
    const int pixelWidth = right - left;
    const int pixelHeight = bottom - top;
    // Adding 0.5 before rounding always goes to the next whole pixel above: 32.3 gives 33, and
    // exactly 32 gives 33 too.
    const int allowedHeight = static_cast<int>(std::lround(GetTextHeightFraction() * pixelHeight + 0.5));
    const int allowedWidth = AllowedTextWidth(Style, GetTextWidthFraction(), pixelWidth);
    int centreX = midX;
    int centreY = (top + bottom) / 2;
    // Offsets are shares of the shape's pixel size. The vertical one is subtracted, so a positive
    // offset moves the text up.
    if (GetTextHorizontalOffset() != 0) centreX += static_cast<int>(std::lround(GetTextHorizontalOffset() * pixelWidth));
    if (GetTextVerticalOffset() != 0) centreY -= static_cast<int>(std::lround(GetTextVerticalOffset() * pixelHeight));
    DrawFittedText(canvas, GetShapeText(), centreX, centreY, allowedHeight, allowedWidth);
  }
  FontSize = computedSize;
}

std::int16_t TLinkedShapeTextObject::FontSizeForHeight(double scaledHeight) const {
  // Rounded down and limited to the signed 16-bit range; the absolute value allows a negative
  // height. A height of 2 with a fraction of 0.5 gives 14.
  const double size = std::floor(std::fabs(scaledHeight * GetTextHeightFraction()) * 14.54);
  return static_cast<std::int16_t>(std::clamp(size, 0.0, 32767.0));
}

// ---- Record ----

bool TLinkedShapeTextObject::ReadRecord(TOnelineReader& reader) {
  // The base part comes first in the record. The fields have no tags, so one read too many or too
  // few shifts everything after it.
  if (!TBasicPwrflowObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  LinkKind = reader.Byte();
  // Format index 0 (and older versions) write the link name of name-linked records as
  // well, so that such a record reads back with its name.
  if (c < kLinkNameBefore && (c > kLinkNameFrom || LinkKind == KyLinkKindName))
    LinkName = LinkedShapeTextTrimmed(reader.ShortString());
  // Only older records hold the shape at this place; for newer ones Style is left as it stands.
  if (c < kShapeBefore) {
    const std::uint8_t shape = reader.Byte();
    Style = shape == kStoredSubstationLayout ? KyShapeSubstationLayout : shape;
  }
  CaptionKind = reader.Byte();
  HasOwnFont = reader.Byte() != 0;
  // No font data follows in this case. Taking the window's font also sets HasOwnFont, so the
  // symbol is written with a font of its own next time.
  if (!HasOwnFont) {
    TakeWindowFont();
    return !reader.Failed();
  }
  // Bit 1 says that a font name follows, bit 2 a font style. Records from before the flags hold
  // both, hence 3.
  const std::uint8_t flags = c >= kFontFlagsFrom ? reader.Byte() : 3;
  FontSize = reader.Int16();
  // A style left out of the record means the window's default, so the window's font defaults must
  // be in place before its symbols are read.
  FontStyle = (flags & 2) ? reader.Byte() : (Window ? Window->DefaultFontStyle : 0);
  if (c < kFontColourBefore) FontColor = reader.Int32();
  if (flags & 1) {
    if (!reader.CheckCount(1, static_cast<std::int64_t>(kFontNameBytes), "the font name of a shape symbol"))
      return false;
    char bytes[kFontNameBytes];
    for (char& b : bytes) b = static_cast<char>(reader.Byte());
    // The length byte is limited to 31, so a damaged value such as 200 cannot read past the array.
    // The whole block has been consumed by then, which keeps the next field in place.
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]), kFontNameBytes - 1);
    FontName.assign(bytes + 1, n);
  } else {
    FontName = Window ? Window->DefaultFontName : std::string("Arial");
  }
  return !reader.Failed();
}

// A higher format index is a newer format. The limits used here are the counterparts of the dates
// in ReadRecord, so a change to one side needs the same change on the other.
void TLinkedShapeTextObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TBasicPwrflowObject::WriteToStream(writer, formatIndex);
  writer.Byte(LinkKind);
  // Index 0 carries the name of name-linked records too, as its reader expects.
  if (formatIndex <= 81 && (formatIndex >= 5 || LinkKind == KyLinkKindName))
    writer.ShortString(LinkName);
  if (formatIndex <= 53) writer.Byte(Style == KyShapeSubstationLayout ? kStoredSubstationLayout : Style);
  writer.Byte(CaptionKind);
  writer.Byte(HasOwnFont ? 1 : 0);
  if (!HasOwnFont) return;
  // Index 0 has no flags byte and gets both name and style. From index 1 on, each is written only
  // if it differs from the window's default, or if there is no window to compare with.
  std::uint8_t flags = 3;
  if (formatIndex >= 1) {
    flags = 0;
    if (!Window || FontName != Window->DefaultFontName) flags |= 1;
    if (!Window || FontStyle != Window->DefaultFontStyle) flags |= 2;
    writer.Byte(flags);
  }
  writer.Int16(FontSize);
  if (flags & 2) writer.Byte(FontStyle);
  if (formatIndex <= 35) writer.Int32(FontColor);
  if (flags & 1) {
    // Zero-filled, so the bytes after a short name are always the same; a name longer than 31
    // bytes is cut.
    char bytes[kFontNameBytes] = {};
    const std::size_t n = std::min(FontName.size(), kFontNameBytes - 1);
    bytes[0] = static_cast<char>(n);
    std::copy_n(FontName.data(), n, bytes + 1);
    for (char b : bytes) writer.Byte(static_cast<std::uint8_t>(b));
  }
}

void TLinkedShapeTextObject::WriteJavaStream(TKyStream& stream) const {
  // The ellipse is folded into the kind byte by adding 2: link kind 1 is sent as 1 for other
  // shapes and as 3 for an ellipse.
  JavaByte(stream, static_cast<std::uint8_t>(LinkKind + (Style == KyShapeEllipse ? 2 : 0)));
  JavaSingle(stream, X);
  JavaSingle(stream, Y);
  JavaSingle(stream, GetScaledWidth());
  JavaSingle(stream, GetScaledHeight());
  JavaInt32(stream, Color);
  JavaInt32(stream, FillColor);
  // The sense is reversed from the diagram record: 0 announces that the symbol's own size, colour
  // and style follow.
  JavaByte(stream, HasOwnFont ? 0 : 1);
  if (HasOwnFont) {
    JavaInt16(stream, FontSize);
    JavaInt32(stream, FontColor);
    JavaByte(stream, FontStyle);
  }
  JavaText(stream, GetShapeText().substr(0, 255));
}

// ---- Fields ----

std::string TLinkedShapeTextObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                   std::uint8_t decimals, int reserved) const {
  // The caption kind is given as words that CaptionKindOfText turns back into the same kind, so
  // the text can be written back unchanged.
  switch (fieldType) {
    case KyFieldTypeSOData:
      return CaptionKind == 0 ? "Name" : CaptionKind == 1 ? "Number" : CaptionKind == 2 ? "Number/Name" : "";
    case KyFieldTypeSOStyle: return ShapeName(Style);
    // One field serves both kinds of link: the name for symbols linked by name, otherwise the
    // device number.
    case KyFieldTypeSOID1: return LinkKind == KyLinkKindName ? LinkName : IntToStrWidth(DeviceNumber, width);
    // Answered here as empty, so the base class is not asked about further identifiers.
    case KyFieldTypeSOID2:
    case KyFieldTypeSOIDString: return {};
    default: return TBasicPwrflowObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TLinkedShapeTextObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                         const std::string& extraText, int location) {
  if (Window) Window->ClearUndo();
  if (fieldType == KyFieldTypeSOData) {
    // Unrecognised text leaves the kind unchanged, yet the field still counts as handled and true
    // is returned.
    if (const int kind = CaptionKindOfText(value); kind >= 0) CaptionKind = static_cast<std::uint8_t>(kind);
    return true;
  }
  if (fieldType == KyFieldTypeSOStyle) {
    Style = ShapeOfText(value);
    return true;
  }
  return TBasicPwrflowObject::PutDataText(fieldType, value, extraText, location);
}

// ---- Fonts ----

bool TLinkedShapeTextObject::GetTextFontName(std::string& name) const {
  name = FontName;
  return true;
}
// This is the size from the last Draw, which computes it anew from the symbol's height.
bool TLinkedShapeTextObject::GetTextFontSize(std::int16_t& height) const {
  height = FontSize;
  return true;
}
bool TLinkedShapeTextObject::GetTextFontStyle(std::uint8_t& style) const {
  style = FontStyle;
  return true;
}
bool TLinkedShapeTextObject::GetTextFontColor(std::int32_t& colour) const {
  colour = FontColor;
  return true;
}
// Only the bits set in change take their value from style; the others stay. A bold font with style
// italic and change italic becomes bold italic; with both bits in change it becomes italic alone.
void TLinkedShapeTextObject::SetTextFontStyle(std::uint8_t style, std::uint8_t change) {
  for (std::uint8_t bit : {KyFontBold, KyFontItalic, KyFontUnderline, KyFontStrikeout})
    if (change & bit) FontStyle = static_cast<std::uint8_t>((style & bit) ? (FontStyle | bit) : (FontStyle & ~bit));
}

}  // namespace ky
