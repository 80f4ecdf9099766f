// The BPA F-card exciters: the base (load-compensated voltage input and the format's
// rectifier regulation), the types FA to FL, the FM family (FM to FT, which differ only in
// where the rate feedback takes its signal and enters and whether the regulator limits
// follow the terminal voltage) and FU, FV.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "stability/engine/ExciterModels.h"
#include "stability/engine/ExcitersBPADiagrams.h"

namespace ky {

// ---- the base ----

bool TTxGenericBPA_F_ExciterModel::ReadRecord(TTxReader& reader, int version) {
  // RC, XC and TR lead the record of every F type here, so the types call this through their base
  // before they read their own fields.
  TTxGenericExciterModel::ReadRecord(reader, version);
  const double rc = reader.Single("RC");
  const double xc = reader.Single("XC");
  CompensationImpedance = TComplex{rc, xc};
  InverseTR = Inverse(reader.Single("TR"));
  return reader.Ok();
}

double TTxGenericBPA_F_ExciterModel::LoadCompensatedVoltage(const TComplex& vt, const TComplex& it) const {
  // Without an impedance the current plays no part and the plain voltage magnitude is returned.
  if (CompensationImpedance.Re == 0.0 && CompensationImpedance.Im == 0.0) return ComplexAbs(vt);
  // Phasors are added before the magnitude is taken. Example: VT 1, Rc 0, Xc 0.05 and IT 0.8 -
  // j0.6 give |1.03 + j0.04| = 1.031, so with these signs a lagging current raises the voltage the
  // regulator sees.
  return ComplexAbs(ComplexAdd(vt, ComplexMul(CompensationImpedance, it)));
}

double TTxGenericBPA_F_ExciterModel::InitialTerminalVoltageInput() {
  if (gen_ == nullptr) return 0.0;
  const TComplex vt = gen_->TerminalVoltagePhasor();
  // The current at the start is conj((Pt + jQt) / VT) instead of the generator's current phasor,
  // which the running input below uses. A voltage of 0 cannot be divided by and gives a current of
  // 0.
  const TComplex it = ComplexIsZero(vt) ? TComplex{} : ComplexConj(ComplexDiv(TComplex{gen_->Pt, gen_->Qt}, vt));
  return LoadCompensatedVoltage(vt, it);
}

double TTxGenericBPA_F_ExciterModel::TerminalVoltageInput() {
  // A missing or disabled generator gives 0, so the calls below run with a generator present.
  if (gen_ == nullptr || !gen_->GetEnabled()) return 0.0;
  return LoadCompensatedVoltage(gen_->TerminalVoltagePhasor(), gen_->TerminalCurrentPhasor());
}

double TTxGenericBPA_F_ExciterModel::BPARectifierRegulation(double in) {
  double fex = 0.0;
  // IN is Kc IFD / VE. Examples: 0.5 gives 1 - 0.29 = 0.71, 0.6 lies in the middle segment and
  // gives 0.612, and 0.8 gives 1.68 - 1.371 = 0.309. The segment borders 0.51 and 0.715 are used
  // again when the function is inverted below, so they must change together.
  if (in <= 0.51)
    fex = 1.0 - 0.58 * in;
  else if (in <= 0.715)
    fex = 0.93233 - 0.865 * (in + 0.00826) * (in + 0.00826);
  else
    fex = 1.68 - 1.714 * in;
  // The last segment crosses 0 at IN = 1.68 / 1.714, about 0.98. Beyond that the rectifier gives
  // no voltage, not a negative one.
  return std::max(fex, 0.0);
}

double TTxGenericBPA_F_ExciterModel::BPAExciterVoltageForFieldVoltage(double ifd, double efd, double kc) {
  // The inverse of BPARectifiedVoltage, used to start the alternator types: which VE gives efd at
  // this field current? Note that the current is the first argument. Without Kc there is no drop
  // and VE equals efd.
  if (kc <= 0.0) return efd;
  const double d = kc * ifd;
  // Each straight segment is solved as if it applied, and the result is kept if its own IN falls
  // in that segment. Here VE FEX = 1.68 VE - 1.714 d. Example: efd 0.3 and d 1 give VE = 1.199 and
  // IN = 0.834, which is at least 0.715, so it stands.
  double ve = (efd + 1.714 * d) / 1.68;
  if (ve != 0.0 && d / ve >= 0.715) return ve;
  // The first segment gives VE = efd + 0.58 d. Example: efd 2 and d 0.5 give 2.29 and IN = 0.218,
  // inside the segment. The tests for 0 in both places guard the division.
  ve = efd + 0.58 * d;
  if (ve != 0.0 && d / ve <= 0.51) return ve;
  // The positive root of the middle segment, VE FEX(d/VE) = EFD solved exactly:
  // (0.93233 - 0.865 c^2) VE^2 - (EFD + 1.73 c d) VE - 0.865 d^2 = 0 with c = 0.00826.
  const double c = 0.00826;
  // Example: efd 1 and d 1 fit neither straight segment and come out here as VE = 1.650; IN is
  // then 0.606, FEX 0.606 and the product 1. Under the root stands a sum of squares with positive
  // factors, so it cannot become negative.
  const double a = 0.93233 - 0.865 * c * c;
  const double e = efd + 2.0 * 0.865 * c * d;
  return (e + std::sqrt(e * e + 4.0 * a * 0.865 * d * d)) / (2.0 * a);
}

double TTxGenericBPA_F_ExciterModel::BPARectifiedVoltage(double ve, double kc) const {
  // A VE of 0 is answered at once because it would divide the current. The live field current is
  // used here, whereas the inverse above gets the current as an argument.
  return ve == 0.0 ? 0.0 : ve * BPARectifierRegulation(kc * FieldCurrent() / ve);
}

namespace {

// ---- the block diagrams ----

// The saturation points of FA to FH, by their record names.
constexpr std::string_view kFSaturation = "SE(E1),SE(0.75*E1),E1";

// The front of an F type: the compensated voltage through the transducer against VREF and VS.
std::string FFront() { return TxBPAExciterFront(kTxBPACompensatedInput, true); }

// The alternator stage: the regulator's output (wired into sx by the model, half a column
// before column C) less VFE(VE) into 1/(s Te) (with TeKeys) in column C of row 1, VE through
// the rectifier (the fn's text and keys FEX) into EFD, and VFE below te with the saturation
// parameters. Ids sx, te, fex, o, vfe.
std::string AlternatorStage(int c, std::string_view teKeys, std::string_view fex, std::string_view saturation) {
  // The stage fills three columns from C: the integrator, the rectifier and the output. The wire
  // into sx comes from the caller, who also leaves the half column before C free.
  const std::string te = std::to_string(c);
  return "sum sx " + std::to_string(c - 1) + ".5 1\nint te " + te + " 1 T=Te " + std::string(teKeys) + "\nfn fex " +
         std::to_string(c + 1) + " 1 " + std::string(fex) + "\nout o " + std::to_string(c + 2) + " 1 \"EFD\"\nfn vfe " +
         te + " 2 flip \"VE (Ke + SE(VE))|+ Kd IFD\" uses=\"Ke,Kd," + std::string(saturation) +
         "\"\nchain sx te\nwire te fex \"VE\"\nwire fex o\nwire te vfe\nwire vfe sx - \"VFE\"\n";
}
constexpr std::string_view kRectifier = "\"VE FEX(IN)|IN = Kc IFD / VE\" uses=Kc";

// The amplifier's limits: fixed, or times the terminal voltage (Scaled).
std::string RegulatorLimits(bool scaled) {
  // In the scaled form the limits are expressions, so Vrmax and Vrmin have to be listed under
  // uses; in the fixed form they are the values themselves.
  return scaled ? "uses=Vrmax,Vrmin max=\"VT Vrmax\" min=\"VT Vrmin\"" : "hi=Vrmax lo=Vrmin";
}

// FA and FB: the lead-lag, the amplifier with its limits (times the terminal voltage in FB) and
// the DC exciter.
std::string FADiagram(bool scaled) {
  // The limits are spliced into the middle of the line for vr, so the raw string that follows
  // starts with the rest of that line, " nw". Column 5 for the exciter leaves 3 and 4 to the
  // lead-lag and the amplifier.
  return FFront() + TxBPADCExciterStage(5, kFSaturation) + std::string(kTxBPAAutomaticKeNote) +
         "leadlag ll 3 1 TA=Tc TB=Tb\nlag vr 4 1 K=Ka T=Ta " + RegulatorLimits(scaled) + R"diagram( nw
out o 6 1 "EFD"
washout fb 4 3 K=Kf T=Tf flip
chain ev ll vr sx
wire te o
wire te fb
wire fb ev - "VF"
)diagram";
}

// The lead-lags of the FM family and FU from column 3: G (1 + sT1)/(1 + sT2) and
// (1 + sT3)/(1 + sT4). Ids vr, vr1.
constexpr std::string_view kLeadLags = R"diagram(
leadlag vr 3 1 num="G (1 + sT1)" den="1 + sT2" uses=K,Kv,T1,T2 bottom="G = K / Kv (K for Kv = 0)"
leadlag vr1 4 1 TA=T3 TB=T4
chain ev vr vr1
)diagram";

