// What the engine's governors share, the governors it reads but does not simulate, and the
// factory and class list of the family.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "foundation/NumberFormat.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

// The message list is its own counter: each call finds the line by its head, reads the count back
// out of it and rewrites the line. Calls with the places 3, 7 and 9 leave "T: generator 3", then
// "T: 2 generators, the first 3", then "T: 3 generators, the first 3". The text is the key, so it
// must hold nothing that differs between generators; later places are counted but not named.
void AddCountedGovernorNotice(TTxMessages& messages, const std::string& text, const std::string& where) {
  const std::string head = text + ": ";
  const std::string one = "generator ";
  const std::string many = " generators, the first ";
  for (std::string& line : messages) {
    // The head includes the ": ", so a text that is merely the beginning of another notice's text
    // does not match that notice.
    if (line.compare(0, head.size(), head) != 0) continue;
    const std::string rest = line.substr(head.size());
    long count = 1;
    std::string first;
    if (rest.compare(0, one.size(), one) == 0) {
      first = rest.substr(one.size());
    } else {
      const std::size_t at = rest.find(many);
      // strtol stops at the first character that is no digit, so "2 generators, the first 3" gives
      // 2. The one-generator form carries no number and keeps the count of 1 set above.
      count = std::strtol(rest.c_str(), nullptr, 10);
      first = at == std::string::npos ? std::string() : rest.substr(at + many.size());
    }
    line = head + std::to_string(count + 1) + many + first;
    return;
  }
  messages.push_back(head + one + where);
}

// ---- TTxGovernorModel ----

double TTxGovernorModel::InitialMechanicalPower() const { return gen_ != nullptr ? gen_->Pm0 : 0.0; }

// The refusal is tested here and in the other final entry points, so the hooks a model overrides
// (TurbinePower, UpdateGovernor, GovernorDerivatives, GovernorLimit) need no test of their own. A
// refused governor follows the generator's present set point, which is how MoveSetpoint can accept
// any power for it.
double TTxGovernorModel::MechanicalPower() const {
  if (!refused_) return TurbinePower();
  return gen_ != nullptr ? gen_->MechanicalSetpoint : 0.0;
}

bool TTxGovernorModel::MoveSetpoint(double pm) {
  // A governor that is not simulated holds its generator at the generator's set point.
  if (refused_) return true;
  const double reference = ReferenceForSetpoint(pm);
  // The base's ReferenceForSetpoint returns NaN, so a model without a reference of its own ends
  // here. Both false returns come before the assignment and leave PowerReference as it was.
  if (!std::isfinite(reference)) return false;
  // A reference that is the same for another power (an isochronous regulator's) moves
  // nothing.
  if (pm != InitialSetpoint && reference == ReferenceForSetpoint(InitialSetpoint)) return false;
  PowerReference = reference;
  return true;
}

// With an initial reference of 0.5 at an initial power of 0.8, a power of 0.4 gives 0.5 * 0.4 /
// 0.8 = 0.25. A start at zero power offers no ratio to scale by: only zero power then has a
// reference, and another power gives NaN, which MoveSetpoint turns into false.
double TTxGovernorModel::ProportionalReference(double pm) const {
  if (InitialSetpoint == 0.0) return pm == 0.0 ? InitialReference : std::nan("");
  return InitialReference * pm / InitialSetpoint;
}

int TTxGovernorModel::UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& unused) {
  return refused_ ? 0 : UpdateGovernor(x, unused);
}

int TTxGovernorModel::ComputeDerivatives(TKyDVector& dx) {
  if (!refused_) return GovernorDerivatives(dx);
  // A refusal can come after StartInitialize has registered the states, so the model's part of dx
  // still has to be filled.
  ZeroDerivativeRange(dx);
  return 0;
}

std::uint8_t TTxGovernorModel::ApplyLimit(int index, TKyDVector& x) {
  return refused_ ? 0 : GovernorLimit(index, x);
}

