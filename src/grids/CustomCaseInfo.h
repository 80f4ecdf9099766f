// Custom case information displays: user-built sheets over the case.
//
// A sheet (object type "CustomCaseInfo") is a grid layout with a name and up to 256 columns
// (A to IV); its rows (object type "CustomCaseInfoRow") hold cells. A cell is either plain
// text or a live reference to one field of one case object (a "variable" cell), written as a
// definition text:
//   'Bus <KEY1>5</KEY1>' BusPUVolt 6 4 YES
// (the object's tagged key text in single quotes with inner quotes doubled, the field's
// variable name with ":" and the location when it is not 0, digits, decimals, and whether the
// field's unit follows the value). A variable cell shows the field's value; in the
// data-change mode a typed text goes to the object's field.
//
// One process-wide display mode (CustomCaseInfoMode) decides how cells read and take text:
// 0 define cells, 1 change field data, 2 show definitions with primary keys, 3 with
// secondary keys.
//
// Each case owns one TCustomCaseInfo: the sheet list and the row list of all sheets (rows of
// one sheet stand in increasing row-number order; numbers of one sheet are unique). The case
// tells it when an object is deleted (cells of the object go; a row left empty goes and the
// rows below move up). Rows that a grid makes for empty row numbers are pending: the row
// list keeps them apart until a cell is stored in them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/CaseWideServices.h"
#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TKyStream;
class TCustomCaseInfo;
class TCustomGridObjectMatrix;

// The first case file version that holds the sheets and rows.
inline constexpr int KyCustomSheetsFirstVersion = 70;
// Columns of a sheet: 0 (A) to 255 (IV).
inline constexpr int KyCustomSheetColumns = 256;
inline constexpr int KyCustomSheetColumnWidth = 80;

// Field types of the rows.
inline constexpr std::uint16_t KyFieldTypeSheetCol = 1134;
inline constexpr std::uint16_t KyFieldTypeSheetRow = 1135;
inline constexpr std::uint16_t KyFieldTypeDataGridName = 794;

// Display modes.
inline constexpr std::uint8_t KyCustomModeDefine = 0;
inline constexpr std::uint8_t KyCustomModeChangeData = 1;
inline constexpr std::uint8_t KyCustomModeShowPrimary = 2;
inline constexpr std::uint8_t KyCustomModeShowSecondary = 3;
// The process-wide display mode of every custom display and of reading and writing them.
extern std::atomic<std::uint8_t> CustomCaseInfoMode;

// Spreadsheet letters of a column (0 "A", 25 "Z", 26 "AA", 255 "IV").
std::string KyColumnLetters(int column);

// ---- Cells ----

class TCustomGridObject {
 public:
  explicit TCustomGridObject(int column) : Column(static_cast<std::uint8_t>(column)) {}
  virtual ~TCustomGridObject() = default;
  virtual std::string GetText() const = 0;
  virtual std::unique_ptr<TCustomGridObject> Clone() const = 0;

  std::uint8_t Column;
};

class TCustomGridPlainStringObject : public TCustomGridObject {
 public:
  TCustomGridPlainStringObject(std::string text, int column)
      : TCustomGridObject(column), Text(std::move(text)) {}
  std::string GetText() const override { return Text; }
  std::unique_ptr<TCustomGridObject> Clone() const override;

  std::string Text;
};

class TCustomGridVariableObject : public TCustomGridObject {
 public:
  TCustomGridVariableObject(TKyObject* object, int column, int decimals = 4, int digits = 6,
                            bool includeUnits = true, int location = 0, std::uint16_t fieldType = 0);

  // Sets the cell from a definition text (see the file comment; "//" starts a comment). No
  // error is reported: LinkedObject stays null when the text names no object.
  void ParseDefinition(TKyGenericDataModel* model, std::string_view text);
  // With the primary keys, or the secondary keys (primary ones when the type has none).
  std::string GetDefinitionText(bool secondaryKeys = false) const;
  // "unlinked" without an object; the definition text in modes 2 and 3; otherwise the
  // field's text with its unit when IncludeUnits is set.
  std::string GetText() const override;
  std::unique_ptr<TCustomGridObject> Clone() const override;

