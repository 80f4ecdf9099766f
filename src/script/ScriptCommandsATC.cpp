// The script commands of transfer analysis (Run mode). The direction is the seller and the
// buyer of the ATC options (ATC_Options:ATCTransactor:0 and :1, set as DATA).
//
//   ATCDetermine             the transfer capability of the direction, or of every scenario
//                            when the case has scenario changes.
//   ATCDetermineATCFor(RL, G, I [, apply])
//                            the transfer capability of one scenario; with apply YES the case
//                            is then taken to that scenario at its transfer limit.
//   ATCTakeMeToScenario(RL, G, I)
//                            the case moved to the scenario and to its transfer limit.
//   ATCIncreaseTransferBy(MW)
//   ATCRestoreInitialState
//   ATCWriteResultsAndOptions("file" [, append])
//   ATCWriteToExcel("file" [, [fields]])
//   ATCWriteToText("file" [, TAB|CSV [, [fields] [, append]]])
#include <memory>
#include <string>
#include <vector>

#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Turns the ATC script words into calls on the transfer analysis of the open case. One command
// class serves them all: the kind given at registration picks the branch both in the argument
// check and in the action. The direction and the scenarios live in the case's ATC state, so the
// words that write files read from there what earlier statements set or computed. Words that
// compute or ramp a transfer resolve the seller and buyer first, and those naming one scenario
// also rebuild the grid before looking it up.
enum class TATCWord { Determine, DetermineFor, TakeMe, Increase, Restore, WriteAux, WriteExcel, WriteText };

// An argument left out and one left blank both come back as empty text, so callers can read
// optional arguments without first testing how many were given.
std::string Arg(const std::vector<std::string>& arguments, std::size_t index) {
  return index < arguments.size() ? TrimBlank(arguments[index]) : std::string();
}

std::optional<int> Index(const std::vector<std::string>& arguments, std::size_t index) {
  const std::optional<double> v = WholeTextToReal(Arg(arguments, index));
  // The range tests stand before the cast because converting a real too large for int is
  // undefined. The last test keeps whole numbers only: 2 passes, while 2.5 becomes 2 when cast,
  // differs from itself and gives none.
  if (!v || *v < 0 || *v > KyATCMaxScenarioIndex || *v != static_cast<double>(static_cast<int>(*v)))
    return std::nullopt;
  return static_cast<int>(*v);
}

std::vector<std::string> Fields(const std::vector<std::string>& arguments, std::size_t index) {
  const std::string text = Arg(arguments, index);
  // A list that is given replaces the default columns; it is not added to them.
  return text.empty() ? ATCDefaultResultFields() : ParseScriptList(text);
}

TATCAnalysisRequest ScriptRequest(TPowerSystem& ps, bool multiple) {
  TATCAnalysisRequest r;
  r.SolutionMethod = TATCOptions::getATC_SolMethod();
  r.ReportBaseCase = TATCOptions::getATC_IgnoreBaseLimitations();
  r.ForcePreContingencyRamping = TATCOptions::getATC_ForcePreContRamp();
  r.IncludeContingencies = TATCOptions::getATC_IncBranchCtg();
  // Both must hold: a case without scenario changes gets a plain run even when the caller allows
  // scenarios. A caller that needs the scenario run regardless sets the field itself afterwards,
  // as ATCDetermineATCFor does.
  r.MultipleScenarios = multiple && ATCCaseState(ps).Scenarios.HasChanges();
  return r;
}

// The scenario of the three index arguments in the rebuilt grid.
TATCScenario* ScenarioOf(TPowerSystem& ps, const std::vector<std::string>& arguments, std::string& errorText) {
  TATCScenarioList& list = ATCCaseState(ps).Scenarios;
  // The rebuild must come before the lookup, so that the indexes are counted against the present
  // scenario counts and not against a grid left by an earlier statement.
  list.Rebuild();
  // The three dereferences rely on CheckArguments having accepted the indexes. That check knows
  // only the general maximum, so an index can pass it and still lie outside this case's grid; the
  // null answer covers that.
  TATCScenario* s = list.ScenarioAt(*Index(arguments, 0), *Index(arguments, 1), *Index(arguments, 2));
  if (!s)
    errorText = "There is no scenario (" + Arg(arguments, 0) + ", " + Arg(arguments, 1) + ", " + Arg(arguments, 2) +
                ") for the present scenario counts.";
  return s;
}

