// The solve driver and the solution loop on the bundled IEEE 14-bus example: every method
// reaches the Newton-Raphson solution, the DC solution equals a dense solve of its equations,
// the status codes with their texts, an abort from another thread and one asked before the
// solve, inner-loop shunts discrete again at every end of the loop, a unit without a var
// range fixed at its limit, and two cases solved on two threads at once; a case with DC
// transmission converges with its DC losses.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/KyEvent.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolutionSupport.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace solve_power_flow_test {

struct TVoltage {
  double V = 0;
  double A = 0;
};

std::vector<TVoltage> Voltages(const TPowerSystem& ps) {
  std::vector<TVoltage> out;
  for (const TBus* bus : ps.Buses()) out.push_back({bus->GetVoltPU(), bus->GetAngleRad()});
  return out;
}

void LoadExample(TPowerSystem& ps, IKyLogSink* log) {
  RegisterAuxFileServices();
  TKyGenericDataModel* model = &ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux, log, error))
      << error;
}

// The options of the reference comparisons: no controls but the method's own.
void Plain(TTesSolutionDefaults& o) {
  o.ChkAreaInt = false;
  o.DisableGenMVRCheck = true;
  o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.ConvergenceTol = 1e-8L;
}

int Solve(TPowerSystem& ps, int method) {
  bool changed = false;
  return SolvePowerFlow(method, ps, changed, false, KyCallerGeneral, false, false, -1);
}

class ExampleSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    LoadExample(ps_, &log_);
    Plain(scope_.Values());
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_.lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

// From a start away from the solution, each AC method reaches the rectangular Newton
// solution.
TEST_F(ExampleSolveTest, MethodsReachOneSolution) {
  ASSERT_GT(Solve(ps_, KyMethodRectangularNR), 0);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  const std::vector<TVoltage> newton = Voltages(ps_);
  EXPECT_NEAR(ps_.GetBusByNumber(14)->GetVoltPU(), 1.0355299458557006, 1e-6);
  scope_.Values().MaxItr = {500, 20};
  for (const int method : {KyMethodPolarNR, KyMethodGaussSeidel, KyMethodFastDecoupled}) {
    SCOPED_TRACE(method);
    for (TBus* bus : ps_.Buses())
      if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(bus->IsVoltageControlled() ? bus->GetVoltPU() : 1.0, 0.0);
    Solve(ps_, method);
    EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
    const std::vector<TVoltage> v = Voltages(ps_);
    for (std::size_t k = 0; k < v.size(); ++k) {
      EXPECT_NEAR(v[k].V, newton[k].V, 1e-5) << "bus " << ps_.Buses()[k]->GetBusNum();
      EXPECT_NEAR(v[k].A, newton[k].A, 1e-5) << "bus " << ps_.Buses()[k]->GetBusNum();
    }
  }
}

// A solve that reaches its solution leaves its last mismatch walk standing for the solved
// case when nothing after it moves what the walk reads: the mismatches, the largest ones and
// the units' Mvar it left are then those a new walk of the case gives, bit for bit. An
// interchange adjustment, angles turned past 160 degrees, a unit with line-drop compensation
// (whose answer reads what the walk changes after it) or a failed solve leave none standing.
TEST_F(ExampleSolveTest, TheLastWalkStandsForTheSolvedCaseOnlyWhenNothingMovedIt) {
  struct TRow {
    const char* What;
    std::function<void()> Before;
    int Method;
    bool Stands;
  };
  TGen* unit = ps_.GetBusByNumber(2)->Generators().front();
  TBus* slack = nullptr;
  for (TBus* bus : ps_.Buses())
    if (bus->GetBusType() == KyBusTypeSlack) slack = bus;
  ASSERT_NE(slack, nullptr);
  const TRow rows[] = {
      {"rectangular", nullptr, KyMethodRectangularNR, true},
      {"polar", nullptr, KyMethodPolarNR, true},
      // (The polar row's final walk of the squared form is restated from its last polar walk;
      // with the var limits checked it is walked again.)
      {"polar, the var limits checked", [&] { scope_.Values().DisableGenMVRCheck = false; }, KyMethodPolarNR, true},
      {"with the area interchange", [&] { scope_.Values().ChkAreaInt = true; }, KyMethodRectangularNR, false},
      {"angles turned", [&] { slack->SetVoltPolar(slack->GetVoltPU(), 175 * std::numbers::pi / 180); },
       KyMethodRectangularNR, false},
      {"a unit with line-drop compensation",
       [&] {
         unit->SetLDCUse(1);
         unit->SetLDCX(0.05F);
       },
       KyMethodRectangularNR, false},
      {"an iteration limit", [&] { scope_.Values().MaxItr = {1, 1}; }, KyMethodRectangularNR, false},
  };
  const TTesSolutionDefaults options = scope_.Values();
  const double slackAngle = slack->GetAngleRad();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    scope_.Values() = options;
    unit->SetLDCUse(0);
    slack->SetVoltPolar(slack->GetVoltPU(), slackAngle);
    for (TBus* bus : ps_.Buses())
      if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(bus->IsVoltageControlled() ? bus->GetVoltPU() : 1.0, 0.0);
    if (row.Before) row.Before();
    Solve(ps_, row.Method);
    const TSolutionData stored = ps_.Solution();
    EXPECT_EQ(stored.StandingWalkMethod >= 0, row.Stands);
    if (stored.StandingWalkMethod < 0) continue;
    std::vector<float> mvar;
    for (const TGen* gen : ps_.Gens()) mvar.push_back(gen->GetMvar());
    CalculateBusMismatches(stored.StandingWalkMethod, 1, ps_.BusCount(), false, ps_);
    const TSolutionData& walked = ps_.Solution();
    EXPECT_EQ(walked.Mismatches, stored.Mismatches);
    EXPECT_EQ((std::array{walked.MaxPMismatch, walked.MaxQMismatch, walked.MaxMismatch, walked.MaxVMismatch}),
              (std::array{stored.MaxPMismatch, stored.MaxQMismatch, stored.MaxMismatch, stored.MaxVMismatch}));
    EXPECT_EQ(walked.MaxPMismatchBus, stored.MaxPMismatchBus);
    EXPECT_EQ(walked.MaxQMismatchBus, stored.MaxQMismatchBus);
    std::vector<float> after;
    for (const TGen* gen : ps_.Gens()) after.push_back(gen->GetMvar());
    EXPECT_EQ(after, mvar);
  }
  unit->SetLDCUse(0);
}

