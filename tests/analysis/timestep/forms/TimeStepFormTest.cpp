// The time-step window on the offscreen platform over the nine-bus case with a day of 24
// hourly points: the controls and pages of each mode, a continuous run, closing, the time
// data files, the grids' menus and inserts, change events from another thread, and the unit
// commitment, the results export and the administrator's page, the options of the hidden
// boxes, the memory figures and the hourly data file.
#include "analysis/timestep/forms/TimeStepForm.h"
#include "analysis/timestep/forms/BindingElementsDialog.h"
#include "analysis/timestep/forms/ChooseLineDialog.h"
#include "analysis/timestep/forms/ColumnScalingDialog.h"
#include "analysis/timestep/forms/CustomResultsDialog.h"
#include "analysis/timestep/TimeStepResultGrids.h"
#include "analysis/economics/UnitCommitment.h"
#include "analysis/economics/UnitCommitmentGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/ColumnPlotHook.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "plots/forms/ColumnPlotWindow.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/GridLayoutContainer.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "analysis/timestep/grids/TimePointBindingGrid.h"
#include "network/branches/TRLine.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QMenu>
#include <QScreen>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/Sanitizers.h"

#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepOptions.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "foundation/KyEvent.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/ApplicationOptions.h"
#include "options/ScalingOptions.h"
#include "options/SimulationOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace time_step_form_test {

const double kDay = *TryEncodeDate(2026, 6, 1);

class TimeStepFormTest : public ky::testing::FormsTest {
 protected:
  static void SetUpTestSuite() { RegisterAllOptionClasses(); }
  void SetUp() override {
    FormsTest::SetUp();
    captions_.emplace();
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case9_v33.raw", nullptr, 0, ps_,
                                   nullptr, warnings, error))
        << error;
    TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
    for (int h = 0; h < 24; ++h) {
      bool added = false;
      list.AddTimePoint(kDay + h / 24.0, added);
    }
    before_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyMessageSink(before_);
    captions_.reset();
    FormsTest::TearDown();
  }
  static std::string Title(const char* key) { return WideToUTF8(GetBmcText("TimeDomainOPF", key)); }
  static void Save(QWidget& w, const char* name) {
    if (const char* folder = std::getenv("KY_FORM_IMAGES")) w.grab().save(QString::fromUtf8(folder) + "/" + name);
  }

  TOPFSystem ps_{"nine"};
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* before_ = nullptr;
  std::optional<test::TProgramCaptions> captions_;
};

TEST_F(TimeStepFormTest, EachModeShowsItsControlsPagesAndCaption) {
  struct TCase {
    std::uint8_t mode;
    const char* caption;
    bool inputPages;  // summary, input, options, description
    bool locked;      // time boxes, file buttons, Reset and Single Point
  } cases[] = {
      {0, "KYS_Cap_TSSNimTest", false, true},
      {10, "KYS_Cap_TSSNimPracticeTest", false, false},
      {100, "KYS_Cap_TSSFull", true, false},
  };
  for (const TCase& c : cases) {
    TTimeOPFForm form(nullptr, ps_, c.mode);
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), Title(c.caption)) << int(c.mode);
    QTabWidget& pages = *form.MainPages();
    for (const char* name : {"Hourly Summary", "Input", "Options", "TSB Case Description"}) {
      int at = -1;
      for (int i = 0; i < pages.count(); ++i)
        if (pages.tabText(i) == QString::fromUtf8(name)) at = i;
      ASSERT_GE(at, 0) << name;
      EXPECT_EQ(pages.isTabVisible(at), c.inputPages) << int(c.mode) << name;
    }
    EXPECT_EQ(form.StartTimeBox()->isEnabled(), !c.locked) << int(c.mode);
    EXPECT_EQ(form.Button("ReadDataBinary")->isEnabled(), c.mode > 10) << int(c.mode);
    EXPECT_EQ(form.Button("DoInitRun")->isEnabled(), !c.locked) << int(c.mode);
    EXPECT_EQ(form.Button("DoSinglePoint")->isEnabled(), !c.locked) << int(c.mode);
    EXPECT_EQ(form.StartTimeBox()->count(), 24);
    const std::string image = "TimeStepForm" + std::to_string(c.mode) + ".png";
    Save(form, image.c_str());
    if (c.inputPages) {
      pages.setCurrentIndex(1);
      Save(form, "TimeStepFormInput.png");
      pages.setCurrentIndex(2);
      Save(form, "TimeStepFormOptions.png");
    }
    form.Control().DoInitRunClick();
  }
}

TEST_F(TimeStepFormTest, ContinuousRunSolvesEveryPointAndRefreshesTheSummaryPerPoint) {
  TTimeOPFForm form(nullptr, ps_, 100);
  form.show();
  const int summary = form.SummaryRefreshes();
  const int all = form.AllRefreshes();
  form.DoRunClick();
  const TKyOPFTimePointList& list = *ps_.TimePointList();
  int solved = 0;
  for (int i = 1; i <= 24; ++i) solved += list.TimePointAt(i)->Processed ? 1 : 0;
  EXPECT_EQ(solved, 24);
  EXPECT_EQ(list.RunState, KyRunIdle);
  EXPECT_EQ(form.AllRefreshes() - all, 1);             // once, at the end
  EXPECT_GE(form.SummaryRefreshes() - summary, 23 + 1);  // after each point but the last
  EXPECT_TRUE(form.LastResultBox()->text().endsWith(" Finished"));
  Save(form, "TimeStepFormAfterRun.png");

  // The rows of the summary grid are the points.
  EXPECT_EQ(form.Grid(TKyTimePointPage::Summary).RecordCount(), 24);
}

