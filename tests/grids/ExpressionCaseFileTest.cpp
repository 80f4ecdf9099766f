// Expressions and criteria in the native case file: the case's model expressions, model
// conditions and model filters come back with the case; the program's custom expressions
// and calculated fields are taken from a case read whole, and a damaged file leaves them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/ExpressionTestCase.h"
#include "grids/filters/ModelCriteria.h"

namespace ky {
namespace expression_case_file_test {

using expression_test_case::ExpressionCaseTest;

// The formulas, field names and names of the program's lists, in list order.
std::vector<std::string> ProgramLists() {
  std::vector<std::string> texts;
  const TCustomExpressionList& custom = *KyProgramCustomExpressions();
  for (int i = 0; i < custom.Count(); ++i)
    texts.push_back(custom.Items(i)->ObjectType() + " " + custom.Items(i)->Formula());
  const TBGCalculatedFieldList& fields = *KyProgramCalculatedFields();
  // The "field " prefix keeps the two kinds apart in one vector, so a single comparison covers the
  // content, order and count of both lists.
  for (int i = 0; i < fields.Count(); ++i) texts.push_back("field " + fields.Item(i)->Name());
  return texts;
}

// Both lists belong to the program and not to the case in ps_, so making a new case does not reset
// them. A test has to set them before each read whose effect it wants to see.
class ExpressionCaseFileTest : public ExpressionCaseTest {
 protected:
  // Leaves exactly one custom expression and one calculated field in the lists. The object type
  // picks a variable that fits it, GenMW for "Gen" and BusPUVolt otherwise, while the calculated
  // field is on Bus in either case. The ":1" added to the type is not part of what ObjectType()
  // returns: "Bus:1" with "x1*2" is listed as "Bus x1*2".
  void DefineProgramLists(const std::string& objectType, const std::string& formula, const std::string& field) {
    KyProgramCustomExpressions()->Clear();
    KyProgramCalculatedFields()->Clear();
    Load("DATA (CustomExpression, [ObjectType CustomExpressionString VariableName])\n{\n\"" + objectType +
         ":1\" \"" + formula + "\" \"" + (objectType == "Gen" ? "GenMW" : "BusPUVolt") + "\"\n}\n" +
         "DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation "
         "BGCalcFieldBlankEntries FilterLogic FilterPre])\n{\n\"" +
         field + "\" \"Bus\" \"BusPUVolt\" \"Sum\" \"As Zeros\" \"AND\" \"NO\"\n}\n");
  }
};

TEST_F(ExpressionCaseFileTest, ACaseKeepsItsExpressionsAndOnlyAWholeOneChangesTheProgramLists) {
  DefineProgramLists("Bus", "x1*2", "Sum");
  // Bus 2 has 1.02 pu and Limit gives 1.01, so Over is met. Either has Over as its one condition
  // and is met with it.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString])\n{\n"
       "\"Limit\" \"Expression\" \"1.01\"\n}\n"
       "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
       "\"Over\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > Limit 0 Expression\n"
       "   </SUBDATA>\n}\n"
       "DATA (ModelFilter, [FilterName FilterLogic])\n{\n\"Either\" \"OR\"\n"
       "   <SUBDATA ModelCondition>\n   \"Over\"\n   </SUBDATA>\n}\n");
  TKyMemoryStream saved;
  std::string error;
  ASSERT_TRUE(WriteBinaryCase(saved, *ps_, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
  const std::vector<std::uint8_t> whole = saved.Bytes();

  struct TRow {
    const char* Name;
    std::size_t Cut;  // bytes taken off the end
    std::vector<std::string> ProgramLists;
  };
  // The shortened file must fail to read and leave the entries defined just before the read, "Gen
  // x1" and "field Other".
  const TRow rows[] = {{"whole", 0, {"Bus x1*2", "field Sum"}},
                       {"end mark missing", 12, {"Gen x1", "field Other"}}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // These entries differ from the saved ones in both lists, so the comparison below shows
    // whether the read replaced them or left them alone.
    DefineProgramLists("Gen", "x1", "Other");
    auto back = std::make_unique<TOPFSystem>("Back");
    // Each row reads its own copy of the bytes. The cast gives the iterator a signed offset, and
    // Cut must not exceed the size of the file.
    TKyMemoryStream file(std::vector<std::uint8_t>(whole.begin(), whole.end() - static_cast<long>(row.Cut)));
    TNativeCaseReadOptions options;
    TNativeCaseReadResult result;
    EXPECT_EQ(ReadBinaryCase(file, *back, options, result), row.Cut == 0) << result.ErrorText;
    EXPECT_EQ(ProgramLists(), row.ProgramLists);
    if (row.Cut != 0) continue;
    ASSERT_NE(ModelExpressionsOf(*back)->FindByName("Limit"), nullptr);
    const TModelCondition* over = ModelConditionsOf(back.get())->FindByName("Over");
    ASSERT_NE(over, nullptr);
    // The condition is evaluated on the case read back, so this needs its buses and the link from
    // Over to Limit as well as the condition's own record.
    EXPECT_EQ(over->SGGetField(KyFieldTypeMeetsCriteria, 0, 0, 0), "YES");
    const TModelFilter* either = ModelFiltersOf(back.get())->FindByName("Either");
    ASSERT_NE(either, nullptr);
    EXPECT_EQ(either->SGGetField(KyFieldTypeMeetsCriteria, 0, 0, 0), "YES");
  }
}

}  // namespace expression_case_file_test
}  // namespace ky
