// The direction dialog on the offscreen platform: a new name adds a direction, a name the case
// has edits it, the refusals keep the dialog open, the spin button walks the list, and
// deleting the only direction leaves the dialog reset.
#include "case/forms/DirectionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "network/groups/Area.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace direction_dialog_test {

class DirectionDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    for (int a = 1; a <= 3; ++a) ps_.AddArea(nullptr, a, 0, 0, nullptr, 0, "Area " + std::to_string(a));
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  TArea* Area(int number) { return ps_.GetAreaByNumber(number); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Directions"};
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(DirectionDialogTest, SaveAddsOrEditsByNameAndRefusesWhatCannotBeADirection) {
  TfrmDirectionDialog dialog(nullptr, ps_, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString("Direction Dialog"));
  // Reset: no name, both ends the slack, included; a direction without a name is refused.
  EXPECT_EQ(dialog.EndObject(false), nullptr);
  EXPECT_FALSE(dialog.Chooser(false).isEnabled());
  EXPECT_TRUE(dialog.IncludeBox()->isChecked());
  dialog.NameBox()->setEditText("East");
  EXPECT_FALSE(dialog.Save());  // slack to slack: the same end
  dialog.NameBox()->setEditText("");
  dialog.SetEnd(false, 0, Area(1));
  EXPECT_FALSE(dialog.Save());
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(sink_.boxes[0].Text, u"The source and sink must be different.");
  EXPECT_EQ(sink_.boxes[1].Text, u"You must give the direction a name.");
  EXPECT_EQ(ps_.DirectionCount(), 0);

  dialog.NameBox()->setEditText("East");
  dialog.NumberEdit()->setText("7");
  dialog.SetEnd(true, 0, Area(2));
  ASSERT_TRUE(dialog.Save());
  ASSERT_EQ(ps_.DirectionCount(), 1);
  TDirection* east = ps_.GetDirection(0);
  EXPECT_EQ(east->GetSource(), Area(1));
  EXPECT_EQ(east->GetSink(), Area(2));
  EXPECT_EQ(east->GetNumber(), 7);
  // The same name again edits it: the sink becomes the slack, no second direction.
  dialog.SetEnd(true, 3);
  dialog.IncludeBox()->setChecked(false);
  ASSERT_TRUE(dialog.Save());
  ASSERT_EQ(ps_.DirectionCount(), 1);
  EXPECT_EQ(east->GetSink(), nullptr);
  EXPECT_FALSE(east->GetInclude());
  EXPECT_EQ(dialog.NameBox()->count(), 1);
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "DirectionDialog.png").string()));
  }

  // OK on a refused save stays open; Save keeps the dialog open once saved.
  dialog.show();
  dialog.NameBox()->setEditText("");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  dialog.NameBox()->setEditText("East");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DirectionDialogTest, TheSpinWalksTheListAndDeletingTheOnlyDirectionResets) {
  ps_.AddDirection(std::make_unique<TDirection>("A", &ps_, true, Area(2), Area(1), 1));
  ps_.AddDirection(std::make_unique<TDirection>("B", &ps_, true, nullptr, Area(3), 2));
  TfrmDirectionDialog dialog(nullptr, ps_, ps_.GetDirection(0));
  EXPECT_EQ(dialog.NameBox()->currentText(), QString("A"));
  EXPECT_EQ(dialog.EndObject(true), Area(2));
  dialog.Step(true);
  EXPECT_EQ(dialog.Shown(), ps_.GetDirection(1));
  EXPECT_EQ(dialog.EndObject(false), Area(3));
  EXPECT_EQ(dialog.EndObject(true), nullptr);  // the slack
  dialog.Step(true);  // past the last: it stays
  EXPECT_EQ(dialog.Shown(), ps_.GetDirection(1));
  // The name typed and Enter shows that direction.
  dialog.NameBox()->setEditText("A");
  dialog.FindTyped();
  EXPECT_EQ(dialog.Shown(), ps_.GetDirection(0));

  // Deleting asks; No keeps it, Yes deletes and shows the next one left.
  sink_.answers = {KyResultNo};
  dialog.DeleteShown();
  EXPECT_EQ(ps_.DirectionCount(), 2);
  sink_.answers = {KyResultYes};
  dialog.DeleteShown();
  ASSERT_EQ(ps_.DirectionCount(), 1);
  EXPECT_EQ(sink_.boxes.back().Text, u"Are you sure you want to delete direction A?");
  EXPECT_EQ(dialog.NameBox()->currentText(), QString("B"));
  sink_.answers = {KyResultYes};
  dialog.DeleteShown();
  EXPECT_EQ(ps_.DirectionCount(), 0);
  EXPECT_EQ(dialog.NameBox()->currentText(), QString());
  EXPECT_EQ(dialog.EndObject(false), nullptr);
  EXPECT_EQ(dialog.EndObject(true), nullptr);
}

}  // namespace direction_dialog_test
}  // namespace ky
