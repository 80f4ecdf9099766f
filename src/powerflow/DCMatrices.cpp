/*
 * Fills the matrices and right-hand-side vectors of the DC and fast decoupled power flow, then
 * uses their solutions to move phase shifters and estimate voltage changes. The Y-bus supplies the
 * links from a branch or bus to its matrix elements, so structure is made once and a refill
 * changes values. DCPVector and DCQVector in the case's solution data are indexed by bus table
 * slot from 1, and phase-shifter rows follow the last bus in DCPVector. Such a vector can hold
 * injections, mismatches or a solved result, depending on which step ran last, so each reader
 * relies on call order. The mismatch routines also store the largest entry and its bus.
 */
#include "powerflow/DCMatrices.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/IndexCast.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCTerminalInjection.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionSupport.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using T = TPowerFlowEquationType;
using Sum = long double;

constexpr double kDegToRad = std::numbers::pi / 180.0;

// An element handle can be empty when the structure has no such position; the value is then
// dropped instead of being written elsewhere.
void Add(const TMatEle& e, double value) {
  if (e) e.SetValue(e.Value() + value);
}
void Set(const TMatEle& e, double value) {
  if (e) e.SetValue(value);
}

bool IsSlack(const TBus* bus) { return bus && bus->GetBusType() == KyBusTypeSlack; }

// A bus whose row of the first matrix is fixed: dead buses always, the slack and the other
// types above 2 unless generator reactances take their place.
bool IsFixedDCRow(const TBus* bus, int generatorReactances) {
  // With generator reactances the slack keeps an ordinary row, because the reactance on its
  // diagonal ties its angle down. Without them that row must be fixed, or the angles would have no
  // reference.
  if (!bus->IsConnected() || bus->GetBusType() > KyBusTypeSlack) return true;
  return generatorReactances == 0 && bus->GetBusType() > KyBusTypeGenerator;
}

// The phase shifters that have a row of their own, in branch-list order.
template <class F>
void ForEachAngleRow(TPowerSystem& ps, F f) {
  // The visiting order is the row numbering: the first branch that passes the test owns row n + 1,
  // the next n + 2. Callers count their callback calls, so they must all use this walk and count
  // inactive shifters too.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetXFType() == KyXFTypePhase && b->XFData()) f(*b, *b->XFData());
}

// The phase shifter regulates its flow through its row now.
bool ControlsThroughRow(TTRLine& b, TXFormer& xf, bool control) {
  // A shifter at a limit or frozen gives up flow control. Its row is then made an identity row, so
  // the matrix structure need not change.
  return b.IsEnergized() && xf.CheckAutoControl(control) && !xf.AtMaxLimit() && !xf.AtMinLimit() &&
         !xf.IsControlFrozen();
}

// The MW (per unit) the phase shifter aims at with its present flow.
double RegulationTarget(TTRLine& b, const TXFormer& xf, bool dc) {
  return xf.GetTargetValue(static_cast<float>(b.GetMWFlowAtBus(b.GetFromBus(), dc)));
}

// Returns the P vector at its full size, with slot 0 unused. A case of 100 buses with 3 shifter
// rows needs 104 entries, the shifters using 101 to 103. Entries that already exist keep their
// values on a resize.
std::vector<double>& DCP(TPowerSystem& ps) {
  std::vector<double>& v = ps.Solution().DCPVector;
  const std::size_t n = U(ps.BusCount()) + 1 + (ps.GetPhaseShifterAngleRows() ? U(ps.CountPhaseShifterRows()) : 0);
  if (v.size() != n) v.resize(n, 0.0);
  return v;
}

// The network current injected at a bus: I = sum over the row of Y * V.
void RowCurrent(const TPowerSystem& ps, const TYBus& y, int i, Sum& ir, Sum& ii) {
  ir = ii = 0;
  for (const TYBusEntry* e : y.Entries(i)) {
    const TBus* k = ps.GetBus(e->Column);
    // This is the complex product (G + jB)(E + jF). With G = 0, B = -10, E = 1 and F = 0.1 it adds
    // 1 to the real part and -10 to the imaginary part.
    ir += static_cast<Sum>(e->G) * k->GetBusE() - static_cast<Sum>(e->B) * k->GetBusF();
    ii += static_cast<Sum>(e->G) * k->GetBusF() + static_cast<Sum>(e->B) * k->GetBusE();
  }
}

// The largest absolute value of V over First..Last and its bus (ties go to the later bus).
void Largest(const std::vector<double>& v, int first, int last, double start, double& value, int& bus) {
  // Callers start at -9999, below any absolute value, so even an all-zero range names a bus. An
  // empty range leaves bus 0 and the start value.
  value = start;
  bus = 0;
  for (int i = first; i <= last; ++i)
    if (std::fabs(v[U(i)]) >= value) {
      value = std::fabs(v[U(i)]);
      bus = i;
    }
}

