// The objects of a type in the case through a filter, and the tools' option objects as
// object types of the case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/TopologyGroups.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/branches/LineShunts.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "objects/Criteria.h"
#include "objects/KyObjectHooks.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationClass.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace power_system_lists_test {

using TObjects = std::vector<TKyObject*>;

// Passes the objects whose address is in its list, after the area/zone test when asked.
class TListFilter : public TKyObject, public IKyAdvancedFilter {
 public:
  explicit TListFilter(TObjects pass, bool areaZone = false)
      : pass_(std::move(pass)), areaZone_(areaZone) {}
  const TKyObjectClass& Class() const override { return TCriteria::StaticClass(); }
  bool PrefilterByAreaZone() const override { return areaZone_; }
  bool Test(const TKyObject& object, bool) const override {
    return std::find(pass_.begin(), pass_.end(), &object) != pass_.end();
  }

 private:
  TObjects pass_;
  bool areaZone_;
};

class PowerSystemListsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllOptionClasses(); }

  void SetUp() override {
    previousSink_ = SetKyMessageSink(nullptr);
    SetRunMode(false);
    // Buses made out of number order; each record goes through the case's own rules.
    for (const char* number : {"5", "1", "3"}) Make(TBus::StaticClass(), {number});
    Make(TArea::StaticClass(), {"2"});
    Make(TZone::StaticClass(), {"7"});
    bus1_ = ps_.GetBusByNumber(1);
    bus3_ = ps_.GetBusByNumber(3);
    bus5_ = ps_.GetBusByNumber(5);
    ps_.SetBusArea(bus5_, 2, false, false, "");
    ps_.SetBusZone(bus5_, 7, false, "");
    gen5_ = Make(TGen::StaticClass(), {"5", "1"});
    gen1_ = Make(TGen::StaticClass(), {"1", "1"});
    gen1b_ = Make(TGen::StaticClass(), {"1", "2"});
    load3_ = Make(TBusLoad::StaticClass(), {"3", "1"});
    load1_ = Make(TBusLoad::StaticClass(), {"1", "1"});
    load1b_ = Make(TBusLoad::StaticClass(), {"1", "2"});
    shunt5_ = Make(TSwitchedSHunt::StaticClass(), {"5", "1"});
    line_ = Make(TTRLine::StaticClass(), {"1", "3", "1"});
    xfmr_ = Make(TXFormer::StaticClass(), {"3", "5", "1"});
    lineShunt_ = Make(TLineShunts::StaticClass(), {"1", "3", "1"}, {"1", "1"});
    Make(TXFCorrection::StaticClass(), {"4"});
    Make(TXFCorrection::StaticClass(), {"2"});
    sub_ = Make(TSubstation::StaticClass(), {"9"});
    super_ = Make(TSuperArea::StaticClass(), {"North"});
    owner_ = Make(TOwnerObject::StaticClass(), {"12"});
    transaction_ = Make(TStudyTrans::StaticClass(), {"2", "1"}, {"A"});
  }
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    SetRunMode(false);
  }

  TKyObject* Make(const TKyObjectClass& cls, std::vector<std::string> keys,
                  std::vector<std::string> extra = {}) {
    TKyKeyLayout layout;
    layout.Class = &cls;
    layout.KeyCount = static_cast<int>(keys.size());
    int position = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) layout.KeyPositions[k] = position++;
    for (std::size_t k = 0; k < extra.size(); ++k) layout.ExtraKeyPositions.push_back(position++);
    keys.insert(keys.end(), extra.begin(), extra.end());
    std::string error;
    bool created = false;
    std::uint8_t mode = KyCreateWithoutAsking;
    TKyObject* object = ps_.FindOrCreateObject(layout, keys, error, created, mode);
    EXPECT_NE(object, nullptr) << cls.objectName() << ": " << error;
    return object;
  }

  TObjects List(const TKyObjectClass& cls, std::uint8_t kind = KyFilterKindAll,
                const TKyObject* filter = nullptr) {
    const std::optional<TObjects> list = ps_.GetFilteredObjectList(cls, kind, filter);
    EXPECT_TRUE(list.has_value()) << cls.objectName();
    return list.value_or(TObjects{});
  }

  TOPFSystem ps_{"Lists"};
  IKyMessageSink* previousSink_ = nullptr;
  TBus* bus1_ = nullptr;
  TBus* bus3_ = nullptr;
  TBus* bus5_ = nullptr;
  TKyObject *gen1_ = nullptr, *gen1b_ = nullptr, *gen5_ = nullptr;
  TKyObject *load1_ = nullptr, *load1b_ = nullptr, *load3_ = nullptr, *shunt5_ = nullptr;
  TKyObject *line_ = nullptr, *xfmr_ = nullptr, *lineShunt_ = nullptr;
  TKyObject *sub_ = nullptr, *super_ = nullptr, *owner_ = nullptr, *transaction_ = nullptr;
};

