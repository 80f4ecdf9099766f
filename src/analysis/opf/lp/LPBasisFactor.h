// The inverse of an LP basis, kept as sparse LU factors of the basis as it stood at the last
// factorisation followed by a file of product-form updates: one eta column per pivot and one
// bordering row per constraint row appended with its slack basic. So
//
//   B^-1 = O_n ... O_1 (F^-1 (+) I),
//
// where F is the factored basis (its dimension may be smaller than the present one: the
// rows appended since carry identity there) and O_k the updates in the order they came.
// Applying B^-1 to a column (Ftran) or a row vector to B^-1 (Btran) costs the entries of the
// factors and of the updates, never m x m.
//
// Factorisation: Markowitz pivot choice with threshold partial pivoting (a pivot keeps at
// least a tenth of its column's largest magnitude). The basis counts as singular when an
// active column's largest magnitude falls below 1e-7, or a row or column holds nothing.
//
// Indexes are 0-based here: entry i is row i + 1 of the tableau, column k the basic variable
// of row k + 1.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TLPBasisFactor {
 public:
  struct TEntry {
    int Index;
    double Value;
  };

  // Factors the M x M basis given column by column in compressed form (the entries of
  // column k are Rows/Values[ColStart[k] .. ColStart[k+1]-1]). False when it is singular;
  // the factor is then invalid.
  bool Factor(int m, const std::vector<int>& colStart, const std::vector<int>& rows,
              const std::vector<double>& values);

  // X (Dim items, indexed by row) becomes B^-1 X (indexed by basis position).
  void Ftran(std::vector<double>& x) const;
  // C (Dim items, indexed by basis position) becomes C^T B^-1 (indexed by row).
  void Btran(std::vector<double>& c) const;

  // After a pivot on row R (0-based) with the entering column Alpha = B^-1 a (Dim items):
  // appends the eta column.
  void AddEta(const std::vector<double>& alpha, int r);
  // After a row was appended whose basic variable has coefficient Beta in it and nothing in
  // the rows above: appends the bordering row (Entries: the new row's coefficients in the
  // columns of the basic variables of the rows above) and grows the dimension by one.
  void AddBorderRow(const std::vector<TEntry>& entries, double beta);

  // The factor stands for the present basis (no pivot was left out since).
  bool Valid() const { return valid_; }
  void Invalidate() { valid_ = false; }
  int Dim() const { return dim_; }
  int UpdateCount() const { return static_cast<int>(ops_.size()); }
  // Entries of the updates against those of the factors: a measure of when refactoring pays.
  long long UpdateEntries() const { return updateEntries_; }
  long long FactorEntries() const { return factorEntries_; }
  // Factorisations done since construction.
  int FactorCount() const { return factorCount_; }

 private:
  struct TPivotStep {
    int Row;             // pivot row
    int Col;             // pivot column
    double Pivot;        // the pivot value
    int LStart, LEnd;    // multipliers of the rows below (L entries)
    int UStart, UEnd;    // the rest of the pivot row (U entries)
  };
  struct TUpdate {
    bool Border;         // a bordering row, else an eta column
    int Position;        // eta: the pivot position; border: the new row
    double Diagonal;     // eta: 1 / pivot; border: 1 / beta
    int Start, End;      // its entries in updateEntriesPool_
  };

  int dim_ = 0;
  int baseDim_ = 0;
  bool valid_ = false;
  int factorCount_ = 0;
  long long factorEntries_ = 0;
  long long updateEntries_ = 0;
  std::vector<TPivotStep> steps_;
  std::vector<TEntry> lPool_;
  std::vector<TEntry> uPool_;
  std::vector<TUpdate> ops_;
  std::vector<TEntry> opPool_;
  mutable std::vector<double> work_;
};

}  // namespace ky
