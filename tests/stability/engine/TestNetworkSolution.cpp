// The engine's network solution over streams: a power-flow-consistent system of lines,
// transformers, DC lines, a three-terminal MTDC line and loads on every static model that
// starts and stays flat by both methods; direct and Newton solutions of small fixtures
// that agree; the rules that refactorise the Jacobian; faults along a branch against the
// same network with an explicit fault bus; and floored pivots of isolated buses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/KyStream.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Network.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace {

using test::TTxDCLineRecord;
using test::TTxLineRecord;
using test::TTxLoadModelEntry;
using test::TTxStreamBuilder;

// Voltages are held in polar form with the angle in radians, because Stream passes it straight to
// cos and sin. Lines and loads refer to a bus by Number, not by its place in the list.
struct TBusData {
  std::int32_t Number;
  double Magnitude, Angle;
  bool Infinite = false;
};

// One bus may carry several loads, told apart by Id. Balanced adds its own under the Id "G", so a
// fixture that goes through it should keep "G" free.
struct TLoadData {
  std::int32_t Bus;
  std::string Id;
  float P0, Q0;
  std::vector<TTxLoadModelEntry> Entries;
};

// A plain description that can be copied, edited and written out again, so one fixture can feed
// several engines that share no state.
struct TSystem {
  std::vector<TBusData> Buses;
  std::vector<TTxLineRecord> Lines;
  std::vector<TLoadData> Loads;
  std::vector<TTxDCLineRecord> DCLines;
  std::vector<std::vector<test::TTxConverterRecord>> MTDC;
};

// Turns a description into the bytes the engine reads. Each section states its record count before
// its records, so count and loop must come from the same list. Load, DC and MTDC sections are left
// out when empty, while buses and lines are written in every case. The options callback adds
// tagged values after the method and before the end of the options.
std::vector<std::uint8_t> Stream(const TSystem& s, std::uint8_t method, const std::function<void(TTxStreamBuilder&)>& options = {}) {
  TTxStreamBuilder b;
  // The second number is the end time in microseconds: 2000000 is the 2 s that the flat run checks
  // for.
  b.Header(230).RunOptions(10000, 2000000);
  // The method byte is 0 for the direct solution and 1 for Newton.
  b.U16(5010).Byte(method);
  if (options) options(b);
  b.EndOptions();
  // The island names the first bus of the list, so Buses must not be empty: front() on an empty
  // vector is undefined.
  b.Section(50, 1).Island(1, s.Buses.front().Number);
  b.Section(100, static_cast<std::int32_t>(s.Buses.size()));
  // The stream takes the voltage as real and imaginary parts. Bus 2 of SixBuses, 1.0 at -0.05 rad,
  // goes out as about 0.99875 and -0.04998.
  for (const TBusData& bus : s.Buses)
    b.Bus(bus.Number, "B" + std::to_string(bus.Number), 1, 0, 0, 230.0F, bus.Magnitude * std::cos(bus.Angle),
          bus.Magnitude * std::sin(bus.Angle), bus.Infinite ? 1 : 0);
  if (!s.Loads.empty()) {
    b.Section(250, static_cast<std::int32_t>(s.Loads.size()));
    for (const TLoadData& l : s.Loads) test::PutLoad(b, l.Bus, l.Id, l.P0, l.Q0, l.Entries);
  }
  b.Section(500, static_cast<std::int32_t>(s.Lines.size()));
  for (const TTxLineRecord& l : s.Lines) test::PutLine(b, l);
  if (!s.DCLines.empty()) {
    b.Section(600, static_cast<std::int32_t>(s.DCLines.size()));
    for (const TTxDCLineRecord& d : s.DCLines) test::PutDCLine(b, d);
  }
  if (!s.MTDC.empty()) {
    b.Section(610, static_cast<std::int32_t>(s.MTDC.size()));
    // MTDC lines are numbered from 1 in the stream, hence k + 1.
    for (std::size_t k = 0; k < s.MTDC.size(); ++k) test::PutMTDCLine(b, static_cast<std::int16_t>(k + 1), s.MTDC[k]);
  }
  b.EndSections();
  b.Events({}, 230).EndTrailer();
  return b.Bytes;
}

// One engine loaded from one stream, with short cuts for the tests. Engine must stay declared
// before Ok: members are initialised in declaration order, and Ok's initialiser reads the stream
// into Engine.
struct TEngine {
  TTxSolutionObject Engine{nullptr};
  bool Ok = false;
  explicit TEngine(const std::vector<std::uint8_t>& bytes) : Ok(test::ReadStream(Engine, bytes)) {}
  TTxPowerSystem& Ps() { return Engine.PowerSystemOf(); }
  TTxNetwork& Net() { return *Engine.PowerSystemOf().Network; }
  // The bus pointer is used unchecked, so the number must be one of the fixture's buses.
  TComplex V(std::int32_t bus) { return Ps().BusByNumber(bus)->V; }
  // Computes the mismatch at the present voltages without solving. It also holds the returned
  // maximum against a separate search of the vector, so every caller repeats that check.
  double Mismatch() {
    std::vector<TComplex> m;
    const double largest = Net().ComputeMismatch(m);
    int index = 0;
    // The largest component is found in the same pass that fills the mismatch.
    EXPECT_EQ(largest, MaxComponent(m, index));
    return largest;
  }
  // Returns the engine's code: the tests expect 0 for a converged solution and 2 for one that did
  // not converge. With final false the looser intermediate tolerance applies.
  int Solve(double seconds, bool final = true) {
    TTxTime t;
    SecondsToMinuteMicros(t, seconds);
    return Ps().SolveNetwork(t, final);
  }
};

