// The QV option checks, the series the PV and QV plots draw, the plot page's commands and the
// plot window's files.
#include "analysis/pv/forms/PVQVDataPlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/pv/PVTestCases.h"
#include "analysis/pv/forms/PVScenariosGrid.h"
#include "analysis/pv/forms/QVOptionEntries.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "case/CTGSet.h"
#include "options/QVOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/DiagramEmbedding.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace pvqv_plot_and_options_test {

using pv_test_cases::TTwoBus;

// Puts the QV options back.
struct TQVOptionsGuard {
  // The copy is taken when the guard is constructed, so the guard must exist before a test changes
  // an option.
  TQVDefaults saved = TQVOptions::Values();
  // The setters that can refuse a value need a string for their message. The values were in force
  // before, so the message is not looked at. An option that a new test changes has to be added to
  // this list, or its value carries over into later tests.
  ~TQVOptionsGuard() {
    std::string m;
    TQVOptions::setqvMinVolt(saved.qvMinVolt, m);
    TQVOptions::setqvMaxVolt(saved.qvMaxVolt, m);
    TQVOptions::setqvStepSize(saved.qvStepSize, m);
    TQVOptions::setqvSave(saved.qvSave);
    TQVOptions::setQVOutputFileName(saved.QVOutputFileName, m);
    TQVOptions::setqvAutoIDBusV(saved.qvAutoIDBusV);
    TQVOptions::setqvAutoIDdVdQ(saved.qvAutoIDdVdQ);
    TQVOptions::setqvAutoIDLimGroup(saved.qvAutoIDLimGroup);
    TQVOptions::setQVPlotQAsQSync(saved.QVPlotQAsQSync);
  }
};

class QVOptionEntriesTest : public ::testing::Test {
 protected:
  test::TProgramCaptions captions_;
  // A fresh fixture is made for every test, so the options are saved before each test body and
  // restored after it.
  TQVOptionsGuard guard_;
};

TEST_F(QVOptionEntriesTest, TheStepAndVoltagesAreCheckedInTheFormsOrder) {
  struct TRow {
    const char* Step;
    const char* Min;
    bool Ok;
    const char* Error;  // the start of the refusal
    float Stored;       // the step kept
  };
  // The limit of 0.0001 is itself allowed: 0.00009 is refused and 0.0001 is stored. A comma counts
  // as the decimal sign in both fields. The last row fails against the maximum of 1.1 set in the
  // loop, since 1.2 lies above it.
  const TRow rows[] = {
      {"0.00009", "0.5", false, "The step size must be greater than or equal to 0.0001.", 0.02F},
      {"0.0001", "0.5", true, "", 0.0001F},
      {"0,0001", "0.5", true, "", 0.0001F},
      {"0,02", "0,5", true, "", 0.02F},
      {"step", "0.5", false, "The step size must be entered as a number.", 0.02F},
      {"0.01", "low", false, "The minimum voltage must be entered as a number.", 0.02F},
      {"0.01", "1.2", false, "The maximum voltage must be greater than the minimum voltage.", 0.02F},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Step + std::string(" / ") + row.Min);
    std::string m;
    // Every row starts from the step 0.02 and the range 0.4 to 1.1, so a value left by the row
    // before cannot pass for a stored one. In the last two rows the step 0.01 is valid, yet 0.02
    // remains: nothing is stored until all the entries have passed.
    TQVOptions::setqvStepSize(0.02, m);
    TQVOptions::setqvMinVolt(0.4, m);
    TQVOptions::setqvMaxVolt(1.1, m);
    // Starting from the current options fills the fields that a row does not name, among them the
    // maximum voltage.
    TQVOptionEntries e = QVOptionEntriesFromOptions();
    e.Step = row.Step;
    e.MinVolt = row.Min;
    std::string error;
    EXPECT_EQ(ValidateAndStoreQVOptions(e, nullptr, error), row.Ok);
    EXPECT_EQ(error, row.Error);
    EXPECT_FLOAT_EQ(TQVOptions::getqvStepSize(), row.Stored);
    if (!row.Ok) {
      EXPECT_FLOAT_EQ(TQVOptions::getqvMinVolt(), 0.4F);  // a refusal keeps the range
    }
  }
  // The comma is shown back as a point.
  TQVOptionEntries e = QVOptionEntriesFromOptions();
  e.Step = "0,0001";
  std::string error;
  ASSERT_TRUE(ValidateAndStoreQVOptions(e, nullptr, error));
  // The check also rewrites the entries it is given, which is why they are passed as a variable
  // that can be read again.
  EXPECT_EQ(e.Step, "0.0001");
}

