// The record grid: the model behind every table of records the program shows.
//
// A grid never owns the records it shows. A subclass supplies them (SourceRecords); the grid
// keeps pointers to them in load order (Records), an order for them (SortIndex: row r shows
// record SortIndex(r)), the saved layout of its columns (TKyStringGridCust) and the cell
// texts it has made so far. Texts are made lazily: a row is turned into text only where it is
// seen (CellText), and a per-row cache remembers which columns hold current text.
//
// Refresh protocol: code that changes the records calls MarkRecordsChanged and then
// RefreshData, which reloads the records, applies the layout's sort again and redisplays; a
// refresh without the mark keeps the records and their order and only redisplays.
//
// The grid follows the destruction of the records it shows: a record freed before the next
// reload is never drawn again (its rows show no text) and the next refresh reloads.
//
// Everything here is plain C++; the control of the front end (grids/forms) is a view over
// it: it asks for row and column counts, widths, fonts and cell texts, and hands clicks and
// the visible area back. Without a view the grid keeps its own idea of the visible area, so
// that everything can be tested without widgets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/KyVector.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/stringgrid/KyStringGridDraw.h"
#include "objects/KyObject.h"
#include "ui/Persistent.h"

namespace ky {

class TFilter;
class TKyGenericDataModel;
class TKyStringGrid;

// The default row-header width at zoom 1.
inline constexpr int KyRowHeaderWidth = 40;
// Grids wider than this fill headers and rows column by column as they come into view.
inline constexpr int KyWideGridColumns = 128;

// Which columns of a row hold current text.
class TKyStringGridRow {
 public:
  bool IsColumnFilled(int col) const {
    return Filled && FirstFilledCol <= col && col <= LastFilledCol && col != SkippedCol;
  }

  bool Filled = false;
  int FirstFilledCol = -1;
  int LastFilledCol = -1;
  int SkippedCol = -1;
};

// A rectangle of cells (inclusive).
struct TKyGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TKyGridRect&, const TKyGridRect&) = default;
};

// The statistics of a block of cells.
struct TKyColumnStatistics {
  int MaxDecimals = 0;
  int Count = 0;
  int NonZeroCount = 0;
  double Maximum = 0;
  double Minimum = 0;
  double Sum = 0;
  double Average = 0;
  double Variance = 0;
  double StdDeviation = 0;
};

// Blank cells in statistics.
inline constexpr int KyBlanksAsZero = 0;
inline constexpr int KyBlanksIgnored = 1;

// What a text search found.
struct TKySearchResult {
  bool Found = false;
  int Row = -1;
  int Col = -1;
  // The message shown (empty when none was).
  std::u16string Message;
};

// What the front end's control does for the grid.
class IKyGridView {
 public:
  virtual ~IKyGridView() = default;
  // Row or column counts, widths, fonts or headers changed: the view rebuilds.
  virtual void GridStructureChanged() = 0;
  // Cell texts changed: the view repaints.
  virtual void GridInvalidated() = 0;
  // The caption of the window or tab the grid sits in.
  virtual std::u16string HolderCaption() const = 0;
  virtual void SetHolderCaption(const std::u16string& caption) = 0;
  // The width in pixels of a text in the grid's font.
  virtual int TextWidth(const std::string& text) const = 0;
  // How many data rows fit into the view.
  virtual int VisibleRowCount() const = 0;
  // The current cell or the scroll position moved.
  virtual void PositionChanged() {}
  // The grid changed (a redisplay that was not quiet, a copy, a new current row that other
  // grids follow): the view tells the form it sits in.
  virtual void GridChanged() {}
};

class TKyStringGrid : public IReferenceNotificationSubscriber {
 public:
  // Layout: the layout the grid shows through (not owned); null makes the grid make and own
  // one for its record class (in AfterConstruction). OwnerData is kept for subclasses.
  TKyStringGrid(int defaultColumnWidth, TKyStringGridCust* layout, void* ownerData = nullptr);
  ~TKyStringGrid() override;
  TKyStringGrid(const TKyStringGrid&) = delete;
  TKyStringGrid& operator=(const TKyStringGrid&) = delete;

  // Completes the construction once the object is whole (call it right after constructing
  // a grid): takes the record class, makes the layout when none was given, fills a layout
  // that is not customised with the grid's defaults, applies it, and marks the records
  // changed.
  virtual void AfterConstruction();

  // ---- Records ----
  int RecordCount() const { return recordCount_; }
  // The record at a load position (1..RecordCount); null outside, or when it was freed.
  TKyObject* RecordAt(int position) const;
  // The load position shown in row r (1..RecordCount); 0 outside.
  int SortIndex(int row) const { return sortIndex_.Get(row); }
  // The record shown in a row; null outside 1..RecordCount.
  virtual TKyObject* GetRecord(int row) const;
  virtual const TKyObjectClass* GetRecordClass() const = 0;
  virtual TKyGenericDataModel* GetDataModel() const { return nullptr; }
  // The row that shows the record; -1 when none does.
  int FindRecordRow(const TKyObject* record) const;
  void* OwnerData() const { return ownerData_; }
  int RecordNumberOffset = 0;

