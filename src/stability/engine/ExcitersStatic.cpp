// The static excitation systems: the IEEE ST types EXST1, EXST2, EXST2A, EXST3, EXST3A and
// EXST4B and the IEEE 421.5 types ESST1A to ESST4B. A controlled rectifier fed from the
// terminal (the compound types also from the terminal current through complex gains) gives
// the field voltage; each type has its regulator and its limits.
#include <algorithm>
#include <cmath>

#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

constexpr double kNoLowerLimit = -1000000.0;

// An algebraic VM = K (U - VG) whose feedback VG = min(G VM, CAP) follows VM itself (G: KG
// times the source voltage), solved at once: taken from the VM of the pass before, it would
// swing from limit to limit whenever K G exceeds 1. Gains of other signs keep that form
// (FALLBACK).
double AlgebraicVm(double k, double u, double g, double cap, double fallback) {
  if (k <= 0.0 || g < 0.0) return fallback;
  const double linear = k * u / (1.0 + k * g);
  return g * linear <= cap ? linear : k * (u - cap);
}

// The input U = R - G Y of a block whose output Y = D U + S (D its direct gain, S what its
// states add) comes back through the gain G: solved as one equation, U = (R - G S)/(1 + G D),
// not from the output of the pass before, which swings from limit to limit whenever G D
// exceeds 1. An output its limits hold (LIMITS: the non-windup limits the block's last state
// reached) is the limit, and U follows from it. Where 1 + G D is not positive the loop has no
// such solution and the pass before's output (FALLBACK) stands in.
double FeedbackLoopInput(const TTxPolyIntegrationObject& block, double r, double g, bool limits, double fallback) {
  const int n = block.DenDegree;
  const double d = block.Num(n < 0 ? 0 : n);
  const double states = n >= 1 ? block.BlockState(n) : 0.0;
  const double denominator = 1.0 + g * d;
  if (!(denominator > 0.0)) return r - g * fallback;
  double y = d * (r - g * states) / denominator + states;
  if (limits && block.BlockLimited) y = std::clamp(y, block.BlockMin, block.BlockMax);
  return r - g * y;
}

// KP (cos θ + j sin θ) and j (KI + XL KP_c), θ given in degrees.
void CompoundSourceGains(double kp, double ki, double xl, double thetaDegrees, TComplex& kpc, TComplex& kic) {
  const double theta = thetaDegrees / 57.295779513082320877;
  kpc = TComplex{kp * std::cos(theta), kp * std::sin(theta)};
  kic = TComplex{-xl * kpc.Im, ki + xl * kpc.Re};
}

// ---- the pieces of the family's block diagrams ----

// The compound source VB at column C of row 0, fed by the terminal quantities at C - 1; Last
// is its last line (what limits VB) and Uses the parameters that line names.
std::string TxCompoundSourceDiagram(int c, std::string_view last, std::string_view uses) {
  return "in src " + std::to_string(c - 1) + " 0 \"VT, IT, IFD\"\nfn vb " + std::to_string(c) +
         " 0 \"VE = abs(KPc VT + KIc IT), KPc = Kp e^(j ThetaP)|KIc = j (Ki + Xl KPc)|" + std::string(last) +
         "\" uses=Kp,Ki,Kc,Xl,ThetaP(Deg)" + std::string(uses) + "\nwire src vb\n";
}

// EXST2's family: the regulator ka (Regulator, wired from the error sum) and the source VB
// added to it or multiplying it, the exciter KE and TE with EFD within 0 and EFDMAX, the rate
// feedback from EFD (with FeedbackKeys).
std::string TxSourceFedDiagram(bool multiplied, std::string_view regulator, std::string_view feedbackKeys = {}) {
  const int c = multiplied ? 8 : 7;
  std::string text = TxExciterFrontDiagram("Tr") + std::string(regulator) +
                     "in src 5 0 \"VT, IT, IFD\"\nfn vb 6 0 \"VB = VE FEX(Kc IFD/VE)|VE = abs(Kp VT + j Ki IT)|"
                     "1 for Kp = Ki = 0\" uses=Kp,Ki,Kc\nsum sx " +
                     std::to_string(c) + " 1\nint te " + std::to_string(c + 1) +
                     " 1 T=Te hi=Efdmax nw bottom=\"0\"\nout o " + std::to_string(c + 2) +
                     " 1 \"EFD\"\ngain ke " + std::to_string(c + 1) +
                     " 2 K=Ke flip\nwashout fb 5 3 K=Kf T=Tf flip " + std::string(feedbackKeys) + "\nwire src vb\nwire sx te\nwire te o\nwire te ke\nwire ke sx -\nwire te fb\n"
                     "wire fb ev - \"VF\"\n";
  if (multiplied) return text + "mul m 7 1\nwire ka m \"VR\"\nwire vb m\nwire m sx +\n";
  return text + "wire ka sx + \"VR\"\nwire vb sx + \"VB\"\n";
}

