/*
 * Gives a case a fresh voltage start and solves it in two stages. Magnitudes come from generator
 * set points or fixed values by voltage level, angles from one DC solve; a robust solution then
 * runs on temporarily eased branch and generator data. That data is put back before the ordinary
 * power flow, which decides the status returned. The order matters: the DC solve needs the
 * matrices built first, and the eased set points are read from the magnitudes already assigned.
 */
#include "analysis/sensitivity/BPAFlatStart.h"

#include <cmath>
#include <vector>

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "foundation/KyVector.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

std::size_t Slot(int i) { return static_cast<std::size_t>(i); }

bool IsSlack(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

bool HasAVRGen(const TBus& bus) {
  for (const TGen* gen : bus.Generators())
    if (gen->IsOnline(false) && gen->GetAVR()) return true;
  return false;
}

// The AC branches at each bus (index = table slot).
std::vector<std::vector<TTRLine*>> BranchesAtBuses(TPowerSystem& ps) {
  // One extra entry lets the table slot, which starts at 1, serve as the index. Open branches are
  // listed too, since the spread below crosses them.
  std::vector<std::vector<TTRLine*>> at(Slot(ps.BusCount()) + 1);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->GetFromBus() || !b->GetToBus()) continue;
    at[Slot(b->GetFromBus()->GetTableIndex())].push_back(b);
    at[Slot(b->GetToBus()->GetTableIndex())].push_back(b);
  }
  return at;
}

// The magnitude spreads depth first over chains of near-zero-impedance branches (open or
// closed), with an explicit stack: breaker chains can be long.
void SpreadVoltage(TBus* start, double magnitude, std::vector<char>& visited,
                   const std::vector<std::vector<TTRLine*>>& at) {
  std::vector<TBus*> stack{start};
  start->SetVoltPolar(magnitude, start->GetAngleRad());
  visited[Slot(start->GetTableIndex())] = 1;
  while (!stack.empty()) {
    TBus* bus = stack.back();
    stack.pop_back();
    for (TTRLine* b : at[Slot(bus->GetTableIndex())]) {
      TBus* far = b->GetOtherBus(bus);
      if (!far || visited[Slot(far->GetTableIndex())]) continue;
      // Both parts must be below the limit in absolute value, so a small negative reactance counts
      // as well: R 0 with X 0.0005 passes, R 0 with X 0.001 does not.
      if (!(std::fabs(b->GetR()) < 0.001 && std::fabs(b->GetX()) < 0.001)) continue;
      far->SetVoltPolar(magnitude, far->GetAngleRad());
      // Marked when pushed, not when popped, so a bus enters the stack at most once and meshed
      // breaker rings still end.
      visited[Slot(far->GetTableIndex())] = 1;
      stack.push_back(far);
    }
  }
}

// What the flat start changes for its robust solution, put back by Restore or at the end of
// the scope.
class TFlatStartChanges {
 public:
  struct TGenInfo {
    TGen* Gen;
    TBus* RegBus;
    float VoltSet;
  };
  struct TLineInfo {
    TTRLine* Branch;
    double R;
    double X;
  };
  ~TFlatStartChanges() { Restore(); }
  void Keep(TTRLine* b) { lines_.push_back({b, b->GetR(), b->GetX()}); }
  void Keep(TGen* g) { gens_.push_back({g, g->GetRegBus(), g->GetVoltSetpoint()}); }
  // Clearing the lists makes a second call do nothing, so the destructor can follow an explicit
  // Restore without overwriting later edits. The branches and generators kept must still exist at
  // that point.
  void Restore() {
    for (const TLineInfo& l : lines_) {
      l.Branch->SetR(l.R);
      l.Branch->SetX(l.X);
    }
    for (const TGenInfo& g : gens_) {
      g.Gen->SetRegBus(g.RegBus);
      g.Gen->SetVoltSetpoint(g.VoltSet);
    }
    lines_.clear();
    gens_.clear();
  }

 private:
  std::vector<TLineInfo> lines_;
  std::vector<TGenInfo> gens_;
};

