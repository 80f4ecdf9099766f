// The group and table windows on the offscreen platform: each registered display opens its
// window over the case with its records, the transaction window refreshes both grids on a
// tab change, and the filter window opens on the tab last shown and shows every group with
// its button. With KY_RENDER_DIR set, each window is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QRadioButton>
#include <QGroupBox>

#include <memory>

#include "case/PowerSystem.h"
#include "objects/KyObjectText.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "grids/GroupGrids.h"
#include "network/groups/BusHub.h"
#include "network/groups/OwnerObject.h"
#include "grids/StudyTransGrid.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/SubstationAutoInsertDialog.h"
#include "network/groups/Substation.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "ui/forms/MultChoice.h"

namespace ky {
namespace group_grid_forms_test {

using namespace case_grid_test;
using grid_forms_test::Render;

// Opens the group and table windows over the case that CaseGridTest keeps in ps_, either through
// the display registry with Open or by building the form directly. A typical test changes the
// case, reads the result back from the form's grid and passes the window to Render. Windows are
// locals of the test body, so they are destroyed before the fixture and its case. Questions and
// messages raised on the way are counted in answers_.boxes.
class GroupGridFormsTest : public CaseGridTest {
 protected:
  // The substation and the super area added here are the single records that the tests below
  // expect for displays 42 and 47, so adding another group here changes those counts.
  void SetUp() override {
    CaseGridTest::SetUp();
    RegisterGroupGridForms();
    ps_->AddSubstation(nullptr, 5, "S5", "Harbour");
    ps_->AddSuperArea(new TSuperArea(ps_.get(), "West"))->AddArea(ps_->GetAreaByNumber(1));
  }
  // The registered display's window, owned by the test.
  std::unique_ptr<QWidget> Open(int id) {
    // An unknown id and a display without a Create function both give null. The callers'
    // dynamic_cast passes that null on, and their ASSERT_NE then ends the test instead of
    // dereferencing it.
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(id);
    if (!display || !display->Create) return nullptr;
    return std::unique_ptr<QWidget>(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
  }
};

TEST_F(GroupGridFormsTest, EachDisplayOpensItsWindowWithTheCaseRecords) {
  struct TCase {
    int Id;
    const char* Title;
    // A negative count means the number of records is not checked, as for displays 40 and 56. Zero
    // is checked and demands an empty grid.
    int Records;
    const char* Png;
  };
  for (const TCase& c : {TCase{31, "Area Records", 2, "area_records"}, TCase{46, "Zone Records", 3, "zone_records"},
                         TCase{47, "Super Area Records", 1, "super_area_records"},
                         TCase{40, "Owner Data", -1, "owner_data"}, TCase{42, "", 1, "substation_records"},
                         TCase{28, "Three Winding Transformer Records", 0, "three_winding_records"},
                         TCase{56, "Remotely Regulated Buses", -1, "remotely_regulated_buses"},
                         TCase{21, "Transformer Impedance Correction Tables", 0, "correction_tables"},
                         TCase{13, "Generator Reactive Capability Curve Points", 0, "capability_points"}}) {
    std::unique_ptr<QWidget> window = Open(c.Id);
    // The cast gives null when nothing was opened and also when the window is of another class.
    // The assertion after it leaves the whole test, so the displays later in the table are then
    // not tried; the id in the message tells which one stopped it.
    auto* form = dynamic_cast<TKyStringGridContainerForm*>(window.get());
    ASSERT_NE(form, nullptr) << c.Id;
    EXPECT_TRUE(form->windowTitle().startsWith(QString::fromUtf8(c.Title))) << c.Id;
    if (c.Records >= 0) {
      EXPECT_EQ(form->Grid().RecordCount(), c.Records) << c.Id;
    }
    form->resize(760, 300);
    Render(*form, c.Png);
  }
}

TEST_F(GroupGridFormsTest, TheBusHubWindowListsTheHubsInItsOwnLayout) {
  // One hub gets a bus and the other stays empty. Both must be listed, so the count of 2 also
  // shows that a hub without members is not dropped.
  ps_->BusHubs().FindOrAdd(3, "North Hub", false)->AddMember(Bus(1));
  ps_->BusHubs().FindOrAdd(8, "Spare", false);
  TBusHubDataList form(nullptr, *ps_);
  EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("Bus Hub Data")));
  ASSERT_EQ(form.Grid().RecordCount(), 2);
  EXPECT_EQ(form.Grid().Layout(), KyProgramLayout(KyGridBusHub));
  EXPECT_EQ(ColumnNames(*form.Grid().Layout()).front(), "HubNum");
  form.resize(760, 240);
  Render(form, "bus_hub_data");
}

TEST_F(GroupGridFormsTest, TheSubstationWindowRebuildsWhenItsGridTakesTheFocus) {
  std::unique_ptr<QWidget> window = Open(42);
  auto* form = dynamic_cast<TfrmSubstationList*>(window.get());
  ASSERT_NE(form, nullptr);
  form->show();
  ASSERT_EQ(form->Grid().RecordCount(), 1);
  // Added while the window is already open, so the grid can only show it after a rebuild.
  ps_->AddSubstation(nullptr, 9, "S9", "Script");
  QFocusEvent focus(QEvent::FocusIn);
  // sendEvent runs the handler before it returns, so the count can be checked at once, without an
  // event loop and whether or not the platform really gives the view the focus.
  QApplication::sendEvent(&form->View(), &focus);
  EXPECT_EQ(form->Grid().RecordCount(), 2);
}

TEST_F(GroupGridFormsTest, TheTransactionWindowShowsTheListAndTheMatrix) {
  ps_->DetermineIslands(true, true);
  ASSERT_NE(ps_->GetAreaByNumber(1)->AddStudyTransaction(ps_->GetAreaByNumber(2), "1", 0.3, false), nullptr);
  std::unique_ptr<QWidget> window = Open(129);
  auto* form = dynamic_cast<TKyAreaStudyTransGridForm*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Pages()->currentIndex(), 0);
  EXPECT_EQ(form->Pages()->tabText(0), QStringLiteral("List of Transactions"));
  EXPECT_EQ(form->List().RecordCount(), 2);
  EXPECT_EQ(form->Matrix().RecordCount(), 2);
  form->resize(760, 260);
  Render(*form, "transactions_list");
  form->Pages()->setCurrentIndex(1);
  // The row belongs to area 2 and the column to area 1, the reverse of the direction in which the
  // transaction was added. The 0.3 entered from area 1 to area 2 is therefore expected as -30.00:
  // scaled by 100 and with its sign turned.
  const int row = form->Matrix().FindRecordRow(ps_->GetAreaByNumber(2));
  const int col = form->Matrix().ColumnOfArea(ps_->FindAreaIndex(1));
  form->Matrix().CellStyle(col, row);
  EXPECT_EQ(TrimCopy(form->Matrix().Cell(row, col)), "-30.00");
  Render(*form, "transactions_matrix");
}