// The DC solution: unit voltages and the angles of B theta = P over the branch reactances
// (a dense solve of the same equations, the slack angle fixed).
TEST_F(ExampleSolveTest, DCSolutionEqualsADenseSolve) {
  EXPECT_EQ(Solve(ps_, KyMethodDC), 1);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  const int n = ps_.BusCount();
  test::Dense b(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<double> p(static_cast<std::size_t>(n), 0.0);
  for (const TTRLine* branch = ps_.FirstBranch(); branch; branch = branch->NextBranch()) {
    const auto f = static_cast<std::size_t>(branch->GetFromBus()->GetTableIndex() - 1);
    const auto t = static_cast<std::size_t>(branch->GetToBus()->GetTableIndex() - 1);
    const double y = 1 / branch->GetX();
    b[f][f] += y;
    b[t][t] += y;
    b[f][t] -= y;
    b[t][f] -= y;
  }
  std::size_t slack = 0;
  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps_.GetBus(i);
    p[static_cast<std::size_t>(i - 1)] = bus->GetGenMW() - bus->GetLoadMW(true);
    if (bus->GetBusType() == KyBusTypeSlack) slack = static_cast<std::size_t>(i - 1);
  }
  for (std::size_t k = 0; k < p.size(); ++k) b[slack][k] = k == slack ? 1.0 : 0.0;
  p[slack] = ps_.GetBus(static_cast<int>(slack) + 1)->GetAngleRad();
  const std::vector<double> theta = test::DenseSolve(b, p);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(ps_.GetBus(i)->GetAngleRad(), theta[static_cast<std::size_t>(i - 1)], 1e-9) << i;
    EXPECT_DOUBLE_EQ(ps_.GetBus(i)->GetVoltPU(), 1.0);
  }
}

// A slack bus whose units are all open: status 20 with its log line, no iteration, and the
// change event still fired.
TEST_F(ExampleSolveTest, SlackWithoutOnlineUnitIsRefused) {
  struct TResponder : IKyEventResponder {
    std::atomic<int> Solved{0};
    void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
      if (auto* change = dynamic_cast<IKyPSChangeEvent*>(event.get()); change && change->GetKind() == 0) ++Solved;
    }
  };
  auto responder = std::make_shared<TResponder>();
  const auto dispatcher = GetEventDispatcher();
  ASSERT_TRUE(dispatcher);
  ASSERT_TRUE(dispatcher->AddResponder(responder, {1}));
  for (TGen* gen : ps_.Gens())
    if (gen->GetBus()->GetBusType() == KyBusTypeSlack) gen->SetStatus(0);
  EXPECT_EQ(Solve(ps_, KyMethodRectangularNR), 0);
  EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionNoSlackGen);
  EXPECT_EQ(GetSolutionStatusText(KySolutionNoSlackGen), "Dynamics - Power flow did not converge - simulation paused");
  EXPECT_TRUE(Logged("must have an online generator") || Logged("ErrorSlackBusnumbermusthaveanonlinegenerator"));
  // The responder runs on the dispatcher's thread: a generous bound for a loaded machine.
  for (int wait = 0; wait < 3000 && responder->Solved == 0; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(responder->Solved.load(), 1);
  dispatcher->RemoveResponder(responder);
}

