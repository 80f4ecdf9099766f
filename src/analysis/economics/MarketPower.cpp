/*
 * Turns line sensitivities of generators into patterns that separate groups of generators, and
 * keeps the results for the case. DoAnalysis drives the chain: ComputeSensitivities rebuilds the
 * records and their value columns, BuildSensitivityMatrix copies the included ones into a matrix,
 * KyMarketPowerDecompose replaces its columns by patterns, and StoreResults writes them back and
 * regroups. Matrix rows carry no generator identity; they match the included records by order
 * alone, so the records must not change between building the matrix and storing the result. Matrix
 * rows and columns count from 1, the value vectors from 0.
 */
#include "analysis/economics/MarketPower.h"

#include <algorithm>
#include <cmath>

#include "analysis/sensitivity/DCSensitivity.h"
#include "foundation/FullMatrix.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky {

namespace {

std::size_t MarketPowerZ(int i) { return static_cast<std::size_t>(i); }

// The area and zone filter is not part of this test. A unit outside the filter therefore still
// gets values, but BuildRecords leaves it out of the matrix.
bool Takes(const TGen& gen) { return gen.IsOnline(false) && gen.GetAGC(); }

bool IsSlack(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The isolation problem of row p (1-based) against the rows Others: the least-squares x of
// [row p; rows Others] x = [100; 0 ...]; y = M x, divided by its largest-magnitude entry
// when that entry is positive; the score is the sum of |y| over Others.
std::vector<double> Isolate(const TKyFullMatrix& m, int p, const std::vector<int>& others,
                            double& score) {
  const int n = m.RowCount();
  const int cols = m.ColCount();
  // Row 1 holds row p and the other rows follow from row 2, hence the k + 2 below. The right-hand
  // side must be filled in the same order.
  TKyFullMatrix sub("MMatrix", static_cast<int>(others.size()) + 1, cols, false);
  TKyDVector rhs(static_cast<int>(others.size()) + 1);
  for (int j = 1; j <= cols; ++j) sub.SetValueGrow(1, j, m.GetValue(p, j));
  rhs.Add(100.0);
  for (std::size_t k = 0; k < others.size(); ++k) {
    for (int j = 1; j <= cols; ++j) sub.SetValueGrow(static_cast<int>(k) + 2, j, m.GetValue(others[k], j));
    rhs.Add(0.0);
  }
  // Stays all zero when the solver gives no solution.
  std::vector<double> y(MarketPowerZ(n), 0.0);
  const std::unique_ptr<TKyDVector> x = sub.LeastSquares(&rhs);
  if (x)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= cols; ++j) y[MarketPowerZ(i - 1)] += m.GetValue(i, j) * x->Get(j);
  // Keeps the sign of the largest entry. For 100 and -50 the result is 1 and -0.5; for 50 and -100
  // the largest is -100, so the values stay undivided.
  double largest = 0;
  for (double v : y)
    if (std::abs(v) > std::abs(largest)) largest = v;
  if (largest > 0)
    for (double& v : y) v /= largest;
  score = 0;
  // Summed after the scaling; a lower score means the other rows move less.
  for (int o : others) score += std::abs(y[MarketPowerZ(o - 1)]);
  return y;
}

}  // namespace

std::vector<double> KyMarketPowerIsolate(const TKyFullMatrix& m, int row, const std::vector<int>& others,
                                         double& score) {
  return Isolate(m, row, others, score);
}

