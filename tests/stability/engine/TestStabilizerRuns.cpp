// Stabilizers in a run of the engine: the machine's exciter takes the stabilizer's signal,
// STBSVC measures a branch's flow only where the branch exists, and PTIST1 and PTIST3 are
// read and leave their machines as without a stabilizer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stability/engine/StabilizerCases.h"
#include "stability/engine/StabilizerHarness.h"

namespace ky {
namespace stabilizer_run_test {

using test::TTxStabilizerCase;
using test::TTxStabilizerEngine;

struct TTrajectory {
  std::vector<double> Angle, Speed, FieldVoltage, Signal;
};

// The case from a start disturbed by 0.05 rad of rotor angle, sampled every 10 ms for 2 s.
TTrajectory Disturbed(const TTxStabilizerCase& c, int& states) {
  TTrajectory t;
  TTxStabilizerEngine e(c);
  EXPECT_TRUE(e.Ok);
  if (!e.Ok) return t;
  EXPECT_TRUE(e.Engine.Messages().empty()) << e.Engine.Messages().front();
  states = e.Integrator().StateCount();
  TTxGenObject& gen = e.Gen();
  const int angle = gen.Machine()->FirstStateIndex();
  e.Integrator().SetState(angle, e.Integrator().GetState(angle) + 0.05);
  for (int k = 1; k <= 200; ++k) {
    e.RunTo(0.01 * k);
    t.Angle.push_back(gen.RotorAngle());
    t.Speed.push_back(gen.SpeedDeviation());
    t.FieldVoltage.push_back(gen.FieldVoltage());
    t.Signal.push_back(gen.StabilizerSignal());
  }
  return t;
}

double LargestAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (const double x : v) m = std::max(m, std::fabs(x));
  return m;
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) m = std::max(m, std::fabs(a[i] - b[i]));
  return a.size() == b.size() ? m : 1e300;
}

// IEEEST on the speed of a machine with an exciter: the signal reaches the exciter (the field
// voltage moves otherwise than without it) and damps the swing.
TEST(TxStabilizerRunTest, TheExciterTakesTheStabilizersSignal) {
  TTxStabilizerCase with;
  with.ExciterId = 2005;
  with.Integers = {1, 0};
  with.Values = {0, 0, 0, 0, 0, 0, 0.2F, 0.05F, 0, 0, 2, 2, 20, 0.1F, -0.1F, 0, 0, 0};
  TTxStabilizerCase without = with;
  without.StabilizerId = 0;
  int states = 0;
  const TTrajectory a = Disturbed(with, states);
  const TTrajectory b = Disturbed(without, states);
  EXPECT_GT(LargestAbs(a.Signal), 1e-3);
  EXPECT_EQ(LargestAbs(b.Signal), 0.0);
  EXPECT_GT(LargestDifference(a.FieldVoltage, b.FieldVoltage), 1e-2);
}

// STBSVC on the flow of the branch from bus 1 to bus 2: a branch that does not exist (to bus
// 3) gives 0 throughout, the one that does answers the swing.
TEST(TxStabilizerRunTest, STBSVCMeasuresOnlyABranchThatExists) {
  for (const std::int32_t to : {2, 3}) {
    SCOPED_TRACE(to);
    TTxStabilizerCase c;
    c.StabilizerId = 4110;
    c.Integers = {2, 0, 1, to, 1, 0};
    c.Values = {1, 0.05F, 0.2F, 0.1F, 1, 1, 1, 0.5F, 0, 0, 0, 0};
    int states = 0;
    const TTrajectory t = Disturbed(c, states);
    if (to == 3) {
      EXPECT_EQ(LargestAbs(t.Signal), 0.0);
    } else {
      EXPECT_GT(LargestAbs(t.Signal), 1e-3);
    }
  }
}

// PTIST1 and PTIST3 are read to the end of their records and add no states: the machine and
// its exciter move exactly as without a stabilizer, and the signal is 0.
TEST(TxStabilizerRunTest, PTIST1AndPTIST3LeaveTheirMachinesAsWithoutAStabilizer) {
  TTxStabilizerCase without;
  without.ExciterId = 2005;
  without.StabilizerId = 0;
  int statesWithout = 0;
  const TTrajectory reference = Disturbed(without, statesWithout);
  for (const test::TTxStabilizerRecord& r : test::TxStabilizerRecords()) {
    if (r.Id != 4080 && r.Id != 4090) continue;
    SCOPED_TRACE(r.Name);
    TTxStabilizerCase c = without;
    c.StabilizerId = r.Id;
    c.Integers = r.Integers;
    c.Values = r.Values;
    int states = 0;
    const TTrajectory t = Disturbed(c, states);
    EXPECT_EQ(states, statesWithout);
    EXPECT_EQ(t.Angle, reference.Angle);
    EXPECT_EQ(t.Speed, reference.Speed);
    EXPECT_EQ(t.FieldVoltage, reference.FieldVoltage);
    EXPECT_EQ(LargestAbs(t.Signal), 0.0);
    TTxStabilizerEngine e(c);
    ASSERT_NE(e.Stabilizer(), nullptr);
    EXPECT_EQ(e.Stabilizer()->ModelName(), r.Name);
    EXPECT_EQ(e.Stabilizer()->NumberOfStates(), 0);
  }
}

}  // namespace stabilizer_run_test
}  // namespace ky
