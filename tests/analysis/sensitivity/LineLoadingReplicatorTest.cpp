// The line loading replicator: the pairing of the group's devices by distribution factor
// (a table of factor and limit set-ups), the checks before it, and under the DC
// approximation the implemented changes solving to the desired flow.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LineLoadingReplicator.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

using sensitivity_test_case::OnlineGens;

// In-service loads on buses without a generator, at most Count.
std::vector<TBusLoad*> ServedLoads(TPowerSystem& ps, std::size_t count) {
  std::vector<TBusLoad*> list;
  for (TBus* bus : ps.Buses()) {
    // Checked before each bus, so a count of 0 returns an empty list. A case with too few suitable
    // loads gives a shorter list, and callers that need an exact number must check the size.
    if (list.size() == count) break;
    if (bus->HasGens()) continue;
    for (TBusLoad* load : bus->Loads())
      if (load->IsInService() && load->GetMW(false) > 0.05) {
        list.push_back(load);
        // Leaves the loop over this bus's loads, so at most one is taken per bus. The factors are
        // stored by bus, and two loads on one bus could not be given different ones.
        break;
      }
  }
  return list;
}

// The case takes ownership of the group, so the pointer is fetched again by index after the move.
// All points are entered with the same value of 1, and two empty lists make a group without
// devices.
TInjectionGroup* MakeGroup(TPowerSystem& ps, const std::vector<TGen*>& gens, const std::vector<TBusLoad*>& loads) {
  const int index = ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("Replicator", &ps));
  TInjectionGroup* group = ps.GetInjectionGroup(index);
  for (TGen* g : gens) group->AddOrUpdatePoint(g, KyPointGen, true, KyPFSpecified, 1);
  for (TBusLoad* l : loads) group->AddOrUpdatePoint(l, KyPointLoad, true, KyPFSpecified, 1);
  return group;
}

// Adds up the sizes of the moves in one direction. With raise false it gives the total lowered,
// which the tests hold against the list's TotalIncrease, since the two sides must balance.
double Raised(const TLineLoadingChangeList& list, bool raise) {
  double sum = 0;
  for (int i = 0; i < list.Count(); ++i)
    if ((list.GetChange(i)->Direction == KyInjectionRaise) == raise) sum += list.GetChange(i)->ChangeMW;
  return sum;
}

// The desired and achieved values are changes of flow, not flow levels: with a present flow of 1,
// a desired 0.3 asks for 0.3 more.
struct TPairingCase {
  const char* name;
  double present;
  double desired;
  std::vector<double> factors;  // of the four generators
  std::vector<double> mw;       // present MW of the four (maximum 2, minimum 0)
  double achieved;
  std::string problem;          // empty: none
  int changes;
};

