// The script commands of equivalencing: Equivalence, DeleteExternalSystem and
// SaveExternalSystem, on the buses whose External field is set.
#include <filesystem>

#include "case/PowerSystem.h"
#include "files/ExternalSystemSave.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"
#include "powerflow/Equivalencing.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// Equivalence: the equivalent of the external system under the equivalencing options.
class TEquivalence final : public TScriptCommandClass {
 public:
  TEquivalence() : TScriptCommandClass("Equivalence", TScriptModeRule::Edit, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::string error;
    // A failure returns before the refresh message below, so the displays are told to redraw only
    // after an equivalent was built.
    if (!BuildEquivalent(*ps, false, error)) {
      errorText = ScriptActionPrefix(objectName()) + error;
      return false;
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }
};

// DeleteExternalSystem: every external bus goes with its equipment.
class TDeleteExternalSystem final : public TScriptCommandClass {
 public:
  TDeleteExternalSystem() : TScriptCommandClass("DeleteExternalSystem", TScriptModeRule::Edit, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    // Nothing is taken back from this call, so the command succeeds whenever there is a case.
    DeleteExternalSystem(*ps, false);
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }
};

// SaveExternalSystem("file" [, type [, YES|NO with ties]]): the type is a save file type name
// or, when blank or missing, told by the file's extension; ties are left out by default.
class TSaveExternalSystem final : public TScriptCommandClass {
 public:
  TSaveExternalSystem() : TScriptCommandClass("SaveExternalSystem", TScriptModeRule::Edit, 1, 3) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // The file argument is checked before FileType, which reads arguments[0] to find the extension
    // when no type is given.
    if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
    if (!FileType(arguments)) {
      errorText = "cannot tell the file type of \"" + arguments[0] + "\": give a type the case can be saved as.";
      return false;
    }
    return CheckScriptYesNoArgument(arguments, 2, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::string error;
    // FileType is dereferenced without a test: CheckArguments has refused arguments that give no
    // type, and Run must not be reached without that check. Ties default to false when the third
    // argument is missing.
    if (!SaveExternalSystem(*ps, ScriptFileArgument(arguments, 0), *FileType(arguments),
                            ScriptYesNoArgument(arguments, 2, false), error)) {
      errorText = ScriptActionPrefix(objectName()) + error;
      return false;
    }
    return true;
  }

 private:
  // A type that is named wins over the extension, and its parse result is final: a name that is
  // not recognized does not fall back to the extension. The static function lets CheckArguments
  // and Run reach the same answer from the same arguments.
  static std::optional<std::uint8_t> FileType(const std::vector<std::string>& arguments) {
    // The trimmed view points into a temporary string that dies at the end of this statement, so
    // it is copied into a std::string; keeping the view would leave it dangling. A second argument
    // of blanks only becomes empty here and counts as missing.
    const std::string typeName(TrimBlankView(arguments.size() > 1 ? arguments[1] : std::string()));
    if (!typeName.empty()) return KyParseSaveFileType(typeName);
    const std::string name = ParseScriptFileName(arguments[0]).value_or("");
    // The extension keeps its dot and is only the last one: "area.v2.raw" gives ".raw". A file
    // name that could not be parsed becomes empty and has an empty extension.
    const std::optional<std::uint8_t> type =
        KyFileTypeFromExtension(std::filesystem::path(name).extension().string());
    // The miscellaneous type counts as no type when it comes from the extension, which makes
    // CheckArguments ask for an explicit one. A type given by name has returned above and does not
    // meet this test.
    if (type && *type == KyFileTypeMisc) return std::nullopt;
    return type;
  }
};

}  // namespace

// The list takes ownership of the three commands; each call appends a new set.
void RegisterEquivalencingScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TEquivalence>());
  classes.push_back(std::make_unique<TDeleteExternalSystem>());
  classes.push_back(std::make_unique<TSaveExternalSystem>());
}

}  // namespace ky
