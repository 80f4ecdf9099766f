// TBusJacobianMatrix, the structure of the Newton-Raphson Jacobian of the case: one row per
// bus, one 2x2 block for every pair of buses joined in the Y-bus (plus the couplings of
// remote and shared voltage regulation and the fill-in of the elimination), the
// elimination order and the state of the values (factored, transposed).
//
// The case owns one. Build lays the structure out once per network structure: the rows in
// elimination order, each row one run of blocks sorted by the elimination step of their
// columns (the lower factor before the diagonal block, the upper factor after it), so that
// factorisation and substitution walk memory in order. Blocks are reached by index; every
// Y-bus entry keeps the index of its block and every bus the index of the block that
// couples it to its remotely regulated bus, so the power flow fills the values by walking
// the Y-bus rows. The values, the factorisation and the solves belong to the power flow
// (powerflow/BusJacobian.h, powerflow/BlockFactor.h).
//
// Ordering. On small cases the established rule orders the buses: leaves and isolated
// buses first in index order, then minimum degree over 201 degree buckets (degrees counted
// up to 200), the row placed last in the lowest bucket going first, with the fill-in built
// as it goes. On large meshed cases that rule's capped buckets take high-degree rows in
// placement order and the explicit fill grows the work with it; above ReferenceOrderingLimit
// buses the buses are ordered by approximate minimum degree on the quotient graph and the
// fill of that order is computed symbolically (foundation/MinimumDegreeOrdering.h). Both
// work on the bus graph (one node per bus, its 2x2 block following), never on the 2n
// scalar rows. The two orders give solutions that differ only by rounding.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace ky {

class TPowerSystem;

// One 2x2 block, single precision: the matrix [[A, C], [B, D]]. A and C lie on the row's
// P equation, B and D on its Q (or voltage) equation; A and B are the derivatives by the
// column bus's first variable (E or the angle), C and D by its second (F or |V|).
struct TJacobianBlock {
  float A = 0;
  float B = 0;
  float C = 0;
  float D = 0;
};

class TBusJacobianMatrix {
 public:
  static constexpr std::int32_t KyOrderingAuto = 0;
  static constexpr std::int32_t KyOrderingReference = 1;
  static constexpr std::int32_t KyOrderingScalable = 2;
  // Buses up to which the established rule orders the matrix.
  static constexpr std::int32_t ReferenceOrderingLimit = 1000;
  // Degrees are counted up to this by the established rule.
  static constexpr std::int32_t DegreeCap = 200;

  explicit TBusJacobianMatrix(TPowerSystem* ownerCase = nullptr, int size = 0);
  TBusJacobianMatrix(const TBusJacobianMatrix&) = delete;
  TBusJacobianMatrix& operator=(const TBusJacobianMatrix&) = delete;

  // Frees every block, clears every bus's remote-regulation block and the Y-bus links;
  // with Vectors the size becomes 0. The structure is no longer built.
  void Clear(bool vectors);
  // Clear without vectors, then the size.
  void Reset(int size);
  int GetSize() const { return size_; }
  bool HasRows() const { return size_ > 0; }

  // Builds the structure from the case's Y-bus (which must be built and hold every bus of
  // the table): the remote-regulation relations of the generators are registered again,
  // then the blocks of the Y-bus entries, the coupling of every bus to the other bus it
  // regulates, and the couplings between the buses that share the regulation of one bus
  // (each with the neighbours of the others); then the ordering and its fill-in. False,
  // with nothing built, without a fitting Y-bus.
  bool Build();

  // ---- State ----
  bool StructureBuilt() const { return structureBuilt_; }
  bool Factored() const { return factored_; }
  bool IsTransposed() const { return transposed_; }
  std::uint8_t GetStateByte() const { return stateByte_; }
  void SetState(bool factored, bool transposed, std::uint8_t stateByte);
  // The values are filled and their factorisation is left to the first who needs the factors
  // (FactorIfPending in powerflow/BlockFactor.h): not Factored() until then. Any new state
  // (SetState, Clear, Build) ends it.
  bool FactorPending() const { return factorPending_; }
  void SetFactorPending() { factorPending_ = true; }
  // Marks that the values changed (set by every fill; cleared by the one who reads it).
  bool GetChanged() const { return changed_; }
  void SetChanged(bool value) { changed_ = value; }
  // The values hold the polar form (else the rectangular one).
  bool GetPolar() const { return polar_; }
  void SetPolar(bool value) { polar_ = value; }
  // Which rule orders the next Build.
  std::int32_t OrderingRule = KyOrderingAuto;
  // True when the last Build used the established rule.
  bool UsedReferenceOrdering() const { return usedReference_; }
  // Structures laid out (ordering and fill-in computed) since the matrix was made.
  std::int64_t GetBuildCount() const { return buildCount_; }

  // Pivot blocks whose determinant was exactly zero and was replaced by a small value so
  // that a factorisation or solve could complete; counted since the last Build.
  std::int64_t GetPatchedPivots() const { return patchedPivots_; }
  void CountPatchedPivot() { ++patchedPivots_; }

