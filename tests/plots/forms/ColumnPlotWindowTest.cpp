// The column plot window offscreen over the bus grid of the nine-bus case: options from the
// grid's columns, a replot against the row numbers, a column with too few points reported,
// the text of the style cell and saving the points as text.
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QXYSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/OPFSystem.h"
#include "plots/NineBusCase.h"
#include "grids/CaseElementGrids.h"
#include "grids/ColumnPlotHook.h"
#include "grids/forms/KyStringGridView.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/forms/ManagedWindows.h"
#include "oneline/forms/OnelineWidget.h"
#include "plots/forms/ChartWindow.h"
#include "plots/forms/ColumnPlotWindow.h"
#include "plots/grids/GridColumnPlotSource.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Two rows of data: the second column has one valid value only.
class TTwoPointGrid : public TColumnPlotSource {
 public:
  int ColumnCount() const override { return 3; }
  int RowCount() const override { return 4; }
  int ColumnKind(int) const override { return 0; }
  std::uint16_t ColumnField(int) const override { return 0; }
  std::string ColumnHeader(int col) const override { return col == 0 ? "None" : col == 1 ? "Good" : "Sparse"; }
  std::string ColumnFieldName(int) const override { return {}; }
  int SelectionLeft() const override { return 1; }
  int SelectionRight() const override { return 2; }
  int CurrentColumn() const override { return 1; }
  std::optional<double> CellValue(int col, int row) const override {
    if (col == 2 && row != 2) return std::nullopt;
    return col == 0 ? row : row * 1.5;
  }
};

// A time-point grid: row numbers, the date and the hour (together hours 10:00, 11:00 and
// 12:00 of one day) and one value column.
class TTimeGrid : public TColumnPlotSource {
 public:
  static constexpr double kDay = 46000;  // 9 December 2025
  int ColumnCount() const override { return 4; }
  int RowCount() const override { return 4; }
  int ColumnKind(int col) const override { return col == 2 ? 3 : 0; }
  std::uint16_t ColumnField(int col) const override { return col == 1 ? KyFieldDate : col == 2 ? KyFieldHour : 0; }
  std::string ColumnHeader(int col) const override {
    static const char* kHeaders[] = {"None", "Date", "Hour", "Load"};
    return kHeaders[col];
  }
  std::string ColumnFieldName(int) const override { return {}; }
  int SelectionLeft() const override { return 3; }
  int SelectionRight() const override { return 3; }
  int CurrentColumn() const override { return 3; }
  std::optional<double> CellValue(int col, int row) const override {
    if (col == 0) return row;
    if (col == 1) return kDay + (9 + row) / 24.0;
    return 100.0 + row;
  }
};

class ColumnPlotWindowTest : public testing::FormsTest {
 protected:
  test::TProgramCaptions captions_;
};

