// The study transaction dialog's model and its cost-curve points on the 240-bus case (4
// areas): inserting and pasting points, saving a pair into both areas, the questions.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/groups/StudyTransEditor.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace study_trans_test {

// The tests cover the cost-curve points alone and then the editor that holds such a curve beside
// the values of one transaction. Values and ExportCurve are working data: Save checks them and
// only then writes the transaction and its mirror in the other area, whereas Rename changes both
// IDs at once. Choosing another importing area loads the pair for that key, or starts a new one.
// Rows turns the points into plain pairs with MW rounded to four decimals, so that lists can be
// compared exactly.
std::vector<std::pair<double, double>> Rows(const TCostCurvePoints& points) {
  std::vector<std::pair<double, double>> rows;
  for (int r = 0; r < points.Count(); ++r) {
    double mw = 0, price = 0;
    points.Row(r, mw, price);
    rows.emplace_back(std::round(mw * 1e4) / 1e4, price);
  }
  return rows;
}

using TRows = std::vector<std::pair<double, double>>;

TEST(CostCurvePointsTest, InsertPasteAndDeleteAll) {
  test::TProgramCaptions captions;
  test::TScriptedPort port;
  TCostCurvePoints points;
  // Index -1 means no point is selected. On an empty curve the new point is 0 MW at price 0, and
  // the result is its index.
  EXPECT_EQ(points.Insert(-1, false), 0);
  EXPECT_EQ(Rows(points), (TRows{{0, 0}}));

  bool created = false;
  points.Delete(0);
  // Paste reports through created whether it added a point or only repriced one.
  ASSERT_TRUE(points.Paste("10", "20", port, created));
  EXPECT_TRUE(created);
  ASSERT_TRUE(points.Paste("20", "30", port, created));
  // After the last point the new one continues the line: 2 x 20 - 10 = 30 MW at 2 x 30 - 20 = 40.
  EXPECT_EQ(points.Insert(1, false), 2);
  EXPECT_EQ(Rows(points), (TRows{{10, 20}, {20, 30}, {30, 40}}));
  // The same rule runs backwards here: 2 x 10 - 20 = 0 MW at 2 x 20 - 30 = 10.
  EXPECT_EQ(points.Insert(0, true), 0) << "before the first: twice the first less the second";
  EXPECT_EQ(Rows(points).front(), (std::pair<double, double>{0, 10}));
  // The point goes in after index 1, between 10 MW at 20 and 20 MW at 30.
  EXPECT_EQ(points.Insert(1, false), 2);
  EXPECT_EQ(Rows(points)[2], (std::pair<double, double>{15, 25})) << "between two: their mean";

  // The MW of a point: the point takes the price; a new MW goes in MW order.
  ASSERT_TRUE(points.Paste("20", "33", port, created));
  EXPECT_FALSE(created);
  // 12.5 lies between 10 and 15, so the point lands at index 2 with no sorting by the caller.
  ASSERT_TRUE(points.Paste("12.5", "21", port, created));
  EXPECT_TRUE(created);
  EXPECT_EQ(Rows(points), (TRows{{0, 10}, {10, 20}, {12.5, 21}, {15, 25}, {20, 33}, {30, 40}}));
  // The first MW text contains the letter O and the second price is no number. One bad half
  // refuses the whole pair, so the count stays at six.
  EXPECT_FALSE(points.Paste("2O", "1", port, created));
  EXPECT_FALSE(points.Paste("5", "x", port, created));
  EXPECT_EQ(port.messages.size(), 2U);
  EXPECT_EQ(points.Count(), 6);

  port.script = {{"Delete all records", 0}};
  EXPECT_FALSE(points.DeleteAll(port));
  EXPECT_EQ(points.Count(), 6);
  // An answered question leaves the script, so the second try needs its own entry.
  port.script = {{"Delete all records", 1}};
  EXPECT_TRUE(points.DeleteAll(port));
  EXPECT_EQ(points.Count(), 0);
}

class StudyTransEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    ASSERT_EQ(ps_.Areas().size(), 4U);
    a_ = ps_.Areas()[0];
    b_ = ps_.Areas()[1];
    c_ = ps_.Areas()[2];
    // The amount is relative to the system base, so 1.0 appears in the editor as exactly
    // GetDisplaySBase() MW.
    first_ = a_->AddStudyTransaction(b_, "1", 1.0, false);
    ASSERT_TRUE(first_ && first_->GetMirror());
  }
  int Count(TArea* area) { return area->StudyTransactionCount(); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
  TArea* a_ = nullptr;
  TArea* b_ = nullptr;
  TArea* c_ = nullptr;
  TStudyTrans* first_ = nullptr;
};

