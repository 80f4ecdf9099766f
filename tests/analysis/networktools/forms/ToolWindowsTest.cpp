// The flow-cycle window, the radial-line window and the refinement dialog on the offscreen
// platform.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <optional>
#include <memory>
#include <string>

#include "analysis/networktools/NetworkToolGrids.h"
#include "analysis/networktools/forms/FixVoltModelForm.h"
#include "analysis/networktools/forms/FlowCycleForm.h"
#include "analysis/networktools/forms/RadialLineForm.h"
#include "case/OPFSystem.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridPS.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace tool_windows_test {

class ToolWindowsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    captions_.emplace();
    SetKyMessageSink(&sink_);
    // The sink that was active is kept and put back in TearDown, because log_ dies with the
    // fixture while the sink pointer is global.
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    captions_.reset();
    FormsTest::TearDown();
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TTRLine* Branch(int from, int to, const char* circuit, double tap, std::uint8_t device = KyBranchDeviceTransformer) {
    auto* b = new TTRLine(Bus(from), Bus(to), circuit, 1, device);
    b->SetX(0.1);
    b->SetTap(tap);
    // EXPECT is used because ASSERT needs a function returning void, and this one hands the branch
    // back to the test.
    EXPECT_TRUE(ps_.InsertBranch(b));
    return b;
  }
  std::string LastMessage() const { return sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text); }

  TOPFSystem ps_{"Tools"};
  test::TQueuedAnswerSink sink_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::optional<test::TProgramCaptions> captions_;
};

TEST_F(ToolWindowsTest, FlowCycleWindowShowsTheCycleItsBranchesAndBuses) {
  for (int n : {9, 10, 11}) test::AddTestBus(ps_, n);
  // Two parallel transformers with taps on either side of 1 push reactive power around the loop
  // 9-10-9, one up and one down. This gives a cycle without any load or generation.
  Branch(9, 10, "1", 1.05);
  Branch(9, 10, "2", 0.95);
  Branch(10, 11, "1", 1.0, KyBranchDeviceLine);  // no flow: outside every component
  TfrmVarLoop form(nullptr, ps_);
  // Nothing has been clicked yet: the constructor already runs the search and fills the grids.
  ASSERT_EQ(form.Components().size(), 1u);
  EXPECT_EQ(form.Summary().RecordCount(), 1);
  // The line-detail rows chain against the flow, starting at the search's start bus.
  TKyVarLoopLineDetailStringGrid& lines = form.LineDetail();
  ASSERT_EQ(lines.RecordCount(), 2);
  const auto* first = static_cast<const TFlowCycleBranch*>(lines.GetRecord(1));
  const auto* second = static_cast<const TFlowCycleBranch*>(lines.GetRecord(2));
  // With two branches the chain closes: the first row leads from the start bus to its upstream
  // bus, and the second row begins at that bus.
  EXPECT_EQ(second->DownstreamBus(), first->UpstreamBus());
  EXPECT_EQ(first->DownstreamBus(), form.Components()[0]->Buses().front());
  const int upstreamCol = lines.FindColumn(KyFieldCycleBusNum, 1);
  ASSERT_GT(upstreamCol, 0);
  EXPECT_EQ(lines.ColumnBus(1, upstreamCol), first->UpstreamBus());
  {
    // Show Dialog opens the branch's own dialog.
    std::vector<TKyCaseDialogRequest> asked;
    // The hook is global and the replacement captures a local vector by reference, so the previous
    // hook must be back before this block ends.
    const auto previous = KyCaseGridHooks().ShowDialog;
    KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& r) {
      asked.push_back(r);
      return KyResultCancel;
    };
    // The arguments here are column, then row: the record asked for below is that of row 2.
    // GetCellText and ColumnBus take the row first.
    lines.SetCurrentCell(1, 2);
    lines.DoShowDialog();
    KyCaseGridHooks().ShowDialog = previous;
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].Dialog, "Branch Options");
    // The dialog gets the network branch, not the TFlowCycleBranch that the grid row holds.
    EXPECT_EQ(asked[0].Record, second->Branch());
  }
  // Only buses 9 and 10 count. Bus 11 hangs on a branch without flow and appears in neither the
  // cycle nor the grids of all flow branches and buses.
  EXPECT_EQ(form.BusDetail().RecordCount(), 2);
  EXPECT_EQ(form.AnyLines().RecordCount(), 2);
  EXPECT_EQ(form.AnyBuses().RecordCount(), 2);
  // No valid summary row: both detail grids empty.
  form.SelectSummaryRow(0);
  EXPECT_EQ(form.LineDetail().RecordCount(), 0);
  EXPECT_EQ(form.BusDetail().RecordCount(), 0);
  // MW cycles: the threshold number stays, the search runs again and finds nothing.
  form.Threshold()->SetValue(0.5);
  // The click itself starts the new search. The tap difference drives reactive power only, so no
  // MW cycle remains and all grids must lose their old rows.
  form.CycleType()->button(1)->click();
  EXPECT_EQ(form.Threshold()->Value(), 0.5);
  EXPECT_TRUE(form.Components().empty());
  EXPECT_EQ(form.Summary().RecordCount(), 0);
  EXPECT_EQ(form.AnyLines().RecordCount(), 0);
  EXPECT_EQ(form.AnyBuses().RecordCount(), 0);
}

