// The contingency run driven by a script on the IEEE 118-bus case: every branch outage that
// CTGSolveAll and CTGSolve solve ends where an independent solve of that outage on a fresh
// copy ends, with exactly the violations a scan of the limits finds there and unsolvable
// exactly where that solve fails; the linear run under the DC approximation records what DC
// solves give; one and two workers give the serial results; and the commands answer failure
// when the run could not run.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/contingency/CTGRunControl.h"
#include "analysis/contingency/ContingencyEngine.h"
#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "case/contingency/LimitViol.h"
#include "files/AuxFileLoader.h"
#include "files/CaseCopy.h"
#include "formats/CaseFormats.h"
#include "grids/filters/FilterList.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "options/CTGOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "script/ScriptCommands.h"
#include "support/UnitControls.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace contingency_script_test {

namespace fs = std::filesystem;

// The field of a contingency's worst branch loading (percent).
constexpr std::uint16_t kCTGViolMaxLine = 209;

std::string CaseFile() { return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/ieee118_v33_gridpack.raw"; }

TTRLine* SameBranch(const TPowerSystem& in, const TTRLine& b) {
  return in.FindBranch(b.GetFromBus()->GetBusNum(), b.GetToBus()->GetBusNum(), b.GetCircuit());
}

// A copy of the case with the branch opened, solved by the method (null when the copy
// cannot be made).
std::unique_ptr<TOPFSystem> SolveOutageOnCopy(TPowerSystem& from, const TTRLine& branch, int method) {
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(from);
  TTRLine* same = copy ? SameBranch(*copy, branch) : nullptr;
  if (!same) return nullptr;
  same->SetStatus(0);
  bool changed = false;
  SolvePowerFlow(method, *copy, changed, false, KyCTGKindContingency, true, true, -1);
  return copy;
}

// A violation as an element, its kind and its direction.
using TEntry = std::tuple<std::string, int, int>;

// What the limits say on a solved contingency case, without the violation list: every
// monitored branch over its contingency rating at either end, every monitored bus outside
// its contingency limits.
std::set<TEntry> ScanLimits(TPowerSystem& ps) {
  std::set<TEntry> out;
  const bool radial = TLimMonOptions::getLMS_IgnoreRadial();
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const TLimitSet* limits = ps.GetLimitSet(b->GetLimitGroup());
    if (!limits || limits->GetDisabled() || !b->IsMonitored(4, radial, false, false)) continue;
    const double flow = std::max(b->GetMVAFlowAtBus(b->GetFromBus(), false), b->GetMVAFlowAtBus(b->GetToBus(), false));
    const double rating = b->GetRatingMVA(limits->GetLineRateSet(1));
    if (rating > 0 && flow > rating * limits->GetLinePercent())
      out.insert({b->whoAmI(0, 0), lv_kind::BranchMVA, b->GetMWFlowAtBus(b->GetFromBus(), false) >= 0 ? 1 : -1});
  }
  for (TBus* bus : ps.Buses()) {
    const TLimitSet* limits = ps.GetLimitSet(bus->GetLimitGroup());
    if (!limits || limits->GetDisabled() || !bus->IsMonitored(4, radial)) continue;
    if (bus->GetVoltPU() < bus->GetCtgVoltLimitLow()) out.insert({bus->whoAmI(0, 0), lv_kind::VoltLow, 1});
    if (bus->GetVoltPU() > bus->GetCtgVoltLimitHigh()) out.insert({bus->whoAmI(0, 0), lv_kind::VoltHigh, 1});
  }
  return out;
}

std::set<TEntry> Recorded(const TCtgRec& record) {
  std::set<TEntry> out;
  for (const TLimitViol* v = record.ViolationChain.Head(); v; v = v->Next)
    out.insert({v->Element ? v->Element->whoAmI(0, 0) : std::string(), v->Kind, v->Kind <= 1 ? v->Direction : 1});
  return out;
}

class ContingencyScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
    RegisterContingencyEngine();
  }
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(CaseFile()));
    previousLog_ = SetKyLogSink(&quiet_);
    SetRunMode(false);
    SetAppSubMode(0);
    // The script's option blocks change the process-wide options: no scope here.
    tolerance_ = TTesSolutionOptions::getConvergenceTol(0);
    folder_ = test::UniqueTempPath("ctgscript");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    std::string message;
    TCTGOptions::setCTG_CalculationMethod(0, message);
    TCTGOptions::setUseAreaPartsMakeUpPower(0, message);
    TTesSolutionOptions::setDCPFMode(false);
    TTesSolutionOptions::setConvergenceTol(0, tolerance_, message);
    SetKyLogSink(previousLog_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Runs the auxiliary text on the full case (the log keeps the script's errors).
  bool Run(const std::string& text) {
    log_.Clear();
    return test::RunAuxTextOnFullCase((folder_ / "run.aux").string(), text, &log_, error_);
  }
  TPowerSystem& Case() { return *dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }
  // Opens the case and gives it one branch outage per closed branch, with the options of a
  // full power flow run (make-up as the power flow) or of the DC approximation.
  // (Interchange: area interchange control on or off; unchanged when not given.)
  void OpenWithBranchOutages(bool dc, const char* interchange = nullptr) {
    names_.clear();
    ASSERT_TRUE(Run("SCRIPT\n{\nOpenCase(\"" + CaseFile() + "\", PTI);\n}\n")) << error_;
    test::OnlySlackUnitsOnAGC(Case());
    std::ostringstream s;
    s << "DATA (Ctg_Options, [CTG_CalculationMethod UseAreaPartsMakeUpPower])\n{\n0 \"Same as Power Flow\"\n}\n";
    s << "DATA (Tes_Solution_Options, [DCPFMode ConvergenceTol])\n{\n\"" << (dc ? "YES" : "NO") << "\" 1e-9\n}\n";
    if (interchange) s << "DATA (Tes_Solution_Options, [ChkAreaInt])\n{\n\"" << interchange << "\"\n}\n";
    s << "DATA (Contingency, [CTGLabel])\n{\n";
    for (TTRLine* b = Case().FirstBranch(); b; b = b->NextBranch()) {
      if (b->IsOpen()) continue;
      const std::string name = "L" + std::to_string(b->GetFromBus()->GetBusNum()) + "_" +
                               std::to_string(b->GetToBus()->GetBusNum()) + "_" + TrimCopy(b->GetCircuit());
      s << "\"" << name << "\"\n  <SUBDATA CTGElement>\n    \"BRANCH " << b->GetFromBus()->GetBusNum() << " "
        << b->GetToBus()->GetBusNum() << " " << TrimCopy(b->GetCircuit()) << " OPEN\"\n  </SUBDATA>\n";
      names_.push_back(name);
    }
    s << "}\nSCRIPT\n{\nEnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);\n}\n";
    ASSERT_TRUE(Run(s.str())) << error_;
    ASSERT_EQ(Case().CTGSet().Count(), static_cast<int>(names_.size()));
  }
  // Each branch's action opens it in the copy too.
  static TTRLine* OutagedBranch(const TCtgRec& record) {
    return dynamic_cast<TTRLine*>(record.Actions().Items(0)->TheObject);
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* previousLog_ = nullptr;
  long double tolerance_ = 0;
  test::TRecordingLog log_;
  fs::path folder_;
  std::string error_;
  std::vector<std::string> names_;
};

TEST_F(ContingencyScriptTest, EveryBranchOutageEqualsAFreshSolveOfIt) {
  OpenWithBranchOutages(false);
  ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n")) << error_;
  TPowerSystem& ps = Case();
  TCTGSet& set = ps.CTGSet();
  EXPECT_EQ(set.GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(set.GetSolvedCount(), set.Count());
  const std::map<std::string, bool> runSolved = [&] {
    std::map<std::string, bool> m;
    for (const auto& r : set.Records()) m[r->GetName()] = r->GetSolved();
    return m;
  }();
  const std::map<std::string, std::set<TEntry>> runViolations = [&] {
    std::map<std::string, std::set<TEntry>> m;
    for (const auto& r : set.Records()) m[r->GetName()] = Recorded(*r);
    return m;
  }();

  // The run put the solved base case back: the independent solves start from a copy of it.
  std::string error;
  const std::unique_ptr<TOPFSystem> baseCase = CopyCaseThroughStream(ps, &error);
  ASSERT_TRUE(baseCase) << error;
  const double base = GetSBase();
  int unsolvable = 0, withViolations = 0, total = 0;
  for (const std::string& name : names_) {
    TCtgRec& record = *set.FindByName(name);
    // An independent solve of the outage on a fresh copy of the base case.
    const std::unique_ptr<TOPFSystem> fresh =
        SolveOutageOnCopy(*baseCase, *OutagedBranch(record), TTesSolutionOptions::getSolutionMethod());
    ASSERT_TRUE(fresh) << name;
    const bool freshSolved = fresh->GetSolutionStatus() == 0;

    ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolve(\"" + name + "\");\n}\n")) << error_;
    ASSERT_EQ(record.GetSolved(), freshSolved) << name;
    EXPECT_EQ(runSolved.at(name), freshSolved) << name;
    if (!freshSolved) {
      ++unsolvable;
      continue;
    }
    for (const TBus* bus : ps.Buses())
      EXPECT_NEAR(bus->GetVoltPU(), fresh->GetBusByNumber(bus->GetBusNum())->GetVoltPU(), 1e-6) << name << " bus " << bus->GetBusNum();
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      TTRLine* twin = SameBranch(*fresh, *b);
      EXPECT_NEAR(b->GetMWFlowAtBus(b->GetFromBus(), false) * base,
                  twin->GetMWFlowAtBus(twin->GetFromBus(), false) * base, 1e-3)
          << name << " " << b->whoAmI(0, 0);
    }
    const std::set<TEntry> expected = ScanLimits(*fresh);
    EXPECT_EQ(Recorded(record), expected) << name;
    EXPECT_EQ(runViolations.at(name), expected) << name;
    if (!expected.empty()) ++withViolations;
    total += static_cast<int>(expected.size());
  }
  EXPECT_EQ(set.GetUnsolvableCount(), unsolvable);
  EXPECT_GT(withViolations, 0);
  RecordProperty("Violations", total);
}

// A contingency's results as numbers (its marks, iterations, rank indices, extremes, the MW
// cut off, its counts and every violation of its chain in order) and the violated elements.
struct TSolvedContingency {
  std::vector<double> Results;
  std::vector<std::string> Elements;
  bool operator==(const TSolvedContingency&) const = default;
};

TSolvedContingency ResultsOf(const TCtgRec& r) {
  TSolvedContingency s;
  s.Results = {static_cast<double>(r.GetProcessed()), static_cast<double>(r.GetSolved()),
               static_cast<double>(r.NIterations), r.RankValue0, r.RankValue1, r.MaxBranchLoading, r.MinVolt,
               r.MaxVolt, r.MaxInterfaceLoading, r.LoadMWLost, r.GenMWLost, static_cast<double>(r.NBranchViol),
               static_cast<double>(r.NVoltViol), static_cast<double>(r.NInterfaceViol),
               static_cast<double>(r.NDisconnectedViol), static_cast<double>(r.NDeadBus)};
  for (const TLimitViol* v = r.ViolationChain.Head(); v; v = v->Next) {
    s.Results.insert(s.Results.end(), {static_cast<double>(v->Kind), v->Value, v->Limit, v->BaseCaseValue,
                                       static_cast<double>(v->Flags), static_cast<double>(v->Direction)});
    s.Elements.push_back(v->Element ? v->Element->whoAmI(0, 0) : std::string());
  }
  return s;
}

// The solved state the case holds: every bus's voltage, angle and type, every unit's output
// and limit mark, every branch's status, tap and stored flows, and the loss fractions of the
// areas, the super areas and the energised islands (by slack bus).
std::vector<double> StateOf(const TPowerSystem& ps) {
  std::vector<double> v;
  for (const TBus* bus : ps.Buses()) v.insert(v.end(), {bus->GetVoltPU(), bus->GetAngleRad(), static_cast<double>(bus->GetBusType())});
  for (const TGen* gen : ps.Gens())
    v.insert(v.end(), {gen->GetGenMW(), gen->GetMvar(), static_cast<double>(gen->GetAtVarLimit())});
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    v.insert(v.end(), {static_cast<double>(b->GetStatusByte()), b->GetTap()});
    for (int k = 0; k < 4; ++k) v.push_back(b->GetStoredFlow(k));
  }
  for (const TArea* area : ps.Areas()) v.push_back(area->GetLossRatio());
  for (int k = 0; k < ps.SuperAreaCount(); ++k) v.push_back(ps.GetSuperArea(k)->GetLossRatio());
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland)
    if (island->Energized && island->SlackBus) v.insert(v.end(), {static_cast<double>(island->SlackBus->GetBusNum()), island->LossFraction});
  return v;
}

