// The custom expression dialog on the offscreen platform over the expression test case: the
// New route of a type without expressions, an empty formula refused on Save and OK, and what
// Save stores. With KY_RENDER_DIR set, the dialog is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

#include "grids/expressions/CustomExpression.h"
#include "grids/ExpressionTestCase.h"
#include "grids/forms/CustomExpressionDialog.h"
#include "objects/Variable.h"

namespace ky {
namespace custom_expression_dialog_test {

using expression_test_case::ExpressionCaseTest;

class CustomExpressionDialogTest : public ExpressionCaseTest {
 protected:
  void TearDown() override {
    QApplication::processEvents();
    ExpressionCaseTest::TearDown();
  }
  TCustomExpressionList& List() { return *KyProgramCustomExpressions(); }
};

TEST_F(CustomExpressionDialogTest, AnEmptyFormulaIsRefusedOnSaveAndOkAndAFormulaIsStored) {
  TfrmExpression dialog(nullptr, TBus::StaticClass(), &List(), {}, ps_.get());
  dialog.show();
  EXPECT_TRUE(dialog.panNew->isVisible()) << "no expression of the type yet";
  EXPECT_FALSE(dialog.btnSave->isEnabled());
  EXPECT_FALSE(dialog.btnAddColumn->isVisible());
  const std::size_t before = static_cast<std::size_t>(List().CountOfObjectType("Bus"));
  dialog.btnNew->click();
  ASSERT_EQ(static_cast<std::size_t>(List().CountOfObjectType("Bus")), before + 1);
  TCustomExpression* e = dialog.ChosenExpression();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(dialog.btnSave->isEnabled());
  dialog.btnSave->click();
  ASSERT_EQ(messages_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(messages_.boxes[0].Text).find("cannot be blank"), std::string::npos);
  dialog.btnOK->click();
  EXPECT_TRUE(dialog.isVisible()) << "OK refused with an empty formula";
  EXPECT_EQ(messages_.boxes.size(), 2U);
  // A field whose caption is typed into no box is no variable; a chosen one is.
  dialog.FieldBoxes[0]->setCurrentIndex(0);
  const QString caption = dialog.FieldBoxes[0]->currentText();
  dialog.memoFormula->setPlainText(QStringLiteral(" x1*2 "));
  dialog.edName->setText(QStringLiteral("Double"));
  dialog.btnOK->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(e->Formula(), "x1*2");
  EXPECT_EQ(e->Name(), "Double");
  ASSERT_NE(e->Variable(1), nullptr);
  EXPECT_EQ(e->Variable(2), nullptr);
  EXPECT_FALSE(caption.isEmpty());
  List().Remove(e);
}

}  // namespace custom_expression_dialog_test
}  // namespace ky
