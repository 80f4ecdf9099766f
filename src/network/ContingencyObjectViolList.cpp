// The violations of one monitored element over all contingencies (see
// ContingencyObjectViolList.h).
#include "network/ContingencyObjectViolList.h"

#include <algorithm>
#include <cmath>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Keeps one element's violations over many contingencies, stores them and ranks them. Records
// point at contingencies and violations they do not own. A file holds only numbers in place of
// those pointers, so after LoadFromStream the list needs RelinkAfterLoad before its results mean
// anything. Searches by contingency rely on the records standing in ascending contingency number.
// The worst-of results share one scan that differs only in its comparison, and the percentages,
// aggregates and report line are built on those results or on a walk over the records.
constexpr std::uint8_t kHasContingency = 1, kHasViolation = 2, kHasSensitivities = 4, kLPValues = 8,
                       kControlValues1 = 16, kLinearSensitivities = 32, kControlValues2 = 64;

// Serves both states of a record: the live contingency's number once linked, the number read from
// the stream before that.
int NumberOf(const TViolationCTG& r) { return r.Contingency ? r.Contingency->GetNumber() : r.ContingencyNumber; }

// The signed excess as a fraction of the limit: 110 against 100 gives 0.1, 0.90 against 0.95 about
// -0.053. A zero limit gives 0, which avoids the division. The rounding to single precision lets
// differences beyond that precision count as ties.
double Excess(const TLimitViol& v) {
  const double limit = v.GetLimit();
  return limit == 0 ? 0.0 : static_cast<float>((v.GetValue() - limit) / limit);
}

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// By category, then by value (reversed for low voltage and negative dV/dQ).
int CompareByValue(const TLimitViol& a, const TLimitViol& b) {
  // The kind difference orders mixed kinds; Worst passes only records of one kind, so there the
  // value decides.
  if (a.Kind != b.Kind) return a.Kind - b.Kind;
  const int c = Sign(static_cast<float>(a.GetValue()) - static_cast<float>(b.GetValue()));
  return (a.Kind == 2 || a.Kind == 12) ? -c : c;
}
int CompareByExcess(const TLimitViol& a, const TLimitViol& b) {
  if (a.Kind != b.Kind) return a.Kind - b.Kind;
  const int c = Sign(Excess(a) - Excess(b));
  // For kind 2 the deeper shortfall has the more negative excess, so the sign is turned to make it
  // compare as the greater.
  return a.Kind == 2 ? -c : c;
}
int CompareByComparedExcess(const TLimitViol& a, const TLimitViol& b) {
  if (a.Kind != b.Kind) return a.Kind - b.Kind;
  // A violation without a partner ranks below one with a partner, and two without tie, so the
  // partners are read below only when both exist.
  if (!a.ComparePartner || !b.ComparePartner) return (a.ComparePartner ? 1 : 0) - (b.ComparePartner ? 1 : 0);
  const int c = Sign(Excess(*a.ComparePartner) - Excess(*b.ComparePartner));
  return a.Kind == 2 ? -c : c;
}

// Cut to 24 characters before trimming, so that a long name cannot push the report's columns
// apart; a missing record or contingency reads "none".
std::string ContingencyName(const TViolationCTG* r) {
  if (!r || !r->Contingency) return "none";
  return TrimCopy(r->Contingency->GetName().substr(0, 24));
}

// An absent vector writes nothing and counts as success; its clear flag bit tells the reader to
// skip it.
bool WriteVector(TKyStream& stream, const std::unique_ptr<TKyDVector>& v) {
  return !v || v->SaveToStream(stream, true);
}

}  // namespace

TKyObject* TViolationCTG::GetElement() const { return Violation ? Violation->Element : nullptr; }
TKyObject* TViolationCTG::GetSecondElement() const { return Violation ? Violation->ViolBus : nullptr; }

