// The IEEE 1968 excitation types (IEEET1 to IEEET5 with IEET1A, IEET1B, IEET5A) and the 1979
// types (IEEEX1 to IEEEX4 with IEEX2A): a DC exciter stage with saturation behind a
// regulator with rate feedback, the potential-source types with their rectifier term, and
// the rheostat and non-continuously acting regulators; and the DC commutator types of the
// later records (EXDC1, EXDC2 and its variants, EXDC4, ESDC, ESDC1A, ESDC2A, and ESAC5A's DC
// exciter stage) built on them.
#include <cmath>

#include "foundation/NumericHelpers.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

// ---- the pieces of the family's block diagrams ----

// The exciter's demand EFD (KE + SE(EFD)) that the DC stage subtracts.
constexpr std::string_view kDCSaturation = R"x("EFD (Ke +|SE(EFD))" uses=Ke,E1,SE(E1),E2,SE(E2))x";
// The regulator's non-windup limits, as given and following the terminal voltage.
constexpr std::string_view kVrLimits = "hi=Vrmax lo=Vrmin nw";
constexpr std::string_view kVtVrLimits = R"x(hi=Vrmax lo=Vrmin nw top="limits times VT")x";
constexpr std::string_view kEfdFloor = R"x(top="EFD >= 0 (non-windup)")x";
// The rate feedback of the 1979 type 1 from the field voltage and from the regulator's output.
constexpr std::string_view kFeedbackFromEfd = "washout fb 5 3 K=Kf T=Tf1 flip\nwire te fb\n";
constexpr std::string_view kFeedbackFromVr =
    "washout fb 5 3 num=\"sKf\" den=\"(1 + sTf1)(1 + sTf2)\" uses=Kf,Tf1,Tf2 flip\nwire ka fb\n";
constexpr std::string_view kESDCNotes = R"x(note Switch "Read; the engine applies none"
note UEL "Under-excitation limiter input: read; no limiter reaches the exciter"
note exclim "Excitation limiter switch: read, the engine applies none"
)x";
// The rheostat regulators' output: a limit beyond KV, the rheostat's state within.
constexpr std::string_view kRheostatSwitch = "fn sw 4 1 \"Vrmax for e > Kv, Vrmin for e <= -Kv|Vrh within\" uses=Kv\n";
// IEEET4's rheostat, moving at 1/TRH while the error is beyond KR.
constexpr std::string_view kStepRheostat = R"x(in vt 0 1 "VT"
in vref 0 0 "VREF"
sum e 1 1
fn rate 2 2 "+1 for e > Kr, -1 for e < -Kr|0 otherwise (and within 0.0001 for Kr = 0)" uses=Kr
int trh 3 2 T=Trh hi=Vrmax lo=Vrmin nw
fn sw 4 1 "Vrmax for e > Kv, Vrmin for e <= -Kv|Vrh within" uses=Kv
wire vt e -
wire vref e +
wire e sw "e"
wire e rate
wire rate trh
wire trh sw "Vrh"
wire sw sx + "VR"
)x";

// The potential-source types' regulator, exciter and rate feedback around their source
// voltage ve and the exciter's sum sx.
constexpr std::string_view kPotentialSource = R"x(lag ka 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
in src 4 0 "VT, IT, IFD"
washout fb 4 3 K=Kf T=Tf flip
wire ev ka
wire src ve
wire sx te
wire te o
wire te ke
wire ke sx -
wire te fb
wire fb ev - "VF"
)x";

// The 1979 type 1 and the DC commutator types built on it: the lead-lag and the regulator
// (with VrKeys) into the DC stage (TeKeys on its integrator), the field voltage times the
// speed where Speed says so, and the rate feedback (its block fb and the wire into it).
std::string TxDCType1Diagram(std::string_view vrKeys, std::string_view teKeys, bool speed, std::string_view feedback,
                             std::string_view notes) {
  std::string text = TxExciterFrontDiagram("Tr") + TxDCExciterStageDiagram(6, "Te", kDCSaturation, teKeys) +
                     "leadlag ll 4 1 TA=Tc TB=Tb\nlag ka 5 1 K=Ka T=Ta " + std::string(vrKeys) +
                     "\nchain ev ll ka\nwire ka sx + \"VR\"\nwire fb ev - \"VF\"\n";
  if (speed)
    text += "in spd 7 0 \"1 + speed deviation\"\nmul m 8 1\nout o 9 1 \"EFD\"\nwire te m\nwire spd m\nwire m o\n";
  else
    text += "out o 8 1 \"EFD\"\nwire te o\n";
  return text + std::string(feedback) + std::string(notes);
}

// What the members of the family share: the regulator's gain, time constant and limits, the
// exciter's constant and time constant, the rate feedback, and the rules that replace
// limits and constants given as 0.
class TIEEEModel : public TTxIEEETXGenericExciterModel {
 public:
  using TTxIEEETXGenericExciterModel::TTxIEEETXGenericExciterModel;

  double Ka = 0.0, VrMax = 0.0, VrMin = 0.0, Ke = 0.0, Kf = 0.0, Tf = 0.0, E2 = 0.0;
  double InvTA = 0.0, InvTE = 0.0;

