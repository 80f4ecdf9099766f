// The custom case information sheet grid: typing into an empty sheet, relative paste,
// Copy All, Delete Row over several rows, the default sheet, and garbled pastes.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/EditTestSupport.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "grids/GridTestSupport.h"
#include "network/CaseBuilder.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace custom_case_info_grid_test {

using grid_edit_support::TInstalledFrontEnd;
using grid_test_support::TGridEnvironment;

// Works the sheet grid as a user would, by typing, pasting, copying and deleting, and reads the
// outcome back from the rows stored in the sheet. The constructor makes the case and one sheet;
// SetUp then saves the global display mode, sets it to 0 and builds the grid, and TearDown drops
// the grid and puts the mode back. Tests may therefore change the mode freely, while other global
// settings they touch must be restored by the test itself. The clipboard and the answers to
// questions come from the installed front end, so a test sets them before the call that uses them.
class CustomCaseInfoGridTest : public ::testing::Test {
 protected:
  CustomCaseInfoGridTest() : ps_("Sheets") {
    info_ = CustomCaseInfoOf(&ps_);
    // Stays null when the case has no sheet information; SetUp then reports it.
    sheet_ = info_ ? info_->Sheets().Add("Sheet One") : nullptr;
  }
  void SetUp() override {
    // gtest allows no fatal assert in a constructor, so the check stands here. A null info_ leaves
    // sheet_ null as well, so this one check also covers the *info_ below.
    ASSERT_NE(sheet_, nullptr);
    saved_ = CustomCaseInfoMode;
    CustomCaseInfoMode = 0;
    grid_ = std::make_unique<TKyCustomGridObjectListGrid>(&ps_, *info_, sheet_);
    grid_->AfterConstruction();
    grid_->RefreshData();
  }
  void TearDown() override {
    // The grid was built on the case and the sheet, so it goes while both still exist.
    grid_.reset();
    CustomCaseInfoMode = saved_;
  }
  // "number:A|B|C" of every row the sheet holds.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (TCustomGridObjectList* r : info_->Rows().RowsOfSheet(sheet_)) {
      std::string line = std::to_string(r->RowNumber()) + ":";
      // MaxColumn is the index of the last column, hence the <=. A separator stands before each
      // column but the first: "1500:|hello" is an empty A and "hello" in B.
      for (int c = 0; c <= r->MaxColumn(); ++c) line += (c ? "|" : "") + r->GetCellText(c);
      out.push_back(line);
    }
    return out;
  }
  // Enters a text as the grid receives it from a user: choose the cell, set the edit text, commit.
  // Grid column 0 holds the headings, so col 1 is sheet column A, with index 0 in the stored row.
  void Type(int col, int row, const std::string& text) {
    grid_->SetCurrentCell(col, row);
    grid_->GridSetEditText(col, row, text);
    grid_->CommitEdit();
  }

  // environment_ and installed_ come before the case and the grid, so they are ready when those
  // are built and outlive them.
  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TPowerSystem ps_;
  // info_ and sheet_ are plain pointers into the case; nothing here deletes them.
  TCustomCaseInfo* info_ = nullptr;
  TCustomGridObjectMatrix* sheet_ = nullptr;
  std::unique_ptr<TKyCustomGridObjectListGrid> grid_;
  std::uint8_t saved_ = 0;
};

TEST_F(CustomCaseInfoGridTest, TypingIntoRow1500OfAnEmptySheetMakesOnlyThatRow) {
  EXPECT_EQ(grid_->RecordCount(), KyCustomSheetMinRows);
  // One more than the sheet's columns, for the heading column on the left.
  EXPECT_EQ(grid_->ColCount(), KyCustomSheetColumns + 1);
  Type(2, 1500, "hello");
  // One stored row: the empty rows above 1500 are displayed without being created.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1500:|hello"}));
  grid_->RefreshDisplay();
  EXPECT_EQ(grid_->RecordCount(), KyCustomSheetMinRows);
  // GetCellText takes row before column, the reverse of Type and SetCurrentCell.
  EXPECT_EQ(TrimBlankView(grid_->GetCellText(1500, 2)), "hello");
}

