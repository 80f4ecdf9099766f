// Filters and conditions field by field (grids, DATA sections, scripts): what each field
// reads, which texts each accepts or refuses, and the edit levels; the field-list engine
// base that finds the key fields of a block.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grids/BasicDataCustom.h"
#include "grids/filters/Filter.h"
#include "grids/FilterTestSupport.h"

namespace ky {
namespace filter_fields_test {

using namespace filter_test_support;

// Asks for width 0 and 5 decimals, which is why numbers read through this helper look like
// "0.90000".
std::string Field(const TKyObject& o, std::uint16_t fieldType, int location = 0) {
  return o.SGGetField(fieldType, location, 0, 5);
}

// Members are built in the order they are declared and destroyed in reverse, so environment_ is
// set up before filter_ exists and outlives it. Keep that order.
class ConditionFieldsTest : public ::testing::Test {
 protected:
  TFilterEnvironment environment_;
  TFilter filter_{&TBus::StaticClass(), "Fields"};
};

TEST_F(ConditionFieldsTest, FieldsReadTheConditionAndItsFilter) {
  // The line reads as variable with its location, operator, two values, the case/abs flag, and
  // then the kind of each value. The second value is therefore the field BusNomVolt, not a text.
  TCondition* c = AddLine(filter_, "BusPUVolt:1 between 0.9 BusNomVolt 1 Constant Field");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Field(*c, KyFieldObjectType), "Bus");
  EXPECT_EQ(Field(*c, KyFieldFilterName), "Fields");
  EXPECT_EQ(Field(*c, KyFieldConditionNumber), "1");
  EXPECT_EQ(Field(*c, KyFieldVariableName), "BusPUVolt:1");
  EXPECT_EQ(Field(*c, KyFieldConditionType), "between");
  EXPECT_EQ(Field(*c, KyFieldConditionCaseAbs), "YES");
  EXPECT_EQ(Field(*c, KyFieldConditionValue, 0), "0.90000");
  // A value of kind Field is shown with its kind as a prefix, while the constant in the first
  // place has none.
  EXPECT_EQ(Field(*c, KyFieldConditionValue, 1), "<Field>BusNomVolt");
  // The last two arguments are width and decimals; the text is not padded to the width of 8.
  EXPECT_EQ(c->SGGetField(KyFieldConditionValue, 0, 8, 2), "0.90");
  TCondition* other = AddLine(filter_, "_UseAnotherFilter notmeets \"High Volt\"");
  EXPECT_EQ(Field(*other, KyFieldVariableName), "_UseAnotherFilter");
  EXPECT_EQ(Field(*other, KyFieldConditionValue, 0), "High Volt");
  // The operator notmeets takes one value, so the second place reads as empty.
  EXPECT_EQ(Field(*other, KyFieldConditionValue, 1), "");
  // NO carries a trailing space, which gives it the same length as YES; comparisons with the plain
  // word would fail.
  EXPECT_EQ(Field(*other, KyFieldConditionCaseAbs), "NO ");
  // Edit levels: the keys not at all, the test at the key level.
  EXPECT_EQ(c->EnterAuthorityLevel(KyFieldObjectType, 0), KyAuthorityNever);
  EXPECT_EQ(c->EnterAuthorityLevel(KyFieldConditionNumber, 0), KyAuthorityNever);
  EXPECT_EQ(c->EnterAuthorityLevel(KyFieldConditionValue, 1), KyAuthorityKeyField);
}

TEST_F(ConditionFieldsTest, WritesAcceptOnlyKnownNamesAndOperatorsTheFieldTakes) {
  TCondition* c = AddLine(filter_, "BusPUVolt > 1");
  ASSERT_NE(c, nullptr);
  // Operators by the field's value kind.
  const struct {
    const char* Variable;
    const char* Operator;
    bool Accepted;
  } cases[] = {{"BusPUVolt", "contains", false},   {"BusPUVolt", "inrange", false},
               {"BusPUVolt", "notisblank", true},  {"BusPUVolt", " BETWEEN ", true},
               {"BusPUVolt", "meets", false},      {"BusNum", "notinrange", true},
               {"BusName", "startswith", true},    {"BusName", "inrange", false},
               {"BusName", "ascending", false},    {"_UseAnotherFilter", "meets", true},
               {"_UseAnotherFilter", "=", false},  {"BusName", "unknown", false}};
  for (const auto& k : cases) {
    // The variable has to be set first, because the operator is judged against it.
    ASSERT_TRUE(c->PutData(KyFieldVariableName, k.Variable)) << k.Variable;
    // A known operator is put back before each row, so that a refused text can be seen to leave it
    // unchanged.
    c->SetOperator(KyOpIsBlank);
    EXPECT_EQ(c->PutData(KyFieldConditionType, k.Operator), k.Accepted)
        << k.Variable << " " << k.Operator;
    if (!k.Accepted) {
      EXPECT_EQ(c->GetOperator(), KyOpIsBlank);
    }
  }
  EXPECT_FALSE(c->PutData(KyFieldVariableName, "NoSuchField"));
  // The number after the colon becomes the location, and choosing an ordinary field means the
  // condition does not refer to another filter.
  EXPECT_TRUE(c->PutData(KyFieldVariableName, "BusPUVolt:2"));
  EXPECT_EQ(c->GetLocation(), 2);
  EXPECT_FALSE(c->UsesAnotherFilter());
  // Keys are not written.
  EXPECT_FALSE(c->PutData(KyFieldFilterName, "Renamed"));
  EXPECT_FALSE(c->PutData(KyFieldConditionNumber, "9"));
  // The flag: Y or 1 sets it, anything else clears it, an empty text keeps it.
  for (const auto& [text, flag] : std::vector<std::pair<const char*, bool>>{
           {" yes", true}, {"", true}, {"No", false}, {"1", true}, {"x", false}}) {
    EXPECT_TRUE(c->PutData(KyFieldConditionCaseAbs, text));
    EXPECT_EQ(c->GetAbsOrCase(), flag) << text;
  }
}

TEST_F(ConditionFieldsTest, ValuesFromTextTakeTheirKindAndConvertConstantsOfNumericFields) {
  TCondition* c = AddLine(filter_, "BusPUVolt between 0 0");
  ASSERT_NE(c, nullptr);
  // The prefix is recognised in any case and with blanks around it. It sets the kind, and only the
  // bare field name is stored.
  ASSERT_TRUE(c->PutData(KyFieldConditionValue, " <FIELD> BusNomVolt ", 0));
  EXPECT_EQ(c->GetValueKind(0), KyValueKindField);
  EXPECT_EQ(c->GetText(0), "BusNomVolt");
  ASSERT_TRUE(c->PutData(KyFieldConditionValue, "1.05", 1));
  EXPECT_EQ(c->GetValueKind(1), KyValueKindConstant);
  EXPECT_EQ(c->GetSingle(1), 1.05F);
  // For a numeric field the constant is held as a number, and the field name that stood in the
  // text before must not linger.
  EXPECT_EQ(c->GetText(1), "");
  // A constant of a number field that is no number is refused, and the value stays.
  EXPECT_FALSE(c->PutData(KyFieldConditionValue, "not a number", 1));
  EXPECT_EQ(c->GetSingle(1), 1.05F);
  ASSERT_TRUE(c->PutData(KyFieldConditionValue, "<Expression>Limit", 1));
  EXPECT_EQ(Field(*c, KyFieldConditionValue, 1), "<Expression>Limit");
  // One value only for a one-value operator.
  c->SetOperator(KyOpEqual);
  // Writing the second value is accepted although the operator = uses one value, but it reads back
  // as empty. Location 2 is refused outright, since a condition has places 0 and 1 only.
  ASSERT_TRUE(c->PutData(KyFieldConditionValue, "3", 1));
  EXPECT_EQ(Field(*c, KyFieldConditionValue, 1), "");
  EXPECT_FALSE(c->PutData(KyFieldConditionValue, "3", 2));
  // Integer fields keep the integer nearest the single; range texts stay texts.
  TCondition* n = AddLine(filter_, "BusNum = 0");
  ASSERT_TRUE(n->PutData(KyFieldConditionValue, "2.5"));
  // 2.5 lies midway between 2 and 3 and comes out as 2, so this half is not rounded up.
  EXPECT_EQ(n->GetInteger(0), 2);
  n->SetOperator(KyOpInRange);
  ASSERT_TRUE(n->PutData(KyFieldConditionValue, "<Field>1-3"));
  // With a range operator the prefix is not interpreted: the whole text is kept, and the kind
  // remains Constant.
  EXPECT_EQ(n->GetText(0), "<Field>1-3");
  EXPECT_EQ(n->GetValueKind(0), KyValueKindConstant);
}

TEST_F(ConditionFieldsTest, UnresolvedFieldsAreDescribedForTheClass) {
  // Both names are bus fields here. The next line has a variable that is no bus field, and the
  // third also compares with a name that is no field at all. AddLine accepts all three; the names
  // are checked only when the description is asked for.
  const TCondition* good = AddLine(filter_, "BusKVVolt > BusNomVolt 0 Field");
  const TCondition* bad = AddLine(filter_, "GenMW > 5");
  const TCondition* both = AddLine(filter_, "GenMW > NoSuch 0 Field");
  ASSERT_TRUE(good && bad && both);
  EXPECT_EQ(good->DescribeUnresolvedFields(TBus::StaticClass(), nullptr), "");
  EXPECT_EQ(bad->DescribeUnresolvedFields(TBus::StaticClass(), nullptr),
            "The field \"GenMW\" cannot be resolved for object type Bus");
  // A value of kind Field is checked as well as the variable. Two failures give the plural
  // wording, with the variable named first.
  EXPECT_EQ(both->DescribeUnresolvedFields(TBus::StaticClass(), nullptr),
            "The fields \"GenMW\", \"NoSuch\" cannot be resolved for object type Bus");
  // The class passed in decides, not the class of the owning filter: the filter is for buses, yet
  // GenMW resolves against the generator class.
  EXPECT_EQ(bad->DescribeUnresolvedFields(TGen::StaticClass(), nullptr), "");
}

TEST(FilterFields, FieldsReadAndWriteTheFilterByTheirRules) {
  TFilterEnvironment environment;
  TFilter filter(&TBus::StaticClass(), "  Padded  ");
  EXPECT_EQ(filter.GetName(), "Padded");
  EXPECT_EQ(Field(filter, KyFieldObjectType), "Bus");
  EXPECT_EQ(Field(filter, KyFieldFilterLogic), "AND");
  EXPECT_EQ(Field(filter, KyFieldFilterPre), "NO ");
  EXPECT_EQ(Field(filter, KyFieldEnabled), "YES");
  // One filter goes through all the rows, so each result may depend on the row before. "N" leaves
  // OR in place, and "x" and the empty text leave NAND, while "Always" is enough to select AND.
  const struct {
    const char* Text;
    std::uint8_t Logic;
  } logic[] = {{"or", KyFilterLogicOR},     {"N", KyFilterLogicOR},    {"NOR", KyFilterLogicNOR},
               {"nothing", KyFilterLogicNOR}, {" nand ", KyFilterLogicNAND}, {"x", KyFilterLogicNAND},
               {"", KyFilterLogicNAND},     {"Always", KyFilterLogicAND}};
  for (const auto& l : logic) {
    filter.PutData(KyFieldFilterLogic, l.Text);
    EXPECT_EQ(filter.GetLogic(), l.Logic) << l.Text;
  }
  // An unknown logic text is reported as refused, in addition to leaving the logic as it was.
  EXPECT_FALSE(filter.PutData(KyFieldFilterLogic, "x"));
  EXPECT_TRUE(filter.PutData(KyFieldFilterPre, "yes"));
  EXPECT_TRUE(filter.GetPreFilter());
  // A blank text counts as accepted but keeps the flag that was set just before.
  EXPECT_TRUE(filter.PutData(KyFieldFilterPre, " "));
  EXPECT_TRUE(filter.GetPreFilter());
  EXPECT_TRUE(filter.PutData(KyFieldEnabled, "No"));
  EXPECT_FALSE(filter.GetEnabled());
  EXPECT_TRUE(filter.PutData(KyFieldFilterName, " Renamed "));
  EXPECT_EQ(filter.GetName(), "Renamed");
  // The object type cannot be changed to another class, yet an empty text for it is not treated as
  // an error.
  EXPECT_FALSE(filter.PutData(KyFieldObjectType, "Gen"));
  EXPECT_TRUE(filter.PutData(KyFieldObjectType, ""));
  EXPECT_EQ(filter.EnterAuthorityLevel(KyFieldEnabled, 0), KyAuthorityEditable);
  EXPECT_EQ(filter.EnterAuthorityLevel(KyFieldFilterLogic, 0), KyAuthorityKeyField);
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  // Enabled was set to No above, so the toggle has to turn it on again.
  EXPECT_TRUE(filter.Toggle(KyFieldEnabled, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(filter.GetEnabled());
  EXPECT_EQ(filter.objectName(), "Filter");
  EXPECT_EQ(filter.Class().objectNamePretty(), u"Filter");
  EXPECT_EQ(filter.Class().objectPathPretty(), u"Case Information");
}

TEST(FilterFields, CopiesAndComparisonsFollowTheConditionsInOrder) {
  TFilterEnvironment environment;
  TFilter source(&TBus::StaticClass(), "Source", KyFilterLogicNOR);
  source.SetPreFilter(true);
  source.SetEnabled(false);
  AddLine(source, "BusPUVolt between 0.9 1.1");
  AddLine(source, "BusName startswith N 1");
  // The copy starts without class or name; Assign has to bring over both along with the logic,
  // flags and conditions.
  TFilter copy;
  copy.Assign(source);
  EXPECT_TRUE(copy.IsSameAs(source, true));
  EXPECT_FALSE(copy.GetEnabled());
  ASSERT_EQ(copy.ConditionCount(), 2);
  EXPECT_EQ(copy.Condition(1)->GetNumber(), 2);
  // The copied conditions belong to the copy; pointing back at source would tie them to another
  // filter's lifetime.
  EXPECT_EQ(copy.Condition(1)->OwnerFilter(), &copy);
  // Enabled now differs between the two filters and they still compare as the same, even though
  // Assign does copy that flag.
  copy.SetEnabled(true);
  EXPECT_TRUE(copy.IsSameAs(source, true));
  // The second argument of IsSameAs says whether the pre-filter flag takes part in the comparison.
  copy.SetPreFilter(false);
  EXPECT_FALSE(copy.IsSameAs(source, true));
  EXPECT_TRUE(copy.IsSameAs(source, false));
  // Changing the upper bound from 1.1 to 1.2 is a difference in a condition, which counts in
  // either mode.
  copy.Condition(0)->SetValueFromText(1, "1.2");
  EXPECT_FALSE(copy.IsSameAs(source, false));
  // Clear drops the conditions and sets the logic from NOR back to AND, but the filter keeps its
  // name.
  copy.Clear();
  EXPECT_EQ(copy.ConditionCount(), 0);
  EXPECT_EQ(copy.GetLogic(), KyFilterLogicAND);
  EXPECT_EQ(copy.GetName(), "Source");
}

TEST(BasicDataCustom, FindsTheObjectTypeAndTheKeyFieldsOfABlock) {
  TFilterEnvironment environment;
  TFilterCase filterCase;
  TBasicDataCustom engine(&filterCase.ps);
  EXPECT_TRUE(engine.Running());
  // An unknown type name stops the engine, and a later valid name starts it again; blanks and case
  // in the name are ignored.
  EXPECT_EQ(engine.SetObjectTypeName("NoSuchType"), nullptr);
  EXPECT_FALSE(engine.Running());
  EXPECT_EQ(engine.SetObjectTypeName(" gen "), &TGen::StaticClass());
  EXPECT_TRUE(engine.Running());
  // No field list yet: nothing to resolve, nothing changed.
  EXPECT_FALSE(engine.ResolveKeyFields());
  EXPECT_EQ(engine.KeyFieldCount(), 0);
  // The order is deliberately not the key order: GenMW is at position 0, GenID at 1 and BusNum at
  // 2.
  auto fields = std::make_unique<TSGFieldList>();
  fields->AddField(93, 0);  // GenMW
  fields->AddField(91, 0);  // GenID
  fields->AddField(1, 0);   // BusNum
  // The engine takes ownership of the list, so fields is null from here on.
  engine.SetFieldList(std::move(fields));
  ASSERT_TRUE(engine.ResolveKeyFields());
  EXPECT_EQ(engine.KeyKind(), 0);
  // Positions are given in key order, bus number and then ID, and count from 0 in the field list,
  // hence 2, 1.
  EXPECT_EQ(engine.KeyFieldPositions(), (std::vector<std::uint16_t>{2, 1}));
  auto labelled = std::make_unique<TSGFieldList>();
  labelled->AddField(93, 0);
  labelled->AddField(867, 0);  // Label
  engine.SetFieldList(std::move(labelled));
  ASSERT_TRUE(engine.ResolveKeyFields());
  // Without the bus number and ID the label alone identifies the generator; the kind changes to 2
  // and the single position is 1.
  EXPECT_EQ(engine.KeyKind(), 2);
  EXPECT_EQ(engine.KeyFieldPositions(), (std::vector<std::uint16_t>{1}));
  auto keyless = std::make_unique<TSGFieldList>();
  keyless->AddField(93, 0);
  engine.SetFieldList(std::move(keyless));
  // GenMW identifies nothing, so the resolve fails although a field list is present.
  EXPECT_FALSE(engine.ResolveKeyFields());
}

}  // namespace filter_fields_test
}  // namespace ky
