// What a contingency record does with its stored violations after the solution: refiltering
// against the present limits and monitoring settings, the OTDF filter, the sensitivities of
// the present transfer, the worst values shown in the contingency grid, the aggregate
// overloads and the group names of its elements (see CTGRecords.h).
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Only active violations are in these four counts. Callers take the total before and after a
// change and hand the difference to the contingency set.
int Total(const TCtgRec& r) { return r.NBranchViol + r.NInterfaceViol + r.NVoltViol + r.NDisconnectedViol; }

// A group of 0 or less has no limit set, and the null pointer returned then must be tested by the
// caller.
const TLimitSet* LimitSetOf(TPowerSystem& ps, int group) { return group > 0 ? ps.GetLimitSet(group) : nullptr; }

// Whether the violation's element is monitored: by its override, or (override 2) by its
// own limit group, limit set and the limit monitoring of contingency analysis.
bool Monitored(TPowerSystem& ps, const TLimitViol& v) {
  // An override other than Default settles the matter alone, without a look at the element's limit
  // group or its set.
  if (v.MonitorOverride != ctg_monitor::Default) return v.MonitorOverride == ctg_monitor::Include;
  const bool ignoreRadial = TEquivOptions::getLMS_IgnoreRadial();
  int group = 0;
  bool ownTest = false;
  if (const auto* b = dynamic_cast<const TTRLine*>(v.Element)) {
    group = b->GetLimitGroup();
    ownTest = b->IsMonitored(1, ignoreRadial, false, true);
  } else if (const auto* bus = dynamic_cast<const TBus*>(v.Element)) {
    group = bus->GetLimitGroup();
    ownTest = bus->IsMonitored(1, ignoreRadial);
  } else if (const auto* face = dynamic_cast<const TInterface*>(v.Element)) {
    group = face->GetLimitGroup();
    ownTest = face->IsInMonitoredArea(1);
  }
  const TLimitSet* set = LimitSetOf(ps, group);
  // An element that is none of the three types, or is null, keeps group 0 and so is never
  // monitored by its own settings. A disabled limit set switches off its whole group.
  return group > 0 && set && !set->GetDisabled() && ownTest;
}

// Counts the active violation in the record's counts (and its include-always count).
void Count(TCtgRec& r, const TLimitViol& v) {
  switch (v.Kind) {
    case 0: case 1:
      ++r.NBranchViol;
      if (v.IncludeAlways()) ++r.FurtherCounters[1];
      break;
    case 2: case 3: case 10: case 12:
      ++r.NVoltViol;
      if (v.IncludeAlways()) ++r.FurtherCounters[0];
      break;
    case 4:
      ++r.NInterfaceViol;
      if (v.IncludeAlways()) ++r.FurtherCounters[2];
      break;
    case 14: ++r.NDisconnectedViol; break;
    default: break;
  }
}

