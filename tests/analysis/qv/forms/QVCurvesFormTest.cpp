// The QV tool window on the offscreen platform: its option checks (the step's decimal comma,
// the smallest step, the automatic identification), the buses it adds, a run with Stop on its
// Run button, and closing refused while the options are wrong.
#include "analysis/qv/forms/QVCurvesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QAbstractAxis>
#include <QChart>
#include <QLineSeries>
#include <QPointer>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "analysis/pv/PVObjectTypes.h"
#include "analysis/pv/PVQVHandOff.h"
#include "analysis/qv/QVObjectTypes.h"
#include "analysis/qv/QVResults.h"
#include "analysis/qv/QVTestCases.h"
#include "analysis/qv/forms/QVResultsGrid.h"
#include "options/ApplicationOptions.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "objects/KyObjectText.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace qv_curves_form_test {

using qv_test_cases::TTwoBus;

// Each test gets its own solved two-bus case, while the QV options, the log sink and the message
// sink are shared by the whole process. The fixture therefore installs its own in SetUp. A test
// builds its window on c_.ps after SetUp, so the controls start from the options set there.
class QVCurvesFormTest : public ky::testing::FormsTest {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base one, and the test framework calls just the most derived,
    // so the base set-up has to be called by hand.
    FormsTest::SetUpTestSuite();
    // As the program's start-up registers them: the file the window writes holds the PV
    // result types of its extra monitoring too.
    RegisterQVObjectTypes();
    RegisterPVObjectTypes();
  }
  void SetUp() override {
    FormsTest::SetUp();
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    // Comes before the solve because it also sets the 1e-9 convergence tolerance the solve uses.
    // The window reads these values when it is built: the step of 0.01 pu is what the step edit
    // shows as 0.0100.
    qv_test_cases::SetTwoBusRunOptions();
    // SetTwoBusRunOptions leaves the two identification counts alone, so they are zeroed here; the
    // check for two zero counts starts from this.
    TQVOptions::setqvAutoIDBusV(0);
    TQVOptions::setqvAutoIDdVdQ(0);
    ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // The global log sink points at quiet_, a member of this fixture, so it must be put back
    // before the fixture is destroyed.
    SetKyLogSink(savedLog_);
    FormsTest::TearDown();
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  // Built before SetUp runs, so it saves the options as they were before any change here. Members
  // are destroyed in reverse order, so it puts them back after TearDown and after the case and the
  // message sink are gone.
  qv_test_cases::TOptionsGuard options_;
  test::TQueuedAnswerSink sink_;
  TTwoBus c_;
};

