// Faults along a branch: the temporary fault bus against the same case split by hand, the
// case put back exactly afterwards, the mutual couplings split with the branch, and
// parallel lines coupled in the zero sequence against their analytic currents.
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "case/CaseInvariants.h"
#include "case/SystemState.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "support/TestTempPath.h"

namespace ky {
namespace fault_point_test {

using fault_case_fixture::C;

std::vector<std::uint8_t> CaseBytes(TPowerSystem& ps) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, 230, TNativeCaseForm::Standard, error)) << error;
  return stream.Bytes();
}

class FaultPointTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
    SetProfile(KyProfileFlatClassic);
  }
  TOPFSystem ps_{"ieee14"};
};

TEST_F(FaultPointTest, InLineFaultEqualsTheCaseSplitByHandAndClearingRestoresTheCase) {
  // The case as it stands with the settings of the last fault below (which the case keeps).
  ASSERT_EQ(Run(ps_, "Fault([BUS 10], DLG, 0.01, 0.05);"), "");
  FaultSolverOf(ps_)->ClearFault();
  const std::vector<std::uint8_t> before = CaseBytes(ps_);
  // The same case with the line 10-11 split at 37 % by hand at a bus 15.
  TOPFSystem split("split");
  ASSERT_NO_FATAL_FAILURE(ReadRaw(split, fault_case_fixture::Ieee14Path()));
  TTRLine* line = split.FindBranch(10, 11, "1");
  TBus* from = split.GetBusByNumber(10);
  TBus* to = split.GetBusByNumber(11);
  auto* bus = new TBus(&split, "Hand", 15, from->GetAreaNum(), from->GetZoneNum(), KyBusTypeLoad, 1.0, 0.0,
                       from->GetNomVolt(), 0, 0);
  ASSERT_GT(split.InsertBus(bus, true), 0);
  for (const auto& [a, b, share] : {std::tuple{from, bus, 0.37}, std::tuple{bus, to, 0.63}}) {
    auto* section = new TTRLine(a, b, "1", 1, KyBranchDeviceLine);
    section->SetR(line->GetR() * share);
    section->SetX(line->GetX() * share);
    section->SetB(line->GetB() * share);
    ASSERT_TRUE(split.InsertBranch(section));
  }
  line->SetOpen();

  for (const char* type : {"3PB", "SLG", "DLG"}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(Run(ps_, std::string("Fault([BRANCH 10 11 1], 37, ") + type + ", 0.01, 0.05);"), "");
    ASSERT_EQ(Run(split, std::string("Fault([BUS 15], ") + type + ", 0.01, 0.05);"), "");
    const TPowerSystemSC& inLine = *FaultSolverOf(ps_);
    const TPowerSystemSC& byHand = *FaultSolverOf(split);
    EXPECT_EQ(inLine.FaultPointBusNumber(), 15);
    EXPECT_EQ(inLine.FaultedBus()->GetBusNum(), 15);
    EXPECT_EQ(ps_.BusCount(), 15);
    EXPECT_LT(std::abs(C(inLine.GetFaultCurrent()) - C(byHand.GetFaultCurrent())), 1e-6);
    for (const TBus* b : split.Buses())
      for (int phase = 1; phase <= 3; ++phase) {
        C v1;
        C v2;
        ASSERT_TRUE(inLine.BusFaultVoltage(*ps_.GetBusByNumber(b->GetBusNum()), true, phase, v1));
        ASSERT_TRUE(byHand.BusFaultVoltage(*b, true, phase, v2));
        EXPECT_LT(std::abs(v1 - v2), 1e-6) << b->GetBusNum() << " " << phase;
      }
  }
  FaultSolverOf(ps_)->ClearFault();
  EXPECT_EQ(ps_.BusCount(), 14);
  EXPECT_TRUE(ps_.FindBranch(10, 11, "1")->IsClosed());
  const std::vector<std::uint8_t> after = CaseBytes(ps_);
  ASSERT_EQ(after.size(), before.size());
  std::size_t at = 0;
  while (at < after.size() && after[at] == before[at]) ++at;
  EXPECT_EQ(at, after.size()) << "first difference at byte " << at;
}