TEST_F(TimeStepFormTest, ClosingIsRefusedWhileRunningAndRestoresTheReferenceState) {
  TTimeOPFForm form(nullptr, ps_, 100);
  TKyOPFTimePointList& list = *ps_.TimePointList();
  ASSERT_FALSE(ps_.Gens().empty());
  TGen& gen = *ps_.Gens().front();
  const double mw = gen.GetMW(true);
  for (const auto& [why, set] : std::initializer_list<std::pair<const char*, std::function<void(bool)>>>{
           {"running", [&list](bool on) { list.RunState = on ? KyRunRunning : KyRunIdle; }},
           {"timer", [&form](bool on) { on ? form.StepTimer()->start(1000000) : form.StepTimer()->stop(); }},
           {"contingencies", [this](bool on) { ps_.CTGSet().SetRunState(on ? KyCTGRunRunning : KyCTGRunIdle); }}}) {
    set(true);
    QCloseEvent refused;
    QCoreApplication::sendEvent(&form, &refused);
    EXPECT_FALSE(refused.isAccepted()) << why;
    set(false);
  }
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_EQ(WideToUTF8(sink_.boxes.back().Text), WideToUTF8(GetMsgText("TimeDomainOPF", "KYS_Msg_TSSRunningPleaseStop")));
  gen.SetMW(static_cast<float>(mw + 0.1));
  QCloseEvent accepted;
  QCoreApplication::sendEvent(&form, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  EXPECT_NEAR(gen.GetMW(true), mw, 1e-6);
}

TEST_F(TimeStepFormTest, TimeDataFiles) {
  const std::filesystem::path folder = ky::test::TestFolder() / ("ky_tsform_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  TTimeOPFForm form(nullptr, ps_, 100);
  // The four save filters write versions 11, 10, 7 and 4.
  for (int filter = 1; filter <= 4; ++filter) {
    const std::string name = (folder / ("day" + std::to_string(filter) + ".tsb")).string();
    ASSERT_TRUE(form.SaveTimeData(name, filter));
    TOPFSystem other("other");
    std::string error;
    ASSERT_TRUE(ReadTSBFile(other, name, false, TKyTSBOrigin::Chosen, error)) << error;
    EXPECT_EQ(other.TimePointList()->Count(), 24) << filter;
  }
  const std::string file = (folder / "day1.tsb").string();
  struct TCase {
    int answer;
    int points;  // after reading into a list with one extra point
    bool read;
  } cases[] = {{KyResultYes, 24, true}, {KyResultNo, 25, true}, {KyResultCancel, 25, false}};
  for (const TCase& c : cases) {
    bool added = false;
    KyCaseTimePoints(ps_).AddTimePoint(kDay + 2, added);
    KyCaseTimePoints(ps_).NextIndex = 5;
    KyCaseTimePoints(ps_).RunState = KyRunPaused;
    sink_.answers = {c.answer};
    EXPECT_EQ(form.ReadTimeData(file), c.read) << c.answer;
    EXPECT_EQ(ps_.TimePointList()->Count(), c.points) << c.answer;
    // Cancelled or not, the run is reset.
    EXPECT_EQ(ps_.TimePointList()->RunState, KyRunIdle) << c.answer;
    EXPECT_EQ(form.LastResultBox()->text().toStdString(), "Initialized") << c.answer;
    KyCaseTimePoints(ps_).RemoveTimePoint(KyCaseTimePoints(ps_).TimePointAt(25), true);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(TimeStepFormTest, GridMenusAndInsert) {
  TTimeOPFForm form(nullptr, ps_, 100);
  TKyOPFTimePointGrid& summary = form.Grid(TKyTimePointPage::Summary);
  EXPECT_EQ(summary.PasteID(), "Timepoint Data");
  EXPECT_EQ(form.Grid(TKyTimePointPage::LoadMvar).PasteID(), "Timepoint Load Mvar");
  // Insert offers the hour after the last point.
  double offered = 0;
  form.SetNewPointsAsker([&offered](double& first, int& count, int&, int&, int&) {
    offered = first;
    count = 2;
    return true;
  });
  summary.DoInsert();
  EXPECT_NEAR(offered, kDay + 1, 1e-9);
  EXPECT_EQ(ps_.TimePointList()->Count(), 26);
  EXPECT_EQ(summary.RecordCount(), 26);
  EXPECT_EQ(form.StartTimeBox()->count(), 26);
  // Study mode: Insert and Delete are off, Solve Timepoint on.
  form.SetFormMode(10);
  summary.PrepareLocalMenu();
  EXPECT_FALSE(summary.MenuItem("KYS_PMI_Insert")->Enabled);
  EXPECT_FALSE(summary.MenuItem("KYS_PMI_Delete")->Enabled);
  EXPECT_TRUE(summary.MenuItem("KYS_PMI_SolveTimepoint")->Enabled);
  summary.DoInsert();
  EXPECT_EQ(ps_.TimePointList()->Count(), 26);
}

TEST_F(TimeStepFormTest, InputGridsShowOneColumnPerObject) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TBusLoad* load = nullptr;
  for (TBus* bus : ps_.Buses())
    if (!load && !bus->Loads().empty()) load = bus->Loads().front();
  ASSERT_NE(load, nullptr);
  for (int i = 1; i <= 3; ++i) list.TimePointAt(i)->Loads.AddTwoSingles(load, true, 0.25F, 0.5F * i);
  list.RebuildInputUnions();
  TTimeOPFForm form(nullptr, ps_, 100);
  TKyOPFTimePointGrid& mw = form.Grid(TKyTimePointPage::LoadMW);
  TKyOPFTimePointGrid& mvar = form.Grid(TKyTimePointPage::LoadMvar);
  EXPECT_EQ(mw.MatrixColCount(), 1);
  EXPECT_EQ(mw.ColCount(), mvar.ColCount());
  EXPECT_EQ(mw.ColCount(), 7);  // the empty column, Date, Hour, three totals, the load
  form.show();
  form.MainPages()->setCurrentIndex(1);
  Save(form, "TimeStepFormLoads.png");
  // Delete Column on the load column (the only one): no matrix column is left.
  mw.SetSelection({6, 1, 6, 24});
  mw.ConfirmDeletes = false;
  mw.DeleteSelectedColumns();
  EXPECT_EQ(list.Union(TKyTimePointUnion::Loads).Count(), 0);
  EXPECT_EQ(mw.MatrixColCount(), 0);
  for (int i = 1; i <= 3; ++i) list.TimePointAt(i)->Loads.AddTwoSingles(load, true, 0.25F, 0.5F * i);
  list.RebuildInputUnions();
  // Deleting a row on the load page empties that point's loads only.
  std::vector<TKyObject*> rows{list.TimePointAt(2)};
  ASSERT_TRUE(mw.DeleteRecords(rows));
  EXPECT_EQ(list.Count(), 24);
  EXPECT_EQ(list.TimePointAt(2)->Loads.Count(), 0);
  EXPECT_EQ(list.TimePointAt(3)->Loads.Count(), 1);
}

TEST_F(TimeStepFormTest, PastedRowsAddressPointsByDateAndHour) {
  struct TCase {
    std::uint8_t mode;
    int points;  // after pasting one row at an hour of a new day
  } cases[] = {{100, 25}, {10, 24}, {0, 24}};
  for (const TCase& c : cases) {
    TTimeOPFForm form(nullptr, ps_, c.mode);
    TKyOPFTimePointGrid& summary = form.Grid(TKyTimePointPage::Summary);
    int pasted = 0, notPasted = 0;
    std::u16string reason;
    const std::vector<std::string> lines = {"Timepoint Data", "Date\tHour\tSkip", "2026-06-01\t13:00:00\tYES",
                                            "2026-06-03\t2\tNO"};
    summary.PasteData(true, pasted, notPasted, lines, reason);
    // 13:00 of the first day is found; the hour 2 of a new day makes a point only in full use.
    EXPECT_EQ(pasted, c.points == 25 ? 2 : 1) << int(c.mode);
    EXPECT_EQ(notPasted, c.points == 25 ? 0 : 1) << int(c.mode);
    EXPECT_EQ(ps_.TimePointList()->Count(), c.points) << int(c.mode);
    if (c.points == 25) {
      EXPECT_NEAR(ps_.TimePointList()->TimePointAt(25)->TimeStamp, kDay + 2 + 2 / 24.0, 1e-7);
      EXPECT_EQ(summary.RecordCount(), 25);
      ps_.TimePointList()->RemoveTimePoint(ps_.TimePointList()->TimePointAt(25), true);
    }
  }
}

TEST_F(TimeStepFormTest, InsertScaleColumnDialog) {
  {  // without a current column only deriving is offered; an object added twice is one line
    TTimeDomainOPFDlg dialog(nullptr, ps_, 1, TKyColumnScaling{});
    dialog.show();
    EXPECT_EQ(dialog.Action()->checkedId(), 2);
    EXPECT_FALSE(dialog.Action()->buttons().front()->parentWidget()->isEnabled());
    EXPECT_FALSE(dialog.LoadScaling()->buttons().front()->parentWidget()->isVisible());
    ASSERT_GE(dialog.Chooser()->count(), 2);
    dialog.Chooser()->item(0)->setSelected(true);
    EXPECT_TRUE(dialog.AddButton()->isEnabled());
    dialog.AddChosen();
    dialog.AddChosen();
    EXPECT_EQ(dialog.NewColumns()->count(), 1);
    dialog.Chooser()->item(1)->setSelected(true);
    dialog.AddChosen();
    EXPECT_EQ(dialog.Choice().Chosen.size(), 2U);
    Save(dialog, "InsertScaleColumnDialog.png");
  }
  // The grid scales its current column through the dialog's answer.
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TGen* gen = ps_.Gens().front();
  for (int i = 1; i <= 24; ++i) list.TimePointAt(i)->GenOutputs.AddSingle(gen, true, 1.0F);
  list.RebuildInputUnions();
  TTimeOPFForm form(nullptr, ps_, 100);
  TKyOPFTimePointGrid& grid = form.Grid(TKyTimePointPage::GenMW);
  form.SetScalingAsker([gen](TKyTimePointPage, TKyColumnScaling& s) {
    EXPECT_EQ(s.Current, nullptr);  // the current cell is not on the matrix column
    s.Current = gen;
    s.Action = 0;
    s.Factor = 3;
    return true;
  });
  grid.InsertScaleColumn();
  bool found = false, hasSecond = false;
  float second = 0;
  EXPECT_FLOAT_EQ(list.TimePointAt(24)->GenOutputs.GetValue(gen, found, second, hasSecond), 3.0F);
}

TEST_F(TimeStepFormTest, PagesShareTheRowAndChangeTimeMovesThePoint) {
  TTimeOPFForm form(nullptr, ps_, 100);
  form.show();
  TKyOPFTimePointGrid& summary = form.Grid(TKyTimePointPage::Summary);
  summary.SetCurrentCell(2, 20);
  form.MainPages()->setCurrentIndex(1);  // Input, MW Loads
  EXPECT_EQ(form.GridInView(), &form.Grid(TKyTimePointPage::LoadMW));
  EXPECT_EQ(form.Grid(TKyTimePointPage::LoadMW).CurrentRow(), 20);
  form.InputPages()->setCurrentIndex(5);  // Area Loads
  EXPECT_EQ(form.Grid(TKyTimePointPage::AreaLoads).CurrentRow(), 20);

  // Change Timepoint Time on row 20 (19:00) to the next day's 01:00: the point moves last.
  TKyOPFTimePoint* point = ps_.TimePointList()->TimePointAt(20);
  form.SetNewPointsAsker([](double& time, int&, int&, int&, int&) {
    time = kDay + 1 + 1 / 24.0;
    return true;
  });
  form.Grid(TKyTimePointPage::AreaLoads).ChangeTimePointTime();
  EXPECT_EQ(ps_.TimePointList()->TimePointAt(24), point);
  EXPECT_NEAR(point->TimeStamp, kDay + 1 + 1 / 24.0, 1e-9);
}

TEST_F(TimeStepFormTest, BindingElementsDialogStepsThroughThePoints) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TTRLine* line = ps_.FindBranch(1, 4, "1");
  TTRLine* other = ps_.FindBranch(4, 5, "1");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(other, nullptr);
  list.TimePointAt(1)->BindingBranches.AddSingleWithText(line, "CTG A", true, 12.5F);
  list.TimePointAt(1)->BindingBranches.AddSingleWithText(other, "", true, 3.0F);
  TTimeDomainOPFBindDialog dialog(nullptr, 1, ps_);
  dialog.show();
  EXPECT_EQ(dialog.Grid().RecordCount(), 2);
  Save(dialog, "BindingElementsDialog.png");
  dialog.StepDown();  // at the first it stays
  EXPECT_EQ(dialog.ShownIndex(), 0);
  dialog.SelectIndex(23);
  dialog.StepUp();  // at the last it stays
  EXPECT_EQ(dialog.ShownIndex(), 23);
  EXPECT_EQ(dialog.TimeBox()->currentIndex(), 23);
  EXPECT_EQ(dialog.Grid().RecordCount(), 0);
}

// The index of the tab of that caption (-1: none).
int TabOf(const QTabWidget& pages, const char* caption) {
  for (int i = 0; i < pages.count(); ++i)
    if (pages.tabText(i) == QString::fromUtf8(caption)) return i;
  return -1;
}

// Runs Open while a modal dialog of class T is answered with Result at its first show;
// answers whether one was shown.
template <class T>
bool AnswersModal(const std::function<void()>& open, int result = 0) {
  bool shown = false;
  QTimer::singleShot(0, [&shown, result] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = qobject_cast<T*>(dialog) != nullptr;
      dialog->done(result);
    }
  });
  open();
  return shown;
}