TEST_F(QVCurvesFormTest, TheOptionChecksRefuseOrStoreAsTheTableSays) {
  TfrmQVCurves form(nullptr, c_.ps);
  EXPECT_EQ(form.StepEdit()->text(), QString("0.0100"));
  struct TRow {
    const char* Step;
    bool Ok;
    const char* Shown;  // the edit afterwards
  };
  // The smallest accepted step is 0.0001 itself. 0.00009 is refused and stays in the edit as
  // typed, while 0,0001 is accepted and rewritten with a point. The rows share one form, so the
  // last one leaves 0.0001 stored.
  for (const TRow& row : {TRow{"0.00009", false, "0.00009"}, TRow{"0.0001", true, "0.0001"},
                          TRow{"0,0001", true, "0.0001"}}) {
    SCOPED_TRACE(row.Step);
    form.StepEdit()->setText(row.Step);
    std::string error;
    EXPECT_EQ(form.ValidateAndStoreOptions(error), row.Ok) << error;
    EXPECT_EQ(form.StepEdit()->text(), QString(row.Shown));
  }
  EXPECT_FLOAT_EQ(TQVOptions::getqvStepSize(), 0.0001F);

  // Automatic identification with both counts 0 is refused; off, the counts are stored as 0.
  TLimitSetValues values;
  // The limit set is added after the form was built, so the controls are loaded again before
  // findText looks for it; findText gives -1 for an entry that is not in the list.
  c_.ps.AddOrUpdateLimitSet("Summer", values);
  form.LoadControlsFromOptions();
  form.AutoIDBox()->setChecked(true);
  form.LimitGroup()->setCurrentIndex(form.LimitGroup()->findText("Summer"));
  std::string error;
  EXPECT_FALSE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(error.substr(0, 35), "You must specify a non-zero integer");
  // ValidateAndStoreOptions hands its refusal back as text, and SetOptionsCommand shows it in a
  // message box. That is why the sink holds one box although two calls before this one were
  // refused.
  EXPECT_FALSE(form.SetOptionsCommand());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  // One non-zero count is enough: the bus voltage count is still 0 here and the options are
  // accepted.
  form.DVDQCount()->setValue(3);
  EXPECT_TRUE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(TQVOptions::getqvAutoIDdVdQ(), 3);
  form.AutoIDBox()->setChecked(false);
  EXPECT_TRUE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(TQVOptions::getqvAutoIDdVdQ(), 0);

  // The plot choice before any run waits for the options to be stored.
  form.ReservesBox()->setChecked(true);
  EXPECT_EQ(TQVOptions::getQVPlotQAsQSync(), 0);
  EXPECT_TRUE(form.ValidateAndStoreOptions(error));
  // 3 is the plot mode for Q_sync_res, the last row of the mode table in the listing test.
  EXPECT_EQ(TQVOptions::getQVPlotQAsQSync(), 3);
}

TEST_F(QVCurvesFormTest, BusesAreAddedByRangeAndByName) {
  TfrmQVCurves form(nullptr, c_.ps);
  EXPECT_EQ(form.BusGrid()->RecordCount(), 0);
  // The case has buses 1 and 2 only, so the range 2-7 matches bus 2 alone. Numbers without a bus
  // are passed over, and the result counts the buses added.
  EXPECT_EQ(form.AddBusRange("2-7"), 1);
  EXPECT_TRUE(c_.Bus2->GetSelected());
  EXPECT_EQ(form.BusGrid()->RecordCount(), 1);
  EXPECT_EQ(form.AddBusRange("x"), 0);
  const std::string name = c_.ps.GetBusByNumber(1)->GetName();
  // Blanks around the name are ignored in the lookup. Bus 1 joins bus 2 in the grid instead of
  // replacing it.
  EXPECT_TRUE(form.AddBusByName("  " + name + " "));
  EXPECT_EQ(form.BusGrid()->RecordCount(), 2);
  EXPECT_FALSE(form.AddBusByName("nowhere"));
}

TEST_F(QVCurvesFormTest, ARunFillsThePlotsAndItsButtonStopsIt) {
  TfrmQVCurves form(nullptr, c_.ps);
  c_.Bus2->SetSelected(true);
  // The click returns only when the run has ended, so the results can be checked on the next
  // lines.
  form.RunButton()->click();
  EXPECT_EQ(form.RunButton()->text(), QString("Run"));
  EXPECT_TRUE(form.CloseButton()->isEnabled());
  ASSERT_NE(QVResultSet(), nullptr);
  EXPECT_GT(QVResultSet()->Count(), 0);
  // The solve count of a complete run, against which the stopped run is measured below. The
  // comparison relies on the count starting anew with each run.
  const int fullRun = QVSolveCount();

  // The Run button reads Stop while the run goes on; a click ends it at the next step.
  bool sawStop = false;
  // Queued before the click, this fires once the run lets the event loop work, so the lambda
  // executes in the middle of the run. If the run handled no events, sawStop would still be false
  // when the click returns.
  QTimer::singleShot(0, &form, [&] {
    sawStop = form.RunButton()->text() == QString("Stop") && !form.CloseButton()->isEnabled();
    form.RunButton()->click();
  });
  form.RunButton()->click();
  EXPECT_TRUE(sawStop);
  EXPECT_FALSE(IsQVRunning());
  EXPECT_LT(QVSolveCount(), fullRun);
  EXPECT_FALSE(c_.Bus2->GetSelected() == false);  // the user's selection is kept
}

