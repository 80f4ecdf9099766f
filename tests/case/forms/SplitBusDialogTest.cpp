// The split bus dialog on the offscreen platform: the proposal, the checks of OK and the
// bus it makes.
#include "case/forms/SplitBusDialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace split_bus_dialog_test {

class SplitBusDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    for (int n : {1, 5, 6, 7}) test::AddTestBus(ps_, n);
  }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  TOPFSystem ps_{"Split"};
};

// A given bus: read-only edits, the proposal 8 for bus 6; a normally open tie and an empty
// name give an open tie and a bus named by its number.
TEST_F(SplitBusDialogTest, AGivenBusIsSplitWithAnOpenTie) {
  TfrmSplitBus dialog(nullptr, ps_, ps_.GetBusByNumber(6));
  EXPECT_EQ(dialog.windowTitle(), QString("Split Bus"));
  EXPECT_TRUE(dialog.ExistingNumber()->isReadOnly());
  EXPECT_EQ(dialog.NewNumber()->Value(), 8);
  EXPECT_FALSE(dialog.NormallyOpen()->isEnabled());
  dialog.InsertTie()->setChecked(true);
  EXPECT_TRUE(dialog.NormallyOpen()->isEnabled());
  dialog.NormallyOpen()->setChecked(true);
  dialog.OK();
  ASSERT_NE(dialog.GetNewBus(), nullptr);
  EXPECT_EQ(dialog.GetNewBus()->GetBusNum(), 8);
  EXPECT_EQ(dialog.GetNewBus()->GetName(), "8");
  ASSERT_NE(dialog.GetBusTie(), nullptr);
  EXPECT_FALSE(dialog.GetBusTie()->GetStatus());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Typed existing numbers: empty, not a bus, then a taken new number, each with its message
// and nothing made.
TEST_F(SplitBusDialogTest, TypedBusesAreChecked) {
  struct TRow {
    const char* Existing;
    int NewNumber;
    const char* Message;
  };
  const TRow rows[] = {
      {"  ", 9, "You must identify the bus to split."},
      {"0", 9, "You did not enter a valid identifier for the bus to split."},
      {"4", 9, "You did not enter a valid identifier for the bus to split."},
      {"5", 7, "already exists"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Existing);
    sink_.boxes.clear();
    TfrmSplitBus dialog(nullptr, ps_, nullptr);
    EXPECT_FALSE(dialog.ExistingNumber()->isReadOnly());
    dialog.ExistingNumber()->setText(row.Existing);
    dialog.NewNumber()->SetValue(row.NewNumber);
    EXPECT_FALSE(dialog.ValidateInput());
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find(row.Message), std::string::npos) << WideToUTF8(sink_.boxes[0].Text);
  }
  EXPECT_EQ(ps_.BusCount(), 4);
  TfrmSplitBus dialog(nullptr, ps_, nullptr);
  dialog.ExistingNumber()->setText("5");
  emit dialog.ExistingNumber()->editingFinished();
  EXPECT_EQ(dialog.NewNumber()->Value(), 2);
}

}  // namespace split_bus_dialog_test
}  // namespace ky
