#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace island_test {

// Two islands. Island A: buses 1 (slack, area 1), 2 (area 1) and 3 (area 2), lines 1-2 and
// 2-3; island B: buses 4 (slack) and 5 (area 2), line 4-5. Generators (per unit):
//   G1 bus 1 (slack) 1.0, 0..3, factor 1, limits not enforced
//   G2 bus 2        0.5, 0..0.6, factor 2, limits enforced
//   G3 bus 3        0.4, 0..2, factor 1, limits enforced
//   G5 bus 2        0.2, factor 5, not on AGC
//   G4 bus 4        0.3, factor 0 (the only unit of island B)
// Loads: bus 2 1.2 MW + 0.3 Mvar, bus 3 0.6 MW, bus 5 0.25 MW.
// Shunts: fixed G 0.01 / B 0.05 at bus 3 and a line shunt G 0.02 / B 0.1 at the bus-3 end
// of line 2-3; bus 3 sits at 0.95 pu.
class IslandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    savedMode_ = TTesSolutionOptions::getUseAreaPartsMakeUpPower();
    savedEnforce_ = TTesSolutionOptions::getEnforceGenMWLimits();
    TTesSolutionOptions::setEnforceGenMWLimits(true);
    SetMode(KyIslandAGCParticipation);

    const int area[] = {1, 1, 2, 2, 2};
    const double volt[] = {1.0, 1.0, 0.95, 1.0, 1.0};
    for (int n = 1; n <= 5; ++n)
      test::AddTestBus(ps_, n,
                       test::TTestBus()
                           .InArea(area[n - 1])
                           .OfType(n == 1 || n == 4 ? KyBusTypeSlack : KyBusTypeLoad)
                           .AtVoltage(volt[n - 1])
                           .WithShunt(n == 3 ? 0.01F : 0.0F, n == 3 ? 0.05F : 0.0F));
    AddLine(1, 2);
    TTRLine* line23 = AddLine(2, 3);
    line23->LineShunts().push_back(std::make_unique<TLineShunts>(line23, 0.02F, 0.1F, false, 1, "1"));
    AddLine(4, 5);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();

    a_ = std::make_unique<TIsland>(&ps_, KyBusTypeSlack, Bus(1), 3, true, 0);
    b_ = std::make_unique<TIsland>(&ps_, KyBusTypeSlack, Bus(4), 2, true, 1);
    for (int n = 1; n <= 5; ++n) {
      TIsland* island = n <= 3 ? a_.get() : b_.get();
      Bus(n)->SetIsland(island);
      island->Buses.push_back(Bus(n));
    }
    a_->NextIsland = b_.get();
    Area(1)->AddIsland(a_.get());
    Area(2)->AddIsland(a_.get());
    Area(2)->AddIsland(b_.get());

    g1_ = AddGen(1, "1", 1.0F, 0, 3, 1, false, true);
    g2_ = AddGen(2, "1", 0.5F, 0, 0.6F, 2, true, true);
    g3_ = AddGen(3, "1", 0.4F, 0, 2, 1, true, true);
    g5_ = AddGen(2, "2", 0.2F, 0, 1, 5, true, false);
    g4_ = AddGen(4, "1", 0.3F, 0, 1, 0, true, true);
    AddLoad(2, 1.2F, 0.3F);
    AddLoad(3, 0.6F, 0);
    AddLoad(5, 0.25F, 0);
    // The setpoints when the present solution started.
    for (TGen* gen : ps_.Gens()) gen->SetStartSetpoint(gen->GetGenMW());
  }
  void TearDown() override {
    std::string message;
    TTesSolutionOptions::setUseAreaPartsMakeUpPower(savedMode_, message);
    TTesSolutionOptions::setEnforceGenMWLimits(savedEnforce_);
    for (int n = 1; n <= 5; ++n) Bus(n)->SetIsland(nullptr);
    SetKyLogSink(previousLog_);
  }
  static void SetMode(int mode) {
    std::string message;
    ASSERT_TRUE(TTesSolutionOptions::setUseAreaPartsMakeUpPower(mode, message)) << message;
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  TTRLine* AddLine(int from, int to) { return test::AddTestLine(ps_, Bus(from), Bus(to), 0.1); }
  TGen* AddGen(int bus, const char* id, float mw, float mwMin, float mwMax, float parFac,
               bool enforce, bool agc) {
    auto* gen = new TGen(id, Bus(bus), 1, mwMin, mwMax, -1, 1, 1.0F, 0.1F, mw);
    ps_.InsertGen(gen);
    Bus(bus)->AddGen(gen);
    gen->SetAGC(agc);
    gen->SetParFac(0, parFac);
    gen->SetEnforceMWLimits(enforce);
    return gen;
  }
  void AddLoad(int bus, float mw, float mvar) {
    Bus(bus)->AddLoad(new TBusLoad("1", 1, Bus(bus), Bus(bus)->GetAreaNum(), 1, mw, mvar, 0, 0, 0,
                                   0, 1, 1),
                      false);
  }
  std::vector<float> Setpoints() const {
    return {g1_->GetGenMW(), g2_->GetGenMW(), g3_->GetGenMW(), g4_->GetGenMW(), g5_->GetGenMW()};
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  int savedMode_ = 0;
  bool savedEnforce_ = true;
  TOPFSystem ps_{"Islands"};
  std::unique_ptr<TIsland> a_;
  std::unique_ptr<TIsland> b_;
  TGen* g1_ = nullptr;
  TGen* g2_ = nullptr;
  TGen* g3_ = nullptr;
  TGen* g4_ = nullptr;
  TGen* g5_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// Totals, loss fraction, fields

// Whether the case has line shunts follows them being made and freed anywhere in it.
TEST_F(IslandTest, TheCaseHasLineShuntsWhileABranchHoldsOne) {
  TTRLine* line23 = ps_.FindBranch(2, 3, "1");
  EXPECT_TRUE(CaseHasLineShunts(&ps_));
  line23->LineShunts().clear();
  EXPECT_FALSE(CaseHasLineShunts(&ps_));
  TTRLine* line45 = ps_.FindBranch(4, 5, "1");
  line45->LineShunts().push_back(std::make_unique<TLineShunts>(line45, 0.0F, 0.2F, true, 0, "1"));
  EXPECT_TRUE(CaseHasLineShunts(&ps_));
}

// What the OPF can move for an area on OPF control (area 1) in each island: its generators'
// and loads that are OPF controls; with the group spanning only the island, also its study
// transactions with an area of another controlling group. Reserve offers by row kind.
TEST_F(IslandTest, OPFControlsOfAGroupInAnIsland) {
  TArea* one = Area(1);
  one->SetAGCStatus(KyAGCOPF);
  ASSERT_EQ(one->GetOPFControllingGroup(), one);
  EXPECT_FALSE(a_->HasMWControlsForGroup(one, false));
  g2_->SetOPFStateBit(KyGenOPFBitOPFControl, true);
  EXPECT_TRUE(a_->HasMWControlsForGroup(one, false));
  EXPECT_FALSE(b_->HasMWControlsForGroup(one, false));
  EXPECT_FALSE(a_->HasMWControlsForGroup(Area(2), false));  // not on OPF control
  g2_->SetOPFStateBit(KyGenOPFBitOPFControl, false);
  Bus(2)->LoadChain().front()->SetOPFControl(true);
  EXPECT_TRUE(a_->HasMWControlsForGroup(one, false));
  Bus(2)->LoadChain().front()->SetOPFControl(false);
  ASSERT_NE(one->AddStudyTransaction(Area(2), "1", 0.1, false), nullptr);
  EXPECT_FALSE(b_->HasMWControlsForGroup(one, false));
  EXPECT_TRUE(b_->HasMWControlsForGroup(one, true));

  struct TRow {
    bool Reg, Spin, Supp;
    bool Kinds[5];  // 31..35
  };
  const TRow rows[] = {
      {false, false, false, {false, false, false, false, false}},
      {true, false, false, {true, true, true, false, false}},
      {false, true, false, {true, false, false, true, false}},
      {false, true, true, {true, false, false, true, true}},
  };
  g2_->SetOPFStateBit(KyGenOPFBitOPFControl, true);
  for (const TRow& row : rows) {
    g2_->SetReserveAvailable(KyReserveRegulating, row.Reg);
    g2_->SetReserveAvailable(KyReserveSpinning, row.Spin);
    g2_->SetReserveAvailable(KyReserveSupplemental, row.Supp);
    for (int kind = 31; kind <= 35; ++kind) {
      EXPECT_EQ(a_->HasReserveControlsForGroup(one, kind), row.Kinds[kind - 31])
          << "kind " << kind << " reg " << row.Reg << " spin " << row.Spin << " supp " << row.Supp;
      EXPECT_FALSE(b_->HasReserveControlsForGroup(one, kind));
    }
  }
  // A unit that is no OPF control offers nothing.
  g2_->SetOPFStateBit(KyGenOPFBitOPFControl, false);
  EXPECT_FALSE(a_->HasReserveControlsForGroup(one, 31));
}

TEST_F(IslandTest, TotalsCoverOnlyTheIslandsBuses) {
  const double v2 = 0.95 * 0.95;
  EXPECT_NEAR(a_->GetLoadTotal(1, false), 1.8, 1e-6);
  EXPECT_NEAR(a_->GetLoadTotal(2, false), 0.3, 1e-6);
  // Every online unit counts, on AGC or not.
  EXPECT_NEAR(a_->GetGenTotal(1), 2.1, 1e-6);
  const TIsland::TShuntParts mw = a_->GetShuntParts(1);
  EXPECT_NEAR(mw.Fixed, 0.01 * v2, 1e-7);
  EXPECT_NEAR(mw.Line, 0.02 * v2, 1e-7);
  EXPECT_NEAR(a_->GetShuntTotal(2), 0.15 * v2, 1e-6);
  EXPECT_NEAR(a_->GetLosses(false), 2.1 - 1.8 - 0.03 * v2, 1e-6);
  EXPECT_EQ(a_->GetMinBusNumber(), 1);
  EXPECT_EQ(a_->GetMaxBusNumber(), 3);

  EXPECT_NEAR(b_->GetLoadTotal(1, false), 0.25, 1e-6);
  EXPECT_NEAR(b_->GetGenTotal(1), 0.3, 1e-6);
  EXPECT_EQ(b_->GetShuntTotal(1), 0);
  EXPECT_EQ(b_->GetMinBusNumber(), 4);
  EXPECT_EQ(b_->GetMaxBusNumber(), 5);

  // A line shunt at the other end, an open one and a disconnected bus add nothing.
  Bus(3)->SetBusStatus(0);
  EXPECT_NEAR(a_->GetShuntTotal(1), 0, 1e-9);
  EXPECT_NEAR(a_->GetLoadTotal(1, false), 1.2, 1e-6);

  TIsland empty(&ps_, 0, nullptr, 0, false, 7);
  EXPECT_EQ(empty.GetLoadTotal(1, false), 0);
  EXPECT_EQ(empty.GetMinBusNumber(), 0);
  EXPECT_EQ(empty.GetMaxBusNumber(), 0);
}

TEST_F(IslandTest, LossFractionIsUpdatedSavedAndRestored) {
  EXPECT_FALSE(a_->LossFractionKnown());
  EXPECT_NEAR(a_->GetGenerationNeeded(true, false), 1.8 + a_->GetShuntTotal(1), 1e-6);

  a_->UpdateLossFraction(true);  // nothing in DC mode
  EXPECT_EQ(a_->LossFraction, -1);
  a_->UpdateLossFraction(false);
  const double fraction = a_->GetLosses(false) / 1.8;
  EXPECT_NEAR(a_->LossFraction, fraction, 1e-6);
  // (Its one walk over the buses gives the totals taken apart, to the last bit.)
  EXPECT_EQ(a_->LossFraction, static_cast<float>(a_->GetLosses(false) / a_->GetLoadTotal(1, false)));
  EXPECT_TRUE(a_->LossFractionKnown());
  EXPECT_NEAR(a_->GetGenerationNeeded(true, false), 1.8 * (1 + fraction) + a_->GetShuntTotal(1),
              1e-6);
  EXPECT_NEAR(a_->GetGenerationNeeded(false, false), 1.8 + a_->GetShuntTotal(1), 1e-6);

  a_->SaveLossFraction();
  a_->LossFraction = 0.5F;
  a_->RestoreLossFraction();
  EXPECT_NEAR(a_->LossFraction, fraction, 1e-6);

  // Nothing saved: the fraction is computed again and kept.
  b_->RestoreLossFraction();
  EXPECT_NEAR(b_->LossFraction, (0.3 - 0.25) / 0.25, 1e-5);
  EXPECT_EQ(b_->SavedLossFraction, b_->LossFraction);

  // An island without load has fraction 0.
  TIsland empty(&ps_, 0, nullptr, 0, false, 7);
  empty.UpdateLossFraction(false);
  EXPECT_EQ(empty.LossFraction, 0);
}

// The shortfall the interchange step spreads, from one walk, equals the generation needed
// less the generation taken apart, to the last bit: AC with and without a loss fraction, DC,
// and in a case without line shunts.
TEST_F(IslandTest, TheShortfallFromOneWalkEqualsTheTotalsTakenApart) {
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"no loss fraction", [] {}},
      {"a loss fraction", [&] { a_->UpdateLossFraction(false); }},
      {"no line shunts in the case", [&] { ps_.FindBranch(2, 3, "1")->LineShunts().clear(); }},
  };
  for (const auto& state : states) {
    state.Set();
    for (TIsland* island : {a_.get(), b_.get()})
      for (const bool dc : {false, true})
        EXPECT_EQ(island->GetGenerationShortfall(dc), island->GetGenerationNeeded(true, dc) - island->GetGenTotal(1))
            << state.Name << (dc ? ", DC" : ", AC") << ", island " << island->IslandKey;
  }
  EXPECT_EQ(a_->GetShuntParts(1).Line, 0);
}

