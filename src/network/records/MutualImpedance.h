// Zero-sequence mutual couplings between two AC branches for fault analysis. The case
// keeps them in its list (TPowerSystem::MutualImpedances); the fault solver adds them to the
// zero-sequence network. Deleting a branch deletes the couplings that name it.
//
// A record names its two branches ("Line 1" and "Line 2") by bus numbers and circuit, so it
// can be read before the branches exist; the solver looks them up when it needs them. It
// holds the mutual resistance and reactance (per unit) and, on each line, the stretch of
// its length (fractions from the line's from bus) that the coupling covers. A record made
// when the solver splits a coupled branch at a fault point refers to the record it was
// split from (its origin).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TTRLine;

// A field object with the type name "MutualImpedance": bus numbers (field 1, locations 0-3:
// line 1 from and to, line 2 from and to), circuits (118, 0-1), mutual R (120) and X (121),
// ranges (351, 0-3: line 1 start and end, line 2 start and end). Line 1 is the primary key,
// line 2 the extra key.
class TMutualImpSC : public TKyObject {
 public:
  TMutualImpSC(int l1From, int l1To, std::string_view l1Circuit, int l2From, int l2To,
               std::string_view l2Circuit, float r, float x, float s1, float e1, float s2, float e2);
  TMutualImpSC(const TMutualImpSC& other);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  std::int32_t Line1From = 0, Line1To = 0, Line2From = 0, Line2To = 0;
  std::string Line1Circuit, Line2Circuit;  // at most 2 characters
  float R = 0, X = 0;
  float Range1Start = 0, Range1End = 1, Range2Start = 0, Range2End = 1;
  // The record this one was split from (the solver keeps it out of the list while the
  // split lasts); null for records entered or read.
  TMutualImpSC* Origin = nullptr;

  // Field access by field id and location (bus numbers 1: 0-3, circuits 118: 0-1,
  // R 120, X 121, ranges 351: 0-3). Empty text / false for another field.
  std::string GetFieldText(int field, int location, int width, int decimals) const;
  bool PutFieldText(int field, int location, std::string_view text);
  // Which position a branch takes: 0 line 1 in its own direction, 1 line 1 reversed, 2 line
  // 2, 3 line 2 reversed; -1 when it is neither.
  int MatchBranch(int from, int to, std::string_view circuit) const;
  int MatchBranch(const TTRLine& branch) const;
  void ScaleImpedance(double ratio) {
    R = static_cast<float>(R * ratio);
    X = static_cast<float>(X * ratio);
  }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// The solver's mutual list: owns its records, kept in key order (line 1 from, to, circuit,
// line 2 from, to, circuit; circuits trimmed, ordinal text order) by the solver's add.
class TSCMutualImpList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TMutualImpSC* GetItem(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  TMutualImpSC* Add(std::unique_ptr<TMutualImpSC> record, bool sort);
  void Sort();
  TMutualImpSC* Find(int l1From, int l1To, std::string_view l1Circuit, int l2From, int l2To,
                     std::string_view l2Circuit) const;
  bool IsBranchReferenced(const TTRLine& branch) const;
  bool Remove(const TMutualImpSC* record);
  bool RemoveAllOfBranch(const TTRLine& branch);
  void Clear() { items_.clear(); }
  std::vector<std::unique_ptr<TMutualImpSC>>& Items() { return items_; }

 private:
  std::vector<std::unique_ptr<TMutualImpSC>> items_;
};

}  // namespace ky
