// Advanced filters: the logic of empty, disabled and erroneous filters, references between
// filters and their circles, filters of related classes and the program's filter list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/FilterTestSupport.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"

namespace ky {
namespace filter_test {

using namespace filter_test_support;

// Looks the text up by its key, so the tests compare with whatever caption the program would show
// and do not repeat its wording.
std::string LogCaption(std::string_view key) { return WideToUTF8(GetLogText("Filter", key)); }

// A condition of the filter that meets another filter (by name) or not.
TCondition* Meets(TFilter& filter, const std::string& other, bool meets = true) {
  // The name is put in quotes because filter names may contain spaces, which would otherwise split
  // the line.
  return AddLine(filter, std::string("_UseAnotherFilter ") + (meets ? "meets" : "notmeets") +
                             " \"" + other + "\"");
}

class FilterLogicTest : public ::testing::Test {
 protected:
  TFilterEnvironment environment_;
  TProbe probe_;
};

// With no conditions, AND finds none that fails and NOR none that is met, so both pass. OR lacks
// one that is met and NAND lacks one that fails, so both refuse.
TEST_F(FilterLogicTest, EmptyFilterPassesAllUnderAndAndNorAndNoneUnderOrAndNand) {
  const struct {
    std::uint8_t Logic;
    bool Passes;
  } cases[] = {{KyFilterLogicAND, true},
               {KyFilterLogicNOR, true},
               {KyFilterLogicOR, false},
               {KyFilterLogicNAND, false}};
  for (const auto& c : cases) {
    TFilter filter(&TProbe::StaticClass(), "empty", c.Logic);
    // The cast makes a failure print the logic as a number; a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(filter.MeetsCriteria(probe_, true), c.Passes) << int(c.Logic);
    // Asking the object must give the same answer as asking the filter.
    EXPECT_EQ(probe_.MeetsFilter(&filter, true), c.Passes) << int(c.Logic);
  }
}

TEST_F(FilterLogicTest, LogicCombinesTheConditions) {
  // 1.0 is above 0.9, so the first condition is met; NORTH does not start with S, so the second is
  // not. NAND passes because of the second, NOR refuses because of the first, and the unknown
  // logic 7 passes nothing.
  probe_.Set(kReal, "1.0").Set(kString, "NORTH");
  // One condition met (the voltage) and one not (the name).
  const struct {
    std::uint8_t Logic;
    bool Passes;
  } cases[] = {{KyFilterLogicAND, false},
               {KyFilterLogicOR, true},
               {KyFilterLogicNAND, true},
               {KyFilterLogicNOR, false},
               {7, false}};
  for (const auto& c : cases) {
    TFilter filter(&TProbe::StaticClass(), "mixed", c.Logic);
    AddLine(filter, "BusPUVolt > 0.9");
    AddLine(filter, "BusName startswith S");
    EXPECT_EQ(filter.MeetsCriteria(probe_, true), c.Passes) << int(c.Logic);
  }
}

// Shows the order of the tests: the error mark is looked at before the enabled state, and the
// enabled state before the conditions.
TEST_F(FilterLogicTest, DisabledPassesAllAndInErrorPassesNoneEvenDisabled) {
  TFilter filter(&TProbe::StaticClass(), "f");
  AddLine(filter, "BusPUVolt > 2");
  probe_.Set(kReal, "1.0");
  EXPECT_FALSE(filter.MeetsCriteria(probe_, true));
  filter.SetEnabled(false);
  EXPECT_TRUE(filter.MeetsCriteria(probe_, true));
  // Set by hand here, without any reference between filters. The mark alone decides the answers
  // below, including that of CriteriaHasCircularReference.
  filter.SetError(true, u"loop");
  EXPECT_FALSE(filter.MeetsCriteria(probe_, true));
  filter.SetEnabled(true);
  EXPECT_FALSE(filter.MeetsCriteria(probe_, true));
  EXPECT_TRUE(filter.CriteriaHasCircularReference());
}

// A disabled filter passes everything, so counting it under OR would make the whole filter pass
// everything too. Under AND the same answer does no more than leave the other conditions to
// decide.
TEST_F(FilterLogicTest, UnderOrAConditionOnADisabledFilterNeverPasses) {
  TFilter* all = AddListFilter(TProbe::StaticClass(), "All");  // empty AND: passes everything
  TFilter* any = AddListFilter(TProbe::StaticClass(), "Any", KyFilterLogicOR);
  Meets(*any, "All");
  EXPECT_TRUE(any->MeetsCriteria(probe_, true));
  all->SetEnabled(false);
  EXPECT_FALSE(any->MeetsCriteria(probe_, true));
  // Under AND the condition still meets the (disabled, so passing) filter.
  TFilter* both = AddListFilter(TProbe::StaticClass(), "Both", KyFilterLogicAND);
  Meets(*both, "All");
  EXPECT_TRUE(both->MeetsCriteria(probe_, true));
  // A condition naming no filter makes its filter pass nothing (under NOR too, where it
  // would pass everything); notmeets negates an existing one.
  TFilter* missing = AddListFilter(TProbe::StaticClass(), "Missing");
  Meets(*missing, "Nowhere");
  EXPECT_FALSE(missing->MeetsCriteria(probe_, true));
  // Under NOR an unmet condition would let everything through, so the missing name has to be
  // handled before the logic is applied.
  missing->SetLogic(KyFilterLogicNOR);
  EXPECT_FALSE(missing->MeetsCriteria(probe_, true));
  // Enabled again, the empty AND filter passes the probe, so notmeets must now refuse it.
  all->SetEnabled(true);
  TFilter* notAll = AddListFilter(TProbe::StaticClass(), "NotAll");
  Meets(*notAll, "All", false);
  EXPECT_FALSE(notAll->MeetsCriteria(probe_, true));
}

// A and B refer to one another, C leads to A, and D leads to C. Those on the circle get one error
// text and those that merely lead to it another, so the user can tell where to break it.
TEST_F(FilterLogicTest, FiltersOnACircleAreInErrorAndThoseThatReachOneToo) {
  TFilter* a = AddListFilter(TProbe::StaticClass(), "A");
  TFilter* b = AddListFilter(TProbe::StaticClass(), "B");
  TFilter* c = AddListFilter(TProbe::StaticClass(), "C");
  TFilter* d = AddListFilter(TProbe::StaticClass(), "D");
  Meets(*a, "B");
  Meets(*b, "A");
  Meets(*c, "A");
  Meets(*d, "C", false);
  TFilter* free = AddListFilter(TProbe::StaticClass(), "Free");
  AddLine(*free, "BusPUVolt > 0");
  // The marks are set by this call, not when a condition is added.
  KyFilterList().CheckAll();
  const std::string loop = LogCaption("KYS_Log_ConditionFiltersLoopBackToThisFilter");
  const std::string some = LogCaption("KYS_Log_SomeOfTheConditionFiltersHaveErrors");
  EXPECT_TRUE(a->InError());
  EXPECT_TRUE(b->InError());
  EXPECT_EQ(WideToUTF8(a->ErrorText()), loop);
  EXPECT_EQ(WideToUTF8(b->ErrorText()), loop);
  EXPECT_TRUE(c->InError());
  EXPECT_EQ(WideToUTF8(c->ErrorText()), some);
  // D is two steps away from the circle and refers to C with notmeets. The error is passed on all
  // the same and is not negated.
  EXPECT_TRUE(d->InError());
  EXPECT_FALSE(free->InError());
  EXPECT_TRUE(free->ErrorText().empty());
  probe_.Set(kReal, "1.0");
  EXPECT_FALSE(a->MeetsCriteria(probe_, true));
  EXPECT_FALSE(c->MeetsCriteria(probe_, true));
  EXPECT_TRUE(free->MeetsCriteria(probe_, true));
  // Breaking the circle and checking again clears the marks.
  b->ClearConditions();
  KyFilterList().CheckAll();
  EXPECT_FALSE(a->InError());
  EXPECT_FALSE(c->InError());
}

// CheckAll is left out on purpose, so no filter carries an error mark and the evaluation itself
// has to notice that it has come back to a filter already being tested.
TEST_F(FilterLogicTest, CircleMadeAfterTheCheckMatchesNothingInsteadOfRecursingWithoutEnd) {
  TFilter* a = AddListFilter(TProbe::StaticClass(), "A");
  TFilter* b = AddListFilter(TProbe::StaticClass(), "B");
  Meets(*a, "B");
  Meets(*b, "A");
  EXPECT_FALSE(a->MeetsCriteria(probe_, true));
  EXPECT_FALSE(probe_.MeetsFilter(b, true));
}

// A condition may remember the filter it found by name. Once that filter is deleted the remembered
// pointer is dangling, so deletion has to invalidate it, also in filters that are not in the list.
TEST_F(FilterLogicTest, DeletedFilterIsNotUsedThroughTheReferenceAConditionCached) {
  TFilter* target = AddListFilter(TProbe::StaticClass(), "Target");
  AddLine(*target, "BusPUVolt > 2");
  // One holder in the list, one private filter outside it.
  TFilter* user = AddListFilter(TProbe::StaticClass(), "User");
  Meets(*user, "Target");
  TFilter privateFilter(&TProbe::StaticClass(), "Private");
  Meets(privateFilter, "Target");
  KyFilterList().CheckAll();
  probe_.Set(kReal, "1.0");
  // These first tests give both conditions the chance to remember Target before it is removed.
  EXPECT_FALSE(user->MeetsCriteria(probe_, true));
  EXPECT_FALSE(privateFilter.MeetsCriteria(probe_, true));
  KyFilterList().RemoveFilter(target);
  // No filter of that name any more: the filters that meet it pass nothing.
  EXPECT_FALSE(user->MeetsCriteria(probe_, true));
  EXPECT_FALSE(privateFilter.MeetsCriteria(probe_, true));
  // A new filter of the name is found again by name.
  TFilter* again = AddListFilter(TProbe::StaticClass(), "target");
  AddLine(*again, "BusPUVolt > 2");
  EXPECT_FALSE(user->MeetsCriteria(probe_, true));
  EXPECT_FALSE(privateFilter.MeetsCriteria(probe_, true));
}

// The conditions look up fields and filters on first use. No test runs before the threads start,
// so that first lookup happens while several threads are using the same conditions.
TEST_F(FilterLogicTest, ConcurrentTestsOfFreshConditionsAgreeWithOneThread) {
  TFilter* low = AddListFilter(TProbe::StaticClass(), "Low");
  AddLine(*low, "BusPUVolt < BusNomVolt 0 Field");
  TFilter* filter = AddListFilter(TProbe::StaticClass(), "Either", KyFilterLogicOR);
  Meets(*filter, "Low");
  AddLine(*filter, "BusKVVolt > BusNomVolt 0 Field");
  std::vector<TProbe> probes(400);
  for (std::size_t i = 0; i < probes.size(); ++i)
    probes[i].Set(kReal, std::to_string(i % 7)).Set(kRealToo, "3").Set(kKV, std::to_string(i % 5));
  std::vector<int> expected(probes.size());
  // The expected answer comes from plain arithmetic: the voltage i % 7 is below 3, or the
  // kilovolts i % 5 are above 3. For i = 3 neither holds and the probe fails; for i = 4 the second
  // does and it passes.
  for (std::size_t i = 0; i < probes.size(); ++i)
    expected[i] = (i % 7 < 3) || (i % 5 > 3) ? 1 : 0;
  // Fresh caches, tested from four threads at once.
  std::atomic<int> wrong{0};
  // The threads share the filter and the probes and write nothing but the atomic counter.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (std::size_t i = 0; i < probes.size(); ++i)
        if (filter->MeetsCriteria(probes[i], true) != (expected[i] == 1)) ++wrong;
    });
  // All threads must be joined before the counter is read and before the vectors they use go out
  // of scope.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ---------------------------------------------------------------------------------------
// Filters of related classes and the list

class FilterCaseTest : public ::testing::Test {
 protected:
  TFilterEnvironment environment_;
  // Declared after the environment, so it is built later and destroyed first.
  TFilterCase case_;
};

// Tests objects of one class with a filter of another. The answer comes from the related objects:
// the bus of a generator or load, either end of a branch, and for a capability point the bus of
// its generator.
TEST_F(FilterCaseTest, GeneratorsLoadsBranchesAndCapabilityPointsMeetABusFilterThroughTheirBuses) {
  TFilter* high = AddListFilter(TBus::StaticClass(), "High Volt");
  AddLine(*high, "BusNomVolt >= 300");
  EXPECT_EQ(case_.BusesMeeting(high), (std::vector<int>{1, 4}));
  EXPECT_TRUE(case_.gen1->MeetsFilter(high, true));
  EXPECT_TRUE(case_.gen4->MeetsFilter(high, true));
  EXPECT_FALSE(case_.load2->MeetsFilter(high, true));
  EXPECT_TRUE(case_.line12->MeetsFilter(high, true));   // from end
  EXPECT_FALSE(case_.line23->MeetsFilter(high, true));
  // Bus 4 is among the high buses and bus 5 is not; one end that meets the filter is enough.
  EXPECT_TRUE(case_.line45->MeetsFilter(high, true));   // from end only
  TFilter* low = AddListFilter(TBus::StaticClass(), "Low Volt");
  AddLine(*low, "BusNomVolt < 200");
  EXPECT_TRUE(case_.load2->MeetsFilter(low, true));
  EXPECT_FALSE(case_.gen1->MeetsFilter(low, true));
  EXPECT_TRUE(case_.line23->MeetsFilter(low, true));
  // The curve has to exist before its first point can be asked for.
  case_.gen1->EnsureCapabilityCurve();
  TGenVarLim* point = case_.gen1->GetCapabilityCurve()->GetItem(0);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->MeetsFilter(high, true));
  // A bus meets a generator filter through its generators.
  TFilter* big = AddListFilter(TGen::StaticClass(), "Big");
  AddLine(*big, "GenMW > 30");
  EXPECT_EQ(case_.BusesMeeting(big), (std::vector<int>{1}));
  // A generator filter's condition that meets the bus filter by its related name.
  TFilter* onHigh = AddListFilter(TGen::StaticClass(), "On High");
  // The prefix <Bus> tells the condition to look for a bus filter, since the name alone would be
  // looked up among the generator filters.
  AddLine(*onHigh, "_UseAnotherFilter meets \"<Bus>High Volt\"");
  EXPECT_TRUE(case_.gen4->MeetsFilter(onHigh, true));
  // On High is not touched, yet must follow the new condition of High Volt: references lead to the
  // filter itself and not to a copy of its conditions.
  high->ClearConditions();
  AddLine(*high, "BusNomVolt < 100");
  EXPECT_FALSE(case_.gen4->MeetsFilter(onHigh, true));
}

