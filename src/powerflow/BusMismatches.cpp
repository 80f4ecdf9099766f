#include "powerflow/BusMismatches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/DateTime.h"
#include "foundation/IndexCast.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCTerminalInjection.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolveKernel.h"

namespace ky {

namespace {

using T = TPowerFlowEquationType;
using Sum = long double;

// The load derivatives of a bus (TBusLoad's KyLoadDeriv... kinds).
inline double Load(const TBus& bus, int kind) { return bus.SumLoadVoltageDerivative(kind); }

// The buses where two-terminal DC lines end or multi-terminal DC converters stand, each
// once, in table order.
std::vector<TBus*> DCTerminalBuses(const TPowerSystem& ps) {
  std::vector<TBus*> buses;
  for (const std::vector<TBus*>& link : ps.CollectDCLinks(false)) buses.insert(buses.end(), link.begin(), link.end());
  std::sort(buses.begin(), buses.end(),
            [](const TBus* a, const TBus* b) { return a->GetTableIndex() < b->GetTableIndex(); });
  buses.erase(std::unique(buses.begin(), buses.end()), buses.end());
  return buses;
}

// What the DC elements take from the buses first..last that are not slack buses leaves
// their mismatches.
void AddDCTerminalMismatches(TPowerSystem& ps, int first, int last) {
  std::vector<TBusPQ>& m = ps.Solution().Mismatches;
  for (const TBus* bus : DCTerminalBuses(ps)) {
    const int i = bus->GetTableIndex();
    if (i < first || i > last || bus->GetBusType() == KyBusTypeSlack) continue;
    for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, TPowerSystem::UseDCApprox())) {
      m[U(i)][0] = static_cast<float>(m[U(i)][0] - flow.P);
      m[U(i)][1] = static_cast<float>(m[U(i)][1] - flow.Q);
    }
  }
}

// Their derivatives on the diagonal blocks of load buses with a nonzero voltage: against E
// and F through |V| in the rectangular form, against |V| itself in the polar one (whose
// blocks hold the derivatives of what the bus takes, the rectangular ones those of its
// mismatch).
void AddDCTerminalDerivatives(TPowerSystem& ps, bool polar) {
  TBusJacobianMatrix& jac = ps.Jacobian();
  const TYBus* y = ps.GetYBus();
  for (const TBus* bus : DCTerminalBuses(ps)) {
    const std::int32_t k = y->Diagonal(bus->GetTableIndex())->JacobianBlock;
    const double v = bus->GetVoltPU();
    if (k < 0 || !bus->IsPQ() || v == 0) continue;
    const TDCTerminalInjection dc = GetDCTerminalInjection(*bus, false);
    TJacobianBlock& d = jac.Block(k);
    if (polar) {
      d.D = static_cast<float>(d.D + dc.dQdV);
      d.C = static_cast<float>(d.C + dc.dPdV);
      continue;
    }
    const double e = bus->GetBusE() / v;
    const double f = bus->GetBusF() / v;
    d.B = static_cast<float>(d.B - e * dc.dQdV);
    d.D = static_cast<float>(d.D - f * dc.dQdV);
    d.A = static_cast<float>(d.A - e * dc.dPdV);
    d.C = static_cast<float>(d.C - f * dc.dPdV);
  }
}

// The voltages and types of the buses by position, gathered once per pass so that the
// walks over the Y-bus rows read them from one compact array, and whether a bus is plain: no
// generator and no switched shunt, so that it holds no voltage and shares no regulation (its
// mismatches are a P and a Q balance, its Jacobian rows those of a load bus). The arrays are
// kept per thread between passes.
struct TBusStates {
  // The real and imaginary voltage parts side by side, so that a row walk reads both of a
  // neighbour from one place.
  struct TParts {
    double E;
    double F;
  };
  std::vector<TParts> EF;
  std::vector<double> V;
  std::vector<std::int16_t> Type;
  std::vector<std::uint8_t> Connected;
  // The plain marks by position: the kernel's inside a solution loop, else OwnPlain.
  const std::uint8_t* Plain = nullptr;
  std::vector<std::uint8_t> OwnPlain;
  // The case and the count of the gather (tGatherCount) the arrays hold.
  const TPowerSystem* Case = nullptr;
  std::uint64_t Gather = 0;
};
thread_local TBusStates tBusStates;
// The gathers of bus states on this thread, counted.
thread_local std::uint64_t tGatherCount = 0;

// With StorePrevious every bus also keeps its present voltage as the one the values are
// for (the start of a Jacobian fill); Angles, when given, receives every bus's angle by
// position in the same walk. Inside a solution loop the plain marks come from its kernel.
const TBusStates& GatherBusStates(const TPowerSystem& ps, const TSolveKernel* kernel, bool storePrevious,
                                  std::vector<double>* angles = nullptr) {
  TBusStates& states = tBusStates;
  states.Case = &ps;
  states.Gather = ++tGatherCount;
  const auto n = static_cast<std::size_t>(ps.BusCount()) + 1;
  states.EF.resize(n);
  states.V.resize(n);
  states.Type.resize(n);
  states.Connected.resize(n);
  if (!kernel) states.OwnPlain.resize(n);
  states.Plain = kernel ? kernel->Plain.data() : states.OwnPlain.data();
  const std::vector<TBus*>& buses = ps.Buses();
  if (angles) angles->resize(n);
  for (std::size_t i = 1; i < n; ++i) {
    TBus* bus = buses[i - 1];
    if (i + TBus::kPrefetchAhead < n) buses[i - 1 + TBus::kPrefetchAhead]->PrefetchVoltage();
    if (angles) (*angles)[i] = bus->GetAngleRad();
    if (storePrevious) bus->StorePreviousVoltage();
    states.EF[i] = {bus->GetBusE(), bus->GetBusF()};
    states.V[i] = bus->GetVoltPU();
    states.Type[i] = bus->GetBusType();
    states.Connected[i] = bus->IsConnected();
    if (!kernel) states.OwnPlain[i] = IsPlainBus(*bus);
  }
  return states;
}

