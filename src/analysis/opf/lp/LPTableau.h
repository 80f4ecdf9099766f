// TLPTableau, the linear-programming engine under the OPF and every other LP of the
// program. It holds constraint rows over a set of LP variables and minimises (or maximises)
// the sum of the variables' piecewise-linear convex costs with a revised primal simplex:
//
// - every row is an equality sum(a_ij x_j) = rhs_i that holds exactly one basic variable;
//   at the start that is the row's own slack variable (coefficient 1 in the row only);
// - every variable carries cost segments (LPVariable.h); artificial segments make every
//   row satisfiable and price the violation of a limit;
// - a nonbasic variable either enters the basis (a pivot) or, when its own next breakpoint
//   is nearer than every basic variable's, moves to that breakpoint with the basis kept (a
//   breakpoint move);
// - pricing takes the best reduced cost (partial pricing between full passes), the ratio
//   test the nearest breakpoint of a basic variable (ties to the smaller variable index);
//   after a run of degenerate steps the entering variable is chosen by the smallest-index
//   rule instead;
// - the basis inverse is kept as sparse LU factors with product-form updates
//   (LPBasisFactor.h), factored afresh at the start and at the end of every solve.
//
// Solve status codes: 0 solved, 1 iteration limit, 2 unbounded, 3 singular basis, 4 a
// breakpoint index outside its segments. Outcomes are codes and log lines, never
// exceptions. Rows, variables and list positions count from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/lp/LPBasisFactor.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/lp/LPVariables.h"
#include "foundation/KyVector.h"

namespace ky {

class IKyLogSink;
class TKyFullMatrix;
class TKyStream;

inline constexpr int KyLPStatusSolved = 0;
inline constexpr int KyLPStatusIterationLimit = 1;
inline constexpr int KyLPStatusUnbounded = 2;
inline constexpr int KyLPStatusSingularBasis = 3;
inline constexpr int KyLPStatusBreakPointOutOfRange = 4;

// The most rows a tableau takes.
inline constexpr int KyLPMaxRows = 50000;
// The two magic numbers that open a tableau stream.
inline constexpr std::int32_t KyLPStreamMagic1 = 19601962;
inline constexpr std::int32_t KyLPStreamMagic2 = 19959799;

class TLPTableau {
 public:
  // An empty tableau over the variables (not owned; may be null until rows are read).
  TLPTableau(int maxIterations, TLPVariables* variables);
  virtual ~TLPTableau();
  TLPTableau(const TLPTableau&) = delete;
  TLPTableau& operator=(const TLPTableau&) = delete;

  // ---- Overridable ----
  // Frees the rows (with FreeSlacks also the rows' slack variables, kind 21, which leave
  // the variable list) and the basis; the iteration count becomes 0.
  virtual void Reset(bool freeSlacks);
  // Reset(FreeSlacks) when DoReset.
  virtual void Clear(bool doReset, bool freeSlacks);
  // Reads Count row records into Rows (each into a NewStreamRow); False with the reason for a
  // damaged record.
  virtual bool ReadRows(TKyStream& stream, int count, int version,
                        std::vector<std::unique_ptr<TLPTabRow>>& rows, std::string* errorText);
  // An empty row of this tableau for a stream record to fill.
  virtual std::unique_ptr<TLPTabRow> NewStreamRow();
  // Reads the variable key list of a tableau stream.
  virtual bool ReadKeyList(TKyStream& stream, int version,
                           std::unique_ptr<TLPVariableKeyList>& list, std::string* errorText);
  // The tableau stream (see LPTableauStream.cpp) of the version (0..6), with the variables
  // when IncludeVariables.
  virtual void SaveToStream(TKyStream& stream, int version, bool includeVariables) const;
  // Replaces the variable key list by the keys of all variables.
  virtual void RebuildKeyList();
  virtual bool LogEnabled() const { return logEnabled_; }
  // Degenerate steps in a row after which the smallest-index rule chooses: 50 up to 10 rows,
  // else 5 x rows.
  virtual int CycleLimit() const;
  // Per row the cost up and cost down of its basic variable.
  virtual void LoadBasicCosts();
  // Every basic variable moves by -Step x alpha of its row.
  virtual void UpdateBasicValues(int leaving, double step);

  // ---- Streams ----
  // Reads a tableau stream. With the variables in the stream a new list replaces Variables
  // (which is freed) and becomes the tableau's; otherwise the tableau uses Variables. The
  // stream is checked whole (magic numbers, counts against the bytes left, indices against
  // the rows and variables) before anything changes: False with the reason leaves the
  // tableau and Variables as they were. The caller keeps the variables beyond the tableau.
  bool LoadFromStream(TKyStream& stream, bool resetFirst, int& version,
                      std::unique_ptr<TLPVariables>& variables, std::string* errorText);

