// The field protocol of injection groups: the fields a group offers and hides, its totals
// over nested groups and by the difference view, its settings with their entries and
// toggles, and its part in filters and linked-object lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"
#include "network/groups/Subsystem.h"
#include "objects/KyObjectHooks.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "support/OneObjectFilter.h"

namespace ky {
namespace injection_group_fields_test {

constexpr std::uint16_t kBusMCMW = 29;
constexpr std::uint16_t kLoadMW = 71;
constexpr std::uint16_t kLoadSMW = 75;
constexpr std::uint16_t kGenMW = 93;
constexpr std::uint16_t kGenMWMin = 94;
constexpr std::uint16_t kGenMWMax = 95;
constexpr std::uint16_t kNumGens = 290;
constexpr std::uint16_t kNumLoads = 291;
constexpr std::uint16_t kPctGenPF = 295;
constexpr std::uint16_t kPctLoadPF = 296;
constexpr std::uint16_t kOwnerName = 305;
constexpr std::uint16_t kVarReserve = 339;
constexpr std::uint16_t kMaxVarInc = 349;
constexpr std::uint16_t kPVMonGenMW = 1063;
constexpr std::uint16_t kPVGenMW = 1067;
constexpr std::uint16_t kPVLoadMW = 1069;
constexpr std::uint16_t kMultBusTLRSens = 1229;
constexpr std::uint16_t kSShuntMVRMax = 1688;
constexpr std::uint16_t kSShuntMVR = 1690;
constexpr std::uint16_t kNumSShunts = 1692;
constexpr std::uint16_t kTotalMW = 1698;

using test::TOneObjectFilter;

class InjectionGroupFieldsTest : public test::GroupCaseTest {
 protected:
  void SetUp() override {
    GroupCaseTest::SetUp();
    gen_ = Gen(1, "1", 0.6F, 0.1F, 1.0F);
    load_ = Load(2, "1", 0.5F, 0.1F);
    shunt_ = Shunt(3, "1", 0.2F);
    inner_ = Group("Inner");
    top_ = Group("Top");
    Point(inner_, gen_, KyPointGen, 3);
    Point(top_, inner_, KyPointGroup, 1);
    Point(top_, gen_, KyPointGen, 3);
    Point(top_, load_, KyPointLoad, 1);
    Point(top_, shunt_, KyPointShunt, 1);
    top_->AddOrUpdatePoint(nullptr, KyPointUnlinkedGen, false, KyPFSpecified, 0);
    GeneralMessageList().Clear();
    SetShowPutDataMessages(true);
  }

  double Value(const TKyObject& o, std::uint16_t field, int location, bool* valid = nullptr) {
    bool v = false;
    const double value = static_cast<double>(o.SGGetValue(field, location, 0, v));
    if (valid) *valid = v;
    return value;
  }

