// The Display/Column Options window's work on a grid's layout, without widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "grids/EditTestSupport.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyStringGridOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace grid_options_test {

using namespace grid_edit_support;
using grid_test_support::RegisteredLayout;
using grid_test_support::TGridEnvironment;

// A field type the test record does not offer: its column is special.
constexpr std::uint16_t kForeign = 9999;

// Runs the editor on a real grid whose columns live in a registered layout. The tests change
// things through the editor and look at both the layout and the grid.
class GridOptionsEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Add(1, "One", 1.01);
    model_.Add(2, "Two", 1.02);
    // Fetched before the grid is made, because the grid is given this pointer and shows its
    // columns through it. The fixture does not own the layout.
    layout_ = RegisteredLayout("OptionsTestGrid", 9101, &TEditRecord::StaticClass());
    ASSERT_NE(layout_, nullptr);
    // The grid shows through the program's layout of its type.
    grid_ = std::make_unique<TEditGrid>(&model_, std::vector<std::uint16_t>{kNumber, kName, kVolt, kKVolt,
                                                                           KyFieldTypeSelected, kColor, kAngle},
                                        layout_);
    grid_->AfterConstruction();
    grid_->RefreshData();
  }
  std::vector<std::uint16_t> Fields() const {
    std::vector<std::uint16_t> out;
    // Starts at 1 to leave out the row header, so entry i of the result is layout column i + 1.
    // The editor's entry positions count the same way.
    for (int c = 1; c < layout_->ColumnCount(); ++c) out.push_back(layout_->GetColumnFieldType(c));
    return out;
  }

  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TEditModel model_;
  TKyStringGridCust* layout_ = nullptr;
  // Declared last and so destroyed first, while the model it points to still exists.
  std::unique_ptr<TEditGrid> grid_;
};

// The editor is created before any change, as Cancel goes back to the state found at that time.
TEST_F(GridOptionsEditorTest, CancelRestoresColumnsFrozenColumnsAndTheAdvancedSort) {
  const auto before = Fields();
  TKyGridOptionsEditor editor(*grid_);
  std::string error;
  layout_->SetAdvancedSort(TFilter::ParseSortDefinition(&TEditRecord::StaticClass(), "BusName:+", error, ','));
  layout_->SetSort(KySortAdvanced, 0, 0);
  // Of the 7 entries, number and volt go, leaving name, kV, selected, colour and angle. Moving
  // positions 3 to 4 to the front then gives colour, angle, name, kV, selected.
  editor.RemoveEntries({0, 2});
  editor.MoveBlock(3, 4, 0);
  editor.SetFrozenColumns(3);
  EXPECT_NE(Fields(), before);
  EXPECT_EQ(grid_->FixedCols(), 3);
  editor.Cancel();
  EXPECT_EQ(Fields(), before);
  // Compares with a newly made layout, so the test does not repeat the default value.
  EXPECT_EQ(layout_->FrozenColumns(), TKyStringGridCust("x", &TEditRecord::StaticClass(), 0).FrozenColumns());
  // With the default setting the grid still keeps one fixed column.
  EXPECT_EQ(grid_->FixedCols(), 1);
  EXPECT_NE(layout_->GetSortFieldType(), KySortAdvanced);
  // The sort was set after the editor was opened, so the cancel has to remove the definition as
  // well as the sort field.
  EXPECT_EQ(layout_->AdvancedSort(), nullptr);
}

TEST_F(GridOptionsEditorTest, TheZoomBoxReadsPercentTextsAndRefusesOthers) {
  TKyGridOptionsEditor editor(*grid_);
  EXPECT_TRUE(editor.ApplyZoomText("150"));
  EXPECT_DOUBLE_EQ(grid_->Zoom(), 1.5);
  // The percent sign is optional: 75 with the sign gives the factor 0.75.
  EXPECT_TRUE(editor.ApplyZoomText("75%"));
  EXPECT_DOUBLE_EQ(grid_->Zoom(), 0.75);
  // A refused text returns false, leaves the zoom at 0.75 and shows one message box. The two valid
  // texts showed none.
  EXPECT_FALSE(editor.ApplyZoomText("big"));
  EXPECT_DOUBLE_EQ(grid_->Zoom(), 0.75);
  ASSERT_EQ(installed_.sink.boxes.size(), 1u);
  EXPECT_NE(BoxTexts(installed_.sink)[0].find("zoom level"), std::string::npos);
}

