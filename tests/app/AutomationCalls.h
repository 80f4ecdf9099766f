// The program's automation methods called as the bus adaptor calls them, for the shell tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Program.h"

namespace ky::test {

// The method's output; a call the server refuses fails the test.
inline TKyVariant AutomationCall(TKyProgram& program, const std::string& member, std::vector<TKyVariant> arguments) {
  TKyVariant output;
  TKyCallFailure failure;
  std::string text;
  EXPECT_TRUE(program.Server().Call(member, arguments, output, failure, text)) << member << ": " << text;
  return output;
}

// The error text the method answers (empty for success).
inline std::string AutomationError(TKyProgram& program, const std::string& member, std::vector<TKyVariant> arguments) {
  const TKyVariant output = AutomationCall(program, member, std::move(arguments));
  if (!output.IsArray() || output.Count() == 0) return "<no output array>";
  return output.At(0).TextValue();
}

}  // namespace ky::test
