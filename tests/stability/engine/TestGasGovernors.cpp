// The gas turbine, general and wind turbine governors on a classical machine behind a line
// from an infinite bus: each starts and stays in steady state under every integration
// method; GAST settles on its closed form with the speed held; the limits, the acceleration
// limiter, the temperature controller's take-over, the valve curve, the rate limit and the
// backlash as the models define them; records whose initial point divides by zero hold the
// initial power with a notice naming the parameter; every record is read to its last byte.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/GovernorHarness.h"

namespace ky {
namespace gas_governor_tests {
namespace {

using test::TTxGovernorCase;
using test::TTxGovernorEngine;
using test::CaseOf;
using test::HeldSpeedCase;
using test::Record;
using test::TTxGovernorRecord;
using test::With;

// Nine values, which the tests below change by their position counted from 1: 1 is R, 2 to 4 are
// T1 to T3, 5 the ambient limit, 7 and 8 Vmax and Vmin, 9 Dturb.
TTxGovernorRecord Gast() { return Record(3010, {0.05F, 0.4F, 0.1F, 3, 1, 2, 1, 0, 0}); }

// R, Tpelec, Maxerr, Minerr, Kpgov, Kigov, Kdgov, Tdgov, Vmax, Vmin, Tact, Kturb, Wfnl, Tb,
// Tc, Teng, Tfload, Kpload, Kiload, Ldref, Dm, Ropen, Rclose, Kimw, Aset, Ka, Ta, Trate, Db,
// Tsa, Tsb, Rup, Rdown.
std::vector<float> Ggov1Values() {
  // The initial fuel demand is the power divided by Kturb plus Wfnl: a power of 0.5 gives 0.5 /
  // 1.5 + 0.2 = 0.533. Several edge cases repeat 1.5, 0.2, 0.04 and 10 from here as plain numbers,
  // so a change of these values has to be carried over to them.
  return {0.04F, 1, 0.05F, -0.05F, 10, 2, 0, 1, 1, 0.15F, 0.5F, 1.5F, 0.2F, 0.5F, 0, 0, 3,
          1,     1, 1,     0,      1,  -1, 0.002F, 0.01F, 10, 1, 0, 0, 4, 5, 99, -99};
}
// Position 21 is Dm in the list above. Rselect is the first of the record's two integers; the
// second stays 0 here and is set to 1 by the steady-state row named Flag 1.
TTxGovernorRecord Ggov1(std::int32_t rselect = 1, float dm = 0) {
  return With(Record(3020, Ggov1Values(), {rselect, 0}), {{21, dm}});
}
// Keeps everything of the GGOV1 record and adds 21 values behind it, one single value and ten
// pairs of which the first is filled. The shared beginning must stay identical, because one edge
// case compares the two trajectories bit for bit.
TTxGovernorRecord Ggov2(std::int32_t rselect = 1) {
  TTxGovernorRecord r = Ggov1(rselect);
  r.Id = 3022;
  r.Values.push_back(0.017F);
  for (int n = 1; n <= 10; ++n) {
    r.Values.push_back(n == 1 ? 59.0F : 0.0F);
    r.Values.push_back(n == 1 ? 0.8325F : 0.0F);
  }
  return r;
}
// Tfl, Tcd, DbLow, DbHigh, Kdb, (unused), Smax, Smin after GGOV1's.
TTxGovernorRecord Ggov3(std::vector<float> extra = {0.2F, 0.1F, -0.001F, 0.001F, 0.5F, 0.0002F, 1, -1}) {
  // The default extra values shape the speed with a slope of 0.5 inside a band of 0.001 either way
  // and clamp it at 1 and -1. They land at positions 34 to 41.
  TTxGovernorRecord r = Ggov1();
  r.Id = 3024;
  for (float v : extra) r.Values.push_back(v);
  return r;
}

// Etd to Tc, the 27 values GAST2A and GASTWD share.
std::vector<float> GasCommon() {
  // Both records put four values of their own in front, so entry n of this list sits at position n
  // + 4 in either of them: Tcd, the second here, is changed at position 6, and Tc, the last, at
  // 31.
  return {0.04F, 0.2F, 0,     0,    1.5F, -0.13F, 0.01F, 0.77F, 1,      0.05F, 1,    0.4F, 0,   0.2F,
          0.8F,  15,   2.5F,  450,  3.3F, 700,    550,   -0.23F, 1.23F, 0.5F,  950,  0.23F, 1000};
}
TTxGovernorRecord Gast2a() {
  std::vector<float> v{25, 0, 0.05F, 1};
  for (float x : GasCommon()) v.push_back(x);
  return Record(3012, v);
}
// Kdroop, Kp, Ki and Kd come before the shared values and Td follows them at position 32, which is
// where the Td = 0 rows write.
TTxGovernorRecord Gastwd() {
  std::vector<float> v{0.05F, 9, 2, 0};
  for (float x : GasCommon()) v.push_back(x);
  v.push_back(0.1F);
  return Record(3014, v);
}

// R, T1, T2, T3, Lmax, Kt, Vmax, Vmin, Dturb, Fidle, Rmax, Linc, Tltr, Ltrat, A, B, db1, Err,
// db2, five curve points, Ka, T4, T5, MWCap.
std::vector<float> Urgs3tHead() {
  // The curve takes positions 20 to 29 as pairs of valve and power. Between its points at 0.3 and
  // 0.9 the power is the valve less 0.05, so an initial power of 0.5 needs a valve of 0.55.
  return {0.05F, 0.5F, 0.2F, 3, 1.05F, 2, 1.1F, 0, 0, 0.2F, 1, 0.1F, 10, 0.5F, 0.5F, 1, 0, 0, 0,
          0,     0,    0.3F, 0.25F, 0.6F, 0.55F, 0.9F, 0.85F, 1.1F, 1.05F};
}
TTxGovernorRecord Urgs3t() {
  std::vector<float> v = Urgs3tHead();
  for (float x : {2.0F, 0.1F, 0.5F, 0.0F}) v.push_back(x);
  return Record(3800, v);
}
// The sixth curve point goes in front of the last four values, so these sit two positions further
// on than in URGS3T: Ka is at 32 here and at 30 there.
TTxGovernorRecord GastGe(float gv6 = 1.3F, float pgv6 = 1.2F) {
  std::vector<float> v = Urgs3tHead();
  for (float x : {gv6, pgv6, 2.0F, 0.1F, 0.5F, 0.0F}) v.push_back(x);
  return Record(3801, v);
}

// The rows below zero the first value, Ta, and the sixth, Pwo.
TTxGovernorRecord Wndtrb() { return Record(3620, {0.05F, 100, 0.2F, 0.5F, 12, 1.2F, 0}); }
// The engine does not simulate this model, so the values can all be alike; what counts is their
// number, 35, for the reading of the record.
TTxGovernorRecord Wndtge() { return Record(3610, std::vector<float>(35, 0.5F)); }

TEST(TxGasGovernorTest, EveryGovernorStartsAndStaysInSteadyState) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
  };
  // The pairs given to With are a position counted from 1 and its new value. Most variants set a
  // time constant, a gain or a delay to zero, because there a block loses a state or a division
  // and the start takes another path.
  const TRow rows[] = {
      {"GAST", Gast()},
      {"GAST T1 = T2 = T3 = 0", With(Gast(), {{2, 0}, {3, 0}, {4, 0}})},
      {"GAST2A", Gast2a()},
      {"GAST2A Tcd = 0, no delays", With(Gast2a(), {{5, 0}, {6, 0}, {8, 0}, {11, 0}})},
      {"GAST2A lead and transport delay", With(Gast2a(), {{2, 0.1F}, {8, 0.05F}})},
      {"GAST2A isochronous", With(Gast2a(), {{4, 0}})},
      {"GAST2A Trate 2 x MVA", With(Gast2a(), {{7, 200}})},
      {"GASTWD", Gastwd()},
      {"GASTWD Ki = 0", With(Gastwd(), {{3, 0}})},
      {"GASTWD Td = 0, Kd > 0", With(Gastwd(), {{32, 0}, {4, 0.5F}})},
      {"GGOV1 Rselect 1", Ggov1(1)},
      {"GGOV1 Rselect 0", Ggov1(0)},
      {"GGOV1 Rselect -1", Ggov1(-1)},
      {"GGOV1 Rselect -2", Ggov1(-2)},
      {"GGOV1 Dm > 0", Ggov1(1, 0.5F)},
      {"GGOV1 Dm = -1", Ggov1(1, -1)},
      {"GGOV1 Dm = -1.6", Ggov1(1, -1.6F)},
      {"GGOV1 Flag 1, Teng 0.1, Trate 2 x MVA", With(Record(3020, Ggov1Values(), {1, 1}), {{16, 0.1F}, {28, 200}})},
      {"GGOV1 load limit below the demand, no lags", With(Ggov1(), {{20, 0.3F}, {2, 0}, {11, 0}, {17, 0}, {27, 0}})},
      {"GGOV1 derivative term, Tb = 0", With(Ggov1(), {{7, 2}, {14, 0}, {15, 1}})},
      {"GGOV2", Ggov2()},
      {"GGOV3", Ggov3()},
      {"GGOV3 Tfl = 0", Ggov3({0, 0.1F, -0.001F, 0.001F, 0.5F, 0, 1, -1})},
      {"URGS3T", Urgs3t()},
      {"URGS3T T3 = Tltr = 0, trivial curve",
       With(Urgs3t(), {{4, 0}, {13, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0}})},
      {"URGS3T MWCap 2 x MVA", With(Urgs3t(), {{33, 200}})},
      {"GAST_GE", GastGe()},
      {"WNDTRB", Wndtrb()},
      {"WNDTRB Ta = 0", With(Wndtrb(), {{1, 0}})},
  };
  for (const TRow& row : rows)
    for (const std::uint8_t method : {0, 1, 2}) {
      SCOPED_TRACE(std::string(row.Name) + " method " + std::to_string(method));
      test::ExpectSteadyStateFor10Seconds(row.Governor, method);
      // This check takes no integration method, so one call for each record is enough.
      if (method == 2) test::ExpectSetpointGivesTheStartsReference(row.Governor);
    }
}

// GAST with the speed held: the power falls by dw/R + Dturb dw once the lags settle, while
// the valve stays inside its limits; the degenerate forms as the model defines them.
TEST(TxGasGovernorTest, GastSettlesOnItsClosedForm) {
  // Dw is the speed deviation held from the start and Seconds the length of the run, after which
  // Check sees the engine. A settled value needs a long run: 30 s is ten times the largest lag, T3
  // = 3 s.
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
    double Dw;
    double Seconds;
    std::function<void(TTxGovernorEngine&)> Check;
  };
  const double dw = 0.002;
  const TRow rows[] = {
      {"a speed rise lowers the power by dw/R + Dturb dw", With(Gast(), {{9, 0.5F}}), dw, 30,
       [dw](TTxGovernorEngine& e) {
         // With these numbers the power falls by 0.002 / 0.05 + 0.5 * 0.002 = 0.041. The valve
         // state in the next line falls by 0.04 alone, because the damping term acts on the power
         // and not on the valve.
         EXPECT_NEAR(e.Pm(), e.Pm0() - (dw / 0.05 + 0.5 * dw), 1e-7);
         EXPECT_NEAR(e.State(0), e.Pm0() - dw / 0.05, 1e-7);
         EXPECT_EQ(e.LimitStatus(0), 0);
       }},
      {"T1 = 0 keeps the valve at Pref", With(Gast(), {{2, 0}}), dw, 5,
       [](TTxGovernorEngine& e) { EXPECT_EQ(e.State(0), e.Pm0()); }},
      {"R = 0: the governor branch is Pref", With(Gast(), {{1, 0}}), dw, 5,
       [](TTxGovernorEngine& e) { EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12); }},
      {"an ambient limit below the initial power closes the valve from the start", With(Gast(), {{5, 0.3F}}), 0.0, 0.1,
       [](TTxGovernorEngine& e) { EXPECT_LT(e.State(0), e.Pm0() - 0.05); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxGovernorEngine e(HeldSpeedCase(row.Governor));
    ASSERT_TRUE(e.Ok);
    // Set before the run, so that the deviation acts from the first step on.
    e.HoldSpeed(row.Dw);
    e.RunTo(row.Seconds);
    row.Check(e);
  }
}

// The governors with transport delays take every completed step of a run into their delay
// buffers: the newest point of each is the run's end, under every integration method.
TEST(TxGasGovernorTest, DelaysTakeEveryCompletedStep) {
  using TDelays = std::function<std::vector<const TTxDelayBlock*>(TTxGovernorEngine&)>;
  // Delays returns pointers into the engine it is given, so they are fetched after the run and
  // used while that engine still exists.
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
    TDelays Delays;
  };
  const TRow rows[] = {
      {"DEGOV", Record(3004, {0.03F, 0, 0.8F, 18, 0, 0.1F, 0, 0.015F, 1, -0.1F}),
       [](TTxGovernorEngine& e) -> std::vector<const TTxDelayBlock*> { return {&e.As<TTxDEGOVGovernor>().Delay}; }},
      {"GGOV1", Ggov1(),
       [](TTxGovernorEngine& e) -> std::vector<const TTxDelayBlock*> { return {&e.As<TTxGGOV1Governor>().Delay}; }},
      {"GAST2A", Gast2a(),
       [](TTxGovernorEngine& e) -> std::vector<const TTxDelayBlock*> {
         auto& g = e.As<TTxGasTurbineGovernor>();
         return {&g.Transport, &g.Combustion, &g.Exhaust};
       }},
  };
  for (const TRow& row : rows)
    for (const std::uint8_t method : {0, 1, 2}) {
      SCOPED_TRACE(std::string(row.Name) + " method " + std::to_string(method));
      TTxGovernorEngine e(CaseOf(row.Governor), method);
      ASSERT_TRUE(e.Ok);
      e.RunTo(0.05);
      for (const TTxDelayBlock* delay : row.Delays(e)) {
        // Guards the next line, as an empty buffer has no last point.
        ASSERT_FALSE(delay->IsEmpty());
        // An exact comparison of times without a tolerance: a buffer that missed the last step
        // would end one step earlier.
        EXPECT_TRUE(delay->Points().back().Time == TimeFromSeconds(0.05));
      }
    }
}

