#include "powerflow/SolutionLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IndexCast.h"
#include "foundation/KyVector.h"
#include "foundation/NumberFormat.h"
#include "foundation/Prefetch.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ElementUnitHelpers.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "options/SolutionOptions.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionSupport.h"
#include "powerflow/SolveKernel.h"
#include "powerflow/SolveProfile.h"
#include "powerflow/TransformerControl.h"
#include "powerflow/VoltageControls.h"
#include "powerflow/WalkSharedMvar.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// How many branches ahead the walk over the branch list that stores the flows asks for a
// branch's memory.
constexpr std::size_t kBranchPrefetchAhead = 8;

using O = TTesSolutionOptions;
using Sum = long double;

WideString SolutionLoopLog(std::string_view key) { return GetLogText("SolvePwr", key); }

void LogLine(const WideString& text, bool update) {
  if (GetKyLogSink()) AddMessageToLog(text, update);
}

WideString Stars(int n) { return UTF8ToWide(std::string(static_cast<std::size_t>(n), '*')); }

std::string BusText(const TPowerSystem& ps, int position) {
  const TBus* bus = ps.GetBus(position);
  return bus ? bus->whoAmI(getBusIdentifierStyle(), 0) : std::string();
}

// The largest mismatches of the iteration (iteration, largest P and Q in MW and Mvar with
// their buses), written only at a log level above 1.
void LogLargestMismatches(const TPowerSystem& ps, int iteration) {
  if (!GetKyLogSink() || GetSolutionLogLevel() <= 1) return;
  const TSolutionData* d = ps.GetSolutionData();
  if (!d) return;
  const double base = GetSBase();
  const std::string text = WideToUTF8(SolutionLoopLog("KYS_Log_NumberMaxPatbusMaxQatbus:1")) + IntToStrWidth(iteration, 3) +
                           WideToUTF8(SolutionLoopLog("KYS_Log_NumberMaxPatbusMaxQatbus:2")) +
                           FormatRealWithDecimals(8, 3, d->MaxPMismatch * base) +
                           WideToUTF8(SolutionLoopLog("KYS_Log_NumberMaxPatbusMaxQatbus:3")) + BusText(ps, d->MaxPMismatchBus) +
                           WideToUTF8(SolutionLoopLog("KYS_Log_NumberMaxPatbusMaxQatbus:4")) +
                           FormatRealWithDecimals(8, 3, d->MaxQMismatch * base) +
                           WideToUTF8(SolutionLoopLog("KYS_Log_NumberMaxPatbusMaxQatbus:5")) + BusText(ps, d->MaxQMismatchBus);
  AddMessageToLog(UTF8ToWide(text), false);
}

// Whether the solve may let window messages run: for the interactive analyses, and only on
// the thread of the host's message loop.
bool Pumps(int callerKind) {
  const bool kind = callerKind == KyCallerContingency || callerKind == KyCallerPV ||
                    callerKind == KyCallerTransfer || callerKind == KyCallerForwarded;
  return kind && OnPowerFlowHostThread();
}

// The host's abort poll (the thread of its message loop only), then the abort flag.
bool AbortAsked() {
  PollPowerFlowAbort();
  return PowerFlowAbortRequested() || TPowerSystem::IsScriptAbortRequested(1);
}

// The state of one call of the loop.
struct TLoop {
  TLoop(TPowerSystem& p, int m, int kind, bool pumps, double tol, int fullSteps, bool single)
      : ps(p), method(m), callerKind(kind), pump(pumps), tolerance(tol), fullStepIterations(fullSteps),
        singleStep(single) {}
  TPowerSystem& ps;
  int method;
  int callerKind;
  bool pump;
  double tolerance;
  int fullStepIterations;
  bool singleStep;
  long double multiplier = 1.0L;
  double norm = 0;
  bool controlsChanged = false;
  bool islandImbalance = false;
  bool anyIteration = false;
  bool bpFactor = true;
  bool bppFactor = true;
  bool ldc = false;
  // The last thing done to the case was a mismatch walk over every bus, which the next
  // Jacobian fill may then build on (BuildJacobian's AfterMismatches); anything else the loop
  // does to the case between passes clears it.
  bool mismatchesLast = false;
  std::vector<std::array<double, 2>> gsPrevious;

  TSolutionData& Data() { return ps.Solution(); }
  int N() const { return ps.BusCount(); }
  // The generation update of the mode at every bus; inside the loop's kernel only the buses
  // that are not plain (IsPlainBus), where it does anything, are visited. When a mismatch
  // walk over every bus follows (walkFollows) the buses whose sharing it repeats are left to
  // it (WalkSharedMvar.h).
  void UpdateGeneration(int mode, bool walkFollows = false) {
    mismatchesLast = false;
    if (const TSolveKernel* kernel = ActiveSolveKernel(ps))
      ps.UpdateBusGeneration(mode == 4 && walkFollows && WalkSharesMvarInCase(ps) ? kernel->NonPlainNotSharedByTheWalk
                                                                                 : kernel->NonPlain,
                             mode);
    else
      ps.UpdateBusGeneration(1, N(), mode);
  }

  // The mismatches (and their norm) of the method.
  void Mismatches() {
    const TSolveProfileTimer timer(&TSolveProfile::FillSeconds, &TSolveProfile::Fills);
    if (method == KyMethodFastDecoupled) {
      CalculateFDPFPMismatches(1, N(), ps);
      const double maxP = Data().MaxPMismatch;
      if (tolerance > maxP) CalculateFDPFQMismatches(1, N(), ps);
      Data().MaxMismatch = std::max(maxP, Data().MaxQMismatch);
      return;
    }
    norm = CalculateBusMismatches(method == KyMethodPolarNR ? KyMethodPolarNR : KyMethodRectangularNR, 1, N(),
                                  false, ps);
    mismatchesLast = true;
  }
  // The message pump, with the kernel gathered again after it.
  void Pump(TSolveKernelScope& kernel) {
    mismatchesLast = false;
    RunPowerFlowMessagePump();
    kernel.Regather();
  }

