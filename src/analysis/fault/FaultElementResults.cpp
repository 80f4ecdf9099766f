// The element records: their sequence admittances and their currents after a fault.
//
// Every current is computed with the same admittance terms that built the sequence
// matrices, so the currents of the elements at a bus and the fault current balance.
#include <algorithm>
#include <cmath>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCTerminalInjection.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Turns the stored fault data of machines, branches, loads and switched shunts into sequence
// admittances, and the solved sequence voltages into element currents. The admittance methods add
// to sums that the caller owns, starting from AddAdmittanceOf here, which adds 1/z and nothing
// when z is zero. After the solution CalcFaultCurrents reads the bus voltages and stores three
// currents as singles; until it has run, the current getters return 0. Inside, index 0 is the
// positive, 1 the negative and 2 the zero sequence, while the getters count from 1. A rule changed
// in an admittance method must be changed in the matching current method too.
void AddAdmittanceOf(double& g, double& b, const TComplexD& z) {
  const double d = std::norm(z);
  if (d == 0) return;
  g += z.real() / d;
  b -= z.imag() / d;
}

// The order of the arguments is the order of storage: positive, negative, zero. The getters rely
// on it.
std::array<TFaultComplexS, 3> ToSingles(const TComplexD& a, const TComplexD& b, const TComplexD& c) {
  return {TFaultComplexS(static_cast<float>(a.real()), static_cast<float>(a.imag())),
          TFaultComplexS(static_cast<float>(b.real()), static_cast<float>(b.imag())),
          TFaultComplexS(static_cast<float>(c.real()), static_cast<float>(c.imag()))};
}

// Currents not yet computed and an index out of range both give 0, so callers need no check of
// their own.
TComplexD At(const std::optional<std::array<TFaultComplexS, 3>>& values, int index) {
  if (!values || index < 0 || index > 2) return 0;
  return TComplexD((*values)[static_cast<std::size_t>(index)]);
}

// Impedances of a machine on its own base to the system base.
TComplexD MachineToSystem(const TGen& gen, const TComplexD& z) {
  // An impedance of 0.2 on a 200 MVA machine becomes 0.1 on a 100 MVA system base. A machine
  // without a positive base keeps its values unchanged.
  const double machineBase = gen.GetMVABase();
  return machineBase > 0 ? z * (static_cast<double>(GetSBase()) / machineBase) : z;
}

// Values 2 and 3 belong to the step-up transformer, so a machine with nothing but a step-up
// impedance counts as having one.
bool HasImpedance(const TGen& gen) {
  return gen.GetImpedanceValue(0) != 0 || gen.GetImpedanceValue(1) != 0 || gen.GetImpedanceValue(2) != 0 ||
         gen.GetImpedanceValue(3) != 0;
}

// The step-up tap applies unless a flat profile takes ratios as 1.
double StepTap(const TGen& gen, const TFaultProfile& p) {
  // A stored tap of 0 means none was given and is read as 1, which also keeps the divisions by the
  // tap valid.
  const double tap = gen.GetImpedanceValue(4);
  return tap != 0 && (!p.Flat() || !p.RatioOne) ? tap : 1.0;
}

// Q'/P of a unit at the IEC power-factor angle (the stored angle read as an angle).
double IECReactiveRatio(double angle) { return angle != 0 ? std::tan(angle) : 0.0; }

TComplexD BusVoltage(TBus& bus) {
  // The rectangular parts are brought up to date before they are read on the next line, which is
  // why the bus is not const.
  bus.CalcRectVoltage();
  return {bus.GetBusE(), bus.GetBusF()};
}

}  // namespace

// =======================================================================================
// Generators

TGenSCRecord::TGenSCRecord(TGen* gen, bool isDefault, bool grounded, float r0, float x0, float r2, float x2,
                           float rn, float xn)
    : Gen(gen), IsDefault(isDefault), NeutralGrounded(grounded), R0(r0), X0(x0), R2(r2), X2(x2), Rn(rn), Xn(xn) {
  // A starting value: the bus voltage stands in until CalcFaultCurrents computes the internal
  // voltage. Without a bus it keeps its default.
  if (TBus* bus = gen->GetBus()) {
    const TComplexD v = BusVoltage(*bus);
    InternalVoltage = {static_cast<float>(v.real()), static_cast<float>(v.imag())};
  }
}