TEST_F(PowerSystemListsTest, EachTypeComesFromItsContainerInItsOrder) {
  const auto& tables = ps_.XFCorrections();
  struct Row {
    const TKyObjectClass* Class;
    TObjects Expected;
  };
  const Row rows[] = {
      {&TBus::StaticClass(), {bus1_, bus3_, bus5_}},
      {&TGen::StaticClass(), {gen1_, gen1b_, gen5_}},
      // Loads and shunts bus by bus in bus-number order.
      {&TBusLoad::StaticClass(), {load1_, load1b_, load3_}},
      {&TSwitchedSHunt::StaticClass(), {shunt5_}},
      {&TTRLine::StaticClass(), {line_, xfmr_}},
      // The branch that carries transformer data, not its transformer record.
      {&TXFormer::StaticClass(), {xfmr_}},
      {&TLineShunts::StaticClass(), {lineShunt_}},
      {&TXFCorrection::StaticClass(), {tables.Get(0), tables.Get(1)}},
      {&TArea::StaticClass(), {ps_.GetAreaByNumber(1), ps_.GetAreaByNumber(2)}},
      {&TZone::StaticClass(), {ps_.GetZoneByNumber(1), ps_.GetZoneByNumber(7)}},
      {&TSubstation::StaticClass(), {sub_}},
      {&TSuperArea::StaticClass(), {super_}},
      {&TOwnerObject::StaticClass(), {owner_}},
      // Types the case holds but has none of: an empty list, not "not listed".
      {&TIsland::StaticClass(), {}},
      {&TInjectionGroup::StaticClass(), {}},
      {&TAllBid::StaticClass(), {}},
      {&TBCTRLine::StaticClass(), {}},
  };
  for (const Row& row : rows) EXPECT_EQ(List(*row.Class), row.Expected) << row.Class->objectName();
  EXPECT_EQ(tables.Get(0)->GetNumber(), 2);
  // Not a type of the case or of its model.
  EXPECT_FALSE(ps_.GetFilteredObjectList(TCriteria::StaticClass(), 0, nullptr).has_value());
}

TEST_F(PowerSystemListsTest, PointsAndTransactionsAreListedOnce) {
  // A transaction between two areas sits in both areas' lists but is listed once, from the
  // area of the lower number.
  const TObjects transactions = List(TStudyTrans::StaticClass());
  ASSERT_EQ(transactions.size(), 1u);
  const auto* listed = static_cast<const TStudyTrans*>(transactions[0]);
  EXPECT_TRUE(listed == transaction_ || listed->GetMirror() == transaction_);

  // Capability points generator by generator; bid points chain by chain.
  auto* g1 = static_cast<TGen*>(gen1_);
  auto* g5 = static_cast<TGen*>(gen5_);
  g5->AddCapabilityPoint(-10, 10, 0);
  g1->AddCapabilityPoint(-20, 20, 0);
  g1->AddCapabilityPoint(-30, 30, 1);
  const TObjects points = List(TGenVarLim::StaticClass());
  EXPECT_EQ(points, (TObjects{g1->GetCapabilityCurve()->GetItem(0),
                              g1->GetCapabilityCurve()->GetItem(1),
                              g5->GetCapabilityCurve()->GetItem(0)}));
  g5->BidCurve() = new TGenBid(g5, 0.5F, 30, nullptr);
  g1->BidCurve() = new TGenBid(g1, 0.1F, 10, new TGenBid(g1, 0.2F, 20, nullptr));
  EXPECT_EQ(List(TGenBid::StaticClass()),
            (TObjects{g1->GetBidCurve(), g1->GetBidCurve()->Next(), g5->GetBidCurve()}));
}

