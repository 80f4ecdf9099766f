// The static var compensator models: records, initialisation to the power flow's
// susceptance, regulators, limits and the susceptance the network follows.
#include "stability/engine/SVCModels.h"

#include <algorithm>
#include <cmath>

#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Integrator.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

// Zero stands for a zero time constant: the Initialize methods test for it and mark the state
// algebraic, since it has no derivative to follow.
double SVCModelsReciprocal(double x) { return x != 0.0 ? 1.0 / x : 0.0; }

std::string CSVGN1State(int i) {
  switch (i) {
    case 0: return "Regulator1";
    case 1: return "Regulator2";
    case 2: return "Thyristor";
    default: return {};
  }
}

// The order must match the offsets from first_ used by the two-stage models: 0 the filter, 1 and 2
// the stages, 3 the susceptance.
std::string CSVGN5State(int i) {
  switch (i) {
    case 0: return "Filter";
    case 1: return "Regulator1";
    case 2: return "Regulator2";
    case 3: return "Thyristor";
    default: return {};
  }
}

std::string CSVGN5Output(int i) { return i == 1 ? "Br" : (i == 2 ? "Bpr" : std::string()); }

// The state counts, 4 and 3, must agree with the highest offset each family uses, since first_ + 3
// or first_ + 2 would otherwise fall outside the model's own states.
TTxClassInfo SVCInfo(std::int16_t id, const char* name, bool twoStage) {
  if (twoStage) return TTxClassInfo{id, name, "Gen SVC", 4, 2, CSVGN5State, CSVGN5Output, {}};
  return TTxClassInfo{id, name, "Gen SVC", 3, 0, CSVGN1State, {}, {}};
}

// (n0 + n1 s)/(d0 + d1 s) with one state place; an improper or empty one is a unity gain.
TTxPolyIntegrationObject FirstOrderBlock(const char* name, const TTxIObject* owner, double n0, double n1, double d0,
                                         double d1) {
  bool ok = false;
  TTxPolyIntegrationObject block = TTxPolyIntegrationObject::CreatePoly2(name, owner, 1, n0, n1, 0, d0, d1, 0, ok);
  if (ok) return block;
  return TTxPolyIntegrationObject::CreatePoly2(name, owner, 1, 1, 0, 0, 1, 0, 0, ok);
}

}  // namespace

// A block that passes its input through but still has the given order, so the states after it keep
// their places.
TTxPolyIntegrationObject TxSVCUnityBlock(const char* name, int order) {
  bool ok = false;
  return TTxPolyIntegrationObject::CreatePoly2(name, nullptr, order, 1, 0, 0, 1, 0, 0, ok);
}

// ---- the base ----

double TTxGenericSVCModel::MBaseRatio() const { return gen_ != nullptr ? gen_->GenToSystemBase() : 1.0; }

// Susceptance is Q / V², with Q on the generator's base and V behind the tap. A Q of 0.441 at a
// voltage of 1.05 gives 0.4. Without a bus or at zero voltage the present B is kept.
double TTxGenericSVCModel::InitialSusceptance() const {
  if (gen_ == nullptr || gen_->Bus == nullptr) return B;
  const double vt = ComplexAbs(gen_->Bus->V0) * gen_->InvTap;
  const double q = gen_->Q0 * gen_->SystemToGenBase();
  return vt != 0.0 ? q / (vt * vt) : B;
}

void TTxGenericSVCModel::UpdateNortonAdmittance() {
  G = 0.0;
  B = InitialSusceptance();
}

// Only the difference is added to the matrix entry, turned to the system base and through the tap.
// From B = 0.2 to a target of 0.3, with a base ratio of 0.5 and tap 1, entry.Im grows by 0.05. The
// flag is set but never cleared here, so a caller can pass one flag through several models.
void TTxGenericSVCModel::CheckAdmittanceChange(bool& changed, TComplex& entry) {
  const double tap = gen_ != nullptr ? gen_->Tap : 1.0;
  const double target = SvcSusceptance();
  const double db = (target - B) * MBaseRatio() / (tap * tap);
  // B is left alone below the threshold, so slow drifts add up against the value the matrix really
  // holds and are applied once they pass 1e-4.
  if (std::fabs(db) <= 1e-4) return;
  changed = true;
  entry.Im += db;
  B = target;
}

// The sign is turned because the current is counted out of the device, while G + jB times the
// voltage is what the shunt draws.
TComplex TTxGenericSVCModel::TerminalCurrent() const {
  if (gen_ == nullptr || gen_->Bus == nullptr) return {};
  return ComplexNeg(ComplexMul(TComplex{G, B}, ComplexScale(gen_->Bus->V, gen_->InvTap)));
}

