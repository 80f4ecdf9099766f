// The element records: their sequence admittances (added with zero accumulators), their
// defaults, the solver's record lists, and the mutual impedance records.
#include <cmath>
#include <string>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/MutualImpedanceEdit.h"
#include "files/CustomAuxFileData.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {
namespace fault_records_test {

using fault_case_fixture::C;

// The record adds into the accumulators instead of overwriting them, so starting both at zero
// leaves the record's own share as g + jb. Sequence is 0 for positive, 1 for negative and 2 for
// zero.
C Admittance(const TGenSCRecord& r, bool ratioOne, int profile, int sequence) {
  double g = 0;
  double b = 0;
  r.AddSeqAdmittance(g, b, ratioOne, profile, sequence);
  return {g, b};
}

// GoogleTest builds a new fixture for each test, so the 14-bus case is read afresh and a test may
// delete branches, change the base or move a phase shift without touching the next one. gen_
// points into ps_ and owns nothing.
class FaultRecordsTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
    gen_ = ps_.GetBusByNumber(1)->Generators().front();
  }
  // The impedance slots are positional: 0 and 1 hold the machine's own R and X, 2 and 3 the
  // step-up transformer's, 4 the step-up tap. The values stay on the generator until the next
  // call, so every row sets all five.
  void SetMachine(float r, float x, float stepR, float stepX, float tap) {
    gen_->SetImpedanceValue(0, r);
    gen_->SetImpedanceValue(1, x);
    gen_->SetImpedanceValue(2, stepR);
    gen_->SetImpedanceValue(3, stepX);
    gen_->SetImpedanceValue(4, tap);
  }
  TOPFSystem ps_{"ieee14"};
  TGen* gen_ = nullptr;
};

// Each row sets the machine first and then builds a record on it: the positive sequence comes from
// the generator, the other two from the record's values together with the generator's.
TEST_F(FaultRecordsTest, GeneratorSequenceAdmittances) {
  struct TRow {
    const char* Name;
    float R, X, StepR, StepX, Tap;
    bool Grounded;
    float R2, X2, R0, X0;
    bool RatioOne;
    int Profile;
    C Positive, Negative, Zero;
  };
  const C j(0, 1);
  // Step-up reactance is in series with the machine and the tap divides the admittance by its
  // square: X = 0.2 with StepX = 0.1 and tap 1.05 gives 1 / (j0.3 * 1.1025), and X2 = 0.3 gives 1
  // / (j0.4 * 1.1025). In the zero sequence a step-up leaves only its own j0.1; the machine's X0 =
  // 0.05 does not enter, even in the last row, where the neutral is grounded. Without a step-up an
  // ungrounded machine has no zero sequence path, hence 0. All impedances zero must give 0, not a
  // division by zero.
  const TRow rows[] = {
      {"no impedance at all", 0, 0, 0, 0, 0, true, 0, 0, 0, 0, true, KyProfileSolvedPF, 0, 0, 0},
      {"negative as positive when R2 = X2 = 0", 0, 0.2F, 0, 0, 0, true, 0, 0, 0, 0.05F, true, KyProfileSolvedPF,
       1.0 / (0.2 * j), 1.0 / (0.2 * j), 1.0 / (0.05 * j)},
      {"step-up alone in the zero sequence, ungrounded", 0, 0.2F, 0, 0.1F, 1.05F, false, 0, 0.3F, 0, 0.05F, false,
       KyProfileSolvedPF, 1.0 / (0.3 * j * 1.05 * 1.05), 1.0 / (0.4 * j * 1.05 * 1.05), 1.0 / (0.1 * j * 1.05 * 1.05)},
      {"ungrounded without step-up", 0, 0.2F, 0, 0, 0, false, 0, 0.3F, 0, 0.05F, true, KyProfileSolvedPF,
       1.0 / (0.2 * j), 1.0 / (0.3 * j), 0},
      {"flat with ratio one ignores the step-up tap", 0, 0.2F, 0, 0.1F, 1.05F, true, 0, 0, 0, 0.05F, true,
       KyProfileFlatClassic, 1.0 / (0.3 * j), 1.0 / (0.3 * j), 1.0 / (0.1 * j)},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    SetMachine(row.R, row.X, row.StepR, row.StepX, row.Tap);
    const TGenSCRecord r(gen_, false, row.Grounded, row.R0, row.X0, row.R2, row.X2, 0, 0);
    EXPECT_LT(std::abs(Admittance(r, row.RatioOne, row.Profile, 0) - row.Positive), 1e-4);
    EXPECT_LT(std::abs(Admittance(r, row.RatioOne, row.Profile, 1) - row.Negative), 1e-4);
    EXPECT_LT(std::abs(Admittance(r, row.RatioOne, row.Profile, 2) - row.Zero), 1e-4);
  }
}