// Clearing the values and both cursors lets a model be read again from its first value. With 2
// integers and 103 singles, a version 180 record is read as a count, 2 integers, a count and 103
// singles; a version 181 record has no counts. A failed read ends the loops early and leaves the
// vectors short.
bool TTxGovernorModel::ReadValues(TTxReader& reader, int version, int integers, int singles) {
  integers_.clear();
  values_.clear();
  next_ = nextInteger_ = 0;
  const auto count = [&](int expected, const char* what) {
    // An empty part has no count even in the older versions; reading one would consume the start
    // of the next part.
    if (version > 180 || expected == 0) return;
    const std::int32_t n = reader.I32(what);
    // Ok is tested first so that a failed read is not reported a second time as a wrong count.
    if (reader.Ok() && n != expected)
      reader.Fail(ModelName() + " record carries " + std::to_string(n) + " " + what + ", the model reads " +
                  std::to_string(expected));
  };
  count(integers, "integer parameters");
  for (int k = 0; k < integers && reader.Ok(); ++k) integers_.push_back(reader.I32("an integer parameter of a governor"));
  count(singles, "parameters");
  for (int k = 0; k < singles && reader.Ok(); ++k) values_.push_back(reader.Single("a parameter of a governor"));
  return reader.Ok();
}

bool TTxGovernorModel::ReadGovernorRecord(TTxReader& reader, int version, int integers, int singles) {
  TTxGenericGovernorModel::ReadRecord(reader, version);
  return ReadValues(reader, version, integers, singles);
}

// The base is asked only to attach, whatever the caller wants, and the states are registered here.
// StartBlock and the Mark methods count from first_, so a model calls them after this, and returns
// early when this gives false.
bool TTxGovernorModel::StartInitialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, true);
  if (attachOnly) return false;
  RegisterOwnStates();
  return true;
}

// Each call uses up one value, so the calls must follow the order of the record. Two calls among
// the arguments of one function would be unsafe, since C++ leaves their order open.
float TTxGovernorModel::Next() { return next_ < values_.size() ? values_[next_++] : 0.0F; }

std::int32_t TTxGovernorModel::NextInteger() {
  return nextInteger_ < integers_.size() ? integers_[nextInteger_++] : 0;
}

float TTxGovernorModel::Reciprocal(float x) { return x != 0.0F ? static_cast<float>(1.0 / x) : 0.0F; }

// This block is not tied to a model yet; StartBlock gives it its owner, integrator and first
// state.
TTxPolyIntegrationObject TTxGovernorModel::Block(const char* name) {
  bool ok = false;
  return TTxPolyIntegrationObject::CreateFirstOrder(name, nullptr, 1, 1, 0, 1, 0, ok);
}

// Owner, integrator and first state are set before InitializeBlock, which works on the state
// vector. The input goes through the local u so that a solved input comes back and is stored;
// without an integrator the block keeps the input it had.
void TTxGovernorModel::StartBlock(TTxPolyIntegrationObject& block, int k, double y, bool solveInput) {
  block.BlockOwner = this;
  block.BlockIntegrator = integrator_;
  block.FirstBlockState = first_ + k;
  double u = block.BlockInput;
  if (integrator_ != nullptr) block.InitializeBlock(u, integrator_->StateVector(), solveInput, y);
  block.BlockInput = u;
  // A block may reserve more states than its denominator uses. With k = 3, DenDegree 1 and
  // BlockOrder 2, only j = 2 runs and marks state 4; with DenDegree 0 and BlockOrder 1, j = 1
  // marks state k itself.
  for (int j = block.DenDegree + 1; j <= block.BlockOrder; ++j) MarkAlgebraicState(k + j - 1);
}

double TTxGovernorModel::StateOrBlockOutput(int index, int k, const TTxPolyIntegrationObject& block,
                                            bool& valid) const {
  if (index != k) return TTxGenericGovernorModel::StateValue(index, valid);
  valid = false;
  return block.BlockOutput();
}

