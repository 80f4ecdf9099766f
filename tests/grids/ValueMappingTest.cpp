// Value mappings: status texts mapped to "Closed" and "Open" by PCRE2 patterns, the table of
// served fields, and a second registration refused as the programming error it is.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "grids/expressions/ValueMapping.h"
#include "objects/FieldTypeTable.h"

namespace ky {
namespace value_mapping_test {

std::string Mapped(std::string_view text) {
  std::string value = "unchanged";
  EXPECT_TRUE(KyValueMappings().StatusMapping().MapText(text, value));
  return value;
}

TEST(ValueMappingTest, ClosedWordsMapToClosed) {
  for (std::string_view text : {"closed", "Yes", "1", "T", "y", "Connected", "true"})
    EXPECT_EQ(Mapped(text), "Closed") << text;
}

TEST(ValueMappingTest, OtherWordsMapToOpen) {
  for (std::string_view text : {"0", "No", "Open", "x", " Closed", "2"})
    EXPECT_EQ(Mapped(text), "Open") << "[" << text << "]";
}

TEST(ValueMappingTest, AnEmptyTextLeavesTheValueAsTheCallerSetIt) {
  EXPECT_EQ(Mapped(""), "unchanged");
  EXPECT_EQ(KyMapStatusText(""), "Open");
  EXPECT_EQ(KyMapStatusText("yes"), "Closed");
}

TEST(ValueMappingTest, TheStatusFieldsAreServedByTheirMappings) {
  const TSGMappingRegistry& r = KyValueMappings();
  for (std::string_view name :
       {"LineStatus", "NormLineStatus", "GenStatus", "LoadStatus", "SSStatus", "ConnStatusStatus"}) {
    const auto field = FindFieldTypeByVariableName(name);
    ASSERT_TRUE(field) << name;
    EXPECT_EQ(r.FieldMapping(*field), &r.StatusMapping()) << name;
  }
  const auto bus = FindFieldTypeByVariableName("BusStatus");
  ASSERT_TRUE(bus);
  EXPECT_EQ(r.FieldMapping(*bus), &r.BusStatusMapping());
  EXPECT_EQ(r.BusStatusMapping().PatternCount(), 2);
  // The bus status reads as the other statuses do: a leading C, T, Y or 1 is the first value.
  std::string value;
  ASSERT_TRUE(r.BusStatusMapping().MapText("Connected", value));
  EXPECT_EQ(value, r.BusStatusMapping().Value(0));
  ASSERT_TRUE(r.BusStatusMapping().MapText("Disconnected", value));
  EXPECT_EQ(value, r.BusStatusMapping().Value(1));
  EXPECT_EQ(r.FieldMapping(1), nullptr);  // BusNum
}

TEST(ValueMappingTest, ASecondStatusMappingIsRefusedNamingLineStatus) {
  const int before = KyValueMappings().MappingCount();
  std::string error;
  EXPECT_EQ(KyCreateMapping<TSGStatusMapping>(&error), nullptr);
  EXPECT_EQ(error,
            "Registering mapping TSGStatusMapping to field LineStatus when TSGStatusMapping is "
            "already registered.");
  EXPECT_EQ(KyValueMappings().MappingCount(), before);
  // The refused mapping claimed nothing: the fields keep their mapping.
  EXPECT_EQ(KyValueMappings().FieldMapping(*FindFieldTypeByVariableName("GenStatus")),
            &KyValueMappings().StatusMapping());
}

// A mapping whose pattern does not compile reports the offset of the fault.
class TBadMapping : public TSGMappingBase {
 protected:
  void DefineMappings() override { AddMapping("([a-z", "never"); }
};

TEST(ValueMappingTest, AnInvalidPatternNamesTheOffsetOfTheFault) {
  TBadMapping bad;
  std::string value;
  std::string error;
  // Not registered: made by hand, so DefineMappings has not run yet.
  EXPECT_TRUE(bad.MapText("abc", value, &error));
  EXPECT_EQ(bad.PatternCount(), 0);
  TSGMappingBase* added = KyCreateMapping<TBadMapping>(&error);
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(added->MapText("abc", value, &error));
  EXPECT_NE(error.find("invalid at offset"), std::string::npos) << error;
  EXPECT_TRUE(value.empty());
}

TEST(ValueMappingTest, SeveralThreadsMapAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &wrong] {
      for (int k = 0; k < 500; ++k) {
        std::string value;
        KyValueMappings().StatusMapping().MapText(k % 2 ? "Yes" : "no", value);
        if (value != (k % 2 ? "Closed" : "Open")) ++wrong[static_cast<std::size_t>(t)];
      }
    });
  for (std::thread& t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

}  // namespace value_mapping_test
}  // namespace ky
