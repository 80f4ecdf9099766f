#include "objects/KyObjectKeyedList.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "foundation/TextToNumber.h"

namespace ky {

double KyKeyValueToReal(const TKyKeyValue& key) {
  return std::visit(
      [](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return 0.0;
        else if constexpr (std::is_same_v<V, std::string>)
          return ShortStrToRealDef(v, 0.0);
        else
          return static_cast<double>(v);
      },
      key);
}

TKyObjectKeyedRecord::TKyObjectKeyedRecord(TKyObject* object, TKyKeyValue key)
    : FObject(object), FKey(std::move(key)) {}

const TKyObjectClass& TKyObjectKeyedRecord::StaticClass() {
  static const TKyObjectClass cls(
      TKyObjectClassSpec{"TKyObjectKeyedRecord", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TKyObjectKeyedRecord::Class() const { return StaticClass(); }

int CompareRealKeysAscending(const TKyObjectKeyedRecord* a, const TKyObjectKeyedRecord* b) {
  if (a == nullptr || b == nullptr) return 0;
  const float ka = static_cast<float>(KyKeyValueToReal(a->Key()));
  const float kb = static_cast<float>(KyKeyValueToReal(b->Key()));
  if (ka > kb) return 1;
  if (ka < kb) return -1;
  return 0;
}

int CompareRealKeysDescending(const TKyObjectKeyedRecord* a, const TKyObjectKeyedRecord* b) {
  return -CompareRealKeysAscending(a, b);
}

std::vector<TKyObjectKeyedRecord*> TKyObjectKeyedList::TopCount(int n, bool fromEnd) {
  std::vector<TKyObjectKeyedRecord*> result;
  if (Empty()) return result;
  if (FCompare != nullptr) HeapSort(FCompare);
  const int count = std::clamp(n, 0, Count());
  const int start = fromEnd ? Count() - count : 0;
  result.reserve(static_cast<size_t>(count));
  for (int i = start; i < start + count; ++i) result.push_back(Items(i));
  return result;
}

TKyObjectKeyedListRealKey::TKyObjectKeyedListRealKey(uint8_t direction)
    : TKyObjectKeyedList(direction) {
  FCompare = direction == KyKeyedListDescending ? CompareRealKeysDescending
                                                : CompareRealKeysAscending;
}

}  // namespace ky
