// The record windows on the offscreen platform: the case items of the Records submenu, Find
// of a record hidden by an advanced filter, the DC line window's tabs, the load benefit
// windows, the shortest path window and the "Save Data" dialog. With KY_RENDER_DIR set, each
// window is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>

#include "grids/AnalysisElementGrids.h"
#include "grids/BusShortestPath.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenderSupport.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"

namespace ky {
namespace case_grid_forms_test {

using namespace case_grid_test;

using grid_forms_test::Render;

// The submenu whose first item has the key.
QMenu* SubmenuStartingWith(QMenu& menu, const QString& key) {
  // The key is compared with the object name of a submenu's first action, so a changed caption
  // does not break the search. Empty submenus are skipped before front() is called, because
  // front() on an empty list is undefined.
  for (QAction* action : menu.actions())
    if (QMenu* sub = action->menu(); sub && !sub->actions().isEmpty() && sub->actions().front()->objectName() == key)
      return sub;
  return nullptr;
}

// A chooser that answers the object the test names.
class TChooser : public TKyHeadlessGridFrontEnd {
 public:
  // Stands in for the choice dialog: it keeps the list it was handed, so that a test can check
  // what was offered, and returns the preset object at once.
  TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) override {
    offered = objects;
    return chosen;
  }
  // Has to be set before each DoFind; the object belongs to the case, not to the chooser.
  TKyObject* chosen = nullptr;
  std::vector<TKyObject*> offered;
};

TEST_F(CaseGridTest, TheRecordsSubmenuBeginsWithTheFiveCaseItemsDisabledOnTheHeaderRowOrAnEmptyGrid) {
  TBusRecList window(nullptr, *ps_);
  Render(window, "BusRecords");
  TKyStringGridView& view = window.View();
  view.PopupWithoutWaiting = true;
  // Right-clicks column 1 of the given row, builds the local menu from the grid's state after that
  // click, and returns the caption and enabled flag of the first five Records items. A missing
  // submenu gives an empty vector, so the comparison fails with a message instead of dereferencing
  // null.
  const auto itemsAt = [&](int row) {
    EXPECT_TRUE(window.Grid().RightMouseDown(1, row));
    std::unique_ptr<QMenu> menu(view.BuildLocalMenu(nullptr));
    QMenu* records = SubmenuStartingWith(*menu, QStringLiteral("KYS_PMI_QuickPowerFlowList"));
    std::vector<std::pair<std::string, bool>> items;
    if (!records) return items;
    // The second bound covers a submenu with fewer than five items; the shorter vector then fails
    // the comparison.
    for (int i = 0; i < 5 && i < records->actions().size(); ++i)
      items.emplace_back(records->actions()[i]->text().toStdString(), records->actions()[i]->isEnabled());
    return items;
  };
  using TItems = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(itemsAt(2), (TItems{{"Quick Power Flow List", true},
                                {"Bus View Oneline", true},
                                {"Substation View Oneline", true},
                                {"Area/Zone/Owner Filters...", true},
                                {"Open Breakers to isolate", true}}));
  // Row 0 is the header and stands for no record, so the four items that act on a bus are disabled
  // while the filter item stays enabled.
  EXPECT_EQ(itemsAt(0), (TItems{{"Quick Power Flow List", false},
                                {"Bus View Oneline", false},
                                {"Substation View Oneline", false},
                                {"Area/Zone/Owner Filters...", true},
                                {"Open Breakers to isolate", false}}));
  // In a case without buses, row 1 is not the header but still has no record behind it. The items
  // are read from the grid's own menu here, not from a built QMenu.
  TOPFSystem empty("Empty");
  TBusRecList emptyWindow(nullptr, empty);
  ASSERT_EQ(emptyWindow.Grid().RecordCount(), 0);
  EXPECT_TRUE(emptyWindow.Grid().RightMouseDown(1, 1));
  EXPECT_FALSE(emptyWindow.Grid().MenuItem(KyPmiQuickPowerFlowList)->Enabled);
  EXPECT_FALSE(emptyWindow.Grid().MenuItem(KyPmiOpenBreakers)->Enabled);
}

TEST_F(CaseGridTest, FindOfARecordHiddenByAnAdvancedFilterOffersToDropItAndNoLeavesTheGrid) {
  TBusRecList window(nullptr, *ps_);
  TKyStringGrid& grid = window.Grid();
  // Buses above 100 kV only: buses 4 and 5 are hidden.
  std::string error;
  TKyGenericDataModel* model = ps_.get();
  ASSERT_TRUE(LoadAuxDataText("DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])\n{\n"
                              "\"Bus\" \"High\" \"AND\" \"NO\"\n<SUBDATA Condition>\nBusNomVolt > 100\n</SUBDATA>\n}\n",
                              model, error, &log_))
      << error;
  grid.SetFilterByName("High");
  ASSERT_EQ(grid.RecordCount(), 3);
  // Row 2 is neither the first nor the last of the three listed, so a move caused by answering No
  // would show in the CurrentRow check below.
  grid.SetCurrentCell(1, 2);
  TChooser chooser;
  // The front end is shared by the program, so the one in place is kept here and put back at the
  // end, before the local chooser goes out of scope.
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&chooser);
  chooser.chosen = Bus(4);
  // Answers the question box that DoFind raises once the chosen bus turns out to be hidden by the
  // filter.
  answers_.answers = {KyResultNo};
  grid.DoFind();
  // The list offers the hidden buses too.
  EXPECT_EQ(chooser.offered.size(), 5U);
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("advanced filter"), std::string::npos);
  EXPECT_EQ(grid.RecordCount(), 3);
  EXPECT_NE(grid.GetFilter(), nullptr);
  EXPECT_EQ(grid.CurrentRow(), 2);
  // A listed record is gone to at once; Yes drops the filter and goes to the hidden one.
  chooser.chosen = Bus(3);
  // Bus 3 passes the filter, so no answer is queued for this call and the filter stays on for the
  // next step.
  grid.DoFind();
  EXPECT_EQ(grid.GetRecord(grid.CurrentRow()), Bus(3));
  chooser.chosen = Bus(5);
  answers_.answers = {KyResultYes};
  grid.DoFind();
  EXPECT_EQ(grid.GetFilter(), nullptr);
  EXPECT_EQ(grid.RecordCount(), 5);
  EXPECT_EQ(grid.GetRecord(grid.CurrentRow()), Bus(5));
  SetKyGridFrontEnd(previous);
}