// The bus objects of the buses that are not plain lie far apart in memory, and a walk reads
// from each the members that settle its regulation (its unit and switched-shunt lists, its
// remote-regulation group and mark). Asking for those members of the bus a few such buses on,
// when the walk reaches one, lets their reads overlap the rows walked in between (a hint only:
// nothing read or computed changes).
class TRegulationPrefetch {
 public:
  TRegulationPrefetch(const TPowerSystem& ps, const TSolveKernel* kernel)
      : ps_(ps), nonPlain_(kernel ? &kernel->NonPlain : nullptr) {}
  // At the walk's work on the bus position, one that is not plain.
  void Reach(int position) {
    if (!nonPlain_) return;
    const std::vector<std::int32_t>& buses = *nonPlain_;
    while (next_ < buses.size() && buses[next_] <= position) ++next_;
    if (next_ + kAhead >= buses.size()) return;
    const TBus& bus = *ps_.GetBus(buses[next_ + kAhead]);
    __builtin_prefetch(&bus.RegulatingBuses());
    __builtin_prefetch(&bus.Generators());
    __builtin_prefetch(&bus.SwitchedShunts());
    // The units of the next such bus, whose list was asked for on an earlier reach: their
    // status and output, which the walk reads there.
    for (const TGen* gen : ps_.GetBus(buses[next_ + 1])->Generators()) gen->PrefetchOnlineState();
  }

 private:
  // The hint is for the bus that is not plain this many such buses after the next one.
  static constexpr std::size_t kAhead = 3;
  const TPowerSystem& ps_;
  const std::vector<std::int32_t>* nonPlain_;
  std::size_t next_ = 0;
};

// The network current injected at a bus: I = sum over the row of Y * V.
void RowCurrent(const TBusStates& v, const TYBus& y, int i, Sum& ir, Sum& ii) {
  thread_local std::vector<TYBusEntry> scratch;
  Sum r = 0;
  Sum m = 0;
  const TYBusEntry* end = nullptr;
  for (const TYBusEntry* entry = y.RowValues(i, scratch, end); entry != end; ++entry) {
    const TBusStates::TParts& parts = v.EF[U(entry->Column)];
    const Sum g = entry->G;
    const Sum b = entry->B;
    r += g * parts.E - b * parts.F;
    m += g * parts.F + b * parts.E;
  }
  ir = r;
  ii = m;
}

// The equation types of the last rectangular fill on this thread.
struct TFillEquations {
  const TPowerSystem* Case = nullptr;
  std::vector<std::uint8_t> Types;
  // The position of the bus whose voltage a bus holds, for the buses whose equation is not a
  // Q balance.
  std::vector<std::int32_t> Controlled;
  bool Current = false;
};
thread_local TFillEquations tFillEquations;

// What the last mismatch walk over every bus of a case inside its solution loop hands to a
// rectangular Jacobian fill that follows it with nothing done to the case in between: the
// bus states it gathered (still the thread's last gather), and by position the equation
// type of each bus that is not plain and has no switched shunt wherever the fill needs
// nothing more of the bus object (a voltage equation, or a Q balance without line-drop
// units; KyEquationTypeNotFilled elsewhere), taken while the walk had the bus and its
// units at hand. What decides the type of such a bus is its own state and its own units';
// the rest of the walk shares only other buses' units, so the type holds to the walk's end.
//
// The walk itself only shares Mvar among a bus's voltage-holding units by what the network and
// the loads take (freeing them from their var limits), which a second walk over the same states
// shares alike, so a second walk gives the same mismatches (Repeatable) unless the walk met a
// bus whose answer reads what the walk may change after it: line-drop units (their target
// follows their own Mvar), a remote-regulation slave (its share counts the group's units that
// hold a voltage, which a later member's sharing may free) or a regulating continuous shunt
// (found only while no unit of its group holds the voltage).
//
// A walk of the difference form (any method but the rectangular one) also keeps the squared
// form's Q mismatch of every bus with a voltage mismatch (RectangularQ, by position): the rest
// of what a walk of the squared form stores is what this walk stored, so that form can be
// restated from it (RestateWalkInRectangularForm) without a second walk.
struct TMismatchHandOn {
  const TPowerSystem* Case = nullptr;
  std::uint64_t Gather = 0;
  int Method = 0;
  bool Repeatable = false;
  std::vector<std::uint8_t> Types;
  bool RectangularKept = false;
  std::vector<std::pair<std::int32_t, float>> RectangularQ;
};
thread_local TMismatchHandOn tMismatchHandOn;

// TBus::DistributeLDCMvar; a bus with line-drop units leaves the walk not repeatable.
bool DistributeLineDropMvar(TBus& bus, bool& repeatable) {
  const bool has = bus.DistributeLDCMvar();
  if (has) repeatable = false;
  return has;
}

std::uint8_t HandedOnEquationType(const TBus& bus) {
  const T equation = bus.GetPowerFlowEquationType();
  if (equation == T::pfetV || (equation == T::pfetQ && !bus.HasLDCGens(false)))
    return static_cast<std::uint8_t>(equation);
  return KyEquationTypeNotFilled;
}

