// The integrator: convergence order of the three methods, algebraic and limited states,
// registration, stage times, divergence and the error codes of a step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "stability/engine/EngineObject.h"
#include "stability/engine/Integrator.h"

namespace ky {
namespace {

// A linear model dx/dt = A x over its own states, with optional per-state hooks.
class TLinearModel : public TTxIObject {
 public:
  // The matrix must be square with one row for each entry of x0, since the derivative loop uses
  // the size of a for rows and columns alike. Two empty vectors give a model of no states.
  TLinearModel(std::vector<std::vector<double>> a, std::vector<double> x0) : a_(std::move(a)), x0_(std::move(x0)) {}

  // RegisterStates fills first_ and last_, so it has to run before SetState can place the initial
  // values. For a model of no states the loop does nothing and first_ ends up one above last_.
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override {
    TTxIObject::Initialize(integrator, messages, attachOnly);
    integrator_ = integrator;
    integrator->RegisterStates(this, static_cast<int>(x0_.size()), first_, last_);
    for (std::size_t i = 0; i < x0_.size(); ++i) integrator->SetState(first_ + static_cast<int>(i), x0_[i]);
    return true;
  }
  // The write goes into the vector handed in, and the call count makes each written value
  // distinct: the third call writes 103. A test can thus tell a fresh value from a stale one.
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector&) override {
    ++algebraicCalls;
    // State indexes start at 1, so 0 means that no state is written.
    if (writtenState > 0) x.Put(writtenState, 100.0 + algebraicCalls);
    return algebraicError;
  }
  // The states are read back through the integrator rather than from an argument, so the result is
  // that of the current stage only if the integrator already holds the stage's states. The bias is
  // added to every row, algebraic ones included.
  int ComputeDerivatives(TKyDVector& dx) override {
    ++derivativeCalls;
    for (std::size_t i = 0; i < a_.size(); ++i) {
      double d = 0.0;
      for (std::size_t j = 0; j < a_.size(); ++j) d += a_[i][j] * integrator_->GetState(first_ + static_cast<int>(j));
      dx.Put(first_ + static_cast<int>(i), d + bias);
    }
    return derivativeError;
  }
  // The limits are symmetric, from -upper to upper. The status comes from ClampWithStatus; a state
  // sitting at the upper limit reports 1, which the limit test checks.
  std::uint8_t ApplyLimit(int index, TKyDVector& x) override {
    std::uint8_t status = 0;
    x.Put(index, ClampWithStatus(status, x.Get(index), -upper, upper));
    return status;
  }
  int FirstStateIndex() const override { return first_; }
  int LastStateIndex() const override { return last_; }
  void StepCompleted(const TTxTime&, const TKyDVector&) override { ++stepsCompleted; }
  bool CompletesSteps() const override { return true; }
  bool EvaluatesWithoutMemory() const override { return withoutMemory; }

  bool withoutMemory = false;
  double bias = 0.0;
  // Wide enough that the clamp does nothing unless a test lowers it.
  double upper = 1e30;
  int algebraicError = 0;
  int derivativeError = 0;
  int writtenState = 0;  // an algebraic state the update writes (100 + the update's count)
  int algebraicCalls = 0;
  int derivativeCalls = 0;
  int stepsCompleted = 0;
  int first_ = 0;
  int last_ = 0;

