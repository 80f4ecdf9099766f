// EXELI (a static PI excitation system with a stabilizing signal from the washed-out
// electrical power), EXPIC1 (a PI regulator with two-stage lags in front of a DC exciter
// stage), and EXBBC, EXWTG1 and EXWTGE, whose records are read and which have no dynamics of
// their own: their machines hold their initial field voltage, as the run's notes say.
#include <algorithm>
#include <cmath>

#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

// ---- EXELI ----

// States: 0 Tnu, 1 sensed voltage, 2 sensed field current, 3 to 5 the power washouts, 6 the
// stabilizer's lag, 7 its washout.
class TTxEXELIExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  // The names follow the state numbers 0 to 7 used in InitializeModel and ModelDerivatives, so a
  // new or moved state needs its name at the same position.
  KY_TX_EXCITER_CLASS(2295, "EXELI", "Tnu", "Sensed Vt", "Sensed Ifld", "PGen Washout1", "PGen Washout2",
                      "PGen Washout3", "Lag Stabilizer", "Washout Stabilizer")
  static std::string_view BlockDiagramText() {
    // The text is static because the function returns a view into it; a plain local string would
    // be gone once the caller reads the view.
    static const std::string text = TxExciterFrontDiagram("Tfv") + R"diagram(
gain vpu 4 1 K=Vpu
in ifd 4 0 "IFD"
lag tfi 5 0 T=Tfi
fn core 6 1 "d Tnu/dt = ((Ifs - Tnu) Vpnf + e)/Tnu|EFD = (Tnu + e - Ifs) Vpi - Xe IFD" uses=Tnu,Vpnf,Vpi,Xe
lim efd 7 1 hi=Efmax lo=Efmin
out o 8 1 "EFD"
in pt 9 3 flip "Pt"
washout w3 8 3 num="(sTw)^3" den="(1 + sTw)^3" uses=Tw flip
lag lks 7 3 K=Ks2 T=Ts1 flip
gain ks1 7 4 K=Ks1 flip
sum ss 6 3 flip
washout ts2 5 3 num="-sTs2" den="1 + sTs2" uses=Ts2 flip
lim sl 4 3 uses=Smax top="Smax" bottom="-Smax" flip
wire ev vpu
wire tfi core "Ifs"
wire ifd tfi
wire vpu core "e"
chain core efd o
chain pt w3 lks
wire w3 ks1
wire lks ss +
wire ks1 ss +
chain ss ts2 sl
wire sl ev + "S"
note Dpnf "Read; the engine applies none"
)diagram";
    return text;
  }
  // The calls take the values in the record's order, so a value without effect such as DPNF must
  // still be read, or every later parameter would shift by one. The blocks are built last, from
  // the time constants read here.
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TFV"));
    InvTFI = Inverse(reader.Single("TFI"));
    InvTNU = Inverse(reader.Single("TNU"));
    Vpu = reader.Single("VPU");
    Vpi = reader.Single("VPI");
    Vpnf = reader.Single("VPNF");
    reader.Single("DPNF");
    FieldVoltageMin = reader.Single("EFMIN");
    FieldVoltageMax = reader.Single("EFMAX");
    Xe = reader.Single("XE");
    const double tw = reader.Single("TW");
    Ks1 = reader.Single("KS1");
    Ks2 = reader.Single("KS2");
    InvTS1 = Inverse(reader.Single("TS1"));
    const double ts2 = reader.Single("TS2");
    Smax = reader.Single("SMAX");
    // (TW s/(1 + TW s))^3.
    bool ok = false;
    // The coefficients rise with the power of s. For TW = 2 the numerator is 8 s^3 and the
    // denominator 1 + 6 s + 12 s^2 + 8 s^3.
    const double n[4] = {0, 0, 0, tw * tw * tw};
    const double d[4] = {1, 3 * tw, 3 * tw * tw, tw * tw * tw};
    input_ = TTxPolyIntegrationObject::CreatePoly3("Input", this, 3, n, d, ok);
    // Without a usable washout the block gets a zero numerator over 1, so the power adds nothing
    // to the stabilizing signal.
    if (!ok) input_ = TxBlock("Input", this, 3, 0, 0, 0, 1, 0, 0);
    // The numerator is -TS2 s over 1 + TS2 s: the sign is turned here, so a rise in the washed-out
    // power with positive gains first lowers S and with it the regulator signal.
    ts2_ = TxBlock("Ts2", this, 1, 0, -ts2, 0, 1, ts2, 0);
    return reader.Ok();
  }
  // (Tnu + e - Ifld_s) VPI - XE IFD within EFMIN and EFMAX, without a speed factor.
  double FieldVoltage() override {
    // EFD is no state of this model but an algebraic result of Tnu, the sensed field current and
    // error_. It uses the error_ stored by the last InitializeModel or UpdateModel, while the XE
    // drop takes the field current directly, not its lagged value.
    return LimitValue("Efd", (State(0) + error_ - State(2)) * Vpi - Xe * FieldCurrent(), FieldVoltageMin,
                      FieldVoltageMax);
  }

  float Vpu = 0.0F, Vpi = 0.0F, Vpnf = 0.0F, Xe = 0.0F, Ks1 = 0.0F, Ks2 = 0.0F, Smax = 0.0F;
  double InvTFI = 0.0, InvTNU = 0.0, InvTS1 = 0.0;

 protected:
  // The regulator signal e = (error + S) VPU, S the limited stabilizing signal.
  double RegulatorSignal() {
    // S is limited before it joins the voltage error, so the stabilizer can move the regulator
    // signal by at most SMAX times VPU. An error of 0.01 with S = 0.02 and VPU = 10 gives e = 0.3.
    const double s = LimitValue("S", ts2_.BlockOutput(), -Smax, Smax);
    return (VoltageError() + s) * Vpu;
  }
  // A model without a generator sees a power of 0 instead of reading through a null pointer.
  double Power() const { return gen_ != nullptr ? gen_->Pt : 0.0; }
  // Solves the diagram backwards from EFD0 and IFD0 so that all derivatives start at 0. VPI and
  // VPU are divisors here, hence the refusals.
  bool InitializeModel(TTxMessages& messages) override {
    if (Vpi == 0.0F) return Refuse(messages, "VPI is 0");
    if (Vpu == 0.0F) return Refuse(messages, "VPU is 0");
    // The sum Tnu + e - Ifs that FieldVoltage needs to give EFD0. With XE = 0.5, IFD0 = 2, EFD0 =
    // 3 and VPI = 2 it is (1 + 3)/2 = 2.
    const double w = (Xe * Ifd0 + Efd0) / Vpi;
    double tnu0 = Ifd0 + w;
    double m = 0.0;
    // At rest e = VPNF (Tnu - Ifs), so w is shared between Tnu - Ifs and e. Continuing with w = 2,
    // IFD0 = 2 and VPNF = 3: Tnu = (2 * 4 + 2)/4 = 2.5 and e = m = 3 * 0.5 = 1.5, which again add
    // up to w. Without VPNF the signal e must itself be 0 and Tnu carries all of w.
    if (Vpnf != 0.0F) {
      tnu0 = (Ifd0 * (Vpnf + 1.0) + w) / (Vpnf + 1.0);
      m = Vpnf * (tnu0 - Ifd0);
    }
    SetState(0, tnu0);
    SetState(1, Vc0);
    SetState(2, Ifd0);
    // The reference is raised above the compensated voltage by just the error that gives e = m
    // after the gain VPU.
    Vref = Vc0 + m / Vpu;
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(2, InvTFI == 0.0);
    // The washouts start settled at the present power with output 0. The lag and the second
    // washout behind them therefore start at 0 too, and S does not disturb the initial balance.
    SetUpBlock(input_, 3, Power(), 0.0, false);
    SetState(6, 0.0);
    MarkAlgebraicWhen(6, InvTS1 == 0.0);
    SetUpBlock(ts2_, 7, 0.0, 0.0, false);
    // Needs the reference, the sensed voltage and ts2_ set up first. It gives FieldVoltage a valid
    // signal before the first UpdateModel.
    error_ = RegulatorSignal();
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    return true;
  }
  // The stabilizer is evaluated from its input to its output, since each block's output depends on
  // the input set just before: power, cubed washout, lag, second washout, then S within error_.
  void UpdateModel() override {
    input_.BlockInput = Power();
    if (IsAlgebraic(6)) SetState(6, Ks2 * input_.BlockOutput());
    // KS1 acts on the washed-out power directly and KS2 through the lag, so with TS1 = 0 the two
    // gains simply add.
    ts2_.BlockInput = State(6) + Ks1 * input_.BlockOutput();
    error_ = RegulatorSignal();
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    if (IsAlgebraic(2)) SetState(2, FieldCurrent());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    // VPNF pulls Tnu towards the sensed field current while e drives it away; the two cancel at
    // the starting point computed in InitializeModel.
    PutDerivative(dx, 0, ((State(2) - State(0)) * Vpnf + error_) * InvTNU);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (FieldCurrent() - State(2)) * InvTFI);
    input_.WriteDerivatives(dx);
    PutDerivative(dx, 6, (Ks2 * input_.BlockOutput() - State(6)) * InvTS1);
    ts2_.WriteDerivatives(dx);
  }

 private:
  double error_ = 0.0;
  // Both blocks are placeholders until ReadRecord replaces them with ones built from the record.
  TTxPolyIntegrationObject input_ = TxBlock("Input", this, 3, 0, 0, 0, 1, 0, 0);
  TTxPolyIntegrationObject ts2_ = TxRateFeedbackBlock("Ts2", this, 0, 0);
};