// The loss fractions and ratios the case updates at once, each bus's part taken while the
// areas walk their buses, equal every island's and area's own walk to the last bit: with the
// line shunt, without line shunts, with a bus left out of every area's list, a bus disconnected
// and an island that is not energised.
TEST_F(IslandTest, TheCasesLossFractionsEqualEachIslandsAndAreasOwnWalk) {
  Bus(1)->SetShuntGValue(0.013F);
  Bus(4)->SetShuntGValue(0.029F);
  // The case's own islands (the same two).
  ps_.DetermineIslands(true, true);
  TIsland* a = Bus(1)->GetIsland();
  TIsland* b = Bus(4)->GetIsland();
  ASSERT_EQ(ps_.IslandCount(), 2);
  ASSERT_TRUE(a && b && a != b && a->Energized && b->Energized);
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"a line shunt", [] {}},
      {"no line shunts", [&] { ps_.FindBranch(2, 3, "1")->LineShunts().clear(); }},
      {"bus 5 in no area's list", [&] {
         Bus(5)->SetArea(nullptr);
         ps_.RebuildGroupBusLists();
       }},
      {"bus 3 disconnected", [&] { Bus(3)->SetBusStatus(0); }},
      {"island B not energised", [&] { b->Energized = false; }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.Name);
    state.Set();
    a->LossFraction = b->LossFraction = -1;
    ps_.UpdateLossFractions();
    const float fractionA = a->LossFraction;
    const float fractionB = b->LossFraction;
    const double ratio1 = Area(1)->GetLossRatio();
    const double ratio2 = Area(2)->GetLossRatio();
    a->UpdateLossFraction(false);
    EXPECT_EQ(fractionA, a->LossFraction);
    if (b->Energized) {
      b->UpdateLossFraction(false);
      EXPECT_EQ(fractionB, b->LossFraction);
    } else {
      EXPECT_EQ(fractionB, -1);
    }
    Area(1)->UpdateLossRatio(false);
    Area(2)->UpdateLossRatio(false);
    EXPECT_EQ(ratio1, Area(1)->GetLossRatio());
    EXPECT_EQ(ratio2, Area(2)->GetLossRatio());
    EXPECT_NE(fractionA, 0);
  }
}

