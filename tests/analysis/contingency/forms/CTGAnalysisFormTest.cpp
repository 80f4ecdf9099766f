// The contingency analysis window on the offscreen platform, over the IEEE 14-bus example
// with tight ratings and six line outages: opening, the run commands and closing.
#include "analysis/contingency/forms/CTGAnalysisForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "analysis/contingency/CTGElementListGrid.h"
#include "analysis/contingency/forms/CTGElementListWindow.h"
#include "analysis/contingency/forms/CTGOptionPagesPanel.h"
#include "analysis/contingency/forms/CTGViolCompareForm.h"
#include "analysis/contingency/forms/CTGViolationMatricesWindow.h"
#include "analysis/contingency/CTGViolCompareGrids.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyCaseInUse.h"
#include "ui/forms/CircularListBox.h"
#include "objects/FieldTypeTable.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "grids/GovernorPowerFlow.h"
#include "grids/ViolationGrids.h"
#include "options/ApplicationOptions.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_analysis_form_test {

class CTGAnalysisFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterAllOptionClasses();
    previousLog_ = SetKyLogSink(&log_);
    previousSink_ = SetKyMessageSink(&sink_);
    savedQuestion_ = CTGReferenceQuestion();
    CTGReferenceQuestion() = [this](QWidget*, int mode) -> std::optional<std::pair<int, bool>> {
      askedModes_.push_back(mode);
      return std::make_pair(0, false);
    };
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
    test::AddLineOutages(ps_, 6);
  }
  void TearDown() override {
    delete form_.data();
    CTGReferenceQuestion() = savedQuestion_;
    SetKyMessageSink(previousSink_);
    SetKyLogSink(previousLog_);
    FormsTest::TearDown();
  }
  TfrmContingencyAnalysis& Open() {
    int mode = 3;
    form_ = ShowContingencyAnalysisForm(nullptr, &ps_, mode);
    EXPECT_TRUE(form_);
    return *form_;
  }
  std::string Text(const QPushButton* b) const { return b->text().toStdString(); }
  static std::string F(const char* key) { return WideToUTF8(CTGFormText(key)); }
  int Processed() {
    int n = 0;
    for (const auto& r : ps_.CTGSet().Records()) n += r->GetProcessed() ? 1 : 0;
    return n;
  }

  test::TProgramCaptions captions_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  test::TQueuedAnswerSink sink_;
  IKyLogSink* previousLog_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
  TCTGReferenceQuestion savedQuestion_;
  std::vector<int> askedModes_;
  QPointer<TfrmContingencyAnalysis> form_;
};

TEST_F(CTGAnalysisFormTest, OpensOnceWithItsPagesAndWithoutAReferenceDoesNotAsk) {
  ASSERT_EQ(ps_.GetCTGReferenceState(), nullptr);
  TfrmContingencyAnalysis& form = Open();
  // Mode 3 without a reference state: no question, and no reference captured.
  EXPECT_TRUE(askedModes_.empty());
  EXPECT_EQ(ps_.GetCTGReferenceState(), nullptr);
  EXPECT_EQ(form.windowTitle(), "Contingency Analysis");
  ASSERT_EQ(form.Pages()->count(), 4);
  EXPECT_EQ(form.Pages()->tabText(3), "Lines, Buses, Interfaces");
  EXPECT_EQ(form.Pages()->tabText(0), "Contingencies");
  EXPECT_EQ(form.Pages()->tabText(1), "Options");
  EXPECT_EQ(form.Pages()->tabText(2), "Summary");
  EXPECT_EQ(form.OptionPages()->tabText(form.OptionPages()->currentIndex()), "Modeling");
  EXPECT_EQ(form.MakeUpGrid().RecordCount(), ps_.AreaCount());
  EXPECT_EQ(form.ContingencyGrid()->RecordCount(), 6);
  EXPECT_TRUE(form.ControlRun()->isVisible());
  EXPECT_EQ(Text(form.ControlRun()), F("KYS_Cap_StartRun"));
  EXPECT_EQ(Text(form.ButtonOne()), F("KYS_Cap_Load"));
  EXPECT_EQ(form.Status()->text().toStdString(), F("KYS_Cap_Initialized"));
  // The four windows, a separator, the nine list commands and the combined tables.
  EXPECT_EQ(form.OtherMenu()->actions().size(), 15);

  // A second request brings the same window forward; a minimised one is restored.
  form.showMinimized();
  int mode = 3;
  EXPECT_EQ(ShowContingencyAnalysisForm(nullptr, &ps_, mode), &form);
  EXPECT_FALSE(form.isMinimized());

  // With a reference state the asking modes ask; the answer "set" with the mode kept at 2
  // makes the present case the reference.
  form.close();
  QTest::qWait(1);
  // (A fresh reference clears the set's reference-values mark.)
  ps_.SetCTGReferenceState(true);
  ps_.CTGSet().SetReferenceValuesStored(true);
  mode = 3;
  form_ = ShowContingencyAnalysisForm(nullptr, &ps_, mode);
  ASSERT_EQ(askedModes_.size(), 1U);
  EXPECT_EQ(askedModes_[0], 3);
  EXPECT_EQ(mode, 2);
  EXPECT_FALSE(ps_.CTGSet().GetReferenceValuesStored());
  // Always keeping: mode 1, nothing captured and no question next time.
  form_->close();
  QTest::qWait(1);
  CTGReferenceQuestion() = [this](QWidget*, int m) -> std::optional<std::pair<int, bool>> {
    askedModes_.push_back(m);
    return std::make_pair(1, true);
  };
  ps_.CTGSet().SetReferenceValuesStored(true);
  form_ = ShowContingencyAnalysisForm(nullptr, &ps_, mode);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(ps_.CTGSet().GetReferenceValuesStored());
  // The window opens on the mode chosen, its Miscellaneous page showing it.
  EXPECT_EQ(form_->ReferenceMode(), 1);
  EXPECT_EQ(form_->OptionPanel().ReferenceCase()->checkedId(), 1);
  form_->close();
  QTest::qWait(1);
  form_ = ShowContingencyAnalysisForm(nullptr, &ps_, mode);
  EXPECT_EQ(askedModes_.size(), 2U);
}

