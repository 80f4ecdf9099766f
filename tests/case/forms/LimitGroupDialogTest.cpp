// The limit group dialog on the offscreen platform: the cost grid checked on OK, groups
// added, switched and cancelled, renames refused, the usage counts, and where it opens.
#include "case/forms/LimitGroupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace limit_group_dialog_test {

using TRows = std::vector<TLimitCostGridRow>;

// Two limit groups in one case, Default and Summer. The tests open the dialog on Summer and use
// Default as the other group to switch to or to clash with.
class LimitGroupDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    first_ = ps_.AddDefaultLimitSet("Default");
    summer_ = ps_.AddDefaultLimitSet("Summer");
  }
  // The curve as plain pairs in stored order, so one comparison checks the values and the sorting
  // together.
  static std::vector<std::pair<float, float>> Points(const TLimitSet& g) {
    std::vector<std::pair<float, float>> points;
    for (const auto& p : g.GetLimitCosts()) points.emplace_back(p->GetPercent(), p->GetCost());
    return points;
  }

  test::TProgramCaptions captions_;
  // Supplies the names that AddNewClick asks for, in queue order, and keeps the message boxes for
  // counting.
  test::TQueuedInputSink sink_;
  TOPFSystem ps_{"Groups"};
  TLimitSet* first_ = nullptr;
  TLimitSet* summer_ = nullptr;
};

TEST_F(LimitGroupDialogTest, OKSortsTheCostRowsAndRefusesAFallingCost) {
  // One grid entry and its outcome: stored is the curve expected on the group after OK, empty
  // where OK is refused.
  struct TCase {
    const char* what;
    TRows rows;
    bool accepted;
    std::vector<std::pair<float, float>> stored;
  };
  const std::vector<TCase> cases = {
      {"sorted by flow", {{"50", "10"}, {"100", "20"}, {"80", "15"}}, true, {{50, 10}, {80, 15}, {100, 20}}},
      {"equal costs pass", {{"50", "10"}, {"80", "10"}}, true, {{50, 10}, {80, 10}}},
      {"a falling cost once sorted", {{"50", "10"}, {"100", "20"}, {"80", "25"}}, false, {}},
  };
  for (const TCase& t : cases) {
    // The cases share the Summer group, so the curve and settings an accepted case stored must go
    // first; the refused case expects an empty curve and a line percent of 1.0.
    summer_->LimitCosts().clear();
    summer_->SetUseLimitCost(false);
    summer_->SetLinePercent(1.0F);
    sink_.boxes.clear();
    TLimitGroupDialog dialog(nullptr, summer_, ps_);
    dialog.UseLimitCost()->setChecked(true);
    // The box takes a percentage and the group holds a fraction: 90 here is stored as 0.9.
    dialog.LinePercent()->setValue(90);
    dialog.SetCostRows(t.rows);
    // The check has to follow the sort: the last case rises as typed (10, 20, 25), but by flow it
    // is 50/10, 80/25, 100/20 and falls from 25 to 20.
    dialog.okClick();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, t.accepted) << t.what;
    // A refusal is all or nothing: the curve, the use flag and the line percent all keep their
    // earlier values.
    EXPECT_EQ(Points(*summer_), t.stored) << t.what;
    EXPECT_EQ(summer_->GetUseLimitCost(), t.accepted) << t.what;
    EXPECT_FLOAT_EQ(summer_->GetLinePercent(), t.accepted ? 0.9F : 1.0F) << t.what;
    EXPECT_EQ(sink_.boxes.size(), t.accepted ? 0U : 1U) << t.what;
    // This holds for the refused case too, so the rows are reordered in the grid even when nothing
    // is stored.
    EXPECT_EQ(dialog.CostRows()[1].Flow, "80") << t.what;  // the grid shows the sorted rows
  }
}