// Many islands whose buses alternate in the bus table (bus n in island n mod 7), in three
// areas, with fixed shunts, line shunts on every third line (at either end), units at three
// buses of four and a load at every bus; answers the lines.
constexpr int kInterleavedIslands = 7;
std::vector<TTRLine*> BuildInterleavedIslands(TOPFSystem& ps) {
  constexpr int kIslands = kInterleavedIslands;
  constexpr int kBuses = 7 * 6;
  for (int n = 1; n <= kBuses; ++n)
    test::AddTestBus(ps, n,
                     test::TTestBus()
                         .InArea(1 + n % 3)
                         .OfType(n <= kIslands ? KyBusTypeSlack : KyBusTypeLoad)
                         .AtVoltage(0.93 + 0.0037 * (n % 11))
                         .WithShunt(0.0013F * static_cast<float>(n % 5), 0.01F));
  std::vector<TTRLine*> lines;
  for (int n = 1; n + kIslands <= kBuses; ++n)
    lines.push_back(test::AddTestLine(ps, ps.GetBusByNumber(n), ps.GetBusByNumber(n + kIslands), 0.1));
  for (std::size_t k = 0; k < lines.size(); k += 3)
    lines[k]->LineShunts().push_back(
        std::make_unique<TLineShunts>(lines[k], 0.0071F * static_cast<float>(k % 4 + 1), 0.1F, k % 2 == 0, 1, "1"));
  for (int n = 1; n <= kBuses; ++n) {
    TBus* bus = ps.GetBusByNumber(n);
    if (n % 4 != 1) {
      auto* gen = new TGen("1", bus, 1, 0, 5, -1, 1, 1.0F, 0.1F, 0.1F + 0.0137F * static_cast<float>(n));
      ps.InsertGen(gen);
      bus->AddGen(gen);
    }
    bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), 1, 0.09F + 0.0113F * static_cast<float>(n % 13),
                              0.01F, 0, 0, 0, 0, 1, 1),
                 false);
  }
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
  return lines;
}

