/*
 * Turns sort text into filters and orders objects by them. ParseSortDefinition makes one condition
 * for each good item of the text, and a condition's place in the filter is its rank as a key. For
 * a sort, SortedItems wraps the objects in TSortingKyObject, whose constructor fetches the keys
 * through TFilter::GetSortKey; the comparisons then read these stored keys and not the objects.
 * The public sorts all end in SortedItems, and they move positions or pointers, not the objects
 * themselves.
 */
#include "grids/filters/AdvancedSort.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Filter.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

std::string AdvancedSortQuoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Sorts the items of the objects by the filter's keys (stable).
template <class TItemOf>
std::vector<int> SortedItems(const std::vector<TKyObject*>& objects,
                             const std::vector<int>& items, const TFilter& filter,
                             TItemOf objectOf) {
  std::vector<TSortingKyObject> sorting;
  // Positions without an object have no keys to compare. They are set aside and appended in the
  // order they came, so the result has as many entries as the input, repeated positions included.
  std::vector<int> withoutObject;
  sorting.reserve(items.size());
  for (int item : items) {
    const TKyObject* object = objectOf(objects, item);
    if (object)
      sorting.emplace_back(*object, item, filter);
    else
      withoutObject.push_back(item);
  }
  std::stable_sort(sorting.begin(), sorting.end(),
                   [](const TSortingKyObject& a, const TSortingKyObject& b) {
                     // std::stable_sort needs a strict order, so a tie must answer false both
                     // ways; that is also what leaves equal objects in their order.
                     return a.Compare(b) < 0;
                   });
  std::vector<int> result;
  result.reserve(items.size());
  for (const TSortingKyObject& s : sorting) result.push_back(s.Item());
  result.insert(result.end(), withoutObject.begin(), withoutObject.end());
  return result;
}

// A position outside the list gives null, and SortedItems treats it like a null pointer in the
// list. The sign is tested first because the cast would turn -1 into a huge unsigned number.
const TKyObject* ObjectAt(const std::vector<TKyObject*>& objects, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= objects.size()) return nullptr;
  return objects[static_cast<std::size_t>(position)];
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sort definitions

std::unique_ptr<TFilter> TFilter::ParseSortDefinition(const TKyObjectClass* objectClass,
                                                      std::string_view text,
                                                      std::string& errorText, char delimiter) {
  errorText.clear();
  // The filter is made at the first good item, so a blank text gives null with an empty errorText.
  // A bad item ends the loop and leaves the conditions before it in the returned filter, so a
  // caller learns of a failure from errorText and not from the pointer.
  std::unique_ptr<TFilter> filter;
  const TKyObjectClass& cls = objectClass ? *objectClass : TKyObject::StaticClass();
  int number = 0;
  for (const std::string& raw : StringClass::SplitAtChar(text, delimiter)) {
    const std::string item = TrimCopy(raw);
    if (item.empty()) continue;
    // Blank items are skipped before counting: in "A:+,,B:-" with a comma as delimiter, B gets
    // number 2.
    ++number;
    const std::string quotedItem = AdvancedSortQuoted(item) + ".";
    const std::vector<std::string> parts = StringClass::SplitAtChar(item, ':');
    if (parts.size() < 2 || parts.size() > 4) {
      errorText = "Invalid format in sort definition " + quotedItem;
      break;
    }
    const std::string second = TrimCopy(parts[1]);
    std::string direction;
    std::string flag;
    std::string location = "0";
    // The second part tells the two forms apart. "X:-:1" has its sign there and means location 0,
    // descending, flag on; "X:2:+" has a location there and means location 2, ascending, flag off.
    if (second == "+" || second == "-") {
      direction = second;
      if (parts.size() == 4 || (parts.size() == 3 && TrimCopy(parts[2]).size() != 1)) {
        errorText = "Invalid format in sort definition " + quotedItem;
        break;
      }
      if (parts.size() == 3) flag = TrimCopy(parts[2]);
    } else {
      if (!WholeTextToInt(second)) {
        errorText = "Invalid field location specified in sort definition " + quotedItem;
        break;
      }
      location = second;
      if (parts.size() < 3) {
        errorText = "Invalid format in sort defintion " + quotedItem;
        break;
      }
      direction = TrimCopy(parts[2]);
      if (direction != "+" && direction != "-") {
        errorText = "Invalid sort order defined in " + quotedItem;
        break;
      }
      if (parts.size() == 4) {
        flag = TrimCopy(parts[3]);
        if (flag != "0" && flag != "1") {
          errorText = "Invalid absolute value/case senstivity flag set in sort definition " +
                      quotedItem;
          break;
        }
      }
    }
    const std::string variable = TrimCopy(parts[0]) + ":" + location;
    const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(cls, variable);
    if (!v.Ok || v.FieldType == 0) {
      errorText = "Invalid sort field , " + AdvancedSortQuoted(variable) + ", entered in sort definition " +
                  quotedItem;
      break;
    }
    if (!filter)
      filter = std::make_unique<TFilter>(objectClass, KyTempSortFilterName, KyFilterLogicAND);
    // The number is at least 1 here, so the condition keeps it and does not ask the filter for a
    // free one.
    auto condition = std::make_unique<TCondition>(filter.get(), number);
    condition->SetField(v.FieldType, v.Location);
    condition->SetOperator(direction == "+" ? KyOpAscending : KyOpDescending);
    condition->SetAbsOrCase(flag == "1");
    filter->AddCondition(std::move(condition));
  }
  return filter;
}