TEST_F(TimeStepFormTest, ResultPagesShowTheBindingEntriesOfTheSolvedPoints) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TTRLine* line = ps_.FindBranch(1, 4, "1");
  TTRLine* other = ps_.FindBranch(4, 5, "1");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(other, nullptr);
  // Line 1-4 binds under "A" at 5 and 7 and once in the base case; 4-5 once under "a".
  list.TimePointAt(2)->BindingBranches.AddSingleWithText(line, "A", false, 5);
  list.TimePointAt(3)->BindingBranches.AddSingleWithText(line, "A", false, 7);
  list.TimePointAt(4)->BindingBranches.AddSingleWithText(line, "Basecase", false, 2);
  list.TimePointAt(4)->BindingBranches.AddSingleWithText(other, "a", false, 1);
  list.RebuildResultUnions();
  TTimeOPFForm form(nullptr, ps_, 100);
  form.resize(1000, 560);
  form.show();

  QTabWidget& results = *form.ResultsPages();
  struct TPage {
    const char* caption;
    int rows;
    int matrix;  // matrix columns; -1: none
  } pages[] = {{"Results Summary", 24, -1},           {"Binding Lines", 24, 2},
               {"Binding Interfaces", 24, 0},          {"Binding Contingencies", 24, 2},
               {"Binding Line Summary Matrix", 2, 2},  {"Binding Line Summary List", 3, -1}};
  ASSERT_EQ(results.count(), 6);
  for (int i = 0; i < 6; ++i) {
    const TPage& p = pages[i];
    SCOPED_TRACE(p.caption);
    EXPECT_EQ(results.tabText(i).toStdString(), p.caption);
    form.MainPages()->setCurrentWidget(&results);
    results.setCurrentIndex(i);
    TKyStringGridPS* grid = i < 4 ? static_cast<TKyStringGridPS*>(form.GridInView())
                            : form.ResultGrid(i == 4 ? KyGridBindLineCTGSummaryMatrix : KyGridBindLineCTGSummaryList);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->RecordCount(), p.rows);
    if (p.matrix >= 0) {
      EXPECT_EQ(grid->GetLvMatrixCols(), p.matrix);
    }
    const std::string image = "TimeStepFormResults" + std::to_string(i) + ".png";
    Save(form, image.c_str());
  }
  // The list's rows: "A" twice (average 6, from 5 to 7), the base case, then "a" merged into "A".
  const auto& summary = static_cast<TKyOPFTimePointBindLineCTGSummaryListGrid*>(
                            form.ResultGrid(KyGridBindLineCTGSummaryList))->SummaryRecords();
  ASSERT_EQ(summary.size(), 3U);

  // Show Dialog on the binding pages opens the point's binding elements; the contingency
  // page has no Delete.
  for (TKyTimePointPage page : {TKyTimePointPage::ResultsSummary, TKyTimePointPage::BindingLines,
                                TKyTimePointPage::BindingContingencies}) {
    TKyOPFTimePointGrid& grid = form.Grid(page);
    grid.SetLocalMenuOptions();
    grid.PrepareLocalMenu();
    ASSERT_NE(grid.MenuItem("KYS_PMI_ShowDialog"), nullptr);
    EXPECT_TRUE(grid.MenuItem("KYS_PMI_ShowDialog")->Visible) << grid.Info().Caption;
    EXPECT_EQ(grid.MenuItem("KYS_PMI_Delete")->Visible, page != TKyTimePointPage::BindingContingencies)
        << grid.Info().Caption;
    grid.SetCurrentCell(2, 3);
    EXPECT_TRUE(AnswersModal<TTimeDomainOPFBindDialog>([&] { grid.DoShowDialog(); }, 1)) << grid.Info().Caption;
  }
  // Delete on a result page takes whole points.
  std::vector<TKyObject*> rows{list.TimePointAt(24)};
  EXPECT_TRUE(form.Grid(TKyTimePointPage::BindingLines).DeleteRecords(rows));
  EXPECT_EQ(list.Count(), 23);
}

