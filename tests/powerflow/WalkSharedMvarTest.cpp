#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolveKernel.h"
#include "powerflow/WalkSharedMvar.h"

namespace ky {
namespace walk_shared_mvar_test {

// What a generation update and the mismatch walk after it leave: every unit's output, limit
// mark and regulation, every bus's Y-bus diagonal (with its shunts) and mismatches, and the
// summary of the largest.
struct TOutcome {
  std::vector<std::array<std::uint32_t, 4>> Units;
  std::vector<std::array<double, 2>> Diagonals;
  std::vector<std::array<std::uint32_t, 2>> Mismatches;
  std::array<double, 4> Largest{};
  std::array<int, 2> LargestAt{};
  bool operator==(const TOutcome&) const = default;
};

TOutcome Outcome(TPowerSystem& ps) {
  TOutcome o;
  for (const TBus* bus : ps.Buses())
    for (const TGen* gen : bus->Generators())
      o.Units.push_back({std::bit_cast<std::uint32_t>(static_cast<float>(gen->GetMvar(true))),
                         std::bit_cast<std::uint32_t>(static_cast<float>(gen->GetMW(true))), gen->GetAtVarLimit(),
                         gen->GetAVR()});
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TYBusEntry* d = ps.GetYBus()->Diagonal(i);
    o.Diagonals.push_back({d ? d->G : 0.0, d ? d->B : 0.0});
  }
  const TSolutionData& data = ps.Solution();
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBusPQ& m = data.Mismatches[static_cast<std::size_t>(i)];
    o.Mismatches.push_back({std::bit_cast<std::uint32_t>(m[0]), std::bit_cast<std::uint32_t>(m[1])});
  }
  o.Largest = {data.MaxPMismatch, data.MaxQMismatch, data.MaxMismatch, data.MaxVMismatch};
  o.LargestAt = {data.MaxPMismatchBus, data.MaxQMismatchBus};
  return o;
}

