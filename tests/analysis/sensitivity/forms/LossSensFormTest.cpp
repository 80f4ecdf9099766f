// The loss sensitivity form on the offscreen platform over the 118-bus case: the include
// cells of the area list, the loss function option, the calculation and the remembered page.
#include "analysis/sensitivity/forms/LossSensForm.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace loss_sens_form_test {

class LossSensFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SensitivityFormTest::SetUp());
    function_ = TTesSolutionOptions::getLossSenseFunc();
  }
  void TearDown() override {
    TTesSolutionOptions::setLossSenseFunc(function_);
    SensitivityFormTest::TearDown();
  }

  // The 118-bus case has one area: three more, each taking some buses.
  void SplitIntoAreas() {
    for (int n = 2; n <= 4; ++n)
      for (int i = (n - 1) * 25; i < n * 25; ++i)
        ASSERT_NE(ps_->SetBusArea(ps_->Buses()[static_cast<std::size_t>(i)], n, true, true, "Area" + std::to_string(n)), nullptr);
  }
  std::vector<bool> Included() const {
    std::vector<bool> flags;
    for (const TArea* area : ps_->Areas()) flags.push_back(area->GetSelected());
    return flags;
  }

  int function_ = 0;
};

TEST_F(LossSensFormTest, AnIncludeClickSetsEverySelectedAreaToTheOppositeOfTheClickedOne) {
  SplitIntoAreas();
  ASSERT_GE(ps_->Areas().size(), 4u);
  ps_->Areas()[0]->SetSelected(false);
  ps_->Areas()[1]->SetSelected(true);
  ps_->Areas()[2]->SetSelected(false);
  ps_->Areas()[3]->SetSelected(true);
  TKyLossSensForm form(nullptr, *ps_);
  EXPECT_EQ(form.windowTitle(), QString("Bus Marginal Loss Sensitivities"));
  QTableWidget* grid = form.AreaGrid();
  ASSERT_EQ(grid->rowCount(), static_cast<int>(ps_->Areas().size()));
  EXPECT_EQ(grid->item(1, 2)->text(), QString("Yes"));
  EXPECT_EQ(grid->item(0, 0)->text().size(), 5);

  // Clicks in the number and name columns change nothing.
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 2), true);
  form.AreaCellClicked(1, 0);
  form.AreaCellClicked(1, 1);
  EXPECT_EQ(Included(), (std::vector<bool>{false, true, false, true}));
  // Rows 1-3 selected, the clicked area is included: all three are left out, whatever they were.
  form.AreaCellClicked(1, 2);
  EXPECT_EQ(Included(), (std::vector<bool>{false, false, false, false}));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(grid->item(row, 2)->text(), QString("No")) << row;
  grid->clearSelection();
  form.AreaCellClicked(2, 2);
  EXPECT_EQ(Included(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(LossSensFormTest, FunctionOptionCalculationAndTheRememberedPage) {
  {
    TKyLossSensForm form(nullptr, *ps_);
    form.SetLossFunction(KyLossSenseIsland);
    EXPECT_EQ(TTesSolutionOptions::getLossSenseFunc(), KyLossSenseIsland);
    ASSERT_TRUE(form.CalculateNow());
    int nonZero = 0;
    for (const TBus* bus : ps_->Buses()) nonZero += bus->GetLossSensMW() != 0;
    EXPECT_GT(nonZero, 50);
    // Function 0 still runs: every bus is 0.
    form.SetLossFunction(KyLossSenseNone);
    EXPECT_TRUE(form.CalculateNow());
    for (const TBus* bus : ps_->Buses()) EXPECT_EQ(bus->GetLossSensMW(), 0.0);
    EXPECT_EQ(form.PageGrid(TKyLossSensForm::Buses).RecordCount(), static_cast<int>(ps_->Buses().size()));
    form.Pages()->setCurrentIndex(TKyLossSensForm::Generators);
    form.SetLossFunction(KyLossSenseIsland);
    form.CalculateNow();
    Render(form, "LossSensForm.png");
  }
  TKyLossSensForm again(nullptr, *ps_);
  EXPECT_EQ(again.Pages()->currentIndex(), TKyLossSensForm::Generators);
  EXPECT_GT(again.PageGrid(TKyLossSensForm::Generators).RecordCount(), 0);
  again.Pages()->setCurrentIndex(TKyLossSensForm::Buses);
}

}  // namespace loss_sens_form_test
}  // namespace ky