// A fault along a section of a multi-section line: the line's record runs over the fault
// point while the fault stands and takes its section back afterwards.
TEST_F(FaultPointTest, AFaultedSectionOfAMultiSectionLineReturnsToTheLine) {
  auto made = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Nine-Eleven");
  made->SetFromBus(ps_.GetBusByNumber(9));
  made->SetToBus(ps_.GetBusByNumber(11));
  made->SetBus(1, ps_.GetBusByNumber(10));
  TMSLine* line = ps_.AddMSLine(std::move(made));
  ASSERT_TRUE(line->LinkSections());
  TTRLine* section = ps_.FindBranch(10, 11, "1");
  ASSERT_EQ(Run(ps_, "Fault([BUS 10], SLG);"), "");  // the settings the case keeps
  FaultSolverOf(ps_)->ClearFault();
  const std::vector<std::uint8_t> before = CaseBytes(ps_);
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 37, SLG);"), "");
  ASSERT_EQ(line->GetDummyBusCount(), 2);
  EXPECT_EQ(line->GetBus(2)->GetBusNum(), 15);
  EXPECT_EQ(line->IndexOfSection(section), -1);
  EXPECT_EQ(line->GetSection(2), ps_.FindBranch(10, 15, "1"));
  EXPECT_EQ(line->GetSection(3), ps_.FindBranch(15, 11, "1"));
  EXPECT_EQ(line->GetStatusCode(), 1);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  FaultSolverOf(ps_)->ClearFault();
  ASSERT_EQ(ps_.MSLineCount(), 1);
  EXPECT_EQ(line->GetDummyBusCount(), 1);
  EXPECT_EQ(line->GetSection(2), section);
  EXPECT_EQ(section->GetMSLine(), line);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  EXPECT_EQ(CaseBytes(ps_), before);
}

TEST_F(FaultPointTest, InLineFaultsAtTheEndsAreBusFaultsAndTransformersAreRefused) {
  std::vector<TFaultDisplayNotice> notices;
  const TFaultDisplayHook before = SetFaultDisplayHook(
      [&notices](TFaultDisplayNotice notice, const TPowerSystemSC&) { notices.push_back(notice); });
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 0, 3PB);"), "");
  EXPECT_EQ(FaultSolverOf(ps_)->FaultedBus()->GetBusNum(), 10);
  EXPECT_EQ(FaultSolverOf(ps_)->FaultPointBusNumber(), 0);
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 11 10 1], 0, 3PB);"), "");  // named from its to end
  EXPECT_EQ(FaultSolverOf(ps_)->FaultedBus()->GetBusNum(), 11);
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 100, 3PB);"), "");
  EXPECT_EQ(FaultSolverOf(ps_)->FaultedBus()->GetBusNum(), 11);
  // A second in-line fault first takes the earlier point away.
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 30, 3PB);"), "");
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 9 14 1], 50, 3PB);"), "");
  EXPECT_EQ(ps_.BusCount(), 15);
  EXPECT_TRUE(ps_.FindBranch(10, 11, "1")->IsClosed());
  EXPECT_EQ(FaultSolverOf(ps_)->FaultPointBusNumber(), 15);
  // A transformer takes no fault point; the case stays as it is.
  EXPECT_NE(Run(ps_, "Fault([BRANCH 4 7 1], 50, 3PB);"), "");
  EXPECT_EQ(ps_.BusCount(), 14);
  // The displays heard of each point inserted and removed.
  SetFaultDisplayHook(before);
  using N = TFaultDisplayNotice;
  EXPECT_EQ(notices, (std::vector<N>{N::FaultPointInserted, N::FaultPointRemoved, N::FaultPointInserted,
                                     N::FaultPointRemoved}));
}

