// Edit-mode script commands that change the case's structure: Combine, Move and the
// renumbering of the dummy buses of multi-section lines and the star buses of three-winding
// transformers from a file.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/CompositeBusRenumbering.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/EquipmentTransfer.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// ---- Combine(SWITCHEDSHUNTS | CROSSCOMPOUND) ----
// SWITCHEDSHUNTS: at each bus with two or more switched shunts no other record names, those
// shunts become one that holds all their blocks. CROSSCOMPOUND: each unit of a cross-compound
// pair of the program's list takes the limits and output of its partner at the bus.

class TCombine final : public TScriptCommandClass {
 public:
  TCombine() : TScriptCommandClass("Combine", TScriptModeRule::Edit, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (KindOf(arguments[0]) != TKind::None) return true;
    errorText = "combines SWITCHEDSHUNTS or CROSSCOMPOUND, not \"" + arguments[0] + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    if (KindOf(arguments[0]) == TKind::CrossCompound) {
      ps->CombineCrossCompoundUnits();
      ps->MarkCaseModified();
    } else {
      int combined = 0;
      ps->CombineSwitchedShunts(combined);
      ps->KeepCombinedSwitchedShunts();
      ScriptLogLine(std::to_string(combined) + " switched shunts combined.");
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  enum class TKind { None, SwitchedShunts, CrossCompound };
  static TKind KindOf(std::string_view text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    if (word == "SWITCHEDSHUNTS" || word == "SWITCHEDSHUNT" || word == "SHUNTS") return TKind::SwitchedShunts;
    if (word == "CROSSCOMPOUND") return TKind::CrossCompound;
    return TKind::None;
  }
};

// ---- Move(object, destination bus [, percent = 100]) ----
// A generator, load or switched shunt moves to the destination bus (generators and loads may
// move a percentage); a bus moves all its equipment there (devices, its own shunt and its
// branch ends), the percentage applying to what can move in part.

TBus* DestinationBus(TKyGenericDataModel* model, std::string_view text) {
  TPowerSystem* ps = ScriptCase(model);
  if (!ps) return nullptr;
  if (const std::optional<std::int32_t> number = WholeTextToInt(TrimBlankView(text)))
    return ps->GetBusByNumber(*number);
  return dynamic_cast<TBus*>(model->FindObjectByIdentifier(TrimBlankView(text)));
}

class TMove final : public TScriptCommandClass {
 public:
  TMove() : TScriptCommandClass("Move", TScriptModeRule::Edit, 2, 3) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    TKyObject* object = model ? model->FindObjectByIdentifier(TrimBlankView(arguments[0])) : nullptr;
    if (!object || !(dynamic_cast<TBus*>(object) || dynamic_cast<TGen*>(object) ||
                     dynamic_cast<TBusLoad*>(object) || dynamic_cast<TSwitchedSHunt*>(object))) {
      errorText = "moves a bus, generator, load or switched shunt; \"" + arguments[0] + "\" names none.";
      return false;
    }
    if (!DestinationBus(model, arguments[1])) {
      errorText = "cannot find the destination bus \"" + arguments[1] + "\".";
      return false;
    }
    const double percent = Percent(arguments);
    if (!(percent > 0 && percent <= 100)) {
      errorText = "moves a percentage above 0 and at most 100, not \"" + Arg(arguments, 2) + "\".";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TKyObject* object = model->FindObjectByIdentifier(TrimBlankView(arguments[0]));
    TBus* destination = DestinationBus(model, arguments[1]);
    const double percent = Percent(arguments);
    auto* bus = dynamic_cast<TBus*>(object);
    if (!bus && percent < 100 && !object->CanMovePartially()) {
      errorText = ScriptActionPrefix(objectName()) + "cannot move part of \"" + arguments[0] + "\".";
      return false;
    }
    // The origin lists its equipment; a bus moves all of it, a device only itself.
    TKyEquipmentTransferList list(bus ? static_cast<TKyObject*>(bus) : BusOfDevice(object), 0, destination);
    for (int i = 0; i < list.Count(); ++i) {
      TKyEquipmentTransferRecord* record = list.GetRecord(i);
      if (!record || !record->GetDevice() || (!bus && record->GetDevice() != object)) continue;
      record->SetMove(true);
      if (record->GetDevice()->CanMovePartially()) record->SetMovePercent(static_cast<float>(percent));
    }
    const int result = list.Execute();
    if (result != KyTransferSuccess) {
      errorText = ScriptActionPrefix(objectName()) + KyTransferResultText(result);
      return false;
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  static double Percent(const std::vector<std::string>& arguments) {
    const std::string text(TrimBlankView(Arg(arguments, 2)));
    if (text.empty()) return 100;
    return WholeTextToReal(text).value_or(-1);
  }
  static TBus* BusOfDevice(TKyObject* object) {
    if (auto* gen = dynamic_cast<TGen*>(object)) return gen->GetBus();
    if (auto* load = dynamic_cast<TBusLoad*>(object)) return load->GetBus();
    if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(object)) return shunt->GetBus();
    return nullptr;
  }
};

// ---- RenumberMSLineDummyBuses(file) and Renumber3WXFormerStarBuses(file) ----

class TRenumberInternalBuses final : public TScriptCommandClass {
 public:
  explicit TRenumberInternalBuses(bool starBuses)
      : TScriptCommandClass(starBuses ? "Renumber3WXFormerStarBuses" : "RenumberMSLineDummyBuses",
                            TScriptModeRule::Edit, 1, 1),
        starBuses_(starBuses) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    const std::string fileName = ScriptFileArgument(arguments, 0);
    std::string error;
    const bool clean = starBuses_ ? RenumberStarBusesFromFile(fileName, *ps, ScriptLog(), error)
                                  : RenumberMSLineDummyBusesFromFile(fileName, *ps, ScriptLog(), error);
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    if (!error.empty()) {
      errorText = ScriptActionPrefix(objectName()) + error;
      return false;
    }
    // Lines the file could not apply are in the log; the command reports them as a warning.
    if (!clean) errorText = "some lines of \"" + fileName + "\" were not applied (see the log).";
    return true;
  }

 private:
  bool starBuses_;
};

}  // namespace

void RegisterCombineScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TCombine>());
}

void RegisterMoveScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TMove>());
}

void RegisterInternalBusRenumberingScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TRenumberInternalBuses>(false));
  classes.push_back(std::make_unique<TRenumberInternalBuses>(true));
}

}  // namespace ky
