/*
 * Turns an export format's list of data blocks into the lines of a SUBDATA block and back. Each
 * column has a pair of text functions, one writing and one parsing, except the filter, which the
 * block reader parses itself. Registration hooks the block writer and reader into the auxiliary
 * file machinery, so a format's blocks travel with its record. Parsing is lenient: names that
 * cannot be resolved are collected or logged and dropped while the rest is kept. Two further
 * functions fill a format from a whole model and write formats to a file.
 */
#include "files/ExportFormatsAux.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/ObjectFieldDescriptions.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kExportFormatsAuxSelected = "SELECTED";
constexpr std::string_view kExportFormatsAuxAreaZone = "AREAZONE";

// A format without blocks yields no lines at all, not even the opening and closing ones. Blocks
// without an object class are skipped, since the reader needs a type name in the first column.
std::vector<std::string> ExportFormatsAuxWriteBlocks(const TAuxFileExportFormatData& format, char delimiter,
                                                     int indent) {
  std::vector<std::string> lines;
  if (format.Blocks.empty()) return lines;
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(FormatAuxSubDataOpenLine(ExportDataBlockClass().objectName(), indent));
  for (const TDataBlockDescription& block : format.Blocks) {
    if (!block.ObjectClass) continue;
    // The reader takes columns by position, so an empty filter or field list is still written as a
    // quoted empty value. Only the last column, the SUBDATA types, can be dropped.
    std::string line = pad + ExportBlockTypeName(*block.ObjectClass) + delimiter +
                       AuxQuoteValue(ExportBlockFilterText(block)) + delimiter +
                       AuxQuoteValue(ExportBlockFieldsText(block.Fields));
    if (!block.SubData.empty()) line += delimiter + AuxQuoteValue(ExportBlockSubDataText(block.SubData));
    lines.push_back(std::move(line));
  }
  lines.push_back(FormatAuxSubDataCloseLine(indent));
  return lines;
}

void ExportFormatsAuxWarn(IKyLogSink* log, const TAuxFileExportFormatData& format, const std::string& line,
                          std::string_view why) {
  if (log)
    log->AddLine(UTF8ToWide("Warning: in the DataBlock of export format \"" + format.GetName() + "\" the line \"" +
                            line + "\" " + std::string(why) + " and is left out."),
                 false);
}

// Replaces the blocks with the block's lines (once a line is read); lines of an unknown type
// are logged and left out.
bool ExportFormatsAuxReadBlocks(TAuxFileExportFormatData& format, TSubDataLineSource& source, char delimiter,
                                IKyLogSink* log) {
  // Blocks are gathered here first, so the format's own list stays untouched until reading stops.
  std::vector<TDataBlockDescription> blocks;
  std::string raw;
  bool ended = false;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      ended = true;
      break;
    }
    if (line.empty()) continue;
    const std::vector<std::string> items = AuxSplitValues(line, delimiter);
    if (items.empty()) continue;
    TDataBlockDescription block;
    block.ObjectClass = format.FindBlockClass(items[0]);
    if (!block.ObjectClass) {
      ExportFormatsAuxWarn(log, format, line, "names no object type of the format");
      continue;
    }
    const std::string filter = items.size() > 1 ? std::string(TrimBlankView(items[1])) : std::string();
    if (filter.empty()) {
      // A missing or blank second column selects all objects, the counterpart of the empty text
      // ExportBlockFilterText gives.
      block.FilterKind = KyFilterKindAll;
    } else if (UpperTrim(filter) == kExportFormatsAuxSelected) {
      block.FilterKind = KyFilterKindSelected;
    } else {
      block.FilterKind = KyFilterKindFilter;
      // AREAZONE is stored as a filter kind with an empty FilterName, which ExportBlockFilterText
      // turns back into the keyword. Both keywords are matched on their upper-cased, trimmed text.
      if (UpperTrim(filter) != kExportFormatsAuxAreaZone) block.FilterName = filter;
    }
    std::vector<std::string> unknown;
    if (items.size() > 2) block.Fields = ExportBlockFieldsFromText(items[2], &unknown);
    for (const std::string& name : unknown)
      ExportFormatsAuxWarn(log, format, line, "lists \"" + name + "\", which is no field,");
    // The list is shared by both columns; without clearing it, unknown field names would be
    // reported again as SUBDATA types.
    unknown.clear();
    if (items.size() > 3) block.SubData = ExportBlockSubDataFromText(*block.ObjectClass, items[3], &unknown);
    for (const std::string& name : unknown)
      ExportFormatsAuxWarn(log, format, line,
                           "lists \"" + name + "\", which is no SUBDATA type of " + items[0] + ",");
    blocks.push_back(std::move(block));
  }
  // The blocks gathered replace the old ones even when the source ran out before the closing line;
  // only the false result tells the caller so.
  format.Blocks = std::move(blocks);
  return ended;
}

}  // namespace

