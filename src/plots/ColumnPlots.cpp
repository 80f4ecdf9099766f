// Plots of grid columns without the window (see ColumnPlots.h).
#include "plots/ColumnPlots.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

// Gives the form in which names, headers and typed values are compared, without regard to case or
// surrounding blanks. The cast to unsigned char is needed because toupper is undefined for
// negative values.
std::string Upper(std::string_view text) {
  std::string result = TrimBlank(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// Date and hour columns count as numeric whatever their kind.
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

// Values outside 1 to 4 become 0, which keeps the index in LineStyleName within its five names: 7
// shows as "Solid".
int LineStyleCode(int value) { return value >= 1 && value <= 4 ? value : 0; }

// A digit or an S decides by the first character alone, so "Solid" gives 0 and "2" gives 2. The
// dash and dot names must match in full, because they begin alike. None means unreadable, and
// PutLineOptionField then keeps the present style.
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

// Only the first letter counts: "InvStair" gives 2, "Stair" gives 1 and other text, such as "No",
// gives 0. Blank text gives none, so an empty cell does not switch stairs off.
std::optional<int> ParseStairs(std::string_view text) {
  const std::string t = Upper(text);
  if (t.empty()) return std::nullopt;
  if (t[0] == 'I') return 2;
  if (t[0] == 'S') return 1;
  return 0;
}

// The first of several equal names wins. The pointer goes into the vector and is valid only until
// that vector grows or is reordered.
TPlotLineOption* FindLineOption(std::vector<TPlotLineOption>& options, std::string_view name) {
  const std::string key = Upper(name);
  for (TPlotLineOption& option : options)
    if (Upper(option.Name) == key) return &option;
  return nullptr;
}

namespace {

// The column headers of the option grid, in the order of the field names.
const std::vector<std::string>& LineOptionHeaders() {
  // LineOptionHeader and FieldOfHeader use one index for this list and LineOptionFieldNames, so a
  // field must be added to both at the same place.
  static const std::vector<std::string> kHeaders{"Variable", "Plot?", "Field", "Pos", "Width", "Color", "Style", "Stairs"};
  return kHeaders;
}

// Empty parts in the middle are kept so that cells stay under their headers, and a carriage return
// at the end of a part is dropped, which takes care of Windows line ends. Empty text gives no
// parts at all.
std::vector<std::string> SplitText(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in{std::string(text)};
  std::string part;
  while (std::getline(in, part, separator)) {
    if (!part.empty() && part.back() == '\r') part.pop_back();
    parts.push_back(std::move(part));
  }
  // A separator at the very end leaves one more empty part.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The field name a pasted header stands for (its field name or column header); empty if none.
std::string FieldOfHeader(std::string_view header) {
  const std::string key = Upper(header);
  const auto& names = LineOptionFieldNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Upper(names[i]) == key || Upper(LineOptionHeaders()[i]) == key) return names[i];
  return {};
}

}  // namespace

const std::vector<std::string>& LineOptionFieldNames() {
  static const std::vector<std::string> kNames{"VariableName", "PLVisible", "FieldName", "PLLineNumer",
                                               "PLThickness",  "PLColor",   "PLStyle",   "PLStairs"};
  return kNames;
}

// Empty for a name that is not a line option field. The comparison is exact here, unlike the one
// for pasted headers.
std::string LineOptionHeader(std::string_view field) {
  const auto& names = LineOptionFieldNames();
  const auto at = std::find(names.begin(), names.end(), field);
  return at == names.end() ? std::string() : LineOptionHeaders()[static_cast<std::size_t>(at - names.begin())];
}

namespace {

bool IsLineOptionField(std::string_view field) {
  const auto& names = LineOptionFieldNames();
  return std::find(names.begin(), names.end(), field) != names.end();
}

}  // namespace

// Names outside the line option fields give an empty caption without asking the caption lookup.
std::u16string LineOptionFieldCaption(std::string_view field) {
  return IsLineOptionField(field) ? GetFieldCaption("PlotLineOption", field) : std::u16string();
}

std::u16string LineOptionFieldDescription(std::string_view field) {
  return IsLineOptionField(field) ? GetFieldDescription("PlotLineOption", field) : std::u16string();
}

// Widths follow from the default: with 100, the unnamed first column is 20, the variable 180, the
// stairs 120 and the others 100. The position field has no column here, though it is part of the
// copied text.
std::vector<TLineOptionGridColumn> LineOptionGridLayout(bool fieldNames, int defaultWidth) {
  std::vector<TLineOptionGridColumn> layout{{"", 20}, {"VariableName", defaultWidth + 80}};
  if (fieldNames) layout.push_back({"FieldName", defaultWidth});
  for (const char* field : {"PLVisible", "PLThickness", "PLColor", "PLStyle"}) layout.push_back({field, defaultWidth});
  layout.push_back({"PLStairs", defaultWidth + 20});
  return layout;
}

// Gives the text that LineOptionsAsText copies and PutLineOptionField reads back, such as "Dash
// Dot" for style 3. An unknown field gives empty text.
std::string LineOptionFieldText(const TPlotLineOption& option, std::string_view field) {
  if (field == "VariableName") return option.Name;
  if (field == "PLVisible") return option.Plot ? "YES" : "NO ";
  if (field == "FieldName") return option.FieldName;
  if (field == "PLLineNumer") return std::to_string(option.Position);
  if (field == "PLThickness") return std::to_string(option.Width);
  if (field == "PLColor") return std::to_string(option.Colour);
  if (field == "PLStyle") return LineStyleName(option.Style);
  if (field == "PLStairs") return StairsName(option.Stairs);
  return {};
}

// False only for fields that cannot be set, which include the variable and field names. A value
// that cannot be read as a style or stairs leaves the option as it was and still returns true.
bool PutLineOptionField(TPlotLineOption& option, std::string_view field, std::string_view text) {
  const std::string_view cut = text.substr(0, 255);
  if (field == "PLVisible") {
    // The DateTime row serves only as x axis, so its plot flag is not changed;
    // FillColumnPlotOptions starts it as false.
    if (option.Name != "DateTime") option.Plot = TextToBoolean(TrimBlank(text));
  } else if (field == "PLLineNumer") {
    // The present position is passed as the default for text that is not a number; width and
    // colour do the same.
    option.Position = ShortStrToIntDef(cut, option.Position);
  } else if (field == "PLThickness") {
    option.Width = ShortStrToIntDef(cut, option.Width);
  } else if (field == "PLColor") {
    option.Colour = ShortStrToIntDef(cut, option.Colour);
  } else if (field == "PLStyle") {
    option.Style = ParseLineStyle(text).value_or(option.Style);
  } else if (field == "PLStairs") {
    option.Stairs = ParseStairs(text).value_or(option.Stairs);
  } else {
    return false;
  }
  return true;
}

// The first line holds the field names, not the visible headers; PasteLineOptions accepts either.
std::string LineOptionsAsText(const std::vector<TPlotLineOption>& options) {
  const auto& names = LineOptionFieldNames();
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "\t" : "") + names[i];
  text += "\n";
  for (const TPlotLineOption& option : options) {
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "\t" : "") + LineOptionFieldText(option, names[i]);
    text += "\n";
  }
  return text;
}