// Many islands whose buses alternate in the bus table (bus n in island n mod 7): the case's
// one pass for all islands gives each island's loss fraction to the last bit of its own walk
// over the whole table, with line shunts, without them, and with one island not energised.
TEST(IslandLossFractions, OnePassForManyInterleavedIslandsEqualsEachIslandsOwnWalk) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TOPFSystem ps("Interleaved islands");
  constexpr int kIslands = kInterleavedIslands;
  std::vector<TTRLine*> lines = BuildInterleavedIslands(ps);
  ASSERT_EQ(ps.IslandCount(), kIslands);
  std::vector<TIsland*> islands;
  for (int n = 1; n <= kIslands; ++n) islands.push_back(ps.GetBusByNumber(n)->GetIsland());
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"line shunts", [] {}},
      {"no line shunts", [&] {
         for (TTRLine* line : lines) line->LineShunts().clear();
       }},
      {"an island not energised", [&] { islands[3]->Energized = false; }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.Name);
    state.Set();
    for (TIsland* island : islands) island->LossFraction = -1;
    ps.UpdateLossFractions();
    for (std::size_t k = 0; k < islands.size(); ++k) {
      TIsland* island = islands[k];
      const float once = island->LossFraction;
      if (!island->Energized) {
        EXPECT_EQ(once, -1);
        continue;
      }
      island->UpdateLossFraction(false);
      EXPECT_EQ(once, island->LossFraction) << "island of bus " << k + 1;
      EXPECT_NE(once, 0);
    }
  }
  SetKyLogSink(previous);
}

