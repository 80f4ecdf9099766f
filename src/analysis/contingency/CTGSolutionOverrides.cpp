// Overrides of the power flow solution options (see CTGSolutionOverrides.h).
#include "analysis/contingency/CTGSolutionOverrides.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Converts between the editable switches and numbers of TCTGSolutionOverrides and the pair of
// texts in which they are kept. Load pairs names with values by position and fills the two arrays;
// Store walks kRows and writes the entries that are set. LoadFromOptions and SetFactoryDefaults
// fill the same arrays from other sources, and CheckNumbers reports number texts that do not read.
// The tolerance is multiplied by the display base on the way in and divided by it on the way out,
// so a round trip needs the same base both times.
constexpr std::string_view kCTGSolutionOverridesSection = "CTGKySolEnv";

// Indexed by TSwitch, so the order must follow that enum. Entries 5 to 9 name the option whose
// opposite the switch shows, which is why their values pass through Inverted.
constexpr std::string_view kSwitchNames[] = {
    "FlatStart",     "AllowMultIslands", "DisableOptMult",   "DisableGenMVRCheck", "ChkVars",
    "ChkShunts",     "SSContPFInnerLoop", "ChkTaps",         "SEOLTCTapBalance",   "ChkPhaseShifters",
    "ModelPSDiscrete", "EnforceGenMWLimits", "PreventOscillations"};
// Indexed by TNumber, so the order must follow that enum too. Load also takes "MaxItr:0" for
// "MaxItr"; Store writes the short form.
constexpr std::string_view kNumberNames[] = {"ConvergenceTol", "MaxItr", "MaxItr:1", "MinLTCSense", "MinVoltSLoad"};

// The rows in the order they are written: a switch, or a number (Switch < 0).
struct TCTGSolutionOverridesRow {
  // Tested first: when it is negative, the row is a number and Number is the index to use.
  int Switch;
  int Number;
};
// This table alone decides what Store writes and in which order. A switch or number without a row
// here would load but not be stored.
constexpr TCTGSolutionOverridesRow kRows[] = {
    {TCTGSolutionOverrides::FlatStart, -1},
    {TCTGSolutionOverrides::AllowMultIslands, -1},
    {TCTGSolutionOverrides::DisableOptMult, -1},
    {-1, TCTGSolutionOverrides::MaxIterations},
    {-1, TCTGSolutionOverrides::ControlLoopIterations},
    {-1, TCTGSolutionOverrides::Tolerance},
    {TCTGSolutionOverrides::DisableGenMVRCheck, -1},
    {TCTGSolutionOverrides::ChkVars, -1},
    {TCTGSolutionOverrides::DisableSwitchedShunts, -1},
    {TCTGSolutionOverrides::DisableContinuousShuntsAsPV, -1},
    {TCTGSolutionOverrides::DisableLTCTaps, -1},
    {TCTGSolutionOverrides::DisableLTCTapBalance, -1},
    {TCTGSolutionOverrides::DisablePhaseShifters, -1},
    {-1, TCTGSolutionOverrides::MinLTCSensitivity},
    {TCTGSolutionOverrides::ModelPSDiscrete, -1},
    {TCTGSolutionOverrides::EnforceGenMWLimits, -1},
    {TCTGSolutionOverrides::PreventOscillations, -1},
    {-1, TCTGSolutionOverrides::MinVoltSLoad},
};

// A real with Decimals decimals, at least Width wide, without the padding.
std::string Fixed(double value, int width, int decimals) {
  char buffer[64];
  // The width only adds leading blanks, which the trim removes again, so the decimals alone shape
  // the result: 10 with 8 and 6 gives "10.000000".
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return TrimCopy(buffer);
}

std::optional<double> ReadReal(const std::string& text) { return WholeTextToReal(TrimCopy(text)); }

bool ReadsAsInteger(const std::string& text) {
  const std::string t = TrimCopy(text);
  int value = 0;
  // The whole text must be one int. "12.5" stops short of the end, and a value too large for an
  // int comes back as an error; a leading "+" is refused as well.
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size();
}

// The blank-separated words of a text.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      // After the move the word's content is unspecified, so it is cleared before the next
      // characters are added.
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to close it.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

// A range test, so the five inverted switches must stay next to each other in the enum.
bool TCTGSolutionOverrides::Inverted(TSwitch s) { return s >= DisableSwitchedShunts && s <= DisablePhaseShifters; }

void TCTGSolutionOverrides::Clear() {
  Switches.fill(std::nullopt);
  Numbers.fill(std::string());
}

// The tolerance is in the display unit: "0.10" with a display base of 100 is stored as 0.001000.
std::string TCTGSolutionOverrides::FactoryNumber(TNumber number) {
  switch (number) {
    case Tolerance: return "0.10";
    case MaxIterations: return "50";
    case ControlLoopIterations: return "20";
    case MinLTCSensitivity: return "0.05";
    case MinVoltSLoad: return "0.80";
    case NumberCount: break;
  }
  return {};
}

void TCTGSolutionOverrides::SetFactoryDefaults() {
  // Off for an inverted switch still means that the option is on: DisableLTCTaps at false is
  // stored as ChkTaps with yes.
  Switches.fill(false);
  Switches[AllowMultIslands] = true;
  Switches[EnforceGenMWLimits] = true;
  for (int n = 0; n < NumberCount; ++n) Numbers[n] = FactoryNumber(static_cast<TNumber>(n));
}