// The terms start at zero because the record adds to them. The index which picks in the order Yff,
// Yft, Ytf, Ytt, so 3 is the to end's own term.
C ZeroTerm(const TTRLineSC& r, const TFaultProfile& p, bool coupled, int which) {
  TBranchTerms t{};
  r.AddZeroSeqAdmittance(t, p, coupled);
  const C values[4] = {t.Yff, t.Yft, t.Ytf, t.Ytt};
  return values[which];
}

// The records are built directly on a line and a transformer of the case instead of being stored
// in the solver, so each row stands alone.
TEST_F(FaultRecordsTest, BranchZeroSequenceAdmittances) {
  TTRLine* line = ps_.FindBranch(1, 2, "1");
  TTRLine* xf = ps_.FindBranch(4, 7, "1");
  TFaultProfile solved;
  solved.Profile = KyProfileSolvedPF;
  TFaultProfile flat;
  flat.Profile = KyProfileFlatClassic;
  flat.RatioOne = true;
  const C j(0, 1);
  // The tap is read from the case, so the expected values follow the data. It acts on the from
  // side: Yff is divided by t squared, Yft by t, and Ytt not at all.
  const double t = xf->GetTap();
  struct TRow {
    const char* Name;
    TTRLine* Branch;
    int Configuration;
    bool Open;
    float R0, X0, B0, G0From, B0From;
    float RgFrom, XgFrom, RgTo, XgTo;
    TFaultProfile Profile;
    bool Coupled;
    C Yff, Yft, Ytt;
  };
  // A line reactance smaller than 1e-5 is raised to that size with its sign kept: 0 becomes 1e-5
  // and -1e-6 becomes -1e-5. A coupled line leaves out its series part; half the charging, 0.02 /
  // 2 = 0.01, goes to each end, so Yff is 0.01 + j(0.03 + 0.01). Grounding impedance counts three
  // times and only on the grounded wye side: X0 = 0.2 with 0.1 at that end gives 0.2 + 3 * 0.1 =
  // 0.5, and the 0.3 at the delta end is ignored. Configuration 0 blocks a transformer but not a
  // line.
  const TRow rows[] = {
      {"open in the zero sequence", line, 0, true, 0.1F, 0.3F, 0.02F, 0.01F, 0.01F, 0, 0, 0, 0, solved, false, 0, 0, 0},
      {"line with X0 = 0", line, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, solved, false, 1.0 / (1e-5 * j), -1.0 / (1e-5 * j),
       1.0 / (1e-5 * j)},
      {"line with X0 = -1e-6", line, 0, false, 0, -1e-6F, 0, 0, 0, 0, 0, 0, 0, solved, false, 1.0 / (-1e-5 * j),
       -1.0 / (-1e-5 * j), 1.0 / (-1e-5 * j)},
      {"coupled line: shunts and charging only", line, 0, false, 0.1F, 0.3F, 0.02F, 0.01F, 0.03F, 0, 0, 0, 0, solved,
       true, C(0.01, 0.03 + 0.01), 0, C(0, 0.01)},
      {"Wye - Wye transformer: nothing, not even shunts", xf, 0, false, 0, 0.2F, 0, 0.01F, 0.01F, 0, 0, 0, 0, solved,
       false, 0, 0, 0},
      {"Delta - Delta transformer: nothing", xf, 8, false, 0, 0.2F, 0, 0, 0, 0, 0, 0, 0, solved, false, 0, 0, 0},
      {"Gwye - Delta without ground path: from side only", xf, 6, false, 0, 0.2F, 0, 0, 0, 0, 0, 0, 0, solved, false,
       1.0 / (t * t * C(1e-7, 0.2)), 0, 0},
      {"Gwye - Gwye in flat with ratio one: no turns ratio", xf, 3, false, 0, 0.2F, 0, 0, 0, 0, 0, 0, 0, flat, false,
       1.0 / C(1e-7, 0.2), -1.0 / C(1e-7, 0.2), 1.0 / C(1e-7, 0.2)},
      {"Gwye - Gwye with its turns ratio", xf, 3, false, 0, 0.2F, 0, 0, 0, 0, 0, 0, 0, solved, false,
       1.0 / (t * t * C(1e-7, 0.2)), -1.0 / (t * C(1e-7, 0.2)), 1.0 / C(1e-7, 0.2)},
      {"Delta - Gwye with a ground path at the to end", xf, 7, false, 0, 0.2F, 0, 0, 0, 0, 0.3F, 0, 0.1F, solved,
       false, 0, 0, 1.0 / C(1e-7, 0.5)},
      {"Gwye - Delta with a ground path at the from end", xf, 6, false, 0, 0.2F, 0, 0, 0, 0, 0.1F, 0, 0.3F, solved,
       false, 1.0 / (t * t * C(1e-7, 0.5)), 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const TTRLineSC r(row.Branch, false, row.Configuration, row.Open, row.R0, row.X0, row.B0, row.G0From,
                      row.B0From, 0, 0, row.RgFrom, row.XgFrom, row.RgTo, row.XgTo);
    // The tolerance is relative for large terms and absolute below 1: the rows with 1e-5 reactance
    // expect about 1e5, where float inputs cannot hold 1e-6, while rows expecting 0 still get the
    // strict limit.
    EXPECT_LT(std::abs(ZeroTerm(r, row.Profile, row.Coupled, 0) - row.Yff), 1e-6 * std::max(1.0, std::abs(row.Yff)));
    EXPECT_LT(std::abs(ZeroTerm(r, row.Profile, row.Coupled, 1) - row.Yft), 1e-6 * std::max(1.0, std::abs(row.Yft)));
    EXPECT_LT(std::abs(ZeroTerm(r, row.Profile, row.Coupled, 3) - row.Ytt), 1e-6 * std::max(1.0, std::abs(row.Ytt)));
  }
}

// Default records are derived from the branch as it is when they are created, so they must be
// created again after the branch changes.
TEST_F(FaultRecordsTest, DefaultBranchRecordsFollowTheBranch) {
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  struct TRow {
    const char* Name;
    double Phase;
    int Configuration;
  };
  TTRLine* xf = ps_.FindBranch(4, 7, "1");
  // A shift close to 30 degrees is taken as a wye-delta connection and its sign picks the side:
  // -30.2 gives 6, 29.6 gives 7. The window accepts 0.4 degrees off but not 1 degree, so 31 falls
  // back to 0.
  for (const TRow row : {TRow{"-30.2 degrees", -30.2, 6}, TRow{"29.6 degrees", 29.6, 7}, TRow{"31 degrees", 31, 0}}) {
    SCOPED_TRACE(row.Name);
    xf->SetPhase(row.Phase);
    solver.CreateDefaultRecords();
    // The record is looked up anew after each creation instead of being kept from the pass before.
    const TTRLineSC* r = solver.FindLineSC(xf);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsDefault);
    EXPECT_EQ(r->Configuration, row.Configuration);
    EXPECT_FLOAT_EQ(r->X0, static_cast<float>(xf->GetX()));
  }
  const TTRLine* line = ps_.FindBranch(1, 2, "1");
  const TTRLineSC* r = solver.FindLineSC(line);
  // A line's zero sequence series impedance defaults to 2.5 times the positive one, while its
  // charging is taken unchanged. The transformer above keeps its X as X0.
  EXPECT_FLOAT_EQ(r->R0, static_cast<float>(2.5 * line->GetR()));
  EXPECT_FLOAT_EQ(r->X0, static_cast<float>(2.5 * line->GetX()));
  EXPECT_FLOAT_EQ(r->B0, static_cast<float>(line->GetB()));
  // Default records only: nothing to store; removing them leaves no bus list.
  EXPECT_FALSE(solver.HasSequenceData());
  solver.RemoveDefaultRecords();
  EXPECT_TRUE(solver.BusList().empty());
  EXPECT_TRUE(solver.LineList().empty());
  // A user's data on one generator, or one coupling, is something to store.
  TGenSC g = TGenSC::DefaultsOf(*ps_.GetBusByNumber(1)->Generators().front());
  // One field that differs from the defaults is enough to make the record the user's own.
  g.NeutralGrounded = false;
  ps_.GetBusByNumber(1)->Generators().front()->SetFaultRecord(g);
  EXPECT_TRUE(solver.HasSequenceData());
  // The generator's data goes first, so that the next check rests on the coupling alone.
  ps_.GetBusByNumber(1)->Generators().front()->ClearFaultRecord();
  solver.AddMutualImpSC(1, 2, "1", 1, 5, "1", 0, 0.1F, 0, 1, 0, 1, true);
  EXPECT_TRUE(solver.HasSequenceData());
}