// A run of CTGSolve statements, as a script or the automation interface sends them, solves each
// contingency as CTGSolveAll solves it: every branch outage of the 118-bus case (islanding ones
// among them) gives the run's results bit for bit whatever was solved before it, in one script
// in the reverse order and one statement a script in list order; each leaves the state, loss
// fractions included, that its CTGSolve leaves on the case opened and solved afresh, bit for
// bit (every fifth outage and the one a script ended on), and the loss fractions it leaves
// are those worked out over that state. Area interchange on and off.
TEST_F(ContingencyScriptTest, SingleSolvesInAnyOrderGiveTheRunsResultsAndAFreshSolvesState) {
  struct TInterchangeBack {
    bool Before = TTesSolutionOptions::getChkAreaInt();
    ~TInterchangeBack() { TTesSolutionOptions::setChkAreaInt(Before); }
  } interchangeBack;
  for (const char* interchange : {"YES", "NO"}) {
    SCOPED_TRACE(std::string("area interchange ") + interchange);
    ASSERT_NO_FATAL_FAILURE(OpenWithBranchOutages(false, interchange));
    ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n")) << error_;
    std::map<std::string, TSolvedContingency> run;
    for (const auto& r : Case().CTGSet().Records()) run[r->GetName()] = ResultsOf(*r);

    // One script, the reverse order: the state it ends on is its last contingency's.
    std::string script = "SCRIPT\n{\n";
    for (auto it = names_.rbegin(); it != names_.rend(); ++it) script += "CTGSolve(\"" + *it + "\");\n";
    ASSERT_TRUE(Run(script + "}\n")) << error_;
    int solved = 0;
    for (const std::string& name : names_) {
      EXPECT_EQ(ResultsOf(*Case().CTGSet().FindByName(name)), run.at(name)) << name;
      solved += Case().CTGSet().FindByName(name)->GetSolved() ? 1 : 0;
    }
    EXPECT_GT(solved, static_cast<int>(names_.size()) / 2);
    const std::vector<double> scriptEnd = StateOf(Case());
    // The loss fractions left are those of the state left.
    Case().UpdateLossFractions();
    EXPECT_EQ(StateOf(Case()), scriptEnd);

    // One statement a script, in list order.
    std::map<std::string, std::vector<double>> states;
    for (const std::string& name : names_) {
      ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolve(\"" + name + "\");\n}\n")) << error_;
      EXPECT_EQ(ResultsOf(*Case().CTGSet().FindByName(name)), run.at(name)) << name;
      states[name] = StateOf(Case());
      Case().UpdateLossFractions();
      EXPECT_EQ(StateOf(Case()), states[name]) << name;
    }
    EXPECT_EQ(states.at(names_.front()), scriptEnd);

    std::vector<std::string> fresh;
    for (std::size_t k = 0; k < names_.size(); k += 5) fresh.push_back(names_[k]);
    const std::vector<std::string> all = names_;
    for (const std::string& name : fresh) {
      ASSERT_NO_FATAL_FAILURE(OpenWithBranchOutages(false, interchange));
      ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolve(\"" + name + "\");\n}\n")) << error_;
      EXPECT_EQ(ResultsOf(*Case().CTGSet().FindByName(name)), run.at(name)) << name;
      EXPECT_EQ(StateOf(Case()), states.at(name)) << name;
    }
    ASSERT_EQ(names_, all);
  }
}

