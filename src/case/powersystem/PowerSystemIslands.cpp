// Islands and slack buses: the electrical islands of the case (buses joined by closed AC
// branches), the slack bus of each, the energisation of their buses, the areas that span
// them, the groups of islands that DC lines join, the cheap test that tells the solution
// whether the islands still hold, and the phase shifters that cannot steer any flow
// because they are radial.
//
// Every walk over the network is iterative (queues and a union-find), so a chain of
// 100000 buses needs no deep recursion.
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "case/FormedIslands.h"
#include "case/IslandReachMemo.h"
#include "case/IslandSlackChoice.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SparMat.h"
#include "network/ElementUnitHelpers.h"
#include "network/BusIslandStamp.h"
#include "network/branches/StatusJournal.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The network the islands last formed on this thread stand for: the case, which forming
// they came from, its bus table and branch list, and each branch's status in a network
// whose connected sets are the islands' buses (the one they were formed over, or a later
// one a check found to join the same sets), with the ends stamp and the status journal's
// count at that network. A check of the same islands then looks only at the branches the
// journal names.
struct TIslandNetwork {
  const TPowerSystem* Case = nullptr;
  std::uint64_t FormedBuild = 0;
  std::uint64_t FormedStamp = 0;
  const TIsland* Head = nullptr;
  int Count = 0;
  std::vector<TBus*> Table;
  std::vector<TTRLine*> Branches;
  std::vector<std::uint8_t> Status;
  std::uint64_t Stamp = 0;
  std::uint64_t Journal = 0;
  // Marks of the two searches of a connection test (the search's number where a bus was met).
  std::vector<std::uint32_t> FromSide;
  std::vector<std::uint32_t> ToSide;
  std::uint32_t Search = 0;
  std::vector<std::int32_t> FromQueue;
  std::vector<std::int32_t> ToQueue;
};

TIslandNetwork& ThreadIslandNetwork() {
  thread_local TIslandNetwork network;
  return network;
}

// An island's slack bus that is no longer of the slack type, or has no online generator.
bool SlackLost(const TBus& slack) { return slack.GetBusType() != KyBusTypeSlack || !slack.FirstOnlineGen(false); }

// A user's slack bus that is not of the slack type but has an online generator again.
bool SlackRegained(const TBus& bus) { return bus.GetBusType() != KyBusTypeSlack && bus.FirstOnlineGen(false); }

constexpr std::int32_t kPowerSystemIslandsRed = 255;
constexpr std::string_view kPowerSystemIslandsSection = "PwrSys";

std::string Piece(std::string_view key, std::string_view piece) {
  std::string k(key);
  k += piece;
  return WideToUTF8(GetLogText(kPowerSystemIslandsSection, k));
}

std::string BusName(const TBus* bus) { return bus ? bus->GetDescription(2, false) : std::string(); }

// ":1" + bus + ":2" of a log key.
std::string Framed(std::string_view key, const TBus* bus) {
  return Piece(key, ":1") + BusName(bus) + Piece(key, ":2");
}

bool InTable(const TPowerSystem& ps, const TBus* bus) {
  return bus && bus->GetTableIndex() >= 1 && ps.GetBus(bus->GetTableIndex()) == bus;
}

// A union-find over bus positions whose sets keep their smallest label: the same labels
// as spreading the smaller label over every closed branch until nothing changes.
class TLabelSets {
 public:
  explicit TLabelSets(const std::vector<std::int32_t>& labels)
      : parent_(labels.size()), label_(labels) {
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  std::size_t Find(std::size_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (label_[b] < label_[a]) std::swap(a, b);
    parent_[b] = a;
  }
  std::int32_t Label(std::size_t x) { return label_[Find(x)]; }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::int32_t> label_;
};

// Restores a bus's connected flag when it goes out of scope.
class TConnectedRestorer {
 public:
  explicit TConnectedRestorer(TBus& bus) : bus_(bus), status_(bus.GetBusStatus()) { bus_.SetBusStatus(1); }
  ~TConnectedRestorer() { bus_.SetBusStatus(status_); }
  TConnectedRestorer(const TConnectedRestorer&) = delete;
  TConnectedRestorer& operator=(const TConnectedRestorer&) = delete;

 private:
  TBus& bus_;
  std::uint8_t status_;
};

// (Below, with the walk of the phase shifters.)
void MarkRadialAmong(const TPowerSystem& ps, const std::vector<TTRLine*>& transformers);

// Steps 7 to 9 of the island check, once the islands are found to stand: true when they
// must be formed again.
bool FinishIslandSlackCheck(const TPowerSystem& ps, const std::vector<TTRLine*>& transformers);

}  // namespace

// =======================================================================================
// Small services

void TPowerSystem::AppendIsland(TIsland* island) {
  if (!islandHead_) {
    islandHead_ = island;
  } else {
    TIsland* last = islandHead_;
    while (last->NextIsland) last = last->NextIsland;
    last->NextIsland = island;
  }
  ++islandCount_;
}

namespace {

// Frees a case's island list, each slack bus given back its type from before, and empties
// its areas' island lists; the buses still point at the islands freed.
void FreeIslandList(const std::vector<TArea*>& areas, TIsland*& head, int& count) {
  for (TArea* area : areas) area->ClearIslands();
  for (TIsland* island = head; island;) {
    TIsland* next = island->NextIsland;
    if (island->SlackBus) island->SlackBus->SetBusType(island->SlackBusOrigType);
    delete island;
    island = next;
  }
  head = nullptr;
  count = 0;
}

}  // namespace

void TPowerSystem::ClearIslands() {
  islandsFormedEndsBuild_ = 0;
  FreeIslandList(areas_, islandHead_, islandCount_);
  NoteBusIslandWrite();
  for (TBus* bus : buses_) bus->SetIsland(nullptr);
  for (TBus* bus : RemovedBuses()) bus->SetIsland(nullptr);
}

TIsland* TPowerSystem::FindIslandByLabel(std::int32_t label) const {
  for (TIsland* island = islandHead_; island; island = island->NextIsland)
    if (island->IslandKey == label) return island;
  return nullptr;
}

TBus* TPowerSystem::FindIslandSlackBus(const TIsland* island) const {
  if (!island) return nullptr;
  for (TBus* bus : island->Buses)
    if (bus->GetBusType() == KyBusTypeSlack) return bus;
  return nullptr;
}

