// TZBRBusConnection: the automatically controlled transformers of a case filed by bus so
// that parallel units (the same pair of buses, after topology consolidation their primary
// buses) stand next to each other, handed out group by group.
//
// Each transformer is filed under the lower-numbered of its two primary terminals, in
// ascending order of the other terminal's number; in phase-shifter mode a new transformer
// goes after those to the same far bus, in tap-changer mode before them. Transformer
// control uses the tap-changer mode for the common regulation range and the balanced taps
// of parallel load tap changers; the OPF uses the phase-shifter mode to give parallel phase
// shifters one angle.
#pragma once

#include <vector>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

class TZBRBusConnection {
 public:
  // Phase-shifter mode: every energised phase shifter on OPF control whose from bus's area
  // allows automatic transformer control. Tap-changer mode: every voltage-regulating
  // transformer whose automatic control may act (with the solution option).
  TZBRBusConnection(TPowerSystem& ps, bool phaseShifterMode);
  // The same from the case's transformers as TPowerSystem::TransformersInListOrder gives them.
  TZBRBusConnection(TPowerSystem& ps, bool phaseShifterMode, const std::vector<TTRLine*>& transformers);

  // ---- The present group ----
  int Count() const { return static_cast<int>(group_.size()); }
  // The I-th branch (1-based); null outside 1..Count.
  TTRLine* GetItem(int i) const;
  // The I-th branch's from bus (primary) differs from the first branch's.
  bool IsReversed(int i) const;
  // The I-th branch's tap seen from the first branch's orientation (2 - tap when reversed),
  // and the same conversion of a given ratio.
  double GetAlignedTap(int i) const;
  double AlignTap(int i, double x) const;
  // Not empty, and every branch has transformer control data.
  bool AllHaveControlData() const;
  // The largest lower and the smallest upper of the group's limits used for rounding to
  // whole steps; true when Lower < Upper (both 0 and false for a group that does not
  // qualify).
  bool GetCommonTapRange(double& lower, double& upper) const;
  // With two branches or more: the group's average phase, bounded to [Lower, Upper], goes to
  // every branch.
  void SetAverageTap(double upper, double lower);

  // ---- Walking a bus ----
  // Positive when the bus's list holds two consecutive branches to the same far bus.
  int CountParallelTransformers(const TBus* bus) const;
  int GetBusEntryCount(const TBus* bus) const;
  // The positions (ascending) whose lists hold two branches or more: the only buses where
  // CountParallelTransformers can be positive.
  std::vector<int> PositionsWithSeveral() const;
  // Empties the group; the walk starts at the bus's first branch.
  void ResetCursor(const TBus* bus);
  // The next run of two or more consecutive branches to the same far bus (with
  // IncludeSingles a lone branch is a group of one); an empty group ends the walk.
  void NextParallelGroup(const TBus* bus, bool includeSingles);

 private:
  const std::vector<TTRLine*>* ListOf(const TBus* bus) const;
  TPowerSystem& ps_;
  std::vector<std::vector<TTRLine*>> lists_;  // by bus position (index 0 unused)
  int cursor_ = 1;
  std::vector<TTRLine*> group_;
};

}  // namespace ky