// Under the DC approximation the run screens linearly: each outage records what a DC solve
// of it gives.
TEST_F(ContingencyScriptTest, UnderTheDCApproximationEachOutageRecordsTheDCSolveOfIt) {
  OpenWithBranchOutages(true);
  ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n")) << error_;
  TPowerSystem& ps = Case();
  TCTGSet& set = ps.CTGSet();
  ASSERT_EQ(set.GetRunState(), KyCTGRunFinished);
  ASSERT_TRUE(TPowerSystem::UseDCApprox());
  // The DC solves of the outages move no generation.
  TSolutionOptionsScope independent;
  independent.Values().ChkAreaInt = false;
  independent.Values().ChkPhaseShifters = false;
  int compared = 0;
  for (const auto& r : set.Records()) {
    if (!r->GetSolved()) continue;
    const std::unique_ptr<TOPFSystem> fresh = SolveOutageOnCopy(ps, *OutagedBranch(*r), KyMethodDC);
    ASSERT_TRUE(fresh) << r->GetName();
    if (fresh->GetSolutionStatus() != 0) continue;
    // Every branch violation the run recorded carries the DC flow (MW) of that solve.
    for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) {
      const auto* b = dynamic_cast<const TTRLine*>(v->Element);
      if (!b) continue;
      TTRLine* twin = SameBranch(*fresh, *b);
      EXPECT_NEAR(v->Value, std::fabs(twin->GetMWFlowAtBus(twin->GetFromBus(), true)) * GetSBase(), 1e-3)
          << r->GetName() << " " << b->whoAmI(0, 0);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

// One and two workers give the serial results on the list: the same counts, and per
// contingency the same violations and values.
TEST_F(ContingencyScriptTest, OneAndTwoWorkersGiveTheSerialResults) {
  OpenWithBranchOutages(false);
  TPowerSystem& ps = Case();
  TCTGSet& set = ps.CTGSet();
  auto results = [&set] {
    std::vector<std::string> out;
    for (const auto& r : set.Records()) {
      std::ostringstream line;
      line.precision(9);
      line << r->GetName() << (r->GetSolved() ? " solved" : " unsolved");
      for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next)
        line << " " << (v->Element ? v->Element->whoAmI(0, 0) : "") << ":" << int(v->Kind) << ":" << v->Value;
      out.push_back(line.str());
    }
    return out;
  };
  // Every element's list of contingency violations, as the grids see them.
  auto elementLists = [&ps] {
    std::vector<int> out;
    for (TBus* bus : ps.Buses()) out.push_back(bus->ViolationList() ? bus->ViolationList()->Count() : 0);
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) out.push_back(b->ViolationList() ? b->ViolationList()->Count() : 0);
    return out;
  };
  ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n")) << error_;
  const std::vector<std::string> serial = results();
  const std::vector<int> serialLists = elementLists();
  const int unsolvable = set.GetUnsolvableCount();
  const int violations = set.GetViolationTotal();
  ASSERT_GT(violations, 0);
  for (int workers : {1, 2}) {
    set.SetRunState(KyCTGRunRunning);
    set.RunParallel(nullptr, workers, TTesSolutionOptions::getSolutionMethod());
    EXPECT_EQ(set.GetRunState(), KyCTGRunFinished) << workers;
    EXPECT_EQ(results(), serial) << workers;
    EXPECT_EQ(elementLists(), serialLists) << workers;
    EXPECT_EQ(set.GetSolvedCount(), set.Count()) << workers;
    EXPECT_EQ(set.GetUnsolvableCount(), unsolvable) << workers;
    EXPECT_EQ(set.GetViolationTotal(), violations) << workers;
  }
}

