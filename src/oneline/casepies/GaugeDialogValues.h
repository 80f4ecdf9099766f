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

// A spin step of a limit box: the number plus 0.01 times the direction, kept within 0..2,
// with 2 decimals; empty for a text that is no number.
std::string StepGaugeDialogValue(const std::string& text, int direction);

}  // namespace ky
