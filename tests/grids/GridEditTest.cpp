// Editing a grid without widgets: the local menu's item states, the pending edit and its
// commit, the keys, the column value commands, deletion through the model and the range
// fill, and the process flags that must come back on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "grids/EditTestSupport.h"
#include "objects/ModeFlags.h"

namespace ky {
namespace grid_edit_test {

using namespace grid_edit_support;
using grid_test_support::TGridEnvironment;

class GridEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Add(1, "One", 1.01);
    model_.Add(2, "Two", 1.02);
    model_.Add(3, "Three", 1.03);
    grid_ = std::make_unique<TEditGrid>(&model_);
    grid_->AfterConstruction();
    grid_->RefreshData();
  }
  // Types a text into a cell and commits it with Enter, after which the editor reports its
  // text once more.
  void Type(int col, int row, const std::string& text) {
    // The order matters: the cell is made current, the text becomes the pending edit, and Enter
    // commits it. The last call repeats the text as the editor does after Enter; it uses up
    // SkipNextEditText, so the next text a test types counts again.
    grid_->SetCurrentCell(col, row);
    grid_->GridSetEditText(col, row, text);
    // The key goes in a variable because the handler takes it by reference and sets it to 0 when
    // it consumes it.
    int key = 13;
    grid_->GridKeyDown(key, 0);
    grid_->GridSetEditText(col, row, text);
  }
  // The row must be one that holds a record, 1 to 3 here, because the pointer from GetRecord is
  // dereferenced without a check. The reference ends with the record, so it must not be kept
  // across a deletion.
  TEditRecord& Record(int row) { return static_cast<TEditRecord&>(*grid_->GetRecord(row)); }

  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TEditModel model_;
  // Declared after model_ and so destroyed before it, which keeps the model alive for as long as
  // the grid points to it.
  std::unique_ptr<TEditGrid> grid_;
};

// ---- Local menu ----

TEST_F(GridEditTest, LocalMenuStatesFollowRecordsAndEditing) {
  struct TState {
    bool visible;
    bool enabled;
  };
  // Prepares the menu and copies the item states into a map. The copy lets a test compare states
  // later, when the same items have already been changed by another PrepareLocalMenu.
  auto states = [&](TKyStringGrid& grid) {
    grid.PrepareLocalMenu();
    std::map<std::string, TState> s;
    for (const char* key : {"KYS_PMI_CopyAll", "KYS_PMI_CopySelection", "KYS_PMI_SendAlltoExcel",
                            "KYS_PMI_SendSelectiontoOpenOfficeCalc", "KYS_PMI_Find", "KYS_PMI_SaveAs",
                            "KYS_PMI_Delete", "KYS_PMI_DeleteAll", "KYS_PMI_Insert", "KYS_PMI_Records"}) {
      const TKyMenuItem* item = grid.MenuItem(key);
      EXPECT_NE(item, nullptr) << key;
      // EXPECT_NE does not stop the test, so a missing item is skipped here instead of being
      // dereferenced; the later at() on its key then throws.
      if (item) s[key] = {item->Visible, item->Enabled};
    }
    return s;
  };
  // A second model and grid, so that the case without records leaves the fixture's three records
  // alone.
  TEditModel empty;
  TEditGrid none(&empty);
  none.AfterConstruction();
  none.RefreshData();
  none.MenuItem("KYS_PMI_Insert")->Visible = true;  // a grid that inserts
  const auto noRecords = states(none);
  for (const char* key : {"KYS_PMI_CopyAll", "KYS_PMI_CopySelection", "KYS_PMI_SendAlltoExcel",
                          "KYS_PMI_SendSelectiontoOpenOfficeCalc", "KYS_PMI_Find", "KYS_PMI_SaveAs",
                          "KYS_PMI_Delete", "KYS_PMI_DeleteAll"})
    EXPECT_FALSE(noRecords.at(key).enabled) << key;
  // Inserting needs no existing record, so it stays enabled where copying, finding, saving and
  // deleting are not.
  EXPECT_TRUE(noRecords.at("KYS_PMI_Insert").enabled);
  // The Records submenu holds only separators and the hidden pan item.
  EXPECT_FALSE(noRecords.at("KYS_PMI_Records").visible);

  grid_->SetCurrentCell(1, 1);
  const auto withRecords = states(*grid_);
  for (const char* key : {"KYS_PMI_CopyAll", "KYS_PMI_SendAlltoExcel", "KYS_PMI_SaveAs", "KYS_PMI_Delete"})
    EXPECT_TRUE(withRecords.at(key).enabled) << key;
  // One visible item of its own is enough to make the Records submenu appear, although it was
  // hidden for the empty grid above.
  grid_->AddLocalMenuItem("Mine", u"Mine", [] {});
  grid_->PrepareLocalMenu();
  EXPECT_TRUE(grid_->MenuItem("KYS_PMI_Records")->Visible);

  // In Run mode nothing is inserted or deleted.
  SetRunMode(true);
  // The states are taken while Run mode is on and checked after it is off. The mode is not part of
  // the grid, so left on it would reach whatever runs next.
  const auto running = states(*grid_);
  SetRunMode(false);
  EXPECT_FALSE(running.at("KYS_PMI_Insert").enabled);
  EXPECT_FALSE(running.at("KYS_PMI_Delete").enabled);
}

