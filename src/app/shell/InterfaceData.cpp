/*
 * Serves callers that name an object type, fields and values as variants: it changes one object,
 * reads one or many, lists keys and fields, and writes objects to an aux file or a spreadsheet. An
 * operation first resolves the type, since the later steps dereference ObjectClass(), then parses
 * any field list and finds its objects by key values or by a filter. Field positions tie the
 * names, the parsed list and the values together, so unknown names hold their place. A step that
 * fails stores its text through Fail and returns false, which ends the operation.
 */
#include "app/shell/InterfaceData.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "files/AuxRecordValues.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "script/ScriptAction.h"
#include "objects/ObjectFieldDescriptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kInterfaceDataUnit = "InterfaceDataCustom";

void LogKey(std::string_view key, const std::string& value = {}) {
  AddMessageToLog(GetLogText(kInterfaceDataUnit, key) + UTF8ToWide(value), true);
}

// A numeric range is formatted and read as a real.
bool IsRealKind(std::uint16_t kind) { return kind == KyFieldKindReal || kind == KyFieldKindNumericRange; }
bool IsNumericKind(std::uint16_t kind) { return IsRealKind(kind) || kind == KyFieldKindInteger; }

// The elements of an argument as texts: an array element by element, a single value as one.
std::vector<std::string> TextsOf(const TKyVariant& value) {
  std::vector<std::string> texts;
  if (!value.IsArray()) {
    // A value that has no text becomes an empty one instead of being left out, so the positions
    // still match the field list.
    texts.push_back(value.AsText().value_or(std::string()));
    return texts;
  }
  for (const TKyVariant& item : value.Items()) texts.push_back(item.AsText().value_or(std::string()));
  return texts;
}

// The field's text with the number format of its kind: reals with 6 decimals in 12, any
// other field with none in 6; a numeric field without text reads "0".
std::string FormattedField(const TKyObject& object, std::uint16_t fieldType, int location, bool realFormat) {
  // The caller picks the format, which need not suit the field's own kind: ListKeyFields uses one
  // format for all its columns.
  const std::uint16_t kind = KyFieldCapRec(fieldType).Kind;
  std::string text = realFormat ? object.SGGetField(fieldType, location, 12, 6)
                                : object.SGGetField(fieldType, location, 6, 0);
  // A single shown with six decimals from the text it is written as: 77 entered reads 77,
  // never the 76.999998 of its binary value times the MVA base.
  if (realFormat && KyFieldCapRec(fieldType).Single != KyFieldSingleNone)
    if (const std::optional<double> x = StrictRealText(
            TrimBlankView(object.SGGetField(fieldType, location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals)))))
      text = FormatRealWithDecimalsDot(12, 6, *x);
  if (IsNumericKind(kind)) {
    // Only numeric fields are trimmed; the blanks of a text field are part of its value.
    text = TrimBlank(text);
    if (text.empty()) text = "0";
  }
  return text;
}

// Turns a formatted text back into a value of the field's kind; a kind that is neither real nor
// integer keeps its text untrimmed.
TKyVariant TypedValue(const std::string& text, std::uint16_t kind) {
  const std::string trimmed = TrimBlank(text);
  if (IsRealKind(kind)) {
    // from_chars reads a decimal point whatever the locale is, and leaves the 0 in place when the
    // text holds no number.
    double value = 0.0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return TKyVariant::FromReal(static_cast<float>(value));
  }
  if (kind == KyFieldKindInteger) {
    // Reading stops at the first character that is no digit, so an integer key formatted as a real
    // still comes out right: "5.000000" gives 5.
    std::int32_t value = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return TKyVariant::FromInt(value);
  }
  return TKyVariant::FromText(text);
}

}  // namespace

// Only stores the arguments; an unknown type or field comes to light when an operation runs.
TCustomInterfaceData::TCustomInterfaceData(TKyGenericDataModel* model, std::string objectTypeName,
                                           TKyVariant fieldNames, TKyVariant values)
    : TBasicDataCustom(model),
      objectTypeName_(std::move(objectTypeName)),
      fieldNames_(std::move(fieldNames)),
      values_(std::move(values)) {}

