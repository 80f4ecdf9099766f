// The contingent elements of an interface. A branch-open element stands for the outage of
// its branch, a branch-close element for the closing of an open branch. The interface's
// flow with its contingent elements is the flow of its other elements after those
// switchings, estimated with outage distribution factors and a compensation step for
// simultaneous switchings:
//
//   C[j][s] = delta(j, s) - f(j <- s)   f: factor of switching s on element j's branch, in
//                                        element j's measured orientation
//   S[i][s] = w_i f(i <- s)             w_i: signed weight of monitored branch i
//   x = C^-1 v                          v: present flows of the switched branches
//   b_s = x_s sum_i S[i][s]             the change of the interface flow due to switching s
//
// The outage-distribution factors themselves come from the sensitivity tools
// (SetOutageFactorFunction); this file only combines them.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/FullMatrix.h"
#include "foundation/KyVector.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "options/ATCOptions.h"

namespace ky {

namespace {

// Moves the direction into the sign: weight 2 with Direction 0 becomes -2, so a factor taken in
// the branch's own sense can be multiplied and summed without looking at the element again.
float SignedWeight(const TInterfaceElement& e) {
  return e.GetDirection() ? e.GetWeight() : -e.GetWeight();
}

// The bus at which a contingent element's flow is taken: its from bus with Direction 1.
TBus* MeasuringEnd(const TInterfaceElement& e, const TTRLine& branch) {
  return e.GetDirection() ? branch.GetFromBus() : branch.GetToBus();
}

}  // namespace

// With activeOnly the count is of switchings that would change something now, an open on a branch
// in service or a close on one that is out. That number is the order k of the compensation matrix.
int TInterface::CountContingencyElements(bool activeOnly) const {
  int count = 0;
  for (const auto& e : elements_)
    if (e->IsContingencyElement(activeOnly)) ++count;
  return count;
}

// Lays the list out in two stretches: first the branches whose flow makes up the interface, then
// the contingent ones. monitoredWeights_ runs parallel to it, so every push on one needs a push on
// the other. Without rebuild, a list that already has entries is kept as it stands.
void TInterface::BuildMonitoredBranchList(bool rebuild) {
  if (rebuild) {
    monitored_.clear();
    monitoredWeights_.clear();
    monitoredCount_ = 0;
  }
  if (!monitored_.empty()) return;
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
        if (TTRLine* branch = e->GetBranch()) {
          monitored_.push_back(branch);
          monitoredWeights_.push_back(SignedWeight(*e));
        }
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        if (TBusGroup* group = e->GetGroup())
          for (TTieLine* tie : group->GetBranchTieLines(e->GetOtherGroup())) {
            auto* branch = tie->GetBranch();
            // A tie that is out of service gets no row, so a change of tie status calls for a
            // rebuild before the weights are used again.
            if (!branch || !tie->IsInService()) continue;
            monitored_.push_back(branch);
            // Leaving the group counts as positive. A tie with its from bus inside the group gets
            // +w; one that enters with its from bus outside gets -w.
            monitoredWeights_.push_back(group->ContainsBus(branch->GetFromBus())
                                            ? e->GetWeight()
                                            : -e->GetWeight());
          }
        break;
      case KyIntElemInterface:
        if (WalksNested())
          if (TInterface* nested = e->GetNestedInterface()) nested->BuildMonitoredBranchList(rebuild);
        break;
      default:
        break;
    }
  }
  // Has to be taken before the contingent branches are appended. With 3 monitored and 2 contingent
  // branches the count is 3 while the list holds 5, and sums over 1..monitoredCount_ leave the
  // switched branches out.
  monitoredCount_ = static_cast<int>(monitored_.size());
  for (const auto& e : elements_)
    if (IsContingentElementType(e->GetElementType()))
      if (TTRLine* branch = e->GetBranch()) {
        monitored_.push_back(branch);
        monitoredWeights_.push_back(SignedWeight(*e));
      }
}

