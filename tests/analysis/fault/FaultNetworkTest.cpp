// The sequence networks on the IEEE 14-bus case: the positive and negative matrices by
// profile, branches that are open, the fault point's bus and split zero-sequence data, the
// branch currents, and the machines' internal voltages.
#include <cmath>
#include <numbers>
#include <string>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "case/YBus.h"
#include "foundation/NumberFormat.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/KyObject.h"
#include "options/SolutionOptions.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky {
namespace fault_network_test {

using fault_case_fixture::C;

C Entry(const TYBus* m, const TBus* a, const TBus* b) {
  const TYBusEntry* e = a == b ? m->Diagonal(a->GetTableIndex()) : m->FindEntry(a->GetTableIndex(), b->GetTableIndex());
  return e ? C(e->G, e->B) : C(std::nan(""), 0);
}

class FaultNetworkTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
    TightTolerance();
  }
  TPowerSystemSC& Fault(int bus, int type = KyFault3PH) {
    TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
    EXPECT_TRUE(solver.CalculateFault(ps_.GetBusByNumber(bus), 0, type, 0, 0));
    return solver;
  }
  TBus* Bus(int number) { return ps_.GetBusByNumber(number); }
  TOPFSystem ps_{"ieee14"};
};

TEST_F(FaultNetworkTest, PositiveAndNegativeMatricesByProfile) {
  TTRLine* xf = ps_.FindBranch(4, 7, "1");
  // Solved PF: a phase shifter turns the other way in the negative sequence.
  xf->SetPhase(10);
  SetProfile(KyProfileSolvedPF);
  TPowerSystemSC& solver = Fault(9);
  EXPECT_LT(std::abs(Entry(solver.SequenceMatrix(1), Bus(4), Bus(7)) - Entry(solver.SequenceMatrix(0), Bus(7), Bus(4))),
            1e-9);
  EXPECT_GT(std::abs(Entry(solver.SequenceMatrix(0), Bus(4), Bus(7)) - Entry(solver.SequenceMatrix(0), Bus(7), Bus(4))),
            1e-3);
  // Flat with turns ratio 1 at tap 1.05: the off-diagonals are -y and the from diagonal
  // trades y/1.05^2 for y.
  xf->SetPhase(0);
  xf->SetTap(1.05);
  SetProfile(KyProfileFlatClassic, true, false, KyShuntNormal);
  Fault(9);
  const C y = 1.0 / C(xf->GetR(), xf->GetX());
  const TBranchTerms t = solver.PosNegTerms(*xf, 0);
  const TTRLine::TPiModelTerms pi = xf->GetPiModelTerms(xf->GetStatusByte());
  EXPECT_LT(std::abs(t.Yft + y), 1e-9);
  EXPECT_LT(std::abs(t.Ytf + y), 1e-9);
  EXPECT_LT(std::abs(t.Yff - (C(pi.Gff, pi.Bff) - y / (xf->GetTap() * xf->GetTap()) + y)), 1e-9);
  // Shunt mode "+ Seq 0": the bus shunt leaves the positive matrix only.
  Bus(5)->SetShuntBValue(0.2F);
  SetProfile(KyProfileFlatClassic, true, true, KyShuntPosSeqZero);
  Fault(9);
  EXPECT_LT(std::abs(Entry(solver.SequenceMatrix(1), Bus(5), Bus(5)) - Entry(solver.SequenceMatrix(0), Bus(5), Bus(5)) -
                     C(0, 0.2)),
            1e-6);
  // An open branch adds nothing; its zero-sequence entries are there, at 0.
  ps_.FindBranch(1, 2, "1")->SetOpen();
  const C before = Entry(solver.SequenceMatrix(0), Bus(1), Bus(2));
  Fault(9, KyFaultSLG);
  EXPECT_NE(before, C(0));
  EXPECT_EQ(Entry(solver.SequenceMatrix(0), Bus(1), Bus(2)), C(0));
  EXPECT_EQ(Entry(solver.SequenceMatrix(2), Bus(1), Bus(2)), C(0));
  // One coupling: two coupled branches, a matrix of 4 rows.
  solver.AddMutualImpSC(2, 3, "1", 2, 4, "1", 0, 0.05F, 0, 1, 0, 1, true);
  Fault(9, KyFaultSLG);
  ASSERT_NE(solver.MutualMatrix(), nullptr);
  EXPECT_EQ(solver.MutualMatrix()->CoupledBranches.size(), 2U);
}

