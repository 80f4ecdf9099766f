// Lists of numbers held as objects (see WrapperLists.h).
#include "plots/WrapperLists.h"

#include <cmath>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky::wrapped {

namespace {

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined; 3e9 ends at 2147483647.
std::int32_t ToInteger(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

double ValueAsReal(const TWrappedValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  return 0;
}

// Stores the integer alternative whatever kind comes in, so 2.6 is kept as 3 and an empty value as
// 0.
void TIntegerClass::SetValue(const TWrappedValue& value) { value_ = ToInteger(ValueAsReal(value)); }

std::string TIntegerClass::AsText() const { return std::to_string(ToInteger(ValueAsReal(value_))); }

void TSingleClass::SetValue(const TWrappedValue& value) {
  // The trip through float drops the digits single precision cannot hold: 0.1 reads back as about
  // 0.1000000015, so exact comparison with the number that was set can fail.
  value_ = static_cast<double>(static_cast<float>(ValueAsReal(value)));
}

std::string TSingleClass::AsText() const { return FormatRealWithDecimals(8, 3, ValueAsReal(value_)); }

void TWrapperList::Clear() {
  while (!items_.empty()) items_.pop_back();  // last first
}

void TWrapperList::EnsureCount(int index) {
  // Setting index 4 in a list of 2 makes 5 slots, with 2 to 4 empty. The list never shrinks here.
  if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1);
}

TWrapperClass* TWrapperList::GetItem(int index) const {
  return index < 0 || index >= Count() ? nullptr : items_[static_cast<std::size_t>(index)].get();
}

bool TWrapperList::TryGetValue(int index, double& value) const {
  // Zeroed before the lookup, which lets GetValue ignore the result and still answer 0.
  value = 0;
  const TWrapperClass* item = GetItem(index);
  if (!item) return false;
  value = ValueAsReal(item->GetValue());
  return true;
}

double TWrapperList::GetValue(int index) const {
  double value = 0;
  TryGetValue(index, value);
  return value;
}

bool TWrapperList::SetValue(int index, double value) {
  if (index < 0) return false;
  EnsureCount(index);
  // The reference is taken after EnsureCount, since growing the vector may move its slots.
  auto& slot = items_[static_cast<std::size_t>(index)];
  // An item already there converts the number by its own rule, even when its kind differs from the
  // list's.
  if (slot)
    slot->SetValue(value);
  else
    slot = NewItem(value);
  return true;
}

// A null item empties the slot. With a negative index the item is freed on return, as the
// parameter owns it.
bool TWrapperList::PutItem(int index, std::unique_ptr<TWrapperClass> item) {
  if (index < 0) return false;
  EnsureCount(index);
  items_[static_cast<std::size_t>(index)] = std::move(item);
  return true;
}

void TWrapperList::AddValue(double value) { items_.push_back(NewItem(value)); }

bool TWrapperList::InsertValue(double value, int index) {
  // An index equal to Count appends; unlike SetValue, a larger one is refused and not filled up
  // with empty slots.
  if (index < 0 || index > Count()) return false;
  items_.insert(items_.begin() + index, NewItem(value));
  return true;
}

bool TWrapperList::DeleteItem(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  return true;
}

// The base kind keeps the double unrounded; the derived lists override this, and all adding,
// inserting and filling of empty slots goes through it.
std::unique_ptr<TWrapperClass> TWrapperList::NewItem(double value) const {
  auto item = std::make_unique<TWrapperClass>();
  item->SetValue(value);
  return item;
}

std::int32_t TIntegerList::GetIntegerDef(int index, std::int32_t def) const {
  if (index < 0 || index >= Count()) return 0;
  const TWrapperClass* item = GetItem(index);
  return item ? ItemAsInteger(item) : def;
}

std::unique_ptr<TWrapperClass> TIntegerList::NewItem(double value) const {
  return std::make_unique<TIntegerClass>(ToInteger(value));
}

std::unique_ptr<TWrapperClass> TSingleList::NewItem(double value) const {
  return std::make_unique<TSingleClass>(static_cast<float>(value));
}

TWrapperList* TWrapperListList::GetList(int index) const {
  return index < 0 || index >= Count() ? nullptr : lists_[static_cast<std::size_t>(index)].get();
}

std::int32_t ItemAsInteger(const TWrapperClass* item) { return item ? ToInteger(ValueAsReal(item->GetValue())) : 0; }

float ItemAsSingle(const TWrapperClass* item) {
  return item ? static_cast<float>(ValueAsReal(item->GetValue())) : 0.0F;
}

void ClearAllLists(TWrapperListList& lists) {
  for (int i = 0; i < lists.Count(); ++i)
    if (TWrapperList* list = lists.GetList(i)) list->Clear();
}

int FindFirstNotLess(const TWrapperList& list, double x, double& found) {
  // A plain scan that needs no sorted list. Empty slots are passed over, so their 0 never matches,
  // and the found value is left untouched when the answer is -1.
  for (int i = 0; i < list.Count(); ++i) {
    double value = 0;
    if (list.TryGetValue(i, value) && value >= x) {
      found = value;
      return i;
    }
  }
  return -1;
}

int IndexOfValue(const TWrapperList& list, double x) {
  for (int i = 0; i < list.Count(); ++i) {
    double value = 0;
    // The tolerance absorbs single-precision rounding: a stored 0.1 is off by about 1.5e-9 and is
    // still found.
    if (list.TryGetValue(i, value) && std::fabs(value - x) < 1e-4) return i;
  }
  return -1;
}

double LastValueOr(const TWrapperList& list, double def) {
  // An empty last slot gives 0, not the default.
  return list.Count() == 0 ? def : list.GetValue(list.Count() - 1);
}

std::string ValuesAsText(const TWrapperList& list, int width, int decimals) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text += FormatRealWithDecimals(width, decimals, list.GetValue(i)) + " ";
  return text;
}

void AddValuesFromStrings(TWrapperList& list, const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    if (const auto value = WholeTextToReal(TrimBlankView(std::string_view(text))); value && std::isfinite(*value))
      list.AddValue(*value);
}

}  // namespace ky::wrapped