TEST_F(QVOptionEntriesTest, AutomaticIdentificationNeedsAGroupAndACount) {
  TTwoBus c;
  TLimitSetValues values;
  // "Summer" is the one group added here, so "Winter" stands for a name that the case does not
  // know.
  c.ps.AddOrUpdateLimitSet("Summer", values);
  struct TRow {
    bool AutoID;
    const char* Group;
    int ByVoltage;
    int ByDVDQ;
    bool Ok;
    const char* Error;
  };
  // The rows follow the order of the checks: a group must be named, it must exist, and at least
  // one count must be non-zero. With 0 and 2 the single count is enough. With identification off,
  // neither the missing group nor the counts 5 and 7 matter.
  const TRow rows[] = {
      {true, "", 3, 0, false, "You must select a limit group"},
      {true, "Winter", 3, 0, false, "The limit group you have specified"},
      {true, "Summer", 0, 0, false, "You must specify a non-zero integer"},
      {true, "Summer", 0, 2, true, ""},
      {false, "", 5, 7, true, ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Group);
    TQVOptionEntries e = QVOptionEntriesFromOptions();
    e.AutoID = row.AutoID;
    e.LimitGroup = row.Group;
    e.AutoIDBusV = row.ByVoltage;
    e.AutoIDdVdQ = row.ByDVDQ;
    std::string error;
    EXPECT_EQ(ValidateAndStoreQVOptions(e, &c.ps, error), row.Ok);
    // Only as many characters are compared as the row holds, because the rows give just the start
    // of the longer messages.
    EXPECT_EQ(error.substr(0, std::string(row.Error).size()), row.Error);
    if (row.Ok && !row.AutoID) {
      EXPECT_EQ(TQVOptions::getqvAutoIDBusV(), 0);  // counts not asked for are stored as 0
      EXPECT_EQ(TQVOptions::getqvAutoIDdVdQ(), 0);
    }
  }
  // The last row had identification off and an empty group. The name stored by the row before it
  // survives, so switching the feature off does not wipe the chosen group.
  EXPECT_EQ(TQVOptions::getqvAutoIDLimGroup(), "Summer");
}

TEST_F(QVOptionEntriesTest, SavingNeedsAFileName) {
  TQVOptionEntries e = QVOptionEntriesFromOptions();
  e.SaveToFile = true;
  // A name of blanks counts as no name. The entries are still accepted, but saving is turned off
  // instead of being refused with an error.
  e.OutputFile = "   ";
  std::string error;
  ASSERT_TRUE(ValidateAndStoreQVOptions(e, nullptr, error));
  EXPECT_FALSE(TQVOptions::getqvSave());
  e.OutputFile = "curves.csv";
  ASSERT_TRUE(ValidateAndStoreQVOptions(e, nullptr, error));
  EXPECT_TRUE(TQVOptions::getqvSave());
  EXPECT_EQ(TQVOptions::getQVOutputFileName(), "curves.csv");
}

