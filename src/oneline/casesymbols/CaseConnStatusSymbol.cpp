/*
 * Keeps a connection status symbol in step with its case record, from file reading to painting.
 * The constructor or ReadRecord supplies number, style and options, LinkObject turns the number
 * into a record and a branch pointer, and SetAnchorFromList ties the symbol to a matching line.
 * Draw first recomputes the size and region, then asks IsInService whether to paint the closed or
 * the open shape. The earthing switch reuses the switchgear drawing for its middle part. Field
 * edits arrive through PutDataText, where style and orientation decide how the option texts are
 * read, so those two have to be set before the options.
 */
#include "oneline/casesymbols/CaseConnStatusSymbol.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/records/ConnStatus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

constexpr int kConnStatusHelpContext = 132;
// 65280 is 0x00FF00, pure green, used for the outline of an open breaker.
constexpr std::int32_t kGreen = 65280;
// Formats below this index keep the orientation in a field of its own.
constexpr int kOrientationFieldBefore = 55;
// The writer decides by format index and the reader by version code. Both tests have to describe
// the same boundary, or the two options would be read one integer out of place.
constexpr std::int32_t kOrientationFieldVersion = OnelineVersionFromDate(2005, 1, 28);

// Empty text gives the null character, which matches none of the letters or digits tested here, so
// an empty value leaves a setting as it was.
char FirstOf(const std::string& text) { return text.empty() ? '\0' : text[0]; }
// Only the text is lowered, so the word has to be passed in lower case.
bool Contains(const std::string& text, const char* word) {
  return AsciiLowerText(text).find(word) != std::string::npos;
}
// Orientations 1 and 3 lie along X. Any other number, including one outside 1 to 4, answers false.
bool Horizontal(int orientation) { return orientation == 1 || orientation == 3; }

// Takes a digit or the first letter of the names that SGGetFieldText shows, so a shown text can be
// entered again: "Switchgear" gives 2. An unknown character keeps the old style.
std::int32_t StyleOfFirst(char c, std::int32_t old) {
  switch (c) {
    case '1': case 'C': case 'c': return KyConnStatusBreaker;
    case '2': case 'S': case 's': return KyConnStatusSwitchgear;
    case '3': case 'E': case 'e': return KyConnStatusEarthingSwitch;
    default: return old;
  }
}

}  // namespace

// ---- Generic part ----

const TKyObjectClass& TConnStatusGenericObject::StaticClass() {
  // Built at the first call and kept for the program's life, so the derived class can hold this
  // one as its parent.
  static const TKyObjectClass& cls =
      NewSymbolClass("TConnStatusGenericObject", "ConnStatusGenericObject", TBasicPwrflowObject::StaticClass(),
                     KyGraphicFormatKinds);
  return cls;
}

bool TConnStatusGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TBasicPwrflowObject::ReadRecord(reader)) return false;
  // Set after the base has read its part, so a loaded symbol ends up without resize handles
  // whatever the base left in the flag.
  Resizable = false;
  return true;
}

std::uint32_t TConnStatusGenericObject::SupportedFormatKinds() const {
  // The mask has one bit per format kind; clearing three bits keeps the remaining kinds of the
  // base.
  return TBasicPwrflowObject::SupportedFormatKinds() &
         ~((1u << KyFormatThickness) | (1u << KyFormatColor) | (1u << KyFormatFillColor));
}

void TConnStatusGenericObject::SetPokeRegion() { SetSquarePokeRegion(*this); }

// ---- Connection status symbol ----

const TKyObjectClass& TConnStatusObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TConnStatusObject", TConnStatusGenericObject::StaticClass(), TConnStatus::StaticClass());
  return cls;
}

// One size serves as both width and height. SetPokeRegion may later correct one of them for the
// window's scale.
TConnStatusObject::TConnStatusObject(TNWin* window, std::int32_t number, double x, double y, double size,
                                     std::int32_t style)
    : TConnStatusGenericObject(window, KyObjectModeIdle, number, x, y, size, size, 1, 1), Style(style) {
  Resizable = false;
}

