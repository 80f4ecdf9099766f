// Injection groups: points and gathering, nesting and the circular check, copies, and the
// sharing of injection changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"
#include "network/groups/Subsystem.h"
#include "options/EnvironmentOptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace injection_group_test {

using test::GroupCaseTest;

// Prefix and a number as one name.
std::string Named(const char* prefix, int number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

class InjectionGroupTest : public GroupCaseTest {};

TEST_F(InjectionGroupTest, PointsAndGathering) {
  // The area checks below rely on the places of the devices: bus 3 lies in area 2, buses 1 and 2
  // do not.
  TGen* g1 = Gen(1, "1", 0.5F);
  TGen* g2 = Gen(3, "1", 0.5F);
  TBusLoad* load = Load(2, "1", 1.0F, 0.2F);
  TInjectionGroup* top = Group("Top");
  TInjectionGroup* nested = Group("Nested");

  // One point per device: a second add updates it (and keeps its type).
  TPartPoint* p = top->AddOrUpdatePoint(g1, KyPointGen, true, KyPFSpecified, 1);
  // The existing point is returned with the new factor, kind and fixed flag. The KyPointLoad
  // passed here is ignored, since the type was settled when the point was made.
  EXPECT_EQ(top->AddOrUpdatePoint(g1, KyPointLoad, false, KyPFMaxGenInc, 7), p);
  EXPECT_EQ(top->PointCount(), 1);
  EXPECT_DOUBLE_EQ(p->GetFactor(), 7);
  EXPECT_EQ(p->GetKind(), KyPFMaxGenInc);
  EXPECT_FALSE(p->GetFixed());
  EXPECT_EQ(p->GetType(), KyPointGen);
  // Unlinked points are never the same point.
  top->AddOrUpdatePoint(nullptr, KyPointUnlinkedLoad, true, KyPFSpecified, 1);
  top->AddOrUpdatePoint(nullptr, KyPointUnlinkedLoad, true, KyPFSpecified, 1);
  EXPECT_EQ(top->PointCount(), 3);
  // Type 8 is not one a point can have, so the call gives null even though the device is real.
  EXPECT_EQ(top->AddOrUpdatePoint(g2, 8, true, KyPFSpecified, 1), nullptr);
  EXPECT_TRUE(top->HasUnlinkedPoints());

  // The same load directly and through a nested group is listed twice.
  Point(top, load, KyPointLoad, 1);
  Point(top, nested, KyPointGroup, 1);
  Point(nested, load, KyPointLoad, 1);
  Point(nested, g2, KyPointGen, 1);
  // The group's own load comes first, then the one reached through the nested group. Duplicates
  // are kept, so a caller that needs distinct devices has to remove them itself.
  const std::vector<TPSElement*> loads = top->GetDevices(PointTypes({KyPointLoad}));
  EXPECT_EQ(loads, (std::vector<TPSElement*>{load, load}));
  EXPECT_EQ(top->GetDevices(PointTypes({KyPointGen})), (std::vector<TPSElement*>{g1, g2}));
  // Unlinked points give null entries.
  EXPECT_EQ(top->GetDevices(PointTypes({KyPointUnlinkedLoad})).size(), 2u);
  // Only the group's own points count here: g2, which sits in the nested group, is missing,
  // although GetDevices has just listed it.
  EXPECT_EQ(top->GetDevicesOfClass(TGen::StaticClass()), (std::vector<TPSElement*>{g1}));
  // This list does go into nested groups and has one bus per device found, so bus 2 appears once
  // for each listing of the load. The unlinked points add nothing.
  EXPECT_EQ(top->GetDeviceBuses(),
            (std::vector<TBus*>{Bus(1), Bus(2), Bus(2), Bus(3)}));

  // An area restriction keeps the bus devices of that area; nested groups keep their own.
  top->SetAreaRestriction(Area(2));
  EXPECT_EQ(top->GetDevices(PointTypes({KyPointGen})), (std::vector<TPSElement*>{g2}));
  nested->SetAreaRestriction(Area(2));
  // Both groups need the restriction before the loads are gone: the one on top drops its direct
  // load, and the one on the nested group drops the same load there.
  EXPECT_TRUE(top->GetDevices(PointTypes({KyPointLoad})).empty());
  // The checks that follow expect the whole membership again, so both restrictions are lifted.
  top->SetAreaRestriction(nullptr);
  nested->SetAreaRestriction(nullptr);

  EXPECT_TRUE(top->ContainsGroup(nested));
  EXPECT_FALSE(nested->ContainsGroup(top));
  // Neither the bus nor g2 is a direct member of top. Both are found through the nested group's
  // generator at bus 3.
  EXPECT_TRUE(top->ContainsElement(Bus(3)));
  EXPECT_TRUE(top->ContainsElement(g2));
  EXPECT_TRUE(top->HasDeviceInBusGroup(Area(2)));
  EXPECT_TRUE(nested->HasLoads());
  EXPECT_EQ(top->GetQuotedName('\''), "'Top'");

  // A group of generators only has no active shunts.
  TInjectionGroup* gens = Group("Gens");
  Point(gens, g1, KyPointGen, 1);
  EXPECT_TRUE(gens->HasActiveMembers(false, false, false));
  EXPECT_TRUE(gens->HasActiveMembers(true, false, false));
  EXPECT_FALSE(gens->HasActiveMembers(false, false, true));
  EXPECT_FALSE(gens->HasDeviceInBusGroup(Area(2)));

  // A device's end removes its points from every group.
  std::vector<TInjectionGroup*> related;
  // The group itself comes first, then the group that holds it.
  ps_.CollectRelatedInjectionGroups(nested, &related);
  EXPECT_EQ(related, (std::vector<TInjectionGroup*>{nested, top}));
  int index = 0;
  ASSERT_TRUE(ps_.DeleteInjectionGroup(nested, index));
  // Deleting the nested group also removes the point in top that referred to it, so no point is
  // left with a device that is gone.
  EXPECT_EQ(top->GetDevices(PointTypes({KyPointGroup})).size(), 0u);
  // The deleted group's points left their devices: only the top group's point remains.
  EXPECT_TRUE(g2->PartPointReferences().empty());
  EXPECT_EQ(load->PartPointReferences().size(), 1u);
}

TEST_F(InjectionGroupTest, CircularNestingIsFlaggedAndActsEmpty) {
  // A holds B and B holds A, which is the cycle. C holds A from outside and so tests a group that
  // can reach the cycle but is not part of it.
  TInjectionGroup* a = Group("A");
  TInjectionGroup* b = Group("B");
  TInjectionGroup* c = Group("C");
  TGen* ga = Gen(1, "A", 0.1F);
  TGen* gb = Gen(2, "B", 0.1F);
  TGen* gc = Gen(3, "C", 0.1F);
  Point(a, ga, KyPointGen, 1);
  Point(a, b, KyPointGroup, 1);
  Point(b, gb, KyPointGen, 1);
  Point(b, a, KyPointGroup, 1);
  Point(c, gc, KyPointGen, 1);
  Point(c, a, KyPointGroup, 1);
  // The validation names the groups that hold themselves, then runs the circular check.
  std::vector<std::string> problems;
  ps_.ValidateInjectionGroups(problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"Injection group \"A\" holds itself through its groups.",
                                                "Injection group \"B\" holds itself through its groups."}));

  const std::string message = "A circular reference has been found in the injection group definition.";
  for (TInjectionGroup* g : {a, b}) {
    EXPECT_TRUE(g->IsCircular()) << g->GetName();
    std::string reason;
    // For a flagged group the check returns -1 and fills in the reason.
    EXPECT_EQ(g->CheckValidity(0, 0, 0, reason), -1);
    EXPECT_EQ(reason, message);
    // The flag makes the group act as empty, although its generator point is still there.
    EXPECT_TRUE(g->GetDevices(KyPointsAll).empty());
    EXPECT_FALSE(g->ContainsGroup(c));
  }
  // C reaches the cycle without lying on it: its own devices and A's direct points, A's
  // nested groups not entered.
  EXPECT_FALSE(c->IsCircular());
  EXPECT_EQ(c->GetDevices(PointTypes({KyPointGen})), (std::vector<TPSElement*>{gc, ga}));
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  // The two gathering methods differ for C. GetDevices lists A's generator, while the sharing of
  // factors leaves A out, so gc takes the whole 1.0.
  c->ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen}), TFactorFlags::Default(), false);
  EXPECT_EQ(devices, (std::vector<TPSElement*>{gc}));  // a circular group takes no share
  EXPECT_EQ(factors, (std::vector<double>{1.0}));
  // Removing the point that closes the cycle and checking again.
  TPartPoint* closing = b->Point(1);
  // Point 1 of B is the nested A, as its generator is point 0. Afterwards A still holds B but
  // nothing leads back, and both flags are clear without a separate check from the test.
  ASSERT_TRUE(b->RemovePoint(closing, true, true));
  EXPECT_FALSE(a->IsCircular());
  EXPECT_FALSE(b->IsCircular());
}

