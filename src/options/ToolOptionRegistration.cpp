#include "options/ToolOptionRegistration.h"

#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

void RegisterToolOptionClasses() {
  RegisterOptionClass(TOPFOptions::SubMode, &TOPFOptions::ClassInfo());
  RegisterOptionClass(TLimMonOptions::SubMode, &TLimMonOptions::ClassInfo());
  RegisterOptionClass(TTesSolutionOptions::SubMode, &TTesSolutionOptions::ClassInfo());
  RegisterOptionClass(TTesSimulationOptions::SubMode, &TTesSimulationOptions::ClassInfo());
  RegisterOptionClass(TTesMiscOptions::SubMode, &TTesMiscOptions::ClassInfo());
  RegisterOptionClass(TScaleOptions::SubMode, &TScaleOptions::ClassInfo());
  RegisterOptionClass(TEquivOptions::SubMode, &TEquivOptions::ClassInfo());
  RegisterOptionClass(TUCOptions::SubMode, &TUCOptions::ClassInfo());
}

}  // namespace ky
