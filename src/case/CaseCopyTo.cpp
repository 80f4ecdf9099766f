// The whole-case copy element by element (the copy section of PowerSystem.h): every
// element is copied through its native record of the present file version into the
// target, in the source's order, so that bus, generator, area and zone slots and the
// branch list order of the copy equal the source's; buses, devices, branches, multi-section
// lines and three-winding transformers keep a link to their source and the source to its
// copy.
#include <algorithm>
#include <atomic>
#include <string>

#include "case/BusJacobianMatrix.h"
#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/TimedChanges.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/events/TimedEvent.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/BusIslandStamp.h"
#include "network/interfaces/Interface.h"
#include "network/records/MutualImpedance.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

void Link(TPSElement* source, TPSElement* copy) {
  if (!source || !copy) return;
  source->SetSecondCopyLink(copy);
  copy->SetFirstCopyLink(source);
}

// The fault sequence data of a bus's loads and switched shunts (the native records leave
// them to the case's fault block).
void CopyFaultData(const TBus& bus, TBus& copy) {
  if (const auto& load = bus.GetFaultLoadData()) copy.SetFaultLoadData((*load)[0], (*load)[2], (*load)[1], (*load)[3]);
  copy.SetFaultShuntData(bus.GetFaultShuntData());
}

void LogCopyFailure(const std::string& what, const std::string& reason) {
  const std::string text = "The case copy left out " + what + ": " + reason;
  AddMessageToLog(WideString(text.begin(), text.end()), false);
}

}  // namespace

