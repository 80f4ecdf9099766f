// The run-mode switched shunt dialog's sensitivity on the solved 240-bus case: the regulated
// bus's voltage change per unit of reactive injection at the shunt's bus equals a central
// finite difference of two solved cases with a small reactive injection added there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dialogs/Wecc240Case.h"
#include "dialogs/shunts/SwitchedShuntEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {
namespace shunt_sensitivity_test {

class ShuntSensitivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    InstallPowerFlowServices(ps_);
    auto& o = scope_.Values();
    o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
    o.DisableGenMVRCheck = true;
    o.ConvergenceTol = 1e-7L;
    ASSERT_EQ(Solve(), 0);
  }
  // The case's solution status (0: solved).
  int Solve() {
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
    return ps_.GetSolutionStatus();
  }
  // The regulated bus's voltage after solving with Injection (per unit Mvar) added at Bus.
  double VoltageWithInjection(TBus& bus, const TBus& regulated, double injection) {
    auto* load = new TBusLoad("ZZ", 1, &bus, bus.GetAreaNum(), bus.GetZoneNum(), 0.0F,
                              static_cast<float>(-injection), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(bus.AddLoad(load, false), load);
    EXPECT_EQ(Solve(), 0);
    const double v = regulated.GetVoltPU();
    EXPECT_TRUE(bus.DeleteLoad(load));
    return v;
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"wecc240"};
};

TEST_F(ShuntSensitivityTest, TheShownSensitivityIsAFiniteDifferenceOfTheSolvedCase) {
  constexpr double kStep = 0.02;  // 2 Mvar on the 100 MVA base
  int compared = 0;
  std::vector<TSwitchedSHunt*> shunts;
  for (TBus* bus : ps_.Buses())
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) shunts.push_back(shunt);
  ASSERT_EQ(shunts.size(), 7U);
  for (TSwitchedSHunt* shunt : shunts) {
    TBus* bus = shunt->GetBus();
    const TBus* regulated = shunt->GetRegBus() ? shunt->GetRegBus() : bus;
    ASSERT_EQ(Solve(), 0);
    const double sensitivity = CalculateShuntSensitivity(ps_, *shunt);
    EXPECT_FLOAT_EQ(shunt->GetSensitivity(), static_cast<float>(sensitivity));
    const double up = VoltageWithInjection(*bus, *regulated, kStep);
    const double down = VoltageWithInjection(*bus, *regulated, -kStep);
    const double difference = (up - down) / (2 * kStep);
    SCOPED_TRACE(bus->GetBusNum());
    EXPECT_NEAR(sensitivity, difference, 1e-3 * std::max(1.0, std::abs(difference)));
    if (std::abs(difference) > 1e-4) ++compared;
  }
  EXPECT_GT(compared, 0);
  // Shown per display unit: per Mvar, and per kvar in kW units.
  EXPECT_EQ(ShuntSensitivityText(0.5), "0.005000");
  std::string message;
  TTesEnvironmentOptions::setKiloOrMega(1, message);
  EXPECT_EQ(ShuntSensitivityText(0.5), "0.000005");
  TTesEnvironmentOptions::setKiloOrMega(0, message);
}

}  // namespace shunt_sensitivity_test
}  // namespace ky