// The flags byte goes first because it alone tells the reader which parts follow. Parts carry no
// tags, so a change of order here must be made in CreateFromStream too.
void TViolationCTG::SaveToStream(TKyStream& stream) const {
  std::uint8_t flags = 0;
  if (Contingency) flags |= kHasContingency;
  if (Violation) flags |= kHasViolation;
  if (HasSensitivities) flags |= kHasSensitivities;
  if (LPValues) flags |= kLPValues;
  if (ControlValues1) flags |= kControlValues1;
  if (LinearSensitivities) flags |= kLinearSensitivities;
  if (ControlValues2) flags |= kControlValues2;
  stream.WriteValue(flags);
  if (Contingency) stream.WriteValue(static_cast<std::int32_t>(Contingency->GetNumber()));
  if (Violation) {
    // The position is stored counting from 1, so the first violation is 1. 0 stands for a
    // violation that is not in the contingency's index, or a record with no contingency, and
    // RelinkAfterLoad drops such a record.
    std::int32_t index = 0;
    if (Contingency) {
      const std::vector<TLimitViol*>& all = Contingency->ViolationIndex;
      const auto at = std::find(all.begin(), all.end(), Violation);
      index = at == all.end() ? 0 : static_cast<std::int32_t>(at - all.begin()) + 1;
    }
    stream.WriteValue(index);
  }
  // The vectors go in ascending order of their flag bits (8, 16, 32, 64), the order of the
  // reader's table.
  WriteVector(stream, LPValues);
  WriteVector(stream, ControlValues1);
  WriteVector(stream, LinearSensitivities);
  WriteVector(stream, ControlValues2);
}

std::unique_ptr<TViolationCTG> TViolationCTG::CreateFromStream(TKyStream& stream, std::string* errorText) {
  auto fail = [&](const char* what) {
    if (errorText) *errorText = std::string("contingency violation record: ") + what;
    return nullptr;
  };
  std::uint8_t flags = 0;
  if (!stream.ReadValue(flags)) return fail("cut short");
  // Both pointers start null; only the numbers are known here. A number whose flag is clear stays
  // 0, which is no valid position when relinking.
  auto r = std::make_unique<TViolationCTG>(nullptr, nullptr);
  if ((flags & kHasContingency) && !stream.ReadValue(r->ContingencyNumber)) return fail("cut short");
  if ((flags & kHasViolation) && !stream.ReadValue(r->ViolationIndex)) return fail("cut short");
  r->HasSensitivities = (flags & kHasSensitivities) != 0;
  // Pairs each flag with the member it fills, in the order the vectors were written. A flags value
  // of 40, for example, reads LPValues and then LinearSensitivities.
  const std::pair<std::uint8_t, std::unique_ptr<TKyDVector>*> vectors[] = {
      {kLPValues, &r->LPValues},
      {kControlValues1, &r->ControlValues1},
      {kLinearSensitivities, &r->LinearSensitivities},
      {kControlValues2, &r->ControlValues2}};
  for (const auto& [mask, target] : vectors) {
    if (!(flags & mask)) continue;
    std::optional<TKyDVector> v = TKyDVector::CreateFromStream(false, stream, false);
    if (!v) return fail("damaged vector");
    *target = std::make_unique<TKyDVector>(std::move(*v));
  }
  return r;
}

// ---- The list ----

void TContingencyObjectViolList::SaveToStream(TKyStream& stream, int /*version*/) const {
  // The loader reads this byte and ignores its value, but it must be there for the count to be
  // found at its place.
  stream.WriteValue(std::uint8_t{0});
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& r : items_) r->SaveToStream(stream);
}

bool TContingencyObjectViolList::LoadFromStream(TKyStream& stream, std::string* errorText) {
  items_.clear();
  std::uint8_t ignored = 0;
  std::int32_t count = 0;
  // Each record takes at least its flags byte, so a count above what remains in the stream cannot
  // be true. Refusing it here keeps a damaged count from driving the loop.
  if (!stream.ReadValue(ignored) || !stream.ReadValue(count) || count < 0 || count > stream.Remaining()) {
    if (errorText) *errorText = "damaged count of contingency violations";
    return false;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    std::unique_ptr<TViolationCTG> r = TViolationCTG::CreateFromStream(stream, errorText);
    // The records read before the damaged one stay in the list; the caller must go by the false
    // result.
    if (!r) return false;
    items_.push_back(std::move(r));
  }
  return true;
}

void TContingencyObjectViolList::RelinkAfterLoad(const std::vector<TCtgRec*>& contingencies) {
  // Walks from the back so that an erase moves only records already visited.
  for (int k = Count() - 1; k >= 0; --k) {
    TViolationCTG& r = *items_[static_cast<std::size_t>(k)];
    const int n = r.ContingencyNumber;
    // Number n is taken as position n - 1 of the vector given, so the caller must pass the
    // contingencies in number order. A record with number 3 and violation position 1 gets
    // contingencies[2] and the first entry of that one's ViolationIndex.
    TCtgRec* record = n >= 1 && n <= static_cast<int>(contingencies.size())
                          ? contingencies[static_cast<std::size_t>(n - 1)]
                          : nullptr;
    const int v = r.ViolationIndex;
    TLimitViol* violation = record && v >= 1 && v <= static_cast<int>(record->ViolationIndex.size())
                                ? record->ViolationIndex[static_cast<std::size_t>(v - 1)]
                                : nullptr;
    if (!record || !violation) {
      items_.erase(items_.begin() + k);
      continue;
    }
    r.Contingency = record;
    r.Violation = violation;
  }
}

