// The contingency violation matrices window on the offscreen platform, over the IEEE 14-bus
// example with tight ratings whose line outages leave violations.
#include "analysis/contingency/forms/CTGViolationMatricesWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/StringClass.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_violation_matrices_window_test {

class CTGViolationMatricesWindowTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previousLog_ = SetKyLogSink(&log_);
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
    test::AddLineOutages(ps_, 6);
    ps_.CTGSet().SetContinueRun(false);
    ps_.CTGSet().SetRunState(KyCTGRunRunning);
    RunContingencyAnalysis(ps_, nullptr, false);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    FormsTest::TearDown();
  }
  // The first cell of a value column that shows a value.
  static std::pair<int, int> FirstValueCell(const TKyStringGrid& grid) {
    for (int r = 1; r <= grid.RecordCount(); ++r)
      for (int c = 2; c < grid.ColCount(); ++c)
        if (!grid.GetCellText(r, c).empty()) return {r, c};
    return {0, 0};
  }
  static std::string Header(const TKyStringGrid& grid, int col) { return WideToUTF8(grid.GetColHeader(col)); }

  test::TProgramCaptions captions_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_F(CTGViolationMatricesWindowTest, ProcessingFillsTheFourGridsFromTheResults) {
  TfrmContingencyViolationTableViewer window(nullptr, ps_);
  EXPECT_EQ(window.Pages()->currentIndex(), 0);
  EXPECT_EQ(window.Pages()->tabText(0), "Contingencies");
  EXPECT_TRUE(window.Percentage()->isChecked());
  EXPECT_EQ(window.Contingencies().RecordCount(), 0);  // nothing before Process

  QTest::mouseClick(window.ProcessButton(), Qt::LeftButton);
  TCTGViolationMatrices expected;
  expected.Process(ps_, {});
  ASSERT_FALSE(expected.BranchNames.empty());

  // The contingency grid: one row per contingency with violations, the fixed column and the
  // name, then the branch, bus and interface columns headed by the violated elements.
  TObjectViolationTableViewerStringGrid& ctg = window.Contingencies();
  ASSERT_EQ(ctg.RecordCount(), static_cast<int>(expected.ContingencyRows.size()));
  const std::size_t branches = expected.BranchNames.size(), buses = expected.BusNames.size();
  ASSERT_EQ(ctg.ColCount(), static_cast<int>(2 + branches + buses + expected.InterfaceNames.size()));
  EXPECT_EQ(ctg.FixedCols(), 2);
  EXPECT_EQ(Header(ctg, 1), "Contingency");
  EXPECT_EQ(Header(ctg, 2), expected.BranchNames[0]);
  if (buses > 0) {
    EXPECT_EQ(Header(ctg, static_cast<int>(2 + branches)), expected.BusNames[0]);
  }
  for (int r = 1; r <= ctg.RecordCount(); ++r) {
    const auto& row = expected.ContingencyRows[static_cast<std::size_t>(r - 1)];
    EXPECT_EQ(ctg.GetCellText(r, 1), row.Name);
    for (std::size_t i = 0; i < branches; ++i)
      EXPECT_EQ(ctg.GetCellText(r, static_cast<int>(2 + i)), ViolationMatrixCellText(row.BranchValues[i], 2, 8));
    for (std::size_t i = 0; i < buses; ++i)
      EXPECT_EQ(ctg.GetCellText(r, static_cast<int>(2 + branches + i)), ViolationMatrixCellText(row.BusValues[i], 4, 8));
  }

  // The branch grid: one row per violated branch, a column per contingency violating a branch.
  TObjectViolationTableViewerStringGrid& br = window.Branches();
  ASSERT_EQ(br.RecordCount(), static_cast<int>(branches));
  ASSERT_EQ(br.ColCount(), static_cast<int>(2 + expected.BranchContingencyNames.size()));
  EXPECT_EQ(Header(br, 1), "Branch");
  EXPECT_EQ(Header(br, 2), expected.BranchContingencyNames[0]);
  EXPECT_EQ(br.GetCellText(1, 1), expected.BranchNames[0]);
  bool emptyCell = false, valueCell = false;
  for (int r = 1; r <= br.RecordCount(); ++r)
    for (int c = 2; c < br.ColCount(); ++c) {
      const std::string text = br.GetCellText(r, c);
      EXPECT_EQ(text, ViolationMatrixCellText(expected.BranchRows[static_cast<std::size_t>(r - 1)]
                                                  .Values[static_cast<std::size_t>(c - 2)],
                                              2, 8));
      (text.empty() ? emptyCell : valueCell) = true;
    }
  EXPECT_TRUE(valueCell);
  EXPECT_EQ(window.Buses().RecordCount(), static_cast<int>(buses));
  EXPECT_EQ(window.Interfaces().RecordCount(), 0);  // the example has no interfaces
  EXPECT_EQ(window.Interfaces().ColCount(), 2);
  EXPECT_TRUE(emptyCell);  // a branch some contingency leaves within its limit

  window.show();
  // Element names wrap over several header lines, none of them cut.
  auto* view = qobject_cast<QTableView*>(window.Pages()->widget(0));
  ASSERT_NE(view, nullptr);
  EXPECT_GT(ctg.HeaderLineCount, 2);
  const QFontMetrics metrics(view->horizontalHeader()->font());
  EXPECT_GE(view->horizontalHeader()->height(), metrics.lineSpacing() * ctg.HeaderLineCount);
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_violation_matrices.png";
  EXPECT_TRUE(window.grab().save(png));
  window.Pages()->setCurrentIndex(1);
  EXPECT_TRUE(window.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_violation_matrices_branches.png"));
}

TEST_F(CTGViolationMatricesWindowTest, TheChoicesShapeTheNextProcessingOnly) {
  TfrmContingencyViolationTableViewer window(nullptr, ps_);
  window.btnProcessResultsClick();
  const int rows = window.Contingencies().RecordCount();
  const auto [r, c] = FirstValueCell(window.Branches());
  ASSERT_GT(r, 0);
  const std::string percent = window.Branches().GetCellText(r, c);
  ASSERT_GT(rows, 0);

  // The matrices are a snapshot: a changed choice shows only after the next Process.
  window.ActualFlow()->setChecked(true);
  EXPECT_EQ(window.Branches().GetCellText(r, c), percent);
  window.btnProcessResultsClick();
  TCTGViolationMatrices flows;
  flows.Process(ps_, window.Choices());
  const std::string flow = window.Branches().GetCellText(r, c);
  EXPECT_EQ(flow, ViolationMatrixCellText(flows.BranchRows[static_cast<std::size_t>(r - 1)]
                                              .Values[static_cast<std::size_t>(c - 2)],
                                          2, 8));
  EXPECT_NE(flow, percent);

  // With every box cleared the grids keep only the fixed column and the names.
  for (QCheckBox* box : {window.ProcessBranches(), window.ProcessBuses(), window.ProcessInterfaces()})
    box->setChecked(false);
  window.btnProcessResultsClick();
  for (TObjectViolationTableViewerStringGrid* grid :
       {&window.Contingencies(), &window.Branches(), &window.Buses(), &window.Interfaces()}) {
    EXPECT_EQ(grid->RecordCount(), 0);
    EXPECT_EQ(grid->ColCount(), 2);
  }
  window.ProcessBranches()->setChecked(true);
  window.btnProcessResultsClick();
  EXPECT_GT(window.Branches().RecordCount(), 0);
  EXPECT_EQ(window.Buses().RecordCount(), 0);
}

}  // namespace ctg_violation_matrices_window_test
}  // namespace ky
