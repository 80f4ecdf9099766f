// Applying a contingency's actions and solving it: every branch outage of a 118-bus case
// ends where a fresh solve of the same outage ends; solution groups, POSTCHECK passes, the
// robust retry, the load and generation cut off, the post-contingency file and the solution
// option overrides.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace ctg_apply_and_solve_test {

TTRLine* SameBranch(TPowerSystem& in, const TTRLine& b) {
  TBus* from = in.GetBusByNumber(b.GetFromBus()->GetBusNum());
  TBus* to = in.GetBusByNumber(b.GetToBus()->GetBusNum());
  return from && to ? from->FindBranch(to, b.GetCircuit()) : nullptr;
}

// The 118-bus case of the shared data, read and solved to 1e-9 with the make-up power by
// participation, the log quiet.
class CTGApplyAndSolveLargeCase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(file_));
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterAuxFileServices();
    RegisterContingencyEngine();
    std::string message;
    TCTGOptions::setUseAreaPartsMakeUpPower(2, message);
  }
  void TearDown() override {
    std::string message;
    TCTGOptions::setUseAreaPartsMakeUpPower(2, message);
    SetKyLogSink(savedLog_);
  }
  static void ReadAndSolve(TSolutionOptionsScope& scope, TOPFSystem& ps) {
    scope.Values().ConvergenceTol = 1e-9L;
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(file_, nullptr, 0, ps, nullptr, warnings, error)) << error;
    ASSERT_TRUE(test::SolveCase(ps));
  }

  static inline const std::string file_ = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/ieee118_v33_gridpack.raw";
  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
};

TEST_F(CTGApplyAndSolveLargeCase, EveryBranchOutageEndsWhereAFreshSolveOfItEnds) {
  TSolutionOptionsScope scope;
  TOPFSystem ps("ieee118");
  ASSERT_NO_FATAL_FAILURE(ReadAndSolve(scope, ps));
  std::string error;
  TSystemState reference(ps, false);
  reference.Capture(true, false);
  const double base = GetSBase();

  int outages = 0, bothFailed = 0;
  std::vector<TTRLine*> branches;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (!b->IsOpen()) branches.push_back(b);
  for (TTRLine* branch : branches) {
    reference.Restore(false, true, true);
    std::unique_ptr<TOPFSystem> fresh = CopyCaseThroughStream(ps, &error);
    ASSERT_TRUE(fresh) << error;
    TCtgRec& record = *ps.CTGSet().Add(std::make_unique<TCtgRec>("Out" + std::to_string(outages), &ps));
    record.AddBranchAction(*branch, true);
    int iterations = 0;
    const bool solved = record.ApplyAndSolve(KyCTGKindContingency, &ps, false, true, iterations);
    ASSERT_TRUE(branch->IsOpen());

    TTRLine* other = SameBranch(*fresh, *branch);
    ASSERT_TRUE(other);
    other->SetStatus(0);
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), *fresh, changed, false, KyCTGKindContingency, true,
                   true, -1);
    const bool freshSolved = fresh->GetSolutionStatus() == 0;
    const std::string what = branch->whoAmI(0, 0);
    ASSERT_EQ(solved, freshSolved) << what;
    ++outages;
    if (!solved) {
      ++bothFailed;
      continue;
    }
    for (const TBus* bus : ps.Buses()) {
      const TBus* twin = fresh->GetBusByNumber(bus->GetBusNum());
      ASSERT_TRUE(twin);
      EXPECT_NEAR(bus->GetVoltPU(), twin->GetVoltPU(), 1e-6) << what << " bus " << bus->GetBusNum();
    }
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      TTRLine* twin = SameBranch(*fresh, *b);
      ASSERT_TRUE(twin);
      EXPECT_NEAR(b->GetMWFlowAtBus(b->GetFromBus(), false) * base,
                  twin->GetMWFlowAtBus(twin->GetFromBus(), false) * base, 1e-3)
          << what << " flow of " << b->whoAmI(0, 0);
    }
  }
  EXPECT_EQ(outages, static_cast<int>(branches.size()));
  EXPECT_LT(bothFailed, outages);
}

// What one contingency of a run leaves: its results and the solved state, bit for bit.
struct TOutageEnd {
  bool Solved = false;
  int Iterations = 0;
  double Rank0 = 0, Rank1 = 0;
  // The rank indices of a whole walk of the branches over the solved state left.
  double WalkedRank0 = 0, WalkedRank1 = 0;
  std::vector<float> Violations;
  std::vector<double> State;
};

int IslandCount(const TPowerSystem& ps) {
  int n = 0;
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) ++n;
  return n;
}

// One violation's values, in the order of its chain.
std::vector<double> ViolationValues(const TLimitViol* v) {
  std::vector<double> values;
  for (; v; v = v->Next) {
    values.insert(values.end(), {static_cast<double>(v->Kind), v->Value, v->Limit, v->BaseCaseValue,
                                 static_cast<double>(v->Flags), static_cast<double>(v->Direction)});
    values.push_back(static_cast<double>(reinterpret_cast<std::uintptr_t>(v->Element)));
    values.push_back(static_cast<double>(reinterpret_cast<std::uintptr_t>(v->ViolBus)));
  }
  return values;
}