// A case without an energised bus, empty or with every bus disconnected, is refused by
// every method and the robust process: status 21 with its error line, no iteration.
TEST(NoEnergisedBusTest, EveryMethodRefusesWithTheNoBusStatus) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  for (const bool disconnected : {false, true}) {
    for (const int method : {-1, 0, 1, 2, 3, 4}) {
      TOPFSystem ps("No bus");
      if (disconnected) {
        LoadExample(ps, &log);
        for (TBus* bus : ps.Buses()) bus->SetDisconnectedState();
      }
      log.lines.clear();
      bool changed = false;
      const int iterations = method < 0 ? RobustSolutionProcess(ps, changed, false, true, KyCallerGeneral)
                                        : SolvePowerFlow(method, ps, changed, false, KyCallerGeneral, true, false, -1);
      const std::string what = (disconnected ? "disconnected, method " : "empty, method ") + std::to_string(method);
      EXPECT_TRUE(HasNoEnergisedBus(ps)) << what;
      EXPECT_EQ(iterations, 0) << what;
      EXPECT_EQ(ps.GetSolutionStatus(), KySolutionNoEnergisedBus) << what;
      bool logged = false;
      // The caption's text, or its key where the captions are not loaded.
      for (const std::string& line : log.lines)
        logged = logged || line.find("no energised bus") != std::string::npos ||
                 line.find("ErrorNoEnergisedBus") != std::string::npos;
      EXPECT_TRUE(logged) << what << ": " << log.lines.size() << " line(s)";
    }
  }
  SetKyLogSink(previous);
  EXPECT_EQ(GetSolutionStatusText(KySolutionNoEnergisedBus), "Power flow - the case has no energised bus");
}

// Report line 19 of a bus: empty at a solved point, the mismatch in MW and Mvar when the
// bus's load changed after the solution; a generator bus counts its generation.
TEST_F(ExampleSolveTest, ReportLineShowsTheMismatchOfAnUnsolvedBus) {
  constexpr std::uint16_t kBusPout = 361;
  ASSERT_GT(Solve(ps_, KyMethodRectangularNR), 0);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  for (const TBus* bus : ps_.Buses()) EXPECT_EQ(bus->SGGetField(kBusPout, 19, 0, 0), "") << bus->GetBusNum();
  test::AddZipLoad(ps_.GetBusByNumber(14), 0.1F, 0.05F, 0, 0, 0, 0);
  test::AddZipLoad(ps_.GetBusByNumber(2), 0.2F, 0.0F, 0, 0, 0, 0);
  EXPECT_EQ(ps_.GetBusByNumber(14)->SGGetField(kBusPout, 19, 0, 0), " **** Mismatch ****         -10.00   -5.00");
  EXPECT_EQ(ps_.GetBusByNumber(2)->SGGetField(kBusPout, 19, 0, 0).substr(0, 34), " **** Mismatch ****         -20.00");
  EXPECT_EQ(ps_.GetBusByNumber(13)->SGGetField(kBusPout, 19, 0, 0), "");
}