TEST_F(FaultNetworkTest, FaultPointBusAndSplitZeroSequenceData) {
  SetProfile(KyProfileFlatClassic);
  TTRLine* line = ps_.FindBranch(10, 11, "1");
  TTRLineSequenceData d = line->EstimatedSequenceData();
  d.B0 = 0.04;
  d.BFrom = 0.01;
  line->SetSequenceData(d);
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  // A bus fault first, then one along the line: every bus has both parts of its voltages.
  ASSERT_TRUE(solver.CalculateFault(Bus(4), 0, KyFaultSLG, 0, 0));
  ASSERT_TRUE(solver.CalculateFault(line, 30, KyFaultSLG, 0, 0));
  TBus* point = Bus(15);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetName(), "FaultPt");
  const double u = 0.3;
  EXPECT_NEAR(point->GetVoltPU(), Bus(10)->GetVoltPU() - (Bus(10)->GetVoltPU() - Bus(11)->GetVoltPU()) * u, 1e-6);
  EXPECT_NEAR(point->GetAngleRad(), Bus(10)->GetAngleRad() - (Bus(10)->GetAngleRad() - Bus(11)->GetAngleRad()) * u,
              1e-6);
  EXPECT_EQ(point->GetAreaNum(), Bus(10)->GetAreaNum());
  EXPECT_EQ(point->GetZoneNum(), Bus(10)->GetZoneNum());
  EXPECT_EQ(point->GetNomVolt(), Bus(10)->GetNomVolt());
  for (const TBus* bus : ps_.Buses()) {
    const TBusSC* r = solver.FindBusSC(bus);
    ASSERT_TRUE(r && r->PhaseVoltages) << bus->GetBusNum();
  }
  const TTRLineSC* e = solver.FindLineSC(Bus(10)->FindBranch(point, "1"));
  const TTRLineSC* p = solver.FindLineSC(point->FindBranch(Bus(11), "1"));
  ASSERT_TRUE(e && p);
  EXPECT_FLOAT_EQ(e->R0, static_cast<float>(u * d.R0));
  EXPECT_FLOAT_EQ(e->X0, static_cast<float>(u * d.X0));
  EXPECT_FLOAT_EQ(e->B0From, 0.01F + 0.02F);
  EXPECT_EQ(e->B0, 0.0F);
  EXPECT_FLOAT_EQ(p->X0, static_cast<float>((1 - u) * d.X0));
  EXPECT_FLOAT_EQ(p->B0To, 0.02F);
  EXPECT_EQ(p->B0From, 0.0F);
  EXPECT_EQ(p->B0, 0.0F);
}

