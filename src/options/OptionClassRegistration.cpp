// The program's option classes, registered by tool sub-mode at start-up.
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ToolOptionRegistration.h"

namespace ky {

void RegisterAllOptionClasses() {
  RegisterOptionClass(TTesEnvironmentOptions::SubMode, &TTesEnvironmentOptions::ClassInfo());
  RegisterToolOptionClasses();
  CreateOutageBlinkingInfo();
}

}  // namespace ky
