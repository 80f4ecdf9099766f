/*
 * Eliminates external buses from a copied complex admittance matrix, trades a branch's phase shift
 * for shunts, and estimates bus voltages with one sparse solve. The reduction runs in stages: the
 * constructor copies the rows and numbers the retained buses, the ordering fixes the steps and
 * adds fill entries, and the elimination works in place on those rows. The elimination relies on
 * each row being sorted by step, so it runs the ordering first if that has not been done. The
 * other two functions share no state with the reduction; they read and change the case itself.
 */
#include "powerflow/YBusReduction.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/IndexCast.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// Valences of 200 and more share the last bucket, where the most recently pushed bus comes out
// first.
constexpr int kValenceBuckets = 201;

// Buckets of buses by valence: each a doubly linked stack (push on top, take out anywhere).
class TValenceBuckets {
 public:
  // Bus positions start at 1, so 0 can end a list; a bucket of -1 means that the bus is in none.
  explicit TValenceBuckets(int n) : next_(U(n) + 1, 0), prev_(U(n) + 1, 0), bucket_(U(n) + 1, -1) {}
  // The bus must not be in a bucket already: its links would be overwritten while its old
  // neighbours still point at it.
  void Push(int bus, int valence) {
    const int b = std::min(valence, kValenceBuckets - 1);
    bucket_[U(bus)] = b;
    prev_[U(bus)] = 0;
    next_[U(bus)] = top_[U(b)];
    if (top_[U(b)]) prev_[U(top_[U(b)])] = bus;
    top_[U(b)] = bus;
  }
  void Remove(int bus) {
    const int b = bucket_[U(bus)];
    if (b < 0) return;
    if (prev_[U(bus)])
      next_[U(prev_[U(bus)])] = next_[U(bus)];
    else
      top_[U(b)] = next_[U(bus)];
    if (next_[U(bus)]) prev_[U(next_[U(bus)])] = prev_[U(bus)];
    bucket_[U(bus)] = -1;
  }
  // The top of the lowest non-empty bucket; 0 when all are empty.
  int Lowest() const {
    for (int b = 0; b < kValenceBuckets; ++b)
      if (top_[U(b)]) return top_[U(b)];
    return 0;
  }
  bool Holds(int bus) const { return bucket_[U(bus)] >= 0; }

 private:
  std::vector<int> top_ = std::vector<int>(kValenceBuckets, 0);
  std::vector<int> next_;
  std::vector<int> prev_;
  std::vector<int> bucket_;
};

}  // namespace

TYBusReduction::TYBusReduction(const TYBus& y, const std::vector<std::uint8_t>& external)
    : rows_(U(y.Size()) + 1), external_(U(y.Size()) + 1, 0), retainedMap_(U(y.Size()) + 1, 0),
      retainedInverse_(1, 0) {
  const int n = y.Size();
  for (int i = 1; i <= n; ++i) {
    // A position past the end of external counts as retained.
    external_[U(i)] = U(i) < external.size() ? external[U(i)] : 0;
    if (!external_[U(i)]) {
      // With four buses of which only 2 is external, the map holds 1, 0, 2, 3 for positions 1 to 4
      // and the inverse holds 1, 3, 4 after its unused first element.
      retainedMap_[U(i)] = ++retained_;
      retainedInverse_.push_back(i);
    }
    for (const TYBusEntry* e : y.Entries(i)) rows_[U(i)].push_back({e->Column, {e->G, e->B}});
  }
}