// The solved state a contingency of a run left against the same worked out the whole way: every
// closed branch's stored flows are those of its pi model at the present voltages, and the
// violation list built again with every flow computed afresh (no reuse scope) is the record's,
// bit for bit. Adds the violations compared.
void ExpectRunResultsComputedTheWholeWay(TPowerSystem& ps, const TCtgRec& record, std::size_t& compared) {
  std::size_t differing = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (b->IsOpen() || b->GetFromBus() == b->GetToBus()) continue;
    std::array<double, 4> fresh{};
    b->ComputeFlowAtBus(b->GetFromBus(), fresh[KyFlowMWFrom], false, fresh[KyFlowMvarFrom]);
    b->ComputeFlowAtBus(b->GetToBus(), fresh[KyFlowMWTo], false, fresh[KyFlowMvarTo]);
    if (fresh != b->StoredFlows()) ++differing;
  }
  EXPECT_EQ(differing, 0U) << "branches whose stored flows are not their pi model's";
  TLimitViolChain chain;
  ASSERT_TRUE(TPowerSystem::CollectContingencyViolations(ps, chain));
  EXPECT_EQ(ViolationValues(record.ViolationChain.Head()), ViolationValues(chain.Head()));
  for (const TLimitViol* v = chain.Head(); v; v = v->Next) ++compared;
}

TOutageEnd SolveOutageOfRun(TPowerSystem& ps, TCtgRec& record, std::size_t& compared) {
  TOutageEnd end;
  end.Solved = SolveContingencyOfRun(ps, record, nullptr, false, false);
  end.Iterations = record.NIterations;
  end.Rank0 = record.RankValue0;
  end.Rank1 = record.RankValue1;
  if (end.Solved) {
    ExpectRunResultsComputedTheWholeWay(ps, record, compared);
    float walked0 = 0, walked1 = 0;
    ComputeContingencyRankIndices(ps, walked0, walked1);
    end.WalkedRank0 = walked0;
    end.WalkedRank1 = walked1;
  }
  for (const TLimitViol* v = record.ViolationChain.Head(); v; v = v->Next) {
    end.Violations.push_back(static_cast<float>(v->Kind));
    end.Violations.push_back(v->Value);
  }
  for (const TBus* bus : ps.Buses()) {
    end.State.push_back(bus->GetVoltPU());
    end.State.push_back(bus->GetAngleRad());
    end.State.push_back(bus->GetBusType());
  }
  for (const TGen* gen : ps.Gens()) {
    end.State.push_back(gen->GetGenMW());
    end.State.push_back(gen->GetMvar());
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    end.State.push_back(b->GetTap());
    end.State.push_back(b->GetMWFlowAtBus(b->GetFromBus(), false));
  }
  return end;
}

// Each contingency of a run starts from the reference state however the run got there: every
// branch outage of the 118-bus case (islanding ones among them, with reactive limits, taps and
// shunts moving) solved after the one before it in list order and again in the reverse order
// ends in the same results and the same state to the last bit, with area interchange on and
// off and with the make-up power by participation or by the slack; the rank indices the
// violation list's walk adds up are those of a walk of their own over the state left, and the
// stored flows and the violation list those worked out the whole way over it.
TEST_F(CTGApplyAndSolveLargeCase, EachOutageOfARunEndsTheSameWhateverWasSolvedBeforeIt) {
  for (const bool interchange : {true, false})
    for (const int makeUp : {2, 0}) {
      SCOPED_TRACE(std::string(interchange ? "area interchange on" : "area interchange off") + ", make-up " +
                   std::to_string(makeUp));
      TSolutionOptionsScope scope;
      scope.Values().ChkAreaInt = interchange;
      std::string message;
      TCTGOptions::setUseAreaPartsMakeUpPower(makeUp, message);
      TOPFSystem ps("ieee118");
      ASSERT_NO_FATAL_FAILURE(ReadAndSolve(scope, ps));
      ps.SetCTGReferenceState(true);
      const int baseIslands = IslandCount(ps);
      std::vector<TCtgRec*> records;
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
        if (b->IsOpen()) continue;
        records.push_back(ps.CTGSet().Add(std::make_unique<TCtgRec>("Out" + std::to_string(records.size()), &ps)));
        records.back()->AddBranchAction(*b, true);
      }
      ps.CTGSet().PrepareReferenceValues();
      std::vector<TOutageEnd> forward;
      std::size_t compared = 0;
      for (TCtgRec* r : records) forward.push_back(SolveOutageOfRun(ps, *r, compared));
      int solved = 0, islanding = 0;
      for (std::size_t k = records.size(); k-- > 0;) {
        const TOutageEnd back = SolveOutageOfRun(ps, *records[k], compared);
        const TOutageEnd& first = forward[k];
        SCOPED_TRACE(records[k]->GetName());
        ASSERT_EQ(back.Solved, first.Solved);
        EXPECT_EQ(back.Iterations, first.Iterations);
        EXPECT_EQ(back.Rank0, first.Rank0);
        EXPECT_EQ(back.Rank1, first.Rank1);
        if (first.Solved) {
          EXPECT_EQ(first.Rank0, first.WalkedRank0);
          EXPECT_EQ(first.Rank1, first.WalkedRank1);
          EXPECT_EQ(back.Rank0, back.WalkedRank0);
        }
        EXPECT_EQ(back.Violations, first.Violations);
        ASSERT_EQ(back.State.size(), first.State.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < back.State.size(); ++i)
          if (back.State[i] != first.State[i]) ++differing;
        EXPECT_EQ(differing, 0U);
        if (back.Solved) ++solved;
        if (IslandCount(ps) != baseIslands) ++islanding;
      }
      EXPECT_GT(solved, static_cast<int>(records.size()) / 2);
      EXPECT_GT(islanding, 0);
      EXPECT_GT(compared, 0U);
    }
}