std::string TFilter::SortDefinitionText(char delimiter) const {
  std::string text;
  for (const auto& c : conditions_) {
    if (!text.empty()) text += delimiter;
    text += c->SortToken();
  }
  return text;
}

TSortKey TFilter::GetSortKey(const TKyObject& object, int index, bool& ascending) const {
  const TCondition* c = Condition(index);
  if (!c) {
    ascending = true;
    return {};
  }
  return c->GetSortKey(object, ascending);
}

bool TFilter::FindSortCondition(std::uint16_t fieldType, int location, int& direction,
                                int& position) const {
  // The direction is a code of TCondition::GetSortDirection and the position counts from 1. A
  // matching condition that tests instead of sorting ends the search with false; among several
  // sorting ones the last wins. Without any match both outputs stay untouched.
  bool found = false;
  for (int i = 0; i < ConditionCount(); ++i) {
    const TCondition* c = Condition(i);
    if (c->GetFieldType() != fieldType || c->GetLocation() != location) continue;
    const int d = c->GetSortDirection();
    if (d < 0) return false;
    direction = d;
    position = i + 1;
    found = true;
  }
  return found;
}

// ---------------------------------------------------------------------------------------
// Sorting

TSortingKyObject::TSortingKyObject(const TKyObject& object, int item, const TFilter& filter)
    : item_(item) {
  const int count = filter.ConditionCount();
  keys_.reserve(static_cast<std::size_t>(count));
  ascending_.reserve(static_cast<std::size_t>(count));
  // Entry k of keys_ and of ascending_ belongs to condition k, so both vectors must grow together.
  for (int k = 0; k < count; ++k) {
    bool ascending = true;
    keys_.push_back(filter.GetSortKey(object, k, ascending));
    ascending_.push_back(ascending);
  }
}

int TSortingKyObject::Compare(const TSortingKyObject& other) const {
  const std::size_t count = std::min(keys_.size(), other.keys_.size());
  for (std::size_t k = 0; k < count; ++k) {
    // The first unequal key decides. A descending key turns the sign: 3 against 5 compares as -1
    // and returns 1, which puts 5 first.
    const int c = CompareSortKeys(keys_[k], other.keys_[k]);
    if (c > 0) return ascending_[k] ? 1 : -1;
    if (c < 0) return ascending_[k] ? -1 : 1;
  }
  return 0;
}

std::vector<int> TSortingKyObjectList::SortIndexByFilter(const std::vector<TKyObject*>& objects,
                                                         const TFilter& filter) {
  std::vector<int> items(objects.size());
  std::iota(items.begin(), items.end(), 0);
  return SortedItems(objects, items, filter, ObjectAt);
}

void TSortingKyObjectList::ResortIndex(const std::vector<TKyObject*>& objects,
                                       const TFilter& filter, std::vector<int>& index) {
  // SortedItems builds a new vector, so index can be read as input and is replaced only when the
  // sort is done.
  index = SortedItems(objects, index, filter, ObjectAt);
}

void TSortingKyObjectList::SortList(std::vector<TKyObject*>& list, const TFilter& filter) {
  const std::vector<int> order = SortIndexByFilter(list, filter);
  std::vector<TKyObject*> sorted;
  sorted.reserve(list.size());
  // The order refers to places in the unsorted list, so the pointers are gathered in a second list
  // before the first is replaced.
  for (int position : order) sorted.push_back(list[static_cast<std::size_t>(position)]);
  list = std::move(sorted);
}

void TSortingKyObjectList::SortListByField(std::vector<TKyObject*>& list,
                                           std::uint16_t fieldType, int location,
                                           int directionCode) {
  TFilter filter(nullptr, KyTempSortFilterName, KyFilterLogicAND);
  auto condition = std::make_unique<TCondition>(&filter, 1);
  condition->SetField(fieldType, location);
  // Codes 0 to 3 mean descending, ascending, descending with the flag and ascending with the flag.
  // GetSortDirection numbers them differently (0 is ascending), so its result cannot be passed
  // here unchanged.
  condition->SetOperator(directionCode % 2 != 0 ? KyOpAscending : KyOpDescending);
  condition->SetAbsOrCase(directionCode > 1);
  filter.AddCondition(std::move(condition));
  SortList(list, filter);
}

}  // namespace ky