// EXST2's lead-lag and regulator.
constexpr std::string_view kLeadLagRegulator =
    "leadlag ll 4 1 TA=Tc TB=Tb\nlag ka 5 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw\nchain ev ll ka\n";
// EXST3's limited error, the lead-lag KJ, the regulator VM against VG, and VM times VB.
constexpr std::string_view kEXST3Regulator = R"x(lim vi 4 1 hi=ViMax lo=ViMin
leadlag ll 5 1 num="Kj (1 + sTc)" den="1 + sTb" uses=Kj,Tc,Tb
sum g 6 1
lag ka 7 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
mul m 8 1
chain ev vi ll
wire ll g +
wire kg g - "VG"
wire g ka
wire ka m "VM"
wire vb m
)x";

// EXST4B's voltage PI regulator, the lag TA, the field-voltage PI regulator VM against KG EFD
// and VB times VM.
constexpr std::string_view kTwoPIRegulators = R"x(int vrpi 4 1 num="Kpr s + Kir" den="s" uses=Kpr,Kir hi=Vrmax lo=Vrmin nw
lag ta 5 1 T=Ta
sum g 6 1
int vmpi 7 1 num="Kpm s + Kim" den="s" uses=Kpm,Kim hi=VmMax lo=VmMin nw
mul m 8 1
out o 9 1 "EFD"
gain kg 8 2 K=Kg flip
chain ev vrpi ta
wire ta g + "VA"
wire g vmpi
wire vmpi m "VM"
wire vb m
wire m o
wire m kg
wire kg g -
)x";

// ---- EXST1: the lead-lag regulator whose output is clamped by limits that follow the
// terminal voltage and the field current ----