// Forms one impedance from machine to bus for the sequence asked for, on the system base, and adds
// its reciprocal. A machine with no path in that sequence returns early and leaves g and b alone.
void TGenSCRecord::AddSeqAdmittance(double& g, double& b, bool ratioOne, int profile, int sequence) const {
  TFaultProfile p;
  p.Profile = profile;
  p.RatioOne = ratioOne;
  const double tap = StepTap(*Gen, p);
  // An impedance behind the tap is seen from the bus multiplied by the square of the ratio: 0.2
  // behind a tap of 1.05 appears as 0.2205.
  const double tap2 = tap * tap;
  const double stepR = Gen->GetImpedanceValue(2);
  const double stepX = Gen->GetImpedanceValue(3);
  TComplexD z;
  if (sequence == 0) {
    // No impedance means no admittance here; the current of such a machine is worked out from its
    // output instead.
    if (!HasImpedance(*Gen)) return;
    z = MachineToSystem(*Gen, {Gen->GetImpedanceValue(0) + stepR, Gen->GetImpedanceValue(1) + stepX}) * tap2;
  } else if (sequence == 1) {
    double r = R2;
    double x = X2;
    // With no negative-sequence values on the record, the positive-sequence ones serve.
    // CalcFaultCurrents repeats this choice.
    if (r == 0 && x == 0) {
      r = Gen->GetImpedanceValue(0);
      x = Gen->GetImpedanceValue(1);
    }
    if (r == 0 && x == 0 && stepR == 0 && stepX == 0) return;
    z = MachineToSystem(*Gen, {r + stepR, x + stepX}) * tap2;
  } else {
    if (stepR != 0 || stepX != 0) {
      // The step-up transformer alone: the machine is not seen.
      z = MachineToSystem(*Gen, {stepR, stepX}) * tap2;
    } else {
      if (!NeutralGrounded) return;
      // The neutral carries three times the zero-sequence current, so its impedance counts
      // threefold: Rn of 0.1 with R0 of 0.02 gives 0.32.
      z = MachineToSystem(*Gen, {3.0 * Rn + R0, 3.0 * Xn + X0});
      if (z == TComplexD(0)) return;
    }
  }
  AddAdmittanceOf(g, b, z);
}

// Finds the voltage behind the machine's impedance that matches the load current before the fault.
// It sums what leaves the bus, takes off what machines without impedance supply, gives this
// machine its share of the rest and adds the drop across its own impedance.
TComplexD TGenSCRecord::CalcInternalVoltage(const TPowerSystemSC& solver) const {
  const TFaultProfile& p = solver.Profile();
  const double tau = StepTap(*Gen, p);
  // The flat profile has no load current, so there is no drop to add. With a tap of 1.05 the
  // result is about 0.952.
  if (p.Profile == KyProfileFlatClassic) return 1.0 / tau;
  // A unit that produces nothing is taken as unloaded, so its internal voltage is the IEC voltage
  // referred through the tap.
  if (p.Profile == KyProfileIEC909 && Gen->GetMW(false) <= 0) return p.IECVoltage / tau;
  TBus* bus = Gen->GetBus();
  // A machine without impedance drives its bus voltage directly. (Whether the neutral is
  // grounded matters to the zero sequence only: a machine with impedance carries its share
  // of the load current either way.)
  if (!HasImpedance(*Gen) || !bus) return bus ? BusVoltage(*bus) / tau : TComplexD(1.0 / tau);
  const bool iec = p.Profile == KyProfileIEC909;
  const TComplexD v = iec ? TComplexD(p.IECVoltage) : BusVoltage(*bus);
  // The voltage that turns line-side powers into currents. Under IEC it is 1, while the branches
  // and shunts work at the IEC voltage.
  const TComplexD vr = iec ? TComplexD(1.0) : v;
  // The current leaving the bus into the network, with the branch terms of the positive
  // sequence matrix.
  TComplexD current = 0;
  for (const TConnection& c : bus->Connections()) {
    auto* branch = c.Kind == 0 ? dynamic_cast<TTRLine*>(c.Element) : nullptr;
    // Open branches and connections that are not branches carry nothing here; DC terminals are
    // added separately below.
    if (!branch || branch->IsOpen() || !c.FarBus) continue;
    const TComplexD vo = iec ? TComplexD(p.IECVoltage) : BusVoltage(*c.FarBus);
    // The terms are tied to the branch's own from and to ends. The test below picks the pair in
    // which this bus's voltage meets the diagonal term.
    const TBranchTerms t = solver.PosNegTerms(*branch, 0);
    if (branch->GetFromBus() == bus)
      current += t.Yff * v + t.Yft * vo;
    else
      current += t.Ytf * vo + t.Ytt * v;
  }
  // Current is the conjugate of power over voltage: P of 1 and Q of 0.5 at a voltage of 1 give 1 -
  // j0.5.
  for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, false))
    current += TComplexD(flow.P, -flow.Q) / std::conj(vr);
  for (const TBusLoad* load : bus->Loads())
    current += TComplexD(load->GetMW(false), -load->GetMvar(false)) / std::conj(vr);
  // Under IEC the shunts count only in the normal shunt mode; otherwise they would add load
  // current for elements that mode leaves out.
  if (!iec || p.ShuntMode == KyShuntNormal) {
    const TComplexD vs = iec ? TComplexD(p.IECVoltage) : v;
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt->IsInService()) current += TComplexD(shunt->GetNominalMW(), shunt->GetNominalMvar()) * vs;
    current += TComplexD(bus->GetShuntG(), bus->GetShuntB()) * vs;
  }
  // The machines at the bus: those with impedance share what those without do not supply.
  TComplexD sumY = 0;
  TComplexD j = 0;
  for (const TGen* other : bus->Generators()) {
    if (!other->IsOnline(false)) continue;
    const double tauI = StepTap(*other, p);
    if (HasImpedance(*other)) {
      const TComplexD zi = MachineToSystem(*other, {other->GetImpedanceValue(0) + other->GetImpedanceValue(2),
                                                    other->GetImpedanceValue(1) + other->GetImpedanceValue(3)});
      // Each online machine with impedance weighs in by its admittance. The sum has to cover the
      // whole bus before a share can be taken, so the loop includes this machine as well.
      sumY += 1.0 / (zi * tauI);
    } else {
      const double pw = other->GetMW(false);
      // Matches CalcFaultCurrents, where an idle unit without impedance gives no current under IEC
      // either.
      if (iec && pw <= 0) continue;
      const double q = iec && p.IECPowerFactorAngle != 0 ? pw * IECReactiveRatio(p.IECPowerFactorAngle)
                                                          : other->GetMvar(false);
      j += TComplexD(pw, -q) / std::conj(v);
    }
  }
  const TComplexD z = MachineToSystem(*Gen, {Gen->GetImpedanceValue(0) + Gen->GetImpedanceValue(2),
                                              Gen->GetImpedanceValue(1) + Gen->GetImpedanceValue(3)});
  // With no online machine that has impedance there is nothing to divide by, and the bus voltage
  // behind the tap is returned.
  if (sumY == TComplexD(0)) return v / tau;
  // At equal taps, impedances of 0.1 and 0.3 weigh 10 and 3.33, so the first machine takes 0.75 of
  // the current and the second 0.25.
  const TComplexD share = (1.0 / (z * tau)) / sumY;
  const TComplexD ig = (current - j) * share;
  // The internal voltage is the bus voltage seen behind the tap plus the drop of the machine's
  // current. With both at 1, an impedance of j0.2 and a current of 0.5 give 1 + j0.1.
  return v / tau + z * tau * ig;
}

