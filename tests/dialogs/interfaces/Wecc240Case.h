// The case of the interface dialog tests: the shared WECC case, whose four areas are joined
// by tie lines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "case/PowerSystem.h"
#include "foundation/FileStringList.h"
#include "formats/pti/PTIRawFormat.h"

namespace ky::test {

inline ::testing::AssertionResult ReadWecc240(TPowerSystem& ps) {
  const std::string file = SharedDataFolder() + "/cases/raw/wecc240_v32.raw";
  if (::testing::AssertionResult present = SharedDataFile(file); !present) return present;
  TFileStringList lines;
  if (!lines.LoadFromFile(file)) return ::testing::AssertionFailure() << "cannot read " << file;
  TRawReadOptions options;
  options.Revision = 32;
  TRawReadResult result;
  if (!ReadPTIRawFile(lines, ps, options, result)) return ::testing::AssertionFailure() << result.ErrorText;
  return ::testing::AssertionSuccess();
}

}  // namespace ky::test
