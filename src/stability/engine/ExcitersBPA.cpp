// The BPA E-card exciters EA to EK: the DC exciters with a two-stage amplifier and rate
// feedback (EA, EB, EC, EK), the static compound-source exciter with rectifier loading (ED),
// the rheostat regulator with its fast raise/lower contacts (EE), the proportional-integral
// regulator (EF) and the static regulators (EG, EJ).
//
// A KE given as 0 is replaced at the start by the gain that makes the initial regulator
// output zero (-SE(EFD0)) and stays replaced for the run; the regulator limits come from
// the record's KE: VRMAX = EFDMAX (KE + SE(EFDMAX)) (EFDMAX SE(EFDMAX) without a positive KE),
// VRMIN = VRMAX VRMINMULT.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "stability/engine/ExciterModels.h"
#include "stability/engine/ExcitersBPADiagrams.h"

namespace ky {

namespace {

// ---- the block diagrams ----

// The saturation points of the E types, by their record names.
constexpr std::string_view kESaturation = "SE(Efd 75%),SE(Efd max)";

// The diagram of EC and EK: the two amplifier stages without a transducer, the exciter and its
// output limits; FEEDBACK wires the rate feedback's signal into fb.
std::string DCDiagram(std::string_view feedback) {
  // The front without a transducer ends at column 1.5, so the amplifier stages take columns 2 and
  // 3 and the exciter stage column 4. FEEDBACK is one whole wire line without its line end, which
  // the last "\n" adds; it can name se or efd because both ids exist by then.
  return TxBPAExciterFront("\"VT\"", false) + TxBPADCExciterStage(4, kESaturation) +
         std::string(kTxBPAAutomaticKeNote) + std::string(kTxBPARegulatorLimitsNote) + R"diagram(
lag vr 2 1 K=Ka T=Ta
lag vr1 3 1 T=Ta1 max=VRmax min=VRmin nw
lim efd 5 1 hi=Efdmax lo=Efdmin
out o 6 1 "EFD"
washout fb 3 3 K=Kf T=Tf flip
chain ev vr vr1 sx
chain te efd o
wire fb ev - "VF"
)diagram" + std::string(feedback) +
         "\n";
}

// The common base of the E types. ReadRecord fills the constants, InitializeModel turns the
// operating point into states and Vref, UpdateModel sets algebraic states and block inputs, and
// ModelDerivatives relies on the inputs that UpdateModel has left in the blocks.
class TBPAEModel : public TTxGenericBPAExciterModel {
 public:
  using TTxGenericBPAExciterModel::TTxGenericBPAExciterModel;

  // VrMax and VrMin come from ReadSaturationAndLimits in the types that call it. ED and EJ read
  // VRMIN and take its magnitude as VrMax, and EG works with the field voltage limits instead.
  double Ka = 0.0, Ke = 0.0, Kf = 0.0, VrMinMult = 0.0, VrMax = 0.0, VrMin = 0.0, EfdMax = 0.0;
  // Inverse time constants, multiplied into the derivatives. At 0 a derivative vanishes, so the
  // amplifier stages are then marked algebraic and set in UpdateModel; the exciter stage has no
  // such path, and its state stays where it started when InvTE is 0.
  double InvTA = 0.0, InvTA1 = 0.0, InvTE = 0.0;

