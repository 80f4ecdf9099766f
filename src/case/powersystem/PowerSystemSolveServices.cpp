// The state of the case's solution and the services of the solve driver: branch flows,
// change marks, the angle range of islands, loss fractions and interchange schedules, the
// start values of a solution and the generation change estimate that runs before it, the
// slack error records of the PV tool, and the buses whose loads the solution reduces.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/AreaAGCLog.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using O = TTesSolutionOptions;
constexpr double kPowerSystemSolveServicesPi = std::numbers::pi;
constexpr double kAngleLimit = 2.7925268031909273;  // 160 degrees

// Returns UTF-8 so message pieces can be joined with names and numbers as plain strings; the
// joined text is widened again just before it is logged.
std::string PwrSys(std::string_view key) { return WideToUTF8(GetLogText("PwrSys", key)); }
std::string AreaUnit(std::string_view key) { return WideToUTF8(GetLogText("AreaUnit", key)); }

void AGCLog(const std::string& text, bool on) {
  if (on) AddColoredMessageToLog(UTF8ToWide(text), O::getLogColorLogging(0), false);
}

}  // namespace

// Refreshes each listed branch without looking at its end buses, then marks the case's flows as
// valid. CalculateBranchEndValues does the same but passes over branches lacking an end bus and
// also marks each branch's own flows current.
void TPowerSystem::CalculateBranchFlows(bool dc) {
  for (TTRLine* b : BranchesInListOrder()) b->UpdateStoredFlows(dc);
  branchFlowsValid_ = true;
}

void TPowerSystem::CalculateBranchEndValues(bool dc) {
  for (TTRLine* b : BranchesInListOrder()) {
    if (!b->GetFromBus() || !b->GetToBus()) continue;
    b->UpdateStoredFlows(dc);
    b->SetFlowsCurrent(true);
  }
  // Set for the case as a whole, even when branches without both end buses were passed over above.
  branchFlowsValid_ = true;
}

void TPowerSystem::CopyVoltagesToConsolidatedBuses() {
  if (consolidation_ && consolidationState_ != 0) Superbuses().CopyPrimaryVoltages();
}

void TPowerSystem::UpdateInterchangeSummaries() { UpdateLossFractions(); }

namespace {

// Puts a newly marked object on its list with where it stands (its list number or table
// position), unless marks are already unlisted; past a few entries (more than a walk of
// every object would save) the lists give way to that walk.
template <typename T>
void ListChangeMark(std::vector<std::pair<std::int32_t, T*>>& list, bool& unlisted, std::size_t buses,
                    std::int32_t at, T* object) {
  // Once the lists are given up they stay so until ClearChangeMarks resets them, so later marks
  // cost nothing here.
  if (unlisted) return;
  // The bound grows with the case: with 1600 buses it is 64 + 100 = 164 entries, and the 165th
  // mark is not stored but switches to the full walk. Entries already held stay in the list, but
  // ChangeMarksListed answers false before looking at them.
  if (list.size() >= 64 + buses / 16) {
    unlisted = true;
    return;
  }
  list.emplace_back(at, object);
}

}  // namespace

void TPowerSystem::NoteBranchChangeMark(TTRLine* branch) {
  // Set even when the mark itself finds no place on the list; without it ClearChangeMarks would
  // return early and leave the branch marked.
  changeMarksNoted_ = true;
  ListChangeMark(changeMarkedBranches_, changeMarksUnlisted_, buses_.size(), branch->GetListNumber(), branch);
}

void TPowerSystem::NoteBusChangeMark(TBus* bus) {
  changeMarksNoted_ = true;
  ListChangeMark(changeMarkedBuses_, changeMarksUnlisted_, buses_.size(), bus->GetTableIndex(), bus);
}

