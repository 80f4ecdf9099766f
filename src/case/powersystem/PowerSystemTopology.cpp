// Connection lists, the branch list, the solution structures and topology consolidation
// of the case.
//
// Consolidation collapses every superbus of a breaker-level case onto its primary bus:
// generators and fixed shunts of the other nodes move to the primary bus, branches that
// leave the superbus move their ends onto primary buses, branches inside a superbus leave
// the branch list for the two removed lists, and the other nodes leave the bus table.
// Everything is done by moving references, and the originals are saved first, so that
// expansion gives back exactly the former case.
#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/StatusJournal.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

// What the case keeps while it is consolidated, and the topology groups.
struct TConsolidationData {
  TSubnetList Subnets;
  TSuperbusList Superbuses;
  // The buses taken out of the bus table.
  std::vector<TBus*> RemovedBuses;
  // The bus table before consolidation (slot i + 1 in element i).
  std::vector<TBus*> OriginalBuses;
  struct TShunt {
    float G = 0;
    float B = 0;
    double Fault = 0;  // an applied fault's susceptance
  };
  std::unordered_map<const TBus*, TShunt> OriginalShunts;
  // Each bus's shunts once consolidated: what a tool adds to a primary bus meanwhile stays
  // with it on expansion.
  std::unordered_map<const TBus*, TShunt> ConsolidatedShunts;
  struct TGenOrigin {
    TBus* Bus = nullptr;
    std::string ID;
    TBus* RegBus = nullptr;
  };
  std::unordered_map<const TGen*, TGenOrigin> OriginalGens;
  std::unordered_map<const TBus*, std::vector<TGen*>> OriginalGenChains;
  // The loads consolidation moved (each remembers its own bus and ID) and the load chains.
  std::unordered_set<const TBusLoad*> MovedLoads;
  std::unordered_map<const TBus*, std::vector<TBusLoad*>> OriginalLoadChains;
  // The switched shunts consolidation moved (each remembers its own bus, ID and regulated
  // bus) and the shunt lists.
  std::unordered_set<const TSwitchedSHunt*> MovedShunts;
  std::unordered_map<const TBus*, std::vector<TSwitchedSHunt*>> OriginalShuntLists;

  void NoteConsolidatedShunt(const TBus* bus) {
    ConsolidatedShunts[bus] = {bus->GetShuntG(), bus->GetShuntB(), bus->GetFaultB()};
  }
  // The bus's own shunts back, together with any change made to them while consolidated
  // (left exact when there is none); they are its saved and present values from now on,
  // for a subnet that stays expanded or is consolidated again.
  void RestoreShunt(TBus* bus) {
    auto it = OriginalShunts.find(bus);
    if (it == OriginalShunts.end()) return;
    TShunt& shunt = it->second;
    if (auto now = ConsolidatedShunts.find(bus); now != ConsolidatedShunts.end()) {
      if (bus->GetShuntG() != now->second.G) shunt.G += bus->GetShuntG() - now->second.G;
      if (bus->GetShuntB() != now->second.B) shunt.B += bus->GetShuntB() - now->second.B;
      if (bus->GetFaultB() != now->second.Fault) shunt.Fault += bus->GetFaultB() - now->second.Fault;
    }
    bus->SetShuntGValue(shunt.G);
    bus->SetShuntBValue(shunt.B);
    bus->SetFaultB(shunt.Fault);
    ConsolidatedShunts[bus] = shunt;
  }

  void ClearSaved() {
    OriginalBuses.clear();
    OriginalShunts.clear();
    ConsolidatedShunts.clear();
    OriginalGens.clear();
    OriginalGenChains.clear();
    MovedLoads.clear();
    OriginalLoadChains.clear();
    MovedShunts.clear();
    OriginalShuntLists.clear();
  }
};