std::unique_ptr<TKyFullMatrix> KyMarketPowerDecompose(const TKyFullMatrix& m) {
  const int n = m.RowCount();
  const int cols = m.ColCount();
  // Starting from a copy means that columns beyond the number of patterns found keep the entries
  // of m.
  auto r = std::make_unique<TKyFullMatrix>("resultMatrix", m);
  if (n == 0) return r;
  // T = S S^T of the sign matrix S: rows e and d share d's sign pattern where T(e, d) equals
  // T(d, d).
  auto t = [&](int e, int d) {
    // A column where row d is zero adds nothing, so it does not restrict the match. If d has signs
    // +, 0, - then T(d, d) is 2; a row with +, +, - also gives 2 and joins, while +, 0, + gives 0
    // and does not.
    int sum = 0;
    for (int j = 1; j <= cols; ++j) sum += Sign(m.GetValue(e, j)) * Sign(m.GetValue(d, j));
    return sum;
  };
  std::vector<int> pending;
  for (int i = 1; i <= n; ++i) pending.push_back(i);
  std::vector<double> best;
  int k = 0;
  while (!pending.empty()) {
    // Row d always matches itself, so every pass removes at least one row and the loop ends after
    // at most n patterns.
    const int d = pending.front();
    const int self = t(d, d);
    std::vector<int> members;
    for (int e : pending)
      if (t(e, d) == self) members.push_back(e);
    // Taken from all rows, not just the pending ones, so sets handled earlier are held down as
    // well.
    std::vector<int> others;
    for (int i = 1; i <= n; ++i)
      if (std::find(members.begin(), members.end(), i) == members.end()) others.push_back(i);
    std::vector<double> chosen;
    double chosenScore = 0;
    for (int p : members) {
      double score = 0;
      std::vector<double> y = Isolate(m, p, others, score);
      // The first member is taken whatever its score; on a tie the earlier member stays.
      if (chosen.empty() || score < chosenScore) {
        chosen = std::move(y);
        chosenScore = score;
      }
    }
    ++k;
    for (int i = 1; i <= n; ++i) r->SetValueGrow(i, k, chosen[MarketPowerZ(i - 1)]);
    best.push_back(chosenScore);
    std::erase_if(pending, [&](int e) {
      return std::find(members.begin(), members.end(), e) != members.end();
    });
  }
  // Refinement: each pattern against the rows that hardly move in it.
  for (int j = 1; j <= k; ++j) {
    std::vector<int> quiet;
    for (int l = 1; l <= n; ++l)
      if (std::abs(r->GetValue(l, j)) < 0.1) quiet.push_back(l);
    int p = 1;
    double kept = r->GetValue(1, j);
    for (int l = 2; l <= n; ++l) {
      const double v = r->GetValue(l, j);
      if (v > kept || std::abs(v) > kept) {
        p = l;
        kept = v;
      }
    }
    double score = 0;
    const std::vector<double> y = Isolate(m, p, quiet, score);
    // The refined pattern must score strictly lower to replace the first one; a tie changes
    // nothing.
    if (best[MarketPowerZ(j - 1)] > score)
      for (int i = 1; i <= n; ++i) r->SetValueGrow(i, j, y[MarketPowerZ(i - 1)]);
  }
  return r;
}

// ---------------------------------------------------------------------------------------

TKyMarketPowerAnalysisObject::TKyMarketPowerAnalysisObject(TPowerSystem& ps) : ps_(&ps) {}

TKyMarketPowerAnalysisObject& KyCaseMarketPower(TPowerSystem& ps) {
  // A stored object of another type counts as missing and is replaced. The case owns the new
  // object, and the raw pointer stays valid because moving the unique_ptr does not move the
  // object.
  auto* analysis = dynamic_cast<TKyMarketPowerAnalysisObject*>(ps.MarketPower().get());
  if (!analysis) {
    auto made = std::make_unique<TKyMarketPowerAnalysisObject>(ps);
    analysis = made.get();
    ps.MarketPower() = std::move(made);
  }
  return *analysis;
}

// New records start with empty Values, which ComputeSensitivities relies on because it appends one
// value per column.
void TKyMarketPowerAnalysisObject::BuildRecords() {
  records_.clear();
  for (TGen* gen : ps_->Gens()) {
    if (!gen) continue;
    TKyMPAObject r;
    r.Gen = gen;
    r.Included = Takes(*gen) && gen->MeetsAreaZoneFilter();
    records_.push_back(std::move(r));
  }
}

