// The published cases against their independent reference solutions
// (tests/data/formats/cdf/reference): the element counts as read. The solved voltages are
// compared, with every other public case, in the fidelity table (PowerFlowFidelityTest.cpp).
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "formats/ieee/IEEECaseFixtures.h"

namespace ky {
namespace ieee_case_reference_test {

struct TReference {
  int Buses = 0;
  int Generators = 0;
  int Branches = 0;
  double MVABase = 0;
  struct TVoltage {
    double Magnitude = 0;
    double AngleDeg = 0;
  };
  // Per bus number: with reactive limits ignored, and enforced.
  std::map<int, TVoltage> LimitsOff;
  std::map<int, TVoltage> LimitsOn;
};

TReference ReadReference(const std::string& name) {
  TReference reference;
  std::ifstream in(test::CdfPath("reference/" + name + ".txt"));
  bool counts = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    if (counts) {
      fields >> reference.Buses >> reference.Generators >> reference.Branches >>
          reference.MVABase;
      counts = false;
      continue;
    }
    int bus = 0;
    TReference::TVoltage off;
    TReference::TVoltage on;
    fields >> bus >> off.Magnitude >> off.AngleDeg >> on.Magnitude >> on.AngleDeg;
    reference.LimitsOff[bus] = off;
    reference.LimitsOn[bus] = on;
  }
  return reference;
}

struct TRow {
  std::string Case;
  // The reference with generator reactive limits enforced: only where the power flow ends
  // on the same set of limited generators.
  bool ReactiveLimits;
};

void PrintTo(const TRow& row, std::ostream* out) {
  *out << row.Case << (row.ReactiveLimits ? " with reactive limits" : "");
}

class IEEECaseReferenceTest : public test::IEEECaseTest,
                              public ::testing::WithParamInterface<TRow> {};

TEST_P(IEEECaseReferenceTest, CountsEqualTheReference) {
  const TReference reference = ReadReference(GetParam().Case);
  ASSERT_GT(reference.Buses, 0);
  TOPFSystem ps("Reference");
  ASSERT_NO_FATAL_FAILURE(ReadPublished(GetParam().Case, ps));
  EXPECT_EQ(ps.BusCount(), reference.Buses);
  EXPECT_EQ(ps.GenCount(), reference.Generators);
  EXPECT_EQ(ps.BranchCount(), reference.Branches);
  EXPECT_DOUBLE_EQ(GetSBase(), reference.MVABase);
}

INSTANTIATE_TEST_SUITE_P(Published, IEEECaseReferenceTest,
                         ::testing::Values(TRow{"ieee14cdf", false}, TRow{"ieee30cdf", false},
                                           TRow{"ieee57cdf", false}, TRow{"ieee118cdf", false},
                                           TRow{"ieee300cdf", false}),
                         [](const ::testing::TestParamInfo<TRow>& row) {
                           return row.param.Case + (row.param.ReactiveLimits ? "_QLimits" : "");
                         });

}  // namespace ieee_case_reference_test
}  // namespace ky