TEST_F(InjectionGroupTest, ADeepChainIsWalkedWithoutRecursion) {
  // A walk that called itself for each level would need 10000 nested calls here. The depth is
  // meant to make that costly, so a change to any walk below should keep its own stack or list.
  constexpr int kDepth = 10000;
  // These groups belong to no case and are owned by the vector alone. It also decides the order in
  // which they end.
  std::vector<std::unique_ptr<TInjectionGroup>> chain;
  for (int k = 0; k < kDepth; ++k)
    chain.push_back(std::make_unique<TInjectionGroup>(Named("G", k), nullptr));
  for (int k = 0; k + 1 < kDepth; ++k) Point(chain[k].get(), chain[k + 1].get(), KyPointGroup, 1);
  TGen* gen = Gen(1, "1", 0.5F);
  Point(chain.back().get(), gen, KyPointGen, 2);
  EXPECT_FALSE(chain.front()->CheckCircularReference());
  EXPECT_EQ(chain.front()->GetDevices(PointTypes({KyPointGen})), (std::vector<TPSElement*>{gen}));
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  chain.front()->ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen}),
                                      TFactorFlags::Default(), false);
  ASSERT_EQ(factors.size(), 1u);
  // Each level has a single member, which takes the full share, and the last level gives 2 / 2 =
  // 1. The product over the whole chain therefore stays 1.
  EXPECT_DOUBLE_EQ(factors[0], 1.0);
  EXPECT_EQ(chain.front()->GetMeritOrderGens(), (std::vector<TGen*>{gen}));
  // Closing the chain into a ring flags its start.
  Point(chain.back().get(), chain.front().get(), KyPointGroup, 1);
  EXPECT_TRUE(chain.front()->CheckCircularReference());
  // The last group's point 0 is the generator, so the ring's point is at index 1.
  TPartPoint* ring = chain.back()->Point(1);
  // Opens the ring again before the groups are destroyed, so that the last one no longer refers to
  // the first.
  chain.back()->RemovePoint(ring, true, false);
  while (!chain.empty()) chain.pop_back();  // the deepest first: each end is cheap
}

