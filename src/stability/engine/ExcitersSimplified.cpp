// The simplified exciter (SEXS), its GE form with a PI stage, output limits and transducer
// (SEXSGE), and the bus- or solid-fed SCR exciter SCRX: a lead-lag followed by a first-order
// exciter stage K/(1 + TE s).
#include <cmath>

#include "stability/engine/ExciterDiagrams.h"
#include "stability/engine/ExciterModels.h"

namespace ky {

namespace {

// The six values all three begin with: TA/TB, TB, K, TE, EMIN, EMAX, and the lead-lag
// they build from them.
class TLeadLagExciter : public TTxGenericExciterModel {
 public:
  using TTxGenericExciterModel::TTxGenericExciterModel;

  // A record overwrites these zeros through ReadHead; a model left with K at 0 is refused at
  // initialization.
  float TaTb = 0.0F, Tb = 0.0F, K = 0.0F, EMin = 0.0F, EMax = 0.0F;
  // Kept as a factor so the derivatives multiply instead of divide; the value 0 marks the exciter
  // stage as algebraic.
  double InvTE = 0.0;

 protected:
  // SEXS and SEXSGE lead with TA = (TA/TB) TB only when TB > 0 (TestTb false: SCRX, whose
  // product is 0 for TB = 0 anyway).
  void ReadHead(TTxReader& reader, bool testTb) {
    // Values are taken in record order, so a subclass must read its own further values after this
    // call.
    TaTb = reader.Single("TA/TB");
    Tb = reader.Single("TB");
    K = reader.Single("K");
    InvTE = Inverse(reader.Single("TE"));
    EMin = reader.Single("EMIN");
    EMax = reader.Single("EMAX");
    // For example, TA/TB = 0.1 with TB = 10 gives TA = 1.
    const double ta = !testTb || Tb > 0.0F ? static_cast<double>(TaTb) * Tb : 0.0;
    ll_ = TxLeadLagBlock("Lead-lag", this, ta, Tb);
  }

