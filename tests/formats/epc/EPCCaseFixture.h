// The fixture of the EPC tests: that of the RAW tests, and the solution options an EPC read
// sets from a file's solution parameters restored afterwards.
#pragma once

#include <sstream>
#include <string>

#include "formats/epc/EPCDevices.h"
#include "formats/epc/EPCFormat.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "options/SolutionOptions.h"

namespace ky::test {

class EPCCaseFixture : public RawCaseFixture {
 protected:
  void SetUp() override {
    RawCaseFixture::SetUp();
    RegisterEPCDeviceSections();
    tolerance_ = TTesSolutionOptions::getConvergenceTol(0);
    allocation_ = TTesSolutionOptions::getSEORemoteRegVarAlloc();
  }
  void TearDown() override {
    std::string message;
    TTesSolutionOptions::setConvergenceTol(0, tolerance_, message);
    TTesSolutionOptions::setSEORemoteRegVarAlloc(allocation_, message);
    RawCaseFixture::TearDown();
  }

  // Reads the EPC text into the case; the error text on failure.
  std::string ReadEPC(const std::string& text, TPowerSystem& ps, TEPCReadOptions options = {}) {
    TFileStringList lines;
    lines.LoadFromText(text, "case.epc");
    options.Log = &log_;
    TEPCReadResult result;
    if (ReadEPCFile(lines, ps, options, result)) return {};
    return result.ErrorText.empty() ? std::string("failed") : result.ErrorText;
  }

  std::string WriteEPC(TPowerSystem& ps, int version = KyEPCVersion17) {
    std::ostringstream out;
    TEPCWriteOptions options;
    options.Version = version;
    options.Log = &log_;
    WriteEPCFile(out, ps, options);
    return out.str();
  }

  void ReadRaw(const std::string& path, TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, ps, &log_, warnings, error)) << error;
  }

 private:
  long double tolerance_ = 0;
  int allocation_ = 0;
};

}  // namespace ky::test
