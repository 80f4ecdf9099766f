// The grids of custom expressions, model expressions and calculated fields over the
// expression test case: the calculated field grid's auxiliary file with the filter
// conditions read back into a fresh case, the empty grids' texts and the dialog hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "grids/expressions/BGCalculatedField.h"
#include "grids/EditTestSupport.h"
#include "grids/expressions/ExpressionGrids.h"
#include "grids/ExpressionTestCase.h"
#include "support/TestTempPath.h"

namespace ky {
namespace expression_grids_test {

using expression_test_case::ExpressionCaseTest;

class ExpressionGridsTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    saved_ = KyExpressionGridHooks();
  }
  void TearDown() override {
    KyExpressionGridHooks() = saved_;
    ExpressionCaseTest::TearDown();
  }
  template <class TGrid>
  std::unique_ptr<TGrid> Make() {
    auto grid = std::make_unique<TGrid>(ps_.get());
    grid->AfterConstruction();
    grid->RefreshDisplay();
    return grid;
  }
  TKyExpressionGridHooks saved_;
};

TEST_F(ExpressionGridsTest, TheCalculatedFieldGridSavesTheConditionsAndTheyReadBackEqual) {
  ASSERT_TRUE(Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation BGCalcFieldUseAbsolute "
                   "BGCalcFieldBlankEntries FilterLogic FilterPre])\n{\n"
                   "\"Low\" \"Bus\" \"BusPUVolt\" \"min\" \"YES\" \"Ignore\" \"OR\" \"NO\"\n"
                   "   <SUBDATA Condition>\n   BusNomVolt > 200\n   BusNum = 1\n   </SUBDATA>\n}\n"));
  TBGCalculatedField& low = *KyProgramCalculatedFields()->FindByName("Low");
  auto grid = Make<TBGCalculatedFieldGrid>();
  ASSERT_EQ(grid->RecordCount(), 1);
  grid_edit_support::TInstalledFrontEnd installed;
  const std::filesystem::path aux = test::UniqueTempPath("calcfields.aux");
  installed.frontEnd.saveFile = aux.string();
  grid->SaveAsAuxFile();
  std::ifstream in(aux);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("<SUBDATA Condition>"), std::string::npos) << text.str();
  std::vector<std::string> lines;
  low.Filter().ConditionLines(lines);
  // A fresh run: the program's list emptied and a new case read from the file.
  KyProgramCalculatedFields()->Clear();
  ps_ = std::make_unique<TOPFSystem>("Fresh");
  ASSERT_TRUE(Load(expression_test_case::kCaseAux));
  ASSERT_TRUE(Load(text.str()));
  TBGCalculatedField* read = KyProgramCalculatedFields()->FindByName("Low");
  ASSERT_NE(read, nullptr);
  std::vector<std::string> readLines;
  read->Filter().ConditionLines(readLines);
  EXPECT_EQ(readLines, lines);
  EXPECT_EQ(read->Filter().GetLogic(), KyFilterLogicOR);
  EXPECT_EQ(read->Operation(), TBGCalcOperation::Minimum);
  EXPECT_TRUE(read->UseAbsolute());
  EXPECT_EQ(read->BlankEntries(), KyBlankEntriesIgnore);
  std::filesystem::remove(aux);
}

// The calculated fields are the program's and outlive the case that read them: a field read
// again into the next case works on that case (it kept pointing at the freed one before).
TEST_F(ExpressionGridsTest, ACalculatedFieldOutlivesTheCaseThatReadIt) {
  const std::string field =
      "DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation BGCalcFieldUseAbsolute "
      "BGCalcFieldBlankEntries FilterLogic FilterPre])\n{\n"
      "\"Low\" \"Bus\" \"BusPUVolt\" \"min\" \"YES\" \"Ignore\" \"OR\" \"NO\"\n}\n";
  ASSERT_TRUE(Load(field));
  TBGCalculatedField& low = *KyProgramCalculatedFields()->FindByName("Low");
  ps_.reset();
  EXPECT_EQ(low.Model(), nullptr);
  ps_ = std::make_unique<TOPFSystem>("Next");
  ASSERT_TRUE(Load(expression_test_case::kCaseAux));
  ASSERT_TRUE(Load(field));
  EXPECT_EQ(low.Model(), ps_.get());
  KyProgramCalculatedFields()->Clear();
}

TEST_F(ExpressionGridsTest, EmptyGridsShowNoneDefinedAndInsertOpensTheDialogs) {
  int calculated = 0;
  int model = 0;
  KyExpressionGridHooks().EditCalculatedField = [&](TKyGenericDataModel*, TBGCalculatedField* f) {
    EXPECT_EQ(f, nullptr);
    ++calculated;
  };
  KyExpressionGridHooks().EditModelExpression = [&](TKyGenericDataModel*, TCustomExpressionObject* e) {
    EXPECT_EQ(e, nullptr);
    ++model;
  };
  auto fields = Make<TBGCalculatedFieldGrid>();
  EXPECT_EQ(fields->Cell(1, 1), "None");
  EXPECT_EQ(fields->Cell(1, 2), "Defined");
  EXPECT_EQ(fields->HelpContext, 2602);
  fields->DoInsert();
  auto expressions = Make<TCustomExpressionObjectGrid>();
  EXPECT_EQ(expressions->Cell(1, 1), "None");
  expressions->DoInsert();
  EXPECT_EQ(calculated, 1);
  EXPECT_EQ(model, 1);
}

}  // namespace expression_grids_test
}  // namespace ky
