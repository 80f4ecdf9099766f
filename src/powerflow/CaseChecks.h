// The checks that make a case's data consistent before it is solved: every generator
// regulates some bus, slack buses have generation, no bus is regulated toward two
// different voltages, controls with impossible limits are switched off. Each repair or
// doubt is a line of the message log (texts under the caption section "KyBuild"); the
// checks never refuse anything themselves: callers read the counters they add to.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;

class TGen;

// The regulation bookkeeping of one bus that CheckRegulationConflicts builds: whether a
// voltage-controlling generator regulates the bus, how many regulators the checks accepted
// for it and the setpoint of the (last) such generator (for a bus regulated only by a
// switched shunt, the middle of that shunt's band).
struct TKyBusRegulationMark {
  bool Regulated = false;
  std::uint8_t Regulators = 0;
  float Setpoint = 0;
};
using TKyRegulationMarks = std::vector<TKyBusRegulationMark>;  // by bus table slot - 1

// The generator takes part in voltage control: in service with its regulator on, or at a
// slack bus; never one with line-drop compensation at a non-slack bus.
bool TakesPartInVoltageControl(const TGen& gen);

// The checks of regulated buses and control limits; only Warnings is counted (the repairs
// of empty control ranges are logged but not counted). Marks (when given) receives the
// bookkeeping of every bus.
void CheckRegulationConflicts(TPowerSystem& ps, int& errors, int& warnings, TKyRegulationMarks* marks = nullptr);

// The full check: both counters start at 0. RegisterSlackBuses adds every slack bus to the
// case's slack-bus list. Always true.
bool ValidateCase(TPowerSystem& ps, int& errors, int& warnings, bool registerSlackBuses);

}  // namespace ky