TEST_F(PowerSystemListsTest, FilterKinds) {
  bus3_->SetSelected(true);
  // Area 2 (bus 5) is left out of the area/zone display filter.
  ps_.GetAreaByNumber(2)->SetFilterIncluded(false);
  const TListFilter onlyBus1({bus1_, bus5_});
  const TListFilter onlyBus1InFilter({bus1_, bus5_}, true);
  struct Row {
    std::uint8_t Kind;
    const TKyObject* Filter;
    TObjects Expected;
  };
  const Row rows[] = {
      {KyFilterKindAll, nullptr, {bus1_, bus3_, bus5_}},
      {KyFilterKindSelected, nullptr, {bus3_}},
      {KyFilterKindFilter, nullptr, {bus1_, bus3_}},  // the area/zone filter alone
      {KyFilterKindFilter, &onlyBus1, {bus1_, bus5_}},
      {KyFilterKindFilter, &onlyBus1InFilter, {bus1_}},
      {KyFilterKindFilterIfGiven, nullptr, {bus1_, bus3_, bus5_}},
      {KyFilterKindFilterIfGiven, &onlyBus1, {bus1_, bus5_}},
      {4, nullptr, {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(List(TBus::StaticClass(), row.Kind, row.Filter), row.Expected)
        << int(row.Kind) << (row.Filter ? " with filter" : "");
  // Every load walked keeps its place in the walk, listed or not.
  static_cast<TBusLoad*>(load1_)->SetSelected(false);
  static_cast<TBusLoad*>(load1b_)->SetSelected(false);
  static_cast<TBusLoad*>(load3_)->SetSelected(true);
  EXPECT_EQ(List(TBusLoad::StaticClass(), KyFilterKindSelected), (TObjects{load3_}));
  std::vector<std::int32_t> places;
  for (const TKyObject* load : {load1_, load1b_, load3_})
    places.push_back(static_cast<const TBusLoad*>(load)->GetSequenceNumber());
  EXPECT_EQ(places, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(PowerSystemListsTest, AnObjectInPlaceOfAFilterListsWhatIsLinkedToIt) {
  // Whatever the filter kind: the object itself, or its linked objects of the type.
  EXPECT_EQ(List(TBus::StaticClass(), KyFilterKindSelected, bus1_), TObjects{bus1_});
  EXPECT_EQ(List(TGen::StaticClass(), KyFilterKindSelected, bus1_), (TObjects{gen1_, gen1b_}));
  EXPECT_EQ(List(TBus::StaticClass(), KyFilterKindAll, gen5_), TObjects{bus5_});
  EXPECT_EQ(List(TBus::StaticClass(), KyFilterKindAll, ps_.GetAreaByNumber(2)), TObjects{bus5_});
  // An object that links to nothing.
  EXPECT_TRUE(List(TBus::StaticClass(), KyFilterKindAll, super_).empty());
}

TEST_F(PowerSystemListsTest, TheToolsOptionsAreObjectTypesOfTheCase) {
  const TApplicationObjectClass& solution = TTesSolutionApplication::ClassInfo();
  TKyObject* application = ps_.GetToolApplication(TTesSolutionOptions::SubMode);
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(&application->Class(), &solution);
  EXPECT_EQ(ps_.GetToolApplication(3), nullptr);
  EXPECT_EQ(ps_.GetToolApplication(9 | 0x80), nullptr);

  // Registered under the options' object type name, at the level of groups.
  EXPECT_EQ(ps_.FindObjectClass(solution.objectName(), false), &solution);
  EXPECT_EQ(ps_.GetClassAuthorityLevel(solution), 1000);
  // One record: the case's application object, found whatever the keys and never created.
  EXPECT_EQ(List(solution), TObjects{application});
  TKyKeyLayout keys;
  keys.Class = &solution;
  keys.LookupKind = KyLookupLabel;
  std::string error;
  bool created = true;
  std::uint8_t mode = KyCreateNever;
  EXPECT_EQ(ps_.FindOrCreateObject(keys, {}, error, created, mode), application);
  EXPECT_FALSE(created);

  // An application made on the first request, then kept.
  const TApplicationObjectClass& limits = TLimMonApplication::ClassInfo();
  if (limits.OptionClass()) {
    const TObjects first = List(limits);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(List(limits), first);
    EXPECT_EQ(ps_.GetToolApplication(8), first[0]);
  }
}

}  // namespace power_system_lists_test
}  // namespace ky