// Six buses, bus 1 infinite; lines, a tapped and phase-shifting transformer, line shunts.
TSystem SixBuses() {
  TSystem s;
  s.Buses = {{1, 1.02, 0.0, true}, {2, 1.0, -0.05}, {3, 0.99, -0.08}, {4, 0.985, -0.1}, {5, 0.98, -0.12}, {6, 0.99, -0.09}};
  TTxLineRecord l12{1, 2};
  l12.R = 0.01F, l12.X = 0.08F, l12.B = 0.04F;
  TTxLineRecord t23{2, 3};
  t23.R = 0.002F, t23.X = 0.06F, t23.Tap = 1.04F, t23.Phase = 3.0F;
  TTxLineRecord l34{3, 4};
  l34.R = 0.02F, l34.X = 0.12F, l34.B = 0.06F, l34.ShuntBf = 0.03F, l34.ShuntGt = 0.001F;
  TTxLineRecord l24{2, 4};
  l24.R = 0.015F, l24.X = 0.1F, l24.B = 0.03F;
  TTxLineRecord l45{4, 5};
  l45.R = 0.01F, l45.X = 0.07F, l45.B = 0.02F, l45.G = 0.002F;
  TTxLineRecord l56{5, 6};
  l56.R = 0.012F, l56.X = 0.09F;
  TTxLineRecord l36{3, 6};
  l36.R = 0.01F, l36.X = 0.11F, l36.B = 0.05F;
  s.Lines = {l12, t23, l34, l24, l45, l56, l36};
  return s;
}

// The full system: loads on every static model, two DC lines, a three-terminal MTDC line.
TSystem FullSystem() {
  // The powers here do not balance at the given voltages. The system starts flat after Balanced
  // has added the missing injections.
  TSystem s = SixBuses();
  s.Loads = {
      {2, "1", 0.3F, 0.1F, {{1, 5002, {}}}},
      {2, "2", 0.2F, 0.05F, {test::ZipEntry(0.3F, 0.3F, 0.3F, 0.3F, 0.4F, 0.4F)}},
      {3, "1", 0.25F, 0.08F, {{1, 5150, {0.5F, 0.5F, 0.0F, 0.0F, 0.5F, 0.5F, 0.2F, 1.5F, 0.5F, 0.1F, 1.5F, 0.5F}}}},
      {3, "2", 0.15F, 0.05F, {{1, 5200, {0.4F, 0.3F, 0.3F, 0.5F, 0.5F, 0.0F, 1.0F, 2.0F, 0.0F, 1.0F, 2.0F, 0.0F, 1.0F, 2.0F}}}},
      {4, "1", 0.1F, 0.02F, {{1, 5260, {1.0F, 4.5F, 0.75F, 0.65F}}}},
      {4, "2", 0.2F, 0.06F, {{1, 5300, {0.0F, 0.5F, 0.5F, 0.2F, 0.2F, 0.2F, 0.2F, 0.1F, 0.1F, 1.0F, 2.0F}}}},
      {5, "1", 0.2F, 0.07F, {{1, 5400, {0.4F, 0.4F, 0.3F, 0.3F, 0.2F, 0.2F, 0.1F, 0.1F, 1.0F, 1.0F}}}},
      {5, "2", 0.1F, 0.03F, {{1, 5410, {0.4F, 0.4F, 0.3F, 0.3F, 0.3F, 0.3F, 1.0F, 2.0F}}}},
      {6, "1", 0.3F, 0.1F, {{1, 5100, {40.0F, 20.0F, 5.0F, 10.0F, 5.0F, 2.0F, 0.0F, 0.0F}}}},
      {6, "2", 0.1F, 0.02F, {test::ZipEntry(1, 1, 0, 0, 0, 0), {3, 5250, {1, 2, 3, 4}}}},
  };
  TTxDCLineRecord power{2, 5};
  power.Mode = 1;
  power.Order = 100.0F;
  TTxDCLineRecord current{3, 6};
  current.Id = 2;
  current.Mode = 2;
  current.Order = 150.0F;  // A
  current.PowerAtRectifier = false;
  current.ModelId = 7010;
  current.ModelValues = {0, 0, 0, 0, 0.02F, 0.02F, 0.0F, 0.05F, 1, 1, 1, 1, 1, 1, 1, 1,
                         1.5F, 0, 0, 0, 0, 0, 1, 1, 0.5F, 0};
  s.DCLines = {power, current};
  // The second values of the three converters add up to zero: 0.3 - 0.1 - 0.2.
  s.MTDC = {{{4, 0.3F, 0.1F}, {5, -0.1F, 0.02F}, {6, -0.2F, 0.03F}}};
  return s;
}