std::string TCustomInterfaceData::Error() const { return WideToUTF8(ErrorText()); }

// Returns false in every case so that a caller can store the text and leave in one statement.
bool TCustomInterfaceData::Fail(std::string text) {
  SetErrorText(UTF8ToWide(text));
  return false;
}

// Must succeed before anything that uses ObjectClass(). The flag only chooses whether the error
// text names the type.
bool TCustomInterfaceData::FindType(bool nameInError) {
  if (SetObjectTypeName(objectTypeName_)) return true;
  return Fail(nameInError ? "Object type " + objectTypeName_ + " not recognized" : "Object type not recognized");
}

// Builds one list entry per given name, usable or not. It fails only when the fields do not
// identify an object; unknown names are gathered in unknownNames_ and left for KnownFieldsOnly to
// refuse.
bool TCustomInterfaceData::ParseFieldList() {
  auto list = std::make_unique<TSGFieldList>();
  unknownNames_.clear();
  const std::vector<std::string> names = TextsOf(fieldNames_);
  const std::string typeName = ObjectClass()->objectName();
  // With three names of which the second is blank, the list still has three entries and the third
  // field still goes with the third value.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = TrimBlank(names[i]);
    if (!name.empty()) {
      const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(*ObjectClass(), name);
      // (A location beyond the field's highest parses as field type 0: no field either.)
      if (parsed.Ok && parsed.FieldType != 0) {
        list->AddField(parsed.FieldType, parsed.Location);
        continue;
      }
      messages_.push_back("Variable name '" + name + "' is not defined for " + typeName + " objects.");
    } else {
      // Positions are told to the user counted from 1.
      messages_.push_back("Variable name in position " + std::to_string(i + 1) +
                          " of the field list is not in quotes or not recognized for " + typeName + ".");
    }
    // A placeholder keeps the positions of the other fields aligned with the values.
    list->AddField(KyFieldTypeNone, 0);
    unknownNames_.push_back(name);
  }
  // The list is handed over before the key check because the error text below reads it back
  // through FieldList().
  SetFieldList(std::move(list));
  if (!ResolveKeyFields())
    return Fail("The input data does not adequately define each object: " +
                MissingKeyFieldsText(*ObjectClass(), *FieldList()) + ".");
  return true;
}

std::vector<std::string> TCustomInterfaceData::ValueTexts() const { return TextsOf(values_); }

// Tells two causes of a failed search apart: the field list lacks an extra key field, or the keys
// were complete and no object has them.
std::string TCustomInterfaceData::NotFoundText() const {
  if (!LacksExtraKeyField(*ObjectClass(), *FieldList())) return "Object not found";
  return "The input data does not adequately define each object: " + MissingKeyFieldsText(*ObjectClass(), *FieldList()) +
         ".";
}

// Gives null when the list holds no usable key, when a key value is refused and when no object
// matches. On the way it may rewrite the key texts in the caller's values, so later steps see them
// in their checked form.
TKyObject* TCustomInterfaceData::FindObjectByValues(std::vector<std::string>& values) {
  TKyKeyLayout keys;
  if (!MatchKeyFields(*ObjectClass(), *FieldList(), keys)) return nullptr;
  // The key values through the gate first (a key written "5e0" names bus 5); a key that is no
  // number names no object. The other values are the caller's to check.
  std::vector<std::string> keyValues(values.size());
  // Copies the key values alone; the other slots stay empty, which keeps the positions without
  // having those values judged here. A key position that is negative or beyond the values is
  // skipped.
  for (int k = 0; k < keys.KeyCount; ++k)
    if (const int p = keys.KeyPositions[static_cast<std::size_t>(k)]; p >= 0 && static_cast<std::size_t>(p) < values.size())
      keyValues[static_cast<std::size_t>(p)] = values[static_cast<std::size_t>(p)];
  // An empty place is enough, as the refusal text is only tested for being empty and never shown.
  const TAuxValuePlace place = [](int) { return TFieldPlace{}; };
  if (!AuxRefusedRecordValue(*ObjectClass(), *FieldList(), &keys, keyValues, nullptr, place).empty()) return nullptr;
  // Written back only after all keys have passed, so a refusal leaves the caller's values as they
  // were.
  for (int k = 0; k < keys.KeyCount; ++k)
    if (const int p = keys.KeyPositions[static_cast<std::size_t>(k)]; p >= 0 && static_cast<std::size_t>(p) < values.size())
      values[static_cast<std::size_t>(p)] = keyValues[static_cast<std::size_t>(p)];
  std::string error;
  return DataModel()->FindObjectByKeyValues(keys, values, error);
}

