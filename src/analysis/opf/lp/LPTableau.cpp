// The tableau: rows, columns, the basis and its inverse. The simplex itself is in
// LPSimplex.cpp, the stream in LPTableauStream.cpp.
#include "analysis/opf/lp/LPTableau.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/FullMatrix.h"
#include "foundation/NumberFormat.h"
#include "network/ElementUnitHelpers.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kLPTableauLogSection = "LPBasic";

// The breakpoint index of a basic value computed from the others: a value that lies
// outside the variable's range by no more than rounding stays in the end segment.
void LocateBasicValue(TLPVariable& v, double x) {
  // Zero tolerance here makes the index follow x strictly: negative below the first breakpoint,
  // SegmentCount or more from the last one on. The two tests further down then pull rounding cases
  // back inside.
  v.LocateBreakPoint(x, 0.0);
  const int c = v.SegmentCount();
  if (c == 0) return;
  const double low = v.BreakPointValue(0);
  const double high = v.BreakPointValue(c);
  // The allowance is relative above magnitude 1 and absolute below it. With a lowest breakpoint of
  // 200 it is 2e-7, so 199.9999999 goes to segment 0 while 199.999 keeps its negative index.
  if (v.GetBreakPoint() < 0 && x >= low - 1e-9 * std::max(1.0, std::abs(low))) v.SetBreakPoint(0);
  // Segments run from 0 to c - 1, so a value exactly on the last breakpoint also goes to the last
  // segment. A value clearly above it keeps an index of c or more.
  if (v.GetBreakPoint() >= c && x <= high + 1e-9 * std::max(1.0, std::abs(high)))
    v.SetBreakPoint(c - 1);
}

}  // namespace

TLPTableau::TLPTableau(int maxIterations, TLPVariables* variables)
    : variables_(variables), maxIterations_(maxIterations),
      warmStart_(std::make_unique<TLPVariableKeyList>(this)) {
  Touch();
  Clear(false, false);
}

// Variables that are still set must outlive the tableau, because the loop writes into them.
TLPTableau::~TLPTableau() {
  // The columns of the variables point into the rows that go now.
  if (variables_) {
    for (int j = 1; j <= variables_->Count(); ++j) {
      TLPVariable* v = variables_->Get(j);
      v->columnHead_ = v->columnTail_ = nullptr;
    }
  }
}

void TLPTableau::Touch() { changedAt_ = NowAsDateTime(); }

void TLPTableau::Reset(bool freeSlacks) {
  if (variables_) {
    for (int j = 1; j <= variables_->Count(); ++j) {
      TLPVariable* v = variables_->Get(j);
      v->columnHead_ = v->columnTail_ = nullptr;
    }
    // The slacks are gathered through the rows, so this has to come before the rows are cleared. A
    // row whose slack index names a variable of another kind leaves that variable in the list.
    if (freeSlacks) {
      std::vector<const TLPVariable*> slacks;
      for (const auto& row : rows_) {
        const TLPVariable* v = variables_->Get(row->SlackIndex());
        if (v && v->Kind() == KyLPKindSlack) slacks.push_back(v);
      }
      if (!slacks.empty()) {
        // Removal goes by address, not by index, since indices can shift as variables leave the
        // list.
        variables_->RemoveIf([&slacks](const TLPVariable& v) {
          return std::find(slacks.begin(), slacks.end(), &v) != slacks.end();
        });
      }
    }
  }
  rows_.clear();
  nonBasic_.clear();
  factor_.Invalidate();
  inverseRowIndex_ = 0;
  iterationCount_ = 0;
  Touch();
}

void TLPTableau::Clear(bool doReset, bool freeSlacks) {
  if (doReset) Reset(freeSlacks);
}

void TLPTableau::StoreStartValues() {
  if (variables_) variables_->StoreStartValues();
}

// ---------------------------------------------------------------------------------------
// Rows and columns

bool TLPTableau::CanAddRow(bool beep) const {
  if (RowCount() < KyLPMaxRows) return true;
  if (beep) MessageBeep();
  return false;
}

