// The script commands of the sensitivities: CalculatePTDF, CalculatePTDFMultipleDirections,
// CalculateLODF, CalculateLODFMatrix, CalculateTLR, CalculateTLRMultipleElement,
// CalculateFlowSense, CalculateVoltSense, CalculateVoltSelfSense,
// SetSensitivitiesAtOutOfServiceToClosest, CalculateVoltToTransferSense and
// CalculateLossSense.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LODFMatrix.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/TLR.h"
#include "analysis/sensitivity/VoltageToTransfer.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "options/SolutionOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// The linear method a script names; empty: the method of the ATC options.
std::optional<int> ParseLinearMethod(std::string_view text) {
  const std::string word = AsciiUpperText(TrimBlankView(text));
  if (word.empty()) return PTDFLinearMethod();
  if (word == "AC") return KyLinearMethodAC;
  if (word == "DC") return KyLinearMethodDC;
  if (word == "DCPS") return KyLinearMethodDCPhaseShifters;
  return std::nullopt;
}

constexpr std::string_view kMethodWords = "AC, DC or DCPS";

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
    // The directions that were refused have no factors: the statement failed (the others
    // were computed).
    errorText = ScriptActionPrefix(objectName()) + "could not calculate some directions:" + errors;
    return false;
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


// ---- Shared argument forms ----

// A branch or an interface named by its identifier ("Branch 1 2 '1'", "Interface 'North'").
TKyObject* FindFlowElement(TPowerSystem& ps, std::string_view text) {
  TKyObject* object = ps.FindObjectByIdentifier(std::string(TrimBlankView(text)));
  return dynamic_cast<TTRLine*>(object) || dynamic_cast<TInterface*>(object) ? object : nullptr;
}

// FROMTO (also empty) or TOFROM.
std::optional<bool> ParseFromTo(std::string_view text) {
  const auto w = ParseWord(text, {"", "FROMTO", "TOFROM"});
  if (!w) return std::nullopt;
  return *w != 2;
}

bool FromToOrError(const std::vector<std::string>& arguments, std::size_t index, std::string& errorText) {
  const std::string text = index < arguments.size() ? arguments[index] : std::string();
  if (ParseFromTo(text)) return true;
  errorText = "must name the direction as FROMTO or TOFROM, not \"" + text + "\".";
  return false;
}

bool ReferenceOrError(TPowerSystem& ps, const std::string& command, std::string_view text, const char* what,
                      TKyObject*& object, std::string& errorText) {
  if (ParseTransferEnd(ps, text, object)) return true;
  errorText = ScriptActionPrefix(command) + "cannot find the " + what + " \"" + std::string(text) + "\".";
  return false;
}

// ---- CalculateTLR(flowgate [, reference, direction, method]) ----

