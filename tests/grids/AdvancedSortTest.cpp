// Sort definitions: the parser's answers and its exact messages, the keys of blank and
// text fields, several keys, the direction codes of single-field sorts and the sort
// conditions that grids mark; sorts on several threads at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "grids/filters/AdvancedSort.h"
#include "grids/filters/Filter.h"
#include "grids/FilterTestSupport.h"

namespace ky {
namespace advanced_sort_test {

using namespace filter_test_support;

struct TParseCase {
  const char* Text;
  const char* Parsed;  // the definition read back; empty when nothing was read
  const char* Error;
};

std::ostream& operator<<(std::ostream& os, const TParseCase& c) { return os << c.Text; }

class SortDefinitionParseTest : public ::testing::TestWithParam<TParseCase> {
 protected:
  TFilterEnvironment environment_;
};

TEST_P(SortDefinitionParseTest, ReadsTheItemsBeforeTheFirstErrorWithItsMessage) {
  const TParseCase& c = GetParam();
  std::string error = "stale";
  const std::unique_ptr<TFilter> sort =
      TFilter::ParseSortDefinition(&TBus::StaticClass(), c.Text, error, ',');
  EXPECT_EQ(error, c.Error);
  if (std::string(c.Parsed).empty()) {
    EXPECT_EQ(sort, nullptr);
    return;
  }
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->GetName(), "TempSort");
  EXPECT_EQ(sort->GetObjectClass(), &TBus::StaticClass());
  EXPECT_EQ(sort->GetLogic(), KyFilterLogicAND);
  EXPECT_EQ(sort->SortDefinitionText(','), c.Parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SortDefinitionParseTest,
    ::testing::Values(
        TParseCase{"BusPUVolt:-", "BusPUVolt:-:0", ""},
        TParseCase{"BusName:+, BusNum:-", "BusName:+:0,BusNum:-:0", ""},
        TParseCase{"BusPUVolt:0:+", "BusPUVolt:+:0", ""},
        TParseCase{"BusPUVolt : + : 1", "BusPUVolt:+:1", ""},
        TParseCase{"BusNum:0:-:1", "BusNum:-:1", ""},
        TParseCase{"", "", ""},
        TParseCase{"BusPUVolt:x:+", "",
                   "Invalid field location specified in sort definition \"BusPUVolt:x:+\"."},
        TParseCase{"BusPUVolt:0:+:2", "",
                   "Invalid absolute value/case senstivity flag set in sort definition "
                   "\"BusPUVolt:0:+:2\"."},
        TParseCase{"BusPUVolt:0:*", "", "Invalid sort order defined in \"BusPUVolt:0:*\"."},
        TParseCase{"BusPUVolt:0", "", "Invalid format in sort defintion \"BusPUVolt:0\"."},
        TParseCase{"BusPUVolt", "", "Invalid format in sort definition \"BusPUVolt\"."},
        TParseCase{"BusPUVolt:+:12", "", "Invalid format in sort definition \"BusPUVolt:+:12\"."},
        TParseCase{"a:0:+:1:2", "", "Invalid format in sort definition \"a:0:+:1:2\"."},
        TParseCase{"BusPUVolt:+,NoSuch:-", "BusPUVolt:+:0",
                   "Invalid sort field , \"NoSuch:0\", entered in sort definition \"NoSuch:-\"."},
        TParseCase{"BusPUVolt:-,GenMW:+,BusNum:+", "BusPUVolt:-:0",
                   "Invalid sort field , \"GenMW:0\", entered in sort definition \"GenMW:+\"."}));

class SortingTest : public ::testing::Test {
 protected:
  std::vector<int> SortedBuses(const std::string& definition) {
    std::string error;
    const std::unique_ptr<TFilter> sort =
        TFilter::ParseSortDefinition(&TBus::StaticClass(), definition, error, ',');
    EXPECT_TRUE(sort && error.empty()) << error;
    std::vector<TKyObject*> buses = *case_.ps.GetObjectList(TBus::StaticClass());
    TSortingKyObjectList::SortList(buses, *sort);
    std::vector<int> numbers;
    for (TKyObject* o : buses) numbers.push_back(static_cast<TBus*>(o)->GetBusNum());
    return numbers;
  }
  // The probes' texts of one field in sorted order.
  static std::vector<std::string> SortedTexts(std::uint16_t field,
                                              const std::vector<std::string>& texts,
                                              int directionCode) {
    std::vector<TProbe> probes(texts.size());
    std::vector<TKyObject*> list;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      probes[i].Set(field, texts[i]);
      list.push_back(&probes[i]);
    }
    TSortingKyObjectList::SortListByField(list, field, 0, directionCode);
    std::vector<std::string> sorted;
    for (TKyObject* o : list) sorted.push_back(static_cast<TProbe*>(o)->texts[field]);
    return sorted;
  }