TEST_F(InjectionGroupTest, CopiesIntoAnotherCaseAndRelinking) {
  TGen* gen = Gen(1, "1", 0.5F);
  TBusLoad* load = Load(2, "1", 1.0F, 0.1F);
  TInjectionGroup* source = Group("Source");
  TInjectionGroup* inner = Group("Inner");
  Point(source, gen, KyPointGen, 2);
  source->AddOrUpdatePoint(load, KyPointLoad, false, KyPFLoadMW, 3);
  Point(source, inner, KyPointGroup, 4);
  TPartPoint* unlinked = source->AddOrUpdatePoint(nullptr, KyPointUnlinkedGroup, true, KyPFSpecified, 5);
  // Text 4 is the name an unlinked group is searched by later. No other text is set.
  unlinked->SetText(4, "Later");

  // The second case has bus 1 with generator 1 and nothing else the source refers to, so each kind
  // of point meets a different outcome when it is copied.
  TOPFSystem other("Other");
  test::AddTestBus(other, 1);
  test::AddTestGen(other, other.GetBusByNumber(1), "1", 0.2F);
  TInjectionGroup* copy =
      other.GetInjectionGroup(other.AddInjectionGroup(std::make_unique<TInjectionGroup>("Copy", &other)));
  // Devices of one case cannot be used in another, so the points are matched by key. The name is
  // copied as well, which is why it is set back to "Copy" below.
  copy->AssignData(*source);
  EXPECT_EQ(copy->GetName(), "Source");
  // The generator is found by its key; the load's bus is missing; the groups stay unlinked
  // with their names.
  ASSERT_EQ(copy->PointCount(), 3);
  // The load's point is dropped and the later ones move up: of the source's four points, the
  // generator is now 0, "Inner" 1 and "Later" 2.
  EXPECT_EQ(copy->Point(0)->GetDevice(), other.GetGenByBusAndID(1, "1"));
  EXPECT_DOUBLE_EQ(copy->Point(0)->GetFactor(), 2);
  EXPECT_EQ(copy->Point(1)->GetType(), KyPointUnlinkedGroup);
  EXPECT_EQ(copy->Point(1)->GetText(4), "Inner");
  EXPECT_EQ(copy->Point(2)->GetText(4), "Later");

  // Relinking finds the group once the case has it; a name it cannot find is logged.
  copy->SetName("Copy");
  // The group has to be in the case before the relinking call. Its name differs from the stored
  // "Inner" in letter case, which the search ignores.
  other.AddInjectionGroup(std::make_unique<TInjectionGroup>("inner", &other));
  test::TRecordingLog log;
  other.RelinkInjectionGroupPoints(&log);
  ASSERT_EQ(copy->PointCount(), 3);
  // The linked point now comes after the one still unlinked: "Inner" was point 1 and is point 2
  // here, recognisable by its factor of 4. Indices taken before a relinking cannot be relied on
  // after it.
  EXPECT_EQ(copy->Point(2)->GetType(), KyPointGroup);
  EXPECT_EQ(copy->Point(2)->GetDevice(), other.FindInjectionGroupByName("INNER"));
  EXPECT_DOUBLE_EQ(copy->Point(2)->GetFactor(), 4);
  // Only "Later" is reported. Its point stays in the group, so a later call can still link it.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Later"), std::string::npos);

  // A copy within one case keeps the devices and the key texts.
  TInjectionGroup same("Same", &ps_);
  // Within the same case the points can refer to the same devices, so the load's point, which the
  // copy into the other case lost, is kept here. All four points stay in order.
  same.Assign(*source);
  ASSERT_EQ(same.PointCount(), 4);
  EXPECT_EQ(same.Point(1)->GetDevice(), load);
  EXPECT_EQ(same.Point(1)->GetKind(), KyPFLoadMW);
  EXPECT_EQ(same.Point(3)->GetText(4), "Later");
  // The element set goes with the group and is found by name.
  EXPECT_EQ(ps_.FindSubsystemByName(" source "), source->GetElementSet());
}

