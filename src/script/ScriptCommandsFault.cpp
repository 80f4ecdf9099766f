// Fault(element, [location,] type[, R, X]): Run mode, submode FAULT. The element is
// [BUS number] or [BRANCH from to circuit]; a branch takes the fault location in percent
// from the bus named first (a branch named from its to end gets 100 - location). The type
// is read by its first character: "S" single line-to-ground (SLG), "L" line-to-line (LL),
// "3" balanced three-phase (3PB), "D" double line-to-ground (DLG). R and X are the fault
// impedance in per unit (0 when left out).
#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "files/AuxRecordValues.h"
#include "foundation/FieldNumbers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

constexpr int kFaultSubmode = 4;
// A fault along a branch: in percent from the bus named first.
constexpr TFieldRange kLocationRange{0, 100, false};

std::optional<int> ParseFaultType(std::string_view text) {
  const std::string_view t = TrimBlankView(text);
  if (t.empty()) return std::nullopt;
  switch (t.front()) {
    case 'S': case 's': return KyFaultSLG;
    case 'L': case 'l': return KyFaultLL;
    case '3': return KyFault3PH;
    case 'D': case 'd': return KyFaultDLG;
    default: return std::nullopt;
  }
}

std::optional<double> ParseNumber(std::string_view text) {
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimBlankView(text), ok, 0);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

struct TFaultElement {
  TBus* Bus = nullptr;
  TTRLine* Branch = nullptr;
  bool Reversed = false;
};

// The element of the first argument; the kind alone (no case) when ps is null.
std::optional<TFaultElement> ParseFaultElement(TPowerSystem* ps, std::string_view argument, bool& isBranch,
                                               std::string& errorText) {
  const std::vector<std::string> items = ParseScriptList(argument);
  const std::string kind = items.empty() ? std::string() : AsciiUpperText(items[0]);
  isBranch = kind == "BRANCH" || kind == "LINE" || kind == "TRANSFORMER";
  if (kind == "BUS" && items.size() == 2) {
    if (!ps) return TFaultElement{};
    TBus* bus = ps->GetBusByNumber(ShortStrToIntDef(items[1], -1));
    if (bus) return TFaultElement{bus, nullptr, false};
    errorText = "names a bus that the case does not hold: " + std::string(argument);
    return std::nullopt;
  }
  if (isBranch && (items.size() == 3 || items.size() == 4)) {
    if (!ps) return TFaultElement{};
    const int from = ShortStrToIntDef(items[1], -1);
    const int to = ShortStrToIntDef(items[2], -1);
    const std::string circuit = items.size() == 4 ? items[3] : "1";
    TTRLine* b = ps->FindBranch(from, to, circuit);
    if (!b) b = ps->FindBranch(to, from, circuit);
    if (b && b->GetFromBus()) return TFaultElement{nullptr, b, b->GetFromBus()->GetBusNum() != from};
    errorText = "names a branch that the case does not hold: " + std::string(argument);
    return std::nullopt;
  }
  errorText = "needs a bus ([BUS number]) or a branch ([BRANCH from to circuit]) to fault, not " +
              std::string(argument) + ".";
  return std::nullopt;
}

class TFaultCommand final : public TScriptCommandClass {
 public:
  TFaultCommand() : TScriptCommandClass("Fault", TScriptModeRule::Run, 2, 5, kFaultSubmode) {}

  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    bool isBranch = false;
    if (!ParseFaultElement(nullptr, arguments[0], isBranch, errorText)) return false;
    const std::size_t typeAt = isBranch ? 2 : 1;
    if (isBranch && (arguments.size() < 3 || !ParseNumber(arguments[1]))) {
      errorText = "needs the fault location in percent along the branch.";
      return false;
    }
    // A location or an impedance no fault can have is refused where it enters, naming the
    // value and what the field takes: a fault 150 % along a branch is at no bus of it.
    const auto gate = [&](std::size_t k, const TFieldRange& range, const char* field) {
      std::string error;
      if (GateFieldNumber(TrimBlankView(arguments[k]), range, ScriptValuePlace("", field), error)) return true;
      errorText = "refused: " + error;
      return false;
    };
    if (isBranch && !gate(1, kLocationRange, "the fault location (percent along the branch)")) return false;
    if (typeAt >= arguments.size() || !ParseFaultType(arguments[typeAt])) {
      errorText = "needs the fault type SLG, LL, 3PB or DLG.";
      return false;
    }
    if (arguments.size() > typeAt + 3) {
      errorText = "takes the fault resistance and reactance after the type, nothing more.";
      return false;
    }
    for (std::size_t k = typeAt + 1; k < arguments.size(); ++k) {
      if (TrimBlankView(arguments[k]).empty()) continue;
      if (!ParseNumber(arguments[k])) {
        errorText = "needs numbers for the fault resistance and reactance, not \"" + arguments[k] + "\".";
        return false;
      }
      const bool resistance = k == typeAt + 1;
      if (!gate(k, resistance ? KyNonNegativeRealRange : KyRealFieldRange,
                resistance ? "the fault resistance (per unit)" : "the fault reactance (per unit)"))
        return false;
    }
    return true;
  }

  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    bool isBranch = false;
    std::string reason;
    const std::optional<TFaultElement> element = ParseFaultElement(ps, arguments[0], isBranch, reason);
    if (!element) {
      errorText = ScriptActionPrefix(objectName()) + reason;
      return false;
    }
    const std::size_t typeAt = isBranch ? 2 : 1;
    int location = 0;
    if (isBranch) {
      location = static_cast<int>(std::lround(*ParseNumber(arguments[1])));
      if (element->Reversed) location = 100 - location;
    }
    const int type = *ParseFaultType(arguments[typeAt]);
    auto value = [&](std::size_t k) {
      return k < arguments.size() ? static_cast<float>(ParseNumber(arguments[k]).value_or(0)) : 0.0F;
    };
    TPowerSystemSC& solver = GetOrCreateFaultSolver(*ps);
    TKyObject* object = element->Branch ? static_cast<TKyObject*>(element->Branch) : element->Bus;
    if (!solver.CalculateFault(object, location, type, value(typeAt + 1), value(typeAt + 2))) {
      errorText = ScriptActionPrefix(objectName()) + "could not solve the fault at " + arguments[0] + ".";
      return false;
    }
    return true;
  }
};

}  // namespace

void RegisterFaultScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TFaultCommand>());
}

}  // namespace ky
