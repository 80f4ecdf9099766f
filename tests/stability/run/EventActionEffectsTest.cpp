// Every event action the program takes, on every element kind it takes it for (the event
// dialog's own table), run on the four-machine case and held to what the action means: a
// bolted fault takes its bus to zero volts, a fault through an impedance is the fault through
// the equal admittance, a cleared fault lets the voltage back, an opened branch, unit, load or
// DC line carries nothing, a switched shunt changes its bus's voltage the way its admittance
// does, a set point is what the unit's governor holds in its steady state within its droop,
// a ramp moves a unit without a governor on a straight line from its start to its target,
// and an action the run cannot take (bringing a unit or load back) is refused before the run.
//
// The case's TGOV1 governors run without their lead-lag (T2 = T3) so that a set point
// settles within a few seconds; unit 4 has no governor and runs at its set point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTestCase.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "objects/KyObjectText.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSEventKinds.h"
#include "stability/run/TSStudy.h"
#include "support/UnitControls.h"
#include "support/TestTempPath.h"

namespace ky {
namespace event_action_effects_test {

using A = TTSEventAction;
using T = TTSEventObjectType;

constexpr double kTwoPi60 = 2.0 * 3.14159265358979323846 * 60.0;
constexpr double kMBase = 900.0;  // every unit's MVA base
constexpr double kDroop = 0.05;   // every TGOV1's R

// Result fields (per unit on the system base unless said).
constexpr std::uint16_t kGenSpeed = 2185;  // deviation, rad/s
constexpr std::uint16_t kGenPMech = 2187;
constexpr std::uint16_t kGenP = 2225;
constexpr std::uint16_t kBusV = 2229;
constexpr std::uint16_t kLoadP = 2826;
constexpr std::uint16_t kBranchPFrom = 2845;
constexpr std::uint16_t kBranchPTo = 2849;
constexpr std::uint16_t kDCLineP = 2853;

struct TSeries {
  std::vector<double> Time, Value;
  // The value at the last point at or before t (the state after the events of t).
  double At(double t) const {
    double v = Value.empty() ? std::nan("") : Value.front();
    for (std::size_t i = 0; i < Time.size() && Time[i] <= t + 1e-9; ++i) v = Value[i];
    return v;
  }
  double Last() const { return Value.empty() ? std::nan("") : Value.back(); }
  // The largest |value| over [from, to].
  double MaxAbs(double from, double to) const {
    double m = 0.0;
    for (std::size_t i = 0; i < Time.size(); ++i)
      if (Time[i] >= from - 1e-9 && Time[i] <= to + 1e-9) m = std::max(m, std::fabs(Value[i]));
    return m;
  }
};

class EventActionEffects : public test::RawCaseFixture {
 public:
  void SetUp() override {
    RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    const std::string data = KY_SHARED_DATA_DIR;
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(data + "/cases/raw/kundur_v32_andes.raw", nullptr, 0, Ps, &log_, warnings, error))
        << error;
    test::OnlySlackUnitsOnAGC(Ps);
    ASSERT_NO_FATAL_FAILURE(ReadDynamics(data + "/cases/dyr/kundur_full_andes.dyr"));
    // A capacitor closed and one open at bus 7, and a DC line from bus 7 to bus 9.
    for (const bool closed : {true, false}) {
      TBus* bus = Ps.GetBusByNumber(7);
      const std::array<float, 10> mvar{};
      const std::array<std::int16_t, 10> steps{};
      auto* shunt = new TSwitchedSHunt(bus, bus, closed ? 1 : 0, KySSModeFixed, 0, 1.1F, 0.9F, 1.0F, mvar, steps, false,
                                       closed ? "C" : "O", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
      TSwitchedShuntList(*bus).AddShunt(shunt);
    }
    DCLine = test::AddTestDCLine(Ps, Ps.GetBusByNumber(7), Ps.GetBusByNumber(9), '1', 100);
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, Ps, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(Ps.GetSolutionStatus(), KySolutionSolved);
    ASSERT_GT(std::fabs(DCLine->GetFlows()[0]), 0.1);
    TTSSolution& solution = Ps.TSSolution();
    solution.Options().TimeStep = 5000;
    for (TGen* gen : Ps.Gens()) gen->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
    for (TBus* bus : Ps.Buses()) {
      bus->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
      for (TBusLoad* load : bus->Loads()) load->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
    }
    for (TTRLine* b = Ps.FirstBranch(); b != nullptr; b = b->NextBranch()) b->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
    DCLine->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  }

