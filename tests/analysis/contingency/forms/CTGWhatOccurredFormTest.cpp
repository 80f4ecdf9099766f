// The what-occurred and all-violations windows on the offscreen platform.
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/ContingencyObjectViolList.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_what_occurred_form_test {

// Runs the two contingency result windows without user input. Each test adds a branch outage to
// the case held by the fixture, gives it something to show, then builds the window with no parent
// and checks its title and row count. Showing and grabbing the window also makes it paint, and the
// picture is saved in the test folder.
class CTGWhatOccurredFormTest : public test::CTGFormsTest {};

TEST_F(CTGWhatOccurredFormTest, TheWindowListsTheEntriesUnderTheTypesName) {
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Line out", *line_);
  ASSERT_NE(record, nullptr);
  // Two strings go in and the grid is expected to hold one record, so a row is not simply one
  // stored string.
  record->WhatOccurred = {"Applied:", "  OPEN Line 1 2 | Line filter | Check | first | Opened"};
  TWhatOccurredDuringCTGRecForm window(nullptr, ps_);
  EXPECT_EQ(window.windowTitle(), "What Occurred During Contingency");
  EXPECT_EQ(window.Grid().RecordCount(), 1);
  window.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_what_occurred.png";
  EXPECT_TRUE(window.grab().save(png));
}

TEST_F(CTGWhatOccurredFormTest, TheViolationsWindowListsEveryContingencysViolations) {
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Line out", *line_);
  ASSERT_NE(record, nullptr);
  TLimitViol low(&ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(2), 1, 2, 0.85F, 0.9F, nullptr);
  ps_.GetBusByNumber(2)->GetViolationList().AddViolation(record, &low);
  {
    TKyViolationCTGGenericStringGridForm window(nullptr, ps_);
    EXPECT_EQ(window.windowTitle(), "All Contingency Violations");
    EXPECT_EQ(window.Grid().RecordCount(), 1);
    window.show();
    const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_all_violations.png";
    EXPECT_TRUE(window.grab().save(png));
  }
  // The case belongs to the fixture and outlives this body, so its list is emptied while low and
  // record still exist, and after the inner block has destroyed the window that lists them.
  ps_.GetBusByNumber(2)->GetViolationList().Clear();
}

}  // namespace ctg_what_occurred_form_test
}  // namespace ky