// Computes the current from the machine into the bus for each sequence. Just the positive sequence
// has a source behind the impedance; in the other two the bus voltage alone drives the current.
void TGenSCRecord::CalcFaultCurrents(const TPowerSystemSC& solver) {
  TBus* bus = Gen->GetBus();
  // A machine that is off or isolated gets explicit zeros, not an empty result, and this is
  // decided before asking whether a solution exists.
  if (!Gen->GetStatus() || !bus || !bus->IsConnected()) {
    FaultCurrents = ToSingles(0, 0, 0);
    return;
  }
  // Without a solution the stored currents are left as they were.
  if (solver.BusList().empty()) return;
  const TFaultProfile& p = solver.Profile();
  const double t = StepTap(*Gen, p);
  const TComplexD e = CalcInternalVoltage(solver);
  InternalVoltage = {static_cast<float>(e.real()), static_cast<float>(e.imag())};
  const TComplexD v1 = solver.SeqVoltage(bus, 0);
  const TComplexD v2 = solver.SeqVoltage(bus, 1);
  const TComplexD v0 = solver.SeqVoltage(bus, 2);
  const double stepR = Gen->GetImpedanceValue(2);
  const double stepX = Gen->GetImpedanceValue(3);
  // A machine without impedance: its output at the sequence voltage (none in Flat Classic,
  // and under IEC-909 only while it produces).
  auto outputCurrent = [&](const TComplexD& vs) -> TComplexD {
    // A fault can bring the sequence voltage to zero, where a fixed power has no finite current;
    // such a machine then gives none.
    if (vs == TComplexD(0) || p.Profile == KyProfileFlatClassic) return 0;
    const double pw = Gen->GetMW(false);
    double q = Gen->GetMvar(false);
    if (p.Profile == KyProfileIEC909) {
      if (pw <= 0) return 0;
      if (p.IECPowerFactorAngle != 0) q = pw * IECReactiveRatio(p.IECPowerFactorAngle);
    }
    return TComplexD(pw, -q) / (t * std::conj(vs));
  };
  TComplexD i1 = 0;
  if (HasImpedance(*Gen)) {
    const TComplexD z1 = MachineToSystem(*Gen, {Gen->GetImpedanceValue(0) + stepR, Gen->GetImpedanceValue(1) + stepX});
    // The sign makes current into the bus positive. With an internal voltage of 1, a bus at 0, a
    // tap of 1 and j0.2, the result is -j5.
    i1 = -(v1 / t - e) / (z1 * t);
  } else {
    i1 = outputCurrent(v1);
  }
  double r2 = R2;
  double x2 = X2;
  // Same fallback as in AddSeqAdmittance. If the two differed, the currents would no longer add up
  // at the bus.
  if (r2 == 0 && x2 == 0) {
    r2 = Gen->GetImpedanceValue(0);
    x2 = Gen->GetImpedanceValue(1);
  }
  TComplexD i2 = 0;
  // A step-up impedance by itself is enough for this path; without any impedance the output at the
  // negative-sequence voltage is used.
  if (r2 != 0 || x2 != 0 || stepR != 0 || stepX != 0)
    i2 = -(v2 / t) / (MachineToSystem(*Gen, {r2 + stepR, x2 + stepX}) * t);
  else
    i2 = outputCurrent(v2);
  TComplexD i0 = 0;
  // The cases follow the zero-sequence part of AddSeqAdmittance: a step-up transformer hides the
  // machine, and without one current needs a grounded neutral. Otherwise it stays zero.
  if (stepR != 0 || stepX != 0) {
    i0 = -(v0 / t) / (MachineToSystem(*Gen, {stepR, stepX}) * t);
  } else if (NeutralGrounded && (R0 != 0 || X0 != 0 || Rn != 0 || Xn != 0)) {
    i0 = -(v0 / t) / MachineToSystem(*Gen, {3.0 * Rn + R0, 3.0 * Xn + X0});
  }
  FaultCurrents = ToSingles(i1, i2, i0);
}

