// The LP OPF driven by auxiliary scripts over the public RAW cases: the units get the
// reference's quadratic costs as cubic cost curves, the case solves in DC, and the least
// cost and bus prices of SolvePrimalLP are compared with the reference optimum (and, for a
// congested nine-bus case, with a quadratic program solved here). Also the script-facing
// failures: unknown methods, the initial power flow, a script abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "support/UnitControls.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/lp/LPVariables.h"
#include "analysis/opf/OPFTestSupport.h"
#include "script/OPFNineBusCase.h"
#include "analysis/scopf/SCOPF.h"
#include "analysis/scopf/SCOPFAux.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "objects/FieldTypeTable.h"
#include "analysis/scopf/SCOPFObjectTypes.h"
#include "case/CTGSet.h"
#include "foundation/NumberFormat.h"
#include "network/records/BusDataKey.h"
#include "case/contingency/CTGRecords.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/FullMatrix.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "ui/LogSink.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestJson.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace opf_script_test {

namespace fs = std::filesystem;
using test::TJson;
using test::TJsonReader;

std::string SharedData() { return KY_SHARED_DATA_DIR; }

TJson ReadReference(const std::string& name) {
  std::ifstream in(SharedData() + "/reference/opf/" + name + "_v33_opf.json");
  std::stringstream text;
  text << in.rdbuf();
  return TJsonReader(text.str()).Read();
}

// One generator's quadratic cost (MW, per hour) from the reference.
struct TUnitCost {
  int Bus = 0;
  std::string ID;
  double C0 = 0, C1 = 0, C2 = 0;
};

std::vector<TUnitCost> UnitCosts(const TJson& reference) {
  std::vector<TUnitCost> units;
  for (const TJson& g : reference["generators"].Items()) {
    TUnitCost u;
    u.Bus = static_cast<int>(g["bus"].Number());
    u.ID = g["id"].Text();
    // Highest power first.
    const std::vector<TJson>& c = g["gencost"]["coefficients"].Items();
    const std::size_t n = c.size();
    if (n >= 1) u.C0 = c[n - 1].Number();
    if (n >= 2) u.C1 = c[n - 2].Number();
    if (n >= 3) u.C2 = c[n - 3].Number();
    units.push_back(u);
  }
  return units;
}

class OPFScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
  }
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/raw/mp_case9_v33.raw"));
    SetRunMode(false);
    SetAppSubMode(0);
    dcMode_ = TTesSolutionOptions::Values().DCPFMode;
    folder_ = test::UniqueTempPath("opfscript");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    TTesSolutionOptions::setDCPFMode(dcMode_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The script on the opened case: give the units their costs (and OPF control of their
  // MW), put every area under one super area on OPF (with marginal losses in AC), solve in DC
  // or AC with segments of MWPerSegment, then the statements given.
  std::string Script(const std::string& caseName, const std::vector<TUnitCost>& units,
                     double mwPerSegment, const std::string& statements, bool dc = true) const {
    return Script(caseName, units, mwPerSegment, statements, dc, !dc);
  }
  std::string Script(const std::string& caseName, const std::vector<TUnitCost>& units, double mwPerSegment,
                     const std::string& statements, bool dc, bool marginalLosses) const {
    std::ostringstream s;
    s << "DATA (Gen, [BusNum GenID GenCostModel GenIOA GenIOB GenIOC GenIOD GenFuelCost GenLPMW])\n{\n";
    s.precision(17);
    for (const TUnitCost& u : units)
      s << u.Bus << " \"" << u.ID << "\" \"Cubic\" " << u.C0 << " " << u.C1 << " " << u.C2 << " 0 1 \"Yes\"\n";
    s << "}\n";
    s << "DATA (SuperArea, [SAName BGAGC SALPOPFUseMargLoss], CREATE)\n{\n\"Whole case\" \"OPF\" \""
      << (marginalLosses ? "YES" : "NO") << "\"\n}\n";
    s << "DATA (Area, [AreaNum SAName])\n{\n";
    for (const int area : AreaNumbers(caseName)) s << area << " \"Whole case\"\n";
    s << "}\n";
    s << "DATA (OPF_Options, [OPF_GenCostModel OPF_MWPerSegment])\n{\n2 " << mwPerSegment << "\n}\n";
    s << "DATA (Tes_Solution_Options, [DCPFMode])\n{\n\"" << (dc ? "YES" : "NO") << "\"\n}\n";
    s << "SCRIPT\n{\nEnterMode(RUN);\n" << statements << "\n}\n";
    return s.str();
  }
  // The area numbers of a RAW case's buses (its fifth bus field).
  static std::vector<int> AreaNumbers(const std::string& caseName) {
    std::ifstream in(SharedData() + "/cases/raw/" + caseName + "_v33.raw");
    std::vector<int> areas;
    std::string line;
    for (int skip = 0; skip < 3 && std::getline(in, line); ++skip) {
    }
    while (std::getline(in, line) && line.rfind("0 ", 0) != 0 && line != "0") {
      std::stringstream fields(line);
      std::string field;
      for (int k = 0; k < 5 && std::getline(fields, field, ','); ++k) {
      }
      const int area = std::stoi(field);
      if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    return areas;
  }
  // Opens the RAW case by a script, then runs the script on it (the data sections of a file
  // go to the case the file was loaded into).
  bool Run(const std::string& caseName, const std::string& text) { return Open(caseName) && Run(text); }
  // Opens the RAW case by a script (the options of the case in force start from their
  // defaults), its slack unit alone on AGC.
  bool Open(const std::string& caseName) {
    if (!Run("SCRIPT\n{\nOpenCase(\"" + SharedData() + "/cases/raw/" + caseName + "_v33.raw\", PTI);\n}\n"))
      return false;
    test::OnlySlackUnitsOnAGC(*GetPowerSystem());
    return true;
  }
  bool Run(const std::string& text) {
    const std::string file = Path("opf.aux");
    std::ofstream(file, std::ios::binary) << text;
    TPowerSystem scratch("scratch");
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    if (!model) model = &scratch;
    error_.clear();
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }
  // The hourly cost of the units at their outputs, and the bound of segment chords.
  static double Cost(const TPowerSystem& ps, const std::vector<TUnitCost>& units) {
    double total = 0;
    for (const TUnitCost& u : units) {
      const TGen* g = ps.GetGenByBusAndID(u.Bus, u.ID);
      if (!g || !g->IsOnline(false)) continue;
      const double p = g->GetMW(false) * GetSBase();
      total += u.C0 + u.C1 * p + u.C2 * p * p;
    }
    return total;
  }

  // The least-cost dispatch of the units (the quadratic program in MW, segments of 1 MW for
  // the bound) with the balance and |flow| <= Limit for the flow of shift factors S (by bus
  // table position); the rows are the balance's and the flow's coefficients by unit.
  struct TLimitedDispatch {
    std::vector<double> X;
    std::vector<std::vector<double>> Rows;
    double Cost = 0;
    double Bound = 0.01;
  };
  static TLimitedDispatch SolveLimitedDispatch(const TPowerSystem& ps, const std::vector<TUnitCost>& units,
                                               const std::vector<double>& s, double limit) {
    return SolveLimitedDispatch(ps, units, {{s, limit}});
  }
  // The same with |flow| <= limit for every pair of shift factors and limit (a row each).
  static TLimitedDispatch SolveLimitedDispatch(const TPowerSystem& ps, const std::vector<TUnitCost>& units,
                                               const std::vector<std::pair<std::vector<double>, double>>& flows) {
    double load = 0;
    std::vector<double> loadFlow(flows.size(), 0.0);
    for (const TBus* bus : ps.Buses()) {
      const double mw = bus->GetLoadMW(false) * GetSBase();
      load += mw;
      for (std::size_t k = 0; k < flows.size(); ++k)
        loadFlow[k] += flows[k].first[static_cast<std::size_t>(bus->GetTableIndex() - 1)] * mw;
    }
    TLimitedDispatch out;
    std::vector<double> c1, c2, lower, upper;
    out.Rows.resize(flows.size() + 1);
    for (const TUnitCost& u : units) {
      const TGen* g = ps.GetGenByBusAndID(u.Bus, u.ID);
      c1.push_back(u.C1);
      c2.push_back(u.C2);
      lower.push_back(g->GetMWMin() * GetSBase());
      upper.push_back(g->GetMWMax() * GetSBase());
      out.Rows[0].push_back(1);
      for (std::size_t k = 0; k < flows.size(); ++k)
        out.Rows[k + 1].push_back(flows[k].first[static_cast<std::size_t>(g->GetBus()->GetTableIndex() - 1)]);
      out.Bound += u.C2 / 4;
    }
    std::vector<double> lo{load}, hi{load};
    for (std::size_t k = 0; k < flows.size(); ++k) {
      lo.push_back(-flows[k].second + loadFlow[k]);
      hi.push_back(flows[k].second + loadFlow[k]);
    }
    out.X = test::SolveDispatchQP(c1, c2, lower, upper, out.Rows, lo, hi);
    for (std::size_t i = 0; i < out.X.size(); ++i)
      out.Cost += units[i].C0 + units[i].C1 * out.X[i] + units[i].C2 * out.X[i] * out.X[i];
    return out;
  }

  test::TOPFOptionScope options_;
  test::TRecordingLog log_;
  fs::path folder_;
  std::string error_;
  bool dcMode_ = false;
};

struct TUnitAtOptimum {
  std::vector<double> Prices;
  double Minimum = 0, Width = 0, Output = 0, Maximum = 0, Price = 0;
};

TUnitAtOptimum UnitAtOptimum(const TGen& g, const TUnitCost& u, double mwPerSegment) {
  TUnitAtOptimum a;
  a.Minimum = g.GetMWMin() * GetSBase();
  a.Maximum = g.GetMWMax() * GetSBase();
  a.Output = g.GetMW(false) * GetSBase();
  a.Price = g.GetBus()->GetMCMW();
  // Halves round to even.
  const int n = static_cast<int>(std::nearbyint((a.Maximum - a.Minimum) / mwPerSegment + 0.5));
  a.Width = (a.Maximum - a.Minimum) / n;
  for (int k = 0; k < n; ++k) a.Prices.push_back(u.C1 + 2 * u.C2 * (a.Minimum + (k + 0.5) * a.Width));
  return a;
}

// The prices of the unit's segments below and above its output: the segment it runs in, or at
// a breakpoint the segments on either side (none below its minimum, none above its maximum).
struct TSegmentPrices {
  double Below = -1e9, Above = 1e9;
};
TSegmentPrices PricesAround(const TUnitAtOptimum& a) {
  const double at = (a.Output - a.Minimum) / a.Width;
  const int n = static_cast<int>(a.Prices.size());
  const int k = static_cast<int>(std::nearbyint(at));
  const bool onBreakpoint = std::abs(at - k) < 1e-3;
  TSegmentPrices p;
  p.Below = onBreakpoint ? (k > 0 ? a.Prices[static_cast<std::size_t>(k - 1)] : -1e9)
                         : a.Prices[static_cast<std::size_t>(std::clamp(static_cast<int>(at), 0, n - 1))];
  p.Above = onBreakpoint ? (k < n ? a.Prices[static_cast<std::size_t>(k)] : 1e9) : p.Below;
  return p;
}

// How far the unit is from the optimality of its bus price: 0 when a unit inside its limits
// runs where its segment's price (at a breakpoint: the prices on either side) meets the bus
// price, a unit at its maximum is priced at least at its last segment and one at its minimum
// at most at its first.
double OptimalityGap(const TUnitAtOptimum& a) {
  const TSegmentPrices p = PricesAround(a);
  return std::max({0.0, p.Below - a.Price, a.Price - p.Above});
}

// The reference's DC optimum of each case (no branch limit binds): cost C* and the one
// system lambda. Segment chords lie at most c2 h^2 / 4 above the curve, and a segment's
// price at most c2 h from the marginal cost.
TEST_F(OPFScriptTest, DCOptimumOfThePublicCasesWithinTheSegmentBounds) {
  struct TRow {
    const char* Case;
    double CStar;
    double Lambda;
    double MWPerSegment;
  };
  const TRow rows[] = {
      {"mp_case9", 5216.03, 24.044, 1},       {"mp_case14", 7642.59, 39.016, 1},
      {"mp_case_ieee30", 8343.40, 38.881, 1}, {"mp_case39", 41263.94, 13.517, 1},
      {"mp_case57", 41006.74, 41.639, 1},     {"mp_case118", 125947.88, 39.381, 10},
      {"mp_case300", 706292.32, 40.026, 10},
      // A fraction of a MW per segment, as the option holds it.
      {"mp_case9", 5216.03, 24.044, 2.5},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    const std::vector<TUnitCost> units = UnitCosts(ReadReference(row.Case));
    ASSERT_FALSE(units.empty());
    ASSERT_TRUE(Run(row.Case, Script(row.Case, units, row.MWPerSegment, "SolvePrimalLP;"))) << error_;
    TPowerSystem* ps = GetPowerSystem();
    ASSERT_NE(ps, nullptr);
    double bound = 0.01;
    double priceBand = 0;
    for (const TUnitCost& u : units) {
      bound += u.C2 * row.MWPerSegment * row.MWPerSegment / 4;
      priceBand = std::max(priceBand, u.C2 * row.MWPerSegment);
    }
    const double cost = Cost(*ps, units);
    EXPECT_GE(cost, row.CStar - 0.01);
    EXPECT_LE(cost, row.CStar + bound);
    EXPECT_NEAR(ps->OPFSummary().CostFunction[1], cost, 0.01);
    EXPECT_EQ(ps->OPFSummary().Status, "Successful Solution");
    // The LP stopped at its optimum: no MW moved from one unit to another (below its output
    // on the one, above it on the other) lowers the cost on the segments by more than 1e-6
    // $/MWh (no branch binds, so every MW is worth the same everywhere).
    double dearestBelow = -1e300;
    double cheapestAbove = 1e300;
    for (const TUnitCost& u : units) {
      const TGen* g = ps->GetGenByBusAndID(u.Bus, u.ID);
      ASSERT_NE(g, nullptr);
      if (!g->IsOnline(false)) continue;
      const TUnitAtOptimum a = UnitAtOptimum(*g, u, row.MWPerSegment);
      const TSegmentPrices p = PricesAround(a);
      // (The slack's units take what the area's balance leaves within its tolerance.)
      if (g->GetBus()->GetBusTypeCode() == KyBusTypeSlack) continue;
      dearestBelow = std::max(dearestBelow, p.Below);
      cheapestAbove = std::min(cheapestAbove, p.Above);
    }
    EXPECT_LE(dearestBelow - cheapestAbove, 1e-6);
    int priced = 0;
    for (const TBus* bus : ps->Buses()) {
      if (!bus->IsConnected()) continue;
      ASSERT_TRUE(bus->HasMarginalCost()) << "bus " << bus->GetBusNum();
      EXPECT_NEAR(bus->GetMCMW(), row.Lambda, priceBand) << "bus " << bus->GetBusNum();
      EXPECT_NEAR(bus->GetMWMCCongestion(), 0, 1e-6) << "bus " << bus->GetBusNum();
      // In DC nothing reactive is priced.
      EXPECT_EQ(bus->GetMCMvar(), 0) << "bus " << bus->GetBusNum();
      EXPECT_EQ(bus->GetMarginalCostFlags() & 0x02, 0) << "bus " << bus->GetBusNum();
      ++priced;
    }
    EXPECT_GT(priced, 0);
    FreeModelAt(KyFullCaseSlot);
  }
}

// Line 5-6 of the nine-bus case rated 40 MW: the row binds at 40 MW, the cost is the
// quadratic program's within the segment bound, and every bus price is lambda + mu x PTDF of
// the quadratic program of the same DC model (ALGLIB's minqp) within 0.25.
TEST_F(OPFScriptTest, ALineAtFortyMWPricesTheBusesAsTheQuadraticProgram) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1,
                         "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [5, 6, \"1\", 40]);\n"
                         "SolvePrimalLP;\nOPFWriteResultsAndOptions(\"" + Path("results.aux") + "\");")))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TBus* five = ps.GetBusByNumber(5);
  TTRLine* line = five->FindBranch(ps.GetBusByNumber(6), "1");
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(std::abs(line->GetMWFlowAtBusAnyStatus(five, true)) * GetSBase(), 40, 1e-3);
  EXPECT_NE(line->GetOPFFlags() & KyBranchOPFBinding, 0);
  EXPECT_GT(line->GetMVAMarginalCost(), 1);

  // The quadratic program in MW: least cost with the balance and |flow 5-6| <= 40.
  const std::vector<double> s = test::DenseShiftFactors(ps, *line, *five);
  const TLimitedDispatch qp = SolveLimitedDispatch(ps, units, s, 40);
  ASSERT_EQ(qp.X.size(), units.size());
  const std::vector<std::vector<double>>& rows = qp.Rows;
  const double qpCost = qp.Cost, bound = qp.Bound;
  std::vector<double> ic;
  for (std::size_t i = 0; i < units.size(); ++i) ic.push_back(units[i].C1 + 2 * units[i].C2 * qp.X[i]);
  EXPECT_NEAR(qpCost, 5375.13, 0.01);
  EXPECT_GE(Cost(ps, units), qpCost - 0.01);
  EXPECT_LE(Cost(ps, units), qpCost + bound);
  // Two units fix lambda and mu (every unit is marginal here): the one at the slack (shift
  // factor 0) and the one with the largest shift factor.
  std::size_t slackUnit = 0, other = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const double f = rows[1][i];
    if (f == 0) slackUnit = i;
    if (std::abs(f) > std::abs(rows[1][other])) other = i;
  }
  const double lambda = ic[slackUnit];
  const double mu = (ic[other] - lambda) / rows[1][other];
  for (const TBus* bus : ps.Buses())
    EXPECT_NEAR(bus->GetMCMW(), lambda + mu * s[static_cast<std::size_t>(bus->GetTableIndex() - 1)], 0.25)
        << "bus " << bus->GetBusNum();
  EXPECT_NEAR(five->GetMCMW(), 32.94, 0.25);
  EXPECT_NEAR(ps.GetBusByNumber(3)->GetMCMW(), 18.26, 0.25);

  // The units answer their output before the OPF (the file's, the slack unit's after the
  // initial DC power flow) and its change.
  const struct {
    int Bus;
    double Before;
  } before[] = {{1, 67}, {2, 163}, {3, 85}};
  for (const auto& b : before) {
    const TGen* g = ps.GetGenByBusAndID(b.Bus, "1");
    EXPECT_NEAR(std::stod(g->SGGetField(255, 0, 0, 4)), b.Before, 0.1) << "GenLPOrgMW " << b.Bus;
    EXPECT_NEAR(std::stod(g->SGGetField(256, 0, 0, 4)), g->GetMW(false) * GetSBase() - b.Before, 0.1)
        << "GenLPDeltaMW " << b.Bus;
  }

  // Kept per row, every bus's price parts add up to its price; its sensitivities are kept in
  // the basis' terms (B^-1 times them), so the basis times them gives back its sensitivity to
  // the balance row, 1 in DC (the marginal value fields of the bus answer them).
  ASSERT_TRUE(KyOPFCalculateMarginalCosts(ps, true, true));
  ASSERT_EQ(ps.GetLPTableauRowCount(), 2);
  TKyFullMatrix basis("B", 2, 2, false);
  KyOPFCaseState(ps).Tableau->FillBasisMatrix(basis);
  for (const TBus* bus : ps.Buses()) {
    double total = 0;
    for (int row = 1; row <= 2; ++row) total += std::stod(bus->SGGetField(428, row, 0, 6));
    EXPECT_NEAR(total, bus->GetMCMW(), 1e-4) << "bus " << bus->GetBusNum();
    double balance = 0;
    for (int k = 1; k <= 2; ++k) balance += basis.GetValue(1, k) * std::stod(bus->SGGetField(988, k, 0, 9));
    EXPECT_NEAR(balance, 1.0, 1e-5) << "bus " << bus->GetBusNum();
  }
  // A second run from the optimum moves nothing: one LP step, the same dispatch.
  const double settled = Cost(ps, units);
  EXPECT_TRUE(SolveLPOPF(ps, KyOPFMethodPrimal, false, false));
  EXPECT_EQ(KyOPFCaseState(ps).InnerSteps, 1);
  EXPECT_NEAR(Cost(ps, units), settled, 1e-6);

  // The results file holds the options, the summary and the prices; it reads back.
  std::ifstream in(Path("results.aux"));
  std::stringstream text;
  text << in.rdbuf();
  for (const char* type : {"OPF_Options", "OPFSolutionSummary", "Bus", "Area", "Gen", "Branch"})
    EXPECT_NE(text.str().find(std::string("DATA (") + type), std::string::npos) << type;
  EXPECT_TRUE(Run("SCRIPT\n{\nLoadAux(\"" + Path("results.aux") + "\");\n}\n")) << error_;
}

