/*
 * Keeps lists of small records, each tying an object to numbers, a text or a second object, and
 * finds, adds, sums and blends them by object. Find is the centre: it gives the place of an
 * object's record or, on a miss, the place where a new one belongs. It halves its way through the
 * list while sorted_ is set and walks it otherwise, so appending out of order clears the flag, and
 * Sort or CheckSorted can set it again. Objects are ordered by CompareTo but recognised by
 * address. CollectObjects and Blend are single-pass merges and need their inputs in the objects'
 * order.
 */
#include "objects/CompactDataLists.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringClass.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

// True when A sorts before B in the objects' own order.
bool SortsBefore(const TKyObject* a, const TKyObject* b) {
  // Without an object on either side nothing sorts before anything, so the order of such a pair is
  // left as it is.
  if (!a || !b) return false;
  return a->CompareTo(*b) < 0;
}

// Round to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Records

std::unique_ptr<TKyCompactDataListObject> TKyCompactDataListObject::CombineItem(
    const TKyCompactDataListObject* /*other*/, double /*a*/, double /*b*/) const {
  // This kind holds no number, so there is nothing to weigh and the result just names the same
  // object.
  return std::make_unique<TKyCompactDataListObject>(Object);
}

std::unique_ptr<TKyCompactDataListObject> TKyOneIntObject::CombineItem(
    const TKyCompactDataListObject* other, double a, double b) const {
  // Here b weighs this record and a the other one. With 10 here, 20 there, a = 0.25 and b = 0.75
  // the sum is 7.5 + 5 = 12.5, which rounds to the even 12. A null record or one of another kind
  // adds nothing.
  double value = static_cast<double>(Value) * b;
  if (const auto* o = dynamic_cast<const TKyOneIntObject*>(other)) value += a * o->Value;
  return std::make_unique<TKyOneIntObject>(Object, static_cast<std::int32_t>(std::nearbyint(value)));
}

float TKyOneSingleObject::CombinedValue(const TKyCompactDataListObject* other, double a,
                                        double b) const {
  // Shared by the records with a single value and those built on them. It adds in double and
  // narrows once at the end, so the two products are not rounded separately.
  double value = static_cast<double>(Value) * b;
  if (const auto* o = dynamic_cast<const TKyOneSingleObject*>(other))
    value += a * static_cast<double>(o->Value);
  return static_cast<float>(value);
}

std::unique_ptr<TKyCompactDataListObject> TKyOneSingleObject::CombineItem(
    const TKyCompactDataListObject* other, double a, double b) const {
  return std::make_unique<TKyOneSingleObject>(Object, CombinedValue(other, a, b));
}

std::unique_ptr<TKyCompactDataListObject> TKyTwoSingleObject::CombineItem(
    const TKyCompactDataListObject* other, double a, double b) const {
  // The second value needs a partner that has one too. A partner with just one value still counts
  // in CombinedValue but adds nothing here.
  double value2 = static_cast<double>(Value2) * b;
  if (const auto* o = dynamic_cast<const TKyTwoSingleObject*>(other))
    value2 += a * static_cast<double>(o->Value2);
  return std::make_unique<TKyTwoSingleObject>(Object, CombinedValue(other, a, b),
                                              static_cast<float>(value2));
}

std::unique_ptr<TKyCompactDataListObject> TKyOneSingleObjectSecondKyObject::CombineItem(
    const TKyCompactDataListObject* other, double a, double b) const {
  // The second object comes from this record; the partner's second object is not looked at.
  return std::make_unique<TKyOneSingleObjectSecondKyObject>(Object, SecondObject,
                                                            CombinedValue(other, a, b));
}