  // The case's dynamics with the TGOV1 lead-lag taken out (T2 = T3) and unit 4's governor
  // left out (with Governors false every unit's).
  void ReadDynamics(const std::string& file, bool governors = true) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string dyr = text.str();
    for (std::size_t at = dyr.find("2.1000       7.0000"); at != std::string::npos; at = dyr.find("2.1000       7.0000"))
      dyr.replace(at, 19, "0.1000       0.1000");
    for (const char unit : std::string(governors ? "4" : "1234")) {
      const std::size_t at = dyr.find(std::string("      ") + unit + " 'TGOV1'");
      ASSERT_NE(at, std::string::npos);
      dyr.erase(at, dyr.find('/', at) + 2 - at);
    }
    const std::string name = test::TestFolder().string() + "/kundur_events.dyr";
    std::ofstream(name) << dyr;
    TDYRReadResult result;
    ReadDYRCaseFile(name, false, Ps, KyDYRVersion, result);
    ASSERT_FALSE(result.Aborted) << result.ErrorText;
  }

  TGen* Gen(int bus) { return Ps.GetGenByBusAndID(bus, "1"); }
  TTRLine* Branch(int from, int to, const char* circuit) { return Ps.FindBranch(from, to, circuit); }
  TBusLoad* Load(int bus) { return Ps.GetBusByNumber(bus)->Loads().front(); }
  TSwitchedSHunt* Shunt(const char* id) { return Ps.GetBusByNumber(7)->FindSwitchedShunt(id); }

  struct TEvent {
    double Seconds;
    TKyObject* Element;
    std::string Action;
  };
  // Runs the events to the end time; false (with the study's reason) when the run refuses or
  // fails (with CarryOn it goes on: true, with the reason as the study's note).
  bool Run(const std::vector<TEvent>& events, double endSeconds, std::string& reason, bool carryOn = false) {
    TTSSolution& solution = Ps.TSSolution();
    solution.Events().Clear();
    for (const TEvent& e : events) {
      TTSEventAct act;
      std::string warning;
      EXPECT_TRUE(ParseTSEventText(e.Action, &e.Element->Class(), warning, act)) << e.Action << ": " << warning;
      auto event = std::make_unique<TTSEventObject>(&solution.Events(), act.SubOption, act.SubCode, act.Action, e.Element,
                                                    e.Seconds);
      for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
      EXPECT_TRUE(solution.Events().InsertSorted(event)) << e.Action;
    }
    solution.Options().EndTime = SecondsToMinuteMicros(endSeconds);
    reason.clear();
    // Carried on, the reason is the study's note.
    std::string note;
    const bool ok = RunTransientStabilityStudy(solution, -1, {}, reason, carryOn, &note);
    if (ok && carryOn) reason = note;
    return ok;
  }
  TSeries Series(const TKyObject* element, std::uint16_t field) const {
    TSeries s;
    const TTSResults* store = Ps.TSSolution().Results();
    if (store == nullptr) return s;
    for (int c = 1; c <= store->ColumnCount(); ++c)
      if (store->ColumnElement(c) == element && store->ColumnField(c) == field) {
        s.Value = store->ColumnValues(c);
        for (const TTSTimePointResult& p : store->TimePoints()) s.Time.push_back(p.TimeSeconds());
      }
    return s;
  }