  std::uint16_t FieldType;
  std::int32_t FieldLocation;
  TKyObject* LinkedObject;
  bool IncludeUnits;
  std::uint8_t Digits;
  std::uint8_t Decimals;
};

// ---- Rows ----

// Opens the field chooser for a cell of a row (object, field, digits, decimals, location and
// whether units are shown) and answers the chosen values, none when cancelled. The front end
// installs it; without one a toggle of a cell changes nothing.
struct TKyCellFieldChoice {
  TKyObject* Object = nullptr;
  std::uint16_t FieldType = 0;
  int Location = 0;
  int Digits = 6;
  int Decimals = 4;
  bool IncludeUnits = true;
};
using TKyCellFieldChooser =
    std::function<std::optional<TKyCellFieldChoice>(TKyGenericDataModel* model,
                                                    const TKyCellFieldChoice& present)>;
TKyCellFieldChooser SetKyCellFieldChooser(TKyCellFieldChooser chooser);

// One row of one sheet (object type "CustomCaseInfoRow"): DataGridName (the sheet's name) and
// SheetRow are its keys; SheetCol:n is the cell of column n.
class TCustomGridObjectList : public TKyObject {
 public:
  TCustomGridObjectList(TCustomCaseInfo* owner, int rowNumber, TCustomGridObjectMatrix* sheet);
  ~TCustomGridObjectList() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TCustomCaseInfo* Owner() const { return owner_; }
  TCustomGridObjectMatrix* Sheet() const { return sheet_; }
  void SetSheet(TCustomGridObjectMatrix* sheet) { sheet_ = sheet; }
  int RowNumber() const { return rowNumber_; }
  void SetRowNumber(int number) { rowNumber_ = number; }
  bool Pending() const { return pending_; }
  void SetPending(bool pending) { pending_ = pending; }

  int CellCount() const { return static_cast<int>(cells_.size()); }
  TCustomGridObject* CellAt(int index) const;
  TCustomGridObject* FindCell(int column) const;
  // Puts the cell at its column's place (a cell there is freed first); answers the index.
  int SetCell(std::unique_ptr<TCustomGridObject> cell);
  void RemoveCell(const TCustomGridObject* cell);
  // Empty when there is no cell.
  std::string GetCellText(int column) const;
  // Removes the variable cells linked to the object; true when that left the row without
  // cells (and it had such a cell).
  bool RemoveCellsOfObject(const TKyObject* object);
  bool ReferencesObject(const TKyObject* object) const;
  // Takes pending flag, number, sheet (the sheet of the same name here) and copies of the
  // cells (variable cells find their objects again in this row's model by key).
  void AssignFrom(const TCustomGridObjectList& source);
  // Moves the cells at Column and above one column left (the cell at Column goes), or
  // right.
  void DeleteColumn(int column);
  void InsertColumn(int column);
  int MaxColumn() const;

  // ---- TKyObject ----
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int FieldLocationKind(std::uint16_t fieldType) const override;
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  std::string GetDescription(int style, bool withTypeName) const override;

  // The answer of the last PutData of a cell: the object's answer in the data-change mode.
  bool LastPutAccepted() const { return lastPutAccepted_; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  void AdoptIfPending();

  TCustomCaseInfo* owner_;
  TCustomGridObjectMatrix* sheet_;
  int rowNumber_;
  bool pending_ = false;
  bool lastPutAccepted_ = true;
  std::vector<std::unique_ptr<TCustomGridObject>> cells_;
};

// The rows of all sheets of a case.
class TCustomGridObjectListList {
 public:
  explicit TCustomGridObjectListList(TCustomCaseInfo* owner) : owner_(owner) {}
  ~TCustomGridObjectListList();
  TCustomGridObjectListList(const TCustomGridObjectListList&) = delete;
  TCustomGridObjectListList& operator=(const TCustomGridObjectListList&) = delete;