// Gives each DC line the powers it solves to and adds at every other bus a fixed injection
// (a constant-power load) that balances the power flow at the buses' voltages.
TSystem Balanced(TSystem s) {
  // Two engines are needed. The first shows the powers the DC lines solve to, and the second, read
  // with those powers in the records, shows what is still missing at each bus. Measuring the
  // mismatch on the first would balance against the old DC powers. The argument is a copy, so the
  // caller's system stays as it was.
  TEngine first(Stream(s, 1));
  EXPECT_TRUE(first.Ok) << first.Engine.ErrorText();
  for (std::size_t k = 0; k < s.DCLines.size(); ++k) {
    // Pairs lines by position, which relies on the engine keeping the DC lines in stream order.
    const TTxDCLineObject* line = first.Net().DCLines[k].get();
    s.DCLines[k].Pr = line->Sr.Re, s.DCLines[k].Qr = line->Sr.Im;
    s.DCLines[k].Pi = line->Si.Re, s.DCLines[k].Qi = line->Si.Im;
  }
  TEngine second(Stream(s, 1));
  std::vector<TComplex> m;
  second.Net().ComputeMismatch(m);
  for (const TBusData& bus : s.Buses) {
    // An infinite bus holds its voltage whatever it supplies, so it needs no balancing load.
    if (bus.Infinite) continue;
    const TTxBusObject* b = second.Ps().BusByNumber(bus.Number);
    // The mismatch is a current, so the power is V times its conjugate: at V = 1.0 a mismatch of
    // 0.2 - 0.05j gives a load of 0.2 + 0.05j. Bus indices count from 1 and the vector from 0.
    const TComplex sDrawn = ComplexMul(b->V, ComplexConj(m[static_cast<std::size_t>(b->Index - 1)]));
    // The stream stores loads in single precision, so the balance is exact only to float rounding.
    // The flat test therefore allows 1e-5 instead of asking for zero.
    s.Loads.push_back({bus.Number, "G", static_cast<float>(sDrawn.Re), static_cast<float>(sDrawn.Im),
                       {test::ZipEntry(0, 0, 0, 0, 1, 1)}});
  }
  return s;
}

// Measures the distance between complex voltages, so a pure change of angle counts as well as a
// change of magnitude.
double LargestChange(TEngine& e, const TSystem& s) {
  double d = 0.0;
  for (const TBusData& bus : s.Buses) {
    const TTxBusObject* b = e.Ps().BusByNumber(bus.Number);
    d = std::max(d, ComplexAbs(ComplexSub(b->V, b->V0)));
  }
  return d;
}

TEST(TxNetworkSolutionTest, APowerFlowConsistentSystemStartsAndStaysFlatByBothMethods) {
  const TSystem s = Balanced(FullSystem());
  for (std::uint8_t method : {0, 1}) {
    SCOPED_TRACE(method == 0 ? "direct" : "Newton");
    TEngine e(Stream(s, method));
    ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
    // Ten loads of FullSystem plus one balancing load at each of the five finite buses make 15; a
    // load dropped while reading would show here.
    EXPECT_EQ(e.Net().Loads.size(), s.Loads.size());
    EXPECT_EQ(e.Net().DCLines.size(), 2U);
    EXPECT_EQ(e.Net().MTDCLines.front()->ConverterCount(), 3);
    EXPECT_EQ(e.Net().FailedLoadFits, 0);
    EXPECT_LT(e.Mismatch(), 1e-5) << "every mismatch below tolerance at the start";
    // Runs the full 2 s without any event, so a drift in a model or in the solution has time to
    // build up before the voltages are compared with their start.
    EXPECT_EQ(e.Engine.RunToTime(false, e.Engine.EndTime, 0), 0) << e.Engine.ErrorText();
    EXPECT_EQ(e.Engine.CurrentTime.Micros, 2000000);
    EXPECT_LT(LargestChange(e, s), 1e-5);
    EXPECT_LT(e.Mismatch(), 1e-5);
    if (method == 1) {
      EXPECT_LE(e.Ps().JacobianFactorizations, 1) << "a flat run needs no refactorisation";
    }
  }
}

// Three- to six-bus fixtures with constant-impedance loads: both methods give one answer.
TEST(TxNetworkSolutionTest, DirectAndNewtonAgreeOnConstantImpedanceFixtures) {
  struct TFixture {
    const char* Name;
    TSystem System;
  };
  TSystem three;
  three.Buses = {{1, 1.0, 0.0, true}, {2, 1.0, 0.0}, {3, 1.0, 0.0}};
  three.Lines = {TTxLineRecord{1, 2}, TTxLineRecord{2, 3}};
  three.Loads = {{2, "1", 0.5F, 0.2F, {{1, 5002, {}}}}, {3, "1", 0.4F, 0.1F, {test::ZipEntry(1, 1, 0, 0, 0, 0)}}};
  TSystem six = SixBuses();
  six.Loads = {{3, "1", 0.6F, 0.2F, {{1, 5002, {}}}}, {5, "1", 0.5F, 0.1F, {{1, 5002, {}}}},
               {6, "1", 0.3F, 0.1F, {test::ZipEntry(1, 1, 0, 0, 0, 0)}}};
  for (const TFixture& f : {TFixture{"three buses", three}, TFixture{"six buses", six}}) {
    SCOPED_TRACE(f.Name);
    // The tolerance of 1e-10 lies far below the 1e-6 used for the comparison, so a difference
    // between the methods cannot be blamed on Newton stopping early.
    const auto tight = [](TTxStreamBuilder& b) { b.U16(7005).Single(1e-10F); };
    TEngine direct(Stream(f.System, 0, tight));
    TEngine newton(Stream(f.System, 1, tight));
    ASSERT_TRUE(direct.Ok && newton.Ok);
    for (TEngine* e : {&direct, &newton}) {
      // An admittance of -5j is a reactance of 0.2 per unit. The fault moves the network well away
      // from its start, so the two methods cannot agree merely by both leaving the voltages alone.
      e->Ps().SetBusFault(2, true, true, {0.0, -5.0});
      EXPECT_EQ(e->Solve(0.0), 0);
    }
    for (const TBusData& bus : f.System.Buses)
      EXPECT_NEAR(ComplexAbs(ComplexSub(direct.V(bus.Number), newton.V(bus.Number))), 0.0, 1e-6) << bus.Number;
    EXPECT_GT(ComplexAbs(ComplexSub(direct.V(2), direct.Ps().BusByNumber(2)->V0)), 1e-3) << "the fault moved it";
  }
}

