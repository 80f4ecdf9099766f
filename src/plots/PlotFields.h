// The field types through which grids, auxiliary files and scripts read and write plot
// definitions.
#pragma once

#include <cstdint>

namespace ky::plot_field {

// The numbers rise down the list and none occurs twice, so a number picks out one field here. Keep
// it that way when adding a constant, since two equal numbers could not be told apart. The plot
// list takes field types as std::uint16_t as well, which limits a new number to 65535.
inline constexpr std::uint16_t SOX = 223;           // sub-plot Left (0), Right (1)
// Together with SOX this gives four positions: SOX 1 with SOY 0 is top right, SOX 0 with SOY 1 is
// bottom left.
inline constexpr std::uint16_t SOY = 224;           // sub-plot Top (0), Bottom (1)
inline constexpr std::uint16_t SOWidth = 232;       // symbol width
inline constexpr std::uint16_t ObjectType = 469;
inline constexpr std::uint16_t SOHeight = 483;      // symbol height
inline constexpr std::uint16_t SOFontSize = 488;
inline constexpr std::uint16_t WhoAmI = 499;
inline constexpr std::uint16_t VariableName = 655;
inline constexpr std::uint16_t ConditionType = 656; // sort order
inline constexpr std::uint16_t FilterName = 659;
inline constexpr std::uint16_t SymbolType = 1301;
inline constexpr std::uint16_t FileName = 1697;
inline constexpr std::uint16_t SODashed = 1708;
inline constexpr std::uint16_t PLVisible = 2681;
inline constexpr std::uint16_t PLThickness = 2683;
inline constexpr std::uint16_t PLColor = 2684;
inline constexpr std::uint16_t PLStyle = 2685;
inline constexpr std::uint16_t PLStairs = 2686;
inline constexpr std::uint16_t PlotName = 2863;
inline constexpr std::uint16_t PlotSeriesCount = 2864;
inline constexpr std::uint16_t SubPlotNum = 2873;
inline constexpr std::uint16_t AxisGroupNum = 2874;
inline constexpr std::uint16_t PLSymbolEvery = 2875;
inline constexpr std::uint16_t PLAxisVisible = 2876;
inline constexpr std::uint16_t PLInverted = 2877;
inline constexpr std::uint16_t PLLogarithmic = 2878;
inline constexpr std::uint16_t PLScaleInc = 2879;
inline constexpr std::uint16_t PLScaleAuto = 2880;
inline constexpr std::uint16_t PLScaleValue = 2881;
inline constexpr std::uint16_t PLScaleRound = 2882;
inline constexpr std::uint16_t PLCaptionVisible = 2883;
inline constexpr std::uint16_t PLCaptionText = 2884;
inline constexpr std::uint16_t PLAutoShow = 2885;
// The numbers have gaps, here from 2885 to 2905, so the fields cannot be walked by counting up
// from the first one.
inline constexpr std::uint16_t PLAutoTileSubPlots = 2905;

}  // namespace ky::plot_field
