// The PID-regulated AC excitation systems of IEEE 421.5: ESAC7B (with AC7B, its other record
// layout), a filtered PID voltage regulator driving a PI field-voltage regulator and the
// alternator-rectifier stage; ESAC8B, a PID regulator in front of a DC exciter stage; and
// ESAC8BGE (with AC8B, its other record layout), the PID regulator in front of the
// alternator-rectifier stage.
//
// The voltage regulator of ESAC7B is the filtered PID KPR + KIR/s + KDR s/(1 + TDR s), one
// block of second order:
//   (KIR + (KPR + KIR TDR) s + (KPR TDR + KDR) s^2) / (s + TDR s^2);
// without TDR its derivative term is left out (a pure derivative has no place in a block), so
// that it is the PI regulator KPR + KIR/s; without KIR it is the lead-lag
// KPR + KDR s/(1 + TDR s). It starts at the output that holds the field-voltage regulator's
// input at its steady value: KF1 EFD0 + KF2 VFE0 plus the input the PI regulator rests at
// (0 with an integral gain, else its output divided by KPA).
#include <algorithm>
#include <cmath>

#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

constexpr double kExcitersPIDVeCeiling = 1000000.0;

// The derivative of VE, held at 0 where VE lies beyond a bound and would go further.
double GatedDerivative(double d, double ve, double low, double high) {
  return (ve < low && d < 0.0) || (ve > high && d > 0.0) ? 0.0 : d;
}

// VE within VEMIN and the ceiling VFEMAX gives (none for VFEMAX = 0).
constexpr std::string_view kVeBounds =
    R"x(uses=Vemin,Vfemax top="VE <= (Vfemax - Kd IFD)/(Ke + SE(VE))" bottom="VE >= Vemin (non-windup)")x";

// The PID regulator of ESAC8B and ESAC8BGE on the error: KPR, KIR/s and the derivative KDR s/(1
// + s TD) (TD its record's name), summed in pid at column 5.
std::string TxPIDDiagram(std::string_view td) {
  return "gain kp 4 0 K=Kpr\nint ki 4 1 K=Kir\nwashout kd 4 2 K=Kdr T=" + std::string(td) + " bottom=\"0 for " +
         std::string(td) + " = 0\"\nsum pid 5 1\nwire ev kp\nwire ev ki\nwire ev kd\nwire kp pid +\nwire ki pid +\n"
         "wire kd pid +\n";
}

// ESAC8BGE's AC stage, VE held within VEMIN and the ceiling VFEMAX gives, behind the PID
// regulator's limit vp and the regulator ka.
std::string TxPIDACDiagram() {
  return TxExciterFrontDiagram("Tr") + TxPIDDiagram("Tdr") +
         TxACExciterStageDiagram(8, "E1,SE(E1),E2,SE(E2)", kVeBounds) +
         "out o 11 1 \"EFD\"\nchain pid vp ka\nwire ka sx + \"VR\"\nwire fex o\n";
}

// ---- ESAC7B and AC7B ----

