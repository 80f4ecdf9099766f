// The calculated field dialog on the offscreen platform over the expression test case:
// Count needs no field, Save As refuses a name taken in other letter case, and "All" keeps
// the filter while turning its use off. With KY_RENDER_DIR set, the dialog is also drawn
// into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>

#include "grids/expressions/BGCalculatedField.h"
#include "grids/ExpressionTestCase.h"
#include "grids/filters/Filter.h"
#include "grids/forms/CalculatedFieldDialog.h"
#include "grids/forms/FilterDialog.h"

namespace ky {
namespace calculated_field_dialog_test {

using expression_test_case::ExpressionCaseTest;

// The dialog works on the program's list of calculated fields, which outlives a single test, and
// reports through the message sink. The fixture therefore empties the list on both sides of a test
// and puts its own sink in place, which answers name prompts from a queue and records the message
// boxes.
class CalculatedFieldDialogTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    KyProgramCalculatedFields()->Clear();
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // Events still pending are handled while sink_ is installed. The previous sink must be back
    // before the fixture goes, or the program would keep a pointer to a destroyed member.
    QApplication::processEvents();
    SetKyMessageSink(previous_);
    KyProgramCalculatedFields()->Clear();
    ExpressionCaseTest::TearDown();
  }
  std::unique_ptr<TfrmBusGroupCalculatedField> Dialog() {
    return std::make_unique<TfrmBusGroupCalculatedField>(nullptr, ps_.get(), KyLinkableObjectClasses(*ps_),
                                                         KyProgramCalculatedFields());
  }
  test::TQueuedInputSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(CalculatedFieldDialogTest, CountSavesWithoutAFieldAndOtherOperationsNeedOne) {
  auto dialog = Dialog();
  const char* folder = std::getenv("KY_RENDER_DIR");
  // An empty variable counts as unset. The events are processed before the grab so that the shown
  // dialog has been laid out.
  if (folder && *folder) {
    dialog->show();
    QApplication::processEvents();
    dialog->grab().save(QString::fromStdString((std::filesystem::path(folder) / "CalculatedFieldDialog.png").string()));
  }
  // Asks isHidden rather than isVisible, because without KY_RENDER_DIR the dialog is never shown
  // and its children would not count as visible.
  EXPECT_FALSE(dialog->panNoFields->isHidden());
  dialog->rbOperation[2]->setChecked(true);  // Sum
  sink_.inputs = {"Total"};
  dialog->btnSaveAsClick();
  // Sum without a field is turned down first, so "Total" stays in the queue. The OK click below
  // takes it as the name once Count is chosen.
  EXPECT_EQ(sink_.asked, 0) << "refused before the name is asked";
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("Specify a bus field."), std::string::npos);
  dialog->rbOperation[7]->setChecked(true);  // Count
  EXPECT_FALSE(dialog->gbField->isEnabled());
  dialog->btnOK->click();
  TBGCalculatedField* total = KyProgramCalculatedFields()->FindByName("Total");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->Operation(), TBGCalcOperation::Count);
  EXPECT_EQ(dialog->result(), KyResultOK);
}

TEST_F(CalculatedFieldDialogTest, SaveAsRefusesANameTakenInOtherLetterCase) {
  ASSERT_TRUE(Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation FilterLogic "
                   "FilterPre])\n{\n\"Low\" \"Bus\" \"BusPUVolt\" \"min\" \"AND\" \"NO\"\n}\n"));
  auto dialog = Dialog();
  dialog->rbOperation[7]->setChecked(true);
  // The first answer matches the existing "Low" despite its letter case and outer spaces, so it
  // costs one message box and a second prompt. "Count" is then accepted: two prompts, one box, two
  // fields.
  sink_.inputs = {"  lOW ", "Count"};
  dialog->btnSaveAsClick();
  EXPECT_EQ(sink_.asked, 2);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("already exists"), std::string::npos);
  EXPECT_EQ(KyProgramCalculatedFields()->Count(), 2);
  // Still Minimum, so the refused attempt did not overwrite the existing field with Count.
  EXPECT_EQ(KyProgramCalculatedFields()->FindByName("Low")->Operation(), TBGCalcOperation::Minimum);
}

TEST_F(CalculatedFieldDialogTest, AllKeepsTheFilterAndTurnsItsUseOff) {
  ASSERT_TRUE(Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation FilterLogic FilterPre])\n{\n"
                   "\"High\" \"Bus\" \"BusPUVolt\" \"max\" \"OR\" \"NO\"\n"
                   "   <SUBDATA Condition>\n   BusNomVolt > 200\n   BusNum = 1\n   </SUBDATA>\n}\n"));
  TBGCalculatedField& high = *KyProgramCalculatedFields()->FindByName("High");
  // Set before the dialog is built, so that choosing the field finds its filter in use and checks
  // rbOnlyFilter.
  high.SetUseFilter(true);
  auto dialog = Dialog();
  dialog->cbName->setCurrentText(QStringLiteral("High"));
  ASSERT_EQ(dialog->ChosenField(), &high);
  EXPECT_TRUE(dialog->rbOnlyFilter->isChecked());
  EXPECT_EQ(dialog->FilterEditor->RowCount(), 2);
  dialog->rbAll->setChecked(true);
  dialog->btnSaveClick();
  // The save writes into the same field object, so the reference sees it. Only the use flag
  // changes: both conditions, the OR logic and the Maximum operation stay, and the filter can be
  // turned on again without being entered anew.
  EXPECT_FALSE(high.UseFilter());
  EXPECT_EQ(high.Filter().ConditionCount(), 2);
  EXPECT_EQ(high.Filter().GetLogic(), KyFilterLogicOR);
  EXPECT_EQ(high.Operation(), TBGCalcOperation::Maximum);
  EXPECT_TRUE(sink_.boxes.empty());
}

}  // namespace calculated_field_dialog_test
}  // namespace ky