// Going from 100 to 200 MVA doubles every per-unit impedance, 0.02 + j0.04 to 0.04 + j0.08, and
// halves the per-unit current. The stored results must be rescaled along with the inputs, without
// a new fault calculation.
TEST_F(FaultRecordsTest, BaseChangeRescalesImpedancesAndCurrents) {
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  solver.AddMutualImpSC(1, 2, "1", 1, 5, "1", 0.01F, 0.1F, 0, 1, 0, 1, true);
  SetProfile(KyProfileFlatClassic);
  ASSERT_TRUE(solver.CalculateFault(ps_.GetBusByNumber(4), 0, KyFault3PH, 0.02F, 0.04F));
  // A copy taken before the base changes, as the solver's own value is rescaled in place.
  const C current(solver.GetFaultCurrent());
  ASSERT_TRUE(ps_.ChangeSystemMVABase(200));
  EXPECT_FLOAT_EQ(solver.FaultImpedance().real(), 0.04F);
  EXPECT_FLOAT_EQ(solver.FaultImpedance().imag(), 0.08F);
  EXPECT_FLOAT_EQ(solver.MutualList().GetItem(0)->R, 0.02F);
  EXPECT_FLOAT_EQ(solver.MutualList().GetItem(0)->X, 0.2F);
  EXPECT_LT(std::abs(C(solver.GetFaultCurrent()) - current / 2.0), 1e-6);
}