  void SaveMismatchPairs() {
    if (method != KyMethodRectangularNR || O::getDisableOptMult()) return;
    Data().SecondRhs = Data().Mismatches;
  }

  void RefreshMismatchSummary() {
    if (method == KyMethodFastDecoupled) {
      Mismatches();
      if (!IsSolutionConverged(Data(), 0, tolerance)) FactorDecoupled();
      return;
    }
    Mismatches();
    LogLargestMismatches(ps, ps.GetSolutionIterations());
    if (!(IsSolutionConverged(Data(), 0, tolerance) && !controlsChanged)) SaveMismatchPairs();
  }

  void FactorDecoupled() {
    if (bpFactor) {
      BuildDCBMatrix(ps, 1, false, 0);
      if (TSparMat* bp = ps.GetBPMatrix()) {
        if (!bp->Order()) bp->ComputeOrdering();
        bp->Factorize();
      }
      bpFactor = false;
    }
    if (bppFactor) {
      BuildBPPMatrix(ps, 0);
      if (TSparMat* bpp = ps.GetBPPMatrix()) {
        if (!bpp->Order()) bpp->ComputeOrdering();
        bpp->Factorize();
      }
      bppFactor = false;
    }
  }

  void RectangularIteration();
  void PolarIteration();
  void GaussSeidelSweep();
  void DecoupledIteration();
  void OneIteration() {
    switch (method) {
      case KyMethodPolarNR:
        PolarIteration();
        break;
      case KyMethodGaussSeidel:
        GaussSeidelSweep();
        break;
      case KyMethodFastDecoupled:
        DecoupledIteration();
        break;
      default:
        RectangularIteration();
    }
  }
  // The generator limits and continuous shunts checked inside the inner loop.
  void CheckInnerControls();
  // True when the status ended the loop.
  bool Finish(int status);
};

void TLoop::RectangularIteration() {
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (!jac.StructureBuilt()) ps.BuildJacobianStructure();
  {
    const TSolveProfileTimer timer(&TSolveProfile::FillSeconds, &TSolveProfile::Fills);
    BuildJacobian(ps, mismatchesLast);
  }
  mismatchesLast = false;
  std::vector<TBusPQ>& x = Data().Mismatches;
  {
    const TSolveProfileTimer timer(&TSolveProfile::FactorSeconds, &TSolveProfile::Factorisations);
    BlockLUFactorForward(jac, SolutionWorkspace(), x);
    BlockBackward(jac, x);
  }
  const int iteration = ps.GetSolutionIterations();
  const bool disableOpt = O::getDisableOptMult();
  if (iteration <= fullStepIterations || disableOpt) {
    multiplier = ps.ApplyRectangularStep(x, false, true, 1.0L);
  } else {
    long double mu = CalculateOptimalMultiplier(ps);
    if (iteration > 2 || mu >= 0.7L || mu <= 0.04L) {
      multiplier = ps.ApplyRectangularStep(x, true, true, mu);
    } else {
      // The first two iterations try the full step and keep it unless the norm grows
      // twentyfold.
      const std::vector<TBusPQ> kept = x;
      const double before = norm;
      ps.ApplyRectangularStep(kept, false, true, 1.0L);
      {
        const TSolveProfileTimer timer(&TSolveProfile::FillSeconds, &TSolveProfile::Fills);
        norm = CalculateBusMismatches(KyMethodRectangularNR, 1, N(), false, ps);
      }
      multiplier = 1.0L;
      if (norm > 20 * before) {
        ps.ApplyRectangularStep(kept, false, true, mu - 1.0L);
        multiplier = mu;
      }
    }
  }
  const bool walk = !(Data().MaxMismatch < tolerance);
  UpdateGeneration(4, walk);
  if (walk) {
    ps.BuildRemoteRegulation(false, false);
    Mismatches();
  }
  SaveMismatchPairs();
}

void TLoop::PolarIteration() {
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (!jac.StructureBuilt()) ps.BuildJacobianStructure();
  BuildPolarJacobian(ps, false, mismatchesLast);
  mismatchesLast = false;
  std::vector<TBusPQ>& x = Data().Mismatches;
  BlockLUFactor(jac, SolutionWorkspace());
  BlockForward(jac, x);
  BlockBackward(jac, x);
  std::vector<std::array<double, 2>> step(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) step[k] = {x[k][0], x[k][1]};
  ps.ApplyPolarStep(step);
  const bool wasConverged = Data().MaxMismatch < tolerance;
  UpdateGeneration(4, !wasConverged);
  if (!wasConverged) Mismatches();
}

