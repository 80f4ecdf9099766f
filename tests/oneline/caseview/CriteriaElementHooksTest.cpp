// Where the case's elements lie for the select-by-criteria sets.
#include "oneline/caseview/CriteriaElementHooks.h"

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "oneline/options/CriteriaSets.h"

namespace ky {
namespace {

// Registers the hooks that let the select-by-criteria sets ask about case elements, and checks
// their answers on a case of three buses, one line and one generator. A hook that does not apply
// to an element gives an empty result, not a default value, so callers must test it before use.
TEST(CriteriaElementHooks, CaseElementsAnswerTheirAreasZonesVoltagesAndBuses) {
  RegisterCriteriaElementHooks();
  TOPFSystem ps("hooks");
  const struct {
    std::int32_t Number, Area, Zone;
    float KV;
  } buses[] = {{1, 1, 10, 68.9f}, {2, 1, 10, 69.0f}, {3, 2, 20, 138.0f}};
  for (const auto& b : buses)
    ps.InsertBus(new TBus(&ps, "B" + std::to_string(b.Number), b.Number, b.Area, b.Zone, KyBusTypeLoad, 1.0, 0.0, b.KV, 0, 0),
                 true);
  auto* tie = new TTRLine(ps.GetBusByNumber(2), ps.GetBusByNumber(3), "1", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps.InsertBranch(tie));
  auto* unit = new TGen("1", ps.GetBusByNumber(3), 1, 0, 100, -50, 50, 1.0F, 0, 10);
  ps.InsertGen(unit);

  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  for (const auto& b : buses) {
    const auto at = hooks.Location(*ps.GetBusByNumber(b.Number));
    ASSERT_TRUE(at) << b.Number;
    EXPECT_EQ(at->Area, b.Area);
    EXPECT_EQ(at->Zone, b.Zone);
    // The bus voltage was given as a float, so the answer is brought back to float before it is
    // compared.
    EXPECT_FLOAT_EQ(static_cast<float>(at->NominalKV), b.KV);
  }
  // An injection lies where its bus does.
  const auto gen = hooks.Location(*unit);
  ASSERT_TRUE(gen);
  EXPECT_EQ(gen->Area, 2);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->NominalKV), 138.0f);
  // The line joins area 1 to area 2 and 69 kV to 138 kV, so it has no single location.
  EXPECT_FALSE(hooks.Location(*tie));

  using K = TCriteriaGroupKind;
  const std::vector<const TKyObject*> ends = {ps.GetBusByNumber(2), ps.GetBusByNumber(3)};
  // The order counts: the from bus comes first, then the to bus.
  for (K kind : {K::Branch, K::LineField, K::LineGauge}) EXPECT_EQ(hooks.Buses(*tie, kind), ends);
  for (K kind : {K::MSLineField, K::DCLineField, K::ThreeWinding, K::Substation}) EXPECT_FALSE(hooks.Buses(*tie, kind));

  const auto areas = hooks.AreasOrZones(&ps, false);
  ASSERT_TRUE(areas);
  ASSERT_EQ(areas->size(), 2u);
  // The number tells areas from zones: both lists would have two entries here, but the second zone
  // is 20.
  EXPECT_EQ(areas->at(1).first, 2);
  EXPECT_EQ(hooks.AreaNumber(*ps.Areas()[1]), 2);
  EXPECT_FALSE(hooks.AreaNumber(*tie));
  // Without a case the answer is empty.
  EXPECT_FALSE(hooks.AreasOrZones(nullptr, true));
}

}  // namespace
}  // namespace ky
