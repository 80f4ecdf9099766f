// What an interface computes: its flow as the sum of its elements' flows, its PTDF, its
// limits and loading percentage, whether it is monitored and whether it can be an OPF
// constraint, and its losses.
#include <cmath>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/InterfaceLinks.h"

namespace ky {

using namespace interfacefield;

namespace {

// A null group counts as not reporting, which lets callers pass the result of a failed cast or a
// missing neighbour directly.
bool Reports(const TBusGroup* group) { return group && group->GetReportLimits(); }

// An area under OPF control with interface limits enforced.
bool QualifiesForOPF(const TArea* area) {
  return area && area->HasOPFControllingGroup() && area->GetOPFOption(TArea::OPFInterfaceMW) != 0;
}

// Both the area and the zone of the bus must report; either one being off, or a null bus, gives
// false.
bool BusReports(const TBus* bus) {
  return bus && Reports(bus->GetArea()) && Reports(bus->GetZone());
}

bool IsOPFMode(int mode) { return mode == 2 || mode == 3; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Flows

double TInterface::GetFlow(int kind, bool includeContingent, const TKyObject* reverseElement,
                           int quantity, bool useDC, int which) const {
  // `which` picks the part of the sum: 0 skips contingent elements, 1 keeps nothing but contingent
  // ones, 2 takes both. Kind 3 and any other `which` give 0 before an element is touched.
  if (kind == 3 || which < 0 || which > 2) return 0;
  float sum = 0;
  for (const auto& e : elements_) {
    if (e->GetElementType() == KyIntElemInterface && !WalksNested()) continue;
    const bool contingent = IsContingentElementType(e->GetElementType());
    if ((which == 0 && contingent) || (which == 1 && !contingent)) continue;
    sum += static_cast<float>(e->GetFlow(kind, includeContingent, quantity, useDC));
  }
  // The offset joins the sum before the sign flip below, so it is expressed in the direction of
  // the elements. With element flows of 60 and 45 and an offset of 5 the result is 110, or -110
  // when the interface is not from-to.
  if (quantity == KyFlowMW) sum += flowOffset_;
  if (!IsFromToDirection() && (quantity == KyFlowMW || quantity == KyFlowMvar)) sum = -sum;
  // The caller can ask for the flow as seen against one element, but this applies only if that
  // element is the whole interface. Together with the direction flip above, the two negations
  // cancel.
  if (reverseElement && elements_.size() == 1 && elements_[0]->GetElement() == reverseElement)
    sum = -sum;
  return sum;
}

double TInterface::GetShownFlow(int quantity, int which) const {
  if (!case_) return 0;
  return GetFlow(case_->GetModelMode(), case_->UseContingentInterfaceElements(1), nullptr,
                 quantity, TPowerSystem::UseDCApprox(), which);
}

// Sums the PTDFs of the elements with the same nested-interface rule and the same two sign flips
// as GetFlow, but in double precision and without a choice of element kinds.
double TInterface::GetPTDF(const TKyObject* reverseElement) const {
  double sum = 0;
  bool anyContingent = false;
  for (const auto& e : elements_) {
    if (IsContingentElementType(e->GetElementType())) anyContingent = true;
    if (e->GetElementType() == KyIntElemInterface && !WalksNested()) continue;
    sum += e->GetPTDF();
  }
  if (!IsFromToDirection()) sum = -sum;
  // This part is added after the direction flip and so keeps its own sign there, while the
  // reverseElement flip below negates it along with the rest.
  if (anyContingent) sum += ctgPTDFPart_;
  if (reverseElement && elements_.size() == 1 && elements_[0]->GetElement() == reverseElement)
    sum = -sum;
  return sum;
}

// ---------------------------------------------------------------------------------------
// Limits and percentages

double TInterface::GetLimitOf(int kind, int index) const {
  // Kind 0 gives the present limit, 1 the base case limit and 2 present minus base: 500 now
  // against 450 in the base case gives 50. Without a base case each kind falls back to the present
  // value. The index is 1-based, hence the subtraction when reading the base array; an index
  // outside 1 to 8 never reaches that array.
  const double present = GetLimit(index);
  const int k = baseCase_ ? kind : 0;
  if (k == 0 || index < 1 || index > 8) return present;
  const double base = baseCase_->Limits[static_cast<std::size_t>(index - 1)];
  if (k == 1) return base;
  if (k == 2) return present - base;
  return present;
}

int TInterface::GetLimitGroupRatingSet() const {
  // Group 0 means unassigned, as CheckValidity reports, and borrows the settings of group 1 here
  // and in GetLimitGroupPercent.
  const int group = limitGroup_ == 0 ? 1 : limitGroup_;
  const interfacelinks::TLimitSetView set = interfacelinks::LimitSetOf(case_, group);
  const int rating = set.InterfaceRateSet[0];
  // A rating set outside 1 to 8 becomes 1, so the result can be used directly as a limit index.
  return rating >= 1 && rating <= 8 ? rating : 1;
}

double TInterface::GetLimitGroupPercent() const {
  const int group = limitGroup_ == 0 ? 1 : limitGroup_;
  // The limit set stores a fraction; 0.9 is returned as 90, the same scale as GetPercent.
  return interfacelinks::LimitSetOf(case_, group).InterfacePercent[0] * 100.0;
}

double TInterface::GetPercent(int kind, int index, bool useDC, int quantity) const {
  const double limit = GetLimitOf(kind, index);
  // A zero or negative limit means there is nothing to compare with, and returning here also
  // avoids the division by zero.
  if (limit <= 0) return 0;
  const bool contingent = case_ ? case_->UseContingentInterfaceElements(1) : false;
  double flow = GetFlow(kind, contingent, nullptr, quantity, useDC, 2);
  // With GetMonitorDirection set, flow in either direction counts. Otherwise the sign is kept, and
  // reverse flow gives a negative percentage that cannot exceed a positive threshold.
  if (GetMonitorDirection()) flow = std::fabs(flow);
  return static_cast<float>(flow / limit * 100.0);
}

double TInterface::GetFlowRange() const {
  // When one direction alone is monitored there is no lower bound, so a huge number stands for an
  // unlimited range. Otherwise the range runs from minus to plus the scaled limit: a limit of 500
  // at 90 percent gives 900.
  if (!GetMonitorDirection()) return 1e10F;
  return 2.0 * GetLimit(GetLimitGroupRatingSet()) * GetLimitGroupPercent() / 100.0;
}

double TInterface::GetLowestPositiveLimit() const {
  // Zero doubles as "none found yet", so limits of 0, 300 and 250 give 250, and an interface with
  // no positive limit returns 0.
  double lowest = 0;
  for (const float limit : limits_)
    if (limit > 0 && (lowest == 0 || limit < lowest)) lowest = limit;
  return lowest;
}

double TInterface::SumElementRatings(int index) const {
  double sum = 0;
  for (const auto& e : elements_) {
    if (e->GetElementType() == KyIntElemBranch) {
      // Ratings are added unweighted, unlike the losses in GetLosses, which scale by the element
      // weight.
      if (const TTRLine* branch = e->GetBranch()) sum += branch->GetRatingMVA(index);
    } else if (TBusGroup* group = e->GetGroup()) {
      // A group element has no rating of its own; it contributes the rating of each tie between
      // its two groups that has a branch.
      for (TTieLine* tie : group->GetBranchTieLines(e->GetOtherGroup()))
        if (const auto* branch = tie->GetBranch())
          sum += branch->GetRatingMVA(index);
    }
  }
  return sum;
}

void TInterface::SetLimitsFromRatings() {
  // Overwrites all eight limits. An index for which no element supplies a rating ends up as 0,
  // which GetPercent treats as no limit.
  for (int i = 1; i <= 8; ++i) SetLimit(i, SumElementRatings(i));
}

// ---------------------------------------------------------------------------------------
// Monitoring and validity

bool TInterface::HasInServiceElement() const {
  // One live element is enough, and the walk stops at the first. What counts as live depends on
  // the element type: an injection group needs only to be linked, while area and zone pairs need a
  // tie that is in service.
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
      case KyIntElemBranchOpen:
      case KyIntElemBranchClose:
        if (const TTRLine* branch = e->GetBranch(); branch && branch->IsEnergized()) return true;
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        if (const TBusGroup* group = e->GetGroup()) {
          const TBusGroup::TTieState state = group->IsTiedTo(e->GetOtherGroup());
          if (state.Tied && state.AnyInService) return true;
        }
        break;
      case KyIntElemDCLine:
        if (const TDCLine* line = e->GetDCLine(); line && line->IsInService()) return true;
        break;
      case KyIntElemInjGroup:
        if (e->GetElement()) return true;
        break;
      case KyIntElemGen:
        if (const TGen* gen = e->GetGen(); gen && gen->GetStatus()) return true;
        break;
      case KyIntElemLoad:
        if (const TBusLoad* load = e->GetLoad(); load && load->GetStatus()) return true;
        break;
      case KyIntElemInterface:
        // The recursion goes into the nested interface only under WalksNested, the same condition
        // that GetFlow and GetPTDF use, so status and flow consider the same elements.
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface();
            nested && nested->HasInServiceElement())
          return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// True as soon as one element lies in a monitored place. Modes 2 and 3 additionally ask for an
// area under OPF control with interface limits enforced; GetConstraintState passes 2 and
// CheckValidity passes 1.
bool TInterface::IsInMonitoredArea(int mode) const {
  const bool opf = IsOPFMode(mode);
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemArea: {
        const auto* first = dynamic_cast<const TArea*>(e->GetGroup());
        const auto* second = dynamic_cast<const TArea*>(e->GetOtherGroup());
        if (!opf) {
          // One reporting side is enough. In the OPF branch below, the same area must both report
          // and qualify.
          if (Reports(first) || Reports(second)) return true;
        } else if ((Reports(first) && QualifiesForOPF(first)) ||
                   (Reports(second) && QualifiesForOPF(second))) {
          return true;
        }
        break;
      }
      case KyIntElemZone:
        // Zones carry no OPF setting here, so this test is identical in every mode.
        if (Reports(e->GetGroup()) || Reports(e->GetOtherGroup())) return true;
        break;
      case KyIntElemDCLine:
        if (const TDCLine* line = e->GetDCLine()) {
          const TBus* first = line->GetRectifierBus();
          const TBus* second = line->GetInverterBus();
          // Reporting and OPF control are tested separately for the two ends, so one end may
          // satisfy the first test and the other end the second.
          if (!BusReports(first) && !BusReports(second)) break;
          if (!opf || (first && QualifiesForOPF(first->GetArea())) ||
              (second && QualifiesForOPF(second->GetArea())))
            return true;
        }
        break;
      case KyIntElemInjGroup:
        if (interfacelinks::InjectionGroupMonitored(e->GetInjectionGroup(), mode)) return true;
        break;
      case KyIntElemGen:
      case KyIntElemLoad: {
        const auto* device = dynamic_cast<const TPSShuntObject*>(e->GetElement());
        const TBus* bus = device ? device->GetBus() : nullptr;
        // BusReports is false for a null bus, so it has to stay to the left of the bus->GetArea()
        // call.
        if (BusReports(bus) && (!opf || QualifiesForOPF(bus->GetArea()))) return true;
        break;
      }
      case KyIntElemBranch:
      case KyIntElemBranchOpen:
      case KyIntElemBranchClose: {
        const TTRLine* branch = e->GetBranch();
        if (!branch) break;
        if (!opf) {
          // Outside OPF the branch decides with the caller's mode. The OPF case asks it with mode
          // 1 instead and checks the areas at its ends itself.
          if (branch->IsMonitored(mode, false, false, false)) return true;
        } else if (branch->IsMonitored(1, false, false, false) &&
                   ((branch->GetFromBus() && QualifiesForOPF(branch->GetFromBus()->GetArea())) ||
                    (branch->GetToBus() && QualifiesForOPF(branch->GetToBus()->GetArea())))) {
          return true;
        }
        break;
      }
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface();
            nested && nested->IsInMonitoredArea(mode))
          return true;
        break;
      default:
        break;
    }
  }
  return false;
}

