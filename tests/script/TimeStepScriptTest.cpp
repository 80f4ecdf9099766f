// The time-step simulation driven by auxiliary scripts on the nine-bus case: a day of hourly
// loads read from an hourly data file, every hour solved as a DC OPF and compared with the
// economic dispatch of that hour's load computed here; a single-solution day compared with
// separate power flows; and the run repeated (reset and run, point by point, saved twice,
// read again in a fresh process) with the same results bit for bit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/timestep/HourlyDataFiles.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/TimeStepResultsSummary.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "script/ScriptCommands.h"
#include "objects/CompactDataLists.h"
#include "support/UnitControls.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace time_step_script_test {

namespace fs = std::filesystem;

// The units of the nine-bus case: bus, c2, c1, c0 ($/h with P in MW) and their limits.
struct TUnit {
  int Bus;
  double C2, C1, C0, Min, Max;
};
const TUnit kUnits[3] = {{1, 0.11, 5.0, 150.0, 10, 250}, {2, 0.085, 1.2, 600.0, 10, 300}, {3, 0.1225, 1.0, 335.0, 10, 270}};
// The loads of the case (bus, MW, Mvar).
struct TLoad {
  int Bus;
  double MW, Mvar;
};
const TLoad kLoads[3] = {{5, 90, 30}, {7, 100, 35}, {9, 125, 50}};

double Factor(int hour) { return 0.6 + 0.6 * hour / 23.0; }