bool TPowerSystem::IsIslandOfCase(const TKyObject* object) const {
  for (const TIsland* island = islandHead_; island; island = island->NextIsland)
    if (island == object) return true;
  return false;
}

int TPowerSystem::CountIslands() const {
  int n = 0;
  for (const TIsland* island = islandHead_; island; island = island->NextIsland)
    if (island->Energized || island->BusCount > 1) ++n;
  return n == 0 ? 1 : n;
}

int TPowerSystem::GetIslandNumber(const TIsland* island) const {
  int n = 0;
  for (const TIsland* i = islandHead_; i; i = i->NextIsland) {
    if (!(i->Energized || i->BusCount > 1)) continue;
    ++n;
    if (i == island) return n;
  }
  return 0;
}

void TPowerSystem::ShiftIslandAngles(TIsland* island, double angle) {
  if (!island) return;
  for (TBus* bus : island->Buses)
    if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(bus->GetVoltPU(), bus->GetAngleRad() + angle);
}

void TPowerSystem::NumberBranches() {
  std::int32_t k = 0;
  for (TTRLine* b : BranchesInListOrder()) b->SetListNumber(++k);
  branchesNumbered_ = true;
}

void TPowerSystem::CheckAreaIslandControl() {
  for (TArea* area : areas_) area->CheckIslandSpan(false);
}

void TPowerSystem::CheckSuperAreaIslandControl() {
  for (TSuperArea* superArea : superAreas_) superArea->CheckIslandSpan(false);
}

void TPowerSystem::CheckIslandControl() {
  CheckAreaIslandControl();
  CheckSuperAreaIslandControl();
}

std::vector<std::vector<TBus*>> TPowerSystem::CollectDCLinks(bool closedOnly) const {
  std::vector<std::vector<TBus*>> links;
  for (const TDCLine* line : dcLines_) {
    if (!line || (closedOnly && line->IsOpen())) continue;
    TBus* rectifier = line->GetRectifierBus();
    TBus* inverter = line->GetInverterBus();
    if (rectifier && inverter) links.push_back({rectifier, inverter});
  }
  if (mtdc_)
    for (const auto& record : *mtdc_) {
      if (closedOnly && !record->IsInService()) continue;
      std::vector<TBus*> buses;
      for (const auto& converter : record->Converters())
        if (converter->GetACBus() && (!closedOnly || converter->GetStatusValue() == 1))
          buses.push_back(converter->GetACBus());
      if (!buses.empty()) links.push_back(std::move(buses));
    }
  return links;
}

bool TPowerSystem::IsIslandDCLinked(const TIsland* island) const {
  if (!island) return false;
  for (const std::vector<TBus*>& link : CollectDCLinks(true)) {
    if (link.size() < 2) continue;
    const TIsland* first = link.front()->GetIsland();
    bool touches = false;
    bool spans = false;
    for (const TBus* bus : link) {
      if (bus->GetIsland() == island) touches = true;
      if (bus->GetIsland() != first) spans = true;
    }
    if (touches && spans) return true;
  }
  return false;
}

// =======================================================================================
// Slack choice

bool TPowerSystem::ChooseIslandSlack(TIsland* island, bool allowNewSlack) {
  if (!island) return false;
  island->SlackBus = FindIslandSlackBus(island);
  if (island->SlackBus) return true;
  if (!allowNewSlack) return false;
  TBus* chosen = NewIslandSlack(*this, *island);
  if (!chosen) return false;
  island->SlackBus = chosen;
  // Its type before it became the slack, given back when the islands are cleared (the
  // energising pass records the same; without it the chosen bus would come back as a load
  // bus).
  island->SlackBusOrigType = chosen->GetBusType();
  AddColoredMessageToLog(Framed("KYS_Log_Theislandofbusdoesnothaveaslack", chosen), kPowerSystemIslandsRed, false);
  AddColoredMessageToLog(Framed("KYS_Log_Buschangedtoslackbus", chosen), kPowerSystemIslandsRed, false);
  return true;
}

TBus* NewIslandSlack(TPowerSystem& ps, const TIsland& island) {
  const double capacityLimit = 5000.0 / GetSBase();
  bool hasLoad = false;
  TBus* chosen = nullptr;
  int bestRank = 0;
  float bestCapacity = 0;
  for (TBus* bus : island.Buses) {
    TConnectedRestorer connected(*bus);
    for (const TBusLoad* load : bus->Loads())
      if (load->IsInService() &&
          (std::fabs(bus->GetLoadMW(false)) > 0.001 || std::fabs(bus->GetLoadMvar(false)) > 0.001))
        hasLoad = true;
    const auto capacity = static_cast<float>(bus->SumGenMWMax(false, false));
    const bool windNone = std::any_of(bus->Generators().begin(), bus->Generators().end(),
                                      [](const TGen* g) { return g->GetWindControlMode() == KyGenWindNone; });
    const TBus* regulated = bus->GetRegulatedBus(true);
    if (!windNone || !regulated || regulated->GetIslandLabel() != bus->GetIslandLabel()) continue;
    int rank = 0;
    if (const TGen* g = bus->GetRegulatingGen()) {
      const bool small = capacity <= capacityLimit;
      const bool own = (g->GetRegBus() ? g->GetRegBus() : g->GetBus()) == bus;
      if (small && own)
        rank = bus->Generators().size() == 1 ? 4 : 3;
      else
        rank = small ? 2 : 1;
    }
    if ((rank > bestRank && capacity > 1e-5F) || (rank == bestRank && capacity > bestCapacity)) {
      chosen = bus;
      bestRank = rank;
      bestCapacity = capacity;
    }
  }
  if (chosen && !hasLoad && !ps.IsIslandDCLinked(&island)) chosen = nullptr;
  if (chosen && island.Buses.size() == 1 && !ps.IsIslandDCLinked(&island) && ps.BusCount() > 1) chosen = nullptr;
  return chosen;
}

bool IslandsStandWithANewSlackAllowed(TPowerSystem& ps) {
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) {
    // An island without a slack takes a bus of the slack type it holds (one a window made a
    // slack bus since), else a new slack.
    const bool changes = island->SlackBus ? SlackLost(*island->SlackBus)
                                          : ps.FindIslandSlackBus(island) || NewIslandSlack(ps, *island);
    if (changes) return false;
  }
  for (const TBus* bus : ps.SlackBuses())
    if (SlackRegained(*bus)) return false;
  // With neither of those the check mends nothing.
  return !ps.ValidateIslandSlacks();
}

