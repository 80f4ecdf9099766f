// The model condition dialog on the offscreen platform over the expression test case: Save
// As refusing a name taken in other letter case, what Save writes into a condition, and
// Delete leaving unlinked entries in the model filters. With KY_RENDER_DIR set, the dialog
// is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>

#include "grids/filters/Condition.h"
#include "grids/ExpressionTestCase.h"
#include "grids/filters/Filter.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/ModelConditionDialog.h"
#include "network/buses/Gen.h"

namespace ky {
namespace model_condition_dialog_test {

using expression_test_case::ExpressionCaseTest;

// One condition, "High", tests whether Bus 2 is above 1.01, and the filter "Only" refers to it by
// name. The delete test depends on that reference.
constexpr const char* kCriteria =
    "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
    "\"High\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > 1.01\n   </SUBDATA>\n}\n"
    "DATA (ModelFilter, [FilterName FilterLogic])\n{\n\"Only\" \"AND\"\n   <SUBDATA ModelCondition>\n"
    "   \"High\"\n   </SUBDATA>\n}\n";

// Does nothing when the variable is unset or empty. The result of save is not looked at, so a
// folder that does not exist gives no picture and no failure.
void Render(QWidget& window) {
  const char* folder = std::getenv("KY_RENDER_DIR");
  if (!folder || !*folder) return;
  window.show();
  QApplication::processEvents();
  window.grab().save(QString::fromStdString((std::filesystem::path(folder) / "ModelConditionDialog.png").string()));
}

// Loads the criteria afresh for each test and answers message boxes and name prompts from queues,
// so no test waits for a user.
class ModelConditionDialogTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    ASSERT_TRUE(Load(kCriteria));
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // Events still pending run while the queued sink is in place, so a message they raise does not
    // reach the former one.
    QApplication::processEvents();
    SetKyMessageSink(previous_);
    ExpressionCaseTest::TearDown();
  }
  TModelConditionList& Conditions() { return *ModelConditionsOf(ps_.get()); }
  // The dialog works on the case's own condition list, so a test sees what was saved or deleted
  // through Conditions(). The two classes give the two element type buttons.
  std::unique_ptr<TfrmModelCondition> Dialog() {
    return std::make_unique<TfrmModelCondition>(nullptr, ps_.get(), TfrmReturnKyObject::Factory(),
                                                TKyClassList{&TBus::StaticClass(), &TGen::StaticClass()},
                                                &Conditions(), &KyFilterList());
  }
  test::TQueuedInputSink sink_;
  // The sink that was installed before, given back in TearDown.
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(ModelConditionDialogTest, SaveAsRefusesANameTakenInOtherLetterCaseAndWritesTheNewCondition) {
  auto dialog = Dialog();
  Render(*dialog);
  ASSERT_EQ(dialog->ElementTypeButtons.size(), 2U);
  dialog->Chooser->SelectObject(Bus(3));
  TConditionForm& row = *dialog->FilterEditor->Row(0);
  // The caption is asked from the row itself, so the test does not depend on its wording. The
  // saved line below shows the field to be BusPUVolt.
  row.cbFieldType->setCurrentText(row.CaptionOfField({3, 0}));
  row.cbConditionType->setCurrentText(QString::fromUtf8(KyConditionOperatorDisplayText(KyOpLessThan).data()));
  row.cbEditValue->setEditText(QStringLiteral("0.99"));
  // The name is kept without the blanks around it.
  sink_.inputs = {"hIGH", "  Sagging "};
  dialog->btnSaveAsClick();
  EXPECT_EQ(sink_.asked, 2);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_NE(WideToUTF8(sink_.boxes.front().Text).find("already exists"), std::string::npos);
  TModelCondition* sagging = Conditions().FindByName("Sagging");
  ASSERT_NE(sagging, nullptr);
  EXPECT_EQ(sagging->Name(), "Sagging");
  EXPECT_EQ(sagging->Object(), Bus(3));
  ASSERT_EQ(sagging->Filter().ConditionCount(), 1);
  // The typed 0.99 is written with five decimals.
  EXPECT_EQ(sagging->Filter().Condition(0)->SubDataLine(' '), "BusPUVolt < 0.99000");
  // The new condition works without a reload: it is evaluated on Bus 3 straight away.
  EXPECT_TRUE(sagging->MeetsCriteria());
  EXPECT_EQ(dialog->ChosenCondition(), sagging);
}

TEST_F(ModelConditionDialogTest, LoadingShowsTheObjectAndFilterAndDeleteLeavesAnUnlinkedEntry) {
  auto dialog = Dialog();
  TModelCondition* high = Conditions().FindByName("High");
  dialog->LoadCondition(high);
  EXPECT_EQ(dialog->Chooser->GetSelectedObject(), Bus(2));
  EXPECT_EQ(dialog->FilterEditor->Row(0)->cbEditValue->currentText(), QStringLiteral("1.01"));
  EXPECT_EQ(dialog->ChosenCondition(), high);
  // Queued beforehand, because Delete asks for confirmation while it runs.
  sink_.answers = {KyResultYes};
  dialog->btnDeleteClick();
  EXPECT_EQ(Conditions().Count(), 0);
  TModelFilter* only = ModelFiltersOf(ps_.get())->FindByName("Only");
  // The entry is kept, not removed with its condition, and still carries the name although it
  // links to nothing.
  ASSERT_EQ(only->EntryCount(), 1);
  EXPECT_TRUE(only->Entry(0)->IsUnlinked());
  EXPECT_EQ(only->Entry(0)->Name(), "High");
  // isHidden is asked because the dialog is never shown here, and isVisible would be false either
  // way.
  EXPECT_FALSE(dialog->panNoModelConditions->isHidden());
}

}  // namespace model_condition_dialog_test
}  // namespace ky