// Whether the hand-on is of the case's last walk over every bus, with no bus states gathered
// since.
bool HandOnOfLastGather(const TPowerSystem& ps) {
  const TMismatchHandOn& handed = tMismatchHandOn;
  return handed.Case == &ps && handed.Gather == tGatherCount && handed.Types.size() == U(ps.BusCount()) + 1;
}

// The hand-on of the case's last mismatch walk, taken (once): null when the walk was of
// another case, partial, outside a solution loop, or the states were gathered again since.
const TMismatchHandOn* TakeMismatchHandOn(const TPowerSystem& ps, const TSolveKernel* kernel) {
  const TBusStates& states = tBusStates;
  const bool current = kernel && HandOnOfLastGather(ps) && states.Case == &ps && states.Gather == tGatherCount &&
                       states.EF.size() == U(ps.BusCount()) + 1 && states.Plain == kernel->Plain.data();
  tMismatchHandOn.Case = nullptr;
  return current ? &tMismatchHandOn : nullptr;
}

}  // namespace

bool MismatchesStandAsWalked(const TPowerSystem& ps, int method) {
  const TMismatchHandOn& handed = tMismatchHandOn;
  return HandOnOfLastGather(ps) && handed.Method == method && handed.Repeatable && ActiveSolveKernel(ps);
}

namespace {

void FinishFill(TBusJacobianMatrix& jac, bool polar) {
  jac.SetPolar(polar);
  jac.SetState(false, jac.IsTransposed(), jac.GetStateByte());
  jac.SetChanged(true);
}

bool HasRegulatingGen(const TBus* bus) { return bus->GetRegulatingGen() != nullptr; }

// Whether the Q mismatch of a bus is an Mvar balance rather than a voltage mismatch.
bool HoldsMvarBalance(const TBus& bus) { return bus.IsPQ() || bus.HasLDCGens(false) || bus.GetRegSlave(); }
constexpr std::uint8_t kUnknownRow = 0;
constexpr std::uint8_t kMvarBalanceRow = 1;
constexpr std::uint8_t kVoltageRow = 2;
// The class of each bus's Q mismatch in the last walk over a range of buses (kUnknownRow:
// asked where the largest mismatches are found).
thread_local std::vector<std::uint8_t> tRowClass;

// The largest mismatches of the walk over First..Last that stored the case's mismatches with
// these states and row classes, buses with an Mvar balance apart from buses with a voltage
// mismatch (ties go to the later bus); answers the square root of the sum of their squares.
double StoreLargestMismatches(TPowerSystem& ps, const TBusStates& states, int first, int last) {
  TSolutionData& data = ps.Solution();
  const std::vector<std::uint8_t>& rowClass = tRowClass;
  Sum squares = 0;
  double maxP = -9999;
  int maxPBus = 0;
  double maxQ1 = -9999;
  int maxQ1Bus = 0;
  bool anyQ1 = false;
  double maxQ2 = 0;
  int maxQ2Bus = 0;
  for (int i = first; i <= last; ++i) {
    const double p = data.Mismatches[U(i)][0];
    const double q = data.Mismatches[U(i)][1];
    squares += static_cast<Sum>(p) * p + static_cast<Sum>(q) * q;
    if (MismatchMagnitude(p) >= maxP) {
      maxP = MismatchMagnitude(p);
      maxPBus = i;
    }
    // (A plain bus holds no voltage.)
    const std::uint8_t known = states.Plain[U(i)] ? kMvarBalanceRow : rowClass[U(i)];
    if (known == kUnknownRow ? HoldsMvarBalance(*ps.GetBus(i)) : known == kMvarBalanceRow) {
      anyQ1 = true;
      if (MismatchMagnitude(q) >= maxQ1) {
        maxQ1 = MismatchMagnitude(q);
        maxQ1Bus = i;
      }
    } else if (MismatchMagnitude(q) >= maxQ2) {
      maxQ2 = MismatchMagnitude(q);
      maxQ2Bus = i;
    }
  }
  data.MaxPMismatch = maxP;
  data.MaxPMismatchBus = maxPBus;
  data.MaxQMismatch = maxQ1;
  data.MaxQMismatchBus = maxQ1Bus;
  if (maxQ2 > maxQ1 || !anyQ1) {
    data.MaxQMismatch = maxQ2;
    data.MaxQMismatchBus = maxQ2Bus;
  }
  data.MaxMismatch = data.MaxPMismatch > data.MaxQMismatch ? data.MaxPMismatch : data.MaxQMismatch;
  data.MaxVMismatch = maxQ2;
  data.MismatchTime = static_cast<double>(NowAsDateTime());
  data.MismatchesValid = true;
  return static_cast<double>(std::sqrt(squares));
}

// Whether some bus is a slave of a remote regulation with a unit holding a voltage (only such
// a bus takes a sharing row). Such a bus has generators, so inside a solution loop only the
// kernel's buses that are not plain are looked at; elsewhere the rows are walked as they are.
bool MayHaveSharingRows(const TPowerSystem& ps) {
  const TSolveKernel* kernel = ActiveSolveKernel(ps);
  if (!kernel) return true;
  return std::any_of(kernel->NonPlain.begin(), kernel->NonPlain.end(), [&ps](std::int32_t i) {
    const TBus* bus = ps.GetBus(i);
    return bus->GetRegSlave() && HasRegulatingGen(bus);
  });
}

// The rows of the buses that share the Mvar of a remote regulation (slaves with a
// regulating generator): each takes Sign times its share factor times the derivatives of
// the sum of the required Q of the group's regulating members, which Accumulate adds to
// the work vector (second and third places) member by member, noting the columns it
// touches.
template <class F>
void AddSharingRows(TPowerSystem& ps, TBusJacobianMatrix& jac, double sign, F accumulate) {
  if (!MayHaveSharingRows(ps)) return;
  TSolutionData& data = ps.Solution();
  std::vector<std::array<double, 4>>& w = data.InUse(data.JacobianWork);
  std::vector<int> touched;
  for (int j = 1; j <= ps.BusCount(); ++j) {
    const TBus* regulated = ps.GetBus(j);
    const std::vector<TBus*>& members = regulated->RegulatingBuses();
    for (const TBus* m : members) {
      if (!HasRegulatingGen(m) || !m->GetRegSlave()) continue;
      const double factor = sign * regulated->GetRemoteRegShareFactor(m);
      touched.clear();
      for (const TBus* r : members)
        if (HasRegulatingGen(r)) accumulate(*r, w, touched);
      const int step = jac.StepOfBus(m->GetTableIndex());
      for (std::int32_t k = jac.RowBegin(step); k < jac.RowEnd(step); ++k) {
        const int column = jac.ColumnBus(k);
        TJacobianBlock& x = jac.Block(k);
        x.B = static_cast<float>(x.B + factor * w[U(column)][2]);
        x.D = static_cast<float>(x.D + factor * w[U(column)][3]);
      }
      for (const int column : touched) w[U(column)][2] = w[U(column)][3] = 0;
    }
  }
}

}  // namespace