// Changes existing options only: rows are matched by variable name, and unknown names are passed
// over. When it returns false no option has been touched and reason says why. Applied counts
// matched rows, even if none of their values changed, so a variable listed twice counts twice and
// its later row wins.
bool PasteLineOptions(std::vector<TPlotLineOption>& options, std::string_view text, int& applied,
                      std::string& reason) {
  applied = 0;
  std::vector<std::string> lines = SplitText(text, '\n');
  while (!lines.empty() && TrimBlank(lines.back()).empty()) lines.pop_back();
  if (lines.empty()) {
    reason = "Nothing to paste.";
    return false;
  }
  std::vector<std::string> fields;
  // An unknown header is kept as an empty entry, so that fields and cells still match by index.
  for (const std::string& header : SplitText(lines[0], '\t')) fields.push_back(FieldOfHeader(header));
  const auto has = [&](const char* name) { return std::find(fields.begin(), fields.end(), name) != fields.end(); };
  if (!has("VariableName") || !has("PLVisible")) {
    reason = "Pasted line options need the Variable and Plot? columns.";
    return false;
  }
  const std::size_t nameColumn =
      static_cast<std::size_t>(std::find(fields.begin(), fields.end(), "VariableName") - fields.begin());
  for (std::size_t line = 1; line < lines.size(); ++line) {
    const std::vector<std::string> cells = SplitText(lines[line], '\t');
    // A row too short to reach the variable column names no option.
    if (cells.size() <= nameColumn) continue;
    TPlotLineOption* option = FindLineOption(options, cells[nameColumn]);
    if (!option) continue;
    ++applied;
    // Short rows set only the cells they have, and cells beyond the headers are ignored. The
    // result is not needed, because the name columns are refused by design of PutLineOptionField.
    for (std::size_t i = 0; i < cells.size() && i < fields.size(); ++i)
      if (!fields[i].empty()) PutLineOptionField(*option, fields[i], cells[i]);
  }
  return true;
}