// Sequence 1 is positive, 2 negative and 3 zero; other numbers give 0.
TComplexD TGenSCRecord::GetSeqCurrent(int sequence) const { return At(FaultCurrents, sequence - 1); }

TComplexD TGenSCRecord::GetPhaseCurrent(int phase, const TPowerSystemSC& solver) const {
  if (solver.BusList().empty() || !FaultCurrents || phase < 1 || phase > 3) return 0;
  return SequenceToPhase(At(FaultCurrents, 0), At(FaultCurrents, 1), At(FaultCurrents, 2))[static_cast<std::size_t>(phase - 1)];
}

// The same current in amperes is a smaller number on a larger base: 5.0 on 100 MVA becomes 2.5 on
// 200. The impedances need no change here, since they are on the machine's own base.
void TGenSCRecord::ChangeSystemBase(double newBase, double oldBase) {
  if (!FaultCurrents || !(newBase > 0)) return;
  for (TFaultComplexS& i : *FaultCurrents) i *= static_cast<float>(oldBase / newBase);
}

// =======================================================================================
// Branches

namespace {

// The position is the configuration code, which the zero-sequence method tests by number. Moving a
// text without its code would show the wrong winding connection.
const char* const kConfigurations[16] = {
    "Wye - Wye",         "Gwye - Wye",         "Wye - Gwye",         "Gwye - Gwye",
    "Wye - Delta",       "Delta - Wye",        "Gwye - Delta",       "Delta - Gwye",
    "Delta - Delta",     "Gwye - Gwye Shunt",  "Shunt Gwye - Gwye",  "Gwye - Wye Shunt",
    "Shunt Wye - Gwye",  "Gwye - Delta Shunt", "Shunt Delta - Gwye", "Shunt Gwye - Gwye Shunt"};

// A zero impedance here means that the path does not exist, not a short circuit.
void AddImpedance(TComplexD& y, const TComplexD& z) {
  if (z != TComplexD(0)) y += 1.0 / z;
}

// The correction factor of a transformer's table at its present tap and phase (1 without).
double CorrectionFactor(const TTRLine& branch) {
  // The factor is the ratio of effective to nominal reactance, such as 0.11 / 0.10 = 1.1.
  // Resistance serves when the reactance is zero, and with neither the factor is 1.
  double r = 0;
  double x = 0;
  branch.GetEffectiveImpedance(r, x, 1.0, false, 0);
  if (branch.GetX() != 0) return x / branch.GetX();
  if (branch.GetR() != 0) return r / branch.GetR();
  return 1.0;
}

}  // namespace

// The configuration is forced into 0 to 15 before it is narrowed to a byte: -1 becomes 0 and 20
// becomes 15.
TTRLineSC::TTRLineSC(TTRLine* line, bool isDefault, int configuration, bool openInZero, float r0, float x0,
                     float b0, float g0From, float b0From, float g0To, float b0To, float rg1, float xg1,
                     float rg2, float xg2)
    : Line(line), IsDefault(isDefault), R0(r0), X0(x0), B0(b0), G0From(g0From), B0From(b0From), G0To(g0To),
      B0To(b0To), Configuration(static_cast<std::uint8_t>(std::clamp(configuration, 0, 15))), Rg1(rg1),
      Xg1(xg1), Rg2(rg2), Xg2(xg2), OpenInZeroSeq(openInZero) {}

const char* TTRLineSC::ConfigurationText(int code) {
  return code >= 0 && code < 16 ? kConfigurations[code] : kConfigurations[0];
}

