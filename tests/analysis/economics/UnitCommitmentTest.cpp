// Unit commitment: the state programme of one generator against enumeration of every on/off
// sequence, and whole runs on a two-area case with hourly area loads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/economics/UnitCommitment.h"
#include "analysis/economics/UnitCommitmentGrids.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace unit_commitment_test {

using test::AddTestBus;
using test::AddTestGen;
using test::TTestBus;

// The best value of every sequence the state model allows (minimum up and down counts, the
// start-up cost by the off count capped at the cold count, a free end), by enumeration; the
// schedule when one sequence alone reaches it.
struct TBest {
  double Value = -1e300;
  std::vector<bool> Online;
  int Count = 0;
};

TBest Enumerate(const std::vector<double>& profit, bool onlineAtStart, const TUCStateModel& m,
                const TUCScheduleCosts& costs) {
  const int n = static_cast<int>(profit.size());
  TBest best;
  for (unsigned mask = 0; mask < (1U << n); ++mask) {
    std::vector<bool> on(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) on[static_cast<std::size_t>(t)] = ((mask >> t) & 1U) != 0;
    if (on[0] != onlineAtStart) continue;
    double value = on[0] ? profit[0] : 0;
    int onCount = m.U;
    int offCount = m.Pc;
    bool ok = true;
    for (int t = 1; t < n && ok; ++t) {
      const bool was = on[static_cast<std::size_t>(t - 1)];
      const bool is = on[static_cast<std::size_t>(t)];
      if (was && is) {
        onCount = std::min(onCount + 1, m.U);
      } else if (was && !is) {
        ok = onCount >= m.U;
        value -= costs.ShutDown;
        offCount = 1;
      } else if (!was && !is) {
        offCount = std::min(offCount + 1, m.Pc);
      } else {
        ok = offCount >= m.D;
        value -= costs.StartUp[static_cast<std::size_t>(offCount)];
        onCount = 1;
      }
      if (is) value += profit[static_cast<std::size_t>(t)];
    }
    if (!ok) continue;
    if (value > best.Value + 1e-9) {
      best.Value = value;
      best.Online = on;
      best.Count = 1;
    } else if (std::abs(value - best.Value) <= 1e-9) {
      ++best.Count;
    }
  }
  return best;
}

// A cubic unit with its unit-commitment data: cold start 180 minutes, minimum down 60 and up
// 120 (4 off states, starts from 2 off steps, 3 on steps at hourly steps).
TGen* CommitmentUnit(TOPFSystem& ps) {
  TBus* bus = AddTestBus(ps, 1);
  TGen* gen = AddTestGen(ps, bus, "1", 0.5F);
  gen->SetMWMin(0.2F);
  gen->SetMWMax(2.0F);
  gen->SetCostModel(KyGenCostCubic);
  gen->SetFuelCost(false, 1.0F);
  gen->SetIOCoefficient(1, 20.0F);
  gen->SetIOCoefficient(2, 0.02F);
  gen->SetUCValue(0, 180);
  gen->SetUCValue(1, 60);
  gen->SetUCValue(2, 120);
  gen->SetUCValue(3, 900);   // cold start
  gen->SetUCValue(4, 300);   // warm start
  gen->SetUCValue(5, 150);   // shut-down
  return gen;
}