TEST_F(QVCurvesFormTest, TheListingPlotsAndSavesTheCurves) {
  // Set before the form is built, because the form takes its controls from the options.
  TQVOptions::setqvPlot(true);
  TfrmQVCurves form(nullptr, c_.ps);
  c_.Bus2->SetSelected(true);
  form.RunButton()->click();
  EXPECT_EQ(form.AutoPlotCount(), 1);  // the base case's curve is drawn as it is computed
  TQVResultsStringGrid& grid = *form.ResultsGrid();
  // One selected bus and the base case alone, since contingencies are off, give one curve and so
  // one record.
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(TrimCopy(grid.GetCellText(1, grid.Layout()->IndexOfFieldType(1))), "2");

  // The current cell chooses the curve that the local menu, PlotCurrentCurve and
  // SendCurrentCurveToSpreadsheet work on.
  grid.SetCurrentCell(1, 1);
  // The local menu's Show: the curve's bus opens its dialog; its contingency is not offered yet.
  grid.PrepareLocalMenu();
  TKyMenuItem* show = grid.MenuItem("KYS_PMI_ShowCurveElement");
  ASSERT_TRUE(show && show->Enabled);
  ASSERT_NE(show->Find("KYS_PMI_Bus"), nullptr);
  ASSERT_NE(show->Find("KYS_PMI_Contingency"), nullptr);
  const auto savedDialog = KyCaseGridHooks().ShowDialog;
  std::vector<const TKyObject*> opened;
  // The hook is shared by all grids. The replacement records the requested object and answers
  // Cancel, so no dialog opens. It holds a reference to the local vector and must be taken out
  // again before this test ends.
  KyCaseGridHooks().ShowDialog = [&](const TKyCaseDialogRequest& request) {
    opened.push_back(request.Record);
    return KyResultCancel;
  };
  show->Find("KYS_PMI_Bus")->Command();
  KyCaseGridHooks().ShowDialog = savedDialog;
  EXPECT_EQ(opened, (std::vector<const TKyObject*>{c_.Bus2}));
  const std::size_t boxes = sink_.boxes.size();
  show->Find("KYS_PMI_Contingency")->Command();
  ASSERT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_EQ(WideToUTF8(sink_.boxes.back().Text), "Not implemented yet. Coming soon to a PC near you!");

  QPointer<QWidget> window = grid.PlotCurrentCurve();
  ASSERT_FALSE(window.isNull());
  auto* plot = static_cast<TfrmQVPlot*>(window.data());
  ASSERT_NE(plot->ZeroLine(), nullptr);
  EXPECT_EQ(plot->ZeroLine()->count(), 2);
  EXPECT_EQ(plot->ZeroLine()->at(0).y(), 0.0);
  EXPECT_EQ(plot->GetChart()->axes(Qt::Vertical).front()->titleText(), QString("Q_sync (Mvar)"));
  // A point added with a redraw widens the voltage axis, and the zero line follows it.
  const auto* line = static_cast<QLineSeries*>(plot->GetChart()->series().front());
  const qsizetype points = line->count();
  // 2.0 pu lies beyond the run's upper limit of 1.1 pu, so the axis has to grow. Point 1 of the
  // zero line is its right end and must move to 2.0 while its y stays 0.
  plot->AddDataPoint(true, 2.0, 10.0);
  EXPECT_EQ(line->count(), points + 1);
  EXPECT_EQ(plot->ZeroLine()->at(1).x(), 2.0);
  EXPECT_EQ(plot->ZeroLine()->at(1).y(), 0.0);
  delete window.data();
  // A curve that does not hold the quantity, or one that holds Q_shunt only, draws nothing.
  {
    // Field 3 is the voltage and 1145 the injected Q, so a request for field 15, Q_sync, finds no
    // y values. The next container has field 15 but no voltage and fails on the x field instead.
    TQVResultListContainer narrow(c_.Bus2, nullptr, {{3, 0}, {1145, 0}});
    narrow.AddPoint(true, 1.0F, 2.0F, 1.0F, 0.0F);
    std::string error;
    EXPECT_EQ(PlotQVCurve(narrow, 15, 0, {}, nullptr, nullptr, error), nullptr);
    EXPECT_EQ(error,
              "Logic error in TResultListContainer.plotResults: specified y field not included in list of result "
              "fields. Please report this error to Korvantine Corporation.");
    TQVResultListContainer noVoltage(c_.Bus2, nullptr, {{15, 0}});
    EXPECT_EQ(PlotQVCurve(noVoltage, 15, 0, {}, nullptr, nullptr, error), nullptr);
    EXPECT_NE(error.find("specified x field"), std::string::npos);
    // Without a field list the container takes its default fields. Field 18 is refused by another
    // rule: it is not one of the four quantities in the mode table below.
    TQVResultListContainer full(c_.Bus2, nullptr);
    EXPECT_EQ(PlotQVCurve(full, 18, 0, {}, nullptr, nullptr, error), nullptr);
    EXPECT_EQ(error, "A QV curve plots Q_sync, Q_inj, Q_inj_res or Q_sync_res against V.");
  }

  // The process number in the name keeps test processes running side by side from writing the same
  // file.
  const std::filesystem::path file =
      ky::test::TestFolder() / ("ky_qv_text_" + std::to_string(::getpid()) + ".txt");
  ASSERT_TRUE(grid.SaveCurvesText(file.string()));
  std::ifstream in(file);
  std::string description, header;
  std::getline(in, description);
  std::getline(in, header);
  EXPECT_EQ(header.substr(0, 14), "V(PU), Q(MVR),");
  std::filesystem::remove(file);

  // The curve as one sheet of the session's workbook.
  TKySpreadsheetSession& session = KySpreadsheetSession();
  // The session is shared by the whole process; emptying it first makes Books()[0] the book sent
  // here.
  session.Clear();
  const std::filesystem::path folder = ky::test::UniqueTempPath("qv_books");
  std::filesystem::create_directories(folder);
  session.SetFolder(folder.string());
  std::string sendError;
  ASSERT_TRUE(grid.SendCurrentCurveToSpreadsheet(sendError)) << sendError;
  ASSERT_EQ(session.Books().size(), 1U);
  const TKySpreadsheetSheet& sheet = session.Books()[0].Sheets.at(0);
  EXPECT_EQ(sheet.Name.substr(0, 6), "Bus 2 ");
  // One header row and then one row for each point of the curve.
  ASSERT_EQ(sheet.Cells.size(), static_cast<std::size_t>(CaseQVCurves(c_.ps).front()->PointCount()) + 1);
  EXPECT_EQ(sheet.Cells[0].front(), "V(PU)");
  EXPECT_EQ(sheet.Cells[0].size(), 6U);
  std::filesystem::remove(session.Books()[0].Path);
  session.Clear();
  session.SetFolder({});

  struct TRow {
    int Mode;
    std::uint16_t Field;
    int Location;
    const char* Title;
  };
  // Q_inj and its reserve share field 1145 and differ by location, 0 or 1, so a quantity is
  // identified by the pair and not by the field alone.
  for (const TRow& r : {TRow{0, 15, 0, "Q_sync (Mvar)"}, TRow{1, 1145, 0, "Q_inj (Mvar)"},
                        TRow{2, 1145, 1, "Q_inj_res (Mvar)"}, TRow{3, 2962, 0, "Q_sync_res (Mvar)"}}) {
    EXPECT_EQ(QVPlotQuantityOfMode(r.Mode), std::make_pair(r.Field, r.Location));
    EXPECT_EQ(QVPlotAxisTitle(r.Field, r.Location), r.Title);
  }
}