TEST_F(CaseGridTest, TheDCLineWindowOpensOnItsLinesAndRefreshesOnlyTheGridThatComesIntoView) {
  // The window nests one tab control in another: Refreshes(page, inner tab) counts how often the
  // grid at that place was filled. Opening fills (0, 0), page 1 fills (1, 0), and its second inner
  // tab fills (1, 1).
  TfrmDCLines window(nullptr, *ps_);
  Render(window, "DCLineRecords");
  EXPECT_EQ(window.PageControl1()->currentIndex(), 0) << "no multi-terminal DC in the case";
  EXPECT_EQ(window.Refreshes(0, 0), 1);
  window.PageControl1()->setCurrentIndex(1);
  EXPECT_EQ(window.Refreshes(1, 0), 1);
  window.pcMTDC()->setCurrentIndex(1);
  EXPECT_EQ(window.Refreshes(1, 1), 1);
  // Leaving the first page did not fill its grid again, and the inner tab that was not visited
  // stays at zero.
  EXPECT_EQ(window.Refreshes(0, 0), 1);
  EXPECT_EQ(window.Refreshes(1, 2), 0);
  // Insert on the buses of a case without records opens the dialog of a new record.
  window.FlatGrid(1).DoInsert();
  ASSERT_EQ(hooks_.Dialogs.size(), 1U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Multi-Terminal DC Record");
  // A position with a null record is how the hook sees a request for a new record rather than an
  // edit.
  EXPECT_EQ(hooks_.Dialogs[0].Position, 1);
  EXPECT_EQ(hooks_.Dialogs[0].Record, nullptr);
}

TEST_F(CaseGridTest, BidColumnsAreOfferedWhileOneBenefitWindowIsOpen) {
  const std::uint16_t bidMW = *FindFieldTypeByVariableName("GenBidMW");
  // Builds the caption list afresh on each call, because the fields offered depend on which
  // benefit windows exist at that moment. Items may have no field, hence the null check.
  const auto offered = [&] {
    TKyFieldCaptionList list;
    KyFillFieldCaptionList(TBusLoad::StaticClass(), list, KyAllFieldKinds, true, ps_.get());
    for (const TKyFieldCaptionItem& item : list)
      if (item.Field && item.Field->FieldType == bidMW) return true;
    return false;
  };
  // Two windows are opened so that closing one can be told apart from closing the last: with one
  // left the bid field is still offered, with none left it is gone.
  auto first = std::make_unique<TKyLoadLinearBenefitList>(nullptr, *ps_);
  auto second = std::make_unique<TKyLoadLinearBenefitList>(nullptr, *ps_);
  Render(*first, "LoadLinearBenefitModels");
  EXPECT_EQ(first->windowTitle(), "Load Linear Benefit Models");
  EXPECT_EQ(first->Grid().Layout()->ColumnCount(), 11 + 40);
  second.reset();
  EXPECT_TRUE(offered());
  first.reset();
  EXPECT_FALSE(offered());
}

TEST_F(CaseGridTest, TheShortestPathWindowStartsAtTheRowsBusAndListsThePathItFinds) {
  TBusPathForm window(nullptr, *ps_, nullptr, Bus(1));
  EXPECT_EQ(window.ChosenBus(window.StartChooser()), Bus(1));
  // The end bus is entered by its number as text, as a user would type it.
  window.EndChooser()->setCurrentText(QStringLiteral("4"));
  window.CalculatePath()->click();
  // 1 - 5 - 4 is the shorter way round.
  TKyBusShortPathStringGrid& grid = window.Grid();
  // Row 0 is the header, so the path 1, 5, 4 fills rows 1 to 3 and bus 5 sits in row 2.
  ASSERT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.GetRecord(2), Bus(5));
  Render(window, "ShortestPath");
  // A path found on the old data may no longer hold, so a change of the case empties the list.
  window.DataModelChanged(ps_.get());
  EXPECT_EQ(grid.RecordCount(), 0);
}