  int Count() const { return static_cast<int>(rows_.size()); }
  TCustomGridObjectList* GetRow(int index) const;
  TCustomGridObjectList* FindRow(int rowNumber, const TCustomGridObjectMatrix* sheet) const;
  // The index of the first row of the sheet whose number is at least RowNumber; the count
  // when there is none.
  int FindInsertIndex(int rowNumber, const TCustomGridObjectMatrix* sheet) const;
  // A pending row of the sheet, kept apart until a cell is stored in it.
  TCustomGridObjectList* NewPendingRow(TCustomGridObjectMatrix* sheet, int rowNumber);
  // Frees the pending rows of the sheet (all of them for null).
  void DiscardPendingRows(const TCustomGridObjectMatrix* sheet);
  // Puts the row at its place: a pending row (one of this list's) only joins; any other row
  // pushes the contiguous block of numbers from its own down by one. Takes the row.
  TCustomGridObjectList* InsertRow(std::unique_ptr<TCustomGridObjectList> row);
  // Adopts a pending row of this list.
  void InsertPendingRow(TCustomGridObjectList* row);
  // From Start on, over the sheet's rows: a row of the running number is renumbered + 1;
  // stops at the first row whose number is above the running number.
  void ShiftRowsDown(int start, int rowNumber, const TCustomGridObjectMatrix* sheet);
  // The row of that number goes; later rows of the sheet move up by one.
  void DeleteRowNumber(int rowNumber, const TCustomGridObjectMatrix* sheet);
  // Removes and frees a row this list holds (pending or not), moving later rows of its
  // sheet up when it was in the list; false, freeing nothing, for any other row.
  bool RemoveRow(const TCustomGridObjectList* row);
  void ObjectDeleted(const TKyObject* object);
  bool ReferencesObject(const TKyObject* object) const;
  // Every row of the sheet goes.
  void RemoveRowsOfSheet(const TCustomGridObjectMatrix* sheet);
  void Clear();
  std::vector<TCustomGridObjectList*> Rows() const;
  std::vector<TCustomGridObjectList*> RowsOfSheet(const TCustomGridObjectMatrix* sheet) const;

  // The rows that are not pending: int32 count, then each row.
  bool SaveToStream(TKyStream& stream, std::string* errorText) const;
  // Replaces the rows with those of the stream (sheets found by name); a damaged block
  // changes nothing and answers false with the reason.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 private:
  friend class TCustomCaseInfo;
  bool Holds(const TCustomGridObjectList* row) const;

  TCustomCaseInfo* owner_;
  std::vector<std::unique_ptr<TCustomGridObjectList>> rows_;
  std::vector<std::unique_ptr<TCustomGridObjectList>> pending_;
};

// One sheet (object type "CustomCaseInfo"): a grid layout whose record class is the row's and
// whose columns are the 256 letter columns.
class TCustomGridObjectMatrix : public TKyStringGridCust {
 public:
  TCustomGridObjectMatrix(TCustomCaseInfo* owner, std::string_view name);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TCustomCaseInfo* Owner() const { return owner_; }
  // The row-header column and the 256 letter columns of width 80.
  void SetDefaultColumns();
  bool HasData() const;
  int MaxColumn() const;
  int MaxRow() const;
  void DeleteColumn(int column);
  // Refused (false, nothing moved) when a row has a cell in the last column.
  bool InsertColumn(int column);

  // Columns whose width is not 80: "SheetCol:n" and the width.
  std::vector<std::string> WriteSubData(char delimiter, int indent) const override;
  bool ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log) override;
  // The layout record, then the name.
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText,
                   IKyLogSink* log) const override;

  // The sheet's rows as auxiliary DATA: with WithSheet the sheet's own section first; rows
  // from FirstRow to LastRow and cells from FirstColumn to LastColumn (negative: open; the
  // last column defaults to MaxColumn). Written in mode 2 (or 3 when that is the mode), so
  // variable cells are definitions.
  bool WriteObjectList(std::ostream& out, std::string& errorText, int firstRow, bool withSheet,
                       int lastColumn, int firstColumn, int lastRow) const;
  bool WriteAuxDataAll(std::ostream& out, std::string& errorText) const {
    return WriteObjectList(out, errorText, -1, true, -1, -1, -1);
  }

 private:
  TCustomCaseInfo* owner_;
};