// The sharing of injection changes, one row per scenario.
class InjectionChangeTest : public GroupCaseTest {
 protected:
  // The flag is cleared before each call, so a true value afterwards was set by that call and is
  // not left over from an earlier one.
  double Apply(TInjectionGroup* group, const TInjectionChange& change, bool& nothing) {
    nothing = false;
    return group->ApplyInjectionChange(change, nothing);
  }
};

TEST_F(InjectionChangeTest, LimitsAndTheRemainder) {
  TGen* g1 = Gen(1, "1", 1.0F);
  TGen* g2 = Gen(2, "1", 1.0F, 0.0F, 1.5F);  // 0.5 below its maximum
  TInjectionGroup* group = Group("G");
  Point(group, g1, KyPointGen, 1);
  Point(group, g2, KyPointGen, 3);
  TInjectionChange change;
  change.Amount = 4;
  change.EnforceGenLimits = true;
  bool nothing = true;
  // Factors 1 and 3 split the 4 into 1 and 3. The second unit has room for only 0.5, so 1 + 0.5 =
  // 1.5 is applied, and the rest is not passed on to the first unit within the same call.
  EXPECT_NEAR(Apply(group, change, nothing), 1.5, 1e-6);
  EXPECT_NEAR(g1->GetGenMW(), 2.0, 1e-6);
  EXPECT_NEAR(g2->GetGenMW(), 1.5, 1e-6);
  EXPECT_FALSE(nothing);
  change.Amount = 2.5;
  // The second unit is already at its maximum and takes no part in the split, so the first takes
  // all 2.5 and goes from 2.0 to 4.5.
  EXPECT_NEAR(Apply(group, change, nothing), 2.5, 1e-6);
  EXPECT_NEAR(g1->GetGenMW(), 4.5, 1e-6);
  EXPECT_NEAR(g2->GetGenMW(), 1.5, 1e-6);
  // Without the limit flag the units pass their limits.
  change.Amount = 0.4;
  change.EnforceGenLimits = false;
  // Without limits the split is 1 to 3 again: 0.1 and 0.3, which takes the second unit from 1.5 to
  // 1.8, past its maximum.
  EXPECT_NEAR(Apply(group, change, nothing), 0.4, 1e-6);
  EXPECT_NEAR(g2->GetGenMW(), 1.8, 1e-6);
}