// The model's state k sits at first_ + k in the whole system. With first_ = 11 and last_ = 14, k =
// 3 marks state 14, while k = 4 is ignored because it would mark a state outside this model.
// Nothing is marked while first_ is 0.
void TTxGovernorModel::MarkAlgebraicState(int k) {
  if (integrator_ != nullptr && first_ > 0 && first_ + k <= last_) integrator_->MarkAlgebraic(first_ + k);
}

void TTxGovernorModel::MarkLimitedState(int k) {
  if (integrator_ != nullptr && first_ > 0 && first_ + k <= last_) integrator_->MarkLimited(first_ + k);
}

bool TTxGovernorModel::IsAlgebraicState(int k) const {
  return integrator_ != nullptr && first_ > 0 && integrator_->IsAlgebraic(first_ + k);
}

// Here index is the place in the whole vector, not the model's own k that the Mark methods take.
// The limits come as low, high, the reverse of LimitBlockOutput's order.
std::uint8_t TTxGovernorModel::ClampState(int index, TKyDVector& x, const char* text, double low, double high) {
  std::uint8_t status = 0;
  x.Put(index, LimitValueWithStatus(status, text, x.Get(index), low, high));
  return status;
}

// Mind the argument order: high comes before low here.
std::uint8_t TTxGovernorModel::LimitBlockOutput(TTxPolyIntegrationObject& block, TKyDVector& x, double high,
                                                double low) {
  if (integrator_ == nullptr || integrator_->IgnoreLimits) return 0;
  block.BlockMin = low;
  block.BlockMax = high;
  block.BlockLimited = true;
  double u = block.BlockInput;
  const double y = block.BlockOutput();
  double target = 0.0;
  // A status of 0 means that the output needs no holding, and the states are left alone. Otherwise
  // target receives the output to hold.
  const std::uint8_t status = BlockLimitStatus(u, y, high, low, target);
  if (status == 0) return 0;
  // The states are rebuilt for the target output with the input given, not solved. Unlike in
  // StartBlock, u is not written back, so BlockInput keeps the value the model set.
  block.InitializeBlock(u, x, false, target);
  if (integrator_->LogLimitViolations) ReportLimitViolation(status, block.BlockName, target, low, high);
  return status;
}

// 0.05 s gives 50000. The result is capped at 2147483647 microseconds, about 2147 s, so 3000 s
// gives the cap.
std::int32_t TTxGovernorModel::DelayMicros(double seconds) {
  const double micros = std::nearbyint(seconds * 1e6);
  // Written as a negated comparison so that NaN also gives no delay.
  if (!(micros > 0.0)) return 0;
  // The range is tested before the cast, because converting a double that does not fit the integer
  // is undefined.
  return micros >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(micros);
}

double TTxGovernorModel::Delayed(TTxDelayBlock& delay) const {
  return integrator_ != nullptr ? delay.DelayedValue(integrator_->NowTime, integrator_->StepMicros)
                                : delay.DelayInput;
}

// Old time points are cleared first so that a second start does not see the history of an earlier
// run. DelayInput is set even without an integrator, because Delayed then answers with it.
void TTxGovernorModel::StartDelay(TTxDelayBlock& delay, double value) {
  delay.ClearTimePoints();
  if (integrator_ != nullptr) delay.InitializeDelay(*integrator_, value);
  delay.DelayInput = value;
}

// The reason reaches both the model's own start fault and the counted notice. It is part of the
// text by which notices are counted, so it should name the parameter or cause but no value
// particular to one generator.
void TTxGovernorModel::Refuse(TTxMessages& messages, const std::string& why) {
  refused_ = true;
  NoteStartFault(ModelName() + " cannot start in equilibrium: governors " + why);
  AddCountedGovernorNotice(messages,
                           ModelName() + " governors " + why + "; their generators keep the initial mechanical power",
                           KeyText(0, 0));
}

// Only an exact zero refuses. A reciprocal from Reciprocal can be tested in place of its
// parameter, since that keeps 0 as 0. After true the caller should leave its start, as the
// division it was about to make has no result.
bool TTxGovernorModel::RefuseForZero(TTxMessages& messages, double value, const char* name, const char* what) {
  if (value != 0.0) return false;
  Refuse(messages, std::string("with ") + name + " = 0 " + what);
  return true;
}