// Appends without looking at the order, so callers that later search by contingency must add in
// ascending number or use InsertInOrder. The pointer returned stays valid while the list grows,
// since each record has its own allocation, and ends with the record's removal.
TViolationCTG* TContingencyObjectViolList::AddViolation(TCtgRec* contingency, TLimitViol* violation) {
  items_.push_back(std::make_unique<TViolationCTG>(contingency, violation));
  return items_.back().get();
}

TViolationCTG* TContingencyObjectViolList::FindByContingency(const TCtgRec* contingency) const {
  if (items_.empty() || !contingency) return nullptr;
  const int wanted = contingency->GetNumber();
  int lo = 0, hi = Count() - 1, mid = 0;
  // Narrows until lo and hi are neighbours. With numbers 2, 5, 9 and 9 wanted, mid is 1, lo
  // becomes 1 and the loop ends, leaving the match at hi.
  while (hi - lo > 1) {
    mid = (lo + hi + 1) / 2;
    if (wanted < NumberOf(*items_[static_cast<std::size_t>(mid)])) hi = mid;
    else lo = mid;
  }
  // All three ends are tried because the loop can stop with the match at either one, and for one
  // or two records it does not run at all. The test is on the pointer, so an equal number alone is
  // no match. Of several records of the contingency, any may be the one returned.
  for (int k : {mid, lo, hi})
    if (items_[static_cast<std::size_t>(k)]->Contingency == contingency) return items_[static_cast<std::size_t>(k)].get();
  return nullptr;
}

void TContingencyObjectViolList::Remove(const TCtgRec* contingency, const TLimitViol* violation) {
  // One record: first looked for among the records of its number, where the list's order by
  // number puts them (a case's records go one after another, each of them from the front of
  // every list: a walk from either end would pass over most of a long list each time). A list
  // out of that order falls to the walk below.
  if (contingency && violation && !items_.empty()) {
    const int wanted = contingency->GetNumber();
    std::size_t lo = 0, hi = items_.size();
    // Finds the first record numbered no lower than wanted: for 1, 3, 3, 7 and 3 wanted, lo ends
    // at 1. The scan below then covers positions 1 and 2.
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (NumberOf(*items_[mid]) < wanted) lo = mid + 1;
      else hi = mid;
    }
    for (std::size_t k = lo; k < items_.size() && NumberOf(*items_[k]) == wanted; ++k)
      if (items_[k]->Contingency == contingency && items_[k]->Violation == violation) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(k));
        return;
      }
  }
  for (int k = Count() - 1; k >= 0; --k) {
    const TViolationCTG& r = *items_[static_cast<std::size_t>(k)];
    // A null argument matches every record, so with both null the whole list is emptied.
    if ((contingency && r.Contingency != contingency) || (violation && r.Violation != violation)) continue;
    items_.erase(items_.begin() + k);
    if (contingency && violation) return;
  }
}

void TContingencyObjectViolList::InsertInOrder(std::unique_ptr<TViolationCTG> record) {
  // The number is read before the record is moved into the vector, and the list must already be in
  // ascending order for the search. Into 1, 3, 3, 7 a new 3 goes at position 3, behind its equals.
  const int number = NumberOf(*record);
  const auto at = std::upper_bound(items_.begin(), items_.end(), number,
                                   [](int n, const auto& r) { return n < NumberOf(*r); });
  items_.insert(at, std::move(record));
}

// The sort is stable, so among equal numbers this list's own records stay ahead of those taken
// over. Without the sort the taken records simply follow, and the caller answers for the order the
// searches need.
void TContingencyObjectViolList::MergeFrom(TContingencyObjectViolList& other, bool sort) {
  for (auto& r : other.items_) items_.push_back(std::move(r));
  other.items_.clear();
  if (sort)
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return NumberOf(*a) < NumberOf(*b); });
}

int TContingencyObjectViolList::CountNew() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& r) {
    return r->Violation && !r->Violation->ComparePartner;
  }));
}

