// The check of a case before it enters Run mode. Every finding goes to the message log;
// errors (a case whose records contradict each other) refuse Run mode, warnings (what the
// solution will stumble on: a slack bus without an online generator, a connected bus at
// zero voltage) only count.
#pragma once

namespace ky {

class TPowerSystem;

struct TKyCaseValidation {
  int Errors = 0;
  int Warnings = 0;
};

TKyCaseValidation ValidateCase(TPowerSystem& ps);

}  // namespace ky
