/*
 * Checks the scaling of generators, bus shunts, loads and injection groups on small cases built in
 * memory, with quantities in per unit. The generator tests call ScaleGeneratorList on a plain list
 * of units; the others mark buses, owners or groups and then call ScaleSelection, or read the
 * totals of the marked groups. The scaling options and the message sink outlive a single test, so
 * the fixture restores the options, and a test that installs its own sink puts the previous one
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/tools/Scaling.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "options/ScalingOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace scaling_test {

// Units of 0 to 1 pu unless a row says otherwise; the scaling options restored after.
class ScalingTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = TScaleOptions::Values(); }
  // The options are reached through static calls, so a value left changed would alter later tests.
  // An option that a new test changes needs its own line here.
  void TearDown() override {
    TScaleOptions::setGenAGCAble(0, saved_.GenAGCAble[0]);
    TScaleOptions::setGenAGCAble(1, saved_.GenAGCAble[1]);
    TScaleOptions::setEnforceGenMWLimits(saved_.EnforceGenMWLimits);
    TScaleOptions::setBGAGC(saved_.BGAGC);
    TScaleOptions::setVaryLoadConstantPF(saved_.VaryLoadConstantPF);
    TScaleOptions::setScaleStartingPoint(saved_.ScaleStartingPoint);
    TScaleOptions::setScaleUseModeledMW(saved_.ScaleUseModeledMW);
    TScaleOptions::setUseMeritOrder(saved_.UseMeritOrder);
  }
  TBusLoad* AddLoad(TBus* bus, const char* id, float mw, float mvar, std::uint8_t status = 1) {
    auto* load = new TBusLoad(id, status, bus, bus->GetAreaNum(), bus->GetZoneNum(), mw, mvar, 0, 0, 0, 0, 1, 1);
    bus->AddLoad(load, false);
    return load;
  }
  TInjectionGroup* AddGroup(const char* name, const std::vector<TPSElement*>& devices, std::uint8_t type) {
    TInjectionGroup* group = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps_)));
    for (TPSElement* device : devices) group->AddOrUpdatePoint(device, type, false, KyPFSpecified, 1.0);
    group->SetScale(true);
    return group;
  }
  // The bus number is one above the present bus count, so repeated calls get a new bus as long as
  // the numbers run from 1 without gaps.
  std::vector<TGen*> Units(const std::vector<float>& mw) {
    std::vector<TGen*> gens;
    TBus* bus = test::AddTestBus(ps_, static_cast<int>(ps_.BusCount()) + 1);
    for (std::size_t i = 0; i < mw.size(); ++i) gens.push_back(test::AddTestGen(ps_, bus, std::to_string(i + 1), mw[i]));
    return gens;
  }
  static std::vector<double> Outputs(const std::vector<TGen*>& gens) {
    std::vector<double> mw;
    for (const TGen* g : gens) mw.push_back(g->GetMWSetpoint());
    return mw;
  }
  TScaleDefaults saved_;
  TOPFSystem ps_{"Scaling"};
};

void ExpectOutputs(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << "unit " << i + 1;
}

TEST_F(ScalingTest, GeneratorListScalingByCase) {
  struct TRow {
    const char* Name;
    std::vector<float> MW;
    double Factor;
    std::vector<double> Expected;
  };
  // Worked for the third row: the sum 2.5 times 1.5 is 3.75, and the two units at 1.0 leave 1.75
  // for the others. In proportion, 0.2 and 0.3 would become 0.7 and 1.05; the second stops at 1.0
  // and the remaining 0.05 goes to the first, giving 0.75.
  const TRow rows[] = {
      {"factor 1 leaves the units alone", {0.2F, 0.4F}, 1.0, {0.2, 0.4}},
      {"an eligible sum of 0 changes nothing", {0.0F, 0.0F}, 2.0, {0.0, 0.0}},
      {"units at their maximum hold, the others take the increase", {1.0F, 1.0F, 0.2F, 0.3F}, 1.5, {1.0, 1.0, 0.75, 1.0}},
      {"a quiet call past the sum of the maxima sets every unit to its maximum", {0.5F, 0.4F}, 3.0, {1.0, 1.0}},
      {"a decrease below the minima sets every unit to its minimum", {0.5F, 0.4F}, -1.0, {0.0, 0.0}},
  };
  TScaleOptions::setGenAGCAble(0, false);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::vector<TGen*> gens = Units(row.MW);
    // Finding -7 afterwards shows that the previous set point was not written. The row with a sum
    // of 0 does expect a write, although its outputs stay as they were.
    for (TGen* g : gens) g->SetPreviousMW(-7.0F);
    ScaleGeneratorList(gens, true, false, true, row.Factor);
    ExpectOutputs(Outputs(gens), row.Expected);
    // A factor of 1 does not even record the previous set point.
    if (row.Factor == 1.0) EXPECT_EQ(gens[0]->GetPreviousMW(), -7.0F);
    else EXPECT_EQ(gens[0]->GetPreviousMW(), row.MW[0]);
  }
}

// 500 MW online, 100 MW of it on a unit without AGC: +10 % moves the AGC units by 50 MW.
TEST_F(ScalingTest, OnlyAGCUnitsTakeTheWholeChange) {
  const std::vector<TGen*> gens = Units({2.0F, 2.0F, 1.0F});
  for (TGen* g : gens) g->SetMWMax(5.0F);
  gens[2]->SetAGC(false);
  gens[0]->SetAGC(true);
  gens[1]->SetAGC(true);
  // The factor applies to the whole 5.0 pu, so the change is 0.5 and the two equal AGC units take
  // 0.25 each. Scaling only those two by 1.1 would give 2.2 instead of 2.25.
  ScaleGeneratorList(gens, true, true, true, 1.1);
  ExpectOutputs(Outputs(gens), {2.25, 2.25, 1.0});
}

// Asked past the maxima, the user's answer decides: Yes scales without limits, Cancel
// changes nothing.
TEST_F(ScalingTest, TheLimitQuestionGoesThroughTheMessageSink) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  // The answers are used in order, one for each call below. Both calls ask for 3.0 pu from units
  // that can give 2.0 together, and the false before the factor lets the question appear.
  sink.answers = {KyResultYes, KyResultCancel};
  const std::vector<TGen*> yes = Units({0.5F, 0.5F});
  ScaleGeneratorList(yes, true, false, false, 3.0);
  ExpectOutputs(Outputs(yes), {1.5, 1.5});
  const std::vector<TGen*> cancel = Units({0.5F, 0.5F});
  ScaleGeneratorList(cancel, true, false, false, 3.0);
  ExpectOutputs(Outputs(cancel), {0.5, 0.5});
  // The sink is a local object, so it must be uninstalled before the test returns. A fatal failure
  // inside ExpectOutputs does not skip this line, since only the helper returns.
  SetKyMessageSink(previous);
  EXPECT_EQ(sink.boxes.size(), 2U);
}

// Shunts of the buses of a selected owner: G by its factor, positive B by the capacitor
// factor, negative B by the reactor factor, and B = 0 stays 0.
TEST_F(ScalingTest, OwnerModeScalesTheShuntsOfItsBuses) {
  TBus* cap = test::AddTestBus(ps_, 1, test::TTestBus().WithShunt(0.1F, 0.4F));
  TBus* reactor = test::AddTestBus(ps_, 2, test::TTestBus().WithShunt(0.0F, -0.2F));
  TBus* none = test::AddTestBus(ps_, 3, test::TTestBus().WithShunt(0.3F, 0.0F));
  TBus* other = test::AddTestBus(ps_, 4, test::TTestBus().WithShunt(0.1F, 0.4F));
  TOwnerObject* owner = ps_.Owners().FindOrAddOwner(7, "Seven", true);
  TOwnerObject* unselected = ps_.Owners().FindOrAddOwner(8, "Eight", true);
  for (TBus* bus : {cap, reactor, none}) bus->SetOwner(owner);
  other->SetOwner(unselected);
  owner->SetScale(true);
  // The last three arguments are the reactor, capacitor and G factors in that order: -0.2 times 3
  // is -0.6, 0.4 times 2 is 0.8 and 0.1 times 0.5 is 0.05.
  ScaleSelection(ps_, TScaleElementKind::BusShunt, TScaleGroupKind::Owner, false, true, 3.0, 2.0, 0.5);
  EXPECT_FLOAT_EQ(cap->GetShuntG(), 0.05F);
  EXPECT_FLOAT_EQ(cap->GetShuntB(), 0.8F);
  EXPECT_FLOAT_EQ(reactor->GetShuntB(), -0.6F);
  EXPECT_FLOAT_EQ(none->GetShuntB(), 0.0F);
  EXPECT_FLOAT_EQ(none->GetShuntG(), 0.15F);
  EXPECT_FLOAT_EQ(other->GetShuntB(), 0.4F);
}

// With constant ACE, each area's generation follows its own load change.
TEST_F(ScalingTest, LoadScalingWithConstantACEMovesEachAreasGeneration) {
  TBus* a1 = test::AddTestBus(ps_, 1, test::TTestBus().InArea(1));
  TBus* a2 = test::AddTestBus(ps_, 2, test::TTestBus().InArea(2));
  for (TBus* bus : {a1, a2}) {
    bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0.4F, 0.1F, 0, 0, 0, 0, 1, 1), false);
    test::AddTestGen(ps_, bus, "1", 0.5F);
  }
  a1->SetBusScale(true);
  TScaleOptions::setBGAGC(true);
  TScaleOptions::setGenAGCAble(0, false);
  const double gen2 = ps_.GetGenByBusAndID(2, "1")->GetMWSetpoint();
  // Only bus 1 is marked: its load goes from 0.4 to 0.6, and the generator in area 1 rises by the
  // same 0.2, from 0.5 to 0.7. Area 2 sees no load change, so its generator must match the earlier
  // reading exactly.
  ScaleSelection(ps_, TScaleElementKind::Load, TScaleGroupKind::Bus, false, true, 1.0, 1.5, 1.5);
  EXPECT_NEAR(a1->Loads()[0]->GetSMW(), 0.6, 1e-6);
  EXPECT_NEAR(a1->Loads()[0]->GetSMvar(), 0.15, 1e-6);
  EXPECT_NEAR(ps_.GetGenByBusAndID(1, "1")->GetMWSetpoint(), 0.7, 1e-5);
  EXPECT_EQ(ps_.GetGenByBusAndID(2, "1")->GetMWSetpoint(), gen2);
  EXPECT_NEAR(a2->Loads()[0]->GetSMW(), 0.4, 1e-6);
}

// Net MW is online generation minus load, net Mvar minus the load Mvar; the AGC parts count
// only AGC devices; an open load counts only with modeled values; unmarked groups give zeros.
TEST_F(ScalingTest, InjectionGroupTotals) {
  TBus* bus = test::AddTestBus(ps_, 1);
  TBusLoad* agcLoad = AddLoad(bus, "1", 0.4F, 0.1F);
  agcLoad->SetAGC(true);
  TBusLoad* plain = AddLoad(bus, "2", 0.6F, 0.3F);
  plain->SetAGC(false);
  TBusLoad* open = AddLoad(bus, "3", 0.2F, 0.2F, 0);
  TGen* online = test::AddTestGen(ps_, bus, "1", 0.5F);
  online->SetAGC(true);
  TGen* offline = test::AddTestGen(ps_, bus, "2", 0.3F, 0);
  TInjectionGroup* loads = AddGroup("Loads", {agcLoad, plain, open}, KyPointLoad);
  AddGroup("Units", {online, offline}, KyPointGen);
  AddGroup("Unmarked", {plain}, KyPointLoad)->SetScale(false);
  loads->AddOrUpdatePoint(ps_.GetInjectionGroup(1), KyPointGroup, false, KyPFSpecified, 1.0);
  for (const bool modeled : {false, true}) {
    SCOPED_TRACE(modeled ? "modeled" : "actual");
    double mw = 0, mvar = 0;
    const std::vector<TInjectionGroupTotals> t = GetInjectionGroupScaleTotals(ps_, mw, mvar, modeled);
    ASSERT_EQ(t.size(), 3U);
    // The open load has 0.2 for both MW and Mvar, so one value serves all four sums. With modeled
    // values the net MW goes from -0.5 to -0.7.
    const float openMW = modeled ? 0.2F : 0.0F;
    // The load group holds the unit group as a nested point.
    EXPECT_NEAR(t[0].NetMW, 0.5 - 1.0 - openMW, 1e-6);
    EXPECT_NEAR(t[0].NetMvar, -0.4 - openMW, 1e-6);
    // The open load has its AGC flag set.
    EXPECT_NEAR(t[0].AGCNetMW, 0.1 - openMW, 1e-6);
    EXPECT_NEAR(t[0].AGCNetMvar, -0.1 - openMW, 1e-6);
    // The offline unit's 0.3 is left out in both passes; modeled values bring in the open load but
    // not this unit.
    EXPECT_NEAR(t[1].NetMW, 0.5, 1e-6);
    EXPECT_EQ(t[2].NetMW, 0.0F);
    // Units enters the overall sum twice, nested in Loads and by itself: -0.5 plus 0.5 gives 0 for
    // the actual values.
    EXPECT_NEAR(mw, t[0].NetMW + t[1].NetMW, 1e-6);
    EXPECT_NEAR(mvar, t[0].NetMvar, 1e-6);
  }
}

// A group of two loads with equal factors (MW 0.4 and 0.6, Mvar 0.1 and 0.3): from the
// present values the change is shared by the factors; from zero each load restarts at 0, and
// with constant power factors keeps its own Mvar/MW ratio.
TEST_F(ScalingTest, InjectionGroupScalingByCase) {
  struct TRow {
    const char* Name;
    std::uint8_t StartingPoint;
    bool ConstantPF;
    bool Absolute;
    // Multipliers of the present totals, or targets when Absolute is set. Targets are net
    // injections, which is why -1.2 means 1.2 of load.
    double MW, Mvar;
    double L1MW, L1Mvar, L2MW, L2Mvar;
  };
  // In the first row the total 1.0 becomes 1.2 and the two equal factors add 0.1 to each load. An
  // MW factor of 0 cannot go that way, since taking 0.5 from each would leave -0.1 and 0.1, so
  // both loads must end at 0. From zero, 1.5 splits into 0.75 each; the loads' own ratios 0.25 and
  // 0.5 then give 0.1875 and 0.375 Mvar, while without constant power factors the 0.4 Mvar splits
  // into 0.2 each.
  const TRow rows[] = {
      {"present by factors", 0, true, false, 1.2, 1.0, 0.5, 0.1, 0.7, 0.3},
      {"present to targets", 0, true, true, -1.2, -0.6, 0.5, 0.2, 0.7, 0.4},
      {"present MW factor 0 zeroes the MW", 0, true, false, 0.0, 1.0, 0.0, 0.1, 0.0, 0.3},
      {"from zero keeps power factors", 1, true, false, 1.5, 1.0, 0.75, 0.1875, 0.75, 0.375},
      {"from zero without constant power factors", 1, false, false, 1.5, 1.0, 0.75, 0.2, 0.75, 0.2},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps{"Groups"};
    TBus* bus = test::AddTestBus(ps, 1);
    auto* l1 = new TBusLoad("1", 1, bus, 1, 1, 0.4F, 0.1F, 0, 0, 0, 0, 1, 1);
    auto* l2 = new TBusLoad("2", 1, bus, 1, 1, 0.6F, 0.3F, 0, 0, 0, 0, 1, 1);
    bus->AddLoad(l1, false);
    bus->AddLoad(l2, false);
    TInjectionGroup* group = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("G", &ps)));
    for (TBusLoad* l : {l1, l2}) group->AddOrUpdatePoint(l, KyPointLoad, false, KyPFSpecified, 1.0);
    group->SetScale(true);
    TScaleOptions::setScaleStartingPoint(row.StartingPoint);
    TScaleOptions::setVaryLoadConstantPF(row.ConstantPF);
    TScaleOptions::setGenAGCAble(0, false);
    TScaleOptions::setGenAGCAble(1, false);
    TScaleOptions::setScaleUseModeledMW(false);
    // The Mvar value goes before the MW value, the reverse of the row's order.
    ScaleSelection(ps, TScaleElementKind::InjectionGroup, TScaleGroupKind::InjectionGroup, row.Absolute, true, 1.0,
                   row.Mvar, row.MW);
    EXPECT_NEAR(l1->GetNominalMW(true), row.L1MW, 1e-6);
    EXPECT_NEAR(l1->GetNominalMvar(true, false), row.L1Mvar, 1e-6);
    EXPECT_NEAR(l2->GetNominalMW(true), row.L2MW, 1e-6);
    EXPECT_NEAR(l2->GetNominalMvar(true, false), row.L2Mvar, 1e-6);
  }
}

// Targets for more than one marked group are refused with a notice; nothing changes.
TEST_F(ScalingTest, InjectionGroupTargetsNeedASingleGroup) {
  TBus* bus = test::AddTestBus(ps_, 1);
  TBusLoad* a = AddLoad(bus, "1", 0.4F, 0.1F);
  TBusLoad* b = AddLoad(bus, "2", 0.6F, 0.3F);
  AddGroup("A", {a}, KyPointLoad);
  AddGroup("B", {b}, KyPointLoad);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  ScaleSelection(ps_, TScaleElementKind::InjectionGroup, TScaleGroupKind::InjectionGroup, true, false, 1.0, -2.0, -2.0);
  // The sink is put back before the first ASSERT, which on failure would end the test with the
  // destroyed local still installed.
  SetKyMessageSink(previous);
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("Attempting"), std::string::npos);
  EXPECT_FLOAT_EQ(a->GetSMW(), 0.4F);
  EXPECT_FLOAT_EQ(b->GetSMW(), 0.6F);
}

}  // namespace scaling_test
}  // namespace ky