 private:
  std::vector<std::vector<double>> a_;
  std::vector<double> x0_;
  TTxIntegrationObject* integrator_ = nullptr;
};

// The owner: records the integrator's time at every network solution.
class TOwner : public TTxIntegrationSolutionObject {
 public:
  // The hook runs first, so it sees the integrator as it stands when the network is about to be
  // solved. The call is recorded even when an error is returned, which lets a test count the
  // solutions before a failure.
  int SolveNetwork(bool final) override {
    if (onSolve) onSolve();
    solveTimes.push_back(Integrator().NowTime.Micros);
    finals.push_back(final);
    return networkError;
  }
  std::function<void()> onSolve;
  std::vector<std::int32_t> solveTimes;
  std::vector<bool> finals;
  int networkError = 0;
};

// Sets the method, initializes the integrator and steps it from time 0 with steps of h
// microseconds, expecting each step to succeed. The models must be registered before the call.
// Returns the time reached, in seconds.
double RunTo(TOwner& owner, int method, std::int32_t h, double endSeconds) {
  TTxIntegrationObject& in = owner.Integrator();
  in.Method = static_cast<std::uint8_t>(method);
  TTxMessages log;
  in.Initialize(log);
  TTxTime t;
  // Rounded rather than truncated, because the product in floating point may fall just under a
  // whole number and a step would be lost. For 0.05 s and h = 10000 this gives 5 steps.
  const int steps = static_cast<int>(std::lround(endSeconds * 1e6 / h));
  for (int i = 0; i < steps; ++i) {
    int code = 0;
    EXPECT_TRUE(in.IntegrateStep(t, h, code));
  }
  return TimeToSeconds(t);
}

// Integrates two systems with known solutions to t = 1 s at two step sizes and compares the
// errors. The oscillator adds coupling between states, which the decay alone would not exercise.
TEST(TxIntegratorTest, HalvingTheStepCutsTheErrorByTheOrderOfEachMethod) {
  struct TSystem {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> x0;
    std::function<std::vector<double>(double)> exact;
  };
  const std::vector<TSystem> systems = {
      {"decay", {{-1.0}}, {1.0}, [](double t) { return std::vector<double>{std::exp(-t)}; }},
      {"oscillator",
       {{0.0, 1.0}, {-1.0, 0.0}},
       {1.0, 0.0},
       [](double t) { return std::vector<double>{std::cos(t), -std::sin(t)}; }},
  };
  // The global error of a method of order p goes with h^p, so half the step divides it by 2^p:
  // orders 1, 2 and 4 for methods 0, 1 and 2. A first-order step on the decay gives 0.95^20 =
  // 0.3585 and 0.975^40 = 0.3632 against exp(-1) = 0.3679, errors of 0.0094 and 0.0047.
  const double expectedRatio[] = {2.0, 4.0, 16.0};
  for (const TSystem& s : systems) {
    for (int method = 0; method <= 2; ++method) {
      double errors[2];
      for (int k = 0; k < 2; ++k) {
        TOwner owner;
        TLinearModel model(s.a, s.x0);
        TTxMessages log;
        model.Initialize(&owner.Integrator(), log, false);
        // 20 steps of 50 ms, then 40 of 25 ms. Both runs must end at the same time, or the ratio
        // would mix in a difference of the end points.
        const double end = RunTo(owner, method, k == 0 ? 50000 : 25000, 1.0);
        ASSERT_DOUBLE_EQ(end, 1.0);
        const std::vector<double> exact = s.exact(end);
        // The largest error over the states, so that neither component of the oscillator can hide
        // behind the other.
        double e = 0.0;
        for (std::size_t i = 0; i < exact.size(); ++i)
          e = std::fmax(e, std::fabs(owner.Integrator().GetState(static_cast<int>(i) + 1) - exact[i]));
        errors[k] = e;
      }
      const double ratio = errors[0] / errors[1];
      EXPECT_NEAR(ratio, expectedRatio[method], 0.1 * expectedRatio[method]) << s.name << " method " << method;
    }
  }
}

TEST(TxIntegratorTest, AlgebraicStatesNeverMoveThroughIntegration) {
  for (int method = 0; method <= 2; ++method) {
    TOwner owner;
    TLinearModel model({{-1.0, 0.0}, {0.0, 0.0}}, {1.0, 7.0});
    model.bias = 5.0;  // a derivative written for the algebraic state too
    TTxMessages log;
    model.Initialize(&owner.Integrator(), log, false);
    // Without the mark, state 2 would follow its derivative of 5 and reach 7.5 after 0.1 s. The
    // check is for exact equality, so even a rounding-sized update would show.
    owner.Integrator().MarkAlgebraic(2);
    RunTo(owner, method, 10000, 0.1);
    EXPECT_EQ(owner.Integrator().GetState(2), 7.0) << "method " << method;
    // Guards against a run in which nothing moves at all: state 1 has the derivative 5 - x and
    // must leave 1.0.
    EXPECT_NE(owner.Integrator().GetState(1), 1.0);
  }
}

// An algebraic state its model writes at each evaluation keeps the latest value through the
// stage's update of the others: every network solution and the end of the step see it.
TEST(TxIntegratorTest, AnAlgebraicStateKeepsWhatItsModelWroteLast) {
  for (int method = 0; method <= 2; ++method) {
    TOwner owner;
    // The algebraic state lies between two integrated ones, so an update that skips it must still
    // go on to state 3.
    TLinearModel model({{-1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, -2.0}}, {1.0, 7.0, 3.0});
    model.writtenState = 2;
    TTxMessages log;
    model.Initialize(&owner.Integrator(), log, false);
    owner.Integrator().MarkAlgebraic(2);
    int wrong = 0;
    // Compares the state at each network solution with the value of the most recent update. A
    // mismatch means that the stage's update put back an older value over the model's write.
    owner.onSolve = [&] { wrong += owner.Integrator().GetState(2) != 100.0 + model.algebraicCalls ? 1 : 0; };
    RunTo(owner, method, 10000, 0.05);
    EXPECT_EQ(wrong, 0) << "method " << method;
    EXPECT_EQ(owner.Integrator().GetState(2), 100.0 + model.algebraicCalls) << "method " << method;
    EXPECT_NE(owner.Integrator().GetState(3), 3.0) << "method " << method;
  }
}

// Pushes a state against its upper limit for one step, checks that it is held, then reverses the
// derivative and checks that the next step moves it by the full amount.
TEST(TxIntegratorTest, AStateHeldAtItsLimitLeavesItOnTheFirstInwardStage) {
  for (int method = 0; method <= 2; ++method) {
    TOwner owner;
    TLinearModel model({{0.0}}, {1.0});
    model.upper = 1.0;
    model.bias = 1.0;  // pushes further into the upper limit
    TTxMessages log;
    model.Initialize(&owner.Integrator(), log, false);
    TTxIntegrationObject& in = owner.Integrator();
    in.MarkLimited(1);
    in.Method = static_cast<std::uint8_t>(method);
    in.Initialize(log);
    TTxTime t;
    int code = 0;
    // The derivative of 1 would carry the state to 1.01; the clamp brings it back to 1.0 and
    // leaves the status at 1.
    ASSERT_TRUE(in.IntegrateStep(t, 10000, code));
    EXPECT_EQ(in.GetState(1), 1.0);
    EXPECT_EQ(in.GetLimitStatus(1), 1);
    in.ComputeOutputDerivatives(true);
    EXPECT_EQ(in.OutputDerivative(1), 0.0) << "a blocked derivative reads 0";
    // Gating depends on the sign: at the upper limit a positive derivative is replaced by 0, while
    // a negative one passes unchanged.
    EXPECT_EQ(in.GateDerivative(1, 1.0), 0.0);
    EXPECT_EQ(in.GateDerivative(1, -1.0), -1.0);

    model.bias = -1.0;  // now points inward
    owner.solveTimes.clear();
    ASSERT_TRUE(in.IntegrateStep(t, 10000, code));
    // A constant derivative of -1 gives exactly h of movement with each method, provided no stage
    // is blocked. If RK4 still held its first stage, of weight 1/6, the state would end near
    // 0.9917 instead of 0.99.
    EXPECT_NEAR(in.GetState(1), 1.0 - 0.01, 1e-15) << "method " << method;
    EXPECT_EQ(in.GetLimitStatus(1), 0);
  }
}

// Each row builds its own owner and models, so nothing carries over from one row to the next. The
// divergence cases follow in a table of their own.
TEST(TxIntegratorTest, StepEdgeCases) {
  struct TRow {
    const char* name;
    std::function<void()> check;
  };
  const TRow rows[] = {
      {"A model of no states takes part in both passes and every step",
       [] {
         TOwner owner;
         TLinearModel one({{-1.0}}, {1.0});
         TLinearModel none({}, {});
         TTxMessages log;
         one.Initialize(&owner.Integrator(), log, false);
         none.Initialize(&owner.Integrator(), log, false);
         // The empty range starts right after the state of the first model and ends before it
         // starts, so a loop from first to last runs zero times.
         EXPECT_EQ(none.first_, 2);
         EXPECT_EQ(none.last_, 1);
         EXPECT_EQ(owner.Integrator().ModelCount(), 2);
         RunTo(owner, 2, 10000, 0.01);
         EXPECT_EQ(none.algebraicCalls, 5);  // four stages and the output derivatives
         EXPECT_EQ(none.derivativeCalls, 5);
         EXPECT_EQ(none.stepsCompleted, 1);
       }},
      {"An odd RK4 step: the midpoint rounds to t0 + 2084, the end is t0 + 4167",
       [] {
         TOwner owner;
         TLinearModel model({{-1.0}}, {1.0});
         TTxMessages log;
         model.Initialize(&owner.Integrator(), log, false);
         // The start is not 0, so that a stage time computed without t0 would show. Method is left
         // alone here, so the row relies on the integrator starting out with RK4.
         TTxTime t{1000, 0};
         int code = 0;
         ASSERT_TRUE(owner.Integrator().IntegrateStep(t, 4167, code));
         // Half of 4167 is 2083.5, rounded up to 2084, hence 1000 + 2084 = 3084. The network is
         // solved twice at the midpoint for the second and third stages, once at the end for the
         // fourth, and once more for the finished step.
         EXPECT_EQ(owner.solveTimes, (std::vector<std::int32_t>{3084, 3084, 5167, 5167}));
         EXPECT_EQ(owner.finals, (std::vector<bool>{false, false, false, true}));
         EXPECT_EQ(t.Micros, 5167);
       }},
      {"A network error at the first RK4 stage stops there: X = X0 + h/2 K1, code 2000 + e",
       [] {
         TOwner owner;
         owner.networkError = 2;
         TLinearModel model({{-1.0}}, {1.0});
         TTxMessages log;
         model.Initialize(&owner.Integrator(), log, false);
         TTxTime t;
         int code = 0;
         EXPECT_FALSE(owner.Integrator().IntegrateStep(t, 100000, code));
         EXPECT_EQ(code, 2002);
         // The failed step is not rolled back: the state keeps the half step 1 + 0.05 * (-1) =
         // 0.95. A caller that wants the old state must save it before the step.
         EXPECT_DOUBLE_EQ(owner.Integrator().GetState(1), 1.0 - 0.05);
         EXPECT_EQ(owner.solveTimes.size(), 1u);
         EXPECT_EQ(model.stepsCompleted, 1) << "models still hear of the step";
       }},
      {"A model registered after a step hears of the steps that follow, as the ones before it do",
       [] {
         TOwner owner;
         TLinearModel first({{-1.0}}, {1.0});
         TLinearModel later({{-1.0}}, {1.0});
         TTxMessages log;
         first.Initialize(&owner.Integrator(), log, false);
         TTxTime t;
         int code = 0;
         ASSERT_TRUE(owner.Integrator().IntegrateStep(t, 1000, code));
         // Registered between two steps without initializing the integrator again; the second step
         // must still reach it.
         later.Initialize(&owner.Integrator(), log, false);
         ASSERT_TRUE(owner.Integrator().IntegrateStep(t, 1000, code));
         EXPECT_EQ(first.stepsCompleted, 2);
         EXPECT_EQ(later.stepsCompleted, 1);
       }},
      {"A model error becomes 1000 + n and stops the other models' derivative calls",
       [] {
         TOwner owner;
         TLinearModel bad({{-1.0}}, {1.0});
         TLinearModel after({{-1.0}}, {1.0});
         bad.algebraicError = 7;
         TTxMessages log;
         bad.Initialize(&owner.Integrator(), log, false);
         // The order of registration matters: this model stands behind the failing one, so the
         // update pass has to stop before reaching it.
         after.Initialize(&owner.Integrator(), log, false);
         owner.Integrator().Method = 0;
         TTxTime t;
         int code = 0;
         EXPECT_FALSE(owner.Integrator().IntegrateStep(t, 1000, code));
         EXPECT_EQ(code, 1007);
         EXPECT_EQ(after.algebraicCalls, 0);
         EXPECT_EQ(after.derivativeCalls, 0);
       }},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.name);
    r.check();
  }
  // Divergence: limit 0 never trips on a finite state, 1e8 trips beyond 1.5e8 either way but not
  // at the limit itself, a state that is not a finite number always (an infinite limit too).
  struct TDivergence {
    double limit;
    double state;
    bool diverged;
  };
  for (const TDivergence& d : {TDivergence{0.0, 1.5e8, false}, TDivergence{1e8, 1.5e8, true},
                               TDivergence{1e8, 0.5e8, false}, TDivergence{0.0, std::nan(""), true},
                               TDivergence{1e8, INFINITY, true}, TDivergence{1e8, -1.5e8, true},
                               TDivergence{1e8, 1e8, false}, TDivergence{1e8, -1e8, false},
                               TDivergence{0.0, -INFINITY, true}, TDivergence{0.0, -1e300, false},
                               TDivergence{INFINITY, 1e300, false}, TDivergence{INFINITY, -INFINITY, true},
                               TDivergence{-1.0, -std::nan(""), true}}) {
    TOwner owner;
    // With a zero matrix and no bias a finite state keeps its value through the step, so the check
    // sees the number from the table. For an infinite state the product 0 * inf is not a number,
    // which still counts as diverged.
    TLinearModel model({{0.0}}, {d.state});
    TTxMessages log;
    model.Initialize(&owner.Integrator(), log, false);
    owner.Integrator().DivergenceLimit = d.limit;
    TTxTime t;
    int code = 0;
    EXPECT_EQ(owner.Integrator().IntegrateStep(t, 1000, code), !d.diverged) << d.limit << " " << d.state;
    // Divergence has its own code 1, apart from the 1000 range of model errors and the 2000 range
    // of network errors.
    EXPECT_EQ(code, d.diverged ? 1 : 0);
  }
}

