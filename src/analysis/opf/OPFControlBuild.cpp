// Building the OPF's control list from the case.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFSolve.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "options/OPFOptions.h"

namespace ky {

namespace {

// Turns the case into the list of LP controls. BuildControls first puts back parked bid curves and
// stores the present dispatch, then goes through generators, loads, phase shifters, transactions,
// reserve purchases and DC lines in that order. Each element that qualifies gets a new control,
// and BuildCostSegments prices it at once. Pricing can move a unit or load onto a breakpoint, so
// the dispatch is stored before it and the balancing follows once the list is complete. The
// eligibility tests, the store and restore of the dispatch and the text explaining why an area has
// no generator control also live here.
constexpr double kRangeTolerance = 2e-4;

// A MW range the LP can move in: a real range, or a fixed one the element is not at.
bool HasMWRange(double minimum, double maximum, double present) {
  // Quantities are per unit, so on a 100 MVA base the tolerance is 0.02 MW. With both limits at
  // 0.5 and the element at 0.6 the answer is true, because the LP still has to pull it back to
  // 0.5; at 0.5 it is false. Limits crossed by more than the tolerance give false.
  if (minimum < maximum) return true;
  return std::abs(maximum - minimum) <= kRangeTolerance &&
         std::abs(present - minimum) > kRangeTolerance;
}

bool AreaOnOPF(const TArea* area) { return area && area->GetOPFControllingGroup() != nullptr; }

// A closed phase shifter on OPF control whose area lets the OPF move phase shifters.
bool IsOPFPhaseShifter(const TTRLine& branch) {
  // Passing this test guarantees transformer data and a from bus with an area, and
  // BuildPhaseShifterControls dereferences both without checking again.
  const TXFormer* xf = branch.XFData();
  if (!xf || !branch.IsPhaseShifter() || !branch.IsClosed() || xf->GetAutoControl() != KyXFAutoOPF) return false;
  const TBus* from = branch.GetFromBus();
  const TArea* area = from ? from->GetArea() : nullptr;
  return AreaOnOPF(area) && area->GetOPFOption(TArea::OPFXFPhase) != 0;
}

}  // namespace

bool KyOPFIsPhaseShifterControl(const TTRLine& branch) { return IsOPFPhaseShifter(branch); }

namespace {

// The area (on OPF control itself) or the zone of the device enforces the reserve.
bool ReserveEnforced(const TPSShuntObjectWithOPFReserve& device, bool regulating) {
  const auto enforces = [regulating](const TBusGroup* group) {
    if (!group) return false;
    const TOPFReserveMarketConstraint& r = group->ReserveConstraint();
    // The contingency flag stands for spinning and supplemental reserve alike; the caller passes
    // false for both.
    return regulating ? r.EnforceRegulating : r.EnforceContingency;
  };
  const TArea* area = device.GetArea();
  // An area counts only while it is on OPF control itself, which is narrower than AreaOnOPF, where
  // any controlling group will do. A zone needs just its own enforce flag.
  return (area && area->IsOnOPFControl() && enforces(area)) || enforces(device.GetZone());
}

}  // namespace

void TKyLPOPFControlArray::AddReserveControls(TPSShuntObjectWithOPFReserve& device, bool generator,
                                              const TKyOPFCostSettings& settings) {
  TPowerSystem& ps = *GetCase();
  const bool single = TOPFOptions::getUseSameRRControlForUpDown();
  const std::uint8_t base = generator ? KyOPFControlGenRegUp : KyOPFControlLoadRegUp;
  const auto add = [&](std::uint8_t kind, std::uint8_t subtype) {
    // Search stays off because one device carries several controls. A search by element would
    // return the MW control already in the list instead of adding a reserve column.
    TKyLPControl* control = AddOrFindControl(false, kind, 0, &device, subtype);
    TKyLPControl::BuildCostSegments(*control, ps, settings);
  };
  // Generators offer to the groups that enforce the reserve; loads wherever they offer it.
  if (device.GetReserveAvailable(KyReserveRegulating)) {
    if (!generator || ReserveEnforced(device, true)) {
      add(base, KyOPFSubtypeAreaOPR + 1);
      // When one control serves both directions the down column is left out, and
      // KyOPFSetReserveAmount copies the up amount to the down amount.
      if (!single) add(static_cast<std::uint8_t>(base + 1), KyOPFSubtypeAreaOPR + 2);
    }
  } else if (generator) {
    // A generator that offers no regulation has its cleared amounts zeroed, so nothing remains
    // from an earlier solution. Loads keep theirs.
    device.SetReserveMW(KyReserveRegulating, 0);
    device.SetRegReserveMWDown(0);
  }
  for (const int kind : {KyReserveSpinning, KyReserveSupplemental}) {
    if (device.GetReserveAvailable(kind)) {
      if (!generator || ReserveEnforced(device, false))
        add(static_cast<std::uint8_t>(base + 1 + kind), KyOPFSubtypeAreaOPR + 8);
    } else if (generator) {
      device.SetReserveMW(kind, 0);
    }
  }
}

void TKyLPOPFControlArray::AddReservePurchaseControls(const TKyOPFCostSettings& settings) {
  TPowerSystem& ps = *GetCase();
  const bool single = TOPFOptions::getUseSameRRControlForUpDown();
  const auto purchases = [&](TBusGroup* group, std::uint8_t kind, int first) {
    const TOPFReserveMarketConstraint& r = group->ReserveConstraint();
    // The position in this array is added to the first subtype, and KyOPFPurchaseOffset subtracts
    // it again to pick the price and requirement. Zone contingency is k = 3, subtype 36 + 3 = 39,
    // and comes back as 3. Reordering the entries would price the wrong reserve. The spinning
    // percentage exists for zones only.
    const bool enforced[5] = {r.EnforceOperating, r.EnforceRegulating, r.EnforceRegulating && !single,
                              r.EnforceContingency, r.EnforceSpinPercent && kind == KyOPFControlZonePurchase};
    for (int k = 0; k < 5; ++k) {
      if (!enforced[k]) continue;
      TKyLPControl* control = AddOrFindControl(false, kind, 0, group, static_cast<std::uint8_t>(first + k));
      TKyLPControl::BuildCostSegments(*control, ps, settings);
    }
  };
  std::vector<TArea*> areas(ps.Areas().begin(), ps.Areas().end());
  // Sorting a copy by area number fixes the column order without disturbing the case's own list.
  std::sort(areas.begin(), areas.end(), [](const TArea* a, const TArea* b) { return a->GetNumber() < b->GetNumber(); });
  for (TArea* area : areas) purchases(area, KyOPFControlAreaPurchase, KyOPFSubtypeAreaOPR);
  for (TZone* zone : ps.Zones())
    if (zone) purchases(zone, KyOPFControlZonePurchase, KyOPFSubtypeZoneOPR);
}

TKyLPOPFControlArray::TKyLPOPFControlArray(int capacity, TPowerSystem* ps)
    : TKyLPControlArray(capacity, ps) {}

bool TKyLPOPFControlArray::TakesGen(const TGen& gen) const {
  const TBus* bus = gen.GetBus();
  // A unit that is off can still become a control during the fast-start stage, so
  // SetFastStartStage has to be called before Build.
  const bool fastStartCandidate = gen.GetOPFFastStart() && TOPFOptions::getOPFGenAllowCommitment() &&
                                  bus && bus->IsConnected() && FastStartStage();
  if (!gen.IsOnline(false) && !fastStartCandidate) return false;
  if (!AreaOnOPF(gen.GetArea())) return false;
  const int lpMW = gen.GetLPMW();  // 0 No, 1 If Agcable, 2 Yes
  if (lpMW != 2 && !(lpMW == 1 && gen.GetAGC())) return false;
  // The cost model matters only for minimum cost; under minimum control change the segments are
  // priced from ChangeCost instead of a curve.
  if (TOPFOptions::getOPF_ObjFunc() == KyOPFMinimumCost) {
    const bool bids = gen.GetCostModel() == KyGenCostPiecewiseLinear;
    const bool cubic = gen.GetCostModel() == KyGenCostCubic && TOPFOptions::getOPF_GenCostModel() != 0;
    if (!bids && !cubic) return false;
  }
  return HasMWRange(gen.GetMWMin(), gen.GetMWMax(), gen.GetMW(false));
}

// The loop applies the tests in sequence, so each count is at most the one before it and the first
// zero names the condition that stopped everything. With 5 units, 3 online and none on AGC, the
// text speaks of "none of its 3 units online". The AGC, cost and range tests repeat those of
// TakesGen and must stay in step with them.
std::string KyOPFNoGenControlReason(const TPowerSystem& ps, const std::vector<const TArea*>& areas) {
  const bool minimumCost = TOPFOptions::getOPF_ObjFunc() == KyOPFMinimumCost;
  const bool cubicTaken = TOPFOptions::getOPF_GenCostModel() != 0;
  // How many of the areas' units pass each condition in turn.
  int units = 0, online = 0, agc = 0, costed = 0, ranged = 0;
  for (const TGen* gen : ps.Gens()) {
    if (std::find(areas.begin(), areas.end(), gen->GetArea()) == areas.end()) continue;
    ++units;
    if (!gen->IsOnline(false)) continue;
    ++online;
    const int lpMW = gen->GetLPMW();
    if (lpMW != 2 && !(lpMW == 1 && gen->GetAGC())) continue;
    ++agc;
    const bool bids = gen->GetCostModel() == KyGenCostPiecewiseLinear;
    const bool cubic = gen->GetCostModel() == KyGenCostCubic && cubicTaken;
    if (minimumCost && !bids && !cubic) continue;
    ++costed;
    if (!HasMWRange(gen->GetMWMin(), gen->GetMWMax(), gen->GetMW(false))) continue;
    ++ranged;
  }
  const auto count = [](int n) { return std::to_string(n) + (n == 1 ? " unit" : " units"); };
  if (units == 0) return "it has no generators";
  if (online == 0) return "none of its " + count(units) + " is online";
  if (agc == 0) return "none of its " + count(online) + " online has AGC (GenAGCAble YES, or GenLPMW YES)";
  if (costed == 0)
    return "none of its " + count(agc) + " with AGC has a cost model the OPF takes (GenCostModel Piecewise Linear, " +
           std::string(cubicTaken ? "or Cubic" : "or Cubic with the OPF option OPF_GenCostModel above 0") + ")";
  if (ranged == 0) return "none of its " + count(costed) + " with AGC and costs has an MW range (GenMWMin below GenMWMax)";
  return {};
}

void TKyLPOPFControlArray::Build(bool alsoClear) {
  BuildControls(alsoClear);
  // Units and loads placed onto a breakpoint moved without the slack.
  KyOPFBalanceAfterPlacement(*this);
}

void TKyLPOPFControlArray::BuildControls(bool alsoClear) {
  TPowerSystem& ps = *GetCase();
  // The mark for a temporary curve sits on the control, so the unit's own curve must go back while
  // the old controls are still in the list. It also returns the cost model to cubic before
  // TakesGen and the stored costs read it.
  RestoreAllGenBids();
  TKyLPControlArray::Build(alsoClear);

  TKyOPFCostSettings settings;
  settings.Objective = TOPFOptions::getOPF_ObjFunc();
  settings.ChangeCost = TOPFOptions::getPhaseShifterControlParameter();
  settings.FastStartStage = FastStartStage();

  // This has to precede the loops below, which can change MW by switching a candidate to 0 or
  // snapping to a breakpoint.
  KyOPFStoreLPDispatch(ps);
  const bool reserves = TOPFOptions::getOPFIncludeReserveRequirements();
  if (!reserves)
    for (TGen* gen : ps.Gens()) {
      gen->SetReserveMW(KyReserveRegulating, 0);
      gen->SetRegReserveMWDown(0);
      gen->SetReserveMW(KyReserveSpinning, 0);
      gen->SetReserveMW(KyReserveSupplemental, 0);
    }
  // Marks are cleared for every generator ahead of the option test, so disabling generator control
  // leaves none set from an earlier build. Loads, transactions and DC lines follow the same
  // pattern.
  for (TGen* gen : ps.Gens()) gen->SetOPFStateBit(KyGenOPFBitOPFControl, false);
  summary_ = {};

  if (!TOPFOptions::getOPF_DisGenMW(0)) {
    for (TGen* gen : ps.Gens()) {
      if (!TakesGen(*gen)) continue;
      gen->SetOPFStateBit(KyGenOPFBitOPFControl, true);
      TKyLPControl* control = AddOrFindControl(false, KyOPFControlGenMW, 0, gen, KyOPFSubtypePlain);
      // An offline fast-start candidate begins at 0 MW, and this must come before the segments are
      // built because they are measured from the present MW.
      if (!gen->IsOnline(false)) gen->SetMW(0);
      TKyLPControl::BuildCostSegments(*control, ps, settings);
      if (reserves) AddReserveControls(*gen, true, settings);
      // A unit that starts beyond its limits sits on an artificial segment.
      const TLPVariableCostSegment* segment = control->GetSegment(control->GetBreakPoint());
      if (segment && segment->Artificial() && !control->AtBreakPoint()) {
        ++summary_.GensBeyondLimits;
        // Standing exactly on a limit is a breakpoint and is not counted. A unit at 1.2 with a
        // maximum of 1.0 is 0.2 beyond, which adds 20 MW on a 100 MVA base.
        const double beyond = segment->LowerSide() ? gen->GetMWMin() - gen->GetMW(false)
                                                   : gen->GetMW(false) - gen->GetMWMax();
        summary_.MWBeyondLimits += beyond * GetSBase();
      }
    }
  }

  for (TBus* bus : ps.Buses())
    for (TBusLoad* load : bus->Loads()) load->SetOPFControl(false);
  if (!TOPFOptions::getOPF_DisGenMW(1)) {
    for (TBus* bus : ps.Buses()) {
      if (!bus->IsConnected()) continue;
      for (TBusLoad* load : bus->Loads()) {
        const TArea* area = load->GetArea();
        // Unlike a generator, a load has no setting that overrides AGC, and its area must also
        // allow load dispatch.
        const bool takes =
            load->IsInService() && AreaOnOPF(area) && area->GetOPFLoadDispatch() != 0 && load->GetAGC() &&
            (load->GetBenefitModel() == KyLoadBenefitPiecewiseLinear || TOPFOptions::getOPF_ObjFunc() != KyOPFMinimumCost) &&
            HasMWRange(load->GetMWMin(), load->GetMWMax(), load->GetMW(false));
        if (takes) {
          load->SetOPFControl(true);
          TKyLPControl* control = AddOrFindControl(false, KyOPFControlLoadMW, 0, load, KyOPFSubtypePlain);
          TKyLPControl::BuildCostSegments(*control, ps, settings);
        }
        // This stands outside the test above, so a load that is no MW control can still offer
        // reserve. Generators get reserve controls only once TakesGen accepts them.
        if (reserves) AddReserveControls(*load, false, settings);
      }
    }
  }

  // Every transformer keeps its angle from before the OPF.
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
    if (TXFormer* xf = branch->XFData()) xf->SetLPInitialPhase(static_cast<float>(branch->GetPhase()));
  if (!TOPFOptions::getOPF_DisPhaseShift()) BuildPhaseShifterControls(settings);

  for (TArea* area : ps.Areas())
    for (TStudyTrans* transaction : area->StudyTransactions()) transaction->SetIsOPFControl(false);
  for (TDCLine* line : ps.DCLines())
    if (line) line->SetIsOPFControl(false);
  if (!TOPFOptions::getOPF_DisAreaTrans()) {
    for (TArea* area : ps.Areas()) {
      for (TStudyTrans* transaction : area->StudyTransactions()) {
        if (!transaction->IsOPFDispatched()) continue;
        transaction->SetIsOPFControl(true);
        // The scheduled MW is only a starting value: BuildCostSegments places the control there,
        // then shifts the segments so that the value becomes 0 and the schedule the base value.
        TKyLPControl* control =
            AddOrFindControl(false, KyOPFControlAreaPurchase, transaction->GetScheduledMW(), transaction, KyOPFSubtypePlain);
        TKyLPControl::BuildCostSegments(*control, ps, settings);
      }
    }
  }

  // Area purchases share their kind byte with transactions; BuildCostSegments tells them apart by
  // the type of the element.
  if (reserves) AddReservePurchaseControls(settings);

  if (!TOPFOptions::getOPF_DisDCLineMW()) {
    for (TDCLine* line : ps.DCLines()) {
      if (!line || !line->IsAvailableForOPF()) continue;
      line->SetIsOPFControl(true);
      TKyLPControl* control = AddOrFindControl(false, KyOPFControlDCLine, 0, line, KyOPFSubtypePlain);
      TKyLPControl::BuildCostSegments(*control, ps, settings);
    }
  }
}

void TKyLPOPFControlArray::BuildPhaseShifterControls(const TKyOPFCostSettings& base) {
  TPowerSystem& ps = *GetCase();
  // By regulated bus (in bus order), and within a bus into groups of parallel units. Buses
  // joined by zero-impedance branches count as one (their group's head bus), so units between
  // the same two groups are parallel.
  std::map<int, std::vector<std::vector<TTRLine*>>> byBus;
  const auto head = [](const TBus* bus) { return bus && bus->GetZBRHead() ? bus->GetZBRHead() : bus; };
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    if (!IsOPFPhaseShifter(*branch)) continue;
    const TBus* regulated = head(branch->XFData()->GetRegBus());
    // The key is the head of the regulated bus, or of the from bus when nothing is regulated. The
    // ordered map then makes the column order follow bus numbers.
    auto& groups = byBus[regulated ? regulated->GetBusNum() : head(branch->GetFromBus())->GetBusNum()];
    const auto same = [&head, branch](const std::vector<TTRLine*>& g) {
      const TBus* from = head(g.front()->GetFromBus());
      const TBus* to = head(g.front()->GetToBus());
      const TBus* f = head(branch->GetFromBus());
      const TBus* t = head(branch->GetToBus());
      // Either orientation matches, so branches 1-2 and 2-1 form one group. Comparing with the
      // first member is enough because all members join the same two heads.
      return (from == f && to == t) || (from == t && to == f);
    };
    auto found = std::find_if(groups.begin(), groups.end(), same);
    if (found == groups.end())
      groups.push_back({branch});
    else
      found->push_back(branch);
  }
  for (auto& [number, groups] : byBus) {
    for (const std::vector<TTRLine*>& group : groups) {
      // The common limits of the group; a group without a common range ends the bus.
      double lower = -1e30;
      double upper = 1e30;
      for (const TTRLine* branch : group) {
        lower = std::max(lower, static_cast<double>(branch->XFData()->GetTapMin()));
        upper = std::min(upper, static_cast<double>(branch->XFData()->GetTapMax()));
      }
      // Ranges of -30 to 30 and 35 to 40 give lower 35 and upper 30, so this group and the later
      // ones of the bus get no controls, while other buses go on.
      if (!(lower < upper)) break;
      TKyOPFCostSettings settings = base;
      settings.PhaseLower = lower;
      settings.PhaseUpper = upper;
      settings.PhaseCost = TOPFOptions::getOPF_PhaseShiftCost();
      TKyLPControl* master = nullptr;
      for (TTRLine* branch : group) {
        TKyLPControl* control = AddOrFindControl(false, KyOPFControlPhaseShifter, 0, branch, KyOPFSubtypePlain);
        TKyLPControl::BuildCostSegments(*control, ps, settings);
        // The first control leads and the others become its slaves. All share the same limits and
        // cost, but each was placed at its own branch's present angle.
        if (master)
          master->AddSlave(control);
        else
          master = control;
      }
    }
  }
}