// The couplings of the faulted line are split with it and come back afterwards.
TEST_F(FaultPointTest, MutualCouplingsAreSplitWithTheLine) {
  struct TRow {
    const char* Name;
    bool Reversed;
    bool LineTwo;
    float Start, End;
    // Expected: records on E and P with their ranges and impedance shares (0: none).
    double EShare, EStart, EEnd, PShare, PStart, PEnd;
  };
  const TRow rows[] = {
      {"whole line", false, false, 0, 1, 0.4, 0, 1, 0.6, 0, 1},
      {"whole line named reversed", true, false, 0, 1, 0.4, 0, 1, 0.6, 0, 1},
      {"whole line as line 2", false, true, 0, 1, 0.4, 0, 1, 0.6, 0, 1},
      {"stretch beyond the point", false, false, 0.6F, 0.9F, 0, 0, 0, 1, 1.0 / 3, 5.0 / 6},
      {"stretch before the point", false, false, 0.1F, 0.3F, 1, 0.25, 0.75, 0, 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
    solver.MutualList().Clear();
    const int f = row.Reversed ? 11 : 10;
    const int t = row.Reversed ? 10 : 11;
    if (row.LineTwo)
      solver.AddMutualImpSC(9, 14, "1", f, t, "1", 0.01F, 0.1F, 0, 1, row.Start, row.End, true);
    else
      solver.AddMutualImpSC(f, t, "1", 9, 14, "1", 0.01F, 0.1F, row.Start, row.End, 0, 1, true);
    ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 40, SLG);"), "");
    double eShare = 0;
    double pShare = 0;
    for (int k = 0; k < solver.MutualList().Count(); ++k) {
      const TMutualImpSC& m = *solver.MutualList().GetItem(k);
      ASSERT_NE(m.Origin, nullptr);
      const bool e = (row.LineTwo ? m.Line2From : m.Line1From) == 10;
      const float start = row.LineTwo ? m.Range2Start : m.Range1Start;
      const float end = row.LineTwo ? m.Range2End : m.Range1End;
      EXPECT_EQ(row.LineTwo ? m.Line1From : m.Line2From, 9);  // the other line stays
      (e ? eShare : pShare) = m.X / 0.1;
      EXPECT_NEAR(start, e ? row.EStart : row.PStart, 1e-6);
      EXPECT_NEAR(end, e ? row.EEnd : row.PEnd, 1e-6);
      EXPECT_EQ(e ? (row.LineTwo ? m.Line2To : m.Line1To) : (row.LineTwo ? m.Line2From : m.Line1From), 15);
    }
    EXPECT_NEAR(eShare, row.EShare, 1e-6);
    EXPECT_NEAR(pShare, row.PShare, 1e-6);
    solver.ClearFault();
    ASSERT_EQ(solver.MutualList().Count(), 1);
    EXPECT_EQ(solver.MutualList().GetItem(0)->Origin, nullptr);
    EXPECT_FLOAT_EQ(solver.MutualList().GetItem(0)->X, 0.1F);
    EXPECT_EQ(ps_.BusCount(), 14);
    EXPECT_TRUE(ps_.FindBranch(10, 11, "1")->IsClosed());
  }
}

// Two parallel lines between a grounded machine's bus and bus 2, coupled by Zm: each
// carries dV0 / (Z0 + Zm), or dV0 / (Z0 - Zm) when the coupling names one of them the
// other way round; also without any resistance.
const std::string kTwoBus =
    "0,   100.00,  32, 0, 1, 60.00     / two bus\n"
    " TWO BUS\n"
    " \n"
    "     1,'B1          ', 138.0000,3,   1,   1,   1,1.00000,   0.0000\n"
    "     2,'B2          ', 138.0000,1,   1,   1,   1,1.00000,   0.0000\n"
    " 0 /End of Bus data, Begin Load data\n"
    " 0 /End of Load data, Begin Fixed shunt data\n"
    " 0 /End of Fixed shunt data, Begin Generator data\n"
    "     1,'1 ',     0.000,     0.000,   100.000,  -100.000,1.00000,     0,   100.000, 0.00000E+0, "
    "1.00000E-1, 0.00000E+0, 0.00000E+0,1.00000,1,  100.0,   200.000,     0.000,   1,1.0000\n"
    " 0 /End of Generator data, Begin Branch data\n"
    "     1,      2,'1 ', 0.00000E+0, 2.00000E-1,   0.00000,  100.00,  100.00,    0.00,  0.00000,  0.00000,  "
    "0.00000,  0.00000,1,1,   0.00,   1,1.0000\n"
    "     1,      2,'2 ', 0.00000E+0, 2.00000E-1,   0.00000,  100.00,  100.00,    0.00,  0.00000,  0.00000,  "
    "0.00000,  0.00000,1,1,   0.00,   1,1.0000\n"
    " 0 /End of Branch data, Begin Transformer data\n"
    " 0 /End of Transformer data, Begin Area interchange data\n"
    "   1,     1,     0.000,    10.000,'AREA1       '\n" +
    fault_case_fixture::kRawTailAfterAreas;