// A base case with shift levels 0, 10, 20 MW and a contingency with 0, 10, 15, 20 MW; the
// voltage of bus 2 is tracked.
class PVPlotTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    set_.BuildMonitoredElements(c_.ps);
    TCtgRec* ctg = c_.ps.CTGSet().AddBranchOutage("LOSS", *c_.ps.FirstBranch());
    // The base case is added first and so becomes row 1 of the scenarios grid; the contingency is
    // row 2. Tests that toggle a scenario by row depend on this order.
    base_ = set_.AddScenario(nullptr);
    ctg_ = set_.AddScenario(ctg);
    Fill(*base_, {0, 10, 20}, {1.0, 0.98, 0.95});
    Fill(*ctg_, {0, 10, 15, 20}, {0.97, 0.93, 0.9, 0.85});
  }
  // Both lists must have the same length, since volts is read at each index of levels. One value
  // is appended for each point to keep the curve and the shift levels in step. The three numbers
  // of a point differ on purpose: level 15 gives 16, 14 and 15, so a test can tell which of them
  // was used as x.
  void Fill(TKyPVResultListContainer& c, const std::vector<float>& levels, const std::vector<double>& volts) {
    TKyPVResultObject* v = c.AddResultObjectFor(c_.Bus2, 3, 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      c.AppendPoint(levels[i] + 1, levels[i] - 1, levels[i]);
      v->AppendValue(volts[i]);
    }
  }
  // The object, field and location must match those given to AddResultObjectFor in Fill, or the
  // selection would name an element without results.
  TPVMonitoredElement Voltage() const { return {c_.Bus2, 3, 0}; }
  // A transfer quantity belongs to no object, hence the null pointer.
  TPVMonitoredElement Nominal() const { return {nullptr, 925, 0}; }
  // The contingency's bus voltage against the nominal shift, plotted from the page.
  TKySingle2D2AxisPlotForm* PlotVoltage(TfrmPVQVDataPlot& page, bool show) {
    // Everything PlotCommand needs is set beforehand: an element, a scenario flagged for plotting
    // and both axes. The vertical entry is looked up by its field number, as its place in the list
    // may change.
    page.Selection().Select(Voltage(), true);
    ctg_->SetPlot(true);
    page.Vertical()->setCurrentIndex(page.Vertical()->findData(3));
    page.Horizontal()->setCurrentIndex(0);
    return page.PlotCommand(show);
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  TTwoBus c_;
  // Declared after c_ because it is built with the address of the case; members are destroyed in
  // reverse order, so the set also goes before the case.
  TKyPVResultListContainerSet set_{&c_.ps, 5};
  // Both pointers refer to scenarios held by set_ and are filled in SetUp.
  TKyPVResultListContainer* base_ = nullptr;
  TKyPVResultListContainer* ctg_ = nullptr;
};

TEST_F(PVPlotTest, APreContingencySeriesStopsAtTheFirstLevelTheBaseCaseLacks) {
  TPVPlotSelection selection;
  selection.Select(Voltage(), true);
  ctg_->SetPlot(true);
  base_->SetPlot(true);
  // With the pre-contingency choice on, the contingency's levels 0, 10, 15, 20 are matched with
  // the base case's 0, 10, 20. The series ends at 15 although 20 occurs in both, because it stops
  // at the first gap and does not skip it. Two points remain.
  auto d = PVBuildPlotSeries(set_, selection, "Title", Nominal(), true, 3);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Series.size(), 2U);
  EXPECT_EQ(d->Series[0].Name.substr(0, 11), "base case: ");
  EXPECT_EQ(d->Series[0].Points.size(), 3U);
  ASSERT_EQ(d->Series[1].Points.size(), 2U);  // 15 MW is not a base-case level
  EXPECT_DOUBLE_EQ(d->Series[1].Points[1].X, 10);
  // The height is still the contingency's own voltage at level 10; the base case has 0.98 there.
  EXPECT_DOUBLE_EQ(d->Series[1].Points[1].Y, 0.93);
  EXPECT_EQ(d->XText.substr(d->XText.size() - 7), " (BASE)");

  // Against its own levels the contingency keeps every point; the export column is x.
  d = PVBuildPlotSeries(set_, selection, "Title", {nullptr, 926, 0}, false, 3);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Series[1].Points.size(), 4U);
  // The third level is 15, and Fill stored 15 + 1 as the first number of that point.
  EXPECT_DOUBLE_EQ(d->Series[1].Points[2].X, 16);

  // Nothing chosen to plot: no plot.
  PVClearPlotSelections(set_, selection);
  EXPECT_FALSE(PVBuildPlotSeries(set_, selection, "Title", Nominal(), false, 3));
  // Clearing covers the flags of the scenarios as well as the chosen elements.
  EXPECT_FALSE(base_->GetPlot());
}