TEST(UnitCommitmentScheduleTest, EqualsTheBestOfEveryAllowedSequence) {
  TOPFSystem ps{"UC"};
  TGen* gen = CommitmentUnit(ps);
  const TUCStateModel m = KyUCStateModel(gen->GetUCValue(0), gen->GetUCValue(1), gen->GetUCValue(2), 60);
  ASSERT_EQ(m.Pc, 4);
  ASSERT_EQ(m.D, 2);
  ASSERT_EQ(m.U, 3);
  TUCScheduleCosts costs;
  costs.ShutDown = gen->GetUCValue(5);
  costs.StartUp.assign(5, 0.0);
  for (int j = 1; j <= 4; ++j) costs.StartUp[static_cast<std::size_t>(j)] = gen->GetStartUpCost(j * 60.0);
  EXPECT_DOUBLE_EQ(costs.StartUp[1], 300);  // warm up to the minimum down time
  EXPECT_DOUBLE_EQ(costs.StartUp[2], 600);  // rising towards cold
  EXPECT_DOUBLE_EQ(costs.StartUp[3], 900);  // cold from the cold-start time
  EXPECT_DOUBLE_EQ(costs.StartUp[4], 900);

  // Lambdas ($/MWh) of eight hours; the profit of each as the run computes it.
  const double base = GetSBase();
  const std::vector<std::vector<double>> lambdaSets = {
      {10, 30, 31, 29, 12, 11, 33, 34}, {35, 36, 10, 10, 10, 35, 36, 37},
      {19, 19, 40, 40, 19, 19, 40, 19}, {50, 10, 50, 10, 50, 10, 50, 10},
      {5, 5, 5, 5, 5, 5, 5, 5},         {24, 26, 22.5, 28, 21, 27, 23, 25.5},
      // A one-hour price dip deep enough to pay a shut-down and a start within the
      // minimum down time, were that allowed.
      {40, 40, 40, -30, 40, 40, 40, 40}};
  int compared = 0;
  int unique = 0;  // cases whose best schedule is the only one of its value
  for (const auto& lambdas : lambdaSets) {
    std::vector<double> profit;
    for (double lambda : lambdas) {
      TGenDispatch d;
      gen->DispatchAtLambda(false, false, false, lambda * base, true, d);
      const double mw = (d.LowMW + d.HighMW) / 2;
      profit.push_back(lambda * base * mw - gen->GetCost(false, true, mw));
    }
    for (bool start : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "set " << compared / 2 << (start ? " online" : " offline"));
      const TUCSchedule s = KySolveUCSchedule(profit, start, m, costs);
      const TBest b = Enumerate(profit, start, m, costs);
      EXPECT_NEAR(s.Value, b.Value, 1e-6);
      if (b.Count == 1) {
        EXPECT_EQ(s.Online, b.Online);
        ++unique;
      }
      ++compared;
    }
  }
  EXPECT_GE(unique, 9);
}

TEST(UnitCommitmentScheduleTest, TiesGoOffAtTheEndAndToStayingOn) {
  // Equal values at the last point: off (the lower state) wins.
  const TUCStateModel one{1, 1, 1, false};
  TUCScheduleCosts free;
  free.StartUp.assign(2, 0.0);
  TUCSchedule s = KySolveUCSchedule({10, 0}, true, one, free);
  EXPECT_EQ(s.Online, (std::vector<bool>{true, false}));
  EXPECT_DOUBLE_EQ(s.Value, 10);
  // Staying on and coming from the previous on state are worth the same: staying wins, so
  // the unit is on from the second point rather than the third.
  const TUCStateModel twoUp{1, 1, 2, false};
  s = KySolveUCSchedule({0, 0, 5, 5}, false, twoUp, free);
  EXPECT_EQ(s.Online, (std::vector<bool>{false, true, true, true}));
  // A single point: the start status decides.
  EXPECT_EQ(KySolveUCSchedule({-5}, true, one, free).Online, std::vector<bool>{true});
  EXPECT_EQ(KySolveUCSchedule({50}, false, one, free).Online, std::vector<bool>{false});
}

TEST(UnitCommitmentScheduleTest, StateCountsAreCappedAndDownTimeIsCutToTheColdStart) {
  TUCStateModel m = KyUCStateModel(60, 240, 6000, 60);
  EXPECT_EQ(m.Pc, 2);
  EXPECT_EQ(m.D, 2);  // 5 steps of minimum down time, cut to the cold count
  EXPECT_TRUE(m.DClamped);
  EXPECT_EQ(m.U, 50);
  m = KyUCStateModel(600, 60, 60, 0);
  EXPECT_EQ(m.Pc + m.D + m.U, 3);
  // With the cut a unit that is off can still start again.
  TUCScheduleCosts c;
  c.StartUp.assign(3, 0.0);
  const TUCSchedule s = KySolveUCSchedule({0, -1, 10, 10}, false, KyUCStateModel(60, 240, 0, 60), c);
  EXPECT_EQ(s.Online, (std::vector<bool>{false, false, true, true}));
}

// ---- Runs ----

