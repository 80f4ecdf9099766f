#include "analysis/timestep/TimePointSolve.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <optional>

#include "analysis/contingency/ContingencyRun.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/scopf/SCOPF.h"
#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSchedules.h"
#include "case/CTGSet.h"
#include <cstdint>
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "analysis/opf/OPFSolve.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/FieldTypeTable.h"
#include "objects/ScriptRunner.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/AngleSmoothing.h"
#include "powerflow/SolutionSupport.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"
#include "network/groups/SuperArea.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kTimePointSolveSection = "TimeDomainOPF";
ITimeStepHost* gHost = nullptr;
bool gUseParallelCA = false;

template <class T>
T* As(TKyObject* object) {
  return dynamic_cast<T*>(object);
}

// Every entry of the point's input lists names an element of its kind.
bool InputEntriesValid(const TKyOPFTimePoint& p) {
  const auto all = [](const TKyCompactDataList& list, auto test) {
    for (int i = 0; i < list.Count(); ++i)
      if (!test(list.ObjectAt(i))) return false;
    return true;
  };
  const auto isLoad = [](TKyObject* o) { return As<TBusLoad>(o) && As<TBusLoad>(o)->GetBus(); };
  const auto isGen = [](TKyObject* o) { return As<TGen>(o) != nullptr; };
  const auto isBranch = [](TKyObject* o) { return As<TTRLine>(o) != nullptr; };
  const auto isShunt = [](TKyObject* o) { return As<TSwitchedSHunt>(o) != nullptr; };
  const auto isArea = [](TKyObject* o) { return As<TArea>(o) != nullptr; };
  const auto isZone = [](TKyObject* o) { return As<TZone>(o) != nullptr; };
  const auto isBus = [](TKyObject* o) { return As<TBus>(o) != nullptr; };
  return all(p.Loads, isLoad) && all(p.GenOutputs, isGen) && all(p.GenMaxMW, isGen) &&
         all(p.BranchStatuses, isBranch) && all(p.StoredGenMW, isGen) && all(p.StoredGenMvar, isGen) &&
         all(p.StoredShuntMvar, isShunt) && all(p.StoredTaps, isBranch) && all(p.StoredPhases, isBranch) &&
         all(p.AreaLoads, isArea) && all(p.ZoneLoads, isZone) && all(p.BusMarginalCosts, isBus);
}

float Single(const TKyCompactDataList& list, int i) {
  const auto* item = dynamic_cast<const TKyOneSingleObject*>(list.Item(i));
  return item ? item->Value : 0.0F;
}

void ScaleGroupLoads(TBusGroup& group, double wanted, bool mwOnly) {
  const double present = group.GetTotalLoad(1, true);
  if (present <= 0) return;
  const double u = wanted / present;
  group.ScaleLoads(false, false, u, mwOnly ? 1.0 : u);
}

double AreaField(TArea& area, const char* name) {
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(name);
  if (!field) return 0;
  bool valid = false;
  const long double v = area.SGGetValue(*field, 0, 0, valid);
  return valid ? static_cast<double>(v) : 0.0;
}

// Counts the non-skipped contingencies with branch or interface violations.
void StoreContingencyCounts(TKyOPFTimePoint& p, TPowerSystem& ps) {
  p.CtgsWithViolations = 0;
  p.BranchViolations = 0;
  p.InterfaceViolations = 0;
  if (ps.HasCTGSet())
    for (const auto& rec : ps.CTGSet().Records()) {
      if (rec->GetSkip()) continue;
      const int b = rec->CountBranchViolations();
      const int f = rec->CountInterfaceViolations();
      if (b + f > 0) ++p.CtgsWithViolations;
      p.BranchViolations += b;
      p.InterfaceViolations += f;
    }
  p.VoltageViolations = 0;
  p.ReservedCount = 0;
  p.CtgsUnsolvable = static_cast<std::int16_t>(ps.HasCTGSet() ? ps.CTGSet().GetUnsolvableCount() : 0);
  p.ResultSlot10 = p.ResultSlot11 = p.ResultSlot12 = 0;
}

int CountActiveContingencies(TPowerSystem& ps) {
  if (!ps.HasCTGSet()) return 0;
  int n = 0;
  for (const auto& rec : ps.CTGSet().Records())
    if (!rec->GetSkip()) ++n;
  return n;
}

