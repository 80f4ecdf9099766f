// The fixture of the RAW reader tests: that of the IEEE Common Format tests (captions, a
// recording log, a message sink, the MVA base restored), and the system frequency and the
// change code, which a RAW header sets, restored too.
#pragma once

#include <string>

#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/pti/PTIRawFormat.h"
#include "options/SimulationOptions.h"

namespace ky::test {

class RawCaseFixture : public IEEECaseTest {
 protected:
  void SetUp() override {
    IEEECaseTest::SetUp();
    frequency_ = TTesSimulationOptions::getFreqModel();
    changeCode_ = LastRawChangeCode();
  }
  void TearDown() override {
    std::string message;
    TTesSimulationOptions::setFreqModel(frequency_, message);
    SetLastRawChangeCode(changeCode_);
    IEEECaseTest::TearDown();
  }

 private:
  long double frequency_ = 60;
  int changeCode_ = 0;
};

}  // namespace ky::test
