// The limit violations of a contingency record: taking them over from the case, the
// violations the security-constrained OPF insists on, entering them in the violated
// elements' lists, monitoring exceptions and pairing with a comparison record (see
// CTGRecords.h).
#include <algorithm>
#include <cmath>

#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/CTGViolationServices.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"

namespace ky {

namespace {

// The list the violation is entered in: the branch's for kinds 0 and 1, the bus's for 2, 3,
// 10, 12 and 14, the interface's for 4; none for the others.
TContingencyObjectViolList* ListOf(const TLimitViol& v) {
  switch (v.Kind) {
    case 0: case 1:
      if (auto* b = dynamic_cast<TTRLine*>(v.Element)) return &b->GetViolationList();
      return nullptr;
    case 2: case 3: case 10: case 12: case 14:
      if (auto* bus = dynamic_cast<TBus*>(v.Element)) return &bus->GetViolationList();
      return nullptr;
    case 4:
      if (auto* face = dynamic_cast<TInterface*>(v.Element)) return &face->GetViolationList();
      return nullptr;
    default:
      return nullptr;
  }
}

// Whether the optimal power flow enforces the violated element: a branch it monitors or an
// interface in an area it monitors, unless an exception excludes the violation.
bool IsOPFCandidate(const TLimitViol& v) {
  if (v.MonitorOverride == ctg_monitor::Exclude) return false;
  if (v.Kind == lv_kind::BranchMVA || v.Kind == lv_kind::BranchAmp) {
    const auto* branch = dynamic_cast<const TTRLine*>(v.Element);
    return branch && branch->IsMonitored(2, TEquivOptions::getLMS_IgnoreRadial(), false, false);
  }
  const auto* face = dynamic_cast<const TInterface*>(v.Element);
  return v.Kind == lv_kind::Interface && face && face->IsInMonitoredArea(2);
}

// The sensitivities of an OPF candidate: the linear screening's in DC (handed over), else
// the LP coefficients of the element's flow and the model's control values.
void StoreOPFSensitivities(TPowerSystem& ps, IKyCTGOPFModel& model, TLimitViol& v, TViolationCTG& entry) {
  if (TPowerSystem::UseDCApprox()) {
    if (auto* screened = dynamic_cast<TDCCALimitViol*>(&v); screened && screened->Sensitivities)
      entry.LinearSensitivities = std::move(screened->Sensitivities);
    return;
  }
  if (!v.Element || !model.ComputeFlowCoefficients(ps, *v.Element, v.ViolBus, model.BranchFlowsInMW())) return;
  entry.StoreLPValues(ps, true);
  // MW sensitivities go with the MW flow they are taken at (the violation's value is MVA).
  if (auto* branch = dynamic_cast<TTRLine*>(v.Element); branch && model.BranchFlowsInMW()) {
    entry.LPFlowMW = branch->GetMWFlowAtBusAnyStatus(v.ViolBus ? v.ViolBus : branch->GetFromBus(), false);
    entry.HasLPFlowMW = true;
  }
  const std::vector<std::array<double, 2>> table = model.ControlValueTable();
  if (!table.empty()) entry.StoreControlValues(ps, table);
}

int TotalCount(const TCtgRec& r) { return r.NBranchViol + r.NInterfaceViol + r.NVoltViol + r.NDisconnectedViol; }

}  // namespace

TCTGSpecialLimitMonitoringList& TCtgRec::MonitoringExceptions() {
  if (!Exceptions) Exceptions = std::make_unique<TCTGSpecialLimitMonitoringList>();
  return *Exceptions;
}

void TCtgRec::UnregisterViolations() {
  waitingEntries_.clear();
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next)
    if (TContingencyObjectViolList* list = ListOf(*v)) list->Remove(this, v);
}

void TCtgRec::UnregisterViolation(const TLimitViol& violation) {
  if (TContingencyObjectViolList* list = ListOf(violation)) list->Remove(this, &violation);
}

void TCtgRec::RegisterViolations(TPowerSystem* opfCase) {
  IKyCTGOPFModel* model = opfCase && IsRunMode() ? CTGOPFModel(*opfCase) : nullptr;
  if (model && !ViolationChain.Empty() && !TPowerSystem::UseDCApprox()) model->PrepareSensitivities(*opfCase);
  const bool lp = model && model->HasLPVariables();
  // Held by a worker that solves on the case itself: the entries wait beside the record
  // (a worker's private copy has elements of its own, which no other thread reads).
  const TCTGSet* set = Set();
  const bool wait = HeldForWorker() && !(set && opfCase && opfCase != &set->Case());
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    TViolationCTG* entry = nullptr;
    if (wait) {
      entry = waitingEntries_.emplace_back(std::make_unique<TViolationCTG>(this, v)).get();
    } else if (TContingencyObjectViolList* list = ListOf(*v)) {
      entry = list->AddViolation(this, v);
    } else {
      continue;
    }
    if (!lp || !IsOPFCandidate(*v)) continue;
    entry->OPFCandidate = true;
    StoreOPFSensitivities(*opfCase, *model, *v, *entry);
  }
}

void TCtgRec::EnterWaitingViolationEntries() {
  for (std::unique_ptr<TViolationCTG>& entry : waitingEntries_)
    if (TContingencyObjectViolList* list = ListOf(*entry->Violation)) list->InsertInOrder(std::move(entry));
  waitingEntries_.clear();
}

void TCtgRec::IndexViolations() { ViolationIndex = ViolationChain.Items(); }

