// Custom case information displays in files: the sheet and row blocks of the native case
// file, the auxiliary DATA sections and the sheets' SUBDATA block "ColumnInfo".
#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>

#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/CustomCaseInfo.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// These two values are stored in front of each cell and are part of the file format. ReadRows
// refuses other values, so a new kind needs a branch there as well.
constexpr std::int16_t kPlainCell = 0;
constexpr std::int16_t kVariableCell = 1;
constexpr std::uint16_t kSOWidth = 232;
constexpr std::string_view kCustomCaseInfoRecordSection = "CaseInfoCustom";

// The smallest row record: number, empty sheet name, cell count.
constexpr std::int64_t kRowMinimum = 4 + 2 + 4;
// The smallest cell: kind, column, an empty text.
constexpr std::int64_t kCellMinimum = 2 + 1 + 2;

// The mode while rows are written: definitions, with secondary keys only in mode 3.
class TDefinitionMode {
 public:
  // Changes the program-wide mode for as long as the object lives, and the destructor puts the
  // former mode back on every way out, early returns included. Copying is deleted because a second
  // object would restore the mode a second time, possibly at the wrong moment.
  TDefinitionMode() : saved_(CustomCaseInfoMode.load()) {
    if (saved_ != KyCustomModeShowSecondary) CustomCaseInfoMode = KyCustomModeShowPrimary;
  }
  ~TDefinitionMode() { CustomCaseInfoMode = saved_; }
  TDefinitionMode(const TDefinitionMode&) = delete;
  TDefinitionMode& operator=(const TDefinitionMode&) = delete;

 private:
  std::uint8_t saved_;
};