TEST_F(FilterCaseTest, KilovoltAboveNominalComparesTwoFieldsOfEachBus) {
  TFilter* above = AddListFilter(TBus::StaticClass(), "Above nominal");
  // Starts with the plain number 0, which the next call replaces by a reference to a field. The
  // tag <Field> is what separates a field name from a number or text.
  TCondition* c = AddLine(*above, "BusKVVolt > 0");
  ASSERT_TRUE(c->PutData(KyFieldConditionValue, "<Field>BusNomVolt"));
  EXPECT_EQ(case_.BusesMeeting(above), (std::vector<int>{1, 3, 5}));
}

TEST_F(FilterCaseTest, AreaReportsTheDistinctNominalVoltagesOfItsBuses) {
  std::vector<double> kv;
  // Several buses share a voltage, but each value is expected once. The vector is sorted because
  // the order in which the values are added is not part of the test.
  ASSERT_TRUE(case_.ps.GetAreaByNumber(1)->AddFieldValuesToVector(kList, 0, kv));
  std::sort(kv.begin(), kv.end());
  EXPECT_EQ(kv, (std::vector<double>{138.0, 345.0}));
  TFilter filter(&TArea::StaticClass(), "EHV areas");
  // The field holds several values for one area, and one that fits is enough: area 1 has 138 and
  // 345 and passes because of 345.
  AddLine(filter, "BGNominalkvRange >= 300");
  EXPECT_TRUE(filter.MeetsCriteria(*case_.ps.GetAreaByNumber(1), true));
  EXPECT_FALSE(filter.MeetsCriteria(*case_.ps.GetAreaByNumber(3), true));
}