namespace {

constexpr std::string_view kPowerSystemTopologyCaptionSection = "PowerSystem";

void TopologyLog(const std::string& text) { ky::TopologyLog(text, true); }

std::string LogPiece(std::string_view key) {
  return WideToUTF8(GetLogText(kPowerSystemTopologyCaptionSection, key));
}

// Walks one doubly linked branch list.
template <class F>
void ForEachInList(TTRLine* head, F&& f) {
  for (TTRLine* b = head; b;) {
    TTRLine* next = b->NextBranch();
    f(b);
    b = next;
  }
}

int CountList(TTRLine* head) {
  int n = 0;
  for (TTRLine* b = head; b; b = b->NextBranch()) ++n;
  return n;
}

// A doubly linked list being built by appending.
struct TBranchChain {
  TTRLine* Head = nullptr;
  TTRLine* Tail = nullptr;
  void Append(TTRLine* b) {
    b->SetPrevBranch(Tail);
    b->SetNextBranch(nullptr);
    if (Tail)
      Tail->SetNextBranch(b);
    else
      Head = b;
    Tail = b;
  }
};

// The first ID, starting from ID itself, that no generator of the bus uses (IDs compared
// trimmed and upper-cased).
std::string FreeGenID(const TBus* bus, const TGen* gen) {
  auto used = [bus, gen](const std::string& id) {
    const std::string key = UpperTrim(id);
    return std::any_of(bus->Generators().begin(), bus->Generators().end(),
                       [&](const TGen* g) { return g != gen && UpperTrim(g->GetID()) == key; });
  };
  std::string id = gen->GetID();
  // Bounded: at most 37 * 37 two-character identifiers exist.
  for (int step = 0; step < 37 * 37 && used(id); ++step) id = StringClass::IncrementID(id, 2);
  return id;
}

// Moves the generator from its present bus's chain into the bus's chain under the ID (the
// next free one when a unit of the bus already has it, so that the unit is never left outside
// every chain). The chains switch the bus types as any generator move does.
void MoveGenToBus(TGen* gen, TBus* bus, std::string_view id) {
  if (TBus* present = gen->GetBus()) BusUnlinkGen(*present, gen);
  gen->SetBus(bus);
  gen->SetID(id);
  if (BusFindGen(*bus, gen->GetID())) gen->SetID(FreeGenID(bus, gen));
  BusAddGen(*bus, gen);
}

bool PowerSystemTopologyInTable(const TPowerSystem& ownerCase, const TBus* bus) {
  return bus && ownerCase.GetBus(bus->GetTableIndex()) == bus;
}

// Puts a device chain back into its saved order: the saved devices still in the chain
// first, then any others in their present order.
template <class TDevice>
void RestoreChainOrder(std::vector<TDevice*>& chain, const std::vector<TDevice*>& saved) {
  std::vector<TDevice*> ordered;
  for (TDevice* d : saved)
    if (std::find(chain.begin(), chain.end(), d) != chain.end()) ordered.push_back(d);
  for (TDevice* d : chain)
    if (std::find(ordered.begin(), ordered.end(), d) == ordered.end()) ordered.push_back(d);
  chain = ordered;
}

// Moves the generators, switched shunts (the last first), loads and the fixed shunt of a
// node that is not its own primary bus onto the primary bus (devices under IDs free there);
// the moved loads and shunts are noted. True when a generator moved.
bool MoveNodeDevicesToPrimary(TBus* bus, std::unordered_set<const TBusLoad*>& movedLoads,
                              std::unordered_set<const TSwitchedSHunt*>& movedShunts) {
  TBus* primary = bus->GetRepresentativeBus();
  if (primary == bus) return false;
  const std::vector<TSwitchedSHunt*> shunts = bus->SwitchedShunts();
  for (auto it = shunts.rbegin(); it != shunts.rend(); ++it)
    if ((*it)->MoveToConsolidatedBus(true)) movedShunts.insert(*it);
  const std::vector<TBusLoad*> loads = bus->Loads();
  for (TBusLoad* load : loads)
    if (load->MoveToConsolidatedBus(true)) movedLoads.insert(load);
  const std::vector<TGen*> gens = bus->Generators();
  for (TGen* gen : gens) MoveGenToBus(gen, primary, FreeGenID(primary, gen));
  if (bus->GetShuntG() != 0) {
    primary->SetShuntGValue(primary->GetShuntG() + bus->GetShuntG());
    bus->SetShuntGValue(0);
  }
  if (bus->GetShuntB() != 0) {
    primary->SetShuntBValue(primary->GetShuntB() + bus->GetShuntB());
    bus->SetShuntBValue(0);
  }
  if (const double fault = bus->GetFaultB(); fault != 0) {
    primary->AddFaultB(fault);
    bus->SetFaultB(0);
  }
  return !gens.empty();
}

// Unlinks a branch from a doubly linked list.
void UnlinkBranch(TTRLine*& head, TTRLine*& tail, TTRLine* b) {
  if (b->PrevBranch())
    b->PrevBranch()->SetNextBranch(b->NextBranch());
  else if (head == b)
    head = b->NextBranch();
  if (b->NextBranch())
    b->NextBranch()->SetPrevBranch(b->PrevBranch());
  else if (tail == b)
    tail = b->PrevBranch();
  b->SetNextBranch(nullptr);
  b->SetPrevBranch(nullptr);
}

}  // namespace

// =======================================================================================
// Branch list

TConsolidationData& TPowerSystem::ConsolidationData() {
  if (!consolidation_) consolidation_ = new TConsolidationData();
  return *consolidation_;
}

const std::vector<TBus*>& TPowerSystem::RemovedBuses() const {
  static const std::vector<TBus*> none;
  return consolidation_ ? consolidation_->RemovedBuses : none;
}

TSubnetList& TPowerSystem::Subnets() { return ConsolidationData().Subnets; }

TSuperbusList& TPowerSystem::Superbuses() { return ConsolidationData().Superbuses; }

bool TPowerSystem::HoldsTopologyGroups() const {
  return consolidation_ && (consolidation_->Subnets.HasGroups() || consolidation_->Superbuses.HasGroups());
}

TSubnet* TPowerSystem::SubnetOf(const TBus* bus) const {
  return consolidation_ ? consolidation_->Subnets.GroupOf(bus) : bus ? bus->LinkedSubnet() : nullptr;
}

TSuperbus* TPowerSystem::SuperbusOf(const TBus* bus) const {
  return consolidation_ ? consolidation_->Superbuses.GroupOf(bus) : bus ? bus->LinkedSuperbus() : nullptr;
}

void TPowerSystem::MakeLoneTopologyGroups() const {
  if (!consolidation_) return;
  consolidation_->Subnets.MakeLoneGroups();
  consolidation_->Superbuses.MakeLoneGroups();
}

TTRLine* TPowerSystem::FirstRemovedBranch(int list) const {
  if (list < 1 || list > 2) return nullptr;
  return removedBranchHeads_[static_cast<std::size_t>(list - 1)];
}

int TPowerSystem::BranchCount() const { return CountList(branchHead_); }

const std::vector<TTRLine*>& TPowerSystem::BranchesInListOrder() const {
  if (!branchArrayValid_) {
    branchArray_.clear();
    // Sized before it is filled: an array grown step by step leaves its earlier blocks
    // free among the heap blocks a solution allocates next.
    branchArray_.reserve(static_cast<std::size_t>(CountList(branchHead_)));
    for (TTRLine* b = branchHead_; b; b = b->NextBranch()) branchArray_.push_back(b);
    branchArrayValid_ = true;
  }
  return branchArray_;
}

bool TPowerSystem::ConnectionsAndNumbersFollowList() const {
  return connectionsOfList_ && connectionsBuiltStamp_ == TBus::ConnectionsStamp() && branchesNumbered_ &&
         !removedBranchHeads_[0] && !removedBranchHeads_[1];
}

