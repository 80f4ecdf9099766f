// The bare polar Newton-Raphson on SuiteSparse KLU of the power-flow benchmarks (the solver is
// BareKLUCore.h) with the case read out of a case of the program: the bare case of its buses,
// units and branches, and the solved base of a warm-start N-1.
#pragma once

#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolveProfile.h"
#include "support/BareKLUCore.h"

namespace ky::bench {

// Which units hold a voltage in the bare case: those that do as the case stands (AsMarked:
// a unit marked at a reactive limit holds its output), or those that will once a power flow
// starts (AsTheSolveStarts), by the two rules of the solve's start:
// - with the reactive limits unchecked (DisableGenMVRCheck) every unit's at-limit mark is
//   cleared, so a unit the case holds at a limit holds its voltage again;
// - a bus whose voltage-holding units have no reactive range between them (their summed
//   limits within kNoVarRange) holds no voltage: the solve puts those units at their upper
//   limits and the bus is PQ, whether the limits are checked or not.
// A case read from a file marks its units at a limit, and those with equal limits, so only the
// second form solves the problem a first solve after the open solves.
enum class TBareUnits { AsMarked, AsTheSolveStarts };
inline constexpr double kNoVarRange = 1e-4;  // per unit

// The case: energised buses, their constant-power injections, voltage-holding units' set
// points at PV and slack buses, every branch that is not open. With AsTheSolveStarts the
// at-limit marks are cleared while the case is read (when the solve would clear them), then
// put back.
inline TBareCase ExtractBareCase(TPowerSystem& ps, TBareUnits units = TBareUnits::AsMarked) {
  const bool solveRules = units == TBareUnits::AsTheSolveStarts;
  std::vector<TGen*> marked;
  if (solveRules && TTesSolutionOptions::getDisableGenMVRCheck())
    for (TGen* gen : ps.Gens())
      if (gen->GetAtVarLimit()) {
        marked.push_back(gen);
        gen->SetAtVarLimit(false);
      }
  TBareCase c;
  const int n = ps.BusCount();
  c.Kind.assign(static_cast<std::size_t>(n), 0);
  c.Vm.assign(static_cast<std::size_t>(n), 1.0);
  c.Va.assign(static_cast<std::size_t>(n), 0.0);
  c.S.assign(static_cast<std::size_t>(n), 0.0);
  c.Shunt.assign(static_cast<std::size_t>(n), 0.0);
  c.QMax.assign(static_cast<std::size_t>(n), 0.0);
  c.QMin.assign(static_cast<std::size_t>(n), 0.0);
  c.QLoad.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps.GetBus(i);
    const auto k = static_cast<std::size_t>(i - 1);
    c.Vm[k] = bus->GetVoltPU();
    c.Va[k] = bus->GetAngleRad();
    if (!bus->IsConnected()) continue;
    bus->GetGenVarRange(c.QMax[k], c.QMin[k]);
    const bool noRange = solveRules && std::fabs(c.QMax[k] - c.QMin[k]) < kNoVarRange;
    const bool holds = bus->GetRegulatingGen() != nullptr && !noRange;
    if (bus->GetBusType() == KyBusTypeSlack)
      c.Kind[k] = 3;
    else
      c.Kind[k] = bus->GetBusType() == KyBusTypeGenerator && holds ? 2 : 1;
    if (c.Kind[k] >= 2) c.Vm[k] = bus->GetGenVoltSetpoint();
    // A PQ bus's units give their output; those without a reactive range their upper limit.
    double qg = 0;
    if (c.Kind[k] == 1)
      for (const TGen* gen : bus->Generators())
        if (gen->IsOnline(false)) qg += noRange && gen->GetAVR() ? gen->GetMvarMax() : gen->GetMvar();
    c.S[k] = TComplex(bus->GetGenMW() - bus->GetLoadMW(false), qg - bus->GetLoadMvar(false));
    c.Shunt[k] = TComplex(bus->GetTotalShuntG(), bus->GetTotalShuntB());
    c.QLoad[k] = bus->GetLoadMvar(false);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (b->IsOpen()) continue;
    const int f = b->GetFromBus()->GetTableIndex() - 1;
    const int t = b->GetToBus()->GetTableIndex() - 1;
    if (f == t || c.Kind[static_cast<std::size_t>(f)] == 0 || c.Kind[static_cast<std::size_t>(t)] == 0) continue;
    const TTRLine::TPiModelTerms terms = b->GetPiModelTerms(b->GetStatusByte());
    c.Branches.push_back({f, t, {terms.Gff, terms.Bff}, {terms.Gft, terms.Bft}, {terms.Gtf, terms.Btf},
                          {terms.Gtt, terms.Btt}, b});
  }
  for (TGen* gen : marked) gen->SetAtVarLimit(true);
  return c;
}

// The base solution's bus kinds and voltages: a PV bus holds the magnitude the base solution
// gave it (a unit may regulate a bus other than its own), and one whose voltage-holding units'
// output lies within VarTolerance (per unit) of their summed reactive limit, or beyond it, is
// PQ at that output: the solution that made the base converged to a tolerance, and leaves
// units that far past a limit.
inline TBareCase SolvedBaseOf(TPowerSystem& ps, double varTolerance) {
  TBareCase c = ExtractBareCase(ps);
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (c.Kind[k] != 2) continue;
    const TBus* bus = ps.GetBus(i);
    c.Vm[k] = bus->GetVoltPU();
    const double qg = bus->GetGenMvar(false);
    if (qg < c.QMax[k] - varTolerance && qg > c.QMin[k] + varTolerance) continue;
    c.Kind[k] = 1;
    c.S[k] = TComplex(c.S[k].real(), bus->GetGenMvar(true) - c.QLoad[k]);
  }
  return c;
}

// The bare branch each of the program's branches became (-1 none).
inline std::vector<int> BareBranchesOf(const TBareCase& c, const std::vector<const TTRLine*>& lines) {
  std::vector<int> branchOf;
  for (const TTRLine* line : lines) {
    int found = -1;
    for (std::size_t e = 0; e < c.Branches.size() && found < 0; ++e)
      if (c.Branches[e].Line == line) found = static_cast<int>(e);
    branchOf.push_back(found);
  }
  return branchOf;
}

// The warm-start N-1 of the outages (the branches each opens) on the base case read out of the
// program's case (the bare branch each branch became; an outage of none is counted apart).
inline TBareN1Outcome SolveBareWarmStartN1(const TBareCase& given, const std::vector<const TTRLine*>& outages,
                                           double tolerance, int maxIterations, double varTolerance,
                                           TBareOrdering ordering = TBareOrdering::Jacobian) {
  return SolveBareWarmStartN1(given, BareBranchesOf(given, outages), tolerance, maxIterations, varTolerance, ordering);
}

}  // namespace ky::bench
