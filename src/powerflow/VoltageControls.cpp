/*
 * Checks generator var limits, moves regulating shunts and estimates how voltages and branch flows
 * respond to a disturbance, by solving the factored Jacobian (or the DC matrix) for a right-hand
 * side at one or two buses. A Jacobian solution carries the Newton sign, so steps on the bus
 * voltages subtract it unless the right-hand side was set up for adding. The case's Jacobian
 * factors, Y-bus and sensitivity vector A are shared state: ShiftGenVoltageForMvar and
 * EstimateClosingPathVoltages overwrite A, and BranchFlowSensitivity reads whatever was left there
 * last. Shunt moves are carried into the Y-bus by taking a snapshot before the change and
 * following it afterwards, so that order must hold.
 */
#include "powerflow/VoltageControls.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <numbers>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/IndexCast.h"
#include "foundation/NumberFormat.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionSupport.h"
#include "powerflow/SolveKernel.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kVoltageControlsPi = std::numbers::pi;
// Message kinds of the solution options' log switches and colours.
constexpr int kGenMvarMessages = 1;
constexpr int kShuntMessages = 4;
constexpr int kMethodDC = 4;
constexpr int kMethodFastDecoupled = 3;

bool MessagesOn(int kind) { return GetSolutionLogLevel() > 0 && !TTesSolutionOptions::getLogDisableLogging(kind); }

// Solves for a unit at the injection bus and reads the answer at the observed bus alone, through
// the sparse solve. The result keeps the sign of that solve, unlike the shunt code further down,
// which negates it. Bus positions count from 1; a position out of range, a DC method or a Jacobian
// that cannot be made ready gives 0, with angle 0 as well.
float VoltageSensitivity(TPowerSystem& ps, int method, int injection, int component, float& angle,
                         bool squared, int observed) {
  angle = 0;
  if (method == kMethodDC || TPowerSystem::UseDCApprox()) return 0;
  const int n = ps.BusCount();
  if (injection < 1 || injection > n || observed < 1 || observed > n || !ReadyJacobian(ps, false)) return 0;
  TBusJacobianMatrix& jac = ps.Jacobian();
  std::vector<TSparseSolveItem> forward(1);
  forward[0].Bus = injection;
  (component == 0 ? forward[0].P : forward[0].Q) = 1;
  std::vector<TSparseSolveItem> backward(1);
  backward[0].Bus = observed;
  std::vector<TBusPQ> scratch(U(n) + 1);
  BlockSparseSolve(jac, SolutionWorkspace(), forward, backward, true, scratch);
  const TBus& bus = *ps.GetBus(observed);
  const double a = backward[0].P;
  const double b = backward[0].Q;
  // In polar form the pair is already angle and magnitude. A squared voltage needs the chain rule,
  // d(V²) = 2V dV.
  if (jac.GetPolar()) {
    angle = static_cast<float>(a);
    return static_cast<float>(squared ? 2 * bus.GetVoltPU() * b : b);
  }
  // In rectangular form the pair is dE and dF, and angle stays 0. The magnitude change is (E dE +
  // F dF) / V: with E = 0.6, F = 0.8, dE = 0.1 and dF = 0.05, s is 0.1, so the result is 0.1 for V
  // = 1 and 0.2 for V squared.
  const double s = bus.GetBusE() * a + bus.GetBusF() * b;
  if (squared) return static_cast<float>(2 * s);
  return bus.GetVoltPU() == 0 ? 0.0F : static_cast<float>(s / bus.GetVoltPU());
}

std::string MvarText(double perUnit) { return FormatRealWithDecimals(6, 1, perUnit * GetSBase()); }

// The subject of a bus's counted control message: "bus 20" (by the bus identifier style).
WideString BusSubject(const TBus& bus) {
  return UTF8ToWide("bus " + bus.GetDescription(getBusIdentifierStyle(), false));
}

}  // namespace

// =======================================================================================
// Generator limits and continuous switched shunts

// How many buses that are not plain ahead the check of the units' var limits asks for a
// bus's unit list.
constexpr std::size_t kUnitListsAhead = 4;

