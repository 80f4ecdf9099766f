/*
 * Connects the general and tool option classes to the option registry, so that code which knows
 * just a sub-mode number can reach the class description behind it. Each class supplies both
 * halves of its entry, the number through SubMode and the description through ClassInfo. The
 * contour speed-up options go through a separate init function.
 */
#include "options/ToolOptionRegistration.h"

#include "options/ApplicationOptions.h"
#include "options/ATCOptions.h"
#include "options/BasicObjOptions.h"
#include "options/CTGOptions.h"
#include "options/CaseInfoOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "options/FaultOptions.h"
#include "options/MessLogOptions.h"
#include "options/OPFOptions.h"
#include "options/PVOptions.h"
#include "options/QVOptions.h"
#include "options/ScalingOptions.h"
#include "options/SensitivityOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

// Each number may appear once: the 19 calls use 19 different sub-modes, and a new option class
// needs a line of its own here with an unused one. The lambda at the end is merely handed over, so
// the factory values are restored when it is called, not during registration.
void RegisterToolOptionClasses() {
  RegisterOptionClass(TOPFOptions::SubMode, &TOPFOptions::ClassInfo());
  RegisterOptionClass(TLimMonOptions::SubMode, &TLimMonOptions::ClassInfo());
  // Passes 9 with the address of the description that ClassInfo returns by reference, so no
  // temporary is involved.
  RegisterOptionClass(TTesSolutionOptions::SubMode, &TTesSolutionOptions::ClassInfo());
  RegisterOptionClass(TTesSimulationOptions::SubMode, &TTesSimulationOptions::ClassInfo());
  RegisterOptionClass(TTesMiscOptions::SubMode, &TTesMiscOptions::ClassInfo());
  RegisterOptionClass(TScaleOptions::SubMode, &TScaleOptions::ClassInfo());
  RegisterOptionClass(TEquivOptions::SubMode, &TEquivOptions::ClassInfo());
  RegisterOptionClass(TUCOptions::SubMode, &TUCOptions::ClassInfo());
  RegisterOptionClass(TCTGOptions::SubMode, &TCTGOptions::ClassInfo());
  RegisterOptionClass(TPVOptions::SubMode, &TPVOptions::ClassInfo());
  RegisterOptionClass(TQVOptions::SubMode, &TQVOptions::ClassInfo());
  RegisterOptionClass(TATCOptions::SubMode, &TATCOptions::ClassInfo());
  RegisterOptionClass(TKyCaseInfoOptions::SubMode, &TKyCaseInfoOptions::ClassInfo());
  RegisterOptionClass(TPTDFOptions::SubMode, &TPTDFOptions::ClassInfo());
  RegisterOptionClass(TLODFOptions::SubMode, &TLODFOptions::ClassInfo());
  RegisterOptionClass(TTLROptions::SubMode, &TTLROptions::ClassInfo());
  RegisterOptionClass(TMessLogOptions::SubMode, &TMessLogOptions::ClassInfo());
  RegisterOptionClass(TCtgAutoInsertOptions::SubMode, &TCtgAutoInsertOptions::ClassInfo());
  RegisterOptionClass(TFaultOptions::SubMode, &TFaultOptions::ClassInfo());
  // The contour speed-up options have no sub-mode; program start restores them first.
  SetBasicObjectOptionsInit([] { TBasicObjOptions::ClassInfo().initFieldsFromFactory(); });
}

}  // namespace ky