// A range that lies outside the table ends up with first above last, and the callers' loops then
// run zero times.
void Clamp(int& first, int& last, const TPowerSystem& ps) {
  first = std::max(first, 1);
  last = std::min(last, ps.BusCount());
}

// The B'' row of bus R as steps 2 and 3 of the fill give it to a Q bus, added to W by
// column (every column touched noted once).
void AddBPPRowOf(const TBus& r, std::vector<double>& w, std::vector<int>& touched) {
  auto add = [&](int column, double value) {
    // The far bus may have no valid table slot; such a column is ignored so that it cannot index
    // outside W.
    if (column < 1 || U(column) >= w.size()) return;
    if (w[U(column)] == 0) touched.push_back(column);
    w[U(column)] += value;
  };
  const int i = r.GetTableIndex();
  add(i, r.GetTotalShuntB());
  for (const TConnection& c : r.Connections()) {
    TTRLine* b = c.GetBranch();
    if (!b || !b->IsClosed() || !c.FarBus) continue;
    double rs = 0;
    double xs = 0;
    b->GetEffectiveImpedance(rs, xs, 1.0, false, 0);
    const double m = rs * rs + xs * xs;
    // The series susceptance is x / (r² + x²): r = 0 and x = 0.1 give 10. A branch of zero
    // impedance contributes 0 instead of a division by zero.
    const double s = m == 0 ? 0.0 : xs / m;
    const double t = b->GetTap() == 0 ? 1.0 : b->GetTap();
    if (b->GetFromBus() == &r) {
      // The tap sits on the from side, so it enters that diagonal squared and the off-diagonals
      // once. With s = 10 and t = 1.25 the from diagonal gets -6.4, the to diagonal -10 and the
      // off-diagonals 8, before charging and line shunts.
      add(i, -s / (t * t) + b->GetB() / 2 + GetFromLineShuntB(*b));
      add(c.FarBus->GetTableIndex(), s / t);
    } else {
      add(i, -s + b->GetB() / 2 + GetToLineShuntB(*b));
      add(c.FarBus->GetTableIndex(), s / t);
    }
  }
}

}  // namespace

// =======================================================================================
// The first matrix (B of the DC solution, B' of the decoupled one)

