// Helpers of the OPF tests.
#pragma once

#include <gtest/gtest.h>
#include <optimization.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/opf/OPFStateRecord.h"
#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

#include "options/OPFOptions.h"

namespace ky::test {

// Saves the OPF options the tests change and puts them back.
class TOPFOptionScope {
 public:
  TOPFOptionScope() : saved_(TOPFOptions::Values()) {}
  ~TOPFOptionScope() {
    std::string m;
    TOPFOptions::setOPF_ObjFunc(saved_.OPF_ObjFunc, m);
    TOPFOptions::setOPF_GenCostModel(saved_.OPF_GenCostModel, m);
    TOPFOptions::setOPF_PtsPerCurve(saved_.OPF_PtsPerCurve, m);
    TOPFOptions::setOPF_MWPerSegment(saved_.OPF_MWPerSegment, m);
    TOPFOptions::setOPF_LineMaxViolCost(saved_.OPF_LineMaxViolCost, m);
    TOPFOptions::setOPF_IntMaxViolCost(saved_.OPF_IntMaxViolCost, m);
    TOPFOptions::setOPF_DisGenMW(0, saved_.OPF_DisGenMW[0]);
    TOPFOptions::setOPF_DisGenMW(1, saved_.OPF_DisGenMW[1]);
    TOPFOptions::setOPF_SaveLinCurve(saved_.OPF_SaveLinCurve);
    TOPFOptions::setOPFCyclingMinItr(saved_.OPFCyclingMinItr, m);
    TOPFOptions::setOPFCyclingRowMult(saved_.OPFCyclingRowMult, m);
    TOPFOptions::setOPF_MaxLPIterations(saved_.OPF_MaxLPIterations, m);
    TOPFOptions::setOPF_MinPhaseShiftSense(saved_.OPF_MinPhaseShiftSense, m);
    TOPFOptions::setOPF_LineMVARelease(saved_.OPF_LineMVARelease, m);
  }
  TOPFOptionScope(const TOPFOptionScope&) = delete;
  TOPFOptionScope& operator=(const TOPFOptionScope&) = delete;

 private:
  TOPFDefaults saved_;
};

// Every part of an OPF state record cut short (the whole record's bytes) is refused with a
// reason, read into Back in turn.
inline void ExpectEveryCutStateRecordRefused(const std::vector<std::uint8_t>& bytes, TPowerSystem& back) {
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream part(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    std::string error;
    EXPECT_FALSE(KyOPFReadStateRecord(part, back, KyCaseFileVersion, &error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
}

// The least-cost dispatch of units with quadratic costs (c1 P + c2 P^2, P in MW between
// Lower and Upper) under rows RowLower <= Rows P <= RowUpper: ALGLIB's dense QP solver, the
// independent oracle of the OPF's dispatch. Empty when it found no solution.
inline std::vector<double> SolveDispatchQP(const std::vector<double>& c1, const std::vector<double>& c2,
                                           const std::vector<double>& lower,
                                           const std::vector<double>& upper,
                                           const std::vector<std::vector<double>>& rows,
                                           const std::vector<double>& rowLower,
                                           const std::vector<double>& rowUpper) {
  const int n = static_cast<int>(c1.size());
  const int m = static_cast<int>(rows.size());
  alglib::minqpstate qp;
  alglib::minqpcreate(n, qp);
  alglib::real_2d_array a, r;
  alglib::real_1d_array linear, lo, up, rlo, rup;
  a.setlength(n, n);
  r.setlength(m, n);
  linear.setlength(n);
  lo.setlength(n);
  up.setlength(n);
  rlo.setlength(m);
  rup.setlength(m);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    for (int j = 0; j < n; ++j) a[i][j] = i == j ? 2 * c2[k] : 0.0;
    linear[i] = c1[k];
    lo[i] = lower[k];
    up[i] = upper[k];
    for (int j = 0; j < m; ++j) r[j][i] = rows[static_cast<std::size_t>(j)][k];
  }
  for (int j = 0; j < m; ++j) {
    rlo[j] = rowLower[static_cast<std::size_t>(j)];
    rup[j] = rowUpper[static_cast<std::size_t>(j)];
  }
  alglib::minqpsetquadraticterm(qp, a);
  alglib::minqpsetlinearterm(qp, linear);
  alglib::minqpsetbc(qp, lo, up);
  alglib::minqpsetlc2dense(qp, r, rlo, rup);
  alglib::minqpsetalgodenseipm(qp, 1e-10);
  alglib::minqpoptimize(qp);
  alglib::real_1d_array x;
  alglib::minqpreport report;
  alglib::minqpresults(qp, x, report);
  if (report.terminationtype <= 0) return {};
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(x[i]);
  return out;
}

// The DC shift factors of the case on the flow of a branch leaving From, for an injection
// at each bus taken out at the slack: a dense solve of the reduced B matrix of the case.
inline std::vector<double> DenseShiftFactors(const TPowerSystem& ps, const TTRLine& line, const TBus& from,
                                             const TTRLine* without = nullptr) {
  const int n = ps.BusCount();
  const auto at = [&](const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex() - 1); };
  std::vector<std::vector<double>> b(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::size_t slack = 0;
  for (const TBus* bus : ps.Buses())
    if (bus->GetBusType() == KyBusTypeSlack) slack = at(bus);
  for (const TTRLine* l = ps.FirstBranch(); l; l = l->NextBranch()) {
    if (l == without) continue;
    const std::size_t f = at(l->GetFromBus()), t = at(l->GetToBus());
    const double y = 1 / l->GetX();
    b[f][f] += y;
    b[t][t] += y;
    b[f][t] -= y;
    b[t][f] -= y;
  }
  const std::size_t s0 = at(&from);
  const std::size_t s1 = at(&from == line.GetFromBus() ? line.GetToBus() : line.GetFromBus());
  std::vector<double> factors(static_cast<std::size_t>(n), 0.0);
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    if (k == slack) continue;
    // Rows and columns without the slack, the unit injection at k.
    std::vector<std::size_t> keep;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
      if (i != slack) keep.push_back(i);
    const std::size_t m = keep.size();
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t j = 0; j < m; ++j) a[i][j] = b[keep[i]][keep[j]];
      a[i][m] = keep[i] == k ? 1.0 : 0.0;
    }
    for (std::size_t c = 0; c < m; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < m; ++r)
        if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
      std::swap(a[c], a[pivot]);
      for (std::size_t r = 0; r < m; ++r) {
        if (r == c) continue;
        const double f = a[r][c] / a[c][c];
        for (std::size_t j = c; j <= m; ++j) a[r][j] -= f * a[c][j];
      }
    }
    std::vector<double> theta(static_cast<std::size_t>(n), 0.0);
    for (std::size_t i = 0; i < m; ++i) theta[keep[i]] = a[i][m] / a[i][i];
    factors[k] = (theta[s0] - theta[s1]) / line.GetX();
  }
  return factors;
}

}  // namespace ky::test
