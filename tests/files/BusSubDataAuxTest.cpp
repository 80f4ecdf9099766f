// A bus's OPF marginal cost block in an auxiliary file reaches the bus by its block name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "network/buses/Bus.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace bus_sub_data_aux_test {

TEST(BusSubDataAux, MarginalCostBlocksReachTheBus) {
  TOPFSystem ps("Marginal");
  ps.InsertBus(new TBus(&ps, "One", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
  const std::string text =
      "DATA (Bus, [BusNum])\n{\n1\n"
      "  <SUBDATA MWMarginalCostValues>\n  10.5\n  abc\n  11\n  </SUBDATA>\n"
      "  <SUBDATA LPOPFMarginalControls>\n  -2\n  </SUBDATA>\n}\n";
  std::string error;
  test::TRecordingLog log;
  TKyGenericDataModel* model = &ps;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  const TBus& bus = *ps.GetBusByNumber(1);
  EXPECT_EQ(bus.GetMarginalValues(0), (std::vector<float>{10.5F, 11.0F}));
  EXPECT_TRUE(bus.GetMarginalValues(1).empty());
  EXPECT_EQ(bus.GetMarginalValues(2), (std::vector<float>{-2.0F}));
  ASSERT_EQ(log.lines.size(), 1U);  // the line "abc"
  EXPECT_NE(log.lines[0].find("abc"), std::string::npos);
}

}  // namespace bus_sub_data_aux_test
}  // namespace ky
