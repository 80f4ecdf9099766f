/*
 * Checks how plot definitions become Qt charts and dock windows, and how changes travel between
 * the two. A small plot family computes sine waves, so no power system is needed. The chart tests
 * build a definition in a TKyPlotList, apply it to a TKyChart and inspect the axes, series, menus
 * and files that result; a definition edited afterwards is applied again before the chart is
 * looked at. The window tests hand whole plots to TKyPlotWindows, where deletions in the list must
 * reach the open panels by themselves, while edits to a series or to visibility are passed on by a
 * refresh call.
 */
#include "plots/forms/PlotCharts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMenu>
#include <QAction>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMainWindow>
#include <QPointer>
#include <QScatterSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "plots/forms/PlotWindows.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

// Series of this family plot a sine wave scaled by their field type.
class TWaveFamily : public TKyPlotFamily {
 public:
  // The waves are computed from the series' own fields, so the tests can add series with a null
  // object.
  bool HasObject() const override { return false; }
  // Gives 40 points at x = 0, 0.25, ..., 9.75. FieldType is the amplitude and Location shifts the
  // phase, so series with different fields draw different curves.
  std::vector<TKyPlotDataPoint> SeriesPoints(const TKyPlotSeries& s, bool symbols) const override {
    std::vector<TKyPlotDataPoint> out;
    // Symbols of a line (Style 1) keep the indices whose remainder equals the offset: with
    // SymbolEvery 6 and offset 2 these are 2, 8, ..., 38. Testing SymbolEvery > 0 first avoids a
    // remainder by zero.
    for (int i = 0; i < 40; ++i)
      if (!(symbols && s.Style == 1 && s.SymbolEvery > 0 && i % s.SymbolEvery != s.SymbolOffset))
        out.push_back({i * 0.25, s.FieldType * std::sin(i * 0.25 + s.Location)});
    return out;
  }
};

// Static storage, because the plot lists hold a pointer to the family and must not outlive it.
const TWaveFamily kWaves;

