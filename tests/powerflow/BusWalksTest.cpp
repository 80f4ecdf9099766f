// The walks around a solution that look only at the buses with units or switched shunts (the
// buses' kinds, the remote-regulation blocks, the structure checks, the units without an Mvar
// range, the shunts' collections and checks) against full walks of the bus table written here,
// on cases with every kind of such bus and after changes made once the case's list of them was
// made: a shunt added, a mode changed, a bus moved in the table, a unit off line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/CaseChecks.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolveKernel.h"

namespace ky {
namespace bus_walks_test {

// ---- The full walks ----

std::vector<std::uint8_t> PlainByFullWalk(const TPowerSystem& ps) {
  // Table positions start at 1, so slot 0 stays 0. The extra slot keeps the vector the same length
  // as the kernel's Plain, which is compared whole.
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(ps.BusCount()) + 1, 0);
  for (int i = 1; i <= ps.BusCount(); ++i) plain[static_cast<std::size_t>(i)] = IsPlainBus(*ps.GetBus(i));
  return plain;
}

// Writes the block index into the buses themselves and returns whether any bus regulates another
// one. That result stays true even when no matrix entry is found. Buses with neither units nor a
// regulating continuous shunt keep whatever index they held.
bool LinkByFullWalk(TPowerSystem& ps) {
  bool any = false;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* bus = ps.GetBus(i);
    TBus* direct = nullptr;
    TBus* representative = nullptr;
    // Units take precedence: the shunt is looked at only when the bus lists no units.
    if (!bus->Generators().empty()) {
      direct = bus->GetRegulatedBus(true);
      representative = bus->GetRegulatedBus(false);
    } else if (const TSwitchedSHunt* shunt = bus->GetRegulatingContinuousShunt(false)) {
      // A shunt without a regulated bus counts as regulating its own, which leads to the -1 below.
      direct = representative = shunt->GetRegBus() ? shunt->GetRegBus() : bus;
    } else {
      continue;
    }
    if (!direct || direct == bus) {
      bus->SetRemoteRegJacobianBlock(-1);
      continue;
    }
    any = true;
    // An index already held is kept only if it lies in range and its column is the directly
    // regulated bus. One found earlier through the representative fails that test and is looked up
    // again.
    const std::int32_t present = bus->GetRemoteRegJacobianBlock();
    const TBusJacobianMatrix& jac = ps.Jacobian();
    if (present >= 0 && present < jac.BlockCount() && jac.ColumnBus(present) == direct->GetTableIndex()) continue;
    std::int32_t block = ps.FindJacobianEntry(i, direct->GetTableIndex());
    // The representative's column is the second choice, tried only when the direct bus has no
    // entry. If both fail, the negative result is stored.
    if (block < 0 && representative) block = ps.FindJacobianEntry(i, representative->GetTableIndex());
    bus->SetRemoteRegJacobianBlock(block);
  }
  return any;
}

