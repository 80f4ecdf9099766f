// Plots of grid columns: which columns are offered, the special row-number and date-time
// columns, the points with and without the thinning of fast mode, the automatic x window,
// titles and the line style and stairs texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plots/ColumnPlots.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Column 0 the row numbers ("None"), then numeric columns; text columns (kind 2) where set.
class TFakeGrid : public TColumnPlotSource {
 public:
  TFakeGrid(int columns, int rows) : columns_(columns), rows_(rows) {}
  int ColumnCount() const override { return columns_; }
  int RowCount() const override { return rows_; }
  int ColumnKind(int col) const override { return textColumns.count(col) ? 2 : 0; }
  std::uint16_t ColumnField(int col) const override {
    auto it = fields.find(col);
    return it == fields.end() ? 0 : it->second;
  }
  std::string ColumnHeader(int col) const override { return col == 0 ? " None " : "C" + std::to_string(col); }
  std::string ColumnFieldName(int col) const override { return "F" + std::to_string(col); }
  int SelectionLeft() const override { return selLeft; }
  int SelectionRight() const override { return selRight; }
  int CurrentColumn() const override { return current; }
  std::optional<double> CellValue(int col, int row) const override {
    if (col == 0) return row;
    auto it = values.find(col);
    if (it == values.end()) return row * 10.0 + col;
    const double v = it->second[static_cast<std::size_t>(row - 1)];
    if (v < 0) return std::nullopt;
    return v;
  }

  std::map<int, int> textColumns;
  std::map<int, std::uint16_t> fields;
  std::map<int, std::vector<double>> values;
  int selLeft = 3;
  int selRight = 4;
  int current = 3;

 private:
  int columns_;
  int rows_;
};

TEST(ColumnPlotsTest, LargeGridsOfferOnlyTheXAndTheSelectedColumns) {
  EXPECT_TRUE(TakesAllColumns(4999));
  EXPECT_FALSE(TakesAllColumns(5000));
  TFakeGrid grid(5000, 4);
  grid.textColumns[2] = 1;
  const TColumnPlotChoices all = FillColumnPlotOptions(grid, true, 0, false);
  EXPECT_EQ(all.Options.size(), 4999U);  // every numeric column
  EXPECT_FALSE(all.OffersFillAll);
  const TColumnPlotChoices some = FillColumnPlotOptions(grid, false, 0, false);
  EXPECT_TRUE(some.OffersFillAll);
  ASSERT_EQ(some.Names, (std::vector<std::string>{"Sort Number", "C3", "C4"}));
  EXPECT_EQ(some.Columns, (std::vector<int>{0, 3, 4}));
  EXPECT_FALSE(some.Options[0].Plot);
  EXPECT_TRUE(some.Options[1].Plot);
  EXPECT_TRUE(some.Options[2].Plot);
  EXPECT_EQ(some.XChoice, 0);
}

TEST(ColumnPlotsTest, TheRowNumberColumnPlotsTheRowNumbers) {
  TFakeGrid grid(3, 4);
  const TColumnSeries series = ColumnSeries(grid, 1, 0, false);
  ASSERT_EQ(series.Points.size(), 3U);
  EXPECT_EQ(series.Points[0].second, 1);
  EXPECT_EQ(series.Points[2].second, 3);
  EXPECT_EQ(series.XMin, 11);
  EXPECT_EQ(series.XMax, 31);
  EXPECT_TRUE(ColumnSeries(TFakeGrid(3, 2), 1, 0, false).Points.empty());
}

TEST(ColumnPlotsTest, DateAndHourMakeOneDateTimeChoiceThatIsNotPlotted) {
  TFakeGrid grid(5, 4);
  grid.fields[1] = KyFieldDate;
  grid.fields[2] = KyFieldHour;
  grid.selLeft = 1;
  grid.selRight = 3;
  const TColumnPlotChoices all = FillColumnPlotOptions(grid, true, -1, true);
  EXPECT_EQ(all.Names, (std::vector<std::string>{"Sort Number", "DateTime", "C3", "C4"}));
  EXPECT_FALSE(all.Options[1].Plot);
  EXPECT_TRUE(all.Options[2].Plot);
  EXPECT_EQ(all.XChoice, 1);
  // 24 hours ending at noon start at 13:00 of the day before.
  const double noon = 46000.5;
  EXPECT_NEAR(AutoWindowStart(noon, 24), 45999 + 13.0 / 24, 1e-9);
}

