/*
 * Reads the network elements between buses from a case stream and turns them into what the network
 * solution needs: admittance entries for AC lines, operating points and injected currents for DC
 * lines, constant admittances for multi-terminal converters. An AC line's series part, charging,
 * shunts, fault and open end are folded into four entries, from which its flow is also computed. A
 * DC line takes its order from its own schedule or its dynamic model, solves voltages, current and
 * angles at the present bus voltages, and keeps the result for the injections and the output
 * fields. Changes of service state, faults or open ends must mark the power system's matrix as
 * changed.
 */
#include "stability/engine/Branches.h"

#include <algorithm>
#include <cmath>

#include "stability/engine/Buses.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SizedRecords.h"

namespace ky {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Degrees in one radian: dividing by it turns degrees into radians, multiplying turns radians into
// degrees.
constexpr double kDegrees = 57.29577951308232;
const double kBridge = 3.0 * std::sqrt(2.0) / kPi;  // 3 sqrt(2) / pi
constexpr double kThreeOverPi = 3.0 / kPi;

TTxBusObject* FindBus(TTxPowerSystem* ps, std::int32_t number) {
  return ps != nullptr ? ps->BusByNumber(number) : nullptr;
}

// A missing bus counts as zero voltage, so callers need no null test but must guard their
// divisions by the result.
double Magnitude(const TTxBusObject* bus) { return bus != nullptr ? ComplexAbs(bus->V) : 0.0; }

}  // namespace

// ---- branches ----

const TTxClassInfo& TTxBranchObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdBranch, "TXGenericBranch", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxBranchObject::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  FromNumber = reader.I32("a branch from bus");
  ToNumber = reader.I32("a branch to bus");
  char circuit[3] = {0, 0, 0};
  for (char& c : circuit) c = static_cast<char>(reader.Byte("a branch circuit"));
  // The circuit name is a length byte followed by two characters. All three bytes are consumed
  // whatever the length, and the length is capped at 2 so that a larger value cannot run past the
  // array.
  const int n = std::min<int>(static_cast<std::uint8_t>(circuit[0]), 2);
  Circuit.assign(circuit + 1, circuit + 1 + n);
  FromBus = FindBus(PowerSystem(), FromNumber);
  ToBus = FindBus(PowerSystem(), ToNumber);
  return reader.Ok();
}