void TTxGovernorModel::NoteStartOutside(TTxMessages& messages, const char* what, double value, double low,
                                        double high) {
  // The limits are read as singles: a value within their precision of a limit is at it.
  constexpr double kAtLimit = 1e-6;
  // With a high limit of 1, a start at 1.0000005 counts as inside and one at 1.00001 as outside.
  if (!(value > high + kAtLimit) && !(value < low - kAtLimit)) return;
  NoteStartFault(ModelName() + " cannot start in equilibrium: its " + what + " starts at " +
                 FormatRealWithDecimalsDot(0, 4, value) + " pu, outside its limits " + FormatRealWithDecimalsDot(0, 4, low) +
                 " to " + FormatRealWithDecimalsDot(0, 4, high));
  // The values appear only in the fault above. In this text they would make almost every line
  // different, and the notices would no longer be counted together.
  AddCountedGovernorNotice(messages,
                           ModelName() + " governors start with the " + what +
                               " outside its limits and leave their steady state at the first step",
                           KeyText(0, 0));
}

double TTxGovernorModel::SecondInitialPower() const { return SecondGenerator != nullptr ? SecondGenerator->Pm0 : 0.0; }

double TTxGovernorModel::SecondMachineBase() const {
  return SecondGenerator != nullptr ? SecondGenerator->MBase : 0.0;
}

// ---- The intercept valve ----

void TTxInterceptValve::Build(double ta, double tb, double tc) {
  // The curve runs over the seconds since the trigger: closing from 1 to 0 by ta, shut until tb,
  // open again at tc. With 0.1, 1 and 2, the opening is 0.5 at 0.05 s, 0 at 0.5 s and 0.5 at 1.5
  // s. emplace replaces an earlier curve, so building again does not add to old points.
  curve_.emplace(0.0, 1.0);
  curve_->AddPoint(ta, 0.0);
  curve_->AddPoint(tb, 0.0);
  curve_->AddPoint(tc, 1.0);
  triggerSeconds_ = -1.0;
}

void TTxInterceptValve::Test(const TTxGenObject* gen, double now, double secondsSinceEvent) {
  // A negative triggerSeconds_ means not fired. Once set, it stays at the time of the first call
  // that met the test, so later calls cannot restart the valve's movement; Reset or Build arms it
  // again. The time now must therefore not be negative.
  if (triggerSeconds_ < 0.0 && gen != nullptr && gen->GovernorTriggerReached(secondsSinceEvent)) triggerSeconds_ = now;
}

double TTxInterceptValve::Opening(double now) const {
  // Triggered at 5.0 s, the valve at 5.3 s is read from the curve at 0.3 s. Before the trigger, or
  // without a curve, it counts as fully open.
  return triggerSeconds_ >= 0.0 && curve_ ? curve_->ValueAt(now - triggerSeconds_) : 1.0;
}

// ---- Read, not simulated ----

namespace {

// The numbers of integers and singles that ReadValues expects, and checks against the counts in
// older records.
struct TKeptLayout {
  int Integers;
  int Singles;
};

// The default serves id 3300, the one instantiated id without a case. Another id instantiated
// without its own case would compile and be read with those 14 singles, so a new id needs a case
// here and in KeptName.
constexpr TKeptLayout KeptLayout(std::int16_t id) {
  switch (id) {
    case 3110: return {0, 49};
    case 3190: return {2, 103};
    case 3610: return {0, 35};
    case 3046: return {0, 20};
    case 3048: return {1, 49};
    case 3061: return {0, 30};
    default: return {0, 14};
  }
}

constexpr const char* KeptName(std::int16_t id) {
  switch (id) {
    case 3110: return "TGOV5";
    case 3190: return "SHAF25";
    case 3610: return "WNDTGE";
    case 3046: return "HYST1";
    case 3048: return "WEHGOV";
    case 3061: return "IEEEG3_GE";
    default: return "W2301";
  }
}

}  // namespace

