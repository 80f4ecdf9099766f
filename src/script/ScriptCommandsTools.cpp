// The script commands of the case tools and the analyses whose subsystems the program does
// not have yet: each is registered in its place and refuses its statements with a message
// that names what is missing. Also the time-step commands that run the case's time points.
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimeStepRun.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

constexpr int kTimeStepSubmode = 7;
const std::string kTimeStep = "the time-step simulation";

// TIMESTEPLoadTSB(file[, append]), TIMESTEPSaveTSB(file), TIMESTEPDoSinglePoint(time),
// TIMESTEPDoRun([start, end]), TIMESTEPResetRun: Run mode, submode TIMESTEP.
class TTimeStepAction final : public TScriptCommandClass {
 public:
  enum class TKind : std::uint8_t { LoadTSB, SaveTSB, SinglePoint, DoRun, ResetRun };
  TTimeStepAction(std::string word, TKind kind, int minArguments, int maxArguments)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Run, minArguments, maxArguments,
                            kTimeStepSubmode),
        kind_(kind) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if ((kind_ == TKind::SaveTSB || kind_ == TKind::LoadTSB) && !CheckScriptFileArgument(arguments, 0, errorText))
      return false;
    if (kind_ == TKind::LoadTSB && !CheckScriptYesNoArgument(arguments, 1, errorText)) return false;
    const bool times = kind_ == TKind::SinglePoint || (kind_ == TKind::DoRun && arguments.size() == 2);
    if (times)
      for (const std::string& a : arguments)
        if (!ParseScriptDateTime(a)) {
          errorText = std::string(KyInvalidDateTimeText);
          return false;
        }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    errorText.clear();
    switch (kind_) {
      case TKind::LoadTSB:
        if (!ReadTSBFile(*ps, ScriptFileArgument(arguments, 0), ScriptYesNoArgument(arguments, 1, false),
                         TKyTSBOrigin::Chosen, errorText)) {
          errorText = ScriptActionPrefix(objectName()) + errorText;
          return false;
        }
        return true;
      case TKind::SaveTSB:
        if (!ScriptSaveTSB(ScriptFileArgument(arguments, 0), *ps, errorText)) {
          errorText = ScriptActionPrefix(objectName()) + errorText;
          return false;
        }
        return true;
      case TKind::SinglePoint:
        // A point that fails is reported; the script goes on.
        ScriptSolveSinglePoint(*ps, errorText, *ParseScriptDateTime(arguments[0]));
        return true;
      case TKind::DoRun: {
        const bool whole = arguments.size() < 2;
        const double start = whole ? 0.0 : *ParseScriptDateTime(arguments[0]);
        const double end = whole ? 0.0 : *ParseScriptDateTime(arguments[1]);
        ScriptRunRange(*ps, errorText, end, start, whole);
        return true;
      }
      case TKind::ResetRun: ScriptResetRun(*ps); return true;
    }
    return true;
  }

 private:
  TKind kind_;
};

void Unavailable(std::vector<std::unique_ptr<TScriptActionClass>>& classes,
                 std::initializer_list<std::string_view> words, const std::string& missing) {
  for (std::string_view word : words)
    classes.push_back(std::make_unique<TUnavailableScriptCommand>(std::string(word), missing));
}

}  // namespace

void RegisterEditModeScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  RegisterEquivalencingScriptCommands(classes);
  RegisterScaleScriptCommand(classes);
  Unavailable(classes, {"Combine"}, "combining elements");
  Unavailable(classes, {"Move"}, "moving devices between buses");
  Unavailable(classes, {"InterfacesAutoInsert"}, "automatic insertion of interfaces");
  RegisterSplitBusScriptCommand(classes);
  Unavailable(classes, {"MergeBuses"}, "merging buses");
  Unavailable(classes, {"MergeLineTerminals"}, "merging line terminals");
  Unavailable(classes, {"TapTransmissionLine"}, "tapping transmission lines");
  Unavailable(classes, {"RenumberMSLineDummyBuses", "Renumber3WXFormerStarBuses"},
              "renumbering dummy and star buses");
  RegisterAppendCaseScriptCommand(classes);
  Unavailable(classes, {"AutoInsertTieLineTransactions"}, "automatic insertion of tie-line transactions");
}

void RegisterTransferScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  Unavailable(classes,
              {"ATCDetermine", "ATCRestoreInitialState", "ATCIncreaseTransferBy",
               "ATCTakeMeToScenario", "ATCDetermineATCFor", "ATCWriteResultsAndOptions",
               "ATCWriteToExcel", "ATCWriteToText"},
              "transfer capability analysis");
}

void RegisterAnalysisScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  RegisterContingencyRunScriptCommands(classes);
  RegisterContingencyFileScriptCommands(classes);
  RegisterContingencyOTDFScriptCommand(classes);
  RegisterFaultScriptCommand(classes);
  RegisterPVScriptCommands(classes);
  RegisterRefineModelScriptCommand(classes);
  RegisterPVQVTrackScriptCommand(classes);
  RegisterQVScriptCommands(classes);
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPLoadTSB", TTimeStepAction::TKind::LoadTSB, 1, 2));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPSaveTSB", TTimeStepAction::TKind::SaveTSB, 1, 1));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPDoSinglePoint", TTimeStepAction::TKind::SinglePoint, 1, 1));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPDoRun", TTimeStepAction::TKind::DoRun, 0, 2));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPResetRun", TTimeStepAction::TKind::ResetRun, 0, 0));
  Unavailable(classes, {"TIMESTEPWriteVectorizedResults", "TIMESTEPWriteToExcel"}, kTimeStep);
  Unavailable(classes, {"PopulateFullModel", "SaveConsolidatedCase"},
              "topology processing of breaker-level models");
}

void RegisterDiagramScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  Unavailable(classes,
              {"OpenOneline", "ExportOnelineAsShapefile", "CloseOneline", "LoadAXD", "SaveOneline"},
              "single-line diagrams");
}

}  // namespace ky
