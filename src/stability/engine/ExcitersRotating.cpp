// The rotating exciters EXAC6A (with ESAC6A), EXBAS, EX2000 and EXAC8B: the exciter stage VE
// against its field demand behind a rectifier, each with a regulator of its own (a lead-lag
// with an exciter-current feedback, a PI regulator with rate feedback, two cascaded PI
// regulators, a PID regulator).
#include <algorithm>
#include <cmath>

#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

// The least exciter voltage of EXAC6A, EXBAS and EXAC8B.
constexpr double kExcitersRotatingVeFloor = 0.02;
// Stands in practice for no upper limit, because ClampState and NoteInitialValue take both bounds.
constexpr double kExcitersRotatingVeCeiling = 1000000.0;

// EXAC6A's regulator KaBlock (Ka: its numerator), the lead-lag within VAMIN and VAMAX, the
// exciter-current feedback VH through TJ and TH, VR within limits that follow the terminal
// voltage, and the AC exciter stage with VE >= 0.02.
std::string TxEXAC6ADiagram(std::string_view ka) {
  // Holds the part of the picture that the two AC6A variants share. It stops before the output, so
  // each caller appends its own "out" element: EXAC6A with a speed multiplier in front, ESAC6A
  // straight from the rectifier.
  return TxExciterFrontDiagram("Tr") +
         TxACExciterStageDiagram(8, "E1,SE(E1),E2,SE(E2)", R"x(top="VE >= 0.02 (non-windup)")x") + "leadlag ka 4 1 " +
         std::string(ka) + R"x( den="1 + sTa" uses=Ka,Tk,Ta
leadlag ll 5 1 TA=Tc TB=Tb hi=VaMax lo=VaMin nw
sum s 6 1
lim vr 7 1 uses=Vrmax,Vrmin top="VT Vrmax" bottom="VT Vrmin"
fn vh 8 3 flip "Kh (VFE - Vfelim)" uses=Kh,Vfelim hi=Vhmax bottom="0"
leadlag fbl 6.5 3 TA=Tj TB=Th flip
chain ev ka ll
wire ll s + "VA"
chain s vr
wire vr sx + "VR"
wire vfe vh
wire vh fbl "VH"
wire fbl s -
)x";
}

// ---- EXAC6A ----

