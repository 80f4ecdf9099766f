// The custom field description grid: the built-in descriptions are listed, and deleting one
// of them warns that built-in settings are among the records.
#include <gtest/gtest.h>

#include "grids/CaseGridTestSupport.h"
#include "grids/CustomFieldDescriptionGrid.h"
#include "objects/CustomFieldDescriptions.h"

namespace ky::case_grid_test {
namespace {

using CustomFieldDescriptionGridTest = CaseGridTest;

TEST_F(CustomFieldDescriptionGridTest, DeletingABuiltInDescriptionWarns) {
  auto grid = Make<TCustomFieldTypeDescriptionStringGrid>(ps_.get());
  ASSERT_GE(grid->RecordCount(), KyCustomFieldKindCount);
  std::vector<TKyObject*> builtIn;
  for (int row = 1; row <= grid->RecordCount(); ++row)
    if (auto* d = dynamic_cast<TCustomFieldTypeDescription*>(grid->GetRecord(row)); d && d->IsDefault())
      builtIn.push_back(d);
  ASSERT_FALSE(builtIn.empty());
  std::vector<TKyObject*> first{builtIn.front()};
  // The warning, then No to the deletion question: the built-ins stay for the other tests.
  answers_.answers = {KyResultOK, KyResultNo, KyResultNo};
  const std::size_t boxes = answers_.boxes.size();
  grid->DeleteRecords(first);
  ASSERT_GT(answers_.boxes.size(), boxes);
  EXPECT_EQ(answers_.boxes[boxes].DialogType, KyDlgWarning);
}

}  // namespace
}  // namespace ky::case_grid_test