class TTxEXST1ExciterModel final : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2310, "EXST1", "EField before limit", "Sensed Vt", "VLL", "VF")
  // Its blocks' inputs and its algebraic states follow from its states and the terminal.
  bool EvaluatesWithoutMemory() const override { return true; }
  static std::string_view BlockDiagramText() {
    return R"diagram(in vt 0 1 "VT"
lag tr 1 1 T=Tr
in vref 1 0 "VREF"
sum e 2 1
in vs 2.45 0 "VS"
sum ev 3 1
lim vi 4 1 hi=ViMax lo=ViMin
leadlag ll 5 1 TA=Tc TB=Tb
lag ka 6 1 K=Ka T=Ta
lim efd 7 1 uses=Vrmax,Vrmin,Kc top="VT Vrmax - Kc IFD" bottom="VT Vrmin - Kc IFD"
out o 8 1 "EFD"
washout fb 5 2 K=Kf T=Tf flip
wire vt tr
wire tr e - "VC"
wire vref e +
wire e ev +
wire vs ev +
chain ev vi ll ka efd o
wire ka fb
wire fb ev - "VF"
)diagram";
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    const double tc = reader.Single("TC");
    const double tb = reader.Single("TB");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kc = reader.Single("KC");
    const double kf = reader.Single("KF");
    const double tf = reader.Single("TF");
    // The GE form's further values (TC1, TB1, VAMAX, VAMIN, XE, ILR, KLR) have no effect.
    for (int k = 0; k < 7; ++k) reader.Single("a parameter of the GE form of EXST1");
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    fb_ = TxRateFeedbackBlock("Feedback", this, kf, tf);
    return reader.Ok();
  }
  double VoltageError() override {
    return LimitValue("Vi", Vref - SensedVoltage() + AuxiliarySignal() - fb_.BlockOutput(), ViMin, ViMax);
  }
  double FieldVoltageDerivative() override { return (Ka * ll_.BlockOutput() - State(0)) * InvTA; }
  // Both limits carry -KC IFD.
  double FieldVoltage() override {
    const double vt = TerminalVoltage();
    const double i = Kc * FieldCurrent();
    return LimitValue("Efd", State(0), vt * VrMin - i, vt * VrMax - i);
  }

  float ViMax = 0.0F, ViMin = 0.0F, Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kc = 0.0F;
  double InvTA = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    const double u0 = Efd0 / Ka;
    Vref = Vc0 + u0;
    SetState(0, Efd0);
    SetState(1, Vc0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    SetUpBlock(ll_, 2, 0.0, u0, true);
    SetUpBlock(fb_, 3, Efd0, 0.0, false);
    const double vt = TerminalVoltage();
    NoteInitialValue("Vi", u0, ViMin, ViMax);
    NoteInitialValue("Efd", Efd0, vt * VrMin - Kc * Ifd0, vt * VrMax - Kc * Ifd0);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    fb_.BlockInput = State(0);
    ll_.BlockInput = VoltageError();
    if (IsAlgebraic(0)) SetState(0, Ka * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double efd = FieldVoltageDerivative();
    const double vc = SensedVoltageDerivative();
    if (double* d = DerivativeBlock(dx, 2)) {
      d[0] = efd;
      d[1] = vc;
    } else {
      PutDerivative(dx, 0, efd);
      PutDerivative(dx, 1, vc);
    }
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }

 private:
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// ---- EXST2, EXST2A and ESST2A: a regulator VR and the source voltage VB feeding the
// exciter EFD (added in EXST2, multiplied in the others), with a rate feedback from EFD ----

class TSourceFedModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  // VB: 1 without a source (KP = KI = 0), else |KP Vt + j KI It| through the rectifier
  // regulation (0 without source voltage).
  double SourceVoltage() const {
    if (Kp == 0.0F && Ki == 0.0F) return 1.0;
    return RectifiedVoltage(PotentialSourceVoltage(Ki, Kp), FieldCurrent(), Kc);
  }
  double FieldVoltageDerivative() override {
    return (ExciterInput(SourceVoltage(), State(2)) - Ke * State(0)) * InvTE;
  }

  float Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Ke = 0.0F, Kp = 0.0F, Ki = 0.0F, Kc = 0.0F;
  double InvTA = 0.0, InvTE = 0.0;

 protected:
  // TR, KA, TA, VRMAX, VRMIN, KE, TE, KF and TF, KP, KI, KC, EFDMAX: the head of the records.
  void ReadHead(TTxReader& reader, bool zeroGainWithoutTime) {
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    const double kf = reader.Single("KF");
    const double tf = reader.Single("TF");
    Kp = reader.Single("KP");
    Ki = reader.Single("KI");
    Kc = reader.Single("KC");
    FieldVoltageMax = reader.Single("EFDMAX");
    fb_ = TxRateFeedbackBlock("Feedback", this, zeroGainWithoutTime && tf == 0.0 ? 0.0 : kf, tf);
  }
  virtual double ExciterInput(double vb, double vr) const { return vb * vr; }
  // The regulator output that holds EFD0 with the source voltage VB0.
  virtual double InitialRegulatorOutput(double vb0) const { return Ke * Efd0 / vb0; }
  // The regulator's input (after the rate feedback and, where there is one, the lead-lag).
  virtual double RegulatorInput() { return VoltageError() - fb_.BlockOutput(); }
  virtual double AlgebraicRegulatorOutput(double input) { return LimitValue("Vr", Ka * input, VrMin, VrMax); }
  // Where the model has a lead-lag: sets it up for the steady output.
  virtual void InitializeLeadLag(double) {}
  // Whether VB multiplies VR, and whether the model is refused without source voltage at
  // the start (EXST2A starts with VR at EFD0 instead and cannot hold it).
  virtual bool MultipliesSource() const { return true; }
  virtual bool NeedsSource() const { return true; }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    const double vb0 = SourceVoltage();
    const bool withoutSource = vb0 == 0.0 && MultipliesSource();
    if (withoutSource && NeedsSource()) return Refuse(messages, "the source voltage VB is 0 at the start");
    const double vr0 = InitialRegulatorOutput(vb0);
    Vref = Vc0 + vr0 / Ka;
    SetState(0, Efd0);
    SetState(1, Vc0);
    SetState(2, vr0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(0);
    MarkLimited(2);
    SetUpBlock(fb_, 3, Efd0, 0.0, false);
    InitializeLeadLag(vr0 / Ka);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Efd", Efd0, 0.0, FieldVoltageMax);
    if (withoutSource && Efd0 != 0.0 && note_.empty()) {
      note_ = ModelName() + " cannot give the machine's initial field voltage: its source voltage VB is 0";
      NoteStartFault(note_);
    }
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    fb_.BlockInput = State(0);
    const double input = RegulatorInput();
    if (IsAlgebraic(2)) SetState(2, AlgebraicRegulatorOutput(input));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    fb_.BlockInput = State(0);
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * RegulatorInput() - State(2)) * InvTA);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Efd", 0.0, FieldVoltageMax);
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }

  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// EXST2: VB added to VR; a lead-lag after the rate feedback; the algebraic VR unlimited.
