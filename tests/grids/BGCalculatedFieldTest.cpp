#include <gtest/gtest.h>

#include <sstream>

#include "foundation/KyStream.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/ExpressionTestCase.h"
#include "grids/filters/Filter.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"

namespace ky {
namespace bg_calculated_field_test {

using expression_test_case::ExpressionCaseTest;
using expression_test_case::TBytes;

class BGCalculatedFieldTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    // Bus 4 joins area 1; buses 1 and 2 get custom values, bus 4 none.
    Load("DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n4 \"Four\" 138 1 1\n}\n");
    Bus(1)->PutData(KyFieldTypeCustomSingle, "1.0", 0);
    Bus(2)->PutData(KyFieldTypeCustomSingle, "1.02", 0);
  }

  TBGCalculatedFieldList& Fields() { return *KyProgramCalculatedFields(); }
  TArea& Area(int number) { return *ps_->GetAreaByNumber(number); }

  // A field over the buses by auxiliary data: name, field, operation, blank rule.
  TBGCalculatedField& Define(const std::string& name, const std::string& field, const std::string& operation,
                             const std::string& blanks = "As Zeros", const std::string& type = "Bus") {
    Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation "
         "BGCalcFieldBlankEntries FilterLogic FilterPre])\n{\n\"" +
         name + "\" \"" + type + "\" \"" + field + "\" \"" + operation + "\" \"" + blanks + "\" \"AND\" \"NO\"\n}\n");
    TBGCalculatedField* f = Fields().FindByName(name);
    EXPECT_TRUE(f) << name;
    return *f;
  }
};

TEST_F(BGCalculatedFieldTest, AggregatesFollowTheBlankRule) {
  struct Case {
    const char* Operation;
    const char* Blanks;
    const char* Expected;
  };
  const Case cases[] = {
      {"Average", "As Zeros", "0.6733"}, {"Average", "Ignore", "1.0100"}, {"Count", "As Zeros", "3"},
      {"Count", "Ignore", "3"},          {"Minimum", "As Zeros", "0.0000"}, {"Minimum", "Ignore", "1.0000"},
      {"Maximum", "Ignore", "1.0200"},   {"Sum", "As Zeros", "2.0200"},   {"Variance", "Ignore", "0.0001"},
      {"StdDev", "Ignore", "0.0100"},    {"Median", "As Zeros", "1.0000"},
  };
  for (const Case& c : cases) {
    TBGCalculatedField& f = Define("Volt", "CustomSingle", c.Operation, c.Blanks);
    EXPECT_EQ(TrimCopy(f.FormatValue(Area(1), 10, 4)), c.Expected) << c.Operation << " " << c.Blanks;
  }
  // Median of an even count is the mean of the middle two.
  Bus(3)->PutData(KyFieldTypeCustomSingle, "10", 0);
  Bus(4)->PutData(KyFieldTypeCustomSingle, "3", 0);
  Bus(1)->PutData(KyFieldTypeCustomSingle, "1", 0);
  Bus(2)->PutData(KyFieldTypeCustomSingle, "2", 0);
  TBGCalculatedField& median = Define("Median", "CustomSingle", "Median", "Ignore");
  EXPECT_EQ(TrimCopy(median.FormatValue(*Bus(1), 10, 4)), "2.5000");  // on a bus: every bus
}

TEST_F(BGCalculatedFieldTest, IntegerSumsShowNoDecimals) {
  TBGCalculatedField& sum = Define("Numbers", "BusNum", "Sum");
  EXPECT_EQ(TrimCopy(sum.FormatValue(Area(1), 10, 4)), "7");
  double value = 0;
  ASSERT_TRUE(sum.ValueOf(Area(1), value));
  EXPECT_EQ(value, 7);
  TBGCalculatedField& average = Define("Numbers", "BusNum", "Average");
  EXPECT_EQ(TrimCopy(average.FormatValue(Area(1), 10, 4)), "2.3333");
  // As the group's field 1436.
  EXPECT_EQ(TrimCopy(Area(1).SGGetField(KyFieldTypeBGCalcField, 0, 10, 2)), "2.33");
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(Area(1).SGGetValue(KyFieldTypeBGCalcField, 0, 0, valid)), 7.0 / 3, 1e-12);
  EXPECT_TRUE(valid);
}