std::unique_ptr<TKyCompactDataListObject> TKyTwoSingleObjectSecondKyObject::CombineItem(
    const TKyCompactDataListObject* other, double a, double b) const {
  double value2 = static_cast<double>(Value2) * b;
  if (const auto* o = dynamic_cast<const TKyTwoSingleObjectSecondKyObject*>(other))
    value2 += a * static_cast<double>(o->Value2);
  return std::make_unique<TKyTwoSingleObjectSecondKyObject>(
      Object, SecondObject, CombinedValue(other, a, b), static_cast<float>(value2));
}

std::unique_ptr<TKyCompactDataListObject> TKyOneSingleOneStringObject::CombineItem(
    const TKyCompactDataListObject* other, double a, double b) const {
  // The text is not blended: this record's text goes on unchanged.
  return std::make_unique<TKyOneSingleOneStringObject>(Object, CombinedValue(other, a, b), Text);
}

// ---------------------------------------------------------------------------------------
// The list

std::unique_ptr<TKyCompactDataList> TKyCompactDataList::CreateFromChain(
    TKyCompactDataChain& chain) {
  // Turns the chain into records in the same order and leaves the chain empty for the caller. A
  // node with a second object becomes a record with the value 0; the others become records without
  // a value.
  auto list = std::make_unique<TKyCompactDataList>();
  for (TKyCompactDataListLLObject* node = chain.get(); node; node = node->Next.get()) {
    if (node->SecondObject)
      list->items_.push_back(std::make_unique<TKyOneSingleObjectSecondKyObject>(
          node->Object, node->SecondObject, 0.0F));
    else
      list->items_.push_back(std::make_unique<TKyCompactDataListObject>(node->Object));
  }
  // Free the nodes one by one (a long chain would otherwise free itself recursively).
  while (chain) chain = std::move(chain->Next);
  return list;
}

