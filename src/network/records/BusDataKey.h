// Bus data keys: one key per bus for which an analysis keeps per-bus values (the
// security-constrained OPF keeps two sensitivities per bus), with the two value vectors
// beside the keys. A key holds the bus number and a link to the bus, rebuilt by merging the
// keys against the case's bus table (ascending by number).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TKyStream;
class TPowerSystem;
class TBusDataKeyList;

class TBusDataKey : public TKyObject {
 public:
  TBusDataKey(TBusDataKeyList* list, TBus* bus, std::int32_t busNumber, std::int32_t index);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  std::int32_t GetIndex() const { return index_; }
  std::int32_t GetBusNumber() const { return busNumber_; }
  TBus* GetBus() const { return bus_; }
  void SetBus(TBus* bus) { bus_ = bus; }

 protected:
  // OPFCNAin (locations 0 and 1) from the list's values (location 1 only at buses whose
  // OPF constraint code is 1); every other field from the bus.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  TBusDataKeyList* list_;
  std::int32_t index_;
  std::int32_t busNumber_;
  TBus* bus_;
};

class TBusDataKeyList {
 public:
  explicit TBusDataKeyList(TPowerSystem& ownerCase) : case_(ownerCase) {}

  int Count() const { return static_cast<int>(keys_.size()); }
  // The key at a 0-based position; null outside the list.
  TBusDataKey* GetKey(int index) const;
  void Clear() { keys_.clear(); }
  // One key per bus of the table, linked (All), or only per bus the OPF takes.
  void FillFromCaseBuses(bool all);
  // The source's bus numbers, unlinked, indexes by position.
  void CopyKeys(const TBusDataKeyList& source);
  // The source's keys as they stand (bus numbers and indexes), linked to this list's case.
  void TakeKeys(const TBusDataKeyList& source);
  TBusDataKey* AddKey(std::int32_t busNumber, std::int32_t index);
  // Location 1 reads the second vector, any other the first, at the key's index + 1; 0
  // outside the list or without the vector.
  float GetValue(int index, int location) const;
  // The vectors the owning analysis fills (1-based by key index + 1).
  std::vector<double>& Values(int location) { return location == 1 ? values1_ : values0_; }
  // Links every key by merging against the bus table; true when every key found its bus.
  bool Relink();

  // An int32 count, then per key its index and bus number (int32 each).
  void WriteToStream(TKyStream& stream) const;
  // Reads the count and keys (the count bounded by the bytes left), then links them.
  // False with the reason for a short or damaged list.
  bool ReadFromStream(TKyStream& stream, std::string* errorText);

 private:
  TPowerSystem& case_;
  std::vector<std::unique_ptr<TBusDataKey>> keys_;
  std::vector<double> values0_;
  std::vector<double> values1_;
};

}  // namespace ky