TEST_F(FaultPointTest, ParallelCoupledLinesCarryTheAnalyticCurrents) {
  struct TRow {
    const char* Name;
    double R0, Rm;
    bool Reversed;
  };
  for (const TRow row : {TRow{"resistive", 0.05, 0.02, false}, TRow{"purely reactive", 0, 0, false},
                         TRow{"named the other way", 0.05, 0.02, true}}) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("two");
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps, "two-bus.raw", &kTwoBus));
    TGen* gen = ps.GetBusByNumber(1)->Generators().front();
    TGenSC machine = TGenSC::DefaultsOf(*gen);
    machine.SeqR[2] = 0;
    machine.SeqX[2] = 0.05;
    gen->SetFaultRecord(machine);
    const C z0(row.R0, 0.6);
    const C zm(row.Rm, 0.2);
    for (const char* circuit : {"1", "2"}) {
      TTRLine* b = ps.FindBranch(1, 2, circuit);
      TTRLineSequenceData d = b->EstimatedSequenceData();
      d.R0 = z0.real();
      d.X0 = z0.imag();
      b->SetSequenceData(d);
    }
    TPowerSystemSC& solver = GetOrCreateFaultSolver(ps);
    if (row.Reversed)
      solver.AddMutualImpSC(1, 2, "1", 2, 1, "2", static_cast<float>(zm.real()), static_cast<float>(zm.imag()), 0,
                            1, 0, 1, true);
    else
      solver.AddMutualImpSC(1, 2, "1", 1, 2, "2", static_cast<float>(zm.real()), static_cast<float>(zm.imag()), 0,
                            1, 0, 1, true);
    ASSERT_EQ(Run(ps, "Fault([BUS 2], SLG);"), "");
    const C coupled = row.Reversed ? z0 - zm : z0 + zm;
    const C total0 = C(0, 0.05) + coupled / 2.0;
    EXPECT_LT(std::abs(C(solver.GetFaultCurrent()) - 3.0 / (C(0, 0.2) + C(0, 0.2) + total0)), 1e-5);
    C v1;
    C v2;
    ASSERT_TRUE(solver.BusFaultVoltage(*ps.GetBusByNumber(1), false, 3, v1));
    ASSERT_TRUE(solver.BusFaultVoltage(*ps.GetBusByNumber(2), false, 3, v2));
    for (const char* circuit : {"1", "2"}) {
      C from;
      C to;
      ASSERT_TRUE(solver.BranchFaultCurrent(*ps.FindBranch(1, 2, circuit), false, 3, from));
      ASSERT_TRUE(solver.BranchFaultCurrent(*ps.FindBranch(1, 2, circuit), false, 6, to));
      EXPECT_LT(std::abs(from - (v1 - v2) / coupled), 1e-5) << circuit;
      EXPECT_LT(std::abs(to + from), 1e-6) << circuit;
    }
  }
}

}  // namespace fault_point_test
}  // namespace ky

