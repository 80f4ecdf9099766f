// The TLR form on the offscreen platform over the 118-bus case: the slack and bus
// transactors, a branch chosen at its to end, the injection groups' weighted sensitivities,
// the multiple calculation's element columns and their end with the form, the refusals.
#include "analysis/sensitivity/forms/TLRForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "analysis/sensitivity/TLR.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/ObjectSelectGridForm.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "options/ATCOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace tlr_form_test {

// The direct CalculateTLR calls and the form both leave their results on the buses of the
// fixture's case, so the tests compare the two by reading the case after each run. The helpers
// turn buses and grid layouts into plain vectors that can be compared whole.
class TLRFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  // Copies the values in bus-list order, because the next calculation overwrites them on the
  // buses. Two copies compare bus by bus only while the bus list stays the same.
  std::vector<float> Sensitivities() const {
    std::vector<float> values;
    for (TBus* bus : ps_->Buses()) values.push_back(bus->GetGenericSensP());
    return values;
  }
  // The field types and locations of a grid's layout from its first data column on.
  static std::vector<std::pair<std::uint16_t, int>> Columns(TKyStringGridPS& grid) {
    std::vector<std::pair<std::uint16_t, int>> columns;
    for (int col = 1; col < grid.ColCount(); ++col) columns.emplace_back(grid.FieldTypeOfColumn(col), grid.GetColumnLocation(col));
    return columns;
  }
  // Looks at the field type alone and ignores the location, so three element columns of one type
  // at locations 0, 1 and 2 count as 3.
  static int CountOf(const std::vector<std::pair<std::uint16_t, int>>& columns, std::uint16_t type) {
    int n = 0;
    for (const auto& c : columns) n += c.first == type;
    return n;
  }
};

TEST_F(TLRFormTest, SlackAndBusTransactorsAndTheRefusals) {
  TKyTLRForm form(nullptr, *ps_);
  EXPECT_EQ(form.windowTitle(), QString("TLR Sensitivities / Generation Shift Factors"));

  // Slack: no chooser, no AGC choice, and the calculation needs no object.
  form.SetTransactorType(TKyTLRForm::Slack);
  EXPECT_FALSE(form.TransactorBox()->isEnabled());
  EXPECT_FALSE(form.OnlyAGCBox()->isEnabled());
  // Emptied so that the count of 1 below covers the refused calculation alone, not boxes shown
  // while the form was built.
  sink_.boxes.clear();
  EXPECT_FALSE(form.CalculateTLRNow());  // no branch chosen yet
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"Line/transformer not found"), std::u16string::npos);
  TTRLine* b = sensitivity_test_case::MeshBranch(*ps_, 3);
  ASSERT_NE(b, nullptr);
  form.ChooseBranch(b, false);
  sink_.boxes.clear();
  EXPECT_TRUE(form.CalculateTLRNow());
  EXPECT_TRUE(sink_.boxes.empty());

  // Bus: a remembered text that is not a whole number chooses no bus; the calculation refuses.
  TCaseTLRChoice choice = CaseTLRChoice(*ps_);
  // The choice is a copy: the edit reaches the form only after it is written back to the case and
  // SetTransactorType makes the form read it.
  choice.TransactorText = "12x";
  SetCaseTLRChoice(*ps_, choice);
  form.SetTransactorType(TKyTLRForm::Bus);
  EXPECT_TRUE(form.TransactorBox()->isEnabled());
  EXPECT_FALSE(form.OnlyAGCBox()->isEnabled());
  EXPECT_EQ(form.ChosenTransactor(), nullptr);
  sink_.boxes.clear();
  EXPECT_FALSE(form.CalculateTLRNow());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"Transactor not found"), std::u16string::npos);
  // A number names its bus, and the choice is kept by number.
  choice.TransactorText = std::to_string(ps_->Buses()[5]->GetBusNum());
  SetCaseTLRChoice(*ps_, choice);
  // The type is already Bus here, so this relies on SetTransactorType reading the remembered text
  // again even when the type does not change.
  form.SetTransactorType(TKyTLRForm::Bus);
  EXPECT_EQ(form.ChosenTransactor(), ps_->Buses()[5]);
  form.SetTransactorType(TKyTLRForm::Area);
  form.ChooseTransactor(ps_->Areas().front());
  // An area is remembered by its name without surrounding blanks, unlike a bus, which is
  // remembered by its number.
  EXPECT_EQ(CaseTLRChoice(*ps_).TransactorText, std::string(TrimBlankView(ps_->Areas().front()->GetName())));
}

