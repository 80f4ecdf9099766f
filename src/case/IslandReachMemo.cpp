// The memo of a walk of the islands from their slack buses (see IslandReachMemo.h).
#include "case/IslandReachMemo.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Island.h"

namespace ky {

void TIslandReachMemo::Clear() {
  held_ = false;
  usable_ = false;
  sameNetwork_ = false;
  table_.clear();
  branches_.clear();
  marks_.clear();
  crossings_.clear();
  bridgesFound_ = false;
  entered_.clear();
  lastBelow_.clear();
  opened_.clear();
  closed_.clear();
}

void TIslandReachMemo::Take(const TPowerSystem& ps, std::vector<std::int32_t> marks,
                            std::vector<TCrossing> crossings) {
  // The held walk stays when the network just compared has the same buses and branches and the new
  // walk crossed no more than the held one, so the walk of an outage does not displace a fuller
  // one. The size is kept in crossingCount_ because FindBridges empties crossings_.
  if (held_ && sameNetwork_ && compared_ == branches_.size() && crossings.size() <= crossingCount_) return;
  Clear();
  const int n = ps.BusCount();
  // Marks are indexed by table index, which starts at 1, so slot 0 is spare. Leaving here keeps
  // the memo empty, and Begin then answers false.
  if (marks.size() != static_cast<std::size_t>(n) + 1) return;
  table_.assign(static_cast<std::size_t>(n) + 1, nullptr);
  for (int i = 1; i <= n; ++i) table_[static_cast<std::size_t>(i)] = ps.GetBus(i);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    branches_.push_back({b, b->GetFromBus(), b->GetToBus(), b->IsClosed(), 0});
  // Every crossing is a closed branch of the list between the two buses it joins.
  for (const TCrossing& c : crossings) {
    if (c.Near < 1 || c.Near > n || c.Far < 1 || c.Far > n || c.Branch < 0 ||
        static_cast<std::size_t>(c.Branch) >= branches_.size()) {
      Clear();
      return;
    }
    const TBranchEnds& e = branches_[static_cast<std::size_t>(c.Branch)];
    const TBus* near = table_[static_cast<std::size_t>(c.Near)];
    const TBus* far = table_[static_cast<std::size_t>(c.Far)];
    if (!e.Closed || !((e.From == near && e.To == far) || (e.From == far && e.To == near))) {
      Clear();
      return;
    }
  }
  marks_ = std::move(marks);
  crossingCount_ = crossings.size();
  crossings_ = std::move(crossings);
  held_ = true;
}

// The bridges of the walked network: iterative depth-first search with low points over the
// crossings, each branch one edge however many run in parallel.
void TIslandReachMemo::FindBridges() {
  bridgesFound_ = true;
  // The crossings are used up here; bridgesFound_ keeps the search from running again until Clear.
  const std::vector<TCrossing> crossings = std::move(crossings_);
  crossings_.clear();
  const std::size_t n = table_.size();
  std::vector<std::int32_t> start(n + 1, 0);
  for (const TCrossing& c : crossings) ++start[static_cast<std::size_t>(c.Near) + 1];
  // After the running sum, the crossings of bus i lie in adjacent from start[i] up to start[i +
  // 1]. With two crossings at bus 1 and one at bus 2, start[1] = 0, start[2] = 2 and start[3] = 3.
  for (std::size_t i = 1; i <= n; ++i) start[i] += start[i - 1];
  std::vector<TCrossing> adjacent(crossings.size());
  {
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (const TCrossing& c : crossings) adjacent[static_cast<std::size_t>(fill[static_cast<std::size_t>(c.Near)]++)] = c;
  }
  std::vector<std::int32_t>& order = entered_;
  order.assign(n, 0);
  lastBelow_.assign(n, 0);
  std::vector<std::int32_t> low(n, 0);
  struct TFrame {
    std::int32_t Bus;
    std::int32_t ViaBranch;
    std::int32_t Next;
  };
  std::vector<TFrame> stack;
  std::int32_t counter = 0;
  for (std::size_t root = 1; root < n; ++root) {
    if (order[root] != 0 || start[root] == start[root + 1]) continue;
    order[root] = low[root] = ++counter;
    stack.push_back({static_cast<std::int32_t>(root), -1, start[root]});
    while (!stack.empty()) {
      TFrame& top = stack.back();
      const auto u = static_cast<std::size_t>(top.Bus);
      if (top.Next < start[u + 1]) {
        const TCrossing& c = adjacent[static_cast<std::size_t>(top.Next++)];
        // Skips the branch the bus was entered by, not the bus it came from: a second, parallel
        // branch back to the parent still lowers the low point, so neither of the two counts as a
        // bridge.
        if (c.Branch == top.ViaBranch) continue;
        const auto v = static_cast<std::size_t>(c.Far);
        if (order[v] == 0) {
          order[v] = low[v] = ++counter;
          // The push may move the stack's storage, so top must not be used after it.
          stack.push_back({c.Far, c.Branch, start[v]});
        } else {
          low[u] = std::min(low[u], order[v]);
        }
        continue;
      }
      const std::int32_t via = top.ViaBranch;
      // Buses entered under u hold consecutive numbers, so u entered as 4 with 5 and 6 below it
      // gets 6 here. Below relies on this range.
      lastBelow_[u] = counter;
      stack.pop_back();
      // The root was entered by no branch (-1), so it must leave before via is used as an index.
      if (stack.empty()) break;
      const auto parent = static_cast<std::size_t>(stack.back().Bus);
      low[parent] = std::min(low[parent], low[u]);
      // Nothing under u reaches the parent or higher except by this branch. In a chain entered 1,
      // 2, 3 the last bus has low 3 > 2, a bridge; closing it into a triangle lowers that to 1,
      // and no branch is one. CutOff 0 means no bridge.
      if (low[u] > order[parent]) branches_[static_cast<std::size_t>(via)].CutOff = static_cast<std::int32_t>(u);
    }
  }
}

// Starts one comparison: after true, Compare takes each branch in list order from position 0, and
// MarksFor then gives the answer. The bus table must hold the same objects in the same places,
// since marks and entry numbers go by table index.
bool TIslandReachMemo::Begin(const TPowerSystem& ps) {
  usable_ = false;
  sameNetwork_ = false;
  compared_ = 0;
  opened_.clear();
  closed_.clear();
  if (!held_ || table_.size() != static_cast<std::size_t>(ps.BusCount()) + 1) return false;
  for (std::size_t i = 1; i < table_.size(); ++i)
    if (table_[i] != ps.GetBus(static_cast<int>(i))) return false;
  usable_ = true;
  sameNetwork_ = true;
  return true;
}

void TIslandReachMemo::Compare(std::size_t position, const TTRLine& branch) {
  if (!sameNetwork_) return;
  if (position != compared_ || position >= branches_.size()) {
    usable_ = sameNetwork_ = false;
    return;
  }
  ++compared_;
  const TBranchEnds& e = branches_[position];
  // A match also shows that the held bus pointers are those of a live branch, which MarksFor needs
  // before it follows them.
  if (e.Branch != &branch || e.From != branch.GetFromBus() || e.To != branch.GetToBus()) {
    usable_ = sameNetwork_ = false;
    return;
  }
  const bool closed = branch.IsClosed();
  if (closed == e.Closed) return;
  // Any number of closings is recorded, but a second opening ends the use of the marks: two
  // branches that are no bridges singly can still split the network together. sameNetwork_ stays
  // true, so Take can keep the held walk.
  if (closed)
    closed_.push_back(position);
  else if (opened_.empty())
    opened_.push_back(position);
  else
    usable_ = false;
}

// Needs the entry numbers of FindBridges and a bus that is in the table.
bool TIslandReachMemo::Below(const TBus* bus, std::int32_t cutOff) const {
  const std::int32_t entered = entered_[static_cast<std::size_t>(bus->GetTableIndex())];
  const auto at = static_cast<std::size_t>(cutOff);
  return entered >= entered_[at] && entered <= lastBelow_[at];
}

// Whether the bus is in the table, and then its mark.
bool TIslandReachMemo::Marked(const TPowerSystem& ps, const TBus* bus, std::int32_t& mark) const {
  if (!bus || bus->GetTableIndex() < 1 || ps.GetBus(bus->GetTableIndex()) != bus) return false;
  mark = marks_[static_cast<std::size_t>(bus->GetTableIndex())];
  return true;
}

const std::vector<std::int32_t>* TIslandReachMemo::MarksFor(const TPowerSystem& ps) {
  cutOff_ = 0;
  if (!usable_ || compared_ != branches_.size()) return nullptr;
  // One answer for each Begin; a second call gets null.
  usable_ = false;
  std::int32_t from = 0;
  std::int32_t to = 0;
  for (const std::size_t k : closed_) {
    const TBranchEnds& e = branches_[k];
    // A closing between differently marked buses changes what the slacks reach, so the old marks
    // no longer hold.
    if (Marked(ps, e.From, from) && Marked(ps, e.To, to) && from != to) return nullptr;
  }
  // The opened branch: no bridge, or some branch closed since joins the two pieces.
  if (!opened_.empty() && !bridgesFound_) FindBridges();
  for (const std::size_t k : opened_) {
    const std::int32_t cutOff = branches_[k].CutOff;
    if (cutOff == 0) continue;
    const bool joined = std::any_of(closed_.begin(), closed_.end(), [&](std::size_t c) {
      const TBranchEnds& e = branches_[c];
      // The first loop has already ruled out differing marks, so testing one end places both in
      // the bridge's piece. The closing bridges the gap when exactly one end lies below the cut.
      return Marked(ps, e.From, from) && Marked(ps, e.To, to) && from == marks_[static_cast<std::size_t>(cutOff)] &&
             Below(e.From, cutOff) != Below(e.To, cutOff);
    });
    if (!joined) {
      // With nothing closed since, the side of the bridge away from its piece's slack is
      // reached from no slack: the piece below the bridge, or the rest when the slack is in it.
      if (closed_.empty() && opened_.size() == 1 && SlacksHoldTheirOwnMarks(ps)) {
        const TBus* slack = SlackMarking(ps, marks_[static_cast<std::size_t>(cutOff)]);
        const TBranchEnds& e = branches_[k];
        const TBus* above = Below(e.From, cutOff) ? e.To : e.From;
        // For a bridge from bus 5 to bus 8 with 8 below, a slack below gives 5 and a slack above
        // gives 8: a bus on the side that lost its slack.
        if (slack && above) cutOff_ = Below(slack, cutOff) ? above->GetTableIndex() : cutOff;
      }
      return nullptr;
    }
  }
  // Marks are slack bus numbers, so a slack that moved or was renumbered makes them stale even
  // when the branches agree.
  if (!SlacksHoldTheirOwnMarks(ps)) return nullptr;
  ++uses_;
  // Points into the memo, so the marks last until Clear or a Take that replaces them.
  return &marks_;
}

bool TIslandReachMemo::SlacksHoldTheirOwnMarks(const TPowerSystem& ps) const {
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) {
    // Islands without energisation or a slack bus have no say in the check.
    if (!island->Energized || !island->SlackBus) continue;
    std::int32_t own = 0;
    if (!Marked(ps, island->SlackBus, own) || own != island->SlackBus->GetBusNum()) return false;
  }
  return true;
}

const TBus* TIslandReachMemo::SlackMarking(const TPowerSystem& ps, std::int32_t mark) const {
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland)
    if (island->Energized && island->SlackBus && island->SlackBus->GetBusNum() == mark) return island->SlackBus;
  return nullptr;
}

TIslandReachMemo& ThreadIslandReachMemo() {
  // Each thread has its own memo, which needs no lock and outlives single walks; Begin therefore
  // checks it against the case at hand.
  thread_local TIslandReachMemo memo;
  return memo;
}

}  // namespace ky