void TTxBranchObject::SetEnabled(bool value) {
  // The comparison must come before the base setter, because afterwards GetEnabled would already
  // answer the new value and the change would go unnoticed.
  if (value != GetEnabled() && PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  TTxGenericObject::SetEnabled(value);
}

void TTxBranchObject::ApplyFaultAdmittance(const TComplex& y, double location) {
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  if (Faulted) return;
  // The sum equals y as long as FaultY starts at zero, which is why ClearFault resets it together
  // with the flag.
  FaultY = ComplexAdd(FaultY, y);
  FaultLocation = location;
  Faulted = true;
}

void TTxBranchObject::ApplyFaultImpedance(double r, double x, double location) {
  // A zero impedance has no inverse, so it takes the large admittance of a solid fault instead.
  // With r = 0 and x = 0.01 the fault admittance is 1/(j0.01) = -j100.
  if (r != 0.0 || x != 0.0)
    ApplyFaultAdmittance(ComplexInvert({r, x}), location);
  else
    ApplySolidFault(location);
}

bool TTxBranchObject::ApplyUnbalancedFault(int kind, double r, double x, double location) {
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  // The location is compared exactly: only 0.0 (the from bus) and 1.0 (the to bus) are accepted.
  // Kind 4 then succeeds without placing a fault, and kind 2 uses r and x directly, so neither
  // needs the bus or its sequence data.
  if (location != 0.0 && location != 1.0) return false;
  if (kind == 4) return true;
  if (kind == 2) {
    ApplyFaultImpedance(r, x, location);
    return true;
  }
  TTxPowerSystem* ps = PowerSystem();
  const TTxBusObject* bus = location == 0.0 ? FromBus : ToBus;
  TComplex y;
  // The other kinds are represented in the network by one equivalent admittance, which the power
  // system computes for the faulted bus. If that fails, no fault is placed on the branch.
  if (ps == nullptr || bus == nullptr || !ps->UnbalancedFaultAdmittance(*bus, kind, TComplex{r, x}, y)) return false;
  ApplyFaultAdmittance(y, location);
  return true;
}

void TTxBranchObject::ClearFault() {
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  Faulted = false;
  FaultY = {};
}

bool TTxBranchObject::SwitchEnd(int end, bool close) {
  const bool oneEnd = end == 1 || end == 2;
  if (!close) {
    if (!GetEnabled()) return false;
    // Opening the first end only records it and the branch stays in service. With end 1 already
    // open, a call for end 2 passes both tests and takes the branch out of service, as does a call
    // with end 0.
    if (oneEnd && OpenEnd == 0) {
      OpenEnd = static_cast<std::uint8_t>(end);
      if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
      return true;
    }
    if (oneEnd && OpenEnd == end) return false;
    // Both ends open (or the second of them): the branch goes out of service.
    ClearFault();
    // A branch out of service carries no open end. The closing path below relies on this and sets
    // OpenEnd afresh: closing end 1 gives 3 - 1 = 2, so the to end stays open.
    OpenEnd = 0;
    SetEnabled(false);
    return true;
  }
  if (!GetEnabled()) {
    // Closed at one end only: the other end stays open.
    OpenEnd = oneEnd ? static_cast<std::uint8_t>(3 - end) : 0;
    SetEnabled(true);
    if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
    return true;
  }
  // In service there is something to close only when an end is open. End 0 closes whichever end
  // that is, while a named end must be the open one.
  if (OpenEnd == 0 || (oneEnd && OpenEnd != end)) return false;
  OpenEnd = 0;
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  return true;
}

void TxOpenBranchEnd(TTxBranchEntries& e, std::uint8_t openEnd) {
  if (openEnd != 1 && openEnd != 2) return;
  TComplex& open = openEnd == 1 ? e.Yff : e.Ytt;
  TComplex& closed = openEnd == 1 ? e.Ytt : e.Yff;
  // Nothing at the open node (no charging, no shunt, an ideal series part): the series
  // part then carries no current and the closed end sees nothing of it.
  constexpr double kTiny = 1e-12;
  // Eliminates the open node, where the injected current is zero: its voltage follows from the
  // closed end's, leaving closed - Ytf Yft / open. With a series admittance of -j10 and j0.05 of
  // charging at each end, both diagonals are -j9.95 and the mutual entries j10, so the closed end
  // sees about j0.1003, roughly the whole charging.
  if (ComplexAbs(open) > kTiny) closed = ComplexSub(closed, ComplexDiv(ComplexMul(e.Ytf, e.Yft), open));
  open = {};
  e.Yft = {};
  e.Ytf = {};
}

// ---- AC lines ----

const TTxClassInfo& TTxACLineObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdACLine, "TXLine", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxACLineObject::ReadRecord(TTxReader& reader, int version) {
  TTxBranchObject::ReadRecord(reader, version);
  R = reader.Single("a line R");
  X = reader.Single("a line X");
  B = reader.Single("a line B");
  // Each bit of this byte says whether a value follows in the stream, in the order of the reads
  // below. A clear bit means no bytes are there and the member keeps its default, such as a tap of
  // 1. The value 34 (2 + 32) is followed by ShuntGf and then the tap.
  const std::uint8_t a = reader.Byte("the line flags");
  if (a & 1) G = reader.Single("a line G");
  // The order of this array is the order of the flag bits 2, 4, 8 and 16, so it must not be
  // rearranged.
  float* shunts[4] = {&ShuntGf, &ShuntBf, &ShuntGt, &ShuntBt};
  for (int bit = 0; bit < 4; ++bit)
    if (a & (2 << bit)) {
      *shunts[bit] = reader.Single("a line shunt");
      if (*shunts[bit] != 0.0F) HasShunts = true;
    }
  if (a & 32) Tap = reader.Single("a line tap");
  if (a & 64) PhaseDegrees = reader.Single("a line phase shift");
  if (a & 128) Charging = reader.Byte("a line charging flag") != 0;
  const std::uint8_t b = reader.Byte("the transformer flags");
  if (b & 1) {
    HasXF = true;
    MagG = reader.Single("a magnetising G");
    MagB = reader.Single("a magnetising B");
  }
  if (b & 2) HasXF3 = true;
  HasSequence = (b & 4) != 0;
  if (HasSequence)
    for (float& v : Sequence) v = reader.Single("a line sequence value");
  return reader.Ok();
}

void TTxACLineObject::BranchAdmittances(TTxBranchEntries& e, bool includeFixed, bool clear) const {
  if (clear) e = {};
  TComplex z{R, X};
  // A line without impedance gets a tiny reactance, because its admittance could not be formed
  // otherwise. The series admittance is then -j1e6, large but finite.
  if (ComplexIsZero(z)) z = {0.0, 1e-6};
  const double n = Tap != 0.0F ? Tap : 1.0;
  const double phi = PhaseDegrees / kDegrees;
  const TComplex t = ComplexFromPolar(n, phi);  // the ratio of the ideal transformer at the from end
  const TComplex tc = ComplexConj(t);
  // Half of the charging for each end. It is added at the bus side of the from-end transformer, so
  // it is not divided by the square of the ratio.
  const TComplex yc = Charging ? TComplex{G / 2.0, B / 2.0} : TComplex{};
  TComplex yff;
  TComplex yft;
  TComplex ytf;
  TComplex ytt;
  const double loc = FaultLocation;
  if (Faulted && loc > 0.0 && loc < 1.0) {
    // The fault node splits the series part behind the from-end transformer; each section
    // keeps its share of the charging at its ends; the node is eliminated.
    const TComplex y1 = ComplexInvert(ComplexScale(z, loc));
    const TComplex y2 = ComplexInvert(ComplexScale(z, 1.0 - loc));
    // A section of length loc has loc times yc at each of its ends, the other (1 - loc) times yc.
    // The two shares that meet at the fault node add up to one full yc, and the outer shares are
    // added to yff and ytt below. With loc = 0.25 the from end keeps a quarter of yc and the to
    // end three quarters.
    const TComplex yn = ComplexAdd(ComplexAdd(ComplexAdd(FaultY, y1), y2), yc);
    // Elimination of the fault node: each remaining entry loses the product of its two couplings
    // to that node divided by yn. A very large FaultY drives the mutual term aft towards zero,
    // which separates the two ends.
    const TComplex aff = ComplexSub(y1, ComplexDiv(ComplexMul(y1, y1), yn));
    const TComplex aft = ComplexNeg(ComplexDiv(ComplexMul(y1, y2), yn));
    const TComplex att = ComplexSub(y2, ComplexDiv(ComplexMul(y2, y2), yn));
    yff = ComplexAdd(ComplexScale(aff, 1.0 / (n * n)), ComplexScale(yc, loc));
    yft = ComplexDiv(aft, tc);
    ytf = ComplexDiv(aft, t);
    ytt = ComplexAdd(att, ComplexScale(yc, 1.0 - loc));
  } else {
    const TComplex y = ComplexInvert(z);
    yff = ComplexAdd(ComplexScale(y, 1.0 / (n * n)), yc);
    // The mutual entries are divided by the conjugate ratio one way and by the ratio itself the
    // other way, so a phase shift makes them differ. With y = -j10 and a ratio of 1.05 without
    // shift, yff is about -j9.07 before charging and both mutual entries are about j9.52.
    yft = ComplexNeg(ComplexDiv(y, tc));
    ytf = ComplexNeg(ComplexDiv(y, t));
    ytt = ComplexAdd(y, yc);
    // A fault at an end touches only that bus, so it is added to the diagonal entry without a node
    // to eliminate.
    if (Faulted && loc <= 0.0) yff = ComplexAdd(yff, FaultY);
    if (Faulted && loc >= 1.0) ytt = ComplexAdd(ytt, FaultY);
  }
  if (HasShunts) {
    yff = ComplexAddParts(yff, ShuntGf, ShuntBf);
    ytt = ComplexAddParts(ytt, ShuntGt, ShuntBt);
  }
  // The magnetising admittance stands at the from end (winding 1), where the power flow's
  // admittance matrix holds it: a share at the to end would start the run away from the
  // power flow it starts from.
  if (HasXF) yff = ComplexAddParts(yff, MagG, MagB);
  // Opening an end must come last, since the elimination has to see everything that stands at the
  // open node: charging, shunts, magnetising part and a fault there. It works on a local copy
  // because e may already hold the entries of other branches.
  if (OpenEnd != 0) {
    TTxBranchEntries own{yff, yft, ytf, ytt};
    TxOpenBranchEnd(own, OpenEnd);
    yff = own.Yff;
    yft = own.Yft;
    ytf = own.Ytf;
    ytt = own.Ytt;
  }
  const bool fromFixed = !includeFixed && IsFixedBus(FromBus);
  const bool toFixed = !includeFixed && IsFixedBus(ToBus);
  if (!fromFixed) e.Yff = ComplexAdd(e.Yff, yff);
  if (!toFixed) e.Ytt = ComplexAdd(e.Ytt, ytt);
  // The mutual entries need both buses free: they couple two unknown voltages, and one fixed end
  // is enough to leave them out.
  if (!fromFixed && !toFixed) {
    e.Yft = ComplexAdd(e.Yft, yft);
    e.Ytf = ComplexAdd(e.Ytf, ytf);
  }
}

TComplex TTxACLineObject::BranchFlow(bool fromEnd) const {
  // A line out of service (opened during the run) carries nothing.
  if (FromBus == nullptr || ToBus == nullptr || !GetEnabled()) return {};
  TTxBranchEntries e;
  // Fixed buses are included here, or the flow of a line at such a bus would miss entries. Zeroing
  // first matters little for the fresh e but makes the result this line's alone.
  BranchAdmittances(e, true, true);
  const TComplex vf = FromBus->V;
  const TComplex vt = ToBus->V;
  const TComplex i = fromEnd ? ComplexAdd(ComplexMul(e.Yff, vf), ComplexMul(e.Yft, vt))
                             : ComplexAdd(ComplexMul(e.Ytt, vt), ComplexMul(e.Ytf, vf));
  return ComplexMul(fromEnd ? vf : vt, ComplexConj(i));
}

double TTxACLineObject::FieldValue(int fieldType, int index) const {
  // Eight consecutive numbers cover two ends of four quantities each; the remainder by 4 picks the
  // quantity. Field 2851 is above 2848, so it belongs to the to end, and (2851 - 2845) % 4 = 2
  // selects the apparent power.
  if (fieldType < 2845 || fieldType > 2852) return TTxBranchObject::FieldValue(fieldType, index);
  const bool fromEnd = fieldType <= 2848;
  const TTxBusObject* bus = fromEnd ? FromBus : ToBus;
  const TComplex s = BranchFlow(fromEnd);
  const double sbase = PowerSystem() != nullptr ? PowerSystem()->SBase : 100.0;
  const double scale = index == 1 ? sbase : 1.0;
  switch ((fieldType - 2845) % 4) {
    case 0: return s.Re * scale;
    case 1: return s.Im * scale;
    case 2: return ComplexAbs(s) * scale;
    default: {
      const double v = Magnitude(bus);
      if (v == 0.0) return 0.0;
      const double i = ComplexAbs(s) / v;
      if (index != 1) return i;
      // Power base over nominal voltage, divided by the square root of 3, gives the base current;
      // the factor is 1000 over that root, for amperes. One per unit on 100 MVA and 230 kV is
      // about 251 A. A bus without a nominal voltage gives 0.
      return bus->NominalKV != 0.0F ? i * sbase / bus->NominalKV * 577.35027 : 0.0;
    }
  }
}

// ---- dynamic DC line models ----

TTxDynamicDCLineModel::TTxDynamicDCLineModel(TTxPowerSystem* powerSystem, TTxDCLineObject* line)
    : TTxDynamicModelObject(powerSystem, line), line_(line) {}

const TTxClassInfo& TTxDynamicDCLineModel::ClassInfo() const {
  static const TTxClassInfo info{TxIdDynamicDCLineModel, "GenericDynamicDCLine", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxDynamicDCLineModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicModelObject::ReadRecord(reader, version);
  reader.Skip(8, "a generic DC line model record");
  return reader.Ok();
}

TTxGenericObject* TTxDynamicDCLineModel::Owner() const { return line_; }

const TTxClassInfo& TTxDCLine_BPAD::Class() {
  static const TTxClassInfo info{TxIdDCLineBPAD, "BPA_D", "", 4, 0,
                                 [](int i) -> std::string {
                                   static const char* names[] = {"Rect VDC Meas", "Rect IDC Meas", "Inv VDC Meas",
                                                                 "Inv IDC Meas"};
                                   return i >= 0 && i < 4 ? names[i] : "";
                                 },
                                 {}, R"diagram(
in vdr 0 1 "Vdr"
lag tvr 1 1 T=TV_r
in id 0 2.5 "Id"
lag tir 1 2 T=TC_r
lag tii 1 3 T=TC_i
out oir 2 2 "Rect IDC Meas"
out oii 2 3 "Inv IDC Meas"
in vdi 0 4 "Vdi"
lag tvi 1 4 T=TV_i
in ord 2 0 "The line's order"
fn dv 3 1 "Power order over Vdr meas|(power at the rectifier)|or over Vdi meas;|a current order as it is"
fn lf 3 4 "L = IMAX_r (0.1 + 0.9 Vi / Vth)|for Vi <= Vth, else IMAX_r|Vth = VLIM_r Vsched" uses=IMAX_r,VLIM_r bottom="L >= 1: the order as it is"
mul m 4 1
out co 5 1 "Current order"
wire ord dv
chain vdr tvr dv
wire tvi dv "Vi"
chain vdi tvi lf
chain id tir oir
chain id tii oii
wire dv m
wire lf m "L"
wire m co
note ControlMode_r "Read, not used"
note ControlMode_i "Read, not used"
note MSU_r "Read, not used"
note MSU_i "Read, not used"
note T1_r "Current regulator: read, no part of the run"
note T1_i "Current regulator: read, no part of the run"
note T2_r "Current regulator: read, no part of the run"
note T2_i "Current regulator: read, no part of the run"
note T3_r "Current regulator: read, no part of the run"
note T3_i "Current regulator: read, no part of the run"
note KA_r "Current regulator: read, no part of the run"
note KA_i "Current regulator: read, no part of the run"
note IMAX_i "Read, not used"
note IMARGIN_r "Read, not used"
note IMARGIN_i "Read, not used"
note ALPHASTOP_r "Read, not used"
note ALPHASTOP_i "Read, not used"
note TD_r "Read, not used"
note TD_i "Read, not used"
note VLIM_i "Read, not used"
)diagram"};
  return info;
}

bool TTxDCLine_BPAD::ReadRecord(TTxReader& reader, int version) {
  // The DC line model's header with its two counts, as the case writes every DC line model
  // record (without them no record the case writes would read).
  TTxDynamicDCLineModel::ReadRecord(reader, version);
  for (float& k : KeptA) k = reader.Single("a BPA_D value");
  // The stream gives the current lags before the voltage lags, unlike the order of the states.
  // Inverses are stored so that the derivatives need only a multiplication, and a zero time
  // constant is kept as 0 to mark a lag without delay.
  for (float* t : {&InvTIR, &InvTII, &InvTVR, &InvTVI}) {
    const float v = reader.Single("a BPA_D time constant");
    *t = v != 0.0F ? 1.0F / v : 0.0F;
  }
  for (float& b : BlockValues) b = reader.Single("a BPA_D block value");
  Imax = reader.Single("a BPA_D Imax");
  for (float& k : KeptB) k = reader.Single("a BPA_D value");
  for (float& k : KeptInverse) {
    const float v = reader.Single("a BPA_D value");
    k = v != 0.0F ? 1.0F / v : 0.0F;
  }
  Kv = reader.Single("a BPA_D Kv");
  KeptC = reader.Single("a BPA_D value");
  return reader.Ok();
}

// Answers 0 while the model has no integrator or no states there, which DCOrder turns into a zero
// order for a power schedule.
double TTxDCLine_BPAD::State(int i) const {
  return integrator_ != nullptr && first_ > 0 ? integrator_->GetState(first_ + i) : 0.0;
}

std::array<double, 4> TTxDCLine_BPAD::Targets() const {
  if (line_ == nullptr) return {};
  // What the four lags follow, in state order: rectifier voltage and current, inverter voltage and
  // current. The names in Class and the inverse arrays below use the same order, and all must
  // change together. One line current feeds both current lags.
  return {line_->Vdr, line_->Id, line_->Vdi, line_->Id};
}

bool TTxDCLine_BPAD::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool base = TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  // With attachOnly the states and Vth are left as they stand; only a full start sets them from
  // the line.
  if (attachOnly || integrator == nullptr) return base;
  RegisterOwnStates();
  const auto target = Targets();
  const float inv[4] = {InvTVR, InvTIR, InvTVI, InvTII};
  for (int i = 0; i < 4; ++i) {
    // Each state starts at the value it measures, so the lags begin at rest.
    integrator->SetState(first_ + i, target[static_cast<std::size_t>(i)]);
    // With a stored inverse of 0 the derivative would be zero and the state would never move.
    // Marked algebraic, it is instead copied from its target in UpdateAlgebraicStates.
    if (inv[i] == 0.0F) integrator->MarkAlgebraic(first_ + i);
  }
  Vth = line_ != nullptr ? static_cast<double>(Kv) * line_->Vsched : 0.0;
  return base;
}

int TTxDCLine_BPAD::UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) {
  if (first_ <= 0) return 0;
  const auto target = Targets();
  for (int i = 0; i < 4; ++i)
    if (algebraic.Get(first_ + i)) x.Put(first_ + i, target[static_cast<std::size_t>(i)]);
  return 0;
}