class TContingencyProgress final : public IKyCTGProgressSink {
 public:
  void Notify(std::uint32_t message) override {
    if (gHost) gHost->ContingencyProgress(message);
  }
};

// What the security-constrained OPF of a type-3 point tells: the contingency runs' progress
// and the building of the violation list go to the host.
class TSCOPFProgress final : public IKySCOPFHost {
 public:
  explicit TSCOPFProgress(TPowerSystem& ps) : ps_(ps) {}
  void Notify(TKySCOPFEvent event) override {
    if (!gHost) return;
    if (event == TKySCOPFEvent::BuildingCandidates) gHost->ViolationListBuilding();
    else if (event == TKySCOPFEvent::TableauInitialized) gHost->ScopfStarting();
    else if (event == TKySCOPFEvent::PassStarting) gHost->ScopfOuterLoop(KyOPFCaseState(ps_).SCOPF.OuterLoop);
  }
  IKyCTGProgressSink* ContingencyProgress() override { return &progress_; }

 private:
  TPowerSystem& ps_;
  TContingencyProgress progress_;
};

// Runs the script of the point; false when the script replaced or closed the case (the
// point and its list may be gone then and must not be touched).
bool RunScript(TKyOPFTimePoint& point, int which) {
  const std::string text = TrimCopy(which == 0 ? point.PreScript : point.PostScript);
  if (text.empty()) return true;
  TKyOPFTimePointList* list = point.Owner();
  if (list && !list->MayRunPointScripts()) return true;
  TPowerSystem* ps = point.Case();
  if (!ps) {
    if (gHost) gHost->MakeNewEmptyCase();
    return false;
  }
  const std::uint8_t runMode = GetScriptRunMode();
  const std::uint8_t actionKind = GetScriptActionKind();
  const std::uint8_t abortState = GetScriptAbortState();
  SetScriptRunMode(KyScriptRunTimePoint);
  SetScriptActionKind(KyScriptActionNone);
  SetScriptAbortState(KyScriptRunning);
  TKyGenericDataModel* model = ps;
  std::string error;
  const bool ok = RunScriptText(model, GetKyLogSink(), text, error);
  const bool aborted = GetScriptAbortState() == KyScriptAbortRequested;
  SetScriptRunMode(runMode);
  SetScriptActionKind(actionKind);
  SetScriptAbortState(abortState);
  if (!ok)
    KyMessageDlg(GetMsgText(kTimePointSolveSection, aborted ? "KYS_Msg_Scriptcommandsaborted"
                                             : "KYS_Msg_InvalidscriptcommandsSeelogfordetails"),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
  return model == ps;
}

// The point's kept bus voltages and angles (its custom results BusPUVolt and BusAngle)
// written into the buses; false when the point does not keep both for every energised bus.
bool WriteStoredVoltages(TKyOPFTimePoint& p) {
  TKyOPFTimePointList* list = p.Owner();
  TPowerSystem* ps = p.Case();
  const TKyCustomResultDefinition& d = list->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  const std::optional<std::uint16_t> volt = FindFieldTypeByVariableName("BusPUVolt");
  const std::optional<std::uint16_t> angle = FindFieldTypeByVariableName("BusAngle");
  std::optional<std::size_t> at[2];
  for (std::size_t i = 0; i < d.FieldTypes.size(); ++i) {
    const int location = i < d.FieldLocations.size() ? d.FieldLocations[i] : 0;
    if (location != 0) continue;
    if (volt && d.FieldTypes[i] == *volt) at[0] = i;
    if (angle && d.FieldTypes[i] == *angle) at[1] = i;
  }
  if (!at[0] || !at[1]) return false;
  const std::vector<float>& values = p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  const std::size_t fields = d.FieldTypes.size();
  std::vector<TBus*> written;
  for (std::size_t k = 0; k < d.Objects.size(); ++k) {
    auto* bus = As<TBus>(d.Objects[k]);
    if (!bus) continue;
    if (k * fields + std::max(*at[0], *at[1]) >= values.size()) return false;
    written.push_back(bus);
  }
  for (TBus* bus : ps->Buses())
    if (bus->IsConnected() && std::find(written.begin(), written.end(), bus) == written.end()) return false;
  for (std::size_t k = 0; k < d.Objects.size(); ++k)
    if (auto* bus = As<TBus>(d.Objects[k]))
      bus->SetVoltPolar(values[k * fields + *at[0]], values[k * fields + *at[1]] * std::numbers::pi / 180);
  return true;
}

// Whether the case holds the state the points before the 0-based point K leave: the point
// applied last is an earlier one and every point between them is skipped (with none applied,
// every point before K is skipped).
bool HoldsStateBefore(const TKyOPFTimePointList& list, int k) {
  int from = 0;
  if (list.AppliedTime) {
    int j = 0;
    if (!list.FindTimePoint(KyTimeMatchTolerance, *list.AppliedTime, j) || j >= k) return false;
    from = j + 1;
  }
  for (int i = from; i < k; ++i)
    if (!list.TimePointAt(i + 1)->Skip) return false;
  return true;
}

// The state a run from the first point leaves before the 0-based point K: the case's state
// from before the run, then the data and the schedules of each earlier point that is not
// skipped, in time order. Nothing is solved and no point script runs.
void ReachStateBefore(TKyOPFTimePointList& list, int k) {
  list.RestoreReferenceState();
  for (int i = 0; i < k; ++i) {
    TKyOPFTimePoint* earlier = list.TimePointAt(i + 1);
    if (earlier->Skip) continue;
    if (ApplyToCase(*earlier, true, true, false)) ApplySchedules(*earlier, GetKyLogSink());
    list.AppliedTime = earlier->TimeStamp;
  }
}

// Before a point is applied: the case's state from before the run is kept when the list has
// none yet, and a point that does not follow the one applied last gets the state of the
// points before it first, so that each point is solved from the same state however the run
// reached it (forward, a step back, a jump).
void ReachPointState(TKyOPFTimePoint& p) {
  TKyOPFTimePointList* list = p.Owner();
  int k = 0;
  if (!list || list->FindTimePoint(KyTimeMatchTolerance, p.TimeStamp, k) != &p) return;
  if (!list->HasReferenceState() && !list->AppliedTime) list->CaptureReferenceState();
  if (!HoldsStateBefore(*list, k)) ReachStateBefore(*list, k);
}

}  // namespace