// =======================================================================================
// Determination

std::vector<TBus*> TPowerSystem::SlackCandidates() const {
  std::vector<TBus*> candidates;
  for (TBus* bus : SlackBuses()) {
    if (!InTable(*this, bus) || !bus->FirstOnlineGen(false)) continue;
    const TIsland* island = bus->GetIsland();
    if (!island || island->ClosedLoadCount > 0 || IsIslandDCLinked(island)) candidates.push_back(bus);
  }
  return candidates;
}

void TPowerSystem::FormIslands(const std::vector<TBus*>& candidates, bool overRepresentatives) {
  const int n = BusCount();
  auto repOf = [this](TBus* bus) {
    TBus* rep = bus->GetRepresentativeBus();
    return InTable(*this, rep) ? rep : bus;
  };
  // Labels: candidates the smallest, in list order. Each bus's representative's position,
  // its own when it has none in the table (only joins over representatives read them).
  const auto candidateCount = static_cast<std::int32_t>(candidates.size());
  std::vector<std::int32_t> labels(static_cast<std::size_t>(n) + 1, 0);
  std::vector<std::int32_t> representative(overRepresentatives ? static_cast<std::size_t>(n) + 1 : 0, 0);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    TBus* rep = repOf(bus);
    labels[static_cast<std::size_t>(i)] = rep->GetTableIndex() + candidateCount - 1;
    if (overRepresentatives) representative[static_cast<std::size_t>(i)] = rep == bus ? i : rep->GetTableIndex();
  }
  for (std::int32_t k = 0; k < candidateCount; ++k) {
    labels[static_cast<std::size_t>(candidates[static_cast<std::size_t>(k)]->GetTableIndex())] = k;
    candidates[static_cast<std::size_t>(k)]->SetBusType(KyBusTypeSlack);
  }
  // Every connected set keeps its smallest label (DC lines join nothing here): the closed
  // branches between two buses of the table, from the case's array of branch ends, which
  // holds while the network stands as it was (so no branch or bus object is read here).
  TLabelSets sets(labels);
  for (const TBranchEnds& e : BranchEndsInListOrder()) {
    if (e.Status != KyBranchStatusClosed || e.From == 0 || e.To == 0) continue;
    const std::int32_t from = overRepresentatives ? representative[static_cast<std::size_t>(e.From)] : e.From;
    const std::int32_t to = overRepresentatives ? representative[static_cast<std::size_t>(e.To)] : e.To;
    if (from != to) sets.Join(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  }
  auto labelOf = [&](TBus* bus) {
    const TBus* labelled = overRepresentatives ? repOf(bus) : bus;
    return sets.Label(static_cast<std::size_t>(labelled->GetTableIndex()));
  };
  // A rooted island for each candidate still holding its own label (the label it gets
  // below, asked of the sets before the buses are walked).
  std::unordered_map<std::int32_t, TIsland*> byLabel;
  for (std::int32_t k = 0; k < candidateCount; ++k) {
    TBus* c = candidates[static_cast<std::size_t>(k)];
    if (labelOf(c) != k) continue;
    auto* island = new TIsland(this, c->GetBusType(), c, 0, true, k);
    AppendIsland(island);
    byLabel[k] = island;
  }
  // Each bus's label and membership in one walk (a bus's membership reads its own label
  // only); without multiple islands only one island without a candidate exists.
  const bool multiple = TTesSolutionOptions::getAllowMultIslands();
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    bus->SetIslandLabel(labelOf(bus));
    if (overRepresentatives && repOf(bus) != bus) continue;
    auto it = byLabel.find(bus->GetIslandLabel());
    TIsland* island = nullptr;
    if (it != byLabel.end()) {
      island = it->second;
      island->Buses.push_back(bus);
      ++island->BusCount;
    } else if (!islandHead_ || multiple) {
      island = new TIsland(this, 0, nullptr, 1, false, bus->GetIslandLabel());
      island->Buses.push_back(bus);
      AppendIsland(island);
      byLabel[bus->GetIslandLabel()] = island;
    }
    bus->SetIsland(island);
  }
  NoteBusIslandWrite();
  if (overRepresentatives)
    for (int i = 1; i <= n; ++i)
      if (TBus* bus = GetBus(i); repOf(bus) != bus) bus->SetIsland(repOf(bus)->GetIsland());
}

bool TPowerSystem::AdoptFormedIslands(const TFormedIslands& formed, const std::vector<TBus*>& candidates) {
  if (!formed.Held || !formed.LoadsHeld || formed.Table != buses_ || formed.Candidates != candidates ||
      formed.Multiple != TTesSolutionOptions::getAllowMultIslands() || formed.Areas != areas_)
    return false;
  const std::vector<TBranchEnds>& ends = BranchEndsInListOrder();
  if (ends.size() != formed.EndsFrom.size()) return false;
  for (std::size_t k = 0; k < ends.size(); ++k)
    if (ends[k].From != formed.EndsFrom[k] || ends[k].To != formed.EndsTo[k] || ends[k].Status != formed.EndsStatus[k])
      return false;
  for (TBus* c : candidates) c->SetBusType(KyBusTypeSlack);
  std::vector<TIsland*> made;
  made.reserve(formed.Islands.size());
  TIsland* last = nullptr;
  for (const TFormedIslands::TIslandMade& m : formed.Islands) {
    auto* island = new TIsland(this, m.SlackBusOrigType, m.SlackBus, m.BusCount, m.Energized, m.IslandKey);
    island->Buses = m.Buses;
    (last ? last->NextIsland : islandHead_) = island;
    last = island;
    ++islandCount_;
    made.push_back(island);
  }
  NoteBusIslandWrite();
  for (std::size_t i = 0; i < buses_.size(); ++i) {
    TBus* bus = buses_[i];
    const std::int32_t at = formed.BusIsland[i];
    bus->SetIslandLabel(formed.BusLabel[i]);
    bus->SetIsland(at < 0 ? nullptr : made[static_cast<std::size_t>(at)]);
  }
  return true;
}

