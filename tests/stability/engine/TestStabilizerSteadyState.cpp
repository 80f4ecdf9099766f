// Every stabilizer starts in equilibrium on a machine at rest, for every input code 0 to 7:
// its output is 0 and every derivative of its states is 0, and a flat run of 10 s keeps them
// there, except the two starts that drift by their model (IEEEST's washout as a lag with
// T5 = 0, IEE2ST's as a lag with T3 = 0), which move once their input is not 0 (code 5, the
// terminal voltage of about 1 pu).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stability/engine/StabilizerCases.h"
#include "stability/engine/StabilizerHarness.h"

namespace ky {
namespace stabilizer_steady_test {

using test::TTxStabilizerCase;
using test::TTxStabilizerEngine;
using test::TTxStabilizerRecord;

// The largest derivative of the stabilizer's own states.
double LargestStabilizerDerivative(TTxStabilizerEngine& e) {
  TTxIntegrationObject& in = e.Integrator();
  in.ComputeOutputDerivatives(false);
  const TTxGenericStabilizerModel* s = e.Stabilizer();
  double worst = 0.0;
  if (s->FirstStateIndex() > 0)
    for (int i = s->FirstStateIndex(); i <= s->LastStateIndex(); ++i)
      worst = std::max(worst, std::fabs(in.OutputDerivative(i)));
  return worst;
}

struct TRow {
  TTxStabilizerRecord Record;
  int Code;    // put into every input code of the record (-1: the record has none)
  bool Drift;  // the model's start drifts
};

std::vector<TRow> Rows() {
  std::vector<TRow> rows;
  for (const TTxStabilizerRecord& record : test::TxStabilizerRecords()) {
    std::vector<TTxStabilizerRecord> variants = {record};
    // The named drifts: IEEEST's washout with T5 = 0, IEE2ST's with T3 = 0.
    if (record.Id == 4010) {
      variants.push_back(record);
      variants.back().Name += " T5 = 0";
      variants.back().Values[10] = 0;
    }
    if (record.Id == 4020) {
      variants.push_back(record);
      variants.back().Name += " T3 = 0";
      variants.back().Values[4] = 0;
    }
    for (std::size_t v = 0; v < variants.size(); ++v) {
      if (record.Codes.empty()) {
        rows.push_back({variants[v], -1, false});
        continue;
      }
      for (int code = 0; code <= 7; ++code) {
        TTxStabilizerRecord r = variants[v];
        for (const int at : r.Codes) r.Integers[static_cast<std::size_t>(at)] = code;
        rows.push_back({r, code, v == 1 && code == 5});
      }
    }
  }
  return rows;
}

TEST(TxStabilizerSteadyStateTest, EveryModelAndInputCodeStartsAndStaysAtZero) {
  int runs = 0;
  for (const TRow& row : Rows()) {
    SCOPED_TRACE(row.Record.Name + " code " + std::to_string(row.Code));
    TTxStabilizerCase c;
    c.StabilizerId = row.Record.Id;
    c.Integers = row.Record.Integers;
    c.Values = row.Record.Values;
    c.StepMicros = 5000;
    TTxStabilizerEngine e(c);
    ASSERT_TRUE(e.Ok);
    TTxGenericStabilizerModel* s = e.Stabilizer();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->ModelID(), row.Record.Id);
    EXPECT_TRUE(e.Engine.Messages().empty()) << e.Engine.Messages().front();
    EXPECT_EQ(e.Gen().StabilizerSignal(), 0.0);
    const double start = LargestStabilizerDerivative(e);
    e.RunTo(10.0);
    const double output = e.Gen().StabilizerSignal();
    if (row.Drift) {
      EXPECT_GT(start, 1e-2);
      EXPECT_GT(std::fabs(output), 1e-2);
    } else {
      EXPECT_LE(start, 1e-9);
      EXPECT_LE(std::fabs(output), 1e-9);
      EXPECT_LE(LargestStabilizerDerivative(e), 1e-9);
      // The machine stays at rest: the stabilizer gives it nothing (no exciter here).
      EXPECT_LE(std::fabs(e.Gen().SpeedDeviation()), 1e-9);
    }
    ++runs;
  }
  EXPECT_EQ(runs, 6 + 10 * 8);
}

// IEEEST on the terminal voltage: the filter and the lead-lags carry the voltage of about
// 1 pu and the washout keeps it as its input while it gives 0; the states report as the
// family's rule says.
TEST(TxStabilizerSteadyStateTest, IEEESTOnTheTerminalVoltageCarriesItThroughItsBlocks) {
  TTxStabilizerRecord r = test::TxStabilizerRecords().front();
  r.Integers[0] = 5;
  TTxStabilizerCase c;
  c.Integers = r.Integers;
  c.Values = r.Values;
  TTxStabilizerEngine e(c);
  ASSERT_TRUE(e.Ok);
  const auto* s = dynamic_cast<TTxIEEESTStabilizer*>(e.Stabilizer());
  ASSERT_NE(s, nullptr);
  const double vt = e.Gen().TerminalVoltage();
  EXPECT_NEAR(vt, 1.0, 0.1);
  EXPECT_DOUBLE_EQ(s->Filter.BlockInput, vt);
  EXPECT_NEAR(s->Filter.BlockOutput(), vt, 1e-12);
  EXPECT_NEAR(s->LeadLag2.BlockOutput(), vt, 1e-12);
  EXPECT_NEAR(s->Washout.BlockInput, vt, 1e-12);
  EXPECT_NEAR(s->Washout.BlockOutput(), 0.0, 1e-12);
  // The state a block's output is named after reports that output ("Filter Out",
  // "Unlimited Signal"), the block's inner states their integrator values.
  bool valid = true;
  EXPECT_EQ(s->StateValue(3, valid), s->Filter.BlockOutput());
  EXPECT_FALSE(valid);
  EXPECT_EQ(s->StateValue(6, valid), s->Washout.BlockOutput());
  EXPECT_NE(s->StateValue(6, valid), e.Integrator().GetState(s->FirstStateIndex() + 6));
  EXPECT_EQ(s->StateValue(0, valid), e.Integrator().GetState(s->FirstStateIndex()));
  EXPECT_TRUE(valid);
}

}  // namespace stabilizer_steady_test
}  // namespace ky