// Runs in three stages: release the limits of remote regulators, check the generators, then drive
// the continuous shunts. The result is true when a limit state changed. A shunt that moved without
// its limit check reporting anything does not count, and neither does a slack bus at its var
// limit.
bool CheckVoltageControls(TPowerSystem& ps, int method, bool processMessages, float tolerance) {
  (void)tolerance;
  bool changed = false;
  TControlMessages messages;
  const int n = ps.BusCount();
  const TYBus* y = ps.GetYBus();
  if (!TTesSolutionOptions::getDisableGenMVRCheck()) {
    // Only a bus given regulating buses can release its regulators' limits: the buses the
    // regulation set-up recorded (in table order), or every bus without a record.
    std::vector<int> heads;
    if (!RecordedRegulatedPositions(ps, heads)) {
      heads.resize(U(n));
      for (int i = 1; i <= n; ++i) heads[U(i - 1)] = i;
    }
    for (const int i : heads) {
      TBus* bus = ps.GetBus(i);
      if (bus->GetRemoteRegAVRState() != 0 && !bus->RegulatingBuses().empty() && bus->ReleaseRemoteRegLimits())
        changed = true;
    }
    // Inside a solution loop only the buses that are not plain can have generators.
    const TSolveKernel* active = ActiveSolveKernel(ps);
    const std::size_t genCount = active ? active->NonPlain.size() : static_cast<std::size_t>(n);
    for (std::size_t k = 0; k < genCount; ++k) {
      const int i = active ? active->NonPlain[k] : static_cast<int>(k) + 1;
      // The unit lists of the buses a few on, and the units of the next but one, whose list
      // was asked for before (hints only).
      if (active && k + kUnitListsAhead < genCount)
        __builtin_prefetch(&ps.GetBus(active->NonPlain[k + kUnitListsAhead])->Generators());
      if (active && k + 2 < genCount)
        for (const TGen* gen : ps.GetBus(active->NonPlain[k + 2])->Generators()) gen->PrefetchOnlineState();
      TBus* bus = ps.GetBus(i);
      if (!bus->IsConnected() || !bus->HasOnlineAVRGen() || bus->GensHaveNoVarRange()) continue;
      if (bus->GetShuntRegulatedMark()) {
        // A shunt regulates these generators' Mvar: they keep the voltage for now, and a
        // shunt whose generators stand outside their limits moves at its next pass.
        ps.UpdateBusGeneration(i, i, 2);
        double most = 0;
        double least = 0;
        bus->GetGenVarRange(most, least);
        const double mvar = bus->GetGenMvar(false);
        if (mvar > most || mvar < least) ps.MarkShuntsRegulating(*bus);
        continue;
      }
      // The bus's generation is brought up to date before it is read, and present is read before
      // the limit check, because it is the baseline from which ShiftGenVoltageForMvar measures the
      // change it achieved.
      ps.UpdateBusGeneration(i, i, 2);
      const double present = bus->GetGenMvar(false);
      TBus::TVarLimitCheck check;
      if (!bus->CheckGenVarLimits(method, TTesSolutionOptions::getPreventOscillations(), check,
                                  method == KyMethodRectangularNR))
        continue;
      if (bus->GetBusType() != KyBusTypeSlack) changed = true;
      if (!check.Text.empty() && MessagesOn(kGenMvarMessages))
        messages.Add(check.AtMax ? KyCountGenAtMaxVars : check.AtMin ? KyCountGenAtMinVars : KyCountGenBackedOff,
                     BusSubject(*bus), UTF8ToWide(check.Text),
                     TTesSolutionOptions::getLogColorLogging(kGenMvarMessages));
      // A unit that backed off its limit gets no voltage estimate; that is for units now held at a
      // limit, whose voltage is free to move.
      if (!check.AtMax && !check.AtMin) continue;
      const TBus* regulated = bus->GetRegulatedBus(false);
      // Where several buses regulate the same bus, an estimate from one of them alone is left out.
      if (regulated && regulated->RegulatingBuses().size() > 1) continue;
      if (method == KyMethodRectangularNR) {
        ShiftGenVoltageForMvar(ps, i, false, static_cast<float>(check.Mismatch), static_cast<float>(present));
      } else if (method == kMethodFastDecoupled && bus->GetVoltPU() != 0) {
        // The fast decoupled equations work with the mismatch divided by voltage, hence the
        // division and the test for zero voltage above. Methods other than this one and the
        // rectangular Newton get no estimate here.
        EstimateVoltageChangeFromBPP(ps, i, false, check.Mismatch / bus->GetVoltPU());
      }
    }
  }
  // Continuous shunts regulate only with shunt control and the inner-loop option on, and
  // only at buses with switched shunts (inside the loop, the kernel's buses that are not
  // plain).
  const bool continuousShunts = TTesSolutionOptions::getChkShunts() && TTesSolutionOptions::getSSContPFInnerLoop();
  const TSolveKernel* kernel = continuousShunts ? ActiveSolveKernel(ps) : nullptr;
  // With the option off the count is 0, so the loop below does not run and the kernel is not
  // looked up.
  const std::size_t count = !continuousShunts ? 0 : kernel ? kernel->NonPlain.size() : static_cast<std::size_t>(n);
  for (std::size_t k = 0; k < count; ++k) {
    const int i = kernel ? kernel->NonPlain[k] : static_cast<int>(k) + 1;
    TBus* bus = ps.GetBus(i);
    bool notAtLimit = false;
    if (!bus->IsConnected() || !bus->HasRegulatingContinuousShunt(notAtLimit)) continue;
    if (processMessages) RunPowerFlowMessagePump();
    // The snapshot must precede the shunt change: FollowShunts works from it to bring the kept
    // Y-bus into line with the shunts' new values.
    const TYBus::TShuntsBefore before = TYBus::ShuntsOf(bus);
    bus->ApplyShuntChangeToRegulators(y);
    if (TYBus* kept = ps.GetYBus()) kept->FollowShunts(before);
    std::string text;
    if (!bus->CheckContinuousShuntLimits(true, text)) continue;
    changed = true;
    if (!text.empty() && MessagesOn(kShuntMessages))
      messages.Add(KyCountShuntLimits, BusSubject(*bus), UTF8ToWide(text),
                   TTesSolutionOptions::getLogColorLogging(kShuntMessages));
  }
  messages.Finish();
  return changed;
}

