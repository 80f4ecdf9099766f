#include "powerflow/AngleSmoothing.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/VoltageControls.h"
#include "powerflow/YBusReduction.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kPi = std::numbers::pi;

std::string Text(std::string_view key) { return WideToUTF8(GetLogText("PwrSys", key)); }

void Log(const std::string& text) { AddMessageToLog(UTF8ToWide(text), true); }

std::string Describe(const TBus* bus) { return bus ? bus->whoAmI(getBusIdentifierStyle(), 0) : std::string(); }

bool IsClosedACBranch(const TConnection& c) {
  const TTRLine* branch = c.GetBranch();
  return c.Kind == KyConnectionACBranch && branch && branch->IsClosed();
}

// The series resistance and reactance the solution uses.
void SeriesRX(const TTRLine& branch, double& r, double& x) { branch.GetEffectiveImpedance(r, x, 1.0, false, 0); }

// The next bus of a chain of series buses, walking from Bus away from Previous: null when
// the bus has a DC connection or three or more counted connections (the connection back to
// Previous and each closed branch to another bus), or no next bus.
struct TSeriesStep {
  TBus* Next = nullptr;
  double R = 0;
  double X = 0;
  double Phase = 0;
};

TSeriesStep NextSeriesBus(const TBus* bus, const TBus* previous) {
  TSeriesStep step;
  int counted = 0;
  for (const TConnection& c : bus->Connections()) {
    if (counted >= 3) break;
    if (c.Kind != KyConnectionACBranch) return {};
    if (c.FarBus == previous) {
      ++counted;
      continue;
    }
    const TTRLine* branch = c.GetBranch();
    if (!branch || !branch->IsClosed()) continue;
    ++counted;
    step.Next = c.FarBus;
    SeriesRX(*branch, step.R, step.X);
    step.Phase = branch->GetFromBus() == bus ? branch->GetPhase() : -branch->GetPhase();
  }
  if (counted >= 3) return {};
  return step;
}

// Walking from an end of a path away from its neighbour inside the path: the first bus met
// with an end mark (null when the chain stops or returns to Start), the buses passed on the
// way, and the chain's sums in walking direction.
struct TChain {
  TBus* Met = nullptr;
  std::vector<TBus*> Passed;
  double R = 0;
  double X = 0;
  double Phase = 0;
};

using TEndMarks = std::unordered_map<const TBus*, std::pair<int, TSmoothAnglePath*>>;

int MarkOf(const TEndMarks& marks, const TBus* bus) {
  const auto it = marks.find(bus);
  return it == marks.end() ? 0 : it->second.first;
}

TChain WalkSeriesChain(TBus* start, TBus* away, const TEndMarks& marks) {
  TChain chain;
  TBus* previous = away;
  TBus* bus = start;
  while (true) {
    const TSeriesStep step = NextSeriesBus(bus, previous);
    if (!step.Next || step.Next == start) return {};
    chain.R += step.R;
    chain.X += step.X;
    chain.Phase += step.Phase;
    if (MarkOf(marks, step.Next) != 0) {
      chain.Met = step.Next;
      return chain;
    }
    // A chain that closes on itself away from the start ends without result.
    if (std::find(chain.Passed.begin(), chain.Passed.end(), step.Next) != chain.Passed.end()) return {};
    chain.Passed.push_back(step.Next);
    previous = bus;
    bus = step.Next;
  }
}

