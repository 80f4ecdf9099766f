#include "oneline/casegroups/LinkedShapeText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/SymbolStreams.h"

namespace ky {

namespace {

constexpr std::int32_t kLinkNameFrom = OnelineVersionFromDate(2000, 3, 13);
constexpr std::int32_t kLinkNameBefore = OnelineVersionFromDate(2006, 8, 31);
constexpr std::int32_t kShapeBefore = OnelineVersionFromDate(2005, 1, 10);
constexpr std::int32_t kFontFlagsFrom = OnelineVersionFromDate(1999, 4, 26);
constexpr std::int32_t kFontColourBefore = OnelineVersionFromDate(2004, 8, 17);
constexpr std::size_t kFontNameBytes = 32;
constexpr std::uint8_t kStoredSubstationLayout = 255;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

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

std::uint8_t ShapeOfText(const std::string& text) {
  const std::string lower = Lower(text);
  if (lower == "1" || lower.starts_with("el")) return KyShapeEllipse;
  if (lower == "4" || lower.starts_with("ro")) return KyShapeRoundedRect;
  return KyShapeRectangle;
}

const char* ShapeName(std::uint8_t shape) {
  switch (shape) {
    case KyShapeRectangle: return "Rectangle";
    case KyShapeEllipse: return "Ellipse";
    case KyShapeRoundedRect: return "RoundedRect";
    default: return "";
  }
}

int AllowedTextWidth(std::uint8_t shape, double widthFraction, int pixelWidth) {
  double allowed = std::round(widthFraction * pixelWidth);
  if (shape == KyShapeEllipse || shape == KyShapePie) allowed = std::round(allowed * KyEllipseTextWidthShare);
  return static_cast<int>(allowed);
}

const TKyObjectClass& TLinkedShapeTextObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TLinkedShapeTextObject", "LinkedShapeTextObject",
                                                    TBasicPwrflowObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TLinkedShapeTextObject::Class() const { return StaticClass(); }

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

void TLinkedShapeTextObject::TakeWindowFont() {
  HasOwnFont = true;
  if (Window) {
    FontName = Window->DefaultFontName;
    FontStyle = Window->DefaultFontStyle;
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

std::int16_t TLinkedShapeTextObject::FontSizeForHeight(double scaledHeight) const {
  const double size = std::floor(std::fabs(scaledHeight * GetTextHeightFraction()) * 14.54);
  return static_cast<std::int16_t>(std::clamp(size, 0.0, 32767.0));
}

// ---- Record ----

bool TLinkedShapeTextObject::ReadRecord(TOnelineReader& reader) {
  if (!TBasicPwrflowObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  LinkKind = reader.Byte();
  // Format index 0 (and older versions) write the link name of name-linked records as
  // well, so that such a record reads back with its name.
  if (c < kLinkNameBefore && (c > kLinkNameFrom || LinkKind == KyLinkKindName))
    LinkName = Trimmed(reader.ShortString());
  if (c < kShapeBefore) {
    const std::uint8_t shape = reader.Byte();
    Style = shape == kStoredSubstationLayout ? KyShapeSubstationLayout : shape;
  }
  CaptionKind = reader.Byte();
  HasOwnFont = reader.Byte() != 0;
  if (!HasOwnFont) {
    TakeWindowFont();
    return !reader.Failed();
  }
  const std::uint8_t flags = c >= kFontFlagsFrom ? reader.Byte() : 3;
  FontSize = reader.Int16();
  FontStyle = (flags & 2) ? reader.Byte() : (Window ? Window->DefaultFontStyle : 0);
  if (c < kFontColourBefore) FontColor = reader.Int32();
  if (flags & 1) {
    if (!reader.CheckCount(1, static_cast<std::int64_t>(kFontNameBytes), "the font name of a shape symbol"))
      return false;
    char bytes[kFontNameBytes];
    for (char& b : bytes) b = static_cast<char>(reader.Byte());
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]), kFontNameBytes - 1);
    FontName.assign(bytes + 1, n);
  } else {
    FontName = Window ? Window->DefaultFontName : std::string("Arial");
  }
  return !reader.Failed();
}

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
    char bytes[kFontNameBytes] = {};
    const std::size_t n = std::min(FontName.size(), kFontNameBytes - 1);
    bytes[0] = static_cast<char>(n);
    std::copy_n(FontName.data(), n, bytes + 1);
    for (char b : bytes) writer.Byte(static_cast<std::uint8_t>(b));
  }
}

void TLinkedShapeTextObject::WriteJavaStream(TKyStream& stream) const {
  JavaByte(stream, static_cast<std::uint8_t>(LinkKind + (Style == KyShapeEllipse ? 2 : 0)));
  JavaSingle(stream, X);
  JavaSingle(stream, Y);
  JavaSingle(stream, GetScaledWidth());
  JavaSingle(stream, GetScaledHeight());
  JavaInt32(stream, Color);
  JavaInt32(stream, FillColor);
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
  switch (fieldType) {
    case KyFieldTypeSOData:
      return CaptionKind == 0 ? "Name" : CaptionKind == 1 ? "Number" : CaptionKind == 2 ? "Number/Name" : "";
    case KyFieldTypeSOStyle: return ShapeName(Style);
    case KyFieldTypeSOID1: return LinkKind == KyLinkKindName ? LinkName : IntToStrWidth(DeviceNumber, width);
    case KyFieldTypeSOID2:
    case KyFieldTypeSOIDString: return {};
    default: return TBasicPwrflowObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TLinkedShapeTextObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                         const std::string& extraText, int location) {
  if (Window) Window->ClearUndo();
  if (fieldType == KyFieldTypeSOData) {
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
void TLinkedShapeTextObject::SetTextFontStyle(std::uint8_t style, std::uint8_t change) {
  for (std::uint8_t bit : {KyFontBold, KyFontItalic, KyFontUnderline, KyFontStrikeout})
    if (change & bit) FontStyle = static_cast<std::uint8_t>((style & bit) ? (FontStyle | bit) : (FontStyle & ~bit));
}

}  // namespace ky
