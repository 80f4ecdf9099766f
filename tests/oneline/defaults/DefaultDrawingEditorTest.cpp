// The default drawing values editor without its window: the kinds listed, the grid of a
// kind's levels (highest first, "Nom kV" with ">", empty sizes "none"), which commands its
// local menu offers, Delete on a field column, and the store carried through a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "oneline/defaults/DefaultDrawingAux.h"
#include "oneline/defaults/DefaultDrawingEditor.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

// The store is one program-wide object behind KyDefaultDrawingValues(), so each test starts and
// ends by resetting it; otherwise levels made in one test would show up in the next. Messages go
// to sink_, which answers questions from its queue instead of opening a window.
class DefaultDrawingEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDefaultDrawingValues();
    RegisterAuxFileServices();
    RegisterDefaultDrawingObjectTypes();
    // The earlier sink is kept because sink_ dies with the fixture; TearDown must put the old one
    // back before that happens.
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyMessageSink(previous_);
    ResetDefaultDrawingValues();
  }
  static TDefaultDrawingValues& Store() { return KyDefaultDrawingValues(); }
  // The kind's sets at exactly these levels.
  static TDDObjectOptionList& Levels(TDDKind kind, std::initializer_list<float> levels) {
    // ResetToSingle leaves one set, which takes the first level; each further level gets a set
    // made from the one at index 0. For {0, 69, 230} that is one rekeyed set and two new ones.
    TDDObjectOptionList& list = Store().GetList(kind);
    list.ResetToSingle();
    bool first = true;
    for (float kV : levels) {
      TDDBaseOption* option = first ? list.GetOption(0) : list.AddNewOption(list.GetOption(0));
      first = false;
      // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
      // in a function that returns one.
      EXPECT_TRUE(option->SetKey(false, kV));
      list.KeyChanged();
    }
    return list;
  }
  // Several columns can share a field type and differ only in location, which counts from 0: the
  // third field position is location 2. The result is -1 when no column matches.
  static int ColumnOf(const TKyDDObjectOptionListGrid& grid, std::uint16_t fieldType, int location = 0) {
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.FieldTypeOfColumn(c) == fieldType && grid.GetColumnLocation(c) == location) return c;
    return -1;
  }
  static std::string AuxText(TPowerSystem& ps) {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(WriteDefaultDrawingAux(ps, out, error)) << error;
    return out.str();
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(DefaultDrawingEditorTest, TheKindsAreListedByNameAndFoundByNameInAnyCapitals) {
  const std::vector<TDDEditorKind> kinds = DDEditorKinds();
  ASSERT_EQ(kinds.size(), 12U);
  // Strictly less, so this checks both the order and that no name appears twice.
  for (std::size_t i = 1; i < kinds.size(); ++i) EXPECT_LT(kinds[i - 1].Name, kinds[i].Name);
  EXPECT_EQ(kinds.front().Name, "Area");
  EXPECT_EQ(DDEditorKindOfName("line/TRANSFORMER"), TDDKind::LineXFMR);
  EXPECT_EQ(DDEditorKindOfName("Switched Shunt"), TDDKind::Shunt);
  // The whole name has to match: "Transformer" is only part of "Line/Transformer" and finds
  // nothing.
  EXPECT_FALSE(DDEditorKindOfName("Transformer"));
  // The identifier style's items and the codes stored.
  const int codes[] = {2, 3, 0, 1};
  // Both directions are checked so that a choice survives being stored and shown again: item 0
  // stores code 2, and code 2 selects item 0.
  for (int item = 0; item < 4; ++item) {
    EXPECT_EQ(HintIdentifierCodeOfItem(item), codes[item]);
    EXPECT_EQ(HintIdentifierItemOfCode(codes[item]), item);
  }
}

TEST_F(DefaultDrawingEditorTest, LevelsListHighestFirstWithAGreaterSignAndEmptySizesShowNone) {
  TPowerSystem ps("editor");
  TDDObjectOptionList& lines = Levels(TDDKind::LineXFMR, {0, 69, 230});
  // PutData takes the value as text. The 69 kV set gets size 0 and the 230 kV set size 12, so one
  // shows "none" and the other does not.
  lines.FindOption(69)->PutData(KyDDFieldPieSize, "0", 0);
  lines.FindOption(230)->PutData(KyDDFieldPieSize, "12", 0);
  auto made = TKyDDObjectOptionListGrid::Make(lines, &ps, false);
  TKyDDObjectOptionListGrid& grid = *made;
  grid.RefreshData();
  ASSERT_EQ(grid.RecordCount(), 3);
  const int kv = ColumnOf(grid, KyDDFieldNomKV);
  const int pie = ColumnOf(grid, KyDDFieldPieSize);
  ASSERT_GE(kv, 0);
  ASSERT_GE(pie, 0);
  // rfind with start 0 tests for a prefix, so what follows the number in the cell is left open.
  // Records start at row 1, with 230, 69 and 0 in rows 1 to 3.
  EXPECT_EQ(grid.GetCellText(1, kv).rfind(">230", 0), 0U) << grid.GetCellText(1, kv);
  EXPECT_EQ(grid.GetCellText(2, kv).rfind(">69", 0), 0U) << grid.GetCellText(2, kv);
  EXPECT_EQ(grid.GetCellText(3, kv).rfind(">0", 0), 0U) << grid.GetCellText(3, kv);
  EXPECT_EQ(grid.GetCellText(2, pie), "none");
  EXPECT_NE(grid.GetCellText(1, pie), "none");
  // A level edited through the grid moves its row.
  grid.OptionOfRow(3)->PutData(KyDDFieldNomKV, "500", 0);
  grid.CellEdited(kv, 3);
  EXPECT_EQ(grid.GetCellText(1, kv).rfind(">500", 0), 0U) << grid.GetCellText(1, kv);
}

TEST_F(DefaultDrawingEditorTest, InsertIsOfferedOnlyForKindsWithLevelsAndDeleteOnlyBesideAnotherSet) {
  TPowerSystem ps("editor");
  struct TRow {
    TDDKind Kind;
    bool Insert;
  };
  const TRow rows[] = {{TDDKind::Area, false},       {TDDKind::Zone, false}, {TDDKind::SuperArea, false},
                       {TDDKind::Interface, false},  {TDDKind::Background, false}, {TDDKind::Bus, true},
                       {TDDKind::LineXFMR, true},    {TDDKind::Substation, true}};
  for (const TRow& row : rows) {
    TDDObjectOptionList& list = Store().GetList(row.Kind);
    auto made = TKyDDObjectOptionListGrid::Make(list, &ps, false);
    TKyDDObjectOptionListGrid& grid = *made;
    grid.RefreshData();
    grid.SetCurrentCell(1, 1);
    // The items' Enabled flags are read after this call, with a current cell already set.
    grid.PrepareLocalMenu();
    const TKyMenuItem* insert = grid.LocalMenu().Find("KYS_PMI_Insert");
    const TKyMenuItem* remove = grid.LocalMenu().Find("KYS_PMI_Delete");
    ASSERT_NE(insert, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(insert->Enabled, row.Insert) << list.KindName();
    // Delete follows the number of sets and not the kind: Area has one set, so it is off, while
    // Bus starts with six.
    EXPECT_EQ(remove->Enabled, list.Count() > 1) << list.KindName();
    const int before = list.Count();
    // DoInsert is called even where the menu item is disabled, so it must refuse by itself: Area
    // stays at 1 set, Bus goes from 6 to 7.
    grid.DoInsert();
    EXPECT_EQ(list.Count(), before + (row.Insert ? 1 : 0)) << list.KindName();
  }
}

TEST_F(DefaultDrawingEditorTest, DeleteOnTheThirdFieldColumnRemovesThatPositionOfTheRowOnly) {
  TPowerSystem ps("editor");
  TDDObjectOptionList& buses = Levels(TDDKind::Bus, {0, 138});
  auto* top = dynamic_cast<TDDBaseAnaTypesOption*>(buses.FindOption(138));
  ASSERT_NE(top, nullptr);
  // Positions count from 1 in the set but from 0 as grid locations, so position 3 here is the
  // column with location 2 below.
  for (std::int16_t position : {1, 2, 3}) {
    TDDAnaType entry = top->DefaultEntry();
    entry.Position = position;
    top->SetPosition(false, entry);
  }
  auto made = TKyDDObjectOptionListGrid::Make(buses, &ps, false);
  TKyDDObjectOptionListGrid& grid = *made;
  grid.RefreshData();
  EXPECT_EQ(grid.FieldColumnCount(), 0) << "added when the field positions are first shown";
  grid.AddFieldColumns();
  // The second call must add nothing, or the column count would exceed the set's position count.
  grid.AddFieldColumns();
  EXPECT_EQ(grid.FieldColumnCount(), top->PositionCount());
  const int third = ColumnOf(grid, KyDDFieldPosition, 2);
  ASSERT_GE(third, 0);
  // "- - -" is the text of an empty position; finding something else first proves that the later
  // delete changed the cell.
  EXPECT_NE(TrimBlank(grid.GetCellText(1, third)), "- - -");
  grid.SetCurrentCell(third, 1);
  // 46 is the Windows virtual key code of Delete. It is assigned again before the second press, so
  // that press does not depend on what the first call left in the variable.
  int key = 46;
  grid.GridKeyDown(key, 0);
  EXPECT_EQ(top->GetFieldPositions()->FindByPosition(3), nullptr);
  EXPECT_NE(top->GetFieldPositions()->FindByPosition(2), nullptr);
  EXPECT_NE(top->GetFieldPositions()->FindByPosition(1), nullptr);
  EXPECT_EQ(buses.Count(), 2) << "the set itself stays";
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, third)), "- - -");
  // Delete elsewhere deletes the set; the last set of a kind stays.
  grid.SetCurrentCell(ColumnOf(grid, KyDDFieldNomKV), 1);
  // Deleting a whole set asks for confirmation, so the Yes has to be queued before the key press.
  // Row 1 is the 138 kV set that top points to, so top is not used after this.
  sink_.answers.push_back(KyResultYes);
  key = 46;
  grid.GridKeyDown(key, 0);
  EXPECT_EQ(buses.Count(), 1);
}