 protected:
  // (SE(x) + KE) x.
  double Vfe(double x) const { return (Saturation(x) + Ke) * x; }
  // The limits and the saturation curve from KE, SE(EFD 75%), SE(EFD MAX) and EFDMAX.
  void ReadSaturationAndLimits(TTxReader& reader, bool fieldLimits) {
    // Ke and VrMinMult must already be read when this is called, because the regulator limits are
    // computed from them here and not at the start of the run.
    const double se75 = reader.Single("SE(EFD 75%)");
    const double seMax = reader.Single("SE(EFD MAX)");
    if (fieldLimits) FieldVoltageMin = reader.Single("EFDMIN");
    EfdMax = reader.Single("EFDMAX");
    if (fieldLimits) FieldVoltageMax = static_cast<float>(EfdMax);
    // Example: EfdMax 4, Ke 1 and seMax 0.5 give VrMax = 4 * 1.5 = 6, and a VrMinMult of -0.9
    // gives VrMin = -5.4. With Ke 0 or negative VrMax is 4 * 0.5 = 2, so a negative Ke does not
    // shrink the range.
    VrMax = Ke > 0.0 ? EfdMax * (Ke + seMax) : EfdMax * seMax;
    VrMin = VrMax * VrMinMult;
    // The curve goes through the points at 75% and 100% of EfdMax, the lower point first; the flag
    // keeps whether the fit gave a usable curve.
    saturationUsable_ = FitSaturation(0.75 * EfdMax, se75, EfdMax, seMax);
  }
  // The DC exciters' record: [TR], KA, TA, TA1, VRMINMULT, KE, TE, the saturation and the
  // limits ([EFDMIN], EFDMAX), KF, TF.
  void ReadDCRecord(TTxReader& reader, bool withTr, bool fieldLimits) {
    // EC and EK pass withTr as false: their record has no TR, and they form the error from the
    // voltage input directly instead of from a sensed-voltage state.
    if (withTr) InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    InvTA1 = Inverse(reader.Single("TA1"));
    VrMinMult = reader.Single("VRMINMULT");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadSaturationAndLimits(reader, fieldLimits);
    ReadRateFeedback(reader, Kf);
  }
};

// ---- EA, EB, ED: a transducer, two amplifier stages VR (state 2) and VR1 (state 3, limited),
// the exciter stage at state 0 and the rate feedback at state 4 ----

class TTwoStageModel : public TBPAEModel {
 public:
  using TBPAEModel::TBPAEModel;

 protected:
  // The signal that enters the rate feedback. EA and ED take the field voltage state; EB overrides
  // this with its filter state.
  virtual double FeedbackInput() { return State(0); }
  // VR and VR1 from the regulator's initial output VR0.
  void StartRegulator(double vr0, double feedbackInput) {
    // Both stages start at vr0 because the second is a lag of unit gain, whose input and output
    // agree at rest. The caller must have set Vref so that Ka times the initial error gives vr0,
    // otherwise the run starts with a transient.
    SetState(0, Efd0);
    StartTransducer();
    SetState(2, vr0);
    SetState(3, vr0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkAlgebraicWhen(3, InvTA1 == 0.0);
    MarkLimited(3);
    // The washout starts with output 0, its value for any constant input, so it adds nothing to
    // the initial error. feedbackInput has to equal what FeedbackInput returns at the start, or
    // the first update would see a step.
    SetUpBlock(fb_, 4, feedbackInput, 0.0, false);
  }
  void UpdateModel() override {
    // The order follows the signal path: sensed voltage, feedback input, VR, VR1. A washout passes
    // changes of its input straight to its output, so its input must be set before BlockOutput is
    // used, and VR1 reads the VR set one line earlier.
    UpdateTransducer();
    fb_.BlockInput = FeedbackInput();
    if (IsAlgebraic(2)) SetState(2, Ka * (VoltageError() - fb_.BlockOutput()));
    // An algebraic VR1 is no integrated state that could be clamped on its way, so the limit is
    // applied right where the value is set.
    if (IsAlgebraic(3)) SetState(3, LimitValue("Vr", State(2), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * (VoltageError() - fb_.BlockOutput()) - State(2)) * InvTA);
    PutDerivative(dx, 3, (State(2) - State(3)) * InvTA1);
    fb_.WriteDerivatives(dx);
  }
  // Of these states VR1 alone is limited. The clamp works on the state vector itself, which makes
  // the limit non-windup: VR1 leaves it as soon as VR turns back. 0 reports that nothing was
  // limited.
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 3 ? ClampState(x, 3, "Vr", VrMin, VrMax) : 0; }
};

class TTxBPA_EA_ExciterModel : public TTwoStageModel {
 public:
  using TTwoStageModel::TTwoStageModel;
  // The state names line up with the indexes used in the code: 0 the field voltage, 1 the sensed
  // voltage, 2 and 3 the amplifier stages, 4 the rate feedback. Changing an index means changing
  // this list as well.
  KY_TX_EXCITER_CLASS(2900, "BPA_EA", "EField", "VTerminalSensed", "VR", "VR1", "VF")
  static std::string_view BlockDiagramText() {
    // The text is built once, on the first call, and is static because the returned view points
    // into it and must outlive the call. The other models do the same.
    static const std::string text = TxBPAExciterFront("\"VT\"", true) + TxBPADCExciterStage(5, kESaturation) +
                                    std::string(kTxBPAAutomaticKeNote) + R"diagram(
lag vr 3 1 K=Ka T=Ta
lag vr1 4 1 T=Ta1 max=VRmax min=VRmin nw
out o 6 1 "EFD"
washout fb 4 3 K=Kf T=Tf flip
chain ev vr vr1 sx
wire te o
wire te fb
wire fb ev - "VF"
note Efdmax "Maximum field voltage: VRmax = Efdmax (Ke + SE(Efd max)), Efdmax SE(Efd max) without a positive Ke"
note VRMinMult "VRmin = VRMinMult VRmax"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTwoStageModel::ReadRecord(reader, version);
    ReadDCRecord(reader, true, false);
    return reader.Ok();
  }
  double FieldVoltageDerivative() override { return (State(3) - Vfe(State(0))) * InvTE; }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    // Ka divides the initial regulator output below, so a gain of 0 is refused before anything is
    // computed.
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // This must come before the first use of Vfe, which reads Ke: the regulator output and the
    // reference both have to rest on the replaced value.
    AutomaticKe(Ke);
    // std::clamp requires its lower bound not to exceed the upper one. A VrMax of -1 with a
    // VrMinMult of -1 gives VrMin = 1, and std::min then makes the lower bound -1. The note on the
    // next line still gets the value before clamping.
    const double vr0 = std::clamp(Vfe(Efd0), std::min(VrMin, VrMax), VrMax);
    NoteInitialValue("Vr", Vfe(Efd0), VrMin, VrMax);
    // The error at rest must be vr0 / Ka. Example: Vc0 1.02, Ka 200 and vr0 3 give Vref = 1.035;
    // the error 0.015 times 200 is 3 again.
    Vref = Vc0 + vr0 / Ka;
    StartRegulator(vr0, Efd0);
    return true;
  }
};