// Refilters one violation; its kind becomes the active or inactive kind of its pair.
void Refilter(TPowerSystem& ps, TLimitViol& v) {
  const std::uint8_t k = v.Kind;
  if (k > 15) return;
  const double displayBase = GetDisplaySBase();
  const bool always = v.IncludeAlways();
  // dV/dQ, negative dV/dQ and disconnected buses keep no monitoring test.
  if (k == 10 || k == 11) {
    if (v.BaseCaseValue == 0) return;  // the test needs a base-case value
    // The size of the value must grow over the base case by at least the threshold share. With a
    // base value of 0.02 and a threshold of 0.5, a value of 0.04 grows by 0.02, which reaches
    // 0.01, and is active; 0.025 grows by 0.005 and is not.
    const bool active = std::fabs(v.Value) - std::fabs(v.BaseCaseValue) >=
                        std::fabs(v.BaseCaseValue) * TCTGOptions::getCTG_BCVoltSensThreshold();
    v.Kind = active ? 10 : 11;
    return;
  }
  if (k == 12 || k == 13) {
    // The sign alone decides, and a value of exactly 0 is inactive.
    v.Kind = v.Value < 0 ? 12 : 13;
    return;
  }
  if (k == 14 || k == 15) {
    v.Kind = v.BaseCaseValue == 0 ? 14 : 15;
    return;
  }
  // Below 10 the active kinds are 0 to 4 and the inactive partner is 5 higher, so both 2 and 7
  // give active 2. This lets a violation that was filtered out earlier become active again.
  const std::uint8_t active = k >= 5 ? static_cast<std::uint8_t>(k - 5) : k;
  // The inactive kind is set first, so the early returns below, for a missing element, set or
  // limit, leave the violation inactive. Only a passed test sets the active kind again.
  v.Kind = static_cast<std::uint8_t>(active + 5);
  if (!Monitored(ps, v)) return;
  bool violating = false;
  const double value = v.GetValue();
  switch (active) {
    case 0: {
      const auto* b = dynamic_cast<const TTRLine*>(v.Element);
      const TLimitSet* set = b ? LimitSetOf(ps, b->GetLimitGroup()) : nullptr;
      if (!b || !set) return;
      const double limit = b->GetRatingMVA(set->GetLineRateSet(1)) * displayBase;
      if (limit <= 0) return;
      const double percent = set->GetLinePercent();
      // The line percentage is a fraction here: a limit of 200 with 0.9 gives a threshold of 180,
      // so a value of 185 violates. The limit and the value must both be in display units.
      violating = value > limit * percent;
      // The factor 100.0 / limit expresses a change in percent of the limit, and the last argument
      // tells whether the base case was already over the threshold. The check comes before
      // violating is used to choose the kind.
      v.CheckBaseCaseChange(violating, ContingencyBaseCaseRule(0), 100.0 / limit, limit * percent < v.BaseCaseValue);
      if (violating || always) {
        v.Kind = 0;
        // The limit was worked out in display units and is stored on the base of GetSBase. The
        // full limit is stored, without the percentage.
        v.SetLimit(static_cast<float>(limit / displayBase * GetSBase()));
      }
      return;
    }
    case 1: {
      const auto* b = dynamic_cast<const TTRLine*>(v.Element);
      const TLimitSet* set = b ? LimitSetOf(ps, b->GetLimitGroup()) : nullptr;
      if (!b || !set) return;
      const double kV = v.ViolBus ? v.ViolBus->GetNomVolt() : 0;
      // The MVA rating is turned into amperes at the nominal voltage of the violation's bus: 100
      // MVA at 138 kV gives 100 / (138 * 1.732051) * 1000, about 418 A. Without a bus or a voltage
      // the limit becomes 0, which avoids the division and leaves the violation inactive.
      const double limit = kV > 0 ? GetSBase() * b->GetRatingMVA(set->GetLineRateSet(1)) / (kV * 1.732051) * 1000 : 0;
      if (limit <= 0) return;
      const double percent = set->GetLinePercent();
      violating = value > limit * percent;
      v.CheckBaseCaseChange(violating, ContingencyBaseCaseRule(0), 100.0 / limit, limit * percent < v.BaseCaseValue);
      if (violating || always) {
        v.Kind = 1;
        v.SetLimit(static_cast<float>(limit));
      }
      return;
    }
    case 2:
    case 3: {
      const auto* bus = dynamic_cast<const TBus*>(v.Element);
      if (!bus) return;
      const bool low = active == 2;
      const double limit = low ? bus->GetCtgVoltLimitLow() : bus->GetCtgVoltLimitHigh();
      violating = low ? value < limit : value > limit;
      const bool percent = TCTGOptions::getCTG_WhatToDoWithBCFlag(3);
      // A base-case value of 0 gives no percentage: the change is then taken as it is.
      const double scale = (low ? -1.0 : 1.0) / (percent && v.BaseCaseValue != 0 ? v.BaseCaseValue : 1.0);
      v.CheckBaseCaseChange(violating, ContingencyBaseCaseRule(low ? 1 : 2), scale,
                            low ? limit > v.BaseCaseValue : limit < v.BaseCaseValue);
      if (violating || always) v.Kind = active;
      return;
    }
    case 4: {
      const auto* face = dynamic_cast<const TInterface*>(v.Element);
      if (!face) return;
      const double limit = face->GetLimitOf(0, face->GetLimitGroupRatingSet()) * displayBase;
      if (limit <= 0) return;
      // When the monitor direction is set, flow in either direction counts by its size, so -120
      // breaks a limit of 100. Otherwise the sign stays and a negative flow cannot exceed a
      // positive limit.
      const double flow = face->GetMonitorDirection() ? std::fabs(value) : value;
      // The interface percentage is stored as a number such as 90, unlike the line percentage, and
      // is divided by 100 to match it.
      const double percent = face->GetLimitGroupPercent() / 100.0;
      violating = flow > limit * percent;
      v.CheckBaseCaseChange(violating, ContingencyBaseCaseRule(3), 100.0 / limit, limit * percent < v.BaseCaseValue);
      if (violating || always) {
        v.Kind = 4;
        v.SetLimit(static_cast<float>(limit / displayBase * GetSBase()));
      }
      return;
    }
    default: return;
  }
}

}  // namespace

