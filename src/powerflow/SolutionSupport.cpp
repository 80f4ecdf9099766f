/*
 * Prepares and solves with a case's factored Jacobian, works out the Mvar a bus needs and how it
 * shifts with voltage, tests whether a bus voltage is regulated, and paces log output.
 * ReadyJacobian must return true before SolveWithJacobian, which relies on the factors it leaves
 * in the case. The Mvar functions read only the Y-bus, the present voltages and the loads, so they
 * need no factorisation.
 */
#include "powerflow/SolutionSupport.h"

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/IndexCast.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/BusMismatches.h"
#include "ui/LogSink.h"

namespace ky {

TBlockWorkspace& SolutionWorkspace() {
  thread_local TBlockWorkspace work;
  return work;
}

// Also false when the structure cannot be built. With refill set, FactorIfPending is skipped,
// since its result would be overwritten by the fresh fill.
bool ReadyJacobian(TPowerSystem& ps, bool refill) {
  if (ps.BusCount() == 0) return false;
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (!jac.StructureBuilt() && !ps.BuildJacobianStructure()) return false;
  if (refill || !FactorIfPending(jac)) {
    jac.SetState(false, false, jac.GetStateByte());
    BuildJacobian(ps);
    BlockLUFactor(jac, SolutionWorkspace());
  } else if (jac.IsTransposed()) {
    // Existing factors may have been left transposed by an earlier use; SolveWithJacobian expects
    // them untransposed.
    jac.Transpose(true);
  }
  return true;
}

void SolveWithJacobian(TPowerSystem& ps, std::vector<TBusPQ>& rhs) {
  TBusJacobianMatrix& jac = ps.Jacobian();
  // Positions start at 1, so slot 0 is spare and the vector needs one entry more than the bus
  // count. A longer vector keeps its size.
  if (rhs.size() < U(ps.BusCount()) + 1) rhs.resize(U(ps.BusCount()) + 1);
  BlockForward(jac, rhs);
  BlockBackward(jac, rhs);
}

double RequiredMvar(const TPowerSystem& ps, int position) {
  const TYBus* y = ps.GetYBus();
  const TBus* bus = ps.GetBus(position);
  if (!y || !bus) return 0;
  long double ir = 0;
  long double ii = 0;
  y->ForEachInRow(position, [&](const TYBusEntry& e) {
    const TBus* k = ps.GetBus(e.Column);
    ir += static_cast<long double>(e.G) * k->GetBusE() - static_cast<long double>(e.B) * k->GetBusF();
    ii += static_cast<long double>(e.G) * k->GetBusF() + static_cast<long double>(e.B) * k->GetBusE();
  });
  // With I = YV, the network takes Q = F*Ir - E*Ii. For E = 1, F = 0 and Ii = -0.2 that is 0.2,
  // added to the load's Mvar.
  return static_cast<double>(bus->GetLoadMvar(false) + bus->GetBusF() * ir - bus->GetBusE() * ii);
}

namespace {

// RequiredMvarChange for Change, or for minus Change when Negated (each pair negated as it
// is read: the same values as a negated copy).
double RequiredMvarChangeOf(const TPowerSystem& ps, int position, const std::vector<TBusPQ>& change, bool negated) {
  const TYBus* y = ps.GetYBus();
  const TBus* bus = ps.GetBus(position);
  if (!y || !bus) return 0;
  // The vector is indexed unchecked, so it must reach every column of the bus's row.
  auto at = [&](int k) {
    const TBusPQ& c = change[U(k)];
    return negated ? TBusPQ{-c[0], -c[1]} : c;
  };
  long double ir = 0;
  long double ii = 0;
  long double dir = 0;
  long double dii = 0;
  for (const TYBusEntry* e : y->Entries(position)) {
    const TBus* k = ps.GetBus(e->Column);
    const TBusPQ d = at(e->Column);
    ir += static_cast<long double>(e->G) * k->GetBusE() - static_cast<long double>(e->B) * k->GetBusF();
    ii += static_cast<long double>(e->G) * k->GetBusF() + static_cast<long double>(e->B) * k->GetBusE();
    dir += static_cast<long double>(e->G) * d[0] - static_cast<long double>(e->B) * d[1];
    dii += static_cast<long double>(e->G) * d[1] + static_cast<long double>(e->B) * d[0];
  }
  const TBusPQ own = at(position);
  // Product rule on F*Ir - E*Ii, without the second-order terms. With E = 1, F = 0, no present
  // current and one own entry B = -10, dE = 0.01 gives dIi = -0.1 and a change of 0.1.
  const long double network = own[1] * ir + bus->GetBusF() * dir - own[0] * ii - bus->GetBusE() * dii;
  const long double load = bus->SumLoadVoltageDerivative(KyLoadDerivMvarByE) * own[0] +
                           bus->SumLoadVoltageDerivative(KyLoadDerivMvarByF) * own[1];
  return static_cast<double>(network + load);
}

}  // namespace

double RequiredMvarChange(const TPowerSystem& ps, int position, const std::vector<TBusPQ>& change) {
  return RequiredMvarChangeOf(ps, position, change, false);
}

double RequiredMvarChangeOfNegated(const TPowerSystem& ps, int position, const std::vector<TBusPQ>& change) {
  return RequiredMvarChangeOf(ps, position, change, true);
}

bool IsVoltageHeld(const TBus& bus) {
  // Tested first, so even a disconnected slack bus counts as not held.
  if (!bus.IsConnected()) return false;
  if (bus.GetBusType() == KyBusTypeSlack) return true;
  const TPowerFlowEquationType equation = bus.GetPowerFlowEquationType();
  if (equation == TPowerFlowEquationType::pfetV) return true;
  if (bus.GetShuntRegulator()) return true;
  for (const TBus* r : bus.RegulatingBuses())
    if (r != &bus && r->GetRegulatingGen() && !r->GetRegSlave()) return true;
  return false;
}

void TControlMessages::Add(const WideString& text, std::int32_t color) {
  // Of 45 lines, the 20th and 40th update the display and the last five wait for Finish.
  if (++count_ >= 20) {
    count_ = 0;
    AddColoredMessageToLog(text, color, true);
  } else {
    AddColoredMessageToLog(text, color, false);
  }
}

void TControlMessages::Add(const TKyCountedKind& kind, const WideString& subject, const WideString& text,
                           std::int32_t color) {
  // Counted lines bypass count_, so they do not bring the next display update closer.
  if (CountedLogCollecting())
    AddCountedMessageToLog(kind, subject, text, color);
  else
    Add(text, color);
}

void TControlMessages::Finish() { RefreshLogDisplay(); }

}  // namespace ky