TEST_F(FilterCaseTest, FindByNameTrimsIgnoresCaseAndFindsFiltersOfRelatedClassesByTheirTypeName) {
  // Shares its name, apart from letter case, with a generator filter below. Names are looked up
  // per class, so the two do not clash.
  TFilter* mine = AddListFilter(TBus::StaticClass(), "MY FILTER");
  TFilter* high = AddListFilter(TBus::StaticClass(), "High Volt");
  AddListFilter(TGen::StaticClass(), "My Filter");
  TFilterList& list = KyFilterList();
  EXPECT_EQ(list.FindByName(&TBus::StaticClass(), "  my filter "), mine);
  EXPECT_EQ(list.FindByName(&TTRLine::StaticClass(), "<Bus>High Volt"), high);
  // Without the prefix a bus filter is not found for another class, even a related one.
  EXPECT_EQ(list.FindByName(&TTRLine::StaticClass(), "High Volt"), nullptr);
  EXPECT_EQ(list.FindByName(nullptr, "MY FILTER"), nullptr);
  EXPECT_EQ(list.FindByName(&TBus::StaticClass(), "   "), nullptr);
  EXPECT_EQ(high->GetNameForClass(&TTRLine::StaticClass()), "<Bus>High Volt");
  // An area cannot use a bus filter, and the empty name says so.
  EXPECT_EQ(high->GetNameForClass(&TArea::StaticClass()), "");
  EXPECT_EQ(list.CountForClass(&TBus::StaticClass()), 2);
  std::vector<std::string> names;
  list.GetFilterNames(&TGen::StaticClass(), names, nullptr, true);
  // The filters of the class itself come first, then those of related classes with their prefix.
  // High Volt stands before MY FILTER although it was added later, so the order is by name.
  EXPECT_EQ(names, (std::vector<std::string>{"My Filter", "<Bus>High Volt", "<Bus>MY FILTER"}));
}