// A regulated bus of the model's own takes precedence over the one the generator regulates.
double TTxGenericSVCModel::RegulatedVoltage() const {
  if (RegulatedBus != nullptr) return ComplexAbs(RegulatedBus->V);
  return gen_ != nullptr ? gen_->RegulatedVoltage() : 0.0;
}

// Voltage above the reference gives a positive error here. The CSVGN5 family overrides this with
// the opposite sign, so the two must not be mixed when setting VoltageReference.
double TTxGenericSVCModel::SvcVoltageError() const { return RegulatedVoltage() - VoltageReference - SvcAuxiliarySignal(); }

// State places count from 1, so a first_ of 0 means none were given and the state reads as 0. The
// offset k counts from 0.
double TTxGenericSVCModel::SvcState(int k) const { return integrator_ != nullptr && first_ > 0 ? integrator_->GetState(first_ + k) : 0.0; }

void TTxGenericSVCModel::SetSvcState(int k, double value) {
  if (integrator_ != nullptr && first_ > 0) integrator_->SetState(first_ + k, value);
}

// Works the block backwards: from the wanted steady output y it finds the states and the input
// that hold it there, and returns that input. The Initialize methods use it to go from the
// susceptance back to the voltage reference.
double TTxGenericSVCModel::SetUpBlock(TTxPolyIntegrationObject& block, int k, double y) {
  block.BlockOwner = this;
  block.BlockIntegrator = integrator_;
  block.FirstBlockState = first_ + k;
  double u = 0.0;
  block.InitializeBlock(u, integrator_->States, true, y);
  block.BlockInput = u;
  // Places beyond the denominator's degree have no derivative. With order 2, degree 1 and k = 0,
  // only first_ + 1 is marked.
  for (int j = std::max(block.DenDegree, 0) + 1; j <= block.BlockOrder; ++j) integrator_->MarkAlgebraic(first_ + k + j - 1);
  return u;
}

// At a limit L the block's states are set to the steady state of output L for its input.
std::uint8_t TTxGenericSVCModel::NonWindupLimit(TTxPolyIntegrationObject& block, int k, TKyDVector& x, double lo,
                                                double hi) {
  if (integrator_ == nullptr || integrator_->IgnoreLimits) return 0;
  block.BlockMin = lo;
  block.BlockMax = hi;
  const double y = block.BlockOutput();
  const double u = block.BlockInput;
  std::uint8_t status = 0;
  double limit = 0.0;
  // An output within 1e-9 of the limit counts as being on it. It is let go only when the input
  // already pulls it back: at hi = 1.0 with y = 1.0, an input of -0.2 leaves the block free and
  // +0.2 holds it. An output beyond the limit is held whatever the input.
  if (y - hi > -1e-9) {
    if (!(u < 0.0 && y <= hi)) {
      status = 1;
      limit = hi;
    }
  } else if (y - lo < 1e-9) {
    if (!(u > 0.0 && y >= lo)) {
      status = 2;
      limit = lo;
    }
  }
  if (status != 0) {
    // A copy, because InitializeBlock takes its input by reference and BlockInput is not to
    // change.
    double input = u;
    block.InitializeBlock(input, x, false, limit);
    if (integrator_->LogLimitViolations)
      integrator_->AddLimitViolation(this, block.BlockName, limit, lo, hi, status);
  }
  (void)k;
  return status;
}

// ---- CSVGN1, CSVGN3, CSVGN4 ----

const TTxClassInfo& TTxCSVGN1SVC::Class() {
  static const TTxClassInfo info = SVCInfo(1310, "CSVGN1", false);
  return info;
}
const TTxClassInfo& TTxCSVGN3SVC::Class() {
  static const TTxClassInfo info = SVCInfo(1315, "CSVGN3", false);
  return info;
}
const TTxClassInfo& TTxCSVGN4SVC::Class() {
  static const TTxClassInfo info = SVCInfo(1320, "CSVGN4", false);
  return info;
}

bool TTxCSVGN1SVC::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  if (HasRemoteRegulatedBus()) RegulatedBusNumber = reader.I32("the regulated bus number");
  // The order of this list is the order in the stream. InvT5 arrives as a time constant and is
  // inverted once the record is read.
  for (float* f : {&K, &T1, &T2, &T3, &T4, &InvT5, &Rmin, &Vmax, &Vmin, &CBase}) *f = reader.Single("an SVC value");
  if (HasOverride()) Vov = reader.Single("VOV");
  InvT5 = static_cast<float>(SVCModelsReciprocal(InvT5));
  return reader.Ok();
}

