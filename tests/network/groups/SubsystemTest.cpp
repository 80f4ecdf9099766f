// The subsystem base (members, totals by value kind, texts) and the element sets of
// injection groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"
#include "network/groups/PSSubsystem.h"
#include "network/groups/Subsystem.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace subsystem_test {

// A subsystem with weights of its own (an owner's share) and either way of counting.
class TTestSubsystem : public TPSSubsystem {
 public:
  TTestSubsystem(TPowerSystem* ps, std::int32_t number, std::string_view name)
      : TPSSubsystem(ps, number, name) {}
  // Positions count from 1, so the default shared of 0 matches no generator. With shared = 2 the
  // second one counts as 0.25.
  double GetGenWeight(int i) const override { return i == shared ? 0.25 : 1.0; }
  bool TotalsFromBuses() const override { return busMode; }
  int shared = 0;
  bool busMode = false;
};

class SubsystemTest : public test::GroupCaseTest {};

TEST_F(SubsystemTest, AnEmptySubsystemAnswersZero) {
  TTestSubsystem s(&ps_, 0, "  Empty ");
  // With no members, averages must not divide by a zero count, and the lowest bus number must come
  // back as 0 rather than a search's start value.
  for (std::uint16_t field : {KyFieldLoadMW, KyFieldGenMW, KyFieldGenMWMax, KyFieldLineLossMW,
                              KyFieldNumItemsOwned, KyFieldBGShuntMW, KyFieldBGLambdaAvg,
                              KyFieldBusMCMW, KyFieldGenProdCost, KyFieldBGMinBusNum}) {
    bool valid = false;
    EXPECT_EQ(s.SGGetValue(field, 0, 0, valid), 0) << field;
  }
  // slack starts out non-null, so the check below proves that the call itself cleared it.
  TBus* slack = Bus(1);
  EXPECT_TRUE(s.AllInOneIsland(slack));
  EXPECT_EQ(slack, nullptr);
  // A subsystem numbered 0 shows its trimmed name in every style.
  for (int style : {0, 1, 2, 3, 4}) EXPECT_EQ(s.whoAmI(style, 5), "Empty") << style;
  // The number is right-aligned to the width in the second argument: 12 in a width of 5 gives
  // three blanks and the digits. Style 4 is empty here, though a subsystem numbered 0 still
  // answers its name.
  TTestSubsystem numbered(&ps_, 12, "North");
  const struct {
    int Style;
    const char* Text;
  } rows[] = {{0, "North"}, {1, "   12"}, {2, "North (   12)"}, {3, "   12 (North)"}, {4, ""}};
  for (const auto& r : rows) EXPECT_EQ(numbered.whoAmI(r.Style, 5), r.Text) << r.Style;
  EXPECT_FALSE(numbered.HasDefaultName());
  numbered.SetName(" 12 ");
  EXPECT_TRUE(numbered.HasDefaultName());
}