TEST_F(ToolWindowsTest, RadialLineWindowListsIslandingBranchesAndKeepsThemOnAbort) {
  // A ring 1-2-3 with the spur 3-4-5: the spur's two branches are radial.
  for (int n = 1; n <= 5; ++n) test::AddTestBus(ps_, n);
  // Removing 3-4 cuts off buses 4 and 5, removing 4-5 cuts off bus 5, and removing a ring branch
  // cuts off nothing.
  for (auto [f, t] : {std::pair{1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 5}}) Branch(f, t, "1", 1.0, KyBranchDeviceLine);
  test::AddTestGen(ps_, Bus(1), "1", 0.5F);
  Bus(1)->SetBusType(KyBusTypeSlack);
  ps_.AddSlackBus(Bus(1));
  TKyRadialLineForm form(nullptr, ps_);
  // The filter is set beforehand to show that a new run clears it. Had it stayed on, the record of
  // 4-5, whose island is bus 5 alone, would be missing from the grid.
  form.NoSingleBuses()->setChecked(true);
  form.DetermineButton()->click();
  EXPECT_FALSE(form.NoSingleBuses()->isChecked());
  ASSERT_EQ(form.Records()->Count(), 2);
  TRadialLineStringGrid& grid = form.RadialGrid();
  ASSERT_EQ(grid.RecordCount(), 2);
  const int count = grid.FindColumn(176, 0);
  ASSERT_GT(count, 0);
  // The column counts the islanded buses: two for 3-4 and one for 4-5.
  EXPECT_EQ(grid.GetCellText(1, count), "2");
  EXPECT_EQ(grid.GetCellText(2, count), "1");
  form.SelectRadialRow(1);
  EXPECT_EQ(form.BusGrid().RecordCount(), 2);
  // The label gives name and number of the from bus, the same for the to bus, then the circuit.
  EXPECT_EQ(form.SelectedLine()->text().toStdString(), "B3 (3) B4 (4) 1");
  // Hiding single-bus islands hides a row; the record stays.
  form.NoSingleBuses()->setChecked(true);
  EXPECT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(form.Records()->Count(), 2);
  // The selected branch 3-4 is the row that remains, yet rebuilding the grid drops the selection
  // and with it the bus list.
  EXPECT_EQ(form.BusGrid().RecordCount(), 0);
}

TEST_F(ToolWindowsTest, AbortingTheRadialSearchShowsTheRecordsFoundSoFar) {
  // A chain of 21 buses: 20 radial branches; the run breathes every second branch.
  for (int n = 1; n <= 21; ++n) test::AddTestBus(ps_, n);
  for (int n = 1; n <= 20; ++n) Branch(n, n + 1, "1", 1.0, KyBranchDeviceLine);
  test::AddTestGen(ps_, Bus(1), "1", 0.5F);
  Bus(1)->SetBusType(KyBusTypeSlack);
  ps_.AddSlackBus(Bus(1));
  TKyRadialLineForm form(nullptr, ps_);
  int breaths = 0;
  // The callback runs inside the click on Determine, so it sees the window in the middle of a run:
  // Abort enabled, Determine disabled. With 20 branches and ten breaths, the breaths come at
  // branches 2, 4 and so on.
  form.OnBreathe = [&] {
    EXPECT_TRUE(form.AbortButton()->isEnabled());
    EXPECT_FALSE(form.DetermineButton()->isEnabled());
    if (++breaths == 2) form.AbortButton()->click();
  };
  form.DetermineButton()->click();
  // The second breath came at the fourth branch, which is still tested.
  EXPECT_EQ(form.Records()->Count(), 4);
  // An abort still goes through the normal end of a run: the grid is filled from the records and
  // the two buttons swap back.
  EXPECT_EQ(form.RadialGrid().RecordCount(), 4);
  EXPECT_TRUE(form.DetermineButton()->isEnabled());
  EXPECT_FALSE(form.AbortButton()->isEnabled());
}

