/*
 * Runs a complete power flow solution on a case, from checks to clean-up. SolvePowerFlow calls
 * CheckCaseBeforeSolution, may split areas that span islands through TTemporaryAreas, then
 * alternates voltage control loops with interchange adjustments until neither is needed or a limit
 * is reached. The temporary areas are undone before the solved event fires, and post power flow
 * actions come last. RobustSolutionProcess calls SolvePowerFlow repeatedly, bringing the controls
 * back one at a time. The steps share the case's solution status, where 0 is treated as solved,
 * and the options of the current scope.
 */
#include "powerflow/SolvePowerFlow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <map>
#include <set>
#include <string>

#include "case/BusJacobianMatrix.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/AngleSmoothing.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/CaseChecks.h"
#include "powerflow/InterchangeControl.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolveKernel.h"
#include "powerflow/TransformerControl.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Null means that no updater is installed, and RunPenaltyFactorUpdater then does nothing.
std::atomic<TPenaltyFactorUpdater> gPenaltyFactorUpdater{nullptr};

void RunPenaltyFactorUpdater(TPowerSystem& ps) {
  // The pointer is loaded once into a local, so a concurrent SetPenaltyFactorUpdater(nullptr)
  // cannot clear it between the test and the call.
  if (const TPenaltyFactorUpdater update = gPenaltyFactorUpdater.load()) update(ps);
}

using O = TTesSolutionOptions;
constexpr double kSolvePowerFlowPi = std::numbers::pi;

std::string SolvePowerFlowText(std::string_view key) { return WideToUTF8(GetLogText("KorvUnit", key)); }

void SolvePowerFlowLog(const std::string& text, bool update = false) {
  // Without a log sink the text is dropped before the conversion to wide characters. The callers
  // have already built the string by then, so costly messages need a sink test of their own, as in
  // LogReducedLoads.
  if (GetKyLogSink()) AddMessageToLog(UTF8ToWide(text), update);
}

// Counted while a unit of work counts its lines (one step of a curve, one contingency): an
// interchange loop adjusts generation several times in one solution.
constexpr TKyCountedKind kInterchangeAdjusted{"SolveInterchangeAdjusted", u"generation adjustments for interchange"};

void SolvePowerFlowCountedLog(const TKyCountedKind& kind, const std::string& text) {
  if (GetKyLogSink()) AddCountedMessageToLog(kind, WideString(), UTF8ToWide(text), KyCountedLogDefaultColor);
}

void SolvePowerFlowAGCLog(const std::string& text) {
  if (GetKyLogSink()) AddColoredMessageToLog(UTF8ToWide(text), O::getLogColorLogging(0), false);
}

std::string SolvePowerFlowDescribe(const TBus* bus) { return bus ? bus->whoAmI(getBusIdentifierStyle(), 0) : std::string(); }

// True when the area's super area is on control. The area's own AGC status then gives way, and
// callers look at the super area's status and tolerance instead. A null area answers false.
bool InControllingSuperArea(const TArea* area) { return area && area->GetSuperAreaAGCStatus() != KyAGCOff; }

bool SolvePowerFlowHasSlackMember(const TArea& area) {
  for (const TBus* bus : area.GetBusList())
    if (bus->GetBusType() == KyBusTypeSlack) return true;
  return false;
}

// The islands that the area's energised buses lie in.
std::set<TIsland*> SolvePowerFlowIslandsOf(const TArea& area) {
  std::set<TIsland*> islands;
  // A bus counts only if it is connected and has an island, so an area whose buses are all out of
  // service yields an empty set. More than one entry means that the area spans islands.
  for (const TBus* bus : area.GetBusList())
    if (bus->IsConnected() && bus->GetIsland()) islands.insert(bus->GetIsland());
  return islands;
}

void FireSolved() {
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kPowerFlowSolved);
  event->Fire();
}

// The notes on loads the solution reduced at low voltage.
// The case's post power flow actions, after a converged solution outside the DC
// approximation: applied and solved once, never from the solutions they cause themselves;
// answers whether any were.
bool RunPostPowerFlowActions(TPowerSystem& ps, int callerKind, bool passFlag) {
  if (!ps.HasCTGSet()) return false;
  TPostPowerFlowSolutionActions& actions = ps.CTGSet().PostPowerFlowActions();
  if (actions.Skip || actions.Running || !actions.HasActions()) return false;
  // Set before ApplyAndSolve because the solutions made there can come back to this function
  // through SolvePowerFlow, and the test of Running above then turns them away.
  actions.Running = true;
  const std::int32_t tint = actions.GetLogTint();
  AddMessageToLogEx(u"****---------------------------------------------------****", -1, tint, false);
  AddMessageToLogEx(u"**** " + actions.Class().objectNamePretty() + u" ****", -1, tint, false);
  // Filled by ApplyAndSolve but not passed on, so the iterations of the actions are not part of
  // the count that SolvePowerFlow returns.
  int iterations = 0;
  actions.ApplyAndSolve(callerKind, &ps, passFlag, false, iterations);
  actions.Running = false;
  return true;
}