int TInterface::CheckValidity(int mode, std::uint16_t fieldType, int location,
                              std::string& reason) const {
  // The inherited answer survives only for a kind other than 0, 1 or 2; those three replace it
  // below.
  int answer = TPSElement::CheckValidity(mode, fieldType, location, reason);
  // Must come before HasInServiceElement and IsInMonitoredArea, because both call themselves on
  // nested interfaces.
  if (circular_) {
    reason = "A circular reference has been found in the interface definition.";
    return -1;
  }
  const int kind = baseCase_ ? mode : 0;
  // Present and difference kinds look at the live elements, whereas the base case kind relies on
  // the flag stored with the base case.
  if (kind == 0 || kind == 2) {
    answer = 1;
    if (!HasInServiceElement()) {
      reason = "There are no in-service elements in the interface";
      answer = -1;
    }
  } else if (kind == 1) {
    answer = baseCase_->Valid ? 1 : 0;
  }
  // The remaining checks concern limit monitoring and matter to these two fields alone. For them a
  // later failure replaces the reason set above.
  if (fieldType != fIntMonEle && fieldType != fLSName) return answer;
  const int group = limitGroup_;
  if (group == 0) {
    reason = "Interface is not assigned to a limit group";
    return -1;
  }
  // A negative group means monitoring is off. Location 0 of fIntMonEle is exempt and goes on to
  // the checks below.
  if (group < 0 && !(fieldType == fIntMonEle && location == 0)) {
    reason = "Monitor Interface is set to NO";
    return -1;
  }
  if (fieldType == fIntMonEle) {
    const interfacelinks::TLimitSetView set = interfacelinks::LimitSetOf(case_, group);
    if (set.Exists && set.Disabled) {
      reason = "Interface's Limit group (" + set.Name + ") is disabled";
      return -1;
    }
  }
  if (!IsInMonitoredArea(1)) {
    reason = "Area or Zone Reporting in Limit Monitoring Settings causes interface to not be "
             "monitored";
    return -1;
  }
  return answer;
}