// Formats by the field's own kind, unlike the key listing; an index without a field gives an empty
// text.
std::string TCustomInterfaceData::FieldText(const TKyObject& object, int index) const {
  const TSGFieldTypeBusLoc* field = FieldList()->GetField(index);
  if (!field) return {};
  return FormattedField(object, field->FieldType, field->Location, IsRealKind(KyFieldCapRec(field->FieldType).Kind));
}

// The output list is filled only on success. An empty list is a success here, and each caller
// decides what it means: the reads of many objects fail on it, while the aux and spreadsheet
// writers accept it.
bool TCustomInterfaceData::ResolveObjects(const std::string& filter, std::vector<TKyObject*>& objects) {
  std::uint8_t kind = KyFilterKindAll;
  TKyObject* filterObject = nullptr;
  // A name that matches no filter is refused, as scripts refuse it: it must not answer for
  // objects the caller did not ask for.
  std::string unusable;
  if (!ParseScriptFilterArgument(DataModel(), *ObjectClass(), filter, kind, filterObject, &unusable))
    return Fail(!unusable.empty() ? unusable : FilterNotFoundText(TrimBlankView(filter), ObjectClass()->objectName()));
  // No list at all means that the type's objects cannot be listed, which is an error, unlike a
  // list without entries.
  std::optional<std::vector<TKyObject*>> list = DataModel()->GetFilteredObjectList(*ObjectClass(), kind, filterObject);
  if (!list) return Fail(ObjectClass()->objectName() + " object data cannot be retrieved through Remotix");
  objects = std::move(*list);
  return true;
}

// The checks run from cheap to specific, and all of them come before the first value is applied:
// type, fields, count, names, object, then the values themselves.
bool TCustomInterfaceData::DoChangeParameters(TAuxRecordUndo* undo) {
  if (!FindType(true) || !ParseFieldList()) return false;
  std::vector<std::string> values = ValueTexts();
  // Placeholders for unknown names count as fields, so this compares what the caller passed on
  // both sides: three names with two values fail.
  if (static_cast<int>(values.size()) != FieldList()->Count())
    return Fail("Number of fields and number of values given are not equal");
  // A misspelt field would be left unchanged while the call answered success: name it and
  // change nothing.
  if (!KnownFieldsOnly()) return false;
  // Comes before the check of the whole record because it can rewrite the key texts in values.
  TKyObject* object = FindObjectByValues(values);
  if (!object) return Fail(NotFoundText());
  // A value that is no number (or holds a control character) changes nothing and is named.
  const std::vector<std::string> names = TextsOf(fieldNames_);
  // Lets a refusal name the field as the caller wrote it, found by its position; a position beyond
  // the names gives an empty name.
  const TAuxValuePlace place = [&](int position) {
    const auto p = static_cast<std::size_t>(position);
    return TFieldPlace{"", 0, ObjectClass()->objectName(), p < names.size() ? TrimBlank(names[p]) : std::string()};
  };
  const std::string refused = AuxRefusedRecordValue(*ObjectClass(), *FieldList(), nullptr, values, object, place, true);
  if (!refused.empty()) return Fail(refused);
  // The mapping works on a copy, so the positions in FieldList() keep matching those in values
  // whatever it does to the list.
  TSGFieldList orderList = *FieldList();
  const std::optional<std::vector<int>> order = TKyObject::MapFieldListToExtraFields(*ObjectClass(), orderList, 0);
  {
    // A value the object refuses changes nothing of it (the values it took go back).
    const TKyUnknownValueMessagesOff quiet;
    std::vector<std::string> warnings;
    const std::string taken = AuxApplyRecordValues(*object, *FieldList(), nullptr, values,
                                                   DataModel()->GetMaxAuthorityLevel(), true,
                                                   order ? &*order : nullptr, place, undo, nullptr, nullptr,
                                                   &warnings);
    if (!taken.empty()) return Fail(taken);
    // A limit put past the other of its pair is kept and said among the call's messages.
    messages_.insert(messages_.end(), warnings.begin(), warnings.end());
    // Still inside the block, so the quiet object above lives until this call is done.
    object->AfterValuesApplied();
  }
  // Reached only after a successful change. A model that is not a TKyDataModel is left without the
  // mark.
  if (auto* model = dynamic_cast<TKyDataModel*>(DataModel())) model->SetModified(true);
  // Counter 0 goes up by one for each call that changed an object.
  SetCounter(0, Counter(0) + 1);
  return true;
}