const std::vector<TTRLine*>& TPowerSystem::TransformersInListOrder() const {
  const std::uint64_t stamp = TTRLine::TransformerDataStamp();
  if (!transformerArrayValid_ || !branchArrayValid_ || transformerArrayStamp_ != stamp) {
    transformerArray_.clear();
    for (TTRLine* b : BranchesInListOrder())
      if (b->XFData()) transformerArray_.push_back(b);
    transformerArrayValid_ = true;
    transformerArrayStamp_ = stamp;
  }
  return transformerArray_;
}

namespace {

// This thread's status journal count at the ends stamp of the last array of branch ends it
// made or brought up to date (the stamp cannot move on while this thread writes nothing).
struct TBranchEndsOnThread {
  std::uint64_t Stamp = 0;
  std::uint64_t Journal = 0;
};

TBranchEndsOnThread& ThreadBranchEnds() {
  thread_local TBranchEndsOnThread record;
  return record;
}

}  // namespace

const std::vector<TPowerSystem::TBranchEnds>& TPowerSystem::BranchEndsInListOrder() const {
  const std::uint64_t stamp = TTRLine::EndsStamp();
  if (branchEndsValid_ && branchArrayValid_ && branchEndsStamp_ == stamp && branchEndsTable_ == buses_)
    return branchEnds_;
  const std::vector<TTRLine*>& list = BranchesInListOrder();
  TBranchEndsOnThread& onThread = ThreadBranchEnds();
  const std::uint64_t journal = StatusJournalCount();
  // An array of the same list and table made at a stamp this thread knows its journal count
  // at, when every step of the ends stamp since is a status change this thread's journal
  // still names: no terminal moved and no other writer changed a status, so the statuses of
  // the branches named are all an array made afresh would change. They are put in place.
  const std::uint64_t steps = stamp - branchEndsStamp_;
  bool refresh = branchEndsValid_ && branchArrayValid_ && onThread.Stamp == branchEndsStamp_ &&
                 steps == journal - onThread.Journal && steps <= kStatusJournalSize &&
                 branchEnds_.size() == list.size() && branchEndsTable_ == buses_;
  for (std::uint64_t k = onThread.Journal; refresh && k < journal; ++k) {
    const TStatusJournalEntry& e = StatusJournalEntry(k);
    refresh = BranchStandsAt(e.Branch, e.ListNumber);
  }
  if (refresh) {
    for (std::uint64_t k = onThread.Journal; k < journal; ++k) {
      const auto at = static_cast<std::size_t>(StatusJournalEntry(k).ListNumber) - 1;
      branchEnds_[at].Status = list[at]->GetStatusByte();
    }
  } else {
    auto position = [this](const TBus* bus) -> std::int32_t {
      const std::int32_t index = bus ? bus->GetTableIndex() : 0;
      return index >= 1 && index <= BusCount() && buses_[static_cast<std::size_t>(index) - 1] == bus ? index : 0;
    };
    branchEnds_.resize(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
      const TTRLine* b = list[k];
      branchEnds_[k] = {position(b->GetFromBus()), position(b->GetToBus()), b->GetStatusByte()};
    }
    // Kept only from a table whose every bus holds its own position: a position then changes
    // only with the table, which the next use compares.
    bool positioned = true;
    for (std::size_t i = 0; i < buses_.size() && positioned; ++i)
      positioned = buses_[i]->GetTableIndex() == static_cast<std::int32_t>(i) + 1;
    branchEndsTable_ = buses_;
    branchEndsValid_ = positioned;
  }
  branchEndsStamp_ = stamp;
  ++branchEndsBuilds_;
  onThread = {stamp, journal};
  return branchEnds_;
}

bool TPowerSystem::InsertBranch(TTRLine* branch) {
  if (!branch) return false;
  if (!branch->GetFromBus() || !branch->GetToBus()) {
    delete branch;
    return false;
  }
  FreeSolutionStructures(false, false);
  // (A branch marked or counted before it joined the case.)
  NoteChangeMark();
  NoteControlCounters();
  BranchListChanged();
  branch->SetPrevBranch(branchTail_);
  branch->SetNextBranch(nullptr);
  if (branchTail_)
    branchTail_->SetNextBranch(branch);
  else
    branchHead_ = branch;
  branch->SetListNumber(branchTail_ ? branchTail_->GetListNumber() + 1 : 1);
  branchTail_ = branch;
  branch->GetFromBus()->AddConnection(0, branch->GetToBus(), branch);
  branch->GetToBus()->AddConnection(0, branch->GetFromBus(), branch);
  ElementListsChanged();
  return true;
}

// =======================================================================================
// Connection lists

void TPowerSystem::ClearBusConnections() {
  for (TBus* bus : buses_) bus->ClearConnections();
  for (TBus* bus : RemovedBuses()) bus->ClearConnections();
}

void TPowerSystem::CreateBusConnections() {
  ClearBusConnections();
  auto add = [](TTRLine* b) {
    if (!b->GetFromBus() || !b->GetToBus()) return;
    b->GetFromBus()->AddConnection(0, b->GetToBus(), b);
    b->GetToBus()->AddConnection(0, b->GetFromBus(), b);
  };
  ForEachInList(branchHead_, add);
  ForEachInList(removedBranchHeads_[0], add);
  ForEachInList(removedBranchHeads_[1], add);
  AddDCConnections();
  connectionsOfList_ = !removedBranchHeads_[0] && !removedBranchHeads_[1];
  connectionsBuiltStamp_ = TBus::ConnectionsStamp();
  connectionsEndsStamp_ = TTRLine::EndsStamp();
}

bool TPowerSystem::BusConnectionsCurrent() const {
  // Every change of a terminal moves the connections stamp on as well as the ends stamp, so
  // lists current at one stamp stay so when only statuses moved the ends stamp since.
  return connectionsOfList_ && connectionsBuiltStamp_ == TBus::ConnectionsStamp() &&
         !removedBranchHeads_[0] && !removedBranchHeads_[1] && RemovedBuses().empty();
}

