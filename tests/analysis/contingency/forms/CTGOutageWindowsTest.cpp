// The system outages and post power flow actions windows on the offscreen platform.
#include "analysis/contingency/forms/CTGOutageWindows.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {
namespace ctg_outage_windows_test {

class CTGOutageWindowsTest : public test::CTGFormsTest {
 protected:
  void SetUp() override {
    CTGFormsTest::SetUp();
    test::AddTestBus(ps_, 3);
    gen_ = test::AddTestGen(ps_, ps_.GetBusByNumber(3), "1", 10);
  }
  TGen* gen_ = nullptr;
};

TEST_F(CTGOutageWindowsTest, AClosedUnitAtADeadBusIsListedOnlyWhileTheBoxIsChecked) {
  ps_.GetBusByNumber(3)->SetBusStatus(0);
  TfrmOutages window(nullptr, ps_);
  ASSERT_TRUE(gen_->GetStatus());
  window.Generators().MarkRecordsChanged();
  window.Generators().RefreshData();
  EXPECT_EQ(window.Generators().RecordCount(), 1);
  EXPECT_EQ(window.Buses().RecordCount(), 1);
  window.AlsoCheckBusStatus()->setChecked(false);
  window.Generators().RefreshData();
  EXPECT_EQ(window.Generators().RecordCount(), 0);
  EXPECT_EQ(window.Buses().RecordCount(), 1);  // a dead bus is listed either way
  window.AlsoCheckBusStatus()->setChecked(true);
  window.Generators().RefreshData();
  EXPECT_EQ(window.Generators().RecordCount(), 1);
  window.show();
  const QString png = QString::fromStdString(::testing::TempDir()) + "/ctg_outages.png";
  EXPECT_TRUE(window.grab().save(png));
}

TEST_F(CTGOutageWindowsTest, SkippingThePostPowerFlowActionsSetsTheFlagAtOnce) {
  TfrmPostPowerFlowSolutionActions window(nullptr, ps_);
  window.show();
  EXPECT_TRUE(window.GridView()->isEnabled());
  window.SkipActions()->setChecked(true);
  EXPECT_TRUE(ps_.CTGSet().PostPowerFlowActions().Skip);
  EXPECT_FALSE(window.GridView()->isEnabled());
  window.SkipActions()->setChecked(false);
  EXPECT_FALSE(ps_.CTGSet().PostPowerFlowActions().Skip);
}

TEST_F(CTGOutageWindowsTest, TheContingencyDefinitionsWindowShowsTheCurrentContingencysActions) {
  TTRLine* line = ps_.FirstBranch();
  ps_.CTGSet().AddBranchOutage("First", *line);
  TCtgRec* second = ps_.CTGSet().AddBranchOutage("Second", *line);
  second->Actions().AddSimpleAction(ctg_kind::Gen, gen_, ctg_action::Open);
  TfrmContingencySimple window(nullptr, ps_);
  EXPECT_EQ(window.List().RecordCount(), 2);
  EXPECT_EQ(window.Definitions().RecordCount(), 1);
  window.List().SetCurrentCell(1, 2);
  window.List().FollowCurrentRow();
  EXPECT_EQ(window.Definitions().RecordCount(), 2);
  const bool shown = window.UpperPanelShown();
  window.ToggleUpperPanel();
  {
    TfrmContingencySimple next(nullptr, ps_);
    EXPECT_EQ(next.UpperPanelShown(), !shown);  // the state holds for every such window
    next.ToggleUpperPanel();
  }
  window.show();
  const QString png = QString::fromStdString(::testing::TempDir()) + "/ctg_contingency_definitions.png";
  EXPECT_TRUE(window.grab().save(png));
}

}  // namespace ctg_outage_windows_test
}  // namespace ky