// Starts from the power flow's susceptance and works back through the thyristor and regulator to
// the voltage reference, so the model begins at rest. With attachOnly set only the base part runs,
// and states and parameters stay as they are.
bool TTxCSVGN1SVC::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool base = TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  if (attachOnly || integrator == nullptr) return base;
  RegisterOwnStates();
  if (RegulatedBusNumber != 0 && PowerSystem() != nullptr) RegulatedBus = PowerSystem()->BusByNumber(RegulatedBusNumber);
  const double mbase = gen_ != nullptr && gen_->MBase != 0.0F ? gen_->MBase : 1.0;
  // Both values go to the machine's base, so a CBase of 50 on an MBase of 100 becomes 0.5. The
  // members are overwritten, so this step counts on the values as ReadRecord left them.
  CBase = static_cast<float>(CBase / mbase);
  Rmin = static_cast<float>(Rmin / mbase);
  UpdateNortonAdmittance();
  const double b0 = B;
  // The state holds what is taken off CBase. With CBase 0.5 and b0 0.2 it is 0.3, and
  // SvcSusceptance gives back 0.2.
  SetSvcState(2, CBase - b0);
  if (InvT5 == 0.0F) integrator->MarkAlgebraic(first_ + 2);
  bool ok = false;
  Regulator = TTxPolyIntegrationObject::CreateProduct("Regulator", this, 2, K, T1, T2, 0, T3, T4, 0, 0, ok);
  if (!ok) Regulator = TxSVCUnityBlock("Regulator", 2);
  const double u0 = SetUpBlock(Regulator, 0, CBase - b0);
  // The reference is set so that the error, voltage less reference, equals the input u0 the
  // regulator needs at the start.
  VoltageReference = RegulatedVoltage() - u0;
  integrator->MarkLimited(first_ + 1);
  integrator->MarkLimited(first_ + 2);
  return base;
}

// The regulator's input must be renewed before its output is read, because an algebraic thyristor
// state simply copies that output.
int TTxCSVGN1SVC::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  if (integrator_ == nullptr || first_ <= 0) return 0;
  Regulator.BlockInput = SvcVoltageError();
  if (integrator_->IsAlgebraic(first_ + 2)) SetSvcState(2, Regulator.BlockOutput());
  return 0;
}

int TTxCSVGN1SVC::ComputeDerivatives(TKyDVector& dx) {
  if (integrator_ == nullptr || first_ <= 0) return 0;
  Regulator.BlockInput = SvcVoltageError();
  Regulator.WriteDerivatives(dx);
  dx.Put(first_ + 2, (Regulator.BlockOutput() - SvcState(2)) * InvT5);
  return 0;
}

// The index is the place in the whole state vector, not the model's own offset. The regulator is
// limited as a block, through its second state, so both its states are reset together; the
// thyristor state is a plain clamp to Rmin and 1.
std::uint8_t TTxCSVGN1SVC::ApplyLimit(int index, TKyDVector& x) {
  if (index == first_ + 1) return NonWindupLimit(Regulator, 1, x, Vmin, Vmax);
  if (index == first_ + 2) {
    std::uint8_t status = 0;
    x.Put(index, LimitValueWithStatus(status, "Thyristor", x.Get(index), Rmin, 1.0));
    return status;
  }
  return 0;
}

// The index here is the model's own, from 0. Both regulator places show the block's output, since
// its inner states have no meaning by themselves, and only the thyristor is reported as valid.
double TTxCSVGN1SVC::StateValue(int index, bool& valid) const {
  valid = index == 2;
  if (index == 0 || index == 1) return Regulator.BlockOutput();
  return SvcState(index);
}

// Outside the band of Vov either side of zero error, the override passes over the regulator and
// goes straight to an end of the thyristor range: state 1 on high voltage, state Rmin on low. A
// Vov of zero or less turns it off.
double TTxCSVGN1SVC::SvcSusceptance() const {
  if (HasOverride() && Vov > 0.0F) {
    const double err = SvcVoltageError();
    if (err > Vov) return CBase - 1.0;
    if (err < -Vov) return CBase - Rmin;
  }
  return CBase - SvcState(2);
}

// ---- CSVGN5, CSVGN6, BPASVC ----

const TTxClassInfo& TTxCSVGN5SVC::Class() {
  static const TTxClassInfo info = SVCInfo(1325, "CSVGN5", true);
  return info;
}
const TTxClassInfo& TTxCSVGN6SVC::Class() {
  static const TTxClassInfo info = SVCInfo(1330, "CSVGN6", true);
  return info;
}
const TTxClassInfo& TTxBPASVC::Class() {
  static const TTxClassInfo info = SVCInfo(1340, "BPASVC", true);
  return info;
}

