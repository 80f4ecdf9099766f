// The DC network solution of a multi-terminal DC record: the DC bus voltages from the
// converters' orders and the line resistances, by a Newton iteration on the per-unit bus
// voltages (the voltage-control bus held at 1 per unit), or, under the DC approximation, by
// one linear solve of the line currents.
#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/KyVector.h"
#include "foundation/SparMat.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kMTDCNetworkUnit = "DCGlobals";
// Largest per-unit voltage change still counted as converged; on a 500 kV base it is 0.05 kV.
constexpr double kTolerance = 0.0001;
constexpr int kMaxIterations = 25;

// An open line, or one with an end bus missing or out of service, carries nothing.
bool Conducts(const TMTDCLine& line, TMTDCBus*& from, TMTDCBus*& to) {
  // Both pointers are filled before the test, so either can be null when the answer is false;
  // callers use them only after a true answer.
  from = line.GetFromBus();
  to = line.GetToBus();
  return from && to && !from->GetOutOfService() && !to->GetOutOfService() && line.IsClosed();
}

}  // namespace

// Scheduled voltages are left alone here; SolveDCNetwork zeroes those itself. A bus voltage of 0
// makes the next Newton solve start that bus at 1 per unit.
void TMultiTerminalDC::ClearResults() {
  for (const auto& converter : converters_) {
    converter->SetDCCurrent(0);
    converter->SetPQ(0, 0);
  }
  for (const auto& bus : buses_) bus->SetVoltage(0);
  for (const auto& line : lines_) line->SetCurrent(0);
}

