/*
 * Writes a case diagram in two binary forms that share one layout: a header, then a coded record
 * for each object that qualifies. A table of primitive writers lets the common header part serve
 * both byte orders, and two registries keyed by class name supply the record bodies. The
 * registration function has to run before an export, because a class without a writer is passed
 * over silently. The Java form is built in memory first, since an overlong text is known only
 * after the records are written; the file functions likewise hand over a complete buffer.
 */
#include "oneline/casesymbols/OnelineExport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The points per pixel of the header: 72 over the pixels per inch of the window's font
// (the core draws at the standard 96).
constexpr double kPixelsPerInch = 96.0;
// A 3D file starts with these two words.
constexpr std::int32_t k3DSignature1 = 0x52A5744B;
constexpr std::int32_t k3DSignature2 = 0x1A33CFB3;
constexpr std::int16_t kJavaHeaderMarker = 99;

// The maps are local statics, so they exist from the first call, however early a library registers
// its writers. The transparent comparison lets a string_view be looked up without making a string.
std::map<std::string, TKyExportRecordWriter, std::less<>>& Writers(bool java) {
  static std::map<std::string, TKyExportRecordWriter, std::less<>> javaWriters;
  static std::map<std::string, TKyExportRecordWriter, std::less<>> threeDWriters;
  return java ? javaWriters : threeDWriters;
}

void Native16(TKyStream& s, std::int16_t v) { NativeValue(s, v); }
void Native32(TKyStream& s, std::int32_t v) { NativeValue(s, v); }
void NativeSingle(TKyStream& s, double v) { NativeValue(s, static_cast<float>(v)); }
void NativeDouble(TKyStream& s, double v) { NativeValue(s, v); }
void NativeByte(TKyStream& s, std::uint8_t v) { NativeValue(s, v); }
// A 3D text: an int16 length and the bytes; a longer text keeps as many bytes as the length
// can tell, so that the length and the bytes agree.
void NativeText(TKyStream& s, const std::string& text) {
  // A text of 40000 bytes is written as length 32767 followed by its first 32767 bytes.
  const std::size_t n = std::min<std::size_t>(text.size(), std::numeric_limits<std::int16_t>::max());
  Native16(s, static_cast<std::int16_t>(n));
  s.Write(text.data(), n);
}

// The primitive writers of one file kind.
struct TEncoding {
  void (*Int16)(TKyStream&, std::int16_t);
  void (*Int32)(TKyStream&, std::int32_t);
  void (*Single)(TKyStream&, double);
  // The view edges are the one place where the two kinds differ in width: singles in the Java
  // file, doubles in the 3D file.
  void (*Edge)(TKyStream&, double);
  void (*Byte)(TKyStream&, std::uint8_t);
  void (*Text)(TKyStream&, const std::string&);
};
constexpr TEncoding kJava{JavaInt16, JavaInt32, JavaSingle, JavaSingle, JavaByte, JavaText};
constexpr TEncoding k3D{Native16, Native32, NativeSingle, NativeDouble, NativeByte, NativeText};

// The view, the scaled client size, zoom, colours and the default font: both headers.
void WriteViewAndFont(TKyFormGeneric& w, const TEncoding& e, TKyStream& s) {
  // The order is part of the format: smallest and largest x, then smallest and largest y.
  for (double edge : {w.XMin(), w.XMax(), w.GetViewYMin(), w.YMax()}) e.Edge(s, edge);
  e.Int16(s, static_cast<std::int16_t>(w.GetScaledClientWidth()));
  e.Int16(s, static_cast<std::int16_t>(w.GetScaledClientHeight()));
  e.Single(s, w.Zoom);
  e.Int32(s, w.BackgroundColor);
  e.Int16(s, static_cast<std::int16_t>(w.ScreenHeightPixels));
  // 72 / 96 gives 0.75 points per pixel.
  e.Single(s, 72.0 / kPixelsPerInch);
  // The sign of the font height is dropped; only its magnitude goes into the file.
  e.Int16(s, static_cast<std::int16_t>(std::abs(w.GetFontHeight())));
  e.Int32(s, w.DefaultFontColor);
  e.Byte(s, w.DefaultFontStyle);
  e.Text(s, w.DefaultFontName);
}

