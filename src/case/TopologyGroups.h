// Topology groups of breaker-level models.
//
// A subnet (TSubnet) is a set of nodes joined by consolidatable switching devices
// (breakers, disconnectors, zero-impedance branches) whatever their status; a superbus
// (TSuperbus) is a set of nodes joined by closed switching devices, plus dead-end nodes
// hanging on an open device: what the consolidated case treats as one bus, represented by
// its primary bus. The case owns one list of each and builds them from its buses and
// branches; consolidation moves the devices of the other nodes onto the primary bus.
//
// A group also keeps a voltage (from its first live member, or a measured one spread over
// the superbus), answers the fields that grids, auxiliary files and filters read (counts,
// member texts, sums of its members' bus values, the most common area, zone and
// substation), and a superbus computes the flows on its switching devices: the devices are
// unit conductances that carry the nodes' net injections to the reference node.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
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

// Fields of the topology groups.
inline constexpr std::uint16_t KyFieldTGNumNodes = 2363;
inline constexpr std::uint16_t KyFieldTGNumCBs = 2364;
inline constexpr std::uint16_t KyFieldTGNumOCBs = 2365;
inline constexpr std::uint16_t KyFieldTGNodes = 2366;
inline constexpr std::uint16_t KyFieldTGConsolidated = 2370;
inline constexpr std::uint16_t KyFieldTGPUVolt = 2371;
inline constexpr std::uint16_t KyFieldTGAngleDeg = 2372;
inline constexpr std::uint16_t KyFieldTGTopologyStatus = 2373;
inline constexpr std::uint16_t KyFieldTGPrimaryNode = 2374;

// A bus with no generator, no load, no switched shunt and exactly one connection, whose
// branch is open.
bool IsDeadEndNode(const TBus* bus);

// Adds the text to the message log as one line in the log's text colour on the background
// of topology processing lines.
void TopologyLog(const std::string& text, bool updateDisplay);

// The descriptor of the group types: their fields, related types and path.
class TTopologyGroupClass : public TKyDataObjectClass {
 public:
  TTopologyGroupClass(TKyObjectClassSpec spec, bool superbus);
  std::u16string objectPathPretty() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  // The inherited list plus bus, generator, load, switched shunt, substation, area, zone.
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override { return true; }

 private:
  bool superbus_ = false;
};

// The member buses of a group in their order: one member is held in place, more in an
// array of their own (most groups of a case are one bus).
class TGroupMembers {
 public:
  TGroupMembers() = default;
  TGroupMembers(const TGroupMembers&) = delete;
  TGroupMembers& operator=(const TGroupMembers&) = delete;
  ~TGroupMembers();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TBus** begin() { return size_ > 1 ? many_ : &one_; }
  TBus** end() { return begin() + size_; }
  TBus* const* begin() const { return size_ > 1 ? many_ : &one_; }
  TBus* const* end() const { return begin() + size_; }
  void push_back(TBus* bus);

 private:
  union {
    TBus* one_ = nullptr;
    TBus** many_;
  };
  // The array holds the next power of two at or above the count.
  std::uint32_t size_ = 0;
};

class TTopologyGroup : public TKyDataObject {
 public:
  // A group holding the first bus, which is its primary bus.
  explicit TTopologyGroup(TBus* firstBus);
  ~TTopologyGroup() override;

  static const TTopologyGroupClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TBus* GetPrimaryBus() const { return primaryBus_; }
  // Members in discovery order (sorted by number after a build).
  std::span<TBus* const> Buses() const { return {buses_.begin(), buses_.size()}; }
  // Appends the bus; the group takes the voltage of the first live member added.
  void AddBus(TBus* bus);
  // Branches with both terminals in the group, and with exactly one, each in the order filed
  // (the list that built the group files them).
  std::span<TTRLine* const> InternalBranches() const { return {branches_, internalCount_}; }
  std::span<TTRLine* const> BoundaryBranches() const {
    return {branches_ + internalCount_, branchCount_ - internalCount_};
  }

  // 0 not consolidated, 1 consolidated, 2 expanded again by incremental processing.
  std::uint8_t GetConsolidationState() const { return consolidationState_; }
  void SetConsolidationState(std::uint8_t state) { consolidationState_ = state; }
  std::uint8_t GetIncrementalMark() const { return incrementalMark_; }
  void SetIncrementalMark(std::uint8_t mark) { incrementalMark_ = mark; }
  // 0 "Not Processed" .. 4 "CBs Changed" (results of topology error detection).
  std::uint8_t GetTopologyStatus() const { return topologyStatus_; }
  void SetTopologyStatus(std::uint8_t status) { topologyStatus_ = status; }
  bool GetVoltageVisited() const { return voltageVisited_; }
  void SetVoltageVisited(bool value) { voltageVisited_ = value; }
  // Per-unit voltage and angle in degrees.
  double GetVoltage() const { return voltage_; }
  double GetAngleDeg() const { return angleDeg_; }
  void SetVoltageAndAngle(double pu, double degrees) {
    voltage_ = pu;
    angleDeg_ = degrees;
  }

