// Flow sensitivities on the DC matrix against the transfer factors, and the filling of
// de-energised buses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/TLR.h"
#include "analysis/sensitivity/VoltageToTransfer.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace flow_sensitivity_test {

// Loads the 118-bus case and solves it once by the DC method, so the tests begin from a solved
// state. A failed read gives null, which each caller asserts against before using the pointer.
std::unique_ptr<TPowerSystem> ReadCase() {
  std::unique_ptr<TPowerSystem> ps = sensitivity_test_case::ReadCase118();
  if (!ps) return nullptr;
  SolveDCPowerFlow(*ps, false);
  return ps;
}

TEST(FlowSensitivityTest, DCValuesAreTheTransferFactorsToTheSlack) {
  auto ps = ReadCase();
  ASSERT_NE(ps, nullptr);
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  TTRLine* branch = ps->FirstBranch();
  // Thirty steps from the first branch end on the 31st. The walk has no null check, so the case
  // must hold more than thirty branches.
  for (int skip = 0; skip < 30; ++skip) branch = branch->NextBranch();
  ASSERT_TRUE(CalculateSensitivities(*ps, branch, true, KyFlowSenseMW, false));
  std::vector<float> fromEnd;
  // The values are copied out because the next calculation writes the same per-bus fields. Buses
  // count from 1 and the vector from 0, so bus i is found at i - 1.
  for (int i = 1; i <= ps->BusCount(); ++i) fromEnd.push_back(ps->GetBus(i)->GetGenericSensP());
  // Measured at the to end: the negated row. The case remembers the branch in that
  // direction.
  ASSERT_TRUE(CalculateSensitivities(*ps, branch, false, KyFlowSenseMW, false));
  // Kind 0 goes with a branch. First is the bus at the measured end: the call passed false for the
  // from end, so the to bus comes first and the from bus second.
  EXPECT_EQ(ps->LastSensitivityElement().Kind, 0);
  EXPECT_EQ(ps->LastSensitivityElement().First, branch->GetToBus()->GetBusNum());
  EXPECT_EQ(ps->LastSensitivityElement().Second, branch->GetFromBus()->GetBusNum());
  TTransactionDistributionFactor tdf(ps.get());
  // Every ninth bus is enough of a sample: 1, 10, 19 and so on. Each one costs a full transfer
  // calculation.
  for (int i = 1; i <= ps->BusCount(); i += 9) {
    TBus* bus = ps->GetBus(i);
    EXPECT_FLOAT_EQ(bus->GetGenericSensP(), -fromEnd[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(bus->GetGenericSensQV(), 0.0F);
    tdf.SetSeller(bus);
    // With no buyer the transfer runs from the seller to the slack, which is the same reference
    // the flow sensitivities use, so the two can be compared directly.
    tdf.SetBuyer(nullptr);
    CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDC);
    // A transfer from the slack to itself moves nothing, so its sensitivity must be exactly 0 and
    // the comparison with the transfer factor is skipped.
    if (bus->GetBusTypeCode() == KyBusTypeSlack) {
      EXPECT_EQ(fromEnd[static_cast<std::size_t>(i - 1)], 0.0F);
      continue;
    }
    // The factor is read from the branch straight after its calculation, because the next pass
    // calculates for another seller.
    EXPECT_NEAR(fromEnd[static_cast<std::size_t>(i - 1)], branch->GetFromEndPTDF(true), 1e-6) << i;
  }
  // A bus quantity has no DC right-hand side: every value 0, the angles in the vector.
  TBus* watched = ps->GetBus(50);
  ASSERT_TRUE(CalculateSensitivities(*ps, watched, true, KyFlowSenseMW, false));
  EXPECT_EQ(ps->LastSensitivityElement().Kind, 2);
  EXPECT_EQ(ps->LastSensitivityElement().First, watched->GetBusNum());
  bool someAngle = false;
  for (int i = 1; i <= ps->BusCount(); ++i) {
    EXPECT_EQ(ps->GetBus(i)->GetGenericSensP(), 0.0F);
    // One non-zero entry at any bus is enough. It shows that the zeros checked above come from a
    // calculation that ran and not from one that did nothing.
    someAngle = someAngle || ps->GetBus(i)->GetVoltSens(5) != 0.0F;
  }
  EXPECT_TRUE(someAngle);
}

TEST(FlowSensitivityTest, DeEnergisedBusesTakeTheirNearestEnergisedNeighbours) {
  auto ps = ReadCase();
  ASSERT_NE(ps, nullptr);
  // Bus i gets P = i and QV = 2i. The values differ from bus to bus, so a mean taken over the
  // wrong buses would normally show, and the expected QV is simply twice the expected P.
  for (int i = 1; i <= ps->BusCount(); ++i) ps->GetBus(i)->SetGenericSens(static_cast<float>(i), 2.0F * i);
  // A de-energised bus: the mean of its energised neighbours (open branches count too).
  TBus* dead = ps->GetBus(20);
  std::vector<TBus*> neighbours;
  // One entry is added per branch, not per bus, so a neighbour joined by two parallel branches is
  // listed twice and weighs twice in the expected mean.
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
    if (b->GetFromBus() == dead || b->GetToBus() == dead) neighbours.push_back(b->GetOtherBus(dead));
  ASSERT_FALSE(neighbours.empty());
  dead->SetBusStatus(0);
  // One sum serves both checks. Neighbours at positions 10 and 16 would give P = 26 / 2 = 13 and
  // QV = 2 * 26 / 2 = 26.
  double p = 0;
  for (TBus* n : neighbours) p += n->GetGenericSensP();
  // A lone bus with no branch keeps its values.
  SetSensitivitiesAtOutOfServiceToClosest(*ps);
  EXPECT_FLOAT_EQ(dead->GetGenericSensP(), static_cast<float>(p / static_cast<double>(neighbours.size())));
  EXPECT_FLOAT_EQ(dead->GetGenericSensQV(), static_cast<float>(2 * p / static_cast<double>(neighbours.size())));
  // Its neighbours dead as well: the next ring answers.
  for (TBus* n : neighbours) n->SetBusStatus(0);
  // The values set at the start are all positive, so a mean of them cannot be -1. If -1 is still
  // there after the fill, nothing was written to this bus.
  dead->SetGenericSens(-1, -1);
  SetSensitivitiesAtOutOfServiceToClosest(*ps);
  EXPECT_NE(dead->GetGenericSensP(), -1.0F);
  // Every bus dead: nothing reachable, the values stay.
  for (int i = 1; i <= ps->BusCount(); ++i) ps->GetBus(i)->SetBusStatus(0);
  // The fill before this one replaced the marker, so it has to be set again before checking that
  // the bus is left alone.
  dead->SetGenericSens(-1, -1);
  SetSensitivitiesAtOutOfServiceToClosest(*ps);
  EXPECT_EQ(dead->GetGenericSensP(), -1.0F);
}

// Tells the consolidation level the case holds while a box is up.
struct TLevelSink : test::TQueuedAnswerSink {
  // The level is noted before the base class answers the box, while the calculation that raised it
  // is still waiting for the reply. Reading it after the calculation returns would miss the level
  // held during the message.
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    levels.push_back(ps->GetConsolidationLevel());
    return TQueuedAnswerSink::ShowMessageBox(request);
  }
  // Not owned, and dereferenced without a check, so it must be set before the sink is installed.
  TPowerSystem* ps = nullptr;
  std::vector<int> levels;
};

