// The voltage, shunt and transformer controls of the case that need no solve with the
// Jacobian: generation updates, line-drop compensation checks, clamped taps and phases,
// target-based switched-shunt moves and the inner-loop shunts, and the side of each
// voltage-regulating transformer on which its regulated bus lies.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "case/PathDistances.h"
#include "case/BusesWithDevices.h"
#include "case/PowerSystem.h"
#include "case/RegulatedBusSides.h"
#include "case/YBus.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The message category under which the shunt moves look up their log switch and their colour.
constexpr int kShuntMessages = 4;

// A bus without an area counts as not allowing shunt control.
bool AreaAllowsShuntControl(const TBus* bus) { return bus && bus->GetArea() && bus->GetArea()->GetAutoSS(); }

// A bus without a head stands for itself, so two buses belong to the same group exactly when their
// GroupHead results are equal. Null passes through as null.
TBus* GroupHead(TBus* bus) { return bus && bus->GetZBRHead() ? bus->GetZBRHead() : bus; }

// The generation update of a bus in the mode and, unless the mode is 3, the update of its
// continuous switched shunt.
void UpdateGenerationAtBus(TBus* bus, TYBus* y, int mode) {
  // Mode 3 concerns slack buses alone, and other buses are left before anything is changed.
  if (mode == 3 && bus->GetBusType() != KyBusTypeSlack) return;
  bus->AllocateSlackAndPVGeneration(mode, y, TPowerSystem::UseDCApprox());
  // (Only a continuous switched shunt of the bus can move here, which needs shunt control
  // and the inner-loop option on.)
  if (mode == 3 || !bus->HasSwitchedShunts() || !TTesSolutionOptions::getChkShunts() ||
      !TTesSolutionOptions::getSSContPFInnerLoop())
    return;
  // The shunt values are recorded before the change, so that the admittance matrix can be brought
  // in step with the difference afterwards. Without a matrix the shunts still move.
  const TYBus::TShuntsBefore before = TYBus::ShuntsOf(bus);
  bus->ApplyShuntChangeToRegulators(y);
  if (y) y->FollowShunts(before);
}

}  // namespace

// The range is clamped to the bus table, which counts from 1. With 50 buses, a call for 0 to 1000
// covers 1 to 50, and a range that ends before it starts does nothing.
void TPowerSystem::UpdateBusGeneration(int first, int last, int mode) {
  first = std::max(first, 1);
  last = std::min(last, BusCount());
  for (int i = first; i <= last; ++i) UpdateGenerationAtBus(GetBus(i), yBus_.get(), mode);
}

void TPowerSystem::UpdateBusGeneration(const std::vector<std::int32_t>& positions, int mode) {
  // Positions come from the caller unclamped here, so a position that yields no bus is skipped.
  for (const std::int32_t i : positions)
    if (TBus* bus = GetBus(i)) UpdateGenerationAtBus(bus, yBus_.get(), mode);
}

bool TPowerSystem::HasLDCRCCGenerators() const {
  for (const TBus* bus : buses_)
    for (const TGen* gen : bus->Generators())
      if (gen->IsOnline(false) && gen->GetAVR() && gen->UsesLDC()) return true;
  return false;
}

void TPowerSystem::CheckLDCRCCControls() {
  for (TBus* bus : buses_)
    if (bus->HasLDCGens(false)) bus->CheckLDCFeasible();
}

// Holds the wished tap or phase within the limits of the transformer's control type before it
// reaches the branch. A load tap changer with limits 0.9 and 1.1 that is asked for 1.15 gets 1.1,
// and its phase passes unchanged. Other types get both values as given.
void TPowerSystem::SetBranchTapAndPhase(TTRLine* branch, double phase, double tap) {
  if (!branch) return;
  if (const TXFormer* xf = branch->XFData()) {
    // The sign of the type code is dropped, so a negative code gets the same limits as its
    // positive twin.
    const int type = std::abs(branch->GetXFType());
    // For this type the limits are tap ratios and count only if both are positive. For a phase
    // shifter the same two fields hold the phase limits, which may be negative, so they get no
    // such test. In both cases the minimum must not exceed the maximum, as std::clamp requires.
    if (type == KyXFTypeLTC && xf->GetTapMin() > 0 && xf->GetTapMax() > 0)
      tap = std::clamp<double>(tap, xf->GetTapMin(), xf->GetTapMax());
    else if (type == KyXFTypePhase)
      phase = std::clamp<double>(phase, xf->GetTapMin(), xf->GetTapMax());
  }
  // Status and line constants are handed back at their present values, so tap and phase are what
  // this call changes.
  branch->ChangeLineParameters(yBus_.get(), branch->GetNotBypassed(), false, tap, phase, branch->GetR(),
                               branch->GetEnteredX(), branch->GetB(), branch->GetG(), 1.0);
}