bool TPowerSystem::ChangeMarksListed() const {
  // Each object still where it was marked (the branch at its number in the list, the bus at
  // its position in the table: so it is still of the case, and only pointers are compared
  // until then).
  if (changeMarksUnlisted_) return false;
  for (const auto& [number, b] : changeMarkedBranches_)
    if (!BranchStandsAt(b, number)) return false;
  for (const auto& [index, bus] : changeMarkedBuses_)
    if (GetBus(index) != bus) return false;
  // Empty lists also end here, so a case with no listed marks counts as listed and the clearing
  // loops simply have nothing to do.
  return true;
}

void TPowerSystem::ClearChangeMarks() {
  // Must come before the early return: the estimate of start values has to lapse even when no
  // object was marked.
  startValuesEstimated_ = false;
  if (!changeMarksNoted_) return;
  auto clearBranch = [](TTRLine* b) {
    b->SetStatusChangedMark(false);
    b->SetBypassChangedMark(false);
    b->SetStateFlag(KyBranchStateStatusSwitched, false);
  };
  // The listed objects alone when each is still where it was marked; else every object of
  // the case.
  if (ChangeMarksListed()) {
    // A branch switched since the last solution is in this one: its flows count again.
    for (const auto& entry : changeMarkedBranches_) clearBranch(entry.second);
    for (const auto& entry : changeMarkedBuses_) entry.second->SetNewlyEnergized(false);
  } else {
    for (TTRLine* b : BranchesInListOrder()) clearBranch(b);
    for (TBus* bus : buses_) bus->SetNewlyEnergized(false);
    // Buses taken out of the table are not reached by the loop above, yet they can still carry the
    // mark.
    for (TBus* bus : RemovedBuses()) bus->SetNewlyEnergized(false);
  }
  // Superbuses and subnets keep marks of their own, which neither the lists nor the walk above
  // cover, so they are cleared on both paths.
  if (consolidation_) {
    Superbuses().ClearChangeMarks();
    Subnets().ClearChangeMarks();
  }
  changeMarkedBranches_.clear();
  changeMarkedBuses_.clear();
  // Branches consolidation took out keep their marks through the walk: lists start only
  // where every branch is in the list.
  changeMarksUnlisted_ = removedBranchHeads_[0] || removedBranchHeads_[1];
  changeMarksNoted_ = false;
}

