// A case with an unbalanced fault, written into the transient-stability engine input stream
// and run in the engine, against the fault analysis of the same fault on the same case: at
// the first network solution after the fault every bus's positive-sequence voltage, and the
// fault current of a line-to-ground fault, are the fault analysis's answer, and the engine
// places the fault. The case: a grounded machine at bus 1 (GENCLS, X'd = X1 = X2 = 0.2), the
// line 1-2 with charging, a "Gwye - Delta" transformer 2-3 (tap 1.02, its grounded winding
// at bus 2 through a neutral reactance) and loads at buses 2 and 3, the one at bus 2 with
// zero-sequence data.
#include <memory>
#include <string>

#include "analysis/fault/EngineFirstSolution.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/FaultSolver.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace fault_stability_stream_test {

using fault_case_fixture::C;

const std::string kCase =
    "0,   100.00,  32, 0, 1, 60.00     / stream case\n"
    " THREE BUS\n"
    " \n"
    "     1,'GEN         ', 138.0000,3,   1,   1,   1,1.02000,   0.0000\n"
    "     2,'HIGH        ', 138.0000,1,   1,   1,   1,1.00000,   0.0000\n"
    "     3,'LOW         ',  69.0000,1,   1,   1,   1,1.00000,   0.0000\n"
    " 0 /End of Bus data, Begin Load data\n"
    "     2,'1 ',1,   1,   1,    40.000,    15.000,     0.000,     0.000,     0.000,     0.000,   1,1\n"
    "     3,'1 ',1,   1,   1,    30.000,    10.000,     0.000,     0.000,     0.000,     0.000,   1,1\n"
    " 0 /End of Load data, Begin Fixed shunt data\n"
    " 0 /End of Fixed shunt data, Begin Generator data\n"
    "     1,'1 ',    70.000,    25.000,   100.000,  -100.000,1.02000,     0,   100.000, 0.00000E+0, "
    "2.00000E-1, 0.00000E+0, 0.00000E+0,1.00000,1,  100.0,   200.000,     0.000,   1,1.0000\n"
    " 0 /End of Generator data, Begin Branch data\n"
    "     1,      2,'1 ', 1.00000E-2, 1.00000E-1,   0.02000,  100.00,  100.00,    0.00,  0.00000,  0.00000,  "
    "0.00000,  0.00000,1,1,   0.00,   1,1.0000\n"
    " 0 /End of Branch data, Begin Transformer data\n"
    "     2,     3,     0,'1 ',1,1,1, 0.00000E+0, 0.00000E+0,2,'                                        ',1,   1,1.0000\n"
    " 5.00000E-3, 8.00000E-2,   100.00\n"
    "1.02000,   0.000,   0.000,   100.00,   100.00,     0.00, 0,      0, 1.10000, 0.90000, 1.10000, 0.90000,  "
    "32, 0, 0.00000, 0.00000,  0.000\n"
    "1.00000,   0.000\n"
    " 0 /End of Transformer data, Begin Area interchange data\n"
    "   1,     1,     0.000,    10.000,'AREA1       '\n" +
    fault_case_fixture::kRawTailAfterAreas;

class FaultStabilityStreamTest : public fault_case_fixture::FaultCaseTest {
 protected:
  TOPFSystem ps_{"stream"};

