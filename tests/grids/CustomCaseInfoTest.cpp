// Custom case information sheets: column letters, cells typed in the four display modes
// (what each mode makes of a text, who may enter a cell, what a double click does), the
// definition text of a variable cell with doubled quotes, row insertion and deletion, a
// deleted case object taking its cells, and the sheets and rows in the native case file and
// in auxiliary files; damaged sheet blocks change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/CustomCaseInfo.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "grids/GridTestSupport.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace custom_case_info_test {

using namespace grid_test_support;

// Stores texts in sheet cells through PutData, without a grid, and checks what became of them: a
// plain cell, a variable cell linked to a field of a case object, or a write to that field. Which
// one it is depends on the global CustomCaseInfoMode at the time of the call, so tests put a TMode
// guard around the calls. The fixture supplies two buses, an interface and one sheet; Row fetches
// or makes a row, and BusDefinition writes the text that links a cell to a bus. Later tests carry
// the sheets into a second case by copy, stream or auxiliary text, where a link is found again by
// the object's key.
constexpr std::uint16_t kSheetCol = KyFieldTypeSheetCol;

// The display mode for the duration.
class TMode {
 public:
  // The present mode is taken in the initializer, before the body overwrites it.
  explicit TMode(std::uint8_t mode) : saved_(CustomCaseInfoMode.load()) { CustomCaseInfoMode = mode; }
  // Guards may be nested: they are destroyed in reverse order, so each puts back what it found,
  // also when a failed assert leaves the test early.
  ~TMode() { CustomCaseInfoMode = saved_; }
  // A copy would restore the mode a second time, at a moment of its own.
  TMode(const TMode&) = delete;
  TMode& operator=(const TMode&) = delete;

 private:
  std::uint8_t saved_;
};

class CustomCaseInfoTest : public ::testing::Test {
 protected:
  CustomCaseInfoTest() : ps_("Sheets") {
    bus1_ = test::AddTestBus(ps_, 1, test::TTestBus().AtVoltage(1.02).Named("ONE"));
    bus2_ = test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(0.98).Named("TWO"));
    // The apostrophe in the name matters: definitions are enclosed in single quotes, so it must be
    // doubled when written.
    joes_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Joe's Tie"));
    info_ = CustomCaseInfoOf(&ps_);
    // Null when the case has no sheet information; the ownership test asserts both pointers.
    sheet_ = info_ ? static_cast<TCustomGridObjectMatrix*>(info_->AddDisplay("Sheet One")) : nullptr;
  }
  // Finds before it adds, so repeated calls with one number give the same row and its cells are
  // kept.
  TCustomGridObjectList* Row(int number) {
    auto* row = static_cast<TCustomGridObjectList*>(info_->FindRowList(*sheet_, number));
    return row ? row : static_cast<TCustomGridObjectList*>(info_->AddRowList(*sheet_, number));
  }
  // The row numbers of the sheet in list order, each with its text in column A.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (TCustomGridObjectList* r : info_->Rows().RowsOfSheet(sheet_))
      out.push_back(std::to_string(r->RowNumber()) + ":" + r->GetCellText(0));
    return out;
  }
  // Names the object by its key in single quotes, then the field, digits, decimals and units. The
  // blank after NO is part of the result: tests compare this string with the text the program
  // writes. BusDefinition(2, "BusName") gives 'Bus<KEY1>2</KEY1>' BusName 6 4 NO and a blank.
  std::string BusDefinition(int number, const char* field, const char* units = "NO ") {
    return "'Bus<KEY1>" + std::to_string(number) + "</KEY1>' " + field + " 6 4 " + units;
  }

  TGridEnvironment environment_;
  TPowerSystem ps_;
  TBus* bus1_ = nullptr;
  TBus* bus2_ = nullptr;
  TInterface* joes_ = nullptr;
  TCustomCaseInfo* info_ = nullptr;
  TCustomGridObjectMatrix* sheet_ = nullptr;
};