TEST_F(SubsystemTest, TotalsWeightsAndValueKinds) {
  // Devices hold per-unit values while SGGetValue answers in MW, so expected field values are
  // multiplied by this base.
  const double base = GetDisplaySBase();
  TGen* g1 = Gen(1, "1", 0.4F, 0.1F, 1.0F);
  TGen* g2 = Gen(2, "1", 0.6F, 0.2F, 2.0F);
  TBusLoad* load = Load(3, "1", 0.5F, 0.1F);
  TTestSubsystem s(&ps_, 3, "Owner");
  s.AddGen(g1);
  s.AddGen(g2);
  s.AddLoad(load);
  s.AddLoad(load);  // a load held twice counts twice
  EXPECT_DOUBLE_EQ(s.GetNumGens(0), 2);
  s.shared = 2;  // a quarter of the second generator
  EXPECT_DOUBLE_EQ(s.GetNumGens(0), 1.25);
  // The weight touches the generators alone: 0.4 + 0.15 = 0.55. The load held twice gives 0.5 +
  // 0.5 = 1.0.
  EXPECT_NEAR(s.GetGenOf(1, 0), 0.4 + 0.25 * 0.6, 1e-6);
  EXPECT_NEAR(s.GetGenMWMaxOf(0), 1.0 + 0.25 * 2.0, 1e-6);
  EXPECT_NEAR(s.GetLoadOf(1, 0), 1.0, 1e-6);
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(s.SGGetValue(KyFieldLoadMW, 0, 0, valid)), base, 1e-4);
  EXPECT_EQ(s.GetFieldTypeKind(KyFieldGenProdCost), 1);
  EXPECT_EQ(s.GetFieldTypeKind(KyFieldLoadMVR), 2);
  EXPECT_EQ(s.GetFieldTypeKind(KyFieldSSMinMVR), 3);
  EXPECT_EQ(s.GetFieldTypeKind(KyFieldOwnerName), 0);
  // No bus has been added yet, so the range comes from the buses of the member devices: generators
  // at 1 and 2, the load at 3.
  EXPECT_EQ(s.GetMinBusNumber(), 1);
  EXPECT_EQ(s.GetMaxBusNumber(), 3);

  // Without a snapshot every kind reads the present case; with one, kind 1 is the stored
  // value and kind 2 the difference.
  for (int kind : {1, 2}) EXPECT_NEAR(s.GetLoadOf(1, kind), 1.0, 1e-6) << kind;
  TBCPSSubsystem snapshot;
  snapshot.Load = {0.8, 0.1};
  snapshot.NumGens = 3;
  snapshot.Active = {false, false, false, true};
  s.SetSnapshot(&snapshot);
  // Kind 2 is present minus stored: load 1.0 - 0.8 = 0.2 and generators 1.25 - 3 = -1.75, so a
  // difference can be negative.
  EXPECT_NEAR(s.GetLoadOf(1, 1), 0.8, 1e-9);
  EXPECT_NEAR(s.GetLoadOf(1, 2), 0.2, 1e-6);
  EXPECT_DOUBLE_EQ(s.GetNumGens(1), 3);
  EXPECT_DOUBLE_EQ(s.GetNumGens(2), -1.75);
  // Entry 3 of Active answers for the third flag. Kind 1 reads that stored flag, while kind 0
  // looks at the present members and finds no match.
  EXPECT_TRUE(s.HasActiveMembersOf(false, false, true, 1));
  EXPECT_FALSE(s.HasActiveMembersOf(false, false, true, 0));
  s.SetSnapshot(nullptr);

  // Bus mode counts the buses' devices.
  s.busMode = true;
  // Buses go in as 2, 1 and come out in number order. The quarter weight does not apply in this
  // mode: 0.4 + 0.6 = 1.0 although shared is still 2. The load total is 0 because bus 3 is not a
  // member.
  s.AddBus(Bus(2), true);
  s.AddBus(Bus(1), true);
  EXPECT_EQ(s.GetBus(1), Bus(1));
  EXPECT_NEAR(s.GetGenOf(1, 0), 1.0, 1e-6);
  EXPECT_NEAR(s.GetLoadOf(1, 0), 0.0, 1e-6);
  // The loads' ZIP parts scale with the filters.
  s.ScaleLoads(true, false, 2.0, 0.5);
  // Scaling walks the list of loads even in bus mode, so a load at a non-member bus changes too:
  // 0.5 * 2 * 2 = 2.0 and 0.1 * 0.5 * 0.5 = 0.025.
  EXPECT_NEAR(load->GetSMW(), 2.0, 1e-6);  // held twice: scaled twice
  EXPECT_NEAR(load->GetSMvar(), 0.025, 1e-6);
}