class TCustomGridObjectMatrixList {
 public:
  explicit TCustomGridObjectMatrixList(TCustomCaseInfo* owner) : owner_(owner) {}
  ~TCustomGridObjectMatrixList();
  TCustomGridObjectMatrixList(const TCustomGridObjectMatrixList&) = delete;
  TCustomGridObjectMatrixList& operator=(const TCustomGridObjectMatrixList&) = delete;

  int Count() const { return static_cast<int>(sheets_.size()); }
  TCustomGridObjectMatrix* GetSheet(int index) const;
  // The first sheet of exactly that name.
  TCustomGridObjectMatrix* FindByName(std::string_view name) const;
  TCustomGridObjectMatrix* Add(std::string_view name);
  void DeleteByName(std::string_view name);
  // The sheet's rows go, then the sheet; false for a sheet not in the list.
  bool DeleteSheet(const TCustomGridObjectMatrix* sheet);
  void Clear();
  // Moves the sheet at From to the index To (the sheets between close up); false, moving
  // nothing, when either index is outside the list.
  bool Move(int from, int to);
  std::vector<TCustomGridObjectMatrix*> Sheets() const;

  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Reads the sheet list into new sheets (nothing changes here; see TCustomCaseInfo).
  bool ReadSheets(TKyStream& stream, int version,
                  std::vector<std::unique_ptr<TCustomGridObjectMatrix>>& sheets,
                  std::string* errorText) const;

 private:
  friend class TCustomCaseInfo;
  TCustomCaseInfo* owner_;
  std::vector<std::unique_ptr<TCustomGridObjectMatrix>> sheets_;
};

// The custom displays of one case: the sheets and the rows of all sheets. The case's data
// model owns it and asks it through IKyCustomCaseInfo.
class TCustomCaseInfo : public IKyCustomCaseInfo {
 public:
  explicit TCustomCaseInfo(TKyGenericDataModel* model);
  ~TCustomCaseInfo() override;
  TCustomCaseInfo(const TCustomCaseInfo&) = delete;
  TCustomCaseInfo& operator=(const TCustomCaseInfo&) = delete;

  TKyGenericDataModel* Model() const { return model_; }
  TCustomGridObjectMatrixList& Sheets() { return sheets_; }
  const TCustomGridObjectMatrixList& Sheets() const { return sheets_; }
  TCustomGridObjectListList& Rows() { return rows_; }
  const TCustomGridObjectListList& Rows() const { return rows_; }

  // ---- IKyCustomCaseInfo ----
  const TKyObjectClass& DisplayClass() const override { return TCustomGridObjectMatrix::StaticClass(); }
  const TKyObjectClass& RowListClass() const override { return TCustomGridObjectList::StaticClass(); }
  TKyObject* FindDisplay(std::string_view name) const override;
  TKyObject* AddDisplay(std::string_view name) override;
  bool RemoveDisplay(TKyObject* display) override;
  TKyObject* FindRowList(TKyObject& display, int number) const override;
  // A new row of that number, put in its place with InsertRow.
  TKyObject* AddRowList(TKyObject& display, int number) override;
  bool RemoveRowList(TKyObject* rowList) override;
  std::vector<TKyObject*> Displays() const override;
  std::vector<TKyObject*> RowLists() const override;
  void DropReferencesTo(const TKyObject* object) override { rows_.ObjectDeleted(object); }
  bool RefersTo(const TKyObject* object) const override { return rows_.ReferencesObject(object); }
  // The source's sheets (layouts copied) and rows (objects found again here); the present
  // ones go first.
  void CopyFrom(const IKyCustomCaseInfo& source) override;

  // The sheet list, then the row list, for files of version 70 and later (nothing before).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Both lists are read whole before anything changes: a damaged block answers false with
  // the reason and the displays stay as they were.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 private:
  TKyGenericDataModel* model_;
  TCustomGridObjectMatrixList sheets_;
  TCustomGridObjectListList rows_;
};

// The SUBDATA "ColumnInfo" handler of sheets for auxiliary files, once.
void RegisterCustomCaseInfoAuxHandlers();

}  // namespace ky