int TTxDCLine_BPAD::ComputeDerivatives(TKyDVector& dx) {
  if (first_ <= 0) return 0;
  const auto target = Targets();
  const float inv[4] = {InvTVR, InvTIR, InvTVI, InvTII};
  for (int i = 0; i < 4; ++i)
    dx.Put(first_ + i, (target[static_cast<std::size_t>(i)] - State(i)) * inv[i]);
  return 0;
}

double TTxDCLine_BPAD::LimitFactor() const {
  const double vi = State(2);
  // The factor falls in a straight line with the measured inverter voltage, from Imax at Vth to a
  // tenth of Imax at zero, so there is no jump at the threshold. With Imax = 1, Vth = 400 and a
  // measured 200 it is 0.9 * 0.5 + 0.1 = 0.55.
  if (Vth > 0.0 && !(vi > Vth)) return vi / Vth * 0.9 * Imax + 0.1 * Imax;
  return Imax;
}

double TTxDCLine_BPAD::DCOrder(bool powerAtRectifier, int mode, double order) {
  if (mode != 2) {
    // Outside mode 2 the order is a power, and dividing it by the measured voltage of the
    // scheduled end gives a current. An order of 1000 MW at 500 kV becomes 2 kA; a factor of 0.55
    // then reduces it to 1.1 kA.
    const double v = State(powerAtRectifier ? 0 : 2);
    order = v != 0.0 ? order / v : 0.0;
  }
  const double l = LimitFactor();
  // The factor can only reduce the order: an Imax above 1 does not raise it, but shifts the
  // voltage at which the reduction begins.
  return l >= 1.0 ? order : l * order;
}