TEST_F(CustomCaseInfoGridTest, RelativePasteFillsFromTheCurrentCellAndCopyAllTakesTheUsedBlock) {
  installed_.frontEnd.Clipboard = "a\tb\r\nc\td\r\ne\tf\r\n";
  installed_.frontEnd.HasClipboardText = true;
  grid_->SetCurrentCell(3, 5);  // C5
  // The count is of cells, three lines of two.
  EXPECT_EQ(grid_->PasteCells(), 6);
  // C and D receive the pairs; A and B are empty in the row text because the columns run from A.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"5:||a|b", "6:||c|d", "7:||e|f"}));
  // The clipboard is the user's, whatever was pasted; also when nothing could be.
  EXPECT_EQ(installed_.frontEnd.Clipboard, "a\tb\r\nc\td\r\ne\tf\r\n");
  installed_.frontEnd.Clipboard = "";
  // -1 means that nothing could be pasted, as distinct from a count of cells.
  EXPECT_EQ(grid_->PasteCells(), -1);
  EXPECT_EQ(installed_.frontEnd.Clipboard, "");
  // Copy All: rows 1-7, columns A-D, no heading lines.
  Type(1, 1, "x");
  grid_->CopyAllCells();
  // Four columns give three tabs in a line, also in rows 2 to 4, which have no stored cells. The
  // last line ends in a line break too.
  EXPECT_EQ(installed_.frontEnd.Clipboard, "x\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n\t\ta\tb\r\n\t\tc\td\r\n\t\te\tf\r\n");
  // Absolute paste starts at A1.
  EXPECT_EQ(grid_->PasteCellsText("q", false), 1);
  EXPECT_EQ(Rows().front(), "1:q");
}

TEST_F(CustomCaseInfoGridTest, DeleteRowOverSeveralRowsRemovesExactlyThoseRows) {
  for (int r = 1; r <= 6; ++r) Type(1, r, "r" + std::to_string(r));
  grid_->RefreshDisplay();
  grid_->SetCurrentCell(1, 2);
  // Column, row, column, row: the block covers column 1 from row 2 to row 4.
  grid_->SetSelection({1, 2, 1, 4});
  // Queued beforehand for the question the deletion asks.
  installed_.sink.answers = {KyResultYes};
  grid_->DoDelete();
  // The rows below close up: the former rows 5 and 6 are now 2 and 3.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:r1", "2:r5", "3:r6"}));
  // Insert Row pushes the rows from the current one down.
  grid_->SetCurrentCell(1, 2);
  grid_->DoInsert();
  // No row 2 is listed, since the inserted row has no cell yet and is not stored; the others have
  // just moved down by one.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:r1", "3:r5", "4:r6"}));
}

TEST_F(CustomCaseInfoGridTest, AnUntouchedDefaultSheetGoesWhenTheWindowCloses) {
  // Clearing the sheets removes the one this grid shows, so the grid must go first.
  grid_.reset();
  info_->Sheets().Clear();
  // Asking for the sheets of a case that has none makes the default one.
  ASSERT_EQ(KyCustomSheets(*info_).size(), 1u);
  EXPECT_EQ(info_->Sheets().GetSheet(0)->Name(), KyDefaultCustomSheetName);
  KyCloseCustomCaseInfo(*info_);
  EXPECT_EQ(info_->Sheets().Count(), 0);
  // A used default sheet stays; names are never doubled.
  TCustomGridObjectMatrix* used = KyCustomSheets(*info_).front();
  // One stored cell is enough to count as used, so the next close leaves the sheet in place.
  info_->AddRowList(*used, 1)->PutData(KyFieldTypeSheetCol, "kept", 0);
  KyCloseCustomCaseInfo(*info_);
  EXPECT_EQ(info_->Sheets().Count(), 1);
  EXPECT_EQ(KyNewCustomSheet(*info_, std::string(KyDefaultCustomSheetName)), nullptr);
  // A name made of spaces alone is refused like a name already taken.
  EXPECT_EQ(KyNewCustomSheet(*info_, "  "), nullptr);
  TCustomGridObjectMatrix* second = KyNewCustomSheet(*info_, "Second");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(KyRenameCustomSheet(*info_, *second, std::string(KyDefaultCustomSheetName)));
  EXPECT_TRUE(KyRenameCustomSheet(*info_, *second, "Third"));
  EXPECT_EQ(second->Name(), "Third");
}