void BuildDCBMatrix(TPowerSystem& ps, int mode, bool control, int generatorReactances) {
  const int n = ps.BusCount();
  if (n == 0) return;
  // The structure is remade when it is absent or no longer fits the case. The references below are
  // taken after this step because it may create the matrices they refer to.
  if (!ps.GetBPMatrix() || ps.CountStructureMismatches(false, true) != 0)
    ps.BuildSolutionMatrices(true, false, ps.GetPhaseShifterAngleRows());
  TSparMat& bp = *ps.GetBPMatrix();
  const TYBus& y = *ps.GetYBus();
  bp.Kind = mode;
  bp.ResetFlags();
  // The fill below accumulates with Add, so values left from an earlier fill would otherwise be
  // counted again.
  bp.ZeroValues();
  const double sBase = GetSBase();

  // A fixed row is just a 1 on its diagonal. The branch loop below leaves such rows alone, so the
  // solve returns the right-hand side entry unchanged.
  for (int i = 1; i <= n; ++i)
    if (IsFixedDCRow(ps.GetBus(i), generatorReactances)) Set(y.FirstMatrixElement(y.DiagonalLink(i)), 1.0);

  if (generatorReactances != 0)
    for (const TGen* gen : ps.Gens()) {
      const double x = static_cast<double>(gen->GetImpedanceValue(1)) + gen->GetImpedanceValue(3);
      const TBus* bus = gen->GetBus();
      if (!gen->IsOnline(false) || x == 0 || gen->GetMVABase() <= 0 || !bus || bus->GetTableIndex() < 1 ||
          IsFixedDCRow(bus, generatorReactances))
        continue;
      // Converts a reactance on the machine base to a susceptance on the system base. A 200 MVA
      // unit with x = 0.2 on a 100 MVA system adds -200 / (100 × 0.2) = -10. Units with no
      // reactance or MVA base were skipped above, which also keeps the divisor nonzero.
      Add(y.FirstMatrixElement(y.DiagonalLink(bus->GetTableIndex())), -gen->GetMVABase() / (sBase * x));
    }

  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    if (!b->IsClosed() || !from || !to || from == to) continue;
    // A branch to a dead bus carries nothing.
    if (!from->IsConnected() || !to->IsConnected()) continue;
    TYBusBranchEntries e;
    if (!LocateBranchEntries(*const_cast<TYBus*>(&y), *b, false, e)) continue;
    const double s = b->GetDCSusceptance(mode);
    const bool fromFixed = IsFixedDCRow(from, generatorReactances);
    const bool toFixed = IsFixedDCRow(to, generatorReactances);
    if (!fromFixed) Add(y.FirstMatrixElement(e.FromLink), -s);
    if (!toFixed) Add(y.FirstMatrixElement(e.ToLink), -s);
    // Coupling is written only between two variable buses, so a fixed row has no link to the
    // others in either direction. The variable end still keeps the branch on its diagonal, and
    // BuildDCInjectionVector carries the known slack angle on the right-hand side.
    if (!fromFixed && !toFixed) {
      Add(y.FirstMatrixElement(e.FromToLink), s);
      Add(y.FirstMatrixElement(e.ToFromLink), s);
    }
  }

  if (ps.GetPhaseShifterAngleRows())
    ForEachAngleRow(ps, [&](TTRLine& b, TXFormer& xf) {
      const TXFormer::TAngleRowElements& row = xf.GetAngleRowElements();
      const double x = b.GetDCReactance();
      if (ControlsThroughRow(b, xf, control) && x != 0) {
        // An active shifter's angle is an unknown of its own. For x = 0.1 the row holds -10 on the
        // diagonal, 10 for the from bus and -10 for the to bus. The twins receive the same values
        // in the transposed positions, and a slack terminal is left uncoupled because its angle is
        // not solved for.
        Set(row.Diagonal, -1.0 / x);
        const bool fromSlack = IsSlack(b.GetFromBus());
        const bool toSlack = IsSlack(b.GetToBus());
        for (const TMatEle& e : {row.From, row.From.Twin()}) Set(e, fromSlack ? 0.0 : 1.0 / x);
        for (const TMatEle& e : {row.To, row.To.Twin()}) Set(e, toSlack ? 0.0 : -1.0 / x);
      } else {
        // An inactive shifter keeps its row as an identity. Both couplings are cleared so that the
        // buses do not see it, and with a zero right-hand side its angle change comes out as
        // exactly 0.
        Set(row.Diagonal, 1.0);
        for (const TMatEle& e : {row.From, row.From.Twin(), row.To, row.To.Twin()}) Set(e, 0.0);
      }
    });

  // Records which variant the matrix now holds, since the slack rows and generator diagonals
  // depend on it.
  ps.Solution().BPGeneratorReactanceMode = static_cast<std::uint8_t>(generatorReactances);
  bp.Built = true;
}

void FillDCBMatrix(TPowerSystem& ps) { BuildDCBMatrix(ps, 1, true, 0); }

void ClearDCInjectionVector(TPowerSystem& ps) {
  std::vector<double>& v = DCP(ps);
  std::fill(v.begin(), v.end(), 0.0);
}

