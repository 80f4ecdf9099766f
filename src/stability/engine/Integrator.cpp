/*
 * Advances the states of all registered models by one time step, with Euler's method, a two-stage
 * method or the classical four-stage Runge-Kutta method, chosen by Method. Models first register a
 * range of states, numbered from 1, in vectors shared by all; a stage then evaluates derivatives,
 * updates the states, applies limits and has the owner solve the network, in that order.
 * Evaluation runs the algebraic updates of all models before the first derivative. Activity,
 * sorted state lists and the last output derivatives are cached between passes, and change
 * counters or the registration of a model invalidate them.
 */
#include "stability/engine/Integrator.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "stability/engine/EngineObject.h"

namespace ky {

namespace {

// The added elements are set to 0 and those already there are not touched, so registering a
// further model does not disturb the states of earlier ones.
void SetLength(TKyDVector& v, int n) {
  const int old = v.Count();
  v.SetCount(n);
  for (int i = old + 1; i <= n; ++i) v.Put(i, 0.0);
}

template <class V, class T>
void SetLengthOf(V& v, int n, T zero) {
  const int old = v.Count();
  v.SetCount(n);
  for (int i = old + 1; i <= n; ++i) v.Put(i, zero);
}

void Zero(TKyDVector& v) {
  double* d = v.Data();
  for (int i = 0; i < v.Count(); ++i) d[i] = 0.0;
}

}  // namespace

bool TTxIObject::Initialize(TTxIntegrationObject*, TTxMessages&, bool) {
  Status |= 1;
  return true;
}

void TTxIObject::ZeroDerivativeRange(TKyDVector& dx) const {
  for (int i = FirstStateIndex(); i <= LastStateIndex(); ++i) dx.Put(i, 0.0);
}

// Null flags mean that nothing is flagged, so dx is left alone.
void TTxIObject::ZeroFlaggedDerivativeRange(TKyDVector& dx, const TKyBVector* flags) const {
  if (flags == nullptr) return;
  for (int i = FirstStateIndex(); i <= LastStateIndex(); ++i)
    if (flags->Get(i)) dx.Put(i, 0.0);
}

// Hands the model the next free range: with 5 states present, a count of 3 gives first = 6 and
// last = 8. A count of 0, or a negative one, gives first = 6 and last = 5, an empty range that
// loops from first to last skip. Adding a model changes what the caches describe, so they are all
// dropped here.
void TTxIntegrationObject::RegisterStates(TTxIObject* model, int count, int& first, int& last) {
  if (count < 0) count = 0;
  models_.push_back(model);
  // Once batches exist, their two arrays must stay as long as models_; EvaluateDerivatives
  // compares the lengths to decide whether batches are in use.
  if (!batchAt_.empty()) {
    batchAt_.emplace_back();
    inBatch_.push_back(0);
  }
  activeKnown_ = false;
  modelsWithoutMemory_ = -1;
  stepCompletersKnown_ = false;
  carriedValid_ = false;
  first = stateCount_ + 1;
  stateCount_ += count;
  last = stateCount_;
  // The owner arrays are indexed by the state number itself, so element 0 is unused.
  stateOwners_.resize(static_cast<std::size_t>(stateCount_) + 1, nullptr);
  stateModels_.resize(static_cast<std::size_t>(stateCount_) + 1, 0);
  for (int i = first; i <= last; ++i) {
    stateOwners_[static_cast<std::size_t>(i)] = model;
    stateModels_[static_cast<std::size_t>(i)] = static_cast<int>(models_.size()) - 1;
  }
  for (TKyDVector* v : {&States, &StartStates, &K1, &K2, &K3, &K4}) SetLength(*v, stateCount_);
  SetLengthOf(LimitedFlags, stateCount_, false);
  SetLengthOf(AlgebraicFlags, stateCount_, false);
  SetLengthOf(LimitStatus, stateCount_, std::uint8_t{0});
  if (hasOutputDerivatives_) SetLength(outputDerivatives_, stateCount_);
}

// The flag test keeps a state from entering the list twice. An index below the last entry only
// marks the list as unsorted; the sorting waits for SortFlaggedLists, so models can mark states in
// any order.
void TTxIntegrationObject::MarkLimited(int i) {
  if (i < 1 || i > stateCount_ || LimitedFlags.Get(i)) return;
  LimitedFlags.Put(i, true);
  limitedSorted_ = limitedSorted_ && (limitedStates_.empty() || limitedStates_.back() < i);
  limitedStates_.push_back(i);
}

void TTxIntegrationObject::MarkAlgebraic(int i) {
  if (i < 1 || i > stateCount_ || AlgebraicFlags.Get(i)) return;
  AlgebraicFlags.Put(i, true);
  algebraicSorted_ = algebraicSorted_ && (algebraicStates_.empty() || algebraicStates_.back() < i);
  algebraicStates_.push_back(i);
}

void TTxIntegrationObject::SortFlaggedLists() {
  if (!limitedSorted_) std::sort(limitedStates_.begin(), limitedStates_.end());
  if (!algebraicSorted_) std::sort(algebraicStates_.begin(), algebraicStates_.end());
  limitedSorted_ = algebraicSorted_ = true;
}

// Status 1 holds a state at its upper side and blocks a rise; status 2 holds it at the lower side
// and blocks a fall. The negated comparison also turns a NaN into 0 under status 2.
double TTxIntegrationObject::GateDerivative(int i, double dx) const {
  const std::uint8_t s = LimitStatus.Get(i);
  if (s == 1 && dx > 0.0) return 0.0;
  if (s == 2 && !(dx >= 0.0)) return 0.0;
  return dx;
}

// Clears the derivatives of a range in all stages; the state values and their start-of-step copies
// go only when withValues is set.
void TTxIntegrationObject::ClearStateRange(int first, int last, bool withValues) {
  for (int i = first; i <= last; ++i) {
    K1.Put(i, 0.0);
    K2.Put(i, 0.0);
    K3.Put(i, 0.0);
    K4.Put(i, 0.0);
    if (hasOutputDerivatives_) outputDerivatives_.Put(i, 0.0);
    if (withValues) {
      StartStates.Put(i, 0.0);
      States.Put(i, 0.0);
    }
  }
}

// Models are numbered from 1 here but stored from 0. An index out of range gives null.
TTxIObject* TTxIntegrationObject::ModelByIndex(int i) const {
  if (i < 1 || i > ModelCount()) return nullptr;
  return models_[static_cast<std::size_t>(i - 1)];
}

TTxIObject* TTxIntegrationObject::StateOwner(int i) const {
  if (i < 1 || i > stateCount_) return nullptr;
  return stateOwners_[static_cast<std::size_t>(i)];
}

double TTxIntegrationObject::OutputDerivative(int i) const {
  return hasOutputDerivatives_ ? outputDerivatives_.Get(i) : 0.0;
}

// The entry is stamped with NowTime, which during a step is the time of the current stage and not
// the end of the step.
void TTxIntegrationObject::AddLimitViolation(const TTxIObject* model, const std::string& text, double value,
                                             double low, double high, std::uint8_t kind) {
  limitViolations_.push_back(TTxLimitViolObject{model, value, low, high, kind, text, NowTime});
}

// Groups count neighbouring models, starting at the zero-based index first, to be evaluated by one
// call. A batch is recorded at its first model only: with first = 2 and count = 3, slot 2 holds
// the count and the passes go on at model 5. The bound is written as a subtraction so that first +
// count cannot overflow.
bool TTxIntegrationObject::RegisterBatch(int first, int count, TTxModelBatch* batch) {
  if (batch == nullptr || count < 1 || first < 0 || first > ModelCount() - count) return false;
  batchAt_.resize(models_.size());
  inBatch_.resize(models_.size(), 0);
  // All members are tested before one is marked, so a refused overlap leaves the existing batches
  // as they were.
  for (int k = first; k < first + count; ++k)
    if (inBatch_[static_cast<std::size_t>(k)] != 0) return false;
  for (int k = first; k < first + count; ++k) inBatch_[static_cast<std::size_t>(k)] = 1;
  batchAt_[static_cast<std::size_t>(first)] = TBatch{batch, count};
  return true;
}

void TTxIntegrationObject::RefreshActivity(std::size_t k, int count) {
  for (std::size_t j = k; j < k + static_cast<std::size_t>(count); ++j) active_[j] = models_[j]->IsActive() ? 1 : 0;
}

void TTxIntegrationObject::SaveStartStates() {
  const double* x = States.Data();
  double* x0 = StartStates.Data();
  for (int i = 0; i < stateCount_; ++i) x0[i] = x[i];
}

void TTxIntegrationObject::Clear() {
  for (TKyDVector* v : {&States, &StartStates, &K1, &K2, &K3, &K4, &outputDerivatives_}) v->Clear();
  LimitedFlags.Clear();
  AlgebraicFlags.Clear();
  LimitStatus.Clear();
  limitedStates_.clear();
  algebraicStates_.clear();
  limitedSorted_ = algebraicSorted_ = true;
  hasOutputDerivatives_ = false;
  models_.clear();
  updaters_.clear();
  modelsWithoutMemory_ = -1;
  stepCompleters_.clear();
  stepCompletersKnown_ = false;
  carriedValid_ = false;
  batchAt_.clear();
  inBatch_.clear();
  activeKnown_ = false;
  stateOwners_.clear();
  stateModels_.clear();
  stateCount_ = 0;
}

int TTxIntegrationObject::Initialize(TTxMessages& messages) {
  // The owner's part comes first, so the stage vectors are zeroed at the length they have after
  // it. Only the stages the chosen Method uses are cleared.
  const bool ok = owner_ == nullptr || owner_->InitializeSystem(States, *this, messages);
  Zero(K1);
  if (Method >= 1) Zero(K2);
  if (Method >= 2) {
    Zero(K3);
    Zero(K4);
  }
  return ok ? 1 : 0;
}

// Fills dx for the states x. After an error in the algebraic pass the derivative pass is skipped
// and dx stays 0; after an error in the derivative pass the remaining models get zero ranges.
int TTxIntegrationObject::EvaluateDerivatives(TKyDVector& dx, TKyDVector& x, const TKyBVector& algebraic) {
  Zero(dx);
  int error = 0;
  // Each model's activity is asked once a pass, and kept from one pass to the next while no
  // object was switched in or out of service since; the second pass takes the first's
  // answers likewise.
  const std::uint64_t changes = TTxGenericObject::EnabledChangeCount();
  // The kept answers count only if the last pass ended without error, nothing was switched since,
  // and no model was added.
  const bool known = activeKnown_ && activeChanges_ == changes && active_.size() == models_.size();
  active_.resize(models_.size());
  if (updaters_.size() != models_.size()) {
    updaters_.resize(models_.size());
    // The answer is kept until the number of models changes, so a model must not change its mind
    // about UpdatesAlgebraicStates after the first pass.
    for (std::size_t k = 0; k < models_.size(); ++k) updaters_[k] = models_[k]->UpdatesAlgebraicStates() ? 1 : 0;
  }
  const bool batched = batchAt_.size() == models_.size();
  for (std::size_t k = 0; k < models_.size(); ++k) {
    if (error != 0) break;
    if (batched && batchAt_[k].Count > 0) {
      const TBatch& b = batchAt_[k];
      if (!known || TTxGenericObject::EnabledChangeCount() != changes) RefreshActivity(k, b.Count);
      error = b.Batch->UpdateAlgebraicStates(x, algebraic, active_.data() + k);
      // The loop's own increment adds the last 1: a batch of 3 at k = 2 moves k to 4 here and to 5
      // at the next turn.
      k += static_cast<std::size_t>(b.Count) - 1;
      continue;
    }
    // The count is compared again for each model, so an object switched by an earlier model in
    // this same pass is noticed.
    if (!known || TTxGenericObject::EnabledChangeCount() != changes) active_[k] = models_[k]->IsActive() ? 1 : 0;
    if (active_[k] != 0 && updaters_[k] != 0) error = models_[k]->UpdateAlgebraicStates(x, algebraic);
  }
  // A pass that was cut short or saw a switch has answers that may be stale, so they are not
  // offered to the next one.
  activeKnown_ = error == 0 && TTxGenericObject::EnabledChangeCount() == changes;
  activeChanges_ = changes;
  if (error == 0) {
    for (std::size_t k = 0; k < models_.size(); ++k) {
      TTxIObject* m = models_[k];
      // Once an error is set, a batch is no longer called; its models fall through and have their
      // ranges zeroed one by one.
      if (batched && batchAt_[k].Count > 0 && error == 0) {
        const TBatch& b = batchAt_[k];
        if (TTxGenericObject::EnabledChangeCount() != changes) RefreshActivity(k, b.Count);
        error = b.Batch->ComputeDerivatives(dx, active_.data() + k);
        k += static_cast<std::size_t>(b.Count) - 1;
        continue;
      }
      const bool active = TTxGenericObject::EnabledChangeCount() == changes ? active_[k] != 0 : m->IsActive();
      if (error != 0 || !active)
        m->ZeroDerivativeRange(dx);
      else
        error = m->ComputeDerivatives(dx);
    }
  }
  double* d = dx.Data();
  // The short list describes the integrator's own flags only. Another flag vector has to be
  // scanned in full. Either way an algebraic state ends with derivative 0, so a step cannot
  // integrate it.
  if (&algebraic == &AlgebraicFlags && dx.Count() >= stateCount_) {
    for (const int i : algebraicStates_) d[i - 1] = 0.0;
  } else {
    for (int i = 1; i <= stateCount_; ++i)
      if (algebraic.Get(i)) d[i - 1] = 0.0;
  }
  return error;
}

// Lets the owner of each limited state correct x and report a status. The states are taken in
// ascending order, whatever order they were marked in. The state of an inactive model is skipped
// and keeps its last status.
void TTxIntegrationObject::ApplyLimits(TKyDVector& x) {
  SortFlaggedLists();
  // The activity the latest evaluation found holds while nothing was switched since.
  const bool known = activeKnown_ && active_.size() == models_.size();
  for (const int i : limitedStates_) {
    TTxIObject* owner = stateOwners_[static_cast<std::size_t>(i)];
    if (owner == nullptr) continue;
    const bool active = known && TTxGenericObject::EnabledChangeCount() == activeChanges_
                            ? active_[static_cast<std::size_t>(stateModels_[static_cast<std::size_t>(i)])] != 0
                            : owner->IsActive();
    if (active) LimitStatus.Put(i, owner->ApplyLimit(i, x));
  }
}

// Status 1 removes a positive derivative and status 2 a negative one, so a state held at a limit
// shows no motion further into it but may still leave it.
void TTxIntegrationObject::ZeroBlockedDerivatives(TKyDVector& d) const {
  // Only a limited state is ever given a limit status.
  for (const int i : limitedStates_) {
    const std::uint8_t s = LimitStatus.Get(i);
    const double v = d.Get(i);
    if ((s == 1 && v > 0.0) || (s == 2 && v < 0.0)) d.Put(i, 0.0);
  }
}

// Evaluates the derivatives at the present states for output and, where allowed, keeps them as the
// first stage of the next step. The copy is taken before the limits zero blocked derivatives,
// since the first stage would see the unzeroed values.
void TTxIntegrationObject::ComputeOutputDerivatives(bool applyLimits) {
  if (!hasOutputDerivatives_) {
    outputDerivatives_ = TKyDVector(stateCount_, true);
    SetLength(outputDerivatives_, stateCount_);
    hasOutputDerivatives_ = true;
  }
  const int error = EvaluateDerivatives(outputDerivatives_, States, AlgebraicFlags);
  CarryDerivatives(error);
  if (applyLimits) {
    // The limits that hold the states the pass was made at change neither the states nor
    // their status; any other keeps the next stage from taking the pass.
    SortFlaggedLists();
    const bool carry = carriedValid_;
    if (carry) {
      statusBefore_.resize(limitedStates_.size());
      limitedBefore_.resize(limitedStates_.size());
      for (std::size_t k = 0; k < limitedStates_.size(); ++k) {
        statusBefore_[k] = LimitStatus.Get(limitedStates_[k]);
        limitedBefore_[k] = States.Get(limitedStates_[k]);
      }
    }
    ApplyLimits(States);
    // The values are compared by their bits, so even a change from 0.0 to -0.0 counts as a move by
    // a limit and drops the kept pass.
    if (carry)
      for (std::size_t k = 0; k < limitedStates_.size() && carriedValid_; ++k)
        if (statusBefore_[k] != LimitStatus.Get(limitedStates_[k]) ||
            std::memcmp(&limitedBefore_[k], &States.Data()[limitedStates_[k] - 1], sizeof(double)) != 0)
          carriedValid_ = false;
    ZeroBlockedDerivatives(outputDerivatives_);
  }
  // Taken last, so that it holds the states after the limits, which the next step is checked
  // against.
  if (carriedValid_) carriedStates_.assign(States.Data(), States.Data() + stateCount_);
}

// Drops the output derivatives, the pass kept for the next step and the recorded limit violations
// together; OutputDerivative then answers 0 until a new pass.
void TTxIntegrationObject::ForgetOutputPass() {
  hasOutputDerivatives_ = false;
  outputDerivatives_.Clear();
  carriedValid_ = false;
  limitViolations_.clear();
}

void TTxIntegrationObject::CarryDerivatives(int error) {
  carriedValid_ = false;
  // The value -1 means not asked yet, 1 that all models evaluate without memory, 0 that at least
  // one does not. A single model with memory rules out reuse, because skipping its evaluation
  // could change its later results.
  if (modelsWithoutMemory_ < 0) {
    modelsWithoutMemory_ = 1;
    for (const TTxIObject* m : models_)
      if (!m->EvaluatesWithoutMemory()) modelsWithoutMemory_ = 0;
  }
  // Reuse also needs an owner that can report a count of its input changes, which is stored here
  // for the later comparison; without it a changed input would go unnoticed.
  if (error != 0 || modelsWithoutMemory_ == 0 || LogLimitViolations || owner_ == nullptr ||
      !owner_->DerivativeInputChanges(carriedInputs_) || outputDerivatives_.Count() < stateCount_)
    return;
  const auto n = static_cast<std::size_t>(stateCount_);
  carried_.assign(outputDerivatives_.Data(), outputDerivatives_.Data() + n);
  carriedTime_ = NowTime;
  carriedChanges_ = TTxGenericObject::EnabledChangeCount();
  carriedValid_ = true;
}

// The kept derivatives may stand in for a fresh evaluation only if nothing they depend on has
// moved: the time, the switching count, the owner's input count and the bits of all states. A
// single difference makes the step evaluate again.
bool TTxIntegrationObject::CarriedDerivativesHold() const {
  if (!carriedValid_ || carried_.size() != static_cast<std::size_t>(stateCount_) || K1.Count() < stateCount_ ||
      !(NowTime == carriedTime_) || TTxGenericObject::EnabledChangeCount() != carriedChanges_)
    return false;
  std::uint64_t inputs = 0;
  if (owner_ == nullptr || !owner_->DerivativeInputChanges(inputs) || inputs != carriedInputs_) return false;
  return carriedStates_.size() == carried_.size() &&
         std::memcmp(carriedStates_.data(), States.Data(), carried_.size() * sizeof(double)) == 0;
}

bool TTxIntegrationObject::IsDiverged() const {
  // One pass without a branch a state: the magnitudes of doubles order as their bits do (the
  // sign cleared), and a state that is not a finite number lies above the largest finite one,
  // so the largest magnitude's bits against the limit's answer both questions.
  constexpr double kLargest = std::numeric_limits<double>::max();
  // A limit of 0 or less leaves only infinities and NaN as divergence. The cap at the largest
  // finite value keeps these detectable under an infinite limit too. With a limit of 100, a state
  // of -150 is divergence and one of exactly 100 is not.
  const double limit = DivergenceLimit > 0.0 ? std::min(DivergenceLimit, kLargest) : kLargest;
  std::uint64_t bound = 0;
  std::memcpy(&bound, &limit, sizeof bound);
  constexpr std::uint64_t kMagnitude = ~(std::uint64_t{1} << 63);
  const double* x = States.Data();
  std::uint64_t largest = 0;
  for (int i = 0; i < stateCount_; ++i) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, x + i, sizeof bits);
    bits &= kMagnitude;
    largest = bits > largest ? bits : largest;
  }
  return largest > bound;
}