ITimeStepHost* SetTimeStepHost(ITimeStepHost* host) {
  ITimeStepHost* before = gHost;
  gHost = host;
  return before;
}

ITimeStepHost* GetTimeStepHost() { return gHost; }

void SetTimeStepUseParallelCA(bool value) { gUseParallelCA = value; }
bool GetTimeStepUseParallelCA() { return gUseParallelCA; }

double TotalHourlyCost(TPowerSystem& ps) {
  double sum = 0;
  for (TArea* area : ps.Areas()) sum += area->GetTotalHourlyCost();
  return sum;
}

void RunPointScript(TKyOPFTimePoint& point, int which) { RunScript(point, which); }

bool ApplyToCase(TKyOPFTimePoint& p, bool clearBusLoads, bool openZeroGens, bool clearResults) {
  TKyOPFTimePointList* list = p.Owner();
  TPowerSystem* ps = p.Case();
  if (!list || !ps || !InputEntriesValid(p)) return false;
  // The generators' limits and reserves as they were before the run overrode them.
  list->GenOPFState().Restore();
  if (clearBusLoads)
    for (int i = 0; i < p.Loads.Count(); ++i)
      for (TBusLoad* load : As<TBusLoad>(p.Loads.ObjectAt(i))->GetBus()->Loads())
        load->SetParts(0, 0, 0, 0, 0, 0);
  for (int i = 0; i < p.Loads.Count(); ++i) {
    auto* load = As<TBusLoad>(p.Loads.ObjectAt(i));
    const auto* two = dynamic_cast<const TKyTwoSingleObject*>(p.Loads.Item(i));
    load->SetPart(KyLoadPartSMW, Single(p.Loads, i));
    load->SetPart(KyLoadPartSMvar, two ? two->Value2 : 0.0F);
  }
  for (int i = 0; i < p.GenMaxMW.Count(); ++i) {
    auto* gen = As<TGen>(p.GenMaxMW.ObjectAt(i));
    int kind = 0;
    gen->SetMWMax(static_cast<float>(p.GenMaxMWAt(gen, false, kind)));
  }
  for (int i = 0; i < p.GenOutputs.Count(); ++i) {
    auto* gen = As<TGen>(p.GenOutputs.ObjectAt(i));
    const float value = Single(p.GenOutputs, i);
    if (value == 0) {
      if (openZeroGens) gen->ChangeStatus(0);
      continue;
    }
    if (!gen->IsOnline(false)) gen->ChangeStatus(1);
    gen->SetMW(value);
  }
  for (int i = 0; i < p.BranchStatuses.Count(); ++i) {
    auto* branch = As<TTRLine>(p.BranchStatuses.ObjectAt(i));
    const bool closed = TKyOPFTimePoint::LineStatusClosed(*p.BranchStatuses.Item(i));
    branch->ChangeLineStatus(ps->GetYBus(), ps->IsYBusBuilt(), closed ? 1 : 0, false);
  }
  if (p.TieFlowMode == 2) {
    for (int i = 0; i < p.StoredGenMW.Count(); ++i) {
      auto* gen = As<TGen>(p.StoredGenMW.ObjectAt(i));
      const float value = Single(p.StoredGenMW, i);
      if (!gen->IsOnline(false) && value != 0) gen->ChangeStatus(1);
      gen->SetMW(value);
    }
    for (int i = 0; i < p.StoredGenMvar.Count(); ++i)
      As<TGen>(p.StoredGenMvar.ObjectAt(i))->SetMvar(Single(p.StoredGenMvar, i));
    for (int i = 0; i < p.StoredShuntMvar.Count(); ++i) {
      As<TSwitchedSHunt>(p.StoredShuntMvar.ObjectAt(i))->SetNominalMvar(Single(p.StoredShuntMvar, i));
    }
    for (int i = 0; i < p.StoredTaps.Count(); ++i) {
      auto* branch = As<TTRLine>(p.StoredTaps.ObjectAt(i));
      if (branch->GetTap() != Single(p.StoredTaps, i)) branch->SetTap(Single(p.StoredTaps, i));
    }
    for (int i = 0; i < p.StoredPhases.Count(); ++i) {
      auto* branch = As<TTRLine>(p.StoredPhases.ObjectAt(i));
      if (branch->GetPhase() != Single(p.StoredPhases, i)) branch->SetPhase(Single(p.StoredPhases, i));
    }
  }
  const bool mwOnly = list->ReactiveScaling == 1;
  if (list->AreaZoneScaling == 0)
    for (int i = 0; i < p.AreaLoads.Count(); ++i) {
      if (Single(p.AreaLoads, i) > 0) ScaleGroupLoads(*As<TArea>(p.AreaLoads.ObjectAt(i)), Single(p.AreaLoads, i), mwOnly);
    }
  else if (list->AreaZoneScaling == 1)
    for (int i = 0; i < p.ZoneLoads.Count(); ++i)
      if (Single(p.ZoneLoads, i) > 0) ScaleGroupLoads(*As<TZone>(p.ZoneLoads.ObjectAt(i)), Single(p.ZoneLoads, i), mwOnly);
  for (int i = 0; i < p.BusMarginalCosts.Count(); ++i) {
    auto* bus = As<TBus>(p.BusMarginalCosts.ObjectAt(i));
    bus->SetMarginalCosts(Single(p.BusMarginalCosts, i), bus->GetMCMvar(), bus->GetMCVolt());
    bus->SetMarginalCostFlags(static_cast<std::uint8_t>(bus->GetMarginalCostFlags() | 0x01));
  }
  if (clearResults) p.ClearResults();
  return true;
}

