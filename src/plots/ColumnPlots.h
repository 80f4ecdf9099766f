// Plots of grid columns without the window: the line options of the plottable columns,
// which columns are offered, the points a column gives against the chosen horizontal
// column (with the thinning of runs in fast mode), the automatic x window and the texts of
// line styles and stairs. The grid is seen through TColumnPlotSource.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ky {

// Field ids of the date and hour columns of time-point grids.
inline constexpr std::uint16_t KyFieldDate = 774;
inline constexpr std::uint16_t KyFieldHour = 775;

// A grid with this many columns or more offers only the x column and the selected ones
// until the user asks for all.
inline constexpr int KyColumnPlotAllColumnsBelow = 5000;
// Above this many cells (rows x plotted columns) series are drawn fast, colour only.
inline constexpr long long KyColumnPlotLineModeCells = 1000000;

// Line styles 0 solid, 1 dash, 2 dot, 3 dash dot, 4 dash dot dot.
std::string LineStyleName(int code);
int LineStyleCode(int value);
// Nothing when the text names no style.
std::optional<int> ParseLineStyle(std::string_view text);
// 0 no stairs, 1 stairs, 2 inverted.
std::string StairsName(int value);
// "I..." 2, "S..." 1, any other text 0; nothing for an empty text.
std::optional<int> ParseStairs(std::string_view text);

struct TPlotLineOption {
  std::string Name;        // the column header ("Sort Number", "DateTime" for the special ones)
  std::string FieldName;
  int Column = 0;          // grid column the option was made for
  int Position = -1;
  bool Plot = true;
  int Width = 1;
  int Colour = 0;          // red + 256 green + 65536 blue
  int Style = 0;
  int Stairs = 0;
};

// The first option whose name equals the text without regard to case; null when none.
TPlotLineOption* FindLineOption(std::vector<TPlotLineOption>& options, std::string_view name);

// The option fields by variable name, in the option grid's order: "VariableName",
// "PLVisible", "FieldName", "PLLineNumer", "PLThickness", "PLColor", "PLStyle", "PLStairs".
const std::vector<std::string>& LineOptionFieldNames();
// The column header of an option field ("Variable", "Plot?", "Field", "Pos", "Width",
// "Color", "Style", "Stairs"); empty for a field that is not one.
std::string LineOptionHeader(std::string_view field);
// The caption and the description of an option field from the caption file (object type
// "PlotLineOption"); empty for a field that is not one.
std::u16string LineOptionFieldCaption(std::string_view field);
std::u16string LineOptionFieldDescription(std::string_view field);

// The option grid's default column width and its default layout: the row-number column
// (an empty field) 20 wide, the name 80 wider than the default, the field name (only for
// grids that name their columns' fields) and the plot, width, colour and style columns at
// the default, stairs 20 wider. The position column is not shown.
inline constexpr int KyLineOptionGridColumnWidth = 35;
struct TLineOptionGridColumn {
  std::string Field;
  int Width = 0;
};
std::vector<TLineOptionGridColumn> LineOptionGridLayout(bool fieldNames,
                                                         int defaultWidth = KyLineOptionGridColumnWidth);

// The text of a field as the option grid shows it; empty for a field that is not one.
std::string LineOptionFieldText(const TPlotLineOption& option, std::string_view field);
// Puts an edited text into a field: the plot flag from yes/no, numbers unchanged when the
// text is no integer, style and stairs by their names; the name and the field name are not
// editable. True when the field is an editable one.
bool PutLineOptionField(TPlotLineOption& option, std::string_view field, std::string_view text);
// The options as tab-separated text: a row of field names, then one row per option.
std::string LineOptionsAsText(const std::vector<TPlotLineOption>& options);
// Pastes tab-separated rows with a first row of field names (or column headers) onto the
// options: each row finds its option by name and never makes one. Refused (false, with the
// reason) when the "VariableName" or the "PLVisible" column is missing. Applied counts the
// rows that found an option.
bool PasteLineOptions(std::vector<TPlotLineOption>& options, std::string_view text, int& applied,
                      std::string& reason);

// What the window asks of the grid.
class TColumnPlotSource {
 public:
  virtual ~TColumnPlotSource() = default;
  virtual int ColumnCount() const = 0;
  // Rows including the header row 0.
  virtual int RowCount() const = 0;
  // The value kind of the column (below 2 and 4 are numeric).
  virtual int ColumnKind(int col) const = 0;
  virtual std::uint16_t ColumnField(int col) const = 0;
  virtual std::string ColumnHeader(int col) const = 0;
  virtual std::string ColumnFieldName(int col) const = 0;
  // The selected columns, left to right (a negative left edge: none), and the current one.
  virtual int SelectionLeft() const = 0;
  virtual int SelectionRight() const = 0;
  virtual int CurrentColumn() const = 0;
  // The value of a cell for plotting: the row number for the row-number column, date plus
  // hour (in days) for the date column of a time-point grid, else the field's number.
  virtual std::optional<double> CellValue(int col, int row) const = 0;
  // Whether the option grid lists each column's field name beside its header.
  virtual bool ShowsFieldNames() const { return false; }
};

struct TColumnPlotChoices {
  std::vector<TPlotLineOption> Options;
  std::vector<std::string> Names;   // option order
  std::vector<int> Columns;         // grid column of each name
  int XChoice = 0;                  // the item of the horizontal choice
  bool OffersFillAll = false;       // "Fill Dialog" is offered
};

// The colour of the n-th default series.
int DefaultSeriesColour(int index);

// The options from all columns or from the x column and the selected ones; XColumn is the
// plot's horizontal column (-1 none), DateTime tells a time-point grid.
TColumnPlotChoices FillColumnPlotOptions(const TColumnPlotSource& grid, bool allColumns, int xColumn,
                                         bool dateTime);
// Whether a grid of that many columns takes all of them at first.
inline bool TakesAllColumns(int columnCount) { return columnCount < KyColumnPlotAllColumnsBelow; }

using TPlotPoint = std::pair<double, double>;

struct TColumnSeries {
  std::vector<TPlotPoint> Points;
  double XMin = 0;
  double XMax = 0;
};

// The points of the y column against the x column over rows 1 .. RowCount - 1 (none for a
// grid of at most 2 rows). Fast mode keeps only the ends of runs of equal y values and
// repeats the last point once at the end.
TColumnSeries ColumnSeries(const TColumnPlotSource& grid, int xColumn, int yColumn, bool fastMode);
inline bool UsesFastMode(long long rows, long long plotted) { return rows * plotted > KyColumnPlotLineModeCells; }

// The start of the automatic x window of Hours ending at End (both in days).
inline double AutoWindowStart(double end, double hours) { return end - (hours - 1) / 24; }

// The chart title and the axis titles for the plotted names.
struct TColumnPlotTitles {
  std::string Chart;
  std::string X;
  std::string Y;
};
TColumnPlotTitles ColumnPlotTitles(const std::vector<std::string>& plotted, const std::string& xName,
                                   const std::string& caption);
// The window caption from the grid's paste identifier.
std::string ColumnPlotCaption(const std::string& pasteIdentifier);

}  // namespace ky