 protected:
  // VRMAX = 0: the limits from the saturation at E2 (with KE as read); then KE = 0: the
  // gain that makes the initial regulator output zero (VRMIN when it is positive and
  // UseVrMin says so).
  void ApplyZeroRules(bool useVrMin) { ReplaceZeroLimitsAndGain(Ke, E2, VrMax, VrMin, useVrMin); }
  // [TR], KA, TA, VRMAX, VRMIN, KE, TE, KF and TF (TF1): the head of the DC types' records.
  void ReadRegulator(TTxReader& reader, bool withTr) {
    if (withTr) InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
  }
  // x (SE(x) + KE).
  double ExciterDemand(double x) const { return SaturationProduct(x) + Ke * x; }
  double ExciterDerivative(double vr) { return (vr - ExciterDemand(State(0))) * InvTE; }
};

// ---- IEEET1, IEET1A and IEEET2: a regulator VR with a rate feedback from the exciter ----

class TDCRegulatorModel : public TIEEEModel {
 public:
  using TIEEEModel::TIEEEModel;

 protected:
  // EFD at state 0, the regulator at state Vr (limited, algebraic without TA), the rate
  // feedback from state Fb on with its initial input (EFD0 or VR0 when FromVr).
  double StartRegulator(TTxMessages& messages, int vr, int fb, bool fromVr, bool useVrMin, bool& ok) {
    ok = Ka != 0.0;
    if (!ok) {
      Refuse(messages, "KA is 0");
      return 0.0;
    }
    ApplyZeroRules(useVrMin);
    const double vr0 = ExciterDemand(Efd0);
    Vref = vr0 / Ka + Vc0;
    SetState(0, Efd0);
    SetState(vr, vr0);
    MarkAlgebraicWhen(vr, InvTA == 0.0);
    MarkLimited(vr);
    SetUpBlock(fb_, fb, fromVr ? vr0 : Efd0, 0.0, false);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    return vr0;
  }
  // The sensed voltage at state 1, algebraic without TR.
  void StartTransducer() {
    SetState(1, Vc0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
  }
  void UpdateTransducer() {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
  }
  // d(VR)/dt of the regulator of state Vr from its error (the feedback subtracted).
  double RegulatorDerivative(int vr, double error) { return (error * Ka - State(vr)) * InvTA; }

  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

class TTxIEEET1ExciterModel : public TDCRegulatorModel {
 public:
  using TDCRegulatorModel::TDCRegulatorModel;
  KY_TX_EXCITER_CLASS(2010, "IEEET1", "EField", "Sensed Vt", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxDCExciterStageDiagram(5, "Te", kDCSaturation) + R"diagram(
lag ka 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
out o 7 1 "EFD"
washout fb 4 3 K=Kf T=Tf flip
wire ev ka
wire ka sx + "VR"
wire te o
wire te fb
wire fb ev - "VF"
note Switch "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TDCRegulatorModel::ReadRecord(reader, version);
    ReadRegulator(reader, true);
    reader.Single("SWITCH");
    E2 = ReadSaturation(reader);
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
    return reader.Ok();
  }
  // A state behind TE = 0 is not algebraic here: its derivative times 0 keeps it.
  double FieldVoltageDerivative() override { return ExciterDerivative(State(2)); }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    bool ok = false;
    StartRegulator(messages, 2, 3, false, false, ok);
    if (ok) StartTransducer();
    return ok;
  }
  void UpdateModel() override {
    UpdateTransducer();
    fb_.BlockInput = FieldVoltage();
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", (VoltageError() - fb_.BlockOutput()) * Ka, VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, RegulatorDerivative(2, VoltageError() - fb_.BlockOutput()));
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

// IEET1A: no transducer, the feedback from the exciter's demand, output limits.
class TTxIEET1AExciterModel : public TDCRegulatorModel {
 public:
  using TDCRegulatorModel::TDCRegulatorModel;
  KY_TX_EXCITER_CLASS(2011, "IEET1A", "EField", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("") + TxDCExciterStageDiagram(5, "Te", R"x("EFD (Ke + SE(EFD)),|SE through E1 and Efdmax" uses=Ke,E1,SE(E1),SE(E2))x") + R"diagram(
lag ka 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
lim efd 7 1 hi=Efdmax lo=Efdmin
out o 8 1 "EFD"
washout fb 4 3 K=Kf T=Tf flip
wire ev ka
wire ka sx + "VR"
wire te efd
wire efd o
wire se fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TDCRegulatorModel::ReadRecord(reader, version);
    ReadRegulator(reader, false);
    FieldVoltageMin = reader.Single("EFDMIN");
    E2 = ReadSaturation(reader);
    FieldVoltageMax = static_cast<float>(E2);
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  double FieldVoltageDerivative() override { return ExciterDerivative(State(1)); }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    bool ok = false;
    StartRegulator(messages, 1, 2, true, false, ok);
    if (ok) NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    return ok;
  }
  void UpdateModel() override {
    fb_.BlockInput = ExciterDemand(UnlimitedFieldVoltage());
    if (IsAlgebraic(1)) SetState(1, (VoltageErrorFromInput() - fb_.BlockOutput()) * Ka);
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, RegulatorDerivative(1, VoltageErrorFromInput() - fb_.BlockOutput()));
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 1 ? ClampState(x, 1, "Vr", VrMin, VrMax) : 0; }
};

// ---- IEET1B: its record is read; it has no dynamics of its own ----

class TTxIEET1BExciterModel : public TTxIEEETXGenericExciterModel {
 public:
  using TTxIEEETXGenericExciterModel::TTxIEEETXGenericExciterModel;
  KY_TX_EXCITER_CLASS(2012, "IEET1B")
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxIEEETXGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    for (int k = 0; k < 11; ++k) reader.Single("a parameter of IEET1B");
    ReadSaturation(reader);
    reader.Single("SWITCH");
    reader.Single("XE");
    return reader.Ok();
  }
};

// IEEET2: the rate feedback from the regulator through two lags.
class TTxIEEET2ExciterModel : public TDCRegulatorModel {
 public:
  using TDCRegulatorModel::TDCRegulatorModel;
  KY_TX_EXCITER_CLASS(2020, "IEEET2", "EField", "Sensed Vt", "VR", "VF1", "VF2")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxDCExciterStageDiagram(5, "Te", kDCSaturation) + R"diagram(
lag ka 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
out o 7 1 "EFD"
washout fb 4 2 num="sKf" den="(1 + sTf1)(1 + sTf2)" uses=Kf,Tf1,Tf2 flip
wire ev ka
wire ka sx + "VR"
wire te o
wire ka fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TDCRegulatorModel::ReadRecord(reader, version);
    ReadRegulator(reader, true);
    InvTF2 = Inverse(reader.Single("TF2"));
    E2 = ReadSaturation(reader);
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
    return reader.Ok();
  }
  double FieldVoltageDerivative() override { return ExciterDerivative(State(2)); }