void StoreCustomResults(TKyOPFTimePoint& p) {
  TKyOPFTimePointList* list = p.Owner();
  if (!list) return;
  bool all[KyCustomResultKinds];
  for (bool& b : all) b = true;
  p.ClearResultVectors(all);
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    const TKyCustomResultDefinition& d = list->CustomResults[k];
    std::vector<float>& out = p.CustomResults[k];
    for (TKyObject* object : d.Objects)
      for (std::size_t i = 0; i < d.FieldTypes.size(); ++i) {
        bool valid = false;
        const int location = i < d.FieldLocations.size() ? d.FieldLocations[i] : 0;
        out.push_back(static_cast<float>(
            object->SGGetValue(static_cast<std::uint16_t>(d.FieldTypes[i]), location, 0, valid)));
      }
  }
  list->SetModified(true);
}

void StoreBindingConstraints(TKyOPFTimePoint& p, bool onlyNonZero) {
  p.BindingBranches.FreeItems();
  TPowerSystem* ps = p.Case();
  if (!ps) return;
  TKyOPFCaseState& state = KyOPFCaseState(*ps);
  if (!state.Tableau) return;
  TKyLPOPFTableau& tableau = *state.Tableau;
  for (int i = 1; i <= tableau.RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c || !c->Element()) continue;
    if (onlyNonZero && std::abs(row->MarginalCost()) <= 1e-5) continue;
    std::string name = "Basecase";
    if (c->ContingencyViolation()) {
      int kind = 0, first = 0, second = 0;
      std::string text;
      c->GetKey(kind, first, second, text, name);
    }
    const float value = static_cast<float>(std::abs(row->MarginalCost()));
    const int kind = c->Kind();
    if (kind == KyOPFRowBranchMVA || kind == KyOPFRowBranchMW || kind == KyOPFRowRegulation)
      p.BindingBranches.AddSingleWithText(c->Element(), name, false, value);
    else if (kind == KyOPFRowInterface)
      p.BindingInterfaces.AddSingleWithText(c->Element(), name, false, value);
  }
  p.BindingBranches.Sort();
  if (TKyOPFTimePointList* list = p.Owner()) list->TrackPoint(p);
}

