// The general-purpose excitation systems: the REX family (REXS, REXSYS, REXSY1), a rotating
// exciter behind a voltage PI regulator and an inner field-current PI regulator with their
// lead-lags, rate feedback and limits that may follow the terminal voltage; the static TEXS
// (a PID voltage regulator with a field-current limiter); and URST5T (a static regulator
// with two lead-lags whose outputs are held within the regulator's limits).
#include <algorithm>
#include <cmath>

#include "foundation/NumericHelpers.h"
#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

constexpr double kLargeLimit = 1000000.0;

// ---- the REX family ----

// The REX family's diagram after the voltage reference (the sum e, fed by VT through TR): the
// limited error into the voltage PI regulator and its lead-lags, VR, the current regulator
// against KH VFE (Inner names what it subtracts), VF, the exciter-current compensation (where
// Compensation draws its block vc into the exciter's sum sx) and the rate feedback selected by
// FBF. M, the factor of the limits, is said in FLIMF's note.
std::string TxREXDiagram(std::string_view inner, std::string_view compensation) {
  return TxACExciterStageDiagram(11, "E1,SE(E1),E2,SE(E2)") + std::string(inner) + std::string(compensation) +
         R"x(in vs 2.45 0 "VS"
sum ev 3 1
lim vi 4 1 uses=ViMax top="ViMax" bottom="-ViMax"
int kvpi 5 1 num="Kvp s + Kvi" den="s" uses=Kvp,Kvi
leadlag kvll 6 1 num="(1 + sTc1)(1 + sTc2)" den="(1 + sTb1)(1 + sTb2)" uses=Tc1,Tc2,Tb1,Tb2
lag ta 7 1 T=Ta uses=Vrmax,Vrmin top="M Vrmax (non-windup)" bottom="M Vrmin"
sum ci 8 1
int kipi 9 1 num="Kip s + Kii" den="s" uses=Kip,Kii
lag tp 10 1 T=Tp uses=VfMax,VfMin top="M VfMax (non-windup)" bottom="M VfMin"
out o 14 1 "EFD"
in fin 10 3 flip "VR, VFE, EFD"
fn fsrc 9 3 flip "Fbf = 0: VR|Fbf = 1: VFE|otherwise: EFD" uses=Fbf
washout fb 7 3 K=Kf T=Tf flip
leadlag fll 5 3 TA=Tf1 TB=Tf2 flip
wire e ev +
wire vs ev +
chain ev vi kvpi kvll ta
wire ta ci + "VR"
wire ik ci -
chain ci kipi tp
wire tp sx + "VF"
wire fex o
chain fin fsrc fb fll
wire fll ev - "VF"
)x";
}

// The front of REXSYS and REXSY1: VT through TR against VREF.
constexpr std::string_view kREXFront = R"x(in vt 0 1 "VT"
lag tr 1 1 T=Tr
in vref 1 0 "VREF"
sum e 2 1
wire vt tr
wire tr e - "VC"
wire vref e +
)x";
// The current regulator's feedback of REXSYS and REXSY1.
constexpr std::string_view kREXInner = "in ikin 9.5 2 flip \"VFE\"\ngain ik 8.5 2 K=Kh flip\nwire ikin ik\n";
// XC times the terminal current, at most VCMAX, added to VF (none without both).
constexpr std::string_view kREXCompensation = R"x(in it 9 0 "IT"
fn vc 10 0 "Xc abs(IT), at most VcMax|(none without Xc and VcMax)" uses=Xc,VcMax
wire it vc
wire vc sx +
)x";