TEST(TxIntegratorTest, SetStatesRefusesAnotherCountAndClearStateRangeZeroesTheRange) {
  TOwner owner;
  TLinearModel model({{-1.0, 0.0}, {0.0, -1.0}}, {1.0, 2.0});
  TTxMessages log;
  model.Initialize(&owner.Integrator(), log, false);
  TKyDVector values = TKyDVector::CreateFilled(2);
  values.Put(1, 3.0);
  values.Put(2, 4.0);
  EXPECT_FALSE(owner.SetStates(3, &values));
  ASSERT_TRUE(owner.SetStates(2, &values));
  EXPECT_EQ(owner.Integrator().GetState(2), 4.0);
  // No derivative pass is asked for here: SetStates itself must have refreshed the output
  // derivatives, giving -1 * 4 = -4 for the new state.
  EXPECT_DOUBLE_EQ(owner.Integrator().OutputDerivative(2), -4.0);
  // The range includes both ends, so 2 to 2 clears one state together with its output derivative
  // and leaves state 1 at 3.0.
  owner.Integrator().ClearStateRange(2, 2, true);
  EXPECT_EQ(owner.Integrator().GetState(1), 3.0);
  EXPECT_EQ(owner.Integrator().GetState(2), 0.0);
  EXPECT_EQ(owner.Integrator().OutputDerivative(2), 0.0);
}

