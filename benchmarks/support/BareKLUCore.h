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
//
// The analysis orders either the Jacobian itself (KLU's own AMD on the matrix of the
// unknowns) or the Y-bus graph (AMD on the buses, each bus's angle and magnitude then taken
// together in that order), as the fastest such solvers do: half the graph to order, and the
// two unknowns of a bus eliminated side by side.
//
// Plain C++ and SuiteSparse alone, so that the plain bare program (BareSolverMain.cpp) and the
// benchmarks that hold the case share one solver; BareKLUNewton.h reads the bare case out of a
// case of the program.
#pragma once

#include <amd.h>
#include <klu.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace ky::bench {

// The calling thread's processor time in seconds.
inline double BareThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using TComplex = std::complex<double>;

struct TBareCase {
  // Bus kinds by position 0..n-1: 0 out of service, 1 PQ, 2 PV, 3 slack.
  std::vector<std::int8_t> Kind;
  std::vector<double> Vm;
  std::vector<double> Va;
  // Generation minus load, per unit.
  std::vector<TComplex> S;
  std::vector<TComplex> Shunt;
  // The voltage-holding units' reactive limits summed by bus, and the bus's load Mvar (per
  // unit): a PV bus's units give its computed injection plus that load.
  std::vector<double> QMax;
  std::vector<double> QMin;
  std::vector<double> QLoad;
  struct TBranch {
    int From;
    int To;
    TComplex Yff;
    TComplex Yft;
    TComplex Ytf;
    TComplex Ytt;
    // The program's branch the bare branch stands for (BareKLUNewton.h), else null.
    const void* Line = nullptr;
  };
  std::vector<TBranch> Branches;
  int Size() const { return static_cast<int>(Kind.size()); }
};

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

// The Y-bus in compressed rows, each row sorted, parallel branches summed.
struct TBareYBus {
  std::vector<int> Start;
  std::vector<int> Col;
  std::vector<TComplex> Val;
  // The place of (row, col); -1 when the pattern has none.
  int Find(int row, int col) const {
    const auto first = Col.begin() + Start[static_cast<std::size_t>(row)];
    const auto last = Col.begin() + Start[static_cast<std::size_t>(row) + 1];
    const auto it = std::lower_bound(first, last, col);
    return it != last && *it == col ? static_cast<int>(it - Col.begin()) : -1;
  }
};

inline TBareYBus BuildBareYBus(const TBareCase& c) {
  const int n = c.Size();
  const auto N = static_cast<std::size_t>(n);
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
  TBareYBus y;
  y.Start.assign(N + 1, 0);
  y.Col.reserve(raw.size());
  y.Val.reserve(raw.size());
  for (std::size_t i = 0; i < N; ++i) {
    auto first = raw.begin() + rowStart[i];
    auto last = raw.begin() + fillAt[i];
    std::sort(first, last, [](const auto& x, const auto& z) { return x.first < z.first; });
    for (auto it = first; it != last; ++it) {
      if (static_cast<int>(y.Col.size()) > y.Start[i] && y.Col.back() == it->first) {
        y.Val.back() += it->second;
        continue;
      }
      y.Col.push_back(it->first);
      y.Val.push_back(it->second);
    }
    y.Start[i + 1] = static_cast<int>(y.Col.size());
  }
  return y;
}

// How the analysis orders the Jacobian: KLU's AMD on the Jacobian, or AMD on the Y-bus graph
// with each bus's unknowns together.
enum class TBareOrdering { Jacobian, BusGraph };