  double InvTF2 = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    bool ok = false;
    StartRegulator(messages, 2, 3, true, true, ok);
    if (!ok) return false;
    StartTransducer();
    SetState(4, 0.0);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    fb_.BlockInput = State(2);
    if (IsAlgebraic(2)) SetState(2, (VoltageError() - State(4)) * Ka);
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, RegulatorDerivative(2, VoltageError() - State(4)));
    fb_.WriteDerivatives(dx);
    PutDerivative(dx, 4, (fb_.BlockOutput() - State(4)) * InvTF2);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

// ---- the potential-source types IEEET3 and IEEEX3 ----

}  // namespace

double TxInitialCurrentGain(const TTxGenObject* gen, double kp, double ke, double efd0, double ifd0) {
  if (gen == nullptr) return 0.0;
  const TComplex vt = gen->TerminalVoltagePhasor();
  const TComplex it = gen->TerminalCurrentPhasor();
  const double x = ke * efd0;
  const double m = 0.78 * ifd0 * 0.78 * ifd0 + x * x;
  const double kv = ComplexAbs(vt) * kp;
  if (kv * kv >= m || ComplexIsZero(it)) return 0.0;
  double r1 = 0.0;
  double r2 = 0.0;
  bool complex = false;
  SolveQuadratic(r1, r2, complex, ComplexAbsSqr(it), 2.0 * kp * (it.Re * vt.Im - vt.Re * it.Im),
                 kp * kp * ComplexAbsSqr(vt) - m);
  if (complex) return 0.0;
  return std::fabs(r1) < std::fabs(r2) ? r1 : r2;
}

namespace {

class TPotentialSourceModel : public TIEEEModel {
 public:
  using TIEEEModel::TIEEEModel;
  bool ReadRecord(TTxReader& reader, int version) override {
    TIEEEModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
    Kp = reader.Single("KP");
    Ki = reader.Single("KI");
    VbMax = reader.Single("VBMAX");
    Ke = reader.Single("KE");
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
    return reader.Ok();
  }

  double Kp = 0.0, Ki = 0.0, VbMax = 0.0;

 protected:
  // The rectified source voltage; Flag set when the field current is too high for it.
  virtual double SourceTerm(bool& flag) = 0;
  bool InitializeModel(TTxMessages& messages) override {
    if (Ki == 0.0) Ki = TxInitialCurrentGain(gen_, Kp, Ke, Efd0, Ifd0);
    if (Ka == 0.0) return Refuse(messages, "KA is 0");
    bool flag = false;
    const double term = SourceTerm(flag);
    const double vr0 = Ke * Efd0 - (flag ? 0.0 : term);
    Vref = vr0 / Ka + Vc0;
    SetState(0, Efd0);
    SetState(1, Vc0);
    SetState(2, vr0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(2);
    SetUpBlock(fb_, 3, Efd0, 0.0, false);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    fb_.BlockInput = FieldVoltage();
    if (IsAlgebraic(2)) SetState(2, (VoltageError() - fb_.BlockOutput()) * Ka);
  }
  void RegulatorDerivatives(TKyDVector& dx) {
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, ((VoltageError() - fb_.BlockOutput()) * Ka - State(2)) * InvTA);
    fb_.WriteDerivatives(dx);
  }

  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

class TTxIEEET3ExciterModel : public TPotentialSourceModel {
 public:
  using TPotentialSourceModel::TPotentialSourceModel;
  KY_TX_EXCITER_CLASS(2030, "IEEET3", "EField", "Sensed Vt", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + std::string(kPotentialSource) + R"diagram(
fn ve 5 0 "VE = abs(Kp VT + j Ki IT)|VE sqrt(1 - (0.78 IFD/VE)^2)|0 for 0.78 IFD >= VE" uses=Kp,Ki
sum vb 6 1
lim vbl 7 1 hi=VbMax bottom="0"
sum sx 8 1
int te 9 1 T=Te
out o 10 1 "EFD"
gain ke 9 2 K=Ke flip
wire ka vb + "VR"
wire ve vb +
wire vb vbl
wire vbl sx + "VB"
)diagram";
    return text;
  }
  // Where the field current's demand 0.78 IFD reaches the source voltage VE, the source
  // gives nothing (its term is 0) and the regulator's VR alone drives the exciter, as in
  // IEEEX3: the limited sum is never forced to 0 with VR still there.
  double FieldVoltageDerivative() override {
    bool flag = false;
    const double term = SourceTerm(flag);
    const double vb = LimitValue("Vb", State(2) + term, 0.0, VbMax);
    return (vb - Ke * State(0)) * InvTE;
  }