TEST_F(GroupGridFormsTest, TheFilterWindowOpensOnTheTabLastShownAndItsButtonShowsEveryGroup) {
  ASSERT_TRUE(KyCaseGridHooks().ShowAreaZoneOwnerFilters);
  // Every zone starts excluded, so the check at the end can only pass if the button included them
  // again.
  for (TZone* zone : ps_->Zones()) zone->SetFilterIncluded(false);
  {
    TFilterListForm form(nullptr, *ps_);
    EXPECT_EQ(form.Pages()->currentIndex(), 0);
    EXPECT_EQ(form.AreaGrid().RecordCount(), 2);
    form.Pages()->setCurrentIndex(1);
    // The cast brings the zone grid to the base type ActiveGrid returns, so that two pointers to
    // the same object are compared.
    EXPECT_EQ(&form.ActiveGrid(), static_cast<TKyStringGrid*>(&form.ZoneGrid()));
    EXPECT_EQ(form.ZoneGrid().RecordCount(), 3);
    form.resize(640, 300);
    Render(form, "area_zone_owner_filters");
    // Left on the third tab as the form is destroyed; the next form must open there, so the index
    // has to outlive the window.
    form.Pages()->setCurrentIndex(2);
  }
  TFilterListForm again(nullptr, *ps_);
  EXPECT_EQ(again.Pages()->currentIndex(), 2);
  // This form stands on the third tab, while the zones are on the second. Checking the zones thus
  // shows that the button acts on every grid and not just the one in front.
  QTest::mouseClick(again.SetAllButton(), Qt::LeftButton);
  for (const TZone* zone : ps_->Zones()) EXPECT_TRUE(zone->GetFilterIncluded());
}