TEST_F(CTGAnalysisFormTest, PauseContinueAbortAndRestartOfASerialRun) {
  TfrmContingencyAnalysis& form = Open();
  TCTGSet& set = ps_.CTGSet();
  // At the first contingency: closing is refused, then the run button pauses.
  int progressed = 0;
  std::string runningStatus;
  QObject::connect(&form, &TfrmContingencyAnalysis::Progressed, &form, [&] {
    if (++progressed != 1) return;
    runningStatus = form.Status()->text().toStdString();
    EXPECT_TRUE(KyCaseInUse());  // the case may not go while the window's events run
    EXPECT_EQ(Text(form.ControlRun()), F("KYS_Cap_AbortRun"));
    EXPECT_TRUE(form.AbortPanel()->isVisible());
    form.close();
    EXPECT_TRUE(form.isVisible());
    form.ControlRun()->click();
  });
  form.ControlRun()->click();
  EXPECT_EQ(progressed, 1);
  EXPECT_FALSE(KyCaseInUse());  // a paused run holds it no longer
  EXPECT_EQ(runningStatus, F("KYS_Cap_RunningContingency") + "   1" + F("KYS_Cap_Of") + "6  (Out1)");
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), WideToUTF8(GetMsgText("CtgAnFrm", "KYS_Msg_PauseOrAbortBeforeClosing")));
  EXPECT_EQ(set.GetRunState(), KyCTGRunPauseRequested);
  EXPECT_EQ(Processed(), 1);
  EXPECT_EQ(form.Status()->text().toStdString(), F("KYS_Cap_PausedOnContinency") + "Out1");
  EXPECT_EQ(Text(form.ControlRun()), F("KYS_Cap_Continue"));

  // Continue: the rest of the list, without the from-scratch question.
  form.ControlRun()->click();
  EXPECT_EQ(set.GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(Processed(), 6);
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(form.Status()->text().toStdString().rfind(F("KYS_Cap_FinishedWith"), 0), 0U);
  EXPECT_EQ(Text(form.ControlRun()), F("KYS_Cap_StartRun"));
  EXPECT_FALSE(form.AbortPanel()->isVisible());
  EXPECT_EQ(form.SummaryValue(1)->text().toStdString(), "6");

  // Start again from scratch (Yes), aborted at the second contingency.
  progressed = 0;
  QObject::disconnect(&form, &TfrmContingencyAnalysis::Progressed, nullptr, nullptr);
  QObject::connect(&form, &TfrmContingencyAnalysis::Progressed, &form, [&] {
    if (++progressed == 2) form.AbortPanel()->findChild<QPushButton*>()->click();
  });
  sink_.answers = {KyResultYes};
  form.ControlRun()->click();
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[1].Text), WideToUTF8(CTGStartFromScratchQuestion()));
  EXPECT_EQ(set.GetRunState(), KyCTGRunAborted);
  EXPECT_EQ(Processed(), 2);  // the results were cleared at the start
  EXPECT_EQ(form.Status()->text().toStdString(), "Aborted");

  // No continues after the last contingency processed.
  sink_.answers = {KyResultNo};
  form.ControlRun()->click();
  EXPECT_EQ(sink_.boxes.size(), 3U);
  EXPECT_EQ(set.GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(Processed(), 6);

  // After the run the window closes.
  form.close();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(CTGAnalysisFormTest, SummaryPageButtonsAndAnEmptyList) {
  TfrmContingencyAnalysis& form = Open();
  form.Pages()->setCurrentIndex(2);
  EXPECT_EQ(Text(form.ButtonOne()), F("KYS_Cap_Start"));
  EXPECT_FALSE(form.ButtonTwo()->isVisible());
  EXPECT_FALSE(form.ControlRun()->isVisible());
  EXPECT_FALSE(form.OtherActions()->isVisible());
  EXPECT_EQ(form.SummaryValue(0)->text().toStdString(), "6");
  EXPECT_EQ(form.SummaryValue(4)->text().toStdString(), "Not started");
  // Start from the Summary page: the pause button and the abort during the run.
  QObject::connect(&form, &TfrmContingencyAnalysis::Progressed, &form, [&] {
    EXPECT_EQ(Text(form.ButtonOne()), F("KYS_Cap_Pause"));
    EXPECT_TRUE(form.ButtonTwo()->isVisible());
    form.ButtonTwo()->click();
  });
  form.ButtonOne()->click();
  EXPECT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunAborted);
  EXPECT_EQ(Processed(), 1);
  EXPECT_EQ(Text(form.ButtonOne()), F("KYS_Cap_Start"));

  // The options page hides every run button.
  form.Pages()->setCurrentIndex(1);
  EXPECT_FALSE(form.ButtonOne()->isVisible() || form.ButtonTwo()->isVisible() || form.ControlRun()->isVisible());

  ps_.CTGSet().Clear();
  form.ReloadForm(true);
  EXPECT_FALSE(form.HasContingencies());
  EXPECT_FALSE(form.ControlRun()->isVisible());
  form.Pages()->setCurrentIndex(2);
  EXPECT_FALSE(form.ButtonOne()->isVisible());
  EXPECT_FALSE(form.ButtonTwo()->isVisible());
  EXPECT_EQ(form.SummaryValue(0)->text().toStdString(), "0");
  EXPECT_EQ(form.Messages()->Log().Count(), 0);

  // Contingencies added elsewhere: the change event (from a pool thread) brings the run
  // controls back on the main thread.
  test::AddLineOutages(ps_, 2);
  EXPECT_FALSE(form.ButtonOne()->isVisible());
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  ASSERT_TRUE(event->Fire());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.HasContingencies(); }, 30000));
  EXPECT_EQ(form.ContingencyGrid()->RecordCount(), 2);
  form.Pages()->setCurrentIndex(0);
  EXPECT_TRUE(form.ControlRun()->isVisible());
}