// Criteria of the tests: an action stands for "that action was applied"; any other object
// for criteria met while gMet is set.
bool gMet = true;
const TKyCTGCriteriaServices kCriteria{nullptr, nullptr,
                                       [](const TKyObject* o) {
                                         if (const auto* a = dynamic_cast<const TCTGElement*>(o)) return a->Applied != 0;
                                         return gMet;
                                       },
                                       nullptr};

// The IEEE 14-bus example solved with plain options; every solution the tests cause is
// counted by the frame of the post power flow actions, whose one action changes nothing.
class CTGApplyAndSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
    previousCriteria_ = SetCTGCriteriaServices(&kCriteria);
    gMet = true;
    std::string message;
    TCTGOptions::setUseAreaPartsMakeUpPower(2, message);
    std::unique_ptr<TCTGElement> nothing;
    ASSERT_TRUE(ParseAction(TCTGElementClassKind::PostPowerFlow, ps_, "BRANCH 13 14 1 CLOSE", false, message, nothing))
        << message;
    ps_.CTGSet().PostPowerFlowActions().Actions().Append(std::move(nothing));
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    SetCTGCriteriaServices(previousCriteria_);
    TCTGOptions::setRetryRobustSolutionProcess(false);
    TCTGOptions::setRTCTGAnaMode(false);
  }
  TCtgRec& Contingency(std::initializer_list<const char*> lines) { return test::AddParsedContingency(ps_, lines); }
  bool Solve(TCtgRec& record, int kind = KyCTGKindContingency) {
    log_.Clear();
    int iterations = 0;
    return record.ApplyAndSolve(kind, &ps_, false, true, iterations);
  }
  int Solutions() const { return log_.Count("**** Post Power Flow Actions ****"); }
  int LinesStartingWith(const std::string& start) const {
    int n = 0;
    for (const std::string& line : log_.lines)
      if (line.rfind(start, 0) == 0) ++n;
    return n;
  }
  int LinesContaining(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_.lines)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  // Three parts that hang off the example, each cut off by one outage: a load alone (bus 19 off
  // bus 12); a unit with a load it can carry (buses 15 and 16 off bus 5); and a 10 MW unit
  // behind a weak line to a 60 MW load (buses 17 and 18 off bus 4). Solved.
  void AddCutOffParts() {
    const std::filesystem::path folder = test::UniqueTempPath("islands");
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "parts.aux").string();
    {
      std::ofstream aux(file);
      aux << "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum, BusPUVolt], AUXDEF, CREATE)\n{\n"
             "15 \"Unit A\" 0 1 1 1.02\n16 \"Load A\" 0 1 1 1.0\n17 \"Unit B\" 0 1 1 1.0\n"
             "18 \"Load B\" 0 1 1 1.0\n19 \"Load C\" 0 1 1 1.0\n}\n"
             "DATA (Gen, [BusNum, GenID, GenStatus, GenMW, GenMVR, GenVoltSet, GenMVRMax, GenMVRMin, GenAGCAble, "
             "GenAVRAble, GenMWMin, GenMWMax], AUXDEF, CREATE)\n{\n"
             "15 \"1\" \"Closed\" 30 0 1.02 50 -50 \"YES\" \"YES\" 0 100\n"
             "17 \"1\" \"Closed\" 10 0 1.0 50 -50 \"YES\" \"YES\" 0 10\n}\n"
             "DATA (Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR], AUXDEF, CREATE)\n{\n"
             "16 \"1\" \"Closed\" 20 5\n18 \"1\" \"Closed\" 60 20\n19 \"1\" \"Closed\" 10 2\n}\n"
             "DATA (Branch, [BusNum, BusNum:1, LineCircuit, LineStatus, LineR, LineX, LineC, LineAMVA, LineAMVA:1, "
             "LineAMVA:2], AUXDEF, CREATE)\n{\n"
             "5 15 \"1\" \"Closed\" 0.005 0.05 0 999 999 999\n15 16 \"1\" \"Closed\" 0.005 0.05 0 999 999 999\n"
             "4 18 \"1\" \"Closed\" 0.005 0.05 0 999 999 999\n17 18 \"1\" \"Closed\" 0.1 1.0 0 999 999 999\n"
             "12 19 \"1\" \"Closed\" 0.01 0.1 0 999 999 999\n}\n";
    }
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(file, model, KyAuxFileKindAux, nullptr, error)) << error;
    std::filesystem::remove_all(folder);
    for (int n : {15, 16, 17, 18, 19}) ASSERT_NE(ps_.GetBusByNumber(n), nullptr) << n;
    ps_.DetermineIslands(true, true);
    ASSERT_TRUE(test::SolveCase(ps_));
  }
  TTRLine* Branch(int from, int to) {
    return ps_.GetBusByNumber(from)->FindBranch(ps_.GetBusByNumber(to), "1");
  }

  test::TProgramCaptions captions_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  const TKyCTGCriteriaServices* previousCriteria_ = nullptr;
};