TEST_F(TLRFormTest, TheToBusMeasuresAtTheToEndAndIsChosenAgain) {
  TTRLine* b = sensitivity_test_case::MeshBranch(*ps_, 2);
  ASSERT_NE(b, nullptr);
  std::string error;
  const int method = TATCOptions::getATC_LinCalcMethod();  // the form's method
  // The argument before the branch picks the measuring end: false is the to end, true in the
  // second run the from end.
  ASSERT_TRUE(CalculateTLR(*ps_, false, nullptr, nullptr, false, error, false, b, method));
  const std::vector<float> atTo = Sensitivities();
  ASSERT_TRUE(CalculateTLR(*ps_, false, nullptr, nullptr, false, error, true, b, method));
  // If both ends gave the same values, the comparison with the form's result below could not tell
  // which end it used.
  ASSERT_NE(Sensitivities(), atTo);
  {
    TKyTLRForm form(nullptr, *ps_);
    form.SetTransactorType(TKyTLRForm::Slack);
    form.SetBuyerSeller(1);  // seller: the sensitivities are not negated
    form.ChooseBranch(b, true);
    EXPECT_TRUE(form.CurrentFlowEdit()->text().endsWith(" MW"));
    ASSERT_TRUE(form.CalculateTLRNow());
    // The buses last held the from-end values, so a match can only come from the form's own run.
    // Exact equality is expected because the form has to make the same calculation with the same
    // method.
    EXPECT_EQ(Sensitivities(), atTo);
    // The flowgate is recorded from the measuring end, so for a branch measured at its to end the
    // two bus numbers are swapped.
    EXPECT_EQ(ps_->LastTLRFlowgate().FromBus, b->GetToBus()->GetBusNum());
    EXPECT_EQ(ps_->LastTLRFlowgate().ToBus, b->GetFromBus()->GetBusNum());
    form.Pages()->setCurrentIndex(TKyTLRForm::Generators);
    Render(form, "TLRForm.png");
  }
  // The first form is gone by now, so the branch, its end and the slack type have to come from
  // what was kept outside it.
  TKyTLRForm again(nullptr, *ps_);
  // Starts as true so that the false expected below proves that ChosenDevice wrote it.
  bool atFromEnd = true;
  EXPECT_EQ(again.ChosenDevice(&atFromEnd), b);
  EXPECT_FALSE(atFromEnd);
  EXPECT_EQ(again.TransactorTypeChosen(), TKyTLRForm::Slack);
}

TEST_F(TLRFormTest, InjectionGroupsShowTheParticipationWeightedAverage) {
  TTRLine* b = sensitivity_test_case::MeshBranch(*ps_, 2);
  ASSERT_NE(b, nullptr);
  std::string error;
  ASSERT_TRUE(CalculateTLR(*ps_, true, nullptr, nullptr, false, error, true, b, TATCOptions::getATC_LinCalcMethod()));
  // The two units whose buses differ most, weighted 2 : 1.
  TGen* low = nullptr;
  TGen* high = nullptr;
  for (TGen* g : ps_->Gens()) {
    if (!g->GetStatus()) continue;
    // The first unit in service becomes both low and high; later units replace one only when
    // strictly beyond it, so ties keep the earlier unit.
    if (!low || g->GetBus()->GetGenericSensP() < low->GetBus()->GetGenericSensP()) low = g;
    if (!high || g->GetBus()->GetGenericSensP() > high->GetBus()->GetGenericSensP()) high = g;
  }
  ASSERT_TRUE(low && high);
  const double sLow = low->GetBus()->GetGenericSensP(), sHigh = high->GetBus()->GetGenericSensP();
  // The spread keeps the weighting visible: the 2 : 1 average differs from the plain mean by a
  // sixth of it, over 0.008 here, far more than the tolerance of the grid check.
  ASSERT_GT(sHigh - sLow, 0.05);
  // The case takes ownership of the group; the pointer is borrowed and is also used to recognise
  // the grid's record.
  auto* group = ps_->GetInjectionGroup(ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("Two units", ps_.get())));
  group->AddOrUpdatePoint(low, KyPointGen, true, KyPFSpecified, 2);
  group->AddOrUpdatePoint(high, KyPointGen, true, KyPFSpecified, 1);
  // Must come after sLow and sHigh are copied. With zeros on the buses, old results cannot satisfy
  // the grid check.
  for (TBus* bus : ps_->Buses()) bus->SetGenericSens(0, 0);  // the form computes them again

  TKyTLRForm form(nullptr, *ps_);
  form.SetTransactorType(TKyTLRForm::Slack);
  // Buyer matches the true passed as the second argument of the direct run; with seller the signs
  // would be opposite to sLow and sHigh.
  form.SetBuyerSeller(0);
  form.ChooseBranch(b, false);  // measured at the from end, as above
  ASSERT_TRUE(form.CalculateTLRNow());
  form.Pages()->setCurrentIndex(TKyTLRForm::InjectionGroups);
  EXPECT_EQ(form.GroupExplanation()->parentWidget(), form.Pages()->widget(TKyTLRForm::InjectionGroups));
  TKyStringGridPS& grid = form.PageGrid(TKyTLRForm::InjectionGroups);
  EXPECT_EQ(grid.PasteID(), "Injection Group TLR Sensitivities");
  ASSERT_EQ(grid.RecordCount(), 1);
  ASSERT_EQ(grid.GetRecord(1), group);
  int col = 1;
  while (col < grid.ColCount() && grid.FieldTypeOfColumn(col) != 330 /* BGGenericSensP */) ++col;
  ASSERT_LT(col, grid.ColCount());
  // With sLow 0.10 and sHigh 0.40 the cell should show (0.20 + 0.40) / 3 = 0.20, where an
  // unweighted mean would give 0.25.
  EXPECT_NEAR(grid.GetCellValue(1, col, true, false), (2 * sLow + sHigh) / 3, 0.0006);
  Render(form, "TLRFormInjectionGroups.png");

  // The multiple page has the explanation too.
  form.SetDeviceType(TKyTLRForm::Multiple);
  form.Pages()->setCurrentIndex(TKyTLRForm::MultInjectionGroups);
  // The explanation is expected to move to whichever group page is current, so its parent changes
  // with the mode.
  EXPECT_EQ(form.GroupExplanation()->parentWidget(), form.Pages()->widget(TKyTLRForm::MultInjectionGroups));
  EXPECT_FALSE(form.Pages()->isTabVisible(TKyTLRForm::InjectionGroups));
}