// Builds S and the inverse of C one switching at a time: ask for the factors of switching s, then
// read them back from the branches into column s. The read must come before the next request.
// Matrix rows and columns count from 1, the vectors from 0, hence the s - 1 and i - 1 below.
bool TInterface::BuildContingencyMatrices(bool& firstCall, bool mode) {
  const int k = CountContingencyElements(true);
  BuildMonitoredBranchList(true);
  std::vector<TTRLine*> closed;
  std::vector<TInterfaceElement*> inForce;
  for (const auto& e : elements_) {
    // An element that is not in force this time ends with column 0 instead of the number from an
    // earlier build.
    e->SetContingencyColumn(0);
    if (e->GetElementType() == KyIntElemBranchClose)
      if (TTRLine* branch = e->GetBranch(); branch && !branch->GetStatus()) closed.push_back(branch);
    if (e->IsContingencyElement(true)) inForce.push_back(e.get());
  }
  // Dropped ahead of the early returns, so a build that stops halfway cannot leave the flag
  // vouching for half-filled matrices.
  matricesBuilt_ = false;
  if (k <= 0) return false;
  const TOutageFactorFunction& factors = GetOutageFactorFunction();
  if (!factors) return false;
  const std::set<int> buses = GetElementBusNumbers();
  const int m = monitoredCount_;
  compensation_ = std::make_unique<TKyFullMatrix>("Compensation", k, k, true);
  // This is the delta term of C. The inner loop skips j == s, so the diagonal remains 1.
  compensation_->SetDiagonal(1.0);
  // An interface with nothing but contingent elements has m = 0; it still gets one row, which
  // stays zero.
  sensitivity_ = std::make_unique<TKyFullMatrix>("Sensitivity", std::max(m, 1), k, false);
  sensitivity_->Zero();
  contingencyColumns_.clear();
  for (int s = 1; s <= k; ++s) {
    TInterfaceElement& e = *inForce[static_cast<std::size_t>(s - 1)];
    TTRLine* branch = e.GetBranch();
    if (!branch) return false;
    // Stores the element's position rather than its pointer: contingencyColumns_[s - 1] is the
    // index to pass to GetElement for column s. Reordering or removing elements makes these
    // positions stale.
    for (int index = 0; index < ElementCount(); ++index)
      if (GetElement(index) == &e) contingencyColumns_.push_back(index);
    e.SetContingencyColumn(s);
    TOutageFactorRequest request;
    request.Case = case_;
    request.Branch = branch;
    request.Reverse = !e.GetDirection();
    request.ClosedBranches = &closed;
    request.Monitored = &monitored_;
    request.BusNumbers = &buses;
    request.Mode = mode;
    request.FirstCall = firstCall;
    request.Opening = e.GetElementType() == KyIntElemBranchOpen;
    if (!factors(request)) return false;
    // Cleared after a request has succeeded, so a failed first request leaves the caller's flag
    // set for the next attempt.
    firstCall = false;
    // Fills column s of S. A monitored weight of -2 and a factor of 0.25 give an entry of -0.5.
    for (int i = 1; i <= m; ++i)
      sensitivity_->SetValueGrow(i, s, monitoredWeights_[static_cast<std::size_t>(i - 1)] *
                                           monitored_[static_cast<std::size_t>(i - 1)]->GetLODF());
    for (int j = 1; j <= k; ++j) {
      if (j == s) continue;
      const TInterfaceElement& other = *inForce[static_cast<std::size_t>(j - 1)];
      const double f = other.GetBranch() ? other.GetBranch()->GetLODF() : 0.0;
      // Puts the factor into element j's measured orientation before the minus of C is applied: f
      // = 0.3 gives -0.3 with Direction 1 and +0.3 with Direction 0.
      compensation_->SetValueGrow(j, s, other.GetDirection() ? -f : f);
    }
  }
  // Inverts in place. From here on compensation_ holds C^-1, which is why the other methods
  // multiply by it instead of solving.
  matricesBuilt_ = compensation_->Invert(true, 100000.0);
  return matricesBuilt_;
}