// Loads and switched shunts are tested on one bus that has both; the load rows come first because
// the shunt's output is changed at the end.
TEST_F(FaultRecordsTest, LoadAndSwitchedShuntAdmittances) {
  TBus* bus = ps_.GetBusByNumber(9);  // a load and a switched shunt
  const C y1 = TLoadSC(bus, true, 0, 0, 0, 0).PositiveAdmittance();
  // With a zero admittance here the rows could not tell a load that is counted from one that is
  // left out.
  ASSERT_NE(y1, C(0));
  struct TRow {
    const char* Name;
    float G2, B2, G0, B0;
    int Profile;
    C Positive, Negative, Zero;
  };
  // Only the negative sequence falls back to the positive when its values are zero; a zero G0 and
  // B0 stay zero. The flat profile drops the load in all three sequences, even where the record
  // has its own values.
  const TRow rows[] = {
      {"flat: no load admittance", 0.1F, 0.2F, 0.3F, 0.4F, KyProfileFlatClassic, 0, 0, 0},
      {"G2 = B2 = 0: the negative sequence as the positive", 0, 0, 0, 0, KyProfileSolvedPF, y1, y1, 0},
      {"own sequence values", 0.1F, 0.2F, 0.3F, 0.4F, KyProfileSolvedPF, y1, C(0.1, 0.2), C(0.3, 0.4)},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const TLoadSC r(bus, false, row.G2, row.B2, row.G0, row.B0);
    for (int s = 0; s < 3; ++s) {
      double g = 0;
      double b = 0;
      r.AddSeqAdmittance(g, b, row.Profile, s);
      const C expected = s == 0 ? row.Positive : (s == 1 ? row.Negative : row.Zero);
      EXPECT_LT(std::abs(C(g, b) - expected), 1e-6) << s;
    }
  }
  // Switched shunts: the record's zero sequence once for the bus, nothing at zero output.
  TSwitchedSHunt* shunt = bus->SwitchedShunts().front();
  // The checks below need a shunt in service with positive output, since zero output removes its
  // block susceptance.
  ASSERT_GT(shunt->GetNominalMvar(), 0);
  std::array<float, 8> blocks{};
  blocks[0] = 0.02F;
  const TSShuntSC record(bus, false, 1, blocks, 0.01F);
  // Reads the zero sequence, always from fresh accumulators. The record looks at the bus's shunts
  // at the time of the call, so a later change of output shows in the next call.
  const auto zero = [&](int mode, int profile) {
    double g = 0;
    double b = 0;
    record.AddSeqAdmittance(g, b, mode, profile, 2);
    return C(g, b);
  };
  // Block 1 is fully in, so its 0.02 counts once per step, while the conductance 0.01 is added
  // once whatever the number of steps.
  const double steps = shunt->GetBlock(0).Steps;  // the shunt is switched beyond block 1
  EXPECT_LT(std::abs(zero(KyShuntNormal, KyProfileSolvedPF) - C(0.01, 0.02 * steps)), 1e-6);
  EXPECT_EQ(zero(KyShuntPosSeqZero, KyProfileFlatClassic), C(0));
  // "+ Seq 0" in a flat profile: the shunts leave both networks.
  double g = 0;
  double b = 0;
  // Leaving the network is done by subtraction: from zero accumulators the result is minus the
  // nominal MW and Mvar, so adding the nominal output back must give 0.
  record.AddSeqAdmittance(g, b, KyShuntPosSeqZero, KyProfileFlatClassic, 1);
  EXPECT_LT(std::abs(C(g, b) + C(shunt->GetNominalMW(), shunt->GetNominalMvar())), 1e-6);
  // At zero output the block susceptance goes, but the record's conductance of 0.01 stays.
  shunt->SetNominalMvar(0);
  EXPECT_LT(std::abs(zero(KyShuntNormal, KyProfileSolvedPF) - C(0.01, 0)), 1e-6);
}

