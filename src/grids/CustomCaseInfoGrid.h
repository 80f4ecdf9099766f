// The grid of a custom case information sheet: a spreadsheet of at least 2000 rows and the
// sheet's 256 columns (A to IV). Every row number shows a row: rows the sheet has, and
// pending rows for the empty numbers, which join the sheet when a cell is stored in them.
// Rows and cells are inserted and deleted here, and text is pasted into the cells from the
// current cell (relative) or from A1; Copy All copies the used block without headings.
//
// The sheet commands of the window (new, rename, delete, the default sheet and its removal
// when it was never used) are plain functions over the case's sheets.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "grids/CustomCaseInfo.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

inline constexpr int KyCustomSheetMinRows = 2000;
inline constexpr std::string_view KyDefaultCustomSheetName = "Default Custom Case Information";

// Window settings kept while the program runs.
struct TKyCustomCaseInfoSettings {
  std::string LastSheetName;
  int Height = 400;
  int Width = 500;
  int TabPosition = 0;
  bool RelativePaste = true;
  bool UsePlainTextColor = true;
  std::uint32_t PlainTextColor = 0x808080;
};
TKyCustomCaseInfoSettings& KyCustomCaseInfoSettings();

class TKyCustomGridObjectListGrid : public TKyDataModelStringGrid {
 public:
  TKyCustomGridObjectListGrid(TKyGenericDataModel* model, TCustomCaseInfo& info, TCustomGridObjectMatrix* sheet,
                              int defaultColumnWidth = 80);
  ~TKyCustomGridObjectListGrid() override;

  TCustomGridObjectMatrix* Sheet() const { return sheet_; }
  // Shows another sheet (its layout filled with the defaults when not customised); null
  // leaves the present one without showing another.
  void ShowSheet(TCustomGridObjectMatrix* sheet);

  void SetDefaultData(TKyStringGridCust& layout) override;
  int CellDrawKind(int col, int row) const override;
  // In the Change Field Data mode plain text cells are drawn in the plain-text colour when
  // the settings ask for it.
  TKyColor CellFontColour(int col, int row) const override;
  bool AllowsToggleOnReadOnly() const override { return true; }
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;

  // ---- Rows, columns and cells ----
  void DoInsert() override;
  bool DeletesRowByRow() const override { return true; }
  // Deletes the row the grid showed at Row when the deletion began, whatever the rows
  // deleted above it in the same pass renumbered.
  bool DeleteRowData(int row) override;
  bool ConfirmDelete() override;
  bool DeleteOneColumnData(int col) override;
  void InsertColumnAtCursor();
  void DeleteSelectedCells();
  // The window's sheet menu (the local menu's Custom Case Info Menu item); unset when the
  // grid is not in the custom window, and the item is hidden.
  std::function<void()> ShowSheetMenu;

  // ---- Copy and paste ----
  // The block A1 to the last used column and row, without object type and heading lines.
  std::string CopyAllText();
  void CopyAllCells();
  // Pastes tab-separated lines into the cells from the current cell (relative) or A1.
  // Lines past the last row and values past the last column are refused; answers the
  // number of cells set, -1 when the text was refused whole (nothing set).
  int PasteCellsText(const std::string& text, bool relative);
  // The paste command: the clipboard's text (the clipboard itself is never changed).
  int PasteCells();

 protected:
  // The sheet's rows with pending rows for the empty numbers (the last reload's pending
  // rows freed first).
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TCustomCaseInfo& info_;
  TCustomGridObjectMatrix* sheet_;
  int deletedInPass_ = 0;
  TCustomGridObjectList* RowOfNumber(int number);
};

// ---- Sheets of the window ----
// The case's sheets, with the default sheet made when there is none.
std::vector<TCustomGridObjectMatrix*> KyCustomSheets(TCustomCaseInfo& info);
// A new sheet of the name; null for an empty name or one a sheet has (two sheets of one
// name could not be told apart).
TCustomGridObjectMatrix* KyNewCustomSheet(TCustomCaseInfo& info, std::string_view name);
// False for an empty name or one another sheet has.
bool KyRenameCustomSheet(TCustomCaseInfo& info, TCustomGridObjectMatrix& sheet, std::string_view name);
// Moves a sheet to another place in the case's list (a tab dropped on another).
bool KyMoveCustomSheet(TCustomCaseInfo& info, int from, int to);
// Save All Sheets: one DATA section of every sheet, then each sheet's rows after an empty
// line. False with the reason.
bool KyWriteAllCustomSheets(std::ostream& out, TCustomCaseInfo& info, std::string& errorText);
// The window closes: an only, untouched default sheet goes.
void KyCloseCustomCaseInfo(TCustomCaseInfo& info);

}  // namespace ky