TEST_F(GridOptionsEditorTest, RemovingEntriesKeepsSpecialColumnsAndNamesThem) {
  // The class does not offer this field, so the column is marked special. It is appended and thus
  // becomes the last entry.
  layout_->AddColumn(kForeign, 0, false, 75, 2, 8);
  grid_->RefreshDisplay();
  TKyGridOptionsEditor editor(*grid_);
  const auto entries = editor.Entries();
  const int special = static_cast<int>(entries.size()) - 1;
  ASSERT_TRUE(entries[static_cast<std::size_t>(special)].Special);
  const std::size_t count = entries.size();
  const std::u16string message = editor.RemoveEntries({0, 1, special});
  // From 8 entries positions 0 and 1 go and the special one stays, leaving 6. It has moved from
  // position 7 to 5, which is the count - 3 used below.
  EXPECT_EQ(editor.Entries().size(), count - 2);
  EXPECT_EQ(layout_->GetColumnFieldType(layout_->ColumnCount() - 1), kForeign);
  const std::string text = WideToUTF8(message);
  // Position 0 means that the message begins with these words; the list of kept columns follows
  // later in the text.
  EXPECT_EQ(text.find("One of the fields"), 0u) << text;
  EXPECT_NE(text.find("The following could not be removed:\r\n  "), std::string::npos) << text;
  // Only the special one: nothing removed, the other message.
  const std::string alone = WideToUTF8(editor.RemoveEntries({static_cast<int>(count) - 3}));
  EXPECT_EQ(alone.find("The field you tried"), 0u) << alone;
  EXPECT_EQ(editor.Entries().size(), count - 2);
}

TEST_F(GridOptionsEditorTest, BlocksMoveAndFieldsAreAddedInReverse) {
  TKyGridOptionsEditor editor(*grid_);
  const auto before = Fields();  // 7 entries
  // Entries 3..5 (list positions 2..4) moved to position 0 land at 0..2 in their order.
  EXPECT_EQ(editor.MoveBlock(2, 4, 0), 0);
  auto now = Fields();
  // The block keeps its inner order, and the entries it passed move down behind it.
  EXPECT_EQ((std::vector<std::uint16_t>{now[0], now[1], now[2], now[3], now[4]}),
            (std::vector<std::uint16_t>{before[2], before[3], before[4], before[0], before[1]}));
  // A drop inside the block or right after it moves nothing.
  EXPECT_EQ(editor.MoveBlock(0, 2, 3), -1);
  // Moving down past the block's end.
  EXPECT_EQ(editor.MoveBlock(0, 1, 5), 3);
  // Up and down keep the selection on the moved entries.
  std::vector<int> selected{3, 4};
  // The selection is passed by reference and rewritten, so that it follows the moved entries from
  // 3, 4 to 2, 3.
  EXPECT_TRUE(editor.MoveUp(selected));
  EXPECT_EQ(selected, (std::vector<int>{2, 3}));
  // Positions 1 and 3 leave a gap, and a selection that is not one block is not moved.
  std::vector<int> broken{1, 3};
  EXPECT_FALSE(editor.MoveDown(broken));
  // Two fields added at position 4 stand at layout index 5, the second before the first.
  EXPECT_EQ(editor.AddFields({{kName, 0}, {kVolt, 0}}, 4, 90, 2, 7), 2);
  // Position 4 is layout index 5 because of the row header. Each field goes in at that same place
  // and pushes the former one on, so the last added stands first.
  EXPECT_EQ(layout_->GetColumnFieldType(5), kVolt);
  EXPECT_EQ(layout_->GetColumnFieldType(6), kName);
  EXPECT_EQ(layout_->GetColumnWidth(5), 90);
}

TEST_F(GridOptionsEditorTest, SavedCustomSettingsReadBackEqual) {
  TKyGridOptionsEditor editor(*grid_);
  editor.RemoveEntries({1});
  // Entries 0 and 1 are layout columns 1 and 2, which is why column 2 is read at the end.
  editor.SetColumnDecimals({0, 1}, 5);
  editor.SetFrozenColumns(2);
  editor.Save();
  // A separate copy holds the expected display, since the layout itself is reset before the load.
  TKyStringGridCust written("OptionsTestGrid", &TEditRecord::StaticClass(), 9101);
  written.CopyFrom(*layout_);
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_grid_options_test.aux");
  std::string error;
  ASSERT_TRUE(editor.SaveCustomSettings(file.string(), error)) << error;
  layout_->ResetToDefaults();
  // Makes sure the reset really changed the display; otherwise the comparison after the load would
  // prove nothing.
  ASSERT_FALSE(layout_->SameDisplayAs(written));
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // A case reads the program's layouts.
  TPowerSystem reader("Reader");
  TKyGenericDataModel* model = &reader;
  ASSERT_TRUE(LoadAuxDataText(text.str(), model, error, nullptr)) << error << text.str();
  EXPECT_TRUE(layout_->SameDisplayAs(written)) << text.str();
  // Checked apart with the literal value, so the result does not rest on what SameDisplayAs
  // compares.
  EXPECT_EQ(layout_->FrozenColumns(), 2);
  EXPECT_EQ(layout_->GetColumnDecimals(2), 5);
  std::filesystem::remove(file);
}

}  // namespace grid_options_test
}  // namespace ky