void TPowerSystem::ApplyModelPSDiscrete() {
  const bool discrete = TTesSolutionOptions::getModelPSDiscrete();
  for (TTRLine* b = branchHead_; b; b = b->NextBranch())
    if (TXFormer* xf = b->XFData()) xf->ComputeTapGridLimits(discrete);
}

// =======================================================================================
// Switched shunts

void TPowerSystem::MoveSwitchedShuntsToTarget() {
  // With shunt checking switched off the pending request is kept, so it is served by a later call
  // once checking is on again.
  if (!shuntMovePending_ || !TTesSolutionOptions::getChkShunts()) return;
  shuntMovePending_ = false;
  const bool log = !TTesSolutionOptions::getLogDisableLogging(kShuntMessages);
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(kShuntMessages);
  int count = 0;
  for (TBus* bus : buses_) {
    // One shunt at most moves per bus and call, the first regulating one.
    TSwitchedSHunt* s = bus->FirstRegulatingShunt();
    if (!s || !s->GetRecheck()) continue;
    // The recheck mark is used up here, before the tests below. A shunt that they turn down is not
    // looked at again until it is marked anew.
    s->SetRecheck(false);
    // Only a regulation of reactive power that rises with the shunt's output moves to its
    // target here.
    if (!AreaAllowsShuntControl(bus) || s->GetRegulates() != KySSRegulatesGenMvar || !s->GetWind() ||
        !s->IsInService())
      continue;
    const double e = s->GetRegulatedValue();
    const double target = s->GetDesiredValue(0);
    // With the high setpoint in use, a value above the band returns to the second desired value
    // and not to the first.
    const double second = s->GetUseVdesiredHigh() ? s->GetDesiredValue(1) : target;
    const double low = s->GetVLow();
    const double high = s->GetVHigh();
    const bool discrete = s->GetControlMode() == KySSModeDiscrete;
    // A discrete shunt acts once its value leaves the band, a continuous one on any deviation from
    // the target. A discrete band of zero width never acts.
    const bool acts = discrete ? high > low && (e < low || e > high)
                               : s->GetControlMode() == KySSModeContinuous && high >= low && e != target;
    if (!acts) continue;
    // For a discrete shunt with band 10 to 20, target 12 and second value 18, a regulated value of
    // 25 gives 18 - 25 = -7, and a value of 5 gives 12 - 5 = 7.
    const double change = discrete && e > high ? second - e : target - e;
    const TSwitchedSHunt::TAvailableMvar room = s->GetAvailableMvar();
    // Too little room in the wanted direction ends the move here, before any shunt or matrix value
    // is touched.
    if ((change > 0 && room.Up <= 0.001) || (change < 0 && room.Down <= 0.001)) continue;
    const TBus* regulated = s->GetRegBus() ? s->GetRegBus() : bus;
    // A shunt's output goes with the square of the voltage, so the wanted change and both band
    // distances are divided by it to become nominal values. At 0.8 per unit the square is 0.64,
    // and a change of 0.32 needs 0.5 nominal. A voltage of zero is skipped, as it would divide by
    // zero.
    const double v2 = regulated->GetVoltPU() * regulated->GetVoltPU();
    if (v2 == 0) continue;
    // Both records must be taken before the control step: the first feeds the matrix update, the
    // nominal value the "from" part of the message.
    const TYBus::TShuntsBefore before = TYBus::ShuntsOf(bus);
    const double nominal = s->GetNominalMvar();
    const TSwitchedSHunt::TControlStep step =
        s->ApplyControlStep(false, change / v2, (low - e) / v2, (high - e) / v2, true);
    if (!step.Applied) continue;
    if (yBus_) yBus_->FollowShunts(before);
    // Small steps are applied but not logged.
    if (std::fabs(step.Change) > 0.01 && log && GetKyLogSink()) {
      // Shunt values are per unit here, and the base turns them into Mvar for the text.
      const double base = GetSBase();
      const std::string text = "Switched shunt at bus " + bus->GetDescription(getBusIdentifierStyle(), false) +
                               " moved from " + FormatRealWithDecimals(6, 1, nominal * base) + " to " +
                               FormatRealWithDecimals(6, 1, s->GetNominalMvar() * base) + " Mvars";
      // The update flag goes out with each twentieth message, and the refresh after the loop shows
      // the remainder.
      const bool update = ++count >= 20;
      if (update) count = 0;
      AddColoredMessageToLog(UTF8ToWide(text), color, update);
    }
  }
  RefreshLogDisplay();
}