TEST_F(CTGApplyAndSolveTest, SolutionGroupsSolveOnceEachAndSkipWhatTheirCriteriaRefuse) {
  struct TRow {
    const char* name;
    std::vector<const char*> lines;
    bool firstMet;
    int headers, solutions;
    bool opens12;
  };
  const TRow rows[] = {
      {"no separator", {"BRANCH 1 2 1 OPEN"}, true, 0, 1, true},
      {"two separators", {"BRANCH 1 2 1 OPEN", "SOLVEPOWERFLOW", "BRANCH 2 3 1 OPEN", "SOLVEPOWERFLOW",
                          "BRANCH 4 5 1 OPEN"}, true, 3, 3, true},
      {"first group refused", {"BRANCH 1 2 1 OPEN", "SOLVEPOWERFLOW", "BRANCH 2 3 1 OPEN"}, false, 2, 1, false},
      {"nothing changes", {"BRANCH 1 2 1 CLOSE"}, true, 0, 0, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (!ps_.GetCTGReferenceState()) ps_.SetCTGReferenceState(true);
    ps_.GetCTGReferenceState()->Restore(false, true, true);
    TCtgRec& record = test::AddParsedContingency(ps_, {});
    for (const char* line : row.lines) {
      std::string message;
      std::unique_ptr<TCTGElement> action;
      ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, line, false, message, action)) << line;
      record.Actions().Append(std::move(action));
    }
    record.Actions().Items(0)->SetModelCriteria(ps_.GetBusByNumber(1));
    gMet = row.firstMet;
    EXPECT_TRUE(Solve(record));
    gMet = true;
    EXPECT_EQ(LinesStartingWith("**** Applying Solution Group"), row.headers);
    for (int g = 1; g <= row.headers; ++g)
      EXPECT_EQ(LinesStartingWith("**** Applying Solution Group " + std::to_string(g) + " for Contingency"), 1);
    EXPECT_EQ(Solutions(), row.solutions);
    EXPECT_EQ(Branch(1, 2)->IsOpen(), row.opens12);
    if (!row.firstMet) {
      EXPECT_GE(LinesStartingWith("SKIPPING: OPEN Line"), 1);
    }
  }
}

TEST_F(CTGApplyAndSolveTest, PostCheckPassesStopWhenNothingAppliesAndAtTwentySolveOnceMore) {
  // Each POSTCHECK action applies once the one before it was applied: one per pass.
  for (const int chained : {3, 25}) {
    SCOPED_TRACE(chained);
    ps_.SetCTGReferenceState(true);
    TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN"});
    for (int k = 0; k < chained; ++k) {
      std::string message;
      std::unique_ptr<TCTGElement> action;
      ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, "LOAD 14 CHANGE_P_BY 0.1 MW", false, message,
                              action));
      action->ActionStatus = ctg_status::PostCheck;
      action->SetModelCriteria(record.Actions().Items(record.Actions().Count() - 1));
      record.Actions().Append(std::move(action));
    }
    EXPECT_TRUE(Solve(record));
    const int passes = std::min(chained, KyMaxPostCheckPasses);
    EXPECT_EQ(LinesStartingWith("**** Applying POSTCHECK Iteration"), passes);
    EXPECT_EQ(LinesStartingWith("**** Applying POSTCHECK Iteration " + std::to_string(passes) + " for"), 1);
    // The group's solution, one per pass, and for the 21st application one more.
    EXPECT_EQ(Solutions(), 1 + passes + (chained > KyMaxPostCheckPasses ? 1 : 0));
    int applied = 0;
    for (int k = 1; k <= chained; ++k) applied += record.Actions().Items(k)->Applied ? 1 : 0;
    EXPECT_EQ(applied, std::min(chained, KyMaxPostCheckPasses + 1));
    ps_.GetCTGReferenceState()->Restore(false, true, true);
  }
}

TEST_F(CTGApplyAndSolveTest, AFailedSolutionRetriesRobustlyOnlyForContingencyAnalysis) {
  TCTGOptions::setRetryRobustSolutionProcess(true);
  ps_.SetCTGReferenceState(true);
  TCtgRec& record = Contingency({"LOAD 14 CHANGE_P_BY 5000 MW"});
  for (const int kind : {KyCTGKindContingency, KyCTGKindPV, KyCTGKindQV, KyCTGKindTransfer, KyCTGKindPVStudy}) {
    SCOPED_TRACE(kind);
    ps_.GetCTGReferenceState()->Restore(false, true, true);
    EXPECT_FALSE(Solve(record, kind));
    EXPECT_EQ(LinesStartingWith("**** Failed solution: attempting the robust solution process for ContingencyC"),
              kind == KyCTGKindContingency ? 1 : 0);
  }
}

TEST_F(CTGApplyAndSolveTest, MakeUpByParticipationTakesUnitsOutsideTheirLimitsOffAGC) {
  TGen* unit = ps_.GetBusByNumber(2)->Generators().front();
  unit->SetAGC(true);
  unit->SetEnforceMWLimits(true);
  unit->SetMWMax(unit->GetGenMW() - 0.01F);
  ps_.SetCTGReferenceState(true);
  TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN"});
  std::string message;
  TCTGOptions::setUseAreaPartsMakeUpPower(1, message);
  Solve(record);
  TCTGOptions::setUseAreaPartsMakeUpPower(2, message);
  EXPECT_FALSE(unit->GetAGC());
  EXPECT_EQ(LinesContaining("is set to enforce MW Limits, but is operating outside these limits"), 1);
}

