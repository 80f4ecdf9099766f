// Faults on the IEEE 14-bus RAW case through the Fault command: bolted three-phase faults
// against an impedance matrix inverted here from the case's own series data, and the
// current balance of every bus for every fault type on the solved power flow.
#include <array>
#include <cmath>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky {
namespace fault_ieee14_test {

using fault_case_fixture::C;
using fault_case_fixture::Inverse;

class FaultIeee14Test : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    // A failed read ends SetUp as a fatal failure, and the test body is then skipped instead of
    // running on an incomplete case.
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
  }

  // The positive-sequence matrix of the series branches (taps 1, no charging, no shunts)
  // and the machines' source impedances, by bus slot.
  std::vector<std::vector<C>> SeriesMatrix() const {
    // Table indexes count from 1 and matrix slots from 0, hence the -1 on each index below; the
    // indexes must lie within 1 to BusCount.
    const std::size_t n = static_cast<std::size_t>(ps_.BusCount());
    std::vector<std::vector<C>> y(n, std::vector<C>(n));
    for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
      if (!b->IsClosed()) continue;
      const C yb = 1.0 / C(b->GetR(), b->GetX());
      const auto f = static_cast<std::size_t>(b->GetFromBus()->GetTableIndex() - 1);
      const auto t = static_cast<std::size_t>(b->GetToBus()->GetTableIndex() - 1);
      // Terms are accumulated, not assigned, so parallel branches between the same two buses add
      // up.
      y[f][f] += yb;
      y[t][t] += yb;
      y[f][t] -= yb;
      y[t][f] -= yb;
    }
    for (const TBus* bus : ps_.Buses())
      for (const TGen* gen : bus->Generators()) {
        const auto k = static_cast<std::size_t>(bus->GetTableIndex() - 1);
        // The machines are the only ties to ground in this matrix. Without them each row would sum
        // to zero and the matrix could not be inverted.
        y[k][k] += 1.0 / C(gen->GetImpedanceValue(0), gen->GetImpedanceValue(1));
      }
    return y;
  }

  TOPFSystem ps_{"ieee14"};
};

TEST_F(FaultIeee14Test, BoltedThreePhaseFaultsMatchTheInvertedImpedanceMatrix) {
  // One inversion serves every pass, since neither the faulted bus nor c changes the network; c
  // only scales the voltage behind it.
  const std::vector<std::vector<C>> z = Inverse(SeriesMatrix());
  for (const double c : {1.0, 1.1}) {
    SCOPED_TRACE(c);
    // Flat Classic gives 1 per unit; IEC-909 with c = 1.1 gives 1.1 times it.
    SetProfile(c == 1.0 ? KyProfileFlatClassic : KyProfileIEC909, true, true, KyShuntAllSeqZero, c);
    for (const TBus* faulted : ps_.Buses()) {
      SCOPED_TRACE(faulted->GetBusNum());
      ASSERT_EQ(Run(ps_, "Fault([BUS " + std::to_string(faulted->GetBusNum()) + "], 3PB);"), "");
      const TPowerSystemSC& solver = *FaultSolverOf(ps_);
      ASSERT_TRUE(solver.ResultsValid());
      const auto k = static_cast<std::size_t>(faulted->GetTableIndex() - 1);
      // The diagonal element is the impedance seen from the faulted bus. The tolerance below is
      // relative because the current's size differs from bus to bus.
      const C current = c / z[k][k];
      EXPECT_NEAR(std::abs(C(solver.GetFaultCurrent()) - current), 0, 1e-5 * std::abs(current));
      for (const TBus* bus : ps_.Buses()) {
        const auto i = static_cast<std::size_t>(bus->GetTableIndex() - 1);
        C v1;
        ASSERT_TRUE(solver.BusFaultVoltage(*bus, false, 1, v1));
        // At the faulted bus the formula for the others gives c - c = 0, so all three phase
        // voltages are checked against 0 instead.
        if (bus == faulted) {
          for (int phase = 1; phase <= 3; ++phase) {
            C v;
            ASSERT_TRUE(solver.BusFaultVoltage(*bus, true, phase, v));
            EXPECT_LT(std::abs(v), 1e-5) << "phase " << phase;
          }
        } else {
          // The fault current lowers each bus by its transfer impedance: with c = 1, a bus whose
          // z[i][k] is half of z[k][k] stays at 0.5.
          EXPECT_NEAR(std::abs(v1 - (c - z[i][k] * current)), 0, 1e-5) << "bus " << bus->GetBusNum();
        }
      }
    }
  }
}