TEST(LineLoadingReplicatorTest, PairsTheHighestFactorAgainstTheLowestWithinTheLimits) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  const std::vector<TGen*> gens = OnlineGens(*ps, 4);
  ASSERT_EQ(gens.size(), 4U);
  TInjectionGroup* group = MakeGroup(*ps, gens, {});
  const std::string different =
      "The direction of line flow change needed and the change available are in different directions.";
  const std::string notEnough = "There are not enough injection changes available for desired flow change.";
  // In the first case 0.4 is raised against -0.3, and 0.3 / 0.7 is about 0.43 MW, within the 1 MW
  // of room. Asking for 2.0 uses up both pairs: 1 * 0.7 + 1 * 0.3 = 1.0. With the first unit at
  // its maximum, 0.2 pairs with -0.3 and needs 0.3 / 0.5 = 0.6 MW.
  const std::vector<TPairingCase> cases{
      {"target inside the first pair", 1, 0.3, {0.4, 0.2, -0.1, -0.3}, {1, 1, 1, 1}, 0.3, "", 2},
      {"negative flow lowered further", -1, -0.3, {0.4, 0.2, -0.1, -0.3}, {1, 1, 1, 1}, -0.3, "", 2},
      {"not enough devices", 1, 2.0, {0.4, 0.2, -0.1, -0.3}, {1, 1, 1, 1}, 1.0, notEnough, 4},
      {"a device without room is passed over", 1, 0.3, {0.4, 0.2, -0.1, -0.3}, {2, 1, 1, 1}, 0.3, "", 2},
      {"present flow 0 sorts ascending", 0, -0.3, {0.4, 0.2, -0.1, -0.3}, {1, 1, 1, 1}, 0, different, 0},
      {"equal factors", 1, 0.3, {0.2, 0.2, 0.2, 0.2}, {1, 1, 1, 1}, 0,
       "There are no remaining effective distribution factors.", 0},
  };
  for (const TPairingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> factors(static_cast<std::size_t>(ps->BusCount()), 0.0);
    for (std::size_t i = 0; i < gens.size(); ++i) {
      // The factor vector has one entry per bus, at the table index less one. Generators sharing a
      // bus would overwrite each other's factor, so the four must be on different buses.
      factors[static_cast<std::size_t>(gens[i]->GetBus()->GetTableIndex() - 1)] = c.factors[i];
      // Limits and output are set afresh in each case. An output of 1 leaves 1 MW of room both
      // ways, while 2 leaves none upwards.
      gens[i]->SetMWMax(2);
      gens[i]->SetMWMin(0);
      gens[i]->SetMW(static_cast<float>(c.mw[i]));
    }
    TLineLoadingChangeList list;
    std::vector<std::string> problems;
    bool stopped = false;
    // The fourth argument is a ten-thousandth of the size of the present flow, so it becomes 0 in
    // the case with no present flow.
    const double achieved = CalculateInjectionChanges(factors, c.present, c.desired, std::fabs(c.present) * 1e-4,
                                                      {}, false, *group, list, problems, stopped);
    EXPECT_NEAR(achieved, c.achieved, 1e-6);
    ASSERT_EQ(problems.size(), c.problem.empty() ? 0U : 1U);
    if (!c.problem.empty()) {
      EXPECT_EQ(problems[0], c.problem);
    }
    EXPECT_EQ(list.Count(), c.changes);
    // What is raised is lowered elsewhere, and the factors of the moves give the change.
    EXPECT_NEAR(list.TotalIncrease(), Raised(list, false), 1e-6);
    double flow = 0;
    for (int i = 0; i < list.Count(); ++i)
      flow += list.GetChange(i)->InjectionChange() * list.GetChange(i)->DistributionFactor;
    EXPECT_NEAR(flow, achieved, 1e-6);
  }
  // The device without room kept its output; the first case's raised unit is the highest
  // factor's and the lowered one the lowest factor's.
  std::vector<double> factors(static_cast<std::size_t>(ps->BusCount()), 0.0);
  for (std::size_t i = 0; i < gens.size(); ++i) {
    // The factors become 0.4, 0.2, 0 and -0.2, a spread of 0.6 between the first and last unit. A
    // flow change of 0.3 therefore takes 0.5 MW from each, ending at 1.5 and 0.5 MW. The limits of
    // 0 and 2 are still those set in the loop.
    factors[static_cast<std::size_t>(gens[i]->GetBus()->GetTableIndex() - 1)] = 0.4 - 0.2 * static_cast<double>(i);
    gens[i]->SetMW(1);
  }
  TLineLoadingChangeList list;
  std::vector<std::string> problems;
  bool stopped = false;
  CalculateInjectionChanges(factors, 1, 0.3, 1e-4, {}, false, *group, list, problems, stopped);
  // The raised device comes first in the list and its lowered partner second; the index checks
  // below rely on that order.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetChange(0)->Device, gens[0]);
  EXPECT_EQ(list.GetChange(0)->Direction, KyInjectionRaise);
  EXPECT_EQ(list.GetChange(1)->Device, gens[3]);
  EXPECT_EQ(list.GetChange(1)->Direction, KyInjectionLower);
  EXPECT_NEAR(list.GetChange(0)->NewDeviceMW(), 1 + 0.3 / 0.6, 1e-6);
  EXPECT_NEAR(list.GetChange(1)->NewDeviceMW(), 1 - 0.3 / 0.6, 1e-6);
}