void TYBusReduction::OrderYBusForReduction() {
  const int n = Size();
  order_.assign(U(n) + 1, 0);
  stepOf_.assign(U(n) + 1, 0);
  std::vector<std::uint8_t> eliminated(U(n) + 1, 0);
  std::vector<std::uint8_t> mark(U(n) + 1, 0);
  TValenceBuckets buckets(n);
  for (int i = 1; i <= n; ++i)
    if (external_[U(i)]) buckets.Push(i, static_cast<int>(rows_[U(i)].size()) - 1);
  int step = 0;
  for (int d = buckets.Lowest(); d != 0; d = buckets.Lowest()) {
    order_[U(++step)] = d;
    stepOf_[U(d)] = step;
    eliminated[U(d)] = 1;
    buckets.Remove(d);
    // The fill: every remaining neighbour p of d gets every remaining neighbour of d.
    const std::vector<TEntry> rowD = rows_[U(d)];
    for (const TEntry& dp : rowD) {
      const int p = dp.Column;
      if (p == d || eliminated[U(p)]) continue;
      // The marks hold the columns row p already has, so no column is entered twice. If d joins
      // buses 4 and 7 that have no entry for each other, row 4 gains a zero entry for 7 and, on
      // its own turn, row 7 one for 4.
      for (const TEntry& e : rows_[U(p)]) mark[U(e.Column)] = 1;
      for (const TEntry& dg : rowD) {
        const int g = dg.Column;
        if (mark[U(g)] || eliminated[U(g)]) continue;
        rows_[U(p)].insert(rows_[U(p)].begin(), TEntry{g, {}});
        mark[U(g)] = 1;
      }
      // Row p now includes its fill, so this also clears the marks set while filling, and the next
      // row starts with none.
      for (const TEntry& e : rows_[U(p)]) mark[U(e.Column)] = 0;
    }
    // The recount must follow the fill, because the new entries raise the valence. It counts
    // external columns not yet eliminated, the bus's own diagonal included. Pushing the bus again
    // puts it on top of its bucket even if its valence is unchanged.
    for (const TEntry& dg : rows_[U(d)]) {
      const int g = dg.Column;
      if (g == d || !external_[U(g)] || eliminated[U(g)] || !buckets.Holds(g)) continue;
      buckets.Remove(g);
      int valence = 0;
      for (const TEntry& e : rows_[U(g)])
        if (external_[U(e.Column)] && !eliminated[U(e.Column)]) ++valence;
      buckets.Push(g, valence);
    }
  }
  for (int r = 1; r <= retained_; ++r) {
    order_[U(++step)] = retainedInverse_[U(r)];
    stepOf_[U(retainedInverse_[U(r)])] = step;
  }
  // Fill was put at the front of the rows. Sorting by step places the columns still to be
  // eliminated after the current one, which the inner loop of the elimination depends on.
  for (int i = 1; i <= n; ++i)
    std::stable_sort(rows_[U(i)].begin(), rows_[U(i)].end(),
                     [this](const TEntry& a, const TEntry& b) { return stepOf_[U(a.Column)] < stepOf_[U(b.Column)]; });
  ordered_ = true;
}

// Call it once per object: a second run would take the stored multipliers for matrix entries.
void TYBusReduction::EliminateExternalBuses() {
  if (!ordered_) OrderYBusForReduction();
  const int n = Size();
  const int externalCount = n - retained_;
  std::vector<TValue> work(U(n) + 1);
  for (int step = 1; step <= externalCount; ++step) {
    const int c = order_[U(step)];
    std::vector<TEntry>& rowC = rows_[U(c)];
    // Row c is spread into an array indexed by column, so each update below finds its value
    // without a search. Columns that row c lacks read as zero and change nothing.
    for (const TEntry& e : rowC) work[U(e.Column)] = e.Y;
    TValue pivot = work[U(c)];
    if (std::norm(pivot) == 0) pivot = {1e-3, 0};  // |Ycc|^2 = 1e-6
    for (const TEntry& ck : rowC) {
      const int k = ck.Column;
      // Rows of this step and earlier ones are finished; only rows eliminated later, and the
      // retained ones, are updated.
      if (stepOf_[U(k)] <= step) continue;
      std::vector<TEntry>& rowK = rows_[U(k)];
      auto kc = std::find_if(rowK.begin(), rowK.end(), [c](const TEntry& e) { return e.Column == c; });
      if (kc == rowK.end()) continue;
      // With Ycc = 4, Ykc = Yck = -2 and Ykk = 5, the multiplier is -0.5 and Ykk becomes 5 -
      // (-0.5)(-2) = 4.
      kc->Y /= pivot;
      const TValue factor = kc->Y;
      for (auto kj = kc + 1; kj != rowK.end(); ++kj) kj->Y -= factor * work[U(kj->Column)];
    }
    // Resetting just the columns of row c leaves the array all zero for the next step without
    // clearing its full length.
    for (TEntry& e : rowC) {
      e.Y = work[U(e.Column)];
      work[U(e.Column)] = {};
    }
  }
}

// A row out of range answers zero, just as an absent entry does.
TYBusReduction::TValue TYBusReduction::Element(int row, int column) const {
  if (row < 1 || row > Size()) return {};
  for (const TEntry& e : rows_[U(row)])
    if (e.Column == column) return e.Y;
  return {};
}

// =======================================================================================