  // ---- Refresh ----
  void MarkRecordsChanged() { recordsChanged_ = true; }
  bool NeedsReload() const { return recordsChanged_ || initialLoad_; }
  void ClearInitialLoad() { initialLoad_ = false; }
  bool RecordsChanged() const { return recordsChanged_; }
  // Reloads when marked (the source's records that pass the filters, then the layout's
  // sort), then redisplays.
  virtual void RefreshData();
  // ApplyLayout, MarkRecordsChanged, RefreshData.
  virtual void RefreshDisplay();
  // The colour key of a contoured column (col > 0) in the grid's window, when that window
  // keeps one: filled with the column's colour map, header, number format, unit and range
  // values, then shown or hidden by the key's own show option. Nothing for a column without
  // contour. The base grid colours no columns.
  virtual void ShowColumnColorKey(int /*col*/) {}
  void RefreshDisplayQuiet();
  // Rebuilds rows and caption from the records as they stand.
  void UpdateDisplay();
  // The advanced filter or filter object of the layout.
  TKyObject* GetFilter() const { return layout_ ? layout_->RowFilter() : nullptr; }

  // ---- Layout and columns ----
  TKyStringGridCust* Layout() const { return layout_; }
  bool OwnsLayout() const { return ownedLayout_ != nullptr; }
  // Shows through a layout of its own with the grid's default columns: the layout it showed
  // through is about to go (it keeps the view it had until then).
  void TakeOwnLayout();
  double Zoom() const { return layout_ ? layout_->GetZoomLevel() : 1.0; }
  virtual void ApplyLayout(bool fillHeaders);
  // Fonts and row height of the grid's defaults, no columns, not customised.
  void InitCustDefaults(TKyStringGridCust& layout);
  // The grid's default columns into the layout; the base sets the control to six columns of
  // width 75 and leaves the layout.
  virtual void SetDefaultData(TKyStringGridCust& layout);
  virtual std::string DefaultFontName() const;
  virtual int DefaultFontSize() const;
  virtual int DefaultRowHeight() const;
  bool LayoutIsDefault();
  // The first column from 1 on that shows the field; -1 when none does.
  int FindColumn(std::uint16_t fieldType, int location) const;
  // 0 for column 0 and beyond the last column.
  std::uint16_t FieldTypeOfColumn(int col) const;
  // The value kind of the column's field type.
  virtual int ColumnKind(int col) const;
  // The location a cell reads (matrix columns mapped through their order).
  virtual int CellFieldLocation(int row, int col) const;
  int GetColumnLocation(int col) const;
  virtual std::u16string GetColHeader(int col) const;
  void FillColumnHeaders(int fromCol, int toCol, bool all);
  // Fits every column from 1 to its contents; the layout becomes customised.
  void AutoSizeColumns();
  // The width the column's header and cells need; with rows > 0, of its first rows only.
  int MeasureColumnWidth(int col, int rows = 0) const;
  // Widens on the control (the layout keeps its widths) every column from 1 whose header or
  // first rows do not fit: a layout's pixel widths were made for another font. Without
  // headers the cells count and each heading as the header paints it (a grid that wraps its
  // headers keeps its narrow columns, as wide as a heading's longest word).
  // The widths stay through later refreshes of the layout's columns (a paste, a solve)
  // while the layout is not customised.
  void WidenColumnsToContents(int rows, bool headers = true);
  // The width the texts of the column's first rows need, made as the view shows them.
  int MeasureCellsWidth(int col, int rows);

  // ---- Cell text ----
  // The text of one cell, made from the record (exceptions are swallowed).
  virtual std::string GetCellText(int row, int col) const;
  // Puts the cell texts of a row into the grid's cells (see the lazy filling rules).
  virtual void UpdateRow(int row, int skipCol, int firstCol, int lastCol, bool full);
  void FillRowRanges(int row, int first1, int last1, int first2, int last2);
  // The text a view draws: made first when the row's cache does not hold the column.
  const std::string& CellText(int row, int col);
  // The cell as it stands (no text is made).
  const std::string& Cell(int row, int col) const;
  void SetCell(int row, int col, std::string text);
  // Inspection, for tests and diagnostics: the row object of a row (null past the rows made).
  const TKyStringGridRow* RowObject(int row) const;
  int RowObjectCount() const { return static_cast<int>(rowObjects_.size()); }
  // 1 when the field of the row's record may be edited (also for a row without a record);
  // otherwise the record's answer (CheckValidity in the grid's model mode) with the reason.
  virtual int DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const;
  // True for the header row and for cells whose field may be edited; false with the reason.
  bool CellDisabledText(int row, int col, std::string& reason) const;
  // The number in a cell's text (a complex text's magnitude; a vector field's value in mode 1
  // or 2); 0 when the text is no number.
  virtual double GetCellValue(int row, int col, bool ascending, bool complex) const;