void TPowerSystem::KeepFormedIslands(TFormedIslands& formed, const std::vector<TBus*>& candidates) const {
  formed.Clear();
  formed.Table = buses_;
  const std::vector<TBranchEnds>& ends = BranchEndsInListOrder();
  formed.EndsFrom.reserve(ends.size());
  formed.EndsTo.reserve(ends.size());
  formed.EndsStatus.reserve(ends.size());
  for (const TBranchEnds& e : ends) {
    formed.EndsFrom.push_back(e.From);
    formed.EndsTo.push_back(e.To);
    formed.EndsStatus.push_back(e.Status);
  }
  formed.Candidates = candidates;
  formed.Multiple = TTesSolutionOptions::getAllowMultIslands();
  formed.Areas = areas_;
  std::unordered_map<const TIsland*, std::int32_t> place;
  for (const TIsland* island = islandHead_; island; island = island->NextIsland) {
    place.emplace(island, static_cast<std::int32_t>(formed.Islands.size()));
    TFormedIslands::TIslandMade m;
    m.SlackBusOrigType = island->SlackBusOrigType;
    m.SlackBus = island->SlackBus;
    m.BusCount = island->BusCount;
    m.Energized = island->Energized;
    m.IslandKey = island->IslandKey;
    m.Buses = island->Buses;
    formed.Islands.push_back(std::move(m));
  }
  formed.BusIsland.reserve(buses_.size());
  formed.BusLabel.reserve(buses_.size());
  const TIsland* previous = nullptr;
  std::int32_t previousPlace = -1;
  for (const TBus* bus : buses_) {
    const TIsland* island = bus->GetIsland();
    if (island != previous) {
      const auto it = place.find(island);
      previousPlace = it == place.end() ? -1 : it->second;
      previous = island;
    }
    formed.BusIsland.push_back(previousPlace);
    formed.BusLabel.push_back(bus->GetIslandLabel());
  }
}