TTxClassInfo TxGovernorClassInfo(std::int16_t id, const char* name, std::vector<std::string> states,
                                 std::vector<std::string> outputs) {
  TTxClassInfo info;
  info.ModelID = id;
  info.ModelName = name;
  info.FamilyName = "Gen Governor";
  info.NumberOfStates = static_cast<int>(states.size());
  info.NumberOfOtherOutputs = static_cast<int>(outputs.size());
  // The names are captured by value: the parameters are gone when the info is used, and references
  // to them would dangle.
  info.StateName = [states](int i) {
    return i >= 0 && i < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(i)] : std::string();
  };
  // Outputs count from 1 while states count from 0: output 1 is outputs[0], and output 0 gives an
  // empty name, as does an index past the end.
  info.OtherOutputName = [outputs](int i) {
    return i >= 1 && i <= static_cast<int>(outputs.size()) ? outputs[static_cast<std::size_t>(i - 1)] : std::string();
  };
  return info;
}

template <std::int16_t Id>
const TTxClassInfo& TTxKeptGovernor<Id>::Class() {
  // Built once for each Id, on the first call, and kept to the end of the program, so
  // TxGovernorModelClasses can hold its address.
  static const TTxClassInfo info =
      TxGovernorClassInfo(Id, KeptName(Id), {}, {});
  return info;
}

template <std::int16_t Id>
bool TTxKeptGovernor<Id>::ReadRecord(TTxReader& reader, int version) {
  return ReadGovernorRecord(reader, version, KeptLayout(Id).Integers, KeptLayout(Id).Singles);
}

// This start does not go through StartInitialize, so no states are registered, nor through Refuse,
// so no start fault is noted: not being simulated is only reported in the counted line.
template <std::int16_t Id>
bool TTxKeptGovernor<Id>::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, true);
  if (attachOnly) return true;
  // From here on MechanicalPower returns the generator's set point, and the update, derivative and
  // limit calls no longer reach the model hooks.
  refused_ = true;
  AddCountedGovernorNotice(messages,
                           ModelName() + " governors are not simulated; their generators keep the initial mechanical power",
                           KeyText(0, 0));
  return true;
}

// The members are defined in this source file, so other files can link only to the ids
// instantiated here. A further id needs a line here besides its alias, its factory case and its
// entry in the class list.
template class TTxKeptGovernor<3110>;
template class TTxKeptGovernor<3190>;
template class TTxKeptGovernor<3300>;
template class TTxKeptGovernor<3610>;
template class TTxKeptGovernor<3046>;
template class TTxKeptGovernor<3048>;
template class TTxKeptGovernor<3061>;

// ---- Factory ----