bool TConnStatusObject::ReadRecord(TOnelineReader& reader) {
  // The reading order below mirrors WriteToStream, and a field added to one has to be added at the
  // same place in the other.
  if (!TConnStatusGenericObject::ReadRecord(reader)) return false;
  Style = reader.Int32();
  // The integer is read for each old record, even when its value is dropped, because OptionA
  // follows it in the stream. Styles other than switchgear keep the orientation they already have.
  if (VersionCode < kOrientationFieldVersion) {
    const std::int32_t orientation = reader.Int32();
    if (Style == KyConnStatusSwitchgear) Orientation = static_cast<std::int16_t>(orientation);
  }
  OptionA = reader.Int32();
  OptionB = reader.Int32();
  return !reader.Failed();
}

void TConnStatusObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TConnStatusGenericObject::WriteToStream(writer, formatIndex);
  writer.Int32(Style);
  // Other styles write the filler 1 here, so an earthing switch of orientation 3 stores 1. The
  // reader ignores that value for them.
  if (formatIndex < kOrientationFieldBefore) writer.Int32(Style == KyConnStatusSwitchgear ? Orientation : 1);
  writer.Int32(OptionA);
  writer.Int32(OptionB);
}

bool TConnStatusObject::LinkObject() {
  // Cleared before the search, so a failed relink can't leave a pointer to the branch of an
  // earlier record.
  branch_ = nullptr;
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TConnStatus* record = system ? system->ConnStatusList().FindByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(record);
  // A record can only have come from a case, so system is not null here. A branch that is not
  // found leaves the symbol linked, and the result is still true.
  if (record)
    branch_ = system->FindBranch(record->GetFromBusNumber(), record->GetToBusNumber(),
                                 TrimBlankView(record->GetCircuit()));
  return record != nullptr;
}

TConnStatus* TConnStatusObject::LinkedRecord() const { return dynamic_cast<TConnStatus*>(GetLinkedObject()); }

bool TConnStatusObject::DeleteLinkedRecord() {
  TConnStatus* record = LinkedRecord();
  if (!record) return true;
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  // Without a case nothing is removed, and the symbol keeps its link.
  if (!system) return false;
  // The symbol lets go of the record and branch before the list removes the record, so it never
  // points at a removed one.
  SetLinkedObject(nullptr);
  branch_ = nullptr;
  return system->ConnStatusList().Remove(record);
}

bool TConnStatusObject::IsInService() const {
  const TConnStatus* record = LinkedRecord();
  // An unlinked symbol counts as in service, and Draw therefore shows it closed.
  if (!record) return true;
  static const std::uint16_t status = FieldTypeOfVariable("ConnStatusStatus");
  // The trimmed text is compared exactly, capital letter included; any other status text means
  // open.
  return TrimBlank(record->SGGetField(status, 0, 0, 0)) == "Closed";
}

void TConnStatusObject::SetAnchorFromList() {
  // Detaching first means that a symbol without a matching line ends up with no anchor rather than
  // with its old one.
  DetachAnchors();
  const TConnStatus* record = LinkedRecord();
  if (!record || !Window) return;
  const std::string circuit = TrimBlank(record->GetCircuit());
  TLine* body = nullptr;
  Window->Objects().ForEach([&](TScreenObject* object) {
    // Once a body is found the remaining objects give null here and are passed over, so the first
    // match in window order wins.
    const auto* line = body ? nullptr : dynamic_cast<const TMultiLineGenericObject*>(object);
    if (!line || !line->GetLineBody()) return;
    // A record from bus 5 to bus 7 also matches a line drawn from 7 to 5.
    const bool same = (line->FromBus == record->GetFromBusNumber() && line->ToBus == record->GetToBusNumber()) ||
                      (line->FromBus == record->GetToBusNumber() && line->ToBus == record->GetFromBusNumber());
    // Both circuits are trimmed, so "1 " on the line equals "1" in the record.
    if (same && TrimBlankView(line->Circuit) == circuit) body = line->GetLineBody();
  });
  if (body) AttachToAnchor(body, true);
}