// Every island's MW totals from one walk of the table equal, to the last bit, a plain walk of
// each island's buses (loads, units on line, fixed and line shunts at the bus voltage), in AC
// and in DC, with line shunts and without, units off line, a disconnected bus, and a fault
// shunt, which adds to the Mvar of the fixed shunts and nothing to their MW.
TEST(IslandMWTotals, OneWalkForAllIslandsEqualsAPlainWalkOfEachIsland) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TOPFSystem ps("Interleaved islands");
  std::vector<TTRLine*> lines = BuildInterleavedIslands(ps);
  ASSERT_EQ(ps.IslandCount(), kInterleavedIslands);
  // The oracle: kind 1 MW (the totals), kind 2 the fixed shunts' Mvar.
  struct TPlain {
    TIsland::TMWTotals Totals;
    double FixedMvar = 0;
  };
  auto plainWalk = [&ps](const TIsland* island, bool dc) {
    TPlain plain;
    double fixed = 0;
    double line = 0;
    for (int k = 1; k <= ps.BusCount(); ++k) {
      const TBus* bus = ps.GetBus(k);
      if (bus->GetIsland() != island) continue;
      double load = 0;
      double gen = 0;
      if (bus->IsConnected())
        for (const TBusLoad* l : bus->Loads()) load += l->GetMW(dc);
      for (const TGen* g : bus->Generators())
        if (g->GetStatus() && bus->IsConnected()) gen += g->GetMW(false);
      plain.Totals.Load += load;
      plain.Totals.Gen += gen;
      // (No switched shunts here: their part of the shunts is 0.)
      EXPECT_TRUE(bus->SwitchedShunts().empty());
      if (!bus->IsConnected()) continue;
      const double v = bus->GetVoltPU();
      fixed += static_cast<double>(bus->GetShuntG()) * v * v;
      plain.FixedMvar += (bus->GetShuntB() + bus->GetFaultB()) * v * v;
      for (const TConnection& c : bus->Connections()) {
        const TTRLine* branch = c.GetBranch();
        if (!branch) continue;
        for (const auto& shunt : branch->LineShunts())
          if (shunt->IsClosed() && (shunt->IsAtFromEnd() ? branch->GetFromBus() : branch->GetToBus()) == bus)
            line += static_cast<double>(shunt->GetG()) * (v * v);
      }
    }
    plain.Totals.Shunt = static_cast<float>(fixed + line);
    return plain;
  };
  TBus* faulted = ps.GetBusByNumber(12);
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"line shunts", [] {}},
      {"units off line", [&] {
         for (std::size_t k = 0; k < ps.Gens().size(); k += 3) ps.Gens()[k]->SetStatus(0);
       }},
      {"a disconnected bus", [&] { ps.GetBusByNumber(16)->SetBusStatus(0); }},
      {"a fault shunt", [&] { faulted->SetFaultB(-0.75); }},
      {"no line shunts", [&] {
         for (TTRLine* line : lines) line->LineShunts().clear();
       }},
  };
  for (const auto& state : states) {
    state.Set();
    for (const bool dc : {false, true}) {
      SCOPED_TRACE(std::string(state.Name) + (dc ? ", DC" : ", AC"));
      const std::vector<TIsland::TMWTotals> totals = TIsland::MWTotalsOfIslands(ps.FirstIsland(), ps, dc);
      std::size_t place = 0;
      for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland, ++place) {
        ASSERT_LT(place, totals.size());
        const TPlain plain = plainWalk(island, dc);
        EXPECT_EQ(totals[place].Load, plain.Totals.Load) << "island " << place;
        EXPECT_EQ(totals[place].Gen, plain.Totals.Gen) << "island " << place;
        EXPECT_EQ(totals[place].Shunt, plain.Totals.Shunt) << "island " << place;
        EXPECT_EQ(island->GetShuntParts(2).Fixed, plain.FixedMvar) << "island " << place;
        EXPECT_NE(plain.Totals.Load, 0);
      }
      EXPECT_EQ(place, totals.size());
    }
  }
  faulted->SetFaultB(0);
  SetKyLogSink(previous);
}

// The AGC units of every island from one walk of the bus table are, island by island and in
// order, those of a plain walk of each island's buses and their chains: with several units at
// a bus, units off line or off AGC, a disconnected bus, a bus of no island, and an island of
// another case in the list.
TEST(IslandAGCUnits, OneWalkForAllIslandsListsEachIslandsUnitsInBusOrder) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TOPFSystem ps("AGC units of interleaved islands");
  TOPFSystem other("Another case");
  constexpr int kIslands = 4;
  constexpr int kBuses = 4 * 5;
  for (int n = 1; n <= kBuses; ++n)
    test::AddTestBus(ps, n, test::TTestBus().InArea(1 + n % 2).OfType(n <= kIslands ? KyBusTypeSlack : KyBusTypeLoad));
  for (int n = 1; n + kIslands <= kBuses; ++n)
    test::AddTestLine(ps, ps.GetBusByNumber(n), ps.GetBusByNumber(n + kIslands), 0.1);
  for (int n = 1; n <= 2; ++n) test::AddTestBus(other, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad));
  test::AddTestLine(other, other.GetBusByNumber(1), other.GetBusByNumber(2), 0.1);
  std::vector<TGen*> units;
  auto addUnit = [&units](TPowerSystem& c, TBus* bus, const char* id, bool agc) {
    auto* gen = new TGen(id, bus, 1, 0, 5, -1, 1, 1.0F, 0.1F, 0.5F);
    c.InsertGen(gen);
    bus->AddGen(gen);
    gen->SetAGC(agc);
    units.push_back(gen);
  };
  for (int n = 1; n <= kBuses; ++n) {
    TBus* bus = ps.GetBusByNumber(n);
    if (n % 3 == 2) continue;
    addUnit(ps, bus, "2", n % 5 != 0);
    if (n % 2 == 0) addUnit(ps, bus, "1", true);
  }
  for (int n = 1; n <= 2; ++n) addUnit(other, other.GetBusByNumber(n), "1", true);
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
  other.DetermineIslands(true, true);
  ASSERT_EQ(ps.IslandCount(), kIslands);
  TIsland* foreign = other.FirstIsland();
  ASSERT_NE(foreign, nullptr);
  TIsland* lastOwn = ps.FirstIsland();
  while (lastOwn->NextIsland) lastOwn = lastOwn->NextIsland;

  // The oracle: each island's buses in table order, each bus's units in chain order.
  auto plainWalk = [](const TIsland* island) {
    std::vector<TGen*> gens;
    if (!island->System) return gens;
    for (int k = 1; k <= island->System->BusCount(); ++k) {
      const TBus* bus = island->System->GetBus(k);
      if (bus->GetIsland() != island) continue;
      for (TGen* gen : bus->Generators())
        if (gen->GetStatus() && bus->IsConnected() && gen->GetAGC()) gens.push_back(gen);
    }
    return gens;
  };
  TBus* strayed = ps.GetBusByNumber(9);
  TIsland* strayedIsland = strayed->GetIsland();
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"as built", [] {}},
      {"units off line", [&] {
         for (std::size_t k = 0; k < units.size(); k += 4) units[k]->SetStatus(0);
       }},
      {"a disconnected bus", [&] { ps.GetBusByNumber(8)->SetBusStatus(0); }},
      {"a bus of no island", [&] { strayed->SetIsland(nullptr); }},
      {"an island of another case in the list", [&] { lastOwn->NextIsland = foreign; }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.Name);
    state.Set();
    const std::vector<std::vector<TGen*>> lists = TIsland::AGCGensOfIslands(ps.FirstIsland(), ps);
    std::size_t place = 0;
    std::size_t listed = 0;
    for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland, ++place) {
      ASSERT_LT(place, lists.size());
      EXPECT_EQ(lists[place], plainWalk(island)) << "island " << place;
      EXPECT_EQ(lists[place], island->GetAGCGens()) << "island " << place;
      listed += lists[place].size();
    }
    EXPECT_EQ(place, lists.size());
    EXPECT_GT(listed, 0U);
  }
  lastOwn->NextIsland = nullptr;
  strayed->SetIsland(strayedIsland);
  SetKyLogSink(previous);
}

