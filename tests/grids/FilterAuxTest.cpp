// Filters end to end through the case's data model: an auxiliary file of Filter records with
// their Condition SUBDATA blocks and of single Condition records read after a case, the
// filters written back and read again, deleted and listed as records; a script's filter
// argument by name selecting exactly the objects a save writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "grids/FilterTestSupport.h"
#include "network/groups/Area.h"
#include "objects/KyObjectText.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace filter_aux_test {

using namespace filter_test_support;

constexpr std::string_view kFilters = R"(
DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])
{
"Bus" "High Volt" "AND" "NO" "YES"
   <SUBDATA Condition>
   BusNomVolt >= 300
   </SUBDATA>
"Bus" "Low or South" "OR" "NO" "YES"
   <SUBDATA Condition>
   BusPUVolt < 0.99
   // names compare upper-cased
   BusName startswith "south"
   </SUBDATA>
"Gen" "On High" "AND" "NO" "YES"
   <SUBDATA Condition>
   _UseAnotherFilter meets "<Bus>High Volt"
   </SUBDATA>
"Bus" "Loop A" "AND" "NO" "YES"
   <SUBDATA Condition>
   _UseAnotherFilter meets "Loop B"
   </SUBDATA>
"Bus" "Loop B" "AND" "NO" "YES"
   <SUBDATA Condition>
   _UseAnotherFilter meets "Loop A"
   </SUBDATA>
}

DATA (Condition, [ObjectType, FilterName, ConditionNumber, VariableName, ConditionType, ConditionValue, ConditionValue:1, ConditionCaseAbs])
{
"Bus", "Area Two", 1, "AreaNum", "inrange", "2", "", "NO"
"Bus", "High Volt", 2, "BusPUVolt", ">", "1", "", "NO"
}
)";

// A filter of an object type the case does not know.
constexpr std::string_view kUnknownTypeFilter = R"(DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])
{
"Nowhere" "Bad" "AND" "NO"
}
)";

class FilterAuxTest : public ::testing::Test {
 protected:
  void Load(std::string_view text) {
    TKyGenericDataModel* model = &case_.ps;
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error;
  }
  TFilter* Find(const TKyObjectClass& cls, std::string_view name) {
    return KyFilterList().FindByName(&cls, name);
  }
  std::vector<int> GensMeeting(const TKyObject* filter) {
    std::vector<int> buses;
    const auto gens = case_.ps.GetFilteredObjectList(TGen::StaticClass(), KyFilterKindFilter, filter);
    for (TKyObject* o : gens.value_or(std::vector<TKyObject*>{}))
      buses.push_back(static_cast<TGen*>(o)->GetBus()->GetBusNum());
    return buses;
  }

  TFilterEnvironment environment_;
  TFilterCase case_;
  test::TRecordingLog log_;
};