TKyCompactDataListObject* TKyCompactDataList::Item(int index) const {
  // Callers may pass any index: ObjectAt and SecondObjectAt rely on the null returned for one
  // outside the list.
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TKyCompactDataListObject* TKyCompactDataList::Find(const TKyObject* object, int& index) const {
  // On a hit index is the record's place, on a miss the place for a new record. A null object or
  // an empty list gives a miss at 0.
  index = 0;
  if (!object || items_.empty()) return nullptr;
  const int count = Count();
  // Without the order each record has to be compared, and a miss points behind the end, so the new
  // record is appended.
  if (!sorted_) {
    for (int i = 0; i < count; ++i)
      if (items_[static_cast<std::size_t>(i)]->Object == object) {
        index = i;
        return items_[static_cast<std::size_t>(i)].get();
      }
    index = count;
    return nullptr;
  }
  // Looking at the last record first makes filling a list in rising order cheap, as no search is
  // needed. It also guarantees the search below that the object sorts before the last record.
  TKyCompactDataListObject* last = items_.back().get();
  if (!SortsBefore(object, last->Object)) {
    if (last->Object == object) {
      index = count - 1;
      return last;
    }
    index = count;
    return nullptr;
  }
  int low = 0;
  int high = count - 1;
  int mid = RoundHalfEven(high / 2.0);
  auto at = [this](int i) { return items_[static_cast<std::size_t>(i)].get(); };
  // The range shrinks until low and high are neighbours; since low moves to mid and not past it,
  // going on would never end.
  while (at(mid)->Object != object && high - low > 1) {
    if (SortsBefore(object, at(mid)->Object))
      high = mid;
    else
      low = mid;
    mid = RoundHalfEven((high + low) / 2.0);
  }
  if (at(mid)->Object == object) {
    index = mid;
    return at(mid);
  }
  // Mid may have ended on either neighbour. With low 2 and high 3 it is 2, the object does not
  // sort before that record, and its place is 3; with low 1 and high 2 it is 2, the object sorts
  // before it, and its place is 2.
  index = SortsBefore(object, at(mid)->Object) ? mid : high;
  return nullptr;
}

int TKyCompactDataList::AddItem(std::unique_ptr<TKyCompactDataListObject> record, bool inOrder) {
  // Appends without looking for the object, so the list can then hold it twice, and later searches
  // walk the list until it is sorted again.
  if (!inOrder) {
    sorted_ = false;
    items_.push_back(std::move(record));
    return Count() - 1;
  }
  int index = 0;
  // An object has one place in an ordered add: its old record is replaced, whatever its kind, and
  // freed.
  if (Find(record->Object, index)) {
    items_[static_cast<std::size_t>(index)] = std::move(record);
    return index;
  }
  index = std::clamp(index, 0, Count());
  // Inserting where Find pointed keeps a sorted list sorted. In an unsorted list that place is the
  // end, and the flag stays cleared.
  items_.insert(items_.begin() + index, std::move(record));
  return index;
}

int TKyCompactDataList::AddSingle(TKyObject* object, bool inOrder, float value) {
  return AddItem(std::make_unique<TKyOneSingleObject>(object, value), inOrder);
}

int TKyCompactDataList::AddInteger(TKyObject* object, std::int32_t value, bool inOrder) {
  return AddItem(std::make_unique<TKyOneIntObject>(object, value), inOrder);
}

// The parameters bring the second value before the first, but the record takes the first value
// first. Both are floats, so a mix-up would compile without complaint.
int TKyCompactDataList::AddTwoSingles(TKyObject* object, bool inOrder, float value2, float value) {
  return AddItem(std::make_unique<TKyTwoSingleObject>(object, value, value2), inOrder);
}

int TKyCompactDataList::AddSingleWithText(TKyObject* object, std::string text, bool inOrder,
                                          float value) {
  return AddItem(std::make_unique<TKyOneSingleOneStringObject>(object, value, std::move(text)),
                 inOrder);
}

int TKyCompactDataList::AddWithSecondObject(TKyObject* object, TKyObject* secondObject,
                                            bool inOrder, float value2, bool withValue2,
                                            float value) {
  // The switch decides the kind of record; when it is off, value2 is dropped.
  if (withValue2)
    return AddItem(
        std::make_unique<TKyTwoSingleObjectSecondKyObject>(object, secondObject, value, value2),
        inOrder);
  return AddItem(std::make_unique<TKyOneSingleObjectSecondKyObject>(object, secondObject, value),
                 inOrder);
}

int TKyCompactDataList::AddOrSumSingle(TKyObject* object, bool inOrder, bool accumulate,
                                       float value) {
  int index = 0;
  // The cast is null both when the object is missing and when its record has no single value. In
  // the second case an ordered add lets AddItem replace that record.
  if (auto* record = dynamic_cast<TKyOneSingleObject*>(Find(object, index))) {
    // Without accumulate the new value takes the old one's place: 3 with an added 2 becomes 5 or
    // 2.
    if (!accumulate) record->Value = 0;
    record->Value += value;
    return index;
  }
  return AddSingle(object, inOrder, value);
}

int TKyCompactDataList::AddOrSumTwoSingles(TKyObject* object, bool accumulate, bool accumulate2,
                                           float value2, float value) {
  int index = 0;
  TKyCompactDataListObject* found = Find(object, index);
  if (auto* record = dynamic_cast<TKyTwoSingleObject*>(found)) {
    // The two values have separate switches, so one can be summed while the other is overwritten.
    if (!accumulate) record->Value = 0;
    if (!accumulate2) record->Value2 = 0;
    record->Value += value;
    record->Value2 += value2;
    return index;
  }
  auto made = std::make_unique<TKyTwoSingleObject>(object, value, value2);
  if (found) {
    // A record of another kind holds the object: the new one takes its place.
    items_[static_cast<std::size_t>(index)] = std::move(made);
    return index;
  }
  // A new record goes where Find pointed, so a sorted list stays sorted without the caller having
  // to ask for it.
  if (index >= Count()) {
    items_.push_back(std::move(made));
    return Count() - 1;
  }
  items_.insert(items_.begin() + std::max(index, 0), std::move(made));
  return std::max(index, 0);
}

float TKyCompactDataList::GetValue(const TKyObject* object, bool& found, float& value2,
                                   bool& hasValue2) const {
  // The outputs are cleared first, so a miss returns 0 with found false. Callers need found to
  // tell it from a stored 0.
  found = false;
  hasValue2 = false;
  value2 = 0;
  int index = 0;
  const TKyCompactDataListObject* record = Find(object, index);
  // This cast also accepts the kinds built on the single-value record, so a second value is looked
  // for inside it.
  if (const auto* single = dynamic_cast<const TKyOneSingleObject*>(record)) {
    found = true;
    if (const auto* two = dynamic_cast<const TKyTwoSingleObject*>(single)) {
      value2 = two->Value2;
      hasValue2 = true;
    }
    return single->Value;
  }
  if (const auto* integer = dynamic_cast<const TKyOneIntObject*>(record)) {
    found = true;
    // A float holds whole numbers exactly up to 16777216; larger ones may come back rounded, such
    // as 16777217 as 16777216.
    return static_cast<float>(integer->Value);
  }
  // Also reached by a record without a number: found stays false although the object is in the
  // list.
  return 0;
}

TKyObject* TKyCompactDataList::ObjectAt(int index) const {
  const TKyCompactDataListObject* record = Item(index);
  return record ? record->Object : nullptr;
}

TKyObject* TKyCompactDataList::SecondObjectAt(int index) const {
  const auto* record = dynamic_cast<const TKyOneSingleObjectSecondKyObject*>(Item(index));
  return record ? record->SecondObject : nullptr;
}

int TKyCompactDataList::CountText(std::string_view text) const {
  int count = 0;
  for (const auto& item : items_)
    if (const auto* record = dynamic_cast<const TKyOneSingleOneStringObject*>(item.get()))
      if (AsciiSameText(record->Text, text)) ++count;
  return count;
}

bool TKyCompactDataList::RemoveObject(const TKyObject* object) {
  int index = 0;
  if (!Find(object, index)) return false;
  // Taking a record out does not disturb the order of the rest, so the sorted flag still holds.
  items_.erase(items_.begin() + index);
  return true;
}

int TKyCompactDataList::RemoveReferencesTo(const TKyObject* object) {
  // A record goes if it names the object in either place, and every such record goes, unlike in
  // RemoveObject, which stops at the first.
  const auto refers = [object](const std::unique_ptr<TKyCompactDataListObject>& item) {
    if (item->Object == object) return true;
    const auto* second = dynamic_cast<const TKyOneSingleObjectSecondKyObject*>(item.get());
    return second && second->SecondObject == object;
  };
  const auto before = items_.size();
  items_.erase(std::remove_if(items_.begin(), items_.end(), refers), items_.end());
  return static_cast<int>(before - items_.size());
}

bool TKyCompactDataList::CheckSorted() {
  // This is more than a question: it sets the flag by which Find chooses its way of searching.
  // Comparing neighbours is enough, and records that tie pass.
  sorted_ = true;
  for (std::size_t i = 1; i < items_.size(); ++i)
    if (SortsBefore(items_[i]->Object, items_[i - 1]->Object)) {
      sorted_ = false;
      break;
    }
  return sorted_;
}

void TKyCompactDataList::Sort() {
  // A stable sort keeps records that tie in the order in which they were added.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return SortsBefore(a->Object, b->Object);
  });
  sorted_ = true;
}

