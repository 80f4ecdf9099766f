/*
 * Turns a place into its buses, the chosen branches into positive weights, and both into shortest
 * distances with Dijkstra's method. ComputePathDistances is the core: it calls ComputeWeights,
 * builds a neighbour table by bus position and leaves its result in the object's distances, which
 * DistanceOf reads. PopulateDistanceField and FindShortestPath each run it first with -1 for
 * unreached buses, then write the distances to a bus field or step from the end place towards
 * distance 0. Bus positions count from 1, so the arrays leave index 0 unused.
 */
#include "case/PathDistances.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/IndexCast.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

namespace {

// Atomic, so the look-up can be exchanged while another thread loads it. Users load it once into a
// local, so the pointer they test is the one they call.
std::atomic<TBranchFilterResolver> gResolver{nullptr};

std::string PathDistancesUpper(std::string_view text) { return AsciiUpperText(TrimBlankView(text)); }

}  // namespace

TBranchFilterResolver SetBranchFilterResolver(TBranchFilterResolver resolver) { return gResolver.exchange(resolver); }

// A bus can occur twice, for instance through two members of a group. As a start bus this does no
// harm, since it gets distance 0 both times.
std::vector<TBus*> BusesOfPlace(const TKyObject* place) {
  if (!place) return {};
  if (const auto* bus = dynamic_cast<const TBus*>(place)) return {const_cast<TBus*>(bus)};
  if (const auto* group = dynamic_cast<const TBusGroup*>(place)) return group->GetBusList();
  if (const auto* super = dynamic_cast<const TSuperArea*>(place)) {
    std::vector<TBus*> buses;
    for (const TSuperAreaArea& member : super->Members())
      if (member.Area) {
        const std::vector<TBus*> list = member.Area->GetBusList();
        buses.insert(buses.end(), list.begin(), list.end());
      }
    return buses;
  }
  if (const auto* group = dynamic_cast<const TInjectionGroup*>(place)) return group->GetDeviceBuses();
  return {};
}

bool TDetermineBaseClass::ComputeWeights(TPowerSystem& ps, std::vector<TWeightedBranch>& branches,
                                         std::string& errorText) const {
  const std::string lines = PathDistancesUpper(LinesToProcess);
  const TKyObject* filter = nullptr;
  // Keywords are compared in upper case without outer blanks, while a filter name goes to the
  // resolver in its own case. Without a resolver every such name fails.
  if (lines != "ALL" && lines != "CLOSED" && lines != "SELECTED") {
    const TBranchFilterResolver resolver = gResolver.load();
    filter = resolver ? resolver(ps, TrimBlankView(LinesToProcess)) : nullptr;
    if (!filter) {
      errorText = "Filtername \"" + std::string(TrimBlankView(LinesToProcess)) + "\" could not be found for objecttype \"" +
                  TTRLine::StaticClass().objectName() + "\".";
      return false;
    }
  }
  branches.clear();
  const int n = ps.BusCount();
  double smallest = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    bool processed = lines == "ALL" || (lines == "CLOSED" && b->IsClosed()) || (lines == "SELECTED" && b->GetSelected());
    if (filter) processed = TKyGenericDataModel::PassesFilterKind(*b, KyFilterKindFilter, filter);
    if (!processed) continue;
    double w = 0;
    bool valid = true;
    switch (DistanceMeasure) {
      case KyDistanceByX: w = b->GetX(); break;
      case KyDistanceByZ: w = std::hypot(b->GetR(), b->GetX()); break;
      case KyDistanceByLength: w = b->GetLength(); break;
      case KyDistanceByNodes: w = 1; break;
      // Any measure other than the four above reads the chosen branch field, and valid reports
      // whether a value was there.
      default: w = static_cast<double>(b->SGGetValue(BranchFieldType, BranchFieldLocation, 0, valid)); break;
    }
    // A weight that is not positive (or missing) becomes a tenth of the smallest positive one.
    if (!valid || !std::isfinite(w) || w < 0) w = 0;
    // Zero marks a weight still to be replaced, so it never counts as the smallest. Weights of
    // 0.2, 0.05 and 0 give a smallest of 0.05, and the third becomes 0.005.
    if (w > 0 && (smallest == 0 || w < smallest)) smallest = w;
    const int from = b->GetFromBus() ? b->GetFromBus()->GetTableIndex() : 0;
    const int to = b->GetToBus() ? b->GetToBus()->GetTableIndex() : 0;
    // The positions later index arrays of n + 1 entries, so both ends must lie within the table. A
    // branch from a bus to itself cannot shorten a path and is dropped.
    if (from >= 1 && from <= n && to >= 1 && to <= n && from != to) branches.push_back({from, to, w});
  }
  if (smallest == 0) {
    // Without a positive weight no branch carries a distance.
    branches.clear();
    return true;
  }
  for (TWeightedBranch& b : branches)
    if (b.Weight == 0) b.Weight = smallest / 10;
  return true;
}