// Adds to the four terms, so a caller that wants this branch alone must pass them zeroed. Lines
// use the pi model; transformers add only the paths that their winding configuration leaves open
// to zero-sequence current.
void TTRLineSC::AddZeroSeqAdmittance(TBranchTerms& t, const TFaultProfile& p, bool coupled) const {
  if (OpenInZeroSeq) return;
  const double tap = Line->GetTap();
  const double c = ((p.Flat() && p.RatioOne) || tap == 0) ? 1.0 : tap;
  const double f = c * c;
  // These two options act in flat profiles only; with the solved power flow the shunts and the
  // charging stay in.
  const bool shuntsIn = !p.Flat() || p.ShuntMode != KyShuntAllSeqZero;
  const bool chargingIn = !p.Flat() || !p.ChargingZero;
  const TComplexD shuntFrom = shuntsIn ? TComplexD(G0From, B0From) : 0.0;
  const TComplexD shuntTo = shuntsIn ? TComplexD(G0To, B0To) : 0.0;
  if (!Line->IsTransformer()) {
    double x0 = X0;
    // A floor on the reactance keeps the reciprocal finite. The sign is kept: 0 becomes 1e-5 and
    // -3e-6 becomes -1e-5.
    if (x0 == 0)
      x0 = 1e-5;
    else if (std::fabs(x0) < 1e-5)
      x0 = x0 < 0 ? -1e-5 : 1e-5;
    const TComplexD y = 1.0 / TComplexD(R0, x0);
    const TComplexD charging = chargingIn ? TComplexD(0, B0 / 2) : 0.0;
    // For a mutually coupled line the series part is left to the mutual matrix, whose current
    // CalcFaultCurrents adds later. Adding it here as well would count it twice. The end shunts
    // still apply.
    if (!coupled) {
      // The tap sits at the from end. With a series admittance of 10 and a ratio of 1.05, Ytt gets
      // 10, Yff about 9.07 and the off-diagonal terms about -9.52.
      t.Ytt += y;
      t.Yff += y / f;
      t.Yft -= y / c;
      t.Ytf -= y / c;
    }
    t.Yff += shuntFrom + charging;
    t.Ytt += shuntTo + charging;
    return;
  }
  // The impedance correction that applies to the positive sequence scales the zero-sequence
  // impedance by the same factor.
  const double m = (Line->IsTransformer() && !(p.Flat() && p.RatioOne)) ? CorrectionFactor(*Line) : 1.0;
  double xp = m * X0;
  if (std::fabs(xp) < 1e-5) xp = 1e-5;
  double rp = m * R0;
  if (std::fabs(rp) < 1e-7) rp = 1e-7;
  const TComplexD z(rp, xp);
  // The ground paths at the from and at the to end.
  const TComplexD zg1(Rg1, Xg1);
  const TComplexD zg2(Rg2, Xg2);
  // Transformers take half of the branch's ordinary G and B at each end; B0 is used for lines
  // only.
  const TComplexD charging = chargingIn ? TComplexD(Line->GetG() / 2, Line->GetB() / 2) : 0.0;
  const int k = Configuration;
  // These four codes have both windings grounded, so zero-sequence current can pass through. In
  // the others the two ends stay uncoupled and at most have paths to ground.
  if (k == 3 || k == 9 || k == 10 || k == 15) {
    t.Yft -= 1.0 / (c * z);
    t.Ytf -= 1.0 / (c * z);
  }
  // To side.
  TComplexD zt = 0;
  bool toSide = false;
  // Here the to end sees the transformer impedance without a grounding term. Code 7 puts the
  // grounding impedance in series, threefold: j0.1 with j0.05 gives j0.25.
  if (k == 3 || k == 9 || k == 10 || k == 14 || k == 15) {
    zt = z;
    toSide = true;
  } else if (k == 7) {
    zt = z + 3.0 * zg2;
    toSide = true;
  } else if (k == 11 || k == 13) {
    // The winding impedance stays zero for these two, so the to end gets just the grounding path
    // added below.
    toSide = true;
  }
  if (toSide) {
    if (zt != TComplexD(0)) {
      t.Ytt += 1.0 / zt + shuntTo + charging;
    }
    if (zg2 != TComplexD(0)) {
      // Code 9 counts the grounding impedance threefold, while the codes on the next line take it
      // as it stands. A zero impedance was ruled out above and adds no path.
      if (k == 9) AddImpedance(t.Ytt, 3.0 * zg2);
      if (k == 11 || k == 13 || k == 15) AddImpedance(t.Ytt, zg2);
    }
  }
  // From side.
  TComplexD zf = 0;
  if (k == 6)
    zf = f * (z + 3.0 * zg1);
  else if (k == 3 || k == 9 || k == 10 || k == 13 || k == 15)
    zf = f * z;
  // Codes 12 and 14 are listed although their winding impedance stays zero: they still need the
  // grounding path further down.
  const bool fromSide = k == 3 || k == 6 || k == 9 || k == 10 || k == 12 || k == 13 || k == 14 || k == 15;
  if (fromSide) {
    if (zf != TComplexD(0)) t.Yff += 1.0 / zf + shuntFrom + charging;
    // The from end's ground path is referred by the turns ratio as its winding is.
    if (zg1 != TComplexD(0)) {
      if (k == 10) AddImpedance(t.Yff, f * 3.0 * zg1);
      if (k == 12 || k == 14 || k == 15) AddImpedance(t.Yff, f * zg1);
    }
  }
}