TEST_F(FaultNetworkTest, BranchCurrents) {
  // A line to a bus with nothing else there carries nothing when charging is taken out.
  auto* end = new TBus(&ps_, "End", 99, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0);
  ASSERT_GT(ps_.InsertBus(end, true), 0);
  auto* stub = new TTRLine(Bus(14), end, "1", 1, KyBranchDeviceLine);
  stub->SetX(0.1);
  ASSERT_TRUE(ps_.InsertBranch(stub));
  // A line open in the zero sequence, and an open line.
  TTRLine* line = ps_.FindBranch(2, 3, "1");
  TTRLineSequenceData d = line->EstimatedSequenceData();
  d.OpenInZeroSequence = true;
  line->SetSequenceData(d);
  ps_.FindBranch(1, 5, "1")->SetOpen();
  SetProfile(KyProfileFlatClassic);
  TPowerSystemSC& solver = Fault(3, KyFaultSLG);
  C i;
  for (int index = 1; index <= 6; ++index) {
    ASSERT_TRUE(solver.BranchFaultCurrent(*stub, false, index, i));
    EXPECT_LT(std::abs(i), 1e-9) << index;
    ASSERT_TRUE(solver.BranchFaultCurrent(*ps_.FindBranch(1, 5, "1"), true, index, i));
    EXPECT_EQ(i, C(0)) << index;
  }
  ASSERT_TRUE(solver.BranchFaultCurrent(*line, false, 3, i));
  EXPECT_EQ(i, C(0));
  ASSERT_TRUE(solver.BranchFaultCurrent(*line, false, 1, i));
  EXPECT_GT(std::abs(i), 0.1);
  // A phase shifter: none in a flat profile, the other way round in the negative sequence
  // on the solved power flow.
  TTRLine* xf = ps_.FindBranch(4, 7, "1");
  xf->SetPhase(10);
  const TBranchTerms flat = solver.PosNegTerms(*xf, 0);
  EXPECT_LT(std::abs(flat.Yft - flat.Ytf), 1e-12);
  SetProfile(KyProfileSolvedPF);
  Fault(3, KyFaultSLG);
  const TBranchTerms positive = solver.PosNegTerms(*xf, 0);
  const TBranchTerms negative = solver.PosNegTerms(*xf, 1);
  EXPECT_EQ(negative.Yft, positive.Ytf);
  EXPECT_EQ(negative.Ytf, positive.Yft);
  // With the turns ratio t: y/t^2 at the from end, y/t across.
  const double t = xf->GetTap();
  const C y = 1.0 / C(xf->GetR(), xf->GetX());
  EXPECT_LT(std::abs(positive.Yff - y / (t * t)), 1e-9);
  EXPECT_LT(std::abs(std::abs(positive.Yft) - std::abs(y) / t), 1e-9);
}

TEST_F(FaultNetworkTest, MachineInternalVoltages) {
  SetProfile(KyProfileSolvedPF);
  // A single machine at its bus carries the whole bus current: E = V + Z (P - jQ) / V*.
  TGen* gen2 = Bus(2)->Generators().front();
  TGenSC ungrounded = TGenSC::DefaultsOf(*gen2);
  ungrounded.NeutralGrounded = false;  // matters to the zero sequence only
  gen2->SetFaultRecord(ungrounded);
  TPowerSystemSC& solver = Fault(9);
  for (const TBus* bus : ps_.Buses())
    for (const TGen* gen : bus->Generators()) {
      SCOPED_TRACE(bus->GetBusNum());
      const C v(bus->GetBusE(), bus->GetBusF());
      const C z(gen->GetImpedanceValue(0), gen->GetImpedanceValue(1));
      const C expected = v + z * C(gen->GetMW(false), -gen->GetMvar(false)) / std::conj(v);
      EXPECT_LT(std::abs(C(solver.FindGenSC(gen)->InternalVoltage) - expected), 1e-5);
    }
  struct TRow {
    const char* Name;
    int Profile;
    bool RatioOne;
    float Tap;
    float MW;
    C Expected;
  };
  const float mw = gen2->GetGenMW();
  const TRow rows[] = {
      {"flat, step-up tap applied", KyProfileFlatClassic, false, 1.05F, mw, 1 / 1.05},
      {"flat, turns ratio 1", KyProfileFlatClassic, true, 1.05F, mw, 1.0},
      {"IEC-909 without output", KyProfileIEC909, false, 1.05F, 0, 1.1 / 1.05},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    gen2->SetImpedanceValue(4, row.Tap);
    gen2->SetMW(row.MW);
    SetProfile(row.Profile, row.RatioOne, true, KyShuntAllSeqZero, 1.1);
    Fault(9);
    EXPECT_LT(std::abs(C(solver.FindGenSC(gen2)->InternalVoltage) - row.Expected), 1e-6);
  }
}

}  // namespace fault_network_test
}  // namespace ky