// With the option Display Only, solving is skipped while nothing changed since the last
// mismatch calculation: not right after a change, again after the next solution.
TEST_F(ExampleSolveTest, DisplayOnlyFollowsTheLastChange) {
  const bool before = TTesEnvironmentOptions::getDisplayOnly();
  TTesEnvironmentOptions::setDisplayOnly(true);
  ps_.MarkCaseModified();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  Solve(ps_, KyMethodRectangularNR);
  EXPECT_TRUE(ps_.DisplayOnlyActive());
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  ps_.MarkCaseModified();
  EXPECT_FALSE(ps_.DisplayOnlyActive());
  TTesEnvironmentOptions::setDisplayOnly(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  Solve(ps_, KyMethodRectangularNR);
  EXPECT_FALSE(ps_.DisplayOnlyActive());
  TTesEnvironmentOptions::setDisplayOnly(before);
}

struct TStatusRow {
  const char* Name;
  void (*Arrange)(TTesSolutionDefaults& o, TPowerSystem& ps);
  int Status;
  const char* Text;
};

void PrintTo(const TStatusRow& row, std::ostream* out) { *out << row.Name; }

const TStatusRow kStatusRows[] = {
    {"IterationLimit", [](TTesSolutionDefaults& o, TPowerSystem&) { o.MaxItr = {1, 20}; }, KySolutionIterationLimit,
     "NR PowerFlow - Exceeded maximum number of iterations"},
    {"OneIteration", [](TTesSolutionDefaults& o, TPowerSystem&) { o.DoOneIteration = true; }, KySolutionSingleIteration,
     "NR PowerFlow - Single iteration complete"},
    {"Divergence",
     [](TTesSolutionDefaults& o, TPowerSystem& ps) {
       o.DisableOptMult = true;
       o.MaxItr = {1000, 20};
       // A load far beyond what the network can carry.
       test::AddZipLoad(ps.GetBusByNumber(14), 5000.0F, 2000.0F, 0, 0, 0, 0);
     },
     KySolutionDiverged, "NR PowerFlow - Power flow diverged"},
};

class StatusTable : public ExampleSolveTest, public ::testing::WithParamInterface<TStatusRow> {};

TEST_P(StatusTable, EndsWithItsStatusAndText) {
  const TStatusRow& row = GetParam();
  for (TBus* bus : ps_.Buses())
    if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(bus->GetVoltPU(), 0.0);
  row.Arrange(scope_.Values(), ps_);
  Solve(ps_, KyMethodRectangularNR);
  EXPECT_EQ(ps_.GetSolutionStatus(), row.Status);
  EXPECT_EQ(GetSolutionStatusText(row.Status), row.Text);
  if (*row.Text) {
    EXPECT_TRUE(Logged(row.Text));
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, StatusTable, ::testing::ValuesIn(kStatusRows),
                         [](const ::testing::TestParamInfo<TStatusRow>& row) { return std::string(row.param.Name); });

// The status after a rectangular step, whose angles wait to be worked out from the parts: a
// voltage with no finite magnitude or a stored angle that is no finite number is a diverged
// solution, an angle still to be worked out from finite parts is no divergence, and a status
// that ends the loop leaves every angle stored, as the parts give it.
TEST_F(ExampleSolveTest, StatusAfterARectangularStepReadsEveryVoltage) {
  scope_.Values().MaxItr = {50, 20};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TRow {
    const char* Name;
    void (*Write)(TBus& bus, double nan);
    int Iterations;
    int Status;
  };
  const TRow rows[] = {
      {"angle left for later", [](TBus& b, double) { b.SetVoltRectAngleLater(b.GetBusE(), b.GetBusF()); }, 1, 0},
      {"stored angle no number", [](TBus& b, double x) { b.SetVoltPolar(b.GetVoltPU(), x); }, 1, KySolutionDiverged},
      {"parts no number", [](TBus& b, double x) { b.SetVoltRectAngleLater(x, b.GetBusF()); }, 1, KySolutionDiverged},
      {"loop ends", [](TBus& b, double) { b.SetVoltRectAngleLater(-b.GetBusE(), b.GetBusF()); }, 100,
       KySolutionIterationLimit},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps{"IEEE 14"};
    LoadExample(ps, &log_);
    ASSERT_GT(Solve(ps, KyMethodRectangularNR), 0);
    // (A step of nothing leaves every angle to be worked out.)
    ps.ApplyRectangularStep(std::vector<std::array<float, 2>>(ps.Buses().size() + 1), false, true, 1.0L);
    TBus& written = *ps.GetBusByNumber(9);
    row.Write(written, nan);
    ps.Solution().MaxMismatch = 0;
    EXPECT_EQ(DetermineSolutionStatus(ps.BusCount(), 0, row.Iterations, 0, ps, 1.0L, KyMethodRectangularNR, false),
              row.Status);
    if (row.Status != KySolutionIterationLimit) continue;
    for (const TBus* bus : ps.Buses()) {
      const TBusHeldVoltage held = bus->HeldVoltage();
      EXPECT_FALSE(held.AnglePending);
      EXPECT_EQ(held.Angle, std::atan2(held.F, held.E));
    }
  }
}

// A loop that runs out of iterations says which method it was.
TEST_F(ExampleSolveTest, TheIterationLimitNamesTheMethodThatReachedIt) {
  const std::pair<int, const char*> rows[] = {
      {KyMethodRectangularNR, "NR PowerFlow - Exceeded maximum number of iterations"},
      {KyMethodGaussSeidel, "Gauss-Seidel power flow - Exceeded maximum number of iterations"},
      {KyMethodFastDecoupled, "Fast decoupled power flow - Exceeded maximum number of iterations"},
  };
  scope_.Values().MaxItr = {1, 20};
  for (const auto& [method, text] : rows) {
    SCOPED_TRACE(text);
    for (TBus* bus : ps_.Buses())
      if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(1.0, 0.0);
    log_.Clear();
    Solve(ps_, method);
    EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionIterationLimit);
    EXPECT_EQ(LastSolutionMethod(), method);
    EXPECT_EQ(GetSolutionStatusText(KySolutionIterationLimit, method), text);
    EXPECT_TRUE(Logged(text));
  }
}

// An abort asked for from another thread while the loop iterates (here: while the host's
// message pump runs on the solving thread) ends the solve with status 10.
TEST_F(ExampleSolveTest, AbortFromAnotherThreadInterrupts) {
  const TMessagePump before = SetPowerFlowMessagePump([] {
    std::thread other([] { RequestPowerFlowAbort(); });
    other.join();
  });
  for (TBus* bus : ps_.Buses())
    if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(bus->GetVoltPU(), 0.0);
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerContingency, false, false, -1);
  SetPowerFlowMessagePump(before);
  EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionInterrupted);
  EXPECT_TRUE(Logged("NR PowerFlow - Solution interrupted by user"));
  EXPECT_FALSE(PowerFlowAbortRequested());
}