// Needs ParseFieldList to have run, since that is what fills unknownNames_.
bool TCustomInterfaceData::KnownFieldsOnly() {
  // A misspelt field would answer a value that no field has: name it instead.
  if (unknownNames_.empty()) return true;
  return Fail(messages_.front());
}

// The values serve as the search key: those at key positions pick the object, and the answer has
// the field's text in each position. Number and name asked with 5 and an empty text give 5 and the
// name of object 5.
bool TCustomInterfaceData::DoGetParameters(TKyVariant& result) {
  if (!FindType(true) || !ParseFieldList() || !KnownFieldsOnly()) return false;
  LogKey("KYS_Log_Gettingparametersforsingleelement");
  LogKey("KYS_Log_Numberoffields", std::to_string(FieldList()->Count()));
  // The answer starts at the same index as the caller's array, so a caller that counts from 1 gets
  // an array from 1.
  const int lower = values_.IsArray() ? values_.LowerBound() : 0;
  std::vector<std::string> values = ValueTexts();
  TKyObject* object = FindObjectByValues(values);
  if (!object) return Fail(NotFoundText());
  // Sized by the values, not by the fields: surplus values leave default items, and with fewer
  // values only that many fields are answered.
  std::vector<TKyVariant> items(values.size());
  for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < FieldList()->Count(); ++i)
    items[i] = TKyVariant::FromText(FieldText(*object, static_cast<int>(i)));
  result = TKyVariant::FromArray(std::move(items), lower);
  return true;
}

// The result is an array of columns, first index the field and second the object: 3 fields of 200
// objects give 3 arrays of 200 texts.
bool TCustomInterfaceData::DoGetParametersMultiple(const std::string& filter, TKyVariant& result) {
  if (!FindType(true) || !ParseFieldList() || !KnownFieldsOnly()) return false;
  const int lower = fieldNames_.IsArray() ? fieldNames_.LowerBound() : 0;
  const int fields = FieldList()->Count();
  LogKey("KYS_Log_Gettingparametersformultipleelements");
  LogKey("KYS_Log_NumberofFields", std::to_string(fields));
  std::vector<TKyObject*> objects;
  if (!ResolveObjects(filter, objects)) return false;
  // Unlike in the writers below, a filter that matches nothing is an error here.
  if (objects.empty())
    return Fail("No data returned for type " + ObjectClass()->objectName() + " and filter " + filter);
  LogKey("KYS_Log_Numberofobjects", std::to_string(objects.size()));
  std::vector<TKyVariant> outer;
  outer.reserve(static_cast<std::size_t>(fields));
  for (int f = 0; f < fields; ++f) {
    std::vector<TKyVariant> column;
    column.reserve(objects.size());
    for (const TKyObject* object : objects) column.push_back(TKyVariant::FromText(FieldText(*object, f)));
    // Outer and inner arrays share the lower bound of the caller's field list.
    outer.push_back(TKyVariant::FromArray(std::move(column), lower));
  }
  result = TKyVariant::FromArray(std::move(outer), lower);
  return true;
}

