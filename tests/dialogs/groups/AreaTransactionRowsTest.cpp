// The rows of the area dialog's study-transaction grid on the 240-bus case (4 areas):
// which rows show, and an empty row's amount making or dropping the pair.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/groups/AreaTransactionRows.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace area_rows_test {

// Each test builds a rows object over the case, calls Refresh to pick the area and to say whether
// areas without a transaction get a row, and then edits rows by index. Checks go past the rows to
// the areas themselves, since an edit has to show up on both sides of a pair. A refused amount or
// insert gives false or null and leaves its message in port_, which the tests count.
class AreaTransactionRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    // The row counts in the tests rest on exactly four areas. A fatal failure in SetUp also keeps
    // the test body from running, so a_ and b_ are set whenever a test uses them.
    ASSERT_EQ(ps_.Areas().size(), 4U);
    a_ = ps_.Areas()[0];
    b_ = ps_.Areas()[1];
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
  TArea* a_ = nullptr;
  TArea* b_ = nullptr;
};

TEST_F(AreaTransactionRowsTest, RowsPerTransactionAndEmptyRowsOnlyWhenAllShow) {
  a_->AddStudyTransaction(b_, "1", 0.1, false);
  a_->AddStudyTransaction(b_, "2", 0.2, false);
  TAreaTransactionRows rows(ps_, port_);
  rows.Refresh(a_, true);
  // The area shown gets no row for itself, so the three others give 2 + 1 + 1 = 4.
  ASSERT_EQ(rows.Rows().size(), 4U) << "two to the second area, one empty row for each other";
  EXPECT_EQ(rows.Rows()[0].Other, b_);
  EXPECT_EQ(rows.Rows()[1].Other, b_);
  EXPECT_EQ(rows.Rows()[2].Transaction, nullptr);
  rows.Refresh(a_, false);
  EXPECT_EQ(rows.Rows().size(), 2U);
}

TEST_F(AreaTransactionRowsTest, AnAmountOnAnEmptyRowMakesThePairAndZeroDropsIt) {
  TAreaTransactionRows rows(ps_, port_);
  rows.Refresh(a_, true);
  ASSERT_EQ(rows.Rows()[0].Other, b_);
  // Zero on an empty row counts as accepted, yet it creates nothing on either side.
  ASSERT_TRUE(rows.PutAmount(0, "0"));
  EXPECT_EQ(rows.Rows()[0].Transaction, nullptr);
  EXPECT_EQ(a_->StudyTransactionCount(), 0);
  EXPECT_EQ(b_->StudyTransactionCount(), 0);

  // The text is in MW while the transaction stores its amount relative to the system base, hence
  // the factor GetDisplaySBase() in the checks. The new pair gets ID "1", and the mirror holds the
  // negated amount.
  ASSERT_TRUE(rows.PutAmount(0, "25"));
  TStudyTrans* t = a_->FindStudyTransactionByKey(b_, "1");
  ASSERT_TRUE(t);
  EXPECT_EQ(rows.Rows()[0].Transaction, t);
  TStudyTrans* mirror = b_->FindStudyTransactionByKey(a_, "1");
  ASSERT_TRUE(mirror);
  EXPECT_NEAR(mirror->GetStoredMW() * GetDisplaySBase(), -25, 1e-9);

  // Text that is not wholly a number is refused with one message, and the 25 MW already stored
  // stay.
  EXPECT_FALSE(rows.PutAmount(0, "2x"));
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_NEAR(t->GetStoredMW() * GetDisplaySBase(), 25, 1e-9);

  // Insert proposes the next ID toward the row's area; Delete takes both directions.
  TStudyTrans* second = rows.Insert(0);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetID(), "2");
  // Without empty rows the list holds just transactions "1" and "2", so row 0 is the older one.
  rows.Refresh(a_, false);
  ASSERT_EQ(rows.Rows().size(), 2U);
  ASSERT_TRUE(rows.Delete(0));
  EXPECT_FALSE(b_->FindStudyTransactionByKey(a_, "1"));
  EXPECT_FALSE(rows.Delete(0)) << "the row is empty now";
}

TEST_F(AreaTransactionRowsTest, OneAreaRefusesInsertAndAnEmptyAreaRefusesAmounts) {
  TOPFSystem single("single");
  TArea* only = single.AddArea(nullptr, 1, 0.0, 0.0, nullptr, 0, "ONLY");
  ASSERT_TRUE(only);
  {
    TAreaTransactionRows rows(single, port_);
    rows.Refresh(only, true);
    EXPECT_TRUE(rows.Rows().empty());
    // No row exists to point at, so the index is -1; the refusal must still explain itself in a
    // message.
    EXPECT_EQ(rows.Insert(-1), nullptr);
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find("only one area"), std::string::npos);
    // Emptied so that the count of 1 further down covers only the refused amount.
    port_.messages.clear();
  }
  // An area without buses takes no amount.
  TArea* empty = ps_.AddArea(nullptr, 99, 0.0, 0.0, nullptr, 0, "EMPTY");
  ASSERT_TRUE(empty);
  TAreaTransactionRows rows(ps_, port_);
  rows.Refresh(empty, true);
  // A row must exist here, or the refusal below could come from a bad index instead of the empty
  // area.
  ASSERT_FALSE(rows.Rows().empty());
  EXPECT_FALSE(rows.PutAmount(0, "10"));
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("Exporting area is empty"), std::string::npos);
  EXPECT_EQ(empty->StudyTransactionCount(), 0);
}

}  // namespace area_rows_test
}  // namespace ky
