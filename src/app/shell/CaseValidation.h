// The check of a case before it enters Run mode (it runs on every switch, also for the
// largest cases). First the records that contradict each other (the bus table's slots and
// order, devices listed at a bus they do not stand at, a branch joining a bus the case does
// not hold): each is an error and the case is left as it is. A sound case then gets the
// consistency checks and repairs of the power flow (powerflow/CaseChecks.h) with the
// registration of its slack buses. Every finding goes to the message log; errors refuse Run
// mode, warnings only count.
#pragma once

#include <functional>

namespace ky {

class TPowerSystem;

struct TKyCaseValidation {
  int Errors = 0;
  int Warnings = 0;
};

TKyCaseValidation ValidateCase(TPowerSystem& ps);

// The check of the switch to Run mode (Check, ValidateCase without one) framed by its own two
// log lines: one with the case's file name and the time before it, and, when the check found
// no error, one with the file name, both counts and the time after it (the errors themselves
// are in the log).
TKyCaseValidation ValidateCaseEnteringRunMode(TPowerSystem& ps,
                                              const std::function<TKyCaseValidation(TPowerSystem&)>& check);

}  // namespace ky