// The same data as the nested form but object by object in a single array, after three leading
// items.
bool TCustomInterfaceData::DoGetParametersMultipleFlat(const std::string& filter, TKyVariant& result) {
  if (!FindType(true) || !ParseFieldList() || !KnownFieldsOnly()) return false;
  const int lower = fieldNames_.IsArray() ? fieldNames_.LowerBound() : 0;
  const int fields = FieldList()->Count();
  std::vector<TKyObject*> objects;
  if (!ResolveObjects(filter, objects)) return false;
  if (objects.empty())
    return Fail("No data returned for type " + ObjectClass()->objectName() + " and filter " + filter);
  std::vector<TKyVariant> items;
  items.reserve(3 + objects.size() * static_cast<std::size_t>(fields));
  // An empty text, the object count and the field count come first, so field f of object o, both
  // from 0, is item 3 + o * fields + f. With 4 fields, field 1 of object 2 is item 12, counted
  // from the start of the array.
  items.push_back(TKyVariant::FromText(std::string()));
  items.push_back(TKyVariant::FromText(std::to_string(objects.size())));
  items.push_back(TKyVariant::FromText(std::to_string(fields)));
  for (const TKyObject* object : objects)
    for (int f = 0; f < fields; ++f) items.push_back(TKyVariant::FromText(FieldText(*object, f)));
  result = TKyVariant::FromArray(std::move(items), lower);
  return true;
}

// Needs no field list: the primary key fields of the type come first and its extra key fields
// after them. The flag chooses between formatted texts and values of each key's own kind.
bool TCustomInterfaceData::ListKeyFields(const std::string& filter, TKyVariant& result, bool asTexts) {
  result = TKyVariant();
  if (!FindType(true)) return false;
  std::vector<TKyFieldAddress> keys = ObjectClass()->GetPrimaryKeyFields();
  if (const std::optional<TSGFieldList> extra = ObjectClass()->GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra) keys.push_back({f.FieldType, f.Location});
  std::vector<TKyVariant> columns(keys.size());
  // Set before the filter is resolved, so a refused filter or one without matches leaves one
  // default item per key field. The columns are copied here and filled later.
  result = TKyVariant::FromArray(columns, 0);
  std::vector<TKyObject*> objects;
  if (!ResolveObjects(filter, objects)) return false;
  // The test for no keys also protects the front() call below.
  if (objects.empty() || keys.empty()) return true;
  // Every column takes the number format of the first key field's kind.
  const bool realFormat = IsRealKind(KyFieldCapRec(keys.front().FieldType).Kind);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::uint16_t kind = KyFieldCapRec(keys[k].FieldType).Kind;
    std::vector<TKyVariant> column;
    column.reserve(objects.size());
    for (const TKyObject* object : objects) {
      const std::string text = FormattedField(*object, keys[k].FieldType, keys[k].Location, realFormat);
      column.push_back(asTexts ? TKyVariant::FromText(text) : TypedValue(text, kind));
    }
    columns[k] = TKyVariant::FromArray(std::move(column), 0);
  }
  result = TKyVariant::FromArray(std::move(columns), 0);
  return true;
}