TEST_F(LimitGroupDialogTest, AGroupAddedAndNeverStoredGoesOnCancel) {
  const int count = ps_.LimitSetCount();
  {
    sink_.inputs = {"Winter"};
    TLimitGroupDialog dialog(nullptr, summer_, ps_);
    dialog.AddNewClick(false);
    // The new group joins the case at once, before any OK, which is why Cancel has to take it out
    // again.
    ASSERT_EQ(ps_.LimitSetCount(), count + 1);
    EXPECT_EQ(dialog.Current()->GetName(), "Winter");
    EXPECT_EQ(dialog.GroupList()->currentText(), "Winter");
    dialog.cancelClick();
    EXPECT_EQ(ps_.LimitSetCount(), count);
    EXPECT_EQ(ps_.FindLimitSetByName("Winter"), nullptr);
  }
  {
    // Choosing another group stores the added one: Cancel keeps it.
    sink_.inputs = {"Winter"};
    TLimitGroupDialog dialog(nullptr, summer_, ps_);
    dialog.AddNewClick(false);
    // Set before the switch, to show that leaving a group writes its controls into it and that
    // Cancel does not undo this.
    dialog.Disabled()->setChecked(true);
    dialog.GroupList()->setCurrentIndex(0);
    EXPECT_EQ(dialog.Current(), first_);
    dialog.cancelClick();
    ASSERT_NE(ps_.FindLimitSetByName("Winter"), nullptr);
    EXPECT_TRUE(ps_.FindLimitSetByName("Winter")->GetDisabled());
  }
}

TEST_F(LimitGroupDialogTest, ARenameToAnotherGroupsNameIsRefused) {
  // One answer for each rename below; "default" differs from the existing name only in case and is
  // still refused.
  sink_.inputs = {"default", "  ", "Autumn"};
  TLimitGroupDialog dialog(nullptr, summer_, ps_);
  dialog.AddNewClick(true);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(summer_->GetName(), "Summer");
  dialog.AddNewClick(true);  // blank: nothing happens
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(summer_->GetName(), "Summer");
  dialog.AddNewClick(true);
  EXPECT_EQ(summer_->GetName(), "Autumn");
  EXPECT_EQ(dialog.GroupList()->currentText(), "Autumn");
}

TEST_F(LimitGroupDialogTest, TheDialogOpensCentredOnTheWindowThatOpenedIt) {
  QWidget owner;
  owner.setGeometry(40, 30, 700, 520);
  owner.show();
  // A size and place remembered for the dialog keep its size, not its place.
  for (int shown = 0; shown < 2; ++shown) {
    // The second pass follows a move to the screen corner, so a dialog reopening at its last place
    // would fail here.
    TLimitGroupDialog dialog(&owner, summer_, ps_);
    dialog.show();
    const QPoint centre = dialog.frameGeometry().center();
    const QPoint ownerCentre = owner.mapToGlobal(owner.rect().center());
    // Centres are whole pixels, so a small rounding difference is allowed.
    EXPECT_LE((centre - ownerCentre).manhattanLength(), 2) << shown;
    dialog.move(0, 0);
    dialog.hide();
  }
}

TEST_F(LimitGroupDialogTest, TheUsageCountsIncludeUnmonitoredUsers) {
  for (int n : {1, 2, 3}) test::AddTestBus(ps_, n);
  ps_.GetBusByNumber(1)->SetLimitGroup(static_cast<std::int16_t>(summer_->GetNumber()));
  // A negative group number marks an unmonitored user of the same group; buses 1 and 2 together
  // give the count of 2, and bus 3 is given no group.
  ps_.GetBusByNumber(2)->SetLimitGroup(static_cast<std::int16_t>(-summer_->GetNumber()));
  TLimitGroupDialog dialog(nullptr, summer_, ps_);
  EXPECT_EQ(dialog.BusUsage()->text(), "    2");
  EXPECT_EQ(dialog.LineUsage()->text(), "    0");
  EXPECT_FALSE(dialog.CostGrid()->isEnabled());
  EXPECT_EQ(dialog.CostRows().size(), 1U);  // a group without a curve shows 100 / 1000
  dialog.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/limit_group_dialog.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

}  // namespace limit_group_dialog_test
}  // namespace ky