// From the end bus of the path away from its neighbour: true when the walk reaches a dead
// end through buses with two counted connections; the buses passed are then added to the
// path (at its end).
bool TrimRadialEnd(std::vector<TBus*>& path, bool fromEnd) {
  TBus* start = fromEnd ? path.front() : path.back();
  TBus* previous = fromEnd ? path[1] : path[path.size() - 2];
  TBus* bus = start;
  std::vector<TBus*> passed;
  while (true) {
    int counted = 0;
    bool openChanged = false;
    TBus* next = nullptr;
    for (const TConnection& c : bus->Connections()) {
      if (counted >= 3) break;
      if (c.Kind != KyConnectionACBranch) {
        counted = 3;
        break;
      }
      const TTRLine* branch = c.GetBranch();
      if (c.FarBus == previous) {
        ++counted;
      } else if (branch && branch->IsClosed()) {
        ++counted;
        next = c.FarBus;
      } else if (branch && branch->GetStatusChangedMark()) {
        openChanged = true;
      }
    }
    if (counted == 1) {
      for (TBus* b : passed)
        if (std::find(path.begin(), path.end(), b) == path.end()) {
          if (fromEnd)
            path.insert(path.begin(), b);
          else
            path.push_back(b);
        }
      return true;
    }
    if (counted != 2 || openChanged || !next || next == start) return false;
    if (std::find(passed.begin(), passed.end(), next) != passed.end()) return false;
    passed.push_back(next);
    previous = bus;
    bus = next;
  }
}

// Other's buses appended to Into in its own order or reversed.
void Append(std::vector<TBus*>& into, const std::vector<TBus*>& other, bool reversed) {
  if (reversed)
    into.insert(into.end(), other.rbegin(), other.rend());
  else
    into.insert(into.end(), other.begin(), other.end());
}

// Merges Other into This across the chain met from This's end (FromEnd) at Other's end
// (OtherFrom: its from end).
void MergeSmoothAnglePaths(TSmoothAnglePath& self, const TSmoothAnglePath& other, const TChain& chain, bool fromEnd,
                           bool otherFrom) {
  std::vector<TBus*> path;
  double phase = self.PhaseShiftSum;
  if (fromEnd) {
    Append(path, other.Path, otherFrom);
    Append(path, chain.Passed, true);
    Append(path, self.Path, false);
    phase += -chain.Phase + (otherFrom ? -other.PhaseShiftSum : other.PhaseShiftSum);
    self.From = otherFrom ? other.To : other.From;
  } else {
    Append(path, self.Path, false);
    Append(path, chain.Passed, false);
    Append(path, other.Path, !otherFrom);
    phase += chain.Phase + (otherFrom ? other.PhaseShiftSum : -other.PhaseShiftSum);
    self.To = otherFrom ? other.To : other.From;
  }
  self.Path = std::move(path);
  self.PhaseShiftSum = phase;
  self.RSum += chain.R + other.RSum;
  self.XSum += chain.X + other.XSum;
  self.Branch = nullptr;
}

// Bus changes of one estimate: voltage and angle copied from another bus.
void CopyVoltage(TBus* to, const TBus* from) { to->SetVoltRect(from->GetBusE(), from->GetBusF()); }

}  // namespace

TSmoothAnglePath& AddSmoothAnglePath(TSmoothAngleList& list, TTRLine* branch, TBus* from, std::vector<TBus*> path,
                                     double phaseShiftSum, double xSum, double rSum, TBus* to) {
  auto item = std::make_unique<TSmoothAnglePath>();
  item->Branch = branch;
  item->From = from;
  item->To = to;
  item->RSum = rSum;
  item->XSum = xSum;
  item->PhaseShiftSum = phaseShiftSum;
  item->Path = std::move(path);
  list.push_back(std::move(item));
  return *list.back();
}