// States: 0 VE, 1 sensed voltage, 2 and 3 the PID regulator, 4 VA, 5 the rate feedback.
class TTxESAC7BExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  KY_TX_EXCITER_CLASS(2670, "ESAC7B", "VE", "Sensed Vt", "PID 1", "PID 2", "VA", "Feedback")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxACExciterStageDiagram(8, "E1,SE(E1),E2,SE(E2)", kVeBounds) + R"diagram(
fn pid 4 1 "Kpr + Kir/s + Kdr s/(1 + sTdr)|(no derivative for Tdr = 0)" uses=Kpr,Kir,Kdr,Tdr hi=Vrmax lo=Vrmin nw
sum f 5 1
int pia 6 1 num="Kpa s + Kia" den="s" uses=Kpa,Kia hi=VaMax lo=VaMin nw
fn vr 7 1 "max(Kp VC VA, -Kl VFE)" uses=Kp,Kl
out o 11 1 "EFD"
fn fbk 6 3 flip "KF2 VFE + KF1 EFD" uses=KF2,KF1
washout fb 4 4 num="sKF3" den="1 + sTf" uses=KF3,Tf flip
chain ev pid
wire pid f +
wire fbk f -
chain f pia
wire pia vr "VA"
wire vr sx + "VR"
wire fex o
wire vfe fbk
wire fex fbk
wire vfe fb
wire fb ev - "VF"
note Spdmlt "Speed multiplier switch: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    ReadRegulators(reader);
    InvTE = Inverse(reader.Single("TE"));
    VfeMax = reader.Single("VFEMAX");
    VeMin = reader.Single("VEMIN");
    KE = reader.Single("KE");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    ReadFeedbacks(reader);
    E2 = ReadSaturation(reader);
    reader.Single("SPDMLT");
    return reader.Ok();
  }
  double VeHigh(double ve) const { return VfeMax != 0.0F ? ExciterVoltageCeiling(VfeMax, ve) : kExcitersPIDVeCeiling; }

  float Kpa = 0.0F, Kia = 0.0F, VaMax = 0.0F, VaMin = 0.0F, Kp = 0.0F, Kl = 0.0F, VfeMax = 0.0F, VeMin = 0.0F,
        Kf1 = 0.0F, Kf2 = 0.0F;
  double VrMax = 0.0, VrMin = 0.0, E2 = 0.0;

 protected:
  // TR, KPR, KIR, KDR, TDR, VRMAX, VRMIN, KPA, KIA, VAMAX, VAMIN, KP, KL: the head of both
  // layouts.
  void ReadRegulators(TTxReader& reader) {
    InverseTR = Inverse(reader.Single("TR"));
    const double kpr = reader.Single("KPR");
    kir_ = reader.Single("KIR");
    const double kdr = reader.Single("KDR");
    const double tdr = reader.Single("TDR");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Kpa = reader.Single("KPA");
    Kia = reader.Single("KIA");
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    Kp = reader.Single("KP");
    Kl = reader.Single("KL");
    const double d = tdr == 0.0 ? 0.0 : kdr;
    pid_ = TxBlock("PIDr", this, 2, kir_, kpr + kir_ * tdr, kpr * tdr + d, 0, 1, tdr);
    pia_ = TxPIBlock("PIa", this, Kia, Kpa);
  }
  // KF1, KF2, KF3, TF.
  void ReadFeedbacks(TTxReader& reader) {
    Kf1 = reader.Single("KF1");
    Kf2 = reader.Single("KF2");
    const double kf3 = reader.Single("KF3");
    const double tf = reader.Single("TF");
    fb_ = TxRateFeedbackBlock("Feedback", this, kf3, tf);
  }
  // VR: KP times the voltage input times VA, never below -KL VFE.
  double RegulatorOutput(double vfe) {
    return std::max(Kp * InitialTerminalVoltageInput() * pia_.BlockOutput(), -Kl * vfe);
  }
  bool InitializeModel(TTxMessages& messages) override {
    if (Kp == 0.0F || Vc0 == 0.0) return Refuse(messages, "KP or the voltage input is 0");
    double ke = KE;
    ReplaceZeroLimitsAndGain(ke, E2, VrMax, VrMin);
    KE = static_cast<float>(ke);
    InitializeExciterStage(true);
    const double va0 = Vfe0 / (Vc0 * Kp);
    if (!CanHoldOutput(pia_, va0)) return Refuse(messages, "KPA and KIA are 0");
    const double ua = SetUpBlock(pia_, 4, 0.0, va0, true);
    const double r0 = Kf1 * Efd0 + Kf2 * Vfe0 + ua;
    if (!CanHoldOutput(pid_, r0)) return Refuse(messages, "KPR and KIR are 0");
    const double ur = SetUpBlock(pid_, 2, 0.0, r0, true);
    Vref = Vc0 + ur;
    SetUpBlock(fb_, 5, Vfe0, 0.0, false);
    MarkLimited(3);
    MarkLimited(4);
    NoteInitialValue("Ve", Ve0, VeMin, VeHigh(Ve0));
    NoteInitialValue("PIDr", r0, VrMin, VrMax);
    NoteInitialValue("PIa", va0, VaMin, VaMax);
    return true;
  }
  void UpdateModel() override {
    UpdateSensed();
    const double vfe = ExciterFieldDemand(State(0));
    fb_.BlockInput = vfe;
    // The rate feedback damps: it is taken off the error.
    pid_.BlockInput = VoltageError() - fb_.BlockOutput();
    pia_.BlockInput = pid_.BlockOutput() - Kf2 * vfe - Kf1 * FieldVoltage();
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double ve = State(0);
    const double vfe = ExciterFieldDemand(ve);
    PutDerivative(dx, 0, GatedDerivative((RegulatorOutput(vfe) - vfe) * InvTE, ve, VeMin, VeHigh(ve)));
    PutDerivative(dx, 1, SensedVoltageDerivative());
    pid_.WriteDerivatives(dx);
    pia_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    switch (k) {
      case 0: return ClampState(x, 0, "Ve", VeMin, VeHigh(x.Get(first_)));
      case 3: return ApplyBlockLimit(pid_, x, VrMax, VrMin);
      case 4: return ApplyBlockLimit(pia_, x, VaMax, VaMin);
      default: return 0;
    }
  }
  void UpdateSensed() {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
  }

  float kir_ = 0.0F;
  TTxPolyIntegrationObject pid_ = TxPIBlock("PIDr", this, 0, 0);
  TTxPolyIntegrationObject pia_ = TxPIBlock("PIa", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// AC7B: ESAC7B's dynamics from its own layout (the feedbacks before KC, KD, KE, TE, VFEMAX
// and VEMIN; no SPDMLT).
class TTxAC7BExciterModel : public TTxESAC7BExciterModel {
 public:
  using TTxESAC7BExciterModel::TTxESAC7BExciterModel;
  KY_TX_EXCITER_CLASS(2671, "AC7B", "VE", "Sensed Vt", "PID 1", "PID 2", "VA", "Feedback")
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    ReadRegulators(reader);
    ReadFeedbacks(reader);
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    VfeMax = reader.Single("VFEMAX");
    VeMin = reader.Single("VEMIN");
    E2 = ReadSaturation(reader);
    return reader.Ok();
  }
};

