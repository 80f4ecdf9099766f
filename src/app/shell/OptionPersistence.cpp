/*
 * Ties every persisted program option to a named value in the settings store through a table of
 * rows, each holding a subkey, a name, a type, a getter and a setter. One builder per subkey adds
 * its rows, and ProgramOptionRows joins them into a single list. LoadProgramOptions picks one
 * store, reads each row's value and hands it to the setter; SaveProgramOptions walks the same list
 * and writes what the getters return. The rows keep no values themselves: their closures refer to
 * the live option objects and to the given program, so a list must not be used after those are
 * gone. Settings that need several numbers in one value go through small text formats, such as the
 * bar-separated lists and the line reactance table at the end.
 */
#include "app/shell/OptionPersistence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <type_traits>

#include "analysis/sensitivity/MWDistance.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "oneline/busview/BusViewSettings.h"
#include "app/shell/Program.h"
#include "case/tools/CrossCompoundIDs.h"
#include "foundation/CaptionList.h"
#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/FileTypeTable.h"
#include "oneline/OnelineServices.h"
#include "oneline/geography/KmlExport.h"
#include "options/ATCOptions.h"
#include "options/BasicObjOptions.h"
#include "options/CTGOptions.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/QVOptions.h"
#include "options/ScalingOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/ChooserModel.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/FormDefaultStyles.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using V = TKyOptionValue;

// Builds the rows of one subkey.
class TRows {
 public:
  // The list is kept by reference, so the caller's vector has to outlive the builder. Several
  // builders append to the same vector one after the other, which is why each row carries its own
  // subkey.
  TRows(std::vector<TKyOptionRow>& rows, std::string subKey) : rows_(rows), subKey_(std::move(subKey)) {}

  // The width is applied on the way in only: a stored value is cut to the given number of bits
  // before the setter sees it, while the getter's value is passed on as it is. A caller that also
  // narrows in its own setter therefore receives a number that already fits the width.
  TKyOptionRow& Int(const std::string& name, std::function<std::int32_t()> get, std::function<void(std::int32_t)> set,
                    int bits = 32) {
    TKyOptionRow& row = Add(name, TKyOptionType::Integer);
    row.Bits = bits;
    row.Get = [get] { return V(get()); };
    row.Set = [set, bits](const V& v) {
      // std::get throws when the variant holds another type. ReadValue delivers the row's type, so
      // the remaining duty is on the Absent values, which must be given as an integer here.
      std::int32_t value = std::get<std::int32_t>(v);
      // Unsigned 8 bits: 300 becomes 44 and -1 becomes 255, so a setter that checks its range sees
      // 255 and not -1.
      if (bits == 8) value &= 0xFF;
      // Signed 16 bits: 40000 becomes -25536, while -1 stays -1.
      if (bits == 16) value = static_cast<std::int16_t>(value);
      set(value);
    };
    return row;
  }
  TKyOptionRow& Bool(const std::string& name, std::function<bool()> get, std::function<void(bool)> set) {
    TKyOptionRow& row = Add(name, TKyOptionType::Bool);
    row.Get = [get] { return V(get()); };
    row.Set = [set](const V& v) { set(std::get<bool>(v)); };
    return row;
  }
  // The getter returns its text by value, so the variant owns a copy and later changes of the
  // option do not reach it.
  TKyOptionRow& Str(const std::string& name, std::function<std::string()> get, std::function<void(const std::string&)> set) {
    TKyOptionRow& row = Add(name, TKyOptionType::String);
    row.Get = [get] { return V(get()); };
    row.Set = [set](const V& v) { set(std::get<std::string>(v)); };
    return row;
  }
  TKyOptionRow& Float(const std::string& name, std::function<double()> get, std::function<void(double)> set) {
    TKyOptionRow& row = Add(name, TKyOptionType::Float);
    row.Get = [get] { return V(get()); };
    row.Set = [set](const V& v) { set(std::get<double>(v)); };
    return row;
  }

 private:
  // The returned reference points into the vector and is valid only until the next row is added,
  // because push_back may move the elements. Callers use it at once to set Absent or WriteName.
  TKyOptionRow& Add(const std::string& name, TKyOptionType type) {
    TKyOptionRow row;
    row.SubKey = subKey_;
    row.Name = name;
    // Reading and writing use the same name unless the caller changes WriteName afterwards;
    // SaveProgramOptions compares the two to see whether a value under the reading name has to be
    // removed.
    row.WriteName = name;
    row.Type = type;
    rows_.push_back(std::move(row));
    return rows_.back();
  }

  std::vector<TKyOptionRow>& rows_;
  std::string subKey_;
};

// A setter of the option objects that checks its value: a refused value leaves the option.
template <typename F>
auto Checked(F set) {
  // Setters come in two shapes, with and without a message parameter, and the choice is made at
  // compile time by what the setter accepts. The message is dropped, so loading goes on without
  // telling the user why a value was refused.
  return [set](auto value) {
    if constexpr (std::is_invocable_v<F, decltype(value), std::string&>) {
      std::string message;
      set(value, message);
    } else {
      set(value);
    }
  };
}

// Font styles kept as their words, each followed by a blank.
std::string FontStyleText(std::uint8_t styles) {
  // No styles give an empty text and not a lone blank.
  const std::string words = FontStylesToText(styles);
  return words.empty() ? words : words + " ";
}

// An empty name is returned unchanged, since replacing the extension of an empty path would
// produce a file name made of the extension alone. Otherwise an extension already there is
// replaced: help.hlp with .CHM gives help.CHM.
std::string WithExtension(const std::string& file, const char* extension) {
  if (file.empty()) return file;
  return std::filesystem::path(file).replace_extension(extension).string();
}

// The inverse of SplitBar for parts that are not empty and contain no bar: the parts a and b give
// a|b. A part with a bar in it would come back as two.
std::string JoinBar(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "|" : "") + parts[i];
  return text;
}