// =======================================================================================
// Mismatches

void ZeroOutMismatches(TPowerSystem& ps) {
  if (ps.UseDCApprox() || ps.BusCount() == 0) return;
  if (!ps.GetYBus()) ps.BuildYBus(true);
  const int method = TTesSolutionOptions::getSolutionMethod();
  CalculateBusMismatches(method, 1, ps.BusCount(), false, ps);
  const TSolutionData* data = ps.GetSolutionData();
  if (!data) return;
  const double tolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol());
  TYBus* yBus = ps.GetYBus();
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* bus = ps.GetBus(i);
    if (!bus || !bus->IsConnected() || bus->GetBusType() == KyBusTypeSlack) continue;
    const double v2 = bus->GetVoltPU() * bus->GetVoltPU();
    if (v2 <= 0 || static_cast<std::size_t>(i) >= data->Mismatches.size()) continue;
    const double p = data->Mismatches[static_cast<std::size_t>(i)][0];
    const double q = data->Mismatches[static_cast<std::size_t>(i)][1];
    if (bus->GetBusType() == KyBusTypeLoad && std::abs(q) > tolerance)
      bus->SetShuntB(yBus, true, static_cast<float>(bus->GetShuntB() - q / v2));
    if (std::abs(p) > tolerance)
      bus->SetShuntG(yBus, true, static_cast<float>(bus->GetShuntG() + p / v2));
  }
  CalculateBusMismatches(method, 1, ps.BusCount(), false, ps);
}

bool MismatchWalkComputes(const TPowerSystem& ps) {
  const TYBus* y = ps.GetYBus();
  return y && y->Size() == ps.BusCount();
}

bool MismatchWalkAddsConsolidationTerms(const TPowerSystem& ps) {
  return ps.GetConsolidationState() == 0 && TTesSolutionOptions::getSEOUseConsolidation();
}