 protected:
  // VB, the sum of the regulator and the source, is limited: the initial one is KE EFD0.
  bool InitializeModel(TTxMessages& messages) override {
    const bool ok = TPotentialSourceModel::InitializeModel(messages);
    if (ok) NoteInitialValue("Vb", Ke * Efd0, 0.0, VbMax);
    return ok;
  }
  double SourceTerm(bool& flag) override {
    flag = false;
    const double ve = PotentialSourceVoltage(Ki, Kp);
    if (ve <= 0.0) return 0.0;
    const double r = 0.78 * FieldCurrent() / ve;
    const double a = r * r;
    if (a >= 1.0) {
      flag = true;
      return 0.0;
    }
    return ve * std::sqrt(1.0 - a);
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    RegulatorDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

class TTxIEEEX3ExciterModel : public TPotentialSourceModel {
 public:
  using TPotentialSourceModel::TPotentialSourceModel;
  KY_TX_EXCITER_CLASS(2130, "IEEEX3", "EField", "Sensed Vt", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + std::string(kPotentialSource) + R"diagram(
fn ve 5 0 "VE = abs(Kp VT + j Ki IT)|sqrt(VE^2 - (0.78 IFD)^2), 0 when negative" uses=Kp,Ki
lim vbl 6 0 hi=VbMax
sum sx 7 1
int te 8 1 T=Te top="EFD >= 0 (non-windup)"
out o 9 1 "EFD"
gain ke 8 2 K=Ke flip
wire ka sx + "VR"
wire ve vbl
wire vbl sx + "VB"
)diagram";
    return text;
  }
  double FieldVoltageDerivative() override {
    bool flag = false;
    return (State(2) + SourceTerm(flag) - Ke * State(0)) * InvTE;
  }

 protected:
  double SourceTerm(bool& flag) override {
    flag = false;
    const double ve = PotentialSourceVoltage(Ki, Kp);
    const double i = 0.78 * FieldCurrent();
    const double radicand = ve * ve - i * i;
    const double vb = ve > 0.0 && radicand > 0.0 ? std::sqrt(radicand) : 0.0;
    return std::min(vb, VbMax);
  }
  bool InitializeModel(TTxMessages& messages) override {
    const bool ok = TPotentialSourceModel::InitializeModel(messages);
    if (ok) MarkLimited(0);
    NoteInitialValue("Efd", Efd0, 0.0, 99999.0);
    return ok;
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    RegulatorDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Efd", 0.0, 99999.0);
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }
};

// ---- the rheostat regulators IEEET4, IEEET5, IEET5A ----

class TRheostatModel : public TIEEEModel {
 public:
  using TIEEEModel::TIEEEModel;
  double FieldVoltageDerivative() override { return ExciterDerivative(RegulatorOutput()); }

  double Kv = 0.0, InvTRH = 0.0;

 protected:
  virtual double SwitchingError() { return Vref - TerminalVoltageInput(); }
  // Beyond KV the regulator gives a limit (VRMIN at exactly +KV), within it the rheostat.
  double RegulatorOutput() {
    const double e = SwitchingError();
    if (std::fabs(e) >= Kv) return e > Kv ? VrMax : VrMin;
    return State(1);
  }
  virtual double Vrh0Reference(TTxMessages&, double, bool& ok) {
    ok = true;
    return Vc0;
  }
  bool InitializeModel(TTxMessages& messages) override {
    ApplyZeroRules(false);
    const double vrh0 = ExciterDemand(Efd0);
    bool ok = true;
    Vref = Vrh0Reference(messages, vrh0, ok);
    if (!ok) return false;
    SetState(0, Efd0);
    SetState(1, vrh0);
    MarkLimited(1);
    NoteInitialValue("Vr", vrh0, VrMin, VrMax);
    return true;
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, RheostatDerivative());
  }
  virtual double RheostatDerivative() = 0;
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 1 ? ClampState(x, 1, "Vr", VrMin, VrMax) : 0; }
  void ReadExciterPart(TTxReader& reader) {
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Ke = reader.Single("KE");
    E2 = ReadSaturation(reader);
  }
};

class TTxIEEET4ExciterModel : public TRheostatModel {
 public:
  using TRheostatModel::TRheostatModel;
  KY_TX_EXCITER_CLASS(2040, "IEEET4", "EField", "Vrh")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCExciterStageDiagram(5, "Te", kDCSaturation) + std::string(kStepRheostat) + R"diagram(
out o 7 1 "EFD"
wire te o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TRheostatModel::ReadRecord(reader, version);
    Kr = reader.Single("KR");
    InvTRH = Inverse(reader.Single("TRH"));
    Kv = reader.Single("KV");
    ReadExciterPart(reader);
    return reader.Ok();
  }

  double Kr = 0.0;

 protected:
  double RheostatDerivative() override {
    const double e = Vref - TerminalVoltageInput();
    if (Kr == 0.0 && std::fabs(e) < 0.0001) return 0.0;
    if (e > Kr) return InvTRH;
    if (e < -Kr) return -InvTRH;
    return 0.0;
  }
};

