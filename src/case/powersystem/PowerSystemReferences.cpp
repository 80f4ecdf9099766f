// What the case does when one of its objects goes: every record that refers to the object
// lets go of it before it is freed, so that nothing is left pointing at freed memory. The
// destruction of every element reaches ObjectDeleted (TKyObject::BeforeDestruction while
// the case's notify flag is on); the explicit deletions call it too for the objects whose
// destruction does not. Also the reference questions and the linking of text references.
#include <algorithm>
#include <vector>

#include "case/PowerSystem.h"
#include "case/CTGSet.h"
#include "case/LODFChoice.h"
#include "case/contingency/CTGRecords.h"
#include "case/TopologyGroups.h"
#include "network/branches/LODFData.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// Every subsystem kind whose member lists name buses, devices and branches.
template <class F>
void ForEachSubsystem(TPowerSystem& ps, F f) {
  for (int i = 0; i < ps.Owners().Count(); ++i)
    if (TOwnerObject* owner = ps.Owners().GetOwner(i)) f(*owner);
  for (int i = 0; i < ps.BusHubs().Count(); ++i)
    if (TBusHub* hub = ps.BusHubs().GetHub(i)) f(*hub);
  for (const auto& group : ps.InjectionGroups()) f(*group);
}

// The element leaves the member and device lists of the groups and subsystems, and its tie
// records go (the other tie records stay where they are). A bulk deletion has the areas,
// zones and substations forget everything it freed at once, at its end.
void ForgetInGroups(TPowerSystem& ps, const TKyObject* element, bool bulk) {
  if (!bulk) {
    for (TArea* area : ps.Areas()) area->ForgetElement(element);
    for (TZone* zone : ps.Zones()) zone->ForgetElement(element);
    for (int i = 0; i < ps.SubstationCount(); ++i) ps.GetSubstation(i)->ForgetElement(element);
  }
  ForEachSubsystem(ps, [element](TPSSubsystem& s) {
    if (auto* bus = dynamic_cast<const TBus*>(element)) s.RemoveBus(bus);
    if (auto* gen = dynamic_cast<const TGen*>(element)) s.RemoveGen(gen);
    if (auto* load = dynamic_cast<const TBusLoad*>(element)) s.RemoveLoad(load);
    if (auto* branch = dynamic_cast<const TTRLine*>(element)) s.RemoveBranch(branch);
  });
}

// The copy of another case made from the element, or its source, forgets it.
void ForgetCopyLinks(TKyObject* object) {
  auto* element = dynamic_cast<TPSElement*>(object);
  if (!element) return;
  if (auto* source = dynamic_cast<TPSElement*>(element->FirstCopyLink());
      source && source->SecondCopyLink() == element)
    source->SetSecondCopyLink(nullptr);
  if (auto* copy = dynamic_cast<TPSElement*>(element->SecondCopyLink());
      copy && copy->FirstCopyLink() == element)
    copy->SetFirstCopyLink(nullptr);
  element->SetFirstCopyLink(nullptr);
  element->SetSecondCopyLink(nullptr);
}

}  // namespace

void TPowerSystem::ClearLODFMatrixResults() {
  for (TTRLine* b = FirstBranch(); b; b = b->NextBranch()) b->SetMatrixLODFData(nullptr);
  lodfMatrixProcessed_.clear();
  lodfMatrixMonitored_.clear();
}

