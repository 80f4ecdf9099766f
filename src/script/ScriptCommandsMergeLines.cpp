// The script command MergeLineTerminals: the two terminals of each branch a filter passes
// become one bus, by the branch grids' Merge Terminals rule.
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/MergeBranchTerminals.h"
#include "network/branches/TRLine.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// MergeLineTerminals(filter): the filter is "SELECTED", "AREAZONE", the name of a branch
// filter, or empty for every branch.
class TMergeLineTerminals final : public TScriptCommandClass {
 public:
  TMergeLineTerminals() : TScriptCommandClass("MergeLineTerminals", TScriptModeRule::Edit, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    if (ResolveObjectFilter(model, TTRLine::StaticClass(), Arg(arguments, 0), kind, filter)) return true;
    errorText = FilterRefusalText(model, TTRLine::StaticClass(), Arg(arguments, 0));
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    if (!ResolveObjectFilter(model, TTRLine::StaticClass(), Arg(arguments, 0), kind, filter)) {
      errorText = ScriptActionPrefix(objectName()) + FilterRefusalText(model, TTRLine::StaticClass(), Arg(arguments, 0));
      return false;
    }
    const std::optional<std::vector<TKyObject*>> listed =
        ps->GetFilteredObjectList(TTRLine::StaticClass(), kind, filter);
    std::vector<TTRLine*> branches;
    if (listed)
      for (TKyObject* object : *listed)
        if (auto* branch = dynamic_cast<TTRLine*>(object)) branches.push_back(branch);
    if (MergeBranchTerminals(*ps, branches) > 0) SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }
};

}  // namespace

void RegisterMergeLineTerminalsScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TMergeLineTerminals>());
}

}  // namespace ky