TEST_F(QVCurvesFormTest, SettingsAndCurvesGoToAFileAndComeBack) {
  // The suite's set-up registers the result types but not the option classes, which the settings
  // in this file need.
  RegisterAllOptionClasses();
  TfrmQVCurves form(nullptr, c_.ps);
  c_.Bus2->SetSelected(true);
  form.RunButton()->click();
  ASSERT_TRUE(HasQVResults(c_.ps));
  const int points = CaseQVCurves(c_.ps).front()->PointCount();
  const std::filesystem::path file =
      ky::test::TestFolder() / ("ky_qv_settings_" + std::to_string(::getpid()) + ".aux");
  std::filesystem::remove(file);
  TToolSettingsChoices choices;
  choices.Contingencies = false;
  choices.SolutionOptions = false;
  ASSERT_TRUE(form.SaveTo(file.string(), choices));

  // Results only: the curves come back and the selection stays as it is.
  ClearQVResults(c_.ps);
  // The file was saved while bus 2 was selected, so a load that also applied the settings would
  // show up as a selected bus.
  c_.Bus2->SetSelected(false);
  ASSERT_TRUE(form.LoadFrom(file.string(), 2));
  EXPECT_FALSE(c_.Bus2->GetSelected());
  ASSERT_EQ(CaseQVCurves(c_.ps).size(), 1U);
  EXPECT_EQ(CaseQVCurves(c_.ps).front()->PointCount(), points);

  // Settings only: the options come back.
  std::string m;
  // A step other than the saved 0.01 shows that the load really sets it, both in the options and
  // in the form's edit.
  TQVOptions::setqvStepSize(0.05, m);
  ASSERT_TRUE(form.LoadFrom(file.string(), 1)) << (sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text));
  EXPECT_FLOAT_EQ(TQVOptions::getqvStepSize(), 0.01F);
  EXPECT_EQ(form.StepEdit()->text(), QString("0.0100"));

  // All content: the curves come back once, not a second time after the options.
  ClearQVResults(c_.ps);
  ASSERT_TRUE(form.LoadFrom(file.string(), 0));
  ASSERT_EQ(CaseQVCurves(c_.ps).size(), 1U);
  EXPECT_EQ(CaseQVCurves(c_.ps).front()->PointCount(), points);
  std::filesystem::remove(file);
}

