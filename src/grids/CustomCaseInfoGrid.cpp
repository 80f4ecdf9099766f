// The grid of a custom case information sheet and the window's sheet commands.
#include "grids/CustomCaseInfoGrid.h"

#include <algorithm>

#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {
constexpr std::string_view kCustomCaseInfoGridSection = "CaseInfoCustom";
}  // namespace

// One instance is shared by the whole program, built on the first call. What one grid stores here,
// such as the last sheet's name, is what the next grid reads.
TKyCustomCaseInfoSettings& KyCustomCaseInfoSettings() {
  static TKyCustomCaseInfoSettings settings;
  return settings;
}

// The sheet serves twice: the base takes it as the grid's layout, and sheet_ keeps it as the key
// under which the rows are looked up in info. The grid holds info by reference and still uses it
// in the destructor, so info must outlive the grid.
TKyCustomGridObjectListGrid::TKyCustomGridObjectListGrid(TKyGenericDataModel* model, TCustomCaseInfo& info,
                                                         TCustomGridObjectMatrix* sheet, int defaultColumnWidth)
    : TKyDataModelStringGrid(defaultColumnWidth, sheet, &TCustomGridObjectList::StaticClass(), nullptr, model),
      info_(info),
      sheet_(sheet) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  NoHeaderSort = true;
  FillAllSelectedColumns = true;
  // Agrees with DeleteOneColumnData, which refuses column 0.
  DeleteColumnsFirstCol = 1;
  ColumnEditMode = 1;
}

// Pending rows are made through info_, not owned by the grid, so they have to be handed back here;
// otherwise they would stay in the case's row list after the grid is gone.
TKyCustomGridObjectListGrid::~TKyCustomGridObjectListGrid() { info_.Rows().DiscardPendingRows(sheet_); }

void TKyCustomGridObjectListGrid::ShowSheet(TCustomGridObjectMatrix* sheet) {
  // Must run before sheet_ changes, because the pending rows to drop were made for the sheet now
  // shown.
  info_.Rows().DiscardPendingRows(sheet_);
  SetRecords({});
  sheet_ = sheet;
  // The sheet is the grid's layout; without one (a sheet about to go) nothing is shown
  // until the next sheet.
  ReplaceLayout(sheet);
  if (!sheet) return;
  // A layout that already has its own columns is left alone, so widths set earlier survive
  // switching between sheets.
  if (sheet && !sheet->Customized()) SetDefaultData(*sheet);
  ApplyLayout(true);
  if (sheet) KyCustomCaseInfoSettings().LastSheetName = sheet->Name();
  RefreshDisplay();
}

// Column 0 comes first, then one column for each sheet location, so grid column c + 1 shows
// location c. Grid column 1 is location 0 (A) and grid column 28 is location 27 (AB). Code that
// turns a cursor column into a cell asks GetColumnLocation instead of subtracting 1.
void TKyCustomGridObjectListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, defaultColumnWidth_, 0, 0);
  for (int c = 0; c < KyCustomSheetColumns; ++c)
    layout.AddColumn(KyFieldTypeSheetCol, c, false, defaultColumnWidth_, 2, 6);
}

// Builds a list without gaps in which the record at index i has row number i + 1. With stored rows
// 2 and 5 it gives pending 1, row 2, pending 3 and 4, row 5, then pending rows from 6 up to the
// minimum of 2000. RowOfNumber and the deletion code count on grid row and row number being equal.
// The walk needs RowsOfSheet to answer in ascending order.
std::vector<TKyObject*> TKyCustomGridObjectListGrid::SourceRecords() {
  info_.Rows().DiscardPendingRows(sheet_);
  std::vector<TKyObject*> records;
  if (!sheet_) return records;
  for (TCustomGridObjectList* row : info_.Rows().RowsOfSheet(sheet_)) {
    while (static_cast<int>(records.size()) + 1 < row->RowNumber())
      records.push_back(info_.Rows().NewPendingRow(sheet_, static_cast<int>(records.size()) + 1));
    // A row whose number has already been passed, such as a second row numbered 5, is left out of
    // the display, since adding it would push later rows off their numbers.
    if (static_cast<int>(records.size()) + 1 == row->RowNumber()) records.push_back(row);
  }
  // Runs for a sheet without rows too, which then shows 2000 pending rows. A sheet whose last row
  // is beyond 2000 gets no padding at the end.
  while (static_cast<int>(records.size()) < KyCustomSheetMinRows)
    records.push_back(info_.Rows().NewPendingRow(sheet_, static_cast<int>(records.size()) + 1));
  return records;
}

