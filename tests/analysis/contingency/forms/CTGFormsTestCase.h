// What the contingency window tests share: the program's captions, a user whose answers the
// test queues, and a small case of buses 1 and 2 joined by a line (bus 3 too on request).
#pragma once

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::test {

class CTGFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterAllOptionClasses();
    previousSink_ = SetKyMessageSink(&sink_);
    for (int n : {1, 2}) AddTestBus(ps_, n);
    line_ = AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
  }
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }

  TProgramCaptions captions_;
  TQueuedInputSink sink_;
  TOPFSystem ps_{"Contingency windows"};
  TTRLine* line_ = nullptr;

 private:
  IKyMessageSink* previousSink_ = nullptr;
};

}  // namespace ky::test
