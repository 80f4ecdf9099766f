// The fixture of the simulation tests that run on a case: the RAW reader's fixture (captions,
// a recording log, a message sink, the MVA base restored) with the shared 9-bus case read.
#pragma once

#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"

namespace ky::test {

class NineBusCaseTest : public RawCaseFixture {
 protected:
  void SetUp() override {
    RawCaseFixture::SetUp();
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw", nullptr, 0,
                                   ps_, &log_, warnings, error))
        << error;
  }
  TOPFSystem ps_{"case9"};
};

}  // namespace ky::test