// EB: output limits, and the rate feedback from VR1 through the filter VF1 (state 5).
class TTxBPA_EB_ExciterModel : public TTwoStageModel {
 public:
  using TTwoStageModel::TTwoStageModel;
  KY_TX_EXCITER_CLASS(2905, "BPA_EB", "EField before limit", "VTerminalSensed", "VR", "VR1", "VF", "VF1")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront("\"VT\"", true) + TxBPADCExciterStage(5, kESaturation) +
                                    std::string(kTxBPAAutomaticKeNote) + std::string(kTxBPARegulatorLimitsNote) +
                                    R"diagram(
lag vr 3 1 K=Ka T=Ta
lag vr1 4 1 T=Ta1 max=VRmax min=VRmin nw
lim efd 6 1 hi=Efdmax lo=Efdmin
out o 7 1 "EFD"
lag tf1 4 3 T=Tf1 flip
washout fb 3 3 K=Kf T=Tf flip
chain ev vr vr1 sx
chain te efd o
wire vr1 tf1 "VR1"
wire tf1 fb "VF1"
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTwoStageModel::ReadRecord(reader, version);
    ReadDCRecord(reader, true, true);
    // TF1 stands behind the fields that ReadDCRecord takes, so it is read after that call.
    InvTF1 = Inverse(reader.Single("TF1"));
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  double FieldVoltageDerivative() override { return (State(3) - Vfe(State(0))) * InvTE; }

  double InvTF1 = 0.0;

