/*
 * Converts plot settings between their integer values and the texts users see, in both directions,
 * and gives the next value when a setting is toggled. Each of the three public functions switches
 * on the setting, so a new setting needs a case in each. Reading is looser than showing: it mostly
 * looks at the first letter or two, so abbreviations and any letter case work. The functions keep
 * no state; the symbol table serves both the texts and the toggle order, while the symbol parser
 * repeats its values in code.
 */
#include "plots/PlotFieldTexts.h"

#include <array>

#include "foundation/StringClass.h"
#include "objects/SortDirection.h"

namespace ky {

namespace {

// Pairs a stored symbol value with its text. The values have gaps, so a symbol is looked up by
// value and never used as an index.
struct TSymbolName {
  int Value;
  const char* Text;
};

// In alphabetical order, which is also the toggle cycle.
constexpr std::array<TSymbolName, 9> kSymbols = {{{1, "Circle"},
                                                  {7, "Diamond"},
                                                  {3, "DownTriangle"},
                                                  {12, "Hexagon"},
                                                  {10, "LeftTriangle"},
                                                  {0, "Rectangle"},
                                                  {11, "RightTriangle"},
                                                  {8, "SmallDot"},
                                                  {2, "Triangle"}}};

// The position in the list is the value, so the texts must stay in value order. A negative or too
// large value gives an empty text.
const char* FromTable(std::initializer_list<const char*> texts, int value) {
  if (value < 0 || static_cast<std::size_t>(value) >= texts.size()) return "";
  return texts.begin()[value];
}

int ParseDashStyle(const std::string& t) {
  if (t.empty()) return 0;
  switch (t[0]) {
    case '0':
    case 'S':
      return 0;
    case '1':
      return 1;
    case '2':
      return 2;
    case '3':
      return 3;
    case '4':
      return 4;
    default:
      break;
  }
  // Whole names are compared before the prefixes, because "DASH DOT" also starts with "DA" and
  // would otherwise be read as 1 instead of 3.
  if (t == "DASH") return 1;
  if (t == "DOT") return 2;
  if (t == "DASH DOT") return 3;
  if (t == "DASH DOT DOT") return 4;
  if (t.starts_with("DA")) return 1;
  if (t.starts_with("DO")) return 2;
  return 0;
}

int ParseSymbol(const std::string& t) {
  if (t.empty()) return 1;
  const char second = t.size() > 1 ? t[1] : '\0';
  switch (t[0]) {
    case 'D':
      // The second letter separates names with the same initial: "DOWNTRIANGLE" gives 3 and
      // "DIAMOND" 7, just as "RIGHTTRIANGLE" gives 11 and "RECTANGLE" 0 below.
      return second == 'O' ? 3 : 7;
    case 'H':
      return 12;
    case 'L':
      return 10;
    case 'R':
      return second == 'I' ? 11 : 0;
    case 'S':
      return 8;
    case 'T':
      return 2;
    default:
      return 1;
  }
}

}  // namespace

std::string KyPlotSettingText(TKyPlotSetting setting, int value) {
  switch (setting) {
    case TKyPlotSetting::Style:
      return value == 0 ? "Point" : "Line";
    case TKyPlotSetting::DashStyle:
      return FromTable({"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"}, value);
    case TKyPlotSetting::Stairs:
      return FromTable({"No", "Stair", "InvStair"}, value);
    case TKyPlotSetting::SymbolType:
      for (const TSymbolName& s : kSymbols)
        if (s.Value == value) return s.Text;
      return "";
    case TKyPlotSetting::AutoShow:
      return FromTable({"Completion", "OnRun", "Manual"}, value);
    case TKyPlotSetting::TileMode:
      return FromTable({"Right then Down", "Down then Right", "None"}, value);
    case TKyPlotSetting::SortOrder:
      return value >= 0 && value <= 255 ? std::string(KySortDirectionText(static_cast<std::uint8_t>(value)))
                                        : std::string();
  }
  return "";
}

int KyParsePlotSetting(TKyPlotSetting setting, std::string_view text) {
  const std::string t = AsciiUpperText(TrimBlankView(text));
  const char first = t.empty() ? '\0' : t[0];
  switch (setting) {
    case TKyPlotSetting::Style:
      return first == 'P' ? 0 : 1;
    case TKyPlotSetting::DashStyle:
      return ParseDashStyle(t);
    case TKyPlotSetting::Stairs:
      return first == 'I' ? 2 : first == 'S' ? 1 : 0;
    case TKyPlotSetting::SymbolType:
      return ParseSymbol(t);
    case TKyPlotSetting::AutoShow:
      return first == 'M' ? 2 : first == 'O' ? 1 : 0;
    case TKyPlotSetting::TileMode:
      return first == 'D' ? 1 : first == 'N' ? 2 : 0;
    case TKyPlotSetting::SortOrder:
      // Two independent parts are added: descending order counts 1 and absolute values count 2, so
      // "High To Low ABS" gives 1 + 2 = 3.
      return (first == 'H' ? 1 : 0) + (t.find("ABS") != std::string::npos ? 2 : 0);
  }
  return 0;
}

int KyNextPlotSetting(TKyPlotSetting setting, int value) {
  switch (setting) {
    case TKyPlotSetting::Style:
      return value == 0 ? 1 : 0;
    case TKyPlotSetting::DashStyle:
      return value >= 0 && value < 4 ? value + 1 : 0;
    case TKyPlotSetting::Stairs:
    case TKyPlotSetting::AutoShow:
    case TKyPlotSetting::TileMode:
      return value >= 0 && value < 2 ? value + 1 : 0;
    case TKyPlotSetting::SymbolType:
      // Steps by table position, not by value: Rectangle (0) goes to RightTriangle (11), and
      // Triangle (2), the last entry, wraps round to Circle (1).
      for (std::size_t i = 0; i < kSymbols.size(); ++i)
        if (kSymbols[i].Value == value) return kSymbols[(i + 1) % kSymbols.size()].Value;
      return 1;  // an unnamed value goes to Circle
    case TKyPlotSetting::SortOrder:
      return value;
  }
  return value;
}

}  // namespace ky