TEST_F(TimeStepFormTest, ScheduleAndCustomResultPagesOpenTheirDialogs) {
  TTimeOPFForm form(nullptr, ps_, 100);
  form.show();
  QTabWidget& input = *form.InputPages();
  EXPECT_EQ(TabOf(input, "Schedules"), input.count() - 2);
  EXPECT_EQ(TabOf(input, "Sched Subscriptions"), input.count() - 1);
  auto* schedules = dynamic_cast<TKyScheduleStringGrid*>(form.ResultGrid(KyGridTimeStepSchedules));
  auto* subscriptions = dynamic_cast<TKySchedSubscriptionStringGrid*>(form.ResultGrid(KyGridSchedSubscriptions));
  ASSERT_NE(schedules, nullptr);
  ASSERT_NE(subscriptions, nullptr);
  EXPECT_TRUE(schedules->ShowScheduleDialog);
  EXPECT_TRUE(subscriptions->ShowSubscriptionDialog);
  input.setCurrentIndex(TabOf(input, "Schedules"));
  form.MainPages()->setCurrentIndex(TabOf(*form.MainPages(), "Input"));
  Save(form, "TimeStepFormSchedules.png");

  // View/Modify opens the selection on the kind in view.
  const int results = TabOf(*form.MainPages(), "Results");
  ASSERT_GE(results, 0);
  form.MainPages()->setCurrentIndex(results);
  form.CustomResultTabs()->setCurrentIndex(2);
  Save(form, "TimeStepFormCustomResults.png");
  int page = -1;
  QTimer::singleShot(0, [&page] {
    if (auto* dialog = qobject_cast<TTimeDomainSelectDialog*>(QApplication::activeModalWidget())) {
      page = dialog->Pages()->currentIndex();
      dialog->reject();
    }
  });
  form.ViewModifyCustomResults();
  EXPECT_EQ(page, 2);

  // The radio groups set the list's column order and header texts.
  auto* groupBy = form.findChild<QGroupBox*>(QStringLiteral("crGroupBy"));
  auto* identifyBy = form.findChild<QGroupBox*>(QStringLiteral("crIdentifyBy"));
  ASSERT_NE(groupBy, nullptr);
  ASSERT_NE(identifyBy, nullptr);
  groupBy->findChildren<QRadioButton*>()[1]->click();
  identifyBy->findChildren<QRadioButton*>()[2]->click();
  EXPECT_EQ(ps_.TimePointList()->ResultsGroupBy, 1);
  EXPECT_EQ(ps_.TimePointList()->ResultsIdentifyBy, 2);
  EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("btnLoadCustomResults"))->isEnabled());
  // Save writes the definition; a missing folder is refused.
  const std::filesystem::path folder = ky::test::UniqueTempPath("ky_timestep_form_tsc");
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(form.SaveCustomResults((folder / "chosen.tsc").string()));
  EXPECT_TRUE(std::filesystem::exists(folder / "chosen.tsc"));
  EXPECT_FALSE(form.SaveCustomResults((folder / "missing" / "chosen.tsc").string()));
  std::filesystem::remove_all(folder);
}

TEST_F(TimeStepFormTest, CustomResultGridsShowTheDefinitionAndTransferBusResults) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TBus* bus1 = ps_.GetBus(1);
  TBus* bus2 = ps_.GetBus(2);
  ASSERT_NE(bus2, nullptr);
  TKyCustomResultDefinition& d = list.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  d.Objects = {bus1, bus2};
  d.FieldTypes = {27, 29, 31};
  d.FieldLocations = {0, 0, 0};
  // Bus 1's marginal cost: 4, 2, 7 at the first three points, 100 at the others.
  for (int i = 1; i <= 24; ++i) {
    const float mc = i == 1 ? 4.0F : i == 2 ? 2.0F : i == 3 ? 7.0F : 100.0F;
    list.TimePointAt(i)->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)] = {1, mc, 1, 1, 5, 1};
  }
  TTimeOPFForm form(nullptr, ps_, 100);
  form.resize(1000, 560);
  form.show();
  form.MainPages()->setCurrentWidget(form.CustomResultTabs()->parentWidget());
  form.CustomResultTabs()->setCurrentIndex(1);
  ASSERT_EQ(form.CustomResultTabs()->tabText(1).toStdString(), "Buses");
  auto* grid = dynamic_cast<TKyOPFTimePointCustomResultBusGrid*>(form.GridInView());
  ASSERT_NE(grid, nullptr);
  Save(form, "TimeStepFormCustomResultBuses.png");
  EXPECT_EQ(grid->GetLvMatrixCols(), 6);
  EXPECT_EQ(form.Grid(TKyTimePointPage::CRArea).GetLvMatrixCols(), 0);
  // Only the bus grid carries the transfer commands.
  EXPECT_NE(grid->MenuItem("KYS_PMI_Transfermaximumvalue"), nullptr);
  EXPECT_EQ(form.Grid(TKyTimePointPage::CRGen).MenuItem("KYS_PMI_Transfermaximumvalue"), nullptr);

  // The column of bus 1's marginal cost selects the field.
  int column = -1;
  for (int col = 0; col < grid->ColCount() && column < 0; ++col) {
    TKyObject* object = nullptr;
    int field = 0, location = 0;
    if (grid->Layout()->GetColumnFieldType(col) == 1042 &&
        list.CustomResultCell(grid->GetColumnLocation(col), d, object, field, location) && object == bus1 && field == 29)
      column = col;
  }
  ASSERT_GE(column, 0);
  grid->SetCurrentCell(column, 1);
  grid->SetSelection({column, 1, column, 3});
  struct TCase {
    const char* item;
    int answer;
    double mc;
  } cases[] = {{"KYS_PMI_Transfermaximumvalue", KyResultNo, -1},
               {"KYS_PMI_Transfermaximumvalue", KyResultYes, 7},
               {"KYS_PMI_Transferminimumvalue", KyResultYes, 2},
               {"KYS_PMI_Transferaveragevalue", KyResultYes, 13.0 / 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.item);
    bus1->SetMarginalCosts(-1, 0, 0);
    sink_.answers = {c.answer};
    sink_.boxes.clear();
    grid->MenuItem(c.item)->Command();
    EXPECT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NEAR(bus1->GetMCMW(), c.mc, 1e-5);
  }
  // Custom Transfer over "All Data ": every row counts although three are selected.
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    if (auto* dialog = qobject_cast<TTimeDomainTransferResultsDLG*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->TypeOfData()->button(2)->setChecked(true);
      dialog->DoSelection()->button(1)->setChecked(true);
      dialog->accept();
    }
  });
  grid->CustomTransfer();
  EXPECT_TRUE(shown);
  EXPECT_NEAR(bus1->GetMCMW(), 100, 1e-5);
}

TEST_F(TimeStepFormTest, InsertNewLineColumnTakesThePresentStatus) {
  TTRLine* line = ps_.FindBranch(4, 5, "1");
  ASSERT_NE(line, nullptr);
  {
    TTimeDomainOPFChooseLineDlg dialog(nullptr, line->GetFromBus(), line, ps_);
    dialog.show();
    EXPECT_EQ(dialog.ChosenBranch(), line);
    Save(dialog, "ChooseLineDialog.png");
  }
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  list.TimePointAt(3)->BranchStatuses.AddInteger(line, 0, true);  // open at 2:00
  list.RebuildInputUnions();
  TTimeOPFForm form(nullptr, ps_, 100);
  form.SetLineAsker([line](TKyObject*) { return line; });
  form.Grid(TKyTimePointPage::LineStatus).InsertScaleColumn();
  for (int i = 1; i <= 24; ++i) {
    bool found = false, hasSecond = false;
    float second = 0;
    list.TimePointAt(i)->BranchStatuses.GetValue(line, found, second, hasSecond);
    EXPECT_TRUE(found) << i;
    EXPECT_EQ(TKyOPFTimePoint::LineStatusClosed(*list.TimePointAt(i)->BranchStatuses.Item(0)), i != 3) << i;
  }
}