TEST_F(PVPlotTest, ThePageAsksForBothAxesAndOffersNoElementsOfATransferQuantity) {
  TfrmPVQVDataPlot page(5, &set_, nullptr, &c_.ps);
  EXPECT_EQ(page.Scenarios().RecordCount(), 2);
  // No axis has been chosen yet, so the command returns no window and shows one message box.
  EXPECT_EQ(page.PlotCommand(false), nullptr);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text.substr(0, 17), u"You must choose b");

  const int nominal = page.Vertical()->findData(925);
  // findData gives -1 when no entry carries the field, and setting that index would silently leave
  // the axis without a choice.
  ASSERT_GE(nominal, 0);
  EXPECT_TRUE(page.Vertical()->itemText(nominal).startsWith(" "));
  page.Vertical()->setCurrentIndex(nominal);
  // The element list follows the vertical axis: field 925 belongs to no element and empties it,
  // while field 3 brings back the one tracked bus.
  EXPECT_EQ(page.Quantities().RecordCount(), 0);

  page.Vertical()->setCurrentIndex(page.Vertical()->findData(3));
  ASSERT_EQ(page.Quantities().RecordCount(), 1);
  EXPECT_EQ(page.Quantities().GetCellText(1, 1), PVMonitoredElementText(Voltage()));
  page.Quantities().ToggleCell(page.Quantities().Layout()->IndexOfFieldType(928), 1);
  EXPECT_TRUE(page.Selection().IsSelected(Voltage()));
  page.Scenarios().ToggleCell(page.Scenarios().Layout()->IndexOfFieldType(928), 2);
  EXPECT_TRUE(ctg_->GetPlot());
  page.AlwaysIncludeBase()->setChecked(true);
  page.PreContingency()->setChecked(true);
  page.Horizontal()->setCurrentIndex(0);  // the nominal shift
  QPointer<TKySingle2D2AxisPlotForm> window = page.PlotCommand(false);
  ASSERT_FALSE(window.isNull());
  // The row of the base case was never toggled; the box for always including it is what gets it
  // flagged.
  EXPECT_TRUE(base_->GetPlot());
  ASSERT_NE(window->Info(), nullptr);
  EXPECT_EQ(window->Info()->SeriesCount(), 2);
  // The contingency has two points here for the same reason as in the series test: 15 is missing
  // from the base case.
  EXPECT_EQ(window->Info()->SeriesAt(1)->Count(), 2);
  EXPECT_EQ(page.OpenPlotCount(), 1);
  page.ClosePlots();
  // Closing the plots destroys the window, and the QPointer notices it. A plain pointer would be
  // left dangling.
  EXPECT_TRUE(window.isNull());

  page.ClearCommand();
  EXPECT_FALSE(ctg_->GetPlot());
  EXPECT_TRUE(page.Selection().Empty());
  // An index of -1 is Qt's way of saying that no entry is chosen, so the page again needs an axis
  // before it can plot.
  EXPECT_EQ(page.Vertical()->currentIndex(), -1);
}

TEST_F(PVPlotTest, TheWindowSavesEachKindAndReplacesAFileOnlyAfterAYes) {
  TfrmPVQVDataPlot page(5, &set_, nullptr, &c_.ps);
  TKySingle2D2AxisPlotForm* window = PlotVoltage(page, false);
  ASSERT_NE(window, nullptr);
  window->resize(400, 300);

  // The process number keeps test programs that run at the same time out of each other's folder.
  const std::filesystem::path dir =
      ky::test::TestFolder() / ("ky_pv_plot_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct TRow {
    const char* Name;
    int Filter;
    const char* Start;
  };
  // The filter number selects the format, and the opening bytes of the file show which format was
  // really written. The text file starts with the contingency's name.
  for (const TRow& row : {TRow{"plot.png", 1, "\x89PNG"}, TRow{"plot.svg", 2, "<?xml"}, TRow{"plot.jpg", 3, "\xFF\xD8"},
                          TRow{"plot.txt", 4, "LOSS"}}) {
    SCOPED_TRACE(row.Name);
    const std::filesystem::path file = dir / row.Name;
    ASSERT_TRUE(window->SaveToFile(QString::fromStdString(file.string()), row.Filter));
    std::ifstream in(file, std::ios::binary);
    // The buffer is as long as the expected start. If the file is shorter, the zero bytes left
    // over make the comparison fail.
    std::string head(std::string(row.Start).size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, row.Start);
  }
  // Only the four files: no side file of another kind is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4);
  // None of the files existed before, so no question about replacing was asked.
  EXPECT_TRUE(sink_.boxes.empty());

  const std::filesystem::path kept = dir / "plot.txt";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the window looks at the file.
  std::ofstream(kept) << "mine";
  // The answer is queued before the call because SaveToFile asks its question while it runs.
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(window->SaveToFile(QString::fromStdString(kept.string()), 4));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, u"File " + kept.u16string() + u" already exists.  Overwrite?");
  std::ifstream in(kept);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "mine");
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(window->SaveToFile(QString::fromStdString(kept.string()), 4));
  EXPECT_NE(window->SvgText().indexOf("<polyline"), -1);

  // A picture that cannot be written leaves no file and says why.
  for (int filter : {1, 2, 3}) {
    SCOPED_TRACE(filter);
    // The boxes are emptied on every pass so that the count of 1 below belongs to this filter
    // alone.
    sink_.boxes.clear();
    // The folder "missing" is never created, so the picture has nowhere to go; saving does not
    // create the folder either.
    const std::filesystem::path missing = dir / "missing" / "plot";
    EXPECT_FALSE(window->SaveToFile(QString::fromStdString(missing.string()), filter));
    EXPECT_FALSE(std::filesystem::exists(missing));
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_EQ(sink_.boxes[0].Text.rfind(u"The picture could not be written to " + missing.u16string(), 0), 0U);
  }
  std::filesystem::remove_all(dir);
}

