// The pie chart and gauge style: a screen object style with the settings of bar gauges
// (fixed width/size ratio, limit labels, overhangs above and below the limits, how the fill
// and its percent are computed, when the value is printed).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "oneline/ScreenObjectStyle.h"

namespace ky {

class TKyPieChartGaugeStyle : public TScreenObjectStyle {
 public:
  TKyPieChartGaugeStyle(std::string_view name, bool isDefault);
  // The screen-style fields and every gauge field, the value display included, come from the
  // source. Without a source every field takes its default.
  TKyPieChartGaugeStyle(std::string_view name, const TKyPieChartGaugeStyle* source);

  void SetDefaults() override;

  bool GaugeUseFixedWidthSizeRatio = true;
  float GaugeFixedWidthSizeRatio = 0.25f;
  bool GaugeShowLabels = true;
  bool GaugeShowLabelUnits = true;
  std::uint8_t GaugeTotalDigits = 8;
  std::uint8_t GaugeDigitsROD = 2;
  // Fractions of the span.
  float GaugePercentOverHangTop = 0.1f;
  float GaugePercentOverHangBottom = 0.1f;
  // 0 from the deadband, 1 from the bottom.
  std::uint8_t GaugeFillOption = 0;
  bool GaugeUseAbsPercent = false;
  bool GaugeIgnoreDeadband = false;
  bool GaugeOverrideLowLimitWithZero = false;
  // 0 never, 1 always, 2 when violating a warning or limit value.
  std::uint8_t GaugeShowValue = 0;
  bool GaugeSuppressValue = false;
  // False the value, true the percent.
  bool GaugeShowValueType = false;

 private:
  void SetGaugeDefaults();
};

// The style list of a window whose styles are pie chart and gauge styles.
class TKyPieChartGaugeStyleVector : public TScreenObjectStyleVector {
 public:
  std::unique_ptr<TScreenObjectStyle> CreateStyle(std::string_view name, bool isDefault) const override;
  TKyPieChartGaugeStyle* FindPieStyle(std::string_view name) const {
    return dynamic_cast<TKyPieChartGaugeStyle*>(FindByName(name));
  }
};

}  // namespace ky
