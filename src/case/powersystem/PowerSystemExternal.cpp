// Removing the external system that equivalencing marked: regulation that points into it is
// repaired first, then every element that touches an external bus goes, then the external
// buses; the connections, groups and islands are made again once at the end.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

bool External(const TBus* bus) { return bus && bus->IsExternal(); }

}  // namespace

int TPowerSystem::FixExternalRegulation(bool keep) {
  int found = 0;
  for (TGen* gen : gens_) {
    TBus* own = gen->GetBus();
    TBus* regulated = gen->GetRegBus();
    if (!own || External(own) || !External(regulated)) continue;
    ++found;
    if (keep) {
      regulated->SetExternal(false);
    } else {
      gen->SetRegBus(own);
      if (gen->GetAVR()) gen->SetVoltSetpoint(static_cast<float>(own->GetVoltPU()));
    }
  }
  for (TBus* bus : buses_) {
    if (External(bus)) continue;
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      if (!External(shunt->GetRegBus())) continue;
      if (keep) shunt->GetRegBus()->SetExternal(false);
      else shunt->SetRegBus(bus);
      break;  // one shunt per bus
    }
  }
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    TXFormer* xf = b->XFData();
    if (!xf || External(b->GetFromBus()) || External(b->GetToBus()) || !External(xf->GetRegBus()))
      continue;
    ++found;
    if (keep) xf->GetRegBus()->SetExternal(false);
    else xf->SetRegBus(b->GetFromBus());
  }
  return found;
}

int TPowerSystem::RemoveExternalSystem() {
  const int before = BusCount();
  // In a consolidated case the nodes of external superbuses go too (they are not in the
  // bus table, so they are counted apart).
  std::vector<TBus*> setAside;
  TakeSetAsideExternalBuses(setAside);
  FreeSolutionStructures(false, false);
  ClearIslands();
  FixExternalRegulation(false);
  bulkDeletion_ = true;
  for (TMSLine* line = msLineHead_; line;) {
    TMSLine* next = line->NextMSLine();
    if (line->HasExternalBus()) DeleteMSLine(line);
    line = next;
  }
  // A transformer goes with every winding that touches the external system; windings that
  // do not stay as plain branches (the record lets go of them first).
  for (std::size_t i = threeWindingXFs_.size(); i-- > 0;)
    if (threeWindingXFs_[i]->AnyBusExternal()) DeleteThreeWindingXF(threeWindingXFs_[i].get());
  for (int slot = DCLineCount(); slot >= 1; --slot) {
    const TDCLine* line = GetDCLine(slot);
    if (External(line->GetRectifierBus()) || External(line->GetInverterBus())) DeleteDCLine(nullptr, slot);
  }
  for (int r = MTDCCount() - 1; r >= 0; --r) {
    TMultiTerminalDC* record = MTDCRecords().GetItem(r);
    bool external = false;
    for (const auto& converter : record->Converters()) external = external || External(converter->GetACBus());
    if (external) DeleteMTDC(record);
  }
  std::vector<TTRLine*> branches;
  // The breakers and branches consolidation took out of the list go with the rest.
  for (TTRLine* head : {branchHead_, removedBranchHeads_[0], removedBranchHeads_[1]})
    for (TTRLine* b = head; b; b = b->NextBranch())
      if (External(b->GetFromBus()) || External(b->GetToBus())) branches.push_back(b);
  for (TTRLine* b : branches) RemoveBranch(b);
  // The generator and bus tables are compacted in one pass each (the kept entries keep
  // their order); the entries that go leave the table before they are freed, so that no
  // clean-up meets a freed entry in it.
  std::vector<TGen*> gensGone;
  std::erase_if(gens_, [&gensGone](TGen* gen) {
    if (!External(gen->GetBus())) return false;
    gensGone.push_back(gen);
    return true;
  });
  for (TGen* gen : gensGone) {
    if (TBus* bus = gen->GetBus()) bus->UnlinkGen(gen);
    delete gen;
  }
  for (TArea* area : areas_)
    if (External(area->GetSlackBus())) area->SetSlackBus(nullptr);
  std::vector<TBus*> busesGone;
  std::erase_if(buses_, [&busesGone](TBus* bus) {
    if (!External(bus)) return false;
    busesGone.push_back(bus);
    return true;
  });
  busesGone.insert(busesGone.end(), setAside.begin(), setAside.end());
  IndexBuses(1);
  const bool nameList = sortedBusNames_ != nullptr;
  FreeSortedBusNameList();
  for (TBus* bus : busesGone) {
    RemoveBusAttachments(bus);
    delete bus;  // ObjectDeleted clears what other records keep of it (slack list, regulators)
  }
  if (nameList) BuildSortedBusNameList();
  std::sort(bulkGone_.begin(), bulkGone_.end());
  for (TArea* area : areas_) area->ForgetElements(bulkGone_);
  for (TZone* zone : zones_) zone->ForgetElements(bulkGone_);
  for (int i = 0; i < SubstationCount(); ++i) GetSubstation(i)->ForgetElements(bulkGone_);
  bulkGone_.clear();
  if (!gensGone.empty() || !busesGone.empty()) {
    SetOwnersChanged(true);
    SetTopologyChanged(true);
    CleanUpAfterDelete();
  }
  bulkDeletion_ = false;
  // What the bulk deletion left to its end: step-up lists and group bus lists.
  std::unordered_set<const TGen*> live(gens_.begin(), gens_.end());
  for (TTRLine* b = branchHead_; b; b = b->NextBranch())
    if (b->HoldsAnalysisLists())
      for (int end = 0; end < 2; ++end)
        std::erase_if(b->StepUpGenerators(end), [&live](const TGen* gen) { return !live.count(gen); });
  RebuildGroupBusLists();
  RebuildSubstationBusLists();
  ClearRemoteRegulation();
  FreeZBRLines();
  for (TBus* bus : buses_) {
    bus->SetRepresentativeBus(nullptr);
    bus->SetZBRHead(bus);
    bus->ClearZBRMembers();
  }
  CreateBusConnections();
  RelinkAreasAndZones(true, true, true);
  DetermineIslands(false, true);
  return before - BusCount() + static_cast<int>(setAside.size());
}

}  // namespace ky