 protected:
  double FeedbackInput() override { return State(5); }
  // VF1 follows VR1 (at once without TF1), and the rate feedback takes VF1.
  void UpdateModel() override {
    TTwoStageModel::UpdateModel();
    // The base has just set VR1, so an algebraic filter can copy the new value. The base also fed
    // the washout with the old VF1, which is why the block input is assigned once more below.
    if (IsAlgebraic(5)) SetState(5, State(3));
    fb_.BlockInput = State(5);
  }
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    AutomaticKe(Ke);
    const double vr0 = Vfe(Efd0);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    Vref = Vc0 + vr0 / Ka;
    // The washout takes VR1 through the filter here, so its initial input is vr0 and not the field
    // voltage as in EA. The filter state starts at the same value, so nothing moves at rest.
    StartRegulator(vr0, vr0);
    SetState(5, vr0);
    MarkAlgebraicWhen(5, InvTF1 == 0.0);
    return true;
  }
  void ModelDerivatives(TKyDVector& dx) override {
    TTwoStageModel::ModelDerivatives(dx);
    PutDerivative(dx, 5, (State(3) - State(5)) * InvTF1);
  }
};

// ---- EC, EK: no transducer; EC feeds back the exciter's demand, EK the limited output ----

class TTxBPA_EC_ExciterModel : public TBPAEModel {
 public:
  using TBPAEModel::TBPAEModel;
  // Without a transducer the states move down by one against EA: 1 is VR, 2 is VR1 and 3 the rate
  // feedback. The indexes below follow this numbering.
  KY_TX_EXCITER_CLASS(2910, "BPA_EC", "EField before limit", "VR", "VR1", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = DCDiagram("wire se fb");
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAEModel::ReadRecord(reader, version);
    ReadDCRecord(reader, false, true);
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  double FieldVoltageDerivative() override { return (State(2) - Vfe(State(0))) * InvTE; }

 protected:
  virtual double FeedbackInput() { return Vfe(State(0)); }
  // The partner of FeedbackInput for the start: it must give the same signal at the initial point.
  // For EC that is Vfe(Efd0), which is vr0 itself. An override of one of the two needs an override
  // of the other.
  virtual double InitialFeedbackInput(double vr0) const { return vr0; }
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    AutomaticKe(Ke);
    const double vr0 = Vfe(Efd0);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    Vref = Vc0 + vr0 / Ka;
    SetState(0, Efd0);
    SetState(1, vr0);
    SetState(2, vr0);
    MarkAlgebraicWhen(1, InvTA == 0.0);
    MarkAlgebraicWhen(2, InvTA1 == 0.0);
    MarkLimited(2);
    SetUpBlock(fb_, 3, InitialFeedbackInput(vr0), 0.0, false);
    return true;
  }
  void UpdateModel() override {
    // The feedback input goes first since VR uses the washout's output, and VR goes before VR1
    // since an algebraic VR1 is VR within its limits.
    fb_.BlockInput = FeedbackInput();
    if (IsAlgebraic(1)) SetState(1, Ka * (VoltageErrorFromInput() - fb_.BlockOutput()));
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", State(1), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, (Ka * (VoltageErrorFromInput() - fb_.BlockOutput()) - State(1)) * InvTA);
    PutDerivative(dx, 2, (State(1) - State(2)) * InvTA1);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

class TTxBPA_EK_ExciterModel : public TTxBPA_EC_ExciterModel {
 public:
  using TTxBPA_EC_ExciterModel::TTxBPA_EC_ExciterModel;
  KY_TX_EXCITER_CLASS(2940, "BPA_EK", "EField before limit", "VR", "VR1", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = DCDiagram("wire efd fb");
    return text;
  }

 protected:
  // EK differs from EC in this signal alone: the washout sees the field voltage after its output
  // limits, so it gets no change while the output stands at a limit.
  double FeedbackInput() override { return FieldVoltage(); }
  double InitialFeedbackInput(double) const override { return Efd0; }
};

// ---- ED: compound potential and current source with rectifier loading ----

class TTxBPA_ED_ExciterModel : public TTwoStageModel {
 public:
  using TTwoStageModel::TTwoStageModel;
  KY_TX_EXCITER_CLASS(2915, "BPA_ED", "EField", "Sensed Vt", "VA", "VR", "Feedback")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront("\"VT\"", true) + R"diagram(
lag va 3 1 K=Ka T=Ta
lag vr 4 1 T=Ta1 max=|Vrmin| lo=Vrmin nw
in src 3 0 "VT, IT, IFD"
fn vb 4 0 "VB = VE sqrt(1 - a)|a = (0.78 IFD / VE)^2|VE = abs(Kp VT + j Ki IT)" uses=Kp,Ki top="Ki = 0: found at the start for VR0 = 0"
sum sb 4.5 1
lim vx 5 1 hi=VbMax min=0 bottom="0 while 0.78 IFD >= VE"
sum sx 5.5 1
int te 6 1 T=Te
out o 7 1 "EFD"
gain ke 6 2 K=Ke flip
washout fb 4 3 K=Kf T=Tf flip
chain ev va vr sb vx sx te o
wire src vb
wire vb sb + "VB"
wire te ke
wire ke sx -
wire te fb
wire fb ev - "VF"
note Xl "Commutating reactance: read, not used"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTwoStageModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    InvTA1 = Inverse(reader.Single("TA1"));
    VrMin = reader.Single("VRMIN");
    // VRMAX is no field of this record: the range is symmetric, so a VRMIN of -5 allows -5 to 5.
    VrMax = std::fabs(VrMin);
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    Ki = reader.Single("KI");
    Kp = reader.Single("KP");
    VbMax = reader.Single("VBMAX");
    ReadRateFeedback(reader, Kf);
    // The result is dropped; the call takes the field from the reader.
    reader.Single("XL");
    return reader.Ok();
  }
  // VB = VE sqrt(1 - (0.78 IFD/VE)^2) of the source VE = |KP Vt + j KI It|; Overloaded when
  // the field current's loading reaches the source voltage.
  double SourceVoltage(bool& overloaded) const {
    overloaded = false;
    const double ve = PotentialSourceVoltage(Ki, Kp);
    // Without a source voltage the ratio below cannot be formed. The result is 0 but does not
    // count as overloaded, so the regulator's share still reaches the exciter.
    if (ve <= 0.0) return 0.0;
    const double r = 0.78 * FieldCurrent() / ve;
    const double a = r * r;
    // Example: VE 2 and a field current of 1 give r = 0.39, a = 0.1521 and VB = 2 * 0.921 = 1.84.
    // At a field current of 2.6 r is 1.014, and the source counts as overloaded; the test also
    // keeps the square root from a negative argument.
    if (a >= 1.0) {
      overloaded = true;
      return 0.0;
    }
    return ve * std::sqrt(1.0 - a);
  }
  // The exciter's input within 0 and VBMAX; 0 while the rectifier is overloaded.
  double ExciterInput() {
    bool overloaded = false;
    const double vb = SourceVoltage(overloaded);
    // Overloading drops the regulator's share too, not just VB, so the field voltage then decays
    // through Ke alone.
    return LimitValue("Vb", overloaded ? 0.0 : State(3) + vb, 0.0, VbMax);
  }
  double FieldVoltageDerivative() override { return (ExciterInput() - Ke * State(0)) * InvTE; }

  double Ki = 0.0, Kp = 0.0, VbMax = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // A Ki of 0 is replaced for the rest of the run. This must happen before SourceVoltage, which
    // uses Ki.
    if (Ki == 0.0) Ki = TxInitialCurrentGain(gen_, Kp, Ke, Efd0, Ifd0);
    bool overloaded = false;
    const double vb0 = SourceVoltage(overloaded);
    // At rest the exciter's input equals Ke times Efd0, so the regulator supplies what the source
    // does not: Ke 1, Efd0 2 and vb0 1.8 leave vr0 = 0.2.
    const double vr0 = Ke * Efd0 - vb0;
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Vb", vr0 + vb0, 0.0, VbMax);
    Vref = Vc0 + vr0 / Ka;
    StartRegulator(vr0, Efd0);
    return true;
  }
};