void TPowerSystem::DetermineIslands(bool energise, bool allowNewSlack, TFormedIslands* formed) {
  // The topology is rebuilt here: what changed it is taken into account.
  SetTopologyChanged(false);
  const int n = BusCount();
  // A record serves an energising forming over the case's own bus table only.
  if (formed && (!energise || GetConsolidationState() != 0 || !RemovedBuses().empty())) {
    formed->Clear();
    formed = nullptr;
  }
  // 1. Slack candidates from the user's slack buses.
  const std::vector<TBus*> candidates = SlackCandidates();
  // 2. Loss ratios of the present energised islands.
  struct TLoss {
    TBus* Slack;
    float Ratio;
    float Stored;
  };
  std::vector<TLoss> losses;
  for (const TIsland* island = islandHead_; island; island = island->NextIsland)
    if (island->Energized && island->SlackBus)
      losses.push_back({island->SlackBus, island->LossFraction, island->SavedLossFraction});
  // 3. (Every bus of the table takes its island in the membership walk below, and every
  // bus consolidation took out in step 15, so no walk of the buses clears them first.)
  FreeIslandList(areas_, islandHead_, islandCount_);
  // 4-7. Labels, their spreading over closed branches, the islands and their members (or
  // those of the record of a forming over the same state).
  const bool adopted = formed && AdoptFormedIslands(*formed, candidates);
  if (!adopted) FormIslands(candidates, false);
  if (formed && !adopted) KeepFormedIslands(*formed, candidates);
  islandsFormedEndsBuild_ = branchEndsValid_ ? branchEndsBuilds_ : 0;
  islandsFormedEndsStamp_ = branchEndsStamp_;
  {
    // The network the islands were formed over, for the checks that follow: only from an
    // array of branch ends at the present stamp with no closed branch to a bus outside the
    // table (which the checks would look at).
    TIslandNetwork& network = ThreadIslandNetwork();
    network.Case = nullptr;
    const std::vector<TTRLine*>& list = BranchesInListOrder();
    bool held = islandsFormedEndsBuild_ != 0 && branchEndsStamp_ == TTRLine::EndsStamp() &&
                branchEnds_.size() == list.size();
    network.Status.resize(branchEnds_.size());
    for (std::size_t k = 0; k < branchEnds_.size() && held; ++k) {
      const TBranchEnds& e = branchEnds_[k];
      held = e.Status != KyBranchStatusClosed || (e.From != 0 && e.To != 0);
      network.Status[k] = e.Status;
    }
    if (held) {
      network.Case = this;
      network.FormedBuild = islandsFormedEndsBuild_;
      network.FormedStamp = islandsFormedEndsStamp_;
      network.Table = buses_;
      network.Branches = list;
      network.Stamp = branchEndsStamp_;
      network.Journal = StatusJournalCount();
    }
  }
  // 8. Several slack buses in one island: the larger online capacity stays slack.
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    TIsland* island = bus->GetIsland();
    if (bus->GetBusType() != KyBusTypeSlack || !island || island->SlackBus == bus) continue;
    if (!island->SlackBus) {
      island->SlackBus = bus;
      island->Energized = true;
      island->SlackBusOrigType = bus->GetBusType();
      continue;
    }
    TBus* present = island->SlackBus;
    const auto mwNew = static_cast<float>(bus->SumGenMWMax(false, false));
    const auto mwPresent = static_cast<float>(present->SumGenMWMax(false, false));
    TBus* loser = bus;
    TBus* winner = present;
    if (mwNew > mwPresent) {
      present->SetBusType(island->SlackBusOrigType == KyBusTypeSlack ? KyBusTypeGenerator
                                                                      : island->SlackBusOrigType);
      island->SlackBus = bus;
      island->SlackBusOrigType = bus->GetBusType();
      loser = present;
      winner = bus;
    } else {
      bus->SetBusType(KyBusTypeGenerator);
    }
    AddColoredMessageToLog(Framed("KYS_Log_Userinputspecifiesasaslackbus", loser), kPowerSystemIslandsRed, false);
    AddColoredMessageToLog(WideToUTF8(GetLogText(kPowerSystemIslandsSection, "KYS_Log_Theislandofthisbusalreadyhasaslackat")) +
                               BusName(winner) + ".",
                           kPowerSystemIslandsRed, false);
    AddColoredMessageToLog(Framed("KYS_Log_BuschangedtoaPVbus", loser), kPowerSystemIslandsRed, false);
  }
  // 9. Islands without a slack bus may get one.
  for (TIsland* island = islandHead_; island; island = island->NextIsland)
    if (!island->SlackBus) island->Energized = ChooseIslandSlack(island, allowNewSlack);
  // 11. Area flags and load counts start anew (the energisation reads none of them, so
  // steps 10 and 12 share one walk of the buses: what step 12 reads of a bus is final once
  // step 10 has passed it; the loads are counted in step 13's walk of them, where the
  // same buses are at hand).
  for (TIsland* island = islandHead_; island; island = island->NextIsland) {
    island->SingleArea = true;
    island->SingleSuperArea = true;
    island->ClosedLoadCount = 0;
    island->KeepsLoadCount = true;
  }
  if (energise)
    for (TArea* area : areas_) area->SetEnergized(false);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    TIsland* island = bus->GetIsland();
    // 10. Energisation.
    if (energise) {
      if (island && island->Energized) {
        if (!bus->IsConnected()) bus->SetNewlyEnergized(true);
        bus->SetBusStatus(1);
      } else {
        bus->SetDisconnectedState();
      }
      if (bus->GetNewlyEnergized() && bus->IsConnected() && bus->GetBusE() == 0 && bus->GetBusF() == 0)
        bus->EnergizeBus(0.0, 1.0);
      if (island && island->SlackBus == bus) {
        island->SlackBusOrigType = bus->GetBusType();
        if (island->Energized) bus->SetBusType(KyBusTypeSlack);
      }
      if (bus->IsConnected() && bus->GetArea()) bus->GetArea()->SetEnergized(true);
    }
    // 12. The areas every island spans (the record's lists, when adopted, after step 13's).
    TArea* area = bus->GetArea();
    if (!bus->IsConnected() || !island || !island->Energized || !area) continue;
    if (!adopted) area->SetIslandHasAGC(area->AddIsland(island), false);
    const TArea* slackArea = island->SlackBus ? island->SlackBus->GetArea() : nullptr;
    if (slackArea != area) island->SingleArea = false;
    if (!slackArea || !slackArea->GetSuperArea() || slackArea->GetSuperArea() != area->GetSuperArea())
      island->SingleSuperArea = false;
  }
  // 13. Areas of devices that lie in other areas than their buses.
  auto energisedIsland = [](const TBus* bus) -> TIsland* {
    TIsland* island = bus ? bus->GetIsland() : nullptr;
    return island && island->Energized ? island : nullptr;
  };
  if (adopted) {
    // The record's load counts and area lists (each area's islands in the order the walks
    // below added them).
    std::vector<TIsland*> made;
    made.reserve(formed->Islands.size());
    std::size_t k = 0;
    for (TIsland* island = islandHead_; island; island = island->NextIsland, ++k) {
      island->ClosedLoadCount = formed->Islands[k].ClosedLoadCount;
      made.push_back(island);
    }
    for (std::size_t a = 0; a < areas_.size(); ++a) {
      const std::vector<std::int32_t>& islands = formed->AreaIslands[a];
      for (std::size_t i = 0; i < islands.size(); ++i)
        areas_[a]->SetIslandHasAGC(areas_[a]->AddIsland(made[static_cast<std::size_t>(islands[i])]),
                                   formed->AreaAGC[a][i]);
    }
  } else {
    for (TGen* gen : gens_) {
      TBus* bus = gen->GetBus();
      TArea* area = gen->GetArea();
      TIsland* island = energisedIsland(bus);
      if (gen->GetGenStatus() != 1 || !bus || !bus->GetArea() || !area || !island) continue;
      const int index = area->AddIsland(island);
      if (gen->GetAGC()) area->SetIslandHasAGC(index, true);
    }
    // (With them the in-service loads of every island, step 12's count: a connected bus of an
    // energised island in an area.)
    for (TBus* bus : buses_) {
      TIsland* island = energisedIsland(bus);
      if (!island || !bus->GetArea()) continue;
      const bool counted = bus->IsConnected();
      for (TBusLoad* load : bus->Loads()) {
        if (load->GetLoadStatus() != 1) continue;
        if (counted) ++island->ClosedLoadCount;
        TArea* area = load->GetArea();
        if (!area) continue;
        area->SetIslandHasAGC(area->AddIsland(island), true);
      }
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
        TArea* area = shunt->GetArea();
        if (shunt->GetStatusByte() == 1 && area && area != bus->GetArea()) area->AddIsland(island);
      }
    }
    if (formed) {
      std::unordered_map<const TIsland*, std::int32_t> place;
      std::size_t k = 0;
      for (const TIsland* island = islandHead_; island; island = island->NextIsland, ++k) {
        place.emplace(island, static_cast<std::int32_t>(k));
        formed->Islands[k].ClosedLoadCount = island->ClosedLoadCount;
      }
      formed->AreaIslands.resize(areas_.size());
      formed->AreaAGC.resize(areas_.size());
      bool whole = true;
      for (std::size_t a = 0; a < areas_.size(); ++a) {
        for (const TIsland* island : areas_[a]->GetIslands()) formed->AreaIslands[a].push_back(place.at(island));
        formed->AreaAGC[a] = areas_[a]->GetIslandAGCFlags();
        whole = whole && formed->AreaAGC[a].size() == formed->AreaIslands[a].size();
      }
      formed->Held = whole;
      formed->LoadsHeld = whole;
    }
  }
  // 14.
  for (TArea* area : areas_) area->SetIslandsKnown(true);
  // 15. Buses consolidation took out follow their representative.
  NoteBusIslandWrite();
  for (TBus* bus : RemovedBuses()) {
    TBus* rep = bus->GetRepresentativeBus();
    if (rep && rep != bus) {
      bus->SetIsland(rep->GetIsland());
      bus->SetIslandLabel(rep->GetIslandLabel());
    } else {
      bus->SetIsland(nullptr);
      bus->SetIslandLabel(-1);
    }
  }
  // 16. DC groups of energised islands.
  {
    std::int32_t group = 0;
    int energised = 0;
    for (TIsland* island = islandHead_; island; island = island->NextIsland) {
      island->DCGroup = island->Energized ? group++ : -1;
      if (island->Energized) ++energised;
    }
    if (energised > 1) {
      const std::vector<std::vector<TBus*>> links = CollectDCLinks(true);
      for (bool changed = true; changed;) {
        changed = false;
        for (const std::vector<TBus*>& link : links) {
          if (link.size() < 2) continue;
          TIsland* first = energisedIsland(link.front());
          for (std::size_t k = 1; k < link.size(); ++k) {
            TIsland* other = energisedIsland(link[k]);
            if (!first || !other || first->DCGroup == other->DCGroup) continue;
            const std::int32_t larger = std::max(first->DCGroup, other->DCGroup);
            first->DCGroup = other->DCGroup = larger;
            changed = true;
          }
        }
      }
    }
  }
  // 17.
  CheckIslandControl();
  // 18. An area on area-slack control whose slack lies in a system slack's island goes off AGC.
  const std::int32_t agcColor = TTesSolutionOptions::getLogColorLogging(0);
  for (TBus* c : candidates) {
    TArea* area = c->GetArea();
    if (!area || area->GetAGCStatus() != KyAGCAreaSlack || !area->GetSlackBus() ||
        area->GetSlackBus()->GetIsland() != c->GetIsland())
      continue;
    const std::string key = "KYS_Log_AreaissettoAreaSlackcontrolbutalreadyhasapredefine";
    AddColoredMessageToLog(Piece(key, ":1") + area->GetDescription(0, false) + Piece(key, ":2"), agcColor,
                           false);
    AddColoredMessageToLog(WideToUTF8(GetLogText(kPowerSystemIslandsSection, "KYS_Log_SettingcontroltoOffAGCtoallowonlycontrolbythesyste")),
                           agcColor, false);
    area->SetAGCStatus(KyAGCOff);
  }
  // 19. (The interface list is renumbered by its own owner.) Numbers already given in list
  // order since the list last changed stand as they are.
  if (!branchesNumbered_) NumberBranches();
  // 20.
  for (const TLoss& loss : losses)
    if (TIsland* island = loss.Slack->GetIsland(); island && island->SlackBus == loss.Slack) {
      island->LossFraction = loss.Ratio;
      island->SavedLossFraction = loss.Stored;
    }
  // 21.
  MarkRadialPhaseShifters();
  if (TIslandNetwork& network = ThreadIslandNetwork(); network.Case == this) {
    network.Head = islandHead_;
    network.Count = islandCount_;
  }
}

