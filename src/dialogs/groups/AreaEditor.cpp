/*
 * Copies one area's settings into plain values and texts for a dialog, and writes them back on
 * request. The area is remembered by number and looked up again at each use, so no pointer to it
 * is held between calls. Loading fills the values and remembers four texts as shown; saving
 * compares against those texts, writes to the area and then loads again. Stepping and searching
 * end in the same load, and a refused choice or name is reported through the port.
 */
#include "dialogs/groups/AreaEditor.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr const char* kAreaUnit = "AreaROpt";


}  // namespace

int AreaControlItemOfStatus(int status) {
  switch (status) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    case 5: return 4;
    default: return 0;
  }
}

// The mapping only swaps 4 and 5, so it is its own inverse.
int AreaStatusOfControlItem(int item) { return AreaControlItemOfStatus(item); }

// With a total of 1000, an ACE of 0.05, a tolerance of 0.1 and a lambda of 200, the result is 1000
// - 10 = 990. An ACE at or beyond the tolerance leaves the total as it is; a small negative ACE
// raises it.
double AreaHourlyCostShown(double totalCost, double ace, double tolerance, double lambda) {
  return std::fabs(ace) < tolerance ? totalCost - ace * lambda : totalCost;
}

TAreaEditor::TAreaEditor(TPowerSystem& ps, IObjectDialogPort& port, int slot) : ps_(ps), port_(port) { Load(slot); }

// Number 0 stands for no area. The result can turn null later too, once the area has left the
// case, so each caller checks it.
TArea* TAreaEditor::Area() const { return number_ ? ps_.GetAreaByNumber(number_) : nullptr; }

int TAreaEditor::Slot() const {
  const int slot = number_ ? ps_.FindAreaIndex(number_) : 0;
  return slot > 0 ? slot : 0;
}

// An unknown slot returns before anything is touched, so the area and values already shown stay.
void TAreaEditor::Load(int slot) {
  TArea* area = ps_.GetArea(slot);
  if (!area) return;
  number_ = area->GetNumber();
  const double base = GetDisplaySBase();
  TAreaValues v;
  v.Name = area->GetName();
  // Stored per unit and shown in the display unit: with a base of 100, a tolerance of 0.05 reads
  // 5.00.
  v.Tolerance = EntryText(0, 2, area->GetAGCTolerance() * base);
  v.UnspecifiedMW = EntryText(0, 1, area->GetUnspecifiedInterchange() * base);
  v.LoadMWMult = EntryText(0, 3, area->GetSchedValue(0));
  v.LoadMvarMult = EntryText(0, 3, area->GetSchedValue(1));
  v.ReportLimits = area->GetReportLimits();
  v.AutoShunts = area->GetAutoSS() != 0;
  v.AutoTransformers = area->GetAutoXF() != 0;
  v.GenMWLimits = area->GetEnforceGenMWLimits() != 0;
  v.EDIncludeLossPF = area->GetEDUsePenaltyFactors();
  v.ControlItem = AreaControlItemOfStatus(area->GetAGCStatus());
  v.SlackBus = area->GetSlackBus();
  v.InjectionGroup = area->GetIGSlackGroupName();
  // Four switches share one byte: 0x05, for example, ticks IGEnforceAGC (0x01) and IGConstantPF
  // (0x04). Save packs the same bits, so both places must change together.
  const std::uint8_t flags = area->GetIGSlackFlags();
  v.IGEnforceAGC = (flags & 0x01) != 0;
  v.IGEnforcePosLoad = (flags & 0x02) != 0;
  v.IGConstantPF = (flags & 0x04) != 0;
  v.IGEnforceMWLimits = (flags & 0x08) != 0;
  v.IGPowerFactor = area->GetIGSlackPowerFactor();
  v.PVCQMultiplier = area->GetPVCQMultiplier();
  v.CostReferenceKind = area->GetMargCostReferenceKind();
  v.CostReferenceText = area->GetMargCostReferenceText();
  v.SuperArea = area->GetSuperArea() ? area->GetSuperArea()->GetName() : std::string();
  Values = v;
  // Save takes a text as edited by comparing it with these, so they must be the very texts put
  // into Values.
  loaded_.Clear();
  loaded_.Remember("LoadMWMultValue", v.LoadMWMult);
  loaded_.Remember("LoadMvarMultValue", v.LoadMvarMult);
  loaded_.Remember("Tolerance", v.Tolerance);
  loaded_.Remember("UnspecifiedStudyMW", v.UnspecifiedMW);
  acceptedItem_ = -1;
}

void TAreaEditor::Step(int delta) {
  const int slot = Slot();
  const int next = slot + delta;
  if (slot > 0 && next >= 1 && next <= ps_.AreaCount()) Load(next);
}

bool TAreaEditor::MoveToObject(const TKyObject* object) {
  const auto* area = dynamic_cast<const TArea*>(object);
  const int slot = area ? ps_.FindAreaIndex(area->GetNumber()) : 0;
  if (slot <= 0) return false;
  Load(slot);
  return true;
}

