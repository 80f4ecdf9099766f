// The public cases of the plot tests: the nine-bus case for events, charts and column plots,
// the IEEE 30-bus case for case information plots.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"

namespace ky::test {

// A raw case of the shared data's raw case folder.
inline ::testing::AssertionResult ReadSharedRawCase(TPowerSystem& ps, const std::string& name) {
  const std::string file = SharedDataFolder() + "/cases/raw/" + name;
  if (auto found = SharedDataFile(file); !found) return found;
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error))
    return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ReadNineBusCase(TPowerSystem& ps) { return ReadSharedRawCase(ps, "mp_case9_v33.raw"); }

inline ::testing::AssertionResult ReadIeee30Case(TPowerSystem& ps) {
  return ReadSharedRawCase(ps, "mp_case_ieee30_v33.raw");
}

}  // namespace ky::test