class TCalculateTLR final : public TScriptCommandClass {
 public:
  TCalculateTLR() : TScriptCommandClass("CalculateTLR", TScriptModeRule::Run, 1, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return FromToOrError(arguments, 2, errorText) && MethodOrError(arguments, 3, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    TKyObject* flowgate = FindFlowElement(ps, Arg(arguments, 0));
    if (!flowgate) {
      errorText = ScriptActionPrefix(objectName()) + "cannot find the branch or interface \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    TKyObject* reference = nullptr;
    if (!ReferenceOrError(ps, objectName(), Arg(arguments, 1), "reference", reference, errorText)) return false;
    std::string text;
    if (CalculateTLR(ps, false, reference, nullptr, false, text, *ParseFromTo(Arg(arguments, 2)), flowgate,
                     *ParseLinearMethod(Arg(arguments, 3))))
      return true;
    errorText = ScriptActionPrefix(objectName()) + text;
    return false;
  }
};

// ---- CalculateTLRMultipleElement(SELECTED|OVERLOAD|CTGOVERLOAD, BRANCH|INTERFACE|BOTH
//                                  [, reference, method]) ----

class TCalculateTLRMultipleElement final : public TScriptCommandClass {
 public:
  TCalculateTLRMultipleElement() : TScriptCommandClass("CalculateTLRMultipleElement", TScriptModeRule::Run, 2, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!ParseWord(Arg(arguments, 0), {"SELECTED", "OVERLOAD", "CTGOVERLOAD"})) {
      errorText = "must name SELECTED, OVERLOAD or CTGOVERLOAD, not \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    if (!ParseWord(Arg(arguments, 1), {"BRANCH", "INTERFACE", "BOTH"})) {
      errorText = "must name BRANCH, INTERFACE or BOTH, not \"" + Arg(arguments, 1) + "\".";
      return false;
    }
    return MethodOrError(arguments, 3, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    TKyObject* reference = nullptr;
    if (!ReferenceOrError(ps, objectName(), Arg(arguments, 2), "reference", reference, errorText)) return false;
    std::string text;
    const bool ran = CalculateMultipleTLR(ps, true, *ParseWord(Arg(arguments, 1), {"BRANCH", "INTERFACE", "BOTH"}),
                                          text, reference, false,
                                          *ParseWord(Arg(arguments, 0), {"SELECTED", "OVERLOAD", "CTGOVERLOAD"}),
                                          *ParseLinearMethod(Arg(arguments, 3)));
    // No flowgates is a warning (nothing to do); flowgates that were refused fail the
    // statement.
    if (!ran) {
      errorText = ScriptActionPrefix(objectName()) + "there are no elements to relieve.";
      return true;
    }
    if (text.empty()) return true;
    errorText = ScriptActionPrefix(objectName()) + text;
    return false;
  }
};

// ---- CalculateFlowSense(element, MW|MVAR|MVA [, direction]) ----

class TCalculateFlowSense final : public TScriptCommandClass {
 public:
  TCalculateFlowSense() : TScriptCommandClass("CalculateFlowSense", TScriptModeRule::Run, 2, 3) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!ParseWord(Arg(arguments, 1), {"MW", "MVAR", "MVA"})) {
      errorText = "must name the flow as MW, MVAR or MVA, not \"" + Arg(arguments, 1) + "\".";
      return false;
    }
    return FromToOrError(arguments, 2, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    TKyObject* element = FindFlowElement(ps, Arg(arguments, 0));
    if (!element) {
      errorText = ScriptActionPrefix(objectName()) + "cannot find the branch or interface \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    if (CalculateSensitivities(ps, element, *ParseFromTo(Arg(arguments, 2)),
                               *ParseWord(Arg(arguments, 1), {"MW", "MVAR", "MVA"}), false))
      return true;
    errorText = ScriptActionPrefix(objectName()) + "the sensitivity matrix of the case cannot be factored.";
    return false;
  }
};

TBus* FindBus(TPowerSystem& ps, std::string_view text) {
  return dynamic_cast<TBus*>(ps.FindObjectByIdentifier(std::string(TrimBlankView(text))));
}

// ---- CalculateVoltSense(bus) ----

class TCalculateVoltSense final : public TScriptCommandClass {
 public:
  TCalculateVoltSense() : TScriptCommandClass("CalculateVoltSense", TScriptModeRule::Run, 1, 1) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    TBus* bus = FindBus(ps, Arg(arguments, 0));
    if (!bus) {
      errorText = ScriptActionPrefix(objectName()) + "cannot find the bus \"" + Arg(arguments, 0) + "\".";
      return false;
    }
    if (CalculateSensitivities(ps, bus, true, KyFlowSenseMW, false)) return true;
    errorText = ScriptActionPrefix(objectName()) + "the sensitivity matrix of the case cannot be factored.";
    return false;
  }
};

// ---- CalculateVoltSelfSense([ALL|SELECTED]) ----

class TCalculateVoltSelfSense final : public TScriptCommandClass {
 public:
  TCalculateVoltSelfSense() : TScriptCommandClass("CalculateVoltSelfSense", TScriptModeRule::Run, 0, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (ParseWord(Arg(arguments, 0), {"", "ALL", "SELECTED"})) return true;
    errorText = "must name the buses as ALL or SELECTED, not \"" + Arg(arguments, 0) + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    const bool selected = *ParseWord(Arg(arguments, 0), {"", "ALL", "SELECTED"}) == 2;
    std::vector<TBus*> buses;
    for (int i = 1; i <= ps.BusCount(); ++i)
      if (!selected || ps.GetBus(i)->GetSelected()) buses.push_back(ps.GetBus(i));
    if (CalculateVoltageSelfSensitivitiesQ(ps, buses, true) && CalculateVoltageSelfSensitivitiesP(ps, buses, true))
      return true;
    errorText = ScriptActionPrefix(objectName()) + "the sensitivity matrix of the case cannot be factored.";
    return false;
  }
};

// ---- SetSensitivitiesAtOutOfServiceToClosest ----

