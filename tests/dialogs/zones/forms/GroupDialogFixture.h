// The fixture of the zone and super area dialog tests: the shared 240-bus case (4 areas, 14
// zones), the strict message sink (a question the test did not script fails it) and the
// records of a few types written as auxiliary data for a before/after comparison.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::test {

class TGroupDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(ReadWecc240(ps_));
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux(const TKyClassList& classes) {
    SetKyMessageSink(previous_);
    std::string text = WriteFullPrecisionSections(ps_, 0, classes);
    SetKyMessageSink(&sink_);
    return text;
  }
  TProgramCaptions captions_;
  TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"wecc240"};
};

}  // namespace ky::test
