// The flow and voltage sensitivity form on the offscreen platform over the 118-bus case: a
// branch chosen at its to end measures there and is chosen again there by the next form, the
// DC approximation hides the LTC and shunt pages, a missing device is logged when asked.
#include "analysis/sensitivity/forms/LineSenseForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridPS.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolvePowerFlow.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace line_sense_form_test {

class LineSenseFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SensitivityFormTest::SetUp());
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    SensitivityFormTest::TearDown();
  }
  std::vector<float> Sensitivities() const {
    std::vector<float> values;
    for (TBus* bus : ps_->Buses()) values.push_back(bus->GetGenericSensP());
    return values;
  }
  TTRLine* LoadedBranch() const {
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed() && std::abs(b->GetMWFlowAtBus(b->GetFromBus(), false)) > 0.2) return b;
    return nullptr;
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_F(LineSenseFormTest, TheToBusMeasuresAtTheToEndAndIsChosenAgain) {
  TTRLine* b = LoadedBranch();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(CalculateSensitivities(*ps_, b, false, KyFlowSenseMW, false));
  const std::vector<float> atTo = Sensitivities();
  ASSERT_TRUE(CalculateSensitivities(*ps_, b, true, KyFlowSenseMW, false));
  const std::vector<float> atFrom = Sensitivities();
  ASSERT_NE(atTo, atFrom);

  {
    TKyLineSenseForm form(nullptr, *ps_);
    EXPECT_EQ(form.windowTitle(), QString("Line Flow/Interface/Bus Sensitivities"));
    form.ChooseBranch(b, true);
    EXPECT_TRUE(form.CurrentFlowEdit()->text().endsWith(" MW"));
    ASSERT_TRUE(form.CalculateSensitivitiesNow());
    EXPECT_EQ(Sensitivities(), atTo);
    EXPECT_EQ(form.PageGrid(TKyLineSenseForm::Buses).RecordCount(), static_cast<int>(ps_->Buses().size()));
    form.Pages()->setCurrentIndex(TKyLineSenseForm::Generators);
    Render(form, "LineSenseForm.png");
    form.close();
  }
  const TCaseFlowSenseChoice choice = CaseFlowSenseChoice(*ps_);
  EXPECT_EQ(choice.FromBus, b->GetToBus()->GetBusNum());
  EXPECT_EQ(choice.ToBus, b->GetFromBus()->GetBusNum());
  EXPECT_EQ(choice.ResultsPage, TKyLineSenseForm::Generators);

  // The next form opens on the same branch at its to end, on the same page, and computes.
  CalculateSensitivities(*ps_, b, true, KyFlowSenseMW, false);
  TKyLineSenseForm again(nullptr, *ps_);
  bool atFromEnd = true;
  EXPECT_EQ(again.ChosenDevice(&atFromEnd), b);
  EXPECT_FALSE(atFromEnd);
  EXPECT_EQ(again.Pages()->currentIndex(), TKyLineSenseForm::Generators);
  EXPECT_EQ(Sensitivities(), atTo);
}