void TMultiTerminalDC::SolveDCNetwork(bool dcApprox, bool allConverters) {
  // Too few parts to form a network: the message is logged and results from an earlier solve stay
  // as they were.
  if (converters_.Count() < 2 || buses_.Count() < 2 || lines_.Empty()) {
    AddMessageToLog(GetLogText(kMTDCNetworkUnit, "KYS_Log_CannotCalculateMTDValues"), false);
    return;
  }
  TMTDCConverter* control = GetVoltageControlConverter();
  bool someRectifier = false;
  bool someInverter = false;
  for (const auto& converter : converters_) {
    if (!converter->IsClosed() || converter->GetInactive()) continue;
    (converter->GetType() == KyMTDCInverter ? someInverter : someRectifier) = true;
  }
  if (!someRectifier || !someInverter || !IsActive()) {
    // The voltage-control converter keeps its scheduled voltage because a later solve takes its
    // voltage base from it; with a 0 there the base would fall back to 1.
    for (const auto& converter : converters_)
      if (converter.get() != control) converter->SetScheduledVoltage(0);
    ClearResults();
    return;
  }
  // For other modes nothing is solved or cleared.
  if (mode_ != KyMTDCModePower && mode_ != KyMTDCModeCurrent) return;

  buses_.Pack();
  int n = 0;
  for (const auto& bus : buses_) {
    // The null test keeps a DC bus without an AC bus from matching a record that has no control
    // bus.
    const bool atControl = bus->GetACBus() && bus->GetACBus() == controlBus_;
    // Index 0 marks a bus with no unknown voltage. Four buses with the second at the control bus
    // get 1, 0, 2, 3, and n ends at 3.
    bus->SetSolutionIndex(atControl || bus->GetOutOfService() ? 0 : ++n);
  }
  // The voltage base. A record whose base is not a positive voltage works in kV.
  double q = control ? control->GetScheduledVoltage()
                     : (buses_.Empty() ? 1.0 : buses_.GetItem(0)->GetVoltage());
  if (!(q > 0) || !std::isfinite(q)) q = 1.0;

  if (dcApprox) {
    for (const auto& bus : buses_) bus->SetVoltage(q);
    const double sBase = GetSBase();
    double sum = 0;
    for (const auto& converter : converters_) {
      if (converter.get() == control) continue;
      // An open or inactive converter counts as 0, so it adds nothing to the sum the control
      // converter has to balance.
      const double p = !converter->IsClosed() || converter->GetInactive()
                           ? 0.0
                           : converter->GetPowerOrder(q, 1.0);
      converter->SetPQ(p, 0);
      converter->SetScheduledVoltage(q);
      // The power is per unit and q is the voltage base: with an sBase of 100, p of 1.5 and q of
      // 500 the current is 0.3. The sign is dropped.
      converter->SetDCCurrent(std::fabs(sBase * p / q));
      sum += p;
    }
    if (control) {
      // The control converter takes whatever balances the others, without line losses: orders of
      // 1.5 and -1.0 leave it -0.5.
      control->SetPQ(-sum, 0);
      control->SetScheduledVoltage(q);
      control->SetDCCurrent(std::fabs(sBase * sum / q));
    }
    SolveLinearDCNetwork();
    return;
  }

  // Newton iteration on the per-unit voltages of the indexed buses.
  TKyDVector v = TKyDVector::CreateFilled(n);
  TKyDVector vOld = TKyDVector::CreateFilled(n);
  TKyDVector mismatch = TKyDVector::CreateFilled(n);
  for (const auto& bus : buses_) {
    const int i = bus->GetSolutionIndex();
    if (i == 0) continue;
    // A stored magnitude above 2 is read as a voltage in the units of q and becomes the starting
    // guess, so 495 on a base of 500 starts at 0.99. Smaller values, such as the 0 left by
    // ClearResults, start at 1.
    v.Put(i, std::fabs(bus->GetVoltage()) > 2 ? bus->GetVoltage() / q : 1.0);
  }
  lastIterations_ = 0;
  if (n > 0) {
    // The structure (the diagonals and the couplings of conducting lines) is made and
    // ordered once; each iteration only reloads the values.
    TSparMat jacobian(n);
    for (int i = 1; i <= n; ++i) jacobian.SetElement(i, i, 0, false, true, true);
    for (const auto& line : lines_) {
      TMTDCBus* from = nullptr;
      TMTDCBus* to = nullptr;
      if (!Conducts(*line, from, to)) continue;
      const int i = from->GetSolutionIndex();
      const int j = to->GetSolutionIndex();
      // A line to the control bus needs no coupling element: that voltage is fixed, so the line
      // only affects the other bus's diagonal.
      if (i == 0 || j == 0) continue;
      jacobian.SetElement(i, j, 0, false, true, true);
      jacobian.SetElement(j, i, 0, false, true, true);
    }
    jacobian.ComputeOrdering();
    const int checked = buses_.Count() - 1;
    auto largestStep = [&] {
      double largest = 0;
      for (int i = 1; i <= checked; ++i)
        largest = std::max(largest, std::fabs(v.Get(i) - vOld.Get(i)));
      return largest;
    };
    // Stops when the step is small enough or after kMaxIterations passes; in both cases the
    // results below come from the last v.
    while (largestStep() > kTolerance && lastIterations_ < kMaxIterations) {
      ++lastIterations_;
      for (int i = 1; i <= n; ++i) vOld.Put(i, v.Get(i));
      // Mismatch and Jacobian must both be taken at the same v, before the update. BuildDCJacobian
      // also factorizes, which the two substitutions depend on.
      CalculateDCMismatch(mismatch, v, q, allConverters);
      BuildDCJacobian(jacobian, v, q, allConverters);
      jacobian.ForwardSubstitute(mismatch);
      jacobian.BackwardSubstitute(mismatch);
      // After the substitutions the mismatch vector holds the Newton step, no longer the power
      // mismatch.
      for (int i = 1; i <= n; ++i) v.Put(i, v.Get(i) - mismatch.Get(i));
    }
  }

  // Results.
  double sum = 0;
  for (const auto& bus : buses_) {
    TMTDCConverter* converter = ConverterAt(*bus);
    if (bus->GetACBus() && bus->GetACBus() == controlBus_) {
      bus->SetVoltage(q);
      continue;
    }
    if (bus->GetOutOfService()) {
      bus->SetVoltage(0);
      if (converter) converter->SetDCCurrent(0);
      continue;
    }
    // The index is at least 1 here, since both kinds of bus with index 0 were handled above.
    const double kV = v.Get(bus->GetSolutionIndex()) * q;
    bus->SetVoltage(kV);
    if (!converter) continue;
    converter->SetScheduledVoltage(kV);
    if (converter->IsClosed()) {
      const double order = converter->GetCurrentOrderAtVoltage();
      converter->SetDCCurrent(std::fabs(order));
      // The control converter's current closes the balance: orders of 1.2 and -0.8 leave a sum of
      // -0.4, stored as 0.4.
      sum -= order;
    } else {
      converter->SetDCCurrent(0);
    }
  }
  if (control) control->SetDCCurrent(std::fabs(sum));
  for (const auto& line : lines_)
    line->SetCurrent(line->IsClosed() ? line->CalculateCurrent() : 0.0);
}

template <class TVisit>
void TMultiTerminalDC::ForEachConductingLine(double q, TVisit visit) const {
  // Gives the visitor both solution indices, either of which may be 0, and the per-unit
  // resistance. With an sBase of 100 and q of 500 the base is 2500 ohms, so 10 ohms becomes 0.004.
  const double sBase = GetSBase();
  for (const auto& line : lines_) {
    TMTDCBus* from = nullptr;
    TMTDCBus* to = nullptr;
    if (!Conducts(*line, from, to)) continue;
    visit(from->GetSolutionIndex(), to->GetSolutionIndex(), sBase * line->GetR() / (q * q));
  }
}

