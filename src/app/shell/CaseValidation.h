// The check of a case before it enters Run mode, one pass over each table (it runs on every
// switch, also for the largest cases). Every finding goes to the message log; errors (records
// that contradict each other: the bus table's slots and order, devices listed at a bus they
// do not stand at, a branch joining a bus the case does not hold) refuse Run mode, warnings
// (what the solution will stumble on: a slack bus without an online generator, a connected
// bus at zero voltage) only count.
#pragma once

namespace ky {

class TPowerSystem;

struct TKyCaseValidation {
  int Errors = 0;
  int Warnings = 0;
};

TKyCaseValidation ValidateCase(TPowerSystem& ps);

}  // namespace ky