void TPowerSystem::EnsureBusConnections() {
  // Lists a build would make again as they stand: only the ends stamp they stand at moves on.
  if (dcLines_.empty() && MTDCCount() == 0 && BusConnectionsCurrent()) {
    connectionsEndsStamp_ = TTRLine::EndsStamp();
    return;
  }
  CreateBusConnections();
}

TTRLine* TPowerSystem::RemoveBranchConnections(TBus* fromBus, TBus* toBus,
                                               std::string_view circuit) {
  const std::string key(circuit.substr(0, 2));
  auto removeFrom = [&key](TBus* bus, const TBus* farBus) -> TTRLine* {
    if (!bus) return nullptr;
    for (const TConnection& c : bus->Connections()) {
      if (c.Kind != 0 || c.FarBus != farBus) continue;
      auto* branch = c.GetBranch();
      if (!branch || branch->GetCircuit() != key) continue;
      bus->RemoveConnection(branch);
      return branch;
    }
    return nullptr;
  };
  TTRLine* first = removeFrom(fromBus, toBus);
  TTRLine* second = removeFrom(toBus, fromBus);
  return first ? first : second;
}

void TPowerSystem::RebuildBranchList(bool resetRemovedLists) {
  // Every branch that was listed, so that a branch that no table bus reaches is kept.
  std::vector<TTRLine*> previous;
  ForEachInList(branchHead_, [&](TTRLine* b) { previous.push_back(b); });
  TBranchChain lists[3];
  if (resetRemovedLists) {
    ForEachInList(removedBranchHeads_[0], [&](TTRLine* b) { previous.push_back(b); });
    ForEachInList(removedBranchHeads_[1], [&](TTRLine* b) { previous.push_back(b); });
  } else {
    for (int i = 0; i < 2; ++i) {
      lists[i + 1].Head = removedBranchHeads_[static_cast<std::size_t>(i)];
      for (TTRLine* b = lists[i + 1].Head; b; b = b->NextBranch()) lists[i + 1].Tail = b;
    }
  }
  std::unordered_set<const TTRLine*> seen;
  const bool consolidated = consolidationState_ != 0;
  auto file = [&](TTRLine* b) {
    if (!seen.insert(b).second) return;
    if (!consolidated) {
      b->SetConsolidationMark(KyConsolidationMarkNone);
      b->SetRemovedListCode(KyRemovedListNone);
      lists[0].Append(b);
      return;
    }
    if (b->GetConsolidationMark() == KyConsolidationMarkRemoved) {
      // Kept lists already hold their branches.
      if (!resetRemovedLists && b->GetRemovedListCode() != KyRemovedListNone) return;
      const bool sameNumber = b->GetFromBus() && b->GetToBus() &&
                              b->GetFromBus()->GetBusNum() == b->GetToBus()->GetBusNum();
      const std::uint8_t code = sameNumber ? KyRemovedListSecond : KyRemovedListFirst;
      b->SetRemovedListCode(code);
      lists[code].Append(b);
      return;
    }
    b->SetRemovedListCode(KyRemovedListNone);
    lists[0].Append(b);
  };
  for (TBus* bus : buses_) {
    for (const TConnection& c : bus->Connections()) {
      if (c.Kind != 0 || !c.FarBus) continue;
      auto* branch = c.GetBranch();
      if (!branch) continue;
      // Filed once, from the end with the smaller number (or from the end in the table).
      const bool farOutside = !PowerSystemTopologyInTable(*this, c.FarBus);
      if (bus->GetBusNum() <= c.FarBus->GetBusNum() || farOutside) file(branch);
    }
  }
  for (TTRLine* b : previous) file(b);
  BranchListChanged();
  branchHead_ = lists[0].Head;
  branchTail_ = lists[0].Tail;
  removedBranchHeads_[0] = lists[1].Head;
  removedBranchHeads_[1] = lists[2].Head;
  std::int32_t number = 0;
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) b->SetListNumber(++number);
  branchesNumbered_ = true;
}

int TPowerSystem::CountBranchesOfType(int type) const {
  int n = 0;
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    const std::uint8_t device = b->GetBranchDeviceType();
    bool counts = false;
    switch (type) {
      case 0: counts = device == KyBranchDeviceLine; break;
      case 1: counts = device == KyBranchDeviceSeriesCap; break;
      case 2:
      case 3:
      case 4: counts = b->IsTransformer() && b->GetXFType() == type; break;
      case 5: counts = device == KyBranchDeviceBreaker; break;
      case 6: counts = device == KyBranchDeviceDisconnector; break;
      case 7: counts = device == KyBranchDeviceZBR; break;
      default: counts = type > 7; break;
    }
    if (counts) ++n;
  }
  return n;
}

bool TPowerSystem::HasBreakers() const {
  bool any = false;
  auto test = [&any](TTRLine* b) { any = any || b->GetBranchDeviceType() == KyBranchDeviceBreaker; };
  ForEachInList(branchHead_, test);
  ForEachInList(removedBranchHeads_[0], test);
  ForEachInList(removedBranchHeads_[1], test);
  return any;
}

int TPowerSystem::CountRemovedBranches() const { return CountList(removedBranchHeads_[0]); }

int TPowerSystem::CountRemovedInternalBranches() const {
  return CountList(removedBranchHeads_[1]);
}

void TPowerSystem::ClearBreakerStatusChangeMarks() {
  auto clear = [](TTRLine* b) {
    if (b->GetConsolidateBranch()) b->SetStatusChangedMark(false);
  };
  ForEachInList(branchHead_, clear);
  ForEachInList(removedBranchHeads_[0], clear);
  ForEachInList(removedBranchHeads_[1], clear);
}

// =======================================================================================
// Topology consolidation