bool TInterface::IsFieldOutOfLimit(std::uint16_t fieldType) const {
  if (fieldType != fFGMW && fieldType != fFGPercent) return false;
  const int kind = case_ ? case_->GetModelMode() : 0;
  const int rating = GetLimitGroupRatingSet();
  if (GetLimitOf(kind, rating) <= 0) return false;
  // Strictly greater, so a flow exactly at the threshold is still within limits. With a limit of
  // 400 and a group percentage of 90, a flow of 370 gives 92.5 and is out of limit. Both accepted
  // fields use this one MW test.
  return GetPercent(kind, rating, TPowerSystem::UseDCApprox(), KyFlowMW) > GetLimitGroupPercent();
}

bool TInterface::IsFieldAtLimit(std::uint16_t fieldType, int /*location*/) const {
  return IsFieldOutOfLimit(fieldType);
}

// ---------------------------------------------------------------------------------------
// OPF

std::uint8_t TInterface::GetConstraintState() const {
  // The stored state is masked rather than changed: it shows again once an element is in service,
  // the limit is nonzero and the area qualifies.
  if (HasInServiceElement() && GetLimit(GetLimitGroupRatingSet()) != 0 && IsInMonitoredArea(2))
    return constraintState_;
  return 0;
}

std::string TInterface::GetConstraintStateText(int state) {
  switch (state) {
    case 1: return "Yes";
    case 2: return "Always";
    default: return "No";
  }
}