double CalculateBusMismatches(int method, int first, int last, bool includeAll, TPowerSystem& ps) {
  // (Switched-shunt moves asked for during earlier calculations are carried out by the
  // switched-shunt control before it calls here.)
  TSolutionData& data = ps.Solution();
  data.StandingWalkMethod = -1;
  first = std::max(first, 1);
  last = std::min(last, ps.BusCount());
  for (int i = first; i <= last; ++i) data.Mismatches[U(i)] = {0, 0};
  if (!MismatchWalkComputes(ps)) return 0;
  const TYBus* y = ps.GetYBus();
  AddDCTerminalMismatches(ps, first, last);
  const TSolveKernel* kernel = ActiveSolveKernel(ps);
  const TBusStates& states = GatherBusStates(ps, kernel, false);
  TMismatchHandOn& handed = tMismatchHandOn;
  handed.Case = nullptr;
  const bool handOn = kernel && first == 1 && last == ps.BusCount() && !includeAll;
  if (handOn) handed.Types.assign(U(last) + 1, KyEquationTypeNotFilled);
  // (The squared form of the voltage mismatches, kept by a walk of the difference form.)
  const bool keepRectangular = handOn && method != KyMethodRectangularNR;
  handed.RectangularKept = false;
  handed.RectangularQ.clear();
  bool repeatable = true;
  // (Every bus of the table belongs to this case, so the case's state answers for all.)
  const bool consolidationTerms = MismatchWalkAddsConsolidationTerms(ps);
  // The class of each bus's Q mismatch for the largest mismatches below, taken while the walk
  // has the bus at hand where it cannot change before them (kUnknownRow: asked there).
  std::vector<std::uint8_t>& rowClass = tRowClass;
  rowClass.assign(U(last) + 1, kUnknownRow);

  TRegulationPrefetch prefetch(ps, includeAll || consolidationTerms ? nullptr : kernel);
  for (int i = first; i <= last; ++i) {
    const std::int16_t type = states.Type[U(i)];
    if ((!includeAll && type == KyBusTypeSlack) || !states.Connected[U(i)]) continue;
    if (!(type < KyBusTypeSlack || type == 5 || includeAll)) continue;
    Sum ir = 0;
    Sum ii = 0;
    RowCurrent(states, *y, i, ir, ii);
    const Sum e = states.EF[U(i)].E;
    const Sum f = states.EF[U(i)].F;
    Sum p = data.Mismatches[U(i)][0];
    Sum q = data.Mismatches[U(i)][1];
    const bool plain = states.Plain[U(i)] && !includeAll && !consolidationTerms;
    double loadMW = 0;
    double loadMvar = 0;
    if (kernel)
      kernel->LoadMWMvar(i, states.V[U(i)], loadMW, loadMvar);
    else
      ps.GetBus(i)->GetLoadMWMvar(loadMW, loadMvar);
    p -= loadMW + (ir * e + ii * f);
    q -= loadMvar + (ir * f - ii * e);
    if (plain) {
      data.Mismatches[U(i)] = {static_cast<float>(p), static_cast<float>(q)};
      continue;
    }
    prefetch.Reach(i);
    TBus* bus = ps.GetBus(i);
    const bool hasShunts = bus->HasSwitchedShunts();
    const TSwitchedSHunt* shunt = hasShunts ? bus->GetRegulatingContinuousShunt(false) : nullptr;
    if (shunt) repeatable = false;
    // The class of the Q mismatch where the branch taken below already tells it (kUnknownRow:
    // asked after the walk's work at the bus).
    std::uint8_t row = kUnknownRow;
    // The bus's equation type where the branch taken tells it (KyEquationTypeNotFilled:
    // asked after the walk's work at the bus).
    std::uint8_t equation = KyEquationTypeNotFilled;
    if ((type == KyBusTypeGenerator && bus->FirstOnlineGen(false)) || includeAll || shunt) {
      p += bus->GetGenMW();
      if (includeAll) {
        q += bus->GetGenMvar(true);
      } else if (bus->IsPQ() || DistributeLineDropMvar(*bus, repeatable)) {
        // (No voltage held, or units with line-drop compensation: an Mvar balance either way.)
        q += bus->GetGenMvar(true);
        row = kMvarBalanceRow;
      } else if (consolidationTerms) {
        q += bus->GetGenMvar(true);
      } else if (bus->GetRegSlave()) {
        q += bus->GetRemoteRegMvarShare(*y);
        row = kMvarBalanceRow;
        repeatable = false;
      } else {
        const TBus* controlled = nullptr;
        double setpoint = 0;
        if (shunt) {
          controlled = bus->GetControlledBus();
          setpoint = bus->GetRegulatedVoltSetpoint();
        } else {
          // (No line-drop units here: the test above found none. Sharing frees units from
          // their var limits, so the bus still holds its voltage after it.)
          bus->ShareMvar(static_cast<double>(-q));
          controlled = bus->GetRegulatedBus(false);
          setpoint = bus->GetGenVoltSetpoint();
          row = kVoltageRow;
          // (A bus holding its own voltage has a voltage equation; one holding another's is
          // left to be asked.)
          if (controlled == bus) equation = static_cast<std::uint8_t>(T::pfetV);
        }
        if (!controlled) controlled = bus;
        // (A bus holding its own voltage reads it from the states gathered: nothing in the walk
        // moves a voltage.)
        const bool own = controlled == bus;
        if (method == KyMethodRectangularNR || keepRectangular) {
          const Sum ec = own ? e : controlled->GetBusE();
          const Sum fc = own ? f : controlled->GetBusF();
          q = static_cast<Sum>(setpoint) * setpoint - (ec * ec + fc * fc);
          if (keepRectangular) handed.RectangularQ.emplace_back(i, static_cast<float>(q));
        }
        if (method != KyMethodRectangularNR)
          q = static_cast<Sum>(setpoint) - (own ? states.V[U(i)] : controlled->GetVoltPU());
      }
    }
    if (consolidationTerms && bus->GetSuperBus())
      for (const TConnection& c : bus->Connections()) {
        TTRLine* branch = c.GetBranch();
        if (!branch || !c.FarBus || c.FarBus->GetSuperBus() != bus->GetSuperBus()) continue;
        double mw = 0;
        double mvar = 0;
        branch->GetFlowAtBus(bus, mw, false, false, mvar);
        p -= mw;
        q -= mvar;
      }
    // (Without switched shunts what decides the class is the bus's own and its units'; the
    // rest of this walk shares only other buses' units, so the class holds to its end.)
    if (!hasShunts) {
      rowClass[U(i)] = row != kUnknownRow ? row : (HoldsMvarBalance(*bus) ? kMvarBalanceRow : kVoltageRow);
      if (handOn) handed.Types[U(i)] = row == kVoltageRow ? equation : HandedOnEquationType(*bus);
    }
    data.Mismatches[U(i)] = {static_cast<float>(p), static_cast<float>(q)};
  }
  if (handOn) {
    handed.Case = &ps;
    handed.Gather = states.Gather;
    handed.Method = method;
    handed.Repeatable = repeatable;
    handed.RectangularKept = keepRectangular;
  }
  return StoreLargestMismatches(ps, states, first, last);
}

bool RestateWalkInRectangularForm(TPowerSystem& ps) {
  TMismatchHandOn& handed = tMismatchHandOn;
  const TBusStates& states = tBusStates;
  if (!handed.RectangularKept || !MismatchesStandAsWalked(ps, handed.Method) || states.Case != &ps ||
      states.Gather != tGatherCount || MismatchWalkAddsConsolidationTerms(ps))
    return false;
  TSolutionData& data = ps.Solution();
  data.StandingWalkMethod = -1;
  for (const auto& [i, q] : handed.RectangularQ) data.Mismatches[U(i)][1] = q;
  StoreLargestMismatches(ps, states, 1, ps.BusCount());
  handed.Method = KyMethodRectangularNR;
  handed.RectangularKept = false;
  return true;
}