bool TLPTableau::AddRow(std::unique_ptr<TLPTabRow> row, bool fromVariables) {
  // A null row is refused silently; only a full tableau beeps.
  if (!row || !CanAddRow(true)) return false;
  Touch();
  row->tableau_ = this;
  row->rowNumber_ = RowCount() + 1;
  if (fromVariables && variables_) {
    for (int j = 1; j <= variables_->Count(); ++j) {
      const float c = variables_->Get(j)->RowCoefficient();
      // Columns are appended in ascending order. A coefficient of 1e-5 leaves no element in the
      // row, one of 3e-5 does.
      if (std::abs(c) > 2e-5F) row->Append(j, c);
    }
  }
  // The factors are left alone. Factors of the earlier rows are now one short of RowCount, so
  // InverseValid fails and the next use refactors unless ExtendInverse borders them first.
  rows_.push_back(std::move(row));
  return true;
}

TLPTabEle* TLPTableau::InsertElement(int column, int rowNumber, TLPTabEle* after, double value) {
  TLPTabRow* row = GetRow(rowNumber);
  return row ? row->InsertAfter(after, column, value) : nullptr;
}

void TLPTableau::RebuildColumns() {
  if (!variables_) return;
  // All heads are cleared first; otherwise the new elements would be chained in front of the old
  // lists.
  for (int j = 1; j <= variables_->Count(); ++j) {
    TLPVariable* v = variables_->Get(j);
    v->columnHead_ = v->columnTail_ = nullptr;
  }
  // Going from the last row to the first and linking each element in at the head gives ascending
  // order without a search. For a variable present in rows 1 and 3, row 3 is linked first and
  // stays the tail, then row 1 goes in front of it.
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
    for (TLPTabEle* e = (*it)->FirstElement(); e; e = e->NextInRow) {
      e->PrevInColumn = nullptr;
      TLPVariable* v = variables_->Get(e->Column);
      // An element whose column names no variable stays in its row but belongs to no column list.
      if (!v) {
        e->NextInColumn = nullptr;
        continue;
      }
      e->NextInColumn = v->columnHead_;
      if (v->columnHead_) {
        v->columnHead_->PrevInColumn = e;
      } else {
        v->columnTail_ = e;
      }
      v->columnHead_ = e;
    }
  }
}

TKyDVector TLPTableau::ColumnVector(int j) const {
  TKyDVector vec = TKyDVector::CreateFilled(RowCount());
  FillColumnVector(j, vec);
  return vec;
}

void TLPTableau::FillColumnVector(int j, TKyDVector& vec) const {
  for (int i = 1; i <= RowCount() && i <= vec.Count(); ++i) vec.Put(i, 0.0);
  const TLPVariable* v = Variable(j);
  // An unknown variable index yields a zero column.
  if (!v) return;
  for (const TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn) vec.Put(e->Row->RowNumber(), e->Value);
}

int TLPTableau::GetBasicVariable(int i) const {
  const TLPTabRow* row = GetRow(i);
  return row ? row->BasicVariable() : 0;
}

// Only the row's side of the basis changes here. The variables' basis positions and the nonbasic
// list stay as they are, although ExtendInverse and FillBasisMatrix count a variable as basic only
// when both sides agree.
void TLPTableau::SetBasicVariable(int i, int j) {
  TLPTabRow* row = GetRow(i);
  if (!row) return;
  row->basicVariable_ = j;
  factor_.Invalidate();
  Touch();
}

int TLPTableau::FindRow(std::uint64_t kindSet, const TKyObject* element, const void* contingency,
                        bool useKindSet, bool matchContingency) const {
  // Searching downwards makes the first hit the highest matching row. Rows without a constraint
  // never match.
  for (int i = RowCount(); i >= 1; --i) {
    const TLPConstraint* c = GetRow(i)->Constraint();
    if (!c || c->Element() != element) continue;
    // Kinds from 64 on are rejected before the shift, which a 64-bit value does not define for
    // them. A set of 5 (bits 0 and 2) accepts kinds 0 and 2.
    if (useKindSet && (c->Kind() >= 64 || (kindSet & (std::uint64_t{1} << c->Kind())) == 0)) continue;
    if (matchContingency && c->ContingencyViolation() != contingency) continue;
    return i;
  }
  return 0;
}

