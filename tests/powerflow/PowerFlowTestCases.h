// Cases and dense references for the power-flow tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "network/CaseBuilder.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/BusMismatches.h"
#include "network/branches/LineShunts.h"
#include "network/branches/XFormer.h"
#include "network/buses/BusLoad.h"

namespace ky::test {

using Dense = std::vector<std::vector<double>>;

// Buses 1..N at scattered voltages joined by a random spanning tree plus Extra random
// branches (lines with resistance, reactance and charging).
inline void AddMeshCase(TPowerSystem& ps, int n, int extra, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int k = 1; k <= n; ++k)
    AddTestBus(ps, k, TTestBus().AtVoltage(0.95 + 0.1 * u(rng), -20 + 30 * u(rng)));
  for (int k = 2; k <= n; ++k) {
    const int parent = std::uniform_int_distribution<int>(1, k - 1)(rng);
    AddTestLine(ps, ps.GetBusByNumber(parent), ps.GetBusByNumber(k), 0.01 + 0.02 * u(rng),
                0.05 + 0.2 * u(rng), 0.02 * u(rng));
  }
  for (int e = 0; e < extra; ++e) {
    const int a = std::uniform_int_distribution<int>(1, n)(rng);
    const int b = std::uniform_int_distribution<int>(1, n)(rng);
    if (a == b) continue;
    auto* line = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), std::to_string(e + 2), 1,
                             KyBranchDeviceLine);
    line->SetR(0.01 + 0.02 * u(rng));
    line->SetX(0.05 + 0.2 * u(rng));
    EXPECT_TRUE(ps.InsertBranch(line));
  }
}

// A generator at the bus regulating RegBus (the terminal bus when null): 0 to 2 pu MW,
// -1 to 1 pu Mvar, AVR on.
inline TGen* AddRegulatingGen(TPowerSystem& ps, TBus* bus, TBus* regBus, float voltSet, float mw,
                              float mvar = 0) {
  auto* gen = new TGen("1", bus, regBus, 1, 0.0F, 2.0F, -1.0F, 1.0F, voltSet, mvar, mw);
  TGen* inserted = ps.GetGen(ps.InsertGen(gen));
  BusAddGen(*bus, inserted);
  return inserted;
}

// A closed load with constant-power, constant-current and constant-impedance parts (pu).
inline TBusLoad* AddZipLoad(TBus* bus, float sp, float sq, float ip, float iq, float zp, float zq) {
  auto* load = new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), sp, sq, ip, iq, zp, zq, 1, 1);
  bus->LoadChain().push_back(load);
  return load;
}

// A nine-bus case at a point that is no solution, with every kind of row: slack bus 1, a
// generator bus holding its own voltage (2), load buses with voltage-dependent loads (3, 5,
// 8, 9), a generator bus regulating load bus 5 (4), two generator buses sharing the
// regulation of load bus 8 (6 master, 7 slave), a 30-degree phase-shifting transformer
// with an off-nominal tap (3 to 9) and a line with line shunts (9 to 1).
inline void AddControlCase(TPowerSystem& ps) {
  const double v[] = {1.04, 1.02, 0.98, 1.01, 0.99, 1.0, 1.01, 0.97, 1.03};
  const double a[] = {0, -3, -6, -4, -7, -5, -6, -8, -34};
  const std::int16_t type[] = {3, 2, 0, 2, 0, 2, 2, 0, 0};
  for (int k = 1; k <= 9; ++k)
    AddTestBus(ps, k, TTestBus().OfType(type[k - 1]).AtVoltage(v[k - 1], a[k - 1]).WithShunt(0.01F * (k % 3), 0.02F * (k % 2)));
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  AddRegulatingGen(ps, bus(1), nullptr, 1.04F, 1.0F);
  AddRegulatingGen(ps, bus(2), nullptr, 1.02F, 0.4F, 0.1F);
  AddRegulatingGen(ps, bus(4), bus(5), 1.0F, 0.3F, 0.05F);
  AddRegulatingGen(ps, bus(6), bus(8), 0.98F, 0.2F, 0.1F);
  AddRegulatingGen(ps, bus(7), bus(8), 0.98F, 0.25F, 0.2F);
  AddZipLoad(bus(3), 0.5F, 0.2F, 0.2F, 0.1F, 0.1F, 0.05F);
  AddZipLoad(bus(5), 0.3F, 0.1F, 0.0F, 0.0F, 0.1F, 0.02F);
  AddZipLoad(bus(8), 0.4F, 0.15F, 0.1F, 0.05F, 0.0F, 0.0F);
  AddZipLoad(bus(9), 0.2F, 0.05F, 0.0F, 0.0F, 0.05F, 0.0F);
  const int lines[][2] = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {4, 5}, {3, 5}, {5, 6}, {6, 8}, {7, 8}, {6, 7}, {8, 5}, {2, 7}};
  double x = 0.06;
  for (const auto& l : lines) {
    AddTestLine(ps, bus(l[0]), bus(l[1]), x / 4, x, 0.03);
    x += 0.013;
  }
  auto* xf = new TTRLine(bus(3), bus(9), "1", 1, KyBranchDeviceTransformer);
  xf->SetR(0.005);
  xf->SetX(0.08);
  xf->SetTap(1.05);
  xf->SetPhase(30);
  EXPECT_TRUE(ps.InsertBranch(xf));
  TTRLine* shunted = AddTestLine(ps, bus(9), bus(1), 0.02, 0.15, 0.04);
  shunted->LineShunts().push_back(std::make_unique<TLineShunts>(shunted, 0.01F, 0.05F, true, 1, "1"));
  shunted->LineShunts().push_back(std::make_unique<TLineShunts>(shunted, 0.0F, -0.03F, false, 1, "1"));
}

