// The 118-bus test case that the sensitivity tests read, unsolved, with the power flow's
// services installed.
#pragma once

#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "powerflow/PowerFlowServices.h"

namespace ky {
namespace sensitivity_test_case {

inline std::unique_ptr<TPowerSystem> ReadCase118(const std::string& name = "mp_case118_v33.raw") {
  auto ps = std::make_unique<TPowerSystem>(name);
  InstallPowerFlowServices(*ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw", nullptr, 0, *ps,
                          nullptr, warnings, error))
    return nullptr;
  return ps;
}

}  // namespace sensitivity_test_case
}  // namespace ky