// Applies the branch's own terms to the voltages at its two ends. Current flowing into the branch
// is positive at either end, so a line without shunts at a ratio of 1 shows opposite values.
void TTRLineSC::CalcFaultCurrents(const TPowerSystemSC& solver) {
  TBus* from = Line->GetFromBus();
  TBus* to = Line->GetToBus();
  if (!Line->IsClosed() || !from || !to || !from->IsConnected() || !to->IsConnected()) {
    FromCurrents = ToSingles(0, 0, 0);
    ToCurrents = ToSingles(0, 0, 0);
    return;
  }
  if (solver.BusList().empty()) return;
  TComplexD fromI[3];
  TComplexD toI[3];
  // Positive and negative sequence share one routine. The zero sequence is handled apart, because
  // it depends on the windings and on mutual coupling.
  for (int s = 0; s < 2; ++s) {
    const TBranchTerms t = solver.PosNegTerms(*Line, s);
    const TComplexD vf = solver.SeqVoltage(from, s);
    const TComplexD vt = solver.SeqVoltage(to, s);
    fromI[s] = t.Yff * vf + t.Yft * vt;
    toI[s] = t.Ytf * vf + t.Ytt * vt;
  }
  const TComplexD v0f = solver.SeqVoltage(from, 2);
  const TComplexD v0t = solver.SeqVoltage(to, 2);
  // Zeroed because AddZeroSeqAdmittance adds to what it is given.
  TBranchTerms t0{};
  const TMutImpSparMat* mm = solver.MutualMatrix();
  // Positions count from 1; 0 means that the line has no mutual coupling or that there is no
  // mutual matrix.
  const int position = mm ? mm->PositionOf(Line) : 0;
  AddZeroSeqAdmittance(t0, solver.Profile(), position > 0);
  fromI[2] = t0.Yff * v0f + t0.Yft * v0t;
  toI[2] = t0.Ytf * v0f + t0.Ytt * v0t;
  if (position > 0 && !OpenInZeroSeq &&
      static_cast<std::size_t>(position) < mm->ZeroSeqCurrents.size()) {
    // The series current of the coupled line, which was left out of the terms above. It enters at
    // the from end and leaves at the to end, hence the opposite signs.
    const TComplexD is = mm->ZeroSeqCurrents[static_cast<std::size_t>(position)];
    fromI[2] += is;
    toI[2] -= is;
  }
  FromCurrents = ToSingles(fromI[0], fromI[1], fromI[2]);
  ToCurrents = ToSingles(toI[0], toI[1], toI[2]);
}

TComplexD TTRLineSC::GetSeqCurrent(int index) const {
  // 1 to 3 are the positive, negative and zero sequence at the from end, 4 to 6 the same at the to
  // end.
  if (index < 1 || index > 6) return 0;
  return index <= 3 ? At(FromCurrents, index - 1) : At(ToCurrents, index - 4);
}

TComplexD TTRLineSC::GetPhaseCurrent(int index, const TPowerSystemSC& solver) const {
  if (solver.BusList().empty() || !FromCurrents || !ToCurrents || index < 1 || index > 6) return 0;
  const auto& c = index <= 3 ? FromCurrents : ToCurrents;
  // Index 5, for example, is the second phase at the to end.
  const int phase = index <= 3 ? index : index - 3;
  return SequenceToPhase(At(c, 0), At(c, 1), At(c, 2))[static_cast<std::size_t>(phase - 1)];
}

// Impedances grow with the base while admittances and currents shrink. From 100 to 200 MVA, X0 of
// 0.3 becomes 0.6 and B0 of 0.04 becomes 0.02.
void TTRLineSC::ChangeSystemBase(double newBase, double oldBase) {
  if (!(oldBase > 0) || !(newBase > 0)) return;
  const auto up = static_cast<float>(newBase / oldBase);
  const auto down = static_cast<float>(oldBase / newBase);
  for (float* z : {&R0, &X0, &Rg1, &Xg1, &Rg2, &Xg2}) *z *= up;
  for (float* y : {&B0, &G0From, &B0From, &G0To, &B0To}) *y *= down;
  for (auto* c : {&FromCurrents, &ToCurrents})
    if (*c)
      for (TFaultComplexS& i : **c) i *= down;
}

// =======================================================================================
// Loads

