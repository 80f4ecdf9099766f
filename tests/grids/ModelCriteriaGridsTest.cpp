// The grids of model conditions and model filters over the expression test case: the empty
// grid, the live answers, Insert and Show Dialog through the hooks, and deleting a model
// condition that a model filter lists.
#include <gtest/gtest.h>

#include "grids/ExpressionTestCase.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/filters/ModelCriteriaGrids.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"

namespace ky {
namespace model_criteria_grids_test {

using expression_test_case::ExpressionCaseTest;

// Two conditions on bus 2 that can't both be met, and a filter that joins them with OR. The tests
// expect the first to answer YES and the second NO.
constexpr const char* kCriteria =
    "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
    "\"High\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > 1.01\n   </SUBDATA>\n"
    "\"Low\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt < 0.99\n   </SUBDATA>\n}\n"
    "DATA (ModelFilter, [FilterName FilterLogic])\n{\n\"Either\" \"OR\"\n   <SUBDATA ModelCondition>\n"
    "   \"High\"\n   \"Low\"\n   </SUBDATA>\n}\n";

// Tests replace the dialog hooks with lambdas that capture their local variables by reference. The
// hooks outlive a test, so the fixture must put the saved ones back or a later call would reach
// dead variables.
class ModelCriteriaGridsTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    saved_ = KyModelCriteriaGridHooks();
  }
  void TearDown() override {
    KyModelCriteriaGridHooks() = saved_;
    ExpressionCaseTest::TearDown();
  }
  // Builds a grid the way the tests need it: construct, finish construction, then refresh so that
  // the rows are there. Records must be loaded before this call to be among them.
  template <class TGrid>
  std::unique_ptr<TGrid> Make() {
    auto grid = std::make_unique<TGrid>(ps_.get());
    grid->AfterConstruction();
    grid->RefreshDisplay();
    return grid;
  }
  TKyModelCriteriaGridHooks saved_;
};

TEST_F(ModelCriteriaGridsTest, AnEmptyListShowsNoneDefinedAndInsertStillOpensTheDialog) {
  auto grid = Make<TModelConditionGrid>();
  EXPECT_EQ(grid->RecordCount(), 0);
  EXPECT_EQ(grid->Cell(1, 1), "None");
  EXPECT_EQ(grid->Cell(1, 2), "Defined");
  EXPECT_EQ(grid->HelpContext, 2014);
  int opened = 0;
  // There is no record to focus in an empty list, so the dialog is opened with null.
  KyModelCriteriaGridHooks().EditModelCondition = [&](TKyGenericDataModel*, TModelCondition* c) {
    EXPECT_EQ(c, nullptr);
    ++opened;
  };
  grid->DoInsert();
  EXPECT_EQ(opened, 1);
}

TEST_F(ModelCriteriaGridsTest, RowsAnswerLiveAndShowDialogLoadsTheFocusedRecord) {
  ASSERT_TRUE(Load(kCriteria));
  auto conditions = Make<TModelConditionGrid>();
  ASSERT_EQ(conditions->RecordCount(), 2);
  const int meets = conditions->FindColumn(KyFieldTypeMeetsCriteria, 0);
  ASSERT_GE(meets, 1);
  EXPECT_EQ(TrimCopy(conditions->GetCellText(1, meets)), "YES");
  EXPECT_EQ(TrimCopy(conditions->GetCellText(2, meets)), "NO");
  auto filters = Make<TModelFilterGrid>();
  ASSERT_EQ(filters->RecordCount(), 1);
  EXPECT_EQ(filters->HelpContext, 2015);
  TModelFilter* shown = nullptr;
  KyModelCriteriaGridHooks().EditModelFilter = [&](TKyGenericDataModel*, TModelFilter* f) { shown = f; };
  // The focused cell decides which record the dialog receives, so it has to be set before the
  // call.
  filters->SetCurrentCell(1, 1);
  filters->DoShowDialog();
  EXPECT_EQ(shown, ModelFiltersOf(ps_.get())->FindByName("Either"));
}

TEST_F(ModelCriteriaGridsTest, DeletingAConditionFromItsGridLeavesAnUnlinkedEntryThatIsCounted) {
  ASSERT_TRUE(Load(kCriteria));
  auto grid = Make<TModelConditionGrid>();
  TModelFilter& either = *ModelFiltersOf(ps_.get())->FindByName("Either");
  // Location 1 of this field counts the unlinked entries: 0 while both conditions exist, 1 after
  // "Low" is deleted.
  EXPECT_EQ(TrimCopy(either.SGGetField(KyFieldTypeNumElements, 1, 0, 0)), "0");
  std::vector<TKyObject*> rows{ModelConditionsOf(ps_.get())->FindByName("Low")};
  EXPECT_TRUE(grid->DeleteRecords(rows));
  EXPECT_EQ(ModelConditionsOf(ps_.get())->Count(), 1);
  // Deleting the condition breaks the link but keeps the entry, so the filter still lists two.
  EXPECT_EQ(either.EntryCount(), 2);
  EXPECT_TRUE(either.Entry(1)->IsUnlinked());
  EXPECT_EQ(TrimCopy(either.SGGetField(KyFieldTypeNumElements, 1, 0, 0)), "1");
}

}  // namespace model_criteria_grids_test
}  // namespace ky