class TTxIEEET5ExciterModel : public TRheostatModel {
 public:
  using TRheostatModel::TRheostatModel;
  KY_TX_EXCITER_CLASS(2050, "IEEET5", "EField", "Vrh")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCExciterStageDiagram(5, "Te", kDCSaturation) + std::string(kRheostatSwitch) + R"diagram(
in vt 0 1 "VT"
in vref 0 0 "VREF"
sum e 1 1
int trh 3 2 T=Trh hi=Vrmax lo=Vrmin nw
out o 7 1 "EFD"
wire vt e -
wire vref e +
wire e sw "e"
wire e trh
wire trh sw "Vrh"
wire sw sx + "VR"
wire te o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TRheostatModel::ReadRecord(reader, version);
    InvTRH = Inverse(reader.Single("TRH"));
    Kv = reader.Single("KV");
    ReadExciterPart(reader);
    return reader.Ok();
  }

 protected:
  double RheostatDerivative() override { return (Vref - TerminalVoltageInput()) * InvTRH; }
};

class TTxIEET5AExciterModel : public TRheostatModel {
 public:
  using TRheostatModel::TRheostatModel;
  KY_TX_EXCITER_CLASS(2051, "IEET5A", "EField", "Vrh")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCExciterStageDiagram(5, "Te", kDCSaturation) + std::string(kRheostatSwitch) + R"diagram(
in vt 0 1 "VT"
in vc0 1 0 "VC0"
sum es 2 1
in vref 0 3 "VREF"
sum e 1 2
lag trh 3 2 K=Ka T=Trh hi=Vrmax lo=Vrmin nw bottom="Trh = 0: 1/s"
lim efd 7 1 hi=Efdmax lo=Efdmin
out o 8 1 "EFD"
wire vt es -
wire vc0 es +
wire vt e -
wire vref e +
wire es sw "e = VC0 - VT"
wire e trh
wire trh sw "Vrh"
wire sw sx + "VR"
wire te efd
wire efd o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TRheostatModel::ReadRecord(reader, version);
    Ka = reader.Single("KA");
    InvTRH = Inverse(reader.Single("TRH"));
    Kv = reader.Single("KV");
    ReadExciterPart(reader);
    FieldVoltageMax = reader.Single("EFDMAX");
    FieldVoltageMin = reader.Single("EFDMIN");
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }

  float StoredVc0 = 0.0F;

 protected:
  double SwitchingError() override { return StoredVc0 - TerminalVoltageInput(); }
  double Vrh0Reference(TTxMessages& messages, double vrh0, bool& ok) override {
    StoredVc0 = static_cast<float>(Vc0);
    ok = true;
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    if (InvTE == 0.0) return Vc0;
    if (Ka == 0.0) {
      ok = Refuse(messages, "KA is 0");
      return Vc0;
    }
    return Vc0 + vrh0 / Ka;
  }
  double RheostatDerivative() override {
    const double e = Vref - TerminalVoltageInput();
    return InvTRH != 0.0 ? (e * Ka - State(1)) * InvTRH : e;
  }
};

// ---- the 1979 type 1 family IEEEX1, IEEEX2, IEEX2A ----

class TTxIEEEX1ExciterModel : public TIEEEModel {
 public:
  using TIEEEModel::TIEEEModel;
  KY_TX_EXCITER_CLASS(2110, "IEEEX1", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVrLimits, "", false, kFeedbackFromEfd, R"x(note Switch "Read; the engine applies none")x");
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TIEEEModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    Tb = reader.Single("TB");
    Tc = reader.Single("TC");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    Kf = reader.Single("KF");
    ReadFeedbackTimes(reader);
    E2 = ReadSaturation(reader);
    ReadTail(reader);
    ll_ = TxLeadLagBlock("Lead-lag", this, Tc, Tb);
    return reader.Ok();
  }
  double FieldVoltageDerivative() override { return ExciterDerivative(State(VrAt())); }

  double Tb = 0.0, Tc = 0.0;

 protected:
  virtual void ReadFeedbackTimes(TTxReader& reader) {
    Tf = reader.Single("TF");
    reader.Single("SWITCH");
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
  }
  // Values after the saturation points that have no effect.
  virtual void ReadTail(TTxReader&) {}
  // Where the lead-lag, the regulator and the rate feedback hold their states.
  virtual int LeadLagAt() const { return 2; }
  virtual int VrAt() const { return 3; }
  virtual int FeedbackAt() const { return 4; }
  // Whether VRMAX and KE given as 0 are replaced (the EXDC1 record keeps them).
  virtual bool ReplacesZeros() const { return true; }
  // The factor of the regulator's limits (the terminal voltage where they follow it).
  virtual double LimitScale() const { return 1.0; }
  // The feedback's input: the field voltage state (IEEEX2: VR; IEEX2A: the exciter's demand).
  virtual double FeedbackInput() { return UnlimitedFieldVoltage(); }
  virtual double FeedbackInput0(double) const { return Efd0; }
  virtual double FeedbackOutput() const { return fb_.BlockOutput(); }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0) return Refuse(messages, "KA is 0");
    if (ReplacesZeros()) ApplyZeroRules(false);
    const double vr0 = ExciterDemand(Efd0);
    Vref = Vc0 + vr0 / Ka;
    SetState(0, Efd0);
    SetState(1, Vc0);
    SetState(VrAt(), vr0);
    SetUpBlock(ll_, LeadLagAt(), 0.0, vr0 / Ka, true);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(VrAt(), InvTA == 0.0);
    MarkLimited(VrAt());
    SetUpBlock(fb_, FeedbackAt(), FeedbackInput0(vr0), 0.0, false);
    NoteInitialValue("Vr", vr0, LimitScale() * VrMin, LimitScale() * VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    fb_.BlockInput = FeedbackInput();
    ll_.BlockInput = VoltageError() - FeedbackOutput();
    if (IsAlgebraic(VrAt())) SetState(VrAt(), Ka * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
    PutDerivative(dx, VrAt(), (Ka * ll_.BlockOutput() - State(VrAt())) * InvTA);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitVr(TKyDVector& x) {
    const double m = LimitScale();
    return ClampState(x, VrAt(), "Vr", m * VrMin, m * VrMax);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == VrAt() ? LimitVr(x) : 0; }

  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

class TTxIEEEX2ExciterModel : public TTxIEEEX1ExciterModel {
 public:
  using TTxIEEEX1ExciterModel::TTxIEEEX1ExciterModel;
  KY_TX_EXCITER_CLASS(2120, "IEEEX2", "EField", "VTerminalSensed", "LL", "VR", "VF1", "VF2")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVrLimits, "", false, kFeedbackFromVr, "");
    return text;
  }

 protected:
  // KF s / (1 + (TF1 + TF2) s + TF1 TF2 s^2), from the regulator's output.
  void ReadFeedbackTimes(TTxReader& reader) override {
    const double tf1 = reader.Single("TF1");
    const double tf2 = reader.Single("TF2");
    Tf = tf1;
    fb_ = TxBlock("Feedback", this, 2, 0, Kf, 0, 1, tf1 + tf2, tf1 * tf2);
  }
  double FeedbackInput() override { return State(3); }
  double FeedbackInput0(double vr0) const override { return vr0; }
};

