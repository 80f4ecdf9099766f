// The network cut dialog on the offscreen platform: the cut and the start bus picked from the
// case's choosers, the checks of "OK, Set Fields", the cut list and the fields set on the
// start bus's side.
#include "case/forms/SelectObjectsDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace select_objects_dialog_test {

// Two halves 1-2 and 3-4 joined by the lines 2-3 and 1-4.
class SelectObjectsDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n);
    for (auto [a, b] : {std::pair{1, 2}, std::pair{3, 4}, std::pair{2, 3}, std::pair{1, 4}})
      test::AddTestLine(ps_, B(a), B(b), 0.1);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  // Chooses the branch in the Branches tab's chooser and adds it.
  static void AddBranch(TfrmSelectObjects& d, TTRLine* line) {
    d.CutTabs()->setCurrentIndex(0);
    d.CutChooser(0)->SetSelectedObjects({line});
    d.AddChosenCut();
  }
  void ChooseStart(TfrmSelectObjects& d, int bus) { d.StartBus()->SelectFirstObject(B(bus)); }
  test::TProgramCaptions captions_;  // the choosers' captions, as the program shows them
  test::TQueuedAnswerSink sink_;
  TOPFSystem ps_{"Cut"};
};

// No start bus, no cut, no types: each refused with a message and nothing set; then the
// cut of both ties sets Selected of the buses of the start bus's half only.
TEST_F(SelectObjectsDialogTest, TheChecksThenTheStartBussHalf) {
  TfrmSelectObjects dialog(nullptr, ps_);
  EXPECT_FALSE(dialog.SetFields());
  ChooseStart(dialog, 1);
  EXPECT_FALSE(dialog.SetFields());
  dialog.CutChooser(0)->SetSelectedObjects({ps_.FindBranch(2, 3, "1")});
  EXPECT_TRUE(dialog.CutChooser(0)->HasSelection());
  AddBranch(dialog, ps_.FindBranch(2, 3, "1"));
  AddBranch(dialog, ps_.FindBranch(1, 4, "1"));
  AddBranch(dialog, ps_.FindBranch(1, 4, "1"));  // no duplicates
  EXPECT_EQ(dialog.Cut().size(), 2U);
  EXPECT_FALSE(dialog.SetFields());
  EXPECT_EQ(sink_.boxes.size(), 3U);
  // The cut list runs by name or by number as the sort choice says.
  ASSERT_EQ(dialog.CutList()->count(), 2);
  const QString byName = dialog.CutList()->item(0)->text();
  dialog.SortBy()->button(1)->click();
  EXPECT_NE(dialog.CutList()->item(0)->text(), byName);
  dialog.CheckAllTypes(true);
  dialog.CheckAllTypes(false);
  for (int i = 0; i < dialog.Types()->count(); ++i)
    if (dialog.Types()->item(i)->text() == "Bus") dialog.Types()->item(i)->setCheckState(Qt::Checked);
  dialog.show();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/network_cut_dialog.png"));
  ASSERT_TRUE(dialog.SetFields());
  EXPECT_TRUE(B(1)->GetSelected());
  EXPECT_TRUE(B(2)->GetSelected());
  EXPECT_FALSE(B(3)->GetSelected());
  EXPECT_FALSE(B(4)->GetSelected());
}

// Scaling mode: no types asked; Yes marks the half's buses to scale. Deleting a cut entry
// asks; Yes removes it.
TEST_F(SelectObjectsDialogTest, ScalingModeAndDeletingACut) {
  TfrmSelectObjects dialog(nullptr, ps_, TCutField::Scaling);
  EXPECT_FALSE(dialog.Types()->isVisibleTo(&dialog));
  ChooseStart(dialog, 3);
  AddBranch(dialog, ps_.FindBranch(2, 3, "1"));
  AddBranch(dialog, ps_.FindBranch(1, 2, "1"));
  dialog.CutList()->selectAll();
  sink_.answers = {KyResultNo, KyResultYes};
  dialog.DeleteSelectedCuts();
  EXPECT_EQ(dialog.Cut().size(), 1U);
  EXPECT_EQ(sink_.boxes.size(), 2U);
  AddBranch(dialog, ps_.FindBranch(1, 4, "1"));
  AddBranch(dialog, ps_.FindBranch(2, 3, "1"));
  ASSERT_TRUE(dialog.SetFields());
  for (int n : {3, 4}) EXPECT_TRUE(B(n)->GetBusScale()) << n;
  for (int n : {1, 2}) EXPECT_FALSE(B(n)->GetBusScale()) << n;
}

}  // namespace select_objects_dialog_test
}  // namespace ky