// Predicts the voltage step that gives the requested var change at one bus, tries it on the buses
// that influence that bus's injection, and completes it on the others only if the prediction
// holds. False means that the Jacobian or position was unusable or the step was refused; either
// way the voltages are as before.
bool ShiftGenVoltageForMvar(TPowerSystem& ps, int position, bool skipCheck, float requested, float present) {
  const int n = ps.BusCount();
  if (position < 1 || position > n || !ReadyJacobian(ps, false)) return false;
  TBus& bus = *ps.GetBus(position);
  // The vectors of every call on this thread, sized on use (a solve calls this for every unit
  // that reaches a limit).
  thread_local std::vector<TBusPQ> x;
  thread_local std::vector<TBusHeldVoltage> before;
  thread_local std::vector<std::int32_t> near;
  // These marks must be all zero on entry. They are cleared in bulk only when the vector grows, so
  // both exits below reset the entries listed in near. An exit that skipped this would make later
  // calls on the thread treat those buses as already moved.
  thread_local std::vector<std::uint8_t> marks;
  x.assign(U(n) + 1, TBusPQ{0, 0});
  // At a bus with held voltage the right-hand side is minus the derivative of the squared
  // setpoint, so a setpoint of 1.02 gives -2.04. Elsewhere it is one unit in the reactive
  // equation. The size is immaterial when the check is on, as the solution is scaled below.
  x[U(position)][1] = !skipCheck && IsVoltageHeld(bus) ? static_cast<float>(-2 * bus.GetGenVoltSetpoint()) : 1.0F;
  // The right-hand side is non-zero at the one bus: the forward substitution along its
  // factorisation path gives what the full one gives (every other row stays zero).
  TBusJacobianMatrix& jac = ps.Jacobian();
  // The path solve needs the bus to have a step in the factorisation; step 0 falls back to the
  // full solve.
  if (jac.StepOfBus(position) != 0)
    BlockPathForwardFullBackward(jac, SolutionWorkspace(), position, x);
  else
    SolveWithJacobian(ps, x);
  // The voltages move by minus the solution (the Newton convention); the factor scales the
  // move to the request (a skipped check moves nothing).
  double factor = 0;
  if (!skipCheck) {
    const double change = RequiredMvarChangeOfNegated(ps, position, x);
    // The response is taken as linear: if the unscaled solution would change the vars by 0.25 and
    // 0.5 is requested, the step is doubled. No response gives factor 0 instead of a division by
    // zero.
    factor = change == 0 ? 0.0 : requested / change;
  }
  // The step, in the solution's place, and the case's sensitivity vector (zero outside the
  // buses).
  TSolutionData& data = ps.Solution();
  // The scaled step goes into A before it is tried, so A holds it even when the move is refused.
  std::vector<std::complex<double>>& a = data.InUse(data.SensitivityA);
  const std::size_t held = std::min(a.size(), U(n) + 1);
  for (std::size_t k = 1; k <= U(n); ++k) {
    x[k] = {static_cast<float>(x[k][0] * factor), static_cast<float>(x[k][1] * factor)};
    if (k < held) a[k] = {x[k][0], x[k][1]};
  }
  if (!a.empty()) a[0] = {};
  for (std::size_t k = held; k < a.size(); ++k) a[k] = {};
  // The bus's reactive injection after the move reads the voltages of the bus, of the buses
  // of its Y-bus row and of its loads' buses only: the move goes there first, and to the
  // other buses only when it stays (what moving every bus and taking a refused move back
  // leave, without keeping every bus's voltage).
  near.clear();
  if (marks.size() < U(n) + 1) marks.assign(U(n) + 1, 0);
  auto addNear = [&](int k) {
    if (k < 1 || k > n || marks[U(k)]) return;
    marks[U(k)] = 1;
    near.push_back(k);
  };
  addNear(position);
  if (!skipCheck) {
    if (const TYBus* y = ps.GetYBus()) y->ForEachInRow(position, [&](const TYBusEntry& e) { addNear(e.Column); });
    for (const TBusLoad* load : bus.Loads())
      if (const TBus* at = load->GetBus()) addNear(at->GetTableIndex());
  }
  // Fills before in the order of near, which is what lets the refusal below restore the buses by
  // the same index.
  ps.ApplyRectangularStepAt(near, x, before);
  if (!skipCheck) {
    const double after = RequiredMvar(ps, position);
    // The step is refused when the achieved change misses the request by more than a fifth of it.
    // With present 0.50 and a request of -0.10, ending at 0.43 misses by 0.03, above 0.02, and is
    // undone; ending at 0.41 misses by 0.01 and stays.
    if (0.2 * std::fabs(requested) < std::fabs(after - present - requested)) {
      // Taken back exactly.
      for (std::size_t k = 0; k < near.size(); ++k) ps.GetBus(near[k])->SetHeldVoltage(before[k]);
      for (const std::int32_t k : near) marks[U(k)] = 0;
      return false;
    }
  }
  ps.ApplyRectangularStepElsewhere(marks, x);
  for (const std::int32_t k : near) marks[U(k)] = 0;
  return true;
}