TEST_F(GridEditTest, ToggleItemsCarryTheFieldsCaptionsAndTheCornerOpensNoMenu) {
  const int selected = grid_->Column(KyFieldTypeSelected);
  // A right click answers true when the menu may open, and it first moves the current cell to the
  // one clicked, since the column commands work on the current column.
  EXPECT_TRUE(grid_->RightMouseDown(selected, 2));
  EXPECT_EQ(grid_->CurrentCol(), selected);
  EXPECT_EQ(WideToUTF8(grid_->MenuItem("KYS_PMI_AllYes")->Caption), "Toggle All &Yes");
  EXPECT_TRUE(grid_->MenuItem("KYS_PMI_AllNo")->Visible);
  EXPECT_EQ(grid_->ToggleMenuText(true), "&Yes");
  // On a column that is no Yes/No field the same two items change roles: the first stays but is
  // disabled, the second is hidden.
  EXPECT_TRUE(grid_->RightMouseDown(grid_->Column(kVolt), 1));
  EXPECT_FALSE(grid_->MenuItem("KYS_PMI_AllYes")->Enabled);
  EXPECT_FALSE(grid_->MenuItem("KYS_PMI_AllNo")->Visible);
  EXPECT_FALSE(grid_->RightMouseDown(0, 0));
}

// ---- Cell editing ----

TEST_F(GridEditTest, CommitWritesThroughTheRecordAndShowsWhatItKept) {
  // The text "abc" is no number, so the commit runs but the record keeps 1.02. The cell is then
  // written from the record again, in the column's format of eight characters with three decimals,
  // so the typed text does not stay on show.
  const int volt = grid_->Column(kVolt);
  Type(volt, 2, "abc");
  EXPECT_DOUBLE_EQ(Record(2).volt, 1.02);
  EXPECT_EQ(grid_->Cell(2, volt), "   1.020");
  // An EditRow of -1 means that no edit is pending.
  EXPECT_EQ(grid_->EditRow, -1);
  // One notice, although Type reports the text twice: the report after Enter must not count as a
  // second edit.
  ASSERT_EQ(grid_->cellEdited.size(), 1U);
  // Enter committed: the next edit-text notice is ignored once.
  grid_->GridSetEditText(volt, 2, "9");
  // Traced: "9" is pending, Enter writes 9 and raises SkipNextEditText, "8" is thrown away and
  // lowers the flag. The record therefore still holds 9 and nothing is pending.
  int enter = 13;
  grid_->GridKeyDown(enter, 0);
  EXPECT_TRUE(grid_->SkipNextEditText);
  grid_->GridSetEditText(volt, 2, "8");
  EXPECT_FALSE(grid_->SkipNextEditText);
  EXPECT_EQ(grid_->EditRow, -1);
  EXPECT_DOUBLE_EQ(Record(2).volt, 9);
  grid_->GridSetEditText(volt, 2, "1.5");
  // Moving to another cell commits the pending 1.5 just as Enter would; without this a user who
  // clicks away would lose the typed value.
  grid_->GridSelectCell(1, 1);
  EXPECT_DOUBLE_EQ(Record(2).volt, 1.5);
  // An emptied field that refuses empty text is restored; one that accepts it is emptied.
  Type(volt, 3, "");
  // The record is untouched and the cell is filled from it again, so the two agree after the
  // refusal.
  EXPECT_DOUBLE_EQ(Record(3).volt, 1.03);
  EXPECT_EQ(grid_->Cell(3, volt), "   1.030");
  Type(grid_->Column(kName), 3, "");
  EXPECT_EQ(Record(3).name, "");
  // "@" takes another field of the same record.
  Type(grid_->Column(kKVolt), 1, "@BusPUVolt");
  // Record 1 has a voltage of 1.01, and the field named after the "@" is read from the same
  // record, so kV becomes 1.01.
  EXPECT_DOUBLE_EQ(Record(1).kv, 1.01);
}