  TTxPolyIntegrationObject ll_ = TxLeadLagBlock("Lead-lag", this, 0, 0);
};

// State 0 is the field voltage itself and the lead-lag's state follows it.
class TTxSimplifiedExciterModel : public TLeadLagExciter {
 public:
  using TLeadLagExciter::TLeadLagExciter;
  KY_TX_EXCITER_CLASS(2005, "Simplified Exciter (SEXS)", "EField", "LL")
  static std::string_view BlockDiagramText() {
    // The string is static because the returned view points into it; it is built on the first
    // call.
    static const std::string text = TxExciterFrontDiagram("") + R"diagram(
leadlag ll 4 1 num="1 + s(Ta/Tb)Tb" den="1 + sTb" uses=Ta/Tb,Tb
lag ke 5 1 K=K T=Te hi=Efdmax lo=Efdmin nw
out o 6 1 "EFD"
chain ev ll ke o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TLeadLagExciter::ReadRecord(reader, version);
    ReadHead(reader, true);
    return reader.Ok();
  }
  // With K = 100, a lead-lag output of 0.02, a state of 1.5 and TE = 0.5 this gives (2 - 1.5) * 2
  // = 1 per second.
  double FieldVoltageDerivative() override { return (K * ll_.BlockOutput() - State(0)) * InvTE; }

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    // K divides the initial field voltage below.
    if (K == 0.0F) return Refuse(messages, "K is 0");
    SetState(0, Efd0);
    SetUpBlock(ll_, 1, 0.0, Efd0 / K, true);
    // The lead-lag has unit gain at rest, so its steady input equals its output: Efd0 = 2 and K =
    // 100 with Vc0 = 1 give Vref = 1.02.
    Vref = Vc0 + Efd0 / K;
    MarkAlgebraicWhen(0, InvTE == 0.0);
    MarkLimited(0);
    NoteInitialValue("Efd", Efd0, EMin, EMax);
    return true;
  }
  void UpdateModel() override {
    // The input must be set before BlockOutput is read, since the lead part passes it straight
    // through.
    ll_.BlockInput = VoltageErrorFromInput();
    if (IsAlgebraic(0)) SetState(0, K * ll_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    ll_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Efd", EMin, EMax) : 0; }
};

// States run field voltage, sensed voltage, lead-lag, PI, in the order of the names given to the
// macro.
class TTxSimplifiedExciterModelGE : public TLeadLagExciter {
 public:
  using TLeadLagExciter::TLeadLagExciter;
  KY_TX_EXCITER_CLASS(2006, "SEXSGE", "EField", "Sensed Vt", "LL", "PI")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("Tr") + R"diagram(
leadlag ll 4 1 num="1 + s(Ta/Tb)Tb" den="1 + sTb" uses=Ta/Tb,Tb
int pi 5 1 num="Kc (1 + sTc)" den="sTc" uses=Kc,Tc bottom="1 for Kc = 0 or Tc <= 0"
lag ke 6 1 K=K T=Te hi=Emax lo=Emin nw
lim efd 7 1 hi=Efdmax lo=Efdmin
out o 8 1 "EFD"
chain ev ll pi ke efd o
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TLeadLagExciter::ReadRecord(reader, version);
    ReadHead(reader, true);
    Kc = reader.Single("KC");
    Tc = reader.Single("TC");
    FieldVoltageMin = reader.Single("EFDMIN");
    FieldVoltageMax = reader.Single("EFDMAX");
    InverseTR = Inverse(reader.Single("TR"));
    // The numbers are the numerator's and then the denominator's coefficients in rising powers of
    // s. Kc = 2 and Tc = 0.5 give (2 + s)/(0.5 s), which is 2 + 4/s; otherwise the block is a gain
    // of 1, which also avoids an integrator with no time constant.
    pi_ = Kc != 0.0F && Tc > 0.0F ? TxBlock("PI", this, 1, Kc, static_cast<double>(Kc) * Tc, 0, 0, Tc, 0)
                                  : TxBlock("PI", this, 1, 1, 0, 0, 1, 0, 0);
    return reader.Ok();
  }
  bool HasFieldVoltageLimits() const override { return true; }
  double FieldVoltageDerivative() override { return (K * pi_.BlockOutput() - State(0)) * InvTE; }

  float Kc = 0.0F, Tc = 0.0F;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (K == 0.0F) return Refuse(messages, "K is 0");
    SetState(0, Efd0);
    SetState(1, Vc0);
    // The chain is solved backwards from the field voltage: the PI's steady input becomes the
    // lead-lag's output, whose input in turn fixes Vref. An integrating PI rests only at zero
    // input, so Vref then equals Vc0.
    const double piInput = SetUpBlock(pi_, 3, 0.0, Efd0 / K, true);
    const double u0 = SetUpBlock(ll_, 2, 0.0, piInput, true);
    Vref = Vc0 + u0;
    MarkAlgebraicWhen(0, InvTE == 0.0);
    MarkAlgebraicWhen(1, InverseTR == 0.0);
    MarkLimited(0);
    // Two separate ranges are checked: EMIN to EMAX bounds the state, EFDMIN to EFDMAX the output.
    NoteInitialValue("Efd", Efd0, EMin, EMax);
    NoteInitialValue("Efd", Efd0, FieldVoltageMin, FieldVoltageMax);
    return true;
  }
  void UpdateModel() override {
    // The order follows the signal: sensed voltage, error, lead-lag, PI, field voltage. Moving a
    // step up would make it use the previous pass's value.
    if (IsAlgebraic(1)) SetState(1, TerminalVoltageInput());
    ll_.BlockInput = VoltageError();
    pi_.BlockInput = ll_.BlockOutput();
    if (IsAlgebraic(0)) SetState(0, K * pi_.BlockOutput());
  }
  void ModelDerivatives(TKyDVector& dx) override {
    PutDerivative(dx, 0, FieldVoltageDerivative());
    PutDerivative(dx, 1, SensedVoltageDerivative());
    ll_.WriteDerivatives(dx);
    pi_.WriteDerivatives(dx);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? ClampState(x, 0, "Efd", EMin, EMax) : 0; }

