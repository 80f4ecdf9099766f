// The exciter base: initialisation order, voltage inputs, saturation, the rectifier
// regulation, the output and block limits, and the factory of the exciter models.
#include <algorithm>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/GenOtherModels.h"

namespace ky {

namespace {

// Carries an exciter through a run: it takes the machine's initial values, lets the derived model
// set up its states, then serves the integrator's calls for algebraic states, derivatives and
// limits and the machine's call for the field voltage. Initialize must come first, because it
// registers the states and sets Efd0, Ifd0 and Vc0, which the models start from. The flag refused_
// is shared by these stages: once it is set they do nothing or give zero derivatives. The rest is
// shared arithmetic for saturation, rectifier and block limits, and a table that turns a model id
// into an object.
std::string Number(double value) { return FormatRealWithDecimals(0, 4, value); }

}  // namespace

// ---- blocks ----

TTxPolyIntegrationObject TxBlock(const std::string& name, const TTxIObject* owner, int order, double n0, double n1,
                                 double n2, double d0, double d1, double d2) {
  bool ok = false;
  TTxPolyIntegrationObject block = TTxPolyIntegrationObject::CreatePoly2(name, owner, order, n0, n1, n2, d0, d1, d2, ok);
  if (ok) return block;
  // Reached when CreatePoly2 rejects the coefficients. A rate feedback with KF = 0.05 and TF = 0
  // would be 0.05 s over 1, so it becomes 0 over 1 with the same order passed on.
  return TTxPolyIntegrationObject::CreatePoly2(name, owner, order, 0, 0, 0, 1, 0, 0, ok);
}

TTxPolyIntegrationObject TxLeadLagBlock(const std::string& name, const TTxIObject* owner, double tc, double tb) {
  // Clearing TC together with TB keeps the function proper. (1 + TC s)/1 would otherwise end in
  // TxBlock's fallback, whose output is 0, and the signal would be lost instead of passing with
  // gain 1.
  return TxBlock(name, owner, 1, 1, tb == 0.0 ? 0.0 : tc, 0, 1, tb, 0);
}

TTxPolyIntegrationObject TxRateFeedbackBlock(const std::string& name, const TTxIObject* owner, double kf,
                                             double tf) {
  return TxBlock(name, owner, 1, 0, kf, 0, 1, tf, 0);
}

TTxPolyIntegrationObject TxPIBlock(const std::string& name, const TTxIObject* owner, double ki, double kp) {
  return TxBlock(name, owner, 1, ki, kp, 0, 0, 1, 0);
}

TTxClassInfo TxExciterInfo(std::int16_t id, const char* name, std::vector<std::string> states) {
  TTxClassInfo info;
  info.ModelID = id;
  info.ModelName = name;
  info.FamilyName = "Gen Exciter";
  info.NumberOfStates = static_cast<int>(states.size());
  // The lambda keeps its own copy of the names, since it is called after the parameter is gone. An
  // index out of range gives an empty name.
  info.StateName = [states](int i) {
    return i >= 0 && i < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(i)] : std::string();
  };
  return info;
}

// ---- the base ----

const TTxClassInfo& TTxGenericExciterModel::Class() {
  static const TTxClassInfo info = TxExciterInfo(2000, "TXGenericExciter", {});
  return info;
}

const TTxClassInfo& TTxIEEETXGenericExciterModel::Class() {
  static const TTxClassInfo info = TxExciterInfo(2009, "IEEETXGenericExciter", {});
  return info;
}