TEST(FlowSensitivityTest, EveryCalculationReleasesTheConsolidationItTook) {
  test::TProgramCaptions captions;
  auto ps = ReadCase();
  ASSERT_NE(ps, nullptr);
  TSolutionOptionsScope scope;
  scope.Values().SEOUseConsolidation = true;
  scope.Values().DCPFMode = true;
  TLevelSink sink;
  sink.ps = ps.get();
  // The earlier sink is kept so that it can be put back once the boxes have been counted; this one
  // is a local and must not stay installed after the test.
  IKyMessageSink* before = SetKyMessageSink(&sink);
  std::string error;
  // A refusal inside the calculation: the level is held while it is told, gone after.
  EXPECT_FALSE(CalculateMultipleTLR(*ps, false, KyTLRScopeBranches, error, nullptr, false, KyTLRSelected,
                                    KyLinearMethodDC));
  ASSERT_EQ(sink.levels.size(), 1U);
  // Level 3 is what the calculation holds while its refusal is on screen, and the check after it
  // expects 0, so the refusing path has to release as well as the successful one.
  EXPECT_EQ(sink.levels.front(), 3);
  EXPECT_EQ(ps->GetConsolidationLevel(), 0);
  SetKyMessageSink(before);

  TBus* bus = ps->GetBus(5);
  TTransactionDistributionFactor tdf(ps.get());
  tdf.SetSeller(bus);
  // Seller and buyer are the same bus, which sets up the first call below to be refused.
  tdf.SetBuyer(bus);
  bool pv = false;
  // The calls capture by reference and run in list order on one case, so a change made by one is
  // seen by those after it. Refused calls stand beside successful ones because both ways out must
  // release the level.
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"PTDF refused", [&] { CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDC); }},
      {"TLR refused", [&] {
         // Zeroing the factors of all generators prepares the refusal for the area given in the
         // next call. They are not restored, so the later entries run with them at 0.
         for (TGen* g : ps->Gens()) g->SetParFac(0, 0);
         CalculateTLR(*ps, false, ps->Areas().front(), nullptr, false, error, true, ps->FirstBranch(),
                      KyLinearMethodDC);
       }},
      {"TLR", [&] { CalculateTLR(*ps, false, nullptr, nullptr, false, error, true, ps->FirstBranch(), KyLinearMethodDC); }},
      {"flow", [&] { CalculateSensitivities(*ps, ps->FirstBranch(), true, KyFlowSenseMW, false); }},
      {"self", [&] { CalculateVoltageSelfSensitivitiesP(*ps, {bus}, true); }},
      {"LODF", [&] { CalculateLODF(*ps, *ps->FirstBranch(), false, KyLinearMethodDC); }},
      {"losses", [&] { CalculateLossSensitivities(*ps, KyLossSenseNone, true, false); }},
      {"voltage to transfer refused", [&] { VoltageToTransferSensitivity(*ps, bus, bus, true, true, false, pv); }},
      {"voltage to transfer", [&] { VoltageToTransferSensitivity(*ps, bus, nullptr, true, true, false, pv); }},
  };
  for (const auto& [name, call] : calls) {
    // What the call returns is ignored; the level left behind is what counts, and the name tells
    // which entry failed.
    call();
    EXPECT_EQ(ps->GetConsolidationLevel(), 0) << name;
  }
}