void TLPTableau::BlendRow(int i, const TLPVariables& variables, double factor) {
  TLPTabRow* row = GetRow(i);
  if (!row) return;
  // Only elements already in the row change, so a nonzero coefficient in a column without an
  // element adds none. Slack elements keep their coefficient.
  for (TLPTabEle* e = row->FirstElement(); e; e = e->NextInRow) {
    const TLPVariable* v = variables.Get(e->Column);
    if (!v || v->Kind() == KyLPKindSlack) continue;
    if (factor >= 1) {
      e->Value = v->RowCoefficient();
    } else {
      // With factor 0.25, an old coefficient of 4 and a new one of 8 the result is 2 + 3 = 5.
      e->Value = factor * v->RowCoefficient() + (1 - factor) * e->Value;
    }
  }
}

void TLPTableau::RowActivity(TKyDVector& vec) const {
  const int m = RowCount();
  // A vector shorter than the row count, or no variable list, leaves the vector untouched.
  if (vec.Count() < m || !variables_) return;
  for (int i = 1; i <= m; ++i) vec.Put(i, 0.0);
  for (int j = 1; j <= variables_->Count(); ++j) {
    const TLPVariable* v = variables_->Get(j);
    if (v->Value() == 0.0) continue;
    // Works column by column, so the column lists must be current. A value of 2 with coefficient 3
    // adds 6 to its row.
    for (const TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn) {
      const int r = e->Row->RowNumber();
      vec.Put(r, vec.Get(r) + e->Value * v->Value());
    }
  }
}

// ---------------------------------------------------------------------------------------
// Basis and inverse

void TLPTableau::InitialBasis() {
  const int n = VariableCount();
  // Positions left from an earlier basis must go first, since the last loop takes any variable
  // with a basis position as basic.
  for (int j = 1; j <= n; ++j) {
    TLPVariable* v = Variable(j);
    v->basisPosition_ = 0;
    v->nonBasicPosition_ = 0;
  }
  for (int i = 1; i <= RowCount(); ++i) {
    TLPTabRow& row = *GetRow(i);
    row.basicVariable_ = row.SlackIndex();
    TLPVariable* slack = Variable(row.SlackIndex());
    if (!slack) continue;
    slack->basisPosition_ = i;
    // The cleaned zero is stored in the row itself, so the row and its slack keep the same number.
    if (std::abs(row.rhs_) < 1e-8) row.rhs_ = 0.0;
    // The slack takes the whole right-hand side; the share of nonbasic variables with nonzero
    // values is taken off only in ComputeBasicValues.
    slack->SetValue(row.rhs_);
    slack->LocateBreakPoint(row.rhs_, 1e-8);
    // A basic variable lies in a segment: on the top breakpoint it is in the last one.
    const int c = slack->SegmentCount();
    if (c > 0 && slack->breakPoint_ >= c) {
      slack->breakPoint_ = c - 1;
      slack->atBreakPoint_ = false;
    }
    slack->StepOffBreakPoint();
  }
  nonBasic_.clear();
  // The nonbasic list can be built only once every slack is placed. With five variables and slacks
  // 4 and 5 it becomes 1, 2, 3, and each of these records its place in it.
  for (int j = 1; j <= n; ++j) {
    TLPVariable* v = Variable(j);
    if (v->basisPosition_ != 0) continue;
    nonBasic_.push_back(j);
    v->nonBasicPosition_ = static_cast<int>(nonBasic_.size());
  }
  factor_.Invalidate();
  Touch();
}

double TLPTableau::TotalCost(int& status) const {
  double total = 0;
  // The status is not initialised here, so the caller sets it beforehand. The sum runs over all
  // variables whatever is reported.
  for (int j = 1; j <= VariableCount(); ++j) total += Variable(j)->VariableCost(status);
  return total;
}