TEST_F(GridEditTest, CellKindsFollowTheAuthorityLevels) {
  // The model demands 1000: the key (10) and kV (100) cannot be entered, the key is external.
  EXPECT_TRUE(grid_->IsCellEditable(grid_->Column(kVolt), 1));
  EXPECT_FALSE(grid_->IsCellEditable(grid_->Column(kKVolt), 1));
  EXPECT_FALSE(grid_->IsCellEditable(grid_->Column(kNumber), 1));
  EXPECT_TRUE(grid_->IsSpecialExternalCell(grid_->Column(kNumber), 1));
  // Row 0 is the header and has no record, so it cannot be edited even in a column that can.
  EXPECT_FALSE(grid_->IsCellEditable(grid_->Column(kVolt), 0));
  EXPECT_TRUE(grid_->IsColorCell(grid_->Column(kColor), 1));
  EXPECT_TRUE(grid_->IsToggleCell(grid_->Column(KyFieldTypeSelected), 1, true));
  EXPECT_FALSE(grid_->IsToggleCell(grid_->Column(kVolt), 1, false));
  // A field can be entered when its own level reaches the one the model demands: kV has 100, which
  // fails against 1000 and passes against 100.
  model_.level = 100;
  EXPECT_TRUE(grid_->IsCellEditable(grid_->Column(kKVolt), 1));
  grid_->SetDataModel(nullptr);
  // Without a model the grid falls back on a fixed level, and no cell can be edited because there
  // is no record behind it.
  EXPECT_EQ(grid_->RequiredAuthorityLevel(), KyNoModelAuthorityLevel);
  EXPECT_FALSE(grid_->IsCellEditable(grid_->Column(kVolt), 1));
}

TEST_F(GridEditTest, KeysZoomCommitAndDelete) {
  for (int i = 0; i < 5; ++i) {
    // Set anew in each round, since the handler turns a consumed key into 0 and the next call
    // would otherwise pass 0.
    int key = 33;
    grid_->GridKeyDown(key, KyGridCtrlKey);
    EXPECT_EQ(key, 0);  // consumed
  }
  // The steps multiply: five of 1.15 from a zoom of 1 give about 2.011. The step down divides by
  // 1.03, not by 1.15, which gives about 1.953, so one step down does not undo one step up.
  EXPECT_NEAR(grid_->Zoom(), std::pow(1.15, 5), 1e-12);
  int down = 40;
  grid_->GridKeyDown(down, KyGridCtrlKey);
  EXPECT_NEAR(grid_->Zoom(), std::pow(1.15, 5) / 1.03, 1e-12);
  // Ctrl+C acts on release.
  grid_->SetCurrentCell(2, 1);
  int c = 67;
  grid_->GridKeyDown(c, KyGridCtrlKey);
  // Key down alone must leave the clipboard empty; the copy is made by GridKeyUp below.
  EXPECT_FALSE(installed_.frontEnd.HasClipboardText);
  c = 67;
  grid_->GridKeyUp(c, KyGridCtrlKey);
  // The copied text has three lines: the record type, the column heading and the cell, here for
  // column 2 and row 1.
  EXPECT_EQ(installed_.frontEnd.Clipboard, "EditRecord\r\nName\r\nOne\r\n");
  // Releasing the key clears the flag even though the shift state passed in still contains Ctrl.
  EXPECT_FALSE(grid_->CtrlKeyDown);
  // Delete on a colour cell writes "-1"; elsewhere the Delete command runs when visible.
  Record(1).color = 255;
  grid_->SetCurrentCell(grid_->Column(kColor), 1);
  int del = 46;
  grid_->GridKeyDown(del, 0);
  EXPECT_EQ(Record(1).color, -1);
  // Clearing a colour is an edit of one cell and not a deletion, so no question is asked.
  EXPECT_TRUE(installed_.sink.boxes.empty());
  grid_->SetCurrentCell(grid_->Column(kVolt), 1);
  // The key is set again because the first press may have turned it into 0.
  del = 46;
  grid_->GridKeyDown(del, 0);  // the Delete item is hidden in the base menu
  EXPECT_TRUE(installed_.sink.boxes.empty());
  EXPECT_EQ(model_.records.size(), 3U);
}