TEST_F(TLRFormTest, MultipleRunShowsElementColumnsUntilTheFormCloses) {
  std::vector<TTRLine*> chosen;
  for (int skip = 1; chosen.size() < 3; ++skip) {
    TTRLine* b = sensitivity_test_case::MeshBranch(*ps_, skip);
    ASSERT_NE(b, nullptr);
    // Skips a branch that is already selected, so the three are distinct. If MeshBranch finds no
    // more, the assertion ends the test instead of looping on.
    if (!b->GetSelected()) {
      b->SetSelected(true);
      chosen.push_back(b);
    }
  }
  {
    // The block sets the form's lifetime: its end destroys the form, which the checks after it
    // depend on.
    TKyTLRForm form(nullptr, *ps_);
    form.SetTransactorType(TKyTLRForm::Slack);
    form.SetDeviceType(TKyTLRForm::Multiple);
    EXPECT_TRUE(form.Pages()->isTabVisible(TKyTLRForm::MultBuses));
    EXPECT_FALSE(form.Pages()->isTabVisible(TKyTLRForm::Buses));
    EXPECT_EQ(form.Pages()->currentIndex(), TKyTLRForm::MultBuses);
    EXPECT_EQ(CountOf(Columns(form.PageGrid(TKyTLRForm::MultBuses)), busfield::ETLR), 0);
    // Select Lines/XFMRs: the branches' selection grid beside the form, not modal.
    TKyObjectSelectGridForm* selection = form.ShowSelectionGrid(TTRLine::StaticClass());
    EXPECT_TRUE(selection->isVisible());
    EXPECT_EQ(selection->windowModality(), Qt::NonModal);
    EXPECT_GT(selection->Grid().RecordCount(), 100);
    selection->close();
    form.SetWhichDevices(KyTLRSelected);
    form.SetElementScope(KyTLRScopeBranches);
    ASSERT_TRUE(form.CalculateTLRNow());
    // One progress step for each selected branch.
    EXPECT_EQ(form.ProgressStepsOfLastRun(), 3);
    for (int page : {TKyTLRForm::MultBuses, TKyTLRForm::MultGenerators, TKyTLRForm::MultLoads}) {
      TKyStringGridPS& grid = form.PageGrid(page);
      const auto columns = Columns(grid);
      EXPECT_EQ(CountOf(columns, busfield::ETLR), 1) << page;
      EXPECT_EQ(CountOf(columns, busfield::WTLR), 1) << page;
      std::vector<int> locations;
      for (int col = 1; col < grid.ColCount(); ++col)
        if (grid.FieldTypeOfColumn(col) == busfield::MultBusTLRSens) {
          locations.push_back(grid.GetColumnLocation(col));
          // A column's location is its element's index, so the column at location 1 must carry the
          // description of chosen[1]. This needs the run to take the branches in the order they
          // were collected.
          EXPECT_EQ(grid.GetColHeader(col), UTF8ToWide(chosen[static_cast<std::size_t>(locations.back())]->GetDescription(2, true)));
        }
      EXPECT_EQ(locations, (std::vector<int>{0, 1, 2})) << page;
    }
    // The groups show the per-element columns only.
    const auto groupColumns = Columns(form.PageGrid(TKyTLRForm::MultInjectionGroups));
    EXPECT_EQ(CountOf(groupColumns, busfield::ETLR) + CountOf(groupColumns, busfield::WTLR), 0);
    EXPECT_EQ(CountOf(groupColumns, busfield::MultBusTLRSens), 3);
    EXPECT_EQ(ps_->Buses()[0]->MultipleTLR().size(), 3u);
    Render(form, "TLRFormMultiple.png");
  }
  // The list goes with the form: the next form's multiple grids have no element columns.
  EXPECT_TRUE(CaseTLRFlowgates(*ps_).empty());
  TKyTLRForm again(nullptr, *ps_);
  // The multiple mode is remembered for the next form although the element list is not.
  EXPECT_TRUE(again.MultipleMode());
  const auto columns = Columns(again.PageGrid(TKyTLRForm::MultBuses));
  EXPECT_EQ(CountOf(columns, busfield::ETLR), 0);
  EXPECT_EQ(CountOf(columns, busfield::MultBusTLRSens), 0);
}

}  // namespace tlr_form_test
}  // namespace ky