// Gathers the basic columns in compressed form, one per row in row order, and hands them to the
// factorisation. Basic columns of one and two elements give colStart 0, 1, 3. Every failure leaves
// the factors invalid.
int TLPTableau::Refactor() {
  const int m = RowCount();
  const int n = VariableCount();
  std::vector<int> colStart;
  std::vector<int> rowIndex;
  std::vector<double> values;
  colStart.reserve(static_cast<std::size_t>(m) + 1);
  std::vector<char> used(static_cast<std::size_t>(n) + 1, 0);
  colStart.push_back(0);
  // The cached inverse row belongs to the old factors, so it is dropped even if the new
  // factorisation fails.
  inverseRowIndex_ = 0;
  for (int k = 1; k <= m; ++k) {
    const int j = GetRow(k)->BasicVariable();
    // A variable basic in two rows would give two equal columns, so the basis is reported singular
    // without trying to factor it.
    if (j < 1 || j > n || used[static_cast<std::size_t>(j)]) {
      factor_.Invalidate();
      return KyLPStatusSingularBasis;
    }
    used[static_cast<std::size_t>(j)] = 1;
    for (const TLPTabEle* e = Variable(j)->ColumnHead(); e; e = e->NextInColumn) {
      const int r = e->Row->RowNumber();
      // An element counts only if its row is the very object standing at that number in this
      // tableau. The factors count rows from 0.
      if (r < 1 || r > m || e->Row != GetRow(r)) continue;
      rowIndex.push_back(r - 1);
      values.push_back(e->Value);
    }
    colStart.push_back(static_cast<int>(rowIndex.size()));
  }
  if (!factor_.Factor(m, colStart, rowIndex, values)) {
    factor_.Invalidate();
    return KyLPStatusSingularBasis;
  }
  return KyLPStatusSolved;
}

int TLPTableau::EnsureInverse() { return InverseValid() ? KyLPStatusSolved : Refactor(); }

// Solves B x = b - N x_N: the nonbasic variables' share is taken off the right-hand sides, then
// the factors give the basic values. If no factors can be made, no value changes.
int TLPTableau::ComputeBasicValues(bool refactorFirst, bool& changed) {
  changed = false;
  const int status = refactorFirst ? Refactor() : EnsureInverse();
  if (status != 0) return status;
  const int m = RowCount();
  std::vector<double> w(static_cast<std::size_t>(m));
  for (int i = 1; i <= m; ++i) w[static_cast<std::size_t>(i - 1)] = GetRow(i)->RightHandSide();
  for (int j : nonBasic_) {
    const TLPVariable* v = Variable(j);
    // Slave variables take nothing off the right-hand side here.
    if (!v || v->IsSlave() || v->Value() == 0.0) continue;
    // A right-hand side of 10 with coefficient 2 and value 3 leaves 4 for the basic variables.
    for (const TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn)
      w[static_cast<std::size_t>(e->Row->RowNumber() - 1)] -= e->Value * v->Value();
  }
  // Stored before the solve, because Ftran overwrites w with the basic values.
  for (int i = 1; i <= m; ++i) GetRow(i)->workingRhs_ = w[static_cast<std::size_t>(i - 1)];
  factor_.Ftran(w);
  for (int i = 1; i <= m; ++i) {
    TLPVariable* b = Variable(GetRow(i)->BasicVariable());
    const int before = b->GetBreakPoint();
    const double x = w[static_cast<std::size_t>(i - 1)];
    LocateBasicValue(*b, x);
    b->value_ = x;
    // Another segment can mean other costs up and down, so the caller learns that the basic costs
    // it holds may no longer apply.
    if (b->GetBreakPoint() != before) changed = true;
  }
  return KyLPStatusSolved;
}