double TKyCompactDataList::SumValues() const {
  double sum = 0;
  for (const auto& item : items_) {
    // Second values are left out here and summed by SumSecondValues; records without a number add
    // nothing.
    if (const auto* single = dynamic_cast<const TKyOneSingleObject*>(item.get()))
      sum += single->Value;
    else if (const auto* integer = dynamic_cast<const TKyOneIntObject*>(item.get()))
      sum += integer->Value;
  }
  return sum;
}

double TKyCompactDataList::SumSecondValues() const {
  double sum = 0;
  for (const auto& item : items_)
    if (const auto* two = dynamic_cast<const TKyTwoSingleObject*>(item.get())) sum += two->Value2;
  return sum;
}

void TKyCompactDataList::CollectObjects(TKyCompactDataChain& chain) const {
  // Where the next node goes: the link that points at the first node not yet passed.
  TKyCompactDataChain* link = &chain;
  // Merges the list's objects into the chain in one pass, as link only moves forward; both must be
  // in the objects' order. A chain of A and D with the records B and D becomes A, B, D. An object
  // already in the chain keeps its node, second object included.
  for (const auto& item : items_) {
    while (*link && SortsBefore((*link)->Object, item->Object)) link = &(*link)->Next;
    if (*link && (*link)->Object == item->Object) continue;
    auto node = std::make_unique<TKyCompactDataListLLObject>();
    node->Object = item->Object;
    if (const auto* second = dynamic_cast<const TKyOneSingleObjectSecondKyObject*>(item.get()))
      node->SecondObject = second->SecondObject;
    // The new node must take over the rest of the chain before it is hung in; the other way round
    // the assignment would free that rest.
    node->Next = std::move(*link);
    *link = std::move(node);
  }
}

