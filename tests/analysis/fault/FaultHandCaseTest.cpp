// A three-bus case with a "Delta - Gwye" transformer and a grounded machine, against
// symmetrical components worked by hand: machine at bus 1 (X1 = X2 = 0.2, X0 = 0.05), the
// transformer 1-2 (X = 0.1, delta at bus 1), the line 2-3 (X1 = 0.2, X0 = 0.6). Seen from
// bus 3: Z1 = Z2 = j0.5 and Z0 = j0.7 (the delta hides the machine's zero sequence).
#include <cmath>
#include <string>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky {
namespace fault_hand_case_test {

using fault_case_fixture::C;

// All the bases are 100 MVA, so the reactances add without conversion: 0.2 + 0.1 + 0.2 gives the
// 0.5 used as Z1. The zero-sequence values are not in this text; SetUp adds them.
const std::string kThreeBus =
    "0,   100.00,  32, 0, 1, 60.00     / hand case\n"
    " THREE BUS\n"
    " \n"
    "     1,'B1          ',  69.0000,3,   1,   1,   1,1.00000,   0.0000\n"
    "     2,'B2          ', 138.0000,1,   1,   1,   1,1.00000,   0.0000\n"
    "     3,'B3          ', 138.0000,1,   1,   1,   1,1.00000,   0.0000\n"
    " 0 /End of Bus data, Begin Load data\n"
    " 0 /End of Load data, Begin Fixed shunt data\n"
    " 0 /End of Fixed shunt data, Begin Generator data\n"
    "     1,'1 ',     0.000,     0.000,   100.000,  -100.000,1.00000,     0,   100.000, 0.00000E+0, "
    "2.00000E-1, 0.00000E+0, 0.00000E+0,1.00000,1,  100.0,   200.000,     0.000,   1,1.0000\n"
    " 0 /End of Generator data, Begin Branch data\n"
    "     2,      3,'1 ', 0.00000E+0, 2.00000E-1,   0.00000,  100.00,  100.00,    0.00,  0.00000,  0.00000,  "
    "0.00000,  0.00000,1,1,   0.00,   1,1.0000\n"
    " 0 /End of Branch data, Begin Transformer data\n"
    "     1,     2,     0,'1 ',1,1,1, 0.00000E+0, 0.00000E+0,2,'                                        ',1,   1,1.0000\n"
    " 0.00000E+0, 1.00000E-1,   100.00\n"
    "1.00000,   0.000,   0.000,   100.00,   100.00,     0.00, 0,      0, 1.10000, 0.90000, 1.10000, 0.90000,  "
    "32, 0, 0.00000, 0.00000,  0.000\n"
    "1.00000,   0.000\n"
    " 0 /End of Transformer data, Begin Area interchange data\n"
    "   1,     1,     0.000,    10.000,'AREA1       '\n" +
    fault_case_fixture::kRawTailAfterAreas;

class FaultHandCaseTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, "three-bus.raw", &kThreeBus));
    TGen* gen = ps_.GetBusByNumber(1)->Generators().front();
    TGenSC machine = TGenSC::DefaultsOf(*gen);
    // Index 1 is the negative sequence and index 2 the zero sequence. If 0.05 leaked through the
    // delta, Z0 at bus 3 would be 0.75 instead of 0.7, so a wrong connection shows up in the
    // currents.
    machine.SeqX[1] = 0.2;
    machine.SeqX[2] = 0.05;
    machine.SeqR[2] = 0;
    gen->SetFaultRecord(machine);
    TTRLine* xf = ps_.FindBranch(1, 2, "1");
    TTRLineSequenceData d = xf->EstimatedSequenceData();
    d.Configuration = 7;
    d.R0 = 0;
    d.X0 = 0.1;
    xf->SetSequenceData(d);
    TTRLine* line = ps_.FindBranch(2, 3, "1");
    d = line->EstimatedSequenceData();
    d.R0 = 0;
    d.X0 = 0.6;
    line->SetSequenceData(d);
    // The flat profile puts 1 per unit behind the impedances, which is the numerator of the
    // expected currents below.
    SetProfile(KyProfileFlatClassic);
  }
  // The fault type indexes the name table, so the table must keep the order of the type constants.
  // A command that reports an error fails the test but does not stop it.
  TPowerSystemSC& Fault(int type, double r, double x) {
    const char* const types[] = {"SLG", "LL", "3PB", "DLG"};
    // std::to_string writes six decimals, so 0.05 becomes 0.050000; an impedance below about 5e-7
    // would be sent as 0.
    EXPECT_EQ(Run(ps_, "Fault([BUS 3], " + std::string(types[type]) + ", " + std::to_string(r) + ", " +
                           std::to_string(x) + ");"),
              "");
    return *FaultSolverOf(ps_);
  }
  // The index counts from 1: phases A, B, C when phase is true, otherwise positive, negative, zero
  // sequence. A failed lookup is recorded as a test failure.
  C Voltage(int bus, bool phase, int index) {
    C v;
    EXPECT_TRUE(FaultSolverOf(ps_)->BusFaultVoltage(*ps_.GetBusByNumber(bus), phase, index, v));
    return v;
  }

  TOPFSystem ps_{"three"};
};