void TPowerSystem::ObjectDeleted(TKyObject* object) {
  TKyDataModel::ObjectDeleted(object);
  if (!object) return;
  if (bulkDeletion_) bulkGone_.push_back(object);
  ForgetCopyLinks(object);
  LODFChoiceObjectDeleted(*this, object);
  // Contingency actions that name the object lose their link to it.
  if (ctgSet_) ctgSet_->ObjectDeleted(object);
  if (compareSet_) compareSet_->ObjectDeleted(object);
  ForgetInCaseRecords(object);
  // Transient-stability events that name the object are kept unlinked; the stored results,
  // validation rows and a run's map let go of it.
  if (tsSolution_) tsSolution_->ElementDeleted(object);

  if (const auto* hub = dynamic_cast<const TBusHub*>(object)) corridors_->ForgetHub(hub);
  if (auto* bus = dynamic_cast<TBus*>(object)) {
    std::erase(shuntRegulatedBuses_, bus);
    std::erase_if(shuntRegulators_, [bus](const auto& pair) { return pair.first == bus || pair.second == bus; });
    // Devices that regulate it from elsewhere regulate their own terminal bus.
    bus->ReleaseRegulatingDevices();
    ForgetInGroups(*this, bus, bulkDeletion_);
    RemoveInterfaceReferencesTo(bus);
    RemoveSlackBus(bus);
    std::erase(markedBuses_, bus);
    for (TIsland* island = islandHead_; island; island = island->NextIsland)
      if (island->SlackBus == bus) {
        island->SlackBusOrigType = bus->GetBusType();
        island->SlackBus = nullptr;
      }
    for (TArea* area : areas_)
      if (area->GetSlackBus() == bus) area->SetSlackBus(nullptr);
    // A bulk deletion does the passes over every bus once, at its end.
    if (!bulkDeletion_) {
      if (TIsland* island = bus->GetIsland()) {
        std::erase(island->Buses, bus);
        island->BusCount = static_cast<std::int32_t>(island->Buses.size());
      }
      // The solution links between buses are made again at the next solution.
      ClearRemoteRegulation();
      FreeZBRLines();
      for (TBus* other : buses_) {
        if (other->GetRepresentativeBus() == bus) other->SetRepresentativeBus(nullptr);
        if (other->GetZBRHead() == bus) other->SetZBRHead(other);
        if (!other->ZBRMembers().empty()) std::erase(other->EditZBRMembers(), bus);
      }
    }
    if (consolidation_) {
      if (TSubnet* subnet = bus->GetSubnet()) Subnets().Remove(subnet);
      if (TSuperbus* superbus = bus->GetSuperBus()) Superbuses().Remove(superbus);
    }
    for (TDCLine* line : dcLines_)
      for (int end = 0; end < 2; ++end)
        if (line->GetMeasuringBus(end) == bus) line->SetMeasuringBus(end, nullptr);
    InvalidateGroupTieLists();
    return;
  }

  if (auto* gen = dynamic_cast<TGen*>(object)) {
    ForgetInGroups(*this, gen, bulkDeletion_);
    RemoveInterfaceReferencesTo(gen);
    if (!bulkDeletion_)
      for (TTRLine* b = branchHead_; b; b = b->NextBranch())
        if (b->HoldsAnalysisLists())
          for (int end = 0; end < 2; ++end) std::erase(b->StepUpGenerators(end), gen);
    return;
  }

  if (dynamic_cast<TBusLoad*>(object) || dynamic_cast<TSwitchedSHunt*>(object)) {
    ForgetInGroups(*this, object, bulkDeletion_);
    RemoveInterfaceReferencesTo(object);
    return;
  }

  if (auto* branch = dynamic_cast<TTRLine*>(object)) {
    if (std::find(lodfMatrixProcessed_.begin(), lodfMatrixProcessed_.end(), branch) != lodfMatrixProcessed_.end() ||
        std::find(lodfMatrixMonitored_.begin(), lodfMatrixMonitored_.end(), branch) != lodfMatrixMonitored_.end())
      ClearLODFMatrixResults();
    ForgetInGroups(*this, branch, bulkDeletion_);
    RemoveInterfaceReferencesTo(branch);
    corridors_->ForgetBranch(branch);
    FreeZBRLines();
    // The groups of its terminals let go of it (they are formed again with the topology).
    if (consolidation_) {
      Subnets().ForgetBranch(branch);
      Superbuses().ForgetBranch(branch);
    }
    for (TDCLine* line : dcLines_)
      for (int end = 0; end < 2; ++end)
        if (line->GetControllingTransformer(end) == branch)
          line->SetControllingTransformer(end, nullptr);
    // An interface's monitored-branch list is made again when next asked for.
    for (int i = 0; i < InterfaceCount(); ++i)
      if (TInterface* interface = GetInterfaceByIndex(i))
        if (std::find(interface->MonitoredBranches().begin(),
                      interface->MonitoredBranches().end(),
                      branch) != interface->MonitoredBranches().end())
          interface->BuildMonitoredBranchList(true);
    return;
  }

  if (dynamic_cast<TDCLine*>(object) || dynamic_cast<TMultiTerminalDC*>(object) ||
      dynamic_cast<TMTDCConverter*>(object) || dynamic_cast<TMTDCLine*>(object)) {
    ForgetInGroups(*this, object, bulkDeletion_);
    RemoveInterfaceReferencesTo(object);
    return;
  }

  if (auto* area = dynamic_cast<TArea*>(object)) {
    RemoveInterfaceReferencesTo(area);
    for (int i = 0; i < SuperAreaCount(); ++i)
      if (TSuperArea* superArea = GetSuperArea(i)) superArea->RemoveArea(area);
    return;
  }

  if (auto* superArea = dynamic_cast<TSuperArea*>(object)) {
    RemoveInterfaceReferencesTo(superArea);
    // Its members let go of it (an area points only at a super area that lists it).
    superArea->ClearAreas(true);
    return;
  }

  // Zones, substations, injection groups and hubs: interfaces and directions let go of
  // them. (Interfaces, multi-section lines and three-winding transformers are let go of by
  // their own deletions: their destruction also comes with the case's.)
  if (dynamic_cast<TBusGroup*>(object) || dynamic_cast<TInjectionGroup*>(object) ||
      dynamic_cast<TBusHub*>(object))
    RemoveInterfaceReferencesTo(object);
}

