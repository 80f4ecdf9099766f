// A hash table of objects keyed by 8-bit texts. Every stored object names its own key
// through IKyHashKey, so nothing but the object is passed when it is added. Buckets are
// chained and their number is a power of two that doubles as the table fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// The key interface of every object held by a TObjectHashTable. The virtual destructor
// lets an owning table free its objects.
class IKyHashKey {
 public:
  virtual ~IKyHashKey() = default;
  virtual std::string GetHashKey() const = 0;
};

// One bucket entry.
struct THashItem {
  THashItem* Next = nullptr;
  std::string Key;
  IKyHashKey* Value = nullptr;
};

class TObjectHashTable {
 public:
  static constexpr int kMaxSizeBits = 30;

  // A table of 2^sizeBits buckets. Size bits above 30 are refused: the result is null
  // and errorText (when given) holds the reason.
  static std::unique_ptr<TObjectHashTable> Create(int sizeBits, bool ownsObjects,
                                                  float maxLoadFactor,
                                                  std::string* errorText = nullptr);

  // Size bits outside 0..30 are clamped; use Create to have them refused instead.
  TObjectHashTable(int sizeBits, bool ownsObjects, float maxLoadFactor);
  virtual ~TObjectHashTable();
  TObjectHashTable(const TObjectHashTable&) = delete;
  TObjectHashTable& operator=(const TObjectHashTable&) = delete;

  // Puts the object at the head of its key's bucket (equal keys are not looked for) and
  // grows the table when it is too full. False for a null object (nothing stored).
  // An owning table takes ownership of the object.
  bool Add(IKyHashKey* object);
  // The object of the first entry of the key's bucket whose key equals key byte for
  // byte; null when there is none.
  IKyHashKey* Find(std::string_view key) const;
  // Removes every entry (freeing the objects when the table owns them); the number of
  // buckets stays.
  void Clear();
  // Calls Visit with every stored object, bucket by bucket.
  template <class F>
  void ForEach(F&& visit) const {
    for (const THashItem* item : buckets_)
      for (; item; item = item->Next) visit(*item->Value);
  }

  int SizeBits() const { return sizeBits_; }
  std::size_t BucketCount() const { return buckets_.size(); }
  int Count() const { return count_; }
  bool OwnsObjects() const { return ownsObjects_; }
  float MaxLoadFactor() const { return maxLoadFactor_; }
  double LoadFactor() const;
  // Stores the value (0 switches growth off) and grows the table when it is too full.
  void SetMaxLoadFactor(float value);

  // Jenkins' lookup3 hash (hashlittle) of the key's bytes with initial value 0.
  static std::uint32_t HashKey(std::string_view key);

 private:
  void CheckGrow();
  void Rehash(int newBits);
  void Insert(THashItem* item);

  std::vector<THashItem*> buckets_;
  int sizeBits_ = 0;
  int count_ = 0;
  float maxLoadFactor_ = 0;
  bool ownsObjects_ = false;
};

}  // namespace ky
