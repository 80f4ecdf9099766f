// The engine's exciter models: the base every excitation system derives from (voltage
// reference, transducer, saturation, the rectifier regulation and its inverse, the
// voltage inputs, the field-voltage output and its limits, the non-windup limit of a
// block's output) and the models of the simplified exciters, SCRX, the IEEE 1968 and 1979
// types and the AC rotating exciters.
//
// Every model reads its parameters as 4-byte reals after the generator-attached model
// header, keeps time constants as reciprocals (a time constant of 0 makes the state behind
// it algebraic where the model says so), initialises backwards from the machine's initial
// field voltage so that every derivative starts at zero, and is refused (the machine then
// holds its initial field voltage) when a parameter it would divide by is zero. A model
// notes when the machine's initial field voltage lies beyond what it can give (its first
// limit that the initial state passes); the run's validation reports that note.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stability/engine/Generators.h"

namespace ky {

// ---- blocks of the exciter models ----

// (1 + TC s)/(1 + TB s); TC is taken as 0 when TB is 0 (a unity gain).
TTxPolyIntegrationObject TxLeadLagBlock(const std::string& name, const TTxIObject* owner, double tc, double tb);
// KF s/(1 + TF s); with TF = 0 a block of order 0 whose output is 0.
TTxPolyIntegrationObject TxRateFeedbackBlock(const std::string& name, const TTxIObject* owner, double kf, double tf);
// (KI + KP s)/s.
TTxPolyIntegrationObject TxPIBlock(const std::string& name, const TTxIObject* owner, double ki, double kp);
// (n0 + n1 s + n2 s^2)/(d0 + d1 s + d2 s^2) with Order state places; an improper function
// (a pure derivative) becomes a block of order 0 whose output is 0.
TTxPolyIntegrationObject TxBlock(const std::string& name, const TTxIObject* owner, int order, double n0, double n1,
                                 double n2, double d0, double d1, double d2);

class TTxGenericExciterModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  // The model's block diagram (BlockDiagram.h); a model that draws its blocks hides this.
  static std::string_view BlockDiagramText() { return {}; }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StateValue(int index, bool& valid) const override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  std::uint8_t ApplyLimit(int index, TKyDVector& x) override;

  // ---- the operations every model may answer ----
  virtual double UnlimitedFieldVoltage() { return State(0); }
  virtual double FieldVoltageDerivative() { return 0.0; }
  virtual bool HasFieldVoltageLimits() const { return false; }
  // The field voltage the machine applies: the unlimited value, clamped to the output
  // limits where the model has them, times the speed where the model says so.
  virtual double FieldVoltage();
  virtual double InitialTerminalVoltageInput();
  virtual double TerminalVoltageInput();
  virtual double SensedVoltage() { return State(1); }
  virtual double VoltageError() { return Vref - SensedVoltage() + AuxiliarySignal(); }
  // VR/EFD - SE(EFD) for EFD > 0, else 0.
  virtual double GainForRegulatorOutput(double efd, double vr) const;
  // Whether the machine takes its field voltage from the model: not from a model without
  // dynamics of its own (the generic records, IET1B) or a refused one.
  virtual bool GivesFieldVoltage() const { return !refused_ && OwnStateCount() > 0; }

