/*
 * Gives a generator an induction machine to carry: a factory picks the class by model id, the
 * class reads its record in that record's own order, and the shared base turns the stator
 * impedance into the Norton admittance G + jB. From then on the base computes the terminal current
 * from that admittance, the internal voltage states and the tap-scaled bus voltage, and the
 * derivative pass uses the stored current for the air-gap torque. The saturation fit runs while
 * the parameters are read, and the admittance is formed after that because it needs the values
 * just read.
 */
#include "stability/engine/InductionMachines.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "stability/engine/EngineHelpers.h"

namespace ky {

namespace {

// The order of the names is the order of the state offsets 0 to 4 that the base uses with first_,
// so a name cannot move without its state. A model without states gets an empty list.
TTxClassInfo InductionClassInfo(std::int16_t id, const char* name, bool withStates) {
  return TxMachineClassInfo(id, name, "Gen Induction Machine",
                            withStates ? std::vector<std::string>{"Speed wr", "Epr", "Epi", "Eppr", "Eppi"}
                                       : std::vector<std::string>{});
}

// Reads the values of a record in order; null targets are kept unused.
void InductionRead(TTxReader& reader, std::initializer_list<float*> targets) {
  // A null target still consumes one value. Leaving it out of a list would shift every later value
  // of the record into the wrong field.
  for (float* target : targets) {
    const float value = reader.Single("an induction machine value");
    if (target != nullptr) *target = value;
  }
}

}  // namespace

// ---- the base ----

const TTxClassInfo& TTxGenericInductionMachineModel::Class() {
  static const TTxClassInfo info = InductionClassInfo(1000, "TXGenericInductionMachine", true);
  return info;
}

// The order matters: the common generator part comes first in the record, then the model's own
// values, and the admittance last, since it is computed from the resistance and reactance just
// read. A failed read shows only in the returned reader.Ok().
bool TTxGenericInductionMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  ReadParameters(reader);
  UpdateNortonAdmittance();
  return reader.Ok();
}

// Dividing the two conditions E S = B (E - A)^2 removes B and leaves a quadratic in A. With E1 =
// 1, S1 = 0.12, E2 = 1.2, S2 = 0.4: h = 4, the coefficients are 3, -5.6 and 2.56, the discriminant
// is 0.64, so A = (5.6 - 0.8) / 6 = 0.8 and B = 0.12 / 0.04 = 3. The other root, 1.067, lies
// between the two points, where the curve would touch zero.
void TTxGenericInductionMachineModel::FitSaturation(double e1, double s1, double e2, double s2) {
  if (s1 > 0.0 && e1 != 0.0) {
    const double h = e2 * s2 / (e1 * s1);
    const double c2 = h - 1.0;
    const double c1 = 2.0 * e2 - 2.0 * h * e1;
    const double c0 = h * e1 * e1 - e2 * e2;
    const double disc = c1 * c1 - 4.0 * c2 * c0;
    double a = 0.0;
    // Equal products E S at both points make h = 1 and the quadratic term vanish; the linear
    // equation then puts A midway between E1 and E2.
    if (c2 == 0.0) a = c1 != 0.0 ? -c0 / c1 : 0.0;
    else if (disc > 0.0) a = (-c1 - std::sqrt(disc)) / (2.0 * c2);
    else a = -c1 / (2.0 * c2);
    SatA = static_cast<float>(a);
    SatB = e1 != a ? static_cast<float>(s1 * e1 / ((e1 - a) * (e1 - a))) : 0.0F;
  } else {
    // With no saturation at the first point the curve starts there: A = E1, and B comes from the
    // second point alone. E1 = 1, E2 = 1.2, S2 = 0.1 give B = 0.12 / 0.04 = 3.
    SatA = static_cast<float>(e1);
    SatB = e2 != e1 ? static_cast<float>(e2 * s2 / ((e2 - e1) * (e2 - e1))) : 0.0F;
  }
}

