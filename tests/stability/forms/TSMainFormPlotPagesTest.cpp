// The transient-stability window's plot designer page, its result summary and display
// options, the Y-bus tab of the states page and the validation grids, over the shared
// nine-bus pair with a fault at bus 8.
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QSplitter>

#include <gtest/gtest.h>

#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/FieldTypeTable.h"
#include "plots/PlotModel.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/grids/PlotGrids.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSNetworkGrids.h"
#include "stability/forms/TSResultGrids.h"
#include "stability/forms/TSResultInputGrid.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace ts_main_form_plot_pages_test {

// Works the plot designer, results, Y-bus and validation pages of one form, built by the fixture
// ahead of each test, and compares what they show with the solution's own records. SetUp prepares
// the solution first, with a fault at bus 8 and a short end time, and builds the form last so that
// it starts from that state. The helpers reach the form through form_ and reduce lists and button
// states to short strings that a test can compare in one line. Plots made from the choosers, from
// a results grid or from its local menu end up in the solution's plot list or in the designer, and
// the tests look for them there.
class TSMainFormPlotPagesTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    RegisterTxEngineModelClasses();
    RegisterTSPlots();
    AddFaultAtBus8();
    // Half a second of simulated time keeps the run in the summary test short.
    Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(0.5);
    previousLog_ = SetKyLogSink(&log_);
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    form_ = std::make_unique<TTSMainFrm>(Ps.TSSolution(), nullptr);
  }
  void TearDown() override {
    // The form goes before the sinks, so whatever it logs or asks while closing still reaches the
    // test's own log and answers. It also goes before the base fixture releases the solution it
    // shows.
    form_.reset();
    answers_.reset();
    SetKyLogSink(previousLog_);
    Case9RunFixture::TearDown();
  }
  template <class W>
  W* Find(const char* name) {
    W* w = form_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  std::string Text(const char* name) { return Find<QLineEdit>(name)->text().trimmed().toStdString(); }
  // The entries of the field list that are selected, by caption.
  QStringList SelectedFields() {
    QStringList out;
    for (QListWidgetItem* item : form_->FieldChooser()->selectedItems()) out << item->text();
    return out;
  }
  // One digit per button in the order plain, by field, by object: "101" means that the plain and
  // the by-object buttons are enabled.
  std::string Enabled() {
    std::string out;
    for (const char* name : {"btnAddToPlot", "btnAddToPlotGroupByField", "btnAddToPlotGroupByObject"})
      out += Find<QPushButton>(name)->isEnabled() ? '1' : '0';
    return out;
  }
  void Choose(const std::vector<TKyObject*>& objects) {
    form_->ObjectChooser()->SetSelectedObjects(objects);
    form_->UpdateAddToPlotButtons();  // what the chooser's callback does on a click
  }
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
  std::unique_ptr<TTSMainFrm> form_;
};

std::string Caption(std::uint16_t field) { return WideToUTF8(FieldTypeCaption(field)); }

TEST_F(TSMainFormPlotPagesTest, TheChoosersFollowTheDeviceTypeAndEnableTheAddButtons) {
  ASSERT_NE(form_->Designer(), nullptr);
  QComboBox* types = form_->DeviceTypeChooser();
  ASSERT_EQ(types->count(), 7);
  EXPECT_EQ(types->currentText().toStdString(), WideToUTF8(TGen::StaticClass().objectNamePretty()));
  // A device type starts with its primary result field already selected, so choosing an object is
  // all that is left to do.
  EXPECT_EQ(SelectedFields(), QStringList{QString::fromStdString(Caption(TTSGenResultInputClass().PrimaryResultField()))});
  // A field alone is not enough: no object is chosen yet, so all three buttons are off.
  EXPECT_EQ(Enabled(), "000");

  // Buses: their default field is selected, "Add >>" waits for a bus.
  types->setCurrentIndex(1);
  EXPECT_EQ(form_->ObjectChooser()->ObjectClass(), &TBus::StaticClass());
  EXPECT_EQ(SelectedFields(), QStringList{QString::fromStdString(Caption(TTSBusResultInputClass().PrimaryResultField()))});
  EXPECT_EQ(Enabled(), "000");
  Choose({Ps.GetBus(1)});
  // One object and one field make a single series, which leaves nothing to group.
  EXPECT_EQ(Enabled(), "100");
  // Two buses and one field: grouped by object, not by field.
  Choose({Ps.GetBus(1), Ps.GetBus(2)});
  EXPECT_EQ(Enabled(), "101");
  Find<QPushButton>("btnAddToPlotGroupByObject")->click();
  TKyTSPlotList& list = *TSPlotList(Ps.TSSolution());
  // Fatal, because the next line reads the first plot of the list.
  ASSERT_EQ(list.Count(), 1);
  const TKySubPlot& sub = *list.Plots()[0]->SubPlots()[0];
  // Each bus gets an axis group of its own, in the order in which the buses were chosen.
  ASSERT_EQ(sub.AxisGroups().size(), 2U);
  EXPECT_EQ(sub.AxisGroups()[0]->Series()[0]->Object, Ps.GetBus(1));
  EXPECT_EQ(sub.AxisGroups()[1]->Series()[0]->Object, Ps.GetBus(2));
  // The definition grids show it.
  form_->SelectStep(form_->Page("tabSheetPlotDefinitionGrids"));
  EXPECT_EQ(form_->PlotGrid(0).RecordCount(), 1);
}