// A horizontal breaker or switchgear gets a height that spans as many pixels as its width. With
// width 10, 0.5 X units and 0.25 Y units per pixel, the ratio is 0.5 and the height 5, so both
// sides take 20 pixels. An earthing switch keeps its own proportions.
void TConnStatusObject::SetPokeRegion() {
  if (Style == KyConnStatusBreaker || Style == KyConnStatusSwitchgear) {
    const bool acrossIsHeight = Horizontal(Orientation);
    const double along = acrossIsHeight ? GetScaledWidth() : GetScaledHeight();
    // Without a window or a positive X scale the ratio is 1, which also avoids a division by zero.
    const double ratio = Window && Window->XUnitsPerPixel() > 0
                             ? Window->YUnitsPerPixel() / Window->XUnitsPerPixel()
                             : 1.0;
    if (acrossIsHeight)
      SetScaledHeight(along * ratio);
    else
      SetScaledWidth(along * ratio);
  }
  // Comes last because the sizes set above have to be final when the region is made.
  TConnStatusGenericObject::SetPokeRegion();
}

// ---- Fields ----

int TConnStatusObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  static const std::uint16_t numberField = FieldTypeOfVariable("ConnStatusNum");
  if (fieldType == KyFieldTypeSOOrientation || fieldType == KyFieldTypeSOStyle) return 1000;
  // FieldTypeOfVariable answers 0 for a name it lacks. The second test keeps a field type of 0
  // from being taken for the number field.
  if (fieldType == numberField && numberField != 0) return -1;
  return TConnStatusGenericObject::EnterAuthorityLevel(fieldType, location);
}

// The orientation field holds three texts by location: 0 the direction, 1 option A and 2 option B.
// The words depend on style and orientation, so orientation 2 reads "vertical" for switchgear and
// "Up" for an earthing switch.
std::string TConnStatusObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  static const std::uint16_t numberField = FieldTypeOfVariable("ConnStatusNum");
  if (fieldType == numberField && numberField != 0) return BlankPadLeft(std::to_string(DeviceNumber), width);
  if (fieldType == KyFieldTypeSOStyle) {
    static const char* const names[] = {"Circuit Breaker", "Switchgear", "Earthing Switch"};
    // The range test guards the array, since a style read from a file can be any integer.
    return Style >= 1 && Style <= 3 ? names[Style - 1] : "";
  }
  if (fieldType != KyFieldTypeSOOrientation)
    return TConnStatusGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  if (Style == KyConnStatusBreaker) return "";
  if (location == 0) {
    if (Style == KyConnStatusSwitchgear) return Horizontal(Orientation) ? "horizontal" : "vertical";
    static const char* const directions[] = {"Right", "Up", "Left", "Down"};
    return Orientation >= 1 && Orientation <= 4 ? directions[Orientation - 1] : "";
  }
  if (location == 1) {
    if (Horizontal(Orientation)) return OptionA == 1 ? "Upward" : OptionA == 2 ? "Downward" : "";
    if (Orientation == 2 || Orientation == 4) return OptionA == 1 ? "To the Right" : OptionA == 2 ? "To the Left" : "";
    return "";
  }
  // An earthing switch has no text here because its drawing derives option B from the direction.
  if (location != 2 || Style != KyConnStatusSwitchgear) return "";
  if (Orientation == 1) return OptionB == 1 ? "On the Right" : OptionB == 2 ? "On the Left" : "";
  if (Orientation == 2) return OptionB == 1 ? "On the Bottom" : OptionB == 2 ? "On the Top" : "";
  return "";
}

long double TConnStatusObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  static const std::uint16_t numberField = FieldTypeOfVariable("ConnStatusNum");
  // Assumed valid for the symbol's own fields; the base call at the end can still change it. An
  // orientation location other than 0, 1 or 2 gives a valid 0.
  valid = true;
  if (fieldType == KyFieldTypeSOOrientation)
    return location == 0 ? Orientation : location == 1 ? OptionA : location == 2 ? OptionB : 0;
  if (fieldType == numberField && numberField != 0) return DeviceNumber;
  if (fieldType == KyFieldTypeSOStyle) return Style;
  return TConnStatusGenericObject::SGGetValue(fieldType, location, mode, valid);
}

