// Every exciter model of the engine on a GENROU machine at two operating points starts in
// equilibrium: after initialisation every derivative is zero, the field voltage is the
// machine's initial one, no limit is noted, and an undisturbed run of 5 s keeps every state.
// The AC types run with rectifier loadings in each of the three segments of the rectifier
// regulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stability/engine/ExciterHarness.h"

namespace ky {
namespace exciter_steady_state_test {

using test::TTxExciterCase;
using test::TTxExciterEngine;

// One model's test case. The values are handed over in the order of the model's record, so a
// number's position decides its meaning. Aggregate initialisation is positional too: a row that
// sets KcAt but has no integers still needs the empty braces in front of it.
struct TRow {
  const char* Name;
  std::int16_t Id;
  std::vector<float> Values;
  std::vector<std::int32_t> Integers = {};
  // The positions (0-based) of KC for the AC types, to set per rectifier segment; -1 none.
  int KcAt = -1;
};

// Four values that close the record of each row that uses them. They are appended with With, so
// such a row lists just what comes before them.
const std::vector<float> kSat = {2.8F, 0.04F, 3.73F, 0.33F};

// Appends the tail to its own copy of v and leaves both arguments as they were. For IEEET1 ten
// listed values and the four of kSat give fourteen. It suits records whose shared values come
// last.
std::vector<float> With(std::vector<float> v, const std::vector<float>& tail) {
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

// Built at the first call and shared from then on, so callers must not expect a fresh table; the
// test copies the values before it changes one. KcAt counts from 0: 10 for EXAC1 names its
// eleventh value, the 0.2 that is replaced for each segment.
const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {"SEXS", 2005, {0.1F, 10, 200, 0.05F, 0, 6}},
      {"SEXS with TB and TE 0", 2005, {0.1F, 0, 200, 0, 0, 6}},
      {"SEXSGE", 2006, {0.1F, 10, 100, 0.05F, -5, 5, 0.08F, 1, -5, 5, 0.02F}},
      {"SEXSGE without PI", 2006, {0.1F, 10, 100, 0.05F, -5, 5, 0, 0, -5, 5, 0}},
      {"SCRX bus-fed", 2007, {0.1F, 10, 200, 0.05F, 0, 6, 0, 0}},
      {"SCRX solid-fed", 2007, {0.1F, 10, 200, 0, 0, 6, 1, 0}},
      {"IEEET1", 2010, With({0.02F, 50, 0.02F, 5, -5, -0.06F, 0.6F, 0.09F, 1.46F, 0}, kSat)},
      {"IEEET1 with VRMAX and KE 0", 2010, With({0, 50, 0, 0, 0, 0, 0.6F, 0.09F, 1.46F, 0}, kSat)},
      {"IEET1A", 2011, {200, 0.02F, 5.2F, -5.2F, 1, 0.75F, 0.03F, 1, 0, 2.6F, 0.25F, 3.45F, 0.5F}},
      {"IEEET2", 2020, With({0, 50, 0.02F, 5, -5, -0.06F, 0.6F, 0.09F, 1.46F, 1.46F}, kSat)},
      {"IEEET3", 2030, {0, 120, 0.15F, 3, -3, 0.5F, 0.02F, 0.5F, 1.19F, 0, 4, 1}},
      {"IEEET3 with KI", 2030, {0.02F, 120, 0.15F, 3, -3, 0.5F, 0.02F, 0.5F, 1.19F, 1.5F, 8, 1}},
      {"IEEET4", 2040, With({0.01F, 20, 0.05F, 5, 0, 1.83F, 1}, kSat)},
      {"IEEET5", 2050, {20, 0.05F, 8.3F, -1.7F, 0.76F, 1, 1.7F, 0.22F, 4.28F, 0.45F}},
      {"IEET5A", 2051, {0.228F, 20, 0.06F, 5.7F, 0, 1.85F, 0, 2.5F, 0.02F, 3.22F, 0.049F, 3.227F, 0}},
      {"IEEEX1", 2110, With({0, 40, 0.1F, 1, 0.5F, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat)},
      {"IEEEX2", 2120, With({0.02F, 200, 0.1F, 0, 0, 8, -8, 1, 0.5F, 0.05F, 0.7F, 0.3F}, kSat)},
      {"IEEX2A", 2121, With({0, 400, 0.04F, 0, 0, 3.5F, -3.5F, 0.4F, 0.3F, 0.08F, 1}, kSat)},
      {"IEEEX3", 2130, {0, 120, 0.15F, 4, -1.2F, 0.5F, 0.02F, 0.65F, 1.19F, 0, 3.8F, 1}},
      {"IEEEX4", 2140, {0, 20, 0.05F, 4, 0, 1.9F, 1, 2.54F, 0.09F, 3.38F, 0.36F}},
      {"EXAC1", 2210, {0, 1, 1, 200, 0.1F, 30, -30, 1, 0.03F, 1, 0.2F, 0.3F, 1, 3, 0.03F, 4, 0.1F, 30, -30}, {}, 10},
      {"EXAC1A", 2211, {0.02F, 0, 0, 200, 0.01F, 30, -30, 0.8F, 0.03F, 1, 0.2F, 0.38F, 1, 3, 0.03F, 4, 0.1F}, {}, 10},
      {"EXAC2", 2220, {0, 0, 0,   300,  0.02F, 40,  -40,  20, 300, -85,  0.3F, 10, 1, 0.03F, 1.2F, 0.3F, 0.4F, 1,
                       40, 3.3F, 0.01F, 4.4F, 0.08F}, {}, 15},
      {"EXAC3", 2230, {0, 0, 0, 70, 0.02F, 1, -0.95F, 3.2F, 0.185F, 6.77F, 0.143F, 1, 0.05F, 1.63F, 0.148F, 0.95F,
                       1, 0.47F, 4.5F, 0.09F, 6, 0.88F, 999}, {}, 14},
      {"EXAC3A", 2231, {0.02F, 1, 1, 70, 0.02F, 1, -0.95F, 3.2F, 0, 6.7F, 0.143F, 1, 0.05F, 1.63F, 0.148F, 0.95F,
                        1, 0.47F, 4.5F, 0.11F, 5.96F, 1.06F, 0.6F, 0.1F}, {}, 14},
      {"EXAC4", 2240, {0, 999, -999, 1, 10, 100, 0.1F, 8, 0, 0.1F}},
      {"EXAC6A", 2260, {0, 536, 0.086F, 0.18F, 9, 3, 150, -75, 60, -36, 1, 1, 0.02F, 0.08F, 2, 75, 0.173F, 1.91F,
                        1.6F, 5.55F, 0.044F, 7.4F, 0.214F}, {}, 16},
      {"EXBAS", 2265, {0, 1, 0.1429F, 102, 0.05F, 0.025F, 0.15F, 30, -10.1F, 0.05F, 1, 1, 1, 1, 0.25F, 0.1F, 0.6F,
                       3, 0.001F, 4, 0.01F}, {}, 15},
      {"EX2000", 2270,
       {7.34F, 7.34F, 20, -5.56F, 30, 14.7F, 1, -0.95F, 25, 10, 4.4F, 20, 1, 0.14F, 0.3F, 0.367F, 0.1F, 3.25F,
        0.205F, 4, 0.35F, 0, 0, 0.02F, 3.25F, 2, 2.25F, 3.25F, 2.5F, 60, 3, 30, 4.25F, 15, 5, 7, 1.5F, 0.25F, 2.5F,
        5.25F, 1, -1, 0.75F, -9.9F, 1.5F},
       {0, 0},
       13},
      {"EXAC8B", 2280, {0.02F, 4, 4, 20, 0.05F, 0.1F, 0.02F, 30, -10, 1, 0.2F, 0.1F, 1, 5, 0.001F, 7, 0.01F, 0, 0},
       {}, 11},
  };
  return rows;
}

// KC values that put the initial rectifier loading IN = KC IFD/VE in the three segments.
constexpr float kKcBySegment[] = {0.1F, 0.9F, 2.0F};

int Segment(double in) { return in <= 0.433 ? 0 : (in <= 0.75 ? 1 : 2); }

// Builds a fresh engine for every combination of model, segment and operating point, so no state
// carries over between them. The start is checked before the run, which separates a wrong initial
// point from one that drifts away. A failed ASSERT leaves the whole test, so the rows after it do
// not run; a failed EXPECT lets them go on.
TEST(TxExciterSteadyStateTest, EveryModelStartsAndStaysInEquilibrium) {
  struct TPoint {
    float P, Q;
  };
  const TPoint points[] = {{0.5F, 0.1F}, {0.9F, 0.3F}};
  for (const TRow& row : Rows()) {
    // A row with a KC position runs six times, three segments at two points; any other row runs
    // twice and keeps its values as listed.
    const int variants = row.KcAt >= 0 ? 3 : 1;
    for (int segment = 0; segment < variants; ++segment)
      for (const TPoint& point : points) {
        SCOPED_TRACE(std::string(row.Name) + " at P " + std::to_string(point.P) +
                     (row.KcAt >= 0 ? ", rectifier segment " + std::to_string(segment + 1) : std::string()));
        TTxExciterCase c;
        c.ExciterId = row.Id;
        c.Values = row.Values;
        c.Integers = row.Integers;
        // Has to come after the row's values are copied and before the engine is built from the
        // case, because the start is computed from this KC.
        if (row.KcAt >= 0) c.Values[static_cast<std::size_t>(row.KcAt)] = kKcBySegment[segment];
        c.P = point.P;
        c.Q = point.Q;
        TTxExciterEngine e(c);
        ASSERT_TRUE(e.Ok);
        ASSERT_FALSE(e.Logged("bytes of a record"));
        TTxGenericExciterModel* exciter = e.Exciter();
        ASSERT_NE(exciter, nullptr);
        // Makes sure that the engine built this row's model, since the checks below would also
        // pass for another model in equilibrium.
        ASSERT_EQ(exciter->ModelID(), row.Id);
        EXPECT_FALSE(exciter->Refused());
        EXPECT_EQ(exciter->InitialNote(), "");
        const double efd0 = e.Efd0();
        EXPECT_NEAR(exciter->FieldVoltage(), efd0, 1e-12);
        EXPECT_LT(e.LargestDerivative(), 1e-9);
        // KC and Ve0 are read through this class, so a model outside it goes without the segment
        // check.
        if (const auto* ac = dynamic_cast<const TTxEXACGenericExciterModel*>(exciter); ac && row.KcAt >= 0) {
          // The loading depends on the initial field current and on VE as well as on KC, so the
          // segment is confirmed from the model's own initial figures. A new operating point may
          // need other KC values to stay in the intended segments.
          EXPECT_EQ(Segment(ac->KC * exciter->Ifd0 / ac->Ve0), segment);
        }
        TTxIntegrationObject& in = e.Integrator();
        std::vector<double> start;
        // The integrator counts its states from 1 and the vector from 0, hence the i - 1 in the
        // comparison after the run.
        for (int i = 1; i <= in.StateCount(); ++i) start.push_back(in.GetState(i));
        e.RunTo(5.0);
        EXPECT_EQ(e.Engine.LastErrorCode(), 0);
        double drift = 0.0;
        for (int i = 1; i <= in.StateCount(); ++i)
          drift = std::max(drift, std::fabs(in.GetState(i) - start[static_cast<std::size_t>(i - 1)]));
        EXPECT_LT(drift, 1e-8);
        EXPECT_NEAR(e.Gen().FieldVoltage(), efd0, 1e-8);
      }
  }
}

}  // namespace exciter_steady_state_test
}  // namespace ky