void WriteJavaHeader(TKyFormGeneric& w, int version, TKyStream& s) {
  // At version 0 or below, the file starts directly with the view, without these two values.
  if (version > 0) {
    JavaInt32(s, version);
    JavaSingle(s, GetSBase());
  }
  WriteViewAndFont(w, kJava, s);
  const TKyFlowDisplay& flows = w.Display;
  JavaInt16(s, flows.ShowAnimatedFlows);
  JavaSingle(s, flows.Density);
  JavaSingle(s, flows.Size);
  JavaByte(s, flows.FlowParameter);
  JavaByte(s, flows.Animate);
  JavaByte(s, flows.SizeByFlow);
  JavaSingle(s, flows.MaxFlowBranches);
  JavaInt32(s, flows.MWFillColor);
  JavaInt16(s, flows.SymbolKind);
  JavaSingle(s, flows.ScaleReferencePercent);
  JavaInt16(s, kJavaHeaderMarker);
  // A window without pie chart options writes zeros of the same types, so the header keeps its
  // length and the first object code stays where a reader expects it.
  const TPieChartOptions* pies = w.PieChartOptions.get();
  JavaInt32(s, pies ? pies->GetLineNormalColor() : 0);
  JavaSingle(s, pies ? pies->GetWarningPercent() : 0.0F);
  JavaSingle(s, pies ? pies->GetWarningSize() : 0.0F);
  JavaInt32(s, pies ? pies->GetWarningColor() : 0);
  JavaSingle(s, pies ? pies->GetLimitPercent() : 0.0F);
  JavaSingle(s, pies ? pies->GetLimitSize() : 0.0F);
  JavaInt32(s, pies ? pies->GetLimitColor() : 0);
  JavaSingle(s, pies ? pies->GetLineNormalPercent() : 0.0F);
}

// Unlike the Java header, the version and the MVA base are written here for any version.
void Write3DHeader(TKyFormGeneric& w, int version, TKyStream& s) {
  Native32(s, k3DSignature1);
  Native32(s, k3DSignature2);
  Native32(s, version);
  NativeSingle(s, GetSBase());
  WriteViewAndFont(w, k3D, s);
}

// A text or a background line that names no record to show is written although it links to
// nothing; one that names a record the case lacks is left out like any other.
bool NeedsNoLink(const TScreenObject& object) {
  // Generic because the two classes are handled through their own members of the same names. Names
  // made only of blanks count as empty.
  const auto namesNothing = [](const auto& o) {
    return TrimBlankView(o.LinkClassification).empty() && TrimBlankView(o.LinkName).empty();
  };
  // The exact class name is compared, which is what makes the static casts below valid; a derived
  // class with its own name gets false.
  const std::string_view name = object.Class().ClassName();
  if (name == "TTextObject") return namesNothing(static_cast<const TTextObject&>(object));
  if (name == "TLine") return namesNothing(static_cast<const TLine&>(object));
  return false;
}

// The objects by stack level, each level in the window's list order.
void WriteObjects(TKyFormGeneric& w, bool java, int version, TKyStream& s) {
  const auto& writers = Writers(java);
  // The list is walked once for each level, which keeps list order within a level without sorting.
  // An object whose level lies outside base to top is not written.
  for (int level = KyStackLevelBase; level <= KyStackLevelTop; ++level)
    for (TScreenLListRec* link = w.Objects().First(); link; link = link->Next) {
      TScreenObject* object = link->Item;
      if (!object || object->StackLevel != level) continue;
      const std::string_view name = object->Class().ClassName();
      const std::int16_t code = java ? JavaObjectCode(std::string(name)) : ThreeDObjectCode(std::string(name));
      const auto writer = writers.find(name);
      // The table and writer tests come first, so LinkObject, which is not const, runs only for
      // objects that could be written. A skipped object leaves no bytes behind, not even its code.
      if (code == 0 || writer == writers.end() || !(object->LinkObject() || NeedsNoLink(*object))) continue;
      if (java)
        JavaInt16(s, code);
      else
        Native16(s, code);
      writer->second(*object, s, version);
    }
}