TPowerSystem* TPowerSystem::CopyCaseTo(TPowerSystem& target, bool buildYBus, bool copyIslands,
                                       bool resetJacobian) {
  // 1. The pair.
  target.twinSource_ = this;
  twinCopy_ = &target;
  // 3. Scalar members.
  target.SetModelName(GetModelName());
  target.OPFParameters() = OPFParameters();
  target.Description() = Description();
  target.SetSysFreqModel(GetSysFreqModel());
  target.FaultSettings() = FaultSettings();
  // 4. Limit sets after the target's own "Default".
  for (int k = 1; k < LimitSetCount(); ++k) {
    const TLimitSet* set = GetLimitSetByIndex(k);
    auto copy = std::make_unique<TLimitSet>(k + 1, &target, set->GetName());
    copy->AssignFrom(*set);
    target.AppendLimitSet(std::move(copy));
  }
  // 5. Owners.
  for (int k = 0; k < Owners().Count(); ++k)
    if (const TOwnerObject* owner = Owners().GetOwner(k))
      target.Owners().FindOrAddOwner(owner->GetNumber(), owner->GetName(), true);
  // Areas and zones first, in slot order, so that the buses join the areas of their slots.
  for (TArea* area : Areas()) {
    auto* copy = new TArea(area->GetNumber(), &target, area->GetAGCTolerance(),
                           area->GetUnspecifiedInterchange(), nullptr, area->GetAGCStatus(),
                           area->GetName());
    TArea* added = target.AddArea(copy, area->GetNumber(), 0, 0, nullptr, 0, area->GetName());
    if (added) added->AssignArea(*area);
  }
  for (TZone* zone : Zones()) {
    TZone* added = target.AddZone(nullptr, zone->GetNumber(), true, zone->GetName());
    (void)added;
  }
  // 7. Substations (before the buses, which join the substation of their number).
  for (int k = 0; k < SubstationCount(); ++k)
    if (const TSubstation* substation = GetSubstation(k)) substation->CopyToCase(target);
  // 6. Buses with their switched shunts and loads.
  std::string reason;
  for (TBus* bus : Buses()) {
    TBus* copy = bus->CreateCopy(target, &reason);
    if (!copy) {
      LogCopyFailure("bus " + std::to_string(bus->GetBusNum()), reason);
      continue;
    }
    Link(bus, copy);
    CopyFaultData(*bus, *copy);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      Link(shunt, shunt->CopyViaStream(target, &reason));
    for (TBusLoad* load : bus->Loads()) Link(load, load->CopyViaStream(target, &reason));
  }
  // 9. Generators.
  for (TGen* gen : Gens()) {
    TGen* copy = gen->CopyViaStream(target, &reason);
    Link(gen, copy);
    if (copy && gen->GetFaultRecord()) copy->SetFaultRecord(*gen->GetFaultRecord());
  }
  // 10. Correction tables.
  for (int k = 0; k < XFCorrections().Count(); ++k) {
    const TXFCorrection* table = XFCorrections().Get(k);
    auto copy = std::make_unique<TXFCorrection>(&target, table->GetName(), table->GetNumber());
    std::vector<float> positions;
    std::vector<float> factors;
    for (int p = 1; p <= table->PointCount(); ++p) {
      positions.push_back(table->GetPointPosition(p).value_or(0));
      factors.push_back(table->GetPointFactor(p).value_or(0));
    }
    copy->SetPoints(&positions, &factors);
    target.XFCorrections().Add(std::move(copy));
  }
  // 11. AC branches in list order.
  for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch()) {
    TKyMemoryStream buffer;
    if (!branch->SaveToStream(buffer, KyCaseFileVersion, &reason)) {
      LogCopyFailure("a branch", reason);
      continue;
    }
    buffer.SetPosition(0);
    std::int32_t reg = 0, to = 0, from = 0;
    std::unique_ptr<TTRLine> line =
        TTRLine::CreateFromStream(buffer, &target, KyCaseFileVersion, reg, to, from, &reason);
    TBus* fromBus = line ? target.GetBus(branch->GetFromBus()->GetTableIndex()) : nullptr;
    TBus* toBus = line ? target.GetBus(branch->GetToBus()->GetTableIndex()) : nullptr;
    if (!fromBus || !toBus) {
      LogCopyFailure("a branch", reason);
      continue;
    }
    line->SetFromBus(fromBus);
    line->SetToBus(toBus);
    if (TXFormer* xf = line->XFData()) {
      const TXFormer* sourceXF = branch->XFData();
      if (sourceXF && sourceXF->GetRegBus()) {
        const std::uint8_t flags = xf->GetControlFlags();
        xf->SetRegBus(target.GetBus(sourceXF->GetRegBus()->GetTableIndex()));
        xf->SetControlFlags(flags);
      }
    }
    if (const TTRLineSequenceData* data = branch->GetSequenceData()) line->SetSequenceData(*data);
    TTRLine* raw = line.release();
    if (!target.InsertBranch(raw)) continue;
    Link(branch, raw);
  }
  target.XFCorrections().Relink();
  // The zero-sequence mutual couplings in list order (they name their branches by numbers
  // and circuits, so they hold over the copied branches).
  if (const TSCMutualImpList* couplings = MutualImpedanceList())
    for (int k = 0; k < couplings->Count(); ++k) {
      auto copy = std::make_unique<TMutualImpSC>(*couplings->GetItem(k));
      copy->Origin = nullptr;
      target.MutualImpedances().Add(std::move(copy), false);
    }
  // 12, 13. DC lines and multi-terminal DC records.
  for (TDCLine* line : DCLines()) {
    TKyMemoryStream buffer;
    if (!line->SaveToStream(buffer, KyCaseFileVersion, &reason)) continue;
    buffer.SetPosition(0);
    TDCLine* added = nullptr;
    TDCLine::ReadIntoCase(buffer, KyCaseFileVersion, target, &added, &reason);
    Link(line, added);
  }
  for (int k = 0; k < MTDCCount(); ++k) {
    TMultiTerminalDC* record = MTDCRecords().GetItem(k);
    TKyMemoryStream buffer;
    if (!record->SaveToStream(buffer, KyCaseFileVersion, &reason)) continue;
    buffer.SetPosition(0);
    Link(record, TMultiTerminalDC::ReadIntoCase(buffer, KyCaseFileVersion, target, &reason));
  }
  // 14. Multi-section lines in chain order, over the copied sections and dummy buses.
  for (TMSLine* line = FirstMSLine(); line; line = line->NextMSLine()) {
    TKyMemoryStream buffer;
    TMSLine* added = nullptr;
    if (line->SaveToStream(buffer, KyCaseFileVersion, &reason)) {
      buffer.SetPosition(0);
      TMSLine::ReadIntoCase(buffer, KyCaseFileVersion, target, &added, &reason);
    }
    if (!added) {
      LogCopyFailure("multi-section line " + line->whoAmI(0, 0), reason);
      continue;
    }
    Link(line, added);
  }
  // 15. Areas: slack buses by slot, then the study transactions, each pair added once
  // from the area whose slot is not lower than the other's (the add makes the mirror).
  for (std::size_t k = 0; k < Areas().size() && k < target.Areas().size(); ++k) {
    const TArea* area = Areas()[k];
    TArea* copy = target.Areas()[k];
    if (const TBus* slack = area->GetSlackBus()) copy->SetSlackBus(target.GetBus(slack->GetTableIndex()));
    copy->DeleteAllStudyTransactions(true);
  }
  for (std::size_t k = 0; k < Areas().size() && k < target.Areas().size(); ++k)
    for (const TStudyTrans* t : Areas()[k]->StudyTransactions()) {
      const TArea* other = t->GetExportingArea() == Areas()[k] ? t->GetImportingArea() : t->GetExportingArea();
      if (!other) continue;
      const int otherSlot = FindAreaIndex(other->GetNumber());
      if (static_cast<int>(k) + 1 < otherSlot || otherSlot < 1) continue;
      TArea* otherCopy = target.GetArea(otherSlot);
      if (TStudyTrans* added = target.Areas()[k]->AddStudyTransaction(otherCopy, t->GetID(), t->GetStoredMW(), false))
        added->SetEnabled(t->GetEnabled());
    }
  // 16. Super areas.
  for (int k = 0; k < SuperAreaCount(); ++k) {
    auto* copy = new TSuperArea(&target, GetSuperArea(k)->GetName());
    target.AddSuperArea(copy);
    copy->AssignSuperAreaData(*GetSuperArea(k));
  }
  // 18. MW transactions, oldest first so that the target's list keeps the source's order.
  for (auto it = MWTransactions().rbegin(); it != MWTransactions().rend(); ++it) {
    TArea* first = (*it)->GetFirstArea() ? target.GetArea((*it)->GetFirstAreaSlot()) : nullptr;
    TArea* second = (*it)->GetSecondArea() ? target.GetArea((*it)->GetSecondAreaSlot()) : nullptr;
    auto copy = std::make_unique<TMWTransaction>(&target, first, second, (*it)->GetMW());
    copy->Assign(**it);
    target.AddMWTransaction(std::move(copy));
  }
  // 19. Links in the target.
  target.RelinkAreasAndZones(true, true, true);
  target.Owners().LinkOwnedElements(false);
  // 20. Three-winding transformers over the copied windings (one that fails is left out),
  // interfaces, bus hubs, corridors and injection groups.
  for (const auto& transformer : ThreeWindingXFs()) {
    T3WXFormer* copy = transformer->CopyToCase(target);
    if (!copy) {
      LogCopyFailure("three-winding transformer " + transformer->whoAmI(0, 0), "its record did not read back");
      continue;
    }
    Link(transformer.get(), copy);
  }
  for (const auto& interface : Interfaces()) {
    TKyMemoryStream buffer;
    if (!interface->SaveToStream(buffer, KyCaseFileVersion, &reason)) continue;
    buffer.SetPosition(0);
    if (auto copy = TInterface::CreateFromStream(buffer, KyCaseFileVersion, &target, false, &reason))
      target.AddInterface(std::move(copy));
  }
  {
    TKyMemoryStream hubs;
    if (BusHubs().SaveToStream(hubs, KyCaseFileVersion, &reason)) {
      hubs.SetPosition(0);
      target.BusHubs().ReadFromStream(hubs, KyCaseFileVersion, &reason);
    }
    TKyMemoryStream corridors;
    if (Corridors().SaveToStream(corridors, &reason)) {
      corridors.SetPosition(0);
      target.Corridors().ReadFromStream(corridors, &reason);
    }
  }
  for (const auto& group : InjectionGroups()) {
    TKyMemoryStream buffer;
    if (!group->SaveToStream(buffer, KyCaseFileVersion, &reason)) continue;
    buffer.SetPosition(0);
    TInjectionGroup::ReadIntoCase(buffer, KyCaseFileVersion, target, &reason);
  }
  // 21. Group points by name, circular checks; the solution structures.
  target.RelinkInjectionGroupPoints(nullptr);
  target.CheckInterfaceReferences();
  if (copyIslands) CopyIslandsTo(target);
  if (buildYBus) target.BuildYBus(false);
  if (resetJacobian) target.Jacobian().Reset(target.BusCount());
  // 22. Marked buses by slot.
  for (TBus* bus : markedBuses_)
    if (TBus* copy = target.GetBus(bus->GetTableIndex())) target.MarkedBuses().push_back(copy);
  // 23. Timed value changes (not the events); the contingency set when the option keeps
  // the breakers its actions use.
  CopyTimedValueChangesTo(target);
  if (GetSavePreservesCB() && ctgSet_) target.CTGSet().Assign(*ctgSet_);
  return &target;
}

