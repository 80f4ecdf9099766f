// The hub calculations of the corridor tool on the two-area ring with three hubs: a pair that
// is no pair, one corridor's direct flow, and a threshold that no corridor passes; the
// direction and the linear method are as they were afterwards.
#include <gtest/gtest.h>

#include <string>

#include "analysis/sensitivity/SensitivityServices.h"
#include "analysis/transfer/CorridorCalculations.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "analysis/transfer/TransferTestCases.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "options/ATCOptions.h"
#include "powerflow/PowerFlowServices.h"

namespace ky {
namespace corridor_calculations_test {

TEST(CorridorCalculationsTest, HubPairsThresholdsAndTheDirectionPutBack) {
  RegisterSensitivityServices();
  transfer_test_cases::TSolutionOptionsRestore restore;
  TOPFSystem ps("ring");
  InstallPowerFlowServices(ps);
  transfer_test_cases::AddTwoAreaRing(ps);
  for (const auto& [number, bus] : {std::pair{1, 1}, std::pair{2, 4}, std::pair{3, 3}}) {
    TBusHub* hub = ps.BusHubs().FindOrAdd(number, "Hub" + std::to_string(number), false);
    hub->SetPTDFType(KyHubEqual);
    hub->AddMember(ps.GetBusByNumber(bus));
  }
  TATCCaseState& state = ATCCaseState(ps);
  state.Direction.SetSeller(ps.GetAreaByNumber(1));
  std::string message;
  ASSERT_TRUE(TATCOptions::setATC_LinCalcMethod(2, message));
  TCorridorToolSettings s;
  s.FromHub = s.ToHub = 1;
  EXPECT_EQ(DoHubCalculations(ps, s), "Invalid hubs");
  EXPECT_EQ(ps.Corridors().Count(), 0);
  s.FromHub = 0;
  const std::string one = DoHubCalculations(ps, s);
  EXPECT_EQ(one.rfind("Direct Flow for Corridor Hub1 to Hub2 = ", 0), 0U) << one;
  EXPECT_EQ(ps.Corridors().Count(), 1);
  s.Method = 1;
  s.MinFlowThru = 100;
  int seen = 0;
  EXPECT_EQ(DoHubCalculations(ps, s, [&seen](const std::string&) { ++seen; }), "Finished with     0 Corridors Added");
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(ps.Corridors().Count(), 0);
  EXPECT_EQ(state.Direction.GetSeller(), ps.GetAreaByNumber(1));
  EXPECT_EQ(state.Direction.GetBuyer(), nullptr);
  EXPECT_EQ(TATCOptions::StoredLinCalcMethod(), 2);
  TATCOptions::setATC_LinCalcMethod(1, message);
}

}  // namespace corridor_calculations_test
}  // namespace ky
