// The case of the interface dialog tests: the shared WECC case, whose four areas are joined
// by tie lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/FileStringList.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "options/EnvironmentOptions.h"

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

// A nomogram whose interface A measures the branch, with two breakpoints and so one segment
// interface.
inline TNomogram* AddSegmentedNomogram(TPowerSystem& ps, TTRLine* branch, const char* name = "N") {
  TNomogram* n = ps.AddNomogram(std::make_unique<TNomogram>(name, &ps));
  n->InterfaceA().AddElement(KyIntElemBranch, branch, nullptr, false, true, 1.0F);
  n->AddBreakPoint(0, 1);
  n->AddBreakPoint(1, 0);
  n->BuildSegmentInterfaces();
  return n;
}

// A valid nomogram boundary (a polygon that turns right only) in display units, a row each.
inline std::vector<std::pair<std::string, std::string>> ValidBreakpointTexts() {
  const double base = GetDisplaySBase();
  const double points[][2] = {{0, 0.4}, {0.3, 0.2}, {0.4, 0}, {-0.1, -0.3}, {-0.2, 0.1}};
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& p : points) rows.emplace_back(std::to_string(p[0] * base), std::to_string(p[1] * base));
  return rows;
}

}  // namespace ky::test