class TTxEXST2ExciterModel : public TSourceFedModel {
 public:
  using TSourceFedModel::TSourceFedModel;
  KY_TX_EXCITER_CLASS(2320, "EXST2", "EField", "Sensed Vt", "VR", "VF", "VLL")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxSourceFedDiagram(false, kLeadLagRegulator);
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TSourceFedModel::ReadRecord(reader, version);
    ReadHead(reader, false);
    const double tb = reader.Single("TB");
    const double tc = reader.Single("TC");
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    return reader.Ok();
  }

 protected:
  double ExciterInput(double vb, double vr) const override { return vb + vr; }
  double InitialRegulatorOutput(double vb0) const override { return Ke * Efd0 - vb0; }
  bool MultipliesSource() const override { return false; }
  bool NeedsSource() const override { return false; }
  double RegulatorInput() override {
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    return ll_.BlockOutput();
  }
  double AlgebraicRegulatorOutput(double input) override { return Ka * input; }
  void InitializeLeadLag(double output) override { SetUpBlock(ll_, 4, 0.0, output, true); }
  void ModelDerivatives(TKyDVector& dx) override {
    TSourceFedModel::ModelDerivatives(dx);
    ll_.WriteDerivatives(dx);
  }

 private:
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
};

// EXST2A: VB multiplies VR; without source voltage at the start VR starts at EFD0.
class TTxEXST2AExciterModel : public TTxEXST2ExciterModel {
 public:
  using TTxEXST2ExciterModel::TTxEXST2ExciterModel;
  KY_TX_EXCITER_CLASS(2321, "EXST2A", "EField", "Sensed Vt", "VR", "VF", "VLL")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxSourceFedDiagram(true, kLeadLagRegulator);
    return text;
  }

 protected:
  double ExciterInput(double vb, double vr) const override { return vb * vr; }
  double InitialRegulatorOutput(double vb0) const override { return vb0 != 0.0 ? Ke * Efd0 / vb0 : Efd0; }
  bool MultipliesSource() const override { return true; }
};

// ESST2A: VB multiplies VR; no lead-lag (TB and TC are read and have no effect); the
// algebraic VR within its limits; KF taken as 0 when TF is 0.
class TTxESST2AExciterModel : public TSourceFedModel {
 public:
  using TSourceFedModel::TSourceFedModel;
  KY_TX_EXCITER_CLASS(2365, "ESST2A", "EFD", "Sensed Vt", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxSourceFedDiagram(true, "lag ka 5 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw\nwire ev ka\n", R"x(bottom="Kf taken as 0 for Tf = 0")x") + R"diagram(
note UEL "Under-excitation limiter input: read; no limiter reaches the exciter"
note Tb "Read; the engine applies none"
note Tc "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TSourceFedModel::ReadRecord(reader, version);
    ReadHead(reader, true);
    reader.Single("UEL");
    reader.Single("TB");
    reader.Single("TC");
    return reader.Ok();
  }
};

// ---- EXST3 and EXST3A: the compound source VB times the regulator VM ----

