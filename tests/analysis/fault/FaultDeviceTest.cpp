// Machines and loads sharing a bus, a machine without impedance, a machine out of service
// and a step-up transformer, on a small solved case: bus 1 (slack, machine X = 0.1), bus 2
// (two equal machines X = 0.2 and two equal loads), bus 3 (a machine without impedance).
#include <cmath>
#include <string>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"

namespace ky {
namespace fault_device_test {

using fault_case_fixture::C;

std::string GenLine(int bus, const char* id, const char* pg, const char* zx) {
  return "     " + std::to_string(bus) + ",'" + id + "',    " + pg +
         ",     0.000,   100.000,  -100.000,1.00000,     0,   100.000, 0.00000E+0, " + zx +
         ", 0.00000E+0, 0.00000E+0,1.00000,1,  100.0,   200.000,     0.000,   1,1.0000\n";
}

std::string LineLine(int from, int to) {
  return "     " + std::to_string(from) + ",      " + std::to_string(to) +
         ",'1 ', 1.00000E-2, 1.00000E-1,   0.02000,  100.00,  100.00,    0.00,  0.00000,  0.00000,  0.00000,  "
         "0.00000,1,1,   0.00,   1,1.0000\n";
}

std::string ThreeBusCase() {
  return std::string("0,   100.00,  32, 0, 1, 60.00     / devices\n DEVICES\n \n") +
         "     1,'B1          ', 138.0000,3,   1,   1,   1,1.00000,   0.0000\n"
         "     2,'B2          ', 138.0000,2,   1,   1,   1,1.00000,   0.0000\n"
         "     3,'B3          ', 138.0000,2,   1,   1,   1,1.00000,   0.0000\n"
         " 0 /End of Bus data, Begin Load data\n"
         "     2,'1 ',1,   1,   1,    30.000,    10.000,     0.000,     0.000,     0.000,     0.000,   1,1\n"
         "     2,'2 ',1,   1,   1,    30.000,    10.000,     0.000,     0.000,     0.000,     0.000,   1,1\n"
         " 0 /End of Load data, Begin Fixed shunt data\n"
         " 0 /End of Fixed shunt data, Begin Generator data\n" +
         GenLine(1, "1 ", "   0.000", "1.00000E-1") + GenLine(2, "1 ", "  20.000", "2.00000E-1") +
         GenLine(2, "2 ", "  20.000", "2.00000E-1") + GenLine(3, "1 ", "  10.000", "0.00000E+0") +
         " 0 /End of Generator data, Begin Branch data\n" + LineLine(1, 2) + LineLine(2, 3) +
         " 0 /End of Branch data, Begin Transformer data\n"
         " 0 /End of Transformer data, Begin Area interchange data\n"
         "   1,     1,     0.000,    10.000,'AREA1       '\n" +
         fault_case_fixture::kRawTailAfterAreas;
}

class FaultDeviceTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    const std::string text = ThreeBusCase();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, "devices.raw", &text));
    TightTolerance();
    SetProfile(KyProfileSolvedPF);
  }
  TPowerSystemSC& Fault(int bus, int type) {
    TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
    EXPECT_TRUE(solver.CalculateFault(ps_.GetBusByNumber(bus), 0, type, 0, 0.05F));
    return solver;
  }
  TGen* Gen(int bus, int k) { return ps_.GetBusByNumber(bus)->Generators()[static_cast<std::size_t>(k)]; }
  TOPFSystem ps_{"devices"};
};

