// The transient-stability words: TSImportDynamicData(file [, kind]), TSClearDynamicData,
// TSAddEvent(time, element, action), TSClearEvents, TSRun([end time]) and
// TSSaveResults(file). A script runs without anyone to answer questions: an import reads
// over the case's dynamic data (clear it first with TSClearDynamicData), and a run uses the
// case's transient-stability options (object type Transient_Options), events and result
// selections (the TSSave fields of the elements).
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/AuxGrammar.h"
#include "formats/dynamics/DydFile.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/pti/DyrFile.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyGenericDataModel.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "script/TransientStabilityData.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSStudy.h"

namespace ky {

std::optional<int> ParseTSDataKind(std::string_view text) {
  const std::string t = AsciiUpperText(TrimBlankView(text));
  if (t == "AUX") return KyTSDataAux;
  if (t == "PTI" || t == "DYR") return KyTSDataPTI;
  if (t == "GE" || t == "DYD") return KyTSDataGE;
  if (t == "BPA" || t == "SWI") return KyTSDataBPA;
  return std::nullopt;
}

std::optional<int> TSDataKindOfFile(std::string_view fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  const std::size_t slash = fileName.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  return ParseTSDataKind(fileName.substr(dot + 1));
}

bool ImportTransientStabilityDataFile(TKyGenericDataModel*& model, TPowerSystem& ps, int kind,
                                      const std::string& fileName, IKyLogSink* log, std::string& errorText) {
  switch (kind) {
    case KyTSDataAux:
      return LoadAuxFileSection(fileName, model, errorText, "", AuxSectionScript | AuxSectionData, log, nullptr,
                                true);
    case KyTSDataPTI: {
      TDYRReadResult result;
      // A refused record stops the read: the case's dynamic data stays as it was.
      const bool ok = ReadDYRCaseFile(fileName, true, ps, KyDYRVersion, result);
      if (!ok) errorText = result.ErrorText.empty() ? fileName + ": the file was not read" : result.ErrorText;
      else ps.SetModified(true);
      return ok;
    }
    case KyTSDataGE: {
      // Records that fail are logged and skipped, and one refused for a value fails the
      // import once the others are read; a file cut inside a record reads nothing.
      bool changed = false;
      const bool ok = ReadDydCaseFile(fileName, ps, errorText, &changed);
      if (changed) ps.SetModified(true);
      return ok;
    }
    case KyTSDataBPA: {
      // The deck replaces the case's events and sequence data; cards it cannot use are
      // counted in its closing message, and one refused for a value fails the import once
      // the others are read.
      bool changed = false;
      const bool ok = ReadSwiCaseFile(fileName, ps, errorText, &changed);
      if (changed) ps.SetModified(true);
      return ok;
    }
    default: errorText = "unknown kind of dynamic data"; return false;
  }
}

namespace {

std::optional<double> ParseSeconds(std::string_view text) {
  const std::optional<double> v = WholeTextToReal(TrimBlankView(text));
  if (!v || !std::isfinite(*v) || *v < 0) return std::nullopt;
  return v;
}

// ---- TSImportDynamicData(file [, kind]) ----

class TTSImportDynamicData final : public TScriptCommandClass {
 public:
  TTSImportDynamicData() : TScriptCommandClass("TSImportDynamicData", TScriptModeRule::Any, 1, 2) {}
  static std::optional<int> Kind(const std::vector<std::string>& arguments) {
    const std::string kind = ScriptTextArgument(arguments, 1);
    return kind.empty() ? TSDataKindOfFile(ScriptTextArgument(arguments, 0)) : ParseTSDataKind(kind);
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
    if (Kind(arguments)) return true;
    errorText = "needs the kind of dynamic data: AUX, PTI (DYR), GE (DYD) or BPA (SWI).";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::string reason;
    if (ImportTransientStabilityDataFile(model, *ps, *Kind(arguments), ScriptFileArgument(arguments, 0), ScriptLog(),
                                         reason))
      return true;
    errorText = ScriptActionPrefix(objectName()) + reason;
    return false;
  }
};

// ---- TSClearDynamicData, TSClearEvents: an action on the case without arguments ----

class TTSCaseAction final : public TScriptCommandClass {
 public:
  TTSCaseAction(const char* word, std::function<void(TPowerSystem&)> action)
      : TScriptCommandClass(word, TScriptModeRule::Any, 0, 0), action_(std::move(action)) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    action_(*ps);
    return true;
  }