class TTxEXST3ExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2330, "EXST3", "VM", "Sensed Vt", "LL")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxCompoundSourceDiagram(7, "VB = VE FEX(Kc IFD/VE)", "") + std::string(kEXST3Regulator) + R"diagram(
lim efd 9 1 hi=Efdmax
out o 10 1 "EFD"
gain kg 9 2 K=Kg hi=VgMax flip
chain m efd o
wire efd kg
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    Kj = reader.Single("KJ");
    const double tc = reader.Single("TC");
    const double tb = reader.Single("TB");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kg = reader.Single("KG");
    const double kp = reader.Single("KP");
    const double ki = reader.Single("KI");
    FieldVoltageMax = reader.Single(ModelID() == 2331 ? "VBMAX" : "EFDMAX");
    Kc = reader.Single("KC");
    const double xl = reader.Single("XL");
    VgMax = reader.Single("VGMAX");
    const double theta = reader.Single("THETAP");
    CompoundSourceGains(kp, ki, xl, theta, kpc_, kic_);
    // KJ (1 + TC s)/(1 + TB s); without TB a gain of KJ.
    ll_ = TxBlock("Lead-lag", this, 1, Kj, tb == 0.0 ? 0.0 : Kj * tc, 0, 1, tb, 0);
    return reader.Ok();
  }
  // The rectified source voltage VB.
  virtual double PowerSourceVoltage() {
    return RectifiedVoltage(ComplexSourceVoltage(kpc_, kic_), FieldCurrent(), Kc);
  }
  double FieldVoltage() override {
    return LimitValue("Efd", State(0) * PowerSourceVoltage(), kNoLowerLimit, FieldVoltageMax);
  }

  float ViMax = 0.0F, ViMin = 0.0F, Kj = 0.0F, Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kg = 0.0F, Kc = 0.0F,
        VgMax = 0.0F;
  double InvTA = 0.0;

 protected:
  double Vg() { return LimitValue("Vg", Kg * FieldVoltage(), kNoLowerLimit, VgMax); }
  bool InitializeModel(TTxMessages& messages) override {
    const double vb0 = PowerSourceVoltage();
    if (vb0 == 0.0) return Refuse(messages, "the source voltage VB is 0 at the start");
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    if (Kj == 0.0F) return Refuse(messages, "KJ is 0");
    const double vm0 = Efd0 / vb0;
    const double f = Kg * Efd0;
    const double y0 = f >= VgMax ? VgMax + vm0 / Ka : vm0 / Ka + f;
    Vref = Vc0 + y0 / Kj;
    SetState(0, vm0);
    SetState(1, Vc0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkLimited(0);
    SetUpBlock(ll_, 2, 0.0, y0, true);
    NoteInitialValue("Vr", vm0, VrMin, VrMax);
    NoteInitialValue("Vi", y0 / Kj, ViMin, ViMax);
    if (ModelID() == 2330) NoteInitialValue("Efd", Efd0, kNoLowerLimit, FieldVoltageMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    ll_.BlockInput = LimitValue("Vi", VoltageError(), ViMin, ViMax);
    if (IsAlgebraic(0)) {
      // VG's ceiling: VGMAX, and KG EFDMAX where the product VM VB is limited (EXST3).
      const double vgMax = VgMax;
      const double cap = ModelID() == 2330 ? std::min(static_cast<double>(Kg) * FieldVoltageMax, vgMax) : vgMax;
      const double y = ll_.BlockOutput();
      SetState(0, AlgebraicVm(Ka, y, Kg * PowerSourceVoltage(), cap, (y - Vg()) * Ka));
    }
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, ((ll_.BlockOutput() - Vg()) * Ka - State(0)) * InvTA);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Vr", VrMin, VrMax) : 0; }

  TComplex kpc_{}, kic_{};

 private:
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
};

// EXST3A: VB (times the speed) is limited by VBMAX before VM multiplies it; the product is
// not limited again.
class TTxEXST3AExciterModel : public TTxEXST3ExciterModel {
 public:
  using TTxEXST3ExciterModel::TTxEXST3ExciterModel;
  KY_TX_EXCITER_CLASS(2331, "EXST3A", "VM", "Sensed Vt", "LL")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxCompoundSourceDiagram(7, "VB = min((1 + speed dev.) VE FEX(Kc IFD/VE), VbMax)", ",VbMax") +
                                    std::string(kEXST3Regulator) + R"diagram(
out o 9 1 "EFD"
gain kg 8 2 K=Kg hi=VgMax flip
wire m o
wire m kg
)diagram";
    return text;
  }
  double PowerSourceVoltage() override {
    return LimitValue("Efd", TTxEXST3ExciterModel::PowerSourceVoltage() * Speed(), kNoLowerLimit, FieldVoltageMax);
  }
  double FieldVoltage() override { return State(0) * PowerSourceVoltage(); }
};

// ---- EXST4B and ESST4B: the voltage PI regulator and the field-voltage PI regulator VM,
// times the compound source VB limited by VBMAX ----

