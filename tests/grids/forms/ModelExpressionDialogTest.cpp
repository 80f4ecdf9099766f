// The model expression dialog on the offscreen platform over the expression test case: Save
// without a name acts as Save As, the lookup table's bounds and menu, 1D to 2D, and a table
// pasted from its copied text. With KY_RENDER_DIR set, the dialog is also drawn into a PNG
// file there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdlib>
#include <filesystem>

#include "grids/expressions/ExpressionServices.h"
#include "grids/ExpressionTestCase.h"
#include "grids/expressions/LookupTable.h"
#include "grids/expressions/ModelExpression.h"
#include "grids/forms/ModelExpressionDialog.h"

namespace ky {
namespace model_expression_dialog_test {

using expression_test_case::ExpressionCaseTest;

// Drives the dialog through its own widgets, actions and handlers, then checks the result in the
// model's expression list or in the dialog's working copy. The fixture sends messages and name
// prompts to a queued sink, so a test loads its answers before it triggers the action that asks.
// Each test's dialog is a local over ps_, so it is destroyed before TearDown runs.
class ModelExpressionDialogTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // Pending events run while sink_ is still installed, so a message they raise does not reach
    // the restored sink.
    QApplication::processEvents();
    SetKyMessageSink(previous_);
    ExpressionCaseTest::TearDown();
  }
  TCustomExpressionObjectList& List() { return *ModelExpressionsOf(*ps_); }
  test::TQueuedInputSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(ModelExpressionDialogTest, SaveWithoutANameActsAsSaveAsAndRefusesATakenName) {
  TfrmExpressionObject dialog(nullptr, ps_.get());
  const char* folder = std::getenv("KY_RENDER_DIR");
  // An unset or empty variable skips the drawing. The result of save is ignored, so a failed write
  // does not fail the test.
  if (folder && *folder) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "ModelExpressionDialog.png").string()));
  }
  // isHidden looks at the widget's own flag, so the check also holds when the dialog was never
  // shown; isVisible would then be false.
  EXPECT_FALSE(dialog.panNoExpressions->isHidden());
  EXPECT_EQ(dialog.VariableBoxes[0]->text(), QStringLiteral("Choose a Model Field"));
  dialog.memoFormula->setPlainText(QStringLiteral("  2*3  "));
  sink_.inputs = {"Six"};
  dialog.btnSaveClick();
  EXPECT_EQ(sink_.asked, 1);
  TCustomExpressionObject* six = List().FindByName("Six");
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->Formula(), "2*3");
  EXPECT_EQ(dialog.ChosenExpression(), six);
  // Save As again with the name in other letter case asks again.
  sink_.inputs = {"SIX", "Seven"};
  dialog.memoFormula->setPlainText(QStringLiteral("7"));
  dialog.btnSaveAsClick();
  // The count is cumulative: one prompt from the first save, then "SIX", refused with the single
  // message box because it matches "Six", then "Seven".
  EXPECT_EQ(sink_.asked, 3);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(List().Count(), 2);
  EXPECT_EQ(List().FindByName("Seven")->Formula(), "7");
  EXPECT_EQ(six->Formula(), "2*3");
}

TEST_F(ModelExpressionDialogTest, TheTableHasAtMostFiftyRowsAndOneDToTwoDFollowsTheX2Points) {
  TfrmExpressionObject dialog(nullptr, ps_.get());
  dialog.PageControl->setCurrentIndex(1);
  EXPECT_EQ(dialog.X1Points->maximum(), 50);
  EXPECT_EQ(dialog.X2Points->maximum(), 50);
  dialog.X1Points->setValue(50);
  EXPECT_EQ(dialog.WorkingCopy().Table().RowCount(), 50);
  // 50 table rows plus the heading row.
  EXPECT_EQ(dialog.TableGrid->rowCount(), 51);
  dialog.SetClickedCell(1, 3);
  // The enabled states are read only after this call, which brings them up to date with the
  // clicked cell and table size.
  dialog.UpdateTableMenu();
  EXPECT_FALSE(dialog.actInsertRow->isEnabled());
  EXPECT_TRUE(dialog.actDeleteRow->isEnabled());
  EXPECT_FALSE(dialog.actInsertColumn->isEnabled()) << "1D";
  dialog.X1Points->setValue(1);
  dialog.SetClickedCell(1, 1);
  dialog.UpdateTableMenu();
  EXPECT_TRUE(dialog.actInsertRow->isEnabled());
  // The last remaining row cannot be deleted.
  EXPECT_FALSE(dialog.actDeleteRow->isEnabled());
  dialog.X2Points->setValue(4);
  dialog.rb2D->setChecked(true);
  EXPECT_TRUE(dialog.WorkingCopy().Table().IsTwoDimensional());
  EXPECT_EQ(dialog.WorkingCopy().Table().ColumnCount(), 4);
  // The 4 X2 points set while still 1D become 4 value columns, plus the key column.
  EXPECT_EQ(dialog.TableGrid->columnCount(), 5);
  dialog.rb1D->setChecked(true);
  EXPECT_FALSE(dialog.WorkingCopy().Table().IsTwoDimensional());
  EXPECT_EQ(dialog.TableGrid->columnCount(), 2);
}

TEST_F(ModelExpressionDialogTest, ATablePastedFromItsCopiedTextEqualsIt) {
  TfrmExpressionObject dialog(nullptr, ps_.get());
  dialog.PageControl->setCurrentIndex(1);
  dialog.X1Points->setValue(3);
  dialog.X2Points->setValue(2);
  dialog.rb2D->setChecked(true);
  TLookupTable& table = dialog.WorkingCopy().Table();
  // Rows and columns count from 1 (0 holds the keys' headings).
  for (int row = 1; row <= 3; ++row) {
    ASSERT_TRUE(table.SetX1(row, static_cast<float>(row) * 1.5F));
    // Every cell gets a different value, such as 32.25 for row 3, column 2, so swapped cells would
    // show in the copied text.
    for (int column = 1; column <= 2; ++column)
      ASSERT_TRUE(table.SetValue(row, column, static_cast<float>(row * 10 + column) + 0.25F));
  }
  ASSERT_TRUE(table.SetX2(1, 1.0F));
  ASSERT_TRUE(table.SetX2(2, 2.0F));
  // A cell typed into the grid reaches the table.
  dialog.TableGrid->item(2, 1)->setText(QStringLiteral("42.5"));
  float typed = 0;
  ASSERT_TRUE(table.GetValue(2, 1, typed));
  EXPECT_FLOAT_EQ(typed, 42.5F);
  const std::string copied = table.ToClipboardText();
  dialog.actCopy->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied);
  // Emptying the table first makes the final comparison depend on the paste.
  table.Clear();
  // Triggering a disabled QAction does nothing, so the menu state is refreshed before the paste.
  dialog.UpdateTableMenu();
  EXPECT_TRUE(dialog.actPaste->isEnabled());
  dialog.actPaste->trigger();
  EXPECT_EQ(dialog.WorkingCopy().Table().ToClipboardText(), copied);
  EXPECT_EQ(dialog.TableGrid->columnCount(), 3);
}

}  // namespace model_expression_dialog_test
}  // namespace ky