namespace {
std::atomic<bool> gSavePreservesCB{false};
}  // namespace

bool TPowerSystem::GetSavePreservesCB() { return gSavePreservesCB.load(); }

void TPowerSystem::SetSavePreservesCB(bool value) { gSavePreservesCB.store(value); }

void TPowerSystem::CopyIslandsTo(TPowerSystem& target) const {
  // The islands in order, each with its flags, counts and the buses of the same slots; the
  // target's buses and areas refer to the copies.
  target.ClearIslands();
  auto map = [&target](const TBus* bus) { return bus ? target.GetBus(bus->GetTableIndex()) : nullptr; };
  TIsland* tail = nullptr;
  for (const TIsland* island = islandHead_; island; island = island->NextIsland) {
    auto* copy = new TIsland(&target, island->SlackBusOrigType, map(island->SlackBus), island->BusCount,
                             island->Energized, island->IslandKey);
    copy->Assign(*island);
    copy->SlackBus = map(island->SlackBus);
    copy->LossFraction = island->LossFraction;
    copy->SavedLossFraction = island->SavedLossFraction;
    copy->ClosedLoadCount = island->ClosedLoadCount;
    copy->KeepsLoadCount = island->KeepsLoadCount;
    copy->SlackPickup = island->SlackPickup;
    for (const TBus* bus : island->Buses)
      if (TBus* mapped = map(bus)) copy->Buses.push_back(mapped);
    (tail ? tail->NextIsland : target.islandHead_) = copy;
    tail = copy;
    ++target.islandCount_;
    for (const TBus* bus : buses_) {
      if (bus->GetIsland() != island) continue;
      TBus* mapped = map(bus);
      if (!mapped) continue;
      NoteBusIslandWrite();
      mapped->SetIsland(copy);
      if (copy->Energized && mapped->IsConnected() && mapped->GetArea())
        mapped->GetArea()->SetIslandHasAGC(mapped->GetArea()->AddIsland(copy), false);
    }
  }
}