  TOPFSystem Ps{"Kundur"};
  TDCLine* DCLine = nullptr;
};

// One row: the action on one element kind, its events, how long the run goes and the check.
struct TRow {
  T Type;
  A Kind;
  const char* What;
  std::function<void(EventActionEffects&)> Check;
};

// The rows: each runs its events and checks their effect.
std::vector<TRow> Rows() {
  using F = EventActionEffects;
  // A fault at 1.0 s cleared at 1.05 s; the bus voltage during it.
  const auto faultVoltage = [](F& f, TKyObject* element, const std::string& action, int bus) {
    std::string reason;
    EXPECT_TRUE(f.Run({{1.0, element, action}, {1.05, element, "CLEARFAULT"}}, 1.2, reason)) << reason;
    return f.Series(f.Ps.GetBusByNumber(bus), kBusV);
  };
  // Two faults that must be the same run: their bus voltages agree throughout.
  const auto sameFault = [faultVoltage](F& f, TKyObject* element, const std::string& a, const std::string& b, int bus) {
    const TSeries one = faultVoltage(f, element, a, bus);
    const TSeries two = faultVoltage(f, element, b, bus);
    ASSERT_FALSE(one.Value.empty());
    ASSERT_EQ(one.Value.size(), two.Value.size());
    for (std::size_t i = 0; i < one.Value.size(); ++i) EXPECT_NEAR(one.Value[i], two.Value[i], 1e-5) << one.Time[i];
    // Through an impedance the voltage falls, not to 0.
    EXPECT_LT(one.At(1.04), one.At(0.9) - 0.05);
    EXPECT_GT(one.At(1.04), 0.05);
  };
  // z = 0.02 + j0.1 pu and the admittance 1/z.
  const std::string impedance = "IMPEDANCE 0.02 0.1", admittance = "ADMITTANCE 1.923077 -9.615385";
  return {
      {T::Bus, A::SolidFault, "a bolted fault takes the bus to 0 V",
       [faultVoltage](F& f) {
         const TSeries v = faultVoltage(f, f.Ps.GetBusByNumber(8), "FAULT 3PB SOLID", 8);
         EXPECT_GT(v.At(0.9), 0.9);
         EXPECT_LT(v.MaxAbs(1.001, 1.049), 1e-4);
       }},
      {T::Bus, A::ImpedanceFault, "a fault through R + jX is the fault through 1/(R + jX)",
       [sameFault, impedance, admittance](F& f) {
         sameFault(f, f.Ps.GetBusByNumber(8), "FAULT 3PB " + impedance, "FAULT 3PB " + admittance, 8);
       }},
      {T::Bus, A::AdmittanceFault, "a fault through G + jB is the fault through 1/(G + jB)",
       [sameFault, impedance, admittance](F& f) {
         sameFault(f, f.Ps.GetBusByNumber(8), "FAULT 3PB " + admittance, "FAULT 3PB " + impedance, 8);
       }},
      {T::Bus, A::ClearFault, "a cleared fault lets the voltage back",
       [faultVoltage](F& f) {
         const TSeries v = faultVoltage(f, f.Ps.GetBusByNumber(8), "FAULT 3PB SOLID", 8);
         EXPECT_GT(v.At(1.1), 0.7);
       }},
      {T::Line, A::SolidFault, "a bolted fault on a branch takes the point it names to 0 V",
       [faultVoltage](F& f) {
         // At 0 % the fault is at the from bus, at 100 % at the to bus.
         EXPECT_LT(faultVoltage(f, f.Branch(7, 8, "1"), "FAULT 0 3PB SOLID", 7).MaxAbs(1.001, 1.049), 1e-4);
         EXPECT_LT(faultVoltage(f, f.Branch(7, 8, "1"), "FAULT 100 3PB SOLID", 8).MaxAbs(1.001, 1.049), 1e-4);
         // Half way along the line the fault lies behind half its impedance from either end.
         const TSeries middle = faultVoltage(f, f.Branch(7, 8, "1"), "FAULT 50 3PB SOLID", 7);
         EXPECT_LT(middle.At(1.04), 0.9 * middle.At(0.9));
         EXPECT_GT(middle.At(1.04), 0.1);
       }},
      {T::Line, A::ImpedanceFault, "a branch fault through R + jX is the fault through 1/(R + jX)",
       [sameFault, impedance, admittance](F& f) {
         sameFault(f, f.Branch(7, 8, "1"), "FAULT 50 3PB " + impedance, "FAULT 50 3PB " + admittance, 7);
       }},
      {T::Line, A::AdmittanceFault, "a branch fault through G + jB is the fault through 1/(G + jB)",
       [sameFault, impedance, admittance](F& f) {
         sameFault(f, f.Branch(7, 8, "1"), "FAULT 50 3PB " + admittance, "FAULT 50 3PB " + impedance, 7);
       }},
      {T::Line, A::ClearFault, "a cleared branch fault lets the voltage back",
       [faultVoltage](F& f) { EXPECT_GT(faultVoltage(f, f.Branch(7, 8, "1"), "FAULT 50 3PB SOLID", 7).At(1.1), 0.7); }},
      {T::Line, A::Open, "an opened branch carries nothing; one end opened carries nothing at that end",
       [](F& f) {
         TTRLine* line = f.Branch(7, 8, "1");
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, line, "OPEN BOTH"}}, 1.5, reason)) << reason;
         EXPECT_GT(std::fabs(f.Series(line, kBranchPFrom).At(0.9)), 0.3);
         EXPECT_LT(f.Series(line, kBranchPFrom).MaxAbs(1.001, 1.5), 1e-9);
         EXPECT_LT(f.Series(line, kBranchPTo).MaxAbs(1.001, 1.5), 1e-9);
         // The parallel circuits take its flow.
         EXPECT_GT(std::fabs(f.Series(f.Branch(7, 8, "2"), kBranchPFrom).At(1.5)),
                   1.2 * std::fabs(f.Series(f.Branch(7, 8, "2"), kBranchPFrom).At(0.9)));
         ASSERT_TRUE(f.Run({{1.0, line, "OPEN FROM"}}, 1.5, reason)) << reason;
         EXPECT_LT(f.Series(line, kBranchPFrom).MaxAbs(1.001, 1.5), 1e-9);
       }},
      {T::Line, A::Close, "a branch closed again carries its flow again",
       [](F& f) {
         TTRLine* line = f.Branch(7, 8, "1");
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, line, "OPEN BOTH"}, {1.5, line, "CLOSE BOTH"}}, 2.0, reason)) << reason;
         EXPECT_LT(f.Series(line, kBranchPFrom).MaxAbs(1.1, 1.49), 1e-9);
         EXPECT_GT(std::fabs(f.Series(line, kBranchPFrom).At(2.0)), 0.5 * std::fabs(f.Series(line, kBranchPFrom).At(0.9)));
       }},
      {T::Generator, A::Open, "an opened unit gives and takes no power",
       [](F& f) {
         std::string reason;
         // The other units cannot hold the frequency at 700 MW less: the run ends before.
         ASSERT_TRUE(f.Run({{1.0, f.Gen(2), "OPEN"}}, 1.5, reason)) << reason;
         EXPECT_GT(f.Series(f.Gen(2), kGenP).At(0.9), 6.0);
         EXPECT_LT(f.Series(f.Gen(2), kGenP).MaxAbs(1.001, 1.5), 1e-9);
         EXPECT_LT(f.Series(f.Gen(2), kGenPMech).MaxAbs(1.001, 1.5), 1e-9);
       }},
      {T::Generator, A::Close, "a unit cannot be brought back during a run: refused before it",
       [](F& f) {
         std::string reason;
         EXPECT_FALSE(f.Run({{1.0, f.Gen(2), "OPEN"}, {1.2, f.Gen(2), "CLOSE"}}, 1.5, reason));
         EXPECT_NE(reason.find("cannot bring back"), std::string::npos) << reason;
       }},
      {T::Generator, A::RampValue, "a ramp in MW moves a unit without a governor on a straight line",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.Gen(4), "RAMP 600 MW 3"}}, 4.0, reason)) << reason;
         const TSeries pm = f.Series(f.Gen(4), kGenPMech);
         const double start = pm.At(0.9) * 100.0;
         EXPECT_NEAR(start, 700.0, 0.5);
         for (const double t : {1.5, 2.0, 2.5})
           EXPECT_NEAR(pm.At(t) * 100.0, start + (600.0 - start) * (t - 1.0) / 2.0, 1e-3) << t;
         EXPECT_NEAR(pm.At(3.5) * 100.0, 600.0, 1e-3);
       }},
      {T::Generator, A::RampPercent, "a ramp in percent moves a unit without a governor to that share",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.Gen(4), "RAMP 90 % 2"}}, 2.5, reason)) << reason;
         const TSeries pm = f.Series(f.Gen(4), kGenPMech);
         const double start = pm.At(0.9);
         EXPECT_NEAR(pm.At(1.5), start * 0.95, 1e-5);
         EXPECT_NEAR(pm.At(2.5), start * 0.9, 1e-5);
       }},
      {T::Generator, A::SetpointValue, "a set point in MW is the governor's steady state within its droop",
       [](F& f) {
         std::string reason;
         const double end = 12.0;
         ASSERT_TRUE(f.Run({{1.0, f.Gen(2), "SET 600 MW"}}, end, reason)) << reason;
         // Each governed unit's mechanical power, P = Pset - (dw / R) MBase, with the speed the
         // system settles at (all units alike, rad/s to per unit); unit 4 holds its 700 MW.
         const double dw = f.Series(f.Gen(2), kGenSpeed).Last() / kTwoPi60;
         EXPECT_LT(dw, -1e-4);
         const double initial[] = {0.0, f.Series(f.Gen(1), kGenPMech).At(0.9) * 100.0, 0.0,
                                   f.Series(f.Gen(3), kGenPMech).At(0.9) * 100.0};
         for (const int unit : {1, 2, 3}) {
           const double set = unit == 2 ? 600.0 : initial[unit == 1 ? 1 : 3];
           EXPECT_NEAR(f.Series(f.Gen(unit), kGenPMech).Last() * 100.0, set - dw / kDroop * kMBase, 2.0) << unit;
         }
         EXPECT_NEAR(f.Series(f.Gen(4), kGenPMech).Last() * 100.0, 700.0, 0.5);
         // It changed the run: unit 2 gives about 75 MW less.
         EXPECT_LT(f.Series(f.Gen(2), kGenPMech).Last() * 100.0, 650.0);
       }},
      {T::Generator, A::SetpointPercent, "a set point in percent of a unit without a governor is its power at once",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.Gen(4), "SET 95 %"}}, 1.5, reason)) << reason;
         const TSeries pm = f.Series(f.Gen(4), kGenPMech);
         EXPECT_NEAR(pm.At(1.2), 0.95 * pm.At(0.9), 1e-6);
       }},
      {T::Load, A::Open, "an opened load takes no power",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.Load(7), "OPEN"}}, 1.2, reason)) << reason;
         EXPECT_GT(std::fabs(f.Series(f.Load(7), kLoadP).At(0.9)), 5.0);
         EXPECT_LT(f.Series(f.Load(7), kLoadP).MaxAbs(1.001, 1.2), 1e-9);
       }},
      {T::Load, A::Close, "a load cannot be brought back during a run: refused before it",
       [](F& f) {
         std::string reason;
         EXPECT_FALSE(f.Run({{1.0, f.Load(7), "OPEN"}, {1.1, f.Load(7), "CLOSE"}}, 1.2, reason));
         EXPECT_NE(reason.find("cannot bring back"), std::string::npos) << reason;
       }},
      {T::SwitchedShunt, A::Open, "an opened capacitor lowers its bus's voltage",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.Shunt("C"), "OPEN"}}, 1.2, reason)) << reason;
         const TSeries v = f.Series(f.Ps.GetBusByNumber(7), kBusV);
         EXPECT_LT(v.At(1.1), v.At(0.9) - 0.01);
       }},
      {T::SwitchedShunt, A::Close, "a closed capacitor raises its bus's voltage",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.Shunt("O"), "CLOSE"}}, 1.2, reason)) << reason;
         const TSeries v = f.Series(f.Ps.GetBusByNumber(7), kBusV);
         EXPECT_GT(v.At(1.1), v.At(0.9) + 0.01);
       }},
      {T::DCLine, A::Open, "an opened DC line carries nothing",
       [](F& f) {
         std::string reason;
         ASSERT_TRUE(f.Run({{1.0, f.DCLine, "OPEN"}}, 1.2, reason)) << reason;
         EXPECT_GT(std::fabs(f.Series(f.DCLine, kDCLineP).At(0.9)), 0.5);
         EXPECT_LT(f.Series(f.DCLine, kDCLineP).MaxAbs(1.001, 1.2), 1e-9);
       }},
  };
}

