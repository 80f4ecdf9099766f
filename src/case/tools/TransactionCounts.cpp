// Counts of MW transactions, study transactions and multi-section lines that the writers of
// case files need.
#include <unordered_map>

#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"

namespace ky {

namespace {

// The buses of each area (only energized ones when asked).
std::unordered_map<const TArea*, int> AreaBusCounts(const TPowerSystem& ps, bool energizedOnly) {
  // Buses without an area are left out, and an area with no counted bus gets no entry at all,
  // which HasBuses reads as none.
  std::unordered_map<const TArea*, int> counts;
  for (const TBus* bus : ps.Buses())
    if (bus->GetArea() && (!energizedOnly || bus->IsConnected())) ++counts[bus->GetArea()];
  return counts;
}

bool HasBuses(const std::unordered_map<const TArea*, int>& counts, const TArea* area) {
  const auto it = counts.find(area);
  return it != counts.end() && it->second > 0;
}

}  // namespace

// A negative energizedFilter leaves the MW transactions out, 0 counts them regardless of bus
// state, and a positive one demands an energized bus in both areas.
int TPowerSystem::CountTransactions(int energizedFilter, bool includeStudy, const TArea* area) const {
  int count = 0;
  if (energizedFilter >= 0) {
    const auto buses = AreaBusCounts(*this, energizedFilter > 0);
    for (const auto& t : mwTransactions_) {
      const TArea* first = t->GetFirstArea();
      const TArea* second = t->GetSecondArea();
      if (energizedFilter > 0 && !(HasBuses(buses, first) && HasBuses(buses, second))) continue;
      if (area && first != area && second != area) continue;
      ++count;
    }
  }
  // Study transactions are counted even for a negative filter, which is treated there like 0.
  if (includeStudy) count += CountStudyTransactions(energizedFilter, area);
  return count;
}

int TPowerSystem::CountStudyTransactions(int energizedFilter, const TArea* area) const {
  const auto buses = AreaBusCounts(*this, energizedFilter > 0);
  int count = 0;
  for (int slot = 1; slot <= AreaCount(); ++slot) {
    const TArea* a = GetArea(slot);
    if (!a || (energizedFilter > 0 && !HasBuses(buses, a))) continue;
    for (const TStudyTrans* t : a->StudyTransactions()) {
      // Each transaction is also held by the partner area, so it is counted from the lower area
      // number only. Between areas 3 and 7 it counts while visiting 3 and is skipped at 7, which
      // also drops one whose partner is the same area.
      const TArea* other = t->GetExportingArea() == a ? t->GetImportingArea() : t->GetExportingArea();
      if (!other || other->GetNumber() <= a->GetNumber()) continue;
      if (energizedFilter > 0 && !HasBuses(buses, other)) continue;
      if (area && a != area && other != area) continue;
      ++count;
    }
  }
  return count;
}

// With shortOnly a line with 9 dummy buses still counts and one with 10 does not.
int TPowerSystem::CountMSLines(bool shortOnly) const {
  int count = 0;
  for (const TMSLine* line = msLineHead_; line; line = line->NextMSLine())
    if (!shortOnly || line->GetDummyBusCount() < 10) ++count;
  return count;
}

}  // namespace ky