TEST_F(BGCalculatedFieldTest, InvalidWithoutANumericFieldOrElements) {
  EXPECT_EQ(Define("Text", "BusName", "Sum").FormatValue(Area(1), 10, 4), "");
  EXPECT_EQ(Define("None", "", "Sum").FormatValue(Area(1), 10, 4), "");
  Load("DATA (Area, [AreaNum AreaName])\n{\n9 \"Empty\"\n}\n");
  EXPECT_EQ(Define("Volt", "BusPUVolt", "Average").FormatValue(Area(9), 10, 4), "");
  EXPECT_EQ(TrimCopy(Define("Volt", "BusPUVolt", "Count").FormatValue(Area(9), 10, 4)), "0");
}

TEST_F(BGCalculatedFieldTest, TheFilterSelectsTheElementsWhenItIsUsed) {
  Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation FilterLogic FilterPre "
       "FilterName])\n{\n\"High\" \"Bus\" \"BusPUVolt\" \"Count\" \"AND\" \"NO\" \"YES\"\n"
       "   <SUBDATA Condition>\n   BusPUVolt > 1.01\n   </SUBDATA>\n}\n");
  TBGCalculatedField& f = *Fields().FindByName("high");
  EXPECT_EQ(TrimCopy(f.FormatValue(Area(1), 10, 4)), "1");
  EXPECT_EQ(TrimCopy(f.FormatValue(*Bus(3), 10, 4)), "1");  // a bus: all buses of the case
  f.SetUseFilter(false);
  EXPECT_EQ(TrimCopy(f.FormatValue(Area(1), 10, 4)), "3");
  // The record answers the filter's fields.
  EXPECT_EQ(TrimCopy(f.SGGetField(660, 0, 0, 0)), "AND");
  EXPECT_EQ(TrimCopy(f.SGGetField(KyFieldTypeFilterName, 0, 0, 0)), "NO");
  EXPECT_EQ(TrimCopy(f.SGGetField(KyFieldTypeObjectType, 1, 0, 0)), "Bus");
}

TEST_F(BGCalculatedFieldTest, GeneratorsAggregateOverEveryGeneratorOnAGenerator) {
  Load("DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble "
       "GenVoltSet GenMVRMin GenMVRMax])\n{\n3 \"1\" \"Closed\" 30 0 \"YES\" 0 100 \"YES\" 1 -50 50\n}\n");
  TBGCalculatedField& f = Define("MW", "GenMW", "Sum", "As Zeros", "Gen");
  const auto gens = ps_->GetObjectList(TGen::StaticClass());
  ASSERT_EQ(gens->size(), 2u);
  EXPECT_EQ(TrimCopy(f.FormatValue(*gens->front(), 10, 1)), "80.0");
  EXPECT_EQ(TrimCopy(f.FormatValue(Area(1), 10, 1)), "50.0");
  EXPECT_EQ(TrimCopy(f.FormatValue(Area(2), 10, 1)), "30.0");
}

TEST_F(BGCalculatedFieldTest, AuxiliaryFilesCarryTheFieldsAndTheirConditions) {
  Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation BGCalcFieldUseAbsolute "
       "BGCalcFieldBlankEntries FilterLogic FilterPre])\n{\n"
       "\"Low\" \"Bus\" \"BusPUVolt\" \"min\" \"YES\" \"Ignore\" \"OR\" \"NO\"\n"
       "   <SUBDATA Condition>\n   BusNomVolt > 200\n   BusNum = 1\n   </SUBDATA>\n}\n");
  std::ostringstream out;
  std::string error;
  const auto records = ps_->GetObjectList(TBGCalculatedField::StaticClass());
  ASSERT_TRUE(records && records->size() == 1);
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, *ps_, error, {}, *records, nullptr,
                                                   TBGCalculatedField::StaticClass()))
      << error;
  Fields().Clear();
  ASSERT_TRUE(Load(out.str()));
  TBGCalculatedField& f = *Fields().FindByName("Low");
  EXPECT_EQ(f.Operation(), TBGCalcOperation::Minimum);
  EXPECT_TRUE(f.UseAbsolute());
  EXPECT_EQ(f.BlankEntries(), KyBlankEntriesIgnore);
  EXPECT_EQ(f.Filter().ConditionCount(), 2);
  EXPECT_EQ(f.Filter().GetLogic(), KyFilterLogicOR);
  EXPECT_EQ(TrimCopy(f.FormatValue(Area(1), 10, 2)), "1.00");  // bus 1
  EXPECT_EQ(TrimCopy(f.FormatValue(Area(2), 10, 2)), "0.98");  // bus 3
  ASSERT_TRUE(ps_->DeleteObject(&f));
  EXPECT_EQ(Fields().Count(), 0);
}

