/*
 * Checks the free functions that turn a plot setting's stored number into text, parse text back
 * and step to the next value. A table of loosely written texts fixes what the parser accepts, a
 * sweep sends the texts of the values 0 to 12 back through the parser, and the stepping function
 * is then followed around its cycles.
 */
#include <gtest/gtest.h>

#include "plots/PlotFieldTexts.h"

namespace ky {
namespace {

using S = TKyPlotSetting;

TEST(PlotFieldTexts, TextsReadAsTheirValues) {
  struct TCase {
    S Setting;
    const char* Text;
    int Expected;
  };
  // Letter case and a leading blank do not matter, and " P" is enough for point. Unknown text
  // falls back to a default instead of failing: dash style "4" gives 4, but "9" gives 0.
  const TCase cases[] = {
      {S::Style, "point", 0},       {S::Style, " P", 0},
      {S::Style, "", 1},            {S::Style, "Line", 1},
      {S::DashStyle, "dash dot", 3}, {S::DashStyle, "DASHED", 1},
      {S::DashStyle, "9", 0},       {S::DashStyle, "Dash Dot Dot", 4},
      {S::DashStyle, "dotted", 2},  {S::DashStyle, "", 0},
      {S::DashStyle, "Solid", 0},   {S::DashStyle, "4", 4},
      {S::Stairs, "invstair", 2},   {S::Stairs, "Stair", 1},
      {S::Stairs, "no", 0},
      {S::SymbolType, "Cross", 1},  {S::SymbolType, "", 1},
      {S::SymbolType, "DownTriangle", 3}, {S::SymbolType, "diamond", 7},
      {S::SymbolType, "RightTriangle", 11}, {S::SymbolType, "Rectangle", 0},
      {S::SymbolType, "hexagon", 12}, {S::SymbolType, "SmallDot", 8},
      {S::SymbolType, "leftTriangle", 10}, {S::SymbolType, "Triangle", 2},
      {S::AutoShow, "manual", 2},   {S::AutoShow, "OnRun", 1},
      {S::AutoShow, "x", 0},
      {S::TileMode, "down then right", 1}, {S::TileMode, "None", 2},
      {S::TileMode, "", 0},
      {S::SortOrder, "high to low abs", 3}, {S::SortOrder, "absolute", 2},
      {S::SortOrder, "", 0},        {S::SortOrder, "High To Low", 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(KyParsePlotSetting(c.Setting, c.Text), c.Expected)
        << "setting " << int(c.Setting) << ", text '" << c.Text << "'";
}

TEST(PlotFieldTexts, EveryNamedValueReadsBackAndTogglesThroughItsCycle) {
  for (S setting : {S::Style, S::DashStyle, S::Stairs, S::SymbolType, S::AutoShow,
                    S::TileMode, S::SortOrder})
    for (int value = 0; value <= 12; ++value) {
      const std::string text = KyPlotSettingText(setting, value);
      // Empty text is left out because it parses to a default, not to the value it came from.
      if (!text.empty() && !(setting == S::Style && value != 0 && value != 1)) {
        EXPECT_EQ(KyParsePlotSetting(setting, text), value) << text;
      }
    }
  // The symbol cycle is alphabetical; an unnamed value (4, cross) shows nothing and goes to
  // Circle.
  EXPECT_EQ(KyPlotSettingText(S::SymbolType, 4), "");
  EXPECT_EQ(KyNextPlotSetting(S::SymbolType, 4), 1);
  std::string cycle;
  int value = 1;
  // Nine steps from Circle (1) pass 7, 3, 12, 10, 0, 11, 8, 2 and end at 1 again.
  for (int i = 0; i < 9; ++i) {
    value = KyNextPlotSetting(S::SymbolType, value);
    cycle += KyPlotSettingText(S::SymbolType, value) + ",";
  }
  EXPECT_EQ(cycle,
            "Diamond,DownTriangle,Hexagon,LeftTriangle,Rectangle,RightTriangle,SmallDot,"
            "Triangle,Circle,");
  EXPECT_EQ(KyNextPlotSetting(S::DashStyle, 4), 0);
  EXPECT_EQ(KyNextPlotSetting(S::TileMode, 2), 0);
  EXPECT_EQ(KyNextPlotSetting(S::Style, 1), 0);
  // Unlike the settings above, the sort order has no cycle, so 2 stays 2.
  EXPECT_EQ(KyNextPlotSetting(S::SortOrder, 2), 2);
}

}  // namespace
}  // namespace ky