// ---- DC lines ----

TTxDCLineObject::~TTxDCLineObject() = default;

const TTxClassInfo& TTxDCLineObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdDCLine, "TXDCLine", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxDCLineObject::ReadRecord(TTxReader& reader, int version) {
  TTxMessages ignored;
  return ReadLineRecord(reader, version, ignored);
}

bool TTxDCLineObject::ReadLineRecord(TTxReader& reader, int version, TTxMessages& log) {
  TTxGenericObject::ReadRecord(reader, version);
  RectifierNumber = reader.I32("a DC line rectifier bus");
  InverterNumber = reader.I32("a DC line inverter bus");
  LineId = reader.Byte("a DC line id");
  StreamSr.Re = reader.Double("a DC line Pr");
  StreamSr.Im = reader.Double("a DC line Qr");
  StreamSi.Re = reader.Double("a DC line Pi");
  StreamSi.Im = reader.Double("a DC line Qi");
  const std::uint16_t flags = reader.U16("the DC line flags");
  PowerAtRectifier = (flags & 2) != 0;
  FixedInjection = (flags & 4) != 0;
  Mode = reader.Byte("a DC line control mode");
  Order = reader.Single("a DC line order");
  // In mode 2 the order is a current, scaled here by 1/1000 to the kiloamperes the solution works
  // in: 2000 becomes 2.
  if (Mode == 2) Order = static_cast<float>(Order / 1000.0);
  Margin = reader.Single("a DC line margin");
  Rdc = reader.Single("a DC line Rdc");
  Vsched = reader.Single("a DC line Vsched");
  Rcomp = reader.Single("a DC line Rcomp");
  KeptByte = reader.Byte("a DC line value");
  Nr = reader.I16("a DC line bridge count");
  Ni = reader.I16("a DC line bridge count");
  for (float* f : {&Rcr, &Rci, &Xcr, &Xci, &F1r, &F1i, &F2r, &F2i, &TapR, &TapI, &TapAdjR, &TapAdjI})
    *f = reader.Single("a DC line converter value");
  for (float& k : KeptFloats) k = reader.Single("a DC line value");
  Alpha = reader.Double("a DC line alpha");
  Gamma = reader.Double("a DC line gamma");
  for (float& a : AngleLimits) a = reader.Single("a DC line angle limit");
  // The optional model record comes next in the stream, so a failed read stops here before an id
  // and a size are taken from it.
  if (reader.Failed()) return false;
  if (flags & 1) {
    const std::int16_t id = reader.I16("a DC line model id");
    // The width of the size field depends on the version: 16 bits below 230, 32 bits from 230 on.
    // Reading the wrong width would shift everything after it.
    const std::int64_t size = version < 230 ? reader.I16("a DC line model size") : reader.I32("a DC line model size");
    model_ = ReadSizedModelRecord<TTxDynamicDCLineModel>(
        reader, version, id, size, "DC line model",
        [this](std::int16_t modelId) -> std::unique_ptr<TTxDynamicDCLineModel> {
          if (modelId == TxIdDynamicDCLineModel) return std::make_unique<TTxDynamicDCLineModel>(PowerSystem(), this);
          if (modelId == TxIdDCLineBPAD) return std::make_unique<TTxDCLine_BPAD>(PowerSystem(), this);
          return nullptr;
        },
        log);
    if (reader.Failed()) return false;
  }
  RectifierBus = FindBus(PowerSystem(), RectifierNumber);
  InverterBus = FindBus(PowerSystem(), InverterNumber);
  V0r = RectifierBus != nullptr ? RectifierBus->V0Mag : 0.0;
  V0i = InverterBus != nullptr ? InverterBus->V0Mag : 0.0;
  // The stream's powers stand as the result until the first solution overwrites Sr and Si.
  // StreamSr and StreamSi are kept apart because FixedAdmittance needs the initial values for the
  // whole run.
  Sr = StreamSr;
  Si = StreamSi;
  return reader.Ok();
}