TEST_F(GridEditTest, DoubleClickTogglesOnceOrPicksAColourOrOpensTheEditor) {
  const int selected = grid_->Column(KyFieldTypeSelected);
  grid_->SetCurrentCell(selected, 2);
  // The double click arrives while the button is down. The toggle must happen once only: a second
  // one would put the field back to No and add a second pair to fieldChanged.
  grid_->MouseIsDown = true;
  EXPECT_FALSE(grid_->DblClick());
  EXPECT_TRUE(Record(2).GetSelected());
  // The pairs in both lists are column first, then row.
  EXPECT_EQ(grid_->fieldChanged, (std::vector<std::pair<int, int>>{{selected, 2}}));
  EXPECT_EQ(grid_->cellEdited, (std::vector<std::pair<int, int>>{{selected, 2}}));
  grid_->SetCurrentCell(grid_->Column(kColor), 3);
  Record(3).color = 4;
  // The colour was written straight into the record, so the row is refreshed before the double
  // click; the picker then starts from 4.
  grid_->UpdateRow(3, -1, 0, grid_->ColCount() - 1, true);
  installed_.frontEnd.chosenColor = 255;
  EXPECT_FALSE(grid_->DblClick());
  EXPECT_EQ(installed_.frontEnd.colorAsked, std::vector<int>{4});
  EXPECT_EQ(Record(3).color, 255);
  grid_->SetCurrentCell(grid_->Column(kVolt), 1);
  // True leaves the double click to the cell editor, while toggling and picking a colour answer
  // false because they have done the work themselves.
  EXPECT_TRUE(grid_->DblClick());
  EXPECT_FALSE(grid_->MenuItem("KYS_PMI_Delete")->Enabled);
}

// ---- Column commands ----

TEST_F(GridEditTest, AllYesSetsEveryRecordWhateverTheSelection) {
  const int selected = grid_->Column(KyFieldTypeSelected);
  grid_->SetCurrentCell(selected, 2);
  grid_->PrepareLocalMenu();
  // The current cell is in row 2 only, yet all three records are set.
  grid_->SetColumnAllYes();
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(Record(row).GetSelected()) << row;
  EXPECT_EQ(grid_->fieldChanged.size(), 3U);
  // Each record reports its change, but the column reports one edit, with row 0 standing for the
  // whole column. This is checked before SetColumnAllNo, which adds notices of its own.
  EXPECT_EQ(grid_->cellEdited, (std::vector<std::pair<int, int>>{{selected, 0}}));
  grid_->SetColumnAllNo();
  for (int row = 1; row <= 3; ++row) EXPECT_FALSE(Record(row).GetSelected()) << row;
}