// Writes a picture for viewing when KY_FORM_IMAGES names a folder, and does nothing otherwise. The
// folder must exist already, since saving does not create it.
void SaveImage(QWidget* widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    widget->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

class PlotCharts : public ::testing::Test {
 protected:
  // A new plot comes with sub-plot 1 and one axis group, so the loop adds groups from the second
  // on. Field types count up across groups, which keeps the series apart: two groups of two get 1,
  // 2 and 3, 4. The list owns what is returned.
  TKySubPlot* SubPlotWithGroups(int groups, int seriesPerGroup = 1) {
    TKyPlot* plot = list_.AddPlot("Waves");
    TKySubPlot* sub = plot->FindSubPlot(1);
    for (int g = 2; g <= groups; ++g) sub->AddAxisGroup();
    std::uint16_t field = 1;
    for (const auto& group : sub->AxisGroups())
      for (int k = 0; k < seriesPerGroup; ++k) list_.AddSeries(group.get(), nullptr, 0, field++);
    return sub;
  }

  // Declared before host_ and so destroyed after it: charts that are children of the host go while
  // their definition still exists.
  TKyPlotList list_{nullptr, &kWaves};
  QWidget host_;
};

TEST_F(PlotCharts, AxisGroupsTakeTheLeftAxisAndCustomOnesLeftoversAreHidden) {
  TKySubPlot* sub = SubPlotWithGroups(5);
  TKyChart chart(&host_, sub);
  KyApplySubPlotToChart(*sub, chart);
  // Five groups need the left axis and four custom ones. The size is asserted because the loop
  // below indexes up to 3.
  ASSERT_EQ(chart.CustomAxes().size(), 4U);
  // Three groups later: the left axis and custom axes 0 and 1; 2 and 3 stay hidden.
  list_.DeletePlotObjects({sub->AxisGroups()[3].get(), sub->AxisGroups()[4].get()});
  KyApplySubPlotToChart(*sub, chart);
  ASSERT_EQ(chart.CustomAxes().size(), 4U);
  EXPECT_TRUE(chart.LeftAxis()->isVisible());
  const std::vector<bool> shown = {true, true, false, false};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(chart.CustomAxes()[i]->isVisible(), shown[i]) << i;
  // The series of the two deleted groups have left the chart, though the axes made for them
  // remain.
  EXPECT_EQ(chart.Chart()->series().size(), 3);
  for (QAbstractSeries* s : chart.Chart()->series()) {
    TKyPlotSeries* ps = chart.PlotSeriesOf(s);
    ASSERT_NE(ps, nullptr);
    // Group 1 uses the left axis and group n the custom axis at n - 2, so group 3 is at index 1.
    QAbstractAxis* expected = ps->AxisGroup()->Number == 1 ? chart.LeftAxis()
                                                           : chart.CustomAxes()[ps->AxisGroup()->Number - 2];
    EXPECT_TRUE(s->attachedAxes().contains(expected)) << ps->GetChartTitle();
  }
}

TEST_F(PlotCharts, SevenAxesStackSixAndLeaveTheSeventhHidden) {
  TKySubPlot* sub = SubPlotWithGroups(7);
  host_.resize(900, 500);
  TKyChart* chart = KyCreateChart(*sub, &host_);
  // Six axes are stacked: 6 for each of the five beyond the first, plus 2, makes 32.
  EXPECT_EQ(chart->AxisStack().LeftMargin, 32);
  EXPECT_TRUE(chart->LeftAxis()->isVisible());
  // The left axis takes one of the six places, so custom axes 0 to 4 are shown and index 5 waits.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(chart->CustomAxes()[i]->isVisible(), i < 5) << i;
  SaveImage(chart, "PlotChartSevenAxes");
  // Hiding the series of two groups through the legend frees two places.
  for (int g : {2, 3}) {
    // With one series per group and no symbol series, index g belongs to group g + 1, so groups 3
    // and 4 are hidden.
    QAbstractSeries* s = chart->Chart()->series()[g];
    // Emitting the marker's signal runs whatever the chart connected to it, without a real mouse
    // click.
    chart->Chart()->legend()->markers(s).front()->clicked();
  }
  EXPECT_FALSE(sub->AxisGroups()[2]->Series()[0]->Visible);  // read back into the definition
  EXPECT_TRUE(chart->CustomAxes()[5]->isVisible());
  // Seven axes less the two hidden ones leave five, so four lie beyond the first: 6 * 4 + 2 = 26.
  EXPECT_EQ(chart->AxisStack().LeftMargin, 6 * 4 + 2);
}

TEST_F(PlotCharts, SymbolSeriesAreStaggeredAndCarryEveryNthPoint) {
  TKySubPlot* sub = SubPlotWithGroups(1, 2);
  const auto& series = sub->AxisGroups()[0]->Series();
  series[0]->SymbolEvery = 4;
  series[1]->SymbolEvery = 6;
  series[1]->SymbolType = 2;
  TKyChart chart(&host_, sub);
  KyApplySubPlotToChart(*sub, chart);
  // The offsets are not set by the test: applying the sub-plot works them out and writes them into
  // the definition, so that the symbols of different lines do not fall on the same points.
  EXPECT_EQ(series[0]->SymbolOffset, 0);
  EXPECT_EQ(series[1]->SymbolOffset, 2);
  // A line is followed directly by its symbols, so index 2 is the second line and index 3 its
  // symbol series.
  ASSERT_EQ(chart.Chart()->series().size(), 4);
  auto* symbols = qobject_cast<QScatterSeries*>(chart.Chart()->series()[3]);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(symbols->name().toStdString(), series[1]->GetChartTitle() + ",POINTS");
  EXPECT_EQ(symbols->count(), 7);  // 2, 8, ..., 38
  // The first symbol is point 2, and 2 * 0.25 = 0.5.
  EXPECT_EQ(symbols->at(0).x(), 0.5);
  // A symbol series of a line has no entry of its own in the legend.
  EXPECT_FALSE(chart.Chart()->legend()->markers(symbols).front()->isVisible());
  // Hiding the line hides its symbols.
  chart.Chart()->series()[2]->setVisible(false);
  // The line was hidden directly on the chart series and not through the legend, so the axes are
  // stacked again before the symbols are checked.
  chart.StackAxes();
  EXPECT_FALSE(symbols->isVisible());
}

TEST_F(PlotCharts, AChangedTitleMakesANewChartSeriesAndTheOldOneGoes) {
  TKySubPlot* sub = SubPlotWithGroups(1, 2);
  TKyChart chart(&host_, sub);
  KyApplySubPlotToChart(*sub, chart);
  // A QPointer becomes null when its object is deleted, so these two tell a reused series from a
  // replaced one without touching freed memory.
  QPointer<QAbstractSeries> kept = chart.Chart()->series()[0];
  QPointer<QAbstractSeries> changed = chart.Chart()->series()[1];
  // The field type is part of the title, and the title is the key by which a chart series is found
  // again, so this series no longer matches its old one.
  sub->AxisGroups()[0]->Series()[1]->FieldType = 9;
  KyApplySubPlotToChart(*sub, chart);
  EXPECT_EQ(chart.Chart()->series().size(), 2);
  EXPECT_TRUE(kept);  // reused by its title
  EXPECT_FALSE(changed);
  // A series that turns from line to points leaves no line behind.
  sub->AxisGroups()[0]->Series()[0]->Style = 0;
  KyApplySubPlotToChart(*sub, chart);
  EXPECT_FALSE(kept);
  EXPECT_EQ(chart.Chart()->series().size(), 2);
  // The other series moved up to index 0 when the line was removed, and the new scatter series was
  // added behind it.
  EXPECT_NE(qobject_cast<QScatterSeries*>(chart.Chart()->series()[1]), nullptr);
}

TEST_F(PlotCharts, EveryChartSettingSurvivesApplyAndReadBack) {
  TKySubPlot* sub = SubPlotWithGroups(2, 2);
  // The settings get values unlike one another, so one that is read back into the wrong field
  // shows up in the comparisons below.
  sub->BackgroundColor = 0x203040;
  sub->Title = {true, "Voltages", 15};
  sub->Footer = {true, "Case A", 9};
  // Fractions such as 0.5, -1.5 and 12.25 are exact in binary, so they pass between float and
  // double unchanged and can be compared for equality.
  sub->HorizontalAxis = {true, true, false, 0.5f, false, -1.5f, true, false, 12.25f, true, {true, "Time", 11}};
  TKyAxis& left = sub->AxisGroups()[0]->Axis;
  left = {true, false, false, 0, true, 0, false, true, 0, false, {false, "pu", 8}};
  TKyAxis& logAxis = sub->AxisGroups()[1]->Axis;
  logAxis = {false, true, true, 0, false, 0.5f, false, false, 100, false, {true, "MW", 10}};
  TKyPlotSeries& line = *sub->AxisGroups()[0]->Series()[0];
  line.Color = 0x00FF00;
  line.DashStyle = 3;
  line.Thickness = 3;
  line.Stairs = 2;
  // A hidden series must still be in the chart, or its settings could not be read back.
  line.Visible = false;
  TKyPlotSeries& points = *sub->AxisGroups()[1]->Series()[1];
  // Drawn as points alone, so this series exercises the symbol settings where the one above
  // exercises the line settings.
  points.Style = 0;
  points.SymbolType = 12;
  points.SymbolWidth = 4;
  points.SymbolHeight = 6;
  points.Color = 0x123456;

  TKyPlotList copyList{nullptr, &kWaves};
  TKyChart chart(&host_, sub);
  KyApplySubPlotToChart(*sub, chart);
  // Read back into a blank twin of the definition.
  TKySubPlot* twin = copyList.AddPlot("Waves")->FindSubPlot(1);
  // The blank sub-plot has one group and the source two, so the second is added before
  // FindAxisGroup looks for it by number.
  twin->AddAxisGroup();
  for (const auto& g : sub->AxisGroups())
    for (const auto& s : g->Series()) {
      // The twin repeats the group, location, field type and style of each series and nothing
      // else; colours, widths and the rest have to come out of the chart.
      TKyPlotSeries* t = copyList.AddSeries(twin->FindAxisGroup(g->Number), nullptr, s->Location, s->FieldType);
      t->Style = s->Style;
    }
  chart.SetSubPlotIndex(0);
  KyReadSubPlotFromChart(*twin, chart);
  EXPECT_EQ(twin->BackgroundColor, sub->BackgroundColor);
  EXPECT_EQ(twin->Title, sub->Title);
  EXPECT_EQ(twin->Footer, sub->Footer);
  EXPECT_EQ(twin->HorizontalAxis, sub->HorizontalAxis);
  for (std::size_t g = 0; g < 2; ++g) {
    EXPECT_EQ(twin->AxisGroups()[g]->Axis, sub->AxisGroups()[g]->Axis) << g;
    for (std::size_t k = 0; k < 2; ++k) {
      const TKyPlotSeries& a = *sub->AxisGroups()[g]->Series()[k];
      const TKyPlotSeries& b = *twin->AxisGroups()[g]->Series()[k];
      EXPECT_EQ(b.Visible, a.Visible);
      EXPECT_EQ(b.Color, a.Color);
      // Lines and points are compared on the settings they are drawn with: dash, thickness and
      // stairs for a line, type and size of the symbol for points.
      if (a.Style == 1) {
        EXPECT_EQ(b.DashStyle, a.DashStyle);
        EXPECT_EQ(b.Thickness, a.Thickness);
        EXPECT_EQ(b.Stairs, a.Stairs);
      } else {
        EXPECT_EQ(b.SymbolType, a.SymbolType);
        EXPECT_EQ(b.SymbolWidth, a.SymbolWidth);
        EXPECT_EQ(b.SymbolHeight, a.SymbolHeight);
      }
    }
  }
  // Inverted stairs go up before they go across.
  auto* stairs = qobject_cast<QLineSeries*>(chart.Chart()->series()[0]);
  ASSERT_NE(stairs, nullptr);
  // Stairs put one corner into each gap between neighbours: 40 points and 39 corners make 79.
  EXPECT_EQ(stairs->count(), 79);
  // The corner keeps the x of the first point, so the step rises before it runs. Ordinary stairs
  // would keep the y instead.
  EXPECT_EQ(stairs->at(1).x(), stairs->at(0).x());
}

// Where a point of a chart series is drawn, in the view's coordinates.
QPoint ViewPointOf(TKyChart& chart, QAbstractSeries* series, int index) {
  // The series is passed along because the mapping depends on the axes it is attached to. The cast
  // holds for line and scatter series, and index must be below the point count.
  const QPointF at = chart.Chart()->mapToPosition(static_cast<QXYSeries*>(series)->at(index), series);
  // Three coordinate systems are crossed: chart item to scene, then scene to the pixels of the
  // view, which is what RightClickAt and HintAt take.
  return chart.mapFromScene(chart.Chart()->mapToScene(at));
}

TEST_F(PlotCharts, ARightClickSetsTheMenuContextAndTheHintShowsStatistics) {
  TKySubPlot* sub = SubPlotWithGroups(1, 2);
  sub->AxisGroups()[0]->Series()[1]->SymbolEvery = 4;
  host_.resize(640, 420);
  TKyChart* chart = KyCreateChart(*sub, &host_);
  // The window is shown and its events are processed so that the layout is settled before points
  // are mapped to pixels.
  host_.show();
  QApplication::processEvents();
  TKyChartMenu& menu = chart->OptionsMenu();
  EXPECT_EQ(menu.Page(), TKyChartMenu::kPanelPage);
  QAbstractSeries* line = chart->Chart()->series()[0];
  EXPECT_TRUE(chart->RightClickAt(ViewPointOf(*chart, line, 20)));
  // RightClickAt returns with the menu still open, so it is hidden before the next click.
  menu.Menu()->hide();
  EXPECT_EQ(menu.Page(), TKyChartMenu::kSeriesPage);
  EXPECT_EQ(menu.ClickedSeries(), line);
  EXPECT_TRUE(menu.SeriesInformationAction()->isEnabled());
  // Point 20 lies at x = 20 * 0.25 = 5. The series has amplitude 1 and phase 0, so y is sin(5),
  // printed as -0.958924.
  const std::string info = menu.SeriesInformation();
  // The family names no horizontal field; the Y name is the series caption.
  const std::string clicked = "Point Clicked\r\n    5 = \r\n    " + QString::number(std::sin(5.0)).toStdString() + " = BusNum";
  EXPECT_NE(info.find(clicked), std::string::npos) << info;
  // The legend: the series information is off.
  const QPointF legend = chart->Chart()->legend()->geometry().center();
  EXPECT_TRUE(chart->RightClickAt(chart->mapFromScene(chart->Chart()->mapToScene(legend))));
  menu.Menu()->hide();
  EXPECT_EQ(menu.Page(), TKyChartMenu::kLegendPage);
  EXPECT_FALSE(menu.SeriesInformationAction()->isEnabled());
  // The plotting area away from the lines opens no menu and hints at zooming.
  const QPointF corner = chart->Chart()->plotArea().topLeft() + QPointF(3, 3);
  const QPoint inside = chart->mapFromScene(chart->Chart()->mapToScene(corner));
  EXPECT_FALSE(chart->RightClickAt(inside));
  EXPECT_TRUE(chart->HintAt(inside).startsWith("To Zoom In"));
  // Over a symbol of a line, the hint is the statistics of the line.
  QAbstractSeries* symbols = chart->Chart()->series()[2];
  ASSERT_EQ(symbols->type(), QAbstractSeries::SeriesTypeScatter);
  const QString hint = chart->HintAt(ViewPointOf(*chart, symbols, 1));
  EXPECT_TRUE(hint.startsWith(chart->Chart()->series()[1]->name() + "\r\n")) << hint.toStdString();
  // The count is that of the full line. The symbol series under the pointer holds every fourth
  // point, which is 10.
  EXPECT_TRUE(hint.contains("Count: 40"));
  SaveImage(&host_, "PlotChartWithSymbols");
}

TEST_F(PlotCharts, ASavedLookIsLoadedAtEveryBuildAndABadFileIsPassedOver) {
  TKySubPlot* sub = SubPlotWithGroups(1, 1);
  TKyChart chart(&host_, sub);
  KyApplySubPlotToChart(*sub, chart);
  // The legend sits at the bottom by default, as the third chart below shows, so finding it at the
  // right proves that the file was loaded.
  chart.Chart()->legend()->setAlignment(Qt::AlignRight);
  chart.Chart()->setPlotAreaBackgroundVisible(true);
  chart.Chart()->setPlotAreaBackgroundBrush(QColor(0x20, 0x30, 0x40));
  const QString file = QDir(QString::fromStdString(ky::test::TestFolder().string())).filePath("ky_plot_look.kct");
  std::string error;
  ASSERT_TRUE(chart.SaveOptionsFile(file, error)) << error;
  // Saving also records the path in the sub-plot, and that is how the next chart built from it
  // finds the look.
  EXPECT_EQ(sub->AdvancedOptionsFile, file.toStdString());
  // A new chart of the sub-plot takes the look.
  TKyChart again(&host_, sub);
  KyApplySubPlotToChart(*sub, again);
  EXPECT_EQ(again.Chart()->legend()->alignment(), Qt::AlignRight);
  EXPECT_EQ(again.Chart()->plotAreaBackgroundBrush().color(), QColor(0x20, 0x30, 0x40));
  EXPECT_TRUE(again.OptionsFileError().empty());
  // A file of another kind is not applied; the chart is built as without one.
  sub->AdvancedOptionsFile = (QDir(QString::fromStdString(ky::test::TestFolder().string())).filePath("ky_plot_look.tee")).toStdString();
  QFile tee(QString::fromStdString(sub->AdvancedOptionsFile));
  ASSERT_TRUE(tee.open(QIODevice::WriteOnly));
  // The file exists and can be read, so the refusal below is not the one for a missing file.
  tee.write("TPF0\x01");
  tee.close();
  TKyChart third(&host_, sub);
  // A file that is refused does not stop the build: the chart keeps its default look and the
  // reason stays in OptionsFileError.
  KyApplySubPlotToChart(*sub, third);
  EXPECT_EQ(third.Chart()->legend()->alignment(), Qt::AlignBottom);
  EXPECT_NE(third.OptionsFileError().find("not a chart options file"), std::string::npos);
  // Loading the same file directly reports the refusal through the return value.
  EXPECT_FALSE(third.LoadOptionsFile(tee.fileName(), error));
  // Both files have fixed names in the test folder, so they are removed for the next run.
  QFile::remove(file);
  QFile::remove(tee.fileName());
}

// Every export format goes through a temporary file beside the target: the folder holds the
// four pictures and nothing else, and an SVG keeps the chart's title as text.
TEST_F(PlotCharts, ExportsAreWrittenWholeInEachFormat) {
  TKySubPlot* sub = SubPlotWithGroups(1, 1);
  sub->Title.Text = "Waves";
  TKyChart chart(&host_, sub);
  KyApplySubPlotToChart(*sub, chart);
  // The chart is never shown, so it is given a definite size to export.
  chart.resize(400, 300);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The format follows from the extension, as ExportTo gets nothing but the file name.
  for (const char* name : {"chart.png", "chart.jpg", "chart.pdf", "chart.svg"}) {
    EXPECT_TRUE(chart.ExportTo(dir.filePath(name))) << name;
    // A size above 100 bytes rules out a file that was created but left empty.
    EXPECT_GT(QFileInfo(dir.filePath(name)).size(), 100) << name;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
  QFile svg(dir.filePath("chart.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains(">Waves</text>"));
}

class PlotWindows : public ::testing::Test {
 protected:
  TKyPlotList list_{nullptr, &kWaves};
  // Built on list_ and declared after it, so the windows are destroyed before the list they refer
  // to.
  TKyPlotWindows windows_{list_};

  // The plot comes with its first sub-plot, so the loop adds subPlots - 1 more. Each sub-plot gets
  // two waves shifted by its number, the second with a symbol at every fifth point.
  TKyPlot* Plot(const char* name, int subPlots) {
    TKyPlot* plot = list_.AddPlot(name);
    for (int i = 1; i < subPlots; ++i) plot->AddSubPlot();
    for (const auto& sub : plot->SubPlots()) {
      sub->Title.Text = name + std::string(" ") + std::to_string(sub->Number);
      list_.AddSeries(sub->AxisGroups()[0].get(), nullptr, sub->Number, 1);
      list_.AddSeries(sub->AxisGroups()[0].get(), nullptr, sub->Number, 2)->SymbolEvery = 5;
    }
    return plot;
  }
};

TEST_F(PlotWindows, TheFirstPlotFloatsAndTheNextTabsOntoIt) {
  TKyPlot* a = Plot("Plot A", 3);
  TKyPlot* b = Plot("Plot B", 1);
  // The null entry is passed over: three entries give two panels, in the order of the plots.
  windows_.GeneratePlots(nullptr, {a, nullptr, b});
  ASSERT_EQ(windows_.Panels().size(), 2U);
  TKyPlotPanel* first = windows_.Panels()[0];
  TKyPlotPanel* second = windows_.Panels()[1];
  EXPECT_EQ(first->Plot(), a);
  EXPECT_EQ(first->Charts().size(), 3U);
  // The first takes the floating window, the second is a tab beside it.
  QMainWindow* host = windows_.HostFor(nullptr);
  EXPECT_TRUE(host->isWindow());
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(host->size(), QSize(600, 480));
  EXPECT_EQ(first->parentWidget(), host);
  EXPECT_TRUE(host->tabifiedDockWidgets(first).contains(second));
  // The first panel lies behind the second as a tab. It is raised and events are processed so that
  // its charts have their final geometry when it is read.
  first->raise();
  QApplication::processEvents();
  const std::vector<TKyChart*> charts = first->Charts();
  const QRect area = first->ChartHost()->contentsRect();
  // With three sub-plots the third spans the full width, while the first takes half the height.
  EXPECT_EQ(charts[2]->geometry().width(), area.width());
  // Halves go to the even neighbour: a height of 435 gives 217.5 and so 218, while 433 gives 216.5
  // and so 216.
  EXPECT_EQ(charts[0]->geometry().height(), KyRoundHalfEven(area.height() * 0.5));
  SaveImage(host, "PlotWindowThreeSubPlots");

  // Again for A and B while A's window is the first: the new A is the anchor, B docks on it.
  windows_.GeneratePlots(nullptr, {a, b});
  // Generating the same plots again replaces their windows, so the count stays at two and the
  // panel of A is a new object.
  ASSERT_EQ(windows_.Panels().size(), 2U);
  EXPECT_EQ(windows_.Panels()[0]->Plot(), a);
  EXPECT_NE(windows_.Panels()[0], first);
  EXPECT_TRUE(host->tabifiedDockWidgets(windows_.Panels()[0]).contains(windows_.Panels()[1]));
}

TEST_F(PlotWindows, APlotThatLostItsLastSubPlotLosesItsWindow) {
  TKyPlot* a = Plot("Plot A", 2);
  windows_.GeneratePlots(nullptr, {a});
  ASSERT_EQ(windows_.Panels().size(), 1U);
  // No call to windows_ follows the deletion, so the open panel has to learn of it from the list.
  // It drops one chart and stays, and closes when the last sub-plot goes.
  list_.DeletePlotObject(a->SubPlots()[1].get(), true);
  ASSERT_EQ(windows_.Panels().size(), 1U);
  EXPECT_EQ(windows_.Panels()[0]->Charts().size(), 1U);
  list_.DeletePlotObject(a->SubPlots()[0].get(), true);
  EXPECT_TRUE(windows_.Panels().empty());
  // Deleting a plot closes its window first.
  TKyPlot* b = Plot("Plot B", 1);
  windows_.GeneratePlots(nullptr, {b});
  ASSERT_EQ(windows_.Panels().size(), 1U);
  list_.DeletePlotObject(b, true);
  EXPECT_TRUE(windows_.Panels().empty());
}

TEST_F(PlotWindows, ASeriesEditRebuildsOnlyTheChartsOfItsSubPlot) {
  TKyPlot* a = Plot("Plot A", 2);
  windows_.GeneratePlots(nullptr, {a});
  // These pointers are taken before the refresh and used after it, so a refresh must refill the
  // existing charts and not replace the widgets.
  const std::vector<TKyChart*> charts = windows_.Panels()[0]->Charts();
  ASSERT_EQ(charts.size(), 2U);
  TKyPlotSeries* series = a->SubPlots()[1]->AxisGroups()[0]->Series()[0].get();
  // Colours hold red in the lowest byte, so 0x0000FF is red, not blue.
  series->Color = 0x0000FF;
  windows_.RefreshSubPlotCharts(a->SubPlots()[1].get());
  EXPECT_EQ(static_cast<QXYSeries*>(charts[1]->Chart()->series()[0])->color(), QColor(Qt::red));
  // The first sub-plot was not refreshed and must not have taken the new colour.
  EXPECT_NE(static_cast<QXYSeries*>(charts[0]->Chart()->series()[0])->color(), QColor(Qt::red));
  // Hiding a sub-plot re-lays the others out without rebuilding them.
  a->SubPlots()[1]->SetVisible(false);
  windows_.RefreshPlotLayout(a);
  EXPECT_FALSE(charts[1]->isVisible());
  // The chart that is left takes the full width of the panel.
  EXPECT_EQ(charts[0]->geometry().width(), windows_.Panels()[0]->ChartHost()->contentsRect().width());
}

}  // namespace
}  // namespace ky