// A contingency's solve with the shunt and transformer controls off leaves the Jacobian
// unfactored; whoever then asks for the factors gets those of the solved point, as after any
// other solve (whose factors are kept). A Jacobian left marked factored with the factors of
// the last iteration's start would give other sensitivities.
// A unit whose var limits meet has no range to hold a voltage with: every solve fixes it at
// that output, whichever method and caller, and its bus voltage is then free.
TEST_F(ExampleSolveTest, AUnitWithoutAVarRangeIsFixedAtItsLimitAndHoldsNoVoltage) {
  scope_.Values().DisableGenMVRCheck = false;
  TBus* bus = ps_.GetBusByNumber(6);
  ASSERT_NE(bus, nullptr);
  TGen* gen = bus->FindGen("1");
  ASSERT_NE(gen, nullptr);
  const float limit = gen->GetMvarMax();
  gen->SetMvarMin(limit);
  const double setpoint = gen->GetVoltSetpoint();
  for (const int caller : {KyCallerGeneral, KyCallerContingency}) {
    SCOPED_TRACE(caller);
    gen->SetAtVarLimit(false);
    gen->SetMvar(0);
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, caller, false, false, -1);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
    EXPECT_TRUE(gen->GetAtVarLimit());
    EXPECT_EQ(gen->GetMvar(), limit);
    EXPECT_GT(std::fabs(bus->GetVoltPU() - setpoint), 1e-3);
  }
}

TEST_F(ExampleSolveTest, TheFactorsAfterASolveAreThoseOfItsSolvedPoint) {
  struct TRow {
    const char* What;
    int Caller;
    bool ShuntControl;
    bool KeepsFactors;
  };
  const TRow rows[] = {{"general", KyCallerGeneral, false, true},
                       {"contingency", KyCallerContingency, false, false},
                       {"contingency with shunt control", KyCallerContingency, true, true}};
  std::vector<TVoltage> start;
  for (TBus* bus : ps_.Buses())
    if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(bus->GetVoltPU(), 0.0);
  start = Voltages(ps_);
  std::vector<TBusPQ> reference;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    for (std::size_t k = 0; k < start.size(); ++k) ps_.Buses()[k]->SetVoltPolar(start[k].V, start[k].A);
    scope_.Values().ChkShunts = row.ShuntControl;
    bool changed = false;
    ASSERT_GT(SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, row.Caller, false, false, -1), 0);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
    // (A contingency's solve leaves the factorisation of its final point to the first user.)
    EXPECT_EQ(ps_.Jacobian().Factored() || ps_.Jacobian().FactorPending(), row.KeepsFactors);
    ASSERT_TRUE(ReadyJacobian(ps_, false));
    std::vector<TBusPQ> x(ps_.Buses().size() + 1, TBusPQ{0, 0});
    x[static_cast<std::size_t>(ps_.GetBusByNumber(14)->GetTableIndex())] = {0.1F, 0.05F};
    SolveWithJacobian(ps_, x);
    if (reference.empty()) {
      reference = x;
      continue;
    }
    for (std::size_t k = 0; k < x.size(); ++k) {
      EXPECT_NEAR(x[k][0], reference[k][0], 1e-7F) << k;
      EXPECT_NEAR(x[k][1], reference[k][1], 1e-7F) << k;
    }
  }
}

// An edit the host's message pump makes while the loop iterates (a load raised, the edit
// marked on the case) is solved for: the loop reaches the solution of the edited case.
struct TPumpEditRow {
  const char* Name;
  void (*Mark)(TPowerSystem& ps);
};

TPowerSystem* gPumpCase = nullptr;
TBusLoad* gPumpLoad = nullptr;
void (*gPumpMark)(TPowerSystem& ps) = nullptr;

void EditingPump() {
  if (!gPumpLoad) return;
  gPumpLoad->SetParts(0.3F, 0.1F, 0, 0, 0, 0);
  gPumpMark(*gPumpCase);
  gPumpLoad = nullptr;
}