// The whole chain through a script: the list CTGAutoInsert makes, solved by CTGSolveAll,
// written with its results and reported; read back, every contingency keeps its violations.
TEST_F(ContingencyScriptTest, AnInsertedListIsSolvedWrittenReportedAndReadBack) {
  ASSERT_TRUE(Run("SCRIPT\n{\nOpenCase(\"" + CaseFile() + "\", PTI);\n}\n")) << error_;
  test::OnlySlackUnitsOnAGC(Case());
  const std::string results = (folder_ / "results.aux").string();
  const std::string report = (folder_ / "report.txt").string();
  ASSERT_TRUE(Run("DATA (Ctg_Options, [CTG_CalculationMethod UseAreaPartsMakeUpPower])\n{\n0 \"Same as Power Flow\"\n}\n"
                  "SCRIPT\n{\nEnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);\nCTGAutoInsert;\nCTGSolveAll;\n"
                  "CTGWriteResultsAndOptions(\"" + results + "\");\nCTGProduceReport(\"" + report + "\");\n}\n"))
      << error_;
  TCTGSet& set = Case().CTGSet();
  int closed = 0;
  for (TTRLine* b = Case().FirstBranch(); b; b = b->NextBranch()) closed += b->IsOpen() ? 0 : 1;
  EXPECT_EQ(set.Count(), closed);
  EXPECT_EQ(set.GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(set.GetSolvedCount(), set.Count());
  std::map<std::string, std::set<TEntry>> solved;
  for (const auto& r : set.Records()) solved[r->GetName()] = Recorded(*r);
  ASSERT_GT(set.GetViolationTotal(), 0);
  std::ifstream in(report, std::ios::binary);
  std::ostringstream reportText;
  reportText << in.rdbuf();
  EXPECT_NE(reportText.str().find(set.Get(0)->GetName()), std::string::npos);

  set.Clear();
  ASSERT_TRUE(Run("SCRIPT\n{\nLoadAux(\"" + results + "\");\n}\n")) << error_;
  std::map<std::string, std::set<TEntry>> readBack;
  for (const auto& r : set.Records()) readBack[r->GetName()] = Recorded(*r);
  EXPECT_EQ(readBack, solved);
}

// Right after CTGSolveAll every contingency holds its extremes (worst branch loading, lowest
// and highest voltage) as its violations give them, its counts agree with them, and
// SaveData writes its violations as ViolationCTG records, one a violation. Two workers asked
// for by the option Thread give the same records.
TEST_F(ContingencyScriptTest, AfterARunTheRecordsHoldTheirExtremesAndTheirViolationsSave) {
  OpenWithBranchOutages(false);
  TCTGSet& set = Case().CTGSet();
  const std::string saved = (folder_ / "violations.aux").string();
  auto results = [&set] {
    std::vector<std::string> out;
    for (const auto& r : set.Records()) {
      std::ostringstream line;
      line.precision(7);
      line << r->GetName() << " " << r->GetSolved() << " " << r->MaxBranchLoading << " " << r->MinVolt << " "
           << r->MaxVolt << " " << r->NBranchViol << " " << r->NVoltViol;
      out.push_back(line.str());
    }
    return out;
  };
  std::vector<std::string> serial;
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    ASSERT_TRUE(Run("DATA (Ctg_Options, [Thread])\n{\n" + std::to_string(workers) +
                    "\n}\nSCRIPT\n{\nCTGSolveAll;\nSaveData(\"" + saved +
                    "\", AUXDEF, ViolationCTG, [CTGLabel, LimViolCat, LimViolValue, LimViolLimit]);\n}\n"))
        << error_;
    EXPECT_EQ(set.GetRunState(), KyCTGRunFinished);
    int branches = 0, lows = 0, highs = 0, violations = 0;
    for (const auto& r : set.Records()) {
      if (!r->GetSolved()) continue;
      float loading = -1, low = -1, high = -1;
      int branchCount = 0, voltCount = 0;
      for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) {
        ++violations;
        if (v->Kind == lv_kind::BranchMVA || v->Kind == lv_kind::BranchAmp) {
          loading = std::max(loading, static_cast<float>(v->GetValue() / v->GetLimit()));
          ++branchCount;
        }
        const auto value = static_cast<float>(v->GetValue());
        if (v->Kind == lv_kind::VoltLow) low = low < 0 ? value : std::min(low, value);
        if (v->Kind == lv_kind::VoltHigh) high = std::max(high, value);
        if (v->Kind == lv_kind::VoltLow || v->Kind == lv_kind::VoltHigh) ++voltCount;
      }
      EXPECT_FLOAT_EQ(r->MaxBranchLoading, loading) << r->GetName();
      EXPECT_FLOAT_EQ(r->MinVolt, low) << r->GetName();
      EXPECT_FLOAT_EQ(r->MaxVolt, high) << r->GetName();
      EXPECT_EQ(r->NBranchViol, branchCount) << r->GetName();
      EXPECT_EQ(r->NVoltViol, voltCount) << r->GetName();
      // The grid shows the loading in percent at once.
      EXPECT_EQ(r->SGGetField(kCTGViolMaxLine, 0, 0, 1).empty(), loading <= 0) << r->GetName();
      branches += loading > 0;
      lows += low > 0;
      highs += high > 0;
    }
    EXPECT_GT(branches, 0);
    EXPECT_GT(lows + highs, 0);
    if (workers == 1) serial = results();
    else EXPECT_EQ(results(), serial);
    // One saved record a violation.
    std::ifstream in(saved);
    std::string line;
    int records = 0;
    bool inData = false;
    while (std::getline(in, line)) {
      if (line.rfind("{", 0) == 0) inData = true;
      else if (line.rfind("}", 0) == 0) inData = false;
      else if (inData && !TrimCopy(line).empty()) ++records;
    }
    EXPECT_EQ(records, violations);
  }
}