// ---- EE: the rheostat regulator with its fast raise/lower contacts ----

class TTxBPA_EE_ExciterModel : public TBPAEModel {
 public:
  using TBPAEModel::TBPAEModel;
  KY_TX_EXCITER_CLASS(2920, "BPA_EE", "EField before limit", "VRH")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront("\"VT\"", false) + TxBPADCExciterStage(4, kESaturation) +
                                    std::string(kTxBPAAutomaticKeNote) + std::string(kTxBPARegulatorLimitsNote) +
                                    R"diagram(
lag vrh 2 1 K=Ka' T=Trh max=VRmax min=VRmin nw
in v0 2 0 "V0 - VT (V0: VT at the start)"
fn ct 3 1 "Contacts, V0 - VT|above Kv: VRmax|below -Kv: -VRmin|else VRH" uses=Kv
lim efd 5 1 hi=Efdmax lo=Efdmin
out o 6 1 "EFD"
wire v0 ct
chain ev vrh ct sx
chain te efd o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAEModel::ReadRecord(reader, version);
    Kv = reader.Single("KV");
    InvTRH = Inverse(reader.Single("TRH"));
    VrMinMult = reader.Single("VRMINMULT");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadSaturationAndLimits(reader, true);
    KaPrime = reader.Single("KA'");
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  // The contacts compare the voltage with its initial value V0, so a change of the
  // reference moves only the rheostat.
  double RegulatorOutput() {
    // Example with V0 1.0 and Kv 0.05: a voltage of 0.94 gives e = 0.06 and the output jumps to
    // VrMax; at 0.97 e is 0.03 and the rheostat state is used. The comparisons are strict, so an e
    // of exactly Kv still leaves the rheostat in charge.
    const double e = V0 - TerminalVoltageInput();
    if (e > Kv) return VrMax;
    if (e < -Kv) return -VrMin;
    return State(1);
  }
  double FieldVoltageDerivative() override { return (RegulatorOutput() - Vfe(State(0))) * InvTE; }