TEST(ColumnPlotsTest, FastModeKeepsTheEndsOfRunsOfEqualValues) {
  TFakeGrid grid(3, 5);
  grid.values[2] = {5, 5, 5, 7};
  const TColumnSeries fast = ColumnSeries(grid, 0, 2, true);
  EXPECT_EQ(fast.Points, (std::vector<TPlotPoint>{{1, 5}, {3, 5}, {4, 7}, {4, 7}}));
  EXPECT_EQ(ColumnSeries(grid, 0, 2, false).Points.size(), 4U);
  EXPECT_FALSE(UsesFastMode(1000, 1000));
  EXPECT_TRUE(UsesFastMode(1001, 1000));
  // Invalid cells give no point; one valid point is too few for a line.
  grid.values[2] = {-1, 5, -1, -1};
  EXPECT_EQ(ColumnSeries(grid, 0, 2, false).Points.size(), 1U);
}

TEST(ColumnPlotsTest, TitlesAndCaptions) {
  EXPECT_EQ(ColumnPlotCaption("Bus Records"), "Bus Column Plot");
  EXPECT_EQ(ColumnPlotCaption("Time Points"), "Time Points Column Plot");
  const auto two = ColumnPlotTitles({"A", "B"}, "X", "Bus Column Plot");
  EXPECT_EQ(two.Chart, "Bus Variables");
  EXPECT_EQ(two.Y, "Values");
  EXPECT_EQ(ColumnPlotTitles({"A", "B"}, "X", "Other").Chart, "");
  const auto one = ColumnPlotTitles({"A"}, "X", "Bus Column Plot");
  EXPECT_EQ(one.Chart, "A");
  EXPECT_EQ(one.Y, "A");
}

TEST(ColumnPlotsTest, LineStyleAndStairsTexts) {
  struct TRow {
    const char* text;
    std::optional<int> style;
  };
  for (const TRow& row : {TRow{"3", 3}, TRow{"DASH DOT", 3}, TRow{" dash dot ", 3}, TRow{"Solid", 0}, TRow{"S", 0},
                          TRow{"0", 0}, TRow{"Dashed", std::nullopt}, TRow{"", std::nullopt}})
    EXPECT_EQ(ParseLineStyle(row.text), row.style) << row.text;
  EXPECT_EQ(LineStyleName(4), "Dash Dot Dot");
  EXPECT_EQ(LineStyleName(9), "Solid");
  EXPECT_EQ(ParseStairs("inverted"), 2);
  EXPECT_EQ(ParseStairs("Stair"), 1);
  EXPECT_EQ(ParseStairs("No"), 0);
  EXPECT_EQ(ParseStairs(" "), std::nullopt);
  std::vector<TPlotLineOption> options(2);
  options[1].Name = "Sort Number";
  EXPECT_EQ(FindLineOption(options, "sort number"), &options[1]);
  EXPECT_EQ(FindLineOption(options, "other"), nullptr);
}

// The option grid's copy gives text that pastes back; a paste finds rows by name only, never
// makes options and is refused without the name or the plot column.
TEST(ColumnPlotsTest, LineOptionsCopyAndPasteByName) {
  TFakeGrid grid(4, 5);
  std::vector<TPlotLineOption> source = FillColumnPlotOptions(grid, true, 0, false).Options;
  ASSERT_EQ(source.size(), 4U);
  source[1].Plot = false;
  source[1].Style = 3;
  source[1].Stairs = 2;
  source[2].Width = 4;
  source[2].Colour = 255;
  const std::string copied = LineOptionsAsText(source);
  EXPECT_EQ(copied.substr(0, copied.find('\n')),
            "VariableName\tPLVisible\tFieldName\tPLLineNumer\tPLThickness\tPLColor\tPLStyle\tPLStairs");

  std::vector<TPlotLineOption> target = FillColumnPlotOptions(grid, true, 0, false).Options;
  int applied = 0;
  std::string reason;
  ASSERT_TRUE(PasteLineOptions(target, copied, applied, reason));
  EXPECT_EQ(applied, 4);
  EXPECT_EQ(LineOptionsAsText(target), copied);

  struct TCase {
    const char* text;
    bool accepted;
    int applied;
  };
  const TCase cases[] = {
      {"Variable\tPlot?\tStyle\r\nc2\tyes\tdash dot\r\n", true, 1},  // headers, any case, CR LF
      {"VariableName\tPLVisible\nNowhere\tNO\n", true, 0},           // no option of that name
      {"VariableName\tPLStyle\nC2\tDot\n", false, 0},                // no plot column
      {"PLVisible\tPLStyle\nNO\tDot\n", false, 0},                   // no name column
      {"", false, 0},
  };
  for (const TCase& c : cases) {
    std::vector<TPlotLineOption> options = FillColumnPlotOptions(grid, true, 0, false).Options;
    const std::string before = LineOptionsAsText(options);
    EXPECT_EQ(PasteLineOptions(options, c.text, applied, reason), c.accepted) << c.text;
    EXPECT_EQ(applied, c.applied) << c.text;
    if (c.applied == 0) {
      EXPECT_EQ(LineOptionsAsText(options), before) << c.text;
    }
    if (!c.accepted) {
      EXPECT_FALSE(reason.empty());
    }
    EXPECT_EQ(options.size(), 4U);
  }
  std::vector<TPlotLineOption> options = FillColumnPlotOptions(grid, true, 0, false).Options;
  ASSERT_TRUE(PasteLineOptions(options, cases[0].text, applied, reason));
  EXPECT_TRUE(options[2].Plot);
  EXPECT_EQ(options[2].Style, 3);
}