// The plain-text colour needs the Change Field Data mode, the setting and a data cell that holds
// plain text. Anything else, including an empty cell for which FindCell gives null, falls through
// to the base's colour.
TKyColor TKyCustomGridObjectListGrid::CellFontColour(int col, int row) const {
  const TKyCustomCaseInfoSettings& settings = KyCustomCaseInfoSettings();
  if (CustomCaseInfoMode == KyCustomModeChangeData && settings.UsePlainTextColor && col >= FixedCols() &&
      row >= FixedRows()) {
    const auto* record = dynamic_cast<const TCustomGridObjectList*>(GetRecord(row));
    const TCustomGridObject* cell = record ? record->FindCell(GetColumnLocation(col)) : nullptr;
    if (dynamic_cast<const TCustomGridPlainStringObject*>(cell)) return settings.PlainTextColor;
  }
  return TKyDataModelStringGrid::CellFontColour(col, row);
}

// The order of the tests matters: the corner cell meets the column test first and is
// right-aligned, not centred like the other headings.
int TKyCustomGridObjectListGrid::CellDrawKind(int col, int row) const {
  if (col == 0) return KyAlignRight;
  if (row == 0) return KyAlignCentre;
  if (row < FixedRows()) return KyAlignLeft;
  const std::uint8_t mode = CustomCaseInfoMode;
  // In these modes cells are left-aligned whatever their field, so the field's kind is not looked
  // up.
  if (mode == 2 || mode == 3) return KyAlignLeft;
  const auto* record = dynamic_cast<const TCustomGridObjectList*>(GetRecord(row));
  const auto* cell = record ? dynamic_cast<const TCustomGridVariableObject*>(
                                  record->FindCell(GetColumnLocation(col)))
                            : nullptr;
  if (!cell) return KyAlignLeft;
  const int kind = KyFieldCapRec(cell->FieldType).Kind;
  // Numbers line up on the right; plain text and empty cells have already left with left alignment
  // above.
  return kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange ? KyAlignRight
                                                                                                   : KyAlignLeft;
}

void TKyCustomGridObjectListGrid::AddLocalMenuItems() {
  TKyDataModelStringGrid::AddLocalMenuItems();
  TKyMenuItem& m = LocalMenu();
  // The new items go directly after Delete. Because next grows with each insert, they appear in
  // the order of the calls below.
  const int at = m.IndexOf(m.Find("KYS_PMI_Delete")) + 1;
  int next = at;
  auto insert = [&](const char* key, std::function<void()> command) {
    m.Insert(next++, key, GetPmiText(kCustomCaseInfoGridSection, key), std::move(command));
  };
  insert("KYS_PMI_InsertColumn", [this] { InsertColumnAtCursor(); });
  insert("KYS_PMI_DeleteColumn", [this] { DeleteSelectedColumns(); });
  insert("KYS_PMI_DeleteCell", [this] { DeleteSelectedCells(); });
  // ShowSheetMenu is tested when the item is chosen, not when the menu is built, so the window may
  // set it after the grid exists.
  insert("KYS_PMI_CustomCaseInfoMenu", [this] {
    if (ShowSheetMenu) ShowSheetMenu();
  });
  // These two items come from the base menu; their commands are replaced so that they work on
  // sheet cells. An item the menu lacks is skipped.
  if (TKyMenuItem* copyAll = m.Find("KYS_PMI_CopyAll")) copyAll->Command = [this] { CopyAllCells(); };
  if (TKyMenuItem* paste = m.Find("KYS_PMI_Paste")) paste->Command = [this] { PasteCells(); };
}