TEST_F(CTGApplyAndSolveTest, LoadCutOffCountsUnlessItsThrowOverBusServesIt) {
  ps_.SetCTGReferenceState(true);
  TCtgRec& record = Contingency({"BRANCH 9 14 1 OPEN", "BRANCH 13 14 1 OPEN"});
  const double load14 = ps_.GetBusByNumber(14)->Loads()[0]->GetNominalMW(true);
  ASSERT_GT(load14, 0);
  TGen* slack = ps_.GetBusByNumber(1)->Generators()[0];
  const double slackBase = slack->GetMW(false);
  EXPECT_TRUE(Solve(record));
  EXPECT_NEAR(record.LoadMWLost, load14, 1e-6);
  EXPECT_FLOAT_EQ(record.GenMWLost, 0);
  EXPECT_LT(slack->GetMW(false), slackBase - 0.05);
  ps_.GetCTGReferenceState()->Restore(false, true, true);
  // Thrown over to an energized bus, the load is served there and comes back with the
  // reference state under its own ID.
  TBus* bus13 = ps_.GetBusByNumber(13);
  TBus* bus14 = ps_.GetBusByNumber(14);
  TBusLoad* const load = bus14->Loads()[0];
  const std::string id = load->GetID();
  const std::size_t loads13 = bus13->Loads().size();
  ASSERT_GT(loads13, 0U);
  bus14->SetThrowOverBus(bus13);
  EXPECT_TRUE(Solve(record));
  EXPECT_FLOAT_EQ(record.LoadMWLost, 0);
  // Served: the slack supplies what it supplied before the contingency.
  EXPECT_NEAR(slack->GetMW(false), slackBase, 0.01);
  EXPECT_TRUE(bus14->Loads().empty());
  ASSERT_EQ(bus13->Loads().size(), loads13 + 1);
  EXPECT_EQ(load->GetBus(), bus13);
  EXPECT_NE(bus13->FindLoadWithID(load->GetID()), nullptr);
  // A snapshot taken after the throw-over keeps it; the reference state undoes it.
  TSystemState after(ps_, false);
  after.Capture(false, false);
  after.Restore(false, true, true);
  EXPECT_EQ(load->GetBus(), bus13);
  ps_.GetCTGReferenceState()->Restore(false, true, true);
  EXPECT_EQ(load->GetBus(), bus14);
  EXPECT_EQ(load->GetID(), id);
  EXPECT_EQ(bus14->Loads(), std::vector<TBusLoad*>{load});
  EXPECT_EQ(bus13->Loads().size(), loads13);
  EXPECT_FALSE(load->IsThrownOver());
  // A dead throw-over bus serves nothing: the load is cut off and stays.
  bus14->SetThrowOverBus(ps_.GetBusByNumber(9));
  TCtgRec& both = Contingency({"BRANCH 9 14 1 OPEN", "BRANCH 13 14 1 OPEN", "BUS 9 OPEN"});
  Solve(both);
  EXPECT_NEAR(both.LoadMWLost, load14 + ps_.GetBusByNumber(9)->Loads()[0]->GetNominalMW(true), 1e-5);
  EXPECT_EQ(load->GetBus(), bus14);
}

// Three parts hang off the example, each cut off by one outage: a load alone (bus 19 off bus
// 12); a unit with a load it can carry (buses 15 and 16 off bus 5), which runs on as an island
// of its own; and a 10 MW unit behind a weak line to a 60 MW load (buses 17 and 18 off bus 4),
// which cannot run on its own and is dropped while the rest of the network solves. Each
// reports the load and generation cut off with it.
TEST_F(CTGApplyAndSolveTest, APartCutOffCountsItsLoadAndGenerationAndIsDroppedWhenItCannotRunAlone) {
  ASSERT_NO_FATAL_FAILURE(AddCutOffParts());
  ps_.SetCTGReferenceState(true);

  struct TRow {
    const char* Outage;
    double LoadMW, GenMW;
    std::vector<int> Dead;  // buses left dead
    bool Dropped;
  };
  const TRow rows[] = {
      {"BRANCH 12 19 1 OPEN", 10, 0, {19}, false},
      {"BRANCH 5 15 1 OPEN", 20, 30, {}, false},
      {"BRANCH 4 18 1 OPEN", 60, 10, {17, 18}, true},
  };
  const double base = GetSBase();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Outage);
    ps_.GetCTGReferenceState()->Restore(false, true, true);
    TCtgRec& record = Contingency({row.Outage});
    ASSERT_TRUE(Solve(record));
    EXPECT_EQ(ps_.GetSolutionStatus(), 0);
    EXPECT_NEAR(record.LoadMWLost * base, row.LoadMW, 1e-3);
    EXPECT_NEAR(record.GenMWLost * base, row.GenMW, 1e-3);
    for (int n : {15, 16, 17, 18, 19}) {
      const bool dead = std::find(row.Dead.begin(), row.Dead.end(), n) != row.Dead.end();
      EXPECT_EQ(ps_.GetBusByNumber(n)->IsConnected(), !dead) << "bus " << n;
    }
    bool named = false;
    for (const std::string& line : record.WhatOccurred)
      named = named || line.find("dropped: it could not be solved on its own") != std::string::npos;
    EXPECT_EQ(named, row.Dropped);
    EXPECT_EQ(LinesContaining("could not be solved on its own and was dropped"), row.Dropped ? 1 : 0);
  }
  // The island that runs on its own holds its unit's voltage and serves its load.
  ps_.GetCTGReferenceState()->Restore(false, true, true);
  TCtgRec& island = Contingency({"BRANCH 5 15 1 OPEN"});
  ASSERT_TRUE(Solve(island));
  EXPECT_NEAR(ps_.GetBusByNumber(15)->GetVoltPU(), 1.02, 1e-6);
  EXPECT_NEAR(ps_.GetBusByNumber(15)->Generators()[0]->GetMW(false) * base, 20, 0.5);
}

