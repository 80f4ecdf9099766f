// The one integrator of a transient-stability run. Every continuous state of every model
// lives in one 1-based state vector; each model registers a contiguous range of it, flags
// its algebraic and limit-checked states and is called back for the two derivative passes
// and for its limits. A step advances all states by forward Euler, Euler-trapezoidal
// (Heun) or fourth-order Runge-Kutta, solving the network (through the owner) after every
// state update. Errors are codes, never exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyVector.h"
#include "stability/engine/EngineHelpers.h"

namespace ky {

class TTxIntegrationObject;
using TTxMessages = std::vector<std::string>;

// The root of every engine object.
class TTxIObject {
 public:
  virtual ~TTxIObject() = default;

  std::uint8_t Status = 0;

  virtual bool IsActive() const { return true; }
  virtual void Prepare() {}
  virtual bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly);
  virtual bool InitializeSecondStage(TTxIntegrationObject*, TTxMessages&, bool) { return true; }
  virtual int UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) { return 0; }
  // False for a model that keeps the default UpdateAlgebraicStates (it does nothing): the
  // integrator's passes then skip the call.
  virtual bool UpdatesAlgebraicStates() const { return true; }
  virtual int ComputeDerivatives(TKyDVector&) { return 0; }
  virtual std::uint8_t ApplyLimit(int, TKyDVector&) { return 0; }
  virtual int FirstStateIndex() const { return 0; }
  virtual int LastStateIndex() const { return 0; }
  // After every step, with the step's final states. A model that overrides it answers true
  // in CompletesSteps: the integrator calls it on those models alone.
  virtual void StepCompleted(const TTxTime&, const TKyDVector&) {}
  virtual bool CompletesSteps() const { return false; }
  // The model's two derivative passes write what follows from the states, the network and
  // the time alone (caches of them included), so that a pass made again at the same point
  // changes nothing: the first stage of a step may then take the derivatives the last
  // stage's end found (TTxIntegrationObject::IntegrateStep).
  virtual bool EvaluatesWithoutMemory() const { return false; }
  virtual std::string ObjectText(int, int) const { return {}; }
  virtual std::string KeyText(int, int) const { return {}; }

  // dx[i] := 0 over the object's own range.
  void ZeroDerivativeRange(TKyDVector& dx) const;
  // The same, only where flags[i] is set; nothing without flags.
  void ZeroFlaggedDerivativeRange(TKyDVector& dx, const TKyBVector* flags) const;
};

// One clamping: kind 1 at or above the high limit, 2 at or below the low limit.
struct TTxLimitViolObject {
  const TTxIObject* Model = nullptr;
  double Value = 0.0;
  double LowLimit = 0.0;
  double HighLimit = 0.0;
  std::uint8_t Kind = 0;
  std::string Text;
  TTxTime Time;
};

class TTxIntegrationSolutionObject;

// Models of one kind whose two derivative passes run as one flat loop: the integrator calls
// the batch in place of each of its models, handing it their activity (1 active, 0 not).
// A batch visits its models in their order and answers the first model error, like the
// models would one by one; an inactive model's derivatives it sets to 0.
class TTxModelBatch {
 public:
  virtual ~TTxModelBatch() = default;
  virtual int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic, const std::uint8_t* active) = 0;
  virtual int ComputeDerivatives(TKyDVector& dx, const std::uint8_t* active) = 0;
};

class TTxIntegrationObject {
 public:
  explicit TTxIntegrationObject(TTxIntegrationSolutionObject* owner) : owner_(owner) {}

  // ---- registration and access (global 1-based indices) ----
  void RegisterStates(TTxIObject* model, int count, int& first, int& last);
  int StateCount() const { return stateCount_; }
  double GetState(int i) const { return States.Get(i); }
  void SetState(int i, double value) { States.Put(i, value); }
  TKyDVector& StateVector() { return States; }
  void MarkLimited(int i);
  void MarkAlgebraic(int i);
  bool IsAlgebraic(int i) const { return AlgebraicFlags.Get(i); }
  bool IsLimited(int i) const { return LimitedFlags.Get(i); }
  std::uint8_t GetLimitStatus(int i) const { return LimitStatus.Get(i); }
  // 0 for a derivative that would push a held state further into its limit.
  double GateDerivative(int i, double dx) const;
  void ClearStateRange(int first, int last, bool withValues);
  int ModelCount() const { return static_cast<int>(models_.size()); }
  TTxIObject* ModelByIndex(int i) const;
  TTxIObject* StateOwner(int i) const;
  double OutputDerivative(int i) const;
  bool HasOutputDerivatives() const { return hasOutputDerivatives_; }
  double NowSeconds() const { return TimeToSeconds(NowTime); }
  double StepSeconds() const { return StepMicros / 1e6; }
  void AddLimitViolation(const TTxIObject* model, const std::string& text, double value, double low, double high,
                         std::uint8_t kind);
  const std::vector<TTxLimitViolObject>& LimitViolations() const { return limitViolations_; }
  // The models registered at 0-based places first to first + count - 1 are evaluated through
  // the batch (not owned; it must outlive the run or the next Clear). False, and nothing
  // changes, when the range is empty, outside the models or overlaps another batch.
  bool RegisterBatch(int first, int count, TTxModelBatch* batch);
  void SaveStartStates();
  void Clear();
  // Delay blocks register here at their initialisation (not owned).
  std::vector<void*> DelayBlocks;