// G + jB is 1 / z, with z the stator resistance and the chosen reactance in series with the
// generator's RT and XT. For z = 0.03 + j0.04, m = 0.0025, so G = 12 and B = -16. A zero impedance
// leaves G and B as they were.
void TTxGenericInductionMachineModel::UpdateNortonAdmittance() {
  const double rt = gen_ != nullptr ? gen_->RT : 0.0;
  const double xt = gen_ != nullptr ? gen_->XT : 0.0;
  const TComplex z{Rs + rt, (UseXa != 0 ? Xa : Xb) + xt};
  const double m = ComplexAbsSqr(z);
  if (m != 0.0) {
    G = z.Re / m;
    B = -z.Im / m;
  }
}

// The bus voltage is brought to the machine's side by dividing by the tap, and the current is the
// admittance times the difference from the voltage in states 3 and 4. Id and Iq stay stored for
// the torque in ComputeDerivatives, so this must run after a voltage change and before that pass.
void TTxGenericInductionMachineModel::UpdateCurrentFromVoltage(const TComplex& v) {
  const double tap = gen_ != nullptr ? gen_->Tap : 1.0;
  const TComplex epp{State(3), State(4)};
  const TComplex i = ComplexMul(TComplex{G, B}, ComplexSub(epp, ComplexScale(v, 1.0 / tap)));
  Id = i.Re;
  Iq = i.Im;
}

// The two internal voltages and the stored current must turn together: the torque is built from
// their products, and turning one alone would change it. The speed, state 0, has no angle and is
// left out.
void TTxGenericInductionMachineModel::ShiftAngle(const TComplex& rotation, double) {
  const TComplex ep = ComplexMul(rotation, TComplex{State(1), State(2)});
  const TComplex epp = ComplexMul(rotation, TComplex{State(3), State(4)});
  SetState(1, ep.Re);
  SetState(2, ep.Im);
  SetState(3, epp.Re);
  SetState(4, epp.Im);
  const TComplex i = ComplexMul(rotation, TComplex{Id, Iq});
  Id = i.Re;
  Iq = i.Im;
}

int TTxGenericInductionMachineModel::UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) {
  // Without a registered range of five states, first_ + 3 and first_ + 4 would address nothing of
  // this model.
  if (first_ <= 0 || first_ + 4 > last_) return 0;
  // A state 3 or 4 flagged algebraic has no dynamics of its own and follows state 1 or 2. The
  // values are read from x, the vector of the current stage.
  if (algebraic.Get(first_ + 3)) x.Put(first_ + 3, x.Get(first_ + 1));
  if (algebraic.Get(first_ + 4)) x.Put(first_ + 4, x.Get(first_ + 2));
  return 0;
}

int TTxGenericInductionMachineModel::ComputeDerivatives(TKyDVector& dx) {
  // The air-gap torque of the internal voltage and the terminal current.
  const double te = State(3) * Id + State(4) * Iq;
  PutDerivative(dx, 0, (te - Tm) * InvTwoH);
  // The four voltage states are held constant; only the speed can move.
  for (int k = 1; k <= 4; ++k) PutDerivative(dx, k, 0.0);
  return 0;
}

// ---- the models ----

#define KY_TX_INDUCTION_INFO(Name, Id, Text) \
  const TTxClassInfo& Name::Class() {         \
    static const TTxClassInfo info = InductionClassInfo(Id, Text, true); \
    return info;                              \
  }

KY_TX_INDUCTION_INFO(TTxCIMTR1Model, 1045, "CIMTR1")
KY_TX_INDUCTION_INFO(TTxCIMTR2Model, 1046, "CIMTR2")
KY_TX_INDUCTION_INFO(TTxCIMTR3Model, 1047, "CIMTR3")
KY_TX_INDUCTION_INFO(TTxCIMTR4Model, 1048, "CIMTR4")
KY_TX_INDUCTION_INFO(TTxMotor1Model, 1050, "Motor1")
KY_TX_INDUCTION_INFO(TTxGenWRIModel, 1091, "GEWRI")

#undef KY_TX_INDUCTION_INFO