TEST_F(ExampleSolveTest, EditByTheMessagePumpIsSolvedFor) {
  const TPumpEditRow rows[] = {
      {"the case's modified flag", [](TPowerSystem& ps) { ps.SetModified(true); }},
      {"the case's change time", [](TPowerSystem& ps) { ps.MarkCaseModified(); }},
  };
  TBusLoad* load = test::AddZipLoad(ps_.GetBusByNumber(14), 0.1F, 0.05F, 0, 0, 0, 0);
  std::vector<TVoltage> start;
  for (TBus* bus : ps_.Buses()) start.push_back({bus->GetVoltPU(), bus->GetAngleRad()});
  const auto restart = [&] {
    for (std::size_t k = 0; k < start.size(); ++k) ps_.Buses()[k]->SetVoltPolar(start[k].V, start[k].A);
  };
  load->SetParts(0.3F, 0.1F, 0, 0, 0, 0);
  ASSERT_GT(Solve(ps_, KyMethodRectangularNR), 0);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  const std::vector<TVoltage> edited = Voltages(ps_);
  for (const TPumpEditRow& row : rows) {
    SCOPED_TRACE(row.Name);
    load->SetParts(0.1F, 0.05F, 0, 0, 0, 0);
    restart();
    gPumpCase = &ps_;
    gPumpLoad = load;
    gPumpMark = row.Mark;
    const TMessagePump before = SetPowerFlowMessagePump(EditingPump);
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerContingency, false, false, -1);
    SetPowerFlowMessagePump(before);
    EXPECT_EQ(gPumpLoad, nullptr);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
    const std::vector<TVoltage> v = Voltages(ps_);
    for (std::size_t k = 0; k < v.size(); ++k) {
      EXPECT_NEAR(v[k].V, edited[k].V, 1e-7) << "bus " << ps_.Buses()[k]->GetBusNum();
      EXPECT_NEAR(v[k].A, edited[k].A, 1e-7) << "bus " << ps_.Buses()[k]->GetBusNum();
    }
  }
}

// An abort asked for before the solve begins ends it with status 10 and no iterations,
// though the case was solved before; nothing moves and the request is taken.
TEST_F(ExampleSolveTest, AbortBeforeTheSolveInterruptsIt) {
  ASSERT_GT(Solve(ps_, KyMethodRectangularNR), 0);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  test::AddZipLoad(ps_.GetBusByNumber(14), 0.1F, 0.05F, 0, 0, 0, 0);
  const std::vector<TVoltage> before = Voltages(ps_);
  RequestPowerFlowAbort();
  EXPECT_EQ(Solve(ps_, KyMethodRectangularNR), 0);
  EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionInterrupted);
  EXPECT_EQ(ps_.GetSolutionIterations(), 0);
  EXPECT_FALSE(PowerFlowAbortRequested());
  const std::vector<TVoltage> after = Voltages(ps_);
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].V, before[k].V) << "bus " << ps_.Buses()[k]->GetBusNum();
    EXPECT_EQ(after[k].A, before[k].A) << "bus " << ps_.Buses()[k]->GetBusNum();
  }
}

// A discrete shunt that the inner loop solves as continuous is discrete again after every
// end of the loop, a failed one too.
struct TInnerShuntRow {
  const char* Name;
  void (*Arrange)(TTesSolutionDefaults& o);
  int Status;
};

void PrintTo(const TInnerShuntRow& row, std::ostream* out) { *out << row.Name; }

const TInnerShuntRow kInnerShuntRows[] = {
    {"Solved", [](TTesSolutionDefaults&) {}, KySolutionSolved},
    {"IterationLimit", [](TTesSolutionDefaults& o) { o.MaxItr = {1, 20}; }, KySolutionIterationLimit},
    {"OneIteration", [](TTesSolutionDefaults& o) { o.DoOneIteration = true; }, KySolutionSingleIteration},
};

class InnerLoopShunts : public ExampleSolveTest, public ::testing::WithParamInterface<TInnerShuntRow> {};