void BuildDCInjectionVector(int first, int last, TPowerSystem& ps, int form) {
  Clamp(first, last, ps);
  std::vector<double>& v = DCP(ps);
  // The solve form moves slack angles, phase shifts and DC-line power to the right-hand side. The
  // mismatch form leaves them out and keeps the slack bus's own power balance.
  const bool solve = form == KyDCSolveForm;
  const bool dc = TPowerSystem::UseDCApprox();
  // Rows that hold a fixed angle take no branch or DC-line terms.
  auto variable = [&](const TBus* bus) {
    // A null bus becomes slot 0, which is below first after the clamp, so the test ends before the
    // pointer is used.
    const int p = bus ? bus->GetTableIndex() : 0;
    return p >= first && p <= last && bus->IsConnected() && !IsSlack(bus);
  };
  for (int p = first; p <= last; ++p) {
    TBus* bus = ps.GetBus(p);
    const std::int16_t type = bus->GetBusType();
    if ((solve && type == KyBusTypeSlack) || !bus->IsConnected()) {
      // The slack entry is the negated angle: with 1 on the diagonal, the DC solve returns bus
      // angles with their sign reversed. Code that reads the solution must turn the sign back.
      v[U(p)] = type == KyBusTypeSlack && bus->IsConnected() ? -bus->GetAngleRad() : 0.0;
      continue;
    }
    // The shunt conductance is taken at its full value, as if the voltage were 1 per unit, which
    // is the DC approximation.
    double entry = -bus->GetLoadMW(dc) - bus->GetTotalShuntG();
    if ((type == KyBusTypeGenerator || type == KyBusTypeSlack) && bus->FirstOnlineGen(false))
      entry += bus->GetGenMW();
    v[U(p)] = entry;
  }
  if (solve) {
    // The energised branches with a phase shift or a slack terminal.
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      const double phi = b->GetPhase();
      TBus* from = b->GetFromBus();
      TBus* to = b->GetToBus();
      if ((phi == 0 && !IsSlack(from) && !IsSlack(to)) || !b->IsEnergized()) continue;
      const double x = b->GetDCReactance();
      if (x == 0) continue;
      if (variable(from)) {
        // A phase shift acts as a pair of opposite injections at the two ends. With 6 degrees and
        // x = 0.1 the from bus gains about 1.047 per unit and the to bus loses the same. The slack
        // term is the known angle's share of the branch flow, moved out of the matrix.
        v[U(from->GetTableIndex())] += phi * kDegToRad / x + (IsSlack(to) ? to->GetAngleRad() / x : 0.0);
      }
      if (variable(to)) {
        v[U(to->GetTableIndex())] += -phi * kDegToRad / x + (IsSlack(from) ? from->GetAngleRad() / x : 0.0);
      }
    }
    // What the DC lines and converters take (each terminal bus once).
    std::vector<const TBus*> terminals;
    // Several DC links can end at one bus, while the flows below are fetched per bus. Without
    // removing duplicates, a shared terminal would be subtracted once for each link.
    for (const std::vector<TBus*>& link : ps.CollectDCLinks(false)) terminals.insert(terminals.end(), link.begin(), link.end());
    std::sort(terminals.begin(), terminals.end());
    terminals.erase(std::unique(terminals.begin(), terminals.end()), terminals.end());
    for (const TBus* bus : terminals)
      if (variable(bus))
        for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, true)) v[U(bus->GetTableIndex())] -= flow.P;
  }
  if (ps.GetPhaseShifterAngleRows()) {
    const int n = ps.BusCount();
    int row = n;
    ForEachAngleRow(ps, [&](TTRLine& b, TXFormer& xf) {
      // The row is counted before the early return, so an inactive shifter still uses up its
      // number and later shifters stay matched to their matrix rows.
      ++row;
      const double x = b.GetDCReactance();
      if (!ControlsThroughRow(b, xf, true) || x == 0) {
        v[U(row)] = 0;
        return;
      }
      double entry = b.GetPhase() * kDegToRad / x + RegulationTarget(b, xf, true);
      if (IsSlack(b.GetFromBus()))
        entry -= b.GetFromBus()->GetAngleRad() / x;
      else if (IsSlack(b.GetToBus()))
        entry += b.GetToBus()->GetAngleRad() / x;
      v[U(row)] = entry;
    });
  }
  ps.Solution().MismatchTime = static_cast<double>(NowAsDateTime());
}

void CalculateDCPMismatches(int first, int last, TPowerSystem& ps) {
  Clamp(first, last, ps);
  // This call must come first: it sizes and refills DCPVector with the scheduled injections, from
  // which the loop below takes the branch flows.
  BuildDCInjectionVector(first, last, ps, KyDCMismatchForm);
  TSolutionData& data = ps.Solution();
  std::vector<double>& v = data.DCPVector;
  std::vector<double>& mismatches = data.InUse(data.DCMismatches);
  for (int p = first; p <= last; ++p) {
    const TBus* bus = ps.GetBus(p);
    if (bus->IsConnected()) v[U(p)] -= bus->GetBranchFlowSum(0, true);
    // A separate copy is kept because DCPVector is overwritten by the next fill.
    mismatches[U(p)] = v[U(p)];
  }
  Largest(v, first, last, -9999, data.MaxPMismatch, data.MaxPMismatchBus);
}

// =======================================================================================
// Decoupled mismatches

