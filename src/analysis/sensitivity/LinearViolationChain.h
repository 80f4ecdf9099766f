// The limit violation records of a linearly screened contingency: a sink of the screening
// (LinearScreening.h) that builds the chain the contingency record then takes over
// (TCtgRec::TakeViolations), settling the base-case rule on the way.
#pragma once

#include <vector>

#include "analysis/sensitivity/LinearScreening.h"
#include "case/contingency/CTGViolationServices.h"
#include "case/contingency/LimitViol.h"

namespace ky {

class TLinearViolationChain : public ILinearViolationSink {
 public:
  // The rules of the contingency options unless given.
  explicit TLinearViolationChain(TPowerSystem& ps);
  TLinearViolationChain(TPowerSystem& ps, const TBaseCaseRule& branchRule, const TBaseCaseRule& interfaceRule);

  // While the case's security-constrained OPF uses its must-include list: whether it lists
  // the branch for the record (by name).
  bool ListedNearLimit(const TCTGRecNaked& record, const TTRLine& branch) override;
  // A violation the base-case rule keeps, or a near-limit report of a listed branch (kept
  // always), becomes a record of kind 0 measured at the end, with its base-case value.
  void BranchViolation(TCTGRecNaked& record, TTRLine& branch, double flowMW, double limitMW, const TBus* end,
                       double baseMW, bool violating) override;
  void InterfaceViolation(TCTGRecNaked& record, TInterface& face, double flowMW, double limitMW, double baseMW,
                          bool violating) override;

  // The records so far (the contingency record takes them; the chain is then empty).
  TLimitViolChain& Chain() { return chain_; }

 private:
  // The rule settles Violating; false when the record is not made.
  bool Settle(const TBaseCaseRule& rule, double value, double limit, double base, bool violating,
              bool& change) const;

  TPowerSystem& ps_;
  TBaseCaseRule branchRule_, interfaceRule_;
  TLimitViolChain chain_;
  bool listLoaded_ = false;
  std::vector<TCTGMustInclude> listed_;
};

}  // namespace ky