  double Kv = 0.0, KaPrime = 0.0, InvTRH = 0.0, V0 = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, KaPrime, "KA'")) return false;
    AutomaticKe(Ke);
    const double vr0 = Vfe(Efd0);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    // V0 is fixed once here and keeps the contacts' reference for the run. Vref stands above it by
    // vr0 / KaPrime, the error that holds the rheostat at vr0, so the contacts cannot use Vref.
    V0 = Vc0;
    Vref = V0 + vr0 / KaPrime;
    SetState(0, Efd0);
    SetState(1, vr0);
    MarkAlgebraicWhen(1, InvTRH == 0.0);
    MarkLimited(1);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, KaPrime * VoltageErrorFromInput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, (KaPrime * VoltageErrorFromInput() - State(1)) * InvTRH);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 1 ? ClampState(x, 1, "Vr", VrMin, VrMax) : 0; }
};

// ---- EF: a proportional-integral regulator with a non-windup limit ----

class TTxBPA_EF_ExciterModel : public TBPAEModel {
 public:
  using TBPAEModel::TBPAEModel;
  KY_TX_EXCITER_CLASS(2925, "BPA_EF", "EField before limit", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront("\"VT\"", false) + TxBPADCExciterStage(3, kESaturation) +
                                    std::string(kTxBPAAutomaticKeNote) + std::string(kTxBPARegulatorLimitsNote) +
                                    R"diagram(
int pi 2 1 num="Ka (1 + sTa)" den="s" uses=Ka,Ta max=VRmax min=VRmin nw
lim efd 4 1 hi=Efdmax lo=Efdmin
out o 5 1 "EFD"
washout fb 2 3 K=Kf T=Tf flip
chain ev pi sx
chain te efd o
wire se fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAEModel::ReadRecord(reader, version);
    Ka = reader.Single("KA");
    // TA is kept as a local because the block takes it as the product Ka * TA, the coefficient of
    // s in its numerator.
    const double ta = reader.Single("TA");
    VrMinMult = reader.Single("VRMINMULT");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadSaturationAndLimits(reader, true);
    ReadRateFeedback(reader, Kf);
    // KA (1 + TA s)/s.
    ka_ = TxBlock("Ka Block", this, 1, Ka, Ka * ta, 0, 0, 1, 0);
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  double FieldVoltageDerivative() override { return (ka_.BlockOutput() - Vfe(State(0))) * InvTE; }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    AutomaticKe(Ke);
    const double vr0 = Vfe(Efd0);
    NoteInitialValue("Ka Block", vr0, VrMin, VrMax);
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    // The regulator integrates, so it rests with an error of 0 and Vref is simply the initial
    // voltage. The whole of vr0 is carried by the block's state, set up below with input 0 and
    // output vr0.
    Vref = Vc0;
    SetState(0, Efd0);
    SetUpBlock(ka_, 1, 0.0, vr0, false);
    MarkLimited(1);
    SetUpBlock(fb_, 2, vr0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    // The washout's input comes first because the regulator's input subtracts the washout's
    // output. The regulator's output is then taken from the block where the derivative needs it.
    fb_.BlockInput = Vfe(State(0));
    ka_.BlockInput = VoltageErrorFromInput() - fb_.BlockOutput();
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    ka_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  // The limit goes through the block, whose output also has a part proportional to its input,
  // rather than through ClampState on the bare state. The upper limit stands first in this call,
  // the reverse of ClampState.
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 1 ? ApplyBlockLimit(ka_, x, VrMax, VrMin) : 0; }

 private:
  // Starts with zero gains so that the member exists before a record is read; ReadRecord replaces
  // it by the block with the record's Ka and TA.
  TTxPolyIntegrationObject ka_ = TxPIBlock("Ka Block", this, 0, 0);
};

// ---- EG, EJ: static regulators ----

class TTxBPA_EG_ExciterModel : public TBPAEModel {
 public:
  using TBPAEModel::TBPAEModel;
  KY_TX_EXCITER_CLASS(2930, "BPA_EG", "EField", "VA", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront("\"VT\"", false) + R"diagram(
lag va 2 1 K=Ka T=Ta
lag efd 3 1 T=Ta1 hi=Efdmax lo=Efdmin nw
out o 4 1 "EFD"
washout fb 2 2 K=Kf T=Tf flip
chain ev va efd o
wire efd fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAEModel::ReadRecord(reader, version);
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    InvTA1 = Inverse(reader.Single("TA1"));
    FieldVoltageMin = reader.Single("EFDMIN");
    FieldVoltageMax = reader.Single("EFDMAX");
    ReadRateFeedback(reader, Kf);
    return reader.Ok();
  }
  // State 0 is the field voltage and is clamped itself in LimitState, so no further output limit
  // is announced.
  bool HasFieldVoltageLimits() const override { return false; }
  double FieldVoltageDerivative() override { return (State(1) - State(0)) * InvTA1; }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    // The regulator has unit gain from VA to the field voltage, so both states start at Efd0 and
    // the error at rest is Efd0 / Ka.
    Vref = Vc0 + Efd0 / Ka;
    SetState(0, Efd0);
    MarkLimited(0);
    MarkAlgebraicWhen(0, InvTA1 == 0.0);
    SetState(1, Efd0);
    MarkAlgebraicWhen(1, InvTA == 0.0);
    SetUpBlock(fb_, 2, Efd0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    if (!(InvTA1 > 0.0) && IsAlgebraic(0)) SetState(0, LimitValue("Efd", State(1), FieldVoltageMin, FieldVoltageMax));
    // The feedback takes the field voltage of this update, so state 0 is settled before it, and VA
    // after it since VA subtracts the washout's output.
    fb_.BlockInput = State(0);
    if (IsAlgebraic(1)) SetState(1, Ka * (VoltageErrorFromInput() - fb_.BlockOutput()));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, (Ka * (VoltageErrorFromInput() - fb_.BlockOutput()) - State(1)) * InvTA);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    return k == 0 ? ClampState(x, 0, "Efd", FieldVoltageMin, FieldVoltageMax) : 0;
  }
};

