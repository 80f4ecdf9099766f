// Plots of grid columns without the window (see ColumnPlots.h).
#include "plots/ColumnPlots.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "foundation/StringClass.h"

namespace ky {

namespace {

std::string Upper(std::string_view text) {
  std::string result = TrimBlank(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool Numeric(const TColumnPlotSource& grid, int col) {
  const int kind = grid.ColumnKind(col);
  const std::uint16_t field = grid.ColumnField(col);
  return kind < 2 || kind == 4 || field == KyFieldDate || field == KyFieldHour;
}

}  // namespace

std::string LineStyleName(int code) {
  static constexpr std::array<const char*, 5> kNames{"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};
  return kNames[static_cast<std::size_t>(LineStyleCode(code))];
}

int LineStyleCode(int value) { return value >= 1 && value <= 4 ? value : 0; }

std::optional<int> ParseLineStyle(std::string_view text) {
  const std::string t = Upper(text);
  if (t.empty()) return std::nullopt;
  if (t[0] == '0' || t[0] == 'S') return 0;
  if (t[0] >= '1' && t[0] <= '4') return t[0] - '0';
  if (t == "DASH") return 1;
  if (t == "DOT") return 2;
  if (t == "DASH DOT") return 3;
  if (t == "DASH DOT DOT") return 4;
  return std::nullopt;
}

std::string StairsName(int value) {
  if (value == 1) return "Stair";
  if (value == 2) return "InvStair";
  return "No";
}

std::optional<int> ParseStairs(std::string_view text) {
  const std::string t = Upper(text);
  if (t.empty()) return std::nullopt;
  if (t[0] == 'I') return 2;
  if (t[0] == 'S') return 1;
  return 0;
}

TPlotLineOption* FindLineOption(std::vector<TPlotLineOption>& options, std::string_view name) {
  const std::string key = Upper(name);
  for (TPlotLineOption& option : options)
    if (Upper(option.Name) == key) return &option;
  return nullptr;
}

int DefaultSeriesColour(int index) {
  // Red, green, blue, yellow, fuchsia, aqua, maroon, olive, navy, purple, teal, grey.
  static constexpr std::array<int, 12> kColours{0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                                0x000080, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080};
  return kColours[static_cast<std::size_t>(std::max(index, 0)) % kColours.size()];
}

TColumnPlotChoices FillColumnPlotOptions(const TColumnPlotSource& grid, bool allColumns, int xColumn,
                                         bool dateTime) {
  TColumnPlotChoices result;
  result.OffersFillAll = !allColumns;
  const int count = grid.ColumnCount();
  const int x = xColumn >= 0 && xColumn < count ? xColumn : (dateTime ? 1 : 0);
  std::vector<std::pair<int, int>> ranges;
  if (allColumns) {
    ranges.emplace_back(0, count - 1);
  } else {
    ranges.emplace_back(x, x);
    if (grid.SelectionLeft() < 0)
      ranges.emplace_back(grid.CurrentColumn(), grid.CurrentColumn());
    else
      ranges.emplace_back(grid.SelectionLeft(), grid.SelectionRight());
  }
  const int selLeft = grid.SelectionLeft();
  const int selRight = grid.SelectionRight();
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    for (int col = ranges[r].first; col <= ranges[r].second && col < count; ++col) {
      if (col < 0 || (r == 1 && col == x) || !Numeric(grid, col)) continue;
      std::string name = TrimBlank(grid.ColumnHeader(col));
      if (name == "None") name = "Sort Number";
      if (dateTime && grid.ColumnField(col) == KyFieldHour) continue;
      if (dateTime && grid.ColumnField(col) == KyFieldDate) name = "DateTime";
      TPlotLineOption option;
      option.Name = name;
      option.Column = col;
      option.FieldName = grid.ColumnFieldName(col);
      option.Plot = (selLeft >= 0 && col >= selLeft && col <= selRight) || col == grid.CurrentColumn();
      if (name == "DateTime") option.Plot = false;  // it cannot be plotted, only chosen as x
      option.Position = col;
      option.Colour = DefaultSeriesColour(col);
      result.Names.push_back(name);
      result.Columns.push_back(col);
      result.Options.push_back(std::move(option));
    }
  }
  if (allColumns) {
    std::stable_sort(result.Options.begin(), result.Options.end(),
                     [](const TPlotLineOption& a, const TPlotLineOption& b) { return a.Position < b.Position; });
    const int n = static_cast<int>(result.Names.size());
    result.XChoice = xColumn >= 0 && xColumn < n ? xColumn : (dateTime && n > 1 ? 1 : 0);
  }
  return result;
}

TColumnSeries ColumnSeries(const TColumnPlotSource& grid, int xColumn, int yColumn, bool fastMode) {
  TColumnSeries series;
  const int rows = grid.RowCount();
  if (rows <= 2) return series;
  bool anyX = false;
  bool pending = false;
  bool havePrevious = false;
  float previousX = 0;
  float previousY = 0;
  bool lastValid = false;
  for (int row = 1; row < rows; ++row) {
    const auto x = grid.CellValue(xColumn, row);
    const auto y = grid.CellValue(yColumn, row);
    lastValid = x && y;
    if (!x) continue;
    if (!anyX) {
      series.XMin = series.XMax = *x;
      anyX = true;
    } else {
      series.XMin = std::min(series.XMin, *x);
      series.XMax = std::max(series.XMax, *x);
    }
    if (!y) continue;
    if (!fastMode) {
      series.Points.emplace_back(*x, *y);
      continue;
    }
    if (!series.Points.empty() && static_cast<float>(*y) == previousY) {
      pending = true;
    } else {
      if (pending && havePrevious) series.Points.emplace_back(previousX, previousY);
      series.Points.emplace_back(*x, *y);
      pending = false;
    }
    previousX = static_cast<float>(*x);
    previousY = static_cast<float>(*y);
    havePrevious = true;
  }
  if (fastMode && lastValid && havePrevious) series.Points.emplace_back(previousX, previousY);
  return series;
}

TColumnPlotTitles ColumnPlotTitles(const std::vector<std::string>& plotted, const std::string& xName,
                                   const std::string& caption) {
  TColumnPlotTitles titles;
  titles.X = xName;
  if (plotted.size() < 2) {
    titles.Chart = plotted.empty() ? std::string() : plotted.back();
    titles.Y = titles.Chart;
    return titles;
  }
  if (const std::size_t at = caption.find("Column Plot"); at != std::string::npos)
    titles.Chart = caption.substr(0, at) + "Variables" + caption.substr(at + 11);
  titles.Y = "Values";
  return titles;
}

std::string ColumnPlotCaption(const std::string& pasteIdentifier) {
  if (const std::size_t at = pasteIdentifier.find("Records"); at != std::string::npos)
    return pasteIdentifier.substr(0, at) + "Column Plot" + pasteIdentifier.substr(at + 7);
  return pasteIdentifier + " Column Plot";
}

}  // namespace ky