// Holds each worker of a parallel run before the next contingency once it has done
// kDoneBeforeHold of its list, until the test opens the gate: a cancel given while both wait
// there comes while both workers are in the middle of their lists, however the threads are
// scheduled.
class TWorkerGate {
 public:
  static constexpr std::size_t kDoneBeforeHold = 4;

  TWorkerGate() : inner_(GetContingencyEngine()) {
    engine_ = *inner_;
    engine_.SolveContingency = &Solve;
    active_ = this;
    SetContingencyEngine(&engine_);
  }
  ~TWorkerGate() {
    Open();
    SetContingencyEngine(inner_);
    active_ = nullptr;
  }
  TWorkerGate(const TWorkerGate&) = delete;
  TWorkerGate& operator=(const TWorkerGate&) = delete;

  // Waits until both workers are held; false when they were not within a minute.
  bool WaitUntilBothHeld() {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return held_ == 2; });
  }
  bool BothHeld() {
    const std::lock_guard<std::mutex> lock(lock_);
    return held_ == 2;
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(lock_);
    open_ = true;
    changed_.notify_all();
  }
  // How many contingencies each thread began, one entry a thread.
  std::vector<std::size_t> Started() {
    const std::lock_guard<std::mutex> lock(lock_);
    std::vector<std::size_t> out;
    for (const auto& [thread, count] : started_) out.push_back(count);
    return out;
  }

 private:
  static bool Solve(TPowerSystem& onCase, TCtgRec& record, ICTGLinearRun* linear, bool single, bool reference) {
    active_->Hold();
    return active_->inner_->SolveContingency(onCase, record, linear, single, reference);
  }
  void Hold() {
    std::unique_lock<std::mutex> lock(lock_);
    if (++started_[std::this_thread::get_id()] != kDoneBeforeHold + 1) return;
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
  }

  static inline TWorkerGate* active_ = nullptr;
  const TKyContingencyEngine* inner_;
  TKyContingencyEngine engine_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::thread::id, std::size_t> started_;
  int held_ = 0;
  bool open_ = false;
};