void LogReducedLoads(TPowerSystem& ps) {
  if (!GetKyLogSink() || TPowerSystem::UseDCApprox()) return;
  std::vector<TBus*> buses;
  bool currentBelow = false;
  bool powerBelow = false;
  ps.ListReducedLoadBuses(buses, currentBelow, powerBelow);
  if (buses.empty()) return;
  SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_NoteLoadHasBeenReducedAtTheFollowingBuses"));
  const std::string sLine = SolvePowerFlowText("KYS_Log_Below") + FormatRealWithDecimals(4, 2, O::getMinVoltSLoad()) +
                            SolvePowerFlowText("KYS_Log_PUTheMinimumForConstantPowerLoads");
  const std::string iLine = SolvePowerFlowText("KYS_Log_Below") + FormatRealWithDecimals(4, 2, O::getMinVoltILoad()) +
                            SolvePowerFlowText("KYS_Log_PUTheMinimumForConstantCurrentLoads");
  // The heading names the limits that were crossed: both lines joined by "or" when both kinds of
  // load were reduced, otherwise the one that applies.
  if (powerBelow && currentBelow) {
    SolvePowerFlowLog(sLine + SolvePowerFlowText("KYS_Log_Or"));
    SolvePowerFlowLog(iLine);
  } else {
    SolvePowerFlowLog(powerBelow ? sLine : iLine);
  }
  SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_PUVoltAtBus"));
  const double base = GetDisplaySBase();
  // At most 30 buses are listed and the rest are only counted. With 42 reduced buses, 30 lines are
  // followed by a note of 12 more.
  for (std::size_t k = 0; k < buses.size() && k < 30; ++k) {
    const TBus* bus = buses[k];
    auto value = [&](double x) { return FormatRealWithDecimals(7, 3, x * base); };
    // Both bracketed pairs come from the same load functions and differ only in the last argument.
    // The values are multiplied by the display base before they are formatted.
    SolvePowerFlowLog("  [" + value(bus->SumLoadMWAtVoltage(false, false, true)) + " " +
        value(bus->SumLoadMvarAtVoltage(false, false, true)) + "] <-- [" +
        value(bus->SumLoadMWAtVoltage(false, false, false)) + " " +
        value(bus->SumLoadMvarAtVoltage(false, false, false)) + "]   " +
        FormatRealWithDecimals(7, 5, bus->GetVoltPU()) + SolvePowerFlowText("KYS_Log_At") + SolvePowerFlowDescribe(bus));
  }
  if (buses.size() > 30)
    SolvePowerFlowLog("  " + SolvePowerFlowText("KYS_Log_Etc") + std::to_string(buses.size() - 30) + SolvePowerFlowText("KYS_Log_MoreLoadsReduced"));
}

// Step 5 of the driver and its undo.
struct TTemporaryAreas {
  bool active = false;
  std::vector<TArea*> busAreas;
  std::vector<std::pair<TArea*, double>> tolerances;
  std::vector<TArea*> created;

  // Records each bus's area first, then splits areas that span islands, then widens some
  // tolerances. The bus record must come before CreateNewAreasIfSpanningIslands, which moves
  // buses; otherwise Undo would take the new areas for the original ones.
  void Arrange(TPowerSystem& ps) {
    active = true;
    // Bus numbers in this loop run from 1, so the vector has one extra entry and index 0 stays
    // unused.
    busAreas.resize(static_cast<std::size_t>(ps.BusCount()) + 1);
    for (int i = 1; i <= ps.BusCount(); ++i) busAreas[static_cast<std::size_t>(i)] = ps.GetBus(i)->GetArea();
    CreateNewAreasIfSpanningIslands(ps, &created);
    for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) {
      island->SolutionWork1 = 0;
      island->SolutionWork2 = 0;
    }
    std::vector<float> sums(static_cast<std::size_t>(ps.IslandCount()) + 1, 0.0F);
    bool spans = false;
    std::map<TIsland*, std::pair<double, int>> work;
    for (TArea* area : ps.Areas()) {
      // Recorded ahead of the test for areas off control, so that Undo can restore the tolerance
      // of each area. The list also takes in the areas created just above.
      tolerances.emplace_back(area, area->GetAGCTolerance());
      if (area->GetAGCStatus() == KyAGCOff && area->GetSuperAreaAGCStatus() == KyAGCOff) continue;
      const std::set<TIsland*> islands = SolvePowerFlowIslandsOf(*area);
      if (islands.size() > 1) spans = true;
      for (TIsland* island : islands) {
        // Each island collects the sum of the tolerances and the number of the controlled areas
        // that touch it. An area in two islands adds its full tolerance to both.
        work[island].first += area->GetAGCTolerance();
        work[island].second += 1;
      }
    }
    // If no controlled area still spans several islands after the split, the tolerances stay as
    // they are.
    if (!spans) return;
    for (TArea* area : ps.Areas()) {
      if (!SolvePowerFlowHasSlackMember(*area) || !(area->GetAGCStatus() == KyAGCPart || area->GetSuperAreaAGCStatus() == KyAGCPart))
        continue;
      double candidate = area->GetAGCTolerance();
      for (TIsland* island : SolvePowerFlowIslandsOf(*area)) {
        // Only an island shared by several areas, whose slack bus lies in this very area, can
        // supply a wider tolerance. The first such island decides, and the loop stops there.
        if (island->SingleArea || !island->SlackBus || island->SlackBus->GetArea() != area) continue;
        const auto& w = work[island];
        // The sum divided by the square root of the count, times ten. Four areas with a tolerance
        // of 0.05 each give 0.2 / 2 * 10 = 1.0.
        if (w.second > 0) candidate = w.first / std::sqrt(static_cast<double>(w.second)) * 10;
        break;
      }
      // The tolerance is only ever widened here. A candidate below the area's present value is
      // ignored.
      if (candidate > area->GetAGCTolerance()) area->SetAGCTolerance(candidate);
    }
  }

  void Undo(TPowerSystem& ps) {
    if (!active) return;
    // Tolerances go back first because the list includes the created areas, whose pointers are no
    // longer valid once they are deleted below.
    for (const auto& [area, tolerance] : tolerances) area->SetAGCTolerance(tolerance);
    for (int i = 1; i <= ps.BusCount() && static_cast<std::size_t>(i) < busAreas.size(); ++i) {
      TBus* bus = ps.GetBus(i);
      TArea* before = busAreas[static_cast<std::size_t>(i)];
      // Buses must return to their former areas before the created areas are tested for members,
      // since an area that still has members is not deleted. A bus that had no area before is left
      // where it is.
      if (before && bus->GetArea() != before) ps.MoveBusToArea(bus, before, true, true, false);
    }
    for (TArea* area : created) {
      area->DeleteAllStudyTransactions(true);
      if (!area->HasMembers()) ps.DeleteArea(area);
    }
    if (!created.empty())
      SolvePowerFlowAGCLog(SolvePowerFlowText("KYS_Log_Removingnewareasfortheportionsofexistingareasthats"));
  }
};

}  // namespace