bool WriteExportBytes(const std::string& fileName, const TKyMemoryStream& buffer, std::string& errorText) {
  const std::vector<std::uint8_t>& bytes = buffer.Bytes();
  // The size is passed explicitly because the data is binary and may hold zero bytes.
  return WriteFileSafely(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         errorText);
}

// The whole Java file into the buffer; false with the reason when a text is longer than the
// 255 characters its length byte allows.
bool BuildJavaOneline(TKyFormGeneric& window, int version, TKyMemoryStream& buffer, std::string& errorText) {
  // The result is dropped on purpose: this call clears a length left by earlier writing, so that
  // the check after the records reports only texts of this file.
  TakeLongestCutJavaText();
  WriteJavaHeader(window, version, buffer);
  WriteObjects(window, true, version, buffer);
  if (const std::size_t longest = TakeLongestCutJavaText()) {
    errorText = "The Java file was not written: a text of " + std::to_string(longest) +
                " characters is longer than the 255 the file allows";
    // The buffer already holds the file with the cut text at this point; the callers must not pass
    // it on, and both return before doing so.
    return false;
  }
  return true;
}

}  // namespace

void RegisterJavaRecordWriter(const std::string& className, TKyExportRecordWriter writer) {
  // Registering a class again replaces its earlier writer.
  Writers(true)[className] = std::move(writer);
}
void Register3DRecordWriter(const std::string& className, TKyExportRecordWriter writer) {
  Writers(false)[className] = std::move(writer);
}

// A code alone does not get an object written; its class needs a registered writer too. The lookup
// is by exact name, so a derived class needs its own entry.
std::int16_t JavaObjectCode(const std::string& className) {
  static const std::map<std::string, std::int16_t, std::less<>> codes = {
      {"TLine", 10006},           {"TTextObject", 10015},          {"TBusObject", 10110},
      {"TBusAnaObject", 10112},   {"TGenAnaObject", 10113},        {"TLoadAnaObject", 10114},
      {"TShuntAnaObject", 10115}, {"TSwitchedShuntObject", 10120}, {"TLoadObject", 10130},
      {"TGenObject", 10142},      {"TInterfaceObject", 10150},     {"TInterfacePieObject", 10156},
      {"TLineAnaObject", 10162},  {"TACTransmissionLineObject", 10163}, {"TDCLineObject", 10164},
      {"TTransAnaObject", 10166}, {"TTransformerObject", 10167},   {"TMSLineObject", 10168},
      {"TMSLineAnaObject", 10169}, {"TLinePieChartObject", 10172}, {"TDCLineAnaObject", 10173},
      {"TMSLinePieChartObject", 10174}, {"TAreaZoneObject", 10175}, {"T3WXformerObject", 10176},
      {"TAreaAnaObject", 10180},  {"TZoneAnaObject", 10190},       {"TSuperAreaAnaObject", 10195},
      {"TSubstationAnaObject", 10211},
  };
  const auto found = codes.find(className);
  return found == codes.end() ? 0 : found->second;
}

// Far fewer classes than in the Java table: texts and transformers, for example, give 0 and are
// left out of the 3D file even if a writer is registered for them.
std::int16_t ThreeDObjectCode(const std::string& className) {
  static const std::map<std::string, std::int16_t, std::less<>> codes = {
      {"TLine", 10006},       {"TBusObject", 10110}, {"TSwitchedShuntObject", 10120},
      {"TLoadObject", 10130}, {"TGenObject", 10142}, {"TACTransmissionLineObject", 10163},
  };
  const auto found = codes.find(className);
  return found == codes.end() ? 0 : found->second;
}

bool WriteJavaOnelineStream(TKyFormGeneric& window, int version, TKyStream& stream, std::string& errorText) {
  TKyMemoryStream buffer;
  if (!BuildJavaOneline(window, version, buffer, errorText)) return false;
  const std::vector<std::uint8_t>& bytes = buffer.Bytes();
  // The stream is touched only here, after the build has succeeded. A failure at this point may
  // come after part of the bytes were taken.
  if (stream.WriteExact(bytes.data(), bytes.size())) return true;
  errorText = "The Java file was not written: the stream took fewer bytes than the file holds";
  return false;
}