void TPowerSystem::DetermineTopologyGroups(bool markConsolidated, bool withContingencies) {
  // Branches between areas and branches at the buses of multi-terminal DC converters stay
  // explicit. (Interface branches and branches named by conditions, expressions,
  // post-power-flow actions and stability events join this rule when the case holds those
  // records.)
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    const TBus* from = b->GetFromBus();
    const TBus* to = b->GetToBus();
    b->SetKeepExplicitMark(from && to && from->GetAreaNum() != to->GetAreaNum());
    b->SetContingencyElementMark(false);
  }
  MarkBranchesAtConvertersExplicit();
  // With the contingencies the branches their actions name (or reach through a bus, an
  // interface or a block) stay apart too, so that a contingency opening a breaker finds it.
  if (withContingencies && HasCTGSet())
    for (const auto& record : CTGSet().Records())
      if (!record->GetSkip())
        for (const auto& action : record->Actions().All()) action->MarkBranchesForConsolidation(true);
  TConsolidationData& data = ConsolidationData();
  data.Subnets.Build(*this, withContingencies, true);
  data.Superbuses.Build(*this, withContingencies, true, markConsolidated);
}

int TPowerSystem::BeginTopologyConsolidation(int level, bool withContingencies, bool doIt) {
  if (!TTesSolutionOptions::getSEOUseConsolidation() || consolidationLevel_ >= level) return 0;
  if (doIt) {
    Consolidate(withContingencies);
    consolidationLevel_ = static_cast<std::int16_t>(level);
  }
  return level;
}

int TPowerSystem::EndTopologyConsolidation(int level, bool doIt) {
  if (!TTesSolutionOptions::getSEOUseConsolidation() || level != consolidationLevel_ ||
      consolidationLevel_ <= 0)
    return 0;
  if (doIt) {
    Expand(false);
    consolidationLevel_ = 0;
  }
  return level;
}

void TPowerSystem::Consolidate(bool withContingencies) {
  if (consolidationState_ != 0) return;
  consolidationState_ = 1;
  const int busCountBefore = BusCount();
  // The islands describe the topology that is about to change: they go first, so that
  // every slack bus gets its type back while its devices are still its own.
  ClearIslands();
  DetermineTopologyGroups(true, withContingencies);
  TConsolidationData& data = ConsolidationData();
  data.ClearSaved();
  data.OriginalBuses = buses_;

  // Save the originals.
  for (TBus* bus : buses_) {
    data.OriginalShunts[bus] = {bus->GetShuntG(), bus->GetShuntB(), bus->GetFaultB()};
    if (!bus->Generators().empty()) data.OriginalGenChains[bus] = bus->Generators();
    if (!bus->Loads().empty()) data.OriginalLoadChains[bus] = bus->Loads();
    if (!bus->SwitchedShunts().empty()) data.OriginalShuntLists[bus] = bus->SwitchedShunts();
  }
  for (TGen* gen : gens_) data.OriginalGens[gen] = {gen->GetBus(), gen->GetID(), gen->GetRegBus()};

  // Generators, loads, fixed shunts and applied faults of the other nodes go to the primary
  // bus.
  bool gensMoved = false;
  for (TBus* bus : buses_)
    gensMoved = MoveNodeDevicesToPrimary(bus, data.MovedLoads, data.MovedShunts) || gensMoved;
  for (const TBus* bus : buses_) data.NoteConsolidatedShunt(bus);
  if (gensMoved) SortGenerators();
  RegulatePrimaryBuses();

  // Branches that leave their superbus end at primary buses.
  const int branchesBefore = BranchCount() + CountRemovedBranches() + CountRemovedInternalBranches();
  for (TTRLine* b = branchHead_; b; b = b->NextBranch())
    if (b->GetConsolidationMark() == KyConsolidationMarkNone) b->MoveToConsolidatedBuses(true, 2);
  ConsolidateDCLines();

  RebuildBranchList(true);
  const int lines = BranchCount();
  const int breakers = CountRemovedBranches();
  const int internal = CountRemovedInternalBranches();
  if (branchesBefore != lines + breakers + internal)
    TopologyLog("Number of Branches (" + std::to_string(branchesBefore) + ") <> " +
                std::to_string(lines) + " Lines + " + std::to_string(breakers) +
                " Breakers + " + std::to_string(internal) + "ConsBranches.");
  FreeSolutionStructures(false, false);

  // The other nodes leave the bus table.
  data.RemovedBuses.clear();
  CompactBusTable();

  for (int i = 0; i < data.Superbuses.Count(); ++i)
    data.Superbuses.Items(i)->SetConsolidationState(KyTopologyConsolidated);
  for (int i = 0; i < data.Subnets.Count(); ++i)
    data.Subnets.Items(i)->SetConsolidationState(KyTopologyConsolidated);
  RebuildSubstationBusLists();
  ElementListsChanged();
  RebuildSolutionSetUp();

  TopologyLog(LogPiece("KYS_Log_ConsolidatedNodesIntoBusesAt:1") + std::to_string(busCountBefore) +
              LogPiece("KYS_Log_ConsolidatedNodesIntoBusesAt:2") + std::to_string(BusCount()) +
              LogPiece("KYS_Log_ConsolidatedNodesIntoBusesAt:3") + NowAsText(true, true, false));
}