// A one-state model whose derivative is 1 while it is active; it may switch another model out
// of service from its algebraic update or from its derivatives.
class TSwitchingModel : public TTxDynamicModelObject {
 public:
  // Enabled from the start, so that a model counts as active until a test switches it off.
  TSwitchingModel() : TTxDynamicModelObject(nullptr, nullptr) { SetEnabled(true); }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override {
    TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
    integrator->RegisterStates(this, 1, first_, last_);
    return true;
  }
  int UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) override {
    if (offInUpdate != nullptr) offInUpdate->SetEnabled(false);
    return 0;
  }
  // The 1 is written without a look at the model's own enabled state. A 0 in dx therefore comes
  // from the integrator leaving the model out, not from the model.
  int ComputeDerivatives(TKyDVector& dx) override {
    if (offInDerivatives != nullptr) offInDerivatives->SetEnabled(false);
    dx.Put(first_, 1.0);
    return 0;
  }
  TTxGenericObject* offInUpdate = nullptr;
  TTxGenericObject* offInDerivatives = nullptr;
};

// A model switched out of service while the models are evaluated gets no derivative from
// then on, whichever pass switched it and wherever it stands in the list.
TEST(TxIntegratorTest, AModelSwitchedOffDuringAnEvaluationGetsNoDerivative) {
  struct TRow {
    const char* What;
    int Switcher;  // the model that switches the other off (0 or 1)
    bool InUpdate;
  };
  // In the second row the model switched off has already had its algebraic update when the switch
  // comes, so the activity must be looked at again before the derivative pass.
  for (const TRow& row : {TRow{"a later model, in the update", 0, true}, TRow{"an earlier model, in the update", 1, true},
                          TRow{"a later model, in the derivatives", 0, false}}) {
    TOwner owner;
    TSwitchingModel models[2];
    TTxMessages log;
    for (TSwitchingModel& m : models) m.Initialize(&owner.Integrator(), log, false);
    TTxIntegrationObject& in = owner.Integrator();
    in.Initialize(log);
    TKyDVector dx = in.States;
    TSwitchingModel& off = models[1 - row.Switcher];
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    EXPECT_EQ(dx.Get(off.FirstStateIndex()), 1.0) << row.What;
    (row.InUpdate ? models[row.Switcher].offInUpdate : models[row.Switcher].offInDerivatives) = &off;
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    EXPECT_EQ(dx.Get(models[row.Switcher].FirstStateIndex()), 1.0) << row.What;
    // The vector still holds 1 from the first evaluation, so passing over the model is not enough:
    // its entry has to be set to 0.
    EXPECT_EQ(dx.Get(off.FirstStateIndex()), 0.0) << row.What;
  }
}