bool TTxGenericExciterModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  // Attaching alone leaves the notes, the refusal and the initial values as they were.
  if (attachOnly) return true;
  RegisterOwnStates();
  refused_ = false;
  note_.clear();
  // SetUpBlock appends to this list, so a second initialisation would otherwise keep the entries
  // of the first.
  blockStates_.clear();
  // These three values must be set before InitializeModel, whose helpers compute from them.
  Efd0 = gen_ != nullptr ? gen_->InitialFieldVoltage() : 0.0;
  Ifd0 = FieldCurrent();
  Vc0 = InitialTerminalVoltageInput();
  const std::string who = ModelName() + " of generator " + KeyText(0, 0) + ": ";
  if (!saturationUsable_)
    messages.push_back(who + "the saturation points give no exponential curve; no saturation is taken");
  if (NumberOfStates() == 0) {
    note_ = ModelName() + " simulates no field voltage; the machine holds its initial field voltage of " +
            Number(Efd0) + " pu";
    messages.push_back(who + note_);
    return true;
  }
  const bool ok = InitializeModel(messages);
  // A refused model has already pushed its own message and answers false, so only the note of a
  // model that does run is added here.
  if (ok && !note_.empty()) messages.push_back(who + note_);
  return ok;
}

double TTxGenericExciterModel::StateValue(int index, bool& valid) const {
  // The place listed for a block holds only part of its output, as the input's direct share is
  // missing. The block's output is therefore answered instead, with valid set to false although
  // the value is usable.
  for (const auto& [k, block] : blockStates_)
    if (k == index) {
      valid = false;
      return block->BlockOutput();
    }
  valid = index >= 0 && index < NumberOfStates() && first_ > 0;
  return valid ? State(index) : 0.0;
}

int TTxGenericExciterModel::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  if (!refused_ && OwnStateCount() > 0 && integrator_ != nullptr) UpdateModel();
  return 0;
}

int TTxGenericExciterModel::ComputeDerivatives(TKyDVector& dx) {
  if (refused_ || integrator_ == nullptr) {
    // Zero derivatives keep a refused model's states where they are.
    ZeroDerivativeRange(dx);
    return 0;
  }
  ModelDerivatives(dx);
  return 0;
}

std::uint8_t TTxGenericExciterModel::ApplyLimit(int index, TKyDVector& x) {
  // The index counts over all states of the integrator, while LimitState expects the model's own
  // 0-based number.
  if (refused_ || index < first_ || index > last_) return 0;
  return LimitState(index - first_, x);
}

double TTxGenericExciterModel::FieldVoltage() {
  double v = UnlimitedFieldVoltage();
  if (HasFieldVoltageLimits()) {
    std::uint8_t status = 0;
    v = ClampWithStatus(status, v, FieldVoltageMin, FieldVoltageMax);
  }
  // The speed is applied after the clamp, so the result can pass the limit: a maximum of 5 at
  // speed 1.02 gives up to 5.1.
  if (MultiplyBySpeed) v *= Speed();
  return v;
}

double TTxGenericExciterModel::TerminalVoltageInput() {
  if (gen_ == nullptr) return 0.0;
  if (const TTxGenericCompensatorModel* c = gen_->Compensator()) return c->CompensatedVoltage(gen_->TerminalVoltagePhasor());
  return gen_->TerminalVoltage();
}

// The qualified call bypasses overrides. A model with its own TerminalVoltageInput still starts
// from the base's input unless it overrides this method too.
double TTxGenericExciterModel::InitialTerminalVoltageInput() { return TTxGenericExciterModel::TerminalVoltageInput(); }

double TTxGenericExciterModel::GainForRegulatorOutput(double efd, double vr) const {
  // Solves the steady balance VR = EFD (KE + SE(EFD)) for KE. With VR = 0 and SE = 0.1 the gain is
  // -0.1, which cancels the saturation.
  return efd > 0.0 ? vr / efd - Saturation(efd) : 0.0;
}

double TTxGenericExciterModel::TerminalVoltage() const { return gen_ != nullptr ? gen_->TerminalVoltage() : 0.0; }

double TTxGenericExciterModel::StabilizerInput() const { return gen_ != nullptr ? gen_->StabilizerSignal() : 0.0; }

double TTxGenericExciterModel::FieldCurrent() const { return gen_ != nullptr ? gen_->FieldCurrent() : 0.0; }

double TTxGenericExciterModel::Speed() const { return 1.0 + (gen_ != nullptr ? gen_->SpeedDeviation() : 0.0); }