void TPowerSystem::DetermineConsolidatedIslands(bool allowNewSlack) {
  const std::vector<TBus*> candidates = SlackCandidates();
  ClearIslands();
  FormIslands(candidates, true);
  for (TIsland* island = islandHead_; island; island = island->NextIsland)
    if (!island->SlackBus) island->Energized = ChooseIslandSlack(island, allowNewSlack);
  for (int i = 1; i <= BusCount(); ++i) {
    TBus* bus = GetBus(i);
    bus->SetBusStatus(bus->GetIsland() && bus->GetIsland()->Energized ? 1 : 0);
  }
}

// =======================================================================================
// Validation

bool TPowerSystem::IslandsStandAsFormed() const {
  if (islandsFormedEndsBuild_ == 0 || removedBranchHeads_[0] || removedBranchHeads_[1]) return false;
  // The connection lists the check would walk are those of the branch list, made at the
  // stamp the islands were formed at and not written since.
  if (!connectionsOfList_ || connectionsBuiltStamp_ != TBus::ConnectionsStamp() ||
      connectionsEndsStamp_ != islandsFormedEndsStamp_)
    return false;
  const std::vector<TBranchEnds>& ends = BranchEndsInListOrder();
  if (!branchEndsValid_ || branchEndsBuilds_ != islandsFormedEndsBuild_ || branchEndsStamp_ != islandsFormedEndsStamp_)
    return false;
  // A closed branch to a bus outside the table joins nothing when the islands are formed,
  // but the check looks at the islands of both its ends.
  for (const TBranchEnds& e : ends)
    if (e.Status == KyBranchStatusClosed && (e.From == 0 || e.To == 0)) return false;
  for (const TIsland* island = islandHead_; island; island = island->NextIsland)
    if (island->Energized && island->SlackBus && island->SlackBus->GetIsland() != island) return false;
  return true;
}