class TTxEXAC6AExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  // The quoted names after the model name follow the state indices: 0 VE, 1 sensed voltage, 2 ka_,
  // 3 ll_, 4 fb_. SetUpBlock, State, PutDerivative and LimitState use the same numbers, so a
  // change of order has to be made in all of them.
  KY_TX_EXCITER_CLASS(2260, "EXAC6A", "VE", "Sensed Vt", "TaBlock", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    // The text is static because the function returns a view into it, which would dangle if the
    // string were a local. It is built once, at the first call.
    static const std::string text = TxEXAC6ADiagram(R"x(num="Ka + sTk")x") + R"diagram(
in spd 10 0 "1 + speed deviation"
mul sm 11 1
out o 12 1 "EFD"
wire fex sm
wire spd sm
wire sm o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    // The fields are taken in sequence, so the order of the reader calls is the record layout and
    // must not be rearranged, even where a value is only needed further down.
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    const double ta = reader.Single("TA");
    const double tk = reader.Single("TK");
    const double tb = reader.Single("TB");
    const double tc = reader.Single("TC");
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Kh = reader.Single("KH");
    const double tj = reader.Single("TJ");
    const double th = reader.Single("TH");
    Vfelim = reader.Single("VFELIM");
    Vhmax = reader.Single("VHMAX");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    ReadSaturation(reader);
    // Turns on the speed factor on the field voltage, drawn as the multiplier sm in the diagram.
    // ESAC6A has its own ReadRecord, which leaves this flag alone.
    MultiplyBySpeed = true;
    // (KA + TK s)/(1 + TA s); with TA = 0 a gain of KA.
    ka_ = TxBlock("KaBlock", this, 1, Ka, ta == 0.0 ? 0.0 : tk, 0, 1, ta, 0);
    // The lead time constant goes first and the lag second: tc over tb here, and tj over th for
    // the feedback. Both blocks have a steady gain of 1, which InitializeModel relies on.
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    fb_ = TxLeadLagBlock("Feedback", this, tj, th);
    return reader.Ok();
  }

  // Only what is needed after reading is kept as a member. The time constants live on inside the
  // blocks that ReadRecord builds from them.
  float Ka = 0.0F, VaMax = 0.0F, VaMin = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kh = 0.0F, Vfelim = 0.0F, Vhmax = 0.0F;

 protected:
  // The exciter-current feedback at the start (EXAC6A: without its limits).
  virtual double InitialVh() const { return Kh * (Vfe0 - Vfelim); }
  bool InitializeModel(TTxMessages& messages) override {
    // The start divides the regulator output by KA to find the voltage error, so a gain of 0 has
    // no solution.
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    // The start is worked out backwards, from the exciter field to the voltage reference. Vfe0,
    // Ve0 and Vc0 are the basis of everything below, so the exciter stage comes first.
    InitializeExciterStage(true);
    const double vh0 = InitialVh();
    SetUpBlock(fb_, 4, 0.0, vh0, true);
    // At rest VR has to equal the field demand Vfe0, and VR is the lead-lag output minus the
    // feedback. The lead-lag must therefore deliver Vfe0 + vh0, and with its steady gain of 1 it
    // needs the same value from ka_.
    SetUpBlock(ll_, 3, 0.0, Vfe0 + vh0, true);
    // Solves the block for the input that holds the given output, then moves the reference up by
    // it. With Vfe0 = 2, vh0 = 0.5 and Ka = 100 the input is 2.5 / 100 = 0.025, so Vref = Vc0 +
    // 0.025.
    const double u0 = SetUpBlock(ka_, 2, 0.0, Vfe0 + vh0, true);
    Vref = Vc0 + u0;
    // State 3 is the lead-lag, which LimitState holds within VAMIN and VAMAX.
    MarkLimited(3);
    const double vt = TerminalVoltage();
    NoteInitialValue("Ve", Ve0, kExcitersRotatingVeFloor, kExcitersRotatingVeCeiling);
    NoteInitialValue("Va", Vfe0 + vh0, VaMin, VaMax);
    // VR is compared with limits scaled by the terminal voltage, as ModelDerivatives applies them.
    // The outcome of these notes is not looked at here, so a start outside the limits does not
    // stop the initialization.
    NoteInitialValue("Vr", Vfe0, vt * VrMin, vt * VrMax);
    return true;
  }
  void UpdateModel() override {
    // A sensed voltage without a lag of its own has no derivative to follow, so it is set
    // directly, before the voltage error is formed.
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    ka_.BlockInput = VoltageError();
    // Runs after the input of ka_ is set, because a block without a time constant passes its input
    // on in the same pass.
    ll_.BlockInput = ka_.BlockOutput();
    // The feedback acts only while the field demand is above Vfelim, and the limit sits ahead of
    // the fb_ block, not behind it. With Kh = 1, Vfelim = 2 and Vhmax = 10, a demand of 5 gives 3
    // and a demand of 1 gives 0.
    fb_.BlockInput = LimitValue("Vh", Kh * (ExciterFieldDemand(State(0)) - Vfelim), 0.0, Vhmax);
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double vt = TerminalVoltage();
    // VR is no state: it is formed anew from the two block outputs on each call, so its limit has
    // no memory. The limits shrink with the terminal voltage: VrMax = 40 at a voltage of 0.5
    // allows 20.
    const double vr = LimitValue("Vr", ll_.BlockOutput() - fb_.BlockOutput(), vt * VrMin, vt * VrMax);
    PutDerivative(dx, 0, (vr - ExciterFieldDemand(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ka_.WriteDerivatives(dx);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Ve", kExcitersRotatingVeFloor, kExcitersRotatingVeCeiling);
    // ApplyBlockLimit takes the maximum before the minimum, while ClampState takes the minimum
    // first. States other than 0 and 3 have no limit, and 0 is returned for them.
    return k == 3 ? ApplyBlockLimit(ll_, x, VaMax, VaMin) : 0;
  }

  // The blocks start with zero constants; ReadRecord assigns them again with the values of the
  // record.
  TTxPolyIntegrationObject ka_ = TxLeadLagBlock("KaBlock", this, 0, 0);
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxLeadLagBlock("Feedback", this, 0, 0);
};

// ESAC6A: EXAC6A's equations in its own record order, with the block KA (1 + TK s)/(1 + TA s)
// (a gain of KA without TA), the initial exciter-current feedback never negative and no
// speed factor; SPDMLT is read and has no effect.
class TTxESAC6AExciterModel : public TTxEXAC6AExciterModel {
 public:
  using TTxEXAC6AExciterModel::TTxEXAC6AExciterModel;
  // The state names match those of EXAC6A because initialization, updates, derivatives and limits
  // are inherited and work on the same indices.
  KY_TX_EXCITER_CLASS(2660, "ESAC6A", "VE", "Sensed Vt", "TaBlock", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxEXAC6ADiagram(R"x(num="Ka (1 + sTk)")x") + R"diagram(
out o 11 1 "EFD"
wire fex o
note Spdmlt "Speed multiplier switch: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    // Calls the common base directly and passes over EXAC6A's ReadRecord, which would otherwise
    // consume this record's fields in its own order.
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    const double ta = reader.Single("TA");
    const double tk = reader.Single("TK");
    const double tb = reader.Single("TB");
    const double tc = reader.Single("TC");
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    // From here the order differs from EXAC6A: VFELIM comes ahead of KH, and the feedback
    // constants TH and TJ follow VHMAX, with TH first.
    Vfelim = reader.Single("VFELIM");
    Kh = reader.Single("KH");
    Vhmax = reader.Single("VHMAX");
    const double th = reader.Single("TH");
    const double tj = reader.Single("TJ");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    ReadSaturation(reader);
    reader.Single("SPDMLT");
    // TK is multiplied by KA because here the gain stands outside the bracket. With KA = 100 and
    // TK = 0.1 the numerator is 100 + 10 s, where EXAC6A would have 100 + 0.1 s. Without TA the s
    // term is dropped, as it would leave a pure derivative.
    ka_ = TxBlock("Ka Block", this, 1, Ka, ta == 0.0 ? 0.0 : Ka * tk, 0, 1, ta, 0);
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    fb_ = TxLeadLagBlock("Feedback", this, tj, th);
    return reader.Ok();
  }

 protected:
  // The inherited InitializeModel calls this, so the floor also reaches the start of the lead-lag
  // and Vref. With Kh = 1, Vfelim = 5 and Vfe0 = 2 the base gives -3, which becomes 0, the same
  // lower limit that UpdateModel puts on the signal. Vhmax is not applied here.
  double InitialVh() const override { return std::max(0.0, TTxEXAC6AExciterModel::InitialVh()); }
};

// ---- EXBAS ----

class TTxEXBASExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  // State 2 is VR itself, kept by this class as a plain lag. States 3 to 6 belong to the blocks
  // pi_, ll_, fll_ and fb_, in that order.
  KY_TX_EXCITER_CLASS(2265, "EXBAS", "VE", "Sensed Vt", "VR", "PI", "LL", "Feedback LL", "Feedback")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxACExciterStageDiagram(7, "E1,SE(E1),E2,SE(E2)", R"x(top="VE >= 0.02 (non-windup)")x") + R"diagram(
int pi 4 1 num="Kp s + Ki" den="s" uses=Kp,Ki
leadlag ll 5 1 TA=Tc TB=Tb
lag ka 6 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
out o 10 1 "EFD"
leadlag fll 6 3 TA=Tf1 TB=Tf2 flip
washout fb 5 3 K=Kf T=Tf flip
chain ev pi ll ka
wire ka sx + "VR"
wire fex o
wire ka fll
wire fll fb
wire fb ev - "VF"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    const double kp = reader.Single("KP");
    const double ki = reader.Single("KI");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    const double tb = reader.Single("TB");
    const double tc = reader.Single("TC");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    const double kf = reader.Single("KF");
    const double tf = reader.Single("TF");
    const double tf1 = reader.Single("TF1");
    const double tf2 = reader.Single("TF2");
    KE = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    ReadSaturation(reader);
    // The integral gain is passed before the proportional one, the reverse of the order in which
    // they are read.
    pi_ = TxPIBlock("PI", this, ki, kp);
    ll_ = TxLeadLagBlock("Lead-lag", this, tc, tb);
    fll_ = TxLeadLagBlock("Feedback Lead-lag", this, tf1, tf2);
    fb_ = TxRateFeedbackBlock("Feedback", this, kf, tf);
    return reader.Ok();
  }

  float Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F;
  // A value of 0 stands for no regulator lag; state 2 is then algebraic.
  double InvTA = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    // The PI output at the start is vr0 / Ka, so KA must not be 0.
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    InitializeExciterStage(true);
    const double vr0 = Vfe0;
    SetState(2, vr0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(2);
    // The PI must deliver VR divided by the gain of the stage behind it: VR = 2 with Ka = 100 asks
    // for 0.02. The input it needs for that becomes the offset between the reference and Vc0.
    const double u0 = SetUpBlock(pi_, 3, 0.0, vr0 / Ka, true);
    Vref = Vc0 + u0;
    SetUpBlock(ll_, 4, 0.0, vr0 / Ka, true);
    SetUpBlock(fll_, 5, 0.0, vr0, true);
    // Started from its input, not its output as the other blocks are: a washout gives 0 at rest
    // whatever constant value it receives, so VF is 0 and does not enter Vref.
    SetUpBlock(fb_, 6, vr0, 0.0, false);
    NoteInitialValue("Ve", Ve0, kExcitersRotatingVeFloor, kExcitersRotatingVeCeiling);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    // The feedback path is worked out first because its output goes into the PI input. It uses
    // state 2 as it stands on entry; an algebraic VR is set only at the end of the pass.
    fll_.BlockInput = State(2);
    fb_.BlockInput = fll_.BlockOutput();
    pi_.BlockInput = VoltageError() - fb_.BlockOutput();
    ll_.BlockInput = pi_.BlockOutput();
    // Without a lag, VR follows the lead-lag at once, and its limits are applied here.
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", Ka * ll_.BlockOutput(), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (State(2) - ExciterFieldDemand(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    // With InvTA = 0 this derivative is 0, so it does not disturb the value that UpdateModel
    // assigned.
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    pi_.WriteDerivatives(dx);
    ll_.WriteDerivatives(dx);
    fll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Ve", kExcitersRotatingVeFloor, kExcitersRotatingVeCeiling);
    // VR is a state of its own here, so it is clamped directly and not through a block.
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }

 private:
  TTxPolyIntegrationObject pi_ = TxPIBlock("PI", this, 0, 0);
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fll_ = TxLeadLagBlock("Feedback Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// ---- EX2000: voltage and exciter-current PI regulators; the field-current limiter is off ----

class TTxEX2000ExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  KY_TX_EXCITER_CLASS(2270, "EX2000", "VE", "Sensed Vt", "VAPI", "VRPI", "LL", "IFDPI")
  static std::string_view BlockDiagramText() {
    // The front diagram of the other exciters is not used, since this model limits and gates its
    // reference before the voltage is subtracted.
    static const std::string text = TxACExciterStageDiagram(10, "E1,SE(E1),E2,SE(E2)", R"x(uses=Vemin,Vfemax top="VE <= (Vfemax - Kd IFD)/(Ke + SE(VE))" bottom="VE >= Vemin (non-windup)")x") + R"diagram(
in vt 0 1 "VT"
lag tr 1 1 T=Tr
in refin 1 0 "VREF, VS, Qt, speed"
fn ref 2 0 "VREF + VS + Qt/VT (for Krcc <> 0)|min with Kvhz speed for Min. Gate 2 = 1" uses=Krcc,Kvhz
lim rl 3 0 hi=Reflimp
sum e 4 1
int vrpi 5 1 num="Kpr s + Kir" den="s" uses=Kpr,Kir hi=Vrmax lo=Vrmin nw
sum f 6 1
int vapi 7 1 num="Kpa s + Kia" den="s" uses=Kpa,Kia hi=VaMax lo=VaMin nw
fn kp 8 1 "VT Kp x (for Kp <> 0)" uses=Kp
in vfel 8 0 "VFE"
fn hv 9 1 "max(x, -Kl VFE)" uses=Kl
out o 13 1 "EFD"
fn fbk 8 3 flip "KF2 VFE + KF1 EFD" uses=KF2,KF1
wire vt tr
wire tr e - "VC"
wire refin ref
wire ref rl
wire rl e +
chain e vrpi
wire vrpi f +
wire fbk f -
chain f vapi kp
wire vfel hv
wire kp hv
wire hv sx + "VR"
wire fex o
wire vfe fbk
wire fex fbk
note FCL "Field current limiter switch: read; the limiter is off"
note "Min. Gate 2" "Switch of the volts-per-hertz gate: 1 takes the lesser of the reference and Kvhz speed"
note Ifdref1 "Field current limiter reference: read; the limiter is off"
note Ifdref2 "Field current limiter reference: read; the limiter is off"
note Ifdref3 "Field current limiter reference: read; the limiter is off"
note Ifdref4 "Field current limiter reference: read; the limiter is off"
note I1 "Field current limiter point: read; the limiter is off"
note T1 "Field current limiter time: read; the limiter is off"
note I2 "Field current limiter point: read; the limiter is off"
note T2 "Field current limiter time: read; the limiter is off"
note I3 "Field current limiter point: read; the limiter is off"
note T3 "Field current limiter time: read; the limiter is off"
note I4 "Field current limiter point: read; the limiter is off"
note T4 "Field current limiter time: read; the limiter is off"
note Tlead "Field current limiter lead: read; the limiter is off"
note Tlag "Field current limiter lag: read; the limiter is off"
note Kpifd "Field current limiter gain: read; the limiter is off"
note Kiifd "Field current limiter gain: read; the limiter is off"
note IfdLimP "Field current limiter bound: read; the limiter is off"
note IfdLimN "Field current limiter bound: read; the limiter is off"
note IfdadVlim "Field current limiter bound: read; the limiter is off"
)diagram";
    return text;
  }
  TTxEventTimeObject* EventTimer() override { return &timer_; }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    reader.I32("FieldCurrentLimiter");
    // The switch is read to keep the place in the record, then set to 0 whatever it holds.
    FieldCurrentLimiter = 0;
    MinGate = reader.I32("MinGate");
    const double kpr = reader.Single("KPR");
    const double kir = reader.Single("KIR");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    const double kpa = reader.Single("KPA");
    const double kia = reader.Single("KIA");
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    Kp = reader.Single("KP");
    Kl = reader.Single("KL");
    InvTE = Inverse(reader.Single("TE"));
    VfeMax = reader.Single("VFEMAX");
    KE = reader.Single("KE");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    Kf1 = reader.Single("KF1");
    Kf2 = reader.Single("KF2");
    ReadSaturation(reader);
    Kvhz = reader.Single("KVHZ");
    Krcc = reader.Single("KRCC");
    InverseTR = Inverse(reader.Single("TR"));
    // The field-current limiter's references and inverse-time points, not used.
    for (int k = 0; k < 12; ++k) reader.Single("a field current limiter parameter");
    const double tlead = reader.Single("TLEAD");
    const double tlag = reader.Single("TLAG");
    const double kpifd = reader.Single("KPIFD");
    const double kiifd = reader.Single("KIIFD");
    // With the twelve values above and the four between, these three complete the limiter fields
    // listed in the diagram's notes. Each must be consumed, or VEMIN and REFLIMP would be read
    // from the wrong place.
    for (int k = 0; k < 3; ++k) reader.Single("a field current limiter parameter");
    VeMin = reader.Single("VEMIN");
    RefLimP = reader.Single("REFLIMP");
    vrpi_ = TxPIBlock("VRPI", this, kir, kpr);
    vapi_ = TxPIBlock("VAPI", this, kia, kpa);
    ll_ = TxLeadLagBlock("Lead-lag", this, tlead, tlag);
    ifdpi_ = TxPIBlock("IFDPI", this, kiifd, kpifd);
    return reader.Ok();
  }

  std::int32_t FieldCurrentLimiter = 0;
  std::int32_t MinGate = 0;
  float VrMax = 0.0F, VrMin = 0.0F, VaMax = 0.0F, VaMin = 0.0F, Kp = 0.0F, Kl = 0.0F, VfeMax = 0.0F, Kf1 = 0.0F,
        Kf2 = 0.0F, Kvhz = 0.0F, Krcc = 0.0F, VeMin = 0.0F, RefLimP = 0.0F;

 protected:
  // The voltage reference with the stabilizer, the reactive-current term and the
  // volts-per-hertz gate, limited above.
  double Reference() {
    double a = Vref + StabilizerAndUnderExcitationSignal();
    const double vt = TerminalVoltage();
    // KRCC serves only as a switch and its size has no effect: Qt = 0.3 at a voltage of 1 adds
    // 0.3. The term is left out without a generator or at zero voltage, where the division would
    // fail.
    if (Krcc != 0.0F && gen_ != nullptr && vt != 0.0) a += gen_->Qt / vt;
    if (MinGate == 1 && Kvhz != 0.0F) a = std::min(a, Kvhz * Speed());
    // The gate comes before this limit, so the lesser of the two values is what REFLIMP caps. The
    // lower bound is in practice no limit.
    return LimitValue("Reference", a, -1000000.0, RefLimP);
  }
  double RegulatorOutput(double vfe) {
    double c = vapi_.BlockOutput();
    // A given KP makes the regulator depend on the terminal voltage, so its output falls as the
    // voltage does. With KP = 0 the PI output is used as it is.
    if (Kp != 0.0F) c = TerminalVoltage() * Kp * c;
    // The floor follows the present field demand: with Kl = 0.2 and vfe = 5 the output cannot go
    // below -1.
    return LimitValue("Vfe", c, -Kl * vfe, 1000000.0);
  }
  bool InitializeModel(TTxMessages& messages) override {
    const double vt = TerminalVoltage();
    // The next steps divide by vt * Kp, which a terminal voltage of 0 makes impossible.
    if (Kp > 0.0F && vt == 0.0) return Refuse(messages, "KP is given and the terminal voltage is 0");
    InitializeExciterStage(true);
    // Takes the factor VT KP back out to find what the inner regulator must deliver: Vfe0 = 2 at
    // vt = 1 with Kp = 4 gives 0.5.
    const double f = Kp > 0.0F ? Vfe0 / (vt * Kp) : Vfe0;
    const double u1 = SetUpBlock(vapi_, 2, 0.0, f, true);
    // Solves the inner regulator's input equation of UpdateModel for the outer regulator's output.
    // With u1 = 0, Kf1 = 0.1, Efd0 = 2, Kf2 = 0.05 and Vfe0 = 4 it is 0.2 + 0.2 = 0.4.
    const double vrpi0 = u1 + Kf1 * Efd0 + Kf2 * Vfe0;
    const double u2 = SetUpBlock(vrpi_, 3, 0.0, vrpi0, true);
    Vref = Vc0 + u2;
    // The limiter's two blocks still have states 4 and 5, so they are started at rest.
    // RegulatorOutput does not use their outputs.
    SetUpBlock(ll_, 4, Ifd0, Ifd0, true);
    SetUpBlock(ifdpi_, 5, 0.0, 0.0, false);
    MarkLimited(2);
    MarkLimited(3);
    NoteInitialValue("Va", f, VaMin, VaMax);
    NoteInitialValue("Vr", vrpi0, VrMin, VrMax);
    NoteInitialValue("Ve", Ve0, VeMin, VeUpperBound(Ve0));
    return true;
  }
  // The field demand is (KE + SE) VE + KD IFD; setting it to VFEMAX and solving for VE gives this
  // bound. With VfeMax = 10, KD = 0.5, a field current of 2, KE = 1 and a saturation of 0.2 it is
  // 9 / 1.2 = 7.5. It moves with the field current and with the saturation at ve.
  double VeUpperBound(double ve) const { return (VfeMax - KD * FieldCurrent()) / (KE + Saturation(ve)); }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    // The outer regulator is updated before the inner one, whose input contains its output. The
    // sensed voltage has to be current by then.
    vrpi_.BlockInput = Reference() - State(1);
    vapi_.BlockInput = vrpi_.BlockOutput() - (Kf2 * ExciterFieldDemand(State(0)) + Kf1 * FieldVoltage());
    ll_.BlockInput = FieldCurrent();
    ifdpi_.BlockInput = 0.0;
  }
  void ModelDerivatives(TKyDVector& dx) override {
    // One demand value serves both as the base of the regulator's floor and as the load the
    // regulator has to meet.
    const double vfe = ExciterFieldDemand(State(0));
    PutDerivative(dx, 0, (RegulatorOutput(vfe) - vfe) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    vapi_.WriteDerivatives(dx);
    vrpi_.WriteDerivatives(dx);
    ll_.WriteDerivatives(dx);
    ifdpi_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    switch (k) {
      // The bound is taken at the exciter voltage in x, the vector being limited, where first_ is
      // the position of this model's state 0.
      case 0: return ClampState(x, 0, "Ve", VeMin, VeUpperBound(x.Get(first_)));
      case 2: return ApplyBlockLimit(vapi_, x, VaMax, VaMin);
      case 3: return ApplyBlockLimit(vrpi_, x, VrMax, VrMin);
      default: return 0;
    }
  }

 private:
  TTxEventTimeObject timer_;
  TTxPolyIntegrationObject vapi_ = TxPIBlock("VAPI", this, 0, 0);
  TTxPolyIntegrationObject vrpi_ = TxPIBlock("VRPI", this, 0, 0);
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject ifdpi_ = TxPIBlock("IFDPI", this, 0, 0);
};