void TLoop::GaussSeidelSweep() {
  const TYBus* y = ps.GetYBus();
  if (!y) return;
  gsPrevious.resize(U(N()) + 1);
  for (int i = 1; i <= N(); ++i) {
    TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || bus->GetBusType() == KyBusTypeSlack) continue;
    gsPrevious[U(i)] = {bus->GetBusE(), bus->GetBusF()};
    const bool regulating = bus->GetRegulatingGen() != nullptr && bus->GetBusType() == KyBusTypeGenerator;
    if (regulating) ps.UpdateBusGeneration(i, i, 2);
    auto update = [&] {
      const TYBusEntry* d = y->Diagonal(i);
      const Sum e = bus->GetBusE();
      const Sum f = bus->GetBusF();
      const Sum v2 = e * e + f * f;
      if (v2 == 0 || !d || (d->G == 0 && d->B == 0)) return;
      const Sum p = bus->GetGenMW() - bus->GetLoadMW(false);
      Sum q = bus->GetGenMvar(false);
      if (bus->GetBusType() == KyBusTypeGenerator) {
        Sum qmax = 0;
        Sum qmin = 0;
        for (const TGen* gen : bus->Generators())
          if (gen->IsOnline(false)) {
            qmax += gen->GetMvarMax();
            qmin += gen->GetMvarMin();
          }
        q = std::clamp(q, std::min(qmin, qmax), std::max(qmin, qmax));
      }
      q -= bus->GetLoadMvar(false);
      Sum ir = (p * e + q * f) / v2;
      Sum ii = (p * f - q * e) / v2;
      for (const TYBusEntry* entry : y->Entries(i)) {
        if (entry == d) continue;
        const TBus* k = ps.GetBus(entry->Column);
        ir -= entry->G * k->GetBusE() - entry->B * k->GetBusF();
        ii -= entry->G * k->GetBusF() + entry->B * k->GetBusE();
      }
      const Sum den = static_cast<Sum>(d->G) * d->G + static_cast<Sum>(d->B) * d->B;
      const Sum ne = (ir * d->G + ii * d->B) / den;
      const Sum nf = (ii * d->G - ir * d->B) / den;
      constexpr Sum kAcceleration = 1.0L;
      bus->SetVoltRect(static_cast<double>(e + kAcceleration * (ne - e)), static_cast<double>(f + kAcceleration * (nf - f)));
    };
    update();
    if (regulating) {
      const TBus* regulated = bus->GetRegulatedBus(false);
      if (!regulated) regulated = bus;
      const double v = bus->GetGenVoltSetpoint() - regulated->GetVoltPU() + bus->GetVoltPU();
      bus->SetVoltPolar(v, bus->GetAngleRad());
    } else {
      update();
    }
  }
  ps.CalcPolarVoltageRange(1, N(), false);
  UpdateGeneration(4);
  if (!(Data().MaxMismatch < tolerance)) Mismatches();
}

void TLoop::DecoupledIteration() {
  TSparMat* bp = ps.GetBPMatrix();
  TSparMat* bpp = ps.GetBPPMatrix();
  if (!bp || !bpp) return;
  auto solve = [](TSparMat& m, const std::vector<double>& rhs) {
    TKyDVector x = TKyDVector::CreateFilled(m.Dim());
    for (int i = 1; i <= m.Dim(); ++i) x.Put(i, i < static_cast<int>(rhs.size()) ? rhs[U(i)] : 0.0);
    m.ForwardSubstitute(x);
    m.BackwardSubstitute(x);
    std::vector<double> out(U(m.Dim()) + 1);
    for (int i = 1; i <= m.Dim(); ++i) out[U(i)] = x.Get(i);
    return out;
  };
  std::vector<double> angles = solve(*bp, Data().DCPVector);
  angles.resize(U(N()) + 1);
  for (int i = 1; i <= N(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || bus->GetBusType() >= KyBusTypeSlack) angles[U(i)] = 0;
  }
  ps.AddAngles(angles);
  ps.CalcRectVoltageRange(1, N());
  CalculateFDPFQMismatches(1, N(), ps);
  std::vector<double> magnitudes = solve(*bpp, Data().DCQVector);
  magnitudes.resize(U(N()) + 1);
  for (int i = 1; i <= N(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || bus->GetBusType() >= KyBusTypeSlack) magnitudes[U(i)] = 0;
  }
  ps.AddVoltageMagnitudes(magnitudes);
  for (int i = 1; i <= N(); ++i) {
    TBus* bus = ps.GetBus(i);
    const double v = bus->GetVoltPU();
    if (v <= 0.01) bus->SetVoltPolar(0.01, bus->GetAngleRad());
    else if (v >= 2.0) bus->SetVoltPolar(2.0, bus->GetAngleRad());
  }
  ps.CalcRectVoltageRange(1, N());
  UpdateGeneration(4);
  Mismatches();
}

void TLoop::CheckInnerControls() {
  if (!(O::getChkVars() > Data().MaxMismatch) || controlsChanged) return;
  mismatchesLast = false;
  if (method == KyMethodFastDecoupled) {
    if (CheckVoltageControls(ps, method, pump, static_cast<float>(tolerance))) {
      ps.BuildRemoteRegulation(false, false);
      Mismatches();
      bppFactor = true;
      FactorDecoupled();
    }
    return;
  }
  ps.CalcPolarVoltageRange(1, N(), false);
  if (CheckVoltageControls(ps, method, pump, static_cast<float>(tolerance))) {
    ps.BuildRemoteRegulation(false, false);
    Mismatches();
    SaveMismatchPairs();
  }
}

bool TLoop::Finish(int status) {
  if (status == 0) return false;
  ps.SetSolutionStatus(status);
  if (method != KyMethodFastDecoupled) CalculateBusMismatches(KyMethodRectangularNR, 1, N(), false, ps);
  UpdateGeneration(3);
  if (!TPowerSystem::UseDCApprox()) ps.CalculateBranchFlows(false);
  return true;
}

}  // namespace

// =======================================================================================

bool IsSolutionConverged(const TSolutionData& summary, int iterations, double tolerance) {
  if (!(summary.MaxMismatch <= tolerance)) return false;
  return iterations != 0 || summary.MaxVMismatch <= 0.0005;
}