// The FM family: the feedback signal s is EFD (FromEfd) or VFE(VE), the rate feedback enters
// after the second lead-lag (After) or before the first, and the limits of the regulator's
// output follow the terminal voltage (Scaled) or stand fixed.
std::string FMDiagram(bool fromEfd, bool after, bool scaled) {
  // The parts are joined by ids: the lead-lags end at vr1, the stage in column 8 starts at sx, and
  // the lines below connect them through vr2, gate and vr3. The feedback washout is added last,
  // since its place depends on the flags.
  std::string text = FFront() + std::string(kLeadLags) +
                     AlternatorStage(8, "", "\"VE FEX(IN),|at most Efdmax|IN = Kc IFD / VE\" uses=Kc,Efdmax",
                                     "SE(E1),SE(E2)") +
                     R"diagram(
lag vr2 5 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
fn gate 6 1 "min(VR2 - Kh s,|Kl1 (VL1r - s))" uses=Kh,Kl1,VL1r bottom="Kl1 = 0: VR2 - Kh s"
wire s gate
chain vr2 gate vr3 sx
)diagram";
  // The signal is drawn as a named input beside the gate instead of a long wire back from the
  // exciter; the washout gets its own wire at the end.
  text += std::string("in s 5 0 \"") + (fromEfd ? "s = EFD" : "s = VFE") + "\"\n";
  text += "lag vr3 7 1 K=Kb T=T5 " + RegulatorLimits(scaled) + "\n";
  // After puts a sum of its own between vr1 and vr2; otherwise the feedback enters at ev and vr1
  // runs straight into vr2.
  if (after)
    text += "sum af 4.5 1\nwashout fb 5 3 K=Kf T=Tf flip\nchain vr1 af vr2\nwire fb af - \"VF\"\n";
  else
    text += "washout fb 3 3 K=Kf T=Tf flip\nchain vr1 vr2\nwire fb ev - \"VF\"\n";
  return text + (fromEfd ? "wire fex fb \"s\"\n" : "wire vfe fb \"s\"\n");
}

// FU and FV: the two lead-lags, the rate feedback from the amplifier's output, and the output
// limits less the rectifier's drop (times the terminal voltage in FV).
std::string FUDiagram(bool scaled) {
  // The two forms differ only in the limit line, where FV multiplies Vrmax and Vrmin by VT before
  // Kc IFD is taken off. The chain above may name efd although its line follows later in the text.
  return FFront() + std::string(kLeadLags) + R"diagram(
sum af 4.5 1
lag va 5 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
out o 7 1 "EFD"
washout fb 5 2 K=Kf T=Tf flip
chain vr1 af va efd o
wire va fb
wire fb af - "VF"
)diagram" + std::string(scaled ? "lim efd 6 1 uses=Vrmax,Vrmin,Kc max=\"VT Vrmax - Kc IFD\" min=\"VT Vrmin - Kc IFD\"\n"
                                   : "lim efd 6 1 uses=Vrmax,Vrmin,Kc max=\"Vrmax - Kc IFD\" min=\"Vrmin - Kc IFD\"\n");
}

// What the F types share: the regulator, exciter and feedback constants, the lead-lag and
// the rate feedback, the transducer at state 1.
class TBPAFModel : public TTxGenericBPA_F_ExciterModel {
 public:
  using TTxGenericBPA_F_ExciterModel::TTxGenericBPA_F_ExciterModel;

  // Types without one of these leave it at 0: with Kc 0 the rectifier has no drop, and with Kd 0
  // Vfe equals ExciterDemand.
  double Ka = 0.0, VrMax = 0.0, VrMin = 0.0, Ke = 0.0, Kc = 0.0, Kd = 0.0;
  double InvTA = 0.0, InvTE = 0.0;

 protected:
  // (SE(x) + KE) x, and with the demagnetising term KD IFD.
  double ExciterDemand(double x) const { return (Saturation(x) + Ke) * x; }
  // The field current loads the exciter through Kd. Example: a demand of 2.2 with Kd 0.4 and a
  // field current of 1.5 gives 2.8. The value moves with the generator's current even while x
  // stands still.
  double Vfe(double x) const { return ExciterDemand(x) + Kd * FieldCurrent(); }
  // SE(E1), SE(E2), E1: the curve through (0.75 E1, SE(E2)) and (E1, SE(E1)).
  void ReadBPASaturation(TTxReader& reader) {
    const double se1 = reader.Single("SE(E1)");
    const double se2 = reader.Single("SE(E2)");
    const double e1 = reader.Single("E1");
    // The record gives the point at E1 first and the point at 0.75 E1 second, while the fit wants
    // the lower point first; hence se2 before se1.
    saturationUsable_ = FitSaturation(0.75 * e1, se2, e1, se1);
  }
  void ReadLeadLag(TTxReader& reader) {
    // The record has TB, the denominator's constant, before TC, while the block takes TC first.
    // Two separate reads keep the order right, which two calls inside one argument list would not
    // guarantee.
    const double tb = reader.Single("TB");
    const double tc = reader.Single("TC");
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
  }
  void ReadRegulator(TTxReader& reader) {
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
  }
  double Fex(double ve) const { return BPARectifiedVoltage(ve, Kc); }
  // The field voltage's output limits less KC IFD (times the terminal voltage when Scaled).
  double CompensatedClamp(double v, double lo, double hi, bool scaled) {
    // Scaling takes the terminal voltage itself, not the load-compensated one the regulator
    // senses.
    const double s = scaled ? TerminalVoltage() : 1.0;
    const double k = Kc * FieldCurrent();
    // Example: hi 6, Kc 0.1 and a field current of 2 give an upper limit of 5.8; scaled at a
    // voltage of 0.9 it is 5.4 - 0.2 = 5.2. The drop is subtracted from both limits, so the band
    // shifts and keeps its width.
    return LimitValue("Efd", v, s * lo - k, s * hi - k);
  }

