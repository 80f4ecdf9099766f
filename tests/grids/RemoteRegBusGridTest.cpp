// The remotely regulated bus grid gains a BusRGGenNum column once a bus has one more
// regulating generator than any bus had and the layout is built again.
#include <gtest/gtest.h>

#include <algorithm>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/RemoteRegBusGrid.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky::case_grid_test {
namespace {

class RemoteRegBusGridTest : public CaseGridTest {
 protected:
  static int GenNumColumns(const TKyStringGridCust& layout) {
    const std::vector<std::string> names = ColumnNames(layout);
    // rfind with position 0 can match only at the start of the name, so this counts the names that
    // begin with the prefix.
    return static_cast<int>(std::count_if(names.begin(), names.end(),
                                          [](const std::string& n) { return n.rfind("BusRGGenNum", 0) == 0; }));
  }
};

TEST_F(RemoteRegBusGridTest, AColumnPerRegulatingGeneratorOfTheBusThatHasTheMost) {
  ASSERT_TRUE(Load("DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble "
                   "GenVoltSet GenMVRMin GenMVRMax])\n{\n2 \"1\" \"Closed\" 10 0 \"YES\" 0 100 \"YES\" 1 -50 50\n"
                   "3 \"1\" \"Closed\" 10 0 \"YES\" 0 100 \"YES\" 1 -50 50\n}\n"));
  TGen* at2 = Bus(2)->Generators().front();
  TGen* at3 = Bus(3)->Generators().front();
  at2->SetRegBus(Bus(1));
  // The lists of regulating generators are read only after this rebuild, which follows each change
  // of a regulated bus. The count is then taken from the bus instead of being assumed to be 1.
  ps_->BuildRemoteRegulation(true, false);
  const int before = static_cast<int>(Bus(1)->GetRegulatingGens().size());
  ASSERT_GE(before, 1);
  auto grid = Make<TKyGRBusStringGrid>(ps_.get());
  EXPECT_EQ(GenNumColumns(*grid->Layout()), grid->MostRegulatingGens());
  const int columns = GenNumColumns(*grid->Layout());

  at3->SetRegBus(Bus(1));
  ps_->BuildRemoteRegulation(true, false);
  ASSERT_EQ(static_cast<int>(Bus(1)->GetRegulatingGens().size()), before + 1);
  auto rebuilt = Make<TKyGRBusStringGrid>(ps_.get(), 75, nullptr);
  // One more column appears only if bus 1 already had as many regulating generators as any other
  // bus: from n there, the second generator makes the maximum n + 1.
  EXPECT_EQ(GenNumColumns(*rebuilt->Layout()), columns + 1);
  EXPECT_GE(rebuilt->FindRecordRow(Bus(1)), 1);
  // Record rows count from 1, and -1 is the answer for a bus that has no row in this grid.
  EXPECT_EQ(rebuilt->FindRecordRow(Bus(5)), -1);
}

}  // namespace
}  // namespace ky::case_grid_test