TEST_F(IslandTest, FieldsAnswerTotalsAndTheSlackBus) {
  EXPECT_EQ(a_->SGGetField(KyFieldIslandLoadMW, 0, 8, 2), "  180.00");
  EXPECT_EQ(a_->SGGetField(KyFieldIslandGenMW, 0, 0, 1), "210.0");
  EXPECT_EQ(a_->SGGetField(KyFieldIslandTotalBus, 0, 4, 0), "   3");
  EXPECT_EQ(a_->SGGetField(KyFieldIslandMaxBusNum, 0, 0, 0), "3");
  EXPECT_EQ(a_->SGGetField(KyFieldIslandEnergized, 0, 0, 0), "YES");
  EXPECT_EQ(a_->SGGetField(KyFieldIslandSingleArea, 0, 0, 0), "NO ");
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(a_->SGGetValue(KyFieldIslandLoadMW, 0, 0, valid)), 180, 1e-3);
  EXPECT_TRUE(valid);

  // Slack-bus fields come from the slack bus.
  EXPECT_EQ(a_->SGGetField(1, 0, 0, 0), Bus(1)->SGGetField(1, 0, 0, 0));
  EXPECT_EQ(b_->SGGetField(2, 0, 0, 0), Bus(4)->SGGetField(2, 0, 0, 0));
  EXPECT_EQ(static_cast<double>(b_->SGGetValue(1, 0, 0, valid)), 4);
  int highest = 0;
  const std::u16string caption = TIsland::StaticClass().SGGetFieldAvail(1, 0, highest, nullptr);
  const std::u16string busCaption = TBus::StaticClass().SGGetFieldAvail(1, 0, highest, nullptr);
  ASSERT_FALSE(busCaption.empty());
  EXPECT_GT(caption.size(), busCaption.size());
  EXPECT_EQ(caption.substr(caption.size() - busCaption.size()), busCaption);
  std::string who = "Island with Slack Bus ";
  who += Bus(1)->whoAmI(1, 0);
  EXPECT_EQ(a_->whoAmI(1, 0), who);

  // An island without slack bus: empty text and 0; not energized: not valid.
  TIsland orphan(&ps_, 0, nullptr, 1, false, 3);
  EXPECT_EQ(orphan.SGGetField(1, 0, 0, 0), "");
  EXPECT_EQ(static_cast<double>(orphan.SGGetValue(1, 0, 0, valid)), 0);
  std::string reason;
  EXPECT_EQ(orphan.CheckValidity(0, KyFieldIslandLoadMW, 0, reason), 0);
  EXPECT_EQ(reason, "Island is not energized");
  reason.clear();
  EXPECT_EQ(a_->CheckValidity(0, KyFieldIslandLoadMW, 0, reason), 1);
  // Islands take no written fields.
  EXPECT_FALSE(a_->PutData(KyFieldIslandTotalBus, "9"));
  EXPECT_EQ(a_->BusCount, 3);
  EXPECT_EQ(TIsland::StaticClass().objectName(), "Island");
}

TEST_F(IslandTest, AssignCopiesTheTopologyValuesOnly) {
  b_->SingleArea = true;
  b_->DCGroup = 4;
  b_->LossFraction = 0.2F;
  TIsland copy(&ps_, 0, nullptr, 0, false, 9);
  copy.Assign(*b_);
  EXPECT_EQ(copy.IslandKey, 1);
  EXPECT_TRUE(copy.Energized);
  EXPECT_EQ(copy.BusCount, 2);
  EXPECT_EQ(copy.SlackBusOrigType, KyBusTypeSlack);
  EXPECT_TRUE(copy.SingleArea);
  EXPECT_EQ(copy.DCGroup, 4);
  EXPECT_EQ(copy.SlackBus, nullptr);
  EXPECT_EQ(copy.LossFraction, -1);
  copy.Assign(*Bus(1));  // not an island: nothing
  EXPECT_EQ(copy.IslandKey, 1);
}

// ---------------------------------------------------------------------------------------
// Island-based AGC

