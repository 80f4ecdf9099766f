// The script commands of PV curves: PVCreate, PVSetSourceAndSink, PVRun, PVClear,
// PVStartOver, PVDestroy, PVWriteResultsAndOptions and PVQVTrackSingleBusPerSuperBus. They
// drive the program's one PV curve calculator of the case.
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/PVStatus.h"
#include "case/PowerSystem.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "network/groups/InjectionGroup.h"
#include "objects/KyObjectText.h"
#include "options/PVOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// An injection group by its name or its identifier ("InjectionGroup 'name'").
TInjectionGroup* FindGroup(TPowerSystem& ps, const std::string& text) {
  // The name is tried before the identifier, so a text that fits both finds the group by name. The
  // cast turns an object of another type into null, which the callers treat as not found.
  const std::string name = TrimCopy(text);
  if (TInjectionGroup* g = ps.FindInjectionGroupByName(name)) return g;
  return dynamic_cast<TInjectionGroup*>(ps.FindObjectByIdentifier(name));
}

// Sets the source and sink of the calculator from arguments First and First + 1.
bool SetSides(TPowerSystem& ps, TKyPVCurveCalculator& calc, const std::vector<std::string>& arguments,
              std::size_t first, std::string& errorText) {
  // Fewer than two arguments from First on means that no pair of sides was given, which is not an
  // error: PVRun() and PVCreate("x") keep the sides the calculator has.
  if (arguments.size() < first + 2) return true;
  TInjectionGroup* source = FindGroup(ps, arguments[first]);
  TInjectionGroup* sink = FindGroup(ps, arguments[first + 1]);
  // Both groups are looked up before anything is set, so an unknown sink does not leave a new
  // source behind. When both are unknown the text names the source; with first = 1 and a known
  // source it names arguments[2].
  if (!source || !sink) {
    errorText = "injection group \"" + TrimCopy(arguments[source ? first + 1 : first]) + "\" could not be found.";
    return false;
  }
  calc.SetSource(source);
  calc.SetSink(sink);
  // The names go into the PV options as well, where SidesFromOptions finds them for a calculator
  // that has no sides.
  TPVOptions::setPVCSource(source->GetName());
  TPVOptions::setPVCSink(sink->GetName());
  return true;
}

// The sides named by the PV options when the calculator has none.
void SidesFromOptions(TPowerSystem& ps, TKyPVCurveCalculator& calc) {
  // A side the calculator already has wins over the option; source and sink are filled
  // independently of each other.
  if (!calc.GetSource()) calc.SetSource(ps.FindInjectionGroupByName(TPVOptions::getPVCSource()));
  if (!calc.GetSink()) calc.SetSink(ps.FindInjectionGroupByName(TPVOptions::getPVCSink()));
}

enum class TPVKind { Create, SetSourceAndSink, Run, Destroy, Clear, StartOver, Write, Track };

// One class serves all the PV words, with the kind choosing the branch in Run. Branches that need
// a calculator get one from EnsurePVCalculator; those that act on an existing one ask
// FindPVCalculator and must handle null.
class TPVCommand final : public TScriptCommandClass {
 public:
  TPVCommand(const char* word, TPVKind kind, int minArguments, int maxArguments)
      : TScriptCommandClass(word, TScriptModeRule::Run, minArguments, maxArguments), kind_(kind) {}

  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (kind_ == TPVKind::Write) return CheckScriptFileArgument(arguments, 0, errorText);
    return true;
  }

  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    switch (kind_) {
      case TPVKind::Create: {
        TKyPVCurveCalculator& calc = EnsurePVCalculator(*ps, arguments.empty() ? std::string() : TrimCopy(arguments[0]));
        return SetSides(*ps, calc, arguments, 1, errorText);
      }
      case TPVKind::SetSourceAndSink:
        return SetSides(*ps, EnsurePVCalculator(*ps, std::string()), arguments, 0, errorText);
      case TPVKind::Run: {
        TKyPVCurveCalculator& calc = EnsurePVCalculator(*ps, std::string());
        // The order sets the precedence: groups named in the statement come first, then the
        // options fill a side that is still empty, and only then does the run start.
        if (!SetSides(*ps, calc, arguments, 0, errorText)) return false;
        SidesFromOptions(*ps, calc);
        calc.SetLog(ScriptLog());
        // The calculator stays after the statement, so the status is set back to success before
        // the run. The log is taken away again afterwards, but not before the activity log has
        // been flushed to it.
        calc.SetStatus(KyPVSuccess);
        const int status = calc.Run();
        calc.FlushActivityLog();
        calc.SetLog(nullptr);
        // (The run's last note, in the script's log, says how it ended.)
        if (calc.RunFailed(status)) {
          errorText = calc.RunEndText(status);
          return false;
        }
        return true;
      }
      case TPVKind::Destroy:
        DestroyPVCalculator();
        return true;
      case TPVKind::Clear:
        // Without a calculator there is nothing to clear: the statement succeeds and creates none.
        if (TKyPVCurveCalculator* calc = FindPVCalculator(*ps)) calc->ClearResults();
        return true;
      case TPVKind::StartOver:
        if (TKyPVCurveCalculator* calc = FindPVCalculator(*ps)) calc->StartOver();
        return true;
      case TPVKind::Write: {
        TKyPVCurveCalculator* calc = FindPVCalculator(*ps);
        if (!calc || !calc->GetResults()) {
          errorText = "there are no PV results to write.";
          return false;
        }
        const bool append = ScriptYesNoArgument(arguments, 1, false);
        // Options and results are gathered in memory first, so an error in the options section
        // returns before the target file is touched.
        std::ostringstream file;
        std::string error;
        if (!WriteOptionObjectsToAux(file, *ps, "PVCurve_Options", "THE FOLLOWING ARE THE PV CURVE OPTIONS", error)) {
          errorText = error;
          return false;
        }
        for (const std::string& line : WritePVAuxResults(*calc->GetResults(), ',')) file << line << "\n";
        // A write that fails leaves the old file as it was.
        return WriteTextFileSafely(ScriptFileArgument(arguments, 0), file.str(), append, errorText);
      }
      case TPVKind::Track: {
        // The call answers with a text: empty means success, and anything else becomes the error
        // of the statement.
        const std::string text = TrackSingleBusPerSuperBus(*ps, ScriptLog());
        if (text.empty()) return true;
        errorText = text;
        return false;
      }
    }
    // Every case above returns, so this line is reached only by a kind value outside the
    // enumeration.
    return true;
  }

 private:
  TPVKind kind_;
};

}  // namespace

void RegisterPVScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TPVCommand>("PVCreate", TPVKind::Create, 0, 3));
  classes.push_back(std::make_unique<TPVCommand>("PVRun", TPVKind::Run, 0, 2));
  classes.push_back(std::make_unique<TPVCommand>("PVSetSourceAndSink", TPVKind::SetSourceAndSink, 2, 2));
  classes.push_back(std::make_unique<TPVCommand>("PVDestroy", TPVKind::Destroy, 0, 0));
  classes.push_back(std::make_unique<TPVCommand>("PVClear", TPVKind::Clear, 0, 0));
  classes.push_back(std::make_unique<TPVCommand>("PVStartOver", TPVKind::StartOver, 0, 0));
  classes.push_back(std::make_unique<TPVCommand>("PVWriteResultsAndOptions", TPVKind::Write, 1, 2));
}

// This word is registered apart from the other PV commands, so RegisterPVScriptCommands alone does
// not provide it.
void RegisterPVQVTrackScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TPVCommand>("PVQVTrackSingleBusPerSuperBus", TPVKind::Track, 0, 0));
}

}  // namespace ky