TEST_F(InjectionChangeTest, NormalisedShares) {
  // A nested group without a non-zero factor is not entered: its loads are not listed.
  const struct {
    const char* What;
    double GenFactor, NestedFactor, LoadFactor1, LoadFactor2;
    std::vector<double> Factors;
  } rows[] = {
      {"nested 2 beside a generator of 2", 2, 2, 1, 1, {0.5, 0.25, 0.25}},
      {"a nested group of zero factors takes no share", 1, 5, 0, 0, {1.0}},
      {"every factor 0", 0, 0, 0, 0, {0.0}},
  };
  // The rows share these devices, but each row makes its own two groups, so the factors of one row
  // do not reach the next.
  TGen* gen = Gen(1, "1", 1.0F);
  TBusLoad* l1 = Load(2, "1", 1.0F, 0);
  TBusLoad* l2 = Load(3, "1", 1.0F, 0);
  for (const auto& r : rows) {
    TInjectionGroup* top = Group(std::string("Top ") + r.What);
    TInjectionGroup* nested = Group(std::string("Nested ") + r.What);
    Point(top, gen, KyPointGen, r.GenFactor);
    Point(top, nested, KyPointGroup, r.NestedFactor);
    Point(nested, l1, KyPointLoad, r.LoadFactor1);
    Point(nested, l2, KyPointLoad, r.LoadFactor2);
    std::vector<TPSElement*> devices;
    std::vector<double> factors;
    // A device's factor is the product of the shares on its path. In the first row generator and
    // nested group have 2 of 4 each, and each load half of the nested 0.5, so 0.25. In the second
    // the nested 5 is ignored, as nothing below it has a factor. In the third the sum is 0, and
    // the generator is listed with 0 instead of a division by zero.
    top->ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen, KyPointLoad}),
                              TFactorFlags::Default(), false);
    const std::vector<TPSElement*> expected{gen, l1, l2};
    // When the nested group is not entered, only the generator is expected, so the expected list
    // is cut to the number of factors in the row.
    ASSERT_EQ(devices, std::vector<TPSElement*>(expected.begin(),
                                                expected.begin() + static_cast<std::ptrdiff_t>(r.Factors.size())))
        << r.What;
    for (std::size_t i = 0; i < r.Factors.size(); ++i)
      EXPECT_NEAR(factors[i], r.Factors[i], 1e-12) << r.What << " " << i;
    EXPECT_EQ(top->HasNonZeroFactor(KyPointsAll), r.GenFactor != 0 || r.LoadFactor1 != 0) << r.What;
    // The percent a point shows is its share seen from its normalising group.
    const TPartPoint* loadPoint = nested->Point(0);
    // In the first row the load's share of 0.25 shows as 25 percent. In the other rows the loads
    // have no share, and the percent is 0.
    EXPECT_NEAR(top->GetPointPercent(loadPoint), r.Factors.size() > 1 ? 100 * r.Factors[1] : 0.0,
                1e-9)
        << r.What;
  }
}