class TTxEXST4BExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2342, "EXST4B", "VM", "Sensed Vt", "VA", "VR")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxCompoundSourceDiagram(7, "VB = min(VE FEX(Kc IFD/VE), VbMax)", ",VbMax") + std::string(kTwoPIRegulators);
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    kpr_ = reader.Single("KPR");
    kir_ = reader.Single("KIR");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    kpm_ = reader.Single("KPM");
    kim_ = reader.Single("KIM");
    VmMax = reader.Single("VMMAX");
    VmMin = reader.Single("VMMIN");
    Kg = reader.Single("KG");
    kp_ = reader.Single("KP");
    theta_ = reader.Single("THETAP");
    ki_ = reader.Single("KI");
    Kc = reader.Single("KC");
    xl_ = reader.Single("XL");
    VbMax = reader.Single("VBMAX");
    MakeBlocks();
    return reader.Ok();
  }
  double SourceVoltage() {
    return LimitValue("Vb", RectifiedVoltage(ComplexSourceVoltage(kpc_, kic_), FieldCurrent(), Kc), kNoLowerLimit,
                      VbMax);
  }
  double FieldVoltage() override { return SourceVoltage() * vmpi_.BlockOutput(); }

  float VrMax = 0.0F, VrMin = 0.0F, VmMax = 0.0F, VmMin = 0.0F, Kg = 0.0F, Kc = 0.0F, VbMax = 0.0F;
  double InvTA = 0.0;

 protected:
  void MakeBlocks() {
    CompoundSourceGains(kp_, ki_, xl_, theta_, kpc_, kic_);
    vrpi_ = TxPIBlock("VRPI", this, kir_, kpr_);
    vmpi_ = TxPIBlock("VMPI", this, kim_, kpm_);
  }
  // The regulator's error (ESST4B's with the under-excitation signal, which is absent).
  virtual double RegulatorError() { return VoltageError(); }
  bool InitializeModel(TTxMessages& messages) override {
    const double vb0 = SourceVoltage();
    if (vb0 == 0.0) return Refuse(messages, "the source voltage VB is 0 at the start");
    const double vm0 = Efd0 / vb0;
    if (!CanHoldOutput(vmpi_, vm0)) return Refuse(messages, "KPM and KIM are 0");
    const double um = SetUpBlock(vmpi_, 0, 0.0, vm0, true);
    const double va0 = Kg * Efd0 + um;
    if (!CanHoldOutput(vrpi_, va0)) return Refuse(messages, "KPR and KIR are 0");
    const double ur = SetUpBlock(vrpi_, 3, 0.0, va0, true);
    Vref = Vc0 + ur;
    SetState(1, Vc0);
    SetState(2, va0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(0);
    MarkLimited(3);
    NoteInitialValue("VMPI", vm0, VmMin, VmMax);
    NoteInitialValue("VRPI", va0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    vrpi_.BlockInput = RegulatorError();
    if (IsAlgebraic(2)) SetState(2, vrpi_.BlockOutput());
    // VM = KPM (VA - KG EFD) + its integral, EFD = VB VM: an algebraic loop of gain KPM KG VB.
    const double vb = SourceVoltage();
    const bool limits = integrator_ != nullptr && !integrator_->IgnoreLimits;
    vmpi_.BlockInput = FeedbackLoopInput(vmpi_, State(2), Kg * vb, limits, vmpi_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    vmpi_.WriteDerivatives(dx);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (vrpi_.BlockOutput() - State(2)) * InvTA);
    vrpi_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ApplyBlockLimit(vmpi_, x, VmMax, VmMin);
    return k == 3 ? ApplyBlockLimit(vrpi_, x, VrMax, VrMin) : 0;
  }

  float kpr_ = 0.0F, kir_ = 0.0F, kpm_ = 0.0F, kim_ = 0.0F, kp_ = 0.0F, ki_ = 0.0F, xl_ = 0.0F, theta_ = 0.0F;
  TComplex kpc_{}, kic_{};
  TTxPolyIntegrationObject vrpi_ = TxPIBlock("VRPI", this, 0, 0);
  TTxPolyIntegrationObject vmpi_ = TxPIBlock("VMPI", this, 0, 0);
};

// ESST4B: EXST4B's equations with its own record order; VGMAX is read and has no effect.
class TTxESST4BExciterModel : public TTxEXST4BExciterModel {
 public:
  using TTxEXST4BExciterModel::TTxEXST4BExciterModel;
  KY_TX_EXCITER_CLASS(2375, "ESST4B", "VM", "Sensed Vt", "VA", "VR")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxCompoundSourceDiagram(7, "VB = min(VE FEX(Kc IFD/VE), VbMax)", ",VbMax") + std::string(kTwoPIRegulators) + R"diagram(
note VgMax "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    kpr_ = reader.Single("KPR");
    kir_ = reader.Single("KIR");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTA = Inverse(reader.Single("TA"));
    kpm_ = reader.Single("KPM");
    kim_ = reader.Single("KIM");
    VmMax = reader.Single("VMMAX");
    VmMin = reader.Single("VMMIN");
    Kg = reader.Single("KG");
    kp_ = reader.Single("KP");
    ki_ = reader.Single("KI");
    VbMax = reader.Single("VBMAX");
    Kc = reader.Single("KC");
    xl_ = reader.Single("XL");
    theta_ = reader.Single("THETAP");
    reader.Single("VGMAX");
    MakeBlocks();
    return reader.Ok();
  }
};

// ---- ESST1A: two lead-lags, the regulator VA, a field-current limiter and output limits
// that follow the terminal voltage and the field current ----