  // Whether a dead-end node may be the primary bus without trying the others first.
  virtual bool AcceptsDeadEndPrimary() const { return true; }
  // The preferred primary bus of the members (null for an empty group): a higher Priority,
  // then a higher NodeRank, then a lower number.
  TBus* ChoosePrimaryBus() const;
  // The devices of every member that is not its own primary bus move onto the primary bus
  // (remembering their places with Remember); with MarkRemoved those members leave the bus
  // table (slot -1). Answers how many members moved.
  int ConsolidateBuses(bool remember, bool markRemoved);
  // Every member that is its own primary bus takes its devices back; then every member is
  // its own primary bus again. Answers how many restored.
  int ExpandBuses();
  // Every member takes the primary bus's voltage.
  void CopyPrimaryVoltage();
  // The group's angle (degrees), written to every member that is not a dead-end node
  // through its BusAngle field.
  void SetAngle(double degrees);
  // CountAll: exactly one boundary branch; otherwise exactly one closed boundary branch.
  bool IsRadial(bool countAll) const;
  // An internal branch whose status changed since the marks were cleared, or that an
  // applied contingency holds.
  bool HasStatusChangedBranch() const;
  bool HasAppliedContingencyBranch() const;
  void ClearStatusChangedMarks();
  void SortBusesByNumber();

  // ---- Texts and values of the fields ----
  // The member numbers joined by "," with runs written first-last ("1-3,5,7-8").
  std::string GetBusListText() const;
  // The distinct primary-bus numbers of the members in first-seen order, joined by ",".
  std::string GetSuperbusListText() const;
  int CountSuperbuses() const;
  // The internal branches, and those of them open.
  int CountInternalBranches(bool openOnly) const;
  // The value (rounded) or text of a member field that most members share (the first seen
  // on ties); 0 or empty for an empty group.
  long double MostCommonNumber(std::uint16_t fieldType, int location) const;
  std::string MostCommonText(std::uint16_t fieldType, int location) const;
  // The sum of the members' values of a bus field (valid when one member gives one).
  long double SumBusValues(std::uint16_t fieldType, int location, int mode, bool& valid) const;

  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  bool HasLinkedObjects() const { return true; }
  // The linked objects of the class that meet the filter (all without one): members,
  // their devices, or their substations, areas and zones (each once); answers their count.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // The primary bus's identification.
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  void SetPrimaryBusOnly(TBus* bus) { primaryBus_ = bus; }

 private:
  template <class>
  friend class TTopologyGroupList;

  TBus* primaryBus_ = nullptr;
  double voltage_ = 0;
  double angleDeg_ = 0;
  // The marks below share the members' last word.
  [[no_unique_address]] TGroupMembers buses_;
  std::uint8_t consolidationState_ = KyTopologyNotProcessed;
  std::uint8_t topologyStatus_ = 0;
  std::uint8_t incrementalMark_ = 0;
  bool voltageVisited_ = false;
  std::uint32_t internalCount_ = 0;
  std::uint32_t branchCount_ = 0;
  // The internal branches, then the boundary ones: a stretch of one of the list's branch
  // blocks (null without branches).
  TTRLine** branches_ = nullptr;
};

class TSubnet : public TTopologyGroup {
 public:
  using TTopologyGroup::TTopologyGroup;
  static const TTopologyGroupClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetPrimaryBus(TBus* bus) { SetPrimaryBusOnly(bus); }
};

class TSuperbus : public TTopologyGroup {
 public:
  using TTopologyGroup::TTopologyGroup;
  static const TTopologyGroupClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool AcceptsDeadEndPrimary() const override { return false; }
  // The group's primary bus; every member is represented by it (by itself for null).
  void SetPrimaryBus(TBus* bus);
  // The flows of the closed switching devices inside the superbus (the others get none):
  // with every device a unit conductance, the net injections of the members (devices less
  // what leaves the superbus) flow to the last member. DC takes the DC flows.
  void CalculateBreakerFlows(bool dc);
};

// An owning list of groups. Every member bus keeps its own link to its group of the list
// (TBus::GetSubnet, TBus::GetSuperBus), which the list sets when it groups the bus and clears
// when the group goes. The branch lists of the groups one pass files share one block of the
// list (most groups are one bus with a few branches), which goes with the last of them.
//
// A rebuild keeps each bus that makes a group alone (most buses of a case without switching
// devices) in a small record instead (the bus, the voltage and angle its group takes, its
// stretch of the branch block), and makes those groups when the list is first read: its
// count, an item, the group of such a bus (also through the bus's own link), or any change.
// Every reader thus sees the groups a build that made them all at once gives.
template <class TGroup>
class TTopologyGroupList {
 public:
  TTopologyGroupList() = default;
  TTopologyGroupList(const TTopologyGroupList&) = delete;
  TTopologyGroupList& operator=(const TTopologyGroupList&) = delete;