// Builds the record in a memory buffer and passes it to the stream at the end, so a text that is
// too long fails before any byte of this row is written. A row on sheet "Costs" with one plain
// cell "Area" takes 4 + (2 + 5) + 4 bytes for the row and 2 + 1 + (2 + 4) for the cell, 24
// together. The order of the fields must match ReadRows.
bool WriteRow(TKyStream& stream, const TCustomGridObjectList& row, std::string* errorText) {
  TKyMemoryStream buffer;
  const std::string subject = "Custom display row " + row.GetDescription(0, false);
  TElementRecordWriter w(buffer, errorText, subject);
  w.Put(static_cast<std::int32_t>(row.RowNumber()));
  // Rows are tied to their sheet by name, not by position. A row without a sheet stores an empty
  // name.
  if (!w.PutText16(row.Sheet() ? row.Sheet()->Name() : std::string()))
    return w.Fail("the display name is too long");
  w.Put(static_cast<std::int32_t>(row.CellCount()));
  for (int i = 0; i < row.CellCount(); ++i) {
    const TCustomGridObject* cell = row.CellAt(i);
    const auto* v = dynamic_cast<const TCustomGridVariableObject*>(cell);
    if (v && v->LinkedObject) {
      w.Put(kVariableCell);
      w.PutByte(cell->Column);
      w.Put(v->FieldType);
      w.Put(v->FieldLocation);
      // The object is stored as identifying text, which ReadRows looks up in the model again.
      if (!w.PutText16(v->LinkedObject->GetTaggedKeyTextWithName()))
        return w.Fail("an object's identifier is too long");
      w.PutByte(v->IncludeUnits ? 1 : 0);
      w.PutByte(v->Digits);
      w.PutByte(v->Decimals);
    } else {
      // A variable cell whose object is gone keeps its definition as text.
      w.Put(kPlainCell);
      w.PutByte(cell->Column);
      if (!w.PutText16(v ? v->GetDefinitionText() : cell->GetText()))
        return w.Fail("a cell text is too long");
    }
  }
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

using TSheetsByName = std::map<std::string, TCustomGridObjectMatrix*, std::less<>>;

// Reads into the caller's vector and leaves the owner's rows alone, so a caller can drop a
// half-read result. After a failure the vector may hold the rows read before it. The sheets map
// decides which sheets the names refer to, which lets the caller pass sheets that are not yet part
// of the case.
bool ReadRows(TKyStream& stream, int /*version*/, TCustomCaseInfo* owner,
              const TSheetsByName& sheets,
              std::vector<std::unique_ptr<TCustomGridObjectList>>& rows, std::string* errorText) {
  TElementRecordReader r(stream, errorText, "Custom display rows", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!r.Get(count, "row count")) return false;
  if (count < 0) return r.Fail("the row count is negative");
  // Checks the count against the smallest possible record before anything is read: a count of 1000
  // needs at least 10000 bytes. A damaged count fails here and not after a long loop.
  if (!r.Room(count, kRowMinimum, "row count")) return false;
  TKyGenericDataModel* model = owner ? owner->Model() : nullptr;
  for (std::int32_t k = 0; k < count; ++k) {
    // Renewed for each row so that an error names the row, counted from 1, and the byte where it
    // starts.
    r.SetSubject("Custom display row " + std::to_string(k + 1) + " of " + std::to_string(count) +
                 " at byte " + std::to_string(stream.Position()));
    std::int32_t number = 0;
    std::string sheetName;
    std::int32_t cells = 0;
    if (!r.Get(number, "row number") || !r.GetText16(sheetName, "display name") ||
        !r.Get(cells, "cell count"))
      return false;
    // A row cannot have more cells than the sheet has columns, so a larger count means damaged
    // data.
    if (cells < 0 || cells > KyCustomSheetColumns) return r.Fail("the cell count is out of range");
    if (!r.Room(cells, kCellMinimum, "cell count")) return false;
    // A name that no sheet has is no error: the row is kept with a null sheet.
    const auto sheet = sheets.find(sheetName);
    auto row = std::make_unique<TCustomGridObjectList>(owner, number,
                                                       sheet == sheets.end() ? nullptr : sheet->second);
    for (std::int32_t c = 0; c < cells; ++c) {
      std::int16_t kind = 0;
      std::uint8_t column = 0;
      if (!r.Get(kind, "cell kind") || !r.Get(column, "cell column")) return false;
      if (kind == kPlainCell) {
        std::string text;
        if (!r.GetText16(text, "cell text")) return false;
        row->SetCell(std::make_unique<TCustomGridPlainStringObject>(text, column));
        continue;
      }
      // Reading has to stop here: the length of a cell depends on its kind, so an unknown one
      // cannot be skipped.
      if (kind != kVariableCell) return r.Fail("the cell kind " + std::to_string(kind) + " is unknown");
      std::uint16_t fieldType = 0;
      std::int32_t location = 0;
      std::string identifier;
      std::uint8_t units = 0;
      std::uint8_t digits = 0;
      std::uint8_t decimals = 0;
      if (!r.Get(fieldType, "cell field") || !r.Get(location, "cell location") ||
          !r.GetText16(identifier, "cell object") || !r.Get(units, "cell units flag") ||
          !r.Get(digits, "cell digits") || !r.Get(decimals, "cell decimals"))
        return false;
      // The identifier may no longer match an object, and without a model none is found. Either
      // way the cell is kept as text below and the load goes on.
      TKyObject* object = model ? model->FindObjectByLabelText(identifier) : nullptr;
      if (object) {
        // The constructor takes decimals before digits, while the file has digits first. Both are
        // bytes, so swapping them would compile without a warning.
        row->SetCell(std::make_unique<TCustomGridVariableObject>(object, column, decimals, digits,
                                                                 units != 0, location, fieldType));
      } else {
        // Spells out the definition so that nothing stored is lost: the identifier in quotes, the
        // field's variable name, digits, decimals and the units flag as a word. For object Bus 1
        // with 8 digits and 2 decimals, the text starts with 'Bus 1' and ends with 8 2 and the yes
        // or no word.
        const std::string text = "'" + identifier + "' " +
                                 KyObjectFieldVariableName(fieldType, location) + " " +
                                 std::to_string(digits) + " " + std::to_string(decimals) + " " +
                                 KyBooleanToYesNo(units != 0);
        row->SetCell(std::make_unique<TCustomGridPlainStringObject>(text, column));
      }
    }
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Binary forms

bool TCustomGridObjectMatrix::WriteRecord(TKyStream& stream, int version, std::string* errorText,
                                          IKyLogSink* log) const {
  // Layout and name are gathered here and reach the stream together, so a failure in either leaves
  // no partial sheet behind. The name follows the common layout part, the order in which
  // ReadSheets expects them.
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, "Custom display " + Name());
  if (!WriteCommon(buffer, version, errorText, log)) return false;
  if (!w.PutText16(Name())) return w.Fail("the name is too long");
  return WriteBufferedRecord(stream, buffer, errorText, "Custom display " + Name());
}

bool TCustomGridObjectMatrixList::SaveToStream(TKyStream& stream, int version,
                                               std::string* errorText) const {
  // The count goes first because the reader has no end mark to look for. If a later sheet fails,
  // the count and the sheets before it are already in the stream.
  if (!stream.WriteValue(static_cast<std::int32_t>(sheets_.size()))) {
    if (errorText) *errorText = "Custom displays: the stream did not take the count";
    return false;
  }
  for (const auto& s : sheets_)
    if (!s->SaveToStream(stream, version, errorText)) return false;
  return true;
}

// Fills the caller's vector and leaves the list's own sheets as they are; the caller swaps them in
// once everything has been read.
bool TCustomGridObjectMatrixList::ReadSheets(
    TKyStream& stream, int version, std::vector<std::unique_ptr<TCustomGridObjectMatrix>>& sheets,
    std::string* errorText) const {
  TElementRecordReader r(stream, errorText, "Custom displays", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!r.Get(count, "display count")) return false;
  if (count < 0) return r.Fail("the display count is negative");
  // A layout record takes at least its grid type and flag; the name two more bytes.
  if (!r.Room(count, 5, "display count")) return false;
  for (std::int32_t k = 0; k < count; ++k) {
    // Starts with an empty name, because the layout part comes before the name in the record.
    auto sheet = std::make_unique<TCustomGridObjectMatrix>(owner_, "");
    std::string name;
    if (!sheet->ReadFromStream(stream, owner_ ? owner_->Model() : nullptr, version, errorText, false))
      return false;
    r.SetSubject("Custom display " + std::to_string(k + 1) + " of " + std::to_string(count));
    if (!r.GetText16(name, "display name")) return false;
    sheet->SetName(name);
    sheet->SetRecordClass(&TCustomGridObjectList::StaticClass());
    // A record without columns would give a sheet that shows nothing, so it gets the default ones.
    if (sheet->ColumnCount() == 0) sheet->SetDefaultColumns();
    sheets.push_back(std::move(sheet));
  }
  return true;
}

bool TCustomGridObjectListList::SaveToStream(TKyStream& stream, std::string* errorText) const {
  if (!stream.WriteValue(static_cast<std::int32_t>(rows_.size()))) {
    if (errorText) *errorText = "Custom display rows: the stream did not take the count";
    return false;
  }
  for (const auto& row : rows_)
    if (!WriteRow(stream, *row, errorText)) return false;
  return true;
}

// Loads rows for the sheets the case has now, unlike TCustomCaseInfo::LoadFromStream, which brings
// its own. The present rows are cleared only after the whole block was read, so a failed load
// changes nothing. When two sheets share a name, emplace keeps the first.
bool TCustomGridObjectListList::LoadFromStream(TKyStream& stream, int version,
                                               std::string* errorText) {
  TSheetsByName sheets;
  if (owner_)
    for (TCustomGridObjectMatrix* s : owner_->Sheets().Sheets()) sheets.emplace(s->Name(), s);
  std::vector<std::unique_ptr<TCustomGridObjectList>> read;
  if (!ReadRows(stream, version, owner_, sheets, read, errorText)) return false;
  Clear();
  rows_ = std::move(read);
  return true;
}

// Sheets go before rows, since loading needs the sheets to resolve the names in the rows. For a
// version before the first with sheets nothing is written and the call succeeds; LoadFromStream
// applies the same test, so the two stay in step.
bool TCustomCaseInfo::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (version < KyCustomSheetsFirstVersion) return true;
  return sheets_.SaveToStream(stream, version, errorText) && rows_.SaveToStream(stream, errorText);
}

// Reads both blocks into local vectors first; an error in the second still leaves the case with
// its former sheets and rows.
bool TCustomCaseInfo::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  if (version < KyCustomSheetsFirstVersion) return true;
  std::vector<std::unique_ptr<TCustomGridObjectMatrix>> sheets;
  if (!sheets_.ReadSheets(stream, version, sheets, errorText)) return false;
  TSheetsByName byName;
  // Look-ups take the first sheet of a name.
  for (const auto& s : sheets) byName.emplace(s->Name(), s.get());
  std::vector<std::unique_ptr<TCustomGridObjectList>> rows;
  if (!ReadRows(stream, version, this, byName, rows, errorText)) return false;
  // The old rows go while the sheets they point to still exist. Moving the vector of new sheets
  // does not move the sheet objects, so the pointers the new rows took from byName remain valid.
  rows_.Clear();
  sheets_.sheets_ = std::move(sheets);
  rows_.rows_ = std::move(rows);
  return true;
}