// The rules that fill and factorise the Jacobian again, counted.
TEST(TxNetworkSolutionTest, TheJacobianIsRefactorisedOnlyWhenARuleFires) {
  TSystem s = SixBuses();
  s.Loads = {{3, "1", 0.6F, 0.2F, {test::ZipEntry(0, 0, 0, 0, 1, 1)}}, {5, "1", 0.5F, 0.1F, {{1, 5002, {}}}}};
  // The number of Newton iterations is not fixed by the test, so each rule gives its expected
  // count as a function of the iterations that ran. With four iterations, "every iteration" means
  // 4 and "from the second" means 3.
  struct TRule {
    const char* Name;
    std::function<void(TEngine&)> Prepare;
    // Expected factorisations for the iterations the solution ran.
    std::function<int(int)> Factorizations;
  };
  // Raises one load parameter by half, so the next solution has something to iterate on. The cast
  // holds because the load at bus 3 is given a ZIP entry; another entry there would make it
  // undefined behaviour.
  auto bumpLoad = [](TEngine& e) {
    auto* zip = static_cast<TTxZIPLoadModel*>(e.Net().FindLoad(3, "1")->StaticModel());
    zip->Pp *= 1.5F;
  };
  const TRule rules[] = {
      {"no rule: the factors are reused", bumpLoad, [](int) { return 0; }},
      {"a change of values (level 1): every iteration",
       [&](TEngine& e) {
         bumpLoad(e);
         e.Ps().Options.NetworkChangeLevel = 1;
       },
       [](int n) { return n; }},
      {"after RefactorAfterIterations 0: from the second iteration",
       [&](TEngine& e) {
         bumpLoad(e);
         e.Ps().Options.RefactorAfterIterations = 0;
       },
       [](int n) { return n - 1; }},
      {"a mismatch above RefactorMismatch: the first iteration",
       [&](TEngine& e) {
         // The load has to change before the threshold is taken. The limit is then 90% of the new
         // mismatch: the first iteration starts above it, and the expected count of 1 requires
         // later ones to be below. Measured before the change, it would be close to zero and fire
         // again.
         bumpLoad(e);
         e.Ps().Options.RefactorMismatch = static_cast<float>(0.9 * e.Mismatch());
       },
       [](int) { return 1; }},
      {"the RefactorJacobian flag: the first iteration",
       [&](TEngine& e) {
         bumpLoad(e);
         e.Ps().Options.RefactorJacobian = true;
       },
       [](int) { return 1; }},
  };
  for (const TRule& rule : rules) {
    SCOPED_TRACE(rule.Name);
    TEngine e(Stream(s, 1, [](TTxStreamBuilder& b) { b.U16(7005).Single(1e-6F).U16(3005).I32(10); }));
    ASSERT_TRUE(e.Ok);
    // A first solution after a change factorises once and leaves its factors.
    e.Ps().BusByNumber(4)->PutVoltage(ComplexScale(e.Ps().BusByNumber(4)->V, 0.99));
    ASSERT_EQ(e.Solve(0.0), 0);
    ASSERT_GE(e.Ps().JacobianFactorizations, 1);
    // Both counters run on over the engine's life, so the second solution is judged by
    // differences.
    const int factorized = e.Ps().JacobianFactorizations;
    const int iterations = e.Ps().NewtonIterations1;
    rule.Prepare(e);
    ASSERT_EQ(e.Solve(0.01), 0);
    const int ran = e.Ps().NewtonIterations1 - iterations;
    // With a single iteration, "every iteration" and "the first iteration" would both give 1 and
    // the rules could not be told apart.
    EXPECT_GE(ran, 2);
    EXPECT_EQ(e.Ps().JacobianFactorizations - factorized, rule.Factorizations(ran));
  }
}