// AMD on the Y-bus graph of the buses that have unknowns (Th at or above 0), expanded to the
// unknowns: each bus's angle, then its magnitude when it has one. Empty when AMD fails.
inline std::vector<int> BusGraphOrdering(const TBareYBus& y, const std::vector<int>& th, const std::vector<int>& vmx,
                                         int m) {
  const auto N = th.size();
  std::vector<int> local(N, -1);
  std::vector<int> busOf;
  for (std::size_t i = 0; i < N; ++i)
    if (th[i] >= 0) {
      local[i] = static_cast<int>(busOf.size());
      busOf.push_back(static_cast<int>(i));
    }
  const int nb = static_cast<int>(busOf.size());
  std::vector<int> ap(static_cast<std::size_t>(nb) + 1, 0);
  std::vector<int> ai;
  ai.reserve(y.Col.size());
  for (int b = 0; b < nb; ++b) {
    const auto i = static_cast<std::size_t>(busOf[static_cast<std::size_t>(b)]);
    for (int k = y.Start[i]; k < y.Start[i + 1]; ++k)
      if (const int c = local[static_cast<std::size_t>(y.Col[static_cast<std::size_t>(k)])]; c >= 0) ai.push_back(c);
    ap[static_cast<std::size_t>(b) + 1] = static_cast<int>(ai.size());
  }
  std::vector<int> order(static_cast<std::size_t>(nb));
  if (amd_order(nb, ap.data(), ai.data(), order.data(), nullptr, nullptr) < AMD_OK) return {};
  std::vector<int> p;
  p.reserve(static_cast<std::size_t>(m));
  for (const int b : order) {
    const auto i = static_cast<std::size_t>(busOf[static_cast<std::size_t>(b)]);
    p.push_back(th[i]);
    if (vmx[i] >= 0) p.push_back(vmx[i]);
  }
  return p;
}

// The Jacobian's pattern for a set of bus kinds on a Y-bus pattern: the unknowns (the angles of
// the PV and PQ buses, then the magnitudes of the PQ buses), the rows with the place of every
// value, and its symbolic analysis.
struct TBareJacobian {
  std::vector<std::int8_t> Kind;
  std::vector<int> Th, Vmx;
  int M = 0;
  std::vector<int> PlacePT, PlacePV, PlaceQT, PlaceQV;
  std::vector<int> Start, Col;
  klu_common Common{};
  klu_symbolic* Symbolic = nullptr;
  // A factorisation kept for the next solve: refactored there with its pivots (factored
  // afresh when its estimated condition turns poor).
  klu_numeric* Numeric = nullptr;
  bool KeepNumeric = false;
  TBareJacobian() = default;
  TBareJacobian(const TBareJacobian&) = delete;
  TBareJacobian& operator=(const TBareJacobian&) = delete;
  ~TBareJacobian() {
    if (Numeric) klu_free_numeric(&Numeric, &Common);
    if (Symbolic) klu_free_symbolic(&Symbolic, &Common);
  }
  void Build(const std::vector<std::int8_t>& kind, const TBareYBus& y, TBareOrdering ordering = TBareOrdering::Jacobian) {
    if (Numeric) klu_free_numeric(&Numeric, &Common);
    if (Symbolic) klu_free_symbolic(&Symbolic, &Common);
    Kind = kind;
    const auto N = kind.size();
    const int n = static_cast<int>(N);
    Th.assign(N, -1);
    Vmx.assign(N, -1);
    M = 0;
    for (int i = 0; i < n; ++i)
      if (kind[static_cast<std::size_t>(i)] == 1 || kind[static_cast<std::size_t>(i)] == 2) Th[static_cast<std::size_t>(i)] = M++;
    for (int i = 0; i < n; ++i)
      if (kind[static_cast<std::size_t>(i)] == 1) Vmx[static_cast<std::size_t>(i)] = M++;
    const std::size_t entries = y.Col.size();
    PlacePT.assign(entries, -1);
    PlacePV.assign(entries, -1);
    PlaceQT.assign(entries, -1);
    PlaceQV.assign(entries, -1);
    Start.assign(static_cast<std::size_t>(M) + 1, 0);
    Col.clear();
    Col.reserve(entries * 4);
    auto rowOf = [&](int eq, int bus, std::vector<int>& placeT, std::vector<int>& placeV) {
      Start[static_cast<std::size_t>(eq)] = static_cast<int>(Col.size());
      for (int k = y.Start[static_cast<std::size_t>(bus)]; k < y.Start[static_cast<std::size_t>(bus) + 1]; ++k)
        if (const int x = Th[static_cast<std::size_t>(y.Col[static_cast<std::size_t>(k)])]; x >= 0) {
          placeT[static_cast<std::size_t>(k)] = static_cast<int>(Col.size());
          Col.push_back(x);
        }
      for (int k = y.Start[static_cast<std::size_t>(bus)]; k < y.Start[static_cast<std::size_t>(bus) + 1]; ++k)
        if (const int x = Vmx[static_cast<std::size_t>(y.Col[static_cast<std::size_t>(k)])]; x >= 0) {
          placeV[static_cast<std::size_t>(k)] = static_cast<int>(Col.size());
          Col.push_back(x);
        }
    };
    for (int i = 0; i < n; ++i)
      if (const int eq = Th[static_cast<std::size_t>(i)]; eq >= 0) rowOf(eq, i, PlacePT, PlacePV);
    for (int i = 0; i < n; ++i)
      if (const int eq = Vmx[static_cast<std::size_t>(i)]; eq >= 0) rowOf(eq, i, PlaceQT, PlaceQV);
    Start[static_cast<std::size_t>(M)] = static_cast<int>(Col.size());
    klu_defaults(&Common);
    if (ordering == TBareOrdering::BusGraph)
      if (std::vector<int> p = BusGraphOrdering(y, Th, Vmx, M); static_cast<int>(p.size()) == M) {
        Symbolic = klu_analyze_given(M, Start.data(), Col.data(), p.data(), p.data(), &Common);
        return;
      }
    Symbolic = klu_analyze(M, Start.data(), Col.data(), &Common);
  }
};