TEST_F(SubsystemTest, ShuntsAndMarginalCosts) {
  TTestSubsystem s(&ps_, 1, "S");
  for (int n : {1, 2, 3}) s.AddBus(Bus(n), true);
  Shunt(2, "1", 0.3F);
  Bus(3)->SetShuntBValue(0.1F);
  bool valid = false;
  const double base = GetDisplaySBase();
  // The location picks the source: 1 the shunt devices (0.3), 2 the buses' own shunt value (0.1),
  // 0 their sum (0.4).
  EXPECT_NEAR(static_cast<double>(s.SGGetValue(KyFieldBGShuntMVR, 1, 0, valid)), 0.3 * base, 1e-4);
  EXPECT_NEAR(static_cast<double>(s.SGGetValue(KyFieldBGShuntMVR, 2, 0, valid)), 0.1 * base, 1e-4);
  EXPECT_NEAR(static_cast<double>(s.SGGetValue(KyFieldBGShuntMVR, 0, 0, valid)), 0.4 * base, 1e-4);
  // The comma operator runs the call first and then yields valid, so the assertion tests the flag
  // that the call wrote.
  EXPECT_FALSE((s.SGGetValue(KyFieldBGShuntMVR, 4, 0, valid), valid));
  // The DC flag is read through the class, not through ps_, so its old value is kept and put back
  // for whatever runs next.
  const bool dc = TPowerSystem::UseDCApprox();
  ps_.SetUseDCApprox(true, false);
  for (int location = 0; location <= 3; ++location)
    EXPECT_EQ(s.SGGetValue(KyFieldBGShuntMVR, location, 0, valid), 0) << location;
  ps_.SetUseDCApprox(dc, false);

  // Marginal costs: only buses with a known one take part; a zero average gives no
  // deviation even where the buses differ.
  const struct {
    // The deviation divides by the count, not by the count less one: for 10, 20, 30 the squares
    // sum to 100 + 0 + 100 = 200, and the root is taken of 200 / 3.
    double Costs[3];
    double Average, Deviation, Max, Min;
  } rows[] = {
      {{10, 20, 30}, 20, std::sqrt(200.0 / 3), 30, 10},
      {{-5, 5, 0}, 0, 0, 5, -5},
  };
  for (const auto& r : rows) {
    for (int n = 1; n <= 3; ++n) {
      Bus(n)->SetMarginalCosts(r.Costs[n - 1], 0, 0);
      Bus(n)->SetMarginalCostFlags(1);
    }
    EXPECT_NEAR(s.GetLambdaAvgOf(0, KyLambdaBuses), r.Average, 1e-9);
    EXPECT_NEAR(s.GetLambdaSDOf(0, KyLambdaBuses), r.Deviation, 1e-9);
    EXPECT_NEAR(s.GetLambdaMaxOf(0, KyLambdaBuses), r.Max, 1e-9);
    EXPECT_NEAR(s.GetLambdaMinOf(0, KyLambdaBuses), r.Min, 1e-9);
    EXPECT_EQ(s.GetLambdaAvgOf(0, 3), 0);
  }
  Bus(3)->SetMarginalCostFlags(0);
  EXPECT_NEAR(s.GetLambdaAvgOf(0, KyLambdaBuses), 0, 1e-9);  // -5 and 5 only
  EXPECT_TRUE(s.AnyMarginalCostKnown());
  // Loads weigh their buses' costs by their MW.
  s.AddLoad(Load(1, "1", 1.0F, 0));
  s.AddLoad(Load(2, "1", 3.0F, 0));
  // This comes to 10 / 4 = 2.5. The weights stand above and below the line, so per-unit loads
  // serve as well as MW.
  EXPECT_NEAR(s.GetWeightedMarginalCostOf(0, 0), (1.0 * -5 + 3.0 * 5) / 4.0, 1e-9);
}

TEST_F(SubsystemTest, MemberBusesInNumberOrder) {
  TTestSubsystem s(&ps_, 1, "S");
  for (int n : {3, 1, 2}) s.AddBus(Bus(n), true);
  EXPECT_EQ(s.GetBus(1), Bus(1));
  EXPECT_EQ(s.GetBus(3), Bus(3));
  // FindBusPosition returns -1 for a miss and leaves in position the place where the bus would go:
  // 4 for number 9 after three members, 1 for number 0. RemoveBus returns the old position, or 0
  // when the bus is not held.
  int position = 0;
  EXPECT_EQ(s.FindBusPosition(2, position), 2);
  EXPECT_EQ(s.FindBusPosition(9, position), -1);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(s.FindBusPosition(0, position), -1);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(s.RemoveBus(Bus(2)), 2);
  EXPECT_EQ(s.RemoveBus(Bus(2)), 0);
  EXPECT_EQ(s.FindBusPosition(2, position), -1);
  EXPECT_EQ(position, 2);

  TKyMemoryStream out;
  ASSERT_TRUE(s.WriteBusNumbers(out));
  testing_records::TRecordBytes expected;
  expected.I32(2).I32(1).I32(3);
  EXPECT_EQ(out.Bytes(), expected.Bytes());
  testing_records::TRecordBytes withStranger;
  // Reading keeps the stream's order, so bus 3 lands at position 1 ahead of bus 1, unlike AddBus
  // with true above.
  withStranger.I32(3).I32(3).I32(77).I32(1);
  TKyMemoryStream in(withStranger.Bytes());
  TTestSubsystem back(&ps_, 2, "B");
  ASSERT_TRUE(back.ReadBusNumbers(in, nullptr));
  EXPECT_EQ(back.BusCount(), 2);  // 77 is skipped
  EXPECT_EQ(back.GetBus(1), Bus(3));
  testing_records::TRecordBytes huge;
  // The count promises a million numbers and one follows, so the read must fail with a message
  // instead of relying on the count.
  huge.I32(1000000).I32(1);
  TKyMemoryStream hugeIn(huge.Bytes());
  std::string error;
  EXPECT_FALSE(back.ReadBusNumbers(hugeIn, &error));
  EXPECT_FALSE(error.empty());
}

class ElementSetTest : public test::GroupCaseTest {};