namespace {
template <typename Compare>
const TViolationCTG* Worst(const std::vector<std::unique_ptr<TViolationCTG>>& items, std::uint8_t category,
                           Compare compare) {
  const TViolationCTG* worst = nullptr;
  for (const auto& r : items) {
    if (!r->Violation || r->Violation->Kind != category) continue;
    // Only a strictly greater record replaces the current worst, so of equals the first in the
    // list is kept. That ties the answer to the list's order.
    if (!worst || compare(*r->Violation, *worst->Violation) > 0) worst = r.get();
  }
  return worst;
}
}  // namespace

const TViolationCTG* TContingencyObjectViolList::WorstOfCategory(std::uint8_t category) const {
  // Categories 10 to 13 are ranked by their plain value, the others by excess relative to the
  // limit.
  if (category >= 10 && category <= 13) return Worst(items_, category, CompareByValue);
  return Worst(items_, category, CompareByExcess);
}

const TViolationCTG* TContingencyObjectViolList::WorstComparedOfCategory(std::uint8_t category) const {
  return Worst(items_, category, CompareByComparedExcess);
}

// Categories 0, 1 and 4 give a percentage of the limit without sign: -120 against 100 gives 120.
// Categories 2, 3, 10 and 12 give the value itself. A true result says that a record was found;
// for other categories value is left as the caller had it.
bool TContingencyObjectViolList::WorstValue(std::uint8_t category, double& value) const {
  const TViolationCTG* r = WorstOfCategory(category);
  if (!r) return false;
  const TLimitViol& v = *r->Violation;
  if (category == 0 || category == 1 || category == 4)
    value = v.GetLimit() == 0 ? 0.0 : std::fabs(v.GetValue() / v.GetLimit() * 100.0);
  else if (category == 2 || category == 3 || category == 10 || category == 12)
    value = v.GetValue();
  return true;
}

bool TContingencyObjectViolList::WorstComparedValue(std::uint8_t category, double& value) const {
  const TViolationCTG* r = WorstComparedOfCategory(category);
  // The scan returns a record even when none of the category has a partner, so the partner must be
  // tested before it is read.
  if (!r || !r->Violation->ComparePartner) return false;
  const TLimitViol& p = *r->Violation->ComparePartner;
  if (category == 2 || category == 3)
    value = p.GetValue();
  else if (category == 0 || category == 1 || category == 4)
    value = p.GetLimit() == 0 ? 0.0 : std::fabs(p.GetValue() / p.GetLimit() * 100.0);
  return true;
}

bool TContingencyObjectViolList::ExtremeDifference(std::uint8_t category, double& value, bool matched,
                                                   bool unpaired) const {
  // Puts the category's starting value into value before the walk; a category that has none ends
  // here with false.
  if (!TLimitViol::WorstStartValue(category, value)) return false;
  bool any = false;
  for (const auto& r : items_)
    if (r->Violation) r->Violation->AccumulateWorst(category, value, unpaired, matched, any);
  return any;
}

bool TContingencyObjectViolList::WorstContingencyName(std::uint8_t category, std::string& name) const {
  // True with an empty name is possible, when the worst record has no contingency.
  const TViolationCTG* r = WorstOfCategory(category);
  name = r && r->Contingency ? r->Contingency->GetName() : std::string();
  return r != nullptr;
}

const TViolationCTG* TContingencyObjectViolList::WorstBranchLoading() const {
  const TViolationCTG* amp = WorstOfCategory(1);
  const TViolationCTG* mva = WorstOfCategory(0);
  // The two kinds are compared by percent of their own limits, and on equal percent the kind 0
  // record is returned.
  if (amp && mva) return amp->Violation->GetPercent() > mva->Violation->GetPercent() ? amp : mva;
  return amp ? amp : mva;
}

namespace {
const TLimitSet* LimitSetOf(const TPowerSystem& ps, const TKyObject* element) {
  // The sign of the limit group is dropped before the lookup; other element types get no limit
  // set, and the aggregates then use a threshold of 1.0.
  if (auto* b = dynamic_cast<const TTRLine*>(element)) return ps.GetLimitSet(std::abs(b->GetLimitGroup()));
  if (auto* i = dynamic_cast<const TInterface*>(element)) return ps.GetLimitSet(std::abs(i->GetLimitGroup()));
  return nullptr;
}
}  // namespace

