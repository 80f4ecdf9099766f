// The statistics a chart shows for one series (its hint and its information message).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plots/PlotModel.h"

namespace ky {

// The statistics lines of the points: count, maximum, minimum, range, average, median,
// mode, standard deviation, variance, root mean square and the correlation of X and Y.
std::vector<std::string> KySeriesStatistics(const std::vector<TKyPlotDataPoint>& points);
// The title, then each statistics line indented by four blanks (CR LF between lines).
std::string KySeriesStatisticsText(std::string_view title, const std::vector<TKyPlotDataPoint>& points);
// The statistics text, then "Point Clicked" with the point's values and the axis names.
std::string KySeriesInformationText(std::string_view statistics, std::string_view xText,
                                    std::string_view xName, std::string_view yText,
                                    std::string_view yName);

}  // namespace ky
