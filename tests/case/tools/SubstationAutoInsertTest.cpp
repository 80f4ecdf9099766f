// Automatic insertion of substations on six 138 kV buses (bus 6 at 69 kV): 1-2 a short line
// (X 0.001, B 0.002), 2-3 a long line, 3-4 a transformer to bus 4 of substation 7, 4-5 a
// series capacitor (negative X), 5-6 a transformer down to 69 kV.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "case/OPFSystem.h"
#include "case/tools/SubstationAutoInsert.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "support/TestCaptions.h"

namespace ky {
namespace substation_auto_insert_test {

std::unique_ptr<TOPFSystem> SixBuses() {
  auto ps = std::make_unique<TOPFSystem>("Substations");
  for (int n = 1; n <= 6; ++n) test::AddTestBus(*ps, n);
  ps->GetBusByNumber(6)->SetNomVolt(69.0F);
  const auto bus = [&ps](int n) { return ps->GetBusByNumber(n); };
  test::AddTestLine(*ps, bus(1), bus(2), 0, 0.001, 0.002);
  test::AddTestLine(*ps, bus(2), bus(3), 0.1);
  const auto tap = TKyObject::VariableNameToFieldType(TTRLine::StaticClass(), "LineTap");
  EXPECT_TRUE(tap.Ok);
  for (TTRLine* xf : {test::AddTestLine(*ps, bus(3), bus(4), 0.1), test::AddTestLine(*ps, bus(5), bus(6), 0.1)}) {
    EXPECT_TRUE(xf->PutData(tap.FieldType, "1.05"));
    EXPECT_TRUE(xf->IsTransformer());
  }
  test::AddTestLine(*ps, bus(4), bus(5), -0.01);
  TSubstation* seven = ps->AddSubstation(nullptr, 7, "", "Seven");
  ps->SetBusSubstation(bus(4), seven, TPowerSystem::KyEmptiedSubstationKeep);
  return ps;
}

TEST(SubstationAutoInsertTest, BusesJoinByTransformersNegativeReactanceAndShortBranches) {
  test::TProgramCaptions captions;
  struct TCase {
    const char* What;
    int First;
    double MaximumXPlusC;
    double MinimumKV;
    std::map<int, int> Substations;  // bus number to substation number (0: none)
    int Assigned;
  };
  for (const TCase& c : {
           TCase{"short line joins, 69 kV bus left out", 20, 0.005, 100, {{1, 20}, {2, 20}, {3, 7}, {4, 7}, {5, 7}, {6, 0}}, 4},
           TCase{"bound 0: only transformer and capacitor", 20, 0.0, 100, {{1, 20}, {2, 21}, {3, 7}, {4, 7}, {5, 7}, {6, 0}}, 4},
           TCase{"new number taken: joins it", 7, 0.005, 100, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 0}}, 4},
           TCase{"no voltage bound", 20, 0.005, 0, {{1, 20}, {2, 20}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}, 5},
       }) {
    SCOPED_TRACE(c.What);
    std::unique_ptr<TOPFSystem> ps = SixBuses();
    EXPECT_EQ(AutoInsertSubstations(*ps, c.First, c.MaximumXPlusC, c.MinimumKV), c.Assigned);
    for (const auto& [number, substation] : c.Substations) {
      const TSubstation* sub = ps->GetBusByNumber(number)->GetSubstation();
      EXPECT_EQ(sub ? sub->GetNumber() : 0, substation) << "bus " << number;
    }
  }
  // A new substation is named after its first bus in table order.
  std::unique_ptr<TOPFSystem> ps = SixBuses();
  AutoInsertSubstations(*ps, 20, 0.0, 100);
  EXPECT_EQ(ps->GetBusByNumber(1)->GetSubstation()->GetName(), "B1");
  EXPECT_EQ(ps->GetBusByNumber(2)->GetSubstation()->GetName(), "B2");
  EXPECT_EQ(ps->GetBusByNumber(4)->GetSubstation()->GetName(), "Seven");
}

}  // namespace substation_auto_insert_test
}  // namespace ky
