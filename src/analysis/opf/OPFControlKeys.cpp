// The keys of the OPF controls (see OPFControlKeys.h).

#include "analysis/opf/OPFControlKeys.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "analysis/opf/OPFControl.h"
#include "analysis/opf/lp/LPVariables.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

using TKeyTuple = std::tuple<int, int, int, int, std::string>;

// Builds the value by which keys are compared. The key's index is left out, so a control that
// moved in a rebuilt array still matches, and the text is upper-cased, so "Gen a" equals "GEN A".
TKeyTuple TupleOf(const TLPVariableKey& key) {
  return {key.Kind(), key.Code(), key.First(), key.Second(), AsciiUpperText(key.Text())};
}

// Builds the same tuple from a live variable. The field order and the upper-casing must stay in
// step with the overload for keys, or no control would be found by its key.
TKeyTuple TupleOf(const TLPVariable& v) {
  int code = 0;
  int first = 0;
  int second = 0;
  std::string text;
  v.GetKey(code, first, second, text);
  return {v.Kind(), code, first, second, AsciiUpperText(text)};
}

// The position (from 1) of each control by its key; the first of equal keys.
std::map<TKeyTuple, int> PositionsByKey(const TLPVariables& controls) {
  std::map<TKeyTuple, int> byKey;
  // emplace leaves an existing entry alone, so with equal keys at positions 2 and 5 the map keeps
  // 2.
  for (int j = 1; j <= controls.Count(); ++j) byKey.emplace(TupleOf(*controls.Get(j)), j);
  return byKey;
}

}  // namespace

// Only the pointer to the system is kept, and DescribeKey looks elements up through it later, so
// the system must outlive the list.
TKyLPVariableKeyList::TKyLPVariableKeyList(const TPowerSystem* ps, const TLPVariables* controls)
    : TLPVariableKeyList(ps, controls), ps_(ps) {
  // The list outlives the controls it was made from: its keys hold no match.
  for (int k = 1; k <= Count(); ++k) Get(k)->SetMatched(nullptr);
}

std::unique_ptr<TKyLPVariableKeyList> TKyLPVariableKeyList::CopyOf(const TPowerSystem* ps,
                                                                   const TLPVariableKeyList& source) {
  // Null controls give an empty list, which is then filled key by key with new keys owned by this
  // list.
  auto list = std::make_unique<TKyLPVariableKeyList>(ps, nullptr);
  list->SetChangedAt(source.ChangedAt());
  for (int k = 1; k <= source.Count(); ++k) {
    const TLPVariableKey& key = *source.Get(k);
    list->Add(std::make_unique<TLPVariableKey>(list.get(), key.Index(), key.Kind(), key.Code(), key.First(),
                                               key.Second(), key.Text()));
  }
  return list;
}

// The index counts from 0 while Get counts from 1. The text is cleared first, so it is empty
// whenever the answer is false.
bool TKyLPVariableKeyList::DescribeKey(int index, std::string& text) const {
  text.clear();
  const TLPVariableKey* key = Get(index + 1);
  if (!key) return false;
  TKyObject* sub = nullptr;
  const TKyObject* element = TKyLPControl::FindKeyedElement(ps_, key->Code(), key->First(), key->Second(),
                                                            key->Text(), sub);
  if (!element) return false;
  text = TKyLPControl::DescribeControl(key->Kind(), element, sub, key->Code());
  return !text.empty();
}

std::string TKyLPVariableKeyList::KeyDescription(int index) const {
  std::string text;
  DescribeKey(index, text);
  return text;
}

// Keys without a control, and keys or values beyond the shorter of the two lists, are passed over.
// When two keys in the list are equal, both lead to the same control and the later value stays.
void TKyLPVariableKeyList::ApplyValues(TLPVariables& controls, const std::vector<double>& values) const {
  const std::vector<int> positions = Positions(controls);
  for (std::size_t k = 0; k < positions.size() && k < values.size(); ++k)
    if (positions[k] > 0) controls.Get(positions[k])->SetRowCoefficient(static_cast<float>(values[k]));
}

