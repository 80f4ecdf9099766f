// The system outages and post power flow actions windows on the offscreen platform.
#include "analysis/contingency/forms/CTGOutageWindows.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseInfoDisplays.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "objects/ExplorerNodes.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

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
  // The unit has to be still closed at its dead bus; an open unit would not show what the box
  // does.
  ASSERT_TRUE(gen_->GetStatus());
  window.Generators().MarkRecordsChanged();
  window.Generators().RefreshData();
  EXPECT_EQ(window.Generators().RecordCount(), 1);
  EXPECT_EQ(window.Buses().RecordCount(), 1);
  window.AlsoCheckBusStatus()->setChecked(false);
  // After a click on the box RefreshData is enough here, while the change to the bus status above
  // was followed by MarkRecordsChanged first.
  window.Generators().RefreshData();
  EXPECT_EQ(window.Generators().RecordCount(), 0);
  EXPECT_EQ(window.Buses().RecordCount(), 1);  // a dead bus is listed either way
  window.AlsoCheckBusStatus()->setChecked(true);
  window.Generators().RefreshData();
  EXPECT_EQ(window.Generators().RecordCount(), 1);
  window.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_outages.png";
  EXPECT_TRUE(window.grab().save(png));
}

TEST_F(CTGOutageWindowsTest, SkippingThePostPowerFlowActionsSetsTheFlagAtOnce) {
  TfrmPostPowerFlowSolutionActions window(nullptr, ps_);
  window.show();
  EXPECT_TRUE(window.GridView()->isEnabled());
  window.SkipActions()->setChecked(true);
  // The flag is read from the case while the window is still open, so no OK or close is needed to
  // store it.
  EXPECT_TRUE(ps_.CTGSet().PostPowerFlowActions().Skip);
  EXPECT_FALSE(window.GridView()->isEnabled());
  window.SkipActions()->setChecked(false);
  EXPECT_FALSE(ps_.CTGSet().PostPowerFlowActions().Skip);
}

TEST_F(CTGOutageWindowsTest, TheContingencyDefinitionsWindowShowsTheCurrentContingencysActions) {
  TTRLine* line = ps_.FirstBranch();
  // Both contingencies open the same line, and only the second gets a generator action too, so the
  // row counts 1 and 2 tell which contingency is shown.
  ps_.CTGSet().AddBranchOutage("First", *line);
  TCtgRec* second = ps_.CTGSet().AddBranchOutage("Second", *line);
  second->Actions().AddSimpleAction(ctg_kind::Gen, gen_, ctg_action::Open);
  TfrmContingencySimple window(nullptr, ps_);
  EXPECT_EQ(window.List().RecordCount(), 2);
  EXPECT_EQ(window.Definitions().RecordCount(), 1);
  window.List().SetCurrentCell(1, 2);
  // Makes the definitions follow the newly selected row; the count going from 1 to 2 shows that
  // they are now those of the second contingency.
  window.List().FollowCurrentRow();
  EXPECT_EQ(window.Definitions().RecordCount(), 2);
  // The starting state is read, not assumed, because it is shared between windows and may have
  // been changed earlier.
  const bool shown = window.UpperPanelShown();
  window.ToggleUpperPanel();
  {
    TfrmContingencySimple next(nullptr, ps_);
    EXPECT_EQ(next.UpperPanelShown(), !shown);  // the state holds for every such window
    // Toggled a second time so the shared state ends as this test found it.
    next.ToggleUpperPanel();
  }
  window.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_contingency_definitions.png";
  EXPECT_TRUE(window.grab().save(png));
}

// A multi-section line 1-2-3 is listed when no section is closed, or while the box is checked
// when an end bus is dead; opened from the explorer the window has no buttons.
TEST_F(CTGOutageWindowsTest, MultiSectionLinesHaveTheirOwnOutagePage) {
  TTRLine* second = test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.1);
  auto made = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Ridge");
  made->SetFromBus(ps_.GetBusByNumber(1));
  made->SetToBus(ps_.GetBusByNumber(3));
  made->SetBus(1, ps_.GetBusByNumber(2));
  TMSLine* line = ps_.AddMSLine(std::move(made));
  ASSERT_TRUE(line->LinkSections());
  TfrmOutages window(nullptr, ps_);
  ASSERT_EQ(window.Pages()->count(), 6);
  EXPECT_EQ(window.Pages()->tabText(5), "Multi-Section Lines");
  // The test changes statuses directly in the case, so the records are marked as changed before
  // each refresh and count.
  const auto listed = [&] {
    window.MSLines().MarkRecordsChanged();
    window.MSLines().RefreshData();
    return window.MSLines().RecordCount();
  };
  EXPECT_EQ(listed(), 0);
  ps_.GetBusByNumber(3)->SetBusStatus(0);
  EXPECT_EQ(listed(), 1);
  window.AlsoCheckBusStatus()->setChecked(false);
  EXPECT_EQ(listed(), 0);
  // Bus 3 is brought back first and the box is still unchecked, so the row that appears next can
  // only come from the two opened sections.
  ps_.GetBusByNumber(3)->SetBusStatus(1);
  line_->ChangeLineStatus(nullptr, false, 0, true);
  second->ChangeLineStatus(nullptr, false, 0, true);
  EXPECT_EQ(listed(), 1);
  EXPECT_EQ(window.MSLines().GetRecord(1), line);
  // The page's grid is the multi-section line grid with its commands.
  window.MSLines().PrepareLocalMenu();
  EXPECT_NE(window.MSLines().MenuItem(KyPmiLongLineVoltageProfile), nullptr);
  EXPECT_NE(window.MSLines().MenuItem(KyPmiMergeSections), nullptr);
  window.Pages()->setCurrentIndex(5);
  window.show();
  EXPECT_TRUE(window.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_outages_mslines.png"));

  RegisterCTGOutageWindows();
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(51);
  ASSERT_NE(display, nullptr);
  // The node passed as the last argument is what makes the window open as an explorer page.
  TGUINodeObject node(u"Outages", 0);
  std::unique_ptr<QWidget> page(static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, &node)));
  auto* outages = dynamic_cast<TfrmOutages*>(page.get());
  ASSERT_NE(outages, nullptr);
  page->show();
  for (QPushButton* button : page->findChildren<QPushButton*>()) EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
  // Children of a hidden window are never visible, so this check also proves that the hidden
  // buttons above mean something.
  EXPECT_TRUE(outages->AlsoCheckBusStatus()->isVisible());
  for (int id : {52, 74}) {
    ASSERT_NE(FindCaseInfoDisplay(id), nullptr) << id;
    std::unique_ptr<QWidget> other(static_cast<QWidget*>(FindCaseInfoDisplay(id)->Create(nullptr, &ps_, nullptr, nullptr)));
    EXPECT_NE(other, nullptr) << id;
  }
}

}  // namespace ctg_outage_windows_test
}  // namespace ky