// Angles from one DC solve with the branches' phase shifts and the slack angles.
void SetDCAngles(TPowerSystem& ps) {
  const int n = ps.BusCount();
  BuildDCBMatrix(ps, 1, true, 0);
  TSparMat& m = *ps.GetBPMatrix();
  if (!m.Order()) m.ComputeOrdering();
  // A failed factorisation leaves the angles as they were; the magnitudes already set remain.
  if (m.Factorize() < 0) return;
  m.Built = false;
  TKyDVector b = TKyDVector::CreateFilled(m.Dim());
  double* v = b.Data();
  // Vector entries count from 0 and table slots from 1, hence the i - 1 here and below.
  for (int i = 1; i <= n; ++i) {
    TBus* bus = ps.GetBus(i);
    // A slack row holds its own angle.
    if (IsSlack(bus)) v[i - 1] = bus->GetAngleRad();
  }
  for (TTRLine* br = ps.FirstBranch(); br; br = br->NextBranch()) {
    if (!br->IsEnergized()) continue;
    const double x = br->GetDCReactance();
    if (x == 0) continue;
    TBus* from = br->GetFromBus();
    TBus* to = br->GetToBus();
    const double phi = static_cast<double>(br->GetPhase()) * kDegToRad;
    // Each terminal gets its own share of the shift with opposite sign: with x 0.1 and a shift of
    // 0.5 rad the from entry changes by -5 and the to entry by +5. A slack neighbour's angle is
    // known, so its term goes to the right-hand side; slack rows are skipped to keep the angle set
    // above.
    for (TBus* bus : {from, to}) {
      if (IsSlack(bus)) continue;
      TBus* far = bus == from ? to : from;
      double& entry = v[bus->GetTableIndex() - 1];
      if (phi != 0) entry += bus == from ? -phi / x : phi / x;
      if (IsSlack(far)) entry -= far->GetAngleRad() / x;
    }
  }
  m.ForwardSubstitute(b);
  m.BackwardSubstitute(b);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = ps.GetBus(i);
    if (bus->IsConnected()) bus->SetVoltPolar(bus->GetVoltPU(), v[i - 1]);
  }
}

}  // namespace

// Three passes of falling priority share the visited marks, so a value once given is never
// replaced, even where a spread reached a bus with a set point of its own. First come buses with
// an online AVR generator that regulate themselves (a slack bus qualifies whatever it regulates),
// then the other buses with such a generator, then the rest. A connected bus of nominal voltage
// 230 without generators thus gets 1.0316, one of 500 gets 1.08, unless a near-zero branch brought
// it another value.
void ConstructFlatStartVoltages(TPowerSystem& ps) {
  const int n = ps.BusCount();
  const std::vector<std::vector<TTRLine*>> at = BranchesAtBuses(ps);
  std::vector<char> visited(Slot(n) + 1, 0);
  auto pass = [&](auto value) {
    for (int i = 1; i <= n; ++i) {
      TBus* bus = ps.GetBus(i);
      if (visited[Slot(i)] || !bus->IsConnected()) continue;
      double magnitude = 0;
      if (value(*bus, magnitude)) SpreadVoltage(bus, magnitude, visited, at);
    }
  };
  pass([](TBus& bus, double& v) {
    if (!HasAVRGen(bus)) return false;
    if (!IsSlack(&bus) && bus.GetRegulatedBus(true) != bus.GetRepresentativeBus()) return false;
    v = bus.GetGenVoltSetpoint();
    return true;
  });
  pass([](TBus& bus, double& v) {
    if (!HasAVRGen(bus)) return false;
    v = bus.GetNomVolt() >= 500.0F ? 1.06 : 1.0112;
    return true;
  });
  pass([](TBus& bus, double& v) {
    v = bus.GetNomVolt() >= 500.0F ? 1.08 : 1.0316;
    return true;
  });
}

int BPAFlatStart(TPowerSystem& ps, const std::function<void(bool toEdit)>& modeSwitch) {
  ps.FreeSolutionStructures(true, true);
  ps.DetermineIslands(true, true);
  ps.BuildYBus();
  ps.BuildJacobianStructure();
  ps.FreeSolutionMatrices(true, true);
  ps.BuildSolutionMatrices(true, true, false);
  ConstructFlatStartVoltages(ps);
  SetDCAngles(ps);

  TFlatStartChanges changes;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetR() > 0.2 * b->GetX()) {
      // The original values are recorded before the change. With X 0.1 and R 0.05, R is lowered to
      // 0.02 for the robust solution.
      changes.Keep(b);
      b->SetR(static_cast<float>(0.2 * b->GetX()));
    }
  for (TGen* gen : ps.Gens()) {
    TBus* bus = gen->GetBus();
    if (!bus) continue;
    changes.Keep(gen);
    gen->SetRegBus(bus->GetRepresentativeBus());
    // Each generator now holds its own bus at the magnitude just assigned, so the robust solution
    // starts with these set points already met.
    gen->SetVoltSetpoint(static_cast<float>(bus->GetVoltPU()));
  }
  bool changed = false;
  RobustSolutionProcess(ps, changed, false, true, KyCallerGeneral);
  ps.FreeSolutionStructures(true, true);
  if (modeSwitch) modeSwitch(true);
  // The restore must precede the final solve, so that the result belongs to the real data; the
  // callback, when given, brackets it with a switch to edit mode and back.
  changes.Restore();
  if (modeSwitch) modeSwitch(false);
  SolvePowerFlow(ps);
  return ps.GetSolutionStatus();
}

}  // namespace ky