TEST_F(TimeStepFormTest, ChangeEventFromAnotherThreadRefreshesOnTheGuiThread) {
  TTimeOPFForm form(nullptr, ps_, 100);
  const int before = form.AllRefreshes();
  std::thread worker([&form] {
    form.Responder()->HandleEvent(std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged));
    form.Responder()->HandleEvent(std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kPowerFlowSolved));
  });
  worker.join();
  EXPECT_EQ(form.AllRefreshes(), before);  // nothing ran on the worker
  QCoreApplication::processEvents();
  EXPECT_EQ(form.AllRefreshes(), before + 1);  // a solution refreshes only with RefreshAllEachStep
}

TEST_F(TimeStepFormTest, UnitCommitmentShowsItsStatusGapAndIterations) {
  // Every unit of the case takes part, in its area under economic dispatch.
  for (int a = 1; a <= ps_.AreaCount(); ++a) {
    ps_.GetArea(a)->SetAGCStatus(KyAGCED);
    ps_.GetArea(a)->SetUCInclude(true);
  }
  for (TGen* gen : ps_.Gens()) {
    gen->SetAGC(true);
    gen->SetUCFlag(3, true);
  }
  TTimeOPFForm form(nullptr, ps_, 100);
  auto* ucPages = form.findChild<QTabWidget*>(QStringLiteral("pageControlUC"));
  ASSERT_NE(ucPages, nullptr);
  QStringList captions;
  for (int i = 0; i < ucPages->count(); ++i) captions << ucPages->tabText(i);
  EXPECT_EQ(captions, (QStringList{"Overview", "Generators", "Gen Status", "Gen LMPs", "Gen MWs", "Gen Profit",
                                   "BG Assumed Lambda", "BG Gen Need", "BG Gen Actual", "BG Gen Difference"}));
  ASSERT_NE(form.UCGrid(KyGridGenUC), nullptr);
  EXPECT_EQ(form.UCGrid(KyGridGenUC)->RecordCount(), ps_.GenCount());
  // The result grids show the run's time points once it has run, without a refresh of their own.
  for (const TKyUCGridPage& page : KyUCGridPages()) {
    ASSERT_NE(form.UCGrid(page.GridId), nullptr) << page.Caption;
    EXPECT_EQ(form.UCGrid(page.GridId)->RecordCount(), 0) << page.Caption;
  }
  form.DoUnitCommitment();
  const TKyUCMainObject* run = KyCaseUCRun(&ps_);
  ASSERT_NE(run, nullptr);
  ASSERT_FALSE(run->TimePoints().empty());
  ASSERT_EQ(run->Gens().size(), ps_.Gens().size());
  for (const TKyUCGridPage& page : KyUCGridPages()) {
    const TKyStringGridPS& grid = *form.UCGrid(page.GridId);
    EXPECT_EQ(grid.RecordCount(), static_cast<int>(run->TimePoints().size())) << page.Caption;
    const int objects = KyUCIsGeneratorField(page.Field) ? static_cast<int>(run->Gens().size()) : run->GroupCount();
    EXPECT_EQ(grid.ColCount(), 3 + objects) << page.Caption;
  }
  EXPECT_FALSE(form.UCStatus()->text().isEmpty());
  EXPECT_EQ(form.UCGap()->text().size(), 7);
  EXPECT_EQ(form.UCGap()->text().indexOf('.'), 3);
  EXPECT_EQ(form.UCIterations()->text().size(), 5);
  // An edit of zero is refused by the option, which keeps its value.
  auto* steps = form.findChild<QSpinBox*>(QStringLiteral("eUCMaxItr"));
  ASSERT_NE(steps, nullptr);
  const int before = TUCOptions::getUCMaxItr();
  steps->setValue(before + 1);
  EXPECT_EQ(TUCOptions::getUCMaxItr(), before + 1);
  steps->setValue(0);
  EXPECT_EQ(TUCOptions::getUCMaxItr(), before + 1);
  steps->setValue(before);
  // The controls show the options again whenever the window loads its options (here after
  // reading a .tsb).
  const std::filesystem::path file =
      ky::test::TestFolder() / ("ky_tsuc_" + std::to_string(::getpid()) + ".tsb");
  ASSERT_TRUE(form.SaveTimeData(file.string(), 1));
  std::string message;
  const int step = TUCOptions::getTimeStep();
  const bool profit = TUCOptions::getUCStoreTPGenProfit();
  ASSERT_TRUE(TUCOptions::setTimeStep(30, message));
  ASSERT_TRUE(TUCOptions::setUCMaxItr(before + 3, message));
  TUCOptions::setUCStoreTPGenProfit(!profit);
  sink_.answers = {KyResultYes};
  ASSERT_TRUE(form.ReadTimeData(file.string()));
  std::filesystem::remove(file);
  EXPECT_EQ(form.findChild<QSpinBox*>(QStringLiteral("eUCTimeStep"))->value(), 30);
  EXPECT_EQ(steps->value(), before + 3);
  bool shownProfit = profit;
  for (QCheckBox* box : form.findChildren<QCheckBox*>())
    if (box->text().startsWith(QStringLiteral("Store Generator Profit"))) shownProfit = box->isChecked();
  EXPECT_EQ(shownProfit, !profit);
  TUCOptions::setTimeStep(step, message);
  TUCOptions::setUCMaxItr(before, message);
  TUCOptions::setUCStoreTPGenProfit(profit);
  ucPages->resize(600, 360);
  Save(*ucPages, "TimeStepUnitCommitment.png");
  for (const auto& [index, name] : {std::pair{1, "TimeStepUnitCommitmentGenerators.png"},
                                    std::pair{2, "TimeStepUnitCommitmentGenStatus.png"},
                                    std::pair{7, "TimeStepUnitCommitmentNeed.png"}}) {
    ucPages->setCurrentIndex(index);
    Save(*ucPages, name);
  }
}

// Showing the options never changes them: a value the controls cannot hold (above the edits'
// range, finer than the tolerance's decimals) stays as it is when the window loads its
// options, while the controls show what they can.
TEST_F(TimeStepFormTest, LoadingTheUnitCommitmentOptionsLeavesThemAsTheyAre) {
  TTimeOPFForm form(nullptr, ps_, 100);
  const std::filesystem::path file =
      ky::test::TestFolder() / ("ky_tsucload_" + std::to_string(::getpid()) + ".tsb");
  ASSERT_TRUE(form.SaveTimeData(file.string(), 1));
  std::string message;
  const int step = TUCOptions::getTimeStep();
  const int iterations = TUCOptions::getUCMaxItr();
  const float tolerance = TUCOptions::getUCDualityGapTol();
  ASSERT_TRUE(TUCOptions::setTimeStep(12000, message));
  ASSERT_TRUE(TUCOptions::setUCMaxItr(20000, message));
  ASSERT_TRUE(TUCOptions::setUCDualityGapTol(0.0000123, message));
  const float fine = TUCOptions::getUCDualityGapTol();
  sink_.answers = {KyResultYes};
  ASSERT_TRUE(form.ReadTimeData(file.string()));
  std::filesystem::remove(file);
  EXPECT_EQ(TUCOptions::getTimeStep(), 12000);
  EXPECT_EQ(TUCOptions::getUCMaxItr(), 20000);
  EXPECT_EQ(TUCOptions::getUCDualityGapTol(), fine);
  EXPECT_EQ(form.findChild<QSpinBox*>(QStringLiteral("eUCTimeStep"))->value(), 9999);
  EXPECT_NEAR(form.findChild<QDoubleSpinBox*>(QStringLiteral("eUCDualityGapTol"))->value(), 0.00001, 1e-9);
  TUCOptions::setTimeStep(step, message);
  TUCOptions::setUCMaxItr(iterations, message);
  TUCOptions::setUCDualityGapTol(tolerance, message);
}

