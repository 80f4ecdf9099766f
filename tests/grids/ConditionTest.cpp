// Conditions tested against hand results: every operator on real, integer, string and
// real-list fields with a value, a blank and a text that is no number; values that name
// another field or a model expression; the operator words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/FilterTestSupport.h"

namespace ky {
namespace condition_test {

using namespace filter_test_support;

// Builds conditions from text lines, gives a probe object field values and compares the outcome
// with results worked out by hand. For a table row the parameterized fixture makes a new filter
// and probe, so rows share no state and may run in any order. The value kind tests keep one filter
// and one probe through a test body and ask the same condition again after changing the probe, so
// there the order of the Set calls matters. The remaining tests call the operator word lookup and
// the filter's numbering directly.
struct TCase {
  // Field name, operator, value or values, then an optional 0 or 1. With 1 a string comparison
  // keeps case, and a number is compared without its sign: -1.2 meets "> 1.1 1" but not "> 1.1".
  const char* Line;
  // Must be the field that Line names, because the two are given separately and nothing here
  // checks that they agree: BusPUVolt goes with kReal, BusNum with kInteger, BusName with kString,
  // BGNominalkvRange with kList.
  std::uint16_t Field;
  // An empty text makes the field blank; the real-list rows leave it empty and put their values in
  // List.
  const char* Text;
  std::vector<double> List;
  bool Met;
};

// gtest prints a parameter through this operator when a row fails; without it the message would
// show the raw bytes of the struct. List is left out, so a real-list row reads: on "".
std::ostream& operator<<(std::ostream& os, const TCase& c) {
  return os << "\"" << c.Line << "\" on \"" << c.Text << "\"";
}

class ConditionOperatorTest : public ::testing::TestWithParam<TCase> {
 protected:
  // A member, not a local of the body, so it exists before the filter is built and is still there
  // when the filter goes.
  TFilterEnvironment environment_;
};

// The rows of the four suites below pass through this one body, so a new operator case needs a
// table row and no code.
TEST_P(ConditionOperatorTest, MeetsAsComputedByHand) {
  const TCase& c = GetParam();
  TFilter filter(&TProbe::StaticClass(), "probe");
  const TCondition* condition = AddLine(filter, c.Line);
  // Ends the row here when the line gave no condition, as the call below goes through the pointer.
  ASSERT_NE(condition, nullptr);
  TProbe probe;
  probe.Set(c.Field, c.Text);
  // Assigned in scalar rows too, where it is empty; their condition names another field, so it has
  // no part in the outcome.
  probe.list = c.List;
  EXPECT_EQ(condition->MeetsCriteria(probe, true), c.Met);
}

// Reals: 1.0 lies between 1.1 and 0.9 (the bounds are swapped); the value a field holds is
// compared with the number written (1.05 equals 1.05, though the condition keeps the single
// nearest it), and a field kept as a single (1.0499999523162842) equals it too; a blank counts
// as 0 and is blank; a text that is no number meets no comparison.
INSTANTIATE_TEST_SUITE_P(
    Real, ConditionOperatorTest,
    ::testing::Values(TCase{"BusPUVolt between 1.1 0.9", kReal, "1.0", {}, true},
                      TCase{"BusPUVolt notbetween 1.1 0.9", kReal, "1.0", {}, false},
                      TCase{"BusPUVolt between 0.9 1.1", kReal, "1.2", {}, false},
                      TCase{"BusPUVolt notbetween 0.9 1.1", kReal, "1.2", {}, true},
                      TCase{"BusPUVolt = 1.05", kReal, "1.05", {}, true},
                      TCase{"BusPUVolt > 1.05", kReal, "1.05", {}, false},
                      TCase{"BusPUVolt < 1.05", kReal, "1.05", {}, false},
                      TCase{"BusPUVolt = 1.05", kReal, "1.0499999523162842", {}, true},
                      TCase{"BusPUVolt < 1.05", kReal, "1.0499999523162842", {}, false},
                      TCase{"BusPUVolt < 1.05", kReal, "1.0499999999", {}, true},
                      TCase{"BusPUVolt between 0.97 1.05", kReal, "0.97", {}, true},
                      TCase{"BusPUVolt between 0.97 1.05", kReal, "1.05", {}, true},
                      TCase{"BusPUVolt notbetween 1.05 0.97", kReal, "1.05", {}, false},
                      TCase{"BusPUVolt >= 1", kReal, "1.0", {}, true},
                      TCase{"BusPUVolt <= 1", kReal, "1.0", {}, true},
                      TCase{"BusPUVolt < 1", kReal, "1.0", {}, false},
                      TCase{"BusPUVolt <> 1", kReal, "1.0", {}, false},
                      TCase{"BusPUVolt = 0", kReal, "", {}, true},
                      TCase{"BusPUVolt < 1", kReal, "", {}, true},
                      TCase{"BusPUVolt isblank", kReal, "", {}, true},
                      TCase{"BusPUVolt notisblank", kReal, "", {}, false},
                      TCase{"BusPUVolt = 0", kReal, "abc", {}, false},
                      TCase{"BusPUVolt <> 0", kReal, "abc", {}, false},
                      TCase{"BusPUVolt isblank", kReal, "abc", {}, false},
                      TCase{"BusPUVolt > 1.1 1", kReal, "-1.2", {}, true},
                      TCase{"BusPUVolt > 1.1", kReal, "-1.2", {}, false},
                      TCase{"BusPUVolt contains 7", kReal, "1.0", {}, true}));

// Integers: 7 lies in 1-5,7; an empty range list and a blank field meet neither range
// operator; 2.5 rounds to 2 and 3.5 to 4 (halves to even).
INSTANTIATE_TEST_SUITE_P(
    Integer, ConditionOperatorTest,
    ::testing::Values(TCase{"BusNum inrange 1-5,7", kInteger, "7", {}, true},
                      TCase{"BusNum notinrange 1-5,7", kInteger, "7", {}, false},
                      TCase{"BusNum inrange 1-5,7", kInteger, "6", {}, false},
                      TCase{"BusNum notinrange 1-5,7", kInteger, "6", {}, true},
                      TCase{"BusNum inrange \"\"", kInteger, "7", {}, false},
                      TCase{"BusNum notinrange \"\"", kInteger, "7", {}, false},
                      TCase{"BusNum inrange 1-5,7", kInteger, "", {}, false},
                      TCase{"BusNum notinrange 1-5,7", kInteger, "", {}, false},
                      TCase{"BusNum inrange 1-9", kInteger, "abc", {}, false},
                      TCase{"BusNum = 2", kInteger, "2.5", {}, true},
                      TCase{"BusNum = 3", kInteger, "2.5", {}, false},
                      TCase{"BusNum = 4", kInteger, "3.5", {}, true},
                      TCase{"BusNum inrange 2", kInteger, "2.5", {}, true},
                      TCase{"BusNum = 7.4", kInteger, "7", {}, true},
                      TCase{"BusNum = 3 1", kInteger, "-3", {}, true},
                      TCase{"BusNum = 0", kInteger, "", {}, true},
                      TCase{"BusNum = 0", kInteger, "x", {}, false}));

// Strings: upper-cased without the case flag (ASCII letters only); between B and A is
// never met; an empty value is never contained; range operators always meet a string.
INSTANTIATE_TEST_SUITE_P(
    String, ConditionOperatorTest,
    ::testing::Values(TCase{"BusName = ABC", kString, "abc", {}, true},
                      TCase{"BusName = abc", kString, "ABC", {}, true},
                      TCase{"BusName = abc 1", kString, "ABC", {}, false},
                      TCase{"BusName = abc 1", kString, "abc", {}, true},
                      TCase{"BusName = \xC3\x84" "BC", kString, "\xC3\xA4" "bc", {}, false},
                      TCase{"BusName between B A", kString, "B", {}, false},
                      TCase{"BusName between B A", kString, "A", {}, false},
                      TCase{"BusName between B A", kString, "AB", {}, false},
                      TCase{"BusName notbetween B A", kString, "B", {}, true},
                      TCase{"BusName between A C", kString, "b", {}, true},
                      TCase{"BusName > L", kString, "M", {}, true},
                      TCase{"BusName <= M", kString, "m", {}, true},
                      TCase{"BusName >= N", kString, "M", {}, false},
                      TCase{"BusName < N", kString, "M", {}, true},
                      TCase{"BusName <> M", kString, "M", {}, false},
                      TCase{"BusName contains TWO", kString, "North Two", {}, true},
                      TCase{"BusName contains \"\"", kString, "North Two", {}, false},
                      TCase{"BusName notcontains \"\"", kString, "North Two", {}, true},
                      TCase{"BusName startswith NOR", kString, "North Two", {}, true},
                      TCase{"BusName notstartswith NOR", kString, "North Two", {}, false},
                      TCase{"BusName startswith LONGER", kString, "LONG", {}, false},
                      TCase{"BusName = padded", kString, "  padded  ", {}, true},
                      TCase{"BusName = \" abc\"", kString, "abc", {}, false},
                      TCase{"BusName inrange 1-5", kString, "abc", {}, true},
                      TCase{"BusName isblank", kString, "", {}, true},
                      TCase{"BusName notisblank", kString, "x", {}, true}));

// Real lists: any value decides, so {115, 230} meets both = 230 and <> 230; no values meet
// no comparison.
INSTANTIATE_TEST_SUITE_P(
    RealList, ConditionOperatorTest,
    ::testing::Values(TCase{"BGNominalkvRange = 230", kList, "", {115, 230}, true},
                      TCase{"BGNominalkvRange <> 230", kList, "", {115, 230}, true},
                      TCase{"BGNominalkvRange notinrange 300-400", kList, "", {115, 230}, true},
                      TCase{"BGNominalkvRange inrange 200-240", kList, "", {115, 230}, true},
                      TCase{"BGNominalkvRange between 100 120", kList, "", {115, 230}, true},
                      TCase{"BGNominalkvRange > 500", kList, "", {115, 230}, false},
                      TCase{"BGNominalkvRange = 230", kList, "", {}, false}));

// Checks both directions: words to codes by the table, then codes to words by the calls at the
// end. Words are accepted in lower, upper and mixed case, but a leading space is enough for a
// refusal. "descreasing" is the accepted spelling and "decreasing" is refused, so changing that
// word in the lookup fails this test.
TEST(ConditionOperatorWords, ReadAsWrittenAndAsTheOtherWordsWithTheDescendingTypoKept) {
  const struct {
    const char* Word;
    // An int although the lookup yields std::uint8_t, so that -1 cannot coincide with a code.
    int Code;  // -1: refused
  } cases[] = {{"between", KyOpBetween},      {"><", KyOpBetween},
               {"NOTBETWEEN", KyOpNotBetween}, {"~><", KyOpNotBetween},
               {"==", KyOpEqual},             {"equal", KyOpEqual},
               {"~=", KyOpNotEqual},          {"GreaterThanOrEqual", KyOpGreaterThanOrEqual},
               {"increasing", KyOpAscending}, {"descreasing", KyOpDescending},
               {"decreasing", -1},            {"notisblank", KyOpNotIsBlank},
               {"", -1},                      {" between", -1}};
  for (const auto& c : cases) {
    const std::optional<std::uint8_t> op = KyConditionOperatorFromWord(c.Word);
    if (c.Code < 0) {
      EXPECT_FALSE(op.has_value()) << c.Word;
    } else {
      // Fatal, because reading an empty optional below is undefined; the words after a missing one
      // are then not checked.
      ASSERT_TRUE(op.has_value()) << c.Word;
      EXPECT_EQ(*op, c.Code) << c.Word;
    }
  }
  // Several words share a code but one is given back: "~=" reads as KyOpNotEqual and comes out as
  // "<>", so a condition written out again may differ from the text it was read from.
  EXPECT_EQ(KyConditionOperatorWord(KyOpNotEqual), "<>");
  // The leading space belongs to the expected text. The same string is refused as a word in the
  // table above, so a display text cannot serve as input to the lookup.
  EXPECT_EQ(KyConditionOperatorDisplayText(KyOpBetween), " between");
  EXPECT_EQ(KyConditionOperatorDisplayText(KyOpNotInRange), "not within integer range list");
}

// Unlike the table fixture, keeps the filter and the probe as members, so that a test can ask one
// condition several times while the probe changes.
class ConditionValueKindTest : public ::testing::Test {
 protected:
  TFilterEnvironment environment_;
  // Declared after environment_, thus built after it and destroyed before it.
  TFilter filter_{&TProbe::StaticClass(), "kinds"};
  TProbe probe_;
};

// A value may name another field of the object; a number given as a field names none and
// the condition is never met.
TEST_F(ConditionValueKindTest, FieldValueComparesWithTheOtherFieldAndAnUnresolvedOneNeverMeets) {
  // After the value come the 0 or 1 flag and the kind of the value. Without the kind word the
  // value is taken as a constant.
  const TCondition* field = AddLine(filter_, "BusKVVolt > BusNomVolt 0 Field");
  const TCondition* number = AddLine(filter_, "BusKVVolt > 1.05 0 Field");
  ASSERT_TRUE(field && number);
  EXPECT_EQ(field->GetValueKind(0), KyValueKindField);
  probe_.Set(kKV, "140").Set(kRealToo, "138");
  EXPECT_TRUE(field->MeetsCriteria(probe_, true));
  // 140 is greater than 1.05, so a comparison with the number would be met. It is not, because the
  // kind makes "1.05" a field name to look up.
  EXPECT_FALSE(number->MeetsCriteria(probe_, true));
  probe_.Set(kKV, "130");
  // 130 > 138 fails on the same condition object, which shows that both fields are read at the
  // time of asking and not when the line is read.
  EXPECT_FALSE(field->MeetsCriteria(probe_, true));
  // A blank other field counts as 0, one that is no number meets nothing.
  probe_.Set(kRealToo, "");
  // 130 > 0 holds.
  EXPECT_TRUE(field->MeetsCriteria(probe_, true));
  probe_.Set(kRealToo, "n/a");
  EXPECT_FALSE(field->MeetsCriteria(probe_, true));
}

// Follows one value through failure, repair and a change of text. The probe keeps 140 and 138
// throughout, so a change in the outcome can come only from the value's text.
TEST_F(ConditionValueKindTest, UnresolvedFieldKeepsFailingUntilItsValueIsSetAgain) {
  TCondition* c = AddLine(filter_, "BusKVVolt > NoSuchField 0 Field");
  ASSERT_NE(c, nullptr);
  probe_.Set(kKV, "140").Set(kRealToo, "138");
  EXPECT_FALSE(c->MeetsCriteria(probe_, true));
  // Asked a second time on purpose: the failed lookup must not leave a state in which the next
  // call succeeds.
  EXPECT_FALSE(c->MeetsCriteria(probe_, true));
  // The unknown name is kept as given, behind its kind tag, so the text can still be shown and
  // corrected.
  EXPECT_EQ(c->GetValueText(0, 0, 5, false, true), "<Field>NoSuchField");
  // Setting the text makes the condition look for the field again, and the tag is accepted in
  // lower case. 140 > 138 is then met.
  c->SetValueFromText(0, "<field>BusNomVolt");
  EXPECT_TRUE(c->MeetsCriteria(probe_, true));
  // The value's text is the field's variable name; a caption finds the field too.
  c->SetValueFromText(0, "<Field>Nom kV");
  EXPECT_TRUE(c->MeetsCriteria(probe_, true));
  // Given by caption, written back by variable name: "Nom kV" has become "BusNomVolt".
  EXPECT_EQ(c->GetValueText(0, 0, 5, false, true), "<Field>BusNomVolt");
}

// The outcome depends on the model the probe points to, so the same condition changes its answer
// when the model, or the field beside it, changes.
TEST_F(ConditionValueKindTest, ExpressionValueAsksTheModelExpressionByName) {
  TExpressionModel model;
  // Numbers and texts lie in separate maps: Limit serves the real field, Tag the string field.
  model.values["Limit"] = 1.2;
  model.texts["Tag"] = "NORTH";
  // A plain pointer to a local of this test, set to null again further down.
  probe_.model = &model;
  const TCondition* below = AddLine(filter_, "BusPUVolt < Limit 0 Expression");
  const TCondition* unknown = AddLine(filter_, "BusPUVolt < Missing 0 Expression");
  const TCondition* text = AddLine(filter_, "BusName = Tag 0 Expression");
  ASSERT_TRUE(below && unknown && text);
  probe_.Set(kReal, "1.0").Set(kString, "North");
  EXPECT_TRUE(below->MeetsCriteria(probe_, true));
  // An expression the model does not know gives no value to compare with, so the condition is not
  // met, much like an unresolved field.
  EXPECT_FALSE(unknown->MeetsCriteria(probe_, true));
  // "North" equals "NORTH" because the flag is 0 and case is disregarded; an expression's text is
  // treated like a constant here.
  EXPECT_TRUE(text->MeetsCriteria(probe_, true));
  probe_.Set(kReal, "1.3");
  EXPECT_FALSE(below->MeetsCriteria(probe_, true));
  // Without a data model no expression has a value.
  probe_.model = nullptr;
  // Back to 1.0, which met the limit of 1.2 above, so that the missing model is the one reason
  // left for the failure.
  probe_.Set(kReal, "1.0");
  EXPECT_FALSE(below->MeetsCriteria(probe_, true));
}

TEST_F(ConditionValueKindTest, RenamingAModelExpressionRenamesOnlyExpressionValuesOfThatName) {
  // With two values the line ends in two kind words, one for Low and one for High.
  TCondition* expression = AddLine(filter_, "BusPUVolt between Low High 0 Expression Expression");
  // Holds the same text "Low" as a constant. It must survive the renaming, as it names no
  // expression.
  TCondition* constant = AddLine(filter_, "BusName = Low");
  ASSERT_TRUE(expression && constant);
  filter_.RenameModelExpression("Low", "Floor");
  EXPECT_EQ(expression->GetText(0), "Floor");
  EXPECT_EQ(expression->GetText(1), "High");
  EXPECT_EQ(constant->GetText(0), "Low");
  filter_.RenameModelExpression("high", "Ceiling");  // names compare with regard to case
  // "high" matched nothing, so the second value is still "High".
  EXPECT_EQ(expression->GetText(1), "High");
}

// Condition numbers start at 1 and are apart from the zero-based positions in the filter; 0 asks
// the filter to choose a number.
TEST(ConditionNumbers, NumberZeroTakesTheSmallestFreeNumberAndTheFilterKeepsNumberOrder) {
  TFilterEnvironment environment;
  TFilter filter(&TProbe::StaticClass(), "numbers");
  // Added out of order and with 3 left free, so both the sorting and the filling of the gap can be
  // seen.
  for (int n : {4, 1, 2}) filter.AddCondition(std::make_unique<TCondition>(&filter, n));
  TCondition* added = filter.AddCondition(std::make_unique<TCondition>(&filter, 0));
  // 1 and 2 are taken, so 3 is the smallest free number; going on from the highest would have
  // given 5.
  EXPECT_EQ(added->GetNumber(), 3);
  std::vector<int> order;
  for (int i = 0; i < filter.ConditionCount(); ++i) order.push_back(filter.Condition(i)->GetNumber());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  // Number 4 stands at position 3, the last of four.
  EXPECT_EQ(filter.FindConditionByNumber(4), filter.Condition(3));
  EXPECT_EQ(filter.FindConditionByNumber(5), nullptr);
}

}  // namespace condition_test
}  // namespace ky
