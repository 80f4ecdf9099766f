// Overrides of the power flow solution options as a contingency, the contingency analysis,
// the QV analysis and the transfer analysis keep them: two texts, one of field variable names
// ("MaxItr:1" for location 1) and one of values, separated by blanks. An option not named
// keeps its default. TCTGSolutionOverrides is the editable form of such a pair: a tri-state
// value per switch (not in the set, off, on) and a text per number (blank: not in the set).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

struct TTesSolutionDefaults;

class TCTGSolutionOverrides {
 public:
  // The switches in the order they are written.
  enum TSwitch {
    FlatStart,
    AllowMultIslands,
    DisableOptMult,
    DisableGenMVRCheck,
    ChkVars,
    // Shown inverted ("Disable ..." checked writes the option "NO ").
    DisableSwitchedShunts,
    DisableContinuousShuntsAsPV,
    DisableLTCTaps,
    DisableLTCTapBalance,
    DisablePhaseShifters,
    ModelPSDiscrete,
    EnforceGenMWLimits,
    PreventOscillations,
    SwitchCount
  };
  // The numbers.
  enum TNumber { Tolerance, MaxIterations, ControlLoopIterations, MinLTCSensitivity, MinVoltSLoad, NumberCount };

  // A switch: not in the set (none), or the state of its box.
  std::array<std::optional<bool>, SwitchCount> Switches{};
  // A number as its edit shows it (the tolerance in the display power unit); blank: not in
  // the set.
  std::array<std::string, NumberCount> Numbers{};

  // Nothing in the set.
  void Clear();
  // The factory defaults (every switch and number in the set).
  void SetFactoryDefaults();
  static std::string FactoryNumber(TNumber number);
  // The overrides of the names and values (cleared first). Unknown names and tolerances that
  // do not read as numbers are skipped. DisplayBase: the display MVA base.
  void Load(std::string_view names, std::string_view values, double displayBase);
  // Every option the dialog knows, at the values of the solution options.
  void LoadFromOptions(const TTesSolutionDefaults& options, double displayBase);
  // The two texts: for each switch in the set and each non-blank number, in table order, the
  // separator and the variable name, the separator and the value; the leading separator is
  // cut from the names only. A tolerance that does not read is left out.
  void Store(std::string& names, std::string& values, double displayBase, std::string_view separator = " ") const;
  // The message of the numbers that do not read (one line per number, CR LF between);
  // empty when all read.
  std::string CheckNumbers() const;

  // Whether the switch is written inverted.
  static bool Inverted(TSwitch s);
};

}  // namespace ky