// Parallel processing on: the run goes to the workers; Pause is disabled on the Summary page,
// the run button stops the workers and the run ends finished or aborted, never paused; a
// restart asks nothing.
// Parallel processing on while it lives.
struct TParallelOn {
  TParallelOn() { CTGAllowParallelProcessing() = true; }
  ~TParallelOn() { CTGAllowParallelProcessing() = false; }
};

// The Summary page's message list keeps 1500 lines, and its font and colour are the ones the
// last window left.
TEST_F(CTGAnalysisFormTest, TheMessageListTakesTheFontTheLastWindowLeft) {
  const TLogFont kept = CTGMessageFont();
  TfrmContingencyAnalysis& first = Open();
  ASSERT_NE(first.Messages(), nullptr);
  EXPECT_EQ(first.Messages()->Log().MaxLines(), 1500);
  first.Messages()->SetLogFont(13, "DejaVu Serif", 0x0000C0, true, true);
  delete form_.data();
  TfrmContingencyAnalysis& second = Open();
  const TLogFont font = second.Messages()->GetLogFont();
  EXPECT_EQ(font.Size, 13);
  EXPECT_EQ(font.Name, "DejaVu Serif");
  EXPECT_EQ(font.Color, 0x0000C0);
  EXPECT_TRUE(font.Bold);
  EXPECT_TRUE(font.Italic);
  // Seen on the Summary page.
  second.Messages()->Log().AddLine(u"Solving base case.", true);
  second.Pages()->setCurrentIndex(2);
  second.resize(900, 500);
  QApplication::processEvents();
  second.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/ctg_summary_messages.png"), "PNG");
  CTGMessageFont() = kept;
}

TEST_F(CTGAnalysisFormTest, StoppingAParallelRunStopsTheWorkers) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor";
  const TParallelOn parallel;
  TfrmContingencyAnalysis& form = Open();
  form.Pages()->setCurrentIndex(2);
  int progressed = 0;
  bool pauseEnabled = true;
  std::string caption;
  QObject::connect(&form, &TfrmContingencyAnalysis::Progressed, &form, [&] {
    if (++progressed != 1) return;
    form.UpdateRunControls();
    pauseEnabled = form.ButtonOne()->isEnabled();
    caption = Text(form.ButtonOne());
    form.StartOrPauseRun();
  });
  form.ButtonOne()->click();
  EXPECT_GE(progressed, 1);
  EXPECT_FALSE(pauseEnabled);
  EXPECT_EQ(caption, F("KYS_Cap_Pause"));
  const std::uint8_t state = ps_.CTGSet().GetRunState();
  EXPECT_TRUE(state == KyCTGRunFinished || state == KyCTGRunAborted) << int(state);
  EXPECT_FALSE(ps_.CTGSet().IsParallelRunActive());
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(Text(form.ButtonOne()), F("KYS_Cap_Start"));
  // Without a stop every contingency is processed.
  QObject::disconnect(&form, &TfrmContingencyAnalysis::Progressed, nullptr, nullptr);
  form.ButtonOne()->click();
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(Processed(), 6);
}