// ---------------------------------------------------------------------------------------
// SUBDATA "ColumnInfo" of sheets

std::vector<std::string> TCustomGridObjectMatrix::WriteSubData(char delimiter, int indent) const {
  // A negative indent counts as 0.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string sep(1, delimiter);
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + TSGColumnInfo::StaticClass().objectName() + ">");
  // Column 0 is not written, as it is no sheet column.
  for (int i = 1; i < ColumnCount(); ++i) {
    const TSGColumnInfo& c = *Column(i);
    // Columns of the standard width are left out to keep the block short; ReadSubData restores the
    // default columns before it applies the lines. With indent 2, a space as delimiter and width
    // 120, a line is four blanks, the variable name, a space and 120.
    if (c.Width == KyCustomSheetColumnWidth) continue;
    lines.push_back(pad + "  " + KyObjectFieldVariableName(c.FieldType, c.Location) + sep +
                    std::to_string(c.Width));
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Resets the columns first, so widths from before do not linger on columns the block leaves out. A
// bad line makes the callback answer false, but the method itself still returns true.
bool TCustomGridObjectMatrix::ReadSubData(TSubDataLineSource& source, char delimiter,
                                          IKyLogSink* log) {
  SetDefaultColumns();
  ReadColumnLines(source, delimiter, log, 2, kCustomCaseInfoRecordSection, GetDescription(0, true),
                  [this](const std::vector<std::string>& values) {
                    const TKyParsedFieldVariable r = TKyObject::VariableNameToFieldType(
                        TCustomGridObjectList::StaticClass(), values[0]);
                    // A name that is no field of a row, or a field without a column in this sheet,
                    // refuses the line.
                    const int index = r.Ok ? IndexOfField(r.FieldType, r.Location) : -1;
                    if (index < 0) return false;
                    bool accepted = true;
                    // PutData stands left of the && so that it still runs after an earlier value
                    // was refused. Each further value goes to the same field, so the last accepted
                    // one stays.
                    for (std::size_t k = 1; k < values.size(); ++k)
                      accepted = Column(index)->PutData(kSOWidth, values[k]) && accepted;
                    return accepted;
                  });
  return true;
}

// ---------------------------------------------------------------------------------------
// Auxiliary DATA sections

bool TCustomGridObjectMatrix::WriteObjectList(std::ostream& out, std::string& errorText,
                                              int firstRow, bool withSheet, int lastColumn,
                                              int firstColumn, int lastRow) const {
  if (!owner_ || !owner_->Model()) {
    errorText = "The custom display " + Name() + " belongs to no case.";
    return false;
  }
  TKyGenericDataModel& model = *owner_->Model();
  TAuxWriteOptions options;
  if (withSheet) {
    // The section writer takes pointers to non-const objects, hence the cast in this const method.
    std::vector<TKyObject*> self{const_cast<TCustomGridObjectMatrix*>(this)};
    if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, self, nullptr,
                                              StaticClass()))
      return false;
  }
  const int first = firstColumn < 0 ? 0 : firstColumn;
  const int last = lastColumn < 0 ? MaxColumn() : lastColumn;
  TSGFieldList fields;
  // Sheet name and row number lead each line, as together they tell which row the cells belong to.
  fields.AddField(KyFieldTypeDataGridName, 0);
  fields.AddField(KyFieldTypeSheetRow, 0);
  for (int c = first; c <= last && c < KyCustomSheetColumns; ++c) fields.AddField(KyFieldTypeSheetCol, c);
  std::vector<TKyObject*> rows;
  for (TCustomGridObjectList* r : owner_->Rows().RowsOfSheet(this))
    if ((firstRow < 0 || r->RowNumber() >= firstRow) && (lastRow < 0 || r->RowNumber() <= lastRow))
      rows.push_back(r);
  // Has to be a named object that lives until the write below is finished, because the cells' text
  // depends on the mode. An unnamed temporary would restore the mode before the first row was
  // written.
  const TDefinitionMode definitions;
  return TCustomAuxFileData::WriteDataSection(out, model, errorText, options, rows, &fields,
                                              TCustomGridObjectList::StaticClass());
}

// Adds no handlers of its own; it passes the call on to the grid layouts' registration.
void RegisterCustomCaseInfoAuxHandlers() {
  RegisterGridLayoutAuxHandlers();
}

}  // namespace ky