  // ---- helpers the models share ----
  double TerminalVoltage() const;
  double SensedVoltageDerivative() { return (TerminalVoltageInput() - SensedVoltage()) * InverseTR; }
  double StabilizerInput() const;
  // The stabilizer's signal; no limiter's output reaches an exciter.
  double AuxiliarySignal() const { return StabilizerInput(); }
  double StabilizerAndUnderExcitationSignal() const { return StabilizerInput(); }
  double VoltageErrorFromInput() { return Vref - TerminalVoltageInput() + AuxiliarySignal(); }
  // The machine's field current (0 without a synchronous machine).
  double FieldCurrent() const;
  // 1 + the machine's speed deviation (1 without a machine).
  double Speed() const;
  // FEX of IN = KC IFD/VE (the decimal constants of the published curve).
  static double RectifierRegulation(double in);
  // VE with VE FEX(KC IFD/VE) = EFD.
  static double ExciterVoltageForFieldVoltage(double ifd, double efd, double kc);
  // VE FEX(KC IFD/VE); 0 for VE = 0.
  static double RectifiedVoltage(double ve, double ifd, double kc);
  // |KP Vt + j KI It| and |KP Vt + KI It| (complex gains).
  double PotentialSourceVoltage(double ki, double kp) const;
  double ComplexSourceVoltage(const TComplex& kp, const TComplex& ki) const;
  void DefaultRegulatorLimits(double ke, double e, double& vrmax, double& vrmin) const;
  // VRMAX given as 0: the limits from the saturation at E (with KE as given); then KE given
  // as 0: the gain that makes the initial regulator output 0 (VRMIN when it is positive and
  // UseVrMin says so). The order matters: the limits come from the KE of the record.
  void ReplaceZeroLimitsAndGain(double& ke, double e, double& vrmax, double& vrmin, bool useVrMin = false) const;
  // SE(E) = A exp(B E) through the two points; no saturation when SE(E1) = 0 or the
  // points give no exponential curve (then false).
  bool FitSaturation(double e1, double se1, double e2, double se2);
  double Saturation(double e) const;
  double SaturationProduct(double e) const { return e * Saturation(e); }
  // The non-windup limit of a block's output (block states at x): with the output at a limit
  // (within 1e-9) and the input pointing outward, the block's states are set so that its
  // output is the limit; 1 at the upper, 2 at the lower limit, 0 free. Nothing while limits
  // are ignored.
  std::uint8_t ApplyBlockLimit(TTxPolyIntegrationObject& block, TKyDVector& x, double max, double min);

  bool Refused() const { return refused_; }
  // Why the model cannot give the machine's initial field voltage (empty when it can).
  const std::string& InitialNote() const { return note_; }

  double InverseTR = 0.0;
  double Vref = 0.0;
  float FieldVoltageMax = 0.0F;
  float FieldVoltageMin = 0.0F;
  bool MultiplyBySpeed = false;
  double SaturationA = 0.0;
  double SaturationB = 0.0;
  // The machine's initial field voltage and field current, the initial voltage input.
  double Efd0 = 0.0;
  double Ifd0 = 0.0;
  double Vc0 = 0.0;

 protected:
  // Steps 4 to 9 of the initialisation (the states are registered, EFD0 known).
  virtual bool InitializeModel(TTxMessages&) { return true; }
  virtual void UpdateModel() {}
  virtual void ModelDerivatives(TKyDVector&) {}
  // The non-windup limit of the model's state K (0-based).
  virtual std::uint8_t LimitState(int, TKyDVector&) { return 0; }

  // The model takes no part: derivatives 0, no limits, the machine holds its field voltage.
  bool Refuse(TTxMessages& messages, const std::string& what);
  // Notes the first initial value outside its limits.
  void NoteInitialValue(const std::string& name, double value, double min, double max);
  // Gives the block its states from the model's state K on, initialises it for the steady
  // output (and input, unless DeriveInput takes it from the block's gain), marks the places
  // above its order algebraic, and reports the block's output as state K's value. Answers
  // the steady input.
  double SetUpBlock(TTxPolyIntegrationObject& block, int k, double input, double output, bool deriveInput);
  // Whether the block can rest at the output Y: a block with an integrator can rest
  // anywhere, a block without a gain at rest (a washout, a block of zeros) only at 0.
  static bool CanHoldOutput(const TTxPolyIntegrationObject& block, double y) {
    return block.Den(0) == 0.0 || block.Num(0) != 0.0 || y == 0.0;
  }
  // Clamps state K (0-based) of X under the limit's name; the status.
  std::uint8_t ClampState(TKyDVector& x, int k, const std::string& name, double min, double max);
  bool IsAlgebraic(int k) const { return integrator_ != nullptr && integrator_->IsAlgebraic(first_ + k); }
  void MarkAlgebraicWhen(int k, bool algebraic);
  void MarkLimited(int k);
  // Reads the two-point saturation curve (E1, SE(E1), E2, SE(E2)); E2 is answered.
  double ReadSaturation(TTxReader& reader);
  static double Inverse(float t);