// States: 0 VE, 1 sensed voltage, 2 VF, 3 the current PI, 4 VR, 5 the voltage PI, 6 and 7
// the voltage lead-lags, 8 the rate feedback, 9 its lead-lag.
class TREXModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    const double kvp = reader.Single("KVP");
    const double kvi = reader.Single("KVI");
    ViMax = reader.Single("VIMAX");
    InvTA = Inverse(reader.Single("TA"));
    const double tb1 = reader.Single("TB1");
    const double tc1 = reader.Single("TC1");
    const double tb2 = reader.Single("TB2");
    const double tc2 = reader.Single("TC2");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    const double kf = reader.Single("KF");
    const double tf = reader.Single("TF");
    const double tf1 = reader.Single("TF1");
    const double tf2 = reader.Single("TF2");
    // Rounded and held as one byte: 0 VR, 1 VFE, any other value the field voltage.
    Fbf = static_cast<std::uint8_t>(reader.SingleCode("FBF"));
    const double kip = reader.Single("KIP");
    const double kii = reader.Single("KII");
    InvTP = Inverse(reader.Single("TP"));
    VfMax = reader.Single("VFMAX");
    VfMin = reader.Single("VFMIN");
    Kh = reader.Single("KH");
    KE = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    ReadSaturation(reader);
    ReadFurther(reader);
    kvpi_ = TxPIBlock("KVPI", this, kvi, kvp);
    kipi_ = TxPIBlock("KIPI", this, kii, kip);
    // (1 + TC1 s)(1 + TC2 s)/((1 + TB1 s)(1 + TB2 s)); a stage without its TB passes its input.
    const double c1 = tb1 == 0.0 ? 0.0 : tc1;
    const double c2 = tb2 == 0.0 ? 0.0 : tc2;
    kvll_ = TxBlock("KV Lead-lag", this, 2, 1, c1 + c2, c1 * c2, 1, tb1 + tb2, tb1 * tb2);
    fb_ = TxRateFeedbackBlock("Feedback", this, kf, tf);
    fll_ = TxLeadLagBlock("Feedback Lead-lag", this, tf1, tf2);
    return reader.Ok();
  }

  float ViMax = 0.0F, VrMax = 0.0F, VrMin = 0.0F, VfMax = 0.0F, VfMin = 0.0F, Kh = 0.0F;
  float Nvphz = 0.0F, Kvphz = 0.0F, Flimf = 0.0F, Xc = 0.0F, Vcmax = 0.0F, Kefd = 0.0F;
  std::uint8_t Fbf = 0;
  double InvTA = 0.0, InvTP = 0.0;
  double Vref0 = 0.0;

 protected:
  // The values each model reads after the thirty it shares.
  virtual void ReadFurther(TTxReader& reader) = 0;
  // The factor of the VF and VR limits.
  virtual double LimitMultiplier() {
    return 1.0 + Flimf * (TerminalVoltage() - 1.0) * (Saturation(State(0)) + KE + KD);
  }
  // The exciter-current compensation XC It, limited above by VCMAX; none without both.
  double CompensationVoltage() {
    if (Xc == 0.0F || Vcmax == 0.0F || gen_ == nullptr) return 0.0;
    return LimitValue("Vc", Xc * ComplexAbs(gen_->TerminalCurrentPhasor()), -kLargeLimit, Vcmax);
  }
  double FeedbackSource() {
    if (Fbf == 0) return State(4);
    if (Fbf == 1) return ExciterFieldDemand(State(0));
    return FieldVoltage();
  }
  bool InitializeModel(TTxMessages& messages) override {
    InitializeExciterStage(false);
    const double vf0 = Vfe0 - CompensationVoltage();
    if (!CanHoldOutput(kipi_, vf0)) return Refuse(messages, "KIP and KII are 0");
    SetState(2, vf0);
    MarkAlgebraicWhen(2, InvTP == 0.0);
    const double u3 = SetUpBlock(kipi_, 3, 0.0, vf0, true);
    // The current regulator's input VR - KH VFE - KEFD EFD starts at its steady value.
    const double vr0 = Kefd * Efd0 + Kh * Vfe0 + u3;
    SetState(4, vr0);
    MarkAlgebraicWhen(4, InvTA == 0.0);
    const double u6 = SetUpBlock(kvll_, 6, 0.0, vr0, true);
    if (!CanHoldOutput(kvpi_, u6)) return Refuse(messages, "KVP and KVI are 0");
    const double u5 = SetUpBlock(kvpi_, 5, 0.0, u6, true);
    Vref = Vc0 + u5;
    Vref0 = Vref;
    multiplier_ = LimitMultiplier();
    SetUpBlock(fb_, 8, FeedbackSource(), 0.0, false);
    SetUpBlock(fll_, 9, 0.0, 0.0, false);
    MarkLimited(2);
    MarkLimited(4);
    const double m = multiplier_;
    NoteInitialValue("Vi", u5, -ViMax, ViMax);
    NoteInitialValue("Vf", vf0, m * VfMin, m * VfMax);
    NoteInitialValue("Vr", vr0, m * VrMin, m * VrMax);
    return true;
  }
  void UpdateModel() override {
    if (Kvphz != 0.0F && Nvphz != 0.0F) {
      const double w = Speed();
      Vref = w >= Nvphz ? Vref0 : Vref0 * (1.0 - (w - Nvphz) * Kvphz);
    }
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    multiplier_ = LimitMultiplier();
    const double vfe = ExciterFieldDemand(State(0));
    fb_.BlockInput = FeedbackSource();
    fll_.BlockInput = fb_.BlockOutput();
    kvpi_.BlockInput = LimitValue("Vi", VoltageError() - fll_.BlockOutput(), -ViMax, ViMax);
    kvll_.BlockInput = kvpi_.BlockOutput();
    if (IsAlgebraic(4)) SetState(4, kvll_.BlockOutput());
    kipi_.BlockInput = State(4) - Kh * vfe - Kefd * FieldVoltage();
    const double m = multiplier_;
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vf", kipi_.BlockOutput(), m * VfMin, m * VfMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (State(2) + CompensationVoltage() - ExciterFieldDemand(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (kipi_.BlockOutput() - State(2)) * InvTP);
    PutDerivative(dx, 4, (kvll_.BlockOutput() - State(4)) * InvTA);
    kipi_.WriteDerivatives(dx);
    kvpi_.WriteDerivatives(dx);
    kvll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
    fll_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    const double m = multiplier_;
    if (k == 2) return ClampState(x, 2, "Vf", m * VfMin, m * VfMax);
    return k == 4 ? ClampState(x, 4, "Vr", m * VrMin, m * VrMax) : 0;
  }

 private:
  double multiplier_ = 1.0;
  TTxPolyIntegrationObject kvpi_ = TxPIBlock("KVPI", this, 0, 0);
  TTxPolyIntegrationObject kipi_ = TxPIBlock("KIPI", this, 0, 0);
  TTxPolyIntegrationObject kvll_ = TxLeadLagBlock("KV Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
  TTxPolyIntegrationObject fll_ = TxLeadLagBlock("Feedback Lead-lag", this, 0, 0);
};