// In AC with marginal losses the nine-bus case (voltages held at their set points) costs
// between the full AC optimum and half a percent above it, and every unit inside its limits
// runs at the slack unit's incremental cost times its own share of an injection that reaches
// the slack, that share measured here by AC power flows (and equal to the loss penalty
// factor from the Jacobian).
TEST_F(OPFScriptTest, ACWithMarginalLossesEqualsTheIncrementalCostsAtTheSlack) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1, "SolvePrimalLP;", false))) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  const double cost = Cost(ps, units);
  EXPECT_GE(cost, 5296.69);
  EXPECT_LE(cost, 5296.69 * 1.005);
  const auto slackOutput = [&] {
    double total = 0;
    for (const TGen* g : ps.Gens())
      if (g->GetBus()->GetBusType() == KyBusTypeSlack) total += g->GetMW(false) * GetSBase();
    return total;
  };
  const auto solve = [&] {
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false,
                   false, -1);
    ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  };
  // The differences below need tightly solved power flows.
  TSolutionOptionsScope scope;
  scope.Values().ConvergenceTol = 1e-11L;
  const TGen* slack = nullptr;
  for (const TGen* g : ps.Gens())
    if (g->GetBus()->GetBusType() == KyBusTypeSlack) slack = g;
  ASSERT_NE(slack, nullptr);
  const auto incremental = [&](const TGen& g) {
    const TUnitCost& u = *std::find_if(units.begin(), units.end(), [&](const TUnitCost& c) {
      return c.Bus == g.GetBus()->GetBusNum();
    });
    return u.C1 + 2 * u.C2 * g.GetMW(false) * GetSBase();
  };
  const double slackIC = incremental(*slack);
  for (TGen* g : ps.Gens()) {
    if (g == slack) continue;
    const double mw = g->GetMW(false) * GetSBase();
    if (mw <= g->GetMWMin() * GetSBase() + 1 || mw >= g->GetMWMax() * GetSBase() - 1) continue;
    const float before = g->GetMW(false);
    const double ic = incremental(*g);
    g->SetMW(before + 0.01F);
    solve();
    const double up = slackOutput();
    g->SetMW(before - 0.01F);
    solve();
    const double down = slackOutput();
    g->SetMW(before);
    solve();
    const double share = -(up - down) / 2.0;
    EXPECT_NEAR(KyOPFLossPenaltyFactorsAC(ps, {g->GetBus()})[g->GetBus()], share, 1e-4);
    const TUnitCost& u = *std::find_if(units.begin(), units.end(),
                                       [&](const TUnitCost& c) { return c.Bus == g->GetBus()->GetBusNum(); });
    EXPECT_NEAR(ic, slackIC * share, u.C2 * 1 + 0.05) << "unit at bus " << g->GetBus()->GetBusNum();
    // Its bus price is the slack's lambda times that share, the rest of it the loss part.
    const TBus* bus = g->GetBus();
    EXPECT_NEAR(bus->GetMCMW(), ic, u.C2 * 1 + 0.05) << "bus " << bus->GetBusNum();
    EXPECT_NEAR(bus->GetMWMCEnergy() + bus->GetMWMCLosses() + bus->GetMWMCCongestion(), bus->GetMCMW(), 1e-4);
    EXPECT_LT(bus->GetMWMCLosses(), 0) << "bus " << bus->GetBusNum();
  }
  // The reactive part of the losses at a load bus: the energy price times the slack's MW
  // saved per Mvar injected there.
  TBus* five = ps.GetBusByNumber(5);
  ASSERT_FALSE(five->LoadChain().empty());
  TBusLoad* load = five->LoadChain().front();
  const double mvar = load->GetMvar(false) * GetSBase();
  load->SetMvar(false, mvar - 1);
  solve();
  const double up = slackOutput();
  load->SetMvar(false, mvar + 1);
  solve();
  const double down = slackOutput();
  load->SetMvar(false, mvar);
  solve();
  const double share = -(up - down) / 2.0;
  EXPECT_GT(std::abs(share), 1e-3);
  EXPECT_NEAR(five->GetMvarMCLosses(), five->GetMWMCEnergy() * share, 0.002) << share;
  EXPECT_NEAR(five->GetMCMvar(), five->GetMvarMCCongestion() + five->GetMvarMCLosses(), 1e-6);
}