  // ---- Rows and columns ----
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Row I (1-based); null outside 1..RowCount.
  TLPTabRow* GetRow(int i) const {
    return i >= 1 && i <= RowCount() ? rows_[static_cast<std::size_t>(i - 1)].get() : nullptr;
  }
  // True while fewer than 50000 rows exist; otherwise False, with the beep when asked.
  bool CanAddRow(bool beep) const;
  // Appends the row (numbering it) and, with FromVariables, one element per variable whose
  // row coefficient exceeds 2e-5 in magnitude. A 50001st row is refused (False, with a
  // beep; the row is freed). Column lists are rebuilt by RebuildColumns.
  bool AddRow(std::unique_ptr<TLPTabRow> row, bool fromVariables);
  TLPTabEle* InsertElement(int column, int rowNumber, TLPTabEle* after, double value);
  // Links every element into its variable's column, ascending by row.
  void RebuildColumns();
  int VariableCount() const { return variables_ ? variables_->Count() : 0; }
  TLPVariables* Variables() const { return variables_; }
  TLPVariable* Variable(int j) const { return variables_ ? variables_->Get(j) : nullptr; }
  // Column J over the rows (1-based entries).
  TKyDVector ColumnVector(int j) const;
  void FillColumnVector(int j, TKyDVector& vec) const;
  int GetBasicVariable(int i) const;
  void SetBasicVariable(int i, int j);
  // The last row whose constraint refers to Element and, when asked, whose kind is in the
  // set (bit k for kind k < 64) and whose contingency violation is the one given; 0 when
  // none.
  int FindRow(std::uint64_t kindSet, const TKyObject* element, const void* contingency,
              bool useKindSet, bool matchContingency) const;
  void BlendRow(int i, const TLPVariables& variables, double factor);
  // After row m was appended with its slack basic in it (and nothing of that slack in the
  // rows above), extends the inverse by the bordering row so that it stands for the m x m
  // basis. Without a valid inverse of the m-1 rows the next use refactors instead.
  void ExtendInverse();
  // Zeroes the first RowCount entries of Vec (1-based) and adds coefficient x value of
  // every element of every variable whose value is not 0.
  void RowActivity(TKyDVector& vec) const;

  // ---- Solving ----
  // The slack basis: each row's slack becomes basic at the row's right-hand side.
  void InitialBasis();
  double TotalCost(int& status) const;
  int Solve(IKyLogSink* log, bool useWarmStart, bool resetIterations, bool recomputeBasics);
  void Iterate(IKyLogSink* log, int preferred, int& status, int& entering, bool refactorFirst,
               bool& recompute);
  // Factors the present basis: 0, or 3 when it is singular.
  int Refactor();
  // Basic values from the nonbasic ones: 0, or the status of the refactor asked for.
  int ComputeBasicValues(bool refactorFirst, bool& changed);
  // Replaces the sensitivity vector by -(B^-1 x column J); False when the refactor asked
  // for fails.
  bool ComputeSensitivity(int j, bool refactorFirst);
  // X (one entry per row, 0-based) becomes B^-1 X; false (X unchanged) when the factors
  // cannot be made.
  bool SolveWithBasis(std::vector<double>& x);
  int ObjectiveSign() const { return (objectiveFlags_ & 1U) != 0 ? -1 : 1; }
  bool TraceWanted(const IKyLogSink* log) const { return log != nullptr && LogEnabled(); }
  // Writes every row's coefficients and right-hand side to the log.
  void DumpToLog(IKyLogSink* log) const;
  void StoreStartValues();

  // ---- Basis matrices: inspection, for tests and diagnostics ----
  // The m x m basis: column k holds the column of row k's basic variable.
  void FillBasisMatrix(TKyFullMatrix& matrix) const;
  // The m x m inverse from the present factors (refactoring first when they are stale).
  bool FillBasisInverse(TKyFullMatrix& matrix);
  // Entry (i, k) of the inverse; 0 outside the rows or when the basis is singular.
  double BasisInverseEntry(int i, int k);

