// The fixture of the RAW reader tests: that of the IEEE Common Format tests (captions, a
// recording log, a message sink, the MVA base restored), and the system frequency, which a
// RAW header sets, restored too.
#pragma once

#include <string>

#include "formats/ieee/IEEECaseFixtures.h"
#include "options/SimulationOptions.h"

namespace ky::test {

class RawCaseFixture : public IEEECaseTest {
 protected:
  void SetUp() override {
    IEEECaseTest::SetUp();
    frequency_ = TTesSimulationOptions::getFreqModel();
  }
  void TearDown() override {
    std::string message;
    TTesSimulationOptions::setFreqModel(frequency_, message);
    IEEECaseTest::TearDown();
  }

 private:
  long double frequency_ = 60;
};

}  // namespace ky::test