void JoinSmoothAnglePaths(TSmoothAngleList& list) {
  if (list.size() < 2) return;
  TEndMarks marks;
  for (const auto& item : list) {
    const std::vector<TBus*>& p = item->Path;
    if (p.size() < 2) continue;
    if (NextSeriesBus(p.front(), p[1]).Next) marks[p.front()] = {1, item.get()};
    if (NextSeriesBus(p.back(), p[p.size() - 2]).Next) marks[p.back()] = {-1, item.get()};
  }
  auto drop = [&](const TSmoothAnglePath* item) {
    for (auto it = marks.begin(); it != marks.end();)
      it = it->second.second == item ? marks.erase(it) : std::next(it);
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.get() == item; }));
  };
  std::size_t index = 0;
  while (index < list.size()) {
    TSmoothAnglePath* self = list[index].get();
    const std::vector<TBus*>& p = self->Path;
    TChain chain;
    bool fromEnd = true;
    if (p.size() >= 2 && MarkOf(marks, self->From) != 0) chain = WalkSeriesChain(self->From, p[1], marks);
    if (!chain.Met && p.size() >= 2 && MarkOf(marks, self->To) != 0) {
      fromEnd = false;
      chain = WalkSeriesChain(self->To, p[p.size() - 2], marks);
    }
    if (!chain.Met) {
      ++index;
      continue;
    }
    const auto [otherMark, other] = marks[chain.Met];
    if (other == self) {
      drop(self);
      continue;
    }
    const bool otherFrom = otherMark == 1;
    // The other's far end becomes this path's end, keeping its mark for this path.
    TBus* newEnd = otherFrom ? other->To : other->From;
    const bool newEndMarked = MarkOf(marks, newEnd) != 0;
    MergeSmoothAnglePaths(*self, *other, chain, fromEnd, otherFrom);
    marks.erase(chain.Met);
    drop(other);
    if (newEndMarked) marks[newEnd] = {fromEnd ? 1 : -1, self};
    index = static_cast<std::size_t>(
        std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.get() == self; }) - list.begin());
  }
}

void PerformAngleSmoothing(TSmoothAngleList& list, TPowerSystem& ps) {
  if (list.empty()) return;
  Log(Text("KYS_Log_Performinganglesmoothingacrosslinesrecentlyclosed"));
  JoinSmoothAnglePaths(list);
  for (const auto& item : list) {
    std::vector<TBus*>& path = item->Path;
    if (path.size() < 2) continue;
    if (path.size() == 2)
      Log(Text("KYS_Log_Smoothingacrossalinefromto:1") + Describe(item->From) +
          Text("KYS_Log_Smoothingacrossalinefromto:2") + Describe(item->To));
    else
      Log(Text("KYS_Log_Smoothingacrossaseriesoflinesfromto:1") + std::to_string(path.size() - 1) +
          Text("KYS_Log_Smoothingacrossaseriesoflinesfromto:2") + Describe(item->From) +
          Text("KYS_Log_Smoothingacrossaseriesoflinesfromto:3") + Describe(item->To));
    if (TrimRadialEnd(path, true)) {
      path.erase(std::find(path.begin(), path.end(), item->To));
    } else if (TrimRadialEnd(path, false)) {
      path.erase(std::find(path.begin(), path.end(), item->From));
    } else {
      EstimateClosingPathVoltages(ps, item->Branch, item->From, item->PhaseShiftSum, item->XSum, item->RSum, item->To);
      path.pop_back();
      path.erase(path.begin());
    }
    if (!path.empty()) EstimateVoltagesLinear(ps, path);
  }
  Log(Text("KYS_Log_Finishedanglesmoothing"));
}