void ReplacePhaseShiftByShunts(TPowerSystem& ps, TTRLine& branch) {
  TBus* from = branch.GetFromBus();
  TBus* to = branch.GetToBus();
  if (!from || !to) return;
  const std::uint8_t status = branch.GetStatusByte();
  // The terms with the phase shift, and the table factor below, have to be read before
  // ChangeLineParameters sets the phase to 0.
  TTRLine::TPiModelTerms before;
  branch.GetPiModelTerms(status, before, true, false, false, false, 1.0);
  double f = 1;
  if (const TXFormer* xf = branch.XFData())
    if (const TXFCorrection* table = xf->GetCorrectionTable())
      f = table->GetFactor(static_cast<float>(branch.GetPhase()), static_cast<float>(branch.GetTap()));
  if (f == 0) f = 1;
  TYBus* y = ps.GetYBus();
  branch.ChangeLineParameters(y, branch.GetNotBypassed(), true, branch.GetTap(), 0.0, branch.GetR(),
                              branch.GetEnteredX(), branch.GetB(), branch.GetG(), f);
  TTRLine::TPiModelTerms after;
  branch.GetPiModelTerms(status, after, true, false, false, true, f);
  using C = std::complex<double>;
  // Before minus after, so that adding the differences to the shunts restores what the branch
  // terms lost.
  const C dtt(before.Gtt - after.Gtt, before.Btt - after.Btt);
  const C dtf(before.Gtf - after.Gtf, before.Btf - after.Btf);
  const C dff(before.Gff - after.Gff, before.Bff - after.Bff);
  const C dft(before.Gft - after.Gft, before.Bft - after.Bft);
  const double vt = to->GetVoltPU();
  // A zero voltage at the to bus makes the ratio 1, and the from side below uses 0 in place of 1 /
  // r when r is 0, so neither division can fail.
  const double r = vt == 0 ? 1.0 : from->GetVoltPU() / vt;
  const double delta = from->GetAngleRad() - to->GetAngleRad();
  // The current at the to bus is Ytt Vt + Ytf Vf; divided by Vt it becomes an admittance, Ytt +
  // Ytf Vf / Vt, that a shunt can carry. The match holds at the present voltages only. At equal
  // voltages and angles the shunt simply gains dtt + dtf.
  const C toShunt = C(to->GetShuntG(), to->GetShuntB()) + dtt + dtf * r * C(std::cos(delta), std::sin(delta));
  const C fromShunt =
      C(from->GetShuntG(), from->GetShuntB()) + dff + dft * (r == 0 ? 0.0 : 1 / r) * C(std::cos(delta), -std::sin(delta));
  to->SetShuntG(y, true, static_cast<float>(toShunt.real()));
  to->SetShuntB(y, true, static_cast<float>(toShunt.imag()));
  from->SetShuntG(y, true, static_cast<float>(fromShunt.real()));
  from->SetShuntB(y, true, static_cast<float>(fromShunt.imag()));
}

// Takes the list by value because it drops null and slack entries from it. A slack bus keeps its
// voltage and enters the equations as a known one.
void EstimateVoltagesLinear(TPowerSystem& ps, std::vector<TBus*> buses) {
  buses.erase(std::remove_if(buses.begin(), buses.end(),
                             [](const TBus* b) { return !b || b->GetBusType() == KyBusTypeSlack; }),
              buses.end());
  const TYBus* y = ps.GetYBus();
  if (buses.empty() || !y) return;
  const int n = ps.BusCount();
  std::vector<int> index(U(n) + 1, 0);
  int m = 0;
  for (TBus* bus : buses) {
    const int p = bus->GetTableIndex();
    // A bus listed twice gets one number, so the matrix has no repeated unknowns.
    if (p >= 1 && p <= n && index[U(p)] == 0) index[U(p)] = ++m;
  }
  if (m == 0) return;
  TSparMat a(2 * m);
  TKyDVector rhs = TKyDVector::CreateFilled(2 * m);
  const bool dc = TPowerSystem::UseDCApprox();
  for (int p = 1; p <= n; ++p) {
    const int k = index[U(p)];
    if (k == 0) continue;
    const TBus* bus = ps.GetBus(p);
    // Unknown k has its real voltage part in column 2k - 1 and its imaginary part in column 2k;
    // the rows for real and imaginary current are numbered alike. A load of 0.5 + j0.2 without
    // generation starts them at -0.5 and +0.2.
    const int rp = 2 * k - 1;
    const int rq = 2 * k;
    double bp = bus->GetGenMW() - bus->GetLoadMW(dc);
    // The current of the injection at 1 pu voltage: P - jQ.
    double bq = bus->IsVoltageControlled() ? 0.0 : bus->GetLoadMvar(dc) - bus->GetGenMvar(true);
    for (const TYBusEntry* e : y->Entries(p)) {
      const int g = index[U(e->Column)];
      if (g != 0) {
        a.SetElement(rp, 2 * g - 1, e->G, true, true, true);
        a.SetElement(rp, 2 * g, -e->B, true, true, true);
        a.SetElement(rq, 2 * g - 1, e->B, true, true, true);
        a.SetElement(rq, 2 * g, e->G, true, true, true);
      } else {
        // The voltage of an unlisted bus is known, so its current moves to the right-hand side.
        const TBus* other = ps.GetBus(e->Column);
        bp -= other->GetBusE() * e->G - other->GetBusF() * e->B;
        bq -= other->GetBusF() * e->G + other->GetBusE() * e->B;
      }
    }
    rhs.Put(rp, bp);
    rhs.Put(rq, bq);
  }
  a.ComputeOrdering();
  a.LocateDiagonals();
  a.Factorize();
  a.ForwardSubstitute(rhs);
  a.BackwardSubstitute(rhs);
  // Voltages are written only after the solve, so the result does not depend on the order of the
  // list.
  for (int p = 1; p <= n; ++p) {
    const int k = index[U(p)];
    if (k != 0) ps.GetBus(p)->SetVoltRect(rhs.Get(2 * k - 1), rhs.Get(2 * k));
  }
}

}  // namespace ky