// The violations are unregistered before their kinds change and registered again after the counts
// and worst values are renewed. The set receives only the difference: 5 active before and 3 after
// adds -2, so its total stays right without a recount of other records.
void TCtgRec::RefilterViolations(TPowerSystem& ps) {
  UnregisterViolations();
  const int before = Total(*this);
  NBranchViol = NInterfaceViol = NVoltViol = NDisconnectedViol = 0;
  FurtherCounters = {};
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    Refilter(ps, *v);
    if (v->Kind <= 15) Count(*this, *v);
  }
  if (TCTGSet* set = Set()) set->AddViolations(Total(*this) - before);
  RecomputeViolationSummaries();
  RegisterViolations();
}

int TCtgRec::FilterViolationsByOTDF(float cutoff) {
  UnregisterViolations();
  int inactive = 0;
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    // Only active branch and interface violations with known factors are tested. The comparison
    // keeps the sign, so with a cutoff of 0.05 an OTDF of -0.3 is dropped as well. A value that is
    // not a number fails the comparison and stays active.
    if ((v->Kind != 0 && v->Kind != 1 && v->Kind != 4) || !v->HasPTDF() || !(v->OTDF < cutoff)) continue;
    if (v->Kind == 4) {
      --NInterfaceViol;
    } else {
      --NBranchViol;
    }
    // Adding 5 gives the inactive partner, so 0, 1 and 4 become 5, 6 and 9. The count is lowered
    // first, while the active kind can still be read.
    v->Kind = static_cast<std::uint8_t>(v->Kind + 5);
    ++inactive;
  }
  if (TCTGSet* set = Set()) set->AddViolations(-inactive);
  RecomputeViolationSummaries();
  RegisterViolations();
  return inactive;
}

void TCtgRec::RecomputeViolationSummaries() {
  // The value -1 stands for no violation found, and SGGetFieldText shows it as empty.
  MaxBranchLoading = MinVolt = MaxVolt = MaxInterfaceLoading = -1;
  for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    // What the monitoring exceptions leave out counts nowhere.
    if (v->MonitorOverride == ctg_monitor::Exclude && !v->IncludeAlways()) continue;
    const double value = v->GetValue(), limit = v->GetLimit();
    switch (v->Kind) {
      case 0: case 1:
        // A limit of 0 is passed over to avoid the division. The result is a ratio, so a value of
        // 210 against 200 gives 1.05.
        if (limit != 0) MaxBranchLoading = std::max(MaxBranchLoading, static_cast<float>(value / limit));
        break;
      case 2:
        // The lowest voltage needs the extra test because its start value of -1 would otherwise be
        // lower than any real voltage.
        if (MinVolt < 0 || value < MinVolt) MinVolt = static_cast<float>(value);
        break;
      case 3: MaxVolt = std::max(MaxVolt, static_cast<float>(value)); break;
      case 4:
        if (limit != 0) MaxInterfaceLoading = std::max(MaxInterfaceLoading, static_cast<float>(std::fabs(value / limit)));
        break;
      default: break;
    }
  }
  RecomputeDVDQSummaries();
}