// The pieces meet at their borders to the accuracy of the constants: about 0.750 at 0.433 and
// about 0.433 at 0.75. ExciterVoltageForFieldVoltage inverts the same pieces, so the borders and
// constants of both must change together.
double TTxGenericExciterModel::RectifierRegulation(double in) {
  if (in <= 0.0) return 1.0;
  if (in <= 0.433) return 1.0 - 0.577 * in;
  if (in <= 0.75) return std::sqrt(0.75 - in * in);
  if (in < 1.0) return 1.732 * (1.0 - in);
  return 0.0;
}

double TTxGenericExciterModel::ExciterVoltageForFieldVoltage(double ifd, double efd, double kc) {
  if (kc <= 0.0) return efd;
  const double d = kc * ifd;
  const auto ratio = [d](double ve) { return ve != 0.0 ? d / ve : 0.0; };
  // Each piece of the curve is solved for VE and kept only if the resulting ratio lies in that
  // piece's range. For KC IFD = 0.4 and EFD = 2 this first try gives 1.555 with ratio 0.26, too
  // low; the next gives 2.231 with ratio 0.18 and is taken. The square root serves what remains
  // between.
  double ve = d + efd / 1.732;
  if (ratio(ve) >= 0.75) return ve;
  ve = efd + 0.577 * d;
  if (ratio(ve) <= 0.433) return ve;
  return std::sqrt((efd * efd + d * d) / 0.75);
}

double TTxGenericExciterModel::RectifiedVoltage(double ve, double ifd, double kc) {
  return ve == 0.0 ? 0.0 : ve * RectifierRegulation(kc * ifd / ve);
}

double TTxGenericExciterModel::PotentialSourceVoltage(double ki, double kp) const {
  if (gen_ == nullptr) return 0.0;
  const TComplex vt = gen_->TerminalVoltagePhasor();
  const TComplex it = gen_->TerminalCurrentPhasor();
  // Multiplying the current by j turns (Re, Im) into (-Im, Re), hence the crossed parts and the
  // minus sign.
  return ComplexAbs(TComplex{kp * vt.Re - ki * it.Im, kp * vt.Im + ki * it.Re});
}

double TTxGenericExciterModel::ComplexSourceVoltage(const TComplex& kp, const TComplex& ki) const {
  if (gen_ == nullptr) return 0.0;
  return ComplexAbs(
      ComplexAdd(ComplexMul(kp, gen_->TerminalVoltagePhasor()), ComplexMul(ki, gen_->TerminalCurrentPhasor())));
}

void TTxGenericExciterModel::DefaultRegulatorLimits(double ke, double e, double& vrmax, double& vrmin) const {
  // The regulator output that holds the exciter at E: with KE = 1, E = 3 and SE = 0.1 the limits
  // become 3.3 and -3.3. A KE of 0 or below is left out.
  vrmax = ke > 0.0 ? e * (ke + Saturation(e)) : SaturationProduct(e);
  vrmin = -vrmax;
}

void TTxGenericExciterModel::ReplaceZeroLimitsAndGain(double& ke, double e, double& vrmax, double& vrmin,
                                                      bool useVrMin) const {
  // A VRMAX of 0 also replaces the VRMIN given by the caller.
  if (vrmax == 0.0) DefaultRegulatorLimits(ke, e, vrmax, vrmin);
  if (ke == 0.0) ke = GainForRegulatorOutput(Efd0, useVrMin && vrmin > 0.0 ? vrmin : 0.0);
}

bool TTxGenericExciterModel::FitSaturation(double e1, double se1, double e2, double se2) {
  // Cleared first, so that each early return leaves a curve without saturation.
  SaturationA = SaturationB = 0.0;
  if (se1 == 0.0) return true;
  // The negated comparison also catches a ratio that is not a number, before the logarithm.
  if (e1 == e2 || !(se2 / se1 > 0.0)) return false;
  // Through (3, 0.1) and (4, 0.2), B = ln 2 = 0.693 and A = 0.1/8 = 0.0125.
  const double b = std::log(se2 / se1) / (e2 - e1);
  const double a = se1 / std::exp(e1 * b);
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  SaturationA = a;
  SaturationB = b;
  return true;
}