TEST_F(ColumnPlotWindowTest, ABusGridIsPlottedAgainstItsRowNumbers) {
  TOPFSystem ps("Nine");
  ASSERT_TRUE(test::ReadNineBusCase(ps));
  TKyBusStringGrid grid(&ps);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RowCount(), 10);
  TfrmSGPlot window(std::make_unique<TGridColumnPlotSource>(grid), "Bus Column Plot", 0, false);
  window.FillOptions(TakesAllColumns(grid.ColCount()));
  ASSERT_FALSE(window.Options().empty());
  EXPECT_EQ(window.Options()[0].Name, "Sort Number");
  EXPECT_FALSE(window.FillAllButton->isVisibleTo(&window));
  // Plot the first two numeric columns after the row numbers.
  int plotted = 0;
  for (TPlotLineOption& option : window.Options()) option.Plot = option.Name != "Sort Number" && plotted++ < 2;
  window.XVars->setCurrentIndex(0);
  window.Replot();
  ASSERT_EQ(window.Plotted().size(), 2U);
  const auto& points = window.Plotted()[0].second;
  ASSERT_EQ(points.size(), 9U);
  EXPECT_EQ(points.front().first, 1);
  EXPECT_EQ(points.back().first, 9);
  EXPECT_EQ(window.Chart()->title(), "Bus Variables");
  window.show();
  window.grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_column_plot.png").string()));

  const fs::path text = dir_ / "buses";
  ASSERT_EQ(window.SaveAs(text.string(), KyColumnPlotSaveText), text.string() + ".txt");
  std::ifstream in(text.string() + ".txt");
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(contents.str().rfind(window.Plotted()[0].first + "\nSort Number\t", 0), 0U);
  // The vector save draws the chart with its title as text.
  ASSERT_EQ(window.SaveAs(text.string(), KyChartSaveVector), text.string() + ".svg");
  std::ifstream drawing(text.string() + ".svg");
  std::stringstream svg;
  svg << drawing.rdbuf();
  EXPECT_NE(svg.str().find(">Bus Variables</text>"), std::string::npos);
  // Copy puts the same drawing on the clipboard, with an image beside it.
  window.CopyChart();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->data("image/svg+xml").contains(">Bus Variables</text>"));
  EXPECT_TRUE(copied->hasImage());
}

// The option grid in its default layout: row numbers, the fields' headers with the caption
// file's caption and description as hints, each column at least its default width; a width
// the user gave outlives an edit of the options.
TEST_F(ColumnPlotWindowTest, TheOptionGridStartsInItsDefaultLayout) {
  TfrmSGPlot window(std::make_unique<TTwoPointGrid>(), "Two Points", 0, false);
  window.FillOptions(true);
  QTableWidget* grid = window.OptionGrid;
  const std::vector<TLineOptionGridColumn> layout = LineOptionGridLayout(false);
  ASSERT_EQ(grid->columnCount() + 1, static_cast<int>(layout.size()));
  EXPECT_TRUE(layout.front().Field.empty());
  EXPECT_FALSE(grid->verticalHeader()->isHidden());
  EXPECT_GE(grid->verticalHeader()->minimumWidth(), layout.front().Width);
  for (int col = 0; col < grid->columnCount(); ++col) {
    const TLineOptionGridColumn& column = layout[static_cast<std::size_t>(col) + 1];
    SCOPED_TRACE(column.Field);
    EXPECT_EQ(grid->horizontalHeaderItem(col)->text().toStdString(), LineOptionHeader(column.Field));
    EXPECT_TRUE(grid->horizontalHeaderItem(col)->toolTip().endsWith(
        QString::fromStdU16String(LineOptionFieldDescription(column.Field))));
    EXPECT_GE(grid->columnWidth(col), column.Width);
  }
  EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Style");
  EXPECT_TRUE(grid->horizontalHeaderItem(4)->toolTip().startsWith("Line Style\n"));
  grid->setColumnWidth(0, 300);
  grid->item(1, 4)->setText("Dot");
  EXPECT_EQ(window.Options()[1].Style, 2);
  EXPECT_EQ(grid->columnWidth(0), 300);
}

TEST_F(ColumnPlotWindowTest, AColumnWithFewerThanTwoPointsIsReportedAndLeftOut) {
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  TfrmSGPlot window(std::make_unique<TTwoPointGrid>(), "Test Column Plot", 0, false);
  window.FillOptions(true);
  window.Replot();
  ASSERT_EQ(window.Plotted().size(), 1U);
  EXPECT_EQ(window.Plotted()[0].first, "Good");
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink.boxes[0].Text).rfind("Sparse ", 0), 0U);
  // A style typed into the grid is read as a style; a text that is none changes nothing.
  QTableWidget* grid = window.OptionGrid;
  grid->item(1, 4)->setText("DASH DOT");
  EXPECT_EQ(window.Options()[1].Style, 3);
  grid->item(1, 4)->setText("Dashed");
  EXPECT_EQ(window.Options()[1].Style, 3);
  EXPECT_EQ(grid->item(1, 4)->text(), "Dash Dot");
  SetKyMessageSink(nullptr);
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