// Empty parts are dropped, so a||b| gives a and b, and an empty text gives an empty list.
std::vector<std::string> SplitBar(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The comparison includes the end of the text: after a closing bar start equals the size, where
  // substr is still allowed and returns an empty part that is then skipped.
  while (start <= text.size()) {
    const std::size_t bar = text.find('|', start);
    const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty()) parts.push_back(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

// A stored value of the row's type, or none when the store holds it with another type.
std::optional<V> ReadValue(const TKyRegistry& store, const std::string& key, const TKyOptionRow& row, bool& wrongType) {
  // Set on every call, because an empty result has two meanings that only this flag tells apart:
  // nothing stored, for which the caller may use the Absent value, or a value of another type, for
  // which it must not.
  wrongType = false;
  const TKyRegDataType stored = store.GetDataType(key, row.Name);
  if (stored == TKyRegDataType::None) return std::nullopt;
  switch (row.Type) {
    case TKyOptionType::Integer:
      // Dereferencing the optional relies on the type just checked. Each case asks for its own
      // type first and leaves the switch when the type does not fit.
      if (stored == TKyRegDataType::Integer) return V(*store.TryReadInteger(key, row.Name));
      break;
    case TKyOptionType::Bool:
      // The one row type that accepts two stored types: a flag kept as an integer is still read as
      // a flag. The reverse does not hold, so a stored Boolean is a wrong type for an integer row.
      if (stored == TKyRegDataType::Boolean || stored == TKyRegDataType::Integer) return V(*store.TryReadBool(key, row.Name));
      break;
    case TKyOptionType::String:
      if (stored == TKyRegDataType::String) return V(*store.TryReadString(key, row.Name));
      break;
    case TKyOptionType::Float:
      // Only a stored real will do; an integer under the name of a float row is reported as a
      // wrong type and is not converted.
      if (stored == TKyRegDataType::Real) return V(*store.TryReadReal(key, row.Name));
      break;
  }
  // Reached by every break above, that is, whenever something is stored but not in a type the row
  // accepts.
  wrongType = true;
  return std::nullopt;
}

// Loading and saving both build their keys here, so a row is written under the key it is read
// from.
std::string KeyOf(const std::string& subKey) { return TKyRegistry::JoinKey(KyRegistryRootKey, subKey); }

// The program may be null; only the application mode row needs it, and then falls back to the
// stored mode. Rows without an Absent value leave the option as it was when the store has nothing
// for them, so their default is whatever the option object already holds.
void EnvironmentRows(std::vector<TKyOptionRow>& out, TKyProgram* program) {
  TKyProgramSettings& s = KyProgramSettings();
  using E = TTesEnvironmentOptions;
  using C = TKyCaseInfoOptions;
  TRows r(out, "Environment");
  // The setter checks the range itself, so a number outside the known sort choices loads as
  // sorting by number.
  r.Int("ChooserNameNum", [] { return ChooserDisplaySettings().SortChoice; },
        [](std::int32_t v) { ChooserDisplaySettings().SortChoice = v >= KySortByNumber && v <= KySortByLabel ? v : KySortByNumber; }, 8)
      .Absent = V(0);
  // Both directions force the .CHM extension, so the .HLP name given as the absent value also ends
  // up as KORVANTO.CHM in the program folder once the setter has run.
  r.Str("Helpfile", [&s] { return WithExtension(s.HelpFile, ".CHM"); },
        [&s](const std::string& v) { s.HelpFile = WithExtension(v, ".CHM"); })
      .Absent = V((std::filesystem::path(ProgramFolder()) / "KORVANTO.HLP").string());
  {
    // A freshly constructed settings object supplies the defaults, so the addresses are not
    // repeated here and cannot drift from the member initialisers. The Absent values are copies,
    // which lets this object go at the end of the block.
    const TKyProgramSettings factory;
    r.Str("WebsiteAddress", [&s] { return s.WebsiteAddress; }, [&s](const std::string& v) { s.WebsiteAddress = v; })
        .Absent = V(factory.WebsiteAddress);
    r.Str("UpdatesAddress", [&s] { return s.UpdatesAddress; }, [&s](const std::string& v) { s.UpdatesAddress = v; })
        .Absent = V(factory.UpdatesAddress);
  }
  // Saving takes the mode the running program is in, while loading only fills StoredAppMode and
  // does not switch the program. Without a program the stored mode is written back as it was read.
  r.Int("AppMode", [&s, program] { return program ? program->Modes().Mode() : s.StoredAppMode; },
        [&s](std::int32_t v) { s.StoredAppMode = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(0);
  r.Bool("RunModeDefault", [&s] { return s.RunModeDefault; }, [&s](bool v) { s.RunModeDefault = v; }).Absent = V(false);
  r.Bool("OPENONELINEDIAGRAMS", [&s] { return s.OpenOnelineDiagrams; }, [&s](bool v) { s.OpenOnelineDiagrams = v; }).Absent = V(true);
  r.Int("NOONELINEDEFAULTDISPLAY", [&s] { return s.NoOnelineDefaultDisplay; },
        [&s](std::int32_t v) { s.NoOnelineDefaultDisplay = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(1);
  // Adds the five rows of one font under a common prefix: PFOUT gives PFOUTFONTSIZE, PFOUTFONTNAME
  // and so on. The font must be a lasting settings object because the closures refer to it; the
  // absent font may be a temporary, as its fields are copied into the rows during the call.
  const auto fontRows = [&r](const char* prefix, TKyFontSetting& font, const TKyFontSetting& absent, bool styleFirst) {
    const std::string p = prefix;
    // This helper and the four after it only name the steps so that they can be run in either
    // order below; each adds one row when called.
    const auto size = [&] {
      r.Int((p + "FONTSIZE"), [&font] { return font.Size; }, [&font](std::int32_t v) { font.Size = v; }).Absent = V(absent.Size);
    };
    const auto name = [&] {
      r.Str((p + "FONTNAME"), [&font] { return font.Name; }, [&font](const std::string& v) { font.Name = v; }).Absent =
          V(absent.Name);
    };
    const auto bold = [&] {
      r.Bool((p + "FONTBOLD"), [&font] { return font.Bold; }, [&font](bool v) { font.Bold = v; }).Absent = V(absent.Bold);
    };
    const auto italic = [&] {
      r.Bool((p + "FONTITAL"), [&font] { return font.Italic; }, [&font](bool v) { font.Italic = v; }).Absent =
          V(absent.Italic);
    };
    const auto color = [&] {
      r.Int((p + "FONTCOLOR"), [&font] { return font.Color; }, [&font](std::int32_t v) { font.Color = v; }).Absent =
          V(absent.Color);
    };
    size();
    name();
    // The order decides only where the rows stand in the list, and with it the order in which they
    // are loaded and saved. The names and defaults are the same either way.
    if (styleFirst) {
      bold();
      italic();
      color();
    } else {
      color();
      bold();
      italic();
    }
  };
  fontRows("PFOUT", s.PowerFlowListFont, TKyFontSetting{12, "Courier New", true, false, 0}, true);
  {
    TLogWindowSettings& log = LogWindowSettings();
    r.Int("MESSFONTSIZE", [&log] { return log.LogFontSize; }, [&log](std::int32_t v) { log.LogFontSize = v; }).Absent = V(10);
    // No default here: without a stored name the message log keeps the font name it already has.
    r.Str("MESSFONTNAME", [&log] { return log.LogFontName; }, [&log](const std::string& v) { log.LogFontName = v; });
    r.Bool("MESSFONTBOLD", [&log] { return log.LogFontBold; }, [&log](bool v) { log.LogFontBold = v; }).Absent = V(false);
    r.Bool("MESSFONTITAL", [&log] { return log.LogFontItalic; }, [&log](bool v) { log.LogFontItalic = v; }).Absent = V(false);
    r.Int("MESSFONTCOLOR", [&log] { return log.LogFontColor; }, [&log](std::int32_t v) { log.LogFontColor = v; }).Absent = V(0);
  }
  // The empty default name is a mark, not a font: LoadProgramOptions replaces it with the message
  // log's font name after all rows are read.
  fontRows("CALOG", s.ContingencyLogFont, TKyFontSetting{10, "", false, false, 0}, false);
  r.Bool("OLHIGHLIGHTUNLINKEDOBJECTS", [&s] { return s.HighlightUnlinkedObjects; }, [&s](bool v) { s.HighlightUnlinkedObjects = v; })
      .Absent = V(true);
  r.Int("OLHIGHLIGHTUNLINKEDOBJECTSCOLOR", [&s] { return s.HighlightUnlinkedColor; },
        [&s](std::int32_t v) { s.HighlightUnlinkedColor = v; })
      .Absent = V(0xFF00FF);
  r.Int("OLHIGHLIGHTUNLINKEDOBJECTSMINSIZE", [&s] { return s.HighlightUnlinkedMinSize; },
        [&s](std::int32_t v) { s.HighlightUnlinkedMinSize = v; })
      .Absent = V(25);
  r.Int("OLHIGHLIGHTUNLINKEDOBJECTSEXTRALINEWIDTH", [&s] { return s.HighlightUnlinkedExtraLineWidth; },
        [&s](std::int32_t v) { s.HighlightUnlinkedExtraLineWidth = v; })
      .Absent = V(10);
  using O = TBasicObjOptions;
  r.Bool("ContourDoLowResSpeedUp", [] { return O::getSEContourDoLowResSpeedup(); }, [](bool v) { O::setSEContourDoLowResSpeedup(v); });
  // The range check is left to the option object, so a refused percentage leaves the present one
  // in place and no limit has to be repeated here.
  r.Float("ContourLowResPercent", [] { return O::getSEContourLowResPercent(); }, Checked(&O::setSEContourLowResPercent));
  r.Float("ContourLowResTimeDelay", [] { return O::getSEContourLowResTimeDelay(); }, Checked(&O::setSEContourLowResTimeDelay));
  r.Int("ContourLowResMinPixels", [] { return O::getSEContourLowResMinPixels(); }, Checked(&O::setSEContourLowResMinPixels));
  r.Bool("ContourUpdateOnlyOnChange", [] { return O::getSEContourUpdateOnlyOnChange(); },
         [](bool v) { O::setSEContourUpdateOnlyOnChange(v); });
  r.Bool("ContourUseGPUAcceleration", [] { return O::getContourUseGPUAcceleration(); },
         [](bool v) { O::setContourUseGPUAcceleration(v); });
  r.Int("OLLastExportImageFormat", [&s] { return s.LastExportImageFormat; },
        [&s](std::int32_t v) { s.LastExportImageFormat = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(1);
  r.Int("OLJPEGDefaultImageQuality", [&s] { return s.JPEGImageQuality; },
        [&s](std::int32_t v) { s.JPEGImageQuality = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(80);
  r.Bool("BORDERSImmobile", [&s] { return s.BordersImmobile; }, [&s](bool v) { s.BordersImmobile = v; }).Absent = V(true);
  r.Int("BORDERSThickness", [&s] { return s.BordersThickness; }, [&s](std::int32_t v) { s.BordersThickness = v; }).Absent = V(1);
  r.Int("BORDERSLineColor", [&s] { return s.BordersLineColor; }, [&s](std::int32_t v) { s.BordersLineColor = v; }).Absent = V(0);
  r.Int("BORDERSFillColor", [&s] { return s.BordersFillColor; }, [&s](std::int32_t v) { s.BordersFillColor = v; }).Absent = V(-1);
  // The signed 16-bit width keeps the default of -1 intact; with 8 bits the row would turn it into
  // 255.
  r.Int("BORDERSStackLevel", [&s] { return s.BordersStackLevel; },
        [&s](std::int32_t v) { s.BordersStackLevel = static_cast<std::int16_t>(v); }, 16)
      .Absent = V(-1);
  // The default is built as a std::string on purpose. The variant also has a bool alternative, and
  // a bare literal is a pointer that may convert to bool instead of text.
  r.Str("BORDERSLayer", [&s] { return s.BordersLayer; }, [&s](const std::string& v) { s.BordersLayer = v; }).Absent = V(std::string("Borders"));
  // The default is a folder with a closing slash, added by hand because joining the path parts
  // does not leave one.
  r.Str("BORDERSFilePath", [&s] { return s.BordersFilePath; }, [&s](const std::string& v) { s.BordersFilePath = v; }).Absent =
      V((std::filesystem::path(ProgramFolder()) / "Borders").string() + "/");
  r.Str("KMLIconServer", [] { return KyKMLIconServer(); }, [](const std::string& v) { SetKyKMLIconServer(v); })
      .Absent = V(std::string(KyKMLDefaultIconServer));
  r.Bool("ShowBusViewHints", [&s] { return s.ShowBusViewHints; }, [&s](bool v) { s.ShowBusViewHints = v; }).Absent = V(true);
  r.Bool("CTG_ALWAYSSAVERESULTS", [] { return TCTGOptions::getCTG_AlwaysSaveResults(); },
         [](bool v) { TCTGOptions::setCTG_AlwaysSaveResults(v); })
      .Absent = V(false);
  // A negative setting is not written as such: 2 goes to the store in its place. With nothing
  // stored, 3 is loaded.
  r.Int("CTG_SETREFERENCECASE", [&s] { return s.ContingencySetReferenceCase < 0 ? 2 : s.ContingencySetReferenceCase; },
        [&s](std::int32_t v) { s.ContingencySetReferenceCase = v; })
      .Absent = V(3);
  {
    TLogWindowSettings& log = LogWindowSettings();
    // The window's place and size have no defaults, so on a first start the log settings keep
    // their own values.
    r.Int("MESSTOP", [&log] { return log.LogWindowTop; }, [&log](std::int32_t v) { log.LogWindowTop = v; });
    r.Int("MESSLEFT", [&log] { return log.LogWindowLeft; }, [&log](std::int32_t v) { log.LogWindowLeft = v; });
    r.Int("MESSHEIGHT", [&log] { return log.LogWindowHeight; }, [&log](std::int32_t v) { log.LogWindowHeight = v; });
    r.Int("MESSWIDTH", [&log] { return log.LogWindowWidth; }, [&log](std::int32_t v) { log.LogWindowWidth = v; });
  }
  // The object formats and parses its own text; this row only carries it to and from the store.
  r.Str("CROSS_COMPOUND_IDS", [] { return CrossCompoundIDs().StoredText(); },
        [](const std::string& v) { CrossCompoundIDs().ReadStoredText(v); });
  // The diagrams' region selection as the ribbon sets it (a shape other than rectangle,
  // polygon or ellipse is the rectangle).
  r.Int("SELECTREGIONMODE", [] { return KyRegionSelection().Shape; },
        [](std::int32_t v) { KyRegionSelection().Shape = v >= 0 && v <= 2 ? v : 0; }, 8)
      .Absent = V(0);
  // Shares the region selection object with the row before, so a choice made on the ribbon is what
  // the next save writes.
  r.Bool("SELECTINSIDEWINDOW", [] { return KyRegionSelection().SelectInside; },
         [](bool v) { KyRegionSelection().SelectInside = v; })
      .Absent = V(true);
  r.Bool("ShowLog", [] { return E::getShowLog(); }, [](bool v) { E::setShowLog(v); });
  // The store holds the opposite of the option, so getter and setter both negate: with blackouts
  // shown, false is stored, and a stored true turns them off. Changing only one of the two would
  // flip the option on every save and load. The next row works the same way.
  r.Bool("DisableBlackouts", [] { return !E::getShowBlackouts(); }, [](bool v) { E::setShowBlackouts(!v); });
  r.Bool("DisableAGCWhenManuallyChangingGenMW", [] { return !E::getGenAGCAble(); }, [](bool v) { E::setGenAGCAble(!v); });
  r.Bool("ArchiveKYBFileChecked", [] { return E::getSEOArchiveKYBFileChecked(); }, [](bool v) { E::setSEOArchiveKYBFileChecked(v); });
  r.Int("AutoSaveBaseCaseOnLoad", [] { return E::getAutoSaveBaseCaseOnLoad(); }, [](std::int32_t v) { E::setAutoSaveBaseCaseOnLoad(v); });
  r.Int("MaxArchiveFileNum", [] { return E::getSEOMaxArchiveFileNum(); }, [](std::int32_t v) { E::setSEOMaxArchiveFileNum(v); }, 8);
  r.Str("ArchiveFileDelim", [] { return E::getSEOArchiveFileDelim(); }, Checked(&E::setSEOArchiveFileDelim));
  r.Bool("SaveUnlinkedElements", [] { return E::getSaveUnlinked(); }, [](bool v) { E::setSaveUnlinked(v); });
  // Read under the first spelling and saved under the second. They differ only in the case of one
  // letter, so the saved value is found again on the next load only by a store that ignores case
  // in names.
  r.Int("MeasureMentUnits", [] { return E::getMeasurementUnits(); }, Checked(&E::setMeasurementUnits)).WriteName = "MeasurementUnits";
  r.Int("ClockStyle", [] { return E::getClockStyle(); }, Checked(&E::setClockStyle), 8);
  r.Bool("ShowOnelineHints", [] { return E::getShowHints(); }, [](bool v) { E::setShowHints(v); });
  r.Bool("ShowXYCoords", [] { return E::getShowXY(); }, [](bool v) { E::setShowXY(v); });
  r.Bool("SaveContourWithOneline", [] { return E::getSaveContour(); }, [](bool v) { E::setSaveContour(v); });
  r.Bool("DisplayUnlinkedObjectsInRunMode", [] { return E::getDisplayUnlinked(); }, [](bool v) { E::setDisplayUnlinked(v); });
  r.Bool("EnableMouseWheelZooming", [] { return E::getOOMouseWheelZoom(); }, [](bool v) { E::setOOMouseWheelZoom(v); });
  r.Int("UndoMemoryLimit", [] { return E::getUndoMemLimit(); }, [](std::int32_t v) { E::setUndoMemLimit(v); });
  r.Int("TransformerSymbol", [] { return E::getXfmrSymbol(); }, Checked(&E::setXfmrSymbol), 16);
  r.Float("LineNavigationTime", [] { return E::getLineNavigationTime(); }, Checked(&E::setLineNavigationTime));
  r.Float("LineNavigationPixelSize", [] { return E::getLineNavigationPixelSize(); }, Checked(&E::setLineNavigationPixelSize));
  r.Bool("LineNavigationShowHints", [] { return E::getLineNavigationShowHints(); }, [](bool v) { E::setLineNavigationShowHints(v); });
  r.Float("MINSCREENFONTSIZE", [] { return E::getMinScreenFontSize(); }, Checked(&E::setMinScreenFontSize));
  r.Float("MINMETAFILEFONTSIZE", [] { return E::getMinMetaFontSize(); }, Checked(&E::setMinMetaFontSize));
  r.Bool("UseDefaultOneline", [] { return E::getUseDefaultOneline(); }, [](bool v) { E::setUseDefaultOneline(v); });
  // The option keeps wide text and the store narrow text, so the file name is converted to UTF-8
  // on saving and back on loading; both halves must use the same encoding for names outside ASCII
  // to survive.
  r.Str("DefaultOneline", [] { return WideToUTF8(E::getDefaultOnelineFile()); },
        [](const std::string& v) { E::setDefaultOnelineFile(UTF8ToWide(v)); });
  r.Int("SaveOnelinesWhenSaveCase", [] { return E::getDefaultOnelinePrompt(); }, Checked(&E::setDefaultOnelinePrompt), 8);
  r.Bool("AreaStudyTransactionsShowAll", [] { return E::getMWTRAreaShowAll(); }, [](bool v) { E::setMWTRAreaShowAll(v); });
  r.Bool("OLAutoUpdateOnelineFind", [] { return E::getSEOAutoUpdateOnelineFind(); }, [](bool v) { E::setSEOAutoUpdateOnelineFind(v); });
  r.Bool("UseSpecifiedAUXFile", [] { return E::getSEOUseSpecifiedAUXFile(); }, [](bool v) { E::setSEOUseSpecifiedAUXFile(v); });
  r.Str("SpecifiedAUXFileName", [] { return E::getSEOSpecifiedAUXFile(); }, [](const std::string& v) { E::setSEOSpecifiedAUXFile(v); });
  r.Int("AutoSaveIntervalMinutes", [] { return E::getSEOAutoSaveIntervalMinutes(); },
        [](std::int32_t v) { E::setSEOAutoSaveIntervalMinutes(v); });
  r.Bool("ShowGEDataInGrids", [] { return E::getSEOShowGEDataInGrids(); }, [](bool v) { E::setSEOShowGEDataInGrids(v); });
  r.Bool("ModelExplorer_HideExplorePane", [&s] { return s.ExplorerHideExplorePane; }, [&s](bool v) { s.ExplorerHideExplorePane = v; });
  r.Bool("ModelExplorer_HideFieldsPane", [&s] { return s.ExplorerHideFieldsPane; }, [&s](bool v) { s.ExplorerHideFieldsPane = v; });
  r.Int("ModelExplorer_FieldsPaneLocation", [&s] { return s.ExplorerFieldsPaneLocation; },
        [&s](std::int32_t v) { s.ExplorerFieldsPaneLocation = static_cast<std::uint8_t>(v); }, 8);
  r.Int("ModelExplorer_WidthExplorePane", [&s] { return s.ExplorerWidthExplorePane; },
        [&s](std::int32_t v) { s.ExplorerWidthExplorePane = v; });
  r.Int("ModelExplorer_WidthFieldsPane", [&s] { return s.ExplorerWidthFieldsPane; }, [&s](std::int32_t v) { s.ExplorerWidthFieldsPane = v; });
  r.Int("ModelExplorer_RecentNumber", [&s] { return s.ExplorerRecentNumber; }, [&s](std::int32_t v) { s.ExplorerRecentNumber = v; });
  r.Bool("ModelExplorer_ShowNumberOfObjects", [&s] { return s.ExplorerShowNumberOfObjects; },
         [&s](bool v) { s.ExplorerShowNumberOfObjects = v; });
  r.Int("CINFOENTERCOLOR", [] { return C::getCaseInfoEnterColor(); }, Checked(&C::setCaseInfoEnterColor));
  r.Int("CINFOTOGGLECOLOR", [] { return C::getCaseInfoToggleColor(); }, Checked(&C::setCaseInfoToggleColor));
  r.Int("CINFOLIMITCOLOR", [] { return C::getCaseInfoLimitColor(); }, Checked(&C::setCaseInfoLimitColor));
  r.Int("CINFOSpecExternalColor", [] { return C::getCaseInfoSpecialExternalColor(); }, Checked(&C::setCaseInfoSpecialExternalColor))
      .WriteName = "CINFOSpecExternalCOLOR";
  r.Int("CINFONotUsedColor", [] { return C::getCaseInfoNotUsedColor(); }, Checked(&C::setCaseInfoNotUsedColor));
  r.Int("CINFOBackgroundColor", [] { return C::getCaseInfoBackgroundColor(); }, Checked(&C::setCaseInfoBackgroundColor));
  r.Int("CINFOHeadingBackgroundColor", [] { return C::getCaseInfoHeadingBackgroundColor(); },
        Checked(&C::setCaseInfoHeadingBackgroundColor));
  r.Int("CINFODataFillColor", [] { return C::getCaseInfoDataFillColor(); }, Checked(&C::setCaseInfoDataFillColor));
  r.Int("CINFODefRowHeight", [] { return C::getCaseInfoRowHeight(); }, Checked(&C::setCaseInfoRowHeight), 16);
  r.Int("CINFOFontDefaultColor", [] { return C::getFontColor(); }, [](std::int32_t v) { C::setFontColor(v); });
  r.Int("CINFOFontDefaultSize", [] { return C::getSOFontSize(); }, Checked(&C::setSOFontSize));
  r.Str("CINFOFontDefaultName", [] { return C::getFontName(); }, Checked(&C::setFontName));
  // Styles are stored as words, not as the bit set, and TextToFontStyles turns the words back into
  // bits.
  r.Str("CINFOFontDefaultStyle", [] { return FontStyleText(C::getFontStyles()); },
        [](const std::string& v) { C::setFontStyles(TextToFontStyles(v)); });
  r.Bool("CINFOShowGridLines", [] { return C::getCaseInfoShowGridLines(); }, [](bool v) { C::setCaseInfoShowGridLines(v); });
  r.Int("CINFOCOLUMNHEADINGTYPES", [] { return C::getCaseInfoColumnHeadingTypes(); }, Checked(&C::setCaseInfoColumnHeadingTypes), 8);
  r.Bool("CINFOCOPYINCLUDEOBJECTNAME", [] { return C::getCaseInfoCopyIncludeObjectName(); },
         [](bool v) { C::setCaseInfoCopyIncludeObjectName(v); });
  r.Bool("CINFOCOPYINCLUDECOLUMNHEADINGS", [] { return C::getCaseInfoCopyIncludeColumnHeadings(); },
         [](bool v) { C::setCaseInfoCopyIncludeColumnHeadings(v); });
  r.Str("CINFOSAVEASAUXILIARYFILEDATAFORMAT",
        [] {
          // The format is saved by its name, so reordering the table does not change the meaning
          // of stored settings. An index outside the table is saved as the first entry's name,
          // which keeps the lookup within bounds.
          const int format = C::getCaseInfoAuxDataFormat();
          return format >= 0 && format < static_cast<int>(AuxFormatTable().size())
                     ? std::string(AuxFormatTable()[static_cast<std::size_t>(format)].Name)
                     : std::string(AuxFormatTable()[0].Name);
        },
        [](const std::string& v) {
          // Needed only to satisfy the setter; its text is not shown.
          std::string message;
          C::setCaseInfoAuxDataFormat(AuxFormatFromName(v), message);
        });
  r.Bool("CINFODisableRefresh", [] { return C::getDisableCaseInfoRefresh(); }, [](bool v) { C::setDisableCaseInfoRefresh(v); });
  r.Bool("CINFOUseColumnHeadingWordWrap", [] { return C::getUseColumnHeadingWordWrap(); },
         [](bool v) { C::setUseColumnHeadingWordWrap(v); });
  r.Bool("CINFOShowHeaderHints", [] { return C::getShowCaseInfoHints(); }, [](bool v) { C::setShowCaseInfoHints(v); });
  r.Int("CINFOKeyFieldsToUseInSubdata", [] { return C::getKeyFieldsToUseInSubdata(); }, Checked(&C::setKeyFieldsToUseInSubdata), 8);
  r.Bool("CINFOHighlightSelected", [] { return C::getSEOCaseInfoHighlightSelected(); },
         [](bool v) { C::setSEOCaseInfoHighlightSelected(v); });
  r.Int("CINFOHighlightSelectedColor", [] { return C::getSEOCaseInfoHighlightSelectedColor(); },
        Checked(&C::setSEOCaseInfoHighlightSelectedColor));
  using M = TTesMiscOptions;
  r.Bool("UseDefaultTemplate", [] { return M::getUseDefaultKYT(); }, [](bool v) { M::setUseDefaultKYT(v); });
  r.Str("DefaultTemplate", [] { return WideToUTF8(M::getDefaultKYT()); }, [](const std::string& v) { M::setDefaultKYT(UTF8ToWide(v)); });
  r.Bool("HIGHLIGHTANALOGS", [] { return M::getHighlightAnalogs(); }, [](bool v) { M::setHighlightAnalogs(v); });
  r.Int("HIGHLIMITCOLOR", [] { return M::getHighLimitColor(); }, Checked(&M::setHighLimitColor));
  r.Int("LOWLIMITCOLOR", [] { return M::getLowLimitColor(); }, Checked(&M::setLowLimitColor));
  using Q = TEquivOptions;
  // Absent values must have the row's own type, here 0.0 and not 0: the setter takes a double out
  // of the variant, and an integer in it would throw while the options load.
  r.Float("EqvRetainGenMW", [] { return Q::getEquivRetainGen(); }, Checked(&Q::setEquivRetainGen)).Absent = V(0.0);
  r.Float("EqvLineThreshold", [] { return Q::getEquivMaxLineImpedance(); }, Checked(&Q::setEquivMaxLineImpedance)).Absent = V(2.5);
  r.Bool("EqvConvertShunts", [] { return Q::getEquivConvertShuntsToLoad(); }, [](bool v) { Q::setEquivConvertShuntsToLoad(v); })
      .Absent = V(false);
  r.Str("EqvLineID", [] { return Q::getEquivLineID(); }, Checked(&Q::setEquivLineID));
  r.Bool("MessShowTimeStamps", [&s] { return s.MessageLogTimeStamps; }, [&s](bool v) { s.MessageLogTimeStamps = v; }).Absent = V(false);
}

// The rows here have no Absent values, so missing entries leave the solution options as they are.
// LoadProgramOptions afterwards makes sure that the tolerance and the power base are above zero in
// that case too.
void SolutionRows(std::vector<TKyOptionRow>& out) {
  using S = TTesSolutionOptions;
  TRows r(out, "Solution");
  r.Float("ConvergenceTolerance", [] { return static_cast<double>(S::getConvergenceTol(0)); },
          [](double v) {
            // A stored tolerance not above 0 would never converge: 0.01 is used.
            std::string message;
            // The test is written so that a value that is not a number also fails it: 0, -1 and
            // NaN all become 0.01.
            S::setConvergenceTol(0, v > 0 ? v : 0.01, message);
          });
  // Index 0 is this iteration limit and index 1 the one of the control loop further down; the two
  // share one setter, which may refuse the value.
  r.Int("MaxIterations", [] { return S::getMaxItr(0); },
        [](std::int32_t v) {
          std::string message;
          S::setMaxItr(0, v, message);
        },
        16);
  r.Bool("OnlyOneIteration", [] { return S::getDoOneIteration(); }, [](bool v) { S::setDoOneIteration(v); });
  r.Bool("InitializeFromStartValues", [] { return S::getFlatStart(); }, [](bool v) { S::setFlatStart(v); });
  r.Bool("EnforceGenMWLimits", [] { return S::getEnforceGenMWLimits(); }, [](bool v) { S::setEnforceGenMWLimits(v); });
  r.Bool("CheckAreaInterchange", [] { return S::getChkAreaInt(); }, [](bool v) { S::setChkAreaInt(v); });
  r.Bool("IncludePenaltyFactors", [] { return S::getIncludePenaltyFactors(); }, [](bool v) { S::setIncludePenaltyFactors(v); });
  r.Bool("EnforceConvex", [] { return S::getEnforceConvex(); }, [](bool v) { S::setEnforceConvex(v); });
  r.Bool("DisableGenMVRCheck", [] { return S::getDisableGenMVRCheck(); }, [](bool v) { S::setDisableGenMVRCheck(v); });
  // A real in spite of its name. The setter narrows it to float, so a saved value is the float
  // widened again and may differ from the typed decimal in its last digits.
  r.Float("CheckGenMVRImmediately", [] { return S::getChkVars(); }, [](double v) { S::setChkVars(static_cast<float>(v)); });
  r.Bool("CheckSwitchedShunts", [] { return S::getChkShunts(); }, [](bool v) { S::setChkShunts(v); });
  r.Bool("SSContPFInnerLoop", [] { return S::getSSContPFInnerLoop(); }, [](bool v) { S::setSSContPFInnerLoop(v); });
  r.Bool("CheckTaps", [] { return S::getChkTaps(); }, [](bool v) { S::setChkTaps(v); });
  r.Float("MinLTCSense", [] { return S::getMinLTCSense(); }, Checked(&S::setMinLTCSense));
  r.Bool("LTCTapBalance", [] { return S::getSEOLTCTapBalance(); }, [](bool v) { S::setSEOLTCTapBalance(v); });
  r.Bool("CheckPhaseShifters", [] { return S::getChkPhaseShifters(); }, [](bool v) { S::setChkPhaseShifters(v); });
  r.Bool("ModelPSDiscrete", [] { return S::getModelPSDiscrete(); }, [](bool v) { S::setModelPSDiscrete(v); });
  r.Bool("PreventOscillations", [] { return S::getPreventOscillations(); }, [](bool v) { S::setPreventOscillations(v); });
  r.Int("RemoteRegVarAllocationType", [] { return S::getSEORemoteRegVarAlloc(); }, Checked(&S::setSEORemoteRegVarAlloc), 8);
  r.Int("TransformerSteppingMethodology", [] { return S::getSEOTransformerSteppingMethodology(); },
        Checked(&S::setSEOTransformerSteppingMethodology), 8);
  r.Int("MaxCtrlLoopIterations", [] { return S::getMaxItr(1); },
        [](std::int32_t v) {
          std::string message;
          S::setMaxItr(1, v, message);
        },
        16);
  r.Float("MinVoltSLoad", [] { return S::getMinVoltSLoad(); }, Checked(&S::setMinVoltSLoad));
  r.Float("MinVoltILoad", [] { return S::getMinVoltILoad(); }, Checked(&S::setMinVoltILoad));
  // Guarded on both sides: a base not above 0 is saved as 100 and loaded as 100.
  r.Float("SBase", [] { return S::getSBase() > 0 ? static_cast<double>(S::getSBase()) : 100.0; }, [](double v) {
    std::string message;
    S::setSBase(v > 0 ? v : 100.0, message);
  });
  // The stored flags say that no snapshot is taken.
  r.Bool("DisableRestoreState", [] { return S::getRestoreState(); }, [](bool v) { S::setRestoreState(v); });
  r.Bool("DisableRestoreSolution", [] { return S::getRestoreSolution(); }, [](bool v) { S::setRestoreSolution(v); });
  // The position in this list is the index passed to the logging options, so the order is part of
  // the stored meaning: index 2 gives SuppressLTCMessages and ColorLTCMessages. A word moved to
  // another place would attach stored values to a different kind of message.
  static const char* const kLogKinds[] = {"AGC", "GenMVAR", "LTC", "PhaseShifter", "SwitchedShunt", "LPVariable"};
  // The index is captured by value, as the closures run long after the loop variable is gone. The
  // bound must match the number of words above.
  for (int i = 0; i < 6; ++i)
    r.Bool((std::string("Suppress") + kLogKinds[i] + "Messages"), [i] { return S::getLogDisableLogging(i); },
           [i](bool v) { S::setLogDisableLogging(i, v); });
  for (int i = 0; i < 6; ++i)
    r.Int((std::string("Color") + kLogKinds[i] + "Messages"), [i] { return S::getLogColorLogging(i); },
          [i](std::int32_t v) { S::setLogColorLogging(i, v); });
  r.Int("MessLogBusIdentifiers", [] { return S::getBusIdentifier(); }, Checked(&S::setBusIdentifier));
  r.Bool("MessLogIncludeNominalVoltages", [] { return S::getIncludeNomVolt(); }, [](bool v) { S::setIncludeNomVolt(v); });
  r.Bool("DisableAngleRotation", [] { return S::getDisableAngleRotation(); }, [](bool v) { S::setDisableAngleRotation(v); });
}

// The SubView row also lives under the BusView subkey, since one builder writes all its rows to
// one key.
void BusViewRows(std::vector<TKyOptionRow>& out) {
  // The bus view settings live with the views; the settings file keeps them here.
  TBusViewGlobals& s = BusViewGlobals();
  TRows r(out, "BusView");
  r.Int("BusView_DefaultTiers", [&s] { return s.Tiers; }, [&s](std::int32_t v) { s.Tiers = v; }).Absent = V(1);
  r.Bool("BusView_ShowSerialBuses", [&s] { return s.ShowSerial; }, [&s](bool v) { s.ShowSerial = v; }).Absent =
      V(true);
  r.Int("BusView_BusLinkColor", [&s] { return s.BusLinkColor; }, [&s](std::int32_t v) { s.BusLinkColor = v; }).Absent =
      V(0xFFFF);
  r.Bool("BusView_IncludeLabels", [&s] { return s.IncludeFieldLabels; }, [&s](bool v) { s.IncludeFieldLabels = v; }).Absent = V(false);
  r.Bool("BusView_ShowEquivLines", [&s] { return s.ShowEquivalentLines; }, [&s](bool v) { s.ShowEquivalentLines = v; }).Absent =
      V(true);
  r.Int("BusView_OpenMultipleWindows", [&s] { return s.MultipleViews; },
        [&s](std::int32_t v) { s.MultipleViews = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(2);
  r.Int("BusView_ValueMode", [&s] { return s.Kind; },
        [&s](std::int32_t v) { s.Kind = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(0);
  // The reference is held only for the two assignments below, before the next row is added and
  // could move the rows in memory.
  TKyOptionRow& consolidated =
      r.Bool("BusView_ShowConsolidatedTopology", [&s] { return s.Consolidated; },
             [&s](bool v) { s.Consolidated = v; });
  consolidated.Absent = V(false);
  // Differs from the reading name in letter case only; SaveProgramOptions removes the old spelling
  // before it writes this one.
  consolidated.WriteName = "BUSVIEW_ShowConsolidatedTopology";
  r.Int("SubView_OpenMultipleWindows", [&s] { return s.SubViewMultipleViews; },
        [&s](std::int32_t v) { s.SubViewMultipleViews = static_cast<std::uint8_t>(v); }, 8)
      .Absent = V(2);
  r.Bool("BusView_IncludeSuffix", [&s] { return s.ShowFieldSuffixes; }, [&s](bool v) { s.ShowFieldSuffixes = v; }).Absent = V(true);
}

void HistoryRows(std::vector<TKyOptionRow>& out, TKyProgram* program) {
  // Without a program there is no history to read or fill. As no row is made, a save then leaves
  // the stored limit untouched.
  if (!program) return;
  TRows r(out, "History");
  // The history belongs to the program's session, so rows built here must not be used after the
  // program is destroyed.
  TKyCaseHistory& history = program->Session().History();
  // Cut to 8 bits on loading, so a stored 300 arrives as 44. The history's own setter decides what
  // to do with the result.
  r.Int("MAXHISTORYFILES", [&history] { return history.MaxFiles(); }, [&history](std::int32_t v) { history.SetMaxFiles(v); }, 8);
}

void WebRows(std::vector<TKyOptionRow>& out) {
  // The table attributes of grids saved as HTML, as their dialog leaves them.
  TKyHtmlTableFormat& f = KyHtmlTableFormat();
  TRows r(out, "Web Publishing");
  r.Int("WEB_TABLEBORDERWEIGHT", [&f] { return f.Border; }, [&f](std::int32_t v) { f.Border = v; }).Absent = V(0);
  r.Int("WEB_TABLECELLSPACING", [&f] { return f.CellSpacing; }, [&f](std::int32_t v) { f.CellSpacing = v; }).Absent = V(0);
  r.Int("WEB_TABLECELLPADDING", [&f] { return f.CellPadding; }, [&f](std::int32_t v) { f.CellPadding = v; }).Absent = V(0);
  r.Bool("WEB_TABLEWIDTHPERCENT", [&f] { return f.WidthPercent; }, [&f](bool v) { f.WidthPercent = v; }).Absent = V(false);
  // The alignments are choices kept in 8 bits; the weights and spacings above use the full integer
  // width and are taken as stored, without a range check here.
  r.Int("WEB_TABLEHALIGN", [&f] { return f.HorizontalAlign; }, [&f](std::int32_t v) { f.HorizontalAlign = v; }, 8).Absent = V(0);
  r.Int("WEB_TABLEVALIGN", [&f] { return f.VerticalAlign; }, [&f](std::int32_t v) { f.VerticalAlign = v; }, 8).Absent = V(0);
}

// The MW-distance tool's settings, kept by the tool itself (its windows read and change them).
void MWMileRows(std::vector<TKyOptionRow>& out) {
  TMWDistanceOptions& m = KyMWDistanceSettings();
  TRows r(out, "MW*Distance");
  // Copies the tool's twelve entries into the float form used by the text functions. It runs on
  // each call, so it gives the values of that moment and not those from when the row was built.
  const auto table = [&m] {
    std::array<TKyLineKVReactance, 12> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {static_cast<float>(m.Lengths[i].KV), static_cast<float>(m.Lengths[i].Ohms)};
    return t;
  };
  r.Str("LINEKV_REACTANCE", [table] { return LineKVReactanceText(table()); },
        [&m, table](const std::string& v) {
          // Parsing starts from the present table, so entries the stored text does not reach keep
          // their values: a text with two pairs changes entries 0 and 1 and leaves the other ten.
          std::array<TKyLineKVReactance, 12> t = table();
          ParseLineKVReactance(v, t);
          // All twelve entries are copied back, including the untouched ones, which pass through
          // float on the way.
          for (std::size_t i = 0; i < t.size(); ++i) m.Lengths[i] = {t[i].KV, t[i].Reactance};
        });
  r.Bool("JUST_TIES", [&m] { return m.JustTies; }, [&m](bool v) { m.JustTies = v; }).Absent = V(false);
  r.Bool("ONLY_INCREASES", [&m] { return m.OnlyIncreases; }, [&m](bool v) { m.OnlyIncreases = v; }).Absent = V(false);
  r.Bool("DISCOUNT_REDUCTIONS", [&m] { return m.DeductReductions; }, [&m](bool v) { m.DeductReductions = v; }).Absent =
      V(false);
  r.Float("PTDF_CUTOFF", [&m] { return m.PTDFCutoff; }, [&m](double v) { m.PTDFCutoff = v; }).Absent = V(0.0);
}

// Most of these options belong to the ATC option object; the two report flags are kept in the
// program settings instead, so both objects have to be live when the rows run.
void ATCRows(std::vector<TKyOptionRow>& out) {
  TKyProgramSettings& s = KyProgramSettings();
  using A = TATCOptions;
  TRows r(out, "ATC");
  r.Int("DEFAULT_LINCALCMETHOD", [] { return A::getATC_LinCalcMethod(); }, Checked(&A::setATC_LinCalcMethod)).Absent = V(1);
  r.Bool("DEFAULT_INCLUDEPSPOSTCONT", [] { return A::getATC_IncludePSPostCont(); }, [](bool v) { A::setATC_IncludePSPostCont(v); })
      .Absent = V(true);
  r.Bool("DEFAULT_INCLUDEBRANCHCTG", [] { return A::getATC_IncBranchCtg(); }, [](bool v) { A::setATC_IncBranchCtg(v); }).Absent =
      V(false);
  r.Bool("DEFAULT_REPORTBASECASELIM", [&s] { return s.ATCReportBaseCaseLimits; }, [&s](bool v) { s.ATCReportBaseCaseLimits = v; })
      .Absent = V(true);
  r.Bool("DEFAULT_REPORTGENRESERVELIM", [&s] { return s.ATCReportGenReserveLimits; }, [&s](bool v) { s.ATCReportGenReserveLimits = v; })
      .Absent = V(true);
  r.Int("DEFAULT_TRANSFERLIMSAVE", [] { return A::getATC_LimitersSaved(); }, Checked(&A::setATC_LimitersSaved)).Absent = V(20);
  r.Int("DEFAULT_MAXLIMCTG", [] { return A::getATC_MaxLimCtg(); }, Checked(&A::setATC_MaxLimCtg)).Absent = V(5);
  r.Int("DEFAULT_MAXLIMELEMENT", [] { return A::getATC_MaxLimElements(); }, Checked(&A::setATC_MaxLimElements)).Absent = V(5);
  r.Float("DEFAULT_MAXMWLIMITATION", [] { return A::getATC_MaxMWLimit(); }, Checked(&A::setATC_MaxMWLimit)).Absent = V(99999.0);
  // One threshold per location, 0 and 1. The first uses the plain name and the second the name
  // with _1 appended; both default to 0.005.
  for (int location = 0; location < 2; ++location)
    r.Float(location == 0 ? "DEFAULT_IGNOREPTDFBELOW" : "DEFAULT_IGNOREPTDFBELOW_1", [location] { return A::getATC_IgnorePTDFBelow(location); },
            [location](double v) {
              // Checked cannot be used here because the setter also needs the location, so the
              // message is declared and dropped by hand.
              std::string message;
              A::setATC_IgnorePTDFBelow(location, v, message);
            })
        .Absent = V(0.005);
  r.Bool("DEFAULT_APPLYPTDFCUTOFFWITHCTG", [] { return A::getATCApplyPTDFCutoffWithCTG(); },
         [](bool v) { A::setATCApplyPTDFCutoffWithCTG(v); })
      .Absent = V(true);
}

void OPFRows(std::vector<TKyOptionRow>& out) {
  using P = TOPFOptions;
  TRows r(out, "OPF");
  // Remembers where this builder's rows begin. An index is used because references into the vector
  // do not survive the rows added next.
  const std::size_t first = out.size();
  r.Int("DEFAULT_OBJFUNCTION", [] { return P::getOPF_ObjFunc(); }, Checked(&P::setOPF_ObjFunc)).Absent = V(0);
  r.Int("DEFAULT_SOLUTIONTYPE", [] { return P::getOPF_SolutionType(); }, Checked(&P::setOPF_SolutionType), 8).Absent = V(1);
  r.Int("DEFAULT_MAXLPITER", [] { return P::getOPF_MaxLPIterations(); }, Checked(&P::setOPF_MaxLPIterations)).Absent = V(9999);
  r.Int("DEFAULT_PTSPERCURVE", [] { return P::getOPF_PtsPerCurve(); }, Checked(&P::setOPF_PtsPerCurve), 16).Absent = V(5);
  // The option is a real but its row an integer, so the getter rounds to the nearest whole number,
  // with halves away from zero: 12.5 gives 13.
  r.Int("DEFAULT_MWPERSEGMENT", [] { return static_cast<std::int32_t>(std::lround(P::getOPF_MWPerSegment())); },
        [](std::int32_t v) {
          std::string message;
          P::setOPF_MWPerSegment(static_cast<float>(v), message);
        })
      .Absent = V(10);
  r.Bool("DEFAULT_DISPHASESHIFTER", [] { return P::getOPF_DisPhaseShift(); }, [](bool v) { P::setOPF_DisPhaseShift(v); }).Absent = V(false);
  r.Bool("DEFAULT_DISGENMW", [] { return P::getOPF_DisGenMW(0); }, [](bool v) { P::setOPF_DisGenMW(0, v); }).Absent = V(false);
  r.Bool("DEFAULT_SAVELINCURVE", [] { return P::getOPF_SaveLinCurve(); }, [](bool v) { P::setOPF_SaveLinCurve(v); }).Absent = V(false);
  r.Bool("DEFAULT_DISLINEENFORCE", [] { return P::getOPF_DisLineEnforce(); }, [](bool v) { P::setOPF_DisLineEnforce(v); }).Absent = V(false);
  r.Bool("DEFAULT_DISINTENFORCE", [] { return P::getOPF_DisIntEnforce(); }, [](bool v) { P::setOPF_DisIntEnforce(v); }).Absent = V(false);
  r.Bool("DEFAULT_DISACE", [] { return P::getOPF_DisableACE(); }, [](bool v) { P::setOPF_DisableACE(v); }).Absent = V(false);
  r.Float("DEFAULT_MINCONTROLSENSE", [] { return P::getOPF_MinControlSense(); }, Checked(&P::setOPF_MinControlSense)).Absent = V(0.01);
  r.Float("DEFAULT_MINPHASESENSE", [] { return P::getOPF_MinPhaseShiftSense(); }, Checked(&P::setOPF_MinPhaseShiftSense)).Absent = V(0.01);
  r.Float("DEFAULT_PHASESHIFTCOST", [] { return P::getOPF_PhaseShiftCost(); }, Checked(&P::setOPF_PhaseShiftCost)).Absent = V(0.1);
  r.Float("DEFAULT_LINECORRECTTOL", [] { return P::getOPF_LineCorrectTol(); }, Checked(&P::setOPF_LineCorrectTol)).Absent = V(2.0);
  r.Float("DEFAULT_LINEMVARELEASE", [] { return P::getOPF_LineMVARelease(); }, Checked(&P::setOPF_LineMVARelease)).Absent = V(75.0);
  r.Float("DEFAULT_LINEMAXVIOLCOST", [] { return P::getOPF_LineMaxViolCost(); }, Checked(&P::setOPF_LineMaxViolCost)).Absent = V(1000.0);
  r.Float("DEFAULT_INTCORRECTTOL", [] { return P::getOPF_IntCorrectTol(); }, Checked(&P::setOPF_IntCorrectTol)).Absent = V(2.0);
  r.Float("DEFAULT_INTMWRELEASE", [] { return P::getOPF_IntMWRelease(); }, Checked(&P::setOPF_IntMWRelease)).Absent = V(75.0);
  r.Float("DEFAULT_INTMAXVIOLCOST", [] { return P::getOPF_IntMaxViolCost(); }, Checked(&P::setOPF_IntMaxViolCost)).Absent = V(1000.0);
  // Marks every row added since the first index, and none of the earlier builders' rows, as load
  // only: SaveProgramOptions skips them, so changes made during a session do not alter the stored
  // defaults. A new row of this group has to be added before this loop to be covered.
  for (std::size_t i = first; i < out.size(); ++i) out[i].ReadOnly = true;
}

void QVRows(std::vector<TKyOptionRow>& out) {
  using Q = TQVOptions;
  TRows r(out, "TARQ");
  r.Float("DEFAULT_STEPSIZE", [] { return Q::getqvStepSize(); }, Checked(&Q::setqvStepSize)).Absent = V(0.01);
  r.Float("DEFAULT_MAXVOLT", [] { return Q::getqvMaxVolt(); }, Checked(&Q::setqvMaxVolt)).Absent = V(1.1);
  r.Float("DEFAULT_MINVOLT", [] { return Q::getqvMinVolt(); }, Checked(&Q::setqvMinVolt)).Absent = V(0.1);
  r.Bool("DEFAULT_SAVETOFILE", [] { return Q::getqvSave(); }, [](bool v) { Q::setqvSave(v); }).Absent = V(false);
  r.Str("DEFAULT_PREFIX", [] { return Q::getqvFilePrefix(); }, Checked(&Q::setqvFilePrefix)).Absent = V(std::string("QV_"));
  r.Str("DEFAULT_EXTENSION", [] { return Q::getqvFileExt(); }, Checked(&Q::setqvFileExt)).Absent = V(std::string(".TXT"));
  r.Bool("DEFAULT_DRAWCURVES", [] { return Q::getqvPlot(); }, [](bool v) { Q::setqvPlot(v); }).Absent = V(false);
  r.Bool("DEFAULT_DO_CTGS", [] { return Q::getqvDoCTGs(); }, [](bool v) { Q::setqvDoCTGs(v); }).Absent = V(false);
  // The overload with an error code does not throw: if the working directory cannot be read, the
  // path is empty and the default becomes an empty text. Otherwise it is the directory at the
  // moment the rows are built.
  std::error_code ec;
  r.Str("DEFAULT_DIRECTORY", [] { return Q::getqvOutputDir(); }, Checked(&Q::setqvOutputDir)).Absent =
      V(std::filesystem::current_path(ec).string());
  r.Int("DEFAULT_AUTOIDBYV", [] { return Q::getqvAutoIDBusV(); }, [](std::int32_t v) { Q::setqvAutoIDBusV(v); }).Absent = V(0);
  r.Int("DEFAULT_AUTOIDBYDVDQ", [] { return Q::getqvAutoIDdVdQ(); }, [](std::int32_t v) { Q::setqvAutoIDdVdQ(v); }).Absent = V(0);
  r.Str("DEFAULT_AUTOIDLIMITGROUP", [] { return Q::getqvAutoIDLimGroup(); }, [](const std::string& v) { Q::setqvAutoIDLimGroup(v); })
      .Absent = V(std::string("Default"));
}

// None of these rows has an Absent value. Each setter also raises a flag, so a value that was
// stored can be told from one that was not. Saving writes all of them, so the flags are raised on
// the next load even if the user changed nothing.
void ToolbarRows(std::vector<TKyOptionRow>& out) {
  TKyProgramSettings& s = KyProgramSettings();
  TRows r(out, "dxToolbars11");
  r.Int("Ribbon_Color", [&s] { return s.RibbonColor; },
        [&s](std::int32_t v) {
          s.RibbonColor = v;
          s.HasRibbonColor = true;
        });
  // A flag kept as an integer, 0 or 1. On loading, 1 and above turn it on, while 0 and negative
  // numbers turn it off.
  r.Int("ShowLegacyMenus", [&s] { return s.ShowLegacyMenus ? 1 : 0; },
        [&s](std::int32_t v) {
          s.ShowLegacyMenus = v >= 1;
          s.HasShowLegacyMenus = true;
        });
  r.Bool("MinimizeRibbon", [&s] { return s.RibbonGroupsShown; },
         [&s](bool v) {
           s.RibbonGroupsShown = v;
           s.HasRibbonGroupsShown = true;
         });
  r.Int("QuickAccessPosition", [&s] { return s.QuickAccessBelowRibbon ? 1 : 0; },
        [&s](std::int32_t v) {
          s.QuickAccessBelowRibbon = v > 0;
          s.HasQuickAccessPosition = true;
        });
  // An empty list is saved as an empty text. Loading that text gives an empty list with the flag
  // raised, which differs from no stored value, where the flag stays as it was.
  r.Str("QuickAccessButtons", [&s] { return JoinBar(s.QuickAccessButtons); },
        [&s](const std::string& v) {
          s.QuickAccessButtons = SplitBar(v);
          s.HasQuickAccessButtons = true;
        });
}

void DisplayRows(std::vector<TKyOptionRow>& out) {
  TKyProgramSettings& s = KyProgramSettings();
  // A missing browsing path loads as an empty text, which SplitBar turns into an empty list, so
  // folders set earlier are cleared and do not linger.
  TRows r(out, "Display");
  // The folders the diagrams' links are searched in, as the options dialog edits them.
  r.Str("OnelineBrowsingPath", [] { return JoinBar(OnelineBrowsingPath()); },
        [](const std::string& v) { SetOnelineBrowsingPath(SplitBar(v)); })
      .Absent = V(std::string());
  r.Bool("FreeFloatingWindows", [&s] { return s.FreeFloatingWindows; }, [&s](bool v) { s.FreeFloatingWindows = v; }).Absent = V(false);
}

}  // namespace

// Builds the whole list anew on each call, so defaults taken from the surroundings, such as the
// working directory, are current. Loading and saving both use it, which keeps them in step: a row
// added to a builder is handled by both at once. Adding rows reads and changes no option; that
// happens when a row's getter or setter is called.
std::vector<TKyOptionRow> ProgramOptionRows(TKyProgram* program) {
  std::vector<TKyOptionRow> rows;
  DisplayRows(rows);
  EnvironmentRows(rows, program);
  SolutionRows(rows);
  BusViewRows(rows);
  HistoryRows(rows, program);
  WebRows(rows);
  MWMileRows(rows);
  ATCRows(rows);
  OPFRows(rows);
  QVRows(rows);
  ToolbarRows(rows);
  return rows;
}

// For the name SBase the text is: Invalid data type for 'SBase'. LoadProgramOptions shows it once
// for each such value.
std::string InvalidOptionTypeText(std::string_view name) { return "Invalid data type for '" + std::string(name) + "'"; }

// Fills the options from one store, then repairs what the rows alone cannot settle. The result
// lists the names stored with a wrong type and says whether the machine store was used. A null
// machine store is allowed and means that only the user store counts.
TKyOptionLoadResult LoadProgramOptions(const TKyRegistry& user, const TKyRegistry* machine, TKyProgram* program) {
  TKyOptionLoadResult result;
  // The two stores are not mixed value by value. As soon as the user store has the root key, the
  // machine store is ignored, even for values the user store lacks; those get their Absent value
  // or stay as they are. The dialogs' styles are read from the same chosen store.
  const TKyRegistry* store = &user;
  if (!user.KeyExists(KyRegistryRootKey) && machine) {
    store = machine;
    result.FromMachineStore = true;
  }
  for (const TKyOptionRow& row : ProgramOptionRows(program)) {
    bool wrongType = false;
    const std::optional<V> value = ReadValue(*store, KeyOf(row.SubKey), row, wrongType);
    if (wrongType) {
      // A wrongly typed value changes nothing: neither it nor the Absent value reaches the setter,
      // so the option keeps its present value, and loading goes on with the next row.
      result.WrongTypes.push_back(row.Name);
      KyShowMessageOK(UTF8ToWide(InvalidOptionTypeText(row.Name)));
      continue;
    }
    // A stored value wins over the default. With neither, the setter is not called at all, which
    // the flags of the toolbar rows depend on.
    if (value) row.Set(*value);
    else if (row.Absent) row.Set(*row.Absent);
  }
  // The contingency logs take the message log's font name unless they have their own.
  TKyProgramSettings& settings = KyProgramSettings();
  // Has to follow the loop, since both font names come from rows. If the message log's name is
  // empty too, the name stays empty.
  if (settings.ContingencyLogFont.Name.empty()) settings.ContingencyLogFont.Name = LogWindowSettings().LogFontName;
  // The floors of the solution options.
  std::string message;
  // The setters correct a bad stored value but do not run when nothing is stored, so the options
  // themselves are checked once more. The negated comparison also catches a value that is not a
  // number.
  if (!(TTesSolutionOptions::getConvergenceTol(0) > 0)) TTesSolutionOptions::setConvergenceTol(0, 0.01L, message);
  if (!(TTesSolutionOptions::getSBase() > 0)) TTesSolutionOptions::setSBase(100.0, message);
  // The dialogs' saved placements and styles.
  FormDefaultStyles().Load(*store, KyRegistryRootKey);
  return result;
}

// Writes the present value of every row that is not load only, whether or not it has changed, so
// values that were missing before exist afterwards. It writes to the user store alone; options
// that came from the machine store are thereby copied to the user.
void SaveProgramOptions(TKyRegistry& user, TKyProgram* program) {
  // The object must have a name: a temporary would end on this line. It lives until the function
  // returns, so the styles saved after the loop fall within it too.
  const TKyRegistryUpdate update(user);
  for (const TKyOptionRow& row : ProgramOptionRows(program)) {
    // Skipped before the removal below, so a load-only value stays in the store exactly as it was
    // found.
    if (row.ReadOnly) continue;
    // The key is shared by the removal and the write that follows it. The removal has to come
    // first: in a store that ignores letter case both spellings name the same value, and removing
    // it afterwards would delete what was just written.
    const std::string key = KeyOf(row.SubKey);
    // A value written in another spelling replaces the one read.
    if (row.WriteName != row.Name) user.DeleteValue(key, row.Name);
    const V value = row.Get();
    // Each type is written with the call whose stored type ReadValue accepts for that row, so a
    // saved value is not reported as wrongly typed on the next load. A getter that returned
    // another type would make std::get throw here.
    switch (row.Type) {
      case TKyOptionType::Integer:
        user.WriteInteger(key, row.WriteName, std::get<std::int32_t>(value));
        break;
      case TKyOptionType::Bool:
        user.WriteBool(key, row.WriteName, std::get<bool>(value));
        break;
      case TKyOptionType::String:
        user.WriteString(key, row.WriteName, std::get<std::string>(value));
        break;
      case TKyOptionType::Float:
        user.WriteReal(key, row.WriteName, std::get<double>(value));
        break;
    }
  }
  FormDefaultStyles().Save(user, KyRegistryRootKey);
}

// ---- Texts kept in single values ----

void ParseLineKVReactance(std::string_view text, std::array<TKyLineKVReactance, 12>& table) {
  // Counts the voltages met so far. It moves on at the underscore, so while a reactance is being
  // read the pair it belongs to is entry - 1. For 138_0.78&345_0.6&@ the first underscore sets
  // table[0].KV to 138, the ampersand sets table[0].Reactance to 0.78, and the second pair fills
  // table[1] likewise.
  std::size_t entry = 0;
  std::string number;
  // Text that is not wholly a number becomes -1. An entry with such a voltage is left out by
  // LineKVReactanceText, which writes only voltages above 0.
  const auto value = [](const std::string& t) {
    const std::optional<double> v = WholeTextToReal(TrimBlankView(t));
    return v ? static_cast<float>(*v) : -1.0f;
  };
  for (const char c : text) {
    // The end mark: whatever follows is ignored. A text without it is read to its end, but a last
    // number with no separator after it is dropped.
    if (c == '@') break;
    if (c == '_') {
      // Pairs after the twelfth are still counted but not stored, so a long text neither writes
      // past the table nor overwrites the last entry.
      if (entry < table.size()) table[entry].KV = value(number);
      ++entry;
      number.clear();
    } else if (c == '&') {
      // A reactance before any voltage has no pair to go to and is dropped; the first test also
      // keeps entry - 1 from wrapping below zero.
      if (entry >= 1 && entry - 1 < table.size()) table[entry - 1].Reactance = value(number);
      number.clear();
    } else {
      number += c;
    }
  }
}

// Writes voltage, underscore, reactance and ampersand for each used entry, in the form
// ParseLineKVReactance reads.
std::string LineKVReactanceText(const std::array<TKyLineKVReactance, 12>& table) {
  std::string text;
  for (const TKyLineKVReactance& entry : table) {
    // Entries with a voltage of 0 or less, or one that is not a number, count as unused. They
    // leave no gap in the text, so later entries move up when it is read back.
    if (!(entry.KV > 0)) continue;
    // Blanks around the formatted numbers are trimmed to keep the text compact; the reader trims
    // again, so it would accept them as well.
    text += std::string(TrimBlankView(FormatRealWithDecimalsDot(4, 1, entry.KV))) + "_" + std::string(TrimBlankView(FormatRealWithDecimalsDot(7, 4, entry.Reactance))) + "&";
  }
  // The end mark is written even without entries. Reading a text of this mark alone stops at once
  // and leaves the table as it was.
  return text + "@";
}

}  // namespace ky