// Keeps the order of the list, so a moved sheet shows as a different vector.
std::vector<std::string> SheetNames(const TCustomCaseInfo& info) {
  std::vector<std::string> names;
  for (const TCustomGridObjectMatrix* sheet : info.Sheets().Sheets()) names.push_back(sheet->Name());
  return names;
}

TEST_F(CustomCaseInfoGridTest, SheetsMoveAndSaveAllSheetsReadsBackEqual) {
  info_->Sheets().Add("Two");
  TCustomGridObjectMatrix* three = info_->Sheets().Add("Three");
  // The rows run on the same three sheets, so names is the order after the moves so far: the
  // second row undoes the first. Moving a sheet to its own place succeeds, while 3 and -1 lie
  // outside the positions 0 to 2 and change nothing.
  struct TCase {
    int from, to;
    bool moved;
    std::vector<std::string> names;
  };
  const TCase cases[] = {
      {0, 2, true, {"Two", "Three", "Sheet One"}},
      {2, 0, true, {"Sheet One", "Two", "Three"}},
      {1, 1, true, {"Sheet One", "Two", "Three"}},
      {1, 3, false, {"Sheet One", "Two", "Three"}},
      {-1, 0, false, {"Sheet One", "Two", "Three"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    EXPECT_EQ(KyMoveCustomSheet(*info_, c.from, c.to), c.moved);
    EXPECT_EQ(SheetNames(*info_), c.names);
  }
  Type(3, 2, "first");
  // Quotes, a comma and angle brackets are characters the file format uses itself, so they show
  // whether the text is escaped on writing and restored on reading.
  info_->AddRowList(*three, 5)->PutData(KyFieldTypeSheetCol, "Say \"hi\", <b>", 0);
  three->SetColumnWidth(2, 120);
  // Must precede the definition below, which is linked to bus 7 when it is stored.
  test::AddTestBus(ps_, 7, test::TTestBus().Named("SEVEN"));
  info_->AddRowList(*three, 4)->PutData(KyFieldTypeSheetCol, "'Bus<KEY1>7</KEY1>' BusName 6 4 NO ", 1);
  // Change Field Data is the present mode: the file still holds definitions.
  CustomCaseInfoMode = KyCustomModeChangeData;
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(KyWriteAllCustomSheets(out, *info_, error)) << error;
  CustomCaseInfoMode = KyCustomModeDefine;

  TPowerSystem back("Back");
  // The same bus must exist here before loading. Otherwise the cell would stay a definition text
  // and differ from the "SEVEN" on the other side.
  test::AddTestBus(back, 7, test::TTestBus().Named("SEVEN"));
  TKyGenericDataModel* model = &back;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(out.str(), model, error, &log)) << error << out.str();
  EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
  TCustomCaseInfo* read = CustomCaseInfoOf(&back);
  EXPECT_EQ(SheetNames(*read), SheetNames(*info_));
  for (const TCustomGridObjectMatrix* sheet : info_->Sheets().Sheets()) {
    SCOPED_TRACE(sheet->Name());
    const TCustomGridObjectMatrix* other = read->Sheets().FindByName(sheet->Name());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetColumnWidth(2), sheet->GetColumnWidth(2));
    std::vector<std::string> want, got;
    // Row number and shown text are compared, so a variable cell agrees only if it was linked
    // again.
    for (TCustomGridObjectList* r : info_->Rows().RowsOfSheet(sheet))
      for (int c = 0; c <= r->MaxColumn(); ++c) want.push_back(std::to_string(r->RowNumber()) + r->GetCellText(c));
    for (TCustomGridObjectList* r : read->Rows().RowsOfSheet(other))
      for (int c = 0; c <= r->MaxColumn(); ++c) got.push_back(std::to_string(r->RowNumber()) + r->GetCellText(c));
    EXPECT_EQ(got, want);
  }
}

