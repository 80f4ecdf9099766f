// Flow cycles: loops of AC branches around which the MW or the Mvar flow of a solved case
// circulates, every branch of the loop carrying its flow the same way round.
//
// The finder groups the buses into strongly connected components of the directed graph of
// branch flows (an edge u -> v where a branch carries at least the threshold out of u and
// into v), then searches each component of two or more buses for its strongest cycles. A
// component keeps at most maxCycles cycles; once it is full, the weakest kept cycle's
// minimum flow becomes the component's threshold, so weaker branches drop out of the rest of
// its search. Both searches are iterative (no recursion however large the case); the cycle
// search, which is a simple-path search and can grow exponentially, stops when the caller
// aborts it or after a bounded number of steps, keeping what it has found.
//
// The finder reads the present solution only and changes nothing in the case. The result
// records derive from TKyObject so that grids, filters and the field protocol show them;
// their own fields are read-only, and a cycle branch answers every other field through its
// AC branch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TFlowCycle;
class TPowerSystem;
class TStronglyConnectedComponent;
class TTRLine;

// Cycle types.
inline constexpr std::uint8_t KyCycleMvar = 0;
inline constexpr std::uint8_t KyCycleMW = 1;

// Field types of the flow-cycle records.
inline constexpr std::uint16_t KyFieldCycleBusNum = 3041;
inline constexpr std::uint16_t KyFieldCycleBusName = 3042;
inline constexpr std::uint16_t KyFieldCycleCount = 3043;
inline constexpr std::uint16_t KyFieldCycleFlow = 3044;
inline constexpr std::uint16_t KyFieldCycleBranchDirection = 3046;
inline constexpr std::uint16_t KyFieldCycleMaxPercent = 3048;
inline constexpr std::uint16_t KyFieldCycleBusNomVolt = 3049;
inline constexpr std::uint16_t KyFieldCycleNumber = 3050;
inline constexpr std::uint16_t KyFieldCycleBranchLossMW = 3061;
inline constexpr std::uint16_t KyFieldCycleBranchLossMvar = 3062;

// One branch of a cycle: the branch, the way the cycle flow runs through it (+1 from the
// from bus to the to bus), the bus the search crossed it from and its cycle flow (per unit:
// the smaller magnitude of the flow quantity at its two ends).
class TFlowCycleBranch : public TKyObject {
 public:
  TFlowCycleBranch(TTRLine* branch, int direction, TBus* crossedFrom, double cycleFlow, TFlowCycle* owner);
  ~TFlowCycleBranch() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TTRLine* Branch() const { return branch_; }
  int Direction() const { return direction_; }
  TBus* CrossedFrom() const { return crossedFrom_; }
  double CycleFlow() const { return cycleFlow_; }
  TFlowCycle* Owner() const { return owner_; }
  // The bus the cycle flow enters (the to bus for direction +1) and the other terminal;
  // null without branch.
  TBus* DownstreamBus() const;
  TBus* UpstreamBus() const;
  // The part of the branch's MW (Mw) or Mvar loss that the circulating flow causes, per
  // unit, losses taken as proportional to the square of the flow: the branch loss less the
  // loss left when the cycle's weighted average flow is taken out of the cycle quantity.
  double CycleLoss(bool mw) const;

  // Fields of its own are read-only; every other field is read from the AC branch and
  // written nowhere.
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // Location 1 the upstream bus, else the downstream bus.
  TKyObject* GetFieldBus(std::uint16_t fieldType, int location) const override;
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TTRLine* branch_;
  int direction_;
  TBus* crossedFrom_;
  double cycleFlow_;
  TFlowCycle* owner_;
};

// The statistics of a cycle's branch flows (per unit).
struct TFlowCycleStatistics {
  double Max = 0;
  double Min = 0;
  double Average = 0;
  double XWeighted = 0;
  double RWeighted = 0;
};