// ---- ESAC8B: the PID regulator, VR, a DC exciter stage ----

class TTxESAC8BExciterModel : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;
  KY_TX_EXCITER_CLASS(2680, "ESAC8B", "EFD", "Sensed Vt", "Derivative Controller", "Integral Controller", "VR")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + TxPIDDiagram("Td") + TxDCExciterStageDiagram(7, "Te", R"x("EFD (Ke +|SE(EFD))" uses=Ke,E1,SE(E1),E2,SE(E2))x") + R"diagram(
lag ka 6 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
out o 9 1 "EFD"
wire pid ka
wire ka sx + "VR"
wire te o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    Kpr = reader.Single("KPR");
    Kir = reader.Single("KIR");
    const double kdr = reader.Single("KDR");
    const double tdr = reader.Single("TDR");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Ke = reader.Single("KE");
    E2 = ReadSaturation(reader);
    der_ = TxRateFeedbackBlock("Derivative", this, tdr == 0.0 ? 0.0 : kdr, tdr);
    return reader.Ok();
  }
  double FieldVoltageDerivative() override {
    return (State(4) - Ke * State(0) - SaturationProduct(State(0))) * InvTE;
  }

  float Kpr = 0.0F, Kir = 0.0F, Ka = 0.0F;
  double VrMax = 0.0, VrMin = 0.0, Ke = 0.0, E2 = 0.0, InvTA = 0.0, InvTE = 0.0;

 protected:
  double Pid() { return Kpr * VoltageError() + State(3) + der_.BlockOutput(); }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    ReplaceZeroLimitsAndGain(Ke, E2, VrMax, VrMin);
    const double vr0 = SaturationProduct(Efd0) + Efd0 * Ke;
    const double p0 = vr0 / Ka;
    if (Kir == 0.0F && Kpr == 0.0F && p0 != 0.0) return Refuse(messages, "KPR and KIR are 0");
    Vref = Kir == 0.0F && Kpr != 0.0F ? Vc0 + p0 / Kpr : Vc0;
    SetState(0, Efd0);
    SetState(1, Vc0);
    SetState(3, Kir != 0.0F ? p0 : 0.0);
    SetState(4, vr0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkAlgebraicWhen(4, InvTA == 0.0);
    MarkLimited(4);
    SetUpBlock(der_, 2, VoltageError(), 0.0, false);
    NoteInitialValue("Vr", vr0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    der_.BlockInput = VoltageError();
    if (IsAlgebraic(4)) SetState(4, LimitValue("Vr", Ka * Pid(), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    der_.WriteDerivatives(dx);
    PutDerivative(dx, 3, Kir * VoltageError());
    PutDerivative(dx, 4, (Ka * Pid() - State(4)) * InvTA);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 4 ? ClampState(x, 4, "Vr", VrMin, VrMax) : 0; }

 private:
  TTxPolyIntegrationObject der_ = TxRateFeedbackBlock("Derivative", this, 0, 0);
};

// ---- ESAC8BGE and AC8B: the PID regulator within its limits, VR, the alternator-rectifier
// stage ----

class TTxESAC8BGEExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  KY_TX_EXCITER_CLASS(2686, "ESAC8BGE", "VE", "Sensed Vt", "Derivative Controller", "Integral Controller", "VR")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxPIDACDiagram() + R"diagram(
lim vp 6 1 top="100" bottom="-100"
lag ka 7 1 K=Ka T=Ta uses=Vrmax,Vrmin,VRMinMult top="M Vrmax (M = VT for VRMinMult <> 0)" bottom="M Vrmin, non-windup"
note Spdmlt "Speed multiplier switch: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    ReadHead(reader);
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    InvTE = Inverse(reader.Single("TE"));
    VfeMax = reader.Single("VFEMAX");
    VeMin = reader.Single("VEMIN");
    KE = reader.Single("KE");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    E2 = ReadSaturation(reader);
    VrMinMult = reader.Single("VRMINMULT");
    reader.Single("SPDMLT");
    VpidMax = 100.0F;
    VpidMin = -100.0F;
    der_ = TxRateFeedbackBlock("Derivative", this, tdr_ == 0.0F ? 0.0 : kdr_, tdr_);
    return reader.Ok();
  }
  double VeHigh(double ve) const { return VfeMax != 0.0F ? ExciterVoltageCeiling(VfeMax, ve) : kExcitersPIDVeCeiling; }

  float Kpr = 0.0F, Kir = 0.0F, VpidMax = 0.0F, VpidMin = 0.0F, Ka = 0.0F, VfeMax = 0.0F, VeMin = 0.0F,
        VrMinMult = 0.0F;
  double VrMax = 0.0, VrMin = 0.0, E2 = 0.0, InvTA = 0.0;

 protected:
  // TR, KPR, KIR, KDR, TDR: the head of both layouts.
  void ReadHead(TTxReader& reader) {
    InverseTR = Inverse(reader.Single("TR"));
    Kpr = reader.Single("KPR");
    Kir = reader.Single("KIR");
    kdr_ = reader.Single("KDR");
    tdr_ = reader.Single("TDR");
  }
  double Pid() { return LimitValue("VPID", Kpr * VoltageError() + State(3) + der_.BlockOutput(), VpidMin, VpidMax); }
  // VR's limits, times the terminal voltage with VRMINMULT.
  double Scale() const { return VrMinMult != 0.0F ? TerminalVoltage() : 1.0; }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    double ke = KE;
    ReplaceZeroLimitsAndGain(ke, E2, VrMax, VrMin);
    KE = static_cast<float>(ke);
    InitializeExciterStage(true);
    const double p0 = Vfe0 / Ka;
    if (Kir == 0.0F && Kpr == 0.0F && p0 != 0.0) return Refuse(messages, "KPR and KIR are 0");
    Vref = Kir == 0.0F && Kpr != 0.0F ? Vc0 + p0 / Kpr : Vc0;
    SetState(3, Kir != 0.0F ? p0 : 0.0);
    SetState(4, Vfe0);
    MarkAlgebraicWhen(4, InvTA == 0.0);
    MarkLimited(4);
    SetUpBlock(der_, 2, VoltageError(), 0.0, false);
    const double m = Scale();
    NoteInitialValue("Ve", Ve0, VeMin, VeHigh(Ve0));
    NoteInitialValue("VPID", p0, VpidMin, VpidMax);
    NoteInitialValue("Vr", Vfe0, m * VrMin, m * VrMax);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    der_.BlockInput = VoltageError();
    const double m = Scale();
    if (IsAlgebraic(4)) SetState(4, LimitValue("Vr", Ka * Pid(), m * VrMin, m * VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double ve = State(0);
    const double vfe = ExciterFieldDemand(ve);
    PutDerivative(dx, 0, GatedDerivative((State(4) - vfe) * InvTE, ve, VeMin, VeHigh(ve)));
    PutDerivative(dx, 1, SensedVoltageDerivative());
    der_.WriteDerivatives(dx);
    PutDerivative(dx, 3, Kir * VoltageError());
    PutDerivative(dx, 4, (Ka * Pid() - State(4)) * InvTA);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    const double m = Scale();
    if (k == 0) return ClampState(x, 0, "Ve", VeMin, VeHigh(x.Get(first_)));
    return k == 4 ? ClampState(x, 4, "Vr", m * VrMin, m * VrMax) : 0;
  }

  float kdr_ = 0.0F, tdr_ = 0.0F;
  TTxPolyIntegrationObject der_ = TxRateFeedbackBlock("Derivative", this, 0, 0);
};

// AC8B: ESAC8BGE's dynamics from its own layout, with the PID limits of the record, VR's
// limits as given and the derivative block built from KDR and TDR as read.
class TTxAC8BExciterModel : public TTxESAC8BGEExciterModel {
 public:
  using TTxESAC8BGEExciterModel::TTxESAC8BGEExciterModel;
  KY_TX_EXCITER_CLASS(2685, "AC8B", "VE", "Sensed Vt", "Derivative Controller", "Integral Controller", "VR")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxPIDACDiagram() + R"diagram(
lim vp 6 1 hi=Vpidmax lo=Vpidmin
lag ka 7 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    ReadHead(reader);
    VpidMax = reader.Single("VPIDMAX");
    VpidMin = reader.Single("VPIDMIN");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    InvTE = Inverse(reader.Single("TE"));
    VfeMax = reader.Single("VFEMAX");
    VeMin = reader.Single("VEMIN");
    E2 = ReadSaturation(reader);
    VrMinMult = 0.0F;
    der_ = TxRateFeedbackBlock("Derivative", this, kdr_, tdr_);
    return reader.Ok();
  }
};

}  // namespace

std::vector<TTxExciterEntry> PIDExciterEntries() {
  return {{2670, "TTxESAC7BExciterModel", &TTxESAC7BExciterModel::Class, &TxMakeExciter<TTxESAC7BExciterModel>},
          {2671, "TTxAC7BExciterModel", &TTxAC7BExciterModel::Class, &TxMakeExciter<TTxAC7BExciterModel>},
          {2680, "TTxESAC8BExciterModel", &TTxESAC8BExciterModel::Class, &TxMakeExciter<TTxESAC8BExciterModel>},
          {2685, "TTxAC8BExciterModel", &TTxAC8BExciterModel::Class, &TxMakeExciter<TTxAC8BExciterModel>},
          {2686, "TTxESAC8BGEExciterModel", &TTxESAC8BGEExciterModel::Class,
           &TxMakeExciter<TTxESAC8BGEExciterModel>}};
}

}  // namespace ky