std::string ExportBlockFilterText(const TDataBlockDescription& block) {
  if (block.FilterKind == KyFilterKindSelected) return std::string(kExportFormatsAuxSelected);
  if (block.FilterKind == KyFilterKindFilter)
    return block.FilterName.empty() ? std::string(kExportFormatsAuxAreaZone) : block.FilterName;
  return std::string();
}

std::string ExportBlockFieldsText(const TSGFieldList& fields) {
  std::string text;
  for (const TSGFieldTypeBusLoc& f : fields) {
    if (f.FieldType == 0) continue;
    std::string name(KyFieldCapRec(f.FieldType).VariableName);
    const bool format = f.Width != KyFieldFormatNotGiven || f.Decimals != KyFieldFormatNotGiven;
    // Numbers are read back by position, so a location of 0 is still written when a width or
    // decimals follow: location 0, width 8, decimals 4 gives ":0:8:4", while location 2 alone
    // gives ":2".
    if (f.Location != 0 || format) name += ":" + std::to_string(f.Location);
    // Width 0 and decimals -1 stand for values not given, and ExportBlockFieldsFromText maps them
    // back. A width of 8 without decimals becomes ":0:8:-1".
    if (format)
      name += ":" + std::to_string(f.Width == KyFieldFormatNotGiven ? 0 : f.Width) + ":" +
              std::to_string(f.Decimals == KyFieldFormatNotGiven ? -1 : f.Decimals);
    text += (text.empty() ? "" : ", ") + name;
  }
  return text;
}