// The phase currents into the elements at a bus (out of the machines counted negative),
// with the fixed shunt's share from the sequence voltages.
std::array<C, 3> BusOutflow(const TPowerSystemSC& solver, const TBus& bus) {
  std::array<C, 3> sum{};
  for (int phase = 1; phase <= 3; ++phase) {
    C& s = sum[static_cast<std::size_t>(phase - 1)];
    for (const TConnection& conn : bus.Connections()) {
      const auto* b = dynamic_cast<const TTRLine*>(conn.Element);
      C i;
      // The current is taken at the end that touches this bus: phase C is index 3 at the from end
      // and 6 at the to end. Connections that are not branches fail the cast and are passed over.
      if (b && solver.BranchFaultCurrent(*b, true, b->GetFromBus() == &bus ? phase : phase + 3, i)) s += i;
    }
    C i;
    for (const TGen* gen : bus.Generators())
      if (solver.GenFaultCurrent(*gen, true, phase, i)) s -= i;
    // The null stands where a single load or shunt could be named; the call is made once per bus,
    // not once per element.
    if (solver.LoadFaultCurrent(bus, nullptr, phase, i)) s += i;
    if (solver.ShuntFaultCurrent(bus, nullptr, phase, i)) s += i;
  }
  C v1;
  C v2;
  solver.BusFaultVoltage(bus, false, 1, v1);
  solver.BusFaultVoltage(bus, false, 2, v2);
  const C ysh(bus.GetShuntG(), bus.GetShuntB());
  // The fixed shunt gets no zero-sequence current, so it draws nothing in proportion to V0 even
  // when the fault involves ground.
  const auto shunt = SequenceToPhase(ysh * v1, ysh * v2, 0);
  for (std::size_t p = 0; p < 3; ++p) sum[p] += shunt[p];
  return sum;
}

TEST_F(FaultIeee14Test, CurrentsBalanceAtEveryBusForEveryFaultTypeOnTheSolvedPowerFlow) {
  // This comes before the first Run because power-flow mismatch left at a bus would appear in its
  // current sum, which has to stay below 1e-4.
  TightTolerance();
  SetProfile(KyProfileSolvedPF);
  // The loop variable picks the name here and the case in the switch below, so this order must
  // match the fault type constants.
  const char* const types[] = {"SLG", "LL", "3PB", "DLG"};
  for (const int faultedNumber : {4, 10, 2}) {
    for (int type = 0; type < 4; ++type) {
      SCOPED_TRACE(std::string(types[type]) + " at bus " + std::to_string(faultedNumber));
      ASSERT_EQ(Run(ps_, "Fault([BUS " + std::to_string(faultedNumber) + "], " + types[type] + ", 0.01, 0.02);"),
                "");
      const TPowerSystemSC& solver = *FaultSolverOf(ps_);
      ASSERT_TRUE(solver.ResultsValid());
      const C total(solver.GetFaultCurrent());
      for (const TBus* bus : ps_.Buses()) {
        const std::array<C, 3> out = BusOutflow(solver, *bus);
        // Away from the fault nothing else leaves the bus, so by Kirchhoff's current law each
        // phase must sum to zero.
        if (bus->GetBusNum() != faultedNumber) {
          for (std::size_t p = 0; p < 3; ++p)
            EXPECT_LT(std::abs(out[p]), 1e-4) << "bus " << bus->GetBusNum() << " phase " << p + 1;
          continue;
        }
        // What the elements draw falls short by the fault's own phase currents.
        const C a = FaultOperatorA();
        switch (type) {
          case KyFaultSLG:
            EXPECT_LT(std::abs(out[0] + total), 1e-4);
            EXPECT_LT(std::abs(out[1]), 1e-4);
            EXPECT_LT(std::abs(out[2]), 1e-4);
            break;
          // The current leaves through phase B and returns through phase C, hence the opposite
          // signs.
          case KyFaultLL:
            EXPECT_LT(std::abs(out[0]), 1e-4);
            EXPECT_LT(std::abs(out[1] + total), 1e-4);
            EXPECT_LT(std::abs(out[2] - total), 1e-4);
            break;
          // The fault is balanced: phase B is phase A turned by a^2, which equals conj(a), and
          // phase C is phase A turned by a.
          case KyFault3PH:
            EXPECT_LT(std::abs(out[0] + total), 1e-4);
            EXPECT_LT(std::abs(out[1] + std::conj(a) * total), 1e-4);
            EXPECT_LT(std::abs(out[2] + a * total), 1e-4);
            break;
          // For a double line to ground the total is the ground current, B and C together. It does
          // not tell how they share it, so only their sum is checked.
          default:
            EXPECT_LT(std::abs(out[0]), 1e-4);
            EXPECT_LT(std::abs(out[1] + out[2] + total), 1e-4);
            break;
        }
      }
    }
  }
}

}  // namespace fault_ieee14_test
}  // namespace ky
