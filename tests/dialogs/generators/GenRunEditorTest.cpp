// The run-mode generator save as recorded case events on the 14-bus case.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "analysis/fault/FaultSolver.h"

#include "dialogs/DialogTestSupport.h"
#include "dialogs/generators/GenRunEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/events/EventKeywords.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "options/SolutionOptions.h"
#include "plots/events/CaseEvents.h"
#include "support/TestCaptions.h"

namespace ky {
namespace gen_run_editor_test {

// One recorded event: its action word, bus and first value.
struct TSent {
  std::string Action;
  int Bus = 0;
  float Value = 0;
  bool operator==(const TSent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TSent& s) { return out << s.Action << '@' << s.Bus << '=' << s.Value; }

// Each test gets its own copy of the 14-bus case and its own scripted port. The same loaded_ goes
// to the load and then to the save, so the two calls belong together and in that order.
class GenRunEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  // Plays one dialog session without a form: load the generator's entries, let edit change them,
  // save. It returns the events in the order they were sent. edit is a plain function pointer, so
  // the lambdas passed here cannot capture anything.
  std::vector<TSent> Save(const TGenKey& key, void (*edit)(TGenEntries&), bool expectAccepted = true) {
    TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, key), 0, "", loaded_);
    edit(e);
    std::vector<TSent> sent;
    // This recorder stands where the real sender would be. It notes the event and does not apply
    // it, so a value sent as an event does not reach the case through it.
    const TCaseEventSender record = [&sent](TPowerSystem&, TEvent& ev) {
      EXPECT_EQ(ev.Kind, CaseEventKind("GEN"));
      sent.push_back({std::string(KyEventActionKeywords[ev.Action]), ev.Key1, ev.Value1});
      return true;
    };
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // the events are returned even when the outcome is not the expected one.
    EXPECT_EQ(SaveGenRunEntries(ps_, key, e, loaded_, port_, record).Accepted, expectAccepted);
    return sent;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TLoadedTexts loaded_;
  test::TScriptedPort port_;
};

TEST_F(GenRunEditorTest, OnlyTheChangesGoOutAsEvents) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  // A ramp limit is set first so that a save which dropped it would be noticed below.
  gen->SetMWRampLimit(0, 0.05F);
  const float mvar = gen->GetMvar();
  // Entries saved as loaded must give no event: turning the values into texts and back does not
  // count as a change.
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries&) {}), std::vector<TSent>{});
  // The event carries 45.5 in MW, not the per-unit 0.455. 45.5 has an exact float value, so the
  // exact comparison holds.
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) { e.MW = "45.5"; }), (std::vector<TSent>{{"MW", 2, 45.5F}}));
  EXPECT_EQ(gen->GetMvar(), mvar);
  EXPECT_EQ(gen->GetMWRampLimit(0), 0.05F);  // the ramp limits stay
  // Three changed entries give three events. Just the count is checked, which leaves their order
  // open.
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) {
              e.IOB = "12";
              e.AGC = !e.AGC;
              e.Mvar = "3";
            }).size(),
            3U);
  // No AVR event at the slack; elsewhere one.
  EXPECT_EQ(Save({1, "1"}, [](TGenEntries& e) { e.AVR = !e.AVR; }), std::vector<TSent>{});
  EXPECT_EQ(Save({3, "1"}, [](TGenEntries& e) { e.AVR = !e.AVR; }), (std::vector<TSent>{{"AVR", 3, 0}}));
}

// The events carry the simulation clock's present time, as the branch run editor's do.
TEST_F(GenRunEditorTest, EventsCarryTheSimulationClock) {
  // The clock is set without naming a case, so it outlives this test's case. It goes back to 0
  // right after the save.
  SetSimulationClock(125.5);
  TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, {2, "1"}), 0, "", loaded_);
  e.MW = "41";
  // A second change gives a second event, which shows that the time is set on both and not just on
  // the first.
  e.IOB = "12";
  std::vector<long double> times;
  const TCaseEventSender record = [&times](TPowerSystem&, TEvent& ev) {
    times.push_back(ev.Time);
    return true;
  };
  EXPECT_TRUE(SaveGenRunEntries(ps_, {2, "1"}, e, loaded_, port_, record).Accepted);
  SetSimulationClock(0);
  EXPECT_EQ(times, (std::vector<long double>{125.5L, 125.5L}));
}

TEST_F(GenRunEditorTest, KilowattsAreSentInMegawattsAndLimitsAreOrdered) {
  std::string message;
  // This unit setting is static too, hence the switch back right after the save and before the
  // results are checked.
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  const auto sent = Save({2, "1"}, [](TGenEntries& e) {
    // With kilo units, 45500 is 45.5 MW. The two Mvar limits are typed in the wrong order on
    // purpose: minimum 20000, maximum -10000.
    e.MW = "45500";
    e.MinMvar = "20000";
    e.MaxMvar = "-10000";
  });
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
  // The limits give no event; they are written straight to the generator, as the next checks show.
  EXPECT_EQ(sent, (std::vector<TSent>{{"MW", 2, 45.5F}}));
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  // The limits come out swapped into order and in per unit on a base of 100: -10000 kvar is -10
  // Mvar and so -0.1, and 20000 kvar is 0.2.
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), -0.1F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.2F);
}