// The prices of a unit's segments under the cost model of the script (segments of MW per
// segment from its minimum, each priced at the marginal cost at its middle), its output, its
// limits and the bus price, all in MW and $/MWh.
// The two larger public cases in AC with marginal losses: one SolvePrimalLP ends within 1 %
// above the reference's AC optimum (the LP holds the voltages, the reference moves them), at
// a dispatch where every unit stands at its bus price (its segments' prices meet it; none
// below its maximum while cheaper, none above its minimum while dearer), within the outer
// loop's pass limit, and a second call changes the cost by less than 0.01 %. A case whose
// dispatch still moves when the passes run out (the first case with only 5) is no solution:
// the loop says where it stopped, and the statement and the summary report the error.
TEST_F(OPFScriptTest, ACOptimumOfTheLargerPublicCasesInOneCall) {
  struct TRow {
    const char* Case;
    double Optimum;  // $/h, the reference's AC optimum of the RAW file as read
    int MaxPasses;
    bool Solves;
  };
  const TRow rows[] = {{"mp_case118", 129661.05, KyOPFMaxACPasses, true},
                       {"mp_case300", 719771.19, KyOPFMaxACPasses, true},
                       {"mp_case118", 129661.05, 5, false}};
  constexpr double kMWPerSegment = 10;
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Case) + " in at most " + std::to_string(row.MaxPasses) + " passes");
    const std::vector<TUnitCost> units = UnitCosts(ReadReference(row.Case));
    ASSERT_TRUE(Open(row.Case)) << error_;
    TPowerSystem& ps = *GetPowerSystem();
    KyOPFCaseState(ps).MaxACPasses = row.MaxPasses;
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    const bool ran = Run(Script(row.Case, units, kMWPerSegment, "SolvePrimalLP;", false));
    SetKyLogSink(previous);
    const int passes = KyOPFCaseState(ps).OuterPasses;
    if (!row.Solves) {
      EXPECT_FALSE(ran);
      EXPECT_NE(error_.find("Error = AC Outer Loop Reached Maximum Number of Passes"), std::string::npos) << error_;
      EXPECT_EQ(ps.OPFSummary().Status, "Error = AC Outer Loop Reached Maximum Number of Passes");
      EXPECT_EQ(passes, row.MaxPasses);
      EXPECT_FALSE(KyOPFCaseState(ps).LastOPFValid);
      const auto stop = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("LP OPF outer loop stopped at its limit of 5 passes") != std::string::npos;
      });
      ASSERT_NE(stop, log.lines.end());
      EXPECT_NE(stop->find("the last pass moved "), std::string::npos) << *stop;
      FreeModelAt(KyFullCaseSlot);
      continue;
    }
    ASSERT_TRUE(ran) << error_;
    EXPECT_EQ(ps.OPFSummary().Status, "Successful Solution");
    EXPECT_LT(passes, row.MaxPasses);
    const double cost = Cost(ps, units);
    EXPECT_GE(cost, row.Optimum * (1 - 1e-4));
    EXPECT_LE(cost, row.Optimum * 1.01);
    for (const TUnitCost& u : units) {
      const TGen* g = ps.GetGenByBusAndID(u.Bus, u.ID);
      ASSERT_NE(g, nullptr);
      if (!g->IsOnline(false)) continue;
      const TUnitAtOptimum a = UnitAtOptimum(*g, u, kMWPerSegment);
      EXPECT_LE(OptimalityGap(a), 0.05) << "unit at bus " << u.Bus << ": " << a.Output << " MW, bus price "
                                        << a.Price;
    }
    ASSERT_TRUE(Run("SCRIPT\n{\nSolvePrimalLP;\n}\n")) << error_;
    EXPECT_LE(std::abs(Cost(ps, units) - cost), cost * 1e-4);
    FreeModelAt(KyFullCaseSlot);
  }
}

// An AC run prices the losses only for an OPF super area (or area) that asks for it: without,
// its success line says that losses were not priced, every bus of the uncongested case has
// the one price and the dispatch is dearer than the one that counts the losses, which the
// line then does not qualify.
TEST_F(OPFScriptTest, AnACRunWithoutMarginalLossesSaysItPricedNoLosses) {
  const test::TProgramCaptions captions;
  const std::string unpriced =
      "; losses not priced: no area or super area on OPF control has marginal losses (AreaLPOPFUseMargLoss, "
      "SALPOPFUseMargLoss)";
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case118"));
  double costs[2] = {0, 0};
  for (const bool losses : {false, true}) {
    SCOPED_TRACE(losses ? "losses priced" : "losses not priced");
    ASSERT_TRUE(Open("mp_case118")) << error_;
    TPowerSystem& ps = *GetPowerSystem();
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    const bool ran = Run(Script("mp_case118", units, 10, "SolvePrimalLP;", false, losses));
    SetKyLogSink(previous);
    ASSERT_TRUE(ran) << error_;
    const auto end = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
      return line.find("LP OPF finished successfully in ") != std::string::npos;
    });
    ASSERT_NE(end, log.lines.end());
    EXPECT_EQ(end->find(unpriced) != std::string::npos, !losses) << *end;
    EXPECT_EQ(end->substr(end->size() - (losses ? std::string(" seconds") : unpriced).size()),
              losses ? std::string(" seconds") : unpriced);
    double lowest = 1e300;
    double highest = -1e300;
    for (const TBus* bus : ps.Buses()) {
      if (!bus->IsConnected()) continue;
      lowest = std::min(lowest, bus->GetMCMW());
      highest = std::max(highest, bus->GetMCMW());
    }
    if (losses)
      EXPECT_GT(highest - lowest, 1.0);
    else
      EXPECT_LT(highest - lowest, 1e-6);
    costs[losses ? 1 : 0] = Cost(ps, units);
    FreeModelAt(KyFullCaseSlot);
  }
  EXPECT_GT(costs[0], costs[1] * 1.003) << costs[0] << " against " << costs[1];
}

// In AC a line rated 40 MVA holds its rating: the rows rebuilt at each pass carry the AC
// sensitivities of its MVA flow.
TEST_F(OPFScriptTest, ACLineAtItsRatingHoldsIt) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1,
                                     "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [5, 6, \"1\", 40]);\n"
                                     "SolvePrimalLP;",
                                     false)))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TBus* five = ps.GetBusByNumber(5);
  TTRLine* line = five->FindBranch(ps.GetBusByNumber(6), "1");
  const double s = std::max(line->GetMVAFlowAtBus(five, false), line->GetMVAFlowAtBus(ps.GetBusByNumber(6), false));
  EXPECT_LE(s * GetSBase(), 40.1);
  EXPECT_GE(s * GetSBase(), 39);
  EXPECT_GT(line->GetMVAMarginalCost(), 1);
  EXPECT_GT(Cost(ps, units), 5375.13);
}

// Line 1-4 carries all of unit 1, which may not go below 10 MW: rated 5 MW it cannot be held.
// The run succeeds with the row at its penalty, reported as unenforceable (5 MW over, a slack
// cost); with the rating back the next run has no such mark.
TEST_F(OPFScriptTest, ALimitTheControlsCannotHoldIsReportedUnenforceable) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const test::TProgramCaptions captions;
  test::TRecordingLog messages;
  IKyLogSink* previous = SetKyLogSink(&messages);
  const bool ran = Run("mp_case9", Script("mp_case9", units, 1,
                                          "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [1, 4, \"1\", 5]);\n"
                                          "SolvePrimalLP;"));
  SetKyLogSink(previous);
  ASSERT_TRUE(ran) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TTRLine* line = ps.GetBusByNumber(1)->FindBranch(ps.GetBusByNumber(4), "1");
  const TOPFSolutionSummary& s = ps.OPFSummary();
  EXPECT_EQ(s.Status, "Successful Solution");
  EXPECT_EQ(s.UnenforceableViol[0], 1);
  EXPECT_NEAR(s.Sums[1], 5, 0.01);
  EXPECT_GT(s.CostFunction[2], 0);
  EXPECT_NE(line->GetOPFFlags() & KyBranchOPFUnenforceable, 0);
  EXPECT_NEAR(std::abs(line->GetMWFlowAtBusAnyStatus(ps.GetBusByNumber(1), true)) * GetSBase(), 10, 1e-3);
  EXPECT_TRUE(std::any_of(messages.lines.begin(), messages.lines.end(), [](const std::string& l) {
    return l.find("LP OPF finished with unenforceable constraints") != std::string::npos;
  }));
  line->SetRatingMVA(1, 1.5);
  EXPECT_TRUE(SolveLPOPF(ps, KyOPFMethodPrimal, false, false));
  EXPECT_EQ(s.UnenforceableViol[0], 0);
  EXPECT_EQ(line->GetOPFFlags() & KyBranchOPFUnenforceable, 0);
}

// In AC every generator control's coefficient in every branch row (MVA and MW, measured
// from either end) equals the change of that flow in AC power flows with the unit half a MW
// up and down and the slack taking it back, to 1e-4.
TEST_F(OPFScriptTest, ACBranchCoefficientsEqualFiniteDifferences) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1, "", false))) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TSolutionOptionsScope scope;
  scope.Values().ConvergenceTol = 1e-11L;
  const auto solve = [&] {
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false,
                   false, -1);
    return ps.GetSolutionStatus() == KySolutionSolved;
  };
  ASSERT_TRUE(solve());
  TKyLPOPFControlArray controls(10, &ps);
  controls.Build(true);
  struct TRow {
    TTRLine* Branch;
    TBus* Terminal;
    int Type;
    std::vector<double> Coefficients;  // by control
  };
  std::vector<TRow> rows;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    for (TBus* at : {b->GetFromBus(), b->GetToBus()})
      for (const int type : {KyOPFRowBranchMVA, KyOPFRowBranchMW}) {
        TRow row{b, at, type, {}};
        ASSERT_TRUE(KyOPFComputeSensitivities(controls, ps, type, b, at, false));
        for (int j = 1; j <= controls.Count(); ++j) row.Coefficients.push_back(controls.Get(j)->RowCoefficient());
        rows.push_back(row);
      }
  const auto flow = [](TRow& row) {
    return row.Type == KyOPFRowBranchMVA ? row.Branch->GetMVAFlowAtBus(row.Terminal, false)
                                         : row.Branch->GetMWFlowAtBusAnyStatus(row.Terminal, false);
  };
  int checked = 0;
  for (int j = 1; j <= controls.Count(); ++j) {
    auto* gen = dynamic_cast<TGen*>(controls.Get(j)->Element());
    ASSERT_NE(gen, nullptr);
    const float mw = gen->GetMW(false);
    constexpr float kDelta = 0.005F;
    std::vector<double> up, down;
    gen->SetMW(mw + kDelta);
    ASSERT_TRUE(solve());
    for (TRow& row : rows) up.push_back(flow(row));
    gen->SetMW(mw - kDelta);
    ASSERT_TRUE(solve());
    for (TRow& row : rows) down.push_back(flow(row));
    gen->SetMW(mw);
    ASSERT_TRUE(solve());
    const double delta = static_cast<double>(mw + kDelta) - static_cast<double>(mw - kDelta);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double expected = gen->GetBus()->GetBusType() == KyBusTypeSlack ? 0.0 : (up[r] - down[r]) / delta;
      EXPECT_NEAR(rows[r].Coefficients[static_cast<std::size_t>(j - 1)], expected, 1e-4)
          << rows[r].Branch->GetDescription(false) << " at bus " << rows[r].Terminal->GetBusNum()
          << (rows[r].Type == KyOPFRowBranchMVA ? " MVA" : " MW") << ", unit at bus " << gen->GetBus()->GetBusNum();
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 * 36);
  controls.RestoreAllGenBids();
}

// The methods on the nine-bus case with line 5-6 rated 40 MW: one outer loop takes exactly
// one LP step and still prices the buses; the dual method without a tableau to apply ends
// (with its power flow) instead of looping, and leaves the case without a tableau; without
// an overload it says so and still solves one power flow.
TEST_F(OPFScriptTest, SingleOuterLoopAndTheDualMethod) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1,
                                     "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [5, 6, \"1\", 40]);\n"
                                     "SolveSinglePrimalLPOuterLoop;")))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  EXPECT_EQ(ps.OPFSummary().Status, "Single Outer Loop Successful");
  EXPECT_EQ(KyOPFCaseState(ps).InnerSteps, 1);
  EXPECT_EQ(ps.GetLPTableauRowCount(), 2);
  for (const TBus* bus : ps.Buses()) EXPECT_TRUE(bus->HasMarginalCost()) << bus->GetBusNum();

  const test::TProgramCaptions captions;
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  // Back to the file's dispatch: the line is overloaded again.
  ps.GetGenByBusAndID(2, "1")->SetMW(1.63F);
  ps.GetGenByBusAndID(3, "1")->SetMW(0.85F);
  EXPECT_TRUE(SolveLPOPF(ps, KyOPFMethodDual, false, false));
  EXPECT_EQ(ps.OPFSummary().Status, "Successful Solution");
  EXPECT_EQ(KyOPFCaseState(ps).Tableau, nullptr);
  EXPECT_EQ(ps.GetLPTableauRowCount(), 0);
  EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  const auto logged = [&](const std::string& text) {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("beginning dual LP OPF"));
  EXPECT_FALSE(logged("no violations; dual LP OPF not run"));
  ps.GetBusByNumber(5)->FindBranch(ps.GetBusByNumber(6), "1")->SetRatingMVA(1, 0);
  log.lines.clear();
  EXPECT_TRUE(SolveLPOPF(ps, KyOPFMethodDualPrimal, false, false));
  EXPECT_TRUE(logged("no violations; dual LP OPF not run"));
  EXPECT_TRUE(logged("beginning primal LP to restore optimality"));
  SetKyLogSink(previous);
}