void TTxDCLineObject::SetEnabled(bool value) {
  if (value != GetEnabled() && PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  TTxGenericObject::SetEnabled(value);
}

void TTxDCLineObject::ZeroSolution() {
  Id = Vdr = Vdi = CompoundedVoltage = 0.0;
  Alpha = Gamma = 0.0;
  Sr = Si = {};
  LimitState = 0;
}

double TTxDCLineObject::DCControlOrder(int& mode) const {
  // Blocking comes before the schedule and the model, so a blocked line answers mode 0 whatever
  // they would ask for.
  if (Blocked) {
    mode = 0;
    return 0.0;
  }
  if (model_ == nullptr) {
    mode = Mode;
    return Order;
  }
  const double order = model_->DCOrder(PowerAtRectifier, Mode, Order);
  // A model always answers with a current, so the mode becomes 2 even when the line is scheduled
  // by power.
  mode = 2;
  return order;
}

void TTxDCLineObject::SolveDCLine(int mode, double order) {
  LimitState = 0;
  if (mode == 0) {
    // Mode 0 shuts the line down. Blocked stays set, so later calls of DCControlOrder answer mode
    // 0 again, and the service test keeps SetEnabled from being called again without need.
    Blocked = true;
    if (GetEnabled()) SetEnabled(false);
    ZeroSolution();
    return;
  }
  // The scheduled voltage is held at a point that lies rc from the inverter and rr from the
  // rectifier along the line resistance. With Rcomp = 0 that point is the inverter itself; with
  // Rcomp at or above Rdc it is the rectifier.
  const double rc = std::min(Rcomp, Rdc);
  const double rr = Rdc - rc;
  const double vr = Magnitude(RectifierBus);
  const double vi = Magnitude(InverterBus);
  const double ed0r = kBridge * vr * F1r * F2r / (TapR != 0.0F ? TapR : 1.0);
  const double ed0i = kBridge * vi * F1i * F2i / (TapI != 0.0F ? TapI : 1.0);
  const double cosAlphaMin = std::cos(AngleLimits[1] / kDegrees);
  const double cosGammaMin = std::cos(AngleLimits[3] / kDegrees);
  // Voltage drop per bridge and per unit of current: commutation plus the resistance of two
  // conducting valves. At the inverter the resistance has the opposite sign, because the current
  // flows against the converter's voltage there.
  const double kr = kThreeOverPi * Xcr + 2.0 * Rcr;
  const double ki = 2.0 * Rci - kThreeOverPi * Xci;
  auto vdrmax = [&](double id) { return Nr * (ed0r * cosAlphaMin - kr * id); };
  auto vdimax = [&](double id) { return Ni * (ed0i * cosGammaMin + ki * id); };
  const double idlim = (ed0r * cosAlphaMin - Vsched / Nr) / (kr + rr / Nr);
  const double vs = Vsched;
  // The current for a power at the scheduled end with the scheduled voltage.
  auto powerCurrent = [&](double p) {
    // The positive root of p = (vs + rr I) I. With vs = 500, rr = 10 and p = 1000 the current is
    // (538.52 - 500) / 20, about 1.926. The inverter case takes the smaller root of p = (vs - rc
    // I) I, and the clamp covers a power beyond what the resistance lets through.
    if (PowerAtRectifier) return rr != 0.0 ? (std::sqrt(vs * vs + 4.0 * rr * p) - vs) / (2.0 * rr) : p / vs;
    return rc != 0.0 ? (vs - std::sqrt(std::max(0.0, vs * vs - 4.0 * rc * p))) / (2.0 * rc) : p / vs;
  };
  double power = order;
  if (mode == 2) {
    Id = order;
    Vdi = vs - rc * Id;
    Vdr = Vdi + Rdc * Id;
    if (idlim < Id) {
      // When the rectifier cannot carry the full order, the current falls no further than the
      // order less the margin. An order of 2 with a margin of 0.1 and a limit of 1.7 gives 1.8.
      Id = std::max(idlim, (1.0 - Margin) * order);
      Vdi = vs - rc * Id;
      Vdr = Vdi + Rdc * Id;
    }
  } else {
    Id = powerCurrent(power);
    Vdi = vs - rc * Id;
    Vdr = vs + rr * Id;
    if (idlim < Id) {
      Id = idlim;
      Vdi = vs - rc * Id;
      Vdr = Vdi + Rdc * Id;
      const double reduced = static_cast<float>((1.0 - Margin) * order);
      const double scheduled = PowerAtRectifier ? Id * Vdr : Id * Vdi;
      // The power order less its margin is the floor here. It replaces the limit current only if
      // that current delivers less at the scheduled end, and power is lowered too, because the
      // limit passes below solve for it.
      if (reduced > scheduled) {
        power = reduced;
        Id = powerCurrent(power);
        Vdi = vs - rc * Id;
        Vdr = vs + rr * Id;
      }
    }
  }
  // The rectifier cannot reach the required voltage, so it is held at its ceiling and the inverter
  // voltage follows from the line drop. A current order keeps its current; a power order needs a
  // new one.
  if (vdrmax(Id) < Vdr) {
    if (mode == 2) {
      Vdr = vdrmax(Id);
      Vdi = Vdr - Rdc * Id;
    } else {
      // The ceiling depends on the current and the current on the voltage, so the pair is found by
      // repeated substitution, with a fixed three passes and no test of convergence.
      for (int pass = 0; pass < 3; ++pass) {
        Vdr = vdrmax(Id);
        if (PowerAtRectifier)
          Id = Vdr != 0.0 ? power / Vdr : 0.0;
        else
          Id = Rdc != 0.0 ? (Vdr - std::sqrt(std::max(0.0, Vdr * Vdr - 4.0 * Rdc * power))) / (2.0 * Rdc)
                          : (Vdr != 0.0 ? power / Vdr : 0.0);
        Vdi = Vdr - Rdc * Id;
      }
    }
    LimitState = 1;
  }
  // The same limit for the inverter at its minimum extinction angle. It works on the point left by
  // the rectifier's test, so the order of the two matters, and LimitState ends as 2 when both
  // apply.
  if (vdimax(Id) < Vdi) {
    if (mode == 2) {
      Vdi = vdimax(Id);
      Vdr = Vdi + Rdc * Id;
    } else {
      for (int pass = 0; pass < 3; ++pass) {
        Vdi = vdimax(Id);
        if (PowerAtRectifier)
          Id = Rdc != 0.0 ? (std::sqrt(Vdi * Vdi + 4.0 * Rdc * power) - Vdi) / (2.0 * Rdc)
                          : (Vdi != 0.0 ? power / Vdi : 0.0);
        else
          Id = Vdi != 0.0 ? power / Vdi : 0.0;
        Vdr = Vdi + Rdc * Id;
      }
    }
    LimitState = 2;
  }
  // Voltage at the compounding point. It equals Vsched as long as neither voltage limit has acted.
  CompoundedVoltage = rc * Id + Vdi;
  // Firing angles, overlaps and the converters' powers.
  Sr = Si = {};
  const double sbase = PowerSystem() != nullptr ? PowerSystem()->SBase : 100.0;
  auto converter = [&](int n, double x, double rTerm, double vd, double v, double f1, double f2, double tap,
                       double adj, double& angle, double& p, double& q, bool rectifier) {
    const double kc = kThreeOverPi * x + rTerm;
    const double denom = n * kBridge * v * f1 * f2;
    // The effective tap is tap + adj - 1, so an adjustment of 1 leaves the tap as it is. Without
    // bus voltage the cosine is taken as 1, and the clamp keeps it in the range of the arc cosine.
    double c = denom != 0.0 ? (tap + adj - 1.0) * (vd + n * kc * Id) / denom : 1.0;
    c = std::clamp(c, -1.0, 1.0);
    angle = ArcCosAbs(c);
    const double cosA = std::cos(angle);
    const double e = cosA != 0.0 ? (vd / n + kc * Id) / (kBridge * cosA) : 0.0;
    // The overlap follows from cos(angle + mu) = cos(angle) - sqrt(2) Id x / e, with e the
    // commutating voltage that fits the angle just found. Without current there is no overlap, and
    // the return below leaves both powers at zero.
    const double mu = e != 0.0 ? ArcCosAbs(cosA - std::sqrt(2.0) * Id * x / e) - angle : 0.0;
    p = q = 0.0;
    if (mu == 0.0) return;
    const double den = std::cos(2.0 * angle) - std::cos(2.0 * (angle + mu));
    // Reactive over active power of a bridge with overlap, from the angle at the start and the end
    // of commutation.
    const double ratio = den != 0.0 ? (std::sin(2.0 * angle) + 2.0 * mu - std::sin(2.0 * (angle + mu))) / den : 0.0;
    if (rectifier) {
      p = Id * vd / sbase;
      q = p * ratio;
    } else {
      // The inverter delivers active power, so its p is negative, and the sign of q is turned back
      // so that both converters draw reactive power for a positive ratio. At 2 kA and 500 kV on a
      // base of 100 MVA the active power is 10 per unit in size.
      p = -Id * vd / sbase;
      q = -p * ratio;
    }
  };
  converter(Nr, Xcr, 2.0 * Rcr, Vdr, vr, F1r, F2r, TapR, TapAdjR, Alpha, Sr.Re, Sr.Im, true);
  // The resistance term enters with a minus sign, which makes the drop used for the angle the
  // exact opposite of ki above.
  converter(Ni, Xci, -2.0 * Rci, Vdi, vi, F1i, F2i, TapI, TapAdjI, Gamma, Si.Re, Si.Im, false);
}

void TTxDCLineObject::UpdateDCLine() {
  // A line with fixed injection is not solved; it stands for constant admittances, and
  // DCTerminalPowers derives its powers from them.
  if (FixedInjection) return;
  if (!GetEnabled()) {
    ZeroSolution();
    return;
  }
  int mode = 0;
  const double order = DCControlOrder(mode);
  SolveDCLine(mode, order);
}

TComplex TTxDCLineObject::FixedAdmittance(bool rectifier) const {
  const double v0 = rectifier ? V0r : V0i;
  if (v0 == 0.0) return {};
  return ComplexScale(ComplexConj(rectifier ? StreamSr : StreamSi), 1.0 / (v0 * v0));
}

void TTxDCLineObject::DCTerminalPowers(double& pr, double& qr, double& pi, double& qi) const {
  // An opened line carries nothing (the network leaves its injections out).
  if (!GetEnabled()) {
    pr = qr = pi = qi = 0.0;
    return;
  }
  if (FixedInjection) {
    const double vr = Magnitude(RectifierBus);
    const double vi = Magnitude(InverterBus);
    const TComplex yr = FixedAdmittance(true);
    const TComplex yi = FixedAdmittance(false);
    pr = vr * vr * yr.Re;
    // From S = |V|^2 conj(Y), hence the minus sign for the reactive part. At the initial voltage
    // this returns the stream's power; at 0.9 of it, 81 percent.
    qr = -vr * vr * yr.Im;
    pi = vi * vi * yi.Re;
    qi = -vi * vi * yi.Im;
    return;
  }
  pr = Sr.Re;
  qr = Sr.Im;
  pi = Si.Re;
  qi = Si.Im;
}

double TTxDCLineObject::FieldValue(int fieldType, int index) const {
  const double scale = index == 1 && PowerSystem() != nullptr ? PowerSystem()->SBase : 1.0;
  double p[4] = {0, 0, 0, 0};
  DCTerminalPowers(p[0], p[1], p[2], p[3]);
  switch (fieldType) {
    case 2853:
    case 2854:
    case 2855:
    // The array is filled in the order Pr, Qr, Pi, Qi, so field 2855 reads p[2], the inverter's
    // active power.
    case 2856: return p[fieldType - 2853] * scale;
    case 2857: return Id;
    case 2858: return Vdr;
    case 2859: return Vdi;
    case 2860: return Alpha * kDegrees;
    case 2861: return Gamma * kDegrees;
    case 2862: return model_ != nullptr ? model_->FieldValue(TxFieldStateVariable, index) : 0.0;
    default: return TTxGenericObject::FieldValue(fieldType, index);
  }
}

void TTxDCLineObject::DCInjections(TComplex& ir, TComplex& ii, std::array<TTxBlock2, 4>* blocks) {
  auto currents = [&](TComplex& a, TComplex& b) {
    UpdateDCLine();
    a = b = {};
    if (RectifierBus != nullptr && ComplexAbsSqr(RectifierBus->V) > 0.0)
      a = ComplexNeg(ComplexConj(ComplexDiv(Sr, RectifierBus->V)));
    if (InverterBus != nullptr && ComplexAbsSqr(InverterBus->V) > 0.0)
      b = ComplexNeg(ComplexConj(ComplexDiv(Si, InverterBus->V)));
  };
  currents(ir, ii);
  if (blocks == nullptr || RectifierBus == nullptr || InverterBus == nullptr) return;
  constexpr double h = 0.001;
  *blocks = {};
  // Columns 0 and 1 move the real and imaginary part of the rectifier voltage, columns 2 and 3
  // those of the inverter. Each column is a full new solution of the line, whose effect at both
  // buses fills one column in two blocks.
  for (int k = 0; k < 4; ++k) {
    TTxBusObject* bus = k < 2 ? RectifierBus : InverterBus;
    const TComplex saved = bus->V;
    TComplex v = saved;
    (k % 2 == 0 ? v.Re : v.Im) += h;
    bus->PutVoltage(v);
    TComplex nr;
    TComplex ni;
    currents(nr, ni);
    // The voltage is restored before the next column, or the steps would add up and the
    // differences mix several changes.
    bus->PutVoltage(saved);
    // Column k of the derivative of the drawn current (the negative injection).
    const double dr[2] = {-(nr.Re - ir.Re) / h, -(nr.Im - ir.Im) / h};
    const double di[2] = {-(ni.Re - ii.Re) / h, -(ni.Im - ii.Im) / h};
    TTxBlock2& toRect = (*blocks)[k < 2 ? 0 : 1];
    TTxBlock2& toInv = (*blocks)[k < 2 ? 2 : 3];
    if (k % 2 == 0) {
      toRect.A11 = dr[0], toRect.A21 = dr[1];
      toInv.A11 = di[0], toInv.A21 = di[1];
    } else {
      toRect.A12 = dr[0], toRect.A22 = dr[1];
      toInv.A12 = di[0], toInv.A22 = di[1];
    }
  }
  // The solutions for the columns have overwritten the operating point, so it is solved once more
  // at the restored voltages.
  UpdateDCLine();
}

// ---- multi-terminal DC ----

const TTxClassInfo& TTxMTDCConverter::ClassInfo() const {
  static const TTxClassInfo info{TxIdMTDCConverter, "TXMTDCLine Converter Bus", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxMTDCConverter::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  BusNumber = reader.I32("a converter bus");
  S.Re = reader.Single("a converter P");
  S.Im = reader.Single("a converter Q");
  Bus = FindBus(PowerSystem(), BusNumber);
  V0 = Bus != nullptr ? Bus->V0Mag : 0.0;
  return reader.Ok();
}

TComplex TTxMTDCConverter::ConverterAdmittance() const {
  // V0 is the bus voltage taken when the record was read, not the present one, so the admittance
  // stays constant while the bus is in service.
  if (Bus == nullptr || !Bus->GetEnabled() || V0 == 0.0) return {};
  return ComplexScale(ComplexConj(S), 1.0 / (V0 * V0));
}

void TTxMTDCConverter::ConverterPowers(double& p, double& q) const {
  const TComplex y = ConverterAdmittance();
  const double v = Magnitude(Bus);
  p = v * v * y.Re;
  q = -v * v * y.Im;
}

const TTxClassInfo& TTxMTDCLineObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdMTDCLine, "TXMTDCLine", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxMTDCLineObject::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  Number = reader.I16("an MTDC line number");
  const std::int16_t count = reader.I16("an MTDC converter count");
  if (count < 0) reader.Fail("a negative MTDC converter count");
  // The count is tested before the list is cleared and any converter is created, so a refused
  // count leaves the present converters in place.
  if (!reader.CountFits(count, 16, "MTDC converters")) return false;
  converters_.clear();
  for (std::int16_t i = 0; i < count && reader.Ok(); ++i) {
    auto c = std::make_unique<TTxMTDCConverter>(PowerSystem(), this);
    c->ReadRecord(reader, version);
    converters_.push_back(std::move(c));
  }
  return reader.Ok();
}

TTxMTDCConverter* TTxMTDCLineObject::ConverterByIndex(int i) const {
  // Indices run from 1 to the converter count; 0 or anything beyond gives null. The line keeps
  // ownership of the converter returned.
  return i >= 1 && i <= ConverterCount() ? converters_[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

}  // namespace ky