bool EstimateNewlyEnergizedBusVoltages(TPowerSystem& ps) {
  // Once per set of marks: the angle correction of a path applied twice would overshoot.
  if (TPowerSystem::UseDCApprox() || ps.GetStartValuesEstimated()) return false;
  bool changed = false;
  const std::vector<TBus*>& buses = ps.Buses();

  // Whether any closed branch was just closed, and any branch carries a bypass mark: without
  // the first steps 1 and 2 find nothing, without both step 4 (a closed branch with a status
  // mark, or a bypass mark) finds nothing either. An opened branch's mark asks for no walk,
  // and without a noted mark in the case no branch holds one.
  bool anyJustClosed = false;
  bool anyBypassMark = false;
  // (The branches the case lists as marked when it knows them all, else the branch array
  // in list order: each branch's address is at hand without waiting for the one before it.)
  const bool noted = ps.ChangeMarksNoted();
  const bool listed = noted && ps.ChangeMarksListed();
  const auto look = [&](const TTRLine* b) {
    anyJustClosed = b->GetStatusChangedMark() && b->IsClosed();
    anyBypassMark = anyBypassMark || b->GetBypassChangedMark();
    return anyJustClosed;
  };
  if (listed) {
    for (const auto& entry : ps.ChangeMarkedBranches())
      if (look(entry.second)) break;
  } else if (noted) {
    for (const TTRLine* b : ps.BranchesInListOrder())
      if (look(b)) break;
  }
  // (Step 2 clears the marks it meets.)
  const bool anyMark = anyJustClosed || anyBypassMark;

  // 1. Chain interiors: exactly two closed branches, both just closed.
  std::unordered_set<const TBus*> interior;
  for (const TBus* bus : buses) {
    if (!anyJustClosed) break;
    int count = 0;
    for (const TConnection& c : bus->Connections()) {
      if (count >= 3) break;
      if (!IsClosedACBranch(c)) continue;
      if (c.GetBranch()->GetStatusChangedMark())
        ++count;
      else
        count = 3;
    }
    if (count == 2) interior.insert(bus);
  }

  // 2. Chains of just-closed branches.
  TSmoothAngleList list;
  std::unordered_set<const TBus*> visited;
  for (TBus* first : buses) {
    if (interior.empty()) break;  // (without chain interiors no bus starts a chain)
    if (!interior.count(first) || visited.count(first)) continue;
    visited.insert(first);
    std::vector<TBus*> path{first};
    double r = 0;
    double x = 0;
    double phase = 0;
    std::deque<TBus*> queue{first};
    while (!queue.empty()) {
      TBus* near = queue.front();
      queue.pop_front();
      for (const TConnection& c : near->Connections()) {
        if (!IsClosedACBranch(c) || !c.FarBus || visited.count(c.FarBus)) continue;
        TTRLine* branch = c.GetBranch();
        branch->SetStatusChangedMark(false);
        branch->SetBypassChangedMark(false);
        if (interior.count(c.FarBus)) {
          visited.insert(c.FarBus);
          queue.push_back(c.FarBus);
        }
        if (path.size() == 1 || path.front() != near)
          path.push_back(c.FarBus);
        else
          path.insert(path.begin(), c.FarBus);
        r += branch->GetR();
        x += branch->GetX();
        const auto position = [&](const TBus* b) { return std::find(path.begin(), path.end(), b) - path.begin(); };
        phase += (position(branch->GetFromBus()) < position(branch->GetToBus()) ? 1 : -1) * branch->GetPhase();
      }
    }
    TBus* from = path.front();
    TBus* to = path.back();
    AddSmoothAnglePath(list, nullptr, from, std::move(path), phase, x, r, to);
  }

  const bool consolidation = TTesSolutionOptions::getSEOUseConsolidation();
  // 3. Phase shifters between topology groups whose angles do not fit their shift (the
  // case's kept transformer array, in list order: the other branches are never phase
  // shifters, and the walk does not chase the list's links through every branch).
  if (consolidation) {
    for (TTRLine* b : ps.TransformersInListOrder()) {
      TBus* from = b->GetFromBus();
      TBus* to = b->GetToBus();
      if (!b->IsClosed() || !b->XFData() || b->GetXFType() != KyXFTypePhase || !from || !to || !from->IsConnected())
        continue;
      const double d = from->GetAngleRad() - to->GetAngleRad();
      const double s = b->GetPhase() * kPi / 180;
      if (d >= s - 0.02 && d <= s + 0.02) continue;
      TSuperbus* fromGroup = from->GetSuperBus();
      TSuperbus* toGroup = to->GetSuperBus();
      if (!fromGroup || !toGroup || !fromGroup->GetPrimaryBus() || !toGroup->GetPrimaryBus()) continue;
      if (toGroup->IsRadial(false)) {
        toGroup->SetAngle(fromGroup->GetPrimaryBus()->GetAngleRad() * 180 / kPi - b->GetPhase());
        changed = true;
      } else if (fromGroup->IsRadial(false)) {
        fromGroup->SetAngle(toGroup->GetPrimaryBus()->GetAngleRad() * 180 / kPi + b->GetPhase());
        changed = true;
      }
    }
  }

  // 4. Single branches closed, or series capacitors bypassed, between live buses.
  for (TTRLine* b = anyMark ? ps.FirstBranch() : nullptr; b; b = b->NextBranch()) {
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    if (!b->IsClosed() || !from || !to || !from->IsConnected() || !to->IsConnected()) continue;
    if (from->GetNewlyEnergized() || to->GetNewlyEnergized()) continue;
    if (!(b->GetStatusChangedMark() || (b->GetBypassChangedMark() && !b->GetNotBypassed()))) continue;
    double r = 0;
    double x = 0;
    SeriesRX(*b, r, x);
    AddSmoothAnglePath(list, b, from, {from, to}, 0, x, r, to);
  }

  // 5.
  if (!list.empty()) changed = true;
  PerformAngleSmoothing(list, ps);
  list.clear();

  // 6. Buses just energised; in the same walk the candidates of step 7, energised buses in
  // zero-impedance groups of more than one bus (their voltage checked when their turn
  // comes; a bus alone in its group has no member to take a voltage from).
  // Without a group that joins buses the listed marks (asked again: the steps above may have
  // marked more) name every bus just energised, taken in table order.
  std::vector<TBus*> energised;
  std::vector<TBus*> deadInGroups;
  if (noted && !ps.ZBRGroupsJoinBuses() && ps.ChangeMarksListed()) {
    std::vector<std::pair<std::int32_t, TBus*>> marked = ps.ChangeMarkedBuses();
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    for (const auto& [index, bus] : marked)
      if (bus->IsConnected() && bus->GetNewlyEnergized()) energised.push_back(bus);
  } else if (noted || ps.ZBRGroupsJoinBuses()) {
    for (TBus* bus : buses) {
      if (!bus->IsConnected()) continue;
      if (noted && bus->GetNewlyEnergized()) energised.push_back(bus);
      if (const TBus* head = bus->GetZBRHead(); head && !head->ZBRMembers().empty()) deadInGroups.push_back(bus);
    }
  }
  if (!energised.empty()) {
    if (!ps.GetYBus() || ps.GetYBus()->Size() != ps.BusCount()) ps.BuildYBus(false);
    EstimateVoltagesLinear(ps, energised);
    Log(Text("KYS_Log_Estimatedvoltagesandanglesatbusesthathavejustbeene"));
    for (const TBus* bus : energised) {
      if (bus->GetBusType() == KyBusTypeSlack) continue;
      changed = true;
      Log(Text("KYS_Log_Bussettovpuangle:1") + Describe(bus) + Text("KYS_Log_Bussettovpuangle:2") +
          FormatRealWithDecimals(10, 8, bus->GetVoltPU()) + Text("KYS_Log_Bussettovpuangle:3") +
          FormatRealWithDecimals(10, 4, bus->GetAngleRad() * 180 / kPi));
    }
  }

  // 7. Dead buses of zero-impedance groups take a live member's voltage.
  for (TBus* bus : deadInGroups) {
    if (!bus->IsConnected() || bus->GetVoltPU() >= 0.001) continue;
    const TBus* head = bus->GetZBRHead();
    if (!head) continue;
    for (const TBus* member : head->ZBRMembers())
      if (member != bus && member->IsConnected() && member->GetVoltPU() > 0.001) {
        CopyVoltage(bus, member);
        changed = true;
        break;
      }
  }

  // 8. Closed breakers whose terminals differ: a terminal that hangs on the breaker alone
  // takes the other's voltage (the branch array in list order).
  if (consolidation) {
    for (TTRLine* b : ps.BranchesInListOrder()) {
      TBus* from = b->GetFromBus();
      TBus* to = b->GetToBus();
      if (!from || !to || !b->IsClosed() || b->GetBranchDeviceType() != KyBranchDeviceBreaker) continue;
      if (std::fabs(from->GetVoltPU() - to->GetVoltPU()) <= 1e-4 &&
          std::fabs(from->GetAngleRad() - to->GetAngleRad()) <= 1e-4)
        continue;
      const bool fromAlone = from->Connections().size() == 1;
      const bool toAlone = to->Connections().size() == 1;
      if (fromAlone == toAlone) continue;
      if (fromAlone)
        CopyVoltage(from, to);
      else
        CopyVoltage(to, from);
      changed = true;
    }
  }
  if (changed) ps.SetStartValuesEstimated(true);
  return changed;
}

}  // namespace ky
