// The nine-bus public case for the tests of events, charts and column plots.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"

namespace ky::test {

inline ::testing::AssertionResult ReadNineBusCase(TPowerSystem& ps) {
  const std::string file = SharedDataFolder() + "/cases/raw/mp_case9_v33.raw";
  if (auto found = SharedDataFile(file); !found) return found;
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error))
    return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

}  // namespace ky::test
