// A chart's saved look ("advanced options"): what a sub-plot does not keep itself, in a
// small text file of "key=value" lines. A sub-plot names the file; its chart loads it at
// every build. The names come from case and auxiliary files, so reading takes only regular
// files of a bounded size and refuses values it cannot read, naming file, line and key.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

struct TKyChartTemplate {
  bool LegendVisible = true;
  std::uint8_t LegendAlignment = 0;  // 0 bottom, 1 top, 2 left, 3 right
  bool GridLinesVisible = true;      // of the bottom axis (vertical axes never show one)
  std::int32_t PlotAreaColor = -1;   // 0x00BBGGRR; -1 the chart colour
  std::string FontFamily;            // empty: the default font
  bool operator==(const TKyChartTemplate&) const = default;
};

// The first line of every template file.
inline constexpr const char* kKyChartTemplateHeader = "Korvanto chart options 1";
// Larger files are not read.
inline constexpr std::uintmax_t kKyChartTemplateMaxBytes = 64 * 1024;

std::string KyChartTemplateText(const TKyChartTemplate& look);
// False with the reason (the look untouched) for a text that is not a template.
bool KyParseChartTemplate(const std::string& text, const std::string& fileName, TKyChartTemplate& look,
                          std::string& errorText);
bool KyReadChartTemplate(const std::string& fileName, TKyChartTemplate& look, std::string& errorText);
bool KyWriteChartTemplate(const std::string& fileName, const TKyChartTemplate& look, std::string& errorText);

}  // namespace ky