TEST_F(GridEditTest, SetAllValuesAsksAndCopiesEachRecordsOwnField) {
  grid_->SetCurrentCell(grid_->Column(kVolt), 1);
  installed_.sink.answers = {KyResultNo};
  grid_->SetColumnValue("5");
  // The question shows the text as typed, and answering No leaves the record at 1.01.
  EXPECT_EQ(BoxTexts(installed_.sink).back(), "Change all values in the column to new value of 5 ?");
  EXPECT_DOUBLE_EQ(Record(1).volt, 1.01);
  installed_.sink.answers = {KyResultYes};
  grid_->SetColumnValue("5");
  for (int row = 1; row <= 3; ++row) EXPECT_DOUBLE_EQ(Record(row).volt, 5) << row;
  // Set All Values To Field with V: every record its own V.
  grid_->SetCurrentCell(grid_->Column(kKVolt), 1);
  // Lowers the demanded level to that of the kV field, so that its column can be entered.
  model_.level = 100;
  Record(2).volt = 2.5;
  installed_.frontEnd.fieldName = "BusPUVolt";
  installed_.sink.answers = {KyResultYes};
  grid_->SetAllValuesToField();
  // Records 1 and 3 have 5 from the fill above and record 2 was given 2.5. The differing kV values
  // show that each record is read for itself, not the current one for all.
  EXPECT_DOUBLE_EQ(Record(1).kv, 5);
  EXPECT_DOUBLE_EQ(Record(2).kv, 2.5);
  // An empty text on a field that refuses it ends without a question.
  grid_->SetCurrentCell(grid_->Column(kVolt), 1);
  // Counted beforehand, so that the check shows no box was added by the refused empty text.
  const std::size_t asked = installed_.sink.boxes.size();
  grid_->SetColumnValue("");
  EXPECT_EQ(installed_.sink.boxes.size(), asked);
  // The error flag is back on.
  EXPECT_TRUE(ShowPutDataErrors.load());
}

TEST_F(GridEditTest, SetAllValuesCancelledAsksToClearAFieldThatMayBeEmpty) {
  grid_->SetCurrentCell(grid_->Column(kName), 1);
  installed_.sink.answers = {KyResultYes};
  grid_->PromptSetAllValues();  // the input box is cancelled
  // A cancelled input box gives no text. As the name may be empty, the command then offers to
  // clear the column, and Yes does so in every record.
  EXPECT_EQ(BoxTexts(installed_.sink).back(), "Clear all values in the column?");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Record(row).name, "") << row;
}

TEST_F(GridEditTest, FindGoesToTheChosenRecord) {
  grid_->PrepareLocalMenu();
  EXPECT_TRUE(grid_->MenuItem("KYS_PMI_Find")->Visible);
  // The choice is an index from 0 into the records offered, so 2 is the third record and, below
  // the header, row 3.
  installed_.frontEnd.chosenObject = 2;
  grid_->DoFind();
  EXPECT_EQ(installed_.frontEnd.offered, 3U);
  EXPECT_EQ(grid_->CurrentRow(), 3);
}

TEST_F(GridEditTest, SelectRowsAndColumnsSpanTheGrid) {
  grid_->SetSelection({2, 2, 3, 3});
  grid_->SelectSelectionRows();
  // Corners are given as left, top, right, bottom. The row span starts at column 1 and the column
  // span at row 1, so the fixed column and the header stay out of both.
  EXPECT_EQ(grid_->Selection(), (TKyGridRect{1, 2, grid_->ColCount() - 1, 3}));
  // Set again because SelectSelectionRows has widened the selection.
  grid_->SetSelection({2, 2, 3, 3});
  grid_->SelectSelectionColumns();
  EXPECT_EQ(grid_->Selection(), (TKyGridRect{2, 1, 3, grid_->RowCount() - 1}));
}