bool TLPTableau::ComputeSensitivity(int j, bool refactorFirst) {
  const int status = refactorFirst ? Refactor() : EnsureInverse();
  // On failure the previous sensitivity vector stays in place.
  if (status != 0) return false;
  const int m = RowCount();
  std::vector<double> x(static_cast<std::size_t>(m), 0.0);
  if (const TLPVariable* v = Variable(j)) {
    for (const TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn)
      x[static_cast<std::size_t>(e->Row->RowNumber() - 1)] = e->Value;
  }
  factor_.Ftran(x);
  sensitivity_ = std::make_unique<TKyDVector>(TKyDVector::CreateFilled(m));
  // The sign gives the change of each basic value when variable j rises by one: a solved entry of
  // 0.5 means that row's basic variable falls by 0.5. An unknown j gives zeros.
  for (int i = 1; i <= m; ++i) sensitivity_->Put(i, -x[static_cast<std::size_t>(i - 1)]);
  return true;
}

bool TLPTableau::SolveWithBasis(std::vector<double>& x) {
  // The size is checked first, so a vector of the wrong length never triggers a refactor. On
  // return, entry i - 1 belongs to the basic variable of row i.
  if (static_cast<int>(x.size()) != RowCount() || EnsureInverse() != 0) return false;
  factor_.Ftran(x);
  return true;
}

// The new basis is the old one with a zero column above beta and the new row's basic coefficients
// to its left. That shape lets the factors be bordered instead of made afresh; whatever does not
// fit it invalidates them.
void TLPTableau::ExtendInverse() {
  const int m = RowCount();
  inverseRowIndex_ = 0;
  if (m == 0 || !factor_.Valid() || factor_.Dim() != m - 1) {
    factor_.Invalidate();
    return;
  }
  const TLPTabRow& row = *GetRow(m);
  const int j = row.BasicVariable();
  const TLPVariable* basic = Variable(j);
  bool missing = true;
  const double beta = basic ? row.Coefficient(j, missing) : 0.0;
  bool alone = basic != nullptr;
  if (basic) {
    // Any element in another row would break the zero column. The check reads the column list, so
    // RebuildColumns has to run between AddRow and this call.
    for (const TLPTabEle* e = basic->ColumnHead(); e; e = e->NextInColumn)
      if (e->Row != &row) alone = false;
  }
  // A pivot this close to zero would make the bordered basis singular or nearly so.
  if (!alone || missing || std::abs(beta) < 1e-12) {
    factor_.Invalidate();
    return;
  }
  std::vector<TLPBasisFactor::TEntry> entries;
  for (const TLPTabEle* e = row.FirstElement(); e; e = e->NextInRow) {
    if (e->Column == j) continue;
    const TLPVariable* v = Variable(e->Column);
    if (!v) continue;
    const int k = v->BasisPosition();
    // Nonbasic columns are no part of the basis and are skipped. If the new row is row 4 and holds
    // coefficient 2 for the variable basic in row 1, the entry is position 0 with value 2.
    if (k >= 1 && k < m && GetRow(k)->BasicVariable() == e->Column) entries.push_back({k - 1, e->Value});
  }
  factor_.AddBorderRow(entries, beta);
}

void TLPTableau::FillBasisMatrix(TKyFullMatrix& matrix) const {
  const int m = RowCount();
  matrix.SetSize(m, m);
  matrix.Zero();
  // Reads the row lists, not the column lists, and writes only the elements present; the zeroing
  // before it supplies the rest.
  for (int i = 1; i <= m; ++i) {
    for (const TLPTabEle* e = GetRow(i)->FirstElement(); e; e = e->NextInRow) {
      const TLPVariable* v = Variable(e->Column);
      if (!v) continue;
      const int k = v->BasisPosition();
      if (k >= 1 && k <= m && GetRow(k)->BasicVariable() == e->Column) matrix.SetValueGrow(i, k, e->Value);
    }
  }
}

bool TLPTableau::FillBasisInverse(TKyFullMatrix& matrix) {
  if (EnsureInverse() != 0) return false;
  const int m = RowCount();
  matrix.SetSize(m, m);
  std::vector<double> x;
  // Column c of the inverse is the solution for the c-th unit vector, so this costs one solve per
  // row.
  for (int c = 1; c <= m; ++c) {
    x.assign(static_cast<std::size_t>(m), 0.0);
    x[static_cast<std::size_t>(c - 1)] = 1.0;
    factor_.Ftran(x);
    for (int i = 1; i <= m; ++i) matrix.SetValueGrow(i, c, x[static_cast<std::size_t>(i - 1)]);
  }
  return true;
}