// Recentres the angles of live islands that have strayed beyond 160 degrees either way. It gathers
// each island's extremes, chooses one shift per island, logs the shifts and only then rewrites the
// bus angles. Returns true only when some island was shifted, so a caller can tell that voltages
// have changed.
bool TPowerSystem::CheckIslandAngleRange() {
  auto live = [](const TBus* bus) { return bus->IsConnected() && bus->GetIsland() && bus->GetIsland()->Energized; };
  bool beyond = false;
  for (const TBus* bus : buses_)
    if (live(bus) && std::fabs(bus->GetAngleRad()) > kAngleLimit) beyond = true;
  // The common case ends here, before any per-island map is built.
  if (!beyond) return false;
  // Per island: the positive and negative presence flags and the extremes of each sign.
  struct TRange {
    bool positive = false;
    bool negative = false;
    float maxPositive = 0;
    float minPositive = 0;
    float minNegative = 0;
    float maxNegative = 0;
  };
  std::map<TIsland*, TRange> ranges;
  for (TBus* bus : buses_) {
    if (!live(bus)) continue;
    TRange& r = ranges[bus->GetIsland()];
    // An angle of exactly zero is counted with the negative ones.
    const float a = static_cast<float>(bus->GetAngleRad());
    if (a > 0) {
      // The first angle of a sign seeds both extremes. Starting from the default 0 would hold
      // minPositive at 0 for good, and likewise maxNegative in the other branch.
      if (!r.positive) r.maxPositive = r.minPositive = a;
      r.positive = true;
      r.maxPositive = std::max(r.maxPositive, a);
      r.minPositive = std::min(r.minPositive, a);
    } else {
      if (!r.negative) r.minNegative = r.maxNegative = a;
      r.negative = true;
      r.minNegative = std::min(r.minNegative, a);
      r.maxNegative = std::max(r.maxNegative, a);
    }
  }
  struct TShift {
    double shift = 0;
    bool grouped = false;
  };
  std::map<TIsland*, TShift> shifts;
  for (auto& [island, r] : ranges) {
    TShift s;
    const double limit = kAngleLimit;
    if (r.positive && r.negative) {
      // Compares two gaps between the signs: the one across 180 degrees and the one around zero.
      // For buses at 170 and -170 degrees, across is 360 - 340 = 20 and middle is 340, so the
      // island really lies together around 180 degrees.
      const double across = 2 * kPowerSystemSolveServicesPi - (static_cast<double>(r.maxPositive) - r.minNegative);
      const double middle = static_cast<double>(r.minPositive) - r.maxNegative;
      if (across < middle) {
        s.grouped = true;
        // Centres the group as it stands once the negative angles have gained a full turn. With
        // 170 and -170 degrees the shift is -(170 - 170 + 360) / 2 = -180, which turns 170 into
        // -10 and 190 into 10.
        s.shift = -(static_cast<double>(r.minPositive) + r.maxNegative + 2 * kPowerSystemSolveServicesPi) / 2;
      } else if ((r.minNegative < -limit) != (r.maxPositive > limit)) {
        s.shift = -(static_cast<double>(r.maxPositive) + r.minNegative) / 2;
      }
    } else if (r.negative && r.minNegative < -limit) {
      s.shift = -(static_cast<double>(r.minNegative) + r.maxNegative) / 2;
    } else if (r.positive && r.maxPositive > limit) {
      s.shift = -(static_cast<double>(r.maxPositive) + r.minPositive) / 2;
    }
    // A grouped island is kept whatever its shift, because its negative angles still need the full
    // turn added below.
    if (s.shift != 0 || s.grouped) shifts[island] = s;
  }
  // An angle beyond the limit does not guarantee a shift, since an island beyond it on both sides
  // without being grouped is left as it is.
  if (shifts.empty()) return false;
  const int style = getBusIdentifierStyle();
  for (const auto& [island, s] : shifts) {
    const std::string slack = island->SlackBus ? island->SlackBus->whoAmI(style, 0) : std::string();
    const std::string degrees = FormatRealWithDecimals(6, 1, s.shift * 180 / kPowerSystemSolveServicesPi);
    std::string text;
    if (s.grouped)
      text = PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveGrouped:1") + slack +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveGrouped:2") +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveGrouped:3") +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveGrouped:4") + degrees +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveGrouped:5");
    else
      text = PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveMoved:1") + slack +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveMoved:2") +
             (s.shift > 0 ? "-" : "+") + FormatRealWithDecimals(6, 1, 160.0) + ".  " +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveMoved:3") + degrees +
             PwrSys("KYS_Log_WarningBusanglesintheislandcontainingslackbusHaveMoved:4");
    AddMessageToLog(UTF8ToWide(text), true);
  }
  for (TBus* bus : buses_) {
    if (!live(bus)) continue;
    const auto it = shifts.find(bus->GetIsland());
    if (it == shifts.end()) continue;
    double a = bus->GetAngleRad();
    // The turn comes before the shift, because the shift was worked out for negative angles
    // already raised by 360 degrees. The per-unit magnitude is written back unchanged.
    if (it->second.grouped && a < 0) a += 2 * kPowerSystemSolveServicesPi;
    bus->SetVoltPolar(bus->GetVoltPU(), a + it->second.shift);
  }
  return true;
}