namespace ky {
namespace fault_point_test {

// A case at the bus capacity has no room for the fault point: the fault goes to the nearer
// end of the branch.
TEST_F(FaultPointTest, AFullCaseFaultsTheNearerEndInstead) {
  for (int number = 1000; ps_.BusCount() < KyMaxBuses; ++number)
    ASSERT_GT(ps_.InsertBus(new TBus(&ps_, "Filler", number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false), 0);
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  struct TRow {
    int Location;
    int Bus;
    int Stored;
  };
  for (const TRow row : {TRow{37, 10, 0}, TRow{63, 11, 100}}) {
    ASSERT_TRUE(solver.CalculateFault(ps_.FindBranch(10, 11, "1"), row.Location, KyFault3PH, 0, 0));
    EXPECT_EQ(solver.FaultedBus()->GetBusNum(), row.Bus);
    EXPECT_EQ(solver.FaultLocation(), row.Stored);
    EXPECT_EQ(solver.FaultPointBusNumber(), 0);
    EXPECT_EQ(ps_.BusCount(), KyMaxBuses);
  }
}

}  // namespace fault_point_test
}  // namespace ky

namespace ky {
namespace fault_point_test {

// A save takes valid fault results away first, so the temporary fault bus never reaches a
// file.
TEST_F(FaultPointTest, SavingTheCaseClearsTheFaultAndItsPointFirst) {
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 40, SLG);"), "");
  ASSERT_EQ(ps_.BusCount(), 15);
  const std::string file =
      (ky::test::TestFolder() / ("ky_fault_save_" + std::to_string(::getpid()) + ".kyb")).string();
  std::uint8_t type = 44;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, file, ps_, &error)) << error;
  EXPECT_FALSE(FaultSolverOf(ps_)->ResultsValid());
  EXPECT_EQ(ps_.BusCount(), 14);
  TOPFSystem back("back");
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCaseFile(file, back, options, result)) << result.ErrorText;
  EXPECT_EQ(back.BusCount(), 14);
  EXPECT_EQ(back.GetBusByNumber(15), nullptr);
  std::filesystem::remove(file);
}

// A power flow that does not solve leaves no results of an earlier fault behind.
TEST_F(FaultPointTest, AFailedPowerFlowClearsTheResults) {
  SetProfile(KyProfileSolvedPF);
  ASSERT_EQ(Run(ps_, "Fault([BUS 4], 3PB);"), "");
  ASSERT_TRUE(FaultSolverOf(ps_)->ResultsValid());
  // The pre-fault power flow discards the snapshot of the last solution.
  ps_.SetLastSolutionState(std::make_shared<TSystemState>(ps_, true));
  ASSERT_EQ(Run(ps_, "Fault([BUS 5], 3PB);"), "");
  EXPECT_EQ(ps_.GetLastSolutionState(), nullptr);
  ps_.GetBusByNumber(1)->Generators().front()->SetStatus(0);  // the slack bus without a unit
  EXPECT_NE(Run(ps_, "Fault([BUS 4], 3PB);"), "");
  EXPECT_FALSE(FaultSolverOf(ps_)->ResultsValid());
  C v;
  EXPECT_FALSE(FaultSolverOf(ps_)->BusFaultVoltage(*ps_.GetBusByNumber(4), true, 1, v));
}

// Elements deleted while a fault's results stand: the solver's records of a deleted unit or
// bus go with it, so nothing the solver keeps names a freed object; deleting the fault point
// by hand ends the results, and clearing the fault then only brings the split line back.
TEST_F(FaultPointTest, DeletedElementsLeaveNothingInTheSolverNamingThem) {
  ASSERT_EQ(Run(ps_, "Fault([BRANCH 10 11 1], 40, SLG);"), "");
  ASSERT_EQ(ps_.BusCount(), 15);
  ps_.DeleteGen(ps_.GetBusByNumber(2)->Generators().front(), false);
  ps_.DeleteBus(ps_.GetBusByNumber(14));
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  EXPECT_TRUE(FaultSolverOf(ps_)->ResultsValid());

  ps_.DeleteBus(ps_.GetBusByNumber(15));
  EXPECT_FALSE(FaultSolverOf(ps_)->ResultsValid());
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  FaultSolverOf(ps_)->ClearFault();
  EXPECT_EQ(ps_.BusCount(), 13);
  EXPECT_TRUE(ps_.FindBranch(10, 11, "1")->IsClosed());
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

}  // namespace fault_point_test
}  // namespace ky
