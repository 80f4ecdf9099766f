// The grid of a window's pie chart and gauge styles: its rows and columns, the menu it
// offers, editing only outside Run mode, the style dialog on the current row, and deleting
// rows with default styles among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/ScreenObject.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casepies/PieStyleGrid.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using TKind = TElementPieChartGaugeObject::TKind;

// Records the style the dialog was opened on; the dialog adds a style and answers OK.
class TStyleDialogFrontEnd : public IKyCasePieFrontEnd {
 public:
  // This and the next two calls do nothing; ShowStyleDialog is the one that acts.
  int PopUpMenu(const TScreenObject&, const std::vector<TCasePieMenuItem>&, int, int) override { return -1; }
  bool ShowOptions(TScreenObject&) override { return false; }
  void ShowRecordDialog(TScreenObject&, TKyObject&) override {}
  bool ShowStyleDialog(TKyFormGeneric& window, TKyPieChartGaugeStyle* style) override {
    opened.push_back(style);
    // Goes straight into the window's list, past the grid, so a new row appears only if the grid
    // reads the list again after the dialog.
    window.PieGaugeStyles.Add(window.PieGaugeStyles.CreateStyle("Added", false));
    return true;
  }
  // Borrowed pointers; the styles belong to the window's list.
  std::vector<TKyPieChartGaugeStyle*> opened;
};

// Holds one window, its charts and the grid over its styles. Build replaces all of them, so a test
// can run several deletions, each from the same starting point.
class PieStyleGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCasePieClasses();
    Build();
  }
  // A window with the default styles, A1 and A2, a chart on each of A1, A2 and
  // Default_GenStyle, and the grid over its styles.
  void Build() {
    // The grid works on the old window, so it goes before that window is replaced. The chart
    // pointers also lead into the old window and are dropped with it.
    grid_.reset();
    charts_.clear();
    window_ = std::make_unique<TCaseWindow>(&ps_);
    // The default styles have to exist before the loop below looks up Default_GenStyle for its
    // chart.
    styles().EnsureDefaultStyles();
    for (const char* name : {"A1", "A2"}) styles().Add(styles().CreateStyle(name, false));
    for (const char* name : {"A1", "A2", "Default_GenStyle"}) {
      auto pie = std::make_unique<TCaseElementPie>(TKind::Bus, window_.get(), 0, 0, 10);
      pie->Style = styles().FindPieStyle(name);
      // The window takes ownership; the pointer kept here is good until Build makes the next
      // window.
      charts_.push_back(static_cast<TCaseElementPie*>(window_->AddObject(std::move(pie))));
    }
    grid_ = std::make_unique<TKyPieChartGaugeStyleGrid>(nullptr, window_.get(), window_->GetFormDataModel());
    grid_->AfterConstruction();
    // Fills the rows from the list, so it follows the adding of the styles.
    grid_->RefreshData();
  }

  // Looks up the current window on each call, so it stays right after Build has replaced it.
  TKyPieChartGaugeStyleVector& styles() { return window_->PieGaugeStyles; }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    // Records count from 1 up to and including RecordCount; row 0 has no record.
    for (int row = 1; row <= grid_->RecordCount(); ++row)
      names.push_back(static_cast<TScreenObjectStyle*>(grid_->GetRecord(row))->Name);
    return names;
  }
  // The selection is one column wide and includes both rows, so SelectRows(1, 3) covers three
  // styles.
  void SelectRows(int top, int bottom) { grid_->SetSelection({1, top, 1, bottom}); }

  TPowerSystem ps_{"Style grid"};
  std::unique_ptr<TCaseWindow> window_;
  std::vector<TCaseElementPie*> charts_;
  std::unique_ptr<TKyPieChartGaugeStyleGrid> grid_;
};