  TGen* gen_ = nullptr;
  TBusLoad* load_ = nullptr;
  TSwitchedSHunt* shunt_ = nullptr;
  TInjectionGroup* inner_ = nullptr;
  TInjectionGroup* top_ = nullptr;
};

TEST_F(InjectionGroupFieldsTest, OfferedAndHiddenFields) {
  const TKyObjectClass& cls = TInjectionGroup::StaticClass();
  int highest = 0;
  for (std::uint16_t hidden : {kGenMW, kLoadMW, kOwnerName})
    EXPECT_TRUE(cls.SGGetFieldAvail(hidden, 0, highest, nullptr).empty()) << hidden;
  EXPECT_FALSE(cls.SGGetFieldAvail(kGenMWMin, 1, highest, nullptr).empty());
  EXPECT_EQ(highest, 1);
  EXPECT_FALSE(cls.SGGetFieldAvail(kPVGenMW, 0, highest, nullptr).empty());
  EXPECT_TRUE(cls.AllowsAnyLocation(kMultBusTLRSens));
  EXPECT_EQ(cls.GetSubDataClasses(), std::vector<const TKyObjectClass*>{&TPartPoint::StaticClass()});
  TSGFieldList file;
  cls.addFileFormatFields(file);
  EXPECT_EQ(file.Count(), 8);
  // A group without generators or loads has no generation or load values.
  TInjectionGroup* empty = Group("Empty");
  bool valid = true;
  Value(*empty, kPVGenMW, 0, &valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(empty->SGGetField(kPVLoadMW, 0, 8, 2), "");
  Value(*empty, kBusMCMW, 0, &valid);
  EXPECT_FALSE(valid);
}

TEST_F(InjectionGroupFieldsTest, TotalsOverNestedGroups) {
  const double base = GetDisplaySBase();
  const double dc = TPowerSystem::UseDCApprox();
  struct Row {
    std::uint16_t field;
    int location;
    double expected;
  };
  const Row rows[] = {
      {kNumGens, 0, 2},  // reached twice: directly and through Inner
      {kNumGens, 1, 1},  // the unlinked generator
      {kNumLoads, 0, 1},
      {kNumSShunts, 0, 1},
      {kGenMWMax, 0, 2 * 1.0 * base},
      {kGenMWMin, 0, 2 * 0.1 * base},
      {kGenMWMax, 1, (2 * (1.0 - 0.6) + load_->GetMW(dc)) * base},  // MW reserve up
      {kGenMWMin, 1, 9999.9 * base},                    // a load makes the reserve down unlimited
      {kPVGenMW, 0, 2 * 0.6 * base},
      {kPVLoadMW, 0, load_->GetMW(dc) * base},
      {kTotalMW, 0, (1.2 - load_->GetMW(dc) - shunt_->GetActualMW()) * base},
      {kSShuntMVR, 0, shunt_->GetActualMvar() * base},
      {kSShuntMVRMax, 1, (shunt_->GetMaxMvar(true) - shunt_->GetActualMvar()) * base},
      {kLoadSMW, 0, Value(*load_, kLoadSMW, 0)},
  };
  for (const Row& r : rows) {
    bool valid = false;
    // Single-precision device data.
    EXPECT_NEAR(Value(*top_, r.field, r.location, &valid), r.expected, 1e-4)
        << r.field << ":" << r.location;
    EXPECT_TRUE(valid) << r.field;
  }
  // Factor shares: generator 3 (through Inner 1 and directly 3), load 1.
  EXPECT_NEAR(Value(*top_, kPctGenPF, 0) + Value(*top_, kPctLoadPF, 0), 100, 1e-9);
  EXPECT_EQ(top_->SGGetField(kNumGens, 0, 4, 0), "   2");
  // Another location of a one-location count gives no value.
  bool valid = true;
  Value(*top_, kNumGens, 2, &valid);
  EXPECT_FALSE(valid);
  EXPECT_GE(Value(*top_, kMaxVarInc, 0), 0);
}

TEST_F(InjectionGroupFieldsTest, MarginalCostIsWeightedByTheDefaultFactors) {
  TInjectionGroup* group = Group("Costs");
  Point(group, gen_, KyPointGen, 3);
  Point(group, load_, KyPointLoad, 1);
  ASSERT_TRUE(Bus(1)->PutData(kBusMCMW, "20"));
  ASSERT_TRUE(Bus(2)->PutData(kBusMCMW, "40"));
  const double at1 = Value(*Bus(1), kBusMCMW, 0);
  const double at2 = Value(*Bus(2), kBusMCMW, 0);
  ASSERT_NEAR(at1 * 2, at2, 1e-9);
  bool valid = false;
  EXPECT_NEAR(Value(*group, kBusMCMW, 0, &valid), 0.75 * at1 + 0.25 * at2, 1e-9);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(at1, 20, 1e-9);  // 25 in all
}

TEST_F(InjectionGroupFieldsTest, TheDifferenceViewReadsTheSnapshot) {
  TBCInjectionGroup snapshot;
  snapshot.Capture(*top_);
  top_->SetSnapshot(&snapshot);
  const double before = Value(*top_, kPVGenMW, 0);
  gen_->SetMWMax(2.0F);
  const double base = GetDisplaySBase();
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(top_->SGGetValue(kGenMWMax, 0, KyModelModeBaseCase, valid)),
              2 * base, 1e-6);
  EXPECT_NEAR(static_cast<double>(top_->SGGetValue(kGenMWMax, 0, KyModelModeDifference, valid)),
              2 * base, 1e-6);
  EXPECT_NEAR(static_cast<double>(top_->SGGetValue(kPVGenMW, 0, KyModelModeBaseCase, valid)), before,
              1e-6);
  EXPECT_NEAR(static_cast<double>(top_->SGGetValue(kNumGens, 0, KyModelModeBaseCase, valid)), 2, 1e-12);
  top_->SetSnapshot(nullptr);
}

TEST_F(InjectionGroupFieldsTest, SettingsEntriesAndRenames) {
  struct Row {
    std::uint16_t field;
    const char* text;
    const char* shown;
  };
  for (const Row& r : {Row{kVarReserve, " max-mvr ", "Max-MVR"}, Row{kVarReserve, "YES", "NO"},
                       Row{kVarReserve, "mvr-min", "MVR-Min"}, Row{kPVMonGenMW, "yes", "YES"},
                       Row{kPVMonGenMW, "0", "NO "}}) {
    ASSERT_TRUE(top_->PutData(r.field, r.text));
    EXPECT_EQ(top_->SGGetField(r.field, 0, 0, 0), r.shown) << r.text;
  }
  // A stored setting out of range shows as NO and is reset.
  top_->SetPVVarReserve(7);
  EXPECT_EQ(top_->SGGetField(kVarReserve, 0, 0, 0), "NO");
  EXPECT_EQ(top_->GetPVVarReserve(), 0);
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  ASSERT_TRUE(top_->Toggle(kVarReserve, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(top_->GetPVVarReserve(), 1);
  EXPECT_EQ(yes, u"Max-MVR");

  // Renames: another group's name and this one's in other letter case are refused with the
  // message (none while messages are off); a free name is taken and the list stays sorted.
  struct Rename {
    const char* text;
    const char* nameAfter;
    int messages;
  };
  for (const Rename& r : {Rename{" inner ", "Top", 1}, Rename{"TOP", "Top", 1}, Rename{"Top", "Top", 0},
                          Rename{" Alpha ", "Alpha", 0}}) {
    GeneralMessageList().Clear();
    EXPECT_TRUE(top_->PutData(KyFieldInjGrpName, r.text));
    EXPECT_EQ(top_->GetName(), r.nameAfter) << r.text;
    EXPECT_EQ(GeneralMessageList().Count(), r.messages) << r.text;
  }
  EXPECT_EQ(ps_.GetInjectionGroup(0), top_);
  {
    const TShowPutDataMessagesOff quiet;
    GeneralMessageList().Clear();
    EXPECT_TRUE(top_->PutData(KyFieldInjGrpName, "Inner"));
    EXPECT_EQ(GeneralMessageList().Count(), 0);
    EXPECT_EQ(top_->GetName(), "Alpha");
  }
}

TEST_F(InjectionGroupFieldsTest, FiltersAndLinkedObjects) {
  // Devices at buses 1, 2 and 3; a branch at bus 2 and one between buses 4 and 5.
  test::AddTestBus(ps_, 4);
  test::AddTestBus(ps_, 5);
  TTRLine* atTwo = test::AddTestLine(ps_, Bus(2), ps_.GetBusByNumber(4), 0.1);
  TTRLine* away = test::AddTestLine(ps_, ps_.GetBusByNumber(4), ps_.GetBusByNumber(5), 0.1);
  const TOneObjectFilter passesAtTwo(TTRLine::StaticClass(), atTwo);
  const TOneObjectFilter passesAway(TTRLine::StaticClass(), away);
  EXPECT_TRUE(top_->MeetsFilter(&passesAtTwo, true));
  EXPECT_FALSE(top_->MeetsFilter(&passesAway, true));
  // A filter on another object: the group's related objects of its class.
  EXPECT_TRUE(top_->MeetsFilter(Bus(3), true));
  EXPECT_FALSE(top_->MeetsFilter(ps_.GetBusByNumber(4), true));
  // A device meets a filter of groups through a group that holds it.
  const TOneObjectFilter passesInner(TInjectionGroup::StaticClass(), inner_);
  EXPECT_TRUE(gen_->MeetsFilter(&passesInner, true));
  EXPECT_FALSE(load_->MeetsFilter(&passesInner, true));
  EXPECT_TRUE(load_->MeetsFilter(top_, true));

  std::vector<TKyObject*> linked;
  EXPECT_EQ(top_->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, linked), 3);
  EXPECT_EQ(linked, (std::vector<TKyObject*>{Bus(1), Bus(2), Bus(3)}));
  linked.clear();
  EXPECT_EQ(top_->GetLinkedObjectsOfClass(TGen::StaticClass(), nullptr, linked), 1);  // once
  linked.clear();
  EXPECT_EQ(top_->GetLinkedObjectsOfClass(TTRLine::StaticClass(), &passesAtTwo, linked), 1);
  EXPECT_EQ(top_->GetLinkedObjectsOfClass(TInjectionGroup::StaticClass(), nullptr, linked), 0);
  // The case lists a group's related objects for it.
  const auto buses = ps_.GetFilteredObjectList(TBus::StaticClass(), 0, top_);
  ASSERT_TRUE(buses.has_value());
  EXPECT_EQ(buses->size(), 3u);
}

}  // namespace injection_group_fields_test
}  // namespace ky