// A cancel of a run on two workers, as an automation client's Cancel (the script abort,
// from another thread while the run goes on) or the window's Abort (while the run waits for
// its workers) gives it: both workers stop after their present contingency, each leaving the
// rest of its list unprocessed, and every contingency done keeps the serial run's results;
// a solve the abort cut short counts as neither solved nor failed.
TEST_F(ContingencyScriptTest, ACancelStopsBothWorkersAndTheContingenciesDoneKeepTheirResults) {
  OpenWithBranchOutages(false);
  TPowerSystem& ps = Case();
  TCTGSet& set = ps.CTGSet();
  auto result = [](const TCtgRec& r) {
    std::ostringstream line;
    line.precision(9);
    line << (r.GetSolved() ? "solved" : "unsolved");
    for (const TLimitViol* v = r.ViolationChain.Head(); v; v = v->Next)
      line << " " << (v->Element ? v->Element->whoAmI(0, 0) : "") << ":" << int(v->Kind) << ":" << v->Value;
    return line.str();
  };
  ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n")) << error_;
  std::map<std::string, std::string> serial;
  for (const auto& r : set.Records()) serial[r->GetName()] = result(*r);
  // The window's Abort, while the run waits for its workers, once both are held.
  struct TAbortingSink : IKyCTGProgressSink {
    TAbortingSink(TCTGSet& set, TWorkerGate& gate) : Set(set), Gate(gate) {}
    TCTGSet& Set;
    TWorkerGate& Gate;
    bool Aborted = false;
    void Notify(std::uint32_t) override {}
    void Idle() override {
      if (Aborted || Set.GetRunState() != KyCTGRunRunning || !Gate.BothHeld()) return;
      AbortCTGRun(Set, true);
      Aborted = true;
      Gate.Open();
    }
  };
  std::string message;
  ASSERT_TRUE(TCTGOptions::setThread(2, message)) << message;
  for (const bool automation : {true, false}) {
    SCOPED_TRACE(automation ? "automation Cancel" : "window Abort");
    set.ClearAllResults();
    TWorkerGate gate;
    // The automation Cancel cuts the held solves short; after the window's Abort they end.
    const std::size_t expectedDone = TWorkerGate::kDoneBeforeHold + (automation ? 0 : 1);
    if (automation) {
      // The bus thread's Cancel while the call runs.
      const std::uint8_t runMode = GetScriptRunMode();
      SetScriptRunMode(KyScriptRunAutomation);
      SetScriptAbortState(KyScriptRunning);
      bool bothHeld = false;
      std::thread cancel([&] {
        bothHeld = gate.WaitUntilBothHeld();
        SetScriptAbortState(KyScriptAbortRequested);
        gate.Open();
      });
      EXPECT_FALSE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n"));
      cancel.join();
      EXPECT_TRUE(bothHeld);
      SetScriptAbortState(KyScriptIdle);
      SetScriptRunMode(runMode);
      EXPECT_NE(error_.find("aborted"), std::string::npos) << error_;
    } else {
      TAbortingSink sink(set, gate);
      set.SetRunState(KyCTGRunRunning);
      EXPECT_TRUE(set.RunParallel(&sink, 2, TTesSolutionOptions::getSolutionMethod()));
      EXPECT_TRUE(sink.Aborted);
    }
    EXPECT_EQ(set.GetRunState(), KyCTGRunAborted);
    // Each worker began the held contingency and none after it.
    EXPECT_EQ(gate.Started(), std::vector<std::size_t>(2, TWorkerGate::kDoneBeforeHold + 1));
    int processed = 0, failed = 0;
    for (int worker : {1, 2}) {
      const std::vector<TCtgRec*>& list = set.WorkerList(worker);
      ASSERT_FALSE(list.empty()) << worker;
      // Each worker solved a first part of its list and stopped.
      std::size_t done = 0;
      while (done < list.size() && list[done]->GetProcessed()) ++done;
      ASSERT_GT(list.size(), expectedDone + 1) << worker;
      EXPECT_EQ(done, expectedDone) << worker;
      for (std::size_t k = done; k < list.size(); ++k) EXPECT_FALSE(list[k]->GetProcessed()) << worker;
      for (std::size_t k = 0; k < done; ++k) {
        EXPECT_EQ(result(*list[k]), serial[list[k]->GetName()]) << list[k]->GetName();
        if (!list[k]->GetSolved()) ++failed;
      }
      processed += static_cast<int>(done);
    }
    EXPECT_EQ(set.GetSolvedCount(), processed);
    EXPECT_EQ(set.GetUnsolvableCount(), failed);
  }
  ASSERT_TRUE(TCTGOptions::setThread(1, message)) << message;
}