bool TDetermineBaseClass::ComputePathDistances(TPowerSystem& ps, std::string& errorText, double unreached) {
  unreached_ = unreached;
  const int n = ps.BusCount();
  // Set before the weights are computed, so after a failure every bus reads as unreached rather
  // than keeping an earlier result.
  distances_.assign(U(n) + 1, unreached);
  std::vector<TWeightedBranch> branches;
  if (!ComputeWeights(ps, branches, errorText)) return false;
  // The processed branches as an adjacency list by bus position.
  std::vector<std::int32_t> start(U(n) + 2, 0);
  // Each branch counts at both ends, one index further on, so that the running sums give where
  // each bus's entries begin. With 3 buses and the branches 1-2 and 2-3, start becomes 0, 0, 1, 3,
  // 4: bus 2 owns entries 1 and 2.
  for (const TWeightedBranch& b : branches) {
    ++start[U(b.From) + 1];
    ++start[U(b.To) + 1];
  }
  for (int i = 1; i <= n + 1; ++i) start[U(i)] += start[U(i) - 1];
  std::vector<std::int32_t> neighbour(U(start[U(n) + 1]));
  std::vector<double> weight(neighbour.size());
  // A separate cursor for each bus, because start must keep its values for the search below.
  std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
  for (const TWeightedBranch& b : branches) {
    neighbour[U(fill[U(b.From)])] = b.To;
    // The cursor moves on only here, after the neighbour has been stored at the same index.
    weight[U(fill[U(b.From)]++)] = b.Weight;
    neighbour[U(fill[U(b.To)])] = b.From;
    weight[U(fill[U(b.To)]++)] = b.Weight;
  }

  // Shortest paths from every start bus (the fixpoint of relaxing every processed branch).
  using TItem = std::pair<double, int>;
  std::priority_queue<TItem, std::vector<TItem>, std::greater<>> queue;
  std::vector<double> best(U(n) + 1, std::numeric_limits<double>::infinity());
  for (const TBus* bus : BusesOfPlace(StartPlace)) {
    const int i = bus->GetTableIndex();
    // A bus of another case can have a valid position here, so the object itself is compared too.
    if (i < 1 || i > n || ps.GetBus(i) != bus) continue;
    best[U(i)] = 0;
    queue.emplace(0.0, i);
  }
  while (!queue.empty()) {
    const auto [d, i] = queue.top();
    queue.pop();
    // Entries are not removed when a shorter path turns up. If a bus was queued at 5 and then at
    // 3, the 5 comes out later and is skipped here.
    if (d > best[U(i)]) continue;
    for (std::int32_t e = start[U(i)]; e < start[U(i) + 1]; ++e) {
      const int j = neighbour[U(e)];
      const double candidate = d + weight[U(e)];
      if (candidate < best[U(j)]) {
        best[U(j)] = candidate;
        queue.emplace(candidate, j);
      }
    }
  }
  for (int i = 1; i <= n; ++i)
    if (best[U(i)] != std::numeric_limits<double>::infinity()) distances_[U(i)] = best[U(i)];
  return true;
}

// Before the first computation the distances are empty, so every bus gets the unreached value.
double TDetermineBaseClass::DistanceOf(const TBus* bus) const {
  if (!bus) return unreached_;
  const int i = bus->GetTableIndex();
  return i >= 1 && U(i) < distances_.size() ? distances_[U(i)] : unreached_;
}

bool TDetermineBaseClass::PopulateDistanceField(TPowerSystem& ps, std::uint16_t fieldType, int location,
                                                std::string& errorText) {
  if (!ComputePathDistances(ps, errorText, -1.0)) return false;
  double largest = 0;
  for (std::size_t i = 1; i < distances_.size(); ++i) largest = std::max(largest, distances_[i]);
  double unreached = 10000;
  // A largest distance of 25000 has a logarithm of about 4.4, rounded up to 5, so unreached buses
  // get 100001, above every real distance.
  if (largest > 10000) unreached = std::pow(10.0, std::ceil(std::log10(largest))) + 1;
  const bool integer = KyFieldCapRec(fieldType).Kind == KyFieldKindInteger;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    // Real distances are never negative, so the sign alone tells an unreached bus.
    const double d = distances_[U(i)] < 0 ? unreached : distances_[U(i)];
    const std::string text = integer ? std::to_string(std::llround(d)) : FormatRealWithDecimalsDot(0, 16, d);
    ps.GetBus(i)->PutData(fieldType, text, location);
  }
  return true;
}

std::optional<std::vector<TBus*>> TDetermineShortestPath::FindShortestPath(TPowerSystem& ps, std::string& errorText) {
  if (!ComputePathDistances(ps, errorText, -1.0)) return std::nullopt;
  const std::vector<TBus*> ends = BusesOfPlace(EndPlace);
  std::vector<TBus*> path;
  // An end place without buses gives an empty path, which differs from the missing result of a
  // failed computation.
  if (ends.empty()) return path;
  TBus* current = nullptr;
  for (TBus* bus : ends) {
    const double d = DistanceOf(bus);
    // With equal distances the first bus of the end place is kept.
    if (d >= 0 && (!current || d < DistanceOf(current))) current = bus;
  }
  if (!current) {
    path.push_back(ends.front());
    return path;
  }
  const int n = ps.BusCount();
  // Each step goes to a strictly nearer bus, so the walk ends within n steps.
  for (int guard = 0; DistanceOf(current) > 0 && guard <= n; ++guard) {
    path.push_back(current);
    TBus* next = nullptr;
    double nextDistance = 0;
    for (const TConnection& c : current->Connections()) {
      if (!c.GetBranch() || !c.FarBus) continue;
      const double d = DistanceOf(c.FarBus);
      // Unreached neighbours and those farther from the start than the current bus are passed
      // over.
      if (d < 0 || d > DistanceOf(current)) continue;
      if (!next || d <= nextDistance) {
        next = c.FarBus;
        nextDistance = d;
      }
    }
    if (!next) return path;
    current = next;
  }
  // The loop stores a bus only before leaving it, so the last one is added here. When the end bus
  // is itself a start bus, it is the whole path.
  path.push_back(current);
  return path;
}

}  // namespace ky