// Reuses matrices that are already built; firstCall and mode matter just when they have to be
// built here. A failed build or multiplication returns 0 before any element's contingent flow is
// written.
double TInterface::ComputeContingentFlows(bool& firstCall, bool mode) {
  if (!matricesBuilt_ && !BuildContingencyMatrices(firstCall, mode)) return 0;
  const int k = static_cast<int>(contingencyColumns_.size());
  const bool dc = TPowerSystem::UseDCApprox();
  TKyDVector values(k);
  for (int s = 1; s <= k; ++s) {
    const TInterfaceElement* e = GetElement(contingencyColumns_[static_cast<std::size_t>(s - 1)]);
    TTRLine* branch = e ? e->GetBranch() : nullptr;
    // A missing branch adds 0 rather than nothing, which keeps entry s of the vector lined up with
    // column s.
    values.Add(branch ? branch->GetMWFlowAtBusAnyStatus(MeasuringEnd(*e, *branch), dc) : 0.0);
  }
  // Turns v into x. For flows 100 and 50 with f(1 <- 2) = 0.2 and f(2 <- 1) = 0.1, the determinant
  // is 0.98 and x is about 112.2 and 61.2: each switching also moves what the other one pushed
  // onto its branch.
  if (!compensation_->MultiplyVectorInPlace(&values)) return 0;
  ctgValues_ = std::make_unique<TKyDVector>(values);
  double sum = 0;
  for (int s = 1; s <= k; ++s) {
    double column = 0;
    for (int i = 1; i <= monitoredCount_; ++i) column += sensitivity_->GetValue(i, s);
    const double b = values.Get(s) * column;
    // The element keeps its share in the elements' own orientation; the interface's direction is
    // applied to the returned sum alone.
    GetElement(contingencyColumns_[static_cast<std::size_t>(s - 1)])->SetContingentFlow(b);
    sum += b;
  }
  return IsFromToDirection() ? sum : -sum;
}

// The same chain as for the flows, with the PTDFs of the switched branches in place of v. It
// rebuilds the matrices on each call and stores no result in the elements.
double TInterface::GetContingentPTDF(bool& firstCall, bool mode) {
  if (!BuildContingencyMatrices(firstCall, mode)) return 0;
  const int k = static_cast<int>(contingencyColumns_.size());
  TKyDVector values(k);
  for (int s = 1; s <= k; ++s) {
    const TInterfaceElement* e = GetElement(contingencyColumns_[static_cast<std::size_t>(s - 1)]);
    const TTRLine* branch = e ? e->GetBranch() : nullptr;
    values.Add(!branch ? 0.0 : e->GetDirection() ? branch->GetPTDFFrom() : branch->GetPTDFTo());
  }
  if (!compensation_->MultiplyVectorInPlace(&values)) return 0;
  double sum = 0;
  for (int i = 1; i <= monitoredCount_; ++i)
    for (int s = 1; s <= k; ++s) sum += sensitivity_->GetValue(i, s) * values.Get(s);
  return IsFromToDirection() ? sum : -sum;
}

void TInterface::ClearContingentFlows() {
  for (auto& e : elements_) e->SetContingentFlow(0);
}

// Clearing comes first because the computation writes to the elements in force and no others; one
// that dropped out would keep its old flow. The flag is set even when nothing was in force, and
// then means that zeros are the current values.
void TInterface::UpdateContingentFlows(bool& firstCall) {
  ClearContingentFlows();
  if (CountContingencyElements(true) > 0)
    ComputeContingentFlows(firstCall, TATCOptions::getATC_LinCalcMethod() == 2);
  ctgFlowsComputed_ = true;
}

// ---------------------------------------------------------------------------------------
// Sensitivity rows