namespace ky {
namespace fault_network_test {

// The value of a field named by its variable name ("ABCPhaseV:1"); NaN without one.
double FieldValue(const TKyObject& object, const std::string& variable) {
  const TKyParsedFieldVariable f = TKyObject::VariableNameToFieldType(object.Class(), variable);
  if (!f.Ok) return std::nan("");
  bool valid = false;
  const double v = static_cast<double>(object.SGGetValue(f.FieldType, f.Location, 0, valid));
  return valid ? v : std::nan("");
}

// The fault fields of buses, machines, branches, loads and switched shunts answer the
// results of the last fault, and nothing without one.
TEST_F(FaultNetworkTest, ElementFieldsAnswerTheFaultResults) {
  SetProfile(KyProfileSolvedPF);
  TBus& bus = *Bus(9);
  EXPECT_TRUE(std::isnan(FieldValue(bus, "ABCPhaseV")));
  TPowerSystemSC& solver = Fault(9, KyFaultSLG);
  C v;
  ASSERT_TRUE(solver.BusFaultVoltage(bus, true, 2, v));
  EXPECT_NEAR(FieldValue(bus, "ABCPhaseV:1"), std::abs(v), 1e-9);
  EXPECT_NEAR(FieldValue(bus, "ABCPhaseAngle:1"), std::arg(v) * 180 / std::numbers::pi, 1e-6);
  EXPECT_NEAR(FieldValue(bus, "FaultCurMag"), std::abs(C(solver.GetFaultCurrent())), 1e-6);
  const TGen& gen = *Bus(2)->Generators().front();
  C i;
  ASSERT_TRUE(solver.GenFaultCurrent(gen, false, 3, i));
  EXPECT_NEAR(FieldValue(gen, "FltSeqI:2"), std::abs(i), 1e-9);
  const TTRLine& line = *ps_.FindBranch(9, 14, "1");
  ASSERT_TRUE(solver.BranchFaultCurrent(line, true, 4, i));
  EXPECT_NEAR(FieldValue(line, "ABCPhaseI:3"), std::abs(i), 1e-9);
  ASSERT_TRUE(solver.LoadFaultCurrent(bus, nullptr, 1, i));
  EXPECT_NEAR(FieldValue(*bus.Loads().front(), "ABCLoadI"), std::abs(i), 1e-9);
  ASSERT_TRUE(solver.ShuntFaultCurrent(bus, nullptr, 1, i));
  EXPECT_NEAR(FieldValue(*bus.SwitchedShunts().front(), "ABCSShuntI"), std::abs(i), 1e-9);
  // In amps: times 1000 times the current of the MVA base at the bus's nominal kV.
  TPowerSystemSC::SetShowCurrentsInAmps(true);
  ASSERT_TRUE(solver.LoadFaultCurrent(bus, nullptr, 1, i));
  EXPECT_NEAR(FieldValue(*bus.Loads().front(), "ABCLoadI"),
              std::abs(i) * 1000 * GetSBase() / (bus.GetNomVolt() * std::sqrt(3.0)), 1e-6);
  // The sequence matrices as bus matrix fields: row the bus, location the column bus.
  constexpr std::uint16_t kZeroSeqMatrix = 1059;
  const TYBusEntry* e = solver.SequenceMatrix(2)->FindEntry(bus.GetTableIndex(), Bus(14)->GetTableIndex());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(bus.SGGetField(kZeroSeqMatrix, Bus(14)->GetTableIndex(), 10, 4, 0),
            ComplexToStr(10, 4, e->G, e->B));
  solver.ClearFault();
  EXPECT_TRUE(std::isnan(FieldValue(gen, "FltSeqI:2")));
  EXPECT_EQ(bus.SGGetField(kZeroSeqMatrix, Bus(14)->GetTableIndex(), 10, 4, 0), "");
}

}  // namespace fault_network_test
}  // namespace ky
