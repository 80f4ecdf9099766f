// The fixture of the sensitivity window tests: the 118-bus case, a message sink that records
// every box and answers from a queue, the program's captions, and a look at a window for the
// developer (KY_RENDER_DIR: the folder its PNG goes to; nothing is compared).
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "case/PowerSystem.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::sensitivity_form_test {

class SensitivityFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ps_ = sensitivity_test_case::ReadCase118();
    ASSERT_NE(ps_, nullptr);
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyMessageSink(nullptr);
    dc_.reset();
  }
  // The case under the DC approximation, solved (undone at the end of the test).
  void UseDCApproximation() {
    dc_ = std::make_unique<sensitivity_test_case::TDCApproximation>(*ps_);
    ps_->DetermineIslands(true, false);
    SolveDCPowerFlow(*ps_, false);
  }
  static void Render(QWidget& widget, const char* name) {
    const char* folder = std::getenv("KY_RENDER_DIR");
    if (!folder || !*folder) return;
    widget.show();
    QApplication::processEvents();
    widget.grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
  }

  std::unique_ptr<TPowerSystem> ps_;
  std::unique_ptr<sensitivity_test_case::TDCApproximation> dc_;
  test::TQueuedAnswerSink sink_;
  test::TProgramCaptions captions_;
};

}  // namespace ky::sensitivity_form_test