bool TPowerSystem::ValidateIslandSlacks() {
  bool redo = false;
  // 1. (Interface marks are cleared by their own owner.)
  if (bpMatrix_) bpMatrix_->ClearFactored();
  // 2.
  for (TIsland* island = islandHead_; island; island = island->NextIsland) {
    if (island->Energized && island->ClosedLoadCount <= 0 && !IsIslandDCLinked(island)) redo = true;
    TBus* slack = island->SlackBus;
    if (!slack || !SlackLost(*slack)) continue;
    if (slack->GetBusType() == KyBusTypeSlack) slack->SetBusType(KyBusTypeLoad);
    island->SlackBus = nullptr;
    redo = true;
  }
  // 3. User slack buses that have generation again.
  const std::vector<TBus*>& users = SlackBuses();
  for (TBus* bus : users) {
    if (!SlackRegained(*bus)) continue;
    redo = true;
    bus->SetBusType(KyBusTypeSlack);
    const TIsland* island = bus->GetIsland();
    if (GetKyLogSink() && island && island->SlackBus &&
        std::find(users.begin(), users.end(), island->SlackBus) == users.end()) {
      AddColoredMessageToLog(Framed("KYS_Log_Buswaspreviouslydefinedasaslackbusbutlostgeneratio", bus), kPowerSystemIslandsRed, false);
      AddColoredMessageToLog(Framed("KYS_Log_Generationhasbeenrestoredsobuschangedbacktoaslackb", bus), kPowerSystemIslandsRed, false);
    }
  }
  // Islands that stand as they were formed answer steps 4 and 6 at once: no closed branch
  // joins two of them, and the walk from each energised island's slack reaches exactly its
  // own buses (the walk crosses what the forming joined, DC links neither).
  // Islands whose network changed since only in the statuses of the branches the journal
  // names stand when every branch closed since joins two buses of one island and the two
  // ends of every branch opened since are still joined: the connected sets are the same.
  // An opened branch whose two ends are no longer joined has cut an energised island in two:
  // the walk from its slack would miss the buses on the far side, so the islands are formed
  // again without that walk.
  enum class TStanding { Unknown, Stand, Split };
  auto standDespiteStatusChanges = [this]() {
    TIslandNetwork& network = ThreadIslandNetwork();
    if (network.Case != this || islandsFormedEndsBuild_ != network.FormedBuild ||
        islandsFormedEndsStamp_ != network.FormedStamp || islandHead_ != network.Head ||
        islandCount_ != network.Count || !ConnectionsAndNumbersFollowList())
      return TStanding::Unknown;
    const std::uint64_t steps = TTRLine::EndsStamp() - network.Stamp;
    const std::uint64_t journal = StatusJournalCount();
    if (steps != journal - network.Journal || steps > kStatusJournalSize) return TStanding::Unknown;
    if (buses_ != network.Table) return TStanding::Unknown;
    const std::vector<TTRLine*>& list = BranchesInListOrder();
    if (list != network.Branches) return TStanding::Unknown;
    // Every change is of a branch of this list, found at its place before it is read.
    for (std::uint64_t k = network.Journal; k < journal; ++k) {
      const TStatusJournalEntry& e = StatusJournalEntry(k);
      if (!BranchStandsAt(e.Branch, e.ListNumber)) return TStanding::Unknown;
    }
    const int n = BusCount();
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
    for (std::uint64_t k = network.Journal; k < journal; ++k) {
      const auto at = static_cast<std::size_t>(StatusJournalEntry(k).ListNumber) - 1;
      const TTRLine* b = list[at];
      const bool was = network.Status[at] == KyBranchStatusClosed;
      const bool is = b->GetStatusByte() == KyBranchStatusClosed;
      if (was == is) continue;
      const TBus* from = b->GetFromBus();
      const TBus* to = b->GetToBus();
      if (!InTable(*this, from) || !InTable(*this, to)) {
        if (is) return TStanding::Unknown;
        continue;
      }
      if (is && from->GetIsland() != to->GetIsland()) return TStanding::Unknown;
      if (!is) opened.emplace_back(from->GetTableIndex(), to->GetTableIndex());
    }
    for (const TIsland* island = islandHead_; island; island = island->NextIsland)
      if (island->Energized && island->SlackBus && island->SlackBus->GetIsland() != island) return TStanding::Unknown;
    // The two ends of each opened branch still joined over closed branches: a search from
    // each end, the smaller front a step at a time, until they meet or one runs out.
    if (network.FromSide.size() != static_cast<std::size_t>(n) + 1 || network.Search > 0xFFFFFFF0U) {
      network.FromSide.assign(static_cast<std::size_t>(n) + 1, 0);
      network.ToSide.assign(static_cast<std::size_t>(n) + 1, 0);
      network.Search = 0;
    }
    for (const auto& [a, z] : opened) {
      if (a == z) continue;
      const std::uint32_t search = ++network.Search;
      network.FromQueue.assign(1, a);
      network.ToQueue.assign(1, z);
      network.FromSide[static_cast<std::size_t>(a)] = search;
      network.ToSide[static_cast<std::size_t>(z)] = search;
      std::size_t fromHead = 0;
      std::size_t toHead = 0;
      bool met = false;
      while (!met && fromHead < network.FromQueue.size() && toHead < network.ToQueue.size()) {
        const bool fromSide = network.FromQueue.size() - fromHead <= network.ToQueue.size() - toHead;
        std::vector<std::int32_t>& queue = fromSide ? network.FromQueue : network.ToQueue;
        std::size_t& head = fromSide ? fromHead : toHead;
        std::vector<std::uint32_t>& own = fromSide ? network.FromSide : network.ToSide;
        const std::vector<std::uint32_t>& other = fromSide ? network.ToSide : network.FromSide;
        const TBus* bus = GetBus(queue[head++]);
        for (const TConnection& c : bus->Connections()) {
          const TTRLine* branch = c.GetBranch();
          if (!branch || !branch->IsClosed() || !InTable(*this, c.FarBus)) continue;
          const auto far = static_cast<std::size_t>(c.FarBus->GetTableIndex());
          if (other[far] == search) {
            met = true;
            break;
          }
          if (own[far] != search) {
            own[far] = search;
            queue.push_back(static_cast<std::int32_t>(far));
          }
        }
      }
      if (!met) {
        const TIsland* island = GetBus(a)->GetIsland();
        return island && island->Energized && island == GetBus(z)->GetIsland() ? TStanding::Split
                                                                                : TStanding::Unknown;
      }
    }
    // The present network joins the same sets: later checks start from it.
    for (std::uint64_t k = network.Journal; k < journal; ++k) {
      const auto at = static_cast<std::size_t>(StatusJournalEntry(k).ListNumber) - 1;
      network.Status[at] = list[at]->GetStatusByte();
    }
    network.Stamp = network.Stamp + steps;
    network.Journal = journal;
    return TStanding::Stand;
  };
  const TStanding standing = redo ? TStanding::Unknown : standDespiteStatusChanges();
  if (standing == TStanding::Split) return true;
  if (!redo && (standing == TStanding::Stand || IslandsStandAsFormed())) {
    if (!branchesNumbered_) NumberBranches();
    for (const TIsland* island = islandHead_; island; island = island->NextIsland)
      if (island->Energized && !InTable(*this, island->SlackBus)) return true;
    for (int i = 1; i <= BusCount(); ++i)
      if (!GetBus(i)->GetIsland()) return true;
    return FinishIslandSlackCheck(*this, TransformersInListOrder());
  }
  // 4. A closed branch between two islands, and 5. the branches numbered, in one walk of
  // the list (once one such branch is found the rest are only numbered). The same walk
  // shows each branch to the memo of a walk from the slacks and gathers the
  // transformers for step 9.
  TIslandReachMemo& memo = ThreadIslandReachMemo();
  memo.Begin(*this);
  std::vector<TTRLine*> transformers;
  std::int32_t listNumber = 0;
  for (TTRLine* b : BranchesInListOrder()) {
    memo.Compare(static_cast<std::size_t>(listNumber), *b);
    b->SetListNumber(++listNumber);
    if (b->XFData()) transformers.push_back(b);
    if (!redo && b->IsClosed() && b->GetFromBus() && b->GetToBus() &&
        b->GetFromBus()->GetIsland() != b->GetToBus()->GetIsland())
      redo = true;
  }
  branchesNumbered_ = true;
  if (redo) return true;
  // 6. Every bus of an energised island is reached from its slack: the memo's marks when
  // the network cannot have changed what each slack reaches, else a walk from each slack.
  // An energised island without a slack, or whose slack has left the bus table, is formed
  // again.
  for (const TIsland* island = islandHead_; island; island = island->NextIsland)
    if (island->Energized && !InTable(*this, island->SlackBus)) return true;
  const int n = BusCount();
  const std::vector<std::int32_t>* kept = memo.MarksFor(*this);
  // A bus the memo knows a walk would reach from no slack, in no island or an energised one,
  // fails the check below: the islands are formed again.
  if (!kept && memo.CutOffBus() > 0) {
    const TIsland* cutOffIsland = GetBus(memo.CutOffBus())->GetIsland();
    if (!cutOffIsland || cutOffIsland->Energized) return true;
  }
  std::vector<std::int32_t> walked;
  std::vector<TIslandReachMemo::TCrossing> crossings;
  // The memo keeps only walks whose slacks were each reached first by their own walk.
  bool memorable = true;
  if (!kept) {
    walked.assign(static_cast<std::size_t>(n) + 1, 0);
    // About two crossings a branch: each closed one is crossed once from each end.
    crossings.reserve(2 * static_cast<std::size_t>(listNumber));
    std::vector<TBus*> queue;
    for (const TIsland* island = islandHead_; island; island = island->NextIsland) {
      if (!island->Energized) continue;
      const std::int32_t number = island->SlackBus->GetBusNum();
      queue.assign(1, island->SlackBus);
      std::int32_t& own = walked[static_cast<std::size_t>(island->SlackBus->GetTableIndex())];
      memorable = memorable && own == 0;
      own = -1;
      for (std::size_t head = 0; head < queue.size(); ++head) {
        TBus* bus = queue[head];
        const std::int32_t near = bus->GetTableIndex();
        walked[static_cast<std::size_t>(near)] = number;
        for (const TConnection& c : bus->Connections()) {
          const TTRLine* branch = c.GetBranch();
          if (!branch || !branch->IsClosed() || !InTable(*this, c.FarBus)) continue;
          const std::int32_t far = c.FarBus->GetTableIndex();
          crossings.push_back({near, far, branch->GetListNumber() - 1});
          std::int32_t& m = walked[static_cast<std::size_t>(far)];
          if (m == 0) {
            m = -1;
            queue.push_back(c.FarBus);
          }
        }
      }
    }
  }
  const std::vector<std::int32_t>& marks = kept ? *kept : walked;
  for (int i = 1; i <= n; ++i) {
    const TIsland* island = GetBus(i)->GetIsland();
    if (!island) return true;
    if (island->Energized && marks[static_cast<std::size_t>(i)] != island->SlackBus->GetBusNum()) return true;
  }
  if (!kept) {
    if (memorable)
      memo.Take(*this, std::move(walked), std::move(crossings));
    else
      memo.Clear();
  }
  return FinishIslandSlackCheck(*this, transformers);
}

