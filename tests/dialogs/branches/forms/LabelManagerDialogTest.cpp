// The label manager over a branch of the shared 14-bus case: a blank label is refused, the
// first label becomes primary, two selected labels go after one question; the primary label
// is drawn on yellow, olive while selected.
#include "dialogs/forms/LabelManagerDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/branches/BranchEditor.h"
#include "network/branches/TRLine.h"
#include "objects/KyLabels.h"

namespace ky::label_manager_dialog_test {

class LabelManagerDialogTest : public test::TDialogFormsTest {};

TEST_F(LabelManagerDialogTest, AddsPrimaryFirstRefusesBlanksAndDeletesTheSelectionAfterOneQuestion) {
  TTRLine* branch = FindBranchOfKey(ps_, {1, 2, "1"});
  ASSERT_TRUE(branch);
  if (!ps_.LabelManager()) ps_.CreateLabelManager();
  TKyLabelObjectManager& labels = *ps_.LabelManager();
  TfrmLabelManagerDialog dialog(nullptr, branch);
  EXPECT_EQ(dialog.List()->count(), 0);
  EXPECT_TRUE(dialog.Primary()->isChecked());
  EXPECT_FALSE(dialog.Primary()->isEnabled());

  dialog.NewLabel()->setText("   ");
  dialog.AddNewClick();
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0], "The label name cannot be blank.");
  EXPECT_EQ(dialog.List()->count(), 0);

  // The first label is primary; a later one without "Primary" follows it; blanks are kept.
  dialog.NewLabel()->setText(" North Tie ");
  dialog.AddNewClick();
  dialog.Primary()->setChecked(false);
  for (const char* text : {"Spare", "Old Name"}) {
    dialog.NewLabel()->setText(text);
    dialog.AddNewClick();
  }
  ASSERT_EQ(dialog.List()->count(), 3);
  EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), " North Tie ");
  EXPECT_EQ(labels.GetLabels(branch).front(), " North Tie ");
  EXPECT_TRUE(dialog.NewLabel()->text().isEmpty());
  EXPECT_TRUE(dialog.Primary()->isEnabled());

  // The primary label cannot be made primary again; another one can.
  dialog.show();
  const auto colourOf = [&](int row) {
    const QRect r = dialog.List()->visualItemRect(dialog.List()->item(row));
    return dialog.List()->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
  };
  EXPECT_EQ(colourOf(0), QColor(Qt::yellow));
  dialog.List()->item(0)->setSelected(true);
  QApplication::processEvents();
  EXPECT_EQ(colourOf(0), QColor(128, 128, 0)) << "the primary label while selected";
  EXPECT_EQ(colourOf(1), dialog.List()->palette().color(QPalette::Base));
  EXPECT_FALSE(dialog.MakePrimaryButton()->isEnabled());
  dialog.List()->clearSelection();
  dialog.List()->item(1)->setSelected(true);
  dialog.List()->item(2)->setSelected(true);
  EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
  EXPECT_FALSE(dialog.MakePrimaryButton()->isEnabled());
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    dialog.grab().save(QString::fromUtf8(folder) + "/LabelManagerDialog.png");

  sink_.boxes.clear();
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(sink_.boxes.size(), 1u);
  ASSERT_EQ(dialog.List()->count(), 1);
  EXPECT_EQ(labels.GetLabels(branch), std::vector<std::string>{" North Tie "});

  // Answering No keeps the labels.
  dialog.List()->item(0)->setSelected(true);
  sink_.answers = {KyResultNo};
  dialog.DeleteClick();
  EXPECT_EQ(dialog.List()->count(), 1);
}

}  // namespace ky::label_manager_dialog_test