  // ---- The control ----
  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return 1; }
  int ColWidth(int col) const;
  // Sets a column's width on the control (until the layout is applied again).
  void SetColWidth(int col, int width);
  // The control's default column width in pixels.
  int DefaultColWidth() const { return defaultColWidth_; }
  int RowHeight() const { return rowHeight_; }
  int TextTopMargin() const { return textTopMargin_; }
  struct TFont {
    std::string Name;
    int Height = 13;  // pixels
    std::uint32_t Color = 0;
    std::uint8_t Styles = 0;
  };
  const TFont& Font() const { return font_; }
  int CurrentRow() const { return currentRow_; }
  int CurrentCol() const { return currentCol_; }
  void SetCurrentCell(int col, int row);
  const TKyGridRect& Selection() const { return selection_; }
  void SetSelection(const TKyGridRect& rect);
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int col) { leftCol_ = col; }
  int VisibleRowCount() const;
  void SetView(IKyGridView* view) { view_ = view; }
  IKyGridView* View() const { return view_; }
  // The caption shown by the window or tab the grid sits in.
  std::u16string HolderCaption() const;
  void SetHolderCaption(const std::u16string& caption);
  bool KeepCaption = false;
  bool QuietRefresh() const { return quietRefresh_; }

  // ---- Highlighted rows ----
  // Rows whose record asks for it are drawn in the highlight colour (0x00BBGGRR); none in the
  // base.
  virtual bool IsRowHighlighted(int /*row*/) const { return false; }
  std::uint32_t HighlightColor = 0x0080FFFF;

  // ---- Texts of an empty grid ----
  virtual void InitFilterCaptions();
  std::string EmptyText1;
  std::string EmptyText2;
  std::string EmptyText3;

  // ---- Behaviour ----
  // The grid's help topic (0: none).
  int HelpContext = 0;
  // The help topic of the grid's find and options dialogs (0: none).
  virtual int FindDialogHelpContext() const { return 0; }
  bool RangeSelect = true;
  bool NoHeaderSort = false;
  bool HidePanToObject = false;
  virtual bool PrefilterActive() const { return false; }
  virtual bool UsesDisplayFilter() const { return true; }
  virtual std::u16string IgnorePreFilterString() const;
  virtual int RequiredAuthorityLevel() const { return 0; }
  virtual int CanEditCells() const { return 1; }
  virtual int ModelMode() const { return 0; }
  virtual TKyObject* GetCase() const { return nullptr; }
  // The object to pan to for a row other than its record; null in the base.
  virtual TKyObject* GetSpecialKyObjectForPan(int row) const;
  virtual void GotoRecord(const TKyObject* record);
  // Called after the grid was redisplayed (not for quiet refreshes): the view tells the form
  // the grid sits in.
  virtual void NotifyGridChanged() {
    if (view_) view_->GridChanged();
  }

  // ---- Sorting ----
  // A left click on a header cell: the column's direction steps (Shift: by absolute value)
  // and the rows sort by it; column 0 gives back the load order.
  void HeaderClick(int col, bool shift, bool ctrl);
  // A left click on a row header in matrix layout: the matrix columns sort by the row.
  void RowHeaderClick(int row, bool shift);
  void SortByColumn(int col, std::uint8_t direction);
  void ResortRecords();
  void ApplyAdvancedSort();
  void SortColumnsByRecord(int row, std::uint8_t direction, bool redisplay);
  void ApplyColumnSort();
  // The class of the objects the matrix columns stand for (what the column filter and the
  // column sort test); null outside matrix layout or when no column names an object.
  const TKyObjectClass* GetMatrixColumnClass() const;
  // The column filter (null: none) taken and the matrix columns filtered again, shown.
  void SetColumnFilterAndRefresh(TKyObject* filter);
  // A column sort definition taken; with a condition it orders the matrix columns at once.
  void SetColumnSortAndRefresh(std::unique_ptr<TFilter> sort);

  // ---- Matrix layout ----
  void SetMatrixField(bool fillRows, std::uint16_t fieldType);
  bool IsMatrixLayout() const { return matrixLayout_; }
  bool MatrixRowsFilled() const { return matrixRowsFilled_; }
  std::uint16_t GetMatrixFieldType() const { return matrixFieldType_; }
  int GetMatrixFixedColumns() const { return matrixFixedColumns_; }
  int FindMatrixFixedColumns() const;
  // The first layout column of the matrix (the last one); -1 outside matrix layout.
  int FirstMatrixColumn() const;
  bool IsMatrixColumn(int col) const { return matrixLayout_ && col > matrixFixedColumns_; }
  bool IsColumnSortActive() const;
  // The number of matrix columns that pass the column filter (read), or the number of
  // matrix columns (write).
  int GetLvMatrixCols();
  void SetLvMatrixCols(int count);
  int MatrixColCount() const { return matrixColCount_; }
  // Display position -> matrix column, and its inverse (1-based).
  int MatrixColumnIndex(int position) const { return matrixColumnIndex_.Get(position); }
  int MatrixColumnOrder(int column) const { return matrixColumnOrder_.Get(column); }
  void ResizeMatrixColumnVectors();
  void RebuildMatrixColumnOrder();
  void LoadMatrixColumnObjects();
  void RefilterMatrixColumns();
  void FillMatrixRows();
  int MatrixColumnToGridColumn(int matrixCol) const;
  void SetMatrixCell(int row, int matrixCol, const std::string& text);
  virtual int MatrixRowKind(int /*row*/) const { return 0; }
  virtual void FillMatrixRow(int row, int col, int skipCol, int mode);
  virtual void FillMatrixColumns() {}
  int MatrixValueMode = 0;
  std::uint8_t MatrixSortDirection = 0;
  int SortColumnRecord() const { return sortColumnRecord_; }

  // ---- Filters, search, pan ----
  void SetFilterByName(std::string_view name);
  void ClearFilter();
  void SetUseAreaZoneFilter(bool on, bool refresh);
  bool UsesAreaZoneFilter() const { return layout_ && layout_->UseDisplayFilter(); }
  // Whether an object passes the layout's display filter and the area/zone filter.
  bool PassesFilters(const TKyObject& object) const;
  // Makes the record pass the filters (asking first when Ask); false when nothing changed.
  bool MakeRecordVisible(TKyObject* record, bool ask);
  TKySearchResult SearchText(std::string_view text, bool byColumns, bool allFields,
                             bool ignoreFilters, bool entireCells, bool matchCase);
  // Pans the open onelines to the current record's display objects; false when no oneline
  // shows it (the user is told).
  virtual bool DoPanToObject();
  // Embed/Release: the grid's form is taken into the active oneline, or released from the
  // oneline it is in. The view showing the grid carries it out (EmbedCommand) and tells
  // whether the form is embedded (FormEmbedded); without a view nothing happens.
  virtual void EmbedInOneline();

  // ---- Column metrics ----
  void ComputeColumnStatistics(int startCol, int endCol, TKyColumnStatistics& stats, int blanks,
                               bool absolute, int endRow, int startRow);
  void ColumnStatistics(int col, bool absolute, TKyColumnStatistics& stats, int blanks);
  // The lines the metrics window shows for a block.
  std::vector<std::string> ColumnMetricsLines(int startCol, int endCol, int startRow, int endRow,
                                              bool absolute, int blanks);

  // ---- Local menu (KyStringGridMenu.cpp) ----
  // The menu, built on first use (SetLocalMenuOptions runs once then).
  TKyMenuItem& LocalMenu();
  // Shows and hides the standard items for this kind of grid; overrides call the base first.
  virtual void SetLocalMenuOptions();
  // Adds a kind of grid's own items once the standard ones are built (before
  // SetLocalMenuOptions); overrides call the base first.
  virtual void AddLocalMenuItems() {}
  // Sets every item's state before the menu opens; true: the menu is shown.
  virtual bool PrepareLocalMenu();
  virtual void UpdateExtraMenuItems() {}
  // The Records submenu, where subclasses put their record commands.
  TKyMenuItem* RecordsMenu() const { return recordsMenu_; }
  TKyMenuItem* AddLocalMenuItem(std::string key, std::u16string caption, std::function<void()> command);
  TKyMenuItem* AddLocalMenuTopItem(std::string key, std::u16string caption, std::function<void()> command);
  TKyMenuItem* InsertLocalMenuItemAtDefault(std::string key, std::u16string caption,
                                            std::function<void()> command);
  // The item of a key (the first in the tree); null when the menu has none.
  TKyMenuItem* MenuItem(std::string_view key);
  // A right mouse button went down on a cell: a cell outside the selection becomes current
  // (a row header selects the row's first data cell, a header cell its column's first data
  // row); the menu is prepared. True when the menu is to open (never on the corner cell).
  bool RightMouseDown(int col, int row);
  // The row of the cell the last right click was on (0: a header cell); -1 before any.
  int RightClickRow() const { return rightClickRow_; }
  // Commands bound to items that the base leaves to subclasses.
  virtual void DoShowDialog() {}
  virtual void DoFind() {}
  virtual void DoInsert() {}
  virtual void DoInsertBefore() {}
  virtual void DoPlotColumns() {}
  virtual void DoContourColumn(int /*col*/) {}
  virtual void DoDefineExpression() {}
  virtual void DoGeoDataView() {}
  virtual void DoDirectGeoDataView() {}
  virtual void SaveAsAuxFile() {}
  virtual void SaveAsCSV() {}
  virtual void SaveSelectedAsCSV() {}
  virtual void LoadAuxFileAnyData() {}
  virtual void LoadAuxFileObjectData() {}
  // Whether the record class offers a geographic data view.
  virtual bool OffersGeographicView() const { return false; }
  bool EditAllowed() const;
  bool AllowInsertAlways = false;
  bool AllowDeleteWithRecords = false;
  bool TopLevelPlotColumns = false;
  // Plot Columns offers the Date column as the x variable "DateTime" (date and hour
  // together, chosen at first), without the Hour column.
  bool PlotsDateTime = false;
  // Column plots of the grid: the column plotted against at first (-1: the first choice),
  // and whether their option grid lists each column's field name.
  int ColumnPlotXColumn = -1;
  bool ColumnPlotFieldNames = false;
  bool SaveSelectedRecordsOnly = false;
  bool SaveSelectedColumnsOnly = false;
  int DeleteColumnsFirstCol = -1;
  TKyMenuItem* DeleteColumnsItem = nullptr;
  // Embed/Release; a kind of grid whose form is never embedded hides it.
  TKyMenuItem* EmbedItem = nullptr;

  // Selection helpers for subclasses: the records of the selected rows (all records when All
  // is set or the selection starts at row 0), and the field and location of each selected
  // column (none when the selection starts at column 0).
  void AddRecordsToVector(std::vector<TKyObject*>& records, bool all) const;
  void AddSelectedColumnFields(std::vector<std::uint16_t>& fieldTypes, std::vector<int>& locations) const;
  // The number a column plot reads from a cell: with FromRecord (or without fixed columns)
  // the record's value of the field (and for TypeName "DateTime" the value of field 775 at
  // the location added); otherwise the row number itself, and IsRowNumber is set. Valid, when
  // given, tells whether the number is one: a row without a record or a value the record
  // does not hold (or not a finite one) is not.
  double GetCellValueWithDateTime(bool& isRowNumber, std::string_view typeName, int row, bool fromRecord,
                                  std::uint16_t fieldType, int location, bool* valid = nullptr) const;

  // ---- Copy, send and text export (KyStringGridCopy.cpp) ----
  // The object type line of copied text.
  virtual std::string PasteID() const;
  int FirstCopyColumn = 1;
  // The text of a copy (lines ended by CR LF); none when the user declined the wide copy.
  std::optional<std::string> BuildCopyText(bool selection, bool withFixed, bool transpose,
                                           bool vectorize, int dataStartCol);
  // Builds the text and puts it on the clipboard (a long vectorized text may go to a file
  // instead). False when nothing was copied.
  bool CopyToClipboard(bool selection, bool withFixed, bool transpose, bool vectorize,
                       int dataStartCol);
  void CopyAll() { CopyToClipboard(false, false, false, false, 2); }
  void CopySelection();
  std::vector<bool> GetCopyColumnMask(bool selection, bool withFixed) const;
  // Sends all or the selection to a spreadsheet (target 0 or 1); ranges wider than 256
  // columns go as blocks. Answers the number of blocks sent.
  int SendToSpreadsheet(int target, bool selection, int dataStartCol, bool vectorize, bool transpose);
  // The aligned text table.
  void SaveAsText(std::ostream& out, bool selectionOnly);
  // The Copy/Send Special choice carried out: the dialog's copy options apply to this copy
  // only (the options are restored afterwards); MakeDefault keeps them.
  struct TCopySendSpecial {
    bool Selection = false;
    int Destination = 0;  // 0 clipboard, 1 and 2 the two spreadsheet kinds
    int HeadingStyle = 0;  // 0 normal headings, 1 variable names
    bool IncludeHeadings = true;
    bool IncludeObjectName = true;
    bool Transpose = false;
    bool Vectorize = false;
    int DataStartCol = 2;
  };
  void CopySendSpecial(const TCopySendSpecial& choice);
  static void MakeCopyDefaults(const TCopySendSpecial& choice);
  // The Copy/Send Special dialog and Print belong to the front end (the view sets them).
  std::function<void()> CopySendSpecialCommand;
  std::function<void()> PrintCommand;
  std::function<void()> EmbedCommand;
  std::function<bool()> FormEmbedded;
  // Why the current cell may not be edited, shown in a message box.
  void ShowWhyDisabled();
  virtual std::u16string GetPrintTitle() const { return {}; }

  // ---- HTML export (KyStringGridHtml.cpp) ----
  // The grid as an HTML table (the selected block, or every column and record), cell texts
  // escaped, limit, toggle and enterable cells in their colours.
  std::string BuildHtmlTable(const TKyHtmlTableFormat& format, bool selectionOnly);
  // The Save As HTML command: format dialog, file, the selection question, the file written
  // safely. False when nothing was written.
  bool SaveAsHtml();

  // ---- Paste (KyStringGridPaste.cpp) ----
  // Reads the clipboard and checks (DoPaste false: the first three lines) or pastes it.
  bool ReadClipboardForPaste(bool doPaste, int& pasted, int& notPasted, std::u16string& reason);
  bool PasteData(bool doPaste, int& pasted, int& notPasted, const std::vector<std::string>& lines,
                 std::u16string& reason);
  bool MatchPasteColumns(const std::vector<std::string>& headings, std::vector<std::string>& matched);
  // A pasted heading that names no field: a matrix grid maps its own column headers to their
  // field and location (false, both 0, in the others).
  virtual bool MatrixCellSource(std::string_view heading, std::uint16_t& fieldType, int& location) const;
  int PasteFieldIndex(std::uint16_t fieldType, int location) const;
  const TSGFieldList& PasteFields() const { return pasteFields_; }
  bool Pasting() const { return pasting_; }
  // The paste command: pastes and logs the outcome.
  void DoPaste();
  // Whether the pasted columns hold every required field of the class (2) or not (0).
  int PasteKeyFieldsState = 0;
  // The record a pasted line addresses; called once with no values to learn whether the
  // columns identify records at all (Found). The base finds nothing.
  virtual TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                    std::string& reason, bool& created, bool& found);
  // A paste that writes records begins with BeforePaste and ends with AfterPaste, also when
  // no line was taken (pasted 0), so that a batch the first begins the second ends.
  virtual void BeforePaste() {}
  // A record the paste made that refused to stay (ValidateNewObject) goes; nothing in the
  // base.
  virtual void DiscardPastedRecord(TKyObject* /*record*/) {}
  virtual void AfterPaste(int pasted, int created);
  // The values of the last paste that its records did not take (read-only, not enterable in
  // this mode, refused), each named in the log with its reason.
  int DroppedPasteValues() const { return droppedValues_; }

  // ---- Editing (KyStringGridEdit.cpp) ----
  bool IsCellEditable(int col, int row) const;
  bool IsSpecialExternalCell(int col, int row) const;
  bool IsToggleCell(int col, int row, bool requireEditable);
  // Whether a toggle cell of this grid may be toggled, given whether the cell itself is editable.
  bool ToggleAllowed(bool cellEditable) const;
  bool IsColorCell(int col, int row) const;
  virtual bool AllowsToggleOnReadOnly() const { return false; }
  virtual bool SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record,
                                int location, const std::string& extra);
  virtual bool ToggleField(std::uint16_t fieldType, int location, TKyObject& record,
                           const std::string& text, std::u16string& captionNo,
                           std::u16string& captionYes, bool& flag, bool setNo, bool setYes);
  virtual void BeginCellEdit() {}
  virtual void EndCellEdit() {}
  virtual void FieldChanged(int /*col*/, int /*row*/, TKyObject* /*record*/) {}
  virtual void CellEdited(int /*col*/, int /*row*/) {}
  virtual void MarkModified() {}
  virtual void TabKeyHook(int& /*key*/, int /*shift*/) {}
  // Delete on the cell: true when the grid handled it (the delete command then does not run).
  virtual bool DeleteKeyOnCell(int /*col*/, int /*row*/) { return false; }
  // Told after the current cell moved.
  virtual void CurrentCellChanged(int /*col*/, int /*row*/) {}
  // Key codes are the program's virtual keys (13 Enter, 33-40 paging and arrows, 45 Insert,
  // 46 Delete, 67 C, 70 F, 86 V, 113 F2); shift holds KyGridShiftKey, KyGridCtrlKey, KyGridAltKey.
  void GridKeyDown(int& key, int shift);
  void GridKeyUp(int& key, int shift);
  void EnterKeyCommit();
  // The in-place editor reported the cell's text.
  void GridSetEditText(int col, int row, const std::string& text);
  // Another cell is being selected: commits a pending edit.
  void GridSelectCell(int col, int row);
  void CommitEdit();
  // The editor is being shown: GridExit commits while set.
  void MarkEditorShown() { CommitOnExit = true; }
  void GridExit();
  void ToggleCell(int col, int row);
  // A double click on the current cell: toggles, picks a colour or starts the editor. True
  // when the editor is to open.
  bool DblClick();
  // Whether in-place editing is on for the current cell (GridKeyDown sets it).
  bool EditingOn() const { return editingOn_; }
  void SetEditingOn(bool on) { editingOn_ = on; }
  std::string ToggleMenuText(bool yes);
  void SetZoom(double zoom);
  int EditCol = -1;
  int EditRow = -1;
  bool CommitOnExit = false;
  bool SkipNextEditText = false;
  bool CtrlKeyDown = false;
  bool AutoInsertAtEnd = false;
  bool ForceEditable = false;
  bool MouseIsDown = false;
  // The shift bits (KyGridShiftKey ...) of the last mouse press in the grid.
  int MouseDownShift = 0;

  // ---- Column commands ----
  virtual void SetColumnToAll(bool setYes, int col, bool setNo);
  void SetColumnAllYes();
  void SetColumnAllNo();
  void SetColumnValue(const std::string& text);
  void PromptSetAllValues();
  void SetAllValuesToField();
  void SelectSelectionColumns();
  void SelectSelectionRows();

  // ---- Deletion and range fill ----
  void DoDelete();
  void DoDeleteAll();
  virtual bool DeleteAllRecords();
  virtual bool DeleteRecords(std::vector<TKyObject*>& records);
  void DeleteSelectedColumns();
  void FillSelection();
  // The drag-fill handle of the current cell: offered with range selection over one cell. A
  // press on it at an enterable data cell anchors the fill (false elsewhere); the release
  // fills the selection from the anchor when it spans several rows (or, with
  // FillAllSelectedColumns, several columns) and clears the anchor. True when the fill ran
  // (it asks first).
  bool FillHandleOffered() const;
  bool BeginFill(int col, int row);
  bool EndFill();
  virtual bool DeleteConfirmText(int count);
  virtual bool ConfirmDelete() { return true; }
  virtual bool DeletesRowByRow() const { return false; }
  virtual bool DeleteRowData(int /*row*/) { return false; }
  virtual void BeforeDeleteRecords(std::vector<TKyObject*>& /*records*/) {}
  virtual bool DeleteRecord(TKyObject* /*record*/) { return false; }
  virtual void AfterDelete() {}
  virtual void AfterDeleteColumns() {}
  virtual bool DeleteOneColumnData(int /*col*/) { return false; }
  virtual void NotifyModelChanged(int /*kind*/) {}
  virtual void NotifyContainerForm() {}
  bool ConfirmDeletes = true;
  bool NotifyModelAfterDelete = true;
  bool FillAllSelectedColumns = false;
  int FillAnchorCol = -1;
  int FillAnchorRow = -1;

  // ---- Drawing (KyStringGridDraw.cpp) ----
  // How a cell is to be painted (texts of rows not yet filled are made first). Failures are
  // swallowed: a cell that cannot be judged is plain.
  TKyCellStyle CellStyle(int col, int row);
  // The alignment of a cell's text: numbers and row numbers right, headers centred.
  virtual int CellDrawKind(int col, int row) const;
  // The text colour a cell starts from before the drawing rules colour it (the font colour).
  virtual TKyColor CellFontColour(int col, int row) const;
  // A column's hint: the record class's description of its field (placeholders expanded),
  // else its header; empty for a column without a field.
  std::u16string GetColHint(int col) const;
  // The hint shown over a cell (NearBorder: the pointer is at a border that may be dragged):
  // over a data cell that is not used, or with hints off or at a border, the reason it is
  // not; over a header cell the column's hint. Wrapped in balanced lines; empty for none.
  std::u16string CellHint(int col, int row, bool nearBorder);
  // A colour a cell's value asks for (a contour colour); -1 for none.
  virtual int GetCellColor(int /*col*/, int /*row*/) const { return -1; }
  // The sort marker of a header cell: its direction and level (-1 for a plain sort); false
  // when the column is not sorted.
  bool SortMarkerOf(int col, int& direction, int& level) const;
  bool IsSortColumn(int col) const;
  // Listing grids never mark selected headers.
  virtual bool IsListingGrid() const { return false; }
  // The grid-wide disabled state: every cell answers the reason while it is set.
  bool GetGridDisabled(std::string& text) const;
  void SetGridDisabled(bool disabled, const std::string& text);
  // The control is enabled (a disabled control paints in the inactive colours).
  bool Enabled = true;
  int SortMarkerWidth() const;
  // The header texts wrapped to their columns (when the options say so) and the height of
  // the header row that shows the tallest; Width measures a text in the grid's font.
  std::vector<std::string> HeaderLines(int col, const std::function<int(const std::string&)>& width);
  // The room a column's heading text has in a section of the width: 2 pixels from either
  // edge, beside the sort triangle of a sorted column and the key tag (shown when it fits).
  int HeadingRoom(int col, int width, const std::function<int(const std::string&)>& textWidth);
  // The width a column needs for its heading as the header paints it: its longest word when
  // headings wrap, else its whole text, with what shares its section.
  int MeasureHeadingWidth(int col, const std::function<int(const std::string&)>& textWidth);
  int UpdateHeaderRowHeight(const std::function<int(const std::string&)>& width);
  int HeaderRowHeight() const { return headerRowHeight_ > 0 ? headerRowHeight_ : rowHeight_; }
  int HeaderLineCount = 1;
  // A field dragged over the header: the position a drop inserts at and the column dragged.
  int DropColumn = -1;
  int DragColumn = -1;
  // A failed paint is recovered later (never inside the paint): set by subclasses.
  bool RecoverOnDrawError = false;
  bool RelinkPending() const { return relinkPending_; }
  // Refreshes a grid whose paint failed; called by the view after painting.
  void RecoverAfterPaint();

  // ---- Column mouse actions and zoom (KyStringGridColumns.cpp) ----
  // Column 0 = columns may be added, removed and moved; 1 = display options only; 2 = the
  // column set is fixed.
  int ColumnEditMode = 0;
  bool NoColumnResize = false;
  // A column border dragged or fitted: the width (at least 8 pixels) and the layout's width
  // at zoom 1; the layout is marked modified.
  void ResizeColumn(int col, int width);
  // Fields inserted at a column, each at the same index (the last ends up first).
  void AddFieldsAtColumn(const std::vector<std::pair<std::uint16_t, int>>& fields, int col);
  // A header dropped at DropColumn: the dragged column moves there (nothing when it is its
  // own place or before the first movable column). True when it moved.
  bool DropDraggedColumn(int dragColumn, int dropColumn);
  void RemoveDraggedColumn();
  void EndHeaderDrag();
  // The decimals of the selected numeric columns one up or down; false (a beep) when the
  // first numeric column of the selection would go negative or there is none.
  bool IncreaseDecimals();
  bool DecreaseDecimals();

  // Writes a log line of the grid.
  virtual void LogMessage(const std::u16string& text, int level);

  // ---- IReferenceNotificationSubscriber ----
  void ElementFreed(TKyPersistentObject* controller) override;

 protected:
  // The records of the grid's source in load order, before the filters; the base RefreshData
  // keeps those that pass PassesFilters.
  virtual std::vector<TKyObject*> SourceRecords() = 0;
  // Replaces the records (load order) and makes the order the identity.
  void SetRecords(const std::vector<TKyObject*>& records);
  void NotifyStructure();
  void NotifyInvalidate();
  // Shows through another layout (not owned), the grid's own layout dropped.
  void ReplaceLayout(TKyStringGridCust* layout);

  // The column width given at construction (at zoom 1); in matrix layout the width of the
  // matrix columns.
  int defaultColumnWidth_;

 private:
  void ShowEmptyGrid();
  void UpdateCaption();
  void ApplyVisualState();
  void CaptureVisualState();
  void FollowRecords(bool follow);
  void RebuildRowOfRecord() const;
  std::u16string FilterNote() const;
  void EnsureCells(int row);
  std::vector<std::string>& CellRow(int row);

  TKyStringGridCust* layout_;
  std::unique_ptr<TKyStringGridCust> ownedLayout_;
  void* ownerData_;
  IKyGridView* view_ = nullptr;
  const TKyObjectClass* recordClass_ = nullptr;

  // Records.
  int recordCount_ = 0;
  std::vector<TKyObject*> records_;  // 1-based: entry 0 unused
  TKyIVector sortIndex_{0, true};
  std::unordered_multimap<const TKyPersistentObject*, int> followed_;
  mutable std::vector<int> rowOfRecord_;
  mutable bool rowOfRecordStale_ = true;
  std::vector<std::unique_ptr<TKyStringGridRow>> rowObjects_;
  std::vector<std::vector<std::string>> cells_;

  // Refresh.
  bool recordsChanged_ = true;
  bool initialLoad_ = true;
  bool quietRefresh_ = false;

  // Control.
  int colCount_ = 6;
  int rowCount_ = 2;
  int fixedCols_ = 1;
  std::vector<int> colWidths_;
  // The widths WidenColumnsToContents gave, unzoomed, by the column's field and location.
  struct TWidenedColumn {
    std::uint16_t FieldType = 0;
    int Location = 0;
    int Width = 0;
  };
  std::vector<TWidenedColumn> widenedColumns_;
  int defaultColWidth_ = 75;
  int rowHeight_ = 14;
  int textTopMargin_ = 1;
  TFont font_;
  int currentRow_ = 0;
  int currentCol_ = 0;
  TKyGridRect selection_{1, 1, 1, 1};
  int topRow_ = 1;
  int leftCol_ = 1;
  int rememberedLeftCol_ = -1;
  std::u16string baseCaption_;
  std::u16string holderCaption_;

  // Matrix layout.
  bool matrixLayout_ = false;
  bool matrixRowsFilled_ = false;
  std::uint16_t matrixFieldType_ = 0;
  int matrixFixedColumns_ = 0;
  int matrixColCount_ = 0;
  int visibleMatrixCols_ = -1;
  TKyIVector matrixColumnIndex_{0, true};
  TKyIVector matrixColumnOrder_{0, true};
  std::vector<TKyObject*> matrixColumns_;  // 1-based: entry 0 unused
  int sortColumnRecord_ = 0;

  // Menu, paste and editing.
  void BuildLocalMenu();
  std::unique_ptr<TKyMenuItem> localMenu_;
  // The local menu's "all yes" and "all no" items, found once per menu (a cell's style asks
  // for their text at every paint); BuildLocalMenu lets them go.
  std::array<const TKyMenuItem*, 2> toggleItems_{};
  TKyMenuItem* recordsMenu_ = nullptr;
  TSGFieldList pasteFields_;
  // A pasted value a record did not take: its column, its line of the pasted text (from 1)
  // and why.
  struct TPasteDrop {
    int Column = 0;
    int Line = 0;
    std::string Reason;
  };
  // Writes the line's values into the record in the writing order; what it does not take
  // (and does not hold already) goes to Drops.
  void PasteRecordValues(TKyObject& record, const std::vector<std::string>& values,
                         const std::vector<std::string>& headings, const std::vector<int>* order,
                         std::vector<TPasteDrop>& drops);
  // One log line per column and reason, with the lines of the first values.
  void LogPasteDrops(const std::vector<std::string>& headings, const std::vector<TPasteDrop>& drops);
  int droppedValues_ = 0;
  // The grid column each pasted heading was matched to (-1: none), and the rows of the
  // records during a paste (made when first asked for).
  std::vector<int> pasteColumns_;
  std::unordered_multimap<const TKyObject*, int> pasteRows_;
  // Why the last paste took nothing at all, in words for the log (empty: it took lines).
  std::u16string pasteRefusal_;
  bool pasting_ = false;
  bool editingOn_ = false;
  int rightClickRow_ = -1;
  bool gridDisabled_ = false;
  std::string gridDisabledReason_;
  int headerRowHeight_ = 0;
  bool relinkPending_ = false;
  bool StepDecimals(int step);
};

// Shift-state bits of the grid's key and mouse handlers.
inline constexpr int KyGridShiftKey = 1;
inline constexpr int KyGridAltKey = 2;
inline constexpr int KyGridCtrlKey = 4;

}  // namespace ky
