// The case-specific options of the registered option classes (those ResetCaseSpecificOptionsOnOpen
// restores) taken as they are now, so that an open that fails after the reset can put the
// present case's options back.
#pragma once

#include <functional>

namespace ky {

// Calling the answer sets every case-specific option back to its value now, through its
// setter (a value the setter refuses stays as it is then).
std::function<void()> CaseSpecificOptionsSnapshot();

}  // namespace ky
