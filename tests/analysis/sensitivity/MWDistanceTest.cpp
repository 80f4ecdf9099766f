// MW x distance: the internal-flow rules, the PTDF cutoff, the tie-line rule for areas and
// zones, and the length estimates from the table of ohms per length by kV.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/MWDistance.h"
#include "network/groups/Area.h"
#include "objects/KyObjectText.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// A line between two buses of the same kV carrying a clear flow from its from end.
TTRLine* LineWithFlow(TPowerSystem& ps, int skip) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->IsClosed() && b->GetFromBus()->GetNomVolt() == b->GetToBus()->GetNomVolt() &&
        b->GetMWAtBusOf(0, b->GetFromBus()) > 0.05 && skip-- == 0)
      return b;
  return nullptr;
}

void ClearPTDFs(TPowerSystem& ps) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    b->SetPTDFFrom(0);
    b->SetPTDFTo(0);
  }
}

TEST(MWDistanceTest, InternalFlowRulesCutoffAndTies) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  SolveDCPowerFlow(*ps, false);
  TArea* area = ps->Areas().front();
  TZone* zone = ps->Zones().front();
  TTRLine* line = LineWithFlow(*ps, 0);
  ASSERT_NE(line, nullptr);
  line->SetLength(10);
  struct TCase {
    const char* name;
    bool onlyIncreases, deduct;
    double cutoff, from, to;
    double expected;  // in the area and in the zone
  };
  // Size 100 MW, length 10: a PTDF of 0.2 moves 200 MW x distance.
  const std::vector<TCase> cases{
      {"no rule", false, false, 0, 0.2, -0.2, 200},
      {"deduct only, adding to the flow", false, true, 0, 0.2, -0.2, 0},
      {"deduct only, against the flow", false, true, 0, -0.2, 0.2, -200},
      {"increases only, against the flow", true, false, 0, -0.2, 0.2, 0},
      {"both rules, adding to the flow", true, true, 0, 0.2, -0.2, 200},
      {"PTDF equal to the cutoff", false, false, 0.2, 0.2, -0.2, 0},
      {"zero PTDF at cutoff 0", false, false, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPTDFs(*ps);
    line->SetPTDFFrom(c.from);
    line->SetPTDFTo(c.to);
    TMWDistanceOptions options;
    options.OnlyIncreases = c.onlyIncreases;
    options.DeductReductions = c.deduct;
    options.PTDFCutoff = c.cutoff;
    std::string message;
    ASSERT_TRUE(CalculateMWDistance(*ps, 100, options, message)) << message;
    EXPECT_NEAR(area->GetMWDistance(), c.expected, 1e-3);
    EXPECT_NEAR(zone->GetMWDistance(), c.expected, 1e-3);
  }

  // Ties only: the line internal to its area but not to its zone counts for the zones,
  // against the flow too (the rules are for internal branches).
  TZone* other = ps->AddZone(nullptr, 2, false, "Other");
  ASSERT_NE(other, nullptr);
  line->GetToBus()->SetZone(other);
  ClearPTDFs(*ps);
  line->SetPTDFFrom(-0.2);
  line->SetPTDFTo(0.2);
  TMWDistanceOptions ties;
  ties.JustTies = true;
  ties.DeductReductions = true;
  std::string message;
  ASSERT_TRUE(CalculateMWDistance(*ps, 100, ties, message)) << message;
  EXPECT_EQ(area->GetMWDistance(), 0.0F);
  bool zoneTie = false;
  TZone* metered = line->GetTieZone(true, zoneTie);
  EXPECT_TRUE(zoneTie);
  ASSERT_NE(metered, nullptr);
  EXPECT_NEAR(metered->GetMWDistance(), 200, 1e-3);
  EXPECT_NEAR(metered == zone ? other->GetMWDistance() : zone->GetMWDistance(), 0, 1e-6);
}