// With the program's layouts made, every grid of the window keeps its columns in the layout of
// its grid id, so a second window shows what the first one left.
// The program layouts this test makes stay in the process-wide container after it: a suite of
// its own (a process of its own in the test groups), so the other forms are made without them.
class TimeStepFormLayoutTest : public TimeStepFormTest {};

TEST_F(TimeStepFormLayoutTest, GridsKeepTheirColumnsInTheProgramLayoutOfTheirIds) {
  RegisterGridDisplayServices();
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  for (int p = 0; p < KyTimePointPageCount; ++p) {
    const int id = KyTimePointPageInfo(static_cast<TKyTimePointPage>(p)).GridId;
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout("", id, &TKyOPFTimePoint::StaticClass());
  }
  RegisterUnitCommitmentLayouts();
  if (!layouts.LayoutOfGrid(KyGridGenUC)) layouts.CreateLayout("GenUC", KyGridGenUC, &TGen::StaticClass());
  TKyStringGridCust* summary = KyProgramLayout(KyTimePointPageInfo(TKyTimePointPage::Summary).GridId);
  ASSERT_NE(summary, nullptr);
  int width = 0;
  {
    TTimeOPFForm form(nullptr, ps_, 100);
    for (int p = 0; p < KyTimePointPageCount; ++p) {
      const auto page = static_cast<TKyTimePointPage>(p);
      EXPECT_EQ(form.Grid(page).Layout(), KyProgramLayout(KyTimePointPageInfo(page).GridId)) << p;
    }
    EXPECT_EQ(form.UCGrid(KyGridGenUC)->Layout(), KyProgramLayout(KyGridGenUC));
    for (const TKyUCGridPage& page : KyUCGridPages())
      EXPECT_EQ(form.UCGrid(page.GridId)->Layout(), KyProgramLayout(page.GridId)) << page.Caption;
    ASSERT_GT(summary->ColumnCount(), 2);
    width = summary->GetColumnWidth(2);
    form.Grid(TKyTimePointPage::Summary).ResizeColumn(2, width + 17);  // as the user drags it
  }
  {
    TTimeOPFForm again(nullptr, ps_, 100);
    EXPECT_EQ(again.Grid(TKyTimePointPage::Summary).ColWidth(2), width + 17);
  }
  summary->SetColumnWidth(2, width);
  summary->SetCustomized(false);
}

}  // namespace time_step_form_test
}  // namespace ky

namespace ky::time_step_form_test {

TEST_F(TimeStepFormTest, NimResultsExportAndAdministratorReadBack) {
  namespace fs = std::filesystem;
  const fs::path folder = ky::test::TestFolder() / ("ky_tsnim_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  ps_.Identification().SetUserName("trainee7");
  TTimeOPFForm form(nullptr, ps_, 100);
  form.show();
  form.DoRunClick();
  // The time scales used after the reset make the run's history.
  form.ScaleEdit()->setValue(30);
  form.ScaleEdit()->setValue(45);
  std::string chosen;
  std::vector<std::string> filters;
  form.SetFileChooser([&](bool, const std::string& filter, const std::string&, int&, const std::string&) {
    filters.push_back(filter);
    return chosen;
  });
  const auto trigger = [](QMenu* menu, const char* name) {
    QAction* action = menu->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  };

  // The menu opens under its button, 10 pixels in (moved left only where the screen ends).
  QPushButton* button = form.Button("SaveNimResults");
  button->click();
  const QPoint at = button->mapToGlobal(QPoint(10, button->height()));
  const QRect menu = form.SaveNimResultsMenu()->geometry();
  EXPECT_TRUE(form.SaveNimResultsMenu()->isVisible());
  EXPECT_EQ(menu.top(), at.y());
  EXPECT_TRUE(menu.left() == at.x() || menu.right() == button->screen()->geometry().right()) << menu.left();
  form.SaveNimResultsMenu()->hide();

  chosen = (folder / "Run1").string();
  trigger(form.SaveNimResultsMenu(), "mnuSaveNimResultsToFiles");
  chosen = (folder / "run").string();  // the archive gets its extension
  trigger(form.SaveNimResultsMenu(), "mnuSaveNimResultsToZip");
  EXPECT_TRUE(fs::exists(folder / "Run1.tsb") && fs::exists(folder / "Run1.tsa"));
  EXPECT_TRUE(fs::exists(folder / "run.zip"));
  EXPECT_FALSE(fs::exists(folder / "run.tsb") || fs::exists(folder / "run.tsa"));

  QTabWidget& pages = *form.MainPages();
  const int admin = pages.indexOf(form.NimAdministratorPage());
  ASSERT_GE(admin, 0);
  EXPECT_FALSE(pages.isTabVisible(admin));
  EXPECT_EQ(pages.tabText(admin).toStdString(), "Nim Administrator");
  pages.setTabVisible(admin, true);
  pages.setCurrentIndex(admin);

  const auto fields = [&form] {
    std::vector<std::string> texts;
    for (const char* name : {"eNimAValidate", "eNimAUserName", "eNimATypeTest", "eNimAPaused", "eNimATimeStep"})
      texts.push_back(form.findChild<QLineEdit*>(QString::fromUtf8(name))->text().toStdString());
    return texts;
  };
  struct TCase {
    const char* item;
    fs::path file;
    bool matches;
  } cases[] = {
      {"mnuReadNimResultsFromZIP", folder / "run.zip", true},
      {"mnuReadNimResultsFromFiles", folder / "Run1.tsa", true},  // either file of the pair
      {"mnuReadNimResultsFromFiles", folder / "Run1.tsb", false},  // its .tsb changed since
  };
  for (const TCase& c : cases) {
    if (!c.matches) std::ofstream(folder / "Run1.tsb", std::ios::app | std::ios::binary) << '\0';
    KyCaseTimePoints(ps_).ClearAllTimePoints();
    chosen = c.file.string();
    trigger(form.ReadNimResultsMenu(), c.item);
    const std::vector<std::string> texts = fields();
    if (c.matches)
      EXPECT_EQ(texts[0].rfind("Valid: Date = ", 0), 0u) << texts[0];
    else
      EXPECT_EQ(texts[0], "Invalid TSB File. Date or Size does not match with records");
    EXPECT_EQ(texts[1], "trainee7");
    EXPECT_EQ(texts[2], "Practice Test");
    EXPECT_EQ(texts[3], "NO");
    EXPECT_EQ(texts[4], "30:45");
    ASSERT_EQ(ps_.TimePointList()->Count(), 24) << c.file;  // still loads when invalid
    EXPECT_TRUE(ps_.TimePointList()->TimePointAt(24)->Processed) << c.file;
  }
  EXPECT_EQ(filters.back(), "Time Simulation Binaries (*.ts*)");
  Save(form, "TimeStepFormNimAdministrator.png");

  // A cancelled read still empties the fields.
  chosen.clear();
  trigger(form.ReadNimResultsMenu(), "mnuReadNimResultsFromZIP");
  EXPECT_EQ(filters.back(), "Compressed (zipped) File (*.zip)");
  EXPECT_EQ(fields(), std::vector<std::string>(5));

  // Scoring: the workbook named after the current .tsb; missing, an error box and nothing written.
  sink_.boxes.clear();
  trigger(form.SaveNimResultsMenu(), "mnuSaveNimResultsToExcel");
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgError);
  std::ofstream(folder / "Run1.xls") << "book";
  trigger(form.SaveNimResultsMenu(), "mnuSaveNimResultsToExcel");
  EXPECT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(fs::exists(folder / "Run1 Results.xlsx"));
  fs::remove_all(folder);
}

}  // namespace ky::time_step_form_test