// A parallel run with the list on screen: while each worker is inside a contingency whose
// results it has written, the window painted and its list read on the main thread show no
// contingency processed or solved, and the grids that follow the current row show nothing
// of it; after the run the list shows them all.
TEST_F(CTGAnalysisFormTest, TheListShownDuringAParallelRunShowsOnlyFinishedContingencies) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor";
  const TParallelOn parallel;
  TfrmContingencyAnalysis& form = Open();
  form.RefreshDisplays()->setChecked(true);
  TKyCTGStringGrid& grid = *form.ContingencyGrid();
  const auto cells = [&grid] {
    std::vector<std::string> texts;
    for (int row = 1; row <= grid.RecordCount(); ++row)
      for (int col = 1; col < grid.ColCount(); ++col) texts.push_back(grid.GetCellText(row, col));
    return texts;
  };
  bool parked = false;
  std::vector<std::string> during;
  int violationRows = -1;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, &form, [&] {
    if (parked || !ps_.CTGSet().IsParallelRunActive()) return;
    parked = test::TParkedWorkerSolves::WaitUntilParked(2);
    form.grab();
    form.RefreshContingencyGrid();
    grid.SetCurrentCell(1, 1);
    grid.FollowCurrentRow();
    violationRows = form.ViolationGrid()->RecordCount();
    form.grab();
    during = cells();
    test::TParkedWorkerSolves::Open();
  });
  timer.start();
  {
    const test::TParkedWorkerSolves solves;
    form.StartOrPauseRun();
  }
  timer.stop();
  ASSERT_TRUE(parked);
  EXPECT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunFinished);
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(std::count(during.begin(), during.end(), "YES"), 0);
  EXPECT_EQ(violationRows, 0);
  EXPECT_EQ(Processed(), 6);
  const std::vector<std::string> after = cells();
  EXPECT_GE(std::count(after.begin(), after.end(), "YES"), 12);  // processed and solved
}

TEST_F(CTGAnalysisFormTest, TheOtherMenuOpensTheViolationMatricesAndRendersAfterARun) {
  TfrmContingencyAnalysis& form = Open();
  form.ControlRun()->click();
  ASSERT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunFinished);
  form.OtherMenu()->actions().at(0)->trigger();
  auto* matrices = form.findChild<TfrmContingencyViolationTableViewer*>();
  ASSERT_NE(matrices, nullptr);
  EXPECT_TRUE(matrices->isVisible());
  matrices->close();
  // "Contingency Element Definitions...": every action of the list.
  form.OtherMenu()->actions().at(2)->trigger();
  auto* elements = form.findChild<TCTGele*>();
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(elements->windowTitle(), "Contingency Elements");
  EXPECT_EQ(elements->Grid().RecordCount(), 6);
  EXPECT_TRUE(elements->grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_elements.png"));
  elements->close();

  form.resize(1000, 640);
  const QString dir = QString::fromStdString(ky::test::TestFolder().string());
  EXPECT_TRUE(form.grab().save(dir + "/ctg_analysis_list.png"));
  form.Pages()->setCurrentIndex(1);
  EXPECT_TRUE(form.grab().save(dir + "/ctg_analysis_options.png"));
  form.Pages()->setCurrentIndex(2);
  EXPECT_TRUE(form.grab().save(dir + "/ctg_analysis_summary.png"));
}

TEST_F(CTGAnalysisFormTest, TheListGridRunsSolvesAndDeletesThroughTheWindow) {
  TfrmContingencyAnalysis& form = Open();
  TKyCTGStringGrid& grid = *form.ContingencyGrid();
  EXPECT_EQ(grid.OwnerForm(), &form);
  // Solving the current row from the grid keeps the row and solves only that contingency.
  grid.SetCurrentCell(1, 2);
  ASSERT_TRUE(grid.SolveCurrent(false));
  EXPECT_EQ(grid.CurrentRow(), 2);
  EXPECT_EQ(Processed(), 1);
  EXPECT_TRUE(ps_.CTGSet().Get(1)->GetProcessed());
  ASSERT_TRUE(RestoreCTGReferenceState(ps_, nullptr));
  // The grid's run is the window's run.
  grid.RunAll();
  EXPECT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(Processed(), 6);
  // The Other menu: the list's commands follow its state.
  auto item = [&](const char* caption) -> QAction* {
    for (QAction* a : form.OtherMenu()->actions())
      if (a->text() == QString::fromUtf8(caption)) return a;
    return nullptr;
  };
  form.UpdateOtherMenu();
  ASSERT_NE(item("Clear All Contingency Results"), nullptr);
  EXPECT_TRUE(item("Clear All Contingency Results")->isEnabled());
  sink_.answers = {KyResultYes};
  item("Clear All Contingency Results")->trigger();
  EXPECT_EQ(Processed(), 0);
  form.UpdateOtherMenu();
  EXPECT_FALSE(item("Clear All Contingency Results")->isEnabled());
  // Without results only the definition table and what the contingencies did are offered.
  for (QAction* table : form.CombinedTablesMenu()->actions()) {
    if (table->isSeparator()) continue;
    EXPECT_EQ(table->isEnabled(), table->data().toInt() == 2 || table->data().toInt() == -1)
        << table->text().toStdString();
  }
  ASSERT_NE(item("What Actually Occurred?..."), nullptr);
  EXPECT_TRUE(item("What Actually Occurred?...")->isEnabled());
  EXPECT_FALSE(form.OtherMenu()->actions().front()->isEnabled());  // the violation matrices
  sink_.answers = {KyResultYes};
  item("Delete All Contingencies")->trigger();
  EXPECT_FALSE(ps_.CTGSet().HasContingencies());
  EXPECT_FALSE(form.HasContingencies());
  EXPECT_EQ(grid.RecordCount(), 0);
  form.UpdateOtherMenu();
  EXPECT_FALSE(item("What Actually Occurred?...")->isEnabled());
}