TEST_F(GenRunEditorTest, RefusalsAndTheBaseCaseViewWriteNothing) {
  struct TCase {
    const char* what;
    void (*edit)(TGenEntries&);
    const char* message;
  } cases[] = {
      {"a falling bid", [](TGenEntries& e) {
         // SetCell takes the column before the row. The points are 10 MW at price 6 and 20 MW at
         // price 5, so the price falls from 6 to 5 as the output rises.
         e.Bids = TCurveCells(2, 3);
         e.Bids.SetCell(0, 1, "10");
         e.Bids.SetCell(1, 1, "6");
         e.Bids.SetCell(0, 2, "20");
         e.Bids.SetCell(1, 2, "5");
       }, "must not fall"},
      {"a garbled maximum", [](TGenEntries& e) { e.MaxMW = "5O"; }, "Invalid Max MW"},
      {"an unknown regulated bus", [](TGenEntries& e) { e.RegBus = "99"; }, "No bus"},
  };
  for (const TCase& t : cases) {
    // The generators are written out before each case, so a partial write is caught in the case
    // that made it.
    const std::string before = test::WriteFullPrecisionSections(ps_, 0, {&TGen::StaticClass()});
    // A new port for each case lets the message count below stand for this refusal alone.
    test::TScriptedPort port;
    TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, {2, "1"}), 0, "", loaded_);
    t.edit(e);
    // A valid change goes along with the bad one. Without it no event would be due, and finding
    // none sent would prove nothing.
    e.MW = "44";
    bool sent = false;
    EXPECT_FALSE(SaveGenRunEntries(ps_, {2, "1"}, e, loaded_, port, [&sent](TPowerSystem&, TEvent&) { sent = true; return true; }).Accepted);
    EXPECT_FALSE(sent) << t.what;
    EXPECT_EQ(test::WriteFullPrecisionSections(ps_, 0, {&TGen::StaticClass()}), before) << t.what;
    // This stops the test when there is no message, since the next check reads messages[0].
    ASSERT_EQ(port.messages.size(), 1U) << t.what;
    EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
  }
  ps_.SetModelMode(KyModelModeBaseCase, false);
  // In the base-case view the save still counts as accepted, which is the default that Save
  // expects, but the changed MW is not sent.
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) { e.MW = "44"; }), std::vector<TSent>{});
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(GenRunEditorTest, CaseWideCommands) {
  SetFlagOfAllGens(ps_, TGenFlag::AGC, false);
  for (const TGen* g : ps_.Gens()) EXPECT_FALSE(g->GetAGC());
  EXPECT_FALSE(AnyGenUsesTempMWLimits(ps_));
  // Turning temporary limits on is not enough by itself. The answer turns true once a limit also
  // differs from the original, which the new maximum brings about.
  ps_.Gens()[2]->SetUsingTempLimit(true);
  EXPECT_FALSE(AnyGenUsesTempMWLimits(ps_));  // temporary limits equal to the original ones
  ps_.Gens()[2]->SetMWMax(0.3F);
  EXPECT_TRUE(AnyGenUsesTempMWLimits(ps_));
}

// The fault page is written in run mode too, once edited; a record back at the defaults
// stays while fault results refer to it. The OPF inputs go in directly.
TEST_F(GenRunEditorTest, TheFaultPageAndTheOPFInputsAreWrittenWhenEdited) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  // The record is looked up afresh at each call, because the saves in between can create or remove
  // it and a kept pointer could go stale. Null means either no solver yet or no record for this
  // generator.
  auto record = [this, gen]() -> const TGenSCRecord* {
    return FaultSolverOf(ps_) ? FaultSolverOf(ps_)->FindGenSC(gen) : nullptr;
  };
  Save({2, "1"}, [](TGenEntries&) {});
  EXPECT_EQ(record(), nullptr);
  EXPECT_FALSE(gen->GetOPFFastStart());
  Save({2, "1"}, [](TGenEntries& e) {
    e.ZeroX = "0.07";
    // Clearing this flag marks the fault page as edited. The save before it, with the flag as
    // loaded, made no record.
    e.FaultDefaultsShown = false;
    e.OPFFastStart = true;
  });
  ASSERT_NE(record(), nullptr);
  EXPECT_FLOAT_EQ(record()->X0, 0.07F);
  EXPECT_FALSE(record()->IsDefault);
  EXPECT_TRUE(gen->GetOPFFastStart());

  // Back at the defaults: kept unchanged while the case holds fault results, removed without
  // them.
  auto backToDefaults = [](TGenEntries& e) {
    // A zero-sequence reactance equal to the positive-sequence one is the default. The leading
    // blank changes the text but not the number, so the values must be compared as numbers.
    e.ZeroX = " " + e.PosX;
    e.FaultDefaultsShown = false;
  };
  FaultSolverOf(ps_)->SetResultsValid(true);
  Save({2, "1"}, backToDefaults);
  ASSERT_NE(record(), nullptr);
  EXPECT_FLOAT_EQ(record()->X0, 0.07F);
  FaultSolverOf(ps_)->SetResultsValid(false);
  Save({2, "1"}, backToDefaults);
  EXPECT_EQ(record(), nullptr);

  // An original limit that is no number refuses the save.
  const float min = gen->GetMWMin();
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) { e.OriginalMinMW = "ten"; }, false), std::vector<TSent>{});
  // port_ served the earlier saves as well, so a count of one also shows that none of them gave a
  // message.
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("Original Min MW"), std::string::npos) << port_.messages[0];
  EXPECT_EQ(gen->GetMWMin(), min);
}