#define KY_TX_REX_STATES \
  "VE", "Sensed Vt", "VF", "Current PI", "VR", "Voltage PI", "VI LL1", "VI LL2", "Feedback", "FeedbackLL"

// REXS: the volts-per-hertz reference, the field-voltage feedback into the current regulator
// and limits that follow the terminal voltage when FLIMF is set; RCOMP and XCOMP are read and
// not used.
class TTxREXSExciterModel : public TREXModel {
 public:
  using TREXModel::TREXModel;
  KY_TX_EXCITER_CLASS(2490, "REXS", KY_TX_REX_STATES)
  static std::string_view BlockDiagramText() {
    static const std::string text = TxREXDiagram("in ikin 9.5 2 flip \"VFE, EFD\"\nfn ik 8.5 2 flip \"Kh VFE + Kefd EFD\" uses=Kh,Kefd\nwire ikin ik\n", kREXCompensation) + R"diagram(
in vt 0 1 "VT"
lag tr 1 1 T=Tr
in vref0 0 0 "VREF, speed"
fn vhz 1 0 "VREF (1 - (speed - Nvphz) Kvphz) below Nvphz|VREF otherwise (or without Nvphz, Kvphz)" uses=Nvphz,Kvphz
sum e 2 1
wire vt tr
wire tr e - "VC"
wire vref0 vhz
wire vhz e +
note Flimf "M = VT for Flimf <> 0, else 1: the factor of the VR and VF limits"
note Rcomp "Compensating resistance: read, the engine applies none"
note Xcomp "Compensating reactance: read, the engine applies none"
)diagram";
    return text;
  }

 protected:
  void ReadFurther(TTxReader& reader) override {
    reader.Single("RCOMP");
    reader.Single("XCOMP");
    Nvphz = reader.Single("NVPHZ");
    Kvphz = reader.Single("KVPHZ");
    Flimf = reader.Single("FLIMF");
    Xc = reader.Single("XC");
    Vcmax = reader.Single("VCMAX");
    Kefd = reader.Single("KEFD");
  }
  double LimitMultiplier() override { return std::lround(Flimf) != 0 ? TerminalVoltage() : 1.0; }
};