namespace {

void StoreGenMW(TKyOPFTimePoint& p, TKyCompactDataList& out) {
  out.FreeItems();
  TKyOPFTimePointList* list = p.Owner();
  if (!list) return;
  const TKyCompactDataList& gens = list->Union(TKyTimePointUnion::GenMW);
  for (int i = 0; i < gens.Count(); ++i)
    if (auto* gen = As<TGen>(gens.ObjectAt(i)))
      out.AddSingle(gen, false, static_cast<float>(gen->GetMW(false)));
}

}  // namespace

void StoreUnconstrainedGenMW(TKyOPFTimePoint& p) { StoreGenMW(p, p.UnconstrainedGenMW); }
void StoreFinalGenMW(TKyOPFTimePoint& p) { StoreGenMW(p, p.FinalGenMW); }

void StoreBusMarginalCosts(TKyOPFTimePoint& p) {
  p.BusMarginalCosts.FreeItems();
  TKyOPFTimePointList* list = p.Owner();
  if (!list || !list->HomeArea) return;
  for (TBus* bus : list->HomeArea->GetBusList())
    p.BusMarginalCosts.AddSingle(bus, false, static_cast<float>(bus->GetMCMW()));
  list->TrackPoint(p);
}

bool ApplyTimePointToCase(TKyOPFTimePoint& point) {
  TPowerSystem* ps = point.Case();
  if (!ps) return false;
  if (!ApplyToCase(point, true, true, false)) return false;
  // The Jacobian is the one of the network just written: readied before the statuses
  // changed, it would stand for another topology in every later use of its factors.
  if (!TPowerSystem::UseDCApprox() && ps->BusCount() > 0) {
    ps->RefillYBusValues();
    ReadyJacobian(*ps, true);
  }
  return true;
}