// Advances by h microseconds. The time is moved on at the start and is not put back on failure.
// The code is 1000 + f for a model error, 2000 + e for a network error and 1 for divergence, so a
// model error of 3 gives 1003.
bool TTxIntegrationObject::IntegrateStep(TTxTime& time, std::int32_t h, int& code) {
  const TTxTime t0 = time;
  NowTime = t0;
  time = TimeAddMicros(t0, h);
  if (owner_ != nullptr) owner_->BeginStep(time);
  code = 0;
  StepMicros = h;
  int f = 0;
  int e = 0;
  const double hs = h / 1e6;
  const int n = stateCount_;
  // These pointers are used through the whole step, so no state may be registered during it:
  // resizing the vectors could leave them dangling.
  double* x = States.Data();
  double* x0 = StartStates.Data();
  double* k1 = K1.Data();
  double* k2 = K2.Data();
  double* k3 = K3.Data();
  double* k4 = K4.Data();
  auto solve = [&](bool final) { return owner_ != nullptr ? owner_->SolveNetwork(final) : 0; };
  // An algebraic state keeps what its model wrote at the latest stage; the update of the
  // others must not put back the value it had at the start of the step. The update runs
  // over every state in one plain loop, and the few algebraic ones are put back after it.
  SortFlaggedLists();
  algebraicSaved_.resize(algebraicStates_.size());
  const bool listed = AlgebraicFlags.Count() >= n;
  const bool* algebraic = AlgebraicFlags.Data();
  auto update = [&](auto&& value) {
    if (!listed) {
      for (int i = 0; i < n; ++i)
        if (!algebraic[i]) x[i] = value(i);
      return;
    }
    for (std::size_t a = 0; a < algebraicStates_.size(); ++a) algebraicSaved_[a] = x[algebraicStates_[a] - 1];
    for (int i = 0; i < n; ++i) x[i] = value(i);
    for (std::size_t a = 0; a < algebraicStates_.size(); ++a) x[algebraicStates_[a] - 1] = algebraicSaved_[a];
  };

  switch (Method) {
    // Euler's method: one evaluation at the start of the step. With x = 1, a derivative of -2 and
    // 0.01 s, the state becomes 0.98. The limits come before the network solution, so the network
    // sees the limited states.
    case 0:
      f = EvaluateDerivatives(K1, States, AlgebraicFlags);
      update([&](int i) { return x[i] + hs * k1[i]; });
      ApplyLimits(States);
      e = solve(true);
      break;
    // A full Euler step predicts the end, and the average of both slopes corrects it from the
    // saved start. For a derivative of -x, x = 1 and 0.1 s: k1 = -1 gives 0.9, k2 = -0.9, and the
    // result is 1 - 0.05 * 1.9 = 0.905.
    case 1:
      SaveStartStates();
      f = EvaluateDerivatives(K1, States, AlgebraicFlags);
      update([&](int i) { return x[i] + hs * k1[i]; });
      ApplyLimits(States);
      e = solve(false);
      if (e == 0 && f == 0) {
        NowTime = TimeAddMicros(t0, h);
        f = EvaluateDerivatives(K2, States, AlgebraicFlags);
        update([&](int i) { return x0[i] + hs / 2.0 * (k1[i] + k2[i]); });
        ApplyLimits(States);
        e = solve(true);
      }
      break;
    // The four-stage method: two evaluations at the midpoint and one at either end, weighted 1, 2,
    // 2, 1. Each stage starts again from the saved x0, not from the previous stage's states. An
    // error leaves the switch, so the output pass at the end is skipped too.
    case 2: {
      SaveStartStates();
      if (CarriedDerivativesHold()) {
        std::memcpy(k1, carried_.data(), carried_.size() * sizeof(double));
      } else {
        f = EvaluateDerivatives(K1, States, AlgebraicFlags);
      }
      // The kept pass serves one step at most; the output pass at the end of the step may make a
      // new one.
      carriedValid_ = false;
      update([&](int i) { return x0[i] + hs / 2.0 * k1[i]; });
      ApplyLimits(States);
      // Time runs in whole microseconds. An odd step splits unevenly: h = 8333 gives g = 4166
      // under the default rounding, and the later h - g = 4167 brings the time exactly to the end
      // of the step.
      const auto g = static_cast<std::int32_t>(std::nearbyint(h / 2.0));
      NowTime = TimeAddMicros(t0, g);
      e = solve(false);
      if (e != 0 || f != 0) break;
      f = EvaluateDerivatives(K2, States, AlgebraicFlags);
      update([&](int i) { return x0[i] + hs / 2.0 * k2[i]; });
      ApplyLimits(States);
      e = solve(false);
      if (e != 0 || f != 0) break;
      f = EvaluateDerivatives(K3, States, AlgebraicFlags);
      update([&](int i) { return x0[i] + hs * k3[i]; });
      ApplyLimits(States);
      NowTime = TimeAddMicros(NowTime, h - g);
      e = solve(false);
      if (e != 0 || f != 0) break;
      f = EvaluateDerivatives(K4, States, AlgebraicFlags);
      update([&](int i) { return x0[i] + hs / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]); });
      ApplyLimits(States);
      e = solve(true);
      // Runs after the final network solution, so the derivatives belong to the finished step and
      // can become K1 of the next.
      ComputeOutputDerivatives(true);
      break;
    }
    default:
      break;
  }

  // The list is built once and reused until a model is registered or all are cleared.
  if (!stepCompletersKnown_) {
    stepCompleters_.clear();
    for (TTxIObject* m : models_)
      if (m->CompletesSteps()) stepCompleters_.push_back(m);
    stepCompletersKnown_ = true;
  }
  // The models and then the owner are told of the end of the step before the errors are examined,
  // so these calls come after a failed step as well.
  for (TTxIObject* m : stepCompleters_) m->StepCompleted(time, States);
  if (owner_ != nullptr) owner_->EndStep(time, hs);

  if (f >= 1) {
    code = 1000 + f;
    return false;
  }
  if (e > 0) {
    code = 2000 + e;
    return false;
  }
  if (IsDiverged()) {
    code = 1;
    return false;
  }
  return true;
}

TTxIntegrationSolutionObject::TTxIntegrationSolutionObject()
    : integrator_(std::make_unique<TTxIntegrationObject>(this)) {}

TTxIntegrationSolutionObject::~TTxIntegrationSolutionObject() { integrator_->Clear(); }

// Refuses a count other than the registered one. A shorter vector sets the leading states only,
// and null values keep the states; in both cases the output derivatives are computed afresh with
// the limits applied.
bool TTxIntegrationSolutionObject::SetStates(int count, const TKyDVector* values) {
  if (count != integrator_->StateCount()) return false;
  if (values != nullptr)
    for (int i = 1; i <= values->Count() && i <= count; ++i) integrator_->States.Put(i, values->Get(i));
  integrator_->ComputeOutputDerivatives(true);
  return true;
}

}  // namespace ky