void TPowerSystem::Expand(bool redetermineGroups) {
  // Only a consolidated case is expanded: without saved originals there is nothing to
  // restore (and restoring an empty save would empty the bus table).
  if (consolidationState_ == 0 || !consolidation_) return;
  TConsolidationData& data = *consolidation_;
  const int busCountBefore = BusCount();
  consolidationState_ = 0;
  ClearIslands();

  // The bus table as it was; buses deleted meanwhile are left out and buses added
  // meanwhile keep their place by number.
  std::unordered_set<const TBus*> present(buses_.begin(), buses_.end());
  present.insert(data.RemovedBuses.begin(), data.RemovedBuses.end());
  std::unordered_set<const TBus*> original(data.OriginalBuses.begin(), data.OriginalBuses.end());
  std::vector<TBus*> table;
  table.reserve(data.OriginalBuses.size());
  for (TBus* bus : data.OriginalBuses)
    if (present.count(bus)) table.push_back(bus);
  for (TBus* bus : buses_) {
    if (original.count(bus)) continue;
    auto at = std::upper_bound(table.begin(), table.end(), bus->GetBusNum(),
                               [](std::int32_t n, const TBus* b) { return n < b->GetBusNum(); });
    table.insert(at, bus);
  }
  buses_.swap(table);
  ownerLinksMade_ = false;
  data.RemovedBuses.clear();
  FreeSortedBusNameList();
  IndexBuses(1);

  // Generators back to their own buses, IDs and chain order.
  for (TGen* gen : gens_) {
    auto it = data.OriginalGens.find(gen);
    if (it == data.OriginalGens.end() || !present.count(it->second.Bus)) continue;
    if (gen->GetBus() != it->second.Bus)
      MoveGenToBus(gen, it->second.Bus, it->second.ID);
    else
      gen->SetID(it->second.ID);
    if (present.count(it->second.RegBus) && gen->GetRegBus() != it->second.RegBus)
      gen->SetRegBus(it->second.RegBus);
  }
  for (TBus* bus : buses_) {
    auto it = data.OriginalGenChains.find(bus);
    if (it != data.OriginalGenChains.end()) RestoreChainOrder(bus->GeneratorChain(), it->second);
  }
  SortGenerators();

  // Loads back to their own buses and chain order (loads deleted meanwhile are gone from
  // every chain and are left alone).
  std::vector<TBusLoad*> loads;
  for (TBus* bus : buses_) loads.insert(loads.end(), bus->Loads().begin(), bus->Loads().end());
  for (TBusLoad* load : loads)
    if (data.MovedLoads.count(load) && present.count(load->GetOriginalBus()))
      load->RestoreOriginalBus();
  for (TBus* bus : buses_) {
    auto it = data.OriginalLoadChains.find(bus);
    if (it != data.OriginalLoadChains.end()) RestoreChainOrder(bus->LoadChain(), it->second);
  }

  // Switched shunts back to their own buses (with their IDs, modes and regulated buses)
  // and list order.
  std::vector<TSwitchedSHunt*> shunts;
  for (TBus* bus : buses_)
    shunts.insert(shunts.end(), bus->SwitchedShunts().begin(), bus->SwitchedShunts().end());
  for (auto it = shunts.rbegin(); it != shunts.rend(); ++it)
    if (data.MovedShunts.count(*it) && present.count((*it)->GetOriginalBus()))
      (*it)->RestoreOriginalBus();
  for (TBus* bus : buses_) {
    auto it = data.OriginalShuntLists.find(bus);
    if (it != data.OriginalShuntLists.end()) RestoreChainOrder(bus->SwitchedShuntList(), it->second);
  }

  for (TBus* bus : buses_) data.RestoreShunt(bus);

  // Branches back to their terminals; the removed lists join the branch list.
  auto restore = [](TTRLine* b) { b->RestoreSavedBuses(); };
  ForEachInList(branchHead_, restore);
  ForEachInList(removedBranchHeads_[0], restore);
  ForEachInList(removedBranchHeads_[1], restore);
  ExpandDCLines();
  BranchListChanged();
  for (std::size_t i = 0; i < removedBranchHeads_.size(); ++i) {
    TBranchChain chain{branchHead_, branchTail_};
    ForEachInList(removedBranchHeads_[i], [&chain](TTRLine* b) { chain.Append(b); });
    branchHead_ = chain.Head;
    branchTail_ = chain.Tail;
    removedBranchHeads_[i] = nullptr;
  }
  CreateBusConnections();
  RebuildBranchList(false);

  if (redetermineGroups) DetermineTopologyGroups(false, false);
  for (int i = 0; i < data.Superbuses.Count(); ++i) {
    TSuperbus* group = data.Superbuses.Items(i);
    group->SetPrimaryBus(nullptr);
    group->SetConsolidationState(KyTopologyNotProcessed);
  }
  for (int i = 0; i < data.Subnets.Count(); ++i)
    data.Subnets.Items(i)->SetConsolidationState(KyTopologyNotProcessed);
  for (TBus* bus : buses_) bus->SetRepresentativeBus(bus);
  RebuildSubstationBusLists();
  ElementListsChanged();
  data.ClearSaved();
  RebuildSolutionSetUp();

  TopologyLog(LogPiece("KYS_Log_DeconsolidatedBusesIntoNodesAt:1") +
              std::to_string(busCountBefore) +
              LogPiece("KYS_Log_DeconsolidatedBusesIntoNodesAt:2") + std::to_string(BusCount()) +
              LogPiece("KYS_Log_DeconsolidatedBusesIntoNodesAt:3") + NowAsText(true, true, false));
}

void TPowerSystem::RebuildSolutionSetUp() {
  // The islands and slack buses of the new topology (bus states stay: the next solution
  // energises), then the Y-bus and the Jacobian on it.
  DetermineIslands(false, true);
  BuildJacobianStructure();
}

void TPowerSystem::RegulatePrimaryBuses() {
  for (TGen* gen : gens_) {
    TBus* regBus = gen->GetRegBus();
    if (regBus && regBus->GetRepresentativeBus() != regBus)
      gen->SetRegBus(regBus->GetRepresentativeBus());
  }
}

void TPowerSystem::CompactBusTable() {
  TConsolidationData& data = ConsolidationData();
  std::vector<TBus*> kept;
  bool negativeSlot = false;
  for (TBus* bus : buses_) {
    if (bus->GetRepresentativeBus() == bus) {
      negativeSlot = negativeSlot || bus->GetTableIndex() < 0;
      kept.push_back(bus);
    } else {
      bus->SetTableIndex(-1);
      data.RemovedBuses.push_back(bus);
    }
  }
  if (negativeSlot) TopologyLog("Error");
  FreeSortedBusNameList();
  buses_.swap(kept);
  IndexBuses(1);
  ElementListsChanged();
}