bool TConnStatusObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  static const std::uint16_t numberField = FieldTypeOfVariable("ConnStatusNum");
  const bool own = fieldType == KyFieldTypeSOStyle || fieldType == KyFieldTypeSOOrientation ||
                   (fieldType == numberField && numberField != 0);
  if (!own) return TConnStatusGenericObject::PutDataText(fieldType, value, extraText, location);
  // The undo stack is cleared before the value is examined, so even a text that changes nothing
  // empties it. The answer is true in that case too.
  if (Window) Window->ClearUndo();
  const char c = FirstOf(value);
  if (fieldType == KyFieldTypeSOStyle) {
    Style = StyleOfFirst(c, Style);
  } else if (fieldType == numberField) {
    // Text that is not an integer keeps the old number. Only the number is stored here; the record
    // behind it is looked up by LinkObject.
    if (const auto number = StrictIntText(value)) DeviceNumber = *number;
  } else if (location == 0 && Style == KyConnStatusSwitchgear) {
    // Switchgear folds the four directions into two, so "3" is stored as 1 and "4" as 2.
    if (c == '1' || c == '3' || c == 'H' || c == 'h') Orientation = 1;
    if (c == '2' || c == '4' || c == 'V' || c == 'v') Orientation = 2;
  } else if (location == 0 && Style == KyConnStatusEarthingSwitch) {
    Orientation = OrientationOfFirstChar(value, Orientation);
  } else if (location == 1 && Style != KyConnStatusBreaker) {
    // Horizontal texts differ in their first letter. The vertical ones both begin with "To the",
    // so the word itself is searched, and a digit has no effect there.
    if (Horizontal(Orientation)) {
      if (c == '1' || c == 'U' || c == 'u') OptionA = 1;
      if (c == '2' || c == 'D' || c == 'd') OptionA = 2;
    } else if (Contains(value, "right")) {
      OptionA = 1;
    } else if (Contains(value, "left")) {
      OptionA = 2;
    }
  } else if (location == 2 && Style == KyConnStatusSwitchgear) {
    // The words accepted follow the present orientation: "On the Top" does nothing while the
    // orientation is 1.
    if (Orientation == 1 && Contains(value, "right")) OptionB = 1;
    if (Orientation == 1 && Contains(value, "left")) OptionB = 2;
    if (Orientation == 2 && Contains(value, "bottom")) OptionB = 1;
    if (Orientation == 2 && Contains(value, "top")) OptionB = 2;
  }
  // Style and orientation both enter the size, so the region is made again after any edit.
  SetPokeRegion();
  return true;
}

// ---- Drawing ----

void TConnStatusObject::Draw(TKyCanvas& canvas, bool erase) {
  // The size depends on the window's units per pixel, so it is brought up to date before the
  // bounds are read.
  SetPokeRegion();
  HelpContext = kConnStatusHelpContext;
  if (!Window) return;
  const TNWin& w = *Window;
  const TIntRect region = BoxOf({w.XToPixel(XMIN), w.YToPixel(YMIN)}, {w.XToPixel(XMAX), w.YToPixel(YMAX)});
  if (erase) {
    // The pen is 3 wide like the breaker's outline, so erasing also covers the part of the outline
    // that lies outside the region.
    canvas.SetPen({w.BackgroundColor, 3, KyPenSolid, false});
    canvas.SetBrush({w.BackgroundColor, false});
    canvas.Rectangle(region);
    canvas.SetPen({0, 1, KyPenSolid, false});
    canvas.SetBrush({w.BackgroundColor, false});
    return;
  }
  // A symbol no more than three pixels wide is not drawn.
  if (std::abs(XMAX - XMIN) <= 3 * w.XUnitsPerPixel()) return;
  const bool closed = IsInService();
  std::int32_t fill = GetFillColor();
  // Only an open breaker changes its line colour; the other two styles show their state by shape.
  std::int32_t line = closed || Style != KyConnStatusBreaker ? Color : kGreen;
  // A dynamic fill colour replaces both colours, including the green of an open breaker.
  if (HasDynamicFillColor()) line = fill = GetEffectiveFillColor();
  if (Style == KyConnStatusBreaker) {
    // A negative fill means no fill. The breaker box then takes the background colour when open,
    // while a closed one is filled with its line colour.
    if (fill < 0) fill = w.BackgroundColor;
    canvas.SetPen({line, 3, KyPenSolid, false});
    canvas.SetBrush({closed ? line : fill, false});
    canvas.Rectangle(region);
  } else if (Style == KyConnStatusSwitchgear) {
    canvas.SetPen({line, Thickness, PenStyle, false});
    DrawSwitchgear(canvas, XMIN, XMAX, YMIN, YMAX, OptionA, OptionB, Orientation, closed, fill, line);
  } else if (Style == KyConnStatusEarthingSwitch) {
    canvas.SetPen({Color, Thickness, PenStyle, false});
    DrawEarthingSwitch(canvas, closed, fill, line);
  }
  canvas.SetPen({0, 1, KyPenSolid, false});
  canvas.SetBrush({w.BackgroundColor, false});
}