TEST_F(DefaultDrawingEditorTest, TheStoreSavedToAnAuxiliaryFileLoadsBackEqual) {
  TPowerSystem ps("editor");
  TDDObjectOptionList& buses = Levels(TDDKind::Bus, {0, 69, 230});
  buses.FindOption(69)->PutData(KyDDFieldThickness, "7", 0);
  Store().GetList(TDDKind::Generator).GetOption(0)->PutData(KyDDFieldColor, "255", 0);
  // The written text serves as the measure of equality: two stores count as equal when they write
  // the same records.
  const std::string saved = AuxText(ps);
  const std::filesystem::path file = ky::test::TestFolder() / "default_drawing_editor.aux";
  std::string error;
  ASSERT_TRUE(SaveDefaultDrawingAuxFile(ps, file.string(), error)) << error;
  // Values changed and a level gone come back from the file.
  buses.FindOption(69)->PutData(KyDDFieldThickness, "2", 0);
  ASSERT_TRUE(buses.RemoveOption(buses.FindOption(230)));
  Store().GetList(TDDKind::Generator).GetOption(0)->PutData(KyDDFieldColor, "0", 0);
  // Shows that the changes reach the text; without this, the equality after loading could hold
  // even if the load did nothing.
  ASSERT_NE(AuxText(ps), saved);
  TKyGenericDataModel* model = &ps;
  // The 230 kV level was removed, so the load has to make it anew, and KyCreateWithoutAsking lets
  // it do so without a question.
  EXPECT_TRUE(LoadAuxFileWithMessages(file.string(), model, nullptr, nullptr, KyCreateWithoutAsking, false));
  EXPECT_EQ(AuxText(ps), saved);
  // The folder does not exist, so the save must report failure through its result and leave a
  // reason in error.
  EXPECT_FALSE(SaveDefaultDrawingAuxFile(ps, (file.parent_path() / "no such folder" / "x.aux").string(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ky