// CIMTR1's record stores E2 before S(E1), as the case writes it.
void TTxCIMTR1Model::ReadParameters(TTxReader& reader) {
  // The integer precedes the floats and has to be consumed to reach the first of them.
  reader.I32("the machine's reserved integer");
  float e1 = 0, s1 = 0, e2 = 0, s2 = 0;
  InductionRead(reader, {&T1, &T2, &H, &X, &Xa, &Xb, &XL, &e1, &e2, &s1, &s2, nullptr, &Rs});
  FitSaturation(e1, s1, e2, s2);
  // A zero H gives a factor of 0, which freezes the speed instead of dividing by zero; H = 4 gives
  // 0.125.
  InvTwoH = H != 0.0F ? 1.0 / (2.0 * H) : 0.0;
}

void TTxCIMTR2Model::ReadParameters(TTxReader& reader) {
  float e1 = 0, s1 = 0, e2 = 0, s2 = 0;
  InductionRead(reader, {&T1, &T2, &H, &X, &Xa, &Xb, &XL, &e1, &s1, &e2, &s2, nullptr});
  FitSaturation(e1, s1, e2, s2);
}

void TTxCIMTR3Model::ReadParameters(TTxReader& reader) {
  float e1 = 0, s1 = 0, e2 = 0, s2 = 0;
  InductionRead(reader, {&T1, &T2, &H, &X, &Xa, &Xb, &XL, &e1, &s1, &e2, &s2, nullptr, nullptr});
  FitSaturation(e1, s1, e2, s2);
}

void TTxCIMTR4Model::ReadParameters(TTxReader& reader) {
  float e1 = 0, s1 = 0, e2 = 0, s2 = 0;
  InductionRead(reader, {&T1, &T2, &H, &X, &Xa, &Xb, &XL, &e1, &s1, &e2, &s2, nullptr, nullptr});
  FitSaturation(e1, s1, e2, s2);
}

// This record carries no voltages for its two saturation values, so the fit takes them at 1.0 and
// 1.2.
void TTxMotor1Model::ReadParameters(TTxReader& reader) {
  float s1 = 0, s2 = 0;
  InductionRead(reader, {&X, &Xa, &Rs, &T1, &H, nullptr, &s1, &s2, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, &Xb, &XL, &T2, nullptr, nullptr});
  FitSaturation(1.0, s1, 1.2, s2);
}

void TTxGenWRIModel::ReadParameters(TTxReader& reader) {
  float s1 = 0, s2 = 0;
  InductionRead(reader, {&X, &Xa, &XL, &Rs, &T1, &H, nullptr, &s1, &s2, nullptr, nullptr});
  FitSaturation(1.0, s1, 1.2, s2);
}

// ---- GEWTG ----

const TTxClassInfo& TTxGenericAsynchronousMachineModel::Class() {
  static const TTxClassInfo info = InductionClassInfo(1000, "TXGenericAsynchronousMachine", false);
  return info;
}

const TTxClassInfo& TTxGeWTGModel::Class() {
  static const TTxClassInfo info = InductionClassInfo(1090, "GEWTG", false);
  return info;
}

bool TTxGeWTGModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  // The 17 values are read and dropped, which keeps the reader in step with what follows the
  // record.
  for (int k = 0; k < 17; ++k) reader.Single("a GEWTG value");
  return reader.Ok();
}

// The ids must agree with those the Class() methods report. The caller owns the new model and has
// to test for null.
std::unique_ptr<TTxDynamicGenObject> MakeInductionMachineModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  switch (id) {
    case 1045: return std::make_unique<TTxCIMTR1Model>(ps, gen);
    case 1046: return std::make_unique<TTxCIMTR2Model>(ps, gen);
    case 1047: return std::make_unique<TTxCIMTR3Model>(ps, gen);
    case 1048: return std::make_unique<TTxCIMTR4Model>(ps, gen);
    case 1050: return std::make_unique<TTxMotor1Model>(ps, gen);
    case 1090: return std::make_unique<TTxGeWTGModel>(ps, gen);
    case 1091: return std::make_unique<TTxGenWRIModel>(ps, gen);
    default: return nullptr;
  }
}

}  // namespace ky