namespace {
thread_local int tLastSolutionMethod = KyMethodRectangularNR;
}  // namespace

int LastSolutionMethod() { return tLastSolutionMethod; }

constexpr TKyCountedKind kSolutionFailed{"SolutionFailed", u"power flow solutions that did not converge"};

std::string GetSolutionStatusText(int code, int method) {
  // The Newton texts name their method "NR PowerFlow"; the other methods name their own.
  const std::string name = method == KyMethodGaussSeidel      ? "Gauss-Seidel power flow"
                           : method == KyMethodFastDecoupled ? "Fast decoupled power flow"
                                                             : "NR PowerFlow";
  switch (code) {
    case KySolutionNegativeVoltage:
      return "Negative voltage magnitude";
    case KySolutionIterationLimit:
      return name + " - Exceeded maximum number of iterations";
    case KySolutionNoProgress:
      return name + " - Power flow unable to converge";
    case KySolutionSingleIteration:
      return name + " - Single iteration complete";
    case KySolutionOuterLimit:
      return name + " - Exceeded maximum iterations for external limit checking";
    case KySolutionInterrupted:
      return name + " - Solution interrupted by user";
    case KySolutionDiverged:
      return name + " - Power flow diverged";
    case KySolutionNoSlackGen:
      return "Dynamics - Power flow did not converge - simulation paused";
    case KySolutionNoEnergisedBus:
      return "Power flow - the case has no energised bus";
    default:
      return {};
  }
}

int DetermineSolutionStatus(int busCount, int status, int iterations, int outerCount, TPowerSystem& ps,
                            long double stepMultiplier, int method, bool singleStep) {
  if (status != 0) return status;
  // (A rectangular step sets every magnitude from its parts, never below zero.)
  if (method != KyMethodRectangularNR)
    for (int i = 1; i <= busCount; ++i)
      if (ps.GetBus(i)->GetVoltPU() < 0) status = KySolutionNegativeVoltage;
  if (iterations >= O::getMaxItr(0)) status = KySolutionIterationLimit;
  if (method == KyMethodRectangularNR && !O::getDisableOptMult() && std::fabs(stepMultiplier) < KyNoProgressMultiplier)
    status = KySolutionNoProgress;
  if (status == 0 && O::getDoOneIteration()) status = KySolutionSingleIteration;
  if (O::getMaxItr(1) <= outerCount) status = KySolutionOuterLimit;
  // (A mismatch or a voltage that is no finite number is a diverged solution too.) An angle
  // a rectangular step left for later is worked out from the parts, finite wherever the
  // magnitude is (finite parts): only stored angles are read here, and the angles are worked
  // out once the loop stops iterating rather than after every iteration, whose next step
  // sets them all again.
  if (const TSolutionData* d = ps.GetSolutionData(); d && !(d->MaxMismatch <= 1e10)) status = KySolutionDiverged;
  for (int i = 1; i <= busCount && status != KySolutionDiverged; ++i) {
    const TBusHeldVoltage v = ps.GetBus(i)->HeldVoltage();
    if (!std::isfinite(v.V) || (!v.AnglePending && !std::isfinite(v.Angle))) status = KySolutionDiverged;
  }
  if (PowerFlowAbortRequested() || TPowerSystem::IsScriptAbortRequested(1)) {
    TakePowerFlowAbort();
    status = KySolutionInterrupted;
  }
  if (status != 0 && status != KySolutionDiverged) ps.SettleAngles();
  if (status != 0) tLastSolutionMethod = method;
  if (status != 0 && GetSolutionLogLevel() >= 0 && GetKyLogSink()) {
    MessageBeep();
    if (status == KySolutionIterationLimit && singleStep) {
      AddMessageToLog(SolutionLoopLog("KYS_Log_Singlesolutionstepcomplete"), false);
    } else if (const std::string text = GetSolutionStatusText(status, method); !text.empty()) {
      // Counted while a unit of work counts its lines: the solutions a curve step cuts back.
      if (CountedLogCollecting())
        AddCountedMessageToLog(kSolutionFailed, WideString(), UTF8ToWide(text), KyCountedLogDefaultColor);
      else
        AddMessageToLog(UTF8ToWide(text), true);
    }
  }
  return status;
}

bool CheckDCLineFlows(TPowerSystem& ps, bool initialise) {
  bool settled = true;
  for (TDCLine* line : ps.DCLines())
    if (!initialise && line->IsInService() && !line->AdjustControls()) settled = false;
  TMTDCList& records = ps.MTDCRecords();
  for (int k = 0; k < records.Count(); ++k) {
    TMultiTerminalDC* record = records.GetItem(k);
    if (!record || !record->GetStatus()) continue;
    if (initialise) {
      record->PrepareSolution();
      continue;
    }
    if (!record->Solve(false, TPowerSystem::UseDCApprox())) settled = false;
  }
  if (!settled) LogLine(SolutionLoopLog("KYS_Log_DCLineFlowAdjustment"), false);
  return settled;
}