void TCtgRec::RecomputeDVDQSummaries() {
  MaxdVdQ = -1;
  // Kind 12 holds negative values, so 0 serves as the start for the minimum and remains when there
  // are none.
  MindVdQ = 0;
  for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    if (v->Kind == 10) MaxdVdQ = std::max(MaxdVdQ, v->Value);
    if (v->Kind == 12 && v->Value < MindVdQ) MindVdQ = v->Value;
  }
}

// The first violation of the element is removed and the search ends there; false means that none
// was found. The old total is taken before the counts are cleared, since the set needs the
// difference.
bool TCtgRec::RemoveViolationOfElement(const TKyObject* element) {
  TLimitViol* previous = nullptr;
  for (TLimitViol* v = ViolationChain.Head(); v; previous = v, v = v->Next) {
    if (v->Element != element) continue;
    // Its entry leaves the element's list; the other violations keep theirs as they are.
    UnregisterViolation(*v);
    const int before = Total(*this);
    // Unlink it: the chain hands its records over and takes them back without this one.
    TLimitViol* head = ViolationChain.Release();
    if (previous) {
      previous->Next = v->Next;
    } else {
      head = v->Next;
    }
    v->Next = nullptr;
    // The comparison partner and the NewInComparison list may still point to this violation. Both
    // are cleared before the delete, or they would keep a pointer to freed memory.
    if (v->ComparePartner && v->ComparePartner->ComparePartner == v) v->ComparePartner->ComparePartner = nullptr;
    std::erase(NewInComparison, v);
    delete v;
    ViolationChain.Adopt(head);
    // The index is rebuilt because the chain has lost an entry.
    IndexViolations();
    // The counts, the set's total and the worst values no longer hold it.
    NBranchViol = NInterfaceViol = NVoltViol = NDisconnectedViol = 0;
    FurtherCounters = {};
    for (const TLimitViol* kept = ViolationChain.Head(); kept; kept = kept->Next)
      if (kept->Kind <= 15 && (kept->MonitorOverride != ctg_monitor::Exclude || kept->IncludeAlways())) Count(*this, *kept);
    if (TCTGSet* set = Set()) set->AddViolations(Total(*this) - before);
    RecomputeViolationSummaries();
    return true;
  }
  return false;
}

// ---- Aggregate overloads ----

namespace {

// The percent over the element's limit-set percentage and the element's rating (display
// units) of a branch or interface violation; false for the other kinds.
bool Overload(TPowerSystem* ps, const TLimitViol& v, double& over, double& rating) {
  if (!ps) return false;
  if (v.Kind == 0 || v.Kind == 1) {
    const auto* b = dynamic_cast<const TTRLine*>(v.Element);
    const TLimitSet* set = b ? LimitSetOf(*ps, b->GetLimitGroup()) : nullptr;
    const double percent = set ? set->GetLinePercent() : 1.0;
    over = v.GetPercent() - 100.0 * percent;
    rating = b ? b->GetRatingMVA(set ? set->GetLineRateSet(1) : 1) * GetDisplaySBase() : 0;
    return true;
  }
  if (v.Kind == 4) {
    const auto* face = dynamic_cast<const TInterface*>(v.Element);
    over = v.GetPercent() - (face ? face->GetLimitGroupPercent() : 100.0);
    rating = face ? face->GetLimitOf(0, face->GetLimitGroupRatingSet()) * GetDisplaySBase() : 0;
    return true;
  }
  return false;
}

}  // namespace

