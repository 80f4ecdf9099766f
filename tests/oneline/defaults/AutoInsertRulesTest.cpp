// The automatic insertion's rules on plain values: levels, bus ties, pies, breakers, the
// exit point from an ellipse, devices along a bus and the ends of an interface symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "oneline/defaults/AutoInsertRules.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

// Checks the rules of the automatic insertion on plain numbers, mostly without building diagram
// objects. The level run and the stub reset read the shared default drawing store, and the run
// also writes the shared insertion settings while it works; both are therefore reset before and
// after each test. ThreeLevels replaces the line sets for the tests that run through levels. The
// bus tie, pie, breaker and geometry rules depend on their arguments alone.
class AutoInsertRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDefaultDrawingValues();
    ResetAutoInsertSettings();
  }
  void TearDown() override {
    ResetDefaultDrawingValues();
    ResetAutoInsertSettings();
  }
  // Line levels 345, 138 and 69 kV.
  static void ThreeLevels() {
    TDDObjectOptionList& lines = KyDefaultDrawingValues().GetList(TDDKind::LineXFMR);
    // One set is left and becomes 69 kV; the other two are added after it. The keys are entered
    // from the lowest up, while the run visits them from the highest down.
    lines.ResetToSingle();
    lines.GetOption(0)->PutData(KyDDFieldNomKV, "69", 0);
    lines.AddNewOption(nullptr)->PutData(KyDDFieldNomKV, "138", 0);
    TDDBaseOption* top = lines.AddNewOption(nullptr);
    top->PutData(KyDDFieldNomKV, "345", 0);
    // Only the top level has its stubs off, so the run must read the stub size level by level.
    top->PutData(KyDDFieldStubSize, "none", 0);
  }
};

