// Operations on the complex values of a Y-bus:
// - the Kron reduction of the equivalencing tool: an elimination order that takes the
//   external buses first (fewest remaining external neighbours first, over 201 valence
//   buckets) with its fill-in, and the complex Gaussian elimination of the external buses,
//   after which the retained rows hold the reduced admittance matrix;
// - the removal of a branch's phase shift, its effect taken over by shunts at its two
//   terminals at the present voltages;
// - a linear estimate of the complex voltages of a list of buses from the voltages of the
//   others (newly energised buses, new multi-section line buses, buses a writer needs).
//
// The reduction works on its own copy of the Y-bus rows, so the case's Y-bus stays as it
// is; values are kept in double precision.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;
class TYBus;

class TYBusReduction {
 public:
  using TValue = std::complex<double>;
  struct TEntry {
    std::int32_t Column = 0;  // bus position
    TValue Y;
  };

  // A copy of the rows of Y; External (indexed by bus position, index 0 unused) marks the
  // buses to eliminate. Every other bus is retained and numbered 1.. in position order.
  TYBusReduction(const TYBus& y, const std::vector<std::uint8_t>& external);

  int Size() const { return static_cast<int>(rows_.size()) - 1; }
  int RetainedCount() const { return retained_; }
  // The retained index of a bus position (0 for an external bus) and the position of a
  // retained index.
  const std::vector<std::int32_t>& RetainedMap() const { return retainedMap_; }
  const std::vector<std::int32_t>& RetainedInverse() const { return retainedInverse_; }

  // The elimination order (the external buses first, each taken when it has the fewest
  // external neighbours left, the most recently bucketed first; then the retained buses by
  // retained index), with the fill-in of that order added as zero entries and every row
  // sorted by elimination step.
  void OrderYBusForReduction();
  // The bus position eliminated at each step (1-based; index 0 unused).
  const std::vector<std::int32_t>& Order() const { return order_; }
  // The Gaussian elimination of the external buses in that order. Afterwards the rows of
  // the retained buses hold the reduced matrix, and an entry (k, c) of an eliminated
  // column c holds the multiplier Y(k, c) / Y(c, c). A zero pivot counts as |Y(c, c)|^2 =
  // 1e-6.
  void EliminateExternalBuses();

  // The entry of the row of bus position Row at column position Column (0 when absent).
  TValue Element(int row, int column) const;
  const std::vector<TEntry>& RowOf(int position) const { return rows_[static_cast<std::size_t>(position)]; }

 private:
  std::vector<std::vector<TEntry>> rows_;
  std::vector<std::uint8_t> external_;
  std::vector<std::int32_t> retainedMap_;
  std::vector<std::int32_t> retainedInverse_;
  std::vector<std::int32_t> order_;
  std::vector<std::int32_t> stepOf_;
  int retained_ = 0;
  bool ordered_ = false;
};

// Takes the branch's phase shift out: the branch keeps its other data with a phase of 0
// (the impedance scaled by its correction table's factor at the present tap and phase),
// and the difference of its terms at the present voltages goes to the fixed shunts of its
// two terminals. With a built Y-bus the Y-bus follows both changes.
void ReplacePhaseShiftByShunts(TPowerSystem& ps, TTRLine& branch);

// The complex voltages of the listed buses (slack buses left out) from the voltages of the
// others: the listed buses' current balances with their generation minus load (the Q part
// only for buses that are not voltage controlled), solved in one sparse system.
void EstimateVoltagesLinear(TPowerSystem& ps, std::vector<TBus*> buses);

}  // namespace ky