TEST_F(IslandTest, MismatchIsSpreadByParticipationWithinLimits) {
  ASSERT_TRUE(a_->HasAGCParticipation(0.6));
  // Factor 0 everywhere: no participation.
  EXPECT_FALSE(b_->HasAGCParticipation(0.6));

  double mismatch = 0.6;
  EXPECT_TRUE(a_->DistributeMismatch(mismatch, false, 0, -1, true, true));
  // Pass 1 shares 1:2:1 and G2 stops at its maximum; pass 2 shares the rest 1:1.
  EXPECT_NEAR(mismatch, 0, 1e-5);
  EXPECT_NEAR(g1_->GetGenMW(), 1.25, 1e-5);
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 0.6F);
  EXPECT_NEAR(g3_->GetGenMW(), 0.65, 1e-5);
  EXPECT_FLOAT_EQ(g5_->GetGenMW(), 0.2F);  // not on AGC
  EXPECT_FLOAT_EQ(g4_->GetGenMW(), 0.3F);  // other island
  EXPECT_FALSE(a_->AGCGenOutsideLimits(0));

  // Log lines for the units off the slack bus only: G2 and G3 in pass 1, G3 in pass 2.
  ASSERT_EQ(log_.lines.size(), 3U);
  EXPECT_EQ(log_.lines[0].rfind("AGC in island changed gen ", 0), 0U);
  EXPECT_NE(log_.lines[0].find(" by   10.00 MW to    60.0"), std::string::npos);

  // A new pass with the undo-first flag takes the changes back before it spreads again.
  mismatch = 0;
  a_->DistributeMismatch(mismatch, false, 0, -1, false, true);
  EXPECT_NEAR(mismatch, 0, 1e-5);
  EXPECT_NEAR(g1_->GetGenMW(), 1.25, 1e-5);
  EXPECT_NEAR(g3_->GetGenMW(), 0.65, 1e-5);
}

TEST_F(IslandTest, UndoRestoresEveryGeneratorExactly) {
  const std::vector<float> before = Setpoints();
  double mismatch = -0.45;
  ASSERT_TRUE(a_->DistributeMismatch(mismatch, false, 0, -1, false, true));
  ASSERT_NE(Setpoints(), before);
  const double moved = (g1_->GetGenMW() - before[0]) + (g2_->GetGenMW() - before[1]) +
                       (g3_->GetGenMW() - before[2]);
  const float taken = a_->UndoAGCChanges(0);
  EXPECT_NEAR(taken, moved, 1e-6);
  EXPECT_EQ(Setpoints(), before);
  // The undone setpoints are kept aside and come back on request.
  EXPECT_NEAR(a_->ReapplyRememberedSetpoints(), moved, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW() + g2_->GetGenMW() + g3_->GetGenMW(),
              before[0] + before[1] + before[2] - 0.45, 1e-5);
}

TEST_F(IslandTest, WithoutUndoFirstOnePassIsMade) {
  // A negative factor stays out of the sum but takes its (negative) share.
  g3_->SetParFac(0, -0.5F);
  double mismatch = 0.3;
  EXPECT_TRUE(a_->DistributeMismatch(mismatch, false, 0, -1, false, false));
  EXPECT_NEAR(g1_->GetGenMW(), 1.1, 1e-6);
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 0.6F);  // 0.7 asked, held at its maximum
  EXPECT_NEAR(g3_->GetGenMW(), 0.35, 1e-6);
  EXPECT_NEAR(mismatch, 0.3 - 0.1 - 0.1 + 0.05, 1e-6);

  // Only negative factors: nothing to share out (no division by a zero sum).
  for (TGen* gen : {g1_, g2_, g3_}) gen->SetParFac(0, -1);
  const std::vector<float> before = Setpoints();
  a_->PrepareAGC();
  mismatch = 0.3;
  EXPECT_FALSE(a_->DistributeMismatch(mismatch, true, 0, -1, false, false));
  EXPECT_EQ(Setpoints(), before);
  EXPECT_EQ(mismatch, 0.3);
}

TEST_F(IslandTest, AreaMakeUpSharesSplitByArea) {
  SetMode(KyIslandAGCAreaMakeUp);
  Area(1)->SetCTGMakeUpGen(3);
  Area(2)->SetCTGMakeUpGen(1);
  struct Row {
    float area2MakeUp;
    double g1, g2, g3;
  };
  const Row rows[] = {
      // Area 1 gets 3/4 (G1:G2 = 1:2), area 2 1/4.
      {1, 0.03, 0.06, 0.03},
      // Without a positive make-up value area 2's unit gets nothing.
      {0, 0.04, 0.08, 0},
  };
  for (const Row& row : rows) {
    for (TGen* gen : ps_.Gens()) gen->SetMW(gen->GetStartSetpoint());
    a_->PrepareAGC();  // as the power flow does before each distribution
    Area(2)->SetCTGMakeUpGen(row.area2MakeUp);
    const TIslandParticipationSums sums = a_->SumParticipationFactors(0.12);
    EXPECT_NEAR(sums.AreaFactorSum, 3 + (row.area2MakeUp > 0 ? 1 : 0), 1e-9);
    double mismatch = 0.12;
    a_->DistributeMismatch(mismatch, false, 0, -1, false, false);
    EXPECT_NEAR(g1_->GetGenMW() - 1.0, row.g1, 1e-6) << row.area2MakeUp;
    EXPECT_NEAR(g2_->GetGenMW() - 0.5, row.g2, 1e-6) << row.area2MakeUp;
    EXPECT_NEAR(g3_->GetGenMW() - 0.4, row.g3, 1e-6) << row.area2MakeUp;
  }
}