// Each block builds its own engine from the same balanced system, so iteration counts start at
// zero and a block's changes do not reach the next.
TEST(TxNetworkSolutionTest, NewtonPolicyEdgeCases) {
  TSystem s = SixBuses();
  s.Loads = {{3, "1", 0.6F, 0.2F, {test::ZipEntry(0, 0, 0, 0, 1, 1)}}};
  s = Balanced(s);
  // MaxIterationInterval 0.1: a converged network still iterates once 0.1 s after the last.
  {
    TEngine e(Stream(s, 1, [](TTxStreamBuilder& b) { b.U16(1008).Single(0.1F); }));
    ASSERT_TRUE(e.Ok);
    // Traced with the 0.1 s interval: 0.05 is too early, 0.15 iterates, 0.2 is just 0.05 s after
    // that, and 0.26 is 0.11 s after it and iterates again.
    EXPECT_EQ(e.Solve(0.05), 0);
    EXPECT_EQ(e.Ps().NewtonIterations1, 0);
    EXPECT_EQ(e.Solve(0.15), 0);
    EXPECT_EQ(e.Ps().NewtonIterations1, 1);
    EXPECT_EQ(e.Solve(0.2), 0);
    EXPECT_EQ(e.Ps().NewtonIterations1, 1);
    EXPECT_EQ(e.Solve(0.26), 0);
    EXPECT_EQ(e.Ps().NewtonIterations1, 2);
  }
  // Opening a line (level 2): a direct fresh start, the matrix and the Jacobian built anew,
  // the extrapolation history reset.
  {
    TEngine e(Stream(s, 1, [](TTxStreamBuilder& b) { b.U16(4013).Byte(1); }));
    ASSERT_TRUE(e.Ok);
    // Fills the history by hand with three solutions, so that a reset can be seen.
    for (double t : {0.01, 0.02, 0.03}) {
      TTxTime time;
      SecondsToMinuteMicros(time, t);
      e.Ps().Extrapolation.Store(time, e.Ps().Buses);
    }
    ASSERT_EQ(e.Ps().Extrapolation.StoredCount(), 3);
    const int builds = e.Net().MatrixBuilds;
    const int jacobians = e.Net().JacobianBuilds;
    const int directs = e.Net().DirectSolves;
    // Switching the line off and raising the level go together here: level 2 is what tells the
    // next solution that the structure of the network changed.
    e.Net().FindLine(2, 4, "1")->SetEnabled(false);
    e.Ps().Options.NetworkChangeLevel = 2;
    EXPECT_EQ(e.Solve(0.04), 0);
    EXPECT_EQ(e.Net().DirectSolves, directs + 1);
    EXPECT_EQ(e.Net().MatrixBuilds, builds + 1);
    EXPECT_EQ(e.Net().JacobianBuilds, jacobians + 1);
    // One entry is allowed, because the solution may store its own result after the reset.
    EXPECT_LE(e.Ps().Extrapolation.StoredCount(), 1);
    // The solution uses up the level; if it stayed at 2, the next one would restart and rebuild
    // again.
    EXPECT_EQ(e.Ps().Options.NetworkChangeLevel, 0);
    EXPECT_LT(e.Mismatch(), 1e-3);
  }
  // Final solutions use the tolerance, intermediate ones the tolerance times the factor.
  {
    // The factor 1000 lifts the default tolerance of 0.001 to 1.0. The mismatch is then placed
    // between the two, so the intermediate solution accepts it without iterating and the final one
    // has to work.
    TEngine e(Stream(s, 1, [](TTxStreamBuilder& b) { b.U16(1006).Single(1000.0F); }));
    ASSERT_TRUE(e.Ok);
    e.Ps().BusByNumber(4)->PutVoltage(ComplexScale(e.Ps().BusByNumber(4)->V, 0.9999));
    const double m = e.Mismatch();
    ASSERT_GT(m, 1e-3);
    ASSERT_LT(m, 1.0);
    EXPECT_EQ(e.Solve(0.0, false), 0);
    EXPECT_EQ(e.Ps().NewtonIterations1, 0);
    EXPECT_EQ(e.Solve(0.0, true), 0);
    EXPECT_GE(e.Ps().NewtonIterations1, 1);
  }
  // MaxIterations 0 always reports "not converged"; a stream without the Newton tags uses
  // the case side's values.
  {
    TEngine e(Stream(s, 1, [](TTxStreamBuilder& b) { b.U16(3004).I32(0); }));
    ASSERT_TRUE(e.Ok);
    // The system is balanced, so the code 2 comes from the iteration limit and not from a bad
    // start.
    EXPECT_EQ(e.Solve(0.0), 2);
    TEngine defaults(Stream(s, 1));
    EXPECT_EQ(defaults.Ps().Options.MaxIterations, 25);
    EXPECT_FLOAT_EQ(defaults.Ps().Options.NewtonTolerance, 0.001F);
    EXPECT_FLOAT_EQ(defaults.Ps().Options.RefactorMismatch, 20.0F);
    EXPECT_EQ(defaults.Ps().Options.RefactorAfterIterations, 3);
    defaults.Ps().BusByNumber(4)->PutVoltage(ComplexScale(defaults.Ps().BusByNumber(4)->V, 0.95));
    EXPECT_EQ(defaults.Solve(0.0), 0);
  }
  // A voltage gone NaN, in either part, never reads as converged: its mismatch is the
  // largest there is.
  for (const bool imaginary : {false, true}) {
    SCOPED_TRACE(imaginary ? "imaginary part" : "real part");
    TEngine e(Stream(s, 1));
    ASSERT_TRUE(e.Ok);
    // Comparisons with NaN are false, so a plain search for the largest value would pass over it
    // and report the rest as converged. Testing each part alone shows that neither is overlooked.
    TComplex v = e.Ps().BusByNumber(4)->V;
    (imaginary ? v.Im : v.Re) = std::nan("");
    e.Ps().BusByNumber(4)->PutVoltage(v);
    std::vector<TComplex> m;
    EXPECT_TRUE(std::isinf(e.Net().ComputeMismatch(m)));
    EXPECT_EQ(e.Solve(0.0), 2);
  }
}