namespace ky::time_step_form_test {

// The options kept with the list whose controls sit in boxes the window does not show: each
// control shows the list's value when the window opens and stores an edit at once; the home
// area box lists "  None  " and the case's areas. The boxes stay hidden, the run-after-loading
// choice is shown.
TEST_F(TimeStepFormTest, OptionsOfHiddenBoxesShowAndStoreTheirValues) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TArea* area = nullptr;
  for (TArea* a : ps_.Areas())
    if (a && !area) area = a;
  ASSERT_NE(area, nullptr);
  list.TieBreakPointCount = 4;
  list.TieMatchMaxIterations = 2500;
  list.IntermediatePointCount = 6;
  list.TieMWPerBreakPoint = 0.25F;
  list.ContourFileFormat = "HRhh";
  list.HomeArea = area;
  TTimeOPFForm form(nullptr, ps_, 100);
  struct TSpin {
    const char* name;
    int shown;
    int entered;
    std::function<int()> stored;
  } spins[] = {
      {"eNTieBreakPoints", 4, 9, [&list] { return list.TieBreakPointCount; }},
      {"eSEMaxItr", 2500, 6000, [&list] { return list.TieMatchMaxIterations; }},
      {"NIntermediate", 6, 12, [&list] { return int(list.IntermediatePointCount); }},
  };
  for (const TSpin& s : spins) {
    auto* edit = form.findChild<QSpinBox*>(QString::fromUtf8(s.name));
    ASSERT_NE(edit, nullptr) << s.name;
    EXPECT_EQ(edit->value(), s.shown) << s.name;
    edit->setValue(s.entered);
    EXPECT_EQ(s.stored(), s.entered) << s.name;
  }
  // MW per breakpoint in the display unit over a 100 MVA base.
  auto* mw = form.findChild<QDoubleSpinBox*>(QStringLiteral("eTieMWPerBreakPoint"));
  ASSERT_NE(mw, nullptr);
  EXPECT_DOUBLE_EQ(mw->value(), 25);
  mw->setValue(50);
  EXPECT_FLOAT_EQ(list.TieMWPerBreakPoint, 0.5F);
  auto* contour = form.findChild<QLineEdit*>(QStringLiteral("eContourFileFormat"));
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->text().toStdString(), "HRhh");
  contour->setText(QStringLiteral("CONTOURhh"));
  EXPECT_EQ(list.ContourFileFormat, "CONTOURhh");
  auto* home = form.findChild<QComboBox*>(QStringLiteral("HomeAreaComboBox"));
  ASSERT_NE(home, nullptr);
  int areas = 0;
  for (TArea* a : ps_.Areas()) areas += a != nullptr;
  ASSERT_EQ(home->count(), 1 + areas);
  EXPECT_EQ(home->itemText(0).toStdString(), "  None  ");
  EXPECT_EQ(home->currentIndex(), 1);
  emit home->activated(0);
  EXPECT_EQ(list.HomeArea, nullptr);
  emit home->activated(1);
  EXPECT_EQ(list.HomeArea, area);
  emit home->activated(-1);
  EXPECT_EQ(list.HomeArea, area);

  auto* autoRun = form.findChild<QCheckBox*>(QStringLiteral("cbTSBAutoRun"));
  ASSERT_NE(autoRun, nullptr);
  EXPECT_FALSE(autoRun->isHidden());
  const bool wasOn = TTesSimulationOptions::getTSBAutoRun();
  autoRun->setChecked(!wasOn);
  EXPECT_EQ(TTesSimulationOptions::getTSBAutoRun(), !wasOn);
  autoRun->setChecked(wasOn);
  // A name typed into the default-file edit becomes the default file.
  const std::string defaultFile = TTesSimulationOptions::getTSBFileDefault();
  form.findChild<QLineEdit*>(QStringLiteral("eDefaultTSBFile"))->setText(QStringLiteral("typed.tsb"));
  EXPECT_EQ(TTesSimulationOptions::getTSBFileDefault(), "typed.tsb");
  TTesSimulationOptions::setTSBFileDefault(defaultFile);
  for (const char* box : {"Tieline Matching Options", "Home Area Options", "System Memory", "Other Result Options"}) {
    auto* group = form.findChild<QGroupBox*>(QString::fromUtf8(box));
    ASSERT_NE(group, nullptr) << box;
    EXPECT_TRUE(group->isHidden()) << box;
  }
  EXPECT_TRUE(form.findChild<QSpinBox*>(QStringLiteral("NIntermediate"))->isHidden());
  EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("NIntermediateLabel"))->isHidden());
  for (const char* box : {"Tieline Matching Options", "Home Area Options", "System Memory", "Files", "eAutoContourAction"}) {
    QGroupBox* group = form.findChild<QGroupBox*>(QString::fromUtf8(box));
    group->adjustSize();
    Save(*group, (std::string("TimeStepOptions ") + box + ".png").c_str());
  }
}

// The memory figures: three right-aligned whole numbers of 12 characters, filled by every
// refresh of the grids and by the box's button.
TEST_F(TimeStepFormTest, MemoryFiguresFollowEachRefresh) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator answers the memory figures";
  TTimeOPFForm form(nullptr, ps_, 100);
  std::vector<QLineEdit*> figures;
  for (const char* name : {"eTotalAddressSpace", "eTotalCommitted", "eTotalAllocated"}) {
    auto* edit = form.findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->text().size(), 12) << name;
    bool number = false;
    EXPECT_GT(edit->text().trimmed().toLongLong(&number), 0) << name;
    EXPECT_TRUE(number) << name;
    edit->clear();
    figures.push_back(edit);
  }
  form.RefreshTimeGrids(false);
  for (QLineEdit* edit : figures) EXPECT_EQ(edit->text().size(), 12);
  for (QLineEdit* edit : figures) edit->clear();
  form.findChild<QPushButton*>(QStringLiteral("UpdateMemoryButton"))->click();
  for (QLineEdit* edit : figures) EXPECT_EQ(edit->text().size(), 12);
}

// Plot Columns of a time point grid runs on the date and hour together; an open plot follows
// the grids when they all refresh.
TEST_F(TimeStepFormTest, ColumnPlotsRunOnTheDateAndHourAndFollowTheGrids) {
  RegisterColumnPlotWindow();
  TTimeOPFForm form(nullptr, ps_, 100);
  TKyOPFTimePointGrid& grid = form.Grid(TKyTimePointPage::Summary);
  int loadColumn = -1;
  for (int col = 1; col < grid.ColCount(); ++col)
    if (grid.FieldTypeOfColumn(col) == 40) loadColumn = col;
  ASSERT_GT(loadColumn, 0);
  grid.SetCurrentCell(loadColumn, 1);
  OpenColumnPlot(grid);
  TfrmSGPlot* plot = nullptr;
  for (QWidget* child : form.findChildren<QWidget*>())
    if (auto* p = dynamic_cast<TfrmSGPlot*>(child)) plot = p;
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->XVars->currentText().toStdString(), "DateTime");
  for (const TPlotLineOption& option : plot->Options()) EXPECT_NE(option.Name, "Hour");
  ASSERT_EQ(plot->Plotted().size(), 1U);
  const std::vector<TPlotPoint>& points = plot->Plotted()[0].second;
  ASSERT_EQ(points.size(), 24U);
  EXPECT_NEAR(points[13].first, kDay + 13 / 24.0, 1e-6);
  bool added = false;
  KyCaseTimePoints(ps_).AddTimePoint(kDay + 1, added);
  form.RefreshAllGrids();
  ASSERT_EQ(plot->Plotted().size(), 1U);
  EXPECT_EQ(plot->Plotted()[0].second.size(), 25U);
}

