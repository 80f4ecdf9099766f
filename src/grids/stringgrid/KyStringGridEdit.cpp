// The record grid's editing: which cells may be entered, toggled or coloured, the keys, the
// pending edit and its commit, the column-wide value commands, record deletion and the range
// fill. The grid never checks a value: the record's PutData decides, and the grid reads the
// cell back.
#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/KyGenericDataModel.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kKyStringGridEditSection = "KyStringGrid";

std::u16string KyStringGridEditMsg(std::string_view key) { return GetMsgText(kKyStringGridEditSection, key); }

// Any result other than Yes counts as a refusal, so callers can simply return when this is false.
bool AskYesNo(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;

}  // namespace

// ---------------------------------------------------------------------------------------
// Cell kinds

bool TKyStringGrid::IsCellEditable(int col, int row) const {
  // Mind the argument order: the cell tests and edit events here take column then row, while Cell,
  // SetCell, CellText and GetCellText take row then column. The record's own level for the field
  // is compared with the level the grid requires, so two cells of one column can differ.
  if (col < 0) return false;
  const TKyObject* record = GetRecord(row);
  if (!record) return false;
  return record->EnterAuthorityLevel(FieldTypeOfColumn(col), GetColumnLocation(col)) >= RequiredAuthorityLevel() &&
         CanEditCells() >= 1;
}

// The level must equal KyAuthorityKeyField exactly; a higher or lower level does not count, unlike
// the threshold in IsCellEditable.
bool TKyStringGrid::IsSpecialExternalCell(int col, int row) const {
  if (col < 0) return false;
  const TKyObject* record = GetRecord(row);
  return record && record->EnterAuthorityLevel(FieldTypeOfColumn(col), GetColumnLocation(col)) == KyAuthorityKeyField &&
         CanEditCells() >= 1;
}

// ForceEditable or AllowsToggleOnReadOnly is enough on its own. With both false the result comes
// down to CanEditCells() >= 1 together with cellEditable.
bool TKyStringGrid::ToggleAllowed(bool cellEditable) const {
  return ((CanEditCells() >= 1 || ForceEditable) && cellEditable) || AllowsToggleOnReadOnly() || ForceEditable;
}

// Probes the record without changing it. With requireEditable false the permission test is
// skipped, so the answer tells only what kind of field the cell holds; the HTML export uses it
// that way for its colours.
bool TKyStringGrid::IsToggleCell(int col, int row, bool requireEditable) {
  if (col < 0) return false;
  TKyObject* record = GetRecord(row);
  if (!record) return false;
  if (requireEditable && !ToggleAllowed(IsCellEditable(col, row))) return false;
  std::u16string no;
  std::u16string yes;
  bool flag = false;
  // Both forced: the record only answers whether the field toggles.
  return ToggleField(FieldTypeOfColumn(col), GetColumnLocation(col), *record, ToggleMenuText(true), no, yes, flag,
                     true, true);
}

bool TKyStringGrid::IsColorCell(int col, int row) const {
  if (col < 0) return false;
  const TKyObject* record = GetRecord(row);
  return record && record->GetFieldFlag(FieldTypeOfColumn(col), GetColumnLocation(col));
}

// The text is expanded against the record being written, once per record, so a reference such as
// the "@" and field name built by SetAllValuesToField can give a different value in each row.
bool TKyStringGrid::SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record,
                                     int location, const std::string& extra) {
  return record.PutData(fieldType, TKyObject::ExpandValueReference(record, text), extra, location);
}

// The two flags choose the action: both true only asks, one true forces that state, both false
// leaves the record to toggle. Note that Toggle takes the yes arguments before the no arguments,
// the reverse of this parameter list; swapping them would compile without complaint.
bool TKyStringGrid::ToggleField(std::uint16_t fieldType, int location, TKyObject& record, const std::string& text,
                                std::u16string& captionNo, std::u16string& captionYes, bool& flag, bool setNo,
                                bool setYes) {
  return record.Toggle(fieldType, location, setYes, setNo, flag, captionYes, captionNo, text);
}

