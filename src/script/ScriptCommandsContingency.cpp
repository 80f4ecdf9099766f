// The script commands of the contingency run: CTGSolveAll, CTGSolve, CTGSetAsReference and
// CTGRestoreReference (Run mode, submode CONTINGENCY). They never log the run's own lines
// and never ask.
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyRun.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

constexpr int kContingencySubmode = 2;
// The contingency tool's kind for script aborts.
constexpr int kContingencyTool = 3;

class TContingencyCommand : public TScriptCommandClass {
 public:
  TContingencyCommand(std::string word, int minArguments, int maxArguments)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Run, minArguments, maxArguments,
                            kContingencySubmode) {}
};

// The whole list on the two workers that the option Thread asks for: the outcome of the
// serial run's names.
TCTGRunOutcome RunOnTwoWorkers(TPowerSystem& ps) {
  TCTGSet& set = ps.CTGSet();
  if (!CheckPostContingencyAuxFiles(ps)) {
    set.SetRunState(KyCTGRunAborted);
    return TCTGRunOutcome::NotStarted;
  }
  const bool baseSolved = set.RunParallel(nullptr, 2, TTesSolutionOptions::getSolutionMethod());
  // A script abort (an automation client's Cancel) stops both workers after their present
  // contingencies; the caller tells that from a base case that did not solve.
  return baseSolved ? TCTGRunOutcome::Ran : TCTGRunOutcome::BaseCaseFailed;
}

// CTGSolveAll: the whole list from the start, on one or two workers as the option Thread
// says. Fails when the run could not start, when its base case did not solve and when a
// script abort stopped it.
class TCTGSolveAll final : public TContingencyCommand {
 public:
  TCTGSolveAll() : TContingencyCommand("CTGSolveAll", 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    TCTGSet& set = ps->CTGSet();
    set.SetContinueRun(false);
    set.SetRunState(KyCTGRunRunning);
    const TCTGRunOutcome outcome =
        TCTGOptions::getThread() >= 2 ? RunOnTwoWorkers(*ps) : RunContingencyAnalysis(*ps, nullptr, false);
    // An abort that stopped the base case's solve is an aborted run, not a base case that
    // did not converge.
    if (outcome != TCTGRunOutcome::NotStarted && TPowerSystem::IsScriptAbortRequested(kContingencyTool)) {
      errorText = ScriptActionPrefix(objectName()) + "was aborted.";
      return false;
    }
    switch (outcome) {
      case TCTGRunOutcome::NotStarted:
        errorText = ScriptActionPrefix(objectName()) + "failed: a post-contingency auxiliary file does not exist.";
        return false;
      case TCTGRunOutcome::BaseCaseFailed:
        errorText = ScriptActionPrefix(objectName()) + "failed: the base case did not converge.";
        return false;
      case TCTGRunOutcome::Ran:
        break;
    }
    return true;
  }
};

// CTGSolve(name): the one contingency from the reference state, not kept as the reference.
// Fails when it could not be solved: a post-contingency file it loads missing, or the base
// case not converging where the reference values had to be made again.
class TCTGSolve final : public TContingencyCommand {
 public:
  TCTGSolve() : TContingencyCommand("CTGSolve", 1, 1) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    TCtgRec* record = ps->CTGSet().FindByName(Arg(arguments, 0));
    if (!record) {
      errorText = ScriptActionPrefix(objectName()) + "cannot find the contingency \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    // The loss fractions of the state left are owed to the statement after it (the next
    // CTGSolve's restore writes them all). A contingency that does not converge is a result;
    // one that could not be solved is a failure, as for CTGSolveAll.
    TSingleSolveStart start = TSingleSolveStart::Started;
    SolveSingleContingency(*ps, *record, false, false, true, &start);
    switch (start) {
      case TSingleSolveStart::FileMissing:
        errorText = ScriptActionPrefix(objectName()) + "failed: a post-contingency auxiliary file does not exist.";
        return false;
      case TSingleSolveStart::BaseCaseFailed:
        errorText = ScriptActionPrefix(objectName()) + "failed: the base case did not converge.";
        return false;
      case TSingleSolveStart::Started:
        break;
    }
    return true;
  }
  bool KeepsOwedWork() const override { return true; }
};

// CTGSetAsReference: the present state of the case becomes the contingency reference state.
class TCTGSetAsReference final : public TContingencyCommand {
 public:
  TCTGSetAsReference() : TContingencyCommand("CTGSetAsReference", 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    ps->SetCTGReferenceState(true);
    return true;
  }
};

// CTGRestoreReference: the reference state back and solved.
class TCTGRestoreReference final : public TContingencyCommand {
 public:
  TCTGRestoreReference() : TContingencyCommand("CTGRestoreReference", 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::string reason;
    if (RestoreCTGReferenceState(*ps, &reason)) return true;
    errorText = ScriptActionPrefix(objectName()) + "failed: " + reason;
    return false;
  }
};

// DoCTGAction(action): one contingency action, written as in a contingency's action list
// ("BRANCH 1 2 1 OPEN", "GEN 5 1 SET TO 50 MW" ...), applied to the case at once (its status
// and criteria are not asked); what it did is logged.
class TDoCTGAction final : public TScriptCommandClass {
 public:
  TDoCTGAction() : TScriptCommandClass("DoCTGAction", TScriptModeRule::Run, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    TPowerSystem* ps = ScriptCase(model);
    if (!ps) return true;  // the run says that a case is needed
    std::unique_ptr<TCTGElement> action;
    return Parse(*ps, arguments[0], action, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::unique_ptr<TCTGElement> action;
    if (!Parse(*ps, arguments[0], action, errorText)) {
      errorText = ScriptActionPrefix(objectName()) + errorText;
      return false;
    }
    std::string message;
    action->ApplyAlways(*ps, message);
    if (!message.empty()) ScriptLogLine(message);
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  // The action of the text; false when it cannot be read or names an object the case lacks.
  static bool Parse(TPowerSystem& ps, const std::string& text, std::unique_ptr<TCTGElement>& action,
                    std::string& errorText) {
    std::string message;
    if (!ParseAction(TCTGElementClassKind::Contingency, ps, text, false, message, action) || !action) {
      errorText = message.empty() ? "cannot read the action \"" + text + "\"." : message;
      return false;
    }
    if (action->ObjectKind == ctg_kind::Unlinked || action->ObjectKind == ctg_kind::Block) {
      errorText = message.empty() ? "the action \"" + text + "\" names nothing the case holds." : message;
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<TScriptActionClass> MakeDoCTGActionScriptCommand() { return std::make_unique<TDoCTGAction>(); }

void RegisterContingencyRunScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TCTGSolveAll>());
  classes.push_back(std::make_unique<TCTGSolve>());
  classes.push_back(std::make_unique<TCTGSetAsReference>());
  classes.push_back(std::make_unique<TCTGRestoreReference>());
}

}  // namespace ky