// In Change Field Data, with the setting on, plain text cells start grey; variable cells
// and the other modes keep the font colour.
TEST_F(CustomCaseInfoGridTest, PlainTextCellsAreDrawnInThePlainTextColourInChangeFieldData) {
  test::AddTestBus(ps_, 7, test::TTestBus().Named("SEVEN"));
  Type(1, 1, "words");
  Type(2, 1, "'Bus<KEY1>7</KEY1>' BusName 6 4 NO ");
  // Makes sure that column 2 really is a linked variable cell, or the colour rows below would
  // prove nothing.
  ASSERT_EQ(TrimBlankView(grid_->GetCellText(1, 2)), "SEVEN");
  TKyCustomCaseInfoSettings& settings = KyCustomCaseInfoSettings();
  // settings refers to a global object, so a copy is kept and written back at the end.
  const TKyCustomCaseInfoSettings saved = settings;
  // The qualified name calls the base class version, which gives the font colour without the
  // override under test.
  const TKyColor font = grid_->TKyDataModelStringGrid::CellFontColour(1, 1);
  // If the font were this grey itself, the cases could not tell the two colours apart.
  ASSERT_NE(font, 0x808080u);
  // Grey is expected for one combination: Change Field Data, setting on, plain cell. Each other
  // row changes one of the three conditions.
  struct TCase {
    std::uint8_t mode;
    bool use;
    int col;
    TKyColor colour;
  };
  const TCase cases[] = {
      {KyCustomModeChangeData, true, 1, 0x808080}, {KyCustomModeChangeData, true, 2, font},
      {KyCustomModeChangeData, false, 1, font},    {KyCustomModeDefine, true, 1, font},
      {KyCustomModeShowPrimary, true, 1, font},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.use ? " on " : " off ") + std::to_string(c.col));
    CustomCaseInfoMode = c.mode;
    settings.UsePlainTextColor = c.use;
    EXPECT_EQ(grid_->CellFontColour(c.col, 1), c.colour);
  }
  // What the painting takes: the plain cell grey, the enterable variable cell not.
  CustomCaseInfoMode = KyCustomModeChangeData;
  // The last case left the mode at KyCustomModeShowPrimary, so mode and setting are both given
  // again before the style is read.
  settings.UsePlainTextColor = true;
  EXPECT_EQ(grid_->CellStyle(1, 1).Text, 0x808080u);
  EXPECT_NE(grid_->CellStyle(2, 1).Text, 0x808080u);
  settings = saved;
}

TEST_F(CustomCaseInfoGridTest, GarbledClipboardTextsArePastedOrRefused) {
  // A fixed seed, so that a failing text comes up again in the next run.
  std::mt19937 random(85);
  // Rich in tabs, line breaks, quotes and angle brackets, the characters that divide cells or
  // begin a definition.
  const std::string alphabet = "ab1.\t\r\n\"'<>&-e+9 ";
  for (int i = 0; i < 1000; ++i) {
    std::string text;
    // 0 to 199 characters, the empty text included.
    const int length = static_cast<int>(random() % 200);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    grid_->SetCurrentCell(1 + static_cast<int>(random() % 300), 1 + static_cast<int>(random() % 2100));
    const int result = grid_->PasteCellsText(text, true);
    // Either -1 for a refusal or a count; the contents are not predicted here, and the loop below
    // checks where the cells went.
    EXPECT_GE(result, -1);
  }
  for (TCustomGridObjectList* r : info_->Rows().RowsOfSheet(sheet_)) {
    EXPECT_GE(r->RowNumber(), 1);
    // MaxColumn is zero-based, so it must stay below the number of columns even after pastes that
    // began far to the right.
    EXPECT_LT(r->MaxColumn(), KyCustomSheetColumns);
  }
}

}  // namespace custom_case_info_grid_test
}  // namespace ky