void CalculateFDPFPMismatches(int first, int last, TPowerSystem& ps) {
  Clamp(first, last, ps);
  TSolutionData& data = ps.Solution();
  std::vector<double>& v = DCP(ps);
  const TYBus* y = ps.GetYBus();
  for (int i = first; i <= last; ++i) {
    const TBus* bus = ps.GetBus(i);
    const std::int16_t type = bus->GetBusType();
    const double vm = bus->GetVoltPU();
    if (type == KyBusTypeSlack || !bus->IsConnected() || !y || vm == 0) {
      v[U(i)] = 0;
      continue;
    }
    if (type >= KyBusTypeSlack) continue;
    Sum ir = 0;
    Sum ii = 0;
    RowCurrent(ps, *y, i, ir, ii);
    // The sign is load plus power into the network minus generation, divided by the voltage. A
    // load of 0.5 with a network term of -0.48 at 1 per unit gives 0.02, a shortage. This is
    // opposite to the sign used by BuildDCInjectionVector.
    Sum entry = (bus->GetLoadMW(false) + bus->GetBusE() * ir + bus->GetBusF() * ii) / vm;
    if (type == KyBusTypeGenerator && bus->FirstOnlineGen(false)) entry -= bus->GetGenMW() / vm;
    v[U(i)] = static_cast<double>(entry);
  }
  for (int i = first; i <= last; ++i) {
    const TBus* bus = ps.GetBus(i);
    const double vm = bus->GetVoltPU();
    if (IsSlack(bus) || vm <= 0 || !bus->IsConnected()) continue;
    // DC terminals are added in a second pass because the first pass assigns the entries and would
    // overwrite them.
    for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, false)) v[U(i)] += flow.P / vm;
  }
  Largest(v, first, last, -9999, data.MaxPMismatch, data.MaxPMismatchBus);
  data.MismatchTime = static_cast<double>(NowAsDateTime());
}

void CalculateFDPFQMismatches(int first, int last, TPowerSystem& ps) {
  Clamp(first, last, ps);
  // The switched shunts move before any Mvar balance is summed, so this calculation changes the
  // case as well as reading it.
  ps.MoveSwitchedShuntsToTarget();
  TSolutionData& data = ps.Solution();
  std::vector<double>& v = data.InUse(data.DCQVector);
  for (int i = first; i <= last; ++i) v[U(i)] = 0;
  const TYBus* y = ps.GetYBus();
  for (int i = first; i <= last; ++i) {
    const TBus* bus = ps.GetBus(i);
    const double vm = bus->GetVoltPU();
    if (IsSlack(bus) || vm <= 0 || !bus->IsConnected()) continue;
    // Here the DC terms go in first, into zeroed entries; the balances below pick them up from the
    // vector.
    for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, false)) v[U(i)] += flow.Q / vm;
  }
  for (int i = first; i <= last; ++i) {
    TBus* bus = ps.GetBus(i);
    const double vm = bus->GetVoltPU();
    const T equation = bus->GetPowerFlowEquationType();
    if (equation == T::pfetD || equation == T::pfetS || !y || vm == 0) {
      v[U(i)] = 0;
      continue;
    }
    if (equation == T::pfetP) continue;
    Sum ir = 0;
    Sum ii = 0;
    RowCurrent(ps, *y, i, ir, ii);
    const Sum required = bus->GetLoadMvar(false) + bus->GetBusF() * ir - bus->GetBusE() * ii;
    if (equation == T::pfetQ) {
      Sum entry = v[U(i)] + required / vm;
      // A bus that follows a remote regulation is measured against its assigned share of the Mvar,
      // not against its own generators' present output.
      if (bus->GetRegSlave())
        entry -= bus->GetRemoteRegMvarShare(*y) / vm;
      else
        entry -= bus->GetGenMvar(true) / vm;
      v[U(i)] = static_cast<double>(entry);
      continue;
    }
    // A voltage-controlled bus: the error of the voltage it holds.
    if (const TSwitchedSHunt* shunt = bus->GetRegulatingContinuousShunt(false)) {
      (void)shunt;
      const TBus* controlled = bus->GetControlledBus();
      // The entry is a voltage error in per unit, not an Mvar balance: a setpoint of 1.02 with
      // 1.01 at the controlled bus gives 0.01. The controlled bus may be a remote one.
      v[U(i)] = bus->GetRegulatedVoltSetpoint() - (controlled ? controlled : bus)->GetVoltPU();
      continue;
    }
    // The row of this bus holds its voltage and so has no Q balance; the Mvar it needs is passed
    // on here instead. Multiplying by the voltage undoes the division applied to the DC terms in
    // the first loop.
    bus->ShareMvarUnlessLDC(true, static_cast<double>(required + v[U(i)] * vm));
    const TBus* regulated = bus->GetRegulatedBus(false);
    v[U(i)] = bus->GetGenVoltSetpoint() - (regulated ? regulated : bus)->GetVoltPU();
  }
  // The largest: Q balances and regulating buses first, the other voltage errors apart.
  double first1 = -9999;
  int bus1 = 0;
  double first2 = 0;
  int bus2 = 0;
  for (int i = first; i <= last; ++i) {
    const TBus* bus = ps.GetBus(i);
    const double a = MismatchMagnitude(v[U(i)]);
    const TBus* regulated = bus->GetRegulatedBus(false);
    const bool group1 = bus->IsPQ() || bus->GetRegulatingGen() != nullptr || (regulated && regulated != bus);
    if (group1 && a >= first1) {
      first1 = a;
      bus1 = i;
    } else if (!group1 && a >= first2) {
      first2 = a;
      bus2 = i;
    }
  }
  data.MaxQMismatch = first1;
  data.MaxQMismatchBus = bus1;
  // The second group wins only when strictly larger, so a tie stays with the first. If the first
  // group is empty its -9999 loses to the 0 the second starts from, and an empty range reports 0
  // at bus 0.
  if (first2 > first1) {
    data.MaxQMismatch = first2;
    data.MaxQMismatchBus = bus2;
  }
  data.MismatchTime = static_cast<double>(NowAsDateTime());
}