TEST_F(FaultRecordsTest, MutualRecordsMatchBranchesAndAnswerTheirFields) {
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  TMutualImpSC* r = solver.AddMutualImpSC(2, 1, "1", 5, 1, "abc", 0.01F, 0.1F, 0.1F, 0.9F, 0.2F, 0.8F, true);
  // Circuit identifiers are cut to two characters on entry, so later lookups must use "ab".
  EXPECT_EQ(r->Line2Circuit, "ab");
  struct TRow {
    const char* Name;
    int From, To;
    const char* Circuit;
    int Position;
  };
  for (const TRow row : {TRow{"line 1 in its own direction", 2, 1, "1", 0}, TRow{"line 1 reversed", 1, 2, "1", 1},
                         TRow{"blanks around the circuit", 1, 2, " 1 ", 1}, TRow{"line 2 reversed", 1, 5, "ab", 3},
                         TRow{"circuits are case-sensitive", 1, 5, "AB", -1}}) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(r->MatchBranch(row.From, row.To, row.Circuit), row.Position);
  }
  EXPECT_EQ(r->GetFieldText(1, 3, 0, 0), "1");                     // BusNum:3, line 2's to bus
  EXPECT_EQ(r->GetFieldText(351, 2, 0, 3), "0.200");               // CustomSingle:2, line 2's start
  // The put still reports success, so the return value does not tell a caller that the text was
  // unreadable.
  EXPECT_TRUE(r->PutFieldText(121, 0, "x"));                       // a text that is no number: 0
  EXPECT_EQ(r->X, 0.0F);
  // Deleting a branch takes every coupling that names it, on either side.
  solver.AddMutualImpSC(1, 5, "1", 2, 3, "1", 0, 0.1F, 0, 1, 0, 1, true);
  // This coupling shares buses with the deleted branch but does not name it, so it must survive.
  solver.AddMutualImpSC(2, 4, "1", 2, 5, "1", 0, 0.1F, 0, 1, 0, 1, true);
  ASSERT_EQ(solver.MutualList().Count(), 3);
  EXPECT_TRUE(ps_.DeleteBranch(ps_.FindBranch(1, 5, "1")));
  ASSERT_EQ(solver.MutualList().Count(), 2);  // the first record names circuit "ab"
  // Position -1 on both survivors proves that the right record went, which the count alone would
  // not.
  for (int k = 0; k < 2; ++k) EXPECT_EQ(solver.MutualList().GetItem(k)->MatchBranch(1, 5, "1"), -1);
}

}  // namespace fault_records_test
}  // namespace ky

namespace ky {
namespace fault_records_test {

// Couplings travel in auxiliary files as "MutualImpedance" records keyed by both lines.
TEST_F(FaultRecordsTest, MutualImpedancesReadFromAuxiliaryData) {
  const std::string text =
      "DATA (MutualImpedance, [BusNum BusNum:1 LineCircuit BusNum:2 BusNum:3 LineCircuit:1 LineR LineX "
      "CustomSingle CustomSingle:1 CustomSingle:2 CustomSingle:3], CREATE)\n"
      "{\n"
      "10 11 \"1\" 9 14 \"1\" 0.01 0.1 0 1 0.25 0.75\n"
      "1 2 \"1\" 1 5 \"1\" 0 0.05 0 0.5 0 1\n"
      "}\n"
      "DATA (MutualImpedance, [BusNum BusNum:1 LineCircuit BusNum:2 BusNum:3 LineCircuit:1 LineR LineX "
      "CustomSingle CustomSingle:1 CustomSingle:2 CustomSingle:3], CREATE)\n"
      "{\n"
      "10 11 \"1\" 9 14 \"1\" 0.02 0.2 0 1 0.25 0.75\n"
      "}\n";
  TKyGenericDataModel* model = &ps_;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error;
  // Three records were read but two remain; the list is reached through the case itself, without
  // asking for a solver.
  const TSCMutualImpList& list = ps_.MutualImpedances();
  ASSERT_EQ(list.Count(), 2);  // the later section's record updates the first
  const TMutualImpSC* r = list.Find(10, 11, "1", 9, 14, "1");
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->X, 0.2F);
  EXPECT_FLOAT_EQ(r->Range2End, 0.75F);
  EXPECT_EQ(r->Class().objectName(), "MutualImpedance");
  EXPECT_EQ(r->SGGetField(1, 3, 0, 0, 0), "14");
}

}  // namespace fault_records_test
}  // namespace ky

