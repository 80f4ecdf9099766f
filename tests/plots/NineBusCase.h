// The public cases of the plot tests: the nine-bus case for events, charts and column plots,
// the IEEE 30-bus case for case information plots.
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

// The IEEE 30-bus public case.
inline ::testing::AssertionResult ReadIeee30Case(TPowerSystem& ps) {
  const std::string file = SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
  if (auto found = SharedDataFile(file); !found) return found;
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error))
    return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

}  // namespace ky::test