TEST_F(PieStyleGrid, ListsTheWindowsStylesWithItsColumnsAndMenu) {
  std::vector<std::string> expected;
  for (int i = 1; i <= styles().Count(); ++i) expected.push_back(styles().GetStyle(i)->Name);
  EXPECT_EQ(RowNames(), expected);
  EXPECT_EQ(grid_->GetRecord(0), nullptr);
  EXPECT_EQ(grid_->GetRecord(grid_->RecordCount() + 1), nullptr);
  EXPECT_EQ(grid_->PasteID(), "PieChart/Gauge Style");

  const TKyStringGridCust& layout = *grid_->Layout();
  const std::uint16_t fields[] = {0, 1613, 1629, 1614, 1615, 1682, 1664, 1665, 1656, 1630, 1638, 1639, 1636};
  // Must stop the test on a mismatch, as the loop below indexes fields by column and would run
  // past its end if the grid had more columns.
  ASSERT_EQ(layout.ColumnCount(), static_cast<int>(std::size(fields)));
  for (int c = 0; c < layout.ColumnCount(); ++c) EXPECT_EQ(layout.Column(c)->FieldType, fields[c]) << c;
  EXPECT_EQ(layout.Column(1)->Width, 150);
  EXPECT_EQ(layout.Column(3)->Decimals, 2);
  EXPECT_EQ(layout.Column(12)->Decimals, 2);

  const test::TProgramCaptions captions;
  TKyMenuItem& menu = grid_->LocalMenu();
  for (const char* key : {"KYS_PMI_Delete", "KYS_PMI_Insert", "KYS_PMI_Paste"}) {
    // Stops the test before the next line would use a null menu item.
    ASSERT_NE(menu.Find(key), nullptr) << key;
    EXPECT_TRUE(menu.Find(key)->Visible) << key;
  }
  EXPECT_FALSE(menu.Find("KYS_PMI_DeleteAll")->Visible);
  EXPECT_EQ(menu.Find("KYS_PMI_AuxiliaryFile")->Caption, u"Display Auxiliary File...");
  EXPECT_EQ(menu.Find("KYS_PMI_AuxiliaryFileonlydata")->Caption,
            u"Display Auxiliary File (only PieChartGaugeStyle data)...");
}

TEST_F(PieStyleGrid, CellsAreEditedOnlyOutsideRunMode) {
  EXPECT_EQ(grid_->CanEditCells(), 1);
  // The grid asks the window's mode on each call, so the change takes effect without a refresh.
  window_->Mode = KyOnelineRunMode;
  EXPECT_EQ(grid_->CanEditCells(), 0);
}

TEST_F(PieStyleGrid, TheDialogOpensOnTheCurrentRowsStyleAndTheGridShowsItsChanges) {
  TStyleDialogFrontEnd frontEnd;
  IKyCasePieFrontEnd* before = SetCasePieFrontEnd(&frontEnd);
  const int rows = grid_->RecordCount();
  // Column 1, row 2, which is A2 in the sorted list.
  grid_->SetCurrentCell(1, 2);
  grid_->DoShowDialog();
  // Inserting opens the same dialog, which accounts for the second entry in opened.
  grid_->DoInsert();
  // Put back before the assertions: a failing ASSERT leaves the test early, and the program would
  // keep a pointer to the local frontEnd.
  SetCasePieFrontEnd(before);
  ASSERT_EQ(frontEnd.opened.size(), 2u);
  EXPECT_EQ(frontEnd.opened[0], styles().FindPieStyle("A2"));
  // Both dialogs add a style named "Added", and one extra row is expected for that name, not two.
  EXPECT_EQ(grid_->RecordCount(), rows + 1);
}