TEST_F(FilterAuxTest, FiltersFromAnAuxiliaryFileSelectTheirObjectsAndAreChecked) {
  Load(kFilters);
  EXPECT_EQ(KyFilterList().Count(), 6);
  EXPECT_EQ(case_.BusesMeeting(Find(TBus::StaticClass(), "High Volt")), (std::vector<int>{1}));
  EXPECT_EQ(case_.BusesMeeting(Find(TBus::StaticClass(), "low or south")),
            (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(case_.BusesMeeting(Find(TBus::StaticClass(), "Area Two")), (std::vector<int>{3, 4}));
  EXPECT_EQ(GensMeeting(Find(TGen::StaticClass(), "On High")), (std::vector<int>{1}));
  // The references were checked after the section.
  EXPECT_TRUE(Find(TBus::StaticClass(), "Loop A")->InError());
  EXPECT_TRUE(Find(TBus::StaticClass(), "Loop B")->InError());
  EXPECT_FALSE(Find(TGen::StaticClass(), "On High")->InError());
  EXPECT_EQ(case_.BusesMeeting(Find(TBus::StaticClass(), "Loop A")), (std::vector<int>{}));
  // A filter of an object type the case does not know is refused and reported, and fails the
  // load.
  {
    TKyGenericDataModel* model = &case_.ps;
    std::string error;
    EXPECT_FALSE(LoadAuxDataText(kUnknownTypeFilter, model, error, &log_));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
  }
  EXPECT_EQ(Find(TBus::StaticClass(), "Bad"), nullptr);
  EXPECT_TRUE(log_.Has("Nowhere")) << ::testing::PrintToString(log_.lines);
  // The records as the case lists them.
  EXPECT_EQ(case_.ps.GetObjectList(TFilter::StaticClass())->size(), 6U);
  EXPECT_EQ(case_.ps.GetObjectList(TCondition::StaticClass())->size(), 8U);
}

TEST_F(FilterAuxTest, ReadingAFilterAgainReplacesItsConditions) {
  Load(kFilters);
  TFilter* high = Find(TBus::StaticClass(), "High Volt");
  Load(R"(
DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])
{
"BUS" " high volt " "NOR" "YES"
   <SUBDATA Condition>
   BusNomVolt < 100
   </SUBDATA>
}
)");
  EXPECT_EQ(Find(TBus::StaticClass(), "High Volt"), high);
  EXPECT_EQ(KyFilterList().Count(), 6);
  EXPECT_EQ(high->GetLogic(), KyFilterLogicNOR);
  EXPECT_TRUE(high->GetPreFilter());
  ASSERT_EQ(high->ConditionCount(), 1);
  EXPECT_EQ(case_.BusesMeeting(high), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(FilterAuxTest, WrittenFiltersReadBackTheSame) {
  Load(kFilters);
  std::ostringstream out;
  std::string error;
  const auto filters = case_.ps.GetObjectList(TFilter::StaticClass());
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, case_.ps, error, TAuxWriteOptions{},
                                                   *filters, nullptr, TFilter::StaticClass()))
      << error;
  const std::string written = out.str();
  EXPECT_NE(written.find("<SUBDATA Condition>"), std::string::npos) << written;
  EXPECT_NE(written.find("_UseAnotherFilter meets \"<Bus>High Volt\""), std::string::npos)
      << written;
  // Another program state: the same text read into an empty list.
  std::vector<std::unique_ptr<TFilter>> before;
  for (const auto& f : KyFilterList().Filters()) {
    before.push_back(std::make_unique<TFilter>());
    before.back()->Assign(*f);
  }
  KyFilterList().Clear();
  Load(written);
  ASSERT_EQ(KyFilterList().Count(), static_cast<int>(before.size()));
  for (std::size_t i = 0; i < before.size(); ++i) {
    const TFilter* read = KyFilterList().Filter(static_cast<int>(i));
    EXPECT_TRUE(read->IsSameAs(*before[i], true)) << read->GetName();
    EXPECT_EQ(read->GetEnabled(), before[i]->GetEnabled());
  }
}

// A Condition record's values are taken by the fields its header names, in whatever order it
// names them: every order of the fields after the key reads the same condition; and the
// records the program writes read back to the same conditions.
TEST_F(FilterAuxTest, ConditionRecordFieldsAreReadInTheOrderItsHeaderNamesThem) {
  Load(kFilters);
  std::vector<std::pair<std::string, std::string>> fields = {{"ConditionCaseAbs", "NO"},
                                                             {"ConditionType", "between"},
                                                             {"ConditionValue", "100"},
                                                             {"ConditionValue:1", "300"},
                                                             {"VariableName", "BusNomVolt"}};
  int orders = 0;
  do {
    std::string header = "ObjectType, FilterName, ConditionNumber";
    std::string values = "\"Bus\", \"High Volt\", 2";
    for (const auto& [field, value] : fields) {
      header += ", " + field;
      values += ", \"" + value + "\"";
    }
    SCOPED_TRACE(header);
    Load("DATA (Condition, [" + header + "])\n{\n" + values + "\n}\n");
    const TCondition* read = Find(TBus::StaticClass(), "High Volt")->FindConditionByNumber(2);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SubDataLine(' '), "BusNomVolt between 100.00000 300.00000");
    ++orders;
  } while (std::next_permutation(fields.begin(), fields.end()));
  EXPECT_EQ(orders, 120);

  std::ostringstream out;
  std::string error;
  const auto conditions = case_.ps.GetObjectList(TCondition::StaticClass());
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, case_.ps, error, TAuxWriteOptions{}, *conditions, nullptr,
                                                   TCondition::StaticClass()))
      << error;
  std::vector<std::string> before;
  for (const auto& f : KyFilterList().Filters())
    for (int i = 0; i < f->ConditionCount(); ++i) before.push_back(f->GetName() + ": " + f->Condition(i)->SubDataLine(' '));
  for (const auto& f : KyFilterList().Filters())
    while (f->ConditionCount() > 0) ASSERT_TRUE(case_.ps.DeleteObject(f->Condition(0)));
  Load(out.str());
  std::vector<std::string> after;
  for (const auto& f : KyFilterList().Filters())
    for (int i = 0; i < f->ConditionCount(); ++i) after.push_back(f->GetName() + ": " + f->Condition(i)->SubDataLine(' '));
  EXPECT_EQ(after, before) << out.str();
}

