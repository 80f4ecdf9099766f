// The wind turbine governor WNDTRB. Its pitch controller is driven by the wind input, which
// this engine holds at 0, so the blade angle, the pitch factor and the power stay where they
// start unless a limit moves them.
#include <algorithm>
#include <cmath>

#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

const TTxClassInfo& TTxWndtrbGovernor::Class() {
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3620, "WNDTRB", {"Input", "Blade Angle (Deg)", "Blade Pitch Factor"}, {}),
                       R"diagram(
in ref 0 0 "Its start value"
in w 0 1 "Wind input (held at 0)"
sum s 1 1
leadlag ba 2 1 K=Kp TA=T1 TB=T2
lim rl 3 1 hi=BPRmx bottom="low limit -BPRmx"
int an 4 1 bottom="0 to 90 deg, non-windup"
fn cs 5 1 "cos"
lag pf 6 1 T=Ta
fn rp 7 1 "x rated power|max(Pwo, initial power)" uses=Pwo
out pm 8 1 "PMECH (x Trate / MBASE)"
wire w s +
wire ref s -
chain s ba rl an
wire an cs "Blade angle"
chain cs pf
wire pf rp "Pitch factor"
wire rp pm
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram");
  return info;
}

bool TTxWndtrbGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 7)) return false;
  InvTa = Reciprocal(Next());
  const double kp = Next();
  const double t1 = Next();
  const double t2 = Next();
  bool ok = false;
  BladeAngle = TTxPolyIntegrationObject::CreateFirstOrder("Blade Angle", this, kp, 1, t1, 1, t2, ok);
  BPRmx = Next();
  Pwo = Next();
  Trate = RatingOrMachineBase(Next());
  return true;
}

bool TTxWndtrbGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  if (RefuseForZero(messages, Trate, "Trate", "have no initial wind power")) return true;
  // The rated wind power is at least the initial power on the turbine's rating, which is
  // known only now: a unit never starts with a pitch factor above 1.
  const double pt = InitialMechanicalPower() * MachineBaseMVA() / Trate;
  RatedPower = std::max<double>(Pwo, pt);
  const double f0 = RatedPower != 0.0 ? pt / RatedPower : 1.0;
  SetState(2, f0);
  SetState(1, ArcCosAbs(f0) * kDegreesPerRadian);
  BladeAngle.BlockInput = 0.0;
  StartBlock(BladeAngle, 0, 0.0, true);
  PowerReference = ZeroSignal();
  if (InvTa == 0.0F) MarkAlgebraicState(2);
  MarkLimitedState(1);
  return true;
}

double TTxWndtrbGovernor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 0, BladeAngle, valid);
}

double TTxWndtrbGovernor::TurbinePower() const { return State(2) * RatedPower * Trate / MachineBaseMVA(); }

int TTxWndtrbGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  BladeAngle.BlockInput = ZeroSignal() - PowerReference;
  if (IsAlgebraicState(2)) x.Put(first_ + 2, std::cos(x.Get(first_ + 1) * kRadiansPerDegree));
  return 0;
}

int TTxWndtrbGovernor::GovernorDerivatives(TKyDVector& dx) {
  BladeAngle.WriteDerivatives(dx);
  PutDerivative(dx, 1, LimitValue("BPR", BladeAngle.BlockOutput(), -BPRmx, BPRmx));
  PutDerivative(dx, 2, (std::cos(State(1) * kRadiansPerDegree) - State(2)) * InvTa);
  return 0;
}

std::uint8_t TTxWndtrbGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 1 ? ClampState(index, x, "BladeAngle", 0.0, 90.0) : 0;
}

}  // namespace ky