void TCTGSolutionOverrides::Load(std::string_view names, std::string_view values, double displayBase) {
  Clear();
  const std::vector<std::string> nameList = Words(names);
  const std::vector<std::string> valueList = Words(values);
  // Names and values belong together by position only, and the surplus of the longer list is
  // ignored. When a name is repeated, the later readable value wins.
  for (std::size_t k = 0; k < nameList.size() && k < valueList.size(); ++k) {
    const std::string name = TrimCopy(nameList[k]);
    const std::string& value = valueList[k];
    bool known = false;
    for (int s = 0; s < SwitchCount && !known; ++s)
      if (AsciiSameText(name, kSwitchNames[s])) {
        const bool flag = TextToBoolean(value);
        // ChkShunts with a value that reads as false sets DisableSwitchedShunts to true.
        Switches[s] = Inverted(static_cast<TSwitch>(s)) ? !flag : flag;
        known = true;
      }
    for (int n = 0; n < NumberCount && !known; ++n)
      if (AsciiSameText(name, kNumberNames[n]) || (n == MaxIterations && AsciiSameText(name, "MaxItr:0"))) {
        known = true;
        if (n == Tolerance) {
          // A stored 0.001 with a base of 100 becomes "0.100000". A value that does not read
          // leaves the number as it was, which is blank unless an earlier pair set it.
          if (const std::optional<double> x = ReadReal(value)) Numbers[n] = Fixed(*x * displayBase, 8, 6);
        } else {
          // Kept as text without a check, so a bad entry stays visible to the user and to
          // CheckNumbers.
          Numbers[n] = TrimCopy(value);
        }
      }
  }
}

void TCTGSolutionOverrides::LoadFromOptions(const TTesSolutionDefaults& o, double displayBase) {
  Clear();
  Switches[FlatStart] = o.FlatStart;
  Switches[AllowMultIslands] = o.AllowMultIslands;
  Switches[DisableOptMult] = o.DisableOptMult;
  Switches[DisableGenMVRCheck] = o.DisableGenMVRCheck;
  // The option has more than two levels but the switch only two: every level from ChkVarsAtOnce up
  // counts as on.
  Switches[ChkVars] = o.ChkVars >= TTesSolutionOptions::ChkVarsAtOnce;
  Switches[DisableSwitchedShunts] = !o.ChkShunts;
  Switches[DisableContinuousShuntsAsPV] = !o.SSContPFInnerLoop;
  Switches[DisableLTCTaps] = !o.ChkTaps;
  Switches[DisableLTCTapBalance] = !o.SEOLTCTapBalance;
  Switches[DisablePhaseShifters] = !o.ChkPhaseShifters;
  Switches[ModelPSDiscrete] = o.ModelPSDiscrete;
  Switches[EnforceGenMWLimits] = o.EnforceGenMWLimits;
  Switches[PreventOscillations] = o.PreventOscillations;
  Numbers[Tolerance] = Fixed(static_cast<double>(o.ConvergenceTol) * displayBase, 8, 6);
  Numbers[MaxIterations] = std::to_string(o.MaxItr[0]);
  Numbers[ControlLoopIterations] = std::to_string(o.MaxItr[1]);
  Numbers[MinLTCSensitivity] = TrimCopy(Fixed(o.MinLTCSense, 1, 6));
  Numbers[MinVoltSLoad] = TrimCopy(Fixed(o.MinVoltSLoad, 1, 6));
}

void TCTGSolutionOverrides::Store(std::string& names, std::string& values, double displayBase,
                                  std::string_view separator) const {
  names.clear();
  values.clear();
  for (const TCTGSolutionOverridesRow& row : kRows) {
    if (row.Switch >= 0) {
      const std::optional<bool>& state = Switches[row.Switch];
      // Not in the set differs from off: off is written with its value, while none writes nothing.
      if (!state) continue;
      const bool flag = Inverted(static_cast<TSwitch>(row.Switch)) ? !*state : *state;
      names += std::string(separator) + std::string(kSwitchNames[row.Switch]);
      values += std::string(separator) + KyBooleanToYesNo(flag);
      continue;
    }
    const std::string text = TrimCopy(Numbers[row.Number]);
    if (text.empty()) continue;
    std::string value = text;
    if (row.Number == Tolerance) {
      const std::optional<double> x = ReadReal(text);
      // The skip comes before either text is extended, so the nth name keeps belonging to the nth
      // value.
      if (!x || displayBase <= 0) continue;
      value = Fixed(*x / displayBase, 8, 6);
    }
    names += std::string(separator) + std::string(kNumberNames[row.Number]);
    values += std::string(separator) + value;
  }
  if (names.starts_with(separator)) names.erase(0, separator.size());
}

std::string TCTGSolutionOverrides::CheckNumbers() const {
  struct TCheck {
    TNumber Number;
    std::string_view Key;
    bool Integer;
  };
  constexpr TCheck kChecks[] = {{Tolerance, "KYS_Msg_ErrorConvergence", false},
                                {MaxIterations, "KYS_MSG_ErrorMaximumIterations", true},
                                {ControlLoopIterations, "KYS_Msg_ErrorMaxVoltage", true},
                                {MinLTCSensitivity, "KYS_Msg_ErrorMinLTCSensitivity", false},
                                {MinVoltSLoad, "KYS_Msg_ErrorMinPUVoltage", false}};
  std::string message;
  for (const TCheck& c : kChecks) {
    const std::string text = TrimCopy(Numbers[c.Number]);
    // Blank means not in the set and is no error.
    if (text.empty()) continue;
    const bool reads = c.Integer ? ReadsAsInteger(text) : ReadReal(text).has_value();
    if (reads) continue;
    if (!message.empty()) message += "\r\n";
    message += WideToUTF8(GetMsgText(kCTGSolutionOverridesSection, c.Key)) + text + WideToUTF8(GetMsgText(kCTGSolutionOverridesSection, "KYS_Msg_IsNotANumber"));
  }
  return message;
}

}  // namespace ky