// A transformer of the control type (2 LTC, 3 Mvar, 4 phase shifter) on automatic control,
// with its tap (or phase) limits, regulation range and step; R and X given.
inline TTRLine* AddControlledTransformer(TPowerSystem& ps, TBus* from, TBus* to, std::int16_t type, TBus* regBus,
                                         double tapMin, double tapMax, double regMin, double regMax, double step,
                                         double r, double x, const char* circuit = "1") {
  auto* xf = new TTRLine(from, to, circuit, 1, KyBranchDeviceTransformer);
  xf->SetR(r);
  xf->SetX(x);
  xf->SetXFData(std::make_unique<TXFormer>(type, xf, regBus, tapMin, tapMax, regMin, regMax, step, 0.0F, 0.0F));
  xf->XFData()->SetXFAuto(KyXFAutoYes);
  EXPECT_TRUE(ps.InsertBranch(xf));
  return xf;
}

// Random values in every block of the structure, the diagonal blocks dominant.
inline void RandomBlocks(TBusJacobianMatrix& jac, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0F, 1.0F);
  for (int s = 1; s <= jac.GetSize(); ++s)
    for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) jac.Block(k) = {u(rng), u(rng), u(rng), u(rng)};
  for (int s = 1; s <= jac.GetSize(); ++s) {
    float sum = 0;
    for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) {
      const TJacobianBlock& b = jac.Block(k);
      sum += std::fabs(b.A) + std::fabs(b.B) + std::fabs(b.C) + std::fabs(b.D);
    }
    TJacobianBlock& d = jac.Block(jac.DiagonalOfStep(s));
    d.A += sum + 1;
    d.D -= sum + 1;
  }
}

// The matrix of the blocks, 2n x 2n: row 2(i-1) the P equation of bus i, 2(i-1)+1 its
// second equation; column 2(k-1) the first variable of bus k, 2(k-1)+1 its second.
inline Dense DenseOf(const TBusJacobianMatrix& jac) {
  const int n = jac.GetSize();
  Dense a(static_cast<std::size_t>(2 * n), std::vector<double>(static_cast<std::size_t>(2 * n), 0.0));
  for (int s = 1; s <= n; ++s) {
    const auto r = static_cast<std::size_t>(2 * (jac.BusOfStep(s) - 1));
    for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) {
      const auto c = static_cast<std::size_t>(2 * (jac.ColumnBus(k) - 1));
      const TJacobianBlock& b = jac.Block(k);
      a[r][c] = b.A;
      a[r][c + 1] = b.C;
      a[r + 1][c] = b.B;
      a[r + 1][c + 1] = b.D;
    }
  }
  return a;
}

inline Dense Transposed(const Dense& a) {
  Dense t(a[0].size(), std::vector<double>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[i].size(); ++j) t[j][i] = a[i][j];
  return t;
}

// Gaussian elimination with partial pivoting, in double.
inline std::vector<double> DenseSolve(Dense a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (std::size_t c = n; c-- > 0;) {
    for (std::size_t k = c + 1; k < n; ++k) b[c] -= a[c][k] * b[k];
    b[c] /= a[c][c];
  }
  return b;
}

inline std::vector<double> Flatten(const std::vector<TBusPQ>& v) {
  std::vector<double> out;
  for (std::size_t i = 1; i < v.size(); ++i) {
    out.push_back(v[i][0]);
    out.push_back(v[i][1]);
  }
  return out;
}

inline double MaxRelativeDifference(const std::vector<double>& x, const std::vector<double>& y) {
  double scale = 1e-30;
  for (const double v : y) scale = std::max(scale, std::fabs(v));
  double worst = 0;
  for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(x[i] - y[i]) / scale);
  return worst;
}

inline bool IsVariableBus(const TBus* bus) { return bus->IsConnected() && bus->GetBusType() < KyBusTypeSlack; }

