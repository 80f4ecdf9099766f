// The custom case information sheet grid: typing into an empty sheet, relative paste,
// Copy All, Delete Row over several rows, the default sheet, and garbled pastes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/EditTestSupport.h"
#include "grids/GridDisplayServices.h"
#include "grids/GridTestSupport.h"

namespace ky {
namespace custom_case_info_grid_test {

using grid_edit_support::TInstalledFrontEnd;
using grid_test_support::TGridEnvironment;

class CustomCaseInfoGridTest : public ::testing::Test {
 protected:
  CustomCaseInfoGridTest() : ps_("Sheets") {
    info_ = CustomCaseInfoOf(&ps_);
    sheet_ = info_ ? info_->Sheets().Add("Sheet One") : nullptr;
  }
  void SetUp() override {
    ASSERT_NE(sheet_, nullptr);
    saved_ = CustomCaseInfoMode;
    CustomCaseInfoMode = 0;
    grid_ = std::make_unique<TKyCustomGridObjectListGrid>(&ps_, *info_, sheet_);
    grid_->AfterConstruction();
    grid_->RefreshData();
  }
  void TearDown() override {
    grid_.reset();
    CustomCaseInfoMode = saved_;
  }
  // "number:A|B|C" of every row the sheet holds.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (TCustomGridObjectList* r : info_->Rows().RowsOfSheet(sheet_)) {
      std::string line = std::to_string(r->RowNumber()) + ":";
      for (int c = 0; c <= r->MaxColumn(); ++c) line += (c ? "|" : "") + r->GetCellText(c);
      out.push_back(line);
    }
    return out;
  }
  void Type(int col, int row, const std::string& text) {
    grid_->SetCurrentCell(col, row);
    grid_->GridSetEditText(col, row, text);
    grid_->CommitEdit();
  }

  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TPowerSystem ps_;
  TCustomCaseInfo* info_ = nullptr;
  TCustomGridObjectMatrix* sheet_ = nullptr;
  std::unique_ptr<TKyCustomGridObjectListGrid> grid_;
  std::uint8_t saved_ = 0;
};

TEST_F(CustomCaseInfoGridTest, TypingIntoRow1500OfAnEmptySheetMakesOnlyThatRow) {
  EXPECT_EQ(grid_->RecordCount(), KyCustomSheetMinRows);
  EXPECT_EQ(grid_->ColCount(), KyCustomSheetColumns + 1);
  Type(2, 1500, "hello");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1500:|hello"}));
  grid_->RefreshDisplay();
  EXPECT_EQ(grid_->RecordCount(), KyCustomSheetMinRows);
  EXPECT_EQ(TrimBlankView(grid_->GetCellText(1500, 2)), "hello");
}

TEST_F(CustomCaseInfoGridTest, RelativePasteFillsFromTheCurrentCellAndCopyAllTakesTheUsedBlock) {
  installed_.frontEnd.Clipboard = "a\tb\r\nc\td\r\ne\tf\r\n";
  installed_.frontEnd.HasClipboardText = true;
  grid_->SetCurrentCell(3, 5);  // C5
  EXPECT_EQ(grid_->PasteCells(), 6);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"5:||a|b", "6:||c|d", "7:||e|f"}));
  // The clipboard is the user's, whatever was pasted; also when nothing could be.
  EXPECT_EQ(installed_.frontEnd.Clipboard, "a\tb\r\nc\td\r\ne\tf\r\n");
  installed_.frontEnd.Clipboard = "";
  EXPECT_EQ(grid_->PasteCells(), -1);
  EXPECT_EQ(installed_.frontEnd.Clipboard, "");
  // Copy All: rows 1-7, columns A-D, no heading lines.
  Type(1, 1, "x");
  grid_->CopyAllCells();
  EXPECT_EQ(installed_.frontEnd.Clipboard, "x\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n\t\ta\tb\r\n\t\tc\td\r\n\t\te\tf\r\n");
  // Absolute paste starts at A1.
  EXPECT_EQ(grid_->PasteCellsText("q", false), 1);
  EXPECT_EQ(Rows().front(), "1:q");
}

TEST_F(CustomCaseInfoGridTest, DeleteRowOverSeveralRowsRemovesExactlyThoseRows) {
  for (int r = 1; r <= 6; ++r) Type(1, r, "r" + std::to_string(r));
  grid_->RefreshDisplay();
  grid_->SetCurrentCell(1, 2);
  grid_->SetSelection({1, 2, 1, 4});
  installed_.sink.answers = {KyResultYes};
  grid_->DoDelete();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:r1", "2:r5", "3:r6"}));
  // Insert Row pushes the rows from the current one down.
  grid_->SetCurrentCell(1, 2);
  grid_->DoInsert();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:r1", "3:r5", "4:r6"}));
}

TEST_F(CustomCaseInfoGridTest, AnUntouchedDefaultSheetGoesWhenTheWindowCloses) {
  grid_.reset();
  info_->Sheets().Clear();
  ASSERT_EQ(KyCustomSheets(*info_).size(), 1u);
  EXPECT_EQ(info_->Sheets().GetSheet(0)->Name(), KyDefaultCustomSheetName);
  KyCloseCustomCaseInfo(*info_);
  EXPECT_EQ(info_->Sheets().Count(), 0);
  // A used default sheet stays; names are never doubled.
  TCustomGridObjectMatrix* used = KyCustomSheets(*info_).front();
  info_->AddRowList(*used, 1)->PutData(KyFieldTypeSheetCol, "kept", 0);
  KyCloseCustomCaseInfo(*info_);
  EXPECT_EQ(info_->Sheets().Count(), 1);
  EXPECT_EQ(KyNewCustomSheet(*info_, std::string(KyDefaultCustomSheetName)), nullptr);
  EXPECT_EQ(KyNewCustomSheet(*info_, "  "), nullptr);
  TCustomGridObjectMatrix* second = KyNewCustomSheet(*info_, "Second");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(KyRenameCustomSheet(*info_, *second, std::string(KyDefaultCustomSheetName)));
  EXPECT_TRUE(KyRenameCustomSheet(*info_, *second, "Third"));
  EXPECT_EQ(second->Name(), "Third");
}

TEST_F(CustomCaseInfoGridTest, GarbledClipboardTextsArePastedOrRefused) {
  std::mt19937 random(85);
  const std::string alphabet = "ab1.\t\r\n\"'<>&-e+9 ";
  for (int i = 0; i < 1000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 200);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    grid_->SetCurrentCell(1 + static_cast<int>(random() % 300), 1 + static_cast<int>(random() % 2100));
    const int result = grid_->PasteCellsText(text, true);
    EXPECT_GE(result, -1);
  }
  for (TCustomGridObjectList* r : info_->Rows().RowsOfSheet(sheet_)) {
    EXPECT_GE(r->RowNumber(), 1);
    EXPECT_LT(r->MaxColumn(), KyCustomSheetColumns);
  }
}

}  // namespace custom_case_info_grid_test
}  // namespace ky
