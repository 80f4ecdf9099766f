// The script commands of transfer capability that are built: CTGCalculateOTDF.
#include <memory>
#include <string>
#include <vector>

#include "analysis/atc/ViolationSensitivities.h"
#include "case/PowerSystem.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// ---- CTGCalculateOTDF: the factors of the present transfer on every overloaded branch of
// every contingency, from the PTDFs on the branches ----

class TCTGCalculateOTDF final : public TScriptCommandClass {
 public:
  TCTGCalculateOTDF() : TScriptCommandClass("CTGCalculateOTDF", TScriptModeRule::Run, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    DetermineViolationSensitivities(*ScriptCase(model));
    return true;
  }
};

}  // namespace

void RegisterContingencyOTDFScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TCTGCalculateOTDF>());
}

}  // namespace ky