// InvTs1 is inverted here although the callers read it, so each of them must have read it before
// calling this.
void TTxCSVGN5SVC::ReadTail(TTxReader& reader) {
  for (float* f : {&Ksvs, &Ksd, &Bmax, &Bpmax, &Bpmin, &Bmin, &InvTs6, &Dv}) *f = reader.Single("an SVC value");
  InvTs1 = static_cast<float>(SVCModelsReciprocal(InvTs1));
  InvTs6 = static_cast<float>(SVCModelsReciprocal(InvTs6));
}

bool TTxCSVGN5SVC::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  RegulatedBusNumber = reader.I32("the regulated bus number");
  for (float* f : {&InvTs1, &Vemax, &Ts2, &Ts3, &Ts4, &Ts5}) *f = reader.Single("an SVC value");
  ReadTail(reader);
  return reader.Ok();
}

// The CSVGN5 record comes first and this model's own values follow. The last three are read and
// dropped, which leaves the reader at the end of the record.
bool TTxCSVGN6SVC::ReadRecord(TTxReader& reader, int version) {
  TTxCSVGN5SVC::ReadRecord(reader, version);
  for (float* f : {&L2min, &L1max, &L1min, &Bsh}) *f = reader.Single("a CSVGN6 value");
  for (int k = 0; k < 3; ++k) reader.Single("a CSVGN6 value kept");
  return reader.Ok();
}

// This record has no regulated bus number, and A1 to A4 take the place of Ts2 and Ts3.
bool TTxBPASVC::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  for (float* f : {&InvTs1, &Vemax, &A1, &A2, &A3, &A4, &Ts4, &Ts5}) *f = reader.Single("a BPASVC value");
  ReadTail(reader);
  return reader.Ok();
}

// With Ksvs at zero, Bpr gives no regulator output for the BPA model, so unity blocks are enough
// to fill the two state places. Otherwise its first stage is (A3 + A1 s) / (A4 + A2 s).
void TTxCSVGN5SVC::MakeStages() {
  if (IsBPA()) {
    if (Ksvs == 0.0F) {
      Stage1 = TxSVCUnityBlock("Regulator Stage 1", 1);
      Stage2 = TxSVCUnityBlock("Regulator Stage 2", 1);
      return;
    }
    Stage1 = FirstOrderBlock("Regulator Stage 1", this, A3, A1, A4, A2);
    Stage2 = FirstOrderBlock("Regulator Stage 2", this, 1, Ts4, 1, Ts5);
    return;
  }
  Stage1 = FirstOrderBlock("Regulator Stage1", this, 1, Ts2, 1, Ts3);
  Stage2 = FirstOrderBlock("Regulator Stage2", this, 1, Ts4, 1, Ts5);
}

// Goes back from the initial susceptance through stage 2, stage 1 and the filter to the reference.
// Each step needs the input found by the one before, so the order cannot change.
bool TTxCSVGN5SVC::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool base = TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  if (attachOnly || integrator == nullptr) return base;
  RegisterOwnStates();
  if (!IsBPA() && RegulatedBusNumber != 0 && PowerSystem() != nullptr)
    RegulatedBus = PowerSystem()->BusByNumber(RegulatedBusNumber);
  // The error thresholds of the switched control.
  const double gain = Gain();
  // Without a Dv the thresholds lie where the regulator's output would reach its limits: Bpmax = 1
  // and a gain of 50 give Vhigh = 0.02. A zero gain takes the first branch too, which avoids the
  // division.
  if (Dv > 0.0F || gain == 0.0) {
    Vhigh = Dv;
    Vlow = -Dv;
  } else {
    Vhigh = Bpmax / gain;
    Vlow = Bpmin / gain;
  }
  UpdateNortonAdmittance();
  const double b0 = B;
  // The state leaves out Bsh, so the stages only have to supply the rest of b0.
  SetSvcState(3, b0 - Bsh);
  if (InvTs6 == 0.0F) integrator->MarkAlgebraic(first_ + 3);
  const double h = gain != 0.0 ? (b0 - Bsh) / gain : 0.0;
  MakeStages();
  const double u2 = SetUpBlock(Stage2, 2, h);
  const double u1 = SetUpBlock(Stage1, 1, u2);
  SetSvcState(0, RegulatedVoltage());
  if (InvTs1 == 0.0F) integrator->MarkAlgebraic(first_);
  // The error here is reference less voltage, so u1 is added, where CSVGN1 subtracts its input.
  VoltageReference = RegulatedVoltage() + u1;
  integrator->MarkLimited(first_ + 3);
  if (LimitsStages()) {
    integrator->MarkLimited(first_ + 1);
    integrator->MarkLimited(first_ + 2);
  }
  return base;
}