// =======================================================================================

bool HasNoEnergisedBus(const TPowerSystem& ps) {
  // A case without any buses also answers true.
  for (const TBus* bus : ps.Buses())
    if (bus->IsConnected()) return false;
  return true;
}

// Besides checking, this prepares the case: it sets slack voltages, builds missing matrices and
// may take areas off control. A false answer leaves the reason in the solution status, and
// SolvePowerFlow then skips the solution itself.
bool CheckCaseBeforeSolution(TPowerSystem& ps, int method) {
  if (HasNoEnergisedBus(ps)) {
    SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_ErrorNoEnergisedBus"), true);
    ps.SetSolutionStatus(KySolutionNoEnergisedBus);
    return false;
  }
  // The admittance matrix is rebuilt if it is missing or its size differs from the bus count. A
  // change that keeps the number of buses the same is not noticed by this test.
  if (!ps.GetYBus() || ps.GetYBus()->Size() != ps.BusCount()) ps.BuildYBus(true);
  bool ok = true;
  for (TBus* bus : ps.Buses()) {
    if (!bus->IsConnected()) continue;
    if (bus->GetBusType() == KyBusTypeSlack) {
      if (!bus->FirstOnlineGen(false)) {
        SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_ErrorSlackBusnumbermusthaveanonlinegenerator:1") + SolvePowerFlowDescribe(bus) +
                SolvePowerFlowText("KYS_Log_ErrorSlackBusnumbermusthaveanonlinegenerator:2"),
            true);
        // The loop carries on after this error, so each slack bus without an online generator is
        // logged in one run.
        ok = false;
        ps.SetSolutionStatus(KySolutionNoSlackGen);
      } else if (method != KyMethodDC) {
        // An AC method starts the slack bus at its generator's voltage setpoint and keeps its
        // angle, which is the reference for the island.
        bus->SetVoltPolar(bus->GetGenVoltSetpoint(), bus->GetAngleRad());
        const TBus* regulated = bus->GetRegulatedBus(false);
        if (regulated && regulated != bus)
          SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_WarningSlackbusremoteregulationofbusisnotallowedTh:1") + SolvePowerFlowDescribe(regulated) +
              SolvePowerFlowText("KYS_Log_WarningSlackbusremoteregulationofbusisnotallowedTh:2"));
      }
    }
    if (std::fabs(bus->GetVoltPU()) < 0.01) {
      SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_WarningZeroVoltageatInserviceBus") + SolvePowerFlowDescribe(bus));
      // The magnitude is moved off zero while the angle is kept, because AC equations that divide
      // by the voltage magnitude break down at zero. Any magnitude below 0.01 is replaced, so
      // 0.008 also becomes 0.005.
      bus->SetVoltPolar(0.005, bus->GetAngleRad());
    }
  }
  if (method != KyMethodDC) {
    if (!ps.ZBRStatusUnchanged()) ps.BuildRemoteRegulation(true, true);
    ps.LinkRemoteRegulationEntries();
  }
  // The test relies on the numeric order of the method constants: those up to KyMethodGaussSeidel
  // share the Jacobian structure, while the fast decoupled method needs its own pair of matrices.
  // Existing structures are reused unless the mismatch count shows that they no longer fit.
  if (method <= KyMethodGaussSeidel) {
    if (!ps.Jacobian().StructureBuilt() || ps.CountStructureMismatches(true, false) != 0) {
      ps.Jacobian().Clear(false);
      // The admittance matrix holds links into the Jacobian, so they are cleared together with the
      // old structure before the new one is built.
      ps.ClearYBusJacobianLinks();
      ps.BuildJacobianStructure();
    }
  } else if (method == KyMethodFastDecoupled) {
    if (!ps.GetBPMatrix() || !ps.GetBPPMatrix() || ps.CountStructureMismatches(false, false) != 0) {
      ps.FreeSolutionMatrices(true, true);
      ps.BuildSolutionMatrices(true, true, false);
    }
  }
  // With a tolerance of zero the interchange would have to be met exactly, which an iterative
  // solution cannot promise. Areas under a controlling super area are passed over, since their own
  // tolerance does not steer the control.
  for (TArea* area : ps.Areas())
    if (!InControllingSuperArea(area) && area->GetAGCStatus() != KyAGCOff && area->GetAGCTolerance() == 0) {
      SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_WarningAreahaszeroMWtolerancesetoffofcontrol:1") + area->GetName() +
          SolvePowerFlowText("KYS_Log_WarningAreahaszeroMWtolerancesetoffofcontrol:2"));
      area->SetAGCStatus(KyAGCOff);
    }
  // Scheduled interchanges should cancel out over the whole case, as each export is another area's
  // import. The remainder is compared with the average area tolerance: three areas at 0.05 accept
  // a total of 0.04 but not one of 0.1.
  double total = 0;
  double tolerances = 0;
  for (const TArea* area : ps.Areas()) {
    total += area->GetTotalScheduledInterchange();
    tolerances += area->GetAGCTolerance();
  }
  if (ps.AreaCount() > 1 && tolerances / ps.AreaCount() < std::fabs(total)) {
    SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_WarningTotalofcasetransactionsdonotsumtozero"));
    SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_CaseHasMWMore:1") + FormatRealWithDecimals(8, 2, std::fabs(total) * GetSBase()) +
        SolvePowerFlowText("KYS_Log_CaseHasMWMore:2") + (total > 0 ? SolvePowerFlowText("KYS_Log_CaseHasMWMore:3") : SolvePowerFlowText("KYS_Log_CaseHasMWMore:4")));
    // Schedules that do not sum to zero cannot all be met at once. The area or super area holding
    // the island's slack bus is therefore released from control and takes up the difference. An
    // island made up of a single area or super area keeps its control.
    for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) {
      TArea* area = island->SlackBus ? island->SlackBus->GetArea() : nullptr;
      if (!area || !island->Energized) continue;
      if (!InControllingSuperArea(area)) {
        if (area->GetAGCStatus() != KyAGCOff && !island->SingleArea) {
          // This status stays changed after the solution, since TTemporaryAreas::Undo restores
          // only tolerances and bus membership.
          area->SetAGCStatus(KyAGCOff);
          SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_AreacontainingislandslacksetoffAGC:1") + area->whoAmI(2, 0) +
              SolvePowerFlowText("KYS_Log_AreacontainingislandslacksetoffAGC:2"));
        }
      } else if (!island->SingleSuperArea) {
        TSuperArea* sa = area->GetSuperArea();
        sa->SetAGCStatus(KyAGCOff);
        SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_SuperareacontainingislandslacksetoffAGC:1") + sa->whoAmI(2, 0) +
            SolvePowerFlowText("KYS_Log_SuperareacontainingislandslacksetoffAGC:2"));
      }
    }
  }
  return ok;
}