// A text that begins with <DEVICE> names an object of the case in place of a filter. It is
// resolved against the case passed in, so without a case, or with a bus number that does not
// exist, the result is null.
TEST_F(FilterCaseTest, DeviceReferenceAnswersTheObjectOfTheClassOrOfARelatedClass) {
  TFilterList& list = KyFilterList();
  const std::string reference =
      TFilter::DescribeFilterLink(case_.Bus(5), &TBus::StaticClass(), 0);
  EXPECT_EQ(reference, "<DEVICE>Bus '5'");
  EXPECT_EQ(list.ResolveFilter(&TBus::StaticClass(), reference, &case_.ps), case_.Bus(5));
  EXPECT_EQ(list.ResolveFilter(&TBus::StaticClass(), "<device> Bus '5'", &case_.ps), case_.Bus(5));
  // The bus itself is returned, not a generator: the object then serves as the filter for
  // generators.
  EXPECT_EQ(list.ResolveFilter(&TGen::StaticClass(), reference, &case_.ps), case_.Bus(5));
  EXPECT_EQ(list.ResolveFilter(&TArea::StaticClass(), reference, &case_.ps), nullptr);
  EXPECT_EQ(list.ResolveFilter(&TBus::StaticClass(), reference, nullptr), nullptr);
  EXPECT_EQ(list.ResolveFilter(&TBus::StaticClass(), "<DEVICE>Bus '99'", &case_.ps), nullptr);
  // A device filter selects what relates to the object.
  EXPECT_TRUE(case_.line45->MeetsFilter(case_.Bus(5), true));
  EXPECT_FALSE(case_.line12->MeetsFilter(case_.Bus(5), true));
}