// The base sets its options first, so the visibility and captions chosen here have the last word.
void TKyCustomGridObjectListGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  TKyMenuItem& m = LocalMenu();
  auto show = [&m](std::string_view key, bool visible) {
    if (TKyMenuItem* item = m.Find(key)) item->Visible = visible;
  };
  show("KYS_PMI_ShowDialog", false);
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", "KYS_PMI_DeleteColumn"}) show(key, true);
  if (TKyMenuItem* insert = m.Find("KYS_PMI_Insert")) insert->Caption = GetPmiText(kCustomCaseInfoGridSection, "KYS_PMI_InsertRow");
  if (TKyMenuItem* del = m.Find("KYS_PMI_Delete")) del->Caption = GetPmiText(kCustomCaseInfoGridSection, "KYS_PMI_DeleteRow");
  for (std::string_view key : {"KYS_PMI_ContourColumn", "KYS_PMI_AllYes", "KYS_PMI_AllNo", "KYS_PMI_AdvancedFilter",
                               "KYS_PMI_AdvancedSort", "KYS_PMI_DefineExpression", "KYS_PMI_GetColumnMetrics",
                               "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns"})
    show(key, false);
}

// Column and cell commands need a cursor on a data cell: a row from 1 to RecordCount and a column
// right of column 0. The base's answer on whether the menu opens is passed on unchanged.
bool TKyCustomGridObjectListGrid::PrepareLocalMenu() {
  const bool open = TKyDataModelStringGrid::PrepareLocalMenu();
  const bool onData = RecordCount() > 0 && CurrentRow() >= 1 && CurrentRow() <= RecordCount() && CurrentCol() > 0;
  for (std::string_view key : {"KYS_PMI_InsertColumn", "KYS_PMI_DeleteColumn", "KYS_PMI_DeleteCell"})
    if (TKyMenuItem* item = MenuItem(key)) item->Enabled = onData;
  if (TKyMenuItem* sheets = MenuItem("KYS_PMI_CustomCaseInfoMenu")) sheets->Visible = static_cast<bool>(ShowSheetMenu);
  return open;
}

// ---------------------------------------------------------------------------------------
// Rows, columns and cells

TCustomGridObjectList* TKyCustomGridObjectListGrid::RowOfNumber(int number) {
  if (TCustomGridObjectList* row = info_.Rows().FindRow(number, sheet_)) return row;
  if (number >= 1 && number <= RecordCount())
    if (auto* shown = dynamic_cast<TCustomGridObjectList*>(GetRecord(number))) return shown;
  return info_.Rows().NewPendingRow(sheet_, number);
}

// Makes no row object itself: the rows from the cursor on are renumbered, which leaves the
// cursor's number empty.
void TKyCustomGridObjectListGrid::DoInsert() {
  if (!sheet_ || CurrentRow() < 1) return;
  info_.Rows().ShiftRowsDown(0, CurrentRow(), sheet_);
  RefreshDisplay();
}

// Asks nothing and agrees, but has to run before the first DeleteRowData of a pass, as it resets
// the count that corrects the row numbers.
bool TKyCustomGridObjectListGrid::ConfirmDelete() {
  deletedInPass_ = 0;
  return true;
}

// Takes the row as numbered before the pass and subtracts the deletions so far. For rows 3, 4 and
// 7 it deletes numbers 3, 3 and 5. This holds only when the rows arrive from top to bottom.
bool TKyCustomGridObjectListGrid::DeleteRowData(int row) {
  if (!sheet_) return false;
  // Rows above that this pass deleted moved this one up.
  info_.Rows().DeleteRowNumber(row - deletedInPass_, sheet_);
  ++deletedInPass_;
  return true;
}