// Renews the loss ratios of areas, super areas and islands by one of two routes, depending on
// whether the case has line shunts. The owed mark is cleared first, so it is also settled in the
// DC approximation, where the ratios are left untouched.
void TPowerSystem::UpdateLossFractions() {
  lossFractionsOwed_ = false;
  if (UseDCApprox()) return;
  // One look at the branches for line shunts serves every area and island.
  const bool lineShunts = CaseHasLineShunts(this);
  if (lineShunts) {
    for (TArea* area : areas_) area->UpdateLossRatio(false, lineShunts);
    for (TSuperArea* sa : superAreas_) sa->UpdateLossRatio(false);
    TIsland::UpdateLossFractions(islandHead_, *this, lineShunts);
    return;
  }
  // Without line shunts what each bus adds to its island is taken while the areas walk their
  // buses (the objects then at hand), the buses of no area after; the islands then sum those
  // parts in table order, as their own walks would.
  const int n = BusCount();
  // One entry more than there are buses, because table positions run from 1 to n and index the
  // vector directly; entry 0 stays unused.
  std::vector<TIsland::TBusMWParts> parts(static_cast<std::size_t>(n) + 1);
  std::vector<char> taken(static_cast<std::size_t>(n) + 1, 0);
  const std::function<void(const TBus&)> take = [&](const TBus& bus) {
    const int k = bus.GetTableIndex();
    // Accepts a bus only if it stands in this case's table at the position it claims, which also
    // keeps the index within the vector. A bus met a second time is ignored, so its parts are
    // computed once.
    if (k < 1 || k > n || GetBus(k) != &bus || taken[static_cast<std::size_t>(k)]) return;
    parts[static_cast<std::size_t>(k)] = TIsland::BusMWParts(bus);
    taken[static_cast<std::size_t>(k)] = 1;
  };
  for (TArea* area : areas_) area->UpdateLossRatio(false, false, &take);
  for (TSuperArea* sa : superAreas_) sa->UpdateLossRatio(false);
  // Fills in whatever the area walks did not deliver, so every table position has its parts before
  // the islands sum them.
  for (int k = 1; k <= n; ++k)
    if (!taken[static_cast<std::size_t>(k)]) parts[static_cast<std::size_t>(k)] = TIsland::BusMWParts(*GetBus(k));
  TIsland::UpdateLossFractions(islandHead_, parts);
}

// Replaces the areas' study transactions with one per pair of areas that carries the interchange
// reported between them. All areas are emptied in a pass of their own first, so no deletion can
// follow an addition.
void TPowerSystem::SetTransactionsFromTieFlows() {
  const bool dc = TTesSolutionOptions::getDCPFMode();
  for (TArea* area : areas_) {
    area->DeleteAllStudyTransactions(false);
    area->SetUnspecifiedInterchange(0);
  }
  for (std::size_t i = 0; i < areas_.size(); ++i)
    for (std::size_t j = i + 1; j < areas_.size(); ++j) {
      double flow = 0;
      if (areas_[i]->GetInterchangeWith(areas_[j], dc, 1, flow))
        areas_[i]->AddStudyTransaction(areas_[j], "1", flow, false);
    }
}

// Records the outputs a solution starts from, so it has to run before the solution moves any
// generator. CollectSlackErrors later measures slack generators against the setpoint stored here.
void TPowerSystem::StoreSolutionStartValues() {
  for (TGen* gen : gens_) {
    gen->SetPreviousMW(gen->GetGenMW());
    const TBus* bus = gen->GetBus();
    // A slack generator on AGC keeps the start setpoint it already had; only the others take their
    // present output.
    if (bus && bus->GetBusType() == KyBusTypeSlack && !gen->GetAGC()) gen->SetStartSetpoint(gen->GetGenMW());
  }
  // The loads' start parts are read only when an area's slack is taken up by an injection
  // group (TArea::ApplyIGSlackChanges puts its loads back to them).
  if (std::none_of(areas_.begin(), areas_.end(), [](const TArea* area) { return area->GetIGSlackGroup() != nullptr; }))
    return;
  for (TBus* bus : buses_)
    for (TBusLoad* load : bus->Loads()) load->SaveStartParts();
}

float TPowerSystem::IslandAGCTolerance() { return static_cast<float>(TIsland::GetAGCTolerance()); }