class TSetSensitivitiesAtOutOfServiceToClosest final : public TScriptCommandClass {
 public:
  TSetSensitivitiesAtOutOfServiceToClosest()
      : TScriptCommandClass("SetSensitivitiesAtOutOfServiceToClosest", TScriptModeRule::Run, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    SetSensitivitiesAtOutOfServiceToClosest(*ScriptCase(model));
    return true;
  }
};

// ---- CalculateVoltToTransferSense(seller, buyer [, P|PQ, turn off AVR]) ----

class TCalculateVoltToTransferSense final : public TScriptCommandClass {
 public:
  TCalculateVoltToTransferSense() : TScriptCommandClass("CalculateVoltToTransferSense", TScriptModeRule::Run, 2, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!ParseWord(Arg(arguments, 2), {"", "P", "PQ"})) {
      errorText = "must name the transfer as P or PQ, not \"" + Arg(arguments, 2) + "\".";
      return false;
    }
    return CheckScriptYesNoArgument(arguments, 3, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    TKyObject* seller = nullptr;
    TKyObject* buyer = nullptr;
    if (!ReferenceOrError(ps, objectName(), Arg(arguments, 0), "seller", seller, errorText) ||
        !ReferenceOrError(ps, objectName(), Arg(arguments, 1), "buyer", buyer, errorText))
      return false;
    const bool reactive = *ParseWord(Arg(arguments, 2), {"", "P", "PQ"}) == 2;
    const bool off = ScriptYesNoArgument(arguments, 3, false);
    bool pv = false;
    for (const bool real : {true, false}) {
      if (!real && !reactive) break;
      bool pvStep = false;
      const int status = VoltageToTransferSensitivity(ps, seller, buyer, real, true, off, pvStep);
      pv = pv || pvStep;
      if (status != KyVoltTransferComputed) {
        errorText = ScriptActionPrefix(objectName()) + "the sensitivities could not be calculated (status " +
                    std::to_string(status) + "); the log tells why.";
        return false;
      }
    }
    // Results that are invalid where they were asked for fail the statement.
    if (!pv) return true;
    errorText = ScriptActionPrefix(objectName()) +
                "a participating injection is at a voltage-controlled bus; the results are invalid there.";
    return false;
  }
};

// ---- CalculateLossSense(function) ----

class TCalculateLossSense final : public TScriptCommandClass {
 public:
  TCalculateLossSense() : TScriptCommandClass("CalculateLossSense", TScriptModeRule::Run, 1, 1) {}
  static std::optional<int> Function(std::string_view text) {
    return ParseWord(text, {"NONE", "ISLAND", "AREA", "AREASUPERAREA", "SELECTED", "USERSPECIFIED"});
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (Function(Arg(arguments, 0))) return true;
    errorText = "must name the function as NONE, ISLAND, AREA, AREASUPERAREA, SELECTED or USERSPECIFIED, not \"" +
                Arg(arguments, 0) + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    const int function = *Function(Arg(arguments, 0));
    TTesSolutionOptions::setLossSenseFunc(function);
    if (CalculateLossSensitivities(*ScriptCase(model), function, true, false)) return true;
    errorText = ScriptActionPrefix(objectName()) + "the sensitivity matrix of the case cannot be factored.";
    return false;
  }
};

}  // namespace

std::unique_ptr<TScriptActionClass> MakeSensitivityScriptCommand(std::string_view word) {
  if (word == "CalculatePTDF") return std::make_unique<TCalculatePTDF>();
  if (word == "CalculatePTDFMultipleDirections") return std::make_unique<TCalculatePTDFMultipleDirections>();
  if (word == "CalculateLODF") return std::make_unique<TCalculateLODF>();
  if (word == "CalculateLODFMatrix") return std::make_unique<TCalculateLODFMatrix>();
  if (word == "CalculateTLR") return std::make_unique<TCalculateTLR>();
  if (word == "CalculateTLRMultipleElement") return std::make_unique<TCalculateTLRMultipleElement>();
  if (word == "CalculateFlowSense") return std::make_unique<TCalculateFlowSense>();
  if (word == "CalculateVoltSense") return std::make_unique<TCalculateVoltSense>();
  if (word == "CalculateVoltSelfSense") return std::make_unique<TCalculateVoltSelfSense>();
  if (word == "SetSensitivitiesAtOutOfServiceToClosest")
    return std::make_unique<TSetSensitivitiesAtOutOfServiceToClosest>();
  if (word == "CalculateVoltToTransferSense") return std::make_unique<TCalculateVoltToTransferSense>();
  if (word == "CalculateLossSense") return std::make_unique<TCalculateLossSense>();
  return nullptr;
}

}  // namespace ky