// The activity found at one evaluation holds for the next only while nothing was switched in
// between (an event taking a model out of service and back between two steps).
TEST(TxIntegratorTest, AModelSwitchedBetweenEvaluationsIsAskedAgain) {
  TOwner owner;
  TSwitchingModel models[2];
  TTxMessages log;
  for (TSwitchingModel& m : models) m.Initialize(&owner.Integrator(), log, false);
  TTxIntegrationObject& in = owner.Integrator();
  in.Initialize(log);
  TKyDVector dx = in.States;
  const int state = models[1].FirstStateIndex();
  // The sequence covers a switch in both directions and, after each, an evaluation with no switch
  // in between, where the activity found before must still give the right answer.
  for (const bool enabled : {true, false, false, true, true}) {
    // SetEnabled is called only on a change, so the repeated entries really are evaluations with
    // nothing switched.
    if (models[1].GetEnabled() != enabled) models[1].SetEnabled(enabled);
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    EXPECT_EQ(dx.Get(state), enabled ? 1.0 : 0.0) << "enabled " << enabled;
    EXPECT_EQ(dx.Get(models[0].FirstStateIndex()), 1.0);
  }
}

// Stands in for a run of models: writes 2 for each active one's state, 0 for the others, and
// keeps the activity it was handed.
class TRecordingBatch : public TTxModelBatch {
 public:
  // Keeps a plain pointer to the first model of the run; the models belong to the caller and must
  // outlive the batch.
  TRecordingBatch(TSwitchingModel* models, int count) : models_(models), count_(count) {}
  // The flags are counted from the start of the batch, not of the integrator's list: active[0]
  // belongs to models_[0]. They are copied, so the test can read them after the call.
  int UpdateAlgebraicStates(TKyDVector&, const TKyBVector&, const std::uint8_t* active) override {
    ++updates;
    seen.assign(active, active + count_);
    return 0;
  }
  int ComputeDerivatives(TKyDVector& dx, const std::uint8_t* active) override {
    // The value 2 differs from the 1 that a model writes for itself, which shows who filled the
    // entry.
    for (int j = 0; j < count_; ++j) dx.Put(models_[j].FirstStateIndex(), active[j] != 0 ? 2.0 : 0.0);
    return 0;
  }
  int updates = 0;
  std::vector<std::uint8_t> seen;