// Appends to the list without clearing it. The result tells whether this call added a shunt, not
// whether the list holds one.
bool TPowerSystem::CollectInnerLoopShunts(std::vector<TSwitchedSHunt*>& list) const {
  bool added = false;
  // (Only the buses with units or shunts, in table order.)
  for (const int slot : SlotsOfBusesWithUnitsOrShunts(*this))
    for (TSwitchedSHunt* s : GetBus(slot)->SwitchedShunts())
      if (s->IsDiscreteInnerLoop()) {
        list.push_back(s);
        added = true;
      }
  return added;
}

void TPowerSystem::SetShuntsControlMode(const std::vector<TSwitchedSHunt*>& list, int mode) {
  // Another mode is refused as a whole, before the first shunt is changed.
  if (mode != KySSModeDiscrete && mode != KySSModeContinuous) return;
  for (TSwitchedSHunt* s : list) {
    TBus* bus = s->GetBus();
    s->SetControlMode(static_cast<std::uint8_t>(mode), true);
    // A shunt without a bus has its mode set, but there is nothing to check limits or follow the
    // matrix for.
    if (!bus) continue;
    if (mode == KySSModeContinuous) {
      std::string text;
      bus->CheckContinuousShuntLimits(true, text);
    } else {
      // Snapping to a discrete step may change the nominal value, so the matrix has to follow it.
      const TYBus::TShuntsBefore before = TYBus::ShuntsOf(bus);
      s->SnapDiscreteNominal();
      if (yBus_) yBus_->FollowShunts(before);
    }
  }
}

// =======================================================================================
// Regulated-bus side of transformers

TTRLine* TPowerSystem::FindClosestLinkToGroup(TBus* bus, TBus* regulatedBus) const {
  // Returns the closed branch that leads in one step from the bus, or from its group, into the
  // regulated bus's group, and null if there is none. Of several, the one with the smallest
  // absolute reactance wins: between 0.05 and -0.02 it is the second. On a tie the first one found
  // stays.
  if (!bus || !regulatedBus) return nullptr;
  TBus* head = GroupHead(bus);
  TBus* regulatedHead = GroupHead(regulatedBus);
  TTRLine* best = nullptr;
  auto consider = [&](const TBus* at, bool sameGroup) {
    for (const TConnection& c : at->Connections()) {
      TTRLine* b = c.GetBranch();
      // Connections without an AC branch, such as those of DC lines, are passed over as well as
      // open branches.
      if (!b || !b->IsClosed() || !c.FarBus) continue;
      // Inside one group every neighbour in the group would pass the head test, so there the far
      // bus must be the regulated bus itself.
      const bool into = sameGroup ? c.FarBus == regulatedBus : GroupHead(c.FarBus) == regulatedHead;
      if (into && (!best || std::fabs(b->GetX()) < std::fabs(best->GetX()))) best = b;
    }
  };
  if (head == regulatedHead) {
    consider(bus, true);
  } else if (head->ZBRMembers().empty()) {
    consider(bus, false);
  } else {
    // Buses of a group count as one place, so a link from whichever member is as good as one from
    // the bus asked about.
    for (const TBus* member : head->ZBRMembers()) consider(member, false);
  }
  return best;
}