void Write3DOnelineStream(TKyFormGeneric& window, int version, TKyStream& stream) {
  Write3DHeader(window, version, stream);
  WriteObjects(window, false, version, stream);
  // A zero in place of an object code ends the records. It cannot be mistaken for an object, since
  // those with code 0 are never written. The Java file has no such end mark.
  Native16(stream, 0);
}

bool WriteJavaOneline(TKyFormGeneric& window, const std::string& fileName, int version, std::string& errorText) {
  TKyMemoryStream buffer;
  // The file is not touched when the build fails, and errorText then holds the build's reason.
  return BuildJavaOneline(window, version, buffer, errorText) && WriteExportBytes(fileName, buffer, errorText);
}

// There is no refusal for long texts here, as NativeText shortens them; the only failure reported
// is that of writing the file.
bool Write3DOneline(TKyFormGeneric& window, const std::string& fileName, int version, std::string& errorText) {
  TKyMemoryStream buffer;
  Write3DOnelineStream(window, version, buffer);
  return WriteExportBytes(fileName, buffer, errorText);
}

void RegisterCaseSymbolExportRecords() {
  RegisterJavaRecordWriter("TBusObject", [](const TScreenObject& o, TKyStream& s, int version) {
    static_cast<const TBusObject&>(o).WriteJavaStream(s, version);
  });
  Register3DRecordWriter("TBusObject", [](const TScreenObject& o, TKyStream& s, int version) {
    static_cast<const TBusObject&>(o).Write3DStream(s, version);
  });
  // The pointer only carries the type to the generic lambda; it is null and is never dereferenced.
  // The class name must belong to that same type, because the writers cast without a check.
  auto devices = [](auto* kind, const char* name) {
    using T = std::remove_pointer_t<decltype(kind)>;
    RegisterJavaRecordWriter(name, [](const TScreenObject& o, TKyStream& s, int version) {
      static_cast<const T&>(o).WriteJavaStream(s, version);
    });
    // The device records of the 3D file do not depend on the version, so it is dropped.
    Register3DRecordWriter(name, [](const TScreenObject& o, TKyStream& s, int /*version*/) {
      static_cast<const T&>(o).Write3DStream(s);
    });
  };
  devices(static_cast<TGenObject*>(nullptr), "TGenObject");
  devices(static_cast<TLoadObject*>(nullptr), "TLoadObject");
  devices(static_cast<TSwitchedShuntObject*>(nullptr), "TSwitchedShuntObject");
  auto vectorRecord = [](bool java) {
    // The flag is captured by value, as the writer lives on in the registry after this function
    // has returned.
    return [java](const TScreenObject& o, TKyStream& s, int version) {
      // These symbols write into a byte vector rather than a stream, so the record is collected
      // first and then copied over. The shared base class lets one writer serve both AC lines and
      // transformers.
      std::vector<std::uint8_t> bytes;
      const auto& line = static_cast<const TACLineGenericObject&>(o);
      if (java)
        line.WriteJavaStream(bytes, version);
      else
        line.Write3DStream(bytes, version);
      s.Write(bytes.data(), bytes.size());
    };
  };
  RegisterJavaRecordWriter("TACTransmissionLineObject", vectorRecord(true));
  Register3DRecordWriter("TACTransmissionLineObject", vectorRecord(false));
  // A transformer writes its branch's record; the 3D file has no code for it.
  RegisterJavaRecordWriter("TTransformerObject", vectorRecord(true));
  RegisterJavaRecordWriter("TDCLineObject", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    static_cast<const TDCLineObject&>(o).WriteJavaStream(s);
  });
  // Multi-section lines and three-winding transformers have no record of their own: the
  // code alone says that one is there.
  for (const char* name : {"TMSLineObject", "T3WXformerObject"})
    RegisterJavaRecordWriter(name, [](const TScreenObject&, TKyStream&, int) {});
  // Texts, fields and background lines are added last, so this one call installs the complete set.
  RegisterTextAndLineExportRecords();
}

}  // namespace ky