TComplexD TLoadSC::PositiveAdmittance() const {
  // The loads are turned into a fixed admittance at the bus's present voltage: 0.5 + j0.2 at 0.95
  // gives about 0.554 - j0.222. A zero voltage gives none rather than a division by zero.
  const double v = Bus->GetVoltPU();
  if (v == 0) return 0;
  double pw = 0;
  double q = 0;
  for (const TBusLoad* load : Bus->Loads()) {
    pw += load->GetMW(false);
    q += load->GetMvar(false);
  }
  return TComplexD(pw, -q) / (v * v);
}

void TLoadSC::AddSeqAdmittance(double& g, double& b, int profile, int sequence) const {
  // Loads enter the matrices with the solved power flow only, and only when at least one load is
  // in service.
  if (!Bus->IsConnected() || !Bus->FirstInServiceLoad() || profile != KyProfileSolvedPF) return;
  TComplexD y = PositiveAdmittance();
  // Negative-sequence values replace the positive ones when given. The zero sequence has no such
  // fallback: G0 and B0 at zero mean that no current flows there.
  if (sequence == 1 && (G2 != 0 || B2 != 0)) y = {G2, B2};
  if (sequence == 2) y = {G0, B0};
  g += y.real();
  b += y.imag();
}

void TLoadSC::CalcFaultCurrents(const TPowerSystemSC& solver) {
  if (solver.BusList().empty()) return;
  if (solver.Profile().Flat() || !Bus->IsConnected() || !Bus->FirstInServiceLoad()) {
    FaultCurrents = ToSingles(0, 0, 0);
    return;
  }
  const TComplexD y1 = PositiveAdmittance();
  // The same fallback as in AddSeqAdmittance.
  const TComplexD y2 = (G2 != 0 || B2 != 0) ? TComplexD(G2, B2) : y1;
  FaultCurrents = ToSingles(y1 * solver.SeqVoltage(Bus, 0), y2 * solver.SeqVoltage(Bus, 1),
                            TComplexD(G0, B0) * solver.SeqVoltage(Bus, 2));
}

// A null load asks for the current of the whole bus, otherwise the result is that load's part. A
// load at another bus or out of service gives 0.
TComplexD TLoadSC::GetPhaseCurrent(int phase, const TBusLoad* load, const TPowerSystemSC& solver) const {
  if (!FaultCurrents || phase < 1 || phase > 3 || solver.BusList().empty()) return 0;
  if (load && load->GetBus() != Bus) return 0;
  TComplexD i = SequenceToPhase(At(FaultCurrents, 0), At(FaultCurrents, 1), At(FaultCurrents, 2))[static_cast<std::size_t>(phase - 1)];
  if (!load) return i;
  if (!load->IsInService()) return 0;
  const double v = Bus->GetVoltPU();
  const TComplexD total = PositiveAdmittance();
  if (v == 0 || total == TComplexD(0)) {
    // No share by admittance at a zero total: the loads in service share alike.
    const auto count = std::count_if(Bus->Loads().begin(), Bus->Loads().end(),
                                     [](const TBusLoad* l) { return l->IsInService(); });
    return count > 0 ? i / static_cast<double>(count) : TComplexD(0);
  }
  // The squared voltage cancels in the ratio, so the share follows power: loads of 0.3 and 0.1 at
  // the same power factor take 0.75 and 0.25.
  const TComplexD own = TComplexD(load->GetMW(false), -load->GetMvar(false)) / (v * v);
  return i * (own / total);
}

void TLoadSC::ChangeSystemBase(double newBase, double oldBase) {
  if (!(newBase > 0)) return;
  const auto down = static_cast<float>(oldBase / newBase);
  // The record keeps admittances, so they all scale by the old base over the new one, as the
  // currents do.
  for (float* y : {&G2, &B2, &G0, &B0}) *y *= down;
  if (FaultCurrents)
    for (TFaultComplexS& i : *FaultCurrents) i *= down;
}

// =======================================================================================
// Switched shunts