TEST_F(FilterAuxTest, FiltersAndConditionsAreDeletedThroughTheCase) {
  Load(kFilters);
  TFilter* high = Find(TBus::StaticClass(), "High Volt");
  TCondition* second = high->FindConditionByNumber(2);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(case_.ps.DeleteObject(second));
  EXPECT_EQ(high->ConditionCount(), 1);
  int heard = 0;
  const int id = KyFilterList().AddDeletionListener([&](const TFilter&) { ++heard; });
  EXPECT_TRUE(case_.ps.DeleteObject(high));
  KyFilterList().RemoveDeletionListener(id);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Find(TBus::StaticClass(), "High Volt"), nullptr);
  // The generator filter that met it now finds no filter of that name: it passes none (not
  // every unit), and says why it cannot be used.
  EXPECT_EQ(GensMeeting(Find(TGen::StaticClass(), "On High")), (std::vector<int>{}));
  EXPECT_NE(Find(TGen::StaticClass(), "On High")->UnusableText().find("the filter \"<Bus>High Volt\""),
            std::string::npos);
  TFilter outside(&TBus::StaticClass(), "Outside");
  EXPECT_FALSE(case_.ps.DeleteObject(&outside));
}

// What a script command that saves objects by a filter argument does: resolve the argument,
// list the objects it selects, write them.
std::vector<std::string> SavedBusNumbers(TFilterCase& filterCase, std::string_view argument,
                                         bool& resolved) {
  std::uint8_t kind = 0;
  TKyObject* filter = nullptr;
  resolved = ParseScriptFilterArgument(&filterCase.ps, TBus::StaticClass(), argument, kind, filter);
  if (!resolved) return {};
  const auto buses = filterCase.ps.GetFilteredObjectList(TBus::StaticClass(), kind, filter);
  std::ostringstream out;
  std::string error;
  TSGFieldList fields;
  fields.AddField(1, 0);
  EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, filterCase.ps, error, TAuxWriteOptions{},
                                                   *buses, &fields, TBus::StaticClass()));
  // The bus numbers between the braces (the writer puts the required fields before them).
  std::vector<std::string> numbers;
  bool inside = false;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    const std::string trimmed = TrimCopy(line);
    if (trimmed == "{") inside = true;
    else if (trimmed == "}") inside = false;
    else if (inside && !trimmed.empty()) numbers.push_back(trimmed.substr(trimmed.rfind(' ') + 1));
  }
  return numbers;
}

TEST_F(FilterAuxTest, ScriptFilterArgumentByNameSavesExactlyTheFilteredObjects) {
  Load(kFilters);
  case_.Bus(2)->SetSelected(true);
  case_.ps.GetAreaByNumber(3)->SetFilterIncluded(false);
  const struct {
    const char* Argument;
    std::vector<std::string> Saved;
  } cases[] = {{"\"Low or South\"", {"2", "3", "4"}},
               {"  high volt ", {"1"}},
               {"", {"1", "2", "3", "4", "5", "6"}},
               {"selected", {"2"}},
               {"\"AREAZONE\"", {"1", "2", "3", "4"}},
               {"<DEVICE>Bus '5'", {"5"}}};
  for (const auto& c : cases) {
    bool resolved = false;
    EXPECT_EQ(SavedBusNumbers(case_, c.Argument, resolved), c.Saved) << c.Argument;
    EXPECT_TRUE(resolved) << c.Argument;
  }
  bool resolved = true;
  SavedBusNumbers(case_, "No Such Filter", resolved);
  EXPECT_FALSE(resolved);
}

}  // namespace filter_aux_test
}  // namespace ky