// The products Y V of one check are kept for the next while nothing moves: after each kind
// of change the mismatch is the one a network that never checked before finds, bit for bit.
TEST(TxNetworkSolutionTest, TheMismatchFollowsEveryChangeBetweenTwoChecks) {
  TSystem s = SixBuses();
  s.Loads = {{3, "1", 0.6F, 0.2F, {test::ZipEntry(0, 0, 0, 0, 1, 1)}}, {5, "1", 0.5F, 0.1F, {{1, 5002, {}}}}};
  // Apply must do exactly the same to both engines, as the results are compared for equality
  // without a margin.
  struct TChange {
    const char* Name;
    std::function<void(TEngine&)> Apply;
  };
  const TChange changes[] = {
      {"nothing", [](TEngine&) {}},
      {"a voltage moved by its last bit",
       [](TEngine& e) {
         TTxBusObject& bus = *e.Ps().BusByNumber(4);
         // The smallest possible step, about 1.1e-16 for a real part just under 1. A test for
         // movement that used a tolerance would miss it and reuse old products.
         bus.PutVoltage({std::nextafter(bus.V.Re, 2.0), bus.V.Im});
       }},
      {"a bus out of service", [](TEngine& e) { e.Ps().BusByNumber(6)->SetEnabled(false); }},
      {"a fault, its admittance in the values",
       [](TEngine& e) {
         e.Ps().SetBusFault(5, true, true, {0.0, -5.0});
         // No solution runs between the two checks, so the fault has to be brought into the matrix
         // values here.
         e.Net().RefreshValues(false);
       }},
  };
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.Name);
    TEngine checked(Stream(s, 1));
    TEngine fresh(Stream(s, 1));
    ASSERT_TRUE(checked.Ok && fresh.Ok);
    std::vector<TComplex> before;
    // This earlier check is the sole difference between the two engines: it leaves products behind
    // that the next check might wrongly reuse.
    checked.Net().ComputeMismatch(before);
    c.Apply(checked);
    c.Apply(fresh);
    std::vector<TComplex> a;
    std::vector<TComplex> b;
    const double largest = checked.Net().ComputeMismatch(a);
    EXPECT_EQ(largest, fresh.Net().ComputeMismatch(b));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].Re, b[i].Re) << i;
      EXPECT_EQ(a[i].Im, b[i].Im) << i;
    }
  }
}

// Within one Newton solution a load's current that follows the voltage is taken again at
// every check (only fixed sources are kept): the solution meets the tolerance at the
// voltages it ends with, not at those it started from.
TEST(TxNetworkSolutionTest, ACurrentThatFollowsTheVoltageIsTakenAgainAtEveryCheck) {
  struct TLoadCase {
    const char* Name;
    TTxLoadModelEntry Entry;
  };
  const TLoadCase cases[] = {
      {"constant power", test::ZipEntry(1, 1, 0, 0, 0, 0)},
      {"constant current", test::ZipEntry(0, 0, 1, 1, 0, 0)},
      {"power law", {1, 5200, {0.4F, 0.3F, 0.3F, 0.5F, 0.5F, 0.0F, 1.0F, 2.0F, 0.0F, 1.0F, 2.0F, 0.0F, 1.0F, 2.0F}}},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSystem s = SixBuses();
    s.Loads = {{4, "1", 0.8F, 0.4F, {c.Entry}}, {5, "1", 0.5F, 0.1F, {{1, 5002, {}}}}};
    TEngine e(Stream(s, 1, [](TTxStreamBuilder& b) { b.U16(7005).Single(1e-8F); }));
    ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
    // A 10% drop separates the starting voltage from the final one. A load current kept from the
    // start would leave a mismatch far above the limit below.
    e.Ps().BusByNumber(4)->PutVoltage(ComplexScale(e.Ps().BusByNumber(4)->V, 0.9));
    ASSERT_EQ(e.Solve(0.0), 0);
    // Computed afresh at the final voltages, with a factor of ten between the solver's tolerance
    // of 1e-8 and this limit.
    EXPECT_LT(e.Mismatch(), 1e-7);
  }
}

TEST(TxNetworkSolutionTest, AnIsolatedBusFloorsItsPivotAndIsReportedAlsoInARestart) {
  TSystem s = SixBuses();
  // No line reaches bus 7, so its row has no branch admittance to give a usable pivot.
  s.Buses.push_back({7, 1.0, 0.0});
  for (std::uint8_t method : {0, 1}) {
    SCOPED_TRACE(method == 0 ? "direct" : "Newton restart");
    TEngine e(Stream(s, method));
    ASSERT_TRUE(e.Ok);
    // Drops what reading the stream logged, so the last message must come from the solution.
    e.Engine.Messages().clear();
    // Level 2 makes Newton begin with a direct solution, which takes it through the same flooring
    // as the direct method.
    if (method == 1) e.Ps().Options.NetworkChangeLevel = 2;
    e.Solve(0.0);
    EXPECT_EQ(e.Net().FlooredBuses, std::vector<std::int32_t>{7});
    ASSERT_FALSE(e.Engine.Messages().empty());
    EXPECT_NE(e.Engine.Messages().back().find("first: bus 7"), std::string::npos) << e.Engine.Messages().back();
    EXPECT_TRUE(std::isfinite(e.V(2).Re));
  }
}