  void SetUp() override {
    FaultCaseTest::SetUp();
    RegisterStabilityRecords();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, "stream-case.raw", &kCase));
    TGen* gen = ps_.GetBusByNumber(1)->Generators().front();
    TGenSC machine = TGenSC::DefaultsOf(*gen);
    machine.SeqR[2] = 0.002;
    machine.SeqX[2] = 0.05;
    machine.NeutralR = 0.001;
    machine.NeutralX = 0.01;
    gen->SetFaultRecord(machine);
    std::unique_ptr<TTSGenericObject> gencls = TGENCLSMachineModel::StaticClass().Create(&ps_, true, gen);
    ASSERT_TRUE(gen->AddModel(std::move(gencls)));
    TTRLine* line = ps_.FindBranch(1, 2, "1");
    TTRLineSequenceData d = line->EstimatedSequenceData();
    d.R0 = 0.03;
    d.X0 = 0.3;
    d.B0 = 0.012;
    line->SetSequenceData(d);
    TTRLine* xf = ps_.FindBranch(2, 3, "1");
    d = xf->EstimatedSequenceData();
    d.Configuration = 6;  // Gwye - Delta
    d.R0 = 0.005;
    d.X0 = 0.08;
    d.GroundXFrom = 0.01;
    xf->SetSequenceData(d);
    ps_.GetBusByNumber(2)->SetFaultLoadData(0, 0, 0.1F, -0.05F);  // G2, B2, G0, B0
    SetProfile(KyProfileSolvedPF);
    TightTolerance();
    SolvePowerFlow(ps_);
    ASSERT_EQ(ps_.GetSolutionStatus(), 0);
  }

  void AddEvent(const std::string& text, int bus) {
    TTSEventAct act;
    std::string warning;
    ASSERT_TRUE(ParseTSEventText(text, &TBus::StaticClass(), warning, act)) << warning;
    auto event = std::make_unique<TTSEventObject>(&ps_.TSSolution().Events(), act.SubOption, act.SubCode, act.Action,
                                                  ps_.GetBusByNumber(bus), 1.0);
    for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
    ASSERT_TRUE(ps_.TSSolution().Events().InsertSorted(event));
  }
};

TEST_F(FaultStabilityStreamTest, TheEngineSolvesAnUnbalancedFaultAsTheFaultAnalysisDoes) {
  struct TRow {
    const char* Event;
    int Bus;
    int Type;
    float R, X;
  };
  const TRow rows[] = {
      {"FAULT SLG SOLID", 2, KyFaultSLG, 0, 0},
      {"FAULT SLG IMPEDANCE 0.01 0.05", 2, KyFaultSLG, 0.01F, 0.05F},
      {"FAULT SLG SOLID", 1, KyFaultSLG, 0, 0},
      {"FAULT DLG IMPEDANCE 0 0.02", 2, KyFaultDLG, 0, 0.02F},
      {"FAULT LL SOLID", 2, KyFaultLL, 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Event) + " at bus " + std::to_string(row.Bus));
    ps_.TSSolution().Events().Clear();
    ps_.TSSolution().Options().InfiniteBusModeling = 0;
    AddEvent(row.Event, row.Bus);

    test::TEngineFirstSolution engine;
    EXPECT_TRUE(test::RunToFirstFaultedSolution(ps_, row.Bus, engine))
        << (engine.Messages.empty() ? std::string() : engine.Messages.back());
    EXPECT_TRUE(engine.SequenceNetwork);
    for (const std::string& m : engine.Messages) EXPECT_EQ(m.find("cannot be placed"), std::string::npos) << m;
    ASSERT_EQ(engine.Voltages.size(), 3U);

    TPowerSystemSC& fault = GetOrCreateFaultSolver(ps_);
    ASSERT_TRUE(fault.CalculateFault(ps_.GetBusByNumber(row.Bus), 0, row.Type, row.R, row.X));
    for (const auto& [number, v] : engine.Voltages) {
      SCOPED_TRACE(number);
      C expected;
      ASSERT_TRUE(fault.BusFaultVoltage(*ps_.GetBusByNumber(number), false, 1, expected));
      EXPECT_NEAR(v.real(), expected.real(), 1e-6);
      EXPECT_NEAR(v.imag(), expected.imag(), 1e-6);
    }
    if (row.Type == KyFaultSLG) {
      // The positive-sequence current into the fault's equivalent is a third of the fault current.
      const C current = 3.0 * engine.Voltages[row.Bus] * engine.FaultAdmittance;
      const C expected = fault.TotalFaultCurrent();
      EXPECT_NEAR(current.real(), expected.real(), 1e-6);
      EXPECT_NEAR(current.imag(), expected.imag(), 1e-6);
    }
    fault.ClearFault();
  }
}

}  // namespace fault_stability_stream_test
}  // namespace ky