// The block value of row bus I at column bus K for the variable (0 first, 1 second) and
// equation (0 P, 1 second row); 0 where the structure holds no block.
inline double BlockValue(const TPowerSystem& ps, int i, int k, int equation, int variable) {
  const std::int32_t b = ps.FindJacobianEntry(i, k);
  if (b < 0) return 0;
  const TJacobianBlock& x = const_cast<TPowerSystem&>(ps).Jacobian().Block(b);
  if (equation == 0) return variable == 0 ? x.A : x.C;
  return variable == 0 ? x.B : x.D;
}

// Compares every block of the filled Jacobian with central differences of the mismatches
// by the two voltage variables of every non-slack bus: rectangular (E, F) against the
// mismatches, polar (angle, magnitude) against minus the mismatches. The diagonal of the
// voltage row of a bus that regulates a remote bus holds fixed small values that keep the
// block invertible and is left out, and so are the blocks of rows and columns (bus
// positions) that Skip names. Answers the number of disagreements.
inline int CompareWithFiniteDifferences(TPowerSystem& ps, bool polar,
                                        const std::function<bool(int, int)>& skip = nullptr) {
  const int n = ps.BusCount();
  const int method = polar ? KyMethodPolarNR : KyMethodRectangularNR;
  const double h = 1e-3;
  auto mismatches = [&] {
    CalculateBusMismatches(method, 1, n, false, ps);
    return ps.Solution().Mismatches;
  };
  int failures = 0;
  for (int k = 1; k <= n; ++k) {
    TBus* column = ps.GetBus(k);
    if (!IsVariableBus(column)) continue;
    for (int variable = 0; variable < 2; ++variable) {
      const double e = column->GetBusE();
      const double f = column->GetBusF();
      const double v = column->GetVoltPU();
      const double a = column->GetAngleRad();
      auto shift = [&](double d) {
        if (polar)
          column->SetVoltPolar(v + (variable == 1 ? d : 0), a + (variable == 0 ? d : 0));
        else
          column->SetVoltRect(e + (variable == 0 ? d : 0), f + (variable == 1 ? d : 0));
      };
      shift(h);
      const std::vector<TBusPQ> up = mismatches();
      shift(-h);
      const std::vector<TBusPQ> down = mismatches();
      column->SetVoltRect(e, f);
      for (int i = 1; i <= n; ++i) {
        const TBus* row = ps.GetBus(i);
        if (!IsVariableBus(row) || (skip && skip(i, k))) continue;
        for (int equation = 0; equation < 2; ++equation) {
          if (equation == 1 && i == k && row->GetPowerFlowEquationType() == TPowerFlowEquationType::pfetR)
            continue;
          double fd = (static_cast<double>(up[static_cast<std::size_t>(i)][static_cast<std::size_t>(equation)]) -
                       down[static_cast<std::size_t>(i)][static_cast<std::size_t>(equation)]) /
                      (2 * h);
          if (polar) fd = -fd;
          const double block = BlockValue(ps, i, k, equation, variable);
          if (std::fabs(block - fd) > 5e-4 + 2e-4 * std::fabs(fd)) {
            ++failures;
            ADD_FAILURE() << (polar ? "polar" : "rectangular") << " row " << i << (equation ? " Q" : " P")
                          << " column " << k << (variable ? " second" : " first") << ": block " << block
                          << ", differences " << fd;
          }
        }
      }
    }
  }
  return failures;
}

// Newton-Raphson steps with the rectangular Jacobian until the mismatches are below the
// tolerance (the solve driver comes later; the tests need solved points). True when it
// converged. The Jacobian is left factored at the last point it was filled at.
inline bool SolveNewton(TPowerSystem& ps, double tolerance = 1e-6, int maxIterations = 30) {
  if (!ps.GetJacobian() || !ps.GetJacobian()->StructureBuilt()) ps.BuildJacobianStructure();
  TBlockWorkspace work;
  for (int it = 0; it < maxIterations; ++it) {
    CalculateBusMismatches(KyMethodRectangularNR, 1, ps.BusCount(), false, ps);
    std::vector<TBusPQ> m = ps.Solution().Mismatches;
    double largest = 0;
    for (const TBusPQ& pair : m) largest = std::max({largest, std::fabs(static_cast<double>(pair[0])), std::fabs(static_cast<double>(pair[1]))});
    if (largest < tolerance) return true;
    BuildJacobian(ps);
    BlockLUFactorForward(ps.Jacobian(), work, m);
    BlockBackward(ps.Jacobian(), m);
    std::vector<std::array<float, 2>> step(m.begin(), m.end());
    ps.ApplyRectangularStep(step, false, true, 1.0L);
  }
  return false;
}

// Fills and factors the case's Jacobian at the present voltages.
inline void FactorAtPresentPoint(TPowerSystem& ps) {
  if (!ps.GetJacobian() || !ps.GetJacobian()->StructureBuilt()) ps.BuildJacobianStructure();
  TBlockWorkspace work;
  BuildJacobian(ps);
  BlockLUFactor(ps.Jacobian(), work);
}

}  // namespace ky::test