TEST_F(EventActionEffects, EveryActionOfEveryElementKindDoesWhatItSays) {
  const std::vector<TRow> rows = Rows();
  // The table covers every action the program offers for every element kind.
  for (int type = 1; type < KyTSEventObjectTypeCount; ++type)
    for (int kind = static_cast<int>(A::SolidFault); kind <= static_cast<int>(A::SetpointPercent); ++kind) {
      std::string eventType;
      int sub = 0;
      const bool offered = TSEventControlsOfKind(static_cast<T>(type), static_cast<A>(kind), eventType, sub);
      const bool covered = std::any_of(rows.begin(), rows.end(), [&](const TRow& r) {
        return r.Type == static_cast<T>(type) && r.Kind == static_cast<A>(kind);
      });
      EXPECT_EQ(offered, covered) << TSEventObjectTypeNames()[static_cast<std::size_t>(type)] << " "
                                  << TSEventKindName(static_cast<A>(kind));
    }
  for (const TRow& row : rows) {
    SCOPED_TRACE(TSEventObjectTypeNames()[static_cast<std::size_t>(row.Type)] + " " + TSEventKindName(row.Kind) + ": " +
                 row.What);
    row.Check(*this);
  }
}

}  // namespace event_action_effects_test
}  // namespace ky

namespace ky {
namespace event_action_effects_test {

// The verdict sees the frequency too: without governors the units fall together after one of
// them trips, and race together after a load goes, while their angles stay close. Such a run
// fails with its reason (the island, how far and when), its verdict field says so, and with
// CONTINUE it is a note; a run that keeps its frequency is judged by its angles.
TEST_F(EventActionEffects, ARunWhoseFrequencyCollapsesOrRunsAwayFails) {
  Ps.ClearTSModelRecords();
  ASSERT_NO_FATAL_FAILURE(ReadDynamics(std::string(KY_SHARED_DATA_DIR) + "/cases/dyr/kundur_full_andes.dyr", false));
  struct TVerdictRow {
    const char* What;
    std::function<TKyObject*(EventActionEffects&)> Element;
    const char* Word;
    const char* Said;
  };
  const TVerdictRow rows[] = {
      {"a unit trips", [](EventActionEffects& f) -> TKyObject* { return f.Gen(2); }, "Frequency Collapse",
       "Hz below nominal"},
      {"a load goes", [](EventActionEffects& f) -> TKyObject* { return f.Load(7); }, "Runaway Speed",
       "Hz above nominal"},
  };
  for (const TVerdictRow& row : rows) {
    SCOPED_TRACE(row.What);
    std::string reason;
    EXPECT_FALSE(Run({{1.0, row.Element(*this), "OPEN"}}, 8.0, reason)) << reason;
    EXPECT_NE(reason.find(row.Said), std::string::npos) << reason;
    EXPECT_NE(reason.find("more than the allowed 3.00 Hz"), std::string::npos) << reason;
    const TTSSolution::TRunVerdict& verdict = Ps.TSSolution().RunVerdict();
    EXPECT_TRUE(verdict.FrequencyLost);
    EXPECT_FALSE(verdict.Lost);
    EXPECT_EQ(TrimCopy(Ps.TSSolution().SGGetField(3336, 0, 20, 0)), row.Word);
    EXPECT_EQ(TTSSolution::RunVerdictSummary(verdict).rfind(std::string(row.Word) + " at ", 0), 0U);
    // The mean speed crossed 3 Hz where the verdict says.
    double mean = 0.0;
    for (const int unit : {1, 2, 3, 4}) {
      const TSeries w = Series(Gen(unit), kGenSpeed);
      if (unit != 2 || row.Word != std::string("Frequency Collapse")) mean += w.At(verdict.FrequencySeconds);
    }
    mean /= row.Word == std::string("Frequency Collapse") ? 3.0 : 4.0;
    EXPECT_NEAR(std::fabs(mean) / (2.0 * 3.14159265358979323846), 3.0, 0.05);
    EXPECT_TRUE(Run({{1.0, row.Element(*this), "OPEN"}}, 8.0, reason, true)) << reason;
    EXPECT_NE(reason.find(row.Said), std::string::npos) << reason;
  }
  // A fault cleared at once: the frequency stays, the angles are judged.
  std::string reason;
  EXPECT_TRUE(Run({{1.0, Ps.GetBusByNumber(8), "FAULT 3PB SOLID"}, {1.05, Ps.GetBusByNumber(8), "CLEARFAULT"}}, 2.0,
                  reason))
      << reason;
  EXPECT_FALSE(Ps.TSSolution().RunVerdict().Failed());
  EXPECT_EQ(TrimCopy(Ps.TSSolution().SGGetField(3336, 0, 20, 0)), "Stable");
}

}  // namespace event_action_effects_test
}  // namespace ky