// Computes a whole row of the inverse with one transposed solve and keeps it, so reading several
// entries of the same row in succession costs a single solve.
double TLPTableau::BasisInverseEntry(int i, int k) {
  const int m = RowCount();
  if (i < 1 || i > m || k < 1 || k > m) return 0.0;
  if (!InverseValid() || inverseRowIndex_ != i) {
    if (EnsureInverse() != 0) return 0.0;
    inverseRow_.assign(static_cast<std::size_t>(m), 0.0);
    inverseRow_[static_cast<std::size_t>(i - 1)] = 1.0;
    factor_.Btran(inverseRow_);
    // Set last, because the refactor that EnsureInverse may run resets the index to 0, a number no
    // row has.
    inverseRowIndex_ = i;
  }
  return inverseRow_[static_cast<std::size_t>(k - 1)];
}

// ---------------------------------------------------------------------------------------
// Overridable parts of the simplex

int TLPTableau::CycleLimit() const { return RowCount() <= 10 ? 50 : 5 * RowCount(); }

void TLPTableau::LoadBasicCosts() {
  const int m = RowCount();
  // Within a solve a basic variable keeps its segment until it leaves: the costs of the
  // rows were loaded at the start and the pivots keep them.
  if (costCacheValid_ && basicCostsLoaded_ && static_cast<int>(costsUp_.size()) == m) return;
  // The loaded mark holds only together with the cache; outside a solve every call reads the costs
  // again.
  basicCostsLoaded_ = costCacheValid_;
  costsUp_.assign(static_cast<std::size_t>(m), 0.0);
  costsDown_.assign(static_cast<std::size_t>(m), 0.0);
  for (int i = 1; i <= m; ++i) {
    const int j = GetRow(i)->BasicVariable();
    // An index beyond the cache falls through to the variable itself. A row without a basic
    // variable keeps cost 0.
    if (costCacheValid_ && j >= 1 && static_cast<std::size_t>(j) < costUpCache_.size()) {
      costsUp_[static_cast<std::size_t>(i - 1)] = costUpCache_[static_cast<std::size_t>(j)];
      costsDown_[static_cast<std::size_t>(i - 1)] = costDownCache_[static_cast<std::size_t>(j)];
      continue;
    }
    const TLPVariable* b = Variable(j);
    if (!b) continue;
    costsUp_[static_cast<std::size_t>(i - 1)] = b->CostUp();
    costsDown_[static_cast<std::size_t>(i - 1)] = b->CostDown();
  }
}

void TLPTableau::FillCostCache() {
  const int n = VariableCount();
  const auto size = static_cast<std::size_t>(n) + 1;
  costUpCache_.assign(size, 0.0);
  costDownCache_.assign(size, 0.0);
  rcUp_.assign(size, 0.0);
  rcDown_.assign(size, 0.0);
  state_.assign(size, 0);
  // One entry more than the other arrays, so the last column has an end too. Entry 0 is unused:
  // two variables with 2 and 1 elements give 0, 0, 2, 3.
  colStart_.assign(size + 1, 0);
  colRow_.clear();
  colValue_.clear();
  for (int j = 1; j <= n; ++j) {
    const TLPVariable& v = *Variable(j);
    const auto k = static_cast<std::size_t>(j);
    rcUp_[k] = v.ReducedCostUp();
    rcDown_[k] = v.ReducedCostDown();
    colStart_[k] = static_cast<int>(colRow_.size());
    for (const TLPTabEle* e = v.ColumnHead(); e; e = e->NextInColumn) {
      colRow_.push_back(e->Row->RowNumber());
      colValue_.push_back(e->Value);
    }
  }
  colStart_[size] = static_cast<int>(colRow_.size());
  // Must be set before the loop below, since RefreshCost returns at once without it. The loaded
  // mark is cleared so that those calls do not write into row costs of an earlier solve.
  costCacheValid_ = true;
  basicCostsLoaded_ = false;
  for (int j = 1; j <= n; ++j) RefreshCost(*Variable(j));
}