 private:
  TTxPolyIntegrationObject pi_ = TxBlock("PI", this, 1, 1, 0, 0, 1, 0, 0);
};

// Here the lead-lag holds state 0 and Ve state 1, the reverse of SEXS, so the indices cannot be
// copied between them.
class TTxSCRXExciterModel : public TLeadLagExciter {
 public:
  using TLeadLagExciter::TLeadLagExciter;
  KY_TX_EXCITER_CLASS(2007, "SCRX", "Lead-Lag", "Ve")
  static std::string_view BlockDiagramText() {
    static const std::string text = TxExciterFrontDiagram("") + R"diagram(
leadlag ll 4 1 num="1 + s(Ta/Tb)Tb" den="1 + sTb" uses=Ta/Tb,Tb
lag ke 5 1 K=K T=Te hi=Efdmax lo=Efdmin nw
in vtf 4 0 "VT"
fn feed 5 0 "1 for Cswitch = 1 (solid-fed)|VT otherwise (bus-fed)" uses=Cswitch
mul m 6 1
out o 7 1 "EFD"
chain ev ll ke
wire ke m "Ve"
wire vtf feed
wire feed m
wire m o
note Rc/Rfd "Ratio of the field's resistances: read, the engine applies none"
)diagram";
    return text;
  }
  bool ReadRecord(TTxReader& reader, int version) override {
    TLeadLagExciter::ReadRecord(reader, version);
    ReadHead(reader, false);
    CSwitch = reader.SingleCode("CSWITCH");
    RcRfd = reader.Single("rc/rfd");
    return reader.Ok();
  }
  // Solid-fed (CSWITCH 1): Ve; bus-fed: Ve times the terminal voltage.
  double FieldVoltage() override { return CSwitch == 1 ? State(1) : State(1) * TerminalVoltage(); }

  float RcRfd = 0.0F;
  std::int32_t CSwitch = 0;

 protected:
  bool InitializeModel(TTxMessages& messages) override {
    if (K == 0.0F) return Refuse(messages, "K is 0");
    const double vt = TerminalVoltage();
    // Only the bus-fed form divides by the terminal voltage; a solid-fed one may start at zero
    // voltage.
    if (CSwitch != 1 && vt == 0.0) return Refuse(messages, "the bus-fed exciter's terminal voltage is 0");
    // Inverts FieldVoltage: bus-fed with Efd0 = 2 and vt = 0.8, Ve is 2.5.
    const double ve = CSwitch == 1 ? Efd0 : Efd0 / vt;
    SetState(1, ve);
    const double u0 = SetUpBlock(ll_, 0, 0.0, ve / K, true);
    Vref = Vc0 + u0;
    MarkAlgebraicWhen(1, InvTE == 0.0);
    MarkLimited(1);
    // The limits bound Ve before the terminal voltage multiplies it, so a bus-fed ceiling moves
    // with the bus: EMAX = 5 at vt = 0.8 allows a field voltage of 4.
    NoteInitialValue("Ve", ve, EMin, EMax);
    return true;
  }
  void UpdateModel() override {
    ll_.BlockInput = VoltageErrorFromInput();
    // An algebraic Ve is clamped as it is set, so FieldVoltage reads a value already within the
    // limits.
    if (IsAlgebraic(1)) SetState(1, LimitValue("Efd", K * ll_.BlockOutput(), EMin, EMax));
  }
  void ModelDerivatives(TKyDVector& dx) override {
    ll_.WriteDerivatives(dx);
    PutDerivative(dx, 1, (K * ll_.BlockOutput() - State(1)) * InvTE);
  }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 1 ? ClampState(x, 1, "Efd", EMin, EMax) : 0; }
};

}  // namespace

// Each row repeats the model number given in its class's macro, so the two must be changed
// together.
std::vector<TTxExciterEntry> SimplifiedExciterEntries() {
  return {{2005, "TTxSimplifiedExciterModel", &TTxSimplifiedExciterModel::Class, &TxMakeExciter<TTxSimplifiedExciterModel>},
          {2006, "TTxSimplifiedExciterModelGE", &TTxSimplifiedExciterModelGE::Class,
           &TxMakeExciter<TTxSimplifiedExciterModelGE>},
          {2007, "TTxSCRXExciterModel", &TTxSCRXExciterModel::Class, &TxMakeExciter<TTxSCRXExciterModel>}};
}

}  // namespace ky