TEST_F(PieStyleGrid, DeletingKeepsDefaultStylesAndHandsTheirChartsToTheFirstDefault) {
  // Pieces 1 and 2 of this message go around the count in the question; pieces 3 and 4 are the
  // text and caption of the refusal.
  const std::string deletePiece = "KYS_Msg_DeleterecordsdefaultstylescannotbedeletedDefaultst:";
  const auto msg = [](const std::string& key) { return GetMsgText("PowerObjGeneric", key); };
  struct TCase {
    const char* Name;
    int Top, Bottom;  // rows of the sorted list: A1, A2, Default_GenStyle, ...
    int Answer;
    std::u16string Question, Caption;
    std::vector<std::string> Removed;
  };
  // Rows 1 to 3 hold A1, A2 and one default style, so the question counts 2 and not 3. Rows 3 and
  // 4 are both defaults and bring up the refusal. A selection without defaults gets the general
  // question of the string grid.
  const TCase cases[] = {
      {"some defaults, Yes", 1, 3, KyResultYes, msg(deletePiece + "1") + u"2" + msg(deletePiece + "2"), u"",
       {"A1", "A2"}},
      {"some defaults, No", 1, 3, KyResultNo, msg(deletePiece + "1") + u"2" + msg(deletePiece + "2"), u"", {}},
      {"only defaults", 3, 4, KyResultOK, msg(deletePiece + "3"), msg(deletePiece + "4"), {}},
      {"no default", 2, 2, KyResultYes,
       GetMsgText("KyStringGrid", "KYS_Msg_Deleterecords:1") + u"1 PieChartGaugeStyle " +
           GetMsgText("KyStringGrid", "KYS_Msg_Deleterecords:2"),
       u"", {"A2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Build();
    // The row numbers in the cases rest on this order; index 2 of the names is row 3 of the grid.
    ASSERT_EQ(RowNames()[2], "Default_GenStyle");
    const std::vector<std::string> before = RowNames();
    test::TQueuedAnswerSinkScope user;
    user.sink.answers = {c.Answer};
    SelectRows(c.Top, c.Bottom);
    grid_->DoDelete();
    // One box for each deletion, whether it asks or refuses.
    ASSERT_EQ(user.sink.boxes.size(), 1u);
    EXPECT_EQ(user.sink.boxes[0].Text, c.Question);
    EXPECT_EQ(user.sink.boxes[0].Caption, c.Caption);
    std::vector<std::string> left;
    // Drops the removed names and keeps the order of the rest, so the comparison also shows that
    // the remaining rows have not moved.
    for (const std::string& name : before)
      if (std::find(c.Removed.begin(), c.Removed.end(), name) == c.Removed.end()) left.push_back(name);
    EXPECT_EQ(RowNames(), left);
    for (TCaseElementPie* chart : charts_) {
      ASSERT_NE(chart->Style, nullptr);
      EXPECT_NE(styles().FindByName(chart->Style->Name), nullptr) << "a chart kept a deleted style";
    }
    if (!c.Removed.empty()) {
      // Chart 1 stood on A2, which is removed in each case that deletes anything.
      EXPECT_EQ(charts_[1]->Style, styles().FindPieStyle("Default_GenStyle"));
    }
  }
}

// A chart deleted with undo keeps no deleted style: the undo brings it back drawn with the
// first default style.
TEST_F(PieStyleGrid, AChartTheUndoStackKeepsTakesTheDefaultStyleToo) {
  TCaseElementPie* deleted = charts_[0];  // on A1
  // The chart leaves the window's objects but stays alive for the undo, so its pointer can still
  // be used below.
  window_->DeleteObject(deleted, false, true);
  ASSERT_EQ(window_->Objects().FindRecord(deleted), nullptr);
  test::TQueuedAnswerSinkScope user;
  user.sink.answers = {KyResultYes};
  SelectRows(1, 1);
  grid_->DoDelete();
  ASSERT_EQ(styles().FindByName("A1"), nullptr);
  window_->UndoLastGroup();
  // The undo brings back the same object, found by its address, and not a copy.
  ASSERT_NE(window_->Objects().FindRecord(deleted), nullptr);
  EXPECT_EQ(deleted->Style, styles().FindPieStyle("Default_GenStyle"));
}

}  // namespace
}  // namespace ky