void TLPTableau::RefreshCost(const TLPVariable& v) {
  if (!costCacheValid_) return;
  const auto j = static_cast<std::size_t>(v.Index());
  if (j >= costUpCache_.size()) return;
  costUpCache_[j] = v.CostUp();
  costDownCache_[j] = v.CostDown();
  // The flags add up: a basic variable that can only move up has 1 + 4 = 5, a nonbasic one that
  // can move both ways has 3.
  state_[j] = static_cast<std::uint8_t>((v.CanMoveUp() ? kCanUp : 0) | (v.CanMoveDown() ? kCanDown : 0) |
                                        (v.IsBasic() ? kBasic : 0) | (v.IsSlave() ? kSlave : 0) |
                                        (v.DenseColumn().empty() ? 0 : kDense));
  // A variable that is basic now: its row's cost follows.
  const int r = v.BasisPosition();
  // The row must also name this variable as basic; a position alone could overwrite the costs of
  // another variable.
  if (basicCostsLoaded_ && r >= 1 && r <= static_cast<int>(costsUp_.size()) && GetRow(r)->BasicVariable() == v.Index()) {
    costsUp_[static_cast<std::size_t>(r - 1)] = costUpCache_[j];
    costsDown_[static_cast<std::size_t>(r - 1)] = costDownCache_[j];
  }
}

void TLPTableau::ReleaseSolveArrays() {
  // A second call does nothing, so newer reduced costs in the variables are not overwritten.
  if (!costCacheValid_) return;
  for (int j = 1; j <= VariableCount(); ++j) {
    const auto k = static_cast<std::size_t>(j);
    // Basic and slave variables keep the reduced costs they hold themselves. The loop relies on
    // the variable list not having grown since FillCostCache sized the arrays.
    if ((state_[k] & (kBasic | kSlave)) == 0) Variable(j)->SetReducedCosts(rcUp_[k], rcDown_[k]);
  }
  costCacheValid_ = false;
  basicCostsLoaded_ = false;
}

void TLPTableau::UpdateBasicValues(int /*leaving*/, double step) {
  const int m = RowCount();
  for (int i = 1; i <= m; ++i) {
    const double a = alpha_[static_cast<std::size_t>(i - 1)];
    if (a == 0.0) continue;
    TLPVariable* b = Variable(GetRow(i)->BasicVariable());
    // With step 0.5 and alpha 4 the basic value falls by 2. The leaving variable's row is moved
    // like the others.
    b->SetValue(b->Value() - step * a);
  }
}

void TLPTableau::RebuildKeyList() {
  // Without variables the list becomes null, so VariableKeyList can return null. The warm-start
  // keys are separate and stay.
  if (!variables_) {
    keyList_.reset();
    return;
  }
  keyList_ = std::make_unique<TLPVariableKeyList>(this, variables_, false);
}

void TLPTableau::DumpToLog(IKyLogSink* log) const {
  if (!log) return;
  log->AddLine(GetLogText(kLPTableauLogSection, "KYS_Log_FullLPtableaufollowswithbvectoraslastcolumn"), false);
  const int width = variables_ ? variables_->DumpWidth() : 9;
  const int decimals = variables_ ? variables_->DumpDecimals() : 4;
  const int n = VariableCount();
  std::vector<double> dense(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= RowCount(); ++i) {
    const TLPTabRow& row = *GetRow(i);
    // The buffer is reused from row to row; without clearing it, a coefficient of the row before
    // would show where this row has none.
    std::fill(dense.begin(), dense.end(), 0.0);
    for (const TLPTabEle* e = row.FirstElement(); e; e = e->NextInRow)
      if (e->Column >= 1 && e->Column <= n) dense[static_cast<std::size_t>(e->Column)] = e->Value;
    std::string line;
    for (int j = 1; j <= n; ++j) line += FormatRealWithDecimals(width, decimals, dense[static_cast<std::size_t>(j)]);
    line += FormatRealWithDecimals(width, decimals, row.RightHandSide());
    log->AddLine(UTF8ToWide(line), false);
  }
  log->Refresh();
}

}  // namespace ky