std::unique_ptr<TKyCompactDataList> TKyCompactDataList::Blend(const TKyCompactDataList& other,
                                                              double a, double b) const {
  auto result = std::make_unique<TKyCompactDataList>();
  // The flag is copied from this list, so it fits the result as long as the other list is in the
  // objects' order too.
  result->sorted_ = sorted_;
  std::size_t j = 0;
  for (const auto& item : items_) {
    while (j < other.items_.size() && SortsBefore(other.items_[j]->Object, item->Object)) {
      // CombineItem weighs its own record with the last factor, so the factors are swapped for a
      // record found in the other list alone. With a = 0.25 and b = 0.75, a lone 20 from there
      // becomes 5 and a lone 10 from here 7.5.
      result->items_.push_back(other.items_[j]->CombineItem(nullptr, b, a));
      ++j;
    }
    if (j < other.items_.size() && other.items_[j]->Object == item->Object) {
      result->items_.push_back(item->CombineItem(other.items_[j].get(), a, b));
      ++j;
    } else {
      result->items_.push_back(item->CombineItem(nullptr, a, b));
    }
  }
  // What remains in the other list sorts behind everything here, or this list was empty.
  for (; j < other.items_.size(); ++j)
    result->items_.push_back(other.items_[j]->CombineItem(nullptr, b, a));
  return result;
}

void TKyCompactDataList::FreeItems() { items_.clear(); }

// ---- Result lists ----

void SetResultValue(std::unique_ptr<TKyCompactDataList>& list, TKyObject* key, float value) {
  // A null key is ignored and does not even create the list. Otherwise an existing value is
  // overwritten and a new key is appended, which leaves the list unsorted, so look-ups walk it
  // until it is sorted.
  if (!key) return;
  if (!list) list = std::make_unique<TKyCompactDataList>();
  list->AddOrSumSingle(key, false, false, value);
}

bool GetResultValue(const TKyCompactDataList* list, const TKyObject* key, float& value) {
  if (!list) return false;
  bool found = false;
  float second = 0;
  bool hasSecond = false;
  const float v = list->GetValue(key, found, second, hasSecond);
  // On a miss the caller's value is not touched, so it can be preset with a default.
  if (found) value = v;
  return found;
}

void ClearResultList(std::unique_ptr<TKyCompactDataList>& list, bool create) {
  // An existing list is emptied but kept, so pointers to the list itself stay valid. A missing one
  // is made only on request.
  if (list)
    list->FreeItems();
  else if (create)
    list = std::make_unique<TKyCompactDataList>();
}

}  // namespace ky