// Decides for each voltage transformer whether its regulated bus lies on the from side. The cheap
// tests come first: same group as an end, then a direct link from exactly one end. What remains
// goes to tap sensitivities with method 1 or path distances with method 2. With another method it
// stays as it was.
void TPowerSystem::DetermineXFRegulatedBusSides(bool onlyUndetermined, std::uint8_t method) {
  // Method 1 works with the group heads as they stand. The others rebuild them, which overwrites
  // the groups the buses had.
  if (method != 1) BuildZBRGroups();
  bool headingLogged = false;
  bool sensitivityStarted = false;
  // Created for the first transformer that needs it and then reused for the rest of the run.
  std::unique_ptr<TDetermineBaseClass> distances;
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    TXFormer* xf = b->XFData();
    if (!xf || (onlyUndetermined && xf->GetControlFlag(5))) continue;
    const std::int16_t type = b->GetXFType();
    // The signed type is compared here, so negative type codes are left out, unlike in
    // SetBranchTapAndPhase.
    if ((type != KyXFTypeFixed && type != KyXFTypeLTC) || !b->IsEnergized()) continue;
    TBus* regulated = xf->GetRegBus();
    if (!regulated || !regulated->IsConnected()) continue;
    if (!headingLogged && method != 0) {
      AddMessageToLog(UTF8ToWide("Determining the side of transformer on which regulated buses are.  This is "
                                 "needed to write to some non-Korvantine file formats."),
                      true);
      headingLogged = true;
    }
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    auto decide = [xf](bool fromSide) { xf->SetControlFlag(1, fromSide); };
    // The from end is asked first, so if both ends share the regulated bus's group the from side
    // is chosen.
    if (GroupHead(regulated) == GroupHead(from)) {
      decide(true);
      continue;
    }
    if (GroupHead(regulated) == GroupHead(to)) {
      decide(false);
      continue;
    }
    const bool fromLink = FindClosestLinkToGroup(from, regulated) != nullptr;
    const bool toLink = FindClosestLinkToGroup(to, regulated) != nullptr;
    // Links from both ends or from neither say nothing about the side, and the method has to
    // decide.
    if (fromLink != toLink) {
      decide(fromLink);
      continue;
    }
    if (method == 1) {
      // Tells the hook that a new run begins. It is true for the first transformer that gets this
      // far and false for later ones.
      const bool first = !sensitivityStarted;
      if (first) {
        AddMessageToLog(UTF8ToWide("  Using Tap Sensitivities to determine if Reg Buses are more than 1 bus away "
                                   "from the From or To bus."),
                        true);
        sensitivityStarted = true;
      }
      // Without a hook the sensitivity is 0, which is stored but decides nothing.
      const double s = tapSensitivity_ ? tapSensitivity_(*this, b, regulated, first) : 0.0;
      xf->SetSensitivity(s);
      xf->SetControlFlag(2, true);
      xf->SetSensitivitySign(s < 0 ? -1.0F : 1.0F);
      // A weak sensitivity leaves the side as it was: 0.35 gives the from side, -0.35 the to side,
      // and 0.1 changes nothing.
      if (std::fabs(s) > 0.2) decide(s > 0);
    } else if (method == 2) {
      if (!distances) {
        distances = std::make_unique<TDetermineBaseClass>();
        distances->DistanceMeasure = KyDistanceByZ;
        AddMessageToLog(UTF8ToWide("  Using path distance measured by Z impedances if Reg Buses are more than 1 bus "
                                   "away from the From or To bus."),
                        true);
      }
      // Measuring from the regulated bus gives the distances of both ends in one computation.
      distances->StartPlace = regulated;
      std::string error;
      // Closed lines are tried first. All lines are used when no closed path reaches the from bus.
      // A failed computation ends the attempt and leaves the side unchanged.
      for (const char* lines : {"CLOSED", "ALL"}) {
        distances->LinesToProcess = lines;
        if (!distances->ComputePathDistances(*this, error, -1.0)) break;
        const double df = distances->DistanceOf(from);
        if (df < 0) continue;
        // A to bus that no path reaches lies farther than any reached from bus.
        const double dt = distances->DistanceOf(to);
        // With distances 0.1 and 0.3 the from side wins, and equal distances give the to side.
        decide(dt < 0 || df < dt);
        break;
      }
    }
  }
}

// Runs the search and then puts the buses' groups back as they were, because the search may
// rebuild them. Values are restored by position, so the bus list must keep its order and length in
// between.
void DetermineXFRegulatedBusSidesKeepingGroups(TPowerSystem& ps, bool onlyUndetermined, std::uint8_t method) {
  struct TKept {
    TBus* Head;
    std::vector<TBus*> Members;
    std::uint32_t Rank;
  };
  std::vector<TKept> kept;
  kept.reserve(ps.Buses().size());
  bool built = false;
  for (TBus* bus : ps.Buses()) {
    // The member list is copied, not referenced, since the rebuild may change the one in the bus.
    kept.push_back({bus->GetZBRHead(), bus->ZBRMembers(), bus->GetNodeRank()});
    // One bus with a head is enough to show that groups existed before the call.
    built = built || bus->GetZBRHead();
  }
  ps.DetermineXFRegulatedBusSides(onlyUndetermined, method);
  std::size_t k = 0;
  for (TBus* bus : ps.Buses()) {
    bus->SetZBRHead(kept[k].Head);
    // Each saved list is used once, so it can be moved. Where both the saved and the present list
    // are empty there is nothing to restore.
    if (!kept[k].Members.empty() || !bus->ZBRMembers().empty()) bus->EditZBRMembers() = std::move(kept[k].Members);
    bus->SetNodeRank(kept[k].Rank);
    ++k;
  }
  // Groups never built record no zero-impedance branches either.
  if (!built) ps.FreeZBRLines();
}

}  // namespace ky