// =======================================================================================
// Sensitivities

float VoltageSensitivityToP(TPowerSystem& ps, int method, int injection, float& angle, bool squared,
                            int observed) {
  // Component 0 places the unit in the real-power equation; the reactive variant passes 1.
  return VoltageSensitivity(ps, method, injection, 0, angle, squared, observed);
}

float VoltageSensitivityToQ(TPowerSystem& ps, int method, int injection, float& angle, bool squared,
                            int observed) {
  return VoltageSensitivity(ps, method, injection, 1, angle, squared, observed);
}

// Solves the DC matrix with -1 at the bus and returns the bus's own entry, that is, minus the
// diagonal element of the inverse. Filling, ordering and factoring must follow in that order, and
// the last two are done only if still missing.
float DCAngleSensitivity(TPowerSystem& ps, int position) {
  const int n = ps.BusCount();
  if (position < 1 || position > n) return 0;
  TSparMat* bp = ps.GetBPMatrix();
  if (!bp || !bp->Built) {
    FillDCBMatrix(ps);
    // The pointer is fetched again because the one held before the fill may have been null.
    bp = ps.GetBPMatrix();
  }
  if (!bp) return 0;
  if (!bp->Order()) bp->ComputeOrdering();
  if (!bp->Factored()) bp->Factorize();
  TKyDVector rhs = TKyDVector::CreateFilled(bp->Dim());
  rhs.Put(position, -1.0);
  bp->ForwardSubstitute(rhs);
  bp->BackwardSubstitute(rhs);
  return static_cast<float>(rhs.Get(position));
}

// The flow change at the from bus for the voltage changes now in A, so A must have been filled for
// the disturbance of interest beforehand. The minus sign turns the solution's sign convention into
// an actual change. A branch that is not energized gives 0.
double BranchFlowSensitivity(TPowerSystem& ps, TTRLine& branch) {
  if (!branch.IsEnergized()) return 0;
  TSolutionData& data = ps.Solution();
  const std::vector<std::complex<double>>& a = data.InUse(data.SensitivityA);
  TTRLine::TBusChangeVector changes(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) changes[k] = {a[k].real(), a[k].imag()};
  double dp = 0;
  double dq = 0;
  branch.GetFlowSensitivityFromVector(true, branch.GetFromBus(), changes, dp, dq);
  return -dp;
}