TEST_F(BGCalculatedFieldTest, CaseFileRecordsByVersion) {
  TBGCalculatedField& f = Define("Volt", "BusPUVolt", "Count");
  f.SetUseFilter(false);
  Define("Sum", "BusPUVolt", "Sum", "Ignore");
  auto record = [&](const TBGCalculatedField& field, int version, std::uint8_t operation, std::uint8_t blanks,
                    bool useFilter) {
    TBytes b;
    b.Text16(field.Name());
    if (version >= KyVersionCalcFieldElementType) b.Text16("Bus");
    b.I16(3).I32(0).Byte(0).Byte(operation).Byte(blanks);
    if (version >= KyVersionCalcFieldUseFilter) b.Byte(useFilter ? 1 : 0);
    TKyMemoryStream filter;
    field.Filter().SaveToStream(filter, version);
    b.Data.insert(b.Data.end(), filter.Bytes().begin(), filter.Bytes().end());
    return b.Data;
  };
  for (const int version : {115, 116, 124, 125, 194, 195, 198, 199}) {
    TBytes expected;
    const bool withCount = version >= KyVersionCalcFieldCount;
    expected.I32(withCount ? 2 : 1);
    if (withCount) {
      const auto r = record(f, version, 7, 0, false);
      expected.Data.insert(expected.Data.end(), r.begin(), r.end());
    }
    const auto r = record(*Fields().FindByName("Sum"), version, 2, 1, true);
    expected.Data.insert(expected.Data.end(), r.begin(), r.end());
    TKyMemoryStream out;
    WriteCalculatedFieldBlock(out, version);
    EXPECT_EQ(out.Bytes(), expected.Data) << version;

    TBGCalculatedFieldList back;
    TKyMemoryStream in(expected.Data);
    std::string error;
    ASSERT_TRUE(back.LoadFromStream(*ps_, in, version, &error)) << version << ": " << error;
    ASSERT_EQ(back.Count(), withCount ? 2 : 1);
    const TBGCalculatedField& sum = *back.FindByName("Sum");
    EXPECT_EQ(sum.Operation(), TBGCalcOperation::Sum);
    EXPECT_EQ(sum.BlankEntries(), KyBlankEntriesIgnore);
    EXPECT_TRUE(sum.UseFilter());
    // Before the element type was stored, a field aggregates the first linkable type.
    EXPECT_EQ(sum.ElementClass(), version < KyVersionCalcFieldElementType ? KyLinkableObjectClasses(*ps_).front()
                                                                          : &TBus::StaticClass());
    if (withCount) {
      EXPECT_EQ(back.FindByName("Volt")->UseFilter(), version < KyVersionCalcFieldUseFilter);
    }
    EXPECT_EQ(in.Remaining(), 0);
  }
  // Damaged blocks are refused.
  for (const auto& bytes : {TBytes().I32(1000000).Data, TBytes().I32(1).Text16("X").Text16("Bus").I16(3).Data,
                            TBytes().I32(1).Text16("X").Text16("Bus").I16(3).I32(0).Byte(0).Byte(9).Byte(0).Byte(1).Data}) {
    TBGCalculatedFieldList back;
    TKyMemoryStream in(bytes);
    std::string error;
    EXPECT_FALSE(back.LoadFromStream(*ps_, in, 200, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(BGCalculatedFieldTest, LoadSumsPerAreaMatchTheLoadRecords) {
  Load("DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR])\n{\n"
       "1 \"1\" \"Closed\" 10.5 1\n2 \"1\" \"Closed\" 20.25 2\n3 \"1\" \"Closed\" 7 3\n4 \"1\" \"Closed\" 1 0\n"
       "4 \"2\" \"Closed\" 2 0\n}\n");
  TBGCalculatedField& f = Define("Load", "LoadSMW", "Sum", "As Zeros", "Load");
  EXPECT_NEAR(std::stod(f.FormatValue(Area(1), 12, 6)), 10.5 + 20.25 + 1 + 2, 1e-9);
  EXPECT_NEAR(std::stod(f.FormatValue(Area(2), 12, 6)), 7.0, 1e-9);
}

}  // namespace bg_calculated_field_test
}  // namespace ky