class TTxESST1AExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2360, "ESST1A", "VA", "Sensed Vt", "LL", "LL1", "Feedback")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr", "VS (VOS = 1)") + R"diagram(
lim vi 4 1 hi=ViMax lo=ViMin
leadlag ll 5 1 TA=Tc TB=Tb
leadlag ll1 6 1 TA=Tc1 TB=Tb1
lag ka 7 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
in ifd 6 0 "IFD"
fn ilr 7 0 "max(0, Klr (IFD - Ilr))" uses=Klr,Ilr
in vs2 7 2 "VS (VOS = 2)"
sum s 8 1
lim efd 9 1 uses=Vrmax,Vrmin,Kc top="VT Vrmax - Kc IFD" bottom="VT Vrmin"
out o 10 1 "EFD"
washout fb 6 3 K=Kf T=Tf flip bottom="Kf taken as 0 for Tf = 0"
chain ev vi ll ll1 ka
wire ka s + "VA"
wire ifd ilr
wire ilr s -
wire vs2 s +
chain s efd o
wire s fb
wire fb ev - "VF"
note VOS "Where the stabilizer's signal enters: 1 the error, 2 the output"
note UEL "Under-excitation limiter input: read; no limiter reaches the exciter"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    reader.I32("UEL");
    Vos = reader.I32("VOS");
    InverseTR = Inverse(reader.Single("TR"));
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    const double tc = reader.Single("TC");
    const double tb = reader.Single("TB");
    const double tc1 = reader.Single("TC1");
    const double tb1 = reader.Single("TB1");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kc = reader.Single("KC");
    const double kf = reader.Single("KF");
    const double tf = reader.Single("TF");
    Klr = reader.Single("KLR");
    Ilr = reader.Single("ILR");
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    ll1_ = TxLeadLagBlock("Lead-lag 1", this, tc1, tb1);
    fb_ = TxRateFeedbackBlock("Feedback", this, tf == 0.0 ? 0.0 : kf, tf);
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  // VA less the field-current limiter's term (never negative), with the stabilizer's signal
  // where VOS puts it; the output limits of the same moment.
  double UnlimitedFieldVoltage() override {
    const double vt = TerminalVoltage();
    const double ifd = FieldCurrent();
    lower_ = vt * VrMin;
    upper_ = vt * VrMax - Kc * ifd;
    FieldVoltageMin = static_cast<float>(lower_);
    FieldVoltageMax = static_cast<float>(upper_);
    const double v = State(0) - std::max(0.0, Klr * (ifd - Ilr));
    return Vos == 2 ? v + StabilizerInput() : v;
  }
  double FieldVoltage() override {
    const double v = UnlimitedFieldVoltage();
    std::uint8_t status = 0;
    return ClampWithStatus(status, v, lower_, upper_);
  }

  std::int32_t Vos = 0;
  float ViMax = 0.0F, ViMin = 0.0F, Ka = 0.0F, VaMax = 0.0F, VaMin = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kc = 0.0F,
        Klr = 0.0F, Ilr = 0.0F;
  double InvTA = 0.0;

 protected:
  double LimitedError() {
    const double d = Vref - SensedVoltage() - fb_.BlockOutput() + (Vos == 1 ? StabilizerInput() : 0.0);
    return LimitValue("Vi", d, ViMin, ViMax);
  }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    const double va0 = Ifd0 > Ilr ? Efd0 + Klr * (Ifd0 - Ilr) : Efd0;
    const double h = va0 / Ka;
    Vref = Vc0 + h;
    SetState(0, va0);
    SetState(1, Vc0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkLimited(0);
    SetUpBlock(ll_, 2, 0.0, h, true);
    SetUpBlock(ll1_, 3, 0.0, h, true);
    SetUpBlock(fb_, 4, Efd0, 0.0, false);
    const double vt = TerminalVoltage();
    NoteInitialValue("Vi", h, ViMin, ViMax);
    if (InvTA == 0.0)
      NoteInitialValue("Vr", va0, VrMin, VrMax);
    else
      NoteInitialValue("Va", va0, VaMin, VaMax);
    NoteInitialValue("Efd", Efd0, vt * VrMin, vt * VrMax - Kc * Ifd0);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    fb_.BlockInput = UnlimitedFieldVoltage();
    ll_.BlockInput = LimitedError();
    ll1_.BlockInput = ll_.BlockOutput();
    if (IsAlgebraic(0)) SetState(0, LimitValue("Vr", Ka * ll1_.BlockOutput(), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (Ka * ll1_.BlockOutput() - State(0)) * InvTA);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
    ll1_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Va", VaMin, VaMax) : 0; }

 private:
  double lower_ = 0.0, upper_ = 0.0;
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject ll1_ = TxLeadLagBlock("Lead-lag 1", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// ---- ESST3A: the compound source VB (limited by VBMAX) times VM, the inner loop of VM
// against the field voltage, the regulator VR ----

class TTxESST3AExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2370, "ESST3A", "VM", "Sensed Vt", "VR", "LL")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxCompoundSourceDiagram(8, "VB = min(VE FEX(Kc IFD/VE), VbMax)", ",VbMax") + R"diagram(
lim vi 4 1 hi=ViMax lo=ViMin
leadlag ll 5 1 TA=Tc TB=Tb
lag ka 6 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
sum g 7 1
lag km 8 1 K=Km T=Tm hi=VmMax lo=VmMin nw
mul m 9 1
out o 10 1 "EFD"
gain kg 9 2 K=Kg hi=VgMax flip
chain ev vi ll ka
wire ka g + "VR"
wire kg g - "VG"
wire g km
wire km m "VM"
wire vb m
wire m o
wire m kg
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    Km = reader.Single("KM");
    const double tc = reader.Single("TC");
    const double tb = reader.Single("TB");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kg = reader.Single("KG");
    const double kp = reader.Single("KP");
    const double ki = reader.Single("KI");
    VbMax = reader.Single("VBMAX");
    Kc = reader.Single("KC");
    const double xl = reader.Single("XL");
    VgMax = reader.Single("VGMAX");
    const double theta = reader.Single("THETAP");
    InvTM = Inverse(reader.Single("TM"));
    VmMax = reader.Single("VMMAX");
    VmMin = reader.Single("VMMIN");
    CompoundSourceGains(kp, ki, xl, theta, kpc_, kic_);
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    return reader.Ok();
  }
  // VB within VBMAX, as the other compound-source types limit it.
  double SourceVoltage() {
    return LimitValue("Vb", RectifiedVoltage(ComplexSourceVoltage(kpc_, kic_), FieldCurrent(), Kc), kNoLowerLimit,
                      VbMax);
  }
  double FieldVoltage() override { return SourceVoltage() * State(0); }

  float ViMax = 0.0F, ViMin = 0.0F, Km = 0.0F, Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kg = 0.0F, VbMax = 0.0F,
        Kc = 0.0F, VgMax = 0.0F, VmMax = 0.0F, VmMin = 0.0F;
  double InvTA = 0.0, InvTM = 0.0;

 protected:
  double Vg() { return LimitValue("Vg", Kg * FieldVoltage(), kNoLowerLimit, VgMax); }
  bool InitializeModel(TTxMessages& messages) override {
    const double vb0 = SourceVoltage();
    if (vb0 == 0.0) return Refuse(messages, "the source voltage VB is 0 at the start");
    if (Km == 0.0F) return Refuse(messages, "KM is 0");
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    const double vm0 = Efd0 / vb0;
    const double f = Kg * Efd0;
    const double vr0 = f >= VgMax ? VgMax + vm0 / Km : vm0 / Km + f;
    const double y0 = vr0 / Ka;
    Vref = Vc0 + y0;
    SetState(0, vm0);
    SetState(1, Vc0);
    SetState(2, vr0);
    MarkAlgebraicWhen(0, InvTM == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(0);
    MarkLimited(2);
    SetUpBlock(ll_, 3, 0.0, y0, true);
    NoteInitialValue("Vm", vm0, VmMin, VmMax);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Vi", y0, ViMin, ViMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    ll_.BlockInput = LimitValue("Vi", VoltageError(), ViMin, ViMax);
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", Ka * ll_.BlockOutput(), VrMin, VrMax));
    if (IsAlgebraic(0)) {
      const double vm = AlgebraicVm(Km, State(2), Kg * SourceVoltage(), VgMax, (State(2) - Vg()) * Km);
      SetState(0, LimitValue("Vm", vm, VmMin, VmMax));
    }
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, ((State(2) - Vg()) * Km - State(0)) * InvTM);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Vm", VmMin, VmMax);
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }

 private:
  TComplex kpc_{}, kic_{};
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
};

}  // namespace