TEST_F(ElementSetTest, ElementsRangesAndMonitoring) {
  TBus* high = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "H", 4, 2, 1, KyBusTypeLoad, 1.0, 0.0,
                                                  345.0F, 0, 0), true));
  TTRLine* line = test::AddTestLine(ps_, Bus(3), high, 0.1);
  TSubsystem set(&ps_, nullptr, "Set", 0);
  // AddElement returns the entry that was there before: null for a first add, the existing one for
  // a repeat. The repeat changes that entry's kV range in place, so the list keeps one area.
  EXPECT_EQ(set.AddElement(KySubsystemArea, 1, 0, 0), nullptr);
  EXPECT_NE(set.AddElement(KySubsystemArea, 1, 100, 200), nullptr);  // the same area again
  ASSERT_EQ(set.Areas().size(), 1u);
  EXPECT_FLOAT_EQ(set.Areas()[0]->GetMaxKV(), 200);
  // A maximum of 0 means no upper limit and is stored as 9999.
  set.AddElement(KySubsystemZone, 1, 0, 0);
  EXPECT_FLOAT_EQ(set.Zones()[0]->GetMinKV(), 0);
  EXPECT_FLOAT_EQ(set.Zones()[0]->GetMaxKV(), 9999);
  EXPECT_EQ(set.Zones()[0]->SGGetField(KyFieldIJGMaxKV, 0, 0, 0), "9999");
  set.AddElement(KySubsystemZone, 77, 0, 0);  // no such zone
  set.AddElement(5, 1, 0, 0);                  // no such kind
  EXPECT_EQ(set.Zones().size(), 1u);

  // A zone limited to 100-200 kV flags its 138 kV buses, not the 345 kV one; a listed bus
  // is flagged whatever its voltage.
  TSubsystem zoneSet(&ps_, nullptr, "Zone", 0);
  zoneSet.AddElement(KySubsystemZone, 1, 100, 200);
  // -1 is the unmonitored state. Setting it first means that a 1 found later comes from
  // SetMonitored.
  for (TBus* b : ps_.Buses()) b->SetLimitGroup(-1);
  line->SetLimitGroup(-1);
  zoneSet.SetMonitored(true);
  EXPECT_EQ(Bus(3)->GetLimitGroup(), 1);
  EXPECT_EQ(high->GetLimitGroup(), -1);
  EXPECT_EQ(line->GetLimitGroup(), 1);  // the 138 kV bus's branch
  zoneSet.AddElement(KySubsystemBus, 4, 0, 0);
  zoneSet.SetMonitored(false);
  EXPECT_EQ(high->GetLimitGroup(), -1);
  EXPECT_EQ(Bus(1)->GetLimitGroup(), -1);

  EXPECT_TRUE(zoneSet.Zones()[0]->PutData(KyFieldIJGMinKV, "50"));
  EXPECT_FLOAT_EQ(zoneSet.Zones()[0]->GetMinKV(), 50);
  // Text that is not a number still returns true but leaves the stored 50, so the result does not
  // tell whether the value changed.
  EXPECT_TRUE(zoneSet.Zones()[0]->PutData(KyFieldIJGMinKV, "x"));
  EXPECT_FLOAT_EQ(zoneSet.Zones()[0]->GetMinKV(), 50);
  EXPECT_EQ(zoneSet.Buses()[0]->SGGetField(KyFieldIJGNum, 0, 0, 0), "4");
}

TEST_F(ElementSetTest, RecordsKeepWhatTheCaseHas) {
  TSubsystem set(&ps_, nullptr, "Set", 9);
  set.AddElement(KySubsystemArea, 2, 10, 20);
  set.AddElement(KySubsystemBus, 1, 0, 0);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(set.SaveToStream(out, 230, &error)) << error;
  TKyMemoryStream in(out.Bytes());
  // Members are looked up in the case passed in, so the same bytes give filled lists here and
  // empty ones in a case without those areas and buses.
  auto back = TSubsystem::CreateFromStream(in, 230, &ps_, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetName(), "Set");
  EXPECT_EQ(back->GetNumber(), 9);
  ASSERT_EQ(back->Areas().size(), 1u);
  EXPECT_FLOAT_EQ(back->Areas()[0]->GetMaxKV(), 20);
  EXPECT_EQ(back->Buses().size(), 1u);

  // Read into a case without those areas and buses: an empty set with its name.
  TOPFSystem empty("Empty");
  TKyMemoryStream again(out.Bytes());
  auto lone = TSubsystem::CreateFromStream(again, 230, &empty, &error);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->GetName(), "Set");
  EXPECT_TRUE(lone->Areas().empty() && lone->Zones().empty() && lone->Buses().empty());
  // A cut record is refused.
  for (std::size_t n = 0; n + 1 < out.Bytes().size(); n += 3) {
    // The cuts run from an empty stream upwards in steps of 3 and lack at least the last two
    // bytes.
    TKyMemoryStream cut(std::vector<std::uint8_t>(out.Bytes().begin(),
                                                   out.Bytes().begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(TSubsystem::CreateFromStream(cut, 230, &ps_, &error), nullptr) << n;
  }
}

}  // namespace subsystem_test
}  // namespace ky