void TInterface::AddBusSensitivities(bool useDC, bool withContingent, std::vector<double>& row) {
  for (const auto& e : elements_) {
    // Nested interfaces add to the row under the same WalksNested condition that governs the
    // monitored list.
    if (e->GetElementType() == KyIntElemInterface && !WalksNested()) continue;
    e->AddDCFlowSensitivity(KyFlowMW, useDC, row);
  }
  if (!withContingent) return;
  bool firstCall = true;
  if (!matricesBuilt_ && !BuildContingencyMatrices(firstCall, false)) return;
  // P = S C^-1 takes the present flows of the switched branches straight to changes of the
  // monitored flows. The sum of column c is the interface change per unit of flow on branch c, and
  // scales that branch's own bus sensitivities below.
  TKyFullMatrix p("P", monitoredCount_, static_cast<int>(contingencyColumns_.size()), false);
  if (!sensitivity_->Multiply(compensation_.get(), &p)) return;
  for (std::size_t c = 0; c < contingencyColumns_.size(); ++c) {
    const TInterfaceElement* e = GetElement(contingencyColumns_[c]);
    TTRLine* branch = e ? e->GetBranch() : nullptr;
    if (!branch) continue;
    const TBus* bus = e->GetMeasureFarEnd() ? (e->GetDirection() ? branch->GetToBus()
                                                                 : branch->GetFromBus())
                                            : MeasuringEnd(*e, *branch);
    std::int32_t control = 0;
    std::array<double, 3> coefficients{};
    branch->GetDCFlowSensitivity(bus, control, e->GetWeight(), true, coefficients);
    double column = 0;
    for (int r = 1; r <= monitoredCount_; ++r) column += p.GetValue(r, static_cast<int>(c) + 1);
    for (int end = 0; end < 2; ++end) {
      const TBus* terminal = end == 0 ? branch->GetFromBus() : branch->GetToBus();
      // Object indexes count from 1 and row positions from 0, so slot 5 lands at position 4. A
      // missing terminal gives -1 and is skipped.
      const int index = terminal ? terminal->GetObjectIndex() - 1 : -1;
      if (index < 0) continue;
      if (static_cast<std::size_t>(index) >= row.size()) row.resize(static_cast<std::size_t>(index) + 1);
      row[static_cast<std::size_t>(index)] += column * coefficients[static_cast<std::size_t>(end)];
    }
  }
}

// The counterpart with two derivatives per bus. Direct elements add their terms first, then each
// switched branch adds its terms scaled by its column sum of P.
void TInterface::AddBusSensitivitiesComplex(int quantity, bool useDC, bool withContingent,
                                            std::vector<std::array<double, 2>>& rows) {
  for (const auto& e : elements_) {
    if (e->GetElementType() == KyIntElemInterface && !WalksNested()) continue;
    e->AddACFlowDerivatives(quantity, useDC, rows, withContingent);
  }
  if (!withContingent) return;
  bool firstCall = true;
  if (!matricesBuilt_ && !BuildContingencyMatrices(firstCall, false)) return;
  TKyFullMatrix p("P", monitoredCount_, static_cast<int>(contingencyColumns_.size()), false);
  if (!sensitivity_->Multiply(compensation_.get(), &p)) return;
  const int branchQuantity = quantity == KyFlowMW ? 0 : quantity == KyFlowMvar ? 1 : 2;
  for (std::size_t c = 0; c < contingencyColumns_.size(); ++c) {
    const TInterfaceElement* e = GetElement(contingencyColumns_[c]);
    TTRLine* branch = e ? e->GetBranch() : nullptr;
    if (!branch || !branch->GetFromBus() || !branch->GetToBus()) continue;
    const TBus* bus = e->GetMeasureFarEnd() ? (e->GetDirection() ? branch->GetToBus()
                                                                 : branch->GetFromBus())
                                            : MeasuringEnd(*e, *branch);
    // The terms go into zeroed locals instead of the rows because they still have to be multiplied
    // by the column sum.
    std::array<double, 2> to{};
    std::array<double, 2> from{};
    branch->AddFlowSensitivityTerms(branchQuantity, true, e->GetWeight(), true, to, from, false,
                                    bus);
    double column = 0;
    for (int r = 1; r <= monitoredCount_; ++r) column += p.GetValue(r, static_cast<int>(c) + 1);
    const std::array<std::pair<const TBus*, std::array<double, 2>*>, 2> ends{
        {{branch->GetFromBus(), &from}, {branch->GetToBus(), &to}}};
    for (const auto& [terminal, values] : ends) {
      const int index = terminal->GetObjectIndex() - 1;
      if (index < 0) continue;
      if (static_cast<std::size_t>(index) >= rows.size()) rows.resize(static_cast<std::size_t>(index) + 1);
      rows[static_cast<std::size_t>(index)][0] += column * (*values)[0];
      rows[static_cast<std::size_t>(index)][1] += column * (*values)[1];
    }
  }
}