// A fault at 0, 0.5 and 1 of a line against the network with an explicit fault bus there.
TEST(TxNetworkSolutionTest, BranchFaultsMatchAnExplicitFaultBus) {
  struct TFaultCase {
    const char* Name;
    double Location;
    float Tap, Phase;
  };
  const TFaultCase cases[] = {{"from end", 0.0, 1.0F, 0.0F},   {"middle", 0.5, 1.0F, 0.0F}, {"to end", 1.0, 1.0F, 0.0F},
                         {"a quarter", 0.25, 1.0F, 0.0F}, {"middle of a tapped, shifting transformer", 0.5, 1.05F, 4.0F}};
  // A fault impedance of 0.01 + 0.05j gives an admittance of about 3.85 - 19.23j.
  const TComplex yf = ComplexInvert({0.01, 0.05});
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSystem faulted;
    faulted.Buses = {{1, 1.0, 0.0, true}, {2, 1.0, 0.0}, {3, 1.0, 0.0}};
    TTxLineRecord l12{1, 2};
    l12.R = 0.01F, l12.X = 0.1F, l12.B = 0.04F;
    TTxLineRecord l23{2, 3};
    l23.R = 0.02F, l23.X = 0.2F, l23.B = 0.1F, l23.Tap = c.Tap, l23.Phase = c.Phase;
    faulted.Lines = {l12, l23};
    faulted.Loads = {{3, "1", 0.5F, 0.2F, {{1, 5002, {}}}}};
    // The same network with the line split at bus 9 (or the fault at an end bus).
    TSystem explicitBus = faulted;
    // At 0 and 1 the fault sits on an existing bus, so the line stays whole. The exact comparisons
    // are sound because the locations are the literals of the table.
    std::int32_t faultBus = c.Location == 0.0 ? 2 : c.Location == 1.0 ? 3 : 9;
    if (faultBus == 9) {
      explicitBus.Buses.push_back({9, 1.0, 0.0});
      // Splits the line in proportion: at 0.25 the first part gets R 0.005, X 0.05, B 0.025 and
      // the second R 0.015, X 0.15, B 0.075. The tap and phase shift go wholly to the first part,
      // at bus 2; giving them to both would apply them twice.
      const auto t = static_cast<float>(c.Location);
      TTxLineRecord a{2, 9};
      a.R = t * l23.R, a.X = t * l23.X, a.B = t * l23.B, a.Tap = c.Tap, a.Phase = c.Phase;
      TTxLineRecord b{9, 3};
      b.R = (1 - t) * l23.R, b.X = (1 - t) * l23.X, b.B = (1 - t) * l23.B;
      explicitBus.Lines = {l12, a, b};
    }
    for (std::uint8_t method : {0, 1}) {
      const auto tight = [](TTxStreamBuilder& b) { b.U16(7005).Single(1e-10F); };
      TEngine line(Stream(faulted, method, tight));
      TEngine bus(Stream(explicitBus, method, tight));
      ASSERT_TRUE(line.Ok && bus.Ok);
      line.Net().FindLine(2, 3, "1")->ApplyFaultAdmittance(yf, c.Location);
      bus.Ps().SetBusFault(faultBus, true, true, yf);
      // Both faults change matrix values but not the structure, so level 1 is enough to have them
      // taken up.
      line.Ps().Options.NetworkChangeLevel = bus.Ps().Options.NetworkChangeLevel = 1;
      ASSERT_EQ(line.Solve(0.0), 0);
      ASSERT_EQ(bus.Solve(0.0), 0);
      // Bus 9 exists in one of the two networks, so the comparison covers the three shared buses.
      for (std::int32_t n : {1, 2, 3})
        EXPECT_NEAR(ComplexAbs(ComplexSub(line.V(n), bus.V(n))), 0.0, 1e-7) << "bus " << n << " method " << int(method);
      EXPECT_LT(ComplexAbs(line.V(3)), 0.95) << "the fault pulls the voltage down";
    }
  }
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

