// The script commands SplitBus (a new bus beside an existing one, named by its number) and
// MergeBuses (listed buses into one).
#include <algorithm>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/BusMerge.h"
#include "case/tools/SplitBus.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// SplitBus(existing number, new number [, YES|NO insert a bus tie [, YES|NO normally open]]).
class TSplitBus final : public TScriptCommandClass {
 public:
  // TSplitBus needs at least two arguments and takes at most four; CheckArguments and Run index
  // the first two directly and so rely on that minimum.
  TSplitBus() : TScriptCommandClass("SplitBus", TScriptModeRule::Edit, 2, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // Number turns text that is no number into 0, so this one test refuses "abc", "0" and "-3"
    // alike.
    for (std::size_t i = 0; i < 2; ++i)
      if (Number(arguments[i]) < 1) {
        errorText = "\"" + arguments[i] + "\" is not a bus number.";
        return false;
      }
    // The two flags are optional: SplitBus(5, 12) has nothing at indexes 2 and 3. When both flags
    // are bad, errorText tells of the first, since the second check is then skipped.
    return CheckScriptYesNoArgument(arguments, 2, errorText) && CheckScriptYesNoArgument(arguments, 3, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    // Whether the bus exists can only be told here, because CheckArguments ignores the model and
    // looks at the text alone.
    TBus* existing = ps->GetBusByNumber(Number(arguments[0]));
    if (!existing) {
      errorText = ScriptActionPrefix(objectName()) + "You did not enter a valid identifier for the bus to split.";
      return false;
    }
    const int number = Number(arguments[1]);
    TSplitBusResult result;
    std::string error;
    // The new bus is named by the parsed number, not by the typed text, so "012" gives the name
    // "12". Flags left out count as NO.
    if (!CreateSplitBus(*ps, existing, number, std::to_string(number), ScriptYesNoArgument(arguments, 2, false),
                        ScriptYesNoArgument(arguments, 3, false), result, error)) {
      errorText = ScriptActionPrefix(objectName()) + error;
      return false;
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  // The fallback of 0 lies below the lowest bus number accepted, so it marks unreadable text.
  static int Number(const std::string& text) { return ShortStrToLongIntDef(TrimBlankView(text), 0); }
};

// MergeBuses(remaining bus number, bus number, bus number, ...): the listed bus of the
// remaining number stays, else a new bus of that number (0: the suggested one) is made with
// the first listed bus's area, zone, substation and nominal voltage, named by its number.
class TMergeBuses final : public TScriptCommandClass {
 public:
  // The minimum of two means the remaining number and at least one bus to merge, which Run needs
  // before it takes the front of its list.
  TMergeBuses() : TScriptCommandClass("MergeBuses", TScriptModeRule::Edit, 2, 100000) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // Only the first argument may be 0, which asks for a suggested number; the listed buses start
    // at 1.
    for (std::size_t i = 0; i < arguments.size(); ++i)
      if (Number(arguments[i]) < (i == 0 ? 0 : 1)) {
        errorText = "\"" + arguments[i] + "\" is not a bus number.";
        return false;
      }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    TBusMergeRequest request;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      TBus* bus = ps->GetBusByNumber(Number(arguments[i]));
      if (!bus) {
        errorText = ScriptActionPrefix(objectName()) + "bus " + std::string(TrimBlankView(arguments[i])) + " does not exist.";
        return false;
      }
      // A bus listed twice is taken once, in the order of first mention: MergeBuses(5, 7, 7, 9)
      // merges 7 and 9.
      if (std::find(request.Buses.begin(), request.Buses.end(), bus) == request.Buses.end()) request.Buses.push_back(bus);
    }
    // The list cannot be empty here: the loop ran at least once and either added a bus or
    // returned.
    const TBus* first = request.Buses.front();
    request.Number = Number(arguments[0]) > 0 ? Number(arguments[0]) : SuggestMergedBusNumber(*ps, request.Buses);
    // When the remaining number belongs to a listed bus, that bus supplies the data instead of the
    // first one listed. MergeBuses(9, 7, 9) takes name, voltage, area and zone from bus 9, while
    // MergeBuses(20, 7, 9), with no bus 20 in the case, takes them from bus 7 and is named "20".
    if (const TBus* kept = ps->GetBusByNumber(request.Number);
        kept && std::find(request.Buses.begin(), request.Buses.end(), kept) != request.Buses.end())
      first = kept;
    request.Name = first->GetBusNum() == request.Number ? first->GetName() : std::to_string(request.Number);
    request.NominalKV = first->GetNomVolt();
    request.Area = first->GetAreaNum();
    request.Zone = first->GetZoneNum();
    // A bus without a substation is passed on as substation number 0.
    request.Substation = first->GetSubstation() ? first->GetSubstation()->GetNumber() : 0;
    TBus* remaining = nullptr;
    std::u16string message;
    const TBusMergeOutcome outcome = MergeBusList(*ps, request, remaining, message);
    if (outcome != TBusMergeOutcome::Merged) {
      errorText = ScriptActionPrefix(objectName()) +
                  (message.empty() ? std::string("the buses cannot be merged.") : WideToUTF8(message));
      return false;
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  // The fallback is -1 here, not 0 as in TSplitBus, because 0 is a valid first argument and
  // unreadable text must stay distinct from it.
  static int Number(const std::string& text) { return ShortStrToLongIntDef(TrimBlankView(text), -1); }
};

}  // namespace

void RegisterMergeBusesScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TMergeBuses>());
}

void RegisterSplitBusScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TSplitBus>());
}

}  // namespace ky