TEST_F(TSMainFormPlotPagesTest, TheChoosersKeepTheHeightsRatioTheUserLeft) {
  auto* split = form_->findChild<QSplitter*>(QStringLiteral("SplitterHorizontal"));
  ASSERT_NE(split, nullptr);
  form_->SelectStep(form_->Page("tabSheetPlotDesigner"));
  // The window has to be shown, since the splitter gets its real sizes from the layout of a
  // visible window.
  form_->show();
  // The handle's height is left out of the sum, so the ratio is that of the two panes alone.
  auto ratio = [split] {
    const QList<int> h = split->sizes();
    return static_cast<double>(h[0]) / (h[0] + h[1]);
  };
  // 60 to 40 at first, at any height.
  for (int height : {800, 1000}) {
    form_->resize(1400, height);
    // The resize reaches the splitter through the event loop; read without this, the sizes could
    // still be the old ones.
    QApplication::processEvents();
    EXPECT_NEAR(ratio(), 0.6, 0.01) << height;
  }
  // A move of the handle becomes the ratio kept.
  const QList<int> h = split->sizes();
  const int sum = h[0] + h[1];
  // Integer arithmetic: a sum of 700 gives 315 for the first pane and 385 for the second. The
  // rounding stays well within the tolerance of 0.01.
  const int first = sum * 45 / 100;
  split->setSizes({first, sum - first});
  // QSplitter may adjust requested sizes to the panes' minimum heights, so the new ratio is
  // confirmed before anything is built on it.
  ASSERT_NEAR(ratio(), 0.45, 0.01);
  // setSizes does not emit splitterMoved, which Qt keeps for moves of the handle, so the signal is
  // sent by hand. Index 1 is the handle between the two panes.
  emit split->splitterMoved(first, 1);
  form_->resize(1400, 1000);
  QApplication::processEvents();
  EXPECT_NEAR(ratio(), 0.45, 0.01);
}

TEST_F(TSMainFormPlotPagesTest, AMakePlotButtonOpensTheDesignerOnThePlot) {
  TKyTSResultInputGrid& gens = *form_->ResultGrids()[0];
  form_->SelectStep(form_->Page("tabSheetResultsToSave"));
  gens.RefreshData();
  int speed = 0;
  // Stops at the first match; a 0 afterwards means that no such column was found.
  for (int c = 1; c < 30 && speed == 0; ++c)
    if (gens.FieldTypeOfColumn(c) == 2232) speed = c;
  ASSERT_GT(speed, 0);
  // The first two generators, the speed's column.
  gens.SetSelection({speed, 1, speed, 2});
  TKyPlot* plot = gens.MakePlot(0);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(form_->MainPages()->currentWidget(), form_->Page("tabSheetPlots"));
  EXPECT_EQ(form_->DeviceTypeChooser()->currentText().toStdString(), WideToUTF8(TGen::StaticClass().objectNamePretty()));
  std::vector<TKyObject*> chosen = form_->ObjectChooser()->GetSelectedObjects();
  std::vector<TKyObject*> plotted;
  for (const auto& series : plot->SubPlots()[0]->AxisGroups()[0]->Series()) plotted.push_back(series->Object);
  // The chooser and the plot may list the generators in different orders. Sorting both by address
  // makes the comparison one of sets.
  std::sort(chosen.begin(), chosen.end());
  std::sort(plotted.begin(), plotted.end());
  EXPECT_EQ(chosen, plotted);
  EXPECT_EQ(plotted.size(), 2U);
  // The field is taken from the plotted series, so the field list is compared with what was
  // plotted and not with the column number used above.
  const std::uint16_t field = plot->SubPlots()[0]->AxisGroups()[0]->Series()[0]->FieldType;
  EXPECT_EQ(SelectedFields(), QStringList{QString::fromStdString(Caption(field))});
  EXPECT_EQ(form_->Designer()->CurrentObject(), plot);
}