// =======================================================================================
// The second matrix (B'')

void BuildBPPMatrix(TPowerSystem& ps, int mode) {
  const int n = ps.BusCount();
  if (n == 0) return;
  if (!ps.GetBPPMatrix() || !ps.GetYBus() || ps.GetYBus()->Size() != n)
    ps.BuildSolutionMatrices(false, true, ps.GetPhaseShifterAngleRows());
  TSparMat& bpp = *ps.GetBPPMatrix();
  const TYBus& y = *ps.GetYBus();
  std::vector<T> equation(U(n) + 1, T::pfetD);
  // Equation types are read once, so the diagonal, branch and DC steps all treat a bus the same
  // way during this fill.
  for (int i = 1; i <= n; ++i) equation[U(i)] = ps.GetBus(i)->GetPowerFlowEquationType();
  bpp.Kind = mode;
  bpp.ResetFlags();
  bpp.ZeroValues();

  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps.GetBus(i);
    const TMatEle d = y.SecondMatrixElement(y.DiagonalLink(i));
    if (!d) continue;
    if (bus->GetBusType() >= KyBusTypeSlack || !bus->IsConnected()) {
      Set(d, 1.0);
      continue;
    }
    switch (equation[U(i)]) {
      case T::pfetQ: {
        // This is only the start of a Q row's diagonal; the branch and DC-terminal loops add to
        // it, so it has to be set before them.
        double value = bus->GetTotalShuntB() + bus->SumLoadVoltageDerivative(5);
        double slope = 0;
        if (bus->GetLDCVoltSensitivityChecked(slope) && bus->GetVoltPU() != 0) value += slope / bus->GetVoltPU();
        Set(d, value);
        break;
      }
      case T::pfetR: {
        // The row mainly states that the controlled bus's voltage changes by the error in the Q
        // vector, through the 1.0 in that bus's column. The small diagonal keeps the row's own
        // pivot position from starting at zero.
        Set(d, 0.01);
        const TBus* controlled = bus->GetControlledBus();
        if (controlled && controlled != bus && controlled->GetTableIndex() >= 1 && controlled->GetTableIndex() <= n)
          bpp.SetElement(i, controlled->GetTableIndex(), 1.0, false, false, false);
        break;
      }
      default:
        // Rows that hold a voltage (and the rows without an equation) are fixed.
        Set(d, 1.0);
        break;
    }
  }

  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    if (!b->IsClosed() || !from || !to || from == to) continue;
    TYBusBranchEntries e;
    if (!LocateBranchEntries(*const_cast<TYBus*>(&y), *b, false, e)) continue;
    double r = 0;
    double x = 0;
    b->GetEffectiveImpedance(r, x, 1.0, false, 0);
    const double m = r * r + x * x;
    const double s = m == 0 ? 0.0 : x / m;
    const double t = b->GetTap() == 0 ? 1.0 : b->GetTap();
    const auto fi = U(from->GetTableIndex());
    const auto ti = U(to->GetTableIndex());
    // Only Q rows take branch terms. A row that holds a voltage must keep its bare diagonal, even
    // when the bus at the other end is a Q bus.
    const bool fromQ = equation[fi] == T::pfetQ && !IsSlack(from) && from->IsConnected();
    const bool toQ = equation[ti] == T::pfetQ && !IsSlack(to) && to->IsConnected();
    if (fromQ) {
      Add(y.SecondMatrixElement(e.FromLink), -s / (t * t) + b->GetB() / 2 + GetFromLineShuntB(*b));
      // The slack voltage does not change in the solve, so its column is left out. The diagonal
      // term above is still needed, because the branch loads this bus either way.
      if (!IsSlack(to)) Add(y.SecondMatrixElement(e.FromToLink), s / t);
    }
    if (toQ) {
      Add(y.SecondMatrixElement(e.ToLink), -s + b->GetB() / 2 + GetToLineShuntB(*b));
      if (!IsSlack(from)) Add(y.SecondMatrixElement(e.ToFromLink), s / t);
    }
  }

  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps.GetBus(i);
    if (equation[U(i)] != T::pfetQ || IsSlack(bus) || !bus->IsConnected()) continue;
    const TDCTerminalInjection dc = GetDCTerminalInjection(*bus, false);
    // The Mvar of some DC terminals varies with the bus voltage; that slope belongs on the
    // diagonal beside the load's derivative.
    if (dc.dQdV != 0) Add(y.SecondMatrixElement(y.DiagonalLink(i)), -dc.dQdV);
  }

  // Buses that share the Mvar of a remote regulation: each sharing member's row loses its
  // share of the rows of every regulating member.
  std::vector<double> w(U(n) + 1, 0.0);
  std::vector<int> touched;
  for (int j = 1; j <= n; ++j) {
    const TBus* regulated = ps.GetBus(j);
    const std::vector<TBus*>& members = regulated->RegulatingBuses();
    for (const TBus* m : members) {
      // Only members that follow the regulation are adjusted; the others still count in the sum of
      // rows built below.
      if (!m->GetRegulatingGen() || !m->GetRegSlave()) continue;
      touched.clear();
      // W collects the sum of the B'' rows of every regulating member, computed from the network
      // because the stored rows may already have been changed for an earlier member.
      for (const TBus* r : members)
        if (r->GetRegulatingGen()) AddBPPRowOf(*r, w, touched);
      const double factor = regulated->GetRemoteRegShareFactor(m);
      const TSparMatLL row = bpp.Row(m->GetTableIndex());
      for (TMatEle e = row.First(); e; e = e.Next()) {
        const auto c = U(e.Col());
        if (c >= w.size()) continue;
        // The update is limited to elements the row already has. With -8 stored, a sum of -12 and
        // a factor of 0.25 the result is -8 + 3 = -5.
        e.SetValue(e.Value() - w[c] * factor);
        w[c] = 0;
      }
      // Clears the columns that had no element in this row. W must be all zero for the next
      // member, since AddBPPRowOf takes a zero as a column not yet touched.
      for (const int c : touched) w[U(c)] = 0;
    }
  }
  bpp.Built = true;
}

