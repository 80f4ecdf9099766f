// The shared 240-bus case several object dialog tests run on (4 areas, 14 zones, seven
// fixed switched shunts of one block each).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "foundation/FileStringList.h"
#include "formats/pti/PTIRawFormat.h"

namespace ky::test {

inline bool ReadWecc240(TPowerSystem& ps) {
  const std::string file = SharedDataFolder() + "/cases/raw/wecc240_v32.raw";
  EXPECT_TRUE(SharedDataFile(file));
  TFileStringList lines;
  if (!lines.LoadFromFile(file)) return false;
  TRawReadOptions options;
  options.Revision = 32;
  TRawReadResult result;
  const bool ok = ReadPTIRawFile(lines, ps, options, result);
  EXPECT_TRUE(ok) << result.ErrorText;
  ps.SetModified(false);
  return ok;
}

}  // namespace ky::test