bool TKyCustomGridObjectListGrid::DeleteOneColumnData(int col) {
  if (!sheet_ || col < 1) return false;
  sheet_->DeleteColumn(GetColumnLocation(col));
  RefreshDisplay();
  return true;
}

void TKyCustomGridObjectListGrid::InsertColumnAtCursor() {
  if (sheet_ && CurrentCol() >= 1) sheet_->InsertColumn(GetColumnLocation(CurrentCol()));
  RefreshDisplay();
}

// Removes cells but leaves rows and columns in place. Headings and column 0 are kept out by
// starting at 1, and a selection reaching below the last record stops there.
void TKyCustomGridObjectListGrid::DeleteSelectedCells() {
  const TKyGridRect s = Selection();
  for (int row = std::max(s.Top, 1); row <= s.Bottom && row <= RecordCount(); ++row) {
    auto* record = dynamic_cast<TCustomGridObjectList*>(GetRecord(row));
    if (!record) continue;
    for (int col = std::max(s.Left, 1); col <= s.Right; ++col)
      if (const TCustomGridObject* cell = record->FindCell(GetColumnLocation(col))) record->RemoveCell(cell);
  }
  RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// Copy and paste

std::string TKyCustomGridObjectListGrid::CopyAllText() {
  if (!sheet_) return {};
  const int lastRow = sheet_->MaxRow();
  // MaxColumn counts locations from 0 and the grid's columns from 1, hence the + 1: a last used
  // location of 2 (C) copies grid columns 1 to 3.
  const int lastCol = std::min(sheet_->MaxColumn() + 1, ColCount() - 1);
  std::string text;
  for (int r = 1; r <= lastRow && r <= RecordCount(); ++r) {
    for (int c = 1; c <= lastCol; ++c) {
      // An empty cell still gets its tab, so the values after it keep their column when the text
      // is pasted.
      if (c > 1) text += '\t';
      text += TrimBlankView(GetCellText(r, c));
    }
    text += "\r\n";
  }
  return text;
}

void TKyCustomGridObjectListGrid::CopyAllCells() { KyGridFrontEnd().WriteClipboardText(CopyAllText()); }

// Splits the whole text first and touches the sheet only once the line count is known to fit.
// Pasting "a", an empty value and "b" from row 5, column C sets locations 2 and 4 of row 5, leaves
// location 3 as it was and answers 2 if both values are accepted.
int TKyCustomGridObjectListGrid::PasteCellsText(const std::string& text, bool relative) {
  if (!sheet_) return -1;
  const int firstRow = relative ? std::max(CurrentRow(), 1) : 1;
  const int firstLocation = relative ? std::max(GetColumnLocation(std::max(CurrentCol(), 1)), 0) : 0;
  // The lines and their values, checked before anything is set.
  std::vector<std::vector<std::string>> lines;
  std::size_t at = 0;
  // A final line end adds no line, since at then equals the text's size and the loop stops. A line
  // end of "\r\n" loses its "\r" below, or it would become part of the last value.
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    std::vector<std::string> values;
    std::size_t from = 0;
    while (true) {
      const std::size_t tab = line.find('\t', from);
      values.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    lines.push_back(std::move(values));
  }
  while (!lines.empty() && lines.back().size() == 1 && lines.back()[0].empty()) lines.pop_back();
  if (lines.empty()) return -1;
  const long long lastRow = firstRow + static_cast<long long>(lines.size()) - 1;
  // The text is refused whole if its last line would fall below the grid: three lines from row
  // 1999 need row 2001, so with 2000 rows the answer is -1.
  if (lastRow > std::max(RecordCount(), KyCustomSheetMinRows)) return -1;
  int set = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TCustomGridObjectList* row = RowOfNumber(firstRow + static_cast<int>(i));
    if (!row) continue;
    for (std::size_t k = 0; k < lines[i].size(); ++k) {
      const int location = firstLocation + static_cast<int>(k);
      // Here just the surplus of a line is dropped: four values from location 254 set 254 and 255,
      // and the next line is still pasted.
      if (location >= KyCustomSheetColumns) break;
      // An empty value leaves the present cell untouched; pasting never clears a cell.
      if (lines[i][k].empty()) continue;
      if (row->PutData(KyFieldTypeSheetCol, lines[i][k], location)) ++set;
    }
  }
  RefreshDisplay();
  return set;
}