  // The class's state count, asked of the class once (every stage needs it).
  int OwnStateCount() const {
    if (stateCount_ < 0) stateCount_ = NumberOfStates();
    return stateCount_;
  }

  bool refused_ = false;
  mutable int stateCount_ = -1;
  bool saturationUsable_ = true;
  std::string note_;
  std::vector<std::pair<int, const TTxPolyIntegrationObject*>> blockStates_;
};

// The group of the IEEE types (a base of its own, no dynamics).
class TTxIEEETXGenericExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
};

// The group of the AC rotating exciters: the exciter stage VFE(VE) = VE (KE + SE(VE)) + KD
// IFD, its state VE and the field voltage through the rectifier regulation.
class TTxEXACGenericExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  double ExciterFieldDemand(double ve) const { return ve * (KE + Saturation(ve)) + KD * FieldCurrent(); }
  double FieldVoltage() override;
  // VE's ceiling by the exciter field's limit VFEMAX: (VFEMAX - KD IFD)/(SE(VE) + KE); 1e6
  // without a positive denominator.
  double ExciterVoltageCeiling(double vfeMax, double ve) const;

  float KC = 0.0F, KD = 0.0F, KE = 0.0F;
  double InvTE = 0.0;
  double Ve0 = 0.0, Vfe0 = 0.0;

 protected:
  // VE0 from EFD0 through the rectifier, VFE0; VE and the sensed voltage set, VE limited.
  void InitializeExciterStage(bool limitVe);
};