// The load and generation a contingency cuts off match a plain walk of every bus: the buses live
// before and dead after (load thrown over to a live bus is served there), then the live buses
// no longer in the island that holds most of their former island, in bus order.
TEST_F(CTGApplyAndSolveTest, CutOffLoadAndGenerationMatchAWalkOfEveryBus) {
  // The fixture's action after each solution closes 13-14 again, which would hide bus 14's cut.
  ps_.CTGSet().PostPowerFlowActions().Actions().Clear();
  ASSERT_NO_FATAL_FAILURE(AddCutOffParts());
  ps_.SetCTGReferenceState(true);
  struct TRow {
    std::vector<const char*> Actions;
    int ThrowOverTo;           // bus 14's throw-over bus, 0 for none
    std::vector<int> CutOff;  // in bus order
  };
  const TRow rows[] = {
      {{"BRANCH 2 3 1 OPEN"}, 0, {}},
      {{"BRANCH 12 19 1 OPEN"}, 0, {19}},
      {{"BRANCH 5 15 1 OPEN"}, 0, {15, 16}},
      {{"BUS 9 OPEN"}, 0, {9}},
      {{"BRANCH 9 14 1 OPEN", "BRANCH 13 14 1 OPEN"}, 13, {14}},
  };
  const auto& buses = ps_.Buses();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Actions.front());
    ps_.GetCTGReferenceState()->Restore(false, true, true);
    TBus* bus14 = ps_.GetBusByNumber(14);
    bus14->SetThrowOverBus(row.ThrowOverTo ? ps_.GetBusByNumber(row.ThrowOverTo) : nullptr);
    std::vector<bool> liveBefore;
    std::vector<const TIsland*> islandBefore;
    std::vector<double> loadBefore, genBefore;
    for (const TBus* bus : buses) {
      liveBefore.push_back(bus->IsConnected());
      islandBefore.push_back(bus->IsConnected() ? bus->GetIsland() : nullptr);
      double load = 0, gen = 0;
      for (const TBusLoad* l : bus->Loads())
        if (l->GetStatus()) load += l->GetNominalMW(true);
      for (const TGen* g : bus->Generators())
        if (g->GetStatus()) gen += g->GetMW(true);
      loadBefore.push_back(load);
      genBefore.push_back(gen);
    }
    TCtgRec& record = Contingency({});
    for (const char* line : row.Actions) {
      std::string message;
      std::unique_ptr<TCTGElement> action;
      ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, line, false, message, action)) << message;
      record.Actions().Append(std::move(action));
    }
    ASSERT_TRUE(Solve(record));
    // Per former island, the present island holding most of its live buses (the first met on a tie).
    std::vector<std::pair<const TIsland*, const TIsland*>> continuing;
    for (const TIsland* former : islandBefore) {
      if (!former || std::any_of(continuing.begin(), continuing.end(), [former](auto& c) { return c.first == former; }))
        continue;
      std::vector<std::pair<const TIsland*, int>> counts;
      for (std::size_t b = 0; b < buses.size(); ++b) {
        if (islandBefore[b] != former || !buses[b]->IsConnected()) continue;
        auto at = std::find_if(counts.begin(), counts.end(), [&](auto& c) { return c.first == buses[b]->GetIsland(); });
        if (at == counts.end())
          counts.emplace_back(buses[b]->GetIsland(), 1);
        else
          ++at->second;
      }
      const TIsland* most = nullptr;
      int largest = 0;
      for (const auto& [island, count] : counts)
        if (count > largest) {
          largest = count;
          most = island;
        }
      continuing.emplace_back(former, most);
    }
    auto continues = [&](std::size_t b) {
      for (const auto& [former, most] : continuing)
        if (former == islandBefore[b]) return buses[b]->GetIsland() == most;
      return true;
    };
    float load = 0, gen = 0;
    std::vector<int> cutOff;
    for (std::size_t b = 0; b < buses.size(); ++b)
      if (liveBefore[b] && !buses[b]->IsConnected()) {
        cutOff.push_back(buses[b]->GetBusNum());
        if (row.ThrowOverTo == 0 || buses[b] != bus14) load += static_cast<float>(loadBefore[b]);
        gen += static_cast<float>(genBefore[b]);
      }
    for (std::size_t b = 0; b < buses.size(); ++b)
      if (liveBefore[b] && buses[b]->IsConnected() && !continues(b)) {
        cutOff.push_back(buses[b]->GetBusNum());
        load += static_cast<float>(loadBefore[b]);
        gen += static_cast<float>(genBefore[b]);
      }
    std::sort(cutOff.begin(), cutOff.end());
    EXPECT_EQ(cutOff, row.CutOff);
    EXPECT_EQ(record.LoadMWLost, load);
    EXPECT_EQ(record.GenMWLost, gen);
    EXPECT_EQ(record.LoadMWLost > 0, row.ThrowOverTo == 0 && !row.CutOff.empty());
  }
}

TEST_F(CTGApplyAndSolveTest, APostContingencyFileFoundInTheCaseFolderIsLoadedAndMayNotReplaceTheCase) {
  const std::filesystem::path folder = test::UniqueTempPath("postctg");
  std::filesystem::create_directories(folder);
  {
    std::ofstream aux(folder / "post.aux");
    aux << "DATA (Load, [BusNum, LoadID, LoadSMW])\n{\n14, \"1\", 20.0\n}\n"
        << "SCRIPT\n{\nNewCase;\n}\n";
  }
  RegisterScriptCommands();
  ps_.SetCaseFileName((folder / "case.kyb").string());
  ps_.SetCTGReferenceState(true);
  TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN"});
  record.CtgFileName = "post.aux";
  TPowerSystem* const before = GetPowerSystem();
  EXPECT_TRUE(Solve(record));
  EXPECT_EQ(GetPowerSystem(), before);
  EXPECT_EQ(LinesStartingWith("Loaded SPECIFIC Post-Contingency Auxiliary File post.aux"), 1);
  EXPECT_EQ(LinesStartingWith("SPECIFIC Post-Contingency Auxiliary File loaded from the case directory: "), 1);
  EXPECT_NEAR(ps_.GetBusByNumber(14)->Loads()[0]->GetNominalMW(true) * GetSBase(), 20.0, 1e-6);
  EXPECT_GE(LinesContaining("Script action \"NewCase\" is refused while a contingency is being solved"), 1);
  EXPECT_FALSE(ps_.GetContingencyInProgress());
  // A name found nowhere: the red warning, and the solution goes on.
  ps_.GetCTGReferenceState()->Restore(false, true, true);
  record.CtgFileName = "missing.aux";
  EXPECT_TRUE(Solve(record));
  EXPECT_EQ(LinesStartingWith("Warning: SPECIFIC Post-Contingency Auxiliary File does not exist missing.aux"), 1);
  std::filesystem::remove_all(folder);
}

