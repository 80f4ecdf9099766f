/*
 * Empties the study transactions of all areas, then books the summed tie flow of each connected
 * pair of areas as one transaction.
 */
#include "case/tools/TieLineTransactions.h"

#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "network/groups/TieLine.h"

namespace ky {

int AutoInsertTieLineTransactions(TPowerSystem& ps) {
  for (TArea* area : ps.Areas()) area->DeleteAllStudyTransactions(true);
  const bool dc = TPowerSystem::UseDCApprox();
  const std::vector<TArea*>& areas = ps.Areas();
  int inserted = 0;
  // Since j starts above i, a pair comes up once: three areas give (0,1), (0,2) and (1,2).
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      const std::vector<TTieLine*> ties = areas[i]->GetACDCTieLines(areas[j]);
      if (ties.empty()) continue;
      double mw = 0;
      for (const TTieLine* tie : ties) mw += tie->GetFlow(1, dc);
      if (areas[i]->AddStudyTransaction(areas[j], "1", mw, false)) ++inserted;
    }
  if (inserted > 0) ps.SetModified(true);
  return inserted;
}

}  // namespace ky