 private:
  TSwitchingModel* models_;
  int count_;
};

// A batch takes the place of its models in both passes, is told which are out of service,
// and leaves the models before and after it (also those registered later) to themselves.
TEST(TxIntegratorTest, ABatchStandsInForItsModelsOnly) {
  TOwner owner;
  TSwitchingModel models[4];
  TTxMessages log;
  TTxIntegrationObject& in = owner.Integrator();
  for (int k = 0; k < 3; ++k) models[k].Initialize(&in, log, false);
  TRecordingBatch batch(&models[1], 2);
  EXPECT_FALSE(in.RegisterBatch(1, 0, &batch)) << "empty";
  // The arguments are a model position counted from 0 and a count: 2 + 2 = 4 goes past the three
  // models registered so far.
  EXPECT_FALSE(in.RegisterBatch(2, 2, &batch)) << "past the models";
  EXPECT_FALSE(in.RegisterBatch(1, 2, nullptr));
  ASSERT_TRUE(in.RegisterBatch(1, 2, &batch));
  // Positions 0 and 1 would share model 1 with the batch already in place.
  EXPECT_FALSE(in.RegisterBatch(0, 2, &batch)) << "overlaps";
  models[3].Initialize(&in, log, false);
  in.Initialize(log);
  TKyDVector dx = in.States;
  in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
  const double expected[] = {1.0, 2.0, 2.0, 1.0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dx.Get(models[k].FirstStateIndex()), expected[k]) << "model " << k;
  // One call for the whole batch in each evaluation, not one for each of its two models.
  EXPECT_EQ(batch.updates, 1);
  models[2].SetEnabled(false);
  in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
  EXPECT_EQ(batch.seen, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(dx.Get(models[2].FirstStateIndex()), 0.0);
  EXPECT_EQ(dx.Get(models[3].FirstStateIndex()), 1.0);
  in.Clear();
  EXPECT_EQ(in.ModelCount(), 0);
}

// An owner that counts its network solutions as changes of the derivatives' inputs.
class TCountingOwner : public TOwner {
 public:
  // The count goes up before the base class runs, so a solution that returns an error has been
  // counted as well.
  int SolveNetwork(bool final) override {
    ++changes;
    return TOwner::SolveNetwork(final);
  }
  // The count is handed out in either case; the return value says whether the integrator may rely
  // on it.
  bool DerivativeInputChanges(std::uint64_t& c) const override {
    c = changes;
    return counts;
  }
  std::uint64_t changes = 0;
  bool counts = true;
};

// A step's first stage takes the derivatives of the last step's output pass only while every
// model evaluates without memory, the owner counts its inputs and nothing changed since (its
// inputs, a state, a state that a limit moved after the pass); the states are then those of
// the step that evaluates again, bit for bit.
TEST(TxIntegratorTest, TheFirstStageTakesTheLastOutputPassOnlyWhenNothingChanged) {
  enum class TDisturb { None, Inputs, State, Held, Limit };
  struct TRow {
    const char* name;
    bool withoutMemory;
    bool ownerCounts;
    TDisturb disturb;
    // Whether the later steps are expected to reuse the derivatives of the previous output pass.
    bool carried;
  };
  const TRow rows[] = {
      {"carried", true, true, TDisturb::None, true},
      {"a model with memory", false, true, TDisturb::None, false},
      {"an owner that keeps no count", true, false, TDisturb::None, false},
      {"the owner's inputs changed", true, true, TDisturb::Inputs, false},
      {"a state written", true, true, TDisturb::State, false},
      {"a state held at its limit", true, true, TDisturb::Held, true},
      {"a limit moving a state the output pass wrote", true, true, TDisturb::Limit, false},
  };
  constexpr int kSteps = 20;
  // The memory flag is passed apart from the row, so that the same disturbance can be run a second
  // time with reuse ruled out, as the reference.
  const auto run = [](const TRow& r, bool withoutMemory, int& calls) {
    TCountingOwner owner;
    owner.counts = r.ownerCounts;
    TLinearModel m({{-1.0, 2.0}, {-2.0, -0.5}}, {1.0, 0.5});
    m.withoutMemory = withoutMemory;
    m.bias = 0.25;
    TTxMessages log;
    TTxIntegrationObject& in = owner.Integrator();
    m.Initialize(&in, log, false);
    if (r.disturb == TDisturb::Held || r.disturb == TDisturb::Limit) {
      in.MarkLimited(m.first_);
      // Below the initial 1.0, so the first state is clamped to 0.6. Its derivative there, -0.6 +
      // 2 * 0.5 + 0.25 = 0.65, points outward, so the state stays held and the limit moves nothing
      // after the pass.
      m.upper = 0.6;
    }
    // The update now writes 100 and more into a state limited to 0.6. The clamp moves it after the
    // output pass, so that pass's derivatives belong to a state that no longer exists.
    if (r.disturb == TDisturb::Limit) m.writtenState = m.first_;
    in.Method = 2;
    in.Initialize(log);
    TTxTime t;
    for (int i = 0; i < kSteps; ++i) {
      int code = 0;
      EXPECT_TRUE(in.IntegrateStep(t, 10000, code)) << code;
      // Only the count changes, not the inputs themselves. The states would agree either way, so
      // the number of calls is what reveals a wrong reuse.
      if (r.disturb == TDisturb::Inputs) ++owner.changes;
      if (r.disturb == TDisturb::State) in.SetState(m.first_ + 1, in.GetState(m.first_ + 1) * 0.999);
    }
    calls = m.derivativeCalls;
    return std::vector<double>{in.GetState(m.first_), in.GetState(m.first_ + 1)};
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.name);
    int calls = 0;
    int evaluated = 0;
    const std::vector<double> got = run(r, r.withoutMemory, calls);
    const std::vector<double> want = run(r, false, evaluated);
    EXPECT_EQ(evaluated, 5 * kSteps);  // four stages and the output pass
    // The first step has no earlier output pass to take from and needs 5 evaluations; the other 19
    // need 4 each, so 5 + 19 * 4 = 81 against 100 without reuse.
    EXPECT_EQ(calls, r.carried ? 4 * kSteps + 1 : 5 * kSteps);
    // Compares the bytes, which is stricter than a tolerance: reuse must not change even the last
    // bit of a state.
    EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0);
  }
}

}  // namespace
}  // namespace ky