 private:
  std::function<void(TPowerSystem&)> action_;
};

// ---- TSAddEvent(time, element, action) ----

class TTSAddEvent final : public TScriptCommandClass {
 public:
  TTSAddEvent() : TScriptCommandClass("TSAddEvent", TScriptModeRule::Any, 3, 3) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (ParseSeconds(ScriptTextArgument(arguments, 0))) return true;
    errorText = "needs the event's time in seconds, not \"" + arguments[0] + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::string reason;
    if (ps->TSSolution().Events().FindOrAddByText(*model, ScriptTextArgument(arguments, 0),
                                                  ScriptTextArgument(arguments, 1), ScriptTextArgument(arguments, 2),
                                                  &reason, true))
      return true;
    errorText = ScriptActionPrefix(objectName()) + "no event at " + arguments[1] + ": " +
                (reason.empty() ? std::string("the element or the action does not read") : reason);
    return false;
  }
};

// ---- TSRun([end time]) ----

// A run that lost synchronism or whose validation set models off fails the statement (its
// results and verdict stay with the case); with CONTINUE as the second argument it is a
// warning and the script goes on.
class TTSRun final : public TScriptCommandClass {
 public:
  TTSRun() : TScriptCommandClass("TSRun", TScriptModeRule::Run, 0, 2) {}
  static bool CarryOn(const std::vector<std::string>& arguments) {
    return AsciiUpperText(TrimBlankView(ScriptTextArgument(arguments, 1))) == "CONTINUE";
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!ScriptTextArgument(arguments, 1).empty() && !CarryOn(arguments)) {
      errorText = "takes CONTINUE as its second argument, not \"" + arguments[1] + "\".";
      return false;
    }
    if (ScriptTextArgument(arguments, 0).empty() || ParseSeconds(ScriptTextArgument(arguments, 0))) return true;
    errorText = "needs the end time in seconds, not \"" + arguments[0] + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    const std::string end = ScriptTextArgument(arguments, 0);
    std::string reason;
    std::string note;
    if (RunTransientStabilityStudy(ps->TSSolution(), end.empty() ? -1.0 : *ParseSeconds(end), ScriptLogLine, reason,
                                   CarryOn(arguments), &note)) {
      errorText = note;
      return true;
    }
    errorText = ScriptActionPrefix(objectName()) + reason;
    return false;
  }
};

// ---- TSSaveResults(file) ----

class TTSSaveResults final : public TScriptCommandClass {
 public:
  TTSSaveResults() : TScriptCommandClass("TSSaveResults", TScriptModeRule::Any, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    const TTSResults* results = ps->TSSolution().Results();
    if (results == nullptr || results->TimePointCount() == 0) {
      errorText = ScriptActionPrefix(objectName()) + "the case holds no transient stability results to save.";
      return false;
    }
    std::string reason;
    if (WriteTSResultsTable(ScriptFileArgument(arguments, 0), *results, reason)) return true;
    errorText = ScriptActionPrefix(objectName()) + reason;
    return false;
  }
};

}  // namespace

void RegisterStabilityScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TTSImportDynamicData>());
  classes.push_back(std::make_unique<TTSCaseAction>("TSClearDynamicData", [](TPowerSystem& ps) {
    if (!ps.HasTSModelRecords()) return;
    ps.ClearTSModelRecords();
    ps.SetModified(true);
  }));
  classes.push_back(std::make_unique<TTSAddEvent>());
  classes.push_back(std::make_unique<TTSCaseAction>("TSClearEvents",
                                                    [](TPowerSystem& ps) { ps.TSSolution().Events().Clear(); }));
  classes.push_back(std::make_unique<TTSRun>());
  classes.push_back(std::make_unique<TTSSaveResults>());
}

}  // namespace ky