// Code that keeps a pointer to a filter must be able to drop it in time, so listeners are called
// while the filter is still complete and still in the list.
TEST_F(FilterCaseTest, HoldersHearOfADeleteBeforeTheFilterGoes) {
  TFilterList& list = KyFilterList();
  TFilter* doomed = AddListFilter(TBus::StaticClass(), "Doomed");
  TFilter* kept = AddListFilter(TBus::StaticClass(), "Kept");
  const TKyObject* held = doomed;
  int heard = 0;
  const int id = list.AddDeletionListener([&](const TFilter& filter) {
    ++heard;
    EXPECT_EQ(list.FilterBeingDeleted(), &filter);
    EXPECT_GE(list.IndexOf(&filter), 0);
    if (held == &filter) held = nullptr;
  });
  list.RemoveFilter(doomed);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(list.FilterBeingDeleted(), nullptr);
  EXPECT_EQ(list.Count(), 1);
  list.DeleteAt(5);  // out of range: nothing
  // Once the listener is removed, the next deletion must not reach it, and the count stays at 1.
  list.RemoveDeletionListener(id);
  list.RemoveFilter(kept);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(list.IsEmpty());
}

// The filter has no conditions and would pass every bus, so the missing buses 3 and 4 can be put
// down to the pre-filter and the excluded area 2.
TEST_F(FilterCaseTest, PreFilterAppliesTheAreaZoneDisplayFilterFirst) {
  TFilter* all = AddListFilter(TBus::StaticClass(), "All");
  all->SetPreFilter(true);
  case_.ps.GetAreaByNumber(2)->SetFilterIncluded(false);
  EXPECT_EQ(case_.BusesMeeting(all), (std::vector<int>{1, 2, 5, 6}));
  all->SetPreFilter(false);
  EXPECT_EQ(case_.BusesMeeting(all), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace filter_test
}  // namespace ky