std::string TKyStringGrid::ToggleMenuText(bool yes) {
  if (!localMenu_) return {};
  // A reference into the cache, so the lookup on the next line is stored and happens once per
  // item. A failed lookup stays null and is tried again on the next call.
  const TKyMenuItem*& item = toggleItems_[yes ? 0 : 1];
  if (!item) item = localMenu_->Find(yes ? "KYS_PMI_AllYes" : "KYS_PMI_AllNo");
  if (!item) return {};
  const std::u16string& caption = item->Caption;
  // The first 11 characters are dropped and at most 20 kept: a caption "Set all to Yes" would give
  // "Yes". A caption of 11 characters or fewer gives an empty text, which also keeps substr from
  // being called past the end.
  return caption.size() > 11 ? WideToUTF8(caption.substr(11, 20)) : std::string();
}

// ---------------------------------------------------------------------------------------
// Keys

void TKyStringGrid::GridKeyDown(int& key, int shift) {
  // Worked out afresh at each key press, before the key is handled, because DoDelete and DblClick
  // read this state afterwards.
  editingOn_ = CurrentRow() >= 1 && ModelMode() == 0 && IsCellEditable(CurrentCol(), CurrentRow()) &&
               CanEditCells() >= 1;
  if (shift & KyGridCtrlKey) {
    CtrlKeyDown = true;
    const double zoom = Zoom();
    const int lastRow = RowCount() - 1;
    const int lastCol = ColCount() - 1;
    switch (key) {
      // Up and down steps use the same factor, so one undoes the other as long as SetZoom takes
      // the value unchanged. From 100, Page Up gives 115 and the Up arrow 103.
      case kKeyPageUp: SetZoom(zoom * 1.15); break;
      case kKeyPageDown: SetZoom(zoom / 1.15); break;
      case kKeyUp: SetZoom(zoom * 1.03); break;
      case kKeyDown: SetZoom(zoom / 1.03); break;
      case kKeyEnd:
        if (shift & KyGridShiftKey) {
          // Extends the selection from its top left corner to the last cell: with 10 rows, 5
          // columns and a selection starting at column 2, row 3, the result is columns 2 to 4,
          // rows 3 to 9. The current cell is set directly and the view told last, when both
          // position and selection are in place.
          const TKyGridRect s = Selection();
          currentRow_ = lastRow;
          currentCol_ = lastCol;
          SetSelection({s.Left, s.Top, lastCol, lastRow});
          if (view_) view_->PositionChanged();
        } else {
          SetCurrentCell(lastCol, lastRow);
        }
        break;
      case kKeyHome:
        if (shift & KyGridShiftKey) {
          const TKyGridRect s = Selection();
          currentRow_ = FixedRows();
          currentCol_ = FixedCols();
          SetSelection({FixedCols(), FixedRows(), s.Right, s.Bottom});
          if (view_) view_->PositionChanged();
        } else {
          SetCurrentCell(FixedCols(), FixedRows());
        }
        break;
      default: break;
    }
    // Every key pressed with Ctrl is consumed here, also those without a case. The copy, find and
    // paste letters are acted on in GridKeyUp, which relies on CtrlKeyDown being set above.
    key = 0;
    return;
  }
  CtrlKeyDown = false;
  switch (key) {
    case kKeyTab: TabKeyHook(key, shift); break;
    case kKeyEnter:
      EnterKeyCommit();
      // The commit has just cleared the pending cell. Without this flag a text event that follows
      // Enter would record the same cell as pending again.
      SkipNextEditText = true;
      break;
    case kKeyInsert:
      if (TKyMenuItem* item = MenuItem("KYS_PMI_Insert"); item && item->Visible && item->Enabled) DoInsert();
      break;
    case kKeyDelete:
      // The order decides what Delete means. The hook comes first and ends the matter when it
      // returns true; an editable colour cell is then set to -1, the value for no colour; only
      // otherwise are records deleted, and only while the menu item is visible and enabled.
      if (DeleteKeyOnCell(CurrentCol(), CurrentRow())) {
      } else if (IsColorCell(CurrentCol(), CurrentRow()) && IsCellEditable(CurrentCol(), CurrentRow()) &&
          CanEditCells() >= 1) {
        if (TKyObject* record = GetRecord(CurrentRow()))
          SetFieldFromText(FieldTypeOfColumn(CurrentCol()), "-1", *record, GetColumnLocation(CurrentCol()), "");
        UpdateRow(CurrentRow(), -1, CurrentCol(), CurrentCol(), true);
        NotifyInvalidate();
      } else if (TKyMenuItem* item = MenuItem("KYS_PMI_Delete"); item && item->Visible && item->Enabled) {
        DoDelete();
      }
      break;
    default: break;
  }
}