  // ---- State ----
  int IterationCount() const { return iterationCount_; }
  int MaxIterations() const { return maxIterations_; }
  void SetMaxIterations(int value) { maxIterations_ = value; }
  std::uint8_t ObjectiveFlags() const { return objectiveFlags_; }
  void SetObjectiveFlags(std::uint8_t flags) { objectiveFlags_ = flags; }
  double InitialCost() const { return initialCost_; }
  double FinalCost() const { return finalCost_; }
  int DegenerateRun() const { return degenerateRun_; }
  int LongestDegenerateRun() const { return longestDegenerateRun_; }
  double Tolerance() const { return tolerance_; }
  void SetTolerance(double value) { tolerance_ = value; }
  int LogDecimals() const { return logDecimals_; }
  int LogWidth() const { return logWidth_; }
  void SetLogEnabled(bool value) { logEnabled_ = value; }
  double ChangedAt() const { return changedAt_; }
  // Position k (1..variables - rows) holds a nonbasic variable's index.
  const std::vector<int>& NonBasicList() const { return nonBasic_; }
  const TKyDVector* SensitivityVector() const { return sensitivity_.get(); }
  // Per row the reduced-cost dual after pricing (1-based, entry i is row i).
  const std::vector<double>& Duals() const { return duals_; }
  TLPVariableKeyList* VariableKeyList() const { return keyList_.get(); }
  TLPVariableKeyList& WarmStartKeys() { return *warmStart_; }
  // Replaces the warm-start keys by a copy of Source (the case's stored copy, or the keys
  // of another tableau over the same variables).
  void CopyWarmStartKeys(const TLPVariableKeyList& source) {
    TLPVariableKeyList::CopyKeyList(source, this, warmStart_);
  }
  const TLPVariableKeyList& WarmStartKeys() const { return *warmStart_; }
  // Factorisations of the basis since construction.
  int RefactorCount() const { return factor_.FactorCount(); }
  // True while the inverse stands for the present basis.
  bool InverseValid() const { return factor_.Valid() && factor_.Dim() == RowCount(); }

 protected:
  void Touch();
  // Entering variable of a pricing pass (0 when none improves); see LPSimplex.cpp.
  int Price(int mode, bool recompute, int preferred, bool& fromPreferred, bool& up, double& rc);
  void RatioTest(int q, bool up, int& leaving, bool& leavesUp, double& step, bool& pivot);
  void ComputeDuals();

  std::vector<std::unique_ptr<TLPTabRow>> rows_;
  TLPVariables* variables_;

 private:
  struct TPricing;
  void PriceOne(int j, bool recompute, int mode, TPricing& p);
  int Choose(int mode, const TPricing& p, bool& up, double& rc) const;
  int NextWarmStartVariable(int& cursor) const;
  // The inverse ready for the present basis, refactoring when needed: 0 or 3.
  int EnsureInverse();
  void LogPivot(IKyLogSink* log, const TLPVariable& leaving, const TLPVariable& entering) const;
  void LogMove(IKyLogSink* log, const TLPVariable& v, double before, double after) const;
  void AddTrace(const char* name, std::uint8_t mode, int entering, int leaving);
  void MoveToLastSegment(TLPVariable& v) const;
  void MoveToLastSegmentAndRefresh(TLPVariable& v);
  std::vector<double> btranWork_;
  std::vector<int> candidates_;

  bool logEnabled_ = true;
  int degenerateRun_ = 0;
  int longestDegenerateRun_ = 0;
  double changedAt_ = 0;
  std::vector<int> nonBasic_;
  std::vector<double> duals_;
  std::vector<double> alpha_;
  std::vector<double> costsUp_;
  std::vector<double> costsDown_;
  std::unique_ptr<TKyDVector> sensitivity_;
  int maxIterations_;
  int iterationCount_ = 0;
  std::uint8_t objectiveFlags_ = 0;
  double initialCost_ = 0;
  double finalCost_ = 0;
  int logDecimals_ = 4;
  int logWidth_ = 8;
  double tolerance_ = 1e-8;
  std::unique_ptr<TLPVariableKeyList> keyList_;
  std::unique_ptr<TLPVariableKeyList> warmStart_;
  TLPBasisFactor factor_;
  int pivotRow_ = 0;
  // Set for the closing step of a solve: every nonbasic variable is priced.
  bool forceFullPricing_ = false;
  // During a solve: some variable has slaves (their values follow after every step).
  bool slavesPresent_ = true;
  // What pricing reads during a solve, in arrays by variable index instead of in the
  // variables: cost up and cost down, the may-move and basic flags, the reduced costs and
  // the columns (compressed). Only the entering and the leaving variable of a step change
  // segment or place, so only theirs are refreshed; the reduced costs go back to the
  // variables when the solve ends.
  enum : std::uint8_t { kCanUp = 1, kCanDown = 2, kBasic = 4, kSlave = 8, kDense = 16 };
  std::vector<double> costUpCache_;
  std::vector<double> costDownCache_;
  std::vector<double> rcUp_;
  std::vector<double> rcDown_;
  std::vector<std::uint8_t> state_;
  std::vector<int> colStart_;
  std::vector<int> colRow_;
  std::vector<double> colValue_;
  bool costCacheValid_ = false;
  bool basicCostsLoaded_ = false;
  bool inSolve_ = false;
  void FillCostCache();
  void RefreshCost(const TLPVariable& v);
  void ReleaseSolveArrays();
  std::vector<double> inverseRow_;
  int inverseRowIndex_ = 0;
};

}  // namespace ky