int DefaultSeriesColour(int index) {
  // Red, green, blue, yellow, fuchsia, aqua, maroon, olive, navy, purple, teal, grey.
  static constexpr std::array<int, 12> kColours{0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                                0x000080, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080};
  // The colours repeat after twelve, so index 13 is green again; a negative index counts as 0 and
  // gives red.
  return kColours[static_cast<std::size_t>(std::max(index, 0)) % kColours.size()];
}

// Offers the numeric columns of the grid, either all of them or just the x column followed by the
// selection, or by the current column when nothing is selected. With x 0 and columns 2 to 4
// selected it looks at 0, 2, 3 and 4.
TColumnPlotChoices FillColumnPlotOptions(const TColumnPlotSource& grid, bool allColumns, int xColumn,
                                         bool dateTime) {
  TColumnPlotChoices result;
  result.OffersFillAll = !allColumns;
  const int count = grid.ColumnCount();
  // An x column outside the grid falls back to column 1 with date and time, else to 0.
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
      // In the second range the x column is skipped, since the first range has already handled it:
      // x 1 with 0 to 2 selected gives 1, 0, 2. A negative column, possible when the grid has no
      // current one, is skipped before it is asked for anything.
      if (col < 0 || (r == 1 && col == x) || !Numeric(grid, col)) continue;
      std::string name = TrimBlank(grid.ColumnHeader(col));
      if (name == "None") name = "Sort Number";
      // With date and time joined, the hour column is not offered by itself; the date column
      // stands for both under the name "DateTime", which the plot flag below and
      // PutLineOptionField test for.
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
      // Names, Columns and Options grow together, so one index means the same column in all three.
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

// Collects the points of one y column against one x column. In fast mode a run of equal y values
// keeps only its ends, which draws the same line with fewer points.
TColumnSeries ColumnSeries(const TColumnPlotSource& grid, int xColumn, int yColumn, bool fastMode) {
  TColumnSeries series;
  const int rows = grid.RowCount();
  // Row 0 is skipped as the header, so at least two data rows are needed; otherwise the series
  // stays empty.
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
    // The x range is taken before y is tested, so rows with an x but no y widen it too.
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
    // Values are compared in single precision. The test for existing points keeps a first y of 0
    // from matching the starting value of previousY.
    if (!series.Points.empty() && static_cast<float>(*y) == previousY) {
      pending = true;
    } else {
      // Closes the run before the value changes: y 5, 5, 5, 7 at x 1 to 4 stores (1,5), then (3,5)
      // and (4,7) here. Without the (3,5) the line would slope from x 1 to 4.
      if (pending && havePrevious) series.Points.emplace_back(previousX, previousY);
      series.Points.emplace_back(*x, *y);
      pending = false;
    }
    previousX = static_cast<float>(*x);
    previousY = static_cast<float>(*y);
    havePrevious = true;
  }
  // A run that reaches the last row has no later change to close it, so its end is added here: y
  // 5, 5, 5 at x 1 to 3 gives (1,5) and (3,5).
  if (fastMode && lastValid && havePrevious) series.Points.emplace_back(previousX, previousY);
  return series;
}

// One plotted column names both the chart and the y axis, and none leaves both empty. With
// several, "Case Column Plot" becomes the title "Case Variables"; the 11 is the length of "Column
// Plot".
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

// "Case Records" becomes "Case Column Plot", and an identifier without "Records" gets the words
// appended. Either way the result contains "Column Plot", the text ColumnPlotTitles looks for.
std::string ColumnPlotCaption(const std::string& pasteIdentifier) {
  if (const std::size_t at = pasteIdentifier.find("Records"); at != std::string::npos)
    return pasteIdentifier.substr(0, at) + "Column Plot" + pasteIdentifier.substr(at + 7);
  return pasteIdentifier + " Column Plot";
}

}  // namespace ky