// Moves generation once towards each area's target, super areas first and then the areas not
// governed by one. Returns true when some dispatch reported a movement that counts, which tells
// the caller that the network has to be solved again; units that cannot respond are only logged.
bool TPowerSystem::AreaInterchangeControlStep(bool opfDispatch, double stepValue) {
  const bool dc = UseDCApprox();
  const double tol = static_cast<double>(O::getConvergenceTol(0));
  const bool logOn = !O::getLogDisableLogging(0);
  const bool penalties = O::getIncludePenaltyFactors() && (!dc || O::getLossSenseFuncDC());
  bool result = false;
  // Outside DC a mismatch up to eight times the AGC tolerance is left alone: with a tolerance of
  // 5, 30 is skipped and 45 is acted on. In DC only the convergence tolerance counts, and economic
  // dispatch runs even at zero mismatch, since it can still shift output between units.
  auto skip = [&](double d, double tolerance, std::uint8_t status) {
    if (!dc && std::fabs(d) <= 8 * tolerance) return true;
    return std::fabs(d) <= tol && !(dc && status == KyAGCED);
  };
  // Under a full AC solution OPF control gives way to the control chosen in the options for
  // standalone power flow; in DC the OPF status stays.
  auto fallback = [&](std::uint8_t status) {
    if (status == KyAGCOPF && !dc) return static_cast<std::uint8_t>(TOPFOptions::getOPFAreaStandAlonePFControl());
    return status;
  };
  for (TSuperArea* sa : superAreas_) {
    const std::uint8_t original = sa->GetAGCStatus();
    if (original == KyAGCOff) continue;
    bool lossSet = false;
    for (const TArea* a : sa->Areas()) lossSet = lossSet || a->HasLossRatio();
    // Outside DC the target depends on losses, so a super area waits until at least one of its
    // areas has a loss ratio.
    if (!lossSet && !dc) continue;
    double present = 0;
    for (TArea* a : sa->Areas()) present += a->GetTotalGen(1, true);
    const double d = sa->GetGenerationTarget(true, dc) - present;
    if (skip(d, sa->GetAGCTolerance(), original)) continue;
    const std::uint8_t status = fallback(original);
    // In DC an OPF super area is dispatched by participation only when opfDispatch asks for it;
    // otherwise it matches no branch here and keeps its generation.
    if (status == KyAGCPart || (status == KyAGCOPF && !(dc && !opfDispatch))) {
      double change = d;
      if (sa->HasParticipation(change)) {
        if (sa->ParticipationDispatch(change, false, logOn, stepValue, false)) result = true;
      } else {
        if (sa->GetUseAreaFactors())
          AGCLog(AreaUnit("KYS_Log_WarningSuperAreaInareassettoparticipatetherearenoc:1") + sa->GetName() +
                     AreaUnit("KYS_Log_WarningSuperAreaInareassettoparticipatetherearenoc:2"),
                 logOn);
        else
          AGCLog(AreaUnit("KYS_Log_WarningSuperAreatherearenocontrollableAGCYESPartFa:1") + sa->GetName() +
                     AreaUnit("KYS_Log_WarningSuperAreatherearenocontrollableAGCYESPartFa:2"),
                 logOn);
        AGCLog(AreaUnit("KYS_Log_Allchangeingenerationloadandlossesinthissuperareaw"), logOn);
      }
    } else if (status == KyAGCED) {
      // The stored lambda is the starting point of the dispatch, and the value it ends with is
      // kept for the next step and handed to every member area, so they share one marginal cost.
      double lambda = sa->GetEDLambda();
      const TSuperArea::TEDResult r = sa->EconomicDispatch(lambda, true, dc, true, penalties, false, stepValue, logOn);
      sa->SetEDLambda(lambda);
      if (r.MaxChange > tol) result = true;
      for (TArea* a : sa->Areas()) a->SetLambda(lambda);
    }
  }
  for (TArea* area : areas_) {
    // An area whose super area is under control was dealt with above; handling it again here would
    // correct the same mismatch twice.
    if (area->GetSuperAreaAGCStatus() != KyAGCOff || area->GetAGCStatus() == KyAGCOff) continue;
    if (!area->HasLossRatio() && !dc) continue;
    const double d = area->GetGenerationTarget(true, false) - area->GetTotalGen(1, true);
    if (skip(d, area->GetAGCTolerance(), area->GetAGCStatus())) continue;
    const std::uint8_t status = fallback(area->GetAGCStatus());
    double change = d;
    if (status == KyAGCPart || (status == KyAGCOPF && !(dc && !opfDispatch))) {
      if (area->GetAGCParticipation(change) == 0) {
        if (logOn) LogAreaWithoutACE(*area, TAreaWithoutACE::NoParticipation);
      } else if (area->ParticipationDispatch(change, false, logOn, stepValue, false)) {
        result = true;
      }
    } else if (status == KyAGCED) {
      double lambda = area->GetLambda();
      if (area->EconomicDispatch(lambda, dc, penalties, false, stepValue, logOn)) result = true;
      area->SetLambda(lambda);
    } else if (status == KyAGCAreaSlack) {
      const double moved = area->SlackBusDispatch(change);
      // A slack movement within the AGC tolerance is not reported as a change, so it does not by
      // itself call for another solution.
      if (std::fabs(moved) > area->GetAGCTolerance()) {
        result = true;
        if (logOn) LogAreaSlackMoved(*area, moved);
      }
    } else if (status == KyAGCIGSlack) {
      if (!area->GetIGSlackGroup()) {
        if (logOn) LogAreaWithoutACE(*area, TAreaWithoutACE::NoGroup);
        // With no group to act through, control is switched off on the area itself, so later steps
        // pass over it at the top of the loop. A group that merely cannot move leaves control on
        // and is only logged.
        area->SetAGCStatus(KyAGCOff);
      } else if (!area->IGSlackCanMove(change)) {
        if (logOn) LogAreaWithoutACE(*area, TAreaWithoutACE::NoElements);
      } else if (area->IGSlackStep(change, false, true)) {
        result = true;
      }
    }
  }
  return result;
}