// Gives separate parts of an area, or of a super area on control, an area of their own so that
// each island can be controlled by itself. True is returned only if at least one area was created;
// list, when given, receives the new areas in order of creation.
bool CreateNewAreasIfSpanningIslands(TPowerSystem& ps, std::vector<TArea*>* list) {
  // 1. Candidate islands.
  std::vector<TIsland*> candidates;
  for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) {
    TArea* a = island->SlackBus ? island->SlackBus->GetArea() : nullptr;
    // An island that is not energised or whose slack bus has no area cannot be controlled, so it
    // is no candidate.
    if (!island->Energized || !a) continue;
    if (InControllingSuperArea(a) && island->SingleSuperArea) {
      std::set<TIsland*> spanned;
      for (const TArea* member : a->GetSuperArea()->Areas()) {
        const std::set<TIsland*> s = SolvePowerFlowIslandsOf(*member);
        spanned.insert(s.begin(), s.end());
      }
      if (spanned.size() > 1) candidates.push_back(island);
    } else if (island->SingleArea && a->GetAGCStatus() != KyAGCOff && SolvePowerFlowIslandsOf(*a).size() > 1) {
      candidates.push_back(island);
    }
  }
  if (candidates.empty()) return false;
  // 2. The largest part of a group whose every island is a candidate stays with it.
  auto dropLargest = [&](const std::set<TIsland*>& islands) {
    if (islands.empty()) return;
    // One island outside the candidates is enough to stop here: the original area lives on there,
    // so all the candidate parts may leave it. If every part is a candidate, the one with the most
    // buses stays, otherwise the original area would be emptied.
    for (TIsland* island : islands)
      if (std::find(candidates.begin(), candidates.end(), island) == candidates.end()) return;
    TIsland* largest = *std::max_element(islands.begin(), islands.end(),
                                         [](const TIsland* x, const TIsland* y) { return x->BusCount < y->BusCount; });
    candidates.erase(std::remove(candidates.begin(), candidates.end(), largest), candidates.end());
  };
  int largestNumber = 0;
  for (const TArea* area : ps.Areas()) largestNumber = std::max(largestNumber, area->GetNumber());
  for (TArea* area : ps.Areas())
    if (!InControllingSuperArea(area) && area->GetAGCStatus() != KyAGCOff) dropLargest(SolvePowerFlowIslandsOf(*area));
  for (int k = 0; k < ps.SuperAreaCount(); ++k)
    if (TSuperArea* sa = ps.GetSuperArea(k); sa && sa->GetAGCStatus() != KyAGCOff) {
      std::set<TIsland*> islands;
      for (const TArea* member : sa->Areas()) {
        const std::set<TIsland*> s = SolvePowerFlowIslandsOf(*member);
        islands.insert(s.begin(), s.end());
      }
      dropLargest(islands);
    }
  if (candidates.empty()) return false;
  // 3. Numbers after the next power of ten.
  int base = largestNumber + 1;
  for (int p = 10; p <= 10000000; p *= 10)
    if (largestNumber <= p - 1) {
      base = p;
      break;
    }
  if (largestNumber > 9999999) base = largestNumber + 1;
  std::string names;
  int k = 0;
  for (TIsland* island : candidates) {
    TArea* parent = island->SlackBus->GetArea();
    TSuperArea* sa = InControllingSuperArea(parent) && island->SingleSuperArea ? parent->GetSuperArea() : nullptr;
    const std::string stem = "\"" + (sa ? std::string("Super Area ") + sa->GetName() : TrimCopy(parent->GetName())) + "\"";
    const int number = base + k + 1;
    // Counted up even if the creation below fails, so a number that was tried is not used again
    // for the next island.
    ++k;
    TArea* created = nullptr;
    for (TBus* bus : ps.Buses()) {
      if (bus->GetIsland() != island) continue;
      if (!created) {
        // The first bus found in the island creates the area, and the remaining buses are moved
        // into it. If no area comes back, the island is given up and its buses stay where they
        // are.
        created = ps.SetBusArea(bus, number, true, false, stem + "/ Slack = " + island->SlackBus->whoAmI(2, 0));
        if (!created) break;
      } else {
        ps.MoveBusToArea(bus, created, true, true, false);
      }
    }
    if (!created) continue;
    created->AddIsland(island);
    // Tolerance and status come from whichever level controlled the island before, the super area
    // or the parent area.
    created->SetAGCTolerance(sa ? sa->GetAGCTolerance() : parent->GetAGCTolerance());
    const std::uint8_t status = sa ? sa->GetAGCStatus() : parent->GetAGCStatus();
    // The area slack status is not handed down; a part split off from such an area starts off
    // control.
    created->SetAGCStatus(status == KyAGCAreaSlack ? KyAGCOff : status);
    names += (names.empty() ? "" : ", ") + TrimCopy(stem);
    // The transaction with the parent is set to the tie-line interchange that the new area has at
    // this moment. Undo deletes it again before it removes the area.
    created->AddStudyTransaction(parent, "1", created->GetTieLineInterchange(1, TPowerSystem::UseDCApprox()), false);
    if (list) list->push_back(created);
  }
  if (names.empty()) return false;
  SolvePowerFlowAGCLog(SolvePowerFlowText("KYS_Log_Creatingnewareasfortheportionsofexistingareasthats") + ": " + names);
  return true;
}

