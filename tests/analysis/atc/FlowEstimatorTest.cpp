// Flow estimators and extra monitors: estimates from the start value and the sensitivity,
// through recorded points, the threshold rule and the points' SUBDATA lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/atc/ATCFlowEstimator.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace flow_estimator_test {

TEST(FlowEstimatorTest, EstimatesThroughItsPointsAndBeyondThemBySensitivity) {
  TATCFlowEstimator e(10.0, 0.1);
  // Without points: the start value plus the sensitivity times the increment.
  EXPECT_NEAR(e.Estimate(50, 1234), 15.0, 1e-6);
  e.AddPoint(0);
  e.SetInitValue(30);
  e.AddPoint(100);
  EXPECT_NEAR(e.Estimate(0, 50), 20.0, 1e-9);
  EXPECT_NEAR(e.Estimate(0, 150), 35.0, 1e-6);
  EXPECT_NEAR(e.Estimate(0, -50), 5.0, 1e-6);
  // A point at a level already held goes before it.
  e.SetInitValue(99);
  e.AddPoint(100);
  ASSERT_EQ(e.Points().size(), 3U);
  EXPECT_FLOAT_EQ(e.Points()[1].MWFlow, 99);
  EXPECT_FLOAT_EQ(e.Points()[2].MWFlow, 30);
}

TEST(FlowEstimatorTest, PointsTravelAsSubDataAndShortLinesAreWarnedAndSkipped) {
  TATCFlowEstimator e(12.5, 0);
  e.AddPoint(0);
  e.SetInitValue(-7.25);
  e.AddPoint(40);
  const std::vector<std::string> lines = e.WritePoints(',', 2);
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], "  <SUBDATA ATCFlowValue>");
  EXPECT_EQ(lines[1], "    //MWFlow, TransferLevel");
  EXPECT_EQ(lines[3], "    -7.250000,40.000000");
  EXPECT_EQ(lines[4], "  </SUBDATA>");

  TATCFlowEstimator read;
  read.AddPoint(5);
  test::TRecordingLog log;
  read.ReadPoints({lines[1], lines[2], "  3.5", lines[3], "  x,9", lines[4], "1,1"}, ',', &log);
  ASSERT_EQ(read.Points().size(), 3U);
  EXPECT_FLOAT_EQ(read.Points()[0].MWFlow, 12.5F);
  EXPECT_FLOAT_EQ(read.Points()[1].TransferLevel, 40);
  // A value that is no number reads as 0; the block ends at its closing line.
  EXPECT_FLOAT_EQ(read.Points()[2].MWFlow, 0);
  EXPECT_FLOAT_EQ(read.Points()[2].TransferLevel, 9);
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("3.5"), std::string::npos);
}

struct TThresholdRow {
  const char* Name;
  const char* Threshold;
  double Sens;
  double CandidateLimit;
  bool Passes;
};

void PrintTo(const TThresholdRow& row, std::ostream* out) { *out << row.Name; }

// A monitor without an element has no limit of its own, so only the rows that pass for
// another reason than the comparison are listed; the comparison itself is checked below.
const TThresholdRow kThresholdRows[] = {
    {"NoThreshold", "none", 0.5, 100, true},
    {"ZeroThreshold", "0", 0.5, 100, true},
    {"ZeroSensitivity", "0.2", 0, 100, true},
    {"ZeroCandidateLimit", "0.2", 0.5, 0, true},
    {"NoOwnLimit", "0.2", 0.5, 100, true},
};

class ThresholdTable : public ::testing::TestWithParam<TThresholdRow> {};

TEST_P(ThresholdTable, LetsTheCandidatePass) {
  const TThresholdRow& row = GetParam();
  TATCExtraMonitor m(nullptr, KyATCFlowMonitorDescription);
  m.SetThresholdFromText(row.Threshold);
  m.SetSens(row.Sens);
  EXPECT_EQ(m.PassesThreshold(0.01, row.CandidateLimit), row.Passes);
}

INSTANTIATE_TEST_SUITE_P(Rows, ThresholdTable, ::testing::ValuesIn(kThresholdRows),
                         [](const ::testing::TestParamInfo<TThresholdRow>& row) { return std::string(row.param.Name); });

TEST(FlowEstimatorTest, ThresholdTextNoneStoresMinusOneAndOtherTextsKeepTheValue) {
  TATCExtraMonitor m(nullptr, "MW flow");
  m.SetThresholdFromText("0.25");
  EXPECT_FLOAT_EQ(m.GetThreshold(), 0.25F);
  m.SetThresholdFromText("abc");
  m.SetThresholdFromText("");
  EXPECT_FLOAT_EQ(m.GetThreshold(), 0.25F);
  m.SetThresholdFromText("none");
  EXPECT_FLOAT_EQ(m.GetThreshold(), -1);
  EXPECT_EQ(m.GetThresholdText(), "none");
}

TEST(FlowEstimatorTest, MonitorListFindsByElementAndDescriptionAndFiltersByEveryMonitor) {
  TATCExtraMonitorList list;
  TATCExtraMonitor* flow = list.FindOrAddFlowMonitor(nullptr);
  EXPECT_EQ(list.FindOrAdd(nullptr, "mw FLOW"), flow);
  TATCExtraMonitor* other = list.FindOrAdd(nullptr, "Angle");
  EXPECT_NE(other, flow);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(2), nullptr);
  EXPECT_EQ(list.EstimateAt(5, 1, 1), 0);
  EXPECT_TRUE(list.AllPass(0.1, 10));
  EXPECT_EQ(list.Remove(flow), 0);
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace flow_estimator_test
}  // namespace ky