  int Count() const {
    MakeLoneGroups();
    return static_cast<int>(groups_.size());
  }
  TGroup* Items(int index) const {
    MakeLoneGroups();
    return groups_[static_cast<std::size_t>(index)].get();
  }
  // Whether the list holds a group (made or still to be made).
  bool HasGroups() const { return !groups_.empty() || lonePending_.load(std::memory_order_acquire); }
  // The group that holds the bus; null when none does.
  TGroup* GroupOf(const TBus* bus) const;
  // Every group goes and its members lose their links to it.
  void Clear();
  // Takes the group out of the list (its buses lose their group) and frees it.
  void Remove(TGroup* group);
  // The branch leaves the lists of the groups of its two terminals (the others keep their
  // order), as when it is deleted; the group keeps its stretch of the block.
  void ForgetBranch(const TTRLine* branch);
  void SortByPrimaryBus();
  // The status-changed and bypass-changed marks of every group's internal branches go.
  void ClearChangeMarks();
  // The groups a rebuild left to be made when first read are made now.
  void MakeLoneGroups() const {
    if (lonePending_.load(std::memory_order_acquire)) const_cast<TTopologyGroupList*>(this)->MakeLoneGroupsNow();
  }

 protected:
  // Where a pass files a group's branches: its counts and its stretch of the block.
  struct TStretch {
    TTRLine*** Branches;
    std::uint32_t* Internal;
    std::uint32_t* Count;
  };
  // Files the case's branches with groups in two passes over the branch list: Each(branch,
  // counting, file) calls file(stretch, internal) for every group the branch goes to (the
  // stretch of a group or of a lone bus's record, see StretchOf), the same calls on both
  // passes (counting is true on the first, which alone may touch the branch). The groups
  // filed must have no branches yet.
  template <class TEach>
  void FileBranches(TPowerSystem& ownerCase, TEach&& each);
  // The group's branches go (and their block with the last group in it).
  void ReleaseBranches(TGroup& group);
  // During a rebuild: whether the bus makes a group alone (no branch may join it to a bus
  // not yet reached, none has both ends at it), and if so keeps it as a record. The bus
  // counts as reached either way.
  template <class TReached, class TMayJoin>
  bool KeepAlone(TBus* bus, TReached& reached, TMayJoin&& mayJoin);
  // The stretch of the bus's group or of its record; Branches null when it has neither.
  TStretch StretchOf(const TBus* bus);
  // The records' index by bus slot goes once the branches are filed.
  void EndKeepingAlone();

  std::vector<std::unique_ptr<TGroup>> groups_;

 private:
  struct TBranchBlock {
    std::unique_ptr<TTRLine*[]> Slots;
    std::size_t Size = 0;
    // The groups whose branches are in the block (lone buses' records included).
    std::size_t Groups = 0;
  };
  // A bus whose group is made when first read: the voltage and angle the group took at the
  // build, and its branches.
  struct TLoneBus {
    TBus* Bus = nullptr;
    double Voltage = 0;
    double AngleDeg = 0;
    TTRLine** Branches = nullptr;
    std::uint32_t Internal = 0;
    std::uint32_t Count = 0;
  };
  void MakeLoneGroupsNow();
  // The records go without making their groups.
  void DropLoneBuses();

  std::vector<TBranchBlock> blocks_;
  std::vector<TLoneBus> lone_;
  // The place in lone_ of each bus slot's record plus one (0 for none), while a build files.
  std::vector<std::uint32_t> loneOfSlot_;
  std::atomic<bool> lonePending_{false};
  std::mutex loneMutex_;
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
  // MarkInternal every branch inside a superbus gets consolidation mark 1. Without Rebuild
  // the superbuses kept from the last pass keep their branch lists and only the new ones
  // are filed, so every list holds each of its branches once.
  void Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild,
             bool markInternal);
  void CopyPrimaryVoltages();
  void CalculateBreakerFlows(bool dc);
};

// Spreads measured voltages over their superbuses: the first bus of each superbus (in
// table order) whose voltage was entered gives the superbus its voltage and angle, and
// every member without an entered voltage of its own takes the magnitude (UseVoltage)
// and the angle (UseAngle). Nothing when both are off.
void PropagateMeasuredVoltages(TPowerSystem& ps, bool useVoltage, bool useAngle);

}  // namespace ky