// ---- EXPIC1 ----

// States: 0 EFD, 1 sensed voltage, 2 VA, 3 and 4 the regulator's lags, 5 and 6 the rate
// feedback.
class TTxEXPIC1ExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2298, "EXPIC1", "EFD", "Sensed Vt", "VA", "VR1", "VR", "VF1", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxDCExciterStageDiagram(10, "Te", R"x("EFD (Ke +|SE(EFD))" uses=Ke,E1,SE(E1),E2,SE(E2))x") + R"diagram(
int va 4 1 num="Ka (1 + sTa1)" den="s" uses=Ka,Ta1 top="within Vrmin, Vrmax (non-windup)"
leadlag vr 5 1 num="1 + sTa3" den="(1 + sTa2)(1 + sTa4)" uses=Ta3,Ta2,Ta4
lim vrl 6 1 hi=Vrmax lo=Vrmin
in src 6 0 "VT, IT, IFD"
fn vb 7 0 "VB = VE FEX(Kc IFD/VE)|VE = abs(Kp VT + j Ki IT)|1 for Kp = Ki = 0" uses=Kp,Ki,Kc
mul m 8 1
lim efl 9 1 hi=Efdmax lo=Efdmin
out o 12 1 "EFD"
washout fb 6 3 num="sKf" den="(1 + sTf1)(1 + sTf2)" uses=Kf,Tf1,Tf2 flip
chain ev va vr vrl
wire vrl m "VR"
wire src vb
wire vb m
chain m efl
wire efl sx +
wire te o
wire vrl fb
wire fb ev - "VF"
note Vr1 "Read; the engine applies none"
note Vr2 "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Ka = reader.Single("KA");
    const double ta1 = reader.Single("TA1");
    reader.Single("VR1");
    reader.Single("VR2");
    const double ta2 = reader.Single("TA2");
    const double ta3 = reader.Single("TA3");
    const double ta4 = reader.Single("TA4");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    const double kf = reader.Single("KF");
    const double tf1 = reader.Single("TF1");
    const double tf2 = reader.Single("TF2");
    FieldVoltageMax = reader.Single("EFDMAX");
    FieldVoltageMin = reader.Single("EFDMIN");
    Ke = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    ReadSaturation(reader);
    Kp = reader.Single("KP");
    Ki = reader.Single("KI");
    Kc = reader.Single("KC");
    // The numerator KA + KA TA1 s over s is a gain of KA TA1 beside an integrator of KA. KA = 200
    // and TA1 = 0.1 give 20 + 200/s.
    va_ = TxBlock("Va", this, 1, Ka, Ka * ta1, 0, 0, 1, 0);
    // (1 + TA3 s)/((1 + TA2 s)(1 + TA4 s)); without both lags a unity gain.
    vr_ = TxBlock("Vr", this, 2, 1, ta2 + ta4 == 0.0 ? 0.0 : ta3, 0, 1, ta2 + ta4, ta2 * ta4);
    // The constant term of the numerator is 0, so a steady VR feeds nothing back. That lets the
    // initial VR be any value without shifting the reference.
    fb_ = TxBlock("Feedback", this, 2, 0, kf, 0, 1, tf1 + tf2, tf1 * tf2);
    return reader.Ok();
  }
  // VB: 1 without a source (KP = KI = 0), else |KP Vt + j KI It| through the rectifier
  // regulation (0 without source voltage).
  double SourceVoltage() const {
    // This case also skips the rectifier regulation, so KC and the field current have no influence
    // then.
    if (Kp == 0.0F && Ki == 0.0F) return 1.0;
    // PotentialSourceVoltage takes KI before KP, the reverse of the order in the record.
    return RectifiedVoltage(PotentialSourceVoltage(Ki, Kp), FieldCurrent(), Kc);
  }
  // The limit on VR is needed although the state of VA is clamped: the proportional part of the PI
  // block and the lead TA3 can still carry the output beyond VRMIN or VRMAX.
  double FieldVoltageDemand() {
    const double vrl = LimitValue("Vr", vr_.BlockOutput(), VrMin, VrMax);
    return LimitValue("Efd", SourceVoltage() * vrl, FieldVoltageMin, FieldVoltageMax);
  }
  double FieldVoltageDerivative() override {
    return (FieldVoltageDemand() - Ke * State(0) - SaturationProduct(State(0))) * InvTE;
  }

  float Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Ke = 0.0F, Kp = 0.0F, Ki = 0.0F, Kc = 0.0F;
  double InvTE = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    const double vb0 = SourceVoltage();
    if (vb0 == 0.0) return Refuse(messages, "the source voltage VB is 0 at the start");
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    // With TE the stage must be fed KE EFD0 plus the saturation term. Without TE, UpdateModel sets
    // EFD to the demand itself, so KE and the saturation drop out here as well.
    const double e0 = InvTE != 0.0 ? SaturationProduct(Efd0) + Ke * Efd0 : Efd0;
    // The VR that yields e0 through the source. For EFD0 = 2, KE = 1, a saturation term of 0.2 and
    // VB = 1.1 it is 2.2/1.1 = 2.
    const double h = e0 / vb0;
    // The integrator in VA holds h with a zero input, so no steady voltage error is needed and the
    // reference equals the compensated voltage.
    Vref = Vc0;
    SetState(0, Efd0);
    SetState(1, Vc0);
    MarkAlgebraicWhen(0, InvTE == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    SetUpBlock(va_, 2, 0.0, h, false);
    SetUpBlock(vr_, 3, h, h, false);
    SetUpBlock(fb_, 5, h, 0.0, false);
    MarkLimited(2);
    NoteInitialValue("Vr", h, VrMin, VrMax);
    NoteInitialValue("Efd", e0, FieldVoltageMin, FieldVoltageMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    // VA, VR and the feedback form a loop, and the order decides where it is entered. With a
    // second-order denominator the feedback's output comes from its states alone and can be used
    // before its new input is known. With a lower order the output also depends directly on its
    // input, so VR is taken first.
    if (fb_.DenDegree == 2) {
      va_.BlockInput = VoltageError() - fb_.BlockOutput();
      vr_.BlockInput = va_.BlockOutput();
      fb_.BlockInput = LimitValue("Vr", vr_.BlockOutput(), VrMin, VrMax);
    } else {
      fb_.BlockInput = LimitValue("Vr", vr_.BlockOutput(), VrMin, VrMax);
      va_.BlockInput = VoltageError() - fb_.BlockOutput();
      vr_.BlockInput = va_.BlockOutput();
    }
    // Comes last because the demand reads VR, whose input was set just above.
    if (IsAlgebraic(0)) SetState(0, FieldVoltageDemand());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    va_.WriteDerivatives(dx);
    vr_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  // The state of the PI block VA within VRMIN and VRMAX (VR1 and VR2 are no limits here).
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }

 private:
  TTxPolyIntegrationObject va_ = TxPIBlock("Va", this, 0, 0);
  TTxPolyIntegrationObject vr_ = TxLeadLagBlock("Vr", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// ---- the models whose records are read and which have no dynamics of their own ----

class TTxEXBBCExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  // No state names are given, as the model has no states.
  KY_TX_EXCITER_CLASS(2290, "EXBBC")
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    // These values are read only to move the reader on to EFDMIN and EFDMAX, the two that are
    // kept.
    for (const char* name : {"TF", "T1", "T2", "T3", "T4", "K", "VRMIN", "VRMAX"}) reader.Single(name);
    FieldVoltageMin = reader.Single("EFDMIN");
    FieldVoltageMax = reader.Single("EFDMAX");
    reader.Single("XE");
    reader.Single("SISIG");
    return reader.Ok();
  }
};