  TFilterEnvironment environment_;
  TFilterCase case_;
};

TEST_F(SortingTest, SortsByVoltageHighestFirstAndByNameThenNumberDescending) {
  EXPECT_EQ(SortedBuses("BusPUVolt:-"), (std::vector<int>{5, 1, 3, 6, 2, 4}));
  case_.Bus(6)->SetName("east");
  EXPECT_EQ(SortedBuses("BusName:+,BusNum:-"), (std::vector<int>{6, 5, 1, 2, 3, 4}));
  EXPECT_EQ(SortedBuses("BusName:+:1,BusNum:-"), (std::vector<int>{5, 1, 2, 3, 4, 6}));
}

TEST_F(SortingTest, BlanksComeFirstAndTextsCompareUpperCasedUnlessTheFlagIsSet) {
  // Codes: odd ascending, even descending, above 1 by absolute value or with case.
  EXPECT_EQ(SortedTexts(kReal, {"2", "", "-5", "abc", "0"}, 1),
            (std::vector<std::string>{"", "abc", "-5", "0", "2"}));
  EXPECT_EQ(SortedTexts(kInteger, {"2", "", "-5"}, 1), (std::vector<std::string>{"", "-5", "2"}));
  EXPECT_EQ(SortedTexts(kString, {"ABD", "abc"}, 1), (std::vector<std::string>{"abc", "ABD"}));
  EXPECT_EQ(SortedTexts(kString, {"abc", "ABD"}, 3), (std::vector<std::string>{"ABD", "abc"}));
  EXPECT_EQ(SortedTexts(kReal, {"2", "-1", "-3"}, 3), (std::vector<std::string>{"-1", "2", "-3"}));
  EXPECT_EQ(SortedTexts(kReal, {"-1", "2", "-3"}, 0), (std::vector<std::string>{"2", "-1", "-3"}));
  // Reals sort as singles: two texts equal as singles keep their order.
  EXPECT_EQ(SortedTexts(kReal, {"1.00000001", "1.0"}, 1),
            (std::vector<std::string>{"1.00000001", "1.0"}));
}

TEST_F(SortingTest, IndexSortsWriteThePositionsInSortedOrder) {
  std::vector<TProbe> probes(4);
  const char* volts[] = {"1.02", "0.97", "1.05", "1.00"};
  std::vector<TKyObject*> objects;
  for (int i = 0; i < 4; ++i) {
    probes[static_cast<std::size_t>(i)].Set(kReal, volts[i]);
    objects.push_back(&probes[static_cast<std::size_t>(i)]);
  }
  std::string error;
  const auto sort = TFilter::ParseSortDefinition(&TProbe::StaticClass(), "BusPUVolt:+", error, ',');
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(TSortingKyObjectList::SortIndexByFilter(objects, *sort), (std::vector<int>{1, 3, 0, 2}));
  std::vector<int> some{2, 0, 1};
  TSortingKyObjectList::ResortIndex(objects, *sort, some);
  EXPECT_EQ(some, (std::vector<int>{1, 0, 2}));
}

TEST_F(SortingTest, FindSortConditionMarksTheLastSortConditionOnAField) {
  std::string error;
  const auto sort = TFilter::ParseSortDefinition(
      &TBus::StaticClass(), "BusName:+,BusPUVolt:-:1,BusName:-", error, ',');
  ASSERT_NE(sort, nullptr);
  int direction = -1;
  int position = -1;
  ASSERT_TRUE(sort->FindSortCondition(2, 0, direction, position));
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(position, 3);
  ASSERT_TRUE(sort->FindSortCondition(3, 0, direction, position));
  EXPECT_EQ(direction, 3);
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(sort->FindSortCondition(1, 0, direction, position));
  // A condition on the field that is no sort condition ends the search.
  TFilter mixed(&TBus::StaticClass(), "mixed");
  AddLine(mixed, "BusName = X");
  AddLine(mixed, "BusName ascending");
  EXPECT_FALSE(mixed.FindSortCondition(2, 0, direction, position));
}

TEST_F(SortingTest, SortsOnSeveralThreadsAtOnceKeepTheirOwnKeys) {
  std::string error;
  const auto byVolt = TFilter::ParseSortDefinition(&TBus::StaticClass(), "BusPUVolt:-", error, ',');
  const auto byName = TFilter::ParseSortDefinition(&TBus::StaticClass(), "BusName:+", error, ',');
  ASSERT_TRUE(byVolt && byName);
  const std::vector<TKyObject*> buses = *case_.ps.GetObjectList(TBus::StaticClass());
  auto numbers = [](const std::vector<TKyObject*>& list) {
    std::vector<int> n;
    for (TKyObject* o : list) n.push_back(static_cast<TBus*>(o)->GetBusNum());
    return n;
  };
  int wrong = 0;
  std::thread other([&] {
    for (int k = 0; k < 200; ++k) {
      std::vector<TKyObject*> list = buses;
      TSortingKyObjectList::SortList(list, *byName);
      if (numbers(list) != std::vector<int>{5, 1, 2, 3, 4, 6}) ++wrong;
    }
  });
  for (int k = 0; k < 200; ++k) {
    std::vector<TKyObject*> list = buses;
    TSortingKyObjectList::SortList(list, *byVolt);
    EXPECT_EQ(numbers(list), (std::vector<int>{5, 1, 3, 6, 2, 4}));
  }
  other.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace advanced_sort_test
}  // namespace ky