// The least cost of the units for a load: equal incremental costs (no unit reaches a limit
// between 0.6 and 1.2 of the case's load).
double EconomicDispatchCost(double load) {
  double a = 0, b = 0;
  for (const TUnit& u : kUnits) {
    a += 1 / (2 * u.C2);
    b += u.C1 / (2 * u.C2);
  }
  const double lambda = (load + b) / a;
  double cost = 0;
  for (const TUnit& u : kUnits) {
    const double p = (lambda - u.C1) / (2 * u.C2);
    EXPECT_GT(p, u.Min);
    EXPECT_LT(p, u.Max);
    cost += u.C0 + u.C1 * p + u.C2 * p * p;
  }
  return cost;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TimeStepScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
  }
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(Raw()));
    SetRunMode(false);
    SetAppSubMode(0);
    dcMode_ = TTesSolutionOptions::Values().DCPFMode;
    folder_ = test::UniqueTempPath("timestepscript");
    fs::create_directories(folder_);
    day_ = static_cast<double>(*TryEncodeDate(2026, 3, 2));
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    TTesSolutionOptions::setDCPFMode(dcMode_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  static std::string Raw() { return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw"; }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The day's loads: every load, hours 0 to 23, Factor(h) of its MW and Mvar.
  std::string HourlyFile() const {
    std::ostringstream s;
    s << std::setprecision(10) << "1 0\n0\n3 2 2026 0 23\n0\n";
    for (const TLoad& l : kLoads) {
      s << l.Bus << " '1'";
      for (int h = 0; h < 24; ++h) s << " " << l.MW * Factor(h) << " " << l.Mvar * Factor(h);
      s << "\n";
    }
    s << "0\n0\n0\n";
    return s.str();
  }
  // Opens the case, its slack unit alone on AGC.
  bool OpenCase() {
    if (!Run("SCRIPT\n{\nOpenCase(\"" + Raw() + "\", PTI);\n}\n")) return false;
    test::OnlySlackUnitsOnAGC(*GetPowerSystem());
    return true;
  }
  // Gives the opened case's units their costs and OPF control (one super area on OPF), with DC
  // or AC solutions.
  std::string CaseScript(bool dc) const {
    std::ostringstream s;
    s << "DATA (Gen, [BusNum GenID GenCostModel GenIOA GenIOB GenIOC GenIOD GenFuelCost GenLPMW])\n{\n";
    for (const TUnit& u : kUnits) s << u.Bus << " \"1\" \"Cubic\" " << u.C0 << " " << u.C1 << " " << u.C2 << " 0 1 \"Yes\"\n";
    s << "}\nDATA (SuperArea, [SAName BGAGC SALPOPFUseMargLoss], CREATE)\n{\n\"Whole case\" \"OPF\" \"NO\"\n}\n";
    s << "DATA (Area, [AreaNum SAName])\n{\n1 \"Whole case\"\n}\n";
    s << "DATA (OPF_Options, [OPF_GenCostModel OPF_MWPerSegment])\n{\n2 1\n}\n";
    s << "DATA (Tes_Solution_Options, [DCPFMode])\n{\n\"" << (dc ? "YES" : "NO") << "\"\n}\n";
    s << "SCRIPT\n{\nEnterMode(RUN, TIMESTEP);\n}\n";
    return s.str();
  }
  bool Run(const std::string& text) {
    const std::string file = Path("run.aux");
    std::ofstream(file, std::ios::binary) << text;
    TPowerSystem scratch("scratch");
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    if (!model) model = &scratch;
    error_.clear();
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }
  std::string Statement(const std::string& statement) const { return "SCRIPT\n{\n" + statement + "\n}\n"; }
  // The case opened by script, the day read from the hourly file, every point of the type.
  TKyOPFTimePointList& OpenDay(bool dc, int solutionType) {
    EXPECT_TRUE(OpenCase() && Run(CaseScript(dc))) << error_;
    std::ofstream(Path("day.phr")) << HourlyFile();
    TPowerSystem& ps = *GetPowerSystem();
    std::string error;
    EXPECT_TRUE(ReadHourlyDataFile(Path("day.phr"), ps, error)) << error;
    TKyOPFTimePointList& list = *ps.TimePointList();
    for (int i = 1; i <= list.Count(); ++i) list.TimePointAt(i)->SolutionType = static_cast<std::uint8_t>(solutionType);
    return list;
  }
  std::string TimeText(int hour) const {
    std::ostringstream s;
    s << std::setprecision(15) << day_ + hour / 24.0;
    return s.str();
  }

  test::TOPFOptionScope options_;
  test::TRecordingLog log_;
  fs::path folder_;
  std::string error_;
  bool dcMode_ = false;
  double day_ = 0;
};

// Every hour an OPF in DC: each point is processed, complete, and costs the economic
// dispatch of its load within the chords of 1 MW segments.
TEST_F(TimeStepScriptTest, ADayOfDCOPFCostsTheEconomicDispatchOfEveryHour) {
  TKyOPFTimePointList& list = OpenDay(true, 2);
  ASSERT_EQ(list.Count(), 24);
  ASSERT_TRUE(Run(Statement("TIMESTEPDoRun;"))) << error_;
  double bound = 0.01;
  for (const TUnit& u : kUnits) bound += u.C2 / 4;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    const TKyOPFTimePoint& p = *list.TimePointAt(h + 1);
    EXPECT_TRUE(p.Processed);
    EXPECT_EQ(p.SolvedState, 2);
    const double expected = EconomicDispatchCost(315 * Factor(h));
    EXPECT_GE(p.FinalCost, expected - 0.01);
    EXPECT_LE(p.FinalCost, expected + bound);
    EXPECT_GT(p.InitialCost, 0);
  }
  EXPECT_NEAR(EconomicDispatchCost(315), 5216.03, 0.01);
  EXPECT_EQ(list.RunState, 0);
}

// Security-constrained points: line 7-8 rated 105 MW and the outage of 8-9 as the one
// contingency. A light hour costs the economic dispatch (nothing binds); in heavier hours the
// point holds 7-8 within its rating after the outage, at a higher cost.
TEST_F(TimeStepScriptTest, SecurityConstrainedPointsHoldThePostContingencyLimit) {
  RegisterContingencyEngine();
  TKyOPFTimePointList& list = OpenDay(true, 3);
  ASSERT_TRUE(Run("DATA (Contingency, [CTGLabel])\n{\n\"L8_9\"\n  <SUBDATA CTGElement>\n    \"BRANCH 8 9 1 OPEN\"\n"
                  "  </SUBDATA>\n}\n" +
                  Statement("SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);")))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TTRLine* watched = ps.GetBusByNumber(7)->FindBranch(ps.GetBusByNumber(8), "1");
  TTRLine* opened = ps.GetBusByNumber(8)->FindBranch(ps.GetBusByNumber(9), "1");
  const auto postContingencyFlow = [&] {
    opened->SetStatus(0);
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps, changed, true, KyCallerOPF, false, false, -1);
    const double flow = watched->GetMWFlowAtBusAnyStatus(ps.GetBusByNumber(7), true) * GetSBase();
    opened->SetStatus(1);
    SolvePowerFlow(KyMethodDC, ps, changed, true, KyCallerOPF, false, false, -1);
    return flow;
  };
  double bound = 0.01;
  for (const TUnit& u : kUnits) bound += u.C2 / 4;
  for (const int h : {0, 16, 23}) {
    SCOPED_TRACE(h);
    ASSERT_TRUE(Run(Statement("TIMESTEPDoSinglePoint(" + TimeText(h) + ");"))) << error_;
    const TKyOPFTimePoint& p = *list.TimePointAt(h + 1);
    EXPECT_TRUE(p.Processed);
    EXPECT_EQ(p.SolvedState, 2);
    const double dispatch = EconomicDispatchCost(315 * Factor(h));
    EXPECT_GE(p.FinalCost, dispatch - 0.01);
    EXPECT_LE(std::abs(postContingencyFlow()), 105.01);
    if (h == 0) {
      EXPECT_LE(p.FinalCost, dispatch + bound);
    } else if (h == 23) {
      EXPECT_GT(p.FinalCost, dispatch + 10);
    }
  }
}

