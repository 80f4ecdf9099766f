// The column plot window offscreen over the bus grid of the nine-bus case: options from the
// grid's columns, a replot against the row numbers, a column with too few points reported,
// the text of the style cell and saving the points as text.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/OPFSystem.h"
#include "plots/NineBusCase.h"
#include "grids/CaseElementGrids.h"
#include "grids/ColumnPlotHook.h"
#include "grids/forms/KyStringGridView.h"
#include "plots/forms/ColumnPlotWindow.h"
#include "plots/grids/GridColumnPlotSource.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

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
  window.grab().save(QString::fromStdString((fs::temp_directory_path() / "ky_column_plot.png").string()));

  const fs::path text = dir_ / "buses";
  ASSERT_EQ(window.SaveAs(text.string(), KyColumnPlotSaveText), text.string() + ".txt");
  std::ifstream in(text.string() + ".txt");
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(contents.str().rfind(window.Plotted()[0].first + "\nSort Number\t", 0), 0U);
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
  EXPECT_FALSE(window->Options().empty());
  grid.SetView(nullptr);
  delete view;
  EXPECT_TRUE(window.isNull());
  KyColumnPlotOpener() = nullptr;
}

}  // namespace
}  // namespace ky