TEST_F(AutoInsertRulesTest, LevelsRunFromTheTopAndTheFirstBelowTheMinimumIsTheLast) {
  ThreeLevels();
  TAutoInsertSettings& settings = KyAutoInsertSettings();
  // With 100 as the minimum, 345 and 138 lie above it and 69 is the first below. That level is
  // still handled before the loop ends, hence three calls.
  settings.AIMinKV = 100;
  std::vector<TAutoInsertLevel> seen;
  std::vector<float> minimum;
  EXPECT_EQ(RunAutoInsertLevels(KyDefaultDrawingValues(), TDDKind::LineXFMR, settings,
                                [&](const TAutoInsertLevel& level) {
                                  seen.push_back(level);
                                  // The run puts the key of the current level into the shared
                                  // minimum for the length of the callback, so code called from it
                                  // sees 345, 138 and 69 in turn instead of the user's 100.
                                  minimum.push_back(settings.AIMinKV);
                                  return true;
                                }),
            3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(minimum, (std::vector<float>{345, 138, 69}));
  EXPECT_FALSE(seen[0].StubsOn) << "stub size none";
  EXPECT_TRUE(seen[1].StubsOn);
  EXPECT_EQ(seen[1].StubSize, 4);
  EXPECT_EQ(seen[1].PieSize, 10);
  EXPECT_EQ(settings.AIMinKV, 100) << "put back";

  settings.AIMinKV = 200;
  seen.clear();
  RunAutoInsertLevels(KyDefaultDrawingValues(), TDDKind::LineXFMR, settings, [&](const TAutoInsertLevel& level) {
    seen.push_back(level);
    return true;
  });
  EXPECT_EQ(seen.size(), 2u) << "345, then 138 below the minimum ends the loop";
  // Sets without the values fall back.
  seen.clear();
  // The Background kind has a single set without stub or breaker sizes, which makes one call with
  // the fallback values.
  RunAutoInsertLevels(KyDefaultDrawingValues(), TDDKind::Background, settings, [&](const TAutoInsertLevel& level) {
    seen.push_back(level);
    return true;
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].StubSpace, 5);
  EXPECT_FALSE(seen[0].StubsOn);
  EXPECT_EQ(seen[0].CBSize, 1);
}

TEST_F(AutoInsertRulesTest, TheMinimumIsPutBackWhenARunFails) {
  ThreeLevels();
  TAutoInsertSettings& settings = KyAutoInsertSettings();
  settings.AIMinKV = 50;
  int calls = 0;
  // The callback returns true once and then false, which stops the run. The count of 2 includes
  // the call that refused; the minimum of 50 would have let all three levels through.
  EXPECT_EQ(RunAutoInsertLevels(KyDefaultDrawingValues(), TDDKind::LineXFMR, settings,
                                [&](const TAutoInsertLevel&) { return ++calls < 2; }),
            2);
  EXPECT_EQ(settings.AIMinKV, 50);
  // An exception from the callback passes through to the caller, and the minimum must be restored
  // on that way out too.
  EXPECT_THROW(RunAutoInsertLevels(KyDefaultDrawingValues(), TDDKind::LineXFMR, settings,
                                   [](const TAutoInsertLevel&) -> bool { throw std::runtime_error("lost"); }),
               std::runtime_error);
  EXPECT_EQ(settings.AIMinKV, 50);
}

TEST_F(AutoInsertRulesTest, BusTiesPiesAndBreakers) {
  // This call meets every condition, and each of the next ones changes one argument. The last
  // refusal has the third argument equal to the limit of 0.0001, so reaching the limit is already
  // too much.
  EXPECT_TRUE(IsBusTie(false, false, 0, 0.00005, 0.0001));
  EXPECT_FALSE(IsBusTie(false, false, 0, 0, 0.0001)) << "X must be above 0";
  EXPECT_FALSE(IsBusTie(true, false, 0, 0.00005, 0.0001));
  EXPECT_FALSE(IsBusTie(false, true, 0, 0.00005, 0.0001));
  EXPECT_FALSE(IsBusTie(false, false, 0.0001, 0.00005, 0.0001));

  TAutoInsertSettings settings;
  EXPECT_FALSE(BranchGetsPieChart(settings, 0, false)) << "zero limits give no pie";
  EXPECT_FALSE(BranchGetsPieChart(settings, 100, true));
  EXPECT_TRUE(BranchGetsPieChart(settings, 100, false));
  // Turning this switch off lifts both refusals above: a limit of 0 with the flag set now gets a
  // pie.
  settings.AINoPieIfLimitIsZero = false;
  EXPECT_TRUE(BranchGetsPieChart(settings, 0, true));

  // Fresh settings, so the pie switch changed above does not carry over.
  settings = TAutoInsertSettings{};
  std::vector<TBreakerPlace> one = BranchBreakerPlaces(settings, true, false, true, true, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Segment, 0);
  EXPECT_EQ(one[0].Fraction, 0.5);
  settings.BusTieOneCB = false;
  std::vector<TBreakerPlace> two = BranchBreakerPlaces(settings, true, false, true, true, 1);
  ASSERT_EQ(two.size(), 2u);
  // The two breakers sit equally far from their ends: 0.04 from the start, and 1 - 0.04 = 0.96.
  EXPECT_EQ(two[0].Fraction, 0.04);
  EXPECT_EQ(two[1].Fraction, 0.96);
  EXPECT_EQ(two[1].Segment, 0) << "clamped to the one segment";
  std::vector<TBreakerPlace> stubbed = BranchBreakerPlaces(settings, false, true, true, false, 3);
  ASSERT_EQ(stubbed.size(), 1u) << "no breaker at a substation end";
  EXPECT_EQ(stubbed[0].Fraction, 0.5);
}

TEST_F(AutoInsertRulesTest, GeometryOfNewSymbols) {
  // The sizes are full width and height, so the exit lies at half of them: 4 gives 2 along X, and
  // 2 gives 1 along Y.
  EXPECT_EQ(EllipseExitPoint({0, 0}, 4, 2, {10, 0}), (TPoint2D{2, 0}));
  EXPECT_EQ(EllipseExitPoint({0, 0}, 4, 2, {-10, 0}), (TPoint2D{-2, 0}));
  EXPECT_EQ(EllipseExitPoint({0, 0}, 4, 2, {0, 10}), (TPoint2D{0, 1}));
  EXPECT_EQ(EllipseExitPoint({0, 0}, 4, 2, {0, -10}), (TPoint2D{0, -1}));
  // Equal sizes of 2 make a circle of radius 1; at 45 degrees each coordinate is the square root
  // of 0.5, about 0.707.
  const TPoint2D diagonal = EllipseExitPoint({0, 0}, 2, 2, {5, 5});
  EXPECT_NEAR(diagonal.X, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(diagonal.Y, std::sqrt(0.5), 1e-12);

  // A bus of length 8 centred at 10 runs from 6 to 14. Two devices already there make room for
  // three places, at 6 + 8 * k / 4. With none there the single place is the middle.
  EXPECT_EQ(SpreadDevicesAlongBus(10, 8, 2), (std::vector<double>{8, 10, 12})) << "1/4, 2/4, 3/4";
  EXPECT_EQ(SpreadDevicesAlongBus(10, 8, 0), (std::vector<double>{10}));

  TPoint2D a{5, 5}, b{5, 5};
  // Coinciding ends give no direction, so they are parted along X around the common point: 5 - 20
  // and 5 + 20.
  SeparateInterfaceEnds(a, b, 40);
  EXPECT_EQ(a, (TPoint2D{-15, 5}));
  EXPECT_EQ(b, (TPoint2D{25, 5}));
  TPoint2D c{0, 0}, d{0, 10};
  // Ends 10 apart keep their direction and their middle at Y = 5, and are moved out to 20 on
  // either side.
  SeparateInterfaceEnds(c, d, 40);
  EXPECT_EQ(c, (TPoint2D{0, -15}));
  EXPECT_EQ(d, (TPoint2D{0, 25}));
  TPoint2D e{0, 0}, f{0, 50};
  SeparateInterfaceEnds(e, f, 40);
  EXPECT_EQ(f, (TPoint2D{0, 50})) << "long enough";
}

TEST_F(AutoInsertRulesTest, StubResetAsksFromFiftySymbolsAndAutomationDeclines) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* before = SetKyMessageSink(&sink);
  // The two counts are added: 40 + 9 stays below 50, while 40 + 10 asks.
  EXPECT_TRUE(ConfirmStubReset(40, 9, false));
  EXPECT_TRUE(sink.boxes.empty()) << "49 need no question";
  sink.answers = {KyResultYes};
  EXPECT_TRUE(ConfirmStubReset(40, 10, true));
  ASSERT_EQ(sink.boxes.size(), 1u);
  const std::string text = WideToUTF8(sink.boxes[0].Text);
  EXPECT_NE(text.find("   40 selected buses are on the oneline.\n   10 selected substations"), std::string::npos) << text;
  sink.answers = {KyResultCancel};
  EXPECT_FALSE(ConfirmStubReset(50, 0, false));
  // With no substations selected their line is left out of the question.
  EXPECT_EQ(WideToUTF8(StubResetQuestion(50, 0, false)).find("substations are"), std::string::npos);

  test::TRecordingLog log;
  IKyLogSink* logBefore = SetKyLogSink(&log);
  RemotixServerMode = true;
  const std::size_t boxes = sink.boxes.size();
  // The result is kept in a local so that the mode and both sinks are put back before the ASSERT
  // below, which leaves the function when it fails. The sinks are locals and must not stay
  // installed.
  const bool ran = ConfirmStubReset(50, 0, false);
  RemotixServerMode = false;
  SetKyLogSink(logBefore);
  SetKyMessageSink(before);
  EXPECT_FALSE(ran);
  EXPECT_EQ(sink.boxes.size(), boxes) << "no box waits in automation";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("were not reset"), std::string::npos);
}