double TSShuntSC::GetZeroSeqB() const {
  // A default record adds no zero-sequence susceptance.
  if (IsDefault) return 0;
  double sum = 0;
  for (const TSwitchedSHunt* shunt : Bus->SwitchedShunts()) {
    const double bp = shunt->GetNominalMvar();
    if (bp == 0) continue;
    const TSwitchedSHunt::TBlockPosition at = shunt->GetBlockPosition();
    // k is the block in partial use, counted from 1. A negative position sets it one past the last
    // block, so all blocks count in full.
    const int k = at.Block < 0 ? BlockCount + 1 : at.Block + 1;
    auto matches = [&](int j) {
      // A block counts only if its sign agrees with the shunt's present output, so reactor blocks
      // are left out while capacitors are switched in, and the reverse.
      const float v = BlockB0[static_cast<std::size_t>(j - 1)];
      return (v > 0 && bp > 0) || (v < 0 && bp < 0);
    };
    // The record may list more blocks than the shunt has; the extra ones have no steps.
    auto steps = [&](int j) { return j <= shunt->GetBlockCount() ? shunt->GetBlock(j - 1).Steps : 0; };
    if (BlockCount < k) {
      for (int j = 1; j <= BlockCount; ++j)
        if (matches(j)) sum += BlockB0[static_cast<std::size_t>(j - 1)] * steps(j);
    } else {
      // Blocks before k count with all their steps and block k with the steps in use. With 0.02
      // and 0.05 per step, three steps in block 1 and two in use in block 2, the sum is 0.06 +
      // 0.10 = 0.16.
      for (int j = 1; j < k; ++j)
        if (matches(j)) sum += BlockB0[static_cast<std::size_t>(j - 1)] * steps(j);
      sum += at.Step * BlockB0[static_cast<std::size_t>(k - 1)];
    }
  }
  return sum;
}

void TSShuntSC::AddSeqAdmittance(double& g, double& b, int shuntMode, int profile, int sequence) const {
  const bool flat = profile != KyProfileSolvedPF;
  bool any = false;
  for (const TSwitchedSHunt* shunt : Bus->SwitchedShunts()) {
    if (!shunt->IsInService()) continue;
    any = true;
    // Subtracts instead of adding: the sums passed in must already hold the shunts' nominal
    // admittance, which this takes out when a flat profile is to leave shunts aside.
    if (sequence < 2 && Bus->GetVoltPU() != 0 && flat && shuntMode != KyShuntNormal) {
      g -= shunt->GetNominalMW();
      b -= shunt->GetNominalMvar();
    }
  }
  // Added once for the bus, outside the loop, because G0 and the block values describe all its
  // switched shunts together. One in service is enough.
  if (sequence == 2 && any && (!flat || shuntMode == KyShuntNormal)) {
    g += G0;
    b += GetZeroSeqB();
  }
}

void TSShuntSC::CalcFaultCurrents(const TPowerSystemSC& solver) {
  if (solver.BusList().empty()) return;
  const TFaultProfile& p = solver.Profile();
  // Where the shunts are left out of the matrices, or the bus has no place in the solver, their
  // currents are zero as well.
  if (!solver.FindBusSC(Bus) || (p.Flat() && p.ShuntMode != KyShuntNormal)) {
    FaultCurrents = ToSingles(0, 0, 0);
    return;
  }
  // Positive and negative sequence use this one sum of nominal admittances; the zero sequence has
  // values of its own.
  TComplexD ys = 0;
  for (const TSwitchedSHunt* shunt : Bus->SwitchedShunts())
    if (shunt->GetStatus()) ys += TComplexD(shunt->GetNominalMW(), shunt->GetNominalMvar());
  FaultCurrents = ToSingles(ys * solver.SeqVoltage(Bus, 0), ys * solver.SeqVoltage(Bus, 1),
                            TComplexD(G0, GetZeroSeqB()) * solver.SeqVoltage(Bus, 2));
}

TComplexD TSShuntSC::GetPhaseCurrent(int phase, const TSwitchedSHunt* shunt, const TPowerSystemSC& solver) const {
  if (!FaultCurrents || phase < 1 || phase > 3 || solver.BusList().empty()) return 0;
  // A shunt that is off or at another bus has no part in this bus's current.
  if (shunt && (shunt->GetBus() != Bus || !shunt->GetStatus())) return 0;
  TComplexD i = SequenceToPhase(At(FaultCurrents, 0), At(FaultCurrents, 1), At(FaultCurrents, 2))[static_cast<std::size_t>(phase - 1)];
  if (!shunt) return i;
  TComplexD total = 0;
  int closed = 0;
  for (const TSwitchedSHunt* s : Bus->SwitchedShunts()) {
    if (!s->GetStatus()) continue;
    total += TComplexD(s->GetNominalMW(), s->GetNominalMvar());
    ++closed;
  }
  // Capacitors and reactors can cancel: 0.2 and -0.2 sum to zero and leave no ratio to share by.
  // The current is then split evenly over the shunts that are on.
  if (total == TComplexD(0)) return closed > 0 ? i / static_cast<double>(closed) : TComplexD(0);
  return i * (TComplexD(shunt->GetNominalMW(), shunt->GetNominalMvar()) / total);
}

void TSShuntSC::ChangeSystemBase(double newBase, double oldBase) {
  if (!(newBase > 0)) return;
  const auto down = static_cast<float>(oldBase / newBase);
  G0 *= down;
  // The second limit keeps the loop inside the eight block values, whatever the count says.
  for (int j = 0; j < BlockCount && j < 8; ++j) BlockB0[static_cast<std::size_t>(j)] *= down;
  if (FaultCurrents)
    for (TFaultComplexS& i : *FaultCurrents) i *= down;
}

}  // namespace ky
