// A bare polar Newton-Raphson power flow on SuiteSparse KLU, the yardstick of the power-flow
// benchmarks: the case as plain arrays (bus types, complex injections, the branches' four
// admittance terms, the fixed shunts), then, timed, what such a solver does and nothing
// more: the Y-bus in compressed rows (sorted, parallel branches summed), the Jacobian's
// pattern with the place of every value, one symbolic analysis, and per iteration the
// mismatches, the Jacobian values written into the fixed pattern, a numeric factorisation
// (the first) or refactorisation (the others) and one solve.
//
// The unknowns are the angles of the PV and PQ buses, then the magnitudes of the PQ buses;
// the equations their P and Q mismatches. The matrix is stored by rows, which KLU reads as
// the columns of the transpose, so the solve is the transposed one.
#pragma once

#include <klu.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "powerflow/SolveProfile.h"

namespace ky::bench {

using TComplex = std::complex<double>;

struct TBareCase {
  // Bus kinds by position 0..n-1: 0 out of service, 1 PQ, 2 PV, 3 slack.
  std::vector<std::int8_t> Kind;
  std::vector<double> Vm;
  std::vector<double> Va;
  // Generation minus load, per unit.
  std::vector<TComplex> S;
  std::vector<TComplex> Shunt;
  struct TBranch {
    int From;
    int To;
    TComplex Yff;
    TComplex Yft;
    TComplex Ytf;
    TComplex Ytt;
  };
  std::vector<TBranch> Branches;
  int Size() const { return static_cast<int>(Kind.size()); }
};

// The case as it stands: energised buses, their constant-power injections, voltage-holding
// units' set points at PV and slack buses, every branch that is not open.
inline TBareCase ExtractBareCase(TPowerSystem& ps) {
  TBareCase c;
  const int n = ps.BusCount();
  c.Kind.assign(static_cast<std::size_t>(n), 0);
  c.Vm.assign(static_cast<std::size_t>(n), 1.0);
  c.Va.assign(static_cast<std::size_t>(n), 0.0);
  c.S.assign(static_cast<std::size_t>(n), 0.0);
  c.Shunt.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps.GetBus(i);
    const auto k = static_cast<std::size_t>(i - 1);
    c.Vm[k] = bus->GetVoltPU();
    c.Va[k] = bus->GetAngleRad();
    if (!bus->IsConnected()) continue;
    const bool holds = bus->GetRegulatingGen() != nullptr;
    if (bus->GetBusType() == KyBusTypeSlack)
      c.Kind[k] = 3;
    else
      c.Kind[k] = bus->GetBusType() == KyBusTypeGenerator && holds ? 2 : 1;
    if (c.Kind[k] >= 2) c.Vm[k] = bus->GetGenVoltSetpoint();
    c.S[k] = TComplex(bus->GetGenMW() - bus->GetLoadMW(false),
                      (c.Kind[k] == 1 ? bus->GetGenMvar(true) : 0.0) - bus->GetLoadMvar(false));
    c.Shunt[k] = TComplex(bus->GetTotalShuntG(), bus->GetTotalShuntB());
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (b->IsOpen()) continue;
    const int f = b->GetFromBus()->GetTableIndex() - 1;
    const int t = b->GetToBus()->GetTableIndex() - 1;
    if (f == t || c.Kind[static_cast<std::size_t>(f)] == 0 || c.Kind[static_cast<std::size_t>(t)] == 0) continue;
    const TTRLine::TPiModelTerms terms = b->GetPiModelTerms(b->GetStatusByte());
    c.Branches.push_back({f, t, {terms.Gff, terms.Bff}, {terms.Gft, terms.Bft}, {terms.Gtf, terms.Btf},
                          {terms.Gtt, terms.Btt}});
  }
  return c;
}

// The same case from a flat start: PQ magnitudes 1 (PV and slack buses keep their set
// points) and, with FlatAngles, every angle 0 (else the angles the case holds: a case whose
// phase shifters turn by tens of degrees does not solve from flat angles).
inline TBareCase FlatStartOf(TBareCase c, bool flatAngles) {
  for (std::size_t i = 0; i < c.Va.size(); ++i) {
    if (flatAngles) c.Va[i] = 0;
    if (c.Kind[i] == 1) c.Vm[i] = 1;
  }
  return c;
}

struct TBareResult {
  int Iterations = 0;
  bool Converged = false;
  double YBusSeconds = 0;
  double AnalyseSeconds = 0;
  double FactorSeconds = 0;
  double FillSeconds = 0;
  std::vector<double> Vm;
  std::vector<double> Va;
};