// EJ: the potential source: the field voltage is the limited state times the terminal
// voltage.
class TTxBPA_EJ_ExciterModel : public TBPAEModel {
 public:
  using TBPAEModel::TBPAEModel;
  KY_TX_EXCITER_CLASS(2935, "BPA_EJ", "EField before limit", "Vterminal sensed", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront("\"VT\"", true) + R"diagram(
lag vr 3 1 K=Ka T=Ta
lag x 4 1 T=Ta1 max=|Vrmin| lo=Vrmin nw
lim efd 5 1 hi=Efdmax lo=Efdmin
in vt2 5 0 "VT"
mul m 5.5 1
out o 6 1 "EFD"
washout fb 4 2 K=Kf T=Tf flip
chain ev vr x efd m o
wire vt2 m
wire x fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAEModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    InvTA1 = Inverse(reader.Single("TA1"));
    VrMin = reader.Single("VRMIN");
    VrMax = std::fabs(VrMin);
    FieldVoltageMin = reader.Single("EFDMIN");
    FieldVoltageMax = reader.Single("EFDMAX");
    ReadRateFeedback(reader, Kf);
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  // The qualified call takes the base's field voltage and skips this override. The terminal
  // voltage multiplies after the limits, so they bound the state and not the product: a state of 2
  // at a voltage of 0.9 gives 1.8.
  double FieldVoltage() override { return TTxGenericExciterModel::FieldVoltage() * TerminalVoltageInput(); }
  double FieldVoltageDerivative() override { return Gated(0, (State(2) - State(0)) * InvTA1); }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // The start divides by this voltage: a source that is fed from the terminals cannot give any
    // field voltage at 0.
    if (Vc0 == 0.0) return Refuse(messages, "the terminal voltage is 0 at the start");
    // The state is the field voltage per unit of terminal voltage: Efd0 2.1 at 1.05 gives x0 = 2.
    // The limits, the reference and the feedback all work with x0, not with Efd0.
    const double x0 = Efd0 / Vc0;
    NoteInitialValue("Vr", x0, VrMin, VrMax);
    NoteInitialValue("Efd", x0, FieldVoltageMin, FieldVoltageMax);
    Vref = Vc0 + x0 / Ka;
    SetState(0, x0);
    MarkLimited(0);
    MarkAlgebraicWhen(0, InvTA1 == 0.0);
    StartTransducer();
    SetState(2, x0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    SetUpBlock(fb_, 3, x0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    if (!(InvTA1 > 0.0) && IsAlgebraic(0)) SetState(0, LimitValue("Vr", State(2), VrMin, VrMax));
    fb_.BlockInput = State(0);
    if (IsAlgebraic(2)) SetState(2, Ka * (VoltageError() - fb_.BlockOutput()));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * (VoltageError() - fb_.BlockOutput()) - State(2)) * InvTA);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Vr", VrMin, VrMax) : 0; }
};

}  // namespace