// The switched shunt page shows each shunt's sensitivity, per Mvar of its nominal output: its
// bus's per Mvar times V squared (the 14-bus case's shunts at buses 9 and 14).
TEST_F(LineSenseFormTest, TheSwitchedShuntPageShowsEachShuntsSensitivity) {
  ps_ = std::make_unique<TPowerSystem>("ieee14");
  InstallPowerFlowServices(*ps_);
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw", nullptr, 0,
                                 *ps_, nullptr, warnings, error))
      << error;
  SolvePowerFlow(*ps_);
  ASSERT_EQ(ps_->GetSolutionStatus(), 0);
  TTRLine* b = ps_->FindBranch(13, 14, "1");
  ASSERT_NE(b, nullptr);
  TKyLineSenseForm form(nullptr, *ps_);
  form.ChooseBranch(b, false);
  ASSERT_TRUE(form.CalculateSensitivitiesNow());
  form.Pages()->setCurrentIndex(TKyLineSenseForm::SwitchedShunts);
  TKyStringGridPS& grid = form.PageGrid(TKyLineSenseForm::SwitchedShunts);
  ASSERT_EQ(grid.RecordCount(), 2);
  const int column = grid.FindColumn(285, 0);
  ASSERT_GT(column, 0);
  for (int row = 1; row <= grid.RecordCount(); ++row) {
    const std::string shown(TrimBlankView(grid.GetCellText(row, column)));
    ASSERT_FALSE(shown.empty()) << row;
    const double value = std::stod(shown);
    bool matched = false;
    for (TBus* bus : {ps_->GetBusByNumber(9), ps_->GetBusByNumber(14)}) {
      const double v = bus->GetVoltPU();
      matched = matched || std::abs(value - bus->GetGenericSensQV() * v * v) < 1e-5;
    }
    EXPECT_TRUE(matched) << shown;
    EXPECT_GT(std::abs(value), 1e-4) << shown;
  }
  Render(form, "LineSenseFormShunts.png");
}

TEST_F(LineSenseFormTest, DCHidesTheLTCAndShuntPagesAndAMissingDeviceIsLogged) {
  {
    ps_->SetUseDCApprox(true, false);
    TKyLineSenseForm form(nullptr, *ps_);
    EXPECT_FALSE(form.Pages()->isTabVisible(TKyLineSenseForm::LTCTransformers));
    EXPECT_FALSE(form.Pages()->isTabVisible(TKyLineSenseForm::SwitchedShunts));
    EXPECT_TRUE(form.Pages()->isTabVisible(TKyLineSenseForm::PhaseShifters));
    ps_->SetUseDCApprox(false, false);
  }
  TKyLineSenseForm form(nullptr, *ps_);
  EXPECT_TRUE(form.Pages()->isTabVisible(TKyLineSenseForm::SwitchedShunts));
  log_.Clear();  // the calculation on opening asks nothing and logs nothing for no device
  form.SetDeviceType(TKyLineSenseForm::Bus);
  EXPECT_FALSE(form.CalculateSensitivitiesNow());
  EXPECT_EQ(log_.Count("Bus not found"), 1);
  form.ChooseBus(ps_->Buses()[10]);
  EXPECT_TRUE(form.CurrentFlowEdit()->text().endsWith(" PU"));
  EXPECT_TRUE(form.CalculateSensitivitiesNow());
  EXPECT_EQ(CaseFlowSenseChoice(*ps_).BusNumber, ps_->Buses()[10]->GetBusNum());
}

// The next form chooses the same circuit of parallel branches, and the first interface too.
TEST_F(LineSenseFormTest, TheCircuitAndTheFirstInterfaceAreChosenAgain) {
  TTRLine* second = nullptr;
  for (TTRLine* b = ps_->FirstBranch(); b && !second; b = b->NextBranch())
    for (TTRLine* o = b->NextBranch(); o && !second; o = o->NextBranch())
      if (o->GetFromBus() == b->GetFromBus() && o->GetToBus() == b->GetToBus()) second = o;
  ASSERT_NE(second, nullptr);
  {
    TKyLineSenseForm form(nullptr, *ps_);
    form.ChooseBranch(second, true);
  }
  {
    TKyLineSenseForm again(nullptr, *ps_);
    bool atFromEnd = true;
    EXPECT_EQ(again.ChosenDevice(&atFromEnd), second);
    EXPECT_FALSE(atFromEnd);
  }
  TInterface* first = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 1, "First"));
  ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 2, "Second"));
  {
    TKyLineSenseForm form(nullptr, *ps_);
    form.ChooseInterface(first);
  }
  TKyLineSenseForm again(nullptr, *ps_);
  EXPECT_EQ(again.DeviceTypeChosen(), TKyLineSenseForm::Interface);
  EXPECT_EQ(again.ChosenDevice(), first);
}

}  // namespace line_sense_form_test
}  // namespace ky