double TTxCSVGN5SVC::SvcVoltageError() const { return SvcAuxiliarySignal() + VoltageReference - SvcState(0); }

// Chooses between switched and continuous control by the error without the auxiliary signal. Above
// Vhigh the output grows from Bpmax: with Dv 0.05, Ksd 10 and Bpmax 1, an error of 0.07 gives 1.2.
// Below Vlow it is Bpmin, and in between the stages decide.
double TTxCSVGN5SVC::Bpr() const {
  const double err = VoltageReference - SvcState(0);
  if (err > Vhigh) return (err - Dv) * Ksd + Bpmax;
  if (err < Vlow) return Bpmin;
  if (IsBPA() && Ksvs == 0.0F) return 0.0;
  return Gain() * Stage2.BlockOutput();
}

// Runs along the signal path: filter, error, stage 1, stage 2, then the susceptance. Each line
// reads what the one before has set. The error is clamped to Vemax either way unless limits are
// ignored.
int TTxCSVGN5SVC::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  if (integrator_ == nullptr || first_ <= 0) return 0;
  if (integrator_->IsAlgebraic(first_)) SetSvcState(0, RegulatedVoltage());
  const double err = SvcVoltageError();
  Stage1.BlockInput = integrator_->IgnoreLimits ? err : std::clamp(err, -static_cast<double>(Vemax), static_cast<double>(Vemax));
  Stage2.BlockInput = Stage1.BlockOutput();
  if (integrator_->IsAlgebraic(first_ + 3)) SetSvcState(3, Bpr());
  return 0;
}

// The stage inputs are not set here, unlike in CSVGN1. The derivatives use those left by
// UpdateAlgebraicStates, which therefore has to run first for the same states.
int TTxCSVGN5SVC::ComputeDerivatives(TKyDVector& dx) {
  if (integrator_ == nullptr || first_ <= 0) return 0;
  dx.Put(first_, (RegulatedVoltage() - SvcState(0)) * InvTs1);
  Stage1.WriteDerivatives(dx);
  Stage2.WriteDerivatives(dx);
  dx.Put(first_ + 3, (Bpr() - SvcState(3)) * InvTs6);
  if (IsBPA() && Ksvs == 0.0F) {
    Stage1.BlockInput = 0.0;
    Stage2.BlockInput = 0.0;
  }
  return 0;
}

std::uint8_t TTxCSVGN5SVC::ApplyLimit(int index, TKyDVector& x) {
  if (index == first_ + 3) {
    std::uint8_t status = 0;
    x.Put(index, LimitValueWithStatus(status, "B", x.Get(index), Bmin, Bmax));
    return status;
  }
  // The stages are limited only for models that ask for it, and Initialize marks their states
  // under the same condition. Vemax serves as the upper limit of stage 2.
  if (LimitsStages() && index == first_ + 1) return NonWindupLimit(Stage1, 1, x, L1min, L1max);
  if (LimitsStages() && index == first_ + 2) return NonWindupLimit(Stage2, 2, x, L2min, Vemax);
  return 0;
}

double TTxCSVGN5SVC::StateValue(int index, bool& valid) const {
  valid = index == 0 || index == 3;
  if (index == 1) return Stage1.BlockOutput();
  if (index == 2) return Stage2.BlockOutput();
  return SvcState(index);
}

// Output 1 is the regulator's share alone, output 2 the value after the switched control; inside
// the thresholds the two agree.
double TTxCSVGN5SVC::OtherOutputValue(int index) const {
  if (index == 1) return IsBPA() && Ksvs == 0.0F ? 0.0 : Gain() * Stage2.BlockOutput();
  if (index == 2) return Bpr();
  return 0.0;
}

// The ids must match those in the Class methods. An unknown id gives null, so the caller has to
// test the result, which it then owns.
std::unique_ptr<TTxGenericMachineModel> MakeSVCModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  switch (id) {
    case 1310: return std::make_unique<TTxCSVGN1SVC>(ps, gen);
    case 1315: return std::make_unique<TTxCSVGN3SVC>(ps, gen);
    case 1320: return std::make_unique<TTxCSVGN4SVC>(ps, gen);
    case 1325: return std::make_unique<TTxCSVGN5SVC>(ps, gen);
    case 1330: return std::make_unique<TTxCSVGN6SVC>(ps, gen);
    case 1340: return std::make_unique<TTxBPASVC>(ps, gen);
    default: return nullptr;
  }
}

}  // namespace ky