// An unconstrained dispatch whose units cannot cover the load: the point tells which area
// lacks generation and still counts as solved.
TEST_F(TimeStepScriptTest, AnAreaShortOfGenerationIsToldInThePointsMessage) {
  TKyOPFTimePointList& list = OpenDay(true, 1);
  ASSERT_TRUE(Run(Statement("SetData(Gen, [BusNum, GenID, GenMWMax], [1, \"1\", 50]);\n"
                            "SetData(Gen, [BusNum, GenID, GenMWMax], [2, \"1\", 50]);\n"
                            "SetData(Gen, [BusNum, GenID, GenMWMax], [3, \"1\", 50]);")))
      << error_;
  TKyOPFTimePoint& p = *list.TimePointAt(1);
  std::string message;
  EXPECT_TRUE(SolvePoint(p, message));
  EXPECT_EQ(message.rfind("Area ", 0), 0U) << message;
  EXPECT_NE(message.find(" has Insufficient Generation"), std::string::npos) << message;
  EXPECT_TRUE(p.Processed);
  // With the units' own limits nothing is told.
  FreeModelAt(KyFullCaseSlot);
  TKyOPFTimePointList& fresh = OpenDay(true, 1);
  message.clear();
  EXPECT_TRUE(SolvePoint(*fresh.TimePointAt(1), message));
  EXPECT_EQ(message, "");
}

// Single solutions in AC: each point's bus voltages (kept as custom results) equal a power
// flow solved separately with that hour's loads.
TEST_F(TimeStepScriptTest, SingleSolutionsEqualSeparatePowerFlows) {
  TKyOPFTimePointList& list = OpenDay(false, 0);
  TPowerSystem& ps = *GetPowerSystem();
  TKyCustomResultDefinition& buses = list.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  for (TBus* bus : ps.Buses()) buses.Objects.push_back(bus);
  buses.FieldTypes = {*FindFieldTypeByVariableName("BusPUVolt"), *FindFieldTypeByVariableName("BusAngle")};
  buses.FieldLocations = {0, 0};
  ASSERT_TRUE(Run(Statement("TIMESTEPDoRun;"))) << error_;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    const TKyOPFTimePoint& p = *list.TimePointAt(h + 1);
    EXPECT_EQ(p.SolvedState, 2);
    for (const TLoad& l : kLoads)
      ps.GetLoadByBusAndID(l.Bus, "1")->SetParts(static_cast<float>(l.MW * Factor(h) / GetSBase()),
                                                 static_cast<float>(l.Mvar * Factor(h) / GetSBase()), 0, 0, 0, 0);
    SolvePowerFlow(ps);
    ASSERT_EQ(ps.GetSolutionStatus(), 0);
    const std::vector<float>& values = p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
    ASSERT_EQ(values.size(), 2 * ps.Buses().size());
    for (std::size_t k = 0; k < ps.Buses().size(); ++k) {
      bool valid = false;
      const TBus& bus = *ps.Buses()[k];
      EXPECT_NEAR(values[2 * k], static_cast<double>(bus.SGGetValue(buses.FieldTypes[0], 0, 0, valid)), 1e-5);
      EXPECT_NEAR(values[2 * k + 1], static_cast<double>(bus.SGGetValue(buses.FieldTypes[1], 0, 0, valid)), 1e-4);
    }
  }
}