struct TUCCase {
  TUCCase() {
    TTestBus inArea2;
    inArea2.area = 2;
    inArea2.zone = 1;
    TBus* b1 = AddTestBus(ps, 1);
    TBus* b2 = AddTestBus(ps, 2);
    TBus* b3 = AddTestBus(ps, 3, inArea2);
    TBus* b4 = AddTestBus(ps, 4, inArea2);
    g1 = Unit(b1, "1", 0.0F, 3.0F, 18, 0.01F);
    g2 = Unit(b2, "1", 0.0F, 1.0F, 30, 0.05F);  // never run, online before
    g3 = Unit(b3, "1", 0.0F, 2.0F, 20, 0.02F);
    g4 = Unit(b4, "1", 0.0F, 1.5F, 26, 0.03F);
    g5 = Unit(b4, "2", 0.0F, 0.5F, 40, 0.05F);  // must run, offline before
    g2->SetUCFlag(2, true);
    g5->SetUCFlag(1, true);
    g5->SetStatus(0);
    g4->SetStatus(0);
    for (TArea* area : {ps.GetAreaByNumber(1), ps.GetAreaByNumber(2)}) {
      area->SetAGCStatus(KyAGCED);
      area->SetUCInclude(true);
    }
  }
  TGen* Unit(TBus* bus, const char* id, float mwMin, float mwMax, float b, float c) {
    TGen* gen = AddTestGen(ps, bus, id, mwMax / 2);
    gen->SetMWMin(mwMin);
    gen->SetMWMax(mwMax);
    gen->SetAGC(true);
    gen->SetCostModel(KyGenCostCubic);
    gen->SetFuelCost(false, 1.0F);
    gen->SetIOCoefficient(1, b);
    gen->SetIOCoefficient(2, c);
    gen->SetUCFlag(3, true);
    return gen;
  }
  // Hourly points with the two areas' loads (MW).
  void AddHours(const std::vector<std::pair<float, float>>& loads) {
    TKyOPFTimePointList& list = KyCaseTimePoints(ps);
    for (std::size_t h = 0; h < loads.size(); ++h) {
      bool added = false;
      TKyOPFTimePoint* p = list.AddTimePoint(45000.0 + h / 24.0, added);
      p->AreaLoads.AddSingle(ps.GetAreaByNumber(1), true, loads[h].first / GetSBase());
      p->AreaLoads.AddSingle(ps.GetAreaByNumber(2), true, loads[h].second / GetSBase());
    }
    list.FirstIndex = 1;
    list.LastIndex = list.Count();
  }

  TOPFSystem ps{"UCRun"};
  TGen *g1 = nullptr, *g2 = nullptr, *g3 = nullptr, *g4 = nullptr, *g5 = nullptr;
};

class UnitCommitmentRunTest : public ::testing::Test {
 protected:
  test::TProgramCaptions captions_;
};

TEST_F(UnitCommitmentRunTest, CommitsEnoughCapacityAndPutsTheCaseBack) {
  TUCCase c;
  c.AddHours({{120, 90}, {150, 140}, {200, 210}, {260, 300}, {230, 250}, {160, 150}});
  const float g1MW = c.g1->GetMWSetpoint();
  TKyUCMainObject uc(c.ps);
  uc.Run(false);
  EXPECT_EQ(uc.StatusText(), "Valid Solution") << uc.DualityGap() << " after " << uc.Iterations();
  EXPECT_LE(uc.DualityGap(), TUCOptions::getUCDualityGapTol());
  ASSERT_EQ(uc.GroupCount(), 2);
  ASSERT_EQ(uc.TimePoints().size(), 6U);
  ASSERT_EQ(uc.Gens().size(), 3U);  // neither the must-run nor the never-run unit
  for (const auto& point : uc.TimePoints())
    for (const TKyUCTimePoint& p = *point; const TKyUCTimePointBusGroupObject& g : p.Groups) {
      EXPECT_EQ(g.LimitStatus, 0) << "point " << p.Position << " need " << g.Needed << " low "
                                  << g.LowDispatch << " high " << g.HighDispatch << " lambda "
                                  << g.AssumedLambda << " actual " << g.ActualLambda;
      EXPECT_GE(g.MaxGeneration + 1e-6, g.Needed) << "point " << p.Position;
    }
  // Participating units are back as they were; the fixed ones keep their commitment.
  EXPECT_TRUE(c.g1->IsOnline(false));
  EXPECT_FLOAT_EQ(c.g1->GetMWSetpoint(), g1MW);
  EXPECT_FALSE(c.g4->IsOnline(false));
  EXPECT_TRUE(c.g5->IsOnline(false));
  EXPECT_FALSE(c.g2->IsOnline(false));
}