  // The alternator-rectifier types (FC, FF, FH): VE at state 0 (limited when LimitVe), the
  // sensed voltage, the amplifier at state 2 (limited, algebraic without TA), the lead-lag at
  // state 3 at rest at X and the rate feedback at state 4.
  void StartAlternator(double ve0, double amp0, double x, double feedbackInput, bool limitVe) {
    // The indexes are shared with UpdateAlternator and with the state names of FC, FF and FH. A
    // type that sets limitVe also has to answer for state 0 in its LimitState.
    SetState(0, ve0);
    if (limitVe) MarkLimited(0);
    StartTransducer();
    SetState(2, amp0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(2);
    // The lead-lag has a steady gain of 1, so at rest its input and output are both x, the error
    // that Vref was set for.
    SetUpBlock(ll_, 3, x, x, false);
    SetUpBlock(fb_, 4, feedbackInput, 0.0, false);
  }
  // The feedback's input, the lead-lag from the error less the feedback, and the amplifier
  // KA times the lead-lag within its limits when it is algebraic.
  void UpdateAlternator(double feedbackInput, const char* name, double lo, double hi) {
    UpdateTransducer();
    // The order matters: the washout needs its input before its output is subtracted, and the
    // lead-lag needs its input before the amplifier reads it. The name, lo and hi serve the
    // algebraic amplifier; a lagged one is limited in LimitState.
    fb_.BlockInput = feedbackInput;
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    if (IsAlgebraic(2)) SetState(2, LimitValue(name, Ka * ll_.BlockOutput(), lo, hi));
  }

  // Kf is filled by ReadRateFeedback. Beyond that the models use the feedback through its block,
  // except for FH, which applies Kf to the block's input.
  double Kf = 0.0;
  // A block without time constants until a record is read. FL replaces it by a block that carries
  // a gain of its own.
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
};

// ---- FA, FB: DC exciter with lead-lag, amplifier and rate feedback ----

class TTxBPA_FA_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2950, "BPA_FA", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FADiagram(false);
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadLeadLag(reader);
    ReadRegulator(reader);
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadBPASaturation(reader);
    ReadRateFeedback(reader, Kf);
    return reader.Ok();
  }
  // State 3 is the amplifier. The demand leaves out the Kd IFD term, as this is a DC exciter and
  // state 0 is already the field voltage.
  double FieldVoltageDerivative() override { return (State(3) - ExciterDemand(State(0))) * InvTE; }

 protected:
  // The regulator's limits: fixed in FA, times the terminal voltage in FB.
  virtual double VrScale() const { return 1.0; }
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // Ke must be settled before ExciterDemand is used. From there the start runs backwards along
    // the signal path: demand, amplifier output, lead-lag value x and last the reference.
    AutomaticKe(Ke);
    const double vr0 = ExciterDemand(Efd0);
    NoteInitialValue("Vr", vr0, VrScale() * VrMin, VrScale() * VrMax);
    const double x = vr0 / Ka;
    Vref = Vc0 + x;
    SetState(0, Efd0);
    StartTransducer();
    // x is the steady input and output of the lead-lag. Example: vr0 3 and Ka 150 give x = 0.02
    // and a reference 0.02 above the initial voltage.
    SetUpBlock(ll_, 2, x, x, false);
    SetState(3, vr0);
    MarkAlgebraicWhen(3, InvTA == 0.0);
    MarkLimited(3);
    SetUpBlock(fb_, 4, Efd0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    fb_.BlockInput = State(0);
    // The error less the feedback goes through the lead-lag, then the amplifier; this line
    // therefore stands between the two.
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    if (IsAlgebraic(3)) SetState(3, LimitValue("Vr", Ka * ll_.BlockOutput(), VrScale() * VrMin, VrScale() * VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
    PutDerivative(dx, 3, (Ka * ll_.BlockOutput() - State(3)) * InvTA);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    // The limits are worked out at every call, so in FB they follow the terminal voltage while the
    // run goes on. The same products bound the algebraic amplifier in UpdateModel, and the two
    // places must stay alike.
    return k == 3 ? ClampState(x, 3, "Vr", VrScale() * VrMin, VrScale() * VrMax) : 0;
  }
};

class TTxBPA_FB_ExciterModel : public TTxBPA_FA_ExciterModel {
 public:
  using TTxBPA_FA_ExciterModel::TTxBPA_FA_ExciterModel;
  KY_TX_EXCITER_CLASS(2951, "BPA_FB", "EField", "VTerminalSensed", "VB", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FADiagram(true);
    return text;
  }

 protected:
  // A voltage dip narrows the regulator's range at once: VrMax 6 at a terminal voltage of 0.5
  // leaves 3. The start and the limits in FA all go through this hook.
  double VrScale() const override { return TerminalVoltage(); }
};

// ---- FC: alternator with non-controlled rectifier ----

class TTxBPA_FC_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  // State 0 is the exciter voltage VE ahead of the rectifier, not the field voltage. Here the
  // amplifier is state 2 and the lead-lag 3, the other way round from FA.
  KY_TX_EXCITER_CLASS(2952, "BPA_FC", "VE", "Sensed Vt", "VR", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + AlternatorStage(5, "", kRectifier, kFSaturation) + R"diagram(
leadlag ll 3 1 TA=Tc TB=Tb
lag vr 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
washout fb 4 3 K=Kf T=Tf flip
chain ev ll vr sx
wire vfe fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadLeadLag(reader);
    ReadRegulator(reader);
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadBPASaturation(reader);
    ReadRateFeedback(reader, Kf);
    Kc = reader.Single("KC");
    Kd = reader.Single("KD");
    return reader.Ok();
  }
  // The field voltage is no state: it is computed from VE and the present field current, so it can
  // jump with the current while VE is continuous.
  double FieldVoltage() override { return Fex(State(0)); }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // The rectifier is inverted first, since VE is what the exciter stage holds and Vfe depends on
    // it. Ke is used as the record gives it; there is no replacement of a 0 in this type.
    const double ve0 = BPAExciterVoltageForFieldVoltage(Ifd0, Efd0, Kc);
    const double vr0 = Vfe(ve0);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    const double x = vr0 / Ka;
    Vref = Vc0 + x;
    // vr0 appears twice: as the amplifier's output and as the feedback's input. At rest the
    // amplifier covers exactly the demand Vfe, and the washout takes that demand. VE itself has no
    // limits, hence false.
    StartAlternator(ve0, vr0, x, vr0, false);
    return true;
  }
  // The feedback input must be the same expression as at the start, Vfe of VE, so that the washout
  // begins at rest.
  void UpdateModel() override { UpdateAlternator(Vfe(State(0)), "Vr", VrMin, VrMax); }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (State(2) - Vfe(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

// ---- FD: static compound-source exciter with rectifier loading ----

class TTxBPA_FD_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2953, "BPA_FD", "EField", "Sensed Vt", "VR", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + R"diagram(
lag vr 3 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
in src 3 0 "VT, IT, IFD"
fn vb 4 0 "VB = VE FEX(IN), IN = Kc IFD / VE|VE = abs(Kp VT + j Ki IT)" uses=Kp,Ki,Kc
sum sx 4.5 1
int te 5 1 T=Te hi=Efdmax min=0 nw
out o 6 1 "EFD"
gain ke 5 2 K=Ke flip
washout fb 3 3 K=Kf T=Tf flip
chain ev vr sx te o
wire src vb
wire vb sx + "VB"
wire te ke
wire ke sx -
wire te fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadRegulator(reader);
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    Ki = reader.Single("KI");
    Kp = reader.Single("KP");
    EfdMax = reader.Single("EFDMAX");
    ReadRateFeedback(reader, Kf);
    Kc = reader.Single("KC");
    return reader.Ok();
  }
  // The potential source after the rectifier's drop. It depends on the terminal voltage and
  // currents but on none of this exciter's states.
  double SourceVoltage() const { return Fex(PotentialSourceVoltage(Ki, Kp)); }
  double FieldVoltageDerivative() override { return (SourceVoltage() + State(2) - Ke * State(0)) * InvTE; }

  double Ki = 0.0, Kp = 0.0, EfdMax = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // Ke Efd0 is the input the exciter stage needs at rest, and the regulator adds what the source
    // lacks: Ke 1, Efd0 2.5 and a source of 2.2 leave vr0 = 0.3. vr0 is negative when the source
    // alone gives too much.
    const double vr0 = Ke * Efd0 - SourceVoltage();
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    NoteInitialValue("Efd", Efd0, 0.0, EfdMax);
    Vref = Vc0 + vr0 / Ka;
    SetState(0, Efd0);
    // Two states are limited in this type, the field voltage and the amplifier, and LimitState has
    // a branch for each.
    MarkLimited(0);
    StartTransducer();
    SetState(2, vr0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(2);
    SetUpBlock(fb_, 3, Efd0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    fb_.BlockInput = State(0);
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", Ka * (VoltageError() - fb_.BlockOutput()), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * (VoltageError() - fb_.BlockOutput()) - State(2)) * InvTA);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    // The field voltage is held between 0 and EfdMax as a state, so it does not wind up behind the
    // limit and needs no output limit.
    if (k == 0) return ClampState(x, 0, "Efd", 0.0, EfdMax);
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }
};

// ---- FE: non-continuously acting rheostat regulator ----

class TTxBPA_FE_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2954, "BPA_FE", "EField before limit", "Sensed Vt", "VRH")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxBPAExciterFront(kTxBPACompensatedInput, false) +
                                    TxBPADCExciterStage(6, kFSaturation) + std::string(kTxBPAAutomaticKeNote) + R"diagram(
