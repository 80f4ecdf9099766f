// The what-occurred window on the offscreen platform.
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"

namespace ky {
namespace ctg_what_occurred_form_test {

class CTGWhatOccurredFormTest : public test::CTGFormsTest {};

TEST_F(CTGWhatOccurredFormTest, TheWindowListsTheEntriesUnderTheTypesName) {
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Line out", *line_);
  ASSERT_NE(record, nullptr);
  record->WhatOccurred = {"Applied:", "  OPEN Line 1 2 | Line filter | Check | first | Opened"};
  TWhatOccurredDuringCTGRecForm window(nullptr, ps_);
  EXPECT_EQ(window.windowTitle(), "What Occurred During Contingency");
  EXPECT_EQ(window.Grid().RecordCount(), 1);
  window.show();
  const QString png = QString::fromStdString(::testing::TempDir()) + "/ctg_what_occurred.png";
  EXPECT_TRUE(window.grab().save(png));
}

}  // namespace ctg_what_occurred_form_test
}  // namespace ky