// Returns before any matching when there are no values. Otherwise it matches the keys once and
// hands over to the static overload, with either the caller's amounts or the present values
// gathered in position order.
double TKyLPVariableKeyList::WeightedSum(const TLPVariables& controls, const std::vector<double>& values,
                                         const std::vector<double>* amounts) const {
  if (values.empty()) return 0.0;
  if (amounts) return WeightedSum(Positions(controls), values, *amounts);
  std::vector<double> present;
  present.reserve(static_cast<std::size_t>(controls.Count()));
  for (int j = 1; j <= controls.Count(); ++j) present.push_back(controls.Get(j)->Value());
  return WeightedSum(Positions(controls), values, present);
}

// The controls are indexed once, so each key costs one map lookup. The result holds for this
// control array as it stands and must be taken again after a rebuild.
std::vector<int> TKyLPVariableKeyList::Positions(const TLPVariables& controls) const {
  const std::map<TKeyTuple, int> byKey = PositionsByKey(controls);
  std::vector<int> out(static_cast<std::size_t>(Count()), 0);
  for (int k = 1; k <= Count(); ++k)
    if (const auto it = byKey.find(TupleOf(*Get(k))); it != byKey.end()) out[static_cast<std::size_t>(k - 1)] = it->second;
  return out;
}

double TKyLPVariableKeyList::WeightedSum(const std::vector<int>& positions, const std::vector<double>& values,
                                         const std::vector<double>& amounts) {
  double sum = 0;
  const std::size_t n = std::min(positions.size(), values.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto j = static_cast<std::size_t>(positions[k]);
    // Position 0 marks a key without a control and must be tested before j - 1, which would wrap
    // around. Positions {2, 0, 1}, values {0.5, 9, 2} and amounts {10, 20} give 0.5 * 20 + 2 * 10
    // = 30.
    if (j > 0 && j <= amounts.size()) sum += values[k] * amounts[j - 1];
  }
  return sum;
}

std::vector<double> TKyLPVariableKeyList::ByKey(const std::vector<double>& byPosition) const {
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(Count()));
  for (int k = 1; k <= Count(); ++k) {
    // A key's index is its variable's position from 0.
    const auto at = static_cast<std::size_t>(Get(k)->Index());
    // With keys of index 0 and 2, {5, 6, 7} becomes {5, 7}. An index past the end gives 0, and so
    // does a negative one, since the cast makes it huge.
    out.push_back(at < byPosition.size() ? byPosition[at] : 0.0);
  }
  return out;
}

// From keys A, B, C with values 1, 2, 3 to keys C, A, D the result is 3, 1, 0. For equal keys in
// From the first one's value is used.
std::vector<double> TKyLPVariableKeyList::Rekey(const TLPVariableKeyList& from, const TLPVariableKeyList& to,
                                                const std::vector<double>& values) {
  std::map<TKeyTuple, std::size_t> at;
  for (int k = 1; k <= from.Count(); ++k)
    if (const TLPVariableKey* key = from.Get(k)) at.emplace(TupleOf(*key), static_cast<std::size_t>(k - 1));
  std::vector<double> out(static_cast<std::size_t>(to.Count()), 0.0);
  for (int k = 1; k <= to.Count(); ++k) {
    const TLPVariableKey* key = to.Get(k);
    const auto it = key ? at.find(TupleOf(*key)) : at.end();
    if (it != at.end() && it->second < values.size()) out[static_cast<std::size_t>(k - 1)] = values[it->second];
  }
  return out;
}

// Order counts: A, B and B, A are different lists. The keys' indices are not compared, so lists
// taken on differently spaced arrays can still be the same.
bool TKyLPVariableKeyList::SameKeys(const TKyLPVariableKeyList& other) const {
  if (Count() != other.Count()) return false;
  for (int k = 1; k <= Count(); ++k)
    if (TupleOf(*Get(k)) != TupleOf(*other.Get(k))) return false;
  return true;
}

}  // namespace ky