// Counts the columns that regulation needs but the chosen structure lacks: the Jacobian's rows
// with checkJacobian, otherwise those of the GetBPPMatrix matrix. One missing column may count
// several times, once for each pair of regulating buses that needs it, so a faster walk has to
// repeat the multiplicity too.
int StructureMismatchesByFullWalk(TPowerSystem& ps, bool checkJacobian) {
  const int n = ps.BusCount();
  // One scratch array serves every row. Each row sets its own columns to 1 and afterwards clears
  // those same columns, so the array is all zero again before the next row. Leaving out the
  // clearing would hide missing columns in later rows.
  std::vector<std::uint8_t> mark(static_cast<std::size_t>(n) + 1, 0);
  int count = 0;
  // The column lookup is passed in, so both matrices share the same rule: a shunt counts only when
  // it regulates a bus other than its own.
  auto shuntCheck = [&](int i, auto hasColumn) {
    const TBus* bus = ps.GetBus(i);
    const TSwitchedSHunt* shunt = bus->GetRegulatingContinuousShunt(false);
    const TBus* t = shunt ? shunt->GetRegBus() : nullptr;
    if (t && t != bus && !hasColumn(t->GetTableIndex())) ++count;
  };
  if (!checkJacobian) {
    TSparMat& bpp = *ps.GetBPPMatrix();
    for (int i = 1; i <= n; ++i) {
      for (const TBus* q : ps.GetBus(i)->RegulatingBuses()) {
        // The row belongs to the regulating bus q, and the column it must hold is that of the
        // regulated bus i.
        const TSparMatLL row = bpp.Row(q->GetTableIndex());
        for (TMatEle e = row.First(); e; e = e.Next()) mark[static_cast<std::size_t>(e.Col())] = 1;
        if (!mark[static_cast<std::size_t>(i)]) ++count;
        for (TMatEle e = row.First(); e; e = e.Next()) mark[static_cast<std::size_t>(e.Col())] = 0;
      }
      shuntCheck(i, [&](int column) { return static_cast<bool>(bpp.FindElement(i, column)); });
    }
    return count;
  }
  const TBusJacobianMatrix& jac = ps.Jacobian();
  const TYBus* yBus = ps.GetYBus();
  // Admittance rows are read by table position, so a matrix of another size is left out of the
  // count.
  const bool fitsYBus = yBus && yBus->Size() == n;
  auto markRow = [&](int position, std::uint8_t value) {
    // Jacobian rows are addressed by step, not by table position. ColumnBus turns each entry back
    // into a position, so the marks can be indexed by bus.
    const int step = jac.StepOfBus(position);
    for (std::int32_t k = jac.RowBegin(step); k < jac.RowEnd(step); ++k)
      mark[static_cast<std::size_t>(jac.ColumnBus(k))] = value;
  };
  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps.GetBus(i);
    for (const TBus* q : bus->RegulatingBuses()) {
      markRow(q->GetTableIndex(), 1);
      // Every ordered pair is checked, a bus with itself included: regulating buses 2 and 4 give
      // the pairs 2-2, 2-4, 4-2 and 4-4.
      for (const TBus* r : bus->RegulatingBuses()) {
        const TBus* head = r->GetZBRHead() ? r->GetZBRHead() : r;
        // This test does not depend on q, so a bus r without a block counts once per regulating
        // bus: with two of them, one such r adds 2. A unit whose zero-impedance head is the
        // regulated bus itself is exempt.
        if (!r->GetRegSlave() && r->GetRemoteRegJacobianBlock() < 0 && head != bus) ++count;
        if (!mark[static_cast<std::size_t>(r->GetTableIndex())]) ++count;
        // The neighbour check needs two different buses that the table still leads back to. A bus
        // outside the table would otherwise have another bus's row read in its place.
        if (r == q || !fitsYBus || ps.GetBus(r->GetTableIndex()) != r || ps.GetBus(q->GetTableIndex()) != q) continue;
        // The row of q must also hold the admittance neighbours of r, except the regulated bus i.
        for (const TYBusEntry* e : yBus->Entries(r->GetTableIndex()))
          if (e->Column != i && !mark[static_cast<std::size_t>(e->Column)]) ++count;
      }
      markRow(q->GetTableIndex(), 0);
    }
    shuntCheck(i, [&](int column) { return jac.FindBlock(i, column) >= 0; });
  }
  return count;
}

// Table order first, then each bus's list order. The result is compared as a sequence, so the
// order matters.
std::vector<TSwitchedSHunt*> InnerLoopShuntsByFullWalk(const TPowerSystem& ps) {
  std::vector<TSwitchedSHunt*> list;
  for (const TBus* bus : ps.Buses())
    for (TSwitchedSHunt* s : bus->SwitchedShunts())
      if (s->IsDiscreteInnerLoop()) list.push_back(s);
  return list;
}

std::vector<TBus*> ShuntRegulatedBusesByFullWalk(const TPowerSystem& ps) {
  std::vector<TBus*> list;
  auto mark = [&list](TBus* bus) {
    // Each bus is listed once, at its first appearance. The linear search keeps that order, which
    // a set would lose.
    if (bus && std::find(list.begin(), list.end(), bus) == list.end()) list.push_back(bus);
  };
  for (TBus* bus : ps.Buses())
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      if (shunt->GetRegulates() != KySSRegulatesGenMvar) continue;
      const TBus* regulated = shunt->GetRegBus() ? shunt->GetRegBus() : bus;
      // With nothing regulating the target bus, the bus listed is the shunt's own, not the one it
      // regulates.
      if (regulated->RegulatingBuses().empty()) {
        mark(bus);
        continue;
      }
      for (TBus* regulating : regulated->RegulatingBuses()) mark(regulating);
    }
  return list;
}

