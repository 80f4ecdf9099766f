// The line loading replicator window on the offscreen platform over the 118-bus case under
// the DC approximation: the refusals gathered in one message, the change list and the flow
// achieved, the implemented changes solving to the desired flow, the load-limit controls.
#include "analysis/sensitivity/forms/LineLoadingReplicatorForm.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "analysis/sensitivity/forms/SensitivityRecordGrids.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "objects/FieldTypeTable.h"
#include "options/EnvironmentOptions.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace line_loading_replicator_form_test {

class LineLoadingReplicatorFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SensitivityFormTest::SetUp());
    UseDCApproximation();
    const int index = ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("Replicator", ps_.get()));
    group_ = ps_->GetInjectionGroup(index);
    for (TGen* g : sensitivity_test_case::OnlineGens(*ps_, 12)) {
      g->SetMWMax(static_cast<float>(g->GetMW(false) + 1.0));
      group_->AddOrUpdatePoint(g, KyPointGen, true, KyPFSpecified, 1);
    }
  }

  TInjectionGroup* group_ = nullptr;
};

TEST_F(LineLoadingReplicatorFormTest, RefusalsAreGatheredAndTheChangesSolveToTheDesiredFlow) {
  TTRLine* branch = sensitivity_test_case::MeshBranch(*ps_, 5);
  ASSERT_NE(branch, nullptr);
  TfrmLineLoadingReplicator form(nullptr, *ps_);
  EXPECT_FALSE(form.ImplementButton()->isEnabled());
  // The load limits: the multipliers only with the multiplier choice.
  EXPECT_TRUE(form.UseMaxMinButton()->isChecked());
  EXPECT_FALSE(form.MinMultiplierBox()->isEnabled());

  // No device and no group: both problems in one message.
  sink_.boxes.clear();
  EXPECT_FALSE(form.CalculateInjectionChanges());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  const std::string both = WideToUTF8(sink_.boxes[0].Text);
  EXPECT_NE(both.find("Device not found.\r\nInjection group not found."), std::string::npos) << both;

  form.ChooseBranch(branch, true);
  form.ChooseInjectionGroup(group_);
  double present = 0;
  ASSERT_TRUE(GetReplicatorPresentFlow(branch, branch->GetToBus(), present));
  const double base = GetDisplaySBase();
  EXPECT_NEAR(form.DesiredFlowBox()->value(), present * base, 5e-4);  // the desired flow starts at the present
  sink_.boxes.clear();
  EXPECT_FALSE(form.CalculateInjectionChanges());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text).rfind("Desired flow change is less than ", 0), 0u);

  const double desired = present * base + (present >= 0 ? 20.0 : -20.0);
  form.DesiredFlowBox()->setValue(desired);
  sink_.boxes.clear();
  ASSERT_TRUE(form.CalculateInjectionChanges()) << (sink_.boxes.empty() ? "" : WideToUTF8(sink_.boxes[0].Text));
  ASSERT_GT(form.Changes().Count(), 1);
  EXPECT_EQ(form.ChangeGrid().RecordCount(), form.Changes().Count());
  EXPECT_EQ(TrimBlank(form.ChangeGrid().GetCellText(1, 1)), "Gen");
  // The rows are change records: the stored headers, the device's limit written through it,
  // the computed fields read-only.
  EXPECT_EQ(WideToUTF8(form.ChangeGrid().GetColHeader(6)), "Injection Change (MW)");
  EXPECT_EQ(WideToUTF8(form.ChangeGrid().GetColHeader(5)), "Distribution Factor");
  TInjectionChangeRecord* record = form.ChangeGrid().ChangeOfRow(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->objectName(), "InjectionChange");
  auto* unit = dynamic_cast<TGen*>(record->Change().Device);
  ASSERT_NE(unit, nullptr);
  const std::uint16_t maxMW = *FindFieldTypeByVariableName("GenMWMax");
  const float oldMax = unit->GetMWMax();
  ASSERT_TRUE(record->PutData(maxMW, "912"));
  EXPECT_NEAR(unit->GetMWMax() * GetDisplaySBase(), 912.0, 1e-3);
  unit->SetMWMax(oldMax);
  EXPECT_FALSE(record->PutData(*FindFieldTypeByVariableName("LinePTDF"), "0.5"));
  EXPECT_EQ(record->EnterAuthorityLevel(*FindFieldTypeByVariableName("GenericMW"), 1), KyAuthorityNever);
  EXPECT_NEAR(form.FlowAchievedEdit()->text().toDouble(), desired, 2e-3);
  EXPECT_TRUE(form.ImplementButton()->isEnabled());
  Render(form, "LineLoadingReplicator.png");

  form.ImplementChanges(false);
  EXPECT_FALSE(form.ImplementButton()->isEnabled());
  SolveDCPowerFlow(*ps_, false);
  double after = 0;
  ASSERT_TRUE(GetReplicatorPresentFlow(branch, branch->GetToBus(), after));
  EXPECT_NEAR(after * base, desired, 1e-2);
  form.ShowPresentFlow(false);
  EXPECT_NEAR(form.PresentFlowEdit()->text().toDouble(), desired, 2e-3);

  form.UseMultiplierButton()->setChecked(true);
  EXPECT_TRUE(form.MinMultiplierBox()->isEnabled());
}

}  // namespace line_loading_replicator_form_test
}  // namespace ky