// The table that makes these models known to its caller. The class name is passed as text beside
// the type, so a rename has to change both, and a new E type needs its own entry here.
std::vector<TTxExciterEntry> BPAExciterEntries() {
  return {TxExciterEntryOf<TTxBPA_EA_ExciterModel>("TTxBPA_EA_ExciterModel"), TxExciterEntryOf<TTxBPA_EB_ExciterModel>("TTxBPA_EB_ExciterModel"),
          TxExciterEntryOf<TTxBPA_EC_ExciterModel>("TTxBPA_EC_ExciterModel"), TxExciterEntryOf<TTxBPA_ED_ExciterModel>("TTxBPA_ED_ExciterModel"),
          TxExciterEntryOf<TTxBPA_EE_ExciterModel>("TTxBPA_EE_ExciterModel"), TxExciterEntryOf<TTxBPA_EF_ExciterModel>("TTxBPA_EF_ExciterModel"),
          TxExciterEntryOf<TTxBPA_EG_ExciterModel>("TTxBPA_EG_ExciterModel"), TxExciterEntryOf<TTxBPA_EJ_ExciterModel>("TTxBPA_EJ_ExciterModel"),
          TxExciterEntryOf<TTxBPA_EK_ExciterModel>("TTxBPA_EK_ExciterModel")};
}

}  // namespace ky