TEST_F(ToolWindowsTest, RefinementDialogTogglesSelectedRowsAndReportsMissingChoices) {
  // Each bus gets its own area, so the area table has three rows and the transformer 1-2 joins
  // areas 1 and 2.
  for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(n));
  TTRLine* xf = Branch(1, 2, "1", 1.0);
  // The transformer starts as an LTC; the change of this type to fixed at the end is the proof
  // that the dialog did its work.
  xf->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, xf, Bus(2), 0.9, 1.1, 0.75, 1.25, 0.00625, 0.0F, 0.0F));
  TfrmFixVoltModel form(nullptr, ps_);
  QTableWidget* areas = form.Areas();
  ASSERT_EQ(areas->rowCount(), 3);
  // No task: the dialog's own message.
  form.OkButton()->click();
  EXPECT_EQ(LastMessage(), WideToUTF8(GetMsgText("FixVoltModel", "KYS_Msg_YouhavenotspecifiedwhatyouwanttodoPleaseselectoneo")));
  // A task, every Apply cell NO: no area or zone.
  form.FixTaps()->setChecked(true);
  form.TapBandwidth()->SetValue(0.5);
  form.OkButton()->click();
  EXPECT_EQ(LastMessage(), WideToUTF8(GetMsgText("FixVoltModel", "KYS_MSG_YouHaveNotSelectedAreasOrZones")));
  // A refused OK must leave Changed false, as the case has not been touched yet.
  EXPECT_FALSE(form.Changed());
  // Rows 1 and 2 selected, the Apply cell of row 2 clicked: both become YES.
  areas->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 2), true);
  form.ToggleApply(areas, 1);
  const std::string yes = WideToUTF8(GetBmcText("FixVoltModel", "KYS_Cap_YES"));
  EXPECT_EQ(areas->item(0, 2)->text().toStdString(), yes);
  EXPECT_EQ(areas->item(1, 2)->text().toStdString(), yes);
  // Row 2 was not selected, which shows that the toggle follows the selection and not the whole
  // table.
  EXPECT_NE(areas->item(2, 2)->text().toStdString(), yes);
  form.OkButton()->click();
  EXPECT_TRUE(form.Changed());
  // Both areas of the transformer are now YES, so it falls within the chosen part of the case.
  EXPECT_EQ(xf->GetXFType(), KyXFTypeFixed);
}

TEST_F(ToolWindowsTest, FlatStartLogsEachChosenOption) {
  test::AddTestBus(ps_, 1, test::TTestBus().AtVoltage(1.05, 10.0));
  test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(0.95, -10.0));
  Branch(1, 2, "1", 1.0, KyBranchDeviceLine);
  TfrmFlatStartOptions options(nullptr);
  EXPECT_TRUE(options.VoltageFlat()->isChecked());
  // The dialog is only opened to read its defaults. The choices applied next are passed as plain
  // flags and do not come from it.
  EXPECT_FALSE(options.GenMvarInRange()->isEnabled());
  ApplyFlatStartChoices(ps_, true, false, false, true);
  EXPECT_DOUBLE_EQ(Bus(2)->GetVoltPU(), 1.0);
  // Two of the four flags are true but three lines are expected, so the log does not hold exactly
  // one line per flag. The generator Mvar line comes last.
  ASSERT_EQ(log_.lines.size(), 3u);
  EXPECT_EQ(log_.lines.back(), WideToUTF8(GetLogText("FlatStart", "KYS_Log_GenMVARBroughtToInsideLimits")));
}

}  // namespace tool_windows_test
}  // namespace ky
