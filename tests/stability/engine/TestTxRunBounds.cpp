// Steps and times past what 32 bits hold: a step that does not fit is refused, a long one
// is cut at its target, and time arithmetic saturates instead of overflowing.
#include <gtest/gtest.h>

#include <climits>

#include "foundation/KyStream.h"
#include "stability/engine/Blocks.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxStreamBuilder.h"

namespace ky {
namespace {

using test::TTxStreamBuilder;

TEST(TxRunBoundsTest, AStepBeyondThirtyTwoBitsIsRefusedAndALongOneCutAtTheTarget) {
  struct TRow {
    const char* name;
    float hz;
    std::int32_t stepSize;
    bool inCycles;
    int result;
    std::int32_t steps;
  };
  const TRow rows[] = {
      {"cycles at a tiny frequency", 1e-3F, INT32_MAX, true, 1, 0},
      {"cycles at a frequency past the last whole second", 1e-30F, 500, true, 1, 0},
      {"2000 cycles at 60 Hz", 60.0F, 2000000, true, 0, 1},
      {"the longest step in microseconds", 60.0F, INT32_MAX, false, 0, 1},
  };
  for (const TRow& r : rows) {
    TTxStreamBuilder b;
    b.Header(230).RunOptions(r.stepSize, 0, 1).U16(1000).Single(r.hz).U16(4006).Byte(r.inCycles ? 1 : 0);
    b.EndOptions().EndSections().Events({}, 230).EndTrailer();
    TKyMemoryStream s;
    s.Write(b.Bytes.data(), b.Bytes.size());
    s.SetPosition(0);
    TTxSolutionObject engine(nullptr);
    int status = 0;
    ASSERT_TRUE(engine.ReadTxInputStream(s, status)) << r.name;
    EXPECT_EQ(engine.RunToTime(false, TTxTime{1000000, 0}, 0), r.result) << r.name;
    EXPECT_EQ(engine.StepsTaken, r.steps) << r.name;
    EXPECT_EQ(engine.CurrentTime.Micros, r.steps == 0 ? 0 : 1000000) << r.name;
    EXPECT_EQ(engine.EngineState, TxEnginePaused) << r.name;
    EXPECT_EQ(engine.Messages().size(), r.result == 0 ? 0u : 1u) << r.name;
  }

  // Time points past 32-bit seconds: the point stays at the last whole second, the step
  // reads as the longest one.
  TTxSolutionObject engine(nullptr);
  engine.StepInCycles = true;
  engine.StepSize = 2000000;
  engine.Frequency = 60.0;
  std::int32_t micros = 0;
  TTxTime time;
  engine.NextStepTime(INT32_MAX, micros, time);
  EXPECT_EQ(micros, INT32_MAX);
  EXPECT_EQ(time.Minutes, INT32_MAX / 60);
}

TEST(TxRunBoundsTest, TimeProductsSaturate) {
  struct TRow {
    TTxTime time;
    std::int16_t n;
    std::int32_t minutes;
  };
  const TRow rows[] = {
      {TTxTime{0, 2}, 3, 6},
      {TTxTime{0, INT32_MAX}, INT16_MAX, INT32_MAX},
      {TTxTime{0, INT32_MAX}, INT16_MIN, INT32_MIN},
  };
  for (const TRow& r : rows) EXPECT_EQ(TimeMultiply(r.time, r.n).Minutes, r.minutes) << r.n;

  // A sample-and-hold sampled far past its grid keeps its next sample in range.
  TTxSampleHold hold(1e9);
  hold.StartSampling(0.0);
  hold.Sample(TTxTime{0, INT32_MAX}, 1.0);
  EXPECT_EQ(hold.HeldValue(), 1.0);
  EXPECT_GE(hold.NextSampleTime().Minutes, 0);
}

}  // namespace
}  // namespace ky
