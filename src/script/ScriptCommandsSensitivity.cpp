// The script commands of the linear sensitivities: CalculatePTDF,
// CalculatePTDFMultipleDirections, CalculateLODF and CalculateLODFMatrix.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LODFMatrix.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// The linear method a script names; empty: the method of the ATC options.
std::optional<int> ParseLinearMethod(std::string_view text) {
  const std::string word = AsciiUpperText(TrimBlankView(text));
  if (word.empty()) return PTDFLinearMethod();
  if (word == "DC") return KyLinearMethodDC;
  if (word == "DCPS") return KyLinearMethodDCPhaseShifters;
  return std::nullopt;
}

constexpr std::string_view kMethodWords = "DC or DCPS";

// A transfer end: "SLACK" (or nothing) is the slack, else an object identifier such as
// "Area 1", "Zone 5", "SuperArea 'North'", "InjectionGroup 'Wind'" or "Bus 101".
bool ParseTransferEnd(TPowerSystem& ps, std::string_view text, TKyObject*& object) {
  object = nullptr;
  const std::string trimmed(TrimBlankView(text));
  if (trimmed.empty() || AsciiUpperText(trimmed) == "SLACK") return true;
  object = ps.FindObjectByIdentifier(trimmed);
  return object != nullptr && TransferEndKind(object) != KyTransferKindSlack;
}

bool MethodOrError(const std::vector<std::string>& arguments, std::size_t index, std::string& errorText) {
  const std::string text = index < arguments.size() ? arguments[index] : std::string();
  if (ParseLinearMethod(text)) return true;
  errorText = "names the linear method \"" + text + "\"; use " + std::string(kMethodWords) + ".";
  return false;
}

// ---- CalculatePTDF(seller, buyer [, method]) ----

class TCalculatePTDF final : public TScriptCommandClass {
 public:
  TCalculatePTDF() : TScriptCommandClass("CalculatePTDF", TScriptModeRule::Run, 2, 3) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return MethodOrError(arguments, 2, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    TTransactionDistributionFactor tdf(&ps);
    for (std::size_t end = 0; end < 2; ++end) {
      TKyObject* object = nullptr;
      if (!ParseTransferEnd(ps, Arg(arguments, end), object)) {
        errorText = ScriptActionPrefix(objectName()) + "cannot find the " + (end == 0 ? "seller" : "buyer") +
                    " \"" + Arg(arguments, end) + "\".";
        return false;
      }
      if (end == 0) tdf.SetSeller(object);
      else tdf.SetBuyer(object);
    }
    const TPTDFOutcome out = CalculatePTDFForDirection(ps, tdf, *ParseLinearMethod(Arg(arguments, 2)));
    if (out.Status == KyPTDFComputed) return true;
    errorText = ScriptActionPrefix(objectName()) + out.ErrorText;
    return false;
  }
};

// ---- CalculatePTDFMultipleDirections([method]) ----

class TCalculatePTDFMultipleDirections final : public TScriptCommandClass {
 public:
  TCalculatePTDFMultipleDirections()
      : TScriptCommandClass("CalculatePTDFMultipleDirections", TScriptModeRule::Run, 0, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return MethodOrError(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    std::string errors;
    if (CalculatePTDFForDirections(*ScriptCase(model), *ParseLinearMethod(Arg(arguments, 0)), errors) == 0)
      return true;
    // Refused directions are a warning: the others were computed.
    errorText = ScriptActionPrefix(objectName()) + "could not calculate some directions:" + errors;
    return true;
  }
};

// ---- CalculateLODF(branch [, method]) ----

class TCalculateLODF final : public TScriptCommandClass {
 public:
  TCalculateLODF() : TScriptCommandClass("CalculateLODF", TScriptModeRule::Run, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return MethodOrError(arguments, 1, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    auto* branch = dynamic_cast<TTRLine*>(ps.FindObjectByIdentifier(std::string(TrimBlankView(Arg(arguments, 0)))));
    if (!branch) {
      errorText = ScriptActionPrefix(objectName()) + "cannot find the branch \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    if (CalculateLODF(ps, *branch, false, *ParseLinearMethod(Arg(arguments, 1)))) return true;
    // Factors of an islanding outage are held finite; the run still stands.
    errorText = ScriptActionPrefix(objectName()) + "the change of the branch islands part of the system.";
    return true;
  }
};

// ---- CalculateLODFMatrix(OUTAGES|CLOSURES, ALL|SELECTED, ALL|SELECTED|SAME
//                          [, monitor open branches, method]) ----

std::optional<int> ParseWord(std::string_view text, std::initializer_list<std::string_view> words) {
  const std::string word = AsciiUpperText(TrimBlankView(text));
  int i = 0;
  for (std::string_view w : words) {
    if (word == w) return i;
    ++i;
  }
  return std::nullopt;
}

class TCalculateLODFMatrix final : public TScriptCommandClass {
 public:
  TCalculateLODFMatrix() : TScriptCommandClass("CalculateLODFMatrix", TScriptModeRule::Run, 3, 5) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!ParseWord(Arg(arguments, 0), {"OUTAGES", "CLOSURES"})) {
      errorText = "must name OUTAGES or CLOSURES, not \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    if (!ParseWord(Arg(arguments, 1), {"ALL", "SELECTED"})) {
      errorText = "must name the branches to process as ALL or SELECTED, not \"" + Arg(arguments, 1) + "\".";
      return false;
    }
    if (!ParseWord(Arg(arguments, 2), {"ALL", "SELECTED", "SAME"})) {
      errorText = "must name the branches to monitor as ALL, SELECTED or SAME, not \"" + Arg(arguments, 2) + "\".";
      return false;
    }
    return CheckScriptYesNoArgument(arguments, 3, errorText) && MethodOrError(arguments, 4, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TLODFMatrixRequest request;
    request.StatusToProcess = *ParseWord(Arg(arguments, 0), {"OUTAGES", "CLOSURES"}) == 0 ? 1 : 0;
    request.ProcessSet = *ParseWord(Arg(arguments, 1), {"ALL", "SELECTED"});
    const int monitor = *ParseWord(Arg(arguments, 2), {"ALL", "SELECTED", "SAME"});
    request.MonitorSameAsProcess = monitor == 2;
    request.MonitorSet = monitor == 2 ? KyLODFSetAll : monitor;
    request.DoNotMonitorOpen = !ScriptYesNoArgument(arguments, 3, false);
    request.Method = *ParseLinearMethod(Arg(arguments, 4));
    TLODFMatrix matrix;
    std::string text;
    if (!RunLODFMatrix(*ScriptCase(model), request, matrix, text)) {
      // An empty set is the run's result, not a failure of the script.
      errorText = text;
      return true;
    }
    ScriptLogLine("LODF matrix: " + std::to_string(matrix.Rows.size()) + " branches processed, " +
                  std::to_string(matrix.Monitored.size()) + " monitored.");
    return true;
  }
};

}  // namespace

std::unique_ptr<TScriptActionClass> MakeSensitivityScriptCommand(std::string_view word) {
  if (word == "CalculatePTDF") return std::make_unique<TCalculatePTDF>();
  if (word == "CalculatePTDFMultipleDirections") return std::make_unique<TCalculatePTDFMultipleDirections>();
  if (word == "CalculateLODF") return std::make_unique<TCalculateLODF>();
  if (word == "CalculateLODFMatrix") return std::make_unique<TCalculateLODFMatrix>();
  return nullptr;
}

}  // namespace ky
