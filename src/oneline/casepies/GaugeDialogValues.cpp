/*
 * Moves the settings of a voltage or line gauge into dialog values, checks what was typed and
 * writes the result back. The check functions return an empty string when the values pass and also
 * rewrite them in place, resolving buses and ordering limits. They belong before the apply
 * functions, which report no errors and fall back to present or default values for text they can't
 * read. The last two functions step a number's text up or down within a range that depends on the
 * line gauge's style.
 */
#include "oneline/casepies/GaugeDialogValues.h"

#include <algorithm>
#include <array>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/casepies/LinePieLoading.h"
#include "oneline/options/PieChartOptions.h"

namespace ky {

namespace {

std::string Fixed2(double value) { return TrimBlank(FormatRealWithDecimalsDot(8, 2, value)); }

std::optional<double> RealOf(const std::string& text) { return WholeTextToReal(TrimBlank(text)); }

// The bus of the number box, else of the name box; both boxes then show the bus.
TBus* ChosenBus(TPowerSystem* ps, std::string& number, std::string& name) {
  // The number wins, and the name is tried only when the number gives no bus. On failure both
  // texts stay as typed.
  if (!ps) return nullptr;
  TBus* bus = nullptr;
  if (const std::optional<std::int32_t> n = WholeTextToInt(TrimBlank(number))) bus = ps->GetBusByNumber(*n);
  if (!bus && !TrimBlank(name).empty()) bus = ps->GetBusByName(TrimBlank(name));
  if (bus) {
    number = std::to_string(bus->GetBusNum());
    name = bus->GetName();
  }
  return bus;
}

bool AnchoredNow(const TScreenObject& object) { return object.Anchored && object.AnchorObject; }

// Anchored: hung on the symbol of its record (of its keys now), when the window has one.
void SetAnchored(TScreenObject& object, bool anchored) {
  if (anchored)
    object.SetAnchorFromList();
  else
    object.DetachAnchors();
  // Asking for an anchor is not enough: the flag stays off when no anchor object was found.
  // Callers link the gauge first because the anchor is looked up by its current keys.
  object.Anchored = anchored && object.AnchorObject;
}

std::int32_t NumberOf(const std::string& text) { return WholeTextToInt(TrimBlank(text)).value_or(0); }

}  // namespace

TVoltageGaugeDialogValues VoltageGaugeDialogValues(const TBusGauge& gauge) {
  TVoltageGaugeDialogValues v;
  if (const TBus* bus = gauge.LinkedBus()) {
    v.BusNumber = std::to_string(bus->GetBusNum());
    v.BusName = bus->GetName();
  }
  v.UseLimitMonitoring = gauge.UseDeviceLimits;
  v.Minimum = Fixed2(gauge.GetLowLimit());
  v.Target = Fixed2(gauge.GetTarget());
  v.Maximum = Fixed2(gauge.GetHighLimit());
  v.FillColor = gauge.GetFillColor();
  v.Anchored = AnchoredNow(gauge);
  v.DisplaySize = gauge.GetSize();
  v.DisplayWidth = gauge.GetWidth();
  return v;
}

std::string CheckVoltageGaugeDialogValues(TPowerSystem* ps, TVoltageGaugeDialogValues& v) {
  if (!ChosenBus(ps, v.BusNumber, v.BusName)) return "You have not chosen a valid bus.";
  const std::optional<double> low = RealOf(v.Minimum), target = RealOf(v.Target), high = RealOf(v.Maximum);
  if (!low) return "The minimum voltage must be specified as a number.";
  if (!target) return "The target voltage must be specified as a number.";
  if (!high) return "The maximum voltage must be specified as a number.";
  // The values are sorted only when limit monitoring is off: 1.10, 1.00 and 0.90 become minimum
  // 0.90, target 1.00 and maximum 1.10. With it on, the texts must still be numbers but stay as
  // typed.
  if (!v.UseLimitMonitoring) {
    std::array<double, 3> sorted{*low, *target, *high};
    std::sort(sorted.begin(), sorted.end());
    v.Minimum = Fixed2(sorted[0]);
    v.Target = Fixed2(sorted[1]);
    v.Maximum = Fixed2(sorted[2]);
  }
  return {};
}

void ApplyVoltageGaugeDialogValues(TBusGauge& gauge, const TVoltageGaugeDialogValues& v) {
  const TCasePieUndoGroup group(gauge.Window);
  // The records must precede the first assignment, since they are there to bring back the values
  // being replaced. The group closes when it goes out of scope at the end of the function.
  RecordCasePieUndo(gauge, &TBusGauge::DeviceNumber, &TBusGauge::LowLimit, &TBusGauge::HighLimit, &TBusGauge::Target,
             &TBusGauge::UseDeviceLimits, &TBusGauge::FillColor, &TBusGauge::Height, &TBusGauge::Width);
  gauge.SetPokeRegion();
  gauge.DeviceNumber = NumberOf(v.BusNumber);
  gauge.LinkObject();
  gauge.UseDeviceLimits = v.UseLimitMonitoring;
  gauge.SetLowLimit(RealOf(v.Minimum).value_or(gauge.LowLimit));
  gauge.SetHighLimit(RealOf(v.Maximum).value_or(gauge.HighLimit));
  gauge.SetTarget(RealOf(v.Target).value_or(gauge.Target));
  gauge.FillColor = v.FillColor;
  SetAnchored(gauge, v.Anchored);
  // A size or width of zero or less leaves the gauge's own unchanged.
  if (v.DisplaySize > 0) gauge.SetSize(v.DisplaySize);
  if (v.DisplayWidth > 0) gauge.SetWidth(v.DisplayWidth);
  gauge.SetPokeRegion();
}

TLineGaugeDialogValues LineGaugeDialogValues(const TLineGaugeObject& gauge) {
  TLineGaugeDialogValues v;
  if (const TTRLine* branch = gauge.LinkedBranch()) {
    v.FromNumber = std::to_string(gauge.NearBus);
    v.ToNumber = std::to_string(gauge.FarBus);
    // Each name beside its own number, whichever way the branch runs.
    const TBus* from = branch->GetFromBus();
    const TBus* to = branch->GetToBus();
    // For a branch running from bus 1 to bus 2 with the gauge near bus 2, From shows number 2 and
    // must show bus 2's name, so nearBus is the branch's to bus.
    const bool nearIsFrom = from && from->GetBusNum() == gauge.NearBus;
    const TBus* nearBus = nearIsFrom ? from : to;
    const TBus* farBus = nearIsFrom ? to : from;
    v.FromName = nearBus ? nearBus->GetName() : "";
    v.ToName = farBus ? farBus->GetName() : "";
    v.Circuit = gauge.Circuit;
  }
  v.UseLimitMonitoring = gauge.UseDeviceLimits;
  v.Minimum = gauge.DialogLimitText(false);
  v.Maximum = gauge.DialogLimitText(true);
  v.Anchored = AnchoredNow(gauge);
  // Item 0 stands for the default style and the others sit one place later, so style 2 is item 3;
  // ApplyLineGaugeDialogValues reverses this.
  v.StyleItem = gauge.Style == KyPieStyleDefault ? 0 : gauge.Style + 1;
  const TPieChartOptions* options = WindowPieChartOptions(gauge.Window);
  v.WindowStyle = options ? options->LineGaugeStyle : KyPieStyleAmpMVA;
  return v;
}

std::string CheckLineGaugeDialogValues(TPowerSystem* ps, TLineGaugeDialogValues& v) {
  const TBus* from = ChosenBus(ps, v.FromNumber, v.FromName);
  if (!from) return "You have not chosen a valid From bus.";
  const TBus* to = ChosenBus(ps, v.ToNumber, v.ToName);
  if (!to) return "You have not chosen a valid To bus.";
  const TTRLine* branch = from->FindBranch(to, TrimBlank(v.Circuit));
  if (!branch) return "You have not chosen a valid transmission line.";
  // The branch's own circuit text replaces the typed one, so the apply step starts from the key
  // the branch carries.
  v.Circuit = branch->GetCircuit();
  std::optional<double> high = RealOf(v.Maximum);
  if (!high) return "The maximum voltage must be specified as a number.";
  std::optional<double> low = RealOf(v.Minimum);
  if (!low) return "The minimum voltage must be specified as a number.";
  // Limits in reverse order are swapped whether or not limit monitoring is on: 100 and 0 become
  // 0.00 and 100.00.
  if (*high < *low) std::swap(high, low);
  v.Minimum = Fixed2(*low);
  v.Maximum = Fixed2(*high);
  return {};
}

void ApplyLineGaugeDialogValues(TLineGaugeObject& gauge, const TLineGaugeDialogValues& v) {
  using G = TLineGaugeObject;
  const TCasePieUndoGroup group(gauge.Window);
  RecordCasePieUndo(gauge, &G::NearBus, &G::FarBus, &G::Circuit, &G::Style, &G::UseDeviceLimits, &G::LowLimit, &G::HighLimit,
             &G::Target);
  gauge.NearBus = NumberOf(v.FromNumber);
  gauge.FarBus = NumberOf(v.ToNumber);
  gauge.Circuit = v.Circuit.substr(0, 2);
  gauge.LinkObject();
  gauge.UseDeviceLimits = v.UseLimitMonitoring;
  gauge.SetLowLimit(RealOf(v.Minimum).value_or(gauge.LowLimit));
  gauge.SetHighLimit(RealOf(v.Maximum).value_or(gauge.HighLimit));
  gauge.SetTarget(0);
  SetAnchored(gauge, v.Anchored);
  // Items 1 to 6 give styles 0 to 5; anything outside that range falls back to the default style.
  gauge.Style = v.StyleItem <= 0 || v.StyleItem > 6 ? KyPieStyleDefault : static_cast<std::uint8_t>(v.StyleItem - 1);
  gauge.SetPokeRegion();
}

// Gives an empty string for text that is not a number. Otherwise direction scales the step,
// negative for down, and the result is held within the range: 99.50 stepped up by 1 with an upper
// end of 100 gives 100.00.
std::string StepGaugeDialogValue(const std::string& text, int direction, const TGaugeSpinStep& step) {
  const std::optional<double> value = RealOf(text);
  if (!value) return {};
  return Fixed2(std::clamp(*value + step.Step * direction, step.Low, step.High));
}

TGaugeSpinStep LineGaugeSpinStep(int styleItem, std::uint8_t windowStyle) {
  // Item 0 takes the window's style here, because the range needs an actual style: item 3 is style
  // 2 and may go negative, while item 0 with window style 4 runs from 0 to 1000.
  const int style = styleItem <= 0 || styleItem > 6 ? windowStyle : styleItem - 1;
  constexpr double kLarge = 1e9;
  switch (style) {
    case 1:
    case 2: return {1, -kLarge, kLarge};  // real and reactive power flow either way
    case 4: return {1, 0, 1000};           // percent loading under contingency
    case 5: return {1, -100, 100};         // PTDF in percent
    default: return {1, 0, kLarge};        // total power, amps or MVA
  }
}

}  // namespace ky