// While a run is paused the start box shows the point the run goes on with: after a point
// that pauses the run, the one after it (the point after the one last solved); after Do
// Single Point, the next one; continuing solves that point next.
TEST_F(TimeStepFormTest, WhilePausedTheStartBoxShowsThePointTheRunGoesOnWith) {
  TTimeOPFForm form(nullptr, ps_, 100);
  form.show();
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  list.TimePointAt(5)->Pause = true;
  form.DoRunClick();
  ASSERT_EQ(list.RunState, KyRunPaused);
  ASSERT_TRUE(list.TimePointAt(5)->Processed);
  ASSERT_FALSE(list.TimePointAt(6)->Processed);
  form.RefreshAllGrids();
  EXPECT_EQ(form.StartTimeBox()->currentIndex(), 6 - 1);
  form.DoSinglePointClick();
  EXPECT_TRUE(list.TimePointAt(6)->Processed);
  EXPECT_FALSE(list.TimePointAt(7)->Processed);
  form.RefreshAllGrids();
  EXPECT_EQ(form.StartTimeBox()->currentIndex(), 7 - 1);
  list.TimePointAt(5)->Pause = false;
  form.DoRunClick();
  EXPECT_EQ(list.RunState, KyRunIdle);
  for (int i = 7; i <= 24; ++i) EXPECT_TRUE(list.TimePointAt(i)->Processed) << i;
}

// The time boxes keep their entries over refreshes while the points keep their times, and
// show a point whose time changed in the middle of the day.
TEST_F(TimeStepFormTest, TimeBoxesAreRefilledOnlyWhenThePointTimesChange) {
  TTimeOPFForm form(nullptr, ps_, 100);
  auto* start = form.findChild<QComboBox*>(QStringLiteral("StartTimeComboBox"));
  auto* end = form.findChild<QComboBox*>(QStringLiteral("EndTimeComboBox"));
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  ASSERT_EQ(start->count(), 24);
  int refills = 0;
  QObject::connect(start->model(), &QAbstractItemModel::rowsRemoved, start, [&refills] { ++refills; });
  form.RefreshAllGrids();
  form.RefreshSummaryGrid();
  EXPECT_EQ(refills, 0);
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  TKyOPFTimePoint* noon = list.TimePointAt(13);
  ASSERT_TRUE(list.MoveTimePoint(noon, 12, kDay + 12.5 / 24.0));  // 0-based position
  form.RefreshAllGrids();
  EXPECT_EQ(refills, 1);
  for (QComboBox* box : {start, end}) {
    ASSERT_EQ(box->count(), 24);
    EXPECT_EQ(box->itemText(12).toStdString(), noon->DateHourText());
  }
}

// The default .tsb file is chosen, from the "...." button or a double click on its box, in the
// hourly data dialog under its own title with the .tsb filter selected; a file of the working
// folder is kept by its name alone, and Cancel keeps the default.
TEST_F(TimeStepFormTest, DefaultFileIsChosenInTheTitledHourlyDialog) {
  const std::string before = TTesSimulationOptions::getTSBFileDefault();
  TTesSimulationOptions::setTSBFileDefault("start.tsb");
  TTimeOPFForm form(nullptr, ps_, 100);
  auto* edit = form.findChild<QLineEdit*>(QStringLiteral("eDefaultTSBFile"));
  auto* browse = form.findChild<QPushButton*>(QStringLiteral("btnDefaultTSBFile"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(browse, nullptr);
  const std::string here = QDir::currentPath().toStdString();
  struct TCase {
    bool doubleClick;
    std::string chosen;
    std::string stored;
  } cases[] = {
      {false, here + "/day.tsb", "day.tsb"},
      {true, "/elsewhere/week.tsb", "/elsewhere/week.tsb"},
      {false, "", "/elsewhere/week.tsb"},  // cancelled
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.chosen);
    std::string title, start, filter;
    int index = 0;
    form.SetFileChooser([&](bool save, const std::string& f, const std::string& s, int& i, const std::string& t) {
      EXPECT_FALSE(save);
      title = t;
      start = s;
      filter = f;
      index = i;
      return c.chosen;
    });
    const std::string shown = TTesSimulationOptions::getTSBFileDefault();
    if (c.doubleClick) QTest::mouseDClick(edit, Qt::LeftButton);
    else browse->click();
    EXPECT_EQ(title, "Default File Selection Dialog");
    EXPECT_EQ(start, shown);
    EXPECT_EQ(filter.rfind("Hourly Data (*.phr)", 0), 0U);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(TTesSimulationOptions::getTSBFileDefault(), c.stored);
    EXPECT_EQ(edit->text().toStdString(), c.stored);
  }
  // The other file commands keep the standard title.
  std::string title = "none";
  form.SetFileChooser([&](bool, const std::string&, const std::string&, int&, const std::string& t) {
    title = t;
    return std::string();
  });
  form.Button("ReadDataBinary")->click();
  EXPECT_EQ(title, "");
  TTesSimulationOptions::setTSBFileDefault(before);
}

// "Open Data File": a file that is there is read into the time points and told as loaded; a
// missing one and one the reader refuses leave the points and say so. The mode is the case's.
TEST_F(TimeStepFormTest, OpenDataFileReadsHourlyDataAndTellsTheOutcome) {
  namespace fs = std::filesystem;
  const fs::path folder = ky::test::TestFolder() / ("ky_tsopen_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path good = folder / "day.phr";
  const fs::path bad = folder / "bad.phr";
  // Append to the day: hours 13 and 14 of 1 June 2026 with a load at bus 5.
  std::ofstream(good) << "1 1\n0\n6 1 2026 13 14\n0\n5 '1' 40 4 45 5\n0\n0\n0\n";
  std::ofstream(bad) << "1 1\n0\n6 1 2026 13 x\n0\n0\n";
  TTimeOPFForm form(nullptr, ps_, 100);
  EXPECT_EQ(ps_.GetFormMode(), 100);
  std::string offered;
  form.SetFileChooser([&](bool save, const std::string& filter, const std::string&, int&, const std::string&) {
    EXPECT_FALSE(save);
    offered = filter;
    return good.string();
  });
  form.Button("OpenData")->click();
  EXPECT_EQ(offered.rfind("Hourly Data (*.phr)", 0), 0U);
  EXPECT_EQ(form.LastResultBox()->text().toStdString(), "Successful load of file " + good.string());
  EXPECT_EQ(KyTimeStepShared().LastResultText, "OK " + good.string());
  const TKyOPFTimePoint* point = ps_.TimePointList()->TimePointAt(14);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Loads.Count(), 1);
  struct TCase {
    fs::path file;
    const char* box;  // empty: the reader's reason
    const char* shared;
  } cases[] = {{folder / "missing.phr", "File does not exist", "No File"}, {bad, "", "Not Loaded "}};
  for (const TCase& c : cases) {
    form.OpenDataFile(c.file.string());
    const std::string box = form.LastResultBox()->text().toStdString();
    if (*c.box) EXPECT_EQ(box, c.box);
    else EXPECT_NE(box.find("bad.phr"), std::string::npos) << box;
    EXPECT_EQ(KyTimeStepShared().LastResultText.rfind(c.shared, 0), 0U) << c.file;
    EXPECT_EQ(ps_.TimePointList()->Count(), 24);
  }
  form.SetFormMode(10);
  EXPECT_EQ(ps_.GetFormMode(), 10);
  fs::remove_all(folder);
}

}  // namespace ky::time_step_form_test