// The box and options come as arguments instead of members, so that DrawEarthingSwitch can pass
// just its middle section.
void TConnStatusObject::DrawSwitchgear(TKyCanvas& canvas, double x1, double x2, double y1, double y2,
                                       std::int32_t optionA, std::int32_t optionB, int orientation, bool closed,
                                       std::int32_t fill, std::int32_t lineColour) const {
  const TNWin& w = *Window;
  const auto px = [&](double x, double y) { return TIntPoint{w.XToPixel(x), w.YToPixel(y)}; };
  // An earthing switch pointing left or down passes its ends in falling order; the rest needs x1
  // and y1 to be the smaller values.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double width = x2 - x1, height = y2 - y1, xc = (x1 + x2) / 2, yc = (y1 + y2) / 2;
  const std::int32_t t = Thickness;
  const TKyPen pen{lineColour, t, PenStyle, false};
  if (fill >= 0) {
    canvas.SetPen({fill, 1, KyPenSolid, false});
    canvas.SetBrush({fill, false});
    canvas.Rectangle(BoxOf(px(x1, y1), px(x2, y2)));
  }
  // Set after the background, which used a pen of its own.
  canvas.SetPen(pen);
  if (closed) {
    const bool wide = t > 2;
    double bx = 0, by = 0;
    TIntPoint a = px(0, 0), b = px(0, 0);
    // The pen thickness in diagram units. Pens wider than 2 size the contacts by it, thinner ones
    // by a share of the box.
    const double xt = t * w.XUnitsPerPixel(), yt = t * w.YUnitsPerPixel();
    if (Horizontal(orientation)) {
      bx = wide ? xt : width * 0.125;
      by = wide ? yt : height * 0.1;
      // Each contact's centre is inset by its half width, so its outer edge meets the box. For a
      // box from 0 to 80 and a thin pen, bx is 10: the contacts cover 0 to 20 and 60 to 80.
      a = px(x1 + bx, yc);
      b = px(x2 - bx, yc);
    } else if (orientation == 2 || orientation == 4) {
      bx = wide ? xt : width * 0.1;
      by = wide ? yt : height * 0.125;
      a = px(xc, y1 + by);
      b = px(xc, y2 - by);
    } else {
      bx = by = 0;
    }
    canvas.Polyline({a, b});
    canvas.SetPen({lineColour, 1, KyPenSolid, false});
    canvas.SetBrush({lineColour, false});
    for (const TIntPoint& c : {a, b}) {
      // Subtracting the pixel of 0 removes the window's offset and leaves a length. The height is
      // made positive because pixel rows may run against Y.
      const int hx = w.XToPixel(bx) - w.XToPixel(0), hy = std::abs(w.YToPixel(by) - w.YToPixel(0));
      canvas.Rectangle(BoxOf({c.X - hx, c.Y - hy}, {c.X + hx, c.Y + hy}));
    }
    return;
  }
  const auto pick = [](std::int32_t option, double one, double two) {
    return option == 1 ? one : option == 2 ? two : 0.0;
  };
  // The open blade runs from the middle of one end to a corner at the other. In a horizontal box
  // from 0 to 10 both ways, options 1 and 1 give a line from (0, 5) to (10, 10), free end up and
  // on the right.
  if (Horizontal(orientation))
    canvas.Polyline({px(pick(optionB, x1, x2), yc), px(pick(optionB, x2, x1), pick(optionA, y2, y1))});
  else
    canvas.Polyline({px(xc, pick(optionB, y2, y1)), px(pick(optionA, x2, x1), pick(optionB, y1, y2))});
}

