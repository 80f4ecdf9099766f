// The script command Scale: load, generation or bus shunts of the buses, areas, zones or
// owners marked to scale, by factors or to new totals.
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/Scaling.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "options/EnvironmentOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// Scale(LOAD|GEN|BUSSHUNT|INJECTIONGROUP, FACTOR|MW, [values], BUS|AREA|ZONE|OWNER|
// INJECTIONGROUP): LOAD and INJECTIONGROUP take [MW, Mvar], GEN [MW], BUSSHUNT [G,
// capacitor B, reactor B]; a single MW value serves MW and Mvar. With MW the values are new
// totals in MW (Mvar) of the selection, turned into factors by its present totals (the
// injection groups' net MW and Mvar are scaled to them directly). INJECTIONGROUP goes with
// INJECTIONGROUP only. Edit mode; quiet (a unit limit that the target passes sets the units
// to their limits).
class TScale final : public TScriptCommandClass {
 public:
  TScale() : TScriptCommandClass("Scale", TScriptModeRule::Edit, 4, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    TScaleElementKind element{};
    TScaleGroupKind kind{};
    bool targets = false;
    std::vector<double> values;
    return Parse(arguments, element, kind, targets, values, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    TScaleElementKind element{};
    TScaleGroupKind kind{};
    bool targets = false;
    std::vector<double> v;
    if (!Parse(arguments, element, kind, targets, v, errorText)) return false;
    // Nothing marked to scale: the statement would change nothing and say it succeeded.
    if (CountMarkedToScale(*ps, kind) == 0) {
      static constexpr const char* kWhat[] = {"bus", "area", "zone", "owner", "injection group"};
      static constexpr const char* kField[] = {"BusScale", "BGScale", "BGScale", "BGScale", "BGScale"};
      const auto index = static_cast<std::size_t>(GroupIndex(kind));
      errorText = std::string("changes nothing: no ") + kWhat[index] + " is marked to scale (" + kField[index] +
                  " YES).";
      return false;
    }
    if (element == TScaleElementKind::InjectionGroup) {
      const double base = targets ? GetDisplaySBase() : 1.0;
      ScaleSelection(*ps, element, kind, targets, true, 1.0, v[1] / base, v[0] / base);
      SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
      return true;
    }
    if (targets) {
      const TScaleTotals t = GetScaleTotals(*ps, kind);
      const double base = GetDisplaySBase();
      auto factor = [base](double target, double total) { return total != 0 ? target / base / total : 1.0; };
      switch (element) {
        case TScaleElementKind::Load: v = {factor(v[0], t.LoadMW), factor(v[1], t.LoadMvar)}; break;
        case TScaleElementKind::Gen: v = {factor(v[0], t.GenMW)}; break;
        case TScaleElementKind::BusShunt:
          v = {factor(v[0], t.ShuntG), factor(v[1], t.CapacitorB), factor(v[2], -t.ReactorB)};
          break;
        case TScaleElementKind::InjectionGroup: break;
      }
    }
    switch (element) {
      case TScaleElementKind::Load: ScaleSelection(*ps, element, kind, false, true, 1.0, v[1], v[0]); break;
      case TScaleElementKind::Gen: ScaleSelection(*ps, element, kind, false, true, 1.0, 1.0, v[0]); break;
      case TScaleElementKind::BusShunt: ScaleSelection(*ps, element, kind, false, true, v[2], v[1], v[0]); break;
      case TScaleElementKind::InjectionGroup: break;
    }
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }

 private:
  static int GroupIndex(TScaleGroupKind kind) {
    switch (kind) {
      case TScaleGroupKind::Bus: return 0;
      case TScaleGroupKind::Area: return 1;
      case TScaleGroupKind::Zone: return 2;
      case TScaleGroupKind::Owner: return 3;
      case TScaleGroupKind::InjectionGroup: return 4;
    }
    return 0;
  }
  static bool Parse(const std::vector<std::string>& a, TScaleElementKind& element, TScaleGroupKind& kind,
                    bool& targets, std::vector<double>& values, std::string& errorText) {
    const std::string what = AsciiUpperText(TrimBlankView(a[0]));
    const std::string by = AsciiUpperText(TrimBlankView(a[1]));
    const std::string group = AsciiUpperText(TrimBlankView(a[3]));
    std::size_t count = 0;
    if (what == "LOAD") element = TScaleElementKind::Load, count = 2;
    else if (what == "GEN") element = TScaleElementKind::Gen, count = 1;
    else if (what == "BUSSHUNT") element = TScaleElementKind::BusShunt, count = 3;
    else if (what == "INJECTIONGROUP") element = TScaleElementKind::InjectionGroup, count = 2;
    else {
      errorText = "the first argument must be LOAD, GEN, BUSSHUNT or INJECTIONGROUP, not \"" + a[0] + "\".";
      return false;
    }
    if (by != "FACTOR" && by != "MW") {
      errorText = "the second argument must be FACTOR or MW, not \"" + a[1] + "\".";
      return false;
    }
    targets = by == "MW";
    if (group == "BUS") kind = TScaleGroupKind::Bus;
    else if (group == "AREA") kind = TScaleGroupKind::Area;
    else if (group == "ZONE") kind = TScaleGroupKind::Zone;
    else if (group == "OWNER") kind = TScaleGroupKind::Owner;
    else if (group == "INJECTIONGROUP") kind = TScaleGroupKind::InjectionGroup;
    else {
      errorText = "the fourth argument must be BUS, AREA, ZONE, OWNER or INJECTIONGROUP, not \"" + a[3] + "\".";
      return false;
    }
    if ((element == TScaleElementKind::InjectionGroup) != (kind == TScaleGroupKind::InjectionGroup)) {
      errorText = "INJECTIONGROUP scales only by INJECTIONGROUP.";
      return false;
    }
    values.clear();
    for (const std::string& item : ParseScriptList(a[2])) {
      bool ok = false;
      const double value = ShortStrToRealCheck(TrimBlankView(item), ok, 0);
      if (!ok) {
        errorText = "\"" + item + "\" is not a number.";
        return false;
      }
      values.push_back(value);
    }
    if ((element == TScaleElementKind::Load || element == TScaleElementKind::InjectionGroup) && values.size() == 1)
      values.push_back(values[0]);
    if (values.size() != count) {
      errorText = "gives " + std::to_string(values.size()) + " values where " + std::to_string(count) + " are needed.";
      return false;
    }
    return true;
  }
};

}  // namespace

void RegisterScaleScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TScale>());
}

}  // namespace ky
