// What the contingency benchmarks share: the case of a size (case_ACTIVSg2000 of tests/data,
// case_ACTIVSg10k of the shared data) read, solved and given one outage per closed branch,
// and the yardstick of their per-contingency times, the bare Newton-Raphson of
// BareKLUNewton.h solving the same case from a flat start.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/BareKLUNewton.h"

namespace ky::bench {

inline std::string ContingencyCaseFile(int buses) {
  if (buses == 2383) return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case2383wp_v33.raw";
  if (buses == 2000) return std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case_ACTIVSg2000_v33.raw";
  return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw";
}

struct TContingencyCase {
  std::unique_ptr<TOPFSystem> Case;
  TBareCase Base;
};

// The solved case with one outage per closed branch (the first Limit of them when Limit is
// above 0), made once per size and limit; null when the file cannot be read.
inline TContingencyCase* PreparedContingencyCase(int buses, int limit) {
  static std::map<std::pair<int, int>, TContingencyCase> cache;
  TContingencyCase& p = cache[{buses, limit}];
  if (!p.Case) {
    RegisterContingencyEngine();
    auto ps = std::make_unique<TOPFSystem>("N-1");
    int warnings = 0;
    std::string error;
    if (!ReadPTIRawCaseFile(ContingencyCaseFile(buses), nullptr, 0, *ps, nullptr, warnings, error)) return nullptr;
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, *ps, changed, false, KyCallerGeneral, false, false, -1);
    int n = 0;
    for (TTRLine* b = ps->FirstBranch(); b && (limit <= 0 || n < limit); b = b->NextBranch())
      if (b->IsClosed()) ps->CTGSet().AddBranchOutage("Out" + std::to_string(++n), *b);
    p.Base = ExtractBareCase(*ps);
    p.Case = std::move(ps);
  }
  return &p;
}

// The case as its file gives it, unsolved: the base a bare solver takes from a file that holds a
// solution. A PV bus whose units' reactive output in the file lies within VarTolerance (per unit)
// of their summed limit, or beyond it, is PQ at that limit (the file's units left at their
// limits); the others keep their set points. Outages come as the branches of Solved, the same
// file read and solved, and are given back in Lines as the branches at the same places of the
// file's case. Null when the file cannot be read.
struct TFileBase {
  std::unique_ptr<TOPFSystem> Case;
  TBareCase Base;
  std::vector<const TTRLine*> Lines;
};
inline std::unique_ptr<TFileBase> FileBaseOf(int buses, TPowerSystem& solved, const std::vector<const TTRLine*>& outages,
                                             double varTolerance) {
  auto out = std::make_unique<TFileBase>();
  out->Case = std::make_unique<TOPFSystem>("file base");
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(ContingencyCaseFile(buses), nullptr, 0, *out->Case, nullptr, warnings, error)) return nullptr;
  TBareCase& c = out->Base;
  c = ExtractBareCase(*out->Case);
  for (int i = 1; i <= out->Case->BusCount(); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (c.Kind[k] != 2) continue;
    const double qg = out->Case->GetBus(i)->GetGenMvar(false);
    const double limit = qg >= c.QMax[k] - varTolerance ? c.QMax[k] : qg <= c.QMin[k] + varTolerance ? c.QMin[k] : qg;
    if (limit == qg && qg < c.QMax[k] && qg > c.QMin[k]) continue;
    c.Kind[k] = 1;
    c.S[k] = TComplex(c.S[k].real(), limit + out->Case->GetBus(i)->GetGenMvar(true) - qg - c.QLoad[k]);
  }
  std::map<const TTRLine*, const TTRLine*> same;
  for (TTRLine *a = solved.FirstBranch(), *b = out->Case->FirstBranch(); a && b; a = a->NextBranch(), b = b->NextBranch())
    same[a] = b;
  for (const TTRLine* line : outages) out->Lines.push_back(line && same.count(line) ? same[line] : nullptr);
  return out;
}

// The branch each contingency opens when it opens exactly one (null otherwise), in list order.
inline std::vector<const TTRLine*> SingleBranchOutages(const TCTGSet& set) {
  std::vector<const TTRLine*> out;
  for (const auto& r : set.Records()) {
    const TTRLine* line = nullptr;
    const TCTGElementList& actions = r->Actions();
    if (actions.Count() == 1 && actions.Items(0)->ObjectKind == ctg_kind::Branch &&
        actions.Items(0)->Action == ctg_action::Open)
      line = dynamic_cast<const TTRLine*>(actions.Items(0)->TheObject);
    out.push_back(line);
  }
  return out;
}

// Reactive limits, interchange and every control off, as the bare solver.
inline void ControlsOff(TTesSolutionDefaults& o) {
  o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.DisableGenMVRCheck = true;
}

// The bare solver's solve of the case from a flat start (its thread's processor time); when
// flat angles do not solve, flat magnitudes with the case's angles (FlatAngles false).
struct TFlatStart {
  double Ms = 0;
  int Iterations = 0;
  bool Converged = false;
  bool FlatAngles = true;
};

inline TFlatStart SolveFromFlatStart(const TBareCase& base) {
  TFlatStart out;
  for (const bool angles : {true, false}) {
    const TBareCase start = FlatStartOf(base, angles);
    const double t0 = ThreadSeconds();
    const TBareResult flat = SolveBareKLUNewton(start, 1e-8, 20);
    out.Ms = (ThreadSeconds() - t0) * 1000;
    out.Iterations = flat.Iterations;
    out.Converged = flat.Converged;
    out.FlatAngles = angles;
    if (flat.Converged) break;
  }
  return out;
}

}  // namespace ky::bench