// Edits of single fields: numbers that are no integers and texts that are no style leave
// the field as it was; the name and the field name are not editable.
TEST(ColumnPlotsTest, EditedFieldsKeepTheirValueOnTextsThatMeanNothing) {
  TPlotLineOption option;
  option.Name = "C1";
  option.Width = 2;
  option.Style = 4;
  EXPECT_TRUE(PutLineOptionField(option, "PLThickness", "wide"));
  EXPECT_EQ(option.Width, 2);
  EXPECT_TRUE(PutLineOptionField(option, "PLThickness", "3"));
  EXPECT_EQ(option.Width, 3);
  EXPECT_TRUE(PutLineOptionField(option, "PLStyle", "Dashed"));
  EXPECT_EQ(option.Style, 4);
  EXPECT_TRUE(PutLineOptionField(option, "PLStairs", "inverted"));
  EXPECT_EQ(option.Stairs, 2);
  EXPECT_TRUE(PutLineOptionField(option, "PLStairs", ""));
  EXPECT_EQ(option.Stairs, 2);
  EXPECT_FALSE(PutLineOptionField(option, "VariableName", "Other"));
  EXPECT_EQ(option.Name, "C1");
  TPlotLineOption dateTime;
  dateTime.Name = "DateTime";
  dateTime.Plot = false;
  PutLineOptionField(dateTime, "PLVisible", "YES");
  EXPECT_FALSE(dateTime.Plot);
}

// The option grid's default layout, with and without the field name column, and the texts
// of its fields from the program's caption file.
TEST(ColumnPlotsTest, TheOptionGridLayoutAndItsFieldTexts) {
  auto layout = [](bool fieldNames, int width) {
    std::vector<std::pair<std::string, int>> columns;
    for (const TLineOptionGridColumn& c : LineOptionGridLayout(fieldNames, width)) columns.emplace_back(c.Field, c.Width);
    return columns;
  };
  using Columns = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(layout(false, KyLineOptionGridColumnWidth),
            (Columns{{"", 20}, {"VariableName", 115}, {"PLVisible", 35}, {"PLThickness", 35}, {"PLColor", 35},
                     {"PLStyle", 35}, {"PLStairs", 55}}));
  EXPECT_EQ(layout(true, 40), (Columns{{"", 20}, {"VariableName", 120}, {"FieldName", 40}, {"PLVisible", 40},
                                       {"PLThickness", 40}, {"PLColor", 40}, {"PLStyle", 40}, {"PLStairs", 60}}));

  const test::TProgramCaptions captions;
  for (const std::string& field : LineOptionFieldNames()) {
    SCOPED_TRACE(field);
    EXPECT_FALSE(LineOptionHeader(field).empty());
    // A text missing from the caption file would come back as its key.
    EXPECT_EQ(LineOptionFieldCaption(field).find(u"::"), std::u16string::npos);
    EXPECT_FALSE(LineOptionFieldDescription(field).empty());
    EXPECT_EQ(LineOptionFieldDescription(field).find(u"::"), std::u16string::npos);
  }
  EXPECT_EQ(LineOptionHeader("PLStairs"), "Stairs");
  EXPECT_EQ(LineOptionFieldCaption("PLStyle"), u"Line Style");
  EXPECT_TRUE(LineOptionHeader("BusNum").empty());
  EXPECT_TRUE(LineOptionFieldCaption("BusNum").empty());
  EXPECT_TRUE(LineOptionFieldDescription("BusNum").empty());
}

}  // namespace
}  // namespace ky