TEST_F(GroupGridFormsTest, TheNewOwnerDialogTakesOnlyAFreeNumberFromOneTo65535) {
  TInsertGroupNumberDlg dialog(nullptr, *ps_, false);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Owner"));
  EXPECT_EQ(dialog.NumberEdit()->text().toInt(), KyNextFreeOwnerNumber(*ps_));
  dialog.NameEdit()->setText(QStringLiteral("Northern Co-op"));
  // The values just below and just above the range, and a text that is no number. The box count is
  // taken anew in each turn, so each refusal must show exactly one message.
  for (const char* refused : {"0", "65536", "x"}) {
    const std::size_t boxes = answers_.boxes.size();
    dialog.NumberEdit()->setText(QString::fromUtf8(refused));
    EXPECT_FALSE(dialog.TryInsert()) << refused;
    EXPECT_EQ(answers_.boxes.size(), boxes + 1) << refused;
  }
  dialog.NumberEdit()->setText(QStringLiteral("65535"));
  dialog.resize(320, 120);
  Render(dialog, "new_owner");
  EXPECT_TRUE(dialog.TryInsert());
  ASSERT_NE(ps_->Owners().FindOwner(65535), nullptr);
  EXPECT_EQ(ps_->Owners().FindOwner(65535)->GetName(), "Northern Co-op");
  // Taken now.
  EXPECT_FALSE(dialog.TryInsert());

  // With true as the last argument the same dialog adds a bus hub instead of an owner. The case
  // has no hubs yet, so it proposes 1, which is accepted unchanged.
  TInsertGroupNumberDlg hubs(nullptr, *ps_, true);
  EXPECT_EQ(hubs.NumberEdit()->text(), QStringLiteral("1"));
  EXPECT_TRUE(hubs.TryInsert());
  EXPECT_NE(ps_->BusHubs().FindByNumber(1), nullptr);
}

TEST_F(GroupGridFormsTest, TheOwnerSaveAsksHowTheBusesAreIdentified) {
  ASSERT_TRUE(KyBusIdentifierQuestion());
  // The choice shown preselected, then the one taken; Cancel gives none.
  for (const auto& [take, accept] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}}) {
    std::vector<QString> choices;
    int preselected = -1;
    // The question blocks in a modal dialog, so the timer is queued first and fires inside the
    // dialog's own event loop. The locals captured by reference are still alive then. The two loop
    // variables are structured bindings, which C++17 does not let a lambda capture directly, hence
    // the copies.
    QTimer::singleShot(0, [&, take = take, accept = accept] {
      auto* dialog = qobject_cast<TfrmMultipleChoice*>(QApplication::activeModalWidget());
      // A failed assertion returns from the lambda only, not from the test.
      ASSERT_NE(dialog, nullptr);
      for (QRadioButton* radio : dialog->RadioGroup1->findChildren<QRadioButton*>()) choices.push_back(radio->text());
      // Read before SetChoiceIndex changes it, so it holds the default of 2 passed to the
      // question.
      preselected = dialog->GetChoiceIndex();
      dialog->resize(360, 200);
      Render(*dialog, "owner_bus_identifiers");
      dialog->SetChoiceIndex(take);
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    const std::optional<int> answer = KyBusIdentifierQuestion()("LisOwner", 2);
    EXPECT_EQ(choices, (std::vector<QString>{QStringLiteral("Number"), QStringLiteral("Name and Nominal kV"),
                                             QStringLiteral("Label (Use Number if no label)")}));
    EXPECT_EQ(preselected, 2);
    // In the second turn choice 0 is set and the dialog then rejected: the answer must be empty,
    // not 0.
    EXPECT_EQ(answer, accept ? std::optional<int>(take) : std::nullopt);
  }
}

TEST_F(GroupGridFormsTest, TheAutoInsertionDialogRefusesTextThatIsNoNumberAndInsertsOnOK) {
  TfrmAutoInsertionSubstations dialog(nullptr, *ps_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto Insertion of Substations"));
  EXPECT_EQ(dialog.StartNumberEdit()->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.MinimumVoltageEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog.MaximumXPlusCEdit()->text(), QStringLiteral("0.005"));
  // Every branch of the case has X 0.1: with a bound of 1 all five buses form one group.
  dialog.StartNumberEdit()->setText(QStringLiteral("30"));
  // Begins with a valid digit, so the refusal shows that the whole text must be a number and not
  // just its start.
  dialog.MaximumXPlusCEdit()->setText(QStringLiteral("1x"));
  const std::size_t boxes = answers_.boxes.size();
  EXPECT_FALSE(dialog.TryInsert());
  ASSERT_EQ(answers_.boxes.size(), boxes + 1);
  EXPECT_NE(WideToUTF8(answers_.boxes.back().Text).find("Maximum Sum of X + C"), std::string::npos);
  // A refused insertion must leave the buses as they were, without a substation.
  EXPECT_EQ(Bus(1)->GetSubstation(), nullptr);
  dialog.MaximumXPlusCEdit()->setText(QStringLiteral("1"));
  dialog.resize(360, 150);
  Render(dialog, "auto_insertion_of_substations");
  EXPECT_TRUE(dialog.TryInsert());
  // Counts the buses assigned, not the substations made: all five go into the one substation 30,
  // the start number entered above.
  EXPECT_EQ(dialog.Assigned(), 5);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_NE(Bus(n)->GetSubstation(), nullptr) << n;
    EXPECT_EQ(Bus(n)->GetSubstation()->GetNumber(), 30) << n;
  }
  EXPECT_EQ(Bus(1)->GetSubstation()->GetName(), "One");
}

}  // namespace group_grid_forms_test
}  // namespace ky
