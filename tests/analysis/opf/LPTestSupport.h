// Shared by the LP engine tests: LPs described by value (variables with their segments,
// rows with their coefficients and slacks), built into a tableau, a seeded generator of
// random bounded LPs and ALGLIB's LP solver as the independent oracle (one column per
// segment, measured from the start of each variable's real range).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <optimization.h>

#include "analysis/opf/lp/LPTableau.h"

namespace ky {
namespace lp_test_support {

struct TSegmentSpec {
  double Cost;
  double Minimum;
  double Maximum;
  bool Artificial = false;
};

struct TVariableSpec {
  std::vector<TSegmentSpec> Segments;
  double Start = 0;
  std::string Name;
};

// A row: its coefficients over the structural variables (1-based) plus its own slack with
// coefficient 1, equal to Rhs. The slack's segments come from the limit builder: zero cost
// on [Lower, Upper], Steps steps of StepWidth outside, artificial Penalty beyond.
struct TRowSpec {
  std::vector<std::pair<int, double>> Coefficients;
  double Rhs = 0;
  double Lower = 0;
  double Upper = 0;
  double Penalty = 1000;
  int Steps = 0;
  double StepWidth = 0;
};

struct TLPSpec {
  std::vector<TVariableSpec> Variables;
  std::vector<TRowSpec> Rows;
  bool Maximise = false;
};

// The described LP with every cost negated (and the sense turned): the same LP.
inline TLPSpec Negated(TLPSpec spec) {
  for (auto& v : spec.Variables)
    for (auto& s : v.Segments) s.Cost = -s.Cost;
  spec.Maximise = !spec.Maximise;
  return spec;
}

// A tableau with its variables: structurals 1..n, then one slack per row.
struct TBuiltLP {
  std::unique_ptr<TLPVariables> Variables;
  std::unique_ptr<TLPTableau> Tableau;
  int Structurals = 0;
  double Sign = 1;
};

// A variable that stands for something: its key is (kind, code 1, Id).
class TKeyedVariable : public TLPVariable {
 public:
  TKeyedVariable(TLPVariables* owner, std::uint8_t kind, int id, double value)
      : TLPVariable(owner, kind, 1, nullptr, 0, value), Id(id) {}
  std::unique_ptr<TLPVariableKey> CreateKey(TLPVariableKeyList& list, int index) const override {
    return std::make_unique<TLPVariableKey>(&list, index, Kind(), ElementCode(), Id, 0, "");
  }
  void GetKey(int& code, int& first, int& second, std::string& text) const override {
    code = ElementCode();
    first = Id;
    second = 0;
    text.clear();
  }
  int Id;
};

// Adds a variable of the described LP (V when given, else a plain one) placed at its start.
inline void AddVariable(TLPVariables& list, const TVariableSpec& spec,
                        std::unique_ptr<TLPVariable> v = nullptr) {
  if (!v) v = std::make_unique<TLPVariable>(&list, 0, 0, nullptr, 0, spec.Start);
  v->SetValue(spec.Start);
  for (const auto& s : spec.Segments) v->AddSegment(s.Artificial, false, s.Cost, s.Minimum, s.Maximum);
  v->DeriveLowerSideFlags();
  v->SetName(spec.Name);
  TLPVariable* added = list.Add(std::move(v));
  added->SetValue(added->LocateBreakPoint(spec.Start, 1e-9));
}

// Appends a row (its slack too) to a built LP; the caller re-solves or extends the basis.
// Structural J of the described LP is variable Map[J] of the tableau (itself without a map); the
// slack is Slack when given.
inline TLPTabRow* AddRowTo(TBuiltLP& lp, const TRowSpec& r, const std::vector<int>* map = nullptr,
                           std::unique_ptr<TLPVariable> slack = nullptr) {
  TLPVariables& list = *lp.Variables;
  const int rowNumber = lp.Tableau->RowCount() + 1;
  if (!slack) slack = std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, r.Rhs);
  slack->SetValue(r.Rhs);
  TLPVariable* s = list.AddLimitVariable(std::move(slack), rowNumber, r.Penalty, false, r.Lower,
                                         r.Upper, r.Steps, r.StepWidth, 0.3, 0, false, nullptr,
                                         0, 0);
  auto row = std::make_unique<TLPTabRow>(lp.Tableau.get(), false, r.Rhs, nullptr);
  auto coefficients = r.Coefficients;
  if (map)
    for (auto& [j, a] : coefficients) j = (*map)[static_cast<std::size_t>(j)];
  std::sort(coefficients.begin(), coefficients.end());
  for (const auto& [j, a] : coefficients) row->Append(j, a);
  row->Append(s->Index(), 1.0);
  row->SetSlackIndex(s->Index());
  row->SetBasicVariable(s->Index());
  TLPTabRow* raw = row.get();
  EXPECT_TRUE(lp.Tableau->AddRow(std::move(row), false));
  return raw;
}

inline TBuiltLP Build(const TLPSpec& spec, int maxIterations = 100000) {
  TBuiltLP lp;
  lp.Variables = std::make_unique<TLPVariables>(true);
  lp.Tableau = std::make_unique<TLPTableau>(maxIterations, lp.Variables.get());
  lp.Tableau->SetObjectiveFlags(spec.Maximise ? 1 : 0);
  lp.Sign = spec.Maximise ? -1 : 1;
  for (const auto& v : spec.Variables) AddVariable(*lp.Variables, v);
  lp.Structurals = static_cast<int>(spec.Variables.size());
  for (const auto& r : spec.Rows) {
    TLPTabRow* row = AddRowTo(lp, r);
    // A maximisation states every cost negated, the slacks' penalties too.
    if (spec.Maximise) {
      TLPVariable& slack = *lp.Variables->Get(row->SlackIndex());
      for (int k = 0; k < slack.SegmentCount(); ++k) slack.GetSegment(k)->SetCost(-slack.SegmentCost(k));
    }
  }
  lp.Tableau->RebuildColumns();
  lp.Tableau->InitialBasis();
  bool changed = false;
  EXPECT_EQ(lp.Tableau->ComputeBasicValues(true, changed), 0);
  return lp;
}

// The cost of a value on a chain of segments measured from Reference.
inline double CostFrom(const TLPVariable& v, double reference, double x) {
  double cost = 0;
  for (int k = 0; k < v.SegmentCount(); ++k) {
    const TLPVariableCostSegment& s = *v.GetSegment(k);
    const double lo = std::max(s.Minimum(), std::min(reference, x));
    const double hi = std::min(s.Maximum(), std::max(reference, x));
    if (hi > lo) cost += (x >= reference ? 1 : -1) * s.Cost() * (hi - lo);
  }
  return cost;
}

// Where the oracle measures a variable's cost from: the start of its real range.
inline double Reference(const TLPVariable& v) {
  int first = 0;
  int last = 0;
  v.FirstLastReal(first, last);
  return first >= 0 ? v.GetSegment(first)->Minimum() : v.BreakPointValue(1);
}

// The objective of the present values, evaluated here from the segments.
inline double Objective(const TBuiltLP& lp) {
  double total = 0;
  for (int j = 1; j <= lp.Variables->Count(); ++j) {
    const TLPVariable& v = *lp.Variables->Get(j);
    total += CostFrom(v, Reference(v), v.Value());
  }
  return total;
}

struct TOracle {
  int Termination = 0;
  double Objective = 0;
  // Per row: the change of the objective per unit of the right-hand side.
  std::vector<double> Duals;
};

// ALGLIB's LP on one column per segment: x_j = r_j + sum(up columns) - sum(down columns).
inline TOracle SolveWithAlglib(const TBuiltLP& lp) {
  const TLPVariables& vars = *lp.Variables;
  const TLPTableau& t = *lp.Tableau;
  struct TColumn {
    int Variable;
    double Sign;
    double Cost;
    double Upper;
  };
  std::vector<TColumn> columns;
  std::vector<double> reference(static_cast<std::size_t>(vars.Count()) + 1);
  for (int j = 1; j <= vars.Count(); ++j) {
    const TLPVariable& v = *vars.Get(j);
    const double r = Reference(v);
    reference[static_cast<std::size_t>(j)] = r;
    for (int k = 0; k < v.SegmentCount(); ++k) {
      const TLPVariableCostSegment& s = *v.GetSegment(k);
      const double width = s.Maximum() >= KyLPInfinity || s.Minimum() <= -KyLPInfinity
                               ? alglib::fp_posinf
                               : s.Maximum() - s.Minimum();
      if (s.Minimum() >= r) columns.push_back({j, 1.0, lp.Sign * s.Cost(), width});
      else columns.push_back({j, -1.0, -lp.Sign * s.Cost(), width});
    }
  }
  const auto n = static_cast<alglib::ae_int_t>(columns.size());
  const auto m = static_cast<alglib::ae_int_t>(t.RowCount());
  alglib::real_1d_array c, bl, bu, al, au;
  c.setlength(n);
  bl.setlength(n);
  bu.setlength(n);
  for (alglib::ae_int_t k = 0; k < n; ++k) {
    c[k] = columns[static_cast<std::size_t>(k)].Cost;
    bl[k] = 0;
    bu[k] = columns[static_cast<std::size_t>(k)].Upper;
  }
  alglib::sparsematrix a;
  alglib::sparsecreate(m, n, a);
  al.setlength(m);
  au.setlength(m);
  for (int i = 1; i <= t.RowCount(); ++i) {
    const TLPTabRow& row = *t.GetRow(i);
    double rhs = row.RightHandSide();
    for (const TLPTabEle* e = row.FirstElement(); e; e = e->NextInRow)
      rhs -= e->Value * reference[static_cast<std::size_t>(e->Column)];
    for (alglib::ae_int_t k = 0; k < n; ++k) {
      const TColumn& col = columns[static_cast<std::size_t>(k)];
      const double coefficient = row.Coefficient(col.Variable);
      if (coefficient != 0.0) alglib::sparseset(a, i - 1, k, coefficient * col.Sign);
    }
    al[i - 1] = rhs;
    au[i - 1] = rhs;
  }
  alglib::sparseconverttocrs(a);
  alglib::minlpstate state;
  alglib::minlpcreate(n, state);
  alglib::minlpsetcost(state, c);
  alglib::minlpsetbc(state, bl, bu);
  alglib::minlpsetlc2(state, a, al, au, m);
  alglib::minlpsetalgodss(state, 0.0);
  alglib::minlpoptimize(state);
  alglib::real_1d_array x;
  alglib::minlpreport rep;
  alglib::minlpresults(state, x, rep);
  TOracle result;
  result.Termination = static_cast<int>(rep.terminationtype);
  double f = 0;
  for (alglib::ae_int_t k = 0; k < n; ++k) f += c[k] * x[k];
  result.Objective = lp.Sign * f;
  for (alglib::ae_int_t i = 0; i < m; ++i) result.Duals.push_back(-lp.Sign * rep.laglc[i]);
  return result;
}

// A seeded random LP of Rows rows: bounded structurals with 1 to 4 convex segments, rows of
// 2 to 6 coefficients around a feasible point; with Infeasible, some rows ask for more than
// the structurals can give and hold only through their slacks' penalty segments.
inline TLPSpec RandomLP(unsigned seed, int rows, bool infeasible) {
  std::mt19937 rng(seed);
  auto uniform = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  TLPSpec spec;
  const int n = rows + pick(1, rows);
  std::vector<double> x0;
  for (int j = 0; j < n; ++j) {
    TVariableSpec v;
    const int segments = pick(1, 4);
    double at = -uniform(0, 5);
    double cost = uniform(-10, 5);
    for (int k = 0; k < segments; ++k) {
      const double width = uniform(0.5, 4);
      v.Segments.push_back({cost, at, at + width});
      at += width;
      cost += uniform(0.5, 5);
    }
    v.Start = v.Segments[static_cast<std::size_t>(pick(0, segments - 1))].Minimum;
    x0.push_back(uniform(v.Segments.front().Minimum, v.Segments.back().Maximum));
    spec.Variables.push_back(v);
  }
  for (int i = 0; i < rows; ++i) {
    TRowSpec r;
    const int count = pick(2, std::min(6, n));
    std::vector<int> used;
    while (static_cast<int>(used.size()) < count) {
      const int j = pick(1, n);
      if (std::find(used.begin(), used.end(), j) == used.end()) used.push_back(j);
    }
    double activity = 0;
    for (int j : used) {
      double a = uniform(-3, 3);
      if (std::abs(a) < 0.2) a = 0.5;
      r.Coefficients.emplace_back(j, a);
      activity += a * x0[static_cast<std::size_t>(j - 1)];
    }
    r.Lower = -uniform(0, 2);
    r.Upper = uniform(0, 2);
    r.Steps = pick(0, 2);
    r.StepWidth = uniform(0.1, 1);
    r.Penalty = 500 + uniform(0, 500);
    r.Rhs = activity + uniform(r.Lower, r.Upper);
    if (infeasible && pick(0, 3) == 0) r.Rhs += (pick(0, 1) ? 1 : -1) * 200;
    spec.Rows.push_back(r);
  }
  return spec;
}

// Every nonbasic and basic variable's reduced cost has the sign its segments allow, from
// the values and the row marginal costs alone: for a minimisation the slope below the value
// is at most a.y and the slope above at least a.y (y = the marginal costs).
inline void ExpectOptimal(const TBuiltLP& lp, double tol) {
  const TLPTableau& t = *lp.Tableau;
  for (int j = 1; j <= lp.Variables->Count(); ++j) {
    const TLPVariable& v = *lp.Variables->Get(j);
    double z = 0;
    for (int i = 1; i <= t.RowCount(); ++i) z += t.GetRow(i)->Coefficient(j) * t.GetRow(i)->MarginalCost();
    const double x = v.Value();
    // Beyond the ends a variable cannot move: the slope there allows nothing.
    double below = -lp.Sign * 1e300;
    double above = lp.Sign * 1e300;
    for (int k = 0; k < v.SegmentCount(); ++k) {
      const TLPVariableCostSegment& s = *v.GetSegment(k);
      if (s.Minimum() < x - 1e-9 && x - 1e-9 <= s.Maximum()) below = s.Cost();
      if (s.Minimum() <= x + 1e-9 && x + 1e-9 < s.Maximum()) above = s.Cost();
    }
    // Maximising: the stated costs are concave and the inequalities turn.
    if (lp.Sign > 0) {
      EXPECT_LE(below - z, tol * std::max(1.0, std::abs(z))) << "variable " << j << " may fall";
      EXPECT_GE(above - z, -tol * std::max(1.0, std::abs(z))) << "variable " << j << " may rise";
    } else {
      EXPECT_GE(below - z, -tol * std::max(1.0, std::abs(z))) << "variable " << j << " may fall";
      EXPECT_LE(above - z, tol * std::max(1.0, std::abs(z))) << "variable " << j << " may rise";
    }
  }
}

// Every row holds: activity equals the right-hand side.
inline void ExpectFeasible(const TBuiltLP& lp, double tol) {
  const TLPTableau& t = *lp.Tableau;
  for (int i = 1; i <= t.RowCount(); ++i) {
    const TLPTabRow& row = *t.GetRow(i);
    double activity = 0;
    for (const TLPTabEle* e = row.FirstElement(); e; e = e->NextInRow)
      activity += e->Value * lp.Variables->Get(e->Column)->Value();
    EXPECT_NEAR(activity, row.RightHandSide(), tol * std::max(1.0, std::abs(row.RightHandSide())))
        << "row " << i;
  }
}

// True when every row's basic variable lies strictly inside a segment (a nondegenerate
// basis, whose duals are unique).
inline bool Nondegenerate(const TBuiltLP& lp) {
  const TLPTableau& t = *lp.Tableau;
  for (int i = 1; i <= t.RowCount(); ++i) {
    const TLPVariable& b = *lp.Variables->Get(t.GetBasicVariable(i));
    for (int k = 0; k <= b.SegmentCount(); ++k)
      if (std::abs(b.Value() - b.BreakPointValue(k)) < 1e-6) return false;
  }
  return true;
}

}  // namespace lp_test_support
}  // namespace ky