// Newton-Raphson on the Y-bus from Vm and Va (updated in place) with the bus kinds and
// injections given: the Jacobian's pattern and its analysis (those Kept holds when it was
// made for the same kinds, else made here), and per iteration the mismatches, the values
// written into the fixed pattern, a numeric factorisation (the first) or refactorisation (the
// others) and one solve. I receives the buses' injected currents at the last point.
inline void SolveBareNewtonOnYBus(const std::vector<std::int8_t>& kind, const std::vector<TComplex>& S,
                                  const TBareYBus& y, std::vector<double>& Vm, std::vector<double>& Va,
                                  double tolerance, int maxIterations, TBareResult& r,
                                  std::vector<TComplex>& I, TBareJacobian* kept = nullptr,
                                  TBareOrdering ordering = TBareOrdering::Jacobian) {
  auto seconds = [](double a, double b) { return b - a; };
  const auto N = kind.size();
  const auto& yStart = y.Start;
  const auto& yCol = y.Col;
  const auto& yVal = y.Val;
  const auto t1 = BareThreadSeconds();
  TBareJacobian own;
  TBareJacobian& jac = kept && kept->Symbolic && kept->Kind == kind ? *kept : own;
  if (&jac == &own) own.Build(kind, y, ordering);
  const auto& th = jac.Th;
  const auto& vm = jac.Vmx;
  const int m = jac.M;
  const auto& placePT = jac.PlacePT;
  const auto& placePV = jac.PlacePV;
  const auto& placeQT = jac.PlaceQT;
  const auto& placeQV = jac.PlaceQV;
  std::vector<int>& jStart = jac.Start;
  std::vector<int>& jCol = jac.Col;
  std::vector<double> jVal(jCol.size(), 0.0);
  klu_common& common = jac.Common;
  klu_symbolic* symbolic = jac.Symbolic;
  klu_numeric* numeric = jac.Numeric;
  jac.Numeric = nullptr;
  const auto t2 = BareThreadSeconds();
  r.AnalyseSeconds += seconds(t1, t2);

  std::vector<TComplex> V(N);
  I.assign(N, 0.0);
  for (std::size_t i = 0; i < N; ++i) V[i] = std::polar(Vm[i], Va[i]);
  std::vector<double> F(static_cast<std::size_t>(m));
  auto mismatches = [&] {
    double largest = 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (kind[i] == 0) continue;
      TComplex sum = 0;
      for (int k = yStart[i]; k < yStart[i + 1]; ++k)
        sum += yVal[static_cast<std::size_t>(k)] * V[static_cast<std::size_t>(yCol[static_cast<std::size_t>(k)])];
      I[i] = sum;
      const TComplex mis = V[i] * std::conj(sum) - S[i];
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
  int iterations = 0;
  while (iterations < maxIterations && !(largest < tolerance)) {
    const auto f0 = BareThreadSeconds();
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
    const auto f1 = BareThreadSeconds();
    if (numeric) {
      klu_refactor(jStart.data(), jCol.data(), jVal.data(), symbolic, numeric, &common);
      if (common.status != KLU_OK)
        klu_free_numeric(&numeric, &common);
    }
    if (!numeric) numeric = klu_factor(jStart.data(), jCol.data(), jVal.data(), symbolic, &common);
    const auto f2 = BareThreadSeconds();
    if (!numeric) break;
    klu_tsolve(symbolic, numeric, m, 1, F.data(), &common);
    for (std::size_t i = 0; i < N; ++i) {
      if (th[i] < 0) continue;
      Va[i] -= F[static_cast<std::size_t>(th[i])];
      if (vm[i] >= 0) Vm[i] -= F[static_cast<std::size_t>(vm[i])];
      V[i] = std::polar(Vm[i], Va[i]);
    }
    ++iterations;
    largest = mismatches();
    r.FillSeconds += seconds(f0, f1);
    r.FactorSeconds += seconds(f1, f2);
  }
  r.Iterations += iterations;
  r.Converged = largest < tolerance;
  if (numeric && jac.KeepNumeric && &jac != &own)
    jac.Numeric = numeric;
  else if (numeric)
    klu_free_numeric(&numeric, &common);
}

// Solves from the case's voltages to Tolerance on the largest mismatch (per unit); the
// parts are timed in the thread's processor time.
inline TBareResult SolveBareKLUNewton(const TBareCase& c, double tolerance, int maxIterations,
                                      TBareOrdering ordering = TBareOrdering::Jacobian) {
  TBareResult r;
  const auto t0 = BareThreadSeconds();
  const TBareYBus y = BuildBareYBus(c);
  r.YBusSeconds = BareThreadSeconds() - t0;
  r.Vm = c.Vm;
  r.Va = c.Va;
  std::vector<TComplex> I;
  SolveBareNewtonOnYBus(c.Kind, c.S, y, r.Vm, r.Va, tolerance, maxIterations, r, I, nullptr, ordering);
  return r;
}

// ---- The warm-start N-1 ----
//
// The base case is first solved from where it stands with the limit rule below (from a solved
// case one iteration, no switch). Each outage starts from that base: its voltages, and its bus
// kinds with the buses whose voltage-holding units the base left at a reactive limit already PQ
// at it. The
// outage's branch stamp comes off the base Y-bus values (the pattern stays), the Newton runs,
// and the reactive limits are enforced in passes: every PV bus whose units' reactive output
// lies more than a tolerance outside their summed limits becomes PQ at the violated limit, all at once, and the
// case is solved again from where it stands, until no PV bus violates (a PQ bus stays PQ).
// Outages whose branch is a bridge of the base network island part of it and are skipped
// and counted, as are those that open no branch of the bare case.

// The branches of the bare case whose loss splits the network (bridges of the multigraph:
// parallel branches are no bridges).
inline std::vector<bool> BareBridges(const TBareCase& c) {
  const auto N = static_cast<std::size_t>(c.Size());
  std::vector<int> adjStart(N + 1, 0);
  for (const auto& b : c.Branches) {
    ++adjStart[static_cast<std::size_t>(b.From) + 1];
    ++adjStart[static_cast<std::size_t>(b.To) + 1];
  }
  for (std::size_t i = 0; i < N; ++i) adjStart[i + 1] += adjStart[i];
  std::vector<std::pair<int, int>> adj(static_cast<std::size_t>(adjStart[N]));  // (bus, branch)
  std::vector<int> at(adjStart.begin(), adjStart.end() - 1);
  for (std::size_t e = 0; e < c.Branches.size(); ++e) {
    const auto& b = c.Branches[e];
    adj[static_cast<std::size_t>(at[static_cast<std::size_t>(b.From)]++)] = {b.To, static_cast<int>(e)};
    adj[static_cast<std::size_t>(at[static_cast<std::size_t>(b.To)]++)] = {b.From, static_cast<int>(e)};
  }
  std::vector<bool> bridge(c.Branches.size(), false);
  std::vector<int> order(N, -1), low(N, 0);
  int counter = 0;
  // Iterative depth-first search: (bus, branch it was entered by, next adjacency place).
  struct TFrame {
    int Bus;
    int Via;
    int Next;
  };
  std::vector<TFrame> stack;
  for (std::size_t root = 0; root < N; ++root) {
    if (order[root] >= 0 || c.Kind[root] == 0) continue;
    order[root] = low[root] = counter++;
    stack.push_back({static_cast<int>(root), -1, adjStart[root]});
    while (!stack.empty()) {
      TFrame& f = stack.back();
      const auto u = static_cast<std::size_t>(f.Bus);
      if (f.Next < adjStart[u + 1]) {
        const auto [w, e] = adj[static_cast<std::size_t>(f.Next++)];
        if (e == f.Via) continue;
        const auto W = static_cast<std::size_t>(w);
        if (order[W] < 0) {
          order[W] = low[W] = counter++;
          stack.push_back({w, e, adjStart[W]});
        } else {
          low[u] = std::min(low[u], order[W]);
        }
        continue;
      }
      const int via = f.Via;
      stack.pop_back();
      if (stack.empty()) break;
      const auto p = static_cast<std::size_t>(stack.back().Bus);
      low[p] = std::min(low[p], low[u]);
      if (low[u] > order[p]) bridge[static_cast<std::size_t>(via)] = true;
    }
  }
  return bridge;
}

struct TBareN1Outcome {
  int Solved = 0;     // outages solved (converged or not)
  int Converged = 0;
  int Islanding = 0;  // skipped: the branch is a bridge
  int NotInCase = 0;  // skipped: no branch of the bare case
  int Iterations = 0;
  int LimitPasses = 0;   // passes after the first that switched a bus
  int BusesSwitched = 0;
  // The base case solved from its own solution with the limit rule: its iterations, passes after
  // the first and buses switched.
  int BaseIterations = 0;
  int BasePasses = 0;
  int BaseSwitched = 0;
  bool BaseConverged = false;
  // Processor time (ms, all solved outages) of the Jacobian fills, the factorisations and the
  // patterns with their analyses.
  double FillMs = 0;
  double FactorMs = 0;
  double AnalyseMs = 0;
  std::vector<double> Ms;  // each solved outage's processor time
  double MeanMs() const {
    double s = 0;
    for (double x : Ms) s += x;
    return Ms.empty() ? 0 : s / static_cast<double>(Ms.size());
  }
  double MedianMs() const {
    if (Ms.empty()) return 0;
    std::vector<double> v = Ms;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
};

// The Newton from Vm and Va (updated in place), then the units' reactive limits in passes: every
// PV bus whose units' reactive output lies more than VarTolerance (per unit) outside their summed
// limits becomes PQ at the violated limit, all at once, and the case is solved again from where it
// stands, until no PV bus violates (a PQ bus stays PQ) or a solve fails. Returns the passes after
// the first that switched a bus; Switched counts the buses.
inline int SolveBareWithVarLimits(const TBareCase& c, std::vector<std::int8_t>& kind, std::vector<TComplex>& S,
                                  const TBareYBus& y, std::vector<double>& Vm, std::vector<double>& Va,
                                  double tolerance, int maxIterations, double varTolerance, TBareResult& r,
                                  std::vector<TComplex>& I, TBareJacobian* kept, int& switchedTotal,
                                  TBareOrdering ordering = TBareOrdering::Jacobian) {
  int passes = 0;
  for (;;) {
    SolveBareNewtonOnYBus(kind, S, y, Vm, Va, tolerance, maxIterations, r, I, kept, ordering);
    if (!r.Converged) return passes;
    int switched = 0;
    for (std::size_t i = 0; i < kind.size(); ++i) {
      if (kind[i] != 2) continue;
      const double qg = (std::polar(Vm[i], Va[i]) * std::conj(I[i])).imag() + c.QLoad[i];
      const double limit = qg > c.QMax[i] + varTolerance   ? c.QMax[i]
                           : qg < c.QMin[i] - varTolerance ? c.QMin[i]
                                                           : qg;
      if (limit == qg) continue;
      kind[i] = 1;
      S[i] = TComplex(S[i].real(), limit - c.QLoad[i]);
      ++switched;
    }
    if (switched == 0) return passes;
    switchedTotal += switched;
    ++passes;
  }
}

// The warm-start N-1 of the outages (the branch of the bare case each opens, -1 none) on the base case: the base solved
// first from where it stands with the same limit rule, its kinds, injections and voltages the
// start of every outage.
inline TBareN1Outcome SolveBareWarmStartN1(const TBareCase& given, const std::vector<int>& branchOf,
                                           double tolerance, int maxIterations, double varTolerance,
                                           TBareOrdering ordering = TBareOrdering::Jacobian) {
  TBareN1Outcome out;
  TBareCase base = given;
  const TBareYBus baseY = BuildBareYBus(base);
  const std::vector<bool> bridge = BareBridges(base);
  TBareYBus y = baseY;
  std::vector<TComplex> I;
  {
    TBareResult r;
    out.BasePasses = SolveBareWithVarLimits(base, base.Kind, base.S, y, base.Vm, base.Va, tolerance, maxIterations,
                                            varTolerance, r, I, nullptr, out.BaseSwitched, ordering);
    out.BaseIterations = r.Iterations;
    out.BaseConverged = r.Converged;
  }
  // The base kinds' Jacobian pattern and analysis serve every outage's first pass (the
  // outage's branch leaves zeros in its places); a pass after a switch makes its own.
  TBareJacobian baseJacobian;
  baseJacobian.Build(base.Kind, baseY, ordering);
  baseJacobian.KeepNumeric = true;
  {
    std::vector<double> Vm = base.Vm;
    std::vector<double> Va = base.Va;
    TBareResult r;
    SolveBareNewtonOnYBus(base.Kind, base.S, y, Vm, Va, tolerance, maxIterations, r, I, &baseJacobian);
  }
  for (const int e : branchOf) {
    if (e < 0) {
      ++out.NotInCase;
      continue;
    }
    if (bridge[static_cast<std::size_t>(e)]) {
      ++out.Islanding;
      continue;
    }
    const double t0 = BareThreadSeconds();
    const auto& b = base.Branches[static_cast<std::size_t>(e)];
    const int ff = y.Find(b.From, b.From), ft = y.Find(b.From, b.To), tt = y.Find(b.To, b.To),
              tf = y.Find(b.To, b.From);
    y.Val[static_cast<std::size_t>(ff)] -= b.Yff;
    y.Val[static_cast<std::size_t>(ft)] -= b.Yft;
    y.Val[static_cast<std::size_t>(tt)] -= b.Ytt;
    y.Val[static_cast<std::size_t>(tf)] -= b.Ytf;
    std::vector<std::int8_t> kind = base.Kind;
    std::vector<TComplex> S = base.S;
    std::vector<double> Vm = base.Vm;
    std::vector<double> Va = base.Va;
    TBareResult r;
    out.LimitPasses += SolveBareWithVarLimits(base, kind, S, y, Vm, Va, tolerance, maxIterations, varTolerance, r, I,
                                              &baseJacobian, out.BusesSwitched, ordering);
    out.Ms.push_back((BareThreadSeconds() - t0) * 1000);
    ++out.Solved;
    out.Converged += r.Converged ? 1 : 0;
    out.Iterations += r.Iterations;
    out.FillMs += r.FillSeconds * 1000;
    out.FactorMs += r.FactorSeconds * 1000;
    out.AnalyseMs += r.AnalyseSeconds * 1000;
    // The base values back for the next outage.
    y.Val[static_cast<std::size_t>(ff)] = baseY.Val[static_cast<std::size_t>(ff)];
    y.Val[static_cast<std::size_t>(ft)] = baseY.Val[static_cast<std::size_t>(ft)];
    y.Val[static_cast<std::size_t>(tt)] = baseY.Val[static_cast<std::size_t>(tt)];
    y.Val[static_cast<std::size_t>(tf)] = baseY.Val[static_cast<std::size_t>(tf)];
  }
  return out;
}

}  // namespace ky::bench