TEST_P(InnerLoopShunts, ShuntIsDiscreteAgain) {
  const TInnerShuntRow& row = GetParam();
  TBus* bus = ps_.GetBusByNumber(14);
  ASSERT_NE(bus->GetArea(), nullptr);
  bus->GetArea()->SetAutoSS(1);
  const std::array<float, 10> mvar{0.1F, 0.1F};
  const std::array<std::int16_t, 10> steps{1, 1};
  auto* shunt = new TSwitchedSHunt(bus, nullptr, 1, KySSModeDiscrete, 2, 1.06F, 1.04F, 0.0F, mvar, steps, true, "1",
                                   KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
  bus->SwitchedShuntList().push_back(shunt);
  scope_.Values().ChkShunts = true;
  scope_.Values().SSContPFInnerLoop = true;
  row.Arrange(scope_.Values());
  ASSERT_TRUE(shunt->IsDiscreteInnerLoop());
  for (TBus* b : ps_.Buses())
    if (b->GetBusType() != KyBusTypeSlack) b->SetVoltPolar(b->GetVoltPU(), 0.0);
  Solve(ps_, KyMethodRectangularNR);
  EXPECT_EQ(ps_.GetSolutionStatus(), row.Status);
  EXPECT_EQ(shunt->GetControlMode(), KySSModeDiscrete);
  EXPECT_TRUE(shunt->IsDiscreteInnerLoop());
}

INSTANTIATE_TEST_SUITE_P(Ends, InnerLoopShunts, ::testing::ValuesIn(kInnerShuntRows),
                         [](const ::testing::TestParamInfo<TInnerShuntRow>& row) { return std::string(row.param.Name); });

// Two copies of the case solved on two threads at once end at the voltages of a serial
// solve, bit for bit.
TEST(SolveThreadsTest, TwoCasesOnTwoThreadsGiveTheSerialResults) {
  auto prepare = [](TOPFSystem& ps) {
    LoadExample(ps, nullptr);
    for (TBus* bus : ps.Buses())
      if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(1.0, 0.0);
  };
  auto solve = [](TOPFSystem& ps) {
    TSolutionOptionsScope scope;
    Plain(scope.Values());
    Solve(ps, KyMethodRectangularNR);
  };
  TOPFSystem serial("Serial");
  prepare(serial);
  solve(serial);
  ASSERT_EQ(serial.GetSolutionStatus(), KySolutionSolved);
  TOPFSystem a("A");
  TOPFSystem b("B");
  prepare(a);
  prepare(b);
  std::thread first([&] { solve(a); });
  std::thread second([&] { solve(b); });
  first.join();
  second.join();
  for (const TOPFSystem* ps : {&a, &b}) {
    EXPECT_EQ(ps->GetSolutionStatus(), KySolutionSolved);
    for (int i = 1; i <= serial.BusCount(); ++i) {
      EXPECT_EQ(ps->GetBus(i)->GetVoltPU(), serial.GetBus(i)->GetVoltPU());
      EXPECT_EQ(ps->GetBus(i)->GetAngleRad(), serial.GetBus(i)->GetAngleRad());
    }
  }
}

// The control case with a 100 MW two-terminal DC line from bus 3 to bus 9 and a
// three-terminal record: rectifiers at buses 5 (60 MW) and 2 (40 MW) feed the inverter at
// bus 8 that holds 500 kV, over DC lines of 10 and 15 ohm.
TEST(DCTransmissionSolveTest, DCLineAndThreeTerminalRecordConverge) {
  TOPFSystem ps("DC");
  test::AddControlCase(ps);
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  for (int n = 1; n <= 9; ++n) bus(n)->SetNomVolt(230.0F);
  TDCLine* line = test::AddTestDCLine(ps, bus(3), bus(9), '1', 100);
  TMultiTerminalDC* record = test::AddRecord(ps, KyMTDCModePower, 8);
  test::AddDCBus(*record, 1, bus(5));
  test::AddDCBus(*record, 2, bus(2));
  test::AddDCBus(*record, 3, bus(8));
  test::AddConverter(*record, test::ConverterData(bus(5), KyMTDCRectifier, 60));
  test::AddConverter(*record, test::ConverterData(bus(2), KyMTDCRectifier, 40));
  TMTDCConverterData holding = test::ConverterData(bus(8), KyMTDCInverter, 500);
  holding.ScheduledVoltage = 500;
  test::AddConverter(*record, holding);
  test::AddDCLink(*record, 1, 3, 10);
  test::AddDCLink(*record, 2, 3, 15);
  ps.DetermineIslands(true, true);
  TSolutionOptionsScope scope;
  Plain(scope.Values());
  scope.Values().ConvergenceTol = 1e-6L;
  Solve(ps, KyMethodRectangularNR);
  ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  CalculateBusMismatches(KyMethodRectangularNR, 1, ps.BusCount(), false, ps);
  for (int i = 1; i <= ps.BusCount(); ++i) {
    if (ps.GetBus(i)->GetBusType() == KyBusTypeSlack) continue;
    const TBusPQ& m = ps.Solution().Mismatches[static_cast<std::size_t>(i)];
    EXPECT_LE(std::fabs(m[0]), 1e-6) << "bus " << ps.GetBus(i)->GetBusNum();
    EXPECT_LE(std::fabs(m[1]), 1e-6) << "bus " << ps.GetBus(i)->GetBusNum();
  }
  // Powers in per unit taken from the AC buses (negative at the inverters), currents in kA,
  // resistances in ohm: losses in MW.
  const double base = GetSBase();
  double rectifier = 0, inverter = 0, q = 0;
  line->GetTerminalPQ(bus(3), false, rectifier, q);
  line->GetTerminalPQ(bus(9), false, inverter, q);
  EXPECT_NEAR(rectifier, 1.0, 1e-6);
  EXPECT_NEAR((rectifier + inverter) * base, line->GetDCCurrent() * line->GetDCCurrent() * line->GetResistance(), 1e-6);
  double taken = 0;
  double setpoints = 0;
  for (int k = 0; k < record->Converters().Count(); ++k) {
    TMTDCConverter* converter = record->Converters().GetItem(k);
    double p = 0;
    converter->GetPQ(p, q);
    taken += p;
    if (converter->GetType() == KyMTDCRectifier) setpoints += p;
  }
  EXPECT_NEAR(setpoints * base, 100, 1e-6);
  double losses = 0;
  for (int k = 0; k < record->Lines().Count(); ++k) {
    const TMTDCLine* link = record->Lines().GetItem(k);
    EXPECT_GT(link->GetCurrent(), 0.05);
    losses += link->GetCurrent() * link->GetCurrent() * link->GetR();
  }
  EXPECT_NEAR(taken * base, losses, 1e-6);
}

// A discrete switched shunt (8 steps of 10 Mvar) regulates the Mvar of bus 2's unit toward 0
// within a band, beside a load the unit (limits -10 to 10 Mvar) cannot carry alone. The unit
// holds its voltage through the first pass's limit checks; the shunt moves, because the
// unit's Mvar leaves its band or, inside a wide band, because its unit stands outside its
// limits; the unit ends inside its limits at its set point. A re-solve of the state shown
// with every control off moves nothing, and the bus balances.
struct TShuntRegulatedRow {
  const char* Name;
  float LoadMvar;
  float Band;
};

class ShuntRegulatedUnit : public ::testing::TestWithParam<TShuntRegulatedRow> {};

TEST_P(ShuntRegulatedUnit, TheShuntTakesTheMvarAndTheUnitKeepsItsVoltage) {
  const TShuntRegulatedRow& row = GetParam();
  TOPFSystem ps("ShuntRegulated");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2, test::TTestBus().OfType(KyBusTypeGenerator));
  ps.GetAreaByNumber(1)->SetAutoSS(1);
  auto* slack = new TGen("1", ps.GetBusByNumber(1), nullptr, 1, 0.0F, 5.0F, -9.0F, 9.0F, 1.0F, 0.0F, 0.0F);
  BusAddGen(*ps.GetBusByNumber(1), ps.GetGen(ps.InsertGen(slack)));
  TBus* bus = ps.GetBusByNumber(2);
  auto* unit = new TGen("1", bus, nullptr, 1, 0.0F, 5.0F, -0.1F, 0.1F, 1.0F, 0.0F, 0.2F);
  TGen* gen = ps.GetGen(ps.InsertGen(unit));
  BusAddGen(*bus, gen);
  test::AddZipLoad(bus, 0.3F, row.LoadMvar, 0, 0, 0, 0);
  test::AddTestLine(ps, ps.GetBusByNumber(1), bus, 0.01, 0.1, 0.0);
  const std::array<float, 10> mvar{0.1F};
  const std::array<std::int16_t, 10> steps{8};
  auto* shunt = new TSwitchedSHunt(bus, nullptr, 1, KySSModeDiscrete, 1, row.Band, -row.Band, 0.0F, mvar, steps, false,
                                   "1", KySSRegulatesGenMvar, 0.0F, 0.0F, 0.0F);
  shunt->SetDesiredValue(0, 0.0F);
  shunt->SetDesiredValue(1, 0.0F);
  bus->SwitchedShuntList().push_back(shunt);
  ps.DetermineIslands(true, true);
  TSolutionOptionsScope scope;
  Plain(scope.Values());
  scope.Values().DisableGenMVRCheck = false;
  scope.Values().ChkShunts = true;
  scope.Values().SSContPFInnerLoop = false;
  Solve(ps, KyMethodRectangularNR);
  ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  EXPECT_FALSE(bus->GetShuntRegulatedMark());
  EXPECT_TRUE(ps.ShuntRegulatedBuses().empty());
  EXPECT_FALSE(shunt->GetRegulationMark());
  EXPECT_GT(shunt->GetNominalMvar(), 0.0F);
  const double q = gen->GetMvar();
  EXPECT_LE(q, 0.1 + 1e-6);
  EXPECT_GE(q, -0.1 - 1e-6);
  EXPECT_NEAR(bus->GetVoltPU(), 1.0, 1e-5);
  EXPECT_LE(std::fabs(shunt->GetRegulatedValue()), row.Band + 1e-6);
  // Independent: the state shown is a solution of the network as it stands.
  const std::vector<TVoltage> shown = Voltages(ps);
  TSolutionOptionsScope fixed;
  Plain(fixed.Values());
  Solve(ps, KyMethodRectangularNR);
  ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  const std::vector<TVoltage> again = Voltages(ps);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    EXPECT_NEAR(again[k].V, shown[k].V, 1e-6) << k;
    EXPECT_NEAR(again[k].A, shown[k].A, 1e-6) << k;
  }
  // The bus balances: the unit and the shunt give the load and what flows out on the line.
  TTRLine* line = ps.BranchesInListOrder().front();
  double p = 0;
  double flowQ = 0;
  line->GetFlowAtBus(bus, p, false, false, flowQ);
  const double v2 = bus->GetVoltPU() * bus->GetVoltPU();
  EXPECT_NEAR(gen->GetMvar() + shunt->GetNominalMvar() * v2 - row.LoadMvar, flowQ, 1e-5);
}

const TShuntRegulatedRow kShuntRegulatedRows[] = {
    {"MvarLeavesTheBand", 0.5F, 0.2F},
    {"UnitOutsideItsLimitsInsideAWideBand", 0.3F, 0.4F},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShuntRegulatedUnit, ::testing::ValuesIn(kShuntRegulatedRows),
                         [](const ::testing::TestParamInfo<TShuntRegulatedRow>& row) { return std::string(row.param.Name); });

}  // namespace solve_power_flow_test
}  // namespace ky
