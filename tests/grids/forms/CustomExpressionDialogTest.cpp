// The custom expression dialog on the offscreen platform over the expression test case: the
// New route of a type without expressions, an empty formula refused on Save and OK, and what
// Save stores; opened from a grid's Define Expression, Add Column puts the chosen expression
// after the grid's last column. With KY_RENDER_DIR set, the dialog is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "grids/expressions/CustomExpression.h"
#include "grids/expressions/ModelExpression.h"
#include "grids/ExpressionTestCase.h"
#include "grids/CaseElementGrids.h"
#include "grids/forms/CustomExpressionDialog.h"
#include "grids/forms/FilterDialog.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/FieldTypeTable.h"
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

TEST_F(CustomExpressionDialogTest, AVariableTakesAChosenModelExpressionByName) {
  bool created = false;
  TCustomExpressionObject* total = Model().FindOrCreate("Area Total", true, created);
  ASSERT_NE(total, nullptr);
  TfrmExpression dialog(nullptr, TBus::StaticClass(), &List(), {}, ps_.get());
  std::size_t offered = 0;
  dialog.ChooseModelExpression = [&](const std::vector<TKyObject*>& choices) -> TKyObject* {
    offered = choices.size();
    return total;
  };
  dialog.btnNew->click();
  TCustomExpression* e = dialog.ChosenExpression();
  ASSERT_NE(e, nullptr);
  dialog.TypeBoxes[1]->setCurrentIndex(1);  // choosing "Model Expression" opens the chooser
  EXPECT_EQ(offered, static_cast<std::size_t>(Model().Count()));
  EXPECT_FALSE(dialog.FieldBoxes[1]->isEnabled());
  EXPECT_EQ(dialog.FieldBoxes[1]->placeholderText(), QStringLiteral("Area Total"));
  dialog.memoFormula->setPlainText(QStringLiteral("x2+1"));
  ASSERT_TRUE(dialog.Save());
  const auto* reference = dynamic_cast<const TVariableObject*>(e->Variable(2));
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(WideToUTF8(reference->Name), "Area Total");
  // Shown again and saved, the reference stays; back to "Field" without a field it goes.
  dialog.ShowExpression(e);
  EXPECT_EQ(dialog.TypeBoxes[1]->currentIndex(), 1);
  ASSERT_TRUE(dialog.Save());
  ASSERT_NE(dynamic_cast<const TVariableObject*>(e->Variable(2)), nullptr);
  dialog.TypeBoxes[1]->setCurrentIndex(0);
  EXPECT_TRUE(dialog.FieldBoxes[1]->isEnabled());
  ASSERT_TRUE(dialog.Save());
  EXPECT_EQ(e->Variable(2), nullptr);
  List().Remove(e);
}

TEST_F(CustomExpressionDialogTest, AddColumnPutsTheExpressionAfterTheGridsLastColumn) {
  RegisterFilterDialogs();
  TCustomExpression* first = List().Add(std::make_unique<TCustomExpression>("Bus"));
  TKyBusStringGrid grid(ps_.get());
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_NE(grid.Layout(), nullptr);
  const int columns = grid.Layout()->ColumnCount();
  TCustomExpression* made = nullptr;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TfrmExpression*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shown = dialog->btnAddColumn->isVisibleTo(dialog);
    dialog->btnNew->click();
    made = dialog->ChosenExpression();
    dialog->memoFormula->setPlainText(QStringLiteral("x1"));
    dialog->btnSave->click();
    dialog->btnAddColumn->click();
    dialog->reject();
  });
  grid.MenuItem("KYS_PMI_DefineExpression")->Command();
  EXPECT_TRUE(shown);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(grid.Layout()->ColumnCount(), columns + 1);
  EXPECT_EQ(grid.Layout()->GetColumnFieldType(columns), *FindFieldTypeByVariableName("CustomExpression"));
  EXPECT_EQ(grid.Layout()->GetColumnLocation(columns), 1) << "the second expression of the type";
  List().Remove(made);
  List().Remove(first);
}

}  // namespace custom_expression_dialog_test
}  // namespace ky
