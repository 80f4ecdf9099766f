// The area dialog's model, without Qt: the area shown (kept by its number, so that a window
// left open finds it again), its editable values as the dialog's controls hold them, the
// control options with their refusals, the hourly cost and the other figures it shows, and
// Save.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TArea;
class TBus;
class TKyObject;
class TPowerSystem;

// The control-option items: 0 none, 1 participation factors, 2 economic dispatch, 3 area
// slack bus, 4 injection-group slack, 5 OPF. Items 4 and 5 are the AGC statuses 5 and 4.
int AreaControlItemOfStatus(int status);
int AreaStatusOfControlItem(int item);
// The hourly cost the dialog shows: the total, less ACE x lambda while |ACE| is below the
// tolerance (all per unit but the cost).
double AreaHourlyCostShown(double totalCost, double ace, double tolerance, double lambda);

// The figures the dialog shows and never writes, as shown (empty where the area has no value):
// the totals for the case's view in the display power unit (load, generation, losses,
// interchange, bus shunts, switched shunts, line shunts; MW then Mvar), the scheduled
// interchange and ACE, whether the area spans several islands, the AGC range up and down,
// the total participation factor, lambda ("Off ED" unless on economic dispatch), and the
// OPF's LMP average, deviation, minimum and maximum and the scaled and unscaled production
// costs and LMP profit.
struct TAreaSummary {
  std::array<std::array<std::string, 2>, 7> Totals;
  std::string ScheduledMW, ACE;
  bool MultipleIslands = false;
  std::string GenUp, GenDown, ParticipationFactor, Lambda;
  std::array<std::string, 4> LMP;
  std::array<std::string, 3> Costs;
};
TAreaSummary AreaSummaryShown(const TArea& area);

struct TAreaValues {
  std::string Name;
  std::string Tolerance;      // display power unit
  std::string UnspecifiedMW;  // display power unit
  std::string LoadMWMult, LoadMvarMult;
  bool ReportLimits = true, AutoShunts = false, AutoTransformers = false, GenMWLimits = false;
  bool EDIncludeLossPF = false;
  int ControlItem = 0;
  TBus* SlackBus = nullptr;  // the slack bus box's choice; null for its empty item
  std::string InjectionGroup;
  bool IGEnforceAGC = false, IGEnforcePosLoad = false, IGConstantPF = false, IGEnforceMWLimits = false;
  double IGPowerFactor = 1, PVCQMultiplier = 1;
  // 0 loss sensitivities, 1 the area's loads, 2 an injection group, 3 a bus (the text names
  // the group or bus).
  int CostReferenceKind = 0;
  std::string CostReferenceText;
  std::string SuperArea;  // blank: in none
};

// The cost reference kinds that name an object: the injection group (2) and the bus (3).
bool CostReferenceNamesObject(int kind);
// The reference text of a chosen object: a group's name, a bus's name and number in
// parentheses; empty for another object.
std::string CostReferenceTextOf(const TKyObject& object);

class TAreaEditor {
 public:
  // Shows the area at the 1-based slot of the case's area table (none for 0).
  TAreaEditor(TPowerSystem& ps, IObjectDialogPort& port, int slot);

  TArea* Area() const;
  // The area's slot now; 0 when none is shown or it is gone.
  int Slot() const;
  void Load(int slot);
  // The spin buttons: the next (+1) or previous (-1) slot, nothing beyond the ends.
  void Step(int delta);
  bool FindByNumber(std::string_view text);
  bool FindByName(std::string_view text);
  // The Find... chooser's answer: an area of the case is shown; anything else is ignored.
  bool MoveToObject(const TKyObject* object);

  TAreaValues Values;
  // The cost the summary shows for the present values.
  double HourlyCost() const;
  // A control option clicked: "Area Slack Bus" without a stored or chosen slack bus and
  // "Injection Group Area Slack" without a slack group or a chosen one are refused with the
  // message, the choice going back to the one last accepted. False when refused.
  bool ChooseControlItem(int item);
  // Writes the values into the area. A name another area has (in any letter case) is
  // refused with the message, and nothing is written. Load multipliers are written only
  // when their text was changed. A super area name the case does not have asks whether it
  // is made (No leaves the area where it was); a blank one takes the area out of its own.
  // In Run mode a changed control status is checked against the islands the area spans.
  bool Save();

 private:
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  std::int32_t number_ = 0;
  int acceptedItem_ = -1;
  TLoadedTexts loaded_;
};

}  // namespace ky
