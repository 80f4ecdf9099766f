// The IEEE alternator-rectifier excitation types EXAC1, EXAC1A, EXAC2, EXAC3, EXAC3A and
// EXAC4 and the IEEE 421.5 types ESAC1A to ESAC4A: a lead-lag regulator with rate feedback
// driving the exciter stage VE, whose output passes the rectifier regulation (EXAC4 and
// ESAC4A: a regulator whose output limits move with the field current).
#include <algorithm>
#include <cmath>

#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

// ---- the pieces of the family's block diagrams ----

// The transducer and the lead-lag ll, the regulator's blocks (Between, which wire into the
// exciter's sum sx), the AC exciter stage from column C (TeKeys on its integrator), the speed
// factor where Speed gives its block spd at column C + 2 of row 0, and the rate feedback.
std::string TxACDiagram(std::string_view between, int c, std::string_view teKeys, std::string_view speed,
                        std::string_view feedback) {
  std::string text = TxExciterFrontDiagram("Tr") + "leadlag ll 4 1 TA=Tc TB=Tb\nwire ev ll\n" + std::string(between) +
                     TxACExciterStageDiagram(c, "E1,SE(E1),E2,SE(E2)", teKeys);
  if (speed.empty())
    text += "out o " + std::to_string(c + 3) + " 1 \"EFD\"\nwire fex o\n";
  else
    text += std::string(speed) + "mul sm " + std::to_string(c + 3) + " 1\nout o " + std::to_string(c + 4) +
            " 1 \"EFD\"\nwire fex sm\nwire spd sm\nwire sm o\n";
  return text + std::string(feedback);
}

// The speed factor the record's SPDMLT switches on, at column 11 (ESAC2A) or 12.
std::string TxSpdmltDiagram(int c) {
  return "in w " + std::to_string(c - 1) + " 0 \"Speed\"\nfn spd " + std::to_string(c) +
         " 0 \"1 + speed deviation|for Spdmlt = 1, else 1\" uses=Spdmlt\nwire w spd\n";
}

// The rate feedback from VFE or from EFD (Source) into the error sum.
std::string TxACFeedback(std::string_view source) {
  return "washout fb 5 3 K=Kf T=Tf flip\nwire " + std::string(source) + " fb\nwire fb ev - \"VF\"\n";
}

// EXAC3's rate feedback from the field voltage, its gain stepping at EFDN, into Target.
std::string TxKnFeedback(std::string_view target) {
  return "fn fbin 11 3 flip \"Kf EFD for EFD < Efdn|Kf Efdn + Kn (EFD - Efdn) above\" uses=Kf,Kn,Efdn\n"
         "washout fb 5.5 3 num=\"s\" den=\"1 + sTf\" uses=Tf flip\nwire fex fbin\nwire fbin fb\nwire fb " +
         std::string(target) + " - \"VF\"\n";
}

// EXAC3's regulator VA times the field voltage and KR; the feedback taken after the lead-lag.
constexpr std::string_view kFieldVoltageProduct = R"x(lag ka 6 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
in efdm 6.5 0 "EFD"
mul m 7 1
gain kr 8 1 K=Kr
wire ka m "VA"
wire efdm m
wire m kr
wire kr sx +
)x";
// The regulator of EXAC1 and ESAC1A, EXAC2's with its low-value gate and ESAC2A's second stage.
constexpr std::string_view kRegulator = "lag ka 5 1 K=Ka T=Ta hi=Vrmax lo=Vrmin nw\nwire ll ka\nwire ka sx + \"VR\"\n";
constexpr std::string_view kEXAC2Regulator = R"x(lag ka 5 1 K=Ka T=Ta hi=VaMax lo=VaMin nw
sum vh 6 1
in vfel 6 0 "VFE"
fn kl 7 0 "Kl (VLr - VFE)" uses=Kl,VLr
fn lv 8 1 "LV gate|(for Kl > 0)"
gain kb 9 1 K=Kb hi=Vrmax lo=Vrmin
gain kh 7 2 K=Kh flip
wire ll ka
wire ka vh + "VA"
wire kh vh -
wire vh lv
wire vfel kl
wire kl lv
wire lv kb
wire kb sx + "VR"
wire vfe kh
)x";
constexpr std::string_view kESAC2ARegulator = R"x(lag ka 5 1 K=Ka T=Ta top="within Vrmin, Vrmax (non-windup)"
sum vh 6 1
gain kb 7 1 K=Kb hi=Vrmax lo=Vrmin
gain kh 7 2 K=Kh flip
wire ll ka
wire ka vh + "VA"
wire kh vh -
wire vh kb
wire kb sx + "VR"
wire vfe kh
)x";
// EXAC3's high-value gate of the lead-lag's output and KLV (VLV - EFD).
constexpr std::string_view kEXAC3Gate = R"x(in efdl 3.4 0 "EFD"
fn klv 4 0 "Klv (Vlv - EFD)" uses=Klv,Vlv
fn hv 5 1 "HV gate"
wire ll hv
wire efdl klv
wire klv hv
wire hv ka
)x";
constexpr std::string_view kFeedbackAfterLeadLag = "sum f 5 1\nwire ll f +\nwire f ka\n";