// The run repeats: reset and run again, the points one by one, two saves and a fresh
// process that reads the file and runs it all write the same file.
// A run ends with one line of what it solved; a run in which a point fails (a load no power
// flow serves) fails the statement with that line, naming the first point that failed.
TEST_F(TimeStepScriptTest, ARunEndsWithOneLineOfWhatItSolved) {
  TKyOPFTimePointList& list = OpenDay(false, 0);
  log_.Clear();
  ASSERT_TRUE(Run(Statement("TIMESTEPDoRun;"))) << error_;
  EXPECT_TRUE(log_.Has("Time-step simulation: 24 of 24 time points solved, 0 failed, 0 skipped")) << error_;
  TKyOPFTimePoint& last = *list.TimePointAt(24);
  for (int i = 0; i < last.Loads.Count(); ++i)
    static_cast<TKyOneSingleObject*>(last.Loads.Item(i))->Value = 1000.0F;
  list.TimePointAt(7)->Skip = true;
  log_.Clear();
  EXPECT_FALSE(Run(Statement("TIMESTEPResetRun;\nTIMESTEPDoRun;")));
  EXPECT_NE(error_.find("Time-step simulation: 22 of 24 time points solved, 1 failed, 1 skipped; first failed: "),
            std::string::npos)
      << error_;
  EXPECT_TRUE(log_.Has("Time-step simulation: 22 of 24 time points solved, 1 failed, 1 skipped; first failed: "));
  EXPECT_NE(error_.find(", 23:00:00.000: "), std::string::npos) << error_;
}

TEST_F(TimeStepScriptTest, ARunRepeatsBitForBit) {
  OpenDay(true, 2);
  const std::string first = Path("first.tsb");
  ASSERT_TRUE(Run(Statement("TIMESTEPDoRun;\nTIMESTEPSaveTSB(\"" + first + "\");\nTIMESTEPSaveTSB(\"" + Path("again.tsb") + "\");")))
      << error_;
  const std::string bytes = Bytes(first);
  ASSERT_GT(bytes.size(), 1000U);
  EXPECT_EQ(Bytes(Path("again.tsb")), bytes);

  ASSERT_TRUE(Run(Statement("TIMESTEPResetRun;\nTIMESTEPDoRun;\nTIMESTEPSaveTSB(\"" + Path("reset.tsb") + "\");"))) << error_;
  EXPECT_EQ(Bytes(Path("reset.tsb")), bytes);

  std::string single = "TIMESTEPResetRun;\n";
  for (int h = 0; h < 24; ++h) single += "TIMESTEPDoSinglePoint(" + TimeText(h) + ");\n";
  single += "TIMESTEPSaveTSB(\"" + Path("single.tsb") + "\");";
  ASSERT_TRUE(Run(Statement(single))) << error_;
  EXPECT_EQ(Bytes(Path("single.tsb")), bytes);

  // A fresh process opens the case, reads the file, runs and saves.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "KY_TSB_IN='" + first + "' KY_TSB_OUT='" + Path("fresh.tsb") + "' '" + self +
                              "' --gtest_filter=TimeStepScriptTest.FreshProcessRunsAFile > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Bytes(Path("fresh.tsb")), bytes);
}

// The fresh process of ARunRepeatsBitForBit (does nothing without its file names).
TEST_F(TimeStepScriptTest, FreshProcessRunsAFile) {
  const char* in = std::getenv("KY_TSB_IN");
  const char* out = std::getenv("KY_TSB_OUT");
  if (!in || !out) GTEST_SKIP() << "run by ARunRepeatsBitForBit";
  ASSERT_TRUE(OpenCase() && Run(CaseScript(true))) << error_;
  ASSERT_TRUE(Run(Statement(std::string("TIMESTEPLoadTSB(\"") + in + "\");\nTIMESTEPDoRun;\nTIMESTEPSaveTSB(\"" + out +
                            "\");")))
      << error_;
}