TSGFieldList ExportBlockFieldsFromText(std::string_view text, std::vector<std::string>* unknown) {
  TSGFieldList fields;
  std::size_t start = 0;
  // The comparison admits start equal to the size, as after a trailing comma; that last item is
  // empty and skipped, and the missing next comma ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string item(TrimBlankView(text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                             : comma - start)));
    if (!item.empty()) {
      std::vector<std::string> parts;
      std::size_t from = 0;
      // Splitting at colons yields at least one part, so parts[0] below exists.
      while (true) {
        const std::size_t colon = item.find(':', from);
        parts.emplace_back(TrimBlankView(std::string_view(item).substr(from, colon == std::string::npos ? std::string::npos
                                                                                                     : colon - from)));
        if (colon == std::string::npos) break;
        from = colon + 1;
      }
      const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(parts[0]);
      std::optional<std::int32_t> numbers[3];
      // The limit of four parts (name, location, width, decimals) also keeps k - 1 inside the
      // three-element array in the loop below.
      bool ok = type.has_value() && parts.size() <= 4;
      for (std::size_t k = 1; ok && k < parts.size(); ++k) {
        numbers[k - 1] = WholeTextToInt(parts[k]);
        ok = numbers[k - 1].has_value();
      }
      // One bad part rejects the whole item: a known name followed by four numbers is reported as
      // unknown too, with its full text.
      if (!ok) {
        if (unknown) unknown->push_back(item);
      } else if (parts.size() > 2) {
        // Three parts suffice for a format: "GenMW:0:8" sets width 8 and leaves the decimals not
        // given.
        const int width = *numbers[1];
        const int decimals = parts.size() > 3 ? *numbers[2] : KyFieldFormatNotGiven;
        fields.AddFieldWithFormat(*type, numbers[0].value_or(0), width > 0 ? width : KyFieldFormatNotGiven,
                                  decimals < 0 ? KyFieldFormatNotGiven : decimals);
      } else {
        // A name alone, or a name and a location, adds the field without a format of its own; the
        // location defaults to 0.
        fields.AddField(*type, numbers[0].value_or(0));
      }
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string ExportBlockSubDataText(const std::vector<const TKyObjectClass*>& subData) {
  std::string text;
  for (const TKyObjectClass* sub : subData)
    if (sub) text += (text.empty() ? "" : ", ") + sub->objectName();
  return text;
}

// Only types that cls offers are accepted, compared without regard to case. The result follows the
// order of the text, and a repeated name is dropped without being reported.
std::vector<const TKyObjectClass*> ExportBlockSubDataFromText(const TKyObjectClass& cls, std::string_view text,
                                                              std::vector<std::string>* unknown) {
  std::vector<const TKyObjectClass*> chosen;
  const std::vector<const TKyObjectClass*> offered = cls.GetSubDataClasses();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string name(
        TrimBlankView(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (!name.empty()) {
      const auto found = std::find_if(offered.begin(), offered.end(), [&name](const TKyObjectClass* sub) {
        return sub && UpperTrim(sub->objectName()) == UpperTrim(name);
      });
      if (found == offered.end()) {
        if (unknown) unknown->push_back(name);
      } else if (std::find(chosen.begin(), chosen.end(), *found) == chosen.end()) {
        chosen.push_back(*found);
      }
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return chosen;
}

// Each handler names a single owner class, so the three families are registered one by one with
// the same functions. Their static_casts hold only for objects that are TAuxFileExportFormatData
// or derive from it, which any class added to this list must respect.
void RegisterExportFormatSubDataHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TKyObjectClass* owner : {&TAuxFileExportFormatData::StaticClass(),
                                        &TAuxFileExportFormatDisplay::StaticClass(),
                                        &TKMLExportFormatData::StaticClass()}) {
      TAuxSubDataHandler h;
      h.OwnerClass = owner;
      h.SubDataClass = &ExportDataBlockClass();
      h.Write = [](const TKyObject& o, char delimiter, int indent) {
        return ExportFormatsAuxWriteBlocks(static_cast<const TAuxFileExportFormatData&>(o), delimiter, indent);
      };
      h.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        return ExportFormatsAuxReadBlocks(static_cast<TAuxFileExportFormatData&>(o), source, delimiter, log);
      };
      RegisterAuxSubDataHandler(std::move(h));
    }
  });
}

// Existing blocks are discarded. FilterKind is not set here, so the blocks rely on the default of
// TDataBlockDescription, and fields get a location but no width or decimals.
void FillExportFormatForCompleteCase(TAuxFileExportFormatData& format, const TKyGenericDataModel& model) {
  TKyClassList types;
  model.GetAuxObjectClasses(types);
  format.Blocks.clear();
  for (const TKyObjectClass* cls : types) {
    if (!cls) continue;
    TDataBlockDescription block;
    block.ObjectClass = cls;
    for (const TSGFieldTypeBusLoc& field : KyDescribedFields(*cls, model)) block.Fields.AddField(field.FieldType, field.Location);
    for (const TKyObjectClass* sub : cls->GetSubDataClasses())
      if (sub) block.SubData.push_back(sub);
    format.Blocks.push_back(std::move(block));
  }
}

bool WriteExportFormatsAuxFile(const std::string& fileName, TKyGenericDataModel& model,
                               const std::vector<TAuxFileExportFormatData*>& formats,
                               const TKyObjectClass& cls, std::string& errorText) {
  // A vector of derived pointers does not convert to one of base pointers, so the pointers are
  // copied; the caller's objects are neither copied nor owned.
  const std::vector<TKyObject*> objects(formats.begin(), formats.end());
  return TCustomAuxFileData::WriteAuxFileOutput(
      fileName,
      [&](std::ostream& out, std::string& error) {
        return TCustomAuxFileData::WriteDataSection(out, model, error, TAuxWriteOptions{}, objects, nullptr, cls);
      },
      errorText);
}

}  // namespace ky