TEST_F(CTGAnalysisFormTest, CalculatingOTDFsGivesTheListsBranchViolationsTheirFactors) {
  TCtgRec* record = ps_.CTGSet().Get(0);
  TTRLine* branch = ps_.FirstBranch();
  TLimitViolChain chain;
  new TLimitViol(&ps_, branch, branch->GetFromBus(), 1, 0, 120, 100, chain.Tail());
  new TLimitViol(&ps_, branch, branch->GetFromBus(), 0, 0, 110, 100, chain.Tail());  // no direction
  record->TakeViolations(ps_, chain);
  TLimitViol* directed = record->ViolationChain.Head();
  ASSERT_NE(directed, nullptr);
  ASSERT_NE(directed->Next, nullptr);
  directed->OTDF = directed->Next->OTDF = 9;
  TfrmContingencyAnalysis& form = Open();
  QAction* calculate = nullptr;
  for (QAction* a : form.OtherMenu()->actions())
    if (a->text() == QStringLiteral("Calculate OTDFs using existing PTDFs")) calculate = a;
  ASSERT_NE(calculate, nullptr);
  form.UpdateOtherMenu();
  EXPECT_TRUE(calculate->isEnabled());
  calculate->trigger();
  EXPECT_TRUE(directed->HasPTDF());
  EXPECT_NE(directed->OTDF, 9);
  EXPECT_FALSE(directed->Next->HasPTDF());
  EXPECT_EQ(directed->Next->OTDF, 0);
  // The combined tables go to the clipboard and, as the same three tables, to a workbook.
  int sheets = 0;
  for (QAction* table : form.CombinedTablesMenu()->actions())
    if (table->text().endsWith(QStringLiteral("to Excel"))) ++sheets;
  EXPECT_EQ(sheets, 3);
}

TEST_F(CTGAnalysisFormTest, TheOptionPagesWriteTheOptionsWhenThePageIsLeft) {
  const TCTGDefaults saved = TCTGOptions::Values();
  std::string message;
  TCTGOptions::setCTG_WhatToDoWithBC(2, message);
  TCTGOptions::setCTG_WhatToDoWithBCFlag(3, false);
  TCTGOptions::setCTG_BCThreshold(KyCTGThresholdLowVolt, KyCTGCriteria, 0.05, message);
  TfrmContingencyAnalysis& form = Open();
  TCTGOptionPagesPanel& panel = form.OptionPanel();
  form.Pages()->setCurrentIndex(1);
  form.OptionPages()->setCurrentWidget(panel.LimitMonitoringPage());
  EXPECT_NEAR(panel.Threshold(KyCTGThresholdLowVolt, KyCTGCriteria)->value(), 0.05, 1e-9);
  // Percent: the voltage thresholds are shown times 100.
  panel.VoltageInPercent()->click();
  EXPECT_NEAR(panel.Threshold(KyCTGThresholdLowVolt, KyCTGCriteria)->value(), 5.0, 1e-9);
  EXPECT_TRUE(panel.Threshold(KyCTGThresholdFlows, KyCTGCriteria)->isEnabled());
  panel.BaseCaseChoice()->button(0)->click();
  EXPECT_FALSE(panel.Threshold(KyCTGThresholdFlows, KyCTGCriteria)->isEnabled());
  // "All" greys the report contents.
  panel.ReportAll()->setChecked(true);
  EXPECT_FALSE(panel.ReportContent(3)->isEnabled());
  form.resize(1000, 640);
  const QString dir = QString::fromStdString(ky::test::TestFolder().string());
  EXPECT_TRUE(form.grab().save(dir + "/ctg_options_limits.png"));
  form.OptionPages()->setCurrentWidget(panel.ReportPage());
  EXPECT_TRUE(form.grab().save(dir + "/ctg_options_report.png"));
  EXPECT_EQ(TCTGOptions::getCTG_WhatToDoWithBC(), 2);  // nothing written before the page is left
  form.Pages()->setCurrentIndex(0);
  EXPECT_EQ(TCTGOptions::getCTG_WhatToDoWithBC(), 0);
  EXPECT_TRUE(TCTGOptions::getCTG_WhatToDoWithBCFlag(3));
  EXPECT_NEAR(TCTGOptions::getCTG_BCThreshold(KyCTGThresholdLowVolt, KyCTGCriteria), 99999.9, 1e-2);
  EXPECT_TRUE(TCTGOptions::getCTG_ReportAll());
  TCTGOptions::SetValues(saved);
}