// The base of the BPA card exciters: what their E and F types share.
class TTxGenericBPAExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;

 protected:
  // A value the model divides by: 0 refuses the model, naming it.
  bool CheckNonZero(TTxMessages& messages, double value, const char* name) {
    return value != 0.0 || Refuse(messages, std::string(name) + " is 0");
  }
  // KE given as 0 becomes the gain that makes the initial regulator output 0, for the run.
  void AutomaticKe(double& ke) const {
    if (ke == 0.0) ke = GainForRegulatorOutput(Efd0, 0.0);
  }
  // The sensed voltage at state 1: Vc0 at the start, algebraic without TR.
  void StartTransducer() {
    SetState(1, Vc0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
  }
  void UpdateTransducer() {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
  }
  // 0 for a derivative that would push state K further into its limit.
  double Gated(int k, double dx) const {
    return integrator_ != nullptr ? integrator_->GateDerivative(first_ + k, dx) : dx;
  }
  // KF s/(1 + TF s) from the record's KF and TF (Gain, when not below 0, in place of KF).
  void ReadRateFeedback(TTxReader& reader, double& kf, double gain = -1.0) {
    kf = reader.Single("KF");
    const double tf = reader.Single("TF");
    fb_ = TxRateFeedbackBlock("Feedback", this, gain >= 0.0 ? gain : kf, tf);
  }

  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// The base of the BPA F-card exciters: the terminal-voltage input compensated by the load
// compensation Rc + jXc, and the rectifier regulation in the form of that data format.
class TTxGenericBPA_F_ExciterModel : public TTxGenericBPAExciterModel {
 public:
  using TTxGenericBPAExciterModel::TTxGenericBPAExciterModel;
  // The record's head: Rc, Xc, TR.
  bool ReadRecord(TTxReader& reader, int version) override;
  // |Vt + (Rc + jXc) It|; |Vt| without compensation.
  double LoadCompensatedVoltage(const TComplex& vt, const TComplex& it) const;
  // With the current of the generator's scheduled injection at its terminal voltage.
  double InitialTerminalVoltageInput() override;
  // With the machine's terminal current (0 while the generator is out of service).
  double TerminalVoltageInput() override;
  // FEX of IN: 1 - 0.58 IN up to 0.51, 0.93233 - 0.865 (IN + 0.00826)^2 up to 0.715, then
  // 1.68 - 1.714 IN; never below 0.
  static double BPARectifierRegulation(double in);
  // VE with VE FEX(KC IFD/VE) = EFD (EFD for KC <= 0).
  static double BPAExciterVoltageForFieldVoltage(double ifd, double efd, double kc);
  // VE FEX(KC IFD/VE) with the machine's field current; 0 for VE = 0.
  double BPARectifiedVoltage(double ve, double kc) const;

  TComplex CompensationImpedance{};
};

// A model with the speed factor: the field voltage is multiplied by the speed.
template <class Base>
class TTxSpeedMultiplied : public Base {
 public:
  using Base::Base;
  bool ReadRecord(TTxReader& reader, int version) override {
    const bool ok = Base::ReadRecord(reader, version);
    this->MultiplyBySpeed = true;
    return ok;
  }
};

// KI given as 0: the current gain that makes |KP Vt + j KI It| sqrt(1 - (0.78 IFD0/VE)^2) equal
// KE EFD0 at the initial point (the root of smaller magnitude, the second of two of equal
// magnitude); 0 when the potential source alone already gives it, without current, or
// without a real root.
double TxInitialCurrentGain(const TTxGenObject* gen, double kp, double ke, double efd0, double ifd0);

// One exciter class of the engine: its id, the name the case side gives it, its answers and
// its maker. Each group of models lists its classes.
struct TTxExciterEntry {
  std::int16_t Id;
  const char* EngineClass;
  const TTxClassInfo& (*Info)();
  std::unique_ptr<TTxDynamicGenObject> (*Make)(TTxPowerSystem* powerSystem, TTxGenObject* gen);
};
std::vector<TTxExciterEntry> SimplifiedExciterEntries();
std::vector<TTxExciterEntry> IEEEExciterEntries();
std::vector<TTxExciterEntry> ACExciterEntries();
std::vector<TTxExciterEntry> RotatingExciterEntries();
std::vector<TTxExciterEntry> StaticExciterEntries();
std::vector<TTxExciterEntry> BrushlessExciterEntries();
std::vector<TTxExciterEntry> PIDExciterEntries();
std::vector<TTxExciterEntry> FurtherExciterEntries();
std::vector<TTxExciterEntry> BPAExciterEntries();
std::vector<TTxExciterEntry> BPAFExciterEntries();

// The class answers of an exciter model: id, name, the family "Gen Exciter", its states.
TTxClassInfo TxExciterInfo(std::int16_t id, const char* name, std::vector<std::string> states);

template <class T>
std::unique_ptr<TTxDynamicGenObject> TxMakeExciter(TTxPowerSystem* powerSystem, TTxGenObject* gen) {
  return std::make_unique<T>(powerSystem, gen);
}

// The entry of an exciter model class under the case side's name of its engine class.
template <class T>
TTxExciterEntry TxExciterEntryOf(const char* engineClass) {
  return {static_cast<std::int16_t>(T::Class().ModelID), engineClass, &T::Class, &TxMakeExciter<T>};
}

// The class answers of an exciter model class, declared in its body: id, name and the
// names of its states.
#define KY_TX_EXCITER_CLASS(Id, Name, ...)                                            \
  static const TTxClassInfo& Class() {                                                \
    static const TTxClassInfo info =                                                  \
        WithBlockDiagram(TxExciterInfo(Id, Name, {__VA_ARGS__}), BlockDiagramText()); \
    return info;                                                                      \
  }                                                                                   \
  const TTxClassInfo& ClassInfo() const override { return Class(); }

// The exciter model of an id; null for an id this engine does not simulate.
std::unique_ptr<TTxDynamicGenObject> MakeExciterModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxGenObject* gen);
// The engine classes of the exciter models: the case side's class name and the class's answers.
std::vector<std::pair<const char*, const TTxClassInfo*>> TxExciterModelClasses();

}  // namespace ky
