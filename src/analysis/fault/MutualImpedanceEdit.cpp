/*
 * Both functions work on the mutual coupling list that the case owns and keep no state of their
 * own. SaveCoupling checks the entry, lets FindCoupling decide between a stored record and a new
 * one, and only then touches the list, so a refused entry leaves the case as it was.
 */
#include "analysis/fault/MutualImpedanceEdit.h"

#include <memory>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/records/MutualImpedance.h"

namespace ky {

TMutualImpSC* FindCoupling(const TPowerSystem& ps, const TMutualImpedanceEntry& e) {
  // The list may be null, and a search then ends here without creating one.
  const TSCMutualImpList* list = ps.MutualImpedanceList();
  if (!list) return nullptr;
  struct TLine {
    int From, To;
    std::string Circuit;
    TLine Reversed() const { return {To, From, Circuit}; }
  };
  const TLine one{e.From1, e.To1, e.Circuit1};
  const TLine two{e.From2, e.To2, e.Circuit2};
  const std::pair<TLine, TLine> orders[] = {{one, two}, {two, one}};
  for (const auto& [a, b] : orders) {
    const std::pair<TLine, TLine> tries[] = {{a, b}, {a.Reversed(), b}, {a.Reversed(), b.Reversed()}, {a, b.Reversed()}};
    for (const auto& [l1, l2] : tries)
      if (TMutualImpSC* found = list->Find(l1.From, l1.To, l1.Circuit, l2.From, l2.To, l2.Circuit)) return found;
  }
  return nullptr;
}

TMutualSaveResult SaveCoupling(TPowerSystem& ps, const TMutualImpedanceEntry& e, TMutualImpSC** saved) {
  if (saved) *saved = nullptr;
  const bool identified = e.From1 > 0 && e.To1 > 0 && e.From2 > 0 && e.To2 > 0 && !TrimBlankView(e.Circuit1).empty() &&
                          !TrimBlankView(e.Circuit2).empty();
  // Because zero R and X stop here, a stored coupling cannot be set to zero impedance this way; it
  // keeps its old values.
  if (!identified || (e.R == 0 && e.X == 0)) return TMutualSaveResult::NothingToSave;
  if (!ps.FindBranch(e.From1, e.To1, e.Circuit1) || !ps.FindBranch(e.From2, e.To2, e.Circuit2))
    return TMutualSaveResult::BranchMissing;
  TMutualImpSC* record = FindCoupling(ps, e);
  if (!record)
    record = ps.MutualImpedances().Add(std::make_unique<TMutualImpSC>(e.From1, e.To1, e.Circuit1, e.From2, e.To2,
                                                                      e.Circuit2, e.R, e.X, e.Start1, e.End1,
                                                                      e.Start2, e.End2),
                                       true);
  record->R = e.R;
  record->X = e.X;
  record->Range1Start = e.Start1;
  record->Range1End = e.End1;
  record->Range2Start = e.Start2;
  record->Range2End = e.End2;
  // The list owns the record, so the caller gets a pointer it must not free.
  if (saved) *saved = record;
  return TMutualSaveResult::Saved;
}

}  // namespace ky