// Answers -1 for a clipboard without text as well as for a refused text; a caller cannot tell the
// two apart.
int TKyCustomGridObjectListGrid::PasteCells() {
  std::string text;
  if (KyGridFrontEnd().ReadClipboardText(text) != TKyClipboardRead::Text) return -1;
  return PasteCellsText(text, KyCustomCaseInfoSettings().RelativePaste);
}

// ---------------------------------------------------------------------------------------
// Sheets

std::vector<TCustomGridObjectMatrix*> KyCustomSheets(TCustomCaseInfo& info) {
  if (info.Sheets().Count() == 0) info.Sheets().Add(KyDefaultCustomSheetName);
  return info.Sheets().Sheets();
}

TCustomGridObjectMatrix* KyNewCustomSheet(TCustomCaseInfo& info, std::string_view name) {
  const std::string trimmed(TrimBlankView(name));
  if (trimmed.empty() || info.Sheets().FindByName(trimmed)) return nullptr;
  return info.Sheets().Add(trimmed);
}

bool KyRenameCustomSheet(TCustomCaseInfo& info, TCustomGridObjectMatrix& sheet, std::string_view name) {
  const std::string trimmed(TrimBlankView(name));
  if (trimmed.empty()) return false;
  // Finding the sheet itself is allowed, so renaming a sheet to its present name succeeds.
  const TCustomGridObjectMatrix* other = info.Sheets().FindByName(trimmed);
  if (other && other != &sheet) return false;
  sheet.SetName(trimmed);
  return true;
}

bool KyMoveCustomSheet(TCustomCaseInfo& info, int from, int to) { return info.Sheets().Move(from, to); }

// The first section describes the sheets together, so the rows are then written with withSheet
// false and without row or column limits. Text already sent to the stream stays there when a later
// sheet fails.
bool KyWriteAllCustomSheets(std::ostream& out, TCustomCaseInfo& info, std::string& errorText) {
  if (!info.Model()) {
    errorText = "The custom displays belong to no case.";
    return false;
  }
  std::vector<TKyObject*> sheets;
  for (TCustomGridObjectMatrix* sheet : info.Sheets().Sheets()) sheets.push_back(sheet);
  if (!TCustomAuxFileData::WriteDataSection(out, *info.Model(), errorText, TAuxWriteOptions(), sheets, nullptr,
                                            TCustomGridObjectMatrix::StaticClass()))
    return false;
  for (TCustomGridObjectMatrix* sheet : info.Sheets().Sheets()) {
    out << '\n';
    if (!sheet->WriteObjectList(out, errorText, -1, false, -1, -1, -1)) return false;
  }
  return true;
}

void KyCloseCustomCaseInfo(TCustomCaseInfo& info) {
  info.Rows().DiscardPendingRows(nullptr);
  if (info.Sheets().Count() != 1) return;
  TCustomGridObjectMatrix* only = info.Sheets().GetSheet(0);
  // Goes only when it is the sole sheet, still has the default name and holds no data; renaming it
  // is enough to keep it.
  if (only && only->Name() == KyDefaultCustomSheetName && !only->HasData()) info.Sheets().DeleteSheet(only);
}

}  // namespace ky