// The commands' refusals: outside the submode, argument counts, file names and times.
TEST_F(TimeStepScriptTest, CommandsRefuseWhatTheyCannotRun) {
  struct TRow {
    const char* Statement;
    const char* Error;
  };
  const TRow rows[] = {
      {"TIMESTEPDoRun;", "Submode must be TIMESTEP to execute action TIMESTEPDoRun."},
      {"TIMESTEPSaveTSB;", "Script action \"TIMESTEPSaveTSB\" requires exactly 1 parameters, but 0 were found."},
      {"TIMESTEPDoRun(1, 2, 3);", "Script action \"TIMESTEPDoRun\" requires between 0 and 2 parameters, but 3 were found."},
      {"TIMESTEPResetRun(1);", "Script action \"TIMESTEPResetRun\" does not pass any arguments."},
      {"TIMESTEPDoSinglePoint(\"noon\");", "Script action \"TIMESTEPDoSinglePoint\" Invalid DateTime format"},
      {"TIMESTEPSaveTSB(\"a|b.tsb\");", "Script action \"TIMESTEPSaveTSB\" Filename \"a|b.tsb\" is not a valid file name."},
  };
  ASSERT_TRUE(Run("SCRIPT\n{\nOpenCase(\"" + Raw() + "\", PTI);\n}\n")) << error_;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Statement);
    const std::string mode = std::string(row.Statement) == "TIMESTEPDoRun;" ? "EnterMode(RUN);\n" : "EnterMode(RUN, TIMESTEP);\n";
    EXPECT_FALSE(Run(Statement(mode + row.Statement)));
    EXPECT_NE(error_.find(row.Error), std::string::npos) << error_;
  }
}

}  // namespace time_step_script_test
}  // namespace ky

namespace ky {
namespace time_step_script_test {

// The day as security-constrained points with line 5-6 rated 40 MW and two contingencies:
// the binding line summaries list exactly what the points stored, pair by pair.
TEST_F(TimeStepScriptTest, BindingLineSummariesListThePointsStoredEntries) {
  RegisterContingencyEngine();
  TKyOPFTimePointList& list = OpenDay(true, 3);
  ASSERT_TRUE(Run("DATA (Contingency, [CTGLabel])\n{\n\"L8_9\"\n  <SUBDATA CTGElement>\n    \"BRANCH 8 9 1 OPEN\"\n"
                  "  </SUBDATA>\n\"L4_9\"\n  <SUBDATA CTGElement>\n    \"BRANCH 4 9 1 OPEN\"\n  </SUBDATA>\n}\n" +
                  Statement("SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [5, 6, \"1\", 40]);\n"
                            "TIMESTEPDoRun;")))
      << error_;
  struct TStats {
    int Count = 0;
    float Sum = 0, Max = -1e10F, Min = 1e10F;
  };
  std::map<std::pair<const TKyObject*, std::string>, TStats> stored;
  int entries = 0;
  for (int i = 1; i <= list.Count(); ++i) {
    const TKyCompactDataList& b = list.TimePointAt(i)->BindingBranches;
    for (int k = 0; k < b.Count(); ++k) {
      const auto* e = static_cast<const TKyOneSingleOneStringObject*>(b.Item(k));
      TStats& s = stored[{e->Object, AsciiUpperText(e->Text)}];
      ++s.Count;
      s.Sum += e->Value;
      s.Max = std::max(s.Max, e->Value);
      s.Min = std::min(s.Min, e->Value);
      ++entries;
    }
  }
  ASSERT_GT(entries, 0);
  const TKySummaryRecords records = BindingLineSummaryListRecords(&list);
  ASSERT_EQ(records.size(), stored.size());
  int counted = 0;
  for (const auto& r : records) {
    const auto it = stored.find({r->Element, AsciiUpperText(r->Label)});
    ASSERT_NE(it, stored.end()) << r->Label;
    EXPECT_EQ(r->Violations, it->second.Count);
    EXPECT_FLOAT_EQ(r->LambdaAvg, it->second.Sum / static_cast<float>(it->second.Count));
    EXPECT_FLOAT_EQ(r->LambdaMax, it->second.Max);
    EXPECT_FLOAT_EQ(r->LambdaMin, it->second.Min);
    counted += r->Violations;
  }
  EXPECT_EQ(counted, entries);
  std::set<const TKyObject*> lines;
  for (const auto& [key, stats] : stored) lines.insert(key.first);
  EXPECT_EQ(BindingLineSummaryMatrixRecords(&list).size(), lines.size());
}

}  // namespace time_step_script_test
}  // namespace ky