bool TAreaEditor::FindByNumber(std::string_view text) {
  // Text that is not a whole number yields no value and ends in the same message as a number no
  // area has.
  const std::optional<int> number = ReadEntryInteger(text);
  const int slot = number ? ps_.FindAreaIndex(*number) : 0;
  if (slot <= 0) {
    port_.ShowMessage(PiecedMsgText(kAreaUnit, "KYS_Msg_AreanumberdoesnotexistError", TrimBlank(text)));
    return false;
  }
  Load(slot);
  return true;
}

bool TAreaEditor::FindByName(std::string_view text) {
  const std::string name = TrimBlank(text);
  const int slot = ps_.FindAreaIndexByName(name);
  if (slot <= 0) {
    port_.ShowMessage(PiecedMsgText(kAreaUnit, "KYS_Msg_AnareanameddoesnotexistError", name));
    return false;
  }
  Load(slot);
  return true;
}

bool CostReferenceNamesObject(int kind) { return kind == 2 || kind == 3; }

std::string CostReferenceTextOf(const TKyObject& object) {
  if (const auto* group = dynamic_cast<const TInjectionGroup*>(&object)) return group->GetName();
  // A bus named NORTH with number 12 gives "NORTH (12)".
  if (const auto* bus = dynamic_cast<const TBus*>(&object))
    return TrimBlank(bus->GetName()) + " (" + std::to_string(bus->GetBusNum()) + ")";
  return {};
}

TAreaSummary AreaSummaryShown(const TArea& area) {
  TAreaSummary s;
  struct TRow {
    const char* MW;
    const char* Mvar;
    int Location;
    int Decimals;
  };
  const TRow rows[] = {{"BGLoadMW", "BGLoadMVR", 0, 1},  {"BGGenMW", "BGGenMVR", 0, 1},
                       {"BGLossMW", "BGLossMVR", 0, 2},  {"BGIntMW", "BGIntMVR", 0, 1},
                       {"BGShuntMW", "BGShuntMVR", 2, 1}, {"BGShuntMW", "BGShuntMVR", 1, 1},
                       {"BGShuntMW", "BGShuntMVR", 3, 1}};
  // The loop runs to the size of Totals and indexes the table with it, so the table needs a row
  // for each entry, in the order the header gives.
  for (std::size_t i = 0; i < s.Totals.size(); ++i) {
    s.Totals[i][0] = ObjectFieldText(area, rows[i].MW, rows[i].Location, 0, rows[i].Decimals);
    s.Totals[i][1] = ObjectFieldText(area, rows[i].Mvar, rows[i].Location, 0, rows[i].Decimals);
  }
  const double base = GetDisplaySBase();
  s.ScheduledMW = EntryText(0, 1, area.GetTransactionInterchange() * base);
  s.ACE = EntryText(0, 1, area.GetTieFlowACE(nullptr, TPowerSystem::UseDCApprox()) * base);
  s.MultipleIslands = area.GetIslands().size() > 1;
  s.GenUp = ObjectFieldText(area, "BGGenAGCRangeUp", 0, 0, 1);
  s.GenDown = ObjectFieldText(area, "BGGenAGCRangeDown", 0, 0, 1);
  s.ParticipationFactor = ObjectFieldText(area, "BGGenPart", 0, 0, 2);
  // Dividing by the system base turns a per-unit lambda into a cost per MW: 2500 on a base of 100
  // shows 25.00.
  s.Lambda =
      area.GetAGCStatus() == KyAGCED ? EntryText(0, 2, area.GetLambda() / TTesSolutionOptions::getSBase()) : "Off ED";
  const char* const lmp[] = {"BGLambdaAvg", "BGLambdaSD", "BGLambdaMin", "BGLambdaMax"};
  for (std::size_t i = 0; i < s.LMP.size(); ++i) s.LMP[i] = ObjectFieldText(area, lmp[i], 0, 0, 2);
  const char* const costs[] = {"GenProdCost", "GenProdCostUnscaled", "GenLMPProfitUnscaled"};
  for (std::size_t i = 0; i < s.Costs.size(); ++i) s.Costs[i] = ObjectFieldText(area, costs[i], 0, 0, 2);
  return s;
}

double TAreaEditor::HourlyCost() const {
  TArea* area = Area();
  if (!area) return 0;
  // ACE, tolerance and lambda are all taken per unit from the area, not from the display texts, so
  // they can be compared and multiplied without the base.
  const double ace = area->GetTieFlowACE(nullptr, TPowerSystem::UseDCApprox());
  return AreaHourlyCostShown(area->GetTotalHourlyCost(), ace, area->GetAGCTolerance(), area->GetLambda());
}