double TCtgRec::AggrPercentOverload() const {
  double sum = 0, over = 0, rating = 0;
  for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next)
    if (Overload(GetCase(), *v, over, rating)) sum += over;
  return sum;
}

double TCtgRec::AggrMVAOverload() const {
  double sum = 0, over = 0, rating = 0;
  // The excess is in percent, so 0.01 turns it into a share of the rating: 22 percent over on a
  // rating of 200 adds 44. A missing element has a rating of 0 and adds nothing.
  for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next)
    if (Overload(GetCase(), *v, over, rating)) sum += over * rating * 0.01;
  return sum;
}

std::string TCtgRec::ElementGroupNames(int location, std::uint16_t fieldType) const {
  // AreaName 34, ZoneName 37, OwnerName 305; location 1 asks for the numbers instead.
  std::uint16_t asked = 0;
  // Other field types leave asked at 0 and give an empty text, before the actions are expanded at
  // all.
  if (fieldType == 34) asked = location == 1 ? 33 : 34;
  if (fieldType == 37) asked = location == 1 ? 36 : 37;
  if (fieldType == 305) asked = location == 1 ? 304 : 305;
  if (asked == 0) return {};
  TCTGExpandedActions expanded;
  CollectActions(expanded, nullptr);
  // The set removes duplicates and sorts as text, so when numbers are asked for "10" comes before
  // "2".
  std::set<std::string> names;
  for (const TCTGElement* a : expanded.Actions) {
    if (!a->TheObject) continue;
    // Up to four locations are asked, as one element can belong to several groups; empty answers
    // are dropped.
    for (int k = 0; k <= 3; ++k) {
      const std::string text = TrimCopy(a->TheObject->SGGetField(asked, k, 0, 0));
      if (!text.empty()) names.insert(text);
    }
  }
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

// ---- Sensitivities of the present transfer ----

void DetermineViolationSensitivities(TPowerSystem& ps, TCTGElementTransferFactors factors,
                                     const std::function<void(int done, int total)>& progress) {
  // Lists are gathered from branches that have one and from the interfaces, so violations held
  // only by buses get no factors here.
  std::vector<TContingencyObjectViolList*> lists;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->ViolationList()) lists.push_back(b->ViolationList());
  for (const auto& face : ps.Interfaces()) lists.push_back(&face->GetViolationList());
  int total = 0;
  for (const TContingencyObjectViolList* list : lists) total += list->Count();
  int done = 0;
  for (TContingencyObjectViolList* list : lists) {
    const int n = list->Count();
    if (n == 0) continue;
    // Half of a list is reported before its work and the rest after it. The two roundings add up
    // to the list: 5 entries give 2 and then 3, so done ends at total.
    done += n / 2;
    if (progress) progress(done, total);
    for (int i = 0; i < n; ++i) {
      TViolationCTG* entry = list->Items(i);
      TLimitViol* v = entry ? entry->Violation : nullptr;
      if (!v || !entry->Contingency) continue;
      // Old factors are cleared first, so a violation that gets no new ones does not keep those of
      // an earlier transfer.
      v->PTDF = v->OTDF = 0;
      const bool branch = v->Kind == 0 || v->Kind == 1 || v->Kind == 5 || v->Kind == 6;
      if ((branch && v->Direction != 0) || lv_kind::IsInterface(v->Kind)) {
        float otdf = 0, ptdf = 0;
        if (factors && factors(ps, *entry->Contingency, v->Element, otdf, ptdf)) {
          v->OTDF = otdf;
          v->PTDF = ptdf;
          v->SetFlag(TLimitViol::kHasPTDF, true);
        }
        // A violation in the reverse direction has its factors negated, so that a positive factor
        // means more flow in the direction of the violation. FilterViolationsByOTDF relies on this
        // sign.
        if (branch && v->Direction == -1) {
          v->OTDF = -v->OTDF;
          v->PTDF = -v->PTDF;
        }
      }
    }
    done += (n + 1) / 2;
    if (progress) progress(done, total);
  }
}

}  // namespace ky
