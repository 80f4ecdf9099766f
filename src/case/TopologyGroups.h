// Topology groups of breaker-level models.
//
// A subnet (TSubnet) is a set of nodes joined by consolidatable switching devices
// (breakers, disconnectors, zero-impedance branches) whatever their status; a superbus
// (TSuperbus) is a set of nodes joined by closed switching devices, plus dead-end nodes
// hanging on an open device: what the consolidated case treats as one bus, represented by
// its primary bus. The case owns one list of each and builds them from its buses and
// branches; consolidation moves the devices of the other nodes onto the primary bus.
//
// This holds what the case's consolidation needs: the groups, their growth and the choice
// of the primary bus. The breaker flows, voltage propagation and fields of the groups come
// with the rest of the power flow's topology processing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "objects/KyDataObject.h"

namespace ky {

class TBus;
class TTRLine;
class TPowerSystem;

// Consolidation states of a group (and of the case).
inline constexpr std::uint8_t KyTopologyNotProcessed = 0;
inline constexpr std::uint8_t KyTopologyConsolidated = 1;
inline constexpr std::uint8_t KyTopologyExpanded = 2;

// A bus with no generator, no load, no switched shunt and exactly one connection, whose
// branch is open.
bool IsDeadEndNode(const TBus* bus);

class TTopologyGroup : public TKyDataObject {
 public:
  explicit TTopologyGroup(TBus* firstBus);
  ~TTopologyGroup() override;

  static const TKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TBus* GetPrimaryBus() const { return primaryBus_; }
  // Members in discovery order (sorted by number after a build).
  const std::vector<TBus*>& Buses() const { return buses_; }
  void AddBus(TBus* bus) { buses_.push_back(bus); }
  // Branches with both terminals in the group, and with exactly one.
  std::vector<TTRLine*>& InternalBranches() { return internal_; }
  std::vector<TTRLine*>& BoundaryBranches() { return boundary_; }
  const std::vector<TTRLine*>& InternalBranches() const { return internal_; }

  // 0 not consolidated, 1 consolidated, 2 expanded again by incremental processing.
  std::uint8_t GetConsolidationState() const { return consolidationState_; }
  void SetConsolidationState(std::uint8_t state) { consolidationState_ = state; }
  std::uint8_t GetIncrementalMark() const { return incrementalMark_; }
  void SetIncrementalMark(std::uint8_t mark) { incrementalMark_ = mark; }

  // Whether a dead-end node may be the primary bus without trying the others first.
  virtual bool AcceptsDeadEndPrimary() const { return true; }
  // The preferred primary bus of the members (null for an empty group).
  TBus* ChoosePrimaryBus() const;
  // An internal branch whose status changed since the marks were cleared.
  bool HasStatusChangedBranch() const;
  void SortBusesByNumber();

 protected:
  void SetPrimaryBusOnly(TBus* bus) { primaryBus_ = bus; }

 private:
  TBus* primaryBus_ = nullptr;
  std::vector<TBus*> buses_;
  std::vector<TTRLine*> internal_;
  std::vector<TTRLine*> boundary_;
  std::uint8_t consolidationState_ = KyTopologyNotProcessed;
  std::uint8_t incrementalMark_ = 0;
};

class TSubnet : public TTopologyGroup {
 public:
  using TTopologyGroup::TTopologyGroup;
  static const TKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetPrimaryBus(TBus* bus) { SetPrimaryBusOnly(bus); }
};

class TSuperbus : public TTopologyGroup {
 public:
  using TTopologyGroup::TTopologyGroup;
  static const TKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool AcceptsDeadEndPrimary() const override { return false; }
  // The group's primary bus; every member is represented by it (by itself for null).
  void SetPrimaryBus(TBus* bus);
};

// An owning list of groups with the group of every bus it holds.
template <class TGroup>
class TTopologyGroupList {
 public:
  int Count() const { return static_cast<int>(groups_.size()); }
  TGroup* Items(int index) const { return groups_[static_cast<std::size_t>(index)].get(); }
  // The group that holds the bus; null when none does.
  TGroup* GroupOf(const TBus* bus) const {
    auto it = groupOf_.find(bus);
    return it == groupOf_.end() ? nullptr : it->second;
  }
  void Clear() {
    groups_.clear();
    groupOf_.clear();
  }
  // Takes the group out of the list (its buses lose their group) and frees it.
  void Remove(TGroup* group);
  void SortByPrimaryBus();

 protected:
  std::vector<std::unique_ptr<TGroup>> groups_;
  std::unordered_map<const TBus*, TGroup*> groupOf_;
};

class TSubnetList : public TTopologyGroupList<TSubnet> {
 public:
  // Groups the buses of the case's table joined by consolidatable branches that are not
  // to stay explicit (and, with SkipContingencyElements, not used by a contingency),
  // whatever their status. With Rebuild the list is made anew; otherwise only buses
  // without a subnet are grouped. Then the branches of the case's branch list are filed as
  // internal or boundary branches of the subnets.
  void Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild);
};

class TSuperbusList : public TTopologyGroupList<TSuperbus> {
 public:
  // As TSubnetList::Build over closed devices (an open one joins only a dead-end node).
  // Every member takes the superbus's primary bus as its representative. With
  // MarkInternal every branch inside a superbus gets consolidation mark 1.
  void Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild,
             bool markInternal);
};

}  // namespace ky