TEST(MWDistanceTest, LengthsAreStoredOrEstimatedFromTheTable) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  TTRLine* line = LineWithFlow(*ps, 0);
  TTRLine* transformer = nullptr;
  for (TTRLine* b = ps->FirstBranch(); b && !transformer; b = b->NextBranch())
    if (b->GetFromBus()->GetNomVolt() != b->GetToBus()->GetNomVolt()) transformer = b;
  ASSERT_TRUE(line && transformer);
  const double kv = line->GetFromBus()->GetNomVolt();
  TMWDistanceOptions options;
  options.Lengths[3] = {kv, 0.5};
  options.Lengths[4] = {transformer->GetFromBus()->GetNomVolt(), 0.5};
  options.Lengths[5] = {transformer->GetToBus()->GetNomVolt(), 0.5};
  line->SetLength(7);
  transformer->SetLength(0);
  struct TCase {
    const char* name;
    bool use, always;
    double line;  // the expected length of the line; the transformer's is always 0
  };
  const double estimate = line->GetX() * kv * kv / GetSBase() / 0.5;
  for (const TCase& c : std::vector<TCase>{{"stored", true, false, 7},
                                           {"always estimated", true, true, estimate},
                                           {"estimates not used", false, true, 7}}) {
    SCOPED_TRACE(c.name);
    options.UseEstimates = c.use;
    options.AlwaysEstimate = c.always;
    double length = -1;
    std::string message;
    ASSERT_TRUE(GetMWDistanceLineLength(*line, options, length, message));
    EXPECT_NEAR(length, c.line, 1e-4);
    ASSERT_TRUE(GetMWDistanceLineLength(*transformer, options, length, message));
    EXPECT_EQ(length, 0.0);
  }
  // Saving puts the estimate on the branch; an entry without ohms refuses the estimate.
  options.UseEstimates = true;
  options.SaveEstimates = true;
  double length = 0;
  std::string message;
  ASSERT_TRUE(GetMWDistanceLineLength(*line, options, length, message));
  EXPECT_NEAR(line->GetLength(), estimate, 1e-3);
  options.Lengths[3].Ohms = 0;
  EXPECT_FALSE(GetMWDistanceLineLength(*line, options, length, message));
  EXPECT_EQ(message.rfind("Line " + TrimCopy(line->GetFromBus()->GetName()) + " to ", 0), 0U) << message;
  EXPECT_FALSE(CalculateMWDistance(*ps, 100, options, message));
  // A level typed with decimals matches the buses of that nominal kV, which hold it in
  // single precision.
  line->GetFromBus()->SetNomVolt(13.8F);
  line->GetToBus()->SetNomVolt(13.8F);
  options.Lengths[3] = {13.8, 0.5};
  options.SaveEstimates = false;
  ASSERT_TRUE(GetMWDistanceLineLength(*line, options, length, message));
  EXPECT_NEAR(length, line->GetX() * 13.8 * 13.8 / GetSBase() / 0.5, 1e-3);
  EXPECT_GT(length, 0.0);

  // The table's cells: numbers above 0 or empty.
  std::array<std::array<std::string, 2>, 12> cells{};
  cells[0] = {"345", "0.6"};
  cells[1] = {"", ""};
  std::array<TMWDistanceLength, 12> table{};
  ASSERT_TRUE(ReadLengthAssumptions(cells, table, message));
  EXPECT_EQ(table[0].KV, 345);
  EXPECT_EQ(table[0].Ohms, 0.6);
  EXPECT_EQ(table[1].KV, 0);
  struct TCell {
    std::string kv, ohms, message;
  };
  for (const TCell& c : std::vector<TCell>{
           {"34x", "1", "'34x' is not a valid number.  Check your line length assumptions and try again."},
           {"-5", "1", "All kV values must be greater than zero."},
           {"230", "0", "All ohms per length values must be greater than zero."}}) {
    cells[2] = {c.kv, c.ohms};
    EXPECT_FALSE(ReadLengthAssumptions(cells, table, message));
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
}  // namespace ky
