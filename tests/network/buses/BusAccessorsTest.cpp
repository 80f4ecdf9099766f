/*
 * Checks what a bus answers about itself and its surroundings: shunt setters that keep a built
 * Y-bus in step, linked objects by class, filters, connected devices, net Mvar, work lists and the
 * class-level field and relation lists. The fixture builds a four-bus case in which bus 4 has no
 * groups, and the helpers hang generators, loads and switched shunts on a bus as a test needs
 * them. Matrix tests compare an updated matrix with a second one built from the same case. Many of
 * the others run a table of rows and name the row in a trace, so a failure shows which one broke.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/SGFieldList.h"

namespace ky {
namespace bus_accessors_test {

// Buses 1 to 4 (1-3 in area 1 and zone 1 through the case, 4 without groups), branches
// 1-2 and 1-3, bus 3 with a fixed shunt.
class BusAccessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) AddBus(n, true);
    AddBus(4, false);
    Bus(3)->SetShuntBValue(0.2F);
    Bus(3)->SetShuntGValue(0.01F);
    branch12_ = AddBranch(1, 2);
    branch13_ = AddBranch(1, 3);
  }
  // The loads made by AddLoad belong to the test, so they are deleted here. The chain is cleared
  // as well, because the buses live on until ps_ is destroyed and must not keep pointers to
  // deleted loads.
  void TearDown() override {
    for (TBus* bus : ps_.Buses()) {
      for (TBusLoad* load : bus->Loads()) delete load;
      bus->LoadChain().clear();
    }
  }

  TBus* AddBus(int number, bool link) {
    std::string name = "B";
    name += std::to_string(number);
    auto* bus = new TBus(&ps_, name, number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    // InsertBus answers a position in the case, which GetBus turns back into the bus.
    return ps_.GetBus(ps_.InsertBus(bus, link));
  }
  TTRLine* AddBranch(int from, int to) {
    auto* line = new TTRLine(Bus(from), Bus(to), "1", 1, KyBranchDeviceLine);
    line->SetR(0.01);
    line->SetX(0.1);
    line->SetB(0.02);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  TGen* AddGen(TBus* bus, const std::string& id, float mvar, std::uint8_t status = 1) {
    TGen* inserted = test::AddTestGen(ps_, bus, id, 0.5F, status);
    inserted->SetMvar(mvar);
    return inserted;
  }
  // The reactive part goes in as constant power and the other load components are 0, so the load
  // does not vary with voltage in the Mvar sums.
  TBusLoad* AddLoad(TBus* bus, const std::string& id, float mvar, std::uint8_t status = 1) {
    auto* load = new TBusLoad(id, status, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0.1F, mvar,
                              0, 0, 0, 0, 1.0F, 1.0F);
    bus->LoadChain().push_back(load);
    return load;
  }
  // The bus list holds a plain pointer while shunts_ owns the object, so tests must not delete the
  // shunt.
  TSwitchedSHunt* AddShunt(TBus* bus, float nominalMvar, std::uint8_t status = 1) {
    shunts_.push_back(std::make_unique<TSwitchedSHunt>(
        bus, nullptr, status, 0, 0, 1.1F, 0.9F, nominalMvar, std::array<float, 10>{},
        std::array<std::int16_t, 10>{}, false, "1", 0, 0.0F, 0.0F, 0.0F));
    bus->SwitchedShuntList().push_back(shunts_.back().get());
    return shunts_.back().get();
  }
  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }

  // Gives the largest absolute difference in G or B over the diagonals and the entries of a. An
  // entry of a that b lacks answers 1e9, which fails whatever tolerance the tests use. Rows count
  // from 1, and b must have at least as many as a.
  static double MaxDifference(const TYBus& a, const TYBus& b) {
    double worst = 0;
    for (int i = 1; i <= a.Size(); ++i) {
      worst = std::max(worst, std::abs(a.Diagonal(i)->G - b.Diagonal(i)->G));
      worst = std::max(worst, std::abs(a.Diagonal(i)->B - b.Diagonal(i)->B));
      for (const TYBusEntry* e : a.Entries(i)) {
        const TYBusEntry* f = b.FindEntry(i, e->Column);
        if (!f) return 1e9;
        worst = std::max(worst, std::abs(e->G - f->G));
        worst = std::max(worst, std::abs(e->B - f->B));
      }
    }
    return worst;
  }

  TOPFSystem ps_{"BusAccessors"};
  TTRLine* branch12_ = nullptr;
  TTRLine* branch13_ = nullptr;
  std::vector<std::unique_ptr<TSwitchedSHunt>> shunts_;
};

// ---- Fixed shunt and the Y-bus ----

TEST_F(BusAccessorsTest, ShuntSettersMoveOnlyTheBusDiagonalAndMatchARebuild) {
  // Without a matrix only the value is stored.
  Bus(3)->SetShuntB(nullptr, true, 0.25F);
  EXPECT_FLOAT_EQ(Bus(3)->GetShuntB(), 0.25F);

  // Two builds from the same state: yBus takes the updates, and before stays as the baseline.
  auto yBus = TYBus::BuildFromCase(ps_);
  auto before = TYBus::BuildFromCase(ps_);
  // The tests treat a position above 0 as being in the matrix, so the ASSERT guards the Diagonal
  // calls below.
  const int index = yBus->IndexOf(Bus(3));
  ASSERT_GT(index, 0);

  Bus(3)->SetShuntB(yBus.get(), true, 0.5F);
  Bus(3)->SetShuntG(yBus.get(), true, 0.04F);
  // The setter adds the change, not the new value: B went from 0.25 to 0.5, so the diagonal moves
  // by 0.25. The subtraction is done on floats widened to double, since the bus stores floats and
  // 0.04 - 0.01 in pure doubles would miss the 1e-15 tolerance.
  EXPECT_NEAR(yBus->Diagonal(index)->B - before->Diagonal(index)->B,
              static_cast<double>(0.5F) - static_cast<double>(0.25F), 1e-15);
  EXPECT_NEAR(yBus->Diagonal(index)->G - before->Diagonal(index)->G,
              static_cast<double>(0.04F) - static_cast<double>(0.01F), 1e-15);
  // Every other entry stayed; the whole matrix equals a fresh build.
  for (int i = 1; i <= yBus->Size(); ++i) {
    if (i == index) continue;
    EXPECT_EQ(yBus->Diagonal(i)->B, before->Diagonal(i)->B);
    EXPECT_EQ(yBus->Diagonal(i)->G, before->Diagonal(i)->G);
  }
  EXPECT_LT(MaxDifference(*yBus, *TYBus::BuildFromCase(ps_)), 1e-12);

  // Without the adjust flag the matrix is left alone.
  Bus(3)->SetShuntB(yBus.get(), false, 0.0F);
  EXPECT_FLOAT_EQ(Bus(3)->GetShuntB(), 0.0F);
  // The bus now has B = 0 but the matrix still carries 0.5, so the diagonal stays 0.25 above the
  // baseline. After such a call the two are out of step until the matrix is rebuilt.
  EXPECT_NEAR(yBus->Diagonal(index)->B - before->Diagonal(index)->B, 0.25, 1e-7);
}

TEST_F(BusAccessorsTest, ShuntSetterOfABusOutsideTheMatrixOnlyStores) {
  auto yBus = TYBus::BuildFromCase(ps_);
  auto before = TYBus::BuildFromCase(ps_);
  // The bus names the case as its owner but is never inserted, so the matrix has no row for it.
  // The setters must cope with that and still store the value.
  TBus loose(&ps_, "Loose", 99, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
  loose.SetShuntB(yBus.get(), true, 0.7F);
  loose.SetShuntG(yBus.get(), true, 0.1F);
  EXPECT_FLOAT_EQ(loose.GetShuntB(), 0.7F);
  EXPECT_FLOAT_EQ(loose.GetShuntG(), 0.1F);
  EXPECT_EQ(MaxDifference(*yBus, *before), 0.0);
}

// ---- Linked objects ----

TEST_F(BusAccessorsTest, LinkedBranchesAreNotRepeatedWhenTheVectorIsReused) {
  std::vector<TKyObject*> objects;
  // count goes in and out: it says how many entries of objects are already valid, and the call
  // adds to both. Starting at 0 with an empty vector gives the two branches of bus 1.
  int count = 0;
  Bus(1)->AddLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr, count, objects);
  ASSERT_EQ(count, 2);
  // The second query starts with a nonzero count: the branches are already there.
  Bus(1)->AddLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr, count, objects);
  EXPECT_EQ(count, 2);
  // Bus 2 adds only its one branch, which bus 1 already gave.
  Bus(2)->AddLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr, count, objects);
  EXPECT_EQ(count, 2);

  // GetLinkedObjectsOfClass starts from zero and drops stale entries.
  std::vector<TKyObject*> stale(5, nullptr);
  EXPECT_EQ(Bus(1)->GetLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr, stale), 2);
  EXPECT_EQ(stale, (std::vector<TKyObject*>{branch12_, branch13_}));
  // A filter keeps only what meets it.
  std::vector<TKyObject*> filtered;
  EXPECT_EQ(Bus(1)->GetLinkedObjectsOfClass(TTRLine::StaticClass(), branch13_, filtered), 1);
  EXPECT_EQ(filtered.front(), branch13_);
}

TEST_F(BusAccessorsTest, LinkedDevicesAndGroupsByClass) {
  TGen* gen = AddGen(Bus(1), "1", 0.1F);
  TBusLoad* load = AddLoad(Bus(1), "1", 0.1F);
  TSwitchedSHunt* shunt = AddShunt(Bus(1), 0.1F);
  // The owner and the substation are locals that bus 1 points to, so both links are taken off
  // again at the end of the test; the bus outlives them.
  TOwnerObject owner(nullptr, "Own", 7);
  Bus(1)->SetOwner(&owner);
  TSubstation substation(3, &ps_, "S3", "Sub");
  Bus(1)->SetSubstation(&substation);

  const struct {
    const TKyObjectClass* cls;
    TKyObject* expected;
  } rows[] = {
      {&TGen::StaticClass(), gen},
      {&TBusLoad::StaticClass(), load},
      {&TSwitchedSHunt::StaticClass(), shunt},
      {&TArea::StaticClass(), Bus(1)->GetArea()},
      {&TZone::StaticClass(), Bus(1)->GetZone()},
      {&TOwnerObject::StaticClass(), &owner},
      {&TSubstation::StaticClass(), &substation},
  };
  // Each class has exactly one object on bus 1, so a count of 1 and the right pointer also show
  // that no other class slips in.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cls->ClassName());
    ASSERT_NE(row.expected, nullptr);
    std::vector<TKyObject*> objects;
    EXPECT_EQ(Bus(1)->GetLinkedObjectsOfClass(*row.cls, nullptr, objects), 1);
    EXPECT_EQ(objects, std::vector<TKyObject*>{row.expected});
  }
  // A bus without groups or devices links nothing; a class the bus does not know neither.
  std::vector<TKyObject*> none;
  EXPECT_EQ(Bus(4)->GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, none), 0);
  EXPECT_EQ(Bus(4)->GetLinkedObjectsOfClass(TGen::StaticClass(), nullptr, none), 0);
  EXPECT_EQ(Bus(1)->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, none), 0);
  Bus(1)->SetOwner(nullptr);
  Bus(1)->SetSubstation(nullptr);
}

// ---- Filters ----

TEST_F(BusAccessorsTest, MeetsFilterByTheClassOfTheFilterObject) {
  TGen* gen = AddGen(Bus(1), "1", 0.1F);
  TGen* otherGen = AddGen(Bus(2), "1", 0.1F);
  TBusLoad* load = AddLoad(Bus(1), "1", 0.1F);
  TSwitchedSHunt* shunt = AddShunt(Bus(2), 0.1F);
  TOwnerObject owner(nullptr, "Own", 7);
  TOwnerObject otherOwner(nullptr, "Other", 8);
  Bus(1)->SetOwner(&owner);
  TArea otherArea(2, &ps_, 0, 0, nullptr, 0, "A2");

  // The class of the filter object picks the test. A device must stand on the bus, a branch must
  // end there, and an owner, area or zone must be the bus's own. Devices compare by object and not
  // by id: both generators are called "1", yet bus 1 refuses the one on bus 2.
  const struct {
    int bus;
    const TKyObject* filter;
    bool meets;
  } rows[] = {
      {1, gen, true},         {1, otherGen, false},  {2, otherGen, true},
      {1, load, true},        {2, load, false},      {2, shunt, true},
      {1, shunt, false},      {2, branch12_, true},  {3, branch12_, false},
      {3, branch13_, true},   {1, &owner, true},     {1, &otherOwner, false},
      {2, &owner, false},     {4, Bus(1)->GetArea(), false},  // no area at all
      {1, Bus(1)->GetArea(), true},  {1, &otherArea, false},
      {1, Bus(1)->GetZone(), true},  {4, Bus(1)->GetZone(), false},
      {1, Bus(1), true},      {1, Bus(2), false},    // another bus: identity
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("bus " + std::to_string(row.bus) + " filter " + row.filter->Class().ClassName());
    EXPECT_EQ(Bus(row.bus)->MeetsFilter(row.filter, true), row.meets);
  }
  // The owner is a local, so the link goes before it does.
  Bus(1)->SetOwner(nullptr);
}

TEST_F(BusAccessorsTest, SetAreaZoneShownSetsBothGroupsAndSparesABusWithout) {
  TArea* area = Bus(1)->GetArea();
  TZone* zone = Bus(1)->GetZone();
  ASSERT_NE(area, nullptr);
  ASSERT_NE(zone, nullptr);
  Bus(1)->SetAreaZoneShown(false);
  EXPECT_FALSE(area->GetFilterIncluded());
  EXPECT_FALSE(zone->GetFilterIncluded());
  Bus(4)->SetAreaZoneShown(true);  // no groups: nothing to do, no crash
  // Bus 2 shares its area and zone with bus 1, so this call turns on the same two objects that bus
  // 1 turned off. The flag belongs to the group, not to the bus.
  Bus(2)->SetAreaZoneShown(true);
  EXPECT_TRUE(area->GetFilterIncluded());
  EXPECT_TRUE(zone->GetFilterIncluded());
}

// ---- Devices ----

TEST_F(BusAccessorsTest, IsConnectedWithByKindAndBusStatus) {
  AddGen(Bus(1), "1", 0.1F);
  AddLoad(Bus(1), "1", 0.1F);
  AddShunt(Bus(1), 0.1F);
  AddGen(Bus(2), "1", 0.1F, 0);  // open devices only
  AddLoad(Bus(2), "1", 0.1F, 0);
  AddShunt(Bus(2), 0.1F, 0);

  // Kinds 1 to 3 each ask for a closed device of one sort, so open devices on bus 2 and no devices
  // on bus 3 both answer false. Other kinds, such as 0 and 9, ask for no device and answer with
  // the bus status alone. A disconnected bus answers false even with closed devices.
  const struct {
    int bus;
    bool connected;
    int kind;
    bool expected;
  } rows[] = {
      {1, true, 1, true},   {1, true, 2, true},   {1, true, 3, true},   {1, true, 0, true},
      {2, true, 1, false},  {2, true, 2, false},  {2, true, 3, false},  {2, true, 9, true},
      {1, false, 1, false}, {1, false, 2, false}, {1, false, 3, false}, {1, false, 0, false},
      {3, true, 1, false},  {3, true, 2, false},  {3, true, 3, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("bus " + std::to_string(row.bus) + " kind " + std::to_string(row.kind) +
                 (row.connected ? " connected" : " disconnected"));
    TBus* bus = Bus(row.bus);
    bus->SetBusStatus(row.connected ? 1 : 0);
    EXPECT_EQ(bus->IsConnectedWith(row.kind), row.expected);
    // Rows share buses, so the status is put back to keep the order of the rows from mattering.
    bus->SetBusStatus(1);
  }
}

TEST_F(BusAccessorsTest, NetMvarInjectionSumsWhatTheFlagsAsk) {
  TBus* bus = Bus(3);  // fixed shunt B 0.2
  // A voltage other than 1.0 shows that the shunts scale with its square: 1.21 * (0.2 + 0.05) =
  // 0.3025. With both flags on, the sum is 0.3 - 0.15 + 0.3025 = 0.4525.
  bus->SetVoltPolar(1.1, 0.0);
  AddGen(bus, "1", 0.3F);
  AddGen(bus, "2", 0.4F, 0);  // offline: not counted
  AddLoad(bus, "1", 0.15F);
  AddShunt(bus, 0.05F);
  const double v2 = 1.1 * 1.1;
  const double gen = 0.3;
  const double load = 0.15;  // constant power
  const double shunts = v2 * (0.2 + 0.05);

  const struct {
    bool shunts;
    bool loads;
    double expected;
  } rows[] = {
      {false, false, gen},
      {false, true, gen - load},
      {true, false, gen + shunts},
      {true, true, gen - load + shunts},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.shunts ? "shunts " : "") + (row.loads ? "loads" : ""));
    EXPECT_NEAR(bus->GetNetMvarInjection(row.shunts, row.loads), row.expected, 1e-6);
  }
  // A disconnected bus injects nothing, although its generator, load and shunts are still
  // attached.
  bus->SetDisconnectedState();
  EXPECT_EQ(bus->GetNetMvarInjection(true, true), 0.0F);
}

TEST_F(BusAccessorsTest, WorkListsComeAndGoInPairs) {
  // The two lists are made and freed together: one comes back as the return value and the other
  // through the reference argument. Before NewWorkList both are null, so a caller can tell that
  // none exist.
  TBus::TWorkList* second = nullptr;
  EXPECT_EQ(Bus(1)->GetWorkList(second), nullptr);
  EXPECT_EQ(second, nullptr);
  TBus::TWorkList* first = Bus(1)->NewWorkList(second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->empty());
  first->push_back(Bus(2));
  TBus::TWorkList* again = nullptr;
  // Asking again gives the same lists with their contents, not new ones.
  EXPECT_EQ(Bus(1)->GetWorkList(again), first);
  EXPECT_EQ(again, second);
  EXPECT_EQ(first->size(), 1U);
  // Both lists go at once, so first and second must not be used after this line.
  Bus(1)->FreeWorkList();
  EXPECT_EQ(Bus(1)->GetWorkList(again), nullptr);
  EXPECT_EQ(again, nullptr);
}

// ---- Class level ----

TEST_F(BusAccessorsTest, ExtraFieldsAndRelatedClassesOfTheBusType) {
  const TSGFieldList extra = TBus::StaticClass().NewExtraFieldList();
  const TSGFieldList inherited = TPSElement::StaticClass().NewExtraFieldList();
  // The bus type adds its two fields behind the inherited ones, so their positions are counted
  // from the inherited total and stay right if the base list grows.
  ASSERT_EQ(extra.Count(), inherited.Count() + 2);
  EXPECT_EQ(extra.IndexOfField(5, 0), inherited.Count());    // BusNomVolt
  EXPECT_EQ(extra.IndexOfField(453, 0), inherited.Count() + 1);  // SubNum

  std::vector<const TKyObjectClass*> related;
  TBus::StaticClass().AddRelatedObjects(related);
  std::vector<std::string> names;
  for (const TKyObjectClass* cls : related) names.push_back(cls->objectName());
  // The comparison is by position, so the order is part of what is checked, not just the set of
  // names.
  const std::vector<std::string> expected{
      "Gen",  "Load", "Shunt", "Branch",         "Substation",         "Superbus",
      "Area", "Zone", "Owner", "Interface", "InjectionGroup", "MultiSectionLine",
      "DCTransmissionLine", "MTDCRecord", "3WXFormer"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(TBus::StaticClass().HasRelatedClasses());

  // Devices: owners only for the types that have owners.
  auto namesOf = [](const TKyObjectClass& cls) {
    std::vector<const TKyObjectClass*> classes;
    cls.AddRelatedObjects(classes);
    std::vector<std::string> result;
    for (const TKyObjectClass* c : classes) result.push_back(c->objectName());
    return result;
  };
  const std::vector<std::string> device{"Bus",       "Substation",     "Area",
                                        "Superbus",  "Zone",           "Branch",
                                        "Interface", "InjectionGroup", "MultiSectionLine",
                                        "DCTransmissionLine", "MTDCRecord", "3WXFormer"};
  EXPECT_EQ(namesOf(TSwitchedSHunt::StaticClass()), device);
  std::vector<std::string> owned = device;
  // Position 5 lies between "Zone" and "Branch". A generator's list is therefore the plain device
  // list with "Owner" put in there, while the switched shunt has no owner entry.
  owned.insert(owned.begin() + 5, "Owner");
  EXPECT_EQ(namesOf(TGen::StaticClass()), owned);
}

}  // namespace bus_accessors_test
}  // namespace ky
