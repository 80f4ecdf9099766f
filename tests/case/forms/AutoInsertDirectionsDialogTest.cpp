// The automatic insertion of directions on the offscreen platform: the question asked, the
// directions inserted from the dialog's values, a No that inserts nothing, and the filter
// box that does not apply to injection groups.
#include "case/forms/AutoInsertDirectionsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace auto_insert_directions_test {

class AutoInsertDirectionsDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    for (int a = 1; a <= 3; ++a) ps_.AddArea(nullptr, a, 0, 0, nullptr, 0, "Area " + std::to_string(a));
    SetKyMessageSink(&sink_);
  }
  TOPFSystem ps_{"Directions"};
  test::TQueuedAnswerSink sink_;
};

TEST_F(AutoInsertDirectionsDialogTest, InsertsAreaPairsFromTheDialogsValuesAfterAsking) {
  test::TProgramCaptions captions;
  ps_.AddDirection(std::make_unique<TDirection>("Old", &ps_, true, nullptr, ps_.GetAreaByNumber(1), 6));
  TAutoInsertDirections dialog(nullptr, ps_);
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "AutoInsertDirections.png").string()));
  }
  EXPECT_EQ(dialog.windowTitle(), QString("Auto Insertion of Directions"));
  EXPECT_EQ(dialog.StartEdit()->Value(), 7);
  EXPECT_EQ(dialog.IncrementEdit()->Value(), 1);
  // Injection group types have no display filters.
  for (int type = 0; type < 6; ++type) {
    dialog.TypeGroup()->button(type)->click();
    EXPECT_EQ(dialog.OnlyFilteredBox()->isEnabled(), type != 2 && type != 5) << type;
  }
  dialog.TypeGroup()->button(3)->click();
  dialog.StartEdit()->SetValue(10);
  dialog.IncrementEdit()->SetValue(5);
  dialog.DeleteExistingBox()->setChecked(true);
  QSignalSpy inserted(&dialog, &TAutoInsertDirections::DirectionsInserted);
  // No keeps the case and the dialog as they were.
  sink_.answers = {KyResultNo};
  EXPECT_EQ(dialog.InsertDirections(), -1);
  EXPECT_EQ(ps_.DirectionCount(), 1);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, u"Delete the existing 1 directions and automatically insert new directions?");
  sink_.answers = {KyResultYes};
  dialog.InsertButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(0).toInt(), 3);
  ASSERT_EQ(ps_.DirectionCount(), 3);
  const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ps_.GetDirection(i)->GetSource(), ps_.GetAreaByNumber(pairs[i][0]));
    EXPECT_EQ(ps_.GetDirection(i)->GetSink(), ps_.GetAreaByNumber(pairs[i][1]));
    EXPECT_EQ(ps_.GetDirection(i)->GetNumber(), 10 + 5 * i);
  }
  // Without deleting, the question is the plain one.
  TAutoInsertDirections again(nullptr, ps_);
  sink_.answers = {KyResultYes};
  EXPECT_EQ(again.InsertDirections(), 3);
  EXPECT_EQ(sink_.boxes.back().Text, u"Automatically insert new directions?");
}

}  // namespace auto_insert_directions_test
}  // namespace ky