// What the regulation checks mark before they count: the band middle of each bus's first
// controlling voltage shunt, then every voltage-controlling unit's set point.
std::vector<std::pair<bool, float>> RegulationMarksByFullWalk(const TPowerSystem& ps) {
  std::vector<std::pair<bool, float>> marks(ps.Buses().size(), {false, 0.0F});
  auto at = [&](const TBus* bus) -> std::pair<bool, float>* {
    // Positions start at 1 and marks at 0: with nine marks, position 9 is marks[8], while 0 and 10
    // give null. That covers a bus outside the table.
    const int slot = bus->GetTableIndex();
    return slot < 1 || static_cast<std::size_t>(slot) > marks.size() ? nullptr : &marks[static_cast<std::size_t>(slot) - 1];
  };
  for (const TBus* bus : ps.Buses())
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt->IsControlling() && shunt->GetRegulates() == KySSRegulatesVolt) {
        // Only the voltage is written and the flag stays false. A band of 1.05 to 0.95 gives (1.05
        // + 0.95) / 2 = 1.0.
        if (const TBus* regulated = shunt->GetRegBus())
          if (auto* m = at(regulated)) m->second = (shunt->GetVHigh() + shunt->GetVLow()) / 2;
        // The first controlling voltage shunt ends the bus's search even when it has no regulated
        // bus to mark.
        break;
      }
  // Units come after the shunts so that a set point replaces a band middle. Among units regulating
  // the same bus, the last in the table wins.
  for (const TGen* gen : ps.Gens()) {
    if (!gen->GetRegBus() || !gen->GetBus() || !TakesPartInVoltageControl(*gen)) continue;
    if (auto* m = at(gen->GetRegBus())) *m = {true, gen->GetVoltSetpoint()};
  }
  return marks;
}

// ---- The cases ----

TBus* Bus(TPowerSystem& ps, int n) { return ps.GetBusByNumber(n); }

TSwitchedSHunt* AddShunt(TPowerSystem& ps, int at, int regulated, std::uint8_t mode,
                         std::uint8_t regulates = KySSRegulatesVolt) {
  // Only the first of the ten entries is given; the rest are zero.
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{2};
  TBus* b = Bus(ps, at);
  if (b->GetArea()) b->GetArea()->SetAutoSS(1);
  // The identifier takes the number of shunts already listed at the bus, so shunts added one after
  // another at one bus differ.
  auto* s = new TSwitchedSHunt(b, Bus(ps, regulated), 1, mode, 1, 1.05F, 0.95F, 0.1F, mvar, steps, true,
                               "S" + std::to_string(TSwitchedShuntList(*b).Count()), regulates, 0, 0, 0);
  TSwitchedShuntList(*b).AddShunt(s);
  return s;
}