TEST_F(UnitCommitmentRunTest, TimePointsAnswerTheirFields) {
  TUCCase c;
  c.AddHours({{120, 90}, {150, 140}});
  const bool keepProfit = TUCOptions::getUCStoreTPGenProfit();
  TUCOptions::setUCStoreTPGenProfit(false);
  TKyUCMainObject uc(c.ps);
  uc.Run(false);
  TUCOptions::setUCStoreTPGenProfit(keepProfit);
  ASSERT_EQ(uc.TimePoints().size(), 2U);
  const TKyUCTimePoint& p = *uc.TimePoints()[1];
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(p.SGGetValue(1401, 1, 0, valid)), 150.0, 1e-3);  // area 1's need
  EXPECT_NEAR(static_cast<double>(p.SGGetValue(1401, 2, 0, valid)), 140.0, 1e-3);
  EXPECT_TRUE(valid);
  p.SGGetValue(1401, 3, 0, valid);
  EXPECT_FALSE(valid);
  // Generator fields count the run's generators from 1, as the group fields do.
  EXPECT_EQ(p.SGGetField(1414, 1, 0, 0), p.GenStatus[0] ? "Online" : "Off");
  EXPECT_EQ(p.SGGetField(1411, 1, 8, 2), "");  // profits not kept
  EXPECT_EQ(static_cast<double>(p.SGGetValue(1411, 1, 0, valid)), 0.0);
  EXPECT_NE(p.SGGetField(1412, 1, 8, 2), "");  // outputs kept
  EXPECT_EQ(p.ColumnHeader(1401, 1).rfind("Area ", 0), 0U);
  EXPECT_EQ(p.ColumnHeader(1413, 1).rfind("Gen ", 0), 0U);
  EXPECT_EQ(p.GetFieldObjectInstance(1413, 1), c.g1);
  const int gens = static_cast<int>(uc.Gens().size());
  EXPECT_EQ(p.GetFieldObjectInstance(1413, gens), uc.Gens().back());
  for (const int outside : {0, gens + 1}) {
    EXPECT_EQ(p.GetFieldObjectInstance(1413, outside), nullptr) << outside;
    EXPECT_EQ(p.SGGetField(1414, outside, 0, 0), "") << outside;
    EXPECT_EQ(p.ColumnHeader(1413, outside), "") << outside;
    p.SGGetValue(1413, outside, 0, valid);
    EXPECT_FALSE(valid) << outside;
  }
  EXPECT_EQ(p.GetFieldObjectInstance(1404, 2), c.ps.GetAreaByNumber(2));
  EXPECT_NEAR(p.DateTime - uc.TimePoints()[0]->DateTime, 1.0 / 24.0, 1e-9);
}

TEST_F(UnitCommitmentRunTest, TheCaseKeepsItsRunWhichLetsGoOfDeletedUnits) {
  TUCCase c;
  c.AddHours({{120, 90}, {150, 140}});
  TKyUCMainObject& uc = KyCaseUnitCommitment(c.ps);
  EXPECT_EQ(&KyCaseUnitCommitment(c.ps), &uc);
  EXPECT_EQ(uc.StatusText(), "Not Yet Started");
  uc.Run(false);
  ASSERT_FALSE(uc.Gens().empty());
  ASSERT_TRUE(c.ps.DeleteObject(c.g3));
  EXPECT_TRUE(uc.Gens().empty());
  EXPECT_TRUE(uc.TimePoints().empty());
  EXPECT_EQ(uc.GroupCount(), 0);
}

// Stops at the first question.
class TStopAtOnce : public IKyUCProgress {
 public:
  bool CancelRequested() override { return ++asked > 0; }
  int asked = 0;
};