void TKyMarketPowerAnalysisObject::Initialize() {
  initialized_ = true;
  BuildRecords();
  groups_.clear();
  columnCount_ = 0;
}

std::vector<double> TKyMarketPowerAnalysisObject::LineBusSensitivities(const TTRLine& line) {
  EnsureIslands(*ps_);
  TDCSensitivitySolver solver;
  // If the solver cannot be prepared, the answer is a zero for each bus slot.
  if (!solver.Prepare(*ps_, false, false)) return std::vector<double>(MarketPowerZ(ps_->BusCount()) + 1, 0.0);
  return LineBusSensitivities(line, solver);
}

std::vector<double> TKyMarketPowerAnalysisObject::LineBusSensitivities(const TTRLine& line,
                                                                       TDCSensitivitySolver& solver) {
  std::vector<double> phi(MarketPowerZ(ps_->BusCount()) + 1, 0.0);
  if (solver.Dim() <= 0) return phi;
  std::vector<double> v(MarketPowerZ(solver.Dim()) + 1, 0.0);
  const TBus* from = line.GetFromBus();
  const TBus* to = line.GetToBus();
  const double x = line.GetDCReactance();
  // Leaves before the divisions by x below; an open line or one lacking an end bus has zero
  // sensitivity everywhere.
  if (!line.IsClosed() || !from || !to || x == 0) return phi;
  // A slack end gets no entry, as that bus takes up the injection. With x = 0.1 the from end gets
  // -10 and the to end +10. One transposed solve then yields the line's sensitivity to every bus,
  // instead of one solve per bus.
  if (!IsSlack(from)) v[MarketPowerZ(from->GetTableIndex())] -= 1 / x;
  if (!IsSlack(to)) v[MarketPowerZ(to->GetTableIndex())] += 1 / x;
  solver.SolveTransposed(v);
  for (int i = 1; i <= ps_->BusCount() && i < static_cast<int>(v.size()); ++i)
    if (!IsSlack(ps_->GetBus(i))) phi[MarketPowerZ(i)] = v[MarketPowerZ(i)];
  return phi;
}

void TKyMarketPowerAnalysisObject::ComputeSensitivities() {
  if (initialized_)
    BuildRecords();
  else
    Initialize();
  int column = 0;
  // One factorisation of the DC matrix serves every marked line.
  TDCSensitivitySolver solver;
  // Preparation waits for the first marked line, so a case with no marks skips it and ends with
  // the balance column alone.
  bool prepared = false;
  for (TTRLine* line = ps_->FirstBranch(); line; line = line->NextBranch()) {
    if (!line->GetMarketPowerSelected()) continue;
    if (!prepared) {
      EnsureIslands(*ps_);
      solver.Prepare(*ps_, false, false);
      prepared = true;
    }
    const std::vector<double> phi = LineBusSensitivities(*line, solver);
    ++column;
    for (TKyMPAObject& r : records_) {
      const TBus* bus = r.Gen->GetBus();
      const int slot = bus ? bus->GetTableIndex() : 0;
      // A unit that is offline, off AGC or without a usable bus slot gets 0 rather than no value,
      // which keeps the columns aligned across records.
      const bool takes = Takes(*r.Gen) && slot > 0 && slot < static_cast<int>(phi.size());
      r.Values.push_back(takes ? phi[MarketPowerZ(slot)] : 0.0);
    }
  }
  ++column;
  for (TKyMPAObject& r : records_) r.Values.push_back(Takes(*r.Gen) ? 1.0 : 0.0);
  columnCount_ = column;
}