class TFlowCycle : public TKyObject {
 public:
  TFlowCycle(TStronglyConnectedComponent* component, std::uint8_t cycleType);
  ~TFlowCycle() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TStronglyConnectedComponent* Component() const { return component_; }
  std::uint8_t CycleType() const { return cycleType_; }
  const std::vector<std::unique_ptr<TFlowCycleBranch>>& Branches() const { return branches_; }
  void AddBranch(TTRLine* branch, int direction, TBus* crossedFrom, double cycleFlow);
  // Minimum and maximum from 1e12 and -1e12, the average, and the reactance- and
  // resistance-weighted averages (1e9 when the weights sum to no more than 1e-7); all 0
  // without branches.
  void ComputeStatistics();
  const TFlowCycleStatistics& Statistics() const { return stats_; }
  double MinFlow() const { return stats_.Min; }
  // The sum of the branches' cycle losses, per unit.
  double SumCycleLoss(bool mw) const;
  // The terminal buses of the branches, each once, in order of first appearance.
  std::vector<TBus*> TerminalBuses() const;
  // The numbers of the terminal buses sorted as text, joined by ", " ("10, 9").
  std::string BusNumberList() const;
  // The names (ByNumber false) or numbers of the terminal buses' areas or zones, each once,
  // sorted as text without regard to case, joined by ", ".
  std::string GroupList(bool zones, bool byNumber) const;

  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // Element classes (buses, devices and groups of buses): the downstream bus of any branch
  // meets it; the AC branch class: any branch meets it; else the base rule.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // Any of its branches passes the area/zone display filter.
  bool MeetsAreaZoneFilter() const override;
  // The AC branches (meeting the filter when one is given), or the linked objects of the
  // class of each branch's downstream bus; answers their count.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  std::string whoAmI(int style, int width) const override;

  double TapExtreme(bool largest) const;
  double MaxPercent() const;

 private:
  TStronglyConnectedComponent* component_;
  std::uint8_t cycleType_;
  std::vector<std::unique_ptr<TFlowCycleBranch>> branches_;
  TFlowCycleStatistics stats_;
};

// The cycles of a component: in discovery order while fewer than the maximum are held,
// best first (largest minimum flow) once the list has been full.
class TFlowCycleList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TFlowCycle* At(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  const std::vector<std::unique_ptr<TFlowCycle>>& Items() const { return items_; }
  bool Sorted() const { return sorted_; }
  void Append(std::unique_ptr<TFlowCycle> cycle) { items_.push_back(std::move(cycle)); }
  // Largest minimum flow first (stable); marks the list sorted.
  void SortByMinFlow();
  // Drops the last cycle and puts the new one behind every cycle whose minimum flow is at
  // least its own.
  void ReplaceLastByMinFlow(std::unique_ptr<TFlowCycle> cycle);

 private:
  std::vector<std::unique_ptr<TFlowCycle>> items_;
  bool sorted_ = false;
};

class TStronglyConnectedComponent {
 public:
  explicit TStronglyConnectedComponent(std::uint8_t cycleType) : cycleType_(cycleType) {}
  int Number() const { return number_; }
  void SetNumber(int number) { number_ = number; }
  std::uint8_t CycleType() const { return cycleType_; }
  // The member buses (not owned): in the order the component search closed them, ordered by
  // strongest outgoing flow once the component was searched.
  std::vector<TBus*>& Buses() { return buses_; }
  const std::vector<TBus*>& Buses() const { return buses_; }
  TFlowCycleList& Cycles() { return cycles_; }
  const TFlowCycleList& Cycles() const { return cycles_; }

 private:
  int number_ = 0;
  std::uint8_t cycleType_;
  std::vector<TBus*> buses_;
  TFlowCycleList cycles_;
};

using TStronglyConnectedComponentList = std::vector<std::unique_ptr<TStronglyConnectedComponent>>;

// How a run ended.
enum class TFlowCycleSearchEnd : std::uint8_t {
  Complete,
  // The caller asked to stop; the cycles found so far are kept.
  Aborted,
  // The cycle search took its step limit; the cycles found so far are kept.
  StepLimit,
  // A maximum of fewer than one cycle per component leaves nothing to keep: nothing is
  // searched and no component is listed.
  NothingToKeep,
};

struct TFlowCycleSearchControl {
  // Asked every few thousand steps of the cycle search; true stops it.
  std::function<bool()> Aborted;
  // The most path extensions the cycle search of one run takes (0: no limit).
  std::int64_t MaxSteps = 50'000'000;
};

// Fills Components (emptied first) with the components of two or more buses, each with its
// best cycles, the components ordered by the minimum flow of their first cycle, largest
// first, and numbered 1, 2, ... in that order. Threshold in per unit.
TFlowCycleSearchEnd FindFlowCycles(TPowerSystem& ps, int maxCycles, std::uint8_t cycleType,
                                   TStronglyConnectedComponentList& components, double threshold,
                                   const TFlowCycleSearchControl& control = {});

}  // namespace ky
