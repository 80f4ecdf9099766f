// The export records of texts, the fields that write as texts, and background lines.
#include <algorithm>
#include <cstdint>

#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/casesymbols/SymbolStreams.h"

namespace ky {

// The flags byte tells the reader which optional colours follow. Bit 1 is set for every text;
// Color 255 with FillColor -1 gives 1 + 2 = 3, so one int32 follows the font style and no fill
// colour does.
void WriteJavaTextRecord(const TTextObject& text, const std::string& shown, TKyStream& s) {
  JavaSingle(s, text.X);
  JavaSingle(s, text.YMIN);
  std::uint8_t flags = 1;
  if (text.Color != 0) flags |= 2;
  if (text.FillColor != -1) flags |= 4;
  JavaByte(s, flags);
  // Capped before the cast, since 32768 would wrap to a negative int16.
  JavaInt16(s, static_cast<std::int16_t>(std::min<int>(text.FontSize, 32767)));
  JavaByte(s, text.FontStyle);
  if (flags & 2) JavaInt32(s, text.Color);
  if (flags & 4) JavaInt32(s, text.FillColor);
  JavaText(s, shown);
}

void RegisterTextAndLineExportRecords() {
  for (const char* name : {"TTextObject", "TBusAnaObject", "TGenAnaObject", "TLoadAnaObject", "TShuntAnaObject",
                           "TLineAnaObject", "TTransAnaObject", "TDCLineAnaObject", "TMSLineAnaObject"})
    RegisterJavaRecordWriter(name, [](const TScreenObject& o, TKyStream& s, int /*version*/) {
      // An object of another class under one of these names writes no bytes at all.
      if (const auto* text = dynamic_cast<const TTextObject*>(&o)) WriteJavaTextRecord(*text, text->GetDisplayText(), s);
    });
  // The cast is unchecked, so this name must stay reserved for TLine objects.
  RegisterJavaRecordWriter("TLine", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    static_cast<const TLine&>(o).WriteJavaStream(s);
  });
  Register3DRecordWriter("TLine", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    static_cast<const TLine&>(o).Write3DStream(s);
  });
}

}  // namespace ky
