/*
 * Merges the end buses of the given branches in two passes: it first notes the bus numbers of each
 * pair, then looks the buses up again and merges them one pair at a time. The pointers in the list
 * are not touched after the first merge.
 */
#include "case/tools/MergeBranchTerminals.h"

#include <utility>

#include "case/PowerSystem.h"
#include "case/tools/BusMerge.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

int MergeBranchTerminals(TPowerSystem& ps, const std::vector<TTRLine*>& branches) {
  // The buses by number first: a merge deletes buses and branches that later entries name.
  std::vector<std::pair<int, int>> pairs;  // kept, merged
  for (const TTRLine* branch : branches) {
    if (!branch || !branch->GetFromBus() || !branch->GetToBus()) continue;
    int kept = branch->GetFromBus()->GetBusNum();
    int merged = branch->GetToBus()->GetBusNum();
    // For a section from 10 to 20 where 20 ends the line, 20 is kept and 10 merged.
    if (const TMSLine* line = branch->GetMSLine())
      if (branch->GetToBus() == line->GetFromBus() || branch->GetToBus() == line->GetToBus()) std::swap(kept, merged);
    pairs.push_back({kept, merged});
  }
  int count = 0;
  for (const auto& [keptNumber, mergedNumber] : pairs) {
    TBus* kept = ps.GetBusByNumber(keptNumber);
    TBus* merged = ps.GetBusByNumber(mergedNumber);
    // After 2 has gone into 1, a noted pair 2 and 3 finds no bus 2 and is skipped.
    if (!kept || !merged || kept == merged) continue;
    const std::vector<TBus*> buses{kept, merged};
    if (!ps.CanMergeBuses(buses)) continue;
    MergeBusesOffDiagrams(ps, buses, kept);
    ++count;
  }
  return count;
}

}  // namespace ky
