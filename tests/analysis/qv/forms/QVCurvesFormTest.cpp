// The QV tool window on the offscreen platform: its option checks (the step's decimal comma,
// the smallest step, the automatic identification), the buses it adds, a run with Stop on its
// Run button, and closing refused while the options are wrong.
#include "analysis/qv/forms/QVCurvesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "analysis/qv/QVTestCases.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace qv_curves_form_test {

using qv_test_cases::TTwoBus;

class QVCurvesFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    std::string m;
    TTesSolutionOptions::setConvergenceTol(0, 1e-9L, m);
    TTesSolutionOptions::setChkAreaInt(false);
    TQVOptions::setqvSave(false);
    TQVOptions::setqvDoCTGs(false);
    TQVOptions::setQVSkipBaseCase(false);
    TQVOptions::setqvMinVolt(0.1, m);
    TQVOptions::setqvMaxVolt(1.1, m);
    TQVOptions::setqvStepSize(0.01, m);
    TQVOptions::setqvAutoIDBusV(0);
    TQVOptions::setqvAutoIDdVdQ(0);
    ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyLogSink(savedLog_);
    FormsTest::TearDown();
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  qv_test_cases::TOptionsGuard options_;
  test::TQueuedAnswerSink sink_;
  TTwoBus c_;
};

TEST_F(QVCurvesFormTest, TheOptionChecksRefuseOrStoreAsTheTableSays) {
  TfrmQVCurves form(nullptr, c_.ps);
  EXPECT_EQ(form.StepEdit()->text(), QString("0.0100"));
  struct TRow {
    const char* Step;
    bool Ok;
    const char* Shown;  // the edit afterwards
  };
  for (const TRow& row : {TRow{"0.00009", false, "0.00009"}, TRow{"0.0001", true, "0.0001"},
                          TRow{"0,0001", true, "0.0001"}}) {
    SCOPED_TRACE(row.Step);
    form.StepEdit()->setText(row.Step);
    std::string error;
    EXPECT_EQ(form.ValidateAndStoreOptions(error), row.Ok) << error;
    EXPECT_EQ(form.StepEdit()->text(), QString(row.Shown));
  }
  EXPECT_FLOAT_EQ(TQVOptions::getqvStepSize(), 0.0001F);

  // Automatic identification with both counts 0 is refused; off, the counts are stored as 0.
  TLimitSetValues values;
  c_.ps.AddOrUpdateLimitSet("Summer", values);
  form.LoadControlsFromOptions();
  form.AutoIDBox()->setChecked(true);
  form.LimitGroup()->setCurrentIndex(form.LimitGroup()->findText("Summer"));
  std::string error;
  EXPECT_FALSE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(error.substr(0, 35), "You must specify a non-zero integer");
  EXPECT_FALSE(form.SetOptionsCommand());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  form.DVDQCount()->setValue(3);
  EXPECT_TRUE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(TQVOptions::getqvAutoIDdVdQ(), 3);
  form.AutoIDBox()->setChecked(false);
  EXPECT_TRUE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(TQVOptions::getqvAutoIDdVdQ(), 0);

  // The plot choice before any run waits for the options to be stored.
  form.ReservesBox()->setChecked(true);
  EXPECT_EQ(TQVOptions::getQVPlotQAsQSync(), 0);
  EXPECT_TRUE(form.ValidateAndStoreOptions(error));
  EXPECT_EQ(TQVOptions::getQVPlotQAsQSync(), 3);
}

TEST_F(QVCurvesFormTest, BusesAreAddedByRangeAndByName) {
  TfrmQVCurves form(nullptr, c_.ps);
  EXPECT_EQ(form.BusGrid()->RecordCount(), 0);
  EXPECT_EQ(form.AddBusRange("2-7"), 1);
  EXPECT_TRUE(c_.Bus2->GetSelected());
  EXPECT_EQ(form.BusGrid()->RecordCount(), 1);
  EXPECT_EQ(form.AddBusRange("x"), 0);
  const std::string name = c_.ps.GetBusByNumber(1)->GetName();
  EXPECT_TRUE(form.AddBusByName("  " + name + " "));
  EXPECT_EQ(form.BusGrid()->RecordCount(), 2);
  EXPECT_FALSE(form.AddBusByName("nowhere"));
}

TEST_F(QVCurvesFormTest, ARunFillsThePlotsAndItsButtonStopsIt) {
  TfrmQVCurves form(nullptr, c_.ps);
  c_.Bus2->SetSelected(true);
  form.RunButton()->click();
  EXPECT_EQ(form.RunButton()->text(), QString("Run"));
  EXPECT_TRUE(form.CloseButton()->isEnabled());
  ASSERT_NE(QVResultSet(), nullptr);
  EXPECT_GT(QVResultSet()->Count(), 0);
  const int fullRun = QVSolveCount();

  // The Run button reads Stop while the run goes on; a click ends it at the next step.
  bool sawStop = false;
  QTimer::singleShot(0, &form, [&] {
    sawStop = form.RunButton()->text() == QString("Stop") && !form.CloseButton()->isEnabled();
    form.RunButton()->click();
  });
  form.RunButton()->click();
  EXPECT_TRUE(sawStop);
  EXPECT_FALSE(IsQVRunning());
  EXPECT_LT(QVSolveCount(), fullRun);
  EXPECT_FALSE(c_.Bus2->GetSelected() == false);  // the user's selection is kept
}

TEST_F(QVCurvesFormTest, ClosingWaitsForValidOptions) {
  TfrmQVCurves form(nullptr, c_.ps);
  form.show();
  form.StepEdit()->setText("step");
  form.CloseButton()->click();
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"You must fix this problem"), std::u16string::npos);
  form.StepEdit()->setText("0.02");
  form.CloseButton()->click();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace qv_curves_form_test
}  // namespace ky