void TCtgRec::FreeViolations() {
  UnregisterViolations();
  // Records of a comparison that point here lose their partners.
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next)
    if (v->ComparePartner && v->ComparePartner->ComparePartner == v) v->ComparePartner->ComparePartner = nullptr;
  NewInComparison.clear();
  ViolationIndex.clear();
  ViolationChain.Clear();
}

void TCtgRec::CountLimitViolations() {
  NBranchViol = NInterfaceViol = NVoltViol = NDisconnectedViol = 0;
  for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    if (v->MonitorOverride == ctg_monitor::Exclude && !v->IncludeAlways()) continue;
    switch (v->Kind) {
      case 0: case 1: ++NBranchViol; break;
      case 4: ++NInterfaceViol; break;
      case 2: case 3: case 10: case 12: ++NVoltViol; break;
      case 14: ++NDisconnectedViol; break;
      default: break;
    }
  }
}

void TCtgRec::TakeViolations(TPowerSystem& ps, TLimitViolChain& caseViolations) {
  TCTGSet* set = Set();
  // What the record added to the set's total before goes off it with its violations, so
  // that the total stays the sum of the records' counts.
  if (set) set->AddViolations(-TotalCount(*this));
  FreeViolations();
  ViolationChain = std::move(caseViolations);
  if (IsRunMode() && !TPowerSystem::UseDCApprox())
    if (const IKyCTGOPFModel* model = CTGOPFModel(set ? set->Case() : ps); model && model->HasLPVariables()) {
      const std::vector<TCTGMustInclude> list = model->MustIncludeEntries(ps);
      if (!list.empty()) AddMustIncludeViolations(ps, list);
    }
  // Solved on a worker's private copy: the copy's element lists take the entries (the run
  // merges them); the record keeps its violations on the main case's elements, where its
  // monitoring exceptions are.
  const bool onCopy = set && &set->Case() != &ps;
  if (onCopy) {
    RegisterViolations(&ps);
    for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) v->RelinkToCase(set->Case());
  }
  ExceptionsChanged = true;
  ApplyMonitoringExceptions();
  CountLimitViolations();
  RecomputeViolationSummaries();
  IndexViolations();
  if (!onCopy) RegisterViolations(&ps);
  if (set) set->AddViolations(TotalCount(*this));
}

void TCtgRec::AddMustIncludeViolations(TPowerSystem& ps, const std::vector<TMustInclude>& list) {
  const double multiplier = PowerUnitMultiplier();
  for (const TMustInclude& entry : list) {
    if (!entry.Element || UpperTrim(entry.ContingencyName) != UpperTrim(GetName())) continue;
    TLimitViol* found = nullptr;
    for (TLimitViol* v = ViolationChain.Head(); v && !found; v = v->Next)
      if (v->Element == entry.Element && v->Kind == entry.Kind) found = v;
    if (!found) {
      if (auto* b = dynamic_cast<TTRLine*>(entry.Element)) {
        const TLimitSet* set = ps.GetLimitSet(std::abs(b->GetLimitGroup()));
        const int rating = set ? set->GetLineRateSet(1) : 1;
        const double percent = set ? set->GetLinePercent() : 1.0;
        const double limit = b->GetRatingMVA(rating) * percent * GetDisplaySBase();
        const double value = b->GetMVAFlowAtBus(b->GetFromBus(), TPowerSystem::UseDCApprox()) * GetDisplaySBase();
        found = new TLimitViol(&ps, b, b->GetFromBus(), entry.Direction, entry.Kind,
                               static_cast<float>(value / multiplier), static_cast<float>(limit / multiplier),
                               ViolationChain.Tail());
        ++NBranchViol;
        ++FurtherCounters[1];
      } else if (auto* face = dynamic_cast<TInterface*>(entry.Element)) {
        const int rating = face->GetLimitGroupRatingSet();
        const double limit = face->GetLimitOf(0, rating) * face->GetLimitGroupPercent() * GetDisplaySBase();
        const double value = face->GetFlow(0, ps.UseContingentInterfaceElements(1), nullptr, 0,
                                           TPowerSystem::UseDCApprox(), 2) * GetDisplaySBase();
        found = new TLimitViol(&ps, face, nullptr, 0, entry.Kind, static_cast<float>(value / multiplier),
                               static_cast<float>(limit / multiplier), ViolationChain.Tail());
        ++NInterfaceViol;
        ++FurtherCounters[2];
      }
    }
    if (found) found->SetFlag(TLimitViol::kIncludeAlways, true);
  }
}

void TCtgRec::MatchComparisonViolations() {
  if (!CompareRecord) return;
  for (TLimitViol* v = CompareRecord->ViolationChain.Head(); v; v = v->Next) v->ComparePartner = nullptr;
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) v->ComparePartner = nullptr;
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next)
    for (TLimitViol* c = CompareRecord->ViolationChain.Head(); c; c = c->Next)
      if (!c->ComparePartner && TLimitViol::SameElement(*v, *c)) {
        v->ComparePartner = c;
        c->ComparePartner = v;
        break;
      }
  NewInComparison.clear();
  for (TLimitViol* c = CompareRecord->ViolationChain.Head(); c; c = c->Next) {
    if (!c->ComparePartner) NewInComparison.push_back(c);
    c->SetFlag(TLimitViol::kFromCompareList, true);
  }
}

void TCtgRec::ApplyMonitoringExceptions() {
  if (ExceptionsChanged && Exceptions)
    for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
      if (v->Kind >= 10 && v->Kind <= 15) {
        v->MonitorOverride = ctg_monitor::Default;
        continue;
      }
      const TCTGSpecialLimitMonitoring* e = Exceptions->FindException(v->Element);
      v->MonitorOverride = e ? e->Status : ctg_monitor::Default;
    }
  ExceptionsChanged = false;
}

}  // namespace ky
