// Contingency actions moved to another copy of the case and back, their consolidation marks,
// and the real-time mode switched off around a run (see CTGAction.h and CTGApply.h).
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Points contingency actions at the objects with the same keys in another copy of the case and
// later restores the original pointers. RelinkToCase saves the links once and SameObject finds
// each counterpart by bus numbers, IDs or names; RestoreLinks puts the saved links back and clears
// them. The two marking methods share ForBranches to reach the branches an action touches.
// SuspendRealTimeMode and ResumeRealTimeMode form a pair around a run, tied together by two
// file-level flags.
TBus* SameBus(TPowerSystem& ps, const TBus* bus) { return bus ? ps.GetBusByNumber(bus->GetBusNum()) : nullptr; }

TTRLine* SameBranch(TPowerSystem& ps, const TTRLine* b) {
  return b && b->GetFromBus() && b->GetToBus()
             ? ps.FindBranch(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), b->GetCircuit())
             : nullptr;
}

// The object of the same keys in the other case.
TKyObject* SameObject(TPowerSystem& ps, const TKyObject* object) {
  if (!object) return nullptr;
  if (auto* bus = dynamic_cast<const TBus*>(object)) return SameBus(ps, bus);
  if (auto* g = dynamic_cast<const TGen*>(object))
    return g->GetBus() ? ps.GetGenByBusAndID(g->GetBus()->GetBusNum(), g->GetID()) : nullptr;
  if (auto* l = dynamic_cast<const TBusLoad*>(object)) {
    TBus* bus = SameBus(ps, l->GetBus());
    return bus ? bus->FindLoadWithID(l->GetID()) : nullptr;
  }
  if (auto* s = dynamic_cast<const TSwitchedSHunt*>(object)) {
    TBus* bus = SameBus(ps, s->GetBus());
    return bus ? bus->FindSwitchedShunt(s->GetID()) : nullptr;
  }
  if (auto* b = dynamic_cast<const TTRLine*>(object)) return SameBranch(ps, b);
  if (auto* face = dynamic_cast<const TInterface*>(object)) return ps.FindInterfaceByName(face->GetName());
  if (auto* group = dynamic_cast<const TInjectionGroup*>(object)) return ps.FindInjectionGroupByName(group->GetName());
  // The set is tested for first, so a case without one gives null.
  if (auto* block = dynamic_cast<const TCTGElementBlock*>(object))
    return ps.HasCTGSet() ? ps.CTGSet().Blocks().FindBlockByName(block->GetName()) : nullptr;
  if (auto* dc = dynamic_cast<const TDCLine*>(object))
    return dc->GetRectifierBus() && dc->GetInverterBus()
               ? ps.FindDCLine(dc->GetRectifierBus()->GetBusNum(), dc->GetInverterBus()->GetBusNum(),
                               std::string(1, dc->GetCircuitID()))
               : nullptr;
  // The transformer is reached through its first winding, which is found like an ordinary branch.
  if (auto* xf = dynamic_cast<const T3WXFormer*>(object)) {
    TTRLine* winding = SameBranch(ps, xf->GetWinding(1));
    return winding ? winding->GetThreeWindingXF() : nullptr;
  }
  return nullptr;
}

// The branches an action opens or closes: its branch, the AC branches at its bus, the
// branches of its interface.
template <typename F>
void ForBranches(const TCTGElement& a, F f) {
  if (a.ObjectKind == ctg_kind::Branch) {
    if (auto* b = dynamic_cast<TTRLine*>(a.TheObject)) f(*b);
  } else if (a.ObjectKind == ctg_kind::Bus) {
    if (auto* bus = dynamic_cast<TBus*>(a.TheObject))
      for (const TConnection& c : bus->Connections())
        if (TTRLine* b = c.GetBranch()) f(*b);
  } else if (a.ObjectKind == ctg_kind::Interface) {
    if (auto* face = dynamic_cast<TInterface*>(a.TheObject))
      for (const auto& e : face->Elements())
        if (TTRLine* b = e->GetBranch()) f(*b);
  }
}

// True between suspend and resume, the time in which gSavedRealTimeMode holds a meaningful value.
bool gRealTimeSuspended = false;
bool gSavedRealTimeMode = false;

bool RealTimeRule() {
  return TTesSolutionOptions::getSEOUseConsolidation() &&
         (TCTGOptions::getCTG_CalculationMethod() == 1 || TCTGOptions::getCTG_CalculationMethod() == 2 ||
          TPowerSystem::UseDCApprox());
}

}  // namespace

bool TCTGElement::RelinkToCase(TPowerSystem& ps) {
  // Saved on the first call only, so moving on from one copy to another keeps the original
  // pointers for RestoreLinks.
  if (!savedLinks_.Saved) savedLinks_ = {true, TheObject, SecondObject, ModelCriteria};
  if (ModelCriteria) {
    // The name has to be read before the pointer is replaced, as it is the only key for the
    // look-up.
    const std::string name = CTGCriteriaName(ModelCriteria);
    ModelCriteria = FindCTGCriteria(ps, name);
  }
  // Starts from the saved object, so an earlier look-up that found nothing does not spoil this
  // one.
  TheObject = SameObject(ps, savedLinks_.Object);
  SecondObject = SameObject(ps, savedLinks_.Second);
  // An action that had no object, such as a solution step, counts as relinked; a missing second
  // object or criteria does not make the result false.
  return TheObject != nullptr || !savedLinks_.Object;
}

void TCTGElement::RestoreLinks() {
  if (!savedLinks_.Saved) return;
  TheObject = savedLinks_.Object;
  SecondObject = savedLinks_.Second;
  ModelCriteria = savedLinks_.Criteria;
  // Clearing the record lets the next RelinkToCase save afresh.
  savedLinks_ = {};
}

void TCTGRecNaked::RelinkToCase(TPowerSystem& ps) {
  for (const auto& a : Actions().All()) a->RelinkToCase(ps);
}

void TCTGRecNaked::RestoreLinks() {
  for (const auto& a : Actions().All()) a->RestoreLinks();
}

void TCTGElement::MarkBranchesForConsolidation(bool value) {
  ForBranches(*this, [value](TTRLine& b) { b.SetContingencyElementMark(value); });
  // A block call passes the mark on to the actions of its block; MarkBranchesInRun stays with the
  // action's own branches.
  if (ObjectKind == ctg_kind::Block)
    if (auto* block = dynamic_cast<TCTGElementBlock*>(TheObject))
      for (const auto& a : block->Actions().All()) a->MarkBranchesForConsolidation(value);
}

void TCTGElement::MarkBranchesInRun(bool value) {
  ForBranches(*this, [value](TTRLine& b) { b.SetAppliedContingencyMark(value); });
}

void SuspendRealTimeMode() {
  // A second suspend does nothing; otherwise it would save the false set by the first one.
  if (!RealTimeRule() || gRealTimeSuspended) return;
  gSavedRealTimeMode = TCTGOptions::getRTCTGAnaMode();
  gRealTimeSuspended = true;
  TCTGOptions::setRTCTGAnaMode(false);
}

void ResumeRealTimeMode() {
  // The rule is not tested again, so the mode comes back even if the options changed during the
  // run.
  if (!gRealTimeSuspended) return;
  gRealTimeSuspended = false;
  TCTGOptions::setRTCTGAnaMode(gSavedRealTimeMode);
}

}  // namespace ky