// Returns the updater that was installed before, so a caller can put it back afterwards. Passing
// null switches the update off.
TPenaltyFactorUpdater SetPenaltyFactorUpdater(TPenaltyFactorUpdater updater) {
  return gPenaltyFactorUpdater.exchange(updater);
}

// Returns the iterations summed over all voltage control loops, 1 for the DC method, or 0 if the
// case checks fail. The outcome itself is in the case's solution status. changed is reset on entry
// and becomes true when a control loop or an interchange adjustment altered the case.
int SolvePowerFlow(int method, TPowerSystem& ps, bool& changed, bool opfCaller, int callerKind,
                   bool estimateGeneration, bool updateContingentInterfaces, double rampTime) {
  // The control messages of the solve's iterations: one counted line per kind (every line
  // above log level 2).
  const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
  // The options of this call: a snapshot that nothing here writes back.
  TSolutionOptionsScope options;
  InstallPowerFlowServices(ps);
  // -1 marks that no final mismatches are standing. It is set up front so that a value from an
  // earlier solution cannot survive if this one stops at the checks.
  ps.Solution().StandingWalkMethod = -1;
  const bool doConsolidation = O::getSEOUseConsolidation();
  const int level = ps.BeginTopologyConsolidation(2, false, doConsolidation);
  int result = 0;
  int passes = 0;
  // One loop's iterations over all its passes go to the answer.
  const auto addLoop = [&ps, &result, &passes] {
    result += ps.Solution().LoopIterations;
    passes += ps.Solution().LoopPasses;
  };
  changed = false;
  if (O::getDisableGenMVRCheck())
    for (TGen* gen : ps.Gens()) gen->SetAtVarLimit(false);
  if (method == KyMethodFastDecoupled) options.Values().SSContPFInnerLoop = false;
  // Two different cases: method selects the DC solver, while the DC approximation can also be on
  // with another method. The latter still runs through the control loops below, but skips the
  // steps meant for AC solutions.
  const bool dc = method == KyMethodDC || TPowerSystem::UseDCApprox();
  TTemporaryAreas temporary;
  const bool interchange = O::getChkAreaInt();
  const int islandAGC = O::getUseAreaPartsMakeUpPower();
  if (method != KyMethodDC) {
    // Regulated buses and control limits made consistent; the counts are the caller's.
    int errors = 0;
    int warnings = 0;
    CheckRegulationConflicts(ps, errors, warnings);
  }
  if (CheckCaseBeforeSolution(ps, method)) {
    // Start values across branches closed and for buses energised since the last solution.
    if (!dc) EstimateNewlyEnergizedBusVoltages(ps);
    // Area splitting serves only control by area. When islandAGC is not 0, the mismatch is made up
    // island by island and the areas can stay as they are.
    if (islandAGC == 0 && interchange) temporary.Arrange(ps);
    for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland)
      island->AGCLastDeviation = island->AGCLastMove = 0;
    // A transfer run's fixed base dispatch keeps the start values it put in place.
    if (interchange && !ps.GetATCSpecialBaseDispatchActive()) ps.StoreSolutionStartValues();
    // The loads of the group that takes up an island's mismatch.
    if (islandAGC == KyIslandAGCInjectionGroup)
      ps.MarkInjectionGroupLoads(ps.FindInjectionGroupByName(O::getInjGrpName()), nullptr);
    // The AC island estimate and the first solution loop read the loads as they stand: gathered
    // once for both (an injection group's estimate moves loads, and gathers its own).
    std::optional<TSolveKernelLoadsHandOver> loads;
    // For the DC method this estimate is the only interchange control, as its branch below has no
    // adjustment loop. The other methods make it only on request or under the DC approximation.
    if ((dc || estimateGeneration) && interchange) {
      bool estimated = false;
      if (islandAGC != 0 && !dc && islandAGC != KyIslandAGCInjectionGroup) {
        loads.emplace(ps);
        const TBusLoadMWSourceScope source(ps, *loads);
        estimated = ps.IslandInterchangeControlStep(false, rampTime);
        // (Units moved: the loads stand as they were, but the loop gathers its own.)
        if (estimated) loads->Withdraw();
      } else {
        estimated = islandAGC != 0 ? ps.IslandInterchangeControlStep(false, rampTime)
                                   : ps.AreaInterchangeControlStep(!opfCaller, rampTime);
      }
      if (estimated) SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_GenerationChangeEstimateCompleted"));
    }
    double rampSpan = rampTime;
    int loopLimit = 2;
    bool rampMode = false;
    if (TTesMiscOptions::getEnforceRampLimits()) {
      rampMode = true;
      // With ramp limits enforced there is one pass and one adjustment. Otherwise a limit of 2
      // allows three passes, because i is raised before it is compared.
      loopLimit = 0;
    }
    if (method == KyMethodDC) {
      if (O::getLossSenseFuncDC()) RunPenaltyFactorUpdater(ps);
      ps.SetSolutionStatus(SolveDCPowerFlow(ps, !O::getDCPFAssumeConstV()));
      result = 1;
      passes = 1;
    } else {
      ps.CheckRemoteRegulation();
      for (TArea* area : ps.Areas()) area->BeginAGCRound();
      int i = 0;
      bool adjusted = false;
      do {
        ps.ResetControlCounters();
        EnforceTransformerLimits(ps, O::getChkTaps(), O::getChkPhaseShifters());
        bool changed2 = false;
        // The voltages are solved before the interchange is looked at, since tie-line flows and
        // losses mean something only in a solved case.
        RunVoltageControlLoop(method, ps, changed2, -1, false, callerKind);
        addLoop();
        if (changed2) changed = true;
        adjusted = false;
        if (ps.GetSolutionStatus() == 0 && O::getChkAreaInt()) {
          auto adjust = [&] {
            RunPenaltyFactorUpdater(ps);
            ps.SetInterchangeControlRun(true);
            // Areas in the KyAGCED status keep their lambda from one adjustment to the next; the
            // others start again from 0.
            for (TArea* area : ps.Areas())
              if (area->GetAGCStatus() != KyAGCED) area->SetLambda(0);
            bool moved = false;
            if (islandAGC == 0)
              EnforceAreaInterchange(moved, ps, opfCaller, rampSpan / 60);
            else
              EnforceIslandInterchange(moved, ps, callerKind, rampSpan / 60);
            if (moved)
              SolvePowerFlowCountedLog(kInterchangeAdjusted, SolvePowerFlowText("KYS_Log_GenerationAdjustmentCompleted"));
            return moved;
          };
          adjusted = adjust();
          if (adjusted) {
            changed = true;
            // Callers working through contingencies pass 3 for the loop's step argument, and other
            // callers pass -1, the same value as in the first loop.
            const int fullSteps = callerKind == KyCallerContingency || callerKind == KyCallerForwarded ? 3 : -1;
            RunVoltageControlLoop(method, ps, changed2, fullSteps, false, callerKind);
            addLoop();
            if (ps.GetSolutionStatus() == 0 && !rampMode) {
              // A second adjustment corrects what the first left over once the new losses are
              // known. Its answer replaces the first one, so another pass follows only if this one
              // still moved generation. The loop after it runs either way.
              adjusted = adjust();
              RunVoltageControlLoop(method, ps, changed2, fullSteps, false, callerKind);
              addLoop();
            }
          }
          ++i;
        }
      } while (ps.GetSolutionStatus() == 0 && adjusted && i <= loopLimit && O::getChkAreaInt());
      for (TArea* area : ps.Areas()) area->ClearAGCRound();
    }
    // Must come after the last control loop, which still relies on the temporary areas. It does
    // nothing if Arrange was not called.
    temporary.Undo(ps);
    for (TGen* gen : ps.Gens()) gen->SetStatusChanged(false);
    ps.ClearChangeMarks();
    // The last loop's final mismatches stand for the solved case unless what follows it here
    // moves the case (the temporary areas of an interchange taken apart, angles turned, the
    // contingent interfaces' elements applied, the consolidation ended).
    bool walkStands = !interchange && !doConsolidation;
    if (ps.GetSolutionStatus() == 0 && !dc) {
      if (!O::getDisableAngleRotation() && ps.CheckIslandAngleRange()) walkStands = false;
      if (updateContingentInterfaces && O::getContingentInterfaceEnforcement() != 0 &&
          ps.AnyInterfaceHasContingencyElements(true)) {
        SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_UpdatingContingentInterfaceFlows"));
        ps.PrepareInterfaceContingencyElements(false);
        walkStands = false;
      }
    }
    if (!walkStands) ps.Solution().StandingWalkMethod = -1;
    // Notes of an AC solution only (the DC method may run with the option off).
    if (!dc) LogReducedLoads(ps);
  }
  // Stands outside the block above so that the consolidation begun at the top is also ended when
  // the case checks fail. level has to be the value that the begin call returned.
  ps.EndTopologyConsolidation(level, doConsolidation);
  ps.Solution().SolvePasses = passes;
  // Fired for a failed solution too, so a listener has to read the solution status to learn the
  // outcome.
  FireSolved();
  if (ps.GetSolutionStatus() == 0 && !dc && RunPostPowerFlowActions(ps, callerKind, opfCaller))
    ps.Solution().StandingWalkMethod = -1;
  return result;
}

