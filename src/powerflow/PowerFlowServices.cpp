#include "powerflow/PowerFlowServices.h"

#include <atomic>
#include <thread>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "foundation/SparMat.h"
#include "network/buses/Bus.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/TransformerControl.h"
#include "powerflow/VoltageControls.h"

namespace ky {

namespace {

std::atomic<TDCMatrixBuilder> gDCMatrixBuilder{nullptr};
std::atomic<TMessagePump> gMessagePump{nullptr};
std::atomic<std::thread::id> gHostThread{};
std::atomic<std::thread::id> gAbortPollThread{};
std::atomic<bool> gAbortRequested{false};
std::atomic<int> gSolutionLogLevel{1};

double Mismatches(TPowerSystem& ps, int method, int first, int last, bool includeAll) {
  return CalculateBusMismatches(method, first, last, includeAll, ps);
}

// The Jacobian's values were filled at the present voltages.
bool ValuesArePresent(const TPowerSystem& ps) {
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (bus->GetPreviousE() != static_cast<float>(bus->GetBusE()) ||
        bus->GetPreviousF() != static_cast<float>(bus->GetBusF()))
      return false;
  }
  return true;
}

// The sensitivity of the regulated bus's voltage to a reactive injection at the injecting
// bus, from the case's Jacobian (factored at the present voltages when it is not factored).
double VoltageSensitivity(const TPowerSystem& ps, const TBus* regulated, const TBus* injecting) {
  if (!regulated || !injecting) return 0;
  float angle = 0;
  return VoltageSensitivityToQ(const_cast<TPowerSystem&>(ps), KyMethodRectangularNR, injecting->GetTableIndex(),
                               angle, false, regulated->GetTableIndex());
}

double TapSensitivity(TPowerSystem& ps, TTRLine* branch, TBus* meterBus, bool refactor) {
  return branch ? CalculateXFTapSense(*branch, meterBus, ps, true, refactor) : 0.0;
}

}  // namespace

// The Jacobian at the present voltages, factored (a restored state asks for it).
static void RefreshJacobianAtPresentVoltages(TPowerSystem& ps) {
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (!jac.StructureBuilt() && !ps.BuildJacobianStructure()) return;
  jac.SetState(false, false, jac.GetStateByte());
  BuildJacobian(ps);
  TBlockWorkspace work;
  BlockLUFactor(jac, work);
}

void InstallPowerFlowServices(TPowerSystem& ps) {
  ps.SetMismatchFunction(&Mismatches);
  ps.SetJacobianRefreshFunction(&RefreshJacobianAtPresentVoltages);
  ps.SetVoltageSensitivityFunction(&VoltageSensitivity);
  ps.SetTapSensitivityFunction(&TapSensitivity);
  // The DC solution's fill of the first solution matrix (a process-wide builder).
  if (!gDCMatrixBuilder.load()) SetDCMatrixBuilder(&FillDCBMatrix);
}

TDCMatrixBuilder SetDCMatrixBuilder(TDCMatrixBuilder builder) { return gDCMatrixBuilder.exchange(builder); }

TMessagePump SetPowerFlowMessagePump(TMessagePump pump) {
  gHostThread.store(pump ? std::this_thread::get_id() : std::thread::id{});
  return gMessagePump.exchange(pump);
}

bool OnPowerFlowHostThread() {
  const std::thread::id host = gHostThread.load();
  return host != std::thread::id{} && host == std::this_thread::get_id();
}

void RequestPowerFlowAbort() { gAbortRequested.store(true); }
bool PowerFlowAbortRequested() { return gAbortRequested.load(); }
bool TakePowerFlowAbort() { return gAbortRequested.exchange(false); }

void SetPowerFlowAbortPollThread(bool thisThread) {
  gAbortPollThread.store(thisThread ? std::this_thread::get_id() : std::thread::id{});
}

void PollPowerFlowAbort() {
  const std::thread::id here = std::this_thread::get_id();
  if (OnPowerFlowHostThread() || gAbortPollThread.load() == here)
    SendMainWindowMessage(KyMsgPowerFlowAbortPoll, 0, 0);
}

void RunPowerFlowMessagePump() {
  if (TMessagePump pump = gMessagePump.load()) pump();
}

int GetSolutionLogLevel() { return gSolutionLogLevel.load(); }
void SetSolutionLogLevel(int level) { gSolutionLogLevel.store(level); }

bool PrepareSensitivityMatrix(TPowerSystem& ps, bool dc, bool& acReady, bool rebuild,
                              TBlockWorkspace& work) {
  if (ps.BusCount() == 0) return false;
  if (dc) {
    if (!ps.GetBPMatrix() || ps.CountStructureMismatches(false, true) != 0)
      ps.BuildSolutionMatrices(true, false, ps.GetPhaseShifterAngleRows());
    TSparMat& b = *ps.GetBPMatrix();
    if (!b.Built) {
      const TDCMatrixBuilder builder = gDCMatrixBuilder.load();
      if (!builder) return false;
      builder(ps);
      b.Built = true;
      b.ClearFactored();
    }
    if (!b.Order()) b.ComputeOrdering();
    if (!b.Factored()) b.Factorize();
    return true;
  }
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (!jac.StructureBuilt() && !ps.BuildJacobianStructure()) return false;
  // An unfactored Jacobian may still hold the factors of an earlier point (a power flow that
  // took no iteration, a restored state): only a factored one is trusted.
  const bool fill = rebuild || jac.GetPolar() || !ValuesArePresent(ps) || !FactorIfPending(jac);
  if (fill) {
    // New values are never transposed.
    jac.SetState(false, false, jac.GetStateByte());
    BuildJacobian(ps);
  }
  if (!jac.Factored()) BlockLUFactor(jac, work);
  if (!jac.IsTransposed()) jac.Transpose(true);
  acReady = true;
  return true;
}

}  // namespace ky