double TTxGenericExciterModel::Saturation(double e) const {
  return SaturationA == 0.0 ? 0.0 : SaturationA * std::exp(e * SaturationB);
}

std::uint8_t TTxGenericExciterModel::ApplyBlockLimit(TTxPolyIntegrationObject& block, TKyDVector& x, double max,
                                                     double min) {
  if (integrator_ == nullptr || integrator_->IgnoreLimits) return 0;
  block.BlockMin = min;
  block.BlockMax = max;
  block.BlockLimited = true;
  const double u = block.BlockInput;
  const int n = block.DenDegree;
  const int last = block.FirstBlockState + n - 1;
  // The output is the direct share of the input plus the last state; a block without dynamics has
  // only the direct share.
  const double y = n <= 0 ? block.Num(0) * u : block.Num(n) * u + x.Get(last);
  double target = 0.0;
  const std::uint8_t status = BlockLimitStatus(u, y, max, min, target);
  if (status == 0) return 0;
  if (n >= 1)
    x.Put(last, target - block.Num(n) * u);
  else
    for (int k = 0; k < block.BlockOrder; ++k) x.Put(block.FirstBlockState + k, 0.0);
  if (integrator_->LogLimitViolations) integrator_->AddLimitViolation(this, block.BlockName, target, min, max, status);
  return status;
}

bool TTxGenericExciterModel::Refuse(TTxMessages& messages, const std::string& what) {
  // This flag stops the later stages and makes GivesFieldVoltage false. The false answer lets a
  // model return the call directly from its InitializeModel.
  refused_ = true;
  note_ = ModelName() + " is not simulated: " + what + "; the machine holds its initial field voltage of " +
          Number(Efd0) + " pu";
  NoteStartFault(ModelName() + " cannot start in equilibrium: " + what);
  messages.push_back(ModelName() + " of generator " + KeyText(0, 0) + ": " + what +
                     "; the machine holds its initial field voltage");
  return false;
}

void TTxGenericExciterModel::NoteInitialValue(const std::string& name, double value, double min, double max) {
  if (!note_.empty()) return;
  // The tolerance grows with the limit, 6e-6 for a limit of 5, so rounding in the backward
  // initialisation raises no note. The model is not refused and runs on.
  const bool above = value > max + 1e-6 * (1.0 + std::fabs(max));
  const bool below = value < min - 1e-6 * (1.0 + std::fabs(min));
  // A value that is not a number fails both comparisons, so it needs the check for finiteness to
  // be noted.
  if (!above && !below && std::isfinite(value)) return;
  note_ = ModelName() + " cannot give the machine's initial field voltage of " + Number(Efd0) + " pu: it needs " +
          name + " = " + Number(value) + ", outside its limits " + Number(min) + " to " + Number(max);
  NoteStartFault(note_);
}

double TTxGenericExciterModel::SetUpBlock(TTxPolyIntegrationObject& block, int k, double input, double output,
                                          bool deriveInput) {
  block.BlockIntegrator = integrator_;
  block.FirstBlockState = first_ + k;
  double u = input;
  block.InitializeBlock(u, integrator_->States, deriveInput, output);
  block.BlockInput = u;
  // Places beyond the denominator's degree have no dynamics. For order 2, degree 1 and K = 3, only
  // the model's state 4 is marked.
  for (int j = std::max(block.DenDegree, 0) + 1; j <= block.BlockOrder; ++j) integrator_->MarkAlgebraic(first_ + k + j - 1);
  // The block's address is kept, so the block must stay in place as long as the model uses the
  // list. The key is the block's last place, or K itself for order 0.
  blockStates_.emplace_back(k + std::max(block.BlockOrder, 1) - 1, &block);
  return u;
}

std::uint8_t TTxGenericExciterModel::ClampState(TKyDVector& x, int k, const std::string& name, double min,
                                                double max) {
  std::uint8_t status = 0;
  const int i = first_ + k;
  x.Put(i, LimitValueWithStatus(status, name, x.Get(i), min, max));
  return status;
}