TEST(TxNetworkSolutionTest, MatrixStreamAndResultFields) {
  // Two buses and one line: 4 + 1 bytes, then per row two entries of 20 bytes and a 0.
  TSystem two;
  two.Buses = {{1, 1.0, 0.0, true}, {2, 0.98, -0.05}};
  TTxLineRecord line{1, 2};
  line.R = 0.01F, line.X = 0.1F;
  two.Lines = {line};
  two.Loads = {{2, "1", 0.5F, 0.2F, {{1, 5002, {}}}}};
  TEngine e(Stream(two, 1));
  ASSERT_TRUE(e.Ok);
  TKyMemoryStream s;
  e.Net().WriteMatrix(s);
  // 5 bytes of header and two rows of 2 * 20 + 4 = 44 bytes give 93.
  EXPECT_EQ(s.Size(), 93);
  // Skips the header to reach the first entry: a 4-byte column, then the real and imaginary parts
  // of 8 bytes each. Columns count from 1, which leaves 0 free to end a row.
  s.SetPosition(5);
  std::int32_t column = 0;
  double re = 0.0;
  double im = 0.0;
  s.ReadExact(&column, 4);
  s.ReadExact(&re, 8);
  s.ReadExact(&im, 8);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(re, 1.0) << "the infinite bus's identity row";
  // Result fields at the solved voltages: the load's (index 1 in MW, otherwise per unit;
  // angles in degrees).
  ASSERT_EQ(e.Solve(0.0), 0);
  const TTxLoadObject* load = e.Net().FindLoad(2, "1");
  const TComplex v = e.V(2);
  const double p = load->TotalP();
  const double q = load->TotalQ();
  // A constant impedance draws power with the square of the voltage, so the 0.5 given at 0.98 is
  // scaled by the solved voltage over 0.98, squared.
  EXPECT_NEAR(p, 0.5 * ComplexAbsSqr(v) / (0.98 * 0.98), 1e-6) << "constant impedance fitted at 0.98 pu";
  EXPECT_NEAR(load->FieldValue(2800, 0), std::hypot(p, q), 1e-12);
  EXPECT_NEAR(load->FieldValue(2800, 1), 100.0 * std::hypot(p, q), 1e-9);
  EXPECT_NEAR(load->FieldValue(2826, 1), 100.0 * p, 1e-9);
  EXPECT_NEAR(load->FieldValue(2828, 7), ComplexAbs(v), 1e-12);
  EXPECT_NEAR(load->FieldValue(2829, 0), ComplexArg(v) * 57.29577951308232, 1e-9);
  EXPECT_NEAR(load->FieldValue(2801, 0), std::hypot(p, q) / ComplexAbs(v), 1e-9);
  // The line's flows at each end and the current in amperes on its 230 kV base.
  const TTxACLineObject* l = e.Net().FindLine(1, 2, "1");
  const TComplex sTo = l->BranchFlow(false);
  EXPECT_NEAR(l->FieldValue(2849, 0), sTo.Re, 1e-12);
  // Flows count as positive into the line, so at the receiving end the sign is opposite to the
  // load's.
  EXPECT_NEAR(sTo.Re, -p, 1e-5) << "the load's power leaves the line at its end";
  EXPECT_NEAR(sTo.Im, -q, 1e-5);
  // Per-unit current is power over voltage. The base is 100 MVA / (sqrt(3) * 230 kV), about 251 A;
  // 577.35 is 1000 / sqrt(3).
  EXPECT_NEAR(l->FieldValue(2852, 1), ComplexAbs(sTo) / ComplexAbs(v) * 100.0 / 230.0 * 577.35027, 1e-6);
  EXPECT_GT(l->FieldValue(2845, 1), 100.0 * p) << "losses";
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

TEST(TxNetworkSolutionTest, DevicesWithoutABusAndFailedFitsAreReported) {
  TSystem s;
  s.Buses = {{1, 1.0, 0.0, true}, {2, 0.6, 0.0}};
  // The second line ends at bus 99, which the system does not have. Such devices are dropped and
  // counted, and the stream still reads as good.
  s.Lines = {TTxLineRecord{1, 2}, TTxLineRecord{1, 99}};
  // A discharge-lighting load below its V0 cannot take its share; a load at bus 99 has no bus.
  s.Loads = {{2, "1", 0.1F, 0.02F, {{1, 5260, {1.0F, 4.5F, 0.75F, 0.65F}}}}, {99, "1", 0.1F, 0.0F, {{1, 5002, {}}}}};
  TEngine e(Stream(s, 1));
  ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
  EXPECT_EQ(e.Net().Loads.size(), 1U);
  EXPECT_EQ(e.Net().Lines.size(), 1U);
  EXPECT_EQ(e.Net().FailedLoadFits, 1);
  const auto& log = e.Engine.Messages();
  auto has = [&](const char* text) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("1 load(s) name a bus that does not exist"));
  EXPECT_TRUE(has("1 AC line(s) name a bus that does not exist"));
  EXPECT_TRUE(has("1 load model(s) could not be fitted to the power-flow load (first at bus 2)"));
  // The dropped devices and the failed fit do not stop the remaining network from being solved.
  EXPECT_EQ(e.Solve(0.0), 0);
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

TEST(TxNetworkSolutionTest, EveryCutOfANetworkStreamFailsCleanly) {
  const std::vector<std::uint8_t> whole = Stream(Balanced(FullSystem()), 1);
  // Steps of 3 share no factor with field sizes of 2, 4 and 8 bytes, so the cuts fall at varying
  // places within fields as well as between them. The bound keeps the whole stream out of the
  // loop.
  for (std::size_t n = 5; n < whole.size(); n += 3) {
    TEngine e(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    ASSERT_FALSE(e.Ok) << "cut at " << n;
  }
  // Shows that the failures above come from the cuts and not from a stream that could not be read
  // anyway.
  EXPECT_TRUE(TEngine(whole).Ok);
}

}  // namespace
}  // namespace ky