// The least LP OPF script of the script language's document on the 2000-bus public case:
// its RAW file brings no area records, so every area is scheduled at 0 MW and holding each
// area there from the initial power flow on fails, naming why; one super area over the areas
// solves. The log tells the passes' LP costs from the cost of the result.
TEST_F(OPFScriptTest, TheDocumentedLeastScriptOnTheTwoThousandBusCase) {
  const test::TProgramCaptions captions;
  const std::string start =
      "SetData(Gen, [GenAGCAble, GenCostModel, GenIOB], [\"YES\", \"Cubic\", 20], \"\");\nEnterMode(RUN);\n"
      "SolvePowerFlow;\n";
  struct TRow {
    const char* What;
    std::string Statements;
    bool Solves;
  };
  const TRow rows[] = {
      {"every area on OPF control", start + "SetData(Area, [BGAGC], [\"OPF\"], \"\");\nSolvePrimalLP;", false},
      {"one super area over the areas",
       start + "CreateData(SuperArea, [SAName, BGAGC, SALPOPFUseMargLoss], [\"All\", \"OPF\", \"YES\"]);\n"
               "SetData(Area, [SAName], [\"All\"], \"\");\n"
               "SolvePrimalLP;",
       true},
  };
  const std::string resultKey = "Cost of the result, on the units' cost curves: ";
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    ASSERT_TRUE(Open("mp_case_ACTIVSg2000")) << error_;
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    const bool ran = Run("SCRIPT\n{\n" + row.Statements + "\n}\n");
    SetKyLogSink(previous);
    TPowerSystem& ps = *GetPowerSystem();
    if (!row.Solves) {
      EXPECT_FALSE(ran);
      EXPECT_NE(error_.find("Initial Power Flow Did Not Converge"), std::string::npos) << error_;
      FreeModelAt(KyFullCaseSlot);
      continue;
    }
    ASSERT_TRUE(ran) << error_;
    std::vector<double> results;
    int passLines = 0;
    for (const std::string& line : log.lines) {
      if (const std::size_t at = line.find(resultKey); at != std::string::npos)
        results.push_back(std::stod(line.substr(at + resultKey.size())));
      if (line.find("LP cost function: ") != std::string::npos) {
        ++passLines;
        EXPECT_NE(line.find("(pass " + std::to_string(passLines) + ", on the LP's cost segments)"), std::string::npos)
            << line;
      }
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NEAR(results[0], ps.OPFSummary().CostFunction[1], 0.01);
    EXPECT_EQ(passLines, KyOPFCaseState(ps).OuterPasses);
    FreeModelAt(KyFullCaseSlot);
  }
}

// The entry's outcomes through the script: a method it does not know runs nothing and fails
// ("Unknown Error"); an initial power flow that does not solve is status 101; a script abort
// asked for during the run stops it with status 99 and fails the statement, which ends the
// script there.
TEST_F(OPFScriptTest, FailuresAreReportedAndAnAbortStopsTheScript) {
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  // The initialisation's power flow takes the initial rule for OPF areas and no angle check
  // for its duration only.
  std::string message;
  const int standAlone = TOPFOptions::getOPFAreaStandAlonePFControl();
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1,
                                     "SetData(OPF_Options, [OPFAreaStandAlonePFControl], [2]);\n"
                                     "InitializePrimalLP;")))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  EXPECT_EQ(ps.OPFSummary().Status, "LP OPF Initialized");
  EXPECT_EQ(TOPFOptions::getOPFAreaStandAlonePFControl(), 2);
  EXPECT_TRUE(ps.GetAngleCheck());
  TOPFOptions::setOPFAreaStandAlonePFControl(standAlone, message);

  struct TMethodRow {
    int Method;
    bool Succeeds;
  };
  for (const TMethodRow& row : {TMethodRow{3, false}, TMethodRow{5, false}, TMethodRow{-7, false},
                                TMethodRow{4, true}, TMethodRow{0, true}}) {
    SCOPED_TRACE(row.Method);
    EXPECT_EQ(SolveLPOPF(ps, row.Method, false, false), row.Succeeds);
    if (!row.Succeeds) {
      EXPECT_EQ(ps.OPFSummary().Status, "Error = Unknown Error");
      EXPECT_FALSE(KyOPFCaseState(ps).LastOPFValid);
    }
  }
  EXPECT_EQ(ps.OPFSummary().Status, "Successful Solution");  // the dual method's

  // A host that asks the script to abort at the first inner step.
  class TAbortScript : public IKyOPFProgress {
   public:
    void Pump() override { SetScriptAbortState(KyScriptAbortRequested); }
    bool CancelRequested() override { return false; }
  } abort;
  IKyOPFProgress* previous = SetOPFProgress(&abort);
  SetScriptRunMode(KyScriptRunInteractive);
  SetScriptAbortState(KyScriptRunning);
  const std::string marker = Path("after.txt");
  EXPECT_FALSE(Run("SCRIPT\n{\nSolvePrimalLP;\nWriteTextToFile(\"" + marker + "\", \"ran\");\n}\n"));
  SetOPFProgress(previous);
  EXPECT_EQ(KyOPFCaseState(ps).Status, KyOPFStatusAborted);
  EXPECT_EQ(ps.OPFSummary().Status, "Error = LP Solution Aborted by User");
  EXPECT_FALSE(fs::exists(marker));
  for (TGen* g : ps.Gens()) EXPECT_EQ(g->GetCostModel(), KyGenCostCubic);
  SetScriptRunMode(KyScriptRunNone);
  SetScriptAbortState(KyScriptIdle);

  // A case whose power flow cannot solve: every unit out, the load left.
  for (TGen* g : ps.Gens()) g->SetStatus(0);
  EXPECT_FALSE(Run("SCRIPT\n{\nSolvePrimalLP;\n}\n"));
  EXPECT_EQ(KyOPFCaseState(ps).Status, KyOPFStatusInitialPowerFlowFailed);
  EXPECT_EQ(ps.OPFSummary().Status, "Error = Initial Power Flow Did Not Converge");
  EXPECT_NE(error_.find("Initial Power Flow Did Not Converge"), std::string::npos) << error_;
}


using test::kRingLines;
using test::PostContingencyFlows;
using test::TRingLine;

// The contingency of every ring line, and the option of more outer loops.
std::string RingContingencies() {
  std::ostringstream s;
  s << "DATA (Contingency, [CTGLabel])\n{\n";
  for (const TRingLine& r : kRingLines)
    s << "\"L" << r.From << "_" << r.To << "\"\n  <SUBDATA CTGElement>\n    \"BRANCH " << r.From << " " << r.To
      << " 1 OPEN\"\n  </SUBDATA>\n";
  s << "}\n";
  return s.str();
}

// The AC security-constrained OPF of the ring with line 7-8 rated 105 MW: within its pass limit it
// ends solved; when the passes run out while the controls still move (a limit of one pass) the
// loop says where it stopped and the run fails with the pass limit's error, not a success.
TEST_F(OPFScriptTest, TheACSecurityConstrainedLoopThatRunsOutOfPassesFails) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n"
                             "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [3]);\n";
  struct TRow {
    int MaxPasses;
    bool Solves;
  };
  for (const TRow row : {TRow{KyOPFMaxACPasses, true}, TRow{1, false}}) {
    SCOPED_TRACE("at most " + std::to_string(row.MaxPasses) + " passes");
    ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating, false))) << error_;
    TPowerSystem& ps = *GetPowerSystem();
    KyOPFCaseState(ps).MaxACPasses = row.MaxPasses;
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    const bool ran = RunFullSCOPF(ps, nullptr, 0, false, true, true, false);
    SetKyLogSink(previous);
    const auto stop = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
      return line.find("SCOPF AC outer loop stopped at its limit of 1 passes") != std::string::npos;
    });
    if (row.Solves) {
      EXPECT_TRUE(ran);
      EXPECT_EQ(KyOPFCaseState(ps).Status, 0);
      EXPECT_EQ(ps.OPFSummary().Status, "Successful Solution");
      EXPECT_EQ(stop, log.lines.end());
    } else {
      EXPECT_EQ(KyOPFCaseState(ps).Status, KyOPFStatusPassLimit);
      EXPECT_EQ(KyOPFCaseState(ps).SCOPF.State, 7);
      EXPECT_NE(ps.OPFSummary().Status.find("AC Outer Loop Reached Maximum Number of Passes"), std::string::npos)
          << ps.OPFSummary().Status;
      EXPECT_NE(stop, log.lines.end());
    }
    FreeModelAt(KyFullCaseSlot);
  }
}