TEST_F(ColumnPlotWindowTest, ThePlotColumnsCommandOpensAWindowThatClosesWithTheGridsView) {
  TOPFSystem ps("Nine");
  ASSERT_TRUE(test::ReadNineBusCase(ps));
  TKyBusStringGrid grid(&ps);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  // The grid's column plot settings: plotted against its third choice, field names listed.
  grid.ColumnPlotXColumn = 2;
  grid.ColumnPlotFieldNames = true;
  RegisterColumnPlotWindow();
  OpenColumnPlot(grid);  // no view: a script run opens nothing
  auto* view = new TKyStringGridView(grid);
  grid.SetView(view);
  OpenColumnPlot(grid);
  std::vector<TfrmSGPlot*> windows;
  for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* plot = dynamic_cast<TfrmSGPlot*>(child)) windows.push_back(plot);
  ASSERT_EQ(windows.size(), 1U);
  QPointer<TfrmSGPlot> window = windows[0];
  EXPECT_TRUE(window->windowTitle().endsWith("Column Plot"));
  ASSERT_GT(window->Options().size(), 2U);
  EXPECT_EQ(window->XVars->currentIndex(), 2);
  QTableWidget* options = window->OptionGrid;
  ASSERT_EQ(options->columnCount(), 7);
  EXPECT_EQ(options->horizontalHeaderItem(1)->text(), "Field");
  EXPECT_EQ(options->horizontalHeaderItem(2)->text(), "Plot?");
  const TPlotLineOption& option = window->Options()[1];
  EXPECT_FALSE(option.FieldName.empty());
  EXPECT_EQ(options->item(1, 1)->text().toStdString(), option.FieldName);
  EXPECT_FALSE(options->item(1, 1)->flags() & Qt::ItemIsEditable);
  options->item(1, 5)->setText("dot");  // the style column, one further right
  EXPECT_EQ(window->Options()[1].Style, 2);
  window->grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_column_plot_fields.png").string()));
  grid.SetView(nullptr);
  delete view;
  EXPECT_TRUE(window.isNull());
  KyColumnPlotOpener() = nullptr;
}