// The counterpart of AreaInterchangeControlStep for control by island: each island's shortfall is
// spread over its own participating units. Returns true when some island's distribution reported a
// movement.
bool TPowerSystem::IslandInterchangeControlStep(bool opfDispatch, double stepValue) {
  (void)opfDispatch;
  const bool dc = UseDCApprox();
  const double tol = static_cast<double>(O::getConvergenceTol(0));
  const bool logOn = !O::getLogDisableLogging(0);
  bool result = false;
  // Every island's totals from one walk of the buses; once an island's units have moved, the
  // islands after it are summed again from the case as it then is.
  std::vector<TIsland::TMWTotals> totals;
  bool totalsHeld = false;
  std::size_t place = 0;
  // The place counter advances in the loop header, so it stays in step with the island list
  // through every continue; totals is indexed in that same list order.
  for (TIsland* island = islandHead_; island; island = island->NextIsland, ++place) {
    if (!island->LossFractionKnown() && !dc) continue;
    if (!totalsHeld) {
      totals = TIsland::MWTotalsOfIslands(islandHead_, *this, dc);
      totalsHeld = true;
    }
    // The shared totals come from this case's buses, so an island belonging to another system
    // works out its own shortfall.
    const double d = island->System == this ? island->GenerationShortfallOf(totals[place], dc)
                                            : island->GetGenerationShortfall(dc);
    if (!dc && std::fabs(d) <= 8 * static_cast<double>(IslandAGCTolerance())) continue;
    if (std::fabs(d) <= tol) continue;
    if (!island->HasAGCParticipation(d)) {
      if (logOn) LogIslandWithoutAGC(*island);
      continue;
    }
    // Dropped before the distribution and whatever it achieves, so the next island is judged on
    // fresh totals. If the first of three islands is dispatched and the second is within
    // tolerance, the third reuses the sums taken for the second.
    totalsHeld = false;
    island->PrepareAGC();
    double mismatch = d;
    if (island->DistributeMismatch(mismatch, false, 1, stepValue, logOn, false)) result = true;
  }
  return result;
}