void TConnStatusObject::DrawEarthingSwitch(TKyCanvas& canvas, bool closed, std::int32_t fill,
                                           std::int32_t lineColour) {
  // An orientation outside 1 to 4 has no direction to draw in.
  if (Orientation < 1 || Orientation > 4) return;
  const TNWin& w = *Window;
  const auto px = [&](double x, double y) { return TIntPoint{w.XToPixel(x), w.YToPixel(y)}; };
  // Right and Up extend towards larger coordinates, Left and Down towards smaller ones; length
  // carries this sign.
  const double s = Orientation <= 2 ? 1.0 : -1.0;
  DrawSign = static_cast<int>(s);
  const bool vertical = !Horizontal(Orientation);
  const double width = GetScaledWidth(), height = GetScaledHeight();
  // Along the switch (a) and across it (c); for a horizontal switch X and Y change places.
  const double length = s * (vertical ? height : width);
  const double across = vertical ? width : height;
  const double a0 = vertical ? Y : X, c0 = vertical ? X : Y;
  const double scale = vertical ? w.YUnitsPerPixel() : w.XUnitsPerPixel();
  // Takes a point along and across the switch, so the shape is laid out once for all four
  // directions.
  const auto P = [&](double a, double c) { return vertical ? px(c, a) : px(a, c); };
  const TKyPen pen{lineColour, Thickness, PenStyle, false};
  if (fill >= 0) {
    canvas.SetPen({fill, 1, KyPenSolid, false});
    canvas.SetBrush({fill, false});
    canvas.Rectangle(BoxOf(P(a0 + Thickness * s * scale * 0.5, c0 - across / 2), P(a0 + length, c0 + across / 2)));
  }
  canvas.SetPen(pen);
  // For a length of 100 the first lead covers 0 to 20, the blade section 20 to 50 and the second
  // lead 50 to 70. The earth bars stand at 70, 83 and 96, with 100, 70 and 40 percent of the
  // width.
  canvas.Polyline({P(a0, c0), P(a0 + 0.2 * length, c0)});
  canvas.Polyline({P(a0 + 0.5 * length, c0), P(a0 + 0.7 * length, c0)});
  for (const auto& [at, half] : {std::pair{0.7, 0.5}, std::pair{0.83, 0.35}, std::pair{0.96, 0.2}})
    canvas.Polyline({P(a0 + at * length, c0 - half * across), P(a0 + at * length, c0 + half * across)});
  const double rx = 0.075 * across;
  // Scaled so that the dot is round on screen: with rx 4, 0.5 X units and 0.25 Y units per pixel,
  // ry is 2 and both radii take 8 pixels.
  const double ry = w.XUnitsPerPixel() > 0 ? rx * w.YUnitsPerPixel() / w.XUnitsPerPixel() : rx;
  canvas.SetBrush({lineColour, false});
  canvas.Ellipse(BoxOf(px(X - rx, Y - ry), px(X + rx, Y + ry)));
  const double b1 = a0 + 0.2 * length, b2 = a0 + 0.5 * length;
  // Picks the option that hinges the blade at the earth end in each direction: Up gives 1, Down 2,
  // Right 2 and Left 1. The symbol's own OptionB is not used.
  const std::int32_t optionB = static_cast<std::int32_t>(vertical ? std::lround((3 - s) / 2) : std::lround((s + 3) / 2));
  if (vertical)
    DrawSwitchgear(canvas, c0 - across / 2, c0 + across / 2, b1, b2, OptionA, optionB, 2, closed, fill, lineColour);
  else
    DrawSwitchgear(canvas, b1, b2, c0 - across / 2, c0 + across / 2, OptionA, optionB, 1, closed, fill, lineColour);
}

void RegisterConnStatusSymbolClass() {
  // The request carries no style, so a symbol made this way starts as a breaker.
  TKyForm::SetLineObjectMaker(TKyForm::TLineObjectKind::ConnectionStatus,
                              [](TKyForm& window, const TKyForm::TLineObjectRequest& request) {
                                return std::make_unique<TConnStatusObject>(&window, request.Number, request.X,
                                                                           request.Y, request.Size);
                              });
  // Makes a blank symbol with number 0 and no size, to be filled in afterwards.
  RegisterCaseDisplayClass(TConnStatusObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TConnStatusObject>(&window, 0, 0.0, 0.0, 0.0);
  });
}

}  // namespace ky