TEST_F(CTGApplyAndSolveTest, SolutionOptionOverridesApplyUnlessTheRecordIgnoresThem) {
  ps_.SetCTGReferenceState(true);
  TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN"});
  // One iteration cannot converge the outage.
  record.SolutionOptionNames = "MaxItr";
  record.SolutionOptionValues = "1";
  EXPECT_FALSE(Solve(record));
  EXPECT_EQ(TTesSolutionOptions::getMaxItr(0), scope_.Values().MaxItr[0]);
  ps_.GetCTGReferenceState()->Restore(false, true, true);
  record.IgnoreSolutionOptions = true;
  EXPECT_TRUE(Solve(record));
}

TEST_F(CTGApplyAndSolveTest, AnInstalledViolationCollectorGivesTheRecordItsViolations) {
  // The stand-in list: one low voltage at bus 14 with the solved value.
  const TCTGViolationCollector previous = SetCTGViolationCollector([](TPowerSystem& ps, TLimitViolChain& chain) {
    TBus* bus = ps.GetBusByNumber(14);
    new TLimitViol(&ps, bus, bus, 0, lv_kind::VoltLow, static_cast<float>(bus->GetVoltPU()), 2.0F, chain.Tail());
    return true;
  });
  TCtgRec& record = Contingency({"BRANCH 1 2 1 OPEN"});
  EXPECT_TRUE(SolveSingleContingency(ps_, record, false, false));
  SetCTGViolationCollector(previous);
  ASSERT_EQ(record.ViolationChain.Count(), 1);
  EXPECT_EQ(record.NVoltViol, 1);
  EXPECT_EQ(ps_.CTGSet().GetViolationTotal(), 1);
  EXPECT_NEAR(record.ViolationChain.Head()->Value, ps_.GetBusByNumber(14)->GetVoltPU(), 1e-6);
}

TEST_F(CTGApplyAndSolveTest, PostPowerFlowActionsRunOnceAfterASolutionAndNeverReenter) {
  // A condition met after the first solution opens a branch; the solution it causes does not
  // run the actions again.
  std::string message;
  std::unique_ptr<TCTGElement> open;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::PostPowerFlow, ps_, "BRANCH 4 5 1 OPEN", false, message, open));
  open->SetModelCriteria(ps_.GetBusByNumber(2));
  ps_.CTGSet().PostPowerFlowActions().Actions().Append(std::move(open));
  log_.Clear();
  ASSERT_TRUE(test::SolveCase(ps_));
  EXPECT_TRUE(Branch(4, 5)->IsOpen());
  EXPECT_EQ(Solutions(), 1);
  EXPECT_FALSE(ps_.CTGSet().PostPowerFlowActions().Running);
  // In the DC approximation, or without actions, no frame.
  log_.Clear();
  bool changed = false;
  SolvePowerFlow(KyMethodDC, ps_, changed, false, KyCallerGeneral, false, false, -1);
  EXPECT_EQ(Solutions(), 0);
  ps_.CTGSet().PostPowerFlowActions().Actions().Clear();
  log_.Clear();
  ASSERT_TRUE(test::SolveCase(ps_));
  EXPECT_EQ(Solutions(), 0);
}

TEST_F(CTGApplyAndSolveTest, PostPowerFlowActionsFindTheirCriteriaByNameOnceRead) {
  // Criteria found by name: "Hot" is a model filter, bus 3 stands for it.
  const TKyCTGCriteriaServices named{
      [](TPowerSystem& ps, std::string_view name, bool condition) -> TKyObject* {
        return !condition && name == "Hot" ? ps.GetBusByNumber(3) : nullptr;
      },
      nullptr, [](const TKyObject*) { return true; }, nullptr};
  const TKyCTGCriteriaServices* previous = SetCTGCriteriaServices(&named);
  TPostPowerFlowSolutionActions& actions = ps_.CTGSet().PostPowerFlowActions();
  actions.Actions().Items(0)->UnlinkedCriteriaName = " Hot ";
  std::string message;
  std::unique_ptr<TCTGElement> other;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::PostPowerFlow, ps_, "BRANCH 4 5 1 CLOSE", false, message, other));
  other->UnlinkedCriteriaName = "Cold ";
  actions.Actions().Append(std::move(other));
  RelinkPostPowerFlowCriteria(actions);
  EXPECT_EQ(actions.Actions().Items(0)->ModelCriteria, ps_.GetBusByNumber(3));
  EXPECT_EQ(actions.Actions().Items(1)->ModelCriteria, nullptr);
  EXPECT_EQ(actions.Actions().Items(1)->UnlinkedCriteriaName, "Cold");
  // The case's relink after reading a case file does the same.
  actions.Actions().Items(0)->ModelCriteria = nullptr;
  actions.Actions().Items(0)->UnlinkedCriteriaName = "Hot";
  ps_.RelinkPostPowerFlowActions();
  SetCTGCriteriaServices(previous);
  EXPECT_EQ(actions.Actions().Items(0)->ModelCriteria, ps_.GetBusByNumber(3));
  EXPECT_EQ(actions.Actions().Items(1)->UnlinkedCriteriaName, "Cold");
}