namespace ky {
namespace fault_records_test {

// The mutual impedance dialog's rules: a coupling is found whatever the order and direction
// of its lines, each circuit with its own line; what finds a record changes only its values,
// what finds none makes one; missing identifiers, zero impedance or an unknown line save
// nothing.
TEST_F(FaultRecordsTest, MutualImpedanceDialogFindsAndSavesCouplings) {
  // The list takes ownership; the plain pointer is kept to check later that the very same record
  // is found and edited.
  TMutualImpSC* stored = ps_.MutualImpedances().Add(
      std::make_unique<TMutualImpSC>(1, 2, "1", 1, 5, "1", 0.01F, 0.1F, 0, 1, 0, 1), true);
  struct TRow {
    const char* Name;
    TMutualImpedanceEntry Entry;
    bool Found;
  };
  // Exchanged lines carry their circuits with them, and the same buses with another circuit are a
  // different coupling.
  const TRow rows[] = {
      {"as stored", {1, 2, "1", 1, 5, "1"}, true},
      {"line 1 reversed", {2, 1, "1", 1, 5, "1"}, true},
      {"both reversed", {2, 1, "1", 5, 1, "1"}, true},
      {"lines exchanged", {1, 5, "1", 1, 2, "1"}, true},
      {"lines exchanged, line 2 reversed", {1, 5, "1", 2, 1, "1"}, true},
      {"another circuit", {1, 2, "2", 1, 5, "1"}, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(FindCoupling(ps_, row.Entry), row.Found ? stored : nullptr);
  }
  // Names the stored coupling with its lines exchanged and the second one reversed, so the save
  // has to find it before changing anything; the same pointer and a count of 1 show that no second
  // record was made.
  TMutualImpedanceEntry edit{1, 5, "1", 2, 1, "1", 0.02F, 0.2F, 0, 1, 0.5F, 1};
  TMutualImpSC* saved = nullptr;
  EXPECT_EQ(SaveCoupling(ps_, edit, &saved), TMutualSaveResult::Saved);
  EXPECT_EQ(saved, stored);
  EXPECT_FLOAT_EQ(stored->X, 0.2F);
  EXPECT_EQ(ps_.MutualImpedances().Count(), 1);
  edit = {2, 3, "1", 2, 4, "1", 0, 0.05F, 0, 1, 0, 1};
  EXPECT_EQ(SaveCoupling(ps_, edit, &saved), TMutualSaveResult::Saved);
  EXPECT_EQ(ps_.MutualImpedances().Count(), 2);
  // R is already 0 here, so the impedance is zero as a whole. The coupling exists by now, yet the
  // save neither changes nor deletes it.
  edit.X = 0;
  EXPECT_EQ(SaveCoupling(ps_, edit), TMutualSaveResult::NothingToSave);
  // Buses 2 and 14 both exist but no branch joins them; the impedance is set again so that the
  // missing branch is the only reason to refuse.
  edit = {2, 3, "1", 2, 14, "1", 0, 0.05F, 0, 1, 0, 1};
  EXPECT_EQ(SaveCoupling(ps_, edit), TMutualSaveResult::BranchMissing);
  // The branch is still unknown, so this answer shows that missing identifiers are checked before
  // the branches are looked up.
  edit.Circuit2.clear();
  EXPECT_EQ(SaveCoupling(ps_, edit), TMutualSaveResult::NothingToSave);
  // None of the three refused saves left a record behind.
  EXPECT_EQ(ps_.MutualImpedances().Count(), 2);
}

}  // namespace fault_records_test
}  // namespace ky