  // ---- run time ----
  int Initialize(TTxMessages& messages);
  // One step of h microseconds from time (which then reads the end of the step). False
  // with code 1000 + n (model error), 2000 + n (network error) or 1 (divergence).
  bool IntegrateStep(TTxTime& time, std::int32_t h, int& code);
  void ComputeOutputDerivatives(bool applyLimits);
  // Drops what the output pass left (its derivatives, the derivatives carried to the next step
  // and the limit violations it noted), as before the first pass.
  void ForgetOutputPass();
  // Any state beyond the divergence limit; any state that is not a finite number.
  bool IsDiverged() const;
  int EvaluateDerivatives(TKyDVector& dx, TKyDVector& x, const TKyBVector& algebraic);
  void ApplyLimits(TKyDVector& x);
  void ZeroBlockedDerivatives(TKyDVector& d) const;

  TKyDVector States, StartStates, K1, K2, K3, K4;
  TKyBVector LimitedFlags, AlgebraicFlags;
  TKyByteVector LimitStatus;
  std::uint8_t Method = 2;
  double DivergenceLimit = 0.0;
  TTxTime NowTime;
  std::int32_t StepMicros = 0;
  bool IgnoreLimits = false;
  bool LogLimitViolations = false;
  std::int32_t LastError = 0;

 private:
  TTxIntegrationSolutionObject* owner_;
  int stateCount_ = 0;
  std::vector<TTxIObject*> models_;
  std::vector<std::uint8_t> active_;  // the models' activity at the latest pass
  bool activeKnown_ = false;          // active_ holds for models_ while the switch count is activeChanges_
  std::uint64_t activeChanges_ = 0;
  std::vector<TTxIObject*> stateOwners_;  // index 0 unused
  std::vector<int> stateModels_;          // per state: its owner's place in models_
  // The states flagged limited and algebraic, in ascending order (sorted when next used):
  // the passes over them visit these few, not every state.
  std::vector<int> limitedStates_;
  std::vector<int> algebraicStates_;
  bool limitedSorted_ = true;
  bool algebraicSorted_ = true;
  std::vector<double> algebraicSaved_;  // the algebraic states' values across a stage update
  void SortFlaggedLists();
  struct TBatch {
    TTxModelBatch* Batch = nullptr;
    int Count = 0;
  };
  std::vector<TBatch> batchAt_;  // per model: the batch that starts there (none: Count 0)
  std::vector<std::uint8_t> inBatch_;
  // The activity of the models [k, k + count) asked again.
  void RefreshActivity(std::size_t k, int count);
  TKyDVector outputDerivatives_;
  bool hasOutputDerivatives_ = false;
  std::vector<TTxLimitViolObject> limitViolations_;
  // The derivatives of the output pass at the end of a step, before its limits: the next
  // step's first stage takes them when nothing they follow from changed since (the states
  // bit for bit, the time, the switchings and the owner's inputs), instead of the same pass
  // again. Only while every model evaluates without memory.
  bool CarriedDerivativesHold() const;
  void CarryDerivatives(int error);
  std::vector<double> carried_, carriedStates_;
  std::vector<std::uint8_t> statusBefore_;
  std::vector<double> limitedBefore_;
  bool carriedValid_ = false;
  TTxTime carriedTime_;
  std::uint64_t carriedChanges_ = 0;
  std::uint64_t carriedInputs_ = 0;
  int modelsWithoutMemory_ = -1;  // 1 every model evaluates without memory, 0 not, -1 not asked yet
  // The models that complete steps, in their order, and by model whether it updates
  // algebraic states; both taken again once a model registered.
  std::vector<TTxIObject*> stepCompleters_;
  bool stepCompletersKnown_ = false;
  std::vector<std::uint8_t> updaters_;
};

// The integrator's owner: solves the network and does the work around each step.
class TTxIntegrationSolutionObject {
 public:
  TTxIntegrationSolutionObject();
  virtual ~TTxIntegrationSolutionObject();

  TTxIntegrationObject& Integrator() { return *integrator_; }
  const TTxIntegrationObject& Integrator() const { return *integrator_; }

  virtual bool InitializeSystem(TKyDVector&, TTxIntegrationObject&, TTxMessages&) { return true; }
  virtual int SolveNetwork(bool) { return 0; }
  virtual bool BeginStep(const TTxTime&) { return true; }
  virtual bool EndStep(const TTxTime&, double) { return true; }
  // The count of changes, other than the states', that the derivatives may follow (network
  // solutions, turns, events) into Changes; false when the owner keeps none, and the first
  // stage of a step then always evaluates its derivatives.
  virtual bool DerivativeInputChanges(std::uint64_t&) const { return false; }
  // False when count differs from the state count; else copies the values in and
  // computes the output derivatives.
  virtual bool SetStates(int count, const TKyDVector* values);

 private:
  std::unique_ptr<TTxIntegrationObject> integrator_;
};

}  // namespace ky