TEST_F(GenRunEditorTest, TheResultsAreTheViewsValuesAndTheFaultCurrentsShowOnlyWithResults) {
  const TGen& slack = *FindGenOfKey(ps_, {1, "1"});
  const TGen& gen = *FindGenOfKey(ps_, {2, "1"});
  EXPECT_TRUE(GenRunResultTexts(ps_, slack).SlackBus);
  TGenRunResults r = GenRunResultTexts(ps_, gen);
  EXPECT_FALSE(r.SlackBus);
  // The tolerance is just over half a unit of the fourth decimal. An unreadable text turns into 0
  // and fails the check.
  EXPECT_NEAR(ReadEntryNumber(r.RegBusVolt).value_or(0), 1.0197, 0.00006);
  // The maximum is held per unit, so it is multiplied by the base to give MW. It then passes
  // through the same text format, so both sides are rounded alike.
  EXPECT_EQ(ReadEntryNumber(r.CurrentMaxMW), ReadEntryNumber(EntryText(9, 1, gen.GetMWMax() * GetSBase())));
  EXPECT_EQ(r.MWMarginalCost, "");  // no OPF solution: blank, not 0
  EXPECT_FALSE(r.UsingTempMWLimits);
  EXPECT_FALSE(r.FaultCurrents.Shown);

  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  ASSERT_TRUE(solver.CalculateFault(ps_.GetBusByNumber(2), 0, KyFaultSLG, 0, 0));
  // The display setting is static. It is kept here and put back after the loop has tried both
  // values.
  const bool amps = TPowerSystemSC::ShowCurrentsInAmps();
  for (bool inAmps : {false, true}) {
    TPowerSystemSC::SetShowCurrentsInAmps(inAmps);
    r = GenRunResultTexts(ps_, gen);
    ASSERT_TRUE(r.FaultCurrents.Shown);
    // This is the base current in amps, from MVA and kV. With 100 MVA and 138 kV, for example, 1
    // per unit is 1000 * 100 / (138 * 1.732), about 418.4 A.
    const double scale = inAmps ? 1000.0 * GetSBase() / (gen.GetBus()->GetNomVolt() * std::sqrt(3.0)) : 1.0;
    for (int phase = 0; phase < 3; ++phase) {
      std::complex<double> i;
      // The solver counts phases from 1, while the texts are indexed from 0.
      ASSERT_TRUE(solver.GenFaultCurrent(gen, true, phase + 1, i));
      const std::string& magnitude = r.FaultCurrents.Magnitude[static_cast<std::size_t>(phase)];
      EXPECT_NEAR(std::stod(magnitude), std::abs(i) * scale, inAmps ? 0.006 : 0.00006) << phase;
      // This counts the digits after the point: "12.34" has 5 characters with the point at index
      // 2, and 5 - 2 - 1 = 2. Amps show two decimals, per unit four.
      EXPECT_EQ(magnitude.size() - magnitude.find('.') - 1, inAmps ? 2U : 4U) << magnitude;
    }
    EXPECT_GT(std::stod(r.FaultCurrents.Magnitude[0]), 0.0);  // phase A carries the fault
  }
  TPowerSystemSC::SetShowCurrentsInAmps(amps);
}

// The run-mode save re-applies the output: the Mvar limits follow the capability curve saved.
TEST_F(GenRunEditorTest, TheMvarLimitsFollowTheCapabilityCurveSaved) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  Save({2, "1"}, [](TGenEntries& e) {
    e.UseCapCurve = true;
    const char* point[3] = {"40", "-6", "8"};
    // One curve point fills column 1 from the top: 40 MW, lowest -6 Mvar, highest 8 Mvar. On a
    // base of 100 the limits become -0.06 and 0.08.
    for (int row = 0; row < 3; ++row) e.Capability.SetCell(1, row, point[row]);
  });
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), -0.06F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.08F);
}

}  // namespace gen_run_editor_test
}  // namespace ky