// A post-contingency limit the plain OPF leaves violated: line 8-9 rated 110 MW, above its
// flow before any outage but below its flow after the outage of 7-8 or 5-6. The
// security-constrained OPF (base case by the power flow, three outer loops) holds every ring
// line within its rating after every ring outage, at a higher cost, keeps the binding
// post-contingency rows in the must-include list and prices the buses with them.
TEST_F(OPFScriptTest, TheSecurityConstrainedOPFHoldsThePostContingencyLimits) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n";
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePrimalLP;"))) << error_;
  TPowerSystem* ps = GetPowerSystem();
  const double plainCost = Cost(*ps, units);
  TTRLine* watched = ps->GetBusByNumber(7)->FindBranch(ps->GetBusByNumber(8), "1");
  EXPECT_LT(std::abs(watched->GetMWFlowAtBusAnyStatus(ps->GetBusByNumber(7), true)) * GetSBase(), 100);
  EXPECT_GT(test::WorstExcess(*ps), 15);
  FreeModelAt(KyFullCaseSlot);

  ASSERT_TRUE(Run("mp_case9", RingContingencies() +
                                  Script("mp_case9", units, 1,
                                         rating + "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [3]);\n"
                                                  "SolveFullSCOPF(POWERFLOW);")))
      << error_;
  ps = GetPowerSystem();
  const TKyOPFCaseState& state = KyOPFCaseState(*ps);
  EXPECT_EQ(state.Status, 0);
  EXPECT_EQ(state.SCOPF.State, 6);
  EXPECT_EQ(ps->OPFSummary().Status, "Successful Solution");
  EXPECT_LE(test::WorstExcess(*ps), 0.01);
  const double cost = Cost(*ps, units);
  EXPECT_GT(cost, plainCost + 1);
  EXPECT_NEAR(ps->OPFSummary().CostFunction[1], cost, 0.01);
  // The quadratic program with the post-contingency limit (shift factors of 7-8 with 8-9
  // open): the run's cost lies within the segment bound above its optimum.
  {
    TBus* seven = ps->GetBusByNumber(7);
    const TTRLine* opened = ps->GetBusByNumber(8)->FindBranch(ps->GetBusByNumber(9), "1");
    const std::vector<double> s = test::DenseShiftFactors(
        *ps, *seven->FindBranch(ps->GetBusByNumber(8), "1"), *seven, opened);
    const TLimitedDispatch qp = SolveLimitedDispatch(*ps, units, s, 105);
    ASSERT_EQ(qp.X.size(), units.size());
    const double qpCost = qp.Cost, bound = qp.Bound;
    EXPECT_GE(cost, qpCost - 0.01);
    EXPECT_LE(cost, qpCost + bound);
  }
  // The binding row: 7-8 after the outage of 8-9.
  watched = ps->GetBusByNumber(7)->FindBranch(ps->GetBusByNumber(8), "1");
  int direction = 0;
  auto& mustInclude = const_cast<TSCOPFMustIncludeList&>(state.MustInclude);
  EXPECT_GE(mustInclude.Count(), 1);
  EXPECT_TRUE(mustInclude.IsMustInclude("L8_9", watched, direction));
  // The direction of 7-8's flow (from bus 7) after the outage of 8-9.
  EXPECT_EQ(direction, PostContingencyFlows(*ps)[4][3] < 0 ? -1 : 1);
  // The row's price separates the bus prices (congestion) at the buses it divides.
  double spread = 0;
  for (const TBus* bus : ps->Buses()) spread = std::max(spread, std::abs(static_cast<double>(bus->GetMWMCCongestion())));
  EXPECT_GT(spread, 0.1);
  // "Save As Aux": the settings, the contingencies, the OPF options and the candidates, in
  // that order.
  RegisterSCOPFObjectTypes();
  std::string error;
  ASSERT_TRUE(WriteSCOPFAuxFile(*ps, Path("scopf.aux"), TSCOPFAuxChoices{}, error)) << error;
  std::ifstream in(Path("scopf.aux"));
  std::stringstream text;
  text << in.rdbuf();
  std::size_t at = 0;
  for (const char* part : {"DATA (Limit_Monitoring_Options", "DATA (Tes_Solution_Options", "DATA (Ctg_Options",
                           "DATA (Contingency", "THE FOLLOWING ARE THE SCOPF OPTIONS.", "DATA (OPF_Options",
                           "DATA (KyLPOPFCTGViol", "\"L8_9\"", "DATA (LPVariable", "DATA (KyLPTabRow"}) {
    const std::size_t next = text.str().find(part, at);
    ASSERT_NE(next, std::string::npos) << part;
    at = next;
  }
  // Every LP variable carries its cost segments: cost, minimum, maximum, artificial.
  {
    const std::string& all = text.str();
    const std::size_t from = all.find("DATA (LPVariable"), to = all.find("DATA (KyLPTabRow");
    const TLPVariables& variables = *state.Tableau->Variables();
    std::size_t block = all.find("<SUBDATA LPVariableCostSegment>", from);
    for (int i = 1; i <= variables.Count(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_LT(block, to);
      std::istringstream lines(all.substr(block, all.find("</SUBDATA>", block) - block));
      std::string line;
      std::getline(lines, line);
      const TLPVariable& v = *variables.Get(i);
      int k = 0;
      for (; std::getline(lines, line) && line.find_first_not_of(' ') != std::string::npos; ++k) {
        ASSERT_LT(k, v.SegmentCount()) << line;
        const TLPVariableCostSegment& s = *v.GetSegment(k);
        std::istringstream fields(line);
        double slope = 0, minimum = 0, maximum = 0;
        std::string artificial;
        fields >> slope >> minimum >> maximum >> artificial;
        EXPECT_NEAR(slope, s.Cost(), 1e-4) << line;
        EXPECT_NEAR(minimum, s.Minimum(), 1e-4) << line;
        EXPECT_NEAR(maximum, s.Maximum(), 1e-4) << line;
        EXPECT_EQ(artificial, s.Artificial() ? "YES" : "NO") << line;
      }
      EXPECT_EQ(k, v.SegmentCount());
      block = all.find("<SUBDATA LPVariableCostSegment>", block + 1);
    }
    EXPECT_GT(block, to);
  }
  // No contingency names an interface or injection group: neither section is written.
  EXPECT_EQ(text.str().find("DATA (Interface"), std::string::npos);
  EXPECT_EQ(text.str().find("DATA (InjectionGroup"), std::string::npos);
  const std::size_t candidates = state.SCOPF.Candidates.size();
  // What each candidate shows in the fields of its values and results.
  const auto shown = [](TPowerSystem& on) {
    std::vector<std::string> out;
    for (const auto& v : KyOPFCaseState(on).SCOPF.Candidates) {
      std::string fieldTexts = v->ContingencyName;
      for (const char* name : {"LimViolValue", "LPOPFCTGViolNewValue", "LimViolScaledLimit", "LPOPFCTGViolError"})
        fieldTexts += " " + std::string(name) + "=" + v->SGGetField(*FindFieldTypeByVariableName(name), 0, 0, 4);
      out.push_back(fieldTexts);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> written = shown(*ps);
  FreeModelAt(KyFullCaseSlot);

  // "Load Aux" into the case without contingencies: the contingencies, their results and the
  // candidates come back, none in a row of the new tableau. A malformed file changes nothing.
  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1, rating + "SolvePowerFlow;"))) << error_;
  ps = GetPowerSystem();
  const std::string bad = Path("bad.aux");
  std::ofstream(bad) << "DATA (Contingency, [CTGLabel])\n{\n\"Only\"\n";
  EXPECT_FALSE(LoadSCOPFAuxFile(*ps, bad, nullptr, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(!ps->HasCTGSet() || ps->CTGSet().Records().empty());
  EXPECT_FALSE(LoadSCOPFAuxFile(*ps, Path("missing.aux"), nullptr, error));
  log_.lines.clear();
  std::vector<int> models;
  for (const TGen* g : ps->Gens()) models.push_back(g->GetCostModel());
  ASSERT_TRUE(LoadSCOPFAuxFile(*ps, Path("scopf.aux"), &log_, error)) << error;
  // The units keep their own cost curves (the new tableau's controls take temporary ones).
  for (std::size_t k = 0; k < ps->Gens().size(); ++k) EXPECT_EQ(ps->Gens()[k]->GetCostModel(), models[k]) << k;
  EXPECT_EQ(ps->CTGSet().Records().size(), 6U);
  const TKySCOPFRunRecord& loaded = KyOPFCaseState(*ps).SCOPF;
  EXPECT_EQ(loaded.Candidates.size(), candidates);
  // Each candidate reads back as it was written, its limit included (the contingency of 4-5
  // holds no violation of it after the run), and no value of the file is passed over.
  EXPECT_EQ(shown(*ps), written);
  for (const std::string& line : log_.lines) EXPECT_EQ(line.find("KyLPOPFCTGViol"), std::string::npos) << line;
  ASSERT_NE(KyOPFCaseState(*ps).Tableau, nullptr);
  for (const auto& v : loaded.Candidates) {
    EXPECT_NE(v->Contingency, nullptr);
    EXPECT_LE(v->RowNumber, KyOPFCaseState(*ps).Tableau->RowCount());
  }
  FreeModelAt(KyFullCaseSlot);
}

// The candidates of a contingency step as text (contingency, element, value in MW).
std::vector<std::string> CandidateTexts(TPowerSystem& ps) {
  std::vector<std::string> out;
  for (const auto& v : KyOPFCaseState(ps).SCOPF.Candidates)
    out.push_back(v->ContingencyName + " | " + (v->Element ? v->Element->GetDescription(1, false) : "") + " | " +
                  FormatRealWithDecimalsDot(0, 4, v->OriginalValue * GetSBase()));
  return out;
}

// The security-constrained OPF step by step, as the form's old page and scripts drive it (7-8
// rated 105 MW, the ring outages): a pass needs a tableau; the contingency step finds the
// candidates, on the parallel set the same as on the calling thread; paused after its first
// contingency it goes on where it stopped and ends with the same candidates; a pass over them
// holds the post-contingency limit; a candidate's bus sensitivities are the shift factors of
// its branch with the contingency's branch open.
TEST_F(OPFScriptTest, TheSecurityConstrainedOPFStepByStep) {
  RegisterContingencyEngine();
  const test::TProgramCaptions captions;
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n";
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePowerFlow;"))) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  std::string error;
  EXPECT_FALSE(SCOPFSolveWithExistingViolations(ps, nullptr, true, error));
  EXPECT_EQ(error, "You must run the SCOPF initialization first.");

  SCOPFDoInitialization(ps, nullptr, 1);
  EXPECT_EQ(state.SCOPF.State, 1);
  EXPECT_TRUE(SCOPFRunContingencyStep(ps, nullptr, false));
  EXPECT_EQ(state.SCOPF.OuterLoop, 0);
  EXPECT_EQ(state.SCOPF.State, 4);
  const std::vector<std::string> serial = CandidateTexts(ps);
  ASSERT_FALSE(serial.empty());

  // The parallel step: the same candidates.
  state.SCOPF.Candidates.clear();
  SCOPFRunContingencyStep(ps, nullptr, true);
  EXPECT_EQ(state.SCOPF.State, 4);
  EXPECT_EQ(CandidateTexts(ps), serial);

  // Paused after the first contingency, then continued; the step's lines go to the host's list
  // and not to the message log.
  struct TPausingHost : IKySCOPFHost {
    int Asked = 0;
    test::TRecordingLog Lines;
    int PendingContingencyRequest() override { return ++Asked == 1 ? KySCOPFRequestPause : 0; }
    IKyLogSink* ContingencyLog() override { return &Lines; }
  } host;
  test::TRecordingLog messageLog;
  IKyLogSink* previousLog = SetKyLogSink(&messageLog);
  state.SCOPF.Candidates.clear();
  SCOPFRunContingencyStep(ps, &host, false);
  SetKyLogSink(previousLog);
  EXPECT_TRUE(std::any_of(host.Lines.lines.begin(), host.Lines.lines.end(),
                          [](const std::string& l) { return l.find("L4_5") != std::string::npos; }));
  EXPECT_TRUE(std::none_of(messageLog.lines.begin(), messageLog.lines.end(),
                           [](const std::string& l) { return l.find("L4_5") != std::string::npos; }));
  EXPECT_EQ(state.SCOPF.State, 3);
  EXPECT_EQ(ps.CTGSet().GetVisitedCount(), 1);
  EXPECT_TRUE(SCOPFPauseOrContinue(ps, &host, false) == false);
  EXPECT_EQ(state.SCOPF.State, 4);
  EXPECT_EQ(CandidateTexts(ps), serial);
  EXPECT_FALSE(SCOPFPauseOrContinue(ps, &host, false));  // nothing to pause or continue

  // The candidate of 7-8 after the outage of 8-9: its bus sensitivities.
  TBus* seven = ps.GetBusByNumber(7);
  const TTRLine* watched = seven->FindBranch(ps.GetBusByNumber(8), "1");
  const TTRLine* opened = ps.GetBusByNumber(8)->FindBranch(ps.GetBusByNumber(9), "1");
  int index = -1;
  for (std::size_t k = 0; k < state.SCOPF.Candidates.size(); ++k)
    if (state.SCOPF.Candidates[k]->Element == watched && state.SCOPF.Candidates[k]->ContingencyName == "L8_9")
      index = static_cast<int>(k);
  ASSERT_GE(index, 0);
  InitializeSCOPFTableau(ps, nullptr, true);
  std::vector<double> controls, busP, busQ;
  ASSERT_TRUE(KySCOPFViolationSensitivities(ps, index, controls, busP, busQ));
  EXPECT_TRUE(busQ.empty());
  ASSERT_EQ(static_cast<int>(busP.size()), ps.BusDataKeys().Count());
  const std::vector<double> s = test::DenseShiftFactors(ps, *watched, *seven, opened);
  double sign = 0;
  for (int k = 0; k < ps.BusDataKeys().Count(); ++k) {
    const double expected = s[static_cast<std::size_t>(ps.BusDataKeys().GetKey(k)->GetBus()->GetTableIndex() - 1)];
    if (sign == 0 && std::abs(expected) > 0.05) sign = busP[static_cast<std::size_t>(k)] / expected > 0 ? 1 : -1;
    EXPECT_NEAR(busP[static_cast<std::size_t>(k)], sign * expected, 1e-9) << k;
  }
  EXPECT_NE(sign, 0);
  EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](double c) { return std::abs(c) > 0.01; }));
  // A pass over the present candidates holds the post-contingency limit.
  ASSERT_TRUE(SCOPFSolveWithExistingViolations(ps, nullptr, true, error)) << error;
  EXPECT_EQ(state.SCOPF.State, 6);
  const auto flows = PostContingencyFlows(ps);
  EXPECT_LE(std::abs(flows[4][3]), 105.01);

  // The grids over the tableau the pass left: every variable, the basic ones (one per row),
  // the rows with the basis matrix (one column per row) or the full tableau (one per
  // variable), the buses with one price column per row headed by the row.
  const TKyLPOPFTableau& tableau = *state.Tableau;
  TLPVariableGrid all(&ps, false), basic(&ps, true);
  TPSLPConstraintGrid rows(&ps, false);
  TKyOPFBusPriceGrid prices(&ps, false), controlsGrid(&ps, true);
  TKyLPOPFCTGViolGrid candidates(&ps);
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{&all, &basic, &rows, &prices, &controlsGrid, &candidates}) {
    grid->AfterConstruction();
    grid->RefreshData();
  }
  EXPECT_EQ(all.RecordCount(), tableau.VariableCount());
  EXPECT_EQ(basic.RecordCount(), tableau.RowCount());
  EXPECT_EQ(rows.RecordCount(), tableau.RowCount());
  EXPECT_EQ(rows.MatrixColCount(), tableau.RowCount());
  EXPECT_EQ(candidates.RecordCount(), static_cast<int>(state.SCOPF.Candidates.size()));
  rows.SetCurrentCell(1, 1);
  rows.PrepareLocalMenu();
  EXPECT_EQ(rows.MenuItem("KYS_PMI_ToggleTableau")->Caption, u"Show Full Tableau");
  rows.ToggleTableau();
  EXPECT_EQ(rows.MatrixColCount(), tableau.VariableCount());
  rows.PrepareLocalMenu();
  EXPECT_EQ(rows.MenuItem("KYS_PMI_ToggleTableau")->Caption, u"Show Basis Matrix");
  prices.Prepare();
  controlsGrid.Prepare();
  EXPECT_EQ(prices.RecordCount(), ps.BusCount());
  EXPECT_EQ(prices.RowColumnCount(), tableau.RowCount());
  EXPECT_EQ(controlsGrid.RowColumnCount(), tableau.RowCount());
  const int first = prices.FindColumn(*FindFieldTypeByVariableName("BusMCMWValue"), 1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(WideToUTF8(prices.GetColHeader(first)), tableau.GetRow(1)->GetName());
  FreeModelAt(KyFullCaseSlot);
}