TEST_F(QVCurvesFormTest, APVStudyHandsItsScenariosToAQVWindow) {
  InstallQVForms();
  c_.Bus2->SetSelected(true);
  TPVQVHandOff handOff;
  // Only the case is filled in. The one curve expected below is the base case's for the selected
  // bus 2.
  handOff.Case = &c_.ps;
  std::string error;
  ASSERT_TRUE(PVQVLauncher());
  ASSERT_TRUE(PVQVLauncher()(handOff, error)) << error;
  ASSERT_NE(QVResultSet(), nullptr);
  EXPECT_EQ(QVResultSet()->Count(), 1);
  EXPECT_TRUE(c_.Bus2->GetSelected());
  std::vector<QPointer<TfrmQVCurves>> windows;
  // The launcher does not return its window, so it is looked for among the top-level widgets. It
  // works on this fixture's case and has to be deleted before that case is.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TfrmQVCurves*>(w)) windows.emplace_back(form);
  EXPECT_EQ(windows.size(), 1U);
  for (const QPointer<TfrmQVCurves>& w : windows) delete w.data();
  // The launcher is global; clearing it keeps later tests from opening QV windows through it.
  SetPVQVLauncher({});
}

TEST_F(QVCurvesFormTest, ClosingWaitsForValidOptions) {
  TfrmQVCurves form(nullptr, c_.ps);
  form.show();
  form.StepEdit()->setText("step");
  // Close stores the options first. Text that is no number is refused with one box and the window
  // stays open; 0.02 is above the smallest step and lets it close.
  form.CloseButton()->click();
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"You must fix this problem"), std::u16string::npos);
  form.StepEdit()->setText("0.02");
  form.CloseButton()->click();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace qv_curves_form_test
}  // namespace ky
