// The script command SplitBus: a new bus beside an existing one, named by its number.
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/SplitBus.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// SplitBus(existing number, new number [, YES|NO insert a bus tie [, YES|NO normally open]]).
class TSplitBus final : public TScriptCommandClass {
 public:
  TSplitBus() : TScriptCommandClass("SplitBus", TScriptModeRule::Edit, 2, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    for (std::size_t i = 0; i < 2; ++i)
      if (Number(arguments[i]) < 1) {
        errorText = "\"" + arguments[i] + "\" is not a bus number.";
        return false;
      }
    return CheckScriptYesNoArgument(arguments, 2, errorText) && CheckScriptYesNoArgument(arguments, 3, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    TBus* existing = ps->GetBusByNumber(Number(arguments[0]));
    if (!existing) {
      errorText = ScriptActionPrefix(objectName()) + "You did not enter a valid identifier for the bus to split.";
      return false;
    }
    const int number = Number(arguments[1]);
    TSplitBusResult result;
    std::string error;
    if (!CreateSplitBus(*ps, existing, number, std::to_string(number), ScriptYesNoArgument(arguments, 2, false),
                        ScriptYesNoArgument(arguments, 3, false), result, error)) {
      errorText = ScriptActionPrefix(objectName()) + error;
      return false;
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  static int Number(const std::string& text) { return ShortStrToLongIntDef(TrimBlankView(text), 0); }
};

}  // namespace

void RegisterSplitBusScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TSplitBus>());
}

}  // namespace ky