// The commands fail when the run could not run, and only then.
TEST_F(ContingencyScriptTest, CommandsFailWhenTheRunCouldNotRun) {
  OpenWithBranchOutages(false);
  TPowerSystem& ps = Case();
  // A base case that does not solve: no generation anywhere.
  for (TGen* gen : ps.Gens()) gen->SetStatus(0);
  EXPECT_FALSE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n"));
  EXPECT_TRUE(log_.Has("the base case did not converge")) << error_;
  EXPECT_EQ(ps.CTGSet().GetRunState(), KyCTGRunAborted);
  EXPECT_EQ(ps.CTGSet().GetSolvedCount(), 0);
  EXPECT_FALSE(Run("SCRIPT\n{\nCTGSolve(\"NoSuchContingency\");\n}\n"));
  EXPECT_TRUE(log_.Has("cannot find the contingency \"NoSuchContingency\"")) << error_;
  // One contingency whose base case must be solved again and does not converge.
  EXPECT_FALSE(Run("SCRIPT\n{\nCTGSolve(\"" + names_.front() + "\");\n}\n"));
  EXPECT_TRUE(log_.Has("\"CTGSolve\" failed: the base case did not converge.")) << error_;
  // One whose post-contingency file is missing.
  ps.CTGSet().FindByName(names_.front())->CtgFileName = (folder_ / "no_such_post.aux").string();
  EXPECT_FALSE(Run("SCRIPT\n{\nCTGSolve(\"" + names_.front() + "\");\n}\n"));
  EXPECT_TRUE(log_.Has("\"CTGSolve\" failed: a post-contingency auxiliary file does not exist.")) << error_;
}

}  // namespace contingency_script_test
}  // namespace ky