// Describes the fields of a type in four columns: key mark, variable name, value type and
// description. Only the type name matters; the stored field names and values are not read.
bool TCustomInterfaceData::BuildFieldTable(TKyVariant& result) {
  LogKey("KYS_Log_StartingGetFieldList");
  if (!FindType(true)) return false;
  TSGFieldList list;
  AddAllAvailableFields(*ObjectClass(), list);
  std::vector<TSGFieldTypeBusLoc> fields = list.Items();
  // Orders by variable name and then by location as a number, so location 10 comes after location
  // 2.
  std::stable_sort(fields.begin(), fields.end(), [](const TSGFieldTypeBusLoc& a, const TSGFieldTypeBusLoc& b) {
    const std::string_view na = KyFieldCapRec(a.FieldType).VariableName;
    const std::string_view nb = KyFieldCapRec(b.FieldType).VariableName;
    if (na != nb) return na < nb;
    return a.Location < b.Location;
  });
  // The logged value is the highest row index with a closing bracket: 10 fields log "9]".
  LogKey("KYS_Log_CreatingOutputarray", std::to_string(static_cast<int>(fields.size()) - 1) + "]");
  std::vector<TKyVariant> items;
  items.reserve(fields.size() * 4);
  // Items are laid down row by row, so the order of the four pushes is the order of the columns.
  for (const TSGFieldTypeBusLoc& f : fields) {
    const std::string mark = KyFieldKeyMark(*ObjectClass(), f.FieldType, f.Location);
    const std::string name = KyObjectFieldVariableName(f.FieldType, f.Location);
    const std::string kindText = KyFieldValueTypeName(f.FieldType);
    items.push_back(TKyVariant::FromText(mark));
    items.push_back(TKyVariant::FromText(name));
    items.push_back(TKyVariant::FromText(kindText));
    items.push_back(TKyVariant::FromText(WideToUTF8(ObjectClass()->sgGetFieldDescription(f.FieldType, f.Location))));
  }
  const int rows = static_cast<int>(fields.size());
  result = TKyVariant::FromMatrix(rows, 4, std::move(items));
  LogKey("KYS_Log_FinishedGetFieldList");
  return true;
}

// A filter without matches succeeds and leaves the file untouched. Without a field list, a null
// list goes to the section writer.
bool TCustomInterfaceData::WriteAuxSection(const std::string& fileName, const std::string& filter, bool append,
                                           const TKyVariant& fieldList) {
  if (!FindType(false)) return false;
  std::vector<TKyObject*> objects;
  if (!ResolveObjects(filter, objects)) return false;
  if (objects.empty()) return true;
  const TSGFieldList* fields = nullptr;
  if (!fieldList.IsMissing()) {
    // ParseFieldList reads the names from the member, so the argument replaces those given to the
    // constructor, also for later calls.
    fieldNames_ = fieldList;
    if (!ParseFieldList() || !KnownFieldsOnly()) return false;
    fields = FieldList();
  }
  // The section is built in memory first, so an error while building it never reaches the file.
  std::ostringstream out;
  std::string error;
  const bool written =
      TCustomAuxFileData::WriteDataSection(out, *DataModel(), error, TAuxWriteOptions{}, objects, fields, *ObjectClass());
  if (!written) return Fail(error.empty() ? "The file " + fileName + " could not be written." : error);
  // Through a temporary file: a write that fails leaves the old file as it was.
  if (!WriteTextFileSafely(fileName, out.str(), append, error)) return Fail(error);
  return true;
}

// Returns true with an empty path when no object matches, so a caller must test the path before
// opening it.
bool TCustomInterfaceData::SendToSpreadsheet(const std::string& filter, const TKyVariant& fieldList, std::string& path) {
  path.clear();
  if (!FindType(false)) return false;
  std::vector<TKyObject*> objects;
  if (!ResolveObjects(filter, objects)) return false;
  if (objects.empty()) return true;
  TSGFieldList fields;
  if (!fieldList.IsMissing()) {
    fieldNames_ = fieldList;
    if (!ParseFieldList() || !KnownFieldsOnly()) return false;
    fields = *FieldList();
  } else {
    // Without a field list the type's file format fields become the columns.
    ObjectClass()->addFileFormatFields(fields);
  }
  TKySpreadsheetSheet sheet = ObjectsSheet(*ObjectClass(), objects, fields);
  TKySpreadsheetBook book;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec) / "korvanto-sheets";
  std::filesystem::create_directories(folder, ec);
  // The process id and a rising count keep the files of successive sends apart, for example
  // "Bus-4711-2.xlsx" for a sheet named Bus. The name is read here, before the sheet is moved into
  // the book.
  book.Path = (folder / (sheet.Name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++sendCount_) + ".xlsx")).string();
  book.Sheets.push_back(std::move(sheet));
  std::string error;
  if (!WriteSpreadsheetBook(book, error)) return Fail(error);
  // Set only once the workbook is written, so a failed send leaves the path empty.
  path = book.Path;
  return true;
}

}  // namespace ky