// The edge cases of the models, one row each.
TEST(TxGasGovernorTest, EdgeCases) {
  // Each check builds its own engines, so the rows do not depend on one another. An ASSERT inside
  // a check leaves just that check, and the rows after it still run.
  struct TRow {
    const char* Name;
    std::function<void()> Check;
  };
  const TRow rows[] = {
      {"GAST valve exactly at Vmax is at the high limit, at Vmin at the low limit",
       [] {
         // The machine starts at a power of 0.5, so a limit of 0.5 is met exactly. Status 1 means
         // the high limit and 2 the low one. The rows that count limit records pass true as the
         // last argument.
         TTxGovernorEngine high(CaseOf(With(Gast(), {{7, 0.5F}})), 2, true);
         EXPECT_EQ(high.LimitStatus(0), 1);
         EXPECT_GT(high.LimitRecords("FuelValve"), 0);
         TTxGovernorEngine low(CaseOf(With(Gast(), {{8, 0.5F}})));
         EXPECT_EQ(low.LimitStatus(0), 2);
         EXPECT_FALSE(high.Logged("outside its limits"));
       }},
      {"GAST states from the fourth on have no name",
       [] {
         // The index counts from 0, so 3 asks for the fourth state and gets an empty name.
         EXPECT_EQ(TTxGASTGovernor::Class().StateNameAt(3), "");
         EXPECT_EQ(TTxGASTGovernor::Class().StateNameAt(2), "Exhaust Temperature");
       }},
      {"GGOV1 a negative Rselect other than -1 and -2 sets Pref = R D without feedback: err starts at R D",
       [] {
         TTxGovernorEngine e(CaseOf(Ggov1(-3)));
         // The initial demand, 0.5 / 1.5 + 0.2 = 0.533, gives a reference of 0.04 * 0.533 =
         // 0.0213.
         const double d = e.Pm0() / 1.5 + 0.2;
         EXPECT_NEAR(e.Governor()->PowerReference, 0.04 * d, 1e-7);
         // Called to evaluate the model, so that GovernorError is current when it is read; the
         // returned value is not needed.
         e.LargestDerivative();
         EXPECT_NEAR(e.As<TTxGGOV1Governor>().GovernorError, 0.04 * d, 1e-7);
       }},
      {"GGOV1 Rselect 0 has no reference: Pref = 0",
       [] {
         TTxGovernorEngine e(CaseOf(Ggov1(0)));
         EXPECT_EQ(e.Governor()->PowerReference, 0.0);
       }},
      {"GGOV1 Tdgov = 0 drops the derivative term, Tb = 0 the turbine lead-lag with its lead, Ta = 0 the "
       "acceleration's derivative",
       [] {
         // Tc is set to 2 so that there is a lead to lose: with Tb = 0 the numerator's second
         // coefficient is 0 all the same and the block passes its input.
         TTxGovernorEngine e(HeldSpeedCase(With(Ggov1(), {{7, 5}, {8, 0}, {14, 0}, {15, 2}, {27, 0}})));
         auto& g = e.As<TTxGGOV1Governor>();
         EXPECT_EQ(g.LeadLag.DenDegree, 0);
         EXPECT_EQ(g.LeadLag.Num(0), 1.0);
         EXPECT_EQ(g.LeadLag.Num(1), 0.0);
         e.HoldSpeed(0.004);
         e.RunTo(0.05);
         EXPECT_EQ(g.Governor.BlockOutput(), 0.0);
         // The block hands on the held deviation itself, whereas a derivative of a constant speed
         // would have died away to 0.
         EXPECT_NEAR(g.Acceleration.BlockOutput(), 0.004, 1e-12);
         EXPECT_EQ(g.LeadLag.BlockOutput(), g.LeadLag.BlockInput);
       }},
      {"GGOV1 Teng = 0: the turbine sees the present fuel system output; Teng = 0.1 its past",
       [] {
         for (const float teng : {0.0F, 0.1F}) {
           // Tact = 0 lets the fuel system move without a lag, so that its output has changed well
           // within the 0.05 s of the run.
           TTxGovernorEngine e(HeldSpeedCase(With(Ggov1(), {{11, 0}, {16, teng}})));
           auto& g = e.As<TTxGGOV1Governor>();
           e.HoldSpeed(0.01);
           e.RunTo(0.05);
           const double now = (e.State(3) - 0.2F) * 1.5;
           if (teng == 0.0F) {
             EXPECT_NEAR(g.LeadLag.BlockInput, now, 1e-12);
           } else {
             // After 0.05 s a delay of 0.1 s still gives out what went in before the start, the
             // initial power. The next line proves that the present value has moved, as otherwise
             // the two cases could not be told apart.
             EXPECT_NEAR(g.LeadLag.BlockInput, e.Pm0(), 1e-12);
             EXPECT_LT(now, e.Pm0() - 1e-3);
           }
         }
       }},
      {"GGOV1 a load limit below the initial demand is raised to it; one above starts Load PI at 1",
       [] {
         TTxGovernorEngine low(CaseOf(With(Ggov1(), {{20, 0.3F}})));
         const double d = low.Pm0() / 1.5 + 0.2F;
         // The limit of 0.3 is below what the start needs, so the reference becomes 0.533 - 0.2 =
         // 0.333 and Load PI starts at the demand of 0.533.
         EXPECT_NEAR(low.As<TTxGGOV1Governor>().LoadReference, d - 0.2, 1e-7);
         EXPECT_NEAR(low.As<TTxGGOV1Governor>().LoadPI.BlockOutput(), d, 1e-12);
         TTxGovernorEngine high(CaseOf(Ggov1()));
         EXPECT_EQ(high.As<TTxGGOV1Governor>().LoadPI.BlockOutput(), 1.0);
       }},
      {"GGOV1 R = 0 pins the supervisory controller at 0 with status 1 and R11 records",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Ggov1(0), {{1, 0}})), 2, true);
         e.HoldSpeed(0.001);
         e.RunTo(0.1);
         EXPECT_EQ(e.State(7), 0.0);
         EXPECT_EQ(e.LimitStatus(7), 1);
         EXPECT_GT(e.LimitRecords("R11"), 0);
       }},
      {"GGOV1 an error beyond Maxerr is clamped with Err records",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Ggov1()), 2, true);
         e.HoldSpeed(-0.2);
         e.RunTo(0.05);
         // The speed is 0.2 low and the error far above Maxerr, so the clamp puts in the limit
         // itself. It is stored as a float, which is why 0.05F compares equal.
         EXPECT_EQ(e.As<TTxGGOV1Governor>().GovernorError, 0.05F);
         EXPECT_GT(e.LimitRecords("Err"), 0);
       }},
      {"GGOV1 Dm = -1.6 rounds to -2 and uses Wf / w^2; Dm = -1 uses Wf / w; Dm = -0.5 Wf w^-0.5",
       [] {
         // At a speed of 1.02 the factors are 0.961 for -2, 0.980 for -1 and 0.990 for -0.5, far
         // enough apart for the tolerance to tell a rounded exponent from an unrounded one.
         for (const auto& [dm, power] : {std::pair<float, double>{-1.6F, -2.0}, {-1.0F, -1.0}, {-0.5F, -0.5}}) {
           TTxGovernorEngine e(HeldSpeedCase(Ggov1(1, dm)));
           e.HoldSpeed(0.02);
           e.LargestDerivative();
           EXPECT_NEAR(e.As<TTxGGOV1Governor>().TemperatureLeadLag.BlockInput, e.State(3) * std::pow(1.02, power),
                       1e-12)
               << dm;
         }
       }},
      {"GGOV1 the acceleration limiter's allowed change per step is h Ka (Aset - a): it grows with the step",
       [] {
         for (const std::int32_t micros : {5000, 10000}) {
           TTxGovernorEngine e(HeldSpeedCase(With(Ggov1(), {{27, 0}}), micros));
           auto& g = e.As<TTxGGOV1Governor>();
           e.HoldSpeed(-0.01);
           e.RunTo(0.05);
           const double before = g.LastGovernorOutput;
           e.RunTo(0.05 + micros / 1e6);
           // With Ta = 0 the acceleration signal is the held -0.01, so a step of 5 ms allows 0.005
           // * 10 * 0.02 = 0.001 and one of 10 ms allows 0.002.
           EXPECT_NEAR(g.LastGovernorOutput - before, micros / 1e6 * 10 * (0.01 + 0.01), 1e-9) << micros;
         }
       }},
      {"GGOV1 Load PI's output at 1 - 0.5e-9 is held with a rising input and released with a falling one",
       [] {
         TTxGovernorEngine e(CaseOf(Ggov1()));
         auto& g = e.As<TTxGGOV1Governor>();
         TKyDVector& x = e.Integrator().StateVector();
         const int index = g.FirstStateIndex() + 6;
         for (const double input : {0.01, -0.01}) {
           g.LoadPI.BlockInput = input;
           // The block's output is its state plus the proportional part, so that part is taken off
           // to place the output, not the state, at 0.5e-9 below the limit. The input has to be
           // set first.
           x.Put(index, 1.0 - 0.5e-9 - g.LoadPI.Num(1) * input);
           EXPECT_EQ(g.ApplyLimit(index, x), input > 0 ? 1 : 0) << input;
           if (input > 0) {
             EXPECT_NEAR(g.LoadPI.BlockOutput(), 1.0, 1e-15);
           }
         }
       }},
      {"GGOV2 and GGOV1 with the same first 35 parameters run the same trajectory",
       [] {
         TTxGovernorEngine one(HeldSpeedCase(Ggov1()));
         TTxGovernorEngine two(HeldSpeedCase(Ggov2()));
         one.HoldSpeed(0.003);
         two.HoldSpeed(0.003);
         for (const double t : {0.5, 2.0, 8.0}) {
           one.RunTo(t);
           two.RunTo(t);
           // Compared without a tolerance, since both models should carry out the same arithmetic.
           // The check after the loop makes sure that the power has moved, so that two runs at
           // rest cannot pass.
           EXPECT_EQ(one.Pm(), two.Pm()) << t;
           for (int k = 0; k < 10; ++k) EXPECT_EQ(one.State(k), two.State(k)) << t << " " << k;
         }
         EXPECT_LT(one.Pm(), one.Pm0() - 0.01);
       }},
      {"GGOV3 without its fuel lag and shaping (Tfl = 0, Kdb = 1, wide clamps) runs as GGOV1",
       [] {
         TTxGovernorEngine one(HeldSpeedCase(Ggov1()));
         // With Kdb = 1 the shaping returns the speed unchanged: 0.003 becomes 0.001 * 1 + (0.003
         // - 0.001) = 0.003, far inside the clamps of 10 and -10.
         TTxGovernorEngine three(HeldSpeedCase(Ggov3({0, 0.1F, -0.001F, 0.001F, 1, 0, 10, -10})));
         one.HoldSpeed(0.003);
         three.HoldSpeed(0.003);
         one.RunTo(3.0);
         three.RunTo(3.0);
         EXPECT_NEAR(one.Pm(), three.Pm(), 1e-12);
       }},
      {"GGOV3 speed shaping: Kdb inside the band, continuous at both edges, 1.5 pu clamped to Smax = 1",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Ggov3()));
         const auto& g = e.As<TTxGGOV3Governor>();
         const auto at = [&e, &g](double s) {
           e.HoldSpeed(s);
           return g.GovernorSpeedSignal();
         };
         // Read back from the model because 0.001F is not exactly 0.001, and the difference would
         // exceed the tolerance of 1e-15.
         const float high = g.DbHigh, low = g.DbLow;
         EXPECT_NEAR(at(0.0005), 0.5 * 0.0005, 1e-15);
         EXPECT_NEAR(at(high), high * 0.5, 1e-15);
         EXPECT_NEAR(at(high - 1e-12), high * 0.5, 1e-12);
         EXPECT_NEAR(at(low - 1e-12), low * 0.5, 1e-12);
         EXPECT_NEAR(at(low), low * 0.5, 1e-15);
         // Beyond the band the slope is 1 and starts from the band's edge value: 0.01 gives 0.0005
         // + 0.009 = 0.0095. At 1.5 the same rule gives 1.4995, which the clamp cuts to 1.
         EXPECT_NEAR(at(0.01), high * 0.5 + (0.01 - high), 1e-15);
         EXPECT_EQ(at(1.5), 1.0);
         EXPECT_EQ(at(-1.5), -1.0);
       }},
      {"GAST2A the temperature controller takes over from the governor without a jump",
       [] {
         // Position 31 is Tc. Lowering it from 1000 to 670 lets the temperature controller come
         // into play once the low speed raises the fuel demand.
         TTxGovernorEngine e(HeldSpeedCase(With(Gast2a(), {{31, 670}})));
         auto& g = e.As<TTxGAST2AGovernor>();
         // The lower of the two controller outputs is the demand, so a takeover shows in which of
         // them is smaller.
         const auto demand = [&g] { return std::min(g.Governor.BlockOutput(), g.TemperatureControl.BlockOutput()); };
         EXPECT_TRUE(g.ResetArmed);
         e.HoldSpeed(-0.004);
         bool tookOver = false;
         for (int step = 1; step <= 2000 && !tookOver; ++step) {
           // Must be read before the step, because the takeover is seen by ResetArmed turning
           // false during it. At that step the temperature controller's output equals the
           // governor's, which is why the demand does not jump. The search gives up after 2000
           // steps of 10 ms, 20 s.
           const double before = demand();
           e.RunTo(step * 0.01);
           if (!g.ResetArmed) {
             tookOver = true;
             EXPECT_NEAR(g.TemperatureControl.BlockOutput(), g.Governor.BlockOutput(), 1e-12);
             EXPECT_NEAR(demand(), before, 1e-3);
           }
         }
         ASSERT_TRUE(tookOver);
         e.RunTo(e.Integrator().NowSeconds() + 5.0);
         // Five seconds later its output lies below the governor's, so the temperature controller
         // is the one in charge.
         EXPECT_LT(g.TemperatureControl.BlockOutput(), g.Governor.BlockOutput());
       }},
      {"GAST2A with Tc above the thermocouple the temperature controller winds up to Max and stays",
       [] {
         TTxGovernorEngine e(CaseOf(Gast2a()));
         e.RunTo(2.0);
         EXPECT_NEAR(e.As<TTxGAST2AGovernor>().TemperatureControl.BlockOutput(), 1.5, 1e-12);
         EXPECT_EQ(e.LimitStatus(5), 1);
       }},
      {"GAST2A Tcd = 0: the turbine dynamics follow the combustion-delayed fuel flow",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gast2a(), {{6, 0}, {11, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(6));
         e.HoldSpeed(-0.002);
         e.RunTo(0.5);
         EXPECT_NEAR(e.State(6), e.State(2), 1e-12);
       }},
      {"GAST2A StateValue(0) is the governor's output, not its state, when X > 0",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gast2a(), {{2, 0.1F}})));
         e.HoldSpeed(-0.002);
         e.RunTo(0.02);
         // Starts as true so that the check below proves the call itself cleared it.
         bool valid = true;
         const double y = e.Governor()->StateValue(0, valid);
         EXPECT_FALSE(valid);
         EXPECT_EQ(y, e.As<TTxGAST2AGovernor>().Governor.BlockOutput());
         // Shows that output and state really differ here; otherwise the line before could not
         // tell which of them was returned.
         EXPECT_GT(std::fabs(y - e.State(0)), 1e-4);
       }},
      {"GAST2A Z = 0 is isochronous with Pref = 0",
       [] {
         TTxGovernorEngine e(CaseOf(With(Gast2a(), {{4, 0}})));
         EXPECT_EQ(e.Governor()->PowerReference, 0.0);
       }},
      {"GASTWD Td = 0 holds the power transducer; Kdroop = 0 gives Pref = 0; at rest x0 = Pref",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gastwd(), {{32, 0}})));
         const double x0 = e.State(0);
         EXPECT_NEAR(e.Governor()->PowerReference, x0, 1e-15);
         e.HoldSpeed(-0.002);
         e.RunTo(1.0);
         // An exact match after 1 s off nominal speed: the transducer's state does not move at
         // all.
         EXPECT_EQ(e.State(0), x0);
         TTxGovernorEngine none(CaseOf(With(Gastwd(), {{1, 0}})));
         EXPECT_EQ(none.Governor()->PowerReference, 0.0);
       }},
      {"GASTWD Ki = 0 makes the PID first order: its second state is algebraic",
       [] {
         TTxGovernorEngine e(CaseOf(With(Gastwd(), {{3, 0}})));
         EXPECT_EQ(e.As<TTxGASTWDGovernor>().PID.DenDegree, 1);
         EXPECT_TRUE(e.IsAlgebraic(8));
         EXPECT_FALSE(e.IsAlgebraic(7));
       }},
      {"URGS3T all curve points 0: the curve is cleared and the valve passes as power",
       [] {
         TTxGovernorRecord r = Urgs3t();
         // Clears the ten curve values, positions 20 to 29, which are indices 19 to 28 in the
         // vector.
         for (int i = 20; i <= 29; ++i) r.Values[static_cast<std::size_t>(i - 1)] = 0;
         TTxGovernorEngine e(CaseOf(r));
         EXPECT_EQ(e.As<TTxURGS3TGovernor>().Curve->Count(), 0);
         EXPECT_NEAR(e.State(3), e.Pm0(), 1e-12);
       }},
      {"URGS3T an increasing curve interpolates; a point not to the right of the last one is dropped",
       [] {
         TTxGovernorEngine e(CaseOf(Urgs3t()));
         EXPECT_NEAR(e.As<TTxURGS3TGovernor>().Curve->ValueAt(0.45), 0.4, 1e-7);
         // The curve read backwards at the start: a power of 0.5 lies between the points at 0.25
         // and 0.55 and needs a valve of 0.3 + 0.25 = 0.55.
         EXPECT_NEAR(e.State(3), 0.55, 1e-6);
         // Position 24 is the valve value of the third point. Set to 0.3 it equals that of the
         // second, so the point is left out and four remain.
         TTxGovernorEngine dropped(CaseOf(With(Urgs3t(), {{24, 0.3F}})));
         EXPECT_EQ(dropped.As<TTxURGS3TGovernor>().Curve->Count(), 4);
       }},
      {"URGS3T a signal within db1 gives no governor input; outside it passes whole",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Urgs3t(), {{17, 2}})));
         const double pref = e.Governor()->PowerReference;
         EXPECT_NEAR(e.Governor()->OtherOutputValue(1), pref, 1e-15);
         EXPECT_EQ(e.Governor()->OtherOutputValue(2), 0.0);
         e.HoldSpeed(-0.1);
         // The deviation adds 0.1 / 0.05 = 2 to the reference, which takes the signal past db1 =
         // 2. It arrives whole and is not reduced by the width of the band.
         EXPECT_NEAR(e.Governor()->OtherOutputValue(2), pref + 0.1 / 0.05, 1e-6);
       }},
      {"URGS3T the rate limit switches at Linc: Ltrat above it, Rmax at and below; no lower bound",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Urgs3t()));
         e.SetState(1, 0.75);
         // The distance between the two states is made exactly the float 0.1 of Linc, which still
         // counts as not above it and gives Rmax = 1. The distance of 0.11 below gives Ltrat =
         // 0.5.
         e.SetState(4, 0.75 - static_cast<double>(0.1F));
         EXPECT_EQ(e.Governor()->OtherOutputValue(5), 1.0);
         e.SetState(4, 0.75 - 0.11);
         EXPECT_EQ(e.Governor()->OtherOutputValue(5), 0.5);
         e.SetState(4, 0.75);
         e.HoldSpeed(0.5);
         // The bound is -4, well beyond the mirror image of Rmax, so a closing valve is not held
         // to the opening rate.
         EXPECT_LT(e.Derivative(1), -2.0 * 1.0 / 0.5);
       }},
      {"URGS3T backlash 0.1 lets the valve move 0.05 either way; 0 and a negative width pass it",
       [] {
         for (const float width : {0.1F, 0.0F, -0.1F}) {
           TTxGovernorRecord r = With(Urgs3t(), {{19, width}});
           // Without a curve the valve passes as power, so a move of the valve can be compared
           // directly with the change at the output.
           for (int i = 20; i <= 29; ++i) r.Values[static_cast<std::size_t>(i - 1)] = 0;
           TTxGovernorEngine e(CaseOf(r));
           const double p0 = e.Pm0();
           const double base = e.State(2);
           const auto output = [&e, base, p0](double move) {
             e.SetState(2, base + move);
             return e.Governor()->OtherOutputValue(4) - p0;
           };
           if (width > 0.0F) {
             // The four calls depend on their order, because the backlash remembers its output.
             // With half a width of 0.05, a move to 0.04 leaves it at 0, 0.06 pulls it to 0.01,
             // -0.03 is within 0.05 of that and changes nothing, and -0.05 pushes it back to 0.
             // Moves are measured from the start, not from the call before.
             EXPECT_NEAR(output(0.04), 0.0, 1e-7);
             EXPECT_NEAR(output(0.06), 0.01, 1e-7);
             EXPECT_NEAR(output(-0.03), 0.01, 1e-7);
             EXPECT_NEAR(output(-0.05), -0.0, 1e-7);
           } else {
             EXPECT_NEAR(output(0.04), 0.04, 1e-12);
             EXPECT_NEAR(output(-0.03), -0.03, 1e-12);
           }
         }
       }},
      {"URGS3T Ka = 0 acts as 1",
       [] {
         TTxGovernorEngine zero(CaseOf(With(Urgs3t(), {{30, 0}})));
         TTxGovernorEngine one(CaseOf(With(Urgs3t(), {{30, 1}})));
         // Compared exactly: a gain of 0 is replaced by 1 before the reference and the block are
         // computed.
         EXPECT_EQ(zero.Governor()->PowerReference, one.Governor()->PowerReference);
         EXPECT_EQ(zero.As<TTxURGS3TGovernor>().Governor.Num(0), one.As<TTxURGS3TGovernor>().Governor.Num(0));
       }},
      {"GAST_GE with six points and URGS3T with the same five differ only beyond the fifth",
       [] {
         TTxGovernorEngine ge(CaseOf(GastGe()));
         TTxGovernorEngine ur(CaseOf(Urgs3t()));
         const auto& a = *ge.As<TTxGASTGEGovernor>().Curve;
         const auto& b = *ur.As<TTxURGS3TGovernor>().Curve;
         EXPECT_EQ(a.Count(), 6);
         EXPECT_EQ(b.Count(), 5);
         for (const double x : {0.0, 0.45, 1.0, 1.1}) EXPECT_EQ(a.ValueAt(x), b.ValueAt(x)) << x;
         // Past the fifth point at 1.1 the six-point curve goes on towards 1.2 at 1.3 and gives
         // 1.125 here; the five-point curve has no such segment.
         EXPECT_NE(a.ValueAt(1.2), b.ValueAt(1.2));
         EXPECT_EQ(ge.State(1), ur.State(1));
       }},
      {"WNDTRB Pwo = 0 starts at the initial power with the blades at 0 degrees (it used to hand the machine none)",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wndtrb(), {{6, 0}})));
         EXPECT_EQ(e.State(1), 0.0);
         EXPECT_EQ(e.State(2), 1.0);
         EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12);
         EXPECT_GT(e.Pm0(), 0.4);
       }},
      {"WNDTRB Ta = 0: the pitch factor follows the cosine of the angle",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wndtrb(), {{1, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(2));
         e.SetState(1, 60.0);
         // Evaluates the model after the state was set, so the algebraic factor is recomputed: the
         // cosine of 60 degrees is 0.5.
         e.LargestDerivative();
         EXPECT_NEAR(e.State(2), 0.5, 1e-12);
       }},
      {"WNDTRB a blade angle exactly 90 is at the high limit, exactly 0 at the low one",
       [] {
         TTxGovernorEngine e(CaseOf(Wndtrb()));
         TKyDVector& x = e.Integrator().StateVector();
         const int index = e.Governor()->FirstStateIndex() + 1;
         // Written straight into the state vector, so ApplyLimit sees the exact edge value without
         // a step in between. Both edges count as at the limit; 45 lies between them and gives 0.
         x.Put(index, 90.0);
         EXPECT_EQ(e.Governor()->ApplyLimit(index, x), 1);
         x.Put(index, 0.0);
         EXPECT_EQ(e.Governor()->ApplyLimit(index, x), 2);
         x.Put(index, 45.0);
         EXPECT_EQ(e.Governor()->ApplyLimit(index, x), 0);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Check();
  }
}