// Takes the case to the scenario and, when it has limiters, to its transfer limit.
bool TakeToScenarioLimit(TPowerSystem& ps, TATCScenario& s, std::string& errorText) {
  TATCScenarioList& list = ATCCaseState(ps).Scenarios;
  // The scenario comes first because the limit belongs to the case in that state. When the ramp
  // below fails, the scenario move stays in place, since nothing here undoes it.
  if (!list.TakeMeToScenario(s, ScriptLog())) {
    errorText = "The case could not be moved to scenario " + s.GetName() + ".";
    return false;
  }
  const TTransferLimiterList* limiters = s.GetLimiterList();
  const TTransferLimiter* most = limiters ? limiters->MostLimiting() : nullptr;
  // No limiter list, or a list without a most limiting entry, counts as success: the case stays at
  // the scenario with its transfer unramped.
  if (!most) return true;
  double achieved = 0;
  // The limit is held per unit and the ramp takes MW, hence the factor: with a system base of 100,
  // a limit of 2.5 asks for 250 MW.
  return ChangeATCTransferBy(ps, ScriptLog(), achieved, most->GetTransLim() * GetSBase(), errorText);
}

// A new word needs a kind, a branch in Act and a registration line, plus a branch in
// CheckArguments when its arguments have rules. Act dereferences parsed arguments without testing
// them, so whatever it reads that way must be refused in CheckArguments.
class TATCCommand final : public TScriptCommandClass {
 public:
  TATCCommand(const char* word, TATCWord kind, int minArguments, int maxArguments)
      : TScriptCommandClass(word, TScriptModeRule::Run, minArguments, maxArguments), kind_(kind) {}

  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    switch (kind_) {
      case TATCWord::DetermineFor:
      case TATCWord::TakeMe:
        for (std::size_t i = 0; i < 3; ++i)
          if (!Index(arguments, i)) {
            errorText = "needs three scenario indexes from 0 to " + std::to_string(KyATCMaxScenarioIndex) +
                        "; \"" + Arg(arguments, i) + "\" is none.";
            return false;
          }
        // Only ATCDetermineATCFor is registered with a fourth argument, so for ATCTakeMeToScenario
        // there is nothing at this position to judge.
        return CheckScriptYesNoArgument(arguments, 3, errorText);
      case TATCWord::Increase:
        if (!WholeTextToReal(Arg(arguments, 0))) {
          errorText = "needs an amount in MW; \"" + Arg(arguments, 0) + "\" is no number.";
          return false;
        }
        return true;
      case TATCWord::WriteAux:
        return CheckScriptFileArgument(arguments, 0, errorText) && CheckScriptYesNoArgument(arguments, 1, errorText);
      case TATCWord::WriteExcel: return CheckScriptFileArgument(arguments, 0, errorText);
      case TATCWord::WriteText: {
        const std::string kind = AsciiUpperText(Arg(arguments, 1));
        if (!kind.empty() && kind != "TAB" && kind != "CSV") {
          errorText = "names the file type \"" + Arg(arguments, 1) + "\"; use TAB or CSV.";
          return false;
        }
        // The field list at position 2 is not judged here; it goes to the writer as parsed.
        return CheckScriptFileArgument(arguments, 0, errorText) && CheckScriptYesNoArgument(arguments, 3, errorText);
      }
      default: return true;
    }
  }

  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    RegisterTransferAnalysisObjectTypes();
    errorText.clear();
    std::string reason;
    // Act gives only the bare reason. The command's prefix is put on in this one place, so the
    // branches of Act must not add it themselves.
    if (!Act(*ps, arguments, reason)) {
      errorText = ScriptActionPrefix(objectName()) + reason;
      return false;
    }
    return true;
  }

 private:
  bool Act(TPowerSystem& ps, const std::vector<std::string>& arguments, std::string& reason) const {
    TATCCaseState& state = ATCCaseState(ps);
    switch (kind_) {
      case TATCWord::Determine:
        return ResolveATCDirection(ps, reason) && RunATCAnalysis(ps, ScriptRequest(ps, true), reason);
      case TATCWord::DetermineFor: {
        if (!ResolveATCDirection(ps, reason)) return false;
        TATCScenario* s = ScenarioOf(ps, arguments, reason);
        if (!s) return false;
        // Only this scenario runs; the others keep their skip marks afterwards.
        std::vector<bool> skips;
        for (int i = 0; i < state.Scenarios.Count(); ++i) {
          skips.push_back(state.Scenarios.Items(i)->GetSkip());
          // Marks every scenario but the chosen one as skipped. With six scenarios and the fourth
          // chosen, the marks become skip, skip, skip, run, skip, skip, even if the fourth was
          // marked to be skipped before.
          state.Scenarios.Items(i)->SetSkip(state.Scenarios.Items(i) != s);
        }
        TATCAnalysisRequest r = ScriptRequest(ps, false);
        // Set by hand because the request was made with scenarios off. The skip marks choose the
        // scenario, so the scenario run is needed even for a case without scenario changes.
        r.MultipleScenarios = true;
        const bool ran = RunATCAnalysis(ps, r, reason);
        // Runs before the result is tested, so a failed analysis gives the marks back too. The
        // second bound keeps the loop inside the saved marks should the list be longer after the
        // run.
        for (int i = 0; i < state.Scenarios.Count() && i < static_cast<int>(skips.size()); ++i)
          state.Scenarios.Items(i)->SetSkip(skips[static_cast<std::size_t>(i)]);
        if (!ran) return false;
        // Apply defaults to NO, which ends the statement successfully without the move to the
        // scenario's limit.
        return !ScriptYesNoArgument(arguments, 3, false) || TakeToScenarioLimit(ps, *s, reason);
      }
      case TATCWord::TakeMe: {
        if (!ResolveATCDirection(ps, reason)) return false;
        TATCScenario* s = ScenarioOf(ps, arguments, reason);
        return s && TakeToScenarioLimit(ps, *s, reason);
      }
      case TATCWord::Increase: {
        if (!ResolveATCDirection(ps, reason)) return false;
        double achieved = 0;
        IKyLogSink* log = ScriptLog();
        // Falls back to the program's log when the script has none. The amount was proved to be a
        // number by CheckArguments.
        return ChangeATCTransferBy(ps, log ? log : GetKyLogSink(), achieved, *WholeTextToReal(Arg(arguments, 0)),
                                   reason);
      }
      case TATCWord::Restore: return RestoreATCInitialState(ps, ScriptLog(), reason);
      case TATCWord::WriteAux: {
        // The file carries what its limiters and direction name: the injection groups of the
        // direction and the case's interfaces.
        TATCSettingsChoice choice;
        choice.InjectionGroupDefinitions = state.Direction.GetSellerKind() == KyTransferKindInjectionGroup ||
                                           state.Direction.GetBuyerKind() == KyTransferKindInjectionGroup;
        choice.InterfaceDefinitions = !ps.Interfaces().empty();
        choice.MultipleScenarios = state.Scenarios.HasChanges();
        // Results of a single scenario go into the file without a test; with scenario changes they
        // go in only when ResultsComplete agrees, so a partly computed grid is written as settings
        // alone.
        choice.Results = !choice.MultipleScenarios || state.Scenarios.ResultsComplete(false);
        return WriteATCSettingsAuxFile(ps, ScriptFileArgument(arguments, 0), choice,
                                       ScriptYesNoArgument(arguments, 1, false), reason);
      }
      case TATCWord::WriteExcel:
        return state.Scenarios.WriteResultsToExcel(ScriptFileArgument(arguments, 0), Fields(arguments, 1), "ATC",
                                                   reason);
      case TATCWord::WriteText: {
        // Anything but CSV means a tab here, including a blank argument; other names were refused
        // by CheckArguments.
        const char delimiter = AsciiUpperText(Arg(arguments, 1)) == "CSV" ? ',' : '\t';
        return state.Scenarios.WriteResultsToText(ScriptFileArgument(arguments, 0), Fields(arguments, 2), delimiter,
                                                  ScriptYesNoArgument(arguments, 3, false), reason);
      }
    }
    return false;
  }

  TATCWord kind_;
};

}  // namespace

// The order of these lines is the order in which the words are registered. The two numbers are the
// fewest and the most arguments, and they must fit the positions the command reads: ATCWriteToText
// reads positions 0 to 3, hence at most 4.
void RegisterTransferScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TATCCommand>("ATCDetermine", TATCWord::Determine, 0, 0));
  classes.push_back(std::make_unique<TATCCommand>("ATCRestoreInitialState", TATCWord::Restore, 0, 0));
  classes.push_back(std::make_unique<TATCCommand>("ATCIncreaseTransferBy", TATCWord::Increase, 1, 1));
  classes.push_back(std::make_unique<TATCCommand>("ATCTakeMeToScenario", TATCWord::TakeMe, 3, 3));
  classes.push_back(std::make_unique<TATCCommand>("ATCDetermineATCFor", TATCWord::DetermineFor, 3, 4));
  classes.push_back(std::make_unique<TATCCommand>("ATCWriteResultsAndOptions", TATCWord::WriteAux, 1, 2));
  classes.push_back(std::make_unique<TATCCommand>("ATCWriteToExcel", TATCWord::WriteExcel, 1, 2));
  classes.push_back(std::make_unique<TATCCommand>("ATCWriteToText", TATCWord::WriteText, 1, 4));
}

}  // namespace ky