// A value an option refuses is not dropped silently: leaving the page shows the option's
// text once, and the page shows the value kept.
TEST_F(CTGAnalysisFormTest, ARefusedOptionValueIsShownAndThePageShowsTheKeptValue) {
  const TCTGDefaults saved = TCTGOptions::Values();
  const int kept = TCTGOptions::getCTG_ReportMaxVioPerType();
  TfrmContingencyAnalysis& form = Open();
  TCTGOptionPagesPanel& panel = form.OptionPanel();
  form.Pages()->setCurrentIndex(1);
  form.OptionPages()->setCurrentWidget(panel.ReportPage());
  panel.MaxViolationsPerType()->setValue(0);
  sink_.boxes.clear();
  form.Pages()->setCurrentIndex(0);
  EXPECT_EQ(TCTGOptions::getCTG_ReportMaxVioPerType(), kept);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text),
            "The maximum number of violations to report for each type must be greater than 0");
  EXPECT_EQ(panel.MaxViolationsPerType()->value(), kept);
  form.Pages()->setCurrentIndex(1);
  form.Pages()->setCurrentIndex(0);
  EXPECT_EQ(sink_.boxes.size(), 1U) << "nothing changed since";
  TCTGOptions::SetValues(saved);
}

TEST_F(CTGAnalysisFormTest, TheModelingAndMiscellaneousControlsWriteTheirOptions) {
  const TCTGDefaults saved = TCTGOptions::Values();
  TfrmContingencyAnalysis& form = Open();
  int announced = -1;
  QObject::connect(&form, &TfrmContingencyAnalysis::ReferenceModeChanged, [&](int mode) { announced = mode; });
  TCTGOptionPagesPanel& panel = form.OptionPanel();
  form.Pages()->setCurrentIndex(1);
  QStringList pages;
  for (int k = 0; k < form.OptionPages()->count(); ++k) pages << form.OptionPages()->tabText(k);
  EXPECT_EQ(pages.join(QStringLiteral("|")).toStdString(),
            "Modeling|Advanced Limit Monitoring|Advanced Modeling|Monitoring Exceptions|Report Writing|Miscellaneous");
  // A linearized method enables the reactive power model and amp limits, keeps every breaker
  // and takes no contingency-specific solution options.
  EXPECT_FALSE(panel.AllowAmpLimits()->isEnabled());
  panel.CalculationMethod()->button(2)->click();
  EXPECT_TRUE(panel.AllowAmpLimits()->isEnabled());
  EXPECT_FALSE(panel.TopologyMode()->button(1)->isEnabled());
  EXPECT_FALSE(panel.SpecificSolutionOptions()->isEnabled());
  panel.AllowAmpLimits()->setChecked(!TCTGOptions::getAllowAmpLimits());
  const bool ampLimits = panel.AllowAmpLimits()->isChecked();
  panel.RetryRobust()->setChecked(!TCTGOptions::getRetryRobustSolutionProcess());
  const bool retry = panel.RetryRobust()->isChecked();
  // The tolerance is for the first two make-up sources only.
  panel.MakeUpPowerType()->button(2)->click();
  EXPECT_FALSE(panel.MakeUpTolerance()->isEnabled());
  panel.MakeUpPowerType()->button(1)->click();
  EXPECT_TRUE(panel.MakeUpTolerance()->isEnabled());
  panel.MakeUpTolerance()->setValue(2.5);
  panel.ReactivePowerModel()->button(1)->click();
  panel.ConditionalActionStatus()->button(2)->click();
  panel.PostContingencyAuxFile()->setText(QStringLiteral("after.aux"));
  panel.ReferenceCase()->button(0)->click();
  panel.FullSave()->button(2)->click();
  panel.FullSaveType(2)->setChecked(true);
  const QString dir = QString::fromStdString(ky::test::TestFolder().string());
  form.resize(1000, 640);
  form.OptionPages()->setCurrentIndex(0);
  EXPECT_TRUE(form.grab().save(dir + "/ctg_options_modeling.png"));
  form.OptionPages()->setCurrentWidget(panel.AdvancedModelingPage());
  EXPECT_TRUE(form.grab().save(dir + "/ctg_options_advanced.png"));
  form.OptionPages()->setCurrentWidget(panel.MiscellaneousPage());
  EXPECT_TRUE(form.grab().save(dir + "/ctg_options_misc.png"));
  form.Pages()->setCurrentIndex(0);  // leaving the page writes the options

  EXPECT_EQ(TCTGOptions::getCTG_CalculationMethod(), 2);
  EXPECT_FALSE(TCTGOptions::getRTCTGAnaMode());
  EXPECT_EQ(TCTGOptions::getAllowAmpLimits(), ampLimits);
  EXPECT_EQ(TCTGOptions::getRetryRobustSolutionProcess(), retry);
  EXPECT_EQ(TCTGOptions::getUseAreaPartsMakeUpPower(), 1);
  EXPECT_NEAR(TCTGOptions::getConvergenceTol() * GetDisplaySBase(), 2.5, 1e-6);  // kept as a float
  EXPECT_EQ(TCTGOptions::getReactivePowerModel(), 1);
  EXPECT_EQ(TCTGOptions::getActionStatus(), 2);
  EXPECT_EQ(TCTGOptions::getCtgFileName(1), "after.aux");
  EXPECT_EQ(TCTGOptions::getCTGFullSave(), 2);
  EXPECT_EQ(TCTGOptions::getCTGFullSaveTypes() & 0xE, 1 << 2);
  EXPECT_EQ(form.ReferenceMode(), 0);
  EXPECT_EQ(announced, 0);
  TCTGOptions::SetValues(saved);
}

