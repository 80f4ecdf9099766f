// The fixture of the time-step dialog tests: the small time-step case, the program's
// captions, a message sink that records the boxes, and pictures of the dialogs into the folder
// KY_FORM_IMAGES names.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "analysis/timestep/TimeStepTestCase.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::test {

class TimeStepDialogsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
  }
  static void Picture(QWidget& w, const char* name) {
    if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
      w.show();
      w.adjustSize();
      w.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
    }
  }
  std::string LastBox() const { return sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text); }

  TProgramCaptions captions_;
  TTimeStepCase c_;
  TQueuedAnswerSink sink_;
};

}  // namespace ky::test
