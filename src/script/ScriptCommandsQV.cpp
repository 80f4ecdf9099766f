// The script commands of QV curves: QVRun, QVWriteResultsAndOptions and
// QVSelectSingleBusPerSuperBus.
//
//   QVRun("file name", ContinueIfBaseUnsolved) runs the QV curves of the selected buses; a file
//     name saves the results there (an empty one saves nothing).
//   QVWriteResultsAndOptions("file name", Append) writes the QV options and every QV curve of
//     the case (with its points) as auxiliary data.
//   QVSelectSingleBusPerSuperBus leaves one selected bus per superbus.
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/qv/QVEngine.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "case/PowerSystem.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "objects/KyObjectText.h"
#include "options/QVOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

enum class TQVKind { Run, Write, Select };

class TQVCommand final : public TScriptCommandClass {
 public:
  TQVCommand(const char* word, TQVKind kind, int minArguments, int maxArguments)
      : TScriptCommandClass(word, TScriptModeRule::Run, minArguments, maxArguments), kind_(kind) {}

  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    switch (kind_) {
      case TQVKind::Run:
        if (!arguments.empty() && !TrimCopy(arguments[0]).empty() && !CheckScriptFileArgument(arguments, 0, errorText))
          return false;
        return CheckScriptYesNoArgument(arguments, 1, errorText);
      case TQVKind::Write:
        return CheckScriptFileArgument(arguments, 0, errorText) && CheckScriptYesNoArgument(arguments, 1, errorText);
      case TQVKind::Select:
        return true;
    }
    return true;
  }

  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    switch (kind_) {
      case TQVKind::Run: {
        const std::string file = arguments.empty() || TrimCopy(arguments[0]).empty() ? std::string()
                                                                                    : ScriptFileArgument(arguments, 0);
        if (!file.empty()) {
          std::string message;
          if (!TQVOptions::setQVOutputFileName(file, message)) {
            errorText = message;
            return false;
          }
        }
        TQVOptions::setqvSave(!file.empty());
        errorText = RunQVAnalysis(*ps, nullptr, ScriptYesNoArgument(arguments, 1, false));
        return errorText.empty();
      }
      case TQVKind::Write: {
        const bool append = ScriptYesNoArgument(arguments, 1, false);
        std::ostringstream file;
        std::string error;
        if (!WriteOptionObjectsToAux(file, *ps, "QVCurve_Options", "THE FOLLOWING ARE THE QV CURVE OPTIONS", error)) {
          errorText = error;
          return false;
        }
        for (const std::string& line : WriteQVCurvesAux(CaseQVCurves(*ps), ',', QVIndividualFilesDir()))
          file << line << "\n";
        // A write that fails leaves the old file as it was.
        return WriteTextFileSafely(ScriptFileArgument(arguments, 0), file.str(), append, errorText);
      }
      case TQVKind::Select: {
        errorText = SelectSingleBusPerSuperBus(*ps, ScriptLog());
        return errorText.empty();
      }
    }
    return true;
  }

 private:
  TQVKind kind_;
};

}  // namespace

void RegisterQVScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TQVCommand>("QVRun", TQVKind::Run, 0, 2));
  classes.push_back(std::make_unique<TQVCommand>("QVWriteResultsAndOptions", TQVKind::Write, 1, 2));
  classes.push_back(std::make_unique<TQVCommand>("QVSelectSingleBusPerSuperBus", TQVKind::Select, 0, 0));
}

}  // namespace ky