TEST_F(GridEditTest, SelectionHelpersAndThePlotsCellValues) {
  std::vector<TKyObject*> records;
  grid_->SetSelection({2, 2, 3, 3});
  grid_->AddRecordsToVector(records, false);
  EXPECT_EQ(records, (std::vector<TKyObject*>{grid_->GetRecord(2), grid_->GetRecord(3)}));
  records.clear();
  // A selection that touches the header means whole columns, so it yields three records although
  // only row 1 is inside it.
  grid_->SetSelection({0, 0, 3, 1});  // from the header row: all records
  grid_->AddRecordsToVector(records, false);
  EXPECT_EQ(records.size(), 3U);
  std::vector<std::uint16_t> fields;
  std::vector<int> locations;
  grid_->AddSelectedColumnFields(fields, locations);
  EXPECT_TRUE(fields.empty());  // the selection starts at column 0
  grid_->SetSelection({2, 1, 3, 1});
  grid_->AddSelectedColumnFields(fields, locations);
  // Columns 2 and 3 give their field types in column order.
  EXPECT_EQ(fields, (std::vector<std::uint16_t>{kName, kVolt}));
  bool rowNumber = false;
  // The fourth argument chooses between the field's value and the row number, and rowNumber tells
  // the caller which of them it got: 1.02 from the record, or 2 for the row.
  EXPECT_DOUBLE_EQ(grid_->GetCellValueWithDateTime(rowNumber, "", 2, true, kVolt, 0), 1.02);
  EXPECT_FALSE(rowNumber);
  EXPECT_DOUBLE_EQ(grid_->GetCellValueWithDateTime(rowNumber, "", 2, false, kVolt, 0), 2);
  EXPECT_TRUE(rowNumber);
  // A row without a record gives no number to plot.
  bool valid = false;
  // The last argument is optional. It starts false and is written on both calls, so a plot can
  // tell a real number from a row with no record.
  grid_->GetCellValueWithDateTime(rowNumber, "", 2, true, kVolt, 0, &valid);
  EXPECT_TRUE(valid);
  grid_->GetCellValueWithDateTime(rowNumber, "", 99, true, kVolt, 0, &valid);
  EXPECT_FALSE(valid);
}

// ---- Deletion and fill ----

TEST_F(GridEditTest, DeleteAsksDeletesThroughTheModelAndReloads) {
  // Unlike AddRecordsToVector, a deletion does not read the header row as all records: rows 0 to 2
  // count as two.
  grid_->SetSelection({1, 0, 1, 2});  // the header row counts for nothing
  installed_.sink.answers = {KyResultNo};
  grid_->DoDelete();
  EXPECT_EQ(BoxTexts(installed_.sink).back(), "Delete 2 EditRecord record(s)?");
  EXPECT_EQ(model_.records.size(), 3U);
  installed_.sink.answers = {KyResultYes};
  // The selection survived the No, so the same two records are deleted now, and RecordCount shows
  // that the grid has reloaded from the model.
  grid_->DoDelete();
  EXPECT_EQ(model_.records.size(), 1U);
  EXPECT_EQ(grid_->RecordCount(), 1);
  // The records went while the diagram windows were told to wait, and the flag is down after.
  EXPECT_EQ(grid_->deletesInBulk, 2);
  EXPECT_FALSE(KyBulkRecordChangeActive());
  // Delete All asks too; without ConfirmDeletes nothing is asked.
  grid_->ConfirmDeletes = false;
  // ConfirmDeletes is off from here, so the number of boxes must not grow while the last record
  // goes.
  const std::size_t asked = installed_.sink.boxes.size();
  grid_->DoDeleteAll();
  EXPECT_EQ(installed_.sink.boxes.size(), asked);
  EXPECT_TRUE(model_.records.empty());
}

TEST_F(GridEditTest, DeleteAllAsksLikeDelete) {
  installed_.sink.answers = {KyResultNo};
  grid_->DoDeleteAll();
  EXPECT_EQ(BoxTexts(installed_.sink).back(), "Delete 3 EditRecord record(s)?");
  EXPECT_EQ(model_.records.size(), 3U);
}

TEST_F(GridEditTest, DeleteRecordsTriesAllAndAnswersFalseWhenOneFails) {
  model_.records[1]->undeletable = true;
  // Raw pointers are collected first, because deleting shrinks model_.records while the call is
  // still going through them. The entries of deleted records must not be used afterwards.
  std::vector<TKyObject*> all{model_.records[0].get(), model_.records[1].get(), model_.records[2].get()};
  EXPECT_FALSE(grid_->DeleteRecords(all));
  // Record 2 refuses, yet record 3 is still tried; only the result tells the caller that something
  // was left.
  EXPECT_EQ(grid_->deleteCalls, 3);
  ASSERT_EQ(model_.records.size(), 1U);
  EXPECT_EQ(model_.records[0]->number, 2);
}