class TTxIEEX2AExciterModel : public TTxIEEEX1ExciterModel {
 public:
  using TTxIEEEX1ExciterModel::TTxIEEEX1ExciterModel;
  KY_TX_EXCITER_CLASS(2121, "IEEX2A", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVrLimits, "", false, "washout fb 5 3 K=Kf T=Tf1 flip\nwire se fb\n", "");
    return text;
  }

 protected:
  void ReadFeedbackTimes(TTxReader& reader) override {
    Tf = reader.Single("TF");
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
  }
  double FeedbackInput() override { return ExciterDemand(State(0)); }
  double FeedbackInput0(double vr0) const override { return vr0; }
};

// ---- IEEEX4: the non-continuously acting regulator ----

class TTxIEEEX4ExciterModel : public TIEEEModel {
 public:
  using TIEEEModel::TIEEEModel;
  KY_TX_EXCITER_CLASS(2140, "IEEEX4", "EField", "VTerminalSensed", "VRH")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCExciterStageDiagram(6, "Te", kDCSaturation) + R"diagram(
in vt 0 1 "VT"
lag tr 1 1 T=Tr
in vref 1 0 "VREF"
sum e 2 1
lim ek 3 2 uses=Kv top="Kv" bottom="-Kv"
int trh 4 2 num="Vrmax - Vrmin" den="sTrh Kv" uses=Trh hi=Vrmax lo=Vrmin nw
fn sw 5 1 "Vrmax for e >= Kv, Vrmin for e <= -Kv|Vrh within"
out o 8 1 "EFD"
wire vt tr
wire tr e - "VC"
wire vref e +
wire e sw "e"
wire e ek
wire ek trh
wire trh sw "Vrh"
wire sw sx + "VR"
wire te o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TIEEEModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    const double trh = reader.Single("TRH");
    Kv = reader.Single("KV");
    InvTRHKV = ReciprocalOrZero(trh * Kv);
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Ke = reader.Single("KE");
    E2 = ReadSaturation(reader);
    return reader.Ok();
  }
  double FieldVoltageDerivative() override { return ExciterDerivative(RegulatorOutput()); }

  double Kv = 0.0, InvTRHKV = 0.0;

 protected:
  // Beyond KV a limit (VRMAX at exactly +KV), within it the state VRH.
  double RegulatorOutput() {
    const double e = Vref - State(1);
    if (std::fabs(e) >= Kv) return e >= Kv ? VrMax : VrMin;
    return State(2);
  }
  bool InitializeModel(TTxMessages&) override {
    ApplyZeroRules(false);
    const double vrh0 = ExciterDemand(Efd0);
    Vref = Vc0;
    SetState(0, Efd0);
    SetState(1, Vc0);
    SetState(2, vrh0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkLimited(2);
    NoteInitialValue("Vr", vrh0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (VrMax - VrMin) * LimitValue("Verr", Vref - State(1), -Kv, Kv) * InvTRHKV);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

// ESAC5A: IEEET1's DC exciter stage and regulator, with the second-order rate feedback
// KF s (1 + TF3 s)/((1 + TF1 s)(1 + TF2 s)) from VR (TF3 taken as 0 without TF2); SPDMLT is
// read and has no effect.
class TTxESAC5AExciterModel : public TTxIEEET1ExciterModel {
 public:
  using TTxIEEET1ExciterModel::TTxIEEET1ExciterModel;
  KY_TX_EXCITER_CLASS(2650, "ESAC5A", "EField", "Sensed Vt", "VR", "Feedback 1", "Feedback 2")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxDCExciterStageDiagram(5, "Te", kDCSaturation) + R"diagram(
lag ka 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
out o 7 1 "EFD"
washout fb 4 2 num="sKf (1 + sTf3)" den="(1 + sTf1)(1 + sTf2)" uses=Kf,Tf1,Tf2,Tf3 bottom="Tf3 taken as 0 for Tf2 = 0" flip
wire ev ka
wire ka sx + "VR"
wire te o
wire ka fb
wire fb ev - "VF"
note Spdmlt "Speed multiplier switch: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TDCRegulatorModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    Kf = reader.Single("KF");
    const double tf1 = reader.Single("TF1");
    const double tf2 = reader.Single("TF2");
    const double tf3 = reader.Single("TF3");
    E2 = ReadSaturation(reader);
    reader.Single("SPDMLT");
    fb_ = TxBlock("Feedback", this, 2, 0, Kf, tf2 == 0.0 ? 0.0 : Kf * tf3, 1, tf1 + tf2, tf1 * tf2);
    return reader.Ok();
  }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    bool ok = false;
    StartRegulator(messages, 2, 3, true, false, ok);
    if (ok) StartTransducer();
    return ok;
  }
  void UpdateModel() override {
    UpdateTransducer();
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", (VoltageError() - fb_.BlockOutput()) * Ka, VrMin, VrMax));
    fb_.BlockInput = State(2);
  }
};

