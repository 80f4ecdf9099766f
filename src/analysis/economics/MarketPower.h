// Market power analysis: which generators have a distinct influence on the flows of the
// lines the user marks as constrained.
//
// For every marked AC line the DC sensitivity of its MW flow to an injection at every bus is
// computed (the slack bus taking the injection); each included generator (online, on AGC, in
// the case's area/zone display filter) takes the value at its bus, one column per marked line
// and a last column of ones (the power balance). A decomposition then looks, for each set of
// generators with one sign pattern, for the combination of columns that only that set moves,
// and replaces the columns by those patterns; generators whose value in a column exceeds the
// threshold form a group.
//
// The marks are kept on the branches themselves (TTRLine::GetMarketPowerSelected), so they
// stay with their branches when the branch order changes; the native case file stores them in
// branch order.
#pragma once

#include <memory>
#include <vector>

#include "case/PowerSystem.h"

namespace ky {

class TGen;
class TTRLine;
class TKyFullMatrix;
class TDCSensitivitySolver;

// One generator of the case: its values (column 1 at index 0) and whether it takes part.
struct TKyMPAObject {
  TGen* Gen = nullptr;
  std::vector<double> Values;
  bool Included = false;
};

struct TKyMPAGroup {
  std::vector<TGen*> Gens;
  std::vector<double> Values;
};

class TKyMarketPowerAnalysisObject : public IKyCaseMarketPower {
 public:
  explicit TKyMarketPowerAnalysisObject(TPowerSystem& ps);

  // Discards everything, rebuilds the generator records and empties the groups.
  void Initialize();
  bool Initialized() const { return initialized_; }
  std::uint8_t Visualize = 0;
  double Threshold = 0.2;

  // Rebuilds the records (initialising first when needed) and fills one column per marked
  // AC line and the balance column.
  void ComputeSensitivities();
  // The sensitivity of the line's MW flow (from end, per unit) to one per unit injected at
  // each bus (index = bus table slot, 0 unused), the slack bus taking it.
  std::vector<double> LineBusSensitivities(const TTRLine& line);
  // The same with a solver already prepared on the case's DC matrix.
  std::vector<double> LineBusSensitivities(const TTRLine& line, TDCSensitivitySolver& solver);
  // One row per included record, one column per value column.
  std::unique_ptr<TKyFullMatrix> BuildSensitivityMatrix();
  // Stores the result's rows in the included records; false (nothing changed) when the shape
  // does not fit. Rebuilds the groups.
  bool StoreResults(const TKyFullMatrix* result);
  // Computes, decomposes and stores ("Do Analysis"), or only computes ("Set Values").
  void DoAnalysis();
  void SetValues();

  void BuildGroups();
  int ColumnCount() const { return columnCount_; }
  const std::vector<TKyMPAObject>& Records() const { return records_; }
  const std::vector<TKyMPAGroup>& Groups() const { return groups_; }

  double GeneratorValue(const TKyObject* gen, int column) const override;
  void ObjectDeleted(const TKyObject* object) override;

 private:
  void BuildRecords();

  TPowerSystem* ps_;
  std::vector<TKyMPAObject> records_;
  std::vector<TKyMPAGroup> groups_;
  int columnCount_ = 0;
  bool initialized_ = false;
};

// The case's analysis, made uninitialised on first use.
TKyMarketPowerAnalysisObject& KyCaseMarketPower(TPowerSystem& ps);

// The decomposition of M (rows = generators, columns = lines and balance): for each set of
// rows with one sign pattern the least-squares combination that moves its best member and
// as little as possible of the rows outside the set, then a refinement of each column against
// the rows that hardly move in it.
std::unique_ptr<TKyFullMatrix> KyMarketPowerDecompose(const TKyFullMatrix& m);

// The isolation problem of one row (1-based) against other rows: the pattern y = M x of the
// least-squares x that gives the row 100 and the others 0, divided by its largest-magnitude
// entry when that is positive; Score is the sum of |y| over the others.
std::vector<double> KyMarketPowerIsolate(const TKyFullMatrix& m, int row, const std::vector<int>& others,
                                         double& score);

// Registers the native case file block of the line marks (once; later calls do nothing).
void RegisterMarketPowerCaseBlock();

}  // namespace ky
