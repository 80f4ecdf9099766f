/*
 * Supplies the texts, starting entries and dialog kinds for customizing bus view fields, and
 * stores named sets of them in memory or in an auxiliary file. Saving gathers the program's sets
 * into one data section and writes it out. Loading first runs a line-by-line check of positions
 * and field names, and hands the file to the general loader only when that check finds nothing.
 */
#include "oneline/fieldoptions/BusViewCustomization.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyGenericDataModel.h"
#include "ui/LogSink.h"

namespace ky {

// Positions count from 0 but are shown from 1: an empty position 0 reads "(1) Choose...".
std::string BusViewCustomItemText(TBusViewPlace place, const TDDAnaTypeList& list, int position) {
  const TDDAnaType* entry = list.FindByPosition(position);
  if (!entry) return "(" + std::to_string(position + 1) + ") Choose...";
  return DDFieldTypeName(BusViewPlaceNameTable(place), entry->FieldType, entry->Location);
}

// Buses and lines start with a chosen field type and two decimals; the other places keep the
// entry's initial field type and get one decimal.
TDDAnaType BusViewCustomNewEntry(TBusViewPlace place, int position) {
  TDDAnaType entry;
  entry.Position = static_cast<std::int16_t>(position);
  entry.TotalDigits = 6;
  entry.IncludeSuffix = true;
  switch (place) {
    case TBusViewPlace::Bus:
    case TBusViewPlace::FarBus:
      entry.FieldType = -2;
      entry.Decimals = 2;
      break;
    case TBusViewPlace::Line:
      entry.FieldType = 8;
      entry.Decimals = 2;
      break;
    default: entry.Decimals = 1; break;
  }
  return entry;
}

TFieldDialogKind BusViewPlaceDialog(TBusViewPlace place) {
  switch (place) {
    case TBusViewPlace::Gen: return TFieldDialogKind::Generator;
    case TBusViewPlace::Load: return TFieldDialogKind::Load;
    case TBusViewPlace::Shunt: return TFieldDialogKind::Shunt;
    case TBusViewPlace::Line: return TFieldDialogKind::Line;
    default: return TFieldDialogKind::Bus;
  }
}

// The trimmed name decides the target: an existing set is overwritten with the working copy,
// otherwise a new one is added. A blank name changes nothing and returns false. On success, saved
// receives the name the set itself holds.
bool SaveBusViewNamedSet(TBusViewFormOptionsList& sets, const TBusViewFormOptions& working, const std::string& name,
                         std::string& saved) {
  const std::string trimmed = TrimBlank(name);
  if (trimmed.empty()) return false;
  TBusViewFormOptions* set = sets.FindByName(trimmed);
  if (!set) set = sets.Add(std::make_unique<TBusViewFormOptions>(trimmed));
  set->AssignFrom(&working);
  saved = set->GetName();
  return true;
}

bool SaveBusViewSetsAuxFile(TKyGenericDataModel& model, const std::string& fileName, std::string& errorText) {
  // The whole text is built in memory first, so a failure while writing the section returns before
  // the target file is touched.
  std::ostringstream out;
  TCustomAuxFileData::WriteBanner(out, "BUS VIEW CUSTOMIZATIONS");
  std::vector<TKyObject*> sets;
  const TBusViewFormOptionsList& list = KyBusViewOptionSets();
  for (int i = 0; i < list.Count(); ++i) sets.push_back(list.GetItem(i));
  if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, TAuxWriteOptions{}, sets, nullptr,
                                            TBusViewFormOptions::StaticClass()))
    return false;
  return WriteFileSafely(fileName, out.str(), errorText);
}

// Returns the first problem found, with file name and line number, or an empty text when there is
// none. It only reads the file and changes no sets.
std::string CheckBusViewSetsAuxFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return "Cannot open " + fileName + ".";
  SkipByteOrderMark(in);
  std::string line;
  int number = 0;
  bool setsSection = false;
  char delimiter = ' ';
  int place = -1;  // the place of the SUBDATA block the line is in; -1 outside
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the reported number matches the line
    // in the file.
    ++number;
    // The stream is binary, so a line ending in CR LF still carries its CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = TrimBlank(line);
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) continue;
    // Headers are looked for only outside a SUBDATA block; each one decides anew whether its
    // section is checked and which delimiter splits its values.
    if (place < 0 && IsAuxSectionHeader(trimmed)) {
      TAuxSectionHeader header;
      std::string ignored;
      setsSection = ParseAuxSectionHeader(trimmed, header, ignored) && header.Kind == AuxSectionData &&
                    AsciiUpperText(TrimBlank(header.ObjectType)) == "BUSVIEWFORMOPTIONS";
      delimiter = AuxFormDelimiter(header.Form);
      continue;
    }
    if (!setsSection) continue;
    if (std::string cls; place < 0 && ParseAuxSubDataOpenLine(trimmed, cls)) {
      // Class names are compared without regard to case. When none matches, place stays -1 and the
      // block's lines are passed over unchecked.
      for (int p = 0; p < KyBusViewPlaceCount; ++p)
        if (AsciiUpperText(cls) == AsciiUpperText(BusViewPlaceClass(static_cast<TBusViewPlace>(p)).objectName()))
          place = p;
      continue;
    }
    if (place < 0) continue;
    if (IsAuxSubDataCloseLine(trimmed)) {
      place = -1;
      continue;
    }
    const auto at = static_cast<TBusViewPlace>(place);
    const std::string where = fileName + ", line " + std::to_string(number) + ", ";
    const std::string block = BusViewPlaceClass(at).objectName();
    const std::vector<std::string> values = AuxSplitValues(trimmed, delimiter);
    const std::string first = values.empty() ? std::string() : TrimBlank(values[0]);
    // Text that is not a whole number becomes -1 and so fails the same range test as a negative
    // position. With 5 positions, 0 to 4 pass and 5 is reported.
    const int position = WholeTextToInt(first).value_or(-1);
    const int positions = BusViewPlacePositions(at);
    if (position < 0 || position >= positions)
      return where + "field position of " + block + ": \"" + first + "\" is not a position from 0 to " +
             std::to_string(positions - 1) + ".";
    TDDAnaType entry;
    // The count is tested first, so values[1] is read only when it exists; a line with a position
    // alone is reported with an empty field text.
    if (values.size() < 2 || !DDFieldPositionFromText(values[1], BusViewPlaceNameTable(at), entry))
      return where + "field text of " + block + ": \"" + (values.size() < 2 ? std::string() : values[1]) +
             "\" names no field.";
  }
  return {};
}

bool LoadBusViewSetsAuxFile(TKyGenericDataModel*& model, const std::string& fileName, std::string& errorText) {
  // Checking the whole file beforehand means a bad line near its end stops the load before any set
  // is read in.
  errorText = CheckBusViewSetsAuxFile(fileName);
  if (!errorText.empty()) return false;
  TAuxLoadOptions options;
  const TKyClassList classes{&TBusViewFormOptions::StaticClass()};
  // The options hold only the address of the class list, so the list must live until the load
  // returns.
  options.Classes = &classes;
  options.DefaultCreateMode = KyCreateWithoutAsking;
  return LoadAuxDataFile(fileName, model, errorText, GetKyLogSink(), options);
}

}  // namespace ky
