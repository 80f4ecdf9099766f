/*
 * Runs a case through the stability engine in memory and keeps the bus voltages of the first
 * network solution that finds the chosen bus faulted. The helper writes the case to a stream,
 * rewinds it and lets a derived engine read, prepare and run it. That engine overrides the network
 * solve and copies results into the caller's structure, where a non-empty voltage map marks the
 * capture as done.
 */
#include "analysis/fault/EngineFirstSolution.h"

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/TSSolution.h"

namespace ky::test {

namespace {

// The engine, keeping the bus voltages of its first network solution with the bus faulted.
class TCapturingEngine : public TTxSolutionObject {
 public:
  TCapturingEngine(int faultedBus, TEngineFirstSolution& out)
      : TTxSolutionObject(nullptr), faultedBus_(faultedBus), out_(out) {}
  int SolveNetwork(bool final) override {
    // The base class solves first, so the voltages copied below belong to this solution.
    const int result = TTxSolutionObject::SolveNetwork(final);
    const TTxBusObject* bus = PowerSystemOf().BusByNumber(faultedBus_);
    if (out_.Voltages.empty() && bus != nullptr && bus->FaultFlag) {
      out_.FaultAdmittance = {bus->FaultAdmittance.Re, bus->FaultAdmittance.Im};
      // Bus indices start at 1, while the map is keyed by bus number.
      for (int i = 1; i <= PowerSystemOf().BusCount(); ++i) {
        const TTxBusObject* b = PowerSystemOf().BusByIndex(i);
        out_.Voltages[b->Number] = {b->V.Re, b->V.Im};
      }
    }
    return result;
  }

 private:
  int faultedBus_;
  TEngineFirstSolution& out_;
};

}  // namespace

bool RunToFirstFaultedSolution(TPowerSystem& ps, int faultedBus, TEngineFirstSolution& out) {
  // Voltages left from an earlier run would block the capture.
  out = {};
  TKyMemoryStream input;
  std::string error;
  if (!ps.TSSolution().WriteTxInputStream(input, 230, false, error)) {
    out.Messages.push_back(error);
    return false;
  }
  input.SetPosition(0);
  TCapturingEngine engine(faultedBus, out);
  int status = -1;
  // Each step runs only if the one before succeeded. True does not promise a capture: Voltages
  // stays empty if the bus was never faulted.
  const bool started = engine.ReadTxInputStream(input, status) && engine.PrepareEngine() &&
                       engine.RunToTime(false, TTxTime{1010000, 0}, 0) == 0;
  out.SequenceNetwork = engine.PowerSystemOf().SequenceNetwork;
  out.Messages.insert(out.Messages.end(), engine.Messages().begin(), engine.Messages().end());
  return started;
}

}  // namespace ky::test