// First-order change of the MW at one terminal: the derivatives by angle and magnitude at both
// ends, times the entries of changes, which hold the angle first and the magnitude second. Without
// a terminal the from bus is used. For the outaged or a contained branch, part of the terminal's
// own share is taken out again according to mode.
double BranchFlowChange(TPowerSystem& ps, TTRLine& branch, const TTRLine* outaged,
                        const std::vector<std::array<double, 2>>& changes, int mode, bool contained,
                        const TBus* terminal) {
  (void)ps;
  if (!branch.IsEnergized()) return 0;
  const TBus* at = terminal ? terminal : branch.GetFromBus();
  const TBus* other = branch.GetOtherBus(at);
  if (!other) return 0;
  auto entry = [&](const TBus* bus) {
    const auto k = U(bus->GetTableIndex());
    // A bus beyond the end of the vector counts as unchanged.
    return k < changes.size() ? changes[k] : std::array<double, 2>{};
  };
  // Derivatives of the MW at the terminal: by angle (per degree, the sign of the vector's
  // convention) and by magnitude (0 where a regulation holds the magnitude).
  struct TTerm {
    double Angle = 0;
    double Magnitude = 0;
  };
  auto term = [&](const TBus* var) {
    double dq = 0;
    double dpAngle = 0;
    double dpMagnitude = 0;
    branch.GetFlowVoltageSensitivity(at, var, false, dq, dpAngle, false, TTRLine::KyFlowSensAngle);
    branch.GetFlowVoltageSensitivity(at, var, false, dq, dpMagnitude, false, TTRLine::KyFlowSensMagnitude);
    TTerm t;
    // The derivative per radian becomes one per degree with its sign turned: 10 per radian gives
    // about -0.1745.
    t.Angle = -dpAngle * kVoltageControlsPi / 180.0;
    t.Magnitude = var->IsVoltageControlled() ? 0.0 : dpMagnitude;
    return t;
  };
  const TTerm own = term(at);
  const TTerm far = term(other);
  const std::array<double, 2> ca = entry(at);
  const std::array<double, 2> cb = entry(other);
  double result = own.Angle * ca[0] + own.Magnitude * ca[1] + far.Angle * cb[0] + far.Magnitude * cb[1];
  // Mode 0 drops the terminal's angle share and mode 1 its magnitude share. Mode 2 weights the two
  // by P/S and Q/S of the present flow, 0.6 and 0.8 for P = 3 and Q = 4, and drops nothing at zero
  // flow. Any other mode leaves the full sum.
  if (&branch == outaged || contained) {
    if (mode == 0) {
      result -= own.Angle * ca[0];
    } else if (mode == 1) {
      result -= own.Magnitude * ca[1];
    } else if (mode == 2) {
      double p = 0;
      double q = 0;
      branch.GetFlowAtBus(at, p, false, false, q);
      const double s = std::hypot(p, q);
      if (s > 0) result -= (own.Angle * ca[0] * p + own.Magnitude * ca[1] * q) / s;
    }
  }
  return result;
}

double BranchFlowChangeDC(TPowerSystem& ps, TTRLine& branch, const TTRLine* outaged,
                          const std::vector<double>& angles, bool contained, const TBus* terminal) {
  (void)ps;
  if (!branch.IsEnergized()) return 0;
  const TBus* at = terminal ? terminal : branch.GetFromBus();
  const TBus* other = branch.GetOtherBus(at);
  const double x = branch.GetDCReactance();
  if (!other || x == 0) return 0;
  auto angle = [&](const TBus* bus) {
    const auto k = U(bus->GetTableIndex());
    return k < angles.size() ? angles[k] : 0.0;
  };
  const double own = angle(at) / x;
  double result = own - angle(other) / x;
  if (&branch == outaged || contained) result -= own;
  return result;
}

// =======================================================================================
// Switched shunts moved by their sensitivity

namespace {

// The regulated value, the targets and the band of a controlling switched shunt.
struct TShuntRegulation {
  double Value = 0;
  double Target = 0;
  // The target for values above the band; equal to Target when the shunt has no separate high one.
  double SecondTarget = 0;
  double Low = 0;
  double High = 0;
  bool Discrete = false;
  // Whether the value calls for a move by itself, apart from any mark on the shunt.
  bool Acts = false;
  double Change = 0;
};

// A discrete shunt acts only strictly outside its band, a continuous one on any deviation from its
// target. For a discrete shunt with band 0.98 to 1.02, target 1.00 and second target 1.01, a value
// of 1.03 acts with Change -0.02; without the second target Change is -0.03.
TShuntRegulation RegulationOf(const TSwitchedSHunt& s) {
  TShuntRegulation r;
  r.Value = s.GetRegulatedValue();
  r.Target = s.GetDesiredValue(0);
  r.SecondTarget = s.GetUseVdesiredHigh() ? s.GetDesiredValue(1) : r.Target;
  r.Low = s.GetVLow();
  r.High = s.GetVHigh();
  r.Discrete = s.GetControlMode() == KySSModeDiscrete;
  if (r.Discrete)
    r.Acts = r.High > r.Low && (r.Value < r.Low || r.Value > r.High);
  else
    r.Acts = s.GetControlMode() == KySSModeContinuous && r.High >= r.Low && r.Value != r.Target;
  r.Change = r.Discrete && r.Value > r.High ? r.SecondTarget - r.Value : r.Target - r.Value;
  return r;
}

// One such shunt takes the whole bus out of MoveSwitchedShuntsBySensitivity.
bool InnerLoopBus(const TBus& bus) {
  bool notAtLimit = false;
  if (bus.HasRegulatingContinuousShunt(notAtLimit)) return true;
  return std::any_of(bus.SwitchedShunts().begin(), bus.SwitchedShunts().end(),
                     [](const TSwitchedSHunt* s) { return s->IsDiscreteInnerLoop(); });
}

// A shunt without a bus, or whose bus has no area, is not allowed to move.
bool AreaAllowsShuntControl(const TSwitchedSHunt& s) {
  const TBus* bus = s.GetBus();
  return bus && bus->GetArea() && bus->GetArea()->GetAutoSS();
}

}  // namespace

