/*
 * Builds small cases of buses and generators and checks what a generator does to its own values
 * and to the objects around it. A unit can be linked in three places: the case table, its bus's
 * sorted chain, and the list of regulating devices at the bus whose voltage it holds. Moving,
 * removing or destroying a unit has to keep these in step, and bus type and unit ID can change
 * along the way. Powers and limits are per unit, so 0.5 is 50 MW on a base of 100.
 */
#include "network/buses/Gen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/OwnerObject.h"

namespace ky {
namespace gen_test {

class GenTest : public ::testing::Test {
 protected:
  // The bus starts as a load bus, which the tests of automatic type changes rely on. InsertBus
  // gives back a position, and GetBus turns it into the pointer.
  TBus* AddBus(int number, const std::string& name = "B", int area = 1) {
    auto* bus = new TBus(&ps_, name, number, area, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    return ps_.GetBus(ps_.InsertBus(bus, false));
  }
  // A unit in the case table and in its bus's chain.
  TGen* AddGen(TBus* bus, const std::string& id, float mw = 0.5F, std::uint8_t status = 1) {
    return test::AddTestGen(ps_, bus, id, mw, status);
  }
  // Keeps the chain's own order, so comparing the result also checks the sorting.
  static std::vector<std::string> ChainIDs(const TBus* bus) {
    std::vector<std::string> ids;
    for (const TGen* gen : bus->Generators()) ids.push_back(gen->GetID());
    return ids;
  }
  static bool Regulates(const TBus* bus, const TGen* gen) {
    for (const TKyObject* device : bus->RegulatingDevices())
      if (device == gen) return true;
    return false;
  }

  // GoogleTest builds a new fixture for each test, so every test starts with an empty case and can
  // reuse bus numbers.
  TOPFSystem ps_{"GenTest"};
};

TEST_F(GenTest, ConstructorKeepsTwoCharactersAndSetsDefaults) {
  TBus* bus = AddBus(5, "Five", 3);
  struct Row {
    const char* Given;
    const char* Kept;
  } rows[] = {{"1", "1"}, {"AB", "AB"}, {"9ZZ", "9Z"}, {"", ""}};
  for (const Row& row : rows) {
    TGen gen(row.Given, bus, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F);
    EXPECT_EQ(gen.GetID(), row.Kept) << row.Given;
  }

  // After ID, bus and status the arguments are MW minimum and maximum, Mvar minimum and maximum,
  // voltage setpoint, Mvar output and MW output.
  TGen gen("1", bus, 0, 0.1F, 1.0F, -0.5F, 0.5F, -1.0F, 0.2F, 0.5F);
  EXPECT_EQ(gen.GetGenStatus(), 0);
  EXPECT_FALSE(gen.IsOnline(false));
  EXPECT_FLOAT_EQ(gen.GetVoltSetpoint(), 1.0F);  // a setpoint that is not positive is ignored
  EXPECT_EQ(gen.GetRegBus(), bus);
  EXPECT_EQ(gen.GetAreaNum(), 3);  // the bus's area number
  EXPECT_EQ(gen.GetCostModel(), KyGenCostNone);
  EXPECT_FLOAT_EQ(gen.GetParFac(1), -1.0F);
  EXPECT_FLOAT_EQ(gen.GetMWDispatchTarget(), 0.5F);
  // Here -1 marks a unit that is not a make-up unit. It is not a quantity, so a base change has to
  // leave it alone.
  EXPECT_FLOAT_EQ(gen.GetCTGMakeUpGen(), -1.0F);
  EXPECT_FLOAT_EQ(gen.GetLDCX(), 0.0001F);
  EXPECT_FLOAT_EQ(gen.GetRMPCT(), 100.0F);
  EXPECT_TRUE(gen.GetAVR());
  EXPECT_TRUE(gen.GetOPFStateBit(KyGenOPFBitConstructed));
  EXPECT_DOUBLE_EQ(gen.GetWindPowerFactor(), 1.0);
  EXPECT_EQ(gen.GetCapabilityCurve(), nullptr);
  EXPECT_TRUE(bus->Generators().empty());  // the caller links the unit
}

TEST_F(GenTest, RegistersWithItsRegulatedBusForItsLifetime) {
  TBus* bus = AddBus(1);
  TBus* remote = AddBus(2);
  {
    TGen gen("1", bus, remote, 1, 0, 1, -1, 1, 1.0F, 0, 0);
    EXPECT_TRUE(Regulates(remote, &gen));
    EXPECT_FALSE(Regulates(bus, &gen));
    // Changing the regulated bus must take the unit off the old bus's list as well as put it on
    // the new one.
    gen.SetRegBus(bus);
    EXPECT_FALSE(Regulates(remote, &gen));
    EXPECT_TRUE(Regulates(bus, &gen));
  }
  // The unit's destructor has taken it off the list; otherwise the bus would keep a pointer to a
  // destroyed object.
  EXPECT_TRUE(bus->RegulatingDevices().empty());
  EXPECT_TRUE(remote->RegulatingDevices().empty());
}

TEST_F(GenTest, ChainIsSortedByIDAndKeepsOneUnitPerID) {
  TBus* bus = AddBus(1);
  // Makes sure that the change to a generator bus below comes from adding the first unit.
  ASSERT_EQ(bus->GetBusType(), KyBusTypeLoad);
  TGen* g2 = AddGen(bus, "2");
  EXPECT_EQ(bus->GetBusType(), KyBusTypeGenerator);
  TGen* g1 = AddGen(bus, "1");
  TGen* gA = AddGen(bus, "A");
  EXPECT_EQ(ChainIDs(bus), (std::vector<std::string>{"1", "2", "A"}));

  TGen other(" 1", bus, 1, 0, 1, -1, 1, 1.0F, 0, 0);
  // The blank in " 1" does not count, so the ID is taken and other stays out of the chain. A
  // caller must compare the returned pointer with its own to learn whether the unit was added.
  EXPECT_EQ(BusAddGen(*bus, &other), g1);  // the existing unit answers
  EXPECT_EQ(BusAddGen(*bus, g1), g1);      // a unit already present is ignored
  EXPECT_EQ(bus->Generators().size(), 3U);
  // The lookup ignores both case and padding, so "a " finds "A".
  EXPECT_EQ(BusFindGen(*bus, "a "), gA);
  EXPECT_EQ(BusFindGen(*bus, "3"), nullptr);

  EXPECT_EQ(BusRemoveGen(*bus, "2"), g2);
  EXPECT_EQ(BusRemoveGen(*bus, "2"), nullptr);
  // Unit A is still there after this, so the bus stays a generator bus. It turns back into a load
  // bus when the last unit leaves.
  BusRemoveGen(*bus, "1");
  EXPECT_EQ(bus->GetBusType(), KyBusTypeGenerator);
  BusRemoveGen(*bus, "A");
  EXPECT_EQ(bus->GetBusType(), KyBusTypeLoad);

  TBus* slack = AddBus(2);
  slack->SetBusType(KyBusTypeSlack);
  AddGen(slack, "1");
  BusRemoveGen(*slack, "1");
  // A slack bus keeps its type even with no units left; the fallback to a load bus is for
  // generator buses.
  EXPECT_EQ(slack->GetBusType(), KyBusTypeSlack);
}

TEST_F(GenTest, UniqueIDFollowsTheHighestAndStepsPastTakenOnes) {
  struct Row {
    std::vector<std::string> InUse;
    const char* Asked;
    const char* Answer;
  } rows[] = {
      {{}, "1", "1"},
      {{"1", "9"}, "5", "5"},
      {{"1", "9"}, "1", " A"},
      {{"1", "Z"}, "1", "11"},
      {{"1", "Z", "11"}, "1", "12"},  // 11 follows Z but is taken
  };
  // Each row gets its own bus, so IDs from an earlier row do not count as taken.
  int number = 10;
  for (const Row& row : rows) {
    TBus* bus = AddBus(number++);
    for (const std::string& id : row.InUse) AddGen(bus, id);
    // A free ID is returned as asked, so 5 stays 5 although 9 is in use. For a taken one the
    // answer follows the highest ID present: A comes after 9, padded to two characters, and 11
    // comes after Z.
    EXPECT_EQ(BusGetUniqueGenID(*bus, row.Asked), row.Answer) << row.Asked;
  }
}

TEST_F(GenTest, DescribesAndFindsItselfByBusAndID) {
  TBus* bus = AddBus(5, "Five");
  TGen* g1 = AddGen(bus, "1");
  TGen* g2 = AddGen(bus, "2");
  // A first argument of 1 names the bus by number, and 0 names it by name.
  EXPECT_EQ(g1->whoAmI(1, 0), "5 #1");
  EXPECT_EQ(g2->whoAmI(0, 0), "Five #2");

  struct Row {
    std::string Text;
    TGen* Expected;
  } rows[] = {
      {"5 #1", g1}, {"5#2", g2}, {"five #2", g2}, {"Five (5) #2", g2}, {"5", g1},
      {"5 #3", nullptr}, {"6 #1", nullptr},
  };
  for (Row& row : rows) {
    // The call gets a copy, so the failure message shows the original text whatever happens to the
    // argument.
    std::string text = row.Text;
    TKyObject* found = nullptr;
    // g1 is just the object the call is made on; the search covers the case passed in. A bus
    // without an ID, as in "5", finds unit 1, and found stays null when nothing matches.
    g1->FindByDescription(text, found, &ps_);
    EXPECT_EQ(found, row.Expected) << row.Text;
  }

  TBus* other = AddBus(3);
  TGen* g3 = AddGen(other, "1");
  TGen* lower = AddGen(bus, "B");
  // The bus number is compared before the ID, so the unit at bus 3 comes before those at bus 5.
  EXPECT_LT(g3->CompareTo(*g1), 0);
  EXPECT_GT(g1->CompareTo(*g3), 0);
  // Despite its name, lower sorts after g1: on the same bus the ID decides, and 1 comes before B.
  EXPECT_LT(g1->CompareTo(*lower), 0);
  EXPECT_EQ(g1->CompareTo(*g1), 0);
}

TEST_F(GenTest, FindsTheSameUnitInAnotherCase) {
  TBus* bus = AddBus(4);
  TGen* gen = AddGen(bus, "1");
  TOPFSystem other("Other");
  TBus* otherBus =
      other.GetBus(other.InsertBus(new TBus(&other, "B", 4, 1, 1, 0, 1.0, 0, 138, 0, 0), false));
  // The twin is stored as " 1" in a separate case, so the match must go by bus and ID with padding
  // ignored, not by pointer or raw text.
  TGen* twin = other.GetGen(other.InsertGen(new TGen(" 1", otherBus, 1, 0, 1, -1, 1, 1, 0, 0)));
  EXPECT_EQ(gen->FindSameInCase(other), twin);
}

TEST_F(GenTest, MergeIntoCombinesLimitsAndOutput) {
  struct Row {
    float SourceMin, TargetMin, MergedMin;
    float SourceMvarMin, TargetMvarMin, MergedMvarMin;
  } rows[] = {
      {10, 20, 10, -5, -3, -8},   // a positive minimum keeps the smaller; Mvar minima add
      {-5, -3, -8, 2, -3, -3},    // both MW minima negative add; one Mvar minimum positive
      {0, 0, 0, 0, 0, 0},
  };
  TBus* bus = AddBus(1);
  for (const Row& row : rows) {
    TGen target("1", bus, 1, row.TargetMin / 100, 1.0F, row.TargetMvarMin / 100, 0.3F, 1, 0.1F,
                0.4F);
    TGen source("2", bus, 1, row.SourceMin / 100, 0.5F, row.SourceMvarMin / 100, 0.2F, 1, 0.05F,
                0.25F);
    // The two machine bases differ, yet the per-unit limits below are added without conversion:
    // they do not refer to the machine's own base.
    target.SetMVABase(100);
    source.SetMVABase(50);
    target.SetRMPCT(60);
    source.SetRMPCT(40);
    source.MergeInto(target);
    // With minima of 10 and 20 the merged unit can still run down to 10, whereas -5 and -3 add to
    // -8. For Mvar, 2 and -3 give -3, because a positive minimum is not added to a negative one.
    EXPECT_FLOAT_EQ(target.GetMWMin() * 100, row.MergedMin);
    EXPECT_FLOAT_EQ(target.GetMvarMin() * 100, row.MergedMvarMin);
    // The maxima add up: 1.0 + 0.5 MW and 0.3 + 0.2 Mvar. So do the machine bases, 100 + 50, the
    // outputs, 0.4 + 0.25 MW, and the shares, 60 + 40.
    EXPECT_FLOAT_EQ(target.GetMWMax(), 1.5F);
    EXPECT_FLOAT_EQ(target.GetMvarMax(), 0.5F);
    EXPECT_FLOAT_EQ(target.GetMVABase(), 150.0F);
    EXPECT_FLOAT_EQ(target.GetGenMW(), 0.65F);
    EXPECT_FLOAT_EQ(target.GetMvar(), 0.15F);
    EXPECT_FLOAT_EQ(target.GetRMPCT(), 100.0F);
  }
  // An open unit adds no MW.
  TGen target("1", bus, 1, 0, 1, -1, 1, 1, 0, 0.4F);
  TGen open("2", bus, 0, 0, 1, -1, 1, 1, 0, 0.3F);
  open.MergeInto(target);
  EXPECT_FLOAT_EQ(target.GetGenMW(), 0.4F);
}

TEST_F(GenTest, BaseChangeFrom100To50DoublesPerUnitValues) {
  TBus* bus = AddBus(1);
  TGen gen("1", bus, 1, 0.1F, 1.0F, -0.2F, 0.3F, 1.0F, 0.05F, 0.5F);
  gen.SetMWMax(1.2F);
  gen.SetMWMin(0.05F);
  // Switching this on keeps the limits set so far, 1.2 and 0.05, as the original ones. The two
  // setters after it then change just the working limits, so both pairs can be checked after the
  // base change.
  gen.SetUsingTempLimit(true);
  gen.SetMWMax(1.0F);
  gen.SetMWMin(0.1F);
  // Ramp limit 0 gets a value while ramp limit 1 stays at -1, so one call covers both a real limit
  // and the marker for none.
  gen.SetMWRampLimit(0, 0.01F);
  gen.SetCTGMakeUpGen(0.2F);
  gen.SetLPOrgMW(0.4F);
  gen.SetLDCX(0.05F);
  // The first two arguments arrive in reverse order, 0.4 before -0.3. The point sorts them, so the
  // maximum read back below is 0.4 doubled.
  gen.AddCapabilityPoint(0.4F, -0.3F, 0.5F);
  gen.BidCurve() = new TGenBid(&gen, 0.25F, 20.0F, nullptr);
  gen.SetReserveMax(KyReserveSpinning, 0.3F);

  // The same power on half the base is twice the per-unit number, so powers are multiplied by 100
  // / 50 = 2. Impedances are divided by it.
  gen.RescaleToBase(100, 50);

  EXPECT_FLOAT_EQ(gen.GetGenMW(), 1.0F);
  EXPECT_FLOAT_EQ(gen.GetMvar(), 0.1F);
  EXPECT_FLOAT_EQ(gen.GetMWMax(), 2.0F);
  EXPECT_FLOAT_EQ(gen.GetMWMin(), 0.2F);
  EXPECT_FLOAT_EQ(gen.GetStoredOrgMWMax(), 2.4F);
  EXPECT_FLOAT_EQ(gen.GetStoredOrgMWMin(), 0.1F);
  EXPECT_FLOAT_EQ(gen.GetMvarMax(), 0.6F);
  EXPECT_FLOAT_EQ(gen.GetMvarMin(), -0.4F);
  EXPECT_FLOAT_EQ(gen.GetMWRampLimit(0), 0.02F);
  EXPECT_FLOAT_EQ(gen.GetMWRampLimit(1), -1.0F);  // "none" stays "none"
  EXPECT_FLOAT_EQ(gen.GetCTGMakeUpGen(), 0.4F);
  EXPECT_FLOAT_EQ(gen.GetLPOrgMW(), 0.8F);
  EXPECT_FLOAT_EQ(gen.GetLDCX(), 0.025F);  // an impedance: the other way
  EXPECT_FLOAT_EQ(gen.GetCapabilityCurve()->GetItem(0)->GetMW(), 1.0F);
  EXPECT_FLOAT_EQ(gen.GetCapabilityCurve()->GetItem(0)->GetMvarMax(), 0.8F);
  EXPECT_FLOAT_EQ(gen.GetBidCurve()->GetMW(), 0.5F);
  // The point's MW is per unit and doubles, but its price is not and must stay as it was.
  EXPECT_FLOAT_EQ(gen.GetBidCurve()->GetStoredPrice(), 20.0F);
  EXPECT_FLOAT_EQ(gen.GetReserveMax(KyReserveSpinning), 0.6F);

  TGen unset("2", bus, 1, 0, 1, -1, 1, 1, 0, 0);
  // Halving the default 0.0001 would give 0.00005, which is pushed back out to the smallest
  // magnitude allowed.
  unset.RescaleToBase(100, 50);
  EXPECT_FLOAT_EQ(unset.GetCTGMakeUpGen(), -1.0F);   // not a make-up unit stays so
  EXPECT_FLOAT_EQ(unset.GetLDCX(), 0.0001F);         // never nearer 0 than 0.0001
}

TEST_F(GenTest, AssignCopiesTheListedValuesOnly) {
  TBus* bus = AddBus(1);
  TBus* other = AddBus(2);
  // The source sits at another bus and differs from the target in its values, so a copied value
  // can be told from one the target already had.
  TGen source("7", other, 0, 0.1F, 0.9F, -0.2F, 0.3F, 1.03F, 0.05F, 0.45F);
  source.SetAreaNum(9);
  source.SetParFac(0, 2);
  source.SetCostModel(KyGenCostCubic);
  source.SetIOCoefficient(1, 12);
  source.SetFuelCost(false, 2.5F);
  source.SetRMPCT(70);
  source.SetMVABase(200);
  source.SetImpedanceValue(1, 0.3F);
  source.AddCapabilityPoint(-0.1F, 0.2F, 0.0F);
  source.SetUseCapCurve(true);
  source.SetFuelType(7);
  source.SetWindControlMode(KyGenWindBoundaryPF);
  // Using the curve can replace the reactive limits with those of its one point, -0.1 and 0.2.
  // They are set again here so that the copy has known values to match.
  source.SetMvarMax(0.3F);
  source.SetMvarMin(-0.2F);
  source.BidCurve() = new TGenBid(&source, 0.1F, 10, nullptr);
  source.EnsureUC().MinUpTime = 60;
  source.AddOwner(4, 100);

  TGen target("1", bus, 1, 0, 1, -1, 1, 1, 0, 0);
  target.Assign(source);
  EXPECT_EQ(target.GetID(), "7");
  EXPECT_EQ(target.GetGenStatus(), 0);
  EXPECT_FLOAT_EQ(target.GetGenMW(), 0.45F);
  EXPECT_FLOAT_EQ(target.GetMWMax(), 0.9F);
  EXPECT_FLOAT_EQ(target.GetMvarMin(), -0.2F);
  EXPECT_FLOAT_EQ(target.GetVoltSetpoint(), 1.03F);
  EXPECT_FLOAT_EQ(target.GetParFac(0), 2.0F);
  EXPECT_EQ(target.GetCostModel(), KyGenCostCubic);
  EXPECT_FLOAT_EQ(target.GetIOCoefficient(1), 12.0F);
  EXPECT_FLOAT_EQ(target.GetFuelCost(), 2.5F);
  EXPECT_FLOAT_EQ(target.GetRMPCT(), 70.0F);
  EXPECT_FLOAT_EQ(target.GetMVABase(), 200.0F);
  EXPECT_FLOAT_EQ(target.GetImpedanceValue(1), 0.3F);
  EXPECT_EQ(target.GetAreaNum(), 9);
  ASSERT_EQ(target.CapabilityPointCount(), 1);
  // The curve is copied point by point and the new points belong to the target. A shared curve
  // would still name the source as its generator.
  EXPECT_EQ(target.GetCapabilityCurve()->GetItem(0)->GetGenerator(), &target);
  EXPECT_TRUE(target.GetUseCapCurve());
  EXPECT_EQ(target.GetOwnerNumber(1), 4);
  // Not copied.
  EXPECT_EQ(target.GetBus(), bus);
  EXPECT_EQ(target.GetFuelType(), 0);
  EXPECT_EQ(target.GetWindControlMode(), KyGenWindNone);
  EXPECT_EQ(target.GetBidCurve(), nullptr);
  EXPECT_EQ(target.GetUC(), nullptr);

  // Any other source changes nothing.
  TGen untouched("1", bus, 1, 0, 1, -1, 1, 1, 0, 0.3F);
  // Assign accepts other kinds of object, here a bus, and must check the type before it copies
  // anything.
  untouched.Assign(*bus);
  EXPECT_FLOAT_EQ(untouched.GetGenMW(), 0.3F);
  EXPECT_EQ(untouched.GetID(), "1");
}

TEST_F(GenTest, ConsolidationMovesToTheRepresentativeAndBack) {
  TBus* a = AddBus(1);
  TBus* b = AddBus(2);
  // Occupies ID 1 at the representative bus, which forces the arriving unit to take another one.
  TGen* onB = AddGen(b, "1");
  TGen* gen = AddGen(a, "1");
  a->SetRepresentativeBus(b);

  // The unit regulated its own bus a, so its regulation moves along to b.
  EXPECT_TRUE(gen->MoveToConsolidatedBus(true));
  EXPECT_EQ(gen->GetBus(), b);
  EXPECT_EQ(gen->GetID(), " 2");  // unique at the representative
  EXPECT_EQ(gen->GetRegBus(), b);
  EXPECT_TRUE(a->Generators().empty());
  EXPECT_EQ(b->Generators(), (std::vector<TGen*>{onB, gen}));
  EXPECT_FALSE(Regulates(a, gen));
  EXPECT_EQ(gen->whoAmI(1, 0), "2 #2");

  // The move has to remember the old bus, ID and regulated bus, because the new ID " 2" does not
  // tell what the old one was. Once restored, nothing is left to undo and a second call returns
  // false.
  EXPECT_TRUE(gen->RestoreOriginalBus());
  EXPECT_EQ(gen->GetBus(), a);
  EXPECT_EQ(gen->GetID(), "1");
  EXPECT_EQ(gen->GetRegBus(), a);
  EXPECT_EQ(a->Generators(), (std::vector<TGen*>{gen}));
  EXPECT_EQ(b->Generators(), (std::vector<TGen*>{onB}));
  EXPECT_FALSE(gen->RestoreOriginalBus());

  // A bus that represents itself offers nowhere to move to.
  a->SetRepresentativeBus(a);
  EXPECT_FALSE(gen->MoveToConsolidatedBus(true));
}

TEST_F(GenTest, MoveToBusTakesTheUnitAndItsRegulation) {
  TBus* a = AddBus(1);
  TBus* b = AddBus(2);
  TBus* remote = AddBus(3);
  TGen* onB = AddGen(b, "1");
  TGen* gen = AddGen(a, "1");
  EXPECT_FALSE(gen->MoveToBus(nullptr, nullptr));
  EXPECT_EQ(gen->GetBus(), a);

  // With no regulated bus given, a unit that held the voltage of its old bus goes on to hold that
  // of the new one.
  EXPECT_TRUE(gen->MoveToBus(b, nullptr));
  EXPECT_EQ(gen->GetBus(), b);
  EXPECT_EQ(gen->GetRegBus(), b);  // it regulated its old terminal bus
  EXPECT_NE(BusFindGen(*b, gen->GetID()), onB);  // a free ID at the new bus
  EXPECT_EQ(b->Generators().size(), 2U);
  // The move took the last unit off bus a, which turns it back into a load bus just as a removal
  // does.
  EXPECT_EQ(a->GetBusType(), KyBusTypeLoad);

  // A regulated bus named by the caller is used even though the unit is at a different one.
  EXPECT_TRUE(gen->MoveToBus(a, remote));
  EXPECT_EQ(gen->GetRegBus(), remote);
  EXPECT_TRUE(Regulates(remote, gen));
  EXPECT_FALSE(Regulates(b, gen));
}

TEST_F(GenTest, OwnersStartWithTheBusOwner) {
  TBus* bus = AddBus(1);
  TOwnerObject busOwner(nullptr, "Utility", 1);
  bus->SetOwnerNumber(1);
  bus->SetOwner(&busOwner);
  TGen* gen = AddGen(bus, "1");

  // A unit without owners of its own reports the bus's owner as entry 1 with the full 100 percent.
  EXPECT_TRUE(gen->HasDefaultOwner());
  EXPECT_EQ(gen->OwnerCount(), 1);
  EXPECT_EQ(gen->GetOwner(1), &busOwner);
  EXPECT_FLOAT_EQ(gen->GetOwnerPercent(1), 100.0F);
  EXPECT_DOUBLE_EQ(gen->OwnerShare(&busOwner), 1.0);

  // Naming a second owner first turns the bus's owner into a real entry 1. It keeps its 100
  // percent and the new entry starts at 0, so the total does not change.
  EXPECT_TRUE(gen->SetOwner(2, 7));
  EXPECT_FALSE(gen->HasDefaultOwner());
  EXPECT_EQ(gen->OwnerCount(), 2);
  EXPECT_EQ(gen->GetOwnerNumber(1), 1);
  EXPECT_FLOAT_EQ(gen->GetOwnerPercent(1), 100.0F);
  EXPECT_EQ(gen->GetOwnerNumber(2), 7);
  EXPECT_FLOAT_EQ(gen->GetOwnerPercent(2), 0.0F);

  gen->SetOwnerPercent(1, 60);
  gen->SetOwnerPercent(2, 40);
  // The share is a fraction, not a percentage: 60 out of 60 + 40 is 0.6.
  EXPECT_DOUBLE_EQ(gen->OwnerShare(&busOwner), 0.6);
  EXPECT_TRUE(busOwner.HasDevice(gen));

  EXPECT_TRUE(gen->SetOwner(2, 0));  // removing entry 2 collapses to the bus's owner
  EXPECT_TRUE(gen->HasDefaultOwner());
  // 40000 is above 32767, the largest signed 16-bit number. The call is refused as a whole, so the
  // default owner stays.
  EXPECT_FALSE(gen->SetOwner(1, 40000));  // beyond the 16 bits of an owner number
  EXPECT_TRUE(gen->HasDefaultOwner());

  // The first owner added takes the place of the default one instead of joining it, so owner 9
  // becomes entry 1.
  EXPECT_TRUE(gen->AddOwner(9, 100));
  EXPECT_EQ(gen->GetOwnerNumber(1), 9);
  EXPECT_FLOAT_EQ(gen->GetOwnerPercent(1), 100.0F);
  // busOwner is a local and ends before the fixture's case does, so the unit is taken off its list
  // while both still exist.
  busOwner.RemoveDevice(gen);
}

TEST_F(GenTest, SetpointRulesKeepTheirInvariants) {
  TBus* bus = AddBus(1);
  TGen* g1 = AddGen(bus, "1");
  TGen* g2 = AddGen(bus, "2");

  // Zero is raised to the smallest magnitude, 0.0001, and the result applies to the whole bus:
  // setting it on one unit changes the other as well.
  g1->SetLDCX(0);
  EXPECT_FLOAT_EQ(g1->GetLDCX(), 0.0001F);
  EXPECT_FLOAT_EQ(g2->GetLDCX(), 0.0001F);  // every unit at the bus
  // The sign survives the limit: -0.00005 becomes -0.0001, not +0.0001.
  g2->SetLDCX(-0.00005F);
  EXPECT_FLOAT_EQ(g1->GetLDCX(), -0.0001F);

  struct Row {
    double Given, Kept;
  } factors[] = {{0.5, 0.5}, {0.001, 0.01}, {-0.001, -0.01}, {2.0, 1.0}, {-3.0, -1.0}};
  // The magnitude is held between 0.01 and 1 and the sign is kept, so -0.001 becomes -0.01 and -3
  // becomes -1.
  for (const Row& row : factors) {
    g1->SetWindPowerFactor(row.Given);
    EXPECT_DOUBLE_EQ(g1->GetWindPowerFactor(), row.Kept) << row.Given;
  }

  g1->SetMWMin(0.2F);
  g1->SetIOCoefficient(1, 12);
  g1->SetFuelCost(false, 2);
  // Switching to this model without a bid curve builds one from the values set just above, so they
  // must come first. Its single point lies at the minimum of 0.2, with the price 12 * 2 = 24.
  g1->SetCostModel(KyGenCostPiecewiseLinear);
  ASSERT_NE(g1->GetBidCurve(), nullptr);
  EXPECT_EQ(TGenBid::ChainCount(g1->GetBidCurve()), 1);
  EXPECT_FLOAT_EQ(g1->GetBidCurve()->GetMW(), 0.2F);
  EXPECT_FLOAT_EQ(g1->GetBidCurve()->GetStoredPrice(), 24.0F);
  // A later change of fuel cost also reprices the existing point: 12 * 3 = 36.
  g1->SetFuelCost(true, 3);
  EXPECT_FLOAT_EQ(g1->GetBidCurve()->GetStoredPrice(), 36.0F);

  // While this is on, the maximum of 1.0 is kept as the original and SetMWMax changes just the
  // working limit. Switching it off brings 1.0 back.
  g1->SetUsingTempLimit(true);
  g1->SetMWMax(0.5F);
  EXPECT_TRUE(g1->IsUsingTempLimit());
  EXPECT_FLOAT_EQ(g1->GetOrgMWMax(), 1.0F);
  g1->SetUsingTempLimit(false);
  EXPECT_FLOAT_EQ(g1->GetMWMax(), 1.0F);
  EXPECT_FALSE(g1->IsUsingTempLimit());
}

TEST_F(GenTest, UsedCapabilityCurveSetsTheReactiveLimits) {
  TBus* bus = AddBus(1);
  TGen gen("1", bus, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  // The points are added with the higher MW first, and the second has its limits reversed, so the
  // curve has to put both in order before it can be used.
  gen.AddCapabilityPoint(-0.4F, 0.3F, 1.0F);
  gen.AddCapabilityPoint(0.5F, -0.2F, 0.0F);
  gen.SetUseCapCurve(true);
  // Half way between the points at 0 and 1.0 MW, the maximum is the mean of 0.5 and 0.3, and the
  // minimum that of -0.2 and -0.4. The limits follow from setting the output; no further call is
  // needed.
  gen.SetMW(0.5F);
  EXPECT_FLOAT_EQ(gen.GetMvarMax(), 0.4F);
  EXPECT_FLOAT_EQ(gen.GetMvarMin(), -0.3F);
  // Beyond the last point the limits of that point are held. Extending the line to 2.0 would give
  // a maximum of 0.1.
  gen.SetMW(2.0F);
  EXPECT_FLOAT_EQ(gen.GetMvarMax(), 0.3F);
  EXPECT_FLOAT_EQ(gen.GetMvarMin(), -0.4F);
}

}  // namespace gen_test
}  // namespace ky