// =======================================================================================
// Rectangular Jacobian

void BuildJacobian(TPowerSystem& ps, bool afterMismatches) {
  TBusJacobianMatrix& jac = ps.Jacobian();
  const TYBus* y = ps.GetYBus();
  if (!jac.StructureBuilt() || !y) return;
  const int n = ps.BusCount();
  const TSolveKernel* kernel = ActiveSolveKernel(ps);
  const TMismatchHandOn* handed = afterMismatches ? TakeMismatchHandOn(ps, kernel) : nullptr;
  if (handed)
    for (TBus* bus : ps.Buses()) bus->StorePreviousVoltage();
  const TBusStates& states = handed ? tBusStates : GatherBusStates(ps, kernel, true);
  jac.ZeroValues();
  auto block = [&jac](std::int32_t k) -> TJacobianBlock* { return k >= 0 ? &jac.Block(k) : nullptr; };
  TFillEquations& filled = tFillEquations;
  filled.Case = &ps;
  filled.Current = false;
  filled.Types.assign(U(n) + 1, KyEquationTypeNotFilled);
  filled.Controlled.resize(U(n) + 1);

  for (int i = 1; i <= n; ++i) {
    if (!states.Connected[U(i)] || states.Type[U(i)] == KyBusTypeSlack) filled.Types[U(i)] = KyEquationTypeOutside;
    const TYBusEntry* diagonal = y->Diagonal(i);
    TJacobianBlock* d = diagonal ? block(diagonal->JacobianBlock) : nullptr;
    if (!d) continue;
    if (states.Type[U(i)] >= KyBusTypeSlack || !states.Connected[U(i)]) {
      d->A = -1;
      d->D = -1;
      continue;
    }
    const Sum e = states.EF[U(i)].E;
    const Sum f = states.EF[U(i)].F;
    const Sum gii = diagonal->G;
    const Sum bii = diagonal->B;
    // (A plain bus has the rows of a load bus.)
    const bool plain = states.Plain[U(i)] != 0;
    // (A type handed on by the mismatch walk needs nothing more of the bus.)
    const std::uint8_t known = handed && !plain ? handed->Types[U(i)] : KyEquationTypeNotFilled;
    TBus* bus = plain || known != KyEquationTypeNotFilled ? nullptr : ps.GetBus(i);
    const T equation = plain ? T::pfetQ : bus ? bus->GetPowerFlowEquationType() : static_cast<T>(known);
    filled.Types[U(i)] = static_cast<std::uint8_t>(equation);
    double load[4];
    if (kernel)
      kernel->LoadDerivatives(i, states.V[U(i)], states.EF[U(i)].E, states.EF[U(i)].F, 0, 4, load);
    else
      ps.GetBus(i)->SumLoadVoltageDerivatives(0, 4, load);
    Sum da = -2 * e * gii - load[0];
    Sum dc = -2 * f * gii - load[1];
    Sum db = 0;
    Sum dd = 0;
    if (equation == T::pfetQ) {
      db = 2 * e * bii - load[2];
      dd = 2 * f * bii - load[3];
      double slope = 0;
      if (bus && bus->GetLDCVoltSensitivityChecked(slope) && bus->GetVoltPU() != 0) {
        db += slope * e / bus->GetVoltPU();
        dd += slope * f / bus->GetVoltPU();
      }
    } else if (equation == T::pfetV) {
      // (The bus holds its own voltage: what GetControlledBus answers for it.)
      filled.Controlled[U(i)] = i;
      db = -2 * e;
      dd = -2 * f;
    } else {
      const TBus* controlled = bus->GetControlledBus();
      filled.Controlled[U(i)] = controlled ? controlled->GetTableIndex() : i;
      if (equation == T::pfetR) {
        db = -0.003L;
        dd = -0.002L;
        if (TJacobianBlock* remote = block(bus->GetRemoteRegJacobianBlock()); remote && controlled) {
          remote->B = static_cast<float>(-2 * controlled->GetBusE());
          remote->D = static_cast<float>(-2 * controlled->GetBusF());
        }
      }
    }
    Sum rr = 0;
    Sum ri = 0;
    y->ForEachRowValue(i, [&](std::int32_t column, double gk, double bk, std::int32_t jacobianBlock) {
      if (column == i) return;
      const auto k = U(column);
      const Sum g = gk;
      const Sum b = bk;
      const TBusStates::TParts& parts = states.EF[k];
      rr -= parts.E * g - parts.F * b;
      ri -= parts.E * b + parts.F * g;
      TJacobianBlock* x = block(jacobianBlock);
      if (!x || !(states.Type[k] < KyBusTypeSlack || states.Type[k] == 7)) return;
      x->A = static_cast<float>(-e * g - f * b);
      x->C = static_cast<float>(e * b - f * g);
      if (equation == T::pfetQ) {
        x->B = x->C;
        x->D = -x->A;
      }
    });
    da += rr;
    dc += ri;
    if (equation == T::pfetQ) {
      db -= ri;
      dd += rr;
    }
    d->A = static_cast<float>(da);
    d->B = static_cast<float>(db);
    d->C = static_cast<float>(dc);
    d->D = static_cast<float>(dd);
  }
  AddDCTerminalDerivatives(ps, false);

  // Rows of the buses that share the Mvar of a remote regulation: the share of the sum of
  // the members' required Q.
  AddSharingRows(ps, jac, 1.0, [&](const TBus& r, std::vector<std::array<double, 4>>& w, std::vector<int>& touched) {
    const int ri = r.GetTableIndex();
    const TYBusEntry* rd = y->Diagonal(ri);
    const Sum er = r.GetBusE();
    const Sum fr = r.GetBusF();
    w[U(ri)][2] += static_cast<double>(Load(r, 2) - 2 * er * rd->B);
    w[U(ri)][3] += static_cast<double>(Load(r, 3) - 2 * fr * rd->B);
    touched.push_back(ri);
    Sum sumR = 0;
    Sum sumI = 0;
    for (const TYBusEntry* entry : y->Entries(ri)) {
      if (entry == rd) continue;
      const TBus* k = ps.GetBus(entry->Column);
      const Sum g = entry->G;
      const Sum b = entry->B;
      sumR -= k->GetBusE() * g - k->GetBusF() * b;
      sumI -= k->GetBusE() * b + k->GetBusF() * g;
      w[U(entry->Column)][2] -= static_cast<double>(er * b - fr * g);
      w[U(entry->Column)][3] -= static_cast<double>(er * g + fr * b);
      touched.push_back(entry->Column);
    }
    w[U(ri)][2] += static_cast<double>(sumI);
    w[U(ri)][3] -= static_cast<double>(sumR);
  });
  FinishFill(jac, false);
  filled.Current = true;
}