TEST_F(CaseGridTest, TheSaveDataDialogOffersSavingOnlyTheListedRecordsWhenAsked) {
  TfrmkygridSaveAux with(nullptr, QStringLiteral("Text File (*.txt)|*.txt|All Files (*.*)|*.*"), 1, true);
  TfrmkygridSaveAux without(nullptr, QStringLiteral("Text File (*.txt)|*.txt"), 1, false);
  Render(with, "SaveData");
  // isHidden is used instead of isVisible because the second dialog is not shown: a child of an
  // unshown window is not visible in any case, while isHidden tells whether the box itself was
  // hidden.
  EXPECT_FALSE(with.chkSaveOnlyListed()->isHidden());
  EXPECT_TRUE(without.chkSaveOnlyListed()->isHidden());
  EXPECT_TRUE(with.ByNumber()->isChecked());
}

TEST_F(CaseGridTest, TheAnalysisWindowsHaveTheirCaptionsAndTheOtherRecordWindowsRender) {
  struct TWindow {
    int Id;
    const char* Caption;
  };
  for (const TWindow& w : {TWindow{82, "Post-Contingency Maximum MW Response by Generators"},
                           TWindow{84, "Post-Contingency Maximum MW Response by Generators"},
                           TWindow{83, "Generator Line Drop and Reactive Current Compensation"},
                           TWindow{97, "Fault Analysis Buses (Output)"}, TWindow{100, "Fault Analysis Loads (Output)"}}) {
    std::unique_ptr<QWidget> window(KyMakeCaseInfoDisplay(nullptr, *ps_, w.Id));
    ASSERT_NE(window, nullptr) << w.Id;
    // The contingency windows add the note that the area/zone/owner filter is ignored.
    EXPECT_EQ(window->windowTitle().toStdString().rfind(w.Caption, 0), 0U) << window->windowTitle().toStdString();
    if (w.Id == 83) Render(*window, "GeneratorLDC");
  }
  TGenRecList gens(nullptr, *ps_);
  Render(gens, "GenRecords");
  // The third argument turns the generator window into the outage list, which is told by its
  // title.
  TGenRecList outages(nullptr, *ps_, true);
  EXPECT_EQ(outages.windowTitle(), "Generator Outages");
  TSShuntRecList shunts(nullptr, *ps_);
  Render(shunts, "SwitchedShuntRecords");
  TGEMotorRecList motors(nullptr, *ps_);
  Render(motors, "GEMotorRecords");
  TLimRecList violations(nullptr, *ps_);
  Render(violations, "LimitViolations");
}

}  // namespace case_grid_forms_test
}  // namespace ky