std::unique_ptr<TTxDynamicGenObject> MakeGovernorModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  switch (id) {
    case 3002: return std::make_unique<TTxCRCMGVGovernor>(ps, gen);
    case 3004: return std::make_unique<TTxDEGOVGovernor>(ps, gen);
    case 3005: return std::make_unique<TTxDEGOV1Governor>(ps, gen);
    case 3010: return std::make_unique<TTxGASTGovernor>(ps, gen);
    case 3012: return std::make_unique<TTxGAST2AGovernor>(ps, gen);
    case 3014: return std::make_unique<TTxGASTWDGovernor>(ps, gen);
    case 3020: return std::make_unique<TTxGGOV1Governor>(ps, gen);
    case 3022: return std::make_unique<TTxGGOV2Governor>(ps, gen);
    case 3024: return std::make_unique<TTxGGOV3Governor>(ps, gen);
    case 3050: return std::make_unique<TTxIEEEG1Governor>(ps, gen);
    case 3070: return std::make_unique<TTxIEESGOGovernor>(ps, gen);
    case 3080: return std::make_unique<TTxTGov1Governor>(ps, gen);
    case 3090: return std::make_unique<TTxTGov2Governor>(ps, gen);
    case 3100: return std::make_unique<TTxTGov3Governor>(ps, gen);
    // For the models that are only read, the case label must agree with the Id behind the alias,
    // since that Id, not the label, selects the record layout and the name.
    case 3110: return std::make_unique<TTxTGov5Governor>(ps, gen);
    case 3190: return std::make_unique<TTxShaf25Governor>(ps, gen);
    case 3200: return std::make_unique<TTxWESGovGovernor>(ps, gen);
    case 3300: return std::make_unique<TTxW2301Governor>(ps, gen);
    case 3610: return std::make_unique<TTxWndtgeGovernor>(ps, gen);
    case 3620: return std::make_unique<TTxWndtrbGovernor>(ps, gen);
    case 3700: return std::make_unique<TTxWSIEG1Governor>(ps, gen);
    case 3800: return std::make_unique<TTxURGS3TGovernor>(ps, gen);
    case 3801: return std::make_unique<TTxGASTGEGovernor>(ps, gen);
    case 3030: return std::make_unique<TTxGPWSCCGovernor>(ps, gen);
    case 3032: return std::make_unique<TTxG2WSCCGovernor>(ps, gen);
    case 3040: return std::make_unique<TTxHYGOVGovernor>(ps, gen);
    case 3041: return std::make_unique<TTxHYGOV2Governor>(ps, gen);
    case 3042: return std::make_unique<TTxHYG3Governor>(ps, gen);
    case 3044: return std::make_unique<TTxHYGOV4Governor>(ps, gen);
    case 3046: return std::make_unique<TTxHYST1Governor>(ps, gen);
    case 3047: return std::make_unique<TTxPIDGOVGovernor>(ps, gen);
    case 3048: return std::make_unique<TTxWEHGOVGovernor>(ps, gen);
    case 3049: return std::make_unique<TTxWPIDHYGovernor>(ps, gen);
    case 3055: return std::make_unique<TTxIEEEG2Governor>(ps, gen);
    case 3060: return std::make_unique<TTxIEEEG3Governor>(ps, gen);
    case 3061: return std::make_unique<TTxIEEEG3_GE_Governor>(ps, gen);
    case 3805: return std::make_unique<TTxWSHYDDGovernor>(ps, gen);
    case 3810: return std::make_unique<TTxWSHYGPGovernor>(ps, gen);
    case 3900: return std::make_unique<TTxBPAGGGovernor>(ps, gen);
    case 3910: return std::make_unique<TTxBPAGHGovernor>(ps, gen);
    case 3930: return std::make_unique<TTxBPAGWTWGovernor>(ps, gen);
    case 3932: return std::make_unique<TTxBPAGSTAGovernor>(ps, gen);
    case 3934: return std::make_unique<TTxBPAGSTBGovernor>(ps, gen);
    case 3936: return std::make_unique<TTxBPAGSTCGovernor>(ps, gen);
    case 3940: return std::make_unique<TTxBPAGLTBGovernor>(ps, gen);
    case 3942: return std::make_unique<TTxBPAGJGATBGovernor>(ps, gen);
    case 3944: return std::make_unique<TTxBPAGKGATBGovernor>(ps, gen);
    case 3946: return std::make_unique<TTxBPAGIGATBGovernor>(ps, gen);
    default: return nullptr;
  }
}