void TKyStringGrid::GridKeyUp(int& key, int /*shift*/) {
  // Acts on release of the letter, in either case of its code. Any release clears the flag, and
  // the next key pressed with Ctrl sets it again.
  if (CtrlKeyDown) {
    switch (key) {
      case 67: case 99: CopySelection(); break;
      case 70: case 102:
        if (TKyMenuItem* item = MenuItem("KYS_PMI_Find"); item && item->Visible && item->Enabled) DoFind();
        break;
      case 86: case 118: DoPaste(); break;
      default: break;
    }
    CtrlKeyDown = false;
  }
  // Codes 33 to 40 cover paging, End, Home and all four arrows, so listeners hear of a keyboard
  // move once, when the key is let go.
  if (key >= kKeyPageUp && key <= kKeyDown && !quietRefresh_) NotifyGridChanged();
  // Rows count from 0 with the header, so in a grid of 8 rows this is row 7. The key is zeroed so
  // that the caller does not handle it again.
  if (AutoInsertAtEnd && key == kKeyDown && CurrentRow() == RowCount() - 1) {
    DoInsert();
    key = 0;
  }
}

void TKyStringGrid::EnterKeyCommit() {
  CommitEdit();
  NotifyInvalidate();
}

// ---------------------------------------------------------------------------------------
// The pending edit

void TKyStringGrid::GridSetEditText(int col, int row, const std::string& text) {
  // Takes typed text into the displayed cell and marks that cell as pending; the record itself is
  // not written until CommitEdit. The flag set by Enter swallows exactly one call.
  if (SkipNextEditText) {
    SkipNextEditText = false;
    return;
  }
  // The displayed cell is the only buffer for the pending text: CommitEdit reads it back from
  // there.
  SetCell(row, col, text);
  TKyObject* record = GetRecord(row);
  EditCol = col;
  EditRow = row;
  // The cell is already marked as pending at this point, so a blank the field does not accept is
  // still seen by CommitEdit, which then brings the old value back.
  if (text.empty() && record && !record->AcceptsBlankEntry(FieldTypeOfColumn(col), GetColumnLocation(col))) return;
  if (col > 0 && row > 0 && record) {
    currentCol_ = col;
    currentRow_ = row;
    // Passes the column being typed in as the second argument, where the calls made after a value
    // is stored pass -1.
    UpdateRow(row, col, col, col, true);
  }
}

// The pending cell is EditCol and EditRow, not the cell now being selected. It is committed before
// the change is announced, so listeners find the new value in the record.
void TKyStringGrid::GridSelectCell(int col, int /*row*/) {
  if (EditRow >= 1 && IsCellEditable(EditCol, EditRow)) CommitEdit();
  if (!quietRefresh_) NotifyGridChanged();
  if (Selection().Left != rememberedLeftCol_) rememberedLeftCol_ = Selection().Left;
  ShowColumnColorKey(col);
}

void TKyStringGrid::GridExit() {
  if (CommitOnExit) CommitEdit();
}

void TKyStringGrid::CommitEdit() {
  // A guard whose destructor ends the pending edit on every way out, early returns included. It
  // runs last, so EditRow and EditCol stay valid for all the steps below.
  struct TClear {
    TKyStringGrid& g;
    ~TClear() {
      g.CommitOnExit = false;
      g.EditRow = -1;
      g.EditCol = -1;
    }
  } clear{*this};
  if (!Layout() || CanEditCells() < 1) return;
  TKyObject* record = GetRecord(EditRow);
  if (!record || EditCol < FixedCols() || EditRow < 1) return;
  const std::uint16_t fieldType = FieldTypeOfColumn(EditCol);
  const int location = GetColumnLocation(EditCol);
  const std::string text = Cell(EditRow, EditCol);
  // An unaccepted blank is never sent to the record; the row is refreshed from the record instead
  // and nothing is marked as modified.
  if (text.empty() && !record->AcceptsBlankEntry(fieldType, location)) {
    UpdateRow(EditRow, -1, EditCol, EditCol, true);
    return;
  }
  // The record may refuse or reformat the text, so the cell is read back after the write and shows
  // what is really stored. The hooks follow only then, and so see record and display in agreement.
  SetFieldFromText(fieldType, text, *record, location, "");
  UpdateRow(EditRow, -1, EditCol, EditCol, true);
  SetCell(EditRow, EditCol, GetCellText(EditRow, EditCol));
  FieldChanged(EditCol, EditRow, record);
  MarkModified();
  CellEdited(EditCol, EditRow);
}