// ---------------------------------------------------------------------------------------
// Measured branches with their codes

std::vector<TTRLine*> TInterface::GetMonitoredBranchesWithCodes(bool withCodes,
                                                                std::vector<int>* codes) const {
  std::vector<TTRLine*> list;
  // Emptied up front, so codes runs parallel to the returned list even if the caller passes a used
  // vector.
  if (withCodes && codes) codes->clear();
  auto add = [&](TTRLine* branch, int code) {
    list.push_back(branch);
    if (withCodes && codes) codes->push_back(code);
  };
  // Bit 1 of a code means reversed and bit 2 measured at the far end. A Direction 0 element
  // measured far has code 3 in a from-to interface; in a reversed interface the two reversals
  // cancel and leave 2.
  const bool reversed = !IsFromToDirection();
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
        if (TTRLine* branch = e->GetBranch())
          add(branch, (e->GetMeasureFarEnd() ? 2 : 0) | ((!e->GetDirection()) != reversed ? 1 : 0));
        break;
      case KyIntElemArea:
      case KyIntElemZone: {
        TBusGroup* nearGroup = e->GetGroup();
        TBusGroup* farGroup = e->GetOtherGroup();
        // Swapping the groups takes care of a reversed interface, so the tie codes below need no
        // further flip. Without a second group there is nothing to swap.
        if (reversed && farGroup) std::swap(nearGroup, farGroup);
        if (!nearGroup) break;
        for (TTieLine* tie : nearGroup->GetBranchTieLines(farGroup)) {
          auto* branch = tie->GetBranch();
          if (!branch || !tie->IsInService()) continue;
          // True when the metering is at the to bus. That is the far end if the near group holds
          // the from bus, giving 2; if the near group holds the to bus it is the near end, so the
          // code is 1, and 3 for metering at the from bus.
          const bool meteredAtFar = !branch->GetMeteredAtFrom();
          if (nearGroup->ContainsBus(branch->GetFromBus()))
            add(branch, meteredAtFar ? 2 : 0);
          else
            add(branch, meteredAtFar ? 1 : 3);
        }
        break;
      }
      case KyIntElemInterface: {
        if (!WalksNested()) break;
        const TInterface* nested = e->GetNestedInterface();
        if (!nested) break;
        std::vector<int> nestedCodes;
        const std::vector<TTRLine*> branches =
            nested->GetMonitoredBranchesWithCodes(withCodes, &nestedCodes);
        // A nested branch already in the list is not added again, and the earlier entry's code
        // stands. When codes were not asked for, nestedCodes is empty and 0 is passed as filler.
        for (std::size_t i = 0; i < branches.size(); ++i)
          if (std::find(list.begin(), list.end(), branches[i]) == list.end())
            add(branches[i], i < nestedCodes.size() ? nestedCodes[i] : 0);
        break;
      }
      default:
        break;
    }
  }
  return list;
}

// Stops at the first branch with no stored factors. An empty list of monitored branches gives
// false.
bool TInterface::HasBranchWithoutSensitivityVector() const {
  for (const TTRLine* branch : GetMonitoredBranches())
    if (branch->StoredLODFs().empty()) return true;
  return false;
}

}  // namespace ky