long double CalculateOptimalMultiplier(TPowerSystem& ps) {
  const TYBus* y = ps.GetYBus();
  TSolutionData& data = ps.Solution();
  const int n = ps.BusCount();
  if (!y) return 1.0L;
  const std::vector<TBusPQ>& dx = data.Mismatches;
  const std::vector<TBusPQ>& saved = data.SecondRhs;
  const TSolveKernel* kernel = ActiveSolveKernel(ps);
  // The types the Jacobian fill of this step gave the buses, and the buses whose voltages
  // they hold.
  const std::vector<std::int32_t>* controlledBuses = nullptr;
  const std::vector<std::uint8_t>* types = TakeJacobianEquationTypes(ps, &controlledBuses);
  if (saved.size() < U(n) + 1) return 1.0L;
  const bool disable = TTesSolutionOptions::getDisableOptMult();
  Sum a = 0;
  Sum b = 0;
  Sum c = 0;
  for (int i = 1; i <= n; ++i) {
    // (The fill's types spare the bus objects of buses outside the step and of plain buses.)
    const std::uint8_t filled = types ? (*types)[U(i)] : KyEquationTypeNotFilled;
    if (filled == KyEquationTypeOutside) continue;
    const TBus* bus = nullptr;
    if (filled == KyEquationTypeNotFilled) {
      bus = ps.GetBus(i);
      if (!bus->IsConnected() || bus->GetBusType() == KyBusTypeSlack) continue;
    }
    Sum zp = 0;
    Sum zq = 0;
    const Sum dei = dx[U(i)][0];
    const Sum dfi = dx[U(i)][1];
    Sum s = 0;
    Sum t = 0;
    y->ForEachRowValue(i, [&](std::int32_t column, double gk, double bk, std::int32_t) {
      const Sum dek = dx[U(column)][0];
      const Sum dfk = dx[U(column)][1];
      s += dek * gk - dfk * bk;
      t += dek * bk + dfk * gk;
    });
    zp = -s * dei - t * dfi;
    zq = -s * dfi + t * dei;
    double w = 1;
    // (A plain bus has the equations of a load bus.)
    const bool plain = kernel && kernel->Plain[U(i)];
    const TPowerFlowEquationType equation = filled != KyEquationTypeNotFilled
                                                ? static_cast<TPowerFlowEquationType>(filled)
                                                : plain ? TPowerFlowEquationType::pfetQ : bus->GetPowerFlowEquationType();
    if (!plain && equation != TPowerFlowEquationType::pfetQ) {
      // (A bus the fill gave a voltage equation is no regulation slave: that has a Q balance.)
      int r = 0;
      bool slave = false;
      if (filled != KyEquationTypeNotFilled && controlledBuses) {
        r = (*controlledBuses)[U(i)];
      } else {
        if (!bus) bus = ps.GetBus(i);
        const TBus* controlled = bus->GetControlledBus();
        if (!controlled) controlled = bus;
        r = controlled->GetTableIndex();
        slave = bus->GetRegSlave();
      }
      const Sum der = dx[U(r)][0];
      const Sum dfr = dx[U(r)][1];
      zq = -(der * der + dfr * dfr);
      if (!slave && !disable) {
        const TYBusEntry* diagonal = y->Diagonal(r);
        const double susceptance = diagonal ? std::fabs(diagonal->B) : 0.0;
        w = susceptance < 0.001 ? 1.0 : std::min(susceptance, 20.0);
      }
    }
    const Sum yp = saved[U(i)][0];
    const Sum yq = saved[U(i)][1];
    a -= yp * yp + (w * yq) * (w * yq);
    b += yp * zp + static_cast<Sum>(w) * w * yq * zq;
    c += zp * zp + (w * zq) * (w * zq);
  }
  const Sum g0 = a;
  const Sum g1 = 2 * b - a;
  const Sum g2 = -3 * b;
  const Sum g3 = 2 * c;
  if (std::fabs(g0) + std::fabs(g1) + std::fabs(g2) + std::fabs(g3) <= 1e-7L) return 1.0L;
  return SolveCubic(g0, g1, g2, g3).X1;
}

