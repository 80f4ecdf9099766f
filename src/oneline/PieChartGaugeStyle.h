// The pie chart and gauge style: a screen object style with the settings of bar gauges
// (fixed width/size ratio, limit labels, overhangs above and below the limits, how the fill
// and its percent are computed, when the value is printed).
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <string_view>
#include <vector>

#include "oneline/ScreenObjectStyle.h"

namespace ky {

class TKyPieChartGaugeStyle : public TScreenObjectStyle {
 public:
  TKyPieChartGaugeStyle(std::string_view name, bool isDefault);
  // The screen-style fields and every gauge field, the value display included, come from the
  // source. Without a source every field takes its default.
  TKyPieChartGaugeStyle(std::string_view name, const TKyPieChartGaugeStyle* source);

  // The style's type: "PieChartGaugeStyle", keyed by the name, with the screen style's fields
  // and the gauge fields, its colour map as the "ColorMap" block.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // The fill option switches between "Deadband" and "Bottom" (the yes caption names the next
  // one), the value type between "Value" and "Percent"; the flags as every flag.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // The fill option and the absolute percent do not apply while the deadband is ignored, the
  // low limit override only then.
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;

  void SetDefaults() override;
  // The screen style's record, then the gauge block (none below format index 65; the
  // layout of index 85 whenever the case version is 177 or more).
  void WriteToStream(TOnelineWriter& writer, int formatIndex, int fileVersion) const override;
  void ReadGaugeBlock(TOnelineReader& reader, std::int32_t versionCode, int fileVersion);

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

inline constexpr std::string_view KyDefaultGenStyleName = "Default_GenStyle";
inline constexpr std::string_view KyDefaultSwitchedShuntStyleName = "Default_SwitchedShuntStyle";
inline constexpr std::string_view KyDefaultLTCStyleName = "Default_LTCStyle";

// The style list of a window whose styles are pie chart and gauge styles.
class TKyPieChartGaugeStyleVector : public TScreenObjectStyleVector {
 public:
  std::unique_ptr<TScreenObjectStyle> CreateStyle(std::string_view name, bool isDefault) const override;
  std::unique_ptr<TScreenObjectStyle> CreateStyleFromStream(TOnelineReader& reader, std::int32_t versionCode,
                                                            int fileVersion) const override;
  TKyPieChartGaugeStyle* FindPieStyle(std::string_view name) const {
    return dynamic_cast<TKyPieChartGaugeStyle*>(FindByName(name));
  }
  // Adds each of the three default styles of the pie charts and gauges (generators,
  // switched shunts, tap changers) that is missing, in name order; answers the last.
  TKyPieChartGaugeStyle* EnsureDefaultStyles();
};

// Deleting styles of a style grid: Selected are the selected styles. Default styles cannot be
// deleted: when every selected style is one, Refuse is told and nothing happens; when some
// are, Confirm is asked with the number of the others and nothing happens on false. Each
// style deleted is replaced by the list's first default style: SwitchObjects re-points the
// window's objects, then the styles leave the list. Answers the number deleted.
struct TStyleDeleteQuestions {
  std::function<void()> Refuse;
  std::function<bool(int deletable)> Confirm;
  // The base grid's own confirmation when no selected style is a default style.
  std::function<bool(int deletable)> ConfirmAll;
};
int DeletePieChartGaugeStyles(TKyPieChartGaugeStyleVector& styles, const std::vector<TScreenObjectStyle*>& selected,
                              const TStyleDeleteQuestions& questions,
                              const TScreenObjectStyleVector::TStyleSwitch& switchObjects);

}  // namespace ky