// Solves from the case's voltages to Tolerance on the largest mismatch (per unit); the
// parts are timed in the thread's processor time.
inline TBareResult SolveBareKLUNewton(const TBareCase& c, double tolerance, int maxIterations) {
  auto seconds = [](double a, double b) { return b - a; };
  TBareResult r;
  const int n = c.Size();
  const auto N = static_cast<std::size_t>(n);
  const auto t0 = ThreadSeconds();

  // Y-bus in compressed rows: triplets counted into rows, each row sorted and summed.
  std::vector<int> rowStart(N + 1, 0);
  for (int i = 0; i < n; ++i) rowStart[static_cast<std::size_t>(i) + 1] = 1;
  for (const auto& b : c.Branches) {
    rowStart[static_cast<std::size_t>(b.From) + 1] += 2;
    rowStart[static_cast<std::size_t>(b.To) + 1] += 2;
  }
  for (std::size_t i = 0; i < N; ++i) rowStart[i + 1] += rowStart[i];
  std::vector<std::pair<int, TComplex>> raw(static_cast<std::size_t>(rowStart[N]));
  std::vector<int> fillAt(rowStart.begin(), rowStart.end() - 1);
  auto put = [&](int row, int col, TComplex y) { raw[static_cast<std::size_t>(fillAt[static_cast<std::size_t>(row)]++)] = {col, y}; };
  for (int i = 0; i < n; ++i) put(i, i, c.Shunt[static_cast<std::size_t>(i)]);
  for (const auto& b : c.Branches) {
    put(b.From, b.From, b.Yff);
    put(b.From, b.To, b.Yft);
    put(b.To, b.To, b.Ytt);
    put(b.To, b.From, b.Ytf);
  }
  std::vector<int> yStart(N + 1, 0);
  std::vector<int> yCol;
  std::vector<TComplex> yVal;
  std::vector<int> yDiag(N, 0);
  yCol.reserve(raw.size());
  yVal.reserve(raw.size());
  for (std::size_t i = 0; i < N; ++i) {
    auto first = raw.begin() + rowStart[i];
    auto last = raw.begin() + fillAt[i];
    std::sort(first, last, [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto it = first; it != last; ++it) {
      if (!yCol.empty() && static_cast<int>(yCol.size()) > yStart[i] && yCol.back() == it->first) {
        yVal.back() += it->second;
        continue;
      }
      if (it->first == static_cast<int>(i)) yDiag[i] = static_cast<int>(yCol.size());
      yCol.push_back(it->first);
      yVal.push_back(it->second);
    }
    yStart[i + 1] = static_cast<int>(yCol.size());
  }
  const auto t1 = ThreadSeconds();

  // Unknowns and the Jacobian's pattern by rows, with the place of every value.
  std::vector<int> th(N, -1);
  std::vector<int> vm(N, -1);
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (c.Kind[static_cast<std::size_t>(i)] == 1 || c.Kind[static_cast<std::size_t>(i)] == 2) th[static_cast<std::size_t>(i)] = m++;
  for (int i = 0; i < n; ++i)
    if (c.Kind[static_cast<std::size_t>(i)] == 1) vm[static_cast<std::size_t>(i)] = m++;
  const std::size_t entries = yCol.size();
  std::vector<int> placePT(entries, -1), placePV(entries, -1), placeQT(entries, -1), placeQV(entries, -1);
  std::vector<int> jStart(static_cast<std::size_t>(m) + 1, 0);
  std::vector<int> jCol;
  jCol.reserve(entries * 4);
  auto rowOf = [&](int eq, int bus, std::vector<int>& placeT, std::vector<int>& placeV) {
    jStart[static_cast<std::size_t>(eq)] = static_cast<int>(jCol.size());
    for (int k = yStart[static_cast<std::size_t>(bus)]; k < yStart[static_cast<std::size_t>(bus) + 1]; ++k)
      if (const int x = th[static_cast<std::size_t>(yCol[static_cast<std::size_t>(k)])]; x >= 0) {
        placeT[static_cast<std::size_t>(k)] = static_cast<int>(jCol.size());
        jCol.push_back(x);
      }
    for (int k = yStart[static_cast<std::size_t>(bus)]; k < yStart[static_cast<std::size_t>(bus) + 1]; ++k)
      if (const int x = vm[static_cast<std::size_t>(yCol[static_cast<std::size_t>(k)])]; x >= 0) {
        placeV[static_cast<std::size_t>(k)] = static_cast<int>(jCol.size());
        jCol.push_back(x);
      }
  };
  for (int i = 0; i < n; ++i)
    if (const int eq = th[static_cast<std::size_t>(i)]; eq >= 0) rowOf(eq, i, placePT, placePV);
  for (int i = 0; i < n; ++i)
    if (const int eq = vm[static_cast<std::size_t>(i)]; eq >= 0) rowOf(eq, i, placeQT, placeQV);
  jStart[static_cast<std::size_t>(m)] = static_cast<int>(jCol.size());
  std::vector<double> jVal(jCol.size(), 0.0);
  klu_common common;
  klu_defaults(&common);
  klu_symbolic* symbolic = klu_analyze(m, jStart.data(), jCol.data(), &common);
  klu_numeric* numeric = nullptr;
  const auto t2 = ThreadSeconds();
  r.YBusSeconds = seconds(t0, t1);
  r.AnalyseSeconds = seconds(t1, t2);

  std::vector<double> Vm = c.Vm;
  std::vector<double> Va = c.Va;
  std::vector<TComplex> V(N), I(N);
  for (std::size_t i = 0; i < N; ++i) V[i] = std::polar(Vm[i], Va[i]);
  std::vector<double> F(static_cast<std::size_t>(m));
  auto mismatches = [&] {
    double largest = 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (c.Kind[i] == 0) continue;
      TComplex sum = 0;
      for (int k = yStart[i]; k < yStart[i + 1]; ++k)
        sum += yVal[static_cast<std::size_t>(k)] * V[static_cast<std::size_t>(yCol[static_cast<std::size_t>(k)])];
      I[i] = sum;
      const TComplex mis = V[i] * std::conj(sum) - c.S[i];
      if (th[i] >= 0) {
        F[static_cast<std::size_t>(th[i])] = mis.real();
        largest = std::max(largest, std::fabs(mis.real()));
      }
      if (vm[i] >= 0) {
        F[static_cast<std::size_t>(vm[i])] = mis.imag();
        largest = std::max(largest, std::fabs(mis.imag()));
      }
    }
    return largest;
  };
  const TComplex j(0, 1);
  double largest = mismatches();
  while (r.Iterations < maxIterations && !(largest < tolerance)) {
    const auto f0 = ThreadSeconds();
    // dS/dVa(i,k) = -j V_i conj(Y_ik V_k), dS/dVm(i,k) = V_i conj(Y_ik V_k / |V_k|) off the
    // diagonal; on it j V_i conj(I_i - Y_ii V_i) and V_i conj(Y_ii V_i/|V_i|) + conj(I_i) V_i/|V_i|.
    for (std::size_t i = 0; i < N; ++i) {
      if (th[i] < 0) continue;
      for (int k = yStart[i]; k < yStart[i + 1]; ++k) {
        const auto e = static_cast<std::size_t>(k);
        const auto col = static_cast<std::size_t>(yCol[e]);
        const TComplex yv = yVal[e] * V[col];
        const TComplex vn = V[col] / std::abs(V[col]);
        TComplex dva;
        TComplex dvm;
        if (col == i) {
          dva = j * V[i] * std::conj(I[i] - yv);
          dvm = V[i] * std::conj(yVal[e] * vn) + std::conj(I[i]) * vn;
        } else {
          dva = -j * V[i] * std::conj(yv);
          dvm = V[i] * std::conj(yVal[e] * vn);
        }
        if (placePT[e] >= 0) jVal[static_cast<std::size_t>(placePT[e])] = dva.real();
        if (placePV[e] >= 0) jVal[static_cast<std::size_t>(placePV[e])] = dvm.real();
        if (placeQT[e] >= 0) jVal[static_cast<std::size_t>(placeQT[e])] = dva.imag();
        if (placeQV[e] >= 0) jVal[static_cast<std::size_t>(placeQV[e])] = dvm.imag();
      }
    }
    const auto f1 = ThreadSeconds();
    if (!numeric)
      numeric = klu_factor(jStart.data(), jCol.data(), jVal.data(), symbolic, &common);
    else
      klu_refactor(jStart.data(), jCol.data(), jVal.data(), symbolic, numeric, &common);
    const auto f2 = ThreadSeconds();
    if (!numeric) break;
    klu_tsolve(symbolic, numeric, m, 1, F.data(), &common);
    for (std::size_t i = 0; i < N; ++i) {
      if (th[i] < 0) continue;
      Va[i] -= F[static_cast<std::size_t>(th[i])];
      if (vm[i] >= 0) Vm[i] -= F[static_cast<std::size_t>(vm[i])];
      V[i] = std::polar(Vm[i], Va[i]);
    }
    ++r.Iterations;
    largest = mismatches();
      r.FillSeconds += seconds(f0, f1);
    r.FactorSeconds += seconds(f1, f2);
  }
  r.Converged = largest < tolerance;
  if (numeric) klu_free_numeric(&numeric, &common);
  klu_free_symbolic(&symbolic, &common);
  r.Vm = Vm;
  r.Va = Va;
  return r;
}

}  // namespace ky::bench
