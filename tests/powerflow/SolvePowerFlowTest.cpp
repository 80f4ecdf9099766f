#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace solve_power_flow_test {

class ExampleSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAuxFileServices();
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux, &log_,
                            error))
        << error;
  }
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
};

TEST_F(ExampleSolveTest, Smoke) {
  TSolutionOptionsScope scope;
  auto& o = scope.Values();
  o.ChkAreaInt = false;
  o.DisableGenMVRCheck = true;
  o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.ConvergenceTol = 1e-9L;
  for (int method = 0; method < 5; ++method) {
    bool changed = false;
    const int it = SolvePowerFlow(method, ps_, changed, false, 1, false, false, -1);
    std::cout << "method " << method << " status " << ps_.GetSolutionStatus() << " iterations " << it << "\n";
    for (const TBus* bus : ps_.Buses())
      std::cout << bus->GetBusNum() << " " << bus->GetVoltPU() << " " << bus->GetAngleRad() * 180 / std::numbers::pi << "\n";
  }
}

}  // namespace solve_power_flow_test
}  // namespace ky