// The threshold is a fraction, so it is scaled by 100 to match the percents: 110 and 125 at a
// threshold of 1.0 add 10 and 25 for a sum of 35. Kinds 0 and 1 both count, so a contingency
// violating both adds two terms. The sum is signed: a record under the threshold lowers it.
double TContingencyObjectViolList::AggregateBranchOverload(const TPowerSystem& ps) const {
  const TLimitSet* set = LimitSetOf(ps, owner_);
  const double threshold = set ? set->GetLinePercent() : 1.0;
  double sum = 0;
  for (const auto& r : items_)
    if (r->Violation && (r->Violation->Kind == 0 || r->Violation->Kind == 1))
      sum += r->Violation->GetPercent() - 100.0 * threshold;
  return sum;
}

double TContingencyObjectViolList::AggregateInterfaceOverload(const TPowerSystem& ps) const {
  const TLimitSet* set = LimitSetOf(ps, owner_);
  const double threshold = set ? set->GetInterfacePercent(0) : 1.0;
  double sum = 0;
  for (const auto& r : items_)
    if (r->Violation && r->Violation->Kind == 4) sum += r->Violation->GetPercent() - 100.0 * threshold;
  return sum;
}

// The factor 0.01 turns the percent into a fraction and the base turns the per-unit rating into
// display units. A rating of 2.0 on a base of 100 with an aggregate of 35 gives 70.
double TContingencyObjectViolList::AggregateOverloadPower(const TPowerSystem& ps) const {
  // The element's rating of its limit set, in display units, times the aggregate percent.
  if (auto* b = dynamic_cast<const TTRLine*>(owner_))
    return b->GetRatingMVA(b->GetLimitSet().RatingIndex) * 0.01 * GetDisplaySBase() * AggregateBranchOverload(ps);
  if (auto* face = dynamic_cast<const TInterface*>(owner_))
    return face->GetLimitOf(0, face->GetLimitGroupRatingSet()) * 0.01 * GetDisplaySBase() *
           AggregateInterfaceOverload(ps);
  return 0;
}

// Looks only at the signs of Direction in kinds 0 and 1; a zero counts for neither side, so the
// text is empty when no record has a direction.
std::string TContingencyObjectViolList::OverloadDirection() const {
  bool fromTo = false, toFrom = false;
  for (const auto& r : items_) {
    if (!r->Violation || (r->Violation->Kind != 0 && r->Violation->Kind != 1)) continue;
    if (r->Violation->Direction > 0) fromTo = true;
    if (r->Violation->Direction < 0) toFrom = true;
  }
  if (fromTo && toFrom) return "Both";
  if (fromTo) return "From-To-To";
  if (toFrom) return "To-To-From";
  return {};
}

// The owner's type chooses the layout, and an owner of another type gives an empty line. Where no
// violation is found, the number is 0 and the name "none", so the columns are still filled.
std::string TContingencyObjectViolList::ReportLine() const {
  if (auto* bus = dynamic_cast<const TBus*>(owner_)) {
    const TViolationCTG* low = WorstOfCategory(2);
    const TViolationCTG* high = WorstOfCategory(3);
    const double lowValue = low ? low->Violation->GetValue() : 0.0;
    const double highValue = high ? high->Violation->GetValue() : 0.0;
    return TrimCopy(bus->GetName()) + " " + FitTextToWidth(std::to_string(bus->GetBusNum()), 5, true) + "    " +
           FitTextToWidth(FormatRealWithDecimals(5, 4, lowValue), 6, true) + "    " +
           FitTextToWidth(ContingencyName(low), 25, true) + " " +
           FitTextToWidth(FormatRealWithDecimals(5, 4, highValue), 6, true) + "     " + ContingencyName(high);
  }
  if (auto* branch = dynamic_cast<const TTRLine*>(owner_)) {
    const TViolationCTG* worst = WorstBranchLoading();
    const double percent = worst ? worst->Violation->GetPercent() : 0.0;
    return TrimCopy(branch->GetFromBus()->GetName()) + " " + TrimCopy(branch->GetToBus()->GetName()) + " " +
           FitTextToWidth(branch->GetCircuit(), 2, true) + "     " +
           FitTextToWidth(FormatRealWithDecimals(6, 3, percent), 10, true) + " " + ContingencyName(worst);
  }
  if (auto* face = dynamic_cast<const TInterface*>(owner_)) {
    const TViolationCTG* worst = WorstOfCategory(4);
    const double percent = worst ? worst->Violation->GetPercent() : 0.0;
    return FitTextToWidth(face->GetName(), 24, true) + "     " +
           FitTextToWidth(FormatRealWithDecimals(6, 3, percent), 10, true) + " " + ContingencyName(worst);
  }
  return {};
}

}  // namespace ky