// Lists how far each slack generator has drifted from its start setpoint: a start of 100 MW and a
// present output of 112.5 MW give an error of 12.5. Without a record list nothing is done;
// otherwise the old records are dropped first.
void TPowerSystem::CollectSlackErrors() {
  if (!slackErrors_) return;
  slackErrors_->clear();
  for (TGen* gen : gens_) {
    const TBus* bus = gen->GetBus();
    if (!bus || bus->GetBusType() != KyBusTypeSlack) continue;
    const float error = gen->GetGenMW() - gen->GetStartSetpoint();
    if (std::fabs(error) > 1e-7F) slackErrors_->push_back({gen, error});
  }
}

// Takes the recorded errors of one island back out of its generators and adds them to total, which
// is not reset here, so the caller must set it beforehand. Records of other islands stay for later
// calls.
void TPowerSystem::ApplySlackErrors(const TIsland* island, double& total) {
  if (!slackErrors_) return;
  // Walks from the back so entries can be erased on the way: erase returns the position after the
  // removed one, and the next decrement lands on the entry before it.
  for (auto it = slackErrors_->end(); it != slackErrors_->begin();) {
    --it;
    TGen* gen = it->Gen;
    if (!gen->GetBus() || gen->GetBus()->GetIsland() != island) continue;
    // All three values move by the same error, so the differences between them are preserved. With
    // an error of 12.5, an output of 112.5 becomes 100 and a start setpoint of 100 becomes 87.5.
    gen->SetPreviousMW(gen->GetPreviousMW() - it->Error);
    gen->SetMW(gen->GetGenMW() - it->Error);
    gen->SetStartSetpoint(gen->GetStartSetpoint() - it->Error);
    total += it->Error;
    // Removing the record ensures that a second call for the same island does not subtract the
    // error again.
    it = slackErrors_->erase(it);
  }
}

TBus* TPowerSystem::GetMainSlackBus() const {
  TBus* result = nullptr;
  int most = -1;
  for (TBus* bus : buses_) {
    if (bus->GetBusType() != KyBusTypeSlack) continue;
    const TIsland* island = bus->GetIsland();
    if (!island) {
      result = bus;
      continue;
    }
    // Strictly greater, so of two islands with equally many buses the slack bus met first is kept.
    // The start value of -1 lets even an island with a count of 0 be chosen.
    if (island->BusCount > most) {
      most = island->BusCount;
      result = bus;
    }
  }
  return result;
}

// Finds connected buses whose voltage is low enough for their constant power or constant current
// loads to be reduced. List and flags are cleared first, so the DC approximation returns them
// empty and false.
void TPowerSystem::ListReducedLoadBuses(std::vector<TBus*>& list, bool& currentBelow, bool& powerBelow) const {
  list.clear();
  currentBelow = powerBelow = false;
  if (UseDCApprox()) return;
  const double smin = O::getMinVoltSLoad();
  const double imin = O::getMinVoltILoad();
  for (TBus* bus : buses_) {
    const double v = bus->GetVoltPU();
    if (!bus->IsConnected() || !(v < smin || v < imin)) continue;
    bool hasPower = false;
    bool hasCurrent = false;
    for (const TBusLoad* load : bus->Loads()) {
      // Loads that are switched off do not count, so a low bus with only such loads is not listed.
      if (!load->GetStatus()) continue;
      hasPower = hasPower || load->GetSMW() != 0;
      hasCurrent = hasCurrent || load->GetIMW() != 0;
    }
    // Keeps a bus that meets both conditions from being listed twice. With limits of 0.7 for power
    // and 0.5 for current, a bus at 0.6 carrying both kinds sets powerBelow only; at 0.4 it sets
    // both flags but appears once.
    bool listed = false;
    if (hasPower && v < smin) {
      powerBelow = true;
      list.push_back(bus);
      listed = true;
    }
    if (hasCurrent && v < imin) {
      currentBelow = true;
      if (!listed) list.push_back(bus);
    }
  }
}

}  // namespace ky