std::unique_ptr<TKyFullMatrix> TKyMarketPowerAnalysisObject::BuildSensitivityMatrix() {
  int rows = 0;
  for (const TKyMPAObject& r : records_) rows += r.Included ? 1 : 0;
  auto m = std::make_unique<TKyFullMatrix>("MPMatrix", rows, columnCount_, false);
  int row = 0;
  for (const TKyMPAObject& r : records_) {
    if (!r.Included) continue;
    ++row;
    for (int j = 1; j <= columnCount_ && j <= static_cast<int>(r.Values.size()); ++j)
      m->SetValueGrow(row, j, r.Values[MarketPowerZ(j - 1)]);
  }
  return m;
}

bool TKyMarketPowerAnalysisObject::StoreResults(const TKyFullMatrix* result) {
  int rows = 0;
  for (const TKyMPAObject& r : records_) rows += r.Included ? 1 : 0;
  // Checked before any record is touched, so a refusal leaves the old values and groups in place.
  // Extra result columns are accepted but not copied.
  if (!result || result->RowCount() != rows || result->ColCount() < columnCount_) return false;
  int row = 0;
  for (TKyMPAObject& r : records_) {
    if (!r.Included) continue;
    ++row;
    r.Values.assign(MarketPowerZ(columnCount_), 0.0);
    for (int j = 1; j <= columnCount_; ++j) r.Values[MarketPowerZ(j - 1)] = result->GetValue(row, j);
  }
  BuildGroups();
  return true;
}

void TKyMarketPowerAnalysisObject::BuildGroups() {
  groups_.clear();
  for (int a = 1; a <= columnCount_; ++a) {
    TKyMPAGroup* group = nullptr;
    for (const TKyMPAObject& r : records_) {
      if (!r.Included || a > static_cast<int>(r.Values.size())) continue;
      const double v = r.Values[MarketPowerZ(a - 1)];
      // A magnitude equal to the threshold does not count, and written this way the test also
      // skips NaN. With 0.2, a value of -0.35 joins and 0.2 does not.
      if (!(std::abs(v) > Threshold)) continue;
      // The group is made at the first value that qualifies, so a column without one leaves no
      // group and a group's index need not match its column number.
      if (!group) group = &groups_.emplace_back();
      group->Gens.push_back(r.Gen);
      group->Values.push_back(v);
    }
  }
}

void TKyMarketPowerAnalysisObject::DoAnalysis() {
  ComputeSensitivities();
  const std::unique_ptr<TKyFullMatrix> m = BuildSensitivityMatrix();
  const std::unique_ptr<TKyFullMatrix> r = KyMarketPowerDecompose(*m);
  // Must come before StoreResults, which copies just columnCount_ columns. With 3 value columns
  // and a result of 5, the count becomes 5 and all five patterns are kept.
  columnCount_ = std::max(columnCount_, r->ColCount());
  StoreResults(r.get());
}

void TKyMarketPowerAnalysisObject::SetValues() {
  ComputeSensitivities();
  (void)BuildSensitivityMatrix();
}

// Answers 0 for a generator without a record and for a column outside the stored values.
double TKyMarketPowerAnalysisObject::GeneratorValue(const TKyObject* gen, int column) const {
  for (const TKyMPAObject& r : records_)
    if (r.Gen == gen)
      return column >= 1 && column <= static_cast<int>(r.Values.size()) ? r.Values[MarketPowerZ(column - 1)] : 0.0;
  return 0;
}

void TKyMarketPowerAnalysisObject::ObjectDeleted(const TKyObject* object) {
  std::erase_if(records_, [object](const TKyMPAObject& r) { return r.Gen == object; });
  for (TKyMPAGroup& g : groups_) {
    // Walks backwards so that an erase does not shift entries still to be visited. Both vectors
    // lose the same index because they are parallel. A group that runs empty stays in the list.
    for (std::size_t i = g.Gens.size(); i-- > 0;)
      if (g.Gens[i] == object) {
        g.Gens.erase(g.Gens.begin() + static_cast<std::ptrdiff_t>(i));
        g.Values.erase(g.Values.begin() + static_cast<std::ptrdiff_t>(i));
      }
  }
}

}  // namespace ky