void TPowerSystem::SetTimedValueChanges(std::unique_ptr<TTimedValueChange> chain) {
  delete timedChanges_;
  timedChanges_ = chain.release();
}

void TPowerSystem::CopyTimedValueChangesTo(TPowerSystem& target) const {
  // Each record whole, the order kept.
  std::unique_ptr<TTimedValueChange> first;
  std::unique_ptr<TTimedValueChange>* tail = &first;
  for (const TTimedValueChange* c = timedChanges_; c; c = c->Next.get()) {
    auto copy = std::make_unique<TTimedValueChange>();
    copy->Target = c->Target ? target.FindBranchCopy(c->Target) : nullptr;
    copy->Index = c->Index;
    copy->StartTime = c->StartTime;
    copy->EndTime = c->EndTime;
    copy->StartValue = c->StartValue;
    copy->EndValue = c->EndValue;
    copy->Kind = c->Kind;
    *tail = std::move(copy);
    tail = &(*tail)->Next;
  }
  target.SetTimedValueChanges(std::move(first));
}

void TPowerSystem::FreeTimedChangesAndEvents() {
  // The chain's records free their followers one by one, not recursively.
  std::unique_ptr<TTimedValueChange> chain(timedChanges_);
  timedChanges_ = nullptr;
  while (chain) chain = std::move(chain->Next);
  FreeEventChain(eventChain_);
}

TTRLine* TPowerSystem::FindBranchCopy(const TTRLine* branch) const {
  // The copy of a branch of this case's source: the branch that links back to it.
  for (TTRLine* b = branchHead_; b; b = b->NextBranch())
    if (b->FirstCopyLink() == branch) return b;
  return nullptr;
}

void TPowerSystem::ClearTwinLinks(bool ofCopy) {
  TPowerSystem* other = ofCopy ? twinCopy_ : twinSource_;
  if (!other) return;
  auto clear = [ofCopy](TPSElement* element) {
    if (!element) return;
    if (ofCopy)
      element->SetFirstCopyLink(nullptr);
    else
      element->SetSecondCopyLink(nullptr);
  };
  for (TBus* bus : other->Buses()) {
    clear(bus);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) clear(shunt);
    for (TBusLoad* load : bus->Loads()) clear(load);
  }
  for (TGen* gen : other->Gens()) clear(gen);
  for (TTRLine* branch = other->FirstBranch(); branch; branch = branch->NextBranch()) clear(branch);
  for (TDCLine* line : other->DCLines()) clear(line);
  for (int k = 0; k < other->MTDCCount(); ++k) clear(other->MTDCRecords().GetItem(k));
  for (TMSLine* line = other->FirstMSLine(); line; line = line->NextMSLine()) clear(line);
  for (const auto& transformer : other->ThreeWindingXFs()) clear(transformer.get());
}

void TPowerSystem::DropTwins() {
  // Each side's elements forget the other side's, and the cases forget each other.
  if (twinCopy_) {
    ClearTwinLinks(true);
    twinCopy_->twinSource_ = nullptr;
    twinCopy_ = nullptr;
  }
  if (twinSource_) {
    ClearTwinLinks(false);
    twinSource_->twinCopy_ = nullptr;
    twinSource_ = nullptr;
  }
}

}  // namespace ky
