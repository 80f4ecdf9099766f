// Test helper: a case's engine input stream read into an engine and prepared, as a run
// starts it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/TSSolution.h"

namespace ky::test {

inline ::testing::AssertionResult StartEngineFromCase(TPowerSystem& ps, TTxSolutionObject& engine) {
  TKyMemoryStream input;
  std::string error;
  if (!ps.TSSolution().WriteTxInputStream(input, 230, false, error))
    return ::testing::AssertionFailure() << "the case's stream: " << error;
  input.SetPosition(0);
  int status = -1;
  if (!engine.ReadTxInputStream(input, status))
    return ::testing::AssertionFailure() << "the engine did not read the stream: "
                                         << (engine.Messages().empty() ? "" : engine.Messages().back());
  if (!engine.PrepareEngine()) return ::testing::AssertionFailure() << "the engine did not start";
  return ::testing::AssertionSuccess();
}

}  // namespace ky::test