void TPowerSystem::TakeSetAsideExternalBuses(std::vector<TBus*>& gone) {
  if (consolidationState_ == 0 || !consolidation_) return;
  TConsolidationData& data = *consolidation_;
  std::unordered_set<const TBus*> goneSet;
  std::erase_if(data.RemovedBuses, [&](TBus* bus) {
    const TBus* primary = bus->GetRepresentativeBus();
    const bool external = primary != bus && primary->IsExternal();
    bus->SetExternal(external);
    if (!external) return false;
    gone.push_back(bus);
    goneSet.insert(bus);
    return true;
  });
  // The external buses of the table go too, and the devices now at them with them: their
  // saved places are forgotten, so that no record made later at a freed address is taken
  // for one of them.
  for (TBus* bus : buses_) {
    if (!bus->IsExternal()) continue;
    goneSet.insert(bus);
    for (const TGen* gen : bus->Generators()) data.OriginalGens.erase(gen);
    for (const TBusLoad* load : bus->Loads()) data.MovedLoads.erase(load);
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) data.MovedShunts.erase(shunt);
  }
  std::erase_if(data.OriginalBuses, [&goneSet](const TBus* bus) { return goneSet.count(bus) != 0; });
  for (const TBus* bus : goneSet) {
    data.OriginalShunts.erase(bus);
    data.ConsolidatedShunts.erase(bus);
    data.OriginalGenChains.erase(bus);
    data.OriginalLoadChains.erase(bus);
    data.OriginalShuntLists.erase(bus);
  }
}

int TPowerSystem::ExpandChangedSubnets(bool log) {
  if (consolidationState_ != 1 || !consolidation_) return 0;
  TConsolidationData& data = *consolidation_;
  int expanded = 0;
  for (int i = 0; i < data.Subnets.Count(); ++i) {
    TSubnet* subnet = data.Subnets.Items(i);
    if (subnet->GetConsolidationState() != KyTopologyConsolidated) continue;
    if (!subnet->GetIncrementalMark() && !subnet->HasStatusChangedBranch() && !subnet->HasAppliedContingencyBranch())
      continue;
    if (expanded == 0) ClearIslands();
    subnet->SetConsolidationState(KyTopologyExpanded);
    ++expanded;
    const std::unordered_set<const TBus*> members(subnet->Buses().begin(), subnet->Buses().end());

    // Its nodes come back into the bus table.
    for (TBus* bus : subnet->Buses()) {
      auto it = std::find(data.RemovedBuses.begin(), data.RemovedBuses.end(), bus);
      if (it == data.RemovedBuses.end()) continue;
      data.RemovedBuses.erase(it);
      auto at = std::upper_bound(buses_.begin(), buses_.end(), bus->GetBusNum(),
                                 [](std::int32_t n, const TBus* b) { return n < b->GetBusNum(); });
      buses_.insert(at, bus);
    }
    IndexBuses(1);
    FreeSortedBusNameList();
    ElementListsChanged();

    // Its nodes get back their generators, fixed shunts and branch ends.
    for (TGen* gen : gens_) {
      auto it = data.OriginalGens.find(gen);
      if (it == data.OriginalGens.end()) continue;
      if (members.count(it->second.RegBus) && gen->GetRegBus() != it->second.RegBus)
        gen->SetRegBus(it->second.RegBus);
      if (!members.count(it->second.Bus)) continue;
      if (gen->GetBus() != it->second.Bus)
        MoveGenToBus(gen, it->second.Bus, it->second.ID);
      else
        gen->SetID(it->second.ID);
    }
    std::vector<TBusLoad*> loads;
    for (TBus* bus : subnet->Buses())
      loads.insert(loads.end(), bus->Loads().begin(), bus->Loads().end());
    for (TBusLoad* load : loads)
      if (data.MovedLoads.count(load) && members.count(load->GetOriginalBus()))
        load->RestoreOriginalBus();
    std::vector<TSwitchedSHunt*> shunts;
    for (TBus* bus : subnet->Buses())
      shunts.insert(shunts.end(), bus->SwitchedShunts().begin(), bus->SwitchedShunts().end());
    for (auto it = shunts.rbegin(); it != shunts.rend(); ++it)
      if (data.MovedShunts.count(*it) && members.count((*it)->GetOriginalBus()))
        (*it)->RestoreOriginalBus();
    for (TBus* bus : subnet->Buses()) {
      auto shuntList = data.OriginalShuntLists.find(bus);
      if (shuntList != data.OriginalShuntLists.end())
        RestoreChainOrder(bus->SwitchedShuntList(), shuntList->second);
      data.RestoreShunt(bus);
      auto gens = data.OriginalGenChains.find(bus);
      if (gens != data.OriginalGenChains.end()) RestoreChainOrder(bus->GeneratorChain(), gens->second);
      auto chain = data.OriginalLoadChains.find(bus);
      if (chain != data.OriginalLoadChains.end()) RestoreChainOrder(bus->LoadChain(), chain->second);
    }
    std::vector<TTRLine*> moved;
    auto collect = [&](TTRLine* b) {
      if ((b->GetSavedFromBus() && members.count(b->GetSavedFromBus())) ||
          (b->GetSavedToBus() && members.count(b->GetSavedToBus())))
        moved.push_back(b);
    };
    ForEachInList(branchHead_, collect);
    for (TTRLine* b : moved) {
      const bool from = b->GetSavedFromBus() && members.count(b->GetSavedFromBus());
      const bool to = b->GetSavedToBus() && members.count(b->GetSavedToBus());
      b->RestoreSavedBuses(from && to ? 2 : (from ? 0 : 1));
    }

    // Its switching devices return to the branch list.
    for (TTRLine* b : subnet->InternalBranches()) {
      if (b->GetConsolidationMark() != KyConsolidationMarkRemoved) continue;
      b->SetConsolidationMark(KyConsolidationMarkNone);
      b->SetInsideSuperbus(false);
      const std::uint8_t code = b->GetRemovedListCode();
      if (code == KyRemovedListNone) continue;  // already listed
      TTRLine* tail = nullptr;
      UnlinkBranch(removedBranchHeads_[code - 1U], tail, b);
      b->SetRemovedListCode(KyRemovedListNone);
      BranchListChanged();
      TBranchChain chain{branchHead_, branchTail_};
      chain.Append(b);
      branchHead_ = chain.Head;
      branchTail_ = chain.Tail;
    }

    // Its superbuses are dissolved.
    for (TBus* bus : subnet->Buses()) {
      if (TSuperbus* superbus = data.Superbuses.GroupOf(bus)) {
        for (TBus* member : superbus->Buses()) member->SetRepresentativeBus(member);
        data.Superbuses.Remove(superbus);
      }
    }
  }
  if (expanded > 0) {
    consolidationState_ = 2;
    if (log) TopologyLog("Incremental TP Expanded: " + std::to_string(expanded) + " Subnet(s).");
    RebuildBranchList(false);
    FreeSolutionStructures(false, false);
    CreateBusConnections();
  }
  return expanded;
}