const std::vector<std::uint8_t>* TakeJacobianEquationTypes(const TPowerSystem& ps,
                                                           const std::vector<std::int32_t>** controlled) {
  TFillEquations& filled = tFillEquations;
  if (controlled) *controlled = nullptr;
  if (!filled.Current || filled.Case != &ps || filled.Types.size() != U(ps.BusCount()) + 1) return nullptr;
  filled.Current = false;
  if (controlled) *controlled = &filled.Controlled;
  return &filled.Types;
}

// =======================================================================================
// Polar Jacobian

namespace {

// The polar terms of an off-diagonal value (G, B) of row I, column K at the angles of I and K,
// in single precision: G cos(ti - tk) + B sin(ti - tk) and -G sin(ti - tk) + B cos(ti - tk).
struct TPolarTerms {
  float G;
  float B;
};
TPolarTerms PolarTermsOf(double g, double b, double ti, double tk) {
  const auto d = static_cast<float>(ti - tk);
  const float c = std::cos(d);
  const float s = std::sin(d);
  return {static_cast<float>(g * c + b * s), static_cast<float>(-g * s + b * c)};
}

}  // namespace

void BuildPolarJacobian(TPowerSystem& ps, bool allAsLoadBuses, bool afterMismatches) {
  TBusJacobianMatrix& jac = ps.Jacobian();
  const TYBus* y = ps.GetYBus();
  if (!jac.StructureBuilt() || !y) return;
  const int n = ps.BusCount();
  // The bus angles by position (index 0 unused), gathered with the states; kept per thread.
  thread_local std::vector<double> angles;
  const TSolveKernel* kernel = ActiveSolveKernel(ps);
  // (The equation types the walk just before found, taken before the states are gathered
  // again with the angles: the same states, nothing having moved since.)
  const TMismatchHandOn* handed = afterMismatches && !allAsLoadBuses ? TakeMismatchHandOn(ps, kernel) : nullptr;
  const TBusStates& states = GatherBusStates(ps, kernel, true, &angles);
  jac.ZeroValues();
  auto block = [&jac](std::int32_t k) -> TJacobianBlock* { return k >= 0 ? &jac.Block(k) : nullptr; };

  // The rows' entries, where they lie in the Y-bus's storage.
  thread_local std::vector<TYBusEntry> scratch;
  // One pass over each row: the polar terms of its entries, then their derivatives. (The bus
  // states gathered above answer for the bus; its object is read only where a bus that is not
  // plain needs more.)
  for (int j = 1; j <= n; ++j) {
    const TYBusEntry* diagonal = y->Diagonal(j);
    TJacobianBlock* d = diagonal ? block(diagonal->JacobianBlock) : nullptr;
    if (!d) continue;
    if (!((states.Type[U(j)] < KyBusTypeSlack && states.Connected[U(j)]) || allAsLoadBuses)) {
      d->A = 1;
      d->D = 1;
      continue;
    }
    const Sum vj = states.V[U(j)];
    const bool plain = states.Plain[U(j)] != 0;
    // (A type handed on by the mismatch walk needs nothing more of the bus: a Q row of a bus
    // without line-drop units has no slope below.)
    const std::uint8_t known = handed && !plain ? handed->Types[U(j)] : KyEquationTypeNotFilled;
    TBus* bus = allAsLoadBuses || plain || known != KyEquationTypeNotFilled ? nullptr : ps.GetBus(j);
    const T equation = bus ? bus->GetPowerFlowEquationType()
                           : known != KyEquationTypeNotFilled ? static_cast<T>(known) : T::pfetQ;
    const bool qRow = equation == T::pfetQ;
    double load[2];
    if (kernel && states.Connected[U(j)])
      kernel->LoadDerivatives(j, states.V[U(j)], states.EF[U(j)].E, states.EF[U(j)].F, 4, 2, load);
    else
      ps.GetBus(j)->SumLoadVoltageDerivatives(4, 2, load);
    Sum da = 0;
    Sum db = 0;
    Sum dc = load[0] + 2 * vj * diagonal->G;
    Sum dd = 0;
    if (qRow) {
      dd = load[1] - 2 * vj * diagonal->B;
      double slope = 0;
      if (bus && bus->GetLDCVoltSensitivityChecked(slope)) dd -= slope;
    } else if (equation == T::pfetV) {
      dd = 1;
    } else if (equation == T::pfetR) {
      dd = 0.01L;
      if (TJacobianBlock* remote = block(bus->GetRemoteRegJacobianBlock())) {
        remote->B = 0;
        remote->D = 1;
      }
    }
    const double tj = angles[U(j)];
    const TYBusEntry* end = nullptr;
    for (const TYBusEntry* entry = y->RowValues(j, scratch, end); entry != end; ++entry) {
      const std::int32_t column = entry->Column;
      if (column == j) continue;
      const auto k = U(column);
      const TPolarTerms terms = PolarTermsOf(entry->G, entry->B, tj, angles[k]);
      const Sum vk = states.V[k];
      const Sum p = terms.G;
      const Sum q = terms.B;
      const Sum e = -q * vk;
      const Sum f = e * vj;
      da -= f;
      dc += vk * p;
      TJacobianBlock* x = block(entry->JacobianBlock);
      const bool columnFilled = x && (allAsLoadBuses || states.Type[k] < KyBusTypeSlack);
      if (columnFilled) {
        x->A = static_cast<float>(f);
        x->C = static_cast<float>(p * vj);
      }
      if (qRow) {
        const Sum l = vk * p * vj;
        db += l;
        dd += e;
        if (columnFilled) {
          x->B = static_cast<float>(-l);
          x->D = static_cast<float>(-vj * q);
        }
      }
    }
    d->A = static_cast<float>(da);
    d->B = static_cast<float>(db);
    d->C = static_cast<float>(dc);
    d->D = static_cast<float>(dd);
  }
  AddDCTerminalDerivatives(ps, true);

  AddSharingRows(ps, jac, -1.0, [&](const TBus& r, std::vector<std::array<double, 4>>& w, std::vector<int>& touched) {
    const int ri = r.GetTableIndex();
    const TYBusEntry* rd = y->Diagonal(ri);
    const Sum vr = r.GetVoltPU();
    w[U(ri)][3] += static_cast<double>(Load(r, 5) - 2 * vr * rd->B);
    touched.push_back(ri);
    Sum sumT = 0;
    Sum sumU = 0;
    for (const TYBusEntry* entry : y->Entries(ri)) {
      if (entry == rd) continue;
      const TBus* k = ps.GetBus(entry->Column);
      const TPolarTerms terms = PolarTermsOf(entry->G, entry->B, angles[U(ri)], angles[U(entry->Column)]);
      const Sum vk = k->GetVoltPU();
      const Sum t = vk * terms.G * vr;
      sumT += t;
      sumU += -vk * terms.B;
      if (k->GetBusType() < KyBusTypeSlack) {
        w[U(entry->Column)][2] -= static_cast<double>(t);
        w[U(entry->Column)][3] -= static_cast<double>(terms.B * vr);
        touched.push_back(entry->Column);
      }
    }
    w[U(ri)][2] += static_cast<double>(sumT);
    w[U(ri)][3] += static_cast<double>(sumU);
  });
  FinishFill(jac, true);
}

