// The IEEE alternator-rectifier excitation types EXAC1, EXAC1A, EXAC2, EXAC3, EXAC3A and
// EXAC4: a lead-lag regulator with rate feedback driving the exciter stage VE, whose output
// passes the rectifier regulation (EXAC4: a regulator whose output limits move with the
// field current).
#include <algorithm>
#include <cmath>

#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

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
  bool HasTrailingParameterPair() const override { return false; }
};

// ---- EXAC2: exciter-current feedback and a low-value gate in front of the exciter ----

class TTXEXAC2ExciterModel : public TACRegulatorModel {
 public:
  using TACRegulatorModel::TACRegulatorModel;
  KY_TX_EXCITER_CLASS(2220, "EXAC2", "VE", "Sensed Vt", "VA", "VLL", "VF")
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
    NoteInitialValue("Ve", Ve0, 0.0, 999999.0);
    return true;
  }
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
class TTxEXAC3AExciterModel : public TTxEXAC3ExciterModel {
 public:
  using TTxEXAC3ExciterModel::TTxEXAC3ExciterModel;
  KY_TX_EXCITER_CLASS(2231, "EXAC3A", "VE", "Sensed Vt", "VA", "VLL", "VF")
  bool ReadRecord(TTxReader& reader, int version) override {
    const bool ok = TTxEXAC3ExciterModel::ReadRecord(reader, version);
    MultiplyBySpeed = true;
    return ok;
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

}  // namespace

std::vector<TTxExciterEntry> ACExciterEntries() {
  return {{2210, "TTxEXAC1ExciterModel", &TTxEXAC1ExciterModel::Class, &TxMakeExciter<TTxEXAC1ExciterModel>},
          {2211, "TTxEXAC1AExciterModel", &TTxEXAC1AExciterModel::Class, &TxMakeExciter<TTxEXAC1AExciterModel>},
          {2220, "TTXEXAC2ExciterModel", &TTXEXAC2ExciterModel::Class, &TxMakeExciter<TTXEXAC2ExciterModel>},
          {2230, "TTxEXAC3ExciterModel", &TTxEXAC3ExciterModel::Class, &TxMakeExciter<TTxEXAC3ExciterModel>},
          {2231, "TTxEXAC3AExciterModel", &TTxEXAC3AExciterModel::Class, &TxMakeExciter<TTxEXAC3AExciterModel>},
          {2240, "TTxEXAC4ExciterModel", &TTxEXAC4ExciterModel::Class, &TxMakeExciter<TTxEXAC4ExciterModel>}};
}

}  // namespace ky