// The regulator part the types share: the transducer, the lead-lag with its gain and time
// constant, the rate feedback.
class TACRegulatorModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;

  float Tb = 0.0F, Tc = 0.0F, Ka = 0.0F, Kf = 0.0F, Tf = 0.0F;
  double InvTA = 0.0;

 protected:
  // TR, TB, TC, KA, TA: the head of every record but EXAC4's.
  void ReadHead(TTxReader& reader) {
    InverseTR = Inverse(reader.Single("TR"));
    Tb = reader.Single("TB");
    Tc = reader.Single("TC");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
  }
  // Sets up the regulator for the steady output Output of the lead-lag (state 3) and of the
  // regulator state 2 (Ka times it), the rate feedback (state 4) for its input.
  void InitializeRegulator(double regulated, double feedbackInput) {
    Vref = Vc0 + regulated / Ka;
    SetState(2, regulated);
    MarkAlgebraicWhen(2, InvTA == 0.0);
    MarkLimited(2);
    SetUpBlock(ll_, 3, 0.0, regulated / Ka, true);
    SetUpBlock(fb_, 4, feedbackInput, 0.0, false);
  }
  void UpdateSensed() {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
  }

  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
  TTxPolyIntegrationObject fb_ = TxRateFeedbackBlock("Feedback", this, 0, 0);
};

// ---- EXAC1 and EXAC1A ----