// "Save As Aux" writes the interfaces the contingencies name and the injection groups those
// name (and only those) first, when chosen.
TEST_F(OPFScriptTest, SaveAsAuxWritesTheDefinitionsTheContingenciesName) {
  RegisterAllOptionClasses();
  const std::string data =
      "DATA (InjectionGroup, [InjGrpName], CREATE)\n{\n\"Units\"\n\"Unused\"\n}\n"
      "DATA (Interface, [FGName IntNum IntMonDir FGLimA FGLimA:1 FGLimA:2], CREATE)\n{\n"
      "\"Ring\" 1 \"FROM -> TO\" 0 0 0\n   <SUBDATA InterfaceElement>\n     \"BRANCH 4 5 1\"\n"
      "     \"INJECTIONGROUP 'Units'\"\n   </SUBDATA>\n\"Other\" 2 \"FROM -> TO\" 0 0 0\n"
      "   <SUBDATA InterfaceElement>\n"
      "     \"BRANCH 5 6 1\"\n   </SUBDATA>\n}\n"
      "DATA (Contingency, [CTGLabel])\n{\n\"RingOut\"\n  <SUBDATA CTGElement>\n    \"INTERFACE 'Ring' OPEN\"\n"
      "  </SUBDATA>\n}\n";
  ASSERT_TRUE(Run("mp_case9", data)) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  const TSCOPFAuxReferences refs = SCOPFAuxReferences(ps);
  ASSERT_EQ(refs.Interfaces.size(), 1U);
  EXPECT_EQ(refs.Interfaces[0]->GetName(), "Ring");
  ASSERT_EQ(refs.InjectionGroups.size(), 1U);
  const TSCOPFAuxOffer offer = SCOPFAuxOffer(ps);
  EXPECT_TRUE(offer.OfferInterfaces && offer.OfferInjectionGroups);
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen);
    TSCOPFAuxChoices choices = offer.Choices;
    choices.Interfaces = choices.InjectionGroups = chosen;
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(WriteSCOPFAux(ps, out, choices, error)) << error;
    const std::string text = out.str();
    const std::size_t groups = text.find("DATA (InjectionGroup"), faces = text.find("DATA (Interface");
    const std::size_t monitoring = text.find("DATA (Limit_Monitoring_Options");
    if (!chosen) {
      EXPECT_EQ(groups, std::string::npos);
      EXPECT_EQ(faces, std::string::npos);
      continue;
    }
    ASSERT_NE(groups, std::string::npos);
    EXPECT_LT(groups, faces);
    EXPECT_LT(faces, monitoring);
    EXPECT_NE(text.find("\"Units\""), std::string::npos);
    EXPECT_EQ(text.find("\"Unused\""), std::string::npos);
    EXPECT_EQ(text.find("\"Other\""), std::string::npos);
  }
  FreeModelAt(KyFullCaseSlot);
}

// The outer loops of the security-constrained OPF as a table (7-8 rated 105 MW, the ring
// outages): the contingency steps and passes each limit allows and whether the
// post-contingency limit holds; then its refusals: reserves switched off for the run, a missing
// post-contingency file (500), a base case that does not solve, a bad argument.
TEST_F(OPFScriptTest, TheSecurityConstrainedOPFsOuterLoopsAndRefusals) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n";
  // Counts what the driver tells.
  struct THost : IKySCOPFHost {
    int Steps = 0, Passes = 0, Candidates = 0;
    void Notify(TKySCOPFEvent e) override {
      Steps += e == TKySCOPFEvent::ContingencyStepDone;
      Passes += e == TKySCOPFEvent::PassStarting;
      Candidates += e == TKySCOPFEvent::CandidateAdded;
    }
  };
  const auto ratingExcess = [](TPowerSystem& ps) {
    const auto flows = PostContingencyFlows(ps);
    double worst = -1e9;
    for (std::size_t k = 0; k < flows.size(); ++k)
      worst = std::max(worst, std::abs(flows[k][3]) - (k == 3 ? 1e9 : 105.0));  // 7-8, not its own outage
    return worst;
  };
  struct TRow {
    int MaxOuter;
    int Steps, Passes;
    bool Holds;
  };
  // No pass: the finish runs on the initialised tableau. One loop: one step and one pass. More:
  // a second step that finds nothing new ends the loops.
  const TRow rows[] = {{0, 1, 0, false}, {1, 1, 1, true}, {3, 2, 1, true}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.MaxOuter);
    ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating))) << error_;
    TPowerSystem& ps = *GetPowerSystem();
    std::string m;
    TOPFOptions::setSCOPFMaxOuterLoopItr(row.MaxOuter, m);
    THost host;
    EXPECT_TRUE(RunFullSCOPF(ps, &host, 0, false, true, true, false));
    EXPECT_EQ(host.Steps, row.Steps);
    EXPECT_EQ(host.Passes, row.Passes);
    EXPECT_EQ(ratingExcess(ps) <= 0.01, row.Holds) << ratingExcess(ps);
    EXPECT_EQ(host.Candidates, row.Passes);
    EXPECT_EQ(KyOPFCaseState(ps).SCOPF.State, 6);
    EXPECT_GE(KyOPFCaseState(ps).SCOPF.EndTime, KyOPFCaseState(ps).SCOPF.StartTime);
    EXPECT_GT(KyOPFCaseState(ps).SCOPF.StartTime, 0);
    FreeModelAt(KyFullCaseSlot);
  }

  // Reserves are switched off for the run, with a log line, and the option is given back after.
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating))) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  const test::TProgramCaptions captions;
  test::TRecordingLog messages;
  IKyLogSink* previous = SetKyLogSink(&messages);
  TOPFOptions::setOPFIncludeReserveRequirements(true);
  EXPECT_TRUE(RunFullSCOPF(ps, nullptr, 1, false, true, true, false));
  EXPECT_TRUE(TOPFOptions::getOPFIncludeReserveRequirements());
  TOPFOptions::setOPFIncludeReserveRequirements(false);
  EXPECT_TRUE(std::any_of(messages.lines.begin(), messages.lines.end(), [](const std::string& l) {
    return l.find("reserve requirements was switched off") != std::string::npos;
  }));
  // A contingency's post-contingency file that is not there: 500, nothing solved.
  ps.CTGSet().GetContingencyList().front()->CtgFileName = Path("missing.aux");
  EXPECT_FALSE(RunFullSCOPF(ps, nullptr, 0, false, true, true, false));
  EXPECT_EQ(KyOPFCaseState(ps).Status, KySCOPFStatusContingenciesRefused);
  EXPECT_EQ(KyOPFCaseState(ps).SCOPF.State, 7);
  ps.CTGSet().GetContingencyList().front()->CtgFileName.clear();
  SetKyLogSink(previous);
  // The contingency step's base case does not solve (the ring's reactances made huge once the
  // run's own base case solved: DC angles beyond their limit): a failed power flow, not the
  // user's abort, serial or parallel.
  struct TRingHost : IKySCOPFHost {
    TPowerSystem* Case = nullptr;
    double X = 0;
    void Notify(TKySCOPFEvent e) override {
      if (e != TKySCOPFEvent::FirstContingencyStep) return;
      for (const TRingLine& r : kRingLines) Case->GetBusByNumber(r.From)->FindBranch(Case->GetBusByNumber(r.To), "1")->SetX(X);
    }
  } ring;
  ring.Case = &ps;
  const double x = ps.GetBusByNumber(4)->FindBranch(ps.GetBusByNumber(5), "1")->GetX();
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel);
    ring.X = 1000;
    EXPECT_FALSE(RunFullSCOPF(ps, &ring, 0, parallel, true, true, false));
    EXPECT_EQ(KyOPFCaseState(ps).Status, KySCOPFStatusFinalPowerFlowFailed);
    ring.X = x;
    ring.Notify(TKySCOPFEvent::FirstContingencyStep);
  }
  // A base case that does not solve (every unit out) and a method the command does not know.
  for (TGen* g : ps.Gens()) g->SetStatus(0);
  EXPECT_FALSE(Run("SCRIPT\n{\nSolveFullSCOPF(POWERFLOW);\n}\n"));
  EXPECT_EQ(KyOPFCaseState(ps).Status, KyOPFStatusInitialPowerFlowFailed);
  EXPECT_NE(error_.find("Initial Power Flow Did Not Converge"), std::string::npos) << error_;
  EXPECT_FALSE(Run("SCRIPT\n{\nSolveFullSCOPF(SOMETIMES);\n}\n"));
  EXPECT_NE(error_.find("POWERFLOW or OPF"), std::string::npos) << error_;
}

// In AC the post-contingency rows keep their DC coefficients and are estimated again from the
// AC flows after each power flow; the contingency steps take the AC solutions. Line 7-8 rated
// 105 MVA: after the run, an AC power flow with 8-9 open loads 7-8 within its rating (0.5 MVA),
// where the plain OPF's dispatch overloads it.
// A host that asks the run to stop ends it in a pass once the user confirms, in DC and in AC:
// state 7, OPF status 98 and its text in the summary; a user who answers No lets it finish.
TEST_F(OPFScriptTest, AnAbortThroughTheHostEndsTheRunWithItsError) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  struct THost : IKySCOPFHost {
    void Notify(TKySCOPFEvent event) override { events.push_back(event); }
    bool AbortRequested() override {
      ++asked;
      return true;
    }
    std::vector<TKySCOPFEvent> events;
    int asked = 0;
  };
  struct TRow {
    bool DC;
    const char* Rating;
  };
  for (const TRow row : {TRow{true, "[5, 6, \"1\", 90]"}, TRow{false, "[7, 8, \"1\", 105]"}}) {
    SCOPED_TRACE(row.DC);
    const std::string rating = std::string("SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], ") + row.Rating +
                               ");\nSetData(OPF_Options, [SCOPFMaxOuterLoopItr], [3]);\n";
    ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating, row.DC))) << error_;
    TPowerSystem& ps = *GetPowerSystem();
    THost host;
    test::TQueuedAnswerSink sink;
    sink.answers = {KyResultYes};
    IKyMessageSink* previous = SetKyMessageSink(&sink);
    const bool ok = RunFullSCOPF(ps, &host, 0, false, true, false, false);
    SetKyMessageSink(previous);
    EXPECT_FALSE(ok);
    ASSERT_EQ(sink.boxes.size(), 1U);
    const TKyOPFCaseState& state = KyOPFCaseState(ps);
    EXPECT_EQ(state.Status, KyOPFStatusAbortedSCOPF);
    EXPECT_EQ(state.SCOPF.State, 7);
    EXPECT_EQ(ps.OPFSummary().Status, "Error = " + KyOPFErrorText(KyOPFStatusAbortedSCOPF));
    EXPECT_GE(host.asked, 1);
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), TKySCOPFEvent::PassStarting), host.events.end());
    // Asked again and answered No: the run goes on to its end.
    THost again;
    test::TQueuedAnswerSink no;
    no.answers.assign(1000, KyResultNo);
    previous = SetKyMessageSink(&no);
    EXPECT_TRUE(RunFullSCOPF(ps, &again, 0, false, true, false, false));
    SetKyMessageSink(previous);
    EXPECT_FALSE(no.boxes.empty());
    EXPECT_EQ(KyOPFCaseState(ps).SCOPF.State, 6);
    FreeModelAt(KyFullCaseSlot);
  }
}