// A time-point grid plotted against "DateTime": the axis is labelled with dates and times,
// the date and time pickers show the limits, and a 24 hour automatic window ending at 12:00
// starts at 13:00 of the day before. Another x variable brings the number axis back.
TEST_F(ColumnPlotWindowTest, TheAutomaticWindowOfADateTimePlotShowsInThePickers) {
  TfrmSGPlot window(std::make_unique<TTimeGrid>(), "Hourly Column Plot", -1, true);
  window.FillOptions(true);
  ASSERT_EQ(window.XVars->currentText(), "DateTime");
  ASSERT_EQ(window.OldVars->count(), 3);
  EXPECT_FALSE(window.OldVars->item(1)->flags() & Qt::ItemIsEnabled);  // "DateTime" cannot be checked
  EXPECT_EQ(window.OldVars->item(2)->checkState(), Qt::Checked);
  window.Replot();
  ASSERT_EQ(window.Plotted().size(), 1U);
  EXPECT_FALSE(window.TimePanel->isHidden());
  const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(TTimeGrid::kDay));
  EXPECT_EQ(window.XMaxDate->date(), day);
  EXPECT_EQ(window.XMaxHour->time(), QTime(12, 0));
  EXPECT_EQ(window.XMinHour->time(), QTime(10, 0));

  window.WindowHours->setValue(24);
  window.AutoWindow->click();
  EXPECT_FALSE(window.XMinAuto->isEnabled());
  window.Replot();
  EXPECT_EQ(window.XMaxHour->time(), QTime(12, 0));
  EXPECT_EQ(window.XMinDate->date(), day.addDays(-1));
  EXPECT_EQ(window.XMinHour->time(), QTime(13, 0));
  EXPECT_NEAR(window.XLimit(false), TTimeGrid::kDay - 11 / 24.0, 1e-6);
  ASSERT_EQ(window.Chart()->axes(Qt::Horizontal).size(), 1);
  const auto* timeAxis = qobject_cast<QDateTimeAxis*>(window.Chart()->axes(Qt::Horizontal)[0]);
  ASSERT_NE(timeAxis, nullptr);
  EXPECT_EQ(timeAxis->min(), QDateTime(day.addDays(-1), QTime(13, 0)));
  EXPECT_EQ(timeAxis->max(), QDateTime(day, QTime(12, 0)));
  EXPECT_EQ(timeAxis->titleText(), "DateTime");
  const auto* line = qobject_cast<QXYSeries*>(window.Chart()->series().value(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(std::llround(line->at(0).x())), QDateTime(day, QTime(10, 0)));

  // A typed lower limit through the pickers unticks its automatic box and is applied.
  window.AutoWindow->click();
  window.XMinHour->setTime(QTime(11, 0));
  window.XMinDate->setDate(day);
  EXPECT_FALSE(window.XMinAuto->isChecked());
  window.PlotButton->click();
  EXPECT_NEAR(window.XLimit(false), TTimeGrid::kDay + 11 / 24.0, 1e-6);
  window.show();
  window.grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_column_plot_time.png").string()));

  window.XVars->setCurrentIndex(0);
  window.XMinAuto->setChecked(true);
  window.Replot();
  ASSERT_EQ(window.Chart()->axes(Qt::Horizontal).size(), 1);
  const auto* numberAxis = qobject_cast<QValueAxis*>(window.Chart()->axes(Qt::Horizontal)[0]);
  ASSERT_NE(numberAxis, nullptr);
  EXPECT_EQ(numberAxis->titleText(), "Sort Number");
  EXPECT_DOUBLE_EQ(numberAxis->min(), 1);
  EXPECT_DOUBLE_EQ(numberAxis->max(), 3);
  EXPECT_TRUE(window.TimePanel->isHidden());
  auto* pages = window.findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  for (int page : {1, 2}) {
    pages->setCurrentIndex(page);
    window.grab().save(
        QString::fromStdString((ky::test::TestFolder() / ("ky_column_plot_page" + std::to_string(page) + ".png")).string()));
  }
}

// The option grid's commands: copy gives the selected rows, paste applies by name and is
// refused with a message without the plot column, set-all applies a text or toggles.
TEST_F(ColumnPlotWindowTest, OptionGridCopyPasteAndSetAll) {
  test::TQueuedInputSink sink;
  SetKyMessageSink(&sink);
  TfrmSGPlot window(std::make_unique<TTwoPointGrid>(), "Test Column Plot", 0, false);
  window.FillOptions(true);
  ASSERT_EQ(window.Options().size(), 3U);
  QTableWidget* grid = window.OptionGrid;
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 0), true);
  const std::string copied = window.OptionsText();
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 3);
  EXPECT_NE(copied.find("\nGood\tYES\t"), std::string::npos);

  window.SetAllOptions(4, "dot");  // style of the selected rows
  EXPECT_EQ(window.Options()[0].Style, 0);
  EXPECT_EQ(window.Options()[1].Style, 2);
  EXPECT_EQ(window.Options()[2].Style, 2);
  EXPECT_EQ(grid->item(2, 4)->text(), "Dot");
  window.SetAllOptions(1, "");  // both were plotted: both off
  EXPECT_FALSE(window.Options()[1].Plot);
  EXPECT_FALSE(window.Options()[2].Plot);
  window.SetAllOptions(5, "");  // stairs step on
  EXPECT_EQ(window.Options()[1].Stairs, 1);

  sink.inputs.push_back("3");
  grid->setCurrentCell(1, 2);
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 5), true);
  window.PromptSetAll();
  EXPECT_EQ(window.Options()[1].Width, 3);
  EXPECT_EQ(window.Options()[2].Width, 3);

  EXPECT_TRUE(window.PasteOptions("Variable\tPlot?\tColor\nsparse\tYES\t255\nMissing\tYES\t1\n"));
  EXPECT_TRUE(window.Options()[2].Plot);
  EXPECT_EQ(window.Options()[2].Colour, 255);
  EXPECT_EQ(grid->item(2, 1)->text(), "YES");
  sink.boxes.clear();
  EXPECT_FALSE(window.PasteOptions("Variable\tColor\nGood\t1\n"));
  EXPECT_EQ(window.Options()[1].Colour, DefaultSeriesColour(1));
  EXPECT_EQ(sink.boxes.size(), 1U);
  SetKyMessageSink(nullptr);
}