// =======================================================================================
// Phase shifters after a decoupled solve, and the B'' voltage estimate

bool BackOffPhaseShiftersFDPF(TPowerSystem& ps, bool log) {
  bool result = true;
  bool logged = false;
  const int n = ps.BusCount();
  int row = n;
  std::vector<double>& v = DCP(ps);
  auto pieces = [](const std::string& key, const std::string& who, const std::string& middle = {},
                   const std::string& tail = {}) {
    WideString text = GetLogText("FDPF", key + ":1") + UTF8ToWide(who) + GetLogText("FDPF", key + ":2");
    if (!middle.empty()) text += UTF8ToWide(middle) + GetLogText("FDPF", key + tail);
    return text;
  };
  ForEachAngleRow(ps, [&](TTRLine& b, TXFormer& xf) {
    ++row;
    if (!b.IsEnergized() || !xf.CheckAutoControl(true) || xf.IsControlFrozen()) return;
    // After the solve, the tail of the vector holds each shifter's angle change in radians. This
    // must therefore run before anything refills DCPVector.
    const double delta = U(row) < v.size() ? v[U(row)] : 0.0;
    const double minimum = xf.GetTapMin();
    const double maximum = xf.GetTapMax();
    // The change is turned into degrees and added to the present angle: 0.01 radian on top of 5
    // degrees gives about 5.573.
    double angle = delta * 180.0 / std::numbers::pi + b.GetPhase();
    // A change of exactly 0 is what an inactive row yields, so this is where a shifter resting at
    // a limit is looked at. Its flows are refreshed first because the comparison needs the flow of
    // the new state.
    if (delta == 0) {
      b.UpdateStoredFlows(false);
      const double flow = b.GetMWFlowAtBus(b.GetFromBus(), false);
      const double target = RegulationTarget(b, xf, false);
      const bool atMax = xf.AtMaxLimit() && target > flow;
      const bool atMin = !atMax && xf.AtMinLimit() && flow > target;
      if (atMax || atMin) {
        // Backing off goes to the middle of the range, which frees the shifter to regulate again:
        // limits of -10 and 30 give 10. The false result tells the caller that an angle was
        // changed by force, whether or not it is logged.
        angle = (minimum + maximum) / 2;
        if (log) {
          const std::string key = atMax ? "KYS_Log_PhaseShifterforBackingOffMaxLimit" : "KYS_Log_PhaseShifterforBackingOffMinLimit";
          AddMessageToLog(pieces(key, b.whoAmI(0, 0)), false);
          logged = true;
        }
        result = false;
      }
    }
    if (angle > maximum || angle < minimum) {
      const bool high = angle > maximum;
      angle = high ? maximum : minimum;
      if (log) {
        AddMessageToLog(pieces("KYS_Log_PhaseShifterforAtLimit", b.whoAmI(0, 0), high ? "Max" : "Min", ":3"), false);
        logged = true;
      }
      result = false;
    }
    // The Y-bus is passed along so that it follows the new angle, while the other branch
    // parameters are handed back as they are.
    b.ChangeLineParameters(ps.GetYBus(), b.GetNotBypassed(), false, b.GetTap(), angle, b.GetR(), b.GetEnteredX(),
                           b.GetB(), b.GetG(), 1.0);
  });
  if (logged) AddMessageToLog(WideString(), true);
  return result;
}