TEST_F(UnitCommitmentRunTest, FailuresAndCancelGiveTheirStatus) {
  {
    TUCCase c;
    TKyUCMainObject uc(c.ps);
    uc.Run(false);
    EXPECT_EQ(uc.Status(), KyUCNoTimePoints);
    EXPECT_EQ(uc.StatusText(), "Invalid Solution: No Time Points Defined");
    EXPECT_TRUE(c.g2->IsOnline(false));  // nothing touched
  }
  {
    TUCCase c;
    c.AddHours({{100, 100}, {120, 120}});
    for (TGen* gen : c.ps.Gens()) gen->SetUCFlag(3, false);
    TKyUCMainObject uc(c.ps);
    uc.Run(false);
    EXPECT_EQ(uc.Status(), KyUCMaxIterations);
    EXPECT_FLOAT_EQ(uc.DualityGap(), 999.0F);
    EXPECT_EQ(uc.Iterations(), TUCOptions::getUCMaxItr());
  }
  {
    TUCCase c;
    c.AddHours({{100, 100}, {120, 120}});
    const float mw = c.g3->GetMWSetpoint();
    TKyUCMainObject uc(c.ps);
    TStopAtOnce stop;
    uc.Run(false, &stop);
    EXPECT_EQ(uc.Status(), KyUCCancelled);
    EXPECT_EQ(uc.Iterations(), 1);
    EXPECT_FLOAT_EQ(c.g3->GetMWSetpoint(), mw);
  }
}

// Each result grid of the case's run: a row per time point, a matrix column per generator or
// area in the run's order, each column named after its object and holding its values.
TEST_F(UnitCommitmentRunTest, RunGridsShowAPointPerRowAndAnObjectPerColumn) {
  TUCCase c;
  c.AddHours({{120, 90}, {150, 140}, {130, 100}});
  for (const TKyUCGridPage& page : KyUCGridPages()) {
    TKyUCTimePointGrid before(&c.ps, page);
    before.AfterConstruction();
    before.RefreshDisplay();
    EXPECT_EQ(before.RecordCount(), 0) << page.Caption;  // no run yet
  }
  TKyUCMainObject& uc = KyCaseUnitCommitment(c.ps);
  uc.Run(false);
  ASSERT_EQ(uc.TimePoints().size(), 3U);
  const int gens = static_cast<int>(uc.Gens().size());
  ASSERT_EQ(gens, 3);
  ASSERT_EQ(uc.GroupCount(), 2);
  for (const TKyUCGridPage& page : KyUCGridPages()) {
    SCOPED_TRACE(page.Caption);
    const bool genPage = KyUCIsGeneratorField(page.Field);
    TKyUCTimePointGrid grid(&c.ps, page);
    grid.AfterConstruction();
    grid.RefreshDisplay();
    ASSERT_EQ(grid.RecordCount(), 3);
    const int objects = genPage ? gens : uc.GroupCount();
    ASSERT_EQ(grid.ColCount(), 3 + objects);  // the key column, date, hour, then one per object
    for (int k = 1; k <= objects; ++k) {
      const int col = 2 + k;
      ASSERT_EQ(grid.GetColumnLocation(col), k);
      const auto* point = dynamic_cast<const TKyUCTimePoint*>(grid.GetRecord(2));
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(WideToUTF8(grid.GetColHeader(col)), point->ColumnHeader(page.Field, k));
      EXPECT_EQ(WideToUTF8(grid.GetColHeader(col)).rfind(genPage ? "Gen " : "Area ", 0), 0U);
      EXPECT_EQ(TrimBlank(grid.GetCellText(2, col)), TrimBlank(point->SGGetField(page.Field, k, 8, page.Decimals)));
    }
    // The first generator of the run heads the first column; the status page reads as text.
    if (genPage) {
      EXPECT_NE(WideToUTF8(grid.GetColHeader(3)).find("(1)"), std::string::npos);
    }
    if (page.Field == 1414) {
      EXPECT_TRUE(grid.GetCellText(1, 3) == "Online" || grid.GetCellText(1, 3) == "Off");
    }
  }
  // The generators' page lists every unit with the data a run reads.
  TKyUCGenStringGrid units(&c.ps);
  units.AfterConstruction();
  units.RefreshDisplay();
  EXPECT_EQ(units.RecordCount(), 5);
  EXPECT_EQ(units.ColCount(), 17);
}

}  // namespace unit_commitment_test
}  // namespace ky