TEST_F(GridEditTest, FlagsComeBackWhenAHookThrows) {
  grid_->throwOnDelete = true;
  grid_->ConfirmDeletes = false;
  grid_->SetSelection({1, 1, 1, 1});
  // The exception must reach the caller, and the bulk flag must be lowered on the way out. The
  // flag belongs to the process, so left up it would hold for other grids too.
  EXPECT_THROW(grid_->DoDelete(), std::runtime_error);
  EXPECT_FALSE(KyBulkRecordChangeActive());
  EXPECT_THROW(grid_->DoDeleteAll(), std::runtime_error);
  EXPECT_FALSE(KyBulkRecordChangeActive());
  // A record whose PutData throws in a column fill.
  class TThrowingGrid : public TEditGrid {
   public:
    using TEditGrid::TEditGrid;
    // Throws before writing, so the exception comes from the middle of the fill, at a point where
    // the grid has turned ShowPutDataErrors off.
    bool SetFieldFromText(std::uint16_t, const std::string&, TKyObject&, int, const std::string&) override {
      throw std::runtime_error("write failed");
    }
  };
  TThrowingGrid throwing(&model_);
  throwing.AfterConstruction();
  throwing.RefreshData();
  throwing.SetCurrentCell(throwing.Column(kVolt), 1);
  // Without the Yes the fill would stop at the question and never reach the write.
  installed_.sink.answers = {KyResultYes};
  EXPECT_THROW(throwing.SetColumnValue("2"), std::runtime_error);
  EXPECT_TRUE(ShowPutDataErrors.load());
}

TEST_F(GridEditTest, FillWritesTheAnchorIntoRecordRowsOnly) {
  const int volt = grid_->Column(kVolt);
  // Brings the cell texts of row 1 up to date, as the question below quotes the anchor cell's
  // text.
  grid_->UpdateRow(1, -1, 0, grid_->ColCount() - 1, true);
  grid_->FillAnchorCol = volt;
  grid_->FillAnchorRow = 1;
  grid_->SetSelection({volt, 1, volt, 10});  // past the last record
  installed_.sink.answers = {KyResultYes};
  grid_->FillSelection();
  // The value is quoted with its column padding, which is why there are four blanks before 1.010.
  EXPECT_EQ(BoxTexts(installed_.sink).back(), "Change values in selected fields to new value of    1.010?");
  for (int row = 1; row <= 3; ++row) EXPECT_DOUBLE_EQ(Record(row).volt, 1.01) << row;
  // Rows 4 to 10 have no record and are passed over; the anchor's own row is written like the
  // others. The three changes end in a single edit notice that names the anchor.
  EXPECT_EQ(grid_->fieldChanged.size(), 3U);
  EXPECT_EQ(grid_->cellEdited, (std::vector<std::pair<int, int>>{{volt, 1}}));
  // An empty anchor asks before clearing.
  const int name = grid_->Column(kName);
  // Cell and record are both emptied so that they agree. FillAnchorRow is still 1 from the first
  // fill.
  grid_->SetCell(1, name, "");
  Record(1).name.clear();
  grid_->FillAnchorCol = name;
  grid_->SetSelection({name, 1, name, 3});
  installed_.sink.answers = {KyResultYes};
  grid_->FillSelection();
  EXPECT_EQ(BoxTexts(installed_.sink).back(), "Clear values in selected fields?");
  EXPECT_EQ(Record(3).name, "");
  // A colour anchor shows its colour; No stops the fill.
  const int color = grid_->Column(kColor);
  Record(1).color = 255;
  grid_->UpdateRow(1, -1, 0, grid_->ColCount() - 1, true);
  grid_->FillAnchorCol = color;
  grid_->SetSelection({color, 1, color, 3});
  // A colour is confirmed through the front end, which can show it, and not through a message box.
  // The refusal leaves record 2 at -1, the value of a cell without a colour.
  installed_.frontEnd.confirmFill = false;
  grid_->FillSelection();
  EXPECT_EQ(installed_.frontEnd.colorFills, std::vector<int>{255});
  EXPECT_EQ(Record(2).color, -1);
}

}  // namespace grid_edit_test
}  // namespace ky
