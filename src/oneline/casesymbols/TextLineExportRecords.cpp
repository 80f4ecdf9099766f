// The export records of texts, the fields that write as texts, and background lines.
#include <algorithm>
#include <cstdint>
#include <span>

#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/casesymbols/SymbolStreams.h"

namespace ky {

namespace {

// Thickness, colour, fill colour and whether it fills, then the vertices: the Java record
// counts them in 16 bits and writes singles; the 3D record counts them in 32 bits, repeats the
// count in 16 bits most significant byte first and writes doubles. Both carry at most as many
// vertices as a 16-bit count holds, so that the count and the vertices agree.
void WriteLineRecord(const TLine& line, TKyStream& s, bool java) {
  const std::uint8_t fills = line.FillColor >= 0 ? 1 : 0;
  const auto count = static_cast<std::int16_t>(std::min<std::size_t>(line.Vertices.size(), KyLineShortCountLimit));
  const auto vertices = std::span(line.Vertices).first(static_cast<std::size_t>(count));
  if (java) {
    JavaInt16(s, line.Thickness);
    JavaInt32(s, line.Color);
    JavaInt32(s, line.FillColor);
    JavaByte(s, fills);
    JavaInt16(s, count);
    for (const TLinePoint& v : vertices) {
      JavaSingle(s, v.X);
      JavaSingle(s, v.Y);
    }
    return;
  }
  NativeValue(s, line.Thickness);
  NativeValue(s, line.Color);
  NativeValue(s, line.FillColor);
  NativeValue(s, fills);
  NativeValue(s, static_cast<std::int32_t>(count));
  JavaInt16(s, count);
  for (const TLinePoint& v : vertices) {
    NativeValue(s, v.X);
    NativeValue(s, v.Y);
  }
}

}  // namespace

void WriteJavaTextRecord(const TTextObject& text, const std::string& shown, TKyStream& s) {
  JavaSingle(s, text.X);
  JavaSingle(s, text.YMIN);
  std::uint8_t flags = 1;
  if (text.Color != 0) flags |= 2;
  if (text.FillColor != -1) flags |= 4;
  JavaByte(s, flags);
  JavaInt16(s, static_cast<std::int16_t>(std::min<int>(text.FontSize, 32767)));
  JavaByte(s, text.FontStyle);
  if (flags & 2) JavaInt32(s, text.Color);
  if (flags & 4) JavaInt32(s, text.FillColor);
  JavaText(s, shown);
}

void RegisterTextAndLineExportRecords() {
  for (const char* name : {"TTextObject", "TBusAnaObject", "TGenAnaObject", "TLoadAnaObject", "TShuntAnaObject"})
    RegisterJavaRecordWriter(name, [](const TScreenObject& o, TKyStream& s, int /*version*/) {
      if (const auto* text = dynamic_cast<const TTextObject*>(&o)) WriteJavaTextRecord(*text, text->GetDisplayText(), s);
    });
  RegisterJavaRecordWriter("TLine", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    WriteLineRecord(static_cast<const TLine&>(o), s, true);
  });
  Register3DRecordWriter("TLine", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    WriteLineRecord(static_cast<const TLine&>(o), s, false);
  });
}

}  // namespace ky