// Looks first for a shunt that may need to move, so that an idle pass does not ask for the
// Jacobian. It then handles the first regulating shunt of each eligible bus in turn, applying the
// voltage effect of a move at once so that later shunts react to it. One factorisation serves the
// whole pass.
bool MoveSwitchedShuntsBySensitivity(TPowerSystem& ps) {
  const int n = ps.BusCount();
  // Only a bus with a shunt in a controlling mode has anything to move: inside a solution
  // loop those are among the kernel's buses that are not plain (in table order).
  const TSolveKernel* kernel = ActiveSolveKernel(ps);
  const std::size_t count = kernel ? kernel->NonPlain.size() : U(n);
  const auto position = [kernel](std::size_t k) { return kernel ? kernel->NonPlain[k] : static_cast<int>(k) + 1; };
  bool work = false;
  for (std::size_t j = 0; j < count && !work; ++j) {
    const TBus* bus = ps.GetBus(position(j));
    if (InnerLoopBus(*bus)) continue;
    const TSwitchedSHunt* s = bus->FirstRegulatingShunt();
    if (!s || !AreaAllowsShuntControl(*s)) continue;
    work = RegulationOf(*s).Acts || s->GetRecheck() || s->GetRegulationMark();
  }
  if (!work) return false;
  bool moved = false;
  TControlMessages messages;
  if (!ReadyJacobian(ps, false)) return false;
  TBusJacobianMatrix& jac = ps.Jacobian();
  const bool log = !TTesSolutionOptions::getLogDisableLogging(kShuntMessages);
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(kShuntMessages);
  // Shared by the sparse solves as scratch and by the full solve as right-hand side, which is why
  // it is zeroed both before and after the latter.
  std::vector<TBusPQ> pairs(U(n) + 1);
  for (std::size_t j = 0; j < count; ++j) {
    const int i = position(j);
    TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || InnerLoopBus(*bus)) continue;
    TSwitchedSHunt* s = bus->FirstRegulatingShunt();
    if (!s || !AreaAllowsShuntControl(*s) || !s->IsInService()) continue;
    const TSwitchedSHunt::TAvailableMvar room = s->GetAvailableMvar();
    // A shunt without room leaves here with its marks untouched, so they remain for a later pass.
    if (room.Up <= 0 && room.Down <= 0) continue;
    // Marked for a move: it aims at its target inside its band too.
    const bool marked = s->GetRecheck() || s->GetRegulationMark();
    // The mark is used up here, after marked has recorded it, even if the shunt then stays where
    // it is.
    s->SetRegulationMark(false);
    const TShuntRegulation r = RegulationOf(*s);
    if (!r.Acts && !marked) continue;
    const bool reactive = s->GetRegulates() == KySSRegulatesGenMvar;
    // More shunt output relieves the generators, so the sign turns when their Mvar is regulated.
    // With a value of 50 and a target of 30, Change is -20 and v is +20: the shunt has to go up.
    // Positive v then means up in every case, which is what the room test below relies on.
    const double direction = reactive && !s->GetWind() ? -1.0 : 1.0;
    const double v = r.Change * direction;
    if ((v > 0 && room.Up <= 0.001) || (v < 0 && room.Down <= 0.001) || v == 0) {
      s->SetRecheck(false);
      continue;
    }
    const double aim = r.Value >= r.Low ? r.SecondTarget : r.Target;
    double sensitivity = 0;
    double wanted = 0;
    double low = 0;
    double high = 0;
    if (!reactive) {
      const TBus* regulated = s->GetRegBus() ? s->GetRegBus() : bus;
      const double vr = regulated->GetVoltPU();
      if (vr > 0.001) {
        // The regulated voltage's response to the shunt's reactive injection.
        std::vector<TSparseSolveItem> forward(1);
        forward[0].Bus = i;
        forward[0].Q = 1;
        std::vector<TSparseSolveItem> backward(1);
        backward[0].Bus = regulated->GetTableIndex();
        BlockSparseSolve(jac, SolutionWorkspace(), forward, backward, true, pairs);
        sensitivity = (-backward[0].P * regulated->GetBusE() - backward[0].Q * regulated->GetBusF()) * vr;
      }
      s->SetSensitivity(static_cast<float>(sensitivity));
      // Distances in voltage become distances in shunt output. With the voltage at 0.98, an aim of
      // 1.00, a band of 0.97 to 1.02 and a sensitivity of 0.05, wanted is 0.4, low -0.2 and high
      // 0.8. The threshold keeps a near-zero sensitivity out of the divisor.
      if (sensitivity > 1e-7) {
        wanted = (aim - vr) / sensitivity;
        low = (r.Low - vr) / sensitivity;
        high = (r.High - vr) / sensitivity;
      }
    } else {
      const double vb = bus->GetVoltPU();
      // A shunt's output grows with the square of the voltage, so the Mvar distance is divided by
      // V² to get a nominal amount. At V = 0.9 and direction -1, a distance of -0.2 becomes about
      // +0.247.
      const double scale = vb == 0 ? 0.0 : 1.0 / (vb * vb * direction);
      wanted = (aim - r.Value) * scale;
      low = (r.Low - r.Value) * scale;
      high = (r.High - r.Value) * scale;
      s->SetSensitivity(0);
    }
    if (reactive || sensitivity > 0) {
      const double before = s->GetNominalMvar();
      const TYBus::TShuntsBefore shunts = TYBus::ShuntsOf(s->GetBus());
      const TSwitchedSHunt::TControlStep step = s->ApplyControlStep(false, wanted, low, high, true);
      if (step.Applied) {
        const double m = step.Change;
        if (TYBus* y = ps.GetYBus()) y->FollowShunts(shunts);
        if (std::fabs(m) > 0.01 && log)
          messages.Add(KyCountShuntMoved, BusSubject(*bus),
                       UTF8ToWide("Switched shunt at bus " + bus->GetDescription(getBusIdentifierStyle(), false) +
                                  " moved from " + MvarText(before) + " to " + MvarText(s->GetNominalMvar()) +
                                  " Mvars"),
                       color);
        const double vb = bus->GetVoltPU();
        std::fill(pairs.begin(), pairs.end(), TBusPQ{0, 0});
        // The nominal change m injects V² m at the present voltage: 0.5 at 1.02 gives 0.5202. The
        // second term allows for the voltage change that the move itself causes and vanishes for
        // Mvar regulation, where the sensitivity is 0.
        pairs[U(i)][1] = static_cast<float>(vb * vb * m + 2 * vb * m * sensitivity * s->GetActualMvar());
        BlockPathForwardFullBackward(jac, SolutionWorkspace(), i, pairs);
        for (int k = 1; k <= n; ++k) {
          TBus* b = ps.GetBus(k);
          b->SetVoltRect(b->GetBusE() - pairs[U(k)][0], b->GetBusF() - pairs[U(k)][1]);
        }
        std::fill(pairs.begin(), pairs.end(), TBusPQ{0, 0});
        // The oscillation check gets the new change before SetLastChange records it, so the two
        // calls must keep this order.
        if (TTesSolutionOptions::getPreventOscillations()) s->CheckOscillation(m);
        s->SetLastChange(m);
        moved = true;
      }
    }
    s->SetRecheck(false);
  }
  messages.Finish();
  return moved;
}