// Every walk's result beside the full walk's, each from the same state of the case.
void ExpectEveryWalkAsTheFullWalk(TOPFSystem& ps) {
  TSolveKernel kernel;
  kernel.GatherBuses(ps);
  const std::vector<std::uint8_t> plain = PlainByFullWalk(ps);
  EXPECT_EQ(kernel.Plain, plain);
  std::vector<std::int32_t> nonPlain;
  for (int i = 1; i <= ps.BusCount(); ++i)
    if (!plain[static_cast<std::size_t>(i)]) nonPlain.push_back(i);
  EXPECT_EQ(kernel.NonPlain, nonPlain);
  kernel.KeepArrays();

  auto blocks = [&ps] {
    std::vector<std::int32_t> b;
    for (const TBus* bus : ps.Buses()) b.push_back(bus->GetRemoteRegJacobianBlock());
    return b;
  };
  auto setBlocks = [&ps](const std::vector<std::int32_t>& b) {
    for (std::size_t k = 0; k < b.size(); ++k) ps.Buses()[k]->SetRemoteRegJacobianBlock(b[k]);
  };
  // From the blocks as they stand and from blocks no bus has.
  for (const bool stale : {false, true}) {
    // With -5 everywhere, no held index can be reused, and a bus that a walk passes over still
    // shows -5. The comparison thus also covers which buses were written.
    if (stale) setBlocks(std::vector<std::int32_t>(ps.Buses().size(), -5));
    const std::vector<std::int32_t> before = blocks();
    const bool anyExpected = LinkByFullWalk(ps);
    const std::vector<std::int32_t> expected = blocks();
    // The full walk has already written its results into the buses. Without this restore, the walk
    // under test would start from the finished answer.
    setBlocks(before);
    EXPECT_EQ(ps.LinkRemoteRegulationEntries(), anyExpected);
    EXPECT_EQ(blocks(), expected);
  }

  ASSERT_TRUE(ps.Jacobian().StructureBuilt());
  // The two counts have to agree, not be zero: some rows leave the structure lacking entries on
  // purpose.
  EXPECT_EQ(ps.CountStructureMismatches(true, false), StructureMismatchesByFullWalk(ps, true));
  // The count without the Jacobian reads the matrix from GetBPPMatrix, which the full walk
  // dereferences without a null test, so the matrices are built first.
  ps.BuildSolutionMatrices(true, true, false);
  EXPECT_EQ(ps.CountStructureMismatches(false, false), StructureMismatchesByFullWalk(ps, false));

  std::vector<TSwitchedSHunt*> inner;
  EXPECT_EQ(ps.CollectInnerLoopShunts(inner), !InnerLoopShuntsByFullWalk(ps).empty());
  EXPECT_EQ(inner, InnerLoopShuntsByFullWalk(ps));
  const std::vector<TBus*> shuntRegulated = ShuntRegulatedBusesByFullWalk(ps);
  EXPECT_EQ(ps.CollectShuntRegulatedBuses(), !shuntRegulated.empty());
  EXPECT_EQ(ps.ShuntRegulatedBuses(), shuntRegulated);
  // This function runs twice on one case, so the marks are cleared before the second collection.
  ps.ClearShuntRegulatedBusMarks();

  // The units' Mvar and limit marks after the fix, from the same outputs.
  struct TUnitState {
    float Mvar;
    bool AtLimit;
    bool operator==(const TUnitState&) const = default;
  };
  auto units = [&ps] {
    std::vector<TUnitState> u;
    for (const TGen* gen : ps.Gens()) u.push_back({gen->GetMvar(), gen->GetAtVarLimit()});
    return u;
  };
  const std::vector<TUnitState> unfixed = units();
  // The expected state comes from asking every bus in the table; the effect on its units matters
  // here, not the returned value.
  for (TBus* bus : ps.Buses()) bus->GensHaveNoVarRange();
  const std::vector<TUnitState> fixed = units();
  // Outputs and limit marks go back to their earlier values, so the second fix has the same work
  // to do as the first.
  for (std::size_t k = 0; k < unfixed.size(); ++k) {
    ps.Gens()[k]->SetMvar(unfixed[k].Mvar);
    ps.Gens()[k]->SetAtVarLimit(unfixed[k].AtLimit);
  }
  ps.FixGeneratorsWithoutMvarRange();
  EXPECT_EQ(units(), fixed);

  // Last: the checks may set shunts fixed.
  const std::vector<std::pair<bool, float>> expectedMarks = RegulationMarksByFullWalk(ps);
  TKyRegulationMarks marks;
  int errors = 0;
  int warnings = 0;
  // The expected marks were taken before this call, since a shunt it sets fixed could drop out of
  // a later full walk. The two counters are not compared.
  CheckRegulationConflicts(ps, errors, warnings, &marks);
  // Stops here on a size difference, because the loop indexes both vectors by the same k.
  ASSERT_EQ(marks.size(), expectedMarks.size());
  for (std::size_t k = 0; k < marks.size(); ++k) {
    EXPECT_EQ(marks[k].Regulated, expectedMarks[k].first) << k;
    EXPECT_EQ(marks[k].Setpoint, expectedMarks[k].second) << k;
  }
}