// The names are written out because they do not always match the C++ class: TTxBPAGGGovernor is
// listed as "TTxBPA_GG_Governor". The list is separate from the factory, so a type added to
// MakeGovernorModel needs an entry here too. It is built on the first call, which also builds the
// class infos it points to.
const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxGovernorModelClasses() {
  static const std::vector<std::pair<const char*, const TTxClassInfo*>> classes = {
      {"TTxTGov1Governor", &TTxTGov1Governor::Class()},   {"TTxTGov2Governor", &TTxTGov2Governor::Class()},
      {"TTxTGov3Governor", &TTxTGov3Governor::Class()},   {"TTxIEEEG1Governor", &TTxIEEEG1Governor::Class()},
      {"TTxWSIEG1Governor", &TTxWSIEG1Governor::Class()}, {"TTxIEESGOGovernor", &TTxIEESGOGovernor::Class()},
      {"TTxCRCMGVGovernor", &TTxCRCMGVGovernor::Class()}, {"TTxDEGOVGovernor", &TTxDEGOVGovernor::Class()},
      {"TTxDEGOV1Governor", &TTxDEGOV1Governor::Class()}, {"TTxWESGovGovernor", &TTxWESGovGovernor::Class()},
      {"TTxTGov5Governor", &TTxTGov5Governor::Class()},   {"TTxShaf25Governor", &TTxShaf25Governor::Class()},
      {"TTxW2301Governor", &TTxW2301Governor::Class()},
      {"TTxGASTGovernor", &TTxGASTGovernor::Class()},
      {"TTxGAST2AGovernor", &TTxGAST2AGovernor::Class()},
      {"TTxGASTWDGovernor", &TTxGASTWDGovernor::Class()},
      {"TTxGGOV1Governor", &TTxGGOV1Governor::Class()},
      {"TTxGGOV2Governor", &TTxGGOV2Governor::Class()},
      {"TTxGGOV3Governor", &TTxGGOV3Governor::Class()},
      {"TTxURGS3TGovernor", &TTxURGS3TGovernor::Class()},
      {"TTxGASTGEGovernor", &TTxGASTGEGovernor::Class()},
      {"TTxWndtrbGovernor", &TTxWndtrbGovernor::Class()},
      {"TTxWndtgeGovernor", &TTxWndtgeGovernor::Class()},
      {"TTxHYGOVGovernor", &TTxHYGOVGovernor::Class()},
      {"TTxHYGOV2Governor", &TTxHYGOV2Governor::Class()},
      {"TTxHYG3Governor", &TTxHYG3Governor::Class()},
      {"TTxHYGOV4Governor", &TTxHYGOV4Governor::Class()},
      {"TTxHYST1Governor", &TTxHYST1Governor::Class()},
      {"TTxPIDGOVGovernor", &TTxPIDGOVGovernor::Class()},
      {"TTxWPIDHYGovernor", &TTxWPIDHYGovernor::Class()},
      {"TTxWEHGOVGovernor", &TTxWEHGOVGovernor::Class()},
      {"TTxIEEEG2Governor", &TTxIEEEG2Governor::Class()},
      {"TTxIEEEG3Governor", &TTxIEEEG3Governor::Class()},
      {"TTxIEEEG3_GE_Governor", &TTxIEEEG3_GE_Governor::Class()},
      {"TTxWSHYDDGovernor", &TTxWSHYDDGovernor::Class()},
      {"TTxG2WSCCGovernor", &TTxG2WSCCGovernor::Class()},
      {"TTxWSHYGPGovernor", &TTxWSHYGPGovernor::Class()},
      {"TTxGPWSCCGovernor", &TTxGPWSCCGovernor::Class()},
      {"TTxBPA_GG_Governor", &TTxBPAGGGovernor::Class()},
      {"TTxBPA_GH_Governor", &TTxBPAGHGovernor::Class()},
      {"TTxBPA_GWTW_Governor", &TTxBPAGWTWGovernor::Class()},
      {"TTxBPA_GSTA_Governor", &TTxBPAGSTAGovernor::Class()},
      {"TTxBPA_GSTB_Governor", &TTxBPAGSTBGovernor::Class()},
      {"TTxBPA_GSTC_Governor", &TTxBPAGSTCGovernor::Class()},
      {"TTxBPA_GLTB_Governor", &TTxBPAGLTBGovernor::Class()},
      {"TTxBPA_GJGATB_Governor", &TTxBPAGJGATBGovernor::Class()},
      {"TTxBPA_GKGATB_Governor", &TTxBPAGKGATBGovernor::Class()},
      {"TTxBPA_GIGATB_Governor", &TTxBPAGIGATBGovernor::Class()}};
  return classes;
}

}  // namespace ky