// Embed takes the window into the active diagram (a stand-in view here) and Release gives it
// back its window; the menu item names what it would do when the menu opens.
TEST_F(PVPlotTest, EmbedTakesTheWindowIntoTheActiveDiagramAndReleaseGivesItBack) {
  TfrmPVQVDataPlot page(5, &set_, nullptr, &c_.ps);
  TKySingle2D2AxisPlotForm* window = PlotVoltage(page, true);
  ASSERT_NE(window, nullptr);

  QWidget diagram;
  diagram.resize(600, 400);
  diagram.show();
  // The lambdas capture this variable by reference, so assigning it later changes which diagram
  // counts as active without installing the functions again.
  QWidget* active = nullptr;
  std::vector<const QWidget*> held;
  TKyDiagramEmbedding e;
  e.ActiveDiagram = [&] { return active; };
  e.IsDiagram = [&](const QWidget& w) { return &w == &diagram; };
  e.Holds = [&](QWidget&, const QWidget& form) { return std::find(held.begin(), held.end(), &form) != held.end(); };
  e.Embed = [&](QWidget& view, QWidget& form) {
    held.push_back(&form);
    // Qt hides a widget when its parent changes. The check for visibility after embedding
    // therefore also shows that the window was shown again.
    form.setParent(&view, Qt::Widget);
  };
  e.Release = [&](QWidget&, QWidget& form) {
    std::erase(held, &form);
    form.setParent(nullptr, Qt::Window);
  };
  // The functions are installed for the whole program and refer to locals of this test, so they
  // are replaced by an empty set before the test ends.
  SetKyDiagramEmbedding(std::move(e));

  const auto caption = [&] {
    // The text of the action is brought up to date when the menu is about to open. The signal is
    // sent by hand because no menu is really opened here.
    emit window->Menu()->aboutToShow();
    return window->EmbedAction()->text();
  };
  EXPECT_EQ(caption(), "Embed");
  EXPECT_FALSE(window->EmbedOrRelease());  // no active diagram
  EXPECT_TRUE(window->isWindow());
  active = &diagram;
  window->EmbedAction()->trigger();
  EXPECT_EQ(window->parentWidget(), &diagram);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(caption(), "Release");
  // The picture of the embedded plot is written only if the environment names a folder; an unset
  // or empty variable skips it.
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    QCoreApplication::processEvents();
    diagram.grab().save(QString::fromStdString((std::filesystem::path(folder) / "PVPlotEmbedded.png").string()));
  }
  active = nullptr;  // released whatever diagram is active
  // The same call that refused without an active diagram now succeeds, because a held window is
  // released by the diagram that holds it. It must leave before the diagram goes, as a Qt parent
  // deletes its children.
  EXPECT_TRUE(window->EmbedOrRelease());
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(caption(), "Embed");
  SetKyDiagramEmbedding({});
  page.ClosePlots();
}

}  // namespace pvqv_plot_and_options_test
}  // namespace ky