bool TAreaEditor::ChooseControlItem(int item) {
  TArea* area = Area();
  // Either source is enough: a bus already stored in the area or one just chosen in the dialog.
  // The group test works the same way, with blanks counted as no choice.
  const bool noSlack = item == 3 && area && !area->GetSlackBus() && !Values.SlackBus;
  const bool noGroup = item == 4 && area && !area->GetIGSlackGroup() && TrimBlank(Values.InjectionGroup).empty();
  if (noSlack || noGroup) {
    port_.ShowMessage(noSlack ? GetMsgText(kAreaUnit, "KYS_Msg_Youmustidentifyaslackbusfortheareabeforeswitchingi:1") +
                                    GetMsgText(kAreaUnit, "KYS_Msg_Youmustidentifyaslackbusfortheareabeforeswitchingi:2")
                              : GetMsgText(kAreaUnit, "KYS_Msg_Youmustidentifyaninjectiongroupfortheareabeforeswi"));
    Values.ControlItem = acceptedItem_ >= 0 ? acceptedItem_ : 0;
    return false;
  }
  Values.ControlItem = item;
  acceptedItem_ = item;
  return true;
}

bool TAreaEditor::Save() {
  TArea* area = Area();
  if (!area) return false;
  const std::string name = TrimBlank(Values.Name);
  // Checked before the case is marked modified, so a refusal changes nothing. Names are compared
  // trimmed and in upper case, so "east " clashes with "East"; the area itself is skipped, so
  // keeping its name is allowed.
  for (TArea* other : ps_.Areas())
    if (other && other != area && UpperTrim(other->GetName()) == UpperTrim(name)) {
      port_.ShowMessage(PiecedMsgText(kAreaUnit, "KYS_Msg_AnAreaNamedExistsAlready", name));
      return false;
    }
  // Divides the entered figures back to per unit: 5 on a base of 100 is stored as 0.05. An edited
  // text that cannot be read falls back to the stored value.
  const double base = GetDisplaySBase();
  ps_.SetModified(true);
  area->SetName(name);
  // The two figures are shown rounded: written only when the user changed them, so that a
  // save keeps the stored values' digits.
  if (loaded_.Edited("Tolerance", Values.Tolerance))
    area->SetAGCTolerance(ReadEntryNumberDef(Values.Tolerance, area->GetAGCTolerance() * base) / base);
  area->SetReportLimits(Values.ReportLimits);
  area->SetAutoSS(Values.AutoShunts ? 1 : 0);
  area->SetAutoXF(Values.AutoTransformers ? 1 : 0);
  area->SetSlackBus(Values.SlackBus);
  // Read before the new status goes in, because the later check compares the two and runs only on
  // a real change.
  const std::uint8_t statusBefore = area->GetAGCStatus();
  area->EnterAGCStatus(static_cast<std::uint8_t>(AreaStatusOfControlItem(Values.ControlItem)));
  // In Run mode a changed status is checked against the islands the area spans: its AGC goes
  // off, with the message, when its generation lies in several islands other areas share.
  if (IsRunMode() && area->GetAGCStatus() != statusBefore) area->CheckIslandSpan(true);
  area->SetEnforceGenMWLimits(Values.GenMWLimits ? 2 : 0);
  area->SetMarginalCostReference(static_cast<std::uint8_t>(Values.CostReferenceKind), Values.CostReferenceText);
  area->SetSuperAreaByName(TrimBlank(Values.SuperArea), true);
  if (loaded_.Edited("UnspecifiedStudyMW", Values.UnspecifiedMW))
    area->SetUnspecifiedInterchange(
        ReadEntryNumberDef(Values.UnspecifiedMW, area->GetUnspecifiedInterchange() * base) / base);
  area->SetEDUsePenaltyFactors(Values.EDIncludeLossPF);
  if (loaded_.Edited("LoadMWMultValue", Values.LoadMWMult))
    area->SetSchedValue(0, ReadEntryNumberDef(Values.LoadMWMult, area->GetSchedValue(0)));
  if (loaded_.Edited("LoadMvarMultValue", Values.LoadMvarMult))
    area->SetSchedValue(1, ReadEntryNumberDef(Values.LoadMvarMult, area->GetSchedValue(1)));
  area->SetIGSlackFlags(static_cast<std::uint8_t>((Values.IGEnforceAGC ? 0x01 : 0) | (Values.IGEnforcePosLoad ? 0x02 : 0) |
                                                  (Values.IGConstantPF ? 0x04 : 0) |
                                                  (Values.IGEnforceMWLimits ? 0x08 : 0)));
  area->SetIGSlackGroupName(TrimBlank(Values.InjectionGroup));
  area->SetIGSlackPowerFactor(static_cast<float>(Values.IGPowerFactor));
  area->SetPVCQMultiplier(static_cast<float>(Values.PVCQMultiplier));
  // Shows what the area now holds and renews the remembered texts; without it, a second save would
  // take the first one's edits as new.
  Load(Slot());
  return true;
}

}  // namespace ky