// In incremental topology processing mode a breaker inside a superbus is made an explicit
// branch for the contingency that opens it; without the mode the action is skipped. The
// reference's topology comes back with the reference state.
TEST_F(CTGApplyAndSolveTest, TopologyProcessingModeOpensABreakerInsideASuperbusAndRestoresIt) {
  // Node 15 hangs on bus 14 by a closed breaker and feeds a line to bus 9 beside 9-14.
  TBus* bus14 = ps_.GetBusByNumber(14);
  TBus* node = test::AddTestBus(ps_, 15, test::TTestBus().InArea(bus14->GetAreaNum()).InZone(bus14->GetZoneNum()));
  auto* breaker = new TTRLine(bus14, node, "1", 1, KyBranchDeviceBreaker);
  ASSERT_TRUE(ps_.InsertBranch(breaker));
  auto* line = new TTRLine(node, ps_.GetBusByNumber(9), "1", 1, KyBranchDeviceLine);
  line->SetX(0.27);
  ASSERT_TRUE(ps_.InsertBranch(line));
  ps_.RebuildBranchList(false);
  TCtgRec& record = Contingency({"BRANCH 14 15 1 OPEN"});
  TCtgRec& outage = Contingency({"BRANCH 9 14 1 OPEN"});
  TCtgRec& again = Contingency({"BRANCH 14 15 1 OPEN"});
  TCtgRec& nodeOut = Contingency({"BUS 15 OPEN"});
  outage.SetSkip(true);
  again.SetSkip(true);
  nodeOut.SetSkip(true);
  ps_.Consolidate(false);
  ASSERT_EQ(ps_.GetConsolidationState(), 1);
  ASSERT_TRUE(test::SolveCase(ps_));
  const int buses = ps_.BusCount();
  auto lineFlow = [line] { return line->GetMWFlowAtBus(line->GetFromBus(), false); };
  const double before = lineFlow();
  ASSERT_GT(std::fabs(before), 0.01);
  ps_.SetCTGReferenceState(true);

  // Without the mode the action on the breaker inside the superbus is left out.
  Solve(record);
  EXPECT_TRUE(breaker->IsClosed());
  EXPECT_EQ(LinesContaining("SKIPPING"), 0);
  EXPECT_EQ(LinesContaining("Warning: No contingency actions performed"), 1);
  EXPECT_EQ(ps_.BusCount(), buses);

  TCTGOptions::setRTCTGAnaMode(true);
  ASSERT_TRUE(Solve(record));
  EXPECT_TRUE(breaker->IsOpen());
  EXPECT_EQ(ps_.BusCount(), buses + 1);
  EXPECT_EQ(LinesStartingWith("Incremental Topology Processing: 1 Subnet processed; 1 Superbuses added"), 1);
  EXPECT_NEAR(lineFlow(), 0.0, 1e-6);  // node 15 is fed by the line alone
  EXPECT_FALSE(breaker->GetAppliedContingencyMark());

  log_.Clear();
  ps_.GetCTGReferenceState()->RestoreForContingency();
  ps_.RestoreContingencyTopology();
  EXPECT_EQ(LinesStartingWith("Restoring Topology: 1 Subnet processed; 1 Superbuses removed"), 1);
  EXPECT_EQ(ps_.BusCount(), buses);
  EXPECT_TRUE(breaker->IsClosed());
  EXPECT_EQ(ps_.GetConsolidationState(), 1);
  ASSERT_TRUE(test::SolveCase(ps_));
  EXPECT_NEAR(lineFlow(), before, 1e-6);
  // Nothing left to restore: a second call processes nothing.
  log_.Clear();
  ps_.RestoreContingencyTopology();
  EXPECT_EQ(LinesStartingWith("Restoring Topology"), 0);

  // A run puts the topology back before the next contingency and at its end: the line
  // outage after the breaker sees the superbus again, the case after the run too.
  outage.SetSkip(false);
  again.SetSkip(false);
  ps_.CTGSet().SetContinueRun(false);
  ps_.CTGSet().SetRunState(KyCTGRunRunning);
  log_.Clear();
  RunContingencyAnalysis(ps_, nullptr, false);
  EXPECT_TRUE(record.GetSolved());
  EXPECT_TRUE(outage.GetSolved());
  EXPECT_TRUE(again.GetSolved());
  EXPECT_EQ(LinesStartingWith("Incremental Topology Processing: 1 Subnet processed; 1 Superbuses added"), 2);
  EXPECT_EQ(LinesStartingWith("Restoring Topology: 1 Subnet processed; 1 Superbuses removed"), 2);
  EXPECT_EQ(ps_.BusCount(), buses);
  EXPECT_TRUE(breaker->IsClosed());

  // A bus action reaches the node inside the superbus through the branches at it.
  ASSERT_TRUE(Solve(nodeOut));
  EXPECT_EQ(ps_.BusCount(), buses + 1);
  EXPECT_FALSE(node->IsConnected());
  EXPECT_NEAR(lineFlow(), 0.0, 1e-6);
  ps_.GetCTGReferenceState()->RestoreForContingency();
  ps_.RestoreContingencyTopology();
  EXPECT_EQ(ps_.BusCount(), buses);
  ps_.Expand(false);
}

}  // namespace ctg_apply_and_solve_test
}  // namespace ky