// ---- the DC commutator types of the IEEE 421.5 records: EXDC1, EXDC2, EXDC2A, EXDC2GE,
// EXDC4 and ESDC, ESDC1A, ESDC2A ----

// EXDC1: IEEEX1's stage with the record's VRMAX and KE as given; TF2 is read and not used.
class TTxEXDC1ExciterModel : public TTxIEEEX1ExciterModel {
 public:
  using TTxIEEEX1ExciterModel::TTxIEEEX1ExciterModel;
  KY_TX_EXCITER_CLASS(2410, "EXDC1", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVrLimits, "", false, kFeedbackFromEfd, R"x(note Tf2 "Read; the engine applies none")x");
    return text;
  }

 protected:
  void ReadFeedbackTimes(TTxReader& reader) override {
    Tf = reader.Single("TF1");
    reader.Single("TF2");
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
  }
  bool ReplacesZeros() const override { return false; }
};

// EXDC2: the regulator's limits follow the terminal voltage; SWITCH is read and not used.
class TTxEXDC2ExciterModel : public TTxIEEEX1ExciterModel {
 public:
  using TTxIEEEX1ExciterModel::TTxIEEEX1ExciterModel;
  KY_TX_EXCITER_CLASS(2420, "EXDC2", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVtVrLimits, "", false, kFeedbackFromEfd, R"x(note Switch "Read; the engine applies none")x");
    return text;
  }

 protected:
  double LimitScale() const override { return TerminalVoltage(); }
};

// EXDC2A: EXDC2 with the speed factor; its twelfth value (TF2) is read and not used.
class TTxEXDC2AGEExciterModel : public TTxSpeedMultiplied<TTxEXDC2ExciterModel> {
 public:
  using TTxSpeedMultiplied<TTxEXDC2ExciterModel>::TTxSpeedMultiplied;
  KY_TX_EXCITER_CLASS(2421, "EXDC2A", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVtVrLimits, "", true, kFeedbackFromEfd, R"x(note Tf2 "Read; the engine applies none")x");
    return text;
  }
};

// EXDC2GE: the rate feedback KF s/((1 + TF1 s)(1 + TF2 s)) from the regulator's output, the
// limits following the terminal voltage, the speed factor.
class TTxEXDC2GEExciterModel : public TTxSpeedMultiplied<TTxIEEEX1ExciterModel> {
 public:
  using TTxSpeedMultiplied<TTxIEEEX1ExciterModel>::TTxSpeedMultiplied;
  KY_TX_EXCITER_CLASS(2422, "EXDC2GE", "EField", "VTerminalSensed", "VB", "VR", "VF1", "VF2")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVtVrLimits, "", true, kFeedbackFromVr, "");
    return text;
  }

 protected:
  void ReadFeedbackTimes(TTxReader& reader) override {
    const double tf1 = reader.Single("TF1");
    const double tf2 = reader.Single("TF2");
    Tf = tf1;
    fb_ = TxBlock("Feedback", this, 2, 0, Kf, 0, 1, tf1 + tf2, tf1 * tf2);
  }
  double FeedbackInput() override { return State(3); }
  double FeedbackInput0(double vr0) const override { return vr0; }
  double LimitScale() const override { return TerminalVoltage(); }
};

// EXDC4: IEEET4's rheostat regulator with the speed factor.
class TTxEXDC4ExciterModel : public TTxSpeedMultiplied<TTxIEEET4ExciterModel> {
 public:
  using TTxSpeedMultiplied<TTxIEEET4ExciterModel>::TTxSpeedMultiplied;
  KY_TX_EXCITER_CLASS(2430, "EXDC4", "EField", "Vrh")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCExciterStageDiagram(5, "Te", kDCSaturation) + std::string(kStepRheostat) + R"diagram(
in spd 6 0 "1 + speed deviation"
mul m 7 1
out o 8 1 "EFD"
wire te m
wire spd m
wire m o
)diagram";
    return text;
  }
};

// The ESDC types: IEEEX1's stage with the states in their own order and UEL and EXCLIM read
// after the saturation points (not used). ESDC itself clamps nothing although EFD and VR are
// marked; ESDC1A and ESDC2A hold EFD at 0 or above and VR within its limits (ESDC2A's
// following the terminal voltage).
class TTxESDCGenericExciterModel : public TTxIEEEX1ExciterModel {
 public:
  using TTxIEEEX1ExciterModel::TTxIEEEX1ExciterModel;
  KY_TX_EXCITER_CLASS(2500, "ESDC", "EField", "Sensed Vt", "VR", "VF", "Lead-Lag")