TEST_F(IslandTest, InjectionGroupModeWithoutAGroupOnlyUndoes) {
  g2_->SetMW(0.55F);
  SetMode(KyIslandAGCInjectionGroup);
  TInjectionGroup* group = reinterpret_cast<TInjectionGroup*>(1);
  EXPECT_TRUE(a_->GetAGCInjectionGroup(group));
  EXPECT_EQ(group, nullptr);
  EXPECT_FALSE(a_->HasAGCParticipation(0.5));
  double mismatch = 0.5;
  EXPECT_TRUE(a_->DistributeMismatch(mismatch, true, 0, -1, false, true));
  EXPECT_NEAR(mismatch, 0.55, 1e-6);
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 0.5F);
  EXPECT_FLOAT_EQ(g1_->GetGenMW(), 1.0F);
}

TEST_F(IslandTest, InjectionGroupModeSharesByTheGroupsFactors) {
  const std::string savedName = TTesSolutionOptions::getInjGrpName();
  const bool savedLimits = TTesSolutionOptions::getPVCEnforceGenMWLimits();
  const bool savedConstant = TTesSolutionOptions::getPVCUseConstantPF();
  TTesSolutionOptions::setPVCUseConstantPF(false);
  SetMode(KyIslandAGCInjectionGroup);
  TInjectionGroup* group =
      ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("AGC", &ps_)));
  group->AddOrUpdatePoint(g1_, KyPointGen, true, KyPFSpecified, 1);
  group->AddOrUpdatePoint(g3_, KyPointGen, true, KyPFSpecified, 3);
  TTesSolutionOptions::setInjGrpName(" agc ");
  TInjectionGroup* found = nullptr;
  ASSERT_TRUE(a_->GetAGCInjectionGroup(found));
  EXPECT_EQ(found, group);
  EXPECT_FALSE(b_->GetAGCInjectionGroup(found) && found);  // not this island's group
  EXPECT_TRUE(a_->HasAGCParticipation(0.3));

  a_->PrepareAGC();
  double mismatch = 0.3;
  EXPECT_TRUE(a_->DistributeMismatch(mismatch, false, 0, -1, false, true));
  EXPECT_NEAR(mismatch, 0, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW(), 1.075, 1e-6);
  EXPECT_NEAR(g3_->GetGenMW(), 0.625, 1e-6);
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 0.5F);

  // Limit checks look at the group's generators when the options enforce limits.
  g1_->SetMW(3.5F);
  TTesSolutionOptions::setPVCEnforceGenMWLimits(false);
  EXPECT_FALSE(a_->AGCGenOutsideLimits(0));
  TTesSolutionOptions::setPVCEnforceGenMWLimits(true);
  EXPECT_TRUE(a_->AGCGenOutsideLimits(0));
  // A group with a device in another island does not fit: the changes are only undone.
  group->AddOrUpdatePoint(g4_, KyPointGen, true, KyPFSpecified, 1);
  EXPECT_TRUE(a_->GetAGCInjectionGroup(found));
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(a_->HasAGCParticipation(0.3));
  TTesSolutionOptions::setInjGrpName(savedName);
  TTesSolutionOptions::setPVCEnforceGenMWLimits(savedLimits);
  TTesSolutionOptions::setPVCUseConstantPF(savedConstant);
}

TEST_F(IslandTest, InjectionGroupModeAtItsLimitMovesNothingAndSaysSo) {
  // The group's only unit sits at its maximum with limits enforced: the mismatch stays and
  // no change is reported.
  const std::string savedName = TTesSolutionOptions::getInjGrpName();
  const bool savedLimits = TTesSolutionOptions::getPVCEnforceGenMWLimits();
  SetMode(KyIslandAGCInjectionGroup);
  TInjectionGroup* group =
      ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Full", &ps_)));
  group->AddOrUpdatePoint(g2_, KyPointGen, true, KyPFSpecified, 1);
  g2_->SetMW(0.6F);
  TTesSolutionOptions::setInjGrpName("Full");
  TTesSolutionOptions::setPVCEnforceGenMWLimits(true);
  a_->PrepareAGC();
  double mismatch = 0.3;
  EXPECT_FALSE(a_->DistributeMismatch(mismatch, false, 0, -1, false, false));
  EXPECT_NEAR(mismatch, 0.3, 1e-9);
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 0.6F);
  TTesSolutionOptions::setInjGrpName(savedName);
  TTesSolutionOptions::setPVCEnforceGenMWLimits(savedLimits);
}

TEST_F(IslandTest, TargetsAndLimitChecks) {
  a_->PrepareAGC();
  EXPECT_FALSE(a_->AGCTargetsDiffer());
  g3_->SetAGCTargetMW(0.4F + 0.002F);
  EXPECT_TRUE(a_->AGCTargetsDiffer());  // one unit beyond the tolerance
  g3_->SetAGCTargetMW(0.4F + 0.0006F);
  g1_->SetAGCTargetMW(1.0F + 0.0006F);
  EXPECT_TRUE(a_->AGCTargetsDiffer());  // each within, the sum beyond
  g1_->SetAGCTargetMW(1.0F);

  // A change of a few kW is applied but not logged; the slack unit never logs.
  g3_->SetAGCTargetMW(0.404F);
  g1_->SetAGCTargetMW(1.5F);
  double largest = 0;
  EXPECT_NEAR(a_->ApplyAGCTargets(true, largest, -1), 0.504, 1e-6);
  EXPECT_NEAR(largest, 0.004, 1e-6);
  EXPECT_TRUE(log_.lines.empty());

  g1_->SetMW(5.0F);  // limits not enforced: not a violation
  EXPECT_FALSE(a_->AGCGenOutsideLimits(0));
  g2_->SetMW(0.7F);
  EXPECT_TRUE(a_->AGCGenOutsideLimits(0));
}

}  // namespace island_test
}  // namespace ky
