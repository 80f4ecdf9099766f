// "Model Field" and "Choose an Object" on the offscreen platform over the expression test
// case: the remembered start (Gen, 8 digits, 4 decimals), OK refused without an object or a
// field, and Remove. With KY_RENDER_DIR set, the dialog is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdlib>
#include <filesystem>

#include "grids/ExpressionTestCase.h"
#include "grids/forms/ModelFieldDialog.h"
#include "network/buses/Gen.h"

namespace ky {
namespace model_field_dialog_test {

using expression_test_case::ExpressionCaseTest;

// Builds the dialog over the base fixture's case with two classes on offer, buses and generators,
// and drives it through its own widgets. Choices pass from one dialog to the next through
// KyModelFieldSettings(), which outlives both, so the test that changes them resets that object
// before and after. Queued Qt events are delivered in TearDown before the base fixture takes the
// case down.
class ModelFieldDialogTest : public ExpressionCaseTest {
 protected:
  void TearDown() override {
    QApplication::processEvents();
    ExpressionCaseTest::TearDown();
  }
  std::unique_ptr<TfrmModelField> Dialog(bool showRemove = true) {
    return std::make_unique<TfrmModelField>(nullptr, ps_.get(), TfrmReturnKyObject::Factory(),
                                            TKyClassList{&TBus::StaticClass(), &TGen::StaticClass()}, showRemove, true);
  }
};

TEST_F(ModelFieldDialogTest, TheFirstOfARunSelectsGenWithEightDigitsAndFourDecimalsAndRemembersChanges) {
  KyModelFieldSettings() = TKyModelFieldSettings();
  {
    // The inner scope destroys this dialog before the next is built. OK is not clicked, so the
    // changes have to be kept without it.
    auto dialog = Dialog();
    const char* folder = std::getenv("KY_RENDER_DIR");
    if (folder && *folder) {
      dialog->show();
      QApplication::processEvents();
      dialog->grab().save(QString::fromStdString((std::filesystem::path(folder) / "ModelFieldDialog.png").string()));
    }
    EXPECT_EQ(dialog->ElementClass(), &TGen::StaticClass());
    EXPECT_EQ(dialog->TotalDigits->value(), 8);
    EXPECT_EQ(dialog->DecimalPlaces->value(), 4);
    EXPECT_TRUE(dialog->cbIncludeUnits->isChecked());
    dialog->DecimalPlaces->setValue(2);
    // Button 0 belongs to TBus, the first class in the list that Dialog() passes.
    dialog->ElementTypeButtons[0]->click();
  }
  auto next = Dialog();
  EXPECT_EQ(next->ElementClass(), &TBus::StaticClass());
  EXPECT_EQ(next->DecimalPlaces->value(), 2);
  KyModelFieldSettings() = TKyModelFieldSettings();
}

TEST_F(ModelFieldDialogTest, OkWithoutAFieldStaysOpenWithTheSecondMessage) {
  auto dialog = Dialog();
  dialog->show();
  // Field 0 leaves the field unchosen while bus 2 is selected, so OK gets past the object check to
  // the field check.
  dialog->Preset(Bus(2), 0, 0);
  ASSERT_EQ(dialog->Chooser->GetSelectedObject(), Bus(2));
  dialog->btnOK->click();
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(messages_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(messages_.boxes[0].Text).find("No field"), std::string::npos);
  dialog->Preset(Bus(2), 3, 0);
  dialog->btnOK->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->ResultObject(), Bus(2));
  ASSERT_TRUE(dialog->ResultField());
  EXPECT_EQ(dialog->ResultField()->FieldType, 3);
  // Remove answers no object.
  auto removed = Dialog();
  // Object and field are both preset, so the null result below comes from Remove and not from a
  // missing choice.
  removed->Preset(Bus(1), 3, 0);
  removed->btnRemove->click();
  EXPECT_EQ(removed->result(), KyResultNo);
  EXPECT_EQ(removed->ResultObject(), nullptr);
}

}  // namespace model_field_dialog_test
}  // namespace ky