TEST_F(FaultHandCaseTest, SingleLineToGroundFollowsTheSequenceImpedancesInSeries) {
  const C z1(0, 0.5);
  const C z0(0, 0.7);
  struct TRow {
    double R, X;
  };
  for (const TRow row : {TRow{0, 0}, TRow{0.05, 0.1}}) {
    SCOPED_TRACE(row.R);
    const C zf(row.R, row.X);
    TPowerSystemSC& solver = Fault(KyFaultSLG, row.R, row.X);
    // Bolted, this is 3 / j1.7, about -j1.765. With 0.05 + j0.1 the fault impedance counts three
    // times, because all three sequence currents pass through it: 3 / (0.15 + j2.0).
    const C expected = 3.0 / (z1 + z1 + z0 + 3.0 * zf);
    EXPECT_LT(std::abs(C(solver.GetFaultCurrent()) - expected), 1e-5);
    // Phase A at the fault is the drop across the fault impedance.
    EXPECT_LT(std::abs(Voltage(3, true, 1) - expected * zf), 1e-5);
    // Only the wye side of the transformer carries zero sequence, V0(2) / Z0 of it.
    C from;
    C to;
    // Indexes 1 to 3 are the sequences at the from end and 4 to 6 those at the to end, so 3 and 6
    // are the zero sequence on the delta and the wye side.
    ASSERT_TRUE(solver.BranchFaultCurrent(*ps_.FindBranch(1, 2, "1"), false, 3, from));
    ASSERT_TRUE(solver.BranchFaultCurrent(*ps_.FindBranch(1, 2, "1"), false, 6, to));
    EXPECT_LT(std::abs(from), 1e-6);
    // Bolted, V0 at bus 2 is about -0.0588, so the current into the transformer there is about
    // j0.588, the reverse of what it feeds to the fault. The 1e-7 shifts the quotient by about one
    // part in a million, well inside the tolerance.
    EXPECT_LT(std::abs(to - Voltage(2, false, 3) / C(1e-7, 0.1)), 1e-5);
    // The machine behind the delta sees no zero sequence.
    C i0;
    ASSERT_TRUE(solver.GenFaultCurrent(*ps_.GetBusByNumber(1)->Generators().front(), false, 3, i0));
    EXPECT_LT(std::abs(i0), 1e-6);
  }
}

TEST_F(FaultHandCaseTest, LineToLineHasNoZeroSequence) {
  TPowerSystemSC& solver = Fault(KyFaultLL, 0, 0.1);
  // The two sequence networks and the fault impedance are in series: 0.5 + 0.5 + 0.1 = 1.1.
  const C i1 = 1.0 / C(0, 1.1);
  // The reported current is that of phase B, (a^2 - a) I1 = -j sqrt(3) I1, here about -1.575.
  EXPECT_LT(std::abs(C(solver.GetFaultCurrent()) - C(0, -std::sqrt(3.0)) * i1), 1e-5);
  for (int bus = 1; bus <= 3; ++bus) {
    // Compared exactly, not within a tolerance: the zero sequence has to be absent, not merely
    // small.
    EXPECT_EQ(Voltage(bus, false, 3), C(0));
    const TBusSC* r = solver.FindBusSC(ps_.GetBusByNumber(bus));
    ASSERT_TRUE(r && r->TransferImpedances);
    EXPECT_EQ((*r->TransferImpedances)[2], TFaultComplexS(0));
  }
}

TEST_F(FaultHandCaseTest, DoubleLineToGroundTendsToLineToLineAsTheFaultImpedanceGrows) {
  // The line-to-line voltages are copied out first, because the next Fault call on the same case
  // replaces the results.
  Fault(KyFaultLL, 0, 0);
  C ll[3][3];
  for (int bus = 1; bus <= 3; ++bus)
    for (int phase = 1; phase <= 3; ++phase) ll[bus - 1][phase - 1] = Voltage(bus, true, phase);
  // Bolted: I1 = 1 / (Z1 + Z2 || Z0).
  const C z1(0, 0.5);
  const C z0(0, 0.7);
  TPowerSystemSC& bolted = Fault(KyFaultDLG, 0, 0);
  const C i1 = 1.0 / (z1 + z1 * z0 / (z1 + z0));
  // V1 = 1 - Z1 I1 is common to all three networks, and I0 is what balances I1 and I2 = -V1 / Z1.
  // With I1 = -j1.263, V1 is 0.368 and I0 is j0.526, so the ground current is about j1.579.
  const C i0 = -(i1 - (1.0 - z1 * i1) / z1);
  EXPECT_LT(std::abs(C(bolted.GetFaultCurrent()) - 3.0 * i0), 1e-5);
  // The impedance lies in the path to ground, so 1e4 leaves phases B and C joined but almost
  // isolated from ground. About 0.5 per unit across it drives some 5e-5, below the limit of 1e-3.
  TPowerSystemSC& solver = Fault(KyFaultDLG, 1e4, 0);
  EXPECT_LT(std::abs(C(solver.GetFaultCurrent())), 1e-3);
  for (int bus = 1; bus <= 3; ++bus)
    for (int phase = 1; phase <= 3; ++phase)
      EXPECT_LT(std::abs(Voltage(bus, true, phase) - ll[bus - 1][phase - 1]), 1e-4) << bus << " " << phase;
}

}  // namespace fault_hand_case_test
}  // namespace ky