TEST(LineLoadingReplicatorTest, LoadLimitsComeFromTheLoadsOrFromMultipliersOfThePresentMW) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  const std::vector<TBusLoad*> loads = ServedLoads(*ps, 2);
  ASSERT_EQ(loads.size(), 2U);
  TInjectionGroup* group = MakeGroup(*ps, {}, loads);
  std::vector<double> factors(static_cast<std::size_t>(ps->BusCount()), 0.0);
  // The factors lie 1.0 apart, so each MW moved between the two loads changes the flow by 1 MW.
  // The achieved values in the table can thus be read as MW moved.
  factors[static_cast<std::size_t>(loads[0]->GetBus()->GetTableIndex() - 1)] = 0.5;
  factors[static_cast<std::size_t>(loads[1]->GetBus()->GetTableIndex() - 1)] = -0.5;
  const double mw0 = loads[0]->GetMW(false);
  const double mw1 = loads[1]->GetMW(false);
  struct TLimitCase {
    const char* name;
    // With the flag false the two numbers multiply the present MW to give the lower and upper
    // limit: {false, 0.5, 1.5} lets a 10 MW load move between 5 and 15 MW. With the flag true the
    // load's own limits count and the multipliers do not.
    TReplicatorLoadLimits limits;
    double achieved;
  };
  // Raising injection at the first load lowers its MW towards its minimum; the second load
  // rises towards its maximum.
  const double room = std::min(0.5 * mw0, 0.5 * mw1);
  const std::vector<TLimitCase> cases{
      {"multipliers 1.0 leave no room", {false, 1.0, 1.0}, 0.0},
      {"multipliers of the present MW", {false, 0.5, 1.5}, room},
      {"the loads' own limits", {true, 1.0, 1.0}, std::min(mw0 - 0.1 * mw0, 3 * mw1 - mw1)},
  };
  // The loads' own limits are in place for all three cases, so the two multiplier cases also show
  // that these limits are ignored when the flag is false.
  loads[0]->SetMWMin(static_cast<float>(0.1 * mw0));
  loads[0]->SetMWMax(static_cast<float>(mw0));
  loads[1]->SetMWMin(0);
  loads[1]->SetMWMax(static_cast<float>(3 * mw1));
  for (const TLimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLineLoadingChangeList list;
    std::vector<std::string> problems;
    bool stopped = false;
    // Far more than the loads can give.
    const double achieved = CalculateInjectionChanges(factors, 10, 50, 1e-3, c.limits, false, *group, list,
                                                      problems, stopped);
    EXPECT_NEAR(achieved, c.achieved, 1e-5);
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0], "There are not enough injection changes available for desired flow change.");
    // Without room no zero-sized moves are listed: the list is either empty or holds the one pair.
    EXPECT_EQ(list.Count(), c.achieved == 0 ? 0 : 2);
    for (int i = 0; i < list.Count(); ++i) {
      const TLineLoadingChange* change = list.GetChange(i);
      // A load's MW moves against its injection.
      EXPECT_NEAR(change->DeviceMWChange(), -change->InjectionChange(), 1e-9);
      EXPECT_NEAR(change->NewInjection(), change->PresentInjection() + change->InjectionChange(), 1e-6);
    }
  }
  // A group that has devices none of which is kept reports too; one without any device not.
  loads[0]->SetStatus(0);
  // With both loads out of service the first group still has its two points but no usable device,
  // unlike the group made without points.
  loads[1]->SetStatus(0);
  for (const bool empty : {false, true}) {
    TInjectionGroup* g = empty ? MakeGroup(*ps, {}, {}) : group;
    TLineLoadingChangeList list;
    std::vector<std::string> problems;
    bool stopped = false;
    EXPECT_EQ(CalculateInjectionChanges(factors, 10, 5, 1e-3, {}, false, *g, list, problems, stopped), 0.0);
    EXPECT_EQ(problems.size(), empty ? 0U : 1U);
  }
}

