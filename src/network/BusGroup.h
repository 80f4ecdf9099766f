// TBusGroup, the common base of areas, zones and substations: a numbered, named set of
// buses of the case with the elements that tie the group to other groups.
//
// The case decides membership: it adds and removes buses when a bus is created, read,
// renumbered or moved to another group, and rebuilds the member lists of all groups after
// bulk changes. The group keeps its members in the order of a chain to which new buses are
// prepended (the most recently added bus comes first).
//
// This holds the membership, the tie elements and the keys. The totals, fields, file
// record and generation control of groups come with the rest of the bus groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class TBus;
class TPowerSystem;

// Kinds of tie elements (also the bit numbers of a group's tie-line mask).
inline constexpr int KyTieKindACBranch = 0;
inline constexpr int KyTieKindDCLine = 1;
inline constexpr int KyTieKindLoad = 6;
inline constexpr int KyTieKindGenerator = 7;
inline constexpr int KyTieKindSwitchedShunt = 8;
inline constexpr int KyTieKindMTDCConverter = 9;
inline constexpr int KyTieKindMTDCLine = 10;

// One element that joins the group to another group: a branch or DC line with one end in
// the group, or a device whose own group differs from its bus's.
struct TBusGroupTieElement {
  int Kind = KyTieKindACBranch;
  TPSElement* Element = nullptr;
  // The bus of the element that the entry was made for.
  TBus* Bus = nullptr;
};

class TBusGroup : public TPSElement {
 public:
  ~TBusGroup() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Keys ----

  std::int32_t GetNumber() const { return number_; }
  void SetNumber(std::int32_t number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  // Keeps at most 255 bytes.
  void SetName(std::string_view name);
  // The 1-based slot of the group in the case's table of areas or zones (0 when the group
  // is in no table).
  std::int32_t GetTableIndex() const { return tableIndex_; }
  void SetTableIndex(std::int32_t index) { tableIndex_ = index; }
  TPowerSystem* GetCase() const { return case_; }

  // Style 0 the trimmed name; 1 the number right-aligned in Width; 2 name (number);
  // 3 number (name).
  std::string whoAmI(int style, int width) const override;

  // ---- Members ----

  // Prepends the bus (no test for duplicates: callers remove a bus from its old group
  // first).
  void AddBus(TBus* bus);
  // Removes the first (most recently added) entry of the bus; false when it is no member.
  virtual bool RemoveBus(TBus* bus);
  bool ContainsBus(const TBus* bus) const;
  void ClearBuses() { members_.clear(); }
  // The member buses, most recently added first.
  std::vector<TBus*> GetBusList() const;
  int MemberCount() const { return static_cast<int>(members_.size()); }
  // The most recently added bus; null when the group is empty.
  TBus* GetFirstBus() const { return members_.empty() ? nullptr : members_.back(); }
  // True when the group has member buses or tie entries of loads, generators or switched
  // shunts (devices whose own group is this one).
  bool HasMembers() const;

  // ---- Tie elements ----

  const std::vector<TBusGroupTieElement>& TieElements() const { return ties_; }
  // Adds an entry for the element unless it is already listed; false when it was.
  bool AddTieElement(int kind, TPSElement* element, TBus* bus);
  // Removes the entry of the element; false when it has none.
  bool RemoveTieElement(const TPSElement* element);
  void ClearTieElements() { ties_.clear(); }
  // Orders the entries by kind, then by the number of their bus (stable).
  void SortTieElements();

  // ---- Filter, limit reporting and load scales (read by the bus devices) ----

  // Inclusion in the area/zone filter (on for a new group).
  bool GetFilterIncluded() const { return filterIncluded_; }
  void SetFilterIncluded(bool value) { filterIncluded_ = value; }
  // BGReportLimits: limits of the group's elements are reported (on for a new group).
  bool GetReportLimits() const { return reportLimits_; }
  void SetReportLimits(bool value) { reportLimits_ = value; }
  // SchedValue: location 0 the MW scale, location 1 the Mvar scale of the group's loads
  // (1.0 for a new group; other locations read 1.0 and are not stored).
  double GetSchedValue(int location) const {
    return location == 0 ? loadMWScale_ : location == 1 ? loadMvarScale_ : 1.0;
  }
  void SetSchedValue(int location, double value) {
    if (location == 0) loadMWScale_ = value;
    if (location == 1) loadMvarScale_ = value;
  }
  // A mark cleared when a bus or device moves into the group.
  bool GetMemberMovedFlag() const { return memberMovedFlag_; }
  void SetMemberMovedFlag(bool value) { memberMovedFlag_ = value; }

 protected:
  TBusGroup(TPowerSystem* ownerCase, std::int32_t number, std::string_view name);

 private:
  std::int32_t number_ = 0;
  std::string name_;
  std::int32_t tableIndex_ = 0;
  TPowerSystem* case_ = nullptr;
  // In order of addition; the chain order is the reverse.
  std::vector<TBus*> members_;
  std::vector<TBusGroupTieElement> ties_;
  bool filterIncluded_ = true;
  bool reportLimits_ = true;
  double loadMWScale_ = 1.0;
  double loadMvarScale_ = 1.0;
  bool memberMovedFlag_ = false;
};

}  // namespace ky