void KyOPFStoreLPDispatch(TPowerSystem& ps) {
  for (TGen* gen : ps.Gens()) {
    const double mw = gen->GetMW(false);
    gen->SetLPOrgMW(static_cast<float>(mw));
    gen->SetLPOrgCost(true, static_cast<float>(gen->GetCost(true, false, mw)));
    gen->SetLPOrgCost(false, static_cast<float>(gen->GetCost(false, false, mw)));
  }
  for (TBus* bus : ps.Buses()) {
    for (TBusLoad* load : bus->Loads()) {
      const double mw = load->GetMW(false);
      load->SetLPOrgMW(static_cast<float>(mw));
      load->SetLPOrgCost(static_cast<float>(load->Benefit(true, mw)));
    }
  }
}

// Needs an earlier KyOPFStoreLPDispatch. Generators take the stored per-unit value directly, while
// loads are set in MW, so 0.5 becomes 50 on a base of 100. Offline generators are left alone, and
// only MW is restored, not angles or reserves.
void KyOPFRestoreLastLPDispatch(TPowerSystem& ps) {
  for (TGen* gen : ps.Gens())
    if (gen->IsOnline(false)) gen->SetMW(gen->GetLPOrgMW());
  for (TBus* bus : ps.Buses())
    for (TBusLoad* load : bus->Loads())
      load->SetMW(false, static_cast<double>(load->GetLPOrgMW()) * GetDisplaySBase());
}

}  // namespace ky