bool TPowerSystem::IsObjectReferenced(const TKyObject* object) const {
  if (TKyDataModel::IsObjectReferenced(object)) return true;
  if (!object) return false;
  // Contingency records, element blocks and the global actions that act on it or take it
  // as their model criteria.
  if (ctgSet_) {
    if (ctgSet_->GlobalActions().ReferencesObject(object)) return true;
    for (int k = 0; k < ctgSet_->Blocks().Count(); ++k)
      if (ctgSet_->Blocks().Get(k)->ReferencesObject(object)) return true;
    for (const auto& record : ctgSet_->Records())
      if (record->ReferencesObject(object)) return true;
  }
  for (int i = 0; i < InterfaceCount(); ++i)
    if (const TInterface* interface = GetInterfaceByIndex(i))
      for (const auto& element : interface->Elements())
        if (element && (element->GetElement() == object || element->GetOtherGroup() == object))
          return true;
  return false;
}

void TPowerSystem::LinkPendingReferences(TKyObject* element, const TKyObjectClass* ownerClass) {
  if (!ownerClass || ownerClass->InheritsFrom(TInjectionGroup::StaticClass()))
    RelinkUnlinkedPartPoints(element);
  if (!ownerClass || ownerClass->InheritsFrom(TInterface::StaticClass()))
    RelinkInterfaceElements(element);
  if (ctgSet_ && (!ownerClass || ownerClass->InheritsFrom(TCTGRecNaked::StaticClass())))
    ctgSet_->RelinkUnlinkedActions(element);
}

bool TPowerSystem::HasPendingReferences(const TKyObjectClass* ownerClass) const {
  if (!ownerClass || ownerClass->InheritsFrom(TInjectionGroup::StaticClass()))
    for (const auto& group : injectionGroups_)
      if (group->HasUnlinkedPoints()) return true;
  if ((!ownerClass || ownerClass->InheritsFrom(TInterface::StaticClass())) &&
      HasUnlinkedInterfaceElements())
    return true;
  if (ctgSet_ && (!ownerClass || ownerClass->InheritsFrom(TCTGRecNaked::StaticClass())))
    for (const auto& record : ctgSet_->Records())
      if (record->HasUnlinkedActions()) return true;
  return false;
}

bool TPowerSystem::IsAreaZoneFilterInForce() const {
  for (const TArea* area : areas_)
    if (!area->GetFilterIncluded()) return true;
  for (const TZone* zone : zones_)
    if (!zone->GetFilterIncluded()) return true;
  for (int i = 0; i < Owners().Count(); ++i)
    if (const TOwnerObject* owner = Owners().GetOwner(i); owner && !owner->GetShown())
      return true;
  return false;
}

}  // namespace ky