// Tests only the grid-wide permission. Whether this cell may be toggled is for the caller to
// settle first, as DblClick does through IsToggleCell.
void TKyStringGrid::ToggleCell(int col, int row) {
  if (CanEditCells() < 1 && !ForceEditable) return;
  TKyObject* record = GetRecord(row);
  if (!record) return;
  std::u16string no;
  std::u16string yes;
  bool flag = false;
  ToggleField(FieldTypeOfColumn(col), GetColumnLocation(col), *record, ToggleMenuText(true), no, yes, flag, false,
              false);
  UpdateRow(row, -1, col, col, true);
  MarkModified();
  FieldChanged(col, row, record);
  CellEdited(col, row);
  NotifyInvalidate();
}

// Returns true only when the cell should go into text editing. Toggle and colour cells are dealt
// with on the spot and return false, so no editor opens over them.
bool TKyStringGrid::DblClick() {
  if (!MouseIsDown) return false;
  const int col = CurrentCol();
  const int row = CurrentRow();
  if (IsToggleCell(col, row, true)) {
    ToggleCell(col, row);
    return false;
  }
  if (IsColorCell(col, row) && CanEditCells() >= 1) {
    // Copied into a string at once, so that the trimmed view need not outlive what Cell returned.
    // Text that is no number starts the chooser at 0, and a cancelled chooser leaves the record
    // alone.
    const std::string text(TrimBlankView(std::string_view(Cell(row, col))));
    const int current = ShortStrToIntDef(text, 0);
    if (const std::optional<int> color = KyGridFrontEnd().ChooseColor(current)) {
      if (TKyObject* record = GetRecord(row)) {
        SetFieldFromText(FieldTypeOfColumn(col), std::to_string(*color), *record, GetColumnLocation(col), "");
        UpdateRow(row, -1, col, col, true);
        MarkModified();
        FieldChanged(col, row, record);
        CellEdited(col, row);
      }
      NotifyInvalidate();
    }
    return false;
  }
  if (IsCellEditable(col, row)) {
    // F2 has no case in GridKeyDown; the call serves to work out editingOn_ and clear the Ctrl
    // state as a real key press would.
    int key = kKeyF2;
    GridKeyDown(key, 0);
    // With the item disabled, the Delete key falls through in GridKeyDown instead of removing
    // records while text is being edited.
    if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete")) del->Enabled = false;
    return editingOn_;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Column commands

void TKyStringGrid::SetColumnToAll(bool setYes, int col, bool setNo) {
  // Records sit in rows 1 to RecordCount(), below the header. FieldChanged runs for each record,
  // but CellEdited only once at the end, with row 0 standing for the whole column.
  if (CanEditCells() < 1 && !ForceEditable) return;
  const std::string text = ToggleMenuText(true);
  for (int row = 1; row <= RecordCount(); ++row) {
    TKyObject* record = GetRecord(row);
    if (!record) continue;
    std::u16string no;
    std::u16string yes;
    bool flag = false;
    ToggleField(FieldTypeOfColumn(col), GetColumnLocation(col), *record, text, no, yes, flag, setNo, setYes);
    FieldChanged(col, row, record);
  }
  CellEdited(col, 0);
  RefreshDisplay();
}

void TKyStringGrid::SetColumnAllYes() {
  SetColumnToAll(true, CurrentCol(), false);
  RefreshData();
}

void TKyStringGrid::SetColumnAllNo() {
  SetColumnToAll(false, CurrentCol(), true);
  RefreshData();
}

void TKyStringGrid::SetColumnValue(const std::string& text) {
  if (CanEditCells() < 1) return;
  // The current row's record stands for the column: its field decides whether a blank is accepted,
  // and without it nothing is asked or changed.
  const TKyObject* current = GetRecord(CurrentRow());
  if (!current) return;
  const int col = CurrentCol();
  const std::uint16_t fieldType = FieldTypeOfColumn(col);
  const int location = GetColumnLocation(col);
  if (text.empty() && !current->AcceptsBlankEntry(fieldType, location)) return;
  const std::u16string question =
      text.empty() ? KyStringGridEditMsg("KYS_Msg_ChangeallvaluesinthecolumntonewvalueofClearallvalu:2")
                   : KyStringGridEditMsg("KYS_Msg_ChangeallvaluesinthecolumntonewvalueofClearallvalu:1") + UTF8ToWide(text) + u" ?";
  if (!AskYesNo(question)) return;
  {
    // Lives for this block only, so it covers the writes and the CellEdited hook and has ended
    // before the display is refreshed.
    const TKyPutDataErrorsOff quiet;
    for (int row = 1; row <= RecordCount(); ++row) {
      TKyObject* record = GetRecord(row);
      if (!record) continue;
      SetFieldFromText(fieldType, text, *record, location, "");
      FieldChanged(col, row, record);
    }
    CellEdited(col, CurrentRow());
  }
  RefreshDisplay();
}

void TKyStringGrid::PromptSetAllValues() {
  if (CanEditCells() < 1) return;
  // An empty answer is passed on as well; SetColumnValue then asks about clearing the column, or
  // does nothing if the field takes no blank.
  SetColumnValue(InputStringBox(KyStringGridEditMsg("KYS_Msg_SetAllValuesTo"), u"", ""));
}

void TKyStringGrid::SetAllValuesToField() {
  const TKyObjectClass* cls = GetRecordClass();
  if (!cls || CanEditCells() < 1) return;
  const std::string name = KyGridFrontEnd().ChooseFieldVariableName(*cls, GetDataModel());
  // The "@" marks the text as a reference to a field, resolved for each record in
  // SetFieldFromText, so rows can receive different values.
  if (!name.empty()) SetColumnValue("@" + name);
}

void TKyStringGrid::SelectSelectionColumns() {
  const TKyGridRect s = Selection();
  // Keeps the columns and stretches the rows from 1, below the header, to the last: rows 4 to 5 of
  // a 10-row grid become rows 1 to 9.
  SetSelection({s.Left, 1, s.Right, RowCount() - 1});
}

void TKyStringGrid::SelectSelectionRows() {
  const TKyGridRect s = Selection();
  SetSelection({FixedCols(), s.Top, ColCount() - 1, s.Bottom});
}

// ---------------------------------------------------------------------------------------
// Deletion

bool TKyStringGrid::DeleteConfirmText(int count) {
  // Builds the question and also asks it; the return value is the user's answer. Without a record
  // class the name in the text is left blank.
  const TKyObjectClass* cls = GetRecordClass();
  const std::u16string text = KyStringGridEditMsg("KYS_Msg_Deleterecords:1") + UTF8ToWide(std::to_string(count)) + u" " +
                              UTF8ToWide(cls ? cls->objectName() : "") + u" " + KyStringGridEditMsg("KYS_Msg_Deleterecords:2");
  return AskYesNo(text);
}

// A failed deletion does not stop the others; it only turns the result false. The model is told
// once for the whole batch, whereas row-by-row deletion tells it after each row.
bool TKyStringGrid::DeleteRecords(std::vector<TKyObject*>& records) {
  BeforeDeleteRecords(records);
  bool all = true;
  for (TKyObject* record : records)
    if (!DeleteRecord(record)) all = false;
  if (NotifyModelAfterDelete) NotifyModelChanged(1);
  return all;
}

void TKyStringGrid::DoDelete() {
  // While a cell is being edited with text pending, Delete belongs to the text and not to the
  // records.
  if (editingOn_ && EditRow >= 1) return;
  const TKyGridRect s = Selection();
  // The selection may include the header or rows below the last record. With 12 records, rows 0 to
  // 20 become 1 to 12; a selection wholly below the records gives a count of 0, never a negative
  // one.
  const int top = std::max(s.Top, 1);
  const int bottom = std::min(s.Bottom, RecordCount());
  if (ConfirmDeletes && !DeleteConfirmText(std::max(bottom - top + 1, 0))) return;
  // This hook is asked even when ConfirmDeletes is off, and can still call the deletion off.
  if (!ConfirmDelete()) return;
  {
    const TKyBulkRecordChange deleting;
    if (DeletesRowByRow()) {
      for (int row = top; row <= bottom; ++row) {
        if (GetRecord(row)) DeleteRowData(row);
        if (NotifyModelAfterDelete) NotifyModelChanged(1);
      }
    } else {
      // The pointers are gathered before anything is deleted, since a deletion may change which
      // record a row number leads to.
      std::vector<TKyObject*> records;
      for (int row = top; row <= bottom; ++row)
        if (TKyObject* record = GetRecord(row)) records.push_back(record);
      DeleteRecords(records);
    }
    AfterDelete();
    MarkRecordsChanged();
    RefreshData();
  }
  RelinkOnelinesAfterGridChange();
  NotifyContainerForm();
}

void TKyStringGrid::DoDeleteAll() {
  // Deleting every record asks like Delete does.
  if (ConfirmDeletes && !DeleteConfirmText(RecordCount())) return;
  if (!ConfirmDelete()) return;
  DeleteAllRecords();
}

// Asks nothing itself, so callers confirm first, as DoDeleteAll does. The result is true whatever
// DeleteRecords reports.
bool TKyStringGrid::DeleteAllRecords() {
  {
    const TKyBulkRecordChange deleting;
    if (DeletesRowByRow()) {
      for (int row = 1; row <= RecordCount(); ++row) {
        if (GetRecord(row)) DeleteRowData(row);
        if (NotifyModelAfterDelete) NotifyModelChanged(1);
      }
    } else {
      std::vector<TKyObject*> records;
      for (int row = 1; row <= RecordCount(); ++row)
        if (TKyObject* record = GetRecord(row)) records.push_back(record);
      DeleteRecords(records);
    }
    MarkRecordsChanged();
  }
  RelinkOnelinesAfterGridChange();
  NotifyContainerForm();
  RefreshData();
  return true;
}

void TKyStringGrid::DeleteSelectedColumns() {
  // A copy of the selection, so the bounds stay fixed while the columns' data are deleted. Both
  // ends count: columns 2 to 4 are 3 columns.
  const TKyGridRect s = Selection();
  if (ConfirmDeletes &&
      !AskYesNo(KyStringGridEditMsg("KYS_Msg_Deletecolumns:1") + UTF8ToWide(std::to_string(s.Right - s.Left + 1)) +
                KyStringGridEditMsg("KYS_Msg_Deletecolumns:2")))
    return;
  if (!ConfirmDelete()) return;
  for (int col = s.Left; col <= s.Right; ++col) {
    DeleteOneColumnData(col);
    if (NotifyModelAfterDelete) NotifyModelChanged(1);
  }
  AfterDeleteColumns();
  MarkRecordsChanged();
  RelinkOnelinesAfterGridChange();
  NotifyContainerForm();
  RefreshData();
}

void TKyStringGrid::FillSelection() {
  if (CanEditCells() < 1) return;
  // Read once before any write, because the anchor cell can itself lie in the range being filled.
  const std::string anchor = CellText(FillAnchorRow, FillAnchorCol);
  bool yes = false;
  if (IsColorCell(FillAnchorCol, FillAnchorRow)) {
    yes = KyGridFrontEnd().ConfirmColorFill(*this, ShortStrToIntDef(std::string(TrimBlankView(std::string_view(anchor))), 0));
  } else {
    yes = AskYesNo(anchor.empty() ? KyStringGridEditMsg("KYS_Msg_Clearvaluesinselectedfields")
                                  : KyStringGridEditMsg("KYS_Msg_Changevaluesinselectedfieldstonewvalueof") + UTF8ToWide(anchor) + u"?");
  }
  if (!yes) return;
  const TKyGridRect s = Selection();
  // Without FillAllSelectedColumns only the anchor's column is filled, however wide the selection
  // is.
  const int firstCol = FillAllSelectedColumns ? s.Left : FillAnchorCol;
  const int lastCol = FillAllSelectedColumns ? s.Right : FillAnchorCol;
  BeginCellEdit();
  std::vector<int> changed;
  for (int row = std::max(s.Top, 1); row <= std::min(s.Bottom, RecordCount()); ++row) {
    TKyObject* record = GetRecord(row);
    if (!record) continue;
    for (int col = firstCol; col <= lastCol; ++col) {
      SetFieldFromText(FieldTypeOfColumn(col), anchor, *record, GetColumnLocation(col), "");
      FieldChanged(col, row, record);
    }
    // Rows are noted here and refreshed after EndCellEdit, so display work stays out of the
    // writing loop. Rows without a record are never noted.
    changed.push_back(row);
  }
  EndCellEdit();
  CellEdited(FillAnchorCol, FillAnchorRow);
  for (int row : changed) UpdateRow(row, -1, s.Left, s.Right, true);
  NotifyInvalidate();
}

}  // namespace ky