// =======================================================================================
// Decoupled export form

void BuildDecoupledExportJacobian(int n, TPowerSystem& ps) {
  TBusJacobianMatrix& jac = ps.Jacobian();
  const TYBus* y = ps.GetYBus();
  if (!jac.StructureBuilt() || !y) return;
  n = std::min(n, ps.BusCount());
  for (int i = 1; i <= n; ++i) ps.GetBus(i)->StorePreviousVoltage();
  for (int i = 1; i <= n; ++i) {
    const int step = jac.StepOfBus(i);
    for (std::int32_t k = jac.RowBegin(step); k < jac.RowEnd(step); ++k) jac.Block(k) = {};
  }
  for (int j = 1; j <= n; ++j) {
    const TBus* bus = ps.GetBus(j);
    const TYBusEntry* diagonalEntry = y->Diagonal(j);
    if (diagonalEntry->JacobianBlock < 0) continue;
    TJacobianBlock& d = jac.Block(diagonalEntry->JacobianBlock);
    const Sum vj = bus->GetVoltPU();
    Sum da = 0;
    Sum db = 0;
    Sum dc = 0;
    Sum dd = -static_cast<Sum>(diagonalEntry->B) - (vj != 0 ? bus->GetLoadMvar(false) / (vj * vj) : 0);
    for (const TYBusEntry* entry : y->Entries(j)) {
      if (entry == diagonalEntry) continue;
      const TBus* k = ps.GetBus(entry->Column);
      const Sum vk = k->GetVoltPU();
      const Sum angle = bus->GetAngleRad() - k->GetAngleRad();
      const Sum s = std::sin(angle) * -entry->B;
      const Sum c = std::cos(angle) * -entry->B;
      const Sum x = c * vk * vj;
      const Sum yv = vk * s;
      da -= x;
      dc -= yv;
      db -= yv;
      if (entry->JacobianBlock >= 0 && k->GetBusType() < KyBusTypeSlack) {
        TJacobianBlock& b = jac.Block(entry->JacobianBlock);
        b.A = static_cast<float>(x);
        b.C = static_cast<float>(-s * vj);
        b.B = static_cast<float>(yv);
        b.D = static_cast<float>(c);
      }
    }
    d.A = static_cast<float>(da);
    d.B = static_cast<float>(db);
    d.C = static_cast<float>(dc);
    d.D = static_cast<float>(dd);
  }
  jac.SetPolar(true);
  jac.SetState(false, jac.IsTransposed(), jac.GetStateByte());
}

}  // namespace ky
