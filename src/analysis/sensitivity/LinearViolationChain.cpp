/*
 * Turns the violations reported by the linear screening into TDCCALimitViol records on a chain.
 * Each report first passes through Settle, which applies the branch or interface base-case rule
 * and decides whether a record is made. ListedNearLimit answers the screening's question about
 * must-include branches from a list fetched on first use.
 */
#include "analysis/sensitivity/LinearViolationChain.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"

namespace ky {

TLinearViolationChain::TLinearViolationChain(TPowerSystem& ps)
    : TLinearViolationChain(ps, ContingencyBaseCaseRule(0), ContingencyBaseCaseRule(3)) {}

TLinearViolationChain::TLinearViolationChain(TPowerSystem& ps, const TBaseCaseRule& branchRule,
                                             const TBaseCaseRule& interfaceRule)
    : ps_(ps), branchRule_(branchRule), interfaceRule_(interfaceRule) {}

bool TLinearViolationChain::ListedNearLimit(const TCTGRecNaked& record, const TTRLine& branch) {
  if (!ps_.SCOPFMustIncludeActive()) return false;
  if (!listLoaded_) {
    if (const IKyCTGOPFModel* model = CTGOPFModel(ps_)) listed_ = model->MustIncludeEntries(ps_);
    // Set even when there is no model, so the lookup happens once; later changes to the
    // must-include list are not seen by this object.
    listLoaded_ = true;
  }
  const auto* named = dynamic_cast<const TCTGElementBlock*>(&record);
  if (!named) return false;
  const std::string name = UpperTrim(named->GetName());
  for (const TCTGMustInclude& entry : listed_)
    if (entry.Element == &branch && UpperTrim(entry.ContingencyName) == name) return true;
  return false;
}

bool TLinearViolationChain::Settle(const TBaseCaseRule& rule, double value, double limit, double base,
                                   bool violating, bool& change) const {
  // Taken before the rule can alter the flag, so a near-limit report is kept whatever the rule
  // decides.
  const bool report = !violating;
  // The factor converts MW to percent of the limit: with a limit of 200 it is 0.5, so a rise from
  // 190 to 210 is 10 percent. A limit of 0 or less gives 0 and avoids the division.
  TLimitViol::ApplyBaseCaseRule(violating, rule, limit > 0 ? 100.0 / limit : 0.0, base > limit, value - base,
                                change);
  return violating || report;
}

void TLinearViolationChain::BranchViolation(TCTGRecNaked& /*record*/, TTRLine& branch, double flowMW,
                                            double limitMW, const TBus* end, double baseMW, bool violating) {
  // The screening passes the flow as a magnitude, so the base flow must be one too for the
  // difference to make sense.
  const double base = std::fabs(baseMW);
  bool change = false;
  if (!Settle(branchRule_, flowMW, limitMW, base, violating, change)) return;
  auto* v = new TDCCALimitViol(&ps_, &branch, const_cast<TBus*>(end), end == branch.GetToBus() ? -1 : 1,
                               lv_kind::BranchMVA, static_cast<float>(flowMW), static_cast<float>(limitMW),
                               chain_.Tail());
  v->BaseCaseValue = static_cast<float>(base);
  v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
  v->SetFlag(TLimitViol::kIsChange, change);
  // Settle worked on its own copy of the flag, so this is still the screening's verdict: true only
  // for near-limit reports.
  v->SetFlag(TLimitViol::kIncludeAlways, !violating);
}

void TLinearViolationChain::InterfaceViolation(TCTGRecNaked& /*record*/, TInterface& face, double flowMW,
                                               double limitMW, double baseMW, bool violating) {
  // Flow and base value both stay signed here, unlike for branches, and an interface has no
  // measured end, hence the null bus and 0.
  bool change = false;
  if (!Settle(interfaceRule_, flowMW, limitMW, baseMW, violating, change)) return;
  auto* v = new TDCCALimitViol(&ps_, &face, nullptr, 0, lv_kind::Interface, static_cast<float>(flowMW),
                               static_cast<float>(limitMW), chain_.Tail());
  v->BaseCaseValue = static_cast<float>(baseMW);
  v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
  v->SetFlag(TLimitViol::kIsChange, change);
  v->SetFlag(TLimitViol::kIncludeAlways, !violating);
}

}  // namespace ky
