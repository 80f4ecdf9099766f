#include "foundation/ObjectHashTable.h"

#include <algorithm>
#include <cstring>

namespace ky {

namespace {

constexpr std::uint32_t Rot(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

inline void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  a -= c; a ^= Rot(c, 4);  c += b;
  b -= a; b ^= Rot(a, 6);  a += c;
  c -= b; c ^= Rot(b, 8);  b += a;
  a -= c; a ^= Rot(c, 16); c += b;
  b -= a; b ^= Rot(a, 19); a += c;
  c -= b; c ^= Rot(b, 4);  b += a;
}

inline void Final(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  c ^= b; c -= Rot(b, 14);
  a ^= c; a -= Rot(c, 11);
  b ^= a; b -= Rot(a, 25);
  c ^= b; c -= Rot(b, 16);
  a ^= c; a -= Rot(c, 4);
  b ^= a; b -= Rot(a, 14);
  c ^= b; c -= Rot(b, 24);
}

// A little-endian 32-bit word from any address (no alignment needed).
inline std::uint32_t Word(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int ClampBits(int bits) { return std::clamp(bits, 0, TObjectHashTable::kMaxSizeBits); }

}  // namespace

std::uint32_t TObjectHashTable::HashKey(std::string_view key) {
  std::size_t length = key.size();
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  std::uint32_t a, b, c;
  a = b = c = 0xDEADBEEFu + static_cast<std::uint32_t>(length);

  while (length > 12) {
    a += Word(k);
    b += Word(k + 4);
    c += Word(k + 8);
    Mix(a, b, c);
    length -= 12;
    k += 12;
  }
  // The last 1 to 12 bytes; a short last word contributes only its own bytes.
  switch (length) {
    case 12: c += static_cast<std::uint32_t>(k[11]) << 24; [[fallthrough]];
    case 11: c += static_cast<std::uint32_t>(k[10]) << 16; [[fallthrough]];
    case 10: c += static_cast<std::uint32_t>(k[9]) << 8; [[fallthrough]];
    case 9: c += k[8]; [[fallthrough]];
    case 8: b += static_cast<std::uint32_t>(k[7]) << 24; [[fallthrough]];
    case 7: b += static_cast<std::uint32_t>(k[6]) << 16; [[fallthrough]];
    case 6: b += static_cast<std::uint32_t>(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += static_cast<std::uint32_t>(k[3]) << 24; [[fallthrough]];
    case 3: a += static_cast<std::uint32_t>(k[2]) << 16; [[fallthrough]];
    case 2: a += static_cast<std::uint32_t>(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    case 0: return c;  // an empty key: no final mix
  }
  Final(a, b, c);
  return c;
}

std::unique_ptr<TObjectHashTable> TObjectHashTable::Create(int sizeBits, bool ownsObjects,
                                                           float maxLoadFactor,
                                                           std::string* errorText) {
  if (sizeBits > kMaxSizeBits || sizeBits < 0) {
    if (errorText) *errorText = "Hash table sizes are limited from 1 to 2^30 items.";
    return nullptr;
  }
  return std::make_unique<TObjectHashTable>(sizeBits, ownsObjects, maxLoadFactor);
}

TObjectHashTable::TObjectHashTable(int sizeBits, bool ownsObjects, float maxLoadFactor)
    : buckets_(std::size_t{1} << ClampBits(sizeBits), nullptr),
      sizeBits_(ClampBits(sizeBits)),
      maxLoadFactor_(maxLoadFactor),
      ownsObjects_(ownsObjects) {}

TObjectHashTable::~TObjectHashTable() { Clear(); }

void TObjectHashTable::Insert(THashItem* item) {
  const std::size_t bucket = HashKey(item->Key) & (buckets_.size() - 1);
  item->Next = buckets_[bucket];
  buckets_[bucket] = item;
  ++count_;
}

bool TObjectHashTable::Add(IKyHashKey* object) {
  if (!object) return false;
  auto* item = new THashItem;
  item->Key = object->GetHashKey();
  item->Value = object;
  Insert(item);
  CheckGrow();
  return true;
}

IKyHashKey* TObjectHashTable::Find(std::string_view key) const {
  const std::size_t bucket = HashKey(key) & (buckets_.size() - 1);
  for (const THashItem* item = buckets_[bucket]; item; item = item->Next) {
    if (item->Key == key) return item->Value;
  }
  return nullptr;
}

void TObjectHashTable::Clear() {
  for (THashItem*& head : buckets_) {
    THashItem* item = head;
    while (item) {
      THashItem* next = item->Next;
      if (ownsObjects_) delete item->Value;
      delete item;
      item = next;
    }
    head = nullptr;
  }
  count_ = 0;
}

double TObjectHashTable::LoadFactor() const {
  return static_cast<double>(count_) / static_cast<double>(buckets_.size());
}

void TObjectHashTable::SetMaxLoadFactor(float value) {
  maxLoadFactor_ = value;
  CheckGrow();
}

void TObjectHashTable::CheckGrow() {
  if (maxLoadFactor_ > 0 && sizeBits_ < kMaxSizeBits && LoadFactor() > maxLoadFactor_) {
    Rehash(sizeBits_ + 1);
  }
}

void TObjectHashTable::Rehash(int newBits) {
  if (newBits > kMaxSizeBits || newBits < 0) return;
  std::vector<THashItem*> old(std::size_t{1} << newBits, nullptr);
  old.swap(buckets_);
  sizeBits_ = newBits;
  count_ = 0;
  // Re-inserting walks bucket 0 first, each chain from its head, and puts each entry
  // at the head of its new bucket, which reverses the order of equal keys. The keys
  // are taken anew from the objects.
  for (THashItem* item : old) {
    while (item) {
      THashItem* next = item->Next;
      item->Key = item->Value->GetHashKey();
      Insert(item);
      item = next;
    }
  }
  CheckGrow();
}

}  // namespace ky