// Solves with the method from the options, without a generation estimate or an update of
// contingent interfaces.
int SolvePowerFlow(TPowerSystem& ps) {
  bool changed = false;
  return SolvePowerFlow(O::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
}

// Meant for cases that a direct solution does not bring to convergence: it solves with the
// controls off, adds them step by step, and ends with a solution under the caller's full options.
// Returns the iterations of all these solutions together.
int RobustSolutionProcess(TPowerSystem& ps, bool& changed, bool opfCaller, bool estimateGeneration, int callerKind) {
  const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);  // over all its solves
  TSolutionOptionsScope scope;
  TTesSolutionDefaults& o = scope.Values();
  // A full copy, because o refers to the live options that are changed below. The copy tells which
  // controls the caller wants and restores them at the end.
  const TTesSolutionDefaults kept = o;
  o.DisableGenMVRCheck = true;
  o.ChkShunts = o.ChkTaps = o.ChkPhaseShifters = o.ModelPSDiscrete = false;
  o.ChkVars = 0.2F;
  o.ChkAreaInt = false;
  // CheckCaseBeforeSolution reuses matrices that still seem to fit, so a fresh start has to be
  // forced here. The order matters: islands first, then the admittance matrix, then the structures
  // built on it.
  ps.FreeSolutionStructures(false, false);
  ps.DetermineIslands(true, true);
  ps.BuildYBus(false);
  ps.BuildJacobianStructure();
  ps.FreeSolutionMatrices(true, true);
  ps.BuildSolutionMatrices(true, true, false);
  int total = 0;
  int passes = 0;
  auto solve = [&](int method, bool estimate, bool interfaces) {
    // SolvePowerFlow resets its changed argument on entry, so each call gets its own flag, which
    // is then merged into the caller's.
    bool c = false;
    total += SolvePowerFlow(method, ps, c, opfCaller, callerKind, estimate, interfaces, -1);
    passes += ps.Solution().SolvePasses;
    changed = changed || c;
  };
  solve(KyMethodFastDecoupled, estimateGeneration, false);
  // Runs even if the fast decoupled solution before it failed, and so gives the case a second
  // method before any control is added.
  solve(KyMethodRectangularNR, false, false);
  auto stepOn = [&](bool wanted, bool& option, bool value, int method) {
    // A step is skipped if the caller did not want the control or if the last solution failed.
    // Each option stays at its new value afterwards, so the controls build up from step to step.
    if (!wanted || ps.GetSolutionStatus() != 0) return;
    option = value;
    solve(method, false, false);
  };
  stepOn(!kept.DisableGenMVRCheck, o.DisableGenMVRCheck, false, KyMethodRectangularNR);
  stepOn(kept.ChkShunts, o.ChkShunts, true, KyMethodRectangularNR);
  stepOn(kept.ChkTaps, o.ChkTaps, true, KyMethodRectangularNR);
  stepOn(kept.ChkAreaInt, o.ChkAreaInt, true, KyMethodFastDecoupled);
  if (kept.ChkPhaseShifters && ps.GetSolutionStatus() == 0) {
    o.ChkPhaseShifters = true;
    std::vector<std::pair<TTRLine*, std::uint8_t>> held;
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (TXFormer* xf = b->XFData(); xf && b->GetXFType() == KyXFTypePhase && xf->CheckAutoControl(false)) {
        // The original setting is kept beside each branch, since it is needed both for the release
        // one by one and for the restoring after the loop.
        held.emplace_back(b, xf->GetXFAuto());
        xf->SetXFAuto(0);
      }
    while (ps.GetSolutionStatus() == 0 && !held.empty()) {
      auto worst = held.begin();
      // Starts below any absolute error, so a phase shifter whose error is 0 can still be chosen.
      double largest = -1;
      for (auto it = held.begin(); it != held.end(); ++it) {
        const double error = std::fabs(it->first->XFData()->GetRegulationErrorOf(0));
        if (error > largest) {
          largest = error;
          worst = it;
        }
      }
      // The phase shifter furthest from its target is released first, then the case is solved and
      // the remaining errors are read afresh. With errors of 0.5, 2.0 and 1.0 the second one goes
      // first. Each turn removes one entry, so the loop ends.
      worst->first->XFData()->SetXFAuto(worst->second);
      held.erase(worst);
      solve(KyMethodFastDecoupled, false, false);
    }
    // Entries are left only if a solution failed on the way; they get their settings back all the
    // same.
    for (auto& [branch, value] : held) branch->XFData()->SetXFAuto(value);
  }
  o = kept;
  solve(KyMethodRectangularNR, estimateGeneration, true);
  // Each inner solution has overwritten this field with its own passes, so the sum is written
  // last.
  ps.Solution().SolvePasses = passes;
  return total;
}