class TTxEXWTG1ExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2296, "EXWTG1")
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    for (const char* name : {"TA", "KDP", "TDP", "KW", "TW1", "TW2", "RMAX", "RMIN"}) reader.Single(name);
    return reader.Ok();
  }
};

class TTxEXWTGEExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2297, "EXWTGE")
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    // The 33 values share one name because none is stored; the count must match the record's
    // length.
    for (int k = 0; k < 33; ++k) reader.Single("a parameter of EXWTGE");
    return reader.Ok();
  }
};

}  // namespace

// The model classes are local to this file, so this list is how the rest of the program reaches
// them. Each number repeats the one in the class's KY_TX_EXCITER_CLASS line, and the two must be
// changed together.
std::vector<TTxExciterEntry> FurtherExciterEntries() {
  return {{2295, "TTxEXELIExciterModel", &TTxEXELIExciterModel::Class, &TxMakeExciter<TTxEXELIExciterModel>},
          {2298, "TTxEXPIC1ExciterModel", &TTxEXPIC1ExciterModel::Class, &TxMakeExciter<TTxEXPIC1ExciterModel>},
          {2290, "TTxEXBBCExciterModel", &TTxEXBBCExciterModel::Class, &TxMakeExciter<TTxEXBBCExciterModel>},
          {2296, "TTxEXWTG1ExciterModel", &TTxEXWTG1ExciterModel::Class, &TxMakeExciter<TTxEXWTG1ExciterModel>},
          {2297, "TTxEXWTGEExciterModel", &TTxEXWTGEExciterModel::Class, &TxMakeExciter<TTxEXWTGEExciterModel>}};
}

}  // namespace ky