void TTxGenericExciterModel::MarkAlgebraicWhen(int k, bool algebraic) {
  if (algebraic && integrator_ != nullptr) integrator_->MarkAlgebraic(first_ + k);
}

void TTxGenericExciterModel::MarkLimited(int k) {
  if (integrator_ != nullptr) integrator_->MarkLimited(first_ + k);
}

double TTxGenericExciterModel::ReadSaturation(TTxReader& reader) {
  // The four reads follow the order of the record. A failed fit is only remembered here and
  // reported by Initialize.
  const double e1 = reader.Single("E1");
  const double se1 = reader.Single("SE(E1)");
  const double e2 = reader.Single("E2");
  const double se2 = reader.Single("SE(E2)");
  saturationUsable_ = FitSaturation(e1, se1, e2, se2);
  return e2;
}

// A time constant of 0 gives 0, which the models test to mark a state algebraic and which also
// makes a derivative scaled by it vanish.
double TTxGenericExciterModel::Inverse(float t) { return ReciprocalOrZero(static_cast<double>(t)); }

// ---- the AC rotating exciters' stage ----

double TTxEXACGenericExciterModel::FieldVoltage() {
  // The base's output limits are not applied on this path.
  const double v = RectifiedVoltage(State(0), FieldCurrent(), KC);
  return MultiplyBySpeed ? v * Speed() : v;
}

double TTxEXACGenericExciterModel::ExciterVoltageCeiling(double vfeMax, double ve) const {
  const double d = Saturation(ve) + KE;
  // The saturation is taken at the VE passed in. With VFEMAX = 10, KD IFD = 1, KE = 1 and SE = 0.2
  // the ceiling is 7.5.
  return d > 0.0 ? (vfeMax - KD * FieldCurrent()) / d : 1000000.0;
}

void TTxEXACGenericExciterModel::InitializeExciterStage(bool limitVe) {
  // KC, KD, KE and InverseTR must have their final values by now. VFE0 follows from VE0, so the
  // order of these two lines matters.
  Ve0 = ExciterVoltageForFieldVoltage(Ifd0, Efd0, KC);
  Vfe0 = ExciterFieldDemand(Ve0);
  SetState(0, Ve0);
  SetState(1, Vc0);
  MarkAlgebraicWhen(1, InverseTR == 0.0);
  if (limitVe) MarkLimited(0);
}

// ---- the factory ----

namespace {

const std::vector<TTxExciterEntry>& AllEntries() {
  // Built once, at the first request. If two lists held the same id, the earlier entry would win
  // in MakeExciterModel.
  static const std::vector<TTxExciterEntry> entries = [] {
    std::vector<TTxExciterEntry> all;
    for (auto list : {SimplifiedExciterEntries(), IEEEExciterEntries(), ACExciterEntries(), RotatingExciterEntries(),
                      StaticExciterEntries(), BrushlessExciterEntries(), PIDExciterEntries(), FurtherExciterEntries(),
                      BPAExciterEntries(), BPAFExciterEntries()})
      all.insert(all.end(), list.begin(), list.end());
    return all;
  }();
  return entries;
}

}  // namespace

std::unique_ptr<TTxDynamicGenObject> MakeExciterModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  // The two generic records are answered before the table is searched.
  if (id == 2000) return std::make_unique<TTxGenericExciterModel>(ps, gen);
  if (id == 2009) return std::make_unique<TTxIEEETXGenericExciterModel>(ps, gen);
  for (const TTxExciterEntry& e : AllEntries())
    if (e.Id == id) return e.Make(ps, gen);
  return nullptr;
}

std::vector<std::pair<const char*, const TTxClassInfo*>> TxExciterModelClasses() {
  std::vector<std::pair<const char*, const TTxClassInfo*>> classes;
  // The address of the class's answers is stored, so they must outlive the list, as a static
  // inside Class() does.
  for (const TTxExciterEntry& e : AllEntries()) classes.emplace_back(e.EngineClass, &e.Info());
  return classes;
}

}  // namespace ky
