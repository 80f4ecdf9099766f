// Objects ranked by a key: each record refers to an object (not owned) and holds a key
// value; the list orders its records by its comparison and hands out the first or last N
// of them (the buses with the largest values in the QV tool, results per scenario).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/DataList.h"
#include "objects/KyObject.h"

namespace ky {

// The key of a record: nothing, an integer, a real number or a text.
using TKyKeyValue = std::variant<std::monostate, int64_t, double, std::string>;

// The key read as a real number: nothing is 0, a text is read with the user's number
// settings, and a text that is not a number counts as 0.
double KyKeyValueToReal(const TKyKeyValue& key);

class TKyObjectKeyedRecord : public TKyObject {
 public:
  TKyObjectKeyedRecord(TKyObject* object, TKyKeyValue key);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The object the record stands for (not owned; may be null).
  TKyObject* Object() const { return FObject; }
  const TKyKeyValue& Key() const { return FKey; }

 private:
  TKyObject* FObject;
  TKyKeyValue FKey;
};

// A comparison of two records (either may be null): negative, 0 or positive as A sorts
// before, with or after B.
using TKyObjectKeyedCompare = int (*)(const TKyObjectKeyedRecord* a,
                                      const TKyObjectKeyedRecord* b);

// By the keys read as real numbers and then as single precision: 1 when A's key is
// greater, -1 when smaller, 0 when equal or when either record is null.
int CompareRealKeysAscending(const TKyObjectKeyedRecord* a, const TKyObjectKeyedRecord* b);
// The same with opposite signs (largest first).
int CompareRealKeysDescending(const TKyObjectKeyedRecord* a, const TKyObjectKeyedRecord* b);

// The direction byte that asks for the largest keys first.
inline constexpr uint8_t KyKeyedListDescending = 255;

// Owns its records. The base list has no comparison.
class TKyObjectKeyedList : public TDataList<TKyObjectKeyedRecord> {
 public:
  explicit TKyObjectKeyedList(uint8_t direction) : FDirection(direction) {}

  uint8_t Direction() const { return FDirection; }
  // The list's comparison; null when it has none.
  TKyObjectKeyedCompare Compare() const { return FCompare; }

  // Record at Index; null outside 0..Count-1.
  TKyObjectKeyedRecord* GetRecord(int index) const { return Items(index); }

  // Sorts the list by its comparison (a list without one keeps its order), then gives
  // the first N records, or with FromEnd the last N, in list order. N beyond the count
  // gives all; empty for an empty list. The records stay owned by this list: the result
  // refers to them and is valid while they stay in it.
  std::vector<TKyObjectKeyedRecord*> TopCount(int n, bool fromEnd);

 protected:
  TKyObjectKeyedCompare FCompare = nullptr;

 private:
  uint8_t FDirection;
};

// Ordered by the keys as real numbers: largest first when Direction is 255, smallest
// first otherwise.
class TKyObjectKeyedListRealKey : public TKyObjectKeyedList {
 public:
  explicit TKyObjectKeyedListRealKey(uint8_t direction);
};

}  // namespace ky