namespace {

bool FinishIslandSlackCheck(const TPowerSystem& ps, const std::vector<TTRLine*>& transformers) {
  // 7.
  for (const TArea* area : ps.Areas())
    if (!area->GetIslandsKnown()) return true;
  // 8. The AGC generators of an area lie in one island.
  std::unordered_map<const TArea*, std::int32_t> probe;
  for (const TGen* gen : ps.Gens()) {
    const TBus* bus = gen->GetBus();
    const TArea* area = gen->GetArea();
    if (!bus || !bus->IsConnected() || !area || gen->GetGenStatus() != 1 || !gen->GetAGC()) continue;
    auto [it, inserted] = probe.emplace(area, bus->GetIslandLabel());
    if (!inserted && it->second != bus->GetIslandLabel()) return true;
  }
  // 9.
  MarkRadialAmong(ps, transformers);
  return false;
}

}  // namespace

// =======================================================================================
// Radial phase shifters

namespace {

// Freezes the control of each phase shifter among the transformers that is radial (its two
// ends meet by no other closed path) and frees every other transformer's.
void MarkRadialAmong(const TPowerSystem& ps, const std::vector<TTRLine*>& transformers) {
  const int n = ps.BusCount();
  std::vector<std::int32_t> mark(static_cast<std::size_t>(n) + 1, 0);
  auto markOf = [&](const TBus* bus) -> std::int32_t* {
    return InTable(ps, bus) ? &mark[static_cast<std::size_t>(bus->GetTableIndex())] : nullptr;
  };
  std::int32_t i = 1;
  std::vector<TBus*> a;
  std::vector<TBus*> b;
  for (TTRLine* branch : transformers) {
    TXFormer* xf = branch->XFData();
    bool radial = false;
    if (branch->GetXFType() == KyXFTypePhase && branch->IsClosed() && markOf(branch->GetFromBus()) &&
        markOf(branch->GetToBus())) {
      bool met = false;
      a.assign(1, branch->GetFromBus());
      b.assign(1, branch->GetToBus());
      *markOf(branch->GetFromBus()) = i;
      *markOf(branch->GetToBus()) = i + 1;
      // Expands one bus of a side: its own mark, the other side's mark. The shifter itself
      // is passed over as an open branch would be: its status is not touched, so that the
      // case's array of branch ends, which follows every change of a status, holds.
      auto expand = [&](std::vector<TBus*>& queue, std::size_t& head, std::int32_t own, std::int32_t other) {
        TBus* bus = queue[head++];
        for (const TConnection& c : bus->Connections()) {
          const TTRLine* next = c.GetBranch();
          std::int32_t* m = markOf(c.FarBus);
          if (!next || next == branch || !next->IsClosed() || !m) continue;
          if (*m == other) return true;
          if (*m < i) {
            *m = own;
            queue.push_back(c.FarBus);
          }
        }
        return false;
      };
      std::size_t headA = 0;
      std::size_t headB = 0;
      while (!met && headA < a.size() && headB < b.size()) {
        met = expand(a, headA, i, i + 1);
        if (!met && headA < a.size()) met = expand(b, headB, i + 1, i);
      }
      radial = !met;
      i += 2;
    }
    xf->SetControlFrozen(radial);
  }
}

}  // namespace

void TPowerSystem::MarkRadialPhaseShifters() { MarkRadialAmong(*this, TransformersInListOrder()); }

}  // namespace ky