bool EstimateNewBusVoltages(TPowerSystem& ps) {
  // New buses are recognised by a marker angle of one millionth of a degree, held here in radians.
  // Once a bus has been given another angle it no longer counts as new and can serve as a
  // neighbour, even within the same pass.
  constexpr double kMarkerAngle = 1e-6 * kSolvePowerFlowPi / 180;
  auto isNew = [&](const TBus* bus) { return std::fabs(bus->GetAngleRad() - kMarkerAngle) < 1e-15; };
  // Estimates spread outwards from buses with known voltages, so a chain of new buses may need
  // several passes. True is returned when a pass finds nothing more to estimate, which can leave
  // new buses without a usable neighbour untouched; false means that the seventh pass was still
  // changing buses.
  for (int pass = 0; pass < 7; ++pass) {
    bool any = false;
    for (TBus* bus : ps.Buses()) {
      if (!bus->IsConnected() || bus->GetBusType() == KyBusTypeSlack || !isNew(bus)) continue;
      double sa = 0;
      double sv = 0;
      double sw = 0;
      for (const TConnection& c : bus->Connections()) {
        const TTRLine* branch = c.GetBranch();
        const TBus* far = c.FarBus;
        if (!branch || !far || !branch->IsClosed() || !far->IsConnected() || isNew(far)) continue;
        const double x = branch->GetX();
        // Written as a negation so that NaN is rejected along with zero and negative reactances,
        // which would spoil the weights.
        if (!(x > 0)) continue;
        // Neighbours are weighted by 1/x, so the closest one electrically counts most. With 10
        // degrees over x = 0.1 and 2 degrees over x = 0.3, the weights are 10 and 3.33 and the
        // estimate is 106.67 / 13.33 = 8 degrees.
        sa += far->GetAngleRad() / x;
        sv += far->GetVoltPU() / x;
        sw += 1 / x;
      }
      if (sw == 0) continue;
      double v = bus->GetVoltPU();
      // The magnitude is replaced only if it still has the marker value 1.000001; any other
      // voltage is kept and just the angle is estimated. The added 1e-10 exceeds the test's
      // tolerance, so a mean equal to the marker no longer matches it.
      if (std::fabs(v - 1.000001) < 1e-12) v = sv / sw + 1e-10;
      bus->SetVoltPolar(v, sa / sw);
      any = true;
      SolvePowerFlowLog(SolvePowerFlowText("KYS_Log_Voltageatnewbusnumberchangedtopudegrees:1") + IntToStrWidth(bus->GetBusNum(), 5) +
          SolvePowerFlowText("KYS_Log_Voltageatnewbusnumberchangedtopudegrees:2") + FormatRealWithDecimals(7, 5, v) +
          SolvePowerFlowText("KYS_Log_Voltageatnewbusnumberchangedtopudegrees:3") +
          FormatRealWithDecimals(7, 2, sa / sw * 180 / kSolvePowerFlowPi) + SolvePowerFlowText("KYS_Log_Voltageatnewbusnumberchangedtopudegrees:4"));
    }
    if (!any) return true;
  }
  return false;
}

}  // namespace ky
