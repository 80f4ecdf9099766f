// The program's option classes, registered by tool sub-mode at start-up.
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ToolOptionRegistration.h"
#include "objects/KyObject.h"

namespace ky {

void RegisterAllOptionClasses() {
  RegisterOptionClass(TTesEnvironmentOptions::SubMode, &TTesEnvironmentOptions::ClassInfo());
  RegisterToolOptionClasses();
  CreateOutageBlinkingInfo();
  // Powers of the case are shown times the display base: their file texts read back through it.
  SetKySingleFieldScale(&GetDisplaySBase);
}

}  // namespace ky