void EstimateVoltageChangeFromBPP(TPowerSystem& ps, int i, bool flag, double amount) {
  const int n = ps.BusCount();
  if (i < 1 || i > n) return;
  if (!ps.GetBPPMatrix()) ps.BuildSolutionMatrices(false, true, ps.GetPhaseShifterAngleRows());
  TSparMat& bpp = *ps.GetBPPMatrix();
  TSolutionData& data = ps.Solution();
  std::vector<double>& q = data.InUse(data.DCQVector);
  std::fill(q.begin(), q.end(), 0.0);
  // Chooses between a unit voltage rise at the bus, seen through its neighbours, and a unit
  // injection at the bus itself. It has to be read here, because building the matrix further down
  // sets Built.
  const bool neighbours = flag != bpp.Built;
  const TBus* bus = ps.GetBus(i);
  auto susceptance = [](const TTRLine& b) {
    double r = 0;
    double x = 0;
    b.GetEffectiveImpedance(r, x, 1.0, false, 0);
    const double m = r * r + x * x;
    return m == 0 ? 0.0 : x / m;
  };
  if (neighbours) {
    for (const TConnection& c : bus->Connections()) {
      const TTRLine* b = c.GetBranch();
      // Slack and voltage-held neighbours get no source term, since their voltage does not
      // respond.
      if (!b || !c.FarBus || IsSlack(c.FarBus) || IsVoltageHeld(*c.FarBus)) continue;
      const int k = c.FarBus->GetTableIndex();
      if (k >= 1 && k <= n) q[U(k)] -= susceptance(*b);
    }
  } else {
    // B'' diagonals are normally negative, so -1 stands for added Mvar and gives a rise: against a
    // lone diagonal of -10 the result is 0.1.
    q[U(i)] = -1;
  }
  if (!bpp.Built) BuildBPPMatrix(ps, 0);
  if (!bpp.Order()) bpp.ComputeOrdering();
  // The factors are reused by later calls until a refill resets the flags, so repeated estimates
  // cost only the two substitutions.
  if (!bpp.Factored()) {
    const std::int32_t tiny = bpp.Factorize();
    if (tiny > 0)
      AddMessageToLog(UTF8ToWide(std::to_string(tiny) + " tiny pivots replaced in the B'' factorization"), false);
  }
  TKyDVector rhs(n);
  for (int k = 1; k <= n; ++k) rhs.Put(k, q[U(k)]);
  bpp.ForwardSubstitute(rhs);
  bpp.BackwardSubstitute(rhs);
  for (int k = 1; k <= n; ++k) q[U(k)] = rhs.Get(k);
  double scale = amount;
  if (neighbours) {
    double s = 0;
    for (const TConnection& c : bus->Connections()) {
      const TTRLine* b = c.GetBranch();
      if (!b || !c.FarBus) continue;
      const int k = c.FarBus->GetTableIndex();
      const double entry = k >= 1 && k <= n ? q[U(k)] : 0.0;
      // Sums the Mvar needed to raise the bus by one per unit while its neighbours rise by their
      // solved amounts. Two branches of 10 with neighbours at 0.5 and 0 need 5 + 10 = 15, so an
      // amount of 0.3 scales the pattern by 0.02.
      s += (1 - entry) * susceptance(*b);
    }
    scale = s == 0 ? 0.0 : amount / s;
    // The bus itself moves by the full unit of the pattern, whatever the solve left in its slot.
    q[U(i)] = 1;
  }
  for (int k = 1; k <= n; ++k) {
    TBus* b = ps.GetBus(k);
    // The estimate is written straight into the bus voltages and adds to them, so a second call
    // stacks on the first; the angles stay as they were.
    b->SetVoltPolar(b->GetVoltPU() + scale * q[U(k)], b->GetAngleRad());
  }
}

}  // namespace ky