// Inside a solution loop, the buses whose Mvar sharing the generation update after a step leaves
// to the mismatch walk that follows must leave every unit and mismatch as the update and the walk
// together do, whatever the loop changed at the bus since its kernel was gathered (a unit at its
// var limit, every unit there, regulation turned off) and for every kind of bus and case-wide
// option the walk reads the update's work by: a line-drop unit, a remote regulation from or to
// the bus, a switched shunt at it (which the update may move), a group of buses joined by
// zero-impedance branches, consolidation terms. Bus 2 of the control case holds its own voltage
// with one unit; the other buses with units regulate remotely or are the slack, and are always
// updated.
TEST(WalkSharedMvarTest, TheBusesLeftToTheWalkEndAsAnUpdateBeforeTheWalkLeavesThem) {
  struct TRow {
    const char* What;
    // Made before the loop gathers its kernel (what the case is) and after it (what the loop does).
    std::function<void(TPowerSystem&)> Before;
    std::function<void(TPowerSystem&)> After;
    bool Consolidation;
    // The buses whose update is left to the walk.
    std::vector<int> Left;
    // The remote regulation's Mvar shared by the units' var ranges (1) rather than by factors.
    std::uint8_t RemoteRegVarAlloc = 0;
  };
  auto bus = [](TPowerSystem& ps, int n) { return ps.GetBusByNumber(n); };
  auto unit = [&](TPowerSystem& ps, int n) { return bus(ps, n)->Generators().front(); };
  auto addSecond = [&](TPowerSystem& ps, int n) {
    auto* gen = new TGen("2", bus(ps, n), nullptr, 1, 0.0F, 2.0F, -0.5F, 0.7F, 1.02F, 0.3F, 0.1F);
    BusAddGen(*bus(ps, n), ps.GetGen(ps.InsertGen(gen)));
  };
  auto second = [&](TPowerSystem& ps) { addSecond(ps, 2); };
  auto shunt = [&](TPowerSystem& ps, int at, int regulated) {
    std::array<float, 10> mvar{0.1F};
    std::array<std::int16_t, 10> steps{2};
    TBus* b = bus(ps, at);
    if (b->GetArea()) b->GetArea()->SetAutoSS(1);
    auto* s = new TSwitchedSHunt(b, bus(ps, regulated), 1, KySSModeContinuous, 1, 1.05F, 0.95F, 0.1F, mvar, steps,
                                 true, "9", KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*b).AddShunt(s);
    s->SetDesiredValue(0, 1.0F);
  };
  auto none = [](TPowerSystem&) {};
  const TRow rows[] = {
      {"one unit holding the voltage", none, none, false, {2}},
      {"a second unit at its var limit, freed by the sharing", second,
       [&](TPowerSystem& ps) { bus(ps, 2)->Generators().back()->SetAtVarLimit(true); }, false, {2}},
      {"every unit at its var limit: no voltage held", second,
       [&](TPowerSystem& ps) {
         for (TGen* gen : bus(ps, 2)->Generators()) gen->SetAtVarLimit(true);
       },
       false, {2}},
      {"the unit's regulation turned off", none, [&](TPowerSystem& ps) { unit(ps, 2)->SetAVR(false); }, false, {2}},
      {"a line-drop unit",
       [&](TPowerSystem& ps) {
         unit(ps, 2)->SetLDCUse(1);
         unit(ps, 2)->SetLDCX(0.05F);
       },
       none, false, {}},
      {"the unit regulating bus 3", [&](TPowerSystem& ps) { unit(ps, 2)->SetRegBus(bus(ps, 3)); }, none, false, {}},
      {"the unit naming its own bus", [&](TPowerSystem& ps) { unit(ps, 2)->SetRegBus(bus(ps, 2)); }, none, false, {2}},
      {"bus 4's unit regulating bus 2", [&](TPowerSystem& ps) { unit(ps, 4)->SetRegBus(bus(ps, 2)); }, none, false, {}},
      {"bus 6's unit regulating bus 7, whose units name their own bus: the regulation is shared by the units' "
       "var ranges, and the slave 6 counts 7's units before the walk reaches them",
       [&](TPowerSystem& ps) {
         addSecond(ps, 7);
         for (TGen* gen : bus(ps, 7)->Generators()) gen->SetRegBus(bus(ps, 7));
         unit(ps, 6)->SetRegBus(bus(ps, 7));
       },
       [&](TPowerSystem& ps) { bus(ps, 7)->Generators().back()->SetAtVarLimit(true); }, false, {2}, 1},
      {"a continuous shunt at bus 2", [&](TPowerSystem& ps) { shunt(ps, 2, 2); }, none, false, {}},
      {"a continuous shunt at bus 2 that regulates once the unit's regulation is off",
       [&](TPowerSystem& ps) { shunt(ps, 2, 2); }, [&](TPowerSystem& ps) { unit(ps, 2)->SetAVR(false); }, false, {}},
      {"a continuous shunt at bus 3 naming bus 2", [&](TPowerSystem& ps) { shunt(ps, 3, 2); }, none, false, {2}},
      {"the groups of zero-impedance branches formed, none of them at bus 2",
       [](TPowerSystem& ps) { ps.BuildZBRGroups(); }, none, false, {2}},
      {"a zero-impedance branch joining bus 2 to bus 3",
       [&](TPowerSystem& ps) {
         test::AddTestLine(ps, bus(ps, 2), bus(ps, 3), 0, 1e-5, 0);
         ps.BuildZBRGroups();
       },
       none, false, {}},
      {"consolidation terms in the walk", none, none, true, {2}},
  };
  for (const TRow& row : rows)
    for (const int method : {KyMethodRectangularNR, KyMethodPolarNR}) {
      SCOPED_TRACE(std::string(row.What) + (method == KyMethodPolarNR ? ", polar" : ", rectangular"));
      TSolutionOptionsScope options;
      options.Values().SEOUseConsolidation = row.Consolidation;
      options.Values().SEORemoteRegVarAlloc = row.RemoteRegVarAlloc;
      // One pass on a case of its own: the update at every bus that is not plain, or at those the
      // walk does not repeat, and the walk.
      auto pass = [&](bool leaveToTheWalk) {
        TOPFSystem ps{"Control"};
        test::AddControlCase(ps);
        row.Before(ps);
        EXPECT_TRUE(ps.BuildJacobianStructure());
        const TSolveKernelScope scope(ps);
        const TSolveKernel& kernel = scope.Kernel();
        row.After(ps);
        const std::vector<std::int32_t>& notShared = kernel.NonPlainNotSharedByTheWalk;
        std::vector<std::int32_t> expected;
        for (const std::int32_t i : kernel.NonPlain)
          if (std::find(row.Left.begin(), row.Left.end(), ps.GetBus(i)->GetBusNum()) == row.Left.end()) expected.push_back(i);
        EXPECT_EQ(notShared, expected);
        EXPECT_EQ(WalkSharesMvarInCase(ps), !row.Consolidation);
        // Units far from what the network asks of them, so that what the update shares shows.
        for (const TBus* b : ps.Buses())
          for (TGen* gen : b->Generators()) gen->SetMvar(500.0F);
        ps.UpdateBusGeneration(leaveToTheWalk && WalkSharesMvarInCase(ps) ? notShared : kernel.NonPlain, 4);
        ps.BuildRemoteRegulation(false, false);
        CalculateBusMismatches(method, 1, ps.BusCount(), false, ps);
        return Outcome(ps);
      };
      EXPECT_TRUE(pass(true) == pass(false));
    }
}

}  // namespace walk_shared_mvar_test
}  // namespace ky
