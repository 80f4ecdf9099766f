// The texts of the plot definitions' enumerated settings: how each value is shown, how a
// text (from a grid, an auxiliary file or a script) is read, and the value a toggle moves
// to. Reading never fails: a text that names nothing gives the setting's fallback value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ky {

enum class TKyPlotSetting : std::uint8_t {
  Style,      // 1 "Line", 0 "Point"
  DashStyle,  // "Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"
  Stairs,     // "No", "Stair", "InvStair"
  SymbolType, // chart point styles 0-3, 7, 8, 10-12
  AutoShow,   // "Completion", "OnRun", "Manual"
  TileMode,   // "Right then Down", "Down then Right", "None"
  SortOrder,  // "Low To High", "High To Low", "Low To High ABS", "High To Low ABS"
};

// The value's text; empty for a value without one.
std::string KyPlotSettingText(TKyPlotSetting setting, int value);
// The value a text gives (trimmed and upper-cased first).
int KyParsePlotSetting(TKyPlotSetting setting, std::string_view text);
// The next value of the toggle cycle; the sort order does not cycle (the value itself).
int KyNextPlotSetting(TKyPlotSetting setting, int value);

}  // namespace ky
