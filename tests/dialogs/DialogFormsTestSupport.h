// The fixture of the object dialogs' widget tests: the shared 14-bus case, the strict
// message sink (a question the test did not script fails it), and the case's records of one
// type written as auxiliary data for a before/after comparison (the writer's own questions
// go to the program's default sink, not to the dialog's).
#pragma once

#include <string>

#include <QPushButton>

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::test {

// The dialog's "Print" asks first whether to print the form; answered No nothing follows, and
// without a user nothing is asked.
inline void ExpectPrintAsksFirst(QWidget& dialog, TStrictSink& sink) {
  auto* print = dialog.findChild<QPushButton*>("print");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), "Print");
  sink.boxes.clear();
  sink.answers = {KyResultNo};
  print->click();
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(sink.boxes[0], "Print this form?");
  EXPECT_TRUE(sink.answers.empty());
  RemotixServerMode = true;
  print->click();
  RemotixServerMode = false;
  EXPECT_EQ(sink.boxes.size(), 1U);
}

class TDialogFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(ReadIeee14(ps_));
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux(const TKyObjectClass& cls) {
    SetKyMessageSink(previous_);
    std::string text = WriteFullPrecisionSections(ps_, 0, {&cls});
    SetKyMessageSink(&sink_);
    return text;
  }
  TProgramCaptions captions_;
  TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
};

}  // namespace ky::test
