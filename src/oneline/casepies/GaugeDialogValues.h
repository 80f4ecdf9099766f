// What the options dialogs of the bus voltage gauge and the branch gauge show and take back:
// keys with the names of their buses, the limits, the limit-monitoring switch, the look and
// the style. The dialogs (front end) fill their controls from the values, check them before
// they close with OK and hand them back; checking and applying them is plain C++.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TBusGauge;
class TLineGaugeObject;
class TPowerSystem;

struct TVoltageGaugeDialogValues {
  std::string BusNumber, BusName;
  // "Set Limits According to Current Limit Monitoring Settings": Minimum and Maximum are not
  // edited while it is on.
  bool UseLimitMonitoring = true;
  std::string Minimum, Target, Maximum;
  std::int32_t FillColor = 0;
  bool Anchored = false;
  double DisplaySize = 0, DisplayWidth = 0;
};

struct TLineGaugeDialogValues {
  std::string FromNumber, FromName, ToNumber, ToName, Circuit;
  bool UseLimitMonitoring = true;
  // In the units of the gauge's style (display power units, amps, percent, PTDF).
  std::string Minimum, Maximum;
  bool Anchored = false;
  // 0 the window's style ("* Use Oneline Options"), else the style plus 1.
  int StyleItem = 0;
  // The style item 0 stands for: the window's line gauge style.
  std::uint8_t WindowStyle = 3;
};

TVoltageGaugeDialogValues VoltageGaugeDialogValues(const TBusGauge& gauge);
// The check of OK: the bus by number, else by name (both boxes completed), then the three
// numbers; without limit monitoring they are put in ascending order. The message of the
// first failure, empty when the values are valid.
std::string CheckVoltageGaugeDialogValues(TPowerSystem* ps, TVoltageGaugeDialogValues& values);
// The bus number, the link, the switch, the limits and target, the fill colour, the anchored
// flag and the display size and width into the gauge.
void ApplyVoltageGaugeDialogValues(TBusGauge& gauge, const TVoltageGaugeDialogValues& values);

TLineGaugeDialogValues LineGaugeDialogValues(const TLineGaugeObject& gauge);
// The from bus and the to bus (each by number, else by name), the branch between them under
// the circuit, then maximum and minimum (swapped when in the wrong order).
std::string CheckLineGaugeDialogValues(TPowerSystem* ps, TLineGaugeDialogValues& values);
// The keys (relinked), the switch, the limits, target 0, the anchored flag and the style.
void ApplyLineGaugeDialogValues(TLineGaugeObject& gauge, const TLineGaugeDialogValues& values);

// A spin step of a limit box: the number plus the step times the direction, kept within the
// bounds, with 2 decimals; empty for a text that is no number. The voltage gauge's limits
// step by 0.01 within 0..2 per unit.
struct TGaugeSpinStep {
  double Step = 0.01;
  double Low = 0;
  double High = 2;
};
std::string StepGaugeDialogValue(const std::string& text, int direction, const TGaugeSpinStep& step = {});
// The step of a line gauge's limits by the style of the dialog's item (the window's style for
// item 0): 1 within 0 and above for total power and amps or MVA, 1 either way for real and
// reactive power, 1 within 0..1000 for percent loading, 1 within -100..100 for PTDF percent.
TGaugeSpinStep LineGaugeSpinStep(int styleItem, std::uint8_t windowStyle);

}  // namespace ky