class TTxEXAC1ExciterModel : public TACRegulatorModel {
 public:
  using TACRegulatorModel::TACRegulatorModel;
  KY_TX_EXCITER_CLASS(2210, "EXAC1", "VE", "Sensed Vt", "VR", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(kRegulator, 6, "", "", TxACFeedback("vfe")) + R"diagram(
note VaMax "Read; the engine applies none"
note VaMin "Read; the engine applies none"
)diagram";
    return text;
  }
  // EXAC1's record ends with two values that have no effect.
  virtual bool HasTrailingParameterPair() const { return true; }
  bool ReadRecord(TTxReader& reader, int version) override {
    TACRegulatorModel::ReadRecord(reader, version);
    ReadHead(reader);
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    ReadSaturation(reader);
    if (HasTrailingParameterPair()) {
      reader.Single("VAMAX");
      reader.Single("VAMIN");
    }
    ll_ = TxLeadLagBlock("Lead-lag", this, Tc, Tb);
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
    return reader.Ok();
  }

  float VrMax = 0.0F, VrMin = 0.0F;

 protected:
  // EXAC1A feeds its rate feedback from the field voltage, EXAC1 from the exciter's demand.
  bool FeedsFromFieldVoltage() const { return ModelID() == 2211; }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    InitializeExciterStage(false);
    InitializeRegulator(Vfe0, FeedsFromFieldVoltage() ? Efd0 : Vfe0);
    NoteInitialValue("Vr", Vfe0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    UpdateSensed();
    fb_.BlockInput = FeedsFromFieldVoltage() ? FieldVoltage() : ExciterFieldDemand(State(0));
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    if (IsAlgebraic(2)) SetState(2, LimitValue("Vr", Ka * ll_.BlockOutput(), VrMin, VrMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (State(2) - ExciterFieldDemand(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0; }
};

class TTxEXAC1AExciterModel : public TTxEXAC1ExciterModel {
 public:
  using TTxEXAC1ExciterModel::TTxEXAC1ExciterModel;
  KY_TX_EXCITER_CLASS(2211, "EXAC1A", "VE", "Sensed Vt", "VR", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(kRegulator, 6, "", "", TxACFeedback("fex"));
    return text;
  }
  bool HasTrailingParameterPair() const override { return false; }
};

// ---- EXAC2: exciter-current feedback and a low-value gate in front of the exciter ----

class TTXEXAC2ExciterModel : public TACRegulatorModel {
 public:
  using TACRegulatorModel::TACRegulatorModel;
  KY_TX_EXCITER_CLASS(2220, "EXAC2", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(kEXAC2Regulator, 10, R"x(top="VE >= 0 (non-windup)")x", "", TxACFeedback("vfe"));
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TACRegulatorModel::ReadRecord(reader, version);
    ReadHead(reader);
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    Kb = reader.Single("KB");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    Kl = reader.Single("KL");
    Kh = reader.Single("KH");
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    Vlr = reader.Single("VLR");
    ReadSaturation(reader);
    ll_ = TxLeadLagBlock("Lead-lag", this, Tc, Tb);
    fb_ = TxRateFeedbackBlock("Feedack", this, Kf, Tf);
    return reader.Ok();
  }

  float VaMax = 0.0F, VaMin = 0.0F, Kb = 0.0F, VrMax = 0.0F, VrMin = 0.0F, Kl = 0.0F, Kh = 0.0F, Vlr = 0.0F;

 protected:
  // The exciter's input, a windup limit computed where it is used.
  double RegulatorOutput(double va, double vfe) {
    double b = va - Kh * vfe;
    if (Kl > 0.0F) b = std::min(b, Kl * (Vlr - vfe));
    return LimitValue("Vr", Kb * b, VrMin, VrMax);
  }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    if (Kb == 0.0F) return Refuse(messages, "KB is 0");
    InitializeExciterStage(true);
    const double va0 = (1.0 / Kb + Kh) * Vfe0;
    InitializeRegulator(va0, Vfe0);
    NoteInitialValue("Va", va0, VaMin, VaMax);
    NoteInitialValue("Vr", Vfe0, VrMin, VrMax);
    NoteInitialValue("Ve", Ve0, 0.0, 99999.0);
    return true;
  }
  void UpdateModel() override {
    UpdateSensed();
    fb_.BlockInput = ExciterFieldDemand(State(0));
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    if (IsAlgebraic(2)) SetState(2, Ka * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double vfe = ExciterFieldDemand(State(0));
    PutDerivative(dx, 0, (RegulatorOutput(State(2), vfe) - vfe) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Ve", 0.0, 99999.0);
    return k == 2 ? ClampState(x, 2, "Va", VaMin, VaMax) : 0;
  }
};

// ---- EXAC3 and EXAC3A: the regulator output multiplied by the field voltage ----

class TTxEXAC3ExciterModel : public TACRegulatorModel {
 public:
  using TACRegulatorModel::TACRegulatorModel;
  KY_TX_EXCITER_CLASS(2230, "EXAC3", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(std::string(kEXAC3Gate) + std::string(kFieldVoltageProduct), 9, R"x(top="VE >= 0 (non-windup)")x", "", TxKnFeedback("ev")) + R"diagram(
note Vfemax "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TACRegulatorModel::ReadRecord(reader, version);
    ReadHead(reader);
    VaMax = reader.Single("VAMAX");
    VaMin = reader.Single("VAMIN");
    InvTE = Inverse(reader.Single("TE"));
    Klv = reader.Single("KLV");
    Kr = reader.Single("KR");
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
    Kn = reader.Single("KN");
    Efdn = reader.Single("EFDN");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    Vlv = reader.Single("VLV");
    ReadSaturation(reader);
    ReadTail(reader);
    ll_ = TxLeadLagBlock("Lead-lag", this, Tc, Tb);
    fb_ = TxRateFeedbackBlock(FeedbackName(), this, 1, Tf);
    return reader.Ok();
  }

  float VaMax = 0.0F, VaMin = 0.0F, Klv = 0.0F, Kr = 0.0F, Kn = 0.0F, Efdn = 0.0F, Vlv = 0.0F;

 protected:
  virtual void ReadTail(TTxReader& reader) { reader.Single("VFEMAX"); }
  virtual const char* FeedbackName() const { return "Feedack"; }
  // The rate feedback's input: KF EFD below EFDN, above it KF EFDN + KN (EFD - EFDN).
  double FeedbackInput(double efd) const {
    return efd >= Efdn ? static_cast<double>(Kf) * Efdn + Kn * (efd - Efdn) : Kf * efd;
  }
  // The regulator's input and its value at the start.
  virtual double RegulatorInput() {
    return std::max(ll_.BlockOutput(), static_cast<double>(Klv) * (Vlv - FieldVoltage()));
  }
  virtual double LeadLagInput() { return VoltageError() - fb_.BlockOutput(); }
  virtual std::uint8_t LimitVe(TKyDVector& x) { return ClampState(x, 0, "Ve", 0.0, 999999.0); }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    if (Kr == 0.0F) return Refuse(messages, "KR is 0");
    if (Efd0 == 0.0) return Refuse(messages, "the initial field voltage EFD0 is 0");
    InitializeExciterStage(true);
    const double va0 = Vfe0 / (Efd0 * Kr);
    InitializeRegulator(va0, FeedbackInput(Efd0));
    NoteInitialValue("Va", va0, VaMin, VaMax);
    NoteVe();
    return true;
  }
  // The initial note of VE's bounds (EXAC3A notes its own once they are known).
  virtual void NoteVe() { NoteInitialValue("Ve", Ve0, 0.0, 999999.0); }
  void UpdateModel() override {
    UpdateSensed();
    fb_.BlockInput = FeedbackInput(FieldVoltage());
    ll_.BlockInput = LeadLagInput();
    if (IsAlgebraic(2)) SetState(2, Ka * RegulatorInput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, (Kr * State(2) * FieldVoltage() - ExciterFieldDemand(State(0))) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * RegulatorInput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return LimitVe(x);
    return k == 2 ? ClampState(x, 2, "Va", VaMin, VaMax) : 0;
  }
};

// EXAC3A: no low-voltage gate, the feedback after the lead-lag, the speed factor, and VE
// bounds that follow the regulator.
class TTxEXAC3AExciterModel : public TTxSpeedMultiplied<TTxEXAC3ExciterModel> {
 public:
  using TTxSpeedMultiplied<TTxEXAC3ExciterModel>::TTxSpeedMultiplied;
  KY_TX_EXCITER_CLASS(2231, "EXAC3A", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(std::string(kFeedbackAfterLeadLag) + std::string(kFieldVoltageProduct), 9, R"x(uses=Vlv top="VE <= VEmax (non-windup)" bottom="VE >= Vlv/FEX")x", "in spd 11 0 \"1 + speed deviation\"\n", TxKnFeedback("f")) + R"diagram(
note Kl1 "Gain of VEmax = (VC (Kl1 - 1) + VREF - VF + VS)/(Kfa Kl1)"
note Kfa "Gain of VEmax; 0 takes Kf"
note Klv "Read; the engine applies none (no low-value gate)"
)diagram";
    return text;
  }

  float Kl1 = 0.0F, Kfa = 0.0F;
  double VeMax = 0.0, VeMin = 0.0;

 protected:
  void ReadTail(TTxReader& reader) override {
    Kl1 = reader.Single("KL1");
    Kfa = reader.Single("KFA");
    if (Kfa == 0.0F) Kfa = Kf;
  }
  const char* FeedbackName() const override { return "Feedback"; }
  double RegulatorInput() override { return ll_.BlockOutput() - fb_.BlockOutput(); }
  double LeadLagInput() override { return VoltageError(); }
  std::uint8_t LimitVe(TKyDVector& x) override { return ClampState(x, 0, "Ve", VeMin, VeMax); }
  void NoteVe() override {}
  void UpdateBounds() {
    VeMax = (State(1) * (Kl1 - 1.0) + Vref - fb_.BlockOutput() + AuxiliarySignal()) / (static_cast<double>(Kfa) * Kl1);
    const double ve = State(0);
    const double fex = ve != 0.0 ? RectifierRegulation(KC * FieldCurrent() / ve) : 0.0;
    // Without rectifier output the low-voltage bound has no finite value and is left out.
    VeMin = fex > 0.0 ? Vlv / fex : 0.0;
  }
  bool InitializeModel(TTxMessages& messages) override {
    if (static_cast<double>(Kfa) * Kl1 == 0.0) return Refuse(messages, "KL1 or KFA is 0");
    if (!TTxEXAC3ExciterModel::InitializeModel(messages)) return false;
    UpdateBounds();
    NoteInitialValue("Ve", Ve0, VeMin, VeMax);
    return true;
  }
  void UpdateModel() override {
    TTxEXAC3ExciterModel::UpdateModel();
    UpdateBounds();
  }
};

// ---- EXAC4: the regulator's output is the field voltage ----

class TTxEXAC4ExciterModel : public TTxEXACGenericExciterModel {
 public:
  using TTxEXACGenericExciterModel::TTxEXACGenericExciterModel;
  KY_TX_EXCITER_CLASS(2240, "EXAC4", "EField before limit", "Sensed Vt", "VLL")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + R"diagram(
lim vi 4 1 hi=ViMax lo=ViMin
leadlag ll 5 1 TA=Tc TB=Tb
lag ka 6 1 K=Ka T=Ta
lim efd 7 1 uses=Vrmax,Vrmin,Kc top="Vrmax - Kc IFD" bottom="Vrmin - Kc IFD"
out o 8 1 "EFD"
chain ev vi ll ka efd o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxEXACGenericExciterModel::ReadRecord(reader, version);
    InverseTR = Inverse(reader.Single("TR"));
    ViMax = reader.Single("VIMAX");
    ViMin = reader.Single("VIMIN");
    Tc = reader.Single("TC");
    Tb = reader.Single("TB");
    Ka = reader.Single("KA");
    InvTA = Inverse(reader.Single("TA"));
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    KC = reader.Single("KC");
    ll_ = TxLeadLagBlock("Lead-lag", this, Tc, Tb);
    return reader.Ok();
  }
  double VoltageError() override {
    return LimitValue("Vi", TTxEXACGenericExciterModel::VoltageError(), ViMin, ViMax);
  }
  // A windup limit whose bounds move with the field current.
  double FieldVoltage() override {
    const double i = KC * FieldCurrent();
    return LimitValue("Efd", State(0), VrMin - i, VrMax - i);
  }
  double FieldVoltageDerivative() override { return (Ka * ll_.BlockOutput() - State(0)) * InvTA; }

  float ViMax = 0.0F, ViMin = 0.0F, Tc = 0.0F, Tb = 0.0F, Ka = 0.0F, VrMax = 0.0F, VrMin = 0.0F;
  double InvTA = 0.0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    SetState(0, Efd0);
    SetState(1, Vc0);
    Vref = Vc0 + Efd0 / Ka;
    MarkAlgebraicWhen(0, InvTA == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    SetUpBlock(ll_, 2, 0.0, Efd0 / Ka, true);
    NoteInitialValue("Vi", Efd0 / Ka, ViMin, ViMax);
    NoteInitialValue("Efd", Efd0, VrMin - KC * Ifd0, VrMax - KC * Ifd0);
    return true;
  }
  void UpdateModel() override {
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    ll_.BlockInput = VoltageError();
    if (IsAlgebraic(0)) SetState(0, Ka * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
  }

 private:
  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
};

// ---- the IEEE 421.5 types ESAC1A to ESAC4A ----

// The bound of VE below which the exciter stage of ESAC1A and ESAC2A never goes.
constexpr double kVeFloor = 0.02;
constexpr double kVeCeiling = 1000000.0;

// ESAC1A: the regulator VA within VRMIN and VRMAX drives the exciter stage; VAMAX, VAMIN and
// SPDMLT are read and have no effect.
class TTxESAC1AExciterModel : public TACRegulatorModel {
 public:
  using TACRegulatorModel::TACRegulatorModel;
  KY_TX_EXCITER_CLASS(2610, "ESAC1A", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(kRegulator, 6, R"x(top="VE >= 0.02 (non-windup)")x", "", TxACFeedback("vfe")) + R"diagram(
note VaMax "Read; the engine applies none"
note VaMin "Read; the engine applies none"
note Spdmlt "Speed multiplier switch: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TACRegulatorModel::ReadRecord(reader, version);
    ReadHead(reader);
    reader.Single("VAMAX");
    reader.Single("VAMIN");
    InvTE = Inverse(reader.Single("TE"));
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    ReadSaturation(reader);
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    reader.Single("SPDMLT");
    MakeBlocks();
    return reader.Ok();
  }

  float VrMax = 0.0F, VrMin = 0.0F;

 protected:
  void MakeBlocks() {
    ll_ = TxLeadLagBlock("Lead-lag", this, Tc, Tb);
    fb_ = TxRateFeedbackBlock("Feedback", this, Kf, Tf);
  }
  // The exciter's input from VA and the exciter's demand, a windup limit.
  virtual double RegulatorOutput(double va, double) { return LimitValue("Vr", va, VrMin, VrMax); }
  virtual double InitialRegulatorState() const { return Vfe0; }
  virtual double VeUpperBound(double) const { return kVeCeiling; }
  bool InitializeModel(TTxMessages& messages) override {
    if (Ka == 0.0F) return Refuse(messages, "KA is 0");
    InitializeExciterStage(true);
    const double va0 = InitialRegulatorState();
    InitializeRegulator(va0, Vfe0);
    NoteInitialValue("Ve", Ve0, kVeFloor, VeUpperBound(Ve0));
    // VA is held within VRMIN and VRMAX, and so is the exciter's input it gives.
    NoteInitialValue("Vr", va0, VrMin, VrMax);
    NoteInitialValue("Vr", Vfe0, VrMin, VrMax);
    return true;
  }
  void UpdateModel() override {
    UpdateSensed();
    fb_.BlockInput = ExciterFieldDemand(State(0));
    ll_.BlockInput = VoltageError() - fb_.BlockOutput();
    if (IsAlgebraic(2)) SetState(2, Ka * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    const double vfe = ExciterFieldDemand(State(0));
    PutDerivative(dx, 0, (RegulatorOutput(State(2), vfe) - vfe) * InvTE);
    PutDerivative(dx, 1, SensedVoltageDerivative());
    PutDerivative(dx, 2, (Ka * ll_.BlockOutput() - State(2)) * InvTA);
    ll_.WriteDerivatives(dx);
    fb_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override {
    if (k == 0) return ClampState(x, 0, "Ve", kVeFloor, VeUpperBound(x.Get(first_)));
    return k == 2 ? ClampState(x, 2, "Vr", VrMin, VrMax) : 0;
  }
};

// ESAC2A: the second stage (VA - KH VFE) KB, VE bounded by VFEMAX, the speed factor by SPDMLT.
class TTxESAC2AExciterModel : public TTxESAC1AExciterModel {
 public:
  using TTxESAC1AExciterModel::TTxESAC1AExciterModel;
  KY_TX_EXCITER_CLASS(2620, "ESAC2A", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(kESAC2ARegulator, 8, R"x(uses=Vfemax top="0.02 <= VE <= (Vfemax - Kd IFD)/(Ke + SE(VE))" nw)x", TxSpdmltDiagram(10), TxACFeedback("vfe")) + R"diagram(
note VaMax "Read; the engine applies none"
note VaMin "Read; the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TACRegulatorModel::ReadRecord(reader, version);
    ReadHead(reader);
    reader.Single("VAMAX");
    reader.Single("VAMIN");
    Kb = reader.Single("KB");
    VrMax = reader.Single("VRMAX");
    VrMin = reader.Single("VRMIN");
    InvTE = Inverse(reader.Single("TE"));
    VfeMax = reader.Single("VFEMAX");
    Kh = reader.Single("KH");
    Kf = reader.Single("KF");
    Tf = reader.Single("TF");
    KC = reader.Single("KC");
    KD = reader.Single("KD");
    KE = reader.Single("KE");
    ReadSaturation(reader);
    MultiplyBySpeed = reader.SingleCode("SPDMLT") == 1;
    MakeBlocks();
    return reader.Ok();
  }

  float Kb = 0.0F, VfeMax = 0.0F, Kh = 0.0F;

 protected:
  double RegulatorOutput(double va, double vfe) override { return LimitValue("Vr", (va - Kh * vfe) * Kb, VrMin, VrMax); }
  double InitialRegulatorState() const override { return Kh * Vfe0 + Vfe0 / Kb; }
  double VeUpperBound(double ve) const override { return ExciterVoltageCeiling(VfeMax, ve); }
  bool InitializeModel(TTxMessages& messages) override {
    if (Kb == 0.0F) return Refuse(messages, "KB is 0");
    return TTxESAC1AExciterModel::InitializeModel(messages);
  }
};

// ESAC3A: EXAC3's stage and feedback with VE bounded by VFEMIN and VFEMAX (read where EXAC3
// reads KLV and VLV), the rate feedback after the lead-lag and the speed factor by SPDMLT.
class TTxESAC3AExciterModel : public TTxEXAC3ExciterModel {
 public:
  using TTxEXAC3ExciterModel::TTxEXAC3ExciterModel;
  KY_TX_EXCITER_CLASS(2630, "ESAC3A", "VE", "Sensed Vt", "VA", "VLL", "VF")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxACDiagram(std::string(kFeedbackAfterLeadLag) + std::string(kFieldVoltageProduct), 9, R"x(uses=Vfemin,Vfemax top="VE <= (Vfemax - Kd IFD)/(Ke + SE(VE))" bottom="VE >= Vfemin (non-windup)")x", TxSpdmltDiagram(11), TxKnFeedback("f"));
    return text;
  }

 protected:
  double VfeMin() const { return Klv; }
  double VfeMax() const { return Vlv; }
  void ReadTail(TTxReader& reader) override { MultiplyBySpeed = reader.SingleCode("SPDMLT") == 1; }
  const char* FeedbackName() const override { return "Feedback"; }
  double RegulatorInput() override { return ll_.BlockOutput() - fb_.BlockOutput(); }
  double LeadLagInput() override { return VoltageError(); }
  std::uint8_t LimitVe(TKyDVector& x) override {
    return ClampState(x, 0, "Ve", VfeMin(), ExciterVoltageCeiling(VfeMax(), x.Get(first_)));
  }
  void NoteVe() override { NoteInitialValue("Ve", Ve0, VfeMin(), ExciterVoltageCeiling(VfeMax(), Ve0)); }
};

// ESAC4A: EXAC4 under its own name.
class TTxESAC4AExciterModel : public TTxEXAC4ExciterModel {
 public:
  using TTxEXAC4ExciterModel::TTxEXAC4ExciterModel;
  KY_TX_EXCITER_CLASS(2640, "ESAC4A", "EField before limit", "Sensed Vt", "VLL")
};

}  // namespace

std::vector<TTxExciterEntry> ACExciterEntries() {
  return {{2210, "TTxEXAC1ExciterModel", &TTxEXAC1ExciterModel::Class, &TxMakeExciter<TTxEXAC1ExciterModel>},
          {2211, "TTxEXAC1AExciterModel", &TTxEXAC1AExciterModel::Class, &TxMakeExciter<TTxEXAC1AExciterModel>},
          {2220, "TTXEXAC2ExciterModel", &TTXEXAC2ExciterModel::Class, &TxMakeExciter<TTXEXAC2ExciterModel>},
          {2230, "TTxEXAC3ExciterModel", &TTxEXAC3ExciterModel::Class, &TxMakeExciter<TTxEXAC3ExciterModel>},
          {2231, "TTxEXAC3AExciterModel", &TTxEXAC3AExciterModel::Class, &TxMakeExciter<TTxEXAC3AExciterModel>},
          {2240, "TTxEXAC4ExciterModel", &TTxEXAC4ExciterModel::Class, &TxMakeExciter<TTxEXAC4ExciterModel>},
          {2610, "TTxESAC1AExciterModel", &TTxESAC1AExciterModel::Class, &TxMakeExciter<TTxESAC1AExciterModel>},
          {2620, "TTxESAC2AExciterModel", &TTxESAC2AExciterModel::Class, &TxMakeExciter<TTxESAC2AExciterModel>},
          {2630, "TTxESAC3AExciterModel", &TTxESAC3AExciterModel::Class, &TxMakeExciter<TTxESAC3AExciterModel>},
          {2640, "TTxESAC4AExciterModel", &TTxESAC4AExciterModel::Class, &TxMakeExciter<TTxESAC4AExciterModel>}};
}

}  // namespace ky