TEST_F(InjectionChangeTest, LoadsShuntsAndPowerFactors) {
  const double base = 100;  // the display MVA base of a new case
  // The row figures are per unit on this base, so 1.0 stands for 100 MW. Another base would not
  // fit the MW and Mvar amounts named in the rows.
  ASSERT_DOUBLE_EQ(GetDisplaySBase(), base);
  // A positive amount is more injection: generators and shunts go up, loads go down. With the
  // generator in the group and the floor on, a load at 0 cannot drop, so the generator takes all
  // 0.1 and reaches 0.6. For -0.1 the load can rise, and the two share it as 0.05 each.
  const struct {
    const char* What;
    float LoadMW, LoadMvar;
    bool WithGen, WithShunt, Floor;
    float PowerFactor, QMultiplier;
    double Amount;
    double LoadMWAfter, LoadMvarAfter, ShuntAfter, GenAfter, Result;
  } rows[] = {
      {"a load of 0 MW stays out of an injection increase under the floor", 0, 0, true, false,
       true, 1, 1, 0.1, 0, 0, 0, 0.6, 0.1},
      {"the floor does not hold back a decrease", 0, 0, true, false, true, 1, 1, -0.1, 0.05, 0,
       0, 0.45, -0.1},
      {"power factor 1", 1.0F, 0.2F, false, false, false, 1, 1, 0.1, 0.9, 0.2, 0, 0.5, 0.1},
      {"power factor 0: the load's Mvar moves, not counted; the shunt's share counts", 1.0F,
       0.2F, false, true, false, 0, 1, 0.1, 1.0, 0.15, 0.35, 0.5, 0.05},
      {"power factor -1 keeps 100 MW / -20 Mvar", 1.0F, -0.2F, false, false, false, -1, 1, 0.1,
       0.9, -0.18, 0, 0.5, 0.1},
      {"power factor -1 with a Q multiplier of 2", 1.0F, -0.2F, false, false, false, -1, 2, 0.1,
       0.9, -0.16, 0, 0.5, 0.1},
  };
  int n = 0;
  for (const auto& r : rows) {
    ++n;
    const std::string id = std::to_string(n);
    TBusLoad* load = Load(2, id, r.LoadMW, r.LoadMvar);
    TGen* gen = Gen(1, id, 0.5F);
    TSwitchedSHunt* shunt = Shunt(3, id, 0.3F);
    TInjectionGroup* group = Group(Named("G", n));
    Point(group, load, KyPointLoad, 1);
    if (r.WithGen) Point(group, gen, KyPointGen, 1);
    if (r.WithShunt) Point(group, shunt, KyPointShunt, 1);
    // The power factor decides how a load's share moves its MW and Mvar. With 1 only the MW
    // changes. With 0 only the Mvar changes, 0.2 to 0.15, and just the shunt's 0.05 is in the
    // result. With -1 the ratio is kept, so -0.2 becomes -0.18. A Q multiplier of 2 doubles that
    // Mvar step from 0.02 to 0.04, which gives -0.16.
    TInjectionChange change;
    change.Amount = r.Amount;
    change.PowerFactor = r.PowerFactor;
    change.QMultiplier = r.QMultiplier;
    change.EnforceLoadFloor = r.Floor;
    bool nothing = false;
    EXPECT_NEAR(group->ApplyInjectionChange(change, nothing), r.Result, 1e-6) << r.What;
    EXPECT_NEAR(load->GetMW(false), r.LoadMWAfter, 1e-6) << r.What;
    EXPECT_NEAR(load->GetMvar(false), r.LoadMvarAfter, 1e-6) << r.What;
    // A shunt outside the group must stay at its starting 0.3, so the column for it is used only
    // in rows that include the shunt.
    EXPECT_NEAR(shunt->GetNominalMvar(), r.WithShunt ? r.ShuntAfter : 0.3, 1e-6) << r.What;
    EXPECT_NEAR(gen->GetGenMW(), r.GenAfter, 1e-6) << r.What;
  }
}

TEST_F(InjectionChangeTest, MeritOrder) {
  const struct {
    const char* What;
    bool Open;
    double Result;
    bool Nothing;
    bool FirstOpen;
    double First, Second;
  } rows[] = {
      {"opening units", true, -1.0, true, true, 1.0, 0.5},
      {"within the units' limits", false, -1.2, false, false, 0.0, 0.3},
  };
  int n = 0;
  for (const auto& r : rows) {
    const std::string id = std::to_string(++n);
    TGen* big = Gen(1, id, 1.0F, 0.0F, 2.0F);
    TGen* small = Gen(2, id, 0.5F, 0.0F, 1.0F);
    TInjectionGroup* group = Group(Named("M", n));
    // The small unit is added first on purpose: if the order of points decided and not the factor,
    // the results would differ.
    Point(group, small, KyPointGen, 1);
    Point(group, big, KyPointGen, 2);  // the larger factor comes first
    TInjectionChange change;
    change.Amount = -1.2;
    change.UseMeritOrder = true;
    change.AllowOpeningUnits = r.Open;
    change.AddToAreaMakeUp = true;
    bool nothing = false;
    // The area's make-up total carries over from row to row, so only its change is compared with
    // the result.
    const double before = Area(1)->GetMakeUpTotal();
    // When units may be opened, the big one goes out with its 1.0. The small one's 0.5 would bring
    // the total to 1.5, past the 1.2 asked for, and it stays in. In the other row the big unit is
    // lowered to 0 and the small one gives the remaining 0.2, from 0.5 to 0.3.
    EXPECT_NEAR(group->ApplyInjectionChange(change, nothing), r.Result, 1e-6) << r.What;
    EXPECT_EQ(nothing, r.Nothing) << r.What;
    EXPECT_EQ(!big->GetStatus(), r.FirstOpen) << r.What;
    // An opened unit keeps its MW setting, so the first row still expects 1.0. Its status alone
    // tells that it is out.
    EXPECT_NEAR(big->GetGenMW(), r.First, 1e-6) << r.What;
    EXPECT_NEAR(small->GetGenMW(), r.Second, 1e-6) << r.What;
    EXPECT_NEAR(Area(1)->GetMakeUpTotal() - before, r.Result, 1e-6) << r.What;
  }
  // Equal factors keep the points' order.
  TInjectionGroup* equal = Group("Equal");
  TGen* a = Gen(1, "A", 0.1F);
  TGen* b = Gen(2, "B", 0.1F);
  Point(equal, a, KyPointGen, 1);
  Point(equal, b, KyPointGen, 1);
  // The factors are prepared before the merit order is asked for.
  equal->PrepareFactors(TFactorFlags::Default());
  EXPECT_EQ(equal->GetMeritOrderGens(), (std::vector<TGen*>{a, b}));
}