void RunVoltageControlLoop(int method, TPowerSystem& ps, bool& changed, int fullStepIterations, bool singleStep,
                           int callerKind) {
  TLoop loop(ps, method, callerKind, Pumps(callerKind), static_cast<double>(O::getConvergenceTol(0)),
             fullStepIterations, singleStep);
  changed = false;
  if (AbortAsked()) {
    // An abort asked for before the solve began ends it unsolved, without iterations.
    TakePowerFlowAbort();
    ps.SetSolutionIterations(0);
    ps.Solution().LoopIterations = ps.Solution().LoopPasses = 0;
    ps.SetSolutionStatus(KySolutionInterrupted);
    return;
  }
  const int n = ps.BusCount();
  // The angles the steps leave to be worked out are stored when the loop ends, however it
  // ends.
  struct TAngleSettling {
    TPowerSystem& Case;
    ~TAngleSettling() { Case.SettleAngles(); }
  } settling{ps};
  // What the passes read of the buses and loads, gathered once for the loop.
  TSolveKernelScope kernel(ps);
  ps.ClearChangeMarks();
  int outerCount = 0;
  ps.SetSolutionIterations(0);
  ps.SetSolutionStatus(0);
  TSolutionData& data = ps.Solution();
  data.MaxMismatch = 0;
  data.LoopIterations = 0;
  data.LoopPasses = 0;
  if (!ps.GetYBus() || ps.GetYBus()->Size() != n) ps.BuildYBus(false);
  if (method != KyMethodFastDecoupled && !ps.Jacobian().StructureBuilt()) ps.BuildJacobianStructure();
  if (method == KyMethodFastDecoupled && (!ps.GetBPMatrix() || !ps.GetBPPMatrix()))
    ps.BuildSolutionMatrices(true, true, false);
  ps.SetSolutionInProgress(true);
  if (method == KyMethodRectangularNR) ps.Jacobian().SetState(false, false, ps.Jacobian().GetStateByte());

  loop.ldc = ps.HasLDCRCCGenerators();
  // The generators whose Mvar a switched shunt regulates keep their voltage through the
  // first pass's limit checks; the marks go before its shunts move, and on every way out.
  struct TShuntRegulatedMarks {
    TPowerSystem& Case;
    bool Set;
    void Clear() {
      if (Set) Case.ClearShuntRegulatedBusMarks();
      Set = false;
    }
    ~TShuntRegulatedMarks() { Clear(); }
  } shuntRegulated{ps, O::getChkShunts() && ps.CollectShuntRegulatedBuses()};
  CheckDCLineFlows(ps, true);
  if (loop.ldc) ps.CheckLDCRCCControls();

  // Whether the checks after a pass of the difference form can move nothing a mismatch walk
  // reads but the slack units' output, which the walk passes over: no unit's var limits, no
  // shunt, transformer, line-drop or DC control.
  const bool checksMoveNoWalkInput = method != KyMethodRectangularNR && method != KyMethodFastDecoupled &&
                                     O::getDisableGenMVRCheck() && !O::getChkShunts() && !O::getChkTaps() &&
                                     !O::getChkPhaseShifters() && !loop.ldc && ps.DCLines().empty() &&
                                     ps.MTDCRecords().Count() == 0;
  // The last pass ended on its walk of the difference form, and its checks moved nothing.
  bool endedOnWalk = false;
  std::vector<TSwitchedSHunt*> innerShunts;
  bool shuntsContinuous = false;
  bool shuntsDone = false;
  bool moved = false;
  bool dcSettled = true;
  do {
    if (loop.pump) loop.Pump(kernel);
    // (Inside the kernel only the buses that are not plain can have generators.)
    if (const TSolveKernel* active = ActiveSolveKernel(ps)) {
      for (const std::int32_t i : active->NonPlain) ps.GetBus(i)->GensHaveNoVarRange();
    } else {
      ps.FixGeneratorsWithoutMvarRange();
    }
    ps.BuildRemoteRegulation(false, false);
    ps.SetSolutionIterations(0);
    CheckDCLineFlows(ps, false);
    loop.RefreshMismatchSummary();

    // Island balance: a deviation that the island slacks picked up under participation AGC.
    loop.islandImbalance = false;
    if (IsSolutionConverged(data, 0, loop.tolerance) && O::getChkAreaInt()) {
      loop.UpdateGeneration(3);
      loop.islandImbalance = ps.GetVoltageControlChanged();
      for (TIsland* island = ps.FirstIsland(); island && !loop.islandImbalance; island = island->NextIsland) {
        const TBus* slack = island->SlackBus;
        const TArea* area = slack ? slack->GetArea() : nullptr;
        if (!area || !(area->GetAGCStatus() == KyAGCPart || area->GetSuperAreaAGCStatus() == KyAGCPart))
          continue;
        double s = 0;
        for (const TGen* gen : slack->Generators())
          if (gen->IsOnline(false)) s += static_cast<double>(gen->GetGenMW()) - gen->GetPreviousMW();
        if (std::fabs(s) > loop.tolerance) loop.islandImbalance = true;
      }
    }

    if (outerCount == 0 && !shuntsDone && O::getSSContPFInnerLoop()) {
      shuntsDone = true;
      if (ps.CollectInnerLoopShunts(innerShunts)) {
        LogLine(Stars(53), false);
        LogLine(SolutionLoopLog("KYS_Log_Settingselecteddiscreteshuntstocontinuousshunts"), false);
        LogLine(Stars(53), false);
        loop.mismatchesLast = false;
        ps.SetShuntsControlMode(innerShunts, 2);
        shuntsContinuous = true;
        loop.RefreshMismatchSummary();
      }
    }

    bool ranThisPass = false;
    for (int pass = 0; pass < 2; ++pass) {
      bool ranHere = false;
      while (!(IsSolutionConverged(data, ps.GetSolutionIterations(), loop.tolerance) && !loop.controlsChanged &&
               !loop.islandImbalance)) {
        if (method == KyMethodFastDecoupled) loop.FactorDecoupled();
        loop.islandImbalance = false;
        if (pass == 1 && !ranHere) {
          LogLine(Stars(84), false);
          LogLine(SolutionLoopLog("KYS_Log_Solvinginnerpowerflowloopagainafterchangingselecte"), false);
          LogLine(Stars(84), false);
        }
        ranHere = true;
        loop.anyIteration = true;
        if (loop.pump) loop.Pump(kernel);
        ps.SetSolutionIterations(ps.GetSolutionIterations() + 1);
        ++data.LoopIterations;
        if (!ranThisPass) ++data.LoopPasses;
        ranThisPass = true;
        if (loop.ldc) {
          loop.mismatchesLast = false;
          ps.CheckLDCRCCControls();
        }
        loop.CheckInnerControls();
        loop.OneIteration();
        changed = true;
        if (method != KyMethodFastDecoupled) LogLargestMismatches(ps, ps.GetSolutionIterations());
        PollPowerFlowAbort();
        const int status = DetermineSolutionStatus(n, ps.GetSolutionStatus(), ps.GetSolutionIterations(), outerCount,
                                                   ps, loop.multiplier, method, singleStep);
        if (loop.Finish(status)) {
          ps.SetSolutionInProgress(false);
          if (shuntsContinuous) ps.SetShuntsControlMode(innerShunts, 1);
          return;
        }
        loop.controlsChanged = false;
      }
      if (pass == 1 || !shuntsContinuous) break;
      LogLine(Stars(47), false);
      LogLine(SolutionLoopLog("KYS_Log_Settingselectedshuntsbacktodiscreteshunts"), false);
      LogLine(Stars(47), false);
      loop.mismatchesLast = false;
      ps.SetShuntsControlMode(innerShunts, 1);
      shuntsContinuous = false;
      loop.RefreshMismatchSummary();
      if (!ranHere) break;
    }
    endedOnWalk = checksMoveNoWalkInput && loop.mismatchesLast;
    // (The last step's angles, for the control checks and the flows that follow.)
    ps.SettleAngles();
    if (method == KyMethodFastDecoupled) ps.CalcRectVoltageRange(1, n);

    // The Jacobian of the final point, factored for the sensitivities after the solution.
    // A contingency's solve with the shunt and transformer controls off leaves it to be
    // factored by whatever asks for it (every user of the factors refills and factors a
    // Jacobian marked unfactored): the run restores its reference state next, which
    // discards the factors unused.
    if (loop.anyIteration && method == KyMethodRectangularNR) {
      const bool factorsWanted =
          callerKind != KyCallerContingency || O::getChkShunts() || O::getChkTaps() || O::getChkPhaseShifters();
      {
        const TSolveProfileTimer timer(&TSolveProfile::FillSeconds, &TSolveProfile::Fills);
        // (Right after the last iteration's walk the mismatches stand as walked.)
        if (!(loop.mismatchesLast && MismatchesStandAsWalked(ps, KyMethodRectangularNR)))
          CalculateBusMismatches(KyMethodRectangularNR, 1, n, false, ps);
        if (factorsWanted) BuildJacobian(ps, true);
      }
      if (factorsWanted && callerKind == KyCallerContingency) {
        // A contingency's controls ask for the factors only when they act (a unit at a
        // reactive limit shifted, a shunt or transformer moved), and the pass that finds
        // nothing to change asks for none: the factorisation of these values is left to the
        // first who asks (FactorIfPending), which makes the same factors.
        TBusJacobianMatrix& jac = ps.Jacobian();
        jac.SetState(false, jac.IsTransposed(), jac.GetStateByte());
        jac.SetFactorPending();
      } else if (factorsWanted) {
        const TSolveProfileTimer timer(&TSolveProfile::FactorSeconds, &TSolveProfile::Factorisations);
        BlockLUFactor(ps.Jacobian(), SolutionWorkspace());
      } else {
        ps.Jacobian().SetState(false, false, ps.Jacobian().GetStateByte());
      }
    }

    loop.controlsChanged = CheckVoltageControls(ps, method, loop.pump, static_cast<float>(loop.tolerance));
    if (method == KyMethodFastDecoupled && loop.controlsChanged) {
      ps.BuildRemoteRegulation(false, false);
      loop.bppFactor = true;
    }
    // A first pass that held shunt-regulated generators checks them once its shunts had
    // their say; when no shunt could move, their limits are checked on the state as it is.
    const bool heldForShunts = shuntRegulated.Set;
    shuntRegulated.Clear();
    ps.SetSolutionInProgress(false);
    loop.UpdateGeneration(3);

    dcSettled = CheckDCLineFlows(ps, false);
    const bool shuntsMoved = O::getChkShunts() && MoveSwitchedShuntsBySensitivity(ps);
    if (heldForShunts && !shuntsMoved &&
        CheckVoltageControls(ps, method, loop.pump, static_cast<float>(loop.tolerance)))
      loop.controlsChanged = true;
    bool transformersMoved = false;
    if (O::getChkTaps() || O::getChkPhaseShifters())
      transformersMoved = AdjustTransformerControls(ps, O::getChkTaps(), O::getChkPhaseShifters(),
                                                    O::getSEOTransformerSteppingMethodology() == 1, loop.pump);
    if (transformersMoved || shuntsMoved) {
      loop.bpFactor = loop.bppFactor = true;
    }
    ++outerCount;
    if (GetSolutionLogLevel() > 1)
      LogLine(SolutionLoopLog("KYS_Log_Finishedvoltagecontrolloopiteration") + UTF8ToWide(IntToStrWidth(outerCount, 3)), false);
    if (loop.controlsChanged) data.MaxMismatch = 99999.0;
    moved = transformersMoved || shuntsMoved;
    if (moved && !loop.controlsChanged) data.MaxMismatch = 99999.0;
    ps.SetSolutionInProgress(true);
  } while (outerCount <= O::getMaxItr(1) && (loop.controlsChanged || moved || !dcSettled));
  ps.SetSolutionInProgress(false);

  loop.UpdateGeneration(3);
  if (method != KyMethodFastDecoupled) {
    const TSolveProfileTimer timer(&TSolveProfile::FillSeconds, &TSolveProfile::Fills);
    // (The pass's last walk, of the difference form, gives the squared form where nothing
    // since moved what it read.)
    if (!(endedOnWalk && RestateWalkInRectangularForm(ps)))
      CalculateBusMismatches(KyMethodRectangularNR, 1, n, false, ps);
    // A walk that a second one would repeat stands for the solved case: what follows here
    // writes flows, transformer step limits and loss fractions, none of which it reads.
    if (ps.GetSolutionStatus() == 0 && MismatchesStandAsWalked(ps, KyMethodRectangularNR) &&
        !MismatchWalkAddsConsolidationTerms(ps) && ps.GetConsolidationState() == 0)
      data.StandingWalkMethod = KyMethodRectangularNR;
  }
  // Every branch's stored flows (as CalculateBranchFlows) and its transformer's step limit,
  // in one walk of the branches. Each branch would wait on its own fields and then on its two
  // ends' voltages, one branch after another: the walk asks for the lines of the branch a few
  // places on (its status beside its ratings, its terminals beside its circuit, its flows, its
  // impedances beside its line-shunt list) and for the ends' voltages and the transformer data
  // of the branch half as far on. Hints only: nothing read or computed changes.
  const std::vector<TTRLine*>& branches = ps.BranchesInListOrder();
  {
  // (The flows stored answer the flow questions that follow while nothing changes.)
  const TSolvedFlowWalk walk(ps);
  for (std::size_t k = 0; k < branches.size(); ++k) {
    if (k + kBranchPrefetchAhead < branches.size()) {
      TTRLine& further = *branches[k + kBranchPrefetchAhead];
      __builtin_prefetch(&std::as_const(further).GetRatings());
      __builtin_prefetch(&further.GetCircuit());
      __builtin_prefetch(&further.StoredFlows(), 1);
      further.PrefetchLineShuntsAndImpedances();
    }
    if (k + kBranchPrefetchAhead / 2 < branches.size()) {
      const TTRLine& nearer = *branches[k + kBranchPrefetchAhead / 2];
      if (const TBus* from = nearer.GetFromBus()) from->PrefetchVoltage();
      if (const TBus* to = nearer.GetToBus()) to->PrefetchVoltage();
      // (Its transformer data, which the pi model and the step limit read: every line of it.)
      if (const TXFormer* xf = nearer.XFData()) PrefetchEveryLine(xf);
    }
    TTRLine* b = branches[k];
    b->UpdateStoredFlows(false, walk);
    if (walk.KeepsLargerEndFlows()) walk.KeepLargerEndFlow(k, *b);
    if (TXFormer* xf = b->XFData()) xf->UpdateMaxTapMoveSteps();
  }
  }
  ps.SetBranchFlowsValid(true);
  ps.CopyVoltagesToConsolidatedBuses();
  ps.SetSolvedWithoutIteration(outerCount == 1 && !loop.anyIteration);
  if (ps.GetSolutionStatus() == 0 && callerKind != KyCallerContingency && callerKind != KyCallerForwarded) {
    // The factorisation's work rows (64 bytes a bus) are done with: the islands' and areas'
    // totals that follow take their memory rather than more of the process's.
    SolutionWorkspace().ReleaseFactorRows();
    ps.UpdateInterchangeSummaries();
  }
}