lim el 2 1 max=|Kv| min=-|Kv|
gain rr 3 1 num="Vrmax - Vrmin" den="Kv Trh" uses=Kv,Trh
int vrh 4 1 hi=Vrmax lo=Vrmin nw
in ei 4 0 "e"
fn ct 5 1 "Contacts|e > Kv: Vrmax|e < -Kv: -Vrmin|else VRH"
out o 7 1 "EFD"
wire ev el "e"
chain el rr vrh
wire ei ct
wire vrh ct "VRH"
wire ct sx
wire te o
note Tr "Transducer time constant: the sensed voltage is a state of its own; the regulator takes the compensated voltage at once"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    Kv = reader.Single("KV");
    InvTRH = Inverse(reader.Single("TRH"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadBPASaturation(reader);
    return reader.Ok();
  }
  // Beyond the contacts' setting KV the regulator jumps to VRMAX or to -VRMIN.
  double RegulatorOutput() {
    // The error comes from the voltage input and not from the sensed state 1, so the contacts act
    // without the transducer's lag. Unlike in EE the reference and the stabiliser signal are part
    // of this error, so a change of either can close a contact.
    const double e = VoltageErrorFromInput();
    if (e > Kv) return VrMax;
    if (e < -Kv) return -VrMin;
    return State(2);
  }
  double FieldVoltageDerivative() override { return (RegulatorOutput() - ExciterDemand(State(0))) * InvTE; }

  double Kv = 0.0, InvTRH = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    // Kv divides the rheostat's speed in ModelDerivatives, so 0 is refused.
    if (!CheckNonZero(messages, Kv, "KV")) return false;
    AutomaticKe(Ke);
    const double vrh0 = ExciterDemand(Efd0);
    NoteInitialValue("Vr", vrh0, VrMin, VrMax);
    // The rheostat integrates the error and stands still only at an error of 0, so the reference
    // is the initial voltage. vrh0 lives in the state alone.
    Vref = Vc0;
    SetState(0, Efd0);
    StartTransducer();
    SetState(2, vrh0);
    MarkLimited(2);
    return true;
  }
  // There is nothing else to set: the rheostat is a pure integrator with no algebraic form. With
  // InvTRH 0 it keeps its initial position and only the contacts act.
  void UpdateModel() override { UpdateTransducer(); }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    // Within the contacts' band the speed grows with the error; outside it stays at the value
    // reached at the band's edge, even though the contacts then decide the output.
    const double e = LimitValue("Input", VoltageErrorFromInput(), -std::fabs(Kv), std::fabs(Kv));
    // At full error the rheostat crosses its whole range in TRH. Example: a range of 4, TRH 20, Kv
    // 0.05 and an error of 0.025 give 4 / 20 * 0.5 = 0.1 per second.
    PutDerivative(dx, 2, (VrMax - VrMin) * InvTRH * e / Kv);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

// ---- FF, FH: alternator-rectifier exciters ----

class TTxBPA_FF_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2955, "BPA_FF", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + AlternatorStage(7, "max=VEmax min=0 nw", kRectifier, kFSaturation) + R"diagram(
leadlag ll 3 1 TA=Tc TB=Tb
lag va 4 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
sum sk 4.5 1
gain kb 5 1 K=Kb
lim vr 6 1 hi=Vrmax lo=Vrmin
gain kh 5 3 K=Kh flip
washout fb 4 4 K=Kf T=Tf flip
chain ev ll va sk kb vr sx
wire vfe kh
wire kh sk -
wire vfe fb
wire fb ev - "VF"
note Kl "Exciter field current limit gain: VEmax = (VFEmax - Kd IFD) / (SE(VE0) + Ke), VFEmax = VLr Kl Kb / (1 + Kl Kb)"
note VLr "Maximum exciter field current, in VFEmax"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    // The amplifier's own limits VAMAX and VAMIN bound state 2 here, while VRMAX and VRMIN from
    // ReadRegulator bound the product with Kb inside the derivative of VE.
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    ReadLeadLag(reader);
    ReadRegulator(reader);
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadBPASaturation(reader);
    ReadRateFeedback(reader, Kf);
    Kc = reader.Single("KC");
    Kd = reader.Single("KD");
    Kb = reader.Single("KB");
    Kl = reader.Single("KL");
    Kh = reader.Single("KH");
    VLr = reader.Single("VLR");
    const double d = Kl * Kb + 1.0;
    // Example: VLr 5, Kl 4 and Kb 1 give VfeMax = 20 / 5 = 4. A d of 0 gives 0 here just to avoid
    // the division; InitializeModel refuses that record.
    VfeMax = d != 0.0 ? VLr * Kl * Kb / d : 0.0;
    return reader.Ok();
  }
  double FieldVoltage() override { return Fex(State(0)); }

  double VaMax = 0.0, VaMin = 0.0, Kb = 0.0, Kl = 0.0, Kh = 0.0, VLr = 0.0, VfeMax = 0.0;
  double VeMax = 0.0, VeK = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA") || !CheckNonZero(messages, Kb, "KB")) return false;
    if (Kl * Kb + 1.0 == 0.0) return Refuse(messages, "KL KB is -1");
    const double ve0 = BPAExciterVoltageForFieldVoltage(Ifd0, Efd0, Kc);
    // The saturation is taken at the initial VE and kept: VeMax and VeK are both divided by this
    // one d, so the limit of VE does not follow the curve later. Ke is not replaced in this type,
    // so d can be 0 and is checked.
    const double d = Saturation(ve0) + Ke;
    if (d == 0.0) return Refuse(messages, "SE(VE) + KE is 0 at the start");
    const double vfe0 = Vfe(ve0);
    // Solves Kb (VA - Kh VFE) = VFE for VA. Example: Kb 2, Kh 0.1 and vfe0 3 give va0 = 0.6 * 3 =
    // 1.8, and back: 2 * (1.8 - 0.3) = 3.
    const double va0 = (1.0 / Kb + Kh) * vfe0;
    const double x = va0 / Ka;
    Vref = Vc0 + x;
    // Together with VeK this makes the upper limit of VE a straight line in the field current,
    // (VfeMax - Kd IFD) / d. Example: VfeMax 4, d 1.25, Kd 0.5 and a current of 1 give 3.2 - 0.4 =
    // 2.8.
    VeMax = VfeMax / d;
    VeK = Kd / d;
    NoteInitialValue("Va", va0, VaMin, VaMax);
    NoteInitialValue("Ve", ve0, 0.0, VeMax - Ifd0 * VeK);
    NoteInitialValue("Vr", vfe0, VrMin, VrMax);
    StartAlternator(ve0, va0, x, vfe0, true);
    return true;
  }
  void UpdateModel() override { UpdateAlternator(Vfe(State(0)), "Va", VaMin, VaMax); }
  void ModelDerivatives(TKyDVector& dx) override {
    const double vfe = Vfe(State(0));
    // VR has no state: it is formed here from VA less Kh times the demand, and limited on the
    // spot. The demand is computed once because it enters twice, in the inner loop and as the load
    // on the exciter.
    PutDerivative(dx, 0, (LimitValue("Vr", Kb * (State(2) - Kh * vfe), VrMin, VrMax) - vfe) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    // The upper limit sinks as the field current rises, so VE can be pushed down by its limit
    // without any change in the regulator.
    if (k == 0) return ClampState(x, 0, "Ve", 0.0, VeMax - FieldCurrent() * VeK);
    return k == 2 ? ClampState(x, 2, "Va", VaMin, VaMax) : 0;
  }
};

class TTxBPA_FH_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2957, "BPA_FH", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + AlternatorStage(7, "min=\"Vlv VE0 / EFD0\" nw", kRectifier, kFSaturation) +
                                    R"diagram(