TEST(BusWalksTest, TheWalksOfTheBusesWithUnitsOrShuntsFindWhatTheFullWalksFind) {
  struct TRow {
    const char* What;
    // Made before the regulation and the structure are built, and after the walks ran once.
    std::function<void(TOPFSystem&)> Before;
    std::function<void(TOPFSystem&)> After;
  };
  auto none = [](TOPFSystem&) {};
  auto shuntsOfEveryMode = [](TOPFSystem& ps) {
    AddShunt(ps, 3, 9, KySSModeContinuous);  // regulating another bus
    AddShunt(ps, 9, 9, KySSModeDiscrete);
    AddShunt(ps, 5, 5, KySSModeFixed);
    AddShunt(ps, 8, 8, KySSModeBusShunt);
    AddShunt(ps, 2, 2, KySSModeContinuous);  // at a unit's bus
    AddShunt(ps, 3, 4, KySSModeDiscrete, KySSRegulatesGenMvar);
  };
  const TRow rows[] = {
      {"units, a remote-regulating unit and two units sharing a regulated bus", none, none},
      {"switched shunts of every mode", shuntsOfEveryMode, none},
      {"a zero-impedance group with a unit in it",
       [](TOPFSystem& ps) {
         test::AddTestLine(ps, Bus(ps, 2), Bus(ps, 3), 0, 1e-5, 0);
         ps.BuildZBRGroups();
       },
       none},
      {"a unit regulating remotely once the structure was built", none,
       [](TOPFSystem& ps) {
         Bus(ps, 2)->Generators().front()->SetRegBus(Bus(ps, 9));  // not a neighbour
         // The Jacobian structure is deliberately not rebuilt, so it may lack the entry for the
         // new pair and the mismatch count has something to find.
         ps.BuildRemoteRegulation(false, false);
       }},
      {"shunts added at plain buses and modes changed once the walks ran",
       [](TOPFSystem& ps) {
         AddShunt(ps, 5, 5, KySSModeFixed);
         AddShunt(ps, 3, 3, KySSModeDiscrete);
       },
       [](TOPFSystem& ps) {
         AddShunt(ps, 9, 8, KySSModeContinuous);
         AddShunt(ps, 8, 6, KySSModeDiscrete, KySSRegulatesGenMvar);
         // The two mode changes go in opposite directions, fixed to continuous and discrete to
         // fixed, so a list made in the first run can be wrong either way.
         Bus(ps, 5)->SwitchedShunts().front()->SetControlMode(KySSModeContinuous, false);
         Bus(ps, 3)->SwitchedShunts().front()->SetControlMode(KySSModeFixed, false);
       }},
      {"a unit's bus moved to the end of the table once the walks ran", none,
       [](TOPFSystem& ps) {
         ps.RenumberBus(Bus(ps, 4), 100, nullptr);
         ps.BuildRemoteRegulation(false, false);
         // The table positions have changed, so the structure is built anew. A failed ASSERT
         // leaves only this lambda; the walks after it still run.
         ASSERT_TRUE(ps.BuildJacobianStructure());
       }},
      {"a bus with a unit deleted once the walks ran", shuntsOfEveryMode,
       [](TOPFSystem& ps) {
         ps.DeleteBus(Bus(ps, 7));
         ps.BuildRemoteRegulation(false, false);
         ASSERT_TRUE(ps.BuildJacobianStructure());
       }},
      {"a unit off line and a unit without an Mvar range", none,
       [](TOPFSystem& ps) {
         Bus(ps, 4)->Generators().front()->SetStatus(0);
         TGen* unit = Bus(ps, 2)->Generators().front();
         // Equal limits leave a range of 0.2 - 0.2 = 0, the case FixGeneratorsWithoutMvarRange
         // looks for.
         unit->SetMvarMax(0.2F);
         unit->SetMvarMin(0.2F);
         ps.BuildRemoteRegulation(false, false);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    TSolutionOptionsScope options;
    options.Values().ChkShunts = true;
    options.Values().SSContPFInnerLoop = true;
    TOPFSystem ps{"Control"};
    test::AddControlCase(ps);
    row.Before(ps);
    ps.Solution();
    ps.BuildRemoteRegulation(false, false);
    ASSERT_TRUE(ps.BuildJacobianStructure());
    // The first run lets the case make its list of buses; the second, after the change, fails if
    // that list went out of date.
    ExpectEveryWalkAsTheFullWalk(ps);
    row.After(ps);
    ExpectEveryWalkAsTheFullWalk(ps);
  }
}

// A unit whose bus is not in the case's table (the bus stands alone): no walk finds it.
TEST(BusWalksTest, AUnitOnABusOutsideTheTableIsNotWalked) {
  TSolutionOptionsScope options;
  // Declared before the case so that it is destroyed after it: the unit's bus still exists while
  // the case is taken apart.
  auto stray = std::make_unique<TBus>(nullptr, "S", 99, 1, 1, KyBusTypeGenerator, 1.0, 0.0, 138.0F, 0.0F, 0.0F);
  TOPFSystem ps{"Control"};
  test::AddControlCase(ps);
  // The unit is in the case's unit table, but its bus is not in the bus table. Walks by bus miss
  // it, while loops over Gens() still meet it.
  test::AddTestGen(ps, stray.get(), "1", 0.5F);
  ps.Solution();
  ps.BuildRemoteRegulation(false, false);
  ASSERT_TRUE(ps.BuildJacobianStructure());
  ExpectEveryWalkAsTheFullWalk(ps);
}

}  // namespace bus_walks_test
}  // namespace ky