// Under the DC approximation the changes, written into the case and solved, give the desired
// flow; checks before the pairing refuse a desired flow equal to the present one and a
// missing group.
TEST(LineLoadingReplicatorTest, ImplementedChangesSolveToTheDesiredFlowUnderTheDCApproximation) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  // Set up before the islands are determined and the first solve, so the starting flow is found
  // under the same approximation as the flow checked at the end.
  sensitivity_test_case::TDCApproximation dc(*ps);
  ps->DetermineIslands(true, false);
  SolveDCPowerFlow(*ps, false);
  TTRLine* branch = sensitivity_test_case::MeshBranch(*ps, 5);
  ASSERT_NE(branch, nullptr);
  std::vector<TGen*> gens = OnlineGens(*ps, 12);
  // Each generator gets 1 MW of room above its present output, whatever limit the case gave it, so
  // there is something to raise.
  for (TGen* g : gens) g->SetMWMax(static_cast<float>(g->GetMW(false) + 1.0));
  const std::vector<TBusLoad*> loads = ServedLoads(*ps, 6);
  TInjectionGroup* group = MakeGroup(*ps, gens, loads);

  // Both passes work on one case, and the second starts from the changes the first wrote into it.
  // That is why the present flow is read again in each pass.
  for (TBus* end : {branch->GetToBus(), branch->GetFromBus()}) {
    SCOPED_TRACE(end == branch->GetFromBus() ? "from end" : "to end");
    TReplicatorRequest request;
    request.Device = branch;
    request.MeasuringBus = end;
    request.Group = group;
    request.Limits = {false, 0.5, 1.5};
    double present = 0;
    ASSERT_TRUE(GetReplicatorPresentFlow(branch, end, present));
    // A desired flow equal to the present one is a change of 0, which falls under the smallest
    // change accepted. The run stops before the pairing and Calculated stays false.
    request.DesiredFlow = present;
    TReplicatorResult same = RunLineLoadingReplicator(*ps, request);
    ASSERT_EQ(same.Problems.size(), 1U) << same.Problems[0];
    EXPECT_EQ(same.Problems[0].rfind("Desired flow change is less than ", 0), 0U) << same.Problems[0];
    EXPECT_FALSE(same.Calculated);

    // Here the request takes a flow level, unlike CalculateInjectionChanges, which takes a change.
    // The step of 0.2 goes away from zero, so a present flow of -3 asks for -3.2.
    request.DesiredFlow = present + (present >= 0 ? 0.2 : -0.2);
    const TReplicatorResult result = RunLineLoadingReplicator(*ps, request);
    ASSERT_TRUE(result.Problems.empty()) << result.Problems[0];
    ASSERT_TRUE(result.Calculated);
    EXPECT_NEAR(result.FlowAchieved(), request.DesiredFlow, 1e-6);
    EXPECT_NEAR(result.Changes.TotalIncrease(), Raised(result.Changes, false), 1e-6);
    // The calculated changes have to be written into the case before the solve, or it would return
    // the old flow. Both options checked next must read false by then, so the solve is made with
    // them off.
    ImplementInjectionChanges(result.Changes);
    EXPECT_FALSE(TTesSolutionOptions::getChkAreaInt());
    EXPECT_FALSE(TTesSolutionOptions::getChkPhaseShifters());
    SolveDCPowerFlow(*ps, false);
    double after = 0;
    ASSERT_TRUE(GetReplicatorPresentFlow(branch, end, after));
    // The pairing predicts the flow from the factors; this compares the target with the flow
    // actually solved, measured at the same end.
    EXPECT_NEAR(after, request.DesiredFlow, 1e-4);
  }
  TReplicatorRequest missing;
  missing.Device = branch;
  missing.MeasuringBus = branch->GetFromBus();
  // Branch, measuring bus and desired flow are filled in and the group alone is left unset, so the
  // one problem reported must be the missing group.
  missing.DesiredFlow = 5;
  const TReplicatorResult refused = RunLineLoadingReplicator(*ps, missing);
  ASSERT_EQ(refused.Problems.size(), 1U);
  EXPECT_EQ(refused.Problems[0], "Injection group not found.");
}

}  // namespace
}  // namespace ky