TEST_F(AutoInsertRulesTest, StubResetMarksAndStripsByTheStubSize) {
  EXPECT_TRUE(SymbolGetsStubReset(KyDefaultDrawingValues(), 138));
  // The set keyed 100 serves 138 kV, so changing it decides the answer for that level.
  KyDefaultDrawingValues().GetList(TDDKind::LineXFMR).FindOption(100)->PutData(KyDDFieldStubSize, "0", 0);
  EXPECT_FALSE(SymbolGetsStubReset(KyDefaultDrawingValues(), 138)) << "stub size 0 leaves its symbols alone";
  KyDefaultDrawingValues().GetList(TDDKind::LineXFMR).FindOption(100)->PutData(KyDDFieldStubSize, "none", 0);
  EXPECT_FALSE(SymbolGetsStubReset(KyDefaultDrawingValues(), 138));

  EXPECT_EQ(DistancePointToRect({5, 5}, 0, 0, 10, 10), 0) << "on the bar";
  // The nearest point is the corner (10, 10), 3 and 4 away, which gives 5.
  EXPECT_EQ(DistancePointToRect({13, 14}, 0, 0, 10, 10), 5);
  EXPECT_TRUE(StubVertexStripped(0, 1.3));
  // The limit is strict: 4 * 1.5 = 6 keeps the vertex, 5.99 loses it.
  EXPECT_FALSE(StubVertexStripped(4 * 1.5, 1.5)) << "at 4 stub sizes the vertex stays";
  EXPECT_TRUE(StubVertexStripped(5.99, 1.5));
}

}  // namespace
}  // namespace ky