TEST(FlowSensitivityTest, AFlowgateIsKeptOutOfTheConsolidationItsReliefTakes) {
  auto ps = ReadCase();
  ASSERT_NE(ps, nullptr);
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  // A closed branch marked as a breaker that consolidation would merge away.
  TTRLine* gate = nullptr;
  // Takes the first closed branch without XFData whose ends lie in one area and are not slack
  // buses. The test on gate ends the loop at the first match.
  for (TTRLine* b = ps->FirstBranch(); b && !gate; b = b->NextBranch())
    if (b->IsClosed() && !b->XFData() && b->GetFromBus()->GetBusTypeCode() != KyBusTypeSlack &&
        b->GetToBus()->GetBusTypeCode() != KyBusTypeSlack && b->GetFromBus()->GetAreaNum() == b->GetToBus()->GetAreaNum())
      gate = b;
  ASSERT_NE(gate, nullptr);
  std::string error;
  std::vector<double> plain;
  // The reference run comes before the branch is marked for consolidation, so the later results
  // can be held against it bus by bus.
  ASSERT_TRUE(CalculateTLR(*ps, false, nullptr, &plain, true, error, true, gate, KyLinearMethodDC)) << error;
  gate->SetDeviceType(KyBranchDeviceBreaker);
  gate->SetConsolidate(true);
  scope.Values().SEOUseConsolidation = true;
  std::vector<double> consolidated;
  ASSERT_TRUE(CalculateTLR(*ps, false, nullptr, &consolidated, true, error, true, gate, KyLinearMethodDC)) << error;
  // The calculation has to keep the branch out of the merge, but the caller's flag must read the
  // same afterwards.
  EXPECT_TRUE(gate->GetConsolidate());
  ASSERT_EQ(consolidated.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(consolidated[i], plain[i], 1e-9) << i;
  // The same through the multiple relief of the selected flowgate.
  gate->SetSelected(true);
  ASSERT_TRUE(CalculateMultipleTLR(*ps, true, KyTLRScopeBranches, error, nullptr, false, KyTLRSelected,
                                   KyLinearMethodDC)) << error;
  EXPECT_TRUE(gate->GetConsolidate());
  // The multiple relief follows the direction of the flow, while the reference is taken at the
  // from end. With a negative flow at the from bus a reference of 0.2 is therefore expected as
  // -0.2.
  for (int i = 1; i <= ps->BusCount(); ++i)
    EXPECT_NEAR(ps->GetBus(i)->GetETLR(), (gate->GetMWFlowAtBus(gate->GetFromBus(), true) >= 0 ? 1 : -1) *
                                               plain[static_cast<std::size_t>(i - 1)], 1e-5) << i;
}

}  // namespace flow_sensitivity_test
}  // namespace ky
