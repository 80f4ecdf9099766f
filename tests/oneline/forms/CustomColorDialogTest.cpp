// The colour dialog hands the program's custom colours to the platform dialog and takes back
// the ones the user left there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "oneline/CustomColors.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::custom_color_dialog_test {

class CustomColorDialogTest : public testing::FormsTest {
 protected:
  void TearDown() override { ProgramCustomColors().Clear(); }
};

TEST_F(CustomColorDialogTest, TheDialogShowsTheSetAndTheSetTakesTheDialogsColours) {
  TCustomColors& colours = ProgramCustomColors();
  colours.Clear();
  colours.AddColors({0x0000FF, 0x00FF00});
  QColor shownFirst, shownThird;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownFirst = QColorDialog::customColor(0);
    shownThird = QColorDialog::customColor(2);
    // A new colour in a free slot and a repeat of the first, which the set refuses.
    QColorDialog::setCustomColor(2, QColor(0, 0, 255));
    QColorDialog::setCustomColor(3, QColor(255, 0, 0));
    dialog->setCurrentColor(QColor(0, 128, 0));
    dialog->accept();
  });
  const std::optional<std::int32_t> chosen = KyExecuteColorDialog(nullptr, 0x0000FF);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, 0x008000);
  EXPECT_EQ(shownFirst, QColor(255, 0, 0));  // the set keeps red in the low byte
  EXPECT_EQ(shownThird, QColor(255, 255, 255));
  ASSERT_EQ(colours.Count(), 3);
  EXPECT_EQ(colours.Slot(1), 0x0000FF);
  EXPECT_EQ(colours.Slot(2), 0x00FF00);
  EXPECT_EQ(colours.Slot(3), 0xFF0000);
}

}  // namespace ky::custom_color_dialog_test