bool SolvePoint(TKyOPFTimePoint& p, std::string& message) {
  message.clear();
  TKyOPFTimePointList* list = p.Owner();
  TPowerSystem* ps = p.Case();
  if (!list || !ps) return false;
  bool ok = true;
  p.SolvedState = 0;
  p.CtgCount = CountActiveContingencies(*ps);
  if (!p.Skip) ReachPointState(p);
  if (list->PreScriptPosition == 0 && !RunScript(p, 0)) {
    message = "The point's script replaced the case";
    return false;
  }
  TArea* home = list->HomeArea;
  if (p.Skip) return true;
  std::optional<std::uint8_t> homeAGC;
  if (home) {
    if (list->ZeroHomeAreaLoad)
      for (TBus* bus : home->GetBusList())
        for (TBusLoad* load : bus->Loads()) load->SetParts(0, 0, 0, 0, 0, 0);
    homeAGC = home->GetAGCStatus();
    home->SetAGCStatus(0);
  }
  const auto restoreAGC = [&] {
    if (home && homeAGC) home->SetAGCStatus(*homeAGC);
  };

  // Data: a failure leaves the case as it was.
  bool dataError = false;
  bool stored = false;
  {
    // ApplyToCase checks its entries before it changes anything; only schedule actions can
    // fail half-way, so a snapshot is taken when the case has subscriptions.
    std::unique_ptr<TSystemState> before;
    if (ps->SchedSubscriptions().Count() > 0) {
      before = std::make_unique<TSystemState>(*ps, true);
      before->Capture(true, false);
    }
    if (!ApplyToCase(p, true, true, true)) dataError = true;
    else if (!ApplySchedules(p, GetKyLogSink())) dataError = true;
    if (dataError && before) before->Restore(false, true, true);
    if (!dataError) list->AppliedTime = p.TimeStamp;
    if (!dataError && list->ApplyStoredSolution()) stored = true;
  }
  // A stored solution is shown only as a solution of the state just applied: the point's
  // kept voltages start a power flow, which holds them when they need no iteration; one that
  // needs iterations, or a point that keeps no voltages, is solved as any other.
  if (stored) {
    const bool written = WriteStoredVoltages(p);
    ps->RefillYBusValues();
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), *ps, changed, false, 1, false, true, -1);
    stored = written && ps->GetSolutionStatus() == 0 && ps->GetSolvedWithoutIteration();
    if (!stored)
      AddMessageToLog(UTF8ToWide(KyTSStoredSolutionNotHeldText) + UTF8ToWide(p.DateHourText()), false);
  }
  if (dataError) {
    message = KyTSDataErrorText;
    ok = false;
  } else if (stored) {
    message = KyTSStoredSolutionText;
    p.SolvedState = 2;
  } else {
    if (ps->ValidateIslandSlacks()) ps->DetermineIslands(true, true);
    EstimateNewlyEnergizedBusVoltages(*ps);
    if (list->PreScriptPosition == 1 && !RunScript(p, 0)) {
      message = "The point's script replaced the case";
      return false;
    }
    // The network the solution works on is the one just written, whichever path wrote a
    // status, a tap or a shunt.
    ps->RefillYBusValues();
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), *ps, changed, false, 1, false, true, -1);
    if (ps->GetSolutionStatus() != 0) {
      ok = false;
      message = KyTSPowerFlowFailedText;
    } else {
      p.SolvedState = 1;
      int code = 0;
      if (p.TieFlowMode == 1) {
        code = MatchTieFlows(p);
        ok = code == 0;
      } else {
        p.ActualTieTotal = static_cast<float>(MeasureTieFlows(p, p.TieFlows));
      }
      if (ok && list->HomeAreaTransactionsZeroACE && home)
        home->SetUnspecifiedInterchange(home->GetUnspecifiedInterchange() +
                                        home->GetTieFlowACE(nullptr, TPowerSystem::UseDCApprox()));
      if (!ok) {
        message = code == KyFlowMatchNoControls ? KyTSNoTieControlsText : KyTSTieMatchErrorText;
      } else {
        p.SolvedState = 2;
        restoreAGC();
        if (p.SolutionType < 3 && p.RunContingencies) {
          ps->SetCTGReferenceState(false);
          TContingencyProgress progress;
          RunContingencyAnalysis(*ps, &progress, false);
          if (gHost) gHost->ViolationListBuilding();
        }
        if (p.SolutionType == 0) {
          if (p.RunContingencies) StoreContingencyCounts(p, *ps);
          else p.CtgsWithViolations = 0;
        } else {
          p.InitialCost = static_cast<float>(TotalHourlyCost(*ps));
          InitializeLPOPF(*ps, false, true);
          if (list->SolveUnconstrainedCase || p.SolutionType == 1) {
            const bool lines = TOPFOptions::getOPF_DisLineEnforce();
            const bool faces = TOPFOptions::getOPF_DisIntEnforce();
            TOPFOptions::setOPF_DisLineEnforce(true);
            TOPFOptions::setOPF_DisIntEnforce(true);
            const bool hydro = list->PriceHydroAtMarginalCost == 1;
            if (hydro) {
              // Hydro and geothermal units of the home area leave AGC; those running high
              // bid their limits.
              ps->SaveGenAGCFlags();
              for (TGen* gen : ps->Gens())
                if ((gen->GetFuelType() == 3 || gen->GetFuelType() == 4) && home && gen->GetBus() &&
                    gen->GetBus()->GetArea() == home)
                  gen->SetAGC(false);
              list->HydroBidLimits(home, 1000, 0.9);
              if (KyOPFCaseState(*ps).Controls) KyOPFCaseState(*ps).Controls->Build(true);
            }
            SolveLPOPF(*ps, KyOPFMethodPrimal, false, false);
            p.UnconstrainedCost = static_cast<float>(TotalHourlyCost(*ps));
            // An area whose balance (its own or its super area's) the dispatch could not hold
            // lacks generation: told in the point's message (the point still counts as solved).
            for (TArea* area : ps->Areas()) {
              if (!area) continue;
              const TSuperArea* superArea = area->GetSuperArea();
              if (area->GetOPFOption(TArea::OPFUnenforceable) != 0 || (superArea && superArea->GetUnenforceable()))
                message += "Area " + area->whoAmI(3, 0) + " has Insufficient Generation";
              else if (hydro)
                list->HydroMarginalPricing(area, 0.01, 0.01);
            }
            if (hydro) ps->RestoreGenAGCFlags();
            if (list->SaveUnconstrainedGenMW) StoreUnconstrainedGenMW(p);
            TOPFOptions::setOPF_DisLineEnforce(lines);
            TOPFOptions::setOPF_DisIntEnforce(faces);
          }
          if (p.SolutionType == 2) {
            SolveLPOPF(*ps, KyOPFMethodPrimal, false, false);
          } else if (p.SolutionType == 3) {
            // The security-constrained OPF, its solution the contingencies' reference.
            TSCOPFProgress host(*ps);
            RunFullSCOPF(*ps, &host, 0, gUseParallelCA, true, true, false);
          }
          if (home) {
            p.FinalCost = static_cast<float>(home->GetTotalHourlyCost());
            p.LambdaAvg = static_cast<float>(AreaField(*home, "BGLambdaAvg"));
            p.LambdaSD = static_cast<float>(AreaField(*home, "BGLambdaSD"));
            p.LambdaMin = static_cast<float>(AreaField(*home, "BGLambdaMin"));
            p.LambdaMax = static_cast<float>(AreaField(*home, "BGLambdaMax"));
          } else {
            p.FinalCost = static_cast<float>(TotalHourlyCost(*ps));
            p.LambdaMin = 0;
            p.LambdaMax = 0;
          }
          if (list->SaveBindingConstraints) StoreBindingConstraints(p, true);
          const TOPFSolutionSummary& summary = ps->OPFSummary();
          p.LineBinding = static_cast<std::int16_t>(summary.BindingLines[0]);
          p.InterfaceBinding = static_cast<std::int16_t>(summary.BindingLines[1]);
          p.LineUnenforceable = static_cast<std::int16_t>(summary.UnenforceableViol[0]);
          p.InterfaceUnenforceable = static_cast<std::int16_t>(summary.UnenforceableViol[1]);
          if (list->SaveFinalGenMW) StoreFinalGenMW(p);
          if (list->SaveFinalBusLMP) StoreBusMarginalCosts(p);
          // The contingencies of types 1 and 2 ran before the OPF changed the dispatch: their
          // counts would describe another case.
          if (p.SolutionType == 3 && p.RunContingencies) StoreContingencyCounts(p, *ps);
          else p.CtgsWithViolations = 0;
          if (list->PriceHydroAtMarginalCost == 1 && list->ResetHydroPriceEachStep) list->RestoreHydroPricing(home);
          if (ok && KyOPFCaseState(*ps).Status != 0) {
            ok = false;
            message = KyOPFErrorText(KyOPFCaseState(*ps).Status);
          }
        }
        if (list->AutoContourAction >= 2 && gHost) {
          std::string name = list->ContourFileName(p.HourOfDay(), p.TimeStamp);
          name += list->AutoContourAction == 2 ? ".bmp" : ".jpg";
          gHost->SaveContourImage(name, list->AutoContourAction);
        }
        if (ok) p.Processed = true;
      }
    }
  }
  if (list->PostScriptPosition == 0 && !RunScript(p, 1)) return false;
  // The results a point keeps are those of its solution: a point that failed keeps none (the
  // values of a state no solution holds would be scored as the hour's), and a stored
  // solution keeps the results stored with it.
  if (ok && !stored) {
    StoreCustomResults(p);
  } else if (!ok) {
    bool all[KyCustomResultKinds];
    for (bool& b : all) b = true;
    p.ClearResultVectors(all);
    list->SetModified(true);
  }
  if (list->PostScriptPosition == 1 && !RunScript(p, 1)) return false;
  restoreAGC();
  return ok;
}

}  // namespace ky
