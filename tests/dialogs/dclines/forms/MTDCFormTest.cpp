// The multi-terminal DC record dialog on the offscreen platform: Insert numbers the new
// record after the last one and Cancel takes it out again, Save writes a status-only change
// and Cancel after one writes nothing, the dialog reopens at its last size, and case change
// events from a worker thread reload it on the GUI thread, never once it is closed.
#include "dialogs/dclines/forms/MTDCForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "dialogs/DialogTestSupport.h"
#include "foundation/KyEvent.h"
#include "network/dc/MultiTerminalDC.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace mtdc_form_test {

// The records are numbered 1, 2 and 7 at positions 0 to 2. The gap keeps number and position apart
// and leaves 5 as a number that is not there. None of them has buses or converters.
class MTDCFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    for (int number : {1, 2, 7})
      ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 0, 1, static_cast<std::int16_t>(number)));
  }
  void TearDown() override {
    // Fails a test whose scripted question never came up.
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"mtdc"};
};

TEST_F(MTDCFormTest, InsertMakesTheRecordAfterTheLastOneAndCancelTakesItOut) {
  {
    // A position equal to the count asks for a new record. The constructor adds it to the case at
    // once, so the count is 4 before any button is pressed.
    TMTDCForm dialog(nullptr, ps_.MTDCCount(), ps_);
    ASSERT_EQ(ps_.MTDCCount(), 4);
    const TMultiTerminalDC* record = dialog.Record();
    // One more than the last number, 7 + 1, and not the count plus one, which would be 4.
    EXPECT_EQ(record->GetNumber(), 8);
    EXPECT_EQ(record->GetStatusValue(), 1);
    EXPECT_EQ(record->GetMode(), 0);
    EXPECT_EQ(record->Buses().Count(), 0);
    EXPECT_EQ(dialog.RecordNumber()->currentText(), "8");
    EXPECT_EQ(dialog.Edit("NumDCBuses")->text(), "0");
    EXPECT_EQ(dialog.Status()->checkedId(), 1);
    dialog.CancelClick();
  }
  EXPECT_EQ(ps_.MTDCCount(), 3);
  {
    TMTDCForm dialog(nullptr, ps_.MTDCCount(), ps_);
    // OK without an edit is enough to keep the new record.
    dialog.OKClick();
  }
  EXPECT_EQ(ps_.MTDCCount(), 4);
}

// Status and mode differ on Cancel: a changed status is dropped without a question, while a
// changed mode asks first.
TEST_F(MTDCFormTest, SaveWritesAStatusOnlyChangeAndCancelAfterOneWritesNothing) {
  TMultiTerminalDC* second = ps_.MTDCRecords().GetItem(1);
  {
    TMTDCForm dialog(nullptr, 1, ps_);
    dialog.show();
    dialog.Status()->button(0)->setChecked(true);
    dialog.CancelClick();  // no question: the mode was not changed
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_EQ(second->GetStatusValue(), 1);
  EXPECT_FALSE(ps_.GetModified());
  {
    TMTDCForm dialog(nullptr, 1, ps_);
    dialog.Status()->button(0)->setChecked(true);
    // Save writes and leaves the dialog open, so the mode edit below starts from the saved state.
    dialog.SaveClick();
    EXPECT_EQ(second->GetStatusValue(), 0);
    EXPECT_TRUE(ps_.GetModified());
    // A changed mode asks; No saves it, then the dialog closes.
    dialog.Mode()->button(2)->setChecked(true);
    sink_.answers = {KyResultNo};
    dialog.CancelClick();
  }
  EXPECT_EQ(second->GetMode(), 2);
  TMTDCForm dialog(nullptr, 1, ps_);
  dialog.Mode()->button(0)->setChecked(true);
  // Yes answers that the change may be lost: mode 0 is not written and the record keeps the 2
  // saved above.
  sink_.answers = {KyResultYes};
  dialog.CancelClick();
  EXPECT_EQ(second->GetMode(), 2);
}

TEST_F(MTDCFormTest, NavigationStaysInsideTheListAndAMissingNumberIsTold) {
  TMTDCForm dialog(nullptr, 0, ps_);
  // At position 0 already, so nothing moves; three steps up then give 1, 2 and again 2.
  dialog.SpinDown();
  EXPECT_EQ(dialog.RecordIndex(), 0);
  dialog.SpinUp();
  dialog.SpinUp();
  dialog.SpinUp();
  EXPECT_EQ(dialog.RecordIndex(), 2);
  EXPECT_EQ(dialog.RecordNumber()->currentText(), "7");
  dialog.RecordNumber()->setEditText("2");
  dialog.RecordNumberEntered();
  // Number 2 stands at position 1; the typed text is looked up as a record number, not used as a
  // position.
  EXPECT_EQ(dialog.RecordIndex(), 1);
  dialog.RecordNumber()->setEditText("5");
  dialog.RecordNumberEntered();
  EXPECT_EQ(dialog.RecordIndex(), 1);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0], "Record number 5 does not exist.");
  dialog.Edit("ControlConv")->setText("12");
  dialog.ControlConverterEntered();  // the record has no converters
  ASSERT_EQ(sink_.boxes.size(), 2U);
  // The refused 12 is replaced by the record's own value, 0, and the record is left as it was.
  EXPECT_EQ(dialog.Edit("ControlConv")->text(), "0");
  EXPECT_EQ(ps_.MTDCRecords().GetItem(1)->GetControlBusNumber(false), 0);
}

// The size outlives the first dialog: closing it with OK is enough for the next one to open at 700
// by 450, even before it is shown.
TEST_F(MTDCFormTest, TheDialogReopensAtItsLastSizeAndRendersReadably) {
  {
    TMTDCForm dialog(nullptr, 0, ps_);
    dialog.show();
    dialog.resize(700, 450);
    if (const char* folder = std::getenv("KY_DIALOG_PNG")) dialog.grab().save(QString("%1/mtdc-record.png").arg(folder));
    dialog.OKClick();
  }
  TMTDCForm again(nullptr, 0, ps_);
  EXPECT_EQ(again.size(), QSize(700, 450));
}

TEST_F(MTDCFormTest, ChangeEventsFromAWorkerReloadOnTheGuiThreadAndNotOnceClosed) {
  TMTDCForm dialog(nullptr, 0, ps_);
  dialog.show();
  // Changed behind the dialog's back, so its status button is out of date until a reload happens.
  ps_.MTDCRecords().GetItem(0)->SetStatusValue(0);
  // Sends one change event from another thread and joins it, so the handler has returned before
  // the test looks at the counter.
  auto fire = [&dialog] {
    std::thread worker([responder = dialog.Responder()] {
      responder->HandleEvent(std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged));
    });
    worker.join();
  };
  fire();
  EXPECT_EQ(dialog.ChangeReloads(), 0);  // nothing ran on the worker
  // The reload waits in the GUI thread's event queue and runs only when the events are processed
  // here.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.ChangeReloads(), 1);
  EXPECT_EQ(dialog.Status()->checkedId(), 0);
  dialog.OKClick();
  // The dialog is closed but the object still exists, so the unchanged counter shows that closing
  // alone ends the reloads.
  fire();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.ChangeReloads(), 1);
}

}  // namespace mtdc_form_test
}  // namespace ky