// =======================================================================================
// Voltages across a closing path

void EstimateClosingPathVoltages(TPowerSystem& ps, TTRLine* closing, TBus* from, double phase, double x,
                                 double r, TBus* to) {
  // Estimates the voltages after a path of impedance r + jx joins the two buses. A unit transfer
  // between them gives the response of their angle difference, from which follows the transfer the
  // closed path would carry; the voltages move by that transfer times the response. For a path of
  // almost no impedance both ends, and the buses tied to them in the same way, are then set to one
  // common voltage.
  const int n = ps.BusCount();
  if (!from || !to || n == 0) return;
  const int fi = from->GetTableIndex();
  const int ti = to->GetTableIndex();
  if (fi < 1 || fi > n || ti < 1 || ti > n) return;
  TBusJacobianMatrix& jac = ps.Jacobian();
  // Factors that are already usable are taken as they are, without the closing branch in them.
  const bool rebuilt = !jac.StructureBuilt() || !FactorIfPending(jac);
  if (rebuilt) {
    // The closing branch takes part for the moment.
    TYBus* y = ps.BuildYBus(false);
    TYBusBranchEntries entries;
    TTRLine::TPiModelTerms terms;
    const bool add = closing && closing->IsOpen() && y && LocateBranchEntries(*y, *closing, false, entries);
    if (add) {
      closing->GetPiModelTerms(KyBranchStatusClosed, terms, true, false, false, false, 1.0);
      AddBranchTerms(entries, terms, 1.0);
    }
    ReadyJacobian(ps, true);
    // Taken out only after the Jacobian has been made ready from the Y-bus, which then no longer
    // carries the open branch.
    if (add) AddBranchTerms(entries, terms, -1.0);
  }
  ps.ClearSensitivityVectorA();
  std::vector<TBusPQ> rhs(U(n) + 1);
  // A slack terminal gets no entry, as its voltage is fixed and does not respond to the transfer.
  if (from->GetBusType() != KyBusTypeSlack) rhs[U(fi)][0] = 1;
  if (to->GetBusType() != KyBusTypeSlack) rhs[U(ti)][0] = -1;
  SolveWithJacobian(ps, rhs);
  // Factored with the closing branch in it, the Jacobian is filled again before its next use.
  if (rebuilt) jac.SetState(false, false, 2);
  TSolutionData& data = ps.Solution();
  std::vector<std::complex<double>>& a = data.InUse(data.SensitivityA);
  for (int k = 1; k <= n; ++k) a[U(k)] = {rhs[U(k)][0], rhs[U(k)][1]};
  auto angleSensitivity = [&](const TBus* bus, bool& exists) {
    const double vr = bus->GetBusE();
    const double vi = bus->GetBusF();
    const double m = vr * vr + vi * vi;
    exists = m != 0;
    const std::complex<double>& d = a[U(bus->GetTableIndex())];
    // The angle of E + jF changes by (E dF - F dE) / V². At zero voltage the angle is undefined,
    // and the function ends without moving any bus.
    return exists ? (-vi * d.real() + vr * d.imag()) / m : 0.0;
  };
  bool fromExists = false;
  bool toExists = false;
  const double sf = angleSensitivity(from, fromExists);
  const double st = angleSensitivity(to, toExists);
  if (!fromExists || !toExists) return;
  const double ds = sf - st;
  // The closing branch's own phase takes precedence over the argument; x and r come from the
  // arguments in both cases.
  const double shift = closing ? closing->GetPhase() : phase;
  if (x != ds) {
    double q = from->GetAngleRad() - to->GetAngleRad() - shift * kVoltageControlsPi / 180.0;
    // The difference is wrapped only beyond 270 degrees: 300 becomes -60, while 200 stays 200.
    if (q > 1.5 * kVoltageControlsPi) q -= 2 * kVoltageControlsPi;
    if (q < -1.5 * kVoltageControlsPi) q += 2 * kVoltageControlsPi;
    // The transfer q must satisfy q x = d + q ds, where d is the present angle difference. With d
    // = 0.1, x = 0.08 and ds = -0.12, q is 0.5; the difference falls by 0.06 to 0.04, which is
    // just 0.5 times 0.08.
    q /= x - ds;
    for (int k = 1; k <= n; ++k) {
      TBus* bus = ps.GetBus(k);
      // Here the solution is added, so that power leaves the from bus and enters the to bus.
      bus->SetVoltRect(bus->GetBusE() + q * a[U(k)].real(), bus->GetBusF() + q * a[U(k)].imag());
    }
  }
  // On a base of 100 this is 0.0002, compared with |R| + |X| both for the closing path and for the
  // branches followed below.
  const double threshold = 2e-6 * GetSBase();
  if (std::fabs(r) + std::fabs(x) >= threshold) return;
  // The common voltage is the plain mean of the ends: 1.02 at 10 degrees and 0.98 at 6 degrees
  // give 1.00 at 8 degrees.
  const double magnitude = (from->GetVoltPU() + to->GetVoltPU()) / 2;
  const double angle = (from->GetAngleRad() + to->GetAngleRad()) / 2;
  from->SetVoltPolar(magnitude, angle);
  to->SetVoltPolar(magnitude, angle);
  // A breadth-first walk over closed branches below the threshold carries the common voltage on.
  // Buses are marked when queued, so loops of such branches end and no bus is handled twice.
  std::vector<std::uint8_t> visited(U(n) + 1, 0);
  visited[U(fi)] = visited[U(ti)] = 1;
  std::deque<TBus*> queue{from, to};
  while (!queue.empty()) {
    TBus* bus = queue.front();
    queue.pop_front();
    for (const TConnection& c : bus->Connections()) {
      TTRLine* b = c.GetBranch();
      TBus* far = c.FarBus;
      if (!b || !far || !b->IsClosed() || far->GetTableIndex() < 1 || far->GetTableIndex() > n) continue;
      if (visited[U(far->GetTableIndex())]) continue;
      if (std::fabs(b->GetEffectiveR(false)) + std::fabs(b->GetEffectiveX(false)) >= threshold) continue;
      visited[U(far->GetTableIndex())] = 1;
      far->SetVoltPolar(magnitude, angle);
      queue.push_back(far);
    }
  }
}

}  // namespace ky