  // ---- Layout (steps 1..size, bus positions 1..size, block indexes 0..) ----
  // The bus position eliminated at a step, and the step of a bus position (0 outside).
  int BusOfStep(int step) const { return InSteps(step) ? order_[static_cast<std::size_t>(step)] : 0; }
  int StepOfBus(int position) const { return InSteps(position) ? stepOf_[static_cast<std::size_t>(position)] : 0; }
  const std::vector<std::int32_t>& Order() const { return order_; }
  // The blocks of a step's row are [RowBegin, RowEnd); the diagonal block lies between the
  // lower and the upper part.
  std::int32_t RowBegin(int step) const { return rowStart_[static_cast<std::size_t>(step)]; }
  std::int32_t RowEnd(int step) const { return rowStart_[static_cast<std::size_t>(step) + 1]; }
  std::int32_t DiagonalOfStep(int step) const { return diagonal_[static_cast<std::size_t>(step)]; }
  // The column of a block: its step and its bus position.
  std::int32_t ColumnStep(std::int32_t block) const { return columnStep_[static_cast<std::size_t>(block)]; }
  std::int32_t ColumnBus(std::int32_t block) const { return columnBus_[static_cast<std::size_t>(block)]; }
  // The block at the transposed position.
  std::int32_t Mirror(std::int32_t block) const { return mirror_[static_cast<std::size_t>(block)]; }
  TJacobianBlock& Block(std::int32_t block) { return blocks_[static_cast<std::size_t>(block)]; }
  const TJacobianBlock& Block(std::int32_t block) const { return blocks_[static_cast<std::size_t>(block)]; }
  std::vector<TJacobianBlock>& Blocks() { return blocks_; }
  const std::vector<TJacobianBlock>& Blocks() const { return blocks_; }
  std::int64_t BlockCount() const { return static_cast<std::int64_t>(blocks_.size()); }
  // The row of a bus position: its first block and its diagonal block; -1 outside or when
  // the structure is not built.
  std::int32_t GetRowHead(int position) const;
  std::int32_t GetDiagonal(int position) const;
  // The block of row Position at column bus Column; -1 when there is none.
  std::int32_t FindBlock(int position, int column) const;
  // Blocks the ordering added to a bus's row.
  std::int32_t FillOfBus(int position) const {
    return InSteps(position) ? fill_[static_cast<std::size_t>(position)] : 0;
  }
  // Inspection, for tests and diagnostics: the blocks the ordering added in all.
  std::int64_t TotalFill() const;
  // Every block set to zero.
  void ZeroValues();

  // The inverses of the pivot blocks the last factorisation worked out, by step, each with
  // the pivot block it was worked out from: a solve takes an inverse only while the step's
  // pivot block still holds exactly those values (else it works the inverse out again), so
  // the entries need no clearing when the values change. Kept by the power flow's
  // factorisation (powerflow/BlockFactor.h).
  struct TPivotInverse {
    TJacobianBlock Of;
    std::array<double, 4> Inverse{};
    bool Valid = false;
  };
  std::vector<TPivotInverse>& PivotInverses() { return pivotInverses_; }

  // Transposes the matrix in place and toggles IsTransposed. Without factors every block
  // trades places with its mirror, both transposed. With factors (J = L U, unit block L)
  // the stored factors become those of the transposed matrix: the diagonal block D is
  // transposed, the upper block U(m, j) becomes D(m)^T L(j, m)^T and the lower block
  // L(j, m) becomes (D(m)^-1 U(m, j))^T; a pivot with a determinant of exactly 0 is inverted
  // with 5e-7 (and counted).
  void Transpose(bool holdsFactors);

 private:
  bool InSteps(int k) const { return k >= 1 && k <= size_; }
  // The couplings beyond the Y-bus, in the order the established rule reads them: each
  // bus to the bus it regulates (Remote), then the buses that share the regulation of one
  // bus to each other's neighbours. Each pair once.
  std::vector<std::pair<std::int32_t, std::int32_t>> CollectCouplings(TPowerSystem& ps,
                                                                      const std::vector<std::int32_t>& remote) const;
  // The rows before ordering as the established rule reads them (chains with their head at
  // the back: the newest couplings first, then the Y-bus row in column order).
  std::vector<std::vector<std::int32_t>> CollectChains(
      TPowerSystem& ps, const std::vector<std::pair<std::int32_t, std::int32_t>>& couplings) const;
  // The established rule: orders the chains and completes them with their fill-in; fills
  // order_.
  void OrderReference(std::vector<std::vector<std::int32_t>>& rows);
  // Lays the filled chains out in elimination order.
  void LayOut(const std::vector<std::vector<std::int32_t>>& rows);
  // The large-case rule: orders the pattern, computes the fill and lays the rows out; gives
  // each bus's count of blocks before the fill.
  void OrderScalable(TPowerSystem& ps, const std::vector<std::pair<std::int32_t, std::int32_t>>& couplings,
                     std::vector<std::int32_t>& before);
  // Zero blocks and the mirror of every block.
  void LinkMirrors();
  void LinkCase(TPowerSystem& ps, const std::vector<std::int32_t>& remote);

  TPowerSystem* case_ = nullptr;
  int size_ = 0;
  bool structureBuilt_ = false;
  bool factored_ = false;
  bool factorPending_ = false;
  bool transposed_ = false;
  std::uint8_t stateByte_ = 0;
  bool changed_ = false;
  bool polar_ = false;
  bool usedReference_ = false;
  bool clearLinks_ = true;
  std::int64_t patchedPivots_ = 0;
  std::int64_t buildCount_ = 0;
  std::vector<std::int32_t> order_;      // step -> bus position (index 0 unused)
  std::vector<std::int32_t> stepOf_;     // bus position -> step (index 0 unused)
  std::vector<std::int32_t> rowStart_;   // step -> first block (steps 1..size + 1)
  std::vector<std::int32_t> diagonal_;   // step -> diagonal block
  std::vector<std::int32_t> columnStep_; // block -> step of its column
  std::vector<std::int32_t> columnBus_;  // block -> bus position of its column
  std::vector<std::int32_t> mirror_;     // block -> transposed block
  std::vector<std::int32_t> fill_;       // bus position -> blocks added by the ordering
  std::vector<TJacobianBlock> blocks_;
  std::vector<TPivotInverse> pivotInverses_;  // step -> inverse of its pivot block
};

}  // namespace ky