TEST_F(FaultDeviceTest, EqualMachinesShareTheirBusCurrentAndEqualLoadsTheirs) {
  TPowerSystemSC& solver = Fault(3, KyFault3PH);
  const TBus& bus = *ps_.GetBusByNumber(2);
  const C v(bus.GetBusE(), bus.GetBusF());
  const C e1(solver.FindGenSC(Gen(2, 0))->InternalVoltage);
  const C e2(solver.FindGenSC(Gen(2, 1))->InternalVoltage);
  EXPECT_LT(std::abs(e1 - e2), 1e-6);
  C output = 0;
  for (const TGen* gen : bus.Generators()) output += C(gen->GetMW(false), -gen->GetMvar(false)) / std::conj(v);
  EXPECT_LT(std::abs((e1 - v) / C(0, 0.2) + (e2 - v) / C(0, 0.2) - output), 1e-5);
  // One of two equal loads carries half of the bus's load current.
  for (int phase = 1; phase <= 3; ++phase) {
    C all;
    C one;
    ASSERT_TRUE(solver.LoadFaultCurrent(bus, nullptr, phase, all));
    ASSERT_TRUE(solver.LoadFaultCurrent(bus, bus.Loads().front(), phase, one));
    EXPECT_GT(std::abs(all), 0.1);
    EXPECT_LT(std::abs(one - all / 2.0), 1e-6);
  }
  // In a flat profile the loads take no part.
  SetProfile(KyProfileFlatClassic);
  Fault(3, KyFault3PH);
  C none;
  ASSERT_TRUE(solver.LoadFaultCurrent(bus, nullptr, 1, none));
  EXPECT_EQ(none, C(0));
}

TEST_F(FaultDeviceTest, MachinesWithoutImpedanceOutOfServiceOrBehindAStepUpTransformer) {
  // Without impedance: its output at the post-fault voltage.
  TPowerSystemSC& solver = Fault(2, KyFault3PH);
  const TGen* source = Gen(3, 0);
  C v1;
  ASSERT_TRUE(solver.BusFaultVoltage(*ps_.GetBusByNumber(3), false, 1, v1));
  C i1;
  ASSERT_TRUE(solver.GenFaultCurrent(*source, false, 1, i1));
  EXPECT_LT(std::abs(i1 - C(source->GetMW(false), -source->GetMvar(false)) / std::conj(v1)), 1e-5);
  // Out of service: nothing, at angle 0.
  Gen(2, 1)->SetStatus(0);
  Fault(3, KyFaultSLG);
  for (int phase = 1; phase <= 3; ++phase) {
    C i;
    ASSERT_TRUE(solver.GenFaultCurrent(*Gen(2, 1), true, phase, i));
    EXPECT_EQ(i, C(0));
    EXPECT_EQ(ComplexAngle(i), 0);
  }
  EXPECT_EQ(ComplexAngle(C(0.0009, -0.0009)), 0);
  EXPECT_NE(ComplexAngle(C(0.0011, 0)), ComplexAngle(C(0, 0.0011)));
  // A step-up transformer carries zero sequence, whether the neutral is grounded or not.
  TGen* slack = Gen(1, 0);
  slack->SetImpedanceValue(3, 0.05F);
  for (const bool grounded : {true, false}) {
    SCOPED_TRACE(grounded);
    TGenSC d = TGenSC::DefaultsOf(*slack);
    d.NeutralGrounded = grounded;
    slack->SetFaultRecord(d);
    Fault(2, KyFaultSLG);
    C v0;
    C i0;
    ASSERT_TRUE(solver.BusFaultVoltage(*ps_.GetBusByNumber(1), false, 3, v0));
    ASSERT_TRUE(solver.GenFaultCurrent(*slack, false, 3, i0));
    EXPECT_GT(std::abs(i0), 0.1);
    EXPECT_LT(std::abs(i0 + v0 / C(0, 0.05)), 1e-5);
  }
}

}  // namespace fault_device_test
}  // namespace ky

namespace ky {
namespace fault_device_test {

// Loads at no output still carry negative and zero sequence current by their own data; with
// no admittance to share it by, the loads in service share it alike.
TEST_F(FaultDeviceTest, LoadsAtNoOutputShareTheirBusCurrentAlike) {
  TBus& bus = *ps_.GetBusByNumber(2);
  for (TBusLoad* load : bus.Loads()) load->SetMWMvar(0, 0);
  bus.SetFaultLoadData(0.1F, -0.2F, 0.05F, -0.1F);
  TPowerSystemSC& solver = Fault(2, KyFaultSLG);
  C all;
  C one;
  ASSERT_TRUE(solver.LoadFaultCurrent(bus, nullptr, 1, all));
  ASSERT_TRUE(solver.LoadFaultCurrent(bus, bus.Loads().front(), 1, one));
  EXPECT_GT(std::abs(all), 1e-3);
  EXPECT_LT(std::abs(one - all / 2.0), 1e-7);
}

}  // namespace fault_device_test
}  // namespace ky