// Records whose initial point divides by a zero parameter, and WNDTGE, which the engine
// does not simulate, keep the generator at its initial mechanical power (WNDTGE used to hand
// it none), each kind said in one counted line naming the parameter.
TEST(TxGasGovernorTest, RecordsWithoutAnInitialPointHoldTheInitialPower) {
  // Notice is the text searched for in the log, so it has to follow the wording of the engine's
  // message.
  struct TRow {
    TTxGovernorRecord Governor;
    const char* Notice;
  };
  const TRow rows[] = {
      {With(Ggov1(), {{12, 0}}), "GGOV1 governors with Kturb = 0 have no initial valve stroke"},
      {With(Gast2a(), {{13, 0}}), "GAST2A governors with A = 0 have no initial fuel flow"},
      {With(Gast2a(), {{27, 0}}), "GAST2A governors with Bf2 = 0 have no initial fuel flow"},
      {With(Gastwd(), {{12, 0}}), "GASTWD governors with K3 = 0 have no initial fuel flow"},
      {With(Gast2a(), {{1, 0}}), "GAST2A governors with W = 0 have no load reference"},
      {Wndtge(), "WNDTGE governors are not simulated; their generators keep the initial mechanical power: "},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Notice);
    TTxGovernorEngine e(HeldSpeedCase(row.Governor));
    ASSERT_TRUE(e.Ok);
    // A refused governor does not fail the case: the engine is still ready and runs with the power
    // held.
    EXPECT_TRUE(e.Governor()->IsRefused());
    EXPECT_TRUE(e.Logged(row.Notice));
    e.HoldSpeed(0.01);
    e.RunTo(1.0);
    // An exact match on purpose: the speed is held 0.01 high for a second, which would make a
    // working governor move. The last check rules out that both powers are simply zero.
    EXPECT_EQ(e.Pm(), e.Pm0());
    EXPECT_GT(e.Pm0(), 0.4);
  }
}

TEST(TxGasGovernorTest, RecordsOfEveryIdAreReadToTheirLastByte) {
  // One record of each id, WNDTGE among them, because reading a record does not depend on the
  // model being simulated. A builder added above for a new id belongs in this list as well.
  const TTxGovernorRecord records[] = {Gast(),   Ggov1(), Ggov2(),  Ggov3(),  Gast2a(),
                                       Gastwd(), Urgs3t(), GastGe(), Wndtrb(), Wndtge()};
  test::ExpectGovernorRecordsReadToTheirLastByte(records);
}

}  // namespace
}  // namespace gas_governor_tests
}  // namespace ky
