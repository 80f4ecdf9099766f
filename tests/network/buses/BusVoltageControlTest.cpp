/*
 * Checks how a bus with generators or switched shunts holds its voltage: sharing Mvar and MW among
 * units, var limits and back-off, remote regulation, line-drop compensation, slack allocation and
 * voltage estimates. The tests build a small case in the fixture's power system through AddBus,
 * AddGen and AddBranch, call one bus method directly, then read the units back; no power flow is
 * solved. The network sensitivity therefore comes from a global number that a test sets. Log and
 * message sinks are process-wide, so the fixture swaps in recording ones before a test and puts
 * the old ones back after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/CaseBuilder.h"
#include "network/groups/Area.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace bus_voltage_control_test {

// Counts every question; the power flow must ask none.
class TCountingSink : public IKyMessageSink {
 public:
  // The answers let the calling code carry on: a box is confirmed with OK, while the three queries
  // below return no value, as if nothing had been entered. A test then sees from the count that a
  // question was asked.
  int ShowMessageBox(const TKyMessageBoxRequest&) override {
    ++calls;
    return KyResultOK;
  }
  std::optional<std::string> InputQuery(const WideString&, const WideString&,
                                        const std::string&) override {
    ++calls;
    return std::nullopt;
  }
  std::optional<std::string> InputString(const WideString&, const WideString&,
                                         const std::string&) override {
    ++calls;
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override {
    ++calls;
    return std::nullopt;
  }
  int calls = 0;
};

// The sensitivity the power flow would give; tests set it.
double gSensitivity = 0;
// Ignores the case and both buses, so one value holds for whichever pair the code asks about.
double TestSensitivity(const TPowerSystem&, const TBus*, const TBus*) { return gSensitivity; }

class BusVoltageControlTest : public ::testing::Test {
 protected:
  // gSensitivity is a global that outlives the fixture, so it goes back to zero here; otherwise a
  // value left by an earlier test would change the signs in the next one.
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    previousSink_ = SetKyMessageSink(&sink_);
    ps_.SetVoltageSensitivityFunction(&TestSensitivity);
    gSensitivity = 0;
  }
  // The sinks must be restored before the fixture dies, since the global pointers would otherwise
  // refer to the destroyed log_ and sink_. The var allocation option is static too: the remote
  // regulation test sets it to 1, and without this reset later tests would inherit that.
  void TearDown() override {
    SetKyLogSink(previousLog_);
    SetKyMessageSink(previousSink_);
    std::string message;
    TTesSolutionOptions::setSEORemoteRegVarAlloc(0, message);
  }
  // The type given here may not last: adding a unit turns the bus into a generator bus, so a test
  // that needs another type with units has to set it again afterwards.
  TBus* AddBus(int number, std::int16_t type = KyBusTypeLoad, double volt = 1.0) {
    return test::AddTestBus(ps_, number, test::TTestBus().OfType(type).AtVoltage(volt));
  }
  // The case takes the unit first, and the bus is then given the pointer the case returns for it,
  // so both refer to the same object. Mind the argument order: Mvar limits come before MW limits
  // here, but the constructor takes MW first. Without regBus the unit regulates its own bus.
  TGen* AddGen(TBus* bus, const std::string& id, float mvarMin, float mvarMax, float mvar,
               TBus* regBus = nullptr, float mwMin = 0, float mwMax = 1, float mw = 0.5F) {
    auto* gen = new TGen(id, bus, regBus, 1, mwMin, mwMax, mvarMin, mvarMax, 1.0F, mvar, mw);
    TGen* inserted = ps_.GetGen(ps_.InsertGen(gen));
    bus->AddGen(inserted);
    return inserted;
  }
  TTRLine* AddBranch(TBus* from, TBus* to, double x) { return test::AddTestLine(ps_, from, to, x); }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TCountingSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  // Declared last, so it is destroyed first, while the two sinks above still exist.
  TOPFSystem ps_{"VoltageControl"};
};

// ---- Sharing Mvar ----

TEST_F(BusVoltageControlTest, ShareMvarSplitsByRangeAndExcessEqually) {
  struct Row {
    double Total;
    double First;
    double Second;
  } rows[] = {
      {1.0, -0.5 + 1.5 * (1.0 + 0.7) / 2.3, -0.2 + 0.8 * (1.0 + 0.7) / 2.3},
      {2.0, 1.2, 0.8},    // both at maximum, 0.4 beyond split equally
      {-1.0, -0.5 - 0.15, -0.2 - 0.15},  // 0.3 below the minimum sum
  };
  TBus* bus = AddBus(1, KyBusTypeGenerator);
  TGen* a = AddGen(bus, "1", -0.5F, 1.0F, 0);
  TGen* b = AddGen(bus, "2", -0.2F, 0.6F, 0);
  for (const Row& row : rows) {
    // Set again for every row, so the last check shows that this very call cleared the flag.
    a->SetAtVarLimit(true);
    bus->ShareMvar(row.Total);
    EXPECT_NEAR(a->GetMvar(), row.First, 1e-6) << row.Total;
    EXPECT_NEAR(b->GetMvar(), row.Second, 1e-6) << row.Total;
    EXPECT_FALSE(a->GetAtVarLimit());
  }
}

// With minimum 0.2 and maximum 0.1 the unit counts as fixed at the mean, 0.15, instead of giving a
// negative range that would upset the proportional split.
TEST_F(BusVoltageControlTest, AMaximumBelowTheMinimumCountsWithTheMean) {
  TBus* bus = AddBus(1, KyBusTypeGenerator);
  TGen* odd = AddGen(bus, "1", 0.2F, 0.1F, 0);
  TGen* fixedMvar = AddGen(bus, "2", -1.0F, 1.0F, 0.3F);
  fixedMvar->SetAVR(false);  // its Mvar is taken off the total
  double max = 0;
  double min = 0;
  // The unit off AVR is left out of the range; with its limits of -1.0 and 1.0 the result would be
  // 2.0 instead of 0.
  EXPECT_NEAR(bus->GetGenVarRange(max, min), 0.0, 1e-7);
  EXPECT_NEAR(max, 0.15, 1e-7);
  bus->ShareMvar(0.7);  // no range: the mean plus the whole excess
  // 0.7 less the fixed 0.3 leaves 0.4: the mean 0.15 plus an excess of 0.25. The zero range must
  // not be divided by.
  EXPECT_NEAR(odd->GetMvar(), 0.4, 1e-6);
  EXPECT_NEAR(fixedMvar->GetMvar(), 0.3, 1e-6);
}

// The generation update of each kind at a bus of each type with units in each state: only a
// voltage-holding bus with a regulating unit shares out its Mvar (kinds 2 and 4), over every
// online unit on AVR (one at its limit too, whose flag is cleared), less the others' output;
// a unit with line-drop compensation takes that sharing instead.
TEST_F(BusVoltageControlTest, TheGenerationUpdateSharesOnlyWhereAUnitHoldsTheVoltage) {
  enum TUnit { Avr, AvrAtLimit, Offline, NoAvr, LineDrop };
  // An empty Mvar list marks the row whose expected values are computed in the loop. A unit off
  // AVR still produces, so its 0.25 comes off the load of 1.0 and leaves 0.75 for the other. An
  // offline unit produces nothing, so the remaining unit carries the full 0.5 although the offline
  // one still shows 0.25.
  struct Row {
    const char* Name;
    std::int16_t Type;
    int Kind;
    std::vector<TUnit> Units;
    double LoadMvar;
    std::vector<double> Mvar;  // each unit's after the update; every unit starts at 0.25
  } rows[] = {
      {"two on AVR", KyBusTypeGenerator, 4, {Avr, Avr}, 1.0, {0.5, 0.5}},
      {"kind 2 as kind 4", KyBusTypeGenerator, 2, {Avr, Avr}, -1.0, {-0.5, -0.5}},
      {"slack kind only", KyBusTypeGenerator, 3, {Avr, Avr}, 1.0, {0.25, 0.25}},
      {"load bus", KyBusTypeLoad, 4, {Avr, Avr}, 1.0, {0.25, 0.25}},
      {"only unit offline", KyBusTypeGenerator, 4, {Offline}, 1.0, {0.25}},
      {"only unit at its limit", KyBusTypeGenerator, 4, {AvrAtLimit}, 1.0, {0.25}},
      {"one at its limit beside one on AVR", KyBusTypeGenerator, 4, {AvrAtLimit, Avr}, 1.0, {0.5, 0.5}},
      {"a unit off AVR keeps its output", KyBusTypeGenerator, 4, {NoAvr, Avr}, 1.0, {0.25, 0.75}},
      {"an offline unit takes no share", KyBusTypeGenerator, 4, {Offline, Avr}, 0.5, {0.25, 0.5}},
      {"nine on AVR", KyBusTypeGenerator, 4, {Avr, Avr, Avr, Avr, Avr, Avr, Avr, Avr, Avr}, 4.5,
       {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
      {"line drop", KyBusTypeGenerator, 4, {LineDrop, Avr}, 1.0, {}},
  };
  int number = 0;
  for (const Row& row : rows) {
    TBus* bus = AddBus(++number);
    // The bus has no branches, so its load alone sets the Mvar that the units have to cover.
    bus->SetFirstLoadMvar(static_cast<float>(row.LoadMvar));
    std::vector<TGen*> units;
    for (const TUnit unit : row.Units) {
      TGen* gen = AddGen(bus, std::to_string(units.size() + 1), -1.0F, 1.0F, 0.25F);
      gen->SetAtVarLimit(unit == AvrAtLimit);
      if (unit == Offline) gen->SetStatus(0);
      if (unit == NoAvr) gen->SetAVR(false);
      if (unit == LineDrop) {
        gen->SetLDCUse(1);
        gen->SetLDCX(0.05F);
      }
      units.push_back(gen);
    }
    bus->SetBusType(row.Type);  // (a unit joining makes the bus a generator bus)
    std::vector<double> expected = row.Mvar;
    if (expected.empty()) {
      // The line-drop sharing, as the bus's own path gives it.
      ASSERT_TRUE(bus->DistributeLDCMvar()) << row.Name;
      for (const TGen* gen : units) expected.push_back(gen->GetMvar());
      // Back to the starting output, so the update below has to reach the shared values itself and
      // cannot pass by leaving them alone.
      for (TGen* gen : units) gen->SetMvar(0.25F);
    }
    bus->AllocateSlackAndPVGeneration(row.Kind, nullptr, false);
    for (std::size_t k = 0; k < units.size(); ++k) {
      EXPECT_NEAR(units[k]->GetMvar(), expected[k], 1e-6) << row.Name << ", unit " << k + 1;
      if (row.Units[k] == AvrAtLimit) {
        // The flag must survive exactly where the output did: the lone unit at its limit keeps
        // both, while the one beside a regulating unit moves to 0.5 and loses the flag. The exact
        // comparison is fine because 0.25 is a literal with an exact binary form.
        EXPECT_EQ(units[k]->GetAtVarLimit(), row.Mvar[k] == 0.25) << row.Name;
      }
    }
  }
  EXPECT_EQ(sink_.calls, 0);
}

// ---- The var-limit check ----

TEST_F(BusVoltageControlTest, CheckGenVarLimitsTable) {
  // The order matters: the enumerators index the start array in the loop below, so a new state
  // needs its Mvar at the same position there.
  enum Setup { Inside, Above, Below, AtMax, AtMin };
  // For a limit hit, Mismatch is the new Mvar less the old one: 0.5 - 0.7 = -0.2. For a back-off
  // it is the voltage error, setpoint less actual, 1.0 - 1.02 = -0.02, or with Squared the
  // difference of the squares, 1 - 1.0404 = -0.0404. A unit at its maximum backs off when the
  // voltage is too high, one at its minimum when it is too low, because only then does it have
  // room to correct the error.
  struct Row {
    const char* Name;
    std::int16_t Type;
    Setup State;
    double RegulatedVolt;  // the bus voltage (the generator regulates its own bus)
    bool AllowBackOff;
    bool Squared;
    bool Answer;
    const char* TextEnd;  // after the bus text; empty: no text
    double Mvar;          // afterwards
    double Mismatch;
  } rows[] = {
      {"slack above", KyBusTypeSlack, Above, 1.0, true, false, false, " violating max vars - not enforced", 0.7, 0},
      {"slack below", KyBusTypeSlack, Below, 1.0, true, false, false, " violating min vars - not enforced", -0.7, 0},
      {"inside", KyBusTypeGenerator, Inside, 1.0, true, false, false, "", 0.1, 0},
      {"above", KyBusTypeGenerator, Above, 1.0, true, false, true, " at max vars", 0.5, -0.2},
      {"below", KyBusTypeGenerator, Below, 1.0, true, false, true, " at min vars", -0.5, 0.2},
      {"max, V high", KyBusTypeGenerator, AtMax, 1.02, true, false, true, " has backed off var limit", 0.5, -0.02},
      {"max, V high, squared", KyBusTypeGenerator, AtMax, 1.02, true, true, true, " has backed off var limit", 0.5, 1 - 1.02 * 1.02},
      {"max, V low", KyBusTypeGenerator, AtMax, 0.98, true, false, false, "", 0.5, 0},
      {"max, no back-off", KyBusTypeGenerator, AtMax, 1.02, false, false, false, "", 0.5, 0},
      {"min, V low", KyBusTypeGenerator, AtMin, 0.98, true, false, true, " has backed off var limit", -0.5, 0.02},
  };
  int number = 1;
  for (const Row& row : rows) {
    TBus* bus = AddBus(number++, row.Type, row.RegulatedVolt);
    const double start[] = {0.1, 0.7, -0.7, 0.5, -0.5};
    TGen* gen = AddGen(bus, "1", -0.5F, 0.5F, static_cast<float>(start[row.State]));
    // The flag, not the output, marks a unit as already held at its limit. An output of 0.5 equals
    // the maximum but does not exceed it.
    gen->SetAtVarLimit(row.State == AtMax || row.State == AtMin);
    TBus::TVarLimitCheck result;
    EXPECT_EQ(bus->CheckGenVarLimits(0, row.AllowBackOff, result, row.Squared), row.Answer) << row.Name;
    const std::string busText = bus->whoAmI(getBusIdentifierStyle(), 0);
    if (*row.TextEnd == 0) {
      EXPECT_EQ(result.Text, "") << row.Name;
    } else if (row.Type == KyBusTypeSlack) {
      EXPECT_EQ(result.Text, "Gen at Slack bus " + busText + row.TextEnd) << row.Name;
    } else {
      EXPECT_EQ(result.Text, "Gen(s) at bus " + busText + row.TextEnd) << row.Name;
    }
    EXPECT_NEAR(gen->GetMvar(), row.Mvar, 1e-6) << row.Name;
    EXPECT_NEAR(result.Mismatch, row.Mismatch, 1e-6) << row.Name;
    // AtMax reports a maximum newly enforced in this call, so it stays false for a back-off from
    // the maximum and for a slack bus, whose limits are reported but not enforced.
    EXPECT_EQ(result.AtMax, row.State == Above && row.Type != KyBusTypeSlack) << row.Name;
  }
}

// The flip count carries two things: its sign is the last direction seen and its size grows at
// each change of direction. The three calls give 1, -2 and 3. The third has the same sensitivity
// as the first, yet it is refused because the size has passed 2, which ends an endless swing
// between limit and control.
TEST_F(BusVoltageControlTest, BackOffIsRefusedAfterTheSensitivityFlippedTwice) {
  TBus* bus = AddBus(1, KyBusTypeGenerator, 1.02);
  TGen* gen = AddGen(bus, "1", -0.5F, 0.5F, 0.5F);
  gen->SetVarLimitOscillationCount(5);
  TBus::TVarLimitCheck result;
  // Negative sensitivity: sign +1, the back-off goes ahead.
  gSensitivity = -0.1;
  // The flag is set before each call, so that every one starts from a unit held at its limit.
  gen->SetAtVarLimit(true);
  EXPECT_TRUE(bus->CheckGenVarLimits(0, true, result, false));
  EXPECT_EQ(bus->GetSignFlipCount(), 1);
  // The sign flips: the voltage error now points the other way, no back-off.
  gSensitivity = 0.1;
  gen->SetAtVarLimit(true);
  EXPECT_FALSE(bus->CheckGenVarLimits(0, true, result, false));
  EXPECT_EQ(bus->GetSignFlipCount(), -2);
  // Flipped back: the counter passes 2 and the bus stops backing off.
  gSensitivity = -0.1;
  gen->SetAtVarLimit(true);
  EXPECT_FALSE(bus->CheckGenVarLimits(0, true, result, false));
  EXPECT_EQ(bus->GetSignFlipCount(), 3);
  // A refused back-off leaves the unit at its limit.
  EXPECT_TRUE(gen->GetAtVarLimit());
}

// ---- Remote regulation ----

TEST_F(BusVoltageControlTest, RemoteRegulationSharesAndMaster) {
  TBus* head = AddBus(7, KyBusTypeGenerator);
  TBus* b3 = AddBus(3, KyBusTypeGenerator);
  TBus* b5 = AddBus(5, KyBusTypeGenerator);
  AddGen(b3, "1", 0.0F, 0.1F, 0, head);
  AddGen(b5, "1", 0.0F, 0.2F, 0, head);
  AddGen(head, "1", 0.0F, 0.3F, 0, head);
  for (TBus* bus : {head, b5, b3}) head->AddRegulatingBus(bus);
  // The buses went in as 7, 5, 3 and come out by ascending number, so the order of adding does not
  // affect the result.
  ASSERT_EQ(head->RegulatingBuses(), (std::vector<TBus*>{b3, b5, head}));

  std::string message;
  ASSERT_TRUE(TTesSolutionOptions::setSEORemoteRegVarAlloc(1, message));  // MinMaxRange
  const double total = 0.3;
  // The factors follow the var ranges 0.1, 0.2 and 0.3, which sum to 0.6: they are 1/6, 1/3 and
  // 1/2 and add up to 1, so the shares of 0.3 are 0.05, 0.10 and 0.15.
  EXPECT_NEAR(head->GetRemoteRegShareFactor(b3) * total, 0.05, 1e-6);
  EXPECT_NEAR(head->GetRemoteRegShareFactor(b5) * total, 0.10, 1e-6);
  EXPECT_NEAR(head->GetRemoteRegShareFactor(head) * total, 0.15, 1e-6);

  // 3 and 5 qualify first; the regulated bus 7 takes over as master.
  head->AssignRegulationMaster();
  // One bus of the group stays free and the others become slaves, so that a single bus holds the
  // common voltage.
  EXPECT_FALSE(head->GetRegSlave());
  EXPECT_TRUE(b3->GetRegSlave());
  EXPECT_TRUE(b5->GetRegSlave());
  EXPECT_EQ(head->GetLastNonSlaveRegBus(), head);
  EXPECT_EQ(b3->GetRegulatedBus(false), head);
  EXPECT_EQ(head->GetRemoteRegAVRState(), 1);
}

// ---- Line-drop compensation ----

class LineDropTest : public BusVoltageControlTest {
 protected:
  // The base set-up has to run first, since it installs the sinks and the sensitivity function.
  // The unit then gets a reactance of 0.05 and a setpoint of 1.02, with 0.8 MW inside its range of
  // 0 to 2.
  void SetUp() override {
    BusVoltageControlTest::SetUp();
    bus_ = AddBus(1, KyBusTypeGenerator, 1.01);
    gen_ = AddGen(bus_, "1", -1.0F, 1.0F, 0.2F, nullptr, 0, 2, 0.8F);
    gen_->SetLDCUse(1);
    gen_->SetLDCX(0.05F);
    gen_->SetVoltSetpoint(1.02F);
  }
  void SetV(double v) { bus_->SetVoltPolar(v, 0); }
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
};

// Compares the analytic derivatives with central differences at voltages around 1.0. The
// sensitivities cover both signs and zero, where the bus voltage does not react to Mvar at all.
TEST_F(LineDropTest, SensitivitiesMatchFiniteDifferences) {
  ASSERT_TRUE(bus_->HasLDCGens(false));
  const double h = 1e-6;
  for (double v : {0.95, 1.0, 1.05}) {
    for (double s : {0.0, 0.05, -0.08}) {
      gSensitivity = s;
      SetV(v);
      // The target Mvar against the bus voltage.
      SetV(v + h);
      const double up = bus_->GetLDCTargetMvar();
      SetV(v - h);
      const double down = bus_->GetLDCTargetMvar();
      SetV(v);
      EXPECT_NEAR(bus_->GetLDCVoltSensitivity(), (up - down) / (2 * h), 1e-5) << v;
      // The compensated voltage against the units' Mvar, the bus voltage moving by
      // -S / (2 V) per unit of Mvar.
      const float q = gen_->GetMvar();
      // The factor 1 / (2 V) is what turns a change of V squared into one of V. With s = 0.05 and
      // V = 1.0 the slope is -0.025, so a step of 1e-3 in Mvar moves the voltage by -2.5e-5.
      const double dv = -s / (2 * v);
      // The Mvar step is much larger than h because the output is stored as a float. Near 0.2 its
      // spacing is about 1.5e-8, so a step of 1e-6 would lose too much to rounding.
      gen_->SetMvar(static_cast<float>(q + 1e-3));
      SetV(v + dv * 1e-3);
      const double hi = bus_->GetLDCControlledVoltage();
      gen_->SetMvar(static_cast<float>(q - 1e-3));
      SetV(v - dv * 1e-3);
      const double lo = bus_->GetLDCControlledVoltage();
      // Output and voltage go back to their starting values, or the error would build up over the
      // following passes.
      gen_->SetMvar(q);
      SetV(v);
      // The divisor is computed from values rounded to float, like the outputs that were set,
      // rather than taken as exactly 2e-3.
      const double expected = (hi - lo) / (static_cast<double>(q + 1e-3F) - (q - 1e-3F));
      EXPECT_NEAR(bus_->GetLDCTargetSensitivity(), expected, 1e-4) << v << " " << s;
    }
  }
}

// P·X is 1.9 * 0.9 = 1.71 while V·Vs is only 1.0 * 0.5, so the sine of the angle across the
// reactance would have to be 3.42 and the square root in the target formula would get a negative
// argument.
TEST_F(LineDropTest, UnreachableSetpointGivesNoNaNAndTurnsAVROff) {
  // P·X beyond V·Vs: the target cannot be reached.
  gen_->SetMW(1.9F);
  gen_->SetLDCX(0.9F);
  gen_->SetVoltSetpoint(0.5F);
  SetV(1.0);
  EXPECT_FALSE(std::isnan(bus_->GetLDCTargetMvar()));
  // With that root taken as zero only V² / X remains, 1.0 / 0.9 = 1.111.
  EXPECT_NEAR(bus_->GetLDCTargetMvar(), 1.0 / 0.9, 1e-6);
  EXPECT_EQ(bus_->GetLDCVoltSensitivity(), 0.0);
  double value = -1;
  EXPECT_TRUE(bus_->GetLDCVoltSensitivityChecked(value));
  EXPECT_FALSE(std::isnan(value));

  // This check changes state: it takes the unit off AVR and writes to the log, so the
  // sensitivities have to be read before it.
  EXPECT_TRUE(bus_->CheckLDCFeasible());
  EXPECT_FALSE(gen_->GetAVR());
  EXPECT_FALSE(log_.lines.empty());

  // The case's compensation-off flag hides the units.
  gen_->SetAVR(true);
  // AVR was switched back on first, so the false answer below comes from this flag and not from
  // the unit being off control.
  ps_.SetLineDropCompOff(true);
  EXPECT_FALSE(bus_->HasLDCGens(false));
}

// ---- Slack allocation ----

TEST_F(BusVoltageControlTest, SlackSharesRequiredMWByMaximum) {
  TBus* slack = AddBus(1, KyBusTypeSlack);
  TGen* a = AddGen(slack, "1", -1.0F, 1.0F, 0, nullptr, 0, 1, 0);
  TGen* b = AddGen(slack, "2", -1.0F, 1.0F, 0, nullptr, 0, 3, 0);
  slack->SetFirstLoadMW(2.0F);
  slack->AllocateSlackAndPVGeneration(3, nullptr, false);
  EXPECT_NEAR(a->GetGenMW(), 0.5, 1e-6);
  EXPECT_NEAR(b->GetGenMW(), 1.5, 1e-6);
  EXPECT_EQ(sink_.calls, 0);
}

// The load needs 0.8 but the unit gives 0.3 and may not be moved. The shortfall is reported in the
// log and the output stays, without a dialog that would stop the run.
TEST_F(BusVoltageControlTest, SlackOffRegulationIsLoggedWithoutAQuestion) {
  TBus* slack = AddBus(1, KyBusTypeSlack);
  TGen* gen = AddGen(slack, "1", -1.0F, 1.0F, 0, nullptr, 0, 1, 0.3F);
  ps_.SetGenRegulationOff(true);  // no unit regulates
  slack->SetFirstLoadMW(0.8F);
  slack->AllocateSlackAndPVGeneration(3, nullptr, false);
  EXPECT_EQ(sink_.calls, 0);
  EXPECT_FALSE(log_.lines.empty());
  EXPECT_NEAR(gen->GetGenMW(), 0.3, 1e-6);  // generation unchanged
  ps_.SetGenRegulationOff(false);
}

// The change is split by MW range, 1 to 3, and added to the present output: 0.2 + 0.1 and 0.2 +
// 0.3. The return value is the amount actually placed, here all of the 0.4.
TEST_F(BusVoltageControlTest, MWChangeFollowsTheRanges) {
  TBus* bus = AddBus(1, KyBusTypeGenerator);
  TGen* a = AddGen(bus, "1", -1.0F, 1.0F, 0, nullptr, 0, 1, 0.2F);
  TGen* b = AddGen(bus, "2", -1.0F, 1.0F, 0, nullptr, 0, 3, 0.2F);
  EXPECT_NEAR(bus->DistributeMWChange(0.4, true, -1), 0.4, 1e-6);
  EXPECT_NEAR(a->GetGenMW(), 0.3, 1e-6);
  EXPECT_NEAR(b->GetGenMW(), 0.5, 1e-6);
}

// ---- Voltage estimates ----

TEST_F(BusVoltageControlTest, EstimateIgnoresNeighboursWithTheUnsetAngle) {
  TBus* bus = AddBus(1, KyBusTypeLoad, 1.000001);
  TBus* known = AddBus(2);
  TBus* unset = AddBus(3);
  known->SetVoltPolar(0.98, 0.1);
  unset->SetVoltPolar(1.1, 1e-6);
  AddBranch(bus, known, 0.2);
  AddBranch(bus, unset, 0.1);
  EXPECT_TRUE(bus->EstimateVoltageFromNeighbours());
  EXPECT_NEAR(bus->GetAngleRad(), 0.1, 1e-12);
  EXPECT_NEAR(bus->GetVoltPU(), 0.98, 1e-9);
}

TEST_F(BusVoltageControlTest, DisconnectedBusesAreEnergizedThroughClosedBranches) {
  TBus* a = AddBus(1);
  TBus* b = AddBus(2, KyBusTypeGenerator);
  AddGen(b, "1", -1.0F, 1.0F, 0);
  AddBranch(a, b, 0.1);
  a->SetDisconnectedState();
  b->SetDisconnectedState();
  // The angle comes first, then the voltage. Only bus 1 is energized directly; bus 2 gets the same
  // values through the closed line. The bus types are settled again on the way: the bus with a
  // unit becomes a generator bus, the other a load bus.
  a->EnergizeBus(0.2, 1.03);
  EXPECT_TRUE(b->IsConnected());
  EXPECT_EQ(b->GetBusType(), KyBusTypeGenerator);
  EXPECT_EQ(a->GetBusType(), KyBusTypeLoad);
  EXPECT_NEAR(b->GetVoltPU(), 1.03, 1e-12);
  EXPECT_NEAR(b->GetAngleRad(), 0.2, 1e-12);
}

// ---- Continuous switched shunts and the regulating devices ----

TEST_F(BusVoltageControlTest, ContinuousShuntOscillatingAtItsMaximumIsSetFixed) {
  TBus* bus = AddBus(1, KyBusTypeLoad, 1.02);
  ASSERT_NE(bus->GetArea(), nullptr);
  bus->GetArea()->SetAutoSS(1);
  // One block with one step of 0.1; the other nine entries of both arrays are zero.
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{1};
  auto* shunt = new TSwitchedSHunt(bus, bus, 1, KySSModeContinuous, 1, 1.05F, 0.95F, 0.1F, mvar,
                                   steps, false, "1", KySSRegulatesVolt, 0, 0, 0);
  TSwitchedShuntList(*bus).AddShunt(shunt);
  shunt->SetDesiredValue(0, 1.0F);
  ASSERT_EQ(bus->GetRegulatingContinuousShunt(true), shunt);
  EXPECT_TRUE(bus->IsVoltageControlled());
  std::string text;
  // At 1.02 the voltage is above the desired 1.0, so a shunt held at its maximum is released at
  // the next call, which then lets it reach the maximum again. Five such rounds still leave it in
  // continuous mode.
  for (int release = 1; release <= 5; ++release) {
    EXPECT_TRUE(bus->CheckContinuousShuntLimits(true, text)) << release;  // reaches the maximum
    EXPECT_TRUE(shunt->GetAtHighLimit());
    EXPECT_TRUE(bus->CheckContinuousShuntLimits(true, text)) << release;  // V above: released
    EXPECT_FALSE(shunt->GetAtHighLimit());
  }
  EXPECT_EQ(shunt->GetControlMode(), KySSModeContinuous);
  // Now the voltage is below the desired 1.0, so the shunt is held at its maximum instead of being
  // released, and the control text says so.
  bus->SetVoltPolar(0.99, 0);
  EXPECT_TRUE(bus->CheckContinuousShuntLimits(true, text));
  EXPECT_EQ(bus->GetControlText(), "Q (Continuous Shunts at Var Limit)");
  const std::size_t linesBefore = log_.lines.size();
  EXPECT_FALSE(bus->CheckContinuousShuntLimits(true, text));  // the fifth time: off control
  EXPECT_EQ(shunt->GetControlMode(), KySSModeFixed);
  // Going to fixed mode is logged once, with one line.
  EXPECT_EQ(log_.lines.size(), linesBefore + 1);
}

TEST_F(BusVoltageControlTest, RegulatingDevicesTextAndActiveSetpoint) {
  TBus* regulated = AddBus(1);
  TBus* a = AddBus(2, KyBusTypeGenerator);
  EXPECT_FALSE(regulated->HasActiveRegulator());
  // -1 means that no device regulates the bus, so a caller has to test for it before using the
  // result as a voltage.
  EXPECT_EQ(regulated->GetActiveRegulatorSetpoint(), -1);
  TGen* g1 = AddGen(a, "1", -1, 1, 0, regulated);
  TGen* g2 = AddGen(a, "2", -1, 1, 0, regulated);
  g1->SetVoltSetpoint(1.03F);
  g2->SetVoltSetpoint(1.04F);
  // The text method takes no style and uses the current setting, so the expected names are built
  // with that same setting.
  const int style = getBusIdentifierStyle();
  EXPECT_EQ(regulated->GetRegulatingDevicesText(true, true, true),
            "Generators: " + g1->whoAmI(style, 0) + ", " + g2->whoAmI(style, 0));
  EXPECT_TRUE(regulated->HasActiveRegulator());
  EXPECT_NEAR(regulated->GetActiveRegulatorSetpoint(), 1.04, 1e-6);  // the later one
  g2->SetAVR(false);
  // With the second unit off AVR the setpoint falls back to the first one's; the two are not
  // averaged at any point.
  EXPECT_NEAR(regulated->GetActiveRegulatorSetpoint(), 1.03, 1e-6);
  // Only the units that act (AVR on, closed) are listed.
  const auto lines = regulated->GetRegulatingDevicesLines(style);
  // One heading and one unit. The heading is singular here because a single unit is left, whereas
  // the text above used the plural for two.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "Generator:");
  EXPECT_EQ(lines[1], "    " + g1->whoAmI(style, 0));
}

}  // namespace bus_voltage_control_test
}  // namespace ky