// Embed/Release takes the window into the current diagram over the place it covers and gives
// it back as a window; without a diagram nothing happens; a window held by a diagram still
// goes with the owner whose grid it reads, and the owner's window finds it to replot it.
TEST_F(ColumnPlotWindowTest, EmbedAndReleaseMoveTheWindowIntoTheDiagramAndBack) {
  auto diagram = oneline_test::NewWindow();
  TOnelineWidget view(*diagram);
  view.resize(900, 700);
  view.show();
  QWidget holder;
  auto* owner = new QWidget(&holder);
  QPointer<TfrmSGPlot> window = new TfrmSGPlot(std::make_unique<TTimeGrid>(), "Hourly Column Plot", -1, true, owner);
  window->setWindowFlag(Qt::Window);
  window->FillOptions(true);
  window->Replot();
  window->move(view.mapToGlobal(QPoint(40, 30)));
  window->show();
  const QSize size = window->size();
  const QList<QAction*> items = window->PopupMenu->actions();
  const auto item =
      std::find_if(items.begin(), items.end(), [](const QAction* a) { return a->text() == "&Embed/Release ..."; });
  ASSERT_NE(item, items.end());

  TOnelineWidget* current = nullptr;
  window->CurrentOneline = [&] { return current; };
  (*item)->trigger();
  EXPECT_EQ(window->EmbeddingOneline(), nullptr);
  EXPECT_EQ(window->parentWidget(), owner);

  current = &view;
  (*item)->trigger();
  ASSERT_EQ(window->EmbeddingOneline(), &view);
  EXPECT_EQ(view.ManagedWindows().Count(), 1);
  // Its owner's window still finds it to replot it; the diagram does not own it.
  EXPECT_EQ(TfrmSGPlot::WindowsOwnedBy(holder), std::vector<TfrmSGPlot*>{window.data()});
  EXPECT_TRUE(TfrmSGPlot::WindowsOwnedBy(view).empty());
  EXPECT_FALSE(window->isWindow());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), QRect(QPoint(40, 30), size));
  view.grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_column_plot_embedded.png").string()));

  (*item)->trigger();
  EXPECT_EQ(window->EmbeddingOneline(), nullptr);
  EXPECT_EQ(view.ManagedWindows().Count(), 0);
  EXPECT_EQ(window->parentWidget(), owner);
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(window->isVisible());

  (*item)->trigger();
  ASSERT_EQ(window->EmbeddingOneline(), &view);
  delete owner;
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(TfrmSGPlot::WindowsOwnedBy(holder).empty());
}

// Printing puts the chart on the page and says so.
TEST_F(ColumnPlotWindowTest, PrintingTheChartWritesThePageAndReports) {
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  TfrmSGPlot window(std::make_unique<TTimeGrid>(), "Hourly Column Plot", -1, true);
  window.FillOptions(true);
  window.Replot();
  window.show();
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const fs::path pdf = dir_ / "plot.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  window.PrintChart(printer);
  EXPECT_GT(fs::file_size(pdf), 1000U);
  ASSERT_FALSE(sink.boxes.empty());
  EXPECT_FALSE(sink.boxes.back().Text.empty());
  SetKyMessageSink(nullptr);
}

}  // namespace
}  // namespace ky