// The grid's local menu: the three plot commands first, enabled by the selection as the
// buttons are, each making its plot; the contour and pan items hidden.
TEST_F(TSMainFormPlotPagesTest, TheLocalMenusMakeNewPlotItemsFollowTheSelection) {
  TKyTSResultInputGrid& gens = *form_->ResultGrids()[0];
  form_->SelectStep(form_->Page("tabSheetResultsToSave"));
  gens.RefreshData();
  int speed = 0;
  for (int c = 1; c < 30 && speed == 0; ++c)
    if (gens.FieldTypeOfColumn(c) == 2232) speed = c;
  ASSERT_GT(speed, 0);
  ASSERT_GE(gens.RecordCount(), 3);
  // The menu has to be prepared again after each change of the selection, as that is when the
  // items' enabled state is brought up to date. Comparing the key at each position shows that the
  // plot commands stand first and in mode order.
  const auto states = [&gens] {
    EXPECT_TRUE(gens.PrepareLocalMenu());
    std::string out;
    for (int mode = 0; mode < 3; ++mode) {
      TKyMenuItem* item = gens.LocalMenu().Item(mode);
      EXPECT_EQ(item ? item->Key : "", TKyTSResultInputGrid::kMakePlotItems[mode]);
      out += item && item->Enabled ? '1' : '0';
    }
    return out;
  };
  gens.SetSelection({speed, 1, speed, 1});
  EXPECT_EQ(states(), "100");
  gens.SetSelection({gens.FindColumn(2241, 0), 1, gens.FindColumn(2241, 0), 3});  // Save All only
  EXPECT_EQ(states(), "000");
  gens.SetSelection({speed, 1, speed + 1, 3});  // the speed and the next flag, two result fields
  // Confirms that the neighbouring column is a second result field, without which grouping by
  // field would not be offered.
  ASSERT_EQ(gens.SelectedResultFields().size(), 2U);
  EXPECT_EQ(states(), "111");
  EXPECT_FALSE(gens.LocalMenu().Find("KYS_PMI_ContourColumn")->Visible);
  EXPECT_FALSE(gens.LocalMenu().Find("KYS_PMI_PantoObjectonOpenOnelines")->Visible);

  std::vector<TKyPlot*> made;
  // Runs a menu command and returns the number of series in each axis group of the plot it made,
  // or an empty list when no plot was reported.
  const auto make = [&](int mode) {
    const std::size_t before = made.size();
    auto previous = gens.PlotMade;
    // Wraps the callback the form had installed and passes the plot on to it. Replacing it
    // outright would keep the plot from the designer, which is checked at the end.
    gens.PlotMade = [&](TKyPlot& plot) {
      made.push_back(&plot);
      previous(plot);
    };
    gens.LocalMenu().Item(mode)->Command();
    // Put back before the lambda returns, because the wrapper refers to the local variable
    // previous, which ends here.
    gens.PlotMade = previous;
    EXPECT_EQ(made.size(), before + 1) << mode;
    std::vector<std::size_t> groups;
    if (made.size() > before)
      for (const auto& group : made.back()->SubPlots()[0]->AxisGroups()) groups.push_back(group->Series().size());
    return groups;
  };
  // Two fields of three generators: by field two groups of three, by object three groups of two,
  // plain a single group of six.
  EXPECT_EQ(make(1), (std::vector<std::size_t>{3, 3}));
  EXPECT_EQ(make(2), (std::vector<std::size_t>{2, 2, 2}));
  EXPECT_EQ(make(0), (std::vector<std::size_t>{6}));
  EXPECT_EQ(form_->Designer()->CurrentObject(), made.back());
}