void TMultiTerminalDC::CalculateDCMismatch(TKyDVector& mismatch, const TKyDVector& v, double q,
                                           bool allConverters) const {
  for (const auto& bus : buses_) {
    const int i = bus->GetSolutionIndex();
    if (i == 0) continue;
    const TMTDCConverter* converter = ConverterAt(*bus);
    const bool injects = converter && converter->IsClosed() &&
                         (allConverters || converter->IsACBusEnergized());
    // Put replaces the value, which clears the Newton step left here by the previous iteration
    // before the line flows are subtracted.
    mismatch.Put(i, injects ? converter->GetPowerOrder(q, v.Get(i)) : 0.0);
  }
  ForEachConductingLine(q, [&](int i, int j, double r) {
    const double vi = v.Get(i);
    const double vj = v.Get(j);
    if (i != 0 && j != 0) {
      // Each end loses v times the voltage difference over r: with vi 1.01, vj 1 and r 0.004, bus
      // i loses 2.525. The branches for a single indexed end use 1 as the other voltage.
      mismatch.Put(i, mismatch.Get(i) - vi * vi / r + vj * vi / r);
      mismatch.Put(j, mismatch.Get(j) - vj * vj / r + vi * vj / r);
    } else if (i != 0) {
      mismatch.Put(i, mismatch.Get(i) - vi * vi / r + vi / r);
    } else if (j != 0) {
      mismatch.Put(j, mismatch.Get(j) - vj * vj / r + vj / r);
    }
  });
}

void TMultiTerminalDC::BuildDCJacobian(TSparMat& jacobian, const TKyDVector& v, double q,
                                       bool allConverters) const {
  // Only the values are cleared; the structure and ordering made in SolveDCNetwork are reused.
  jacobian.ZeroValues();
  auto add = [&jacobian](int row, int col, double value) {
    jacobian.SetElement(row, col, value, true, true, true);
  };
  for (const auto& bus : buses_) {
    const int i = bus->GetSolutionIndex();
    if (i == 0) continue;
    const TMTDCConverter* converter = ConverterAt(*bus);
    if (converter && converter->IsClosed() && (allConverters || converter->IsACBusEnergized()))
      add(i, i, converter->GetPowerOrderDerivative(q, v.Get(i)));
  }
  ForEachConductingLine(q, [&](int i, int j, double r) {
    const double vi = v.Get(i);
    const double vj = v.Get(j);
    if (i != 0 && j != 0) {
      // These are the derivatives of the line terms in CalculateDCMismatch, so the two must change
      // together. At 1 per unit on both ends with r 0.004, a line gives -250 on each diagonal and
      // 250 on each coupling.
      add(i, i, -2 * vi / r + vj / r);
      add(j, j, -2 * vj / r + vi / r);
      add(i, j, vi / r);
      add(j, i, vj / r);
    } else if (i != 0) {
      add(i, i, -2 * vi / r + 1 / r);
    } else if (j != 0) {
      add(j, j, -2 * vj / r + 1 / r);
    }
  });
  if (jacobian.Factorize() < 0)
    AddMessageToLog(GetLogText(kMTDCNetworkUnit, "KYS_Log_MTDCMatrixCannotBeFactored"), false);
}

void TMultiTerminalDC::SolveLinearDCNetwork() {
  int m = 0;
  int highest = 0;
  for (const auto& bus : buses_)
    if (!bus->GetOutOfService()) {
      ++m;
      highest = std::max(highest, bus->GetSolutionIndex() + 1);
    }
  // Rows are the solution indices plus 1 (the voltage-control bus is row 1); every line
  // counts with conductance 1 and row m is tied to the reference.
  const int dim = std::max(m, highest);
  if (dim == 0) return;
  TSparMat matrix(dim);
  TKyDVector rhs = TKyDVector::CreateFilled(dim);
  for (int r = 1; r <= dim; ++r) matrix.SetElement(r, r, 0, false, true, true);
  auto row = [](const TMTDCBus* bus) { return bus->GetSolutionIndex() + 1; };
  for (const auto& line : lines_) {
    TMTDCBus* from = nullptr;
    TMTDCBus* to = nullptr;
    if (!Conducts(*line, from, to)) continue;
    const int a = row(from);
    const int b = row(to);
    matrix.SetElement(a, a, 1, true, true, true);
    matrix.SetElement(b, b, 1, true, true, true);
    matrix.SetElement(a, b, -1, true, true, true);
    matrix.SetElement(b, a, -1, true, true, true);
  }
  // Without this tie the rows of a connected network sum to zero and the matrix is singular. For
  // two buses with injections 0.3 and -0.3 the solution is 0.3 and 0, and the line carries 0.3.
  if (m > 0) matrix.SetElement(m, m, 1, true, true, true);
  for (const auto& bus : buses_) {
    if (bus->GetOutOfService()) continue;
    const TMTDCConverter* converter = ConverterAt(*bus);
    if (converter && converter->IsACBusEnergized() && converter->IsClosed())
      rhs.Put(row(bus.get()), converter->GetCurrentOrderAtVoltage());
  }
  matrix.ComputeOrdering();
  if (matrix.Factorize() < 0) {
    AddMessageToLog(GetLogText(kMTDCNetworkUnit, "KYS_Log_MTDCMatrixCannotBeFactored"), false);
    return;
  }
  matrix.ForwardSubstitute(rhs);
  matrix.BackwardSubstitute(rhs);
  for (const auto& line : lines_) {
    TMTDCBus* from = nullptr;
    TMTDCBus* to = nullptr;
    // Conductance is 1, so the difference of the two solution values is the current itself,
    // positive from the from bus to the to bus.
    line->SetCurrent(Conducts(*line, from, to) ? rhs.Get(row(from)) - rhs.Get(row(to)) : 0.0);
  }
}

}  // namespace ky