TEST(CustomCaseInfoLettersTest, ColumnsAreSpreadsheetLetters) {
  const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {52, "BA"}, {255, "IV"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(KyColumnLetters(column), letters) << column;
}

TEST_F(CustomCaseInfoTest, ACaseOwnsItsSheetsWithTheLetterColumns) {
  ASSERT_NE(info_, nullptr);
  ASSERT_NE(sheet_, nullptr);
  // One more than the lettered columns: display column 0 comes before them, so display column n
  // stands for sheet column n - 1, as the location of column 256 below shows.
  EXPECT_EQ(sheet_->ColumnCount(), 257);
  EXPECT_EQ(sheet_->GetColumnWidth(256), 80);
  EXPECT_EQ(sheet_->GetColumnLocation(256), 255);
  // Here the column is the zero-based sheet column: 26 is AA, so 27 is AB.
  EXPECT_EQ(TCustomGridObjectList::StaticClass().SGGetColHeader(kSheetCol, 27, nullptr), u"AB");
  EXPECT_EQ(ps_.GetObjectList(TCustomGridObjectMatrix::StaticClass())->size(), 1U);
}

TEST_F(CustomCaseInfoTest, TheFourModesTakeTypedTextsTheirOwnWay) {
  struct TCase {
    std::uint8_t Mode;
    const char* Cell;   // what the cell holds first: "", "plain" or "variable"
    std::string Typed;
    const char* Kind;   // what it holds after: "", "plain" or "variable"
    bool BusChanged;    // the bus's name was written
  };
  const std::string definition = BusDefinition(2, "BusName");
  // In mode 0 a definition makes a variable cell, other text a plain one, and blank text removes
  // the cell. In mode 1 typing makes no cell and leaves a plain one as it is, but a variable cell
  // passes the text to its field, so "RENAMED" becomes the name of bus 2. The rows for modes 2 and
  // 3 show a definition stored and a cell removed.
  const TCase cases[] = {
      {0, "", definition, "variable", false},
      {0, "", "Header", "plain", false},
      {0, "", "  ", "", false},
      {0, "plain", "", "", false},
      {0, "variable", "Note", "plain", false},
      {0, "plain", definition, "variable", false},
      {1, "", definition, "", false},
      {1, "plain", "Other", "plain", false},
      {1, "variable", "RENAMED", "variable", true},
      {2, "", definition, "variable", false},
      {3, "variable", "", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + " " + c.Cell + " <- [" + c.Typed + "]");
    // The mode 1 row renames the bus; without this reset the rows after it would see BusChanged as
    // true.
    bus2_->SetName("TWO");
    TCustomGridObjectList* row = Row(1);
    // The sheet row is shared by the cases, so the cell left by the one before must go.
    if (TCustomGridObject* cell = row->FindCell(0)) row->RemoveCell(cell);
    {
      // The first content is stored in mode 0, since mode 1 would make no cell. The block ends
      // this guard before the mode under test is set.
      const TMode define(0);
      if (std::string(c.Cell) == "plain") row->PutData(kSheetCol, "Words", 0);
      if (std::string(c.Cell) == "variable") row->PutData(kSheetCol, definition, 0);
    }
    const TMode mode(c.Mode);
    row->PutData(kSheetCol, c.Typed, 0);
    const TCustomGridObject* cell = row->FindCell(0);
    // Tests for no cell first, then for the variable class; whatever is left counts as plain.
    const std::string kind = !cell ? "" : dynamic_cast<const TCustomGridVariableObject*>(cell) ? "variable" : "plain";
    EXPECT_EQ(kind, c.Kind);
    EXPECT_EQ(bus2_->GetName() == "RENAMED", c.BusChanged);
  }
}

TEST_F(CustomCaseInfoTest, AVariableCellShowsItsFieldOrItsDefinitionByMode) {
  TCustomGridObjectList* row = Row(1);
  row->PutData(kSheetCol, BusDefinition(1, "BusName"), 3);
  auto* cell = dynamic_cast<TCustomGridVariableObject*>(row->FindCell(3));
  ASSERT_NE(cell, nullptr);
  // The key in the text was resolved to the bus object itself when the cell was stored.
  EXPECT_EQ(cell->LinkedObject, bus1_);
  EXPECT_EQ(cell->Digits, 6);
  EXPECT_EQ(cell->Decimals, 4);
  EXPECT_FALSE(cell->IncludeUnits);
  EXPECT_EQ(row->GetCellText(3), "ONE");
  {
    // Affects the display alone: the same stored cell gives its definition now and its value again
    // after the block.
    const TMode show(2);
    EXPECT_EQ(row->GetCellText(3), BusDefinition(1, "BusName"));
  }
  // A definition of a field with units shows them after the value.
  row->PutData(kSheetCol, "'Bus <KEY1>1</KEY1>' BusPUVolt", 4);
  auto* volts = dynamic_cast<TCustomGridVariableObject*>(row->FindCell(4));
  ASSERT_NE(volts, nullptr);
  // This definition stops after the field name, and units are then included.
  EXPECT_TRUE(volts->IncludeUnits);
  // rfind with position 0 tests for a prefix: the value with 6 digits and 4 decimals must come
  // first, and the unit text after it is left open.
  EXPECT_EQ(row->GetCellText(4).rfind(bus1_->SGGetField(3, 0, 6, 4), 0), 0U) << row->GetCellText(4);
  // Without its object a cell reads "unlinked".
  TCustomGridVariableObject orphan(nullptr, 0);
  EXPECT_EQ(orphan.GetText(), "unlinked");
}

// Reads a definition, writes it and reads it again; the second reading must give the same link and
// numbers and the same text.
TEST_F(CustomCaseInfoTest, DefinitionsWithDoubledQuotesReadBack) {
  TCustomGridVariableObject cell(joes_, 0, 2, 9, true, 0, 0);
  // Inside the quotes two apostrophes stand for one, so the key is Joe's Tie. The note after // is
  // ignored.
  cell.ParseDefinition(&ps_, "'" + std::string("Interface <KEY1>Joe''s Tie</KEY1>") + "' IntName 9 2 YES // note");
  ASSERT_EQ(cell.LinkedObject, joes_);
  const std::string text = cell.GetDefinitionText();
  // Writing doubles the apostrophe again; a single one would end the quoted part after "Joe".
  EXPECT_NE(text.find("Joe''s Tie"), std::string::npos) << text;
  TCustomGridVariableObject again(nullptr, 0);
  again.ParseDefinition(&ps_, text);
  EXPECT_EQ(again.LinkedObject, joes_);
  EXPECT_EQ(again.FieldType, cell.FieldType);
  EXPECT_EQ(again.Digits, 9);
  EXPECT_EQ(again.Decimals, 2);
  EXPECT_EQ(again.GetDefinitionText(), text);
  // Out-of-range numbers keep the defaults; a name that is no object gives no object.
  again.ParseDefinition(&ps_, "'Bus <KEY1>1</KEY1>' BusName 300 x no");
  // The cell held 9 and 2 from the reading before, yet 300 and x give 6 and 4: a number that is
  // not usable falls back to the default, not to the former value. The lower-case "no" is
  // understood.
  EXPECT_EQ(again.Digits, 6);
  EXPECT_EQ(again.Decimals, 4);
  EXPECT_FALSE(again.IncludeUnits);
  again.ParseDefinition(&ps_, "Hello");
  // The link to bus 1 from the last reading is dropped, not kept.
  EXPECT_EQ(again.LinkedObject, nullptr);
}

TEST_F(CustomCaseInfoTest, WhoMayEnterACellAndWhatADoubleClickDoes) {
  TCustomGridObjectList* row = Row(1);
  row->PutData(kSheetCol, BusDefinition(1, "BusName"), 0);
  row->PutData(kSheetCol, "Words", 1);
  int chooserCalls = 0;
  // The chooser is global and the call returns the one it replaces. This lambda refers to locals
  // of the test, so the former one must be put back before they go.
  const TKyCellFieldChooser former = SetKyCellFieldChooser(
      [&chooserCalls, this](TKyGenericDataModel*, const TKyCellFieldChoice&) -> std::optional<TKyCellFieldChoice> {
        ++chooserCalls;
        TKyCellFieldChoice choice;
        choice.Object = bus2_;
        choice.FieldType = 2;
        return choice;
      });
  struct TCase {
    std::uint8_t Mode;
    int VariableLevel;
    int PlainLevel;
    int EmptyLevel;
  };
  // In mode 1 entry in a variable cell writes the bus's field, so the level expected is the one
  // the bus itself asks for that field.
  const int busLevel = bus1_->EnterAuthorityLevel(2, 0);
  // Plain and empty cells give -1 in mode 1, in keeping with typing having no effect on them
  // there. Mode 4 is none of the four modes and gives -1 for all three cells.
  for (const TCase& c : {TCase{0, 10, 1000, 1000}, TCase{1, busLevel, -1, -1}, TCase{2, 1000, 1000, 1000},
                         TCase{3, 1000, 1000, 1000}, TCase{4, -1, -1, -1}}) {
    const TMode mode(c.Mode);
    EXPECT_EQ(row->EnterAuthorityLevel(kSheetCol, 0), c.VariableLevel) << int(c.Mode);
    EXPECT_EQ(row->EnterAuthorityLevel(kSheetCol, 1), c.PlainLevel) << int(c.Mode);
    EXPECT_EQ(row->EnterAuthorityLevel(kSheetCol, 2), c.EmptyLevel) << int(c.Mode);
  }
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  // A plain cell does not toggle; in mode 0 an empty cell opens the chooser and takes its
  // answer; with both force flags nothing opens.
  EXPECT_FALSE(row->Toggle(kSheetCol, 1, false, false, ask, yes, no, ""));
  EXPECT_TRUE(row->Toggle(kSheetCol, 5, false, false, ask, yes, no, ""));
  EXPECT_EQ(chooserCalls, 1);
  // The chooser's answer, field 2 of bus 2, was stored as a variable cell and shows the bus's
  // name.
  EXPECT_EQ(row->GetCellText(5), "TWO");
  EXPECT_TRUE(row->Toggle(kSheetCol, 6, true, true, ask, yes, no, ""));
  // The count is unchanged although Toggle returned true, so the return value does not tell
  // whether the chooser was opened.
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_EQ(row->FindCell(6), nullptr);
  SetKyCellFieldChooser(former);
}

TEST_F(CustomCaseInfoTest, DeletingAndInsertingRowsRenumbersTheBlock) {
  for (int n : {1, 2, 3, 4}) Row(n)->PutData(kSheetCol, "r" + std::to_string(n), 0);
  // Row 2 goes and the rows after it move up: the former 3 and 4 become 2 and 3.
  info_->Rows().DeleteRowNumber(2, sheet_);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:r1", "2:r3", "3:r4"}));
  info_->Rows().DeleteRowNumber(2, sheet_);
  // Three rows remained, and these calls empty the sheet. Row 1 is deleted twice because the next
  // row takes its number.
  info_->Rows().DeleteRowNumber(1, sheet_);
  info_->Rows().DeleteRowNumber(1, sheet_);
  // Number 4 is left free, so that the insertion below meets a gap.
  for (int n : {1, 2, 3, 5}) Row(n)->PutData(kSheetCol, "r" + std::to_string(n), 0);
  auto inserted = std::make_unique<TCustomGridObjectList>(info_, 2, sheet_);
  info_->Rows().InsertRow(std::move(inserted));
  // Rows 2 and 3 move to 3 and 4, where the gap takes up the shift, so row 5 keeps its number.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:r1", "2:", "3:r2", "4:r3", "5:r5"}));
  // A pending row joins only when a cell is stored in it.
  TCustomGridObjectList* pending = info_->Rows().NewPendingRow(sheet_, 9);
  EXPECT_EQ(info_->Rows().FindRow(9, sheet_), nullptr);
  pending->PutData(kSheetCol, "late", 0);
  // The same object, not a copy: storing the cell put the pending row itself into the list.
  EXPECT_EQ(info_->Rows().FindRow(9, sheet_), pending);
}

TEST_F(CustomCaseInfoTest, ADeletedObjectTakesItsCellsAndTheRowsItEmptied) {
  Row(1)->PutData(kSheetCol, "title", 0);
  Row(2)->PutData(kSheetCol, BusDefinition(2, "BusName"), 0);
  Row(3)->PutData(kSheetCol, BusDefinition(2, "BusPUVolt"), 0);
  Row(3)->PutData(kSheetCol, BusDefinition(1, "BusName"), 1);
  Row(4)->PutData(kSheetCol, "end", 0);
  // A variable cell counts as a reference to its bus, and the count ends with the cell.
  EXPECT_TRUE(ps_.IsObjectReferenced(bus2_));
  ps_.ObjectDeleted(bus2_);
  EXPECT_FALSE(ps_.IsObjectReferenced(bus2_));
  // Row 2 held nothing but a cell of bus 2, so it is removed and the rows below close up. The
  // former row 3 loses its column A but stays, because B still shows bus 1.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:title", "2:", "3:end"}));
  EXPECT_EQ(info_->Rows().FindRow(2, sheet_)->GetCellText(1), "ONE");
}

TEST_F(CustomCaseInfoTest, ColumnsAreDeletedAndInsertedInEveryRow) {
  TCustomGridObjectList* row = Row(1);
  for (int c : {0, 1, 2}) row->PutData(kSheetCol, "c" + std::to_string(c), c);
  sheet_->DeleteColumn(1);
  // Deleting column B moved c2 from C to B.
  EXPECT_EQ(row->GetCellText(1), "c2");
  // Inserting at A moves the cells right by one: c0 to B and c2 back to C, which makes 2 the
  // largest column index again.
  EXPECT_TRUE(sheet_->InsertColumn(0));
  EXPECT_EQ(row->GetCellText(1), "c0");
  EXPECT_EQ(sheet_->MaxColumn(), 2);
  // A cell in the last column cannot move right: the insertion is refused.
  row->PutData(kSheetCol, "edge", 255);
  EXPECT_FALSE(sheet_->InsertColumn(0));
  // The refusal comes before anything is moved: c0 is still in B.
  EXPECT_EQ(row->GetCellText(1), "c0");
}

TEST_F(CustomCaseInfoTest, ACopyOfTheCaseFindsTheObjectsAgainOrKeepsTheDefinition) {
  Row(1)->PutData(kSheetCol, BusDefinition(1, "BusName"), 0);
  Row(1)->PutData(kSheetCol, BusDefinition(2, "BusName"), 1);
  Row(2)->PutData(kSheetCol, "plain", 0);
  TPowerSystem copy("Copy");
  // Named differently from bus 1 of the source, so "UNO" in the cell proves a link to the copy's
  // own bus and not to the one in ps_.
  TBus* one = test::AddTestBus(copy, 1, test::TTestBus().Named("UNO"));
  copy.Assign(ps_);
  TCustomCaseInfo* info = CustomCaseInfoOf(&copy);
  auto* sheet = static_cast<TCustomGridObjectMatrix*>(info->FindDisplay("Sheet One"));
  ASSERT_NE(sheet, nullptr);
  auto* row1 = static_cast<TCustomGridObjectList*>(info->FindRowList(*sheet, 1));
  ASSERT_NE(row1, nullptr);
  // The link was looked up by key in the copy; a pointer carried over would lead into the other
  // case.
  EXPECT_EQ(dynamic_cast<TCustomGridVariableObject*>(row1->FindCell(0))->LinkedObject, one);
  EXPECT_EQ(row1->GetCellText(0), "UNO");
  // Bus 2 is not in the copy: the cell keeps its definition as text.
  EXPECT_NE(dynamic_cast<TCustomGridPlainStringObject*>(row1->FindCell(1)), nullptr);
  EXPECT_EQ(row1->GetCellText(1), BusDefinition(2, "BusName"));
  EXPECT_EQ(static_cast<TCustomGridObjectList*>(info->FindRowList(*sheet, 2))->GetCellText(0), "plain");
}

// ---- Stored forms ----

TEST_F(CustomCaseInfoTest, SheetsAndRowsTravelInTheCaseFileFromVersion70) {
  Row(1)->PutData(kSheetCol, "Voltage of one", 0);
  Row(1)->PutData(kSheetCol, BusDefinition(1, "BusPUVolt"), 1);
  Row(3)->PutData(kSheetCol, BusDefinition(2, "BusName"), 0);
  sheet_->SetColumnWidth(2, 120);
  sheet_->SetCustomized(true);
  // The version before the limit, the limit itself and the present version.
  for (int version : {69, 70, KyCaseFileVersion}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(info_->SaveToStream(stream, version, &error)) << error;
    // For version 69 saving succeeds and writes nothing, so there is nothing to read back.
    if (version < 70) {
      EXPECT_EQ(stream.Size(), 0);
      continue;
    }
    TPowerSystem back("Back");
    test::AddTestBus(back, 1);
    TCustomCaseInfo* read = CustomCaseInfoOf(&back);
    // Writing left the position at the end, so it must be set back before the same stream is read.
    stream.SetPosition(0);
    ASSERT_TRUE(read->LoadFromStream(stream, version, &error)) << error;
    // Reading must use exactly what was written; a byte left over would shift whatever follows
    // this block in a file.
    EXPECT_EQ(stream.Remaining(), 0);
    auto* sheet = static_cast<TCustomGridObjectMatrix*>(read->FindDisplay("Sheet One"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetColumnWidth(2), 120);
    auto* row1 = static_cast<TCustomGridObjectList*>(read->FindRowList(*sheet, 1));
    ASSERT_NE(row1, nullptr);
    EXPECT_EQ(row1->GetCellText(0), "Voltage of one");
    // Compared with the field of the bus in the new case, not with the 1.02 of the source: the
    // file holds the link, not the value.
    EXPECT_EQ(row1->GetCellText(1), back.GetBusByNumber(1)->SGGetField(3, 0, 6, 4));
    // Bus 2 is not in this case: its cell keeps the definition as text.
    auto* row3 = static_cast<TCustomGridObjectList*>(read->FindRowList(*sheet, 3));
    ASSERT_NE(row3, nullptr);
    EXPECT_NE(dynamic_cast<TCustomGridPlainStringObject*>(row3->FindCell(0)), nullptr);
    EXPECT_EQ(row3->GetCellText(0), BusDefinition(2, "BusName"));
  }
}

TEST_F(CustomCaseInfoTest, SheetsAndRowsTravelInAuxiliaryFiles) {
  Row(1)->PutData(kSheetCol, "Say \"hi\"", 0);
  Row(2)->PutData(kSheetCol, BusDefinition(1, "BusName"), 2);
  sheet_->SetColumnWidth(3, 95);
  std::ostringstream out;
  std::string error;
  {
    const TMode mode(1);  // written as definitions whatever the mode
    ASSERT_TRUE(sheet_->WriteAuxDataAll(out, error)) << error;
    // Writing must leave the mode as it found it.
    EXPECT_EQ(CustomCaseInfoMode.load(), 1);
  }
  const std::string text = out.str();
  EXPECT_NE(text.find("DATA (CustomCaseInfo"), std::string::npos) << text;
  // Display column 3 is written as SheetCol:2, because the numbering in the file begins at the
  // first lettered column.
  EXPECT_NE(text.find("SheetCol:2 95"), std::string::npos) << text;
  EXPECT_NE(text.find("DATA (CustomCaseInfoRow"), std::string::npos) << text;
  EXPECT_NE(text.find("Bus<KEY1>1</KEY1>"), std::string::npos) << text;

  TPowerSystem back("Back");
  // Needed before loading so that the definition can be linked; the cell then shows "ONE" below.
  test::AddTestBus(back, 1, test::TTestBus().Named("ONE"));
  TKyGenericDataModel* model = &back;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  TCustomCaseInfo* read = CustomCaseInfoOf(&back);
  auto* sheet = static_cast<TCustomGridObjectMatrix*>(read->FindDisplay("Sheet One"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetColumnWidth(3), 95);
  auto* row1 = static_cast<TCustomGridObjectList*>(read->FindRowList(*sheet, 1));
  auto* row2 = static_cast<TCustomGridObjectList*>(read->FindRowList(*sheet, 2));
  ASSERT_NE(row1, nullptr);
  ASSERT_NE(row2, nullptr);
  EXPECT_EQ(row1->GetCellText(0), "Say \"hi\"");
  EXPECT_EQ(row2->GetCellText(2), "ONE");
  EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

// A file holds definitions: in every mode, Change Field Data among them, a load makes the
// cells it holds and writes no case field.
TEST_F(CustomCaseInfoTest, AnAuxiliaryFileLoadsDefinitionsWhateverTheMode) {
  // SheetCol alone is column A and SheetCol:1 is column B, so the line puts a definition for bus 2
  // in A and "Note" in B.
  const std::string text = "DATA (CustomCaseInfoRow, [DataGridName SheetRow SheetCol SheetCol:1])\n{\n\"Sheet One\" 1 \"" +
                           BusDefinition(2, "BusName") + "\" \"Note\"\n}\n";
  for (const std::uint8_t mode : {KyCustomModeDefine, KyCustomModeChangeData, KyCustomModeShowPrimary,
                                  KyCustomModeShowSecondary}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TCustomGridObjectList* row = Row(1);
    {
      // Sets column A back to bus 1 and empties B before each mode, so that a load that did
      // nothing would be noticed: A would still lead to bus1_.
      const TMode define(KyCustomModeDefine);
      row->PutData(kSheetCol, BusDefinition(1, "BusName"), 0);
      if (TCustomGridObject* cell = row->FindCell(1)) row->RemoveCell(cell);
    }
    const TMode present(mode);
    TKyGenericDataModel* model = &ps_;
    std::string error;
    test::TRecordingLog log;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    // Column A was linked to bus 1 when the file was read. Had the text been taken as typed in
    // Change Field Data, it would have gone into this name.
    EXPECT_EQ(bus1_->GetName(), "ONE");
    EXPECT_EQ(bus2_->GetName(), "TWO");
    const auto* a = dynamic_cast<const TCustomGridVariableObject*>(row->FindCell(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->LinkedObject, bus2_);
    const TCustomGridObject* b = row->FindCell(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetText(), "Note");
  }
  // Typing in Change Field Data still writes the linked field.
  const TMode change(KyCustomModeChangeData);
  Row(1)->PutData(kSheetCol, "RENAMED", 0);
  // The last load left column A linked to bus 2, so that is the bus renamed.
  EXPECT_EQ(bus2_->GetName(), "RENAMED");
}

TEST_F(CustomCaseInfoTest, ABadColumnInfoLineOfASheetIsLogged) {
  TKyGenericDataModel* model = &ps_;
  std::string error;
  test::TRecordingLog log;
  // The load as a whole succeeds in spite of the bad lines: they are logged and passed over, and
  // the good line among them takes effect.
  ASSERT_TRUE(LoadAuxDataText("DATA (CustomCaseInfo, [DataGridName])\n{\n\"Sheet One\"\n"
                              "   <SUBDATA ColumnInfo>\n   SheetCol:1 50\n   Nothing 20\n"
                              "   SheetCol:2 wide\n   </SUBDATA>\n}\n",
                              model, error, &log))
      << error;
  EXPECT_EQ(sheet_->GetColumnWidth(2), 50);
  // "wide" is no number, so the column keeps its default width.
  EXPECT_EQ(sheet_->GetColumnWidth(3), 80);
  // One for "Nothing 20", which names no column, and one for the width "wide".
  EXPECT_EQ(log.Count("has an invalid syntax"), 2) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(log.Has("Nothing 20"));
}

TEST_F(CustomCaseInfoTest, ADamagedSheetBlockOfACaseFileIsNamedAndTheReadRefused) {
  Row(1)->PutData(kSheetCol, "kept", 0);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(WriteBinaryCase(stream, ps_, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
  const std::vector<std::uint8_t> file = stream.Bytes();
  const TBlockPlace place = FindBlock(file, native_case_block::CustomGridSheets);
  // An empty payload would make the cuts below meaningless, and payload.size() - 1 would wrap
  // around.
  ASSERT_GT(place.Length, 0U);
  const std::vector<std::uint8_t> payload(file.begin() + static_cast<long>(place.Offset),
                                          file.begin() + static_cast<long>(place.Offset + place.Length));
  // Nothing at all, a few bytes, half, and all but the last byte.
  for (std::size_t n : {std::size_t{0}, std::size_t{3}, payload.size() / 2, payload.size() - 1}) {
    TPowerSystem back("Back");
    TKyMemoryStream cut(WithPayload(file, place, std::vector<std::uint8_t>(payload.begin(), payload.begin() + static_cast<long>(n))));
    TNativeCaseReadOptions options;
    TNativeCaseReadResult result;
    EXPECT_FALSE(ReadBinaryCase(cut, back, options, result)) << n;
    // The message must name the block, so that a user can tell which part of the file could not be
    // read.
    EXPECT_NE(result.ErrorText.find("custom sheets"), std::string::npos) << result.ErrorText;
  }
  TPowerSystem whole("Whole");
  // The control: the same bytes uncut are read and give the cell back, so the failures above come
  // from the cuts.
  TKyMemoryStream again(file);
  TNativeCaseReadOptions options;
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(again, whole, options, result)) << result.ErrorText;
  TCustomCaseInfo* read = CustomCaseInfoOf(&whole);
  auto* sheet = static_cast<TCustomGridObjectMatrix*>(read->FindDisplay("Sheet One"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(static_cast<TCustomGridObjectList*>(read->FindRowList(*sheet, 1))->GetCellText(0), "kept");
}

TEST_F(CustomCaseInfoTest, DamagedSheetBlocksFailAndChangeNothing) {
  Row(1)->PutData(kSheetCol, "kept", 0);
  Row(2)->PutData(kSheetCol, BusDefinition(1, "BusName"), 1);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(info_->SaveToStream(stream, KyCaseFileVersion, &error)) << error;
  const std::vector<std::uint8_t> block = stream.Bytes();
  TPowerSystem target("Target");
  TCustomCaseInfo* read = CustomCaseInfoOf(&target);
  // A sheet already present shows whether a failed load clears or adds to what the case has.
  read->AddDisplay("Present");
  // Exactly the one sheet and no rows; a load that gave up halfway would leave more than that.
  const auto unchanged = [&] {
    return read->Displays().size() == 1 && read->FindDisplay("Present") && read->RowLists().empty();
  };
  // Every length short of the full block, from no bytes to all but one, must be refused.
  for (std::size_t n = 0; n < block.size(); ++n) {
    TKyMemoryStream cut(std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<long>(n)));
    EXPECT_FALSE(read->LoadFromStream(cut, KyCaseFileVersion, &error)) << n;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(unchanged()) << n;
  }
  // A fixed seed, so that a failing round can be repeated.
  std::mt19937 random(38);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> damaged = block;
    // The new byte may equal the old one or still make a readable block, so success is allowed
    // below and the state is checked only after a refusal.
    damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    TKyMemoryStream in(damaged);
    if (!read->LoadFromStream(in, KyCaseFileVersion, &error)) {
      EXPECT_TRUE(unchanged()) << round;
    }
    // A load that succeeded may have left other sheets and rows behind; starting over with
    // "Present" alone gives the next round the state that unchanged expects.
    read->Sheets().Clear();
    read->AddDisplay("Present");
  }
}

}  // namespace custom_case_info_test
}  // namespace ky
