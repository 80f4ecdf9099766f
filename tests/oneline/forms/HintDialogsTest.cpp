// The hint dialogs offscreen: the item dialog's values and the positions grid's commands.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>

#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/PokeObject.h"
#include "oneline/forms/HintDialogs.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::hint_dialogs_test {

// The number of the field with this variable name, or 0 if there is none; 0 is also what an item
// without a field holds.
std::uint16_t Field(std::string_view variable) { return FindFieldTypeByVariableName(variable).value_or(0); }

// A class description for a bus symbol, tied to TBus so that it has hint fields to offer, which
// plain TPokeObject lacks. The static is built once, so the address handed to the form stays valid
// and the same.
const TKyObjectClass& BusSymbolClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TBusObject";
        spec.Parent = &TPokeObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{KyScreenObjectFormatKinds, &TBus::StaticClass(), {}});
  return cls;
}

void SaveImage(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) widget.grab().save(QString::fromUtf8(folder) + "/" + name);
}

class HintDialogsTest : public testing::FormsTest {};

TEST_F(HintDialogsTest, ItemDialogReadsItsEdits) {
  const test::TProgramCaptions captions;
  TfrmHintOptions dialog(nullptr, &TBus::StaticClass());
  EXPECT_TRUE(dialog.btnRemoveHint->isHidden());
  EXPECT_GT(dialog.comboFields->count(), 10);
  const THintObject volts{Field("BusPUVolt"), 0, 4, 1, true, "V ="};
  dialog.SetValues(volts);
  // Padded on the left to four characters.
  EXPECT_EQ(dialog.Width->text(), "   4");
  ASSERT_GE(dialog.comboFields->currentIndex(), 0);
  dialog.show();
  SaveImage(dialog, "HintOptions.png");

  // Starts with values unlike those of volts, so each check tells where a value came from: Width 5
  // was kept here, Digits fell back to 2, and the suffix flag came from the dialog.
  THintObject read{0, 0, 5, 3, false, {}};
  dialog.Width->setText("0");      // keeps the width the item had
  dialog.Digits->setText("none");  // no number: 2
  dialog.fFieldPrefix->setText("U =");
  dialog.GetValues(read);
  EXPECT_EQ(read.FieldType, volts.FieldType);
  EXPECT_EQ(read.Width, 5);
  EXPECT_EQ(read.Digits, 2);
  EXPECT_TRUE(read.IncludeSuffix);
  EXPECT_EQ(read.Prefix, "U =");

  dialog.comboFields->setCurrentIndex(-1);  // no field: everything cleared
  dialog.GetValues(read);
  EXPECT_EQ(read.FieldType, 0);
  EXPECT_EQ(read.Width, 0);
  EXPECT_EQ(read.Prefix, "");
}

// Drives the grid by row selection and button clicks, then checks the list itself, which the form
// edits in place.
TEST_F(HintDialogsTest, PositionsGridRunsItsCommands) {
  const test::TProgramCaptions captions;
  THintObjectList list;
  list.AddHint(Field("BusPUVolt"), 0, 4, 1, true, "V =");
  list.AddHint(Field("BusAngle"), 0, 4, 1, true, "A =");
  TfrmHintPositions form(nullptr);
  form.resize(720, 300);
  form.ShowFor(&BusSymbolClass(), &list, nullptr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(form.panNoHints->isHidden());
  EXPECT_TRUE(form.panSecondary->isHidden());
  TfrmHintPositionsSingle& single = *form.Primary;
  // The two items sit in rows 2 and 3, so item i is in row i + 2, and row 4 is the empty last one.
  EXPECT_EQ(single.sgHints->rowCount(), 5);
  // A preview made of the prefix, a sample number with the item's one decimal, and the suffix.
  EXPECT_EQ(single.sgHints->item(2, 1)->text(), "V = 123.1 Units");
  SaveImage(form, "HintPositions.png");

  // Row 2: the first item; Up is off, Down on.
  single.SelectRow(2);
  EXPECT_TRUE(single.btnModify->isEnabled());
  EXPECT_FALSE(single.btnUp->isEnabled());
  EXPECT_TRUE(single.btnDown->isEnabled());
  single.SelectRow(4);  // the empty last row
  EXPECT_FALSE(single.btnRemove->isEnabled());

  // Adding a field already listed tells so and changes nothing.
  QString told;
  single.Inform = [&](const QString& text) { told = text; };
  // Replaces the item dialog: it fills in the item and returns true, as if the user had confirmed.
  // Together with Inform it keeps modal windows out of the test.
  single.AskItem = [&](THintObject& item) {
    item = {Field("BusAngle"), 0, 6, 2, true, "again"};
    return true;
  };
  // Width, digits and prefix all differ from the listed angle item, so the field alone decides
  // that it is a duplicate.
  QTest::mouseClick(single.btnAdd, Qt::LeftButton);
  EXPECT_FALSE(told.isEmpty());
  EXPECT_EQ(list.Count(), 2);

  single.SelectRow(3);
  // Swaps the second item with the first, and the selection moves along from row 3 to row 2.
  QTest::mouseClick(single.btnUp, Qt::LeftButton);
  EXPECT_EQ(list.GetItem(0)->Prefix, "A =");
  EXPECT_EQ(single.SelectedRow(), 2);

  // Switching the ID off removes its row, 5 to 4, and the button then offers the opposite action.
  QTest::mouseClick(single.btnToggleID, Qt::LeftButton);
  EXPECT_FALSE(list.ShowObjectID);
  EXPECT_EQ(single.btnToggleID->text(), "Add ID");
  EXPECT_EQ(single.sgHints->rowCount(), 4);

  // A kind without hints shows only the notice.
  form.ShowFor(&TPokeObject::StaticClass(), &list, nullptr);
  EXPECT_FALSE(form.panNoHints->isHidden());
  EXPECT_TRUE(form.panPrimary->isHidden());
}

}  // namespace ky::hint_dialogs_test