std::vector<TTxExciterEntry> StaticExciterEntries() {
  return {{2310, "TTxEXST1ExciterModel", &TTxEXST1ExciterModel::Class, &TxMakeExciter<TTxEXST1ExciterModel>},
          {2320, "TTxEXST2ExciterModel", &TTxEXST2ExciterModel::Class, &TxMakeExciter<TTxEXST2ExciterModel>},
          {2321, "TTxEXST2AExciterModel", &TTxEXST2AExciterModel::Class, &TxMakeExciter<TTxEXST2AExciterModel>},
          {2330, "TTxEXST3ExciterModel", &TTxEXST3ExciterModel::Class, &TxMakeExciter<TTxEXST3ExciterModel>},
          {2331, "TTxEXST3AExciterModel", &TTxEXST3AExciterModel::Class, &TxMakeExciter<TTxEXST3AExciterModel>},
          {2342, "TTxEXST4BExciterModel", &TTxEXST4BExciterModel::Class, &TxMakeExciter<TTxEXST4BExciterModel>},
          {2360, "TTxESST1AExciterModel", &TTxESST1AExciterModel::Class, &TxMakeExciter<TTxESST1AExciterModel>},
          {2365, "TTxESST2AExciterModel", &TTxESST2AExciterModel::Class, &TxMakeExciter<TTxESST2AExciterModel>},
          {2370, "TTxESST3AExciterModel", &TTxESST3AExciterModel::Class, &TxMakeExciter<TTxESST3AExciterModel>},
          {2375, "TTxESST4BExciterModel", &TTxESST4BExciterModel::Class, &TxMakeExciter<TTxESST4BExciterModel>}};
}

}  // namespace ky