TEST_F(TSMainFormPlotPagesTest, TheSummaryShowsTheRunAndTheDisplayOptionsStoreChanges) {
  EXPECT_EQ(Text("eMaxAngleDiff"), "");
  // The run is finished when click() returns, so the results can be read directly afterwards.
  Find<QPushButton>("btnTSRun")->click();
  const TTSResults* store = Ps.TSSolution().Results();
  ASSERT_NE(store, nullptr);
  // The expected text goes through the same formatter, with the padding removed on both sides, so
  // 12.3456 would be compared as "12.346".
  EXPECT_EQ(Text("eMaxAngleDiff"), TrimBlank(FormatRealWithDecimalsDot(8, 3, store->MaxAngleDifferenceDegrees())));
  EXPECT_EQ(Text("eMaxAngleDiffTime"), TrimBlank(FormatRealWithDecimalsDot(8, 3, store->TimeOfMaxAngleDifference())));
  EXPECT_EQ(Text("eNRTotal"), std::to_string(store->Header().NetworkSolutions));
  EXPECT_EQ(Text("eNRFactor"), std::to_string(store->Header().JacobianFactorizations));
  // Without this a run that solved nothing would pass the count check above as "0" against 0.
  EXPECT_GT(store->Header().NetworkSolutions, 0);
  EXPECT_FALSE(Text("eSolutionStartTime").empty());
  EXPECT_FALSE(Text("eSolutionTimeToSolve").empty());

  TTSOptionValues& o = Ps.TSSolution().Options();
  const struct {
    const char* Group;
    bool* Option;
  } radios[] = {{"radioDisplayAngle", &o.DisplayAnglesInRadians},
                {"radioDisplayWAbsolute", &o.DisplayWAbsolute},
                {"radioDisplayGenSpeedInHz", &o.DisplayWInHz}};
  for (const auto& r : radios) {
    const QList<QRadioButton*> items = Find<QGroupBox>(r.Group)->findChildren<QRadioButton*>();
    // Fatal, since both buttons are taken by index: the second sets the option, the first clears
    // it.
    ASSERT_EQ(items.size(), 2) << r.Group;
    items[1]->click();
    EXPECT_TRUE(*r.Option) << r.Group;
    items[0]->click();
    EXPECT_FALSE(*r.Option) << r.Group;
  }
}

TEST_F(TSMainFormPlotPagesTest, TheYBusTabShowsTheEnginesAdmittanceMatrix) {
  form_->SelectStep(form_->Page("tabSheetYBus"));
  TKyTSYBusGrid& grid = form_->YBusGrid();
  // No simulation has run in this test, so opening the page is enough to get a row for each of the
  // nine buses.
  ASSERT_EQ(grid.RecordCount(), 9);
  const auto& rows = Ps.TSSolution().YBusRows();
  ASSERT_EQ(rows.size(), 9U);
  // Bus 1 reaches bus 4 through the step-up transformer alone (x = 0.0576, r = 0 as read):
  // the entry is -1 / (r + j x) of the stored branch, whose r is kept at its floor of 1e-7,
  // so G is about -3.0e-5 rather than 0.
  const TTSBusObject* bus1 = nullptr;
  for (const auto& row : rows)
    if (row->GetBus()->GetBusNum() == 1) bus1 = row.get();
  ASSERT_NE(bus1, nullptr);
  // Matrix columns are counted from 1 in the order of the rows, so the column is the row's index
  // plus one and not the bus number. The row is found again below by subtracting one.
  int column4 = 0;
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k]->GetBus()->GetBusNum() == 4) column4 = static_cast<int>(k) + 1;
  const TTSYbsObject* entry = bus1->FindEntry(column4);
  ASSERT_NE(entry, nullptr);
  const TTRLine* branch = bus1->GetBus()->FindBranch(rows[static_cast<std::size_t>(column4 - 1)]->GetBus(), "1");
  ASSERT_NE(branch, nullptr);
  const double r = branch->GetR();
  const double x = branch->GetX();
  EXPECT_GT(r, 0.0);
  // The entry -1 / (r + j x) is (-r + j x) / (r * r + x * x), so G is negative and B positive.
  // With x = 0.0576, B comes to about 17.36.
  EXPECT_NEAR(entry->G, -r / (r * r + x * x), 1e-9);
  EXPECT_NEAR(entry->B, x / (r * r + x * x), 1e-9);
  // One "G+jB" column per bus, headed by its number.
  int matrixColumns = 0;
  for (int col = 1; col < grid.ColCount(); ++col)
    if (WideToUTF8(grid.GetColHeader(col)).rfind("Bus ", 0) == 0) ++matrixColumns;
  EXPECT_EQ(matrixColumns, 9);
  // The matrix columns are the last nine of the grid, so ColCount() - 9 is the column of the first
  // row's bus.
  EXPECT_EQ(WideToUTF8(grid.GetColHeader(grid.ColCount() - 9)), "Bus " + IntToStrWidth(rows[0]->GetBus()->GetBusNum(), 5));
}