// Not a pure query: in state 1 it can drop the constraint, so repeated calls with different flows
// depend on their order.
bool TInterface::IsConstraintActive(double flow, double limit, double percent) {
  switch (GetConstraintState()) {
    case 2: return true;
    case 1:
      // With a limit of 200 and a percent of 80 the threshold is 160. A flow of 150 clears the
      // stored state, and later calls return false until the state is set again; a flow of -170
      // keeps the constraint active. Equality also releases it.
      if (percent / 100.0 * limit >= std::fabs(flow)) {
        constraintState_ = 0;
        return false;
      }
      return true;
    default: return false;
  }
}

std::string TInterface::GetOPFStatusText() const {
  // Several flags may be set at once and the first match wins, so unenforceable outranks binding,
  // and within each pair the plain form outranks the contingency form.
  if (opfFlags_ & KyInterfaceOPFUnenforceable) return "Unenforceable";
  if (opfFlags_ & KyInterfaceOPFUnenforceableCtg) return "Unenforceable for contingency";
  if (opfFlags_ & KyInterfaceOPFBinding) return "Binding";
  if (opfFlags_ & KyInterfaceOPFBindingCtg) return "Binding for contingency";
  return {};
}

double TInterface::GetMarginalCost(int kind) const {
  // Forcing kind 0 without a base case is what keeps the two baseCase_ reads below from
  // dereferencing null.
  const int k = baseCase_ ? kind : 0;
  if (k == 1) return baseCase_->MarginalCost;
  if (k == 2) return marginalCost_ - baseCase_->MarginalCost;
  return marginalCost_;
}

double TInterface::GetLosses(int quantity) const {
  const int kind = case_ ? case_->GetModelMode() : 0;
  double sum = 0;
  auto add = [&](const TTRLine* branch, double weight) {
    double p = 0;
    double q = 0;
    branch->GetLossesOf(kind, p, q);
    // The magnitude of the weight is used so that a negative weight does not turn losses into a
    // gain: 4 MW at weight -0.5 adds 2. Any quantity other than KyFlowMvar yields real losses.
    sum += std::fabs(weight) * (quantity == KyFlowMvar ? q : p);
  };
  for (const auto& e : elements_) {
    if (e->GetElementType() == KyIntElemBranch) {
      if (const TTRLine* branch = e->GetBranch()) add(branch, e->GetWeight());
    } else if (TBusGroup* group = e->GetGroup()) {
      // Each tie branch takes the weight of the group element that brought it in.
      for (TTieLine* tie : group->GetBranchTieLines(e->GetOtherGroup()))
        if (const auto* branch = tie->GetBranch())
          add(branch, e->GetWeight());
    }
  }
  return sum;
}

}  // namespace ky