class TTxREXSYSExciterModel : public TREXModel {
 public:
  using TREXModel::TREXModel;
  KY_TX_EXCITER_CLASS(2491, "REXSYS", KY_TX_REX_STATES)
  static std::string_view BlockDiagramText() {
    static const std::string text = TxREXDiagram(kREXInner, "") + std::string(kREXFront) + R"diagram(
note Flimf "M = 1 + Flimf (VT - 1)(SE(VE) + Ke + Kd): the factor of the VR and VF limits"
)diagram";
    return text;
  }

 protected:
  void ReadFurther(TTxReader& reader) override { Flimf = reader.Single("FLIMF"); }
};

// REXSY1: REXSYS with the exciter-current compensation.
class TTxREXSY1ExciterModel : public TTxREXSYSExciterModel {
 public:
  using TTxREXSYSExciterModel::TTxREXSYSExciterModel;
  KY_TX_EXCITER_CLASS(2492, "REXSY1", KY_TX_REX_STATES)
  static std::string_view BlockDiagramText() {
    static const std::string text = TxREXDiagram(kREXInner, kREXCompensation) + std::string(kREXFront) + R"diagram(
note Flimf "M = 1 + Flimf (VT - 1)(SE(VE) + Ke + Kd): the factor of the VR and VF limits"
)diagram";
    return text;
  }

 protected:
  void ReadFurther(TTxReader& reader) override {
    TTxREXSYSExciterModel::ReadFurther(reader);
    Xc = reader.Single("XC");
    Vcmax = reader.Single("VCMAX");
  }
};

#undef KY_TX_REX_STATES

// ---- TEXS: a PID voltage regulator, an inner loop on the field-current feedback and a
// field-current limiter; the output scales with the terminal voltage ----

class TTxTEXSExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2493, "TEXS", "Feedback", "Sensed Vt", "Derivative Controller", "Integral Controller")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + R"diagram(
lim vi 4 1 uses=ViMax top="ViMax (for ViMax > 0)" bottom="-ViMax"
int ki 5 0 K=Kvi top="within Vrmin, Vrmax (non-windup)"
gain kp 5 1 K=Kvp
washout kd 5 2 K=Kvd T=Tvd bottom="0 for Tvd = 0"
sum pid 6 1
sum lvs 7 1
gain km 8 1 K=Km
gain kff 8 2 K=Kff
sum lvg 9 1
lim vr 10 1 hi=Vrmax lo=Vrmin bottom="a limit of 0: none"
in ifd 9 0 "IFD"
fn il 10 0 "IL = max(0, (Kcl Ilr - IFD) Klr)" uses=Kcl,Ilr,Klr
fn lvgate 11 1 "min(IL, x)"
in vtm 11 0 "VT"
mul m 12 1
in ifd3 11.6 2 "IFD"
gain xc 12.4 2 K=Xc
sum s 13 1
out o 14 1 "EFD"
in ifd2 8.4 3 flip "IFD"
lag kg 7.5 3 K=Kg T=Tg flip
wire ev ki
chain ev vi kp
wire vi kd
wire ki pid +
wire kp pid +
wire kd pid +
wire pid lvs + "PID"
wire kg lvs -
wire ifd2 kg
wire lvs km
wire pid kff
wire km lvg +
wire kff lvg +
wire lvg vr
wire ifd il
wire il lvgate
wire vr lvgate
wire lvgate m "VR"
wire vtm m
wire m s +
wire ifd3 xc
wire xc s -
wire s o
note Flag "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Kvp = reader.Single("KVP");
    Kvi = reader.Single("KVI");
    const double kvd = reader.Single("KVD");
    const double tvd = reader.Single("TVD");
    ViMax = reader.Single("VIMAX");
    Kff = reader.Single("KFF");
    Km = reader.Single("KM");
    const float vrMax = reader.Single("VRMAX");
    const float vrMin = reader.Single("VRMIN");
    // A limit given as 0 stands for none.
    VrHigh = vrMax == 0.0F ? kLargeLimit : vrMax;
    VrLow = vrMin == 0.0F ? -kLargeLimit : vrMin;
    Kg = reader.Single("KG");
    InvTG = Inverse(reader.Single("TG"));
    Kcl = reader.Single("KCL");
    Klr = reader.Single("KLR");
    Ilr = reader.Single("ILR");
    Xc = reader.Single("XC");
    reader.Single("FLAG");
    der_ = TxRateFeedbackBlock("Derivative", this, tvd == 0.0 ? 0.0 : kvd, tvd);
    return reader.Ok();
  }
  double FieldVoltage() override { return TerminalVoltage() * RegulatorOutput() - Xc * FieldCurrent(); }

  float Kvp = 0.0F, Kvi = 0.0F, ViMax = 0.0F, Kff = 0.0F, Km = 0.0F, Kg = 0.0F, Kcl = 0.0F, Klr = 0.0F, Ilr = 0.0F,
        Xc = 0.0F;
  double VrHigh = 0.0, VrLow = 0.0, InvTG = 0.0;

 protected:
  // The error limited to ±VIMAX when VIMAX is positive.
  double LimitedError() {
    const double e = VoltageError();
    return ViMax > 0.0F ? LimitValue("Vi", e, -ViMax, ViMax) : e;
  }
  double Pid() { return State(3) + Kvp * LimitedError() + der_.BlockOutput(); }
  // The field-current limiter's ceiling (never negative).
  double CurrentLimit() const { return std::max(0.0, (Kcl * Ilr - FieldCurrent()) * Klr); }
  double RegulatorOutput() {
    const double pid = Pid();
    const double lv = LimitValue("LVGate", (pid - State(0)) * Km + pid * Kff, VrLow, VrHigh);
    return std::min(CurrentLimit(), lv);
  }
  bool InitializeModel(TTxMessages& messages) override {
    const double vt = TerminalVoltage();
    if (vt == 0.0) return Refuse(messages, "the terminal voltage is 0");
    if (Km + Kff == 0.0F) return Refuse(messages, "KM + KFF is 0");
    const double vr0 = (Efd0 + Xc * Ifd0) / vt;
    const double pid0 = (vr0 + Km * Kg * Ifd0) / (Km + Kff);
    if (Kvi == 0.0F && Kvp == 0.0F && pid0 != 0.0) return Refuse(messages, "KVP and KVI are 0");
    Vref = Kvi == 0.0F && Kvp != 0.0F ? Vc0 + pid0 / Kvp : Vc0;
    SetState(0, Kg * Ifd0);
    SetState(1, Vc0);
    SetState(3, Kvi != 0.0F ? pid0 : 0.0);
    MarkAlgebraicWhen(0, InvTG == 0.0 || Kg == 0.0F);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkLimited(3);
    SetUpBlock(der_, 2, VoltageError(), 0.0, false);
    if (ViMax > 0.0F) NoteInitialValue("Vi", Vref - Vc0, -ViMax, ViMax);
    NoteInitialValue("Vr", State(3), VrLow, VrHigh);
    NoteInitialValue("LVGate", vr0, VrLow, VrHigh);
    NoteInitialValue("IL", vr0, -kLargeLimit, CurrentLimit());
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    der_.BlockInput = LimitedError();
    if (IsAlgebraic(0)) SetState(0, Kg * FieldCurrent());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (Kg * FieldCurrent() - State(0)) * InvTG);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    der_.WriteDerivatives(dx);
    PutDerivative(dx, 3, Kvi * VoltageError());
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 3 ? ClampState(x, 3, "Vr", VrLow, VrHigh) : 0; }

 private:
  TTxPolyIntegrationObject der_ = TxRateFeedbackBlock("Derivative", this, 0, 0);
};

// ---- URST5T: two lead-lags held within the regulator's limits (divided by KR), the
// regulator VR within limits that follow the terminal voltage ----