TEST_F(StudyTransEditorTest, SavingANewKeyMakesThePairInBothAreasAndSavingAgainUpdatesIt) {
  const double base = GetDisplaySBase();
  TStudyTransEditor editor(ps_, port_, *first_);
  EXPECT_DOUBLE_EQ(editor.Values.AmountMW, base);
  // No transaction "1" runs between these two areas yet, so nothing is shown and the amount starts
  // from 0.
  editor.ChooseImportingArea(c_);
  EXPECT_EQ(editor.Shown(), nullptr);
  EXPECT_EQ(editor.Values.AmountMW, 0);
  editor.Values.AmountMW = 50;
  editor.Values.MinMW = 80;  // above the maximum: stored exchanged
  editor.Values.MaxMW = 20;
  editor.Values.ExportCharge = 2;
  editor.Values.ImportCharge = 3;
  ASSERT_TRUE(editor.Save());
  TStudyTrans* t = a_->FindStudyTransactionByKey(c_, "1");
  ASSERT_TRUE(t);
  TStudyTrans* mirror = c_->FindStudyTransactionByKey(a_, "1");
  ASSERT_TRUE(mirror);
  EXPECT_EQ(t->GetMirror(), mirror);
  EXPECT_NEAR(t->GetStoredMW(), 50 / base, 1e-12);
  EXPECT_NEAR(mirror->GetStoredMW(), -50 / base, 1e-12);
  EXPECT_NEAR(t->GetMinMW() * base, 20, 1e-9);
  EXPECT_NEAR(t->GetMaxMW() * base, 80, 1e-9);
  // Negating the range 20 to 80 gives -80 to -20, so the mirror's minimum is this side's maximum
  // with its sign changed.
  EXPECT_NEAR(mirror->GetMinMW() * base, -80, 1e-9);
  EXPECT_DOUBLE_EQ(t->GetExportCharge(), 2);
  EXPECT_DOUBLE_EQ(mirror->GetExportCharge(), 3) << "the import charge is the mirror's export charge";

  // The key exists after the first Save, so the second one must change the same object: the count
  // stays and t shows the new amount.
  const int before = Count(a_);
  editor.Values.AmountMW = 70;
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(Count(a_), before);
  EXPECT_NEAR(t->GetStoredMW(), 70 / base, 1e-12);

  // The pair is now seen from the importing area, so the 70 MW just saved read as -70.
  ASSERT_TRUE(editor.SwitchDirections());
  EXPECT_EQ(editor.ExportingArea(), c_);
  EXPECT_NEAR(editor.Values.AmountMW, -70, 1e-9);
}

TEST_F(StudyTransEditorTest, QuestionsAndRefusals) {
  TStudyTransEditor editor(ps_, port_, *first_);
  // A zero amount declined writes nothing and is no success.
  editor.ChooseImportingArea(c_);
  // The amount is still 0 for this new key, so Save asks first, and answer 0 declines.
  port_.script = {{"value for MW is zero", 0}};
  EXPECT_FALSE(editor.Save());
  EXPECT_FALSE(a_->FindStudyTransactionByKey(c_, "1"));

  // A rename to an ID the two areas use already is refused; another is asked.
  editor.ChooseImportingArea(b_);
  ASSERT_EQ(editor.Shown(), first_);
  // This takes ID "2" between the same two areas; the blanks around " 2 " below do not get past
  // the check.
  a_->AddStudyTransaction(b_, "2", 0.5, false);
  EXPECT_FALSE(editor.Rename(" 2 "));
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("\"2\" already exists"), std::string::npos);
  port_.script = {{"Change the transaction ID \"1\" to 7 ?", 1}};
  ASSERT_TRUE(editor.Rename("7"));
  EXPECT_EQ(first_->GetID(), "7");
  EXPECT_EQ(first_->GetMirror()->GetID(), "7");
  // The renamed transaction keeps its place ahead of "2", so the list is not sorted by ID.
  EXPECT_EQ(editor.IDs(), (std::vector<std::string>{"7", "2"}));

  // Falling prices along a curve the OPF may dispatch: refused before anything is written.
  editor.Values.Dispatchable = true;
  editor.Values.AutoPrice = false;
  ASSERT_FALSE(a_->HasOPFControllingGroup());
  // The price check below only means something while the export curve is in use, so its conditions
  // are confirmed first.
  ASSERT_TRUE(editor.ExportCurveEnabled());
  bool created = false;
  editor.ExportCurve.Paste("10", "30", port_, created);
  // The price drops from 30 at 10 MW to 20 at 20 MW, which Save refuses.
  editor.ExportCurve.Paste("20", "20", port_, created);
  // A changed amount goes along with the bad curve, so the stored 1.0 checked below shows that a
  // refused Save writes no part of the values.
  editor.Values.AmountMW = 40;
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(port_.messages.size(), 2U);
  EXPECT_EQ(first_->GetBidCurve(), nullptr);
  EXPECT_DOUBLE_EQ(first_->GetStoredMW(), 1.0);
  // Pasting at 20 MW again replaces the price, so the curve rises from 30 to 35 and still has two
  // points.
  editor.ExportCurve.Paste("20", "35", port_, created);
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(TGenBid::ChainCount(first_->GetBidCurve()), 2);
  EXPECT_EQ(first_->GetBidCurve()->GetOwner(), first_);
}

}  // namespace study_trans_test
}  // namespace ky