TEST_F(CTGAnalysisFormTest, TheViolationBrowserListsAViolatedBranchsContingenciesAndShowsTheirDefinition) {
  TfrmContingencyAnalysis& form = Open();
  form.ControlRun()->click();
  ASSERT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunFinished);
  form.Pages()->setCurrentIndex(3);
  TfrmCTGViolCompare& browser = form.ViolationBrowser();
  TKyLineCTGViolationGrid& lines = browser.LineGrid();
  EXPECT_TRUE(lines.Active);
  EXPECT_FALSE(browser.BusGrid().Active);
  ASSERT_GT(lines.RecordCount(), 0);
  // The first branch with violations.
  int row = 0;
  for (int r = 1; r <= lines.RecordCount() && !row; ++r) {
    const auto* branch = dynamic_cast<const TTRLine*>(lines.GetRecord(r));
    if (branch && branch->ViolationList() && branch->ViolationList()->Count() > 0) row = r;
  }
  ASSERT_GT(row, 0) << "the tight case has overloaded branches";
  lines.SetCurrentCell(1, row);
  browser.FollowElement();
  const auto* branch = dynamic_cast<const TTRLine*>(lines.GetRecord(row));
  TKyViolationCTGGrid& violations = browser.ViolationGrid();
  ASSERT_EQ(violations.RecordCount(), branch->ViolationList()->Count());
  violations.SetCurrentCell(1, 1);
  violations.FollowCurrentRow();
  const auto* first = dynamic_cast<const TViolationCTG*>(violations.GetRecord(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(browser.DefinitionGrid().List(), &first->Contingency->Actions());
  // Another page: the branch grid no longer follows.
  browser.ElementPages()->setCurrentIndex(1);
  EXPECT_FALSE(lines.Active);
  EXPECT_TRUE(browser.BusGrid().Active);
  browser.ClearSelection();
  EXPECT_EQ(violations.RecordCount(), 0);
  EXPECT_EQ(browser.DefinitionGrid().List(), nullptr);
  browser.ElementPages()->setCurrentIndex(0);
  lines.SetCurrentCell(1, row);
  browser.FollowElement();
  form.resize(1000, 640);
  EXPECT_TRUE(form.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_violation_browser.png"));
}

// The browser's nomogram interface page lists only the nomogram interfaces, by their name
// and number at location 1, and shows one asked for; the "Bus Matrix" page stays hidden.
TEST_F(CTGAnalysisFormTest, TheViolationBrowsersNomogramPageListsOnlyNomogramInterfaces) {
  ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Plain"));
  TInterface* nomogram =
      ps_.AddInterface(std::make_unique<TNomogramInterface>(&ps_, 7, "N7", std::array<float, 8>{}, nullptr, 1));
  TfrmContingencyAnalysis& form = Open();
  form.Pages()->setCurrentIndex(3);
  TfrmCTGViolCompare& browser = form.ViolationBrowser();
  QTabWidget& pages = *browser.ElementPages();
  ASSERT_EQ(pages.count(), 5);
  EXPECT_EQ(pages.tabText(3), QStringLiteral("Nomogram Interfaces"));
  EXPECT_EQ(pages.tabText(4), QStringLiteral("Bus Matrix"));
  EXPECT_FALSE(pages.isTabVisible(4));
  EXPECT_TRUE(browser.ShowElement(nomogram, nullptr));
  EXPECT_EQ(pages.currentIndex(), 3);
  TKyStringGrid& grid = browser.NomogramInterfaceGrid();
  EXPECT_TRUE(browser.NomogramInterfaceGrid().Active);
  EXPECT_FALSE(browser.InterfaceGrid().Active);
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(grid.GetRecord(1), nomogram);
  for (const char* name : {"FGName", "IntNum"})
    EXPECT_GE(grid.FindColumn(*FindFieldTypeByVariableName(name), 1), 1) << name;
  form.resize(1000, 640);
  EXPECT_TRUE(form.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_nomogram_page.png"));
  pages.setCurrentIndex(2);
  EXPECT_EQ(browser.InterfaceGrid().RecordCount(), 2);
  ps_.FreeInterfaceData();
}

// Each definitions button hides or shows the definitions of both the contingency page and
// the browser; "Combined Tables >" on either pops up the combined tables menu, whose
// violation tables wait for results.
TEST_F(CTGAnalysisFormTest, TheDefinitionsButtonsAndTheCombinedTablesButtons) {
  TfrmContingencyAnalysis& form = Open();
  TfrmCTGViolCompare& browser = form.ViolationBrowser();
  ASSERT_TRUE(form.DefinitionsShown());
  const QString shownGlyph = form.DefinitionsButton()->text();
  struct TClick {
    QPushButton* Button;
    bool Shown;
  };
  for (const TClick& click : {TClick{form.DefinitionsButton(), false}, TClick{browser.DefinitionsButton(), true},
                              TClick{browser.DefinitionsButton(), false}, TClick{form.DefinitionsButton(), true}}) {
    click.Button->click();
    EXPECT_EQ(form.DefinitionsShown(), click.Shown);
    EXPECT_EQ(browser.DefinitionsShown(), click.Shown);
    EXPECT_EQ(form.DefinitionsButton()->text() == shownGlyph, click.Shown);
    EXPECT_EQ(browser.DefinitionsButton()->text() == shownGlyph, click.Shown);
  }
  form.resize(1000, 640);
  form.show();
  const QString dir = QString::fromStdString(ky::test::TestFolder().string());
  form.DefinitionsButton()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.grab().save(dir + "/ctg_definitions_hidden.png"));
  form.Pages()->setCurrentIndex(3);
  EXPECT_TRUE(form.grab().save(dir + "/ctg_browser_definitions_hidden.png"));
  form.DefinitionsButton()->click();
  form.Pages()->setCurrentIndex(0);
  for (QPushButton* button : {form.CombinedTablesButton(), browser.CombinedTablesButton()}) {
    button->click();
    QMenu* menu = form.CombinedTablesMenu();
    EXPECT_TRUE(menu->isVisible());
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      const int kind = item->data().toInt();
      EXPECT_EQ(item->isEnabled(), kind == 2 || (kind == -1 && ps_.CTGSet().HasContingencies()));
    }
    menu->hide();
  }
}

// "Show related contingencies" goes from a contingency's branch violation to the branch in
// the violation browser (on that contingency's row); "Show Other Violations" comes back.
TEST_F(CTGAnalysisFormTest, ShowingRelatedGoesBetweenAViolationAndItsElement) {
  TfrmContingencyAnalysis& form = Open();
  form.ControlRun()->click();
  ASSERT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunFinished);
  TKyViolWithCTGStringGrid& violations = *form.ViolationGrid();
  TCtgRec* contingency = nullptr;
  const TLimitViol* violation = nullptr;
  for (const auto& record : ps_.CTGSet().Records()) {
    form.ShowRelated(record.get(), nullptr);
    for (int row = violations.RecordCount(); row >= 1 && !violation; --row) {
      const auto* v = dynamic_cast<const TLimitViol*>(violations.GetRecord(row));
      if (v && dynamic_cast<const TTRLine*>(v->Element)) {
        violations.SetCurrentCell(1, row);
        violation = v;
      }
    }
    if (violation) {
      contingency = record.get();
      break;
    }
  }
  ASSERT_NE(violation, nullptr) << "the tight case has branch violations";
  EXPECT_EQ(form.ContingencyGrid()->GetRecord(form.ContingencyGrid()->CurrentRow()), contingency);

  form.ShowRelatedButton()->click();
  TfrmCTGViolCompare& browser = form.ViolationBrowser();
  EXPECT_EQ(form.Pages()->currentIndex(), 3);
  EXPECT_EQ(browser.ElementPages()->currentIndex(), 0);
  EXPECT_EQ(browser.LineGrid().GetRecord(browser.LineGrid().CurrentRow()), violation->Element);
  TKyViolationCTGGrid& entries = browser.ViolationGrid();
  const auto* entry = dynamic_cast<const TViolationCTG*>(entries.GetRecord(entries.CurrentRow()));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Contingency, contingency);
  EXPECT_EQ(browser.DefinitionGrid().List(), &contingency->Actions());

  // Back from another contingency's row of the same branch.
  const int other = entries.CurrentRow() == 1 ? entries.RecordCount() : 1;
  entries.SetCurrentCell(1, other);
  const auto* back = dynamic_cast<const TViolationCTG*>(entries.GetRecord(other));
  ASSERT_NE(back, nullptr);
  browser.ShowOtherViolationsButton()->click();
  EXPECT_EQ(form.Pages()->currentIndex(), 0);
  EXPECT_EQ(form.ContingencyGrid()->GetRecord(form.ContingencyGrid()->CurrentRow()), back->Contingency);
  EXPECT_EQ(violations.GetRecord(violations.CurrentRow()), back->Violation);
}

}  // namespace ctg_analysis_form_test
}  // namespace ky