TEST_F(OPFScriptTest, TheSecurityConstrainedOPFInAC) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n";
  const auto postContingencyMVA = [](TPowerSystem& ps) {
    TTRLine* opened = ps.GetBusByNumber(8)->FindBranch(ps.GetBusByNumber(9), "1");
    TTRLine* watched = ps.GetBusByNumber(7)->FindBranch(ps.GetBusByNumber(8), "1");
    TSystemState before(ps, true);
    before.Capture(false, false);
    opened->ChangeLineStatus(ps.GetYBus(), true, 0, false);
    bool changed = false;
    SolvePowerFlow(0, ps, changed, true, KyCallerOPF, false, false, -1);
    EXPECT_EQ(ps.GetSolutionStatus(), 0);
    const double mva = std::max(watched->GetMVAFlowAtBus(ps.GetBusByNumber(7), false),
                                watched->GetMVAFlowAtBus(ps.GetBusByNumber(8), false)) * GetSBase();
    opened->ChangeLineStatus(ps.GetYBus(), true, 1, false);
    before.Restore(false, true, false);
    SolvePowerFlow(0, ps, changed, true, KyCallerOPF, false, false, -1);
    return mva;
  };
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePrimalLP;", false)))
      << error_;
  const double plainCost = Cost(*GetPowerSystem(), units);
  EXPECT_GT(postContingencyMVA(*GetPowerSystem()), 115);
  FreeModelAt(KyFullCaseSlot);
  ASSERT_TRUE(Run("mp_case9", RingContingencies() +
                                  Script("mp_case9", units, 1,
                                         rating + "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [3]);\n"
                                                  "SolveFullSCOPF(POWERFLOW);",
                                         false)))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  EXPECT_EQ(KyOPFCaseState(ps).Status, 0);
  EXPECT_LE(postContingencyMVA(ps), 105.5);
  EXPECT_GT(Cost(ps, units), plainCost + 1);
  // The rows took the sensitivities the contingency runs stored.
  const auto& candidates = KyOPFCaseState(ps).SCOPF.Candidates;
  EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                          [](const auto& v) { return v->InTableau && v->StoredSenseRow; }));
}

// A contingency that splits the system (the unit at bus 2 loses its transformer 2-8) leaves
// violations whose rows cannot be made (no outage factors across the split): such a candidate
// is passed over from then on instead of being chosen as the worst again at every step until
// the step limit ends the run.
TEST_F(OPFScriptTest, ACandidateWithoutARowIsPassedOver) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string contingencies = RingContingencies() +
                                    "DATA (Contingency, [CTGLabel])\n{\n\"T2_8\"\n  <SUBDATA CTGElement>\n"
                                    "    \"BRANCH 2 8 1 OPEN\"\n  </SUBDATA>\n}\n";
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n"
                             "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [4, 5, \"1\", 60]);\n";
  ASSERT_TRUE(Run("mp_case9", contingencies +
                                  Script("mp_case9", units, 1,
                                         rating + "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [2]);\n"
                                                  "SolveFullSCOPF(POWERFLOW);")))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  const TKyOPFCaseState& state = KyOPFCaseState(ps);
  EXPECT_EQ(state.Status, 0);
  EXPECT_LT(state.InnerSteps, 100);
  int split = 0;
  for (const auto& v : state.SCOPF.Candidates)
    if (v->ContingencyName == "T2_8") {
      ++split;
      EXPECT_TRUE(v->NoRow);
      EXPECT_EQ(v->RowNumber, 0);
    }
  EXPECT_GE(split, 1);
}

// The contingency steps on the parallel contingency set (a second worker on a private copy)
// give the run the candidates, rows and dispatch of the serial steps, in DC and in AC (whose
// rows take the sensitivities the workers stored).
TEST_F(OPFScriptTest, TheParallelContingencyStepGivesTheSerialRun) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n"
                             "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [3]);\n";
  for (const bool dc : {true, false}) {
    struct TOutcome {
      int Status = -1;
      double Cost = 0;
      std::size_t Candidates = 0;
      int Rows = 0;
      int StoredRows = 0;
    } outcomes[2];
    for (const bool parallel : {false, true}) {
      ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating, dc))) << error_;
      TPowerSystem& ps = *GetPowerSystem();
      RunFullSCOPF(ps, nullptr, 0, parallel, true, true, false);
      const TKyOPFCaseState& state = KyOPFCaseState(ps);
      TOutcome& o = outcomes[parallel ? 1 : 0];
      o.Status = state.Status;
      o.Cost = Cost(ps, units);
      o.Candidates = state.SCOPF.Candidates.size();
      for (const auto& v : state.SCOPF.Candidates) {
        o.Rows += v->RowNumber > 0 ? 1 : 0;
        o.StoredRows += v->StoredSenseRow ? 1 : 0;
      }
      FreeModelAt(KyFullCaseSlot);
    }
    EXPECT_EQ(outcomes[0].Status, 0) << dc;
    EXPECT_EQ(outcomes[1].Status, 0) << dc;
    EXPECT_NEAR(outcomes[1].Cost, outcomes[0].Cost, 0.01) << dc;
    EXPECT_EQ(outcomes[1].Candidates, outcomes[0].Candidates) << dc;
    EXPECT_EQ(outcomes[1].Rows, outcomes[0].Rows) << dc;
    EXPECT_EQ(outcomes[1].StoredRows, outcomes[0].StoredRows) << dc;
    EXPECT_GE(outcomes[0].Rows, 1) << dc;
    EXPECT_EQ(outcomes[0].StoredRows > 0, !dc);
  }
}

// Line 5-6 rated 90 MW, the six ring outages, five outer loops allowed, by script in DC. The
// plain OPF costs 5216.03 $/h and leaves a post-contingency overload; the security-constrained
// OPF ends solved at the optimum of the quadratic program with every branch's limit under
// every outage (outage shift factors of the case read), within the segment bound. Its one
// binding row, 5-6 after the outage of 8-9, is priced and kept on the must-include list; each
// outage re-applied by a plain DC power flow loads every ring line within its rating; the
// parallel contingency set gives the same rows and cost.
// A fast-start unit that the secure dispatch needs below its minimum (the other units held at
// their secure dispatch) is rounded, committed at its minimum as it reaches the turn-on share,
// and that buys the run one more pass; the rounding happens once.
TEST_F(OPFScriptTest, AFastStartRoundingBuysOneMoreSCOPFPass) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  struct TPasses : IKySCOPFHost {
    int Passes = 0;
    void Notify(TKySCOPFEvent e) override {
      if (e == TKySCOPFEvent::PassStarting) ++Passes;
    }
  };
  const std::string options = "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [1]);\n";
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, options))) << error_;
  TPasses plain;
  ASSERT_TRUE(RunFullSCOPF(*GetPowerSystem(), &plain, 0, false, true, true, false));
  std::vector<double> dispatch;
  for (int bus : {1, 2, 3})
    dispatch.push_back(GetPowerSystem()->GetBusByNumber(bus)->Generators().front()->GetMW(false) * GetSBase());
  ASSERT_GT(dispatch[2], 1);
  FreeModelAt(KyFullCaseSlot);

  const auto number = [](double value) { return std::to_string(value); };
  const std::string fastStart =
      options + "SetData(OPF_Options, [OPFGenAllowDecommitment, OPFGenFastStartTurnOnPercent], [YES, 50]);\n" +
      "SetData(Gen, [BusNum, GenID, GenMWMax], [1, \"1\", " + number(dispatch[0]) + "]);\n" +
      "SetData(Gen, [BusNum, GenID, GenMWMax], [2, \"1\", " + number(dispatch[1]) + "]);\n" +
      "SetData(Gen, [BusNum, GenID, GenOPFFastStart, GenMWMin], [3, \"1\", YES, " + number(dispatch[2] + 20) + "]);\n";
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, fastStart))) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TPasses rounded;
  EXPECT_TRUE(RunFullSCOPF(ps, &rounded, 0, false, true, true, false));
  EXPECT_EQ(KyOPFCaseState(ps).SCOPF.State, 6);
  const TGen* unit = ps.GetBusByNumber(3)->Generators().front();
  EXPECT_EQ(rounded.Passes, plain.Passes + 1) << unit->GetMW(true) * GetSBase() << " " << dispatch[2];
  EXPECT_TRUE(unit->IsOnline(false));
  EXPECT_GE(unit->GetMW(false), unit->GetMWMin() - 1e-6);
  EXPECT_FALSE(KyOPFCaseState(ps).FastStartPending);
}

TEST_F(OPFScriptTest, TheSecureDispatchOfTheRingByScript) {
  RegisterContingencyEngine();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [5, 6, \"1\", 90]);\n"
                             "SetData(OPF_Options, [SCOPFMaxOuterLoopItr], [5]);\n";
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePrimalLP;"))) << error_;
  EXPECT_NEAR(Cost(*GetPowerSystem(), units), 5216.03, 0.01);
  EXPECT_GT(test::WorstExcess(*GetPowerSystem()), 1);
  FreeModelAt(KyFullCaseSlot);

  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolveFullSCOPF(POWERFLOW);")))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  const TKyOPFCaseState& state = KyOPFCaseState(ps);
  EXPECT_EQ(state.Status, 0);
  EXPECT_EQ(state.SCOPF.State, 6);
  const double cost = Cost(ps, units);
  {
    std::vector<std::pair<std::vector<double>, double>> flows;
    std::vector<const TTRLine*> outages{nullptr};
    for (const TRingLine& r : kRingLines) outages.push_back(test::RingLine(ps, r));
    for (const TTRLine* opened : outages)
      for (const TTRLine* l = ps.FirstBranch(); l; l = l->NextBranch())
        if (l != opened && l->GetRatingMVA(1) > 0)
          flows.emplace_back(test::DenseShiftFactors(ps, *l, *l->GetFromBus(), opened), l->GetRatingMVA(1) * GetSBase());
    const TLimitedDispatch qp = SolveLimitedDispatch(ps, units, flows);
    ASSERT_EQ(qp.X.size(), units.size());
    EXPECT_NEAR(qp.Cost, 5452.66, 0.01);
    EXPECT_GE(cost, qp.Cost - 0.01);
    EXPECT_LE(cost, qp.Cost + qp.Bound);
  }
  EXPECT_LE(test::WorstExcess(ps), 0.01);
  const TTRLine* fiveSix = ps.GetBusByNumber(5)->FindBranch(ps.GetBusByNumber(6), "1");
  const auto bindingRows = [](TPowerSystem& c) {
    std::vector<std::string> rows;
    for (const auto& v : KyOPFCaseState(c).SCOPF.Candidates)
      if (v->InTableau && v->RowNumber > 0 && std::abs(v->MarginalCost) > 1e-6)
        rows.push_back(v->ContingencyName + " | " + (v->Element ? v->Element->GetDescription(1, false) : "") +
                       (v->MarginalCost > 0 ? " +" : " -"));
    return rows;
  };
  const std::vector<std::string> serialRows = bindingRows(ps);
  ASSERT_EQ(serialRows.size(), 1U);
  EXPECT_EQ(serialRows[0], "L8_9 | " + fiveSix->GetDescription(1, false) + " +");
  auto& mustInclude = const_cast<TSCOPFMustIncludeList&>(state.MustInclude);
  int direction = 0;
  EXPECT_EQ(mustInclude.Count(), 1);
  EXPECT_TRUE(mustInclude.IsMustInclude("L8_9", const_cast<TTRLine*>(fiveSix), direction));
  // Deleting that contingency takes its candidates, the tableau their row stood in and its
  // must-include entries with it.
  ASSERT_TRUE(DeleteContingency(ps, FindContingencyByName(ps, "L8_9")));
  EXPECT_EQ(state.Tableau, nullptr);
  EXPECT_EQ(mustInclude.Count(), 0);
  for (const auto& v : state.SCOPF.Candidates) EXPECT_NE(v->ContingencyName, "L8_9");
  FreeModelAt(KyFullCaseSlot);

  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating))) << error_;
  TPowerSystem& parallel = *GetPowerSystem();
  EXPECT_TRUE(RunFullSCOPF(parallel, nullptr, 0, true, true, true, false));
  EXPECT_EQ(bindingRows(parallel), serialRows);
  EXPECT_NEAR(Cost(parallel, units), cost, 0.01);
  FreeModelAt(KyFullCaseSlot);
}

