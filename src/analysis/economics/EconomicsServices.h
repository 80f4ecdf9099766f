// The start-up registrations of the economics tools.
#pragma once

namespace ky {

// The market power marks block of the native case file and the option class of the
// injection-group auto-insertion; once (later calls do nothing).
void RegisterEconomicsServices();

}  // namespace ky