TEST_F(InjectionChangeTest, FurtherOperations) {
  TGen* online = Gen(1, "1", 0.5F);
  TGen* offline = Gen(1, "2", 0.5F);
  offline->ChangeStatus(0);
  TBusLoad* load = Load(2, "1", 1.0F, 0.5F);
  TInjectionGroup* group = Group("G");
  Point(group, online, KyPointGen, 2);
  Point(group, offline, KyPointGen, 3);
  Point(group, load, KyPointLoad, 4);
  // Only the generator switched off above loses its factor. The online generator and the load keep
  // theirs.
  group->ZeroOfflineFactors();
  EXPECT_DOUBLE_EQ(group->Point(0)->GetFactor(), 2);
  EXPECT_DOUBLE_EQ(group->Point(1)->GetFactor(), 0);
  EXPECT_DOUBLE_EQ(group->Point(2)->GetFactor(), 4);

  // Takes the snapshot that the net change is measured from: 0 right after it, then 0.7 - 0.5 =
  // 0.2 once the generator has been raised.
  group->StoreTotals();
  EXPECT_DOUBLE_EQ(group->GetNetInjectionChange(), 0);
  online->SetMW(0.7F);
  EXPECT_NEAR(group->GetNetInjectionChange(), 0.2, 1e-6);

  // Load ratios kept across a MW change.
  std::vector<TPSElement*> devices;
  std::vector<double> ratios;
  std::vector<int> marks;
  // The marks run parallel to the devices. Only the load is marked 1, and its ratio of Mvar to MW
  // is 0.5 / 1.0 = 0.5. The ratios must be saved before the MW changes, or the old one is lost.
  group->SaveLoadRatios(devices, ratios, marks, TFactorFlags::Default(), false);
  ASSERT_EQ(marks, (std::vector<int>{0, 0, 1}));
  load->SetMW(false, 200);
  TInjectionGroup::RestoreLoadRatios(devices, ratios, marks);
  // The 200 MW are 2.0 per unit, and the saved ratio gives 2.0 * 0.5 = 1.0. The restoring call is
  // static and works from the three lists alone, so they must be passed back unchanged.
  EXPECT_NEAR(load->GetMvar(false), 1.0, 1e-6);

  group->StoreAppliedValues();
  EXPECT_FLOAT_EQ(online->GetStoredValue(), 0.7F);
  EXPECT_TRUE(load->HasStoredValue());

  // The range reflects the state left by the steps above: the load at 2.0, the first generator at
  // 0.7 and the second offline, which adds no room. Changing an earlier step changes the figures
  // below.
  const TInjectionGroup::TInjectionRange range = group->GetInjectionRange(false, false, true, true, true);
  EXPECT_FALSE(range.NoDevice);
  EXPECT_FALSE(range.SecondFlag);
  EXPECT_TRUE(range.ThirdFlag);
  EXPECT_NEAR(range.Up, 2.0 + 9.3, 1e-6);  // the load's MW, then the generator's room
  EXPECT_NEAR(range.Down, 99999.9, 1e-6);  // a load's unbounded decrease, set
}

}  // namespace injection_group_test
}  // namespace ky