 protected:
  void ReadTail(TTxReader& reader) override {
    reader.Single("UEL");
    reader.Single("EXCLIM");
  }
  int LeadLagAt() const override { return 4; }
  int VrAt() const override { return 2; }
  int FeedbackAt() const override { return 3; }
  bool InitializeModel(TTxMessages& messages) override {
    const bool ok = TTxIEEEX1ExciterModel::InitializeModel(messages);
    if (ok) MarkLimited(0);
    return ok;
  }
  std::uint8_t LimitState(int, TKyDVector&) override { return 0; }
  std::uint8_t LimitStates(int k, TKyDVector& x) {
    if (k == 0) return ClampState(x, 0, "Efd", 0.0, 1e10);
    return k == VrAt() ? LimitVr(x) : 0;
  }
};

class TTxESDC1AExciterModel : public TTxESDCGenericExciterModel {
 public:
  using TTxESDCGenericExciterModel::TTxESDCGenericExciterModel;
  KY_TX_EXCITER_CLASS(2505, "ESDC1A", "EField", "Sensed Vt", "VR", "VF", "Lead-Lag")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVrLimits, kEfdFloor, false, kFeedbackFromEfd, kESDCNotes);
    return text;
  }

 protected:
  std::uint8_t LimitState(int k, TKyDVector& x) override { return LimitStates(k, x); }
};

class TTxESDC2AExciterModel : public TTxESDCGenericExciterModel {
 public:
  using TTxESDCGenericExciterModel::TTxESDCGenericExciterModel;
  KY_TX_EXCITER_CLASS(2510, "ESDC2A", "EField", "Sensed Vt", "VR", "VF", "Lead-Lag")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxDCType1Diagram(kVtVrLimits, kEfdFloor, false, kFeedbackFromEfd, kESDCNotes);
    return text;
  }

 protected:
  double LimitScale() const override { return TerminalVoltage(); }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return LimitStates(k, x); }
};

}  // namespace

std::vector<TTxExciterEntry> IEEEExciterEntries() {
  return {{2010, "TTxIEEET1ExciterModel", &TTxIEEET1ExciterModel::Class, &TxMakeExciter<TTxIEEET1ExciterModel>},
          {2011, "TTxIEET1AExciterModel", &TTxIEET1AExciterModel::Class, &TxMakeExciter<TTxIEET1AExciterModel>},
          {2012, "TTxIEET1BExciterModel", &TTxIEET1BExciterModel::Class, &TxMakeExciter<TTxIEET1BExciterModel>},
          {2020, "TTxIEEET2ExciterModel", &TTxIEEET2ExciterModel::Class, &TxMakeExciter<TTxIEEET2ExciterModel>},
          {2030, "TTxIEEET3ExciterModel", &TTxIEEET3ExciterModel::Class, &TxMakeExciter<TTxIEEET3ExciterModel>},
          {2040, "TTxIEEET4ExciterModel", &TTxIEEET4ExciterModel::Class, &TxMakeExciter<TTxIEEET4ExciterModel>},
          {2050, "TTxIEEET5ExciterModel", &TTxIEEET5ExciterModel::Class, &TxMakeExciter<TTxIEEET5ExciterModel>},
          {2051, "TTxIEET5AExciterModel", &TTxIEET5AExciterModel::Class, &TxMakeExciter<TTxIEET5AExciterModel>},
          {2110, "TTxIEEEX1ExciterModel", &TTxIEEEX1ExciterModel::Class, &TxMakeExciter<TTxIEEEX1ExciterModel>},
          {2120, "TTxIEEEX2ExciterModel", &TTxIEEEX2ExciterModel::Class, &TxMakeExciter<TTxIEEEX2ExciterModel>},
          {2121, "TTxIEEX2AExciterModel", &TTxIEEX2AExciterModel::Class, &TxMakeExciter<TTxIEEX2AExciterModel>},
          {2130, "TTxIEEEX3ExciterModel", &TTxIEEEX3ExciterModel::Class, &TxMakeExciter<TTxIEEEX3ExciterModel>},
          {2140, "TTxIEEEX4ExciterModel", &TTxIEEEX4ExciterModel::Class, &TxMakeExciter<TTxIEEEX4ExciterModel>},
          {2650, "TTxESAC5AExciterModel", &TTxESAC5AExciterModel::Class, &TxMakeExciter<TTxESAC5AExciterModel>},
          {2410, "TTxEXDC1ExciterModel", &TTxEXDC1ExciterModel::Class, &TxMakeExciter<TTxEXDC1ExciterModel>},
          {2420, "TTxEXDC2ExciterModel", &TTxEXDC2ExciterModel::Class, &TxMakeExciter<TTxEXDC2ExciterModel>},
          {2421, "TTxEXDC2AGEExciterModel", &TTxEXDC2AGEExciterModel::Class, &TxMakeExciter<TTxEXDC2AGEExciterModel>},
          {2422, "TTxEXDC2GEExciterModel", &TTxEXDC2GEExciterModel::Class, &TxMakeExciter<TTxEXDC2GEExciterModel>},
          {2430, "TTxEXDC4ExciterModel", &TTxEXDC4ExciterModel::Class, &TxMakeExciter<TTxEXDC4ExciterModel>},
          {2500, "TTxESDCGenericExciterModel", &TTxESDCGenericExciterModel::Class,
           &TxMakeExciter<TTxESDCGenericExciterModel>},
          {2505, "TTxESDC1AExciterModel", &TTxESDC1AExciterModel::Class, &TxMakeExciter<TTxESDC1AExciterModel>},
          {2510, "TTxESDC2AExciterModel", &TTxESDC2AExciterModel::Class, &TxMakeExciter<TTxESDC2AExciterModel>}};
}

}  // namespace ky