// ---- EXAC8B: a PID regulator ----

class TTxEXAC8BExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  KY_TX_EXCITER_CLASS(2280, "EXAC8B", "VE", "Sensed Vt", "VR", "Derivative", "Integral")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxACExciterStageDiagram(8, "E1,SE(E1),E2,SE(E2)", R"x(top="VE >= 0.02 (non-windup)")x") + R"diagram(
lim vi 4 1 uses=ViMax top="ViMax" bottom="-ViMax"
gain kp 5 0 K=Kvp
int ki 5 1 K=Kvi
washout kd 5 2 K=Kvd T=Tvd bottom="0 for Tvd = 0"
sum pid 6 1
lag ta 7 1 T=Ta hi=Vrmax lo=Vrmin nw
in spd 10 0 "1 + speed deviation"
mul sm 11 1
out o 12 1 "EFD"
chain ev vi
wire vi kp
wire vi ki
wire vi kd
wire kp pid +
wire ki pid +
wire kd pid +
wire pid ta
wire ta sx + "VR"
wire fex sm
wire spd sm
wire sm o
note Rcomp "Compensating resistance: read, the engine applies none"
note Xcomp "Compensating reactance: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Kvp = reader.Single("KVP");
    Kvi = reader.Single("KVI");
    const double kvd = reader.Single("KVD");
    const double tvd = reader.Single("TVD");
    ViMax = reader.Single("VIMAX");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    KE = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    ReadSaturation(reader);
    reader.Single("RCOMP");
    reader.Single("XCOMP");
    MultiplyBySpeed = true;
    // Without TVD the derivative gain is set to 0, which switches the branch off, since a
    // derivative without a lag cannot be formed as a block.
    der_ = TxRateFeedbackBlock("Derivative", this, tvd == 0.0 ? 0.0 : kvd, tvd);
    return reader.Ok();
  }

  float Kvp = 0.0F, Kvi = 0.0F, ViMax = 0.0F, VrMax = 0.0F, VrMin = 0.0F;
  double InvTA = 0.0;

 protected:
  // The limit acts on the error before it splits, so the proportional, integral and derivative
  // branches all see the same limited value.
  double LimitedError() { return LimitValue("Vi", VoltageError(), -ViMax, ViMax); }
  // State 4 already contains KVI, which ModelDerivatives applies as it integrates, so it is added
  // without a gain. With Kvp = 10, vi = 0.02, state 4 at 2 and no derivative the sum is 2.2.
  double RegulatorInput(double vi) { return Kvp * vi + State(4) + der_.BlockOutput(); }
  bool InitializeModel(TTxMessages&) override {
    InitializeExciterStage(true);
    // The integral state carries the whole output at the start, so the error is 0 and the
    // reference equals the compensated voltage. No gain is divided by, and no check for a gain of
    // 0 is needed.
    Vref = Vc0;
    SetState(2, Vfe0);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(2);
    SetUpBlock(der_, 3, 0.0, 0.0, false);
    // With KVI = 0 this state never changes, so Vfe0 stays in the regulator sum as a constant
    // bias.
    SetState(4, Vfe0);
    NoteInitialValue("Ve", Ve0, kExcitersRotatingVeFloor, kExcitersRotatingVeCeiling);
    NoteInitialValue("Vr", Vfe0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    const double vi = LimitedError();
    // Has to precede RegulatorInput, which reads the output of the derivative block.
    der_.BlockInput = vi;
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", RegulatorInput(vi), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double vi = LimitedError();
    PutDerivative(dx, 0, (State(2) - ExciterFieldDemand(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (RegulatorInput(vi) - State(2)) * InvTA);
    der_.WriteDerivatives(dx);
    PutDerivative(dx, 4, Kvi * vi);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Ve", kExcitersRotatingVeFloor, kExcitersRotatingVeCeiling);
    // Only the lagged output VR is held within VRMIN and VRMAX; the integral in state 4 runs
    // without a limit of its own.
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }

 private:
  TTxPolyIntegrationObject der_ = TxRateFeedbackBlock("Derivative", this, 0, 0);
};

}  // namespace

// The model classes are local to this source file, so this table is the way for other code to
// reach them. Each number repeats the one in the class's KY_TX_EXCITER_CLASS line and the two must
// agree; a new rotating exciter needs an entry here.
std::vector<TTxExciterEntry> RotatingExciterEntries() {
  return {{2260, "TTxEXAC6AExciterModel", &TTxEXAC6AExciterModel::Class, &TxMakeExciter<TTxEXAC6AExciterModel>},
          {2265, "TTxEXBASExciterModel", &TTxEXBASExciterModel::Class, &TxMakeExciter<TTxEXBASExciterModel>},
          {2270, "TTxEX2000ExciterModel", &TTxEX2000ExciterModel::Class, &TxMakeExciter<TTxEX2000ExciterModel>},
          {2280, "TTxEXAC8BExciterModel", &TTxEXAC8BExciterModel::Class, &TxMakeExciter<TTxEXAC8BExciterModel>},
          {2660, "TTxESAC6AExciterModel", &TTxESAC6AExciterModel::Class, &TxMakeExciter<TTxESAC6AExciterModel>}};
}

}  // namespace ky