leadlag ll 3 1 TA=Tc TB=Tb
in lv 3 0 "Klv (Vlv - EFD)" uses=Klv,Vlv
fn hv 4 1 "max"
lag va 5 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
mul m 6 1
gain kr 7 3 num="Kr EFD" uses=Kr flip
fn fk 4 4 flip "Kf EFD below Efdn,|else Kf Efdn|+ Kn (EFD - Efdn)" uses=Kf,Efdn,Kn
washout fb 3 4 num="s" den="1 + sTf" uses=Tf flip
chain ev ll
wire lv hv
chain ll hv va m sx
wire fex kr "EFD"
wire kr m
wire fex fk
chain fk fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadLeadLag(reader);
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    // ReadBPASaturation does not fit here because EFDN stands between SE(E2) and E1 in this
    // record; the fit itself is the same.
    const double se1 = reader.Single("SE(E1)");
    const double se2 = reader.Single("SE(E2)");
    Efdn = reader.Single("EFDN");
    const double e1 = reader.Single("E1");
    saturationUsable_ = FitSaturation(0.75 * e1, se2, e1, se1);
    // s/(1 + TF s): the gains KF and KN act on its input.
    ReadRateFeedback(reader, Kf, 1.0);
    Kc = reader.Single("KC");
    Kd = reader.Single("KD");
    Vlv = reader.Single("VLV");
    Klv = reader.Single("KLV");
    Kn = reader.Single("KN");
    Kr = reader.Single("KR");
    return reader.Ok();
  }
  double FieldVoltage() override { return Fex(State(0)); }
  // KF EFD below EFDN, KF EFDN + KN (EFD - EFDN) above it.
  double FeedbackInput(double efd) const { return efd < Efdn ? Kf * efd : Kf * Efdn + Kn * (efd - Efdn); }

  double VaMax = 0.0, VaMin = 0.0, Efdn = 0.0, Vlv = 0.0, Klv = 0.0, Kn = 0.0, Kr = 0.0, VeMin = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA") || !CheckNonZero(messages, Kr, "KR")) return false;
    // Efd0 divides twice below, in VeMin and in va0, because the amplifier's output is multiplied
    // by the field voltage.
    if (Efd0 == 0.0) return Refuse(messages, "the initial field voltage is 0");
    const double ve0 = BPAExciterVoltageForFieldVoltage(Ifd0, Efd0, Kc);
    // VE is set before the rest because the FieldVoltage call in the arguments of StartAlternator
    // reads state 0; the assignment inside that function would come too late.
    SetState(0, ve0);
    // Converts the limit Vlv, given as a field voltage, into one for VE with the initial ratio of
    // VE to EFD. Example: Vlv 0.5, ve0 2.4 and Efd0 2 give 0.6. The value then stays fixed for the
    // run.
    VeMin = Vlv * ve0 / Efd0;
    // At rest VA Kr EFD must equal the demand. Example: a demand of 3 with Efd0 2 and Kr 5 gives
    // va0 = 0.3.
    const double va0 = Vfe(ve0) / (Efd0 * Kr);
    const double x = va0 / Ka;
    Vref = Vc0 + x;
    NoteInitialValue("Va", va0, VaMin, VaMax);
    NoteInitialValue("Ve", ve0, VeMin, 999.0);
    // The start assumes that the lead-lag wins the high-value gate in front of the amplifier.
    // Should the low-voltage signal be the larger one already, it is noted with x as its upper
    // bound.
    if (Klv * (Vlv - Efd0) > x) NoteInitialValue("Klv (Vlv - Efd)", Klv * (Vlv - Efd0), -1e30, x);
    StartAlternator(ve0, va0, x, FeedbackInput(FieldVoltage()), true);
    return true;
  }
  void UpdateModel() override { UpdateAlternator(FeedbackInput(FieldVoltage()), "Va", VaMin, VaMax); }
  void ModelDerivatives(TKyDVector& dx) override {
    const double efd = FieldVoltage();
    // EFD multiplies the amplifier's output, so the exciter feeds itself: the gain of the stage
    // rises and falls with the field voltage, which is computed once for all uses here.
    PutDerivative(dx, 0, (State(2) * Kr * efd - Vfe(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    // The larger signal drives the amplifier. The second one grows as EFD falls below Vlv and
    // takes over from the regulator when it exceeds the lead-lag's output.
    const double input = std::max(ll_.BlockOutput(), Klv * (Vlv - efd));
    PutDerivative(dx, 2, (Ka * input - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Ve", VeMin, 999.0);
    return k == 2 ? ClampState(x, 2, "Va", VaMin, VaMax) : 0;
  }
};

// ---- FG, FJ, FK: static exciters ----

class TTxBPA_FG_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2956, "BPA_FG", "EField before limit", "Sensed Vt", "VLL")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + R"diagram(
lim vi 3 1 hi=ViMax lo=ViMin
leadlag ll 4 1 TA=Tc TB=Tb
lag ka 5 1 K=Ka T=Ta
lim efd 6 1 uses=Vrmax,Vrmin,Kc max="Vrmax - Kc IFD" min="Vrmin - Kc IFD"
out o 7 1 "EFD"
chain ev vi ll ka efd o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    ReadLeadLag(reader);
    ReadRegulator(reader);
    Kc = reader.Single("KC");
    return reader.Ok();
  }
  // The override puts the limit in front of the lead-lag wherever the error is asked for. The
  // qualified call reaches the inherited error; an unqualified one would call itself without end.
  double VoltageError() override { return LimitValue("Vi", TBPAFModel::VoltageError(), ViMin, ViMax); }
  // The output limits move with the field current; the state itself is not limited.
  double FieldVoltage() override { return CompensatedClamp(State(0), VrMin, VrMax, false); }
  // This is the rate of the unlimited amplifier. No state is marked limited in this type, so state
  // 0 can run beyond the output limits and has to come back before the output moves again.
  double FieldVoltageDerivative() override { return (Ka * ll_.BlockOutput() - State(0)) * InvTA; }

  double ViMax = 0.0, ViMin = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    // The amplifier's output is the field voltage itself, so x is Efd0 / Ka: 2 with a Ka of 200
    // gives 0.01. The same x must lie within ViMin and ViMax, since the error passes that limit
    // first.
    const double x = Efd0 / Ka;
    NoteInitialValue("Vi", x, ViMin, ViMax);
    NoteInitialValue("Efd", Efd0, VrMin - Kc * Ifd0, VrMax - Kc * Ifd0);
    Vref = Vc0 + x;
    SetState(0, Efd0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    StartTransducer();
    SetUpBlock(ll_, 2, x, x, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    ll_.BlockInput = VoltageError();
    // The lead-lag gets its input on the line before, so an algebraic amplifier follows the
    // voltage within the same update.
    if (IsAlgebraic(0)) SetState(0, Ka * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
  }
};

class TTxBPA_FJ_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2958, "BPA_FJ", "EField before limit", "Sensed Vt", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + R"diagram(
leadlag ll 3 1 TA=Tc TB=Tb
lag x 4 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
lim efd 5 1 uses=Efdmin,Efdmax,Kc max="VT Efdmax - Kc IFD" min="VT Efdmin - Kc IFD"
out o 6 1 "EFD"
washout fb 3 2 K=Kf T=Tf flip
chain ev ll x efd o
wire x fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadLeadLag(reader);
    ReadRegulator(reader);
    FieldVoltageMin = reader.Single("EFDMIN");
    FieldVoltageMax = reader.Single("EFDMAX");
    ReadRateFeedback(reader, Kf);
    Kc = reader.Single("KC");
    return reader.Ok();
  }
  // Two sets of limits are at work: VrMin and VrMax hold the state, and EFDMIN and EFDMAX, times
  // the terminal voltage and less Kc IFD, hold the output.
  double FieldVoltage() override { return CompensatedClamp(State(0), FieldVoltageMin, FieldVoltageMax, true); }
  double FieldVoltageDerivative() override { return Gated(0, (Ka * ll_.BlockOutput() - State(0)) * InvTA); }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    const double x = Efd0 / Ka;
    const double vt = TerminalVoltage();
    NoteInitialValue("Vr", Efd0, VrMin, VrMax);
    // The output limits are written out with Ifd0 and the present terminal voltage, in the form
    // CompensatedClamp uses during the run.
    NoteInitialValue("Efd", Efd0, vt * FieldVoltageMin - Kc * Ifd0, vt * FieldVoltageMax - Kc * Ifd0);
    Vref = Vc0 + x;
    SetState(0, Efd0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    MarkLimited(0);
    StartTransducer();
    SetUpBlock(ll_, 2, x, x, false);
    // The feedback takes the state before the output limits, so its initial input is Efd0, which
    // state 0 was given above.
    SetUpBlock(fb_, 3, Efd0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    fb_.BlockInput = State(0);
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    if (IsAlgebraic(0)) SetState(0, LimitValue("Vr", Ka * ll_.BlockOutput(), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Efd", VrMin, VrMax) : 0; }
};

class TTxBPA_FK_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2959, "BPA_FK", "EField before limit", "Sensed Vt", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + R"diagram(
lim vi 3 1 hi=ViMax lo=ViMin
leadlag ll 4 1 TA=Tc TB=Tb
lag x 5 1 K=Ka T=Ta
lim efd 6 1 uses=Vrmax,Vrmin,Kc max="VT Vrmax - Kc IFD" min="VT Vrmin - Kc IFD"
out o 7 1 "EFD"
washout fb 4 2 K=Kf T=Tf flip
chain ev vi ll x efd o
wire x fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    ReadLeadLag(reader);
    ReadRegulator(reader);
    ReadRateFeedback(reader, Kf);
    Kc = reader.Single("KC");
    return reader.Ok();
  }
  // The error after the rate feedback, limited.
  double VoltageError() override {
    return LimitValue("Vi", TBPAFModel::VoltageError() - fb_.BlockOutput(), ViMin, ViMax);
  }
  // The limits scale with the terminal voltage, where FG keeps them fixed. The feedback further
  // down still takes the state and not this clamped value.
  double FieldVoltage() override { return CompensatedClamp(State(0), VrMin, VrMax, true); }
  double FieldVoltageDerivative() override { return (Ka * ll_.BlockOutput() - State(0)) * InvTA; }

  double ViMax = 0.0, ViMin = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA")) return false;
    const double x = Efd0 / Ka;
    const double vt = TerminalVoltage();
    NoteInitialValue("Vi", x, ViMin, ViMax);
    NoteInitialValue("Efd", Efd0, vt * VrMin - Kc * Ifd0, vt * VrMax - Kc * Ifd0);
    Vref = Vc0 + x;
    SetState(0, Efd0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    StartTransducer();
    SetUpBlock(ll_, 2, x, x, false);
    SetUpBlock(fb_, 3, Efd0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    fb_.BlockInput = State(0);
    // The feedback is already subtracted inside VoltageError, so it must not be taken off again
    // here. Its block input has to be set first, on the line before.
    ll_.BlockInput = VoltageError();
    if (IsAlgebraic(0)) SetState(0, LimitValue("Vr", Ka * ll_.BlockOutput(), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
};

// ---- FL: compound source, inner field-voltage loop, output multiplier ----

class TTxBPA_FL_ExciterModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;
  KY_TX_EXCITER_CLASS(2960, "BPA_FL", "VM", "Sensed Vt", "LL")
  static std::string_view BlockDiagramText() {
    static const std::string text = FFront() + R"diagram(
lim vi 3 1 hi=ViMax lo=ViMin
leadlag ll 4 1 K=Kj TA=Tc TB=Tb
sum sg 4.5 1
lag vm 5 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
in src 4 0 "VT, IT, IFD"
fn vb 5 0 "VB = VE FEX(IN), IN = Kc IFD / VE|VE = abs(KP VT + KI IT)|KP = Kp at ThetaP(Deg)|KI = Ki + j Xl KP" uses=Kp,Ki,ThetaP(Deg),Xl,Kc
mul m 5.5 1
lim efd 6 1 hi=Efdmax
out o 7 1 "EFD"
gain kg 6 2 K=Kg hi=VgMax flip
chain ev vi ll sg vm m efd o
wire src vb
wire vb m "VB"
wire efd kg
wire kg sg - "VG"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    // TB and TC go into locals because the block also needs KJ, which comes later in the record;
    // the block is built at the end of this method.
    const double tb = reader.Single("TB");
    const double tc = reader.Single("TC");
    ReadRegulator(reader);
    Kj = reader.Single("KJ");
    const double ki = reader.Single("KI");
    const double kp = reader.Single("KP");
    // THETAP is given in degrees; the divisor is 180 / pi.
    const double theta = reader.Single("THETAP") / 57.295779513082320877;
    EfdMax = reader.Single("EFDMAX");
    Kg = reader.Single("KG");
    VgMax = reader.Single("VGMAX");
    Kc = reader.Single("KC");
    const double xl = reader.Single("XL");
    KP = TComplex{kp * std::cos(theta), kp * std::sin(theta)};
    // This is ki + j XL KP multiplied out. Example: kp 5 at angle 0, XL 0.1 and ki 1 give KP = 5
    // and KI = 1 + j0.5. KP must be formed first.
    KI = TComplex{ki - xl * KP.Im, xl * KP.Re};
    // KJ (1 + TC s)/(1 + TB s); a gain KJ without TB.
    ll_ = TxBlock("Lead-lag", this, 1, Kj, tb == 0.0 ? 0.0 : Kj * tc, 0, 1, tb, 0);
    return reader.Ok();
  }
  double SourceVoltage() const { return Fex(ComplexSourceVoltage(KP, KI)); }
  // The output is the product of the inner state and the rectified source voltage, limited above
  // by EfdMax. A voltage dip therefore shows in the field voltage at once, before the state has
  // moved.
  double FieldVoltage() override { return LimitValue("Efd", State(0) * SourceVoltage(), -1000000.0, EfdMax); }
  // The inner loop feeds the limited field voltage back to the amplifier. VgMax caps the signal,
  // so above that cap the loop no longer holds the field voltage down.
  double InnerLoop() { return LimitValue("Vg", Kg * FieldVoltage(), -1000000.0, VgMax); }

  double ViMax = 0.0, ViMin = 0.0, Kj = 0.0, EfdMax = 0.0, Kg = 0.0, VgMax = 0.0;
  TComplex KP{}, KI{};

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA") || !CheckNonZero(messages, Kj, "KJ")) return false;
    const double vb0 = SourceVoltage();
    // The inner state at the start is Efd0 divided by this voltage, so a dead source cannot be
    // started.
    if (vb0 == 0.0) return Refuse(messages, "the source voltage VB is 0 at the start");
    const double vm0 = Efd0 / vb0;
    // The lead-lag's output has to cover the amplifier's input and the inner loop. Example: Efd0 2
    // and vb0 4 give vm0 = 0.5; with Ka 10, Kg 0.1 and VgMax 1 x is 0.05 + 0.2 = 0.25.
    const double x = vm0 / Ka + std::min(Kg * Efd0, VgMax);
    NoteInitialValue("Vr", vm0, VrMin, VrMax);
    NoteInitialValue("Vi", x / Kj, ViMin, ViMax);
    NoteInitialValue("Efd", Efd0, -1000000.0, EfdMax);
    // The lead-lag carries the gain Kj, so its input at rest is x / Kj: with x 0.25 and Kj 50 the
    // reference stands 0.005 above the initial voltage. The block is set up with the same pair of
    // input and output below.
    Vref = Vc0 + x / Kj;
    SetState(0, vm0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    MarkLimited(0);
    StartTransducer();
    SetUpBlock(ll_, 2, x / Kj, x, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    // The error is limited here and not in an override of VoltageError as in FG, so other callers
    // of that method get it unlimited.
    ll_.BlockInput = LimitValue("Vi", VoltageError(), ViMin, ViMax);
    if (IsAlgebraic(0)) SetState(0, Ka * (ll_.BlockOutput() - InnerLoop()));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    // The inner loop is evaluated from the present state and source voltage, so it acts on the
    // amplifier without a lag of its own.
    PutDerivative(dx, 0, (Ka * (ll_.BlockOutput() - InnerLoop()) - State(0)) * InvTA);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Vr", VrMin, VrMax) : 0; }
};

// ---- the FM family ----

// The FM family and FU: two lead-lags in front of the amplifier, G (1 + T1 s)/(1 + T2 s) with
// G = K/KV (K without KV; T1 taken as 0 without T2) and (1 + T3 s)/(1 + T4 s), at states 2 and
// 3.
class TTwoLeadLagModel : public TBPAFModel {
 public:
  using TBPAFModel::TBPAFModel;

  // The steady gain of the first lead-lag. The start divides by it, which is why the models check
  // that it is not 0.
  double G = 0.0;

 protected:
  // K, KV, T1 .. T4, KA, TA, KF, TF.
  void ReadLeadLags(TTxReader& reader, const char* first, const char* second) {
    const double k = reader.Single("K");
    const double kv = reader.Single("KV");
    // Example: K 10 and KV 5 give G = 2; with KV 0 the gain is K itself.
    G = kv != 0.0 ? k / kv : k;
    const double t1 = reader.Single("T1");
    const double t2 = reader.Single("T2");
    const double t3 = reader.Single("T3");
    const double t4 = reader.Single("T4");
    // Without T2 the numerator's s term is dropped too: a lead without a lag would be a pure
    // derivative. The block is then the plain gain G.
    vr_ = TxBlock(first, this, 1, G, t2 == 0.0 ? 0.0 : G * t1, 0, 1, t2, 0);
    vr1_ = TxLeadLagBlock(second, this, t3, t4);
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    ReadRateFeedback(reader, Kf);
  }
  // The second lead-lag at rest at X, the first at rest at X with its steady input, which the
  // reference then adds to the initial voltage input.
  void StartLeadLags(double x) {
    SetUpBlock(vr1_, 3, x, x, false);
    // The steady input x / G is the error at rest, and the reference follows from it. With x 0.02
    // and G 2 that is 0.01 above the initial voltage. Callers must have Ka and G checked before,
    // since both divide.
    Vref = Vc0 + SetUpBlock(vr_, 2, x / G, x, true);
  }

  // The names given here last until ReadLeadLags builds the blocks anew with the names the model
  // passes in.
  TTxPolyIntegrationObject vr_ = TxLeadLagBlock("VR", this, 0, 0);
  TTxPolyIntegrationObject vr1_ = TxLeadLagBlock("VR1", this, 0, 0);
};

class TTxBPA_FM_ExciterModel : public TTwoLeadLagModel {
 public:
  using TTwoLeadLagModel::TTwoLeadLagModel;
  // State 4 is the amplifier VR2, state 5 the second amplifier VR3 and state 6 the feedback; the
  // two lead-lags take states 2 and 3. The macro for the variants repeats this list.
  KY_TX_EXCITER_CLASS(2970, "BPA_FM", "Ve", "Vterminal sensed", "VR", "VR1", "VR2", "VR3", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FMDiagram(false, false, false);
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadLeadLags(reader, "VR", "VR1");
    Kh = reader.Single("KH");
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    Kb = reader.Single("KB");
    InvT5 = Inverse(reader.Single("T5"));
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    const double se1 = reader.Single("SE(E1)");
    const double se2 = reader.Single("SE(E2)");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kc = reader.Single("KC");
    Kd = reader.Single("KD");
    Kl1 = reader.Single("KL1");
    VL1r = reader.Single("VL1R");
    EfdMax = reader.Single("EFDMAX");
    // The record has no E1 of its own: EFDMAX serves as the upper saturation point. It is the last
    // field, so the fit has to wait until here.
    saturationUsable_ = FitSaturation(0.75 * EfdMax, se2, EfdMax, se1);
    return reader.Ok();
  }
  // FEX VE, never above EFDMAX.
  double FieldVoltage() override { return std::min(Fex(State(0)), EfdMax); }

  double Kh = 0.0, VaMax = 0.0, VaMin = 0.0, Kb = 0.0, InvT5 = 0.0, Kl1 = 0.0, VL1r = 0.0, EfdMax = 0.0;

 protected:
  // 1: the feedback signal is VFE(VE); 2: it is EFD.
  virtual int FeedbackSignalSource() const { return 1; }
  // This and SecondLeadLagOutput are the two places where the feedback can enter. A variant must
  // subtract it in exactly one of them.
  virtual double FirstLeadLagInput() { return VoltageError() - fb_.BlockOutput(); }
  virtual double SecondLeadLagOutput() const { return vr1_.BlockOutput(); }
  // The factor of the "Vr" limits of the exciter stage.
  virtual double VrScale() const { return 1.0; }
  double ExciterVoltageDerivative() {
    const double s = VrScale();
    // VR3 keeps running in state 5 without limits; they are applied here, where it enters the
    // exciter stage. The state can therefore lie outside the limits for a while.
    return (LimitValue("Vr", State(5), s * VrMin, s * VrMax) - Vfe(State(0))) * InvTE;
  }
  // One signal serves both the gate and the rate feedback, so a variant that changes the source
  // changes both.
  double Signal() { return FeedbackSignalSource() == 2 ? FieldVoltage() : Vfe(State(0)); }
  // The field-current gate: the lower of KL1 (VL1R - s) and VR2 - KH s.
  double Gate(double s) const {
    // Example: VR2 0.6, Kh 0.1 and s 3 give b = 0.3. With Kl1 2 and VL1r 3.1 the other branch is
    // 0.2 and wins, which holds the exciter back. A Kl1 of 0 switches that branch off instead of
    // forcing the gate to 0.
    const double b = State(4) - Kh * s;
    return Kl1 != 0.0 ? std::min(Kl1 * (VL1r - s), b) : b;
  }
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA") || !CheckNonZero(messages, Kb, "KB") || !CheckNonZero(messages, G, "K"))
      return false;
    const double ve0 = BPAExciterVoltageForFieldVoltage(Ifd0, Efd0, Kc);
    // State 0 must hold VE before Signal is called, because both of its branches read that state.
    SetState(0, ve0);
    const double vfe0 = Vfe(ve0);
    const double s0 = Signal();
    // Solves Kb (VR2 - Kh s) = VFE for VR2, taking the gate's VR2 branch as the active one.
    // Example: Kh 0.1, s0 3, vfe0 3 and Kb 10 give 0.3 + 0.3 = 0.6.
    const double vr2 = Kh * s0 + vfe0 / Kb;
    const double x = vr2 / Ka;
    StartLeadLags(x);
    NoteInitialValue("Va", vr2, VaMin, VaMax);
    NoteInitialValue("Vr", vfe0, VrScale() * VrMin, VrScale() * VrMax);
    NoteInitialValue("Efd", Efd0, -1e30, EfdMax);
    SetState(4, vr2);
    MarkLimited(4);
    MarkAlgebraicWhen(4, InvTA == 0.0);
    SetState(5, vfe0);
    MarkAlgebraicWhen(5, InvT5 == 0.0);
    StartTransducer();
    // The washout's output is 0 at rest, so it makes no difference to the start whether it enters
    // before or after the lead-lags; one initialization serves the whole family.
    SetUpBlock(fb_, 6, s0, 0.0, false);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    vr_.BlockInput = FirstLeadLagInput();
    // The first lead-lag's output is the second one's input, so this has to follow the line before
    // it and precede any use of SecondLeadLagOutput.
    vr1_.BlockInput = vr_.BlockOutput();
    const double s = Signal();
    fb_.BlockInput = s;
    if (IsAlgebraic(4)) SetState(4, LimitValue("Va", Ka * SecondLeadLagOutput(), VaMin, VaMax));
    // VR3 comes after VR2 because the gate reads state 4. s is passed in from above, so the gate
    // and the washout work with the same value.
    if (IsAlgebraic(5)) SetState(5, Kb * Gate(s));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, ExciterVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    vr_.WriteDerivatives(dx);
    vr1_.WriteDerivatives(dx);
    PutDerivative(dx, 4, (Ka * SecondLeadLagOutput() - State(4)) * InvTA);
    PutDerivative(dx, 5, (Kb * Gate(Signal()) - State(5)) * InvT5);
    fb_.WriteDerivatives(dx);
  }
  // Of all the states VR2 alone is limited as a state. The limits of VR3 are applied in
  // ExciterVoltageDerivative instead.
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 4 ? ClampState(x, 4, "Va", VaMin, VaMax) : 0; }
};

// The FM variants: FromEfd takes the feedback signal from EFD, After subtracts the rate
// feedback after the second lead-lag, Scaled makes the "Vr" limits follow the terminal
// voltage.
template <bool FromEfd, bool After, bool Scaled>
class TFMVariant : public TTxBPA_FM_ExciterModel {
 public:
  using TTxBPA_FM_ExciterModel::TTxBPA_FM_ExciterModel;

 protected:
  // The template flags are known at compile time, so each variant is four short overrides and FM's
  // equations stay in one place. With all three flags false they give what FM itself does.
  int FeedbackSignalSource() const override { return FromEfd ? 2 : 1; }
  double FirstLeadLagInput() override { return After ? VoltageError() : VoltageError() - fb_.BlockOutput(); }
  // The feedback is taken off here when After is set, and in FirstLeadLagInput when it is not, so
  // it enters once in either case.
  double SecondLeadLagOutput() const override { return After ? vr1_.BlockOutput() - fb_.BlockOutput() : vr1_.BlockOutput(); }
  double VrScale() const override { return Scaled ? TerminalVoltage() : 1.0; }
};

// The macro hands the same three flags to the equations and to FMDiagram, so the drawing cannot
// drift from the model. Text is the model's name; the class needs its own number and name, which
// the template does not carry.
#define KY_TX_FM_VARIANT(Name, Id, Text, FromEfd, After, Scaled)                                     \
  class Name : public TFMVariant<FromEfd, After, Scaled> {                                           \
   public:                                                                                           \
    using TFMVariant<FromEfd, After, Scaled>::TFMVariant;                                            \
    static std::string_view BlockDiagramText() {                                                    \
      static const std::string text = FMDiagram(FromEfd, After, Scaled);                             \
      return text;                                                                                   \
    }                                                                                                \
    KY_TX_EXCITER_CLASS(Id, Text, "Ve", "Vterminal sensed", "VR", "VR1", "VR2", "VR3", "VF")        \
  };

// The seven variants are the flag combinations other than all false, which is FM. The flags stand
// in the order FromEfd, After, Scaled.
KY_TX_FM_VARIANT(TTxBPA_FN_ExciterModel, 2971, "BPA_FN", true, false, false)
KY_TX_FM_VARIANT(TTxBPA_FO_ExciterModel, 2972, "BPA_FO", false, false, true)
KY_TX_FM_VARIANT(TTxBPA_FP_ExciterModel, 2973, "BPA_FP", true, false, true)
KY_TX_FM_VARIANT(TTxBPA_FQ_ExciterModel, 2974, "BPA_FQ", false, true, false)
KY_TX_FM_VARIANT(TTxBPA_FR_ExciterModel, 2975, "BPA_FR", true, true, false)
KY_TX_FM_VARIANT(TTxBPA_FS_ExciterModel, 2976, "BPA_FS", false, true, true)
KY_TX_FM_VARIANT(TTxBPA_FT_ExciterModel, 2977, "BPA_FT", true, true, true)

#undef KY_TX_FM_VARIANT

// ---- FU, FV: static exciters with two lead-lags and current-compensated output limits ----

class TTxBPA_FU_ExciterModel : public TTwoLeadLagModel {
 public:
  using TTwoLeadLagModel::TTwoLeadLagModel;
  KY_TX_EXCITER_CLASS(2978, "BPA_FU", "VE", "Vterminal sensed", "VR", "VR1", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FUDiagram(false);
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBPAFModel::ReadRecord(reader, version);
    ReadLeadLags(reader, "Vr", "Vr1");
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kc = reader.Single("KC");
    return reader.Ok();
  }
  // The limits act on the output and not on state 0, which has its own limits VaMin and VaMax. The
  // state can thus move on while the output stands at a limit that shifts with the field current.
  double FieldVoltage() override { return CompensatedClamp(State(0), VrMin, VrMax, false); }

  double VaMax = 0.0, VaMin = 0.0;

 protected:
  // The feedback enters behind the two lead-lags, so it reaches the amplifier directly. Both forms
  // of the amplifier, lagged and algebraic, use this one expression.
  double AmplifierInput() const { return Ka * (vr1_.BlockOutput() - fb_.BlockOutput()); }
  virtual double AmplifierDerivative() { return Gated(0, (AmplifierInput() - State(0)) * InvTA); }
  bool InitializeModel(TTxMessages& messages) override {
    if (!CheckNonZero(messages, Ka, "KA") || !CheckNonZero(messages, G, "K")) return false;
    NoteInitialValue("Va", Efd0, VaMin, VaMax);
    SetState(0, Efd0);
    MarkLimited(0);
    MarkAlgebraicWhen(0, InvTA == 0.0);
    StartTransducer();
    // The amplifier starts at Efd0, so x is what the second lead-lag must deliver: Efd0 2 and Ka
    // 100 give 0.02. StartLeadLags works back from there to the reference.
    const double x = Efd0 / Ka;
    StartLeadLags(x);
    SetUpBlock(fb_, 4, Efd0, 0.0, false);
    NoteInitialValue("Efd", Efd0, VrMin - Kc * Ifd0, VrMax - Kc * Ifd0);
    return true;
  }
  void UpdateModel() override {
    UpdateTransducer();
    vr_.BlockInput = VoltageError();
    vr1_.BlockInput = vr_.BlockOutput();
    // The washout takes the amplifier's state and must have its input before AmplifierInput uses
    // its output; the lead-lags are settled above for the same reason.
    fb_.BlockInput = State(0);
    if (IsAlgebraic(0)) SetState(0, LimitValue("Va", AmplifierInput(), VaMin, VaMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, AmplifierDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    vr_.WriteDerivatives(dx);
    vr1_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Va", VaMin, VaMax) : 0; }
};

class TTxBPA_FV_ExciterModel : public TTxBPA_FU_ExciterModel {
 public:
  using TTxBPA_FU_ExciterModel::TTxBPA_FU_ExciterModel;
  KY_TX_EXCITER_CLASS(2979, "BPA_FV", "VE", "Vterminal sensed", "VR", "VR1", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = FUDiagram(true);
    return text;
  }
  // FV inherits the states and equations of FU and changes the output limits alone, which follow
  // the terminal voltage here.
  double FieldVoltage() override { return CompensatedClamp(State(0), VrMin, VrMax, true); }
};

}  // namespace

// The list for the F types, the counterpart of BPAExciterEntries. The variants made by the macro
// need their lines here like the written classes do, as defining a class does not enter it in this
// list.
std::vector<TTxExciterEntry> BPAFExciterEntries() {
  return {TxExciterEntryOf<TTxBPA_FA_ExciterModel>("TTxBPA_FA_ExciterModel"), TxExciterEntryOf<TTxBPA_FB_ExciterModel>("TTxBPA_FB_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FC_ExciterModel>("TTxBPA_FC_ExciterModel"), TxExciterEntryOf<TTxBPA_FD_ExciterModel>("TTxBPA_FD_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FE_ExciterModel>("TTxBPA_FE_ExciterModel"), TxExciterEntryOf<TTxBPA_FF_ExciterModel>("TTxBPA_FF_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FG_ExciterModel>("TTxBPA_FG_ExciterModel"), TxExciterEntryOf<TTxBPA_FH_ExciterModel>("TTxBPA_FH_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FJ_ExciterModel>("TTxBPA_FJ_ExciterModel"), TxExciterEntryOf<TTxBPA_FK_ExciterModel>("TTxBPA_FK_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FL_ExciterModel>("TTxBPA_FL_ExciterModel"), TxExciterEntryOf<TTxBPA_FM_ExciterModel>("TTxBPA_FM_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FN_ExciterModel>("TTxBPA_FN_ExciterModel"), TxExciterEntryOf<TTxBPA_FO_ExciterModel>("TTxBPA_FO_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FP_ExciterModel>("TTxBPA_FP_ExciterModel"), TxExciterEntryOf<TTxBPA_FQ_ExciterModel>("TTxBPA_FQ_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FR_ExciterModel>("TTxBPA_FR_ExciterModel"), TxExciterEntryOf<TTxBPA_FS_ExciterModel>("TTxBPA_FS_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FT_ExciterModel>("TTxBPA_FT_ExciterModel"), TxExciterEntryOf<TTxBPA_FU_ExciterModel>("TTxBPA_FU_ExciterModel"),
          TxExciterEntryOf<TTxBPA_FV_ExciterModel>("TTxBPA_FV_ExciterModel")};
}

}  // namespace ky