// =======================================================================================
// DC power flow

int SolveDCPowerFlow(TPowerSystem& ps, bool flatVoltages) {
  ps.ClearChangeMarks();
  const int n = ps.BusCount();
  if (flatVoltages)
    for (int i = 1; i <= n; ++i) {
      TBus* bus = ps.GetBus(i);
      if (bus->IsConnected()) bus->SetVoltPolar(1.0, bus->GetAngleRad());
    }
  TMTDCList& records = ps.MTDCRecords();
  for (int k = 0; k < records.Count(); ++k)
    if (TMultiTerminalDC* record = records.GetItem(k); record && record->GetStatus()) record->Solve(true, true);
  if (!ps.GetYBus() || ps.GetYBus()->Size() != n) ps.BuildYBus(false);
  const bool rows = O::getChkPhaseShifters();
  if (!ps.GetBPMatrix() || ps.CountStructureMismatches(false, true) != 0 || ps.GetPhaseShifterAngleRows() != rows)
    ps.BuildSolutionMatrices(true, false, rows);
  int status = 0;
  for (int pass = 1;; ++pass) {
    BuildDCInjectionVector(1, n, ps, KyDCSolveForm);
    BuildDCBMatrix(ps, 1, true, 0);
    TSparMat& bp = *ps.GetBPMatrix();
    if (!bp.Order()) bp.ComputeOrdering();
    bp.Factorize();
    const std::vector<double>& r = ps.Solution().DCPVector;
    TKyDVector x = TKyDVector::CreateFilled(bp.Dim());
    for (int i = 1; i <= bp.Dim(); ++i) x.Put(i, i < static_cast<int>(r.size()) ? -r[U(i)] : 0.0);
    bp.ForwardSubstitute(x);
    bp.BackwardSubstitute(x);
    std::vector<double> angles(U(bp.Dim()) + 1);
    for (int i = 1; i <= bp.Dim(); ++i) angles[U(i)] = x.Get(i);
    ps.Solution().DCPVector.assign(angles.begin(), angles.end());
    std::vector<double> busAngles(angles.begin(), angles.begin() + std::min<std::ptrdiff_t>(n + 1, static_cast<std::ptrdiff_t>(angles.size())));
    for (int i = 1; i <= n; ++i)
      if (!ps.GetBus(i)->IsConnected()) busAngles[U(i)] = ps.GetBus(i)->GetAngleRad();
    ps.SetAngles(busAngles, false);
    if (ps.HasExcessiveAngleDifference()) {
      status = KySolutionDCAngles;
      break;
    }
    if (pass > 10) {
      status = KySolutionDCPhaseShifters;
      break;
    }
    if (!rows || ps.CountPhaseShifterRows() == 0) break;
    if (BackOffPhaseShiftersFDPF(ps, true)) break;
  }
  ps.CalcRectVoltageRange(1, n);
  ps.CalculateBranchFlows(true);
  ps.UpdateBusGeneration(1, n, 3);
  ps.CopyVoltagesToConsolidatedBuses();
  if (status == KySolutionDCPhaseShifters)
    LogLine(GetLogText("SolvePwr", "KYS_Log_DCpowerflowerrorUnabletocorrectlyenforcephaseshift"), true);
  else if (status == KySolutionDCAngles)
    LogLine(GetLogText("SolvePwr", "KYS_Log_DCpowerflowerrorLineanglesdifferencesdegrees"), true);
  return status;
}

}  // namespace ky