// Damaged Y-bus output is refused whole, naming what is wrong.
TEST_F(TSMainFormPlotPagesTest, ADamagedYBusIsRefused) {
  // Writes a small Y-bus stream with the counts and the column number under the caller's control.
  // At most two buses and two rows are written whatever n and m say, so a large count promises
  // data that is not there, and a negative one writes no buses at all.
  const auto stream = [this](std::int32_t n, std::int32_t m, std::int32_t column) {
    auto s = std::make_unique<TKyMemoryStream>();
    s->WriteValue(std::int32_t{0});
    s->WriteValue(n);
    const std::uint8_t unused[16] = {};
    for (std::int32_t i = 1; i <= std::min(n, 2); ++i) {
      s->WriteValue(Ps.GetBus(i)->GetBusNum());
      s->WriteExact(unused, sizeof unused);
    }
    s->WriteValue(m);
    s->WriteValue(std::uint8_t{1});
    for (std::int32_t i = 0; i < std::min(m, 2); ++i) {
      s->WriteValue(column);
      s->WriteValue(1.5);
      s->WriteValue(-2.5);
      s->WriteValue(std::int32_t{0});
    }
    // Writing leaves the position at the end; the reader has to start from the beginning.
    s->SetPosition(0);
    return s;
  };
  // The good stream comes first, so the refused ones after it also show that its two rows do not
  // stay behind.
  const struct {
    std::int32_t N, M, Column;
    const char* Error;  // empty: read
  } rows[] = {{2, 2, 1, ""},
              {1000000, 2, 1, "more than the stream holds"},
              {-1, 0, 1, "more than the stream holds"},
              {2, 3, 1, "has 3 rows for 2 buses"},
              {2, 2, 3, "names column 3 of 2"}};
  TTSSolution& solution = Ps.TSSolution();
  for (const auto& r : rows) {
    std::string error;
    const bool ok = solution.ReadYBus(*stream(r.N, r.M, r.Column), error);
    EXPECT_EQ(ok, std::string(r.Error).empty()) << r.Error;
    // For the good row this holds by itself, as an empty text is found at position 0 of any
    // string; the check above is the one that counts there.
    EXPECT_NE(error.find(r.Error), std::string::npos) << error;
    // A refused stream leaves no rows, neither those read before the error nor those of the
    // previous read.
    EXPECT_EQ(solution.YBusRows().size(), ok ? 2U : 0U);
  }
}

TEST_F(TSMainFormPlotPagesTest, TheValidationGridsListTheMessagesAndOpenAGeneratorsModel) {
  TTSSolution& solution = Ps.TSSolution();
  TGen* gen = Ps.GetGen(1);
  TTSGenericObject* machine = gen->TSModels().Machines.GetActiveModel();
  ASSERT_NE(machine, nullptr);
  solution.Errors().clear();
  // One row belongs to the machine's model record and one to the generator itself, to tell apart
  // what opening each of them does.
  AddValidationRow(solution.Errors(), machine, "a machine message");
  AddValidationRow(solution.Errors(), gen, "a generator message");
  form_->RefreshValidationPage();
  TKyTSValidationGrid& errors = form_->ValidationGrid(0);
  ASSERT_EQ(errors.RecordCount(), 2);
  EXPECT_EQ(errors.PasteID(), "Transient Stability Validation");
  int opened = 0;
  // The runner takes the place of the dialog's own modal loop: it counts the dialog, checks which
  // one it is and answers as Cancel would, so the test does not wait for a user.
  const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    ++opened;
    EXPECT_EQ(dialog.objectName().toStdString(), "GenTSOptions");
    return static_cast<int>(QDialog::Rejected);
  });
  for (int row = 1; row <= 2; ++row) {
    // The dialog is chosen from the record of the current row, so the cell is set before the call.
    errors.SetCurrentCell(1, row);
    errors.DoShowDialog();
  }
  // The former runner is restored because the one above refers to the local counter, which ends
  // with the test.
  SetModalRunner(former);
  // Only the model record's row opens the generator's dialog.
  EXPECT_EQ(opened, 1);
}

}  // namespace ts_main_form_plot_pages_test
}  // namespace ky