int TPowerSystem::ConsolidateExpandedSubnets(bool withContingencies, bool incremental, bool log) {
  if (consolidationState_ != 2 || !consolidation_) return 0;
  TConsolidationData& data = *consolidation_;
  ClearIslands();
  data.Superbuses.Build(*this, withContingencies, false, true);
  int consolidated = 0;
  bool gensMoved = false;
  for (int i = 0; i < data.Subnets.Count(); ++i) {
    TSubnet* subnet = data.Subnets.Items(i);
    if (subnet->GetConsolidationState() != KyTopologyExpanded) continue;
    subnet->SetConsolidationState(KyTopologyConsolidated);
    ++consolidated;
    for (TBus* bus : subnet->Buses()) {
      if (TSuperbus* superbus = data.Superbuses.GroupOf(bus))
        superbus->SetConsolidationState(KyTopologyConsolidated);
      gensMoved = MoveNodeDevicesToPrimary(bus, data.MovedLoads, data.MovedShunts) || gensMoved;
    }
    for (const TBus* bus : subnet->Buses()) data.NoteConsolidatedShunt(bus);
    for (TBus* bus : subnet->Buses()) {
      std::vector<TTRLine*> ends;
      for (const TConnection& c : bus->Connections())
        if (auto* b = dynamic_cast<TTRLine*>(c.Element);
            b && c.Kind == 0 && b->GetConsolidationMark() == KyConsolidationMarkNone)
          ends.push_back(b);
      for (TTRLine* b : ends) b->MoveToConsolidatedBuses(true, 2);
    }
    subnet->SetIncrementalMark(incremental ? 1 : 0);
  }
  if (consolidated > 0) {
    if (gensMoved) SortGenerators();
    RegulatePrimaryBuses();
    consolidationState_ = 1;
    RebuildBranchList(false);
    FreeSolutionStructures(false, false);
    CompactBusTable();
    RebuildSubstationBusLists();
    ElementListsChanged();
    RebuildSolutionSetUp();
    if (log)
      TopologyLog("Incremental TP Consolidated " + std::to_string(consolidated) +
                  " Subnet(s). ->" + std::to_string(BusCount()) + " Buses.");
  }
  return consolidated;
}

void TPowerSystem::IncrementalTopologyProcessing(bool withContingencies, bool incremental) {
  const int busCountBefore = BusCount();
  const int expanded = ExpandChangedSubnets(false);
  const int consolidated = ConsolidateExpandedSubnets(withContingencies, incremental, false);
  const int n = std::max(expanded, consolidated);
  if (n <= 0) return;
  const int change = busCountBefore - BusCount();
  std::string text = incremental ? "Incremental Topology Processing" : "Restoring Topology";
  text += ": " + std::to_string(n) + " Subnet processed; ";
  if (change >= 0)
    text += std::to_string(change) + " Superbuses removed";
  else
    text += std::to_string(-change) + " Superbuses added";
  TopologyLog(text);
}

void TPowerSystem::RestoreContingencyTopology() {
  if (consolidationState_ == 1 && TCTGOptions::getRTCTGAnaMode()) IncrementalTopologyProcessing(false, false);
}

// =======================================================================================

void TPowerSystem::FreeBranches() {
  auto free = [](TTRLine* b) { delete b; };
  // Every branch leaves the connection lists before it goes, and the groups go before
  // their branches (rather than each branch leaving its groups' lists).
  ClearBusConnections();
  if (consolidation_) {
    consolidation_->Subnets.Clear();
    consolidation_->Superbuses.Clear();
  }
  ForEachInList(branchHead_, free);
  ForEachInList(removedBranchHeads_[0], free);
  ForEachInList(removedBranchHeads_[1], free);
  BranchListChanged();
  branchHead_ = nullptr;
  branchTail_ = nullptr;
  removedBranchHeads_ = {};
  if (consolidation_) {
    // The buses consolidation took out belong to the case too.
    for (TBus* bus : consolidation_->RemovedBuses) {
      bus->GeneratorChain().clear();
      delete bus;
    }
    delete consolidation_;
    consolidation_ = nullptr;
  }
  consolidationState_ = 0;
  consolidationLevel_ = 0;
}

}  // namespace ky

namespace ky {

TBus* TPowerSystem::PreConsolidationRegBus(const TGen* gen) const {
  if (!consolidation_) return nullptr;
  auto it = consolidation_->OriginalGens.find(gen);
  return it == consolidation_->OriginalGens.end() ? nullptr : it->second.RegBus;
}

}  // namespace ky