// In AC the contingency run stores each violation's control sensitivities at the
// post-contingency operating point; its row in the rebuilt tableau (other controls, matched by
// key) takes them: 7-8 after the outage of 8-9 against finite differences of AC power flows
// with 8-9 open. As the controls move, the candidate's value moves by them.
TEST_F(OPFScriptTest, AnACPostContingencyRowTakesTheStoredSensitivities) {
  RegisterContingencyEngine();
  TSolutionOptionsScope scope;
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n";
  // Opening a case gives the options in force (the scope's) their defaults: the tolerance
  // follows.
  ASSERT_TRUE(Open("mp_case9")) << error_;
  scope.Values().ConvergenceTol = 1e-11L;
  ASSERT_TRUE(Run(RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePrimalLP;", false))) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  RunSCOPFContingencyStep(ps, nullptr, false, false, false);
  TTRLine* opened = ps.GetBusByNumber(8)->FindBranch(ps.GetBusByNumber(9), "1");
  TTRLine* watched = ps.GetBusByNumber(7)->FindBranch(ps.GetBusByNumber(8), "1");
  TKyOPFCTGViolation* v = nullptr;
  for (const auto& c : state.SCOPF.Candidates)
    if (c->Element == watched && c->ContingencyName == "L8_9") v = c.get();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(state.SCOPF.ControlKeys, nullptr);
  ASSERT_EQ(v->ControlSense.size(), static_cast<std::size_t>(state.SCOPF.ControlKeys->Count()));
  InitializeSCOPFTableau(ps, nullptr, true);
  ASSERT_EQ(state.Status, 0);
  TKyLPControlArray& controls = *state.Controls;
  TKyLPTabRow* row = state.Tableau->AddContingencyRow(*v, false);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(v->StoredSenseRow);
  EXPECT_NEAR(row->RightHandSide(), v->Limit - v->Value, 1e-9);
  std::vector<std::pair<TGen*, double>> coefficients;
  for (int j = 1; j <= controls.Count(); ++j)
    if (auto* gen = dynamic_cast<TGen*>(controls.Get(j)->Element()); gen && controls.Get(j)->Kind() == KyOPFControlGenMW)
      coefficients.emplace_back(gen, controls.Get(j)->RowCoefficient());
  ASSERT_EQ(coefficients.size(), 3U);
  // The sensitivity display lists the stored values by the tableau's keys: each unit's is its
  // row coefficient.
  {
    const auto at = std::find_if(state.SCOPF.Candidates.begin(), state.SCOPF.Candidates.end(),
                                 [&](const auto& c) { return c.get() == v; }) - state.SCOPF.Candidates.begin();
    std::vector<double> shown, busP, busQ;
    ASSERT_TRUE(KySCOPFViolationSensitivities(ps, static_cast<int>(at), shown, busP, busQ));
    const TLPVariableKeyList* keys = state.Tableau->VariableKeyList();
    ASSERT_NE(keys, nullptr);
    int matched = 0;
    for (int k = 1; k <= keys->Count(); ++k)
      for (const auto& [gen, coefficient] : coefficients)
        if (keys->Get(k)->Kind() == KyOPFControlGenMW && keys->Get(k)->Matched() &&
            keys->Get(k)->Matched()->Element() == gen) {
          EXPECT_NEAR(shown[static_cast<std::size_t>(k - 1)], coefficient, 1e-6) << gen->GetBus()->GetBusNum();
          ++matched;
        }
    EXPECT_EQ(matched, 3);
  }
  const auto* reference = dynamic_cast<const TBus*>(row->OPFConstraint()->ReferenceElement());
  ASSERT_NE(reference, nullptr);
  const auto solve = [&] {
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
    return ps.GetSolutionStatus() == KySolutionSolved;
  };
  TSystemState before(ps, true);
  before.Capture(false, false);
  opened->ChangeLineStatus(ps.GetYBus(), true, 0, false);
  ASSERT_TRUE(solve());
  // The stored value is the post-contingency flow the contingency run found.
  EXPECT_NEAR(v->Value, watched->GetMVAFlowAtBus(reference, false), 1e-3);
  for (const auto& [gen, coefficient] : coefficients) {
    const float mw = gen->GetMW(false);
    constexpr float kDelta = 0.005F;
    gen->SetMW(mw + kDelta);
    ASSERT_TRUE(solve());
    const double up = watched->GetMVAFlowAtBus(reference, false);
    gen->SetMW(mw - kDelta);
    ASSERT_TRUE(solve());
    const double down = watched->GetMVAFlowAtBus(reference, false);
    gen->SetMW(mw);
    ASSERT_TRUE(solve());
    const double delta = static_cast<double>(mw + kDelta) - static_cast<double>(mw - kDelta);
    const double expected = gen->GetBus()->GetBusType() == KyBusTypeSlack ? 0.0 : (up - down) / delta;
    EXPECT_NEAR(coefficient, expected, 1e-4) << "unit at bus " << gen->GetBus()->GetBusNum();
  }
  // With 8-9 open bus 8 hangs on 7-8: the unit there moves the flow one for one.
  EXPECT_TRUE(std::any_of(coefficients.begin(), coefficients.end(), [](const auto& c) { return std::abs(c.second) > 0.9; }));
  opened->ChangeLineStatus(ps.GetYBus(), true, 1, false);
  before.Restore(false, true, false);
  ASSERT_TRUE(solve());
  // Moving the controls moves the candidate's value (and its row) by the sensitivities.
  std::vector<double> applied(static_cast<std::size_t>(controls.Count()), 0.0);
  double expectedMove = 0;
  for (int j = 1; j <= controls.Count(); ++j)
    if (controls.Get(j)->Kind() == KyOPFControlGenMW) {
      applied[static_cast<std::size_t>(j - 1)] = 0.01 * j;
      expectedMove += 0.01 * j * controls.Get(j)->RowCoefficient();
    }
  const double value = v->Value;
  KyOPFRefreshViolationsAC(*state.Tableau, state.SCOPF.Candidates, *state.SCOPF.ControlKeys, applied);
  EXPECT_NEAR(v->Value - value, expectedMove, 1e-6);
  EXPECT_NEAR(row->RightHandSide(), v->Limit - v->Value, 1e-9);
}

// "Load Aux" keys the candidates' stored control sensitivities of the file to the controls it
// builds anew: an AC candidate written right after its contingency step, loaded into the case
// opened again, makes its row from them, each unit's coefficient the one the run's own row
// takes.
TEST_F(OPFScriptTest, LoadAuxKeysTheStoredSensitivitiesToTheRebuiltControls) {
  RegisterContingencyEngine();
  RegisterSCOPFObjectTypes();
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n";
  const auto find = [](TPowerSystem& ps) -> TKyOPFCTGViolation* {
    TTRLine* watched = ps.GetBusByNumber(7)->FindBranch(ps.GetBusByNumber(8), "1");
    for (const auto& c : KyOPFCaseState(ps).SCOPF.Candidates)
      if (c->Element == watched && c->ContingencyName == "L8_9") return c.get();
    return nullptr;
  };
  // The units' coefficients in the candidate's AC row of a fresh tableau, by bus number.
  const auto rowByUnit = [](TPowerSystem& ps, TKyOPFCTGViolation& v) {
    std::map<int, double> out;
    const TKyLPTabRow* row = KyOPFCaseState(ps).Tableau->AddContingencyRow(v, false);
    EXPECT_NE(row, nullptr);
    EXPECT_TRUE(v.StoredSenseRow);
    const TKyLPControlArray& controls = *KyOPFCaseState(ps).Controls;
    for (int j = 1; row && j <= controls.Count(); ++j)
      if (auto* gen = dynamic_cast<TGen*>(controls.Get(j)->Element()); gen && controls.Get(j)->Kind() == KyOPFControlGenMW)
        out[gen->GetBus()->GetBusNum()] = controls.Get(j)->RowCoefficient();
    return out;
  };
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePrimalLP;", false)))
      << error_;
  TPowerSystem* ps = GetPowerSystem();
  RunSCOPFContingencyStep(*ps, nullptr, false, false, false);
  TKyOPFCTGViolation* v = find(*ps);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(KyOPFHasStoredSensitivities(*v, KyOPFCaseState(*ps).SCOPF.ControlKeys.get()));
  std::string error;
  ASSERT_TRUE(WriteSCOPFAuxFile(*ps, Path("stored.aux"), TSCOPFAuxChoices{}, error)) << error;
  InitializeSCOPFTableau(*ps, nullptr, true);
  ASSERT_EQ(KyOPFCaseState(*ps).Status, 0);
  const std::map<int, double> expected = rowByUnit(*ps, *v);
  ASSERT_EQ(expected.size(), 3U);
  FreeModelAt(KyFullCaseSlot);

  ASSERT_TRUE(Run("mp_case9", Script("mp_case9", units, 1, rating + "SolvePowerFlow;", false))) << error_;
  ps = GetPowerSystem();
  ASSERT_TRUE(LoadSCOPFAuxFile(*ps, Path("stored.aux"), &log_, error)) << error;
  const TKySCOPFRunRecord& run = KyOPFCaseState(*ps).SCOPF;
  ASSERT_NE(run.ControlKeys, nullptr);
  v = find(*ps);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(KyOPFHasStoredSensitivities(*v, run.ControlKeys.get()));
  const std::map<int, double> loaded = rowByUnit(*ps, *v);
  ASSERT_EQ(loaded.size(), expected.size());
  for (const auto& [bus, coefficient] : expected) EXPECT_NEAR(loaded.at(bus), coefficient, 1e-5) << "unit at bus " << bus;
  FreeModelAt(KyFullCaseSlot);
}

// With MW branch limits the contingency run stores the sensitivities of a branch's MW flow:
// the candidate's value is that post-contingency MW flow (not the violation's MVA) and its AC
// row is a MW row holding its limit less that flow, as the contingency run left it, a
// contingency step later too.
TEST_F(OPFScriptTest, WithMWLimitsAStoredSensitivityRowHoldsTheMWFlow) {
  RegisterContingencyEngine();
  TSolutionOptionsScope scope;
  scope.Values().ConvergenceTol = 1e-11L;
  const std::vector<TUnitCost> units = UnitCosts(ReadReference("mp_case9"));
  // The units' voltages apart, so that 7-8 carries reactive flow.
  const std::string rating = "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineAMVA], [7, 8, \"1\", 105]);\n"
                             "SetData(Gen, [BusNum, GenID, GenVoltSet], [2, \"1\", 1.08]);\n"
                             "SetData(Gen, [BusNum, GenID, GenVoltSet], [3, \"1\", 0.96]);\n";
  ASSERT_TRUE(Run("mp_case9", RingContingencies() + Script("mp_case9", units, 1, rating + "SolvePrimalLP;", false)))
      << error_;
  // (Opening the case set the OPF options back.)
  struct TUseMW {
    bool Saved = TOPFOptions::getOPFBranchUseMW();
    TUseMW() { TOPFOptions::setOPFBranchUseMW(true); }
    ~TUseMW() { TOPFOptions::setOPFBranchUseMW(Saved); }
  } useMW;
  TPowerSystem& ps = *GetPowerSystem();
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TTRLine* opened = ps.GetBusByNumber(8)->FindBranch(ps.GetBusByNumber(9), "1");
  TTRLine* watched = ps.GetBusByNumber(7)->FindBranch(ps.GetBusByNumber(8), "1");
  // The MW and MVA flows of 7-8 at a bus with 8-9 open.
  const auto postContingency = [&](const TBus* at) {
    TSystemState before(ps, true);
    before.Capture(false, false);
    opened->ChangeLineStatus(ps.GetYBus(), true, 0, false);
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
    EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
    const std::pair<double, double> flows{watched->GetMWFlowAtBusAnyStatus(at, false), watched->GetMVAFlowAtBus(at, false)};
    opened->ChangeLineStatus(ps.GetYBus(), true, 1, false);
    before.Restore(false, true, false);
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
    return flows;
  };
  for (const int step : {1, 2}) {
    SCOPED_TRACE(step);
    RunSCOPFContingencyStep(ps, nullptr, false, false, false);
    TKyOPFCTGViolation* v = nullptr;
    for (const auto& c : state.SCOPF.Candidates)
      if (c->Element == watched && c->ContingencyName == "L8_9") v = c.get();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(KyOPFHasStoredSensitivities(*v, state.SCOPF.ControlKeys.get()));
    const TBus* reference = v->ReferenceBus ? v->ReferenceBus : watched->GetFromBus();
    const auto [mw, mva] = postContingency(reference);
    // The MVA holds reactive flow the MW row does not limit.
    ASSERT_GT(std::abs(mva) - std::abs(mw), 0.01);
    EXPECT_NEAR(v->Value, mw, 1e-5);
    EXPECT_NEAR(v->OriginalValue, mva, 1e-4);
    EXPECT_NEAR(KyOPFPercentOfLimit(*v), std::abs(mw) / v->Limit, 1e-6);
    if (step == 1) {
      InitializeSCOPFTableau(ps, nullptr, true);
      ASSERT_EQ(state.Status, 0);
      const TKyLPTabRow* row = state.Tableau->AddContingencyRow(*v, false);
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(v->StoredSenseRow);
      EXPECT_EQ(row->OPFConstraint()->Kind(), KyOPFRowBranchMW);
      EXPECT_NEAR(row->RightHandSide(), v->Limit - mw, 1e-5);
    }
  }
}

}  // namespace opf_script_test
}  // namespace ky
