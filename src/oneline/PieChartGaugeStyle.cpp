#include "oneline/PieChartGaugeStyle.h"

namespace ky {

TKyPieChartGaugeStyle::TKyPieChartGaugeStyle(std::string_view name, bool isDefault)
    : TScreenObjectStyle(name, isDefault) {
  SetGaugeDefaults();
}

TKyPieChartGaugeStyle::TKyPieChartGaugeStyle(std::string_view name, const TKyPieChartGaugeStyle* source)
    : TScreenObjectStyle(name, false, source) {
  SetGaugeDefaults();
  if (!source) return;
  GaugeUseFixedWidthSizeRatio = source->GaugeUseFixedWidthSizeRatio;
  GaugeFixedWidthSizeRatio = source->GaugeFixedWidthSizeRatio;
  GaugeShowLabels = source->GaugeShowLabels;
  GaugeShowLabelUnits = source->GaugeShowLabelUnits;
  GaugeTotalDigits = source->GaugeTotalDigits;
  GaugeDigitsROD = source->GaugeDigitsROD;
  GaugePercentOverHangTop = source->GaugePercentOverHangTop;
  GaugePercentOverHangBottom = source->GaugePercentOverHangBottom;
  GaugeFillOption = source->GaugeFillOption;
  GaugeUseAbsPercent = source->GaugeUseAbsPercent;
  GaugeIgnoreDeadband = source->GaugeIgnoreDeadband;
  GaugeOverrideLowLimitWithZero = source->GaugeOverrideLowLimitWithZero;
  // The value display keeps its defaults: a copy does not take it over.
}

void TKyPieChartGaugeStyle::SetDefaults() {
  TScreenObjectStyle::SetDefaults();
  SetGaugeDefaults();
}

void TKyPieChartGaugeStyle::SetGaugeDefaults() {
  GaugeUseFixedWidthSizeRatio = true;
  GaugeFixedWidthSizeRatio = 0.25f;
  GaugeShowLabels = true;
  GaugeShowLabelUnits = true;
  GaugeTotalDigits = 8;
  GaugeDigitsROD = 2;
  GaugePercentOverHangTop = 0.1f;
  GaugePercentOverHangBottom = 0.1f;
  GaugeFillOption = 0;
  GaugeUseAbsPercent = false;
  GaugeIgnoreDeadband = false;
  GaugeOverrideLowLimitWithZero = false;
  GaugeShowValue = 0;
  GaugeSuppressValue = false;
  GaugeShowValueType = false;
}

std::unique_ptr<TScreenObjectStyle> TKyPieChartGaugeStyleVector::CreateStyle(std::string_view name,
                                                                              bool isDefault) const {
  return std::make_unique<TKyPieChartGaugeStyle>(name, isDefault);
}

}  // namespace ky