class TTxURST5TExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2380, "URST5T", "VR", "Sensed Vt", "LL1", "LL2")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + R"diagram(
leadlag ll1 4 1 TA=Tc1 TB=Tb1 top="Vrmax/Kr" bottom="Vrmin/Kr, non-windup"
leadlag ll2 5 1 TA=Tc2 TB=Tb2 top="Vrmax/Kr" bottom="Vrmin/Kr, non-windup"
gain kr 6 1 K=Kr hi=Vrmax lo=Vrmin
lag t1 7 1 T=T1 top="VT Vrmax" bottom="VT Vrmin, non-windup"
sum s 8 1
in ifd 6.6 2 "IFD"
gain kc 7.4 2 K=Kc
out o 9 1 "EFD"
chain ev ll1 ll2 kr t1
wire t1 s + "VR"
wire ifd kc
wire kc s -
wire s o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    const double tc1 = reader.Single("TC1");
    const double tb1 = reader.Single("TB1");
    const double tc2 = reader.Single("TC2");
    const double tb2 = reader.Single("TB2");
    Kr = reader.Single("KR");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvT1 = Inverse(reader.Single("T1"));
    Kc = reader.Single("KC");
    ll1_ = TxLeadLagBlock("Lead-lag 1", this, tc1, tb1);
    ll2_ = TxLeadLagBlock("Lead-lag 2", this, tc2, tb2);
    return reader.Ok();
  }
  double FieldVoltage() override { return State(0) - Kc * FieldCurrent(); }

  float Kr = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kc = 0.0F;
  double InvT1 = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (Kr == 0.0F) return Refuse(messages, "KR is 0");
    const double vr0 = Efd0 + Kc * Ifd0;
    const double u0 = vr0 / Kr;
    Vref = Vc0 + u0;
    SetState(0, vr0);
    SetState(1, Vc0);
    MarkAlgebraicWhen(0, InvT1 == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    SetUpBlock(ll1_, 2, 0.0, u0, true);
    SetUpBlock(ll2_, 3, 0.0, u0, true);
    for (int k : {0, 2, 3}) MarkLimited(k);
    const double vt = TerminalVoltage();
    NoteInitialValue("Vr", vr0, vt * VrMin, vt * VrMax);
    NoteInitialValue("Lead-lag 1", u0, VrMin / Kr, VrMax / Kr);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    ll1_.BlockInput = Vref - SensedVoltage() + StabilizerInput();
    ll2_.BlockInput = ll1_.BlockOutput();
    if (IsAlgebraic(0)) SetState(0, Kr * ll2_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (LimitValue("Vr", Kr * ll2_.BlockOutput(), VrMin, VrMax) - State(0)) * InvT1);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll1_.WriteDerivatives(dx);
    ll2_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) {
      const double vt = TerminalVoltage();
      return ClampState(x, 0, "Vr", vt * VrMin, vt * VrMax);
    }
    if (k == 2) return ApplyBlockLimit(ll1_, x, VrMax / Kr, VrMin / Kr);
    return k == 3 ? ApplyBlockLimit(ll2_, x, VrMax / Kr, VrMin / Kr) : 0;
  }

 private:
  TTxPolyIntegrationObject ll1_ = TxLeadLagBlock("Lead-lag 1", this, 0, 0);
  TTxPolyIntegrationObject ll2_ = TxLeadLagBlock("Lead-lag 2", this, 0, 0);
};

}  // namespace

std::vector<TTxExciterEntry> BrushlessExciterEntries() {
  return {{2490, "TTxREXSExciterModel", &TTxREXSExciterModel::Class, &TxMakeExciter<TTxREXSExciterModel>},
          {2491, "TTxREXSYSExciterModel", &TTxREXSYSExciterModel::Class, &TxMakeExciter<TTxREXSYSExciterModel>},
          {2492, "TTxREXSY1ExciterModel", &TTxREXSY1ExciterModel::Class, &TxMakeExciter<TTxREXSY1ExciterModel>},
          {2493, "TTxTEXSExciterModel", &TTxTEXSExciterModel::Class, &TxMakeExciter<TTxTEXSExciterModel>},
          {2380, "TTxURST5TExciterModel", &TTxURST5TExciterModel::Class, &TxMakeExciter<TTxURST5TExciterModel>}};
}

}  // namespace ky
